#include "views/form/Form.h"
#include "views/grid/GridHosts.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cstdio>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/project/Project.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/MenuModel.h"
#include "views/controls/VexoBmpBtn.h"
#include "views/controls/VexoSpin.h"
#include "views/PopupMenus.h"
#include "views/StyleDialogs.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridTable.h"
#include "views/paint/ModelSamples.h"
#include "views/paint/StylePaint.h"

namespace lumora {

namespace {

namespace Bit {
constexpr CFieldDefBits Editable = 0x1, Number = 0x4, Date = 0x8, Earliest = 0x20, RightAligned = 0x200,
                        Choice = 0x400, YesNo = 0x800, Percent = 0x8000, TextStyle = 0x20000, FillStyle = 0x40000,
                        LineStyle = 0x80000, Symbol = 0x1000000;
constexpr CFieldDefBits Style = TextStyle | FillStyle | LineStyle | Symbol;
}  // namespace Bit

constexpr int kRowNumberField = 2;
constexpr int kDefaultPageName = 714, kYes = 34093, kNo = 34094, kStyleCaption = 856;
// Colours of the value boxes and marks.
constexpr Argb kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kReadOnlyFill = 0xFFD3D3D3u, kReadOnlyLine = 0xFFA9A9A9u;
// The open end from which the earliest date of a group is sought.
constexpr TimeValue kOpenEnd = 32535244799LL;

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

std::wstring Text(int id, const wchar_t* fallback) {
    std::wstring t = LoadResText(id);
    return t.empty() ? std::wstring(fallback) : t;
}

// The pictures of the tool strip, drawn here: a bar and arrows for the
// record buttons, stacked sheets for multi-edit, lines for the tool menu.
wxBitmap ToolPicture(int id, bool pressed, int size) {
    wxBitmap bitmap(size, size);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(pressed ? wxColour(170, 190, 220) : wxColour(240, 240, 240)));
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    const int m = size / 2, q = size / 4;
    auto arrow = [&](int tipX, bool left) {
        const int back = left ? tipX + q + 1 : tipX - q - 1;
        wxPoint pts[3] = {wxPoint(tipX, m), wxPoint(back, m - q), wxPoint(back, m + q)};
        dc.DrawPolygon(3, pts);
    };
    switch (id) {
        case CVexoForm::IdFirstRecord:
            dc.DrawRectangle(q, m - q, 2, 2 * q + 1);
            arrow(q + 3, true);
            break;
        case CVexoForm::IdPreviousRecord: arrow(m - q / 2, true); break;
        case CVexoForm::IdNextRecord: arrow(m + q / 2, false); break;
        case CVexoForm::IdLastRecord:
            dc.DrawRectangle(size - q - 2, m - q, 2, 2 * q + 1);
            arrow(size - q - 3, false);
            break;
        case CVexoForm::IdDesignMode:
            // A control with its handles.
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(q, q, m, m);
            dc.SetBrush(*wxBLACK_BRUSH);
            for (int hx : {q - 1, q + m - 2})
                for (int hy : {q - 1, q + m - 2}) dc.DrawRectangle(hx, hy, 3, 3);
            break;
        case CVexoForm::IdInsertText:
            dc.DrawLine(q, q, size - q, q);
            dc.DrawLine(m, q, m, size - q);
            break;
        case CVexoForm::IdInsertBox:
            dc.SetBrush(wxBrush(wxColour(173, 216, 230)));
            dc.DrawRectangle(q - 1, q, m + 2, m);
            break;
        case CVexoForm::IdSnap:
            for (int gx = q; gx <= size - q; gx += q)
                for (int gy = q; gy <= size - q; gy += q) dc.DrawRectangle(gx, gy, 2, 2);
            break;
        case CVexoForm::IdMultiEdit:
            dc.SetBrush(*wxWHITE_BRUSH);
            for (int k = 2; k >= 0; --k) dc.DrawRectangle(q + k * 2 - 1, q + k * 2 - 1, m, m);
            break;
        default:
            for (int k = 0; k < 3; ++k) dc.DrawLine(q, q + k * q, size - q, q + k * q);
            break;
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// A collection's date pattern for the length of a fill.
class DatePatternScope {
public:
    DatePatternScope(CBaseArray* collection, const std::wstring& pattern) : m_array(collection) {
        if (!m_array) return;
        m_saved = m_array->DateFormat;
        m_array->DateFormat = pattern;
    }
    ~DatePatternScope() {
        if (m_array) m_array->DateFormat = m_saved;
    }
    DatePatternScope(const DatePatternScope&) = delete;
    DatePatternScope& operator=(const DatePatternScope&) = delete;

private:
    CBaseArray* m_array;
    std::wstring m_saved;
};

int ToolPictureSize(float scale) { return std::max(8, static_cast<int>(16 * scale)); }

// A button that toggles a state carries its pictures swapped while the
// state is on, so its normal picture is the pressed look.
void LoadToolPictures(CVexoBmpBtn& button, int id, bool on, int size) {
    const wxBitmap up = ToolPicture(id, false, size), down = ToolPicture(id, true, size);
    if (on) button.LoadBitmaps(down, up);
    else button.LoadBitmaps(up, down);
}

}  // namespace

CVexoForm::CVexoForm() {
    if (const auto* defaults = dynamic_cast<const CTimeScaleData*>(Options().FormTimeScale.Record.get())) Data = *defaults;
    Data.Owner = this;
}

CVexoForm::~CVexoForm() {
    ReleaseSettingsState();
    if (IGridFrame* frame = GetGridFrame()) frame->FormDestroyed(this);
}

void CVexoForm::SerializeSettings(CVexoArchive& ar) {
    CTimeScale::SerializeSettings(ar);
    const int32_t rev = ar.GetRevision();
    if (ar.IsLoading() && (rev == 100 || rev == 101)) {
        // The page names of that time: the document's page lists hold them now.
        const int32_t n = static_cast<int32_t>(std::min<uint64_t>(ar.ReadCount(), INT32_MAX));
        ar.CheckCount(n, 1);
        std::wstring name;
        for (int32_t i = 0; i < n; ++i) ar >> name;
    }
    if (ar.IsLoading() && rev > 25 && rev < 94)
        throw CArchiveException(CArchiveException::badSchema, "a form of this revision kept its controls with the view");
    if (rev > 26) {
        ar.Io(Snap);
        ar.Io(GridStep);
    }
    CVexoArchive* own = ar.LinkAbove(CVexoArchive::Rev400, 406);
    if (!own) return;
    if (ar.IsStoring()) {
        Data.Serialize(*own);
        return;
    }
    // Read aside: a record that breaks off leaves the form's as it was.
    CTimeScaleData read(Data);
    read.Serialize(*own);
    // Taken whole, its base's times too (the assignment copies only the
    // styles), so that a file read and saved again keeps the record's bytes.
    CProject::CopyByArchive(Data, read);
}

bool CVexoForm::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!CTimeScale::Create(parent, id, pos, size, style)) return false;
    BackgroundFill.SetColor(kWhite);
    CreateTools();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        LayoutToolStrip();
        e.Skip();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { OnDesignKey(e); });
    // A shown field palette lists the fields of the form that has the focus.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        if (IGridFrame* frame = GetGridFrame()) frame->PalettesFollowForm(this);
    });
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
        if (DesignMode && m_pressed && e.GetKeyCode() == WXK_CONTROL) Redraw();
        e.Skip();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent& e) {
        // Another window took the mouse: the drag ends where it is.
        if (m_pressed) EndDrag(false);
        e.Skip();
    });
    RebuildPageTabs();
    LayoutToolStrip();
    return true;
}

