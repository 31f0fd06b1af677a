// The right button's menus on every time view and the commands of the time
// range and the calendar. A click in the chart opens the chart's menu (with
// the document's calendars and the base document's views), a click in the
// time axis the time-axis menu (calendar areas, day names, visible-time
// presets), and a range picked in the time axis the time-range menu, whose
// command this window carries out itself. Ctrl and Shift at the release of
// a picked range make non-working days and a milestone at once.
//
// Every edit of the document is one undo step through the document's edit
// commit; Cancel in a dialog leaves the document as it was. A read-only
// document refuses the edits in the handlers themselves, not only in the
// menus' states.
#include <algorithm>
#include <memory>

#include <wx/menu.h>
#include <wx/textdlg.h>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/gui/KeyboardState.h"
#include "views/CalendarDialogs.h"
#include "views/PopupMenus.h"
#include "views/ViewGlobals.h"
#include "views/WindowPicture.h"
#include "views/docview/TimeDialogs.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridTable.h"
#include "views/grid/Month.h"
#include "views/timescale/ChartMenuPrompts.h"
#include "views/timescale/NoteEntries.h"
#include "views/timescale/RowSwitches.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {

constexpr int kDay = 86400;
constexpr int kCaptionCalendar = 729, kNameHoliday = 721, kNameMilestone = 619, kNameException = 811;
constexpr int kNameNoteArea = 714;
constexpr int kTimeRangeMenu = 134, kTimeAxisMenu = 215, kDatesMenu = 493, kDatesCaption = 465;
// The calendar choices end below the charts' own run-time entries (task
// pools from 15000, resources from 16000, places from 16500).
constexpr int kFirstCalendar = 12000, kLastCalendar = 14999;
constexpr int kFirstArea = 20000, kNoTimeNames = 20200, kFirstTimeName = 20201;
constexpr int kFirstPreset = 23000, kLastPreset = 24000;
constexpr int kFirstTemplate = 22001, kFirstDocTemplate = 22101;

// The user-level keys of the chart menus' submenus by their first command:
// the Gantt's and the place diagram's.
struct PopupKey {
    int first;
    const wchar_t* gantt;
    const wchar_t* place;
};
constexpr PopupKey kPopupKeys[] = {
    {33250, L"ShowTaskGANTTCalendarPopup", L"ShowPlaceDiagCalendarPopup"},
    {33916, L"ShowTaskGANTTVerticalAreaPopup", L"ShowPlaceDiagVerticalAreaPopup"},
    {32975, L"ShowTaskGANTTTimeLinePopup", L"ShowPlaceDiagTimeLinePopup"},
    {32984, L"ShowTaskGANTTHorizontalLinePopup", L"ShowPlaceDiagHorizontalLinePopup"},
    {32996, L"ShowTaskGANTTHolidayPopup", L"ShowPlaceDiagHolidayPopup"},
    {33009, L"ShowTaskGANTTBarPopup", L"ShowPlaceDiagBarPopup"},
    {32971, L"ShowTaskGANTTLinkPopup", nullptr},
    {33238, nullptr, L"ShowPlaceDiagLinkPopup"},
    {33620, L"ShowTaskGANTTFixedDatesPopup", L"ShowPlaceDiagFixedDatesPopup"},
    {33681, L"ShowTaskGANTTBarStylePopup", L"ShowPlaceDiagBarStylePopup"},
    {106, L"ShowTaskGANTTSymbolPopup", L"ShowPlaceDiagSymbolPopup"},
    {33920, L"ShowTaskGANTTNotePopup", L"ShowPlaceDiagNotePopup"},
    {17000, L"ShowTaskGANTTModelPopup", L"ShowPlaceDiagModelPopup"},
    {33573, L"ShowTaskGANTTTargetPopup", L"ShowPlaceDiagTargetPopup"},
    {33594, L"ShowTaskGANTTActualPopup", L"ShowPlaceDiagActualPopup"},
    {33986, L"ShowTaskGANTTSplitPopup", L"ShowPlaceDiagSplitPopup"},
    {33561, L"ShowTaskGANTTBarTypePopup", L"ShowPlaceDiagBarTypePopup"},
    {33558, L"ShowTaskGANTTDeleteTask", L"ShowPlaceDiagDeleteTask"},
    {33568, L"ShowTaskGANTTSchedulePopup", L"ShowPlaceDiagSchedulePopup"},
    {33191, nullptr, L"ShowPlaceDiagBarLinePopup"},
};

// Single entries that the user level removes from the menus.
constexpr int kCopyAsPicture = 33772, kSettingsTree = 576;

// The first non-empty part of a calendar-area entry.
std::wstring AreaLabel(const std::wstring& entry) {
    size_t from = 0;
    while (from <= entry.size()) {
        const size_t to = entry.find(L';', from);
        const std::wstring part = entry.substr(from, to == std::wstring::npos ? std::wstring::npos : to - from);
        if (!part.empty()) return part;
        if (to == std::wstring::npos) break;
        from = to + 1;
    }
    return {};
}

