// The common edit panel in the real program: a calculated column's formula
// opened from the column's properties, a field and "round()" put in from
// the panel's lists, OK storing the numbered form as one step that Ctrl+Z
// takes back; a task split by a task pool chosen twice from the Edit tab's
// Split menu, and a place diagram's task replicated on a leaf place chosen
// from its menu, one Ctrl+Z giving back the document as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/records/FieldDef.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int kDuration = 56;

std::optional<WindowInfo> PanelControl(Program& lumora, const std::string& cls, int id) {
    return lumora.FindWindow(cls, {}, [id](const WindowInfo& w) { return w.id == id && w.rect.w > 0; });
}

// Selects the first entry of a list of the panel that `wanted` takes, by
// the keyboard from its first item; false when the list does not reach one.
bool SelectEntryWhere(Program& lumora, int list, const std::function<bool(const std::wstring&)>& wanted) {
    auto box = PanelControl(lumora, "wxListBox", list);
    if (!box) return false;
    lumora.Click({box->rect.x + 20, box->rect.y + 8});
    for (int k = 0; k < 200; ++k) {
        box = PanelControl(lumora, "wxListBox", list);
        if (box && wanted(box->value)) return true;
        lumora.Key("Down");
    }
    return false;
}

bool SelectEntry(Program& lumora, int list, const std::wstring& text) {
    return SelectEntryWhere(lumora, list, [&text](const std::wstring& value) { return value == text; });
}

std::wstring SavedFormula(const fs::path& file, int field) {
    auto doc = ReadDocument(file);
    if (!doc) return L"(does not open)";
    const auto& formulas = doc->GetProject(0)->Tasks.Formulas;
    return static_cast<size_t>(field) < formulas.size() ? formulas[static_cast<size_t>(field)] : L"(none)";
}

