#include "document/CollectionImport.h"

#include <unordered_map>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "platform/Text.h"
#include "model/core/Types.h"
#include "model/records/EditCommit.h"
#include "model/records/Filter.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::collection_import {

namespace {

constexpr int kFieldSettingsCaption = 34423, kFiltersCaption = 705, kImportAllCaption = 34322;

CBaseArray& CollectionOf(CVexoDoc& doc, Kind kind) {
    switch (kind) {
        case Kind::TaskPools: return doc.TaskPools();
        case Kind::ResourcePools: return doc.ResourcePools();
        case Kind::SupplyPools: return doc.SupplyPools();
        case Kind::Milestones: return doc.Milestones();
        case Kind::Places: return doc.GetPlaceArray();
        case Kind::Calendars: break;
    }
    return doc.CalendarList();
}

// The codes of a place's chain from the top, without case.
std::wstring CodePath(const CBaseHier* h, int cap) {
    std::wstring path;
    for (int steps = 0; h && steps <= cap; h = h->Parent, ++steps)
        path.insert(0, ToLower(static_cast<const CPlace*>(h)->Code) + L'\x1F');
    return path;
}

// Adds the source's places to the tree: a place whose chain of codes the
// tree holds already is that place, any other a copy below its parent's
// match with an id of its own (the file's ids may be taken here).
void MergePlaces(CPlaceArray& to, CPlaceArray& from) {
    const int cap = to.GetSize() + from.GetSize() + 1;
    std::unordered_map<std::wstring, CPlace*> byPath;
    to.ForEachInOutline([&](CBaseHier* h) { byPath.emplace(CodePath(h, cap), static_cast<CPlace*>(h)); });
    std::unordered_map<const CBaseHier*, CPlace*> matched;
    int32_t highest = to.RecalcMaxId();
    from.ForEachInOutline([&](CBaseHier* h) {
        const std::wstring path = CodePath(h, cap);
        if (auto found = byPath.find(path); found != byPath.end()) {
            matched[h] = found->second;
            return;
        }
        auto* copy = static_cast<CPlace*>(to.NewElement());
        copy->CopyFrom(*static_cast<CPlace*>(h));
        copy->Id = ++highest;
        auto parent = h->Parent ? matched.find(h->Parent) : matched.end();
        if (parent != matched.end()) {
            copy->Parent = parent->second;
            copy->Level = parent->second->Level + 1;
            to.Insert(copy, nullptr, nullptr, false);
        } else {
            copy->Level = 0;
            to.AppendRoot(copy);
        }
        matched[h] = copy;
        byPath.emplace(path, copy);
    });
    to.HighestId = highest;
    to.RenumberOutline();
}

// Tasks name their place by id, code and level texts: after a replace only
// code and texts hold, since the file's ids name other places.
void ImportPlaces(CVexoDoc& doc, CVexoDoc& source, bool replace) {
    CPlaceArray& places = doc.GetPlaceArray();
    if (replace) {
        places.RemoveAllItems(false);
        places.CopyFrom(source.GetPlaceArray());
    } else {
        MergePlaces(places, source.GetPlaceArray());
    }
    doc.ForEachProject([&](CProject& p) { p.Tasks.AssignPlaces(replace, false); });
}

// The tasks keep their pool's code: a task whose pool goes finds the pool
// of that code among the new ones, as a file read would link it.
void ImportTaskPools(CVexoDoc& doc, CVexoDoc& source, bool replace) {
    CTaskPoolArray& pools = doc.TaskPools();
    if (replace) {
        doc.ForEachProject([&](CProject& p) {
            for (CBaseData* d : p.Tasks) {
                auto* t = static_cast<CTask*>(d);
                if (t->TaskPool && t->TaskPool->pArray == &pools) t->SetTaskPool(nullptr);
            }
        });
        pools.RemoveAllItems(false);
    }
    // Into an empty list the numbers stay as the file has them.
    if (pools.IsEmpty()) pools.AppendCopiesOf(source.TaskPools());
    else pools.CopyFrom(source.TaskPools());
    // The crews name resources of this document, not of the file.
    for (CBaseData* d : pools)
        for (auto& entry : static_cast<CTaskPool*>(d)->Resources) entry->pArray = &doc.ResourcePools();
    doc.RelinkData(DataType::TaskPool);
    pools.RecalcAll();
}

void ImportResourcePools(CVexoDoc& doc, CVexoDoc& source, bool replace) {
    CResourcePoolArray& pools = doc.ResourcePools();
    // The assignments let go of the resources that go and find theirs again
    // by code.
    if (replace) pools.RemoveAllItems(false);
    if (pools.IsEmpty()) pools.AppendCopies(source.ResourcePools());
    else pools.CopyFrom(source.ResourcePools());
    pools.RebuildFromOutlineNumbers();
    doc.RelinkData(DataType::Resource);
}

void ImportSupplyPools(CVexoDoc& doc, CVexoDoc& source, bool replace) {
    CSupplyPoolArray& pools = doc.SupplyPools();
    // A supply whose pool goes takes the new pool of the same code.
    std::unordered_map<CSupply*, std::wstring> codes;
    if (replace) {
        doc.ForEachProject([&](CProject& p) {
            for (CBaseData* d : p.Supplies) {
                auto* s = static_cast<CSupply*>(d);
                if (s->Master) codes.emplace(s, ToLower(s->Master->Code));
            }
        });
        pools.RemoveAllItems(false);
    }
    pools.CopyFrom(source.SupplyPools());
    if (!codes.empty()) {
        std::unordered_map<std::wstring, CSupplyPool*> byCode;
        pools.ForEachInOutline([&](CBaseHier* h) {
            auto* pool = static_cast<CSupplyPool*>(h);
            byCode.emplace(ToLower(pool->Code), pool);
        });
        for (auto& [supply, code] : codes) {
            auto it = byCode.find(code);
            if (it == byCode.end()) continue;
            supply->Master = it->second;
            supply->MasterId = it->second->Id;
        }
    }
    doc.RelinkData(DataType::SupplyPool);
}

void ImportMilestones(CVexoDoc& doc, CVexoDoc& source, bool replace) {
    if (replace) doc.Milestones().RemoveAll();
    doc.Milestones().CopyFrom(source.Milestones());
}

// Elements name their calendar by id: one whose calendar goes takes the new
// calendar of the same name, else the default.
void ImportCalendars(CVexoDoc& doc, CVexoDoc& source, bool replace) {
    auto& calendars = static_cast<CCalArray&>(doc.CalendarList());
    const auto& from = static_cast<const CCalArray&>(source.CalendarList());
    std::unordered_map<int32_t, std::wstring> oldNames;
    if (replace) {
        for (CBaseData* d : calendars) oldNames.emplace(d->Id, ToLower(static_cast<CCalendar*>(d)->Name));
        doc.RecalcTaskPools(nullptr);
        calendars.RemoveAll();
    }
    calendars.CopyFrom(from);
    if (!replace) {
        // An added calendar is never the document's default.
        bool first = true;
        for (CBaseData* d : calendars) {
            auto* c = static_cast<CCalendar*>(d);
            if (!c->IsDefault) continue;
            if (!first) c->IsDefault = false;
            first = false;
        }
        return;
    }
    calendars.EnsureDefault();
    if (!calendars.GetDefault() && calendars.GetSize() > 0) calendars.GetCalendar(0)->IsDefault = true;
    std::unordered_map<std::wstring, int32_t> newIds;
    for (CBaseData* d : calendars) newIds.emplace(ToLower(static_cast<CCalendar*>(d)->Name), d->Id);
    auto remap = [&](CBaseData& e) {
        auto old = oldNames.find(e.CalendarId);
        if (old == oldNames.end()) return;
        auto found = newIds.find(old->second);
        e.CalendarId = found == newIds.end() ? -1 : found->second;
    };
    doc.ForEachCollection([&](CBaseArray& list) {
        if (&list == &calendars) return;
        for (CBaseData* d : list)
            if (d) remap(*d);
    });
    doc.ForEachProject([&](CProject& p) { remap(p.SummaryTask); });
    doc.RecalcTaskPools(nullptr);
}

// Reads the file without its lock into a scratch document for `use`. A
// failed read has told why; the open document stays as it was.
bool WithFile(CVexoDoc& doc, const std::wstring& path, const std::function<bool(CVexoDoc&)>& use) {
    if (doc.ReadOnly || doc.IsWriteProtected()) return false;
    CVexoDoc scratch;
    // Read-only, internal and without companions: no lock, no recent-file
    // entry, no questions about its content.
    scratch.ReadOnly = true;
    scratch.InternalDocument = true;
    scratch.RecoveryExcluded = true;
    const bool done = scratch.OnOpenDocument(path) && use(scratch);
    scratch.OnCloseDocument();
    return done;
}

}  // namespace

