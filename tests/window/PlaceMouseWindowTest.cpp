// The place diagram edited with the real mouse (see WindowHarness.h), on the
// sample shown as a place diagram over its places: a flowline's finish
// dragged a day later, a whole line moved to the next floor and a link
// drawn from one line's end to another line are each one undo step, and
// Ctrl+Z gives the saved file back; so is a task without a place split over
// the rows an Alt drag crosses, and the task's menu's target set and
// cleared. A right press during each kind of drag puts
// back everything the drag changed, leaves no step and opens no menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "TwoPartSample.h"
#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test::window {
namespace {

constexpr int64_t kDay = 86400, kWorkDay = 8 * 3600;

std::wstring PlaceCode(CTask* t) { return t && t->GetPlace() ? t->GetPlace()->Code : L""; }

CLink* SavedLink(CVexoDoc& doc, const std::wstring& pred, const std::wstring& succ) {
    for (CBaseData* d : doc.GetProject(0)->Links) {
        auto* l = static_cast<CLink*>(d);
        if (l->Pred && l->Succ && l->Pred->Name == pred && l->Succ->Name == succ) return l;
    }
    return nullptr;
}

// One Ctrl+Z, then the file must be what it was.
void UndoGivesBack(Program& lumora, const fs::path& file, const std::vector<uint8_t>& original, const char* what) {
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, 0)) << what;
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> now = Bytes(file);
    EXPECT_FALSE(now.empty());
    EXPECT_TRUE(now == original) << what << ": one undo gives the saved file back";
}

class PlaceMouseWindow : public ::testing::Test {
protected:
    void SetUp() override { screen = std::make_unique<Screen>(1600, 1000); }
    std::unique_ptr<Screen> screen;
};

