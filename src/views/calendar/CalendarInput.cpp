// The calendar view's mouse and commands. Every change of a calendar or of
// tasks is one commit of the document (caption 729), and its push runs the
// scheduling, so the tasks always follow the calendar they stand on. The
// dialogs work on a copy: Cancel leaves the calendar as it was.
#include <wx/colordlg.h>

#include <algorithm>
#include <cstdio>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Resources.h"
#include "views/CalendarDialogs.h"
#include "views/TaskCommands.h"
#include "views/ViewGlobals.h"
#include "views/calendar/CalendarPart.h"
#include "views/calendar/StyleBtn.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {

constexpr int kCaptionCalendar = 729, kNameHoliday = 721, kNameException = 811, kCaptionNewTask = 544;

std::function<bool(Argb&)> g_colorQuestion;

bool AskColor(wxWindow* parent, Argb& color) {
    if (g_colorQuestion) return g_colorQuestion(color);
    wxColourData data;
    data.SetColour(wxColour(RedOf(color), GreenOf(color), BlueOf(color)));
    data.SetChooseFull(true);
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxColour c = dialog.GetColourData().GetColour();
    color = MakeArgb(255, c.Red(), c.Green(), c.Blue());
    return true;
}

// "%d.%m.%y" of a day.
std::wstring ShortDate(TimeValue t) {
    TIME::Fields f;
    TIME::Split(t, f);
    wchar_t text[32];
    std::swprintf(text, 32, L"%d.%d.%02d", f.mday, f.mon + 1, f.year % 100);
    return text;
}

// The calendar's work times, flags and lookups after an edit in place.
void Settle(CVexoDoc* doc, CCalendar& cal) {
    cal.WorkWeek.CalcWorkTimes();
    cal.BuildExceptionIndex();
    cal.RecalcWorkTimes();
    if (doc && &cal == &doc->DocCalendar) doc->UpdateWorkDayFlags();
}

}  // namespace

void CCalendarPart::SetColorQuestion(std::function<bool(Argb&)> question) { g_colorQuestion = std::move(question); }

// --- Hit tests ---

