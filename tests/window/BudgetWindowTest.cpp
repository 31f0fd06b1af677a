// The budget view in the real program on a document of two projects with
// monthly budget rows: the part of projects shows the budget view through
// its binding, a cost field added from the legend's menu and months from
// the cells' menu; each project's months carry their values where the axis
// has them, pixels included; "1 200" typed into the second project's March
// is its budget row of March until one Ctrl+Z; texts that are no number
// are told and change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "platform/Text.h"
#include "views/budget/Budget.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

struct Cell {
    int row = 0, band = 0, field = 0;
    int64_t start = 0, finish = 0;
    float x = 0, y = 0, w = 0, h = 0;
    double value = 0;
    int origin = 0;
    Point Centre() const { return {static_cast<int>(x + w / 2), static_cast<int>(y + h / 2)}; }
};

struct BudgetState {
    bool shown = false;
    int unit = 0;
    std::vector<int> fields;
    std::vector<Cell> cells;
    const Cell* At(int row, int64_t start) const {
        for (const Cell& c : cells)
            if (c.row == row && c.start == start) return &c;
        return nullptr;
    }
};

BudgetState AskBudget(Program& lumora, const std::string& request) {
    BudgetState b;
    for (const std::string& line : lumora.Ask(request)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "budget") {
            b.shown = line.find("shown=1") != std::string::npos;
            const size_t u = line.find("unit=");
            if (u != std::string::npos) b.unit = std::stoi(line.substr(u + 5));
        } else if (word == "field") {
            int n = 0;
            in >> n;
            b.fields.push_back(n);
        } else if (word == "cell") {
            Cell c;
            int group = 0;
            in >> c.row >> c.band >> c.field >> c.start >> c.finish >> c.x >> c.y >> c.w >> c.h >> c.value >> c.origin >>
                group;
            b.cells.push_back(c);
        }
    }
    return b;
}

// The keys that reach an item of a menu from its top.
bool KeysTo(const CMenuNode& menu, int id, std::vector<std::string>& keys) {
    int position = 0;
    for (const CMenuNode& item : menu.Items) {
        if (item.Separator) continue;
        ++position;
        std::vector<std::string> here(static_cast<size_t>(position - 1), "Down");
        if (item.Submenu) {
            std::vector<std::string> inner;
            if (KeysTo(item, id, inner)) {
                keys = here;
                keys.push_back("Right");
                keys.insert(keys.end(), inner.begin(), inner.end());
                return true;
            }
        } else if (item.Id == id) {
            keys = here;
            return true;
        }
    }
    return false;
}

TimeValue Month(int y, int m) { return TIME::MakeTime(y, m, 1); }

// The cost of each month of the generated rows: every third month empty.
double Expected(int y, int m) { return m % 3 == 0 ? 0 : 1000 + 10 * m + (y - 2024); }

// The sample saved by the program, its first part turned to projects and
// a cost row of each month from 2024 to 2028 in its project.
void WriteMonthlyBudget(Screen& screen, const fs::path& file) {
    {
        Program first(screen, "budget-first");
        ASSERT_TRUE(first.Start(file));
        ASSERT_TRUE(first.Save());
        first.Close();
    }
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    ASSERT_NE(view, nullptr);
    CVexoViewPart* part = view->GetViewPart(0);
    part->DataType = 9;
    part->ViewKind = 1;
    CProject* a = doc->GetProject(0);
    ASSERT_NE(a, nullptr);
    for (int y = 2024; y <= 2028; ++y)
        for (int m = 1; m <= 12; ++m)
            if (Expected(y, m) != 0) a->SetPeriodValue(518, Expected(y, m), Month(y, m), TIME::EndOfMonthOf(y, m) + 1);
    ASSERT_TRUE(SaveDocument(*doc, file));
}

