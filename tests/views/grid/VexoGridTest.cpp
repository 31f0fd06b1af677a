// The table window in a frame: its member controls, its binding to the
// sample's tasks and the calendar pop-up.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/calctrl.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/generic/calctrlg.h>
#include <wx/popupwin.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "views/grid/GridTableFixture.h"
#include "model/options/VexoData.h"
#include "model/core/Globals.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridStyleCombo.h"
#include "views/grid/VexoGrid.h"
#include <wx/dcmemory.h>

namespace lumora::test {
namespace {

TEST(VexoGrid, MadeInAFrameAndBoundToTheSampleTasks) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    FakeGridPart part;
    part.doc = &doc;
    part.type = DataType::Task;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "table", wxDefaultPosition, wxSize(900, 500));
    auto* grid = new CVexoGrid;
    grid->Part = &part;
    ASSERT_TRUE(grid->Create(frame, wxID_ANY, wxDefaultPosition, wxSize(880, 460)));
    frame->Show();
    wxYield();

    // The member controls exist and wait hidden.
    ASSERT_NE(grid->CellEdit, nullptr);
    EXPECT_FALSE(grid->CellEdit->IsShown());
    ASSERT_NE(grid->ListCombo, nullptr);
    EXPECT_FALSE(grid->ListCombo->IsShown());
    EXPECT_TRUE(grid->ListCombo->HasFlag(wxCB_READONLY));
    EXPECT_FALSE(grid->EditCombo->HasFlag(wxCB_READONLY));
    ASSERT_NE(grid->Tree, nullptr);
    EXPECT_FALSE(grid->TreePopup->IsShown());
    EXPECT_NE(grid->Tree->GetStateImageList(), nullptr) << "check boxes as state images";
    ASSERT_TRUE(grid->Month);
    EXPECT_FALSE(grid->Month->IsShown());
    EXPECT_TRUE(grid->Month->Calendar()->HasFlag(wxCAL_SHOW_WEEK_NUMBERS));
    for (wxControl* b : {grid->MenuButton, grid->FilterButton, grid->GroupButton}) ASSERT_NE(b, nullptr);
    EXPECT_EQ(grid->MenuButton->GetId(), 193);
    EXPECT_EQ(grid->FilterButton->GetId(), 179);
    EXPECT_EQ(grid->GroupButton->GetId(), 178);
    ASSERT_NE(grid->ZoomSlider, nullptr);
    EXPECT_EQ(grid->ZoomSlider->GetMin(), 10);
    EXPECT_EQ(grid->ZoomSlider->GetMax(), 800);
    EXPECT_EQ(grid->ZoomSlider->GetValue(), 100);

    // Bound to the tasks of the sample: one row per task.
    CProject* p = doc.GetProject(0);
    EXPECT_EQ(grid->GetDataArray(), &p->Tasks);
    p->Tasks.ForEachInOutline([&](CBaseHier* t) { grid->AddRow(t); });
    ASSERT_EQ(grid->CGridTable::GetRowCount(), p->Tasks.GetSize());
    const int name = grid->GetColumns().FindField(14);
    ASSERT_GT(name, 0);
    auto* first = static_cast<CTask*>(grid->CGridTable::GetRowObject(0));
    EXPECT_EQ(grid->CellText(name, 0), first->Name);
    // The rows that charts read: below the header, one row height each.
    float y = 0, h = 0;
    grid->GetRowRect(2, y, h);
    EXPECT_FLOAT_EQ(h, 18.0f * grid->GetPartZoom());
    EXPECT_FLOAT_EQ(y, (40.0f + 2 * 18.0f) * grid->GetPartZoom());
    EXPECT_GT(grid->CGridTable::CalcPageRows(true, 1.0f, 0), 10);

