// Ctrl-clicks that make elements in the Gantt chart's other rows, with the
// real mouse (see WindowHarness.h): on a resource row a task assigned to
// the resource, on a task-pool row under a part of places a task on each
// selected place, on a project row the project's start pinned, on an empty
// row a new task. Each is one undo step, the saved file holds it, and
// Ctrl+Z gives the saved file back. A double click on a project row opens
// the project dialog, whose OK is one step.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "TwoPartSample.h"
#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/core/Types.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

struct CreateCase {
    const char* name;
    int upper, lower;  // the two parts' data types
    bool linked;       // the lower part follows the upper's selection
};

// The sample as two stacked Gantt parts of the case's data types.
void WriteParts(const fs::path& file, const CreateCase& c) {
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(StackTwoParts(*doc, c.upper, c.lower));
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    ASSERT_TRUE(view);
    if (c.linked) {
        view->GetViewPart(1)->Linked = true;
        view->GetViewPart(1)->MasterPart = view->GetViewPart(0);
    }
    ASSERT_TRUE(SaveDocument(*doc, file));
}

int PartOfType(Program& lumora, int type) {
    for (const PartInfo& p : lumora.Parts())
        if (p.type == type) return p.index;
    return -1;
}

// A point of a part's chart in a row, a third into the chart.
Point InChart(const PartInfo& part, const Row& row) { return {part.chart.x + part.chart.w / 3, row.MidY()}; }

// Ctrl-click, one step, the saved file checked, Ctrl+Z gives the bytes back.
// With `outside`, the new start leaves tasks outside the project's limits:
// the refresh lists them once, and OK puts the list away.
void CtrlClickIsOneStep(Program& lumora, const fs::path& file, Point at, const std::string& shot,
                        const std::function<void(CVexoDoc&)>& check, bool outside = false) {
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> original = Bytes(file);
    const int steps = lumora.State().undo;
    lumora.Screenshot(shot + "-before");
    lumora.ClickWith("Control_L", at);
    if (outside) {
        ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the tasks outside the project's limits are listed";
        lumora.Screenshot(shot + "-outside");
        lumora.Key("Return");
        ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(20), true));
    }
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "the Ctrl-click is one step";
    lumora.Screenshot(shot + "-made");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        check(*saved);
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == original) << "Ctrl+Z gives the saved file back";
    lumora.Screenshot(shot + "-undone");
}

int TaskCount(CVexoDoc& doc) { return doc.GetProject(0) ? doc.GetProject(0)->Tasks.GetSize() : 0; }
// The same of a file; -1 when it cannot be read.
int TaskCountIn(const fs::path& file) {
    auto doc = ReadDocument(file);
    return doc ? TaskCount(*doc) : -1;
}

