#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "TaskFixture.h"
#include "model/records/FieldDef.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/records/archive/VexoArchive.h"
#include "model/options/VexoData.h"
#include "model/core/Globals.h"

namespace lumora::test {
namespace {

class ProgressSnapshotTest : public TaskTest {
protected:
    CProgressArray& snapshots() { return project->Progress; }

    static CLine LineOf(float width, Argb color) {
        CLine l;
        l.Width = width;
        l.Color = color;
        return l;
    }
};

TEST_F(ProgressSnapshotTest, SnapshotsTakeTheirLinesFromThePaletteByTheirIds) {
    ValueGuard<std::vector<CLine>> palette(Options().LinePalette,
                                           {LineOf(1, 0xFF000001u), LineOf(2, 0xFF000002u), LineOf(3, 0xFF000003u)});
    project->StatusTime = At(2026, 3, 4, 12);
    AddTask(L"Walls");
    CProgressInfo* first = snapshots().TakeSnapshot(L"March");
    CProgressInfo* second = snapshots().TakeSnapshot(L"April");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Id, 1);
    EXPECT_EQ(second->Id, 2);
    // 2n - 2 and 2n - 1 modulo the palette's three entries.
    EXPECT_EQ(first->Line.Color, 0xFF000001u);
    EXPECT_EQ(first->TgtLine.Color, 0xFF000002u);
    EXPECT_EQ(second->Line.Color, 0xFF000003u);
    EXPECT_EQ(second->TgtLine.Color, 0xFF000001u);
    EXPECT_EQ(first->Name, L"March");
    EXPECT_EQ(first->Start, At(2026, 3, 4, 12));
    EXPECT_EQ(first->Visible, 1);
    EXPECT_EQ(first->DisplayFlags, 3);
    // Without a palette the options' default progress lines stay.
    ValueGuard<std::vector<CLine>> none(Options().LinePalette, {});
    CProgressInfo* third = snapshots().TakeSnapshot(L"May");
    EXPECT_EQ(third->Line.Color, Options().ProgressLine.Color);
    EXPECT_EQ(third->TgtLine.Color, Options().TgtProgressLine.Color);
}

TEST_F(ProgressSnapshotTest, ItemsCopyTheTasksAndAssignmentsAtTheStatusDate) {
    project->StatusTime = At(2026, 3, 4, 12);
    CTask* walls = AddTask(L"Walls");
    CTask* roof = AddTask(L"Roof");
    walls->EditAct().Amount = 40;
    walls->EditAct().Hour = 16;
    walls->EditAct().CostAll = 500;
    walls->EditAct().Start = At(2026, 3, 2, 8);
    walls->Plan.Amount = 100;
    walls->Plan.Dur = 5 * 28800;
    walls->Plan.Hour = 40;
    walls->Plan.CostAll = 0;
    walls->TgtForWrite().Amount = 120;
    CRes* crew = AddAssignment(walls);
    crew->Act.Hour = 12;
    crew->Act.Cost = 300;

    CProgressInfo* s = snapshots().TakeSnapshot(L"Week 10");
    ASSERT_EQ(snapshots().TaskItems.GetSize(), 2);
    ASSERT_EQ(snapshots().ResItems.GetSize(), 1);
    CTaskProgressItem* item = s->FindItem(walls->Id);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(s->FindItem(roof->Id), nullptr);
    EXPECT_EQ(s->FindItem(999), nullptr);
    EXPECT_EQ(item->ProgId, s->Id);
    EXPECT_DOUBLE_EQ(item->Values.Amount, 40);
    EXPECT_EQ(item->Values.Start, At(2026, 3, 2, 8));
    EXPECT_DOUBLE_EQ(item->Plan.Amount.Value, 100);
    EXPECT_EQ(item->Plan.Duration.Seconds, 5 * 28800);
    EXPECT_DOUBLE_EQ(item->Tgt.Amount.Value, 120);
    // The moment is the task's progress point for the status date.
    TimeValue point = 0;
    EXPECT_EQ(item->Moment, walls->GetProgressPoint(point, project->StatusTime, 0));
    CResProgressItem* resItem = s->FindResItem(crew->Id);
    ASSERT_NE(resItem, nullptr);
    EXPECT_DOUBLE_EQ(resItem->Values.Hour, 12);
    EXPECT_DOUBLE_EQ(resItem->Values.Cost, 300);

    // Percentages of the plan; 0, not infinite, against a plan of 0.
    EXPECT_DOUBLE_EQ(item->Percent(1), 40);
    EXPECT_DOUBLE_EQ(item->Percent(3), 40);
    EXPECT_DOUBLE_EQ(item->Percent(4), 0);
    EXPECT_DOUBLE_EQ(item->GetFieldValue(73), 40);
    EXPECT_DOUBLE_EQ(item->GetFieldValue(76), 0);
    EXPECT_DOUBLE_EQ(item->GetActualRatio(14, 0), 0.4);
    EXPECT_DOUBLE_EQ(item->GetActualRatio(18, 0), 0);
    double actual = 0, plan = 0;
    ASSERT_TRUE(item->GetRatioTerms(75, actual, plan, 0, 0));
    EXPECT_DOUBLE_EQ(actual, 16);
    EXPECT_DOUBLE_EQ(plan, 40);
    // The name and date fields show the snapshot's.
    EXPECT_EQ(item->FieldText(66), L"Week 10");
    EXPECT_EQ(item->FieldText(67), L"04.03.26");
    EXPECT_TRUE(item->IsRelatedTo(DataType::Task, walls, 0, 0));
    EXPECT_FALSE(item->IsRelatedTo(DataType::Task, roof, 0, 0));
    EXPECT_TRUE(item->IsRelatedTo(DataType::Progress, s, 0, 0));
    EXPECT_TRUE(s->IsRelatedTo(DataType::Task, walls, 0, 0));
    EXPECT_TRUE(s->IsRelatedTo(DataType::ProgressRow, item, 0, 0));
    EXPECT_TRUE(resItem->IsRelatedTo(DataType::Assignment, crew, 0, 0));

    // A second snapshot of an empty project has no items.
    CProject empty;
    empty.Progress.Project = &empty;
    CProgressInfo* bare = empty.Progress.TakeSnapshot(L"Empty");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(empty.Progress.GetSize(), 1);
    EXPECT_EQ(empty.Progress.TaskItems.GetSize(), 0);
}

TEST_F(ProgressSnapshotTest, DeletingASnapshotTakesItsItemsAndTheCurrentId) {
    AddTask(L"Walls");
    AddAssignment(AddTask(L"Roof"));
    CProgressInfo* a = snapshots().TakeSnapshot(L"A");
    CProgressInfo* b = snapshots().TakeSnapshot(L"B");
    const int idA = a->Id, idB = b->Id;
    ASSERT_EQ(snapshots().TaskItems.GetSize(), 4);
    ASSERT_EQ(snapshots().ResItems.GetSize(), 2);

    // Another snapshot's deletion leaves the current id.
    snapshots().CurrentId = idB;
    snapshots().DeleteSnapshot(idA);
    EXPECT_EQ(snapshots().GetSize(), 1);
    EXPECT_EQ(snapshots().CurrentId, idB);
    EXPECT_EQ(snapshots().TaskItems.GetSize(), 2);
    EXPECT_EQ(snapshots().ResItems.GetSize(), 1);
    for (CBaseData* d : snapshots().TaskItems) EXPECT_EQ(static_cast<CTaskProgressItem*>(d)->ProgId, idB);
    // The current one's gives 0.
    snapshots().DeleteSnapshot(idB);
    EXPECT_EQ(snapshots().CurrentId, 0);
    EXPECT_TRUE(snapshots().IsEmpty());
    EXPECT_TRUE(snapshots().TaskItems.IsEmpty());
    // An id of none changes nothing but a current id equal to it.
    snapshots().CurrentId = 7;
    snapshots().DeleteSnapshot(8);
    EXPECT_EQ(snapshots().CurrentId, 7);
    snapshots().DeleteSnapshot(7);
    EXPECT_EQ(snapshots().CurrentId, 0);
}

TEST_F(ProgressSnapshotTest, ValuesInATimeRange) {
    CTask* walls = AddTask(L"Walls");
    CProgressInfo* s = snapshots().TakeSnapshot(L"A");
    CTaskProgressItem* item = s->FindItem(walls->Id);
    ASSERT_NE(item, nullptr);
    item->Values.Amount = 90;
    // Monday 08:00 to Wednesday 16:00: three working days.
    item->Values.Start = At(2026, 3, 2, 8);
    item->Moment = At(2026, 3, 4, 16);
    struct Case {
        const char* name;
        TimeValue from, to;
        double value;
    };
    const Case cases[] = {
        {"whole value without a range", 0, 0, 90},
        {"Tuesday: a third of the working time", At(2026, 3, 3), At(2026, 3, 4), 30},
        {"the whole span and more", At(2026, 3, 1), At(2026, 3, 10), 90},
        {"before the span", At(2026, 2, 20), At(2026, 3, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double value = -1;
        ASSERT_TRUE(item->GetValueInRange(14, c.from, c.to, value));
        EXPECT_NEAR(value, c.value, 1e-9);
    }
    // A moment adds its whole value when its start lies in [from, to).
    item->Moment = item->Values.Start;
    double value = -1;
    item->GetValueInRange(14, At(2026, 3, 2, 8), At(2026, 3, 3), value);
    EXPECT_DOUBLE_EQ(value, 90);
    item->GetValueInRange(14, At(2026, 3, 1), At(2026, 3, 2, 8), value);
    EXPECT_DOUBLE_EQ(value, 0);
}

TEST_F(ProgressSnapshotTest, FieldTextsAndSetters) {
    CTask* walls = AddTask(L"Walls");
    CProgressInfo* s = snapshots().TakeSnapshot(L"A");
    s->Line.Width = 2;
    s->Line.DashStyle = 1;
    s->Line.Color = 0xFF00FF00u;
    EXPECT_EQ(s->FieldText(11), L"2,1,4278255360");
    EXPECT_TRUE(s->SetText(13, L"05.03.26"));
    EXPECT_EQ(s->FieldText(13), L"05.03.26");
    EXPECT_EQ(s->Start, At(2026, 3, 5));
    s->Start = 0;
    EXPECT_EQ(s->FieldText(13), L"");
    s->SetText(15, BoolToText(false));
    EXPECT_EQ(s->DisplayFlags & 2, 0);
    EXPECT_EQ(s->FieldText(14), BoolToText(true));

    CTaskProgressItem* item = s->FindItem(walls->Id);
    item->SetText(12, L"02.03.26");
    EXPECT_EQ(item->Values.Start, At(2026, 3, 2));
    item->SetText(49, L"12.5");
    EXPECT_DOUBLE_EQ(item->Values.Hour, 12.5);
    EXPECT_DOUBLE_EQ(item->GetFieldValue(49), 12.5);
    // The stored copy is what the fields show; values outside the item's
    // own fields fall through to the base.
    item->Values.CostType[0] = 5;
    EXPECT_DOUBLE_EQ(item->GetFieldValue(22), 0);
}

TEST_F(ProgressSnapshotTest, Catalogues) {
    CFieldDef def;
    snapshots().GetFieldDef(9, &def);
    EXPECT_EQ(def.CodeName, L"Name");
    EXPECT_EQ(def.CaptionId, 57645);
    CTaskProgressArray& tasks = snapshots().TaskItems;
    EXPECT_EQ(tasks.GetFieldCount(), 83);
    EXPECT_EQ(snapshots().ResItems.GetFieldCount(), 26);
    EXPECT_EQ(snapshots().GetFieldCount(), 17);
    struct Row {
        int field;
        const wchar_t* name;
        CFieldDefBits flags;  // without the shown bit
        int group;
    };
    const Row rows[] = {
        {10, L"TASK_ID", 0x54000200, 4},   {12, L"ProgStart", 0x10200208, 6},
        {51, L"ActMoment", 0x40010400208ULL, 6}, {57, L"ProgPlanStart", 0x10200208, 4},
        {65, L"ProgTgtFinish", 0x10400208, 5},  {73, L"ActAmountPct", 0x40014008204ULL, 6},
        {81, L"ProgTgtCOstDate", 0x10400208, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        tasks.GetFieldDef(r.field, &def);
        EXPECT_EQ(def.CodeName, r.name);
        EXPECT_EQ(def.Flags & ~FieldBit::Shown, r.flags);
        EXPECT_EQ(def.Group, r.group);
        EXPECT_TRUE(def.Flags & FieldBit::Shown);
    }
    tasks.GetFieldDef(73, &def);
    EXPECT_EQ(def.ProjectXmlName, L"PercentComplete");
    // The percentages other than the duration's carry the alias too.
    for (int field : {73, 74, 75, 76, 77, 72}) {
        CFieldDef fresh;
        tasks.GetFieldDef(field, &fresh);
        EXPECT_EQ(fresh.ModelExchangeName, field == 74 || field == 72 ? L"" : L"CompletionRate") << field;
    }
    // A positive per-field setting of the master collection sets 0x40.
    tasks.InitFieldDefs();
    tasks.SetMasterFieldSetting(14, 1);
    tasks.SetMasterFieldSetting(15, -1);
    for (int field : {14, 15, 16}) {
        tasks.GetFieldDef(field, &def);
        EXPECT_EQ((def.Flags & FieldBit::Switch) != 0, field == 14) << field;
    }
    tasks.SetMasterFieldSetting(14, 0);
    // The type fields are not offered.
    for (int field : {19, 25, 31, 33, 45}) {
        tasks.GetFieldDef(field, &def);
        EXPECT_FALSE(def.Flags & FieldBit::Shown) << field;
    }
    std::wstring sql;
    tasks.GetCreateTableSql(sql);
    EXPECT_EQ(sql,
              L"CREATE TABLE TaskProgress (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), "
              L"TASK_ID INTEGER NOT NULL, PROG_ID INTEGER NOT NULL, PRIMARY KEY (PROJ_ID, ID), "
              L"FOREIGN KEY(PROJ_ID,TASK_ID) REFERENCES TASK(PROJ_ID,ID), "
              L"FOREIGN KEY(PROJ_ID,PROG_ID) REFERENCES PROGRESS(PROJ_ID,ID))");
    snapshots().ResItems.GetCreateTableSql(sql);
    EXPECT_NE(sql.find(L"FOREIGN KEY(PROJ_ID,RES_ID) REFERENCES RES(PROJ_ID,ID)"), std::wstring::npos);
    EXPECT_EQ(sql.rfind(L"CREATE TABLE ResProgress (", 0), 0u);
}

// Files before revision 264 numbered the snapshots from 0.
TEST_F(ProgressSnapshotTest, ItemsOfRevision263NameTheNextSnapshot) {
    for (int revision : {263, 264}) {
        SCOPED_TRACE(revision);
        CTaskProgressItem stored;
        stored.ProgId = 1;
        stored.TaskId = 4;
        CVexoArchive out;
        out.SetRevision(revision);
        out.LinkAllToSelf();
        stored.Serialize(out);
        CVexoArchive in(out.TakeBytes());
        in.SetRevision(revision);
        in.LinkAllToSelf();
        CTaskProgressItem read;
        read.Serialize(in);
        EXPECT_EQ(read.ProgId, revision == 263 ? 2 : 1);
        EXPECT_EQ(read.TaskId, 4);
    }
}

}  // namespace
}  // namespace lumora::test
