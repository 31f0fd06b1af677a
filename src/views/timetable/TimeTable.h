// The time table: beside its part's table, every row shows the values of a
// list of fields per period as cells, one band per shown field, over the
// shared time axis. A data row shows its element's values, a group heading
// row the totals of its group. It is the Gantt chart with its drawing
// replaced, so the Gantt bars can lie under or over the cells.
//
// Nothing of a paint survives it but what the last paint drew (Cells), which
// the mouse and the checks read; the settings live in Settings and every
// change of them is one undo step of that record.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "views/gantt/Gantt.h"
#include "views/timescale/TimeTableData.h"

class wxButton;

namespace lumora {

class CActuals;
class CBaseArray;
class CCellEdit;
class CProject;
class CWorkWeek;
class CResourcePool;
enum class GridKey;
struct GridMods;
class CWeekTask;
class CFieldDef;
class CTimeTable;

// A field's button in the strip under the chart: its fill swatch and its
// name with the unit, underlined while the field is shown. It finds its
// field by its index each time it paints, so a settings record read anew
// leaves it no stale field.
class CTimeTableFieldBtn : public wxWindow {
public:
    CTimeTableFieldBtn(CTimeTable* table, int index, const wxRect& rect);
    int Index = 0;
    std::wstring Label;

private:
    void OnPaint(wxPaintEvent& event);
    CTimeTable* m_table;
};

class CTimeTable : public CGANTT {
public:
    void ResetValueFields() override;
    bool CellClipboardCommand(bool copy, bool paste) override;
    bool CellPasteEnabled(bool& enabled) override;
    enum : int {
        IdSecondButton = 192,
        IdCumulativeButton = 196,
        IdFieldsButton = 9899,
        IdFieldButtonBase = 9900,
        IdAddFieldBase = 10000,
        IdChangeFieldBase = 10600,
        IdPresetFirst = 14201,
        IdPresetLast = 14221,
        IdBaseViewFirst = 17000,
        IdBaseViewLast = 17050,
        IdBarFirst = 45000,
        IdBarLast = 46000,
        IdFieldFill = 33143,
    };
    // Settings changes are undo steps of this caption.
    static constexpr int kUndoCaption = 716;

    CTimeTable();
    ~CTimeTable() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // --- Slots ---
    void Draw(BaseGraphics& g) override;
    void SerializeSettings(CVexoArchive& ar) override;
    bool RepaintForRowChange(int) override { return true; }
    void PositionToolButtons() override;
    void OnButtonMenuCommand(int id) override { ApplyPreset(id, false); }
    void BuildChartCommands(CCommandTable& table) override;
    void ForgetElements(const std::unordered_set<const CBaseData*>& doomed) override;

    // --- Rows ---
    // The row painters; with `lines` each band also gives one line of its
    // cell texts joined by `separator` (the export's text).
    void DrawDataRow(BaseGraphics& g, int row, std::vector<std::wstring>* lines, const std::wstring& separator);
    void DrawGroupRow(BaseGraphics& g, int row, int unit, std::vector<std::wstring>* lines,
                      const std::wstring& separator);
    // The share of each week's field-102 actuals that carry a value, along
    // the chart's bottom, in week-task views with a field 119.
    void DrawCompletionRow(BaseGraphics& g);
    // The fields' swatches and labels in the strip while the view prints.
    void DrawLegend(BaseGraphics& g, float stripTop);
    // Band k (0 the top) of every row: the shown fields from the end of the
    // list; null when there is none.
    CGraphField* GetFieldOfBand(int band);
    int ShownFieldCount() const;
    // The unit a field's cells take: its own, else the view's.
    int UnitOfField(const CGraphField& field) const;
    // The label of a period unit; empty for codes without one.
    static std::wstring UnitLabel(int unit);
    // A field's caption on its button and in the printed legend: its name
    // and, when it has one, its unit ("Planned hours / w").
    static std::wstring FieldCaption(const std::wstring& name, const std::wstring& unit);
    // The text of a cell value with the view's decimals (0 to 3).
    std::wstring CellText(double value, bool percent) const;
    int Decimals() const;