TEST(GanttCreateWindow, ACtrlClickOnAResourceRowMakesATaskAssignedToIt) {
    Screen screen(1600, 1000);
    Program lumora(screen, "create-resource");
    const fs::path file = lumora.CopyOfSample();
    const CreateCase c{"resource", DataType::Task, DataType::Resource, false};
    WriteParts(file, c);
    const int tasks = TaskCountIn(file);
    ASSERT_GE(tasks, 0);
    ASSERT_TRUE(lumora.Start(file));
    const int index = PartOfType(lumora, DataType::Resource);
    ASSERT_GE(index, 0) << "the resource part";
    const PartInfo part = lumora.Part(index);
    ASSERT_FALSE(part.rows.empty());
    const Row row = part.rows[0];
    CtrlClickIsOneStep(lumora, file, InChart(part, row), "create-resource", [&](CVexoDoc& doc) {
        ASSERT_EQ(TaskCount(doc), tasks + 1) << "one new task";
        auto* made = static_cast<CTask*>(doc.GetProject(0)->Tasks.GetAt(tasks));
        EXPECT_EQ(made->CountAssignments(), 1) << "assigned to the pressed resource";
        EXPECT_NE(made->MustStart, 0) << "it starts at the click";
    });
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(GanttCreateWindow, ACtrlClickOnATaskPoolRowMakesATaskOnEachSelectedPlace) {
    Screen screen(1600, 1000);
    Program lumora(screen, "create-pool");
    const fs::path file = lumora.CopyOfSample();
    const CreateCase c{"pool", DataType::Place, DataType::TaskPool, true};
    WriteParts(file, c);
    const int tasks = TaskCountIn(file);
    ASSERT_GE(tasks, 0);
    ASSERT_TRUE(lumora.Start(file));
    const int placesIndex = PartOfType(lumora, DataType::Place), poolsIndex = PartOfType(lumora, DataType::TaskPool);
    ASSERT_GE(placesIndex, 0);
    ASSERT_GE(poolsIndex, 0);
    // Two floors selected in the places' table: a click on one, a Ctrl-click
    // on the next.
    const PartInfo places = lumora.Part(placesIndex);
    ASSERT_GE(places.rows.size(), 3u);
    int nameX = places.grid.x + places.grid.w / 2;
    for (const Column& col : places.columns)
        if (col.field == 1) nameX = col.x + col.w / 2;
    lumora.Click({nameX, places.rows[1].MidY()});
    lumora.ClickWith("Control_L", {nameX, places.rows[2].MidY()});
    const PartInfo pools = lumora.Part(poolsIndex);
    ASSERT_FALSE(pools.rows.empty());
    CtrlClickIsOneStep(lumora, file, InChart(pools, pools.rows[0]), "create-pool", [&](CVexoDoc& doc) {
        EXPECT_EQ(TaskCount(doc), tasks + 2) << "a task on each selected place";
        CProject* project = doc.GetProject(0);
        for (int i = tasks; i < project->Tasks.GetSize(); ++i)
            EXPECT_NE(static_cast<CTask*>(project->Tasks.GetAt(i))->GetPlace(), nullptr);
    });
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(GanttCreateWindow, ACtrlClickOnAProjectRowPinsTheProjectsStart) {
    Screen screen(1600, 1000);
    Program lumora(screen, "create-project");
    const fs::path file = lumora.CopyOfSample();
    const CreateCase c{"project", DataType::Task, DataType::Project, false};
    WriteParts(file, c);
    TimeValue pinned = 0;
    int tasks = 0;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        pinned = doc->GetProject(0)->GetSummaryTask()->MustStart;
        tasks = TaskCount(*doc);
    }
    ASSERT_TRUE(lumora.Start(file));
    const int index = PartOfType(lumora, DataType::Project);
    ASSERT_GE(index, 0) << "the project part";
    const PartInfo part = lumora.Part(index);
    ASSERT_FALSE(part.rows.empty());
    CtrlClickIsOneStep(lumora, file, InChart(part, part.rows[0]), "create-project", [&](CVexoDoc& doc) {
        EXPECT_EQ(TaskCount(doc), tasks) << "nothing made";
        const TimeValue start = doc.GetProject(0)->GetSummaryTask()->MustStart;
        EXPECT_NE(start, 0);
        EXPECT_NE(start, pinned) << "the project's start pinned at the click";
    }, true);
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(GanttCreateWindow, ACtrlClickOnAnEmptyRowMakesATaskThere) {
    Screen screen(1600, 1000);
    Program lumora(screen, "create-empty");
    const fs::path file = lumora.CopyOfSample();
    const int tasks = TaskCountIn(file);
    ASSERT_GE(tasks, 0);
    ASSERT_TRUE(lumora.Start(file));
    const int index = PartOfType(lumora, DataType::Task);
    ASSERT_GE(index, 0);
    PartInfo part = lumora.Part(index);
    int nameX = -1;
    for (const Column& col : part.columns)
        if (col.field == 14) nameX = col.x + col.w / 2;
    ASSERT_GT(nameX, part.grid.x) << "the name column";
    // Insert on a task's row leaves an empty row before it.
    const int steps = lumora.State().undo;
    lumora.Click({nameX, lumora.RowOf(L"Concrete A2").MidY()});
    lumora.Key("Escape");
    lumora.Key("Insert");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1));
    part = lumora.Part(index);
    const Row* empty = nullptr;
    for (const Row& r : part.rows)
        if (r.name.empty() && !empty) empty = &r;
    ASSERT_NE(empty, nullptr) << "the empty row is shown";
    CtrlClickIsOneStep(lumora, file, InChart(part, *empty), "create-empty", [&](CVexoDoc& doc) {
        ASSERT_EQ(TaskCount(doc), tasks + 1) << "one new task";
        int made = 0;
        CProject* project = doc.GetProject(0);
        for (int i = 0; i < project->Tasks.GetSize(); ++i)
            if (auto* t = static_cast<CTask*>(project->Tasks.GetAt(i)); t->MustStart != 0 && t->GetDuration().Seconds == 28800)
                ++made;
        EXPECT_EQ(made, 1) << "eight working hours from the click";
    });
    // The empty row the table shows after the last element takes one too.
    ASSERT_EQ(static_cast<int>(part.rows.size()), part.rowCount) << "every row in sight";
    const Row& last = part.rows.back();
    const Point below{part.chart.x + part.chart.w / 3, last.y + last.h + last.h / 2};
    CtrlClickIsOneStep(lumora, file, below, "create-after-last", [&](CVexoDoc& doc) {
        ASSERT_EQ(TaskCount(doc), tasks + 1) << "one new task";
        auto* made = static_cast<CTask*>(doc.GetProject(0)->Tasks.GetAt(tasks));
        EXPECT_EQ(made->GetDuration().Seconds, 28800);
        EXPECT_NE(made->MustStart, 0);
    });
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(GanttCreateWindow, ADoubleClickOnAProjectRowOpensTheProjectDialogWhoseOkIsOneStep) {
    constexpr int kOk = 5100, kProjectName = 14;
    Screen screen(1600, 1000);
    Program lumora(screen, "project-row-dialog");
    const fs::path file = lumora.CopyOfSample();
    const CreateCase c{"project", DataType::Task, DataType::Project, false};
    WriteParts(file, c);
    ASSERT_TRUE(lumora.Start(file));
    const int index = PartOfType(lumora, DataType::Project);
    ASSERT_GE(index, 0);
    const PartInfo part = lumora.Part(index);
    ASSERT_FALSE(part.rows.empty());
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> original = Bytes(file);
    const int steps = lumora.State().undo;
    lumora.DoubleClick(InChart(part, part.rows[0]));
    const std::optional<WindowInfo> dialog = WaitForShown(
        [&] { return lumora.FindWindow("CProjectDlg", {}, [](const WindowInfo& w) { return w.depth == 0; }); });
    ASSERT_TRUE(dialog) << "the project dialog opens";
    auto control = [&](int id) -> std::optional<WindowInfo> {
        bool inside = false;
        for (const WindowInfo& w : lumora.Windows()) {
            if (w.depth == 0) inside = w.cls == "CProjectDlg";
            else if (inside && w.id == id) return w;
        }
        return std::nullopt;
    };
    auto name = control(kProjectName);
    ASSERT_TRUE(name);
    lumora.Click(name->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type("Quay Works");
    lumora.Key("Tab");
    lumora.Screenshot("project-row-dialog");
    auto ok = control(kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "OK is one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->GetProject(0)->FieldText(kProjectName), L"Quay Works");
    }
    lumora.Screenshot("project-row-dialog-after");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == original) << "Ctrl+Z gives the saved file back";
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