    // The calendar shows the free days of its month in bold.
    grid->CurrentRow = 0;
    grid->Month->ShowAt(grid->ClientToScreen(wxPoint(50, 50)), TIME::MakeTime(2026, 12, 1));
    wxYield();
    EXPECT_TRUE(grid->Month->IsShown());
    wxCalendarDateAttr* christmas = grid->Month->Calendar()->GetAttr(25);
    ASSERT_NE(christmas, nullptr);
    EXPECT_EQ(christmas->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(grid->Month->Calendar()->GetAttr(28), nullptr);  // a Monday
    grid->Month->Hide();
    frame->Destroy();
    wxYield();
}


// A click on a style cell drops down the palette, each entry drawn as a
// sample; the pick is the task's new style.
TEST(VexoGrid, AResizePlacesTheToolButtonsByTheElementInfoSettingAndWithoutZoomControlsShowsAt100) {
    TableSettingsGuard settings;
    CVexoDoc doc;
    BuildSampleProject(doc);
    FakeGridPart part;
    part.doc = &doc;
    part.type = DataType::Task;
    ValueGuard<bool> zoomControls(Options().GridZoom, true);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "table", wxDefaultPosition, wxSize(700, 400));
    auto* grid = new CVexoGrid;
    grid->Part = &part;
    ASSERT_TRUE(grid->Create(frame, wxID_ANY, wxDefaultPosition, wxSize(600, 300)));
    frame->Show();
    wxYield();
    const wxControl* buttons[3] = {grid->MenuButton, grid->FilterButton, grid->GroupButton};
    struct Case {
        const char* what;
        bool elementInfo, gridZoom;
        bool shown;
        float zoomAfter;
    };
    const Case cases[] = {
        {"both on: shown, the zoom kept", true, true, true, 1.6f},
        {"no element info: all three hidden", false, true, false, 1.6f},
        {"no zoom controls: shown, back to 100 %", true, false, true, 1.0f},
    };
    int width = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetElementInfoShown(c.elementInfo);
        Options().GridZoom = c.gridZoom;
        grid->SetZoomValue(1.6f);
        grid->SetSize(width += 10, 300);
        wxYield();
        for (const wxControl* b : buttons) {
            EXPECT_EQ(b->IsShown(), c.shown) << b->GetId();
            EXPECT_EQ(b->GetRect().GetBottom(), 301) << "along the bottom edge, 2 below less 20";
        }
        EXPECT_FLOAT_EQ(grid->GetZoom(), c.zoomAfter);
        EXPECT_EQ(grid->ZoomSlider->GetValue(), static_cast<int>(c.zoomAfter * 100));
    }
    SetElementInfoShown(true);
    grid->Part = nullptr;
    frame->Destroy();
    wxYield();
}

