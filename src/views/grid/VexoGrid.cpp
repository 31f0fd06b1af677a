#include "views/grid/VexoGrid.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/calctrl.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>
#include <wx/generic/calctrlg.h>
#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>

#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/CommandIds.h"
#include "views/ViewGlobals.h"
#include "views/controls/VexoBmpBtn.h"
#include "views/grid/CellEdit.h"
#include "views/grid/GridClipboard.h"
#include "views/grid/GridStyleCombo.h"
#include "views/grid/Month.h"
#include "views/grid/TableExchange.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

namespace {
// A transient popup that tells when it closed, however it closed.
class CDismissablePopup : public wxPopupTransientWindow {
public:
    explicit CDismissablePopup(wxWindow* parent) : wxPopupTransientWindow(parent, wxBORDER_SIMPLE) {}
    std::function<void()> Dismissed;

protected:
    void OnDismiss() override {
        if (Dismissed) Dismissed();
    }
};

wxString Wx(const std::wstring& s) { return wxString(s.c_str()); }

// The tool buttons' pictures, drawn here: a menu, a funnel, grouped lines;
// pressed on a grey face.
wxBitmap ToolBitmap(int kind, int size, bool pressed = false) {
    wxBitmap bitmap(size, size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(pressed ? wxBrush(wxColour(0xC0, 0xC0, 0xC0)) : *wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(40, 40, 40), 1));
    dc.SetBrush(wxBrush(wxColour(40, 40, 40)));
    const int m = size / 4;
    if (kind == 0) {
        for (int k = 0; k < 3; ++k) dc.DrawRectangle(m, m + k * (size / 4), size - 2 * m, std::max(1, size / 10));
    } else if (kind == 1) {
        wxPoint funnel[] = {{m, m}, {size - m, m}, {size / 2 + 1, size / 2}, {size / 2 + 1, size - m}, {size / 2 - 1, size - m},
                            {size / 2 - 1, size / 2}};
        dc.DrawPolygon(6, funnel);
    } else {
        dc.DrawRectangle(m, m, size - 2 * m, std::max(1, size / 10));
        dc.DrawRectangle(m + size / 6, size / 2 - 1, size - 2 * m - size / 6, std::max(1, size / 10));
        dc.DrawRectangle(m + size / 6, size - m - 2, size - 2 * m - size / 6, std::max(1, size / 10));
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

// --- The month calendar ---

CGridMonth::CGridMonth(CVexoGrid& grid) : m_grid(grid) {}

CGridMonth::~CGridMonth() = default;

bool CGridMonth::Create(wxWindow* parent) {
    m_parent = parent;
    return true;
}

// The month calendar costs a good part of a table's creation: it is made
// when a date cell first drops it down.
void CGridMonth::Make() {
    if (m_popup || !m_parent) return;
    m_popup = new wxPopupTransientWindow(m_parent, wxBORDER_SIMPLE);
    auto* month = new CMonth(m_popup, wxID_ANY, wxCAL_MONDAY_FIRST | wxCAL_SHOW_WEEK_NUMBERS | wxCAL_SHOW_SURROUNDING_WEEKS);
    // The table is the month's owner: the picked day goes into its cell.
    month->Table = [this](TimeValue day) { m_grid.OnCalendarDatePicked(day); };
    m_calendar = month;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_calendar, 1, wxEXPAND);
    m_popup->SetSizerAndFit(sizer);
    m_calendar->Bind(wxEVT_CALENDAR_PAGE_CHANGED, [this](wxCalendarEvent&) { MarkFreeDays(); });
    m_calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this, month](wxCalendarEvent&) {
        month->PickDay(PickedDay(), false);
        month->HandPick();
    });
    m_calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent& e) {
        // A day clicked in the month shown is picked; paging is not.
        if (e.GetDate().GetMonth() == m_calendar->GetDate().GetMonth()) e.Skip();
    });
}

wxGenericCalendarCtrl* CGridMonth::Calendar() {
    Make();
    return m_calendar;
}

TimeValue CGridMonth::PickedDay() const { return m_calendar ? CMonth::DayOf(m_calendar->GetDate()) : 0; }

void CGridMonth::MarkFreeDays() {
    if (!m_calendar) return;
    const wxDateTime shown = m_calendar->GetDate();
    const std::vector<uint32_t> states = m_grid.GetFreeDayStates(shown.GetYear(), static_cast<int>(shown.GetMonth()) + 1, 1);
    // The calendar is the month that Make made.
    static_cast<CMonth*>(m_calendar)->MarkDays(states.empty() ? 0 : states[0]);
}

