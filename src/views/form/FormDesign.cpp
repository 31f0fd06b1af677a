// Design mode of the form: controls chosen with the mouse (alone, with
// Ctrl, with a rubber band), moved and sized by their body, edges and
// lower-right corner with optional snapping, copied by a Ctrl drag, made
// from a menu of fields, as texts and boxes or from the table's columns;
// and the commands that change controls and pages. Every change of the
// forms is one step of the document's edit commit.
#include <wx/button.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "model/records/FormEdit.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "views/MenuModel.h"
#include "views/PopupMenus.h"
#include "views/ReleasedHolders.h"
#include "views/StyleDialogs.h"
#include "views/ValueQuestions.h"
#include "views/ViewGlobals.h"
#include "views/form/Form.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kFieldMenuCaption = 701, kBindMenuCaption = 457, kFieldListCaption = 388;
constexpr int kControlMenu = 477, kFormMenu = 187, kPageMenu = 355, kToolMenu = 478, kDatesMenu = 493;
constexpr int kDatesCaption = 465;
constexpr int kNewPageName = 32780, kCopySuffix = 39656;

// The collection's fields that a form shows (definition bit 0x2) as
// commands base + field.
CMenuNode FormFieldMenu(CBaseArray& a, int base) {
    CMenuNode menu = CMenuNode::Popup(L"");
    for (int f = 1; f < a.GetFieldCount() && f < 598; ++f) {
        CFieldDef def;
        a.GetFieldDef(f, &def);
        if (!(def.Flags & 0x2)) continue;
        const std::wstring name = a.FieldName(f);
        if (!name.empty()) menu.Append(CMenuNode::Item(base + f, name));
    }
    return menu;
}

std::wstring TextOr(int id, const wchar_t* fallback) {
    std::wstring t = LoadResText(id);
    return t.empty() ? std::wstring(fallback) : t;
}
}  // namespace

// --- Geometry and state ---

wxPoint CVexoForm::ToFormUnits(wxPoint p) const {
    const float s = Scale();
    const PointF o = Origin();
    return wxPoint(static_cast<int>((static_cast<float>(p.x) - o.X) / s),
                   static_cast<int>((static_cast<float>(p.y) - o.Y) / s));
}

bool CVexoForm::IsDesigned(int index) {
    FormControlList* list = GetControls();
    if (!list || index < 0 || index >= static_cast<int>(list->size()) || index == DragCopyIndex) return false;
    return IsOnPage(*(*list)[static_cast<size_t>(index)]);
}

FormPageLists* CVexoForm::GetPageLists() {
    if (HasOwnFormSet()) return OwnPages;
    CVexoDoc* doc = GetDocument();
    if (!doc) return nullptr;
    return &(doc->BaseDocument ? doc->BaseDocument : doc)->FormTabNames;
}

void CVexoForm::SetDesignMode(bool on) {
    if ((on && !MayDesign()) || on == DesignMode) return;
    if (m_editing) HandleEditKeyEnd();
    DesignMode = on;
    if (CVexoDoc* doc = GetDocument()) doc->Modified = true;
    if (on) SetZoom(1.0f);
    DragMode = FormDrag::None;
    if (!on) {
        if (FormControlList* list = GetControls())
            for (auto& c : *list) c->Selected = 0;
        ShowInPane(nullptr);
    }
    LayoutToolStrip();
    Redraw();
    if (on) SetFocus();
}

void CVexoForm::ShowInPane(CVexoFormControl* control) {
    IGridFrame* frame = GetGridFrame();
    PaneControl = control;
    if (!frame) return;
    if (control) {
        control->BoundCollection = GetDataArray();
        // No table: the pane would take the control for a row that is gone.
        frame->FillPropertyList(control, nullptr, true, 0);
    } else {
        frame->ResetPropertyList();
    }
}

void CVexoForm::FormStep(const std::function<void()>& change) {
    CVexoDoc* doc = GetDocument();
    if (!doc || HasOwnFormSet()) return;
    CEditCommit step(doc);
    step.Forms();
    change();
    // Whatever the pane showed may be gone with the change.
    if (PaneControl) ShowInPane(nullptr);
    step.Push(kUndoCaption);
    AfterFormChange();
}

