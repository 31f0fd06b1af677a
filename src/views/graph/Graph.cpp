#include "views/graph/Graph.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <tuple>

#include "document/VexoDoc.h"
#include "model/core/Types.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/Filter.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/ViewGlobals.h"
#include "views/timescale/ChartOptions.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridTable.h"
#include "views/paint/StylePaint.h"

namespace lumora {

namespace {

CGraphData* OptionsGraphRecord() { return dynamic_cast<CGraphData*>(Options().GraphData.Record.get()); }

}  // namespace

// --- The tool buttons and the field button ---

wxBitmap ChartToolFace(int picture, bool down) {
    wxBitmap bmp(21, 20, 24);
    wxMemoryDC dc(bmp);
    dc.SetBackground(wxBrush(down ? wxColour(200, 200, 200) : wxColour(240, 240, 240)));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, 21, 20);
    const int o = down ? 1 : 0;
    dc.SetPen(wxPen(wxColour(0, 0, 128)));
    dc.SetBrush(wxBrush(wxColour(0, 0, 128)));
    switch (picture) {
        case 0:  // selected rows only: two rows, one marked
            dc.DrawRectangle(4 + o, 5 + o, 13, 3);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(4 + o, 11 + o, 13, 3);
            break;
        case 1:  // running sums: rising steps
            for (int k = 0; k < 3; ++k) dc.DrawRectangle(4 + 4 * k + o, 14 - 4 * k + o, 4, 2 + 4 * k);
            break;
        default:  // the period unit: a clock
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawCircle(10 + o, 10 + o, 6);
            dc.DrawLine(10 + o, 10 + o, 10 + o, 6 + o);
            dc.DrawLine(10 + o, 10 + o, 13 + o, 10 + o);
            break;
    }
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

void PaintFieldButton(wxWindow& button, const CGraphField* field, const std::wstring& label) {
    wxAutoBufferedPaintDC dc(&button);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (!field) return;
    BaseGraphics g(dc);
    const wxSize size = button.GetClientSize();
    const RectF swatch{0, 3, 20, static_cast<float>(size.y - 6)};
    if (field->Fill.Kind < 4) field->Fill.FillRectF(g, swatch);
    field->Fill.Outline.DrawRectF(g, swatch);
    if (label.empty()) return;
    CText text = field->Text;
    text.ScaleSize(GetScreenScaleFactor());
    text.StyleBits = field->Flag11 ? (text.StyleBits | 4) : (text.StyleBits & ~4);
    text.Font.Reset();
    text.LineAlignment = CText::Center;
    text.DrawString(g, label, RectF{20, 0, static_cast<float>(size.x - 20), static_cast<float>(size.y)});
}


CVexoFieldBtn::CVexoFieldBtn(CGraph* graph, int id, const std::wstring& label, const wxRect& rect)
    : wxWindow(graph, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE), Label(label), m_graph(graph) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CVexoFieldBtn::OnPaint, this);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { m_graph->OnGraphCommand(GetId()); });
    Bind(wxEVT_RIGHT_DOWN, &CVexoFieldBtn::ForwardRight, this);
    Bind(wxEVT_RIGHT_UP, &CVexoFieldBtn::ForwardRight, this);
}

void CVexoFieldBtn::ForwardRight(wxMouseEvent& event) {
    const wxPoint at = m_graph->ScreenToClient(ClientToScreen(event.GetPosition()));
    m_graph->CurrentField = GetId() - CGraph::IdFieldButtonBase;
    if (event.GetEventType() == wxEVT_RIGHT_UP) m_graph->ShowRightButtonMenu(at);
}

void CVexoFieldBtn::OnPaint(wxPaintEvent&) { PaintFieldButton(*this, Field, Label); }

// --- The view ---