// --- Form set ---

FormControlList* CVexoForm::GetControls() {
    if (HasOwnFormSet()) return OwnControls;
    CVexoDoc* doc = GetDocument();
    if (!doc) return nullptr;
    return doc->BaseDocument ? &doc->BaseDocument->FormControls : &doc->FormControls;
}

std::vector<std::wstring>* CVexoForm::GetPages() {
    const int type = GetDataType();
    if (HasOwnFormSet()) return type >= 0 && type < static_cast<int>(OwnPages->size()) ? &(*OwnPages)[static_cast<size_t>(type)] : nullptr;
    CVexoDoc* doc = GetDocument();
    if (!doc || type < 0 || type >= static_cast<int>(doc->FormTabNames.size())) return nullptr;
    CVexoDoc* owner = doc->BaseDocument ? doc->BaseDocument : doc;
    return &owner->FormTabNames[static_cast<size_t>(type)];
}

bool CVexoForm::MayDesign() const { return Options().Option55 && !HasOwnFormSet(); }

CBaseArray* CVexoForm::GetDataArray() { return ViewPart ? ViewPart->GetFieldArray() : nullptr; }

int CVexoForm::ShownType() { return GetDataType(); }

bool CVexoForm::IsOnPage(const CVexoFormControl& c) { return c.Page == ActivePage && c.DataType == ShownType(); }

CFieldDefBits CVexoForm::FieldBits(int field) {
    CBaseArray* a = GetDataArray();
    if (!a || field < 0 || field >= a->GetFieldCount()) return 0;
    CFieldDef def;
    a->GetFieldDef(field, &def);
    return def.Flags;
}

void CVexoForm::AddControl(std::unique_ptr<CVexoFormControl> control) {
    FormControlList* list = GetControls();
    if (!list || !control) return;
    control->DataType = GetDataType();
    control->BoundCollection = nullptr;
    if (control->ControlKind == CVexoFormControl::FieldControl) {
        const CFieldDefBits bits = FieldBits(control->Field);
        control->RightAligned = (bits & Bit::RightAligned) ? 1 : 0;
        control->Editable = (bits & Bit::Editable) ? 1 : 0;
        control->StyleButton = (bits & Bit::Style) ? 1 : 0;
    }
    list->push_back(std::move(control));
    CurrentIndex = static_cast<int>(list->size()) - 1;
}

void CVexoForm::SendToBackAt(int index) {
    FormControlList* list = GetControls();
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return;
    std::rotate(list->begin(), list->begin() + index, list->begin() + index + 1);
}

void CVexoForm::BringToFrontAt(int index) {
    FormControlList* list = GetControls();
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return;
    std::rotate(list->begin() + index, list->begin() + index + 1, list->end());
}

// --- Geometry ---

float CVexoForm::Scale() const { return GetScreenScaleFactor() * Zoom; }

PointF CVexoForm::Origin() const {
    IViewHost* view = GetView();
    if (view && view->GetPrintMode() != 0)
        return PointF{static_cast<float>(OutputRect.Left), static_cast<float>(OutputRect.Top)};
    return PointF{0, static_cast<float>(static_cast<int>(kTabHeight * GetScreenScaleFactor()))};
}

RectF CVexoForm::ControlWindowRect(const CVexoFormControl& c) const { return ControlRect(c, Scale(), Origin()); }

std::wstring CVexoForm::LabelText(const CVexoFormControl& c) {
    CBaseArray* a = GetDataArray();
    std::wstring label = c.Caption;
    if (label.empty() && a && c.Field >= 0 && c.Field < a->GetFieldCount()) label = a->FieldName(c.Field);
    if (label.find(L"{period}") != std::wstring::npos) {
        // The span's label with the table's date separator; empty where the
        // field names no period.
        std::wstring period;
        if (a && c.Field > 0 && c.Field < a->GetFieldCount() && a->GetOrderIndex(c.Field) >= 0) {
            std::wstring expression;
            a->GetMasterFieldCaption(c.Field, expression);
            TimeValue start = 0, end = 0;
            if (CBaseHier::MatchRelativePeriod(a, expression, start, end, &period)) {
                auto* grid = dynamic_cast<CGridTable*>(Table);
                const wchar_t* sep = grid ? DateSeparatorText(grid->GetLayout().DateSeparator) : nullptr;
                if (sep && *sep != L'.') ReplaceAll(period, L".", std::wstring_view(sep, 1));
            }
        }
        ReplaceAll(label, L"{period}", period);
    }
    if (a && c.Field >= 0 && c.Field < a->GetFieldCount())
        for (size_t at; (at = label.find(L"{name}")) != std::wstring::npos;) label.replace(at, 6, a->FieldName(c.Field));
    if (label.find(L'{') != std::wstring::npos)
        if (CProject* p = GetCurrentProject()) p->ExpandPlaceholders(label);
    return label;
}

