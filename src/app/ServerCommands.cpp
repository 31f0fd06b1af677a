// The project server's commands of the program: open from the server (the
// login dialog, the project picker, the open into a document of its own
// that takes the window's place only when it worked), save to the server
// (the command, and File Save of a linked document with its checks), and
// the server entries of the recent-file list.
#include <wx/app.h>

#include "app/VexoApp.h"
#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "model/options/VexoData.h"
#include "platform/Messages.h"
#include "platform/Process.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "server/OpenQumo.h"
#include "server/QumoLog.h"
#include "server/QumoOpen.h"
#include "server/QumoPlanService.h"
#include "server/QumoSave.h"
#include "ui/dialogs/ServerDialogs.h"
#include "ui/frame/MainFrame.h"

namespace lumora {

namespace {

wxWindow* TopWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

ServerLoginValues LoginValues(const CVexoData& d) {
    ServerLoginValues v;
    v.Host = d.QumoHost;
    v.Login = d.QumoLogin;
    v.Password = d.QumoPassword;
    v.Domain = d.QumoDomain;
    v.SaveLogin = d.QumoSaveLogin;
    v.UseWinLogin = d.QumoUseWinLogin;
    return v;
}

void Store(CVexoData& d, const ServerLoginValues& v) {
    d.QumoHost = v.Host;
    d.QumoLogin = v.Login;
    d.QumoPassword = v.Password;
    d.QumoDomain = v.Domain;
    d.QumoSaveLogin = v.SaveLogin;
    d.QumoUseWinLogin = v.UseWinLogin;
}

ServerProxyValues ProxyValues(const CVexoData& d) {
    return {d.QumoProxyServer, d.QumoProxyPort, d.QumoProxyLogin, d.QumoProxyPassword, d.QumoUseProxy};
}

void Store(CVexoData& d, const ServerProxyValues& v) {
    d.QumoProxyServer = v.Server;
    d.QumoProxyPort = v.Port;
    d.QumoProxyLogin = v.Login;
    d.QumoProxyPassword = v.Password;
    d.QumoUseProxy = v.UseProxy;
}

// The rows of the picker: a login of its own each time.
std::vector<ServerProjectRow> ReadProjectRows() {
    std::vector<ServerProjectRow> rows;
    const QumoSettings s = QumoSettings::Current();
    std::unique_ptr<CQumoSession> session;
    try {
        if (RunQumoLogin(session, s).Failed()) {
            EndQumoLogin(session);
            return rows;
        }
        const QumoCall<CQumoList<QumoProjectEntry>> list = session->GetProjectList(L"SCHEDULETASKSREADY");
        if (list.Value) {
            for (const QumoProjectEntry& e : *list.Value) {
                if (!e.Detail || !e.Reservation) continue;
                ServerProjectRow r;
                if (!ParseQumoProjectId(e.Identifier, r.Id)) continue;
                r.Text = e.Detail->Name + L" (" + e.Identifier + L")";
                r.First = e.Detail->First;
                r.Second = e.Detail->Second;
                r.Fourth = e.Detail->Fourth;
                r.Group = e.Group;
                r.Holder = e.Reservation->Holder;
                // By role: the name shown is the server's record of the holder, not
                // the user name this program logs in with.
                r.HeldByMe = !r.Holder.empty() && e.Reservation->HeldByCaller;
                r.HeldByOther = !r.Holder.empty() && !r.HeldByMe;
                r.SavedByOther = !e.Reservation->SecondUser.empty() && !e.Reservation->SavedByCaller;
                if (r.HeldByMe) r.Tip = LoadResString(34262) + L" " + e.Reservation->Time;
                else if (!r.Holder.empty())
                    r.Tip = LoadResString(34264) + L" " + r.Holder + LoadResString(34263) + L" " + e.Reservation->Time + L")";
                rows.push_back(std::move(r));
            }
        }
    } catch (const CQumoError& e) {
        ReportQumoError(e, __LINE__);
    }
    EndQumoLogin(session);
    return rows;
}

}  // namespace

// --- Open ---

bool CVexoApp::ShowQumoLogin(bool testOnOk) {
    ServerLoginValues values = LoginValues(Data());
    ServerProxyValues proxy = ProxyValues(Data());
    CQumoLoginDlg::Actions actions;
    actions.Proxy = &proxy;
    actions.TestAddress = [](const std::wstring& host) { TestQumoAddress(host, QumoSettings::Current()); };
    if (testOnOk)
        actions.TestOnOk = [&] {
            Store(Data(), values);
            Store(Data(), proxy);
            return TestQumoConnection(QumoSettings::Current());
        };
    CQumoLoginDlg dialog(TopWindow(), values, actions);
    const int answer = dialog.ShowModal();
    // What OK stored stays, also after a failed test and Cancel; the proxy
    // dialog's OK stays too.
    Store(Data(), proxy);
    if (answer != wxID_OK) return false;
    Store(Data(), values);
    return true;
}

void CVexoApp::OnOpenFromQumo() {
    CQumoLog log;
    log.Create(QumoLogPath(m_strCommonFolder));
    WriteQumoLog(&log, L"Log file created !\r\n");
    const bool proxyBefore = Data().QumoUseProxy;
    WriteQumoLog(&log, L"qumoSession created !\r\n");
    if (MessageHost().IsCtrlDown() || m_qumoFirstOpen) {
        if (!ShowQumoLogin(true)) return;
    }
    std::unique_ptr<CQumoSession> session;
    try {
        for (;;) {
            QumoSettings s = QumoSettings::Current();
            if (s.Host.empty() || s.Login.empty() || s.Password.empty()) {
                if (!ShowQumoLogin(true)) return;
                continue;
            }
            if (CreateQumoSession(session, s) < 0 || !session) break;
            WriteQumoLog(&log, L"pSess->getVersion !\r\n");
            const QumoCall<QumoVersion> version = session->GetVersion(s.Host, s.SessionUserName(), s.Password);
            if (version.Code != QumoCode::AccessDenied) {
                if (version.Failed() || !version.Value) {
                    WriteQumoLog(&log, LoadResString(34213) + L"\r\n");
                    ShowMessageBox(LoadResString(34213) + (version.Message.empty() ? L"" : L"\n" + version.Message));
                    return;
                }
                if (!IsQumoVersionAccepted(*version.Value)) {
                    const QumoVersion& v = *version.Value;
                    ShowMessageBox(Format(L"Server version (%d.%d.%d) must be 1.0.35 or greater!", v.Major, v.Minor,
                                          v.Build));
                }
            }
            if (s.UseProxy) session->SetProxy(s.ProxyServer, s.ProxyPort, s.ProxyLogin, s.ProxyPassword);
            const QumoCall<std::wstring> login = session->Login(s.Host, s.SessionUserName(), s.Password);
            if (!login.Failed()) break;
            if (!ShowQumoLogin(true)) return;
        }
        if (session) {
            session->Logout();
            if (proxyBefore && !Data().QumoUseProxy) session->ResetProxy();
        }
    } catch (const CQumoError& e) {
        ReportQumoError(e, __LINE__);
        return;
    }
    session.reset();
    log.Close();
    m_qumoFirstOpen = false;
    CQumoProjectsDlg picker(TopWindow(), ReadProjectRows);
    picker.ShowModal();
    if (picker.Chosen() > 0) OpenQumoProjectById(picker.Chosen());
}

int CVexoApp::OpenQumoProjectById(int32_t projectId) {
    auto* frame = dynamic_cast<CMainFrame*>(m_mainFrame);
    CVexoDoc* doc = frame ? frame->GetActiveDocument() : nullptr;
    if (!doc) return 0;
    frame->ResetPropertyList();
    if (doc->Modified || doc->UnsavedContent) {
        const std::wstring text = Format(LoadResString(772), doc->PathName.empty() ? doc->Title : doc->PathName);
        const int answer = ShowMessageBox(text, Msg::YesNoCancel, m_strProductTitle);
        if (answer == Msg::IdCancel) return 0;
        if (answer == Msg::IdNo) {
            // The changed document stays in this window; the project opens
            // in a program of its own.
            StartProcess({m_strModulePath, QumoRecentEntry(projectId, L"")});
            return 1;
        }
        if (!doc->SaveModified()) return 0;
    }
    // Built aside: a failed open leaves the window's document as it was.
    std::unique_ptr<CVexoDoc> fresh = NewDocument();
    QumoOpenContext context;
    context.Settings = QumoSettings::Current();
    context.LogPath = QumoLogPath(m_strCommonFolder);
    context.MessageBar = [frame](const std::wstring& text) { frame->ShowMessageBar(text); };
    if (m_bEnableMRUForQumo)
        context.AddRecentEntry = [this](const std::wstring& entry) { AddToRecentFileList(entry); };
    QumoOpenOutcome outcome;
    {
        wxBusyCursor wait;
        outcome = OpenQumoProject(*fresh, projectId, context);
    }
    if (!outcome.Opened) {
        frame->ShowMessageBar(std::wstring());
        ShowErrorMessage(outcome.Error);
        return 0;
    }
    frame->SetDocument(std::move(fresh));
    CVexoDoc* opened = frame->GetActiveDocument();
    opened->SetRecalcFlag(true);
    frame->RefreshAfterChange(0, nullptr, 0);
    frame->FitActiveChart();
    opened->Modified = false;
    frame->SetTitle(wxString(frame->FrameTitle().c_str()));
    return 1;
}

// --- Save ---

bool CVexoApp::SaveToQumo(CVexoDoc& doc) {
    auto* frame = dynamic_cast<CMainFrame*>(m_mainFrame);
    QumoSaveContext context;
    context.Settings = QumoSettings::Current();
    if (frame) context.MessageBar = [frame](const std::wstring& text) { frame->ShowMessageBar(text); };
    QumoSaveOutcome out;
    {
        wxBusyCursor wait;
        out = SaveQumoProject(doc, context);
    }
    if (!out.Saved) {
        if (frame) frame->ShowMessageBar(std::wstring());
        ShowErrorMessage(out.Refused ? LoadResString(34268) + L"\n" + out.Error : out.Error);
        return false;
    }
    ShowTextViewer(frame, LoadResString(34259), out.Report);
    if (frame) frame->SetTitle(wxString(frame->FrameTitle().c_str()));
    return true;
}

bool CVexoApp::FileSaveToQumo(CVexoDoc& doc) {
    if (doc.ServerUpdateDeclined || doc.ServerReadOnly) {
        ShowMessageBox(doc.ServerReadOnly ? L"The project is open for reading only: it is not saved to the server."
                                          : LoadResString(34261));
        return doc.OnFileSaveAs();
    }
    // Only to the server it came from, as the login it came with, and only
    // while the server's copy is the one it was made from.
    if (!QumoFileSaveMaySend(doc, QumoSettings::Current())) return doc.OnFileSaveAs();
    return SaveToQumo(doc);
}

void CVexoApp::OnSaveToQumo() {
    CVexoDoc* doc = m_mainFrame ? m_mainFrame->GetActiveDocument() : nullptr;
    if (!doc) return;
    if (doc->ServerLinked) {
        if (doc->ServerUpdateDeclined) {
            LoadMessageBox(34261);
            return;
        }
        SaveToQumo(*doc);
        return;
    }
    if (doc->FromServer && doc->ServerProjectId > 0 && !doc->ServerDatabase.empty() && !doc->ServerLogin.empty()) {
        if (ShowMessageBox(Format(LoadResString(34267), doc->ServerTimeStamp), Msg::YesNo, m_strProductTitle) ==
            Msg::IdYes)
            SaveToQumo(*doc);
    }
}

void CVexoApp::UpdateSaveToQumo(CCmdUI& ui) {
    CVexoDoc* doc = m_mainFrame ? m_mainFrame->GetActiveDocument() : nullptr;
    ui.Enabled = doc && doc->FromServer && !doc->ServerUpdateDeclined && !doc->ServerReadOnly;
}

bool CAppServerLink::SaveToServer(CVexoDoc& document) { return m_app.FileSaveToQumo(document); }

}  // namespace lumora
