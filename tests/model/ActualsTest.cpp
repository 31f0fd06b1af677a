// Recorded actuals: the record, its storage across revisions, its field
// interface, the look-ups and the per-period builders.
#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "ModelFixture.h"
#include "model/schedule/resources/Actuals.h"
#include "model/records/FieldDef.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/Time.h"
#include "model/schedule/pools/WeekTask.h"
#include "platform/Text.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {

namespace {

class ActualsTest : public ModelTest {
protected:
    CActualsArray& actuals() { return project->Actuals; }
    CActuals* NewActual() {
        auto* a = static_cast<CActuals*>(actuals().NewElement());
        actuals().Add(a);
        return a;
    }
    CRes* NewRes() {
        auto* r = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(r);
        return r;
    }
    CTask* NewTask() {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        project->Tasks.Add(t);
        return t;
    }
    CResourcePool* NewResource(const std::wstring& code) {
        auto* r = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        r->Code = code;
        doc.ResourcePools().Insert(r, nullptr, nullptr, false);
        return r;
    }
};

TimeValue At(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return TIME::MakeTime(y, m, d, h, mi, s); }

}  // namespace

TEST_F(ActualsTest, NewActualIsUnowned) {
    CActuals* a = NewActual();
    for (int32_t id : {a->TaskID, a->ResID, a->ResPoolID, a->ProjID, a->UserID, a->OwnerID}) EXPECT_EQ(id, -1);
    EXPECT_EQ(a->ActStartDate, 0);
    EXPECT_EQ(a->ActFinishDate, 0);
    EXPECT_EQ(a->Value.Value, 0);
    EXPECT_EQ(a->Field, 0);
    EXPECT_EQ(a->ActualOwnerKind, 0);
    EXPECT_EQ(a->FieldText(22), L"");
    EXPECT_EQ(a->FieldText(13), L"");
    EXPECT_EQ(a->GetTypeCode(), DataType::PeriodValue);
    EXPECT_STREQ(a->GetXmlName(), L"PeriodValue");
    EXPECT_EQ(a->GetFieldCount(), 23);
}

TEST_F(ActualsTest, RelationsSetOneOwner) {
    CRes* r = NewRes();
    CActuals* a = NewActual();
    a->ApplyRelation(CActuals::KindAssignment, r);
    EXPECT_EQ(a->Res, r);
    EXPECT_EQ(a->ResID, r->Id);
    EXPECT_EQ(a->OwnerID, r->Id);
    EXPECT_EQ(a->ActualOwnerKind, CActuals::KindAssignment);

    CResourcePool* resource = NewResource(L"Crane");
    EXPECT_FALSE(a->ApplyRelation(CActuals::KindResource, resource));
    EXPECT_EQ(a->ResourcePool, resource);
    EXPECT_EQ(a->ResPoolID, resource->Id);
    EXPECT_EQ(a->OwnerID, resource->Id);
    EXPECT_EQ(a->ActualOwnerKind, CActuals::KindResource);
    EXPECT_EQ(a->Res, r);  // untouched
    EXPECT_EQ(a->ResID, r->Id);
    EXPECT_EQ(a->TaskID, -1);

    EXPECT_TRUE(a->IsRelatedTo(CActuals::KindAssignment, r));
    EXPECT_TRUE(a->IsRelatedTo(CActuals::KindResource, resource));
    EXPECT_TRUE(a->IsRelatedTo(DataType::Project, project));
    EXPECT_TRUE(a->IsRelatedTo(CActuals::KindTask, a));  // the record itself
    EXPECT_FALSE(a->IsRelatedTo(CActuals::KindTask, resource));
    // An object of another kind links nothing.
    a->ApplyRelation(CActuals::KindTask, resource);
    EXPECT_EQ(a->Task, nullptr);
    EXPECT_EQ(a->TaskID, -1);
    EXPECT_FALSE(a->IsRelatedTo(DataType::Place, resource));
}

