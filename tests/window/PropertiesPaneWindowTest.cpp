// The properties pane and the frame's workspace commands in the real
// program: the options shown from Desktop's Properties list, a model
// folder picked in the folder dialog that the application menu's model
// list then follows, the pane's toolbar changing its rows, the workspace
// layouts showing and hiding their panes, and a task's recorded actuals
// listed from a double click and edited as one undo step; a new
// document's row buttons stand left of the pane's scroll bar, and a place
// picked from the Place row's list moves the sample's task in one step.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "AppMenuFiles.h"
#include "DataTypeMenu.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int kDurationField = 56;
constexpr int kActualRow = 100000;

// Clicks the button of a pane row's editor until the dialog of class `cls`
// shows: the button comes with the editor, after the row's click at `row`
// is taken, and a refill of the pane that a busy machine brings late takes
// the editor (or the row's click) away; the row is then clicked again.
bool OpenRowDialog(Program& lumora, const Rect& at, Point row, const std::string& cls) {
    for (int k = 0; k < 3; ++k) {
        if (k > 0) lumora.Click(row);
        std::optional<WindowInfo> button;
        const bool found = WaitUntil(
            [&] {
                for (const WindowInfo& w : lumora.Windows())
                    if (w.cls == "wxButton" && w.rect.x > at.x && w.rect.y <= at.Centre().y &&
                        w.rect.Bottom() >= at.Centre().y)
                        button = w;
                return button.has_value();
            },
            std::chrono::seconds(10));
        if (!found) continue;
        lumora.Click(button->rect.Centre());
        if (lumora.WaitForWindow(cls, {}, std::chrono::seconds(10))) return true;
    }
    return false;
}


// A tool of the pane's bar: its button, checked when its value is "1".
struct PaneTool {
    Rect rect;
    bool checked = false, enabled = false;
};
std::optional<PaneTool> Tool(Program& lumora, int id) {
    const std::wstring name = L"Tool" + std::to_wstring(id);
    for (const WindowInfo& w : lumora.Windows())
        if (w.name == name && w.rect.w > 0) return PaneTool{w.rect, w.value == L"1", w.enabled};
    return std::nullopt;
}

size_t RowCount(Program& lumora) { return lumora.Properties().size(); }

// Opens a ribbon button's drop-down (its lower right corner) and takes the
// entry `downs` steps down.
void ChooseFromDropDown(Program& lumora, int command, int downs, bool whole = false) {
    const RibbonElement button = lumora.RibbonButton(command);
    lumora.Click({whole ? button.rect.x + button.rect.w / 2 : button.rect.Right() - 5, button.rect.y + button.rect.h / 2});
    ASSERT_TRUE(lumora.WaitForMenu()) << "the drop-down of " << command;
    for (int k = 0; k < downs; ++k) lumora.Key("Down");
    lumora.Key("Return");
    lumora.Sync();
}

