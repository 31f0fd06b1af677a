// Progress snapshots: taking and deleting them, the catalogues of the
// snapshots and of their task and assignment items, and what the items
// answer (percentages, ratios, values in a time range, field texts).
#include <algorithm>
#include <cmath>

#include "model/calendars/Calendar.h"
#include "model/schedule/tasks/ProgressMeasure.h"
#include "model/records/DateKind.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/SnapshotResField.h"
#include "model/schedule/project/SnapshotTaskField.h"
#include "model/schedule/project/SnapshotCopy.h"
#include "model/schedule/project/SnapshotField.h"
#include "model/records/FieldDef.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/options/VexoData.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

constexpr int64_t kMaxCount = 0x7fffffff;

double Capped(int64_t seconds) { return static_cast<double>(std::min<int64_t>(std::max<int64_t>(seconds, 0), kMaxCount)); }

// "No value" counts as 0.
double V(double value) { return std::isnan(value) || value <= -9.0e19 ? 0.0 : value; }

std::wstring DateText(TimeValue t, const CBaseArray* list) {
    if (t < 1) return std::wstring();
    return TIME::Format(t, list && !list->DateFormat.empty() ? list->DateFormat : std::wstring(L"%d.%m.%y"));
}

std::wstring NumberText(double value, const CBaseArray* list, int field) {
    std::wstring text;
    const int decimals = list ? std::min(const_cast<CBaseArray*>(list)->GetFieldDecimals(field), 16) : 2;
    NumberToTextFixed(V(value), std::max(decimals, 0), text);
    return text;
}

TimeValue ParseDate(const std::wstring& text, const CBaseArray* list) {
    if (Trim(text).empty()) return 0;
    return TIME::Parse(text, list ? list->DateFormat : std::wstring());
}

// The summary of a block that a snapshot keeps of the plan or the target.
void Summarize(CTaskExtraProgressInfo& out, const BASECALC& block) {
    out.Amount.SetValue(V(block.Amount));
    out.Duration = CPeriod(std::min<int64_t>(std::max<int64_t>(block.Dur, 0), kMaxCount));
    out.Hours.SetValue(V(block.Hour));
    out.Cost = CCurrency(V(block.CostAll));
    out.Income = CCurrency(V(block.IncomeAll));
    out.Start = block.Start;
    out.Finish = block.Finish;
}

TimeValue DateOfKind(const CTaskExtraProgressInfo& info, int kind) {
    switch (kind) {
        case ProgressMeasure::Amount: return info.AmountDate;
        case ProgressMeasure::Duration: return info.DurationDate;
        case ProgressMeasure::Hours: return info.HourDate;
        case ProgressMeasure::Cost: return info.CostDate;
        case ProgressMeasure::Income: return info.IncomeDate;
        default: return 0;
    }
}

// The two snapshot-item tables refer to their owner and snapshot.
std::wstring ItemTableSql(const std::wstring& table, const wchar_t* ownerColumn, const wchar_t* ownerTable) {
    return L"CREATE TABLE " + table + L" (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), " +
           ownerColumn + L" INTEGER NOT NULL, PROG_ID INTEGER NOT NULL, PRIMARY KEY (PROJ_ID, ID), FOREIGN KEY(PROJ_ID," +
           ownerColumn + L") REFERENCES " + ownerTable +
           L"(PROJ_ID,ID), FOREIGN KEY(PROJ_ID,PROG_ID) REFERENCES PROGRESS(PROJ_ID,ID))";
}

// --- Catalogues ---

const FieldSpec kSnapshotFields[CProgressArray::kFieldCount - BaseField::Count] = {
    {L"Name", 57645, nullptr, 0x10002013, 0, 255, L"Name"},
    {L"Visible", 597, nullptr, 0x10000a03, 2, 255, nullptr},
    {L"Line", 923, nullptr, 0x10080503, 2, 31, nullptr},
    {L"TgtLine", 34544, nullptr, 0x10080503, 2, 31, nullptr},
    {L"Start", 602, nullptr, 0x1020020a, 0, 255, nullptr},
    {L"NameVisible", 34552, nullptr, 0x10000a03, 2, 255, L"NameVisible"},
    {L"VertText", 34926, nullptr, 0x10000a03, 2, 255, L"VertText"},
    {L"Font", 38, nullptr, 0x10020503, 2, 50, nullptr},
};

constexpr CFieldDefBits kIdFlags = 0x54000202;
constexpr CFieldDefBits kStartFlags = 0x1020020a;
constexpr CFieldDefBits kFinishFlags = 0x1040020a;
constexpr CFieldDefBits kMomentFlags = 0x4001040020aULL;
constexpr CFieldDefBits kMoneyFlags = 0x10000226;
constexpr CFieldDefBits kRateFlags = 0x14000226;
constexpr CFieldDefBits kNumberFlags = 0x10000207;
constexpr CFieldDefBits kDurationFlags = 0x10001207;
constexpr CFieldDefBits kPercentFlags = 0x40014008206ULL;