TEST(EditPanelWindow, AColumnsFormulaIsEditedInThePanelAsOneStep) {
    Screen screen(1600, 1000);
    // A first run finds the number column of the task table that becomes
    // the calculated one; its folder keeps the file for the second.
    Program probe(screen, "edit-panel-probe");
    const fs::path file = probe.CopyOfSample();
    int field = -1;
    {
        ASSERT_TRUE(probe.Start(file));
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTaskArray& tasks = doc->GetProject(0)->Tasks;
        field = FormulaNumberField(tasks, probe.Part(0).columns, kDuration);
        EXPECT_EQ(probe.Close(), 0);
        ASSERT_GT(field, 0) << "a number column in the task table";
        tasks.Formulas[static_cast<size_t>(field)] = L"[" + std::to_wstring(kDuration) + L"]*2";
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    Program lumora(screen, "edit-panel-formula");
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    // The column brought into sight by the arrow keys from the name's cell.
    PartInfo part = lumora.Part(0);
    int nameAt = -1, fieldAt = -1;
    for (size_t k = 0; k < part.columns.size(); ++k) {
        if (part.columns[k].field == 14) nameAt = static_cast<int>(k);
        if (part.columns[k].field == field) fieldAt = static_cast<int>(k);
    }
    ASSERT_GE(nameAt, 0);
    ASSERT_GE(fieldAt, 0);
    const Column& name = part.columns[static_cast<size_t>(nameAt)];
    lumora.Click({name.x + name.w / 2, part.rows[0].MidY()});
    lumora.Key("Escape");
    for (int k = nameAt; k < fieldAt; ++k) lumora.Key("Right");
    for (int k = fieldAt; k < nameAt; ++k) lumora.Key("Left");
    lumora.Sync();
    part = lumora.Part(0);
    const Column* column = nullptr;
    for (const Column& c : part.columns)
        if (c.field == field) column = &c;
    ASSERT_TRUE(column);
    const int columnX = column->x + column->w / 2;
    ASSERT_TRUE(part.grid.Contains({columnX, part.rows[0].MidY()})) << "the column is in sight";
    const int columnIndex = column->index;
    const std::wstring before = [&] {
        const std::vector<std::wstring> values = lumora.Cells(0).Column(columnIndex);
        return values.empty() ? std::wstring() : values[0];
    }();

    // The header menu: Column, then Column properties....
    lumora.Click({columnX, part.grid.y + 4}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    // Hide columns, Change column, Add column, Column; its fifth entry
    // (the column's settings follow it).
    for (int k = 0; k < 4; ++k) lumora.Key("Down");
    lumora.Key("Right");
    lumora.Key("Home");
    for (int k = 0; k < 4; ++k) lumora.Key("Down");
    lumora.Screenshot("edit-panel-header-menu");
    lumora.Key("Return");
    lumora.Sync();
    // The column's formula row, and its button.
    std::optional<PropertyRow> formulaRow;
    WaitUntil([&] {
        for (const PropertyRow& r : lumora.Properties())
            if (r.field == 17 && r.rect.w > 0) formulaRow = r;
        return formulaRow.has_value();
    }, std::chrono::seconds(20));
    ASSERT_TRUE(formulaRow) << "the column's properties list its formula";
    EXPECT_EQ(formulaRow->value, L"[" + [&] {
        auto doc = ReadDocument(file);
        return doc->GetProject(0)->Tasks.FieldName(kDuration);
    }() + L"]*2");
    lumora.Click(formulaRow->rect.Centre());
    lumora.Sync();
    lumora.Click({formulaRow->rect.Right() - 8, formulaRow->rect.y + formulaRow->rect.h / 2});
    ASSERT_TRUE(lumora.WaitForWindow("CCommonPanel")) << "the edit panel";
    lumora.Sync();
    lumora.Screenshot("edit-panel-formula-open");

    // "round()" from the catalogue replaces the whole text; the duration
    // from the fields goes between its parentheses.
    ASSERT_TRUE(SelectEntry(lumora, 104, L"round()"));
    lumora.Key("Return");
    const std::wstring durationName = [&] {
        auto doc = ReadDocument(file);
        return doc->GetProject(0)->Tasks.FieldName(kDuration);
    }();
    ASSERT_TRUE(SelectEntry(lumora, 103, durationName));
    lumora.Key("Return");
    lumora.Sync();
    auto editor = PanelControl(lumora, "CCellEdit", 102);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->value, L"round([" + durationName + L"])");
    lumora.Screenshot("edit-panel-formula-typed");
    auto ok = PanelControl(lumora, "wxButton", 1);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Sync();
    lumora.Screenshot("edit-panel-formula-stored");
    EXPECT_FALSE(lumora.FindWindow("CCommonPanel")) << "OK hides the panel";
    // The keys go to the table again.
    lumora.Click({columnX, lumora.Part(0).rows[1].MidY()});
    lumora.Key("Escape");
    // The column shows the new formula's values.
    const std::vector<std::wstring> after = lumora.Cells(0).Column(columnIndex);
    ASSERT_FALSE(after.empty());
    EXPECT_NE(after[0], before) << "the column repainted with round(duration) in place of twice the duration";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedFormula(file, field), L"round([" + std::to_wstring(kDuration) + L"])");

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedFormula(file, field), L"[" + std::to_wstring(kDuration) + L"]*2") << "Ctrl+Z restores the formula";
    EXPECT_EQ(lumora.Cells(0).Column(columnIndex)[0], before);
    EXPECT_EQ(lumora.Close(), 0);
}

std::vector<std::wstring> ChildCodes(const fs::path& file, const std::wstring& name) {
    auto doc = ReadDocument(file);
    std::vector<std::wstring> out;
    if (!doc) return {L"(does not open)"};
    const CBaseHier* task = AsItem(TaskNamed(*doc, name));
    if (!task) return {L"(no task)"};
    for (CTask* c = AsTask(task->FirstChild); c; c = AsTask(AsItem(c)->NextSibling()))
        out.push_back(TaskCode(*c));
    return out;
}

