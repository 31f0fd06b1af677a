#include "platform/RestConnection.h"

#include <curl/curl.h>

#include <cstdio>

#include "platform/CurlTransfer.h"

namespace lumora {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The host and port of a host text; false for anything but a plain name.
bool ParseHost(const std::string& text, int defaultPort, std::string& host, int& port) {
    std::string rest = text;
    if (curl::IsHttps(rest)) rest = rest.substr(8);
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    port = defaultPort;
    const size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        const std::string digits = rest.substr(colon + 1);
        if (digits.empty() || digits.size() > 5) return false;
        long value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return false;
        port = static_cast<int>(value);
        rest.resize(colon);
    }
    if (rest.empty() || rest.size() > 253 || rest.front() == '.' || rest.front() == '-') return false;
    for (char c : rest)
        if (!IsHostCharacter(c)) return false;
    host = rest;
    return true;
}

bool IsToken(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
        if (!ok) return false;
    }
    return true;
}

bool IsPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    for (unsigned char c : path)
        if (c <= 0x20 || c == 0x7F || c == '#') return false;
    return true;
}

int ReasonOf(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return ConnectFail::NameNotFound;
    case CURLE_COULDNT_CONNECT: return ConnectFail::Refused;
    case CURLE_OPERATION_TIMEDOUT: return ConnectFail::TimedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return ConnectFail::Certificate;
    default: return ConnectFail::Other;
    }
}

struct BodySink {
    std::string text;
    uint64_t limit = 0;
    bool tooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    if (sink->text.size() + n > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    sink->text.append(data, n);
    return n;
}

// The header lines of the final response: an interim response (100
// Continue) starts the collection again at its successor's status line.
size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
    auto* lines = static_cast<std::string*>(user);
    const size_t n = size * count;
    const std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        lines->clear();
        return n;
    }
    if (line == "\r\n" || line == "\n") return n;
    // The header text is a report for people, held to the body's cap.
    if (lines->size() + n <= 1u << 20) *lines += line;
    return n;
}

std::string ErrorText(CURLcode code, const char* buffer) {
    return buffer && *buffer ? std::string(buffer) : std::string(curl_easy_strerror(code));
}

}  // namespace

CRestConnection::CRestConnection(const RestSettings& settings) : m_settings(settings) {}

