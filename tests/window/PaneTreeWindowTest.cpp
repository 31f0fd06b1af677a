// The pane trees' own edits in the real program: F2 on the project pane's
// project opens a text box on the item; typing and Enter renames the
// project in one step that the saved file keeps and Ctrl+Z takes back;
// Escape leaves the name. A project dragged onto another by the mouse
// changes places with it in one step that the file keeps and Ctrl+Z takes
// back; dropped on the document's root it stays. A progress snapshot
// dragged onto another project in the progress pane is copied into that
// project's progress list in one step that the project's file keeps and
// Ctrl+Z takes back; dropped on its own project it stays alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "WindowHarness.h"
#include "document/LockRecord.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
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

void ShowProgressPane(Program& lumora) {
    if (lumora.FindWindow("CProgressView")) return;
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    lumora.Click(lumora.RibbonButton(33943).rect.Centre());
}

// The progress pane's items: there projects stand at the top level, as
// they never do in the project pane, which lists them under the document.
std::vector<TreeItem> ProgressItems(Program& lumora, const std::wstring& text, int depth) {
    std::vector<TreeItem> out;
    for (const TreeItem& t : lumora.TreeItems())
        if (t.depth == depth && t.text.find(text) != std::wstring::npos) out.push_back(t);
    return out;
}

// Two project files (North hall with a snapshot "Week 47", South hall)
// read into a copy of the sample; the file's path.
fs::path TwoHallsWithASnapshot(Program& lumora) {
    const fs::path file = lumora.CopyOfSample();
    const fs::path north = lumora.Root() / "North.vxd", south = lumora.Root() / "South.vxd";
    for (const auto& [path, name] : {std::pair{north, L"North hall"}, std::pair{south, L"South hall"}}) {
        auto doc = ReadDocument(lumora.CopyOfSample());
        EXPECT_TRUE(doc && doc->GetProject(0));
        if (!doc || !doc->GetProject(0)) return file;
        CProject& p = *doc->GetProject(0);
        p.Name = name;
        p.Code = name == std::wstring(L"North hall") ? L"N" : L"S";
        p.Progress.RemoveAll();
        if (path == north) {
            EXPECT_TRUE(p.Progress.TakeSnapshot(L"Week 47"));
        }
        EXPECT_TRUE(SaveDocument(*doc, path));
    }
    auto doc = ReadDocument(file);
    EXPECT_TRUE(doc);
    if (!doc) return file;
    CLockRecord holder;
    for (const fs::path& p : {north, south})
        EXPECT_EQ(doc->AddSubProjectFile(p.wstring(), holder), CVexoDoc::SubProjectAdd::Added);
    EXPECT_TRUE(SaveDocument(*doc, file));
    return file;
}

// The snapshots of the saved document's project of that name.
std::vector<std::wstring> SavedSnapshots(const fs::path& file, const std::wstring& project) {
    std::vector<std::wstring> names;
    auto doc = ReadDocument(file);
    EXPECT_TRUE(doc);
    for (int k = 0; doc && k < doc->GetProjectArray()->GetSize(); ++k) {
        CProject* p = doc->GetProject(k);
        if (p->Name != project) continue;
        for (int i = 0; i < p->Progress.GetSize(); ++i) names.push_back(p->Progress.GetSnapshot(i)->Name);
    }
    return names;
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

TEST(PaneTreeWindow, AProjectDroppedOnAnotherChangesPlacesWithItInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "pane-drop");
    const fs::path file = lumora.CopyOfSample();
    const fs::path north = lumora.Root() / "North.vxd", south = lumora.Root() / "South.vxd";
    for (const auto& [path, name] : {std::pair{north, L"North hall"}, std::pair{south, L"South hall"}}) {
        auto doc = ReadDocument(lumora.CopyOfSample());
        ASSERT_TRUE(doc && doc->GetProject(0));
        doc->GetProject(0)->Name = name;
        doc->GetProject(0)->Code = name == std::wstring(L"North hall") ? L"N" : L"S";
        ASSERT_TRUE(SaveDocument(*doc, path));
    }
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CLockRecord holder;
        for (const fs::path& p : {north, south})
            ASSERT_EQ(doc->AddSubProjectFile(p.wstring(), holder), CVexoDoc::SubProjectAdd::Added);
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        ASSERT_GE(doc->GetProjectArray()->GetSize(), 2) << "the file keeps the projects";
    }
    ASSERT_TRUE(lumora.Start(file));
    ShowProjectPane(lumora);
    ASSERT_TRUE(lumora.WaitForWindow("CProjView")) << "the project pane shows";
    std::optional<TreeItem> from, onto;
    const bool listed = WaitUntil([&] {
        from = ItemNaming(lumora, L"South hall");
        onto = ItemNaming(lumora, L"North hall");
        return from && onto;
    });
    lumora.Screenshot("pane-drop-0-listed");
    ASSERT_TRUE(listed) << "both projects are listed";
    ASSERT_LT(onto->rect.y, from->rect.y);
    const int undo = lumora.State().undo;

    lumora.Drag(from->rect.Centre(), onto->rect.Centre(), 12);
    EXPECT_TRUE(WaitUntil([&] {
        auto a = ItemNaming(lumora, L"South hall"), b = ItemNaming(lumora, L"North hall");
        return a && b && a->rect.y < b->rect.y;
    })) << "the dropped project is listed first";
    lumora.Screenshot("pane-drop-1-dropped");
    EXPECT_EQ(lumora.State().undo, undo + 1) << "one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        std::vector<std::wstring> names;
        for (int k = 0; k < doc->GetProjectArray()->GetSize(); ++k) names.push_back(doc->GetProject(k)->Name);
        const auto at = [&](const std::wstring& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
        EXPECT_LT(at(L"South hall"), at(L"North hall")) << "the file keeps the new order";
    }

    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitUntil([&] {
        auto a = ItemNaming(lumora, L"South hall"), b = ItemNaming(lumora, L"North hall");
        return a && b && b->rect.y < a->rect.y;
    })) << "Ctrl+Z puts them back";
    lumora.Screenshot("pane-drop-2-undone");
    EXPECT_EQ(lumora.State().undo, undo);

    // Dropped on the document's root, which is no project: nothing.
    from = ItemNaming(lumora, L"South hall");
    auto root = ItemNaming(lumora, L"SAMPLE");
    ASSERT_TRUE(from && root);
    lumora.Drag(from->rect.Centre(), root->rect.Centre(), 12);
    lumora.Sync();
    lumora.Screenshot("pane-drop-3-on-root");
    EXPECT_EQ(lumora.State().undo, undo) << "no step";

    lumora.Kill();
}

