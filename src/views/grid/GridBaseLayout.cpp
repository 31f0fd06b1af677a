// A table's layout from the base document: the first table there that
// shows the same data type is the model of every new or reset table.
#include <algorithm>
#include <utility>
#include <vector>

#include "document/VexoDoc.h"
#include "platform/Resources.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridBaseLayout.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
constexpr int kLayoutCaption = 463;
constexpr int kBaseTablesCaption = 618;
constexpr int kBaseLayouts = kBaseLayoutLast - kBaseLayoutFirst + 1;
// A view offers at most this many parts as models.
constexpr int kModelPartsPerView = 5;

CVexoView* ViewOfPart(CVexoDoc* base, CVexoViewPart* part) {
    for (auto& entry : base->Views)
        if (auto* view = dynamic_cast<CVexoView*>(entry.get()))
            for (int k = 0; k < CVexoView::kMaxParts; ++k)
                if (view->GetViewPart(k) == part) return view;
    return nullptr;
}
}  // namespace

// A table made on its own never takes the application's base, so a
// document's stored views keep their layouts.
std::vector<CVexoViewPart*> BaseTableParts(CVexoDoc* doc, int type, bool picked) {
    std::vector<CVexoViewPart*> out;
    CVexoDoc* base = !doc ? nullptr : picked ? BaseDocumentOf(doc) : doc->BaseDocument;
    if (!base || base == doc) return out;
    for (auto& entry : base->Views) {
        auto* view = dynamic_cast<CVexoView*>(entry.get());
        if (!view) continue;
        const int parts = std::min({view->ViewPartCount, kModelPartsPerView, CVexoView::kMaxParts});
        for (int k = 0; k < parts; ++k) {
            CVexoViewPart* part = view->GetViewPart(k);
            // A part that never had a table has no layout to give.
            if (part && part->DataType == type && (part->Grid || part->HasKeptSettings(CVexoViewPart::SlotTable)))
                out.push_back(part);
        }
    }
    return out;
}

CMenuNode BaseLayoutMenu(CGridTable& table) {
    CMenuNode menu = CMenuNode::Popup(LoadResString(kBaseTablesCaption));
    CVexoDoc* doc = table.GetDocument();
    const std::vector<CVexoViewPart*> parts = BaseTableParts(doc, table.GetDataType(), true);
    std::wstring caption;
    for (size_t k = 0; k < parts.size() && k < static_cast<size_t>(kBaseLayouts); ++k) {
        CVexoView* view = ViewOfPart(BaseDocumentOf(doc), parts[k]);
        parts[k]->GetDataTypeCaption(caption);
        menu.Append(CMenuNode::Item(kBaseLayoutFirst + static_cast<int>(k),
                                    (view ? view->ViewName : std::wstring()) + L"\\" + caption));
    }
    return menu;
}

void CGridTable::TakeModelLook(CGridTable& model, int type) {
    // The table's first fill stays its own.
    WindowBackground() = model.WindowBackground();
    Fill2 = model.Fill2;
    CGridLayout& layout = *m_layout;
    // Only the one type's sets are replaced; the scope goes back after, so
    // that a later whole copy still takes every type.
    const int32_t scope = layout.CopyScope;
    layout.CopyScope = type;
    layout.CopyFrom(model.GetLayout());
    layout.CopyScope = scope;
    layout.CurrentType = type;
    // The model's collections are the base document's: the table's own go in.
    BindTypeSheets(type, GetDataArray());
    CArrayOfGridColumnArrays& sheets = layout.GetTypeSheets(type);
    for (int s = 0; s < sheets.GetSize(); ++s) sheets.GetAt(s).SetDataArray(GetDataArray());
    if (layout.CurrentSheet < 0 || layout.CurrentSheet >= sheets.GetSize()) layout.CurrentSheet = 0;
}

