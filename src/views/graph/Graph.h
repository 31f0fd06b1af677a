// The graph view: under the rows of its part's table it draws, for every
// period of the shared time axis and every series (graph field), a bar, a
// step line or an area whose height is the series' total over the shown
// rows, with a value scale, value labels and rows of values under the
// chart. It is the Gantt chart with its drawing replaced, so the rows, the
// time axis and, on request, the Gantt bars stay under or over the graph.
//
// Series are kept between paints while the document, the rows, the range
// and the settings stay as they were; what a paint draws is recorded in
// Areas for the hover marks, which are overlay state over the kept picture.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/ChangeNotice.h"
#include "views/gantt/Gantt.h"
#include "views/paint/GraphScale.h"
#include "views/timescale/TimeTableData.h"

class wxButton;

namespace lumora {

class CGraph;
class CCommandTable;
class CVexoViewPart;
class CQFilter;
class CQFilterArray;
struct CCmdUI;

// The scale dialog's fields as texts, the way the dialog shows them.
struct GraphScaleTexts {
    std::wstring Max, Min, Step, Decimals;
    bool Fixed = false;
};

// The face of a chart's tool button: picture 0 the selected rows, 1
// running sums, any other the period unit (a clock), on a raised or a
// pressed 21 x 20 face.
wxBitmap ChartToolFace(int picture, bool down);
// A field button's face: the field's fill swatch and the label, underlined
// while the field is shown; white without a field.
void PaintFieldButton(wxWindow& button, const CGraphField* field, const std::wstring& label);

// The legend button of a series: its swatch and its label, underlined
// while the series is shown; a click opens the field's menu.
class CVexoFieldBtn : public wxWindow {
public:
    CVexoFieldBtn(CGraph* graph, int id, const std::wstring& label, const wxRect& rect);
    // The right button over the button is the graph's, at the graph's
    // coordinates.
    void ForwardRight(wxMouseEvent& event);
    CGraphField* Field = nullptr;  // not owned
    std::wstring Label;

private:
    void OnPaint(wxPaintEvent& event);
    CGraph* m_graph;
};

class CGraph : public CGANTT {
public:
    void ResetValueFields() override;
    const CPeriodItem* PickedValue() const override;
    // Control ids of the graph's own buttons and command ranges.
    enum : int {
        IdTimeUnitButton = 192,
        IdSelectionButton = 195,
        IdCumulativeButton = 196,
        IdFieldsButton = 9899,
        IdFieldButtonBase = 9900,
        IdAddFieldBase = 10000,
        IdChangeFieldBase = 10600,
        IdPresetFirst = 14201,
        IdPresetLast = 14221,
    };

    CGraph();
    ~CGraph() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // --- Slots ---
    void Draw(BaseGraphics& g) override;
    void DrawOverlay(BaseGraphics& g) override;
    void SerializeSettings(CVexoArchive& ar) override;
    void GetChartRect(RectF& rect) override;
    bool RepaintForRowChange(int) override { return true; }
    int GetScrollFlags() override { return GraphData.LayoutMode != 0 || GraphData.OnEachRow ? 0x20000 : 0; }
    void InvalidateContent() override;
    void PositionToolButtons() override;
    void ClearHoverMark() override;
    void ForgetElements(const std::unordered_set<const CBaseData*>& doomed) override;
    void OnButtonMenuCommand(int id) override { ApplyPreset(id, false); }

    // --- Drawing ---
    // The body over the rectangle for all rows (row -1) or one row; with
    // `final` only the values rows and the Gantt layer of layout mode 2.
    void DrawGraph(BaseGraphics& g, const RectF& rect, int row, bool final);
    void DrawValueScale(BaseGraphics& g, const RectF& labels, int row);
    // While the document has a reference document: the body once more over
    // the chart, with the values of the same elements (by id) there, as an
    // element subset (its first entry the row it stands for: none).
    void DrawReferencePass(BaseGraphics& g, const RectF& chart);
    std::vector<CBaseData*> ReferenceElements(CVexoDoc& reference);