    // --- Fields and settings ---
    // Appends a field of the element's field number; a unit of 0 keeps the
    // field's own default.
    void AddField(int fieldNo, int unit);
    // One undo step (caption 716) of the settings around the change; a
    // change that leaves them as they were leaves no step.
    void RecordSettingsUndo(const std::function<void()>& change);
    // The twelve unit commands: the current field's unit, else the view's.
    void OnPeriodUnit(int unit);
    void SetCumulativeMode(int mode);
    // The preset field lists of the part's data type (ids from 14201).
    void FillPresetMenu(CMenuNode& menu);
    // The preset's fields in place of the list (Ctrl: after it), one step.
    void ApplyPreset(int id, bool ctrl);
    // Takes the time table of the first base-document view part of this
    // part's data type; false (the graph's rule) always.
    bool AdoptBaseDocumentSettings();
    // The current field's fill through the fill question (the area style
    // dialog), one step.
    bool EditFieldFill();
    // The question that edits a fill; tests and the application set it
    // (none: nothing is edited).
    static void SetFillQuestion(std::function<bool(CFill&)> question);
    static void SetLineQuestion(std::function<bool(CLine&)> question);
    static void SetTextQuestion(std::function<bool(CText&)> question);
    // The questions, else the style dialogs.
    bool AskFill(CFill& fill);
    bool AskLine(CLine& line);
    bool AskText(CText& text);

    // --- Buttons and menus ---
    void LayoutFieldButtons();
    std::wstring FieldButtonLabel(const CGraphField& field);
    // The time table's own commands (buttons, field menus, presets, bars,
    // base views); false when the id is none of them.
    bool OnTimeTableCommand(int id, bool ctrl = false);
    // The menu of field button i: add and change lists by field group, the
    // units, load and week-task switches, the bars.
    CMenuNode BuildFieldMenu(int index);
    // The menu of a right click over the cells.
    CMenuNode BuildCellsMenu();
    // The popup of the fields of a collection that values can be shown of,
    // one submenu per field group: items base + field number, `marked`
    // checked.
    static CMenuNode FieldChoiceMenu(CBaseArray& fields, int base, int marked, const std::wstring& caption);
    // The same of the fields `offered` takes; a field without a name is
    // listed by its number when `numberNameless`.
    static CMenuNode FieldChoiceMenu(CBaseArray& fields, int base, int marked, const std::wstring& caption,
                                     const std::function<bool(const CFieldDef&)>& offered, bool numberNameless);
    // The views of the base document whose parts show this part's data
    // type, as items from 17000.
    CMenuNode BaseViewsMenu();
    // Right release: the field menu over a field button, else the cells
    // menu; true when a menu was shown.
    bool ShowMenuAt(wxPoint point);

