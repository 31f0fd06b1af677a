#include "ui/panes/CalendarView.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/dcmemory.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "model/records/EditCommit.h"
#include "platform/Resources.h"
#include "ui/lists/PaneButtons.h"
#include "views/CalendarDialogs.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

namespace {

constexpr int kNameFreeTime = 810, kNameException = 811, kCaptionCalendar = 729;

// Items name their calendar by id and their exception by index, so an undo
// that rebuilt the list leaves no item pointing into freed elements.
struct CalendarItem : wxTreeItemData {
    CalendarItem(int32_t id, int index) : calendarId(id), exception(index) {}
    int32_t calendarId;
    int exception;  // -1: the calendar itself
};

bool Editable(const CVexoDoc* doc) { return doc && !doc->ReadOnly && !doc->IsWriteProtected(); }

// Calendar, -, -, exception: the tree's pictures by index.
wxImageList* MakeImages() {
    auto* images = new wxImageList(16, 16);
    const wxColour colours[] = {wxColour(70, 110, 170), wxColour(70, 110, 170), wxColour(70, 110, 170),
                                wxColour(200, 60, 50)};
    for (const wxColour& colour : colours) {
        wxBitmap bitmap(16, 16);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(colour));
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(2, 3, 12, 11);
        dc.SetBrush(wxBrush(colour));
        dc.DrawRectangle(2, 3, 12, 3);
        dc.SelectObject(wxNullBitmap);
        images->Add(bitmap);
    }
    return images;
}

}  // namespace

wxTreeItemId GetNextTreeItem(const wxTreeCtrl& tree, wxTreeItemId item) {
    if (!item.IsOk()) return {};
    wxTreeItemIdValue cookie;
    if (tree.ItemHasChildren(item)) {
        if (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk()) return child;
    }
    for (wxTreeItemId at = item; at.IsOk(); at = tree.GetItemParent(at))
        if (wxTreeItemId next = tree.GetNextSibling(at); next.IsOk()) return next;
    return {};
}

CCalendarView::CCalendarView(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    auto run = [this](int command) { RunCommand(command); };
    AddPaneButton(this, tools, kAddDays, wxART_PLUS, LoadResText(kAddDays), run);
    AddPaneButton(this, tools, kRemoveDays, wxART_MINUS, LoadResText(kRemoveDays), run);
    AddPaneButton(this, tools, kEditTimes, wxART_EDIT, LoadResText(kEditTimes), run);
    m_tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_SINGLE, wxDefaultValidator,
                            "CalendarTree");
    m_tree->AssignImageList(MakeImages());
    m_month = new CMonth(this, wxID_ANY, wxCAL_MONDAY_FIRST | wxCAL_SHOW_HOLIDAYS | wxCAL_SHOW_SURROUNDING_WEEKS);
    m_month->CalendarPane = this;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tools, 0, wxEXPAND);
    sizer->Add(m_tree, 1, wxEXPAND | wxALL, 1);
    sizer->Add(m_month, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
    SetSizer(sizer);
    m_start = m_end = CMonth::DayOf(m_month->GetDate());
    // The press tells the change that follows whether Shift extends the range.
    m_month->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        m_shiftClick = event.ShiftDown();
        event.Skip();
    });
    m_month->Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent&) { DayChosen(); });
    m_month->Bind(wxEVT_CALENDAR_PAGE_CHANGED, [this](wxCalendarEvent&) { MarkRange(); });
    m_month->Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) { RunCommand(kEditTimes); });
    // The properties pane is filled after the selection event: its refresh
    // refills this tree, which must not happen inside the tree's own event.
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) {
        if (m_filling || !ShowProperties) return;
        CallAfter([this] {
            if (CBaseData* element = ItemData(m_tree->GetSelection())) ShowProperties(element);
        });
    });
    m_tree->Bind(wxEVT_TREE_ITEM_MENU, [this](wxTreeEvent&) { ShowMenu(); });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Skip();
        const bool enabled = Editable(ActiveDocument ? ActiveDocument() : nullptr) && SelectedCalendar();
        for (wxWindow* child : GetChildren()) {
            long command = 0;
            if (child->GetName().ToLong(&command) && command >= kAddDays && command <= kEditTimes)
                child->Enable(enabled && (command != kEditTimes || CalendarDialogs()));
        }
    });
    MarkRange();
}

CCalendarView* CCalendarView::InBar(wxAuiNotebook* bar) {
    if (!bar) return nullptr;
    for (size_t i = 0; i < bar->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CCalendarView*>(bar->GetPage(i))) return page;
    return nullptr;
}

std::wstring CCalendarView::ExceptionName(TimeValue start, TimeValue end, int suffix) {
    std::wstring name = TIME::Format(start, L"%d.%m.%y");
    if (end > start + 86400) name += L"-" + TIME::Format(end, L"%d.%m.%y");
    return name + L" " + LoadResString(suffix);
}

