// How a task stands against its target dates, and the edits typed as text:
// resources with their units, efforts, and the place by name or code.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/records/EditCommit.h"
#include "model/records/IdText.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskAssignTexts.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/calendars/WorkTime.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

std::vector<std::wstring> NonEmptyParts(const std::wstring& text) {
    std::vector<std::wstring> parts;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t at = text.find(L';', from);
        std::wstring part = text.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from);
        if (!Trim(part).empty()) parts.push_back(part);
        if (at == std::wstring::npos) break;
        from = at + 1;
    }
    return parts;
}

}  // namespace

void CTask::BindResourceByCode(CRes& r, const std::wstring& code) {
    CVexoDocBase* doc = r.Task ? r.Task->GetDoc() : nullptr;
    CResourcePool* resource = doc && !code.empty() ? doc->ResourcePools().FindByCode(code) : nullptr;
    if (resource) r.SetResource(resource);
    else r.Code = code;
}

int CTask::GetTargetStartDeviation(int32_t tolerance) {
    return TargetDeviation(GetCalendar(), Tgt().Start, Plan.Start, tolerance);
}

int CTask::GetTargetFinishDeviation(int32_t tolerance) {
    return TargetDeviation(GetCalendar(), Tgt().Finish, Plan.Finish, tolerance);
}

void CTask::AssignResourcesFromText(const std::wstring& text) {
    for (const std::wstring& part : NonEmptyParts(text)) AssignResourceFromText(part, false);
}

namespace {

// "2 Carpenter": two units of Carpenter; a name alone is one unit.
struct AssignmentText {
    std::wstring name;
    double units = 1.0;
    bool numbered = false;
};

bool ReadAssignmentText(const std::wstring& input, AssignmentText& out) {
    const std::wstring text = Trim(input);
    const size_t blank = text.find(L' ');
    out.name = text;
    // Only a whole number counts units: "2nd crew" and "3D scanner" are names.
    auto isCount = [](std::wstring_view word) {
        size_t k = 0, digits = 0;
        while (k < word.size() && iswdigit(word[k])) ++k, ++digits;
        if (k < word.size() && (word[k] == L'.' || word[k] == L',')) {
            ++k;
            while (k < word.size() && iswdigit(word[k])) ++k;
        }
        return digits > 0 && k == word.size();
    };
    if (blank != std::wstring::npos && isCount(std::wstring_view(text).substr(0, blank))) {
        out.units = TextToDouble(text.substr(0, blank));
        if (out.units == 0) return false;
        out.numbered = true;
        std::wstring rest = Trim(text.substr(blank + 1));
        out.name = rest.substr(0, rest.find(L' '));
    }
    return true;
}

// A new assignment of the resource by that code or name, after `after`
// (null: at the end); `batch` leaves the roll-up and the relinking of the
// document's assignments to the caller. The second is set when a resource
// was made for it.
std::pair<CRes*, bool> NewAssignmentOfText(CTask& task, const std::wstring& name, double units, bool startMode,
                                           CRes* after, bool batch) {
    CProject* project = OwnerProject(&task);
    if (!project) return {nullptr, false};
    CVexoDocBase* doc = task.GetDoc();
    auto* r = static_cast<CRes*>(project->Assignments.NewElement());
    r->Task = &task;
    r->Plan.Pcs = ValueOrZero(units);
    r->Plan.Factor = ValueOrZero(task.WorkGroupCount.Value);
    CEditCommit commit(doc);
    commit.Collection(&project->Assignments);
    project->Assignments.Add(r);
    task.AttachAssignment(r, after);
    // The code names the resource.
    CTask::BindResourceByCode(*r, name);
    if (name.empty()) {
        r->Name = LoadResString(107);
        r->CalcDur = AmountMode::TasksDur;
        if (doc && doc->LockedPcs) r->CalcLoadPercent();
        else r->Recalc(CPeriod(task.GetPlanDuration()), false);
    }
    r->AttachToTask(&task);
    if (r->Name.empty()) r->Name = name;
    if (startMode) r->CalcDur = AmountMode::TasksStart;
    if (r->IsHoursLocked()) {
        if (r->CalcHours == HourMode::NoHours) {
            r->Plan.Hour = 0;
            r->Plan.Pcs = 0;
        } else {
            r->CalcUnitHours();
        }
    }
    if (r->Plan.UnitHour == 0 && r->Plan.Amount != 0) r->Plan.UnitHour = ValueOrZero(r->Plan.Hour / r->Plan.Amount);
    r->CalcUnitCosts();
    if (!batch) task.RollUpValues();
    // An imported calendar names resources the document may not have; one
    // known by its code is not made again.
    bool made = false;
    if (ICalendarImportUnderWay && doc && !name.empty() && !doc->ResourcePools().FindByName(name, true) &&
        !doc->ResourcePools().FindByCode(name)) {
        auto* pool = static_cast<CResourcePool*>(doc->ResourcePools().NewElement());
        doc->ResourcePools().Add(pool);
        std::wstring a = name, b = name;
        if (batch) {
            // The code set through the field would walk every assignment
            // of the document for ones that name it, once per resource
            // made: this one is linked here, the rest by the caller at once.
            pool->SetFieldText(11, b);
            pool->SetCode(a);
            r->Code = pool->Code;
            r->Resource = pool;
            pool->Assignments.Append(r);
            pool->RollUp();
        } else {
            pool->SetFieldText(10, a);
            pool->SetFieldText(11, b);
        }
        made = true;
    }
    commit.Push(544);
    return {r, made};
}

}  // namespace

