#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "TaskFixture.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Actuals.h"
#include "model/records/FieldDef.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/core/Globals.h"
#include "platform/Exceptions.h"

using namespace lumora;
using namespace lumora::test;

namespace {

TimeValue Mar(int day, int hour = 0, int minute = 0) { return TIME::MakeTime(2024, 3, day, hour, minute); }

class WeekTaskFieldsTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        weekTasks().InitFieldDefs();
    }
    CWeekTaskArray& weekTasks() { return project->WeekTasks; }
    CWeekTask* AddWeekTask(CTask* task = nullptr) {
        auto* w = static_cast<CWeekTask*>(weekTasks().NewElement());
        weekTasks().Add(w);
        w->Task = task;
        w->SetStart(Mar(4, 8));
        w->SetFinish(Mar(8, 16));
        return w;
    }
    static void Set(CBaseData& d, int field, const std::wstring& text) {
        std::wstring t = text;
        d.SetFieldText(field, t);
    }
};

TEST_F(WeekTaskFieldsTest, CatalogueRows) {
    struct Row {
        int field;
        const wchar_t* name;
        int caption;
        CFieldDefBits flags;  // with the offered bit
        int group;
        int width;
        const wchar_t* column;
        const wchar_t* alias;
    };
    const Row rows[] = {
        {9, L"Code", 66, 0x10000013, 0, 255, L"", L"Code"},
        {10, L"Name", 57645, 0x80210002113ULL, 0, 4095, L"Name", L"Name"},
        {11, L"TaskMemo", 436, 0x10000013, 0, 255, L"Notes", L""},
        {12, L"Type", 554, 0x50000413, 0, 255, L"", L""},
        {13, L"TaskID", 106, 0x50000413, 0, 255, L"TaskID", L"Task"},
        {14, L"Place", 71, 0x50000413, 1, 255, L"Place", L"LocationID"},
        {15, L"PlanAmount", 180, 0x10100206, 4, 255, L"", L""},
        {16, L"ActAmount", 223, 0x1000010100207ULL, 6, 255, L"", L""},
        {17, L"PlanDuration", 183, 0x10100207, 4, 255, L"", L""},
        {18, L"ActDuration", 226, 0x1000010100207ULL, 6, 255, L"", L""},
        {19, L"PlanHours", 221, 0x10100207, 4, 255, L"", L""},
        {20, L"ActHours", 258, 0x1000010100207ULL, 6, 255, L"", L""},
        {21, L"PlanCost", 184, 0x10100207, 4, 255, L"", L""},
        {22, L"ActCost", 227, 0x1000010100207ULL, 6, 255, L"", L""},
        {23, L"EarlyStart", 178, 0x4001020020bULL, 3, 255, L"EarlyStart", L""},
        {24, L"EarlyFinish", 179, 0x4001040020bULL, 3, 255, L"EarlyFinish", L""},
        {25, L"ActStart", 334, 0x104001020020bULL, 6, 255, L"ActualStart", L"Begin"},
        {26, L"ActFinish", 335, 0x104001040020bULL, 6, 255, L"ActualFinish", L"End"},
        {27, L"ActMoment", 387, 0x104001040020bULL, 6, 255, L"", L""},
        {28, L"Font", 38, 0x10020503, 2, 50, L"", L""},
        {29, L"Bar", 437, 0x10040503, 2, 99, L"", L""},
        {100, L"StartPos", 34333, 0x10000607, 1, 255, L"", L""},
        {101, L"EndPos", 34334, 0x10000607, 1, 255, L"", L""},
        {102, L"OnSchedule", 105, 0x2000010000617ULL, 3, 255, L"", L""},
        {103, L"ProjCode", 903, 0xb0000012, 0, 255, L"", L""},
        {104, L"Periods", 34725, 0x10000413, 3, 255, L"", L""},
        {105, L"Unit", 435, 0x10000013, 4, 255, L"Unit", L""},
        {106, L"Finished", 34124, 0x10000e03, 6, 255, L"", L""},
        {107, L"TaskStart", 34726, 0x4001020020aULL, 3, 255, L"TaskStart", L""},
        {108, L"TaskFinish", 34727, 0x4001040020aULL, 3, 255, L"TaskFinish", L""},
        {119, L"TT", 34731, 0x14108206, 4, 255, L"", L""},
        {130, L"OnScheduleYes", 34729, 0x2000010000206ULL, 3, 255, L"", L""},
        {131, L"OnScheduleNo", 34730, 0x2000010000206ULL, 3, 255, L"", L""},
        {132, L"TaskName", 34737, 0x10000012, 0, 255, L"TaskName", L"TaskName"},
        {133, L"ProjName", 904, 0xb0000012, 0, 255, L"", L""},
        {134, L"ForecastAmount", 34756, 0x10100207, 4, 255, L"", L""},
        {135, L"ForecastRemAmount", 34757, 0x10100206, 4, 255, L"", L""},
        {136, L"RemPlanAmount", 260, 0x10100206, 4, 255, L"", L""},
        {137, L"Res", 68, 0x10010413, 4, 255, L"Res", L""},
        {138, L"Line", 438, 0x10080503, 2, 31, L"", L""},
        {139, L"PlaceType", 502, 0x50000413, 2, 16, L"", L""},
        {140, L"BarText", 564, 0x10000a03, 2, 16, L"", L""},
        {141, L"PlaceText", 563, 0x50000413, 2, 16, L"", L""},
        {142, L"MapData", 788, 0x10000013, 0, 255, L"", L""},
        {143, L"MapText", 34694, 0x10000013, 0, 255, L"", L""},
        // Not offered: the offered bit is cleared.
        {144, L"Hier", 63, 0x10004100, 0, 32, L"OutlineNumber", L""},
        {145, L"Week", 36, 0x10000000, 0, 32, L"Week", L""},
    };
    CFieldDef def;
    for (const Row& r : rows) {
        weekTasks().GetFieldDef(r.field, &def);
        EXPECT_EQ(def.CodeName, r.name) << r.field;
        EXPECT_EQ(def.CaptionId, r.caption) << r.field;
        EXPECT_EQ(def.Flags, r.flags) << r.field;
        EXPECT_EQ(def.Group, r.group) << r.field;
        EXPECT_EQ(def.TextLength, r.width) << r.field;
        EXPECT_EQ(def.ProjectXmlName, r.column) << r.field;
        EXPECT_EQ(def.ModelExchangeName, r.alias) << r.field;
    }
    weekTasks().GetFieldDef(14, &def);
    EXPECT_EQ(def.Position, 1);
    // Every field has a name of its own.
    std::vector<std::wstring> names;
    for (int f = 9; f < CWeekTaskArray::kFieldCount; ++f) {
        weekTasks().GetFieldDef(f, &def);
        ASSERT_FALSE(def.CodeName.empty()) << f;
        for (const std::wstring& n : names) EXPECT_NE(n, def.CodeName) << f;
        names.push_back(def.CodeName);
    }
}

