#include "ui/dialogs/InsertPalettes.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/ValueQuestions.h"
#include "views/form/Form.h"
#include "views/grid/GridTable.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora {

namespace {

constexpr int kInsertCaption = 39;
constexpr int kRemoveCaption = 463;
constexpr int kRenameCaption = 32849;
constexpr int kDecimalsCaption = 538;

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

// A field item carries its number; group items carry 0.
class FieldData : public wxTreeItemData {
public:
    explicit FieldData(int field) : Field(field) {}
    int Field;
};

int FieldOfItem(const wxTreeCtrl* tree, const wxTreeItemId& item) {
    if (!item.IsOk()) return 0;
    auto* data = static_cast<FieldData*>(tree->GetItemData(item));
    return data ? data->Field : 0;
}

template <typename F>
void ForEachChild(const wxTreeCtrl* tree, const wxTreeItemId& parent, F&& f) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk(); item = tree->GetNextChild(parent, cookie))
        f(item);
}

// The tree on the left, the buttons on the right.
void LayOutPalette(CVexoDlg& palette, wxWindow* tree, wxSizer* buttons) {
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(tree, 1, wxEXPAND | wxALL, 6);
    body->Add(buttons, 0, wxTOP | wxRIGHT, 6);
    palette.SetSizerAndFit(body);
    palette.ApplyBackground();
}

}  // namespace

CInsertFieldDlg::CInsertFieldDlg(wxWindow* parent) : CVexoDlg(parent, kTemplate, "Fields", kPaletteStyle) {
    SetName("InsertFieldPalette");
    Tree = new wxTreeCtrl(this, IdTree, wxDefaultPosition, wxSize(FromDIP(240), FromDIP(360)),
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_EDIT_LABELS);
    Tree->SetName("InsertFieldTree");
    InsertButton = new wxButton(this, IdInsert, Wx(LoadResText(544)));
    RemoveButton = new wxButton(this, IdRemove, Wx(LoadResText(484)));
    RenameButton = new wxButton(this, IdRename, Wx(LoadResText(kRenameCaption)));
    ValuesButton = new wxButton(this, IdValues, "Values...");
    Decimals = new wxTextCtrl(this, IdDecimals, wxString(), wxDefaultPosition, wxSize(FromDIP(48), -1), wxTE_PROCESS_ENTER);
    Spin = new wxSpinButton(this, IdSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    Spin->SetRange(0, kMostDecimals);
    auto* decimals = new wxBoxSizer(wxHORIZONTAL);
    decimals->Add(Decimals, 1, wxALIGN_CENTER_VERTICAL);
    decimals->Add(Spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxButton* b : {InsertButton, RemoveButton, RenameButton, ValuesButton}) buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(decimals, 0, wxEXPAND | wxTOP, 4);
    LayOutPalette(*this, Tree, buttons);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(); }, IdInsert);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, IdRemove);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRename(); }, IdRename);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnValues(); }, IdValues);
    Decimals->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { SetDecimalsText(Decimals->GetValue().ToStdWstring()); });
    Decimals->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        if (Decimals->IsModified()) SetDecimalsText(Decimals->GetValue().ToStdWstring());
    });
    Spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) { SetDecimalsText(std::to_wstring(e.GetPosition())); });
    Tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { OnSelectionChanged(); });
    Tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& e) {
        // A group's double click opens or closes it.
        if (FieldOfItem(Tree, e.GetItem()) <= 0) {
            e.Skip();
            return;
        }
        Tree->SelectItem(e.GetItem());
        OnToggleField();
    });
    // A right double click only inserts: a shown field stays.
    Tree->Bind(wxEVT_RIGHT_DCLICK, [this](wxMouseEvent& e) {
        int flags = 0;
        const wxTreeItemId item = Tree->HitTest(e.GetPosition(), flags);
        if (!item.IsOk() || FieldOfItem(Tree, item) <= 0 || !(flags & wxTREE_HITTEST_ONITEM)) {
            e.Skip();
            return;
        }
        Tree->SelectItem(item);
        OnInsert();
    });
    Tree->Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& e) {
        if (e.GetKeyCode() == WXK_F2 && !m_editing) OnRename();
        else e.Skip();
    });
    Tree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [this](wxTreeEvent& e) {
        const int field = FieldOfItem(Tree, e.GetItem());
        CBaseArray* a = Collection();
        if (field <= 0 || !a || !TargetEditable()) {
            e.Veto();
            return;
        }
        // The edit starts from the field's name alone.
        m_editing = true;
        Tree->SetItemText(e.GetItem(), Wx(a->FieldName(field)));
    });
    Tree->Bind(wxEVT_TREE_END_LABEL_EDIT, [this](wxTreeEvent& e) {
        m_editing = false;
        const int field = FieldOfItem(Tree, e.GetItem());
        // The palette writes the item's text itself.
        e.Veto();
        if (!e.IsEditCancelled() && field > 0 && SelectField(field)) RenameSelected(e.GetLabel().ToStdWstring());
        if (wxTreeItemId item = ItemOf(field); item.IsOk()) Tree->SetItemText(item, Wx(ItemText(field)));
    });
    // Closing only hides the palette.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
    OnSelectionChanged();
}

