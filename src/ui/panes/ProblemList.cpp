#include "ui/panes/ProblemList.h"

#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/ExchangeDb.h"
#include "platform/FileLock.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "ui/dialogs/ProblemDlg.h"
#include "ui/dialogs/ValueDialogs.h"
#include "views/docview/VexoRichEdit.h"

namespace lumora {

namespace {

// A report item's id; groups and the status line carry none.
class CReportItem : public wxTreeItemData {
public:
    explicit CReportItem(int32_t id) : Id(id) {}
    int32_t Id;
};

std::wstring Now() { return TIME::Format(TIME::Now(), exchange::kReportTimePattern); }

}  // namespace

std::wstring ReportVersionText() {
    return std::wstring(L"Ver: ") + exchange::kReportVersion + L" Rev: " +
           Format(L"Rev. %d", static_cast<int>(CVexoVersion::CurrentRevision));
}

void FillReportSource(exchange::ProblemRow& row) {
    // The machine that wrote the report, and the program's revision.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    row.Company = FromUtf8(host).substr(0, 64);
    row.SerialCode = std::to_wstring(CVexoVersion::CurrentRevision);
}

exchange::CProblemDb::Connect ReportConnect(IProblemHost& host) {
    return [&host] { return exchange::OpenProblemDb(host.ReportDbSettings()); };
}

// --- The tree ---

CVexoProblemList::CVexoProblemList(wxWindow* parent, IProblemHost& host, int id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxHSCROLL),
      m_host(host) {
    SetName("ProblemList");
    AddRoot(wxString());
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { ShowProblemLog(); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent&) { OnContextCommand(); });
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_F5) FillList();
        else if (e.GetKeyCode() == WXK_F12) OnContextCommand();
        else if (e.ControlDown() && (e.GetKeyCode() == 'C' || e.GetKeyCode() == WXK_INSERT)) CopyGroupTexts();
        e.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        e.Skip();
        CallAfter([this] { ShowPopup(); });
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        HidePopup();
        e.Skip();
    });
    // A double click never folds a group.
    Bind(wxEVT_TREE_ITEM_ACTIVATED, [](wxTreeEvent&) {});
    // Another window took the pointer while the log was shown.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { HidePopup(); });
}

CVexoProblemList::~CVexoProblemList() {
    if (m_popup) m_popup->Destroy();
}

void CVexoProblemList::ShowError(const std::wstring& text) { ShowMessageBox(text, Msg::Ok | Msg::IconError); }

int32_t CVexoProblemList::SelectedId() const {
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk()) return 0;
    auto* data = dynamic_cast<CReportItem*>(GetItemData(item));
    return data ? data->Id : 0;
}

void CVexoProblemList::FillList() {
    wxBusyCursor wait;
    DeleteChildren(GetRootItem());
    if (Table == exchange::kNoReportTable) return;
    LogTexts.clear();
    exchange::ProblemListing listing;
    try {
        exchange::CProblemDb db(Table, ReportConnect(m_host));
        const std::wstring filter = Owner ? Owner->Filter() : std::wstring();
        const bool hidden = Owner && Owner->HiddenOnly();
        listing = db.List(hidden, filter, GroupNames, &Problems, [] { return wxGetKeyState(WXK_ESCAPE); });
    } catch (const exchange::CProblemError& e) {
        ShowError(e.Text);
        return;
    } catch (const db::CDbError& e) {
        ShowError(L"The problem reports cannot be listed:\n" + e.Message());
        return;
    }
    if (listing.Status.empty()) return;
    MaxId = listing.MaxId;
    LogTexts = listing.LogTexts;
    const wxTreeItemId root = GetRootItem();
    for (const auto& g : listing.Groups) {
        const wxTreeItemId group = AppendItem(root, wxString(g.Name.c_str()));
        for (const auto& r : g.Reports) AppendItem(group, wxString(r.Name.c_str()), -1, -1, new CReportItem(r.Id));
    }
    AppendItem(root, wxString(listing.Status.c_str()));
    ExpandAll();
    Refresh();
}

