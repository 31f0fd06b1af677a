#include "ui/panes/FormPanel.h"

#include <algorithm>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/bmpbuttn.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "ui/lists/PaneButtons.h"
#include "views/CommandIds.h"
#include "views/form/Form.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

struct ElementItem : wxTreeItemData {
    explicit ElementItem(CBaseData* e) : element(e) {}
    CBaseData* element;
};

std::wstring LabelOf(CBaseData* element, int format) {
    std::wstring text;
    if (element) element->GetLabel(text, format);
    return text;
}

// The tool row: command, picture, tooltip string.
struct Tool {
    int command;
    const char* picture;
    int tooltip;
};
const Tool kTools[] = {
    {CFormPanel::kToggleTree, wxART_LIST_VIEW, 63}, {CFormPanel::kToggleShow, wxART_TICK_MARK, 464},
    {Cmd::InsertElement, wxART_PLUS, 531},          {Cmd::DeleteElements, wxART_MINUS, 532},
    {Cmd::Indent, wxART_GO_FORWARD, 475},            {Cmd::Outdent, wxART_GO_BACK, 476},
    {Cmd::MoveRowUp, wxART_GO_UP, 524},              {Cmd::MoveRowDown, wxART_GO_DOWN, 525},
    {CFormPanel::kCreatePlaces, wxART_NEW_DIR, 34288},    {CFormPanel::kToggleForm, wxART_REPORT_VIEW, 464},
};

constexpr int kToolHeight = 24;

}  // namespace

CFormPanel::CFormPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 300)) {
    SetMinSize(wxSize(100, 100));
    m_tools = new wxPanel(this, wxID_ANY);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const Tool& tool : kTools) {
        std::wstring tip = LoadResText(tool.tooltip);
        if (tool.command == kToggleShow) tip += L"/" + LoadResText(463);
        AddPaneButton(m_tools, row, tool.command, tool.picture, tip, [this](int command) { RunCommand(command); });
    }
    m_tools->SetSizer(row);
    m_tree = new wxTreeCtrl(this, kTreeId, wxDefaultPosition, wxDefaultSize,
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SIMPLE, wxDefaultValidator,
                            "FormTree");
    m_tree->Hide();
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) { TreeSelected(event.GetItem()); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        RecalcLayout();
    });
    Bind(wxEVT_LEFT_DOWN, &CFormPanel::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_tracking = false; });
    Bind(wxEVT_LEFT_UP, &CFormPanel::OnMouse, this);
    Bind(wxEVT_MOTION, &CFormPanel::OnMouse, this);
    Bind(wxEVT_PAINT, &CFormPanel::OnPaint, this);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Skip();
        for (wxWindow* child : m_tools->GetChildren()) {
            long command = 0;
            if (child->GetName().ToLong(&command)) child->Enable(IsCommandEnabled(static_cast<int>(command)));
        }
    });
}

CFormPanel::~CFormPanel() {
    // The part goes before the host it asks.
    if (m_part) m_part->Destroy();
    m_part = nullptr;
}

CVexoGrid* CFormPanel::Table() const { return m_part ? m_part->Grid : nullptr; }

CVexoForm* CFormPanel::Form() const { return FormShown && m_part ? m_part->FormIfMade() : nullptr; }

bool CFormPanel::FollowDocumentForms(CVexoDoc* doc) {
    if (!doc) return false;
    const CVexoDoc* owner = doc->BaseDocument ? doc->BaseDocument : doc;
    std::vector<uint8_t> image = FormsFileBytes(owner->FormControls, owner->FormTabNames);
    std::vector<std::wstring> captions;
    captions.reserve(owner->FormControls.size());
    for (const auto& c : owner->FormControls) captions.push_back(c->Caption);
    // The stored bytes leave out the later page lists: those are compared
    // with what was copied.
    if (image == m_formsImage && captions == m_formsCaptions && owner->FormTabNames == m_formsPagesCopied) return false;
    m_formControls.clear();
    m_formControls.reserve(owner->FormControls.size());
    for (const auto& c : owner->FormControls) {
        auto copy = std::make_unique<CVexoFormControl>();
        *copy = *c;
        copy->RightAligned = c->RightAligned;
        copy->StyleButton = c->StyleButton;
        copy->BoundCollection = nullptr;
        m_formControls.push_back(std::move(copy));
    }
    m_formPages = owner->FormTabNames;
    m_formsPagesCopied = owner->FormTabNames;
    m_formsImage = std::move(image);
    m_formsCaptions = std::move(captions);
    return true;
}

