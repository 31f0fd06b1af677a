// The view part window over the sample project: its table and Gantt chart,
// the view-kind tabs, and the scroll bars that move rows and time.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/scrolbar.h>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "PinnedClock.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "views/form/Form.h"
#include "views/ViewGlobals.h"
#include "views/ViewHosts.h"
#include "views/ViewStandIns.h"
#include "views/calendar/CalendarPart.h"
#include "views/gantt/Gantt.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/placediagram/PlaceDiag.h"
#include "views/docview/VexoView.h"
#include "views/graph/Graph.h"
#include "views/map/VexoWeb.h"
#include "views/matrix/Matrix.h"
#include "views/timetable/TimeTable.h"
#include "views/almanac/Almanac.h"
#include "views/form/Form.h"
#include "views/viewpart/PartTabStrip.h"
#include "views/viewpart/VexoViewPart.h"
#include "views/viewpart/VexoViewPartTree.h"

namespace lumora::test {
namespace {

// The part over the sample project in a frame of its own; the frame goes
// with the test.
// The kinds the view-kind tabs hold, left to right.
std::vector<int> KindsOfTabs(const CVexoViewPart& part) {
    std::vector<int> out;
    for (const CPartTabStrip::Tab& tab : part.KindTabStrip->Tabs()) out.push_back(tab.Data);
    return out;
}

class VexoViewPart : public ::testing::Test {
protected:
    void Open(TimeValue start, TimeValue end, wxSize frameSize = wxSize(1000, 520), bool show = true) {
        BuildSampleProject(doc);
        view.Doc = &doc;
        view.Start = start;
        view.End = end;
        frame = new wxFrame(nullptr, wxID_ANY, "part", wxDefaultPosition, frameSize);
        part = new CVexoViewPart;
        ASSERT_TRUE(part->Create(frame, &view, 0, wxPoint(0, 0), frameSize - wxSize(20, 40)));
        if (show) frame->Show();
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        wxYield();
    }