// Fields 9 to 82 of the task items; captions that name no string of their
// own show the field's name.
const FieldSpec kTaskItemFields[CTaskProgressArray::kFieldCount - 9] = {
    {L"", 1, nullptr, 0, 0, 0, nullptr},
    {L"TASK_ID", 106, nullptr, kIdFlags, 4, 255, L"TaskUID"},
    {L"PROG_ID", 925, nullptr, kIdFlags, 4, 255, L"ProgUID"},
    {L"ProgStart", 334, nullptr, kStartFlags, 6, 255, nullptr},
    {L"ProgFinish", 335, nullptr, kFinishFlags, 6, 255, nullptr},
    {L"ProgAmount", 223, nullptr, kNumberFlags, 6, 255, nullptr},
    {L"ProgDayCapac", -1, L"ProgDayCapac", kNumberFlags, 6, 255, nullptr},
    {L"ProgHourCapac", -1, L"ProgHourCapac", kNumberFlags, 6, 255, nullptr},
    {L"ProgDur", 226, nullptr, kDurationFlags, 6, 255, nullptr},
    {L"ProgCostAll", 227, nullptr, kMoneyFlags, 8, 255, nullptr},
    {L"ProgCostTask", -1, L"ProgCostTask", kMoneyFlags, 8, 255, nullptr},
    {L"ProgCostSubTask", -1, L"ProgCostSubTask", kMoneyFlags, 8, 255, nullptr},
    {L"ProgCostRes", -1, L"ProgCostRes", kMoneyFlags, 8, 255, nullptr},
    {L"", 233, nullptr, kMoneyFlags, 8, 255, nullptr},
    {L"", 234, nullptr, kMoneyFlags, 8, 255, nullptr},
    {L"", 235, nullptr, kMoneyFlags, 8, 255, nullptr},
    {L"", 236, nullptr, kMoneyFlags, 8, 255, nullptr},
    {L"", 237, nullptr, kMoneyFlags, 8, 255, nullptr},
    {L"", 238, nullptr, kMoneyFlags, 8, 255, nullptr},
    {L"", 239, nullptr, kMoneyFlags, 8, 255, nullptr},
    {L"", 240, nullptr, kMoneyFlags, 8, 255, nullptr},
    {L"", 241, nullptr, kMoneyFlags, 8, 255, nullptr},
    {L"", 242, nullptr, kMoneyFlags, 8, 255, nullptr},
    {L"ProgIncomeAll", 231, nullptr, kMoneyFlags, 9, 255, nullptr},
    {L"ProgIncomeTask", -1, L"ProgIncomeTask", kMoneyFlags, 9, 255, nullptr},
    {L"ProgIncomeSubTask", -1, L"ProgIncomeSubTask", kMoneyFlags, 9, 255, nullptr},
    {L"ProgIncomeRes", -1, L"ProgIncomeRes", kMoneyFlags, 9, 255, nullptr},
    {L"", 243, nullptr, kMoneyFlags, 9, 255, nullptr},
    {L"", 244, nullptr, kMoneyFlags, 9, 255, nullptr},
    {L"", 245, nullptr, kMoneyFlags, 9, 255, nullptr},
    {L"", 246, nullptr, kMoneyFlags, 9, 255, nullptr},
    {L"", 247, nullptr, kMoneyFlags, 9, 255, nullptr},
    {L"", 248, nullptr, kMoneyFlags, 9, 255, nullptr},
    {L"", 249, nullptr, kMoneyFlags, 9, 255, nullptr},
    {L"", 250, nullptr, kMoneyFlags, 9, 255, nullptr},
    {L"", 251, nullptr, kMoneyFlags, 9, 255, nullptr},
    {L"", 252, nullptr, kMoneyFlags, 9, 255, nullptr},
    {L"ProgProfit", 232, nullptr, kMoneyFlags, 9, 255, nullptr},
    {L"ProgUnitCost", 256, nullptr, kRateFlags, 8, 255, nullptr},
    {L"ProgHourCost", 257, nullptr, kRateFlags, 8, 255, nullptr},
    {L"ProgHour", 258, nullptr, kNumberFlags, 6, 255, nullptr},
    {L"ProgUnitHour", 259, nullptr, kNumberFlags, 6, 255, nullptr},
    {L"ActMoment", 387, nullptr, kMomentFlags, 6, 255, nullptr},
    {L"ProgPlanAmount", -1, L"ProgPlanAmount", kNumberFlags, 4, 255, nullptr},
    {L"ProgPlanDur", -1, L"ProgPlanDur", kDurationFlags, 4, 255, nullptr},
    {L"ProgPlanHour", -1, L"ProgPlanHour", kNumberFlags, 4, 255, nullptr},
    {L"ProgPlanCostAll", -1, L"ProgPlanCostAll", kMoneyFlags, 4, 255, nullptr},
    {L"ProgPlanIncomeAll", -1, L"ProgPlanIncomeAll", kMoneyFlags, 4, 255, nullptr},
    {L"ProgPlanStart", -1, L"ProgPlanStart", kStartFlags, 4, 255, nullptr},
    {L"ProgPlanFinish", -1, L"ProgPlanFinish", kFinishFlags, 4, 255, nullptr},
    {L"ProgTgtAmount", -1, L"ProgTgtAmount", kNumberFlags, 5, 255, nullptr},
    {L"ProgTgtDur", -1, L"ProgTgtDur", kDurationFlags, 5, 255, nullptr},
    {L"ProgTgtHour", -1, L"ProgTgtHour", kNumberFlags, 5, 255, nullptr},
    {L"ProgTgtCostAll", -1, L"ProgTgtCostAll", kMoneyFlags, 5, 255, nullptr},
    {L"ProgTgtIncomeAll", -1, L"ProgTgtIncomeAll", kMoneyFlags, 5, 255, nullptr},
    {L"ProgTgtStart", -1, L"ProgTgtStart", kStartFlags, 5, 255, nullptr},
    {L"ProgTgtFinish", -1, L"ProgTgtFinish", kFinishFlags, 5, 255, nullptr},
    {L"Name", 57645, nullptr, 0x10002012, 0, 255, nullptr},
    {L"ProgDate", -1, L"ProgDate", kStartFlags, 0, 255, nullptr},
    {L"ProgAmountDate", -1, L"ProgAmountDate", kFinishFlags, 6, 255, nullptr},
    {L"ProgDurDate", -1, L"ProgDurDate", kFinishFlags, 6, 255, nullptr},
    {L"ProgHourDate", -1, L"ProgHourDate", kFinishFlags, 6, 255, nullptr},
    {L"ProgCostDate", -1, L"ProgCostDate", kFinishFlags, 6, 255, nullptr},
    {L"ProgIncomeDate", -1, L"ProgIncomeDate", kFinishFlags, 6, 255, nullptr},
    {L"ActAmountPct", -1, L"ActAmountPct", kPercentFlags, 6, 255, L"PercentComplete"},
    {L"ActDurPct", -1, L"ActDurPct", kPercentFlags, 6, 255, nullptr},
    {L"ActHourPct", -1, L"ActHourPct", kPercentFlags, 6, 255, L"PercentComplete"},
    {L"ActCostPct", -1, L"ActCostPct", kPercentFlags, 6, 255, L"PercentComplete"},
    {L"ActIncomePct", -1, L"ActIncomePct", kPercentFlags, 6, 255, L"PercentComplete"},
    {L"ProgTgtAmountDate", -1, L"ProgTgtAmountDate", kFinishFlags, 5, 255, nullptr},
    {L"ProgTgtDurDate", -1, L"ProgTgtDurDate", kFinishFlags, 5, 255, nullptr},
    {L"ProgTgtHourDate", -1, L"ProgTgtHourDate", kFinishFlags, 5, 255, nullptr},
    {L"ProgTgtCOstDate", -1, L"ProgTgtCOstDate", kFinishFlags, 5, 255, nullptr},
    {L"ProgTgtIncomeDate", -1, L"ProgTgtIncomeDate", kFinishFlags, 5, 255, nullptr},
};