TEST_F(ActualsTest, FieldTexts) {
    CRes* r = NewRes();
    r->Code = L"CARP";
    r->Name = L"Carpenter";
    CActuals* a = NewActual();
    // An assignment is named by its code and name.
    std::wstring label = L"CARP  Carpenter";
    EXPECT_TRUE(a->SetText(10, label));
    EXPECT_EQ(a->Res, r);
    EXPECT_EQ(a->ActualOwnerKind, CActuals::KindAssignment);
    EXPECT_EQ(a->FieldText(10), label);
    // A text that names nothing clears the link and keeps the id.
    a->SetText(10, L"nobody");
    EXPECT_EQ(a->Res, nullptr);
    EXPECT_EQ(a->ResID, r->Id);
    EXPECT_EQ(a->FieldText(10), Format(L"%d", r->Id));

    a->SetText(13, L"15.03.23");
    a->SetText(14, L"20.04.23");
    EXPECT_EQ(a->ActStartDate, At(2023, 3, 15));
    EXPECT_EQ(a->FieldText(13), L"15.03.23");
    EXPECT_EQ(a->GetDateValue(14), a->ActFinishDate);
    a->SetText(18, L"12.5");
    EXPECT_EQ(a->GetFieldValue(18), 12.5);
    a->SetText(15, L"poured slab");
    EXPECT_EQ(a->FieldText(15), L"poured slab");

    // The field number is taken only in the exchange mode.
    a->SetText(19, L"37");
    EXPECT_EQ(a->Field, 0);
    {
        TextFormScope numeric(&TextForm::Numeric, true);
        a->SetText(19, L"37");
        EXPECT_EQ(a->FieldText(19), L"37");
    }
    EXPECT_EQ(a->Field, 37);
}

TEST_F(ActualsTest, Catalogue) {
    CFieldDef def;
    actuals().GetFieldDef(18, &def);
    EXPECT_EQ(def.CodeName, L"Value");
    EXPECT_EQ(def.CaptionId, 837);
    EXPECT_EQ(def.Group, 4);
    EXPECT_TRUE(def.Flags & FieldBit::Shown);
    for (int hidden : {5, 8, 12, 16, 20, 21}) {
        actuals().GetFieldDef(hidden, &def);
        EXPECT_FALSE(def.Flags & FieldBit::Shown) << hidden;
    }
    actuals().GetFieldDef(22, &def);
    EXPECT_EQ(def.CodeName, L"WeekTaskID");
    EXPECT_EQ(def.TextLength, 32);

    std::vector<DefaultColumn> cols;
    actuals().GetDefaultColumns(cols);
    ASSERT_EQ(cols.size(), 7u);
    EXPECT_EQ(cols[2].field, 9);
    EXPECT_EQ(cols[6].field, 18);
    actuals().GetDefaultColumns(cols, true);
    EXPECT_EQ(cols.size(), 1u);

    std::wstring sql;
    actuals().GetCreateTableSql(sql);
    EXPECT_EQ(sql,
              L"CREATE TABLE [Actuals] (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), "
              L"PRIMARY KEY (PROJ_ID, ID))");
    EXPECT_EQ(actuals().GetTableName(), L"PeriodValues");
}

