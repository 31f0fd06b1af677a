// The place diagram's commands on a link and on an assignment from their
// menus: the link's line style, the assignment's bar style and its amount
// and hour modes, each one step that Ctrl+Z takes back, and the deletion of
// the part's selected elements.
#include <gtest/gtest.h>

#include "PlaceDragFixture.h"
#include "model/schedule/resources/Res.h"
#include "views/MenuModel.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

// A part that counts the deletions asked of it (the table's own deletion
// has its tests with the view part).
class DeletingPart : public PlacePart {
public:
    int Deletes = 0;
    bool DeleteSelectedElements() override {
        ++Deletes;
        return true;
    }
};

class PlaceElementCommandsTest : public PlaceDragTest {
protected:
    void TearDown() override {
        CTimeScale::SetStyleQuestion(nullptr);
        PlaceDragTest::TearDown();
    }
    // The first live link of the sample.
    CLink* FirstLink() {
        for (CBaseData* d : sample->Links)
            if (auto* l = static_cast<CLink*>(d); !l->DeletedMark && l->Pred && l->Succ) return l;
        return nullptr;
    }
    // An assignment part over the sample's first assignment of a placed
    // task.
    CRes* AssignmentRows() {
        CRes* a = nullptr;
        for (int i = 0; i < sample->Assignments.GetSize() && !a; ++i)
            if (auto* r = static_cast<CRes*>(sample->Assignments.GetAt(i)); r->Task && r->Task->GetPlace()) a = r;
        EXPECT_TRUE(a) << "the sample has a placed task's assignment";
        if (!a) return nullptr;
        part.DataType = DataType::Assignment;
        table.Objects = {a};
        Paint();
        return a;
    }
    static bool InMenu(const CMenuNode& menu, int id) {
        if (menu.Id == id) return true;
        for (const CMenuNode& i : menu.Items)
            if (InMenu(i, id)) return true;
        return false;
    }
    bool Enabled(int id) {
        CCmdUI ui;
        EXPECT_TRUE(chart->UpdateChartCommand(id, ui)) << id;
        return ui.Enabled;
    }
};

constexpr Argb kPicked = 0xFF12AB34u;

// The link's menu offers its line style, no longer greyed: OK gives the
// link the picked line in one step, Cancel changes nothing.
TEST_F(PlaceElementCommandsTest, TheLinksLineStyleIsOneStepOnOKAndNoneOnCancel) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        CLink* link = FirstLink();
        ASSERT_TRUE(link);
        EXPECT_TRUE(InMenu(chart->BuildElementMenu(*link), 33617));
        int asked = 0;
        CTimeScale::SetStyleQuestion([&](CDrawing& drawn) {
            ++asked;
            auto* line = dynamic_cast<CLine*>(&drawn);
            EXPECT_TRUE(line) << "a link's style is a line";
            if (line) line->Color = kPicked;
            return ok;
        });
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = 0;
        chart->SetCurrentObject(link);
        EXPECT_TRUE(Enabled(33617));
        chart->RunChartCommand(33617);
        EXPECT_EQ(asked, 1);
        if (!ok) {
            EXPECT_NE(link->Extra().Line.Color, kPicked);
            EXPECT_EQ(doc.UndoStack.size(), 0u);
            continue;
        }
        EXPECT_EQ(link->Extra().Line.Color, kPicked);
        ExpectOneStepRestoring(image);
        EXPECT_NE(FirstLink()->Extra().Line.Color, kPicked) << "Ctrl+Z gives the old line back";
    }
    // Without a current link the item is greyed and asks nothing.
    chart->SetCurrentObject(nullptr);
    EXPECT_FALSE(Enabled(33617));
}

