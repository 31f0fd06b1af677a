// The pane trees' own edits in the real program: F2 on the project pane's
// project opens a text box on the item; typing and Enter renames the
// project in one step that the saved file keeps and Ctrl+Z takes back;
// Escape leaves the name.
#include <gtest/gtest.h>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

std::optional<TreeItem> ItemNaming(Program& lumora, const std::wstring& text) {
    for (const TreeItem& t : lumora.TreeItems())
        if (t.text.find(text) != std::wstring::npos) return t;
    return std::nullopt;
}

void ShowProjectPane(Program& lumora) {
    if (lumora.FindWindow("CProjView")) return;
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    lumora.Click(lumora.RibbonButton(33904).rect.Centre());
}

std::optional<WindowInfo> RenameBox(Program& lumora) {
    return lumora.FindWindow("wxTextCtrl", {}, [](const WindowInfo& w) { return w.name == L"PaneTreeRename"; });
}

// F2 on an item, the text typed over the selected name, then `end`.
void RenameByKeys(Program& lumora, const TreeItem& item, const std::string& text, const std::string& end) {
    lumora.Click(item.rect.Centre());
    lumora.Key("F2");
    ASSERT_TRUE(WaitUntil([&] { return RenameBox(lumora).has_value(); })) << "F2 opens the text box";
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().focus.find(L"PaneTreeRename") != std::wstring::npos; }))
        << "the box has the keys: " << ToUtf8(lumora.State().focus);
    lumora.Type(text);
    lumora.Screenshot("pane-rename-typed-" + end);
    lumora.Key(end);
    ASSERT_TRUE(WaitUntil([&] { return !RenameBox(lumora); })) << end << " closes the text box";
}

TEST(PaneTreeWindow, F2RenamesAProjectInOneStepAndEscapeKeepsItsName) {
    Screen screen(1600, 1000);
    Program lumora(screen, "pane-rename");
    const fs::path file = lumora.CopyOfSample();
    std::wstring name;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc && doc->GetProject(0));
        name = doc->GetProject(0)->Name;
    }
    ASSERT_FALSE(name.empty());
    ASSERT_TRUE(lumora.Start(file));
    ShowProjectPane(lumora);
    ASSERT_TRUE(lumora.WaitForWindow("CProjView")) << "the project pane shows";
    std::optional<TreeItem> item;
    const bool listed = WaitUntil([&] { return (item = ItemNaming(lumora, name)).has_value(); });
    lumora.Screenshot("pane-rename-0-pane");
    std::wstring items;
    for (const TreeItem& t : lumora.TreeItems()) items += t.text + L" | ";
    ASSERT_TRUE(listed) << "the project's item among " << ToUtf8(items);
    const std::wstring label = item->text;
    const int undo = lumora.State().undo;

    // Escape: nothing changes.
    RenameByKeys(lumora, *item, "Thrown away", "Escape");
    ASSERT_TRUE(ItemNaming(lumora, name));
    EXPECT_EQ(ItemNaming(lumora, name)->text, label);
    EXPECT_EQ(lumora.State().undo, undo) << "Escape makes no step";

    item = ItemNaming(lumora, name);
    ASSERT_TRUE(item);
    RenameByKeys(lumora, *item, "Harbour block", "Return");
    EXPECT_TRUE(WaitUntil([&] { return ItemNaming(lumora, L"Harbour block").has_value(); })) << "the item shows the new name";
    lumora.Screenshot("pane-rename-1-renamed");
    EXPECT_EQ(lumora.State().undo, undo + 1) << "one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc && doc->GetProject(0));
        EXPECT_EQ(doc->GetProject(0)->Name, L"Harbour block");
    }

    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitUntil([&] { return ItemNaming(lumora, name).has_value(); })) << "Ctrl+Z gives the name back";
    EXPECT_EQ(lumora.State().undo, undo);
    // The undone name is not saved.
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