TEST(PropertiesPaneWindow, OptionsFromTheRibbonAModelFolderPickedAndTheToolbarChangesTheRows) {
    Screen screen(1600, 1000);
    Program lumora(screen, "pane-options");
    const fs::path models = lumora.Root() / "picked-models";
    fs::create_directories(models);
    fs::copy_file(lumora.CopyOfSample("Model copy.vxd"), models / "Bridge model.vxd");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));

    // The element's rows first: the toolbar's switches change them.
    {
        PartInfo part = lumora.Part(0);
        int x = -1;
        for (const Column& c : part.columns)
            if (c.field == 14) x = c.x + c.w / 2;
        ASSERT_GT(x, 0);
        lumora.Click({x, lumora.RowOf(L"Formwork A1").MidY()});
    }
    const size_t editable = RowCount(lumora);
    ASSERT_GT(editable, 3u);
    auto editableTool = Tool(lumora, 1152);
    ASSERT_TRUE(editableTool) << "the editable-only tool";
    EXPECT_TRUE(editableTool->checked);
    lumora.Click(editableTool->rect.Centre());
    lumora.Screenshot("pane-options-all-fields");
    EXPECT_GT(RowCount(lumora), editable) << "read-only fields too";
    lumora.Click(Tool(lumora, 1152)->rect.Centre());
    EXPECT_EQ(RowCount(lumora), editable);
    // Expand all: the first press collapses every group.
    auto expand = Tool(lumora, 1154);
    ASSERT_TRUE(expand);
    EXPECT_FALSE(expand->checked);
    lumora.Click(expand->rect.Centre());
    EXPECT_EQ(RowCount(lumora), 0u) << "every group collapsed";
    EXPECT_TRUE(Tool(lumora, 1154)->checked);
    lumora.Screenshot("pane-options-collapsed");
    lumora.Click(Tool(lumora, 1154)->rect.Centre());
    EXPECT_EQ(RowCount(lumora), editable);
    // Hiding the duration's row takes it out of the list.
    {
        auto row = PaneRowOf(lumora, kDurationField);
        ASSERT_TRUE(row);
        // The row's caption selects it.
        lumora.Click({row->rect.x - 40, row->rect.y + row->rect.h / 2});
        lumora.Click(Tool(lumora, 1307)->rect.Centre());
        lumora.Screenshot("pane-options-field-hidden");
        EXPECT_FALSE(PaneRowOf(lumora, kDurationField)) << "the hidden field has no row";
        EXPECT_EQ(RowCount(lumora), editable - 1);
    }

    // Desktop's Properties list: its first entry shows the options.
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    ChooseFromDropDown(lumora, 33778, 1);
    Rect grid;
    lumora.Properties(&grid);
    lumora.Screenshot("pane-options-shown");
    auto folder = PaneRowOf(lumora, 15);
    ASSERT_TRUE(folder) << "the model folder's row";
    const std::wstring before = folder->value;
    // Its button opens the folder dialog; the folder typed there goes in.
    lumora.Click(folder->rect.Centre());
    folder = PaneRowOf(lumora, 15);
    ASSERT_TRUE(folder);
    // The folder typed into the dialog's path box, then Enter.
    {
        ASSERT_TRUE(OpenRowDialog(lumora, folder->rect, folder->rect.Centre(), "CFolderDialog")) << "the folder dialog";
        auto path = lumora.FindWindow("wxTextCtrl", {}, [](const WindowInfo& w) { return w.name == L"FolderPath"; });
        ASSERT_TRUE(path) << "its path box";
        lumora.Screenshot("pane-options-folder-dialog");
        lumora.Click(path->rect.Centre());
        lumora.Key("ctrl+a");
        lumora.Type(models.string());
        lumora.Key("Return");
    }
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true)) << "the folder dialog closes";
    lumora.Sync();
    lumora.Screenshot("pane-options-folder-picked");
    folder = PaneRowOf(lumora, 15);
    ASSERT_TRUE(folder);
    EXPECT_NE(folder->value, before);
    EXPECT_NE(folder->value.find(L"picked-models"), std::wstring::npos) << ToUtf8(folder->value);
    // The application menu's model list is the new folder's.
    {
        auto app = WaitForButton(lumora, L"ApplicationButton");
        ASSERT_TRUE(app);
        lumora.Click(app->rect.Centre());
        auto fresh = WaitForButton(lumora, L"New");
        ASSERT_TRUE(fresh);
        lumora.MoveTo(fresh->rect.Centre());
        auto model = WaitForButton(lumora, L"Bridge model.vxd");
        lumora.Screenshot("pane-options-model-list");
        EXPECT_TRUE(model) << "the picked folder's model is listed";
        // The menu closed again by the application button.
        for (int k = 0; k < 3 && lumora.FindWindow("CAppMenu"); ++k) {
            lumora.Key("Escape");
            if (lumora.FindWindow("CAppMenu")) lumora.Click(app->rect.Centre());
        }
        ASSERT_FALSE(lumora.FindWindow("CAppMenu"));
    }
    // A folder typed as a file's path is refused and the option stays.
    {
        auto row = PaneRowOf(lumora, 16);
        ASSERT_TRUE(row);
        const std::wstring samples = row->value;
        lumora.Click({row->rect.x + 10, row->rect.y + row->rect.h / 2});
        lumora.Key("ctrl+a");
        lumora.Type(file.string());
        lumora.Key("Return");
        ASSERT_TRUE(lumora.WaitForWindow("MessageDialog")) << "the refusal";
        lumora.Screenshot("pane-options-folder-refused");
        lumora.Key("Return");  // the message's OK
        ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("MessageDialog"); })) << "the refusal closes";
        lumora.Sync();
        EXPECT_EQ(PaneRowOf(lumora, 16)->value, samples);
        EXPECT_NE(lumora.State().message.find(L"file"), std::wstring::npos) << ToUtf8(lumora.State().message);
    }
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(PropertiesPaneWindow, LayoutsShowAndHideExactlyTheirPanes) {
    Screen screen(1600, 1000);
    Program lumora(screen, "pane-layouts");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    Rect pane;
    lumora.Properties(&pane);
    ASSERT_GT(pane.w, 0) << "the properties pane shows at the start";
    const Rect status = lumora.FindWindow("CVexoStatusBar")->rect;
    const Image full = lumora.Screenshot("pane-layouts-start");

    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    ChooseFromDropDown(lumora, 34529, 1, true);  // 33867: the views alone
    EXPECT_TRUE(WaitUntil([&] {
        Rect grid;
        lumora.Properties(&grid);
        return grid.w == 0 && !lumora.FindWindow("CVexoStatusBar") && !lumora.FindWindow("CMessageBar");
    })) << "the layout hides the panes";
    const Image bare = lumora.Screenshot("pane-layouts-views-only");
    Rect hidden;
    lumora.Properties(&hidden);
    EXPECT_EQ(hidden.w, 0) << "no properties pane";
    EXPECT_FALSE(lumora.FindWindow("CVexoStatusBar")) << "no status bar";
    EXPECT_FALSE(lumora.FindWindow("CMessageBar")) << "no message bar";
    EXPECT_GT(bare.CountDifferent(full, pane), pane.w * pane.h / 4) << "the pane's area shows the views";
    EXPECT_GT(bare.CountDifferent(full, status), status.w * status.h / 8) << "the status bar's area changed";
    EXPECT_FALSE(lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return w.name == L"Layouts"; }))
        << "the ribbon shows its tabs only";

    // The ribbon back by its own button, then every pane.
    auto minimise = WaitForButton(lumora, L"Minimize");
    ASSERT_TRUE(minimise);
    lumora.Click(minimise->rect.Centre());
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    ChooseFromDropDown(lumora, 34529, 5, true);  // 33871: everything
    EXPECT_TRUE(WaitUntil([&] {
        Rect grid;
        lumora.Properties(&grid);
        return grid.w > 0 && lumora.FindWindow("CVexoStatusBar") && lumora.FindWindow("CMessageBar") &&
               lumora.FindWindow("COutputWnd");
    })) << "the layout shows every pane";
    const Image all = lumora.Screenshot("pane-layouts-everything");
    Rect shown;
    lumora.Properties(&shown);
    EXPECT_GT(shown.w, 0) << "the properties pane again";
    EXPECT_TRUE(lumora.FindWindow("CVexoStatusBar"));
    EXPECT_TRUE(lumora.FindWindow("CMessageBar"));
    EXPECT_TRUE(lumora.FindWindow("COutputWnd")) << "the output pane shows with the last layout only";
    EXPECT_TRUE(lumora.RibbonButton(34529).rect.w > 0) << "the full ribbon stays full";
    EXPECT_GT(all.CountDifferent(bare, shown), shown.w * shown.h / 4) << "the pane is painted again";
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(PropertiesPaneWindow, AnActualListedFromTheTableIsEditedAsOneUndoStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "pane-actuals");
    const fs::path file = lumora.CopyOfSample();
    const TimeValue first = TIME::MakeTime(2024, 5, 6), second = TIME::MakeTime(2024, 5, 13);
    std::wstring fieldOneBefore;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CProject& project = *doc->GetProject(0);
        CTask* task = TaskNamed(*doc, L"Formwork A1");
        ASSERT_TRUE(task);
        // What the old write-back took the row's index for: the task's field 1.
        fieldOneBefore = task->FieldText(1);
        for (TimeValue start : {first, second}) {
            auto* a = static_cast<CActuals*>(project.Actuals.NewElement());
            project.Actuals.Add(a);
            a->ApplyRelation(CActuals::KindTask, task);
            a->Field = kDurationField;
            a->Value = CNumber(start == first ? 2.0 : 3.0);
            a->ActStartDate = start;
            a->ActFinishDate = start + 4 * 86400;
        }
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    // The duration's cell of the task, brought into sight by the arrow
    // keys from the name's cell.
    PartInfo part = lumora.Part(0);
    int nameAt = -1, durationAt = -1;
    for (size_t k = 0; k < part.columns.size(); ++k) {
        if (part.columns[k].field == 14) nameAt = static_cast<int>(k);
        if (part.columns[k].field == kDurationField) durationAt = static_cast<int>(k);
    }
    ASSERT_GE(nameAt, 0);
    ASSERT_GT(durationAt, nameAt) << "the table has the duration";
    const Column& name = part.columns[static_cast<size_t>(nameAt)];
    lumora.Click({name.x + name.w / 2, lumora.RowOf(L"Formwork A1").MidY()});
    for (int k = nameAt; k < durationAt; ++k) lumora.Key("Right");
    // The cell left again: a click into the current cell edits it.
    lumora.Key("Left");
    part = lumora.Part(0);
    int x = -1;
    for (const Column& c : part.columns)
        if (c.field == kDurationField) x = c.x + c.w / 2;
    ASSERT_TRUE(part.grid.Contains({x, lumora.RowOf(L"Formwork A1").MidY()})) << "the duration's cell is in sight";
    lumora.DoubleClick({x, lumora.RowOf(L"Formwork A1").MidY()});
    EXPECT_TRUE(WaitUntil([&] {
        for (const PropertyRow& r : lumora.Properties())
            if (r.field >= kActualRow) return true;
        return false;
    })) << "the pane lists the actuals";
    lumora.Screenshot("pane-actuals-listed");
    std::vector<PropertyRow> rows;
    for (const PropertyRow& r : lumora.Properties())
        if (r.field >= kActualRow) rows.push_back(r);
    ASSERT_EQ(rows.size(), 2u) << "the task's two actuals of the duration";
    // The later actual, by its caption's dates.
    const PropertyRow* later = nullptr;
    for (const PropertyRow& r : rows)
        if (r.label.find(L"13.") != std::wstring::npos) later = &r;
    ASSERT_TRUE(later);
    lumora.Click(later->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type("5");
    lumora.Key("Return");
    WaitUntil([&] { return lumora.State().undo != steps; });
    lumora.Screenshot("pane-actuals-edited");
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    auto valueOf = [](CVexoDoc& doc, TimeValue start) {
        CTask* task = TaskNamed(doc, L"Formwork A1");
        for (CActuals* a : task->ActualsList)
            if (a->ActStartDate == start && a->Field == kDurationField) return a->Value.Value;
        return -1.0;
    };
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_DOUBLE_EQ(valueOf(*doc, second), 5.0) << "the actual took the value";
        EXPECT_DOUBLE_EQ(valueOf(*doc, first), 2.0);
        EXPECT_EQ(TaskNamed(*doc, L"Formwork A1")->FieldText(1), fieldOneBefore) << "no field of the task";
    }
    lumora.Key("ctrl+z");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, steps);
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_DOUBLE_EQ(valueOf(*doc, second), 3.0) << "one Ctrl+Z gives the value back";
    }
    lumora.Screenshot("pane-actuals-undone");
    EXPECT_EQ(lumora.Close(), 0);
}