// Each mode of the assignment's menu sets its value, is checked then, and
// is one step that gives the old value back.
TEST_F(PlaceElementCommandsTest, EachAmountAndHourModeOfTheAssignmentMenuIsOneStep) {
    struct Case {
        int id;
        bool hours;
        int value;
    } cases[] = {{33581, false, 0}, {33582, false, 1}, {33583, false, 2}, {33584, false, 3}, {33585, false, 4},
                 {33587, true, 0},  {33588, true, 1},  {33589, true, 2}};
    CRes* a = AssignmentRows();
    ASSERT_TRUE(a);
    const CMenuNode menu = chart->BuildAssignmentMenu(*a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(InMenu(menu, c.id));
        a = static_cast<CRes*>(table.Objects.front());
        // A start that every case changes.
        a->CalcDur = c.value == 2 ? 3 : 2;
        a->CalcHours = c.value == 1 ? 2 : 1;
        a->Plan.Dur = 8 * 3600;
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = 0;
        chart->SetCurrentObject(a);
        ASSERT_TRUE(Enabled(c.id));
        CCmdUI before;
        chart->UpdateChartCommand(c.id, before);
        EXPECT_FALSE(before.Checked);
        chart->RunChartCommand(c.id);
        a = static_cast<CRes*>(table.Objects.front());
        EXPECT_EQ(c.hours ? a->CalcHours : a->CalcDur, c.value);
        if (!c.hours && c.value == 0) {
            EXPECT_EQ(a->Plan.Dur, 0) << "no duration of its own";
        }
        if (c.hours && c.value == 0) {
            EXPECT_EQ(a->Plan.UnitHour, 0.0) << "no hours";
        }
        CCmdUI after;
        chart->UpdateChartCommand(c.id, after);
        EXPECT_TRUE(after.Checked);
        ExpectOneStepRestoring(image);
    }
    // A task part has no current assignment: the modes are greyed.
    part.DataType = DataType::Place;
    chart->SetCurrentObject(Named(L"Formwork A2"));
    for (const Case& c : cases) EXPECT_FALSE(Enabled(c.id)) << c.id;
}

// The assignment's bar style: offered in its menu, OK one step, Cancel none.
TEST_F(PlaceElementCommandsTest, TheAssignmentsBarStyleIsOneStepOnOKAndNoneOnCancel) {
    CRes* a = AssignmentRows();
    ASSERT_TRUE(a);
    EXPECT_TRUE(InMenu(chart->BuildAssignmentMenu(*a), 33579));
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        a = static_cast<CRes*>(table.Objects.front());
        CTimeScale::SetStyleQuestion([&](CDrawing& drawn) {
            auto* bar = dynamic_cast<CBar*>(&drawn);
            EXPECT_TRUE(bar) << "an assignment's style is a bar";
            if (bar) bar->SetColor(kPicked);
            return ok;
        });
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = 0;
        chart->SetCurrentObject(a);
        ASSERT_TRUE(Enabled(33579));
        chart->RunChartCommand(33579);
        a = static_cast<CRes*>(table.Objects.front());
        if (!ok) {
            EXPECT_NE(a->Bar.Color2, kPicked);
            EXPECT_EQ(doc.UndoStack.size(), 0u);
            continue;
        }
        EXPECT_EQ(a->Bar.Color2, kPicked);
        ExpectOneStepRestoring(image);
        EXPECT_NE(static_cast<CRes*>(table.Objects.front())->Bar.Color2, kPicked);
    }
}

// "Delete selected" stands in the task's and the assignment's menus and
// goes to the part, which deletes what its table has selected.
TEST_F(PlaceElementCommandsTest, DeleteSelectedGoesToThePartFromTheTaskAndAssignmentMenus) {
    DeletingPart deleting;
    deleting.Doc = &doc;
    deleting.View = &view;
    deleting.DataType = DataType::Place;
    deleting.ViewKind = 8;
    chart->ViewPart = &deleting;
    CTask* task = Named(L"Formwork A2");
    ASSERT_TRUE(task);
    EXPECT_TRUE(InMenu(chart->BuildElementMenu(*task), 33575));
    chart->SetCurrentObject(task);
    EXPECT_TRUE(Enabled(33575));
    chart->RunChartCommand(33575);
    EXPECT_EQ(deleting.Deletes, 1);
    CRes* a = AssignmentRows();
    ASSERT_TRUE(a);
    deleting.DataType = DataType::Assignment;
    EXPECT_TRUE(InMenu(chart->BuildAssignmentMenu(*a), 33575));
    chart->SetCurrentObject(a);
    chart->RunChartCommand(33575);
    EXPECT_EQ(deleting.Deletes, 2);
    doc.ReadOnly = true;
    EXPECT_FALSE(Enabled(33575));
    chart->RunChartCommand(33575);
    EXPECT_EQ(deleting.Deletes, 2) << "a read-only document deletes nothing";
    doc.ReadOnly = false;
    chart->ViewPart = &part;
}

}  // namespace
