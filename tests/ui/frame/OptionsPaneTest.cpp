// The properties pane's options list, its toolbar's commands, the list of a
// task's actuals and the pickers' rules on a real frame; the frame's help
// links, workspace layouts and document options.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include <wx/aui/framemanager.h>

#include "GuiTestEnvironment.h"
#include "ScriptedStyleEditor.h"
#include "TempFolder.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"
#include "ui/frame/HelpLinks.h"
#include "ui/frame/MainTabCtrl.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/properties/PropertiesWnd.h"
#include "ui/ribbon/RibbonLayout.h"
#include "views/CommandIds.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridTable.h"
#include "views/timescale/TimeScaleData.h"
#include "views/timescale/TimeTableData.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

using OptionsPaneTest = FrameWithViews;
using PaneStylesTest = FrameWithSample;

void Settle() {
    for (int k = 0; k < 5; ++k) {
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
}

std::wstring RowValue(CPropertiesWnd& pane, int field) {
    wxPGProperty* row = pane.RowOf(field);
    return row ? row->GetValueAsString().ToStdWstring() : L"<no row>";
}

// Keeps the options' folders as a test found them.
struct OptionsKeeper {
    COptionValues saved;
    OptionsKeeper() { saved = Options(); }
    ~OptionsKeeper() { static_cast<COptionValues&>(Options()) = saved; }
};

TEST_F(OptionsPaneTest, OptionsListStandsInItsGroupsWithButtonsAndEditableOnlyLeavesReadOnlyOut) {
    OptionsKeeper keep;
    CPropertiesWnd& pane = *frame->PropertiesPane();
    pane.SetMode(CPropertiesWnd::Options);
    Settle();
    ASSERT_TRUE(pane.Grid()->m_bOptionsShown);
    // Folders, the default document and the styles have buttons.
    for (int f : {15, 16, 17, 18, 19, 20, 21, 22, 80, 86}) {
        SCOPED_TRACE(f);
        wxPGProperty* row = pane.RowOf(f);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetEditorClass(), wxPGEditor_TextCtrlAndButton);
        EXPECT_FALSE(row->HasFlag(wxPG_PROP_READONLY));
    }
    EXPECT_EQ(pane.RowOf(15)->GetParent()->GetLabel(), pane.RowOf(80)->GetParent()->GetLabel()) << "one folder group";
    // A yes/no option offers its two texts; a style takes no typing and
    // has its button.
    ASSERT_NE(pane.RowOf(13), nullptr);
    EXPECT_EQ(pane.RowOf(13)->GetChoices().GetCount(), 2u);
    ASSERT_NE(pane.RowOf(0), nullptr);
    EXPECT_TRUE(pane.RowOf(0)->HasFlag(wxPG_PROP_READONLY));
    EXPECT_EQ(pane.RowOf(0)->GetEditorClass(), wxPGEditor_TextCtrlAndButton);
    EXPECT_TRUE(pane.RowOf(0)->GetValueAsString().empty());

    // Chosen again, the rows stand as they were.
    wxPGProperty* before = pane.RowOf(15);
    pane.FillPropertyList(nullptr, nullptr, true, 0);
    EXPECT_EQ(pane.RowOf(15), before);

    // Editable only (on after start) leaves out what cannot be edited:
    // option 34 has no definition at all, option 9 none while previous
    // progress is off.
    EXPECT_TRUE(pane.m_bEditableOnly);
    pane.OnEditableOnly();
    EXPECT_FALSE(pane.m_bEditableOnly);
    EXPECT_NE(pane.RowOf(13), nullptr);
    pane.OnEditableOnly();
    EXPECT_EQ(pane.RowOf(34), nullptr);
}

