// The properties pane's page of a table's layout, shown when a sheet tab is
// pressed: the current sheet's name and the table's header font, header
// fill, grid line and information band fill. Every change is one layout
// step of the table, which undo takes back with the sheet's tab.
#include "document/VexoDoc.h"
#include "ui/frame/MainFrame.h"
#include "ui/properties/PropertiesWnd.h"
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

bool CPropertiesWnd::ChangeShownLayout(const std::function<bool()>& change) {
    CGridTable* table = LayoutShownTable();
    if (!table || !DocumentEditable()) return false;
    bool changed = false;
    m_bFillLock = true;
    table->ChangeLayout(kLayoutCaption, [&] { changed = change(); });
    m_bFillLock = false;
    table->RedrawWithCompanion();
    RefreshValues();
    return changed;
}

bool CPropertiesWnd::WriteLayoutValue(int field, const std::wstring& text) {
    CGridTable* table = LayoutShownTable();
    if (!table || !DocumentEditable()) return false;
    CGridLayout& layout = table->GetLayout();
    if (field == kSheetNameField) {
        // The part's rename: an empty name is refused with its message,
        // and the tab follows.
        if (auto* part = dynamic_cast<CViewPartCore*>(table->Part)) {
            m_bFillLock = true;
            const bool renamed = part->RenameSheet(text);
            m_bFillLock = false;
            RefreshValues();
            return renamed;
        }
    }
    std::wstring before;
    layout.GetFieldText(field, before);
    if (before == text) return false;
    return ChangeShownLayout([&] {
        std::wstring value = text;
        return layout.SetFieldText(field, value);
    });
}

}  // namespace lumora