// The pane's rows as "label=value" lines.
std::wstring PaneText(Program& lumora) {
    std::wstring out;
    for (const PropertyRow& r : lumora.Properties()) out += r.label + L"=" + r.value + L"\n";
    return out;
}

// A table switched from tasks to places: the pane lists the place the
// table now stands on, with a place's rows and values, as it does when the
// planner steps onto that place.
TEST(PropertiesPaneWindow, ATableSwitchedToPlacesListsItsCurrentPlace) {
    Screen screen(1600, 1000);
    Program lumora(screen, "pane-type-switch");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    const PartInfo part = lumora.Part(0);
    int nameX = -1;
    for (const Column& c : part.columns)
        if (c.field == 14) nameX = c.x + c.w / 2;
    ASSERT_GT(nameX, 0);
    lumora.Click({nameX, lumora.RowOf(L"Formwork A1").MidY()});
    ASSERT_TRUE(WaitUntil([&] { return PaneText(lumora).find(L"=Formwork A1\n") != std::wstring::npos; }))
        << "the pane lists the task: " << ToUtf8(PaneText(lumora));
    const std::wstring task = PaneText(lumora);

    ShowFirstPartAs(lumora, 9, 7);
    EXPECT_TRUE(WaitUntil([&] { return lumora.Part(0).rowCount > 1 && PaneText(lumora) != task; }))
        << "the pane leaves the task";
    lumora.Screenshot("pane-type-switch-places");
    const std::wstring switched = PaneText(lumora);
    ASSERT_GT(lumora.Part(0).rowCount, 1) << "the table lists places";

    // The same place again, stepped onto by the keys.
    lumora.Key("Down");
    lumora.Key("Up");
    WaitUntil([&] { return PaneText(lumora) == switched; });
    const std::wstring stepped = PaneText(lumora);
    lumora.Screenshot("pane-type-switch-stepped");
    EXPECT_NE(stepped, task) << "a place has rows and values of its own";
    EXPECT_EQ(switched, stepped) << "after the switch the pane lists the table's current place";
    EXPECT_EQ(lumora.Close(), 0);
}