TEST(EditPanelWindow, APoolChosenTwiceSplitsTheTaskAndOneUndoGivesItBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "edit-panel-pools");
    const fs::path file = lumora.CopyOfSample();
    PrepareTwoPartSample(file, nullptr);
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> before = Bytes(file);
    const int steps = lumora.State().undo;
    PartInfo tasks = lumora.Part(0);
    int x = -1;
    for (const Column& c : tasks.columns)
        if (c.field == 14) x = c.x + c.w / 2;
    ASSERT_GT(x, 0);
    lumora.Click({x, lumora.RowOf(L"Formwork A1").MidY()});
    lumora.Key("Escape");
    lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());
    lumora.Sync();
    lumora.Screenshot("edit-panel-edit-tab");
    const RibbonElement split = lumora.RibbonButton(34515);
    ASSERT_TRUE(split.enabled) << "the Split menu";
    lumora.Click(split.rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("edit-panel-split-menu");
    // Split in Two: the second entry.
    lumora.Key("Down");
    lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForWindow("CCommonPanel")) << "the edit panel";
    lumora.Sync();
    lumora.Screenshot("edit-panel-pools-open");
    // The reinforcement pool, chosen twice with ">".
    ASSERT_TRUE(SelectEntryWhere(lumora, 103, [](const std::wstring& v) {
        return v.find(L"Reinforcement") != std::wstring::npos;
    })) << "the reinforcement pool is listed";
    auto choose = PanelControl(lumora, "wxButton", 106);
    ASSERT_TRUE(choose);
    lumora.Click(choose->rect.Centre());
    lumora.Click(choose->rect.Centre());
    lumora.Screenshot("edit-panel-pools-chosen");
    auto ok = PanelControl(lumora, "wxButton", 1);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Sync();
    lumora.Screenshot("edit-panel-pools-split");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(ChildCodes(file, L"Formwork A1"), (std::vector<std::wstring>{L"RE", L"RE"}));

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(ChildCodes(file, L"Formwork A1").empty());
    EXPECT_EQ(Bytes(file), before) << "the document is as it was saved before";
    EXPECT_EQ(lumora.Close(), 0);
}

// The place codes of the tasks of that name, in list order.
std::vector<std::wstring> PlacesOfTasksNamed(const fs::path& file, const std::wstring& name) {
    auto doc = ReadDocument(file);
    if (!doc) return {L"(does not open)"};
    std::vector<std::wstring> out;
    for (CBaseData* d : doc->GetProject(0)->Tasks) {
        auto* t = AsTask(d);
        if (TaskName(*t) != name) continue;
        const CPlace* place = TaskPlace(*t);
        out.push_back(place ? place->Code : L"-");
    }
    return out;
}

TEST(EditPanelWindow, APlaceDiagramsTaskIsReplicatedOnAChosenLeafPlaceInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "edit-panel-replicate");
    const fs::path file = lumora.CopyOfSample();
    WritePlaceDiagram(file);
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_EQ(lumora.Part(0).kind, 8);
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> before = Bytes(file);
    const std::vector<std::wstring> placesBefore = PlacesOfTasksNamed(file, L"Formwork A1");
    ASSERT_EQ(placesBefore.size(), 1u);
    const int steps = lumora.State().undo;

    // The line's menu: Bar, Schedule, Assignments, Place, then Replicate on
    // places.
    const FlowLine* line = LineOf(lumora.Lines(0), L"Formwork A1");
    ASSERT_TRUE(line);
    lumora.Click(Along(*line, 0.5), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < 5; ++k) lumora.Key("Down");
    lumora.Screenshot("edit-panel-replicate-menu");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForWindow("CCommonPanel")) << "the edit panel";
    lumora.Sync();
    lumora.Screenshot("edit-panel-replicate-open");
    // Every leaf place starts chosen; all go back, and B3 alone is chosen.
    ASSERT_TRUE(PanelControl(lumora, "wxListBox", 104)) << "the chosen list";
    auto back = PanelControl(lumora, "wxButton", 110);
    ASSERT_TRUE(back);
    lumora.Click(back->rect.Centre());
    lumora.Sync();
    ASSERT_TRUE(SelectEntryWhere(lumora, 103, [](const std::wstring& v) {
        return v.find(L"Building B") != std::wstring::npos && v.find(L"Floor 3") != std::wstring::npos;
    })) << "B3 is offered";
    auto choose = PanelControl(lumora, "wxButton", 106);
    ASSERT_TRUE(choose);
    lumora.Click(choose->rect.Centre());
    lumora.Screenshot("edit-panel-replicate-chosen");
    auto ok = PanelControl(lumora, "wxButton", 1);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Sync();
    lumora.Screenshot("edit-panel-replicate-done");
    EXPECT_TRUE(LineOf(lumora.Lines(0), L"Formwork A1")) << "the diagram still draws the task";
    ASSERT_TRUE(lumora.Save());
    std::vector<std::wstring> expected = placesBefore;
    expected.push_back(L"B3");
    EXPECT_EQ(PlacesOfTasksNamed(file, L"Formwork A1"), expected) << "a copy of the task on B3";

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Bytes(file), before) << "the document is as it was saved before";
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