CGraph::CGraph() {
    // The graph draws its own legend row: the field buttons.
    ShowElementInfo = false;
    if (CGraphData* defaults = OptionsGraphRecord()) {
        GraphData.GraphFill = defaults->GraphFill;
        static_cast<CTimeTableData&>(GraphData) = *defaults;
    }
    BackgroundFill = Options().GraphViewFill;
    const float s = GetScreenScaleFactor();
    FilterButtonX = static_cast<int>(88 * s);
    LegendIndent = static_cast<int>(66 * s);
}

CGraph::~CGraph() {
    ReleaseProperties();
    for (auto& f : GraphData.Fields) f->Button = nullptr;
}

bool CGraph::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!CGANTT::Create(parent, id, pos, size, style)) return false;
    auto make = [this](int picture, int tip) {
        auto* b = new wxBitmapButton(this, wxID_ANY, ChartToolFace(picture, false), wxDefaultPosition, wxDefaultSize,
                                     wxBORDER_NONE);
        b->SetBitmapPressed(ChartToolFace(picture, true));
        b->Hide();
        const std::wstring text = LoadResString(tip);
        if (!text.empty()) b->SetToolTip(text);
        return b;
    };
    SelectionButton = make(0, 759);
    CumulativeButton = make(1, 757);
    TimeUnitButton = make(2, 758);
    std::wstring caption = LoadResString(714);
    FieldsButton = new wxButton(this, wxID_ANY, wxString(caption.c_str()), wxDefaultPosition, wxDefaultSize,
                                wxBU_EXACTFIT);
    const std::wstring tip = LoadResString(101);
    if (!tip.empty()) FieldsButton->SetToolTip(tip);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        const wxObject* from = e.GetEventObject();
        if (from == FieldsButton) OnGraphCommand(IdFieldsButton);
        else if (from == SelectionButton) OnGraphCommand(IdSelectionButton);
        else if (from == CumulativeButton) OnGraphCommand(IdCumulativeButton);
        else if (from == TimeUnitButton) OnGraphCommand(IdTimeUnitButton);
        else if (from == PaletteButton) OnGraphCommand(IdPaletteButton, wxGetKeyState(WXK_CONTROL));
        else e.Skip();
    });
    GraphData.CumulativeMode = GraphData.CumulativeMode == 0 || GraphData.UnitAxis ? 0 : 1;
    GraphData.Rebuild = 1;
    UpdateButtonFaces();
    PositionToolButtons();
    return true;
}

void CGraph::InvalidateContent() {
    CGANTT::InvalidateContent();
    ++m_changeCount;
    if (GraphData.SelectionOnly) {
        GraphData.Rebuild = 1;
        if (GetHandle()) Redraw();
    }
}

void CGraph::ClearHoverMark() {
    CGANTT::ClearHoverMark();
    HoverArea = -1;
    HoverShown = false;
}

void CGraph::ForgetElements(const std::unordered_set<const CBaseData*>& doomed) {
    CGANTT::ForgetElements(doomed);
    ElementSubset.erase(std::remove_if(ElementSubset.begin(), ElementSubset.end(),
                                       [&](CBaseData* e) { return doomed.count(e) != 0; }),
                        ElementSubset.end());
    ++m_changeCount;
}

void CGraph::SerializeSettings(CVexoArchive& ar) {
    CGANTT::SerializeSettings(ar);
    GraphData.Serialize(ar);
    if (ar.IsLoading()) {
        ReleaseProperties();
        // The label decimals of the fixed scale come from the file.
        GraphData.GraphStyle = ClampGraphDecimals(GraphData.GraphStyle);
        for (auto& f : GraphData.Fields) f->Button = nullptr;
        for (CVexoFieldBtn* b : m_fieldButtons) b->Field = nullptr;
        CurrentField = -1;
    }
    GraphData.Rebuild = 1;
    m_seriesKey.clear();
    UpdateButtonFaces();
    if (GetHandle()) {
        LayoutFieldButtons();
        Redraw();
    }
}

void CGraph::UpdateButtonFaces() {
    auto face = [](wxBitmapButton* b, int picture, bool on) {
        if (!b) return;
        b->SetBitmapLabel(ChartToolFace(picture, on));
        b->SetBitmapPressed(ChartToolFace(picture, !on));
    };
    face(SelectionButton, 0, GraphData.SelectionOnly != 0);
    face(CumulativeButton, 1, GraphData.CumulativeMode != 0);
}