CBaseData* CCalendarView::ItemData(wxTreeItemId item) const {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!doc || !item.IsOk()) return nullptr;
    auto* data = dynamic_cast<CalendarItem*>(m_tree->GetItemData(item));
    if (!data) return nullptr;
    CCalArray& list = doc->Calendars();
    for (int i = 0; i < list.GetSize(); ++i) {
        CCalendar* calendar = list.GetCalendar(i);
        if (!calendar || calendar->Id != data->calendarId) continue;
        if (data->exception < 0) return calendar;
        return data->exception < calendar->GetExceptionCount() ? &calendar->GetException(data->exception) : nullptr;
    }
    return nullptr;
}

CCalendar* CCalendarView::SelectedCalendar() const {
    CBaseData* element = ItemData(m_tree->GetSelection());
    if (auto* exception = dynamic_cast<CHoliday*>(element)) return exception->OwnerCalendar();
    return dynamic_cast<CCalendar*>(element);
}

void CCalendarView::Selection(TimeValue& start, TimeValue& end) const {
    start = m_start;
    end = m_end;
}

void CCalendarView::SetSelection(TimeValue start, TimeValue end) {
    m_start = TIME::DayStart(std::min(start, end));
    m_end = TIME::DayStart(std::max(start, end));
    // A selection without a day keeps the month the calendar shows.
    if (const wxDateTime date = CMonth::DateOf(m_start); date.IsValid()) m_month->SetDate(date);
    m_month->SetPick(m_start, m_end);
    MarkRange();
}

void CCalendarView::TakePickedDay(TimeValue start) { ShowDayException(start); }

CViewPartCore* CCalendarView::MonthTaskPart() {
    CVexoGrid* grid = ActiveGrid ? ActiveGrid() : nullptr;
    return grid ? dynamic_cast<CViewPartCore*>(grid->Part) : nullptr;
}

void CCalendarView::DayChosen() {
    const TimeValue day = CMonth::DayOf(m_month->GetDate());
    if (m_shiftClick) {
        // The range runs from the day chosen before.
        m_end = std::max(day, m_start);
        m_start = std::min(day, m_start);
    } else {
        m_start = m_end = day;
    }
    m_shiftClick = false;
    m_month->SetPick(m_start, m_end);
    MarkRange();
    // The pick reaches the month's owners after the control's own event.
    CallAfter([this] { m_month->HandPick(); });
}

void CCalendarView::MarkRange() {
    const wxDateTime shown = m_month->GetDate();
    const int year = shown.GetYear(), month = static_cast<int>(shown.GetMonth()) + 1;
    for (int d = 1; d <= TIME::DaysInMonth(year, month); ++d) {
        const TimeValue day = TIME::MakeTime(year, month, d);
        if (day >= m_start && day <= m_end && m_end > m_start)
            m_month->SetAttr(static_cast<size_t>(d), new wxCalendarDateAttr(*wxBLACK, wxColour(190, 215, 250)));
        else
            m_month->ResetAttr(static_cast<size_t>(d));
    }
    m_month->Refresh();
}

void CCalendarView::ShowMenu() {
    wxMenu menu;
    for (int command : {kAddDays, kRemoveDays, kEditTimes}) menu.Append(command, wxString(LoadResText(command).c_str()));
    const bool enabled = Editable(ActiveDocument ? ActiveDocument() : nullptr) && SelectedCalendar();
    for (int command : {kAddDays, kRemoveDays, kEditTimes}) menu.Enable(command, enabled);
    menu.Enable(kEditTimes, enabled && CalendarDialogs());
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen != wxID_NONE) RunCommand(chosen);
}

void CCalendarView::RunCommand(int command) {
    if (command == kAddDays) AddExceptionDays(m_start, m_end);
    else if (command == kRemoveDays) RemoveExceptionDays(m_start, m_end);
    else if (command == kEditTimes) EditCalendarTimes(m_start, m_end);
}

void CCalendarView::ShowDayException(TimeValue day) {
    auto* calendar = dynamic_cast<CCalendar*>(ItemData(m_tree->GetSelection()));
    if (!calendar || !ShowProperties) return;
    const int index = calendar->FindException(day, 0);
    if (index >= 0) ShowProperties(&calendar->GetException(index));
}

void CCalendarView::AddExceptionDays(TimeValue start, TimeValue end) {
    ChangeSelected([&](CCalendar& calendar) {
        calendar.AddException(start, end, ExceptionName(start, end, kNameFreeTime));
    });
}

void CCalendarView::RemoveExceptionDays(TimeValue start, TimeValue end) {
    ChangeSelected([&](CCalendar& calendar) { calendar.RemoveExceptionDays(start, end); });
}

