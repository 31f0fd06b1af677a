// Downloads of small files from the maker's web server (the news file, the
// release file, the list file), on libcurl. Only HTTPS is spoken, also after
// redirects; the peer's certificate and host name are always verified;
// every transfer has time-outs and a size limit, and a fixed user agent that
// names neither the user nor the machine. What is fetched is data: it is
// written beside the old copy and renamed over it only when it arrived
// whole with a 2xx status, never made executable.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace lumora {

struct DownloadSettings {
    // The two base addresses of the download folder, each ending in "/"
    // (deployment settings). Both must be https addresses.
    std::string HttpsBase;
    std::string HttpBase;
    // Where DownloadFile writes.
    std::wstring LocalFolder;
    // Certificates trusted besides the system's (tests); empty: the system's.
    std::string CaFile;
    long ConnectTimeoutSeconds = 15;
    long TimeoutSeconds = 60;
    uint64_t MaxBytes = 32ull * 1024 * 1024;
};

DownloadSettings GetDownloadSettings();
void SetDownloadSettings(const DownloadSettings& settings);

namespace DownloadResult {
enum : int {
    Done = 0,
    NoLibrary = -1,    // the library cannot be started ("InternetOpen Failed")
    NoLocalFile = -2,  // the local file cannot be written
    NotFetched = -3,   // no complete 2xx body: refused, unreachable, cut, too large, a status
};
}

// Fetches base address + serverName (useHttpAddress picks the second base)
// into the local folder under localName, a plain file name. Any failure
// keeps the old copy. A download off the user-interface thread passes
// `cancel`: setting it breaks the transfer off within a second, and such a
// download shows no message.
int DownloadFile(const std::wstring& serverName, const std::wstring& localName, bool useHttpAddress,
                 const std::atomic<bool>* cancel = nullptr);
// Fetches the HTTPS base + serverName, or the address in text when it is not
// empty, into text (UTF-8, else Windows-1252); empty after a failure.
int DownloadText(const std::wstring& serverName, std::wstring& text);

}  // namespace lumora