void CVexoForm::AfterFormChange() {
    FormControlList* list = GetControls();
    if (!list || CurrentIndex >= static_cast<int>(list->size())) CurrentIndex = -1;
    std::vector<std::wstring>* pages = GetPages();
    if (pages && ActivePage >= static_cast<int>(pages->size())) ActivePage = std::max(0, static_cast<int>(pages->size()) - 1);
    RebuildPageTabs();
    FillControls(nullptr, true);
    if (IGridFrame* frame = GetGridFrame()) frame->PalettesFollowForm(this);
}

wxPoint CVexoForm::TakeInsertPoint() {
    wxPoint at = DragPoint;
    if (at == wxPoint(0, 0)) {
        at = NextFreePosition;
        NextFreePosition.x += 100;
        const float s = Scale();
        if (static_cast<float>(NextFreePosition.x) * s > static_cast<float>(GetClientSize().x)) {
            NextFreePosition.x = 100;
            NextFreePosition.y += 20;
        }
    }
    DragPoint = wxPoint(0, 0);
    return at;
}

// --- Mouse ---

bool CVexoForm::DesignMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    const wxPoint p = event.GetPosition();
    FormControlList* list = GetControls();
    if (!list) return true;
    if (type == wxEVT_MOTION) {
        if (!m_pressed) {
            HoverHandles(p);
            return true;
        }
        if (DragMode == FormDrag::RubberBand) {
            BandTo = p;
            Redraw();
        } else if (DragMode != FormDrag::None) {
            DragStep(p, event.ShiftDown());
        }
        return true;
    }
    if (type == wxEVT_LEFT_DOWN) {
        SetFocus();
        HoverHandles(p);
        const int hovered = CurrentIndex;
        const int hit = hovered >= 0 ? hovered : HitTestControl(p, nullptr, false);
        CurrentIndex = hit;
        ShowInPane(hit >= 0 ? (*list)[static_cast<size_t>(hit)].get() : nullptr);
        MouseDownPoint = p;
        m_pressed = true;
        if (GetHandle() && IsShownOnScreen() && !HasCapture()) CaptureMouse();
        if (hit >= 0) {
            if (DragMode == FormDrag::None) DragMode = FormDrag::Move;
            if (DragPoint == wxPoint(0, 0)) DragPoint = ToFormUnits(p);
            m_dragStep = std::make_unique<CEditCommit>(GetDocument());
            m_dragStep->Forms();
            for (auto& c : *list) {
                c->DragX = c->X;
                c->DragY = c->Y;
            }
            // The copy stays at the old place; it is kept only with Ctrl.
            auto copy = std::make_unique<CVexoFormControl>(*(*list)[static_cast<size_t>(hit)]);
            copy->Selected = 0;
            copy->BoundCollection = nullptr;
            list->push_back(std::move(copy));
            DragCopyIndex = static_cast<int>(list->size()) - 1;
        } else {
            DragMode = FormDrag::RubberBand;
            BandFrom = BandTo = p;
        }
        Redraw();
        return true;
    }
    if (type == wxEVT_LEFT_UP) {
        if (m_pressed) EndDrag(event.ControlDown());
        return true;
    }
    if (type == wxEVT_LEFT_DCLICK) {
        const int hit = HitTestControl(p, nullptr, false);
        if (hit < 0) return true;
        CurrentIndex = hit;
        CVexoFormControl& c = *(*list)[static_cast<size_t>(hit)];
        if (c.ControlKind == CVexoFormControl::TextControl) {
            CValueQuestion q;
            q.Parent = this;
            q.Caption = TextOr(596, L"Text");
            q.Value = c.Text;
            q.HideCheck = true;
            if (AskValue(q) && q.Value != c.Text) {
                const std::wstring text = q.Value;
                FormStep([&] {
                    if (FormControlList* l = GetControls(); l && hit < static_cast<int>(l->size()))
                        (*l)[static_cast<size_t>(hit)]->Text = text;
                });
            }
        } else {
            EditControlStyle();
        }
        return true;
    }
    return true;
}

