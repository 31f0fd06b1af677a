// The part's side of its item tree: what the tree lists, the pane beside the
// table with its buttons, and the tree's menu.
#include <wx/button.h>
#include <wx/checkbox.h>

#include <cwctype>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/records/TimeValue.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/ValueQuestions.h"
#include "views/viewpart/VexoViewPart.h"
#include "views/viewpart/VexoViewPartTree.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {

// The register kinds and the first field of their names in the catalogue of
// the collection that holds the field.
struct RegisterKind {
    int Type;
    int MenuFirst;
};
constexpr RegisterKind kRegisterKinds[] = {{10, 850}, {13, 900}, {14, 950}, {16, 980}};
constexpr int kSaveSetCaption = 506, kDeleteSetCaption = 484;

// The caption of register i of a kind: the field's name in its collection.
std::wstring RegisterCaption(CVexoDoc& doc, int type, int i) {
    std::wstring text;
    CProject* project = doc.GetProject(0);
    switch (type) {
        case 10:
            if (project) project->Tasks.GetFieldName(207 + i, text);
            break;
        case 13:
            if (project) project->Assignments.GetFieldName(75 + i, text);
            break;
        case 14: doc.Projects().GetFieldName(207 + i, text); break;
        default: doc.GetPlaceArray().GetFieldName(205 + i, text); break;
    }
    return text;
}


// A group's caption: the collection's name, else the data type's caption
// (string id) where the collection gives only its class's code name.
std::wstring GroupCaption(CBaseArray& a, int caption) {
    std::wstring text;
    a.GetClassName(text);
    if (text.empty() || (text.size() > 1 && text[0] == L'C' && iswupper(text[1])) || text == L"Default")
        text = LoadResText(caption);
    return text;
}

}  // namespace

bool CVexoViewPart::IsItemTreeShown() {
    return View && View->HasItemTreeSetting() ? View->ShowsItemTrees() : m_ownTreeShown;
}

int CVexoViewPart::GetTreePaneWidth() {
    if (!IsItemTreeShown()) return 0;
    const int width = View && View->HasItemTreeSetting() ? View->ItemTreeWidth() : 200;
    return width > 0 ? width : 200;
}

bool CVexoViewPart::CreateItemTree() {
    if (ItemTree) return true;
    if (!GetHandle()) return false;
    auto* tree = new CVexoViewPartTree;
    if (!tree->Create(this, this)) {
        delete tree;
        return false;
    }
    ItemTree = tree;
    ItemTree->SetToolTip(wxString(LoadResText(705).c_str()));
    BuildTreeButtons();
    ItemTree->Show(IsItemTreeShown());
    return true;
}

void CVexoViewPart::BuildTreeButtons() {
    // Made once; after a language switch they only take their texts again.
    // Their commands are bound here: the ids are beyond the toolkit's
    // window ids.
    if (!TreeClearButton) {
        TreeClearButton = new wxButton(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        TreeClearButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClearItemTree(); });
    }
    TreeClearButton->SetLabel(wxString(LoadResText(34010).c_str()));
    const int captions[4] = {34101, 660, 659, 34930};
    for (size_t k = 0; k < TreeButtons.size(); ++k) {
        const int id = kTreeButtonIds[k];
        if (!TreeButtons[k]) {
            auto* box = new wxCheckBox(this, wxID_ANY, wxString());
            box->Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { ToggleTreeOption(id); });
            TreeButtons[k] = box;
        }
        TreeButtons[k]->SetLabel(wxString(LoadResText(captions[k]).c_str()));
    }
}

void CVexoViewPart::InsertTreeElement(CBaseData* object, const wxTreeItemId& parent) {
    if (!object || !ItemTree) return;
    const wxTreeItemId item = ItemTree->AddItem(parent, TreeCaption(object), {TreeItemData::Object, 0, object});
    auto* h = dynamic_cast<CBaseHier*>(object);
    if (!h || !h->HasChildren()) return;
    for (CBaseHier* c = h->FirstChild; c && c != h; c = c->NextSibling()) InsertTreeElement(c, item);
}

CBaseArray* CVexoViewPart::RegisterArray(int type, int index) {
    CBaseArray* a = GetDataArray(nullptr, type, index);
    return a && a->GetSize() > 0 ? a : nullptr;
}

