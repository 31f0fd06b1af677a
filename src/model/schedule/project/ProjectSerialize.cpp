// The project's record in document images: its settings, its member lists
// in the order of the layout, the save log and the rules of sub-projects
// kept in files of their own; the settings part, the state image for undo
// and copies through a memory image.
#include <algorithm>
#include <ctime>
#include <cwchar>
#include <initializer_list>

#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/SaveCommentPrompt.h"
#include "model/schedule/resources/Res.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Exceptions.h"
#include "platform/FileLock.h"
#include "platform/FilePath.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

constexpr int kDefaultNameId = 50;
constexpr int kSaveLogEntryId = 914;
// "Target %d": the name a new target is proposed in the table too.
constexpr int kDefaultTargetNameId = 62241;
constexpr size_t kUserNameLimit = 64;
constexpr size_t kTimeTextLimit = 128;

using Link = CVexoArchive::Link;

// Sets and restores an owner link around a call.
struct OwnerGuard {
    CBaseData& object;
    CBaseArray* saved;
    OwnerGuard(CBaseData& o, CBaseArray* owner) : object(o), saved(o.pArray) { o.pArray = owner; }
    ~OwnerGuard() { object.pArray = saved; }
};

// The name of a project with the default name: the document's title
// without ".vxd", ".vxk" and "DB2 ".
std::wstring TitleAsName(std::wstring title) {
    for (const wchar_t* cut : {L".vxd", L".vxk", L"DB2 "}) {
        const std::wstring c = cut;
        for (size_t at = title.find(c); at != std::wstring::npos; at = title.find(c)) title.erase(at, c.size());
    }
    return title;
}

// The local wall-clock time in the document's pattern; empty without a
// pattern or when the text does not fit.
std::wstring SaveTimeText(TimeValue now, const std::wstring& pattern) {
    const std::time_t t = static_cast<std::time_t>(now);
    std::tm parts{};
    if (!gmtime_r(&t, &parts)) throw CInvalidArgException();
    if (pattern.empty()) return std::wstring();
    wchar_t buffer[kTimeTextLimit];
    const size_t n = std::wcsftime(buffer, kTimeTextLimit, pattern.c_str(), &parts);
    return std::wstring(buffer, n);
}

}  // namespace

void CProject::LinkMemberLists(CVexoDocBase* doc) {
    for (CBaseArray* list : std::initializer_list<CBaseArray*>{
             &Tasks, &Assignments, &Actuals, &Efforts, &Links, &Targets, &Targets.TaskItems, &Targets.ResItems, &Supplies,
             &WeekTasks, &Places, &Budget, &CalculationRows, &Progress, &Progress.TaskItems, &Progress.ResItems, &Notes}) {
        list->Project = this;
        if (doc) list->Document = doc;
    }
    if (!doc) return;
    for (int code : {DataType::Place, DataType::Area, DataType::SupplyPool, DataType::WeekTaskPool}) {
        if (CBaseArray* a = doc->GetDataArray(code, -1)) a->Project = this;
    }
}

// --- The record ---

namespace {

// One pass of the project's part over an archive.
struct RecordPass {
    CProject& p;
    CVexoArchive& ar;
    CVexoDocBase* doc;

    bool loading() const { return ar.IsLoading(); }
    bool R(int32_t above) const { return ar.Above(above); }
    CVexoArchive* link(Link l, int32_t above) const { return ar.LinkAbove(l, above); }