namespace {
int HitIn(const std::vector<RectF>& rects, wxPoint p) {
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    for (size_t i = 0; i < rects.size(); ++i) {
        const RectF& r = rects[i];
        if (x >= r.X && x < r.X + r.Width && y >= r.Y && y < r.Y + r.Height) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

int CCalendarPart::HitDay(wxPoint p) const { return HitIn(DayRects, p); }
int CCalendarPart::HitWeek(wxPoint p) const { return HitIn(WeekRects, p); }
int CCalendarPart::HitMonth(wxPoint p) const { return HitIn(MonthRects, p); }

int CCalendarPart::WeekdayColumn(int month, wxPoint p) const {
    const float z = Zoom();
    const RectF& box = MonthRects[static_cast<size_t>(month)];
    const float col = (static_cast<float>(p.x) - 20 * z - box.X) / (20 * z);
    if (col < 0) return -1;
    const int w = static_cast<int>(col);
    return w <= 6 ? w : -1;
}

bool CCalendarPart::OnBar(wxPoint p) const {
    if (BarRect.Width <= 0) return false;
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    return x >= BarRect.X && x < BarRect.X + BarRect.Width && y >= BarRect.Y && y < BarRect.Y + BarRect.Height;
}

void CCalendarPart::ClearSelection() {
    DaySel[0] = DaySel[1] = -1;
    WeekdaySel[0] = WeekdaySel[1] = -1;
}

void CCalendarPart::RepaintMarks() {
    if (GetHandle()) RefreshOverlay();
}

std::vector<CCalendar*> CCalendarPart::SelectedCalendars() const {
    std::vector<CCalendar*> out;
    if (!ViewPart) return out;
    for (CBaseData* e : ViewPart->GetSelectedElements())
        if (auto* c = dynamic_cast<CCalendar*>(e)) out.push_back(c);
    return out;
}

void CCalendarPart::AfterChange() {
    ShownException = -1;
    UpdateShownWorkDay();
    Redraw();
}

// --- Mouse ---

bool CCalendarPart::HandleViewMouse(wxMouseEvent& event) {
    const wxPoint p = event.GetPosition();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) OnCalendarLButtonDown(p);
    else if (type == wxEVT_LEFT_UP) OnCalendarLButtonUp(p);
    else if (type == wxEVT_MOTION) OnCalendarMouseMove(p, event.LeftIsDown());
    else if (type == wxEVT_LEFT_DCLICK) OnCalendarLButtonDblClk(p);
    else if (type == wxEVT_RIGHT_UP) OnCalendarContextMenu(p);
    else if (type != wxEVT_RIGHT_DOWN) return false;
    return true;
}

void CCalendarPart::OnCalendarLButtonDown(wxPoint p) {
    if (GetHandle()) SetFocus();
    CCalendar* cal = ShownCalendar();
    if (!cal) return;
    const float z = Zoom();
    if (!OnBar(p)) {
        ClearSelection();
        const int day = HitDay(p), week = HitWeek(p), month = HitMonth(p);
        if (day >= 0) {
            WeekSel[0] = WeekSel[1] = -1;
            DaySel[0] = DaySel[1] = day;
        } else if (week >= 0) {
            WeekSel[0] = WeekSel[1] = week;
            DaySel[0] = WeekMondayOffset(week);
            DaySel[1] = DaySel[0] + 6;
        } else if (month >= 0) {
            const float dy = static_cast<float>(p.y) - MonthRects[static_cast<size_t>(month)].Y;
            if (dy < 12 * z) {
                WeekSel[0] = WeekSel[1] = -1;
                DaySel[0] = MonthFirstOffset(month);
                DaySel[1] = MonthFirstOffset(month + 1) - 1;
            } else if (dy < 24 * z) {
                const int w = WeekdayColumn(month, p);
                if (w >= 0) WeekdaySel[0] = WeekdaySel[1] = w;
            }
        }
        RepaintMarks();
        return;
    }
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    CWorkDay* shown = ShownWorkDay();
    if (!doc || !IsDocumentEditable() || !shown || GrabbedInterval < 0) return;
    if (!HasDaySelection() && !HasWeekdaySelection()) return;
    // The press opens the step; the release pushes it with the run.
    m_barDrag = std::make_unique<BarDrag>();
    m_barDrag->Calendar = cal;
    m_barDrag->Commit = std::make_unique<CEditCommit>(doc);
    m_barDrag->Commit->Object(cal);
    if (HasDaySelection()) {
        const TimeValue first = DayOfOffset(FirstSelectedDay());
        if (cal->FindException(first) < 0) {
            // Only the selected days change: they become an exception that
            // carries the weekday's intervals.
            const CWorkDay copy = *shown;
            cal->AddException(first, DayOfOffset(LastSelectedDay()), LoadResString(kNameException));
            const int x = cal->FindException(first);
            if (x >= 0) {
                cal->GetException(x).WorkDay = copy;
                cal->OnExceptionChanged();
            }
            UpdateShownWorkDay();
            Redraw();
        }
    }
}

void CCalendarPart::OnCalendarMouseMove(wxPoint p, bool leftDown) {
    CCalendar* cal = ShownCalendar();
    if (!cal) return;
    const float W = static_cast<float>(GetPaintRect().Right - GetPaintRect().Left);
    if (!leftDown) {
        CWorkDay* day = ShownWorkDay();
        if (!OnBar(p) || !day) return;
        GrabbedInterval = -1;
        for (int i = 0; i < std::min(4, day->LastInterval) && GrabbedInterval < 0; ++i) {
            const float xs = static_cast<float>(std::max(day->Start[i], 0)) * W / 86400;
            const float xe = static_cast<float>(day->EffectiveEnd(i)) * W / 86400;
            if (std::abs(static_cast<float>(p.x) - xs) <= 5) {
                GrabbedInterval = i;
                GrabbedStart = true;
            } else if (std::abs(static_cast<float>(p.x) - xe) <= 5) {
                GrabbedInterval = i;
                GrabbedStart = false;
            }
        }
        SetViewCursor(GrabbedInterval >= 0 ? wxCURSOR_SIZEWE : wxCURSOR_ARROW);
        return;
    }
    if (m_barDrag && GrabbedInterval >= 0 && GrabbedInterval < 4) {
        CWorkDay* day = ShownWorkDay();
        if (!day || W <= 0) return;
        int64_t t = static_cast<int64_t>(static_cast<float>(std::clamp(p.x, 0, static_cast<int>(W))) * 86400 / W);
        t -= t % 900;
        const int32_t v = static_cast<int32_t>(std::clamp<int64_t>(t, 0, 86400));
        if (GrabbedStart) day->Start[GrabbedInterval] = v;
        else day->End[GrabbedInterval] = v;
        day->CalcWorkTime();
        RepaintMarks();
        return;
    }
    const float z = Zoom();
    if (WeekSel[0] >= 0) {
        const int week = HitWeek(p);
        if (week < 0) return;
        WeekSel[1] = week;
        DaySel[1] = WeekMondayOffset(week) + 6;
    } else if (HasDaySelection()) {
        const int day = HitDay(p);
        if (day < 0 || day == DaySel[1]) return;
        DaySel[1] = day;
    } else if (HasWeekdaySelection()) {
        const int month = HitMonth(p);
        if (month < 0 || static_cast<float>(p.y) - MonthRects[static_cast<size_t>(month)].Y >= 24 * z) return;
        const int w = WeekdayColumn(month, p);
        if (w < 0) return;
        DaySel[0] = DaySel[1] = -1;
        WeekdaySel[1] = w;
    } else {
        return;
    }
    RepaintMarks();
}

void CCalendarPart::OnCalendarLButtonUp(wxPoint) {
    if (!m_barDrag) return;
    std::unique_ptr<BarDrag> drag = std::move(m_barDrag);
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    Settle(doc, *drag->Calendar);
    // Weekday and day drags alike end with the run.
    drag->Commit->Push(LoadResString(kCaptionCalendar));
    AfterChange();
}

void CCalendarPart::OnCalendarLButtonDblClk(wxPoint p) {
    if (GetHandle()) SetFocus();
    CCalendar* cal = ShownCalendar();
    if (!cal) return;
    if (OnBar(p)) {
        RunCalendarCommand(CmdEditDays);
        return;
    }
    const float z = Zoom();
    ClearSelection();
    const int day = HitDay(p), week = HitWeek(p), month = HitMonth(p);
    int command = 0;
    if (day >= 0) {
        DaySel[0] = DaySel[1] = day;
        const TimeValue t = DayOfOffset(day);
        command = cal->GetWorkTime(t, t + 86400) > 0 ? CmdNonWorking : CmdWorking;
    } else if (week >= 0) {
        WeekSel[0] = WeekSel[1] = week;
        DaySel[0] = WeekMondayOffset(week);
        DaySel[1] = DaySel[0] + 6;
        const TimeValue monday = DayOfOffset(DaySel[0]);
        command = cal->GetWorkTime(monday, monday + 6 * 86400) < 1 ? CmdWorking : CmdNonWorking;
    } else if (month >= 0) {
        const float dy = static_cast<float>(p.y) - MonthRects[static_cast<size_t>(month)].Y;
        if (dy < 12 * z) {
            DaySel[0] = MonthFirstOffset(month);
            DaySel[1] = MonthFirstOffset(month + 1) - 1;
            const TimeValue a = DayOfOffset(DaySel[0]), b = DayOfOffset(DaySel[1]);
            command = cal->GetWorkTime(a, b) < 1 ? CmdWorking : CmdNonWorking;
        } else if (dy < 24 * z) {
            const int w = WeekdayColumn(month, p);
            if (w >= 0) {
                WeekdaySel[0] = WeekdaySel[1] = w;
                command = cal->WorkWeek.Days[w + 1].WorkSeconds > 0 ? CmdNonWorking : CmdWorking;
            }
        }
    }
    RepaintMarks();
    if (command) RunCalendarCommand(command);
}

void CCalendarPart::OnCalendarContextMenu(wxPoint p) {
    if (!ShownCalendar() || (!HasDaySelection() && !HasWeekdaySelection())) return;
    CMenuNode menu = LoadResMenu(630, "0");
    menu.Append(CMenuNode::Line());
    menu.Append(CMenuNode::Item(CmdShowDays, LoadResText(CmdShowDays)));
    std::wstring ownTime = LoadResText(CmdShowDaysOwnTime);
    if (const size_t cut = ownTime.find(L'\n'); cut != std::wstring::npos) ownTime.resize(cut);
    menu.Append(CMenuNode::Item(CmdShowDaysOwnTime, ownTime));
    menu.Items.back().Checked = OwnRange;
    menu.Append(CMenuNode::Line());
    const auto& presets = Options().WorkTimes;
    for (size_t i = 0; i < presets.size(); ++i)
        menu.Append(CMenuNode::Item(CmdPresetFirst + static_cast<int>(i), presets[i].Name));
    for (CMenuNode& item : menu.Items)
        if (item.Id > 0) item.Enabled = IsCalendarCommandEnabled(item.Id);
    const int chosen = TrackPopup(menu, p);
    if (chosen > 0) RunCalendarCommand(chosen);
}

bool CCalendarPart::HandleMouseWheel(int, int delta, wxPoint) {
    StepMonth(delta);
    return true;
}

void CCalendarPart::StepMonth(int delta) {
    ShownMonth += delta > 0 ? -1 : 1;
    if (ShownMonth < 1) {
        ShownMonth = 12;
        --ShownYear;
    } else if (ShownMonth > 12) {
        ShownMonth = 1;
        ++ShownYear;
    }
    IViewHost* view = GetView();
    if (!view) return;
    const TimeValue m0 = ShownMonthStart();
    const TimeValue p = OwnRange ? OwnRangeStart : view->GetViewStart();
    const TimeValue e = OwnRange ? OwnRangeEnd : view->GetViewEnd();
    // The range keeps its length, so a step back and one forward give the
    // range back.
    const TimeValue span = e > p ? e - p : 0;
    // The window's own range when it keeps one, else the shared one.
    StoreRange(m0, span > 0 ? m0 + span : 0);
    if (!OwnRange) view->UpdateTimeSlider();
    Redraw();
}

// --- Commands ---

void CCalendarPart::BuildChartCommands(CCommandTable& table) {
    CGANTT::BuildChartCommands(table);
    for (int id : {CmdNonWorking, CmdWorking, CmdEditDays, CmdTodayException, CmdNoEffect, CmdExceptions2, CmdWeekTimes,
                   CmdExceptions, CmdDuplicate, CmdShowDays, CmdShowDaysOwnTime, CmdNewTask, CmdMoveTasks})
        table.On(id, [this, id] { RunCalendarCommand(id); },
                 [this, id](CCmdUI& ui) {
                     ui.Enabled = IsCalendarCommandEnabled(id);
                     ui.Checked = id == CmdShowDaysOwnTime && OwnRange;
                 });
    table.OnRange(CmdLegendFirst, CmdLegendLast, [this](int id) { RunCalendarCommand(id); },
                  [this](int id, CCmdUI& ui) { ui.Enabled = IsCalendarCommandEnabled(id); });
}

bool CCalendarPart::IsCalendarCommandEnabled(int id) {
    if (!ShownCalendar()) return false;
    const bool editable = IsDocumentEditable();
    CBaseData* current = Table ? Table->GetCurrentObject() : nullptr;
    switch (id) {
        case CmdNonWorking:
        case CmdWorking: return editable && (HasDaySelection() || HasWeekdaySelection());
        case CmdEditDays: return editable;
        case CmdTodayException:
        case CmdWeekTimes:
        case CmdExceptions:
        case CmdExceptions2:
        case CmdNoEffect: return editable && current;
        case CmdDuplicate: return editable;
        case CmdShowDays:
        case CmdShowDaysOwnTime: return editable && HasDaySelection();
        case CmdNewTask: {
            CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
            return editable && HasDaySelection() && doc;
        }
        case CmdMoveTasks: return editable && HasDaySelection() && DaySel[0] == DaySel[1] && TaskTarget();
        default: break;
    }
    if (id >= CmdLegendFirst && id <= CmdLegendLast) return editable;
    if (id >= CmdPresetFirst && id < CmdPresetFirst + static_cast<int>(Options().WorkTimes.size())) return editable;
    return false;
}

bool CCalendarPart::RunCalendarCommand(int id) {
    if (!IsCalendarCommandEnabled(id)) return false;
    switch (id) {
        case CmdNonWorking: SetDaysNonWorking(); return true;
        case CmdWorking: SetDaysWorking(); return true;
        case CmdEditDays: EditDays(); return true;
        case CmdTodayException: AddTodayException(); return true;
        case CmdWeekTimes: OnEditCalendarPages(false); return true;
        case CmdExceptions:
        case CmdExceptions2: OnEditCalendarPages(true); return true;
        case CmdNoEffect: return true;
        case CmdDuplicate: DuplicateCalendar(); return true;
        case CmdShowDays: ShowDaysInViews(false); return true;
        case CmdShowDaysOwnTime: ShowDaysInViews(true); return true;
        case CmdNewTask: NewTaskOnDays(); return true;
        case CmdMoveTasks: MoveTasksToDay(); return true;
        default: break;
    }
    if (id >= CmdLegendFirst && id <= CmdLegendLast) {
        PickCategoryColor(id);
        return true;
    }
    ApplyWorkTimePreset(id - CmdPresetFirst);
    return true;
}

void CCalendarPart::SetDaysNonWorking() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!doc) return;
    const std::vector<CCalendar*> calendars = SelectedCalendars();
    CEditCommit step(doc);
    for (CCalendar* cal : calendars) {
        step.Object(cal);
        if (HasWeekdaySelection()) {
            const int a = std::min(WeekdaySel[0], WeekdaySel[1]), b = std::max(WeekdaySel[0], WeekdaySel[1]);
            for (int w = a; w <= b; ++w) cal->WorkWeek.Days[w + 1].Clear();
        } else {
            cal->AddException(DayOfOffset(FirstSelectedDay()), DayOfOffset(LastSelectedDay()), LoadResString(kNameHoliday));
        }
        Settle(doc, *cal);
    }
    step.Push(LoadResString(kCaptionCalendar));
    AfterChange();
}

