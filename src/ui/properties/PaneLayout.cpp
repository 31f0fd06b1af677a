// The properties pane's pages of a table's own settings: its layout, shown
// when a sheet tab is pressed (the current sheet's name and the table's
// header font, header fill, grid line and information band fill), and a
// column of its current sheet (the column properties). Every change is one
// step of the table's layout, with the field settings of its collection
// for a column, which undo takes back.
#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "model/records/EditCommit.h"
#include "ui/properties/PropertiesWnd.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

namespace {
constexpr int kLayoutCaption = 463;
constexpr int kSheetNameField = 9;
}  // namespace

CGridTable* CPropertiesWnd::LayoutShownTable() const {
    CGridTable* table = m_grid->m_pElementGrid;
    CBaseData* shown = m_grid->m_pElement;
    return table && shown && shown == &table->GetLayout() ? table : nullptr;
}

CGridTable* CPropertiesWnd::ColumnShownTable() const {
    CGridTable* table = m_grid->m_pElementGrid;
    CBaseData* shown = m_grid->m_pElement;
    if (!table || !shown) return nullptr;
    // Compared, never read: a column the sheet no longer holds is gone.
    CGridColumnArray& set = table->GetColumns();
    for (int c = 0; c < set.GetSize(); ++c)
        if (&set.GetAt(c) == shown) return table;
    return nullptr;
}

bool CPropertiesWnd::ChangeShownLayout(const std::function<bool()>& change) {
    CGridTable* layoutTable = LayoutShownTable();
    CGridTable* table = layoutTable ? layoutTable : ColumnShownTable();
    // The table's own document, which need not be the frame's active one.
    CVexoDoc* doc = table ? table->GetDocument() : nullptr;
    if (!doc || table->IsDocumentReadOnly()) return false;
    bool changed = false;
    {
        ValueGuard<bool> lock(m_bFillLock, true);
        if (layoutTable) {
            table->ChangeLayout(kLayoutCaption, [&] { changed = change(); });
        } else {
            // A column's settings are partly its collection's (its caption,
            // decimals, formula): the step holds both.
            CEditCommit step(doc);
            table->DeclareLayout(step);
            int field = 0;
            if (CBaseArray* collection = static_cast<CGridColumn*>(m_grid->m_pElement)->FieldCollection(field))
                step.FieldSettings(collection);
            changed = change();
            table->UpdateColumnPositions();
            step.Push(kLayoutCaption);
        }
    }
    table->RedrawWithCompanion();
    RefreshValues();
    return changed;
}

bool CPropertiesWnd::WriteShownField(CBaseData& element, int field, const std::wstring& text) {
    if (!FieldTakesText(element, field) || !element.IsFieldEditable(field)) {
        RefreshValues();
        return false;
    }
    std::wstring before;
    element.GetFieldText(field, before);
    if (before == text) return false;
    return ChangeShownLayout([&] {
        std::wstring value = text;
        return element.SetFieldText(field, value);
    });
}

bool CPropertiesWnd::WriteLayoutValue(int field, const std::wstring& text) {
    CGridTable* table = LayoutShownTable();
    if (!table || table->IsDocumentReadOnly()) return false;
    CGridLayout& layout = table->GetLayout();
    if (field == kSheetNameField && FieldTakesText(layout, field)) {
        // A locked layout keeps its sheet's name too.
        if (!layout.IsFieldEditable(field)) {
            RefreshValues();
            return false;
        }
        // The part's rename: an empty name is refused with its message,
        // and the tab follows.
        if (auto* part = dynamic_cast<CViewPartCore*>(table->Part)) {
            bool renamed = false;
            {
                ValueGuard<bool> lock(m_bFillLock, true);
                renamed = part->RenameSheet(text);
            }
            RefreshValues();
            return renamed;
        }
    }
    return WriteShownField(layout, field, text);
}

bool CPropertiesWnd::WriteColumnValue(int field, const std::wstring& text) {
    if (!ColumnShownTable()) return false;
    return WriteShownField(*m_grid->m_pElement, field, text);
}

}  // namespace lumora
