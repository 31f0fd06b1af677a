// The table's palette button in the real program: its "Base document
// tables" list applies the base document's task table to a trimmed task
// table as one step, and Ctrl+Z gives the trimmed columns back.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

CVexoViewPart* FirstPart(CVexoDoc& doc) {
    auto* view = doc.Views.empty() ? nullptr : dynamic_cast<CVexoView*>(doc.Views[0].get());
    return view ? view->GetViewPart(0) : nullptr;
}

// The current task set of the first part as saved: its name and size.
std::pair<std::wstring, int> SavedSet(const fs::path& file) {
    auto doc = ReadDocument(file);
    CVexoViewPart* part = doc ? FirstPart(*doc) : nullptr;
    CGridTable table;
    if (!part || !part->ReadTableSettings(table)) return {L"(none)", -1};
    const CArrayOfGridColumnArrays& sets = std::as_const(table.GetLayout()).GetTypeSheets(DataType::Task);
    if (sets.IsEmpty()) return {L"(no task set)", -1};
    const CGridColumnArray& set = sets.GetAt(std::clamp(table.GetLayout().CurrentSheet, 0, sets.GetSize() - 1));
    return {set.Name, set.GetSize()};
}

TEST(BaseLayoutWindow, TheBaseTablesListAppliesTheBaseTaskTableInOneStepThatCtrlZTakesBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "base-layout");
    const fs::path file = lumora.CopyOfSample();
    // The sample's task table trimmed to the row header and two columns.
    {
        ASSERT_TRUE(lumora.Start(file));
        ASSERT_TRUE(lumora.Save());
        EXPECT_EQ(lumora.Close(), 0);
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CVexoViewPart* part = FirstPart(*doc);
        ASSERT_NE(part, nullptr);
        ASSERT_EQ(part->DataType, DataType::Task);
        CGridTable table;
        ASSERT_TRUE(part->ReadTableSettings(table));
        CArrayOfGridColumnArrays& sets = table.GetLayout().GetTypeSheets(DataType::Task);
        ASSERT_FALSE(sets.IsEmpty());
        for (int s = 0; s < sets.GetSize(); ++s) {
            CGridColumnArray& set = sets.GetAt(s);
            ASSERT_GT(set.GetSize(), 4);
            while (set.GetSize() > 3) set.RemoveAt(set.GetSize() - 1);
            set.Name = L"Trimmed";
        }
        part->KeepTableSettings(table);
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_EQ(SavedSet(file), (std::pair<std::wstring, int>{L"Trimmed", 3}));

    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const PartInfo before = lumora.Part(0);
    ASSERT_EQ(before.type, DataType::Task);
    const size_t trimmed = before.columns.size();
    std::optional<WindowInfo> button;
    for (const WindowInfo& w : lumora.Windows())
        if (w.id == 193 && w.rect.w > 0 && w.rect.Inside(before.rect)) button = w;
    ASSERT_TRUE(button) << "the table's palette button";
    const Image shown = lumora.Screenshot("base-layout-trimmed");

    // The list is the menu's last entry; its first table is the base's tasks.
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu()) << "the layout menu";
    lumora.Key("End");
    lumora.Key("Right");
    lumora.Screenshot("base-layout-menu");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one layout step";
    lumora.Sync();
    const PartInfo applied = lumora.Part(0);
    EXPECT_GT(applied.columns.size(), trimmed) << "the base table's columns";
    const Image taken = lumora.Screenshot("base-layout-applied");
    EXPECT_GT(taken.CountDifferent(shown, before.grid), 200) << "the table shows other columns";
    ASSERT_TRUE(lumora.Save());
    const auto [name, size] = SavedSet(file);
    EXPECT_NE(name, L"Trimmed");
    EXPECT_GT(size, 3);

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    lumora.Sync();
    EXPECT_EQ(lumora.Part(0).columns.size(), trimmed) << "Ctrl+Z gives the trimmed columns back";
    lumora.Screenshot("base-layout-undone");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedSet(file), (std::pair<std::wstring, int>{L"Trimmed", 3}));
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