void CCalendarPart::SetDaysWorking() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!doc) return;
    const std::vector<CCalendar*> calendars = SelectedCalendars();
    CEditCommit step(doc);
    for (CCalendar* cal : calendars) {
        step.Object(cal);
        if (HasWeekdaySelection()) {
            const int a = std::min(WeekdaySel[0], WeekdaySel[1]), b = std::max(WeekdaySel[0], WeekdaySel[1]);
            for (int w = a; w <= b; ++w) cal->WorkWeek.Days[w + 1].SetSingleInterval(28800, 57600);
        } else {
            cal->RemoveExceptionDays(DayOfOffset(FirstSelectedDay()), DayOfOffset(LastSelectedDay()));
        }
        Settle(doc, *cal);
    }
    // Freed days are working again: the tasks follow, as after any change.
    step.Push(LoadResString(kCaptionCalendar));
    AfterChange();
}

void CCalendarPart::ApplyWorkTimePreset(int index) {
    const auto& presets = Options().WorkTimes;
    if (index < 0 || index >= static_cast<int>(presets.size())) return;
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!doc) return;
    const auto& preset = presets[static_cast<size_t>(index)];
    CEditCommit step(doc);
    for (CCalendar* cal : SelectedCalendars()) {
        step.Object(cal);
        if (HasWeekdaySelection()) {
            const int a = std::min(WeekdaySel[0], WeekdaySel[1]), b = std::max(WeekdaySel[0], WeekdaySel[1]);
            for (int w = a; w <= b; ++w) {
                cal->WorkWeek.Days[w + 1] = preset.Day;
                cal->WorkWeek.Days[w + 1].CalcWorkTime();
            }
        } else if (HasDaySelection()) {
            const TimeValue first = DayOfOffset(FirstSelectedDay());
            cal->AddException(first, DayOfOffset(LastSelectedDay()), preset.Name);
            const int x = cal->FindException(first);
            if (x >= 0) {
                cal->GetException(x).WorkDay = preset.Day;
                cal->GetException(x).WorkDay.CalcWorkTime();
                cal->OnExceptionChanged();
            }
        }
        Settle(doc, *cal);
    }
    step.Push(LoadResString(kCaptionCalendar));
    AfterChange();
}