void CVexoProblemList::ShowProblemLog() {
    const int32_t id = SelectedId();
    if (id == 0) return;
    CVexoDoc* doc = m_host.ActiveDocument();
    if (!doc) return;
    m_host.ForgetProperties();
    // Unsaved work is saved or given up first; Cancel ends here.
    if (!m_host.AskToSaveActive()) return;
    exchange::ProblemRow full, brief;
    std::wstring log;
    std::unique_ptr<CVexoDoc> target;
    {
        wxBusyCursor wait;
        try {
            exchange::CProblemDb db(Table, ReportConnect(m_host));
            const bool found = db.Read(id, true, full);
            if (db.Read(id, false, brief) && !brief.Log.empty()) {
                std::wstring error;
                if (!exchange::DecodeReportLog(brief.Log, log, error)) throw exchange::CProblemError(error);
            }
            if (found && !full.Plan.empty()) {
                // Read aside: a plan that does not read leaves the window's
                // document as it was.
                target = m_host.NewDocument();
                if (!target) return;
                exchange::LoadReportPlan(*target, full.Plan);
            }
        } catch (const exchange::CProblemError& e) {
            ShowError(e.Text);
            return;
        } catch (const db::CDbError& e) {
            ShowError(L"The problem report cannot be read:\n" + e.Message());
            return;
        }
    }
    CVexoDoc* shown = doc;
    if (target) {
        exchange::SetReportLink(*target, Table, id);
        target->KeyText = log;
        target->Modified = false;
        m_host.ShowDocument(std::move(target));
        shown = m_host.ActiveDocument();
    } else {
        exchange::SetReportLink(*doc, Table, id);
        doc->KeyText = log;
    }
    CProblemDlg dialog(m_host.MainWindow());
    dialog.Log = log;
    dialog.Description = full.Name;
    dialog.Caption = L"Problem log";
    dialog.ShowModal();
    if (shown) shown->Modified = false;
}

void CVexoProblemList::OnContextCommand() {
    if (!m_host.ActiveDocument()) return;
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk()) return;
    if (SelectedId() == 0) {
        if (!ItemHasChildren(item)) return;
        wxMenu menu;
        menu.Append(1, "Copy");
        if (GetPopupMenuSelectionFromUser(menu) == 1) CopyGroupTexts();
        return;
    }
    wxMenu menu;
    menu.Append(kReplace, "Replace the plan");
    menu.Append(kEdit, "Edit...");
    menu.AppendSeparator();
    menu.Append(kHide, "Hide");
    menu.Append(kShowAgain, "Show again");
    menu.AppendSeparator();
    menu.Append(kDelete, "Delete");
    auto* groups = new wxMenu;
    for (size_t i = 0; i < GroupNames.size(); ++i)
        groups->Append(kFirstGroup + static_cast<int>(i),
                       GroupNames[i].empty() ? wxString(L" ") : wxString(GroupNames[i].c_str()));
    groups->AppendSeparator();
    groups->Append(kNewGroup, "New group...");
    menu.AppendSubMenu(groups, "Group");
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen != wxID_NONE) RunCommand(chosen);
}

