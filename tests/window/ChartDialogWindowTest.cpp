// The task dialog from the chart of the real program: a double click on a
// Gantt bar and the ribbon's task button open the task's dialog; a changed
// amount and OK are one step, and one Undo takes it back.
#include <gtest/gtest.h>

#include <chrono>

#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int kOk = 5100, kTaskDialogCommand = 32803;

std::optional<WindowInfo> WaitForDialog(Program& lumora, const std::string& cls, const std::wstring& title = {}) {
    return WaitForShown(
        [&] { return lumora.FindWindow(cls, title, [](const WindowInfo& w) { return w.depth == 0; }); });
}

std::optional<WindowInfo> Control(Program& lumora, const std::string& dialogClass, int id) {
    auto dialog = lumora.FindWindow(dialogClass, {}, [](const WindowInfo& w) { return w.depth == 0; });
    if (!dialog) return std::nullopt;
    return lumora.FindWindow("", {}, [&](const WindowInfo& w) {
        return w.id == id && w.depth > 0 && w.rect.Inside(dialog->rect);
    });
}

bool WaitForUndo(Program& lumora, int steps) {
    return WaitUntil([&] { return lumora.State().undo == steps; }, std::chrono::seconds(20));
}

// Types an amount into the open task dialog and presses its OK.
void ChangeAmountAndOk(Program& lumora, const std::string& amount) {
    auto box = Control(lumora, "CTaskDlg", TaskField::PlanAmount);
    ASSERT_TRUE(box) << "the amount's box";
    lumora.Click(box->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type(amount);
    lumora.Key("Tab");
    auto ok = Control(lumora, "CTaskDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
}

double SavedAmount(Program& lumora, const fs::path& file, const std::wstring& name) {
    EXPECT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    if (!saved) return -1;
    CTask* t = TaskNamed(*saved, name);
    return t ? AsItem(t)->FieldValue(TaskField::PlanAmount) : -1;
}

TEST(ChartDialogWindow, AGanttBarAndTheRibbonOpenTheTaskDialogInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "gantt-dialog");
    const fs::path file = lumora.CopyOfSample();
    auto original = ReadDocument(file);
    ASSERT_TRUE(original);
    CTask* target = TaskNamed(*original, L"Concrete B3");
    ASSERT_TRUE(target);
    const double amount = AsItem(target)->FieldValue(TaskField::PlanAmount);
    ASSERT_TRUE(lumora.Start(file));

    const Bar bar = lumora.BarOf(L"Concrete B3");
    const Point middle{static_cast<int>((bar.x0 + bar.x1) / 2), bar.MidY()};
    lumora.DoubleClick(middle);
    auto dlg = WaitForDialog(lumora, "CTaskDlg", L"Concrete B3");
    ASSERT_TRUE(dlg) << "a double click on the bar opens the task's dialog";
    lumora.Screenshot("gantt-dialog-opened");
    ChangeAmountAndOk(lumora, "64");
    ASSERT_TRUE(WaitForUndo(lumora, 1)) << "one step";
    EXPECT_FALSE(lumora.FindWindow("CTaskDlg"));
    lumora.Screenshot("gantt-dialog-after");
    EXPECT_DOUBLE_EQ(SavedAmount(lumora, file, L"Concrete B3"), 64.0);
    // The bar did not move: the double click is no drag.
    const Bar after = lumora.BarOf(L"Concrete B3");
    EXPECT_EQ(after.start, bar.start);

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForUndo(lumora, 0));
    EXPECT_DOUBLE_EQ(SavedAmount(lumora, file, L"Concrete B3"), amount);

    // The ribbon's task button opens the dialog of the chart's current
    // task (a click on the bar makes it current); a dialog closed without a
    // change leaves no step.
    lumora.Click(middle);
    lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());
    const RibbonElement button = lumora.RibbonButton(kTaskDialogCommand);
    ASSERT_TRUE(button.enabled) << "a task is current";
    lumora.Click(button.rect.Centre());
    auto fromRibbon = WaitForDialog(lumora, "CTaskDlg", L"Concrete B3");
    lumora.Screenshot("gantt-dialog-ribbon");
    ASSERT_TRUE(fromRibbon) << "the ribbon opens the current task";
    auto ok = Control(lumora, "CTaskDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    WaitUntil([&] { return !lumora.FindWindow("CTaskDlg"); }, std::chrono::seconds(20));
    EXPECT_FALSE(lumora.FindWindow("CTaskDlg")) << "OK closes the dialog";
    EXPECT_EQ(lumora.State().undo, 0) << "nothing changed, no step";
}

}  // namespace
}  // namespace lumora::test::window
