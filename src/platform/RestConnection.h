// A blocking REST connection to one HTTPS host, on libcurl with the checked
// settings of every transfer of the program (platform/CurlTransfer.h):
// HTTPS only, the peer's certificate and host name verified, a connect and
// a total time-out and a cap on the body. A redirect is not followed: it
// comes back as the response it is, for the caller to judge.
//
// Texts are UTF-8 on the wire. The connection keeps headers that every later
// request carries; query parameters go with the next request only, and those
// of a POST without a body of its own travel as its form body
// ("application/x-www-form-urlencoded"), never in the address, so that a
// password never stands in a URL.
//
//   CRestConnection rest(limits);
//   if (!rest.Connect("api.example")) report(rest.ConnectFailReason(), rest.LastErrorText());
//   rest.AddHeader("Accept", "application/json");
//   std::string body = rest.FullRequestNoBody("GET", "/api/projects");
//   if (!rest.LastMethodSuccess()) ...        // no response at all
//   else if (rest.ResponseStatusCode() ...)  // the caller's rule
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lumora {

struct RestSettings {
    // Certificates trusted in place of the system's (tests, a site's own
    // authority); empty: the system's.
    std::string CaFile;
    long ConnectTimeoutSeconds = 15;
    long TimeoutSeconds = 60;
    // A larger body is refused as a failed request.
    uint64_t MaxBytes = 80ull * 1024 * 1024;
};

// Why Connect failed.
namespace ConnectFail {
enum : int {
    None = 0,
    NoLibrary = 1,       // libcurl could not be started
    BadHost = 2,         // not a host name (a scheme other than https, a path, a user part)
    NameNotFound = 3,    // the host name did not resolve
    Refused = 4,         // no connection to the host
    TimedOut = 5,        // the connect time-out passed
    Certificate = 6,     // the peer's certificate or host name did not verify, or TLS failed
    Other = 9,
};
}

class CRestConnection {
public:
    explicit CRestConnection(const RestSettings& settings = {});
    ~CRestConnection();
    CRestConnection(const CRestConnection&) = delete;
    CRestConnection& operator=(const CRestConnection&) = delete;

    // Connects to `host` over TLS and checks its certificate. The host is a
    // plain host name or address, optionally with ":port" (else `port`);
    // an "https://" in front and a "/" at its end are tolerated, anything
    // else (another scheme, a path, a user part, blanks) is refused.
    bool Connect(const std::string& host, int port = 443);
    bool IsConnected() const { return m_connected; }
    int ConnectFailReason() const { return m_failReason; }
    // What the last failure was, in a sentence (the connect's or a request's).
    const std::string& LastErrorText() const { return m_lastError; }

    // A header that every later request carries; the same name (any case)
    // again replaces its value. A name or value that could break the request
    // (control characters, a ":" in the name) is refused: false.
    bool AddHeader(const std::string& name, const std::string& value);
    void RemoveHeader(const std::string& name);
    const std::vector<std::pair<std::string, std::string>>& Headers() const { return m_headers; }
    // A parameter of the next request only.
    void AddQueryParam(const std::string& name, const std::string& value);
    void ClearQueryParams() { m_params.clear(); }

    // Sends a request and answers its body (empty after a failure). The path
    // starts with "/" and holds no blanks or control characters.
    std::string FullRequestNoBody(const std::string& verb, const std::string& path);
    std::string FullRequestString(const std::string& verb, const std::string& path, const std::string& body);

    // Whether the last request got a whole response (any status).
    bool LastMethodSuccess() const { return m_lastSuccess; }
    int ResponseStatusCode() const { return m_status; }
    // The header lines of the last response, without its status line, each
    // ending in CR LF.
    const std::string& ResponseHeader() const { return m_responseHeader; }

    // "%XX" for every byte but letters, digits and "-._~".
    static std::string FormEncode(const std::string& text);

private:
    std::string Perform(const std::string& verb, const std::string& path, const std::string* body);

    RestSettings m_settings;
    void* m_curl = nullptr;
    std::string m_host;
    int m_port = 443;
    bool m_connected = false;
    int m_failReason = ConnectFail::None;
    std::string m_lastError;
    std::vector<std::pair<std::string, std::string>> m_headers;
    std::vector<std::pair<std::string, std::string>> m_params;
    bool m_lastSuccess = false;
    int m_status = 0;
    std::string m_responseHeader;
};

}  // namespace lumora
