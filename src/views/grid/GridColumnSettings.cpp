// Three settings of the current column reached from the cell menu: the
// field's switch shared by every table of its collection, the column's own
// summary flag, and the field's formula in the frame's edit panel.
#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "views/CommandTable.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kFieldSwitch = 606, kSummaryFlag = 34626, kColumnFormula = 114;
constexpr int kLayoutCaption = 463;
// A field whose definition or flag word marks it as one that may be
// calculated.
constexpr CFieldDefBits kFormulaFieldBit = FieldBit::YesNo;

// The column the settings act on: the current one, or the last made current.
struct SettingColumn {
    CBaseArray* collection = nullptr;
    int field = -1;
    int column = -1;
};

// `store` makes the column used current; an update handler only reads.
SettingColumn CurrentSettingColumn(CGridTable& t, bool store) {
    SettingColumn out;
    const int count = t.GetColumnCount();
    if (count < 2) return out;
    const int current = t.CurrentColumn;
    out.column = store ? t.GetCurrentColumn() : current >= 1 && current < count ? current : count - 1;
    CGridColumn& col = t.GetColumns().GetAt(out.column);
    out.collection = col.FieldCollection(out.field);
    if (!out.collection) {
        out.collection = t.GetDataArray();
        out.field = col.FieldId;
    }
    if (!out.collection || out.field < 0 || out.field >= out.collection->GetFieldCount()) out.collection = nullptr;
    return out;
}

bool Editable(CGridTable& t) { return t.GetDocument() && !t.IsDocumentReadOnly(); }

void RefreshWithRun(CVexoDoc* doc) {
    doc->SetRecalcFlag();
    doc->RefreshAfterChange(0, nullptr, 0);
}

bool QualifiesForFormula(CGridTable& t, const SettingColumn& c) {
    if (!c.collection || !Options().Option56) return false;
    if (static_cast<size_t>(c.field) >= c.collection->Formulas.size()) return false;
    return t.GetColumnFieldFlag2(c.column) || (t.GetColumnFieldBits(c.column, false) & kFormulaFieldBit) != 0;
}
}  // namespace

bool ToggleColumnFieldSwitch(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    const SettingColumn c = CurrentSettingColumn(t, true);
    if (!doc || !c.collection || !Editable(t)) return false;
    // The switch lives with the field's root collection.
    CEditCommit step(doc, !t.NoUndo);
    step.FieldSettings(c.collection->Root());
    c.collection->SetMasterFieldSetting(c.field, c.collection->GetMasterFieldSetting(c.field) == 0 ? 1 : 0);
    step.Push(kFieldSwitch);
    RefreshWithRun(doc);
    return true;
}

bool ToggleColumnSummaryFlag(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    if (!doc || !Editable(t) || t.GetColumnCount() < 2) return false;
    const int column = CurrentSettingColumn(t, true).column;
    t.ChangeLayout(kLayoutCaption, [&] { t.GetColumns().GetAt(column).Options ^= ColumnOption::HierarchySum; });
    RefreshWithRun(doc);
    return true;
}

bool EditColumnFormula(CGridTable& t) {
    const SettingColumn c = CurrentSettingColumn(t, true);
    IGridFrame* frame = GetGridFrame();
    if (!frame || !Editable(t) || !QualifiesForFormula(t, c)) return false;
    frame->MakeDocumentCurrent(t.GetDocument());
    return frame->EditColumnFormula(c.collection, c.field);
}

void AddColumnSettingCommands(CGridTable& t, CCommandTable& table) {
    CGridTable* g = &t;
    table.On(kFieldSwitch, [g] { ToggleColumnFieldSwitch(*g); }, [g](CCmdUI& ui) {
        ui.Enabled = Editable(*g);
        const SettingColumn c = CurrentSettingColumn(*g, false);
        ui.Checked = c.collection && c.collection->GetMasterFieldSetting(c.field) != 0;
    });
    table.On(kSummaryFlag, [g] { ToggleColumnSummaryFlag(*g); }, [g](CCmdUI& ui) {
        ui.Enabled = Editable(*g);
        const int column = CurrentSettingColumn(*g, false).column;
        ui.Checked = column >= 0 && (g->GetColumns().GetAt(column).Options & ColumnOption::HierarchySum) != 0;
    });
    table.On(kColumnFormula, [g] { EditColumnFormula(*g); }, [g](CCmdUI& ui) {
        const SettingColumn c = CurrentSettingColumn(*g, false);
        ui.Enabled = Editable(*g) && QualifiesForFormula(*g, c);
        ui.Checked = c.collection && c.collection->HasFieldText(c.field);
    });
}

}  // namespace lumora
