// The Gantt chart edited with the real mouse (see WindowHarness.h): a drag
// from one task's finish to another's start draws a finish-to-start link,
// a drag of that link one day to the right gives it a day of lag, and a
// right press during a bar drag puts the bar back without a menu. Each
// change is one undo step, and the saved file holds it. A Ctrl-click in
// the middle of a bar splits the task there, and Ctrl+Z joins it again. An
// Alt drag of a bar hangs a note on it, whose corner dragged with Shift
// keeps its proportions; the note's menu deletes it and Ctrl+Z brings it
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "AppMenuFiles.h"
#include "TwoPartSample.h"
#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test::window {
namespace {

constexpr int64_t kDay = 86400;

CLink* SavedLink(CVexoDoc& doc, const std::wstring& pred, const std::wstring& succ) {
    CProject* project = doc.GetProject(0);
    if (!project) return nullptr;
    for (CBaseData* d : project->Links) {
        auto* l = static_cast<CLink*>(d);
        if (l->Pred && l->Succ && l->Pred->Name == pred && l->Succ->Name == succ) return l;
    }
    return nullptr;
}

const LinkPath* PaintedLink(const std::vector<LinkPath>& links, const std::wstring& pred, const std::wstring& succ) {
    for (const LinkPath& l : links)
        if (l.pred == pred && l.succ == succ) return &l;
    return nullptr;
}

// The zones of a bar as the chart cuts it: the link handle after its
// finish, and its first third.
Point AfterFinish(const Bar& b) {
    const float tol = std::clamp((b.x1 - b.x0) / 3, 5.0f, 15.0f);
    return {static_cast<int>(std::lround(b.x1 + 2.5f * tol)), b.MidY()};
}
Point StartThird(const Bar& b) { return {static_cast<int>(std::lround(b.x0 + (b.x1 - b.x0) / 6)), b.MidY()}; }

// Whether the screen shows a dark line through the point (within a pixel),
// against the chart two rows of pixels off it.
bool LineThrough(const Image& shot, Point p, bool horizontal) {
    for (int d = -1; d <= 1; ++d) {
        const Point q = horizontal ? Point{p.x, p.y + d} : Point{p.x + d, p.y};
        const Point off = horizontal ? Point{p.x, p.y + 6} : Point{p.x + 6, p.y};
        const Rgb c = shot.At(q.x, q.y);
        if (c.r + c.g + c.b < 300 && c.DistanceTo(shot.At(off.x, off.y)) > 120) return true;
    }
    return false;
}

TEST(GanttMouseWindow, ALinkIsDrawnItsLagDraggedAndARightPressCancelsABarDrag) {
    Screen screen(1600, 1000);
    Program lumora(screen, "gantt-mouse");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_EQ(lumora.Part(0).kind, 1) << "the sample opens on its Gantt chart";
    // Formwork A1 ends days before Concrete A2 starts, and nothing links
    // them yet.
    const std::wstring A = L"Formwork A1", B = L"Concrete A2";
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        ASSERT_EQ(SavedLink(*saved, A, B), nullptr);
    }
    const Bar a = lumora.BarOf(A), b = lumora.BarOf(B);
    lumora.Screenshot("gantt-mouse-0-start");