TEST_F(OptionsPaneTest, FolderOptionTakesOnlyAnExistingFolderAndTellsWhyElse) {
    OptionsKeeper keep;
    TempFolder folder;
    const std::wstring models = folder.File("models");
    std::filesystem::create_directories(models);
    const std::wstring file = folder.File("plain.txt");
    std::ofstream(ToUtf8(file)) << "x";
    Options().ModelDir = models;
    CPropertiesWnd& pane = *frame->PropertiesPane();
    int changed = 0;
    pane.AfterFolderChanged = [&changed](int) { ++changed; };
    pane.SetMode(CPropertiesWnd::Options);
    Settle();
    struct Case {
        std::wstring text;
        const wchar_t* why;
    };
    for (const Case& c : {Case{L"", L"needs"}, Case{L"   ", L"needs"}, Case{file, L"is a file"},
                          Case{std::wstring(500, L'a'), L"at most"}, Case{models + L"/missing", L"no folder"},
                          Case{L"/tmp\nx", L"line breaks"}}) {
        SCOPED_TRACE(ToUtf8(c.text.substr(0, 40)));
        EXPECT_NE(CPropertiesWnd::CheckFolderText(c.text).find(c.why), std::wstring::npos)
            << ToUtf8(CPropertiesWnd::CheckFolderText(c.text));
        EXPECT_FALSE(pane.WriteOption(15, c.text));
        EXPECT_EQ(Options().ModelDir, models) << "the option stays";
        EXPECT_EQ(RowValue(pane, 15), models) << "the row shows the option again";
    }
    EXPECT_EQ(changed, 0);
    // A folder picked in the folder dialog goes in, and the models and the
    // ribbon follow.
    const std::wstring other = folder.File("other");
    std::filesystem::create_directories(other);
    pane.AskFolder = [&](const std::wstring& current, std::wstring& chosen) {
        EXPECT_EQ(current, models);
        chosen = other;
        return true;
    };
    pane.OnClickButton(15);
    EXPECT_EQ(Options().ModelDir, other);
    EXPECT_EQ(RowValue(pane, 15), other);
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(pane.m_bFillLock) << "the lock is let go";
    // Cancel changes nothing.
    pane.AskFolder = [](const std::wstring&, std::wstring&) { return false; };
    pane.OnClickButton(15);
    EXPECT_EQ(Options().ModelDir, other);
    EXPECT_EQ(changed, 1);
}

TEST_F(OptionsPaneTest, YesNoOptionWritesAtOnce) {
    OptionsKeeper keep;
    CPropertiesWnd& pane = *frame->PropertiesPane();
    pane.SetMode(CPropertiesWnd::Options);
    Settle();
    Options().HideErrorValues = true;
    EXPECT_TRUE(pane.WriteOption(50, RibbonText(34094, L"No")));
    EXPECT_FALSE(Options().HideErrorValues);
    EXPECT_EQ(RowValue(pane, 50), RibbonText(34094, L"No"));
}

TEST(OptionsPaneRules, HiddenFieldByteOutsideItsTableChangesNothing) {
    COptionValues saved;
    saved = Options();
    EXPECT_TRUE(CPropertiesWnd::SetHiddenField(1, 20, true));
    EXPECT_TRUE(Options().IsFieldHidden(1, 20));
    EXPECT_TRUE(CPropertiesWnd::SetHiddenField(1, 20, false));
    EXPECT_FALSE(Options().IsFieldHidden(1, 20));
    const auto before = Options().HiddenFields;
    for (auto [type, field] : {std::pair{-1, 3}, std::pair{47, 3}, std::pair{1000, 3}, std::pair{1, -1}, std::pair{1, 512},
                               std::pair{1, 100000}}) {
        SCOPED_TRACE(std::to_string(type) + "," + std::to_string(field));
        EXPECT_FALSE(CPropertiesWnd::SetHiddenField(type, field, true));
        EXPECT_EQ(Options().HiddenFields, before);
    }
    static_cast<COptionValues&>(Options()) = saved;
}