// The bar fills of tasks as saved: kind and pattern.
std::wstring BarFills(const fs::path& file, const std::vector<std::wstring>& names) {
    auto doc = ReadDocument(file);
    if (!doc) return L"(does not open)";
    std::wstring out;
    for (const std::wstring& name : names) {
        CTask* t = TaskNamed(*doc, name);
        if (!t) return L"(no " + name + L")";
        out += std::to_wstring(t->GetFillStyle()->Kind) + L"/" + std::to_wstring(t->GetFillStyle()->HatchPattern) + L";";
    }
    return out;
}

TEST(PropertiesPaneWindow, AStyleRowsButtonStylesTheSelectedTasksAsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "pane-style");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<std::wstring> names = {L"Formwork A1", L"Reinforcement A1", L"Concrete A1", L"Formwork A2"};
    const std::wstring original = BarFills(file, names);
    const int steps = lumora.State().undo;
    // Three rows selected by their names.
    {
        PartInfo part = lumora.Part(0);
        int x = -1;
        for (const Column& c : part.columns)
            if (c.field == 14) x = c.x + c.w / 2;
        ASSERT_GT(x, 0);
        lumora.Click({x, lumora.RowOf(names[0]).MidY()});
        lumora.Key("Escape");
        lumora.ClickWith("Shift_L", {x, lumora.RowOf(names[2]).MidY()});
        lumora.Key("Escape");
    }
    // The bar's row of the pane: no text, its button opens the area style
    // dialog.
    auto row = PaneRowOf(lumora, 17);
    ASSERT_TRUE(row) << "the bar fill's row";
    EXPECT_TRUE(row->value.empty());
    lumora.Click({row->rect.x - 40, row->rect.y + row->rect.h / 2});
    row = PaneRowOf(lumora, 17);
    ASSERT_TRUE(row);
    const Image before = lumora.Screenshot("pane-style-row");
    const Rect sample{row->rect.x, row->rect.y, 48, row->rect.h};
    // The selected row's own button.
    const Rect at = row->rect;
    ASSERT_TRUE(OpenRowDialog(lumora, at, {at.x - 40, at.y + at.h / 2}, "wxDialog")) << "the area style dialog";
    // Kind: hatch, pattern 5, then OK.
    ChooseHatchInAreaDialog(lumora, 5);
    lumora.Screenshot("pane-style-dialog");
    const std::optional<WindowInfo> ok = lumora.FindControl("wxDialog", 5100);
    ASSERT_TRUE(ok) << "the dialog's OK";
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true)) << "the dialog closes";
    lumora.Sync();
    const Image applied = lumora.Screenshot("pane-style-applied");
    EXPECT_GT(applied.CountDifferent(before, sample), 20) << "the row's picture shows the hatch";
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step for the three rows";
    // The keys come back to the pane: Ctrl+S saves.
    EXPECT_NE(lumora.State().focus.find(L"PropertyGrid"), std::wstring::npos) << ToUtf8(lumora.State().focus);
    ASSERT_TRUE(lumora.Save());
    const std::wstring fourth = original.substr(original.find(L';', original.find(L';', original.find(L';') + 1) + 1) + 1);
    EXPECT_EQ(BarFills(file, names), L"0/5;0/5;0/5;" + fourth) << "the row not selected keeps its bar";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(BarFills(file, names), original) << "one Ctrl+Z gives the three back";
    EXPECT_EQ(lumora.Close(), 0);
}