CRestConnection::~CRestConnection() {
    if (m_curl) curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

std::string CRestConnection::FormEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

bool CRestConnection::Connect(const std::string& host, int port) {
    m_connected = false;
    m_failReason = ConnectFail::None;
    m_lastError.clear();
    if (!curl::StartLibrary()) {
        m_failReason = ConnectFail::NoLibrary;
        m_lastError = "The HTTPS library cannot be started.";
        return false;
    }
    if (!ParseHost(host, port, m_host, m_port)) {
        m_failReason = ConnectFail::BadHost;
        m_lastError = "\"" + host + "\" is not a host name.";
        return false;
    }
    // A connection of its own, which only connects and checks the peer:
    // the requests then use the connection cache of the main handle.
    CURL* probe = curl_easy_init();
    if (!probe) {
        m_failReason = ConnectFail::NoLibrary;
        m_lastError = "The HTTPS library cannot be started.";
        return false;
    }
    char error[CURL_ERROR_SIZE] = {};
    const std::string url = "https://" + m_host + ":" + std::to_string(m_port) + "/";
    curl_easy_setopt(probe, CURLOPT_URL, url.c_str());
    curl::TransferLimits limits{m_settings.CaFile, true, m_settings.ConnectTimeoutSeconds,
                                m_settings.ConnectTimeoutSeconds, m_settings.MaxBytes};
    curl::ApplyCheckedSettings(probe, limits, 0);
    curl_easy_setopt(probe, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(probe, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = curl_easy_perform(probe);
    curl_easy_cleanup(probe);
    if (code != CURLE_OK) {
        m_failReason = ReasonOf(code);
        m_lastError = ErrorText(code, error);
        return false;
    }
    if (!m_curl) m_curl = curl_easy_init();
    if (!m_curl) {
        m_failReason = ConnectFail::NoLibrary;
        m_lastError = "The HTTPS library cannot be started.";
        return false;
    }
    m_connected = true;
    return true;
}

bool CRestConnection::AddHeader(const std::string& name, const std::string& value) {
    if (!IsToken(name) || curl::HasControlCharacters(value)) return false;
    for (auto& [n, v] : m_headers) {
        if (SameName(n, name)) {
            v = value;
            return true;
        }
    }
    m_headers.emplace_back(name, value);
    return true;
}

void CRestConnection::RemoveHeader(const std::string& name) {
    std::erase_if(m_headers, [&](const auto& h) { return SameName(h.first, name); });
}

void CRestConnection::AddQueryParam(const std::string& name, const std::string& value) {
    m_params.emplace_back(name, value);
}

std::string CRestConnection::FullRequestNoBody(const std::string& verb, const std::string& path) {
    return Perform(verb, path, nullptr);
}

std::string CRestConnection::FullRequestString(const std::string& verb, const std::string& path,
                                               const std::string& body) {
    return Perform(verb, path, &body);
}

std::string CRestConnection::Perform(const std::string& verb, const std::string& path, const std::string* body) {
    m_lastSuccess = false;
    m_status = 0;
    m_responseHeader.clear();
    m_lastError.clear();
    std::vector<std::pair<std::string, std::string>> params;
    params.swap(m_params);
    if (!m_connected || !m_curl) {
        m_lastError = "Not connected.";
        return std::string();
    }
    if (!IsToken(verb) || !IsPath(path)) {
        m_lastError = "The request \"" + verb + " " + path + "\" cannot be sent.";
        return std::string();
    }
    std::string form;
    for (const auto& [n, v] : params) {
        if (!form.empty()) form += '&';
        form += FormEncode(n) + "=" + FormEncode(v);
    }
    const bool post = verb == "POST";
    // The parameters of a POST without a body are its form body; other
    // requests carry them in the address.
    const bool formBody = !body && !params.empty() && post;
    std::string url = "https://" + m_host + ":" + std::to_string(m_port) + path;
    if (!params.empty() && !formBody) url += (path.find('?') == std::string::npos ? "?" : "&") + form;

    CURL* curl = static_cast<CURL*>(m_curl);
    curl_easy_reset(curl);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl::TransferLimits limits{m_settings.CaFile, true, m_settings.ConnectTimeoutSeconds, m_settings.TimeoutSeconds,
                                m_settings.MaxBytes};
    curl::ApplyCheckedSettings(curl, limits, 0);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

    struct curl_slist* headers = nullptr;
    bool contentType = false;
    for (const auto& [n, v] : m_headers) {
        headers = curl_slist_append(headers, (n + ": " + v).c_str());
        contentType = contentType || SameName(n, "Content-Type");
    }
    // No "Expect: 100-continue" pause before a body.
    headers = curl_slist_append(headers, "Expect:");
    const std::string* sent = body ? body : formBody ? &form : nullptr;
    if (formBody && !contentType) headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (sent) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sent->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, sent->data());
        if (!post) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb.c_str());
    } else if (post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    } else if (verb == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb.c_str());
    }
    BodySink sink;
    sink.limit = m_settings.MaxBytes;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &m_responseHeader);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The handle keeps no pointer into this call's memory.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        m_lastError = "The response is larger than " + std::to_string(m_settings.MaxBytes) + " bytes.";
        m_responseHeader.clear();
        return std::string();
    }
    if (code != CURLE_OK) {
        m_lastError = ErrorText(code, error);
        m_responseHeader.clear();
        return std::string();
    }
    m_lastSuccess = true;
    m_status = static_cast<int>(status);
    return std::move(sink.text);
}

}  // namespace lumora