void CVexoForm::HoverHandles(wxPoint window) {
    FormControlList* list = GetControls();
    if (!list) return;
    const wxPoint u = ToFormUnits(window);
    CurrentIndex = -1;
    DragMode = FormDrag::None;
    for (int i = static_cast<int>(list->size()) - 1; i >= 0; --i) {
        if (!IsDesigned(i)) continue;
        const CVexoFormControl& c = *(*list)[static_cast<size_t>(i)];
        const FormBox b = BoxOf(c);
        const int mode = FormHandleAt(b, u.x, u.y);
        if (mode == FormDrag::None) continue;
        CurrentIndex = i;
        DragMode = mode;
        GrabOffset = wxPoint(u.x - b.L, u.y - b.T);
        DragPoint = u;
        static const wxStockCursor cursors[] = {wxCURSOR_ARROW,  wxCURSOR_SIZING,  wxCURSOR_SIZEWE, wxCURSOR_SIZEWE,
                                                wxCURSOR_SIZENS, wxCURSOR_SIZENS,  wxCURSOR_SIZENWSE};
        SetCursor(wxCursor(cursors[mode]));
        return;
    }
    SetCursor(wxCursor(wxCURSOR_ARROW));
}

void CVexoForm::DragStep(wxPoint window, bool shift) {
    FormControlList* list = GetControls();
    if (!list) return;
    const wxPoint u = ToFormUnits(window);
    const int dx = u.x - DragPoint.x, dy = u.y - DragPoint.y;
    if (dx == 0 && dy == 0) return;
    for (int i = 0; i < static_cast<int>(list->size()); ++i) {
        if (!IsDesigned(i)) continue;
        CVexoFormControl& c = *(*list)[static_cast<size_t>(i)];
        if (i != CurrentIndex && !c.Selected) continue;
        ApplyFormDrag(c, DragMode, BoxOf(c), dx, dy, Snap, GridStep);
        if (DragMode == FormDrag::Move && shift) {
            // One axis only: the one the pointer went further along.
            if (std::abs(MouseDownPoint.x - window.x) <= std::abs(window.y - MouseDownPoint.y)) c.X = c.DragX;
            else c.Y = c.DragY;
        }
    }
    DragPoint = wxPoint(SnapFormUnit(u.x, Snap, GridStep), SnapFormUnit(u.y, Snap, GridStep));
    Redraw();
}

void CVexoForm::EndDrag(bool ctrl) {
    m_pressed = false;
    if (HasCapture()) ReleaseMouse();
    FormControlList* list = GetControls();
    if (!list) return;
    if (DragMode == FormDrag::RubberBand) {
        const int l = std::min(BandFrom.x, BandTo.x), r = std::max(BandFrom.x, BandTo.x);
        const int t = std::min(BandFrom.y, BandTo.y), b = std::max(BandFrom.y, BandTo.y);
        auto inside = [&](float x, float y) { return x >= l && x <= r && y >= t && y <= b; };
        for (int i = 0; i < static_cast<int>(list->size()); ++i) {
            if (!IsDesigned(i)) continue;
            CVexoFormControl& c = *(*list)[static_cast<size_t>(i)];
            const RectF w = ControlWindowRect(c);
            if (inside(w.X, w.Y) || inside(w.X + w.Width, w.Y + w.Height)) c.Selected = 1;
            else if (!ctrl) c.Selected = 0;
        }
    } else if (CurrentIndex >= 0 && ctrl && CurrentIndex < static_cast<int>(list->size())) {
        CVexoFormControl& c = *(*list)[static_cast<size_t>(CurrentIndex)];
        c.Selected = c.Selected ? 0 : 1;
    } else if (CurrentIndex < 0 && !ctrl) {
        for (auto& c : *list) c->Selected = 0;
    }
    if (DragCopyIndex >= 0 && DragCopyIndex < static_cast<int>(list->size())) {
        // A copy of a control that did not move would lie on it: only a
        // real Ctrl drag leaves one.
        const CVexoFormControl& copy = *(*list)[static_cast<size_t>(DragCopyIndex)];
        const bool moved = CurrentIndex >= 0 && CurrentIndex < static_cast<int>(list->size()) &&
                           CurrentIndex != DragCopyIndex && !(*(*list)[static_cast<size_t>(CurrentIndex)] == copy);
        if (!(ctrl && moved)) list->erase(list->begin() + DragCopyIndex);
    }
    DragCopyIndex = -1;
    DragMode = FormDrag::None;
    if (m_dragStep) {
        std::unique_ptr<CEditCommit> step = std::move(m_dragStep);
        step->Push(kUndoCaption);
    }
    Redraw();
}