    // --- Values typed into cells ---
    // Whether a cell of the element's field and unit takes typed values:
    // of tasks the amounts, costs and incomes of plan and actual and the
    // user numbers; of a resource without children its available pieces
    // in its own unit.
    bool CanEditPeriodValue(CBaseData& element, int field, int unit);
    // The unit of the first field of that number; else the view's.
    int UnitOfFieldNo(int field) const;
    // A typed number (blanks allowed, "*" multiplies, "+" adds), or an
    // empty text; false with the reason for any other.
    static bool CheckPeriodText(const std::wstring& text, std::wstring& error);
    // The editor over the cell at a point (the double click); false when
    // the cell takes no typed value.
    bool OpenCellEditor(float x, float y);
    // Enter: an open editor's changed text is recorded; a closed editor or
    // an untouched text records nothing.
    bool CommitCellEdit();
    void HideCellEditor();
    // The text as the recorded actual of the row's task for exactly the
    // period, the task's field then the sum of its actuals; an empty text
    // takes the record away. One undo step of the task and the project's
    // actuals; a bad text changes nothing and says why.
    bool RecordPeriodValue(int row, int field, TimeValue start, TimeValue finish, const std::wstring& text,
                           std::wstring& error);
    // The CSV text (command 33773): a date line per unit of the bands, then
    // per row and band the row's name, the field's and the cells' texts;
    // RFC 4180 fields on ";" with cells a spreadsheet would run guarded.
    // The week-task branch: its own periods, seeding of the amount and
    // duration plans, "1" for any entry into the durations, a zero removing
    // a record except in on-schedule (102); `sameDays` lets a record of the
    // same days match.
    bool RecordWeekTaskValue(CWeekTask& weekTask, int field, TimeValue start, TimeValue finish,
                             const std::wstring& text, bool sameDays);
    // The text a double click or Space commits into a week task's switch
    // field (17, 18, 102): the next state of the cycle.
    std::wstring WeekTaskSwitchText(CWeekTask& weekTask, int field, TimeValue start, TimeValue finish, bool& isSwitch);
    // The resource branch: the typed pieces are the record of exactly that
    // period of the resource's unit, in the project its run hands them out
    // of.
    bool RecordResourceValue(CResourcePool& resource, int field, TimeValue start, TimeValue finish,
                             const std::wstring& text);
    std::wstring CsvText();
    // The bands as text: the CSV's (csv) or the clipboard's, a date line
    // per unit and a line per row and band, on tabs, without the row names
    // and with the unit after each field's name (command 34501).
    std::wstring BandsText(bool csv);
    bool CopyAsText();
    bool ExportCsv(const std::wstring& path, std::wstring& error);
    // The user's data folder, named after the document.
    std::wstring CsvPath();
    void OnExportCsv();
    CCellEdit* CellEdit = nullptr;
    bool CellEditOpen = false;
    // A key the open editor hands over: Enter commits and moves on, Escape
    // drops the text, the arrows commit and move; Tab leaves the edit open.
    void OnEditorKey(GridKey key, GridMods mods);
    int EditRow = -1, EditField = -1;
    TimeValue EditStart = 0, EditFinish = 0;

    // --- The selected cell ---
    // The period of the unit (below 2: the view's) that holds t; a Shift
    // span starts at its anchor. Sets EditUnit and PeriodLength.
    void GetCellPeriod(TimeValue t, TimeValue& start, TimeValue& finish, int unit, int row);
    // Row, field, unit and period of the selection; false without one.
    bool SetupSelectedCell();
    // The selection takes typed values (and the document is editable).
    bool IsSelectedCellEditable();
    // A press on a data cell selects it, its row and its actual.
    bool SelectCellAt(float x, float y);
    // The period before or after (Shift: the span grows to the right; every
    // other move selects one cell again), the band above or below.
    // On a week task's row the day unit steps through the week task's own
    // working intervals (Ctrl: whole days); a move past the visible range
    // scrolls it.
    void MovePeriod(int direction, bool shift, bool ctrl = false);
    // The week task's own working intervals (seconds of the day) of t's
    // weekday on a week-task row; empty on any other row.
    std::vector<std::pair<int32_t, int32_t>> RowDayIntervals(int row, TimeValue t);
    // The week task's own work week on a week-task row; null otherwise.
    const CWorkWeek* WeekOfRow(int row);
    void ScrollRangeBy(int64_t seconds);
    void MoveBand(int step);
    // The keys of the selection and the typed characters; true when used.
    bool HandleTableKey(int key, bool ctrl, bool shift);
    // Page Up, Page Down and Ctrl+Up/Down go to the part's table.
    bool PassKeyToTable(GridKey key, bool ctrl, bool shift);
    bool HandleTableChar(wchar_t c);
    // The editor over the selection with the typed text, or (valueText)
    // with the cell's value all selected.
    void OpenEditorOnSelection(const std::wstring& typed, bool valueText);
    void ShowCellEditor(const RectF& rect, const std::wstring& opened, const std::wstring& text, bool selectAll);
    bool ClearSelectedCell();
    // Space on a week task's switch cell: its next state, then the next
    // period.
    bool ToggleSelectedCell();
    // The text as the selection's value, then the next period; a cell the
    // double click refuses takes nothing.
    bool PasteIntoSelectedCell(const std::wstring& text);
    // The value of the selection's recorded actual; empty when none.
    std::wstring SelectedCellText();
    bool CopySelectedCell();
    bool PasteFromClipboard();
    // The recorded actual of the element for EditStart .. EditFinish and
    // EditField (tasks and assignments); null when none.
    CActuals* FindCellActual(CBaseData& element);
    // The element's value of the edited cell as the editor shows it.
    std::wstring ValueTextOf(CBaseData& element);
    // The frame of the selection, red where no value can be typed.
    void DrawCellMark(BaseGraphics& g);
    bool CellMarkRect(RectF& rect);
    void DrawOverlay(BaseGraphics& g) override;
    // The tooltip of a task's cell: its actual's text, else the task and
    // the period.
    // `periodText` tells when the text names the element and the period
    // (no record's text), which the message bar shows too.
    std::wstring CellTooltip(float x, float y, bool* periodText = nullptr);
    TimeValue SelectedTime = -1;
    int SelectedBand = -1;
    int EditUnit = 0;
    int64_t PeriodLength = 0;
    TimeValue SelectionAnchor = 0;
    // The last mark was drawn for a cell that takes typed values.
    bool MarkEditable = false;