TEST_F(ActualsTest, StoredRecordAcrossRevisions) {
    CRes* r = NewRes();
    CActuals src;
    src.TaskID = 7;
    src.ResID = r->Id;
    src.UserID = 3;
    src.ActStartDate = At(2023, 3, 15);
    src.ActFinishDate = At(2023, 3, 19, 23, 59, 59);
    src.ActMemo = L"week 11";
    src.ResPoolID = 12;
    src.Avail = CNumber(2.0);
    src.Value = CNumber(40.0);
    src.Field = 37;
    src.ActualOwnerKind = CActuals::KindAssignment;

    // The record's own bytes in the main stream: three ids, the start, the
    // seven empty numbers except at 210 and 211, and the memo.
    const size_t memo = 4 + 2 * src.ActMemo.size();
    for (int32_t revision : {157, 209, 210, 211, 212, 406}) {
        CBaseHier plain;
        const size_t base = SaveImage(revision, [&](CVexoArchive& ar) { plain.Serialize(ar); }).main.size();
        const Image img = SaveImage(revision, [&](CVexoArchive& ar) { src.Serialize(ar); });
        const size_t numbers = revision == 210 || revision == 211 ? 0 : 56;
        EXPECT_EQ(img.main.size() - base, 20 + numbers + memo) << revision;

        CActuals dst;
        dst.pArray = &actuals();
        LoadImage(img, [&](CVexoArchive& ar) { dst.Serialize(ar); });
        dst.pArray = nullptr;
        EXPECT_EQ(dst.ActStartDate, src.ActStartDate);
        EXPECT_EQ(dst.ActMemo, src.ActMemo);
        if (revision <= 157) {
            EXPECT_EQ(dst.ActFinishDate, src.ActStartDate + 86400);
            EXPECT_EQ(dst.ResPoolID, -1);
        } else {
            EXPECT_EQ(dst.ActFinishDate, src.ActFinishDate) << revision;
            EXPECT_EQ(dst.ResPoolID, 12);
            EXPECT_EQ(dst.Avail.Value, 2.0);
        }
        if (revision > 203) {
            EXPECT_EQ(dst.Value.Value, 40.0);
            EXPECT_EQ(dst.Field, 37);
            EXPECT_EQ(dst.ActualOwnerKind, CActuals::KindAssignment);
            // The assignment is found and lists the field; the task is not.
            // The last id present decides the owner id: here the resource's.
            EXPECT_EQ(dst.Res, r);
            EXPECT_EQ(dst.OwnerID, 12);
            EXPECT_TRUE(r->IsInIdList(37));
        } else {
            EXPECT_EQ(dst.Value.Value, 0);
            EXPECT_EQ(dst.ActualOwnerKind, 0);
        }
        EXPECT_EQ(dst.Task, nullptr);
        r->ActualFieldsForWrite().clear();
    }
}

TEST_F(ActualsTest, FindsRecords) {
    CRes* r = NewRes();
    CResourcePool* resource = NewResource(L"Lift");
    CActuals* byRes = NewActual();
    byRes->ApplyRelation(CActuals::KindAssignment, r);
    byRes->ActStartDate = 1000;
    byRes->ActFinishDate = 2000;
    byRes->Field = 37;
    CActuals* byPool = NewActual();
    byPool->ApplyRelation(CActuals::KindResource, resource);
    byPool->ActStartDate = 1000;
    byPool->ActFinishDate = 2000;
    byPool->Field = 162;

    EXPECT_EQ(actuals().FindAssignmentActual(r, 1000, 2000, 37), byRes);
    EXPECT_EQ(actuals().FindAssignmentActual(r, 1000, 0, 37), byRes);
    EXPECT_EQ(actuals().FindAssignmentActual(r, 1000, 2001, 37), nullptr);
    EXPECT_EQ(actuals().FindAssignmentActual(r, 1000, 2000, 38), nullptr);
    EXPECT_EQ(actuals().FindResourceActual(resource, 1005, 1995, 162), byPool);
    EXPECT_EQ(actuals().FindResourceActual(resource, 1006, 2000, 162), nullptr);
    EXPECT_EQ(actuals().FindResourceActual(resource, 1000, 2006, 162), nullptr);

    // A task's own actual has no assignment link.
    CTask* task = NewTask();
    CActuals* throughRes = NewActual();
    throughRes->ApplyRelation(CActuals::KindTask, task);
    throughRes->ApplyRelation(CActuals::KindAssignment, r);
    throughRes->ActStartDate = 1000;
    throughRes->Field = 51;
    EXPECT_EQ(actuals().FindTaskActual(task, 1000, 0, 51), nullptr);
    CActuals* own = NewActual();
    own->ApplyRelation(CActuals::KindTask, task);
    own->ActStartDate = 1000;
    own->ActFinishDate = 5000;
    own->Field = 51;
    EXPECT_EQ(actuals().FindTaskActual(task, 1000, 0, 51), own);
    EXPECT_EQ(actuals().FindTaskActual(task, 1000, 5000, 51), own);
    EXPECT_EQ(actuals().FindTaskActual(task, 1001, 0, 51), nullptr);
}