namespace {

// The dialog on `copy`; OK puts the copy into `target` as one step with the
// run. Cancel, or no dialogs installed, changes nothing.
bool EditCopy(CVexoDoc* doc, CCalendar& target, CCalendar& copy, CCalendarTimesRequest request) {
    ICalendarDialogs* dialogs = CalendarDialogs();
    if (!dialogs || !doc) return false;
    request.Calendar = &copy;
    if (!dialogs->EditCalendarTimes(request)) return false;
    CEditCommit step(doc);
    step.Object(&target);
    target.CopyFrom(copy);
    Settle(doc, target);
    step.Push(LoadResString(kCaptionCalendar));
    return true;
}

}  // namespace

void CCalendarPart::EditDays() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    auto* cal = dynamic_cast<CCalendar*>(Table ? Table->GetCurrentObject() : nullptr);
    if (HasWeekdaySelection()) {
        if (!cal) return;
        CCalendar copy;
        copy.CopyFrom(*cal);
        CCalendarTimesRequest request;
        request.Parent = this;
        request.WeekdayMode = true;
        request.Preselected = std::min(WeekdaySel[0], WeekdaySel[1]);
        request.PreselectionCheck = std::max(WeekdaySel[0], WeekdaySel[1]);
        if (EditCopy(doc, *cal, copy, request)) AfterChange();
        return;
    }
    EditDayRangeException();
}

