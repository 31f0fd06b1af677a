#include "views/matrix/Matrix.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cwchar>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/MenuModel.h"
#include "views/ViewGlobals.h"
#include "views/graph/Graph.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridHosts.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/TimeScaleData.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

void CMatrixValue::Reset(size_t fields) {
    Sums.assign(fields, 0.0);
    WeightedSums.assign(fields, 0.0);
    Weights.assign(fields, 0.0);
    State = -1;
    Count = 0;
    MaxDate0 = MaxDate5 = MaxDate1 = MaxDate6 = 0;
    MinDate11 = kOpenEnd;
    MaxDate11 = 0;
    Late = false;
    Elements.clear();
}

bool CMatrixXScaleValue::KeysEqualUpTo(const CMatrixXScaleValue& other, int n) const {
    for (int i = 0; i <= n && i < kLevels; ++i)
        if (Keys[static_cast<size_t>(i)] != other.Keys[static_cast<size_t>(i)]) return false;
    return true;
}

// --- The field button ---

CMatrixFieldBtn::CMatrixFieldBtn(CMatrix* matrix, int id, const wxRect& rect)
    : wxWindow(matrix, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE), m_matrix(matrix) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CMatrixFieldBtn::OnPaint, this);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { m_matrix->OnMatrixCommand(GetId()); });
    // The strip's menu opens over the buttons as well.
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) { m_matrix->OnMatrixRightUp(e.GetPosition() + GetPosition()); });
}

void CMatrixFieldBtn::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (!Field) return;
    BaseGraphics g(dc);
    const wxSize size = GetClientSize();
    const RectF swatch{0, 3, 20, static_cast<float>(size.y - 6)};
    Field->Fill.FillRectF(g, swatch);
    Field->Fill.Outline.DrawRectF(g, swatch);
    CText text = Field->Text;
    text.ScaleSize(GetScreenScaleFactor());
    text.Font.Reset();
    text.LineAlignment = CText::Center;
    text.DrawString(g, Label, RectF{20, 0, static_cast<float>(size.x - 20), static_cast<float>(size.y)});
}

// --- The view ---

CMatrix::CMatrix() {
    ShowElementInfo = false;
    // A fresh matrix shows one key level until settings say otherwise.
    LevelCount = 1;
    BackgroundFill = Options().MatrixFill;
    const float s = GetScreenScaleFactor();
    FilterButtonX = static_cast<int>(44 * s);
    LegendIndent = static_cast<int>(66 * s);
}

CMatrix::~CMatrix() {
    CloseCellGraph();
    ReleasePropertiesField();
    for (auto& f : GraphData.Fields) f->Button = nullptr;
}

bool CMatrix::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!CGANTT::Create(parent, id, pos, size, style)) return false;
    FollowSelectionButton = new wxBitmapButton(this, IdFollowSelectionButton, ChartToolFace(0, false), wxDefaultPosition,
                                               wxDefaultSize, wxBORDER_NONE);
    if (const std::wstring tip = LoadResString(759); !tip.empty()) FollowSelectionButton->SetToolTip(tip);
    const std::wstring caption = LoadResString(714);
    AddFieldButton = new wxButton(this, IdAddFieldButton, wxString(caption.c_str()), wxDefaultPosition, wxDefaultSize,
                                  wxBU_EXACTFIT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        const wxObject* from = e.GetEventObject();
        if (from == AddFieldButton) OnMatrixCommand(IdAddFieldButton);
        else if (from == FollowSelectionButton) OnMatrixCommand(IdFollowSelectionButton);
        else if (from == PaletteButton) OnMatrixCommand(IdPaletteButton, wxGetKeyState(WXK_CONTROL));
        else e.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        NoteRibbonViewFocus(this);
        SyncRibbon();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (!OnMatrixKey(e)) e.Skip();
    });
    UpdateFollowFace();
    PositionToolButtons();
    if (LayoutPending) {
        LayoutPending = false;
        LayoutFieldButtons();
    }
    return true;
}

void CMatrix::UpdateFollowFace() {
    if (!FollowSelectionButton) return;
    const bool on = GraphData.SelectionOnly != 0;
    FollowSelectionButton->SetBitmapLabel(ChartToolFace(0, on));
    FollowSelectionButton->SetBitmapPressed(ChartToolFace(0, !on));
}

