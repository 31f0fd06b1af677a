#include "server/OpenQumo.h"

#include <tuple>

#include "document/VexoDoc.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "server/QumoAddress.h"
#include "server/QumoPlanService.h"

namespace lumora {

int32_t CreateQumoSession(std::unique_ptr<CQumoSession>& holder, const QumoSettings& settings) {
    holder.reset();
    QumoConnectOptions options;
    options.RootCertificate = ToUtf8(settings.RootCertificate);
    holder = std::make_unique<CQumoSession>(options);
    return QumoCode::Ok;
}

bool IsQumoVersionAccepted(const QumoVersion& v) {
    // Part by part: 0.99.135 is older than 1.0.35.
    return std::tie(v.Major, v.Minor, v.Build) >= std::make_tuple(1, 0, 35);
}

QumoCall<std::wstring> RunQumoLogin(std::unique_ptr<CQumoSession>& holder, const QumoSettings& s) {
    const int32_t code = CreateQumoSession(holder, s);
    if (code < 0 || !holder) throw CQumoError(code < 0 ? code : QumoCode::Pointer, L"No session could be made.", L"OpenQumo");
    if (s.UseProxy) holder->SetProxy(s.ProxyServer, s.ProxyPort, s.ProxyLogin, s.ProxyPassword);
    return holder->Login(s.Host, s.SessionUserName(), s.Password);
}

void EndQumoLogin(std::unique_ptr<CQumoSession>& holder) {
    if (holder) holder->Logout();
    holder.reset();
}

bool TestQumoConnection(const QumoSettings& s) {
    std::unique_ptr<CQumoSession> session;
    try {
        if (CreateQumoSession(session, s) < 0 || !session) return false;
        if (s.UseProxy) {
            // The test sends no proxy, but the logins that follow would: a
            // server that only a proxy reaches cannot be reached at all.
            session->SetProxy(s.ProxyServer, s.ProxyPort, s.ProxyLogin, s.ProxyPassword);
            ShowMessageBox(session->Login(s.Host, s.SessionUserName(), s.Password).Message);
            return false;
        }
        if (!s.Host.empty()) {
            const QumoCall<QumoVersion> version = session->GetVersion(s.Host, s.SessionUserName(), s.Password);
            // A refused name or password is the login's to report.
            if (version.Code != QumoCode::AccessDenied) {
                if (version.Failed() || !version.Value) {
                    LoadMessageBox(34213);
                    return false;
                }
                const QumoVersion& v = *version.Value;
                if (!IsQumoVersionAccepted(v)) {
                    ShowMessageBox(Format(L"Server version (%d.%d.%d) must be 1.0.35 or greater!", v.Major, v.Minor,
                                          v.Build));
                    return false;
                }
            }
        }
        const QumoCall<std::wstring> login = session->Login(s.Host, s.SessionUserName(), s.Password);
        const bool ok = !login.Failed() && login.Value && !login.Value->empty();
        if (!login.Failed()) session->Logout();
        return ok;
    } catch (const CQumoError& e) {
        ReportQumoError(e, __LINE__);
        return false;
    }
}

bool TestQumoConnection() { return TestQumoConnection(QumoSettings::Current()); }

bool TestQumoAddress(const std::wstring& host, const QumoSettings& s) {
    if (host.empty()) return false;
    QumoAddress address;
    std::wstring error;
    if (!ParseQumoAddress(host, address, error)) {
        ShowMessageBox(error);
        return false;
    }
    QumoConnectOptions options;
    options.RootCertificate = ToUtf8(s.RootCertificate);
    const int answer = CPgConnection::Ping(QumoConnectionKeywords(address, "", "", options));
    if (answer == 0) {
        LoadMessageBox(34214);
        return true;
    }
    ShowMessageBox(answer == 1 ? L"The project server at " + host + L" answers but takes no connections now."
                               : L"No project server answers at " + host + L".");
    return false;
}

void GetQumoProjectTimeStamp(const std::wstring& projectId, std::wstring& stamp, const QumoSettings& s) {
    stamp.clear();
    std::unique_ptr<CQumoSession> session;
    try {
        // The login's outcome is not looked at: a session that is not
        // logged in has no service, and the stamp stays empty.
        RunQumoLogin(session, s);
        if (CQumoPlanService* service = session->GetPlanService()) {
            const QumoCall<CQumoList<QumoProjectState>> states = service->GetProjectStateList();
            if (!states.Failed() && states.Value) {
                const CQumoList<QumoProjectState>& list = *states.Value;
                for (int32_t i = 1; i <= list.Count(); ++i) {
                    const QumoProjectState* entry = list.Item(i);
                    if (entry->Identifier == projectId) {
                        stamp = entry->TimeStamp;
                        break;
                    }
                }
            }
        }
    } catch (const CQumoError& e) {
        stamp.clear();
        ReportQumoError(e, __LINE__);
    }
    EndQumoLogin(session);
}

void GetQumoProjectTimeStamp(const std::wstring& projectId, std::wstring& stamp) {
    GetQumoProjectTimeStamp(projectId, stamp, QumoSettings::Current());
}

void ReleaseQumoProject(CVexoDoc& document, const QumoSettings& s) {
    std::unique_ptr<CQumoSession> session;
    try {
        RunQumoLogin(session, s);
        if (CQumoPlanService* service = session->GetPlanService()) service->Release(document.ServerProjectIdText);
    } catch (const CQumoError& e) {
        ReportQumoError(e, __LINE__);
    }
    EndQumoLogin(session);
}

void ReleaseQumoProject(CVexoDoc& document) { ReleaseQumoProject(document, QumoSettings::Current()); }

std::wstring CQumoDocumentLink::TimeStampOf(const std::wstring& projectId) {
    std::wstring stamp;
    GetQumoProjectTimeStamp(projectId, stamp);
    return stamp;
}

void CQumoDocumentLink::Release(CVexoDoc& document) { ReleaseQumoProject(document); }

}  // namespace lumora