std::vector<std::pair<int, std::wstring>> CVexoViewPart::RegisterTreeEntries() {
    std::vector<std::pair<int, std::wstring>> out;
    CVexoDoc* doc = GetDocument();
    if (!doc) return out;
    for (const RegisterKind& kind : kRegisterKinds)
        for (int i = 0; i < 30; ++i)
            if (RegisterArray(kind.Type, i)) out.emplace_back(kind.MenuFirst + i, RegisterCaption(*doc, kind.Type, i));
    return out;
}

void CVexoViewPart::FillItemTree() {
    if (SuppressTreeFill) return;
    if (!CreateItemTree()) return;
    if (TreeField == 0) return;
    CVexoDoc* doc = GetDocument();
    CVexoViewPartTree& tree = *ItemTree;
    tree.Busy = true;
    tree.DeleteAllItems();
    tree.AddRoot(wxString());
    TreeChecked.clear();
    const bool values[4] = {(TreeOptions & 1) != 0, Sumtasks, Subtasks, (TreeOptions & 2) != 0};
    for (size_t k = 0; k < TreeButtons.size(); ++k)
        if (TreeButtons[k]) TreeButtons[k]->SetValue(values[k]);
    if (!doc) {
        tree.Busy = false;
        return;
    }
    auto roots = [&](CBaseArray* a, const wxTreeItemId& parent) {
        auto* h = dynamic_cast<CHierArray*>(a);
        if (!h) {
            if (a)
                for (CBaseData* d : *a) InsertTreeElement(d, parent);
            return;
        }
        for (CBaseHier* r = h->FirstRoot; r; r = r->NextSibling()) InsertTreeElement(r, parent);
    };
    auto allTasks = [&](const wxTreeItemId& parent) {
        for (int p = 0; p < doc->Projects().GetSize(); ++p) roots(&doc->GetProject(p)->Tasks, parent);
    };
    // Periods: years, quarters, months and weeks of the document's time.
    if (TreeField == 22 || TreeField == 100) {
        TimeValue start = 32535244799, finish = 0;
        doc->GetTimeRange(start, finish);
        const wxTreeItemId root = tree.AddItem(wxTreeItemId(), LoadResText(34141), {});
        const int units[4] = {2, 3, 4, 6};
        const int captions[4] = {577, 578, 579, 36};
        for (size_t level = 0; level < 4; ++level) {
            const wxTreeItemId node = tree.AddItem(root, LoadResText(captions[level]), {});
            auto& list = m_treePeriodLists[level];
            list.clear();
            const std::vector<TimeValue> starts = finish > start ? PeriodStarts(units[level], start, finish)
                                                                 : std::vector<TimeValue>();
            for (size_t k = 0; k + 1 < starts.size(); ++k) {
                auto period = std::make_unique<CTimeValue>();
                period->Start = starts[k];
                period->Finish = starts[k + 1];
                if (period->Finish < start || period->Start > finish) continue;
                std::wstring caption;
                const TimeValue t = period->Start;
                switch (units[level]) {
                    case 2: caption = TIME::Format(t, L"%Y"); break;
                    case 3: caption = Format(L"Q%d/%d", TIME::GetMonth(t) / 3 + 1, TIME::GetYear(t)); break;
                    case 4: caption = TIME::Format(t, L"%m/%Y"); break;
                    default: caption = Format(L"%d/%d", TIME::GetWeekNumber(t), TIME::GetYear(t)); break;
                }
                tree.AddItem(node, caption, {TreeItemData::Period, 0, period.get()});
                list.push_back(std::move(period));
            }
        }
    }
    if (TreeField == 22) {
        CProject* project = doc->GetProject(0);
        if (project) allTasks(tree.AddItem(wxTreeItemId(), GroupCaption(project->Tasks, 106), {}));
        const wxTreeItemId pools = tree.AddItem(wxTreeItemId(), GroupCaption(doc->TaskPools(), 108), {});
        tree.AddItem(pools, std::wstring(), {TreeItemData::NoneEntry, 1003});
        roots(&doc->TaskPools(), pools);
        const wxTreeItemId resources = tree.AddItem(wxTreeItemId(), GroupCaption(doc->ResourcePools(), 109), {});
        tree.AddItem(resources, std::wstring(), {TreeItemData::NoneEntry, 1004});
        roots(&doc->ResourcePools(), resources);
        const wxTreeItemId places = tree.AddItem(wxTreeItemId(), GroupCaption(doc->GetPlaceArray(), 71), {});
        tree.AddItem(places, std::wstring(), {TreeItemData::NoneEntry, 1007});
        roots(&doc->GetPlaceArray(), places);
        roots(&doc->Projects(), tree.AddItem(wxTreeItemId(), GroupCaption(doc->Projects(), 50), {}));
        for (const RegisterKind& kind : kRegisterKinds)
            for (int i = 0; i < 30; ++i)
                if (CBaseArray* a = RegisterArray(kind.Type, i))
                    roots(a, tree.AddItem(wxTreeItemId(), RegisterCaption(*doc, kind.Type, i), {}));
    }
    // The named conditions of the options, with their sub-groups.
    if ((TreeField == 22 || TreeField == 101) && !Options().Filters.empty()) {
        const wxTreeItemId root = tree.AddItem(wxTreeItemId(), LoadResText(40), {});
        wxTreeItemId group = root;
        for (CStringData3& record : Options().Filters) {
            if (record.Text2.empty()) group = tree.AddItem(root, record.Text1, {});
            else tree.AddItem(group, record.Text1, {TreeItemData::Condition, 0, nullptr, &record});
        }
    }
    // The document's named filters; checking one filters nothing.
    if (TreeField == 22 && ShowNamedFilters && !doc->NamedFilters.empty()) {
        const wxTreeItemId root = tree.AddItem(wxTreeItemId(), LoadResText(705), {});
        for (const auto& set : doc->NamedFilters)
            tree.AddItem(root, set->Name, {TreeItemData::NamedFilter, 0, nullptr, nullptr, set.get()});
    }
    switch (TreeField) {
        case 1: allTasks(wxTreeItemId()); break;
        case 3: roots(&doc->TaskPools(), wxTreeItemId()); break;
        case 4: roots(&doc->ResourcePools(), wxTreeItemId()); break;
        case 7: roots(&doc->GetPlaceArray(), wxTreeItemId()); break;
        case 8:
            if (CProject* p = doc->GetProject(0))
                roots(&p->Links, wxTreeItemId());
            break;
        case 9: roots(&doc->Projects(), wxTreeItemId()); break;
        case 10:
        case 13:
        case 14:
        case 16:
            if (TreeRegisterIndex >= 0 && TreeRegisterIndex < 30)
                roots(RegisterArray(TreeField, TreeRegisterIndex), wxTreeItemId());
            break;
        default: break;
    }
    if (TreeChecked.size() != TreeItems.size()) {
        SyncTreeChecks();
        tree.CollectCheckedItems();
    }
    tree.Busy = false;
}

