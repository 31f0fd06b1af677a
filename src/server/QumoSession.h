// The client library of the project server: a session and its
// construction plan service, with the server's operations and call results,
// over a PostgreSQL connection (libpq, TLS always). A session is made, logs
// in, does its work and logs out within one operation; nothing of it is
// kept. The server checks every write: a change of a project is taken only
// from the holder of its reservation.
//
// The role that logs in is the login name; the session user name's other
// form, "\\domain\login", logs in as "login" and holds reservations as
// "domain\login".
#pragma once

#include <memory>
#include <string>

#include "server/PgConnection.h"
#include "server/QumoAddress.h"
#include "server/QumoTypes.h"

namespace lumora {

class CQumoPlanService;

class CQumoSession {
public:
    explicit CQumoSession(QumoConnectOptions options = QumoConnectOptions());
    ~CQumoSession();
    CQumoSession(const CQumoSession&) = delete;
    CQumoSession& operator=(const CQumoSession&) = delete;

    // The proxy of the logins that follow. The connection cannot go through
    // a proxy: while one is set, a login fails and says so.
    QumoCall<bool> SetProxy(const std::wstring& server, const std::wstring& port, const std::wstring& login,
                            const std::wstring& password);
    void ResetProxy();

    // Logs in; the value is the role that logged in. A refused login or an
    // unreachable server is a failing call, not an error.
    QumoCall<std::wstring> Login(const std::wstring& host, const std::wstring& userName, const std::wstring& password);
    QumoCall<bool> Logout();
    bool IsLoggedIn() const { return m_loggedIn; }

    // The server's version. The database answers logged-in roles only, so
    // the query connects with the login's names; a login that follows with
    // the same ones goes on over that connection. Code AccessDenied: the
    // server refused the name or the password.
    QumoCall<QumoVersion> GetVersion(const std::wstring& host, const std::wstring& userName,
                                     const std::wstring& password);

    // The projects whose status is `status` (every project for an empty
    // text), by id.
    QumoCall<CQumoList<QumoProjectEntry>> GetProjectList(const std::wstring& status);
    QumoCall<CQumoList<QumoLocation>> GetProjectLocations(const std::wstring& projectId);
    QumoCall<CQumoList<QumoExternalDataItem>> GetExternalDataList(const std::wstring& objectType,
                                                                  const std::wstring& objectId);
    // No value when the object keeps no data of that type.
    QumoCall<QumoExternalData> GetExternalData(const std::wstring& objectType, const std::wstring& objectId,
                                               const std::wstring& dataType);
    // The value is the time stamp the record carries. Refused unless the
    // session holds the project's reservation.
    QumoCall<std::wstring> SaveExternalData(const std::wstring& objectType, const std::wstring& objectId,
                                            const std::wstring& name, const std::wstring& dataType,
                                            const std::wstring& data);

    // The construction plan service; null while the session is not logged
    // in.
    CQumoPlanService* GetPlanService();

    // The name that the session's reservations carry.
    const std::wstring& HolderName() const { return m_holderName; }
    // The server process of the connection (0 without one).
    int BackendPid() const { return m_connection.BackendPid(); }
    bool UsesTls() const { return m_connection.UsesTls(); }

    // Runs a call on the logged-in connection: errors of the server become
    // failing calls, its refusals refused ones.
    template <class T, class F>
    QumoCall<T> Run(F&& work);

    CPgConnection& Connection() { return m_connection; }

private:
    // Connects as the user unless the connection already is; a failing call
    // when it cannot.
    QumoCall<std::wstring> Connect(const std::wstring& host, const std::wstring& userName,
                                   const std::wstring& password);
    static QumoCall<bool> FromError(const CQumoError& error);

    QumoConnectOptions m_options;
    CPgConnection m_connection;
    PgKeywords m_connectedWith;
    bool m_loggedIn = false;
    bool m_proxySet = false;
    std::wstring m_role;
    std::wstring m_holderName;
    std::unique_ptr<CQumoPlanService> m_planService;
};

template <class T, class F>
QumoCall<T> CQumoSession::Run(F&& work) {
    if (!m_loggedIn) return QumoCall<T>::Failure(QumoCode::Fail, L"The session is not logged in to the server.");
    try {
        return work(m_connection);
    } catch (const CQumoError& e) {
        const QumoCall<bool> f = FromError(e);
        QumoCall<T> c;
        c.Code = f.Code;
        c.Status = f.Status;
        c.Message = f.Message;
        return c;
    }
}

}  // namespace lumora
