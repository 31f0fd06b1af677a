// The server address of the setting "QumoHost": host[,host...][:port][/db].
// Several hosts name a primary and its standbys; the login takes the one
// that accepts writes. Each host is a DNS name, an IPv4 address or an IPv6
// address in brackets; anything else (a blank, a '/', a '=') is a bad host
// name, so that no text can turn into a connection option or a local
// socket. The address is handed to libpq as keyword values, with TLS and
// the check of the server's certificate and name always on.
#pragma once

#include <string>
#include <vector>

#include "server/PgConnection.h"

namespace lumora {

struct QumoAddress {
    std::vector<std::string> Hosts;
    std::string Port = "5432";
    std::string Database = "qumo";
};

// Reads an address; false with the reason for a text that names no server.
bool ParseQumoAddress(const std::wstring& text, QumoAddress& address, std::wstring& error);

// The connection's certificate authorities and patience.
struct QumoConnectOptions {
    // The authorities that the server's certificate must come from (the
    // setting "QumoRootCertificate"); empty: the system's.
    std::string RootCertificate;
    int ConnectTimeoutSeconds = 10;
};

// The system's certificate authorities.
extern const char* const kSystemRootCertificates;

// The keywords of a login as the role with the password.
PgKeywords QumoConnectionKeywords(const QumoAddress& address, const std::string& role, const std::string& password,
                                  const QumoConnectOptions& options);

// A project id text: the canonical decimal of a positive 32-bit number
// ("12", not "012", " 12" or "12; ..."), or nothing.
bool ParseQumoProjectId(const std::wstring& text, int32_t& id);

}  // namespace lumora