// --- Context menus ---

void CVexoForm::ShowContextMenu(wxPoint window) {
    FormControlList* list = GetControls();
    CBaseArray* a = GetDataArray();
    if (DesignMode) HoverHandles(window);
    DragPoint = ToFormUnits(window);
    const bool onControl = list && CurrentIndex >= 0 && CurrentIndex < static_cast<int>(list->size());
    CMenuNode menu = LoadResMenu(onControl ? kControlMenu : kFormMenu);
    if (DesignMode && a) {
        const int base = onControl ? 10600 : 10000;
        CMenuNode fields = FormFieldMenu(*a, base);
        fields.Text = TextOr(onControl ? kBindMenuCaption : kFieldMenuCaption, onControl ? L"Change field" : L"Add field");
        menu.InsertAt(0, std::move(fields));
        if (!onControl) menu.InsertAt(0, CMenuNode::Item(IdInsertFieldButton, TextOr(kFieldListCaption, L"Field list")));
    }
    SetMenuStates(menu, false);
    const int chosen = ShowPopupMenu(*this, menu, window);
    if (chosen > 0) OnFormCommand(chosen);
}

void CVexoForm::SetMenuStates(CMenuNode& menu, bool chartCommands) {
    for (CMenuNode& item : menu.Items) {
        if (item.Submenu) {
            SetMenuStates(item, chartCommands);
            continue;
        }
        if (item.Separator || item.Id == 0) continue;
        bool enabled = true, checked = false;
        CCmdUI ui{true, false};
        if (OnUpdateFormCommand(item.Id, enabled, checked)) {
            item.Enabled = enabled;
            item.Checked = checked;
        } else if (chartCommands) {
            // What neither the form nor the view carries out shows greyed.
            const bool known = ChartMenuState(item.Id, ui);
            item.Enabled = known && ui.Enabled;
            item.Checked = known && ui.Checked;
        }
    }
}

CMenuNode CVexoForm::BuildToolMenu() {
    // The form's tools, then the date format its values are shown in, as
    // the table's tool menu offers it.
    CMenuNode menu = LoadResMenu(kToolMenu, "0");
    CMenuNode dates = LoadResMenu(kDatesMenu, "0/0");
    if (!dates.Items.empty()) {
        dates.Text = TextOr(kDatesCaption, L"Date format");
        menu.Append(std::move(dates));
    }
    SetMenuStates(menu, true);
    return menu;
}

bool CVexoForm::RunToolMenuCommand(int id) {
    if (id <= 0) return false;
    if (OnFormCommand(id)) return true;
    if (!RunChartCommand(id)) return false;
    // A new date format shows in the values.
    FillControls(ShownElement, true);
    return true;
}

void CVexoForm::OnDesignKey(wxKeyEvent& event) {
    if (!DesignMode || m_editing) {
        event.Skip();
        return;
    }
    const int key = event.GetKeyCode();
    if (key == WXK_CONTROL && m_pressed) {
        // The drag's copy shows while Ctrl is held.
        Redraw();
        event.Skip();
        return;
    }
    if (key == WXK_DELETE) {
        DeleteControls();
        return;
    }
    if (event.ControlDown() && !event.AltDown()) {
        if (key == 'C') return CopyControls();
        if (key == 'X') return CutControls();
        if (key == 'V') return PasteControls();
    }
    event.Skip();
}

// --- Creating controls ---