void CMatrix::InvalidateContent() {
    CGANTT::InvalidateContent();
    ++m_changeCount;
    if (GraphData.SelectionOnly) {
        GraphData.Rebuild = 1;
        if (GetHandle()) Redraw();
    }
}

void CMatrix::ForgetElements(const std::unordered_set<const CBaseData*>& doomed) {
    CGANTT::ForgetElements(doomed);
    // The cells point at elements: the next paint builds them again.
    for (CMatrixXScaleValue& c : Columns)
        if (doomed.count(c.Element)) c.Element = nullptr;
    for (CMatrixXScaleValue& c : AllColumns)
        if (doomed.count(c.Element)) c.Element = nullptr;
    for (CMatrixValue& v : Values)
        v.Elements.erase(std::remove_if(v.Elements.begin(), v.Elements.end(),
                                        [&](CBaseData* e) { return doomed.count(e) != 0; }),
                         v.Elements.end());
    ++m_changeCount;
    m_contentKey.clear();
}

CVexoDoc* CMatrix::Doc() {
    if (CVexoDoc* doc = GetDocument()) return doc;
    return GetViewDocument();
}

int CMatrix::PartType() { return ViewPart ? ViewPart->GetDataType() : 0; }

// --- Collections ---

CBaseArray* CMatrix::GetDataArray(CProject* project, int type, int index) {
    return OptionsDataArray(Doc(), ViewPart, project, type, index);
}

CBaseArray* CMatrix::GetElementArray(CProject* project, int requested) {
    return OptionsElementArray(Doc(), ViewPart, project, requested);
}

// --- Settings ---

int CMatrix::LevelField(int level, int type) const {
    if (level < 0 || level >= kLevelCount || type < 0 || type >= kLevelTypes) return 0;
    return LevelFields[static_cast<size_t>(level)][static_cast<size_t>(type)];
}

void CMatrix::SetLevelField(int level, int type, int field) {
    if (level < 0 || level >= kLevelCount || type < 0 || type >= kLevelTypes) return;
    LevelFields[static_cast<size_t>(level)][static_cast<size_t>(type)] = field;
}

void CMatrix::SerializeSettings(CVexoArchive& ar) {
    CTimeScaleData& data = Data;
    if (ar.IsStoring()) {
        int bits = 0;
        for (int i = 0; i < kLevelCount; ++i)
            if (Verticals[static_cast<size_t>(i)]) bits |= 1 << i;
        data.SetProperty(L"Verticals", std::to_wstring(bits));
        data.SetProperty(L"SubCells", std::to_wstring(SubCells));
        data.SetProperty(L"SubCols", std::to_wstring(SubCols));
        PutTextAlignment(data, GraphData);
    }
    if (ar.IsLoading()) ReleasePropertiesField();
    CGANTT::SerializeSettings(ar);
    GraphData.Serialize(ar);
    if (ar.IsLoading()) {
        // The last entry of a name wins; a missing or empty value is 0.
        auto number = [&data](const wchar_t* name) {
            std::wstring value;
            for (auto it = data.Properties.rbegin(); it != data.Properties.rend(); ++it)
                if (it->Name == std::wstring_view(name)) {
                    value = Trim(it->Value);
                    break;
                }
            // Decimal digits with a sign; anything else reads as 0.
            wchar_t* end = nullptr;
            const long n = value.empty() ? 0 : std::wcstol(value.c_str(), &end, 10);
            return n > 1000000 || n < -1000000 ? 0 : static_cast<int>(n);
        };
        const int bits = number(L"Verticals");
        for (int i = 0; i < kLevelCount; ++i) Verticals[static_cast<size_t>(i)] = (bits >> i) & 1;
        SubCells = static_cast<uint8_t>(number(L"SubCells"));
        SubCols = number(L"SubCols");
        TakeTextAlignment(data, GraphData);
        for (auto& f : GraphData.Fields) f->Button = nullptr;
        for (CMatrixFieldBtn* b : m_fieldButtons) b->Field = nullptr;
        CurrentField = -1;
    }
    if (ar.Above(30)) {
        SerializeStoredLevels(ar);
        if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev200, 218))
            for (int L = 3; L < kLevelCount; ++L)
                for (int T = 0; T <= 16; ++T) a->Io(LevelFields[static_cast<size_t>(L)][static_cast<size_t>(T)]);
        SerializeStateFilters(ar, *this);
        SerializeStateInts(ar);
        SerializeStyles(ar);
        if (ar.Above(83)) ar.Io(ShowEmptyKeys).Io(StateColors4).Io(LevelCount).Io(ColumnOrder);
        if (ar.Above(130)) {
            uint8_t flags = static_cast<uint8_t>((ShowProgressBars ? 1 : 0) | (StateColors3 ? 2 : 0));
            ar.Io(flags);
            ShowProgressBars = (flags & 1) != 0;
            StateColors3 = (flags & 2) != 0;
        }
        if (ar.Above(136)) ar.Io(DataSet).Io(DataSetIndex);
        if (ar.IsLoading()) {
            // A stored count outside the levels the painter has is taken as one.
            if (LevelCount < 0 || LevelCount > CMatrixXScaleValue::kLevels) LevelCount = 1;
            PrevLevelCount = LevelCount;
        }
    }
    GraphData.Rebuild = 1;
    m_contentKey.clear();
    UpdateFollowFace();
    if (GetHandle()) {
        LayoutFieldButtons();
        Redraw();
    } else {
        LayoutPending = true;
    }
}