int CVexoForm::HitTestControl(wxPoint point, bool* onLabel, bool fieldOnly) {
    FormControlList* list = GetControls();
    if (!list) return -1;
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    BaseGraphics g(dc);
    std::vector<FormHitCandidate> candidates;
    for (const auto& c : *list) {
        FormHitCandidate h;
        h.Rect = ControlWindowRect(*c);
        h.Counts = IsOnPage(*c) && (!fieldOnly || c->Field >= 1);
        h.Label = h.Rect;
        if (h.Counts && c->ControlKind == CVexoFormControl::FieldControl) {
            CText style = c->TextStyle;
            style.SetSize(style.Size * Scale());
            const std::wstring label = LabelText(*c);
            const float th = g.GetLineHeight(lumora::GetFont(style));
            const int lines = LabelLineCount(MeasureStringWidth(style, g, label), h.Rect.Width);
            h.Label = LabelHitRect(h.Rect, c->LabelPosition, lines, th);
        }
        candidates.push_back(h);
    }
    const int hit = HitTestControls(candidates, static_cast<float>(point.x), static_cast<float>(point.y), onLabel);
    if (hit >= 0) CurrentIndex = hit;
    return hit;
}

// --- Painting ---

void CVexoForm::Draw(BaseGraphics& g) {
    CVexoWnd::Draw(g);
    const RectI paint = GetPaintRect();
    BackgroundFill.FillRect(g, paint);
    FormControlList* list = GetControls();
    if (!list) return;
    CBaseData* target = TargetElement();
    CBaseArray* a = GetDataArray();
    const bool ctrl = wxGetKeyState(WXK_CONTROL);
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& c = (*list)[i];
        // The copy a drag leaves behind shows only while Ctrl keeps it.
        if (static_cast<int>(i) == DragCopyIndex && !ctrl) continue;
        if (!IsOnPage(*c)) continue;
        if (c->ControlKind == CVexoFormControl::FieldControl && a && c->Field >= 0 && c->Field < a->GetFieldCount() &&
            target)
            c->Editable = target->IsFieldEditable(c->Field) ? 1 : 0;
        if (c->ControlKind == CVexoFormControl::BoxControl) DrawBox(g, *c);
        else DrawControl(g, *c);
        if (c->Selected && (DragMode == 0 || DragMode == 7 || !m_pressed)) {
            const RectF r = ControlWindowRect(*c);
            g.DrawRectangle(PenSpec{kBlack, 1.0f, {}, CapFlat}, RectF{r.X - 3, r.Y - 3, r.Width + 6, r.Height + 6});
        }
    }
    if (DesignMode && m_pressed && DragMode == 7 && GetPrintModeOf() == 0) {
        const float l = static_cast<float>(std::min(BandFrom.x, BandTo.x)), t = static_cast<float>(std::min(BandFrom.y, BandTo.y));
        const float w = static_cast<float>(std::abs(BandTo.x - BandFrom.x)), h = static_cast<float>(std::abs(BandTo.y - BandFrom.y));
        g.DrawRectangle(PenSpec{kBlack, 1.0f, {2.0f, 2.0f}, CapFlat}, RectF{l, t, w, h});
    }
    // The info band along the bottom, above the tool strip.
    if (InfoBand && IsElementInfoShown() && !(Table && Table->HidesElementInfoBand()) && GetPrintModeOf() == 0) {
        const float s = GetScreenScaleFactor();
        const float bottom = static_cast<float>(paint.Bottom) - kStripHeight * s;
        Data.LegendBackground.FillRectF(g, RectF{0, bottom - 20 * s, static_cast<float>(paint.Width()), 20 * s});
    }
}

int CVexoForm::GetPrintModeOf() const {
    IViewHost* view = GetView();
    return view ? view->GetPrintMode() : 0;
}

void CVexoForm::DrawControl(BaseGraphics& g, CVexoFormControl& c) {
    const float s = Scale();
    CText style = c.TextStyle;
    style.SetSize(style.Size * s);
    style.AlignLeft();
    const RectF r = ControlWindowRect(c);
    const RectI ri = RectFromRectF(r);
    const PenSpec thin{kBlack, 1.0f, {}, CapFlat};
    if (c.ControlKind == CVexoFormControl::TextControl) {
        if (DesignMode) g.DrawRectangle(thin, r);
        style.DrawString(g, c.Text, ri);
        return;
    }
    // The label.
    const std::wstring label = LabelText(c);
    const float th = g.GetLineHeight(lumora::GetFont(style));
    const int lines = LabelLineCount(MeasureStringWidth(style, g, label), r.Width);
    bool right = false;
    const RectF labelRect = LabelRect(r, c.LabelPosition, lines, th, &right);
    if (!label.empty()) {
        CText labelStyle = style;
        if (right) labelStyle.AlignRight();
        labelStyle.DrawString(g, label, RectFromRectF(labelRect));
    }
    const CFieldDefBits bits = FieldBits(c.Field);
    CBaseData* target = TargetElement();
    if (bits & Bit::Style) {
        c.StyleButton = 1;
        const bool focused = &c == (CurrentIndex >= 0 && GetControls() && CurrentIndex < static_cast<int>(GetControls()->size())
                                        ? (*GetControls())[static_cast<size_t>(CurrentIndex)].get()
                                        : nullptr);
        FillRectSolid(g, r, focused ? 0xFFDDE6F2u : 0xFFF0F0F0u);
        g.DrawRectangle(PenSpec{0xFF808080u, 1.0f, {}, CapFlat}, r);
        if (target) {
            const RectF inner{r.X + 2, r.Y + 2, r.Width - 4, r.Height - 4};
            if (DrawModelFieldSample(*target, g, c.Field, inner) == 0) DrawStyleFieldSample(g, *target, c.Field, bits, inner);
        }
        return;
    }
    const bool editable = c.Editable != 0;
    FillRectSolid(g, r, editable ? kWhite : kReadOnlyFill);
    g.DrawRectangle(PenSpec{editable ? kBlack : kReadOnlyLine, 1.0f, {}, CapFlat}, r);
    CText valueStyle = style;
    if (c.RightAligned || (bits & Bit::RightAligned)) valueStyle.AlignRight();
    if (IsSingleLine(c.Field)) valueStyle.FormatFlags |= StringFormat::NoWrap;
    valueStyle.DrawString(g, c.ValueText, RectFromRectF(RectF{r.X, r.Y + 2, r.Width, r.Height - 2}));
}