    // Before the document: its project's status date is today.
    PinnedClock clock;
    TableSettingsGuard settings;
    CVexoDoc doc;
    FakeView view;
    wxFrame* frame = nullptr;
    CVexoViewPart* part = nullptr;
};

TEST_F(VexoViewPart, ShowsTheSampleTasksInItsTableBesideAGanttChart) {
    ASSERT_NO_FATAL_FAILURE(Open(TIME::MakeTime(2026, 1, 1), TIME::MakeTime(2026, 7, 1)));
    wxYield();

    // The table is made with the part, the Gantt chart for its kind.
    ASSERT_NE(part->Grid, nullptr);
    EXPECT_EQ(part->GetGrid(), part->Grid);
    EXPECT_EQ(part->ViewKind, 1);
    CGANTT* gantt = part->GetGantt();
    EXPECT_EQ(part->ActiveWindow, gantt);
    EXPECT_TRUE(gantt->IsShown());
    EXPECT_EQ(part->GetGantt(), gantt);
    EXPECT_EQ(part->Grid->GetChart(), gantt);
    EXPECT_EQ(gantt->Table, part->Grid);
    // The table stands right of the left strip and the chart right of the
    // table, both above the tab strip, with the split of 4 pixels between
    // them that moves the split.
    const int strip = static_cast<int>(40 * GetScreenScaleFactor()), divider = 4;
    EXPECT_EQ(part->Grid->GetPosition().x, strip);
    EXPECT_EQ(gantt->GetPosition().x, strip + part->Grid->GetSize().x + divider);
    EXPECT_EQ(gantt->GetPosition().x, strip + part->SplitterPos + 2);

    // Rows: one per task of the sample, in outline order.
    part->RefreshGrid();
    CProject* p = doc.GetProject(0);
    EXPECT_EQ(part->Grid->CGridTable::GetRowCount(), p->Tasks.GetSize());
    EXPECT_EQ(part->Grid->CGridTable::GetRowObject(0), p->Tasks.FirstRoot.get());

    // Kinds without a window here keep the part where it is.
    EXPECT_FALSE(part->SetViewKind(7));
    EXPECT_EQ(part->ViewKind, 1);
    EXPECT_EQ(part->KindTabStrip->Selected(), 0);
    // The tabs hold their kinds: the Gantt chart's, then the form's, the
    // time table's, the graph's, the matrix's, the map's and the place
    // diagram's.
    EXPECT_EQ(KindsOfTabs(*part), (std::vector<int>{1, 2, 3, 4, 5, 6, 8}));
    // The form is made when its tab is first chosen, over the same rows.
    EXPECT_EQ(part->FormIfMade(), nullptr);
    ASSERT_TRUE(part->SetViewKind(2));
    ASSERT_NE(part->FormIfMade(), nullptr);
    EXPECT_EQ(part->ActiveWindow, part->FormIfMade());
    EXPECT_EQ(part->FormIfMade()->Table, part->Grid);
    ASSERT_TRUE(part->SetViewKind(1));
    EXPECT_FALSE(part->FormIfMade()->IsShown());
    // Kind 9 on tasks is the almanac, never the calendar view.
    ASSERT_TRUE(part->SetViewKind(9));
    EXPECT_EQ(part->CalendarViewIfMade(), nullptr);
    ASSERT_NE(part->AlmanacIfMade(), nullptr);
    EXPECT_EQ(part->ActiveWindow, part->AlmanacIfMade());
    EXPECT_TRUE(part->AlmanacIfMade()->IsShown());
    EXPECT_EQ(part->AlmanacIfMade()->GetId(), part->PartIndex + CVexoViewPart::IdAlmanac);
    ASSERT_TRUE(part->SetViewKind(1));
    EXPECT_FALSE(part->AlmanacIfMade()->IsShown());
    // The graph is made when its tab is first chosen, over the same rows.
    EXPECT_EQ(part->GraphIfMade(), nullptr);
    ASSERT_TRUE(part->SetViewKind(4));
    CGraph* graph = part->GraphIfMade();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(part->ActiveWindow, graph);
    EXPECT_TRUE(graph->IsShown());
    EXPECT_FALSE(gantt->IsShown());
    EXPECT_EQ(graph->Table, part->Grid);
    ASSERT_TRUE(part->SetViewKind(1));
    EXPECT_FALSE(graph->IsShown());
    EXPECT_EQ(part->GraphIfMade(), graph);
    // The matrix likewise, over the same rows.
    EXPECT_EQ(part->MatrixIfMade(), nullptr);
    ASSERT_TRUE(part->SetViewKind(5));
    ASSERT_NE(part->MatrixIfMade(), nullptr);
    EXPECT_EQ(part->ActiveWindow, part->MatrixIfMade());
    EXPECT_EQ(part->MatrixIfMade()->Table, part->Grid);
    ASSERT_TRUE(part->SetViewKind(1));
    EXPECT_FALSE(part->MatrixIfMade()->IsShown());
    // The time table likewise, for kind 3.
    EXPECT_EQ(part->TimeTableIfMade(), nullptr);
    ASSERT_TRUE(part->SetViewKind(3));
    CTimeTable* timeTable = part->TimeTableIfMade();
    ASSERT_NE(timeTable, nullptr);
    EXPECT_EQ(part->ActiveWindow, timeTable);
    EXPECT_TRUE(timeTable->IsShown());
    EXPECT_EQ(timeTable->Table, part->Grid);
    ASSERT_TRUE(part->SetViewKind(1));
    EXPECT_FALSE(timeTable->IsShown());
    // A data-type switch empties the series of the old type's fields.
    graph->AddField(88, 0, 0, true, nullptr, false);
    ASSERT_TRUE(part->OnSelectDataType(402));
    EXPECT_EQ(part->DataType, 4);
    EXPECT_EQ(graph->GraphData.FieldCount(), 0);
    // With a base document whose view shows resources, a switch to them
    // takes that part's graph.
    {
        CVexoDoc base;
        auto view = std::make_unique<CVexoView>();
        view->ViewPartCount = 2;
        view->GetViewPart(1)->DataType = 4;
        CGraph source;
        source.AddField(26, 0, 0, true, nullptr, false);
        source.AddField(161, 1, 0, true, nullptr, false);
        view->GetViewPart(1)->KeepGraphSettings(source);
        base.Views.push_back(std::move(view));
        doc.BaseDocument = &base;
        ASSERT_TRUE(part->OnSelectDataType(401));
        ASSERT_TRUE(part->OnSelectDataType(402));
        doc.BaseDocument = nullptr;
        ASSERT_EQ(graph->GraphData.FieldCount(), 2);
        EXPECT_EQ(graph->GraphData.GetField(0)->FieldNo, 26);
        EXPECT_EQ(graph->GraphData.GetField(1)->FieldNo, 161);
        EXPECT_EQ(graph->GraphData.GetField(1)->Kind, 1);
    }
    ASSERT_TRUE(part->OnSelectDataType(403));
    // The last tab shows the place diagram (kind 8) in the chart's place.
    ASSERT_EQ(part->KindTabStrip->TabData(part->KindTabStrip->TabCount() - 1), 8);
    ASSERT_TRUE(part->SetViewKind(8));
    CPlaceDiag* places = part->GetPlaceDiag();
    EXPECT_EQ(part->ActiveWindow, places);
    EXPECT_TRUE(places->IsShown());
    EXPECT_FALSE(gantt->IsShown());
    EXPECT_EQ(part->Grid->GetChart(), places);
    EXPECT_EQ(places->Table, part->Grid);
    EXPECT_EQ(part->KindTabStrip->Selected(), part->KindTabStrip->TabCount() - 1);
    EXPECT_EQ(places->GetPosition().x, strip + part->Grid->GetSize().x + divider);
    ASSERT_TRUE(part->SetViewKind(1));
    EXPECT_TRUE(gantt->IsShown());
    EXPECT_FALSE(places->IsShown());

    // The time scroll bar counts minutes over sixteen years and stands at
    // the view's start: a start in 2026 lies past 2025, so its years are
    // 2018 to 2033; moving the thumb moves the range, keeping its length.
    const TimeValue from = TIME::MakeTime(2018, 1, 1);
    const int minutes = static_cast<int>((TIME::MakeTime(2033, 12, 31) - from) / 60);
    EXPECT_EQ(part->TimeScrollBar->GetRange() - part->TimeScrollBar->GetPageSize(), minutes);
    EXPECT_EQ(part->TimeScrollBar->GetThumbPosition(), static_cast<int>((view.Start - from) / 60));
    const TimeValue length = view.End - view.Start;
    wxScrollEvent move(wxEVT_SCROLL_THUMBTRACK, part->TimeScrollBar->GetId(),
                       static_cast<int>((TIME::MakeTime(2026, 3, 1) - from) / 60));
    part->TimeScrollBar->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(view.Start, TIME::MakeTime(2026, 3, 1));
    EXPECT_EQ(view.End - view.Start, length);
    wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, part->TimeScrollBar->GetId(), move.GetPosition());
    part->TimeScrollBar->GetEventHandler()->ProcessEvent(release);
    EXPECT_EQ(part->TimeScrollBar->GetThumbPosition(), move.GetPosition()) << "the bar keeps its years";
    // A start in 2015 takes the bar to 2010 to 2025.
    view.Start = TIME::MakeTime(2015, 6, 1);
    view.End = view.Start + length;
    part->UpdateTimeScrollBar();
    EXPECT_EQ(part->TimeScrollBar->GetRange() - part->TimeScrollBar->GetPageSize(),
              static_cast<int>((TIME::MakeTime(2025, 12, 31) - TIME::MakeTime(2010, 1, 1)) / 60));
    EXPECT_EQ(part->TimeScrollBar->GetThumbPosition(),
              static_cast<int>((view.Start - TIME::MakeTime(2010, 1, 1)) / 60));
    view.Start = TIME::MakeTime(2026, 3, 1);
    view.End = view.Start + length;
    part->UpdateTimeScrollBar();

