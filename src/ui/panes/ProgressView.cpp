#include "ui/panes/ProgressView.h"

#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "document/MultiProject.h"
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "platform/Resources.h"
#include "platform/gui/BaseGraphics.h"
#include "ui/lists/PaneButtons.h"
#include "ui/panes/PaneTree.h"
#include "model/schedule/project/SnapshotField.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

struct SnapshotData : wxClientData {
    explicit SnapshotData(CProgressInfo* s) : snapshot(s) {}
    CProgressInfo* snapshot;
};

struct ProjectData : wxClientData {
    explicit ProjectData(CProject* p) : project(p) {}
    CProject* project;
};

// The project picture: a small page.
wxBitmap ProjectPicture() {
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(90, 110, 150)));
    dc.SetBrush(wxBrush(wxColour(200, 215, 240)));
    dc.DrawRectangle(3, 2, 10, 12);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

CProgressView::CProgressView(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    auto run = [this](int command) { RunCommand(command); };
    m_buttons.push_back(AddPaneButton(this, tools, 1145, wxART_LIST_VIEW, LoadResText(m_menuCommand),
                                      [this](int) { ShowMenu(); }));
    m_buttons.push_back(AddPaneButton(this, tools, 33806, wxART_PLUS, LoadResText(34569), run));
    m_buttons.push_back(AddPaneButton(this, tools, 33812, wxART_MINUS, LoadResText(34570), run));
    m_buttons.push_back(AddPaneButton(this, tools, 33753, wxART_REDO, LoadResText(34133), run));
    m_tree = new wxTreeListCtrl(this, IdTree, wxDefaultPosition, wxDefaultSize, wxTL_SINGLE | wxTL_NO_HEADER | wxTL_CHECKBOX);
    m_tree->AppendColumn(wxString(), wxCOL_WIDTH_AUTOSIZE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tools, 0, wxEXPAND);
    sizer->Add(m_tree, 1, wxEXPAND | wxALL, 1);
    SetSizer(sizer);
    m_tree->Bind(wxEVT_TREELIST_ITEM_CHECKED, [this](wxTreeListEvent& event) { ItemChecked(event.GetItem()); });
    m_tree->Bind(wxEVT_TREELIST_SELECTION_CHANGED, [this](wxTreeListEvent& event) {
        if (m_filling) return;
        if (CProgressInfo* s = SnapshotOf(event.GetItem()); s && ShowProperties) ShowProperties(s);
    });
    m_tree->Bind(wxEVT_TREELIST_ITEM_ACTIVATED, [this](wxTreeListEvent&) { EditSelected(); });
    m_edits = std::make_unique<CPaneTreeEdits>(m_tree);
    m_edits->RenameText = [this](wxTreeListItem item) -> std::optional<std::wstring> {
        if (CProgressInfo* s = SnapshotOf(item)) return s->Name;
        return std::nullopt;
    };
    m_edits->Rename = [this](wxTreeListItem item, const std::wstring& text) {
        if (CProgressInfo* s = SnapshotOf(item)) RenameSnapshot(*s, text);
    };
    // A snapshot dropped on another project, or on one of its snapshots, is
    // copied into that project's list.
    m_edits->CanDrag = [this](wxTreeListItem item) { return SnapshotOf(item) != nullptr; };
    m_edits->CanDrop = [this](wxTreeListItem source, wxTreeListItem target) {
        CProgressInfo* s = SnapshotOf(source);
        CProject* p = ProjectOf(target);
        return s && p && s->Snapshots() != &p->Progress;
    };
    m_edits->Drop = [this](wxTreeListItem source, wxTreeListItem target) {
        CProgressInfo* s = SnapshotOf(source);
        CProject* p = ProjectOf(target);
        if (s && p) CopySnapshotTo(*s, *p);
    };
    m_tree->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // The keys of a rename are its text box's.
        if (m_edits->Renaming()) {
            event.Skip();
            return;
        }
        if (event.GetKeyCode() == WXK_F2 && StartRename()) return;
        if (event.GetKeyCode() == WXK_DELETE) DeleteSnapshot();
        else if (event.GetKeyCode() == WXK_INSERT) NewSnapshot();
        else event.Skip();
    });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Skip();
        UpdateButtons();
    });
}

