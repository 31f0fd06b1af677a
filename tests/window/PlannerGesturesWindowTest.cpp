// Gestures a new planner tries on the sample, each judged by the saved
// document: a bar dragged straight down moves its task in the outline; plain
// Delete on whole rows empties their cells while Ctrl+Delete deletes their
// tasks; sort keys pile up in the order chosen and Clear sorting gives the
// outline order back; F9 steps the part through table only, chart only and
// both; switches of the view are no steps, so Ctrl+Z takes back the last
// edit; the table's Export XML writes its cells; a new resource gets a
// numbered code; the user-level dialog lists the levels the program ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "AppMenuFiles.h"
#include "MenuMessages.h"
#include "TableColumns.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/core/Types.h"
#include "model/records/BaseArray.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridTable.h"
#include "views/grid/QGroup.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

// The first project's task names in outline order, as saved.
std::vector<std::wstring> SavedOrder(const fs::path& file) {
    std::vector<std::wstring> out;
    auto doc = ReadDocument(file);
    if (!doc) return {L"(does not open)"};
    doc->GetProject(0)->Tasks.ForEachInOutline([&](CBaseHier* h) { out.push_back(TaskName(*AsTask(h))); });
    return out;
}

std::vector<std::wstring> Names(const PartInfo& part) {
    std::vector<std::wstring> out;
    for (const Row& r : part.rows) out.push_back(r.name);
    return out;
}

// The run's review offers to fix the starts of tasks whose links went
// away; no. Nothing to answer when it does not come.
void DeclineReview(Program& lumora, std::chrono::milliseconds wait) {
    if (!lumora.WaitForDialogWindow(wait)) return;
    lumora.Screenshot("planner-gestures-review");
    lumora.Key("alt+n");
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true));
}

TEST(PlannerGesturesWindow, ABarDraggedStraightDownMovesItsTaskInTheSavedOutline) {
    Screen screen(1600, 1000);
    Program lumora(screen, "vertical-drag");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<std::wstring> before = SavedOrder(file);
    const int steps = lumora.State().undo;
    const std::wstring task = L"Formwork A1";
    const auto at = std::find(before.begin(), before.end(), task);
    ASSERT_NE(at, before.end());
    ASSERT_LT(at - before.begin() + 2, static_cast<long>(before.size()));

    const Bar bar = lumora.BarOf(task);
    const Row row = lumora.RowOf(task);
    const int mid = static_cast<int>((bar.x0 + bar.x1) / 2);
    lumora.Drag({mid, bar.MidY()}, {mid, bar.MidY() + 2 * row.h}, 10);
    lumora.Screenshot("vertical-drag-dropped");
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    EXPECT_EQ(lumora.BarOf(task).row, bar.row + 2) << "the bar went down with the mouse";
    ASSERT_TRUE(lumora.Save());
    // The task two places later, the two after it one place up each.
    std::vector<std::wstring> expected = before;
    const auto from = expected.begin() + (at - before.begin());
    std::rotate(from, from + 1, from + 3);
    EXPECT_EQ(SavedOrder(file), expected);

    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedOrder(file), before) << "Ctrl+Z puts it back";
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(PlannerGesturesWindow, DeleteEmptiesTheCellsOfWholeRowsAndCtrlDeleteDeletesTheirTasks) {
    Screen screen(1600, 1000);
    Program lumora(screen, "delete-rows");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<std::wstring> original = SavedOrder(file);
    const int steps = lumora.State().undo;
    const std::vector<std::wstring> shown = Names(lumora.Part(0));
    const std::wstring first = L"Formwork B1";
    const auto at = std::find(shown.begin(), shown.end(), first);
    ASSERT_NE(at, shown.end());
    ASSERT_NE(at + 1, shown.end());
    const std::wstring second = *(at + 1);
    // Whole rows by their row headers, the second with Shift: the
    // selection is both rows (Shift+Down would only move the current row).
    auto selectBoth = [&] {
        const int header = lumora.Part(0).grid.x + 8;
        lumora.Click({header, lumora.RowOf(first).MidY()});
        lumora.ClickWith("Shift_L", {header, lumora.RowOf(second).MidY()});
    };
    auto count = [](const std::vector<std::wstring>& names, const std::wstring& name) {
        return std::count(names.begin(), names.end(), name);
    };

    struct Case {
        const char* key;
        bool deletes;
    };
    for (const Case& c : {Case{"Delete", false}, Case{"ctrl+Delete", true}}) {
        SCOPED_TRACE(c.key);
        selectBoth();
        lumora.Key(c.key);
        // Deleted tasks take their links along; emptied ones keep them.
        if (c.deletes) DeclineReview(lumora, std::chrono::seconds(30));
        lumora.Screenshot(std::string("delete-rows-") + (c.deletes ? "deleted" : "emptied"));
        EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
        if (!c.deletes) {
            // The pane shows the emptied row, not its old values.
            const std::optional<PropertyRow> name = PaneRowOf(lumora, TaskField::Name);
            ASSERT_TRUE(name) << "the pane's Name row";
            EXPECT_EQ(name->value, L"") << "the pane after Delete";
        }
        ASSERT_TRUE(lumora.Save());
        const std::vector<std::wstring> saved = SavedOrder(file);
        EXPECT_EQ(count(saved, first), 0);
        EXPECT_EQ(count(saved, second), 0);
        if (c.deletes) {
            EXPECT_EQ(saved.size(), original.size() - 2) << "the two tasks are gone";
        } else {
            // The tasks stay where they were, their names emptied.
            ASSERT_EQ(saved.size(), original.size()) << "no task deleted";
            const size_t i = static_cast<size_t>(std::find(original.begin(), original.end(), first) - original.begin());
            ASSERT_LT(i + 1, saved.size());
            EXPECT_EQ(saved[i], L"");
            EXPECT_EQ(saved[i + 1], L"");
        }
        lumora.Key("ctrl+z");
        EXPECT_EQ(lumora.State().undo, steps);
        ASSERT_TRUE(lumora.Save());
        EXPECT_EQ(SavedOrder(file), original) << "Ctrl+Z gives both rows back";
    }
    EXPECT_EQ(lumora.Close(), 0);
}

