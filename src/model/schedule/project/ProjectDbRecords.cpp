#include "model/schedule/project/ProjectDbRecords.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwctype>
#include <unordered_map>
#include <unordered_set>

#include "model/calendars/Calendar.h"
#include "model/core/Values.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"

namespace lumora {

using T = db::ColumnType;

// --- The record set ---

std::wstring CVexoRecordset::GetDefaultSQL() const {
    const wchar_t* schema = Schema();
    return (schema ? L"[" + std::wstring(schema) + L"]." : std::wstring()) + L"[" + Table() + L"]";
}

void CVexoRecordset::Open() {
    const wchar_t* schema = Schema();
    m_tableName = schema ? std::wstring(schema) + L"." + Table() : std::wstring(Table());
    m_values.assign(Layout().size(), db::Value());
    m_rows = m_database.OpenTable(Table(), Layout(), schema ? schema : L"");
}

bool CVexoRecordset::Next() {
    if (!m_rows) return false;
    const int column = ProjectColumn();
    const bool integer = Layout()[static_cast<size_t>(column)].type == T::I4;
    while (m_rows->Next(m_values.data())) {
        if (!m_filtered) return true;
        const db::Value& v = At(column);
        if (v.null) continue;
        if (integer ? v.integer == m_projectId : v.number == static_cast<double>(m_projectId)) return true;
    }
    return false;
}

TimeValue CVexoRecordset::Date(int column) const {
    const db::Value& v = At(column);
    if (v.null || !(v.number > 0.0)) return 0;
    return db::WallClockSeconds(v.time);
}

// --- Column lists (ordinals as the tables number their columns) ---

const std::vector<db::Column>& CMSP_PROJECTS::Layout() const {
    static const std::vector<db::Column> k{{1, L"PROJ_ID", T::I4, 0},
                                           {2, L"PROJ_NAME", T::WStr, 255},
                                           {22, L"PROJ_INFO_FINISH_DATE", T::Date, 0},
                                           {36, L"PROJ_INFO_START_DATE", T::Date, 0},
                                           {37, L"PROJ_INFO_STATUS_DATE", T::Date, 0}};
    return k;
}

const std::vector<db::Column>& CMSP_TASKS::Layout() const {
    static const std::vector<db::Column> k{
        {2, L"PROJ_ID", T::I4, 0},           {8, L"TASK_OUTLINE_NUM", T::WStr, 255}, {17, L"TASK_UID", T::I4, 0},
        {45, L"TASK_DUR", T::I4, 0},         {47, L"TASK_ACT_DUR", T::I4, 0},        {56, L"TASK_ACT_START", T::Date, 0},
        {57, L"TASK_ACT_FINISH", T::Date, 0}, {58, L"TASK_BASE_START", T::Date, 0},  {59, L"TASK_BASE_FINISH", T::Date, 0},
        {60, L"TASK_CONSTRAINT_DATE", T::Date, 0}, {78, L"TASK_FIXED_COST", T::R8, 0}, {79, L"TASK_ACT_COST", T::R8, 0},
        {80, L"TASK_REM_COST", T::R8, 0},    {88, L"TASK_NAME", T::WStr, 255}};
    return k;
}

const std::vector<db::Column>& CMSP_RESOURCES::Layout() const {
    static const std::vector<db::Column> k{{2, L"PROJ_ID", T::I4, 0},
                                           {8, L"RES_UID", T::I4, 0},
                                           {22, L"RES_STD_RATE", T::R8, 0},
                                           {42, L"RES_NAME", T::WStr, 255},
                                           {43, L"RES_INITIALS", T::WStr, 255}};
    return k;
}

const std::vector<db::Column>& CMSP_ASSIGNMENTS::Layout() const {
    static const std::vector<db::Column> k{
        {2, L"PROJ_ID", T::I4, 0},           {3, L"ASSN_ACT_FINISH", T::Date, 0},  {4, L"ASSN_ACT_START", T::Date, 0},
        {15, L"ASSN_UID", T::I4, 0},         {21, L"TASK_UID", T::I4, 0},          {22, L"RES_UID", T::I4, 0},
        {23, L"ASSN_START_DATE", T::Date, 0}, {24, L"ASSN_FINISH_DATE", T::Date, 0}, {25, L"ASSN_DELAY", T::I4, 0},
        {29, L"ASSN_BASE_START", T::Date, 0}, {30, L"ASSN_BASE_FINISH", T::Date, 0}, {33, L"ASSN_WORK", T::R8, 0},
        {34, L"ASSN_ACT_WORK", T::R8, 0},    {37, L"ASSN_BASE_WORK", T::R8, 0},    {38, L"ASSN_COST", T::R8, 0},
        {39, L"ASSN_ACT_COST", T::R8, 0},    {41, L"ASSN_BASE_COST", T::R8, 0}};
    return k;
}

const std::vector<db::Column>& CMSP_LINKS::Layout() const {
    static const std::vector<db::Column> k{{2, L"PROJ_ID", T::I4, 0},       {4, L"LINK_UID", T::I4, 0},
                                           {6, L"LINK_PRED_UID", T::I4, 0}, {7, L"LINK_SUCC_UID", T::I4, 0},
                                           {8, L"LINK_TYPE", T::I4, 0},     {10, L"LINK_LAG", T::I4, 0}};
    return k;
}

const std::vector<db::Column>& CBRINTABRT_PROJECTS::Layout() const {
    static const std::vector<db::Column> k{{1, L"PROJ_ID", T::R8, 0}, {2, L"PROJ_NAME", T::WStr, 255}};
    return k;
}

const std::vector<db::Column>& CBRINTABRT_TASKS::Layout() const {
    static const std::vector<db::Column> k{{1, L"PROJ_ID", T::R8, 0}, {2, L"TASK_UID", T::R8, 0}};
    return k;
}

const std::vector<db::Column>& CBRINTABRT_RESOURCES::Layout() const {
    static const std::vector<db::Column> k{
        {1, L"PROJ_ID", T::R8, 0},          {2, L"ASSN_UID", T::R8, 0},           {4, L"TASK_UID", T::R8, 0},
        {5, L"ASSN_CODE", T::WStr, 255},    {6, L"ASSN_NAME", T::WStr, 255},      {8, L"RES_UID", T::R8, 0},
        {17, L"ASSN_EARLY_START", T::Date, 0}, {18, L"ASSN_EARLY_FINISH", T::Date, 0}, {23, L"ASSN_COST", T::R8, 0}};
    return k;
}

const std::vector<db::Column>& CBRINTABRT_LINKS::Layout() const {
    static const std::vector<db::Column> k{{1, L"PROJ_ID", T::R8, 0},       {2, L"LINK_UID", T::R8, 0},
                                           {5, L"LINK_TYPE", T::WStr, 255}, {7, L"LINK_LAG", T::R8, 0},
                                           {9, L"LINK_PRED_UID", T::R8, 0}, {11, L"LINK_SUCC_UID", T::R8, 0}};
    return k;
}

// --- Conversions ---

int LinkTypeOfCode(long long code) {
    switch (code) {
    case 0: return LinkType::FinishFinish;
    case 1: return LinkType::FinishStart;
    case 2: return LinkType::StartFinish;
    case 3: return LinkType::StartStart;
    default: return -1;
    }
}

int64_t TenthMinutes(double value) {
    if (value == NoValue || !std::isfinite(value)) return 0;
    const double seconds = std::trunc(value * 6.0);
    if (seconds >= static_cast<double>(MaxDuration)) return MaxDuration;
    if (seconds <= -static_cast<double>(MaxDuration)) return -MaxDuration;
    return static_cast<int64_t>(seconds);
}

namespace {

// An id of the other product (a double) as the model's: its fraction
// dropped; no value or one outside 32 bits is none (-1).
int32_t IdOf(double value) {
    if (value == NoValue || !std::isfinite(value) || value < 0.0 || value > static_cast<double>(INT32_MAX)) return -1;
    return static_cast<int32_t>(value);
}

// A money or work column with a divisor: no value gives 0.
double Scaled(double value, double divisor) { return value == NoValue ? 0.0 : value / divisor; }

// An integer column as a number; NULL is no value.
double Number(const CVexoRecordset& rs, int column) {
    return rs.IsNull(column) ? NoValue : static_cast<double>(rs.Long(column));
}

// The working time between two dates in the assignment's calendar.
int64_t WorkTime(CRes& res, TimeValue from, TimeValue to) {
    const CCalendar* cal = res.GetCalendar();
    return cal ? cal->GetWorkTime(from, to) : to - from;
}

int64_t Capped(int64_t seconds) { return std::min<int64_t>(seconds, MaxDuration); }

// The ids of a collection before an import, and those the import gave:
// a row's id when it is free, else the next id above all of them.
class CFreeIds {
public:
    explicit CFreeIds(CBaseArray& list) {
        for (CBaseData* d : list) {
            m_taken.insert(d->Id);
            m_highest = std::max(m_highest, d->Id);
        }
    }
    int32_t Take(int32_t wanted) {
        // A row without an id (NULL, negative) gets a free one too: -1 is
        // "none" to the chains and tables.
        if (wanted >= 0 && m_taken.insert(wanted).second) {
            m_highest = std::max(m_highest, wanted);
            return wanted;
        }
        while (m_highest < INT32_MAX && m_taken.count(++m_highest)) {
        }
        m_taken.insert(m_highest);
        return m_highest;
    }

private:
    std::unordered_set<int32_t> m_taken;
    int32_t m_highest = 0;
};

template <class Map>
auto Find(const Map& map, int32_t id) -> typename Map::mapped_type {
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

CProject* ProjectOf(CBaseArray& list) { return dynamic_cast<CProject*>(list.GetTopProject()); }

int32_t SourceOf(CBaseArray& list) {
    CProject* project = ProjectOf(list);
    return project ? project->SourceProjectNo : -1;
}

// A text read as a decimal number, as the other product's link type is:
// a leading sign and digits; no number reads as 0.
long long DecimalOf(const std::wstring& text) {
    size_t at = 0;
    while (at < text.size() && std::iswspace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    long long v = 0;
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && v < 1000000000LL) v = v * 10 + (text[at++] - L'0');
    return negative ? -v : v;
}

// A new assignment of the collection on its task's chain.
CRes* NewAssignment(CResArray& list, CTask& task, int32_t id) {
    auto* res = static_cast<CRes*>(list.NewElement());
    res->pArray = &list;
    list.CBaseArray::Add(res);
    res->Id = id;
    task.AttachAssignment(res, task.GetLastAssignment());
    return res;
}

// Adds the link through the project's checks (a refused one is deleted).
bool AddLinkOf(CLinkArray& links, CProject* project, int32_t id, CTask* pred, CTask* succ, int type, int64_t lag) {
    auto* link = static_cast<CLink*>(links.NewElement());
    link->pArray = &links;
    link->Id = id;
    link->Pred = pred;
    link->Succ = succ;
    if (type > 0) link->Type = type;
    link->SetLag(lag);
    if (!project) {
        delete link;
        return false;
    }
    return project->AddLink(link);
}

}  // namespace

// --- The desktop scheduler's loaders ---

int LoadFromMspDatabase(CTaskArray& tasks, db::CConnection& database, CImportIds& ids) {
    CMSP_TASKS rs(database);
    rs.SetFilter(SourceOf(tasks));
    rs.Open();
    CFreeIds free(tasks);
    int added = 0;
    using C = CMSP_TASKS;
    while (rs.Next()) {
        const int32_t uid = rs.Long(C::TASK_UID);
        if (uid < 0) continue;
        auto* task = new CTask();
        tasks.InsertTask(task, nullptr, nullptr, false, true);
        task->OutlineNumber = rs.Text(C::TASK_OUTLINE_NUM);
        task->Id = free.Take(uid);
        ids.Tasks.emplace(uid, task);
        task->Plan.Dur = std::max<int64_t>(0, TenthMinutes(Number(rs, C::TASK_DUR)));
        task->SetAct(&BASECALC::Dur, std::max<int64_t>(0, TenthMinutes(Number(rs, C::TASK_ACT_DUR))));
        if (TimeValue t = rs.Date(C::TASK_ACT_START)) task->SetAct(&BASECALC::Start, t);
        if (TimeValue t = rs.Date(C::TASK_ACT_FINISH)) task->SetAct(&BASECALC::Finish, t);
        const TimeValue baseStart = rs.Date(C::TASK_BASE_START), baseFinish = rs.Date(C::TASK_BASE_FINISH);
        task->EditTgt([&](BASECALC& tgt) {
            if (baseStart) tgt.Start = baseStart;
            if (baseFinish) tgt.Finish = baseFinish;
        });
        // Whatever the constraint type, and also without a date: that clears
        // the new task's default start, so that the links date the task.
        task->SetMustStart(rs.Date(C::TASK_CONSTRAINT_DATE), false);
        // The fixed cost stands in currency units; the other two in cents.
        task->Plan.CostTask = rs.Double(C::TASK_FIXED_COST);
        const double act = rs.Double(C::TASK_ACT_COST), rem = rs.Double(C::TASK_REM_COST);
        task->SetAct(&BASECALC::CostTask, act == NoValue ? NoValue : act / 100.0);
        task->Rem.CostTask = rem == NoValue ? NoValue : rem / 100.0;
        task->Name = rs.Text(C::TASK_NAME);
        ++added;
    }
    return added;
}

int LoadFromMspDatabase(CLinkArray& links, db::CConnection& database, CImportIds& ids) {
    CProject* project = ProjectOf(links);
    CMSP_LINKS rs(database);
    rs.SetFilter(SourceOf(links));
    rs.Open();
    CFreeIds free(links);
    int added = 0;
    using C = CMSP_LINKS;
    while (rs.Next()) {
        const int32_t uid = rs.Long(C::LINK_UID);
        if (uid < 0) continue;
        const int type = rs.IsNull(C::LINK_TYPE) ? -1 : LinkTypeOfCode(rs.Long(C::LINK_TYPE));
        const int64_t lag = TenthMinutes(Number(rs, C::LINK_LAG));
        if (AddLinkOf(links, project, free.Take(uid), Find(ids.Tasks, rs.Long(C::LINK_PRED_UID)),
                      Find(ids.Tasks, rs.Long(C::LINK_SUCC_UID)), type, lag))
            ++added;
    }
    return added;
}

int LoadFromMPD(CResourcePoolArray& pool, db::CConnection& database, int32_t projectId, CImportIds& ids) {
    CMSP_RESOURCES rs(database);
    rs.SetFilter(projectId);
    rs.Open();
    CFreeIds free(pool);
    int added = 0;
    using C = CMSP_RESOURCES;
    while (rs.Next()) {
        const int32_t uid = rs.Long(C::RES_UID);
        if (uid < 0) continue;
        auto* resource = static_cast<CResourcePool*>(pool.NewElement());
        resource->pArray = &pool;
        resource->Id = free.Take(uid);
        ids.Resources.emplace(uid, resource);
        resource->Name = rs.Text(C::RES_NAME);
        // The insert makes a code that another resource has (in any case)
        // unique with " (n)".
        resource->Code = Trim(rs.Text(C::RES_INITIALS));
        // The plan block of a pool resource holds the totals of its
        // assignments, which the usage recalculation rebuilds: the rate is
        // kept as the resource's own unit cost as well.
        const double rate = ValueOrZero(rs.Double(C::RES_STD_RATE));
        resource->Plan.UnitCost = rate;
        resource->DefUnitCost = rate;
        pool.Insert(resource, nullptr, nullptr, false);
        ++added;
    }
    return added;
}

int LoadMSPAssignments(CResArray& assignments, db::CConnection& database, CImportIds& ids) {
    CMSP_ASSIGNMENTS rs(database);
    rs.SetFilter(SourceOf(assignments));
    rs.Open();
    CFreeIds free(assignments);
    int added = 0;
    using C = CMSP_ASSIGNMENTS;
    while (rs.Next()) {
        const int32_t uid = rs.Long(C::ASSN_UID);
        if (uid < 0) continue;
        CTask* task = Find(ids.Tasks, rs.Long(C::TASK_UID));
        // An assignment without its task is dropped.
        if (!task) continue;
        CRes* res = NewAssignment(assignments, *task, free.Take(uid));
        const CResourcePool* resource = Find(ids.Resources, rs.Long(C::RES_UID));
        res->Code = resource ? resource->Code : std::wstring();
        const TimeValue start = rs.Date(C::ASSN_START_DATE), finish = rs.Date(C::ASSN_FINISH_DATE);
        res->Plan.Start = start;
        if (finish) res->SetFinish(finish);
        if (start && finish) res->Plan.SetDur(Capped(std::max<int64_t>(0, WorkTime(*res, start, finish))));
        res->Lead = CPeriod(TenthMinutes(Number(rs, C::ASSN_DELAY)));
        if (TimeValue t = rs.Date(C::ASSN_BASE_START)) res->Tgt.Start = t;
        if (TimeValue t = rs.Date(C::ASSN_BASE_FINISH)) res->Tgt.Finish = t;
        // Work in thousandths of minutes, money in cents.
        res->Plan.Hour = Scaled(rs.Double(C::ASSN_WORK), 60000.0);
        res->Act.Hour = Scaled(rs.Double(C::ASSN_ACT_WORK), 60000.0);
        res->Tgt.Hour = Scaled(rs.Double(C::ASSN_BASE_WORK), 60000.0);
        res->Plan.Cost = Scaled(rs.Double(C::ASSN_COST), 100.0);
        res->Act.Cost = Scaled(rs.Double(C::ASSN_ACT_COST), 100.0);
        res->Tgt.Cost = Scaled(rs.Double(C::ASSN_BASE_COST), 100.0);
        const TimeValue actStart = rs.Date(C::ASSN_ACT_START), actFinish = rs.Date(C::ASSN_ACT_FINISH);
        if (actStart) res->Act.Start = actStart;
        if (actFinish) res->Act.Finish = actFinish;
        if (actStart && actFinish) res->Act.Dur = Capped(std::max<int64_t>(0, WorkTime(*res, actStart, actFinish)));
        ++added;
    }
    return added;
}

// --- The other product's loaders ---

int LoadFromOutsideDatabase(CTaskArray& tasks, db::CConnection& database, CImportIds& ids) {
    CBRINTABRT_TASKS rs(database);
    rs.SetFilter(SourceOf(tasks));
    rs.Open();
    CFreeIds free(tasks);
    int added = 0;
    while (rs.Next()) {
        const int32_t uid = IdOf(rs.Double(CBRINTABRT_TASKS::TASK_UID));
        if (uid < 0) continue;
        auto* task = new CTask();
        tasks.InsertTask(task, nullptr, nullptr, false, true);
        // The id, so that the product's assignments and links find it.
        task->Id = free.Take(uid);
        ids.Tasks.emplace(uid, task);
        ++added;
    }
    return added;
}

int LoadFromOutsideDatabase(CLinkArray& links, db::CConnection& database, CImportIds& ids) {
    CProject* project = ProjectOf(links);
    CBRINTABRT_LINKS rs(database);
    rs.SetFilter(SourceOf(links));
    rs.Open();
    CFreeIds free(links);
    int added = 0;
    using C = CBRINTABRT_LINKS;
    while (rs.Next()) {
        const int32_t uid = IdOf(rs.Double(C::LINK_UID));
        if (uid < 0) continue;
        const int type = LinkTypeOfCode(DecimalOf(rs.Text(C::LINK_TYPE)));
        if (AddLinkOf(links, project, free.Take(uid), Find(ids.Tasks, IdOf(rs.Double(C::LINK_PRED_UID))),
                      Find(ids.Tasks, IdOf(rs.Double(C::LINK_SUCC_UID))), type, TenthMinutes(rs.Double(C::LINK_LAG))))
            ++added;
    }
    return added;
}

int LoadBrintaAssignments(CResArray& assignments, db::CConnection& database, CImportIds& ids) {
    CBRINTABRT_RESOURCES rs(database);
    rs.SetFilter(SourceOf(assignments));
    rs.Open();
    CFreeIds free(assignments);
    int added = 0;
    using C = CBRINTABRT_RESOURCES;
    while (rs.Next()) {
        const double resource = rs.Double(C::RES_UID);
        if (resource == NoValue || resource < 0.0) continue;
        CTask* task = Find(ids.Tasks, IdOf(rs.Double(C::TASK_UID)));
        if (!task) continue;
        CRes* res = NewAssignment(assignments, *task, free.Take(IdOf(rs.Double(C::ASSN_UID))));
        std::wstring code = rs.Text(C::ASSN_CODE), name = rs.Text(C::ASSN_NAME);
        res->SetFieldText(11, code);
        res->SetFieldText(12, name);
        res->SetFieldValue(29, ValueOrZero(rs.Double(C::ASSN_COST)));
        // The finish setter marks the assignment changed.
        const TimeValue start = rs.Date(C::ASSN_EARLY_START), finish = rs.Date(C::ASSN_EARLY_FINISH);
        res->Plan.Start = start;
        if (finish) res->SetFinish(finish);
        if (start && finish) res->Plan.SetDur(Capped(std::max<int64_t>(0, WorkTime(*res, start, finish))));
        ++added;
    }
    return added;
}

}  // namespace lumora