void CMatrix::CopySettings(const CMatrix& source) {
    if (&source == this) return;
    ReleasePropertiesField();
    CopyOptions(source);
    PrevLevelCount = source.PrevLevelCount;
    SubCellCount = source.SubCellCount;
    SubCellColumns = source.SubCellColumns;
    SubCols = source.SubCols;
    static_cast<CGANTTData&>(Data) = source.Data;
    SnapStep = source.SnapStep;
    m_contentKey.clear();
    GraphData.Rebuild = 1;
}

bool CMatrix::ApplyBaseDocumentSettings() {
    for (CVexoViewPart* part : SameTypeParts(BaseDocumentOf(Doc()))) {
        if (part->MatrixIfMade() == this) continue;
        // A base part's matrix is never made: its settings are read.
        CMatrix source;
        if (!part->ReadMatrixSettings(source)) continue;
        ClearValueFields();
        BackgroundFill = source.BackgroundFill;
        CopySettings(source);
        if (GetHandle()) LayoutFieldButtons();
        else LayoutPending = true;
        return true;
    }
    return false;
}

// --- Value fields ---

void CMatrix::AddValueField(int field) {
    GraphData.Fields.push_back(NewValueField(GraphData, field));
    m_contentKey.clear();
    LayoutFieldButtons();
    if (GetHandle()) Redraw();
}

void CMatrix::ClearValueFields() {
    ReleasePropertiesField();
    while (!GraphData.Fields.empty()) {
        GraphData.Fields.back()->Button = nullptr;
        GraphData.Fields.pop_back();
    }
    for (CMatrixFieldBtn* b : m_fieldButtons) b->Field = nullptr;
    CurrentField = -1;
    m_contentKey.clear();
}

int CMatrix::CountShownFields() const {
    int n = 0;
    for (const auto& f : GraphData.Fields)
        if (f->Option != 0) ++n;
    return n;
}

int CMatrix::GetShownField(int k) const {
    int seen = 0;
    for (size_t i = 0; i < GraphData.Fields.size(); ++i)
        if (GraphData.Fields[i]->Option != 0 && seen++ == k) return static_cast<int>(i);
    return -1;
}

std::wstring CMatrix::FieldName(int fieldNo) {
    std::wstring name;
    CBaseArray* c = GetElementArray(nullptr, DataSet);
    if (c && fieldNo >= 0 && fieldNo < c->GetFieldCount()) c->GetFieldName(fieldNo, name);
    return name;
}

void CMatrix::PositionToolButtons() {
    CGANTT::PositionToolButtons();
    if (!GetHandle()) return;
    const float s = GetScreenScaleFactor();
    const bool allowed = IsElementInfoShown() && !(Table && Table->HidesElementInfoBand());
    if (PaletteButton) PaletteButton->Show(allowed);
    for (wxBitmapButton* b : FilterButtons)
        if (b) b->Hide();
    if (FollowSelectionButton) {
        const int y = GetClientSize().y - static_cast<int>(20 * s);
        FollowSelectionButton->SetSize(static_cast<int>(22 * s), y, static_cast<int>(21 * s), static_cast<int>(20 * s));
        FollowSelectionButton->Show(allowed);
    }
    LayoutFieldButtons();
}

