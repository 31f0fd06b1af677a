// The place diagram window: its settings, buttons and accessors.
#include "views/placediagram/PlaceDiag.h"

#include "views/ElementDialogs.h"

#include <wx/button.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/records/EditCommit.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/core/TextUtil.h"
#include "model/options/VexoData.h"
#include "platform/Text.h"
#include "platform/Resources.h"
#include "views/ViewGlobals.h"
#include "views/timescale/ChartOptions.h"

namespace lumora {

namespace {

// A named setting read as a decimal integer; text that is no number is 0.
int SettingInt(const std::wstring& text) {
    std::wstring t = Trim(text);
    wchar_t* end = nullptr;
    long v = std::wcstol(t.c_str(), &end, 10);
    if (end == t.c_str()) return 0;
    if (v > 2147483647L) return 2147483647;
    if (v < -2147483647L - 1) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

std::wstring PlaceSettingText(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", value);
    std::string s = buf;
    if (s.find('e') != std::string::npos) {
        std::snprintf(buf, sizeof buf, "%32.8f", value);
        s = buf;
        while (!s.empty() && s.back() == '0') s.pop_back();
        size_t lead = s.find_first_not_of(' ');
        s = lead == std::string::npos ? std::string() : s.substr(lead);
        if (!s.empty() && (s.back() == ',' || s.back() == '.')) s.pop_back();
    }
    // Written without the locale: the decimal mark is always a point.
    for (char& c : s)
        if (c == ',') c = '.';
    return std::wstring(s.begin(), s.end());
}

CPlaceDiag::CPlaceDiag() {
    Data.Owner = this;
    ContextMenuResource = 1201;
    SnapStep = 28800;
    BackgroundFill = Options().ChartFill;
    // Progress and target layers start hidden; the planned layer always
    // fills its band from the bottom.
    for (int i : {1, 2}) Data.BarPos[static_cast<size_t>(i)] = CBarPos{0, 0};
    Data.BarPos[0] = CBarPos{100, 100};
    Data.ExtraSwitch = 1;
}

CPlaceDiag::~CPlaceDiag() { delete NewLink; }

bool CPlaceDiag::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!CTimeScale::Create(parent, id, pos, size, style)) return false;
    // The commands are above the range of window ids: the buttons are told
    // apart by their pointers.
    auto make = [&](int /*command*/, const wchar_t* label, int tip, bool toggle) -> wxAnyButton* {
        wxAnyButton* b = toggle ? static_cast<wxAnyButton*>(new wxToggleButton(this, wxID_ANY, label, wxDefaultPosition,
                                                                               wxDefaultSize, wxBU_EXACTFIT))
                                : static_cast<wxAnyButton*>(
                                      new wxButton(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
        b->Hide();
        std::wstring text = LoadResString(tip);
        if (!text.empty()) b->SetToolTip(text);
        return b;
    };
    MenuButton = make(IdMenuButton, L"\u2261", 39, false);
    SelectedOnlyButton = make(IdSelectedOnlyButton, L"\u25A3", 759, true);
    FormPaneButton = make(IdFormPaneButton, L"\u2630", 34091, false);
    NotStartedButton = make(IdNotStartedButton, L"\u25CB", 760, true);
    StartedButton = make(IdStartedButton, L"\u25D0", 761, true);
    FinishedButton = make(IdFinishedButton, L"\u25CF", 762, true);
    std::wstring caption = LoadResString(714);
    TaskPoolButton = new wxButton(this, wxID_ANY, caption.empty() ? L"..." : caption, wxDefaultPosition,
                                  wxDefaultSize, wxBU_EXACTFIT);
    TaskPoolButton->Hide();
    Bind(wxEVT_SIZE, &CPlaceDiag::OnSize, this);
    MenuButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowLayoutMenu(); });
    auto ctrlKey = [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_CONTROL || e.GetKeyCode() == WXK_RAW_CONTROL) RefreshHover();
        e.Skip();
    };
    Bind(wxEVT_KEY_DOWN, ctrlKey);
    Bind(wxEVT_KEY_UP, ctrlKey);
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        m_hoverPoint = wxPoint(-1, -1);
        e.Skip();
    });
    Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& e) {
        wxObject* b = e.GetEventObject();
        if (b == SelectedOnlyButton) SetSelectedOnly(!SelectedOnly);
        else if (b == NotStartedButton) SetShowNotStarted(Data.NotStarted == 0);
        else if (b == StartedButton) SetShowStarted(Data.Started == 0);
        else if (b == FinishedButton) SetShowFinished(Data.Finished == 0);
        else e.Skip();
    });
    PositionToolButtons();
    return true;
}

void CPlaceDiag::OnSize(wxSizeEvent& event) {
    PositionToolButtons();
    event.Skip();
}

void CPlaceDiag::PositionToolButtons() {
    if (!GetHandle()) return;
    const float s = GetScreenScaleFactor();
    const int w = static_cast<int>(21 * s), h = static_cast<int>(20 * s);
    const int y = static_cast<int>(static_cast<float>(GetClientSize().y) - 20 * s);
    const bool show = IsElementInfoShown() && !(Table && Table->HidesElementInfoBand());
    int x = 0;
    for (wxAnyButton* b : {MenuButton, SelectedOnlyButton, FormPaneButton, NotStartedButton, StartedButton,
                           FinishedButton}) {
        if (!b) continue;
        b->SetSize(x, y, w, h);
        b->Show(show);
        x += w + 1;
    }
    UpdateButtonLabel(SelectedOnlyButton, SelectedOnly);
    UpdateButtonLabel(NotStartedButton, Data.NotStarted != 0);
    UpdateButtonLabel(StartedButton, Data.Started != 0);
    UpdateButtonLabel(FinishedButton, Data.Finished != 0);
}