void CGridMonth::ShowAt(const wxPoint& screen, TimeValue day) {
    Make();
    if (!m_popup) return;
    if (const wxDateTime date = CMonth::DateOf(day); date.IsValid()) m_calendar->SetDate(date);
    MarkFreeDays();
    m_popup->Position(screen, wxSize(0, 0));
    m_popup->Popup();
}

void CGridMonth::Hide() {
    if (m_popup && m_popup->IsShown()) m_popup->Dismiss();
}

bool CGridMonth::IsShown() const { return m_popup && m_popup->IsShown(); }

// --- The table window ---

wxBEGIN_EVENT_TABLE(CVexoGrid, CVexoWnd)
    EVT_SIZE(CVexoGrid::OnSize)
    EVT_SET_CURSOR(CVexoGrid::OnSetCursor)
wxEND_EVENT_TABLE()

namespace {
// The desktop's clipboard, as text.
class SystemClipboard : public IGridClipboard {
public:
    bool Open() override { return wxTheClipboard->Open(); }
    void Close() override { wxTheClipboard->Close(); }
    bool SetText(const std::wstring& text) override {
        return wxTheClipboard->SetData(new wxTextDataObject(wxString(text.c_str(), text.size())));
    }
    bool GetText(std::wstring& text) override {
        if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && !wxTheClipboard->IsSupported(wxDF_TEXT)) return false;
        wxTextDataObject data;
        if (!wxTheClipboard->GetData(data)) return false;
        text = data.GetText().ToStdWstring();
        return true;
    }
    bool SetContent(const std::wstring& text, const std::vector<uint8_t>& block,
                    const std::vector<uint8_t>& png) override {
        auto* all = new wxDataObjectComposite;
        all->Add(new wxTextDataObject(wxString(text.c_str(), text.size())), true);
        auto custom = [all](const char* format, const std::vector<uint8_t>& bytes) {
            if (bytes.empty()) return;
            auto* data = new wxCustomDataObject(wxDataFormat(format));
            data->SetData(bytes.size(), bytes.data());
            all->Add(data);
        };
        custom(kPrivateClipboardFormat, block);
        custom("image/png", png);
        return wxTheClipboard->SetData(all);
    }
    bool GetBlock(std::vector<uint8_t>& block) override {
        const wxDataFormat format(kPrivateClipboardFormat);
        if (!wxTheClipboard->IsSupported(format)) return false;
        wxCustomDataObject data(format);
        if (!wxTheClipboard->GetData(data)) return false;
        const auto* bytes = static_cast<const uint8_t*>(data.GetData());
        block.assign(bytes, bytes + data.GetSize());
        return true;
    }
};
}  // namespace

std::vector<uint8_t> CVexoGrid::ClipboardPicture() {
    const uint8_t marks = SuppressMarks;
    SuppressMarks = 1;
    wxBitmap picture = Snapshot();
    SuppressMarks = marks;
    if (!picture.IsOk()) return {};
    {
        // Framed by the table's line and a black line of one pixel.
        wxMemoryDC dc(picture);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(*wxBLACK, 1));
        dc.DrawRectangle(0, 0, picture.GetWidth(), picture.GetHeight());
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream out;
    if (!picture.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG)) return {};
    std::vector<uint8_t> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

CVexoGrid::CVexoGrid() {
    ViewPart = nullptr;
    Companion = nullptr;
}

CVexoGrid::~CVexoGrid() {
    ForgetFindDialog(this);
    DropQuickGraph();
    if (IGridFrame* frame = GetGridFrame()) frame->TableDestroyed(static_cast<CGridTable*>(this));
    DeleteRows();
}

bool CVexoGrid::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!CVexoWnd::Create(parent, id, pos, size, style)) return false;
    static SystemClipboard clipboard;
    if (!GetGridClipboard()) SetGridClipboard(&clipboard);
    if (!GetTableFileHost()) SetTableFileHost(&DesktopTableFileHost());
    CreateControls();
    BindInput();
    PrepareDataType(false);
    if (!(ExplicitArrayFlag && ExplicitArray)) ClearSelection(true);
    const wxSize client = GetClientSize();
    SetClientRectF({0, 0, static_cast<float>(client.x), static_cast<float>(client.y)});
    return true;
}

