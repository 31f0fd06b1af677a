// The document view's undo list and its own menu, worked in the real
// program (see WindowHarness.h): the undo button's list takes back the steps
// it names in one go, and the menu between the parts switches the note rows
// as one step each, judged by the saved file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"

namespace lumora::test::window {
namespace {

constexpr int kNameField = 14;

int ColumnX(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c.x + c.w / 2;
    return -1;
}

// Moves the open menu's highlight by Down until it stands on `command`;
// false when a round of `limit` keys does not reach it.
bool HighlightMenuItem(Program& lumora, int command, int limit = 16) {
    for (int k = 0; k < limit; ++k) {
        if (!MenuKey(lumora, "Down")) return false;
        if (lumora.Menus().item == command) return true;
    }
    return false;
}

TEST(ViewUndoMenuWindow, TheUndoListsThirdCaptionTakesBackThreeRenamesAndTheNextClickOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "undo-list");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const int nameX = ColumnX(lumora.Part(0), kNameField);
    ASSERT_GT(nameX, 0);
    const std::vector<std::wstring> names = {L"Formwork A1", L"Concrete A1", L"Formwork A2"};
    for (size_t k = 0; k < names.size(); ++k) {
        lumora.Click({nameX, lumora.RowOf(names[k]).MidY()});
        lumora.Type("Renamed " + std::to_string(k + 1));
        lumora.Key("Return");
        ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + static_cast<int>(k) + 1; })) << k;
    }

    // The list under the button's arrow: the newest step first; its third
    // caption undoes the three renames.
    lumora.Click(lumora.RibbonTab(L"Home").rect.Centre());
    const RibbonElement undo = lumora.RibbonButton(57643);
    ASSERT_TRUE(undo.enabled);
    lumora.Click({undo.rect.Right() - 4, undo.rect.Bottom() - 4});
    ASSERT_TRUE(lumora.WaitForMenu()) << "the undo list";
    lumora.Screenshot("undo-list-open");
    for (int k = 0; k < 3; ++k) lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; })) << "three steps back";
    EXPECT_EQ(lumora.State().redo, 3);
    lumora.Screenshot("undo-list-three-back");
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        for (size_t k = 0; k < names.size(); ++k) {
            EXPECT_TRUE(TaskNamed(*doc, names[k])) << ToUtf8(names[k]);
            EXPECT_FALSE(TaskNamed(*doc, L"Renamed " + std::to_wstring(k + 1)));
        }
    }

    // The list's count is spent: a click on Redo itself redoes one step.
    const RibbonElement redo = lumora.RibbonButton(57644);
    ASSERT_TRUE(redo.enabled);
    lumora.Click({redo.rect.x + 8, redo.rect.y + redo.rect.h / 3});
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; }));
    EXPECT_EQ(lumora.State().redo, 2);
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_TRUE(TaskNamed(*doc, L"Renamed 1"));
        EXPECT_TRUE(TaskNamed(*doc, names[1]));
    }
    lumora.Kill();
}

// The saved view's switches of its note rows.
std::pair<bool, bool> SavedNoteRows(const fs::path& file) {
    auto doc = ReadDocument(file);
    if (!doc || doc->Views.empty()) return {false, false};
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    return view ? std::pair{view->ShowHeaderNotes, view->ShowFooterNotes} : std::pair{false, false};
}

TEST(ViewUndoMenuWindow, TheMenuBetweenThePartsSwitchesTheHeaderRowAsOneStepAndTheOptionHidesTheRows) {
    Screen screen(1600, 1000);
    Program lumora(screen, "view-menu-notes");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_EQ(SavedNoteRows(file), (std::pair{false, false}));
    const int steps = lumora.State().undo;
    const PartInfo before = lumora.Part(0);

    // A right click in the gap above the first part: the view's menu.
    const Point gap{before.rect.x + 200, before.rect.y - 3};
    lumora.Click(gap, 3);
    ASSERT_TRUE(lumora.WaitForMenu()) << "the view's menu";
    lumora.Screenshot("view-menu-open");
    ASSERT_TRUE(HighlightMenuItem(lumora, 33649)) << "Header Notes in the menu";
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).rect.y > before.rect.y + 20; })) << "the part moves below the row";
    lumora.Screenshot("view-menu-header-row");
    // The row's three notes stand where the part was.
    int notes = 0;
    for (const WindowInfo& w : lumora.Windows())
        if (w.cls.find("NoteEdit") != std::string::npos && w.rect.y < lumora.Part(0).rect.y && w.rect.w > 100) ++notes;
    EXPECT_EQ(notes, 3) << "the header's notes";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedNoteRows(file), (std::pair{true, false}));

    // The Desktop tab's Note Rows, the options' switch, takes the row off
    // and gives it back; the view keeps its own switch, no step is made.
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    const RibbonElement rows = lumora.RibbonButton(33727);
    EXPECT_TRUE(rows.checked);
    lumora.Click(rows.rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).rect.y == before.rect.y; })) << "the row goes";
    EXPECT_FALSE(lumora.RibbonButton(33727).checked);
    EXPECT_EQ(lumora.State().undo, steps + 1) << "an option, not a step of the document";
    lumora.Screenshot("view-menu-note-rows-off");
    lumora.Click(lumora.RibbonButton(33727).rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).rect.y > before.rect.y + 20; })) << "the row comes back";
    EXPECT_TRUE(lumora.RibbonButton(33727).checked);

    // The menu shows the row checked; Ctrl+Z takes it back.
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).rect.y == before.rect.y; })) << "the part back at the top";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedNoteRows(file), (std::pair{false, false}));
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
