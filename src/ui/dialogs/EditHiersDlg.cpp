#include "ui/dialogs/EditHiersDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <unordered_set>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/dialogs/HierTree.h"

namespace lumora {

namespace {
constexpr int kCaption = 63;
constexpr int kRootText = 110;
const wchar_t* const kLoopMessage = L"Hierarchy creation causes a loop in hierarchical network!";

wxString Res(int id, const wchar_t* fallback) {
    const std::wstring s = LoadResString(id);
    return wxString(s.empty() ? fallback : s.c_str());
}

// The project whose member list the collection is; null for the
// document's own lists.
CProject* OwnerProject(CVexoDoc& doc, CHierArray* collection) {
    for (int p = 0; p < doc.Projects().GetSize(); ++p)
        if (CProject* project = doc.GetProject(p); project && static_cast<CBaseArray*>(&project->Tasks) == collection)
            return project;
    return nullptr;
}
}  // namespace

CEditHiersDlg::CEditHiersDlg(wxWindow* parent, CVexoDoc* doc, CHierArray* collection)
    : CVexoDlg(parent, kTemplate, Res(kCaption, L"Outline")), m_doc(doc), m_collection(collection) {
    if (m_collection) {
        m_nameField = m_collection->FindField(L"Name", 1);
        if (m_nameField < 0) m_nameField = m_collection->FindField(L"Name", 0);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_tree = new CHierTree(this, IdTree, wxDefaultPosition, wxSize(580, 520));
    top->Add(m_tree, 1, wxALL | wxEXPAND, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL), 0, wxRIGHT, 4);
    struct Button {
        int id, caption;
        const wchar_t* fallback;
    };
    // String 828 names the matrix's columns here: the button keeps its own.
    for (Button b : {Button{IdExpandAll, 0, L"Expand all"}, Button{IdCollapseAll, 478, L"Collapse all"},
                     Button{IdReverseSelected, 34157, L"Reverse"}, Button{IdReverseAll, 34683, L"Reverse all"}})
        buttons->Add(new wxButton(this, b.id, Res(b.caption, b.fallback)), 0, wxRIGHT, 4);
    top->Add(buttons, 0, wxALL, 4);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ExpandAll(true); }, IdExpandAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ExpandAll(false); }, IdCollapseAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_tree->GetSelection().IsOk()) m_tree->ReverseChildren(m_tree->GetSelection(), false);
    }, IdReverseSelected);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_tree->ReverseChildren(m_tree->GetRootItem(), true); }, IdReverseAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ApplyTree();
        EndModal(wxID_OK);
    }, wxID_OK);
    // Enter and Escape end an item's edit, not the dialog.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (m_tree->GetEditControl() && (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_ESCAPE)) {
            m_tree->EndEditLabel(m_tree->GetSelection(), e.GetKeyCode() == WXK_ESCAPE);
            return;
        }
        e.Skip();
    });
    SetSizerAndFit(top);
    ApplyBackground();
    Fill();
}

void CEditHiersDlg::Fill() {
    m_tree->DeleteAllItems();
    // The root stands for the collection.
    std::wstring rootText = m_collection ? m_collection->GetTypeName() : std::wstring();
    if (rootText.empty()) rootText = LoadResString(kRootText);
    const wxTreeItemId root = m_tree->AddRoot(wxString(rootText.c_str()));
    if (!m_collection) return;
    std::function<void(const wxTreeItemId&, CBaseHier*)> level = [&](const wxTreeItemId& parent, CBaseHier* first) {
        int guard = 0;
        for (CBaseHier* e = first; e && guard <= m_collection->GetSize(); ++guard) {
            std::wstring name;
            if (m_nameField >= 0) e->GetFieldText(m_nameField, name);
            const wxTreeItemId item = m_tree->AppendItemFor(parent, name, e);
            if (e->FirstChild) level(item, e->FirstChild);
            else m_tree->AddPlaceholder(item);
            CBaseHier* next = e->NextSibling();
            if (next == e) break;
            e = next;
        }
        m_tree->AddPlaceholder(parent);
    };
    level(root, m_collection->FirstRoot.get());
    m_tree->Expand(root);
}

void CEditHiersDlg::ExpandAll(bool expand) {
    std::vector<wxTreeItemId> stack{m_tree->GetRootItem()};
    while (!stack.empty()) {
        const wxTreeItemId item = stack.back();
        stack.pop_back();
        if (!item.IsOk()) continue;
        if (m_tree->ItemHasChildren(item)) {
            if (expand) m_tree->Expand(item);
            else m_tree->Collapse(item);
        }
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = m_tree->GetFirstChild(item, cookie); c.IsOk(); c = m_tree->GetNextChild(item, cookie))
            stack.push_back(c);
    }
}

