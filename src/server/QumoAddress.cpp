#include "server/QumoAddress.h"

#include <cctype>
#include <cstdint>

#include "platform/Text.h"

namespace lumora {

const char* const kSystemRootCertificates = "/etc/ssl/certs/ca-certificates.crt";

namespace {

bool IsDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A DNS name or an IPv4 address: labels of letters, digits, '-' and '_'
// joined by dots.
bool IsHostName(const std::string& h) {
    if (h.empty() || h.size() > 253) return false;
    size_t label = 0;
    for (size_t i = 0; i <= h.size(); ++i) {
        if (i == h.size() || h[i] == '.') {
            if (label == 0 || label > 63) return false;
            if (h[i - label] == '-' || h[i - 1] == '-') return false;
            label = 0;
            continue;
        }
        if (!IsAlnum(h[i]) && h[i] != '-' && h[i] != '_') return false;
        ++label;
    }
    return true;
}

bool IsIpv6(const std::string& h) {
    if (h.size() < 2 || h.size() > 45 || h.find(':') == std::string::npos) return false;
    for (char c : h)
        if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return false;
    return true;
}

bool IsDatabaseName(const std::string& d) {
    if (d.empty() || d.size() > 63) return false;
    for (char c : d)
        if (!IsAlnum(c) && c != '_' && c != '-') return false;
    return true;
}

}  // namespace

bool ParseQumoAddress(const std::wstring& text, QumoAddress& address, std::wstring& error) {
    address = QumoAddress();
    const std::wstring trimmed = Trim(text);
    if (trimmed.empty()) {
        error = L"No server address has been given.";
        return false;
    }
    std::string rest = ToUtf8(trimmed);
    const auto bad = [&](const std::wstring& why) {
        error = L"\"" + trimmed + L"\" is not a server address: " + why;
        return false;
    };
    if (const size_t slash = rest.find('/'); slash != std::string::npos) {
        address.Database = rest.substr(slash + 1);
        rest.resize(slash);
        if (!IsDatabaseName(address.Database)) return bad(L"the database name is not a plain name.");
    }
    // The port follows the last colon that is outside brackets.
    const size_t close = rest.rfind(']');
    const size_t colon = rest.rfind(':');
    if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
        address.Port = rest.substr(colon + 1);
        rest.resize(colon);
        if (!IsDigits(address.Port) || address.Port.size() > 5 || std::stoi(address.Port) < 1 ||
            std::stoi(address.Port) > 65535)
            return bad(L"the port is not a number from 1 to 65535.");
    }
    size_t start = 0;
    while (true) {
        const size_t comma = rest.find(',', start);
        std::string host = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
            host = host.substr(1, host.size() - 2);
            if (!IsIpv6(host)) return bad(L"a bracketed host is not an IPv6 address.");
        } else if (!IsHostName(host)) {
            return bad(L"a host name holds letters, digits, '-', '_' and dots only.");
        }
        address.Hosts.push_back(host);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

PgKeywords QumoConnectionKeywords(const QumoAddress& address, const std::string& role, const std::string& password,
                                  const QumoConnectOptions& options) {
    std::string hosts;
    for (const std::string& h : address.Hosts) hosts += (hosts.empty() ? "" : ",") + h;
    PgKeywords k = {
        {"host", hosts},
        {"port", address.Port},
        {"dbname", address.Database},
        {"user", role},
        {"password", password},
        // TLS with the server's certificate and name checked, always; no
        // other transport (GSS encryption would take the place of TLS).
        {"sslmode", "verify-full"},
        {"sslrootcert", options.RootCertificate.empty() ? kSystemRootCertificates : options.RootCertificate},
        {"gssencmode", "disable"},
        {"connect_timeout", std::to_string(options.ConnectTimeoutSeconds > 0 ? options.ConnectTimeoutSeconds : 10)},
        {"client_encoding", "UTF8"},
        {"application_name", "Karvo Lumora"},
    };
    // Of a primary and its standbys, the one that takes writes.
    if (address.Hosts.size() > 1) k.push_back({"target_session_attrs", "read-write"});
    return k;
}

bool ParseQumoProjectId(const std::wstring& text, int32_t& id) {
    if (text.empty() || text.size() > 10 || text[0] < L'1' || text[0] > L'9') return false;
    int64_t v = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        v = v * 10 + (c - L'0');
    }
    if (v > INT32_MAX) return false;
    id = static_cast<int32_t>(v);
    return true;
}

}  // namespace lumora