bool CVexoForm::IsSingleLine(int field) {
    // Only the shown element's own collection says so, as the value comes
    // from it.
    CBaseArray* a = ShownElement ? ShownElement->pArray : nullptr;
    if (!a || field < 0 || field >= a->GetFieldCount() || a->GetOrderIndex(field) < 0) return false;
    return (*a->GetFieldBits(field) & FieldBit::Loaded38) != 0;
}

void CVexoForm::DrawBox(BaseGraphics& g, CVexoFormControl& c) {
    const RectF r = ControlWindowRect(c);
    c.FillStyle.FillShape(g, r);
    const CLine& outline = c.FillStyle.Outline;
    if (c.FillStyle.CornerRadius > 0)
        outline.DrawRoundRect(g, r.X, r.Y, r.Width, r.Height, static_cast<float>(c.FillStyle.CornerRadius));
    else outline.DrawRectF(g, r);
}

bool CVexoForm::RepaintForRowChange(int) {
    Redraw();
    return true;
}

// --- Showing an element ---

CBaseData* CVexoForm::TargetElement() {
    if (ShownElement) return ShownElement;
    if (!Table) return nullptr;
    const int row = Table->GetCurrentRowIndex();
    if (row < 0 || row >= Table->GetRowCount() || !Table->IsDataRow(row)) return nullptr;
    return Table->GetRowObject(row);
}

void CVexoForm::FillControls(CBaseData* element, bool redraw) {
    FormControlList* list = GetControls();
    // An undone step may have taken the controls the form pointed at.
    if (PaneControl && (!list || std::none_of(list->begin(), list->end(),
                                              [this](const auto& c) { return c.get() == PaneControl; }))) {
        PaneControl = nullptr;
        if (IGridFrame* frame = GetGridFrame()) frame->ResetPropertyList();
    }
    if (list && CurrentIndex >= static_cast<int>(list->size())) CurrentIndex = -1;
    if (std::vector<std::wstring>* pages = GetPages(); pages && GetHandle()) {
        const size_t tabs = pages->size() + (MayDesign() ? 1 : 0);
        bool same = PageTabs.size() == tabs;
        for (size_t k = 0; same && k < pages->size(); ++k)
            same = PageTabs[k]->GetLabel().ToStdWstring() == (*pages)[k];
        if (!same && !m_pageGuard) {
            if (ActivePage >= static_cast<int>(pages->size())) ActivePage = std::max(0, static_cast<int>(pages->size()) - 1);
            RebuildPageTabs();
        }
    }
    const std::vector<CBaseData*>* group = nullptr;
    int row = Table ? Table->GetCurrentRowIndex() : -1;
    if (!element && Table && row >= 0 && row < Table->GetRowCount()) {
        if (Table->IsDataRow(row)) element = Table->GetRowObject(row);
        else group = Table->GetRowChildren(row);
    }
    // Another element: what the editor holds goes to the one it opened on.
    if (m_editing && element != EditedElement) {
        CommitEdit();
        CloseEditor();
    }
    if (!group) ShownElement = element;
    if (list) {
        CBaseArray* a = GetDataArray();
        // Values show in the date format chosen for the form, else as the
        // editor takes them.
        CEditDateFormatScope dates(a, DateFormat.Pattern.empty());
        DatePatternScope chosen(DateFormat.Pattern.empty() ? nullptr : a, DateFormat.Pattern);
        for (const auto& c : *list) {
            if (c->DataType != ShownType()) continue;
            if (group) {
                c->ValueText = IsOnPage(*c) && c->Field >= 0 ? GroupValueText(c->Field, *group) : std::wstring();
                continue;
            }
            c->BoundCollection = element ? element->pArray : nullptr;
            std::wstring text;
            if (element && c->Field >= 0) {
                if (c->Field == kRowNumberField && Table) text = std::to_wstring(row + 1);
                else if ((FieldBits(c->Field) & Bit::Date) && element->GetDateValue(c->Field) == 0) text.clear();
                else element->GetFieldText(c->Field, text);
            }
            c->ValueText = text;
        }
    }
    if (redraw) Redraw();
}

std::wstring CVexoForm::GroupValueText(int field, const std::vector<CBaseData*>& rows) {
    CBaseArray* a = GetDataArray();
    if (!a || field < 0 || field >= a->GetFieldCount()) return std::wstring();
    const CFieldDefBits bits = FieldBits(field);
    const int decimals = std::min(16, std::max(0, a->GetFieldDecimals(field)));
    auto sum = [&] {
        double total = 0;
        for (CBaseData* d : rows) {
            if (!d) continue;
            total += d->GetFieldValue(field);
            // "No value" never leaks into a sum.
            if (total == NoValue) total = 0;
        }
        std::wstring text;
        CNumber(ValueOrZero(total)).Format(text, decimals);
        return text;
    };
    if (bits & Bit::Percent) {
        double numerator = 0, weight = 0;
        for (CBaseData* d : rows) {
            double n = 0, w = 0;
            if (d && d->GetRatioTerms(field, n, w, 0, 0)) {
                numerator += ValueOrZero(n);
                weight += ValueOrZero(w);
            }
        }
        if (weight == 0) return std::wstring();
        const double value = std::clamp(100.0 * numerator / weight, -100.0, 100.0);
        if (value == 0 && Options().HideNullValues) return std::wstring();
        wchar_t buffer[64];
        std::swprintf(buffer, 64, L"%.*lf %c", decimals, value, L'%');
        return buffer;
    }
    if (a->GetOrderIndex(field) >= 0 || (bits & Bit::Number)) return sum();
    if (bits & Bit::Date) {
        const bool earliest = (bits & Bit::Earliest) != 0;
        TimeValue best = earliest ? kOpenEnd : 0;
        for (CBaseData* d : rows) {
            if (!d) continue;
            const TimeValue t = d->GetDateValue(field);
            if (t < 1) continue;
            if (earliest ? t < best : t > best) best = t;
        }
        // No row with a date: nothing to show, not the open end.
        if (best <= 0 || best == kOpenEnd) return std::wstring();
        std::wstring pattern = DateFormat.Pattern.empty() ? a->DateFormat : DateFormat.Pattern;
        if (pattern.empty()) pattern = L"%d.%m.%Y";
        return TIME::Format(best, pattern);
    }
    return std::wstring();
}

