// The document window: the stack of view parts, the shared time range and
// the refreshes it fans out, over the sample project.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/tglbtn.h>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/PartTabStrip.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct DocView : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        BuildSampleProject(doc);
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(900, 460));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(880, 400)));
        frame->Show();
        wxYield();
    }
    void TearDown() override {
        frame->Destroy();
        wxYield();
    }
    int Top(int i) { return view->GetViewPart(i)->GetPosition().y; }
    int Height(int i) { return view->GetViewPart(i)->GetSize().y; }
    void Layout() {
        view->LayoutDirty = true;
        view->RecalcLayout(1.0f);
    }

    TableSettingsGuard settings;
    CVexoDoc doc;
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
};

TEST_F(DocView, PartsStackAsTheLayoutSays) {
    const int H = view->GetClientSize().y;
    // One part: from y 5 to the bottom; with the extension 26 pixels more.
    EXPECT_EQ(view->ViewPartCount, 1);
    EXPECT_TRUE(view->NoBottomExtension) << "a new view's last part ends at the bottom";
    EXPECT_EQ(Top(0), 5);
    EXPECT_EQ(Height(0), H - 5 - 5);
    view->NoBottomExtension = false;
    Layout();
    EXPECT_EQ(Height(0), H - 5 - 5 + 26);

    // Adding parts halves the part above; five start at y 0.
    for (int i = 0; i < 4; ++i) view->AddViewPart();
    EXPECT_EQ(view->ViewPartCount, 5);
    view->AddViewPart();
    EXPECT_EQ(view->ViewPartCount, 5);
    Layout();
    EXPECT_EQ(Top(0), 0);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(Top(i), Top(i - 1) + view->PartHeight[static_cast<size_t>(i - 1)]) << i;

    // Removing part 1 of 3 moves part 2 up and keeps the removed object
    // hidden in the spare slot.
    view->RemoveLastViewPart();
    view->RemoveLastViewPart();
    ASSERT_EQ(view->ViewPartCount, 3);
    CVexoViewPart* one = view->GetViewPart(1);
    CVexoViewPart* two = view->GetViewPart(2);
    view->RemoveViewPart(1);
    EXPECT_EQ(view->ViewPartCount, 2);
    EXPECT_EQ(view->GetViewPart(1), two);
    EXPECT_EQ(two->PartIndex, 1);
    EXPECT_EQ(view->GetViewPart(2), one);
    EXPECT_FALSE(one->IsShown());
    // The active part past the shown ones is part 0.
    view->ActivePartIndex = 4;
    EXPECT_EQ(view->GetActiveViewPart(), view->GetViewPart(0));
}

TEST_F(DocView, PartsMadeBeforeTheWindowHadItsSizeShareItOnceItComes) {
    // A stored view of two parts shown in a window still without a size:
    // the parts get no height, and must not stay shut when it comes.
    auto* unsized = new CVexoView;
    unsized->ViewPartCount = 2;
    ASSERT_TRUE(unsized->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(0, 0)));
    unsized->SetSize(880, 400);
    unsized->LayoutDirty = true;
    unsized->RecalcLayout(1.0f);
    const int h0 = unsized->GetViewPart(0)->GetSize().y, h1 = unsized->GetViewPart(1)->GetSize().y;
    EXPECT_GT(h0, 150);
    EXPECT_GT(h1, 150);
    EXPECT_EQ(unsized->GetViewPart(1)->GetPosition().y, unsized->GetViewPart(0)->GetPosition().y + unsized->PartHeight[0]);
    unsized->Destroy();
}