void CTask::AssignResourceFromText(const std::wstring& input, bool startMode) {
    AssignmentText a;
    if (!ReadAssignmentText(input, a)) return;
    CVexoDocBase* doc = GetDoc();
    if (doc) doc->SetModifiedFlag();
    // A resource named again gets more units.
    if (CRes* r = FindAssignment(a.name)) {
        r->SetPlanPcs(a.numbered ? a.units : ValueOrZero(r->Plan.Pcs) + 1.0, true);
        return;
    }
    NewAssignmentOfText(*this, a.name, a.units, startMode, nullptr, false);
}

bool AssignResourcesFromTexts(CTask& task, const std::vector<std::pair<std::wstring, int>>& texts) {
    CVexoDocBase* doc = task.GetDoc();
    if (!OwnerProject(&task)) return false;
    // Found as FindAssignment finds them: the first by name, else the first
    // by its code.
    std::unordered_map<std::wstring, CRes*> byName, byCode;
    CRes* last = nullptr;
    auto note = [&](CRes* r) {
        byName.emplace(ToLower(r->Name), r);
        const std::wstring& code = r->Resource ? r->Resource->Code : r->Code;
        byCode.emplace(ToLower(code), r);
        last = r;
    };
    task.ForEachAssignment(note);
    bool made = false, added = false;
    for (const auto& [text, times] : texts) {
        AssignmentText a;
        if (times < 1 || !ReadAssignmentText(text, a)) continue;
        if (doc) doc->SetModifiedFlag();
        const std::wstring key = ToLower(a.name);
        auto named = byName.find(key);
        CRes* r = named != byName.end() ? named->second : nullptr;
        if (!r && !a.name.empty()) {
            auto coded = byCode.find(key);
            if (coded != byCode.end()) r = coded->second;
        }
        int more = times;
        if (!r) {
            const auto [fresh, madeOne] = NewAssignmentOfText(task, a.name, a.units, false, last, true);
            if (!fresh) continue;
            made |= madeOne;
            added = true;
            note(fresh);
            r = fresh;
            --more;
        }
        // "2 Crew" sets its units, so once more does what every repeat
        // would; a plain name adds one a time, in one step.
        if (more > 0) r->SetPlanPcs(a.numbered ? a.units : ValueOrZero(r->Plan.Pcs) + more, true);
    }
    if (added) task.RollUpValues();
    return made;
}