// A submenu holding only texts (a label table of the resources) is no menu.
bool IsLabelTable(const CMenuNode& node) {
    if (!node.Submenu || node.Items.empty()) return false;
    for (const CMenuNode& item : node.Items)
        if (item.Separator || !item.Submenu || !item.Items.empty()) return false;
    return true;
}

std::function<bool(std::wstring&)>& NameQuestionSlot() {
    static std::function<bool(std::wstring&)> question;
    return question;
}

std::function<bool(CCalendar&, int)>& CalendarQuestionSlot() {
    static std::function<bool(CCalendar&, int)> question;
    return question;
}

// The window's month calendar: made on first use, then shown at the
// point asked; a day picked there goes to the window's date.
constexpr int kDatePickerId = 105;

CMonth* DatePickerOf(wxWindow& view) {
    for (wxWindow* child : view.GetChildren())
        if (child->GetId() == kDatePickerId)
            if (auto* month = dynamic_cast<CMonth*>(child)) return month;
    return nullptr;
}

// The shown month's free days in bold, as the window tells them: the
// states from the day before its first, of which the second is the month.
void MarkFreeDays(CTimeScale& view, CMonth& month) {
    const wxDateTime shown = month.GetDate();
    if (!shown.IsValid()) return;
    const TimeValue first = TIME::MakeTime(shown.GetYear(), static_cast<int>(shown.GetMonth()) + 1, 1);
    const std::vector<uint32_t> states = view.MonthDayStates(first - 86400, 2);
    month.MarkDays(states.size() > 1 ? states[1] : 0);
}

void ShowDatePicker(CTimeScale& view, wxPoint at, TimeValue day) {
    CMonth* month = DatePickerOf(view);
    if (!month) {
        // Sequential month paging: no child controls whose focus would
        // count as the calendar's loss of it.
        month = new CMonth(&view, kDatePickerId,
                           wxCAL_MONDAY_FIRST | wxCAL_SHOW_WEEK_NUMBERS | wxCAL_SEQUENTIAL_MONTH_SELECTION | wxBORDER_SIMPLE);
        month->TimeView = [&view](TimeValue start) { view.GoToDate(start); };
        // Only a click on a day picks one; the paging arrows do not.
        auto onDay = std::make_shared<bool>(false);
        month->Bind(wxEVT_LEFT_DOWN, [month, onDay](wxMouseEvent& e) {
            *onDay = month->HitTest(e.GetPosition()) == wxCAL_HITTEST_DAY;
            e.Skip();
        });
        month->Bind(wxEVT_CALENDAR_SEL_CHANGED, [month, onDay](wxCalendarEvent& e) {
            e.Skip();
            if (!*onDay) return;
            *onDay = false;
            month->CallAfter([month] { month->HandPick(); });
        });
        // Enter and a double click pick the day the calendar stands on.
        month->Bind(wxEVT_CALENDAR_DOUBLECLICKED, [month](wxCalendarEvent&) {
            month->PickDay(CMonth::DayOf(month->GetDate()), false);
            month->CallAfter([month] { month->HandPick(); });
        });
        month->Bind(wxEVT_KILL_FOCUS, [month](wxFocusEvent& e) {
            e.Skip();
            month->CallAfter([month] { month->Hide(); });
        });
        month->Bind(wxEVT_CALENDAR_PAGE_CHANGED, [&view, month](wxCalendarEvent& e) {
            e.Skip();
            MarkFreeDays(view, *month);
        });
    }
    if (const wxDateTime date = CMonth::DateOf(day); date.IsValid()) {
        month->SetDate(date);
        month->SetPick(day, 0);
    }
    MarkFreeDays(view, *month);
    // 300 square from the point, moved left and up to stay inside the window.
    const wxSize client = view.GetClientSize();
    month->SetSize(std::max(0, std::min(at.x, client.x - 300)), std::max(0, std::min(at.y, client.y - 300)), 300, 300);
    month->Show();
    month->Raise();
    month->SetFocus();
}

}  // namespace

void CTimeScale::SetNameQuestion(std::function<bool(std::wstring&)> question) { NameQuestionSlot() = std::move(question); }

void CTimeScale::SetCalendarTimesQuestion(std::function<bool(CCalendar&, int)> question) {
    CalendarQuestionSlot() = std::move(question);
}

bool CTimeScale::AskName(std::wstring& name) {
    if (NameQuestionSlot()) return NameQuestionSlot()(name);
    wxTextEntryDialog dialog(this, wxString(LoadResString(kNameMilestone).c_str()),
                             wxString(LoadResString(kNameMilestone).c_str()), wxString(name.c_str()));
    if (dialog.ShowModal() != wxID_OK) return false;
    name = dialog.GetValue().ToStdWstring();
    return true;
}