TEST(OptionsPaneRules, DatePickerOpensAtTheRowTheElementOrTodayAtWorkTime) {
    const TimeValue june = TIME::MakeTime(2024, 6, 1);
    const TimeValue now = TIME::MakeTime(2024, 3, 31, 13, 45);
    struct Case {
        TimeValue row, own;
        bool start;
        TimeValue expected;
    };
    for (const Case& c : {Case{june, 0, true, june + 8 * 3600}, Case{june, 0, false, june + 16 * 3600},
                          Case{june + 3600, 5, true, june + 3600}, Case{0, june + 60, true, june + 60},
                          Case{0, 0, true, TIME::MakeTime(2024, 3, 31, 8)}, Case{0, 0, false, TIME::MakeTime(2024, 3, 31, 16)}}) {
        EXPECT_EQ(CPropertiesWnd::PickerStartTime(c.row, c.own, c.start, now), c.expected);
    }
    // Today is the wall clock's: the zone's offset of this moment, across
    // daylight saving.
    const time_t utc = time(nullptr);
    struct tm local {};
    localtime_r(&utc, &local);
    const TimeValue wall = CPropertiesWnd::WallClockNow();
    EXPECT_LE(std::llabs(wall - (static_cast<TimeValue>(utc) + local.tm_gmtoff)), 2);
}

TEST(HelpLinks, OnlyLinksAndPlainFilesOpenByTheirArgumentVector) {
    TempFolder folder;
    const std::wstring script = folder.File("file.sh");
    std::ofstream(ToUtf8(script)) << "#!/bin/sh\n";
    ::chmod(ToUtf8(script).c_str(), 0755);
    const std::wstring manual = folder.File("manual.pdf");
    std::ofstream(ToUtf8(manual)) << "%PDF";
    struct Case {
        std::wstring line;
        bool opened;
        std::vector<std::wstring> argv;
        bool refused;
    };
    const std::vector<Case> cases = {
        {L"Manual;https://example.org", true, {L"xdg-open", L"https://example.org"}, false},
        {L"Mail;mailto:help@example.org", true, {L"xdg-open", L"mailto:help@example.org"}, false},
        {L"Guide;" + manual, true, {L"xdg-open", manual}, false},
        {L"x;/bin/sh", false, {}, true},
        {L"x;" + script, false, {}, true},
        {L"x;$(rm)", false, {}, true},
        {L"x;javascript:alert(1)", false, {}, true},
        {L"one;two;three", false, {}, false},
        {L"", false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.line));
        std::vector<std::vector<std::wstring>> started;
        const HelpOpenResult r = OpenHelpLine(c.line, [&](const std::vector<std::wstring>& argv) {
            started.push_back(argv);
            return true;
        });
        EXPECT_EQ(r.Opened, c.opened);
        EXPECT_EQ(!r.Refusal.empty(), c.refused) << ToUtf8(r.Refusal);
        if (c.opened) {
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started[0], c.argv);
        } else {
            EXPECT_TRUE(started.empty()) << "nothing is started";
        }
    }
    EXPECT_EQ(HelpLineTarget(L"Only"), L"Only");
    EXPECT_EQ(HelpLineTarget(L";;a;;b;"), L"b");
}

TEST_F(OptionsPaneTest, WorkspaceLayoutsShowExactlyTheirPanesAndToggleTheRibbonOnlyWhenNeeded) {
    auto shown = [this](wxWindow* w) {
        wxAuiPaneInfo& info = frame->AuiManager().GetPane(w);
        return info.IsOk() && info.IsShown();
    };
    frame->ApplyWorkspaceLayout(33867, false);
    EXPECT_TRUE(frame->IsRibbonMinimised());
    EXPECT_FALSE(shown(frame->PropertiesPane()));
    EXPECT_FALSE(shown(static_cast<wxWindow*>(frame->StatusBar())));
    frame->ApplyWorkspaceLayout(33868, false);
    EXPECT_TRUE(frame->IsRibbonMinimised()) << "minimised stays";
    EXPECT_TRUE(shown(static_cast<wxWindow*>(frame->StatusBar())));
    EXPECT_FALSE(shown(frame->PropertiesPane()));
    frame->ApplyWorkspaceLayout(33871, false);
    EXPECT_FALSE(frame->IsRibbonMinimised());
    EXPECT_TRUE(shown(frame->PropertiesPane()));
    EXPECT_TRUE(shown(static_cast<wxWindow*>(frame->StatusBar())));
    frame->ApplyWorkspaceLayout(33869, false);
    EXPECT_FALSE(frame->IsRibbonMinimised()) << "full stays full";
}

