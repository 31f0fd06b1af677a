#include "views/viewpart/VexoViewPart.h"
#include "views/viewpart/PartTabStrip.h"
#include "views/viewpart/ViewKindTabs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/scrolbar.h>
#include <wx/textdlg.h>

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/TaskReads.h"
#include "views/ElementDialogs.h"
#include "views/ViewGlobals.h"
#include "views/WindowPicture.h"
#include "views/timescale/GanttData.h"
#include "views/timescale/TimeScale.h"
#include "views/controls/VexoImageBtn.h"
#include "views/grid/VexoGrid.h"
#include "model/options/VexoData.h"
#include "views/paint/DataTypeIcons.h"
#include "views/paint/StylePaint.h"
#include "views/PopupMenus.h"
#include "views/viewpart/DataTypeMenu.h"
#include "views/viewpart/LayoutPane.h"
#include "views/viewpart/VexoViewPartTree.h"

namespace lumora {

namespace {
constexpr int kCopyPartPicture = 33789;
constexpr int kSaveFilterFile = 33981, kSaveNamedFilter = 34104, kCopyElement = 1278, kPasteElement = 1276;
constexpr int kItemTreePane = 34387, kClearItemTree = 34010, kTreeInvert = 34101, kTreeChartsOnly = 34930;
constexpr int kDataTypeMenu = 32844, kMasterLink = 33370, kApplySettings = 157;
constexpr int kTableOnly = 34522, kChartOnly = 34523, kBothPanes = 34524;
constexpr int kToChart = 88, kToTable = 89;
// The left strip is this wide, times the screen scale.
constexpr int kStripWidth = 40;
static_assert(kViewKindTabCount == CVexoViewPart::kViewKinds);

// The time scroll bar spans these years, in minutes.
// The time scroll bar counts minutes over sixteen years, 2010 to 2025, so
// that a drag of a few pixels moves the range by months, not by decades; a
// visible start outside those years stands in the middle of sixteen years
// of its own, as the thumb must show where the range is.
void TimeScrollYears(TimeValue viewStart, TimeValue& first, TimeValue& last) {
    first = TIME::MakeTime(2010, 1, 1);
    last = TIME::MakeTime(2025, 12, 31);
    if (viewStart >= first && viewStart <= last) return;
    const int year = TIME::GetYear(viewStart);
    first = TIME::MakeTime(year - 8, 1, 1);
    last = TIME::MakeTime(year + 7, 12, 31);
}
constexpr int kTimePage = 50000;

// The part's view-kind tabs as its data type and the user level have them.
ViewKindTabRow KindTabsOf(int dataType) {
    return ViewKindTabsFor(dataType, [](const wchar_t* key) { return IsUserLevelShown(key); });
}

// The left strip's picture buttons are named for those who look at the
// window tree.
const wchar_t* const kDataTypeButtonName = L"DataTypeButton";
const wchar_t* const kLinkButtonName = L"LinkButton";
// Where the picture stands inside either button.
constexpr int kStripImageX = 3, kStripImageY = 5;

std::wstring KindTabCaption(const ViewKindTab& tab, int k) {
    std::wstring caption = tab.Caption ? LoadResText(tab.Caption) : std::wstring();
    return caption.empty() ? std::to_wstring(k + 1) : caption;
}

}  // namespace

CVexoViewPart::CVexoViewPart() {
    // The picture view is held from the start: its settings travel with
    // the part's record whether or not its window is made.
    if (const CChartMaker* maker = ChartMakerOf(ChartKind::Picture)) {
        m_picture.reset(maker->Make());
        m_picture->ViewPart = this;
    }
}

CVexoViewPart::~CVexoViewPart() {
    // The table and the charts go with the window; the part forgets them.
    Table = nullptr;
    // A made picture window is one of the children that go with it.
    if (m_pictureMade) (void)m_picture.release();
    m_charts.fill(nullptr);
}

void CVexoViewPart::CopyFrom(CVexoViewPart& other) {
    if (&other == this) return;
    CViewPartCore::CopyFrom(other);
    if (m_picture && other.m_picture) m_picture->CopyPartSettings(*other.m_picture);
}

bool CVexoViewPart::Create(wxWindow* parent, IViewHost* view, int partIndex, const wxPoint& pos, const wxSize& size) {
    Updating = true;
    View = view;
    PartIndex = partIndex;
    if (!CVexoWnd::Create(parent, wxID_ANY, pos, size)) return false;
    // The part as a picture: its table and chart as the screen shows them.
    PartCommands().On(kCopyPartPicture, [this] { PutPictureOnClipboard(AreaPicture(this, {Grid, ActiveWindow})); },
                      [](CCmdUI& ui) { ui.Enabled = true; });
    // The item tree: its pane, clearing every filter, its two switches.
    PartCommands().On(kItemTreePane, [this] { ToggleItemTreePane(); }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = IsItemTreeShown();
    });
    PartCommands().On(kClearItemTree, [this] { ClearItemTree(); }, [](CCmdUI& ui) { ui.Enabled = true; });
    PartCommands().On(kSaveFilterFile, [this] { OnSaveFilterFile(); }, [](CCmdUI& ui) { ui.Enabled = true; });
    PartCommands().On(kSaveNamedFilter, [this] { SaveNamedFilter(); }, [this](CCmdUI& ui) { ui.Enabled = !IsReadOnly(); });
    PartCommands().On(kCopyElement, [this] { OnCopyElement(); }, [](CCmdUI& ui) { ui.Enabled = true; });
    PartCommands().On(kPasteElement, [this] { OnPasteElement(); },
                      [this](CCmdUI& ui) { ui.Enabled = !IsReadOnly() && CanPasteElement(); });
    for (int id : {kTreeInvert, kTreeChartsOnly})
        PartCommands().On(id, [this, id] { ToggleTreeOption(id); }, [this, id](CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = (TreeOptions & (id == kTreeInvert ? 1 : 2)) != 0;
        });
    BuildStripCommands();
    BuildMenuCommands();
    KindTabStrip = new CPartTabStrip(this, partIndex + IdViewKindTabs, true);
    KindTabStrip->SetName("ViewKindTabs");
    KindTabStrip->Clicked = [this](int tab) {
        if (const int kind = KindTabStrip->TabData(tab)) SetViewKind(kind);
    };
    RefreshKindTabs();
    SheetTabStrip = new CPartTabStrip(this, wxID_ANY, true);
    SheetTabStrip->SetName("SheetTabs");
    // The strip may be rebuilt by the choice: not inside its own handler.
    SheetTabStrip->Clicked = [this](int tab) {
        CallAfter([this, tab] {
            SelectTableLayout(tab);
            FillTableTabs(Grid ? Grid->GetLayout().CurrentSheet : 0);
            if (Grid) {
                ShowLayoutInPane(*Grid, GetDocument());
                // The keys go to the table again, not to a tab.
                Grid->SetFocus();
            }
        });
    };
    // A press on the current sheet's tab shows its layout in the properties
    // pane too (another tab's does through its selection).
    SheetTabStrip->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        e.Skip();
        const int tab = SheetTabStrip->TabAt(e.GetPosition());
        if (Grid && tab >= 0 && tab < GetSheetCount() && tab == Grid->GetLayout().CurrentSheet)
            CallAfter([this] {
                if (Grid) ShowLayoutInPane(*Grid, GetDocument());
            });
    });
    SheetTabStrip->Dropped = [this](int from, int to) {
        CallAfter([this, from, to] {
            MoveSheet(from, to);
            if (Grid) Grid->SetFocus();
        });
    };
    // The sheet popup, over the tab it opened on.
    SheetTabStrip->RightClicked = [this](int tab, const wxPoint& at) {
        if (tab < GetSheetCount() && Grid && Grid->GetLayout().CurrentSheet != tab) {
            SelectTableLayout(tab);
            ShowLayoutInPane(*Grid, GetDocument());
        }
        ShowSheetMenu(ScreenToClient(SheetTabStrip->ClientToScreen(at)));
    };
    ColumnScrollBar = new wxScrollBar(this, partIndex + IdColumnScrollBar, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    TimeScrollBar = new wxScrollBar(this, partIndex + IdTimeScrollBar, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    Grid = new CVexoGrid;
    Grid->Part = this;
    Grid->ViewPart = this;
    Grid->View = view;
    Table = Grid;
    Grid->Create(this, partIndex + IdGrid);
    TakeKeptSettings<CGridTable>(SlotTable, *Grid);
    // A record stored without sheets (a view never on screen) takes the
    // default sheets, as a new table does.
    if (GetSheetCount() == 0) Grid->LoadDefaultLayout();
    // The strip's two buttons, each sending its command; the help text is the
    // command's.
    const int button = static_cast<int>(kStripWidth * GetScreenScaleFactor());
    for (int command : {kDataTypeMenu, kMasterLink}) {
        auto* b = new CVexoImageBtn(this, wxID_ANY, wxPoint(command == kDataTypeMenu ? -1 : 0, 0),
                                    wxSize(button, button + 2));
        b->SetName(command == kDataTypeMenu ? kDataTypeButtonName : kLinkButtonName);
        b->BackgroundFill = &Options().ElementNameFill;
        b->ImageOffsetX = kStripImageX;
        b->ImageOffsetY = kStripImageY;
        b->SetHelpText(wxString(LoadResText(command).c_str()), command);
        b->Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) { RunPartCommand(command); });
        (command == kDataTypeMenu ? DataTypeButton : LinkButton) = b;
    }
    UpdateTypeIcon();
    UpdateLinkIcon();
    RowScrollBar = new wxScrollBar(this, partIndex + IdRowScrollBar, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    RowScrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, &CVexoViewPart::OnRowScroll, this);
    RowScrollBar->Bind(wxEVT_SCROLL_LINEUP, &CVexoViewPart::OnRowScroll, this);
    RowScrollBar->Bind(wxEVT_SCROLL_LINEDOWN, &CVexoViewPart::OnRowScroll, this);
    RowScrollBar->Bind(wxEVT_SCROLL_PAGEUP, &CVexoViewPart::OnRowScroll, this);
    RowScrollBar->Bind(wxEVT_SCROLL_PAGEDOWN, &CVexoViewPart::OnRowScroll, this);
    RowScrollBar->Bind(wxEVT_SCROLL_THUMBRELEASE, &CVexoViewPart::OnRowScroll, this);
    ColumnScrollBar->Bind(wxEVT_SCROLL_CHANGED, &CVexoViewPart::OnColumnScroll, this);
    ColumnScrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, &CVexoViewPart::OnColumnScroll, this);
    TimeScrollBar->Bind(wxEVT_SCROLL_CHANGED, &CVexoViewPart::OnTimeScroll, this);
    TimeScrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, &CVexoViewPart::OnTimeScroll, this);
    TimeScrollBar->Bind(wxEVT_SCROLL_THUMBRELEASE, &CVexoViewPart::OnTimeScroll, this);
    Bind(wxEVT_SIZE, &CVexoViewPart::OnSize, this);
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION}) Bind(type, &CVexoViewPart::OnDividerMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dividerDrag = false; });
    // A right click on the part's own surface (the strip) opens the
    // element-name menu.
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) { ShowElementNameMenu(e.GetPosition()); });
    Grid->SetFocus();
    const int kind = ViewKind;
    ViewKind = 0;
    if (!SetViewKind(kind)) SetViewKind(1);
    UpdateTimeScrollBar();
    Updating = false;
    FillTableTabs(-1);
    RecalcLayout();
    return true;
}