TEST_F(DocView, AResizeScalesHeightsAndADividerBelowFortyClosesItsPart) {
    view->AddViewPart();
    view->AddViewPart();
    view->EqualPartHeights();
    const int before = view->PartHeight[0];
    // From 400 to 600 pixels: the stored heights grow by 1.5.
    view->LastClientHeight = 400;
    view->SetSize(880, 600);
    wxYield();
    ASSERT_EQ(view->GetClientSize().y, 600);
    EXPECT_NEAR(view->PartHeight[0], (before - 5) * 1.5 + 5, 2);

    // Part 1 dragged to 30 pixels closes on release.
    const int bottom0 = view->PartTop[0] + view->PartHeight[0];
    EXPECT_EQ(view->DividerAt(bottom0), 0);
    const int bottom1 = view->PartTop[1] + view->PartHeight[1];
    EXPECT_EQ(view->DividerAt(bottom1), 1);
    EXPECT_EQ(view->DividerAt(view->PartTop[2] + view->PartHeight[2] + 50), -1);
    view->BeginDividerDrag(1);
    view->DragDivider(view->PartTop[1] + 30);
    EXPECT_EQ(view->PendingClose, 1);
    view->EndDividerDrag();
    EXPECT_EQ(view->ViewPartCount, 2);
    EXPECT_EQ(view->PendingClose, -1);
    // A drag that ends at 60 pixels keeps the part.
    view->BeginDividerDrag(0);
    view->DragDivider(view->PartTop[0] + 80);
    view->EndDividerDrag();
    EXPECT_EQ(view->ViewPartCount, 2);
}

TEST_F(DocView, TheRangeRoundsToItsUnitAndScrolls) {
    struct Round {
        int unit;
        TimeValue start, end, roundedStart, roundedEnd;
    };
    // 2026-03-11 is a Wednesday of week 11 (odd); 2026-03-18 of week 12.
    const TimeValue wed11 = TIME::MakeTime(2026, 3, 11, 10), wed12 = TIME::MakeTime(2026, 3, 18, 10);
    for (const Round& r : {Round{7, wed11, wed12, TIME::MakeTime(2026, 3, 11), TIME::MakeTime(2026, 3, 18, 23, 59, 59)},
                           Round{6, wed11, wed12, TIME::MakeTime(2026, 3, 9), TIME::MakeTime(2026, 3, 22, 23, 59, 59)},
                           Round{5, wed12, wed12, TIME::MakeTime(2026, 3, 9), TIME::MakeTime(2026, 3, 22, 23, 59, 59)},
                           Round{0, wed11, wed12, wed11, wed12}}) {
        view->TimeUnit = r.unit;
        view->ViewStart = r.start;
        view->ViewEnd = r.end;
        EXPECT_EQ(view->GetViewStart(), r.roundedStart) << r.unit;
        EXPECT_EQ(view->GetViewEnd(), r.roundedEnd) << r.unit;
    }
    // Line right: one month with unit 4, a tenth of the work span without.
    view->TimeUnit = 4;
    view->ViewStart = TIME::MakeTime(2026, 3, 1);
    view->ViewEnd = TIME::MakeTime(2026, 3, 31, 23, 59, 59);
    view->ScrollTime(1, 0);
    EXPECT_EQ(view->ViewStart, TIME::MakeTime(2026, 3, 1) + 2678400);
    view->TimeUnit = 0;
    view->ViewStart = TIME::MakeTime(2026, 3, 2, 8);
    view->ViewEnd = TIME::MakeTime(2026, 3, 13, 16);
    const int64_t span = doc.DocCalendar.GetWorkTime(view->ViewStart, view->ViewEnd);
    const TimeValue expected = doc.DocCalendar.AddWorkTime(view->ViewStart, span / 10);
    view->ScrollTime(1, 0);
    EXPECT_EQ(view->ViewStart, expected);

    // Page right while printing moves the print period only.
    const TimeValue screenStart = view->ViewStart, screenEnd = view->ViewEnd;
    view->Printing = true;
    view->PrintStart = TIME::MakeTime(2026, 4, 1, 8);
    view->PrintEnd = TIME::MakeTime(2026, 4, 30, 16);
    view->ScrollTime(3, 0);
    EXPECT_GT(view->PrintStart, TIME::MakeTime(2026, 4, 1, 8));
    EXPECT_EQ(view->ViewStart, screenStart);
    EXPECT_EQ(view->ViewEnd, screenEnd);
    // A rounded print period stays in the print period.
    view->TimeUnit = 7;
    view->GetViewStart();
    EXPECT_EQ(view->ViewStart, screenStart);
    view->Printing = false;
    view->TimeUnit = 0;
}