    // From A's finish to B's start, press, ten moves, release.
    lumora.Drag(AfterFinish(a), StartThird(b), 10);
    EXPECT_EQ(lumora.State().undo, 1) << "the link is one step";
    std::vector<LinkPath> links = lumora.Links(0);
    const LinkPath* drawn = PaintedLink(links, A, B);
    ASSERT_NE(drawn, nullptr) << "the chart paints the new link";
    EXPECT_EQ(drawn->type, 2);
    ASSERT_GE(drawn->points.size(), 3u);
    const Image linked = lumora.Screenshot("gantt-mouse-1-linked");
    // Its first stretch runs along A's row from A's finish towards B.
    const Point p0 = drawn->points[0], p1 = drawn->points[1];
    ASSERT_EQ(p0.y, p1.y);
    ASSERT_GT(p1.x - p0.x, 100) << "the link runs over free chart";
    EXPECT_TRUE(LineThrough(linked, {(p0.x + p1.x) / 2, p0.y}, true)) << "the link is on the screen";
    ASSERT_TRUE(lumora.Save());
    // Where the link is taken: past A's link handle, on the morning of a
    // working day that a working day follows (the drag snaps to days).
    Point grab{-1, p0.y};
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CLink* link = SavedLink(*saved, A, B);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->Type, LinkType::FinishStart);
        EXPECT_EQ(link->Lag.Seconds, 0);
        CCalendar* cal = link->Pred->GetCalendar();
        ASSERT_TRUE(cal);
        for (int x = p0.x + 70; x < p1.x - 10 && grab.x < 0; ++x) {
            const int64_t t = lumora.TimeAt(0, x);
            const int64_t hour = (t - TIME::DayStart(t)) / 3600;
            if (hour >= 2 && hour <= 9 && cal->GetWorkTime(TIME::DayStart(t), TIME::DayStart(t) + 2 * kDay) == 16 * 3600)
                grab.x = x;
        }
    }
    ASSERT_GT(grab.x, 0) << "a working morning lies on the link";

    // The link taken in the middle of that stretch and moved one day to
    // the right: one working day of lag.
    const int64_t t = lumora.TimeAt(0, grab.x);
    const int day = static_cast<int>(std::lround(lumora.XOf(0, t + kDay) - lumora.XOf(0, t)));
    ASSERT_GT(day, 10);
    lumora.Drag(grab, {grab.x + day, grab.y}, 8);
    lumora.Screenshot("gantt-mouse-2-lag");
    EXPECT_EQ(lumora.State().undo, 2) << "the lag is one step";
    links = lumora.Links(0);
    drawn = PaintedLink(links, A, B);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->lag, 8 * 3600);
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CLink* link = SavedLink(*saved, A, B);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->Lag.Seconds, 8 * 3600) << "one working day of lag";
    }

    // A bar dragged to the right, then the right button pressed while the
    // left still holds: the bar is back, no step, and no menu opens.
    const Bar before = lumora.BarOf(L"Formwork B1");
    const Point middle{static_cast<int>((before.x0 + before.x1) / 2), before.MidY()};
    lumora.MoveTo(middle);
    screen.Press(1);
    lumora.Sync();
    for (int k = 1; k <= 6; ++k) {
        screen.MoveTo({middle.x + 15 * k, middle.y});
        lumora.Sync();
    }
    EXPECT_GT(lumora.BarOf(L"Formwork B1").start, before.start) << "the bar follows the mouse";
    lumora.Screenshot("gantt-mouse-3-dragging");
    screen.Press(3);
    lumora.Sync();
    screen.Release(3);
    lumora.Sync();
    EXPECT_FALSE(lumora.WaitForMenu(std::chrono::milliseconds(1500))) << "the cancel opens no menu";
    screen.MoveTo({middle.x + 150, middle.y});
    lumora.Sync();
    screen.Release(1);
    lumora.Sync();
    lumora.Screenshot("gantt-mouse-4-cancelled");
    const Bar after = lumora.BarOf(L"Formwork B1");
    EXPECT_EQ(after.start, before.start) << "the bar is back where it was";
    EXPECT_EQ(after.finish, before.finish);
    EXPECT_EQ(lumora.State().undo, 2) << "a cancelled drag leaves no step";

    // Two undos give the file as it was: no link.
    lumora.Key("ctrl+z");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_EQ(SavedLink(*saved, A, B), nullptr);
    }
    EXPECT_EQ(lumora.Close(), 0);
}

// What the tasks of a saved file schedule: each one's name, outline and
// dates.
std::vector<std::wstring> Schedule(const fs::path& file) {
    std::vector<std::wstring> rows;
    auto doc = ReadDocument(file);
    if (!doc || !doc->GetProject(0)) return rows;
    for (CBaseData* d : doc->GetProject(0)->Tasks) {
        auto* t = static_cast<CTask*>(d);
        std::wstring row = t->Name + L" " + std::to_wstring(t->Level);
        const int64_t dur = t->Plan.Dur;
        for (int64_t v : {t->Plan.Start, t->Plan.Finish, dur, t->MustStart, t->MustFinish})
            row += L" " + std::to_wstring(v);
        rows.push_back(row);
    }
    return rows;
}

