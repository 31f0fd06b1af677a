// The calendar view: one work calendar as a grid of month boxes. Each day
// cell takes the colour of its category (its working time against the
// normal time of its weekday), Monday rows carry week numbers, and a 24-hour
// bar above the grid shows the working intervals of the selected day or
// weekday. Four legend buttons under the grid show the category colours.
//
// The grid begins with the month in which the shared visible time begins.
// The calendar is the table's current element when that is a calendar, else
// the document's first; without any calendar the view is empty and its
// commands are off. Selection marks are overlay state over the kept
// picture, so a selection change never paints the grid again.
//
// Every change of a calendar or of tasks is one step of the document's edit
// commit (caption 729), which runs the scheduling.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "views/gantt/Gantt.h"

namespace lumora {

class CCalendar;
class CEditCommit;
class CGridTable;
class CVexoStyleBtn;
class CWorkDay;

class CCalendarPart : public CGANTT {
public:
    enum : int {
        CmdNonWorking = 33836,
        CmdWorking = 33837,
        CmdEditDays = 33838,
        CmdTodayException = 33839,
        CmdNoEffect = 33840,
        CmdExceptions2 = 33841,
        CmdWeekTimes = 33255,
        CmdExceptions = 33256,
        CmdDuplicate = 829,
        CmdShowDays = 555,
        CmdShowDaysOwnTime = 34381,
        CmdNewTask = 33859,
        CmdMoveTasks = 42,
        CmdLegendFirst = 34856,
        CmdLegendLast = 34859,
        CmdPresetFirst = 100,
    };
    // Day categories: normal, non-working, shorter, longer.
    enum Category : int { Normal = 0, NonWorking = 1, Shorter = 2, Longer = 3 };

    CCalendarPart();
    ~CCalendarPart() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // --- Slots ---
    void Draw(BaseGraphics& g) override;
    void DrawOverlay(BaseGraphics& g) override;
    bool HandleMouseWheel(int keyFlags, int delta, wxPoint screenPoint) override;
    void RedrawTimeAxis(bool) override { Redraw(); }
    void InvalidateContent() override { Redraw(); }
    void PositionToolButtons() override;
    void BuildChartCommands(CCommandTable& table) override;
    // The calendar table's row menu: for an exception the exception menu,
    // else duplicate and the two dialog pages appended.
    virtual void AdjustTableMenu(CMenuNode& menu);

    // --- The calendar ---
    // The table's current calendar, else the document's first; null without.
    CCalendar* ShownCalendar() const;
    // The category of the day that starts at `day`.
    static int DayCategory(const CCalendar& calendar, TimeValue day);
    // The category colours of the options (0 .. 3).
    static Argb CategoryColor(int category);
    static void SetCategoryColor(int category, Argb color);
    // The shown month from the start of the visible time.
    void FollowVisibleTime();
    // Midnight of the first day of the shown month.
    TimeValue ShownMonthStart() const;
    // The day of a day offset from the shown month's first day.
    TimeValue DayOfOffset(int offset) const { return ShownMonthStart() + static_cast<TimeValue>(offset) * 86400; }
    // The bit d - 1 of each whole month's state is set when day d has no
    // working time; the first state (the month shown in part) is empty.
    // Empty without a current calendar or exception.
    std::vector<uint32_t> FillDayStates(TimeValue firstVisible, int months) const;
    std::vector<uint32_t> MonthDayStates(TimeValue firstVisible, int months) const override {
        return FillDayStates(firstVisible, months);
    }

    // --- Mouse (client coordinates; the tests call them) ---
    void OnCalendarLButtonDown(wxPoint p);
    void OnCalendarMouseMove(wxPoint p, bool leftDown);
    void OnCalendarLButtonUp(wxPoint p);
    void OnCalendarLButtonDblClk(wxPoint p);
    void OnCalendarContextMenu(wxPoint p);
    // One wheel notch: back (delta > 0) or forward one month.
    void StepMonth(int delta);

    // --- Commands ---
    bool RunCalendarCommand(int id);
    bool IsCalendarCommandEnabled(int id);
    void SetDaysNonWorking();
    void SetDaysWorking();
    void ApplyWorkTimePreset(int index);
    void EditDays();
    void EditDayRangeException();
    void AddTodayException();
    // The calendar dialog on the weekday page (false) or the exception page.
    void OnEditCalendarPages(bool exceptions);
    void DuplicateCalendar();
    void ShowDaysInViews(bool toggleOwnTime);
    void NewTaskOnDays();
    void MoveTasksToDay();
    void PickCategoryColor(int id);

    // The colour question of the legend buttons; tests set their own
    // (null: the colour dialog). False for Cancel.
    static void SetColorQuestion(std::function<bool(Argb&)> question);

    // --- Selection ---
    bool HasDaySelection() const { return DaySel[0] >= 0 && DaySel[1] >= 0; }
    bool HasWeekdaySelection() const { return WeekdaySel[0] >= 0 && WeekdaySel[1] >= 0; }
    int FirstSelectedDay() const { return std::min(DaySel[0], DaySel[1]); }
    int LastSelectedDay() const { return std::max(DaySel[0], DaySel[1]); }
    void ClearSelection();
    // The shown work day from the selection (an exception's, else the
    // weekday's), as the marks are painted.
    void UpdateShownWorkDay();
    // The week's Monday offset of week cell j.
    int WeekMondayOffset(int j) const { return j >= 0 && j < static_cast<int>(WeekMondays.size()) ? WeekMondays[static_cast<size_t>(j)] : -1; }
    // The day offset of a month box's first day.
    int MonthFirstOffset(int k) const;

    // --- Members ---
    int ShownYear = 2024, ShownMonth = 1;
    std::vector<RectF> MonthRects, DayRects, WeekRects;
    int DaySel[2] = {-1, -1};
    int WeekdaySel[2] = {-1, -1};
    int WeekSel[2] = {-1, -1};
    int DrawnDays = 0;
    RectF BarRect;
    // The day the bar shows: an exception's (by index) or a weekday's
    // (0 Monday); resolved at each use, so an undo that replaces the
    // calendar's exceptions leaves nothing dangling.
    int ShownException = -1, ShownWeekday = -1;
    CWorkDay* ShownWorkDay() const;
    // The Monday offsets of the week cells, parallel to WeekRects.
    std::vector<int> WeekMondays;
    int GrabbedInterval = -1;
    bool GrabbedStart = false;
    std::array<CVexoStyleBtn*, 4> LegendButtons{};

protected:
    bool HandleViewMouse(wxMouseEvent& event) override;

private:
    float Zoom() const;
    float HeaderPixels() const;
    void DrawDayTimeBar(BaseGraphics& g, const CWorkDay& day);
    int HitDay(wxPoint p) const;
    int HitWeek(wxPoint p) const;
    int HitMonth(wxPoint p) const;
    int WeekdayColumn(int month, wxPoint p) const;
    bool OnBar(wxPoint p) const;
    // The calendars among the table's selected rows.
    std::vector<CCalendar*> SelectedCalendars() const;
    // The table of tasks that element commands act on, when it shows this
    // view's document; null otherwise.
    CGridTable* TaskTarget() const;
    // The end of every change: the properties, the views and this window.
    void AfterChange();
    void RepaintMarks();
    // The drag on the bar: the step opened by the press, pushed on release.
    struct BarDrag {
        std::unique_ptr<CEditCommit> Commit;
        CCalendar* Calendar = nullptr;
    };
    std::unique_ptr<BarDrag> m_barDrag;
};

}  // namespace lumora