void CVexoGrid::CreateControls() {
    const float s = GetScreenScaleFactor();
    // The in-place editors and pop-ups, hidden until used.
    ListCombo = new wxComboBox(this, IdCombo, wxEmptyString, wxDefaultPosition, wxSize(256, -1), 0, nullptr,
                               wxCB_DROPDOWN | wxCB_READONLY);
    EditCombo = new wxComboBox(this, IdCombo, wxEmptyString, wxDefaultPosition, wxSize(256, -1), 0, nullptr, wxCB_DROPDOWN);
    ListCombo->Hide();
    EditCombo->Hide();
    StyleCombo = new CGridStyleCombo(this, IdCombo);
    StyleCombo->Hide();
    StyleCombo->OnPicked = [this](const CDrawing& style) {
        if (m_dropColumn >= 0) StoreChosenStyle(m_dropColumn, m_dropRow, style);
        SetFocus();
    };
    Month = std::make_unique<CGridMonth>(*this);
    Month->Create(this);
    TreePopup = new CDismissablePopup(this);
    static_cast<CDismissablePopup*>(TreePopup)->Dismissed = [this] { TreeElement = nullptr; };
    Tree = new CGridChoiceTree;
    Tree->Create(TreePopup);
    // The element chosen in a tree of elements stands for the selection
    // while the tree is open.
    Tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
        if (TreePopup->IsShown())
            TreeElement = m_partTree && e.GetItem().IsOk() ? static_cast<const CBaseData*>(Tree->ElementOf(e.GetItem())) : nullptr;
        e.Skip();
    });
    TreePopup->SetClientSize(300, 400);
    CellEdit = new CCellEdit(this, IdCellEdit, wxTE_MULTILINE | wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB | wxBORDER_NONE);
    CellEdit->SetColors(*wxBLACK, *wxWHITE);
    CellEdit->Hide();

    CreateViewFont();
    for (wxWindow* w : {static_cast<wxWindow*>(CellEdit), static_cast<wxWindow*>(ListCombo),
                        static_cast<wxWindow*>(EditCombo), static_cast<wxWindow*>(Tree)})
        if (ViewFont.IsOk()) w->SetFont(ViewFont);

    if (!(ExplicitArrayFlag && ExplicitArray)) {
        const int b = static_cast<int>(16 * s);
        struct Button {
            int id, kind, tip;
            wxControl** slot;
        };
        for (Button bt : {Button{IdMenuButton, 0, 39, &MenuButton}, Button{IdFilterButton, 1, 706, &FilterButton},
                          Button{IdGroupButton, 2, 707, &GroupButton}}) {
            auto* button = new CVexoBmpBtn(this, bt.id);
            button->LoadBitmaps(ToolBitmap(bt.kind, b), ToolBitmap(bt.kind, b, true));
            button->SetHelpText(Wx(LoadResString(bt.tip)), bt.tip);
            *bt.slot = button;
        }
        ZoomSlider = new wxSlider(this, IdZoomSlider, static_cast<int>(Zoom * 100), 10, 800);
        ZoomSlider->SetPageSize(20);
        ZoomSlider->Bind(wxEVT_SLIDER, &CVexoGrid::OnZoomSlider, this);
        GridFont = wxFont(wxFontInfo(static_cast<int>(std::lround(9 * s))).FaceName("Arial"));
        // Window ids stop at 32767: the button's own id is wx's.
        ZoomButton = new wxButton(this, wxID_ANY, "100%", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        ZoomButton->SetToolTip(Wx(LoadResString(34332)));
    }
    SetToolTip(wxEmptyString);
    PositionToolButtons();
}

namespace {
// The frame's header buttons; the table that shows them is their parent.
wxBitmapButton* g_sortButton = nullptr;
wxBitmapButton* g_filterButton = nullptr;

wxBitmapButton* AdoptHeaderButton(CVexoGrid* grid, wxBitmapButton*& slot, int id, int kind, int tip) {
    if (!slot) {
        const int b = static_cast<int>(16 * GetScreenScaleFactor());
        slot = new wxBitmapButton(grid, id, ToolBitmap(kind, b), wxDefaultPosition, wxSize(b, b), wxBORDER_NONE);
        slot->SetToolTip(Wx(LoadResString(tip)));
        slot->Hide();
        wxBitmapButton** where = &slot;
        slot->Bind(wxEVT_BUTTON, [](wxCommandEvent& e) {
            auto* button = static_cast<wxWindow*>(e.GetEventObject());
            if (auto* owner = dynamic_cast<CVexoGrid*>(button->GetParent())) owner->OnHeaderButton(e.GetId(), button);
        });
        // Destroyed with the table that held it: the next table makes one.
        slot->Bind(wxEVT_DESTROY, [where](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == *where) *where = nullptr;
            e.Skip();
        });
    } else if (slot->GetParent() != grid) {
        slot->Hide();
        slot->Reparent(grid);
    }
    return slot;
}
}  // namespace