TEST_F(DocView, TheSliderSpansTwiceTheRowsAndAZeroMaximumLeavesTheRange) {
    view->GetViewPart(0)->RefreshGrid();
    TimeValue a = 0, b = 0;
    view->GetRowsTimeRange(a, b);
    ASSERT_GT(b, a);
    // The sample is shorter than half a year: the slider takes 182.5 days.
    ASSERT_LT(b - a, 15768000);
    view->ViewStart = a;
    view->ViewEnd = a + 15768000;
    EXPECT_EQ(view->TimeSliderPosition(1000), 500);
    view->OnTimeSliderMoved(500, 1000);
    EXPECT_EQ(view->ViewEnd - view->ViewStart, static_cast<TimeValue>(501) * 2 * 15768000 / 1000);
    const TimeValue s = view->ViewStart, e = view->ViewEnd;
    view->OnTimeSliderMoved(10, 0);
    view->OnTimeSliderReleased(10, 0);
    EXPECT_EQ(view->ViewStart, s);
    EXPECT_EQ(view->ViewEnd, e);
}

// Letting go of the thumb keeps the span and puts the start where the
// thumb stands: over a year (the sample is shorter) and a fifth of it on
// either side, the left end the earliest.
TEST_F(DocView, TheSliderReleaseKeepsTheSpanAndPutsTheStartAtTheThumb) {
    view->GetViewPart(0)->RefreshGrid();
    TimeValue a = 0, b = 0;
    view->GetRowsTimeRange(a, b);
    ASSERT_GT(b, a);
    ASSERT_LT(b - a, 31536000);
    const int64_t year = 31536000, margin = 2 * year / 10;
    for (int p : {0, 37, 100}) {
        SCOPED_TRACE(p);
        view->ViewStart = a + 86400;
        view->ViewEnd = a + 86400 + 20 * 86400;
        view->OnTimeSliderReleased(p, 100);
        EXPECT_EQ(view->ViewStart, a - margin + (2 * year + 2 * margin) * (100 - p) / 100);
        EXPECT_EQ(view->ViewEnd - view->ViewStart, 20 * 86400);
    }
}

TEST_F(DocView, RefreshesReachFollowersAndSkipEmptyParts) {
    view->AddViewPart();
    CVexoViewPart* master = view->GetViewPart(0);
    CVexoViewPart* follower = view->GetViewPart(1);
    master->RefreshGrid();
    follower->MasterPart = master;
    view->RefreshViewParts(master);
    EXPECT_EQ(view->LastFanOut, 1);
    // A part empty before and after is not repainted.
    follower->DataType = 44;
    follower->RefreshGrid();
    ASSERT_EQ(follower->Grid->CGridTable::GetRowCount(), 0);
    view->RefreshViewParts(master);
    EXPECT_EQ(view->LastFanOut, 0);
    // A pending recalculation rebuilds every part.
    doc.SetRecalcFlag();
    view->OnDocumentChanged();
    EXPECT_EQ(view->LastFanOut, 2);
}

// A part that follows a follower of the sender rebuilds too, after its
// master; masters stored in a loop end the walk.
TEST_F(DocView, RefreshesReachTheFollowersOfFollowersAndMasterLoopsEnd) {
    view->AddViewPart();
    view->AddViewPart();
    CVexoViewPart* a = view->GetViewPart(0);
    CVexoViewPart* c = view->GetViewPart(1);
    CVexoViewPart* b = view->GetViewPart(2);
    a->RefreshGrid();
    b->MasterPart = a;
    c->MasterPart = b;
    view->RefreshViewParts(a);
    EXPECT_EQ(view->LastFanOut, 2) << "B and, through it, C";
    b->MasterPart = c;
    view->RefreshViewParts(a);
    EXPECT_EQ(view->LastFanOut, 0) << "B and C follow each other, not A";
}

