#include "ui/lists/VexoFilterList.h"

#include <wx/aui/auibook.h>
#include <wx/menu.h>

#include "document/VexoDoc.h"
#include "model/records/Filter.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/lists/VexoModelList.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

namespace {

// A filter item names its model and its place in the model's list: the
// sets themselves go with the model when it is read again.
struct FilterEntry : wxTreeItemData {
    int index = -1;  // -1: a model or its unread placeholder
    explicit FilterEntry(int i) : index(i) {}
};

}  // namespace

bool ApplyFilterToPart(CViewPartCore& part, const CQFilterArray& set) {
    CQFilterArray taken;
    taken.Name = set.Name;
    taken.Number = set.Number;
    CBaseArray* collection = part.GetDataArray();
    if (!collection) return false;
    for (const auto& condition : set) {
        // Picked, linked or outline conditions name elements of the model,
        // not of this plan; a field the table's collection lacks is another
        // kind's.
        const int op = condition->Operator;
        if (op == CQFilter::Marked || op == CQFilter::Linked || op == CQFilter::ThisOrBelow) return false;
        if (condition->Field < 0 || condition->Field >= collection->GetFieldCount()) return false;
        if (condition->DataType != 0 && condition->DataType != part.DataType) return false;
        auto copy = std::make_unique<CQFilter>(*condition);
        // The model's collection is not this document's.
        copy->Collection = collection;
        copy->DataType = part.DataType;
        copy->Register = part.RegisterIndex;
        taken.AddUnique(std::move(copy));
    }
    part.Filters = taken;
    part.RefreshFilteredRows();
    return true;
}

CVexoFilterList::CVexoFilterList(wxWindow* parent)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS | wxTR_SINGLE | wxTR_LINES_AT_ROOT) {
    SetName("FilterList");
    SetDoubleBuffered(true);
    AddRoot(wxString());
    Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& event) {
        if (!m_filling) LoadItem(event.GetItem());
        event.Skip();
    });
    Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& event) {
        if (FilterOf(event.GetItem())) ApplyItem(event.GetItem());
        else event.Skip();
    });
    Bind(wxEVT_RIGHT_DOWN, [](wxMouseEvent&) {});
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) {
        wxMenu menu;
        menu.Append(kOpenFolder, wxString(LoadResText(kOpenFolder).c_str()));
        if (GetPopupMenuSelectionFromUser(menu, event.GetPosition()) == kOpenFolder) OpenFolder(ModelFolder());
    });
}

CVexoFilterList* CVexoFilterList::InBar(wxAuiNotebook* bar) {
    if (!bar) return nullptr;
    for (size_t i = 0; i < bar->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CVexoFilterList*>(bar->GetPage(i))) return page;
    return nullptr;
}

void CVexoFilterList::FillList() {
    m_filling = true;
    DeleteChildren(GetRootItem());
    if (ModelNames) {
        for (const std::wstring& name : ModelNames()) {
            const wxTreeItemId item = AppendItem(GetRootItem(), wxString(name.c_str()), -1, -1, new FilterEntry(-1));
            if (CVexoDoc* doc = Model ? Model(name, false) : nullptr) AddFilters(item, *doc);
            else AppendItem(item, wxString(), -1, -1, new FilterEntry(-1));
        }
    }
    m_filling = false;
}

void CVexoFilterList::AddFilters(const wxTreeItemId& model, CVexoDoc& doc) {
    for (size_t k = 0; k < doc.NamedFilters.size(); ++k)
        AppendItem(model, wxString(doc.NamedFilters[k]->Name.c_str()), -1, -1, new FilterEntry(static_cast<int>(k)));
}

void CVexoFilterList::LoadItem(const wxTreeItemId& item) {
    if (!item.IsOk() || GetItemParent(item) != GetRootItem() || !Model) return;
    const std::wstring name = GetItemText(item).ToStdWstring();
    if (Model(name, false)) return;
    CVexoDoc* doc = Model(name, true);
    if (!doc) return;
    DeleteChildren(item);
    AddFilters(item, *doc);
}

wxTreeItemId CVexoFilterList::Child(const wxTreeItemId& parent, const std::wstring& text) const {
    const wxTreeItemId under = parent.IsOk() ? parent : GetRootItem();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId it = GetFirstChild(under, cookie); it.IsOk(); it = GetNextChild(under, cookie))
        if (EqualsNoCase(GetItemText(it).ToStdWstring(), text)) return it;
    return {};
}

const CQFilterArray* CVexoFilterList::FilterOf(const wxTreeItemId& item) const {
    if (!item.IsOk() || !Model) return nullptr;
    const auto* entry = static_cast<const FilterEntry*>(GetItemData(item));
    if (!entry || entry->index < 0) return nullptr;
    const wxTreeItemId model = GetItemParent(item);
    CVexoDoc* doc = model.IsOk() ? Model(GetItemText(model).ToStdWstring(), false) : nullptr;
    if (!doc || static_cast<size_t>(entry->index) >= doc->NamedFilters.size()) return nullptr;
    return doc->NamedFilters[static_cast<size_t>(entry->index)].get();
}

void CVexoFilterList::ApplyItem(const wxTreeItemId& item) {
    const CQFilterArray* set = FilterOf(item);
    if (set && Apply) Apply(*set);
}

}  // namespace lumora