wxBitmapButton* CVexoGrid::AdoptSortButton() { return AdoptHeaderButton(this, g_sortButton, 199, 2, 707); }

wxBitmapButton* CVexoGrid::AdoptFilterButton() { return AdoptHeaderButton(this, g_filterButton, 198, 1, 706); }

void CVexoGrid::ShowHeaderButtons(int column) {
    const bool over = column > 0 && column < GetColumnCount() && !(ExplicitArrayFlag && ExplicitArray);
    if (!over) {
        for (wxBitmapButton* b : {g_sortButton, g_filterButton})
            if (b && b->GetParent() == this && b->IsShown()) b->Hide();
        m_headerButtonColumn = -1;
        return;
    }
    if (column == m_headerButtonColumn && g_filterButton && g_filterButton->GetParent() == this && g_filterButton->IsShown())
        return;
    float x = 0, y = 0, w = 0, h = 0;
    GetCellRect(x, y, w, h, column, -1);
    wxBitmapButton* filter = AdoptFilterButton();
    wxBitmapButton* sort = AdoptSortButton();
    const int b = filter->GetSize().x;
    const int right = static_cast<int>(x + w) - 1;
    const int top = static_cast<int>(y) + 1;
    filter->Move(right - b, top);
    filter->Show();
    // The sort button where the column has room for both.
    sort->Move(right - 2 * b - 1, top);
    sort->Show(w >= 2 * b + 2);
    m_headerButtonColumn = column;
}

void CVexoGrid::OnHeaderButton(int id, wxWindow* button) {
    if (m_headerButtonColumn <= 0) return;
    MenuColumn = m_headerButtonColumn;
    const wxRect r = button->GetRect();
    MenuPoint = {static_cast<float>(r.x), static_cast<float>(r.GetBottom() + 1)};
    OnTableCommand(id);
}

void CVexoGrid::SetFilterButtonTip(const std::wstring& tip) {
    auto* button = dynamic_cast<CVexoBmpBtn*>(FilterButton);
    if (!button) return;
    if (button->GetHelpText() != Wx(tip)) button->SetHelpText(Wx(tip), button->GetHelpStringId());
}

void CVexoGrid::PositionToolButtons() {
    const wxSize client = GetClientSize();
    const float s = GetScreenScaleFactor();
    const bool keys[3] = {IsUserLevelShown(L"ShowGridPaletteButton"), IsUserLevelShown(L"ShowGridFilterButton"),
                          IsUserLevelShown(L"ShowGridGroupButton")};
    const GridToolLayout layout = LayoutToolControls(client.x, client.y, s, IsElementInfoShown(),
                                                     GetLayout().NoElementInfo != 0, Options().GridZoom, keys);
    wxControl* buttons[3] = {MenuButton, FilterButton, GroupButton};
    for (int k = 0; k < 3; ++k) {
        if (!buttons[k]) continue;
        const GridToolRect& r = layout.buttons[k];
        buttons[k]->SetSize(r.x, r.y, r.w, r.h);
        buttons[k]->Show(r.shown);
    }
    if (ZoomSlider && ZoomButton) {
        if (layout.placeZoom) {
            const GridToolRect& label = layout.zoomLabel;
            ZoomButton->SetSize(label.x, label.y, label.w, label.h);
            // The toolkit's slider has a least height of its own: smaller, it
            // would be laid out with a negative content height.
            const GridToolRect& slider = layout.zoomSlider;
            const int sh = std::max(slider.h, ZoomSlider->GetBestSize().y);
            ZoomSlider->SetSize(slider.x, std::max(0, client.y - sh), slider.w, sh);
        }
        ZoomButton->Show(layout.zoomLabel.shown);
        ZoomSlider->Show(layout.zoomSlider.shown);
    }
    // Without the zoom controls a table is always shown at 100 %.
    if (layout.resetZoom && Zoom != 1.0f) SetZoomValue(1.0f);
}

void CVexoGrid::OnSize(wxSizeEvent& event) {
    const wxSize client = GetClientSize();
    SetClientRectF({0, 0, static_cast<float>(client.x), static_cast<float>(client.y)});
    PositionToolButtons();
    CGridTable::CalcPageRows(true, 1.0f, 0);
    event.Skip();
}

