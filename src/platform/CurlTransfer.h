// The settings that every HTTPS transfer of the program takes on libcurl,
// kept in one place so that the downloads and the REST connection cannot
// drift apart: HTTPS only, the peer's certificate and host name verified,
// a connect and a total time-out, a cap on the body, no signals, and a
// fixed user agent that names neither the user nor the machine. Redirects
// are followed only where the caller asks, and then only to HTTPS.
//
// Only the platform's own transfer files include this header.
#pragma once

#include <cstdint>
#include <string>

namespace lumora::curl {

struct TransferLimits {
    // Certificates trusted besides the system's bundle file (tests, a
    // site's own authority); empty: the system's.
    std::string CaFile;
    // The CA file alone is trusted: the system's folder of certificates is
    // not consulted beside it.
    bool CaFileOnly = false;
    long ConnectTimeoutSeconds = 15;
    long TimeoutSeconds = 60;
    uint64_t MaxBytes = 32ull * 1024 * 1024;
};

// Starts libcurl once for the process; false when it cannot be started.
bool StartLibrary();

// Whether the address starts with "https://" (any case).
bool IsHttps(const std::string& url);
bool HasControlCharacters(const std::string& text);

// Puts the checked settings on an easy handle (a CURL*). With maxRedirects
// above 0 redirects are followed up to that many times, to HTTPS only;
// with 0 a redirect is answered as the response it is.
void ApplyCheckedSettings(void* handle, const TransferLimits& limits, long maxRedirects);

}  // namespace lumora::curl
