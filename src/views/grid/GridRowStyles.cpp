// The styles of the selected rows taken from the current element, the
// table's display switches (row numbers, percent bars and their fill), the
// current column's value list and formula, the chart's time stepped from
// the table, and the table's help topic.
#include <algorithm>
#include <vector>

#include "document/VexoDoc.h"
#include "platform/Exceptions.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/records/Styles.h"
#include "model/schedule/tasks/Task.h"
#include "views/CommandTable.h"
#include "views/ValueQuestions.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridCaptions.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridSettings.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kStyleCaption = 856, kLayoutCaption = 463, kValueListCaption = 33728;
constexpr int kTableHelpTopic = 21400, kMapViewKind = 6;
constexpr CFieldDefBits kValueListBit = 0x800000;

bool Editable(CGridTable& t) { return t.GetDocument() && !t.IsDocumentReadOnly(); }

CDrawing* StyleOf(CBaseData& e, RowStyle kind) {
    switch (kind) {
        case RowStyle::Text: return e.GetTextStyle();
        case RowStyle::Fill: return e.GetFill();
        case RowStyle::Bar: return e.GetFillStyle();
        case RowStyle::Line: return e.GetLineStyle();
    }
    return nullptr;
}

// What a row takes of the current element's style: a text its colour and
// font (its layout flags stay), a fill all of it, a bar its fill part (its
// end symbols stay), a line all of it.
void CopyStyle(RowStyle kind, const CDrawing& from, CDrawing& to) {
    switch (kind) {
        case RowStyle::Text: {
            const auto& s = static_cast<const CText&>(from);
            auto& d = static_cast<CText&>(to);
            d.Color = s.Color;
            d.FaceName = s.FaceName;
            d.Size = s.Size;
            d.StyleBits = s.StyleBits;
            d.Font.Reset();
            break;
        }
        case RowStyle::Fill:
        case RowStyle::Bar: {
            auto& d = static_cast<CFill&>(to);
            d.CFill::operator=(static_cast<const CFill&>(from));
            d.DeleteBrush();
            break;
        }
        case RowStyle::Line: {
            auto& d = static_cast<CLine&>(to);
            d = static_cast<const CLine&>(from);
            d.Pen.Reset();
            break;
        }
    }
}

// The rows of a selection of more than one cell; none for a single cell.
std::vector<CBaseData*> SelectedRowElements(CGridTable& t) {
    std::vector<CBaseData*> out;
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    if (!t.GetSelectionBounds(c0, r0, c1, r1) || (c0 == c1 && r0 == r1)) return out;
    if (r0 < 0) r0 = 0;
    if (r1 >= t.GetRowCount()) r1 = t.GetRowCount() - 1;
    for (int r = r0; r <= r1; ++r)
        if (t.IsRowDataRow(r))
            if (CBaseData* e = t.GetRowObject(r)) out.push_back(e);
    return out;
}

// The current column's field, or -1.
int CurrentField(CGridTable& t) {
    const int column = t.GetCurrentColumn();
    if (column <= 0 || column >= t.GetColumnCount()) return -1;
    return t.GetColumnFieldId(column);
}

}  // namespace

bool EditCurrentTextStyle(CGridTable& t) {
    CBaseData* current = t.GetCurrentObject();
    CText* style = current ? current->GetTextStyle() : nullptr;
    if (!Editable(t) || !style) return false;
    CEditCommit step(t.GetDocument(), !t.NoUndo);
    step.Object(current);
    if (!t.EditStyle(*style)) {
        // What the dialog wrote before Cancel does not stay.
        step.Revert();
        return false;
    }
    // Under level styles the task's own text would not show.
    if (t.GetLayout().LevelStyles)
        if (auto* task = dynamic_cast<CTask*>(current)) task->IgnoreHierStyle = 1;
    step.Push(kStyleCaption, Refresh::TableEdit | Refresh::NoRecalc);
    t.RedrawWithCompanion();
    return true;
}