namespace {
// A text or a box of the form's page and type at a point.
std::unique_ptr<CVexoFormControl> PlainControl(int kind, wxPoint at, float height, int page, int type) {
    auto c = std::make_unique<CVexoFormControl>();
    c->ControlKind = kind;
    c->Field = -1;
    c->X = static_cast<float>(at.x);
    c->Y = static_cast<float>(at.y);
    c->Width = 48;
    c->Height = height;
    c->Page = page;
    c->DataType = type;
    return c;
}
}  // namespace

void CVexoForm::InsertText() {
    const wxPoint at = TakeInsertPoint();
    FormStep([&] {
        auto c = PlainControl(CVexoFormControl::TextControl, at, 12, ActivePage, ShownType());
        c->Text = L"Text";
        if (FormControlList* list = GetControls()) list->push_back(std::move(c));
    });
}

void CVexoForm::InsertBox() {
    const wxPoint at = TakeInsertPoint();
    FormStep([&] {
        // Behind every other control.
        if (FormControlList* list = GetControls())
            list->insert(list->begin(), PlainControl(CVexoFormControl::BoxControl, at, 24, ActivePage, ShownType()));
    });
}

void CVexoForm::InsertField(int field) {
    CBaseArray* a = GetDataArray();
    if (!a || field < 1 || field >= a->GetFieldCount()) return;
    const wxPoint at = TakeInsertPoint();
    FormStep([&] {
        auto c = std::make_unique<CVexoFormControl>(ActivePage, field);
        c->ControlKind = CVexoFormControl::FieldControl;
        c->X = static_cast<float>(at.x);
        c->Y = static_cast<float>(at.y);
        c->Width = 48;
        c->Height = 24;
        AddControl(std::move(c));
    });
}

int CVexoForm::FindFieldControl(int field, bool select) {
    FormControlList* list = GetControls();
    if (!list || field < 1) return -1;
    for (size_t i = 0; i < list->size(); ++i) {
        const CVexoFormControl& c = *(*list)[i];
        if (c.Field != field || c.ControlKind != CVexoFormControl::FieldControl || !IsDesigned(static_cast<int>(i)))
            continue;
        if (select) CurrentIndex = static_cast<int>(i);
        return static_cast<int>(i);
    }
    return -1;
}

int CVexoForm::CurrentField() {
    FormControlList* list = GetControls();
    if (!list || CurrentIndex < 0 || CurrentIndex >= static_cast<int>(list->size())) return 0;
    return std::max(0, (*list)[static_cast<size_t>(CurrentIndex)]->Field);
}

void CVexoForm::InsertFieldFromPalette(int field) {
    DragPoint = wxPoint(100, 100);
    InsertField(field);
}

bool CVexoForm::RemoveFieldControl(int field) {
    if (FindFieldControl(field, true) < 0) return false;
    DeleteControls();
    return true;
}

void CVexoForm::BindField(int field) {
    FormControlList* list = GetControls();
    CBaseArray* a = GetDataArray();
    if (!list || !a || CurrentIndex < 0 || CurrentIndex >= static_cast<int>(list->size()) || field < 1 ||
        field >= a->GetFieldCount())
        return;
    const int index = CurrentIndex;
    DragPoint = wxPoint(0, 0);
    FormStep([&] {
        CVexoFormControl& c = *(*list)[static_cast<size_t>(index)];
        c.Field = field;
        const CFieldDefBits bits = FieldBits(field);
        c.RightAligned = (bits & 0x200) ? 1 : 0;
        c.Editable = (bits & 0x1) ? 1 : 0;
        c.StyleButton = (bits & (0x20000 | 0x40000 | 0x80000 | 0x1000000)) ? 1 : 0;
    });
}