TEST_F(PlaceMouseWindow, AFinishAMoveToTheNextFloorAndALinkAreOneStepEach) {
    Program lumora(*screen, "place-mouse");
    const fs::path file = lumora.CopyOfSample();
    WritePlaceDiagram(file);
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_EQ(lumora.Part(0).kind, 8);
    // The file as this program writes it, to hold the undone ones against.
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> original = Bytes(file);
    lumora.Screenshot("place-mouse-0-start");

    // From Formwork A1's finish third, first straight down (which turns a
    // finish drag into a link from that end: the end itself is where the
    // line's own link leaves), then to Formwork B1's start third.
    std::vector<FlowLine> lines = lumora.Lines(0);
    const FlowLine* pred = LineOf(lines, L"Formwork A1");
    const FlowLine* succ = LineOf(lines, L"Formwork B1");
    ASSERT_TRUE(pred && succ);
    {
        auto doc = ReadDocument(file);
        ASSERT_EQ(SavedLink(*doc, L"Formwork A1", L"Formwork B1"), nullptr);
    }
    Image unlinked;
    {
        Screen& input = lumora.TheScreen();
        const Point from = Along(*pred, 0.75), to = Along(*succ, 0.2);
        unlinked = lumora.Screenshot("place-mouse-3-before");
        lumora.MoveTo(from);
        input.Press(1);
        lumora.Sync();
        for (int k = 1; k <= 2; ++k) {
            input.MoveTo({from.x, from.y + 4 * k});
            lumora.Sync();
        }
        for (int k = 1; k <= 8; ++k) {
            input.MoveTo({from.x + (to.x - from.x) * k / 8, from.y + 8 + (to.y - from.y - 8) * k / 8});
            lumora.Sync();
        }
        input.Release(1);
        lumora.Sync();
    }
    const Image linked = lumora.Screenshot("place-mouse-3-linked");
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "the link is one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        CLink* link = SavedLink(*doc, L"Formwork A1", L"Formwork B1");
        ASSERT_NE(link, nullptr) << "the drag added the link";
        EXPECT_EQ(link->Type, LinkType::FinishStart);
    }
    bool painted = false;
    for (const LinkPath& l : lumora.Links(0)) painted |= l.pred == L"Formwork A1" && l.succ == L"Formwork B1";
    EXPECT_TRUE(painted) << "the chart draws the new link";
    // It runs from A1's finish down to B1's start: the pixels between them
    // change.
    const Rect between{static_cast<int>(pred->x2) + 2, static_cast<int>(pred->y2) + 2,
                       static_cast<int>(succ->x1 - pred->x2) - 4, static_cast<int>(succ->y1 - pred->y2) - 4};
    EXPECT_GT(linked.CountDifferent(unlinked, between), 20) << "the chart draws the new link";
    UndoGivesBack(lumora, file, original, "link");

    // A task whose finish day is followed by a working day.
    std::wstring name;
    int64_t duration = 0;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        for (CBaseData* d : doc->GetProject(0)->Tasks) {
            auto* t = static_cast<CTask*>(d);
            CCalendar* cal = t->GetCalendar();
            const int64_t next = TIME::DayStart(t->Plan.Finish - 1) + kDay;
            if (cal && t->GetPlace() && t->GetDuration().Seconds >= 2 * kWorkDay &&
                cal->GetWorkTime(next, next + kDay) == kWorkDay && t->Plan.Finish - 1 >= TIME::DayStart(t->Plan.Finish - 1) + 3600) {
                name = t->Name;
                duration = t->GetDuration().Seconds;
                break;
            }
        }
    }
    ASSERT_FALSE(name.empty()) << "a task ends before a working day";
    lines = lumora.Lines(0);
    const FlowLine* line = LineOf(lines, name);
    ASSERT_NE(line, nullptr) << ToUtf8(name) << " is drawn";
    const Point from = Along(*line, 0.8);
    const int day = static_cast<int>(std::lround(lumora.XOf(0, line->finish + kDay) - lumora.XOf(0, line->finish)));
    ASSERT_GT(day, 10);
    lumora.Drag(from, {from.x + day, from.y}, 8);
    lumora.Screenshot("place-mouse-1-finish");
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "the finish drag is one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(TaskNamed(*doc, name)->GetDuration().Seconds, duration + kWorkDay) << "one working day longer";
    }
    UndoGivesBack(lumora, file, original, "finish");


    // Concrete B3, the last task of Building B's top floor, taken in its
    // middle and moved to the floor below, whose place chain it then ends.
    lines = lumora.Lines(0);
    line = LineOf(lines, L"Concrete B3");
    ASSERT_NE(line, nullptr);
    const Point middle = Along(*line, 0.5);
    const Row floor2 = lumora.Part(0).rows.at(6);
    lumora.Drag(middle, {middle.x, floor2.MidY()}, 6);
    lumora.Screenshot("place-mouse-2-moved");
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "the move is one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTask* t = TaskNamed(*doc, L"Concrete B3");
        EXPECT_EQ(PlaceCode(t), L"B2") << "the line went to the next floor";
        EXPECT_EQ(t->Plan.Start, line->start) << "straight down keeps the dates";
    }
    const FlowLine* moved = nullptr;
    lines = lumora.Lines(0);
    moved = LineOf(lines, L"Concrete B3");
    ASSERT_NE(moved, nullptr);
    EXPECT_GE(std::min(moved->y1, moved->y2), floor2.y - 1) << "drawn in Floor 2's row";
    EXPECT_LE(std::max(moved->y1, moved->y2), floor2.y + floor2.h + 1);
    UndoGivesBack(lumora, file, original, "move");

    EXPECT_EQ(lumora.Close(), 0);
}