TEST_F(WeekTaskFieldsTest, FamiliesByRule) {
    struct Case {
        int field;
        std::wstring name;
        std::wstring caption;
        CFieldDefBits flags;
        int group;
        std::wstring column;
    };
    const Case cases[] = {
        {30, L"Text1", Format(LoadResString(59), 1), 0x10800013, 11, L""},
        {59, L"Text30", Format(LoadResString(59), 30), 0x10800013, 11, L""},
        {60, L"Start1", LoadResString(42) + L"1", 0x1020020b, 16, L"Start1"},
        {69, L"Start10", LoadResString(42) + L"10", 0x1020020b, 16, L"Start10"},
        {70, L"Bool1", Format(LoadResString(61), 1), 0x90000e03, 14, L""},
        {99, L"Bool30", Format(LoadResString(61), 30), 0x90000e03, 14, L""},
        {109, L"Number1", Format(LoadResString(60), 1), 0x10000247, 12, L""},
        {118, L"Number10", Format(LoadResString(60), 10), 0x10000247, 12, L""},
        {120, L"Finish1", LoadResString(43) + L"1", 0x1040020b, 16, L"Finish1"},
        {129, L"Finish10", LoadResString(43) + L"10", 0x1040020b, 16, L"Finish10"},
    };
    CFieldDef def;
    for (const Case& c : cases) {
        weekTasks().GetFieldDef(c.field, &def);
        EXPECT_EQ(def.CodeName, c.name) << c.field;
        EXPECT_EQ(def.Caption, c.caption) << c.field;
        EXPECT_EQ(def.Flags, c.flags) << c.field;
        EXPECT_EQ(def.Group, c.group) << c.field;
        EXPECT_EQ(def.ProjectXmlName, c.column) << c.field;
    }
    // A text field with a choice list offers it.
    weekTasks().InitValueLists();
    weekTasks().GetValueList(1)->assign({L"dry", L"wet"});
    weekTasks().GetFieldDef(31, &def);
    EXPECT_EQ(def.Flags, 0x10800413u);
    EXPECT_EQ(weekTasks().GetValueCount(31), 2);
    std::wstring text;
    ASSERT_TRUE(weekTasks().GetValueText(31, 1, text));
    EXPECT_EQ(text, L"wet");
}