TEST(VexoGrid, AStyleCellDropsDownThePaletteAsSamples) {
    TableSettingsGuard settings;
    CVexoDoc doc;
    BuildSampleProject(doc);
    CVexoData& options = Options();
    ValueGuard<std::vector<CFill>> fills(options.FillPalette, {});
    for (Argb c : {0xFFFF0000u, 0xFF0000FFu}) {
        CFill f;
        f.Kind = 1;
        f.Color1 = f.Color2 = c;
        f.Outline.Width = 0;
        options.FillPalette.push_back(f);
    }
    FakeGridPart part;
    part.doc = &doc;
    part.type = DataType::Task;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "table", wxDefaultPosition, wxSize(700, 400));
    auto* grid = new CVexoGrid;
    grid->Part = &part;
    ASSERT_TRUE(grid->Create(frame, wxID_ANY, wxDefaultPosition, wxSize(680, 360)));
    frame->Show();
    CProject* p = doc.GetProject(0);
    p->Tasks.ForEachInOutline([&](CBaseHier* t) { grid->AddRow(t); });
    CGridColumnArray& set = grid->GetColumns();
    set.AddColumn(&p->Tasks, TaskField::BGStyle, 80);
    const int column = set.GetSize() - 1;
    grid->GoToCell(column, 0);
    ASSERT_TRUE(grid->OpenCellDropDown(column, 0));
    wxYield();
    ASSERT_NE(grid->StyleCombo, nullptr);
    EXPECT_TRUE(grid->StyleCombo->IsShown());
    EXPECT_EQ(grid->StyleCombo->GetCount(), 2u);
    EXPECT_EQ(grid->StyleCombo->GetStyleKind(), 2);
    EXPECT_TRUE(grid->IsComboDropped());
    // Entry 1 paints the blue fill.
    wxBitmap bitmap(60, 20);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        grid->StyleCombo->DrawSample(dc, wxRect(0, 0, 60, 20), 1);
    }
    EXPECT_TRUE(NearColour(bitmap.ConvertToImage(), 30, 10, 0xFF0000FFu, 8));
    grid->StyleCombo->Dismiss();
    grid->StyleCombo->Hide();

    grid->StyleCombo->SetSelection(0);
    wxCommandEvent picked(wxEVT_COMBOBOX, grid->StyleCombo->GetId());
    picked.SetInt(0);
    picked.SetEventObject(grid->StyleCombo);
    grid->StyleCombo->GetEventHandler()->ProcessEvent(picked);
    EXPECT_EQ(static_cast<CTask*>(grid->CGridTable::GetRowObject(0))->Fill().Color1, 0xFFFF0000u);
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_FALSE(grid->StyleCombo->IsShown());
    grid->Part = nullptr;
    frame->Destroy();
    wxYield();
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// The rows that a chart's group drag and its selection span take.
TEST(VexoGrid, TheSelectedRowsAreTheRectanglesRowsAndTheMarkedOnesButNotTheCurrentCellAlone) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    FakeGridPart part;
    part.doc = &doc;
    part.type = DataType::Task;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "table", wxDefaultPosition, wxSize(900, 500));
    auto* grid = new CVexoGrid;
    grid->Part = &part;
    ASSERT_TRUE(grid->Create(frame, wxID_ANY, wxDefaultPosition, wxSize(880, 460)));
    CProject* p = doc.GetProject(0);
    p->Tasks.ForEachInOutline([&](CBaseHier* t) { grid->AddRow(t); });
    ASSERT_GE(grid->CGridTable::GetRowCount(), 6);
    struct Case {
        const char* what;
        std::array<int32_t, 4> selection;
        std::vector<int> marked;
        std::vector<int> rows;
    } cases[] = {
        {"the current cell alone", {2, 3, 2, 3}, {}, {}},
        {"a rectangle of rows", {1, 1, 3, 3}, {}, {1, 2, 3}},
        {"corners given backwards", {3, 4, 1, 2}, {}, {2, 3, 4}},
        {"marked rows and the current cell", {2, 0, 2, 0}, {4, 5}, {0, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < grid->CGridTable::GetRowCount(); ++i) grid->GetRow(i)->Marked = 0;
        for (int m : c.marked) grid->GetRow(m)->Marked = 1;
        grid->Selection = c.selection;
        EXPECT_EQ(grid->GetSelectedRows(), c.rows);
    }
    // The whole table: every row.
    grid->Selection = {-2, -2, -2, -2};
    EXPECT_EQ(static_cast<int>(grid->GetSelectedRows().size()), grid->CGridTable::GetRowCount());
    frame->Destroy();
    wxYield();
}

}  // namespace
}  // namespace lumora::test

#include "views/ViewStandIns.h"
#include "views/graph/FloatingGraph.h"
#include "views/graph/Graph.h"

namespace lumora::test {
namespace {

class MessageBar : public IDocumentListener {
public:
    std::vector<std::wstring> Lines;
    void OnDocumentChanged(CVexoDoc&, const CChangeNotice& notice) override {
        if (notice.Kind == ChangeKind::Message) Lines.push_back(notice.Text);
    }
};

int QuickGraphCount(wxWindow* main) {
    int n = 0;
    for (wxWindow* w : main->GetChildren())
        if (dynamic_cast<CFloatingGraphFrame*>(w)) ++n;
    return n;
}

// Alt+click on a number cell: one floating graph for the main window, of
// the column's field, the clicked row first among the selected, over the
// rows' span widened by a fifth; inside the main window from the edge too.
TEST(VexoGrid, AltClickOnANumberCellOpensTheOneQuickGraph) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    FakeGridPart part;
    part.doc = &doc;
    part.type = DataType::Task;
    FakeView view;
    view.Doc = &doc;
    FakeViewPart host;
    host.Doc = &doc;
    host.View = &view;
    host.DataType = DataType::Task;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "table", wxPoint(0, 0), wxSize(900, 500));
    auto* grid = new CVexoGrid;
    grid->Part = &part;
    grid->ViewPart = &host;
    grid->View = &view;
    ASSERT_TRUE(grid->Create(frame, wxID_ANY, wxDefaultPosition, wxSize(880, 460)));
    frame->Show();
    wxYield();
    CProject* p = doc.GetProject(0);
    p->Tasks.ForEachInOutline([&](CBaseHier* t) { grid->AddRow(t); });
    CGridColumnArray& set = grid->GetColumns();
    set.AddColumn(&p->Tasks, TaskField::PlanDur, 80);
    const int duration = set.GetSize() - 1;
    const int name = set.FindField(14);
    ASSERT_GE(grid->CGridTable::GetRowCount(), 6);

