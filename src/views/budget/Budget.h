// The budget view: beside a table of projects, every project row shows its
// budget figures per calendar period, one band of cells per shown budget
// field, over the shared time axis. A value typed into a cell becomes the
// project's budget row of exactly that period. It is the Gantt chart with
// its drawing replaced, so the Gantt bars can lie under or over the cells.
//
// No view kind shows it; whoever shows it binds it to a view part and its
// table first (CVexoViewPart::GetBudget). Values are read afresh from the
// projects on every paint; what the paint drew (Cells) is kept only for the
// mouse and the checks. The selected cell is an overlay mark.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "views/gantt/Gantt.h"
#include "views/timescale/TimeTableData.h"


namespace lumora {

class CCellEdit;
class CProject;
enum class GridKey;

class CBudget : public CGANTT {
public:
    enum : int {
        IdSecondButton = 192,
        IdCumulativeButton = 196,
        IdCellEdit = 102,
        IdAddFieldBase = 10000,
        IdChangeFieldBase = 10600,
    };
    // Settings changes are steps of this caption; typed and cleared values
    // are steps of the budget's.
    static constexpr int kSettingsCaption = 716;
    static constexpr int kValueCaption = 712;

    CBudget();
    ~CBudget() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // --- Slots ---
    void Draw(BaseGraphics& g) override;
    void DrawOverlay(BaseGraphics& g) override;
    void SerializeSettings(CVexoArchive& ar) override;
    bool RepaintForRowChange(int) override { return true; }
    void PositionToolButtons() override;
    void BuildChartCommands(CCommandTable& table) override;
    void ForgetElements(const std::unordered_set<const CBaseData*>& doomed) override;

    // --- Geometry ---
    // The period of the view's unit that holds t (2 year ... 7 day, end its
    // last second); other units leave the outputs as they were. PeriodLength
    // takes end - start.
    void GetPeriodBounds(TimeValue t, TimeValue& start, TimeValue& end);
    // The cell period of the painter that holds t, its end exclusive, as
    // the budget rows keep periods; false for units without cells.
    bool GetCellPeriod(TimeValue t, TimeValue& start, TimeValue& finish);
    // The painter's periods of a unit over the years of a visible range
    // (from the year before), in order; week 53 only for years that have
    // one, so no week comes twice.
    static void BuildPeriods(int unit, TimeValue viewStart, TimeValue viewEnd,
                             std::vector<std::pair<TimeValue, TimeValue>>& out);
    // The legend entry under an x: truncated toward zero.
    static int LegendIndexAt(float x, float scale);
    bool InLegendZone(float y) const;
    int ShownFieldCount() const;
    // Band k (0 the top) of every row: the shown fields from the end of the
    // list; null when there is none.
    CGraphField* GetFieldOfBand(int band);
    int Decimals() const;
    std::wstring CellText(double value, bool money) const;

    // --- Rows ---
    void DrawProjectRow(BaseGraphics& g, int row, CProject& project);
    void DrawGroupRow(BaseGraphics& g, int row);
    // The bands of a row, each cell's value from `valueOf` (field, period,
    // origin and money flag out).
    void DrawBands(BaseGraphics& g, int row, bool group,
                   const std::function<double(int, TimeValue, TimeValue, int&, bool&)>& valueOf);
    void DrawLegend(BaseGraphics& g);

    // --- Selection and editing ---
    // The cell under a point: its row and band; false outside the cells.
    bool LocateCell(wxPoint point, int& row, int& band, TimeValue& time);
    // A press on a cell selects it.
    bool SelectAt(wxPoint point);
    // Left and right: the next period with working time, at most 53 tries.
    void StepPeriod(int direction);
    void StepBand(int step);
    RectF CursorRect();
    // The editor over the selected cell with a text (select all: the cell's
    // value to replace).
    bool OpenCellEditor(const std::wstring& text, bool selectAll);
    void CloseCellEditor();
    // Enter: the editor's text into the selected cell; a refused text keeps
    // the editor's value unstored and says why.
    bool CommitCellEdit();
    // The typed text as the value of the project's budget row of exactly
    // that period, one undo step; a text that is no number changes nothing
    // and gives the reason.
    bool StoreBudgetValue(int row, int field, TimeValue start, TimeValue finish, const std::wstring& text,
                          std::wstring& error);
    // A typed number: blanks allowed, the usual suffixes; false for an empty
    // text, letters, or a number beyond a double.
    static bool ParseBudgetText(const std::wstring& text, double& value, std::wstring& error);
    bool HandleKey(int key, bool alt, bool ctrl);
    // A key the open editor hands over: Enter stores, Left and Right store
    // and step, Up and Down move the cursor and leave the edit open, the
    // others change nothing.
    void OnEditorKey(GridKey key);
    // The selection names a data row's band: typing may open the editor.
    bool SelectedCellReady();

    // --- Commands ---
    void SetCumulativeMode(int mode);
    void AddField(int fieldNo);
    // One undo step of the settings around a change; none when nothing
    // changed.
    void RecordSettingsUndo(const std::function<void()>& change);
    // The cell at the last mouse position: its project row, field, period.
    bool CellAtLastPoint(CProject*& project);
    // 33262, 33263, 33261: each one undo step of the project's budget rows.
    bool ClearProjectBudget();
    bool ClearCellValue();
    bool ClearFieldValues();
    CMenuNode BuildCellsMenu();
    CMenuNode BuildLegendMenu();
    // The budget fields of a collection (their field bit 0x100000), one
    // submenu per field group: items base + field number, `marked` checked.
    static CMenuNode BudgetFieldMenu(CBaseArray& fields, int base, int marked, const std::wstring& caption);
    bool OnBudgetCommand(int id);
    // The questions that edit a font, a fill and a line; tests set theirs,
    // else the font, area style and line style dialogs ask.
    static void SetFontQuestion(std::function<bool(CText&)> question);
    static void SetFillQuestion(std::function<bool(CFill&)> question);
    static void SetLineQuestion(std::function<bool(CLine&)> question);

    // --- What the last paint drew ---
    struct DrawnCell {
        int Row = -1, Band = -1, FieldNo = 0;
        TimeValue Start = 0, Finish = 0;
        RectF Rect;
        double Value = 0;
        int Origin = 0;
        std::wstring Text;
        bool Group = false;
    };
    std::vector<DrawnCell> Cells;
    std::vector<std::wstring> LegendLabels;

    // --- Members ---
    CTimeTableData Settings;
    wxBitmapButton* CumulativeButton = nullptr;
    wxBitmapButton* SecondButton = nullptr;
    CCellEdit* CellEdit = nullptr;
    int EditRow = -1;
    TimeValue EditStart = 0, EditFinish = 0;
    int EditField = -1;
    bool CellEditOpen = false;
    int CurrentField = -1;
    int64_t PeriodLength = 0;
    TimeValue SelectedTime = 0;
    int SelectedBand = 0;
    bool CumulativePressed = false;

protected:
    bool HandleViewMouse(wxMouseEvent& event) override;

private:
    class SettingsState;
    void UpdateButtonFaces();
    void AfterSettingsRestored();
    CBaseArray* FieldArray();
    CVexoDoc* Doc() const;
    SettingsState* m_state = nullptr;
};

}  // namespace lumora
