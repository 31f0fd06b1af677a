#include "model/schedule/project/Project.h"

#include <initializer_list>

#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/fields/ScheduleFormulas.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/TypeCaptions.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CProject, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CProjectArray, CHierArray)

namespace {

constexpr int kUnitStringIds[8] = {110, 52, 53, 54, 55, 56, 57, 58};
constexpr Argb kBarColors[CProject::kBarPositions] = {0xFFF0F8FF, 0xFFFAEBD7, 0xFF00FFFF, 0xFF7FFFD4, 0xFFF0FFFF,
                                                      0xFFF5F5DC, 0xFFFFE4C4, 0xFF000000, 0xFFFFEBCD, 0xFF0000FF};

}  // namespace

TimeValue CProject::TodayAt(int64_t secondOfDay) { return TIME::Now() / 86400 * 86400 + secondOfDay; }

CProject::CProject()
    : m_lists(std::make_unique<CProjectLists>()),
      Assignments(m_lists->Assignments),
      Actuals(m_lists->Actuals),
      Places(m_lists->Places),
      Efforts(m_lists->Efforts),
      WeekTasks(m_lists->WeekTasks),
      Tasks(m_lists->Tasks),
      Links(m_lists->Links),
      Supplies(m_lists->Supplies),
      Targets(m_lists->Targets),
      SummaryTask(m_lists->SummaryTask),
      DefaultTask(m_lists->DefaultTask),
      PlaceTaskList(m_lists->PlaceTaskList) {
    // The records' calculated fields evaluate through the schedule's evaluator.
    UseScheduleFormulas();
    const TimeValue today8 = TodayAt(28800);
    EarliestStart = ProjectStart = ProjectFinish = StatusTime = today8;
    for (int i = 0; i < kBarPositions; ++i) {
        BarColors[static_cast<size_t>(i)] = kBarColors[i];
        BarTexts[static_cast<size_t>(i)] = CText(11.0f, L"Arial");
        StartSymbols[static_cast<size_t>(i)].Shape = 109 + i;
        SecondSymbols[static_cast<size_t>(i)].Shape = 120 + i;
    }
    Actuals.Project = this;
    Places.Project = this;
    for (CBaseArray* list : std::initializer_list<CBaseArray*>{&Budget, &CalculationRows, &Progress, &Notes, &PlaceTaskList})
        list->Project = this;
    // A loaded list without a date format takes the default one: new lists
    // start with it, so that they store as they load.
    for (CBaseArray* list : std::initializer_list<CBaseArray*>{&Tasks, &Links, &Assignments, &Actuals, &Efforts, &WeekTasks,
                                                             &Supplies, &CalculationRows, &Notes, &Places}) {
        if (list->DateFormat.empty()) list->DateFormat = L"%d.%m.%y";
    }
    for (CBaseArray* list : std::initializer_list<CBaseArray*>{&Tasks, &Links, &Assignments, &Efforts, &WeekTasks, &Supplies,
                                                             &Targets, &Targets.TaskItems, &Targets.ResItems}) {
        list->Project = this;
    }
    SummaryTask.pArray = &Tasks;
    SummaryTask.IsProjectSummary = 1;
    // The summary task carries the project's scheduling direction.
    SummaryTask.Schedule = 1;
    DefaultTask.pArray = &Tasks;
    DefaultTask.Plan.Start = DefaultTask.Plan.Finish = 0;
    DefaultTask.LateStart = DefaultTask.LateFinish = 0;
    Name = LoadResString(50);
}

void (*CProject::ReleaseOwnLock)(uint64_t) = nullptr;

CProject::~CProject() {
    if (OwnLockId != 0 && ReleaseOwnLock) ReleaseOwnLock(OwnLockId);
}

CText* CProject::GetTextStyle() { return SummaryTask.GetTextStyle(); }
CFill* CProject::GetFillStyle() { return SummaryTask.GetFillStyle(); }
CLine* CProject::GetLineStyle() { return SummaryTask.GetLineStyle(); }
const CText* CProject::ReadTextStyle() const { return SummaryTask.ReadTextStyle(); }
const CFill* CProject::ReadFillStyle() const { return SummaryTask.ReadFillStyle(); }
const CLine* CProject::ReadLineStyle() const { return SummaryTask.ReadLineStyle(); }
CFill* CProject::GetFill() { return SummaryTask.GetFill(); }
const CFill* CProject::ReadFill() const { return SummaryTask.ReadFill(); }
bool CProject::IsStartTask(const CTask* t) { return t->PassMark != 0; }

int CProject::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(kProjectTypeCaption);
    return DataType::Project;
}