TEST_F(OptionsPaneTest, LockedHoursAndLockedUnitHoursExcludeEachOther) {
    doc->LockedHours = doc->LockedUnitHour = false;
    ASSERT_TRUE(frame->OnCommand(34509, 0));
    EXPECT_TRUE(doc->LockedHours);
    ASSERT_TRUE(frame->OnCommand(34623, 0));
    EXPECT_TRUE(doc->LockedUnitHour);
    EXPECT_FALSE(doc->LockedHours);
    ASSERT_TRUE(frame->OnCommand(34509, 0));
    EXPECT_TRUE(doc->LockedHours);
    EXPECT_FALSE(doc->LockedUnitHour);
    EXPECT_TRUE(frame->CommandState(34509).Checked);
    EXPECT_FALSE(frame->CommandState(34623).Checked);
    ASSERT_TRUE(frame->OnCommand(33894, 0));
    EXPECT_FALSE(doc->ProgressAmount);
}

TEST_F(OptionsPaneTest, AnActualsRowWritesItsActualAndNoFieldOfTheTask) {
    CProject& project = *doc->GetProject(0);
    auto* task = static_cast<CTask*>(project.Tasks.NewElement());
    task->Name = L"Walls";
    project.Tasks.Add(task);
    // Two actuals of the amount field; the second is index 1 of the list.
    const int field = TaskField::Name + 1;
    std::vector<CActuals*> made;
    for (int k = 0; k < 2; ++k) {
        auto* a = static_cast<CActuals*>(project.Actuals.NewElement());
        project.Actuals.Add(a);
        a->ApplyRelation(CActuals::KindTask, task);
        a->Field = field;
        a->Value = CNumber(3.0 + k);
        a->ActStartDate = TIME::MakeTime(2024, 5, 6 + k);
        a->ActFinishDate = a->ActStartDate + 86399;
        if (std::find(task->ActualsList.begin(), task->ActualsList.end(), a) == task->ActualsList.end())
            task->ActualsList.push_back(a);
        made.push_back(a);
    }
    const std::wstring taskFieldBefore = task->FieldText(1);
    CPropertiesWnd& pane = *frame->PropertiesPane();
    pane.SetMode(CPropertiesWnd::Element);
    pane.ShowActuals(task, field, nullptr);
    ASSERT_TRUE(pane.ActualsShown());
    const int undoBefore = static_cast<int>(doc->UndoCaptions().size());
    ASSERT_TRUE(pane.WriteActual(1, L"7"));
    EXPECT_DOUBLE_EQ(made[1]->Value.Value, 7.0);
    EXPECT_DOUBLE_EQ(made[0]->Value.Value, 3.0);
    EXPECT_EQ(task->FieldText(1), taskFieldBefore) << "field 1 of the task is not the actual's index";
    EXPECT_EQ(static_cast<int>(doc->UndoCaptions().size()), undoBefore + 1);
    // An index past the list changes nothing and says so.
    EXPECT_FALSE(pane.WriteActual(9, L"1"));
    EXPECT_EQ(static_cast<int>(doc->UndoCaptions().size()), undoBefore + 1);
}