void CVexoProblemList::RunCommand(int command) {
    const wxTreeItemId item = GetSelection();
    const int32_t id = SelectedId();
    if (id == 0 || !m_host.ActiveDocument()) return;
    try {
        exchange::CProblemDb db(Table, ReportConnect(m_host));
        if (command == kHide || command == kShowAgain) {
            try {
                wxBusyCursor wait;
                db.SetHidden(id, command == kHide);
            } catch (const db::CDbError& e) {
                ShowError(e.Message());
            }
            if (command == kHide) Delete(item);
            else FillList();
            return;
        }
        if (command == kNewGroup || (command >= kFirstGroup && command < kFirstGroup + static_cast<int>(GroupNames.size()))) {
            std::wstring group;
            if (command == kNewGroup) {
                CFilterValueDlg dialog(m_host.MainWindow());
                dialog.Caption = L"New group";
                dialog.Prompt = L"Group name:";
                dialog.HideCheck = true;
                if (dialog.ShowModal() != wxID_OK) return;
                group = Trim(dialog.Value);
            } else {
                group = GroupNames[static_cast<size_t>(command - kFirstGroup)];
            }
            {
                wxBusyCursor wait;
                db.SetGroup(id, group);
            }
            FillList();
            return;
        }
        if (command == kDelete) {
            const std::wstring question = L"Delete row from " + exchange::TableNameForQuestion(Table) + L"-table?";
            if (ShowMessageBox(question, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) return;
            {
                wxBusyCursor wait;
                db.Delete(id);
            }
            FillList();
            return;
        }
        if (command == kEdit) Edit(id, item);
        else if (command == kReplace) Replace(id, item);
    } catch (const exchange::CProblemError& e) {
        ShowError(e.Text);
    } catch (const db::CDbError& e) {
        ShowError(e.Message());
    }
}

void CVexoProblemList::Edit(int32_t id, const wxTreeItemId& item) {
    CVexoDoc* doc = m_host.ActiveDocument();
    std::wstring description = GetItemText(item).ToStdWstring();
    const wxTreeItemId parent = GetItemParent(item);
    const std::wstring group = parent.IsOk() && parent != GetRootItem() ? GetItemText(parent).ToStdWstring() : L"";
    description += L"\r\n\r\n" + CurrentUserName() + L": " + Now() + L": " + ReportVersionText() + L":\r\n";
    exchange::CProblemDb db(Table, ReportConnect(m_host));
    std::wstring log = doc->KeyText;
    exchange::ProblemRow stored;
    if (db.Read(id, false, stored) && !stored.Log.empty()) {
        std::wstring error;
        if (!exchange::DecodeReportLog(stored.Log, log, error)) throw exchange::CProblemError(error);
    }
    CProblemDlg dialog(nullptr);
    dialog.Description = description;
    dialog.Log = log;
    if (dialog.ShowModal() != wxID_OK) return;
    wxBusyCursor wait;
    doc->KeyText = dialog.Log;
    exchange::ProblemRow row;
    row.Id = id;
    // The open document is the report's plan when it was opened from it.
    std::wstring linkedTable;
    int32_t linkedId = 0;
    exchange::GetReportLink(*doc, linkedTable, linkedId);
    if (linkedTable == Table && linkedId == id) {
        doc->SaveToMemory(row.Plan);
    } else {
        exchange::ProblemRow full;
        if (db.Read(id, true, full)) row.Plan = std::move(full.Plan);
    }
    row.Length = row.OrigLength = static_cast<int32_t>(row.Plan.size());
    row.ActPage = m_host.ActiveTab();
    row.UserName = Now();
    row.GroupName = group;
    row.Name = dialog.Description;
    row.Hidden = 0;
    row.Log = exchange::EncodeReportLog(dialog.Log);
    FillReportSource(row);
    db.Rewrite(row);
    FillList();
}

void CVexoProblemList::Replace(int32_t id, const wxTreeItemId& item) {
    CVexoDoc* doc = m_host.ActiveDocument();
    const wxTreeItemId parent = GetItemParent(item);
    exchange::ProblemRow row;
    row.Id = id;
    row.GroupName = parent.IsOk() && parent != GetRootItem() ? GetItemText(parent).ToStdWstring() : L"";
    {
        wxBusyCursor wait;
        doc->SaveToMemory(row.Plan);
    }
    row.Length = row.OrigLength = static_cast<int32_t>(row.Plan.size());
    row.ActPage = m_host.ActiveTab();
    row.UserName = Now();
    row.Hidden = 0;
    FillReportSource(row);
    CProblemDlg dialog(nullptr);
    dialog.Description = GetItemText(item).ToStdWstring();
    if (dialog.ShowModal() != wxID_OK) return;
    wxBusyCursor wait;
    row.Name = dialog.Description;
    // No log given: the stored one stays.
    exchange::CProblemDb(Table, ReportConnect(m_host)).Rewrite(row);
    FillList();
}

void CVexoProblemList::CopyGroupTexts() {
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk()) return;
    wxTreeItemIdValue cookie;
    wxTreeItemId child = GetFirstChild(item, cookie);
    if (!child.IsOk()) return;
    std::wstring text;
    for (; child.IsOk(); child = GetNextChild(item, cookie)) text += GetItemText(child).ToStdWstring() + L"\n";
    if (!wxTheClipboard->Open()) return;
    wxTheClipboard->SetData(new wxTextDataObject(wxString(text.c_str())));
    wxTheClipboard->Close();
}

