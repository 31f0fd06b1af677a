#include "ui/panes/ProjView.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/bmpbuttn.h>

#include "document/MultiProject.h"
#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/FileLock.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/lists/MultiProjList.h"
#include "ui/lists/PaneButtons.h"
#include "ui/panes/PaneTree.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

// Which element an item stands for.
struct ItemElementData : wxClientData {
    explicit ItemElementData(CBaseData* e, bool document) : element(e), isDocument(document) {}
    CBaseData* element;
    bool isDocument;
};

// Seven pictures: a page for the document and projects, coloured by the
// lock state (2 read-only, 3 checked out, 4 locked earlier, 6 another holder).
wxImageList* MakeImages() {
    auto* images = new wxImageList(16, 16, true);
    const wxColour colours[] = {wxColour(200, 200, 200), wxColour(120, 160, 220), wxColour(150, 150, 150),
                                wxColour(40, 170, 60),   wxColour(230, 170, 40),  wxColour(120, 160, 220),
                                wxColour(210, 50, 50)};
    for (const wxColour& c : colours) {
        wxBitmap bitmap(16, 16);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetPen(wxPen(c.ChangeLightness(60)));
            dc.SetBrush(wxBrush(c));
            dc.DrawRectangle(3, 2, 10, 12);
        }
        images->Add(bitmap, *wxWHITE);
    }
    return images;
}

// Saves the document without writing its projects into their own files.
void SaveDocumentAlone(CVexoDoc& doc) {
    const bool was = doc.PerProjectSave;
    doc.PerProjectSave = false;
    doc.OnFileSave();
    doc.PerProjectSave = was;
}

// The lock record beside a path; zero when there is none.
CLockRecord LockOf(const std::wstring& path) { return ReadProjectFileLock(path).Record; }

}  // namespace

CProjView::CProjView(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    struct Tool {
        int id;
        wxArtID art;
        int tip;
    };
    for (const Tool& t : {Tool{33806, wxART_PLUS, 544}, Tool{33812, wxART_MINUS, 484}, Tool{33753, wxART_UNDO, 34134},
                          Tool{33861, wxART_FILE_SAVE, 57603}, Tool{33907, wxART_REDO, 34133},
                          Tool{34132, wxART_NEW, 34132}})
        m_buttons.push_back(AddPaneButton(this, tools, t.id, t.art, LoadResText(t.tip), [this](int command) { RunCommand(command); }));
    m_tree = new wxTreeListCtrl(this, IdTree, wxDefaultPosition, wxDefaultSize, wxTL_SINGLE | wxTL_NO_HEADER | wxTL_CHECKBOX);
    m_tree->AppendColumn(wxString(), wxCOL_WIDTH_AUTOSIZE);
    m_tree->AssignImageList(MakeImages());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tools, 0, wxEXPAND);
    sizer->Add(m_tree, 1, wxEXPAND | wxALL, 1);
    SetSizer(sizer);
    m_tree->Bind(wxEVT_TREELIST_ITEM_CHECKED, &CProjView::OnChecked, this);
    m_tree->Bind(wxEVT_TREELIST_SELECTION_CHANGED, &CProjView::OnSelection, this);
    m_edits = std::make_unique<CPaneTreeEdits>(m_tree);
    auto projectOf = [this](wxTreeListItem item) { return dynamic_cast<CProject*>(ItemElement(item)); };
    m_edits->RenameText = [projectOf](wxTreeListItem item) -> std::optional<std::wstring> {
        if (CProject* p = projectOf(item)) return p->Name;
        return std::nullopt;
    };
    m_edits->Rename = [this, projectOf](wxTreeListItem item, const std::wstring& text) {
        if (CProject* p = projectOf(item)) RenameProject(*p, text);
    };
    m_edits->CanDrag = [projectOf](wxTreeListItem item) { return projectOf(item) != nullptr; };
    m_edits->CanDrop = [projectOf](wxTreeListItem source, wxTreeListItem target) {
        CProject *a = projectOf(source), *b = projectOf(target);
        return a && b && a != b;
    };
    m_edits->Drop = [this, projectOf](wxTreeListItem source, wxTreeListItem target) {
        CProject *a = projectOf(source), *b = projectOf(target);
        if (a && b) SwapProjects(*a, *b);
    };
    m_tree->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // The keys of a rename are its text box's.
        if (m_edits->Renaming()) {
            event.Skip();
            return;
        }
        if (event.GetKeyCode() == WXK_F2 && StartRename()) return;
        if (event.GetKeyCode() == WXK_SPACE && m_tree->GetSelection().IsOk()) {
            // As a click into the box, also with Shift and Ctrl held.
            const wxTreeListItem item = m_tree->GetSelection();
            const bool checked = m_tree->GetCheckedState(item) == wxCHK_CHECKED;
            m_tree->CheckItem(item, checked ? wxCHK_UNCHECKED : wxCHK_CHECKED);
            ItemChecked(item);
            return;
        }
        if (event.GetKeyCode() != WXK_F5) {
            event.Skip();
            return;
        }
        if (ResetProperties) ResetProperties();
        FillProjectTree();
    });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Skip();
        UpdateButtons();
    });
}

