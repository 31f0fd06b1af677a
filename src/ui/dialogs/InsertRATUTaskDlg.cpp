#include "ui/dialogs/InsertRATUTaskDlg.h"

#include <array>

#include <wx/button.h>
#include <wx/sizer.h>

#include "document/VexoDoc.h"
#include "model/core/Types.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/RATU.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/dialogs/TextViewerDlg.h"
#include "ui/lists/VexoRATUList.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {

constexpr int kCaptionLink = 860, kUnitsDiffer = 34889;
constexpr int kInsertText = 39960, kUncheckText = 39961, kOpenText = 39962, kLinkText = 39963, kTitle = 39964;

wxString Res(int id, const wchar_t* fallback) {
    std::wstring text = LoadResString(id);
    return wxString((text.empty() ? std::wstring(fallback) : text).c_str());
}

// The one checked item a link takes: exactly one, without children.
CRATU* LinkItem(std::vector<CRATU*>& checked) {
    return checked.size() == 1 && !checked[0]->HasChildren() ? checked[0] : nullptr;
}

}  // namespace

CInsertRATUTaskDlg::CInsertRATUTaskDlg(wxWindow* parent, Host host, bool linkMode, bool returnMode)
    : CVexoDlg(parent, kTemplate, Res(kTitle, L"Work-content library")),
      m_host(std::move(host)),
      m_linkMode(linkMode),
      m_returnMode(returnMode) {
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
    m_tree = new CVexoRATUList(this, IdTree, true);
    m_tree->Pick = m_linkMode;
    m_tree->LinkItems = [this] { OnLinkToTasks(); };
    m_tree->InsertItems = [this](std::vector<CRATU*>& items) {
        if (m_host.InsertItems) m_host.InsertItems(items);
    };
    m_tree->StateChanged = [this] { UpdateSelection(); };
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto add = [&](int id, const wxString& text) {
        auto* b = new wxButton(this, id, text);
        buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
        return b;
    };
    add(wxID_OK, Res(504, L"Close"));
    add(IdInsert, Res(kInsertText, L"Insert"))->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(); });
    add(IdLink, Res(kLinkText, L"Link to tasks"))->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLinkToTasks(); });
    add(IdUncheck, Res(kUncheckText, L"Clear checks"))->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUncheckAll(); });
    add(IdOpenLink, Res(kOpenText, L"Open page"))->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOpenLink(); });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_tree, 1, wxEXPAND | wxALL, 6);
    row->Add(buttons, 0, wxTOP | wxRIGHT, 6);
    SetSizer(row);
    SetMinSize(wxSize(200, 200));
    SetSize(wxSize(560, 420));
    ApplyBackground();
    if (m_linkMode) {
        Button(IdInsert)->Disable();
        Button(IdUncheck)->Disable();
    }
    Button(IdOpenLink)->Disable();
    Button(IdLink)->Disable();
    // The palette follows the table with the focus: its selection is
    // looked at while the program idles, the buttons set again when it moved.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        if (!IsShown() || !m_host.ActiveTable) return;
        CGridTable* table = m_host.ActiveTable();
        std::array<int32_t, 6> seen{};
        if (table) {
            for (size_t k = 0; k < 4; ++k) seen[k] = table->Selection[k];
            seen[4] = table->CurrentRow;
            seen[5] = table->GetRowCount();
        }
        if (table == m_seenTable && seen == m_seen) return;
        m_seenTable = table;
        m_seen = seen;
        UpdateSelection(table);
    });
    // A closed palette only hides: its checks stay for the next showing.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (IsModal() || !event.CanVeto()) {
            event.Skip();
            return;
        }
        Hide();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (IsModal()) EndModal(wxID_OK);
        else Hide();
        event.Skip(false);
    }, wxID_OK);
}

std::wstring& CInsertRATUTaskDlg::LibraryPath() {
    static std::wstring path;
    return path;
}

void CInsertRATUTaskDlg::LoadList(const std::wstring& listPath) {
    m_tree->LoadList(listPath);
    UpdateSelection();
}

wxButton* CInsertRATUTaskDlg::Button(int id) const { return dynamic_cast<wxButton*>(FindWindow(id)); }