    // --- Series ---
    // Appends a series: split by rows (stacked then), a values row, a fill
    // (null: the line or bar default).
    void AddField(int fieldNo, int kind, int split, bool valuesRow, const CFill* fill, bool stacked);
    void RemoveAllFields();
    // The index of the first filter equal to `filter`; -1 none.
    static int FindFieldFilter(const std::vector<CVexoFieldFilter>& filters, const CVexoFieldFilter& filter);

    // --- Commands ---
    // The graph's own commands (9899, 194, 195, 196, 10001 ..., 10601 ...,
    // presets, field buttons); false when the id is not one of them.
    bool OnGraphCommand(int id, bool ctrl = false);
    // The preset entries of the part's data type (ids from 14201).
    void FillPresetMenu(CMenuNode& menu);
    // One undo step: the series replaced (kept with Ctrl) by the preset's.
    void ApplyPreset(int id, bool ctrl);
    // The palette popup: the presets, the scale dialog and the unit axis.
    CMenuNode BuildPaletteMenu();
    // Takes the graph of the same data type from the model or base
    // documents; nothing without them. Always false.
    bool AdoptSettingsFromOpenView();
    // The parts of this part's data type in the documents' views (the shown
    // parts of each view, at most five), this graph's own part left out.
    struct SameTypePart {
        CVexoDoc* Doc = nullptr;
        CVexoViewPart* Part = nullptr;
    };
    std::vector<SameTypePart> PartsOfType(const std::vector<CVexoDoc*>& docs);
    // The part's graph definition replaces this one's: the background, the
    // Gantt settings, the graph fill and the series with their settings.
    void TakeGraphOf(CVexoViewPart& part);
    // The model popup of the palette (17000 + k, the models' parts of this
    // data type) and its command, one undo step.
    CMenuNode BuildModelMenu();
    void AdoptModelView(int k);
    void SetCumulative(int on);
    void SetSelectionOnly(int on);
    // The field buttons in a row under the chart, then the fields button.
    void LayoutFieldButtons();
    // The label of a series' button: value filters, then the field's name.
    std::wstring FieldButtonLabel(const CGraphField& field);
    // The catalogue that names the series' field numbers: the part's own
    // element collection for resource and task-pool parts, whose presets
    // and values number the pools' fields, else the part's field array.
    CBaseArray* FieldNames();

    // --- The command table, menus and popups ---
    void BuildChartCommands(CCommandTable& table) override;
    void FilterContextMenu(CMenuNode& menu, int position) override;
    void InvalidateCommand(unsigned id) override;
    // The ribbon's state of an element the graph answers (7100); false
    // for others.
    bool UpdateCommandUI(int id, CCmdUI& ui);
    // The right button's menus: the field band's (the current field's add
    // and change lists before menu 359) and the general one (menu 191 and
    // what the user level adds).
    CMenuNode BuildFieldBandMenu();
    CMenuNode BuildGeneralMenu();
    // The popup of field button i: filters, value lists, user bars, add and
    // change lists, then menu 359.
    CMenuNode BuildFieldPopup(int field);
    // States from the command table, hidden items removed, then shown; the
    // chosen command runs. 0: none chosen.
    int ShowGraphMenu(CMenuNode menu, wxPoint at);
    void PrepareGraphMenu(CMenuNode& menu);
    // The ids of the last shown menu's enabled items in walking order, each
    // with its submenu path ("2/0"), for the probe.
    struct MenuLine {
        std::string Path;
        int Id = 0;
        std::wstring Text;
    };
    std::vector<MenuLine> LastMenuItems;
    // Undo 717 around a change of the settings, then a redraw.
    void ChangeSettings(const std::function<void()>& change);
    void DeleteCurrentField();
    void MoveCurrentField(int step);
    // The style dialogs of the graph (the time scale's style question
    // answers in tests): a copy is edited, and OK brings it back as one
    // step; false for Cancel, a read-only document or no current field.
    bool EditFieldFill();
    bool EditFieldText();
    template <class S>
    bool EditGraphStyle(S& style);
    // The current field when its index is valid; else null.
    CGraphField* CurrentGraphField();
    // What the value-list items of the last popup toggle, by command id.
    struct ValueItem {
        int Kind = 0;  // the value filter's data type
        int List = 0;
        std::wstring Text;
    };
    std::map<int, ValueItem> ValueItems;
    // Appends the filter when the current field lacks it, else removes it.
    void ToggleValueFilter(const ValueItem& item);
    // The project's and the document's value lists (their code field's
    // number first) that the popups offer.
    struct ValueList {
        int Kind = 0;
        int Field = 0;
        std::vector<std::wstring> Values;
    };
    std::vector<ValueList> ProjectValueLists();
    std::vector<ValueList> DocumentValueLists();
    // The filters of the view's parts that have one, in part order, with
    // their texts (each condition's text and ";").
    struct PartFilter {
        const CQFilterArray* Filters = nullptr;
        std::wstring Text;
    };
    std::vector<PartFilter> ActivePartFilters();
    // Command 25000 + k: the current field takes copies of part k's filter.
    void CopyPartFilter(int k);
    // Command 24999 and 69/45000 + b.
    void ClearFieldFilters();
    void SetFieldUserBar(int bar);