// A bar's finish dragged: the duration cell of its row in the table beside
// the chart shows the new value before the button is released.
TEST(GanttMouseWindow, TheTableFollowsABarsFinishBeforeTheRelease) {
    Screen screen(1600, 1000);
    Program lumora(screen, "gantt-live-cell");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const std::wstring task = L"Formwork B1";
    constexpr int kDuration = 56;
    // The duration column brought into sight by the arrow keys from the
    // task's name cell.
    auto columnOf = [&](int field) -> std::optional<Column> {
        for (const Column& c : lumora.Part(0).columns)
            if (c.field == field) return c;
        return std::nullopt;
    };
    const auto name = columnOf(14), duration = columnOf(kDuration);
    ASSERT_TRUE(name && duration) << "the sample's table shows the name and the duration";
    lumora.Click({name->x + name->w / 2, lumora.RowOf(task).MidY()});
    lumora.Key("Escape");
    for (int k = name->index; k < duration->index; ++k) lumora.Key("Right");
    lumora.Sync();
    const PartInfo part = lumora.Part(0);
    const auto shown = columnOf(kDuration);
    ASSERT_TRUE(shown);
    const Row row = lumora.RowOf(task);
    const Rect cell{shown->x + 2, row.y + 2, shown->w - 4, row.h - 4};
    ASSERT_TRUE(part.grid.Contains({cell.x + cell.w / 2, cell.y + cell.h / 2})) << "the cell is in sight";
    const int steps = lumora.State().undo;

    const Bar bar = lumora.BarOf(task);
    const Point finish{static_cast<int>(std::lround(bar.x1 - (bar.x1 - bar.x0) / 8)), bar.MidY()};
    const Image before = lumora.Screenshot("gantt-live-cell-before");
    lumora.MoveTo(finish);
    screen.Press(1);
    lumora.Sync();
    for (int k = 1; k <= 8; ++k) {
        screen.MoveTo({finish.x + 12 * k, finish.y});
        lumora.Sync();
    }
    ASSERT_GT(lumora.BarOf(task).finish, bar.finish) << "the finish follows the mouse";
    const Image during = lumora.Screenshot("gantt-live-cell-during");
    EXPECT_GT(during.CountDifferent(before, cell), 4) << "the duration cell is painted anew before the release";
    screen.Release(1);
    lumora.Sync();
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "the drag is one step";
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    lumora.Kill();
}