CBaseArray* CInsertFieldDlg::Collection() const {
    if (m_form) return m_form->GetDataArray();
    return m_table ? m_table->GetDataArray() : nullptr;
}

bool CInsertFieldDlg::HasColumn(int field) const {
    if (m_form) return m_form->FindFieldControl(field, false) >= 0;
    return m_table && m_table->FindColumnByField(field) >= 1;
}

CVexoDoc* CInsertFieldDlg::TargetDocument() const {
    if (m_form) return m_form->GetDocument();
    return m_table ? m_table->GetDocument() : nullptr;
}

bool CInsertFieldDlg::TargetEditable() const {
    if (m_form) return m_form->IsDocumentEditable();
    return m_table && m_table->GetDocument() && !m_table->IsDocumentReadOnly();
}

bool CInsertFieldDlg::TargetNoUndo() const { return m_table && m_table->NoUndo; }

void CInsertFieldDlg::RepaintTarget() {
    if (m_form) m_form->FillControls(nullptr, true);
    else if (m_table) m_table->RepaintNow();
}

std::wstring CInsertFieldDlg::ItemText(int field) const {
    CBaseArray* a = Collection();
    if (!a) return {};
    CFieldDef def;
    a->GetFieldDef(field, &def);
    const std::wstring display = def.GetCaption();
    const std::wstring name = a->FieldName(field);
    if (display.empty() || display == name) return name;
    return name + L" (" + display + L")";
}

void CInsertFieldDlg::FillFieldTree(CGridTable* table, bool force) {
    // The same table still showing the listed collection keeps its tree.
    if (table == m_table && !m_form && !force && (!table || table->GetDataArray() == m_listed)) {
        UpdateFieldStates(table);
        return;
    }
    m_table = table;
    m_form = nullptr;
    ListFields();
    UpdateFieldStates(table);
}

void CInsertFieldDlg::FillFieldTreeForForm(CVexoForm* form, bool force) {
    if (form && form == m_form && !force && form->GetDataArray() == m_listed) {
        RenewMarks();
        return;
    }
    m_form = form;
    m_table = nullptr;
    ListFields();
    RenewMarks();
}

void CInsertFieldDlg::ListFields() {
    m_listed = Collection();
    Tree->DeleteAllItems();
    const wxTreeItemId root = Tree->AddRoot(wxString());
    CBaseArray* a = Collection();
    if (a) {
        std::vector<wxTreeItemId> groups;
        const int groupCount = a->GetGroupCount();
        for (int g = 0; g < groupCount; ++g) {
            std::wstring caption;
            a->GetGroupCaption(g, caption);
            groups.push_back(Tree->AppendItem(root, Wx(caption), -1, -1, new FieldData(0)));
        }
        const int count = a->GetFieldCount();
        // Field 0 is never listed, nor a field the collection hides.
        for (int f = 1; f < count; ++f) {
            CFieldDef def;
            a->GetFieldDef(f, &def);
            if (!(def.Flags & FieldBit::Shown) || def.Group < 0 || def.Group >= groupCount) continue;
            const wxTreeItemId group = groups[static_cast<size_t>(def.Group)];
            const wxString text = Wx(ItemText(f));
            wxTreeItemId item;
            if (def.Position == 1) {
                item = Tree->PrependItem(group, text, -1, -1, new FieldData(f));
            } else if (def.Position > 1 && static_cast<int>(Tree->GetChildrenCount(group, false)) >= def.Position - 1) {
                // After the group's (p - 1)th child.
                wxTreeItemId after;
                int k = 0;
                ForEachChild(Tree, group, [&](const wxTreeItemId& c) {
                    if (++k == def.Position - 1) after = c;
                });
                item = Tree->InsertItem(group, after, text, -1, -1, new FieldData(f));
            } else {
                item = Tree->AppendItem(group, text, -1, -1, new FieldData(f));
            }
        }
    }
}

