#include <functional>

#include "TaskFixture.h"
#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/core/TextUtil.h"
#include "model/options/VexoData.h"

namespace lumora::test {
namespace {

TEST_F(TaskTest, NewTaskHasTheRecordDefaults) {
    CTask t;
    EXPECT_EQ(t.Plan.Dur, 288000);
    EXPECT_EQ(t.BarType, 3);
    EXPECT_FLOAT_EQ(t.Extra().Line.Width, 3.0f);
    EXPECT_EQ(t.Extra().Line.Color, 0xFF000000u);
    EXPECT_EQ(t.SumAmounts, 1);
    EXPECT_EQ(t.BarText, 1);
    EXPECT_EQ(t.PlaceId, -1);
    EXPECT_DOUBLE_EQ(t.WorkGroupCount.Value, 1.0);
    EXPECT_DOUBLE_EQ(t.VertPos.Value, 0.5);
    EXPECT_DOUBLE_EQ(t.PlaceBarHgt.Value, 1.0);
    EXPECT_EQ(t.CreatedBy, UserName());
    EXPECT_FALSE(t.CreatedBy.empty());
    EXPECT_EQ(t.Extra().Share1, 50);
    EXPECT_EQ(t.Extra().Share2, 50);
    EXPECT_EQ(t.CopiedFromId, -1);
    EXPECT_FLOAT_EQ(t.Extra().TextPos1, 12.0f);
    EXPECT_FLOAT_EQ(t.Extra().TextPos2, 12.0f);
    EXPECT_EQ(t.Extra().Bar.Color1, 0xFF00FFFFu);
    EXPECT_EQ(t.Extra().Bar.Color2, 0xFF0000FFu);
    EXPECT_EQ(t.Extra().Font.FaceName, L"Arial");
    EXPECT_EQ(t.Extra().SymbolFont.FaceName, L"WingDings");
    EXPECT_EQ(t.Extra().SymbolFont.Character, 40);
    EXPECT_EQ(t.Extra().Symbol.LineWidth, 3);
    EXPECT_EQ(t.Extra().Symbol.Size, 10);
    // The seven flag bytes: 0, 1, 1, 1, 1, 1, 0.
    const uint8_t flags[7] = {t.RunFlag, t.AskedPin, t.AskedClearMustStart, t.AskedSetAlap, t.AskedClearAlap,
                              t.FreeDates, t.OutsideBounds};
    const uint8_t expected[7] = {0, 1, 1, 1, 1, 1, 0};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(flags[k], expected[k]) << "flag byte " << k;
    EXPECT_EQ(t.GetTypeCode(), DataType::Task);
    EXPECT_EQ(t.GetFieldCount(), 517);
    // A new task belongs to no collection until one adds it.
    EXPECT_EQ(t.pArray, nullptr);
}

TEST_F(TaskTest, CopyClampsBuffersDropsChainNeighboursAndNoValues) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* src = AddTask(L"Source");
    src->StartBuffer.Seconds = 3000000000LL;
    src->EndBuffer.Seconds = 60;
    src->PlacePred = a;
    src->PlaceSucc = b;
    src->TaskPoolPred = a;
    src->TaskPoolSucc = b;
    src->Code = L"  C-1 ";
    src->ExtraForWrite().Number[3].Value = NoValue;
    src->ExtraForWrite().Number2[29].Value = NoValue;
    src->CommCost.Value = NoValue;
    src->PlaceBarPos.Value = NoValue;
    src->ExtraForWrite().Text[29] = L"last";
    src->ExtraForWrite().Number[0].Value = 7.5;
    src->DurationUnit = 9;
    src->SetQumoId(L"Q-1");
    src->ExtraForWrite().UserDates[19] = At(2024, 5, 3);