void CCalendarPart::EditDayRangeException() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    auto* cal = dynamic_cast<CCalendar*>(Table ? Table->GetCurrentObject() : nullptr);
    if (!cal || !HasDaySelection()) return;
    const TimeValue first = DayOfOffset(FirstSelectedDay()), last = DayOfOffset(LastSelectedDay());
    std::wstring name = ShortDate(first);
    if (last > first + 86400) name += L"-" + ShortDate(last);
    name += L" " + LoadResString(kNameException);
    // The new exception lives in the dialog's copy only, so Cancel leaves
    // the calendar's bytes as they were.
    CCalendar copy;
    copy.CopyFrom(*cal);
    if (copy.FindException(first) < 0) copy.AddException(first, last, name);
    CCalendarTimesRequest request;
    request.Parent = this;
    request.WeekdayMode = false;
    request.Preselected = request.PreselectionCheck = copy.FindException(first);
    if (EditCopy(doc, *cal, copy, request)) AfterChange();
}

void CCalendarPart::AddTodayException() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    auto* cal = dynamic_cast<CCalendar*>(Table ? Table->GetCurrentObject() : nullptr);
    if (!cal) return;
    const TimeValue today = TIME::DayStart(TIME::Now());
    CCalendar copy;
    copy.CopyFrom(*cal);
    copy.AddException(today, today, ShortDate(today));
    CCalendarTimesRequest request;
    request.Parent = this;
    request.WeekdayMode = false;
    request.Preselected = request.PreselectionCheck = copy.FindException(today);
    if (EditCopy(doc, *cal, copy, request)) AfterChange();
}