    void Header();
    bool SubProjectRules();
    void Body();
    void End();
    void EmbeddedTasks();
    void AfterEmbeddedTasks();
    void StylesAndTexts();
    void Symbols(CVexoArchive& a);
    void SummaryTexts();
    void NameForWriting();
    void UpgradeTargets();
};

void RecordPass::Header() {
    WriteLog(L"Serializing project!");
    p.Serialized = false;
    if (!loading()) {
        p.Version.SetCurrent();
        // An image copied within the process is read back at once: it keeps
        // the current revision both ways.
        const int saveAs = doc && !ar.InMemoryCopy ? doc->GetSaveAsRevision() : 0;
        if (saveAs > 0) p.Version.Revision = std::min<int32_t>(saveAs, CVexoVersion::CurrentRevision);
        ar.SetVersion(p.Version);
    } else {
        p.Version = ar.GetVersion();
    }
    // The document's own images (undo, backups) leave the stamps and the
    // save log alone. The stamps come first, so that the stored change
    // stamp is the one the project keeps.
    const bool stamping = !loading() && !ar.UndoImageFlag;
    if (stamping) {
        const TimeValue now = TIME::Now();
        p.Changed = now;
        p.SavedTime[0] = p.SavedTime[1] = now;
        p.SavedBy = CurrentUserName().substr(0, kUserNameLimit);
    }
    p.CBaseHier::Serialize(ar);
    for (TimeValue* t : {&p.ProjectStart, &p.StatusTime, &p.ProjectFinish}) IoTime(ar, *t);
    if (stamping) {
        p.UpdateSaveLog(ar);
    } else if (loading()) {
        ar.SetVersion(p.Version);
        p.OpenedTime = TIME::Now();
    }
    p.LinkMemberLists(doc);
}

// Answers false when the part ends after the file and its number.
bool RecordPass::SubProjectRules() {
    if (p.File.empty() || ar.InMemoryCopy) return true;
    if (doc && doc->IsUndoRestoring()) return false;
    if (doc && doc->IsSnapshotPass()) return true;
    if (doc && !FileExists(p.File) && !doc->PathName.empty())
        p.File = FolderOfPath(doc->PathName) + FileName(p.File, true);
    if (loading() && doc && CanonicalPath(p.File) != CanonicalPath(doc->PathName)) {
        if (doc->OpenSubProject(p, p.File)) {
            p.ResolveLoadedReferences(true);
            p.Serialized = true;
        }
    }
    return false;
}

void RecordPass::EmbeddedTasks() {
    {
        OwnerGuard summary(p.SummaryTask, p.pArray ? p.pArray : &p.Tasks);
        OwnerGuard standard(p.DefaultTask, &p.Tasks);
        p.SummaryTask.Serialize(ar);
        p.DefaultTask.Serialize(ar);
    }
    p.DefaultTask.Plan.Start = p.DefaultTask.Plan.Finish = 0;
    p.DefaultTask.LateStart = p.DefaultTask.LateFinish = 0;
}

void RecordPass::AfterEmbeddedTasks() {
    p.SummaryTask.pArray = &p.Tasks;
    p.DurationUnit = p.SummaryTask.DurationUnit > 7 ? 4 : p.SummaryTask.DurationUnit;
    p.AskSaveComment = TextToBool(PropertyText(p.SummaryTask, L"SaveLogComments"));
    std::wstring log;
    p.SummaryTask.FindProperty(L"SaveLog", log);
    p.SaveLog = log;
    p.SaveLogLoaded = p.SaveLog;
}

void RecordPass::StylesAndTexts() {
    if (R(15)) {
        for (auto& b : p.Bars) b.SerializeStyle(ar);
        for (auto& t : p.BarTexts) t.SerializeStyle(ar);
        for (auto& pos : p.BarPositions) ar.Io(pos.Top).Io(pos.Height);
    }
    if (R(16)) {
        for (auto& f : p.BarFills) f.SerializeStyle(ar);
    }
    if (R(50)) {
        ar.Io(p.MaxOutlineLevel);
        ar.Io(p.Name).Io(p.Code).Io(p.SourceProjectNo).Io(p.ReservedText);
        if (loading()) SummaryTexts();
        p.SerializeFill(ar);
        p.Text.SerializeStyle(ar);
    }
}

// The summary task shows the project's code and name.
void RecordPass::SummaryTexts() {
    p.SummaryTask.pArray = &p.Tasks;
    p.SummaryTask.Code = p.Code;
    p.SummaryTask.Name = p.Name;
}

// Writing: a project of the default name takes the document's title (a
// document without one keeps the name). The summary task is written with
// the texts that a reader gives it.
void RecordPass::NameForWriting() {
    if (loading() || !R(50)) return;
    if (!ar.UndoImageFlag && doc && p.Name == LoadResString(kDefaultNameId)) {
        std::wstring titled = TitleAsName(doc->Title);
        if (!titled.empty()) p.Name = std::move(titled);
    }
    SummaryTexts();
}

void RecordPass::Symbols(CVexoArchive& a) {
    for (size_t i = 0; i < static_cast<size_t>(CProject::kBarPositions); ++i) {
        p.StartSymbols[i].SerializeStyle(a);
        p.SecondSymbols[i].SerializeStyle(a);
    }
}

void RecordPass::UpgradeTargets() {
    if (p.Targets.IsEmpty()) {
        // The default target holds the target values that the tasks and
        // assignments carry; a project without any keeps no target.
        const auto carries = [](CBaseData* d) { return static_cast<CTask*>(d)->Tgt().Start > 0; };
        const auto resCarries = [](CBaseData* d) { return static_cast<CRes*>(d)->Tgt.Start > 0; };
        if (std::none_of(p.Tasks.begin(), p.Tasks.end(), carries) &&
            std::none_of(p.Assignments.begin(), p.Assignments.end(), resCarries))
            return;
        p.Targets.AddTarget(Format(LoadResString(kDefaultTargetNameId), 1), true);
    } else if (p.Targets.GetSize() != 1) {
        return;
    }
    if (p.Targets.TaskItems.IsEmpty()) {
        for (CBaseData* d : p.Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (t->Tgt().Start > 0) p.Targets.AddTaskTarget(0, t, false, true);
        }
    }
    if (p.Targets.ResItems.IsEmpty()) {
        for (CBaseData* d : p.Assignments) {
            auto* r = static_cast<CRes*>(d);
            if (r->Tgt.Start <= 0) continue;
            auto* item = new CResTgtItem;
            item->Target = 0;
            item->ResId = r->Id;
            item->Values.CopyFrom(r->Tgt);
            p.Targets.ResItems.Add(item);
        }
    }
}

void RecordPass::Body() {
    p.Tasks.SerializeAll(ar);
    p.Assignments.SerializeAll(ar);
    if (!R(48)) {
        // The oldest layout kept the pools in the project.
        if (doc) {
            doc->TaskPools().SerializeAll(ar);
            doc->ResourcePools().SerializeAll(ar);
        } else {
            CTaskPoolArray pools;
            CResourcePoolArray resources;
            pools.SerializeAll(ar);
            resources.SerializeAll(ar);
        }
    }
    p.Links.SerializeAll(ar);
    const int32_t rev = ar.GetRevision();
    CPlaceArray& places = doc ? doc->GetPlaceArray() : p.Places;
    if (rev < 242 || rev > 251) {
        places.SerializeAll(ar);
    } else if (rev >= 247) {
        CPlaceArray scratch;
        scratch.SerializeAll(ar);
    }
    if (R(2) && !R(48)) {
        if (doc) {
            doc->Calendars().SerializeAll(ar);
            if (doc->Calendars().IsEmpty()) doc->Calendars().Add(new CCalendar);
        } else {
            CCalArray scratch;
            scratch.SerializeAll(ar);
        }
    }
    if (R(6)) p.Budget.SerializeAll(ar);
    NameForWriting();
    if (R(10)) EmbeddedTasks();
    AfterEmbeddedTasks();
    if (R(11)) {
        for (auto& row : p.ValueRows) row.Serialize(ar);
    }
    StylesAndTexts();
    if (R(61)) {
        p.Targets.SerializeAll(ar);
        if (loading()) UpgradeTargets();
    }
    if (R(107)) {
        ar.Io(p.Import).Io(p.Export);
        IoBool(ar, p.AutoImport);
        IoBool(ar, p.AutoExport);
    }
    if (CVexoArchive* a = link(CVexoArchive::Rev300, 299)) p.WeekTasks.SerializeAll(*a);
    if (CVexoArchive* a = link(CVexoArchive::Rev153, 152)) p.Actuals.SerializeAll(*a);
    if (CVexoArchive* a = link(CVexoArchive::Rev153, 156)) {
        p.Efforts.SerializeAll(*a);
        if (loading()) p.SumEfforts(nullptr);
    }
    if (CVexoArchive* a = link(CVexoArchive::Rev153, 167)) p.CalculationRows.SerializeAll(*a);
    if (CVexoArchive* a = link(CVexoArchive::Rev153, 166)) a->Io(p.Hankekoodi).Io(p.Hankenimi).Io(p.Aikaleima);
    if (CVexoArchive* a153 = link(CVexoArchive::Rev153, 188)) {
        CVexoArchive& a = rev == 189 ? ar : *a153;
        if (!loading()) {
            a.WriteCount(p.StartFinishHistory.size());
            for (TimeValue t : p.StartFinishHistory) a << t;
        } else {
            const uint64_t n = a.ReadCount();
            a.CheckCount(static_cast<int64_t>(std::min<uint64_t>(n, INT64_MAX)), 8);
            p.StartFinishHistory.assign(static_cast<size_t>(n), 0);
            for (TimeValue& t : p.StartFinishHistory) a >> t;
        }
    }
    if (CVexoArchive* a = link(CVexoArchive::Rev200, 222)) Symbols(*a);
    if (rev > 249 && rev < 259) {
        if (CVexoArchive* a = ar.GetLink(CVexoArchive::Rev200)) p.Progress.SerializeAll(*a);
    }
    if (rev > 258) {
        CVexoArchive* a256 = ar.GetLink(CVexoArchive::Rev256);
        CVexoArchive* a200 = ar.GetLink(CVexoArchive::Rev200);
        if (CVexoArchive* a = a256 ? a256 : a200) p.Progress.SerializeAll(*a);
        if (a256 && rev != 261 && a200) {
            CProgressArray scratch;
            scratch.SerializeAll(*a200);
        }
    }
    if (CVexoArchive* a = link(CVexoArchive::Rev256, 261)) p.Supplies.SerializeAll(*a);
    if (CVexoArchive* a = link(CVexoArchive::Rev275, 274)) p.Notes.SerializeAll(*a);
}

void RecordPass::End() {
    if (loading()) {
        // A file's read is followed by the first run: here or in the
        // document's recalculation after the load.
        ValueGuard<bool> keep(p.KeepLoopFreeLinks, !ar.UndoImageFlag);
        ValueGuard<bool> own(p.OwnImageRead, ar.UndoImageFlag != 0);
        p.ResolveLoadedReferences(false);
    }
    WriteLog(L"End project Serialization!");
    // An image of the document's own holds the results of the runs: it is
    // brought back as it was, without a run.
    if (loading() && !ar.UndoImageFlag && !(doc && doc->RunFollowsLoad)) {
        p.Recalculate();
        p.CalcSpanStarts();
        p.CalcSpanFinishes();
    }
    p.Serialized = true;
}

// The image of a project from which a failed load restores it.
std::vector<uint8_t> BackupOf(CProject& p, CVexoDocBase* doc) {
    CVexoArchive out;
    out.SetGrowth(1024);
    out.Version.SetCurrent();
    out.LinkAllToSelf();
    out.InMemoryCopy = true;
    out.UndoImageFlag = 1;
    out.Document = doc;
    const CVexoVersion version = p.Version;
    p.Serialize(out);
    p.Version = version;
    return out.TakeBytes();
}

void RestoreFrom(CProject& p, std::vector<uint8_t> image, CVexoDocBase* doc) {
    CVexoArchive in(std::move(image));
    in.Version.SetCurrent();
    in.LinkAllToSelf();
    in.InMemoryCopy = true;
    in.UndoImageFlag = 1;
    in.Document = doc;
    p.Serialize(in);
}

}  // namespace