    // The rows' span.
    TimeValue first = 0, last = 0;
    for (int r = 0; r < grid->CGridTable::GetRowCount(); ++r) {
        CBaseData* o = grid->CGridTable::GetRowObject(r);
        if (o->GetStart() != 0 && (first == 0 || o->GetStart() < first)) first = o->GetStart();
        last = std::max(last, o->GetFinish());
    }
    ASSERT_LT(first, last);

    EXPECT_FALSE(grid->ShowQuickGraph(name, 1)) << "a text column takes no graph";
    EXPECT_EQ(QuickGraphCount(frame), 0);

    grid->GoToCell(duration, 2);
    grid->Selection = {-2, 2, -2, 4};
    ASSERT_TRUE(grid->ShowQuickGraph(duration, 3));
    wxYield();
    CFloatingGraphFrame* quick = grid->GetQuickGraph();
    ASSERT_NE(quick, nullptr);
    ASSERT_NE(quick->Graph, nullptr);
    EXPECT_TRUE(quick->IsShown());
    const CGraph& graph = *quick->Graph;
    ASSERT_TRUE(graph.ElementSubsetInUse);
    ASSERT_EQ(graph.ElementSubset.size(), 3u);
    EXPECT_EQ(graph.ElementSubset[0], grid->CGridTable::GetRowObject(3)) << "the clicked row first";
    EXPECT_EQ(graph.ElementSubset[1], grid->CGridTable::GetRowObject(2));
    EXPECT_EQ(graph.ElementSubset[2], grid->CGridTable::GetRowObject(4));
    ASSERT_EQ(graph.GraphData.Fields.size(), 1u);
    EXPECT_EQ(graph.GraphData.Fields[0]->FieldNo, TaskField::PlanDur);
    EXPECT_GE(graph.GraphData.PeriodUnit, 2);
    EXPECT_LE(graph.GraphData.PeriodUnit, 18);
    const TimeValue fifth = (last - first) / 5;
    EXPECT_EQ(quick->GetViewStart(), first - fifth);
    EXPECT_EQ(quick->GetViewEnd(), last + fifth);
    const wxRect main = frame->GetScreenRect();
    EXPECT_TRUE(main.Contains(quick->GetScreenRect())) << "placed inside the main window";

    // A second one from the last row reuses the window, keeps the size the
    // user gave it, and still stays inside.
    quick->SetSize(wxSize(420, 300));
    wxYield();
    const int bottom = grid->CGridTable::GetRowCount() - 1;
    grid->GoToCell(duration, bottom);
    grid->Selection = {duration, bottom, duration, bottom};
    ASSERT_TRUE(grid->ShowQuickGraph(duration, bottom));
    wxYield();
    EXPECT_EQ(QuickGraphCount(frame), 1) << "one quick graph per main window";
    ASSERT_EQ(grid->GetQuickGraph(), quick);
    EXPECT_EQ(quick->GetSize(), wxSize(420, 300));
    EXPECT_TRUE(main.Contains(quick->GetScreenRect()));
    ASSERT_EQ(quick->Graph->ElementSubset.size(), 1u);

    // Deleted elements leave it, and the table that filled it takes it
    // along when it goes.
    std::unordered_set<const CBaseData*> doomed{quick->Graph->ElementSubset[0]};
    ForgetInFloatingGraphs(frame, doomed);
    EXPECT_TRUE(quick->Graph->ElementSubset.empty());
    grid->Destroy();
    wxYield();
    EXPECT_EQ(quick->Graph, nullptr);
    EXPECT_FALSE(quick->IsShown());
    frame->Destroy();
    wxYield();
}