bool CEditHiersDlg::ApplyTree() {
    if (!m_doc || !m_collection) return false;
    if (m_tree->GetEditControl()) m_tree->EndEditLabel(m_tree->GetSelection(), false);
    const wxTreeItemId root = m_tree->GetRootItem();
    if (!root.IsOk()) return false;
    const bool tasks = m_collection->GetTypeCode() == DataType::Task;
    CProject* owner = tasks ? OwnerProject(*m_doc, m_collection) : nullptr;
    int codeField = tasks ? -1 : m_collection->FindField(L"Code", 1);
    if (!tasks && codeField < 0) codeField = m_collection->FindField(L"Code", 0);
    CEditCommit step(m_doc);
    step.Collection(m_collection);
    if (owner) step.Collection(&owner->Links);
    try {
        // New items whose edit was dropped still read "+": they go with
        // the placeholders, their subtrees with them.
        m_tree->RemovePlaceholders(root);
        // Numbers, names and new elements from the tree as it stands.
        std::unordered_set<const CBaseHier*> kept;
        int roots = 0;
        std::function<void(const wxTreeItemId&, const std::wstring&)> walk = [&](const wxTreeItemId& parent,
                                                                               const std::wstring& prefix) {
            int n = 0;
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = m_tree->GetFirstChild(parent, cookie); c.IsOk(); c = m_tree->GetNextChild(parent, cookie)) {
                ++n;
                if (prefix.empty()) ++roots;
                const std::wstring number = prefix.empty() ? std::to_wstring(n) : prefix + L"." + std::to_wstring(n);
                CBaseHier* e = m_tree->ElementOf(c);
                const bool made = e == nullptr;
                if (made) e = dynamic_cast<CBaseHier*>(m_collection->NewElement());
                if (!e) continue;
                std::wstring text = m_tree->GetItemText(c).ToStdWstring();
                if (m_nameField >= 0) {
                    std::wstring name = text;
                    e->SetFieldText(m_nameField, name);
                }
                if (codeField >= 0) {
                    std::wstring code;
                    e->GetFieldText(codeField, code);
                    if (code.empty()) {
                        std::wstring value = text;
                        e->SetFieldText(codeField, value);
                    }
                }
                if (made) m_collection->Add(e);
                if (e->OutlineNumber != number) e->OutlineNumber = number;
                kept.insert(e);
                walk(c, number);
            }
        };
        walk(root, std::wstring());
        // The deleted elements become roots of their own after the tree's,
        // so that none of them stays a parent of what the tree kept.
        std::vector<CBaseHier*> doomed;
        for (CBaseHier* e : m_tree->Deleted)
            if (e && !kept.count(e) && m_collection->IndexOf(e) >= 0 &&
                std::find(doomed.begin(), doomed.end(), e) == doomed.end())
                doomed.push_back(e);
        for (CBaseHier* e : doomed) e->OutlineNumber = std::to_wstring(++roots);
        CProject* first = m_doc->GetProject(0);
        if (first) first->SortByOutline(m_collection);
        else m_collection->RebuildFromOutlineNumbers();
        if (auto* list = dynamic_cast<CTaskArray*>(m_collection)) {
            list->DeferDeletion = true;
            for (CBaseHier* e : doomed) list->DeleteTask(AsTask(e), false);
            list->DeferDeletion = false;
            list->DeleteMarkedTasks();
        } else {
            for (CBaseHier* e : doomed) m_collection->RemoveItem(e, false);
        }
        m_collection->RenumberOutline();
        m_tree->Deleted.clear();
    } catch (const std::exception& e) {
        // The half-applied outline goes back; the failure is told.
        step.Revert();
        LastMessage = FromUtf8(e.what());
        m_doc->ShowMessageBar(LastMessage);
        return false;
    }
    // A task outline whose links now loop is refused, once for all links.
    if (owner) {
        std::vector<CLink*> links;
        for (CBaseData* d : owner->Links) links.push_back(static_cast<CLink*>(d));
        bool loops = false;
        for (CLink* link : links)
            if (link && owner->AttachLink(link)) loops = true;
        if (loops) {
            step.Revert();
            LastMessage = kLoopMessage;
            ShowMessage(LastMessage);
            return false;
        }
    }
    m_doc->SetRecalcFlag();
    step.Push(kCaption);
    return true;
}

}  // namespace lumora