const FieldSpec kResItemFields[CResProgressArray::kFieldCount - 9] = {
    {L"", 1, nullptr, 0, 0, 0, nullptr},
    {L"RES_ID", 107, nullptr, 0x54000202, 0, 255, L"ResUID"},
    {L"PROG_ID", 57671, nullptr, 0x54000202, 0, 255, L"ProgUID"},
    {L"ProgPcs", 78, nullptr, 0x10000207, 6, 255, nullptr},
    {L"ProgHour", 258, nullptr, 0x10000207, 6, 255, nullptr},
    {L"ProgAmount", 223, nullptr, 0x10000207, 6, 255, nullptr},
    {L"ProgUnitHour", 259, nullptr, 0x14000207, 6, 255, nullptr},
    {L"ProgAmountPerTask", 79, nullptr, 0x14000207, 6, 255, nullptr},
    {L"ProgDur", 226, nullptr, 0x10001207, 6, 255, nullptr},
    {L"ProgCost", 227, nullptr, 0x10000227, 8, 255, nullptr},
    {L"ProgIncome", 231, nullptr, 0x10000227, 9, 255, nullptr},
    {L"ProgProfit", 232, nullptr, 0x10000227, 9, 255, nullptr},
    {L"ProgUnitCost", 256, nullptr, 0x14000227, 8, 255, nullptr},
    {L"ProgHourCost", 257, nullptr, 0x14000227, 8, 255, nullptr},
    {L"ProgStart", 334, nullptr, 0x1020020b, 6, 255, nullptr},
    {L"ProgFinish", 335, nullptr, 0x1040020b, 6, 255, nullptr},
    {L"ActMoment", 387, nullptr, 0x4001040020aULL, 6, 255, nullptr},
};

}  // namespace

// --- The snapshot list ---

void CProgressArray::GetClassName(std::wstring& text) { text = LoadResString(925); }

void CProgressArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    FillBaseFieldDef(field, def);
    if (field >= BaseField::Count && field < kFieldCount) ApplyFieldSpec(kSnapshotFields[field - BaseField::Count], def);
    FinishFieldDef(field, def);
}

void CProgressArray::GetDefaultColumns(std::vector<DefaultColumn>& columns) {
    columns = {{0, 40}, {1, 30}, {9, 40}, {10, 40}, {11, 40}, {12, 40}, {13, 40}, {14, 40}};
}

CProgressInfo* CProgressArray::FindSnapshot(int id) const {
    for (CBaseData* d : *this) {
        if (d->Id == id) return static_cast<CProgressInfo*>(d);
    }
    return nullptr;
}

CTaskProgressItem* CProgressArray::FindTaskItem(int snapshotId, int taskId) const {
    for (CBaseData* d : TaskItems) {
        auto* item = static_cast<CTaskProgressItem*>(d);
        if (item->ProgId == snapshotId && item->TaskId == taskId) return item;
    }
    return nullptr;
}

CResProgressItem* CProgressArray::FindResItem(int snapshotId, int resId) const {
    for (CBaseData* d : ResItems) {
        auto* item = static_cast<CResProgressItem*>(d);
        if (item->ProgId == snapshotId && item->ResId == resId) return item;
    }
    return nullptr;
}

CProgressInfo* CProgressArray::TakeSnapshot(const std::wstring& name) {
    CProject* project = Project;
    TaskItems.Project = ResItems.Project = project;
    TaskItems.Document = ResItems.Document = Document;
    const TimeValue status = project ? project->StatusTime : 0;
    const CVexoData& options = Options();

    auto* snapshot = static_cast<CProgressInfo*>(NewElement());
    snapshot->Visible = 1;
    snapshot->Name = name;
    snapshot->Start = status;
    snapshot->DisplayFlags |= 2;
    snapshot->Line = options.ProgressLine;
    snapshot->TgtLine = options.TgtProgressLine;
    Add(snapshot);
    const int n = snapshot->Id;
    const size_t k = options.LinePalette.size();
    if (k > 0 && n > 0) {
        snapshot->Line = options.LinePalette[static_cast<size_t>(2 * n - 2) % k];
        snapshot->TgtLine = options.LinePalette[static_cast<size_t>(2 * n - 1) % k];
    }
    if (!project) return snapshot;

    for (CBaseData* d : project->Tasks) {
        auto* task = static_cast<CTask*>(d);
        auto* item = static_cast<CTaskProgressItem*>(TaskItems.NewElement());
        item->ProgId = n;
        item->TaskId = task->Id;
        item->Values.Add(task->ReadAct());
        Summarize(item->Plan, task->Plan);
        Summarize(item->Tgt, task->Tgt());
        task->GetProgressPoint(item->Moment, status, 0);
        TimeValue* planDates[] = {&item->Plan.AmountDate, &item->Plan.DurationDate, &item->Plan.HourDate,
                                  &item->Plan.CostDate, &item->Plan.IncomeDate};
        TimeValue* targetDates[] = {&item->Tgt.AmountDate, &item->Tgt.DurationDate, &item->Tgt.HourDate,
                                    &item->Tgt.CostDate, &item->Tgt.IncomeDate};
        for (int kind = 1; kind <= 5; ++kind) {
            task->GetProgressPoint(*planDates[kind - 1], status, kind);
            task->GetTargetPoint(*targetDates[kind - 1], status, kind);
        }
        TaskItems.Add(item);
        task->ForEachAssignment([&](CRes* res) {
            CResProgressItem* resItem = FindResItem(n, res->Id);
            if (!resItem) {
                resItem = static_cast<CResProgressItem*>(ResItems.NewElement());
                resItem->ProgId = n;
                resItem->ResId = res->Id;
                ResItems.Add(resItem);
            }
            resItem->Values.CopyFrom(res->Act);
            res->GetProgressPoint(resItem->Moment, status);
        });
    }
    return snapshot;
}