TEST_F(DocView, PartsFollowTheNearestPartOfARelatedTypeAbove) {
    view->AddViewPart();
    view->AddViewPart();
    CVexoViewPart* p0 = view->GetViewPart(0);
    CVexoViewPart* p1 = view->GetViewPart(1);
    CVexoViewPart* p2 = view->GetViewPart(2);
    struct Case {
        int type0, type1, type2;
        bool follows2;
    };
    // Type 2 parts pass over parts of types 2, 17 and 19 above them, and
    // those over type 2 parts.
    for (Case c : {Case{1, 1, 1, true}, Case{2, 2, 2, false}, Case{17, 19, 2, false}, Case{1, 17, 2, true},
                   Case{2, 2, 17, false}, Case{2, 1, 17, true}}) {
        p0->DataType = c.type0;
        p1->DataType = c.type1;
        p2->DataType = c.type2;
        p2->MasterPart = p0;
        view->UpdatePartLink(2, true);
        EXPECT_EQ(p2->Linked, c.follows2) << c.type0 << " " << c.type1 << " " << c.type2;
        if (!c.follows2) {
            EXPECT_EQ(p2->MasterPart, nullptr);
        }
    }
    // Off unlinks; part 0 never follows.
    p2->MasterPart = p1;
    view->UpdatePartLink(2, false);
    EXPECT_FALSE(p2->Linked);
    EXPECT_EQ(p2->MasterPart, nullptr);
    p0->Linked = false;
    view->UpdatePartLink(0, true);
    EXPECT_FALSE(p0->Linked);
    // Captions come back from the language resources.
    p1->KindTabStrip->SetTabLabel(0, L"x");
    view->RefreshPartCaptions();
    EXPECT_EQ(p1->KindTabStrip->TabLabel(0), LoadResString(720));
    // Commands go to the active part's table.
    view->ActivePartIndex = 1;
    EXPECT_EQ(view->GetCommandTarget(), p1->Grid);
    view->ActivePartIndex = 7;
    EXPECT_EQ(view->GetCommandTarget(), p0->Grid);
}

TEST_F(DocView, TheDateDialogsTakeOnlyADateThatKeepsTheRangeInOrder) {
    view->TimeUnit = 0;
    view->ViewStart = TIME::MakeTime(2026, 3, 1);
    view->ViewEnd = TIME::MakeTime(2026, 6, 1);
    TimeValue answer = 0;
    bool ok = true;
    std::vector<bool> asked;
    CVexoView::SetDateQuestion([&](TimeValue& date, bool start) {
        asked.push_back(start);
        date = answer;
        return ok;
    });
    struct Case {
        int command;
        TimeValue answer;
        bool ok;
        TimeValue start, end;
    };
    const TimeValue mar = TIME::MakeTime(2026, 3, 1), jun = TIME::MakeTime(2026, 6, 1);
    const TimeValue apr = TIME::MakeTime(2026, 4, 1), jul = TIME::MakeTime(2026, 7, 1);
    for (Case c : {Case{33818, jul, true, mar, jun}, Case{33818, apr, false, mar, jun}, Case{33818, 0, true, mar, jun},
                   Case{33818, apr, true, apr, jun}, Case{33819, mar, true, apr, jun}, Case{33819, jul, true, apr, jul}}) {
        answer = c.answer;
        ok = c.ok;
        EXPECT_TRUE(view->RunViewCommand(c.command));
        EXPECT_EQ(view->ViewStart, c.start) << c.command << " " << c.answer;
        EXPECT_EQ(view->ViewEnd, c.end) << c.command << " " << c.answer;
    }
    EXPECT_EQ(asked, (std::vector<bool>{true, true, true, true, false, false}));
    // Doubling and halving are the view's commands too; others are not.
    EXPECT_TRUE(view->RunViewCommand(33259));
    EXPECT_EQ(view->ViewEnd, jul + (jul - apr));
    EXPECT_TRUE(view->RunViewCommand(33260));
    EXPECT_EQ(view->ViewEnd, jul);
    EXPECT_FALSE(view->RunViewCommand(34542));
    CVexoView::SetDateQuestion(nullptr);
}