void CVexoForm::FormFromTable() {
    auto* grid = dynamic_cast<CGridTable*>(Table);
    if (!grid) return;
    CGridColumnArray& columns = grid->GetColumns();
    float x = 8.0f;
    const float y = Table->GetLayoutRowHeight() * Table->GetZoom() + 20.0f;
    FormStep([&] {
        FormControlList* list = GetControls();
        if (!list) return;
        list->erase(std::remove_if(list->begin(), list->end(), [&](const auto& c) { return IsOnPage(*c); }), list->end());
        for (int k = 0; k < columns.GetSize(); ++k) {
            const CGridColumn& column = columns.GetAt(k);
            if (column.FieldId < 1) continue;
            auto c = std::make_unique<CVexoFormControl>(ActivePage, column.FieldId);
            c->ControlKind = CVexoFormControl::FieldControl;
            c->X = x;
            c->Y = y;
            c->Width = static_cast<float>(column.Width);
            c->Height = 23.0f;
            AddControl(std::move(c));
            x += static_cast<float>(column.Width) + 4.0f;
        }
    });
}

void CVexoForm::ShowFieldMenu(bool bind, wxPoint at) {
    CBaseArray* a = GetDataArray();
    if (!a) return;
    const CMenuNode menu = FormFieldMenu(*a, bind ? 10600 : 10000);
    const int chosen = ShowPopupMenu(*this, menu, at);
    if (chosen > 0) OnFormCommand(chosen);
}

// --- Changing controls ---

void CVexoForm::DeleteControls() {
    FormControlList* list = GetControls();
    if (!list) return;
    bool any = CurrentIndex >= 0 && IsDesigned(CurrentIndex);
    for (int i = 0; i < static_cast<int>(list->size()); ++i)
        if ((*list)[static_cast<size_t>(i)]->Selected && IsDesigned(i)) any = true;
    if (!any) return;
    const int current = CurrentIndex;
    FormStep([&] { DeleteMarkedControls(*list, current, ActivePage, ShownType()); });
    CurrentIndex = -1;
}

void CVexoForm::SetLabelPosition(int position) {
    FormControlList* list = GetControls();
    if (!list || CurrentIndex < 0 || CurrentIndex >= static_cast<int>(list->size())) return;
    const int index = CurrentIndex;
    FormStep([&] { (*list)[static_cast<size_t>(index)]->LabelPosition = position; });
    CurrentIndex = index;
}

void CVexoForm::EditControlStyle() {
    FormControlList* list = GetControls();
    if (!list || CurrentIndex < 0 || CurrentIndex >= static_cast<int>(list->size())) return;
    const int index = CurrentIndex;
    CVexoFormControl& c = *(*list)[static_cast<size_t>(index)];
    if (c.ControlKind == CVexoFormControl::BoxControl) {
        CFill fill = c.FillStyle;
        if (!EditDrawingStyle(this, fill, false)) return;
        FormStep([&] { (*list)[static_cast<size_t>(index)]->FillStyle = fill; });
    } else {
        CText text = c.TextStyle;
        if (!AskTextStyle(this, text)) return;
        FormStep([&] { (*list)[static_cast<size_t>(index)]->TextStyle = text; });
    }
    CurrentIndex = index;
}

void CVexoForm::EditCaption() {
    FormControlList* list = GetControls();
    if (!list || CurrentIndex < 0 || CurrentIndex >= static_cast<int>(list->size())) return;
    const int index = CurrentIndex;
    CValueQuestion q;
    q.Parent = this;
    q.Caption = TextOr(596, L"Text");
    q.Value = (*list)[static_cast<size_t>(index)]->Caption;
    q.HideCheck = true;
    if (!AskValue(q)) return;
    FormStep([&] { (*list)[static_cast<size_t>(index)]->Caption = q.Value; });
}

void CVexoForm::EditFormBackground(bool) {
    CFill fill = BackgroundFill;
    if (!EditDrawingStyle(this, fill, false)) return;
    // A view step: the fill is saved with the view's settings.
    RecordUndo(kUndoCaption, [&] {
        BackgroundFill = fill;
        BackgroundFill.DeleteBrush();
    });
    Redraw();
}

// A step may outlive the form: the holder then stays, reading and writing
// nothing.
class CVexoForm::SettingsState : public CBaseData {
public:
    explicit SettingsState(CVexoForm* owner) : Owner(owner) {}
    void SerializeState(CVexoArchive& ar) override {
        if (!Owner) return;
        Owner->Data.Serialize(ar);
        if (ar.IsLoading()) {
            Owner->Data.LegendBackground.DeleteBrush();
            if (Owner->GetHandle()) Owner->Redraw();
        }
    }
    CVexoForm* Owner;
};