CProjView::~CProjView() = default;

bool CProjView::SetFont(const wxFont& font) {
    if (!wxPanel::SetFont(font)) return false;
    if (m_tree) SetTreeFont(*m_tree, font);
    return true;
}

bool CProjView::StartRename() { return m_edits->StartRename(); }

void CProjView::RenameProject(CProject& project, const std::wstring& name) {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!doc || name.empty() || name == project.Name) return;
    CEditCommit step(doc);
    step.Field(&project, TaskField::Name);
    std::wstring text = name;
    project.SetFieldText(TaskField::Name, text);
    step.Push();
    AfterChange();
}

void CProjView::SwapProjects(CProject& dragged, CProject& target) {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!doc || &dragged == &target) return;
    CProjectArray* list = doc->GetProjectArray();
    if (list->IndexOf(&dragged) < 0 || list->IndexOf(&target) < 0) return;
    CEditCommit step(doc);
    step.Collection(list);
    list->SwapElements(&dragged, &target);
    step.Push();
    AfterChange();
}

void CProjView::UpdateButtons() {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    const wxTreeListItem selected = m_tree->GetSelection();
    auto* project = dynamic_cast<CProject*>(selected.IsOk() ? ItemElement(selected) : nullptr);
    for (wxBitmapButton* b : m_buttons) {
        long command = 0;
        b->GetName().ToLong(&command);
        bool on = true;
        if (command == 33806) on = !doc || doc->MasterProject;
        else if (command == 33812) on = project && doc && doc->GetProjectArray()->GetSize() >= 2;
        else if (command == 33753) on = selected.IsOk();
        if (b->IsEnabled() != on) b->Enable(on);
    }
}

bool CProjView::IsProjectEditable(CProject* project) {
    if (!project) return false;
    if (!project->File.empty()) return project->HoldsFileLock;
    auto* doc = dynamic_cast<CVexoDoc*>(project->GetDoc() ? project->GetDoc() : project->Document);
    return doc && !doc->ReadOnly;
}

std::wstring CProjView::ProjectText(CVexoDoc& doc, CProject& project) {
    (void)doc;
    std::wstring text;
    project.GetLabel(text, 11);
    if (text.empty()) text = project.Code.empty() ? project.Name : project.Code + L" " + project.Name;
    // A project without a file of its own is judged by the document's lock
    // and names no holder.
    if (project.File.empty()) return text;
    const CLockRecord lock = LockOf(project.File);
    const std::wstring user = lock.UserName();
    if (!user.empty())
        text += L" (" + user + L" " + TIME::Format(lock.Time(CLockRecord::kSince), L"%d.%m.%y %H:%M") + L")";
    return text;
}

int CProjView::ProjectImage(CVexoDoc& doc, CProject& project) {
    const bool own = !project.File.empty();
    const CLockRecord lock = LockOf(own ? project.File : doc.PathName);
    CLockRecord reference;
    if (own && doc.MultiProject) reference.Bytes = project.LockRecordBytes;
    else reference = doc.LockRecord;
    const bool checkedOut = IsProjectEditable(&project);
    const TimeValue ref = reference.Time(CLockRecord::kLoaded), locked = lock.Time(CLockRecord::kCreated);
    const std::wstring user = lock.UserName();
    if (ref > locked && !user.empty()) {
        const bool mine = CVexoLockList::Instance().Holds(own ? project.File : doc.PathName);
        if (!EqualsNoCase(user, CurrentUserName()) || !mine) return OtherHolderImage;
    }
    if (checkedOut) return CheckedOutImage;
    if (ref > locked) return ReadOnlyImage;
    return HeldBeforeImage;
}

CBaseData* CProjView::ItemElement(wxTreeListItem item) const {
    auto* data = dynamic_cast<ItemElementData*>(m_tree->GetItemData(item));
    return data ? data->element : nullptr;
}