void CVexoGrid::OnSetCursor(wxSetCursorEvent& event) {
    // Always the standard arrow.
    if (GetViewCursorId() != wxCURSOR_ARROW) SetViewCursor(wxCURSOR_ARROW);
    event.SetCursor(wxCursor(wxCURSOR_ARROW));
}

void CVexoGrid::OnZoomSlider(wxCommandEvent& event) { SetZoomValue(static_cast<float>(event.GetInt()) / 100.0f); }

void CVexoGrid::HideMonthCalendar() {
    if (Month) Month->Hide();
}

void CVexoGrid::SetChart(CTimeScale* chart) {
    m_chart = chart;
    Companion = chart ? &m_chartAdapter : nullptr;
    if (chart) chart->Table = this;
    RowsChanged();
}

void CVexoGrid::GetRowRect(int row, float& y, float& height) {
    GridRectF r;
    CGridTable::GetRowRect(r, row, true, true);
    y = r.y;
    height = r.height;
}

const std::vector<CBaseData*>* CVexoGrid::GetRowChildren(int row) {
    CGridRow* r = GetRow(row);
    return r && r->IsGroupRow() ? &r->Members : nullptr;
}

std::vector<int> CVexoGrid::GetSelectedRows() {
    std::vector<int> out;
    const int n = CGridTable::GetRowCount();
    const bool whole = Selection[0] == -2 && Selection[1] == -2 && Selection[2] == -2 && Selection[3] == -2;
    int c0 = 0, r0 = 0, c1 = 0, r1 = -1;
    const bool spans = GetSelectionBounds(c0, r0, c1, r1);
    bool marked = false;
    for (int i = 0; i < n; ++i) {
        CGridRow* r = GetRow(i);
        if (!r) continue;
        marked = marked || r->Marked;
        if (whole || r->Marked || (spans && (r0 == -2 || (i >= r0 && i <= r1)))) out.push_back(i);
    }
    // A single cell is where the user stands, not a choice of rows.
    if (!whole && !marked && out.size() == 1 && out[0] == GetSingleCellRow()) out.clear();
    return out;
}

bool CVexoGrid::GetFirstSelectionBlock(int& first, int& last) {
    int c0 = 0, c1 = 0;
    if (!GetSelectionBounds(c0, first, c1, last)) return false;
    if (first == -2) first = 0, last = CGridTable::GetRowCount() - 1;
    return true;
}

void CVexoGrid::GoToRow(int row) {
    if (row < 0 || row >= CGridTable::GetRowCount()) return;
    SetCurrentCell(row, true);
}

bool CVexoGrid::IsRowSelected(int row) {
    CGridRow* r = GetRow(row);
    if (!r) return false;
    if (Selection[0] == -2 && Selection[1] == -2 && Selection[2] == -2 && Selection[3] == -2) return true;
    if (r->Marked) return true;
    int c0, r0, c1, r1;
    if (!GetSelectionBounds(c0, r0, c1, r1)) return false;
    if (r0 == -2) return true;
    return row >= r0 && row <= r1;
}

// --- The chart's side ---

bool CVexoGrid::ChartAdapter::ShowsMembersInRow() {
    CTimeScaleData* data = m_grid.m_chart ? m_grid.m_chart->GetTimeScaleData() : nullptr;
    return !data || data->SeparateBars != 0;
}

bool CVexoGrid::ChartAdapter::HasBottomHeader() {
    CTimeScaleData* data = m_grid.m_chart ? m_grid.m_chart->GetTimeScaleData() : nullptr;
    return data && (data->DisplayFlags & TimeScaleFlag::BottomAxis) != 0;
}

float CVexoGrid::ChartAdapter::GetChartHeight() {
    if (!m_grid.m_chart) return 0;
    RectF r;
    m_grid.m_chart->GetChartRect(r);
    return r.Height;
}

bool CVexoGrid::ChartAdapter::RunChartCommand(int id) {
    CTimeScale* chart = m_grid.m_chart;
    if (!chart) return false;
    switch (id) {
        case Cmd::FitWholeRange: chart->FitTimeRange(false, false); return true;
        case Cmd::DoubleSpan: chart->ShiftViewForward(); return true;
        case Cmd::HalveSpan: chart->ShiftViewBack(); return true;
        default: return false;
    }
}

void CVexoGrid::ChartAdapter::RedrawChart() {
    if (m_grid.m_chart) {
        m_grid.m_chart->Redraw();
        m_grid.m_chart->RedrawTimeAxis(true);
    }
}

}  // namespace lumora