TEST_F(WeekTaskFieldsTest, EditLockFormulasAndUserCaptions) {
    CFieldDef def;
    // A formula makes the field a calculated one.
    weekTasks().Formulas[19] = L"[15]*2";
    weekTasks().GetFieldDef(19, &def);
    EXPECT_EQ(def.Group, 13);
    EXPECT_EQ(def.Flags, (0x10100207ULL & ~0x805ULL) | 0x4 | FieldBit::Shown);
    CWeekTask* w = AddWeekTask();
    EXPECT_FALSE(w->IsFieldEditable(19));
    weekTasks().Formulas[19].clear();
    EXPECT_TRUE(w->IsFieldEditable(19));
    // The document's edit lock takes the edit bit and the upper flags away.
    doc.PasswordFlags = 0x2000;
    doc.PasswordGiven = false;
    weekTasks().GetFieldDef(16, &def);
    EXPECT_EQ(def.Flags, 0x10100206ULL | FieldBit::Shown);
    doc.PasswordFlags = 0;
    // A user caption replaces the caption text.
    weekTasks().UserFieldNames[9] = L"Work package";
    weekTasks().GetFieldDef(9, &def);
    EXPECT_EQ(def.Caption, L"Work package");
    // A week task of no collection answers from the catalogue itself.
    CWeekTask loose;
    loose.GetFieldDef(137, &def);
    EXPECT_EQ(def.CodeName, L"Res");
    EXPECT_EQ(loose.GetFieldCount(), 146);
}

TEST_F(WeekTaskFieldsTest, PickLists) {
    CTask* a = AddTask(L"Walls");
    AddTask(L"Roof");
    CWeekTask* w = AddWeekTask(a);
    EXPECT_EQ(w->GetValueCount(CWeekTask::TaskField), 3);
    std::wstring text = L"stale";
    ASSERT_TRUE(w->GetValueText(CWeekTask::TaskField, 0, text));
    EXPECT_TRUE(text.empty());
    std::wstring label;
    a->GetLabel(label, 19);
    ASSERT_TRUE(w->GetValueText(CWeekTask::TaskField, 1, text));
    EXPECT_EQ(text, label);
    EXPECT_THROW(w->GetValueText(CWeekTask::TaskField, 3, text), CInvalidArgException);
    // A stored 4 shows the fifth caption, though the list offers four.
    EXPECT_EQ(w->GetValueCount(CWeekTask::PlaceTypeField), 4);
    w->PlaceType = 4;
    EXPECT_EQ(w->FieldText(CWeekTask::PlaceTypeField), LoadResString(559));
    w->PlaceType = 5;
    EXPECT_TRUE(w->FieldText(CWeekTask::PlaceTypeField).empty());
    EXPECT_EQ(w->GetValueCount(CWeekTask::OnScheduleField), 3);
    EXPECT_EQ(w->GetValueCount(70), 2);
    ASSERT_TRUE(w->GetValueText(70, 1, text));
    EXPECT_EQ(text, LoadResString(34093));
    // The positions of the place's poles.
    CPlace* place = AddPlace(5, L"A");
    w->Place = place;
    EXPECT_EQ(w->GetValueCount(100), 0);
    for (double from : {0.0, 40.0}) {
        auto* space = static_cast<CPoleSpace*>(place->PoleSpace.NewElement());
        space->StartPos.Value = from;
        space->EndPos.Value = from + 40;
        place->PoleSpace.Add(space);
    }
    EXPECT_EQ(w->GetValueCount(100), 3);
    ASSERT_TRUE(w->GetValueText(101, 2, text));
    EXPECT_EQ(text, L"80");
}