TEST_F(PlaceMouseWindow, AnAltDragOverTwoRowsSplitsATaskWithoutAPlaceIntoThreeThirds) {
    Program lumora(*screen, "place-split");
    const fs::path file = lumora.CopyOfSample();
    const std::wstring name = L"Loose";
    WritePlaceDiagram(file, [&](CVexoDoc& doc) {
        CProject* p = doc.GetProject(0);
        auto* t = static_cast<CTask*>(p->Tasks.NewElement());
        t->Name = name;
        p->Tasks.AppendRoot(t);
        // Where Building B's top floor has no line of its own.
        t->SetMustStart(TIME::MakeTime(2027, 1, 4, 8), false);
        t->Plan.Dur = 3 * kWorkDay;
        t->PlaceType = 1;
        p->Tasks.RenumberOutline();
        doc.RelinkData(0);
    });
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> original = Bytes(file);
    int tasks = 0;
    std::set<int> ids;
    {
        auto doc = ReadDocument(file);
        tasks = doc->GetProject(0)->Tasks.GetSize();
        for (CBaseData* d : doc->GetProject(0)->Tasks) ids.insert(d->Id);
        ASSERT_EQ(PlaceCode(TaskNamed(*doc, name)), L"");
    }
    std::vector<FlowLine> lines = lumora.Lines(0);
    const FlowLine* line = LineOf(lines, name);
    ASSERT_NE(line, nullptr) << "a task without a place is drawn over the chart";
    const std::vector<Row> rows = lumora.Part(0).rows;
    ASSERT_GE(rows.size(), 8u);
    // Building B's top floor, where the line rising over the whole chart
    // is in its finish third, and two floors down.
    const Row r0 = rows[7], r2 = rows[5];
    // The point of the line inside Floor 1's row, in its finish third.
    Point press{-1, r0.MidY()};
    for (double s = 0.70; s < 0.9 && press.x < 0; s += 0.01) {
        const Point p = Along(*line, s);
        if (std::abs(p.y - r0.MidY()) <= r0.h / 3) press = p;
    }
    if (press.x < 0) press = {static_cast<int>(std::lround(line->x1 + (line->x2 - line->x1) * 0.8)), r0.MidY()};
    lumora.Screenshot("place-split-0-start");
    // Sideways first, so that the press stays a finish drag, then two rows
    // up with Alt held.
    Screen& input = lumora.TheScreen();
    lumora.MoveTo(press);
    input.Press(1);
    lumora.Sync();
    const int day = static_cast<int>(std::lround(lumora.XOf(0, lines[0].start + kDay) - lumora.XOf(0, lines[0].start)));
    ASSERT_GT(day, 10);
    for (int k = 1; k <= 4; ++k) {
        input.MoveTo({press.x + day * 3 * k / 10, press.y});
        lumora.Sync();
    }
    input.HoldKey("Alt_L", true);
    for (int k = 1; k <= 6; ++k) {
        input.MoveTo({press.x + day * 6 / 5, press.y + (r2.MidY() - press.y) * k / 6});
        lumora.Sync();
    }
    input.Release(1);
    lumora.Sync();
    input.HoldKey("Alt_L", false);
    lumora.Sync();
    lumora.Screenshot("place-split-1-split");
    lumora.Sync();
    EXPECT_FALSE(lumora.FindWindow("wxStaticText", {}, [](const WindowInfo& w) { return w.name.rfind(L"KeyTip", 0) == 0; }))
        << "Alt held through a drag shows no key tips";
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "the split is one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        CProject* p = doc->GetProject(0);
        EXPECT_EQ(p->Tasks.GetSize(), tasks + 2) << "one task became three";
        EXPECT_EQ(TaskNamed(*doc, name), nullptr);
        std::vector<std::wstring> places;
        std::vector<int64_t> shares;
        for (CBaseData* d : p->Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (ids.count(t->Id)) continue;
            places.push_back(PlaceCode(t));
            shares.push_back(t->GetDuration().Seconds);
        }
        ASSERT_EQ(shares.size(), 3u);
        EXPECT_EQ(shares[0], shares[1]);
        EXPECT_EQ(shares[1], shares[2]);
        // The sideways start stretched the task by whole working days:
        // the three shares are a third of that each.
        const int64_t total = shares[0] + shares[1] + shares[2];
        EXPECT_EQ(total % kWorkDay, 0) << total;
        EXPECT_GE(total, 3 * kWorkDay);
        EXPECT_LE(total, 5 * kWorkDay);
        EXPECT_EQ(places, (std::vector<std::wstring>{L"B3", L"B2", L"B1"})) << "from the pressed row on";
    }
    UndoGivesBack(lumora, file, original, "split");
    EXPECT_EQ(lumora.Close(), 0);
}