int NameId(Kind kind, bool combined) {
    switch (kind) {
        case Kind::TaskPools: return 108;
        case Kind::ResourcePools: return 109;
        case Kind::SupplyPools: return 34550;
        case Kind::Milestones: return combined ? 34797 : 619;
        case Kind::Places: return 71;
        case Kind::Calendars: break;
    }
    return 729;
}

bool HasElements(CVexoDoc& doc, Kind kind) { return !CollectionOf(doc, kind).IsEmpty(); }

bool ImportFrom(CVexoDoc& doc, CVexoDoc& source, Kind kind, const std::function<Answer()>& ask) {
    if (&doc == &source || doc.ReadOnly || doc.IsWriteProtected()) return false;
    // A server project's places are the server's.
    if (kind == Kind::Places && doc.ServerProjectId != 0) return false;
    const Answer answer = HasElements(doc, kind) && ask ? ask() : Answer::Append;
    if (answer == Answer::Skip) return false;
    const bool replace = answer == Answer::Replace;
    // One step of the whole model: the references into the collection
    // change with it.
    CEditCommit step(&doc);
    step.Model();
    switch (kind) {
        case Kind::TaskPools: ImportTaskPools(doc, source, replace); break;
        case Kind::ResourcePools: ImportResourcePools(doc, source, replace); break;
        case Kind::SupplyPools: ImportSupplyPools(doc, source, replace); break;
        case Kind::Milestones: ImportMilestones(doc, source, replace); break;
        case Kind::Calendars: ImportCalendars(doc, source, replace); break;
        case Kind::Places: ImportPlaces(doc, source, replace); break;
    }
    if (kind != Kind::Milestones && kind != Kind::Calendars) doc.RecalcPlaces();
    doc.SetRecalcFlag();
    step.Push(NameId(kind, false));
    return true;
}

