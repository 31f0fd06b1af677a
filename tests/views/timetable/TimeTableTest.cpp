// The time table's paint: bands per shown field, columns per field unit,
// running sums and their restarts, group rows, printed legend, the settings
// archive, undo steps of settings changes and bad stored settings.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "GuiTestEnvironment.h"
#include "views/MessageRecorder.h"
#include "document/SampleProject.h"
#include "model/ArchiveFixture.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/records/FieldDef.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "platform/gui/PDFGraphics.h"
#include "views/PopupMenus.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/grid/CellEdit.h"
#include "views/grid/CellEditPress.h"
#include "views/timetable/TimeTable.h"

namespace lumora::test {
namespace {

TimeValue Day(int month, int day) { return TIME::MakeTime(2024, month, day); }

// A task whose values are given per field and day.
class DayTask : public CTask {
public:
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject*, int, int) override {
        out = 0;
        for (const auto& [d, v] : Values[field])
            if (d >= from && d <= to) out += v;
        return out;
    }
    double CalcPeriodValue(int field, double& out, TimeValue from, TimeValue to, CBaseDataList*, CViewPartQuery*,
                           int) override {
        return GetValueInPeriod(field, out, from, to, nullptr, 0, 0);
    }
    TimeValue GetStart() override { return Plan.Start; }
    TimeValue GetFinish() override { return Plan.Finish; }
    void Set(int field, TimeValue day, double value) { Values[field][day + 10 * 3600] = value; }
    std::map<int, std::map<TimeValue, double>> Values;
};

// Task fields as the task list has them, with field 57 left out of group
// sums while the switch is on.
class TestTasks : public CTaskArray {
public:
    void GetFieldDef(int field, CFieldDef* def) override {
        CTaskArray::GetFieldDef(field, def);
        if (field == 57 && NoGroupSum) def->Flags |= 1ULL << 49;
    }
    bool NoGroupSum = false;
};

class FieldsPart : public FakeViewPart {
public:
    CBaseArray* Fields = nullptr;
    CBaseArray* GetFieldArray() override { return Fields; }
};

// The menus are recorded, not shown.
class MenuTable : public CTimeTable {
public:
    int TrackPopup(const CMenuNode& menu, wxPoint) override {
        Menus.push_back(menu);
        return 0;
    }
    std::vector<CMenuNode> Menus;
};

class TimeTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "time table", wxDefaultPosition, wxSize(1000, 700));
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.ViewKind = 3;
        fields.Document = &doc;
        part.Fields = &fields;
        table_ = menus = new MenuTable;
        table_->ViewPart = &part;
        table_->Table = &rows;
        ASSERT_TRUE(table_->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(Width, Height)));
        table_->SetSize(Width, Height);
        table_->Data.DisplayFlags = 0;
        for (auto& r : table_->Data.Rows) r.Unit = 0;
        table_->Data.Rows[0] = TimeScaleRow(4, 1, 9);
        table_->BackgroundFill.SetColor(0xFFFFFFFFu);
        table_->Settings.RemoveAllFields();
        table_->Settings.PeriodUnit = 6;
        rows.RowHeight = 40;
        project = CTimeScale::ProjectAt(&doc, -1);
        for (int d = 1; d <= 7; ++d) doc.DocCalendar.WorkWeek.Days[d].SetSingleInterval(0, 86400);
        doc.DocCalendar.WorkWeek.CalcWorkTimes();
        doc.DocCalendar.RecalcWorkTimes();
        view.Start = Day(1, 1);
        view.End = Day(4, 1);
    }
    void TearDown() override {
        SetElementInfoShown(true);
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    DayTask* AddTask() {
        auto* t = new DayTask;
        t->pArray = &project->Tasks;
        t->Id = ++nextId;
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
        t->Plan.Start = Day(1, 1);
        t->Plan.Finish = Day(3, 31);
        return t;
    }
    CGraphField& Add(int field, int unit = 0) {
        table_->AddField(field, unit);
        return *table_->Settings.Fields.back();
    }
    wxImage Paint(const char* screenshot = nullptr) {
        wxImage img = table_->Snapshot().ConvertToImage();
        if (screenshot) KeepScreenshot(img, screenshot);
        return img;
    }
    std::vector<CTimeTable::DrawnCell> CellsOf(int row, int band) {
        std::vector<CTimeTable::DrawnCell> out;
        for (const auto& c : table_->Cells)
            if (c.Row == row && c.Band == band) out.push_back(c);
        return out;
    }

    int Width = 900, Height = 400;
    CVexoDoc doc;
    CProject* project = nullptr;
    FakeView view;
    FieldsPart part;
    FakeTable rows;
    TestTasks fields;
    wxFrame* frame = nullptr;
    CTimeTable* table_ = nullptr;
    MenuTable* menus = nullptr;
    int nextId = 0;
};