CVexoDoc* CVexoViewPart::GetDocument() {
    if (Document) return Document;
    return View ? View->GetViewDocument() : nullptr;
}

std::vector<CTimeScale*> CVexoViewPart::TimeWindows() const {
    std::vector<CTimeScale*> out;
    // In the kinds' order: the Gantt chart first, the picture view last;
    // the form has no time scale of its own to follow.
    for (size_t k = 0; k < m_charts.size(); ++k)
        if (m_charts[k] && k != static_cast<size_t>(ChartKind::Form)) out.push_back(m_charts[k]);
    if (m_pictureMade) out.push_back(m_picture.get());
    return out;
}

CTimeScale* CVexoViewPart::MakeChart(ChartKind kind) {
    if (kind == ChartKind::Picture) {
        if (!m_picture) return nullptr;
        if (!m_pictureMade) {
            m_picture->ViewPart = this;
            m_picture->View = View;
            m_picture->Table = Grid;
            ChartMakerOf(ChartKind::Picture)->Create(*m_picture, this, PartIndex + IdPictureView);
            m_pictureMade = true;
            m_picture->Hide();
        }
        return m_picture.get();
    }
    CTimeScale*& chart = m_charts[static_cast<size_t>(kind)];
    if (chart) return chart;
    const CChartMaker* maker = ChartMakerOf(kind);
    if (!maker) return nullptr;
    if (maker->Prepare) maker->Prepare(*this);
    chart = maker->Make();
    chart->ViewPart = this;
    chart->View = View;
    chart->Table = Grid;
    maker->Create(*chart, this, PartIndex + maker->WindowId);
    const int slot = SlotOfChart(kind);
    // A part that read nothing for it shows, for some kinds, the base
    // document's chart of its type, not an empty one.
    const bool read = slot >= 0 && HasKeptSettings(slot);
    if (slot >= 0) TakeKeptSettings(slot, *chart);
    if (maker->Adopt) maker->Adopt(*chart, read);
    chart->Hide();
    return chart;
}