// The saved first part's keys in use: field and direction of each.
std::vector<std::pair<int, int>> SavedKeys(const fs::path& file) {
    std::vector<std::pair<int, int>> out;
    auto doc = ReadDocument(file);
    auto* view = doc && !doc->Views.empty() ? dynamic_cast<CVexoView*>(doc->Views[0].get()) : nullptr;
    CVexoViewPart* part = view ? view->GetViewPart(0) : nullptr;
    CGridTable table;
    if (!part || !part->ReadTableSettings(table)) return {{-99, -99}};
    for (const CQGroup& key : table.GetLayout().Keys) {
        if (!key.InUse()) break;
        out.emplace_back(key.Field, key.Descending);
    }
    return out;
}

TEST(PlannerGesturesWindow, SortKeysPileUpInTheOrderChosenAndClearSortingGivesTheOutlineOrderBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "sort-keys");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const std::vector<std::wstring> outline = Names(lumora.Part(0));
    const int steps = lumora.State().undo;
    const int outlineField = [&] {
        const TableCells cells = lumora.Cells();
        const int c = cells.ColumnCaptioned(L"Outline number");
        for (const Column& col : lumora.Part(0).columns)
            if (col.index == c) return col.field;
        return -1;
    }();
    ASSERT_GT(outlineField, 0);
    lumora.Click(lumora.RibbonTab(L"Home").rect.Centre());

    // Ascending on the codes, then on the outline numbers: the codes stay
    // the first key, the outline numbers order the rows of one code.
    ASSERT_TRUE(CellInSight(lumora, L"Concrete A1", TaskField::Code)) << "the code column";
    lumora.Click(lumora.RibbonButton(32897).rect.Centre());
    ASSERT_TRUE(CellInSight(lumora, L"Concrete A1", outlineField)) << "the outline number column";
    lumora.Click(lumora.RibbonButton(32897).rect.Centre());
    lumora.Screenshot("sort-keys-two");
    EXPECT_EQ(lumora.State().undo, steps + 2) << "a step each";
    ASSERT_TRUE(lumora.Save());
    const std::vector<std::pair<int, int>> two = {{TaskField::Code, 0}, {outlineField, 0}};
    EXPECT_EQ(SavedKeys(file), two);
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        std::vector<std::pair<std::wstring, std::wstring>> byCode;
        for (const std::wstring& name : outline) {
            CTask* t = TaskNamed(*doc, name);
            ASSERT_TRUE(t) << ToUtf8(name);
            byCode.emplace_back(TaskCode(*t), name);
        }
        // Stable: within a code the outline order, which the rows had.
        std::stable_sort(byCode.begin(), byCode.end(),
                         [](const auto& a, const auto& b) { return CompareNoCase(a.first, b.first) < 0; });
        std::vector<std::wstring> expected;
        for (const auto& [code, name] : byCode) expected.push_back(name);
        ASSERT_NE(expected, outline) << "the sample's codes are not in outline order";
        EXPECT_EQ(Names(lumora.Part(0)), expected);
    }

    // The header menu's Sort, Clear sorting: the outline order again.
    const PartInfo part = lumora.Part(0);
    const std::optional<Column> code = ColumnOfField(part, TaskField::Code);
    ASSERT_TRUE(code);
    lumora.Click({code->x + code->w / 2, part.grid.y + 4}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    std::vector<std::wstring> seen;
    ASSERT_TRUE(HighlightByMessage(lumora, LoadResString(132903), seen)) << "Clear sorting";
    lumora.Key("Return");
    lumora.Screenshot("sort-keys-cleared");
    EXPECT_EQ(Names(lumora.Part(0)), outline);
    EXPECT_EQ(lumora.State().undo, steps + 3);
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(SavedKeys(file).empty());
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps + 2);
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedKeys(file), two) << "Ctrl+Z gives both keys back";
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(PlannerGesturesWindow, F9StepsThePartThroughTableOnlyChartOnlyAndBoth) {
    Screen screen(1600, 1000);
    Program lumora(screen, "f9-panes");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const PartInfo both = lumora.Part(0);
    ASSERT_GT(both.grid.w, 0);
    ASSERT_GT(both.chart.w, 0);
    const int x = ColumnOfField(both, TaskField::Name)->x + 10;
    lumora.Click({x, lumora.RowOf(L"Formwork A1").MidY()});
    lumora.Key("Escape");

    struct Case {
        const char* what;
        bool table, chart;
    };
    for (const Case& c : {Case{"table only", true, false}, Case{"chart only", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.what);
        lumora.Key("F9");
        PartInfo part;
        ASSERT_TRUE(WaitUntil([&] {
            part = lumora.Part(0);
            return (part.grid.w > 0) == c.table && (part.chart.w > 0) == c.chart;
        })) << "table " << part.grid.w << " px, chart " << part.chart.w << " px";
        lumora.Screenshot(std::string("f9-panes-") + c.what);
        if (c.table && !c.chart) {
            EXPECT_GT(part.grid.w, both.grid.w) << "the table takes the part's width";
        }
        if (c.chart && !c.table) {
            EXPECT_GT(part.chart.w, both.chart.w) << "the chart takes the part's width";
        }
        EXPECT_EQ(lumora.State().undo, steps) << "no step of the document";
        // In chart only the keys go to the chart; the table takes them
        // again when its cell is clicked.
        if (c.chart && !c.table) {
            // Below the last row, where no bar is.
            const Row& last = part.rows.back();
            const int y = std::min(last.y + last.h + 15, part.chart.y + part.chart.h - 30);
            lumora.Click({part.chart.x + part.chart.w / 2, y});
        } else {
            lumora.Click({ColumnOfField(part, TaskField::Name)->x + 10, lumora.RowOf(L"Formwork A1").MidY()});
            lumora.Key("Escape");
        }
    }
    EXPECT_EQ(lumora.Part(0).grid.w, both.grid.w) << "both again as they were";
    lumora.Kill();
}

// The saved first part's two pane switches (table only, chart only).
std::pair<bool, bool> SavedPanes(const fs::path& file) {
    auto doc = ReadDocument(file);
    auto* view = doc && !doc->Views.empty() ? dynamic_cast<CVexoView*>(doc->Views[0].get()) : nullptr;
    CVexoViewPart* part = view ? view->GetViewPart(0) : nullptr;
    if (!part) return {true, true};
    return {part->PaneModeA, part->PaneModeB};
}

// Switches that only show the document otherwise are no steps of it: after
// each, Ctrl+Z takes back the planner's rename and leaves the switch as it
// is.
TEST(PlannerGesturesWindow, AfterAViewSwitchCtrlZTakesBackTheLastEditAndLeavesTheSwitch) {
    Screen screen(1600, 1000);
    Program lumora(screen, "view-switch-undo");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    struct Case {
        const char* what;
        const wchar_t* tab;
        int command;
        bool tableOnly;  // what the saved part shows afterwards
    };
    const Case cases[] = {
        {"grid lines", L"Desktop", 33272, false},
        {"names only", L"View", 34522, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int x = ColumnOfField(lumora.Part(0), TaskField::Name)->x + 10;
        lumora.Click({x, lumora.RowOf(L"Formwork A1").MidY()});
        lumora.Type("Formwork X1");
        lumora.Key("Return");
        ASSERT_EQ(lumora.State().undo, steps + 1) << "the rename";
        lumora.Click(lumora.RibbonTab(c.tab).rect.Centre());
        const RibbonElement button = lumora.RibbonButton(c.command);
        ASSERT_NE(button.id, 0);
        const bool was = button.checked;
        lumora.Click(button.rect.Centre());
        ASSERT_TRUE(WaitUntil([&] { return lumora.RibbonButton(c.command).checked != was; })) << "switched";
        EXPECT_EQ(lumora.State().undo, steps + 1) << "the switch is no step";
        lumora.Key("ctrl+z");
        lumora.Screenshot(std::string("view-switch-undo-") + c.what);
        EXPECT_EQ(lumora.State().undo, steps);
        EXPECT_EQ(lumora.RibbonButton(c.command).checked, !was) << "the switch stays";
        ASSERT_TRUE(lumora.Save());
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_TRUE(TaskNamed(*doc, L"Formwork A1")) << "the rename is taken back";
        EXPECT_FALSE(TaskNamed(*doc, L"Formwork X1"));
        EXPECT_EQ(SavedPanes(file).first, c.tableOnly);
        // The switch back, for the next case.
        lumora.Click(lumora.RibbonButton(c.command == 34522 ? 34524 : c.command).rect.Centre());
        ASSERT_TRUE(WaitUntil([&] { return lumora.RibbonButton(c.command).checked == was; }));
    }
    EXPECT_EQ(lumora.State().undo, steps);
    lumora.Kill();
}

TEST(PlannerGesturesWindow, TheTablesExportXmlWritesTheShownCellsAndLeavesTheDocumentAsItWas) {
    Screen screen(1600, 1000);
    Program lumora(screen, "table-xml");
    const fs::path file = lumora.CopyOfSample();
    const fs::path xml = lumora.Root() / "table.xml";
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const PartInfo part = lumora.Part(0);
    const std::optional<Column> name = ColumnOfField(part, TaskField::Name);
    ASSERT_TRUE(name);
    // The cell menu's Export XML..., known by its message.
    lumora.Click({name->x + 10, lumora.RowOf(L"Formwork A1").MidY()});
    lumora.Key("Escape");
    lumora.Click({name->x + 10, lumora.RowOf(L"Formwork A1").MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    std::vector<std::wstring> seen;
    ASSERT_TRUE(HighlightByMessage(lumora, LoadResString(132964), seen)) << "Export XML...";
    lumora.Key("Return");
    ChooseFile(lumora, xml, true, "table-xml-dialog");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(xml) && fs::file_size(xml) > 0; })) << "the file is written";
    // Well formed, and what the table shows: a row element per row, an
    // element per column named by its caption, no links.
    EXPECT_EQ(std::system(("xmllint --noout '" + xml.string() + "'").c_str()), 0) << "xmllint reads it";
    std::ifstream in(xml);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(text.find("<Table>"), text.find('<', text.find("?>")) ) << "the root is the table";
    // The row header's column is named "Row" too: a row's own element is
    // the one whose content starts on the next line.
    EXPECT_EQ(count("<Row>\n"), static_cast<size_t>(part.rowCount));
    EXPECT_NE(text.find("<Name>Formwork A1</Name>"), std::string::npos);
    EXPECT_EQ(count("<Name>"), static_cast<size_t>(part.rowCount)) << "a name per row";
    EXPECT_EQ(count("Link"), 0u) << "a table's cells, not the project";
    lumora.Screenshot("table-xml-written");
    const ProgramState state = lumora.State();
    EXPECT_EQ(state.undo, steps) << "an export is no step";
    EXPECT_FALSE(state.modified);
    lumora.Kill();
}

TEST(PlannerGesturesWindow, ANewResourceWithoutACodeGetsTheFirstFreeNumberedCode) {
    Screen screen(1600, 1000);
    Program lumora(screen, "new-resource");
    const fs::path file = lumora.CopyOfSample();
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(StackTwoParts(*doc, DataType::Task, DataType::Resource));
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    auto codes = [&] {
        std::vector<std::wstring> out;
        auto doc = ReadDocument(file);
        CBaseArray* resources = doc ? doc->GetDataArray(DataType::Resource) : nullptr;
        if (!resources) return out;
        for (int i = 0; i < resources->GetSize(); ++i) {
            std::wstring code;
            resources->GetAt(i)->GetFieldText(10, code);
            out.push_back(code);
        }
        return out;
    };
    ASSERT_TRUE(lumora.Save());
    std::vector<std::wstring> expected = codes();
    ASSERT_FALSE(expected.empty()) << "the sample has resources";
    const int steps = lumora.State().undo;
    // Insert on the row after the last: a new resource there, twice.
    for (const wchar_t* code : {L"(0)", L"(1)"}) {
        SCOPED_TRACE(ToUtf8(code));
        const PartInfo part = lumora.Part(1);
        ASSERT_EQ(part.type, DataType::Resource);
        const std::optional<Column> first = ColumnOfField(part, 11);
        ASSERT_TRUE(first) << "the resources' name column";
        const Row& last = part.rows.back();
        lumora.Click({first->x + 10, last.MidY() + last.h});
        lumora.Key("Escape");
        lumora.Key("Insert");
        ASSERT_TRUE(WaitUntil([&] { return lumora.Part(1).rowCount == part.rowCount + 1; })) << "a row more";
        lumora.Screenshot(std::string("new-resource-") + ToUtf8(code));
        ASSERT_TRUE(lumora.Save());
        expected.push_back(code);
        EXPECT_EQ(codes(), expected);
    }
    EXPECT_EQ(lumora.State().undo, steps + 2) << "a step each";
    lumora.Kill();
}

// The program ships its user levels: the user-level dialog lists them, the
// first being the level that sees most.
TEST(PlannerGesturesWindow, TheUserLevelDialogListsTheShippedLevels) {
    Screen screen(1280, 900);
    Program lumora(screen, "user-levels");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    // The status bar's level button names the level, 0.
    const auto button = lumora.FindWindow("wxButton", L"Expert");
    ASSERT_TRUE(button) << "the level's name on the status bar";
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CUserLevelDlg"));
    std::vector<std::wstring> listed;
    for (int k = 0; k < 3; ++k) {
        if (k) {
            const std::wstring was = listed.back();
            lumora.Key("Down");
            ASSERT_TRUE(WaitUntil([&] {
                const auto list = lumora.FindControl("CUserLevelDlg", 1001);
                return list && list->value != was;
            }));
        }
        const auto list = lumora.FindControl("CUserLevelDlg", 1001);
        ASSERT_TRUE(list);
        listed.push_back(list->value);
    }
    lumora.Screenshot("user-levels-listed");
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"Expert", L"Planner", L"Beginner"}));
    // Cancel keeps the level.
    lumora.Key("Escape");
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("CUserLevelDlg"); }));
    EXPECT_TRUE(lumora.FindWindow("wxButton", L"Expert"));
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