CProgressInfo* CopySnapshot(CProgressArray& list, const CProgressInfo& source) {
    const CProgressArray* from = source.Snapshots();
    if (!from || from == &list) return nullptr;
    CProject* const project = list.Project;
    list.TaskItems.Project = list.ResItems.Project = project;
    list.TaskItems.Document = list.ResItems.Document = list.Document;
    auto* copy = static_cast<CProgressInfo*>(list.NewElement());
    copy->Name = source.Name;
    copy->Visible = source.Visible;
    copy->DisplayFlags = source.DisplayFlags;
    copy->Line = source.Line;
    copy->TgtLine = source.TgtLine;
    copy->Start = source.Start;
    copy->Font = source.Font;
    list.Add(copy);
    const int n = copy->Id;
    CProject* fromProject = from->Project;
    if (!project || !fromProject) return copy;
    for (CBaseData* d : project->Tasks) {
        auto* task = static_cast<CTask*>(d);
        // Ids are numbered per project: the same id names the same task
        // only in a copy of the same plan, which the name tells.
        auto* other = dynamic_cast<CTask*>(fromProject->Tasks.FindById(task->Id));
        if (!other || other->Name != task->Name) continue;
        const CTaskProgressItem* item = from->FindTaskItem(source.Id, task->Id);
        if (!item) continue;
        auto* taskItem = static_cast<CTaskProgressItem*>(list.TaskItems.NewElement());
        taskItem->ProgId = n;
        taskItem->TaskId = task->Id;
        taskItem->Values = item->Values;
        taskItem->Moment = item->Moment;
        taskItem->Plan = item->Plan;
        taskItem->Tgt = item->Tgt;
        list.TaskItems.Add(taskItem);
        task->ForEachAssignment([&](CRes* res) {
            const CResProgressItem* resItem = from->FindResItem(source.Id, res->Id);
            if (!resItem || list.FindResItem(n, res->Id)) return;
            auto* resCopy = static_cast<CResProgressItem*>(list.ResItems.NewElement());
            resCopy->ProgId = n;
            resCopy->ResId = res->Id;
            resCopy->Values = resItem->Values;
            resCopy->Moment = resItem->Moment;
            list.ResItems.Add(resCopy);
        });
    }
    return copy;
}

void CProgressArray::DeleteSnapshot(int id) {
    CProgressInfo* snapshot = FindSnapshot(id);
    if (!snapshot) {
        if (CurrentId == id) CurrentId = 0;
        return;
    }
    if (CVexoDocBase* doc = GetReachableDoc()) doc->Tell(ModelNotice::Properties);
    Remove(snapshot);
    delete snapshot;
    for (int i = TaskItems.GetSize() - 1; i >= 0; --i) {
        CTaskProgressItem* item = TaskItems.GetItem(i);
        if (item->ProgId != id) continue;
        TaskItems.RemoveAt(i);
        delete item;
    }
    for (int i = ResItems.GetSize() - 1; i >= 0; --i) {
        CResProgressItem* item = ResItems.GetItem(i);
        if (item->ProgId != id) continue;
        ResItems.RemoveAt(i);
        delete item;
    }
    if (CurrentId == id) CurrentId = 0;
}

// --- A snapshot ---

CProgressArray* CProgressInfo::Snapshots() const { return dynamic_cast<CProgressArray*>(pArray); }

CTaskProgressItem* CProgressInfo::FindItem(int taskId) const {
    CProgressArray* list = Snapshots();
    return list ? list->FindTaskItem(Id, taskId) : nullptr;
}

CResProgressItem* CProgressInfo::FindResItem(int resId) const {
    CProgressArray* list = Snapshots();
    return list ? list->FindResItem(Id, resId) : nullptr;
}

void CProgressInfo::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    def->Reset();
    switch (field) {
        case SnapshotField::ID:
            def->CodeName = L"ID";
            def->ProjectXmlName = L"UID";
            def->CaptionId = 57671;
            def->Flags = 0x14000206;
            break;
        case SnapshotField::Line:
        case SnapshotField::TgtLine:
            ApplyFieldSpec(kSnapshotFields[field - BaseField::Count], def);
            def->CaptionId = field == 11 ? 438 : 711;
            break;
        case SnapshotField::Start:
            ApplyFieldSpec(kSnapshotFields[field - BaseField::Count], def);
            def->CaptionId = 42;
            break;
        default:
            if (field >= BaseField::Count && field < CProgressArray::kFieldCount) {
                ApplyFieldSpec(kSnapshotFields[field - BaseField::Count], def);
            } else if (field >= 0 && field < BaseField::Count) {
                def->CaptionId = 1;
                def->Flags = 0;
            }
            break;
    }
}

std::wstring& CProgressInfo::GetFieldCaptionRef(int) {
    static thread_local std::wstring empty;
    empty.clear();
    return empty;
}

int CProgressInfo::GetFieldText(int field, std::wstring& text) {
    switch (field) {
        case SnapshotField::Name: text = Name; break;
        case SnapshotField::Visible: text = BoolToText(Visible != 0); break;
        case SnapshotField::Line:
        case SnapshotField::TgtLine: {
            const CLine& line = field == 11 ? Line : TgtLine;
            text = Format(L"%d,%d,%u", static_cast<int>(line.Width), line.DashStyle, static_cast<unsigned>(line.Color));
            break;
        }
        case SnapshotField::Start: text = Start < 1 ? std::wstring() : TIME::Format(Start, L"%d.%m.%y"); break;
        case SnapshotField::NameVisible: text = BoolToText((DisplayFlags & 1) != 0); break;
        case SnapshotField::VertText: text = BoolToText((DisplayFlags & 2) != 0); break;
        case SnapshotField::Font: text = Font.ToString(); break;
        default: return CBaseHier::GetFieldText(field, text);
    }
    return 1;
}