double SavedValue(const fs::path& file, int project, int field, TimeValue start, TimeValue finish) {
    auto doc = ReadDocument(file);
    if (!doc || !doc->GetProject(project)) return -1;
    double v = 0;
    int origin = 0;
    bool money = true;
    doc->GetProject(project)->SumFieldInPeriod(field, v, start, finish, origin, money);
    return v;
}

// Dark pixels (a text) inside a cell, away from its border.
int DarkPixels(const Image& shot, const Cell& c) {
    int n = 0;
    for (int y = static_cast<int>(c.y) + 3; y < static_cast<int>(c.y + c.h) - 3; ++y)
        for (int x = static_cast<int>(c.x) + 4; x < static_cast<int>(c.x + c.w) - 4; ++x)
            if (shot.Has(x, y) && shot.At(x, y).DistanceTo(Rgb{0, 0, 0}) < 200) ++n;
    return n;
}

TEST(BudgetWindow, MonthlyBudgetShownAndATypedValueIsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "budget");
    const fs::path file = lumora.CopyOfSample();
    WriteMonthlyBudget(screen, file);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo info = lumora.Part(0);
    ASSERT_EQ(info.type, 9);
    BudgetState budget = AskBudget(lumora, "showbudget 0");
    lumora.Sync();
    budget = AskBudget(lumora, "budget 0");
    ASSERT_TRUE(budget.shown);
    const Rect area = info.chart;

    // The cost field from the legend's add menu.
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    CMenuNode menu;
    menu.Append(CBudget::BudgetFieldMenu(*doc->GetDataArray(9, -1), CBudget::IdAddFieldBase, -1, L"add"));
    std::vector<std::string> keys;
    ASSERT_TRUE(KeysTo(menu, CBudget::IdAddFieldBase + 518, keys));
    const Point legend{area.x + 90, area.Bottom() - 30};
    lumora.Click(legend, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Down");
    for (const std::string& k : keys) lumora.Key(k);
    lumora.Key("Return");
    lumora.Sync();
    budget = AskBudget(lumora, "budget 0");
    ASSERT_EQ(budget.fields, std::vector<int>{518});
    // Months from the cells' menu: its first popup, the third unit.
    ASSERT_FALSE(info.rows.empty());
    const Point inside{area.x + area.w / 2, info.rows[0].MidY()};
    lumora.Click(inside, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    for (const char* k : {"Down", "Right", "Down", "Down", "Return"}) lumora.Key(k);
    lumora.Sync();
    budget = AskBudget(lumora, "budget 0");
    ASSERT_EQ(budget.unit, 4);

    // Each month on the screen carries its value where the axis has it, a
    // text where there is one and none in an empty month.
    const Image shot = lumora.Screenshot("budget-1-months");
    const Cell* filled = nullptr;
    const Cell* empty = nullptr;
    int checked = 0;
    std::vector<Cell> shown;
    for (const Cell& c : budget.cells) {
        if (c.row != 0) continue;
        // The part of the cell on the screen.
        Cell v = c;
        v.x = std::max(c.x, static_cast<float>(area.x + 2));
        v.w = std::min(c.x + c.w, static_cast<float>(area.Right() - 2)) - v.x;
        if (v.w < 40) continue;
        shown.push_back(v);
    }
    for (const Cell& c : shown) {
        const int y = TIME::GetYear(c.start), m = TIME::GetMonth(c.start) + 1;
        EXPECT_EQ(c.start, Month(y, m));
        EXPECT_DOUBLE_EQ(c.value, Expected(y, m)) << y << "-" << m;
        if (c.x > area.x + 2) {
            EXPECT_NEAR(c.x, lumora.XOf(0, c.start) + 2, 2);
        }
        if (Expected(y, m) != 0) {
            EXPECT_GT(DarkPixels(shot, c), 5) << "the text of " << y << "-" << m;
            if (!filled) filled = &c;
        } else {
            EXPECT_EQ(DarkPixels(shot, c), 0) << "the empty " << y << "-" << m;
            if (!empty) empty = &c;
        }
        ++checked;
    }
    ASSERT_GE(checked, 2) << "months on the screen";
    ASSERT_NE(empty, nullptr);
    const Cell target = *empty;

    // "1 200" into an empty month.
    const int undoBefore = lumora.State().undo;
    lumora.Click(target.Centre());
    lumora.Type("1");
    lumora.Type(" 200");
    lumora.Screenshot("budget-2-typed");
    lumora.Key("Return");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, undoBefore + 1) << "one step";
    budget = AskBudget(lumora, "budget 0");
    ASSERT_NE(budget.At(0, target.start), nullptr);
    EXPECT_DOUBLE_EQ(budget.At(0, target.start)->value, 1200);
    lumora.Screenshot("budget-3-stored");
    ASSERT_TRUE(lumora.Save());
    EXPECT_DOUBLE_EQ(SavedValue(file, 0, 518, target.start, target.finish), 1200);

    // Texts that are no number: told, nothing stored, no step.
    const int undoAfter = lumora.State().undo;
    for (const char* text : {"abc", "1e400", ""}) {
        lumora.Click(target.Centre());
        lumora.Key("F2");
        lumora.Key("ctrl+a");
        if (*text) lumora.Type(text);
        else lumora.Key("BackSpace");
        lumora.Key("Return");
        ASSERT_TRUE(lumora.WaitForDialogWindow()) << text;
        lumora.Screenshot(std::string("budget-4-refused-") + (text[0] == 'a' ? "letters" : text[0] ? "range" : "empty"));
        lumora.Key("Return");
        ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(20), true));
        lumora.Sync();
        EXPECT_EQ(lumora.State().undo, undoAfter) << text;
        budget = AskBudget(lumora, "budget 0");
        ASSERT_NE(budget.At(0, target.start), nullptr);
        EXPECT_DOUBLE_EQ(budget.At(0, target.start)->value, 1200) << text;
    }

    // One Ctrl+Z: the month empty again, the others as they were.
    lumora.Key("ctrl+z");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, undoBefore);
    ASSERT_TRUE(lumora.Save());
    EXPECT_DOUBLE_EQ(SavedValue(file, 0, 518, target.start, target.finish), 0);
    ASSERT_NE(filled, nullptr);
    EXPECT_DOUBLE_EQ(SavedValue(file, 0, 518, filled->start, filled->finish), filled->value);
    lumora.Screenshot("budget-5-undone");

    // With the editor open Up only moves the cursor; Escape drops the
    // typed text and closes the editor. Typed again, Enter stores into the
    // cell under the editor.
    lumora.Click(target.Centre());
    lumora.Type("9");
    lumora.Sync();
    const std::wstring editing = lumora.State().focus;
    EXPECT_EQ(editing.rfind(L"CCellEdit", 0), 0u) << ToUtf8(editing);
    lumora.Key("Escape");
    lumora.Sync();
    lumora.Screenshot("budget-6-escape");
    EXPECT_EQ(lumora.State().undo, undoBefore) << "Escape stores nothing";
    EXPECT_NE(lumora.State().focus, editing) << "the editor is gone";
    ASSERT_TRUE(lumora.Save());
    EXPECT_DOUBLE_EQ(SavedValue(file, 0, 518, target.start, target.finish), 0);
    lumora.Type("5");
    lumora.Sync();
    EXPECT_EQ(lumora.State().focus, editing);
    lumora.Key("Up");
    lumora.Sync();
    lumora.Screenshot("budget-6-up");
    EXPECT_EQ(lumora.State().undo, undoBefore);
    EXPECT_EQ(lumora.State().focus, editing) << "the edit stays open";
    lumora.Key("Return");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, undoBefore + 1);
    ASSERT_TRUE(lumora.Save());
    EXPECT_DOUBLE_EQ(SavedValue(file, 0, 518, target.start, target.finish), 5);
    lumora.Screenshot("budget-7-stored-under-the-editor");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
