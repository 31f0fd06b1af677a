#include "platform/Download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "platform/CurlTransfer.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace lumora {

namespace {

std::mutex g_settingsMutex;
DownloadSettings g_settings;

// Where the body goes: memory or an open file, never more than the limit.
struct Sink {
    std::string* memory = nullptr;
    int fd = -1;
    uint64_t limit = 0;
    uint64_t received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->received + n > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    sink->received += n;
    if (sink->memory) {
        sink->memory->append(data, n);
        return n;
    }
    for (size_t done = 0; done < n;) {
        const ssize_t w = ::write(sink->fd, data + done, n - done);
        if (w <= 0) {
            sink->writeFailed = true;
            return 0;
        }
        done += static_cast<size_t>(w);
    }
    return n;
}

int BreakOff(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

// One transfer; true only for a complete body with a 2xx status.
bool Fetch(const std::string& url, Sink& sink, const DownloadSettings& s,
           const std::atomic<bool>* cancel = nullptr) {
    if (!curl::IsHttps(url) || curl::HasControlCharacters(url)) return false;
    CURL* handle = curl_easy_init();
    if (!handle) return false;
    struct curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: max-age=0");
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl::TransferLimits limits;
    limits.CaFile = s.CaFile;
    limits.ConnectTimeoutSeconds = s.ConnectTimeoutSeconds;
    limits.TimeoutSeconds = s.TimeoutSeconds;
    limits.MaxBytes = s.MaxBytes;
    curl::ApplyCheckedSettings(handle, limits, 5);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    if (cancel) {
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, BreakOff);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(handle);
    curl_slist_free_all(headers);
    return code == CURLE_OK && status >= 200 && status < 300 && !sink.tooLarge && !sink.writeFailed;
}

// A plain file name: no folder, nothing that leaves the local folder.
bool IsPlainName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name)
        if (c == L'/' || c == L'\\' || c == 0) return false;
    return true;
}

bool IsUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (more < 0 || (more > 0 && i + static_cast<size_t>(more) >= s.size())) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) >> 6) != 0x2) return false;
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}

int NoLibrary() {
    ShowMessageBox(L"InternetOpen Failed", Msg::Ok | Msg::IconError);
    return DownloadResult::NoLibrary;
}

}  // namespace

DownloadSettings GetDownloadSettings() {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_settings;
}

void SetDownloadSettings(const DownloadSettings& settings) {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_settings = settings;
}

int DownloadFile(const std::wstring& serverName, const std::wstring& localName, bool useHttpAddress,
                 const std::atomic<bool>* cancel) {
    if (!curl::StartLibrary()) return cancel ? DownloadResult::NoLibrary : NoLibrary();
    DownloadSettings s;
    {
        std::lock_guard<std::mutex> lock(g_settingsMutex);
        s = g_settings;
    }
    if (!IsPlainName(localName) || s.LocalFolder.empty()) return DownloadResult::NoLocalFile;
    const std::filesystem::path folder = PathOf(s.LocalFolder);
    const std::filesystem::path target = folder / PathOf(localName);
    std::string temp = (folder / PathOf(L"." + localName + L".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return DownloadResult::NoLocalFile;
    Sink sink;
    sink.fd = fd;
    sink.limit = s.MaxBytes;
    const std::string url = (useHttpAddress ? s.HttpBase : s.HttpsBase) + ToUtf8(serverName);
    bool ok = Fetch(url, sink, s, cancel);
    if (sink.writeFailed) ok = false;
    // Data, readable by all, executable by none.
    const bool written = ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(temp.c_str());
        return sink.writeFailed ? DownloadResult::NoLocalFile : DownloadResult::NotFetched;
    }
    if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return DownloadResult::NoLocalFile;
    }
    return DownloadResult::Done;
}

int DownloadText(const std::wstring& serverName, std::wstring& text) {
    if (!curl::StartLibrary()) return NoLibrary();
    DownloadSettings s;
    {
        std::lock_guard<std::mutex> lock(g_settingsMutex);
        s = g_settings;
    }
    const std::string url = text.empty() ? s.HttpsBase + ToUtf8(serverName) : ToUtf8(text);
    text.clear();
    std::string body;
    Sink sink;
    sink.memory = &body;
    sink.limit = s.MaxBytes;
    if (!Fetch(url, sink, s)) return DownloadResult::NotFetched;
    text = IsUtf8(body) ? FromUtf8(body) : FromCp1252(body);
    return DownloadResult::Done;
}

}  // namespace lumora