    // The row scroll bar moves the table's top row (a page shorter than
    // the rows).
    part->SetSize(980, 200);
    wxYield();
    ASSERT_LT(part->Grid->PageRows + 3, part->Grid->CGridTable::GetRowCount());
    wxScrollEvent rows(wxEVT_SCROLL_THUMBTRACK, part->RowScrollBar->GetId(), 3);
    part->RowScrollBar->GetEventHandler()->ProcessEvent(rows);
    EXPECT_EQ(part->Grid->GetLayout().TopRow, 3);
    EXPECT_EQ(part->RowScrollBar->GetThumbPosition(), 3);

    KeepScreenshot(part->Grid->Snapshot().ConvertToImage(), "viewpart-table");
}

// The refresh after an edit rebuilds the rows with the repaint held back and
// then redraws the part: the table and the chart paint once each, and the
// screen shows the chart as it is now drawn, the edited bar included.
TEST_F(VexoViewPart, ARedrawAfterAnEditPaintsTableAndChartOnceWithTheChange) {
    ASSERT_NO_FATAL_FAILURE(Open(TIME::MakeTime(2026, 10, 26), TIME::MakeTime(2027, 1, 31)));
    part->RefreshGrid();
    for (int k = 0; k < 20; ++k) wxYield();
    CGANTT* gantt = part->GetGantt();
    unsigned tablePaints = 0, chartPaints = 0;
    part->Grid->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++tablePaints;
        e.Skip();
    });
    gantt->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++chartPaints;
        e.Skip();
    });
    ASSERT_EQ(gantt->GetLastPaintPath(), CVexoWnd::PaintPath::Buffered);
    const wxImage before = gantt->GetPaintedPicture().ConvertToImage();

    CProject* p = doc.GetProject(0);
    CTask* task = nullptr;
    for (CBaseData* d : p->Tasks)
        if (CTask* t = AsTask(d); !task && t && !AsItem(t)->HasChildren()) task = t;
    ASSERT_NE(task, nullptr);
    const TimeValue finish = TaskPlan(*task).Finish;
    std::wstring days = L"12";
    AsItem(task)->SetFieldText(TaskField::PlanDur, days);
    p->Recalculate();
    ASSERT_GT(TaskPlan(*task).Finish, finish);
    part->RepaintLater = true;
    part->RefreshGrid();
    part->RepaintLater = false;
    part->Redraw();
    EXPECT_EQ(tablePaints, 1u);
    EXPECT_EQ(chartPaints, 1u);

    // What the paint put on the screen is the chart as drawn now.
    ASSERT_EQ(gantt->GetLastPaintPath(), CVexoWnd::PaintPath::Buffered);
    const wxImage shown = gantt->GetPaintedPicture().ConvertToImage();
    const wxImage drawn = gantt->Snapshot().ConvertToImage();
    ASSERT_EQ(shown.GetWidth(), drawn.GetWidth());
    ASSERT_EQ(shown.GetHeight(), drawn.GetHeight());
    const size_t bytes = static_cast<size_t>(shown.GetWidth()) * static_cast<size_t>(shown.GetHeight()) * 3;
    EXPECT_TRUE(std::equal(shown.GetData(), shown.GetData() + bytes, drawn.GetData()));
    EXPECT_FALSE(std::equal(before.GetData(), before.GetData() + bytes, shown.GetData()));
}

