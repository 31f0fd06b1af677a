// Cell comments in the real program: the cell menu's Comments, Edit
// comment opens the edit panel, OK stores the text as the cell's comment
// in one step, the pointer over the cell shows it in the message bar, and
// Delete comments takes it away in one step that Ctrl+Z takes back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/records/BaseData.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test::window {
namespace {

constexpr int kNameField = 14;

bool WaitFor(const std::function<bool()>& done) { return WaitUntil(done, std::chrono::seconds(15)); }

// The comment of a task's name as saved; "(none)" without one.
std::wstring SavedComment(const fs::path& file, const std::wstring& task) {
    auto doc = ReadDocument(file);
    if (!doc) return L"(does not open)";
    for (CBaseData* d : doc->GetProject(0)->Tasks) {
        if (TaskName(*AsTask(d)) != task) continue;
        CComment comment;
        return d->FindComment(kNameField, &comment) >= 0 ? comment.Text : L"(none)";
    }
    return L"(no such task)";
}

TEST(CellCommentWindow, ACommentIsWrittenInThePanelShownUnderThePointerAndDeletedOneStepEach) {
    Screen screen(1600, 1000);
    Program lumora(screen, "cell-comment");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    int x = -1;
    for (const Column& c : part.columns)
        if (c.field == kNameField) x = c.x + c.w / 2;
    ASSERT_GT(x, 0);
    ASSERT_GE(part.rows.size(), 3u);
    const Row row = part.rows[2];

    // The cell menu's Comments, Edit comment.
    lumora.Click({x, row.MidY()});
    lumora.Key("Escape");
    lumora.Click({x, row.MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("c");
    lumora.Key("e");
    ASSERT_TRUE(lumora.WaitForWindow("CCommonPanel")) << "the comment editor";
    lumora.Sync();
    lumora.Type("Check the anchors");
    lumora.Screenshot("cell-comment-editor");
    auto ok = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return w.id == 1 && w.rect.w > 0; });
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitFor([&] { return lumora.State().undo == steps + 1; })) << "one step";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedComment(file, row.name), L"Check the anchors");

    // Resting over the cell: the comment in the message bar.
    lumora.MoveTo({x - 4, row.MidY()});
    lumora.MoveTo({x, row.MidY()});
    EXPECT_TRUE(WaitFor([&] { return lumora.State().message == L"Check the anchors"; }))
        << ToUtf8(lumora.State().message);
    lumora.Screenshot("cell-comment-shown");

    // Delete comments from the same menu: one step, Ctrl+Z brings it back.
    lumora.Click({x, row.MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("c");
    lumora.Key("d");
    ASSERT_TRUE(WaitFor([&] { return lumora.State().undo == steps + 2; })) << "one step";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedComment(file, row.name), L"(none)");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitFor([&] { return lumora.State().undo == steps + 1; }));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedComment(file, row.name), L"Check the anchors");
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