void CPlaceDiag::UpdateButtonLabel(wxAnyButton* button, bool on) {
    if (auto* t = dynamic_cast<wxToggleButton*>(button)) t->SetValue(on);
}

void CPlaceDiag::SetSelectedOnly(bool on) {
    SelectedOnly = on;
    UpdateButtonLabel(SelectedOnlyButton, on);
    Redraw();
}

void CPlaceDiag::SetShowFinished(bool on) {
    Data.Finished = on ? 1 : 0;
    UpdateButtonLabel(FinishedButton, on);
    Redraw();
}

void CPlaceDiag::SetShowStarted(bool on) {
    Data.Started = on ? 1 : 0;
    UpdateButtonLabel(StartedButton, on);
    Redraw();
}

void CPlaceDiag::SetShowNotStarted(bool on) {
    Data.NotStarted = on ? 1 : 0;
    UpdateButtonLabel(NotStartedButton, on);
    Redraw();
}

void CPlaceDiag::InvalidateContent() {
    if (SelectedOnly) Redraw();
}

void CPlaceDiag::SerializeSettings(CVexoArchive& ar) {
    if (!ar.IsLoading()) {
        Data.SetProperty(L"Snap", PlaceSettingText(SnapStep));
        Data.SetProperty(L"WeekTasks", PlaceSettingText(ShowWeekTasks ? 1 : 0));
        Data.SetProperty(L"Finished", PlaceSettingText(Data.Finished));
        Data.SetProperty(L"Started", PlaceSettingText(Data.Started));
        Data.SetProperty(L"NotStarted", PlaceSettingText(Data.NotStarted));
        CTimeScale::SerializeSettings(ar);
        Data.Serialize(ar);
    } else {
        ShownCalendar = nullptr;
        DragElement = nullptr;
        CTimeScale::SerializeSettings(ar);
        Data.Serialize(ar);
        Data.BarPos[0] = CBarPos{100, 100};
        std::wstring v;
        ShowWeekTasks = Data.FindProperty(L"WeekTasks", v, true) && SettingInt(v) != 0;
        if (Data.FindProperty(L"Finished", v, true)) Data.Finished = SettingInt(v);
        if (Data.FindProperty(L"Started", v, true)) Data.Started = SettingInt(v);
        if (Data.FindProperty(L"NotStarted", v, true)) Data.NotStarted = SettingInt(v);
        if (Data.FindProperty(L"Snap", v, true)) SnapStep = SettingInt(v);
    }
    if (!ShownCalendar) {
        CVexoDoc* doc = GetDocument();
        if (!doc) doc = GetViewDocument();
        if (doc && doc->Calendars().GetSize() > 0) ShownCalendar = doc->Calendars().GetCalendar(0);
    }
    PositionToolButtons();
}

// --- Accessors ---

CTask* CPlaceDiag::GetCurrentTask() { return dynamic_cast<CTask*>(CurrentObject); }

bool CPlaceDiag::OpenTaskDialogAt(float x, float y) {
    if (!ElementDialogs()) return false;
    RectF chart;
    GetChartRect(chart);
    // The legend band's styles and the time axis have editors of their own
    // (not in yet); a note's box opens its text. None of them opens an
    // element's dialog.
    if (y >= chart.Y + chart.Height || y <= GetHeaderHeight()) return true;
    const PointHit hit = HitTestPoint(x, y);
    if (hit.What == PointHit::Note) return true;
    CBaseData* element = nullptr;
    if (hit.What == PointHit::Link) element = hit.Object;
    else if (auto* task = dynamic_cast<CTask*>(hit.Object); task && hit.What == PointHit::Element) element = task;
    if (!element) return false;
    if (HasCapture()) ReleaseMouse();
    SetCurrentObject(element);
    OpenElementDialogOf(*element);
    return true;
}

bool CPlaceDiag::OpenElementDialogOf(CBaseData& element) {
    if (!ElementDialogs()) return false;
    CElementDialogRequest request;
    request.Parent = this;
    request.Document = GetDocument();
    request.DataArray = element.pArray;
    request.Element = &element;
    return OpenElementDialog(request);
}

CLink* CPlaceDiag::GetCurrentLink() {
    int type = GetDataType();
    if (type != DataType::Task && type != DataType::Place) return nullptr;
    auto* l = dynamic_cast<CLink*>(CurrentObject);
    return l && !l->DeletedMark ? l : nullptr;
}

CBaseData* CPlaceDiag::GetCurrentAssignment() {
    return GetDataType() == DataType::Assignment ? CurrentObject : nullptr;
}

CProject* CPlaceDiag::GetCurrentProjectObject() {
    return GetDataType() == DataType::Project ? dynamic_cast<CProject*>(CurrentObject) : nullptr;
}

int CPlaceDiag::HitTestRow(float y) {
    if (!Table) return -1;
    for (int row = Table->GetFirstVisibleRow(); row < Table->GetRowCount(); ++row) {
        float top = 0, h = 0;
        Table->GetRowRect(row, top, h);
        if (y >= top && y < top + h) return row;
        if (top > y) break;
    }
    return -1;
}

// --- Element filter ---

bool CPlaceDiag::IsElementShown(CBaseData* element) {
    if (!element) return CTimeScale::IsElementShown(element);
    if (!Painting) return m_shown.count(element) != 0;
    return CTimeScale::IsElementShown(element);
}

bool CPlaceDiag::IsWeekTaskShown(CWeekTask* weekTask) {
    if (!weekTask) return false;
    if (!Painting) return m_shown.count(weekTask) != 0;
    return weekTask->Task ? CTimeScale::IsElementShown(weekTask->Task) : true;
}

}  // namespace lumora