void CProject::Serialize(CVexoArchive& ar) {
    CVexoDocBase* doc = GetDoc();
    if (!doc) doc = Document ? Document : ar.Document;
    std::vector<uint8_t> backup;
    const bool guarded = ar.IsLoading() && !(ar.InMemoryCopy && ar.UndoImageFlag);
    if (guarded) backup = BackupOf(*this, doc);
    try {
        RecordPass pass{*this, ar, doc};
        pass.Header();
        if (ar.Above(129)) {
            ar.Io(File).Io(SubProjectNo);
            if (!pass.SubProjectRules()) return;
        }
        pass.Body();
        pass.End();
    } catch (...) {
        if (!guarded) throw;
        // What was read so far is dropped: the project is as it was before.
        try {
            RestoreFrom(*this, std::move(backup), doc);
        } catch (...) {
        }
        throw;
    }
}

// --- The save log ---

void CProject::UpdateSaveLog(CVexoArchive& ar) {
    CVexoDocBase* doc = GetDoc();
    if (!doc) doc = Document;
    if (ar.UndoImageFlag || !doc || doc->IsSaveLogQuiet()) return;
    // Set only when it changes: setting moves the entry to the end, and a
    // second save of the same project would store other bytes.
    const std::wstring comments = Format(L"%d", AskSaveComment ? 1 : 0);
    std::wstring stored;
    if (!SummaryTask.FindProperty(L"SaveLogComments", stored, false) || stored != comments)
        SummaryTask.SetProperty(L"SaveLogComments", comments);
    // Without comments, one entry per loading of the project.
    if (SaveLogWritten && !AskSaveComment) return;
    const std::wstring previous = SaveComment;
    if (AskSaveComment) {
        std::wstring edited = SaveComment;
        if (doc->EditSaveComment(edited) || AskSaveCommentText(edited)) SaveComment = edited;
    }
    if (SaveComment == previous && !SaveComment.empty()) return;
    const std::wstring when = SaveTimeText(TIME::Now(), doc->GetDateTimeFormat());
    SaveLog += Format(L"%s: %s %s\r\n%s\r\n", LoadResString(kSaveLogEntryId), when, SavedBy, SaveComment);
    SaveLogWritten = true;
    SummaryTask.SetProperty(L"SaveLog", SaveLog);
}

