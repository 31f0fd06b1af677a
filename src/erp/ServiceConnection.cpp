#include "erp/ServiceConnection.h"

#include <algorithm>
#include <mutex>

#include "erp/ServiceDialogs.h"
#include "erp/model/ReadJson.h"
#include "model/options/VexoData.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora::erp {

namespace {

std::mutex g_settingsMutex;
ServiceSettings g_settings;
RememberedLogin g_remembered;

class CNoDialogs : public IServiceDialogs {
public:
    bool Login(const std::wstring&, std::wstring&, std::wstring&) override { return false; }
    int ChooseRow(const std::wstring&, const std::vector<std::wstring>&, const std::vector<std::wstring>&) override {
        return -1;
    }
};
CNoDialogs g_noDialogs;
IServiceDialogs* g_dialogs = nullptr;

constexpr int kLoginCaption = 34627;
constexpr int kTenantCaption = 34975;

// Only so much of a body is shown; a secret past it is not shown either.
constexpr size_t kShownBodyChars = 10000;
constexpr size_t kMaskedBytes = 64 * 1024;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The values of the token keys in JSON text: a string up to its closing
// quote, anything else up to the next separator.
void MaskJsonKeys(std::string& text) {
    for (const char* key : {"\"access_token\"", "\"refresh_token\"", "\"id_token\""}) {
        const std::string k = key;
        for (size_t at = text.find(k); at != std::string::npos; at = text.find(k, at + 1)) {
            size_t i = at + k.size();
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
            if (i >= text.size() || text[i] != ':') continue;
            ++i;
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
            if (i >= text.size()) break;
            size_t first = i, last = i;
            if (text[i] == '"') {
                first = last = i + 1;
                while (last < text.size() && text[last] != '"') last += text[last] == '\\' ? 2 : 1;
                last = std::min(last, text.size());
            } else {
                while (last < text.size() && std::string_view(",}] \t\r\n").find(text[last]) == std::string_view::npos)
                    ++last;
            }
            text.replace(first, last - first, kSecretMask);
        }
    }
}

// "key=value" of the secret keys in form texts.
void MaskFormKeys(std::string& text) {
    for (const char* key : {"access_token=", "refresh_token=", "id_token=", "password="}) {
        const std::string k = key;
        for (size_t at = text.find(k); at != std::string::npos; at = text.find(k, at + 1)) {
            if (at > 0 && std::string_view("&?\" \t\r\n").find(text[at - 1]) == std::string_view::npos) continue;
            const size_t first = at + k.size();
            size_t last = first;
            while (last < text.size() && std::string_view("&\" \t\r\n").find(text[last]) == std::string_view::npos) ++last;
            text.replace(first, last - first, kSecretMask);
        }
    }
}

void MaskBearer(std::string& text) {
    for (size_t at = 0; (at = text.find("Bearer ", at)) != std::string::npos;) {
        const size_t first = at + 7;
        size_t last = first;
        while (last < text.size() && std::string_view("\" \t\r\n,;").find(text[last]) == std::string_view::npos) ++last;
        if (last > first) text.replace(first, last - first, kSecretMask);
        at = first;
    }
}

void MaskHeaderLines(std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        const size_t name = line.find_first_not_of(" \t");
        const std::string_view rest = name == std::string::npos ? std::string_view() : std::string_view(line).substr(name);
        for (std::string_view header : {std::string_view("authorization:"), std::string_view("proxy-authorization:")}) {
            if (!StartsWithNoCase(rest, header)) continue;
            size_t stop = line.size();
            while (stop > 0 && (line[stop - 1] == '\n' || line[stop - 1] == '\r')) --stop;
            line = line.substr(0, name + header.size()) + " " + kSecretMask + line.substr(stop);
            break;
        }
        out += line;
        start = end;
    }
    text.swap(out);
}

std::string JsonEscaped(const std::string& secret) {
    const std::string quoted = web::json::value::string(secret).serialize();
    return quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : secret;
}

// The first n characters of UTF-8 text.
std::wstring FirstChars(const std::string& text, size_t n) {
    std::wstring wide = FromUtf8(text);
    if (wide.size() > n) wide.resize(n);
    return wide;
}

}  // namespace

const char* const kSecretMask = "********";

IServiceDialogs& ServiceDialogs() { return g_dialogs ? *g_dialogs : g_noDialogs; }
void SetServiceDialogs(IServiceDialogs* dialogs) { g_dialogs = dialogs; }

ServiceSettings GetServiceSettings() {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_settings;
}

void SetServiceSettings(const ServiceSettings& settings) {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_settings = settings;
}

RememberedLogin& Remembered() { return g_remembered; }