CTimeScale* CVexoViewPart::ShownChart(ChartKind kind) const {
    CTimeScale* chart = ChartIfMade(kind);
    return chart && chart->IsShown() ? chart : nullptr;
}

bool CVexoViewPart::RangeFlag() const {
    const CTimeScale* calendar = ChartIfMade(ChartKind::Calendar);
    return calendar && calendar->OwnRange;
}

void CVexoViewPart::ShowInChartPlace(CTimeScale* chart) {
    ActiveWindow = chart;
    ShowOnly(chart);
    if (Grid) Grid->SetChart(chart);
    LayoutDirty = true;
    RecalcLayout();
    chart->PositionToolButtons();
    chart->Redraw();
}

void CVexoViewPart::ShowPictureView() {
    if (CTimeScale* picture = MakeChart(ChartKind::Picture)) ShowInChartPlace(picture);
}

void CVexoViewPart::ShowBudget() {
    if (CTimeScale* budget = MakeChart(ChartKind::Budget)) ShowInChartPlace(budget);
}

// The shown form takes its commands (view kind 2).
bool CVexoViewPart::RunWindowCommand(int id) {
    CTimeScale* form = ViewKind == 2 ? ShownChart(ChartKind::Form) : nullptr;
    return form && form->RunShownCommand(id);
}

bool CVexoViewPart::UpdateWindowCommand(int id, bool& enabled, bool& checked) {
    CTimeScale* form = ViewKind == 2 ? ShownChart(ChartKind::Form) : nullptr;
    return form && form->UpdateShownCommand(id, enabled, checked);
}

void CVexoViewPart::SwapDisplayRecords(int from, int to) {
    // Switching type changes no window: without a chart there is nothing
    // to keep.
    CTimeScale* gantt = ChartIfMade(ChartKind::Gantt);
    if (!gantt) return;
    CGANTTData& data = static_cast<CGANTTData&>(*gantt->GetTimeScaleData());
    const int n = static_cast<int>(DisplayRecords.size());
    if (from >= 0 && from < n) {
        auto& record = DisplayRecords[static_cast<size_t>(from)];
        if (record) *record = data;
        else record = std::make_unique<CGANTTData>(data);
    }
    if (to >= 0 && to < n && to != from && DisplayRecords[static_cast<size_t>(to)])
        data = *DisplayRecords[static_cast<size_t>(to)];
}

void CVexoViewPart::ResetChartFields() {
    if (CTimeScale* matrix = ChartIfMade(ChartKind::Matrix)) matrix->ResetValueFields();
    if (CTimeScale* timeTable = ChartIfMade(ChartKind::TimeTable)) timeTable->ResetValueFields();
    if (CTimeScale* graph = ChartIfMade(ChartKind::Graph)) {
        graph->ResetValueFields();
        return;
    }
    // A graph made later would take what was kept for the old type: it
    // keeps the adopted definition, or no fields, instead.
    const CChartMaker* maker = ChartMakerOf(ChartKind::Graph);
    if (!maker) return;
    std::unique_ptr<CTimeScale> scratch(maker->Make());
    scratch->ViewPart = this;
    scratch->View = View;
    scratch->ResetValueFields();
    KeepChartSettings(ChartKind::Graph, *scratch);
}

void CVexoViewPart::ShowOnly(CVexoWnd* window) {
    for (CTimeScale* chart : m_charts)
        if (chart && chart != window) chart->Hide();
    if (m_pictureMade && m_picture.get() != window) m_picture->Hide();
    if (window) window->Show();
}