void CCalendarView::ChangeSelected(const std::function<void(CCalendar&)>& change) {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    CCalendar* calendar = SelectedCalendar();
    if (!Editable(doc) || !calendar) return;
    CEditCommit step(doc);
    step.Object(calendar);
    change(*calendar);
    calendar->RecalcWorkTimes();
    if (calendar == &doc->DocCalendar) doc->UpdateWorkDayFlags();
    step.Push(kCaptionCalendar);
    AfterChange(*calendar);
}

void CCalendarView::EditCalendarTimes(TimeValue start, TimeValue end) {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    CCalendar* calendar = SelectedCalendar();
    if (!Editable(doc) || !calendar) return;
    // The range's exception goes into the dialog's copy only, so Cancel
    // leaves the calendar as it was.
    CCalendar copy;
    copy.CopyFrom(*calendar);
    if (copy.FindException(start, 0) < 0) copy.AddException(start, end, ExceptionName(start, end, kNameException));
    CCalendarTimesRequest request;
    request.Parent = this;
    request.WeekdayMode = false;
    request.Preselected = request.PreselectionCheck = copy.FindException(start, 0);
    if (EditCalendarCopy(doc, *calendar, copy, request)) AfterChange(*calendar);
}

void CCalendarView::AfterChange(const CCalendar& calendar) {
    FillCalendarTree(m_grid, calendar.Id);
    Refresh();
}

void CCalendarView::FillCalendarTree(CVexoGrid* grid, int32_t selectId) {
    if (m_filling) return;
    m_filling = true;
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!grid && ActiveGrid) grid = ActiveGrid();
    if (!doc || !grid) {
        m_filling = false;
        return;
    }
    // The same list again leaves the tree alone: refills follow every change
    // and every focus change, and may come in the middle of a click on it.
    std::vector<std::wstring> shown;
    CCalArray& list = doc->Calendars();
    for (int i = 0; i < list.GetSize(); ++i) {
        const CCalendar* calendar = list.GetCalendar(i);
        if (!calendar) continue;
        shown.push_back(std::to_wstring(calendar->Id) + L"\t" + calendar->Name);
        for (int k = 0; k < calendar->GetExceptionCount(); ++k) shown.push_back(L"\t" + calendar->GetException(k).Name);
    }
    m_grid = grid;
    if (shown == m_shown && selectId == -1 && m_tree->GetRootItem().IsOk()) {
        m_filling = false;
        return;
    }
    m_shown = std::move(shown);
    // The selection is kept by what it names.
    int32_t keptId = INT32_MIN;
    int keptException = -1;
    if (auto* data = m_tree->GetSelection().IsOk()
                         ? dynamic_cast<CalendarItem*>(m_tree->GetItemData(m_tree->GetSelection()))
                         : nullptr) {
        keptId = data->calendarId;
        keptException = data->exception;
    }
    // So are the calendars left open: a refill follows every change.
    std::vector<int32_t> open;
    wxTreeItemIdValue cookie;
    if (m_tree->GetRootItem().IsOk())
        for (wxTreeItemId i = m_tree->GetFirstChild(m_tree->GetRootItem(), cookie); i.IsOk(); i = m_tree->GetNextSibling(i))
            if (auto* data = dynamic_cast<CalendarItem*>(m_tree->GetItemData(i)); data && m_tree->IsExpanded(i))
                open.push_back(data->calendarId);
    m_tree->DeleteAllItems();
    const wxTreeItemId root = m_tree->AddRoot(wxString());
    wxTreeItemId select, expand;
    for (int i = 0; i < list.GetSize(); ++i) {
        CCalendar* calendar = list.GetCalendar(i);
        if (!calendar) continue;
        const wxTreeItemId item =
            m_tree->AppendItem(root, wxString(calendar->Name.c_str()), 0, 0, new CalendarItem(calendar->Id, -1));
        if (calendar->Id == keptId && keptException < 0) select = item;
        const bool wasOpen = std::find(open.begin(), open.end(), calendar->Id) != open.end();
        if (calendar->Id == selectId) select = expand = item;
        for (int k = 0; k < calendar->GetExceptionCount(); ++k) {
            CHoliday& exception = calendar->GetException(k);
            const wxTreeItemId child = m_tree->AppendItem(item, wxString(exception.Name.c_str()), kExceptionImage,
                                                          kExceptionImage, new CalendarItem(calendar->Id, k));
            if (calendar->Id == keptId && k == keptException && !expand.IsOk()) select = child;
        }
        if (wasOpen) m_tree->Expand(item);
    }
    if (expand.IsOk()) m_tree->Expand(expand);
    if (select.IsOk()) m_tree->SelectItem(select);
    m_filling = false;
}

}  // namespace lumora