void CVexoForm::ReleaseSettingsState() { ReleaseStepHolder(m_settingsState); }

bool CVexoForm::ChangeSettings(const std::function<void(CTimeScaleData&)>& change) {
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    if (!doc || doc->ReadOnly) return false;
    CEditCommit step(doc);
    if (!m_settingsState) m_settingsState = new SettingsState(this);
    step.ViewSettings(m_settingsState);
    change(Data);
    Data.LegendBackground.DeleteBrush();
    step.Push(kUndoCaption);
    Redraw();
    return true;
}

bool CVexoForm::EditAreaStyle() {
    if (!IsDocumentEditable()) return false;
    CFill fill = Data.LegendBackground;
    if (!EditStyleOrAsk(this, fill)) return false;
    return ChangeSettings([&](CTimeScaleData& d) { d.LegendBackground = fill; });
}

void CVexoForm::TakeDefaultStyle() {
    BackgroundFill = Options().FormFill;
    if (const auto* defaults = dynamic_cast<const CTimeScaleData*>(Options().FormTimeScale.Record.get()))
        ChangeSettings([&](CTimeScaleData& d) { d = *defaults; });
    Redraw();
}

void CVexoForm::SaveDefaultStyle() {
    Options().FormFill = BackgroundFill;
    if (auto* defaults = dynamic_cast<CTimeScaleData*>(Options().FormTimeScale.Record.get())) *defaults = Data;
}

// --- Pages ---

void CVexoForm::InsertPage() {
    std::vector<std::wstring>* pages = GetPages();
    FormControlList* list = GetControls();
    if (!MayDesign() || !pages || !list) return;
    const int at = ActivePage;
    FormStep([&] { InsertFormPage(*list, *pages, ShownType(), at, TextOr(kNewPageName, L"Sheet")); });
}

void CVexoForm::DeletePage() {
    std::vector<std::wstring>* pages = GetPages();
    FormControlList* list = GetControls();
    if (!pages || !list || ActivePage < 0 || ActivePage >= static_cast<int>(pages->size())) return;
    const int page = ActivePage;
    m_pageGuard = true;
    FormStep([&] { DeleteFormPage(*list, *pages, ShownType(), page); });
    m_pageGuard = false;
    AfterFormChange();
}

void CVexoForm::DuplicatePage() {
    std::vector<std::wstring>* pages = GetPages();
    FormControlList* list = GetControls();
    if (!pages || !list || ActivePage < 0 || ActivePage >= static_cast<int>(pages->size())) return;
    const int page = ActivePage;
    FormStep([&] { DuplicateFormPage(*list, *pages, ShownType(), page, TextOr(kCopySuffix, L"copy")); });
}

void CVexoForm::RenamePageAsked() {
    std::vector<std::wstring>* pages = GetPages();
    if (!pages || ActivePage < 0 || ActivePage >= static_cast<int>(pages->size())) return;
    CValueQuestion q;
    q.Parent = this;
    q.Caption = TextOr(kNewPageName, L"Sheet");
    q.Value = (*pages)[static_cast<size_t>(ActivePage)];
    q.HideCheck = true;
    if (AskValue(q)) RenamePage(ActivePage, q.Value);
}

void CVexoForm::MovePage(int step) {
    std::vector<std::wstring>* pages = GetPages();
    FormControlList* list = GetControls();
    if (!pages || !list) return;
    const int from = ActivePage, to = ActivePage + step;
    if (to < 0 || to >= static_cast<int>(pages->size()) || from < 0 || from >= static_cast<int>(pages->size())) return;
    FormStep([&] { SwapFormPages(*list, *pages, ShownType(), from, to); });
    ActivePage = to;
    AfterFormChange();
}

// --- Commands ---