TEST_F(ActualsTest, BuilderSplitsASpanByMonths) {
    // The standard calendar: Monday to Friday, 08:00 to 16:00.
    CTask* owner = NewTask();
    const TimeValue start = At(2023, 3, 15, 8), finish = At(2023, 4, 20, 16);
    const int64_t days = 27;  // 13 working days in March, 14 in April
    EXPECT_EQ(owner->GetCalendar()->GetWorkTime(start, finish), days * 28800);

    EXPECT_EQ(actuals().BuildPeriodActuals(owner, CActuals::KindTask, 51, 4, start, finish, 270, days * 28800), 2);
    ASSERT_EQ(actuals().GetSize(), 2);
    auto* march = static_cast<CActuals*>(actuals().GetAt(0));
    auto* april = static_cast<CActuals*>(actuals().GetAt(1));
    EXPECT_EQ(march->ActStartDate, start);
    EXPECT_EQ(march->ActFinishDate, At(2023, 3, 31, 23, 59, 59));
    EXPECT_EQ(april->ActStartDate, At(2023, 4, 1));
    EXPECT_EQ(april->ActFinishDate, finish);
    EXPECT_DOUBLE_EQ(march->Value.Value, 130.0);
    EXPECT_DOUBLE_EQ(april->Value.Value, 140.0);
    EXPECT_EQ(march->Task, owner);
    EXPECT_EQ(march->TaskID, owner->Id);
    EXPECT_EQ(march->ActualOwnerKind, CActuals::KindTask);
    EXPECT_EQ(march->Field, 51);
    EXPECT_NE(march->Id, april->Id);

    // Whole years keep the calendar year.
    actuals().RemoveAll();
    EXPECT_EQ(actuals().BuildPeriodActuals(owner, CActuals::KindTask, 51, 2, start, finish, 270, days * 28800), 1);
    auto* year = static_cast<CActuals*>(actuals().GetAt(0));
    EXPECT_EQ(year->ActStartDate, At(2023, 1, 1));
    EXPECT_EQ(year->ActFinishDate, At(2023, 12, 31, 23, 59, 59));
    EXPECT_DOUBLE_EQ(year->Value.Value, 270.0);

    // Assignment actuals keep the period's bounds.
    actuals().RemoveAll();
    actuals().BuildPeriodActuals(owner, CActuals::KindAssignment, 37, 4, start, finish, 270, days * 28800);
    EXPECT_EQ(static_cast<CActuals*>(actuals().GetAt(0))->ActStartDate, At(2023, 3, 1));
    EXPECT_EQ(static_cast<CActuals*>(actuals().GetAt(1))->ActFinishDate, At(2023, 4, 30, 23, 59, 59));

    // No periods, no divisor: nothing.
    actuals().RemoveAll();
    EXPECT_EQ(actuals().BuildPeriodActuals(owner, CActuals::KindTask, 51, 9, start, finish, 270, days * 28800), 0);
    EXPECT_EQ(actuals().BuildPeriodActuals(owner, CActuals::KindTask, 51, 4, start, finish, 270, 0), 0);
    EXPECT_EQ(actuals().GetSize(), 0);
}

TEST_F(ActualsTest, BuilderWeeksAndDays) {
    CTask* owner = NewTask();
    // Thursday 2023-03-16 to Sunday 2023-03-26: the week of the final Sunday
    // is included, weekends hold no work.
    const TimeValue start = At(2023, 3, 16, 8), finish = At(2023, 3, 26, 12);
    EXPECT_EQ(actuals().BuildPeriodActuals(owner, CActuals::KindTask, 51, 6, start, finish, 8, 8 * 28800), 2);
    auto* first = static_cast<CActuals*>(actuals().GetAt(0));
    auto* second = static_cast<CActuals*>(actuals().GetAt(1));
    EXPECT_EQ(TIME::WeekdayMondayFirst(At(2023, 3, 20)), 0);
    EXPECT_EQ(first->ActFinishDate, At(2023, 3, 19, 23, 59, 59));
    EXPECT_EQ(second->ActStartDate, At(2023, 3, 20));
    EXPECT_DOUBLE_EQ(first->Value.Value, 2.0);
    EXPECT_DOUBLE_EQ(second->Value.Value, 5.0);

    actuals().RemoveAll();
    EXPECT_EQ(actuals().BuildPeriodActuals(owner, CActuals::KindTask, 51, 7, start, finish, 8, 8 * 28800), 7);
}