// --- Editing ---

std::vector<CBaseData*> CVexoForm::MultiEditRows(CBaseData* target, const std::function<bool(CBaseData*)>& also) {
    std::vector<CBaseData*> rows;
    int first = 0, last = -1;
    if (!MultiEdit || !Table || !Table->GetFirstSelectionBlock(first, last)) return rows;
    for (int r = std::max(0, first); r <= last && r < Table->GetRowCount(); ++r) {
        CBaseData* e = Table->IsDataRow(r) ? Table->GetRowObject(r) : nullptr;
        if (e && e != target && (!also || also(e)) && std::find(rows.begin(), rows.end(), e) == rows.end() &&
            (!ViewPart || ViewPart->CanEdit(e)))
            rows.push_back(e);
    }
    return rows;
}

bool CVexoForm::WriteText(int field, const std::wstring& text, CBaseData* element) {
    CBaseData* target = element ? element : TargetElement();
    CVexoDoc* doc = GetDocument();
    if (!target || field < 0 || !IsDocumentEditable()) return false;
    if (ViewPart && !ViewPart->CanEdit(target)) return false;
    std::vector<CBaseData*> elements = MultiEditRows(target);
    elements.push_back(target);
    // One step for every element the write reaches, so that one Undo
    // takes the whole write back.
    CEditCommit step(doc);
    for (CBaseData* e : elements) step.Field(e, field);
    {
        CEditDateFormatScope dates(GetDataArray());
        for (CBaseData* e : elements) {
            std::wstring value = text;
            e->SetFieldText(field, value);
        }
    }
    step.Push(elements.size() > 1 ? kUndoCaption : -1);
    FillControls(nullptr, true);
    return true;
}

bool CVexoForm::EditStyleButton(int index) {
    FormControlList* list = GetControls();
    CVexoDoc* doc = GetDocument();
    if (DesignMode || !doc || !list || index < 0 || index >= static_cast<int>(list->size())) return false;
    const CVexoFormControl& c = *(*list)[static_cast<size_t>(index)];
    const int field = c.Field;
    CBaseData* target = TargetElement();
    const auto editor = [this](CDrawing& style) { return EditStyleOrAsk(this, style); };
    if (c.ControlKind != CVexoFormControl::FieldControl || !IsOnPage(c) || !(FieldBits(field) & Bit::Style) ||
        !target || !IsDocumentEditable() || !target->GetFieldStyle(field))
        return false;
    if (ViewPart && !ViewPart->CanEdit(target)) return false;
    const std::vector<CBaseData*> others = MultiEditRows(target, [field](CBaseData* e) { return e->GetFieldStyle(field) != nullptr; });
    // The target's edit joins this step, so that the rows and the target
    // come back with one Undo; Cancel leaves nothing.
    CEditCommit step(doc);
    target->DeclareStyleChange(step, field);
    for (CBaseData* e : others) e->DeclareStyleChange(step, field);
    if (!target->EditFieldStyle(field, editor)) return false;
    if (const CDrawing* chosen = target->GetFieldStyle(field))
        for (CBaseData* e : others) e->SetFieldStyle(field, *chosen);
    step.Push(kStyleCaption, Refresh::NoRecalc);
    FillControls(nullptr, true);
    return true;
}

void CVexoForm::PositionEditor(wxWindow* editor, const RectF& rect) {
    const RectI r = RectFromRectF(rect);
    editor->SetSize(r.Left + 1, r.Top + 1, std::max(8, r.Width() - 1), std::max(8, r.Height() - 1));
}