void CInsertFieldDlg::UpdateFieldStates(CGridTable* table) {
    m_table = table;
    if (table) m_form = nullptr;
    RenewMarks();
}

void CInsertFieldDlg::RenewMarks() {
    const wxTreeItemId root = Tree->GetRootItem();
    if (!root.IsOk()) return;
    int current = 0;
    if (m_form) current = m_form->CurrentField();
    else if (m_table && m_table->GetColumnCount() > 1) current = m_table->GetColumnFieldId(m_table->GetCurrentColumn());
    std::vector<wxTreeItemId> empty;
    wxTreeItemId select;
    ForEachChild(Tree, root, [&](const wxTreeItemId& group) {
        if (!Tree->ItemHasChildren(group)) {
            empty.push_back(group);
            return;
        }
        ForEachChild(Tree, group, [&](const wxTreeItemId& item) {
            const int field = FieldOfItem(Tree, item);
            Tree->SetItemBold(item, HasColumn(field));
            if (field == current && current > 0) select = item;
        });
    });
    for (const wxTreeItemId& g : empty) Tree->Delete(g);
    if (select.IsOk() && Tree->GetSelection() != select) {
        Tree->SelectItem(select);
        Tree->EnsureVisible(select);
    }
    OnSelectionChanged();
}

void CInsertFieldDlg::ForgetTable(const void* table) {
    if (!table || (table != static_cast<const void*>(m_table) && table != static_cast<const void*>(m_form))) return;
    m_table = nullptr;
    m_form = nullptr;
    m_listed = nullptr;
    Tree->DeleteAllItems();
    OnSelectionChanged();
}

wxTreeItemId CInsertFieldDlg::ItemOf(int field) const {
    wxTreeItemId found;
    const wxTreeItemId root = Tree->GetRootItem();
    if (!root.IsOk() || field <= 0) return found;
    ForEachChild(Tree, root, [&](const wxTreeItemId& group) {
        ForEachChild(Tree, group, [&](const wxTreeItemId& item) {
            if (FieldOfItem(Tree, item) == field) found = item;
        });
    });
    return found;
}

bool CInsertFieldDlg::SelectField(int field) {
    const wxTreeItemId item = ItemOf(field);
    if (!item.IsOk()) return false;
    Tree->SelectItem(item);
    OnSelectionChanged();
    return true;
}

int CInsertFieldDlg::SelectedField() const { return FieldOfItem(Tree, Tree->GetSelection()); }

bool CInsertFieldDlg::IsFieldBold(int field) const {
    const wxTreeItemId item = ItemOf(field);
    return item.IsOk() && Tree->IsBold(item);
}

std::vector<int> CInsertFieldDlg::ListedFields() const {
    std::vector<int> out;
    const wxTreeItemId root = Tree->GetRootItem();
    if (!root.IsOk()) return out;
    ForEachChild(Tree, root, [&](const wxTreeItemId& group) {
        ForEachChild(Tree, group, [&](const wxTreeItemId& item) { out.push_back(FieldOfItem(Tree, item)); });
    });
    return out;
}

std::wstring CInsertFieldDlg::FieldText(int field) const {
    const wxTreeItemId item = ItemOf(field);
    return item.IsOk() ? Tree->GetItemText(item).ToStdWstring() : std::wstring();
}

int CInsertFieldDlg::GroupCount() const {
    const wxTreeItemId root = Tree->GetRootItem();
    return root.IsOk() ? static_cast<int>(Tree->GetChildrenCount(root, false)) : 0;
}

std::vector<std::wstring>* CInsertFieldDlg::ValueListOf(int field) const {
    if (field <= 0) return nullptr;
    IGridViewPart* part = m_table ? m_table->Part : nullptr;
    if (m_form && m_form->ViewPart) part = m_form->ViewPart->GetGridPart();
    return part ? part->GetFieldValueList(field) : nullptr;
}

