// A planner with autosave on every ten seconds moves a bar and waits: a copy
// of the changed document appears in the autosave folder while the
// document stays modified under its own title; the copy opens to the same
// plan, and closing the program deletes it.
#include <gtest/gtest.h>

#include <optional>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test::window {
namespace {

// The autosave copies under the run's data folder that hold something.
std::vector<fs::path> CopiesIn(const fs::path& data) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.parent_path().filename() == "AutoSave" && p.extension() == ".vxd" && it->is_regular_file() &&
            it->file_size() > 0)
            out.push_back(p);
    }
    return out;
}

TEST(AutoSaveWindow, AnEditIsCopiedAtTheIntervalAndTheCopyGoesWithTheProgram) {
    Screen screen(1600, 1000);
    Program lumora(screen, "autosave");
    lumora.SetSetting(L"AutoSaveOn", 1);
    lumora.SetSetting(L"AutoSaveInterval", 10);
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const ProgramState opened = lumora.State();
    EXPECT_TRUE(CopiesIn(lumora.Root() / "data").empty()) << "an unchanged document gets no copy";

    const Bar bar = lumora.BarOf(L"Concrete B3");
    const Point middle{static_cast<int>((bar.x0 + bar.x1) / 2), bar.MidY()};
    lumora.Drag(middle, {middle.x + 60, middle.y}, 10);
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == 1; })) << "the drag is one step";
    const int64_t moved = lumora.BarOf(L"Concrete B3").start;
    ASSERT_NE(moved, bar.start);
    const ProgramState edited = lumora.State();
    ASSERT_TRUE(edited.modified);

    std::vector<fs::path> copies;
    ASSERT_TRUE(WaitUntil([&] {
        copies = CopiesIn(lumora.Root() / "data");
        return !copies.empty();
    }, std::chrono::seconds(40))) << "a copy within the interval";
    lumora.Sync();
    lumora.Screenshot("autosave-copied");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].filename(), "Sample.vxd");
    const ProgramState after = lumora.State();
    EXPECT_TRUE(after.modified) << "the copy saves nothing of the document's own file";
    EXPECT_EQ(after.title, edited.title);
    EXPECT_EQ(after.undo, 1);
    EXPECT_NE(opened.title.find(L"Sample.vxd"), std::wstring::npos);

    // The copy holds the moved task; the document saved now holds the same.
    auto copy = ReadDocument(copies[0]);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    CTask* fromCopy = TaskNamed(*copy, L"Concrete B3");
    CTask* fromSave = TaskNamed(*saved, L"Concrete B3");
    ASSERT_TRUE(fromCopy && fromSave);
    EXPECT_EQ(TaskPlan(*fromCopy).Start, TaskPlan(*fromSave).Start);
    EXPECT_EQ(TaskPlan(*fromCopy).Finish, TaskPlan(*fromSave).Finish);
    EXPECT_EQ(copy->GetProject(0)->Tasks.GetSize(), saved->GetProject(0)->Tasks.GetSize());
    const int tasks = saved->GetProject(0)->Tasks.GetSize();
    for (int i = 0; i < tasks; ++i) {
        auto* a = AsTask(copy->GetProject(0)->Tasks.GetAt(i));
        auto* b = AsTask(saved->GetProject(0)->Tasks.GetAt(i));
        EXPECT_EQ(TaskName(*a), TaskName(*b));
        EXPECT_EQ(TaskPlan(*a).Start, TaskPlan(*b).Start) << ToUtf8(TaskName(*a));
    }

    EXPECT_EQ(lumora.Close(), 0);
    EXPECT_FALSE(fs::exists(copies[0])) << "closing deletes the copy";
}

}  // namespace
}  // namespace lumora::test::window