bool CVexoForm::BeginEdit(int index) {
    FormControlList* list = GetControls();
    if (DesignMode || !list || index < 0 || index >= static_cast<int>(list->size())) return false;
    CVexoFormControl& c = *(*list)[static_cast<size_t>(index)];
    if (c.ControlKind != CVexoFormControl::FieldControl || c.Field < 0 || !IsOnPage(c)) return false;
    CBaseData* target = TargetElement();
    const CFieldDefBits bits = FieldBits(c.Field);
    if (bits & Bit::Style) return false;
    const bool editable = target && c.Editable && target->IsFieldEditable(c.Field) && IsDocumentEditable() &&
                          (!ViewPart || ViewPart->CanEdit(target));
    std::wstring text = c.ValueText;
    if (target) {
        CEditDateFormatScope dates(GetDataArray());
        target->GetFieldText(c.Field, text);
        if ((bits & Bit::Date) && target->GetDateValue(c.Field) == 0) text.clear();
    }
    RectF rect = ControlWindowRect(c);
    CurrentIndex = EditedIndex = index;
    EditedField = c.Field;
    EditedElement = target;
    m_openedText = text;
    if ((bits & (Bit::Choice | Bit::YesNo)) && editable) {
        if (EditBox) EditBox->Hide();
        if (!List) {
            List = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_DROPDOWN | wxCB_READONLY);
            List->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
                if (!m_editing || !List) return;
                const std::wstring chosen = List->GetStringSelection().ToStdWstring();
                CBaseData* element = EditedElement;
                const int field = EditedField;
                const bool changed = chosen != m_openedText;
                CloseEditor();
                if (changed) WriteText(field, chosen, element);
                else FillControls(nullptr, true);
            });
            List->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { OnEditKey(e); });
        }
        List->Clear();
        if (bits & Bit::YesNo) {
            List->Append(Wx(Text(kYes, L"Yes")));
            List->Append(Wx(Text(kNo, L"No")));
        } else if (target) {
            // The part's choices of the field; a style list or a form
            // without a part lists the element's values.
            CChoiceList choices;
            IGridViewPart* part = ViewPart ? ViewPart->GetGridPart() : nullptr;
            if (part && part->FillFieldChoices(c.Field, text, &choices, target->GetTypeCode()) && choices.StyleKind == 0) {
                for (const CChoiceList::Entry& e : choices.Items) List->Append(Wx(e.Text));
            } else {
                const int n = target->GetValueCount(c.Field);
                for (int i = 0; i < n; ++i) {
                    std::wstring entry;
                    if (target->GetValueText(c.Field, i, entry) || !entry.empty()) List->Append(Wx(entry));
                }
            }
        }
        const int at = List->FindString(Wx(text));
        if (at != wxNOT_FOUND) List->SetSelection(at);
        rect.Y -= 2;
        PositionEditor(List, rect);
        List->Enable();
        List->Show();
        List->Raise();
        List->SetFocus();
    } else {
        if (List) List->Hide();
        if (!EditBox) {
            // Several lines with Ctrl+Enter; Enter, Escape and Tab come
            // back as keys of the form.
            EditBox = new CCellEdit(this, IdEditBox,
                                    wxTE_MULTILINE | wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB | wxBORDER_SIMPLE);
            EditBox->Hide();
            EditBox->Owner = [this](GridKey key, GridMods mods) { OnEditorKey(key, mods); };
        }
        // The field's own text style at the form's scale, as it is drawn.
        CText font = c.TextStyle;
        font.SetSize(font.Size * Scale());
        EditBox->SetFont(CreateGdiFont(font, false));
        EditBox->ChangeValue(Wx(text));
        EditBox->SetEditable(editable);
        EditBox->SetColors(*wxBLACK, *wxWHITE);
        PositionEditor(EditBox, rect);
        EditBox->Enable();
        EditBox->Show();
        EditBox->Raise();
        EditBox->SetFocus();
        EditBox->SelectAll();
    }
    m_editing = true;
    return true;
}

void CVexoForm::OnEditorKey(GridKey key, GridMods mods) {
    if (!m_editing || !EditBox || !EditBox->IsShown()) return;
    switch (key) {
        case GridKey::Enter:
            if (EditBox->LosingFocus()) {
                // The focus is on its way to another window: it stays there.
                CommitEdit();
                CloseEditor();
                FillControls(nullptr, true);
            } else {
                HandleEditKey(13);
            }
            break;
        case GridKey::Escape: HandleEditKey(27); break;
        case GridKey::Tab: TabToNext(mods.shift); break;
        default: break;
    }
}

void CVexoForm::OnEditKey(wxKeyEvent& e) {
    switch (e.GetKeyCode()) {
        case WXK_ESCAPE: HandleEditKey(27); return;
        case WXK_TAB: TabToNext(e.ShiftDown()); return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            if (List && List->IsShown()) {
                HandleEditKey(13);
                return;
            }
            break;
        default: break;
    }
    e.Skip();
}

bool CVexoForm::CommitEdit() {
    if (!m_editing || !EditBox || !EditBox->IsShown() || EditedField < 0) return false;
    const std::wstring text = EditBox->GetValue().ToStdWstring();
    if (text == m_openedText || !EditBox->IsEditable()) return false;
    m_openedText = text;
    return WriteText(EditedField, text, EditedElement);
}

void CVexoForm::CloseEditor() {
    m_editing = false;
    if (EditBox && EditBox->IsShown()) {
        // The focus comes back to the form before the box hides, unless it
        // is leaving for another window.
        if (!EditBox->LosingFocus() && FindFocus() == EditBox && GetHandle()) SetFocus();
        EditBox->Hide();
        EditBox->Disable();
    }
    if (List && List->IsShown()) {
        List->Hide();
        List->Disable();
    }
    EditedElement = nullptr;
    EditedField = -1;
}

void CVexoForm::HandleEditKey(int key) {
    if (!m_editing) {
        if (key == 27) FillControls(ShownElement, true);
        return;
    }
    const int index = EditedIndex;
    // Enter writes a changed text; Escape leaves the field as stored. Either
    // way the editor opens again on the same field with its stored value.
    if (key == 13) CommitEdit();
    CloseEditor();
    FillControls(nullptr, false);
    Redraw();
    SetFocus();
    if (key == 13 || key == 27) BeginEdit(index);
}

bool CVexoForm::TabToNext(bool backward) {
    FormControlList* list = GetControls();
    if (!list || !m_editing || EditedIndex < 0) return false;
    const int from = EditedIndex;
    CommitEdit();
    CloseEditor();
    std::vector<FormTabCandidate> candidates;
    for (const auto& c : *list)
        candidates.push_back(FormTabCandidate{c->X, c->Y, c->Width, c->Height,
                                              IsOnPage(*c) && c->Field >= 1 &&
                                                  c->ControlKind == CVexoFormControl::FieldControl});
    const int next = NextTabControl(candidates, from, backward);
    BeginEdit(next >= 0 ? next : from);
    return next >= 0;
}

// --- Mouse ---

bool CVexoForm::HandleViewMouse(wxMouseEvent& event) {
    if (event.GetEventType() == wxEVT_MOUSEWHEEL) return false;
    if (event.GetEventType() == wxEVT_RIGHT_UP) {
        if (m_editing) HandleEditKeyEnd();
        ShowContextMenu(event.GetPosition());
        return true;
    }
    if (DesignMode) return DesignMouse(event);
    if (event.LeftDown()) {
        bool onLabel = false;
        const int hit = HitTestControl(event.GetPosition(), &onLabel, true);
        if (hit >= 0) {
            if (m_editing && hit == EditedIndex) return true;
            if (m_editing) {
                CommitEdit();
                CloseEditor();
            }
            if (!BeginEdit(hit)) EditStyleButton(hit);
        } else if (m_editing) {
            CommitEdit();
            CloseEditor();
            SetFocus();
        }
        Redraw();
    }
    // The form pans no time range: every other press and move ends here.
    return true;
}