TEST_F(VexoViewPart, EachDataTypeGetsBackTheChartSettingsItHad) {
    ASSERT_NO_FATAL_FAILURE(Open(TIME::MakeTime(2026, 1, 1), TIME::MakeTime(2026, 7, 1), wxSize(900, 400), false));
    CGANTT* gantt = part->GetGantt();
    // Tasks hide one bar layer, places another; each type keeps its own
    // over several switches, also when a type comes back twice.
    const int tasks = 403, places = 543;
    gantt->Data.ShowBar2 = 0;
    gantt->Data.ShowBar3 = 1;
    struct Step {
        int command;
        int type;
        uint8_t bar2, bar3;
    };
    ASSERT_TRUE(part->OnSelectDataType(places));
    // A type not shown before starts from the settings shown.
    EXPECT_EQ(gantt->Data.ShowBar2, 0);
    gantt->Data.ShowBar2 = 1;
    gantt->Data.ShowBar3 = 0;
    for (Step st : {Step{tasks, 1, 0, 1}, Step{places, 7, 1, 0}, Step{tasks, 1, 0, 1}, Step{places, 7, 1, 0}}) {
        ASSERT_TRUE(part->OnSelectDataType(st.command)) << st.command;
        EXPECT_EQ(part->DataType, st.type);
        EXPECT_EQ(gantt->Data.ShowBar2, st.bar2) << "type " << st.type;
        EXPECT_EQ(gantt->Data.ShowBar3, st.bar3) << "type " << st.type;
    }
}