void CVexoViewPart::RefreshKindTabs() {
    m_kindTabs = KindTabsOf(DataType);
    m_kindTabsType = DataType;
    if (!KindTabStrip) return;
    std::vector<CPartTabStrip::Tab> shown;
    for (size_t k = 0; k < m_kindTabs.size(); ++k)
        if (m_kindTabs[k].Shown && m_kindTabs[k].Kind && CanShowViewKind(m_kindTabs[k].Kind))
            shown.push_back({KindTabCaption(m_kindTabs[k], static_cast<int>(k)), m_kindTabs[k].Kind});
    KindTabStrip->SetTabs(shown);
    // A kind whose tab is hidden shows with no tab marked.
    KindTabStrip->Select(KindTabStrip->FindData(ViewKind));
}

void CVexoViewPart::StepViewKindTab(int step) {
    if (m_kindTabsType != DataType) RefreshKindTabs();
    const ViewKindTabRow& tabs = m_kindTabs;
    const int k = ShownTabOfKind(tabs, ViewKind);
    if (k < 0 || step == 0) return;
    // The next shown tab that way; hidden ones are passed over.
    int to = k + (step > 0 ? 1 : -1);
    while (to >= 0 && to < kViewKinds && !tabs[static_cast<size_t>(to)].Shown) to += step > 0 ? 1 : -1;
    if (to < 0 || to >= kViewKinds) return;
    SetViewKind(tabs[static_cast<size_t>(to)].Kind);
}


int CVexoViewPart::ViewStepCaption() {
    if (View)
        if (const int caption = View->ViewStepCaption(); caption >= 0) return caption;
    return CViewPartCore::ViewStepCaption();
}

bool CVexoViewPart::SetViewKind(int kind) {
    if (!CanShowViewKind(kind)) {
        // The tab stays with the kind shown.
        if (KindTabStrip) KindTabStrip->Select(KindTabStrip->FindData(ViewKind));
        return false;
    }
    const bool wasLocation = ViewKind != 0 && CViewPartCore::IsLocationTaskView();
    if (Grid) {
        Grid->GetLayout().LocationTask = 0;
        Grid->Show();
    }
    const ChartKind chartKind = kind == 8   ? ChartKind::PlaceDiag
                                : kind == 4 ? ChartKind::Graph
                                : kind == 5 ? ChartKind::Matrix
                                // Kind 9 is the calendar view for calendars and
                                // the almanac for every other data type.
                                : kind == 9 && DataType == 11 ? ChartKind::Calendar
                                : kind == 9                   ? ChartKind::Almanac
                                : kind == 6 ? ChartKind::Map
                                : kind == 3 ? ChartKind::TimeTable
                                : kind == 2 ? ChartKind::Form
                                            : ChartKind::Gantt;
    CTimeScale* chart = MakeChart(chartKind);
    if (!chart) return false;
    ActiveWindow = chart;
    ShowOnly(chart);
    if (Grid) Grid->SetChart(chart);
    LayoutDirty = true;
    ViewKind = kind;
    if (wasLocation) {
        if (Grid) Grid->GetLayout().TopRow = 0;
        RefreshGrid();
    }
    chart->Table = Grid;
    chart->ViewPart = this;
    chart->View = View;
    if (Grid) Grid->GetLayout().LocationTask = CViewPartCore::IsLocationTaskView() ? 1 : 0;
    if (KindTabStrip) KindTabStrip->Select(KindTabStrip->FindData(kind));
    RecalcLayout();
    // The form follows the part's type and the current row.
    if (kind == 2) chart->FollowPartKind();
    Redraw();
    return true;
}

bool CVexoViewPart::IsElementNameVisible() const { return Options().ElementName && ElementNameOn; }

int CVexoViewPart::GetSheetTabWidth() const {
    return ClampedSheetTabWidth(Options().ElementTabs, SheetTabWidth, SplitterPos);
}

PartLayoutInput CVexoViewPart::LayoutInput() {
    PartLayoutInput in;
    const wxSize client = GetClientSize();
    in.W = client.x;
    in.H = client.y;
    in.s = GetScreenScaleFactor();
    in.ElementName = IsElementNameVisible();
    in.ElementTabs = Options().ElementTabs;
    in.PartIndex = PartIndex;
    in.Splitter = SplitterPos;
    in.ViewTabWidth = View ? View->ViewTabWidth() : 560;
    in.ViewClientWidth = GetParent() ? GetParent()->GetClientSize().x : client.x;
    in.TreeShown = ItemTree && IsItemTreeShown();
    in.TreeMade = ItemTree != nullptr;
    in.TreeWidth = GetTreePaneWidth();
    in.SplitMode = SplitMode;
    in.PaneModeA = PaneModeA;
    in.PaneModeB = PaneModeB;
    in.SheetTabWidth = SheetTabWidth;
    in.ViewKind = ViewKind;
    return in;
}

namespace {
void Place(wxWindow* w, const PartRect& r) {
    if (w) w->SetSize(r.x, r.y, std::max(0, r.w), std::max(0, r.h));
}

// A scroll bar without room is hidden: the toolkit cannot draw one of a
// few pixels.
void PlaceBar(wxWindow* bar, const PartRect& r, int least) {
    if (!bar) return;
    const bool room = std::min(r.w, r.h) > 0 && std::max(r.w, r.h) >= least;
    bar->Show(room);
    if (room) bar->SetSize(r.x, r.y, r.w, r.h);
}

// A tab strip takes its rectangle; one without room is hidden.
void PlaceStrip(wxWindow* strip, const PartRect& r, bool shown) {
    if (!strip) return;
    const bool room = shown && r.w > 0 && r.h > 0;
    strip->Show(room);
    if (!room) return;
    strip->SetSize(r.x, r.y, r.w, r.h);
    strip->Raise();
}
}  // namespace

