// The table's palette button in the real program on the sample: its menu's
// row numbers and percent bars are one step each, the saved file holds the
// switch and one Ctrl+Z gives the document back. The header menu's Formula
// opens the edit panel on the column's formula.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

// The percent-bar switch of the first part in the saved file (-1: none).
int SavedPercentBars(const fs::path& file) {
    auto doc = ReadDocument(file);
    auto* view = doc && !doc->Views.empty() ? dynamic_cast<CVexoView*>(doc->Views[0].get()) : nullptr;
    CVexoViewPart* part = view ? view->GetViewPart(0) : nullptr;
    return part ? (part->StoredPercentBars ? 1 : 0) : -1;
}

std::optional<WindowInfo> PaletteButton(Program& lumora, const PartInfo& part) {
    for (const WindowInfo& w : lumora.Windows())
        if (w.id == 193 && w.rect.w > 0 && w.rect.Inside(part.rect)) return w;
    return std::nullopt;
}

// The palette button's menu and one of its entries by its key.
void ChooseFromPalette(Program& lumora, const WindowInfo& button, const std::string& key, const std::string& shot) {
    lumora.Click(button.rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu()) << "the layout menu";
    lumora.Screenshot(shot);
    lumora.Key(key);
}

TEST(TableLayoutWindow, RowNumbersAndPercentBarsFromThePaletteButtonAreOneStepEach) {
    Screen screen(1600, 1000);
    Program lumora(screen, "table-layout");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const int steps = lumora.State().undo;
    const int barsBefore = SavedPercentBars(file);
    ASSERT_GE(barsBefore, 0);
    PartInfo part = lumora.Part(0);
    ASSERT_GE(part.columns.size(), 2u);
    ASSERT_GT(part.rows.size(), 3u);
    std::optional<WindowInfo> button = PaletteButton(lumora, part);
    ASSERT_TRUE(button) << "the table's palette button";
    // The row-number strip: left of the first field column, over the rows.
    const Rect strip{part.grid.x, part.rows.front().y, part.columns[1].x - part.grid.x, part.rows[3].y - part.rows.front().y};
    ASSERT_GT(strip.w, 4);
    const Image shown = lumora.Screenshot("table-layout-before");

    ChooseFromPalette(lumora, *button, "n", "table-layout-menu");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "row numbers: one step";
    const Image hidden = lumora.Screenshot("table-layout-no-numbers");
    EXPECT_GT(hidden.CountDifferent(shown, strip), 40) << "the row numbers go";
    EXPECT_LT(lumora.Part(0).columns[1].x, part.columns[1].x) << "the first field column takes their place";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    const Image back = lumora.Screenshot("table-layout-numbers-back");
    EXPECT_LT(back.CountDifferent(shown, strip), 20) << "one Ctrl+Z shows the row numbers again";
    EXPECT_EQ(lumora.Part(0).columns[1].x, part.columns[1].x);

    button = PaletteButton(lumora, lumora.Part(0));
    ASSERT_TRUE(button);
    ChooseFromPalette(lumora, *button, "p", "table-layout-menu-bars");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "percent bars: one step";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedPercentBars(file), 1 - barsBefore) << "the saved view holds the switch";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedPercentBars(file), barsBefore) << "one Ctrl+Z takes it back";
    lumora.Screenshot("table-layout-undone");
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(TableLayoutWindow, TheHeaderMenusFormulaOpensTheEditPanelOnTheColumnsFormula) {
    Screen screen(1600, 1000);
    Program lumora(screen, "table-formula");
    const fs::path file = lumora.CopyOfSample();
    // The first shown number column of the task table gets a formula; not
    // the duration, which the formula reads.
    int field = -1;
    {
        ASSERT_TRUE(lumora.Start(file));
        const std::vector<Column> columns = lumora.Part(0).columns;
        EXPECT_EQ(lumora.Close(), 0);
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTaskArray& tasks = doc->GetProject(0)->Tasks;
        field = FormulaNumberField(tasks, columns, TaskField::PlanDur);
        ASSERT_GT(field, 0) << "a number column in the task table";
        tasks.Formulas[static_cast<size_t>(field)] = L"[56]*2";
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    // The column brought into sight by the arrow keys from the name's cell.
    PartInfo part = lumora.Part(0);
    auto indexOf = [&part](int f) {
        for (const Column& c : part.columns)
            if (c.field == f) return c.index;
        return -1;
    };
    const int nameAt = indexOf(TaskField::Name), fieldAt = indexOf(field);
    ASSERT_GE(nameAt, 0);
    ASSERT_GE(fieldAt, 0);
    const Column& name = part.columns[static_cast<size_t>(nameAt)];
    lumora.Click({name.x + name.w / 2, part.rows[0].MidY()});
    lumora.Key("Escape");
    for (int k = nameAt; k < fieldAt; ++k) lumora.Key("Right");
    lumora.Sync();
    part = lumora.Part(0);
    const Column& column = part.columns[static_cast<size_t>(fieldAt)];
    const Point header{column.x + column.w / 2, part.grid.y + 4};
    ASSERT_TRUE(part.grid.Contains(header)) << "the column is in sight";
    lumora.Click(header, 3);
    ASSERT_TRUE(lumora.WaitForMenu()) << "the header menu";
    // Its last entries: Formula..., then Value list..., greyed for a number.
    lumora.Key("End");
    lumora.Screenshot("table-formula-menu");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForWindow("CCommonPanel")) << "the edit panel";
    lumora.Sync();
    lumora.Screenshot("table-formula-panel");
    auto editor = lumora.FindWindow("CCellEdit", {}, [](const WindowInfo& w) { return w.id == 102 && w.rect.w > 0; });
    ASSERT_TRUE(editor);
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    const std::wstring duration = L"[" + doc->GetProject(0)->Tasks.FieldName(56) + L"]";
    EXPECT_EQ(editor->value, duration + L"*2") << "the column's formula";
    EXPECT_EQ(lumora.State().undo, steps) << "opening is no step";
    // A new formula typed: OK stores it as one step, Ctrl+Z takes it back.
    lumora.Key("End");
    lumora.Key("BackSpace");
    lumora.Type("3");
    lumora.Sync();
    editor = lumora.FindWindow("CCellEdit", {}, [](const WindowInfo& w) { return w.id == 102 && w.rect.w > 0; });
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->value, duration + L"*3");
    auto ok = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return w.id == 1 && w.rect.w > 0; });
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Screenshot("table-formula-stored");
    ASSERT_TRUE(lumora.Save());
    auto saved = [&file, field] {
        auto d = ReadDocument(file);
        return d ? d->GetProject(0)->Tasks.Formulas[static_cast<size_t>(field)] : std::wstring(L"(does not open)");
    };
    EXPECT_EQ(saved(), L"[56]*3");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(saved(), L"[56]*2");
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