bool CProgressInfo::SetFieldText(int field, std::wstring& text) {
    auto setBit = [&](uint8_t bit) {
        if (TextToBool(text)) DisplayFlags |= bit;
        else DisplayFlags &= static_cast<uint8_t>(~bit);
    };
    switch (field) {
        case SnapshotField::Name: Name = text; break;
        case SnapshotField::Visible: Visible = TextToBool(text) ? 1 : 0; break;
        case SnapshotField::Start: Start = ParseDate(text, nullptr); break;
        case SnapshotField::NameVisible: setBit(1); break;
        case SnapshotField::VertText: setBit(2); break;
        default: return CBaseHier::SetFieldText(field, text);
    }
    Modified = true;
    return true;
}

TimeValue CProgressInfo::GetDateValue(int field, TimeValue* out) {
    if (field != 13) return CBaseHier::GetDateValue(field, out);
    if (out) *out = Start;
    return Start;
}

void CProgressInfo::SetStyleOf(int field, const CDrawing& style) {
    if (const auto* line = dynamic_cast<const CLine*>(&style)) {
        if (field == 11 || field == 19) Line = *line;
        else if (field == 12) TgtLine = *line;
        return;
    }
    if (const auto* font = dynamic_cast<const CText*>(&style)) {
        if (field == 16) Font = *font;
        return;
    }
    CBaseHier::SetStyleOf(field, style);
}

bool CProgressInfo::IsRelatedTo(int kind, CBaseData* other, int, int) {
    if (!other) return false;
    switch (kind) {
        case DataType::Task: return FindItem(other->Id) != nullptr && other->GetTypeCode() == DataType::Task;
        case DataType::ProgressRow: {
            if (auto* t = dynamic_cast<CTaskProgressItem*>(other)) return t->ProgId == Id && t->Snapshot() == this;
            if (auto* r = dynamic_cast<CResProgressItem*>(other)) return r->ProgId == Id && r->Snapshot() == this;
            return false;
        }
        case DataType::Progress: return other == this;
        default: return false;
    }
}

// --- Task items ---

namespace {

CProgressArray* SnapshotListOf(const CBaseArray* items) {
    CProject* p = items ? items->Project : nullptr;
    return p ? &p->Progress : nullptr;
}

}  // namespace

CProgressInfo* CTaskProgressItem::Snapshot() const {
    CProgressArray* list = SnapshotListOf(pArray);
    return list ? list->FindSnapshot(ProgId) : nullptr;
}

CTask* CTaskProgressItem::Task() const {
    CProject* p = pArray ? pArray->Project : nullptr;
    return p ? static_cast<CTask*>(p->Tasks.FindById(TaskId)) : nullptr;
}

CCalendarRecord* CTaskProgressItem::GetCalendarRecord() {
    CTask* task = Task();
    return task ? task->GetCalendarRecord() : CBaseHier::GetCalendarRecord();
}

TimeValue CTaskProgressItem::PlanDate(int kind) const { return DateOfKind(Plan, kind); }

TimeValue CTaskProgressItem::TargetDate(int kind) const { return DateOfKind(Tgt, kind); }

double CTaskProgressItem::Percent(int kind) const {
    double actual = 0, plan = 0;
    switch (kind) {
        case ProgressMeasure::Amount: actual = Values.Amount, plan = Plan.Amount.Value; break;
        case ProgressMeasure::Duration: actual = Capped(Values.Dur), plan = static_cast<double>(Plan.Duration.Seconds); break;
        case ProgressMeasure::Hours: actual = Values.Hour, plan = Plan.Hours.Value; break;
        case ProgressMeasure::Cost: actual = Values.CostAll, plan = Plan.Cost.Value; break;
        case ProgressMeasure::Income: actual = Values.IncomeAll, plan = Plan.Income.Value; break;
        default: return 0;
    }
    plan = V(plan);
    return plan > 0 ? V(actual) * 100.0 / plan : 0.0;
}

void CTaskProgressItem::GetRatioParts(int field, double& actual, double& plan) const {
    switch (field) {
        case SnapshotTaskField::ActDurPct: actual = Capped(Values.Dur), plan = static_cast<double>(Plan.Duration.Seconds); break;
        case SnapshotTaskField::ActHourPct: actual = Values.Hour, plan = Plan.Hours.Value; break;
        case SnapshotTaskField::ActCostPct: actual = Values.CostAll, plan = Plan.Cost.Value; break;
        case SnapshotTaskField::ActIncomePct: actual = Values.IncomeAll, plan = Plan.Income.Value; break;
        default: actual = Values.Amount, plan = Plan.Amount.Value; break;
    }
    actual = V(actual);
    plan = V(plan);
}

double CTaskProgressItem::GetActualRatio(int field, int kind) const {
    auto quotient = [](double actual, double plan) { return plan != 0 ? V(actual) / plan : 0.0; };
    const double amount = quotient(Values.Amount, V(Plan.Amount.Value));
    const double hours = quotient(Values.Hour, V(Plan.Hours.Value));
    const double cost = quotient(Values.CostAll, V(Plan.Cost.Value));
    const double income = quotient(Values.IncomeAll, V(Plan.Income.Value));
    const double planDur = static_cast<double>(Plan.Duration.Seconds);
    if (kind < 1) {
        switch (field) {
            case SnapshotTaskField::ProgAmount:
            case SnapshotTaskField::ProgPlanAmount:
            case SnapshotTaskField::ProgTgtAmount:
            case SnapshotTaskField::ActAmountPct: return amount;
            case SnapshotTaskField::ProgCostAll:
            case SnapshotTaskField::ProgTgtCostAll: return cost;
            case SnapshotTaskField::ProgIncomeAll:
            case SnapshotTaskField::ProgTgtIncomeAll: return income;
            case SnapshotTaskField::ProgHour:
            case SnapshotTaskField::ProgPlanHour:
            case SnapshotTaskField::ProgTgtHour:
            case SnapshotTaskField::ActHourPct: return hours;
            default: return planDur != 0 ? Capped(Values.Dur) / planDur : 0.0;
        }
    }
    switch (kind) {
        case 2: return amount;
        case 3: return hours;
        case 4: return cost;
        case 5: return income;
        default:
            if (planDur != 0) return Capped(Values.Dur) / planDur;
            return Values.Finish > 0 ? 1.0 : 0.0;
    }
}