void CTask::AddAssignment(CRes* r, bool undo) {
    if (!r) return;
    CVexoDocBase* doc = GetDoc();
    if (doc) doc->SetModifiedFlag();
    r->Task = this;
    CProject* project = OwnerProject(this);
    CEditCommit commit(undo && project ? doc : nullptr);
    if (project) {
        commit.Collection(&project->Assignments);
        project->Assignments.Add(r);
        r->pArray = &project->Assignments;
    }
    AttachAssignment(r);
    r->AttachToTask(this);
    commit.Push(544);
}

void CTask::AddEffortsFromText(const std::wstring& text) {
    CProject* project = OwnerProject(this);
    if (!project) return;
    CVexoDocBase* doc = GetDoc();
    const std::vector<std::wstring> parts = NonEmptyParts(text);
    // The efforts of one text are one step.
    CEditCommit commit(parts.empty() ? nullptr : doc);
    commit.Collection(&project->Efforts);
    for (const std::wstring& part : parts) {
        if (doc) doc->SetModifiedFlag();
        auto* e = static_cast<CEffort*>(project->Efforts.NewElement());
        project->Efforts.Add(e);
        e->Task = this;
        e->EffortCode = part;
        e->AttachToTask(this);
        Efforts.push_back(e);
        if (e->EffortName.empty()) e->EffortName = part;
    }
    SumEfforts();
    commit.Push(544);
}

CPlace* CTask::PlaceNamedBy(const CPlaceArray& places, const std::wstring& text, bool* byCode) {
    if (byCode) *byCode = false;
    if (text.empty()) return nullptr;
    // By name, else by code.
    for (CBaseData* d : places)
        if (EqualsNoCase(Trim(static_cast<CPlace*>(d)->Name), text)) return static_cast<CPlace*>(d);
    // The field shows a place by its path ("Building B>Floor 3"),
    // and takes that text back: a name alone is ambiguous.
    if (auto* p = static_cast<CPlace*>(places.FindByText(text, 11))) return p;
    if (CPlace* p = places.FindByNamePath(text)) return p;
    auto* p = static_cast<CPlace*>(places.FindByFieldText(text, 13));
    if (p && byCode) *byCode = true;
    return p;
}

bool CTask::SetPlaceFromText(const std::wstring* text, bool link) {
    if (!IsFieldEditable(TaskField::Place)) return false;
    CVexoDocBase* doc = GetDoc();
    if ((doc && doc->ServerDocument && !QumoId().empty()) || !text) return false;
    if (text->empty()) {
        SetPlaceLinks(nullptr);
    } else if (doc) {
        CPlaceArray& places = doc->GetPlaceArray();
        if (IsProjectSummary || TextMode->Numeric || ImportMode) {
            // Exchanges name the place by its id.
            PlaceCache = static_cast<CPlace*>(places.FindById(IdOfText(*text)));
        } else {
            bool byCode = false;
            CPlace* found = PlaceNamedBy(places, *text, &byCode);
            if (found && !byCode && !link) PlaceCache = found;
            else SetPlaceLinks(found);
        }
    }
    CPlace* place = PlaceCache;
    if (!place) {
        ClearPlace();
        if (HasExtra()) ExtraForWrite().PlaceCode.clear();
        return true;
    }
    PlaceId = place->Id;
    const int fields[] = {TaskField::Place1, TaskField::Place1 + 1, TaskField::Place1 + 2,
                          TaskField::Place4, TaskField::Place4 + 1, TaskField::Place4 + 2};
    for (size_t i = 0; i < ExtraForWrite().PlaceTexts.size(); ++i) ExtraForWrite().PlaceTexts[i] = FieldText(fields[i]);
    return true;
}

}  // namespace lumora