TEST_F(OptionsPaneTest, ExpandAllCollapsesFirstAndEditableOnlyRefills) {
    CPropertiesWnd& pane = *frame->PropertiesPane();
    pane.SetMode(CPropertiesWnd::Project);
    Settle();
    bool enabled = false, checked = true;
    pane.UpdateTool(1154, enabled, checked);
    EXPECT_FALSE(checked);
    pane.OnExpandAllProperties();
    pane.UpdateTool(1154, enabled, checked);
    EXPECT_TRUE(checked) << "the first press collapses and shows checked";
    for (wxPropertyGridIterator it = pane.Grid()->GetIterator(wxPG_ITERATE_CATEGORIES); !it.AtEnd(); ++it)
        EXPECT_FALSE((*it)->IsExpanded());
    pane.OnExpandAllProperties();
    for (wxPropertyGridIterator it = pane.Grid()->GetIterator(wxPG_ITERATE_CATEGORIES); !it.AtEnd(); ++it)
        EXPECT_TRUE((*it)->IsExpanded());
    EXPECT_EQ(pane.HelpTopic(), 16100);
    pane.SetMode(CPropertiesWnd::SummaryTask);
    EXPECT_EQ(pane.HelpTopic(), 0);
}

// The style dialog's answer for a test: what it does to the style and
// whether it is OK; the frame's editor comes back afterwards.
struct StyleAnswer {
    bool ok = true;
    int calls = 0;
    std::function<void(CDrawing&)> change;
    ScriptedStyleEditor script{[this](CDrawing& style) {
        ++calls;
        if (change) change(style);
        return ok;
    }};
};