TEST_F(ActualsTest, WeekTaskBuilderFollowsTheDayPeriods) {
    auto* w = static_cast<CWeekTask*>(project->WeekTasks.NewElement());
    project->WeekTasks.Add(w);
    const TimeValue monday = At(2023, 3, 13);
    w->PeriodStart = monday + 8 * 3600;
    w->PeriodFinish = monday + 2 * 86400 + 16 * 3600;  // Wednesday 16:00
    w->PlanDuration = CPeriod(int64_t(3 * 28800));
    w->PlanCost = CCurrency(300);
    w->PlanAmount = CNumber(50);
    CWorkWeek& week = w->DayPeriodSet.Week;
    week.GetDay(monday).SetSingleInterval(0, 86400);
    CWorkDay& tuesday = week.GetDay(monday + 86400);
    tuesday.SetSingleInterval(8 * 3600, 12 * 3600);
    tuesday.Start[1] = 13 * 3600;
    tuesday.End[1] = 16 * 3600;
    tuesday.CalcWorkTime();
    week.GetDay(monday + 2 * 86400).Clear();
    week.CalcWorkTimes();

    actuals().BuildWeekTaskActuals(w, 21, 7);
    struct Expect {
        TimeValue start, finish;
    };
    const Expect expected[] = {
        {monday, monday + 86400},                                 // Monday: one period from midnight
        {monday + 86400 + 8 * 3600, monday + 86400 + 12 * 3600},  // Tuesday: both periods
        {monday + 86400 + 13 * 3600, monday + 86400 + 16 * 3600},
        {monday + 2 * 86400, monday + 2 * 86400 + 86399},  // Wednesday: no periods, the whole day
    };
    ASSERT_EQ(actuals().GetSize(), 4);
    for (int i = 0; i < 4; ++i) {
        auto* a = static_cast<CActuals*>(actuals().GetAt(i));
        EXPECT_EQ(a->ActStartDate, expected[i].start) << i;
        EXPECT_EQ(a->ActFinishDate, expected[i].finish) << i;
        EXPECT_DOUBLE_EQ(a->Value.Value, 100.0) << i;  // each period carries its day's share
        EXPECT_EQ(a->WeekTask, w);
        EXPECT_EQ(a->OwnerID, w->Id);
        EXPECT_EQ(a->ActualOwnerKind, CActuals::KindWeekTask);
        TextFormScope numeric(&TextForm::Numeric, true);
        EXPECT_EQ(a->FieldText(22), Format(L"%d", w->Id));
    }

    actuals().RemoveAll();
    actuals().BuildWeekTaskActuals(w, 15, 6);
    ASSERT_EQ(actuals().GetSize(), 1);
    auto* a = static_cast<CActuals*>(actuals().GetAt(0));
    EXPECT_EQ(a->ActStartDate, monday);
    EXPECT_EQ(a->ActFinishDate, monday + 7 * 86400 - 1);
    EXPECT_DOUBLE_EQ(a->Value.Value, 50.0);

    // Without a start nothing is made.
    actuals().RemoveAll();
    w->PeriodStart = 0;
    actuals().BuildWeekTaskActuals(w, 21, 7);
    EXPECT_EQ(actuals().GetSize(), 0);
}

namespace {

// A task whose field 58 is worth a fixed value.
class CValuedTask : public CTask {
public:
    double GetFieldValue(int field, double* out) override {
        const double v = field == 58 ? 270.0 : 0.0;
        if (out) *out = v;
        return v;
    }
};

}  // namespace

