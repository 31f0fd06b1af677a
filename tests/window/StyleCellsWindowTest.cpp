// Style cells in the real window: the task table's outline column marks a
// folded summary with "+", an open one with "-" and a leaf with nothing; a
// status column shows the late-start symbol; a week task's bar cell opens
// the bar's dialog and OK is one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "model/core/Types.h"
#include "model/records/BaseArray.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test::window {
namespace {

constexpr int kOutlineField = 10;

// The rows of the outline mark's box that hold blue: "-" is one stroke, "+"
// also reaches above and below it.
int BlueRows(const Image& shot, const Rect& box) {
    int rows = 0;
    for (int y = box.y; y < box.Bottom(); ++y) {
        bool blue = false;
        for (int x = box.x; x < box.Right() && !blue; ++x) {
            const Rgb p = shot.At(x, y);
            blue = p.b > 180 && p.r < 110 && p.g < 110;
        }
        rows += blue ? 1 : 0;
    }
    return rows;
}

TEST(StyleCellsWindow, TheOutlineColumnMarksFoldedAndOpenSummariesButNoLeaf) {
    Screen screen(1600, 1000);
    Program lumora(screen, "outline-marks");
    const fs::path file = lumora.CopyOfSample();
    std::wstring folded, open, leaf;
    // The first task over the second, the third over the fourth.
    PrepareTwoPartSample(file, [&](CVexoDoc& doc) {
        CTaskArray& tasks = doc.GetProject(0)->Tasks;
        std::vector<CBaseHier*> first;
        for (CBaseHier* h = tasks.FirstRoot; h && first.size() < 5; h = h->GetNextInOutline()) first.push_back(h);
        ASSERT_EQ(first.size(), 5u);
        ASSERT_TRUE(tasks.SetParent(first[0], first[1], true));
        ASSERT_TRUE(tasks.SetParent(first[2], first[3], true));
        folded = static_cast<CTask*>(first[0])->Name;
        open = static_cast<CTask*>(first[2])->Name;
        leaf = static_cast<CTask*>(first[4])->Name;
    });
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    const Column* outline = nullptr;
    for (const Column& c : part.columns)
        if (c.field == kOutlineField) outline = &c;
    ASSERT_NE(outline, nullptr) << "the task table's outline column";
    const int columnX = outline->x, columnW = outline->w;
    const int rowsBefore = part.rowCount;
    // A double click on the outline cell folds the summary.
    lumora.DoubleClick({columnX + columnW / 2, lumora.RowOf(folded).MidY()});
    lumora.Sync();
    ASSERT_EQ(lumora.Part(0).rowCount, rowsBefore - 1) << "the folded summary's sub-task is hidden";
    const Image shot = lumora.Screenshot("outline-marks");
    auto markBox = [&](const std::wstring& name) {
        const Row r = lumora.RowOf(name);
        return Rect{columnX + 1, r.y + 1, 11, r.h - 2};
    };
    const int foldedRows = BlueRows(shot, markBox(folded));
    const int openRows = BlueRows(shot, markBox(open));
    EXPECT_GT(openRows, 0) << "\"-\" on the open summary";
    EXPECT_GT(foldedRows, openRows + 2) << "\"+\" on the folded summary";
    EXPECT_EQ(BlueRows(shot, markBox(leaf)), 0) << "no mark on a leaf";
    shot.Crop(Rect{columnX - 4, part.grid.y, columnW + 8, part.grid.h}).SavePng(ArtefactDir() / "outline-marks-column.png");
    lumora.Kill();
}


// The field's column put into the table of the current element: its row
// of the properties pane chosen, then the pane's column tool.
void ShowColumnFromThePane(Program& lumora, int field) {
    const std::optional<PropertyRow> row = PaneRowOf(lumora, field);
    ASSERT_TRUE(row) << "the pane's row of field " << field;
    lumora.Click({row->rect.x - 40, row->rect.y + row->rect.h / 2});
    std::optional<WindowInfo> tool;
    for (const WindowInfo& w : lumora.Windows())
        if (w.name == L"Tool1153" && w.rect.w > 0) tool = w;
    ASSERT_TRUE(tool) << "the pane's column tool";
    lumora.Click(tool->rect.Centre());
    lumora.Sync();
}

const Column* ColumnOf(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return &c;
    return nullptr;
}

// Pixels of a cell (inset from its grid lines) far from the cell's own
// background, as its top left inner corner shows it.
int MarkedPixels(const Image& shot, const Rect& cell) {
    const Rgb ground = shot.At(cell.x + 2, cell.y + 2);
    int n = 0;
    for (int y = cell.y + 2; y < cell.Bottom() - 2; ++y)
        for (int x = cell.x + 2; x < cell.Right() - 2; ++x) n += shot.At(x, y).DistanceTo(ground) > 120 ? 1 : 0;
    return n;
}

// The first open task of the sample's first rows fixed to start two days
// before the status date (the program's today), without an actual start:
// it is late. The one on time starts weeks after the status date; both are
// among the first rows, so that both are in sight.
void PrepareLateTask(const fs::path& file, std::wstring& late, std::wstring& onTime) {
    PrepareTwoPartSample(file, [&](CVexoDoc& doc) {
        CProject* project = doc.GetProject(0);
        ASSERT_GT(project->StatusTime, 0);
        std::vector<CTask*> open;
        for (CBaseHier* h = project->Tasks.FirstRoot; h && open.size() < 10; h = h->GetNextInOutline()) {
            auto* t = static_cast<CTask*>(h);
            if (!t->HasChildren() && t->ReadAct().Start < 1) open.push_back(t);
        }
        ASSERT_GE(open.size(), 3u);
        std::sort(open.begin(), open.end(), [](CTask* a, CTask* b) { return a->GetStart(false) < b->GetStart(false); });
        ASSERT_LT(open.front()->GetStart(false) + 7 * 86400, open.back()->GetStart(false));
        open.front()->SetMustStart(open.front()->GetStart(false) - 2 * 86400, false);
        late = open.front()->Name;
        onTime = open.back()->Name;
    });
}

TEST(StyleCellsWindow, AStatusColumnShowsTheLateStartSymbolOnlyForLateTasks) {
    Screen screen(1600, 1000);
    Program lumora(screen, "late-start");
    const fs::path file = lumora.CopyOfSample();
    std::wstring late, onTime;
    PrepareLateTask(file, late, onTime);
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    const Column* name = ColumnOf(part, TaskField::Name);
    ASSERT_NE(name, nullptr);
    lumora.Click({name->x + name->w / 2, lumora.RowOf(late).MidY()});
    lumora.Key("Escape");
    // The status is no editable field: the pane shows every field.
    for (const WindowInfo& w : lumora.Windows())
        if (w.name == L"Tool1152" && w.rect.w > 0 && w.value == L"1") lumora.Click(w.rect.Centre());
    ShowColumnFromThePane(lumora, TaskField::Status);
    part = lumora.Part(0);
    const Column* status = ColumnOf(part, TaskField::Status);
    ASSERT_NE(status, nullptr) << "the status column";
    const Image shot = lumora.Screenshot("late-start-column");
    auto cellOf = [&](const std::wstring& task) {
        const Row r = lumora.RowOf(task);
        return Rect{status->x, r.y, status->w, r.h};
    };
    EXPECT_GT(MarkedPixels(shot, cellOf(late)), 8) << "the symbol beside " << ToUtf8(late);
    EXPECT_EQ(MarkedPixels(shot, cellOf(onTime)), 0) << "nothing beside " << ToUtf8(onTime);
    const Rect both{status->x - 2, part.grid.y, status->w + 4, part.grid.h};
    shot.Crop(both).SavePng(ArtefactDir() / "late-start-cells.png");
    lumora.Kill();
}

// The keys that choose `field` in a field menu of the task fields: Down to
// its group (after the "none" entry; empty groups are left out), Right,
// Down to the field.
std::vector<std::string> FieldMenuKeys(const fs::path& file, int field) {
    std::vector<std::string> keys;
    auto doc = ReadDocument(file);
    if (!doc) return keys;
    CTaskArray& tasks = doc->GetProject(0)->Tasks;
    std::vector<FieldMenu> menus(static_cast<size_t>(std::max(0, tasks.GetGroupCount())));
    tasks.AppendFieldMenus(menus, 10000);
    int group = 0;
    for (const FieldMenu& m : menus) {
        if (m.empty()) continue;
        ++group;
        for (size_t k = 0; k < m.size(); ++k) {
            if (m[k].Command != 10000u + static_cast<unsigned>(field)) continue;
            keys.assign(static_cast<size_t>(group + 1), "Down");
            keys.push_back("Right");
            keys.insert(keys.end(), k, "Down");
            keys.push_back("Return");
            return keys;
        }
    }
    return keys;
}

// Bar texts from the chart's palette menu: the right-hand text set to the
// status puts the late-start symbol beside the late task's bar only; OK is
// one step that Ctrl+Z takes back.
TEST(StyleCellsWindow, ABarTextOfTheStatusShowsTheLateStartSymbolBesideLateBars) {
    Screen screen(1600, 1000);
    Program lumora(screen, "late-start-bar-text");
    const fs::path file = lumora.CopyOfSample();
    std::wstring late, onTime;
    PrepareLateTask(file, late, onTime);
    const std::vector<std::string> keys = FieldMenuKeys(file, TaskField::Status);
    ASSERT_FALSE(keys.empty()) << "the status in the task fields' menu";
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    auto besideBar = [&](const std::wstring& task) {
        const Bar b = lumora.BarOf(task);
        const Row r = lumora.RowOf(task);
        return Rect{static_cast<int>(b.x1) + 1, r.y + 1, r.h, r.h - 2};
    };
    const Rect lateBox = besideBar(late), onTimeBox = besideBar(onTime);
    const Image before = lumora.Screenshot("late-start-bar-text-before");
    lumora.Click({part.chart.x + 8, part.chart.y + part.chart.h / 2});
    ASSERT_TRUE(lumora.WaitForMenu()) << "the palette menu";
    // Layout, Chart, its third entry.
    for (const char* k : {"Down", "Down", "Right", "Down", "Down", "Return"}) lumora.Key(k);
    ASSERT_TRUE(lumora.WaitForWindow("wxDialog")) << "the bar text dialog";
    const std::optional<WindowInfo> right = lumora.FindControl("wxDialog", 1049);
    ASSERT_TRUE(right) << "the right-hand text's field button";
    lumora.Click(right->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu()) << "the field menu";
    for (const std::string& k : keys) lumora.Key(k);
    lumora.Screenshot("late-start-bar-text-dialog");
    const std::optional<WindowInfo> ok = lumora.FindControl("wxDialog", 5100);
    ASSERT_TRUE(ok) << "the dialog's OK";
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true)) << "the dialog closes";
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "OK is one step";
    const Image after = lumora.Screenshot("late-start-bar-text");
    EXPECT_GT(after.CountDifferent(before, lateBox), 8) << "the symbol beside " << ToUtf8(late);
    EXPECT_EQ(after.CountDifferent(before, onTimeBox), 0) << "nothing beside " << ToUtf8(onTime);
    after.Crop(Rect{part.chart.x, part.chart.y, part.chart.w, part.chart.h}).SavePng(ArtefactDir() / "late-start-bar-text-chart.png");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, 0));
    const Image undone = lumora.Screenshot("late-start-bar-text-undone");
    EXPECT_EQ(undone.CountDifferent(before, lateBox), 0) << "Ctrl+Z takes the text back";
    lumora.Kill();
}