// A right press while the left button drags, in each kind of drag: what the
// drag changed goes back (the schedule's pushed successors too), no step
// is left, the right release opens no menu, and the file saves as before.
TEST_F(PlaceMouseWindow, ARightPressDuringEachDragPutsTheFileBackWithNoStepAndNoMenu) {
    Program lumora(*screen, "place-cancel");
    const fs::path file = lumora.CopyOfSample();
    WritePlaceDiagram(file);
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> original = Bytes(file);
    const std::vector<FlowLine> lines = lumora.Lines(0);
    const FlowLine* b2 = LineOf(lines, L"Formwork B2");
    const FlowLine* a1 = LineOf(lines, L"Formwork A1");
    const FlowLine* b1 = LineOf(lines, L"Formwork B1");
    const FlowLine* b3 = LineOf(lines, L"Concrete B3");
    ASSERT_TRUE(b2 && a1 && b1 && b3);
    const int day = static_cast<int>(std::lround(lumora.XOf(0, b2->start + kDay) - lumora.XOf(0, b2->start)));
    ASSERT_GT(day, 10);
    const int rowHeight = lumora.Part(0).rows.at(1).h;
    struct Case {
        const char* what;
        const char* key;  // held through the drag, or null
        Point from;
        std::vector<Point> moves;
    };
    const Point start = Along(*b2, 0.2), finish = Along(*b2, 0.7), middle = Along(*b3, 0.5);
    const Point a1End = Along(*a1, 0.75), b1Start = Along(*b1, 0.2);
    // The middle of the last long link, away from the lines' ends and from
    // the holidays (where a lag drag finds no working time to add).
    Point link{-1, -1};
    for (const LinkPath& l : lumora.Links(0)) {
        if (l.points.size() != 2) continue;
        const Point m{(l.points[0].x + l.points[1].x) / 2, (l.points[0].y + l.points[1].y) / 2};
        if (std::abs(l.points[1].x - l.points[0].x) > 40) link = m;
    }
    ASSERT_GE(link.x, 0) << "the diagram draws a link longer than 40 pixels";
    const Point edge{static_cast<int>(std::lround(b2->x1)) + 2, start.y};
    // Five moves sideways over two days, then the case's own last ones.
    auto sideways = [day](Point p, std::vector<Point> last = {}) {
        std::vector<Point> moves;
        for (int k = 1; k <= 5; ++k) moves.push_back({p.x + 2 * day * k / 5, p.y});
        moves.insert(moves.end(), last.begin(), last.end());
        return moves;
    };
    const std::vector<Case> cases = {
        {"start", nullptr, start, sideways(start)},
        {"finish", nullptr, finish, sideways(finish)},
        {"move", nullptr, middle, sideways(middle, {{middle.x + 2 * day, middle.y - rowHeight}})},
        {"link", nullptr, a1End,
         {{a1End.x, a1End.y + 4}, {a1End.x, a1End.y + 8}, {(a1End.x + b1Start.x) / 2, (a1End.y + b1Start.y) / 2}, b1Start}},
        {"lag", nullptr, link, sideways(link)},
        {"constraint", "Shift_L", edge, sideways(edge)},
    };
    Screen& input = lumora.TheScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lumora.MoveTo(c.from);
        if (c.key) input.HoldKey(c.key, true);
        lumora.Sync();
        input.Press(1);
        lumora.Sync();
        for (const Point& p : c.moves) {
            input.MoveTo(p);
            lumora.Sync();
        }
        lumora.Screenshot(std::string("place-cancel-") + c.what + "-dragging");
        ASSERT_FALSE(lumora.WaitForDialogWindow(std::chrono::milliseconds(0))) << "nothing asks during the drag";
        // The lag's live change is seen in the PNG (the successor's line
        // moves); a link being drawn changes nothing yet.
        if (std::string(c.what) != "lag" && std::string(c.what) != "link") {
            EXPECT_TRUE(lumora.State().modified) << "the drag changes the model live";
        }
        input.Press(3);
        lumora.Sync();
        input.Release(3);
        lumora.Sync();
        EXPECT_FALSE(lumora.WaitForMenu(std::chrono::milliseconds(0))) << "the cancel opens no menu";
        input.MoveTo({c.moves.back().x + 10, c.moves.back().y});
        lumora.Sync();
        input.Release(1);
        lumora.Sync();
        if (c.key) input.HoldKey(c.key, false);
        lumora.Sync();
        lumora.Screenshot(std::string("place-cancel-") + c.what + "-cancelled");
        EXPECT_EQ(lumora.State().undo, 0) << "a cancelled drag leaves no step";
        EXPECT_FALSE(lumora.WaitForMenu(std::chrono::milliseconds(0)));
        // Saved as it is: the file must be what it was.
        lumora.Key("ctrl+s");
        lumora.Sync();
        WaitUntil([&] { return !lumora.State().modified; });
        EXPECT_TRUE(Bytes(file) == original) << "everything the drag changed is back";
    }
    EXPECT_EQ(lumora.Close(), 0);
}