void CVexoViewPart::RecalcLayout() {
    if (!GetHandle()) return;
    const float s = GetScreenScaleFactor();
    const PartLayout l = ComputePartLayout(LayoutInput());
    LayoutDirty = false;
    if (l.SetSplitter >= 0) {
        // The view's first layout: its split for every part.
        if (View && View->MoveSplitterBy(l.SetSplitter - SplitterPos)) return;
        SplitterPos = l.SetSplitter;
    }
    // The strip's buttons.
    const bool strip = IsElementNameVisible();
    const int button = static_cast<int>(kStripWidth * s);
    if (CVexoImageBtn* typeButton = DataTypeButton) {
        typeButton->Show(strip && IsUserLevelShown(L"ShowDataTypeMenu"));
        typeButton->SetSize(-1, 0, button, button + 2);
        typeButton->Raise();
    }
    if (CVexoImageBtn* linkButton = LinkButton) {
        linkButton->Enable(l.LinkEnabled);
        linkButton->Show(l.LinkShown && IsUserLevelShown(L"ShowDataTypeMenu"));
        linkButton->SetSize(0, GetClientSize().y - button, button, button + 2);
        linkButton->Raise();
    }
    // The item tree with its buttons above it.
    if (ItemTree) ItemTree->Show(l.TreeShown);
    if (TreeClearButton) TreeClearButton->Show(l.TreeShown);
    for (wxCheckBox* box : TreeButtons)
        if (box) box->Show(l.TreeShown);
    if (l.TreeShown) {
        Place(TreeClearButton, l.TreeButtons[0]);
        for (size_t k = 0; k < TreeButtons.size(); ++k) Place(TreeButtons[k], l.TreeButtons[k + 1]);
        Place(ItemTree, l.Tree);
    }
    Place(Grid, l.Table);
    Place(ActiveWindow, l.Active);
    const int least = static_cast<int>(48 * s);
    if (l.RowScrollPlaced && RowScrollBar) {
        PlaceBar(RowScrollBar, l.RowScroll, least);
        RowScrollBar->Raise();
    }
    // The sheet tabs, then the column scroll bar, under the table; the
    // view-kind tabs, then the time scroll bar, under the chart.
    PlaceStrip(SheetTabStrip, l.SheetTabs, l.TabsShown);
    PlaceBar(ColumnScrollBar, l.ColumnScroll, least);
    if (m_kindTabsType != DataType) RefreshKindTabs();
    PlaceStrip(KindTabStrip, l.ViewKindTabs, l.TabsShown);
    PlaceBar(TimeScrollBar, l.TimeScroll, least);
    if (Grid) Grid->CGridTable::CalcPageRows(true, 1.0f, 0);
    UpdateRowScrollBar();
    Refresh(false);
}

void CVexoViewPart::Draw(BaseGraphics& g) {
    CVexoWnd::Draw(g);
    DrawHeader(g);
}

void CVexoViewPart::DrawHeader(BaseGraphics& g) {
    if (!View || View->GetPrintMode() != 0 || !GetDocument()) return;
    const float s = GetScreenScaleFactor();
    const wxSize client = GetClientSize();
    const float W = std::trunc(kStripWidth * s), H = static_cast<float>(client.y);
    const bool strip = IsElementNameVisible();
    const float X = strip ? 0.0f : -W;
    const float D = (strip ? W : 0.0f) + static_cast<float>(GetTreePaneWidth());
    // The active part of a view of several stands out in white.
    const bool active = View->PartCount() >= 2 && View->GetActivePartIndex() == PartIndex;
    const RectF band{X, 0, W, H};
    if (active) FillRectSolid(g, band, 0xFFFFFFFFu);
    else Options().ElementNameFill.FillRectF(g, band, nullptr, false);
    // The caption reads upwards, centred 32 pixels below the strip's middle.
    std::wstring caption;
    GetDataTypeCaption(caption);
    if (strip && !caption.empty()) {
        CText font = Options().ElementNameFont;
        font.SetSize(font.Size * s);
        const float length = MeasureStringWidth(font, g, caption);
        const Matrix2D saved = g.GetTransform();
        g.TranslateTransform(X + 8, H / 2 + 32 + length / 2, true);
        g.RotateTransform(-90, false);
        StringFormat format;
        format.FormatFlags = StringFormat::NoWrap | StringFormat::NoClip;
        g.DrawStringAt(caption, lumora::GetFont(font), font.Color, PointF{0, 0}, format);
        g.SetTransform(saved);
    }
    // The split between table and chart, and the strip's own edge.
    BrushSpec blue;
    blue.Type = BrushSpec::Linear;
    blue.Color1 = 0xFF00BFFFu;
    blue.Color2 = 0xFF6495EDu;
    blue.P1 = {0, 0};
    blue.P2 = {0, H};
    const float split = D + static_cast<float>(SplitterPos);
    if (!PaneModeA && !PaneModeB && SplitMode == 0) g.FillRectangle(blue, RectF{split - 2, 0, 4, H});
    if (strip) g.FillRectangle(blue, RectF{D - 4, 0, 8, H});
}