bool CTaskProgressItem::GetRatioTerms(int field, double& numerator, double& denominator, TimeValue, TimeValue) {
    if (field < 73 || field > 77) return false;
    GetRatioParts(field, numerator, denominator);
    return true;
}

void CTaskProgressItem::GetStartFinish(TimeValue& start, TimeValue& finish) {
    start = Values.Start;
    finish = Moment;
}

bool CTaskProgressItem::GetValueInRange(int field, TimeValue from, TimeValue to, double& value) {
    value = 0;
    const double whole = V(GetFieldValue(field));
    if (from == 0 && to == 0) {
        value = whole;
        return true;
    }
    TimeValue spanStart = 0, spanFinish = 0;
    GetStartFinish(spanStart, spanFinish);
    const TimeValue start = GetStart(), finish = GetFinish();
    CCalendar* calendar = GetCalendar();
    auto work = [&](TimeValue a, TimeValue b) -> int64_t {
        if (b <= a) return 0;
        if (!calendar) return b - a;
        int64_t seconds = 0;
        return calendar->GetWorkTime(seconds, a, b);
    };
    const int64_t duration = work(start, finish);
    if (duration <= 0) {
        // A moment: its value falls where its span starts.
        if (spanStart >= from && spanStart < to) value = whole;
        return true;
    }
    const int64_t overlap = work(std::max(from, start), std::min(to, finish));
    if (overlap <= 0) return true;
    value = overlap >= duration ? whole : whole * static_cast<double>(overlap) / static_cast<double>(duration);
    return true;
}

double CTaskProgressItem::GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject*, int, int) {
    double value = 0;
    GetValueInRange(field, from, to, value);
    out += value;
    return out;
}

TimeValue CTaskProgressItem::GetStartOrFinish(int kind) {
    switch (kind) {
        case DateKind::PlanStart: return Plan.Start;
        case DateKind::PlanFinish: return Plan.Finish;
        case DateKind::ActStart: return Values.Start;
        case DateKind::Moment: return Moment;
        case DateKind::ActFinish: return Values.Finish;
        case DateKind::TgtStart: return Tgt.Start;
        case DateKind::TgtFinish: return Tgt.Finish;
        case DateKind::Progress: return Plan.DurationDate;
        default: return 0;
    }
}

double CTaskProgressItem::GetFieldValue(int field, double* out) {
    double v = 0;
    switch (field) {
        case SnapshotTaskField::TASK_ID: v = TaskId; break;
        case SnapshotTaskField::PROG_ID: v = ProgId; break;
        case SnapshotTaskField::ProgStart: v = static_cast<double>(Values.Start); break;
        case SnapshotTaskField::ProgFinish: v = static_cast<double>(Values.Finish); break;
        case SnapshotTaskField::ProgAmount: v = Values.Amount; break;
        case SnapshotTaskField::ProgDayCapac: v = Values.DayCapac; break;
        case SnapshotTaskField::ProgHourCapac: v = Values.HourCapac; break;
        case SnapshotTaskField::ProgDur: v = Capped(Values.Dur); break;
        case SnapshotTaskField::ProgCostAll: v = Values.CostAll; break;
        case SnapshotTaskField::ProgCostTask: v = Values.CostTask; break;
        case SnapshotTaskField::ProgCostSubTask: v = Values.CostSubTask; break;
        case SnapshotTaskField::ProgCostRes: v = Values.CostRes; break;
        case SnapshotTaskField::ProgIncomeAll: v = Values.IncomeAll; break;
        case SnapshotTaskField::ProgIncomeTask: v = Values.IncomeTask; break;
        case SnapshotTaskField::ProgIncomeSubTask: v = Values.IncomeSubTask; break;
        case SnapshotTaskField::ProgIncomeRes: v = Values.IncomeRes; break;
        case SnapshotTaskField::ProgProfit: v = Values.Profit; break;
        case SnapshotTaskField::ProgUnitCost: v = Values.UnitCost; break;
        case SnapshotTaskField::ProgHourCost: v = Values.HourCost; break;
        case SnapshotTaskField::ProgHour: v = Values.Hour; break;
        case SnapshotTaskField::ProgUnitHour: v = Values.UnitHour; break;
        case SnapshotTaskField::ActMoment: v = static_cast<double>(Moment); break;
        case SnapshotTaskField::ProgPlanAmount: v = Plan.Amount.Value; break;
        case SnapshotTaskField::ProgPlanDur: v = static_cast<double>(Plan.Duration.Seconds); break;
        case SnapshotTaskField::ProgPlanHour: v = Plan.Hours.Value; break;
        case SnapshotTaskField::ProgPlanCostAll: v = Plan.Cost.Value; break;
        case SnapshotTaskField::ProgPlanIncomeAll: v = Plan.Income.Value; break;
        case SnapshotTaskField::ProgPlanStart: v = static_cast<double>(Plan.Start); break;
        case SnapshotTaskField::ProgPlanFinish: v = static_cast<double>(Plan.Finish); break;
        case SnapshotTaskField::ProgTgtAmount: v = Tgt.Amount.Value; break;
        case SnapshotTaskField::ProgTgtDur: v = static_cast<double>(Tgt.Duration.Seconds); break;
        case SnapshotTaskField::ProgTgtHour: v = Tgt.Hours.Value; break;
        case SnapshotTaskField::ProgTgtCostAll: v = Tgt.Cost.Value; break;
        case SnapshotTaskField::ProgTgtIncomeAll: v = Tgt.Income.Value; break;
        case SnapshotTaskField::ProgTgtStart: v = static_cast<double>(Tgt.Start); break;
        case SnapshotTaskField::ProgTgtFinish: v = static_cast<double>(Tgt.Finish); break;
        case SnapshotTaskField::ActAmountPct:
        case SnapshotTaskField::ActDurPct:
        case SnapshotTaskField::ActHourPct:
        case SnapshotTaskField::ActCostPct:
        case SnapshotTaskField::ActIncomePct: v = Percent(field - 72); break;
        default: return CBaseHier::GetFieldValue(field, out);
    }
    if (out) *out = v;
    return v;
}