// --- Commands ---

void CVexoForm::ToggleMultiEdit() {
    MultiEdit = !MultiEdit;
    if (MultiEditButton) {
        LoadToolPictures(*MultiEditButton, IdMultiEdit, MultiEdit, ToolPictureSize(GetScreenScaleFactor()));
    }
}

void CVexoForm::GoToRecord(int id) {
    if (!Table) return;
    const int rows = Table->GetRowCount();
    if (rows <= 0) return;
    if (m_editing) {
        CommitEdit();
        CloseEditor();
    }
    const int current = Table->GetCurrentRowIndex();
    int row = current;
    switch (id) {
        case IdFirstRecord: row = 0; break;
        case IdPreviousRecord: row = current - 1; break;
        case IdNextRecord: row = current + 1; break;
        case IdLastRecord: row = rows - 1; break;
        default: return;
    }
    row = std::clamp(row, 0, rows - 1);
    Table->GoToRow(row);
    FillControls(nullptr, true);
}

void CVexoForm::SetZoom(float zoom) {
    if (m_editing) HandleEditKeyEnd();
    if (List && List->IsShown()) List->Hide();
    Zoom = std::clamp(zoom, 0.1f, 8.0f);
    if (ZoomSlider) ZoomSlider->SetValue(static_cast<int>(Zoom * 100 + 0.5f));
    Redraw();
}

void CVexoForm::HandleEditKeyEnd() {
    // The editor ends as Escape ends it, without opening again.
    CloseEditor();
    FillControls(nullptr, false);
}

// --- Pages ---

void CVexoForm::RebuildPageTabs() {
    if (!GetHandle()) return;
    m_pageGuard = true;
    for (wxToggleButton* tab : PageTabs) tab->Destroy();
    PageTabs.clear();
    std::vector<std::wstring>* pages = GetPages();
    if (pages && pages->empty()) pages->insert(pages->begin(), Text(kDefaultPageName, L"General"));
    const int n = pages ? static_cast<int>(pages->size()) : 0;
    const bool plus = MayDesign();
    const float s = GetScreenScaleFactor();
    int x = 0;
    for (int k = 0; k < n + (plus ? 1 : 0); ++k) {
        const std::wstring label = k < n ? (*pages)[static_cast<size_t>(k)] : std::wstring(L"+");
        auto* tab = new wxToggleButton(this, wxID_ANY, Wx(label), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        const int w = std::max(tab->GetBestSize().x, static_cast<int>(24 * s));
        tab->SetSize(x, 0, w, static_cast<int>(kTabHeight * s));
        x += w;
        tab->SetValue(k == ActivePage);
        tab->Bind(wxEVT_TOGGLEBUTTON, [this, k](wxCommandEvent&) { CallAfter([this, k] { OnPageChanged(k); }); });
        if (k < n) tab->Bind(wxEVT_LEFT_DCLICK, [this, k](wxMouseEvent&) { CallAfter([this, k] { BeginTabRename(k); }); });
        if (k < n)
            tab->Bind(wxEVT_RIGHT_UP, [this, k, tab](wxMouseEvent& e) {
                if (!MayDesign()) return;
                const wxPoint at = ScreenToClient(tab->ClientToScreen(e.GetPosition()));
                CallAfter([this, k, at] {
                    if (k != ActivePage) OnPageChanged(k);
                    CMenuNode menu = LoadResMenu(355);
                    for (CMenuNode& item : menu.Items) {
                        bool enabled = true, checked = false;
                        if (item.Id > 0 && OnUpdateFormCommand(item.Id, enabled, checked)) item.Enabled = enabled;
                    }
                    if (const int chosen = ShowPopupMenu(*this, menu, at)) OnFormCommand(chosen);
                });
            });
        PageTabs.push_back(tab);
    }
    m_pageGuard = false;
}

void CVexoForm::OnPageChanged(int page) {
    if (m_editing) HandleEditKeyEnd();
    std::vector<std::wstring>* pages = GetPages();
    const int n = pages ? static_cast<int>(pages->size()) : 0;
    if (page >= n && !m_pageGuard && MayDesign() && pages) {
        // The "+" tab: a new page there, one step of the forms.
        CEditCommit step(GetDocument());
        step.Forms();
        pages->push_back(Text(kDefaultPageName, L"General"));
        step.Push(kUndoCaption);
        page = n;
    }
    ActivePage = std::clamp(page, 0, std::max(0, n));
    if (pages) ActivePage = std::min(ActivePage, std::max(0, static_cast<int>(pages->size()) - 1));
    RebuildPageTabs();
    FillControls(nullptr, true);
}

bool CVexoForm::RenamePage(int page, const std::wstring& name) {
    std::vector<std::wstring>* pages = GetPages();
    if (!pages || page < 0 || page >= static_cast<int>(pages->size()) || name.empty() || HasOwnFormSet()) return false;
    if ((*pages)[static_cast<size_t>(page)] == name) return false;
    CEditCommit step(GetDocument());
    step.Forms();
    (*pages)[static_cast<size_t>(page)] = name;
    step.Push(kUndoCaption);
    RebuildPageTabs();
    return true;
}

void CVexoForm::BeginTabRename(int page) {
    if (page < 0 || static_cast<size_t>(page) >= PageTabs.size() || !MayDesign()) return;
    if (!TabEdit) {
        TabEdit = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
        TabEdit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndTabRename(true); });
        TabEdit->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_ESCAPE) EndTabRename(false);
            else e.Skip();
        });
        TabEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
            if (m_renamedPage >= 0) CallAfter([this] { EndTabRename(true); });
            e.Skip();
        });
    }
    m_renamedPage = page;
    TabEdit->SetSize(PageTabs[static_cast<size_t>(page)]->GetRect());
    TabEdit->ChangeValue(PageTabs[static_cast<size_t>(page)]->GetLabel());
    TabEdit->Show();
    TabEdit->Raise();
    TabEdit->SetFocus();
    TabEdit->SelectAll();
}