TEST_F(WeekTaskFieldsTest, FieldCases) {
    CTask* t = AddTask(L"Walls");
    CWeekTask* w = AddWeekTask(t);
    w->DurationUnit = DurationUnit::Day;
    w->Code = L"W1";
    w->Name = L"Walls week 10";
    // The amount scales the duration.
    w->PlanAmount.Value = 10;
    w->PlanDuration = CPeriod(int64_t{2 * 28800});
    Set(*w, 15, L"20");
    EXPECT_EQ(w->PlanDuration.Seconds, 4 * 28800);
    w->PlanAmount.Value = 0;
    Set(*w, 15, L"20");
    EXPECT_EQ(w->PlanDuration.Seconds, 4 * 28800);
    w->SetFieldValue(15, 40);
    EXPECT_EQ(w->PlanDuration.Seconds, 8 * 28800);
    // A typed duration moves the finish to the end of the day period in
    // which it ends.
    Set(*w, 17, L"2");
    EXPECT_EQ(w->PlanDuration.Seconds, 2 * 28800);
    EXPECT_EQ(w->EarlyFinish, Mar(5, 16));
    // The hours follow the crew.
    EXPECT_TRUE(w->IsFieldEditable(19));
    Set(*w, 137, L"Mason;Helper");
    EXPECT_FALSE(w->IsFieldEditable(19));
    EXPECT_FALSE(w->IsFieldEditable(20));
    // Place types from captions of any language; a bare number only while
    // exchanging.
    Set(*w, CWeekTask::PlaceTypeField, L"Upward line");
    EXPECT_EQ(w->PlaceType, 1);
    Set(*w, CWeekTask::PlaceTypeField, L"laskeva viiva");
    EXPECT_EQ(w->PlaceType, 2);
    Set(*w, CWeekTask::PlaceTypeField, L"3");
    EXPECT_EQ(w->PlaceType, 2);
    {
        TextFormScope numeric(&TextForm::Numeric, true);
        Set(*w, CWeekTask::PlaceTypeField, L"3");
        EXPECT_EQ(w->PlaceType, 3);
    }
    // Positions stay on the place.
    CPlace* place = AddPlace(5, L"A");
    place->StartPos.Value = 0;
    place->EndPos.Value = 100;
    w->Place = place;
    Set(*w, 100, L"500");
    EXPECT_DOUBLE_EQ(w->StartPos.Value, 100);
    Set(*w, 101, L"-5");
    EXPECT_DOUBLE_EQ(w->EndPos.Value, 0);
    // An unmatched schedule text leaves the value.
    w->OnSchedule = 2;
    Set(*w, CWeekTask::OnScheduleField, L"sometimes");
    EXPECT_EQ(w->OnSchedule, 2);
    Set(*w, CWeekTask::OnScheduleField, LoadResString(34094));
    EXPECT_EQ(w->OnSchedule, 1);
    // Flags, user texts and numbers.
    Set(*w, 72, BoolToText(true));
    EXPECT_EQ(w->Bools.Value, 4u);
    EXPECT_EQ(w->FieldText(72), BoolToText(true));
    Set(*w, 112, L"3.5");
    EXPECT_DOUBLE_EQ(w->Number[3].Value, 3.5);
    Set(*w, 121, L"12.03.24");
    EXPECT_EQ(w->Finish[1], Mar(12, 23, 59));
}

TEST_F(WeekTaskFieldsTest, TypeOneShowsOnlyItsDescription) {
    CWeekTask* w = AddWeekTask();
    w->Code = L"W1";
    w->PlanAmount.Value = 12;
    w->Type = 1;
    EXPECT_EQ(w->FieldText(9), L"W1");
    EXPECT_TRUE(w->FieldText(15).empty());
    EXPECT_EQ(w->FieldText(CWeekTask::TypeField), LoadResString(596));
    ValueGuard<bool> ids(IdExchangeMode, true);
    EXPECT_FALSE(w->FieldText(15).empty());
}

TEST_F(WeekTaskFieldsTest, RecordedPeriodsGiveTheValue) {
    CWeekTask* w = AddWeekTask();
    w->ActAmount.Value = 99;
    for (double v : {2.0, 3.0}) {
        auto* a = static_cast<CActuals*>(project->Actuals.NewElement());
        a->WeekTask = w;
        a->Field = 16;
        a->Value.Value = v;
        a->ActStartDate = Mar(4, 8);
        a->ActFinishDate = Mar(4, 16);
        project->Actuals.Add(a);
        w->CActualsList.push_back(a);
    }
    w->ActualFieldsForWrite().push_back(16);
    EXPECT_DOUBLE_EQ(w->GetFieldValue(16), 5.0);
    EXPECT_FALSE(w->IsFieldEditable(16));
}