void CFormPanel::ShowForm(bool on) {
    FormShown = on;
    if (!m_part) return;
    if (on) {
        CVexoForm* form = m_part->GetForm();
        form->OwnControls = &m_formControls;
        form->OwnPages = &m_formPages;
        FollowDocumentForms(m_part->Document);
        if (m_part->ViewKind != 2) m_tableKind = m_part->ViewKind;
        m_part->SetViewKind(2);
    } else if (m_part->ViewKind == 2) {
        m_part->SetViewKind(m_tableKind);
    }
    RecalcLayout();
}

CVexoDoc* CFormPanel::CurrentDocument() {
    if (CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr) return doc;
    return m_doc;
}

CBaseData* CFormPanel::ItemElement(wxTreeItemId item) const {
    if (!item.IsOk()) return nullptr;
    auto* data = dynamic_cast<ElementItem*>(m_tree->GetItemData(item));
    return data ? data->element : nullptr;
}

bool CFormPanel::InSplitter(int x) const {
    const int at = TreeVisible ? SplitterPos : 0;
    return x > at - 3 && x < at + 3;
}

wxRect CFormPanel::KeepOnScreen(wxRect r, wxSize screen) {
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    // Past the right or bottom edge: back so that it ends there; before the
    // left or top edge: to 0, which wins for a rectangle wider than the screen.
    if (r.GetRight() >= screen.x) r.x = screen.x - r.width;
    if (r.GetBottom() >= screen.y) r.y = screen.y - r.height;
    r.x = std::max(r.x, 0);
    r.y = std::max(r.y, 0);
    return r;
}

void CFormPanel::PlaceFloating() {
    wxAuiManager* aui = wxAuiManager::GetManager(this);
    if (!aui) return;
    wxAuiPaneInfo& info = aui->GetPane(this);
    if (!info.IsOk()) return;
    wxRect r(info.floating_pos, info.floating_size);
    if (info.frame) r = info.frame->GetRect();
    const wxRect screen = wxDisplay(static_cast<unsigned>(std::max(wxDisplay::GetFromWindow(GetParent()), 0))).GetGeometry();
    r = KeepOnScreen(r, wxSize(screen.GetRight() + 1, screen.GetBottom() + 1));
    info.Float().FloatingPosition(r.GetPosition()).FloatingSize(r.GetSize()).Show();
    aui->Update();
    if (info.frame) info.frame->SetSize(r);
    RecalcLayout();
    Refresh();
    Update();
}

void CFormPanel::RecalcLayout() {
    const wxSize client = GetClientSize();
    if (client.y < 1) return;
    const int h = kToolHeight;
    m_tools->SetSize(0, 0, client.x, h);
    int x = SplitterPos;
    if (!TreeVisible) {
        m_tree->Hide();
        x = 0;
    } else {
        m_tree->SetSize(1, h + 1, std::max(x - 2, 0), std::max(client.y - h - 3, 0));
        m_tree->Show();
    }
    if (m_part) {
        const int width = std::max(client.x - x - 4, 0);
        m_part->SetSize(x + 2, h + 1, width, std::max(client.y - h - 3, 0));
        // The whole part is its table; with the form, the table keeps two
        // fifths.
        m_part->SplitterPos = FormShown ? std::min(std::max(width * 2 / 5, 120), width) : width;
        m_part->RecalcLayout();
    }
    if (TreeVisible && m_tree->GetRootItem().IsOk() && !m_tree->GetSelection().IsOk())
        m_tree->SelectItem(m_tree->GetRootItem());
    Refresh(false);
}

