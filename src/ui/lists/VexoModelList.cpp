#include "ui/lists/VexoModelList.h"

#include <wx/bmpbuttn.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "document/VexoDoc.h"
#include "model/core/Types.h"
#include "model/options/VexoData.h"
#include "model/records/BaseHier.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "platform/FilePath.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/lists/PaneButtons.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/places/PlaceArray.h"

namespace lumora {

namespace {

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

// What an item stands for: a model, its unread placeholder, a category or
// an element of the read model.
struct ModelEntry : wxTreeItemData {
    enum Kind { Model, Dummy, Category, Element, View } kind;
    int code = 0;
    CBaseData* element = nullptr;
    CDocView* view = nullptr;
    explicit ModelEntry(Kind k) : kind(k) {}
};

ModelEntry* DataOf(const wxTreeCtrl& tree, const wxTreeItemId& item) {
    return item.IsOk() ? static_cast<ModelEntry*>(tree.GetItemData(item)) : nullptr;
}

// Calendars and milestones by their names, the others by their labels.
std::wstring LabelOf(CBaseData* element) {
    if (auto* calendar = dynamic_cast<CCalendar*>(element)) return calendar->Name;
    if (auto* milestone = dynamic_cast<CHoliday*>(element)) return milestone->Name;
    std::wstring text;
    element->GetLabel(text, 12);
    return text;
}

}  // namespace

std::wstring ModelFolder() {
    CVexoData& o = Options();
    if (!o.ModelDir.empty()) return o.GetModelDir();
    if (o.ConfigFolder.empty()) return {};
    return o.ConfigFolder + (o.ConfigFolder.back() == L'/' ? L"" : L"/") + L"Mallit_3_5/";
}

CVexoModelList::CVexoModelList(CVexoModelList2* page, wxWindow* parent)
    : wxTreeCtrl(parent, CVexoModelList2::IdTree, wxDefaultPosition, wxDefaultSize,
                 wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS | wxTR_SINGLE | wxTR_LINES_AT_ROOT),
      m_page(page) {
    SetName("ModelList");
    AddRoot(wxString());
    Bind(wxEVT_TREE_ITEM_EXPANDING, &CVexoModelList::OnExpanding, this);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CVexoModelList::OnActivated, this);
    Bind(wxEVT_RIGHT_UP, &CVexoModelList::OnRightUp, this);
    Bind(wxEVT_KEY_DOWN, &CVexoModelList::OnKeyDown, this);
}

void CVexoModelList::FillList() {
    DeleteChildren(GetRootItem());
    if (!m_page->ModelNames) return;
    for (const std::wstring& name : m_page->ModelNames()) {
        const wxTreeItemId item = AppendItem(GetRootItem(), Wx(name), -1, -1, new ModelEntry(ModelEntry::Model));
        CVexoDoc* doc = m_page->Model ? m_page->Model(name, false) : nullptr;
        if (doc) AddCategories(item, *doc);
        else AppendItem(item, wxString(), -1, -1, new ModelEntry(ModelEntry::Dummy));
    }
}

void CVexoModelList::AddCategories(const wxTreeItemId& model, CVexoDoc& doc) {
    auto category = [&](int text, int code) {
        auto* data = new ModelEntry(ModelEntry::Category);
        data->code = code;
        return AppendItem(model, Wx(LoadResText(text)), -1, -1, data);
    };
    auto element = [&](const wxTreeItemId& parent, CBaseData* e) {
        auto* data = new ModelEntry(ModelEntry::Element);
        data->element = e;
        data->code = e->GetTypeCode();
        return AppendItem(parent, Wx(LabelOf(e)), -1, -1, data);
    };
    // An outline from its first top-level element along the sibling links
    // (a link to itself ends a chain), each element's children below it.
    auto outline = [&](const wxTreeItemId& parent, CBaseArray& list) {
        std::vector<std::pair<wxTreeItemId, CBaseHier*>> work;
        auto siblings = [&](const wxTreeItemId& under, CBaseHier* first) {
            for (CBaseHier* h = first; h; h = h->Next == h ? nullptr : h->Next) work.emplace_back(element(under, h), h);
        };
        CBaseHier* first = nullptr;
        for (CBaseData* d : list)
            if (auto* h = dynamic_cast<CBaseHier*>(d); h && !h->Parent) {
                first = h;
                break;
            }
        siblings(parent, first);
        for (size_t k = 0; k < work.size(); ++k) {
            const auto [item, hier] = work[k];  // a copy: the list grows below
            siblings(item, hier->FirstChild);
        }
    };
    auto flat = [&](const wxTreeItemId& parent, CBaseArray& list) {
        for (CBaseData* d : list) element(parent, d);
    };
    if (CProject* p = doc.GetProject(0)) outline(category(106, DataType::Task), p->Tasks);
    outline(category(108, DataType::TaskPool), doc.TaskPools());
    outline(category(71, DataType::Place), doc.GetPlaceArray());
    outline(category(109, DataType::Resource), doc.ResourcePools());
    flat(category(729, DataType::Calendar), doc.CalendarList());
    outline(category(34550, DataType::SupplyPool), doc.SupplyPools());
    flat(category(34797, 44), doc.Milestones());
    const wxTreeItemId views = category(594, 47);
    for (const auto& v : doc.Views) {
        auto* data = new ModelEntry(ModelEntry::View);
        data->view = v.get();
        AppendItem(views, Wx(v->GetViewName()), -1, -1, data);
    }
}