void CInsertRATUTaskDlg::UpdateSelection(CGridTable* table) {
    if (!table && m_host.ActiveTable) table = m_host.ActiveTable();
    CVexoDoc* doc = table ? table->GetDocument() : nullptr;
    m_selectedTasks.clear();
    const bool tasks = table && doc && table->GetDataType() == DataType::Task;
    m_tree->Enable(tasks || m_returnMode);
    Button(IdUncheck)->Enable(!m_linkMode && (tasks || m_returnMode));
    bool canInsert = tasks && !doc->ReadOnly;
    if (canInsert && table->Part) canInsert = table->Part->CanInsertElement();
    Button(IdInsert)->Enable(!m_linkMode && (canInsert || m_returnMode));
    CRATU* selected = m_tree->SelectedItem();
    Button(IdOpenLink)->Enable(selected && !selected->Www.empty());
    std::vector<CRATU*> checked;
    if (tasks) {
        m_tree->CollectChecked(checked);
        table->GetSelectedObjects(m_selectedTasks);
    }
    Button(IdLink)->Enable(tasks && !doc->ReadOnly && LinkItem(checked) && !m_selectedTasks.empty());
}

void CInsertRATUTaskDlg::OnInsert() {
    if (m_linkMode) {
        OnLinkToTasks();
        return;
    }
    if (m_returnMode) {
        Returned.clear();
        if (SinglePick) {
            if (CRATU* item = m_tree->SelectedItem()) Returned.push_back(item);
        } else {
            m_tree->CollectChecked(Returned);
        }
        if (IsModal()) EndModal(wxID_OK);
        return;
    }
    m_tree->Activate(wxTreeListItem());
    UpdateSelection();
}

void CInsertRATUTaskDlg::OnUncheckAll() {
    m_tree->UncheckAll();
    UpdateSelection();
}

void CInsertRATUTaskDlg::OnOpenLink() {
    CRATU* item = m_tree->SelectedItem();
    if (item && !item->Www.empty() && m_host.OpenAddress) m_host.OpenAddress(item->Www);
}

int CInsertRATUTaskDlg::OnLinkToTasks() {
    std::vector<CRATU*> checked;
    m_tree->CollectChecked(checked);
    CRATU* item = LinkItem(checked);
    CGridTable* table = m_host.ActiveTable ? m_host.ActiveTable() : nullptr;
    CVexoDoc* doc = table ? table->GetDocument() : nullptr;
    if (!item || !doc || doc->ReadOnly || table->GetDataType() != DataType::Task) return 0;
    std::vector<CBaseData*> selected;
    table->GetSelectedObjects(selected);
    std::vector<CTask*> tasks;
    for (CBaseData* d : selected)
        if (auto* t = dynamic_cast<CTask*>(d)) tasks.push_back(t);
    if (tasks.empty()) return 0;
    // One step of the whole model: the tasks' assignments go and come, and
    // their pools' totals follow.
    CEditCommit step(doc);
    step.Model();
    bool warn = false;
    const double unitHour = ValueOrZero(item->UnitHour.Value);
    for (CTask* t : tasks) {
        const std::wstring& unit = t->Extra().Unit;
        if (!unit.empty() && !EqualsNoCase(unit, item->Unit)) warn = true;
        // The work is carried by the assignments, which are replaced: a task
        // without a quantity keeps the work it had.
        const double work = t->Plan.Hour;
        bool had = false;
        while (CRes* r = t->GetFirstRes()) {
            if (!t->RemoveAssignment(r, false)) break;
            had = true;
        }
        if (had) t->RollUpValues();
        t->ExtraForWrite().RATU = item->RATU;
        t->Code = Trim(item->RATUCode);
        t->ExtraForWrite().Unit = item->Unit;
        t->AssignResourcesFromText(item->RATURes);
        t->Plan.SetDayCapac(ValueOrZero(item->DayCapac.Value));
        if (t->Plan.Amount != 0) t->SetPlanHours(unitHour * t->Plan.Amount);
        else if (work > 0) t->SetPlanHours(work);
    }
    item->Checked = false;
    doc->SetRecalcFlag();
    step.Push(kCaptionLink);
    if (m_host.Refresh) m_host.Refresh(doc);
    if (warn && m_host.Warn) m_host.Warn(LoadResString(kUnitsDiffer));
    UpdateSelection();
    return static_cast<int>(tasks.size());
}

bool CInsertRATUTaskDlg::ChooseFromLibrary() {
    LoadList(LibraryPath());
    if (!m_tree->HasItems()) {
        CVexoLicence viewer(GetParent(), LoadResString(34230), L"RATU", std::wstring(), false);
        viewer.ShowModal();
        return false;
    }
    return ShowModal() == wxID_OK && !Returned.empty();
}

}  // namespace lumora
