// The procurement database commands of the main frame: the login from the
// settings or the login dialog, the site picker, the read and the write.
// A password reaches the driver as its own property and the settings only
// sealed by the user's secret store.
#include <wx/msgdlg.h>

#include "document/VexoDoc.h"
#include "exchange/ProcurementDb.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "platform/ExchangeDb.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "platform/SecretStore.h"
#include "platform/Text.h"
#include "ui/dialogs/ProcurementDialogs.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/MainFrame.h"

namespace lumora {

namespace {

std::wstring Lines(std::wstring text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L';') out += L"\r\n";
        else out += c;
    }
    return out;
}

std::wstring Parts(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        out += text[i] == L'\r' || text[i] == L'\n' ? L';' : text[i];
    }
    return out;
}

// The window's answers to the exchange's questions.
class CFrameProcurementDialogs : public exchange::IProcurementDialogs {
public:
    explicit CFrameProcurementDialogs(wxWindow* parent) : m_parent(parent) {}
    bool AskLogin(exchange::ProcurementLogin&) override { return false; }
    bool PickSite(const std::vector<std::pair<std::wstring, std::wstring>>& sites, std::wstring& id) override {
        CKelvatoriProjDlg dialog(m_parent, sites);
        if (dialog.ShowModal() != wxID_OK) return false;
        id = dialog.ChosenId;
        return true;
    }

private:
    wxWindow* m_parent;
};

}  // namespace

bool CMainFrame::AskProcurementLogin(exchange::ProcurementLogin& login) {
    CVexoData& options = Options();
    static CNoSecretStore none;
    ISecretStore& secrets = m_host.SecretStore() ? *m_host.SecretStore() : none;
    options.LoadProcurementConnection(m_host.Profile(), secrets);
    if (options.KelvatoriConnStr.empty() || options.KelvatoriLogin.empty() || options.KelvatoriPassword.empty() ||
        MessageHost().IsCtrlDown()) {
        CLoginDlg dialog(this, LoadResString(34627));
        dialog.Password = options.KelvatoriPassword;
        dialog.Login = options.KelvatoriLogin;
        dialog.Connection = Lines(options.KelvatoriConnStr);
        if (dialog.ShowModal() != wxID_OK) return false;
        options.KelvatoriConnStr = Parts(dialog.Connection);
        options.KelvatoriLogin = dialog.Login;
        options.KelvatoriPassword = dialog.Password;
    }
    login.Connection = options.KelvatoriConnStr;
    login.Login = options.KelvatoriLogin;
    login.Password = options.KelvatoriPassword;
    return true;
}

namespace {

// Opens the database; the settings are written once it answers.
std::unique_ptr<db::CConnection> ConnectProcurement(IFrameHost& host, const exchange::ProcurementLogin& login) {
    std::wstring error;
    auto db = exchange::OpenProcurementDb(login, error);
    if (!db) {
        ShowMessageBox(L"Couldn't open connection to data source\n" + error, Msg::Ok | Msg::IconError);
        return nullptr;
    }
    IProfile& profile = host.Profile();
    profile.WriteString(L"KelvatoriConnStr", login.Connection);
    profile.WriteString(L"KelvatoriLogin", login.Login);
    std::wstring sealed;
    if (host.SecretStore() && host.SecretStore()->Seal(login.Password, sealed)) profile.WriteString(L"KelvatoriPassword", sealed);
    return db;
}

}  // namespace

void CMainFrame::OnProcurementRead() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || doc->IsWriteProtected() || !doc->GetProject(-1)) return;
    exchange::ProcurementLogin login;
    if (!AskProcurementLogin(login)) return;
    auto db = ConnectProcurement(m_host, login);
    if (!db) return;
    CFrameProcurementDialogs dialogs(this);
    const exchange::ProcurementReadResult r = exchange::ReadProcurementSite(*doc, *db, m_host.ProcurementCode(), dialogs);
    db.reset();
    if (!r.ok) {
        if (!r.cancelled) ShowMessageBox(r.error, Msg::Ok | Msg::IconError);
        return;
    }
    PostFrameMessage(FrameMsg::Refresh, 1);
    FitActiveChart();
    if (CProject* project = doc->GetProject(-1)) project->CheckSupplyCodes();
}

void CMainFrame::OnProcurementWrite() {
    CVexoDoc* doc = GetActiveDocument();
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    if (!project) return;
    const int highest = m_host.Profile().GetInt(L"KelvatoriMaxSupply", 10);
    const std::wstring repeated = exchange::RepeatedSupplyNumbers(*project, highest);
    if (!repeated.empty()) {
        ShowMessageBox(LoadResString(34969) + L"\n" + repeated, Msg::Ok | Msg::IconWarning);
        return;
    }
    exchange::ProcurementLogin login;
    if (!AskProcurementLogin(login)) return;
    auto db = ConnectProcurement(m_host, login);
    if (!db) return;
    ShowMessageBar(L"Kirjoittaa hankintoja: 0%");
    const exchange::ProcurementWriteResult w = exchange::WriteProcurementSupplies(*project, *db, highest);
    db.reset();
    ShowMessageBar(L"Valmis");
    if (!w.ok) {
        ShowMessageBox(w.error, Msg::Ok | Msg::IconError);
        return;
    }
    const std::wstring text = Format(L"%s\n%s: %d\n%s: %d\n", LoadResString(34124), LoadResString(106), w.tasks,
                                     LoadResString(34551), w.supplies) +
                              Format(LoadResString(772), doc->PathName.empty() ? doc->Title : doc->PathName);
    if (ShowMessageBox(text, Msg::YesNo | Msg::IconQuestion) == Msg::IdYes) Close();
}

}  // namespace lumora