bool CVexoForm::IsFormCommand(int id) {
    switch (id) {
        case IdDesignMode: case IdFormFromTable: case IdInsertText: case IdInsertTextMenu: case IdInsertBox:
        case IdInsertBoxMenu: case IdInsertFieldMenu: case IdInsertFieldButton: case IdSnap: case IdEditCaption:
        case IdDeleteControls: case IdBringToFront: case IdSendToBack: case IdLabelAbove: case IdLabelLeft:
        case IdLabelRight: case IdLabelInside: case IdControlStyle: case IdControlStyle2: case IdFormBackground:
        case IdFormAreaStyle: case IdTakeDefaultStyle: case IdSaveDefaultStyle: case IdInsertPage: case IdDeletePage:
        case IdDuplicatePage: case IdMovePageLeft: case IdMovePageRight: case IdRenamePage: case IdLoadFormsFile:
        case IdSaveFormsFile: case IdFormsFromDocument:
            return true;
        default:
            return (id >= IdInsertFieldFirst && id <= IdInsertFieldLast) || (id >= IdBindFieldFirst && id <= IdBindFieldLast);
    }
}

bool CVexoForm::ChangesFormSet(int id) {
    switch (id) {
        case IdDesignMode: case IdFormFromTable: case IdInsertText: case IdInsertTextMenu: case IdInsertBox:
        case IdInsertBoxMenu: case IdInsertFieldMenu: case IdInsertFieldButton: case IdEditCaption:
        case IdDeleteControls: case IdBringToFront: case IdSendToBack: case IdLabelAbove: case IdLabelLeft:
        case IdLabelRight: case IdLabelInside: case IdControlStyle: case IdControlStyle2: case IdInsertPage:
        case IdDeletePage: case IdDuplicatePage: case IdMovePageLeft: case IdMovePageRight: case IdRenamePage:
        case IdCut: case IdPaste: case IdLoadFormsFile: case IdFormsFromDocument: case IdImportText:
            return true;
        default:
            return (id >= IdInsertFieldFirst && id <= IdInsertFieldLast) || (id >= IdBindFieldFirst && id <= IdBindFieldLast);
    }
}

bool CVexoForm::OnUpdateFormCommand(int id, bool& enabled, bool& checked) {
    if (HasOwnFormSet() && ChangesFormSet(id)) {
        enabled = false;
        checked = false;
        return true;
    }
    FormControlList* list = GetControls();
    const bool current = list && CurrentIndex >= 0 && CurrentIndex < static_cast<int>(list->size());
    std::vector<std::wstring>* pages = GetPages();
    const int pageCount = pages ? static_cast<int>(pages->size()) : 0;
    switch (id) {
        case IdDesignMode:
            enabled = MayDesign();
            checked = DesignMode;
            return true;
        case IdFormFromTable: case IdInsertTextMenu: case IdInsertBoxMenu:
            enabled = DesignMode;
            return true;
        case IdCopy: case IdCut: case IdPaste:
            enabled = DesignMode;
            return true;
        case IdSnap:
            checked = Snap;
            return true;
        case IdMultiEdit:
            enabled = !DesignMode;
            checked = MultiEdit;
            return true;
        case IdFirstRecord: case IdPreviousRecord: case IdNextRecord: case IdLastRecord: case IdZoom100:
            enabled = !DesignMode;
            return true;
        case IdInsertFieldButton:
            enabled = DesignMode;
            return true;
        case IdLabelAbove: case IdLabelLeft: case IdLabelRight: case IdLabelInside: {
            const int position = id == IdLabelAbove ? 0 : id == IdLabelLeft ? 1 : id == IdLabelRight ? 2 : 4;
            checked = current && (*list)[static_cast<size_t>(CurrentIndex)]->LabelPosition == position;
            return true;
        }
        case IdInsertPage: enabled = MayDesign(); return true;
        case IdMovePageLeft: enabled = ActivePage >= 1; return true;
        case IdMovePageRight: enabled = ActivePage < pageCount - 1; return true;
        default: break;
    }
    if (IsFormCommand(id) || id == IdExportText || id == IdImportText) {
        enabled = true;
        return true;
    }
    return false;
}

}  // namespace lumora