void CGraph::PositionToolButtons() {
    CGANTT::PositionToolButtons();
    if (!GetHandle()) return;
    const float s = GetScreenScaleFactor();
    const bool allowed = IsElementInfoShown() && !(Table && Table->HidesElementInfoBand());
    if (PaletteButton) PaletteButton->Show(allowed && IsUserLevelShown(L"ShowGANTTPaletteButton"));
    const int y = GetClientSize().y - static_cast<int>(20 * s);
    // Each button stays hidden while the user level hides its key, on every
    // layout, not only after a resize.
    const std::tuple<wxBitmapButton*, int, const wchar_t*> buttons[] = {
        {SelectionButton, 22, L"ShowGraphSelection"},
        {TimeUnitButton, 44, L"ShowGraphTimeUnitPopup"},
        {CumulativeButton, 66, L"ShowGraphCumulative"}};
    for (const auto& [b, x, key] : buttons) {
        if (!b) continue;
        b->SetSize(static_cast<int>(x * s), y, static_cast<int>(21 * s), static_cast<int>(20 * s));
        b->Show(allowed && IsUserLevelShown(key));
    }
    for (wxBitmapButton* b : FilterButtons)
        if (b) b->Hide();
    LayoutFieldButtons();
}

CBaseArray* CGraph::FieldNames() {
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    if (type == DataType::Resource || type == DataType::TaskPool)
        if (CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument())
            if (CBaseArray* pools = doc->GetDataArray(type, -1)) return pools;
    return ViewPart ? ViewPart->GetFieldArray() : nullptr;
}

std::wstring CGraph::FieldButtonLabel(const CGraphField& f) {
    if (PaletteButton && !FieldLabel.empty()) return FieldLabel;
    std::wstring name;
    if (CBaseArray* fields = FieldNames()) fields->GetFieldName(f.FieldNo, name);
    if (f.FieldFilters.empty()) return name;
    std::wstring values;
    for (const CVexoFieldFilter& filter : f.FieldFilters) values += filter.Text + L" ";
    return values + L" " + name;
}

void CGraph::LayoutFieldButtons() {
    if (!GetHandle()) return;
    const float s = GetScreenScaleFactor();
    RectF chart;
    GetChartRect(chart);
    int rows = 0;
    for (const auto& f : GraphData.Fields)
        if (f->Flag14) ++rows;
    const int y0 = static_cast<int>(chart.Y + chart.Height + 16 * s * rows + (GraphData.UnitAxis ? 16 * s : 0));
    const int h = static_cast<int>(20 * s);
    float x = 90 * s + static_cast<float>(LegendIndent);
    const bool allowed = IsElementInfoShown() && !(Table && Table->HidesElementInfoBand());
    // Buttons of fields that are gone go with them.
    while (m_fieldButtons.size() > GraphData.Fields.size()) {
        m_fieldButtons.back()->Destroy();
        m_fieldButtons.pop_back();
    }
    wxClientDC measure(this);
    BaseGraphics g(measure);
    for (size_t i = 0; i < GraphData.Fields.size(); ++i) {
        CGraphField& f = *GraphData.Fields[i];
        const std::wstring label = FieldButtonLabel(f);
        const float width = (MeasureStringWidth(f.Text, g, label) + 26) * s;
        const wxRect rect(static_cast<int>(x), y0, static_cast<int>(x + width) - static_cast<int>(x), h);
        f.Title = label;
        const int id = IdFieldButtonBase + static_cast<int>(i);
        if (i >= m_fieldButtons.size()) m_fieldButtons.push_back(new CVexoFieldBtn(this, id, label, rect));
        CVexoFieldBtn* b = m_fieldButtons[i];
        b->SetId(id);
        b->Label = label;
        b->Field = &f;
        f.Button = b;
        b->SetSize(rect);
        b->Show(allowed);
        b->Refresh();
        x += width;
    }
    if (FieldsButton) {
        FieldsButton->SetSize(static_cast<int>(x), y0, static_cast<int>(60 * s), h);
        FieldsButton->Show(allowed);
        ButtonStripEnd = static_cast<int>(x) + static_cast<int>(60 * s);
    }
}

