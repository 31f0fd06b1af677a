// The time table in the real program on the sample: the Time table tab of
// the task part, its fields button (planned hours), then planned amount
// from that field button's change list; the cells of Formwork A1 carry its
// planned amount spread over its weeks, each cell on its week's place of
// the shared time axis; a row-height change moves table and cells alike;
// Ctrl+Z gives the field back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>

#include "AppMenuFiles.h"
#include "MenuMessages.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "views/docview/VexoView.h"
#include "views/timetable/TimeTable.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

struct Cell {
    int row = 0, band = 0, field = 0;
    int64_t start = 0, finish = 0;
    float x = 0, y = 0, w = 0, h = 0;
    double value = 0;
};

struct TableState {
    bool shown = false;
    // The first field button's menu as the program builds it.
    CMenuNode fieldMenu;
    std::vector<int> fields;
    std::map<int, Rect> buttons;
    Rect fieldsButton;
    std::vector<Cell> cells;
};

TableState AskTable(Program& lumora, int part) {
    TableState t;
    for (const std::string& line : lumora.Ask("timetable " + std::to_string(part))) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "timetable") {
            t.shown = line.find("shown=1") != std::string::npos;
        } else if (word == "field") {
            int number = 0;
            in >> number;
            t.fields.push_back(number);
        } else if (word == "fieldbutton") {
            int index = 0;
            Rect r;
            in >> index >> r.x >> r.y >> r.w >> r.h;
            t.buttons[index] = r;
        } else if (word == "fields") {
            in >> t.fieldsButton.x >> t.fieldsButton.y >> t.fieldsButton.w >> t.fieldsButton.h;
        } else if (word == "fieldmenu") {
            int depth = 0, sub = 0, separator = 0, enabled = 1;
            CMenuNode item;
            in >> depth >> item.Id >> sub >> separator >> enabled;
            item.Submenu = sub != 0;
            item.Separator = separator != 0;
            item.Enabled = enabled != 0;
            CMenuNode* parent = &t.fieldMenu;
            for (int d = 0; d < depth && !parent->Items.empty(); ++d) parent = &parent->Items.back();
            parent->Items.push_back(item);
        } else if (word == "cell") {
            Cell c;
            int group = 0;
            in >> c.row >> c.band >> c.field >> c.start >> c.finish >> c.x >> c.y >> c.w >> c.h >> c.value >> group;
            t.cells.push_back(c);
        }
    }
    return t;
}

// The part's Time table tab: the default field, planned hours, which the
// base view gives the table (a table without fields takes it from its
// fields button).
TableState OpenWithDefaultField(Program& lumora, int part) {
    const PartInfo info = lumora.Part(part);
    auto tab = lumora.FindWindow("PartTab", LoadResText(716), [&](const WindowInfo& w) {
        return w.rect.Inside(info.rect) && w.rect.y > info.rect.y + info.rect.h / 2;
    });
    EXPECT_TRUE(tab) << "the Time table tab";
    if (!tab) return {};
    lumora.Click(tab->rect.Centre());
    TableState table = AskTable(lumora, part);
    if (!table.fields.empty()) return table;
    lumora.Click(table.fieldsButton.Centre());
    return AskTable(lumora, part);
}