bool ApplyRowStyle(CGridTable& t, RowStyle kind) {
    CVexoDoc* doc = t.GetDocument();
    CBaseData* current = t.GetCurrentObject();
    if (!Editable(t) || !current) return false;
    CDrawing* style = StyleOf(*current, kind);
    if (!style) return false;
    const std::vector<CBaseData*> rows = SelectedRowElements(t);
    // Declared before the dialog; a cancelled dialog changes nothing, so
    // no step is left.
    CEditCommit step(doc, !t.NoUndo);
    step.Object(current);
    for (CBaseData* e : rows) step.Object(e);
    if (kind == RowStyle::Fill) t.DeclareLayout(step);
    if (!t.EditStyle(*style)) return false;
    CGridLayout& layout = t.GetLayout();
    if (kind == RowStyle::Fill) layout.StyleBits |= CGridLayout::ObjectColours;
    auto hierarchy = [&](CBaseData& e) {
        // Under level styles the element's own text or fill would not show.
        if ((kind == RowStyle::Text || kind == RowStyle::Fill) && layout.LevelStyles)
            if (auto* task = dynamic_cast<CTask*>(&e)) task->IgnoreHierStyle = 1;
    };
    hierarchy(*current);
    for (CBaseData* e : rows) {
        if (e == current) continue;
        if (CDrawing* target = StyleOf(*e, kind)) {
            CopyStyle(kind, *style, *target);
            hierarchy(*e);
        }
    }
    step.Push(kStyleCaption, Refresh::TableEdit | Refresh::NoRecalc);
    t.RedrawWithCompanion();
    // A map on show draws the bars' colours too.
    if (kind == RowStyle::Bar && t.Part && t.Part->GetSubMode() == kMapViewKind) t.Part->ShowElementsOnMap();
    return true;
}

bool ToggleRowNumbers(CGridTable& t) {
    if (!Editable(t)) return false;
    CGridLayout& layout = t.GetLayout();
    t.ChangeLayout(kLayoutCaption, [&layout] { layout.HideRowHeader = layout.HideRowHeader ? 0 : 1; });
    t.RedrawWithCompanion();
    return true;
}

bool TogglePercentBars(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    if (!Editable(t)) return false;
    // The switch is stored with the view.
    CEditCommit step(doc, !t.NoUndo);
    step.Views();
    t.PercentBars = t.PercentBars ? 0 : 1;
    step.Push(kLayoutCaption);
    t.RedrawWithCompanion();
    return true;
}

bool EditPercentBarFill(CGridTable& t) {
    // A program option: every table paints with it, no document step.
    const bool changed = t.EditStyle(TableSettings().PercentBarFill);
    t.RedrawWithCompanion();
    return changed;
}

std::vector<std::wstring>* CurrentColumnValueList(CGridTable& t) {
    const int field = CurrentField(t);
    CBaseArray* data = t.GetDataArray();
    if (field < 0 || !data || !t.Part) return nullptr;
    const CFieldDefBits* bits = nullptr;
    try {
        bits = data->GetFieldBits(field);
    } catch (const CInvalidArgException&) {
        // Some lists keep no field settings (the milestones).
        return nullptr;
    }
    if (!bits || !(*bits & kValueListBit) || data->GetOrderIndex(field) >= 0) return nullptr;
    return t.Part->GetFieldValueList(field);
}

bool EditCurrentColumnValueList(CGridTable& t, bool pickIntoCell) {
    CVexoDoc* doc = t.GetDocument();
    std::vector<std::wstring>* list = Editable(t) ? CurrentColumnValueList(t) : nullptr;
    if (!list) return false;
    const int column = t.CurrentColumn, row = t.CurrentRow;
    const std::wstring before = pickIntoCell ? t.CellText(column, row) : std::wstring();
    std::wstring chosen = before;
    // The dialog edits a copy: Cancel leaves the list and the cell as they were.
    std::vector<std::wstring> edited = *list;
    const bool ok = pickIntoCell ? PickFromValueList(t.QuestionParent(), &edited, chosen)
                                 : EditValueList(t.QuestionParent(), &edited, nullptr);
    if (!ok) {
        edited = *list;
        chosen = before;
    }
    // A picked entry was asked for, whatever the answer.
    const bool result = ok || pickIntoCell;
    // A list left with one empty entry holds nothing.
    if (edited.size() == 1 && edited.front().empty()) edited.clear();
    const bool listChanged = edited != *list, cellChanged = chosen != before;
    if (!listChanged && !cellChanged) return result;
    // The lists are no part of a collection's element image: the model's
    // image keeps them, and the cell with them.
    CEditCommit step(doc, !t.NoUndo);
    if (listChanged) step.Model();
    else step.Collection(t.GetDataArray());
    if (listChanged) {
        *list = std::move(edited);
        doc->RegisterRebuildPending = true;
    }
    if (cellChanged) t.SetCellValue(column, row, chosen, false);
    if (pickIntoCell) step.Push(kCaptionCellEdit, Refresh::TableEdit);
    else step.Push(kValueListCaption, Refresh::NoRecalc);
    t.RepaintNow();
    return result;
}