void CVexoViewPart::SyncTreeChecks() {
    if (TreeField == 0 || !ItemTree) return;
    const bool busy = ItemTree->Busy;
    ItemTree->Busy = true;
    for (const wxTreeItemId& item : ItemTree->AllItems())
        if (ItemTree->FindItem(item) >= 0) {
            ItemTree->SetChecked(item, true);
            ItemTree->EnsureVisible(item);
        }
    ItemTree->Busy = busy;
}

void CVexoViewPart::PrepareItemTree() {
    if (ItemTree) FillItemTree();
    else ResolveTreeItems();
}

bool CVexoViewPart::FieldGroupMatches(int field, const std::wstring& text) {
    if (!ItemTree) return false;
    const wxTreeItemId item = ItemTree->FindItemByData({TreeItemData::Field, field});
    if (!item.IsOk()) return false;
    std::vector<wxTreeItemId> children;
    if (ItemTree->GetChildItems(item, children) == 0)
        return EqualsNoCase(ItemTree->GetItemText(item).ToStdWstring(), text);
    for (const wxTreeItemId& c : children)
        if (ItemTree->IsChecked(c) && EqualsNoCase(ItemTree->GetItemText(c).ToStdWstring(), text)) return true;
    return false;
}

void CVexoViewPart::OnTreeChecksChanged() {
    if (!ItemTree) return;
    ItemTree->Busy = true;
    ItemTree->CollectCheckedItems();
    RefreshGrid();
    Redraw();
    ItemTree->Busy = false;
}

void CVexoViewPart::RestartItemTree(int field, int index) {
    TreeChecked.clear();
    TreeItems.clear();
    TreeField = field;
    TreeRegisterIndex = index;
    if (ItemTree) ItemTree->UnselectAll();
    FillItemTree();
}

void CVexoViewPart::ClearTreeChecks() {
    CViewPartCore::ClearTreeChecks();
    if (!ItemTree) return;
    ItemTree->Busy = true;
    for (const wxTreeItemId& item : ItemTree->AllItems()) ItemTree->SetChecked(item, false);
    ItemTree->Busy = false;
}