void CVexoViewPart::OnDividerMouse(wxMouseEvent& event) {
    event.Skip();
    const int x = event.GetX();
    const float s = GetScreenScaleFactor();
    const int E = IsElementNameVisible() ? static_cast<int>(kStripWidth * s) : 0;
    const int T = IsItemTreeShown() ? GetTreePaneWidth() : 0;
    if (m_dividerDrag) {
        if (event.Dragging()) {
            switch (m_dividerMode) {
                case 9:
                    if (View && x - E >= 1) {
                        View->SetItemTreeWidth(x - E);
                        View->LayoutParts();
                    }
                    break;
                case 7:
                    if (View) {
                        View->SetViewTabWidth(std::max(5, x - E - SplitterPos - T));
                        View->LayoutParts();
                    }
                    break;
                case 8:
                    // The table's width follows the mouse.
                    if (View) View->MoveSplitterBy(x - E - T - SplitterPos);
                    break;
                case 1:
                    SheetTabWidth = std::max(5, std::min(x - E - T, SplitterPos - 30));
                    LayoutDirty = true;
                    RecalcLayout();
                    break;
                default: break;
            }
        }
        if (event.LeftUp() || !event.LeftIsDown()) {
            m_dividerDrag = false;
            if (HasCapture()) ReleaseMouse();
        }
        return;
    }
    PartDividers d;
    d.s = s;
    d.ElementName = E > 0;
    d.TreeWidth = T;
    d.Splitter = SplitterPos;
    d.ViewTabWidth = ClampedViewTabWidth(Options().ElementTabs, View ? View->ViewTabWidth() : 560,
                                         GetParent() ? GetParent()->GetClientSize().x : 0, SplitterPos);
    d.SheetTabWidth = GetSheetTabWidth();
    const int mode = DividerModeAt(d, x);
    if (event.LeftDown() && mode != 0) {
        m_dividerMode = mode;
        m_dividerDrag = true;
        if (!HasCapture()) CaptureMouse();
        return;
    }
    if (event.Moving()) {
        m_dividerMode = mode;
        SetViewCursor(mode ? wxCURSOR_SIZEWE : wxCURSOR_ARROW);
    }
}

void CVexoViewPart::UpdateTypeIcon() {
    if (DataTypeButton) DataTypeButton->SetIconResource(DataTypeImageId(DataType));
}

void CVexoViewPart::UpdateLinkIcon() {
    if (LinkButton) LinkButton->SetIconResource(MasterPart || Linked ? 590 : 589);
}

void CVexoViewPart::CyclePaneMode() {
    StepPaneMode(PaneModeA, PaneModeB);
    LayoutDirty = true;
    RecalcLayout();
    Refresh(false);
}

void CVexoViewPart::SetPaneMode(int command) {
    PaneModeA = command == kTableOnly;
    PaneModeB = command == kChartOnly;
    LayoutDirty = true;
    RecalcLayout();
    Refresh(false);
}

void CVexoViewPart::ApplySettings() {
    if (Grid) Grid->PositionToolButtons();
    if (auto* chart = dynamic_cast<CTimeScale*>(ActiveWindow)) chart->PositionToolButtons();
    for (CVexoImageBtn* b : {DataTypeButton, LinkButton})
        if (b) b->Refresh();
    // The options and the user level may show other view-kind tabs.
    RefreshKindTabs();
    LayoutDirty = true;
    RecalcLayout();
    Refresh(false);
    UpdateTypeIcon();
}

void CVexoViewPart::OnToggleMasterLink() {
    if (MasterPart || Linked) {
        if (View) View->LinkPart(PartIndex, false);
        Linked = false;
        MasterPart = nullptr;
    } else if (PartIndex >= 1 && View) {
        View->LinkPart(PartIndex, true);
    }
    UpdateLinkIcon();
    RefreshGrid();
    Redraw();
}

bool CVexoViewPart::RunTableCommand(int command) {
    if (command == CmdCyclePane) {
        CyclePaneMode();
        return true;
    }
    return CViewPartCore::RunTableCommand(command);
}

void CVexoViewPart::BuildStripCommands() {
    auto always = [](CCmdUI& ui) { ui.Enabled = true; };
    auto editable = [this](CCmdUI& ui) { ui.Enabled = !IsReadOnly(); };
    PartCommands().On(kApplySettings, [this] { ApplySettings(); }, always);
    PartCommands().On(kMasterLink, [this] { OnToggleMasterLink(); }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = MasterPart != nullptr || Linked;
    });
    for (int id : {kTableOnly, kChartOnly, kBothPanes})
        PartCommands().On(id, [this, id] { SetPaneMode(id); }, [this, id, editable](CCmdUI& ui) {
            editable(ui);
            ui.Checked = id == kTableOnly ? PaneModeA : id == kChartOnly ? PaneModeB : !PaneModeA && !PaneModeB;
        });
    for (int id : {kToChart, kToTable})
        PartCommands().On(id, [this, id] {
            SplitMode = StepSplitMode(SplitMode, id);
            LayoutDirty = true;
            RecalcLayout();
            if (CVexoDoc* doc = GetDocument()) doc->RefreshAfterChange(0, nullptr, 0);
            Redraw();
        }, always);
}

void CVexoViewPart::UpdateTimeScrollBar() {
    if (!TimeScrollBar) return;
    const TimeValue viewStart = View ? View->GetViewStart() : TIME::MakeTime(2010, 1, 1);
    // The bar keeps its years while the start stays in them (a held thumb
    // reads its positions against the years it was taken on).
    const bool inside = viewStart / 60 >= m_timeScrollFirst && viewStart / 60 <= m_timeScrollLast;
    if (m_timeScrollLast <= m_timeScrollFirst || (!m_timeThumbHeld && !inside)) {
        TimeValue first = 0, last = 0;
        TimeScrollYears(viewStart, first, last);
        m_timeScrollFirst = first / 60;
        m_timeScrollLast = last / 60;
    }
    const int range = static_cast<int>(m_timeScrollLast - m_timeScrollFirst);
    const int position = static_cast<int>(std::clamp<TimeValue>(viewStart / 60 - m_timeScrollFirst, 0, range));
    TimeScrollBar->SetScrollbar(position, kTimePage, range + kTimePage, kTimePage, true);
}