void CInsertFieldDlg::ShowDecimals() {
    CBaseArray* a = Collection();
    const int field = SelectedField();
    const int decimals = a && field > 0 ? std::clamp(a->GetFieldDecimals(field), 0, kMostDecimals) : 0;
    Decimals->ChangeValue(std::to_string(decimals));
    Decimals->DiscardEdits();
    Spin->SetValue(decimals);
}

void CInsertFieldDlg::OnSelectionChanged() {
    const int field = SelectedField();
    const bool editable = Collection() && TargetEditable() && field > 0;
    InsertButton->Enable(editable && !HasColumn(field));
    RemoveButton->Enable(editable && HasColumn(field) && (m_form || m_table->GetColumnCount() > 2));
    RenameButton->Enable(editable);
    Decimals->Enable(editable);
    Spin->Enable(editable);
    ValuesButton->Enable(editable && ValueListOf(field) != nullptr);
    ShowDecimals();
}

void CInsertFieldDlg::ColumnsChanged() {
    m_table->UpdateColumnPositions();
    m_table->InvalidateColumnSums();
    if (m_table->Part) m_table->Part->SetGridScrollRange(m_table->GetColumnCount());
    m_table->RepaintNow();
    UpdateFieldStates(m_table);
}

bool CInsertFieldDlg::OnInsert() {
    CBaseArray* a = Collection();
    const int field = SelectedField();
    if (!a || !TargetEditable() || field <= 0 || field >= a->GetFieldCount() || HasColumn(field)) return false;
    if (IGridFrame* frame = GetGridFrame()) frame->ResetPropertyList();
    if (m_form) {
        m_form->InsertFieldFromPalette(field);
        RenewMarks();
        return true;
    }
    CGridColumnArray& set = m_table->GetColumns();
    // At the current column, which moves one to the right.
    const int at = std::clamp(m_table->GetCurrentColumn(), 1, std::max(set.GetSize(), 1));
    m_table->ChangeLayout(kInsertCaption, [&] { set.InsertColumn(a, at, field); });
    m_table->CurrentColumn = std::min(at + 1, m_table->GetColumnCount() - 1);
    ColumnsChanged();
    return true;
}

bool CInsertFieldDlg::OnRemove() {
    const int field = SelectedField();
    if (!TargetEditable() || field <= 0) return false;
    if (m_form) {
        if (!m_form->RemoveFieldControl(field)) return false;
        RenewMarks();
        return true;
    }
    const int column = m_table->FindColumnByField(field);
    // The row header and one field column always stay.
    if (column < 1 || m_table->GetColumnCount() <= 2) return false;
    CGridColumnArray& set = m_table->GetColumns();
    m_table->ChangeLayout(kRemoveCaption, [&] { set.RemoveAt(column); });
    const int count = m_table->GetColumnCount();
    if (m_table->CurrentColumn >= count || m_table->CurrentColumn < 1) m_table->CurrentColumn = count - 1;
    m_table->Selection = {m_table->CurrentColumn, m_table->CurrentRow, m_table->CurrentColumn, m_table->CurrentRow};
    ColumnsChanged();
    return true;
}

bool CInsertFieldDlg::OnToggleField() { return HasColumn(SelectedField()) ? OnRemove() : OnInsert(); }

void CInsertFieldDlg::OnRename() {
    const wxTreeItemId item = Tree->GetSelection();
    if (FieldOfItem(Tree, item) > 0) Tree->EditLabel(item);
}

bool CInsertFieldDlg::RenameSelected(const std::wstring& typed) {
    CBaseArray* a = Collection();
    const int field = SelectedField();
    CVexoDoc* doc = TargetDocument();
    if (!a || !doc || !TargetEditable() || field <= 0 || field >= a->GetFieldCount()) return false;
    const std::wstring name = Trim(typed);
    if (name.size() > kLongestName) {
        ShowMessageBox(Format(L"A field name may have at most %d characters.", static_cast<int>(kLongestName)),
                       Msg::Ok | Msg::IconWarning);
        return false;
    }
    // The collection makes the name unique, or refuses one it cannot take.
    CEditCommit step(doc, !TargetNoUndo());
    step.FieldSettings(a);
    a->RenameField(field, name);
    doc->RegisterRebuildPending = true;
    step.Push(kRenameCaption, Refresh::NoRecalc);
    if (IGridFrame* frame = GetGridFrame()) {
        frame->ResetPropertyList();
        if (m_table) frame->FillPropertyList(m_table->GetCurrentObject(), m_table, true, 0);
    }
    if (wxTreeItemId item = ItemOf(field); item.IsOk()) Tree->SetItemText(item, Wx(ItemText(field)));
    RepaintTarget();
    RenewMarks();
    return true;
}