void CVexoProblemList::ShowPopup() {
    if (!wxGetMouseState().LeftIsDown()) return;
    const int32_t id = SelectedId();
    if (id == 0) return;
    wxWindow* frame = m_host.MainWindow();
    if (!frame) return;
    if (!m_popup) {
        m_popup = new CVexoRichEdit(frame, 1, wxBORDER_SIMPLE | wxVSCROLL | wxRE_MULTILINE | wxWANTS_CHARS);
        m_popup->SetName("ProblemPopup");
        m_popup->SetReadOnly(true);
        m_popup->Hide();
    }
    const wxPoint mouse = wxGetMousePosition();
    const wxPoint at = frame->ScreenToClient(wxPoint(GetScreenPosition().x + GetClientSize().x, mouse.y));
    m_popup->SetSize(at.x, at.y - FromDIP(20), FromDIP(600), FromDIP(800));
    std::wstring log;
    for (const auto& [logId, text] : LogTexts)
        if (logId == id) log = text;
    if (!log.empty()) m_popup->SetRTF(log);
    else m_popup->SetValue(GetItemText(GetSelection()));
    m_popup->SetInsertionPoint(0);
    m_popup->Show();
    m_popup->Raise();
    if (!HasCapture()) CaptureMouse();
}

void CVexoProblemList::HidePopup() {
    if (HasCapture()) ReleaseMouse();
    if (m_popup && m_popup->IsShown()) m_popup->Hide();
}

// --- The host ---

CVexoProblemList2::CVexoProblemList2(wxWindow* parent, IProblemHost& host) : wxPanel(parent, 917) {
    SetName("CVexoProblemList2");
    List = new CVexoProblemList(this, host);
    List->Owner = this;
    FilterEdit = new wxTextCtrl(this, 1, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    FilterEdit->SetHint("Enter filter value here:");
    ReloadButton = new wxButton(this, 2, ">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    ReloadButton->SetName("ProblemReload");
    HiddenCheck = new wxCheckBox(this, 5, wxString());
    HiddenCheck->SetName("ProblemHidden");
    TableCombo = new wxChoice(this, 3);
    TableCombo->Hide();
    ReloadButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { List->FillList(); });
    FilterEdit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { List->FillList(); });
    HiddenCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { List->FillList(); });
    TableCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        List->Table = exchange::ReportTableOf(TableCombo->GetStringSelection().ToStdWstring());
        List->GroupNames.clear();
        List->FillList();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Layout(e.GetSize());
        e.Skip();
    });
}

void CVexoProblemList2::LoadTables(const std::wstring& setting, bool noLimits) {
    Tables = exchange::ReportTableEntries(setting, noLimits);
    TableCombo->Clear();
    for (const std::wstring& t : Tables) TableCombo->Append(wxString(t.c_str()));
    if (!Tables.empty()) {
        TableCombo->SetSelection(0);
        List->Table = exchange::ReportTableOf(Tables.front());
    }
    Layout(GetClientSize());
}

std::wstring CVexoProblemList2::Filter() const { return FilterEdit->GetValue().ToStdWstring(); }

bool CVexoProblemList2::HiddenOnly() const { return HiddenCheck->IsChecked(); }

void CVexoProblemList2::Layout(const wxSize& size) {
    const int cx = size.x, cy = size.y;
    const int row = FromDIP(24);
    int x = 0;
    const bool chooser = Tables.size() >= 2;
    TableCombo->Show(chooser);
    if (chooser) {
        TableCombo->SetSize(0, 0, FromDIP(80), row);
        x = FromDIP(80);
    }
    const int buttons = FromDIP(30) + FromDIP(20);
    FilterEdit->SetSize(x, 0, std::max(FromDIP(20), cx - x - buttons), row);
    ReloadButton->SetSize(cx - buttons, 0, FromDIP(30), row);
    HiddenCheck->SetSize(cx - FromDIP(20), 0, FromDIP(20), row);
    List->SetSize(0, row, cx, std::max(0, cy - row));
}

}  // namespace lumora
