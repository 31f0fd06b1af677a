// The task pool table's cell menu in the real program: Import/Export, Load
// task pools, takes another file's pools through the frame's import, added
// to the plan's as one step that Ctrl+Z takes back.
#include <gtest/gtest.h>

#include <set>

#include "AppMenuFiles.h"
#include "DataTypeMenu.h"
#include "ListPages.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

std::set<std::wstring> SavedPoolNames(Program& lumora, const fs::path& file) {
    std::set<std::wstring> names;
    if (!lumora.Save()) return names;
    auto doc = ReadDocument(file);
    if (doc)
        for (CBaseData* d : doc->TaskPools()) names.insert(static_cast<CTaskPool*>(d)->Name);
    return names;
}

TEST(TableImportsWindow, TheTaskPoolTablesCellMenuLoadsAnotherFilesPoolsInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "table-imports");
    const fs::path file = lumora.CopyOfSample();
    // The other file: the sample with one pool more.
    const fs::path other = lumora.CopyOfSample("Other.vxd");
    {
        auto doc = ReadDocument(other);
        ASSERT_TRUE(doc);
        auto* extra = static_cast<CTaskPool*>(doc->TaskPools().NewElement());
        extra->Code = L"ZZ";
        extra->Name = L"Roofing";
        extra->OutlineNumber = L"99";
        doc->TaskPools().Add(extra);
        const std::wstring path = other.wstring();
        ASSERT_TRUE(doc->DoSave(&path, true));
        doc->OnCloseDocument();
    }
    ASSERT_TRUE(lumora.Start(file));
    const std::set<std::wstring> ours = SavedPoolNames(lumora, file);
    ASSERT_FALSE(ours.empty());
    ASSERT_EQ(ours.count(L"Roofing"), 0u);

    // The part on task pools from its data-type button (the menu's fourth).
    ShowFirstPartAs(lumora, 4, 3);
    if (HasFatalFailure()) return;
    const PartInfo pools = lumora.Part(0);
    ASSERT_FALSE(pools.rows.empty());
    const int steps = lumora.State().undo;

    // The cell menu, Import/Export (x), Load task pools (l).
    const Point at{pools.grid.x + pools.grid.w / 3, pools.rows[0].MidY()};
    lumora.Click(at);
    lumora.Click(at, 3);
    ASSERT_TRUE(lumora.WaitForMenu()) << "the cell menu";
    lumora.Key("x");
    lumora.Screenshot("table-imports-menu");
    lumora.Key("l");
    lumora.Sync();
    ChooseFile(lumora, other, false, "table-imports-file", false);
    auto question = lumora.WaitForWindow("MessageDialog");
    ASSERT_TRUE(question) << "replace or add?";
    PressButton(lumora, *question, {L"No", L"&No"});
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    lumora.Sync();
    lumora.Screenshot("table-imports-added");
    const std::set<std::wstring> added = SavedPoolNames(lumora, file);
    EXPECT_EQ(added.count(L"Roofing"), 1u) << "the other file's pool came in";
    for (const std::wstring& name : ours) EXPECT_EQ(added.count(name), 1u) << ToUtf8(name);
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    EXPECT_EQ(SavedPoolNames(lumora, file), ours) << "one Ctrl+Z takes it back";
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
