// The calendar dialogs: the working times and exception days of one
// calendar on a working copy, and the periods hidden from the time axis.
//
// CWxCalendarDialogs runs them for the views' calendar seam
// (views/CalendarDialogs.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/treelist.h>

#include "model/calendars/Calendar.h"
#include "ui/dialogs/VexoDlg.h"
#include "views/CalendarDialogs.h"

class wxButton;
class wxListBox;
class wxRadioButton;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

namespace lumora {

class CVexoDateTime;
class CWorkDay;

class CCalendarTimesDlg : public CVexoDlg {
public:
    enum : int {
        kTemplate = 380,
        IdList = 1001,
        IdWeekdays = 1068,
        IdExceptions = 1069,
        IdCalendarName = 1071,
        IdExceptionName = 1070,
        IdFirstDay = 1064,
        IdLastDay = 1065,
        IdFirstDayLabel = 42,
        IdLastDayLabel = 43,
        IdWeekdayLabel = 99,
        IdFirstStart = 1014,  // starts 1014, 1016, 1018, 1020; ends one above
        IdFirstSpin = 1056,   // spins of the starts 1056, 1058, ...; ends one above
        IdAdd = 1003,
        IdDelete = 1004,
        IdHolidays = 51,
        // Window ids end at 32767: the delete-all button (text 34365) takes this.
        IdDeleteAll = 1034,
        IdNonWorking = 1007,
        IdDefaultDay = 1008,
        IdPresets = 98,
        IdFill = 1005,
        IdImport = 1023,
        IdExport = 1027,
        kFirstPreset = 100,
    };
    // One spin step.
    static constexpr int kSpinStep = 300;

    explicit CCalendarTimesDlg(wxWindow* parent);

    // --- Filled by the opener before the dialog runs ---
    CCalendar Calendar;
    bool WeekdayMode = true;
    bool WorkWeekOnly = false;
    bool DefaultTimes = false;
    int Preselected = -1;
    int PreselectionCheck = -1;

    // "hh:mm:ss"; 0 gives the empty text, the stored end of the day 24:00:00.
    static std::wstring FormatTime(int32_t seconds);
    // Hours, optionally ":" minutes and ":" seconds, each a leading
    // integer (anything else 0); kept within one day.
    static int32_t ParseTime(const std::wstring& text);
    static int SpinPosition(int32_t seconds, bool end);

    // --- What the controls do (the tests call them as the events do) ---
    void InitControls();
    void FillList();
    void ShowSelection(const CWorkDay* preset = nullptr);
    void StoreTimes();
    void SetMode(bool weekdays);
    void Select(int index);
    int Selection() const;
    void AddException();
    void DeleteException();
    void DeleteAllExceptions();
    void PublicHolidays();
    void MakeNonWorking();
    void MakeDefaultDay();
    void ApplyPreset(int index);
    void ExceptionNameChanged();
    void DayChanged(bool first);
    void SpinStep(int slot, int position);
    // False with a message when nothing could be read; the list shows what
    // the calendar then holds.
    bool ImportFile(const std::wstring& path);
    bool ExportFile(const std::wstring& path);
    void OnOk();

    // The selected weekday's or exception's day; null without a selection.
    CWorkDay* SelectedDay();
    CHoliday* SelectedException();

    wxListBox* List = nullptr;
    wxRadioButton* WeekdaysRadio = nullptr;
    wxRadioButton* ExceptionsRadio = nullptr;
    wxTextCtrl* CalendarName = nullptr;
    wxTextCtrl* ExceptionName = nullptr;
    CVexoDateTime* FirstDay = nullptr;
    CVexoDateTime* LastDay = nullptr;
    wxStaticText* FirstDayLabel = nullptr;
    wxStaticText* LastDayLabel = nullptr;
    wxStaticText* WeekdayLabel = nullptr;
    wxStaticText* CalendarNameLabel = nullptr;
    wxStaticText* ExceptionNameLabel = nullptr;
    wxStaticText* FillLabel = nullptr;
    wxTextCtrl* Times[8] = {};  // start 1, end 1, start 2, ...
    wxSpinButton* Spins[8] = {};
    wxButton* AddButton = nullptr;
    wxButton* DeleteButton = nullptr;
    wxButton* HolidaysButton = nullptr;
    wxButton* DeleteAllButton = nullptr;
    wxButton* NonWorkingButton = nullptr;
    wxButton* DefaultDayButton = nullptr;
    wxButton* PresetsButton = nullptr;
    wxButton* FillButton = nullptr;
    wxButton* ImportButton = nullptr;
    wxButton* ExportButton = nullptr;

private:
    void ShowExceptionControls(bool show);
    void PaintFillButton();
    void ShowPresets();
    void EditFill();
    void AskImport();
    void AskExport();
    bool m_locked = false;
};

// The quarters, months and ISO weeks hidden from the time axis in every
// year from 2000 to 2039: a checked period is one exception without work in
// the document calendar for each of those years.
class CHidePeriodsDlg : public CVexoDlg {
public:
    enum : int { IdTree = 102, IdUncheckAll = 105 };
    static constexpr int kFirstYear = 2000, kLastYear = 2039;

    explicit CHidePeriodsDlg(wxWindow* parent);

    // Set by the opener.
    CVexoDoc* Document = nullptr;

    // The span of a period (1001-1004 quarters, 2001-2012 months, 3001-3053
    // weeks) in a year, whole days; false for another code.
    static bool PeriodSpan(int code, int year, TimeValue& start, TimeValue& finish);
    // Every code in the order OK writes them.
    static std::vector<int> Codes();

    void InitControls();
    // The item's check state; false when the tree has no item of the code.
    bool IsChecked(int code) const;
    void SetChecked(int code, bool checked);
    void UncheckAll();
    // How many exceptions that are no period of any year lie wholly inside
    // a checked period and would go; the first of them in `example`.
    int CountLostExceptions(std::wstring* example) const;
    // Writes the periods into the document calendar.
    void Apply();
    // Asks first when exceptions of the user would go; false when the user
    // keeps the dialog open.
    bool OnOk();

    wxTreeListCtrl* Tree = nullptr;
    wxButton* UncheckAllButton = nullptr;

private:
    wxTreeListItem FindItem(int code) const;
};

class CWxCalendarDialogs : public ICalendarDialogs {
public:
    bool EditCalendarTimes(const CCalendarTimesRequest& request) override;
    bool HidePeriods(wxWindow* parent, CVexoDoc& doc) override;
};

}  // namespace lumora
