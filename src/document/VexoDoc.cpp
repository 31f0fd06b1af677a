#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/records/Filter.h"
#include "model/registers/Registers.h"

#include "model/records/PeriodList.h"

#include <filesystem>

#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"

#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/FilePath.h"
#include "platform/PasswordVerifier.h"
#include "platform/Exceptions.h"
#include "platform/ExchangeDb.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/WeekTask.h"

namespace lumora {

namespace {

PasswordPrompt& Prompt() {
    static PasswordPrompt prompt;
    return prompt;
}

PasswordCipher& Cipher() {
    static PasswordCipher cipher;
    return cipher;
}

}  // namespace

void SetPasswordPrompt(PasswordPrompt prompt) { Prompt() = std::move(prompt); }
void SetPasswordCipher(PasswordCipher cipher) { Cipher() = std::move(cipher); }

// Used by the pass (DocumentSerialize.cpp).
bool AskDocumentPassword(const std::wstring& prompt, std::wstring& password) {
    password.clear();
    return Prompt() ? Prompt()(prompt, password) : false;
}
std::string DecryptDocumentPassword(const std::string& hex) {
    return hex.empty() || !Cipher().Decrypt ? std::string() : Cipher().Decrypt(hex);
}

void CVexoDoc::SetPassword(const std::wstring& password) {
    Password = password;
    PasswordVerifier.clear();
    m_verifierSource.clear();
    m_passwordOldForm = false;
}

bool CVexoDoc::MatchesPassword(const std::wstring& entered) const {
    if (!Password.empty()) return m_passwordOldForm ? EqualsNoCase(entered, Password) : entered == Password;
    return !PasswordVerifier.empty() && MatchesPasswordVerifier(PasswordVerifier, ToUtf8(entered));
}

// --- Construction ---

CVexoDoc::CVexoDoc() {
    // The document's own calendar: Monday to Friday 08:00-16:00.
    for (int d = 0; d < 7; ++d) {
        CWorkDay& day = DocCalendar.WorkWeek.Days[d + 1];
        day.Clear();
        if (d < 5) day.SetSingleInterval(28800, 57600);
    }
    DocCalendar.WorkWeek.CalcWorkTimes();
    DocCalendar.Exceptions.RemoveAll();
    DocCalendar.RecalcWorkTimes();
    CurrencySymbolText = CurrencySymbol;
    // The edit-permitted flag: set until a password is asked for.
    PasswordGiven = true;
    for (auto& names : FormTabNames) names.clear();
    InitNewDocument();
}

CExchangeLink::CExchangeLink() = default;
CExchangeLink::~CExchangeLink() { Close(); }

void CExchangeLink::Hold(std::unique_ptr<db::CConnection> database) {
    Close();
    m_database = std::move(database);
    m_open = m_database != nullptr;
}

void CExchangeLink::Close() noexcept {
    // Nulled before it goes, so that a second close finds nothing to release.
    std::unique_ptr<db::CConnection> held = std::move(m_database);
    m_database.reset();
    m_open = false;
    held.reset();
}

CVexoDoc::~CVexoDoc() {
    // Views first: they may still point at the collections.
    Views.clear();
    // Registers before the projects whose assignments their rows may hold.
    for (auto& r : m_taskRegs) r.reset();
    for (auto& r : m_projRegs) r.reset();
    for (auto& r : m_resRegs) r.reset();
    for (auto& r : m_placeRegs) r.reset();
    // The autosave copy goes with the document.
    ReleaseAutoSaveCopy();
    delete MasterProject;
    MasterProject = nullptr;
}

void CVexoDoc::InitNewDocument() {
    auto* project = new CProject;
    AddProject(project);
    CCalendar* calendar = AddDefaultCalendar();
    project->CalendarId = calendar->Id;
    project->SetCalendarPtr(calendar);

    // Today at 00:00 on the project's calendar.
    const TimeValue today = DayStartOf(TIME::Now());
    const TimeValue first = calendar->AddWorkTime(today, 0);
    RangeStart = RangeFinish = first;

    auto* allDay = new CCalendar;
    allDay->Clear();
    allDay->pArray = m_calendars.get();
    allDay->Name = L"24/7";
    m_calendars->Add(allDay);
    allDay->SetText(10, allDay->Name);  // made unique in the list
}

CCalendar* CVexoDoc::AddDefaultCalendar() {
    auto* calendar = new CCalendar;
    calendar->IsDefault = 1;
    calendar->pArray = m_calendars.get();
    m_calendars->Add(calendar);
    std::wstring name = LoadResString(49);
    calendar->SetFieldText(10, name);  // the list makes the name unique
    return calendar;
}

void CVexoDoc::CreateDefaultProject() {
    if (m_projects->IsEmpty()) AddProject(new CProject);
    if (m_calendars->IsEmpty()) {
        AddDefaultCalendar();
        auto* allDay = new CCalendar;
        allDay->Clear();
        allDay->pArray = m_calendars.get();
        m_calendars->Add(allDay);
        std::wstring name = L"24/7";
        allDay->SetFieldText(10, name);
    }
}

void CVexoDoc::AddProject(CProject* project) {
    project->pArray = m_projects.get();
    CVexoDocBase::AddProject(project);
}

void CVexoDoc::OnNewDocument() {
    Title = LoadResString(61443);
    PathName.clear();
    MarkUnchanged();
}

// --- Look-ups ---

CProject* CVexoDoc::GetProject(int index) {
    if (HolidayList.empty()) {
        // The program-wide holidays join the document once.
        for (const auto& h : Options().GlobalHolidays) {
            auto copy = std::make_unique<CHoliday>();
            copy->Name = h.Name;
            copy->WorkDay = h.Day;
            HolidayList.push_back(std::move(copy));
        }
    }
    return CVexoDocBase::GetProject(index);
}

CProject* CVexoDoc::FindProjectByPath(const std::wstring& path) const {
    if (path.empty()) return nullptr;
    for (CBaseData* d : *m_projects) {
        auto* p = static_cast<CProject*>(d);
        if (EqualsNoCase(p->File, path)) return p;
    }
    return nullptr;
}

CProject* CVexoDoc::DataProject() {
    if (MasterProject) return MasterProject;
    return CVexoDocBase::GetProject(0);
}

CBaseArray* CVexoDoc::GetDataArray(int typeCode, int index) {
    switch (typeCode) {
        case DataType::Project: return m_projects.get();
        case DataType::Calendar: return m_calendars.get();
        // The registers, created on first use.
        case DataType::TaskRegister:
        case DataType::ResourceRegister:
        case DataType::ProjectRegister:
        case DataType::PlaceRegister: return GetRegister(typeCode, index);
        // The document's own collections.
        case DataType::TaskPool:
        case DataType::Resource:
        case DataType::Place:
        case DataType::Area:
        case DataType::SupplyPool:
        case DataType::ProgressRow:
        case DataType::WeekTaskPool: return CVexoDocBase::GetDataArray(typeCode, -1);
        // A project's collections: the master project's when there is one,
        // else those of project 0, or of the project that a model caller
        // names.
        case DataType::Task:
        case DataType::Assignment:
        case DataType::Link:
        case DataType::PeriodValue:
        case DataType::Effort:
        case DataType::Supply:
        case DataType::WeekTask: {
            CProject* p = MasterProject ? MasterProject : CVexoDocBase::GetProject(index > 0 ? index : 0);
            return p ? ProjectCollection(*p, typeCode) : nullptr;
        }
        default: return nullptr;
    }
}

int CVexoDoc::GetMaxTaskLevel() const {
    int level = 0;
    for (CBaseData* d : *m_projects) level = std::max(level, static_cast<int>(static_cast<CProject*>(d)->MaxOutlineLevel));
    return level;
}

bool CVexoDoc::IsEmpty() const {
    if (m_projects->GetSize() != 1) return false;
    return CVexoDocBase::GetProject(0)->Tasks.IsEmpty();
}

int CVexoDoc::FindMilestoneAt(TimeValue t) const {
    for (int i = 0; i < m_milestones->GetSize(); ++i) {
        const CHoliday* h = m_milestones->GetLine(i);
        if (h->StartDate <= t && t <= h->FinishDate) return i;
    }
    return -1;
}

TimeValue CVexoDoc::GetTimeRange(TimeValue& start, TimeValue& finish) {
    FindTimeRange(start, finish);
    RangeStart = start;
    RangeFinish = finish;
    // Kept for readers of the model, which see only the base.
    TimeRangeStart = start;
    TimeRangeFinish = finish;
    return finish;
}

void CVexoDoc::BuildPeriods(std::vector<std::unique_ptr<CTimeValue>>& out, int unit, TimeValue from, TimeValue to) {
    if (from <= 0 || to <= 0) {
        TimeValue start = OpenEndTime, finish = 0;
        FindTimeRange(start, finish);
        if (from <= 0) from = start;
        if (to <= 0) to = finish;
    }
    BuildPeriodList(out, unit, from, to);
}

void CVexoDoc::UpdateWorkDayFlags() {
    FirstWorkDay = -1;
    WorkDayCount = 0;
    for (int d = 0; d < 7; ++d) {
        if (DocCalendar.WorkWeek.Days[d + 1].WorkSeconds > 0) {
            if (FirstWorkDay < 0) FirstWorkDay = d;
            ++WorkDayCount;
        }
    }
}

void CVexoDoc::ClearContents(bool withCollections) {
    for (CBaseData* d : *m_projects) ClearProject(*static_cast<CProject*>(d));
    if (withCollections) {
        for (int code : {DataType::Resource, DataType::TaskPool}) {
            if (CBaseArray* a = CVexoDocBase::GetDataArray(code, -1)) a->RemoveAll();
        }
        m_calendars->RemoveAll();
        if (CProject* p = CVexoDocBase::GetProject(0)) {
            p->CalendarId = -1;
            p->SetCalendarPtr(nullptr);
        }
    }
}

namespace {
// Copies the per-field settings; a collection whose catalogue has not been
// built yet gets it first.
void CopySettings(CBaseArray* to, CBaseArray* from) {
    if (!to || !from) return;
    if (to->FieldFlags.empty()) to->InitFieldDefs();
    if (from->FieldFlags.empty()) from->InitFieldDefs();
    to->CopyFieldSettings(*from);
}
}  // namespace

void CVexoDoc::CopyFieldSettings(CVexoDoc* other) {
    if (!other) return;
    CProject* mine = DataProject();
    CProject* theirs = other->DataProject();
    if (mine && theirs) {
        for (int code : {DataType::Task, DataType::Assignment, DataType::Link, DataType::Supply, DataType::Effort,
                         DataType::WeekTask}) {
            CopySettings(ProjectCollection(*mine, code), other->ProjectCollection(*theirs, code));
        }
    }
    CopySettings(m_projects.get(), other->m_projects.get());
    for (int code : {DataType::Place, DataType::TaskPool, DataType::Resource, DataType::SupplyPool,
                     DataType::ProgressRow, DataType::WeekTaskPool}) {
        CopySettings(CVexoDocBase::GetDataArray(code, -1), other->CVexoDocBase::GetDataArray(code, -1));
    }
}

CBaseArray* CVexoDoc::ProjectCollection(CProject& project, int typeCode) {
    switch (typeCode) {
        case DataType::PeriodValue: return &project.Actuals;
        case DataType::Assignment: return &project.Assignments;
        case DataType::Effort: return &project.Efforts;
        case DataType::WeekTask: return &project.WeekTasks;
        case DataType::Task: return &project.Tasks;
        case DataType::Link: return &project.Links;
        case DataType::Supply: return &project.Supplies;
        default: return nullptr;
    }
}

void CVexoDoc::ClearProject(CProject& project) {
    for (int code : {DataType::Task, DataType::Assignment, DataType::Link, DataType::PeriodValue, DataType::Effort,
                     DataType::Supply, DataType::WeekTask}) {
        if (CBaseArray* a = ProjectCollection(project, code)) a->RemoveAll();
    }
}

void CVexoDoc::WithholdTaskData(CProject& project, uint32_t flags) {
    for (int i = 0; i < project.Tasks.GetSize(); ++i) {
        CTask* task = project.Tasks.GetTask(i);
        if (flags & 0x4) task->ClearCalcValues();
        if (flags & 0x8) task->ClearCalcCosts();
        if (flags & 0x10) {
            if (BASECALC* a = task->ActIfAny()) a->Clear(true);
        }
        if (flags & 0x20) task->Plan.Clear(true);
        if (flags & 0x40) project.Actuals.RemoveByOwner(task->Id);
        // A task without its block already holds empty texts and 0s.
        if ((flags & 0x80) && task->HasExtra()) {
            for (auto& t : task->ExtraForWrite().Text) t.clear();
        }
        if ((flags & 0x100) && task->HasExtra()) {
            for (auto& n : task->ExtraForWrite().Number) n.Value = 0;
            for (auto& n : task->ExtraForWrite().Number2) n.Value = 0;
        }
        if (flags & 0x200) task->RemoveAssignment(nullptr, true);
        if (flags & 0x1000) task->ClearPlace();
    }
}

void CVexoDoc::ForEachCollection(const std::function<void(CBaseArray&)>& fn) {
    CVexoDocBase::ForEachCollection(fn);
    auto memberLists = [&](CProject& p, bool withBase) {
        if (withBase) {
            fn(p.Assignments);
            fn(p.Actuals);
        }
        fn(p.Tasks);
        fn(p.Links);
        fn(p.Efforts);
        fn(p.WeekTasks);
        fn(p.Supplies);
        fn(p.Places);
    };
    for (CBaseData* d : *m_projects) memberLists(*static_cast<CProject*>(d), false);
    if (MasterProject) memberLists(*MasterProject, true);
    if (CBaseArray* a = EffortPools()) fn(*a);
    for (int code : {DataType::Area, DataType::SupplyPool, DataType::WeekTaskPool}) {
        if (CBaseArray* a = CVexoDocBase::GetDataArray(code, -1)) fn(*a);
    }
}

void CVexoDoc::StoreFilterSets(CVexoArchive& ar) {
    for (const auto& set : NamedFilters) set->Serialize(ar);
}

void CVexoDoc::LoadFilterSets(CVexoArchive& ar, uint32_t count) {
    // Each set takes at least its count; all are read before any is kept.
    ar.CheckCount(static_cast<int64_t>(count), 4);
    std::vector<std::unique_ptr<CQFilterArray>> read;
    for (uint32_t i = 0; i < count; ++i) {
        auto set = std::make_unique<CQFilterArray>();
        set->Serialize(ar);
        read.push_back(std::move(set));
    }
    for (auto& set : read) NamedFilters.push_back(std::move(set));
}

void CVexoDoc::StoreFormControls(CVexoArchive& ar) {
    for (const auto& c : FormControls) c->Serialize(ar);
}

void CVexoDoc::LoadFormControls(CVexoArchive& ar, uint32_t count, bool replace) {
    // Each record holds at least its page, field and rectangle.
    ar.CheckCount(static_cast<int64_t>(count), 24);
    FormControlList read;
    for (uint32_t i = 0; i < count; ++i) {
        auto c = std::make_unique<CVexoFormControl>();
        c->Serialize(ar);
        read.push_back(std::move(c));
    }
    if (read.empty()) return;
    if (replace) FormControls.clear();
    for (auto& c : read) {
        bool held = false;
        for (const auto& h : FormControls)
            if (*h == *c) held = true;
        if (!held) FormControls.push_back(std::move(c));
    }
}

void CVexoDoc::CopyFormControls(FormControlList& controls, std::vector<std::wstring>& pages, int dataType) const {
    for (const auto& c : FormControls) controls.push_back(std::make_unique<CVexoFormControl>(*c));
    if (dataType >= 0 && dataType < static_cast<int>(FormTabNames.size()))
        for (const auto& name : FormTabNames[static_cast<size_t>(dataType)]) pages.push_back(name);
}

void CVexoDoc::CopyFromBaseDocument(CVexoDoc* base) {
    if (!base || base == this) return;
    CProject* mine = CVexoDocBase::GetProject(0);
    CProject* theirs = base->CVexoDocBase::GetProject(0);
    if (mine && theirs) {
        // Each embedded task keeps its own project's task list as owner.
        mine->KeepOwnerRule();
        theirs->KeepOwnerRule();
        mine->DefaultTask.Copy(theirs->DefaultTask);
        mine->SummaryTask.Copy(theirs->SummaryTask);
        mine->KeepOwnerRule();
    }
    CopyFieldSettings(base);
    if (mine && theirs) mine->CopySettingsFrom(*theirs);
    // The lists are replaced, never appended to: a second new document from
    // the same base holds each pool once.
    m_taskPools->RemoveAll();
    m_taskPools->CopyFrom(*base->m_taskPools);
    m_resourcePools->RemoveAll();
    m_resourcePools->CopyFrom(*base->m_resourcePools);
    m_calendars->RemoveAll();
    m_calendars->CopyFrom(*base->m_calendars);
    m_supplyPools->RemoveAll();
    m_supplyPools->CopyFrom(*base->m_supplyPools);
    m_weekTaskPools->RemoveAll();
    m_weekTaskPools->CopyFrom(*base->m_weekTaskPools);
    // The project finds its calendar again by id.
    if (mine) mine->CalendarCache.store(nullptr);
    const auto copyLists = [](CBaseArray& to, CBaseArray& from) {
        if (from.ValueLists.empty()) return;
        if (to.ValueLists.size() < from.ValueLists.size()) to.InitValueLists();
        to.CopyValueLists(from.ValueLists, CBaseArray::kValueLists);
    };
    copyLists(*m_projects, *base->m_projects);
    copyLists(*m_taskPools, *base->m_taskPools);
    copyLists(*m_resourcePools, *base->m_resourcePools);
    copyLists(*m_places, *base->m_places);
    FormTabNames = base->FormTabNames;
    FormControls.clear();
    for (const auto& c : base->FormControls) FormControls.push_back(std::make_unique<CVexoFormControl>(*c));
}

void CVexoDoc::InitFieldDefs() {
    m_projects->InitFieldDefs();
    m_calendars->InitFieldDefs();
    m_milestones->InitFieldDefs();
    for (int code : {DataType::TaskPool, DataType::Resource, DataType::Place, DataType::SupplyPool,
                     DataType::WeekTaskPool}) {
        if (CBaseArray* a = CVexoDocBase::GetDataArray(code, -1)) a->InitFieldDefs();
    }
    if (CBaseArray* a = EffortPools()) a->InitFieldDefs();
    std::vector<CProject*> projects;
    if (CProject* p = DataProject()) projects.push_back(p);
    for (CBaseData* d : *m_projects) {
        if (d != DataProject()) projects.push_back(static_cast<CProject*>(d));
    }
    for (CProject* p : projects) {
        for (int code : {DataType::Task, DataType::Assignment, DataType::Link, DataType::PeriodValue, DataType::Effort,
                         DataType::Supply, DataType::WeekTask}) {
            if (CBaseArray* a = ProjectCollection(*p, code)) a->InitFieldDefs();
        }
    }
}

// --- Milestones ---

// Both operations join the gesture of the timescale that calls them; alone
// (a load, a script) they are a gesture of their own.
bool CVexoDoc::AddMilestoneSpan(TimeValue start, TimeValue finish, const std::wstring* name) {
    // Refused before the step opens: a step closed by the refusal ran the
    // refresh over a document without calendars, whose elements still held
    // the removed ones.
    if (m_calendars->IsEmpty()) throw CInvalidArgException("no calendar for the milestone");
    CEditCommit commit(this);
    commit.Collection(m_milestones.get());
    const TimeValue day = DayStartOf(start);
    TimeValue endDay = finish > 0 ? DayStartOf(finish) : day;
    if (endDay < day) endDay = day;
    auto* line = new CHoliday;
    CCalendar* calendar = m_calendars->GetCalendar(0);
    line->CalendarId = calendar->Id;
    line->StartDate = day;
    line->FinishDate = endDay;
    line->Fill = Options().CalendarFill;
    if (name) line->Name = *name;
    line->IsMilestone = 1;
    line->Document = this;
    line->pArray = m_milestones.get();
    m_milestones->Add(line);
    line->SetCalendarPtr(calendar);
    commit.Push(619, Refresh::NoRecalc);
    return true;
}

bool CVexoDoc::RemoveMilestoneSpan(TimeValue start, TimeValue finish) {
    CEditCommit commit(this);
    commit.Collection(m_milestones.get());
    auto removeAt = [this](TimeValue t) {
        const int i = FindMilestoneAt(t);
        if (i >= 0) m_milestones->RemoveItem(m_milestones->GetLine(i), false);
    };
    if (finish < 1) {
        removeAt(start);
    } else {
        for (TimeValue t = start; t <= finish; t += kSecondsPerDay) removeAt(t);
    }
    commit.Push(619, Refresh::NoRecalc);
    return true;
}

void CVexoDoc::SerializeMilestones(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_milestones->GetSize());
        for (CBaseData* d : *m_milestones) d->Serialize(ar);
        return;
    }
    uint32_t n = 0;
    ar >> n;
    if (n > 10000) throw CFileException(CFileException::badSeek);
    // Each line takes bytes of the archive; a count beyond them is damage.
    ar.CheckCount(n, 1);
    m_milestones->RemoveAll();
    for (uint32_t i = 0; i < n; ++i) {
        auto line = std::make_unique<CHoliday>();
        line->pArray = m_milestones.get();
        line->Serialize(ar);
        line->IsMilestone = 1;
        line->Document = this;
        line->WorkDay.CalcWorkTime();
        m_milestones->Add(line.release());
    }
}

}  // namespace lumora