    // --- What the last paint drew ---
    struct DrawnCell {
        int Row = -1, Band = -1, FieldNo = 0;
        TimeValue Start = 0, Finish = 0;
        RectF Rect;
        double Value = 0;
        std::wstring Text;
        bool Group = false;
        // The colours of the fill the cell was given.
        Argb Color1 = 0, Color2 = 0;
    };
    std::vector<DrawnCell> Cells;
    // The fields' legend labels of the last printed paint.
    std::vector<std::wstring> LegendLabels;

    // --- Members ---
    CTimeTableData Settings;
    CPeriodList Periods;
    int CurrentField = -1;
    int ButtonStripEnd = 0;
    int LastRow = -1;
    TimeValue DocumentStart = 0, DocumentFinish = 0;
    wxButton* FieldsButton = nullptr;
    wxBitmapButton* CumulativeButton = nullptr;
    wxBitmapButton* SecondButton = nullptr;
    std::vector<CTimeTableFieldBtn*> FieldButtons;
    // Cell fills fade with the value's share of the band's range.
    bool ValueShading = false;
    // The cumulative button shows its pressed face (running sums on).
    bool CumulativePressed = false;
    // The cells are written for a program to read: no percent signs.
    bool MachineText = false;

protected:
    bool HandleViewMouse(wxMouseEvent& event) override;

private:
    class SettingsState;
    // The data cell of the last paint under a point; null when none.
    const DrawnCell* CellAt(float x, float y) const;
    std::wstring EditOpenedText;
    void UpdateButtonFaces();
    void AfterSettingsRestored();
    bool ButtonStripShown() const;
    bool IsWorkTime(TimeValue t, int unit);
    void MoveWithinDays(int direction, bool ctrl, const std::vector<std::pair<int32_t, int32_t>>& intervals);
    // Takes a recorded actual out of the project and the element's list; the
    // element's field becomes 0 until the actuals are distributed again.
    void RemoveRecord(CProject& project, std::vector<CActuals*>& own, CActuals*& record, CBaseData& element, int field);
    CBaseArray* FieldArray();
    // The task rows the Gantt's progress switches hide.
    bool ShownByProgress(CBaseData& element);
    void DrawBand(BaseGraphics& g, int row, int band, float top, float height, CGraphField& f, CBaseData& element,
                  std::wstring* line, const std::wstring& separator, bool lastField, bool onlyField);

    SettingsState* m_state = nullptr;
};

}  // namespace lumora