TEST_F(VexoViewPart, SheetTabsSelectSheetsAndTheLastTabAddsOne) {
    ASSERT_NO_FATAL_FAILURE(Open(TIME::MakeTime(2026, 1, 1), TIME::MakeTime(2026, 7, 1)));
    wxYield();
    auto labels = [&] {
        std::vector<std::wstring> out;
        for (const CPartTabStrip::Tab& tab : part->SheetTabStrip->Tabs()) out.push_back(tab.Label);
        return out;
    };
    const int n = part->GetSheetCount();
    ASSERT_GE(n, 1);
    ASSERT_EQ(part->SheetTabStrip->TabCount(), n + 1);
    EXPECT_EQ(labels().back(), L"+");
    EXPECT_EQ(part->SheetTabStrip->Selected(), 0);
    // The tabs stand under the table, over its last pixels, left of the
    // column scroll bar, which takes the room the tabs leave.
    part->SheetTabWidth = 200;
    part->RecalcLayout();
    EXPECT_TRUE(part->ColumnScrollBar->IsShown());
    EXPECT_EQ(part->SheetTabStrip->GetPosition().y, part->Grid->GetSize().y - 4);
    EXPECT_GE(part->ColumnScrollBar->GetPosition().x,
              part->SheetTabStrip->GetPosition().x + part->SheetTabStrip->GetSize().x);

    // The last tab makes a sheet of the default columns there and selects it.
    const int columns = part->Grid->GetColumnCount();
    part->SelectTableLayout(n);
    EXPECT_EQ(part->GetSheetCount(), n + 1);
    EXPECT_EQ(part->Grid->GetLayout().CurrentSheet, n);
    EXPECT_EQ(part->Grid->GetColumnCount(), columns);
    std::vector<std::wstring> expected = labels();
    ASSERT_EQ(expected.size(), static_cast<size_t>(n + 2));
    EXPECT_EQ(expected[static_cast<size_t>(n)], LoadResString(714));
    EXPECT_EQ(expected.back(), L"+");
    EXPECT_EQ(part->SheetTabStrip->Selected(), n);
    // The rows are those of the sheet's collection.
    EXPECT_EQ(part->Grid->CGridTable::GetRowCount(), doc.GetProject(0)->Tasks.GetSize());
    part->SelectTableLayout(0);
    EXPECT_EQ(part->Grid->GetLayout().CurrentSheet, 0);
    EXPECT_EQ(part->SheetTabStrip->Selected(), 0);
    // While the part updates itself the add tab makes nothing.
    part->Updating = true;
    part->SelectTableLayout(part->GetSheetCount());
    EXPECT_EQ(part->GetSheetCount(), n + 1);
    part->Updating = false;
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// A page that keeps the scripts it is given and answers each with no value.
class ScriptLog : public IMapPage {
public:
    std::vector<std::string>* Scripts = nullptr;
    void Navigate(const std::wstring&) override {}
    bool IsLoaded() override { return true; }
    bool Run(const std::string& script, std::wstring& answer) override {
        Scripts->push_back(script);
        answer = L"R";
        return true;
    }
};

TEST_F(VexoViewPart, TheMapTabShowsTheMapAndAnAddressGoesToItsPage) {
    Open(TIME::MakeTime(2026, 11, 2), TIME::MakeTime(2026, 12, 2));
    EXPECT_FALSE(part->FetchGeocodes(L"Main Street 1")) << "no map is shown";
    ASSERT_TRUE(part->SetViewKind(6));
    CVexoWeb* web = part->WebViewIfMade();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(part->ActiveWindow, web);
    std::vector<std::string> scripts;
    auto page = std::make_unique<ScriptLog>();
    page->Scripts = &scripts;
    web->SetPage(std::move(page));
    EXPECT_TRUE(part->FetchGeocodes(L"Main \"Street\" 1"));
    ASSERT_FALSE(scripts.empty());
    EXPECT_NE(scripts.back().find("window[\"fetchGeocodes\"]"), std::string::npos) << scripts.back();
    EXPECT_NE(scripts.back().find("[\"Main \\\"Street\\\" 1\"]"), std::string::npos) << scripts.back();
    // Calendars show in the calendar view, other data in the almanac.
    ASSERT_TRUE(part->SetViewKind(9));
    EXPECT_EQ(part->ActiveWindow, part->AlmanacIfMade());
    part->SetDataType(11);
    ASSERT_TRUE(part->SetViewKind(9));
    ASSERT_NE(part->CalendarViewIfMade(), nullptr);
    EXPECT_EQ(part->ActiveWindow, part->CalendarViewIfMade());
    EXPECT_FALSE(web->IsShown());
}

// The view-kind tabs that show, by their place in the data type's row.
std::set<int> ShownKindTabs(CVexoViewPart& part) {
    std::set<int> out;
    const CPartTabStrip& strip = *part.KindTabStrip;
    for (int i = 0; i < strip.TabCount(); ++i) {
        const int kind = strip.TabData(i);
        out.insert(kind == 9 || kind == 8 ? CVexoViewPart::kViewKinds - 1 : kind - 1);
    }
    return out;
}

// The strip's tab of kind, pressed as the toolkit reports a press.
void ClickKindTab(CVexoViewPart& part, int kind) {
    CPartTabStrip& strip = *part.KindTabStrip;
    const int tab = strip.FindData(kind);
    ASSERT_GE(tab, 0) << kind;
    wxAuiNotebookEvent press(wxEVT_AUINOTEBOOK_PAGE_CHANGING, strip.GetId());
    press.SetSelection(tab);
    press.SetOldSelection(strip.Selected());
    press.SetEventObject(&strip);
    strip.GetEventHandler()->ProcessEvent(press);
}

// The tab of kind is the marked one.
bool KindTabMarked(CVexoViewPart& part, int kind) {
    return part.KindTabStrip->Selected() >= 0 && part.KindTabStrip->Selected() == part.KindTabStrip->FindData(kind);
}

TEST_F(VexoViewPart, TheViewKindTabsFollowADataTypeSwitchAndTheLastTabOfCalendarsIsTheCalendar) {
    // Wide enough for every tab.
    ASSERT_NO_FATAL_FAILURE(Open(TIME::MakeTime(2026, 1, 1), TIME::MakeTime(2026, 7, 1), wxSize(1400, 520)));
    wxYield();
    CPartTabStrip& strip = *part->KindTabStrip;
    EXPECT_EQ(ShownKindTabs(*part), (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    // Milestones have the Gantt chart only.
    ASSERT_TRUE(part->OnSelectDataType(399));
    EXPECT_EQ(ShownKindTabs(*part), std::set<int>{0});
    EXPECT_TRUE(KindTabMarked(*part, 1));
    // Calendars show in the calendar, which is their last tab.
    ASSERT_TRUE(part->OnSelectDataType(397));
    EXPECT_EQ(KindsOfTabs(*part), (std::vector<int>{1, 9}));
    EXPECT_EQ(strip.TabLabel(1), LoadResText(729));
    EXPECT_EQ(part->ViewKind, 9);
    EXPECT_EQ(strip.Selected(), 1);
    ClickKindTab(*part, 1);
    EXPECT_EQ(part->ViewKind, 1);
    EXPECT_EQ(strip.Selected(), 0);
    ClickKindTab(*part, 9);
    EXPECT_EQ(part->ViewKind, 9);
    ASSERT_NE(part->CalendarViewIfMade(), nullptr);
    EXPECT_EQ(part->ActiveWindow, part->CalendarViewIfMade());
    // Places: the same tab is the place diagram.
    ASSERT_TRUE(part->OnSelectDataType(543));
    EXPECT_EQ(KindsOfTabs(*part), (std::vector<int>{1, 2, 3, 4, 5, 6, 8}));
    EXPECT_EQ(strip.TabLabel(6), LoadResText(71));
    ClickKindTab(*part, 8);
    EXPECT_EQ(part->ViewKind, 8);
    EXPECT_TRUE(KindTabMarked(*part, 8));
    // Back on tasks every tab is there again.
    ASSERT_TRUE(part->OnSelectDataType(403));
    EXPECT_EQ(ShownKindTabs(*part), (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(VexoViewPart, AViewKindTabHiddenByTheUserLevelLeavesItsKindShownAndSteppingPassesItOver) {
    ASSERT_NO_FATAL_FAILURE(Open(TIME::MakeTime(2026, 1, 1), TIME::MakeTime(2026, 7, 1), wxSize(1400, 520)));
    wxYield();
    struct Reset {
        ~Reset() { SetUserLevelQuery(nullptr); }
    } reset;
    ASSERT_TRUE(part->SetViewKind(5));
    SetUserLevelQuery([](const std::wstring& key) {
        return key != L"ShowTimeScaleOptionMatrix" && key != L"ShowTimeScaleOptionGraph";
    });
    // A resize keeps the tabs the part has; the options applied (157) take
    // the user level's.
    part->SetSize(wxSize(1300, 500));
    part->RecalcLayout();
    EXPECT_EQ(ShownKindTabs(*part), (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(part->RunPartCommand(157));
    EXPECT_EQ(ShownKindTabs(*part), (std::set<int>{0, 1, 2, 5, 6}));
    // The matrix stays on; no tab is pressed for it.
    EXPECT_EQ(part->ViewKind, 5);
    EXPECT_EQ(part->KindTabStrip->Selected(), -1);
    // From the time table the next tab is the map's, and back.
    ASSERT_TRUE(part->SetViewKind(3));
    IViewPartHost& host = *part;
    host.StepViewKindTab(1);
    EXPECT_EQ(part->ViewKind, 6);
    EXPECT_TRUE(KindTabMarked(*part, 6));
    host.StepViewKindTab(-1);
    EXPECT_EQ(part->ViewKind, 3);
}

TEST_F(VexoViewPart, ALanguageSwitchGivesTheTabsAndTheItemTreeButtonsTheirTextsAgain) {
    ASSERT_NO_FATAL_FAILURE(Open(TIME::MakeTime(2026, 1, 1), TIME::MakeTime(2026, 7, 1), wxSize(1400, 520)));
    wxYield();
    ASSERT_TRUE(part->RunPartCommand(34387)) << "the item tree pane";
    ASSERT_NE(part->ItemTree, nullptr);
    ASSERT_NE(part->TreeClearButton, nullptr);
    const std::vector<wxWindow*> made = {part->TreeClearButton, part->TreeButtons[0], part->TreeButtons[1],
                                         part->TreeButtons[2], part->TreeButtons[3]};
    for (wxWindow* w : made) w->SetLabel("x");
    part->KindTabStrip->SetTabLabel(5, L"x");
    part->ItemTree->SetToolTip("x");
    part->UpdateCaptions();
    // The same windows, with their texts.
    const std::vector<wxWindow*> after = {part->TreeClearButton, part->TreeButtons[0], part->TreeButtons[1],
                                          part->TreeButtons[2], part->TreeButtons[3]};
    EXPECT_EQ(after, made);
    const int captions[] = {34010, 34101, 660, 659, 34930};
    for (size_t k = 0; k < made.size(); ++k) EXPECT_EQ(made[k]->GetLabel().ToStdWstring(), LoadResText(captions[k])) << k;
    EXPECT_EQ(part->KindTabStrip->TabLabel(5), LoadResText(657));
    EXPECT_EQ(part->ItemTree->GetToolTipText().ToStdWstring(), LoadResText(705));
}

}  // namespace
}  // namespace lumora::test