void CProgressView::UpdateButtons() {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    const bool editable = doc && !doc->MultiProject;
    for (wxBitmapButton* b : m_buttons) {
        long command = 0;
        b->GetName().ToLong(&command);
        const bool on = (command == 33806 || command == 33812) ? editable : true;
        if (b->IsEnabled() != on) b->Enable(on);
    }
}

wxBitmap CProgressView::SnapshotPicture(const CProgressInfo& snapshot) {
    wxBitmap bitmap(16, 16);
    {
        wxMemoryDC dc(bitmap);
        // Cleared first: the picture is white wherever the line is not.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (snapshot.Line.Width > 0) {
            BaseGraphics g(dc);
            snapshot.Line.DrawLine(g, 8.0f, 0.0f, 8.0f, 16.0f);
        }
        dc.SelectObject(wxNullBitmap);
    }
    return bitmap;
}

std::wstring CProgressView::NewSnapshotName(TimeValue now) {
    // The local day of the time library, not a zone offset in whole hours.
    return LoadResString(714) + L" " + TIME::Format(now, L"%d.%m.%y");
}

CProgressInfo* CProgressView::SnapshotOf(wxTreeListItem item) const {
    if (!item.IsOk()) return nullptr;
    auto* data = dynamic_cast<SnapshotData*>(m_tree->GetItemData(item));
    return data ? data->snapshot : nullptr;
}

CProject* CProgressView::ProjectOf(wxTreeListItem item) const {
    if (!item.IsOk() || item == m_tree->GetRootItem()) return nullptr;
    // A snapshot's item stands for its project's.
    const wxTreeListItem projectItem = SnapshotOf(item) ? m_tree->GetItemParent(item) : item;
    auto* data = projectItem.IsOk() ? dynamic_cast<ProjectData*>(m_tree->GetItemData(projectItem)) : nullptr;
    return data ? data->project : nullptr;
}

void CProgressView::CopySnapshotTo(CProgressInfo& snapshot, CProject& project) {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!doc || !CopyProgressSnapshot(*doc, snapshot, project)) return;
    FillProgressTree();
    if (DocumentChanged) DocumentChanged();
}

void CProgressView::FillProgressTree() {
    m_filling = true;
    m_tree->DeleteAllItems();
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!doc) {
        m_filling = false;
        return;
    }
    auto* images = new wxImageList(16, 16, true);
    images->Add(ProjectPicture(), *wxWHITE);
    CProjectArray& projects = *doc->GetProjectArray();
    for (int k = 0; k < projects.GetSize(); ++k) {
        CProject* p = projects.GetProject(k);
        for (int i = 0; p && i < p->Progress.GetSize(); ++i)
            if (CProgressInfo* s = p->Progress.GetSnapshot(i)) images->Add(SnapshotPicture(*s));
    }
    m_tree->AssignImageList(images);
    int image = 1;
    for (int k = 0; k < projects.GetSize(); ++k) {
        CProject* p = projects.GetProject(k);
        if (!p) continue;
        std::wstring label;
        p->GetLabel(label, 11);
        if (label.empty()) label = p->Name;
        const wxTreeListItem item = m_tree->AppendItem(m_tree->GetRootItem(), Wx(label), 0, 0, new ProjectData(p));
        for (int i = 0; i < p->Progress.GetSize(); ++i) {
            CProgressInfo* s = p->Progress.GetSnapshot(i);
            if (!s) continue;
            // The project's current snapshot is marked.
            const std::wstring text = s->Id == p->Progress.CurrentId ? s->Name + L" \u2022" : s->Name;
            const wxTreeListItem child = m_tree->AppendItem(item, Wx(text), image, image, new SnapshotData(s));
            ++image;
            m_tree->CheckItem(child, s->Visible ? wxCHK_CHECKED : wxCHK_UNCHECKED);
        }
        m_tree->Expand(item);
    }
    m_filling = false;
}

CProgressView::~CProgressView() = default;

bool CProgressView::SetFont(const wxFont& font) {
    if (!wxPanel::SetFont(font)) return false;
    if (m_tree) SetTreeFont(*m_tree, font);
    return true;
}

bool CProgressView::StartRename() { return m_edits->StartRename(); }

