#include "server/QumoSession.h"

#include "platform/Text.h"
#include "server/QumoPlanService.h"
#include "server/QumoSql.h"

namespace lumora {

namespace {

// "\\domain\login" logs in as "login", held as "domain\login"; a plain name
// is both.
void SplitUserName(const std::wstring& userName, std::wstring& role, std::wstring& holder) {
    holder = userName;
    while (holder.size() >= 2 && holder[0] == L'\\' && holder[1] == L'\\') holder.erase(0, 2);
    const size_t slash = holder.rfind(L'\\');
    role = slash == std::wstring::npos ? holder : holder.substr(slash + 1);
}

}  // namespace

CQumoSession::CQumoSession(QumoConnectOptions options) : m_options(std::move(options)) {}

CQumoSession::~CQumoSession() = default;

QumoCall<bool> CQumoSession::FromError(const CQumoError& e) {
    // The server's own refusals (the QR states of the schema) are answers,
    // not failures.
    if (e.SqlState().size() == 5 && e.SqlState().compare(0, 2, "QR") == 0) return QumoCall<bool>::Refusal(e.Message());
    return QumoCall<bool>::Failure(e.Code(), e.Message());
}

QumoCall<bool> CQumoSession::SetProxy(const std::wstring&, const std::wstring&, const std::wstring&,
                                      const std::wstring&) {
    m_proxySet = true;
    return QumoCall<bool>::Done(true);
}

void CQumoSession::ResetProxy() { m_proxySet = false; }

QumoCall<std::wstring> CQumoSession::Connect(const std::wstring& host, const std::wstring& userName,
                                             const std::wstring& password) {
    if (m_proxySet)
        return QumoCall<std::wstring>::Failure(
            QumoCode::Fail,
            L"The project server is reached directly over TLS; it cannot be reached through a proxy. Switch the proxy "
            L"off in the server's login settings.");
    QumoAddress address;
    std::wstring error;
    if (!ParseQumoAddress(host, address, error)) return QumoCall<std::wstring>::Failure(QumoCode::InvalidArg, error);
    std::wstring role, holder;
    SplitUserName(userName, role, holder);
    if (role.empty()) return QumoCall<std::wstring>::Failure(QumoCode::AccessDenied, L"No login name has been given.");
    const PgKeywords keywords = QumoConnectionKeywords(address, ToUtf8(role), ToUtf8(password), m_options);
    if (!(m_connection.IsOpen() && keywords == m_connectedWith)) {
        m_loggedIn = false;
        m_connectedWith.clear();
        m_connection = CPgConnection::Connect(keywords);
        if (!m_connection.IsOpen()) {
            const bool refused = m_connection.UsedPassword();
            QumoCall<std::wstring> c = QumoCall<std::wstring>::Failure(
                refused ? QumoCode::AccessDenied : QumoCode::Fail, m_connection.ErrorMessage());
            m_connection.Close();
            return c;
        }
        m_connectedWith = keywords;
    }
    m_role = role;
    m_holderName = holder;
    return QumoCall<std::wstring>::Done(role);
}

QumoCall<std::wstring> CQumoSession::Login(const std::wstring& host, const std::wstring& userName,
                                           const std::wstring& password) {
    QumoCall<std::wstring> c = Connect(host, userName, password);
    m_loggedIn = !c.Failed();
    return c;
}

QumoCall<bool> CQumoSession::Logout() {
    m_loggedIn = false;
    m_connectedWith.clear();
    m_connection.Close();
    return QumoCall<bool>::Done(true);
}

QumoCall<QumoVersion> CQumoSession::GetVersion(const std::wstring& host, const std::wstring& userName,
                                               const std::wstring& password) {
    const QumoCall<std::wstring> connected = Connect(host, userName, password);
    if (connected.Failed()) return QumoCall<QumoVersion>::Failure(connected.Code, connected.Message);
    try {
        CPgResult r = m_connection.Exec("SELECT major, minor, build FROM qumo.server_version");
        if (r.Rows() != 1) return QumoCall<QumoVersion>::Empty(L"The server does not name its version.");
        return QumoCall<QumoVersion>::Done({r.Int(0, 0), r.Int(0, 1), r.Int(0, 2)});
    } catch (const CQumoError& e) {
        return QumoCall<QumoVersion>::Failure(e.Code(), e.Message());
    }
}

QumoCall<CQumoList<QumoProjectEntry>> CQumoSession::GetProjectList(const std::wstring& status) {
    return Run<CQumoList<QumoProjectEntry>>([&](CPgConnection& db) {
        CPgResult r = db.Exec(
            "SELECT p.id::text, p.code1, p.code2, p.name, " QUMO_TIME("p.created") ", p.group_name, p.root_location, "
            "p.state, " QUMO_TIME("r.reserved_at") ", coalesce(r.holder_name, ''), "
            "coalesce((SELECT v.saved_by_name FROM qumo.saved_versions v WHERE v.project_id = p.id "
            "ORDER BY v.stamp DESC LIMIT 1), ''), (r.holder_role = session_user)::text, "
            "coalesce((SELECT v.saved_by = session_user FROM qumo.saved_versions v WHERE v.project_id = p.id "
            "ORDER BY v.stamp DESC LIMIT 1), false)::text "
            "FROM qumo.projects p LEFT JOIN qumo.reservations r ON r.project_id = p.id AND r.holder_role IS NOT NULL "
            "WHERE $1 = '' OR p.status = $1 ORDER BY p.id",
            {status});
        CQumoList<QumoProjectEntry> list;
        for (int i = 0; i < r.Rows(); ++i) {
            QumoProjectEntry e;
            e.Identifier = r.Text(i, 0);
            e.Detail = QumoProjectDetail{r.Text(i, 1), r.Text(i, 2), r.Text(i, 3), r.Text(i, 4)};
            e.Group = r.Text(i, 5);
            e.RootLocation = r.Text(i, 6);
            e.State = r.Text(i, 7);
            e.Reservation = QumoReservation{r.Text(i, 8), r.Text(i, 9), r.Text(i, 10), r.Text(i, 11) == L"true",
                                            r.Text(i, 12) == L"true"};
            list.Add(std::move(e));
        }
        return QumoCall<CQumoList<QumoProjectEntry>>::Done(std::move(list));
    });
}

QumoCall<CQumoList<QumoLocation>> CQumoSession::GetProjectLocations(const std::wstring& projectId) {
    return Run<CQumoList<QumoLocation>>([&](CPgConnection& db) {
        CQumoList<QumoLocation> list;
        int32_t id = 0;
        if (!ParseQumoProjectId(projectId, id)) return QumoCall<CQumoList<QumoLocation>>::Done(std::move(list));
        CPgResult r = db.Exec(
            "SELECT first_text, name, memo, order_no FROM qumo.locations WHERE project_id = $1 ORDER BY position",
            {id});
        for (int i = 0; i < r.Rows(); ++i) {
            QumoLocation l{r.Text(i, 0), r.Text(i, 1), r.Text(i, 2), std::nullopt};
            if (!r.IsNull(i, 3)) l.Order = r.Int(i, 3);
            list.Add(std::move(l));
        }
        return QumoCall<CQumoList<QumoLocation>>::Done(std::move(list));
    });
}

QumoCall<CQumoList<QumoExternalDataItem>> CQumoSession::GetExternalDataList(const std::wstring& objectType,
                                                                            const std::wstring& objectId) {
    return Run<CQumoList<QumoExternalDataItem>>([&](CPgConnection& db) {
        CPgResult r = db.Exec(
            "SELECT data_type, name FROM qumo.external_data WHERE object_type = $1 AND object_id = $2 ORDER BY seq",
            {objectType, objectId});
        CQumoList<QumoExternalDataItem> list;
        for (int i = 0; i < r.Rows(); ++i) list.Add({r.Text(i, 0), r.Text(i, 1)});
        return QumoCall<CQumoList<QumoExternalDataItem>>::Done(std::move(list));
    });
}

QumoCall<QumoExternalData> CQumoSession::GetExternalData(const std::wstring& objectType, const std::wstring& objectId,
                                                         const std::wstring& dataType) {
    return Run<QumoExternalData>([&](CPgConnection& db) {
        CPgResult r = db.Exec("SELECT " QUMO_TIME("stamp") ", data FROM qumo.external_data "
                              "WHERE object_type = $1 AND object_id = $2 AND data_type = $3",
                              {objectType, objectId, dataType});
        if (r.Rows() == 0) return QumoCall<QumoExternalData>::Empty();
        return QumoCall<QumoExternalData>::Done({r.Text(0, 0), r.Text(0, 1)});
    });
}

QumoCall<std::wstring> CQumoSession::SaveExternalData(const std::wstring& objectType, const std::wstring& objectId,
                                                      const std::wstring& name, const std::wstring& dataType,
                                                      const std::wstring& data) {
    return Run<std::wstring>([&](CPgConnection& db) {
        CPgResult r = db.Exec("SELECT qumo.save_external_data($1, $2, $3, $4, $5)",
                              {objectType, objectId, name, dataType, data});
        return QumoCall<std::wstring>::Done(r.Text(0, 0));
    });
}

CQumoPlanService* CQumoSession::GetPlanService() {
    if (!m_loggedIn) return nullptr;
    if (!m_planService) m_planService = std::make_unique<CQumoPlanService>(*this);
    return m_planService.get();
}

}  // namespace lumora