bool CInsertFieldDlg::SetDecimalsText(const std::wstring& text) {
    CBaseArray* a = Collection();
    const int field = SelectedField();
    CVexoDoc* doc = TargetDocument();
    const std::wstring t = Trim(text);
    const bool digits = !t.empty() && t.size() <= 6 && std::all_of(t.begin(), t.end(), [](wchar_t c) {
        return c >= L'0' && c <= L'9';
    });
    if (!a || !doc || !TargetEditable() || field <= 0 || !digits) {
        // What is not a count shows the field's count again.
        ShowDecimals();
        return false;
    }
    const int decimals = std::min(std::stoi(t), kMostDecimals);
    if (decimals != a->GetFieldDecimals(field)) {
        CEditCommit step(doc, !TargetNoUndo());
        step.FieldSettings(a);
        a->SetFieldDecimals(field, decimals);
        step.Push(kDecimalsCaption, Refresh::NoRecalc);
        if (m_table) m_table->InvalidateColumnSums();
        RepaintTarget();
    }
    ShowDecimals();
    return true;
}

bool CInsertFieldDlg::OnValues() {
    CBaseArray* a = Collection();
    const int field = SelectedField();
    CVexoDoc* doc = TargetDocument();
    std::vector<std::wstring>* list = ValueListOf(field);
    if (!a || !doc || !list || !TargetEditable()) return false;
    std::vector<std::wstring> values = *list;
    if (!ValueDialogs() || !ValueDialogs()->EditValues(this, &values, nullptr, nullptr)) return false;
    // A list of one empty entry is no list.
    if (values.size() == 1 && values[0].empty()) values.clear();
    if (values == *list) return false;
    CEditCommit step(doc, !TargetNoUndo());
    step.Model();
    *list = std::move(values);
    doc->SettingsChanged = true;
    step.Push(std::wstring(L"Values"), Refresh::NoRecalc);
    RepaintTarget();
    return true;
}

// --- The tree palettes ---

namespace {

constexpr int kCodeText = 66;
constexpr int kNameText = 57645;
constexpr int kResourceTitle = 68;
constexpr int kTaskTitle = 106;
constexpr int kAssignmentResourceField = 11;
constexpr int kTaskPoolCodeField = 13;

class CodeData : public wxTreeItemData {
public:
    explicit CodeData(std::wstring code) : Code(std::move(code)) {}
    std::wstring Code;
};

std::wstring CodeOfItem(const wxTreeCtrl* tree, const wxTreeItemId& item) {
    if (!item.IsOk()) return {};
    auto* data = static_cast<CodeData*>(tree->GetItemData(item));
    return data ? data->Code : std::wstring();
}

}  // namespace

CViewTreeDlg::CViewTreeDlg(wxWindow* parent, int id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxSize(parent->FromDIP(240), parent->FromDIP(360)),
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE) {
    Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, [this](wxTreeEvent& e) {
        if (!Owner) return;
        wxMenu menu;
        Owner->GetContextMenuItems(&menu);
        if (menu.GetMenuItemCount() == 0) return;
        PopupMenu(&menu, e.GetPoint());
    });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        if (!Owner) return;
        wxMenu menu;
        Owner->GetContextMenuItems(&menu);
        if (menu.GetMenuItemCount() > 0) PopupMenu(&menu);
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnOrderCommand(e.GetId()); }, kOrderFirst, kOrderLast);
}

void CViewTreeDlg::OnOrderCommand(int id) {
    if (id < kOrderFirst || id > kOrderLast) return;
    OrderCommand = id;
    if (Owner) Owner->OnOrderCommand(id);
}