TEST_F(ActualsTest, TaskBuilderSpreadsTheTasksValue) {
    auto* t = new CValuedTask;
    t->pArray = &project->Tasks;
    project->Tasks.Add(t);
    t->Plan.Start = At(2023, 3, 15, 8);
    t->Plan.Finish = At(2023, 4, 20, 16);
    t->Plan.Dur = 27 * 28800;
    actuals().BuildTaskActuals(t, 58, 4);
    ASSERT_EQ(actuals().GetSize(), 2);
    auto* march = static_cast<CActuals*>(actuals().GetAt(0));
    auto* april = static_cast<CActuals*>(actuals().GetAt(1));
    EXPECT_EQ(march->ActStartDate, t->Plan.Start);
    EXPECT_EQ(april->ActFinishDate, t->Plan.Finish);
    EXPECT_DOUBLE_EQ(march->Value.Value + april->Value.Value, 270.0);
    EXPECT_EQ(march->Task, t);

    // A milestone makes nothing, whatever the period.
    actuals().RemoveAll();
    t->Type = 6;
    for (int code : {2, 4, 6, 7}) actuals().BuildTaskActuals(t, 58, code);
    EXPECT_EQ(actuals().GetSize(), 0);
}

TEST_F(ActualsTest, AssignmentBuilderNeedsATask) {
    CRes* r = NewRes();
    r->Plan.Start = At(2023, 3, 15, 8);
    r->Plan.Finish = At(2023, 4, 20, 16);
    r->Plan.Dur = 27 * 28800;
    actuals().BuildAssignmentActuals(r, 37, 4);
    EXPECT_EQ(actuals().GetSize(), 0);
    CTask* t = NewTask();
    t->AttachAssignment(r);
    actuals().BuildAssignmentActuals(r, 37, 4);
    ASSERT_EQ(actuals().GetSize(), 2);
    EXPECT_EQ(static_cast<CActuals*>(actuals().GetAt(0))->Res, r);
    EXPECT_EQ(static_cast<CActuals*>(actuals().GetAt(0))->ActStartDate, At(2023, 3, 1));
}

namespace {

// An assignment that records the field values set on it.
class CRecordingRes : public CRes {
public:
    bool SetFieldValue(int field, double value) override {
        set.push_back({field, value});
        return true;
    }
    std::vector<std::pair<int, double>> set;
};

}  // namespace

TEST_F(ActualsTest, RemovingATasksActualsResetsTheirOwners) {
    auto* r = new CRecordingRes;
    r->pArray = &project->Assignments;
    project->Assignments.Add(r);
    auto add = [&](int taskId, double value, TimeValue start) {
        CActuals* a = NewActual();
        a->ApplyRelation(CActuals::KindAssignment, r);
        a->TaskID = taskId;
        a->Field = 37;
        a->Value = CNumber(value);
        a->ActStartDate = start;
        a->ActFinishDate = start + 86399;
        r->CActualsList.push_back(a);
        return a;
    };
    add(9, 4, 0);
    CActuals* kept = add(4, 6, 86400);
    add(9, 5, 2 * 86400);
    AddUniqueUInt(r->ActualFieldsForWrite(), 37);

    actuals().RemoveByOwner(9);
    ASSERT_EQ(actuals().GetSize(), 1);
    EXPECT_EQ(actuals().GetAt(0), kept);
    ASSERT_EQ(r->CActualsList.size(), 1u);
    EXPECT_EQ(r->CActualsList[0], kept);
    // The field is set once to the sum of what is left.
    ASSERT_EQ(r->set.size(), 1u);
    EXPECT_EQ(r->set[0], (std::pair<int, double>{37, 6.0}));
    EXPECT_EQ(actuals().FindAssignmentActual(r, 86400, 0, 37), kept);

    actuals().RemoveByOwner(123);
    EXPECT_EQ(actuals().GetSize(), 1);

    // A task's own actual leaves the task's list.
    CTask* t = NewTask();
    CActuals* own = NewActual();
    own->ApplyRelation(CActuals::KindTask, t);
    t->ActualsList.push_back(own);
    actuals().RemoveByOwner(t->Id);
    EXPECT_TRUE(t->ActualsList.empty());
    EXPECT_EQ(actuals().GetSize(), 1);
}

