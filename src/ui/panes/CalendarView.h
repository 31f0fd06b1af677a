// The calendar page of the outlook bar: the document's calendars with their
// exceptions in a tree, over a month whose day or Shift-clicked range the
// tool row acts on: exception days added or removed, the working times of
// the selected calendar edited. Each change is one undo step of the
// calendar. A month control elsewhere may drive the same operations.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/treectrl.h>

#include "model/core/Types.h"
#include "views/grid/Month.h"

class wxAuiNotebook;
class wxGenericCalendarCtrl;

namespace lumora {

class CBaseData;
class CCalendar;
class CVexoDoc;
class CVexoGrid;

class CCalendarView : public wxPanel, public IMonthCalendarPane {
public:
    // Tool row and menu commands of the page.
    enum : int { kAddDays = 36710, kRemoveDays = 36711, kEditTimes = 36712, kCaption = 36713 };
    // The image of an exception item.
    static constexpr int kExceptionImage = 3;
    explicit CCalendarView(wxWindow* parent);

    // What the page asks of its frame.
    std::function<CVexoDoc*()> ActiveDocument;
    std::function<CVexoGrid*()> ActiveGrid;
    std::function<void(CBaseData* element)> ShowProperties;

    // The page of a bar, or null.
    static CCalendarView* InBar(wxAuiNotebook* bar);

    // The selected calendar's exception that covers `day`, in the
    // properties pane.
    void ShowDayException(TimeValue day);
    // One exception over start .. end (end 0: the start day) named by its
    // days and string 810.
    void AddExceptionDays(TimeValue start, TimeValue end) override;
    void RemoveExceptionDays(TimeValue start, TimeValue end) override;
    // The working-times dialog on the selected calendar, with an exception
    // for the range (string 811) when none covers its start; OK is one step.
    void EditCalendarTimes(TimeValue start, TimeValue end) override;
    // The month's picked day shows its exception; its new tasks go into
    // the frame's table.
    void TakePickedDay(TimeValue start) override;
    CViewPartCore* MonthTaskPart() override;
    // The tree from the document's calendar list; the calendar whose id is
    // `selectId` is selected and expanded. No grid: the frame's table.
    void FillCalendarTree(CVexoGrid* grid, int32_t selectId);

    // "%d.%m.%y" of start, "-" and the end day when the range is longer
    // than a day, a blank and string `suffix`.
    static std::wstring ExceptionName(TimeValue start, TimeValue end, int suffix);
    // The selected item's calendar (an exception stands for its own).
    CCalendar* SelectedCalendar() const;
    CBaseData* ItemData(wxTreeItemId item) const;
    // The month's selection: a single day as start and end alike.
    void Selection(TimeValue& start, TimeValue& end) const;
    // Selects start .. end in the month (tests and other month owners).
    void SetSelection(TimeValue start, TimeValue end);

    wxTreeCtrl* Tree() const { return m_tree; }
    CMonth* Month() const { return m_month; }
    bool IsFilling() const { return m_filling; }

private:
    void RunCommand(int command);
    void DayChosen();
    void MarkRange();
    // The tree's menu of the tool row's commands.
    void ShowMenu();
    // One step of the selected calendar on an editable document.
    void ChangeSelected(const std::function<void(CCalendar&)>& change);
    // The list changed: the tree again, the calendar selected.
    void AfterChange(const CCalendar& calendar);

    wxTreeCtrl* m_tree = nullptr;
    CMonth* m_month = nullptr;
    CVexoGrid* m_grid = nullptr;
    // What the tree shows: each calendar's id and name, its exceptions.
    std::vector<std::wstring> m_shown;
    TimeValue m_start = 0, m_end = 0;
    bool m_shiftClick = false;
    bool m_filling = false;
};

// The next item in depth-first order (first child, next sibling, the
// nearest ancestor's next sibling); invalid after the last.
wxTreeItemId GetNextTreeItem(const wxTreeCtrl& tree, wxTreeItemId item);

}  // namespace lumora