TEST(GanttMouseWindow, ACtrlClickInTheMiddleOfABarSplitsTheTaskThere) {
    Screen screen(1600, 1000);
    Program lumora(screen, "gantt-split");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_EQ(lumora.Part(0).kind, 1) << "the sample opens on its Gantt chart";
    const std::wstring name = L"Formwork B1";
    // The file as this program writes it, to hold the undone one against.
    ASSERT_TRUE(lumora.Save());
    const std::vector<std::wstring> saved = Schedule(file);
    ASSERT_FALSE(saved.empty());
    int64_t duration = 0;
    int tasks = 0;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTask* t = TaskNamed(*doc, name);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->GetFirstChildTask(), nullptr);
        duration = t->GetDuration().Seconds;
        tasks = doc->GetProject(0)->Tasks.GetSize();
    }
    ASSERT_GE(duration, 2 * 8 * 3600) << "a bar of two days or more";
    const Bar bar = lumora.BarOf(name);
    const Point middle{static_cast<int>(std::lround((bar.x0 + bar.x1) / 2)), bar.MidY()};
    const int64_t clicked = lumora.TimeAt(0, middle.x);
    lumora.Screenshot("gantt-split-0-before");

    lumora.ClickWith("ctrl", middle);
    WaitUntil([&] { return lumora.State().undo >= 1; }, std::chrono::seconds(20));
    EXPECT_EQ(lumora.State().undo, 1) << "the split is one step";
    lumora.Screenshot("gantt-split-1-split");
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTask* t = TaskNamed(*doc, name);
        ASSERT_NE(t, nullptr);
        CTask* first = t->GetFirstChildTask();
        ASSERT_NE(first, nullptr) << "the task is a summary of its two pieces";
        auto* second = static_cast<CTask*>(first->Next);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->Next, nullptr);
        EXPECT_EQ(first->Name, name);
        EXPECT_EQ(second->Name, name);
        EXPECT_EQ(doc->GetProject(0)->Tasks.GetSize(), tasks + 2);
        // The pieces meet at the click, at the working start of the nearest
        // day (the chart snaps to days), and
        // share the task's working time (the amounts' shares round it to
        // the second).
        EXPECT_LE(std::llabs(second->MustStart - clicked), kDay / 2 + 8 * 3600)
            << "clicked " << clicked << ", split at " << second->MustStart << ", first " << first->Plan.Start << ".."
            << first->Plan.Finish << ", second to " << second->Plan.Finish;
        EXPECT_LE(first->Plan.Finish, second->GetStart());
        EXPECT_LE(std::llabs(first->GetDuration().Seconds + second->GetDuration().Seconds - duration), 2);
        EXPECT_GT(first->GetDuration().Seconds, 0);
        EXPECT_GT(second->GetDuration().Seconds, 0);
    }

    // One Ctrl+Z: the task whole again, and the schedule as it was saved.
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, 0);
    lumora.Screenshot("gantt-split-2-undone");
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTask* t = TaskNamed(*doc, name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetFirstChildTask(), nullptr);
        EXPECT_EQ(t->GetDuration().Seconds, duration);
        EXPECT_EQ(doc->GetProject(0)->Tasks.GetSize(), tasks);
    }
    EXPECT_TRUE(Schedule(file) == saved) << "the undone file schedules otherwise than the one saved before the click";
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(GanttMouseWindow, AnAltDragHangsANoteWhoseShiftCornerKeepsItsAspectAndItsMenuDeletesIt) {
    Screen screen(1600, 1000);
    Program lumora(screen, "gantt-note");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_EQ(lumora.Part(0).kind, 1) << "the sample opens on its Gantt chart";
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> original = Bytes(file);
    ASSERT_TRUE(lumora.Notes(0).empty());
    const std::wstring name = L"Formwork B1";

    // The chart's menu switches the notes on: Marks, Notes.
    const PartInfo part = lumora.Part(0);
    int below = part.chart.y + 40;
    for (const Bar& b : part.bars) below = std::max(below, b.MidY() + 40);
    lumora.Click({part.chart.x + part.chart.w - 40, std::min(below, part.chart.y + part.chart.h - 30)}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("m");
    lumora.Key("n");
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "the notes switch is one step";
    lumora.Screenshot("gantt-note-0-notes-on");

    // The right third of the bar pressed and dragged down and right with Alt
    // held: a note on the bar's finish, its corner at the mouse.
    const Bar bar = lumora.BarOf(name);
    const Point press{static_cast<int>(std::lround(bar.x0 + (bar.x1 - bar.x0) * 0.85)), bar.MidY()};
    const Point drop{press.x + 40, press.y + 60};
    Screen& input = lumora.TheScreen();
    // Alt goes down after the press, before the first move: the window
    // manager keeps Alt with a press for itself.
    lumora.MoveTo(press);
    input.Press(1);
    lumora.Sync();
    input.HoldKey("Alt_L", true);
    lumora.Sync();
    for (int k = 1; k <= 8; ++k) {
        input.MoveTo({press.x + (drop.x - press.x) * k / 8, press.y + (drop.y - press.y) * k / 8});
        lumora.Sync();
    }
    input.Release(1);
    lumora.Sync();
    input.HoldKey("Alt_L", false);
    lumora.Sync();
    lumora.Screenshot("gantt-note-1-dragged");
    ASSERT_TRUE(WaitForSteps(lumora, 2)) << "the note is one step";
    std::vector<NoteBox> notes = lumora.Notes(0);
    ASSERT_EQ(notes.size(), 1u) << "the note is drawn";
    const Rect made = notes[0].rect;
    EXPECT_EQ(made.w, 100);
    EXPECT_EQ(made.h, 100);
    EXPECT_NEAR(made.x, drop.x, 12) << "the note's corner follows the mouse";
    EXPECT_NEAR(made.y, drop.y, 12);
    EXPECT_EQ(lumora.BarOf(name).start, bar.start) << "the bar stays where it was";
    const Image shot = lumora.Screenshot("gantt-note-1-made");
    const Rgb inside = shot.At(made.x + made.w / 2, made.y + made.h - 8);
    EXPECT_TRUE(inside.r > 200 && inside.g > 200 && inside.b < 80) << inside.r << " " << inside.g << " " << inside.b;

    // The bottom-right corner dragged 60 right and 30 down with Shift: the
    // box grows by the height's change on both sides.
    const Point corner{made.x + made.w + 1, made.y + made.h + 1};
    lumora.MoveTo(corner);
    input.HoldKey("Shift_L", true);
    lumora.Sync();
    lumora.Drag(corner, {corner.x + 60, corner.y + 30}, 6);
    input.HoldKey("Shift_L", false);
    lumora.Sync();
    ASSERT_TRUE(WaitForSteps(lumora, 3)) << "the resize is one step";
    notes = lumora.Notes(0);
    ASSERT_EQ(notes.size(), 1u);
    const Rect sized = notes[0].rect;
    EXPECT_NEAR(sized.h, 130, 2);
    EXPECT_NEAR(sized.w, sized.h, 1) << "Shift keeps the aspect";
    EXPECT_EQ(sized.x, made.x);
    EXPECT_EQ(sized.y, made.y);
    lumora.Screenshot("gantt-note-2-sized");
    ASSERT_TRUE(lumora.Save());
    std::vector<uint8_t> withNote = Bytes(file);
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CProject* p = doc->GetProject(0);
        ASSERT_EQ(p->Notes.GetSize(), 1);
        CNote* note = p->Notes.GetNote(0);
        EXPECT_EQ(note->Attached, TaskNamed(*doc, name));
        EXPECT_EQ(note->Anchor, 3) << "pressed in the bar's last third";
        EXPECT_NEAR(note->BoxWidth, note->BoxHeight, 1);
    }

    // Its menu's first item deletes it; Ctrl+Z brings it back.
    lumora.Click({sized.x + sized.w / 2, sized.y + sized.h / 2}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("gantt-note-3-menu");
    lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, 4)) << "the deletion is one step";
    EXPECT_TRUE(lumora.Notes(0).empty());
    lumora.Screenshot("gantt-note-4-deleted");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, 3));
    notes = lumora.Notes(0);
    ASSERT_EQ(notes.size(), 1u) << "the note is back";
    EXPECT_EQ(notes[0].rect.x, sized.x);
    EXPECT_EQ(notes[0].rect.w, sized.w);
    lumora.Screenshot("gantt-note-5-back");
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == withNote) << "the undone deletion gives the saved note back";

    // Its menu's styles: the second note style (grey; a new note has the
    // first), highlighted by keys and chosen, is one step; Ctrl+Z gives the
    // note its own look back.
    lumora.Click({sized.x + sized.w / 2, sized.y + sized.h / 2}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < 5; ++k) ASSERT_TRUE(MenuKey(lumora, "Down")) << "the note menu takes its keys";
    ASSERT_TRUE(MenuKey(lumora, "Right")) << "the styles' submenu opens on its first style";
    ASSERT_TRUE(MenuKey(lumora, "Down")) << "the second style is highlighted";
    lumora.Screenshot("gantt-note-6-styles");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, 4)) << "the style is one step";
    lumora.Screenshot("gantt-note-7-styled");
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetProject(0)->Notes.GetNote(0)->Fill().Color2 & 0xFFFFFFu, 0x808080u) << "the second note style";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, 3));
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == withNote) << "Ctrl+Z gives the note its own look";

    // Undoing everything gives the file as it was saved first.
    for (int k = 3; k >= 1; --k) {
        lumora.Key("ctrl+z");
        ASSERT_TRUE(WaitForSteps(lumora, k - 1));
    }
    EXPECT_TRUE(lumora.Notes(0).empty());
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == original) << "undoing all gives the saved file back";
    EXPECT_EQ(lumora.Close(), 0);
}