// A column header's tip is its field's description; the message bar
// repeats every new tip on one line. A clickable field's cell under the
// pointer is the hot cell.
TEST(VexoGrid, AHeadersTipIsItsFieldsDescriptionEchoedOnOneLine) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    MessageBar bar;
    CDocumentSubscription subscription(doc, bar);
    FakeGridPart part;
    part.doc = &doc;
    part.type = DataType::Task;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "table", wxPoint(0, 0), wxSize(900, 500));
    auto* grid = new CVexoGrid;
    grid->Part = &part;
    ASSERT_TRUE(grid->Create(frame, wxID_ANY, wxDefaultPosition, wxSize(880, 460)));
    frame->Show();
    wxYield();
    CProject* p = doc.GetProject(0);
    p->Tasks.ForEachInOutline([&](CBaseHier* t) { grid->AddRow(t); });
    const int name = grid->GetColumns().FindField(14);
    ASSERT_GT(name, 0);
    p->Tasks.GetDescriptionRef(14) = L"What the task is called\nshown in bars";
    EXPECT_EQ(grid->GetHeaderTip(name), L"What the task is called\nshown in bars");
    EXPECT_EQ(grid->GetHeaderTip(0), L"") << "the row-number column has no field";

    // The pointer resting in the middle of the name column's header.
    float x = 0, y = 0, w = 0, h = 0;
    grid->GetCellRect(x, y, w, h, name, 0);
    wxMouseEvent move(wxEVT_MOTION);
    move.m_x = static_cast<int>(x + w / 2);
    move.m_y = 10;
    move.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(grid->GetToolTipText(), wxString("What the task is called\nshown in bars"));
    ASSERT_EQ(bar.Lines.size(), 1u);
    EXPECT_EQ(bar.Lines[0], L"What the task is called shown in bars");
    // The same tip again says nothing new.
    grid->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(bar.Lines.size(), 1u);

    // Over the outline column (a clickable field) a row's cell is the hot
    // cell; elsewhere there is none.
    grid->GetColumns().AddColumn(&p->Tasks, 10, 40);
    const int outline = grid->GetColumns().GetSize() - 1;
    EXPECT_EQ(grid->HotColumn(), -1);
    grid->GetCellRect(x, y, w, h, outline, 2);
    move.m_x = static_cast<int>(x + w / 2);
    move.m_y = static_cast<int>(y + h / 2);
    grid->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(grid->HotColumn(), outline);
    EXPECT_EQ(grid->HotRow(), 2);
    grid->GetCellRect(x, y, w, h, name, 2);
    move.m_x = static_cast<int>(x + w / 2);
    grid->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(grid->HotColumn(), -1);
    EXPECT_EQ(grid->HotRow(), -1);
    frame->Destroy();
    wxYield();
}

// Help on the table is its topic; the mouse's back and forward buttons step
// through the part's sheets and stop before the tab that adds one.
TEST(VexoGrid, HelpAndTheExtraButtonsReachTheirTopicAndTheSheets) {
    class SheetPart : public FakeGridPart {
    public:
        void SelectTableLayout(int sheet) override { chosen.push_back(sheet); }
        std::vector<int> chosen;
    };
    CVexoDoc doc;
    BuildSampleProject(doc);
    SheetPart part;
    part.doc = &doc;
    part.type = DataType::Task;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "table", wxDefaultPosition, wxSize(900, 500));
    auto* grid = new CVexoGrid;
    grid->Part = &part;
    ASSERT_TRUE(grid->Create(frame, wxID_ANY, wxDefaultPosition, wxSize(880, 460)));
    frame->Show();
    wxYield();
    int topic = -1;
    SetHelpTopicHandler([&](int t) { topic = t; });
    wxHelpEvent help(wxEVT_HELP, grid->GetId());
    help.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(help);
    SetHelpTopicHandler(nullptr);
    EXPECT_EQ(topic, 21400);

    // Two sheets and the tab that adds one: forward from the second goes
    // nowhere, back from it to the first, forward from the first to the
    // second.
    CGridLayout& layout = grid->GetLayout();
    auto& sheets = layout.GetTypeSheets(DataType::Task);
    while (sheets.GetSize() < 2) grid->InsertDefaultSheet(sheets.GetSize(), L"More");
    part.chosen.clear();
    auto press = [&](wxEventType type) {
        wxMouseEvent e(type);
        e.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(e);
    };
    layout.CurrentSheet = 1;
    press(wxEVT_AUX2_DOWN);
    EXPECT_TRUE(part.chosen.empty());
    press(wxEVT_AUX1_DOWN);
    EXPECT_EQ(part.chosen, std::vector<int>{0});
    layout.CurrentSheet = 0;
    press(wxEVT_AUX1_DOWN);
    press(wxEVT_AUX2_DOWN);
    EXPECT_EQ(part.chosen, (std::vector<int>{0, 1})) << "nothing before the first sheet";
    frame->Destroy();
    wxYield();
}

}  // namespace
}  // namespace lumora::test