    CTask copy;
    copy.Copy(*src);
    EXPECT_EQ(copy.StartBuffer.Seconds, 0x7fffffff);
    EXPECT_EQ(copy.EndBuffer.Seconds, 60);
    EXPECT_EQ(copy.BufferFlags & 6, 6);
    EXPECT_EQ(copy.PlacePred, nullptr);
    EXPECT_EQ(copy.PlaceSucc, nullptr);
    EXPECT_EQ(copy.TaskPoolPred, nullptr);
    EXPECT_EQ(copy.TaskPoolSucc, nullptr);
    EXPECT_EQ(copy.Code, L"C-1");
    EXPECT_EQ(copy.Extra().Number[3].Value, 0.0);
    EXPECT_EQ(copy.Extra().Number2[29].Value, 0.0);
    EXPECT_EQ(copy.CommCost.Value, 0.0);
    EXPECT_EQ(copy.PlaceBarPos.Value, 0.0);
    EXPECT_EQ(copy.Extra().Number[0].Value, 7.5);
    EXPECT_EQ(copy.Extra().Text[29], L"last");
    EXPECT_EQ(copy.DurationUnit, 4);
    EXPECT_EQ(copy.QumoId(), L"Q-1");
    EXPECT_EQ(copy.Extra().UserDates[19], At(2024, 5, 3));
    EXPECT_EQ(copy.pArray, src->pArray);

