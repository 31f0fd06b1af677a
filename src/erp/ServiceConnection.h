// The connection sequence with which every command of the ERP service
// starts: the user's credentials (the login remembered in this program run,
// or the login dialog), an access token from the identity host by a
// password grant, the API host, the tenant, and the headers that every
// later request on the API connection carries. After each request the
// caller asks LogResponse whether it failed; a failure has then been shown.
//
// Only a 2xx status is a success. What the user is shown never holds the
// token or the password: the values of "Authorization" headers and of the
// token keys, and every copy of the token and the password, are masked
// first. Neither is logged or stored; the password reaches the settings only
// in their sealed form, as the stored login.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/RestConnection.h"

namespace lumora::erp {

// Where the service is and how it is reached (deployment settings).
struct ServiceSettings {
    // The identity host ("MirvoURL") and the API host ("MirvoTenantURL"):
    // plain host names, ":port" allowed.
    std::wstring IdentityHost;
    std::wstring ApiHost;
    std::wstring Realm;     // "MirvoRealm"
    std::wstring ClientId;  // "MirvoClientId", a public client
    std::wstring Origin;    // "MirvoOrigin"
    RestSettings Transport;
};

ServiceSettings GetServiceSettings();
void SetServiceSettings(const ServiceSettings& settings);

// The login of a successful load or export, reused by the later commands of
// the program run and never written anywhere.
struct RememberedLogin {
    std::wstring User, Password, TenantId;
};
RememberedLogin& Remembered();

// The text that stands in for a secret in what the user is shown.
extern const char* const kSecretMask;

// The text with the values of "Authorization" headers, of the keys
// "access_token", "refresh_token" and "id_token" (in JSON and in form
// texts), of "password" in form texts, of "Bearer" credentials, and every
// copy of the given secrets (as they are, form-encoded and JSON-escaped)
// replaced by the mask.
std::string MaskSecrets(const std::string& text, const std::vector<std::string>& secrets);

// How a command runs the sequence.
struct ConnectOptions {
    // The tenant to work in (a linked document's); empty: the remembered
    // login's, else the user chooses one.
    std::string Tenant;
    // The tenant list is asked for even with a remembered tenant.
    bool AskTenant = false;
    // False for a run that nobody started by hand: no dialog opens and Ctrl
    // is not read, so without a remembered login the run stops.
    bool Interactive = true;
    // Where failures are told, masked; empty: the error dialog.
    std::function<void(const std::wstring&)> Report;
};

class CServiceSession {
public:
    // The API connection with its headers set: the caller's requests go here.
    CRestConnection& Api() { return *m_api; }
    const std::string& TenantId() const { return m_tenant; }
    // True when the last request on the connection failed (no response, or a
    // status other than 2xx); the user has then been shown why.
    bool LogResponse(CRestConnection& connection, const std::string& body);
    // Shows a text about the service, masked.
    void ShowError(const std::string& text);
    // The failure text of a response status as LogResponse shows it.
    std::string StatusText(CRestConnection& connection, const std::string& body);
    // The user's text about an answer that could not be read: the reason,
    // then "JSON parse: " and the first 100 characters of the body.
    std::string ParseFailure(const std::string& reason, const std::string& body);
    // Masks the secrets of this session.
    std::string Mask(const std::string& text) const;
    // The caller's work succeeded: the stored login and this tenant become
    // the remembered login.
    void RememberLogin();

    friend std::unique_ptr<CServiceSession> MirvoConnect(const ConnectOptions& options);

private:
    CServiceSession() = default;
    bool ConnectTo(CRestConnection& connection, const std::wstring& host);
    bool ObtainToken();
    bool ChooseTenant();
    bool SetApiHeaders(bool withTenant);

    ServiceSettings m_settings;
    std::unique_ptr<CRestConnection> m_identity;
    std::unique_ptr<CRestConnection> m_api;
    std::string m_user, m_password, m_token, m_tenant;
    std::function<void(const std::wstring&)> m_report;
    // The other tokens of the token answer, masked like the token.
    std::vector<std::string> m_otherSecrets;
};

// Runs the sequence. Null when it stopped: the user cancelled or has been
// told what went wrong; nothing of the document has changed.
std::unique_ptr<CServiceSession> MirvoConnect(const ConnectOptions& options = {});

}  // namespace lumora::erp