TEST_F(DocView, TheSampleShowsAsATableBesideAChartOverTheFittedRange) {
    view->SettleFirstShow();
    CVexoViewPart* part = view->GetViewPart(0);
    CProject* p = doc.GetProject(0);
    EXPECT_EQ(part->Grid->CGridTable::GetRowCount(), p->Tasks.GetSize());
    TimeValue a = 0, b = 0;
    view->GetRowsTimeRange(a, b);
    EXPECT_LT(view->ViewStart, a);
    EXPECT_GT(view->ViewEnd, b);
    CGANTT* chart = part->GetGantt();
    wxImage img = chart->Snapshot().ConvertToImage();
    KeepScreenshot(img, "docview-sample-chart");
    KeepScreenshot(part->Grid->Snapshot().ConvertToImage(), "docview-sample-table");
    // The header band is painted above the rows: its lower edge is a line
    // across the whole chart, which the empty rows at the bottom are not.
    const int H = static_cast<int>(chart->GetHeaderHeight());
    ASSERT_GT(H, 14);
    auto dark = [&](int x, int y) {
        const Rgba p = PixelOf(img, x, y);
        return p.r + p.g + p.b < 300;
    };
    int edge = 0, bottom = 0;
    for (int x = 5; x < img.GetWidth() - 5; ++x) {
        edge += dark(x, H - 1);
        bottom += dark(x, img.GetHeight() - 10);
    }
    EXPECT_EQ(edge, img.GetWidth() - 10);
    EXPECT_LT(bottom, (img.GetWidth() - 10) / 2);
    // The month row (the second of the band's three) has its dividing line
    // at the x of a month start inside the range, and none a few pixels
    // after it.
    const int monthRow = H / 3 + 1;
    TimeValue month = TIME::StartOfMonth(view->ViewStart);
    while (month <= view->ViewStart) month = TIME::EndOfMonth(month) + 1;
    ASSERT_LT(month, view->ViewEnd);
    const int x = static_cast<int>(chart->TimeToX(month));
    EXPECT_TRUE(dark(x, monthRow) || dark(x + 1, monthRow)) << "no month line at x " << x;
    EXPECT_FALSE(dark(x + 5, monthRow));
}


// Undo and redo through the view's commands: one document step each, and
// the parts put their tool buttons back; an open edit box keeps them for
// its text, and a read-only document refuses them.
TEST_F(DocView, UndoAndRedoCommandsStepTheDocumentAndSettleTheParts) {
    CVexoGrid* grid = view->GetCommandTarget();
    ASSERT_NE(grid, nullptr);
    view->GetViewPart(0)->RefreshGrid();
    CTask* first = doc.GetProject(0)->Tasks.GetTask(0);
    const std::wstring name = TaskName(*first);
    const int column = grid->GetColumns().FindField(TaskField::Name);
    const int row = grid->FindRowOfObject(AsItem(first));
    ASSERT_GE(column, 0);
    ASSERT_GE(row, 0);
    bool enabled = true;
    ASSERT_TRUE(view->UpdateViewCommand(57643, enabled));
    EXPECT_FALSE(enabled);
    grid->SetCellValue(column, row, L"Formwork first", true);
    ASSERT_EQ(TaskName(*doc.GetProject(0)->Tasks.GetTask(0)), L"Formwork first");
    view->UpdateViewCommand(57643, enabled);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(view->UpdateViewCommand(33259, enabled)) << "not an undo command";

    ASSERT_NE(grid->MenuButton, nullptr);
    // The palette button's place along the table's bottom edge.
    const wxPoint settled = grid->MenuButton->GetPosition();
    grid->MenuButton->Move(200, 150);
    EXPECT_TRUE(view->RunViewCommand(57643));
    EXPECT_EQ(TaskName(*doc.GetProject(0)->Tasks.GetTask(0)), name);
    EXPECT_EQ(grid->MenuButton->GetPosition(), settled) << "the parts settled after the undo";
    view->UpdateViewCommand(57644, enabled);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(view->RunViewCommand(57644));
    EXPECT_EQ(TaskName(*doc.GetProject(0)->Tasks.GetTask(0)), L"Formwork first");

    // The edit box takes the command for its own text.
    grid->EditorOpen = 1;
    EXPECT_FALSE(view->EditUndo(false));
    EXPECT_EQ(TaskName(*doc.GetProject(0)->Tasks.GetTask(0)), L"Formwork first");
    grid->EditorOpen = 0;
    doc.ReadOnly = true;
    view->UpdateViewCommand(57643, enabled);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(view->EditUndo(false));
    EXPECT_EQ(TaskName(*doc.GetProject(0)->Tasks.GetTask(0)), L"Formwork first");
    doc.ReadOnly = false;
}