std::string MaskSecrets(const std::string& input, const std::vector<std::string>& secrets) {
    std::string text = input;
    std::vector<std::string> forms;
    for (const std::string& s : secrets) {
        if (s.empty()) continue;
        forms.push_back(s);
        forms.push_back(CRestConnection::FormEncode(s));
        forms.push_back(JsonEscaped(s));
    }
    // Longer forms first, so that a shorter one inside a longer one leaves
    // nothing of it.
    std::sort(forms.begin(), forms.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& f : forms) ReplaceAll(text, f, kSecretMask);
    MaskHeaderLines(text);
    MaskJsonKeys(text);
    MaskFormKeys(text);
    MaskBearer(text);
    return text;
}

// --- The session ---

std::string CServiceSession::Mask(const std::string& text) const {
    std::vector<std::string> secrets = m_otherSecrets;
    secrets.push_back(m_token);
    secrets.push_back(m_password);
    if (text.size() <= kMaskedBytes) return MaskSecrets(text, secrets);
    return MaskSecrets(text.substr(0, kMaskedBytes), secrets);
}

void CServiceSession::ShowError(const std::string& text) {
    const std::wstring masked = FromUtf8(Mask(text));
    // The log keeps what the user was told, masked like it.
    WriteLog(L"Mirvo: " + masked);
    if (m_report) {
        m_report(masked);
        return;
    }
    bool checked = false;
    ShowErrorMessage(masked, &checked);
}

std::string CServiceSession::StatusText(CRestConnection& connection, const std::string& body) {
    std::wstring shown = FromUtf8(Mask(body));
    std::string rest;
    if (shown.size() > kShownBodyChars) {
        rest = "\r\n(" + std::to_string(body.size()) + " bytes in all)";
        shown.resize(kShownBodyChars);
    }
    return "Response Status Code = " + std::to_string(connection.ResponseStatusCode()) + "\r\nResponse Header:\r\n" +
           connection.ResponseHeader() + "\r\nResponse Body:\r\n" + ToUtf8(shown) + rest + "\r\n";
}

std::string CServiceSession::ParseFailure(const std::string& reason, const std::string& body) {
    return reason + "\r\nJSON parse: " + ToUtf8(FirstChars(Mask(body), 100));
}

bool CServiceSession::LogResponse(CRestConnection& connection, const std::string& body) {
    if (!connection.LastMethodSuccess()) {
        ShowError(connection.LastErrorText() + "\r\n");
        return true;
    }
    // Only a 2xx status is a success: an interim or a redirect answer
    // carries nothing the command can use.
    const int status = connection.ResponseStatusCode();
    if (status < 200 || status > 299) {
        ShowError(StatusText(connection, body));
        return true;
    }
    return false;
}

void CServiceSession::RememberLogin() {
    g_remembered.User = Options().MirvoLogin;
    g_remembered.Password = Options().MirvoPassword;
    g_remembered.TenantId = FromUtf8(m_tenant);
}

bool CServiceSession::ConnectTo(CRestConnection& connection, const std::wstring& host) {
    if (connection.Connect(ToUtf8(host))) return true;
    ShowError("ConnectFailReason: " + std::to_string(connection.ConnectFailReason()) + "\r\n" +
              connection.LastErrorText() + "\r\n");
    return false;
}

bool CServiceSession::ObtainToken() {
    CRestConnection& id = *m_identity;
    id.AddQueryParam("client_id", ToUtf8(m_settings.ClientId));
    id.AddQueryParam("grant_type", "password");
    id.AddQueryParam("username", m_user);
    id.AddQueryParam("password", m_password);
    const std::string path = "/realms/" + CRestConnection::FormEncode(ToUtf8(m_settings.Realm)) +
                             "/protocol/openid-connect/token";
    const std::string body = id.FullRequestNoBody("POST", path);
    if (LogResponse(id, body)) return false;
    web::json::value value;
    const JsonReadResult parsed = ParseJson(body, value);
    if (!parsed.parsed) {
        ShowError(ParseFailure(parsed.error, body));
        return false;
    }
    // Every token of the answer is a secret from here on.
    auto text = [&](const char* key) {
        if (!value.is_object() || !value.has_field(key) || !value.at(key).is_string()) return std::string();
        return value.at(key).as_string();
    };
    m_token = text("access_token");
    for (const char* key : {"refresh_token", "id_token"})
        if (std::string other = text(key); !other.empty()) m_otherSecrets.push_back(other);
    if (m_token.empty()) {
        // A request with "Bearer " alone would only be refused later, with
        // less to tell.
        std::wstring shown = FromUtf8(Mask(body));
        if (shown.size() > kShownBodyChars) shown.resize(kShownBodyChars);
        ShowError("The login gave no access token.\r\nResponse Body:\r\n" + ToUtf8(shown) + "\r\n");
        return false;
    }
    return true;
}