// The palette button at the chart's left edge opens the palette menu; its
// date format, chosen by keys, is one step of the chart that Ctrl+Z takes
// back.
TEST(GanttMouseWindow, ThePaletteButtonOpensThePaletteMenu) {
    Screen screen(1600, 1000);
    Program lumora(screen, "gantt-palette");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.kind, 1);
    // The button fills the chart's left margin from the chart's top down.
    lumora.Click({part.chart.x + 8, part.chart.y + part.chart.h / 2});
    ASSERT_TRUE(lumora.WaitForMenu()) << "the palette menu opens";
    lumora.Screenshot("gantt-palette-menu");
    // Date format, its second entry.
    for (const char* k : {"Down", "Right", "Down", "Return"}) lumora.Key(k);
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "the date format is one step";
    lumora.Screenshot("gantt-palette-format");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, 0));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
}

// A note of a task chosen from the chart menu's notes shows its fields in
// the properties pane, and records nothing.
// Hangs a note with a text on the sample's first leaf task.
bool WriteNote(const fs::path& file, const std::wstring& text) {
    auto doc = ReadDocument(file);
    CProject* project = doc ? doc->GetProject(0) : nullptr;
    if (!project) return false;
    CTask* task = nullptr;
    for (CBaseData* d : project->Tasks)
        if (static_cast<CTask*>(d)->IsLeaf()) {
            task = static_cast<CTask*>(d);
            break;
        }
    if (!task) return false;
    auto* note = static_cast<CNote*>(project->Notes.NewElement());
    note->Text = text;
    note->BoxX = 0;
    note->BoxY = 20;
    note->BoxWidth = note->BoxHeight = 100;
    note->Attached = task;
    note->AttachType = task->GetTypeCode();
    note->AttachId = task->Id;
    project->Notes.Add(note);
    return SaveDocument(*doc, file);
}