void CGridTable::AppendModelElementColumns() {
    CVexoDoc* doc = GetDocument();
    if (!doc || doc->MultiProject || Standalone) return;
    const int type = GetDataType();
    CArrayOfGridColumnArrays& sheets = m_layout->GetTypeSheets(std::clamp(type, 0, kGridDataTypes - 1));
    if (sheets.IsEmpty()) return;
    CGridColumnArray& set = sheets.GetAt(std::clamp(m_layout->CurrentSheet, 0, sheets.GetSize() - 1));
    // The five options: 1 task pools, 2 supply pools, 3 progress, 4
    // resources, 5 places.
    const auto on = [&](int group) { return set.GroupOn(group); };
    if (!(on(1) || on(2) || on(3) || on(4) || on(5))) return;
    CBaseArray* data = GetDataArray();
    auto block = [&](int kind, bool inUse, int group, bool placeFlags = false) {
        set.AppendElementColumns(data, ElementColumnElements(*doc, kind, inUse),
                                 &set.Groups[static_cast<size_t>(group - 1)].Chosen, placeFlags);
    };
    auto single = [&](int kind, bool inUse) {
        set.AppendElementColumns(data, ElementColumnElements(*doc, kind, inUse), nullptr);
    };
    const bool tasksOrPools = type == DataType::Task || type == DataType::TaskPool;
    if (on(3)) block(DataType::Progress, false, 3);
    else if (on(2) && type == DataType::Task) block(DataType::SupplyPool, true, 2, true);
    else if (on(4) && type == DataType::Task) block(DataType::Resource, true, 4);
    else if (on(5) && type == DataType::TaskPool) block(DataType::Place, false, 5);
    else if (on(1) && type == DataType::Place) single(DataType::TaskPool, true);
    else if (RelatedType == 3 && tasksOrPools) single(DataType::Place, false);
    else if (RelatedType == 4 && tasksOrPools) single(DataType::Resource, false);
    else if (RelatedType == 23 && tasksOrPools) single(DataType::SupplyPool, false);
}

bool CGridTable::CopyLayoutFrom(CGridColumnArray* set) {
    const int type = std::clamp(GetDataType(), 0, kGridDataTypes - 1);
    const std::vector<CVexoViewPart*> parts = BaseTableParts(GetDocument(), type, false);
    if (parts.empty()) return false;
    CGridTable model;
    if (!parts.front()->ReadTableSettings(model)) return false;
    if (set) {
        const CArrayOfGridColumnArrays& from = std::as_const(model.GetLayout()).GetTypeSheets(type);
        // A model without a set of the type leaves the given set whole.
        if (from.IsEmpty()) return false;
        set->RemoveAll();
        set->CopyColumnsFrom(from.GetAt(0));
        m_layout->CurrentType = type;
        BindTypeSheets(type, GetDataArray());
        set->SetDataArray(GetDataArray());
    } else {
        TakeModelLook(model, type);
        if (Part) {
            Part->FillTableTabs(-1);
            Part->SelectTableLayout(0);
        }
    }
    AppendModelElementColumns();
    UpdateColumnPositions();
    RowsChanged();
    return true;
}

bool CGridTable::ApplyBaseLayout(int k) {
    const int type = std::clamp(GetDataType(), 0, kGridDataTypes - 1);
    const std::vector<CVexoViewPart*> parts = BaseTableParts(GetDocument(), type, true);
    if (k < 0 || k >= static_cast<int>(parts.size())) return false;
    CGridTable model;
    if (!parts[static_cast<size_t>(k)]->ReadTableSettings(model)) return false;
    ChangeLayout(kLayoutCaption, [&] {
        TakeModelLook(model, type);
        // A base table stored without sets of the type shows the default
        // ones, as it would on screen; they are made inside this step, not
        // later by whatever asks for the columns first.
        if (std::as_const(*m_layout).GetTypeSheets(type).IsEmpty()) LoadDefaultLayout();
    });
    UpdateColumnPositions();
    RowsChanged();
    if (Part) {
        Part->FillTableTabs(-1);
        Part->SelectTableLayout(0);
        Part->SetGridScrollRange(GetColumnCount());
    }
    RepaintNow();
    if (Companion) Companion->RedrawChart();
    return true;
}

}  // namespace lumora