bool ImportFromFile(CVexoDoc& doc, const std::wstring& path, Kind kind, const std::function<Answer()>& ask) {
    return WithFile(doc, path, [&](CVexoDoc& scratch) { return ImportFrom(doc, scratch, kind, ask); });
}

bool ImportFieldSettingsFrom(CVexoDoc& doc, CVexoDoc& source) {
    if (&doc == &source || doc.ReadOnly || doc.IsWriteProtected()) return false;
    CEditCommit step(&doc);
    step.Document();
    doc.CopyFieldSettings(&source);
    step.Push(kFieldSettingsCaption);
    return true;
}

bool ImportFieldSettingsFromFile(CVexoDoc& doc, const std::wstring& path) {
    return WithFile(doc, path, [&](CVexoDoc& scratch) { return ImportFieldSettingsFrom(doc, scratch); });
}

bool ImportFiltersFrom(CVexoDoc& doc, CVexoDoc& source) {
    if (&doc == &source || doc.ReadOnly || doc.IsWriteProtected()) return false;
    CEditCommit step(&doc);
    step.Document();
    doc.NamedFilters.clear();
    // A scratch document gives its sets away; a model keeps its own.
    for (const auto& set : source.NamedFilters) doc.NamedFilters.push_back(std::make_unique<CQFilterArray>(*set));
    step.Push(kFiltersCaption);
    return true;
}

bool ImportFiltersFromFile(CVexoDoc& doc, const std::wstring& path) {
    return WithFile(doc, path, [&](CVexoDoc& scratch) { return ImportFiltersFrom(doc, scratch); });
}

bool ImportAllFrom(CVexoDoc& doc, CVexoDoc& source, const std::function<Answer(Kind)>& ask,
                   const std::function<void()>& views) {
    if (&doc == &source || doc.ReadOnly || doc.IsWriteProtected()) return false;
    // The parts' own steps join this one.
    CEditCommit step(&doc);
    step.Document();
    if (views) views();
    ImportFiltersFrom(doc, source);
    // The current project: a multi-project plan's master, else the first.
    CProject* mine = doc.MasterProject ? doc.MasterProject : doc.GetProject(0);
    CProject* theirs = source.MasterProject ? source.MasterProject : source.GetProject(0);
    if (mine && theirs) mine->CopySettingsFrom(*theirs);
    ImportFieldSettingsFrom(doc, source);
    for (Kind kind : {Kind::Calendars, Kind::TaskPools, Kind::ResourcePools, Kind::Places, Kind::SupplyPools,
                      Kind::Milestones})
        ImportFrom(doc, source, kind, [&] { return ask ? ask(kind) : Answer::Append; });
    doc.RecalcTaskPools(nullptr);
    doc.RecalcPlaces();
    doc.SetRecalcFlag();
    step.Push(kImportAllCaption);
    return true;
}

bool ImportAllFromFile(CVexoDoc& doc, const std::wstring& path, const std::function<Answer(Kind)>& ask,
                       const std::function<void()>& views) {
    return WithFile(doc, path, [&](CVexoDoc& scratch) { return ImportAllFrom(doc, scratch, ask, views); });
}

bool AppendWithoutPlacesFromFile(CVexoDoc& doc, const std::wstring& path) {
    CProject* target = doc.GetProject(0);
    if (doc.MultiProject || !target) return false;
    return WithFile(doc, path, [&](CVexoDoc& scratch) {
        CProject* source = scratch.GetProject(0);
        if (!source) return false;
        // The file's tasks leave its places before they move, so that none
        // lands on a place of this plan with the same code.
        for (CBaseData* d : source->Tasks) {
            auto* t = static_cast<CTask*>(d);
            // Neither the id nor the code and level texts that a relink
            // finds a place by.
            t->ClearPlace();
            if (t->HasExtra()) t->ExtraForWrite().PlaceCode.clear();
            for (auto& entry : t->PlaceTasks) {
                auto* split = static_cast<CPlaceTask*>(entry.get());
                split->Place = nullptr;
                split->LocationID = -1;
            }
        }
        for (CBaseData* d : source->WeekTasks) {
            auto* w = static_cast<CWeekTask*>(d);
            w->Place = nullptr;
            w->PlaceId = -1;
        }
        for (CBaseData* d : source->Efforts) static_cast<CEffort*>(d)->Place = nullptr;
        target->AppendProject(source);
        return true;
    });
}

}  // namespace lumora::collection_import