TEST(PaneTreeWindow, ASnapshotDroppedOnAnotherProjectIsCopiedIntoItsProgressInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "pane-copy");
    const fs::path file = TwoHallsWithASnapshot(lumora);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(SavedSnapshots(file, L"North hall"), std::vector<std::wstring>{L"Week 47"});
    ASSERT_TRUE(SavedSnapshots(file, L"South hall").empty());
    ASSERT_TRUE(lumora.Start(file));
    ShowProgressPane(lumora);
    ASSERT_TRUE(lumora.WaitForWindow("CProgressView")) << "the progress pane shows";
    auto listed = [&] {
        return ProgressItems(lumora, L"North hall", 0).size() == 1 && ProgressItems(lumora, L"South hall", 0).size() == 1 &&
               ProgressItems(lumora, L"Week 47", 1).size() == 1;
    };
    const bool shown = WaitUntil(listed);
    lumora.Screenshot("pane-copy-0-listed");
    std::wstring items;
    for (const TreeItem& t : lumora.TreeItems()) items += std::to_wstring(t.depth) + L":" + t.text + L" | ";
    ASSERT_TRUE(shown) << "both projects and the snapshot among " << ToUtf8(items);
    const int undo = lumora.State().undo;

    // On its own project: nothing.
    TreeItem week = ProgressItems(lumora, L"Week 47", 1).front();
    lumora.Drag(week.rect.Centre(), ProgressItems(lumora, L"North hall", 0).front().rect.Centre(), 12);
    lumora.Sync();
    lumora.Screenshot("pane-copy-1-on-its-own");
    EXPECT_EQ(lumora.State().undo, undo) << "no step";
    EXPECT_EQ(ProgressItems(lumora, L"Week 47", 1).size(), 1u);

    week = ProgressItems(lumora, L"Week 47", 1).front();
    const TreeItem south = ProgressItems(lumora, L"South hall", 0).front();
    lumora.Drag(week.rect.Centre(), south.rect.Centre(), 12);
    EXPECT_TRUE(WaitUntil([&] {
        const auto copies = ProgressItems(lumora, L"Week 47", 1);
        const auto s = ProgressItems(lumora, L"South hall", 0);
        return copies.size() == 2 && s.size() == 1 && copies.back().rect.y > s.front().rect.y;
    })) << "the copy is listed under South hall";
    lumora.Screenshot("pane-copy-2-copied");
    EXPECT_EQ(lumora.State().undo, undo + 1) << "one step";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedSnapshots(file, L"South hall"), std::vector<std::wstring>{L"Week 47"}) << "its file keeps the copy";
    EXPECT_EQ(SavedSnapshots(file, L"North hall"), std::vector<std::wstring>{L"Week 47"}) << "the source stays";

    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitUntil([&] { return ProgressItems(lumora, L"Week 47", 1).size() == 1; })) << "Ctrl+Z takes the copy away";
    lumora.Screenshot("pane-copy-3-undone");
    EXPECT_EQ(lumora.State().undo, undo);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