#include "views/ValueDialogsStub.h"
#include "ScriptedStyleEditor.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/grid/GridHosts.h"

namespace lumora::test {
namespace {

// Answers the field-name question with a given name and counts the asks.
struct NameAnswer : CValueDialogsStub {
    bool AskValue(CValueQuestion& q) override {
        ++asked;
        shown = q.Value;
        q.Value = L"Title";
        return true;
    }
    int asked = 0;
    std::wstring shown;
};

TEST(VexoGrid, ADoubleClickOnAColumnHeaderRenamesItsFieldInOneStep) {
    TableSettingsGuard settings;
    NameAnswer answers;
    IValueDialogs* before = ValueDialogs();
    SetValueDialogs(&answers);
    struct Case {
        const char* what;
        bool readOnly, ctrl, onBorder;
        int asked;
        const wchar_t* name;
    };
    const Case cases[] = {
        {"a plain double click asks the name", false, false, false, 1, L"Title"},
        {"with Ctrl a column without a formula is renamed too", false, true, false, 1, L"Title"},
        {"a read-only document asks nothing", true, false, false, 0, nullptr},
        {"on the column's border it is the resize and asks nothing", false, false, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVexoDoc doc;
        BuildSampleProject(doc);
        doc.ReadOnly = c.readOnly;
        FakeGridPart part;
        part.doc = &doc;
        part.type = DataType::Task;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "table", wxDefaultPosition, wxSize(900, 500));
        auto* grid = new CVexoGrid;
        grid->Part = &part;
        ASSERT_TRUE(grid->Create(frame, wxID_ANY, wxDefaultPosition, wxSize(880, 460)));
        frame->Show();
        CTaskArray& tasks = doc.GetProject(0)->Tasks;
        tasks.ForEachInOutline([&](CBaseHier* t) { grid->AddRow(t); });
        const int column = grid->GetColumns().FindField(14);
        ASSERT_GT(column, 0);
        const std::wstring old = tasks.FieldName(14);
        float x, y, w, h;
        grid->GetCellRect(x, y, w, h, column, 0);
        answers.asked = 0;
        // The toolkit gives the second press as a press first; the question
        // takes its release, so the drag that press began (a Ctrl move)
        // must end with the double click.
        auto mouse = [&](wxEventType type, int atX, bool left) {
            wxMouseEvent e(type);
            e.m_x = atX;
            e.m_y = 4;
            e.m_controlDown = c.ctrl;
            e.m_leftDown = left;
            e.SetEventObject(grid);
            grid->GetEventHandler()->ProcessEvent(e);
        };
        const int atX = static_cast<int>(c.onBorder ? x + w : x + w / 2);
        mouse(wxEVT_LEFT_DOWN, atX, true);
        mouse(wxEVT_LEFT_DCLICK, atX, true);
        if (c.asked) {
            float nx, ny, nw, nh;
            grid->GetCellRect(nx, ny, nw, nh, column + 1, 0);
            mouse(wxEVT_MOTION, static_cast<int>(nx + nw / 2), true);
            EXPECT_EQ(grid->GetColumns().FindField(14), column) << "no column moves after the question";
        }
        if (grid->HasCapture()) grid->ReleaseMouse();
        EXPECT_EQ(answers.asked, c.asked);
        EXPECT_EQ(tasks.FieldName(14), c.name ? std::wstring(c.name) : old);
        EXPECT_EQ(doc.UndoStack.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(answers.shown, old) << "the question shows the present name";
        }
        EXPECT_FALSE(grid->EditorOpen) << "no cell editor opens";
        grid->Part = nullptr;
        frame->Destroy();
        wxYield();
    }
    SetValueDialogs(before);
}

// The frame's panels as a test sees them: the formula and text editors.
class PanelFrame : public IGridFrame {
public:
    PanelFrame() : m_before(GetGridFrame()) { SetGridFrame(this); }
    ~PanelFrame() override { SetGridFrame(m_before); }
    void ShowSelectionSummary(const std::wstring&, const std::wstring&, const std::wstring*) override {}
    void ShowCellValue(const std::wstring&) override {}
    bool EditColumnFormula(CBaseArray*, int field) override {
        formulaField = field;
        return true;
    }
    bool EditElementText(CBaseData* element, int field, const std::wstring& text, int, int, int width,
                         int height, int captionId) override {
        textCaption = captionId;
        textElement = element;
        textField = field;
        this->text = text;
        textSize = {width, height};
        return true;
    }
    void ShowActuals(CTask*, int field, CGridTable*) override { actualsField = field; }
    int formulaField = -1, actualsField = -1;
    CBaseData* textElement = nullptr;
    int textCaption = 0;
    int textField = -1;
    std::wstring text;
    wxSize textSize;

private:
    IGridFrame* m_before;
};

// A part whose task fields take the task pools' value lists, as the view
// part's do.
class ListedPart : public FakeGridPart {
public:
    std::vector<std::wstring>* GetFieldValueList(int field) override {
        return doc && field >= TaskField::Text1 ? doc->TaskPools().GetValueList(field - TaskField::Text1) : nullptr;
    }
};

struct PickSouth : CValueDialogsStub {
    bool EditValues(wxWindow*, std::vector<std::wstring>*, std::wstring* chosen, const wxFont*) override {
        ++asked;
        if (chosen) *chosen = L"South";
        return true;
    }
    int asked = 0;
};

TEST(VexoGrid, ADoubleClickOnABodyCellOpensTheFirstEditorItsCellTakes) {
    TableSettingsGuard settings;
    const bool option78 = Options().Option78;
    struct Case {
        const char* what;
        int field;
        bool inPlaceOption;
        bool recorded;     // the task has actuals recorded on the field
        int formulaField;  // opened in the frame's panel (-1: none)
        int actualsField;  // listed in the properties pane (-1: none)
        bool editor;       // the in-place editor opens
        int listAsked, styleAsked;
        const wchar_t* textAfter;  // the cell's text afterwards (null: unchanged)
        size_t steps;
    };
    const Case cases[] = {
        {"a calculated cell opens its column's formula", TaskField::Number1, false, false, TaskField::Number1, -1,
         false, 0, 0, nullptr, 0},
        {"a value-list cell takes the picked text", TaskField::Text1, false, false, -1, -1, false, 1, 0, L"South", 1},
        {"with every cell edited in place the list waits", TaskField::Text1, true, false, -1, -1, true, 0, 0,
         nullptr, 0},
        {"a text cell opens the editor", TaskField::Name, false, false, -1, -1, true, 0, 0, nullptr, 0},
        {"a field with recorded actuals lists them in the properties pane", TaskField::Number1 + 1, false, true, -1,
         TaskField::Number1 + 1, false, 0, 0, nullptr, 0},
        {"a cell no editor takes edits its element's text style", TaskField::SumAmounts, false, false, -1, -1, false,
         0, 1, nullptr, 0},
        {"a style cell opens its style before every cell is edited in place", TaskField::Font, true, false, -1, -1,
         false, 0, 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVexoDoc doc;
        BuildSampleProject(doc);
        doc.RecalcAll();
        doc.ClearUndoStack();
        CTaskArray& tasks = doc.GetProject(0)->Tasks;
        tasks.GetFormulaRef(TaskField::Number1) = L"1+1";
        CTask* task = tasks.GetTask(0);
        std::wstring north = L"North";
        task->SetFieldText(TaskField::Text1, north);
        *doc.TaskPools().GetValueList(0) = {L"", L"North", L"South"};
        Options().Option78 = c.inPlaceOption;
        CActuals actual;
        actual.Field = c.field;
        if (c.recorded) task->ActualsList.push_back(&actual);
        PanelFrame panels;
        PickSouth lists;
        IValueDialogs* before = ValueDialogs();
        SetValueDialogs(&lists);
        int styleAsked = 0;
        ScriptedStyleEditor styles([&](CDrawing&) { return ++styleAsked, false; });
        ListedPart part;
        part.doc = &doc;
        part.type = DataType::Task;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "table", wxDefaultPosition, wxSize(900, 500));
        auto* grid = new CVexoGrid;
        grid->Part = &part;
        ASSERT_TRUE(grid->Create(frame, wxID_ANY, wxDefaultPosition, wxSize(880, 460)));
        frame->Show();
        tasks.ForEachInOutline([&](CBaseHier* t) { grid->AddRow(t); });
        grid->GetColumns().InsertColumn(&tasks, 1, c.field);
        grid->UpdateColumnPositions();
        const int column = grid->GetColumns().FindField(c.field);
        ASSERT_GT(column, 0);
        const std::wstring old = grid->CellText(column, 0);
        float x, y, w, h;
        grid->GetCellRect(x, y, w, h, column, 0);
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK}) {
            wxMouseEvent e(type);
            e.m_x = static_cast<int>(x + w / 2);
            e.m_y = static_cast<int>(y + h / 2);
            e.m_leftDown = true;
            e.SetEventObject(grid);
            grid->GetEventHandler()->ProcessEvent(e);
        }
        if (grid->HasCapture()) grid->ReleaseMouse();
        EXPECT_EQ(panels.formulaField, c.formulaField);
        EXPECT_EQ(panels.actualsField, c.actualsField);
        EXPECT_EQ(grid->EditorOpen != 0, c.editor);
        EXPECT_EQ(lists.asked, c.listAsked);
        EXPECT_EQ(styleAsked, c.styleAsked);
        EXPECT_EQ(grid->CellText(column, 0), c.textAfter ? std::wstring(c.textAfter) : old);
        EXPECT_EQ(doc.UndoStack.size(), c.steps);
        SetValueDialogs(before);
        grid->Part = nullptr;
        frame->Destroy();
        wxYield();
        task->ActualsList.clear();
    }
    Options().Option78 = option78;
}