void CFormPanel::ShowElement(CVexoGrid* source, int, CVexoDoc* doc, bool) {
    if (!IsShownOnScreen() || !source) return;
    if (doc) m_doc = doc;
    CVexoDoc* shown = m_doc ? m_doc : source->GetDocument();
    if (!shown) return;
    if (!m_part) {
        m_part = new CVexoViewPart;
        m_part->Document = shown;
        m_part->DataType = DataType;
        m_part->Standalone = true;
        m_part->Create(this, this, 0, wxPoint(0, 0), wxSize(100, 100));
        if (m_part->Grid) {
            m_part->Grid->SetId(kGridId);
            m_part->Grid->Standalone = true;
        }
        RecalcLayout();
        if (FormShown) ShowForm(true);
    }
    m_part->Document = shown;
    if (m_part->DataType != DataType) m_part->SetDataType(DataType);
    if (ShowFlag && m_part->Grid) {
        m_part->RefreshGrid();
        m_part->Grid->Refresh();
    }
    RefreshForm(shown);
    // A hidden tree is filled when it is shown: each place walks the tasks.
    if (TreeVisible) FillTree(doc, source);
    RecalcLayout();
    Refresh();
}

void CFormPanel::RefreshForm(CVexoDoc* doc) {
    CVexoForm* form = Form();
    if (!form) return;
    if (FollowDocumentForms(doc)) {
        // The controls were replaced: nothing of the old ones is held.
        if (form->IsEditing()) form->CloseEditor();
        form->CurrentIndex = -1;
        form->OnPageChanged(form->ActivePage);
        return;
    }
    form->RebuildPageTabs();
    form->FillControls(nullptr, true);
}

void CFormPanel::ShowElementLater() {
    if (m_showPending) return;
    m_showPending = true;
    CallAfter([this] {
        m_showPending = false;
        if (CVexoGrid* source = ActiveGrid ? ActiveGrid() : nullptr) {
            ShowElement(source, 0, CurrentDocument(), true);
            return;
        }
        // The pane's own table is the frame's target: the pane follows the
        // change by itself.
        if (!m_part || !IsShownOnScreen()) return;
        if (ShowFlag && m_part->Grid) {
            m_part->RefreshGrid();
            m_part->Grid->Refresh();
        }
        RefreshForm(m_part->Document);
    });
}

void CFormPanel::FillTree(CVexoDoc* doc, CVexoGrid* source) {
    m_tree->DeleteAllItems();
    CVexoDoc* owner = doc ? doc : source ? source->GetDocument() : nullptr;
    CProject* project = owner ? owner->GetProject(0) : nullptr;
    CBaseArray* collection = m_part && project ? m_part->GetDataArray(project, DataType, -1) : nullptr;
    m_shown = collection;
    if (!collection) return;
    const wxTreeItemId root = m_tree->AddRoot(wxString(LabelOf(project, 10).c_str()), -1, -1, new ElementItem(nullptr));
    auto* hier = dynamic_cast<CHierArray*>(collection);
    std::vector<CBaseData*> tops;
    if (hier) {
        int guard = collection->GetSize() + 1;
        for (CBaseHier* h = hier->FirstRoot; h && guard-- > 0; h = h->NextSibling()) tops.push_back(h);
    } else {
        for (int i = 0; i < collection->GetSize(); ++i) tops.push_back(collection->GetAt(i));
    }
    for (CBaseData* element : tops) {
        const wxTreeItemId item = m_tree->AppendItem(root, wxString(LabelOf(element, 12).c_str()), -1, -1,
                                                     new ElementItem(element));
        AddSubItems(item, element);
        m_tree->Collapse(item);
    }
    m_tree->Expand(root);
    if (wxWindow* top = wxGetTopLevelParent(this); top && top != GetParent()) top->SetLabel(collection->GetTypeName());
}