TEST_F(ActualsTest, AssignmentSumsItsOwnActuals) {
    CRes* r = NewRes();
    CActuals* a = NewActual();
    a->ApplyRelation(CActuals::KindAssignment, r);
    a->Field = 37;
    a->Value = CNumber(8);
    a->ActStartDate = At(2023, 3, 13);
    a->ActFinishDate = At(2023, 3, 15);
    r->CActualsList.push_back(a);

    double v = -1;
    int state = 0;
    bool flag = true;
    EXPECT_DOUBLE_EQ(r->SumActuals(37, v, At(2023, 3, 13), At(2023, 3, 14), state, flag), 4.0);
    EXPECT_EQ(state, 2);
    EXPECT_FALSE(flag);
    state = 0;
    EXPECT_EQ(r->SumActuals(37, v, At(2023, 3, 20), At(2023, 3, 21), state, flag), 0.0);
    EXPECT_EQ(state, 1);  // the field has actuals, none in the span
    state = 0;
    EXPECT_EQ(r->SumActuals(37, v, 0, 0, state, flag), 8.0);
    state = 0;
    EXPECT_EQ(r->SumActuals(24, v, 0, 0, state, flag), 0.0);
    EXPECT_EQ(state, 0);
}

TEST_F(ActualsTest, RecordDefaultsOfTheModel) {
    CActuals a;
    CFill fill;
    fill.SetColor(0xFF112233u);
    a.SetStyleOf(9, fill);
    EXPECT_NE(a.Fill().Color2, 0xFF112233u);
    a.SetStyleOf(8, fill);
    EXPECT_EQ(a.Fill().Color2, 0xFF112233u);
    CFill out;
    a.GetStyleOf(7, out);
    EXPECT_NE(out.Color2, 0xFF112233u);
    a.GetStyleOf(8, out);
    EXPECT_EQ(out.Color2, 0xFF112233u);

    a.ActStartDate = 100;
    a.ActFinishDate = 200;
    EXPECT_EQ(a.GetStartOrFinish(0), 100);
    EXPECT_EQ(a.GetStartOrFinish(1), 200);
    EXPECT_EQ(a.GetStartOrFinish(2), 0);
    TimeValue point = 0;
    EXPECT_EQ(a.GetProgressPoint(point, 555), 555);
    EXPECT_EQ(a.GetTargetPoint(point, 777), 777);
    EXPECT_TRUE(a.IsInUse());
    std::wstring text = L"x";
    a.GetMapText(text);
    EXPECT_EQ(text, L"");
    text = L"  label ";
    a.GetLabel(text, 3);
    EXPECT_EQ(text, L"label");
}

// A resource that goes takes its recorded actuals along at the next
// distribution, which must not reach into the resource that is gone.
TEST_F(ActualsTest, ActualsOfADeletedResourceAreDroppedWithoutTouchingIt) {
    CResourcePool* kept = NewResource(L"Crane");
    CResourcePool* going = NewResource(L"Lift");
    for (CResourcePool* r : {kept, going}) {
        CActuals* a = NewActual();
        a->ApplyRelation(CActuals::KindResource, r);
        a->ActStartDate = At(2026, 3, 2, 8);
        a->ActFinishDate = At(2026, 3, 2, 16);
        a->Field = 162;
    }
    project->DistributeActualsToResources();
    ASSERT_EQ(going->ActualsList.size(), 1u);
    doc.ResourcePools().RemoveItem(going, false);
    project->DistributeActualsToResources();
    ASSERT_EQ(actuals().GetSize(), 1);
    const auto* left = static_cast<CActuals*>(actuals().GetAt(0));
    EXPECT_EQ(left->ResourcePool, kept);
    EXPECT_EQ(kept->ActualsList.size(), 1u);
}

}  // namespace lumora::test
