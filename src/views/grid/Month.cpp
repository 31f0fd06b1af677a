#include "views/grid/Month.h"

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "views/PopupMenus.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

namespace {
constexpr int kTaskCaption = 33859;
}  // namespace

void CMonth::MarkDays(uint32_t bits) {
    const wxDateTime shown = GetDate();
    if (!shown.IsValid()) return;
    const int days = wxDateTime::GetNumberOfDays(shown.GetMonth(), shown.GetYear());
    for (int d = 1; d <= days && d <= 31; ++d) {
        if ((bits >> (d - 1)) & 1u) {
            auto* attr = new wxCalendarDateAttr;
            wxFont font = GetFont();
            font.SetWeight(wxFONTWEIGHT_BOLD);
            attr->SetFont(font);
            SetAttr(static_cast<size_t>(d), attr);
        } else {
            ResetAttr(static_cast<size_t>(d));
        }
    }
    Refresh();
}

TimeValue CMonth::DayOf(const wxDateTime& d) {
    return TIME::MakeTime(d.GetYear(), static_cast<int>(d.GetMonth()) + 1, d.GetDay());
}

wxDateTime CMonth::DateOf(TimeValue time) {
    TIME::Fields f;
    if (time <= 0 || !TIME::Split(time, f)) return wxDefaultDateTime;
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(f.mday), static_cast<wxDateTime::Month>(f.mon), f.year);
}

CMonth::CMonth(wxWindow* parent, wxWindowID id, long style)
    : wxGenericCalendarCtrl(parent, id, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize, style) {
    m_pick.Start = DayOf(GetDate());
    // The press tells the selection that follows whether Shift extends it.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        m_shift = event.ShiftDown();
        event.Skip();
    });
    Bind(wxEVT_CALENDAR_SEL_CHANGED, &CMonth::OnSelected, this);
    Bind(wxEVT_CONTEXT_MENU, &CMonth::OnContextMenu, this);
}

void CMonth::SetPick(TimeValue start, TimeValue end) {
    m_pick.Start = TIME::DayStart(start);
    m_pick.End = end > 0 ? TIME::DayStart(end) : 0;
    if (m_pick.End && m_pick.End < m_pick.Start) std::swap(m_pick.Start, m_pick.End);
    if (m_pick.End == m_pick.Start) m_pick.End = 0;
}

void CMonth::PickDay(TimeValue day, bool extend) {
    day = TIME::DayStart(day);
    if (!extend) {
        m_pick = {day, 0};
        return;
    }
    // The range runs from the day picked before.
    const TimeValue from = m_pick.Start;
    SetPick(std::min(from, day), std::max(from, day));
}

void CMonth::HandPick() {
    const MonthPick p = m_pick;
    if (Table) Table(p.Start);
    if (PropertyEntry) PropertyEntry(p.Start);
    if (TimeView) TimeView(p.Start);
    if (CalendarPane) CalendarPane->TakePickedDay(p.Start);
    if (MainFrame) MainFrame(p.Start, p.End);
}

void CMonth::OnSelected(wxCalendarEvent& event) {
    event.Skip();
    PickDay(DayOf(event.GetDate()), m_shift);
    m_shift = false;
}

bool CMonth::UpdateCommand(int id, bool& enabled) {
    switch (id) {
        case kAddDays:
        case kRemoveDays: enabled = true; return true;
        case kNewTask: {
            CViewPartCore* part = CalendarPane ? CalendarPane->MonthTaskPart() : nullptr;
            enabled = part && part->DataType == DataType::Task && part->CanInsertElement();
            return true;
        }
        default: return false;
    }
}

bool CMonth::RunCommand(int id) {
    if (!CalendarPane) return false;
    const MonthPick p = m_pick;
    const TimeValue end = p.End ? p.End : p.Start;
    switch (id) {
        case kAddDays: CalendarPane->AddExceptionDays(p.Start, end); return true;
        case kRemoveDays: CalendarPane->RemoveExceptionDays(p.Start, end); return true;
        case kEditDays: CalendarPane->EditCalendarTimes(p.Start, end); return true;
        case kNewTask:
            if (CViewPartCore* part = CalendarPane->MonthTaskPart(); part && part->DataType == DataType::Task)
                NewTaskFromPick(*part, p.Start, p.End);
            return true;
        default: return false;
    }
}

CMenuNode CMonth::BuildMenu() {
    if (!CalendarPane) return {};
    CMenuNode menu = LoadResMenu(kMenu, "0");
    std::function<void(CMenuNode&)> states = [&](CMenuNode& node) {
        for (CMenuNode& item : node.Items) {
            if (item.Submenu) {
                states(item);
                continue;
            }
            if (item.Separator) continue;
            bool enabled = false;
            // What the calendar does not carry out is shown greyed.
            item.Enabled = UpdateCommand(item.Id, enabled) ? enabled : item.Id == kEditDays;
        }
    };
    states(menu);
    return menu;
}

void CMonth::OnContextMenu(wxContextMenuEvent& event) {
    const CMenuNode menu = BuildMenu();
    if (menu.Items.empty()) {
        event.Skip();
        return;
    }
    if (const int chosen = ShowPopupMenu(*this, menu)) RunCommand(chosen);
}

CTask* NewTaskFromPick(CViewPartCore& part, TimeValue start, TimeValue end) {
    CVexoDoc* doc = part.GetDocument();
    CGridTable* table = part.Table;
    if (!doc || !table || part.DataType != DataType::Task) return nullptr;
    // The insert and the dates are one step; the insert declares the
    // project it puts the task in (the last one of a multi-project plan).
    CEditCommit step(doc);
    // A refused insert leaves the current row as it was: never that task.
    auto* task = dynamic_cast<CTask*>(part.InsertElement(table->GetRowCount(), true, true, true));
    if (!task) {
        step.Revert();
        return nullptr;
    }
    CCalendar* calendar = task->GetCalendar();
    CPlace* place = task->GetPlace();
    const bool leafPlace = place && !place->HasChildren();
    if (start > 0) {
        // A must-finish of the leaf place, else of a leaf task, bounds it.
        const TimeValue limit = leafPlace ? place->MustFinish : (!task->HasChildren() ? task->MustFinish : 0);
        if (limit <= 0 || start < limit) {
            const TimeValue at = calendar ? calendar->AddWorkTime(start, 0) : start;
            task->MustStart = task->Plan.Start = task->LateStart = at;
        }
    } else {
        task->ClearMustStart();
    }
    if (end > 0) {
        const TimeValue limit = leafPlace ? place->MustStart : (!task->HasChildren() ? task->MustStart : 0);
        if (limit <= 0 || end > limit) {
            // The last picked day is worked too: back from the next midnight.
            const TimeValue after = TIME::DayStart(end + 36 * 3600);
            const TimeValue at = calendar ? calendar->SubtractWorkTime(after, 0) : after;
            task->MustFinish = task->Plan.Finish = task->LateFinish = at;
        }
    } else {
        task->ClearMustFinish();
    }
    doc->SetModifiedFlag(true);
    step.Push(kTaskCaption);
    part.RefreshGrid();
    return task;
}

}  // namespace lumora