TEST(VexoGrid, ADoubleClickOnARowsMemoMarkOpensTheStoredMemoInTheFramesTextPanel) {
    TableSettingsGuard settings;
    CVexoDoc doc;
    BuildSampleProject(doc);
    CTaskArray& tasks = doc.GetProject(0)->Tasks;
    CTask* task = tasks.GetTask(1);
    std::wstring memo = L"Check the slab";
    task->SetFieldText(TaskField::TaskMemo, memo);
    PanelFrame panels;
    FakeGridPart part;
    part.doc = &doc;
    part.type = DataType::Task;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "table", wxDefaultPosition, wxSize(900, 500));
    auto* grid = new CVexoGrid;
    grid->Part = &part;
    ASSERT_TRUE(grid->Create(frame, wxID_ANY, wxDefaultPosition, wxSize(880, 460)));
    frame->Show();
    tasks.ForEachInOutline([&](CBaseHier* t) { grid->AddRow(t); });
    grid->Refresh();
    grid->Update();
    wxYield();
    const CMemoArea* mark = nullptr;
    for (const CMemoArea& a : grid->MemoAreas)
        if (a.Object == task) mark = &a;
    ASSERT_TRUE(mark) << "the painted row shows its memo mark";
    const GridRectF rect = mark->Rect;
    auto click = [&](int atX, int atY) {
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK}) {
            wxMouseEvent e(type);
            e.m_x = atX;
            e.m_y = atY;
            e.m_leftDown = true;
            e.SetEventObject(grid);
            grid->GetEventHandler()->ProcessEvent(e);
        }
        if (grid->HasCapture()) grid->ReleaseMouse();
    };
    // Beside the mark in the row header: nothing.
    click(2, static_cast<int>(rect.y + rect.height / 2));
    EXPECT_EQ(panels.textElement, nullptr);
    click(static_cast<int>(rect.x + rect.width / 2), static_cast<int>(rect.y + rect.height / 2));
    EXPECT_EQ(panels.textElement, task);
    EXPECT_EQ(panels.textField, TaskField::TaskMemo);
    EXPECT_EQ(panels.text, memo);
    EXPECT_EQ(panels.textSize.GetHeight(), 200);
    EXPECT_EQ(panels.textCaption, 436) << "the panel is captioned as a memo";
    EXPECT_FALSE(grid->EditorOpen);
    EXPECT_TRUE(doc.UndoStack.empty()) << "the panel's OK makes the step";
    // A read-only document opens nothing.
    panels.textElement = nullptr;
    doc.ReadOnly = true;
    click(static_cast<int>(rect.x + rect.width / 2), static_cast<int>(rect.y + rect.height / 2));
    EXPECT_EQ(panels.textElement, nullptr);
    grid->Part = nullptr;
    frame->Destroy();
    wxYield();
}

}  // namespace
}  // namespace lumora::test