void CCalendarPart::OnEditCalendarPages(bool exceptions) {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    auto* cal = dynamic_cast<CCalendar*>(Table ? Table->GetCurrentObject() : nullptr);
    if (!cal) return;
    CCalendarTimesRequest request;
    request.Parent = this;
    request.WeekdayMode = !exceptions;
    if (EditCalendarTimes(doc, *cal, request)) {
        if (Table) Table->Redraw();
        AfterChange();
    }
}

void CCalendarPart::DuplicateCalendar() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    auto* cal = dynamic_cast<CCalendar*>(Table ? Table->GetCurrentObject() : nullptr);
    if (!doc || !cal) return;
    CEditCommit step(doc);
    step.Collection(&doc->Calendars());
    auto* copy = new CCalendar;
    copy->pArray = &doc->Calendars();
    copy->AddFinnishHolidays();
    copy->CopyFrom(*cal);
    doc->Calendars().InsertNamed(copy, nullptr, cal, false);
    copy->Name = cal->Name + L" (" + std::to_wstring(copy->Id) + L")";
    step.Push(LoadResString(kCaptionCalendar));
    if (ViewPart) ViewPart->RefreshGrid();
    AfterChange();
}

void CCalendarPart::ShowDaysInViews(bool toggleOwnTime) {
    IViewHost* view = GetView();
    if (!view || !HasDaySelection()) return;
    const TimeValue a = DayOfOffset(FirstSelectedDay()), b = DayOfOffset(LastSelectedDay()) + 86400;
    if (a > 0) view->SetViewStart(a);
    if (b > 0) view->SetViewEnd(b);
    if (toggleOwnTime) {
        // The window keeps the days as a range of its own, or gives it up
        // and follows the shared range again.
        OwnRange = !OwnRange;
        OwnRangeStart = a;
        OwnRangeEnd = b;
    }
    view->UpdateTimeSlider();
    Redraw();
}