    ValueGuard<bool> noIds(CopyWithoutServerIds, true);
    CTask other;
    other.Copy(*src);
    EXPECT_TRUE(other.QumoId().empty());
}

TEST_F(TaskTest, CopyReestablishesTheFinishFromTheStart) {
    CTask* src = AddTask(L"Source");
    src->Plan.Start = At(2024, 5, 6, 8);  // Monday
    src->Plan.Dur = 2 * 28800;
    CTask* copy = AddTask(L"Copy");
    copy->Copy(*src);
    EXPECT_EQ(copy->Plan.Finish, At(2024, 5, 7, 16));
}

TEST_F(TaskTest, TextFieldsCompareWithoutCase) {
    CTask a, b;
    a.ExtraForWrite().Text[4] = L"abc";
    b.ExtraForWrite().Text[4] = L"ABC";
    EXPECT_TRUE(a.TextFieldEquals(b, 4));
    EXPECT_FALSE(a.TextFieldEquals(b, 30));
    b.ExtraForWrite().Text[4] = L"abd";
    EXPECT_FALSE(a.TextFieldEquals(b, 4));
}

TEST_F(TaskTest, PlaceIdMinusOneLooksNothingUp) {
    // A place whose id is -1 would be found by a look-up.
    AddPlace(-1, L"P");
    CTask* t = AddTask(L"T");
    EXPECT_EQ(t->GetPlace(), nullptr);
    CPlace* p = AddPlace(7, L"Q");
    t->PlaceId = 7;
    EXPECT_EQ(t->GetPlace(), p);
    EXPECT_EQ(t->PlaceCache, p);
}

TEST_F(TaskTest, AncestorTestsStayInOneProject) {
    CTask* parent = AddTask(L"P");
    CTask* child = AddTask(L"C", parent);
    EXPECT_TRUE(parent->IsAncestorOf(child));
    EXPECT_TRUE(parent->IsAncestorOf(parent));
    EXPECT_FALSE(child->IsAncestorOf(parent));
    EXPECT_TRUE(child->HasAncestor(parent));
    CTask loose;
    EXPECT_FALSE(loose.IsAncestorOf(child));
}

// --- Effective constraints ---

struct ConstraintCase {
    const char* name;
    TimeValue CTask::*taskMember;
    TimeValue CPlace::*placeMember;
    std::function<TimeValue(CTask&)> get;
    bool placeFromOne;  // the place's value counts from 1, else when non-zero
    bool belowOneIsZero;
};

TEST_F(TaskTest, EffectiveConstraintsTakeTheLeafPlaceOverTheLeafTask) {
    const ConstraintCase cases[] = {
        {"MustStart", &CTask::MustStart, &CPlace::MustStart, [](CTask& t) { return t.GetMustStart(); }, true, true},
        {"MustFinish", &CTask::MustFinish, &CPlace::MustFinish, [](CTask& t) { return t.GetMustFinish(); }, true, true},
        {"StartNoEarlier", &CTask::StartNoEarlier, &CPlace::StartNoEarlier, [](CTask& t) { return t.GetStartNoEarlier(); },
         false, false},
        {"StartNoLater", &CTask::StartNoLater, &CPlace::StartNoLater, [](CTask& t) { return t.GetStartNoLater(); }, false,
         false},
        {"FinishNoEarlier", &CTask::FinishNoEarlier, &CPlace::FinishNoEarlier,
         [](CTask& t) { return t.GetFinishNoEarlier(); }, false, false},
        {"FinishNoLater", &CTask::FinishNoLater, &CPlace::FinishNoLater, [](CTask& t) { return t.GetFinishNoLater(); },
         false, false},
    };
    const TimeValue may1 = At(2024, 5, 1, 8), may3 = At(2024, 5, 3, 8);
    int nextPlace = 10;
    for (const ConstraintCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With one kind set at a time, the quick test for any bound agrees
        // with the getter of that kind.
        auto expect = [&](CTask& t, TimeValue v) {
            EXPECT_EQ(c.get(t), v);
            EXPECT_EQ(schedule::HasDateBounds(t), v != 0);
        };
        CPlace* place = AddPlace(nextPlace++, L"P");
        CTask* task = AddTask(L"T");
        task->PlaceId = place->Id;
        expect(*task, 0);
        place->*c.placeMember = may1;
        expect(*task, may1);
        task->*c.taskMember = may3;
        expect(*task, may1);
        // The place's own value is not set: the task's counts.
        place->*c.placeMember = 0;
        expect(*task, may3);
        // A negative place value counts only where any non-zero value does.
        place->*c.placeMember = -5;
        expect(*task, c.placeFromOne ? may3 : -5);
        place->*c.placeMember = may1;
        // A place with a sub-place is no leaf: the task's own value.
        CPlace* sub = AddPlace(nextPlace++, L"S", place);
        (void)sub;
        expect(*task, may3);
        // A summary task has no effective constraint of its own.
        CTask* child = AddTask(L"Child", task);
        (void)child;
        expect(*task, 0);
        // A stored value below 1 of a leaf task.
        CTask* leaf = AddTask(L"Leaf");
        leaf->*c.taskMember = -7;
        expect(*leaf, c.belowOneIsZero ? 0 : -7);
    }
}

TEST_F(TaskTest, MustStartMovedToWorkingTimeOnRequest) {
    CTask* t = AddTask(L"T");
    t->MustStart = At(2024, 5, 4, 10);  // Saturday
    EXPECT_EQ(t->GetMustStart(false), At(2024, 5, 4, 10));
    EXPECT_EQ(t->GetMustStart(true), At(2024, 5, 6, 8));
}

TEST_F(TaskTest, SetMustStartAfterTheFixedFinishChangesNothingAndAsksNothing) {
    CTask* t = AddTask(L"T");
    t->MustStart = At(2024, 5, 1, 8);
    t->MustFinish = At(2024, 5, 3, 16);
    EXPECT_EQ(t->SetMustStart(At(2024, 5, 6, 8), true), At(2024, 5, 1, 8));
    EXPECT_EQ(t->MustStart, At(2024, 5, 1, 8));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TaskTest, SetMustStartOnASaturdayAsksWhenMondayLiesAfterTheFinish) {
    CTask* t = AddTask(L"T");
    t->Plan.Dur = 28800;
    t->MustFinish = At(2024, 5, 5, 12);  // Sunday
    // Cancel leaves the task as it was.
    messages.Push(Msg::IdCancel);
    t->SetMustStart(At(2024, 5, 4, 10), true);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, LoadResString(34441));
    EXPECT_EQ(t->MustStart, 0);
    EXPECT_EQ(t->MustFinish, At(2024, 5, 5, 12));
    // OK moves the finish behind the new start.
    messages.Push(Msg::IdOk);
    EXPECT_EQ(t->SetMustStart(At(2024, 5, 4, 10), true), At(2024, 5, 6, 8));
    EXPECT_EQ(t->MustStart, At(2024, 5, 6, 8));
    EXPECT_EQ(t->Plan.Start, At(2024, 5, 6, 8));
    EXPECT_EQ(t->LateStart, At(2024, 5, 6, 8));
    EXPECT_EQ(t->MustFinish, At(2024, 5, 6, 16));
    EXPECT_EQ(t->Plan.Finish, At(2024, 5, 6, 16));
    EXPECT_EQ(t->FreeDates, 0);
}