// --- Series ---

void CGraph::AddField(int fieldNo, int kind, int split, bool valuesRow, const CFill* fill, bool stacked) {
    auto f = std::make_unique<CGraphField>();
    f->Flag13 = split;
    if (split != 0 || stacked) f->Flag12 = 1;
    f->Kind = kind;
    if (kind == 1 || kind == 2) {
        if (fill) {
            f->Fill = *fill;
        } else {
            f->Fill.DeleteBrush();
            f->Fill.Kind = 4;
            f->Fill.Outline.Width = 3.0f;
            f->Fill.Outline.Color = 0xFFFF0000u;
        }
    } else {
        const CBar& bar = ChartOptions().PlannedBar;
        f->Fill.DeleteBrush();
        f->Fill.Kind = bar.Kind;
        f->Fill.Outline = bar.Outline;
        f->Fill.Color1 = bar.Color1;
        f->Fill.Color2 = bar.Color2;
        f->Fill.Opacity = bar.Opacity;
        f->Fill.HatchPattern = bar.HatchPattern;
    }
    f->Text = GraphData.GraphText;
    f->FieldNo = fieldNo;
    f->Flag14 = valuesRow ? 1 : 0;
    GraphData.Fields.push_back(std::move(f));
    GraphData.Rebuild = 1;
    LayoutFieldButtons();
    if (GetHandle()) Redraw();
}

void CGraph::RemoveAllFields() {
    ReleaseProperties();
    while (!GraphData.Fields.empty()) {
        GraphData.Fields.back()->Button = nullptr;
        GraphData.Fields.pop_back();
    }
    for (CVexoFieldBtn* b : m_fieldButtons) b->Field = nullptr;
    CurrentField = -1;
    GraphData.Rebuild = 1;
}

void CGraph::ShowInProperties(CBaseData* shown) {
    IGridFrame* frame = GetGridFrame();
    if (!frame || !shown || !(GetDocument() ? GetDocument() : GetViewDocument())) return;
    frame->FillPropertyList(shown, dynamic_cast<CGridTable*>(Table), true, 0);
    m_inProperties = true;
}

void CGraph::ShowFieldProperties(int field) {
    if (field >= 0 && field < GraphData.FieldCount()) ShowInProperties(GraphData.Fields[static_cast<size_t>(field)].get());
}

void CGraph::ShowReleaseProperties() {
    CBaseData* current = GetCurrentObject();
    ShowInProperties(current ? current : &Data);
}

void CGraph::ReleaseProperties() {
    // The pane holds a series or the chart's settings by pointer: it lets
    // go before they are replaced or go.
    if (!m_inProperties) return;
    m_inProperties = false;
    if (IGridFrame* frame = GetGridFrame()) frame->ResetPropertyList();
}

int CGraph::FindFieldFilter(const std::vector<CVexoFieldFilter>& filters, const CVexoFieldFilter& filter) {
    for (size_t k = 0; k < filters.size(); ++k) {
        const CVexoFieldFilter& f = filters[k];
        if (f.TextIndex == filter.TextIndex && f.Text == filter.Text && f.Extra == filter.Extra &&
            f.Kind == filter.Kind)
            return static_cast<int>(k);
    }
    return -1;
}

void CGraph::SetCumulative(int on) {
    GraphData.Rebuild = 1;
    GraphData.CumulativeMode = on;
    UpdateButtonFaces();
    if (GetHandle()) Redraw();
}

void CGraph::SetSelectionOnly(int on) {
    GraphData.Rebuild = 1;
    GraphData.SelectionOnly = on;
    UpdateButtonFaces();
    if (GetHandle()) Redraw();
}