TEST(GanttMouseWindow, ANoteChosenFromTheChartMenuShowsInThePropertiesPane) {
    Screen screen(1600, 1000);
    Program lumora(screen, "gantt-note-properties");
    const fs::path file = lumora.CopyOfSample();
    const std::wstring text = L"Check the formwork";
    ASSERT_TRUE(WriteNote(file, text));
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    const int steps = lumora.State().undo;
    auto shows = [&] {
        for (const PropertyRow& r : lumora.Properties())
            if (r.value == text) return true;
        return false;
    };
    ASSERT_FALSE(shows());
    // The chart menu's last entry lists the notes; its first is ours.
    lumora.Click({part.chart.x + part.chart.w - 40, part.chart.y + part.chart.h - 60}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    ASSERT_TRUE(MenuKey(lumora, "Up")) << "the menu's last entry is highlighted";
    ASSERT_TRUE(MenuKey(lumora, "Right")) << "its list of notes opens";
    lumora.Screenshot("gantt-note-properties-menu");
    lumora.Key("Return");
    const bool shown = WaitUntil(shows, std::chrono::seconds(20));
    lumora.Screenshot("gantt-note-properties-pane");
    EXPECT_TRUE(shown) << "the pane shows the note's text";
    EXPECT_EQ(lumora.State().undo, steps) << "showing records nothing";
    lumora.Kill();
}

// The note menu tells in the message bar what the item under the pointer
// does, and gives the message back when it closes; its text item opens the
// frame's floating text panel about the chart's middle, whose OK is one
// step that Ctrl+Z takes back.
TEST(GanttMouseWindow, TheNoteMenuTellsWhatItsItemsDoAndItsTextIsEditedInTheFloatingPanel) {
    Screen screen(1600, 1000);
    Program lumora(screen, "gantt-note-text");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(WriteNote(file, L"Check the formwork"));
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    // The chart's menu switches the notes on: Marks, Notes.
    lumora.Click({part.chart.x + part.chart.w - 40, part.chart.y + part.chart.h - 60}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("m");
    lumora.Key("n");
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "the notes switch is one step";
    std::vector<NoteBox> notes;
    ASSERT_TRUE(WaitUntil([&] { return (notes = lumora.Notes(0)).size() == 1; }, std::chrono::seconds(10)));
    const Rect box = notes[0].rect;
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> saved = Bytes(file);
    const std::wstring idle = lumora.State().message;

    auto menuHelp = [&](const std::wstring& wanted) {
        return WaitUntil([&] { return lumora.State().message == wanted; }, std::chrono::seconds(10));
    };
    lumora.Click({box.x + box.w / 2, box.y + box.h / 2}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Down");
    EXPECT_TRUE(menuHelp(L"Deletes the note")) << ToUtf8(lumora.State().message);
    lumora.Screenshot("gantt-note-text-0-help");
    for (int k = 0; k < 3; ++k) lumora.Key("Down");
    EXPECT_TRUE(menuHelp(L"Edits the note's text")) << ToUtf8(lumora.State().message);
    lumora.Key("Return");
    auto panel = lumora.WaitForWindow("CCommonPanel");
    ASSERT_TRUE(panel) << "the floating text panel";
    EXPECT_TRUE(menuHelp(idle)) << "the message comes back: " << ToUtf8(lumora.State().message);
    EXPECT_EQ(lumora.State().undo, 1) << "opening records nothing";
    // 400 x 200 about the middle of the chart.
    const int cx = part.chart.x + part.chart.w / 2, cy = part.chart.y + part.chart.h / 2;
    EXPECT_NEAR(panel->rect.x + panel->rect.w / 2, cx, 40) << panel->rect.x << " " << panel->rect.w;
    EXPECT_NEAR(panel->rect.y + panel->rect.h / 2, cy, 60) << panel->rect.y << " " << panel->rect.h;
    lumora.Sync();
    lumora.Key("ctrl+a");
    lumora.Type("Strip on Monday");
    lumora.Screenshot("gantt-note-text-1-panel");
    auto ok = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return w.id == 1 && w.rect.w > 0; });
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, 2)) << "OK is one step";
    ASSERT_TRUE(WaitUntil([&] {
        notes = lumora.Notes(0);
        return notes.size() == 1 && notes[0].text == L"Strip on Monday";
    }, std::chrono::seconds(10))) << "the chart draws the new text: " << (notes.empty() ? "" : ToUtf8(notes[0].text));
    lumora.Screenshot("gantt-note-text-2-edited");
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->GetProject(0)->Notes.GetSize(), 1);
        EXPECT_EQ(doc->GetProject(0)->Notes.GetNote(0)->Text, L"Strip on Monday");
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, 1));
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == saved) << "Ctrl+Z gives the old text back";
    EXPECT_EQ(lumora.Close(), 0);
}