TEST_F(TaskTest, SetMustFinishNotAfterTheStartChangesNothing) {
    CTask* t = AddTask(L"T");
    t->MustStart = At(2024, 5, 6, 8);
    EXPECT_EQ(t->SetMustFinish(At(2024, 5, 6, 8), true), 0);
    EXPECT_EQ(t->MustFinish, 0);
    EXPECT_EQ(t->SetMustFinish(At(2024, 5, 7, 16), true), At(2024, 5, 7, 16));
    EXPECT_EQ(t->LateFinish, At(2024, 5, 7, 16));
    EXPECT_EQ(t->SetMustFinish(0, true), 0);
    EXPECT_EQ(t->MustFinish, 0);
}

TEST_F(TaskTest, SetStartFixesTheStartAndMovesTheFinish) {
    CTask* t = AddTask(L"T");
    t->Plan.Dur = 28800;
    EXPECT_EQ(t->SetStart(At(2024, 5, 4, 9)), At(2024, 5, 6, 8));
    EXPECT_EQ(t->MustStart, At(2024, 5, 6, 8));
    EXPECT_EQ(t->Plan.Finish, At(2024, 5, 6, 16));
    EXPECT_EQ(t->MustFinish, 0);
    EXPECT_EQ(t->SetStart(0), 0);
    EXPECT_EQ(t->MustStart, 0);
}

TEST_F(TaskTest, AlapTaskReportsLateDatesOutsideARun) {
    CTask* t = AddTask(L"T");
    t->ALAP = 1;
    t->Plan.Start = At(2024, 5, 6, 8);
    t->Plan.Finish = At(2024, 5, 6, 16);
    t->LateStart = At(2024, 5, 8, 8);
    t->LateFinish = At(2024, 5, 8, 16);
    EXPECT_EQ(t->GetStart(false), t->LateStart);
    EXPECT_EQ(t->GetFinish(), t->LateFinish);
    t->EditAct().Start = At(2024, 5, 7, 8);
    EXPECT_EQ(t->GetStart(false), t->ReadAct().Start);
    project->InCalculation = true;
    EXPECT_EQ(t->GetStart(false), t->Plan.Start);
    EXPECT_EQ(t->GetFinish(), t->Plan.Finish);
    // The drawn limits keep the ALAP rule inside a run.
    EXPECT_EQ(t->GetStartConstraintTime(), t->ReadAct().Start);
    EXPECT_EQ(t->GetFinishConstraintTime(), t->LateFinish);
}

TEST_F(TaskTest, StartOverSubTasksSkipsKindsFiveAndSix) {
    CTask* parent = AddTask(L"P");
    CTask* a = AddTask(L"A", parent);
    CTask* b = AddTask(L"B", parent);
    parent->Plan.Start = At(2024, 5, 1, 8);
    a->Plan.Start = At(2024, 5, 7, 8);
    b->Plan.Start = At(2024, 5, 6, 8);
    b->Type = 5;
    EXPECT_EQ(parent->GetStart(true), At(2024, 5, 7, 8));
    a->Type = 6;
    EXPECT_EQ(parent->GetStart(true), At(2024, 5, 1, 8));
}