bool CTimeScale::AskCalendarTimes(CCalendar& calendar, int preselected) {
    if (CalendarQuestionSlot()) return CalendarQuestionSlot()(calendar, preselected);
    if (ICalendarDialogs* dialogs = CalendarDialogs()) {
        // A preselected exception is edited alone.
        CCalendarTimesRequest request;
        request.Parent = this;
        request.Calendar = &calendar;
        request.WeekdayMode = preselected < 0;
        request.Preselected = request.PreselectionCheck = preselected;
        return dialogs->EditCalendarTimes(request);
    }
    // The working times of the calendar's week (the exception list comes
    // with the calendar dialog).
    return EditWorkingTimes(this, LoadResString(34458), calendar.WorkWeek);
}

namespace {
// The charts' named lists: the same ids in the time scale's, the Gantt
// chart's and the place diagram's menus.
constexpr PromptFamily kChartFamilies[] = {
    {kFirstCalendar, kLastCalendar, 190300},  // the calendar the chart shows
    {15000, 15999, 190301},                    // pools of the chosen rows
    {16000, 16499, 190302},                    // resource pools assigned
    {16500, 16999, 190303},                    // places
    {17000, 17050, 190304},                    // other charts' looks
    {18000, 18499, 190305},                    // a new task of a pool
    {kFirstArea, kNoTimeNames - 1, 190306},    // time axis presets
    {kNoTimeNames, kNoTimeNames, 190307},      // periods without names
    {kFirstTimeName, 20300, 190308},           // period name sets
    {kFirstTemplate, kFirstDocTemplate - 1, 190309},
    {kFirstDocTemplate, kFirstDocTemplate + 99, 190310},
    {kFirstPreset, kLastPreset - 1, 190311},   // visible times
    {kFirstNoteEntry, kLastNoteEntry, 190312}, // notes
};
}  // namespace

std::wstring ChartEntryPrompt(int command, const std::wstring& label) {
    std::wstring prompt = MenuPrompt(command);
    if (!prompt.empty()) return prompt;
    // The axis rows' entries, by row (1 the top).
    if (int row = 0, entry = 0; DecodeAxisCommand(command, row, entry)) {
        const std::wstring text = LoadResString(190313);
        return text.empty() ? text : Format(text, label, row + 1);
    }
    return FamilyPrompt(kChartFamilies, command, label);
}

int CTimeScale::TrackPopup(const CMenuNode& menu, wxPoint client) {
    return ShowPopupMenu(*this, menu, client, MenuHighlight, nullptr, ChartEntryPrompt);
}

// --- The right button's release ---

void CTimeScale::OnRButtonUp(int flags, wxPoint point) {
    if (GetHandle() && HasCapture()) ReleaseMouse();
    LastPoint = point;
    ContextPoint = point;
    const float H = GetHeaderHeight();
    const float y = static_cast<float>(point.y);
    if (y > H && !Moved && !TimeSelectionFlag && !RightDragged) {
        ShowChartMenu(point);
        RightDragged = false;
        return;
    }
    if (RightDragged && y >= H) {
        RightDragged = false;
        return;
    }
    HandleTimeAxisRelease(flags, point);
}

void CTimeScale::ResetTimeAxisSelection() {
    TimeDragMode = TimeDragNone;
    if (IsTimeSelectionShown()) InvertTimeSelection();
    TimeSelectionStart = TimeSelectionEnd = 0;
    if (GetHandle() && HasCapture()) ReleaseMouse();
    RightDragged = false;
}

void CTimeScale::HandleTimeAxisRelease(int flags, wxPoint point) {
    if (flags & MouseLeft) {
        ResetTimeAxisSelection();
        return;
    }
    if (TimeSelectionStart == TimeSelectionEnd || !TimeSelectionFlag) {
        if (IsTimeSelectionShown()) InvertTimeSelection();
        if (!Moved) ShowTimeAxisMenu(point);
        ResetTimeAxisSelection();
        return;
    }
    const TimeValue s = std::min(TimeSelectionStart, TimeSelectionEnd);
    const TimeValue f = std::max(TimeSelectionStart, TimeSelectionEnd);
    IKeyboardState& keys = KeyboardState();
    const bool ctrl = keys.IsControlDown(), shift = keys.IsShiftDown();
    if (ctrl || shift) {
        CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
        CTimeScaleData* data = GetTimeScaleData();
        if (doc && IsDocumentEditable()) {
            CEditCommit step(doc);
            CCalendar* cal = ResolveShownCalendar();
            if (ctrl) {
                if (data && FindExceptionAxisRow() < 0) data->DisplayFlags |= TimeScaleFlag::Exceptions;
                if (cal) {
                    step.Object(cal);
                    cal->AddException(TIME::DayStart(s), TIME::DayStart(f), LoadResString(kNameHoliday));
                }
            }
            if (shift) {
                if (data && FindMilestoneAxisRow() < 0) data->DisplayFlags |= TimeScaleFlag::Milestones;
                step.Collection(&doc->Milestones());
                const std::wstring name = LoadResString(kNameMilestone);
                doc->AddMilestoneSpan(s, f, &name);
            }
            step.Push(LoadResString(kCaptionCalendar));
        }
        ResetTimeAxisSelection();
        return;
    }
    CMenuNode menu = BuildTimeRangeMenu();
    if (GetHandle()) UnsetToolTip();
    const int chosen = TrackPopup(menu, point);
    if (IsTimeSelectionShown()) InvertTimeSelection();
    if (chosen > 0) RunTimeRangeCommand(chosen, s, f);
    ResetTimeAxisSelection();
}