TEST_F(OptionsPaneTest, AStyleOptionsButtonEditsThatStyleOfTheOptionsAndCancelKeepsIt) {
    OptionsKeeper keep;
    CPropertiesWnd& pane = *frame->PropertiesPane();
    pane.SetMode(CPropertiesWnd::Options);
    Settle();
    StyleAnswer answer;
    // A line, a bar, a plain fill, a text style and the symbol, each the
    // kind of style its dialog edits.
    struct Case {
        int field;
        std::function<bool(CDrawing&)> isKind;
        std::function<void(CDrawing&)> change;
        std::function<bool()> changed;
    };
    const Case cases[] = {
        {0, [](CDrawing& d) { return dynamic_cast<CLine*>(&d) != nullptr; },
         [](CDrawing& d) { static_cast<CLine&>(d).Width = 4.0f; }, [] { return Options().YearLine.Width == 4.0f; }},
        {27, [](CDrawing& d) { return dynamic_cast<CBar*>(&d) != nullptr; },
         [](CDrawing& d) { static_cast<CFill&>(d).Color1 = 0xFF123456u; },
         [] { return Options().PlannedBar.Color1 == 0xFF123456u; }},
        {40, [](CDrawing& d) { return dynamic_cast<CFill*>(&d) && !dynamic_cast<CBar*>(&d); },
         [](CDrawing& d) { static_cast<CFill&>(d).Color1 = 0xFF654321u; },
         [] { return Options().HolidayFill.Color1 == 0xFF654321u; }},
        {23, [](CDrawing& d) { return dynamic_cast<CText*>(&d) != nullptr; },
         [](CDrawing& d) { static_cast<CText&>(d).SetSize(17.0f); }, [] { return Options().PanelFont.Size == 17.0f; }},
        {61, [](CDrawing& d) { return dynamic_cast<CDrawingSymbol*>(&d) != nullptr; },
         [](CDrawing& d) { static_cast<CDrawingSymbol&>(d).Color = 0xFF0000FFu; },
         [] { return Options().DefaultSymbol.Color == 0xFF0000FFu; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_NE(pane.RowOf(c.field), nullptr);
        bool rightKind = false;
        // Cancel: the dialog gives the style back as it came.
        answer.ok = false;
        answer.change = [&](CDrawing& d) { rightKind = c.isKind(d); };
        pane.OnClickButton(c.field);
        EXPECT_TRUE(rightKind);
        EXPECT_FALSE(c.changed());
        answer.ok = true;
        answer.change = [&](CDrawing& d) {
            rightKind = c.isKind(d);
            if (rightKind) c.change(d);
        };
        pane.OnClickButton(c.field);
        EXPECT_TRUE(c.changed());
        EXPECT_FALSE(pane.m_bFillLock) << "the lock is let go";
        EXPECT_TRUE(pane.Grid()->m_bOptionsShown) << "the options stay shown";
        EXPECT_NE(pane.RowOf(c.field), nullptr);
    }
    EXPECT_EQ(answer.calls, 10);
}

// The option records the program installs at start-up, for one test.
struct OptionRecords {
    OptionRecords() {
        CVexoData& o = Options();
        o.DefaultGridLayout.Record = std::make_unique<CGridLayout>();
        o.ChartTimeScale.Record = std::make_unique<CTimeScaleData>();
        o.FormTimeScale.Record = std::make_unique<CTimeScaleData>();
        o.GraphData.Record = std::make_unique<CGraphData>();
        o.TimeTableData.Record = std::make_unique<CTimeTableData>();
        o.BudgetTableData.Record = std::make_unique<CTimeTableData>();
        o.MatrixTableData.Record = std::make_unique<CTimeTableData>();
    }
    ~OptionRecords() {
        CVexoData& o = Options();
        for (CVexoData::RecordSlot* slot : {&o.DefaultGridLayout, &o.ChartTimeScale, &o.FormTimeScale, &o.GraphData,
                                            &o.TimeTableData, &o.BudgetTableData, &o.MatrixTableData})
            slot->Record.reset();
    }
};

TEST_F(OptionsPaneTest, EachDefaultStyleCommandEditsItsStyleOfTheOptionsAndCancelKeepsIt) {
    OptionsKeeper keep;
    OptionRecords records;
    CVexoData& o = Options();
    auto* layout = dynamic_cast<CGridLayout*>(o.DefaultGridLayout.Record.get());
    auto* chart = dynamic_cast<CTimeScaleData*>(o.ChartTimeScale.Record.get());
    auto* form = dynamic_cast<CTimeScaleData*>(o.FormTimeScale.Record.get());
    auto* graph = dynamic_cast<CTimeTableData*>(o.GraphData.Record.get());
    auto* table = dynamic_cast<CTimeTableData*>(o.TimeTableData.Record.get());
    auto* budget = dynamic_cast<CTimeTableData*>(o.BudgetTableData.Record.get());
    auto* matrix = dynamic_cast<CTimeTableData*>(o.MatrixTableData.Record.get());
    // Each command, the style it must reach and the dialog that edits it.
    enum Kind { Text, Line, Fill };
    struct Case {
        int command;
        CDrawing* style;
        Kind kind;
    };
    const Case cases[] = {
        {33298, layout->GetSettingStyle(10), Text}, {33299, layout->GetSettingStyle(11), Fill},
        {33300, layout->GetSettingStyle(12), Line}, {33301, &o.DefaultFill11, Fill},
        {33304, &chart->AxisText, Text},            {33305, &chart->AxisFrameLine, Line},
        {33306, &chart->AxisBackground, Fill},      {33307, &o.ChartFill, Fill},
        {33367, &graph->Line, Line},                {33368, &graph->Line, Line},
        {33363, &table->Line, Line},                {33364, &table->Text, Text},
        {33409, &o.FormFill, Fill},                 {33410, &form->LegendBackground, Fill},
        {33479, &o.MatrixScaleText, Text},          {33480, &o.MatrixScaleLine, Line},
        {33481, &o.MatrixScaleFill, Fill},          {33482, &matrix->Line, Line},
        {33483, &matrix->Text, Text},               {33484, &o.MatrixFill, Fill},
        {33485, &o.MatrixScaleFill2, Fill},         {33549, &o.BudgetScaleText, Text},
        {33550, &o.BudgetScaleLine, Line},          {33552, &budget->Line, Line},
        {33553, &budget->Text, Text},               {33554, &o.PeriodBandFill, Fill},
        {33278, &o.ElementNameFill, Fill},          {33856, &o.ElementNameFont, Text},
    };
    StyleAnswer answer;
    const size_t steps = doc->UndoCaptions().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_NE(c.style, nullptr);
        auto isKind = [&](CDrawing& d) {
            if (c.kind == Text) return dynamic_cast<CText*>(&d) != nullptr;
            if (c.kind == Line) return dynamic_cast<CLine*>(&d) != nullptr;
            return dynamic_cast<CFill*>(&d) != nullptr;
        };
        auto mark = [&](CDrawing& d) {
            if (auto* text = dynamic_cast<CText*>(&d)) text->SetSize(31.0f);
            else if (auto* line = dynamic_cast<CLine*>(&d)) line->Width = 7.0f;
            else if (auto* fill = dynamic_cast<CFill*>(&d)) fill->Color1 = 0xFF102030u;
        };
        auto marked = [&] {
            if (auto* text = dynamic_cast<CText*>(c.style)) return text->Size == 31.0f;
            if (auto* line = dynamic_cast<CLine*>(c.style)) return line->Width == 7.0f;
            auto* fill = dynamic_cast<CFill*>(c.style);
            return fill && fill->Color1 == 0xFF102030u;
        };
        // Cancel: the dialog of the style's kind opens and gives it back.
        bool rightKind = false;
        const bool before = marked();  // 33368 edits the line 33367 did
        answer.ok = false;
        answer.change = [&](CDrawing& d) { rightKind = isKind(d); };
        const int calls = answer.calls;
        EXPECT_TRUE(frame->OnCommand(c.command));
        EXPECT_EQ(answer.calls, calls + 1) << "the style's dialog opens";
        EXPECT_TRUE(rightKind);
        EXPECT_EQ(marked(), before);
        answer.ok = true;
        answer.change = [&](CDrawing& d) { mark(d); };
        EXPECT_TRUE(frame->OnCommand(c.command));
        EXPECT_TRUE(marked());
    }
    EXPECT_EQ(doc->UndoCaptions().size(), steps) << "the options are no step of the document";
    // Without its record a command opens nothing.
    o.ChartTimeScale.Record.reset();
    const int calls = answer.calls;
    frame->OnCommand(33304);
    EXPECT_EQ(answer.calls, calls);
}

TEST_F(OptionsPaneTest, AChartsTimeScaleGoesToEveryViewOfTheDocumentAsOneStep) {
    frame->AddView(-1, nullptr, false, doc);
    ASSERT_EQ(doc->Views.size(), 2u);
    auto* shown = dynamic_cast<CVexoView*>(frame->ClientView());
    ASSERT_NE(shown, nullptr);
    CGANTT* source = shown->GetViewPart(0)->GetGantt();
    ASSERT_NE(source, nullptr);
    CTimeScaleData& data = *source->GetTimeScaleData();
    const CTimeScaleData before(data);
    data.Rows[0] = TimeScaleRow(7, 2, 0);
    data.AxisText.SetSize(23.0f);
    const size_t steps = doc->UndoCaptions().size();
    frame->ApplyTimeScaleToAllViews(data);
    EXPECT_EQ(doc->UndoCaptions().size(), steps + 1);
    // The view not yet shown has its window now, its chart with the rows.
    frame->TabRow()->TabSelected(1);
    auto* other = dynamic_cast<CVexoView*>(frame->ClientView());
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, shown);
    ASSERT_NE(other->GetViewPart(0)->GetGantt(), nullptr);
    const CTimeScaleData& copied = *other->GetViewPart(0)->GetGantt()->GetTimeScaleData();
    EXPECT_TRUE(copied.Rows[0] == TimeScaleRow(7, 2, 0));
    EXPECT_EQ(copied.AxisText.Size, 23.0f);
    // One Ctrl+Z: both views as they were.
    frame->OnCommand(Cmd::EditUndo, 0);
    wxTheApp->ProcessIdle();
    frame->TabRow()->TabSelected(1);
    auto* back = dynamic_cast<CVexoView*>(frame->ClientView());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetViewPart(0)->GetGantt(), nullptr);
    EXPECT_TRUE(back->GetViewPart(0)->GetGantt()->GetTimeScaleData()->Rows[0] == before.Rows[0]);
    doc->Modified = false;
}

