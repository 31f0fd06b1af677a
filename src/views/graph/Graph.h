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

// The legend button of a series: its swatch and its label, underlined
// while the series is shown; a click opens the field's menu.
class CVexoFieldBtn : public wxWindow {
public:
    CVexoFieldBtn(CGraph* graph, int id, const std::wstring& label, const wxRect& rect);
    CGraphField* Field = nullptr;  // not owned
    std::wstring Label;

private:
    void OnPaint(wxPaintEvent& event);
    CGraph* m_graph;
};

class CGraph : public CGANTT, public IDocumentListener {
public:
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

    // --- Hover marks ---
    // The mark follows the area under the point (only while the option is
    // on); true when the mark changed.
    bool HoverAt(float x, float y);

    // IDocumentListener
    void OnDocumentChanged(CVexoDoc& doc, const CChangeNotice& notice) override;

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
    void EnsureSubscribed();

    CPeriodList m_template;
    std::string m_seriesKey;
    uint64_t m_changeCount = 0;
    std::unique_ptr<CDocumentSubscription> m_subscription;
    CVexoDoc* m_subscribed = nullptr;
    std::vector<CVexoFieldBtn*> m_fieldButtons;
};

}  // namespace lumora