CInsertTreePalette::CInsertTreePalette(wxWindow* parent, const wxString& title, const wxString& name)
    : CVexoDlg(parent, CInsertFieldDlg::kTemplate, title, kPaletteStyle) {
    SetName(name);
    Tree = new CViewTreeDlg(this, IdTree);
    Tree->SetName(name + "Tree");
    Tree->Owner = this;
    InsertButton = new wxButton(this, IdInsert, Wx(LoadResText(544)));
    RemoveButton = new wxButton(this, IdRemove, Wx(LoadResText(484)));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(InsertButton, 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(RemoveButton, 0, wxEXPAND);
    LayOutPalette(*this, Tree, buttons);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(); }, IdInsert);
    Tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& e) {
        Tree->SelectItem(e.GetItem());
        OnInsert();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
}

void CInsertTreePalette::SetOrder(int order, int32_t* shared) {
    m_sharedOrder = shared;
    Tree->OrderCommand = order >= CViewTreeDlg::kOrderFirst && order <= CViewTreeDlg::kOrderLast
                             ? order
                             : static_cast<int>(CViewTreeDlg::kDefaultOrder);
}

std::wstring CInsertTreePalette::Label(int order, const std::wstring& code, const std::wstring& name) {
    switch (order) {
        case 10000: return code;
        case 10001: return name;
        case 10003: return name + L" (" + code + L")";
        default: return code + L" (" + name + L")";
    }
}

void CInsertTreePalette::GetContextMenuItems(wxMenu* menu) {
    const std::wstring code = LoadResText(kCodeText), name = LoadResText(kNameText);
    menu->AppendRadioItem(10000, Wx(code));
    menu->AppendRadioItem(10001, Wx(name));
    menu->AppendRadioItem(10002, Wx(code + L" (" + name + L")"));
    menu->AppendRadioItem(10003, Wx(name + L" (" + code + L")"));
    const int shown = std::clamp(Tree->OrderCommand, 10000, 10003);
    if (wxMenuItem* item = menu->FindItem(Tree->OrderCommand >= 10004 ? 10002 : shown)) item->Check();
}

void CInsertTreePalette::OnOrderCommand(int id) {
    if (id < CViewTreeDlg::kOrderFirst || id > CViewTreeDlg::kOrderLast) return;
    Tree->OrderCommand = id;
    if (m_sharedOrder) *m_sharedOrder = id;
    // Listed again for the target it had.
    CGridTable* table = m_table;
    m_listedType = -1;
    if (table) FillTree(table);
}

CVexoDoc* CInsertTreePalette::Document() const { return m_table ? m_table->GetDocument() : nullptr; }

void CInsertTreePalette::CodeAndName(CBaseHier* element, std::wstring& code, std::wstring& name) {
    if (auto* pool = dynamic_cast<CTaskPool*>(element)) {
        code = pool->Code;
        name = pool->Name;
    } else if (auto* resource = dynamic_cast<CResourcePool*>(element)) {
        code = resource->Code;
        name = resource->Name;
    }
}

void CInsertTreePalette::FillTree(CGridTable* table) {
    CVexoDoc* doc = table ? table->GetDocument() : nullptr;
    const int type = table ? table->GetDataType() : -1;
    // The same kind of table of the same document keeps the tree: a table
    // of another document lists that document's elements.
    const bool same = m_listedType >= 0 && type == m_listedType && doc == m_listedDoc;
    m_table = table;
    if (!same) {
        m_listedDoc = doc;
        m_listedType = type;
        Relist();
    }
    UpdateStates(table);
}

void CInsertTreePalette::Relist() {
    const std::wstring selected = SelectedCode();
    Tree->DeleteAllItems();
    const wxTreeItemId root = Tree->AddRoot(wxString());
    CHierArray* list = m_listedDoc ? Listed(m_listedDoc) : nullptr;
    if (list && list->GetSize() > 0) {
        // Roots first in outline order, each element under its parent.
        std::map<const CBaseHier*, wxTreeItemId> items;
        list->ForEachInOutline([&](CBaseHier* h) {
            std::wstring code, name;
            CodeAndName(h, code, name);
            auto parent = h->Parent ? items.find(h->Parent) : items.end();
            const wxTreeItemId under = parent != items.end() ? parent->second : root;
            items[h] = Tree->AppendItem(under, Wx(Label(Tree->OrderCommand, code, name)), 1, 1, new CodeData(code));
        });
        Tree->ExpandAll();
    }
    if (!selected.empty()) SelectCode(selected);
}

void CInsertTreePalette::ForgetTable(const void* table) {
    if (table != static_cast<const void*>(m_table)) return;
    m_table = nullptr;
}