void CMatrix::LayoutFieldButtons() {
    if (!GetHandle()) return;
    const float s = GetScreenScaleFactor();
    RectF chart;
    GetChartRect(chart);
    const int y0 = static_cast<int>(chart.Y + chart.Height);
    const int h = static_cast<int>(20 * s);
    float x = StateColors3 ? 110 * 4 * s - 60 * s : StateColors4 ? 110 * 5 * s - 60 * s : 112 * s;
    const bool allowed = IsElementInfoShown() && !(Table && Table->HidesElementInfoBand());
    while (m_fieldButtons.size() > GraphData.Fields.size()) {
        m_fieldButtons.back()->Destroy();
        m_fieldButtons.pop_back();
    }
    wxClientDC measure(this);
    BaseGraphics g(measure);
    for (size_t i = 0; i < GraphData.Fields.size(); ++i) {
        CGraphField& f = *GraphData.Fields[i];
        f.FieldArray = GetElementArray(nullptr, 0);
        const std::wstring label = FieldName(f.FieldNo);
        const float width = MeasureStringWidth(f.Text, g, label) * s + 26 * s;
        const wxRect rect(static_cast<int>(x), y0, static_cast<int>(x + width) - static_cast<int>(x), h);
        const int id = IdFieldButtonBase + static_cast<int>(i);
        if (i >= m_fieldButtons.size()) m_fieldButtons.push_back(new CMatrixFieldBtn(this, id, rect));
        CMatrixFieldBtn* b = m_fieldButtons[i];
        b->SetId(id);
        b->Label = label;
        b->Field = &f;
        f.Button = nullptr;
        b->SetSize(rect);
        b->Show(allowed);
        b->Refresh();
        x += width;
    }
    if (AddFieldButton) {
        AddFieldButton->SetSize(static_cast<int>(x), y0, static_cast<int>(60 * s), h);
        AddFieldButton->Show(allowed);
        ButtonsRight = static_cast<int>(x) + static_cast<int>(60 * s);
    }
}

// --- Commands ---

CMenuNode CMatrix::BuildDataSetMenu(bool checks, bool all) {
    return DataSetMenu(Doc(), DataSet, DataSetIndex, checks, all, 707);
}

void CMatrix::AppendPresetMenu(CMenuNode& menu) {
    for (const auto& [id, caption] : PresetEntries(PartType())) menu.Append(CMenuNode::Item(id, LoadResString(caption)));
}

void CMatrix::ApplyPreset(int id, bool ctrl) {
    if (id < IdPresetFirst || id > IdPresetLast) return;
    if (CVexoDoc* doc = Doc()) doc->RefreshProperties();
    RecordUndo(718, [&] {
        if (!ctrl) ClearValueFields();
        ColumnOrder = 2;
        ShowProgressBars = true;
        CBaseArray* set = DataSet != 0 ? GetElementArray(nullptr, DataSet) : nullptr;
        const bool assignments = set && set->GetTypeCode() == DataType::Assignment;
        for (int field : PresetFields(id, PartType(), assignments)) AddValueField(field);
    });
    m_contentKey.clear();
    if (GetHandle()) Redraw();
}

bool CMatrix::OnDataSetCommand(int id) {
    int set = -1, index = DataSetIndex;
    if (!DataSetOfCommand(id, set, index)) return false;
    CBaseArray* old = GetElementArray(nullptr, DataSet);
    DataSet = set;
    DataSetIndex = index;
    CBaseArray* now = GetElementArray(nullptr, DataSet);
    if (now != old) RemapValueFields(old);
    m_contentKey.clear();
    if (GetHandle()) Redraw();
    if (IViewHost* view = GetView())
        if (CVexoWnd* companion = view->GetCompanionWindow()) companion->Redraw();
    return true;
}

void CMatrix::RemapValueFields(CBaseArray* old) {
    ReleasePropertiesField();
    RemapOptionFields(*this, old, GetElementArray(nullptr, DataSet));
    LayoutFieldButtons();
    LevelTops[0] = -1.0f;
}

}  // namespace lumora