    // --- Scale dialog and year axis ---
    // The dialog (tests answer in its place); false for Cancel.
    static std::function<bool(GraphScaleTexts&)>& ScaleQuestion();
    static GraphScaleTexts ScaleTextsOf(const CGraphData& data);
    // Reads the texts back: an untouched text keeps its exact number; a
    // text that is no finite number leaves the record and gives the text
    // of the message.
    static bool ApplyScaleTexts(const GraphScaleTexts& shown, const GraphScaleTexts& edited, CGraphData& data,
                                std::wstring& error);
    void RunScaleDialog();
    void ToggleUnitAxis();
    // Columns of the year axis for the unit (0: none) and their labels.
    static int UnitAxisColumns(int unit);
    static std::wstring UnitAxisLabel(int unit, int column);
    void DrawUnitAxis(BaseGraphics& g);
    // The slot of period j in the year axis: x from, x to, the year; the
    // fill's opacity grows with the year. False for other units or fewer
    // than two periods.
    bool GetUnitAxisSlot(int j, const CPeriodList& values, float& left, float& right, std::wstring& year,
                         CFill* fill);

    // --- Legend and resource bars ---
    void DrawLegend(BaseGraphics& g);
    // The resource bar mode (GraphOption 0).
    void DrawResourceBars(BaseGraphics& g);
    // Rounds the scale of the bars and draws it into the header row and the
    // legend under the rows.
    void DrawResourceAxis(BaseGraphics& g, const RectF& header);
    void DrawResourceRow(BaseGraphics& g, int row, CBaseData& element);
    // The rounding of the resource axis: lo, hi and the line interval for
    // a width; false for a zero range (no bars, no axis).
    static bool RoundResourceScale(double& lo, double& hi, double& interval, float width);
    // x of a value on the bars' scale; 0 for a zero range.
    float ValueToX(double value);
    // What the last resource paint drew, for checks.
    struct DrawnBar {
        int Row = 0, Field = 0;
        float X0 = 0, X1 = 0;
    };
    std::vector<DrawnBar> ResourceBars;

    // --- Graph files ---
    // The settings archive as the file holds it, and back: a load goes
    // into a scratch graph first and is applied whole, as one undo step;
    // false with the message's text when the bytes are no graph.
    std::vector<uint8_t> GraphFileBytes();
    bool ApplyGraphFileBytes(const std::vector<uint8_t>& bytes, std::wstring& error);
    // Written beside the path and renamed over it.
    bool WriteGraphFile(const std::wstring& path, std::wstring& error);
    bool ReadGraphFile(const std::wstring& path, std::wstring& error);
    // The file dialogs (tests answer in their place): the chosen path, or
    // empty for Cancel.
    static std::function<std::wstring(bool save)>& GraphFileQuestion();
    void SaveGraphFile();
    void LoadGraphFile();