// Notes: the task's menu adds one (the notes switched on with it) and its
// box dragged moves it; each is one step, and undoing both gives the saved
// file back.
TEST_F(PlaceMouseWindow, ANoteIsAddedFromTheTasksMenuAndMovedByItsBox) {
    Program lumora(*screen, "place-notes");
    const fs::path file = lumora.CopyOfSample();
    WritePlaceDiagram(file);
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> original = Bytes(file);
    std::vector<FlowLine> lines = lumora.Lines(0);
    const FlowLine* b2 = LineOf(lines, L"Formwork B2");
    const FlowLine* a2 = LineOf(lines, L"Formwork A2");
    ASSERT_TRUE(b2 && a2);
    ASSERT_TRUE(lumora.Notes(0).empty());

    // Right click on the line; "Add note" ends the menu.
    lumora.Click(Along(*b2, 0.5), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("place-notes-0-menu");
    lumora.Key("Up");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "adding the note is one step";
    std::vector<NoteBox> notes = lumora.Notes(0);
    ASSERT_EQ(notes.size(), 1u) << "the note is drawn";
    lumora.Screenshot("place-notes-1-added");
    EXPECT_EQ(notes[0].rect.w, 100);
    const Image added = lumora.Screenshot("place-notes-1-added");
    // Yellow inside the box.
    const Rgb inside = added.At(notes[0].rect.x + 10, notes[0].rect.y + 10);
    EXPECT_TRUE(inside.r > 200 && inside.g > 200 && inside.b < 80) << inside.r << " " << inside.g << " " << inside.b;

    // Its box taken in the middle and moved.
    const Point in = notes[0].rect.Centre();
    lumora.Drag(in, {in.x + 40, in.y + 30}, 6);
    ASSERT_TRUE(WaitForSteps(lumora, 2)) << "the move is one step";
    notes = lumora.Notes(0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NEAR(notes[0].rect.x, in.x - 50 + 40, 2);
    EXPECT_NEAR(notes[0].rect.y, in.y - 50 + 30, 2);
    lumora.Screenshot("place-notes-2-moved");

    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CProject* p = doc->GetProject(0);
        ASSERT_EQ(p->Notes.GetSize(), 1);
        EXPECT_EQ(p->Notes.GetNote(0)->Attached, TaskNamed(*doc, L"Formwork B2"));
        EXPECT_EQ(p->Notes.GetNote(0)->Anchor, 2);
    }
    for (int k = 2; k >= 1; --k) {
        lumora.Key("ctrl+z");
        ASSERT_TRUE(WaitForSteps(lumora, k - 1));
    }
    EXPECT_TRUE(lumora.Notes(0).empty());
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == original) << "undoing all gives the saved file back, the notes switch too";
    EXPECT_EQ(lumora.Close(), 0);
}