TimeValue CTaskProgressItem::GetDateValue(int field, TimeValue* out) {
    TimeValue t = 0;
    switch (field) {
        case SnapshotTaskField::ProgStart: t = Values.Start; break;
        case SnapshotTaskField::ProgFinish: t = Values.Finish; break;
        case SnapshotTaskField::ActMoment: t = Moment; break;
        case SnapshotTaskField::ProgPlanStart: t = Plan.Start; break;
        case SnapshotTaskField::ProgPlanFinish: t = Plan.Finish; break;
        case SnapshotTaskField::ProgTgtStart: t = Tgt.Start; break;
        case SnapshotTaskField::ProgTgtFinish: t = Tgt.Finish; break;
        case SnapshotTaskField::ProgDate: {
            CProgressInfo* s = Snapshot();
            t = s ? s->Start : 0;
            break;
        }
        case SnapshotTaskField::ProgAmountDate:
        case SnapshotTaskField::ProgDurDate:
        case SnapshotTaskField::ProgHourDate:
        case SnapshotTaskField::ProgCostDate:
        case SnapshotTaskField::ProgIncomeDate: t = PlanDate(field - 67); break;
        case SnapshotTaskField::ProgTgtAmountDate:
        case SnapshotTaskField::ProgTgtDurDate:
        case SnapshotTaskField::ProgTgtHourDate:
        case SnapshotTaskField::ProgTgtCOstDate:
        case SnapshotTaskField::ProgTgtIncomeDate: t = TargetDate(field - 77); break;
        default: return CBaseHier::GetDateValue(field, out);
    }
    if (out) *out = t;
    return t;
}

int CTaskProgressItem::GetFieldText(int field, std::wstring& text) {
    switch (field) {
        case SnapshotTaskField::TASK_ID: text = Format(L"%d", TaskId); return 1;
        case SnapshotTaskField::PROG_ID: text = Format(L"%d", ProgId); return 1;
        case SnapshotTaskField::Name:
        case SnapshotTaskField::ProgDate: {
            text.clear();
            if (CProgressInfo* s = Snapshot()) s->GetFieldText(field == 66 ? 9 : 13, text);
            return 1;
        }
        case SnapshotTaskField::ProgStart:
        case SnapshotTaskField::ProgFinish:
        case SnapshotTaskField::ActMoment:
        case SnapshotTaskField::ProgPlanStart:
        case SnapshotTaskField::ProgPlanFinish:
        case SnapshotTaskField::ProgTgtStart:
        case SnapshotTaskField::ProgTgtFinish:
        case SnapshotTaskField::ProgAmountDate:
        case SnapshotTaskField::ProgDurDate:
        case SnapshotTaskField::ProgHourDate:
        case SnapshotTaskField::ProgCostDate:
        case SnapshotTaskField::ProgIncomeDate:
        case SnapshotTaskField::ProgTgtAmountDate:
        case SnapshotTaskField::ProgTgtDurDate:
        case SnapshotTaskField::ProgTgtHourDate:
        case SnapshotTaskField::ProgTgtCOstDate:
        case SnapshotTaskField::ProgTgtIncomeDate: text = DateText(GetDateValue(field), pArray); return 1;
        default: break;
    }
    const bool own = (field >= 14 && field <= 21) || (field >= 32 && field <= 35) || (field >= 46 && field <= 77);
    if (!own) return CBaseHier::GetFieldText(field, text);
    text = NumberText(GetFieldValue(field), pArray, field);
    return 1;
}

bool CTaskProgressItem::SetFieldText(int field, std::wstring& text) {
    const double number = TextToDouble(text);
    switch (field) {
        case SnapshotTaskField::TASK_ID: TaskId = static_cast<int32_t>(LeadingInteger(text)); break;
        case SnapshotTaskField::PROG_ID: ProgId = static_cast<int32_t>(LeadingInteger(text)); break;
        case SnapshotTaskField::ProgStart: Values.Start = ParseDate(text, pArray); break;
        case SnapshotTaskField::ProgFinish: Values.Finish = ParseDate(text, pArray); break;
        case SnapshotTaskField::ProgDur: Values.Dur = static_cast<int64_t>(Capped(static_cast<int64_t>(number))); break;
        case SnapshotTaskField::ProgCostAll: Values.CostAll = number; break;
        case SnapshotTaskField::ProgCostTask: Values.CostTask = number; break;
        case SnapshotTaskField::ProgCostSubTask: Values.CostSubTask = number; break;
        case SnapshotTaskField::ProgCostRes: Values.CostRes = number; break;
        case SnapshotTaskField::ProgIncomeAll: Values.IncomeAll = number; break;
        case SnapshotTaskField::ProgIncomeTask: Values.IncomeTask = number; break;
        case SnapshotTaskField::ProgIncomeSubTask: Values.IncomeSubTask = number; break;
        case SnapshotTaskField::ProgIncomeRes: Values.IncomeRes = number; break;
        case SnapshotTaskField::ProgUnitCost: Values.UnitCost = number; break;
        case SnapshotTaskField::ProgHour: Values.Hour = number; break;
        case SnapshotTaskField::ProgUnitHour: Values.UnitHour = number; break;
        default: return CBaseHier::SetFieldText(field, text);
    }
    Modified = true;
    return true;
}

bool CTaskProgressItem::IsRelatedTo(int kind, CBaseData* other, int, int) {
    if (!other) return false;
    switch (kind) {
        case DataType::Task: return other == Task();
        case DataType::ProgressRow:
        case DataType::Progress: return other == Snapshot();
        default: return false;
    }
}

// --- Assignment items ---

CProgressInfo* CResProgressItem::Snapshot() const {
    CProgressArray* list = SnapshotListOf(pArray);
    return list ? list->FindSnapshot(ProgId) : nullptr;
}