// The keys that reach an item of a menu from its top: Down to each entry,
// Right into each submenu; empty when the menu does not hold the id.
bool KeysTo(const CMenuNode& menu, int id, std::vector<std::string>& keys) {
    int position = 0;
    for (const CMenuNode& item : menu.Items) {
        // The keys pass over lines and greyed entries.
        if (item.Separator || !item.Enabled) continue;
        ++position;
        std::vector<std::string> here(static_cast<size_t>(position - 1), "Down");
        if (item.Submenu) {
            std::vector<std::string> inner;
            if (KeysTo(item, id, inner)) {
                keys = here;
                keys.push_back("Right");
                // Right selects the submenu's first entry.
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

// The sample saved once by the program, its first part showing the tasks
// over Formwork A1's weeks.
void PrepareSample(Screen& screen, const fs::path& file) {
    {
        Program first(screen, "timetable-first");
        ASSERT_TRUE(first.Start(file));
        ASSERT_TRUE(first.Save());
        first.Close();
    }
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    ASSERT_FALSE(doc->Views.empty());
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    ASSERT_NE(view, nullptr);
    CVexoViewPart* tasks = view->GetViewPart(0);
    tasks->DataType = 1;
    tasks->ViewKind = 1;
    CTask* task = TaskNamed(*doc, L"Formwork A1");
    ASSERT_NE(task, nullptr);
    view->ViewStart = TIME::StartOfWeek(task->GetStart()) - 7 * 86400;
    view->ViewEnd = TIME::StartOfWeek(task->GetFinish()) + 21 * 86400;
    ASSERT_TRUE(SaveDocument(*doc, file));
}

// The recorded actuals of a task's field in a document file.
std::vector<CActuals*> ActualsIn(CVexoDoc& doc, const std::wstring& task, int field) {
    std::vector<CActuals*> out;
    CTask* t = TaskNamed(doc, task);
    if (!t) return out;
    for (CBaseData* d : doc.GetProject(0)->Actuals)
        if (auto* a = static_cast<CActuals*>(d); a->Task == t && a->Field == field) out.push_back(a);
    return out;
}

// The prepared sample started; the first part's Time table tab, its fields
// button, then field 92 (the actual amount) from the change list; the
// document as it was saved and the first week of Formwork A1 on the screen.
void StartOnActualAmount(Screen& screen, Program& lumora, fs::path& file, std::unique_ptr<CVexoDoc>& doc, Cell& week) {
    file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(lumora.Start(file));
    doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    const int part = 0;
    const PartInfo info = lumora.Part(part);
    TableState table = OpenWithDefaultField(lumora, part);
    ASSERT_EQ(table.buttons.count(0), 1u);
    CMenuNode menu;
    menu.Append(CTimeTable::FieldChoiceMenu(*doc->GetDataArray(1, -1), CTimeTable::IdAddFieldBase, -1, L"add"));
    menu.Append(CTimeTable::FieldChoiceMenu(*doc->GetDataArray(1, -1), CTimeTable::IdChangeFieldBase, 88, L"change"));
    std::vector<std::string> keys;
    ASSERT_TRUE(KeysTo(menu, CTimeTable::IdChangeFieldBase + 92, keys));
    lumora.Click(table.buttons[0].Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Down");
    for (const std::string& k : keys) lumora.Key(k);
    lumora.Key("Return");
    lumora.Sync();
    table = AskTable(lumora, part);
    ASSERT_EQ(table.fields, std::vector<int>{92});
    const Row row = lumora.RowOf(L"Formwork A1", part);
    CTask* formwork = TaskNamed(*doc, L"Formwork A1");
    ASSERT_NE(formwork, nullptr);
    for (const Cell& c : table.cells)
        if (c.row == row.index && c.finish >= formwork->GetStart() && c.start <= formwork->GetFinish() &&
            c.x + c.w > info.chart.x + 10) {
            week = c;
            return;
        }
    FAIL() << "a week of Formwork A1 on the screen";
}

// The view's range step (weeks here) rests while the left button is held on
// a cell, and comes back with the release; moving with the button held
// keeps the pressed cell's step off and changes no range.
TEST(TimeTableWindow, TheRangeStepRestsWhileTheButtonIsHeldOnACell) {
    Screen screen(1600, 1000);
    Program lumora(screen, "timetable-held");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
        ASSERT_NE(view, nullptr);
        view->TimeUnit = 6;
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    const Program::Range before = lumora.ViewRange();
    ASSERT_EQ(before.unit, 6) << "the file's week step";
    const PartInfo info = lumora.Part(0);
    const TableState table = OpenWithDefaultField(lumora, 0);
    const Row row = lumora.RowOf(L"Formwork A1", 0);
    const Cell* cell = nullptr;
    for (const Cell& c : table.cells)
        if (c.row == row.index && c.x > info.chart.x + 20 && c.x + c.w < info.chart.x + info.chart.w - 20) {
            cell = &c;
            break;
        }
    ASSERT_NE(cell, nullptr) << "a cell of Formwork A1 on the screen";
    const Point at{static_cast<int>(cell->x + cell->w / 2), static_cast<int>(cell->y + cell->h / 2)};
    const Program::Range shown = lumora.ViewRange();

    lumora.MoveTo(at);
    screen.Press(1);
    lumora.Sync();
    EXPECT_EQ(lumora.ViewRange().unit, 0) << "no step while the button is held";
    lumora.MoveTo({at.x + static_cast<int>(cell->w), at.y});
    const Program::Range held = lumora.ViewRange();
    EXPECT_EQ(held.unit, 0);
    EXPECT_EQ(held.start, shown.start) << "a move with the button held does not pan";
    EXPECT_EQ(held.end, shown.end);
    screen.Release(1);
    lumora.Sync();
    EXPECT_EQ(lumora.ViewRange().unit, 6) << "the release gives the step back";
    lumora.Screenshot("timetable-held-released");
    lumora.Kill();
}

TEST(TimeTableWindow, FortyTypedIntoAWeekOfFormworkIsItsActualUntilUndo) {
    Screen screen(1600, 1000);
    Program lumora(screen, "timetable-actual");
    fs::path file;
    std::unique_ptr<CVexoDoc> doc;
    Cell target;
    StartOnActualAmount(screen, lumora, file, doc, target);
    if (HasFatalFailure()) return;
    const int part = 0;
    const PartInfo info = lumora.Part(part);
    CTask* formwork = TaskNamed(*doc, L"Formwork A1");

    // The double click on Formwork A1's first whole week, 40, Enter.
    const int undoBefore = lumora.State().undo;
    // The middle of the cell's part on the screen.
    const float left = std::max(target.x, static_cast<float>(info.chart.x) + 2);
    lumora.DoubleClick({static_cast<int>((left + target.x + target.w) / 2), static_cast<int>(target.y + target.h / 2)});
    lumora.Key("ctrl+a");
    lumora.Type("40");
    lumora.Screenshot("timetable-actual-1-typed");
    lumora.Key("Return");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, undoBefore + 1) << "one step";
    lumora.Screenshot("timetable-actual-2-recorded");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        const auto actuals = ActualsIn(*saved, L"Formwork A1", 92);
        ASSERT_EQ(actuals.size(), 1u);
        EXPECT_EQ(actuals[0]->ActStartDate, target.start);
        EXPECT_EQ(actuals[0]->ActFinishDate, target.finish);
        EXPECT_DOUBLE_EQ(actuals[0]->Value.GetValue(), 40);
        EXPECT_DOUBLE_EQ(TaskNamed(*saved, L"Formwork A1")->GetFieldValue(92), 40);
    }
    // Ctrl+Z: no actual, the field as before.
    lumora.Key("ctrl+z");
    lumora.Sync();
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(ActualsIn(*saved, L"Formwork A1", 92).empty());
        EXPECT_DOUBLE_EQ(TaskNamed(*saved, L"Formwork A1")->GetFieldValue(92), formwork->GetFieldValue(92));
    }
    lumora.Screenshot("timetable-actual-3-undone");

    // The keys: a click selects the week, Right the next one, 7 and Enter
    // record it there; Left comes back over it and Delete takes it away.
    lumora.Click({static_cast<int>((left + target.x + target.w) / 2), static_cast<int>(target.y + target.h / 2)});
    lumora.Key("Right");
    lumora.Type("7");
    lumora.Key("Return");
    lumora.Sync();
    lumora.Screenshot("timetable-actual-4-keys");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        const auto actuals = ActualsIn(*saved, L"Formwork A1", 92);
        ASSERT_EQ(actuals.size(), 1u);
        EXPECT_EQ(actuals[0]->ActStartDate, target.start + 7 * 86400);
        EXPECT_EQ(actuals[0]->ActFinishDate, target.finish + 7 * 86400);
        EXPECT_DOUBLE_EQ(actuals[0]->Value.GetValue(), 7);
    }
    lumora.Key("Left");
    lumora.Key("Delete");
    lumora.Sync();
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        ASSERT_NE(TaskNamed(*saved, L"Formwork A1"), nullptr) << "Delete took the value, not the task";
        EXPECT_TRUE(ActualsIn(*saved, L"Formwork A1", 92).empty());
    }
    lumora.Kill();
}