void CProjView::FillProjectTree() {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    m_filling = true;
    m_tree->DeleteAllItems();
    if (!doc) {
        m_filling = false;
        return;
    }
    wxTreeListItem parent = m_tree->GetRootItem();
    if (doc->MasterProject || doc->MultiProject) {
        std::wstring text = doc->PathName.empty() ? doc->Title : doc->PathName;
        if (doc->MasterProject) text = doc->MasterProject->Code + L" " + doc->MasterProject->Name;
        parent = m_tree->AppendItem(parent, Wx(text), 1, 1, new ItemElementData(nullptr, true));
        m_tree->CheckItem(parent, doc->ReadOnly ? wxCHK_UNCHECKED : wxCHK_CHECKED);
    }
    for (int k = 0; k < doc->GetProjectArray()->GetSize(); ++k) {
        CProject* p = doc->GetProjectArray()->GetProject(k);
        if (!p) continue;
        const int image = ProjectImage(*doc, *p);
        const wxTreeListItem item =
            m_tree->AppendItem(parent, Wx(ProjectText(*doc, *p)), image, image, new ItemElementData(p, false));
        m_tree->CheckItem(item, IsProjectEditable(p) ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    }
    if (parent != m_tree->GetRootItem()) m_tree->Expand(parent);
    m_filling = false;
}

bool CProjView::SetCheckedOut(wxTreeListItem item, bool checkedOut) {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    auto* data = dynamic_cast<ItemElementData*>(m_tree->GetItemData(item));
    if (!doc || !data) return false;
    bool refused = false;
    CLockRecord holder;
    if (data->isDocument) {
        bool found = false;
        doc->AcquireLockFile(checkedOut, found, holder);
        refused = checkedOut && doc->ReadOnly;
    } else if (auto* p = dynamic_cast<CProject*>(data->element)) {
        // A refused project leaves the document's own record as it was.
        const CLockRecord saved = doc->LockRecord;
        bool acquired = false;
        std::array<uint8_t, 408> record{};
        p->LockProjectFile(checkedOut, acquired, record);
        holder.Bytes = record;
        refused = checkedOut && !IsProjectEditable(p);
        if (refused) doc->LockRecord = saved;
    }
    if (ReloadFolder) ReloadFolder();
    if (refused) {
        ShowMessageBox(LockRefusalText(holder), Msg::Ok | Msg::IconWarning);
        return false;
    }
    return true;
}

void CProjView::OnChecked(wxTreeListEvent& event) { ItemChecked(event.GetItem()); }

void CProjView::ItemChecked(wxTreeListItem item) {
    if (m_filling) return;
    const bool checkedOut = m_tree->GetCheckedState(item) == wxCHK_CHECKED;
    SetCheckedOut(item, checkedOut);
    // The tree is rebuilt after the event has gone by.
    CallAfter([this] { AfterChange(); });
}

void CProjView::AfterChange() {
    if (ResetProperties) ResetProperties();
    FillProjectTree();
    if (DocumentChanged) DocumentChanged();
}

void CProjView::OnSelection(wxTreeListEvent& event) {
    if (m_filling) return;
    const wxTreeListItem item = event.GetItem();
    if (!item.IsOk() || m_tree->GetItemParent(item) == m_tree->GetRootItem()) return;
    if (CBaseData* e = ItemElement(item); e && ShowProperties) ShowProperties(e);
}

void CProjView::AddProjectFile(const std::wstring& path) {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!doc || path.empty()) return;
    if (doc->FindProjectByFile(path)) {
        LoadMessageBox(34485, Msg::Ok | Msg::IconInformation);
        return;
    }
    CLockRecord holder;
    switch (doc->AddSubProjectFile(path, holder)) {
    case CVexoDoc::SubProjectAdd::Added: {
        CProject* only = doc->GetProject(0);
        if (doc->GetProjectArray()->GetSize() == 2 && only && CVexoDoc::IsUntitledPlaceholder(*only) &&
            only->Tasks.IsEmpty())
            doc->RemoveProjectFromList(*only);
        doc->SettleProjectList();
        break;
    }
    case CVexoDoc::SubProjectAdd::Held: ShowMessageBox(LockRefusalText(holder), Msg::Ok | Msg::IconWarning); break;
    case CVexoDoc::SubProjectAdd::Own: break;
    case CVexoDoc::SubProjectAdd::Unreadable: LoadMessageBox(34303, Msg::Ok | Msg::IconError); break;
    }
    if (ReloadFolder) ReloadFolder();
    AfterChange();
}