void CProgressView::RenameSnapshot(CProgressInfo& snapshot, const std::wstring& name) {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!doc || name.empty() || name == snapshot.Name) return;
    CEditCommit step(doc);
    step.Field(&snapshot, SnapshotField::Name);
    std::wstring text = name;
    snapshot.SetFieldText(SnapshotField::Name, text);
    step.Push();
    FillProgressTree();
    if (DocumentChanged) DocumentChanged();
}

void CProgressView::SetVisible(CProgressInfo& snapshot, bool visible) {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!doc || (snapshot.Visible != 0) == visible) return;
    CEditCommit step(doc);
    step.Object(&snapshot);
    snapshot.Visible = visible ? 1 : 0;
    step.Push(925);
    if (RepaintViews) RepaintViews();
}

void CProgressView::ItemChecked(wxTreeListItem item) {
    if (m_filling) return;
    CProgressInfo* s = SnapshotOf(item);
    // A project's box means nothing: it stays clear.
    if (!s) {
        m_tree->CheckItem(item, wxCHK_UNCHECKED);
        return;
    }
    SetVisible(*s, m_tree->GetCheckedState(item) == wxCHK_CHECKED);
}

void CProgressView::NewSnapshot() {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    CProject* first = doc ? doc->GetProject(0) : nullptr;
    if (!first || doc->MultiProject) return;
    CProgressArray& list = first->Progress;
    const bool wasModified = doc->Modified;
    CEditCommit step(doc);
    step.Collection(&list);
    CProgressInfo* snapshot = list.TakeSnapshot(NewSnapshotName(TIME::Now()));
    if (!snapshot) {
        step.Revert();
        return;
    }
    FillProgressTree();
    // Cancel takes the snapshot back and leaves the document as it was.
    const bool kept = !EditSnapshot || EditSnapshot(*doc, list, *snapshot);
    if (!kept) {
        step.Revert();
        // What the dialog and the panes showed meanwhile is no change.
        doc->SetModifiedFlag(wasModified);
    } else {
        doc->SetRecalcFlag(true);
        step.Push(544);
    }
    FillProgressTree();
    if (kept && DocumentChanged) DocumentChanged();
}

void CProgressView::DeleteSnapshot() {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    CProgressInfo* s = SnapshotOf(m_tree->GetSelection());
    if (!doc || !s || doc->MultiProject) return;
    CProgressArray* list = s->Snapshots();
    if (!list) return;
    if (ResetProperties) ResetProperties();
    CEditCommit step(doc);
    step.Collection(list);
    list->DeleteSnapshot(s->Id);
    step.Push(484);
    FillProgressTree();
    if (DocumentChanged) DocumentChanged();
}

void CProgressView::EditSelected() {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    CProgressInfo* s = SnapshotOf(m_tree->GetSelection());
    CProgressArray* list = s ? s->Snapshots() : nullptr;
    if (!doc || !list || !EditSnapshot) return;
    CEditCommit step(doc);
    step.Object(s);
    if (EditSnapshot(*doc, *list, *s)) {
        doc->SetRecalcFlag(true);
        step.Push(925);
    } else {
        // Cancel: the snapshot as it was.
        step.Revert();
    }
    FillProgressTree();
    if (DocumentChanged) DocumentChanged();
}

void CProgressView::SetMenuCommand(int id) {
    if (id < kFirstMenuCommand || id > kLastMenuCommand || id == m_menuCommand) return;
    m_menuCommand = id;
    if (!m_buttons.empty()) m_buttons.front()->SetToolTip(Wx(LoadResText(id)));
}

void CProgressView::ShowMenu() {
    wxMenu menu;
    for (int id = kFirstMenuCommand; id <= kLastMenuCommand; ++id) {
        menu.AppendRadioItem(id, Wx(LoadResText(id)));
        menu.Check(id, id == m_menuCommand);
    }
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen != wxID_NONE) SetMenuCommand(chosen);
}

void CProgressView::RunCommand(int command) {
    switch (command) {
    case Cmd::InsertElement:
    case Cmd::PaneAdd: NewSnapshot(); break;
    case Cmd::DeleteElements:
    case Cmd::PaneRemove: DeleteSnapshot(); break;
    case Cmd::PaneRefresh: FillProgressTree(); break;
    default: break;
    }
}

}  // namespace lumora