bool CanEditCurrentColumnFormula(CGridTable& t) {
    const int field = CurrentField(t);
    CBaseArray* data = t.GetDataArray();
    return Editable(t) && TableSettings().FormulaEditing && field >= 0 && data && data->HasFieldText(field);
}

bool EditCurrentColumnFormula(CGridTable& t) {
    IGridFrame* frame = GetGridFrame();
    if (!frame || !CanEditCurrentColumnFormula(t)) return false;
    // The frame's edit panel makes the change its one step on OK.
    return frame->EditColumnFormula(t.GetDataArray(), CurrentField(t));
}

bool StepChartTime(CGridTable& t, bool forward) {
    return t.Companion && t.Companion->RunChartCommand(forward ? 33639 : 33638);
}

void ShowTableHelp() { ShowHelpTopic(kTableHelpTopic); }

int SheetOfExtraButton(int current, int tabs, bool forward) {
    if (forward) return current >= 0 && current < tabs - 2 ? current + 1 : -1;
    return current >= 1 && current < tabs ? current - 1 : -1;
}

float PinchZoom(float startZoom, double startFactor, double factor) {
    // A distance of 300 units doubles the zoom (the factor is that distance
    // over 300).
    const double zoom = startZoom * (1.0 + (factor - startFactor));
    return static_cast<float>(std::clamp(zoom, 0.1, 8.0));
}

void AddRowStyleCommands(CGridTable& t, CCommandTable& c) {
    CGridTable* g = &t;
    struct StyleCommand {
        int id;
        RowStyle kind;
    };
    c.On(33026, [g] { EditCurrentTextStyle(*g); }, [g](CCmdUI& ui) {
        CBaseData* current = g->GetCurrentObject();
        ui.Enabled = Editable(*g) && current && current->GetTextStyle();
    });
    for (StyleCommand s : {StyleCommand{33630, RowStyle::Text}, {33634, RowStyle::Fill}, {33635, RowStyle::Bar},
                           {33636, RowStyle::Line}})
        c.On(s.id, [g, s] { ApplyRowStyle(*g, s.kind); }, [g, s](CCmdUI& ui) {
            CBaseData* current = g->GetCurrentObject();
            ui.Enabled = Editable(*g) && current && StyleOf(*current, s.kind);
        });
    c.On(1011, [g] { ToggleRowNumbers(*g); }, [g](CCmdUI& ui) {
        ui.Enabled = Editable(*g);
        ui.Checked = !g->GetLayout().HideRowHeader;
    });
    c.On(33873, [g] { TogglePercentBars(*g); }, [g](CCmdUI& ui) {
        ui.Enabled = Editable(*g);
        ui.Checked = g->PercentBars != 0;
    });
    c.On(33874, [g] { EditPercentBarFill(*g); }, [g](CCmdUI& ui) { ui.Enabled = Editable(*g); });
    c.On(33728, [g] { EditCurrentColumnValueList(*g); },
         [g](CCmdUI& ui) { ui.Enabled = Editable(*g) && CurrentColumnValueList(*g); });
    c.On(34155, [g] { EditCurrentColumnFormula(*g); }, [g](CCmdUI& ui) {
        IGridFrame* frame = GetGridFrame();
        ui.Enabled = frame && CanEditCurrentColumnFormula(*g);
    });
    for (int id : {33638, 33639})
        c.On(id, [g, id] { StepChartTime(*g, id == 33639); }, [g](CCmdUI& ui) { ui.Enabled = g->Companion != nullptr; });
}

}  // namespace lumora