double CResProgressItem::GetFieldValue(int field, double* out) {
    double v = 0;
    switch (field) {
        case SnapshotResField::RES_ID: v = ResId; break;
        case SnapshotResField::PROG_ID: v = ProgId; break;
        case SnapshotResField::ProgPcs: v = Values.Pcs; break;
        case SnapshotResField::ProgHour: v = Values.Hour; break;
        case SnapshotResField::ProgAmount: v = Values.Amount; break;
        case SnapshotResField::ProgUnitHour: v = Values.UnitHour; break;
        case SnapshotResField::ProgAmountPerTask: v = Values.AmountPerTask; break;
        case SnapshotResField::ProgDur: v = Capped(Values.Dur); break;
        case SnapshotResField::ProgCost: v = Values.Cost; break;
        case SnapshotResField::ProgIncome: v = Values.Income; break;
        case SnapshotResField::ProgProfit: v = Values.Profit; break;
        case SnapshotResField::ProgUnitCost: v = Values.UnitCost; break;
        case SnapshotResField::ProgHourCost: v = Values.HourCost; break;
        case SnapshotResField::ProgStart: v = static_cast<double>(Values.Start); break;
        case SnapshotResField::ProgFinish: v = static_cast<double>(Values.Finish); break;
        case SnapshotResField::ActMoment: v = static_cast<double>(Moment); break;
        default: return CBaseHier::GetFieldValue(field, out);
    }
    if (out) *out = v;
    return v;
}

TimeValue CResProgressItem::GetDateValue(int field, TimeValue* out) {
    TimeValue t = 0;
    switch (field) {
        case SnapshotResField::ProgStart: t = Values.Start; break;
        case SnapshotResField::ProgFinish: t = Values.Finish; break;
        case SnapshotResField::ActMoment: t = Moment; break;
        default: return CBaseHier::GetDateValue(field, out);
    }
    if (out) *out = t;
    return t;
}

int CResProgressItem::GetFieldText(int field, std::wstring& text) {
    if (field == 10 || field == 11) {
        text = Format(L"%d", field == 10 ? ResId : ProgId);
        return 1;
    }
    if (field >= 23 && field <= 25) {
        text = DateText(GetDateValue(field), pArray);
        return 1;
    }
    if (field < 12 || field > 22) return CBaseHier::GetFieldText(field, text);
    text = NumberText(GetFieldValue(field), pArray, field);
    return 1;
}

bool CResProgressItem::SetFieldText(int field, std::wstring& text) {
    const double number = TextToDouble(text);
    switch (field) {
        case SnapshotResField::RES_ID: ResId = static_cast<int32_t>(LeadingInteger(text)); break;
        case SnapshotResField::PROG_ID: ProgId = static_cast<int32_t>(LeadingInteger(text)); break;
        case SnapshotResField::ProgPcs: Values.Pcs = number; break;
        case SnapshotResField::ProgHour: Values.Hour = number; break;
        case SnapshotResField::ProgAmount: Values.Amount = number; break;
        case SnapshotResField::ProgUnitHour: Values.UnitHour = number; break;
        case SnapshotResField::ProgAmountPerTask: Values.AmountPerTask = number; break;
        case SnapshotResField::ProgDur: Values.Dur = static_cast<int64_t>(Capped(static_cast<int64_t>(number))); break;
        case SnapshotResField::ProgCost: Values.Cost = number; break;
        case SnapshotResField::ProgIncome: Values.Income = number; break;
        case SnapshotResField::ProgProfit: Values.Profit = number; break;
        case SnapshotResField::ProgUnitCost: Values.UnitCost = number; break;
        case SnapshotResField::ProgHourCost: Values.HourCost = number; break;
        case SnapshotResField::ProgStart: Values.Start = ParseDate(text, pArray); break;
        case SnapshotResField::ProgFinish: Values.Finish = ParseDate(text, pArray); break;
        default: return CBaseHier::SetFieldText(field, text);
    }
    Modified = true;
    return true;
}

bool CResProgressItem::IsRelatedTo(int kind, CBaseData* other, int, int) {
    if (!other) return false;
    switch (kind) {
        case DataType::Assignment: {
            CProject* p = pArray ? pArray->Project : nullptr;
            return p && other == p->Assignments.FindById(ResId);
        }
        case DataType::Progress: return other == Snapshot();
        default: return false;
    }
}

// --- The item lists ---

CTaskProgressArray::CTaskProgressArray() : CHierArray(kFieldCount) {
    TypeName = L"TaskProgress";
    DateFormat = L"%d.%m.%y";
}

CBaseData* CTaskProgressArray::NewElement() {
    auto* item = new CTaskProgressItem;
    item->pArray = this;
    return item;
}

void CTaskProgressArray::GetClassName(std::wstring& text) { text = LoadResString(925); }

void CTaskProgressArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    FillBaseFieldDef(field, def);
    if (field >= 9 && field < kFieldCount) ApplyFieldSpec(kTaskItemFields[field - 9], def);
    // The percentages other than the duration's go out as completion rates.
    if (field == 73 || (field >= 75 && field <= 77)) def->ModelExchangeName = L"CompletionRate";
    if (GetMasterFieldSetting(field) > 0) def->Flags |= FieldBit::Switch;
    else def->Flags &= ~FieldBit::Switch;
    FinishFieldDef(field, def);
}

bool CTaskProgressArray::IsFieldShown(int field, CFieldDef*) { return !(field >= 19 && field <= 31) && !(field >= 33 && field <= 45); }

void CTaskProgressArray::GetDefaultColumns(std::vector<DefaultColumn>& columns) {
    columns = {{0, 40}, {1, 30}, {10, 40}, {12, 40}, {14, 40}, {49, 40}, {17, 40}};
}

void CTaskProgressArray::GetCreateTableSql(std::wstring& text) { text = ItemTableSql(L"TaskProgress", L"TASK_ID", L"TASK"); }

CResProgressArray::CResProgressArray() : CHierArray(kFieldCount) {
    TypeName = L"ResProgress";
    DateFormat = L"%d.%m.%y";
}

CBaseData* CResProgressArray::NewElement() {
    auto* item = new CResProgressItem;
    item->pArray = this;
    return item;
}

void CResProgressArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    FillBaseFieldDef(field, def);
    if (field >= 9 && field < kFieldCount) ApplyFieldSpec(kResItemFields[field - 9], def);
    FinishFieldDef(field, def);
}

void CResProgressArray::GetCreateTableSql(std::wstring& text) { text = ItemTableSql(L"ResProgress", L"RES_ID", L"RES"); }

}  // namespace lumora