CVexoDocBase* CProject::AttachToDocument(CVexoDocBase* doc) {
    Document = doc;
    KeepOwnerRule();
    for (CBaseArray* list :
         std::initializer_list<CBaseArray*>{&Tasks, &Assignments, &Actuals, &Efforts, &Links, &Targets, &Targets.TaskItems,
                                            &Targets.ResItems, &Supplies, &WeekTasks, &Places}) {
        list->Document = doc;
    }
    for (CBaseArray* list : std::initializer_list<CBaseArray*>{&Budget, &CalculationRows, &Progress, &Notes, &PlaceTaskList})
        list->Document = doc;
    if (doc) {
        for (CBaseArray* list : std::initializer_list<CBaseArray*>{&doc->ResourcePools(), &doc->TaskPools(), &doc->Calendars(),
                                                                 &doc->GetPlaceArray(), &doc->Milestones(), &doc->SupplyPools()}) {
            list->Project = this;
        }
    }
    return doc;
}

void CProject::CopySettingsFrom(const CProject& o) {
    for (size_t i = 0; i < static_cast<size_t>(kBarPositions); ++i) {
        BarColors[i] = o.BarColors[i];
        // Only the fill part of a bar; its end symbols stay.
        static_cast<CFill&>(Bars[i]) = static_cast<const CFill&>(o.Bars[i]);
        BarTexts[i] = o.BarTexts[i];
        BarPositions[i] = o.BarPositions[i];
        BarFills[i].DeleteBrush();
        BarFills[i] = o.BarFills[i];
    }
    for (size_t i = 0; i < static_cast<size_t>(kBarPositions); ++i) {
        for (auto [to, from] : {std::pair{&StartSymbols[i], &o.StartSymbols[i]}, std::pair{&SecondSymbols[i], &o.SecondSymbols[i]}}) {
            to->Shape = from->Shape;
            to->Color = from->Color;
            to->LineWidth = from->LineWidth;
            to->Size = from->Size;
        }
    }
}

void CProject::CopySummaryTasks(CProject& other) {
    SummaryTask.Copy(other.SummaryTask);
    DefaultTask.Copy(other.DefaultTask);
    KeepOwnerRule();
    File = other.File;
}

CTaskPoolArray* CProject::GetTaskPools() {
    CVexoDocBase* doc = GetDoc();
    return doc ? &doc->TaskPools() : nullptr;
}

CResourcePoolArray* CProject::GetResourcePools() {
    CVexoDocBase* doc = GetDoc();
    return doc ? &doc->ResourcePools() : nullptr;
}

CPlaceArray* CProject::GetDocPlaces() {
    CVexoDocBase* doc = GetDoc();
    return doc ? &doc->GetPlaceArray() : nullptr;
}

CTask* CProject::CreateTask(CTask* parent) {
    auto* task = static_cast<CTask*>(Tasks.NewElement());
    CBaseHier* after = nullptr;
    if (parent) {
        task->Parent = parent;
    } else {
        after = Tasks.GetLastRoot();
    }
    Tasks.InsertTask(task, nullptr, after, true, true);
    return task;
}

bool CProject::SortByOutline(CHierArray* list) {
    if (!list || list == &Assignments || list == &Links || list == &WeekTasks ||
        list == static_cast<CBaseArray*>(&Targets))
        return false;
    if (!list->RebuildFromOutlineNumbers()) return false;
    MaxOutlineLevel = list->MaxLevel;
    return true;
}

bool CProject::HasTaskOfPool(const std::wstring& pool) const {
    std::wstring text;
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        text.clear();
        if (t->TaskPool) text = t->TaskPool->Name;
        else
            t->GetFieldText(TaskField::TaskPoolName, text);
        if (text == pool) return true;
    }
    return false;
}

bool CProject::HasResourceAssignment(const std::wstring& resource) const {
    for (CBaseData* d : Assignments) {
        if (static_cast<CRes*>(d)->Name == resource) return true;
    }
    return false;
}

std::wstring DurationUnitText(int unit, std::wstring& text, bool raw) {
    if (TextMode->Numeric && !raw) {
        text = Format(L"%d", unit);
        return text;
    }
    if (unit < 0 || unit > 7) unit = 4;
    text = LoadResString(kUnitStringIds[unit]);
    return text;
}

int DurationUnitFromText(const std::wstring& text) {
    if (TextMode->Numeric) return static_cast<int>(LeadingInteger(text));
    for (int u = 0; u < 8; ++u) {
        if (LoadResString(kUnitStringIds[u]) == text) return u;
    }
    return -1;
}

}  // namespace lumora