// --- The settings part ---

void CProject::SerializeSettings(CVexoArchive& ar) {
    CVexoDocBase* doc = GetDoc();
    if (!doc) doc = Document ? Document : ar.Document;
    RecordPass pass{*this, ar, doc};
    LinkMemberLists(doc);
    const bool loading = ar.IsLoading();
    CVexoArchive* a153 = ar.GetLink(CVexoArchive::Rev153);
    CVexoArchive* a200 = ar.GetLink(CVexoArchive::Rev200);
    CVexoArchive* a275 = ar.GetLink(CVexoArchive::Rev275);
    CVexoArchive* a300 = ar.GetLink(CVexoArchive::Rev300);
    const int32_t rev = ar.GetRevision();
    pass.NameForWriting();
    if (ar.Above(10)) pass.EmbeddedTasks();
    pass.AfterEmbeddedTasks();
    if (ar.Above(11)) {
        for (auto& row : ValueRows) row.Serialize(ar);
    }
    pass.StylesAndTexts();
    if (rev > 152 && rev < 210) Actuals.SerializeAll(a153 ? *a153 : ar);
    if (rev > 209) {
        CActualsArray scratch;
        scratch.TypeName = L"Actuals";
        scratch.DateFormat = L"%d.%m.%y";
        scratch.SerializeAll(a153 ? *a153 : ar);
    }
    if (ExchangeUniqueIds && rev > 181) Targets.SerializeAll(ar);
    if (ExchangeUniqueIds && ((rev > 182 && rev < 237) || rev > 254)) {
        for (CBaseArray* list : std::initializer_list<CBaseArray*>{&Tasks, &Assignments, &Efforts})
            list->SerializeFieldSettings(ar, false);
        if (doc) {
            doc->GetPlaceArray().SerializeFieldSettings(ar, false);
            doc->TaskPools().SerializeFieldSettings(ar, false);
            doc->ResourcePools().SerializeFieldSettings(ar, false);
        } else {
            CPlaceArray places;
            CTaskPoolArray pools;
            CResourcePoolArray resources;
            for (CBaseArray* list : std::initializer_list<CBaseArray*>{&places, &pools, &resources})
                list->SerializeFieldSettings(ar, false);
        }
    }
    if (ExchangeUniqueIds && rev > 187 && doc) doc->SerializeSettingsPart(10, ar);
    if (rev > 207 && a200 && doc) doc->SerializeSettingsPart(11, *a200);
    if (rev > 210 && a200 && doc) doc->Projects().SerializeFieldSettings(*a200, false);
    if (rev > 222 && a200) pass.Symbols(*a200);
    if (rev > 250 && a200 && doc) doc->SerializeSettingsPart(14, *a200);
    if (ExchangeUniqueIds && rev > 253 && a200 && doc) doc->SerializeSettingsPart(15, ar);
    CVexoArchive* notes = rev > 286 && rev < 317 ? a275 : rev > 316 ? a300 : nullptr;
    if (notes) {
        Notes.SerializeAll(*notes);
        Progress.SerializeAll(*notes);
    }
    if (rev > 314 && a300 && doc) doc->SerializeSettingsPart(17, *a300);
    if (loading) ResolveLoadedReferences(false);
}