// The pane's vertical scroll bar as the toolkit placed it; empty when none
// is shown.
Rect PaneScrollBar(Program& lumora) {
    Rect bar;
    for (const std::string& line : lumora.Ask("properties"))
        if (line.rfind("vscroll ", 0) == 0) std::istringstream(line.substr(8)) >> bar.x >> bar.y >> bar.w >> bar.h;
    return bar;
}

// The editor the pane shows on its selected row: the drop-down box or the
// button at the row's right end.
std::optional<Rect> RowEditor(Program& lumora, const Rect& grid, const PropertyRow& row) {
    std::optional<Rect> editor;
    for (const WindowInfo& w : lumora.Windows())
        if ((w.cls == "wxPGComboBox" || w.cls == "wxButton") && w.rect.x >= row.rect.x && w.rect.x < grid.Right() &&
            w.rect.y <= row.rect.Centre().y && w.rect.Bottom() >= row.rect.Centre().y)
            if (!editor || w.rect.Right() > editor->Right()) editor = w.rect;
    return editor;
}

// A new document's pane at 1280 x 800 has more rows than it shows, so its
// scroll bar stands at the pane's right edge, where the rows' drop-down
// arrows and buttons end: the value column ends left of the bar, and the
// Place row's arrow opens its list.
TEST(PropertiesPaneWindow, ANewDocumentsRowButtonsStandLeftOfThePanesScrollBarAndTakeTheirClicks) {
    Screen screen(1280, 800);
    Program lumora(screen, "pane-row-arrows");
    ASSERT_TRUE(lumora.Start());
    {
        const PartInfo part = lumora.Part(0);
        int nameX = -1;
        for (const Column& c : part.columns)
            if (c.field == 14) nameX = c.x + c.w / 2;
        ASSERT_GT(nameX, 0);
        lumora.Click({nameX, part.grid.y + 40 + 9});
        lumora.Type("Wall");
        lumora.Key("Return");
        lumora.Key("Up");
    }
    ASSERT_TRUE(WaitUntil([&] { return PaneText(lumora).find(L"=Wall\n") != std::wstring::npos; }))
        << "the pane lists the new task: " << ToUtf8(PaneText(lumora));
    const int steps = lumora.State().undo;
    const Rect bar = PaneScrollBar(lumora);
    ASSERT_GT(bar.w, 0) << "the rows need the scroll bar at this size";

    // The Place row's list, the line kind's list and the fill's style button.
    for (const int field : {27, 477, 17}) {
        SCOPED_TRACE("field " + std::to_string(field));
        auto row = PaneRowOf(lumora, field);
        ASSERT_TRUE(row);
        Rect grid;
        lumora.Properties(&grid);
        EXPECT_LE(row->rect.Right(), bar.x) << "the value cell ends left of the scroll bar";
        lumora.Click(row->rect.Centre());
        std::optional<Rect> editor;
        ASSERT_TRUE(WaitUntil([&] { return (editor = RowEditor(lumora, grid, *row)).has_value(); }))
            << "the row's editor shows";
        EXPECT_LE(editor->Right(), bar.x) << "the editor's button ends left of the scroll bar";
        EXPECT_GT(editor->Right(), bar.x - 8) << "and takes the value column to its end";
    }

    // The Place row's arrow, pressed where it is drawn, opens the list.
    auto place = PaneRowOf(lumora, 27);
    ASSERT_TRUE(place);
    Rect grid;
    lumora.Properties(&grid);
    lumora.Click(place->rect.Centre());
    std::optional<Rect> box;
    ASSERT_TRUE(WaitUntil([&] { return (box = RowEditor(lumora, grid, *place)).has_value(); }));
    const Rect before = PaneRowOf(lumora, 27)->rect;
    lumora.Click({box->Right() - 6, box->Centre().y});
    const bool opened = WaitUntil([&] { return !screen.Popups().empty(); }, std::chrono::seconds(5));
    lumora.Screenshot("pane-row-arrows-place-list");
    EXPECT_TRUE(opened) << "the arrow's click opens the Place list";
    EXPECT_EQ(PaneRowOf(lumora, 27)->rect.y, before.y) << "the click did not scroll the rows";
    if (opened) lumora.Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return screen.Popups().empty(); }));
    EXPECT_EQ(lumora.State().undo, steps) << "looking at the list records nothing";
    // A new document would ask where to save it: the test drops it.
    lumora.Kill();
}