// The chart's task and link commands on three chosen tasks, each picked by
// keys in the bar's or the link's menu (the message bar tells which item is
// under the pointer): one step each, all three tasks changed, and undoing
// them all gives the saved file back.
TEST(GanttMouseWindow, TheTaskAndLinkCommandsOnThreeTasksAreOneStepEach) {
    Screen screen(1600, 1000);
    Program lumora(screen, "gantt-three");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> original = Bytes(file);
    const std::vector<std::wstring> three = {L"Formwork A3", L"Reinforcement A3", L"Concrete A3"};
    PartInfo part = lumora.Part(0);
    int nameX = -1;
    for (const Column& c : part.columns)
        if (c.field == 14) nameX = c.x + c.w / 2;
    ASSERT_GT(nameX, 0);
    auto chooseThree = [&] {
        lumora.Click({nameX, lumora.RowOf(three[0]).MidY()});
        lumora.Key("Escape");
        for (size_t k = 1; k < three.size(); ++k) lumora.ClickWith("Control_L", {nameX, lumora.RowOf(three[k]).MidY()});
    };
    // Moves down the open menu (after `open`, which opens a submenu) until
    // the message bar shows the prompt, then chooses the item.
    auto choose = [&](const std::vector<std::string>& open, const std::wstring& prompt) {
        // Each key waited for until the menu has highlighted an item by
        // it: the message bar tells that item's prompt then.
        for (const std::string& key : open) MenuKey(lumora, key);
        for (int k = 0; k < 16; ++k) {
            if (lumora.State().message == prompt) {
                lumora.Key("Return");
                return true;
            }
            MenuKey(lumora, "Down");
        }
        lumora.Key("Escape");
        lumora.Key("Escape");
        return false;
    };
    // A change builds the rows again and leaves one of them chosen: the
    // three are chosen again for each command.
    auto barMenu = [&] {
        chooseThree();
        const Bar bar = lumora.BarOf(three[0]);
        lumora.Click({static_cast<int>((bar.x0 + bar.x1) / 2), bar.MidY()}, 3);
        return lumora.WaitForMenu();
    };
    int steps = lumora.State().undo;

    // A painted link of one of them, its menu by the point of a path that
    // stands farthest from every bar and the link handles before a bar's
    // start and after its end (four hit tolerances of a third of the bar,
    // 5 to 15 pixels): start to start. A chart too narrow for such a point
    // shows half the span until the link's menu is done.
    std::wstring pred, succ;
    std::optional<Point> grab;
    int zoomed = 0;
    for (; zoomed < 3; ++zoomed) {
        const std::vector<Bar> bars = lumora.Part(0).bars;
        auto clearance = [&](Point p) {
            double least = 1e9;
            const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
            for (const Bar& b : bars) {
                const float handle = 4 * std::clamp((b.x1 - b.x0) / 3, 5.0f, 15.0f) + 2;
                const float dx = std::max({b.x0 - handle - x, x - (b.x1 + handle), 0.0f});
                const float dy = std::max({b.y - 2 - y, y - (b.y + b.h + 2), 0.0f});
                least = std::min(least, static_cast<double>(std::hypot(dx, dy)));
            }
            return least;
        };
        double best = 3;
        for (const LinkPath& l : lumora.Links(0)) {
            if (std::find(three.begin(), three.end(), l.pred) == three.end()) continue;
            for (size_t k = 1; k < l.points.size(); ++k) {
                const Point a = l.points[k - 1], b = l.points[k];
                for (int tenth = 1; tenth < 10; ++tenth) {
                    const Point p{a.x + (b.x - a.x) * tenth / 10, a.y + (b.y - a.y) * tenth / 10};
                    if (const double c = clearance(p); c > best) {
                        best = c;
                        grab = p;
                        pred = l.pred;
                        succ = l.succ;
                    }
                }
            }
        }
        if (grab) break;
        const auto half = lumora.FindWindow("wxButton", L"1/2x");
        ASSERT_TRUE(half) << "the status bar's 1/2x";
        lumora.Click(half->rect.Centre());
        lumora.Sync();
    }
    ASSERT_TRUE(grab) << "a link of the three with a point off the bars";
    lumora.Click(*grab, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("gantt-three-0-link-menu");
    ASSERT_TRUE(choose({}, L"Makes the link start to start"));
    ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "the link type is one step";
    for (int k = 0; k < zoomed; ++k) {
        const auto twice = lumora.FindWindow("wxButton", L"2x");
        ASSERT_TRUE(twice) << "the status bar's 2x";
        lumora.Click(twice->rect.Centre());
        lumora.Sync();
    }

    ASSERT_TRUE(barMenu());
    lumora.Screenshot("gantt-three-1-chosen");
    ASSERT_TRUE(choose({"p"}, L"Sets the progress of the selected tasks to 50 %"));
    ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "the progress of three tasks is one step";
    ASSERT_TRUE(barMenu());
    // Task pool, Add resource, Bar, then Schedule.
    ASSERT_TRUE(choose({"Down", "Down", "Down", "Down", "Right"}, L"Schedules the task as late as possible"));
    ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "as late as possible is one step";
    lumora.Screenshot("gantt-three-2-late");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CLink* ss = SavedLink(*saved, pred, succ);
        ASSERT_NE(ss, nullptr);
        EXPECT_EQ(ss->Type, LinkType::StartStart);
        for (const std::wstring& name : three) {
            CTask* t = TaskNamed(*saved, name);
            ASSERT_TRUE(t);
            EXPECT_NEAR(t->ActDurPct.GetValue(), 50.0, 1e-6) << ToUtf8(name);
            EXPECT_EQ(t->ALAP, 1) << ToUtf8(name);
        }
    }
    ASSERT_TRUE(barMenu());
    ASSERT_TRUE(choose({}, L"Removes the links of the selected tasks"));
    ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "removing the links of three tasks is one step";
    // A successor left without a link: the run's review offers to fix its
    // start where it was; no.
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the review's offer";
    lumora.Screenshot("gantt-three-3-unlinked");
    lumora.Key("alt+n");
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true));
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        for (CBaseData* d : saved->GetProject(0)->Links) {
            auto* l = static_cast<CLink*>(d);
            for (const std::wstring& name : three)
                EXPECT_FALSE((l->Pred && l->Pred->Name == name) || (l->Succ && l->Succ->Name == name)) << ToUtf8(name);
        }
    }

    // Undoing them all gives the file as it was saved first.
    for (; steps > 0; --steps) {
        lumora.Key("ctrl+z");
        ASSERT_TRUE(WaitForSteps(lumora, steps - 1));
    }
    lumora.Screenshot("gantt-three-4-undone");
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == original) << "undoing all gives the saved file back";
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