void CVexoViewPart::ClearItemTree() {
    TreeOptions = 0;
    ShowPredSucc = ShowSubTasks = Subtasks = Sumtasks = false;
    Filters.RemoveAll();
    FilterIds.clear();
    FilterProjects.clear();
    RestartItemTree(22, -1);
    RefreshGrid();
    Redraw();
}

void CVexoViewPart::ToggleTreeOption(int id) {
    switch (id) {
        case Cmd::TreeReversed: TreeOptions ^= 1; break;
        case Cmd::TreeChartsOnly: TreeOptions ^= 2; break;
        case Cmd::TreeSummaryTasks: Sumtasks = !Sumtasks; break;
        case Cmd::TreeSubtasks: Subtasks = !Subtasks; break;
        default: return;
    }
    RefreshGrid();
    Redraw();
}

void CVexoViewPart::ToggleItemTreePane() {
    const bool shown = !IsItemTreeShown();
    // The view keeps the switch in the file: one step of its configuration.
    const bool viewSetting = View && View->HasItemTreeSetting();
    CEditCommit step(viewSetting ? GetDocument() : nullptr);
    step.Views();
    if (viewSetting) View->SetShowsItemTrees(shown);
    else m_ownTreeShown = shown;
    if (shown) {
        if (View && View->HasItemTreeSetting() && View->ItemTreeWidth() <= 0) View->SetItemTreeWidth(200);
        if (TreeField == 0) {
            TreeField = 22;
            TreeRegisterIndex = -1;
            FillItemTree();
            RefreshGrid();
            Redraw();
        } else {
            FillItemTree();
        }
    }
    LayoutDirty = true;
    if (View && View->HasItemTreeSetting()) View->LayoutParts();
    else RecalcLayout();
    // The part has laid itself out: the step asks for no refresh.
    step.Push(ViewStepCaption(), Refresh::NoPanels | Refresh::NoProperties | Refresh::NoDateButtons | Refresh::NoViews |
                                     Refresh::NoWaitCursor | Refresh::NotModified);
    if (shown && ItemTree) ItemTree->SetFocus();
}

void CVexoViewPart::RunTreeMenuCommand(int id) {
    CVexoDoc* doc = GetDocument();
    if (id == 506) {
        CValueQuestion question;
        question.Parent = this;
        question.Caption = LoadResText(34097);
        question.Prompt = LoadResText(57645);
        question.HideCheck = true;
        // Cancel keeps nothing.
        if (!doc || !AskValue(question)) return;
        CVexoVPTItemArray set;
        set.Name = question.Value;
        set.Items = TreeItems;
        // The saved sets are the document's settings: one step of them.
        CEditCommit step(doc);
        step.Settings();
        doc->TreeItemSets.push_back(std::move(set));
        step.Push(kSaveSetCaption);
        return;
    }
    if (id >= 4000 && id < 8000) {
        const size_t k = static_cast<size_t>(id - 4000);
        if (!doc || k >= doc->TreeItemSets.size()) return;
        RestartItemTree(22, -1);
        TreeItems = doc->TreeItemSets[k].Items;
        FillItemTree();
        if (ItemTree && ItemTree->GetCount() > 0) SyncTreeChecks();
        RefreshGrid();
        Redraw();
        return;
    }
    if (id >= 8000 && id < 12000) {
        const size_t k = static_cast<size_t>(id - 8000);
        if (!doc || k >= doc->TreeItemSets.size()) return;
        CEditCommit step(doc);
        step.Settings();
        doc->TreeItemSets.erase(doc->TreeItemSets.begin() + static_cast<std::ptrdiff_t>(k));
        step.Push(kDeleteSetCaption);
        return;
    }
    int field = -1, index = -1;
    switch (id) {
        case 1:
        case 2: field = 22; break;
        case 400: field = 9; break;
        case 401: field = 2; break;
        case 402: field = 4; break;
        case 403: field = 1; break;
        case 404: field = 3; break;
        case 543: field = 7; break;
        case 2000: field = 100; break;
        case 2002: field = 101; break;
        default:
            for (const RegisterKind& kind : kRegisterKinds)
                if (id >= kind.MenuFirst && id < kind.MenuFirst + 30) {
                    field = kind.Type;
                    index = id - kind.MenuFirst;
                }
            break;
    }
    if (field < 0) return;
    if (id == 2 && ItemTree)
        for (const wxTreeItemId& item : ItemTree->AllItems()) ItemTree->SetChecked(item, false);
    RestartItemTree(field, index);
    RefreshGrid();
    Redraw();
}

}  // namespace lumora