int SideBlocksOf(const fs::path& file) {
    auto doc = ReadDocument(file);
    if (!doc) return -1;
    int n = 0;
    for (int i = 0; CProject* p = doc->GetProject(i); ++i) {
        for (int k = 0; k < p->Tasks.GetSize(); ++k) {
            const auto* t = static_cast<CTask*>(p->Tasks.GetAt(k));
            n += (t->HasExtra() ? 1 : 0) + (t->HasFill() ? 1 : 0);
        }
        for (int k = 0; k < p->Links.GetSize(); ++k) {
            const auto* l = static_cast<CLink*>(p->Links.GetAt(k));
            n += (l->HasExtra() ? 1 : 0) + (l->HasFill() ? 1 : 0);
        }
    }
    return n;
}

// The table with every style column of a task, its Gantt chart and a place
// diagram painted and scrolled: no element gains a side block and a second
// save writes what the first did.
TEST(StyleCellsWindow, PaintingEveryStyleColumnChartAndDiagramWritesNothing) {
    Screen screen(1600, 1000);
    Program lumora(screen, "paint-writes-nothing");
    const fs::path file = lumora.CopyOfSample();
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(StackTwoParts(*doc, DataType::Task, DataType::Task, 8));
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    const int stored = SideBlocksOf(file);
    ASSERT_GE(stored, 0);
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    const Column* name = ColumnOf(part, TaskField::Name);
    ASSERT_NE(name, nullptr);
    ASSERT_FALSE(part.rows.empty());
    lumora.Click({name->x + name->w / 2, part.rows[0].MidY()});
    lumora.Key("Escape");
    for (const WindowInfo& w : lumora.Windows())
        if (w.name == L"Tool1152" && w.rect.w > 0 && w.value == L"1") lumora.Click(w.rect.Centre());
    const int styleFields[] = {TaskField::BGStyle, TaskField::Bar, TaskField::Font, TaskField::Line,
                               TaskField::Symbol, TaskField::Status};
    for (int field : styleFields) {
        if (ColumnOf(lumora.Part(0), field)) continue;
        ShowColumnFromThePane(lumora, field);
        ASSERT_NE(ColumnOf(lumora.Part(0), field), nullptr) << "the column of field " << field;
    }
    ASSERT_EQ(lumora.State().sideBlocks, stored) << "showing the columns painted them";
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> first = Bytes(file);
    const int steps = lumora.State().undo;
    // Every part painted again over other rows and back (the scroll
    // positions are stored with the view).
    for (const PartInfo& p : lumora.Parts()) {
        lumora.Wheel(p.grid.Centre(), -3);
        lumora.Wheel(p.chart.Centre(), -2);
        lumora.Screenshot("paint-writes-nothing-" + std::to_string(p.index));
        lumora.Wheel(p.chart.Centre(), 2);
        lumora.Wheel(p.grid.Centre(), 3);
        EXPECT_EQ(lumora.Part(p.index).topRow, p.topRow) << "part " << p.index << " scrolled back";
    }
    lumora.Sync();
    lumora.Screenshot("paint-writes-nothing");
    EXPECT_EQ(lumora.State().sideBlocks, stored) << "painting made side blocks";
    EXPECT_EQ(lumora.State().undo, steps);
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == first) << "the second save wrote other bytes";
    lumora.Kill();
}