// --- The chart's menu ---

CMenuNode CTimeScale::BuildChartMenu() {
    CMenuNode menu = LoadResMenu(ContextMenuResource, "0");
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (ContextMenuResource == 188 || ContextMenuResource == 200 || ContextMenuResource == 1201) {
        CMenuNode* first = menu.SubmenuAt(0);
        CMenuNode* calendars = first ? first->SubmenuAt(2) : nullptr;
        if (calendars && doc) {
            if (!calendars->Items.empty()) calendars->RemoveAt(0);
            CCalendar* shown = ResolveShownCalendar();
            CCalArray& list = doc->Calendars();
            for (int k = 0; k < list.GetSize() && kFirstCalendar + k <= kLastCalendar; ++k) {
                CCalendar* c = list.GetCalendar(k);
                if (!c) continue;
                CMenuNode item = CMenuNode::Item(kFirstCalendar + k, c->Name);
                item.Checked = shown && c->Id == shown->Id;
                calendars->Append(std::move(item));
            }
        }
    }
    menu.Append(CMenuNode::Item(33955, LoadResString(33955)));
    AdjustContextMenu(menu);
    return menu;
}

void CTimeScale::ShowChartMenu(wxPoint point) {
    CMenuNode menu = BuildChartMenu();
    UpdateMenuStates(menu);
    const int chosen = TrackPopup(menu, point);
    if (chosen > 0) RunChartCommand(chosen);
    if (GetHandle() && HasCapture()) ReleaseMouse();
}

// --- The time-axis menu ---

CMenuNode CTimeScale::BuildTimeAxisMenu() {
    CMenuNode menu = LoadResMenu(kTimeAxisMenu, "0");
    // The first item is the calendar areas' popup, before the axis rows
    // take a place in the menu.
    const CSortStringArray& areaEntries = Options().CalendarAreas;
    if (CMenuNode* areas = menu.SubmenuAt(0)) {
        if (areaEntries.empty()) {
            menu.RemoveAt(0);
        } else {
            if (!areas->Items.empty()) areas->RemoveAt(0);
            for (size_t i = 0; i < areaEntries.size(); ++i) {
                const std::wstring label = AreaLabel(areaEntries[i]);
                if (!label.empty()) areas->Append(CMenuNode::Item(kFirstArea + static_cast<int>(i), label));
            }
        }
    }
    // The axis-row names are a label table: each row gets its choices of
    // them as commands, where the table stood.
    std::vector<std::wstring> labels;
    std::wstring rowsCaption;
    int rowsAt = 0;
    for (int p = menu.Count() - 1; p >= 0; --p)
        if (IsLabelTable(menu.Items[static_cast<size_t>(p)])) {
            rowsCaption = menu.Items[static_cast<size_t>(p)].Text;
            for (const CMenuNode& label : menu.Items[static_cast<size_t>(p)].Items) labels.push_back(label.Text);
            menu.RemoveAt(p);
            rowsAt = p;
        }
    if (!labels.empty()) {
        CMenuNode rows = CMenuNode::Popup(rowsCaption);
        for (int r = 0; r < 6; ++r) {
            CMenuNode row = CMenuNode::Popup(Format(L"%d", r + 1));
            for (int e = 0; e <= kAxisHolidayEntry; ++e) {
                const std::wstring text = e < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(e)]
                                          : e == kAxisHolidayEntry           ? LoadResString(kNameHoliday)
                                                                             : std::wstring();
                if (!text.empty()) row.Append(CMenuNode::Item(AxisCommandId(r, e), text));
            }
            rows.Append(std::move(row));
        }
        menu.InsertAt(rowsAt, std::move(rows));
    }
    // The view's date format, as the table's menu offers it.
    CMenuNode dates = LoadResMenu(kDatesMenu, "0/0");
    if (!dates.Items.empty()) {
        dates.Text = LoadResString(kDatesCaption);
        menu.Append(std::move(dates));
    }
    const CVexoData& options = Options();
    if (!options.TimeNames.empty()) {
        CMenuNode names = CMenuNode::Popup(LoadResString(34843));
        names.Append(CMenuNode::Item(kNoTimeNames, L""));
        for (size_t k = 0; k < options.TimeNames.size(); ++k)
            names.Append(CMenuNode::Item(kFirstTimeName + static_cast<int>(k), options.TimeNames[k].Name));
        menu.Append(std::move(names));
    }
    CMenuNode visible = CMenuNode::Popup(LoadResString(34294));
    visible.Append(CMenuNode::Item(34882, LoadResString(34882) + L"..."));
    visible.Append(CMenuNode::Item(34458, LoadResString(34458)));
    for (size_t k = 0; k < options.VisibleTimes.size(); ++k)
        visible.Append(CMenuNode::Item(kFirstPreset + static_cast<int>(k), options.VisibleTimes[k].Name));
    menu.Append(CMenuNode::Line());
    menu.Append(std::move(visible));
    return menu;
}

