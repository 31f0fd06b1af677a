// The reload of a project from the exchange database. Every table is opened
// (its columns bound by name and type) before anything changes, so that a
// wrong table refuses the load whole; the lists that the load fills are
// then emptied and filled from the rows, so that a second reload replaces
// the first instead of adding to it. A row that cannot be used (a date that
// is no date, an id that stands twice) raises db::CDbError with its table,
// row and column; the caller runs the load inside one edit commit of the
// whole model, which puts the document back.
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "model/core/Time.h"
#include "model/core/Values.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/ExchangeRecords.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

constexpr double kDay = 28800.0, kHour = 3600.0, kWeek = 144000.0;

int64_t Truncated(double v) {
    const double t = std::trunc(v);
    if (t >= static_cast<double>(MaxDuration)) return MaxDuration;
    if (t <= -static_cast<double>(MaxDuration)) return -MaxDuration;
    return static_cast<int64_t>(t);
}

// A duration column in the units of the project's database unit (0 hours,
// 1 working days of eight hours, 2 weeks of forty): false for another unit,
// which leaves the duration as it is.
bool DurationOf(double raw, int unit, int64_t& out) {
    if (raw == NoValue) {
        out = 0;
        return unit >= 0 && unit <= 2;
    }
    switch (unit) {
    case 0: out = std::max<int64_t>(0, Truncated(raw * kHour)); return true;
    case 1: out = Truncated(raw * kDay); return true;
    case 2: out = Truncated(raw * kWeek); return true;
    default: return false;
    }
}

// The rows of one table, with the ids of the rows it kept: an id that a
// kept row already had refuses the load.
class CIds {
public:
    explicit CIds(const wchar_t* table) : m_table(table) {}
    void Take(int32_t id, int64_t row) {
        if (!m_ids.insert(id).second)
            throw db::CDbError(m_table, row, L"ID", L"the id " + std::to_wstring(id) + L" stands in more than one row");
    }

private:
    const wchar_t* m_table;
    std::unordered_set<int32_t> m_ids;
};

// The place loader's row source over the "Place" table. A time stamp that
// the place would refuse is found here first, so that it ends the load with
// its row and column instead of leaving half a list.
class CPlaceTableRows : public CPlaceRowSource {
public:
    CPlaceTableRows(db::CRowset& rows, int projectId) : m_rows(rows), m_projectId(projectId) {}
    bool Open() override { return true; }
    void Close() override {}
    bool Next(CPlaceDBRecord& row) override {
        if (m_error) return false;
        try {
            const auto& layout = PlaceTableLayout();
            if (!m_rows.Next(m_values.data())) return false;
            for (size_t k = 0; k < layout.size(); ++k) {
                CPlaceDBRecord::Value& out = row.At(static_cast<int>(k) + 1);
                out = m_values[k];
                if (layout[k].type == db::ColumnType::Timestamp) {
                    TimeValue t = 0;
                    try {
                        CPlaceDBRecord::ToTime(out.time, t);
                    } catch (const CException&) {
                        throw db::CDbError(L"Place", m_rows.Row(), layout[k].name, L"the time stamp is no valid time");
                    }
                }
            }
            if (row.Id() >= 0 && row.ProjectId() == m_projectId) m_ids.Take(row.Id(), m_rows.Row());
            return true;
        } catch (const db::CDbError& e) {
            m_error = std::make_unique<db::CDbError>(e);
            return false;
        }
    }
    void Rethrow() const {
        if (m_error) throw *m_error;
    }

private:
    db::CRowset& m_rows;
    int m_projectId;
    std::vector<db::Value> m_values = std::vector<db::Value>(CPlaceDBRecord::kColumns);
    CIds m_ids{L"Place"};
    std::unique_ptr<db::CDbError> m_error;
};

// Lower-cased path texts, for the places' look-up by their first three.
std::wstring PathKey(const std::wstring& a, const std::wstring& b, const std::wstring& c) {
    return ToLower(a) + L'\x1f' + ToLower(b) + L'\x1f' + ToLower(c);
}

bool FirstIs(const std::wstring& text, wchar_t c) { return !text.empty() && text[0] == c; }