// The carpenters' available pieces by week, their own unit: the resource
// part's Time table tab, its fields button, available pieces from that
// field's change list, a double click on a week, 3, Enter; the saved file
// holds that week's record and the carpenters' availability as before;
// Ctrl+Z takes the record away.
TEST(TimeTableWindow, ThreeCarpentersTypedIntoAWeekAreThatWeeksRecord) {
    Screen screen(1600, 1000);
    Program lumora(screen, "timetable-resource");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    std::wstring name;
    double availability = 0;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CResourcePool* carpenters = doc->ResourcePools().FindByCode(L"CAR");
        ASSERT_NE(carpenters, nullptr);
        carpenters->AvailPeriod = 6;
        carpenters->GetLabel(name, 10);
        availability = carpenters->Availability.GetValue();
        auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
        ASSERT_NE(view, nullptr);
        view->GetViewPart(0)->DataType = 4;
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    const int part = 0;
    const PartInfo info = lumora.Part(part);
    ASSERT_EQ(info.type, 4);
    TableState table = OpenWithDefaultField(lumora, part);
    ASSERT_EQ(table.buttons.count(0), 1u);
    ASSERT_EQ(table.fields.size(), 1u);
    std::vector<std::string> keys;
    ASSERT_TRUE(KeysTo(table.fieldMenu, CTimeTable::IdChangeFieldBase + 162, keys)) << "available pieces in the change list";
    lumora.Click(table.buttons[0].Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Down");
    // A submenu opens a moment after Right: each key waits until the menu
    // has taken it.
    for (const std::string& k : keys) MessageAfter(lumora, k);
    lumora.Key("Return");
    lumora.Sync();
    table = AskTable(lumora, part);
    ASSERT_EQ(table.fields, std::vector<int>{162});

    const Row row = lumora.RowOf(name, part);
    const Cell* week = nullptr;
    for (const Cell& c : table.cells)
        if (c.row == row.index && c.x > info.chart.x + 10 && c.x + c.w < info.chart.x + info.chart.w - 10) {
            week = &c;
            break;
        }
    ASSERT_NE(week, nullptr) << "a whole week of the carpenters on the screen";
    const Cell target = *week;
    const int undoBefore = lumora.State().undo;
    lumora.DoubleClick({static_cast<int>(target.x + target.w / 2), static_cast<int>(target.y + target.h / 2)});
    lumora.Key("ctrl+a");
    lumora.Type("3");
    lumora.Key("Return");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, undoBefore + 1) << "one step";
    lumora.Screenshot("timetable-resource-1-recorded");
    auto records = [&](CVexoDoc& saved) {
        std::vector<CActuals*> out;
        for (CBaseData* d : saved.GetProject(0)->Actuals)
            if (auto* a = static_cast<CActuals*>(d); a->ResourcePool && a->ResourcePool->Code == L"CAR" && a->Field == 162)
                out.push_back(a);
        return out;
    };
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        const auto r = records(*saved);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0]->ActStartDate, target.start);
        EXPECT_EQ(r[0]->ActFinishDate, target.finish);
        EXPECT_DOUBLE_EQ(r[0]->Value.GetValue(), 3);
        EXPECT_DOUBLE_EQ(saved->ResourcePools().FindByCode(L"CAR")->Availability.GetValue(), availability);
    }
    table = AskTable(lumora, part);
    for (const Cell& c : table.cells) {
        if (c.row != row.index || c.start != target.start) continue;
        EXPECT_NEAR(c.value, 3, 1e-9) << "the week shows its record";
    }
    lumora.Key("ctrl+z");
    lumora.Sync();
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(records(*saved).empty());
    }
    lumora.Screenshot("timetable-resource-2-undone");
    lumora.Kill();
}