void CVexoForm::EndTabRename(bool keep) {
    if (m_renamedPage < 0 || !TabEdit) return;
    const int page = m_renamedPage;
    m_renamedPage = -1;
    TabEdit->Hide();
    if (keep) RenamePage(page, TabEdit->GetValue().ToStdWstring());
}

// --- Tool strip ---

void CVexoForm::CreateTools() {
    const int size = ToolPictureSize(GetScreenScaleFactor());
    // The command ids lie above the toolkit's window ids: the buttons take
    // their own and call the commands.
    auto tool = [&](int id, int tip, const wchar_t* fallback) {
        auto* b = new CVexoBmpBtn(this, wxID_ANY);
        LoadToolPictures(*b, id, false, size);
        b->SetHelpText(Wx(Text(tip, fallback)), tip);
        b->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnFormCommand(id); });
        return b;
    };
    RecordButtons = {tool(IdFirstRecord, 34128, L"First record"), tool(IdPreviousRecord, 34126, L"Previous record"),
                     tool(IdNextRecord, 34127, L"Next record"), tool(IdLastRecord, 41, L"Last record")};
    MultiEditButton = tool(IdMultiEdit, 458, L"Write to every selected row");
    ToolMenuButton = tool(IdToolMenu, 39, L"Menu");
    DesignButton = tool(IdDesignMode, 486, L"Design mode");
    DesignButtons = {tool(IdInsertFieldButton, 456, L"Insert field"), tool(IdInsertText, 112, L"Insert text"),
                     tool(IdInsertBox, 37, L"Insert box"), tool(IdSnap, 34129, L"Snap to grid")};
    // The number stays centred in the place the layout gives it.
    GridStepText = new wxStaticText(this, wxID_ANY, L"5", wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    GridStepSpin = new CVexoSpin(this, IdGridStep, 1, 50);
    GridStepSpin->SetBuddy(GridStepText);
    GridStepSpin->SetValue(GridStep);
    // The step is the number the display shows.
    GridStepSpin->Bind(wxEVT_SPIN, [this](wxSpinEvent&) { GridStep = std::clamp(GridStepSpin->BuddyValue(GridStep), 1, 50); });
    ZoomButton = new wxButton(this, wxID_ANY, L"100%", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    ZoomButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFormCommand(IdZoom100); });
    ZoomSlider = new wxSlider(this, IdZoomSlider, 100, 10, 800);
    ZoomSlider->SetPageSize(20);
    ZoomSlider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        if (m_editing) HandleEditKeyEnd();
        Zoom = static_cast<float>(ZoomSlider->GetValue()) / 100.0f;
        Redraw();
    });
}

void CVexoForm::LayoutToolStrip() {
    const wxSize client = GetClientSize();
    const float s = GetScreenScaleFactor();
    const int h = static_cast<int>(kStripHeight * s), w = static_cast<int>(21 * s);
    const int top = client.y - h;
    const bool shown = IsElementInfoShown() && !(Table && Table->HidesElementInfoBand());
    const bool design = DesignMode && MayDesign();
    if (ToolMenuButton) {
        ToolMenuButton->SetSize(0, top, w, h);
        ToolMenuButton->Show(shown);
    }
    if (DesignButton) {
        DesignButton->SetSize(static_cast<int>(22 * s), top, w, h);
        LoadToolPictures(*DesignButton, IdDesignMode, DesignMode, ToolPictureSize(s));
        DesignButton->Show(shown && MayDesign());
    }
    for (size_t k = 0; k < DesignButtons.size(); ++k) {
        DesignButtons[k]->SetSize(static_cast<int>((44 + 22 * static_cast<int>(k)) * s), top, w, h);
        if (k == 3) LoadToolPictures(*DesignButtons[k], IdSnap, Snap, ToolPictureSize(s));
        DesignButtons[k]->Show(shown && design);
    }
    if (GridStepText) {
        GridStepText->SetSize(static_cast<int>(132 * s), top + static_cast<int>(3 * s), static_cast<int>(28 * s), h);
        GridStepText->Show(shown && design);
    }
    if (GridStepSpin) {
        GridStepSpin->SetValue(GridStep);
        GridStepSpin->SetSize(static_cast<int>(162 * s), top, std::max(GridStepSpin->GetBestSize().x, w), h);
        GridStepSpin->Show(shown && design);
    }
    for (size_t k = 0; k < RecordButtons.size(); ++k) {
        RecordButtons[k]->SetSize(static_cast<int>((44 + 22 * static_cast<int>(k)) * s), top, w, h);
        RecordButtons[k]->Show(shown && !DesignMode);
    }
    if (MultiEditButton) {
        MultiEditButton->SetSize(static_cast<int>(132 * s), top, w, h);
        MultiEditButton->Show(shown && !DesignMode);
    }
    const bool zoom = shown && !DesignMode && Options().GridZoom;
    if (ZoomButton) {
        ZoomButton->SetSize(static_cast<int>(154 * s), top, static_cast<int>(38 * s), h);
        ZoomButton->Show(zoom);
    }
    if (ZoomSlider) {
        ZoomSlider->SetSize(static_cast<int>(192 * s), top, std::max(10, client.x - static_cast<int>(190 * s)), h);
        ZoomSlider->Show(zoom);
    }
}

void CVexoForm::PositionToolButtons() { LayoutToolStrip(); }

void CVexoForm::ForgetElements(const std::unordered_set<const CBaseData*>& doomed) {
    CTimeScale::ForgetElements(doomed);
    if (ShownElement && doomed.count(ShownElement)) ShownElement = nullptr;
    if (EditedElement && doomed.count(EditedElement)) {
        CloseEditor();
        EditedElement = nullptr;
    }
}

}  // namespace lumora