// The task's menu sets the task's target from its plan and clears it, one
// step each, with a target stored in the first project; undoing both gives
// the saved file back.
TEST_F(PlaceMouseWindow, TheTasksMenuSetsAndClearsItsTargetOneStepEach) {
    Program lumora(*screen, "place-target");
    const fs::path file = lumora.CopyOfSample();
    WritePlaceDiagram(file, [](CVexoDoc& doc) { doc.GetProject(0)->Targets.AddTarget(L"Baseline", true); });
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> original = Bytes(file);
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTask* task = TaskNamed(*doc, L"Formwork B2");
        ASSERT_TRUE(task);
        EXPECT_LT(task->Tgt().Start, 1) << "no target yet";
    }
    const char* shots[] = {"place-target-0-set", "place-target-1-clear"};
    for (int k = 0; k < 2; ++k) {
        const std::vector<FlowLine> lines = lumora.Lines(0);
        const FlowLine* b2 = LineOf(lines, L"Formwork B2");
        ASSERT_TRUE(b2);
        lumora.TheScreen().WaitPastDoubleClick();
        lumora.Click(Along(*b2, 0.5), 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        ASSERT_TRUE(HighlightCommand(lumora, k == 0 ? 33573 : 33574)) << shots[k];
        lumora.Screenshot(shots[k]);
        lumora.Key("Return");
        ASSERT_TRUE(WaitForSteps(lumora, k + 1)) << shots[k] << " is one step";
        ASSERT_TRUE(lumora.Save());
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTask* task = TaskNamed(*doc, L"Formwork B2");
        ASSERT_TRUE(task);
        CTgtArray& targets = doc->GetProject(0)->Targets;
        if (k == 0) {
            EXPECT_EQ(task->Tgt().Start, task->Plan.Start);
            EXPECT_EQ(task->Tgt().Finish, task->Plan.Finish);
            EXPECT_NE(targets.FindTaskTarget(targets.CurrentTarget, task->Id), nullptr) << "the target holds the task";
        } else {
            EXPECT_LT(task->Tgt().Start, 1) << "the target is cleared";
            EXPECT_EQ(task->Tgt().Amount, 0);
        }
    }
    for (int k = 2; k >= 1; --k) {
        lumora.Key("ctrl+z");
        ASSERT_TRUE(WaitForSteps(lumora, k - 1));
    }
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == original) << "undoing both gives the saved file back";
    EXPECT_EQ(lumora.Close(), 0);
}

// The menu button under the diagram opens its layout menu; its last entry
// switches to the week tasks (one of Formwork B2, at its dates), whereupon
// only that one is drawn and the tasks' flowlines are not, and back. A
// display switch: no step.
TEST_F(PlaceMouseWindow, TheMenuButtonSwitchesTheDiagramToItsWeekTasksAndBack) {
    Program lumora(*screen, "place-week-tasks");
    const fs::path file = lumora.CopyOfSample();
    WritePlaceDiagram(file, [](CVexoDoc& doc) {
        CTask* task = TaskNamed(doc, L"Formwork B2");
        ASSERT_TRUE(task);
        AddWeekTaskOf(*doc.GetProject(0), *task, L"Scaffold B2");
    });
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const std::vector<FlowLine> lines = lumora.Lines(0);
    const FlowLine* a1 = LineOf(lines, L"Formwork A1");
    const FlowLine* b2 = LineOf(lines, L"Formwork B2");
    ASSERT_TRUE(a1 && b2);
    // The darkest pixel about a line's middle: the line's own colour where
    // one is drawn.
    auto darkest = [](const Image& shot, const FlowLine& line) {
        const Point mid = Along(line, 0.5);
        int best = 3 * 255;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -3; dy <= 3; ++dy) {
                const Rgb c = shot.At(mid.x + dx, mid.y + dy);
                best = std::min(best, c.r + c.g + c.b);
            }
        return best;
    };
    const Image tasks = lumora.Screenshot("place-week-tasks-0-tasks");
    ASSERT_LT(darkest(tasks, *a1), 150) << "the task's flowline is drawn";
    const auto button = lumora.FindWindow("wxButton", L"\u2261");
    ASSERT_TRUE(button) << "the diagram's menu button";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        lumora.Click(button->rect.Centre());
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Key("Up");
        lumora.Screenshot(round == 0 ? "place-week-tasks-1-menu" : "place-week-tasks-3-menu");
        lumora.Key("Return");
        lumora.Sync();
        const Image shot = lumora.Screenshot(round == 0 ? "place-week-tasks-2-week-tasks" : "place-week-tasks-4-tasks");
        if (round == 0) {
            EXPECT_GT(darkest(shot, *a1), 450) << "in the week-task mode the task's line is not drawn";
            EXPECT_LT(darkest(shot, *b2), 150) << "the week task on B2 is";
        } else {
            EXPECT_LT(darkest(shot, *a1), 150) << "the tasks are drawn again";
        }
        EXPECT_EQ(lumora.State().undo, steps) << "a display switch records no step";
    }
    EXPECT_EQ(lumora.Close(), 0);
}