TEST_F(TaskTest, ScheduleKeywordsAndPlaceTypes) {
    CTask t;
    t.ParseScheduleKeyword(L"alap");
    EXPECT_EQ(t.ALAP, 1);
    t.ParseScheduleKeyword(L"Earliest");
    EXPECT_EQ(t.ALAP, 1) << "only the import reads the long words";
    {
        ValueGuard<bool> import(ImportMode, true);
        t.ParseScheduleKeyword(L"Earliest");
        EXPECT_EQ(t.ALAP, 0);
        t.ParseScheduleKeyword(L"lAtEsT");
        EXPECT_EQ(t.ALAP, 1);
    }
    t.ParseScheduleKeyword(L"whenever");
    EXPECT_EQ(t.ALAP, 1);
    EXPECT_EQ(CTask::GetScheduleKeyword(0), L"ASAP");
    EXPECT_EQ(CTask::GetScheduleKeyword(2), L"");

    const std::pair<const wchar_t*, int> placeTypes[] = {
        {L"downward line", 2}, {L"Laskeva viiva", 2}, {L"Upward Line", 1}, {L"Inte synlig", 0},
        {L"TEHTÄVÄ EI NÄY", 0}, {L"alue", 3},         {L"Area", 3},
    };
    for (const auto& [text, type] : placeTypes) {
        t.PlaceType = 9;
        t.ParsePlaceType(text);
        EXPECT_EQ(t.PlaceType, type) << std::string(text, text + wcslen(text));
    }
    t.PlaceType = 1;
    t.ParsePlaceType(LoadResString(559));
    EXPECT_EQ(t.PlaceType, 4);
    t.ParsePlaceType(L"sideways");
    EXPECT_EQ(t.PlaceType, 4);
    {
        TextFormScope numeric(&TextForm::Numeric, true);
        t.ParsePlaceType(L"2");
        EXPECT_EQ(t.PlaceType, 2);
        EXPECT_EQ(CTask::GetBarTypeText(5), L"5");
    }
    EXPECT_EQ(CTask::GetBarTypeText(7), L"");
    EXPECT_EQ(CTask::GetPlaceTextModeText(4, true), L"");
    EXPECT_EQ(CTask::GetPlaceTextModeText(4, false), LoadResString(34414));
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

TEST_F(TaskTest, OverallSpanTakesTheSourcesTheOptionsName) {
    CTask* parent = AddTask(L"P");
    CTask* child = AddTask(L"C", parent);
    parent->Plan.Start = At(2024, 5, 6, 8);
    parent->Plan.Finish = At(2024, 5, 10, 16);
    child->Plan.Start = At(2024, 5, 7, 8);
    child->Plan.Finish = At(2024, 5, 8, 16);
    child->TgtForWrite().Start = At(2024, 5, 1, 8);
    child->ExtraForWrite().UserDates[12] = At(2024, 5, 20, 8);
    EXPECT_EQ(parent->CalcOverallStart(), At(2024, 5, 6, 8));
    EXPECT_EQ(parent->CalcOverallFinish(), At(2024, 5, 10, 16));
    CVexoData& o = Options();
    ValueGuard<bool> target(o.OverallWithTarget, true);
    ValueGuard<bool> dates(o.OverallWithUserDates, true);
    EXPECT_EQ(parent->CalcOverallStart(), At(2024, 5, 1, 8));
    EXPECT_EQ(parent->CalcOverallFinish(), At(2024, 5, 20, 8));
    EXPECT_EQ(parent->OverallStart, At(2024, 5, 1, 8));
    EXPECT_EQ(child->CalcOverallStart(), At(2024, 5, 1, 8));
}

TEST_F(TaskTest, PlaceRowCountsThePlaceTreeInOutlineOrder) {
    CPlace* a = AddPlace(1, L"A");
    CPlace* a1 = AddPlace(2, L"A1", a);
    CPlace* b = AddPlace(3, L"B");
    (void)a1;
    CTask* t = AddTask(L"T");
    EXPECT_EQ(t->GetPlaceRow(), 0);
    t->PlaceId = b->Id;
    EXPECT_EQ(t->GetPlaceRow(), 3);
}

TEST_F(TaskTest, FilledFromAProcurementRow) {
    CTask* t = AddTask(L"T");
    CProcurementRow row;
    row.Id = 42;
    row.Name = L"Wall";
    row.Code = L"W";
    row.Amount = NoValue;
    row.PlanCost = 100;
    row.DurationDays = 1e9;
    row.ChangedBy = L"buyer";
    row.ChangedTime = At(1970, 6, 1);
    row.MustStart = At(2024, 5, 4, 10);
    t->SetFromDatabaseRow(row);
    EXPECT_EQ(t->Id, 42);
    EXPECT_EQ(t->Name, L"Wall");
    EXPECT_EQ(t->Plan.Amount, 0.0);
    EXPECT_EQ(t->Plan.CostTask, 100);
    EXPECT_EQ(t->Plan.Dur, 0x7fffffff);
    EXPECT_EQ(t->MustStart, At(2024, 5, 6, 8));
    EXPECT_EQ(t->MustFinish, 0);
    EXPECT_NE(t->Changed, At(1970, 6, 1)) << "a 1970 time is not taken";
}

}  // namespace
}  // namespace lumora::test