// --- Commands ---

CMenuNode CGraph::BuildPaletteMenu() {
    CMenuNode menu = LoadResMenu(428, "0");
    if (CMenuNode models = BuildModelMenu(); !models.Items.empty()) menu.Append(std::move(models));
    CMenuNode presets = CMenuNode::Popup(LoadResString(767));
    FillPresetMenu(presets);
    menu.Append(std::move(presets));
    menu.Append(CMenuNode::Item(34740, LoadResString(34740)));
    CMenuNode axis = CMenuNode::Item(34921, LoadResString(34921));
    axis.Checked = GraphData.UnitAxis != 0;
    menu.Append(std::move(axis));
    return menu;
}

bool CGraph::OnGraphCommand(int id, bool ctrl) {
    try {
        if (id >= 36000 && id <= 44999) {
            const auto it = ValueItems.find(id);
            if (it == ValueItems.end()) throw CInvalidArgException("no such value");
            ToggleValueFilter(it->second);
            return true;
        }
        if (id == 24999) {
            ClearFieldFilters();
            return true;
        }
        if (id >= 25000 && id <= 25100) {
            CopyPartFilter(id - 25000);
            return true;
        }
        if (id == IdCumulativeButton) {
            if (!GraphData.UnitAxis) SetCumulative(GraphData.CumulativeMode == 0 ? 1 : 0);
            return true;
        }
        if (id >= IdPresetFirst && id <= IdPresetLast) {
            ApplyPreset(id, ctrl);
            return true;
        }
        if (id >= 17000 && id <= 17050) {
            AdoptModelView(id - 17000);
            return true;
        }
        if (id == IdSelectionButton) {
            SetSelectionOnly(GraphData.SelectionOnly == 0 ? 1 : 0);
            return true;
        }
        if (id == IdPaletteButton) {
            const wxPoint at = ScreenToClient(wxGetMousePosition());
            ShowGraphMenu(BuildPaletteMenu(), at);
            return true;
        }
        if (id > IdAddFieldBase && id < IdAddFieldBase + 599) {
            RecordUndo(717, [&] { AddField(id - IdAddFieldBase, 0, 0, true, nullptr, false); });
            if (GetHandle()) Redraw();
            return true;
        }
        if (id > IdChangeFieldBase && id < IdChangeFieldBase + 599) {
            if (!CurrentGraphField()) return true;
            const int index = CurrentField;
            ChangeSettings([&] {
                CGraphField* f = GraphData.GetField(index);
                f->FieldNo = id - IdChangeFieldBase;
                f->Title.clear();
            });
            return true;
        }
        if (id == IdTimeUnitButton) {
            CMenuNode menu = LoadResMenu(447, "0");
            menu.Append(CMenuNode::Item(32821, LoadResString(619)));
            ShowGraphMenu(std::move(menu), ScreenToClient(wxGetMousePosition()));
            return true;
        }
        if (id == IdFieldsButton) {
            CBaseArray* fields = FieldNames();
            const int number = fields ? fields->FindField(LoadResString(221), 0) : -1;
            if (number > 0) AddField(number, 0, 0, true, nullptr, false);
            return true;
        }
        if (id >= IdFieldButtonBase && id < IdFieldButtonBase + GraphData.FieldCount()) {
            if (!IsUserLevelShown(L"ShowGraphPopupOnField")) return true;
            const int field = id - IdFieldButtonBase;
            wxPoint at(0, 0);
            if (CGraphField* f = GraphData.GetField(field); f && f->Button) at = f->Button->GetPosition();
            ShowGraphMenu(BuildFieldPopup(field), at);
            ShowFieldProperties(field);
            return true;
        }
        if (id == 69) {
            SetFieldUserBar(-1);
            return true;
        }
        if (id >= 45000 && id <= 45999) {
            SetFieldUserBar(id - 45000);
            return true;
        }
    } catch (const CInvalidArgException&) {
        // An index that went away between the menu and the command.
        return true;
    }
    return false;
}

}  // namespace lumora