wxTreeItemId CVexoModelList::ModelItem(const std::wstring& name) const { return Child(GetRootItem(), name); }

wxTreeItemId CVexoModelList::Child(const wxTreeItemId& parent, const std::wstring& text) const {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId it = GetFirstChild(parent, cookie); it.IsOk(); it = GetNextChild(parent, cookie))
        if (EqualsNoCase(GetItemText(it).ToStdWstring(), text)) return it;
    return {};
}

void CVexoModelList::LoadItem(const wxTreeItemId& item) {
    ModelEntry* data = DataOf(*this, item);
    if (!data || data->kind != ModelEntry::Model || !m_page->Model) return;
    const std::wstring name = GetItemText(item).ToStdWstring();
    if (m_page->Model(name, false)) return;
    CVexoDoc* doc = m_page->Model(name, true);
    if (!doc) return;
    DeleteChildren(item);
    AddCategories(item, *doc);
}

void CVexoModelList::ApplySelected() {
    const wxTreeItemId item = GetSelection();
    ModelEntry* data = DataOf(*this, item);
    if (!data) return;
    if (data->kind == ModelEntry::Model) {
        if (m_page->ApplyModel) m_page->ApplyModel(GetItemText(item).ToStdWstring());
        return;
    }
    if (data->kind != ModelEntry::Element && data->kind != ModelEntry::View && data->kind != ModelEntry::Category) return;
    // The model of the element: the top-level item above it.
    wxTreeItemId top = item;
    while (GetItemParent(top).IsOk() && GetItemParent(top) != GetRootItem()) top = GetItemParent(top);
    CVexoDoc* model = m_page->Model ? m_page->Model(GetItemText(top).ToStdWstring(), false) : nullptr;
    if (!model) return;
    if (data->kind == ModelEntry::Category) {
        if (m_page->ApplyCategory) m_page->ApplyCategory(*model, data->code);
    } else if (m_page->ApplyElement) {
        m_page->ApplyElement(*model, data->element, data->view);
    }
}

void CVexoModelList::OnExpanding(wxTreeEvent& event) {
    LoadItem(event.GetItem());
    event.Skip();
}

void CVexoModelList::OnActivated(wxTreeEvent& event) {
    ModelEntry* data = DataOf(*this, event.GetItem());
    if (data && data->kind != ModelEntry::Dummy) ApplySelected();
    else event.Skip();
}

void CVexoModelList::OnRightUp(wxMouseEvent& event) {
    wxMenu menu;
    menu.Append(kOpenFolder, Wx(LoadResText(kOpenFolder)));
    if (GetPopupMenuSelectionFromUser(menu, event.GetPosition()) == kOpenFolder) OpenFolder(ModelFolder());
}

void CVexoModelList::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_F5 && m_page->Reload) {
        m_page->Reload();
        return;
    }
    event.Skip();
}

CVexoModelList2::CVexoModelList2(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    SetName("ModelPage");
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    auto run = [this](int command) {
        if (command == kApply) List->ApplySelected();
        else if (command == kChooseFolder) {
            std::wstring folder = ModelFolder();
            if (AskFolder && AskFolder(folder) && !folder.empty() && FolderChosen) FolderChosen(folder);
        }
    };
    AddPaneButton(this, tools, kChooseFolder, wxART_FOLDER_OPEN, LoadResText(636), run);
    // The apply button's tooltip: the second line of its text when it has two.
    std::wstring apply = LoadResText(735);
    if (const size_t nl = apply.find(L'\n'); nl != std::wstring::npos && nl + 1 < apply.size()) apply = apply.substr(nl + 1);
    AddPaneButton(this, tools, kApply, wxART_GO_FORWARD, apply, run);
    AddPaneButton(this, tools, kNone, wxART_DELETE, LoadResText(736), run)->Enable(false);
    List = new CVexoModelList(this, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tools, 0, wxEXPAND);
    sizer->Add(List, 1, wxEXPAND);
    SetSizer(sizer);
}

}  // namespace lumora