// The saved task's place as its path.
std::wstring SavedPlace(const fs::path& file, const std::wstring& task) {
    auto doc = ReadDocument(file);
    CTask* t = doc ? TaskNamed(*doc, task) : nullptr;
    if (!t) return L"(no task)";
    return t->GetPlace() ? t->GetPlace()->FieldText(14) : std::wstring();
}

// On the sample at 1280 x 800 a place picked from the Place row's list,
// opened by its arrow, moves the task there in one step that Ctrl+Z takes
// back; the pick by keys and the pick by the mouse each take.
TEST(PropertiesPaneWindow, APlacePickedFromThePlaceRowsListMovesTheTaskInOneStep) {
    Screen screen(1280, 800);
    Program lumora(screen, "pane-place-pick");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const std::wstring placeBefore = SavedPlace(file, L"Formwork A1");
    int nameX = -1;
    for (const Column& c : lumora.Part(0).columns)
        if (c.field == 14) nameX = c.x + c.w / 2;
    ASSERT_GT(nameX, 0);
    lumora.Click({nameX, lumora.RowOf(L"Formwork A1").MidY()});
    ASSERT_TRUE(WaitUntil([&] { return PaneText(lumora).find(L"=Formwork A1\n") != std::wstring::npos; }));
    ASSERT_GT(PaneScrollBar(lumora).w, 0) << "the rows need the scroll bar at this size";

    // Opens the Place row's list by its arrow; false when no list shows.
    auto openList = [&](std::wstring& shown) {
        auto place = PaneRowOf(lumora, 27);
        if (!place) return false;
        Rect grid;
        lumora.Properties(&grid);
        lumora.Click(place->rect.Centre());
        std::optional<Rect> box;
        if (!WaitUntil([&] { return (box = RowEditor(lumora, grid, *place)).has_value(); })) return false;
        shown = place->value;
        lumora.Click({box->Right() - 6, box->Centre().y});
        return WaitUntil([&] { return !screen.Popups().empty(); }, std::chrono::seconds(5));
    };
    std::wstring shown;
    const int steps = lumora.State().undo;
    ASSERT_TRUE(openList(shown)) << "the arrow opens the list";
    EXPECT_EQ(shown, placeBefore);
    lumora.Screenshot("pane-place-pick-list");
    // Waits for the pick's step; the schedule's message about the place
    // chain that a move may bring is answered.
    auto stepped = [&](int undo) {
        return WaitUntil([&] {
            if (lumora.State().undo == undo) return true;
            if (lumora.WaitForDialogWindow(std::chrono::milliseconds(200))) lumora.Key("Return");
            return false;
        });
    };
    lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(stepped(steps + 1)) << "the pick by keys is one step";
    const std::wstring byKeys = PaneRowOf(lumora, 27)->value;
    EXPECT_NE(byKeys, placeBefore);
    // Saved from the table, which has the keys again.
    lumora.Click({nameX, lumora.RowOf(L"Formwork A1").MidY()});
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedPlace(file, L"Formwork A1"), byKeys) << "the task is on the picked place";

    // The mouse: the list's first entry.
    ASSERT_TRUE(openList(shown));
    EXPECT_EQ(shown, byKeys);
    const std::vector<Rect> popups = screen.Popups();
    ASSERT_EQ(popups.size(), 1u);
    lumora.Click({popups[0].x + popups[0].w / 2, popups[0].y + 6});
    ASSERT_TRUE(stepped(steps + 2)) << "the pick by the mouse is one step";
    const std::wstring byMouse = PaneRowOf(lumora, 27)->value;
    EXPECT_NE(byMouse, byKeys);
    lumora.Screenshot("pane-place-pick-mouse");
    lumora.Click({nameX, lumora.RowOf(L"Formwork A1").MidY()});
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedPlace(file, L"Formwork A1"), byMouse);

    // Ctrl+Z in the table takes each pick back in turn.
    for (const std::wstring& expected : {byKeys, placeBefore}) {
        SCOPED_TRACE(ToUtf8(expected));
        const int before = lumora.State().undo;
        lumora.Key("ctrl+z");
        EXPECT_TRUE(stepped(before - 1));
        ASSERT_TRUE(lumora.Save());
        EXPECT_EQ(SavedPlace(file, L"Formwork A1"), expected);
    }
    EXPECT_EQ(lumora.State().undo, steps);
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