void CFormPanel::AddSubItems(wxTreeItemId item, CBaseData* element) {
    auto add = [&](CBaseData* child, bool withSubItems) {
        const wxTreeItemId sub =
            m_tree->AppendItem(item, wxString(LabelOf(child, 12).c_str()), -1, -1, new ElementItem(child));
        if (withSubItems) AddSubItems(sub, child);
        m_tree->Expand(sub);
    };
    auto* hier = dynamic_cast<CBaseHier*>(element);
    if (hier && hier->HasChildren()) {
        int guard = 100000;
        for (CBaseHier* c = hier->FirstChild; c && guard-- > 0; c = c->NextSibling()) add(c, true);
        return;
    }
    const int type = element->GetTypeCode();
    CProject* project = element->Proj();
    // Places and pools are the document's: the tasks are the first project's.
    if (!project && m_doc) project = m_doc->GetProject(0);
    if (!project) return;
    if (type == 7 || type == 3) {
        // The project's tasks in outline order that refer to it.
        int guard = project->Tasks.GetSize() + 1;
        for (CBaseHier* h = project->Tasks.FirstRoot; h && guard-- > 0; h = h->GetNextInOutline())
            if (h->IsRelatedTo(type, element, 0, 0)) add(h, true);
    } else if (type == 4) {
        for (int i = 0; i < project->Assignments.GetSize(); ++i)
            if (CBaseData* a = project->Assignments.GetAt(i); a && a->IsRelatedTo(type, element, 0, 0)) add(a, false);
    } else if (type == 1) {
        static_cast<CTask*>(element)->ForEachAssignment([&](CRes* r) { add(r, false); });
    }
}

void CFormPanel::TreeSelected(wxTreeItemId item) {
    if (!item.IsOk() || !ShowFlag || !Table()) return;
    CBaseData* element = TreeVisible ? ItemElement(item) : nullptr;
    CVexoGrid* table = Table();
    if (element) {
        const int row = table->FindRowOfObject(element);
        if (row >= 0) table->SetCurrentRow(row);
    }
    table->Refresh();
    table->Update();
}

void CFormPanel::RunCommand(int id) {
    if (!IsCommandEnabled(id)) return;
    switch (id) {
        case kToggleTree:
            TreeVisible = !TreeVisible;
            RecalcLayout();
            ShowElement(ActiveGrid ? ActiveGrid() : nullptr, 0, m_doc, false);
            // The pane's own table may be the frame's target: the tree then
            // comes from the document shown.
            if (TreeVisible && !m_tree->GetRootItem().IsOk() && m_doc) {
                FillTree(m_doc, nullptr);
                RecalcLayout();
            }
            return;
        case kToggleShow:
            ShowFlag = !ShowFlag;
            ShowElement(ActiveGrid ? ActiveGrid() : nullptr, 0, m_doc, false);
            return;
        case kCreatePlaces:
            if (m_part) m_part->PartCommands().OnCommand(id);
            return;
        case kToggleForm:
            ShowForm(!FormShown);
            ShowElement(ActiveGrid ? ActiveGrid() : nullptr, 0, m_doc, true);
            return;
        default:
            if (ShowFlag && m_part) m_part->RunRowCommand(id);
            if (Table()) Table()->Refresh();
            return;
    }
}

bool CFormPanel::IsCommandEnabled(int id) {
    switch (id) {
        case kToggleTree:
        case kToggleShow:
        case kToggleForm: return true;
        case kCreatePlaces: {
            if (!m_part) return false;
            CCmdUI ui;
            return m_part->PartCommands().OnUpdateCommand(id, ui) ? ui.Enabled : false;
        }
        default: {
            CVexoDoc* doc = CurrentDocument();
            if (!ShowFlag || !m_part || !doc || doc->ReadOnly) return false;
            bool enabled = false;
            return m_part->UpdateRowCommand(id, enabled) && enabled;
        }
    }
}

void CFormPanel::OnMouse(wxMouseEvent& event) {
    const int x = event.GetX();
    if (event.LeftDown() && InSplitter(x)) {
        m_tracking = true;
        CaptureMouse();
        return;
    }
    if (event.LeftUp() && m_tracking) {
        m_tracking = false;
        if (HasCapture()) ReleaseMouse();
        return;
    }
    if (event.Dragging() && m_tracking) {
        SplitterPos = std::clamp(x, 10, std::max(GetClientSize().x - 10, 10));
        RecalcLayout();
        m_tree->Refresh();
        if (Table()) Table()->Refresh();
        Update();
    }
    SetCursor(m_tracking || InSplitter(x) ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
    event.Skip();
}

void CFormPanel::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!TreeVisible) return;
    const wxSize client = GetClientSize();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(wxColour(0xD3, 0xD3, 0xD3)));
    dc.DrawRectangle(SplitterPos - 2, kToolHeight + 1, 4, std::max(client.y - kToolHeight - 2, 0));
}

}  // namespace lumora