bool CServiceSession::SetApiHeaders(bool withTenant) {
    CRestConnection& api = *m_api;
    for (const char* name : {"Origin", "Accept", "X-TENANT-ID", "Authorization"}) api.RemoveHeader(name);
    bool ok = api.AddHeader("Origin", ToUtf8(m_settings.Origin)) && api.AddHeader("Accept", "application/json");
    if (withTenant) ok = ok && api.AddHeader("X-TENANT-ID", m_tenant);
    ok = ok && api.AddHeader("Authorization", "Bearer " + m_token);
    if (!ok) ShowError("The service's answers cannot be used in a request.\r\n");
    return ok;
}

bool CServiceSession::ChooseTenant() {
    if (!SetApiHeaders(false)) return false;
    const std::string body = m_api->FullRequestNoBody("GET", "/api/user/tenants");
    if (LogResponse(*m_api, body)) return false;
    web::json::value value;
    JsonReadResult parsed = ParseJson(body, value);
    std::vector<std::wstring> names, ids;
    if (parsed.parsed) {
        if (!value.is_array()) {
            parsed.error = "The answer is not a list.";
        } else {
            size_t row = 0;
            for (const auto& element : value.as_array()) {
                auto text = [&](const char* key, std::wstring& out) {
                    if (!element.is_object() || !element.has_field(key) || !element.at(key).is_string()) {
                        parsed.error = "The tenant at [" + std::to_string(row) + "] has no text \"" + key + "\".";
                        return false;
                    }
                    out = FromUtf8(element.at(key).as_string());
                    return true;
                };
                std::wstring id, name;
                if (!text("id", id) || !text("name", name)) break;
                ids.push_back(id);
                names.push_back(name);
                ++row;
            }
        }
    }
    if (!parsed.error.empty()) {
        ShowError(ParseFailure(parsed.error, body));
        return false;
    }
    if (ids.empty()) {
        ShowError("Unable to find user tenants!");
        return false;
    }
    int chosen = 0;
    if (ids.size() > 1) {
        chosen = ServiceDialogs().ChooseRow(LoadResString(kTenantCaption), names, ids);
        if (chosen < 0 || chosen >= static_cast<int>(ids.size())) return false;
    }
    m_tenant = ToUtf8(ids[static_cast<size_t>(chosen)]);
    return true;
}

std::unique_ptr<CServiceSession> MirvoConnect(const ConnectOptions& options) {
    std::unique_ptr<CServiceSession> s(new CServiceSession);
    s->m_settings = GetServiceSettings();
    s->m_report = options.Report;
    CVexoData& stored = Options();
    // 1. Credentials: the remembered login, else the dialog. Ctrl forces the
    // dialog and a new tenant choice.
    const bool ctrl = options.Interactive && MessageHost().IsCtrlDown();
    if (!options.Interactive && g_remembered.TenantId.empty()) {
        s->ShowError("Not logged in to Mirvo: the changes wait for the next synchronisation.");
        return nullptr;
    }
    if (ctrl || g_remembered.TenantId.empty()) {
        std::wstring user = stored.MirvoLogin, password = stored.MirvoPassword;
        if (!ServiceDialogs().Login(LoadResString(kLoginCaption), user, password)) return nullptr;
        stored.MirvoLogin = user;
        stored.MirvoPassword = password;
        s->m_user = ToUtf8(user);
        s->m_password = ToUtf8(password);
    } else {
        s->m_user = ToUtf8(g_remembered.User);
        s->m_password = ToUtf8(g_remembered.Password);
        s->m_tenant = ToUtf8(g_remembered.TenantId);
    }
    // A linked document's changes go to its own tenant.
    const bool fixedTenant = !options.Tenant.empty();
    if (fixedTenant) s->m_tenant = options.Tenant;
    // 2-4. The token.
    s->m_identity = std::make_unique<CRestConnection>(s->m_settings.Transport);
    if (!s->ConnectTo(*s->m_identity, s->m_settings.IdentityHost)) return nullptr;
    if (!s->ObtainToken()) return nullptr;
    s->m_identity.reset();
    // 5-6. The API host and the tenant.
    s->m_api = std::make_unique<CRestConnection>(s->m_settings.Transport);
    if (!s->ConnectTo(*s->m_api, s->m_settings.ApiHost)) return nullptr;
    const bool ask = options.AskTenant ||
                     (!fixedTenant && ((options.Interactive && MessageHost().IsCtrlDown()) || s->m_tenant.empty()));
    if (ask && !s->ChooseTenant()) return nullptr;
    // 7. The headers of every later request.
    if (!s->SetApiHeaders(true)) return nullptr;
    return s;
}

}  // namespace lumora::erp