void CVexoViewPart::UpdateRowScrollBar() {
    if (!RowScrollBar || !Grid) return;
    const int rows = Grid->CGridTable::GetRowCount();
    const int page = std::max(1, Grid->PageRows);
    RowScrollBar->SetScrollbar(std::max(0, Grid->GetLayout().TopRow), page, rows + 1, page, true);
}

void CVexoViewPart::SetGridScrollRange(int columns) {
    if (!ColumnScrollBar || !Grid) return;
    ColumnScrollBar->SetScrollbar(Grid->GetLayout().FirstScrolledColumn, 1, std::max(1, columns), 1, true);
}

void CVexoViewPart::RefreshGrid() {
    CViewPartCore::RefreshGrid(nullptr, nullptr, false);
    AfterRowsRebuilt();
}

std::vector<CBaseData*> CVexoViewPart::GetSelectedElements() {
    std::vector<CBaseData*> out;
    if (CGridTable* table = GetGrid()) table->GetSelectedObjects(out);
    return out;
}

void CVexoViewPart::ExpandOnlyRows(int first, int last) {
    CGridTable* table = GetGrid();
    if (!table) return;
    bool changed = false;
    for (int row = 0; row < table->GetRowCount(); ++row) {
        auto* h = dynamic_cast<CBaseHier*>(table->GetRowObject(row));
        if (!h || !h->HasChildren()) continue;
        const bool collapse = row < first || row > last;
        if (h->IsCollapsed == collapse) continue;
        h->IsCollapsed = collapse;
        if (collapse) AddCollapsed(h);
        else RemoveCollapsed(h);
        changed = true;
    }
    if (changed) RefreshGrid();
}

bool CVexoViewPart::ExpandElements(const std::vector<CBaseData*>& elements) {
    bool changed = false;
    for (CBaseData* e : elements) {
        auto* h = dynamic_cast<CBaseHier*>(e);
        if (!h || !h->HasChildren() || !h->IsCollapsed) continue;
        h->IsCollapsed = false;
        RemoveCollapsed(h);
        changed = true;
    }
    if (changed) {
        RefreshGrid();
        Redraw();
    }
    return changed;
}

void CVexoViewPart::AfterRowsRebuilt() {
    // Rows kept over an edit show values that changed under them: every
    // chart that keeps a row layout over the table works it out again. The
    // layout alone, as the map's and the graph's content is costly to make.
    for (CTimeScale* chart : TimeWindows())
        chart->InvalidateRowLayout();
    UpdateRowScrollBar();
    UpdateTypeIcon();
    // Another data type has other view-kind tabs.
    if (m_kindTabsType != DataType) RecalcLayout();
    // The form shows the current row as the rebuilt rows have it.
    if (CTimeScale* form = ShownChart(ChartKind::Form)) form->FollowPartRows();
    if (Grid) SetGridScrollRange(Grid->GetColumns().GetSize());
    if (!RepaintLater) {
        Redraw();
        return;
    }
    if (Grid) Grid->Refresh(false);
    if (ActiveWindow) ActiveWindow->Refresh(false);
}

void CVexoViewPart::SetDiagramRowSwitch(bool on) {
    PlaceDiagramShown = on;
    // The table's columns follow the switch.
    if (Grid) Grid->PrepareDataType(false);
}

void CVexoViewPart::Redraw() {
    // An update paints every invalid window of the frame, so the chart is
    // marked before the table's update: it then paints once, not twice.
    if (Grid) Grid->Invalidate();
    if (ActiveWindow) ActiveWindow->Invalidate();
    if (Grid) Grid->UpdateNow(true);
    if (ActiveWindow) ActiveWindow->UpdateNow(true);
}

void CVexoViewPart::FillTableTabs(int select) {
    if (!GetHandle() || !Grid || !SheetTabStrip) return;
    CArrayOfGridColumnArrays& sheets = Grid->GetLayout().GetTypeSheets(std::clamp(DataType, 0, kGridDataTypes - 1));
    const int n = sheets.GetSize();
    if (select < 0 || n + 1 != SheetTabStrip->TabCount()) {
        std::vector<CPartTabStrip::Tab> tabs;
        for (int k = 0; k < n; ++k) tabs.push_back({sheets.GetAt(k).Name, k});
        tabs.push_back({L"+", -1});
        SheetTabStrip->SetTabs(tabs);
        // The add tab stays last.
        SheetTabStrip->PinnedFrom = n;
        RecalcLayout();
    }
    SheetTabStrip->Select(Grid->GetLayout().CurrentSheet);
}

void CVexoViewPart::UpdateCaptions() {
    RefreshKindTabs();
    if (ItemTree) {
        ItemTree->SetToolTip(wxString(LoadResText(705).c_str()));
        BuildTreeButtons();
    }
    FillTableTabs(-1);
    RecalcLayout();
}

void CVexoViewPart::AfterUndo() {
    // The restored layout may have other columns under the tool buttons.
    if (Grid) Grid->PositionToolButtons();
}

void CVexoViewPart::CurrentElementChanged() {
    for (CTimeScale* chart : m_charts)
        if (chart && chart->IsShown()) chart->ShowCurrentElement();
}

bool CVexoViewPart::FetchGeocodes(const std::wstring& address) {
    CTimeScale* web = ChartIfMade(ChartKind::Map);
    if (ViewKind != 6 || !web || address.empty()) return false;
    web->GeocodeAddress(address);
    return true;
}