void CTimeScale::ShowTimeAxisMenu(wxPoint point) {
    CMenuNode menu = BuildTimeAxisMenu();
    if (GetHandle()) UnsetToolTip();
    UpdateMenuStates(menu);
    const int chosen = TrackPopup(menu, point);
    if (chosen > 0) RunChartCommand(chosen);
}

// --- The time-range menu ---

CMenuNode CTimeScale::BuildTimeRangeMenu() {
    CMenuNode menu = LoadResMenu(kTimeRangeMenu, "0");
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    std::vector<std::wstring> templates;
    if (doc)
        for (const auto& h : doc->HolidayList)
            if (h) templates.push_back(h->Name);
    // The view part's time filter; a window without a part has none.
    CMenuNode timeFilter = CMenuNode::Item(33017, LoadResString(34097), ViewPart != nullptr);
    timeFilter.Checked = ViewPart && ViewPart->HasRangeDependentRows();
    // Each goes before the one inserted before it.
    menu.InsertAt(5, timeFilter);
    menu.InsertAt(5, CMenuNode::Item(55555, LoadResString(568) + L" && " + LoadResString(34097), ViewPart != nullptr));
    menu.InsertAt(5, CMenuNode::Item(34770, LoadResString(34770)));
    CMenuNode into = CMenuNode::Popup(LoadResString(kNameException));
    CMenuNode intoDoc = CMenuNode::Popup(LoadResString(597));
    for (size_t k = 0; k < templates.size(); ++k) {
        into.Append(CMenuNode::Item(kFirstTemplate + static_cast<int>(k), templates[k]));
        intoDoc.Append(CMenuNode::Item(kFirstDocTemplate + static_cast<int>(k), templates[k]));
    }
    menu.InsertAt(5, std::move(into));
    menu.Append(std::move(intoDoc));
    // What changes the document is greyed in a read-only one.
    if (!IsDocumentEditable()) {
        std::function<void(CMenuNode&)> grey = [&](CMenuNode& node) {
            for (CMenuNode& item : node.Items) {
                if (item.Submenu) grey(item);
                else if (item.Id != 33925 && item.Id != 55555 && item.Id != 33017) item.Enabled = false;
            }
        };
        grey(menu);
    }
    return menu;
}

namespace {
// s, s + a day, ... up to f; s alone when f is not set.
void ForEachRangeDay(TimeValue s, TimeValue f, const std::function<void(TimeValue)>& each) {
    if (f <= 0) {
        each(s);
        return;
    }
    for (TimeValue t = s; t <= f; t += kDay) each(t);
}
}  // namespace