// The sample with a week task on the first task's place, in a week-task
// table over the place diagram.
void WriteWeekTaskSample(const fs::path& file) {
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    CProject* project = doc->GetProject(0);
    CTask* task = project->Tasks.GetTask(0);
    ASSERT_TRUE(task);
    if (project->WeekTasks.GetSize() == 0) AddWeekTaskOf(*project, *task, L"Scaffold A1");
    ASSERT_TRUE(StackTwoParts(*doc, DataType::WeekTask, DataType::Task, 8));
    ASSERT_TRUE(SaveDocument(*doc, file));
}

std::wstring SavedBar(const fs::path& file) {
    auto doc = ReadDocument(file);
    if (!doc) return L"(does not open)";
    const auto* week = static_cast<CWeekTask*>(doc->GetProject(0)->WeekTasks.GetAt(0));
    return week ? std::to_wstring(week->Bar.Kind) + L"/" + std::to_wstring(week->Bar.HatchPattern) : L"(none)";
}

TEST(StyleCellsWindow, AWeekTasksBarCellOpensTheBarDialogAndOkIsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "week-task-bar");
    const fs::path file = lumora.CopyOfSample();
    WriteWeekTaskSample(file);
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::wstring original = SavedBar(file);
    PartInfo part = lumora.Part(0);
    ASSERT_FALSE(part.rows.empty()) << "the week task's row";
    const Column* first = ColumnOf(part, 10);
    ASSERT_NE(first, nullptr);
    const int rowY = part.rows[0].MidY();
    lumora.Click({first->x + first->w / 2, rowY});
    lumora.Key("Escape");
    ShowColumnFromThePane(lumora, 29);
    part = lumora.Part(0);
    const Column* bar = ColumnOf(part, 29);
    ASSERT_NE(bar, nullptr) << "the bar column";
    const Rect cell{bar->x, part.rows[0].y, bar->w, part.rows[0].h};
    const int steps = lumora.State().undo;
    const Image before = lumora.Screenshot("week-task-bar-before");
    lumora.DoubleClick(cell.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("wxDialog")) << "the bar's dialog";
    ChooseHatchInAreaDialog(lumora, 5);
    lumora.Screenshot("week-task-bar-dialog");
    const std::optional<WindowInfo> ok = lumora.FindControl("wxDialog", 5100);
    ASSERT_TRUE(ok) << "the dialog's OK";
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true)) << "the dialog closes";
    lumora.Sync();
    const Image after = lumora.Screenshot("week-task-bar-after");
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    EXPECT_GT(after.CountDifferent(before, Rect{cell.x + 4, cell.y + 4, cell.w - 8, cell.h - 8}), 10)
        << "the cell shows the hatch";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedBar(file), L"0/5");
    lumora.Key("ctrl+z");
    lumora.Sync();
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedBar(file), original) << "Ctrl+Z gives the bar back";
    lumora.Screenshot("week-task-bar-undone");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