bool CVexoViewPart::ShowElementsOnMap() {
    if (!SetViewKind(6)) return false;
    if (CTimeScale* web = MakeChart(ChartKind::Map)) web->ShowElementsOnMap();
    return true;
}

bool CVexoViewPart::GeocodeCurrentCell() {
    if (!Grid || !SetViewKind(6)) return false;
    CTimeScale* web = MakeChart(ChartKind::Map);
    if (!web) return false;
    // The current column, else the last one, which becomes current.
    int column = Grid->CurrentColumn;
    const int columns = Grid->GetColumnCount();
    if (column <= 0 || column >= columns) {
        column = columns - 1;
        Grid->CurrentColumn = column;
    }
    std::wstring text;
    if (column > 0) Grid->GetCellText(column, Grid->CurrentRow, text);
    web->GeocodeAddress(text);
    return true;
}

void CVexoViewPart::GetVisibleRange(TimeValue& start, TimeValue& end) {
    start = View ? View->GetViewStart() : 0;
    end = View ? View->GetViewEnd() : 0;
}

void CVexoViewPart::OnSize(wxSizeEvent& event) {
    const wxSize size = event.GetSize();
    // A size told again lays nothing out anew.
    if (size == m_laidOutSize && !LayoutDirty) {
        event.Skip();
        return;
    }
    m_laidOutSize = size;
    if (size.x != 0 || size.y != 0) {
        LayoutDirty = true;
        RecalcLayout();
    }
    event.Skip();
}

void CVexoViewPart::OnRowScroll(wxScrollEvent& event) {
    if (!Grid) return;
    // Table and chart rows scroll together.
    Grid->OnVScroll(CGridTable::ThumbPosition, event.GetPosition());
    if (ActiveWindow) ActiveWindow->Redraw();
}

void CVexoViewPart::OnColumnScroll(wxScrollEvent& event) {
    if (Grid) Grid->OnHScroll(CGridTable::ThumbPosition, event.GetPosition());
}

void CVexoViewPart::OnTimeScroll(wxScrollEvent& event) {
    if (!View) return;
    if (event.GetEventType() == wxEVT_SCROLL_THUMBRELEASE) {
        m_timeThumbHeld = false;
        UpdateTimeScrollBar();
        return;
    }
    m_timeThumbHeld = event.GetEventType() == wxEVT_SCROLL_THUMBTRACK;
    const TimeValue start = View->GetViewStart(), end = View->GetViewEnd();
    const TimeValue newStart = (m_timeScrollFirst + event.GetPosition()) * 60;
    View->SetViewStart(newStart);
    View->SetViewEnd(newStart + (end - start));
    // The range is the view's: every part's chart and scroll bar follows.
    View->UpdateTimeSlider();
}

CBaseData* CVexoViewPart::GetDialogTask() {
    if (!ElementDialogs()) return nullptr;
    if (CTimeScale* gantt = ChartIfMade(ChartKind::Gantt); gantt && ActiveWindow == gantt)
        if (auto* t = AsTask(gantt->CurrentObject)) return AsItem(t);
    if (Grid && Grid->IsRowDataRow(Grid->CurrentRow))
        if (auto* t = AsTask(Grid->GetRowObject(Grid->CurrentRow))) return AsItem(t);
    return nullptr;
}

void CVexoViewPart::OpenTaskDialog(CBaseData* task) {
    if (!task) return;
    CElementDialogRequest request;
    request.Parent = this;
    request.Document = GetDocument();
    request.DataArray = task->pArray;
    request.Element = task;
    request.OpenerRow = Grid ? Grid->CurrentRow : -1;
    OpenElementDialog(request);
}

void CVexoViewPart::ShowDataTypeMenu() {
    const CMenuNode menu = BuildDataTypeMenu(*this);
    const int size = static_cast<int>(16 * GetScreenScaleFactor());
    const int chosen = ShowPopupMenu(*this, menu, wxDefaultPosition, nullptr,
                                     [this, size](int command) { return DataTypeMenuPicture(*this, command, size); });
    if (chosen) RunPartCommand(chosen);
}

void CVexoViewPart::ForgetElements(const std::unordered_set<const CBaseData*>& doomed) {
    CViewPartCore::ForgetElements(doomed);
    for (CTimeScale* chart : m_charts)
        if (chart) chart->ForgetElements(doomed);
    if (auto forget = ChartServices().ForgetInFloatingGraphs) forget(wxGetTopLevelParent(this), doomed);
    if (m_picture) m_picture->ForgetElements(doomed);
    // The tree's items of the elements go, and the entries are collected
    // again from what stays checked.
    if (ItemTree) {
        bool removed = false;
        // One at a time: an item's children go with it.
        for (;;) {
            wxTreeItemId hit;
            for (const wxTreeItemId& item : ItemTree->AllItems()) {
                const TreeItemData* d = ItemTree->DataOf(item);
                if (d && d->What == TreeItemData::Object && doomed.count(d->Element)) {
                    hit = item;
                    break;
                }
            }
            if (!hit.IsOk()) break;
            ItemTree->Delete(hit);
            removed = true;
        }
        if (removed) {
            ItemTree->Busy = true;
            ItemTree->CollectCheckedItems();
            ItemTree->Busy = false;
        }
    }
}

bool CVexoViewPart::AskSheetName(std::wstring& name) {
    if (SheetNameQuestion) return SheetNameQuestion(name);
    const wxString caption(LoadResText(594).c_str());
    wxTextEntryDialog dialog(this, caption, caption, wxString(name.c_str()));
    if (dialog.ShowModal() != wxID_OK) return false;
    name = dialog.GetValue().ToStdWstring();
    return true;
}

}  // namespace lumora