TEST_F(TimeTableTest, BandsComeFromTheEndOfTheListAndEachUnitHasItsOwnGrid) {
    DayTask* t = AddTask();
    t->Set(88, Day(1, 3), 5);
    t->Set(88, Day(2, 7), 7);
    rows.Objects = {t};
    Add(88, 6);  // weeks: the bottom band
    Add(88, 4);  // months: the top band
    Paint("timetable-two-units");
    EXPECT_EQ(table_->GetFieldOfBand(0), table_->Settings.Fields[1].get());
    EXPECT_EQ(table_->GetFieldOfBand(1), table_->Settings.Fields[0].get());
    EXPECT_EQ(table_->GetFieldOfBand(2), nullptr);
    EXPECT_EQ(table_->GetFieldOfBand(-1), nullptr);
    const auto months = CellsOf(0, 0), weeks = CellsOf(0, 1);
    ASSERT_FALSE(months.empty());
    ASSERT_FALSE(weeks.empty());
    float top = 0, height = 0;
    table_->GetRowPosition(0, top, height);
    EXPECT_FLOAT_EQ(months[0].Rect.Y, top);
    EXPECT_FLOAT_EQ(weeks[0].Rect.Y, top + height / 2);
    EXPECT_FLOAT_EQ(weeks[0].Rect.Height, height / 2);
    // Each cell runs from its period's start to its finish on the axis.
    std::set<TimeValue> monthStarts, weekStarts;
    for (const auto& c : months) {
        EXPECT_EQ(c.Start, TIME::StartOfMonth(c.Start));
        EXPECT_NEAR(c.Rect.X, table_->TimeToX(c.Start) + 2, 0.01);
        EXPECT_NEAR(c.Rect.X + c.Rect.Width, table_->TimeToX(c.Finish), 0.01);
        monthStarts.insert(c.Start);
    }
    for (const auto& c : weeks) {
        EXPECT_EQ(c.Start, TIME::StartOfWeek(c.Start));
        weekStarts.insert(c.Start);
    }
    EXPECT_GT(weekStarts.size(), 2 * monthStarts.size());
    // The values: January's 5 in its month cell and in the week of Jan 3.
    auto valueAt = [](const std::vector<CTimeTable::DrawnCell>& cells, TimeValue t) {
        for (const auto& c : cells)
            if (c.Start <= t && t <= c.Finish) return c.Value;
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(valueAt(months, Day(1, 3)), 5);
    EXPECT_DOUBLE_EQ(valueAt(months, Day(2, 7)), 7);
    EXPECT_DOUBLE_EQ(valueAt(weeks, Day(1, 3)), 5);
    EXPECT_DOUBLE_EQ(valueAt(weeks, Day(1, 10)), 0);
}

TEST_F(TimeTableTest, AFieldOfTheViewsUnitFollowsItAndUnitsWithoutPeriodsLeaveRowsEmpty) {
    DayTask* t = AddTask();
    t->Set(88, Day(1, 3), 5);
    rows.Objects = {t};
    Add(88, 0).Kind = 1;
    struct Case {
        int unit;
        bool cells;
        bool weekly;
    } cases[] = {{6, true, true}, {4, true, false}, {10, false, false}, {13, false, false}, {1, false, false}};
    for (const Case& c : cases) {
        table_->Settings.PeriodUnit = c.unit;
        Paint();
        const auto cells = CellsOf(0, 0);
        EXPECT_EQ(!cells.empty(), c.cells) << c.unit;
        if (cells.empty()) continue;
        const int64_t length = cells[0].Finish - cells[0].Start + 1;
        if (c.weekly) EXPECT_EQ(length, 7 * 86400) << c.unit;
        else EXPECT_GT(length, 27 * 86400) << c.unit;
    }
}

TEST_F(TimeTableTest, RunningSumsRestartAtEachMonth) {
    DayTask* t = AddTask();
    // 1 on every Monday from January 8 to March.
    for (TimeValue d = Day(1, 8); d < Day(4, 1); d += 7 * 86400) t->Set(88, d, 1);
    rows.Objects = {t};
    Add(88, 7);
    table_->Settings.CumulativeMode = 1;
    struct Case {
        int restart;
        TimeValue at;
        double value;
    } cases[] = {
        {0, Day(1, 31), 4}, {0, Day(2, 5), 5}, {4, Day(1, 31), 4}, {4, Day(2, 1), 0},
        {4, Day(2, 5), 1},  {4, Day(2, 26), 4}, {4, Day(3, 4), 1}, {3, Day(3, 4), 9},
    };
    for (const Case& c : cases) {
        table_->Settings.ValuesMode = c.restart;
        Paint();
        double found = -1;
        for (const auto& cell : CellsOf(0, 0))
            if (cell.Start == c.at) found = cell.Value;
        EXPECT_DOUBLE_EQ(found, c.value) << "restart " << c.restart << " at " << c.at;
    }
}

TEST_F(TimeTableTest, AGroupRowSumsItsTasksAndAFieldLeftOutOfGroupSumsKeepsItsBandEmpty) {
    DayTask* a = AddTask();
    DayTask* b = AddTask();
    DayTask* c = AddTask();
    a->Set(88, Day(1, 8), 1);
    b->Set(88, Day(1, 9), 2);
    c->Set(88, Day(1, 10), 4);
    for (DayTask* t : {a, b, c}) t->Set(57, Day(1, 8), 10);
    rows.Objects = {nullptr, a, b, c};
    rows.Children = {{a, b, c}};
    Add(88, 6);
    Add(57, 6);
    Paint("timetable-group");
    auto weekValue = [&](int row, int band) {
        for (const auto& cell : CellsOf(row, band))
            if (cell.Start == TIME::StartOfWeek(Day(1, 8))) return cell.Value;
        return -1.0;
    };
    // Band 0 is field 57 (the last of the list), band 1 field 88.
    EXPECT_DOUBLE_EQ(weekValue(0, 1), 7);
    EXPECT_DOUBLE_EQ(weekValue(0, 0), 30);
    EXPECT_DOUBLE_EQ(weekValue(1, 0), 10);
    fields.NoGroupSum = true;
    Paint();
    // The field's band stays where the data rows have it, and empty.
    EXPECT_DOUBLE_EQ(weekValue(0, 1), 7);
    EXPECT_DOUBLE_EQ(weekValue(0, 0), -1);
    EXPECT_DOUBLE_EQ(weekValue(1, 0), 10);
    float top = 0, height = 0;
    table_->GetRowPosition(0, top, height);
    for (const auto& cell : CellsOf(0, 1)) EXPECT_FLOAT_EQ(cell.Rect.Y, top + height / 2);
}

TEST_F(TimeTableTest, TextsTakeTheDecimalsAndPercentFieldsTheirSign) {
    struct Case {
        int decimals;
        double value;
        bool percent;
        const wchar_t* text;
    } cases[] = {{0, 12.345, false, L"12"}, {2, 12.345, false, L"12.35"}, {3, 1.5, false, L"1.500"},
                 {7, 1.23456, false, L"1.235"}, {-4, 1.5, false, L"2"},   {1, 25, true, L"25.0 %"}};
    for (const Case& c : cases) {
        table_->Settings.DisplayMode = c.decimals;
        EXPECT_EQ(table_->CellText(c.value, c.percent), c.text) << c.decimals;
    }
    table_->MachineText = true;
    table_->Settings.DisplayMode = 1;
    EXPECT_EQ(table_->CellText(25, true), L"25.0");
}

TEST_F(TimeTableTest, BadStoredSettingsPaintEmptyBands) {
    DayTask* t = AddTask();
    t->Set(88, Day(1, 3), 5.123456);
    rows.Objects = {t};
    Add(9999, 6);
    Add(88, 13);
    Add(88, 6);
    table_->Settings.DisplayMode = 7;
    const wxImage img = Paint("timetable-bad-settings");
    EXPECT_TRUE(img.IsOk());
    for (const auto& c : table_->Cells) {
        if (c.FieldNo == 9999) {
            EXPECT_EQ(c.Value, 0);
        }
        EXPECT_NE(c.Band, 1) << "the unit without periods has no cells";
    }
    bool found = false;
    for (const auto& c : CellsOf(0, 0))
        if (c.Value != 0) {
            EXPECT_EQ(c.Text, L"5.123");
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(TimeTableTest, SettingsGiveTheSameBytesBackAndCumulativeModeTwoPressesTheButton) {
    Add(88, 6);
    Add(57, 4).Flag11 = 0;
    table_->Settings.CumulativeMode = 2;
    table_->Settings.ValuesMode = 3;
    table_->Settings.DisplayMode = 2;
    table_->Settings.MatrixSwitch = 1;
    const Image saved = SaveImage(406, [&](CVexoArchive& ar) { table_->SerializeSettings(ar); });
    CTimeTable loaded;
    EXPECT_FALSE(loaded.CumulativePressed);
    LoadImage(saved, [&](CVexoArchive& ar) { loaded.SerializeSettings(ar); });
    ASSERT_EQ(loaded.Settings.FieldCount(), 2);
    EXPECT_EQ(loaded.Settings.Fields[1]->Kind, 4);
    EXPECT_EQ(loaded.Settings.Fields[1]->Flag11, 0);
    EXPECT_EQ(loaded.Settings.ValuesMode, 3);
    EXPECT_EQ(loaded.Settings.CumulativeMode, 2);
    EXPECT_TRUE(loaded.CumulativePressed);
    const Image again = SaveImage(406, [&](CVexoArchive& ar) { loaded.SerializeSettings(ar); });
    EXPECT_EQ(again.main, saved.main);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(again.Stream(k), saved.Stream(k)) << k;
}

TEST_F(TimeTableTest, EachSettingsChangeIsOneUndoStepThatGivesTheOldSettingsBack) {
    Add(88, 6);
    const size_t before = doc.UndoStack.size();
    table_->CurrentField = 0;
    ASSERT_TRUE(table_->OnTimeTableCommand(CTimeTable::IdChangeFieldBase + 53));
    EXPECT_EQ(table_->Settings.Fields[0]->FieldNo, 53);
    ASSERT_EQ(doc.UndoStack.size(), before + 1);
    table_->CurrentField = -1;
    ASSERT_TRUE(table_->RunChartCommand(32815));  // the view's unit: months
    EXPECT_EQ(table_->Settings.PeriodUnit, 4);
    ASSERT_EQ(doc.UndoStack.size(), before + 2);
    // A change to what is there already leaves no step.
    ASSERT_TRUE(table_->RunChartCommand(32815));
    EXPECT_EQ(doc.UndoStack.size(), before + 2);
    doc.Undo(1);
    EXPECT_EQ(table_->Settings.PeriodUnit, 6);
    doc.Undo(1);
    ASSERT_EQ(table_->Settings.FieldCount(), 1);
    EXPECT_EQ(table_->Settings.Fields[0]->FieldNo, 88);
    // The fill edit is a step too.
    table_->CurrentField = 0;
    CTimeTable::SetFillQuestion([](CFill& f) {
        f.SetColor(0xFF00FF00u);
        return true;
    });
    EXPECT_TRUE(table_->EditFieldFill());
    CTimeTable::SetFillQuestion(nullptr);
    EXPECT_EQ(table_->Settings.Fields[0]->Fill.Color2, 0xFF00FF00u);
    doc.Undo(1);
    EXPECT_NE(table_->Settings.Fields[0]->Fill.Color2, 0xFF00FF00u);
}

// The style commands ask through their dialogs and are one step each on
// OK; Cancel leaves no step. They are reached from the two menus.
TEST_F(TimeTableTest, StyleCommandsAreOneStepOnOkAndNoneOnCancel) {
    Add(88, 6);
    table_->CurrentField = 0;
    bool answer = true;
    CTimeTable::SetLineQuestion([&](CLine& l) {
        l.Color = 0xFF123456u;
        return answer;
    });
    CTimeTable::SetTextQuestion([&](CText& t) {
        t.Color = 0xFF654321u;
        return answer;
    });
    CTimeTable::SetFillQuestion([&](CFill& f) {
        f.SetColor(0xFF00FF00u);
        return answer;
    });
    struct Case {
        int command;
        std::function<bool()> changed;
        bool fieldMenu;
    } cases[] = {
        {33363, [&] { return table_->Settings.Line.Color == 0xFF123456u; }, false},
        {33364, [&] { return table_->Settings.Text.Color == 0xFF654321u; }, false},
        {33369, [&] { return table_->Settings.Fields[0]->Text.Color == 0xFF654321u; }, true},
        {CTimeTable::IdFieldFill, [&] { return table_->Settings.Fields[0]->Fill.Color2 == 0xFF00FF00u; }, true},
    };
    for (const Case& c : cases) {
        CMenuNode menu = c.fieldMenu ? table_->BuildFieldMenu(0) : table_->BuildCellsMenu();
        ASSERT_NE(menu.Find(c.command), nullptr) << c.command;
        EXPECT_TRUE(menu.Find(c.command)->Enabled) << c.command;
        const int before = doc.UndoPosition;
        answer = false;
        ASSERT_TRUE(table_->RunChartCommand(c.command));
        EXPECT_FALSE(c.changed()) << c.command << " cancelled";
        EXPECT_EQ(doc.UndoPosition, before) << c.command;
        answer = true;
        table_->CurrentField = 0;
        ASSERT_TRUE(table_->RunChartCommand(c.command));
        EXPECT_TRUE(c.changed()) << c.command;
        ASSERT_EQ(doc.UndoPosition, before + 1) << c.command;
        doc.Undo(1);
        EXPECT_FALSE(c.changed()) << c.command << " undone";
        table_->CurrentField = 0;
    }
    // Without a current field the field's styles are not asked for.
    table_->CurrentField = -1;
    const int before = doc.UndoPosition;
    table_->RunChartCommand(33369);
    table_->RunChartCommand(CTimeTable::IdFieldFill);
    EXPECT_EQ(doc.UndoPosition, before);
    CTimeTable::SetLineQuestion(nullptr);
    CTimeTable::SetTextQuestion(nullptr);
    CTimeTable::SetFillQuestion(nullptr);
}

TEST_F(TimeTableTest, EveryCommandOfItsMenusTellsWhatItDoes) {
    // The field lists, the base document's tables and the document's bars
    // are named after what they hold.
    auto named = [](int id) {
        return (id >= CTimeTable::IdAddFieldBase && id < CTimeTable::IdChangeFieldBase + 599) ||
               (id >= CTimeTable::IdBaseViewFirst && id <= CTimeTable::IdBaseViewLast) ||
               (id >= CTimeTable::IdBarFirst && id <= CTimeTable::IdBarLast);
    };
    struct Case {
        int type, field, own;  // own: a command only this data type's field menu has
    } cases[] = {{DataType::Task, 88, 0}, {DataType::Assignment, 24, 34600}, {DataType::WeekTask, 102, 105}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        part.DataType = c.type;
        table_->Settings.RemoveAllFields();
        Add(c.field);
        table_->CurrentField = 0;
        menus->Menus.clear();
        ASSERT_TRUE(table_->OnTimeTableCommand(CTimeTable::IdPaletteButton));
        ASSERT_TRUE(table_->OnTimeTableCommand(CTimeTable::IdSecondButton));
        std::vector<CMenuNode> all = menus->Menus;
        table_->CurrentField = 0;
        all.push_back(table_->BuildFieldMenu(0));
        all.push_back(table_->BuildCellsMenu());
        std::set<int> met;
        std::function<void(const CMenuNode&)> walk = [&](const CMenuNode& node) {
            std::set<std::wstring> texts;  // the choices of one menu read apart
            for (const CMenuNode& item : node.Items) {
                if (item.Submenu) walk(item);
                if (item.Submenu || item.Separator || item.Id <= 0) continue;
                // Those tell what picking them does with the entry they name.
                if (named(item.Id)) {
                    EXPECT_NE(EntryPrompt(item.Id, item.Text).find(item.Text), std::wstring::npos) << item.Id;
                    EXPECT_FALSE(item.Text.empty()) << item.Id;
                    continue;
                }
                met.insert(item.Id);
                EXPECT_FALSE(MenuPrompt(item.Id).empty()) << item.Id << " " << ToUtf8(item.Text);
                EXPECT_FALSE(item.Text.empty()) << item.Id;
                EXPECT_TRUE(texts.insert(item.Text).second) << item.Id << " " << ToUtf8(item.Text);
            }
        };
        for (const CMenuNode& menu : all) walk(menu);
        // The presets, the units, the running sums and the field's own switch.
        for (int id : {static_cast<int>(CTimeTable::IdPresetFirst), 32813, 32822, 32879, 33369})
            EXPECT_EQ(met.count(id), 1u) << id;
        if (c.own) { EXPECT_EQ(met.count(c.own), 1u) << c.own; }
    }
}

TEST_F(TimeTableTest, PresetsReplaceTheListOrKeepItWithCtrl) {
    Add(53);
    table_->ApplyPreset(14204, false);
    ASSERT_EQ(table_->Settings.FieldCount(), 2);
    EXPECT_EQ(table_->Settings.Fields[0]->FieldNo, 57);
    EXPECT_EQ(table_->Settings.Fields[1]->FieldNo, 71);
    EXPECT_EQ(table_->Settings.CumulativeMode, 1);
    EXPECT_TRUE(table_->CumulativePressed);
    table_->ApplyPreset(14205, true);
    ASSERT_EQ(table_->Settings.FieldCount(), 3);
    EXPECT_EQ(table_->Settings.Fields[2]->FieldNo, 53);
    EXPECT_EQ(table_->Settings.CumulativeMode, 0);
    part.DataType = 40;
    table_->ApplyPreset(14201, false);
    ASSERT_EQ(table_->Settings.FieldCount(), 2);
    EXPECT_EQ(table_->Settings.Fields[0]->Kind, 7);
    // A data type without presets changes nothing.
    part.DataType = 11;
    table_->ApplyPreset(14201, false);
    EXPECT_EQ(table_->Settings.FieldCount(), 2);
}

TEST_F(TimeTableTest, APrintedPageShowsTheLegendWithTheUnitLabels) {
    DayTask* t = AddTask();
    t->Set(88, Day(1, 3), 5);
    rows.Objects = {t};
    Add(88, 6);
    Add(53, 4);
    // On the screen the legend is not drawn.
    Paint();
    EXPECT_TRUE(table_->LegendLabels.empty());
    view.PrintMode = 1;
    table_->OutputRect = RectI{0, 0, Width, Height};
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lumora-timetable-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string pdf = (dir / "page.pdf").string();
    {
        PDFGraphics g;
        ASSERT_TRUE(g.AddPage(static_cast<float>(Width), static_cast<float>(Height), 72));
        table_->Draw(g);
        ASSERT_TRUE(g.SaveToFile(std::wstring(pdf.begin(), pdf.end())));
    }
    ASSERT_EQ(table_->LegendLabels.size(), 2u);
    const std::wstring week = CTimeTable::UnitLabel(6), month = CTimeTable::UnitLabel(4);
    EXPECT_NE(table_->LegendLabels[0].find(L" " + week), std::wstring::npos);
    EXPECT_NE(table_->LegendLabels[1].find(L" " + month), std::wstring::npos);
    // The page as a picture: each label's ink in the strip, 100 pixels
    // apart from 176 on.
    const std::string png = (dir / "page").string();
    ASSERT_EQ(std::system(("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
    wxImage page;
    ASSERT_TRUE(page.LoadFile(png + ".png", wxBITMAP_TYPE_PNG));
    KeepScreenshot(page, "timetable-pdf-page");
    auto inkIn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, page.GetHeight()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, page.GetWidth()); ++x)
                if (page.GetRed(x, y) + page.GetGreen(x, y) + page.GetBlue(x, y) < 330) ++n;
        return n;
    };
    const int strip = Height - 20;
    EXPECT_GT(inkIn(176, 266, strip, Height), 40) << "the first label";
    EXPECT_GT(inkIn(276, 366, strip, Height), 40) << "the second label";
    EXPECT_EQ(inkIn(400, Width, strip, Height), 0) << "no third label";
    view.PrintMode = 0;
}

// A field button names its field and its unit as a rate; a unit without a
// label leaves the name alone, without a trailing blank.
TEST_F(TimeTableTest, AFieldButtonNamesItsFieldPerUnit) {
    const struct {
        std::wstring name, unit, caption;
    } cases[] = {{L"Planned hours", L"w", L"Planned hours / w"}, {L"Planned hours", L"", L"Planned hours"}};
    for (const auto& c : cases) EXPECT_EQ(CTimeTable::FieldCaption(c.name, c.unit), c.caption) << ToUtf8(c.unit);
    SetElementInfoShown(true);
    table_->PositionToolButtons();
    Add(88, 6);
    Add(53, 4);
    ASSERT_EQ(table_->FieldButtons.size(), 2u);
    for (const auto& [button, unit] : {std::pair{0, 6}, std::pair{1, 4}}) {
        const std::wstring& label = table_->FieldButtons[static_cast<size_t>(button)]->Label;
        const std::wstring tail = L" / " + CTimeTable::UnitLabel(unit);
        ASSERT_GT(label.size(), tail.size()) << ToUtf8(label);
        EXPECT_EQ(label.substr(label.size() - tail.size()), tail) << ToUtf8(label);
    }
}

// A right release in the strip opens the menu of the field button under the
// pointer, found by the buttons' own rectangles; elsewhere the cells' menu.
TEST_F(TimeTableTest, TheStripsRightReleaseFindsTheFieldByItsButton) {
    SetElementInfoShown(true);
    table_->PositionToolButtons();
    Add(88, 6);
    Add(53, 4);
    ASSERT_EQ(table_->FieldButtons.size(), 2u);
    const wxRect second = table_->FieldButtons[1]->GetRect();
    ASSERT_GT(second.width, 0);
    struct Case {
        wxPoint at;
        int field;     // CurrentField afterwards
        int checked;   // the change list's checked field; 0 the cells menu
    } cases[] = {
        {wxPoint(second.x + second.width - 3, second.y + second.height / 2), 1, 53},
        {wxPoint(table_->FieldButtons[0]->GetRect().x + 2, second.y + 5), 0, 88},
        {wxPoint(table_->ButtonStripEnd + 20, second.y + second.height / 2), -1, 0},
        {wxPoint(second.x + 4, Height / 2), -1, 0},
    };
    for (const Case& c : cases) {
        menus->Menus.clear();
        ASSERT_TRUE(table_->ShowMenuAt(c.at)) << c.at.x;
        EXPECT_EQ(table_->CurrentField, c.field) << c.at.x;
        ASSERT_EQ(menus->Menus.size(), 1u);
        const CMenuNode& menu = menus->Menus.front();
        if (c.checked == 0) {
            EXPECT_NE(const_cast<CMenuNode&>(menu).Find(32859), nullptr) << "the cells menu";
            continue;
        }
        CMenuNode* item = const_cast<CMenuNode&>(menu).Find(CTimeTable::IdChangeFieldBase + c.checked);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->Checked);
        EXPECT_TRUE(item->Enabled);
    }
}

// The sample's resources by week: a cell whose week overloads its resource
// takes the overload fill, the others the fills of no load or underload.
TEST_F(TimeTableTest, OverloadedWeeksOfTheCarpentersTakeTheOverloadFill) {
    CVexoDoc sample;
    BuildSampleProject(sample);
    // Three quarters of a carpenter: 30 hours a week, which the weeks of
    // two formwork tasks overload and those of one leave underloaded.
    CResourcePool* carpenters = sample.ResourcePools().FindByCode(L"CAR");
    ASSERT_NE(carpenters, nullptr);
    carpenters->Availability.SetValue(0.75);
    sample.RecalcAll();
    // Each formwork task's carpenters work 40 hours.
    for (CBaseData* d : sample.GetProject(0)->Assignments)
        if (auto* a = dynamic_cast<CRes*>(d); a && a->Code == L"CAR") a->SetFieldValue(24, 40);
    view.Doc = &sample;
    part.Doc = &sample;
    part.DataType = DataType::Resource;
    part.Fields = nullptr;
    rows.Objects = {carpenters};
    CProject* p = sample.GetProject(0);
    TimeValue first = 0, last = 0;
    for (CBaseData* d : p->Tasks) {
        auto* t = dynamic_cast<CTask*>(d);
        if (!t) continue;
        if (first == 0 || t->GetStart() < first) first = t->GetStart();
        last = std::max(last, t->GetFinish());
    }
    view.Start = TIME::StartOfWeek(first);
    view.End = TIME::StartOfWeek(last) + 56 * 86400;
    Add(26, 6).OverLoads = true;
    Paint("timetable-overloads");
    const CBar& over = Options().OverLoadBar;
    int overloaded = 0, others = 0;
    for (const auto& c : CellsOf(0, 0)) {
        double out = 0;
        const double load = carpenters->CalcPeriodValue(163, out, c.Start, c.Finish, nullptr, nullptr);
        const CBar& expected = load > 0.001 ? over : load < -0.001 ? Options().UnderLoadBar : Options().NoLoadBar;
        EXPECT_EQ(c.Color1, expected.Color1) << c.Start;
        EXPECT_EQ(c.Color2, expected.Color2) << c.Start;
        if (load > 0.001) ++overloaded;
        else ++others;
    }
    EXPECT_GT(overloaded, 0) << "the carpenters are over their availability in some week";
    EXPECT_GT(others, 0);
    // Without the switch the field's own fill.
    table_->Settings.Fields[0]->OverLoads = false;
    Paint();
    for (const auto& c : CellsOf(0, 0)) EXPECT_EQ(c.Color2, table_->Settings.Fields[0]->Fill.Color2);
    view.Doc = &doc;
    part.Doc = &doc;
}


// A real task of the project over three working weeks of January 2024.
class TimeTableEditTest : public TimeTableTest {
protected:
    CTask* AddPlainTask() {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Id = ++nextId;
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
        t->Name = L"Formwork";
        t->Plan.Start = Day(1, 8) + 8 * 3600;
        t->Plan.Finish = Day(1, 26) + 16 * 3600;
        t->Plan.Dur = doc.DocCalendar.GetWorkTime(t->Plan.Start, t->Plan.Finish);
        return t;
    }
    // A week task of the task, shown in the part's rows by week-task fields.
    CWeekTask* AddWeekTask(CTask* t) {
        auto* w = static_cast<CWeekTask*>(project->WeekTasks.NewElement());
        w->Id = ++nextId;
        project->WeekTasks.Add(w);
        w->Task = t;
        w->Start[0] = t->Plan.Start;
        if (project->WeekTasks.FieldFlags.empty()) project->WeekTasks.InitFieldDefs();
        part.DataType = DataType::WeekTask;
        part.Fields = &project->WeekTasks;
        rows.Objects = {w};
        return w;
    }
    std::vector<CActuals*> ActualsOf(CTask* t, int field) {
        std::vector<CActuals*> out;
        for (CBaseData* d : project->Actuals)
            if (auto* a = static_cast<CActuals*>(d); a->Task == t && a->Field == field) out.push_back(a);
        return out;
    }
};

TEST_F(TimeTableEditTest, ATypedValueIsOneActualOfThatWeekAndOneUndoStep) {
    CTask* t = AddPlainTask();
    rows.Objects = {t};
    Add(92, 6);
    const TimeValue week = Day(1, 15), end = Day(1, 21) + 86399;
    const size_t steps = doc.UndoStack.size();
    std::wstring error;
    ASSERT_TRUE(table_->RecordPeriodValue(0, 92, week, end, L"40", error));
    EXPECT_TRUE(error.empty());
    auto actuals = ActualsOf(t, 92);
    ASSERT_EQ(actuals.size(), 1u);
    EXPECT_EQ(actuals[0]->ActStartDate, week);
    EXPECT_EQ(actuals[0]->ActFinishDate, end);
    EXPECT_DOUBLE_EQ(actuals[0]->Value.GetValue(), 40);
    EXPECT_DOUBLE_EQ(t->GetFieldValue(92), 40);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    // "*2" doubles, "+5" adds, an empty text takes the record away.
    struct Case {
        const wchar_t* text;
        size_t records;
        double field;
    } cases[] = {{L"*2", 1, 80}, {L"+5", 1, 85}, {L" 1 000 ", 1, 1000}, {L"", 0, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(table_->RecordPeriodValue(0, 92, week, end, c.text, error)) << c.text;
        EXPECT_EQ(ActualsOf(t, 92).size(), c.records) << c.text;
        EXPECT_DOUBLE_EQ(t->GetFieldValue(92), c.field) << c.text;
    }
    // Undo goes back step by step, the actuals with the field.
    doc.Undo(4);
    ASSERT_EQ(ActualsOf(t, 92).size(), 1u);
    EXPECT_DOUBLE_EQ(t->GetFieldValue(92), 40);
    doc.Undo(1);
    EXPECT_TRUE(ActualsOf(t, 92).empty());
    EXPECT_NE(t->GetFieldValue(92), 40);
}

TEST_F(TimeTableEditTest, BadTextsAreToldAndChangeNothing) {
    CTask* t = AddPlainTask();
    rows.Objects = {t};
    Add(92, 6);
    const size_t steps = doc.UndoStack.size();
    for (const std::wstring& text : {std::wstring(L"abc"), std::wstring(L"1e999"), std::wstring(300, L'9'),
                                     std::wstring(L"*"), std::wstring(L"12x")}) {
        std::wstring error;
        EXPECT_FALSE(table_->RecordPeriodValue(0, 92, Day(1, 15), Day(1, 21) + 86399, text, error)) << text.size();
        EXPECT_FALSE(error.empty()) << text.size();
        EXPECT_LE(error.size(), 100u);
    }
    EXPECT_TRUE(ActualsOf(t, 92).empty());
    EXPECT_EQ(doc.UndoStack.size(), steps);
    // A field the cells do not take, as a paste would bring it.
    std::wstring error;
    EXPECT_FALSE(table_->RecordPeriodValue(0, 88, Day(1, 15), Day(1, 21) + 86399, L"12", error));
    EXPECT_TRUE(ActualsOf(t, 88).empty());
    EXPECT_EQ(doc.UndoStack.size(), steps);
}

TEST_F(TimeTableEditTest, AFirstEntrySpreadsThePlanAndTheFieldSumsTheWeeks) {
    CTask* t = AddPlainTask();
    t->SetFieldValue(53, 100);
    rows.Objects = {t};
    Add(53, 6);
    std::wstring error;
    ASSERT_TRUE(table_->RecordPeriodValue(0, 53, Day(1, 15), Day(1, 21) + 86399, L"50", error)) << error;
    // The plan went out over the task's weeks; the typed week holds 50,
    // every other week keeps its share.
    const auto actuals = ActualsOf(t, 53);
    ASSERT_GE(actuals.size(), 3u);
    const double share = 100.0 / static_cast<double>(actuals.size());
    double sum = 0;
    int typed = 0;
    for (CActuals* a : actuals) {
        sum += a->Value.GetValue();
        if (a->ActStartDate == Day(1, 15)) {
            EXPECT_DOUBLE_EQ(a->Value.GetValue(), 50);
            ++typed;
        } else {
            EXPECT_NEAR(a->Value.GetValue(), share, 1e-9) << a->ActStartDate;
        }
    }
    EXPECT_EQ(typed, 1);
    EXPECT_NEAR(sum, 50 + (static_cast<double>(actuals.size()) - 1) * share, 1e-9);
    EXPECT_NEAR(t->GetFieldValue(53), sum, 1e-9);
}

TEST_F(TimeTableEditTest, TheEditorCommitsItsTextOnceAndAnUntouchedTextNotAtAll) {
    CTask* t = AddPlainTask();
    rows.Objects = {t};
    Add(92, 6);
    Paint();
    const CTimeTable::DrawnCell* cell = nullptr;
    for (const auto& c : table_->Cells)
        if (c.Start == Day(1, 15)) cell = &c;
    ASSERT_NE(cell, nullptr);
    const float x = cell->Rect.X + cell->Rect.Width / 2, y = cell->Rect.Y + cell->Rect.Height / 2;
    ASSERT_TRUE(table_->OpenCellEditor(x, y));
    ASSERT_TRUE(table_->CellEditOpen);
    table_->CellEdit->ChangeValue("7");
    EXPECT_TRUE(table_->CommitCellEdit());
    EXPECT_FALSE(table_->CellEditOpen);
    EXPECT_EQ(ActualsOf(t, 92).size(), 1u);
    const size_t steps = doc.UndoStack.size();
    // Enter with the editor closed commits nothing again.
    EXPECT_FALSE(table_->CommitCellEdit());
    EXPECT_EQ(doc.UndoStack.size(), steps);
    // Opened on 7 and left as it was: no step.
    Paint();
    ASSERT_TRUE(table_->OpenCellEditor(x, y));
    EXPECT_EQ(table_->CellEdit->GetValue(), "7");
    EXPECT_FALSE(table_->CommitCellEdit());
    EXPECT_EQ(doc.UndoStack.size(), steps);
    // A field the cells do not take opens no editor.
    table_->Settings.Fields[0]->FieldNo = 88;
    Paint();
    EXPECT_FALSE(table_->OpenCellEditor(x, y));
}

// The CSV file as another program reads it: Python's csv module on ";".
TEST_F(TimeTableTest, TheCsvReadsBackFieldByFieldWithAMonthBandUnderItsOwnDates) {
    DayTask* quoted = AddTask();
    quoted->Name = L"a\"b";
    quoted->Set(88, Day(1, 3), 5);
    quoted->Set(88, Day(2, 7), 7);
    DayTask* formula = AddTask();
    formula->Name = L"=1+1";
    rows.Objects = {quoted, formula};
    Add(88, 6);
    Add(88, 4);
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lumora-timetable-csv-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path csv = dir / "table.csv", json = dir / "table.json";
    std::wstring error;
    ASSERT_TRUE(table_->ExportCsv(csv.wstring(), error)) << std::string(error.begin(), error.end());
    const std::string script = "import csv, json, sys\n"
                               "rows = list(csv.reader(open(sys.argv[1], encoding='utf-16', newline=''), delimiter=';'))\n"
                               "json.dump(rows, open(sys.argv[2], 'w'))\n";
    const fs::path py = dir / "read.py";
    std::ofstream(py) << script;
    ASSERT_EQ(std::system(("python3 '" + py.string() + "' '" + csv.string() + "' '" + json.string() + "'").c_str()), 0);
    std::ifstream in(json);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Two date lines (months first: the top band), then two bands per row.
    const std::wstring label = CTimeTable::UnitLabel(4);
    const std::string month = "[\"" + std::string(label.begin(), label.end()) +
                              "\", \"\", \"01.01.2024\", \"01.02.2024\", \"01.03.2024\", \"01.04.2024\"]";
    EXPECT_NE(body.find(month), std::string::npos) << body;
    EXPECT_NE(body.find("\"01.01.2024\", \"08.01.2024\", \"15.01.2024\""), std::string::npos) << body;
    EXPECT_NE(body.find("[\"a\\\"b\", "), std::string::npos) << "the quote round-trips: " << body;
    EXPECT_EQ(body.find("[\"=1+1\""), std::string::npos) << "the formula is guarded: " << body;
    EXPECT_NE(body.find("1+1\""), std::string::npos) << body;
    // The month band: 5 in January, 7 in February, under their dates.
    EXPECT_NE(body.find("\"Planned hours\", \"5\", \"7\", \"\", \"\"]"), std::string::npos) << body;
    size_t lines = 0;
    for (char c : body)
        if (c == '[') ++lines;
    EXPECT_EQ(lines, 1u + 2u + 4u);
}

// The clipboard's text: the same bands on tabs, a date line per unit, each
// band captioned by its field and unit, no row names.
TEST_F(TimeTableTest, TheClipboardTextHasTheBandsOnTabsUnderTheirUnitsDates) {
    DayTask* t = AddTask();
    t->Name = L"Formwork";
    t->Set(88, Day(1, 3), 5);
    t->Set(88, Day(2, 7), 7);
    rows.Objects = {t};
    Add(88, 6);
    Add(88, 4);
    std::vector<std::vector<std::wstring>> lines;
    std::wstringstream in(table_->BandsText(false));
    for (std::wstring line; std::getline(in, line);) {
        std::vector<std::wstring> cells;
        std::wstringstream cellsIn(line);
        for (std::wstring cell; std::getline(cellsIn, cell, L'\t');) cells.push_back(cell);
        if (!line.empty() && line.back() == L'\t') cells.push_back(std::wstring());
        lines.push_back(cells);
    }
    ASSERT_EQ(lines.size(), 2u + 2u);
    const std::wstring month = CTimeTable::UnitLabel(4), week = CTimeTable::UnitLabel(6);
    EXPECT_EQ(lines[0], (std::vector<std::wstring>{month, L"01.01.2024", L"01.02.2024", L"01.03.2024", L"01.04.2024"}));
    EXPECT_EQ(lines[1][0], week);
    EXPECT_EQ(lines[1][1], L"01.01.2024");
    // The month band first (the top band), its values under its own dates.
    EXPECT_EQ(lines[2], (std::vector<std::wstring>{L"Planned hours " + month, L"5", L"7", L"", L""}));
    EXPECT_EQ(lines[3][0], L"Planned hours " + week);
    EXPECT_EQ(lines[3].size(), lines[1].size());
    for (const auto& l : lines)
        for (const auto& c : l) EXPECT_EQ(c.find(L"Formwork"), std::wstring::npos);
    // Reached from the cells menu.
    EXPECT_NE(table_->BuildCellsMenu().Find(34501), nullptr);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// The keys on the selected cell, each case from a fresh selection of the
// week of 15 January in the band of field 92 (the lower band; field 88
// above it takes no typed values).
TEST_F(TimeTableEditTest, KeysMoveTheSelectionAndTypeClearAndPasteItsValue) {
    CTask* t = AddPlainTask();
    rows.Objects = {t};
    Add(92, 6);
    Add(88, 6);
    const TimeValue week = Day(1, 15), end = Day(1, 21) + 86399;
    auto select = [&] {
        Paint();
        const CTimeTable::DrawnCell* cell = nullptr;
        for (const auto& c : table_->Cells)
            if (c.Start == week && c.FieldNo == 92) cell = &c;
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(table_->SelectCellAt(cell->Rect.X + cell->Rect.Width / 2, cell->Rect.Y + cell->Rect.Height / 2));
        EXPECT_EQ(table_->EditField, 92);
        EXPECT_EQ(table_->EditStart, week);
    };
    auto type = [&](const std::wstring& text) {
        ASSERT_TRUE(table_->HandleTableChar(text[0])) << "an editor opens on a typed character";
        table_->CellEdit->AppendText(wxString(text.substr(1).c_str()));
    };
    struct Key {
        int key;
        bool shift = false;
    };
    struct Case {
        const char* name;
        std::vector<Key> before;  // keys before typing
        std::wstring typed;       // empty: nothing typed
        std::vector<Key> after;
        size_t records;           // actuals of field 92 afterwards
        double value;             // the task's field 92 afterwards
        bool step;                // one undo step more
    } cases[] = {
        {"Shift+Right, Left, 7, Enter", {{WXK_RIGHT, true}, {WXK_LEFT}}, L"7", {{WXK_RETURN}}, 1, 7, true},
        {"Enter on a closed editor", {}, L"", {{WXK_RETURN}}, 1, 7, false},
        {"*2 doubles", {}, L"*2", {{WXK_RETURN}}, 1, 14, true},
        {"+5 adds", {}, L"+5", {{WXK_RETURN}}, 1, 19, true},
        {"Delete removes the record", {}, L"", {{WXK_DELETE}}, 0, 0, true},
        {"Right, 3, Enter: the next week", {{WXK_RIGHT}}, L"3", {{WXK_RETURN}}, 1, 3, true},
        {"Escape drops the typed text", {}, L"9", {{WXK_ESCAPE}}, 1, 3, false},
    };
    for (const Case& c : cases) {
        select();
        const int steps = doc.UndoPosition;
        for (const Key& k : c.before) ASSERT_TRUE(table_->HandleTableKey(k.key, false, k.shift)) << c.name;
        if (!c.typed.empty()) type(c.typed);
        for (const Key& k : c.after) ASSERT_TRUE(table_->HandleTableKey(k.key, false, k.shift)) << c.name;
        EXPECT_FALSE(table_->CellEditOpen) << c.name;
        const auto actuals = ActualsOf(t, 92);
        EXPECT_EQ(actuals.size(), c.records) << c.name;
        EXPECT_DOUBLE_EQ(t->GetFieldValue(92), c.value) << c.name;
        EXPECT_EQ(doc.UndoPosition, steps + (c.step ? 1 : 0)) << c.name;
        // Every record spans exactly one week: no inverted or doubled span.
        for (CActuals* a : actuals) {
            EXPECT_EQ(a->ActFinishDate - a->ActStartDate, 7 * 86400 - 1) << c.name;
            EXPECT_EQ(TIME::StartOfWeek(a->ActStartDate), a->ActStartDate) << c.name;
        }
        if (std::string(c.name) == "Shift+Right, Left, 7, Enter") {
            ASSERT_EQ(actuals.size(), 1u);
            EXPECT_EQ(actuals[0]->ActStartDate, week);
            EXPECT_EQ(actuals[0]->ActFinishDate, end);
        }
        if (std::string(c.name).rfind("Right, 3", 0) == 0) {
            ASSERT_EQ(actuals.size(), 1u);
            EXPECT_EQ(actuals[0]->ActStartDate, week + 7 * 86400);
        }
    }
    // Shift+Right spans two weeks from the first one's start.
    select();
    ASSERT_TRUE(table_->HandleTableKey(WXK_RIGHT, false, true));
    EXPECT_EQ(table_->EditStart, week);
    EXPECT_EQ(table_->EditFinish, end + 7 * 86400);
    // Up goes to the band of field 88, which takes neither typed nor pasted
    // values.
    select();
    ASSERT_TRUE(table_->HandleTableKey(WXK_UP, false, false));
    EXPECT_EQ(table_->EditField, 88);
    EXPECT_FALSE(table_->IsSelectedCellEditable());
    const int steps = doc.UndoPosition;
    EXPECT_FALSE(table_->HandleTableChar(L'5'));
    EXPECT_FALSE(table_->PasteIntoSelectedCell(L"12"));
    EXPECT_TRUE(ActualsOf(t, 88).empty());
    EXPECT_EQ(doc.UndoPosition, steps);
    // Down comes back; a paste there records and moves on a week.
    ASSERT_TRUE(table_->HandleTableKey(WXK_DOWN, false, false));
    EXPECT_EQ(table_->EditField, 92);
    EXPECT_TRUE(table_->PasteIntoSelectedCell(L"12\n"));
    EXPECT_EQ(table_->EditStart, week + 7 * 86400);
    ASSERT_TRUE(table_->HandleTableKey(WXK_LEFT, false, false));
    EXPECT_EQ(table_->SelectedCellText(), L"12");
}

// An assignment's cell takes any field; its actual belongs to the
// assignment, and the assignment's field sums them.
TEST_F(TimeTableEditTest, AnAssignmentsTypedValueIsItsOwnActual) {
    CTask* t = AddPlainTask();
    auto* a = static_cast<CRes*>(project->Assignments.NewElement());
    a->Id = ++nextId;
    project->Assignments.Add(a);
    a->Task = t;
    a->Plan.Start = t->Plan.Start;
    a->Plan.Finish = t->Plan.Finish;
    part.DataType = DataType::Assignment;
    part.Fields = &project->Assignments;
    rows.Objects = {a};
    Add(25, 6);
    std::wstring error;
    ASSERT_TRUE(table_->RecordPeriodValue(0, 25, Day(1, 15), Day(1, 21) + 86399, L"6", error)) << error;
    ASSERT_TRUE(table_->RecordPeriodValue(0, 25, Day(1, 22), Day(1, 28) + 86399, L"4", error)) << error;
    int mine = 0;
    for (CBaseData* d : project->Actuals) {
        auto* r = static_cast<CActuals*>(d);
        if (r->Field != 25) continue;
        EXPECT_EQ(r->ActualOwnerKind, CActuals::KindAssignment);
        EXPECT_EQ(r->Res, a);
        ++mine;
    }
    EXPECT_EQ(mine, 2);
    EXPECT_DOUBLE_EQ(a->GetFieldValue(25), 10);
    doc.Undo(1);
    EXPECT_DOUBLE_EQ(a->GetFieldValue(25), 6);
    part.DataType = DataType::Task;
    part.Fields = &fields;
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// A week task's cells: typed amounts are its own periods, a zero takes a
// record away (the run drops a week task's empty periods, so a 0 typed into
// an empty cell leaves none either), any entry into a duration means one,
// and the double click cycles on-schedule through no record, 0, 1 and no
// record again.
TEST_F(TimeTableEditTest, AWeekTasksCellsRecordItsOwnPeriods) {
    CTask* t = AddPlainTask();
    CWeekTask* w = AddWeekTask(t);
    const TimeValue week = Day(1, 15), end = Day(1, 21) + 86399, next = week + 7 * 86400;
    auto records = [&](int field) {
        std::vector<CActuals*> out;
        for (CBaseData* d : project->Actuals)
            if (auto* a = static_cast<CActuals*>(d); a->WeekTask == w && a->Field == field) out.push_back(a);
        return out;
    };
    // On-schedule by double click: a record of 0, then 1, then none.
    Add(102, 6);
    // A week-task view's first paint after a range change only rebuilds
    // its rows.
    Paint();
    auto doubleClick = [&] {
        Paint();
        const CTimeTable::DrawnCell* cell = nullptr;
        for (const auto& c : table_->Cells)
            if (c.Start == week && c.FieldNo == 102) cell = &c;
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(table_->OpenCellEditor(cell->Rect.X + cell->Rect.Width / 2, cell->Rect.Y + cell->Rect.Height / 2));
        EXPECT_FALSE(table_->CellEditOpen) << "the switch commits at once";
    };
    const std::vector<std::vector<double>> states = {{0}, {1}, {}};
    for (const auto& expected : states) {
        doubleClick();
        const auto r = records(102);
        ASSERT_EQ(r.size(), expected.size());
        if (!r.empty()) {
            EXPECT_DOUBLE_EQ(r[0]->Value.GetValue(), expected[0]);
        }
    }
    // Space steps the same cycle on the selected cell and moves on a week.
    Paint();
    const CTimeTable::DrawnCell* cell = nullptr;
    for (const auto& c : table_->Cells)
        if (c.Start == week && c.FieldNo == 102) cell = &c;
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(table_->SelectCellAt(cell->Rect.X + cell->Rect.Width / 2, cell->Rect.Y + cell->Rect.Height / 2));
    ASSERT_TRUE(table_->HandleTableKey(WXK_SPACE, false, false));
    ASSERT_EQ(records(102).size(), 1u);
    EXPECT_DOUBLE_EQ(records(102)[0]->Value.GetValue(), 0);
    EXPECT_EQ(table_->EditStart, next);
    ASSERT_TRUE(table_->HandleTableKey(WXK_LEFT, false, false));
    ASSERT_TRUE(table_->HandleTableKey(WXK_SPACE, false, false));
    ASSERT_EQ(records(102).size(), 1u);
    EXPECT_DOUBLE_EQ(records(102)[0]->Value.GetValue(), 1);
    table_->Settings.RemoveAllFields();
    Add(15, 6);
    struct Case {
        int field;
        TimeValue start;
        const wchar_t* text;
        size_t records;  // of the field afterwards
        double value;    // the week task's field afterwards
    } cases[] = {
        {15, week, L"5", 1, 5},
        {15, week, L"0", 0, 0},
        {15, next, L"0", 0, 0},
        {15, next, L"3", 1, 3},
        {15, next, L"", 0, 0},
        {18, week, L"x", 1, 1},
    };
    for (const Case& c : cases) {
        std::wstring error;
        const bool accepted = table_->RecordPeriodValue(0, c.field, c.start, c.start + (end - week), c.text, error);
        if (c.field == 18) {
            EXPECT_FALSE(accepted) << "not a number";
            continue;
        }
        EXPECT_TRUE(accepted) << c.field << " " << c.text;
        const auto r = records(c.field);
        EXPECT_EQ(r.size(), c.records) << c.field << " " << c.text;
        for (CActuals* a : r) EXPECT_EQ(a->ActualOwnerKind, CActuals::KindWeekTask);
        EXPECT_DOUBLE_EQ(w->GetFieldValue(c.field), c.value) << c.field << " " << c.text;
    }
    // A typed duration is a one in its week.
    std::wstring error;
    ASSERT_TRUE(table_->RecordPeriodValue(0, 17, week, end, L"7", error));
    CActuals* duration = w->FindPeriod(week, end, 17, true);
    ASSERT_NE(duration, nullptr);
    EXPECT_DOUBLE_EQ(duration->Value.GetValue(), 1);
    // A week task copies nothing.
    EXPECT_TRUE(table_->SelectedCellText().empty());
    part.DataType = DataType::Task;
    part.Fields = &fields;
}

}  // namespace
}  // namespace lumora::test

#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

// A resource's available pieces in a period of its own unit are the record
// of that period; the resource's own availability stays what the other
// periods show, and any other unit or field takes nothing.
TEST_F(TimeTableEditTest, AResourcesPiecesInAWeekOfItsOwnUnitAreThatWeeksRecord) {
    CVexoDoc sample;
    BuildSampleProject(sample);
    CResourcePool* carpenters = sample.ResourcePools().FindByCode(L"CAR");
    ASSERT_NE(carpenters, nullptr);
    ASSERT_FALSE(carpenters->HasChildren());
    carpenters->AvailPeriod = 6;
    carpenters->Availability.SetValue(2);
    sample.RecalcAll();
    view.Doc = &sample;
    part.Doc = &sample;
    part.DataType = DataType::Resource;
    part.Fields = &sample.ResourcePools();
    rows.Objects = {carpenters};
    CProject* p = sample.GetProject(0);
    TimeValue first = 0;
    for (CBaseData* d : p->Tasks)
        if (auto* t = dynamic_cast<CTask*>(d); t && (first == 0 || t->GetStart() < first)) first = t->GetStart();
    view.Start = TIME::StartOfWeek(first);
    view.End = view.Start + 56 * 86400;
    const TimeValue week = view.Start + 14 * 86400, end = week + 7 * 86400 - 1;
    auto records = [&] {
        std::vector<CActuals*> out;
        for (CBaseData* d : p->Actuals)
            if (auto* a = static_cast<CActuals*>(d); a->ResourcePool == carpenters && a->Field == 162) out.push_back(a);
        return out;
    };
    Add(162, 4);
    Add(162, 6);
    Paint();
    // The month band refuses, the week band takes the value.
    EXPECT_FALSE(table_->CanEditPeriodValue(*carpenters, 162, 4));
    EXPECT_FALSE(table_->CanEditPeriodValue(*carpenters, 161, 6));
    EXPECT_TRUE(table_->CanEditPeriodValue(*carpenters, 162, 6));
    std::wstring error;
    EXPECT_FALSE(table_->RecordPeriodValue(0, 162, TIME::StartOfMonth(week), TIME::EndOfMonth(week), L"3", error));
    const int steps = sample.UndoPosition;
    const CTimeTable::DrawnCell* cell = nullptr;
    for (const auto& c : table_->Cells)
        if (c.Start == week && c.Band == 0) cell = &c;
    ASSERT_NE(cell, nullptr) << "the week band is the top band";
    ASSERT_TRUE(table_->SelectCellAt(cell->Rect.X + cell->Rect.Width / 2, cell->Rect.Y + cell->Rect.Height / 2));
    EXPECT_TRUE(table_->IsSelectedCellEditable());
    ASSERT_TRUE(table_->HandleTableChar(L'3'));
    ASSERT_TRUE(table_->HandleTableKey(WXK_RETURN, false, false));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0]->ActualOwnerKind, CActuals::KindResource);
    EXPECT_EQ(records()[0]->ActStartDate, week);
    EXPECT_EQ(records()[0]->ActFinishDate, end);
    EXPECT_DOUBLE_EQ(records()[0]->Value.GetValue(), 3);
    EXPECT_EQ(sample.UndoPosition, steps + 1);
    EXPECT_DOUBLE_EQ(carpenters->Availability.GetValue(), 2) << "the other weeks keep the resource's availability";
    Paint();
    int checked = 0;
    for (const auto& c : CellsOf(0, 0)) {
        if (c.Start != week && c.Start != week + 7 * 86400) continue;
        EXPECT_NEAR(c.Value, c.Start == week ? 3 : 2, 1e-9) << c.Start;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
    // Resource rows copy nothing; an empty text takes the record away.
    ASSERT_TRUE(table_->HandleTableKey(WXK_LEFT, false, false));
    EXPECT_EQ(table_->EditStart, week);
    EXPECT_TRUE(table_->SelectedCellText().empty());
    ASSERT_TRUE(table_->HandleTableKey(WXK_DELETE, false, false));
    EXPECT_TRUE(records().empty());
    EXPECT_DOUBLE_EQ(carpenters->Availability.GetValue(), 2);
    // Undo brings the record back, and once more takes it away.
    sample.Undo(1);
    EXPECT_EQ(records().size(), 1u);
    sample.Undo(1);
    EXPECT_TRUE(records().empty());
    view.Doc = &doc;
    part.Doc = &doc;
    part.DataType = DataType::Task;
    part.Fields = &fields;
}

// A week task's day cells are its own working intervals: the keys step from
// interval to interval and over the days without work, Ctrl by whole days,
// and a typed value is the record of exactly that interval. The tooltip
// names the week task and the interval, or tells the record's comment.
TEST_F(TimeTableEditTest, AWeekTasksDaysAreItsOwnIntervals) {
    for (int d = 6; d <= 7; ++d) doc.DocCalendar.WorkWeek.Days[d].Clear();
    doc.DocCalendar.WorkWeek.CalcWorkTimes();
    doc.DocCalendar.RecalcWorkTimes();
    CTask* t = AddPlainTask();
    CWeekTask* w = AddWeekTask(t);
    CWorkWeek& own = w->DayPeriodSet.Week;
    for (int d = 1; d <= 7; ++d) {
        own.Days[d].Clear();
        if (d > 5) continue;
        own.Days[d].Start[0] = 8 * 3600, own.Days[d].End[0] = 12 * 3600;
        own.Days[d].Start[1] = 13 * 3600, own.Days[d].End[1] = 16 * 3600;
        own.Days[d].CalcWorkTime();
    }
    own.CalcWorkTimes();
    view.Start = Day(1, 15);
    view.End = Day(1, 27);
    Add(15, 7);
    Paint();
    Paint();
    const TimeValue friday = Day(1, 19), monday = Day(1, 22);
    const CTimeTable::DrawnCell* cell = nullptr;
    int fridayCells = 0;
    for (const auto& c : table_->Cells)
        if (c.Start >= friday && c.Start < friday + 86400) {
            ++fridayCells;
            if (c.Start == friday + 8 * 3600) cell = &c;
        }
    EXPECT_EQ(fridayCells, 2) << "a cell per interval";
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(table_->SelectCellAt(cell->Rect.X + cell->Rect.Width / 2, cell->Rect.Y + cell->Rect.Height / 2));
    EXPECT_EQ(table_->EditStart, friday + 8 * 3600);
    EXPECT_EQ(table_->EditFinish, friday + 12 * 3600);
    // The tooltip of a cell without a record: the week task and the period.
    bool periodText = false;
    const std::wstring tip = table_->CellTooltip(cell->Rect.X + 2, cell->Rect.Y + 2, &periodText);
    EXPECT_TRUE(periodText);
    EXPECT_NE(tip.find(L"\n19.01.2024-19.01.2024"), std::wstring::npos) << tip;
    struct Step {
        int key;
        bool ctrl;
        TimeValue start, finish;
    } steps[] = {
        {WXK_RIGHT, false, friday + 13 * 3600, friday + 16 * 3600},
        {WXK_RIGHT, false, monday + 8 * 3600, monday + 12 * 3600},
        {WXK_LEFT, false, friday + 13 * 3600, friday + 16 * 3600},
        {WXK_LEFT, false, friday + 8 * 3600, friday + 12 * 3600},
        {WXK_LEFT, true, friday - 86400 + 8 * 3600, friday - 86400 + 12 * 3600},
        {WXK_RIGHT, true, friday + 8 * 3600, friday + 12 * 3600},
        {WXK_RIGHT, false, friday + 13 * 3600, friday + 16 * 3600},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(table_->HandleTableKey(s.key, s.ctrl, false));
        EXPECT_EQ(table_->EditStart, s.start) << s.key << " " << s.ctrl;
        EXPECT_EQ(table_->EditFinish, s.finish) << s.key << " " << s.ctrl;
    }
    ASSERT_TRUE(table_->HandleTableChar(L'5'));
    ASSERT_TRUE(table_->HandleTableKey(WXK_RETURN, false, false));
    CActuals* record = w->FindPeriod(friday + 13 * 3600, friday + 16 * 3600, 15, true);
    ASSERT_NE(record, nullptr);
    EXPECT_DOUBLE_EQ(record->Value.GetValue(), 5);
    EXPECT_EQ(table_->EditStart, monday + 8 * 3600) << "Enter moves on over the weekend";
    // A record's comment is the tooltip.
    record->ActMemo = L"crane late";
    Paint();
    int told = 0;
    for (const auto& c : table_->Cells)
        if (c.Start == friday + 13 * 3600) {
            EXPECT_EQ(table_->CellTooltip(c.Rect.X + c.Rect.Width / 2, c.Rect.Y + 2, &periodText), L"crane late");
            EXPECT_FALSE(periodText);
            ++told;
        }
    EXPECT_EQ(told, 1);
    part.DataType = DataType::Task;
    part.Fields = &fields;
}

// A move past either end of the visible range takes the range with it.
TEST_F(TimeTableEditTest, TheSelectionScrollsTheRangeAtItsEnds) {
    CTask* t = AddPlainTask();
    rows.Objects = {t};
    Add(92, 6);
    view.Start = Day(1, 8);
    view.End = Day(1, 29);
    Paint();
    const CTimeTable::DrawnCell* last = nullptr;
    for (const auto& c : table_->Cells)
        if (c.Finish <= view.End && (!last || c.Start > last->Start)) last = &c;
    ASSERT_NE(last, nullptr);
    const TimeValue lastStart = last->Start;
    ASSERT_TRUE(table_->SelectCellAt(last->Rect.X + last->Rect.Width / 2, last->Rect.Y + last->Rect.Height / 2));
    ASSERT_TRUE(table_->HandleTableKey(WXK_RIGHT, false, false));
    EXPECT_EQ(table_->EditStart, lastStart + 7 * 86400);
    EXPECT_GE(view.End, table_->EditFinish) << "the new week is visible";
    EXPECT_GT(view.Start, Day(1, 8));
    // Back to the first visible week and one more: the range follows back.
    const TimeValue firstShown = view.Start;
    ASSERT_TRUE(table_->HandleTableKey(WXK_HOME, false, false));
    ASSERT_TRUE(table_->HandleTableKey(WXK_LEFT, false, false));
    EXPECT_LT(table_->EditStart, firstShown);
    EXPECT_LE(view.Start, table_->EditStart) << "the earlier week is visible";
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// A group row asks each task only for the periods its dates meet: its
// cells, plain and running, are still the sums of what every task answers
// for every period.
TEST_F(TimeTableEditTest, AGroupRowOfTasksSumsWhatEachTaskAnswersForEachWeek) {
    struct Span {
        TimeValue start, finish;
        double amount;
    } spans[] = {{Day(1, 8) + 8 * 3600, Day(1, 26) + 16 * 3600, 100},
                 {Day(2, 5) + 8 * 3600, Day(2, 9) + 16 * 3600, 40},
                 {Day(3, 11) + 8 * 3600, Day(3, 22) + 16 * 3600, 60}};
    std::vector<CBaseData*> tasks;
    for (const Span& s : spans) {
        CTask* t = AddPlainTask();
        t->Plan.Start = s.start;
        t->Plan.Finish = s.finish;
        t->Plan.Dur = doc.DocCalendar.GetWorkTime(s.start, s.finish);
        t->SetFieldValue(53, s.amount);
        tasks.push_back(t);
    }
    rows.Objects = {nullptr};
    rows.Children = {tasks};
    Add(53, 6);
    for (int mode : {0, 1}) {
        table_->SetCumulativeMode(mode);
        Paint();
        CPeriodList periods;
        table_->BuildTimeValues(periods, 6, table_->GetRangeStart(), table_->GetRangeEnd());
        double running = 0;
        int compared = 0, valued = 0;
        for (int k = 0; k + 1 < periods.GetSize(); ++k) {
            double sum = 0;
            for (CBaseData* d : tasks) {
                double out = 0;
                sum += static_cast<CTask*>(d)->CalcPeriodValue(53, out, periods[k].Start, periods[k].Finish, nullptr,
                                                               nullptr, -1);
            }
            running = mode ? running + sum : sum;
            for (const auto& c : CellsOf(0, 0)) {
                if (c.Start != periods[k].Start) continue;
                EXPECT_NEAR(c.Value, running, 1e-9) << "mode " << mode << " week " << k;
                ++compared;
            }
            if (sum != 0) ++valued;
        }
        EXPECT_GE(valued, 5) << "weeks of all three tasks carry values";
        EXPECT_GE(compared, valued);
    }
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// The open editor's keys as the time table takes them. Each case types 5
// into the week of 15 January of the middle row's field 92, then hands the
// editor one key or one change of the focus.
TEST_F(TimeTableEditTest, TheEditorsKeysEndMoveOrKeepTheEditByTheTablesRules) {
    CTask* above = AddPlainTask();
    CTask* t = AddPlainTask();
    CTask* below = AddPlainTask();
    rows.Objects = {above, t, below};
    Add(92, 6);
    auto* other = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, Height + 10));
    frame->Show();
    const TimeValue week = Day(1, 15);
    using Act = EditorAct;
    struct Case {
        const char* what;
        Act act;
        int key;
        bool ctrl;
        bool editing;  // the edit is still open
        bool stored;   // 5 is the week's record, one step more
        int periods;   // the selection moved by periods
        int rows;      // and by rows
        int heard;     // how often the key (focus changes: Enter) reached the table
    };
    const Case cases[] = {
        {"Enter stores and moves on to the next period", Act::Key, WXK_RETURN, false, false, true, 1, 0, 1},
        {"Escape reaches the table once and drops the text", Act::Key, WXK_ESCAPE, false, false, false, 0, 0, 1},
        {"Down stores and goes to the row below", Act::Key, WXK_DOWN, false, false, true, 0, 1, 1},
        {"Up stores and goes to the row above", Act::Key, WXK_UP, false, false, true, 0, -1, 1},
        {"Left stores and goes to the period before", Act::Key, WXK_LEFT, false, false, true, -1, 0, 1},
        {"Right stores and goes to the period after", Act::Key, WXK_RIGHT, false, false, true, 1, 0, 1},
        {"Tab reaches the table, which leaves the edit open", Act::Key, WXK_TAB, false, true, false, 0, 0, 1},
        {"Ctrl+Down reaches the table, which leaves the edit open", Act::Key, WXK_DOWN, true, true, false, 0, 0, 1},
        {"Ctrl+Enter breaks the line in the editor", Act::Key, WXK_RETURN, true, true, false, 0, 0, 0},
        {"Delete stays in the editor", Act::Key, WXK_DELETE, false, true, false, 0, 0, 0},
        {"Home stays in the editor", Act::Key, WXK_HOME, false, true, false, 0, 0, 0},
        {"End stays in the editor", Act::Key, WXK_END, false, true, false, 0, 0, 0},
        {"the focus going to another window stores as Enter does", Act::FocusToOther, 0, false, false, true, 1, 0, 1},
        {"the focus coming back to the table takes nothing", Act::FocusToOwner, 0, false, true, false, 0, 0, 0},
        {"a focus change naming no window takes nothing", Act::FocusToNone, 0, false, true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring error;
        for (CActuals* a : ActualsOf(t, 92)) table_->RecordPeriodValue(1, 92, a->ActStartDate, a->ActFinishDate, L"", error);
        ASSERT_TRUE(ActualsOf(t, 92).empty());
        Paint();
        const CTimeTable::DrawnCell* cell = nullptr;
        for (const auto& d : table_->Cells)
            if (d.Row == 1 && d.Start == week) cell = &d;
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(table_->SelectCellAt(cell->Rect.X + cell->Rect.Width / 2, cell->Rect.Y + cell->Rect.Height / 2));
        ASSERT_TRUE(table_->HandleTableChar(L'5'));
        ASSERT_TRUE(table_->CellEditOpen);
        CCellEdit& editor = *table_->CellEdit;
        ASSERT_EQ(editor.GetValue(), "5");
        EXPECT_EQ(editor.GetFont(), table_->ViewFont) << "the view's letters";
        const int band = table_->SelectedBand, steps = doc.UndoPosition;
        const EditorActHeard heard = ActOnEditor(editor, *frame, c.act, c.key, c.ctrl, other, table_);
        EXPECT_EQ(table_->CellEditOpen, c.editing);
        EXPECT_EQ(editor.IsShown(), c.editing);
        const auto records = ActualsOf(t, 92);
        if (c.stored) {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0]->ActStartDate, week);
            EXPECT_DOUBLE_EQ(records[0]->Value.GetValue(), 5);
            EXPECT_DOUBLE_EQ(t->GetFieldValue(92), 5);
        } else {
            EXPECT_TRUE(records.empty());
        }
        EXPECT_EQ(doc.UndoPosition, steps + (c.stored ? 1 : 0));
        EXPECT_EQ(table_->EditStart, week + c.periods * 7 * 86400);
        EXPECT_EQ(table_->SelectedBand - band, c.rows);
        EXPECT_EQ(heard.owner, c.heard);
        EXPECT_EQ(heard.above, 0) << "no window above the editor sees an ending key";
        EXPECT_TRUE(ActualsOf(above, 92).empty() && ActualsOf(below, 92).empty());
        if (table_->CellEditOpen) table_->HideCellEditor();
    }
    // A text that is no number with the focus gone to another window: told
    // once the focus has got there, not while it moves; nothing stored.
    Messages told;
    ASSERT_TRUE(table_->HandleTableChar(L'x'));
    const int steps = doc.UndoPosition;
    EditorLosesFocus(*table_->CellEdit, other);
    EXPECT_FALSE(table_->CellEditOpen);
    EXPECT_TRUE(told.Texts.empty()) << "not while the focus moves";
    wxYield();
    EXPECT_EQ(told.Texts.size(), 1u);
    EXPECT_EQ(doc.UndoPosition, steps);
    EXPECT_TRUE(ActualsOf(t, 92).empty());
}

}  // namespace
}  // namespace lumora::test