void CProjView::RemoveProject() {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    const wxTreeListItem selected = m_tree->GetSelection();
    auto* p = dynamic_cast<CProject*>(selected.IsOk() ? ItemElement(selected) : nullptr);
    if (!doc || !p || doc->GetProjectArray()->GetSize() < 2) return;
    if (ResetProperties) ResetProperties();
    if (!p->File.empty()) {
        if (!doc->DropSubProject(*p)) return;
    } else {
        CEditCommit step(doc);
        step.Document();
        doc->RemoveProjectFromList(*p);
        doc->SetRecalcFlag(true);
        step.Push();
    }
    doc->SettleProjectList();
    if (ReloadFolder) ReloadFolder();
    AfterChange();
}

void CProjView::OnReloadProject() {
    const wxTreeListItem selected = m_tree->GetSelection();
    auto* p = dynamic_cast<CProject*>(selected.IsOk() ? ItemElement(selected) : nullptr);
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!p || !doc) return;
    if (!p->File.empty()) {
        p->ReloadFromFile(p->File);
    } else if (!doc->PathName.empty()) {
        // The document again from its own file: only a whole-document
        // reload is that (the frame's reopen).
        p->ReloadFromFile(doc->PathName);
    }
    doc->SetRecalcFlag(true);
    AfterChange();
}

void CProjView::SaveProjects(int choice) {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!doc) return;
    const wxTreeListItem selected = m_tree->GetSelection();
    auto* data = selected.IsOk() ? dynamic_cast<ItemElementData*>(m_tree->GetItemData(selected)) : nullptr;
    if (choice == 1 && data && m_tree->GetCheckedState(selected) == wxCHK_CHECKED) {
        auto* p = dynamic_cast<CProject*>(data->element);
        if (p && !p->File.empty()) {
            p->Created = TIME::Now();
            if (p->CopyToMasterProject(p->File, false, p->File)) p->NoteFileImage();
        } else if ((p && !doc->MultiProject) || data->isDocument) {
            SaveDocumentAlone(*doc);
        }
    } else if (choice == 2) {
        SaveDocumentAlone(*doc);
    } else if (choice == 3) {
        doc->OnFileSave();
    }
    AfterChange();
}

void CProjView::ShowSaveMenu() {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!doc) return;
    const wxTreeListItem selected = m_tree->GetSelection();
    int checked = 0;
    for (wxTreeListItem i = m_tree->GetFirstItem(); i.IsOk(); i = m_tree->GetNextItem(i))
        if (m_tree->GetCheckedState(i) == wxCHK_CHECKED) ++checked;
    const bool selectedChecked = selected.IsOk() && m_tree->GetCheckedState(selected) == wxCHK_CHECKED;
    wxMenu menu;
    menu.Append(1, Wx(LoadResText(34491)));
    menu.Enable(1, checked > 0 && selectedChecked);
    if (doc->MultiProject) {
        const wxTreeListItem root = m_tree->GetFirstItem();
        const bool rootChecked = root.IsOk() && m_tree->GetCheckedState(root) == wxCHK_CHECKED;
        menu.Append(2, Wx(LoadResText(34492)));
        menu.Enable(2, rootChecked && checked > 0);
        menu.Append(3, Wx(LoadResText(34493)));
        menu.Enable(3, checked > 0);
    }
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen >= 1 && chosen <= 3) SaveProjects(chosen);
}

void CProjView::RunCommand(int command) {
    switch (command) {
    case Cmd::InsertElement:
    case Cmd::PaneAdd: {
        wxFileDialog dialog(this, Wx(LoadResText(544)), wxString(), wxString(), "*.vxd;*.vxk;*.vxm|*.vxd;*.vxk;*.vxm",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK) AddProjectFile(dialog.GetPath().ToStdWstring());
        break;
    }
    case Cmd::DeleteElements:
    case Cmd::PaneRemove: RemoveProject(); break;
    case Cmd::PaneRefresh: OnReloadProject(); break;
    case Cmd::PaneSaveMenu: ShowSaveMenu(); break;
    case Cmd::PaneRefreshList:
    case Cmd::PaneChanged:
    case Cmd::PaneChangedToo: AfterChange(); break;
    case Cmd::NewMasterProject:
        if (NewProject) NewProject();
        break;
    default: break;
    }
}

}  // namespace lumora
