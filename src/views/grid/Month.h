// The month calendar that tables, time views and panes keep: a picked day,
// or a Shift-clicked range, goes to every owner that has registered with
// it, in a fixed order; with a calendar pane registered, its context menu
// edits that pane's calendar or makes a task of the picked days.
#pragma once

#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>

#include <functional>

#include "model/core/Types.h"
#include "views/MenuModel.h"

namespace lumora {

class CTask;
class CViewPartCore;

// What the calendar's menu asks of a calendar pane.
class IMonthCalendarPane {
public:
    virtual ~IMonthCalendarPane() = default;
    virtual void TakePickedDay(TimeValue start) = 0;
    virtual void AddExceptionDays(TimeValue start, TimeValue end) = 0;
    virtual void RemoveExceptionDays(TimeValue start, TimeValue end) = 0;
    virtual void EditCalendarTimes(TimeValue start, TimeValue end) = 0;
    // The part whose table a task from the picked days goes into; null
    // when there is none.
    virtual CViewPartCore* MonthTaskPart() = 0;
};

struct MonthPick {
    TimeValue Start = 0;
    // 0 for a single day.
    TimeValue End = 0;
};

class CMonth : public wxGenericCalendarCtrl {
public:
    enum : int { kMenu = 630, kAddDays = 33836, kRemoveDays = 33837, kEditDays = 33838, kNewTask = 33859 };

    CMonth(wxWindow* parent, wxWindowID id, long style);

    // The owners, each unset until it registers; a pick reaches them in
    // this order.
    std::function<void(TimeValue start)> Table;
    std::function<void(TimeValue start)> PropertyEntry;
    std::function<void(TimeValue start)> TimeView;
    IMonthCalendarPane* CalendarPane = nullptr;
    std::function<void(TimeValue start, TimeValue end)> MainFrame;

    // The day a calendar date stands for.
    static TimeValue DayOf(const wxDateTime& date);
    // The calendar date of a time; invalid for none.
    static wxDateTime DateOf(TimeValue time);

    // The day picked, and the range's other end after a Shift+click.
    MonthPick Pick() const { return m_pick; }
    void SetPick(TimeValue start, TimeValue end);
    // The day under a click: `extend` (Shift held) makes a range from the
    // day picked before.
    void PickDay(TimeValue day, bool extend);
    // Hands the pick to the owners.
    void HandPick();
    // The days of the shown month whose bit d - 1 is set are bold, the
    // others plain (the free days of a calendar).
    void MarkDays(uint32_t bits);

    // Menu 630's first submenu with the states of its entries; empty
    // without a calendar pane.
    CMenuNode BuildMenu();
    bool UpdateCommand(int id, bool& enabled);
    // False for an id the calendar does not carry out.
    bool RunCommand(int id);

private:
    void OnSelected(wxCalendarEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    MonthPick m_pick;
    bool m_shift = false;
};

// Command 33859 on a part's table: a new task at the table's end whose
// must-start is the picked start and must-finish the picked end, each
// moved to working time and kept only where the other limit allows; the
// task, or null when the part cannot add one.
CTask* NewTaskFromPick(CViewPartCore& part, TimeValue start, TimeValue end);

}  // namespace lumora