void CCalendarPart::NewTaskOnDays() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    CProject* project = ProjectAt(doc, 0);
    if (!doc || !project || !HasDaySelection()) return;
    CEditCommit step(doc);
    step.Collection(&project->Tasks);
    CTask* t = AppendDefaultTask(*project);
    if (auto* cal = dynamic_cast<CCalendar*>(Table ? Table->GetCurrentObject() : nullptr)) {
        t->CalendarId = cal->Id;
        t->SetCalendarPtr(cal);
    }
    t->SetMustStart(DayOfOffset(FirstSelectedDay()), false);
    t->SetMustFinish(DayOfOffset(LastSelectedDay()) + 86400, false);
    step.Push(LoadResString(kCaptionNewTask));
    AfterChange();
}

CGridTable* CCalendarPart::TaskTarget() const {
    IGridFrame* frame = GetGridFrame();
    CGridTable* target = frame ? frame->GetActiveEditTable() : nullptr;
    if (!target || target->GetDataType() != 1) return nullptr;
    // One step holds one document's changes: the tasks must be this view's.
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    return doc && target->GetDocument() == doc ? target : nullptr;
}

void CCalendarPart::MoveTasksToDay() {
    CGridTable* target = TaskTarget();
    CVexoDoc* doc = target ? target->GetDocument() : nullptr;
    if (!doc || !HasDaySelection()) return;
    std::vector<CBaseData*> selected;
    target->GetSelectedObjects(selected);
    const TimeValue day = DayOfOffset(FirstSelectedDay());
    CEditCommit step(doc);
    for (CBaseData* element : selected) {
        auto* task = dynamic_cast<CTask*>(element);
        if (!task) continue;
        step.Object(task);
        task->SetMustStart(day, false);
        task->Modified = true;
    }
    step.Push(LoadResString(kCaptionCalendar));
    if (IGridFrame* frame = GetGridFrame()) frame->ResetPropertyList();
    AfterChange();
}

void CCalendarPart::PickCategoryColor(int id) {
    const int category = id - CmdLegendFirst;
    if (category < 0 || category > 3) return;
    Argb color = CategoryColor(category);
    if (!AskColor(this, color)) return;
    SetCategoryColor(category, color);
    if (CVexoStyleBtn* b = LegendButtons[static_cast<size_t>(category)]) {
        b->Fill.SetColor(CategoryColor(category));
        b->Refresh();
    }
    Redraw();
}

void CCalendarPart::AdjustTableMenu(CMenuNode& menu) {
    CBaseData* current = Table ? Table->GetCurrentObject() : nullptr;
    if (dynamic_cast<CHoliday*>(current)) {
        menu = LoadResMenu(631, "0");
        return;
    }
    CMenuNode* first = menu.SubmenuAt(0);
    CMenuNode& target = first ? *first : menu;
    target.Append(CMenuNode::Item(CmdDuplicate, LoadResText(CmdDuplicate)));
    target.Append(CMenuNode::Line());
    target.Append(CMenuNode::Item(CmdWeekTimes, LoadResText(639)));
    target.Append(CMenuNode::Item(CmdExceptions, LoadResText(640)));
}

}  // namespace lumora