void CTimeScale::RunTimeRangeCommand(int id, TimeValue s, TimeValue f) {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    IViewHost* view = GetView();
    auto showRange = [&] {
        StoreRange(s, f);
        if (view) view->UpdateTimeSlider();
        if (OwnRange) Redraw();
    };
    switch (id) {
        case Cmd::ShowPeriod: showRange(); return;
        case Cmd::TimeFilter: SwitchTimeFilter(*this, std::nullopt); return;
        case Cmd::ShowPeriodAndFilter:
            showRange();
            // Already on, the rows still follow the new range.
            if (!SwitchTimeFilter(*this, true) && ViewPart) {
                ViewPart->RefreshGrid();
                if (Table) Table->Redraw();
                if (GetHandle()) Redraw();
            }
            return;
        default: break;
    }
    // The rest edits the document.
    if (!doc || !IsDocumentEditable()) return;
    CCalendar* cal = ResolveShownCalendar();
    CTimeScaleData* data = GetTimeScaleData();
    const TimeValue sd = TIME::DayStart(s), fd = TIME::DayStart(f);
    auto showExceptions = [&] {
        if (data && FindExceptionAxisRow() < 0) data->DisplayFlags |= TimeScaleFlag::Exceptions;
    };
    const int templateCount = static_cast<int>(doc->HolidayList.size());
    if ((id >= kFirstTemplate && id < kFirstTemplate + templateCount) ||
        (id >= kFirstDocTemplate && id < kFirstDocTemplate + templateCount)) {
        const bool own = id < kFirstDocTemplate;
        CCalendar* target = own ? cal : &doc->DocCalendar;
        const CHoliday* source = doc->HolidayList[static_cast<size_t>(id - (own ? kFirstTemplate : kFirstDocTemplate))].get();
        if (!target || !source) return;
        CEditCommit step(doc);
        step.Object(target);
        CHoliday copy(*source);
        // Whole days unless the template is timed.
        const bool timed = copy.StartDate != TIME::DayStart(copy.StartDate);
        copy.StartDate = timed ? s : sd;
        copy.FinishDate = timed ? f : fd + kDay - 1;
        if (copy.FinishDate < copy.StartDate) copy.FinishDate = copy.StartDate;
        copy.CalendarId = target->Id;
        copy.WorkDay.CalcWorkTime();
        if (own) showExceptions();
        target->InsertException(copy);
        target->BuildExceptionIndex();
        step.Push(LoadResString(kCaptionCalendar), own ? 0 : Refresh::NoRecalc);
        return;
    }
    CEditCommit step(doc);
    switch (id) {
        case Cmd::MakeNonWorkingDays:
            if (!cal) return;
            showExceptions();
            step.Object(cal);
            cal->RemoveExceptionDays(sd, fd);
            cal->AddException(sd, fd, LoadResString(kNameHoliday));
            break;
        case Cmd::MakeWorkingDays:
            if (!cal) return;
            step.Object(cal);
            cal->RemoveExceptionDays(sd, fd);
            cal->AddWorkingException(sd, fd, LoadResString(kNameException));
            break;
        case Cmd::RemoveExceptions:
            if (!cal) return;
            step.Object(cal);
            cal->RemoveExceptionDays(sd, fd);
            break;
        case Cmd::RemoveDocumentExceptions:
            step.Object(&doc->DocCalendar);
            doc->DocCalendar.RemoveExceptionDays(sd, fd);
            break;
        case Cmd::DocumentNonWorkingDays:
            step.Object(&doc->DocCalendar);
            doc->DocCalendar.AddException(sd, fd, LoadResString(kNameHoliday));
            break;
        case Cmd::AddMilestoneDialog: {
            // Cancel adds nothing.
            std::wstring name = LoadResString(kNameMilestone);
            if (!AskName(name)) return;
            if (data && FindMilestoneAxisRow() < 0) data->DisplayFlags |= TimeScaleFlag::Milestones;
            step.Collection(&doc->Milestones());
            doc->AddMilestoneSpan(s, f, &name);
            step.Push(LoadResString(kNameMilestone), Refresh::NoRecalc);
            return;
        }
        case Cmd::RemoveMilestones:
            step.Collection(&doc->Milestones());
            doc->RemoveMilestoneSpan(sd, fd);
            step.Push(LoadResString(kNameMilestone), Refresh::NoRecalc);
            return;
        case Cmd::ExceptionFill: {
            if (!cal) return;
            CFill fill = Options().HolidayFill;
            if (!AskStyle(fill)) return;
            fill.DeleteBrush();
            step.Object(cal);
            ForEachRangeDay(s, f, [&](TimeValue t) {
                if (const int i = cal->FindException(t); i >= 0) cal->GetException(i).Fill = fill;
            });
            break;
        }
        case Cmd::MilestoneFill: {
            CFill fill = Options().VerticalAreaFill;
            if (!AskStyle(fill)) return;
            fill.DeleteBrush();
            step.Collection(&doc->Milestones());
            ForEachRangeDay(s, f, [&](TimeValue t) {
                if (const int i = doc->FindMilestoneAt(t); i >= 0)
                    if (auto* m = dynamic_cast<CHoliday*>(doc->Milestones().GetAt(i))) m->Fill = fill;
            });
            step.Push(LoadResString(kNameMilestone), Refresh::NoRecalc);
            Redraw();
            return;
        }
        case Cmd::AddCalendarException: {
            if (!cal) return;
            // The dialog works on a copy holding the new exception; only OK
            // brings it back, in one step.
            CCalendar copy;
            copy.CopyFrom(*cal);
            std::wstring text = TIME::Format(s, L"%d.%m.%y");
            if (f > s + kDay) text += L"-" + TIME::Format(f, L"%d.%m.%y");
            text += L" " + LoadResString(kNameException);
            if (copy.FindException(s) < 0) copy.AddException(sd, fd, text);
            if (!AskCalendarTimes(copy, copy.FindException(s))) return;
            step.Object(cal);
            cal->CopyFrom(copy);
            cal->BuildExceptionIndex();
            break;
        }
        default: return;
    }
    step.Push(LoadResString(kCaptionCalendar));
    Redraw();
}

// --- The states of a menu ---

void CTimeScale::FilterContextMenu(CMenuNode& menu, int position) {
    if (position < 0 || position >= menu.Count()) return;
    const CMenuNode& entry = menu.Items[static_cast<size_t>(position)];
    const int type = GetDataType();
    const int kind = ViewPart ? ViewPart->GetViewKind() : 1;
    bool place = false;
    if (type == 7 && kind == 8) place = true;
    else if (!(type == 1 || type == 3 || type == 7)) return;
    const int first = entry.FirstId();
    for (const PopupKey& k : kPopupKeys) {
        if (k.first != first) continue;
        const wchar_t* key = place ? k.place : k.gantt;
        if (key && !IsUserLevelShown(key)) menu.RemoveAt(position);
        return;
    }
}