// With the notes shown (a note added from a line's menu switches them on),
// an Alt drag from another line hangs a new note on it where the drag
// ends, one step that Ctrl+Z takes back.
TEST_F(PlaceMouseWindow, AnAltDragFromALineHangsANoteOnItInOneStep) {
    Program lumora(*screen, "place-alt-note");
    const fs::path file = lumora.CopyOfSample();
    WritePlaceDiagram(file);
    ASSERT_TRUE(lumora.Start(file));
    std::vector<FlowLine> lines = lumora.Lines(0);
    const FlowLine* b2 = LineOf(lines, L"Formwork B2");
    const FlowLine* a2 = LineOf(lines, L"Formwork A2");
    ASSERT_TRUE(b2 && a2);
    lumora.Click(Along(*b2, 0.5), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Up");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "the first note, from the menu";
    ASSERT_EQ(lumora.Notes(0).size(), 1u);
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> oneNote = Bytes(file);

    Screen& input = lumora.TheScreen();
    const Point from = Along(*a2, 0.75), to{from.x + 40, from.y + 60};
    lumora.MoveTo(from);
    input.HoldKey("Alt_L", true);
    lumora.Sync();
    input.Press(1);
    lumora.Sync();
    for (int k = 1; k <= 6; ++k) {
        input.MoveTo({from.x + (to.x - from.x) * k / 6, from.y + (to.y - from.y) * k / 6});
        lumora.Sync();
    }
    input.Release(1);
    lumora.Sync();
    input.HoldKey("Alt_L", false);
    lumora.Sync();
    ASSERT_TRUE(WaitForSteps(lumora, 2)) << "the Alt drag is one step";
    lumora.Screenshot("place-alt-note-0-hung");
    ASSERT_EQ(lumora.Notes(0).size(), 2u) << "the second note is drawn";
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CProject* p = doc->GetProject(0);
        ASSERT_EQ(p->Notes.GetSize(), 2);
        EXPECT_EQ(p->Notes.GetNote(1)->Attached, TaskNamed(*doc, L"Formwork A2"));
        EXPECT_EQ(p->Notes.GetNote(1)->Anchor, 3) << "pressed in the line's last third";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, 1));
    EXPECT_EQ(lumora.Notes(0).size(), 1u);
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == oneNote) << "Ctrl+Z gives the file with one note back";
    EXPECT_EQ(lumora.Close(), 0);
}

// A right click on a free stretch opens the diagram's chart menu; its
// "Bars and links" colours the lines by their task pools, a step of the
// view: the legend band then shows the pools, and Ctrl+Z takes it back.
TEST_F(PlaceMouseWindow, TheChartMenuColoursTheLinesByTheirPools) {
    Program lumora(*screen, "place-chart-menu");
    const fs::path file = lumora.CopyOfSample();
    WritePlaceDiagram(file);
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const PartInfo part = lumora.Part(0);
    // Late in the range on building B's own row: nothing is drawn there.
    const Point free{part.chart.Right() - 20, part.chart.y + part.chart.h / 2};
    const Rect band{part.chart.x, part.chart.Bottom() - 40, part.chart.w, 40};
    const Image before = lumora.Screenshot("place-chart-menu-0-before");
    lumora.Click(free, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    // From the end: the task pools, Snap to, then Bars and links; in it the
    // seventeenth entry.
    for (int k = 0; k < 3; ++k) lumora.Key("Up");
    lumora.Key("Right");
    for (int k = 0; k < 16; ++k) lumora.Key("Down");
    lumora.Screenshot("place-chart-menu-1-menu");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "a step of the view";
    lumora.Sync();
    const Image pools = lumora.Screenshot("place-chart-menu-2-pools");
    EXPECT_GT(pools.CountDifferent(before, band), 50) << "the legend band shows the pools";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    lumora.Sync();
    const Image undone = lumora.Screenshot("place-chart-menu-3-undone");
    EXPECT_LT(undone.CountDifferent(before, band), 20) << "Ctrl+Z gives the legend back";
    // Saved, so that closing asks nothing.
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