TEST_F(PaneStylesTest, AnElementsStyleButtonStylesEverySelectedRowAsOneStep) {
    doc->ClearUndoStack();
    grid->SetCurrentRow(0);
    grid->Selection = {1, 0, 1, 2};
    std::vector<std::wstring> names;
    for (int r = 0; r < 4; ++r) {
        auto* task = dynamic_cast<CTask*>(grid->GetRowObject(r));
        ASSERT_NE(task, nullptr);
        names.push_back(task->Name);
    }
    auto tasksNow = [&] { return TasksNamed(*doc, names); };
    CPropertiesWnd& pane = *frame->PropertiesPane();
    pane.SetMode(CPropertiesWnd::Element);
    Settle();
    pane.ShowElement(tasksNow()[0], grid);
    // The first fill field that the pane lists.
    CTaskArray& tasks = doc->GetProject(0)->Tasks;
    int field = -1;
    for (int f = 1; f < tasks.GetFieldCount() && field < 0; ++f) {
        CFieldDef def;
        tasks.GetFieldDef(f, &def);
        if ((static_cast<uint64_t>(def.Flags) & 0x40000) && pane.RowOf(f)) field = f;
    }
    ASSERT_GT(field, 0) << "a fill row";
    for (CTask* t : tasksNow()) {
        CBar bar;
        t->GetStyleOf(field, bar);
        bar.Kind = 3;
        t->SetStyleOf(field, bar);
    }
    wxPGProperty* row = pane.RowOf(field);
    EXPECT_EQ(row->GetEditorClass(), wxPGEditor_TextCtrlAndButton);
    EXPECT_TRUE(row->HasFlag(wxPG_PROP_READONLY));
    EXPECT_TRUE(row->GetValueAsString().empty());
    auto kindOf = [field](CTask* t) {
        CBar bar;
        t->GetStyleOf(field, bar);
        return bar.Kind;
    };
    StyleAnswer answer;
    answer.change = [](CDrawing& d) {
        if (auto* fill = dynamic_cast<CFill*>(&d)) {
            fill->Kind = 0;
            fill->HatchPattern = 5;
        }
    };
    answer.ok = false;
    pane.OnClickButton(field);
    EXPECT_EQ(doc->UndoCaptions().size(), 0u) << "Cancel records nothing";
    for (CTask* t : tasksNow()) EXPECT_EQ(kindOf(t), 3);
    answer.ok = true;
    pane.OnClickButton(field);
    EXPECT_EQ(answer.calls, 2) << "one dialog for all the rows";
    ASSERT_EQ(doc->UndoCaptions().size(), 1u);
    std::vector<CTask*> now = tasksNow();
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(kindOf(now[static_cast<size_t>(r)]), 0);
        CBar bar;
        now[static_cast<size_t>(r)]->GetStyleOf(field, bar);
        EXPECT_EQ(bar.HatchPattern, 5);
    }
    EXPECT_EQ(kindOf(now[3]), 3) << "a row not selected keeps its style";
    EXPECT_FALSE(pane.m_bFillLock);
    frame->OnCommand(Cmd::EditUndo, 0);
    for (CTask* t : tasksNow()) EXPECT_EQ(kindOf(t), 3);
    // A read-only document gives the row no button, and the button nothing.
    doc->ReadOnly = true;
    pane.ShowElement(tasksNow()[0], grid);
    pane.OnClickButton(field);
    EXPECT_EQ(answer.calls, 2);
    doc->ReadOnly = false;
}

}  // namespace
}  // namespace lumora::test