template <typename F>
void CInsertTreePalette::ForEachItem(F&& f) const {
    const wxTreeItemId root = Tree->GetRootItem();
    if (!root.IsOk()) return;
    std::function<void(const wxTreeItemId&)> walk = [&](const wxTreeItemId& parent) {
        ForEachChild(Tree, parent, [&](const wxTreeItemId& item) {
            f(item);
            walk(item);
        });
    };
    walk(root);
}

wxTreeItemId CInsertTreePalette::ItemOf(const std::wstring& code) const {
    wxTreeItemId found;
    ForEachItem([&](const wxTreeItemId& item) {
        if (!found.IsOk() && CodeOfItem(Tree, item) == code) found = item;
    });
    return found;
}

bool CInsertTreePalette::SelectCode(const std::wstring& code) {
    const wxTreeItemId item = ItemOf(code);
    if (!item.IsOk()) return false;
    Tree->SelectItem(item);
    return true;
}

std::wstring CInsertTreePalette::SelectedCode() const { return CodeOfItem(Tree, Tree->GetSelection()); }

std::vector<std::wstring> CInsertTreePalette::ItemTexts() const {
    std::vector<std::wstring> out;
    ForEachItem([&](const wxTreeItemId& item) { out.push_back(Tree->GetItemText(item).ToStdWstring()); });
    return out;
}

bool CInsertTreePalette::IsCodeBold(const std::wstring& code) const {
    const wxTreeItemId item = ItemOf(code);
    return item.IsOk() && Tree->IsBold(item);
}

// --- Resources ---

CInsertResourceDlg::CInsertResourceDlg(wxWindow* parent)
    : CInsertTreePalette(parent, Wx(LoadResText(kResourceTitle)), "InsertResourcePalette") {
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, IdRemove);
}

CHierArray* CInsertResourceDlg::Listed(CVexoDoc* doc) { return &doc->ResourcePools(); }

namespace {
CRes* AssignmentOf(const CTask* task, const std::wstring& code);
}  // namespace

void CInsertResourceDlg::UpdateStates(CGridTable* table) {
    m_table = table;
    if (!table) return;
    const int type = table->GetDataType();
    CBaseData* current = table->GetCurrentObject();
    auto* task = type == DataType::Task ? dynamic_cast<CTask*>(current) : nullptr;
    auto* pool = type == DataType::TaskPool ? dynamic_cast<CTaskPool*>(current) : nullptr;
    ForEachItem([&](const wxTreeItemId& item) {
        const std::wstring code = CodeOfItem(Tree, item);
        const bool bold = (task && AssignmentOf(task, code)) || (pool && pool->HasResource(code));
        Tree->SetItemBold(item, bold);
        if (bold) Tree->EnsureVisible(item);
    });
}

namespace {

// The selected rows' elements of one kind.
template <typename T>
std::vector<T*> SelectedOf(CGridTable& table) {
    std::vector<CBaseData*> rows;
    table.GetSelectedObjects(rows);
    std::vector<T*> out;
    for (CBaseData* d : rows)
        if (auto* t = dynamic_cast<T*>(d)) out.push_back(t);
    return out;
}

// The task's assignment of a resource: a bound assignment carries the
// resource's name, so the code decides.
CRes* AssignmentOf(const CTask* task, const std::wstring& code) {
    CRes* found = nullptr;
    task->ForEachAssignment([&](CRes* r) {
        if (!found && (EqualsNoCase(r->Code, code) || EqualsNoCase(r->Name, code))) found = r;
    });
    return found;
}

// Declares the task and assignment lists of the tasks' projects.
void DeclareTaskLists(CEditCommit& step, const std::vector<CTask*>& tasks) {
    std::set<CProject*> projects;
    for (CTask* t : tasks)
        if (CProject* p = t->Proj(); p && projects.insert(p).second) {
            step.Collection(&p->Tasks);
            step.Collection(&p->Assignments);
        }
}

}  // namespace