void CTimeScale::UpdateMenuStates(CMenuNode& menu) {
    for (int p = 0; p < menu.Count();) {
        CMenuNode& item = menu.Items[static_cast<size_t>(p)];
        if (item.Separator) {
            ++p;
            continue;
        }
        if (item.Submenu) {
            const int before = menu.Count();
            if (item.FirstId() > 0) FilterContextMenu(menu, p);
            if (menu.Count() < before) continue;
            UpdateMenuStates(menu.Items[static_cast<size_t>(p)]);
            ++p;
            continue;
        }
        const int id = item.Id;
        if ((id == kCopyAsPicture && !IsUserLevelShown(L"ShowGANTTCopyAsPicture")) ||
            (id == kSettingsTree && !IsUserLevelShown(L"ShowTaskGANTTSettings"))) {
            menu.RemoveAt(p);
            continue;
        }
        CCmdUI ui{item.Enabled, item.Checked};
        // What no handler carries out yet shows greyed.
        if (ChartMenuState(id, ui)) {
            item.Enabled = item.Enabled && ui.Enabled;
            item.Checked = item.Checked || ui.Checked;
        } else {
            item.Enabled = false;
        }
        ++p;
    }
}

// --- Commands of the range and the calendar ---

CCommandTable& CTimeScale::ChartCommands() {
    if (!m_commandsBuilt) {
        m_commandsBuilt = true;
        BuildChartCommands(m_commands);
    }
    return m_commands;
}

bool CTimeScale::RunChartCommand(int id) { return ChartCommands().OnCommand(id); }

bool CTimeScale::UpdateChartCommand(int id, CCmdUI& ui) { return ChartCommands().OnUpdateCommand(id, ui); }

bool CTimeScale::ChartMenuState(int id, CCmdUI& ui) {
    // A handler without an update rule is enabled, as a menu of the desktop
    // shows it.
    return UpdateChartCommand(id, ui) || ChartCommands().HasCommand(id);
}

void CTimeScale::BuildChartCommands(CCommandTable& t) {
    BuildDisplayCommands(t);
    auto editable = [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); };
    auto always = [](CCmdUI& ui) { ui.Enabled = true; };
    t.On(kSettingsTree, [this] { ShowSettingsTree(); }, always);
    t.On(33259, [this] { OnZoomOut(); }, always);
    t.On(33260, [this] { OnZoomIn(); }, always);
    t.On(33923, [this] { Redraw(); }, always);
    // The chart as the screen shows it, at the screen's scale.
    t.On(kCopyAsPicture, [this] { PutPictureOnClipboard(AreaPicture(this, {this}, GetScreenScaleFactor())); }, editable);
    t.On(33015, [this] { FitTimeRange(false, false); }, editable);
    // One line of the time scroll bar earlier or later (the table's keys).
    t.On(33638, [this] { OnHScroll(0, 0); }, always);
    t.On(33639, [this] { OnHScroll(1, 0); }, always);
    t.On(33016, [this] { FitTimeRange(true, false); }, editable);
    t.On(33014, [this] { OnPeriodDialog(); }, editable);
    t.OnRange(kFirstCalendar, kLastCalendar, [this](int id) { ChooseShownCalendar(id - kFirstCalendar); },
              [this](int id, CCmdUI& ui) {
                  ui.Enabled = IsDocumentEditable();
                  CCalendar* shown = ResolveShownCalendar();
                  CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
                  const int i = id - kFirstCalendar;
                  ui.Checked = shown && doc && i < doc->Calendars().GetSize() && doc->Calendars().GetCalendar(i) &&
                               doc->Calendars().GetCalendar(i)->Id == shown->Id;
              });
    t.On(33250, [this] { EditContextDay(33250); }, editable);
    t.On(33252, [this] { EditContextDay(33252); }, editable);
    t.On(33917, [this] { EditContextDay(33917); }, editable);
    t.On(33918, [this] { EditContextDay(33918); }, editable);
    t.On(33922, [this] { EditContextDay(33922); }, editable);
    t.On(33921, [this] { EditContextDay(33921); }, editable);
    t.On(33919, [this] { ShowHoveredMilestoneProperties(); });
    t.On(33255, [this] { EditShownCalendarTimes(); }, editable);
    t.On(33256, [this] { EditShownCalendarTimes(); }, editable);
    t.On(33942, [this] {
        CTimeScaleData* data = GetTimeScaleData();
        if (IViewHost* view = GetView(); view && data) view->ApplyTimeScaleToAll(*data);
    }, editable);
    t.On(33774, [this] { ShowDatePicker(*this, ContextPoint, XToTime(static_cast<float>(ContextPoint.x))); }, always);
    // Scroll commands: a line of time to the left or the right.
    t.On(33638, [this] { OnHScroll(0, 0); }, always);
    t.On(33639, [this] { OnHScroll(1, 0); }, always);
    t.On(34882, [this] {
        if (!IsDocumentEditable()) return;
        CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
        if (HideDocumentPeriods(this, doc)) {
            if (IViewHost* view = GetView()) view->UpdateTimeSlider();
            Redraw();
        }
    }, [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && CalendarDialogs(); });
    t.On(34458, [this] {
        if (!IsDocumentEditable()) return;
        if (IViewHost* view = GetView()) view->EditDocumentWorkingTimes();
    }, editable);
    t.OnRange(kFirstPreset, kLastPreset - 1, [this](int id) {
        if (!IsDocumentEditable()) return;
        if (IViewHost* view = GetView()) view->ApplyVisibleTimePreset(id - kFirstPreset);
    }, [this](int id, CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && static_cast<size_t>(id - kFirstPreset) < Options().VisibleTimes.size();
    });
}