TEST_F(DocView, PartCommandsAddMoveCopyAndRemovePartsOneStepEach) {
    auto part = [this](int i) { return view->GetViewPart(i); };
    auto state = [&](int i, int id) {
        bool enabled = false, checked = false;
        part(i)->UpdatePartCommand(id, enabled, checked);
        return enabled;
    };
    const size_t steps = doc.UndoStack.size();
    // One part: it cannot go, move or lose the last part.
    EXPECT_FALSE(state(0, 33107));
    EXPECT_FALSE(state(0, 33109));
    EXPECT_FALSE(state(0, 33110));
    part(0)->RunPartCommand(33105);
    part(0)->RunPartCommand(33109);
    EXPECT_EQ(view->ViewPartCount, 1);
    EXPECT_EQ(doc.UndoStack.size(), steps) << "nothing done, nothing recorded";

    // A part below tasks shows their assignments.
    ASSERT_TRUE(part(0)->RunPartCommand(33106));
    ASSERT_EQ(view->ViewPartCount, 2);
    EXPECT_EQ(part(1)->DataType, 2);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_FALSE(state(0, 33109)) << "the top part does not move up";
    EXPECT_TRUE(state(0, 33110));
    EXPECT_FALSE(state(1, 33110)) << "the bottom part does not move down";
    // Moving the top part up does nothing; moving it down swaps the two.
    part(0)->RunPartCommand(33109);
    EXPECT_EQ(part(0)->DataType, 1);
    part(0)->RunPartCommand(33110);
    EXPECT_EQ(part(0)->DataType, 2);
    EXPECT_EQ(part(1)->DataType, 1);
    EXPECT_EQ(doc.UndoStack.size(), steps + 2);

    // A duplicate of the top part comes last, a copy of its type, with the
    // place the view gave it.
    part(0)->RunPartCommand(33108);
    ASSERT_EQ(view->ViewPartCount, 3);
    EXPECT_EQ(part(2)->DataType, 2);
    EXPECT_EQ(part(2)->PartIndex, 2);
    EXPECT_GT(view->PartHeight[2], 0);
    EXPECT_EQ(doc.UndoStack.size(), steps + 3);
    // The part itself goes; the others close up.
    part(1)->RunPartCommand(33107);
    ASSERT_EQ(view->ViewPartCount, 2);
    EXPECT_EQ(part(1)->DataType, 2);
    EXPECT_EQ(doc.UndoStack.size(), steps + 4);
    // Undo brings each layout back.
    view->EditUndo(false);
    EXPECT_EQ(view->ViewPartCount, 3);
    EXPECT_EQ(view->GetViewPart(1)->DataType, 1);
}

TEST(DetailDataType, APartBelowStartsWithTheTypeThatDetailsTheOneAbove) {
    const std::pair<int, int> cases[] = {{1, 2}, {2, 2}, {4, 2}, {13, 2}, {3, 1}, {7, 1}, {9, 1}, {10, 1},
                                         {14, 9}, {16, 7}, {23, 24}, {26, 18}, {40, 15}, {11, 11}, {44, 44}};
    for (auto [above, below] : cases) EXPECT_EQ(CViewPartCore::GetDetailDataType(above), below) << above;
}

}  // namespace
}  // namespace lumora::test