TEST(TimeTableWindow, PlannedAmountOfFormworkSpreadOverItsWeeksAndUndone) {
    Screen screen(1600, 1000);
    Program lumora(screen, "timetable");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    CTask* formwork = TaskNamed(*doc, L"Formwork A1");
    ASSERT_NE(formwork, nullptr);
    const double planned = formwork->GetFieldValue(53);
    ASSERT_GT(planned, 0);
    ASSERT_TRUE(lumora.Start(file));
    const int part = 0;
    PartInfo info = lumora.Part(part);
    ASSERT_EQ(info.type, 1);

    // The Time table tab.
    auto tab = lumora.FindWindow("PartTab", LoadResText(716), [&](const WindowInfo& w) {
        return w.rect.Inside(info.rect) && w.rect.y > info.rect.y + info.rect.h / 2;
    });
    ASSERT_TRUE(tab) << "the Time table tab";
    EXPECT_TRUE(tab->enabled);
    lumora.Click(tab->rect.Centre());
    EXPECT_EQ(lumora.Part(part).kind, 3);
    TableState table = AskTable(lumora, part);
    ASSERT_TRUE(table.shown);
    ASSERT_GT(table.fieldsButton.w, 0) << "the fields button";
    const int undoBefore = lumora.State().undo;

    // The base view shows the default field, planned hours; the fields
    // button adds it once more, one step, and Ctrl+Z takes it away.
    ASSERT_EQ(table.fields, std::vector<int>{88});
    lumora.Click(table.fieldsButton.Centre());
    table = AskTable(lumora, part);
    ASSERT_EQ(table.fields, (std::vector<int>{88, 88}));
    EXPECT_EQ(lumora.State().undo, undoBefore + 1);
    lumora.Key("ctrl+z");
    lumora.Sync();
    table = AskTable(lumora, part);
    ASSERT_EQ(table.fields, std::vector<int>{88});
    ASSERT_EQ(table.buttons.count(0), 1u);
    EXPECT_EQ(lumora.State().undo, undoBefore);

    // Its button's menu: planned amount from the change list.
    CBaseArray* fields = doc->GetDataArray(1, -1);
    ASSERT_NE(fields, nullptr);
    CMenuNode menu;
    menu.Append(CTimeTable::FieldChoiceMenu(*fields, CTimeTable::IdAddFieldBase, -1, L"add"));
    menu.Append(CTimeTable::FieldChoiceMenu(*fields, CTimeTable::IdChangeFieldBase, 88, L"change"));
    std::vector<std::string> keys;
    ASSERT_TRUE(KeysTo(menu, CTimeTable::IdChangeFieldBase + 53, keys)) << "planned amount is in the change list";
    lumora.Click(table.buttons[0].Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Down");
    for (const std::string& k : keys) lumora.Key(k);
    lumora.Screenshot("timetable-1-menu");
    lumora.Key("Return");
    lumora.Sync();
    table = AskTable(lumora, part);
    ASSERT_EQ(table.fields, std::vector<int>{53});
    EXPECT_EQ(lumora.State().undo, undoBefore + 1);
    const Image shot = lumora.Screenshot("timetable-2-planned-amount");

    // Formwork A1's row and Formwork B2's (two weeks): each task's planned
    // amount spread over its weeks, each cell from the x of its week's
    // start to that of the next.
    const Program::Range range = lumora.ViewRange();
    auto checkRow = [&](const std::wstring& name, int minWeeks) {
        CTask* task = TaskNamed(*doc, name);
        ASSERT_NE(task, nullptr);
        ASSERT_LE(range.start, task->GetStart());
        ASSERT_GE(range.end, task->GetFinish());
        const Row row = lumora.RowOf(name, part);
        double sum = 0;
        int valued = 0;
        for (const Cell& c : table.cells) {
            if (c.row != row.index) continue;
            EXPECT_EQ(c.start, TIME::StartOfWeek(c.start));
            EXPECT_NEAR(c.x, lumora.XOf(part, c.start) + 2, 1.0) << "week " << c.start;
            EXPECT_NEAR(c.x + c.w, lumora.XOf(part, c.finish), 1.0) << "week " << c.start;
            EXPECT_NEAR(c.y, row.y, 1.5);
            EXPECT_NEAR(c.h, row.h, 1.5);
            sum += c.value;
            if (c.value == 0) continue;
            ++valued;
            // The week's cell carries its value's text: ink inside, not
            // only the ground.
            int ink = 0;
            for (int x = static_cast<int>(c.x) + 2; x < static_cast<int>(c.x + c.w) - 1; ++x)
                for (int y = static_cast<int>(c.y) + 2; y < static_cast<int>(c.y + c.h) - 1; ++y)
                    if (shot.At(x, y).r + shot.At(x, y).g + shot.At(x, y).b < 200) ++ink;
            EXPECT_GT(ink, 0) << "the text of week " << c.start;
        }
        EXPECT_GE(valued, minWeeks) << name;
        EXPECT_NEAR(sum, task->GetFieldValue(53), 0.01) << name;
    };
    checkRow(L"Formwork A1", 1);
    checkRow(L"Formwork B2", 2);
    const Row row = lumora.RowOf(L"Formwork A1", part);
    EXPECT_GT(planned, 0);

    // A taller row: the table's rows and the cells share the heights.
    const Point at{info.chart.x + info.chart.w / 2, row.MidY()};
    lumora.TheScreen().HoldKey("Shift_L", true);
    lumora.Wheel(at, -4);
    lumora.TheScreen().HoldKey("Shift_L", false);
    lumora.Sync();
    const Row taller = lumora.RowOf(L"Formwork A1", part);
    EXPECT_NE(taller.h, row.h) << "the row height changed";
    table = AskTable(lumora, part);
    int checked = 0;
    for (const Cell& c : table.cells) {
        if (c.row != taller.index) continue;
        EXPECT_NEAR(c.y, taller.y, 1.5);
        EXPECT_NEAR(c.h, taller.h, 1.5);
        ++checked;
    }
    EXPECT_GT(checked, 0);
    lumora.Screenshot("timetable-3-taller");

    // Ctrl+Z gives the default field back.
    lumora.Key("ctrl+z");
    lumora.Sync();
    table = AskTable(lumora, part);
    EXPECT_EQ(table.fields, std::vector<int>{88});
    lumora.Screenshot("timetable-4-undone");
    // The undone document counts as changed; the run drops it.
    lumora.Kill();
}

// The time table's cell menu tells in the message bar what the highlighted
// item does; the decimals item so found is one step that Ctrl+Z takes back.
TEST(TimeTableWindow, ItsCellMenuTellsInTheMessageBarWhatAnItemDoes) {
    Screen screen(1600, 1000);
    Program lumora(screen, "timetable-menu-help");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lumora.Start(file));
    const int part = 0;
    const TableState table = OpenWithDefaultField(lumora, part);
    ASSERT_EQ(table.fields, std::vector<int>{88});
    const int steps = lumora.State().undo;
    const PartInfo info = lumora.Part(part);
    const Point inCells{info.chart.x + info.chart.w / 2, lumora.RowOf(L"Formwork A1", part).MidY()};
    std::vector<std::wstring> seen;
    auto list = [&] {
        std::string out;
        for (const std::wstring& m : seen) out += "[" + ToUtf8(m) + "] ";
        return out;
    };

    lumora.Click(inCells, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    const std::wstring idle = lumora.State().message;
    EXPECT_TRUE(HighlightByMessage(lumora, L"Hides the negative values", seen)) << list();
    lumora.Screenshot("timetable-menu-help-0-item");
    lumora.Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().message == idle; }))
        << "the message comes back: " << ToUtf8(lumora.State().message);
    EXPECT_EQ(lumora.State().undo, steps) << "highlighting records nothing";

    lumora.Click(inCells, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    seen.clear();
    ASSERT_TRUE(HighlightByMessage(lumora, L"Shows the values with two decimals", seen)) << list();
    lumora.Screenshot("timetable-menu-help-1-submenu");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    lumora.Screenshot("timetable-menu-help-2-decimals");
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
}