TEST_F(WeekTaskFieldsTest, Labels) {
    CPlace* place = AddPlace(5, L"A");
    CWeekTask* w = AddWeekTask();
    w->Code = L"W1";
    w->Name = L"Walls";
    w->Place = place;
    const std::wstring p = place->FieldText(14);
    std::wstring text;
    w->GetLabel(text, 12);
    EXPECT_EQ(text, L"W1  Walls");
    w->GetLabel(text, 3);
    EXPECT_EQ(text, Trim(L"Walls  " + p));
    // Labels show dates with their weekday and time; the fields do not.
    w->GetLabel(text, 1);
    EXPECT_NE(text.find(L"08:00"), std::wstring::npos) << text;
    EXPECT_EQ(w->FieldText(23), L"04.03.24");
    w->GetLabel(text, 20);
    EXPECT_NE(text.find(L" : W1\r\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L" : Walls\r\n"), std::wstring::npos) << text;
    text = L"  kept  ";
    w->GetLabel(text, 7);
    EXPECT_EQ(text, L"kept");
}

TEST_F(WeekTaskFieldsTest, RemovingAWeekTaskTakesItsActualsAndNotes) {
    CTask* t = AddTask(L"Walls");
    CWeekTask* first = AddWeekTask(t);
    CWeekTask* second = AddWeekTask(t);
    weekTasks().FirstRoot = first;
    first->Next = second;
    project->BuildTaskWeekTasks(nullptr);
    ASSERT_EQ(t->WeekTasks.size(), 2u);
    auto* mine = static_cast<CActuals*>(project->Actuals.NewElement());
    mine->WeekTask = first;
    project->Actuals.Add(mine);
    auto* theirs = static_cast<CActuals*>(project->Actuals.NewElement());
    theirs->WeekTask = second;
    project->Actuals.Add(theirs);
    // A protected week task stays.
    first->Flags |= 0x2;
    EXPECT_FALSE(weekTasks().RemoveWeekTask(first));
    EXPECT_EQ(weekTasks().GetSize(), 2);
    first->Flags &= ~0x2u;
    EXPECT_TRUE(weekTasks().RemoveWeekTask(first));
    EXPECT_EQ(weekTasks().GetSize(), 1);
    EXPECT_EQ(weekTasks().FirstRoot.get(), second);
    ASSERT_EQ(project->Actuals.GetSize(), 1);
    EXPECT_EQ(project->Actuals.GetAt(0), theirs);
    ASSERT_EQ(t->WeekTasks.size(), 1u);
    EXPECT_EQ(t->WeekTasks[0], second);
    // The document removes the notes of the week task from every project.
    ASSERT_EQ(doc.notesRemovedOf.size(), 1u);
    EXPECT_EQ(doc.notesRemovedOf[0], static_cast<CBaseData*>(first));
}

TEST_F(WeekTaskFieldsTest, PositionsInThePlace) {
    CPlace* place = AddPlace(5, L"A");
    CWeekTask* w = AddWeekTask();
    EXPECT_FALSE(weekTasks().IsPositionInPlace(w));
    w->Place = place;
    place->StartPos.Value = 100;
    place->EndPos.Value = 0;
    struct Case {
        double start, end;
        bool inside;
    };
    const Case cases[] = {{10, 20, true}, {0, 0, false}, {0, 100, true}, {-1, 20, false}, {10, 101, false}};
    for (const Case& c : cases) {
        w->StartPos.Value = c.start;
        w->EndPos.Value = c.end;
        EXPECT_EQ(weekTasks().IsPositionInPlace(w), c.inside) << c.start << " " << c.end;
    }
    place->EndPos.Value = 100;
    w->StartPos.Value = 100;
    EXPECT_FALSE(weekTasks().IsPositionInPlace(w));
}

TEST_F(WeekTaskFieldsTest, CollectionAnswers) {
    std::vector<DefaultColumn> cols;
    weekTasks().GetDefaultColumns(cols, false);
    std::vector<int> fields;
    for (const DefaultColumn& c : cols) fields.push_back(c.field);
    EXPECT_EQ(fields, (std::vector<int>{0, 1, 9, 10, 23, 24, 12, 13, 14, 104, 30, 15, 19, 17}));
    weekTasks().GetDefaultColumns(cols, true);
    EXPECT_EQ(cols.size(), 1u);
    EXPECT_EQ(weekTasks().GetTypeName(), L"WeekTask");
    EXPECT_EQ(weekTasks().GetTableName(), L"WeekTask");
    EXPECT_FALSE(weekTasks().IsFieldShown(144, nullptr));
    EXPECT_TRUE(weekTasks().IsFieldShown(143, nullptr));
    CWeekTask* a = weekTasks().CreateElement();
    CWeekTask* b = weekTasks().CreateElement();
    EXPECT_EQ(b->Id, a->Id + 1);
    delete a;
    delete b;
}

TEST_F(WeekTaskFieldsTest, TheGatedItemsComeBackFromTheirRevisions) {
    CTask* t = AddTask(L"Walls");
    CWeekTask* w = AddWeekTask(t);
    w->Code = L"W1";
    w->Unit = L"m2";
    w->OnSchedule = 2;
    w->Finished = true;
    w->Number[0].Value = 4.5;
    w->Finish[0] = Mar(12, 23, 59);
    w->DayPeriodSet.Name = L"Early shift";
    w->ForecastAmount.Value = 12.5;
    w->Res = L"Mason";
    struct Case {
        int32_t revision;
        bool unit, numbers, finishes, periods;
    };
    const Case cases[] = {{303, false, false, false, false},
                          {304, true, false, false, false},
                          {305, true, true, false, false},
                          {306, true, true, true, false},
                          {307, true, true, true, true}};
    for (const Case& c : cases) {
        const Image img = SaveImage(c.revision, [&](CVexoArchive& ar) { weekTasks().SerializeAll(ar); });
        CProject* other = new CProject;
        doc.AddProject(other);
        LoadImage(img, [&](CVexoArchive& ar) { other->WeekTasks.SerializeAll(ar); });
        ASSERT_EQ(other->WeekTasks.GetSize(), 1) << c.revision;
        auto* back = static_cast<CWeekTask*>(other->WeekTasks.GetAt(0));
        EXPECT_EQ(back->Code, L"W1") << c.revision;
        EXPECT_EQ(back->Res, L"Mason") << c.revision;
        EXPECT_DOUBLE_EQ(back->ForecastAmount.Value, 12.5) << c.revision;
        EXPECT_EQ(back->Unit == L"m2", c.unit) << c.revision;
        EXPECT_EQ(back->OnSchedule == 2, c.unit) << c.revision;
        EXPECT_EQ(back->Finished, c.unit) << c.revision;
        EXPECT_EQ(back->Number[0].Value == 4.5, c.numbers) << c.revision;
        EXPECT_EQ(back->Finish[0] == Mar(12, 23, 59), c.finishes) << c.revision;
        EXPECT_EQ(back->DayPeriodSet.Name == L"Early shift", c.periods) << c.revision;
    }
}

TEST_F(WeekTaskFieldsTest, TheStateImageRestoresTheWeekTasksAndTheirActuals) {
    CTask* t = AddTask(L"Walls");
    CWeekTask* w = AddWeekTask(t);
    w->Code = L"W1";
    auto* a = static_cast<CActuals*>(project->Actuals.NewElement());
    a->WeekTask = w;
    a->Field = 16;
    a->Value.Value = 3;
    project->Actuals.Add(a);
    project->BuildTaskWeekTasks(nullptr);
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { weekTasks().SerializeState(ar); });
    w->Code = L"changed";
    AddWeekTask(t);
    project->Actuals.RemoveAll();
    LoadImage(img, [&](CVexoArchive& ar) { weekTasks().SerializeState(ar); });
    ASSERT_EQ(weekTasks().GetSize(), 1);
    auto* back = static_cast<CWeekTask*>(weekTasks().GetAt(0));
    EXPECT_EQ(back->Code, L"W1");
    ASSERT_EQ(project->Actuals.GetSize(), 1);
    ASSERT_EQ(t->WeekTasks.size(), 1u);
    EXPECT_EQ(t->WeekTasks[0], back);
}

}  // namespace