void CTimeScale::GoToDate(TimeValue t) {
    if (CMonth* picker = DatePickerOf(*this)) picker->Hide();
    const TimeValue span = GetRangeEnd() - GetRangeStart();
    StoreRange(t - span / 2, t + span / 2);
    if (IViewHost* view = GetView()) view->UpdateTimeSlider();
}

void CTimeScale::ChooseShownCalendar(int index) {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!doc) return;
    CCalendar* c = index >= 0 && index < doc->Calendars().GetSize() ? doc->Calendars().GetCalendar(index) : nullptr;
    if (!c) return;
    ShownCalendar = c;
    ShownCalendarId = c->Id;
    Invalidate();
}

void CTimeScale::EditContextDay(int id) {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!doc || !IsDocumentEditable()) return;
    const TimeValue t = XToTime(static_cast<float>(ContextPoint.x));
    const TimeValue day = TIME::DayStart(t);
    CTimeScaleData* data = GetTimeScaleData();
    CEditCommit step(doc);
    switch (id) {
        case Cmd::AddExceptionDay:
        case Cmd::RemoveException: {
            CCalendar* cal = ResolveShownCalendar();
            if (!cal) return;
            step.Object(cal);
            if (id == 33250) {
                cal->AddException(day, day, LoadResString(kNameHoliday));
                if (data) data->DisplayFlags |= TimeScaleFlag::Exceptions;
            } else {
                cal->RemoveExceptionDays(t, 0);
            }
            step.Push(LoadResString(kCaptionCalendar));
            break;
        }
        case Cmd::AddMilestone: {
            step.Collection(&doc->Milestones());
            const std::wstring name = LoadResString(kNameMilestone);
            doc->AddMilestoneSpan(day, day, &name);
            if (data) data->DisplayFlags |= TimeScaleFlag::Milestones;
            step.Push(LoadResString(kNameMilestone), Refresh::NoRecalc);
            break;
        }
        case Cmd::RemoveMilestone:
        case Cmd::RemoveNoteArea:
            step.Collection(&doc->Milestones());
            doc->RemoveMilestoneSpan(t, 0);
            step.Push(LoadResString(kNameMilestone), Refresh::NoRecalc);
            break;
        case Cmd::AddNoteArea: {
            step.Collection(&doc->Milestones());
            const std::wstring name = LoadResString(kNameNoteArea);
            doc->AddMilestoneSpan(day, day + kDay, &name);
            CMilestoneArray& list = doc->Milestones();
            if (list.GetSize() > 0)
                if (auto* note = dynamic_cast<CHoliday*>(list.GetAt(list.GetSize() - 1))) {
                    note->StartDate = day;
                    note->FinishDate = std::max(note->StartDate, TIME::DayStart(day + 1209600) + kDay - 1);
                    note->Fill.SetColor(0xFFFFFF00u);
                    note->Fill.Opacity = 0.3f;
                }
            if (data) data->DisplayFlags |= TimeScaleFlag::Notes;
            step.Push(LoadResString(kNameNoteArea), Refresh::NoRecalc);
            break;
        }
        default: return;
    }
    Redraw();
}

void CTimeScale::ShowHoveredMilestoneProperties() {
    const std::vector<CHoliday*> milestones = CollectMilestones();
    if (HoveredMilestone < 0 || HoveredMilestone >= static_cast<int>(milestones.size())) return;
    IGridFrame* frame = GetGridFrame();
    if (!frame) return;
    frame->MakeDocumentCurrent(GetDocument() ? GetDocument() : GetViewDocument());
    frame->ResetSelection();
    frame->FillPropertyList(milestones[static_cast<size_t>(HoveredMilestone)], dynamic_cast<CGridTable*>(Table), true, 0);
}

void CTimeScale::EditShownCalendarTimes() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    CCalendar* cal = ResolveShownCalendar();
    if (!doc || !cal || !IsDocumentEditable()) return;
    CCalendar copy;
    copy.CopyFrom(*cal);
    if (!AskCalendarTimes(copy, -1)) return;
    CEditCommit step(doc);
    step.Object(cal);
    cal->CopyFrom(copy);
    cal->RecalcWorkTimes();
    step.Push(LoadResString(kCaptionCalendar));
    Redraw();
}

}  // namespace lumora
