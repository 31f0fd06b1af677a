// The header menu's value list in the real program on the sample: a text
// column put in from the field palette, its Value list... in the header
// menu, an entry typed into the list's dialog: OK is one step, the saved
// file holds the entry, one Ctrl+Z takes it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora::test::window {
namespace {

constexpr int kText1 = 207;

// The text field's value list in the saved file (its task-pool list).
std::vector<std::wstring> SavedList(const fs::path& file) {
    auto doc = ReadDocument(file);
    const std::vector<std::wstring>* list = doc ? doc->TaskPools().GetValueList(0) : nullptr;
    return list ? *list : std::vector<std::wstring>{L"(none)"};
}

std::optional<Column> ColumnOf(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c;
    return std::nullopt;
}

// The text column put in from the palette and saved, then its value list
// opened from the header menu; `steps` is the undo count before it.
void OpenTheValueList(Program& lumora, const fs::path& file, int& steps) {
    std::wstring caption;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        caption = doc->GetProject(0)->Tasks.FieldName(kText1);
    }
    // The text column from the palette, at the name column.
    PartInfo part = lumora.Part(0);
    std::optional<Column> name = ColumnOf(part, TaskField::Name);
    ASSERT_TRUE(name);
    lumora.Click({name->x + name->w / 2, part.rows[0].MidY()});
    lumora.Key("Escape");
    lumora.Click(lumora.RibbonButton(32783).rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CInsertFieldDlg"));
    auto itemNamed = [&lumora](const std::wstring& label) {
        std::optional<TreeItem> found;
        for (const TreeItem& t : lumora.TreeItems("boldtree InsertFieldTree"))
            if (t.text == label && t.rect.h > 0) found = t;
        return found;
    };
    // The name's group closed by the keyboard, then one group open at a
    // time until one shows the field.
    std::optional<TreeItem> item = itemNamed(L"Name");
    ASSERT_TRUE(item);
    lumora.Click(item->rect.Centre());
    lumora.Key("Left");
    lumora.Key("Left");
    lumora.Sync();
    std::vector<TreeItem> groups;
    for (const TreeItem& t : lumora.TreeItems("boldtree InsertFieldTree"))
        if (t.depth == 0) groups.push_back(t);
    item.reset();
    for (size_t g = 0; g < groups.size() && !item; ++g) {
        lumora.Click(groups[g].rect.Centre());
        lumora.Key("Right");
        lumora.Sync();
        item = itemNamed(caption);
        if (!item) lumora.Key("Left");
    }
    lumora.Screenshot("value-list-palette");
    ASSERT_TRUE(item) << "the palette lists " << ToUtf8(caption);
    const int before = lumora.State().undo;
    lumora.DoubleClick(item->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, before + 1)) << "the column: one step";
    part = lumora.Part(0);
    std::optional<Column> text = ColumnOf(part, kText1);
    ASSERT_TRUE(text);
    // The keys go to the table again.
    lumora.Click({text->x + text->w / 2, part.rows[0].MidY()});
    lumora.Key("Escape");
    ASSERT_TRUE(lumora.Save());
    steps = lumora.State().undo;

    // The header menu's last entry, the value list.
    lumora.Click({text->x + text->w / 2, part.grid.y + 4}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("End");
    lumora.Screenshot("value-list-menu");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the value-list dialog";
    lumora.Screenshot("value-list-dialog");
}

// The program on a copy of the sample, up to the open value list.
struct Session {
    explicit Session(const std::string& name) : lumora(screen, name), file(lumora.CopyOfSample()) {}
    // The undo count before the list's step.
    int Open() {
        int steps = 0;
        EXPECT_TRUE(lumora.Start(file));
        if (!::testing::Test::HasFailure()) OpenTheValueList(lumora, file, steps);
        return steps;
    }
    Screen screen{1600, 1000};
    Program lumora;
    fs::path file;
};

std::optional<WindowInfo> OkButton(Program& lumora) {
    return lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return (w.id == 5100 || w.id == 1) && w.rect.w > 0; });
}

TEST(ValueListWindow, AnEntryTypedIntoTheColumnsValueListIsOneStep) {
    Session session("value-list");
    Program& lumora = session.lumora;
    const fs::path& file = session.file;
    const int steps = session.Open();
    if (HasFailure()) return;
    const std::vector<std::wstring> listBefore = SavedList(file);
    lumora.Type("North");
    lumora.Key("Return");
    lumora.Screenshot("value-list-typed");
    auto ok = OkButton(lumora);
    ASSERT_TRUE(ok) << "OK";
    lumora.Click(ok->rect.Centre());
    lumora.WaitForDialogWindow(std::chrono::seconds(30), true);
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "the list: one step";
    ASSERT_TRUE(lumora.Save());
    std::vector<std::wstring> saved = SavedList(file);
    EXPECT_NE(std::find(saved.begin(), saved.end(), L"North"), saved.end()) << "the saved list holds the entry";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedList(file), listBefore) << "one Ctrl+Z takes it back";
    lumora.Screenshot("value-list-undone");
    EXPECT_EQ(lumora.Close(), 0);
}

// The list's entries edited by the keys: the editor ends on Enter, Down
// and a click into another window keeping the text, on Escape dropping it
// with the dialog left open; Home, End and Delete work in the text; Ctrl
// with a letter types nothing.
TEST(ValueListWindow, TheEntryEditorTakesTheTablesKeys) {
    Session session("value-list-keys");
    Program& lumora = session.lumora;
    const fs::path& file = session.file;
    const int steps = session.Open();
    if (HasFailure()) return;
    // Entries 0 and 1 typed; a blank entry below them stands ready.
    lumora.Type("North");
    lumora.Key("Return");
    lumora.Key("Down");
    lumora.Type("Bee");
    lumora.Key("Return");
    // Entry 2: typed, mended at both ends.
    lumora.Key("Down");
    lumora.Type("South");
    lumora.Key("ctrl+q");
    lumora.Key("Home");
    lumora.Key("Delete");
    lumora.Type("M");
    lumora.Key("End");
    lumora.Type("s");
    lumora.Key("Return");
    lumora.Screenshot("value-list-keys-mended");
    // Escape drops a typed text and reaches only the entry.
    lumora.Type("Q");
    lumora.Key("Escape");
    lumora.Sync();
    EXPECT_TRUE(lumora.WaitForDialogWindow()) << "Escape left the dialog open";
    // Down after typing moves one entry: entry 0 takes W, entry 1 V.
    lumora.Key("Up");
    lumora.Key("Up");
    lumora.Type("W");
    lumora.Key("Down");
    lumora.Type("V");
    lumora.Key("Return");
    // F2 selects the text; a click on another window, the move-up button,
    // takes what was typed before the entry moves.
    lumora.Key("F2");
    lumora.Type("X");
    lumora.Screenshot("value-list-keys-f2");
    auto up = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return w.id == 1003 && w.rect.w > 0; });
    ASSERT_TRUE(up) << "the move-up button";
    lumora.Click(up->rect.Centre());
    lumora.Sync();
    lumora.Screenshot("value-list-keys-done");
    auto ok = OkButton(lumora);
    ASSERT_TRUE(ok) << "OK";
    lumora.Click(ok->rect.Centre());
    lumora.WaitForDialogWindow(std::chrono::seconds(30), true);
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "the list: one step";
    ASSERT_TRUE(lumora.Save());
    std::vector<std::wstring> saved = SavedList(file);
    saved.erase(std::remove(saved.begin(), saved.end(), std::wstring()), saved.end());
    EXPECT_EQ(saved, (std::vector<std::wstring>{L"X", L"W", L"Mouths"}));
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