// The mode whose keyword equals the text (without regard to case), -1 when
// none does.
int ModeByKeyword(const std::wstring& text, bool amount) {
    const int count = amount ? 7 : 3;
    for (int m = 0; m < count; ++m) {
        const wchar_t* k = amount ? CResourcePool::AmountModeKeyword(m) : CResourcePool::HourModeKeyword(m);
        if (k && *k && EqualsNoCase(text, k)) return m;
    }
    return -1;
}

}  // namespace

// --- One row each ---

void CTask::SetFromRecord(const CTaskDBRecord& r) {
    CProject* project = GetTopProject();
    if (project) {
        project->DefaultTask.pArray = &project->Tasks;
        Copy(project->DefaultTask);
    }
    Id = r.Id();
    OutlineNumber = r.Text(15);
    SetDurationUnitByName(r.Text(10));
    Code = r.Text(18);
    Name = r.Text(19);
    CTaskExtra& extra = ExtraForWrite();
    extra.Unit = r.Text(20);
    extra.TaskMemo = r.Text(21);
    ParsePlaceType(r.Text(CTaskDBRecord::kPlaceType));
    ParseScheduleKeyword(r.Text(29));
    BarSubRows = r.Yes(26) ? 1 : 0;

    auto date = [&r](int ordinal, TimeValue& target) {
        TimeValue t = 0;
        if (r.Date(ordinal, t)) target = t;
    };
    date(39, MustStart);
    date(40, MustFinish);
    date(37, LateStart);
    date(38, LateFinish);
    // The scheduled dates are cleared when the column has none.
    Plan.Start = 0;
    Plan.Finish = 0;
    date(56, Plan.Start);
    date(57, Plan.Finish);

    const int unit = project ? project->DatabaseDurationUnit : 1;
    auto duration = [&r, unit](int ordinal, int64_t& target) {
        int64_t d = 0;
        if (DurationOf(r.RawNumber(ordinal), unit, d)) target = d;
    };
    duration(61, Plan.Dur);
    // The actual block is stored once it is read whole; a row without
    // progress leaves a task without one.
    BASECALC actual = ReadAct();
    duration(80, actual.Dur);
    BASECALC& tgt = TgtForWrite();
    duration(99, tgt.Dur);

    // The numbers of a block: amount and day capacity, then (after the hour
    // capacity and the duration) the totals, the profit, the rates and the
    // hours.
    auto numbers = [&r](BASECALC& b, int first) {
        double* targets[] = {&b.Amount,    &b.DayCapac,      &b.CostAll,   &b.CostTask, &b.CostSubTask,
                             &b.CostRes,   &b.IncomeAll,     &b.IncomeTask, &b.IncomeSubTask, &b.IncomeRes,
                             &b.Profit,    &b.UnitCost,      &b.HourCost,  &b.Hour,     &b.UnitHour};
        const int offsets[] = {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        for (int k = 0; k < 15; ++k) *targets[k] = r.Number(first + offsets[k]);
    };
    numbers(Plan, 58);
    TimeValue t = 0;
    // The actual start one second after the column's time.
    if (r.Date(75, t)) actual.Start = t + 1;
    date(76, actual.Finish);
    numbers(actual, 77);
    EditAct([&](BASECALC& b) { b = actual; });
    date(94, tgt.Start);
    date(95, tgt.Finish);
    numbers(tgt, 96);
    if (tgt.IsZero() && HasTgt()) SetTgt(BASECALC());

    if (ReadAct().Finish > 0) ActMoment = ReadAct().Finish;
    else if (ReadAct().Start > 0) SetActualDurationFromStart(CPeriod(ReadAct().Dur));

    for (int k = 0; k < 3; ++k) extra.PlaceTexts[static_cast<size_t>(k)] = r.Text(CTaskDBRecord::kPlace1 + k);

    for (int k = 0; k < kTaskUserFields; ++k) {
        extra.Text[static_cast<size_t>(k)] = r.Text(CTaskDBRecord::kText1 + k);
        extra.Number[static_cast<size_t>(k)].Value = r.Number(CTaskDBRecord::kNumber1 + k);
    }
    if (auto* list = dynamic_cast<CTaskArray*>(pArray)) AddUserTexts(list, GetDoc(), extra.Text);
    uint64_t bits = 0;
    for (int k = 0; k < 64; ++k) {
        if (r.Yes(CTaskDBRecord::kLogical1 + k)) bits |= uint64_t{1} << k;
    }
    Bits.Value = bits;

    // Last, the planned duration as working days, through the setter.
    SetDuration(CPeriod(Truncated(r.RawNumber(61) * kDay)), true, false);
}

void CRes::LoadFromDBRecord(const CResDBRecord& r) {
    Id = r.Id();
    CProject* project = OwnerProject();
    CTask* task = project ? static_cast<CTask*>(project->Tasks.FindById(r.Int(3))) : nullptr;
    if (!task) return;
    Task = task;
    Code = r.Text(13);
    Name = r.Text(14);
    Unit = r.Text(16);
    TimeValue t = 0;
    if (r.Stamp(36, t)) Plan.Start = t;
    if (r.Stamp(37, t)) SetFinish(t);

    const std::wstring& amountMode = r.Text(23);
    if (amountMode.empty()) CalcDur = 0;
    else if (FirstIs(amountMode, L'0')) CalcDur = 1;
    else if (FirstIs(amountMode, L'1')) CalcDur = 2;
    if (!FirstIs(amountMode, L'1')) {
        if (int m = ModeByKeyword(amountMode, true); m >= 0) CalcDur = m;
    }
    const std::wstring& hourMode = r.Text(24);
    if (hourMode.empty()) CalcHours = 0;
    else if (FirstIs(hourMode, L'0')) CalcHours = 2;
    else if (FirstIs(hourMode, L'1')) CalcHours = 1;
    if (!FirstIs(hourMode, L'1')) {
        if (int m = ModeByKeyword(hourMode, false); m >= 0) CalcHours = m;
    }
    SolidHours = r.Yes(19);

    const int unit = project->DatabaseDurationUnit;
    auto duration = [&r, unit](int ordinal, int64_t& target) {
        int64_t d = 0;
        if (DurationOf(r.RawNumber(ordinal), unit, d)) target = d;
    };
    duration(30, Plan.Dur);
    duration(43, Act.Dur);
    duration(56, Tgt.Dur);

    Plan.Pcs = r.Number(25);
    Plan.Pct = r.Number(163);
    Plan.Hour = r.Number(26);
    Plan.Amount = r.Number(27);
    Plan.UnitHour = r.Number(28);
    Plan.AmountPerTask = r.Number(29);
    Plan.Income = r.Number(32);
    Plan.Profit = r.Number(33);
    if (EqualsNoCase(Unit, L"h")) {
        Plan.HourCost = r.Number(34);
        Plan.UnitCost = 0;
    } else {
        Plan.UnitCost = r.Number(34);
        Plan.HourCost = r.Number(35);
    }
    if (r.Stamp(36, t)) Plan.Start = t;
    if (r.Stamp(37, t)) Plan.Finish = t;

    auto block = [&r](BASECALC_RES& b, int first) {
        b.Pcs = r.Number(first);
        b.Hour = r.Number(first + 1);
        b.Amount = r.Number(first + 2);
        b.UnitHour = r.Number(first + 3);
        b.AmountPerTask = r.Number(first + 4);
        b.Cost = r.Number(first + 6);
        b.Income = r.Number(first + 7);
        b.Profit = r.Number(first + 8);
        b.UnitCost = r.Number(first + 9);
        b.HourCost = r.Number(first + 10);
    };
    block(Act, 38);
    if (r.Date(49, t)) Act.Start = t;
    if (r.Date(50, t)) Act.Finish = t;
    block(Tgt, 51);
    if (r.Date(62, t)) Tgt.Start = t;
    if (r.Date(63, t)) Tgt.Finish = t;

    auto quotient = [](double a, double b) {
        const double q = a / b;
        return q == NoValue ? 0.0 : q;
    };
    if (Plan.Amount == 0) SetAmountPerTask(1.0);
    else Plan.AmountPerTask = task->Plan.Amount == 0 ? 0.0 : quotient(Plan.Amount, task->Plan.Amount);
    if (Act.Amount != 0) Act.AmountPerTask = task->ReadAct().Amount == 0 ? 0.0 : quotient(Act.Amount, task->ReadAct().Amount);
    else SetActualAmountPerTask(1.0);
    const double taskTarget = ValueOrZero(task->Tgt().Amount);
    if (Tgt.Amount == 0) {
        Tgt.AmountPerTask = 1.0;
        Tgt.Amount = taskTarget;
        task->RollUpValues();
    } else if (taskTarget != 0) {
        Tgt.AmountPerTask = quotient(Tgt.Amount, taskTarget);
    }
    Plan.Cost = r.Number(31);

    for (int k = 0; k < kUserFields; ++k) {
        Text[k] = r.Text(CResDBRecord::kText1 + k);
        Number[k].Value = r.Number(CResDBRecord::kNumber1 + k);
        Bool[k] = r.Yes(CResDBRecord::kBool1 + k);
    }
    AddTextsToValueLists();
    ClearUnitsWithoutHours();
    Recalc(CPeriod(std::min<int64_t>(Plan.Dur, MaxDuration)), true);
}

void CTaskPool::ReadTableRow(const CTaskPoolDBRecord& r) {
    std::wstring text = r.Text(3);
    SetFieldText(15, text);
    text = r.Text(4);
    SetFieldText(14, text);
    Id = r.Id();
    Plan.Amount = r.Number(5);
    Unit = r.Text(6);
    text = r.Text(7);
    SetFieldText(23, text);
    Plan.DayCapac = r.Number(8);
    Plan.UnitCost = r.Number(9);
    Line.FromString(r.Text(10));
    Bar.FromString(r.Text(11));
    Font.FromString(r.Text(12));
    double* targets[] = {&Plan.CostAll,    &Plan.CostRes,       &Plan.CostTask, &Plan.CostSubTask, &Plan.IncomeAll,
                         &Plan.IncomeRes,  &Plan.IncomeTask,    &Plan.IncomeSubTask, &Plan.Profit,  &Plan.Hour,
                         &Plan.UnitHour,   &Plan.HourCost};
    for (int k = 0; k < 12; ++k) *targets[k] = r.Number(13 + k);
    const double dur = r.Number(25);
    Plan.Dur = std::max<int64_t>(0, std::min<int64_t>(Truncated(dur), MaxDuration));
    for (int k = 0; k < kTexts && k < 30; ++k) Text[k] = r.Text(CTaskPoolDBRecord::kText1 + k);
    for (int k = 0; k < 30; ++k) Number[k].Value = r.Number(CTaskPoolDBRecord::kNumber1 + k);
    uint64_t bits = 0;
    for (int k = 0; k < 64; ++k) {
        if (r.Yes(CTaskPoolDBRecord::kBool1 + k)) bits |= uint64_t{1} << k;
    }
    Bools.Value = bits;
}

void CLink::SetFromRecord(const CLinkDBRecord& r) {
    Id = r.Id();
    CProject* project = GetTopProject();
    Pred = project ? static_cast<CTask*>(project->Tasks.FindById(r.Int(3))) : nullptr;
    Succ = project ? static_cast<CTask*>(project->Tasks.FindById(r.Int(4))) : nullptr;
    const int64_t lag = r.Int(6);
    switch (project ? project->DatabaseDurationUnit : 1) {
    case 0: Lag = CPeriod(std::max<int64_t>(0, std::min<int64_t>(lag * 3600, MaxDuration))); break;
    case 1: Lag = CPeriod(std::min<int64_t>(lag * 28800, MaxDuration)); break;
    case 2: Lag = CPeriod(std::min<int64_t>(lag * 144000, MaxDuration)); break;
    default: Lag = CPeriod(int64_t{0}); break;
    }
    ParseType(r.Text(5));
    GetLine()->FromString(r.Text(10));
}

// --- The tables ---

void CResourcePoolArray::LoadFromDatabase(db::CRowset& rows, int projectId) {
    CResourcePoolDBRecord row;
    CIds ids(L"ResPool");
    while (rows.Next(row.Values())) {
        if (row.Id() < 0 || row.ProjectId() != projectId) continue;
        ids.Take(row.Id(), rows.Row());
        CResourcePoolRow values;
        values.Id = row.Id();
        values.Name = row.Text(13);
        values.Code = row.Text(12);
        values.Unit = row.Text(15);
        values.PlanAmount = row.RawNumber(29);
        values.PlanUnitCost = row.RawNumber(36);
        values.BarStyle = row.Text(156);
        values.TextStyle = row.Text(157);
        values.AmountMode = row.Text(23);
        values.HourMode = row.Text(24);
        for (int k = 0; k < ResField::UserFields; ++k) {
            values.Text[static_cast<size_t>(k)] = row.Text(CResourcePoolDBRecord::kText1 + k);
            values.Number[static_cast<size_t>(k)] = row.RawNumber(CResourcePoolDBRecord::kNumber1 + k);
            values.Bool[static_cast<size_t>(k)] = row.Yes(CResourcePoolDBRecord::kBool1 + k) ? 1 : 0;
        }
        auto* resource = static_cast<CResourcePool*>(NewElement());
        resource->pArray = this;
        resource->ReadDatabaseRow(values);
        Insert(resource, nullptr, nullptr, false);
    }

}

void CTaskPoolArray::LoadFromDatabase(db::CRowset& rows, int projectId) {
    CTaskPoolDBRecord row;
    CIds ids(L"TaskPool");
    while (rows.Next(row.Values())) {
        if (row.Id() < 0 || row.ProjectId() != projectId) continue;
        ids.Take(row.Id(), rows.Row());
        auto* pool = static_cast<CTaskPool*>(NewElement());
        pool->pArray = this;
        pool->ReadTableRow(row);
        Insert(pool, nullptr, nullptr, false);
    }
    // The rows carry no outline numbers: the pools are numbered in row order.
    OutlineChanged = true;
    RenumberOutline();

}

void CTaskArray::LoadFromDatabase(db::CRowset& rows) {
    CTaskDBRecord row;
    CIds ids(L"Task");
    while (rows.Next(row.Values())) {
        if (row.Id() < 0 || row.ProjectId() != 0) continue;
        ids.Take(row.Id(), rows.Row());
        auto* task = new CTask();
        InsertTask(task, nullptr, nullptr, false, false);
        task->SetFromRecord(row);
    }
}

void CResArray::LoadFromDatabase(db::CRowset& rows) {
    CResDBRecord row;
    CIds ids(L"Res");
    CProject* project = GetTopProject();
    while (rows.Next(row.Values())) {
        if (row.Id() < 0 || row.ProjectId() != 0) continue;
        CTask* task = project ? static_cast<CTask*>(project->Tasks.FindById(row.Int(3))) : nullptr;
        // A row whose task is not in the project is dropped.
        if (!task) continue;
        ids.Take(row.Id(), rows.Row());
        auto* res = static_cast<CRes*>(NewElement());
        res->pArray = this;
        CBaseArray::Add(res);
        res->Id = row.Id();
        task->AttachAssignment(res, task->GetLastAssignment());
        res->LoadFromDBRecord(row);
    }
}

void CLinkArray::LoadFromDatabase(db::CRowset& rows, int projectId) {
    CLinkDBRecord row;
    CIds ids(L"Link");
    CProject* project = GetTopProject();
    while (rows.Next(row.Values())) {
        if (row.Id() < 0 || row.ProjectId() != projectId) continue;
        ids.Take(row.Id(), rows.Row());
        auto* link = static_cast<CLink*>(NewElement());
        link->pArray = this;
        link->SetFromRecord(row);
        if (project) project->AddLink(link);
        else delete link;
    }
}

// --- The check without changes ---

void CheckExchangeRows(db::CConnection& database) {
    {
        auto rows = database.OpenTable(L"Place", PlaceTableLayout());
        CPlaceTableRows places(*rows, 0);
        CPlaceDBRecord row;
        while (places.Next(row)) {
        }
        places.Rethrow();
    }
    auto scan = [&database](const wchar_t* table, CTableRecord& row, const std::function<bool(const CTableRecord&)>& kept) {
        auto rows = database.OpenTable(table, row.Layout());
        CIds ids(table);
        while (rows->Next(row.Values())) {
            if (row.Id() >= 0 && row.ProjectId() == 0 && kept(row)) ids.Take(row.Id(), rows->Row());
        }
    };
    CResourcePoolDBRecord resource;
    scan(L"ResPool", resource, [](const CTableRecord&) { return true; });
    CTaskPoolDBRecord pool;
    scan(L"TaskPool", pool, [](const CTableRecord&) { return true; });
    std::unordered_set<int32_t> taskIds;
    CTaskDBRecord task;
    scan(L"Task", task, [&taskIds](const CTableRecord& r) {
        taskIds.insert(r.Id());
        return true;
    });
    CResDBRecord assignment;
    scan(L"Res", assignment, [&taskIds](const CTableRecord& r) { return taskIds.count(r.Int(3)) != 0; });
    CLinkDBRecord link;
    scan(L"Link", link, [](const CTableRecord&) { return true; });
}

// --- The project ---

void CProject::SetPeriodFromTasks() {
    if (Tasks.IsEmpty()) return;
    TimeValue start = OpenEndTime, finish = 0;
    for (CBaseData* d : Tasks) {
        auto* task = static_cast<CTask*>(d);
        const TimeValue s = task->GetStart();
        if (s > 0 && s < start) start = s;
        const TimeValue f = task->GetFinish();
        if (f > finish) finish = f;
    }
    if (start == OpenEndTime) return;
    StatusTime = start;
    SummaryTask.SetMustStart(start, false);
}

void CProject::LoadFromDatabase(db::CConnection& database, const std::function<void()>& emptied, bool runFollows) {
    CVexoDocBase* doc = GetDoc();
    if (!doc) throw CInvalidArgException("a project without a document loads nothing");
    // Every table first: a table that is missing or laid out otherwise
    // refuses the load before anything changes.
    auto places = database.OpenTable(L"Place", PlaceTableLayout());
    auto resources = database.OpenTable(L"ResPool", CResourcePoolDBRecord::TableLayout());
    auto pools = database.OpenTable(L"TaskPool", CTaskPoolDBRecord::TableLayout());
    auto tasks = database.OpenTable(L"Task", CTaskDBRecord::TableLayout());
    auto assignments = database.OpenTable(L"Res", CResDBRecord::TableLayout());
    auto links = database.OpenTable(L"Link", CLinkDBRecord::TableLayout());
    // The project query is run and its rows left unread; a table "Proj"
    // that fails it is no reason to refuse the load.
    try {
        if (database.HasTable(L"Proj")) database.OpenTable(L"Proj", CProjectDBRecord::TableLayout());
    } catch (const db::CDbError&) {
    }

    // What the load fills it replaces: the lists are emptied first. The
    // status date and the project's own settings stay.
    const TimeValue status = StatusTime;
    const TimeValue overallStart = SummaryTask.OverallStart;
    Clear();
    StatusTime = status;
    SummaryTask.OverallStart = overallStart;
    CPlaceArray& placeList = doc->GetPlaceArray();
    placeList.RemoveAll();
    doc->TaskPools().RemoveAll();
    doc->ResourcePools().RemoveAll();
    if (emptied) emptied();

    placeList.RowDurationUnit = 0;
    CPlaceTableRows placeRows(*places, 0);
    placeList.LoadFromDatabase(placeRows, 0);
    placeRows.Rethrow();
    placeList.Sort();
    doc->ResourcePools().LoadFromDatabase(*resources, 0);
    doc->TaskPools().LoadFromDatabase(*pools, 0);
    Tasks.LoadFromDatabase(*tasks);
    Assignments.LoadFromDatabase(*assignments);
    Links.LoadFromDatabase(*links, 0);

    // The tasks find their places by the first three path texts.
    std::unordered_map<std::wstring, CPlace*> byPath;
    placeList.ForEachInOutline([&byPath](CBaseHier* h) {
        if (h->Hidden) return;
        auto* p = static_cast<CPlace*>(h);
        if (p->PlaceTexts[0].empty() && p->PlaceTexts[1].empty() && p->PlaceTexts[2].empty()) return;
        byPath.emplace(PathKey(p->PlaceTexts[0], p->PlaceTexts[1], p->PlaceTexts[2]), p);
    });
    for (CBaseData* d : Tasks) {
        auto* task = static_cast<CTask*>(d);
        const auto& texts = task->Extra().PlaceTexts;
        auto it = byPath.find(PathKey(texts[0], texts[1], texts[2]));
        task->SetPlace(it != byPath.end() ? it->second : nullptr, false);
    }

    if (SummaryTask.GetMustStart() < 1) SetPeriodFromTasks();
    DatabaseLoadTime = TIME::Now();

    placeList.Sort();
    SortByOutline(&Tasks);
    CalcSummaryTask();
    if (!runFollows) Recalculate();
    Assignments.LinkToResourcePools();
    Tasks.AssignTaskPools();
    Tasks.ClearStateFlags();
    Assignments.ClearStateFlags();
    doc->TaskPools().ClearStateFlags();
    doc->ResourcePools().ClearStateFlags();
    {
        // Every task's roll-up would rebuild its resources' totals from all
        // their assignments; the usage is recalculated once at the end.
        CResourcePoolArray::CRollUpBatch resources(&doc->ResourcePools());
        for (CBaseData* d : Tasks) static_cast<CTask*>(d)->RecalcAfterChange();
    }
}

}  // namespace lumora