// The cell editor by real keys on a week of Formwork A1's actual amount: 9
// and Escape leave nothing; 16, Home, Delete, the 6 copied and pasted after
// itself, Ctrl+Down (no row height step) and Enter record 66 in the week
// in one step and move on to the next week; one Ctrl+Z takes it back;
// Left, 4 and a click into the part's table record 4 in the week, the
// focus staying in the table.
TEST(TimeTableWindow, TheCellEditorDropsOnEscapeStoresOnEnterAndOnAClickIntoTheTable) {
    Screen screen(1600, 1000);
    Program lumora(screen, "timetable-editor");
    fs::path file;
    std::unique_ptr<CVexoDoc> doc;
    Cell target;
    StartOnActualAmount(screen, lumora, file, doc, target);
    if (HasFatalFailure()) return;
    const int part = 0;
    const PartInfo info = lumora.Part(part);
    const int steps = lumora.State().undo;
    auto saved = [&] {
        std::map<int64_t, double> weeks;
        EXPECT_TRUE(lumora.Save());
        auto d = ReadDocument(file);
        EXPECT_TRUE(d);
        if (d)
            for (CActuals* a : ActualsIn(*d, L"Formwork A1", 92)) {
                EXPECT_EQ(a->ActFinishDate - a->ActStartDate, 7 * 86400 - 1);
                weeks[a->ActStartDate] = a->Value.GetValue();
            }
        return weeks;
    };
    const float left = std::max(target.x, static_cast<float>(info.chart.x) + 2);
    const Point inCell{static_cast<int>((left + target.x + target.w) / 2), static_cast<int>(target.y + target.h / 2)};

    lumora.DoubleClick(inCell);
    lumora.Type("9");
    lumora.Sync();
    const std::wstring editing = lumora.State().focus;
    EXPECT_EQ(editing.rfind(L"CCellEdit", 0), 0u) << ToUtf8(editing);
    lumora.Screenshot("timetable-editor-1-typed");
    lumora.Key("Escape");
    lumora.Sync();
    lumora.Screenshot("timetable-editor-2-dropped");
    EXPECT_EQ(lumora.State().undo, steps) << "Escape records nothing";
    EXPECT_NE(lumora.State().focus, editing) << "the editor is gone";
    EXPECT_TRUE(saved().empty());

    // Typing on the selected cell opens the editor with the character;
    // Home, Delete, Shift+End and the clipboard's keys act in the text only.
    lumora.Type("16");
    lumora.Sync();
    EXPECT_EQ(lumora.State().focus, editing);
    lumora.Key("Home");
    lumora.Key("Delete");
    lumora.Key("shift+End");
    lumora.Key("ctrl+c");
    lumora.Key("End");
    lumora.Key("ctrl+v");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, steps);
    // Ctrl+Down stays in the edit: the rows keep their height under it.
    const int rowHeight = lumora.RowOf(L"Formwork A1", part).h;
    lumora.Key("ctrl+Down");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, steps) << "no layout step";
    EXPECT_EQ(lumora.State().focus, editing);
    EXPECT_EQ(lumora.RowOf(L"Formwork A1", part).h, rowHeight);
    lumora.Key("Return");
    lumora.Sync();
    lumora.Screenshot("timetable-editor-3-stored");
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    EXPECT_EQ(saved(), (std::map<int64_t, double>{{target.start, 66}}));

    // Ctrl+Z while typing is the editor's; the step stays.
    lumora.Type("7");
    lumora.Sync();
    lumora.Key("ctrl+z");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, steps + 1);
    EXPECT_EQ(lumora.State().focus, editing);
    lumora.Key("Escape");
    lumora.Key("Left");
    lumora.Sync();
    EXPECT_EQ(saved(), (std::map<int64_t, double>{{target.start, 66}}));

    lumora.Key("ctrl+z");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, steps);
    EXPECT_TRUE(saved().empty());
    lumora.Screenshot("timetable-editor-4-undone");

    // Enter moved the selection on a week, Left brought it back: 4 goes
    // there, and a click into the table takes it.
    lumora.Type("4");
    lumora.Sync();
    EXPECT_EQ(lumora.State().focus, editing);
    const Row row = lumora.RowOf(L"Formwork A1", part);
    lumora.Click({info.grid.x + info.grid.w / 2, row.MidY()});
    lumora.Sync();
    lumora.Screenshot("timetable-editor-5-clicked-away");
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    EXPECT_EQ(lumora.State().focus.rfind(L"CVexoGrid", 0), 0u) << "the focus stays where the click put it";
    EXPECT_EQ(saved(), (std::map<int64_t, double>{{target.start, 4}}));
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