bool CInsertResourceDlg::OnInsert() {
    const std::wstring code = SelectedCode();
    CVexoDoc* doc = Document();
    if (!doc || code.empty() || m_table->IsDocumentReadOnly()) return false;
    const int type = m_table->GetDataType();
    CEditCommit step(doc, !m_table->NoUndo);
    if (type == DataType::Task) {
        const std::vector<CTask*> tasks = SelectedOf<CTask>(*m_table);
        if (tasks.empty()) return false;
        DeclareTaskLists(step, tasks);
        // A resource the task has gets one unit more.
        for (CTask* t : tasks) {
            if (CRes* r = AssignmentOf(t, code)) r->SetPlanPcs(ValueOrZero(r->Plan.Pcs) + 1.0, true);
            else t->AssignResourceFromText(code, false);
        }
    } else if (type == DataType::Assignment) {
        if (!m_table->Part) return false;
        step.Collection(m_table->GetDataArray());
        CBaseData* made = m_table->Part->MakeElementAtCurrentRow();
        if (!made) return false;
        std::wstring text = code;
        made->SetFieldText(kAssignmentResourceField, text);
    } else if (type == DataType::TaskPool) {
        const std::vector<CTaskPool*> pools = SelectedOf<CTaskPool>(*m_table);
        if (pools.empty()) return false;
        step.Collection(&doc->TaskPools());
        for (CTaskPool* p : pools) p->AddResource(code);
    } else {
        return false;
    }
    doc->SetModifiedFlag(true);
    step.Push(544);
    m_table->RowsChanged();
    m_table->RepaintNow();
    UpdateStates(m_table);
    return true;
}

bool CInsertResourceDlg::OnRemove() {
    const std::wstring code = SelectedCode();
    CVexoDoc* doc = Document();
    if (!doc || code.empty() || m_table->IsDocumentReadOnly()) return false;
    const int type = m_table->GetDataType();
    CEditCommit step(doc, !m_table->NoUndo);
    bool changed = false;
    if (type == DataType::Task) {
        std::vector<CTask*> tasks = SelectedOf<CTask>(*m_table);
        tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [&](CTask* t) { return !AssignmentOf(t, code); }),
                    tasks.end());
        DeclareTaskLists(step, tasks);
        // One unit less, or the assignment goes with its last unit.
        for (CTask* t : tasks) {
            CRes* r = AssignmentOf(t, code);
            if (r->Plan.Pcs > 1.0) r->SetPlanPcs(r->Plan.Pcs - 1.0, true);
            else t->RemoveAssignment(r, true);
        }
        changed = !tasks.empty();
    } else if (type == DataType::TaskPool) {
        std::vector<CTaskPool*> pools = SelectedOf<CTaskPool>(*m_table);
        pools.erase(std::remove_if(pools.begin(), pools.end(), [&](CTaskPool* p) { return !p->HasResource(code); }),
                    pools.end());
        if (!pools.empty()) step.Collection(&doc->TaskPools());
        for (CTaskPool* p : pools) p->RemoveResource(code, false);
        changed = !pools.empty();
    }
    if (!changed) return false;
    doc->SetModifiedFlag(true);
    step.Push(544);
    m_table->RowsChanged();
    m_table->RepaintNow();
    UpdateStates(m_table);
    return true;
}

// --- Task pools ---

CInsertTaskDlg::CInsertTaskDlg(wxWindow* parent)
    : CInsertTreePalette(parent, Wx(LoadResText(kTaskTitle)), "InsertTaskPalette") {
    RemoveButton->Disable();
    RemoveButton->Hide();
    Layout();
}

CHierArray* CInsertTaskDlg::Listed(CVexoDoc* doc) { return &doc->TaskPools(); }

bool CInsertTaskDlg::OnInsert() {
    const std::wstring code = SelectedCode();
    CVexoDoc* doc = Document();
    // Tasks only: a pool's double click on another table does nothing.
    if (!doc || code.empty() || m_table->IsDocumentReadOnly() || m_table->GetDataType() != DataType::Task ||
        !m_table->Part)
        return false;
    // The insertion declares the step; the pool's code joins it.
    CEditCommit step(doc, !m_table->NoUndo);
    step.Collection(m_table->GetDataArray());
    auto* task = dynamic_cast<CTask*>(m_table->Part->MakeElementAtCurrentRow());
    if (!task) return false;
    std::wstring text = code;
    task->SetFieldText(kTaskPoolCodeField, text);
    m_table->RowsChanged();
    step.Push(544);
    // The next insertion goes below this task.
    const int row = m_table->FindRowOfObject(task);
    if (row >= 0) m_table->SetCurrentCell(row + 1, true);
    return true;
}

}  // namespace lumora
