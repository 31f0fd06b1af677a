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

TEST(ValueListWindow, AnEntryTypedIntoTheColumnsValueListIsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "value-list");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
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
    const std::vector<std::wstring> listBefore = SavedList(file);
    const int steps = lumora.State().undo;

    // The header menu's last entry, the value list.
    lumora.Click({text->x + text->w / 2, part.grid.y + 4}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("End");
    lumora.Screenshot("value-list-menu");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(10))) << "the value-list dialog";
    lumora.Screenshot("value-list-dialog");
    lumora.Type("North");
    lumora.Key("Return");
    lumora.Screenshot("value-list-typed");
    auto ok = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return (w.id == 5100 || w.id == 1) && w.rect.w > 0; });
    ASSERT_TRUE(ok) << "OK";
    lumora.Click(ok->rect.Centre());
    lumora.WaitForDialogWindow(std::chrono::seconds(10), true);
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

}  // namespace
}  // namespace lumora::test::window