    // --- The properties pane ---
    // A field button's popup ends with its series in the pane; a left
    // release with the current element, else the chart's settings. The
    // pane holds them by pointer: it lets go before they are replaced.
    void ShowFieldProperties(int field);
    void ShowReleaseProperties();
    void ReleaseProperties();

    // --- Mouse ---
    // The period value under a point: its field and index (TipItem), and
    // the tooltip text of its first 50 elements; false when none.
    bool FindTipAt(wxPoint point);
    // The field under a point of the field band (the real button
    // rectangles); -1 none.
    int FieldButtonAt(wxPoint point);
    std::wstring TipText;
    // The right button's release below the header: the field band's menu
    // over a field, else the general one.
    void ShowRightButtonMenu(wxPoint point);
    // Where each period value of a series was drawn, for the tooltips.
    struct TipRect {
        int Field = 0, Period = 0;
        RectF Rect;
    };
    std::vector<TipRect> TipRects;

    // --- Hover marks ---
    // The mark follows the area under the point (only while the option is
    // on); true when the mark changed.
    bool HoverAt(float x, float y);

    // --- Members ---
    CGraphData GraphData;
    int CurrentField = -1;
    int ButtonStripEnd = 0;
    int TipItem = -1;
    bool HoverShown = false;
    std::vector<CGraphArea> Areas;
    int HoverArea = -1;
    std::vector<CBaseData*> ElementSubset;
    bool ElementSubsetInUse = false;
    std::wstring FieldLabel;
    wxButton* FieldsButton = nullptr;
    wxBitmapButton* SelectionButton = nullptr;
    wxBitmapButton* CumulativeButton = nullptr;
    wxBitmapButton* TimeUnitButton = nullptr;

    // What the last paint drew, for the mouse and for checks: the labels
    // with their anchor, the grid values of the scale.
    struct DrawnLabel {
        std::wstring Text;
        float X = 0, Y = 0;
    };
    std::vector<DrawnLabel> Labels;
    std::vector<double> GridValues;
    // How many times the series were built (a kept series is not).
    int SeriesBuilds = 0;

protected:
    bool HandleViewMouse(wxMouseEvent& event) override;

private:
    struct Shape;
    void DrawShape(BaseGraphics& g, CGraphField& f, int kind, float x, float w, float top, float height, float y0,
                   PointF& previous, bool& hasPrevious, bool lastPeriod, const CFill& fill);
    void DrawValuesRows(BaseGraphics& g, float s, float z, double divisor);
    void DrawHeaderBand(BaseGraphics& g);
    bool RowsOverlap(const std::vector<int>& rows);
    std::vector<int> ShownRows(int row);
    void BuildFieldSeries(CGraphField& f, int row, double& vmin, double& vmax);
    // A key of what the kept series depend on; a rebuild when it changes.
    std::string SeriesKey();
    void UpdateButtonFaces();
    // Gives the series' value filters to the periods of its values for the
    // length of a build.
    void AttachSeriesFilters(CGraphField& f, CPeriodList& list);
    CSeriesFilters m_seriesFilters;
    // The copies of other parts' conditions that series point to.
    std::vector<std::unique_ptr<CQFilter>> m_conditionCopies;
    void ShowInProperties(CBaseData* shown);
    bool m_inProperties = false;
    // The header drag of the visible range.
    TimeValue m_dragStart = 0, m_dragEnd = 0;
    bool m_headerDrag = false;

    CPeriodList m_template;
    std::string m_seriesKey;
    uint64_t m_changeCount = 0;
    // The kept drawing is keyed on the document's changes.
    CChangeSubscription m_changes{[this](CVexoDoc&, const CChangeNotice& notice) {
        if (IsChange(notice.Kind)) ++m_changeCount;
    }};
    std::vector<CVexoFieldBtn*> m_fieldButtons;
};

}  // namespace lumora