// --- The state image ---

void CProject::SerializeWith(CVexoArchive& ar, bool flag) {
    for (TimeValue* t : {&ProjectStart, &StatusTime, &ProjectFinish}) IoTime(ar, *t);
    ar.Io(Code).Io(Name);
    SummaryTask.pArray = &Tasks;
    SummaryTask.SerializeWith(ar, flag);
    Tasks.SerializeState(ar);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev200, 222)) {
        for (size_t i = 0; i < static_cast<size_t>(kBarPositions); ++i) {
            StartSymbols[i].SerializeStyle(*a);
            SecondSymbols[i].SerializeStyle(*a);
        }
    }
    // The level styles: the legend and the base document's copy edit them.
    for (auto& b : Bars) b.SerializeStyle(ar);
    for (auto& t : BarTexts) t.SerializeStyle(ar);
    for (auto& pos : BarPositions) ar.Io(pos.Top).Io(pos.Height);
    for (auto& f : BarFills) f.SerializeStyle(ar);
    for (auto& c : BarColors) ar.Io(c);
    // The project's own fill, which its style field edits.
    SerializeFill(ar);
}

// --- Copies ---

void CProject::CopyByArchive(CBaseData& to, CBaseData& from) {
    // One image holds every field in the serializers' order, written and
    // read at the current revision.
    CVexoArchive out;
    out.SetGrowth(1024);
    out.Version.SetCurrent();
    out.LinkAllToSelf();
    out.InMemoryCopy = true;
    out.Document = from.GetDoc();
    from.Serialize(out);
    std::vector<uint8_t> image;
    try {
        image = out.TakeBytes();
    } catch (const std::bad_alloc&) {
        return;
    }
    CVexoArchive in(std::move(image));
    in.Version.SetCurrent();
    in.LinkAllToSelf();
    in.InMemoryCopy = true;
    in.Document = to.GetDoc() ? to.GetDoc() : out.Document;
    to.Serialize(in);
}

}  // namespace lumora
