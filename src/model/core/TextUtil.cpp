#include "model/core/TextUtil.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <filesystem>

#include "model/core/Globals.h"
#include "platform/Archive.h"
#include "platform/Log.h"
#include "platform/Parallel.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

// --- Numbers and booleans ---

double TextToDouble(const std::wstring& text) {
    if (text.empty()) return 0.0;
    std::wstring s;
    s.reserve(text.size());
    for (wchar_t c : text) {
        if (c != L' ') s.push_back(c);
    }
    // Both marks are accepted; the number is read with the C conventions.
    for (auto& c : s) {
        if (c == L',') c = L'.';
    }
    double multiplier = 1.0;
    if (!TextMode->Storage) {
        if ((s.find(L't') != std::wstring::npos || s.find(L'k') != std::wstring::npos) &&
            s.find(L"kk") == std::wstring::npos && s.find(L"vk") == std::wstring::npos) {
            multiplier = 1000.0;
        } else if (s.find(L"Mrd") != std::wstring::npos) {
            multiplier = 1e9;
        } else if (s.find(L'M') != std::wstring::npos) {
            multiplier = 1e6;
        } else if (s.find(L'm') != std::wstring::npos && s.find(L"min") == std::wstring::npos) {
            multiplier = 0.001;
        }
    }
    return LeadingDouble(s) * multiplier;
}

bool TextToBool(const std::wstring& text) {
    if (text.empty()) return false;
    // Stored and exchanged files write "1" and "0": no caption to compare.
    if (text.size() == 1 && (text[0] == L'0' || text[0] == L'1')) return text[0] == L'1';
    std::wstring up = ToUpper(text);
    if (up == L"YES" || up == L"TRUE" || up == L"KYLLÄ" || up == L"TOSI" || up == ToUpper(LoadResString(34093))) return true;
    if (up == L"NO" || up == L"FALSE" || up == L"EI" || up == L"EPÄTOSI" || up == ToUpper(LoadResString(34094))) return false;
    return TextToDouble(text) != 0.0;
}

std::wstring BoolToText(bool value) {
    if (TextMode->Storage || TextMode->Exchange) return value ? L"1" : L"0";
    return LoadResString(value ? 34093 : 34094);
}

namespace {
// The C library of a language with a decimal comma writes ",".
void ApplyLanguageMark(std::wstring& text) {
    if (LanguageDecimalMark == L',') std::replace(text.begin(), text.end(), L'.', L',');
}

// A plain decimal in place of an exponent form: trailing zeros, leading
// blanks and a trailing decimal mark go.
void WithoutExponent(double value, std::wstring& text) {
    text = Format(L"%32.8f", value);
    while (!text.empty() && text.back() == L'0') text.pop_back();
    text = TrimLeft(text);
    if (!text.empty() && (text.back() == L'.' || text.back() == L',')) text.pop_back();
}
}  // namespace

void NumberToText(double value, std::wstring& text) {
    text = Format(L"%g", value);
    if (text.find(L'e') != std::wstring::npos) WithoutExponent(value, text);
    ApplyLanguageMark(text);
}

void NumberToTextFixed(double value, int decimals, std::wstring& text) {
    text = Format(L"%.*f", decimals < 0 ? 0 : decimals, value);
    if (text.find(L'e') != std::wstring::npos) WithoutExponent(value, text);
    ApplyLanguageMark(text);
}

bool IsNumericText(const std::wstring& text) {
    const std::wstring s = Trim(text);
    size_t k = 0;
    if (k < s.size() && (s[k] == L'-' || s[k] == L'+')) ++k;
    while (k < s.size() && s[k] >= L'0' && s[k] <= L'9') ++k;
    if (k < s.size() && s[k] == L'.') {
        const size_t digits = ++k;
        while (k < s.size() && s[k] >= L'0' && s[k] <= L'9') ++k;
        if (k == digits) return false;
    }
    return k == s.size();
}

void SentenceCase(std::wstring& text) {
    bool capital = true;
    for (wchar_t& c : text) {
        c = ToLowerChar(c);
        const bool letterOrDigit = (c >= L'0' && c <= L'9') || ToUpperChar(c) != c;
        if (capital && letterOrDigit) {
            c = ToUpperChar(c);
            capital = false;
        }
        if (c == L'.' || c == L'!' || c == L'?' || c == L':') capital = true;
    }
}

// --- String lists ---

CSortStringArray::CSortStringArray(const std::wstring& text) { SplitList(*this, text, L";", false); }

void CSortStringArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(size());
        for (const auto& s : *this) ar << s;
        return;
    }
    clear();
    const uint64_t n = ar.ReadCount();
    // Every string takes at least its length byte.
    ar.CheckCount(static_cast<int64_t>(n), 1);
    reserve(static_cast<size_t>(n));
    for (uint64_t k = 0; k < n; ++k) push_back(ar.ReadString());
}

void SplitList(CSortStringArray& list, const std::wstring& text, const std::wstring& separator, bool keepEmpty) {
    list.clear();
    list.Separator = separator;
    list.Source = text;
    if (keepEmpty && text == separator) {
        list.emplace_back();
        return;
    }
    if (separator.empty() || text.find(separator) == std::wstring::npos) {
        list.push_back(text);
        return;
    }
    if (separator.size() > 1) {
        // Tokens between runs of any of the separator's characters.
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t start = text.find_first_not_of(separator, pos);
            if (start == std::wstring::npos) break;
            const size_t end = text.find_first_of(separator, start);
            list.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
            if (end == std::wstring::npos) break;
            pos = end;
        }
        return;
    }
    const wchar_t sep = separator[0];
    size_t start = 0;
    for (size_t k = 0; k <= text.size(); ++k) {
        if (k < text.size() && text[k] != sep) continue;
        if (k > start || keepEmpty) list.push_back(text.substr(start, k - start));
        start = k + 1;
    }
}

void SortNoCase(StringList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const std::wstring& a, const std::wstring& b) { return CompareNoCase(a, b) < 0; });
}

int FindNoCase(const StringList& list, const std::wstring& text) {
    for (size_t k = 0; k < list.size(); ++k) {
        if (EqualsNoCase(list[k], text)) return static_cast<int>(k);
    }
    return -1;
}

void JoinList(const StringList& list, std::wstring& text) {
    text.clear();
    for (size_t k = 0; k < list.size(); ++k) {
        if (k) text += L';';
        text += list[k];
    }
}

bool StringListMatch(const CSortStringArray& list, const std::wstring& text) {
    if (!list.Separator.empty() && text.find(list.Separator) != std::wstring::npos) {
        CSortStringArray parts;
        SplitList(parts, text, list.Separator, false);
        for (const auto& part : parts) {
            if (part != text && StringListMatch(list, part)) return true;
        }
        return false;
    }
    return FindNoCase(list, text) >= 0;
}

int FindInStringArray(StringList& list, const std::wstring& text) {
    const int n = static_cast<int>(list.size());
    std::atomic<bool> absent{true};
    // Every writer writes the same value, so no lock is needed.
    ParallelRanges(n, 4096, [&](int begin, int end) {
        for (int k = begin; k < end && absent.load(std::memory_order_relaxed); ++k) {
            if (EqualsNoCase(list[static_cast<size_t>(k)], text)) absent.store(false, std::memory_order_relaxed);
        }
    });
    if (!absent.load()) return -1;
    list.push_back(text);
    return n;
}

int InsertSorted(StringList& list, const std::wstring& text, bool numeric) {
    const double number = numeric ? TextToDouble(text) : 0.0;
    for (size_t k = 0; k < list.size(); ++k) {
        const double diff = numeric ? TextToDouble(list[k]) - number : static_cast<double>(CompareNoCase(list[k], text));
        if (diff == 0.0) return -1;
        if (diff > 0.0) {
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), text);
            return static_cast<int>(k);
        }
    }
    list.push_back(text);
    return static_cast<int>(list.size()) - 1;
}

namespace {
StringList LineParts(const std::wstring& text) {
    CSortStringArray parts;
    SplitList(parts, text, L"\n", false);
    StringList out;
    for (auto& p : parts) {
        if (!p.empty()) out.push_back(p);
    }
    return out;
}
}  // namespace

void SecondPart(std::wstring& text) {
    const StringList parts = LineParts(text);
    if (parts.size() > 1) text = parts[1];
}

void SecondPartOfTwo(std::wstring& text) {
    const StringList parts = LineParts(text);
    if (parts.size() == 2) text = parts[1];
}

void LoadSecondPart(std::wstring& text) {
    text = LoadResString(34578);
    SecondPart(text);
}

bool CVexoUIntArray::ContainsValue(uint32_t v) const { return std::find(begin(), end(), v) != end(); }

bool AddUniqueUInt(CVexoUIntArray& array, uint32_t value) {
    if (array.ContainsValue(value)) return false;
    array.push_back(value);
    return true;
}

int FindInUIntArray(const std::vector<uint32_t>& array, uint32_t value) {
    const auto at = std::find(array.begin(), array.end(), value);
    return at == array.end() ? -1 : static_cast<int>(at - array.begin());
}

// --- Paths ---

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

struct PathParts {
    std::wstring drive, dir, name, ext;
};

// Drive ("C:"), folders with their trailing separator, name and extension
// (from the last dot of the name).
PathParts SplitPath(const std::wstring& path) {
    PathParts p;
    size_t start = 0;
    if (path.size() >= 2 && path[1] == L':' &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'))) {
        p.drive = path.substr(0, 2);
        start = 2;
    }
    size_t lastSep = std::wstring::npos;
    for (size_t k = start; k < path.size(); ++k) {
        if (IsSeparator(path[k])) lastSep = k;
    }
    size_t nameStart = start;
    if (lastSep != std::wstring::npos) {
        p.dir = path.substr(start, lastSep + 1 - start);
        nameStart = lastSep + 1;
    }
    const std::wstring rest = path.substr(nameStart);
    const size_t dot = rest.rfind(L'.');
    if (dot == std::wstring::npos) {
        p.name = rest;
    } else {
        p.name = rest.substr(0, dot);
        p.ext = rest.substr(dot);
    }
    return p;
}

std::string Native(const std::wstring& path) { return ToUtf8(path); }

}  // namespace

bool FileExists(const std::wstring& path) {
    struct stat st;
    if (::stat(Native(path).c_str(), &st) == 0) return true;
    // Only "nothing there" answers false; any other failure (no access, a
    // loop of links) means something is there.
    return errno != 0 && errno != ENOENT && errno != ENOTDIR;
}

bool IsDirectory(const std::wstring& path) {
    std::wstring p = path;
    if (p.size() > 1 && IsSeparator(p.back())) p.pop_back();
    struct stat st;
    return ::stat(Native(p).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void SanitizeFileName(std::wstring& text) {
    for (wchar_t& c : text) {
        if (std::wcschr(L"+<>|*?:/\\", c) && c != 0) c = L'_';
    }
}

std::wstring FileName(const std::wstring& path, bool withExtension) {
    const PathParts p = SplitPath(path);
    return withExtension ? p.name + p.ext : p.name;
}

std::wstring FileExtension(const std::wstring& path) { return SplitPath(path).ext; }

std::wstring FolderOfPath(const std::wstring& path) {
    const PathParts p = SplitPath(path);
    if (p.dir.empty()) return std::wstring();
    return p.drive + p.dir;
}

std::wstring ChangeExtension(const std::wstring& path, const std::wstring& extension) {
    const PathParts p = SplitPath(path);
    return p.drive + p.dir + p.name + extension;
}

std::wstring FileExtensionTag(const std::wstring& path) {
    const PathParts p = SplitPath(path);
    std::wstring ext = p.ext.empty() ? std::wstring() : p.ext.substr(1);
    ext.erase(std::remove(ext.begin(), ext.end(), L'$'), ext.end());
    return p.drive + p.dir + p.name + L".$" + ext + L"$";
}

void RemoveTrailingBackslash(std::wstring& text) {
    if (text.size() >= 2 && IsSeparator(text.back())) text.pop_back();
}

void CopyFolder(const std::wstring& source, const std::wstring& target, const StringList& names) {
    namespace fs = std::filesystem;
    // A work list of folders instead of recursion.
    std::vector<std::pair<std::wstring, std::wstring>> pending{{source, target}};
    auto join = [](const std::wstring& folder, const std::wstring& name) {
        if (folder.empty() || IsSeparator(folder.back())) return folder + name;
        return folder + L"/" + name;
    };
    try {
        while (!pending.empty()) {
            auto [from, to] = pending.back();
            pending.pop_back();
            std::error_code ec;
            if (!to.empty()) fs::create_directories(fs::path(Native(to)), ec);
            fs::directory_iterator it(fs::path(Native(from)), ec), end;
            for (; !ec && it != end; it.increment(ec)) {
                const std::wstring name = FromUtf8(it->path().filename().string());
                if (name == L"." || name == L"..") continue;
                const std::wstring src = join(from, name);
                const std::wstring dst = join(to, name);
                std::error_code kind;
                // Links to folders are not followed, so a loop cannot form.
                if (it->is_directory(kind) && !it->is_symlink(kind)) {
                    pending.emplace_back(src, dst);
                    continue;
                }
                if (FindNoCase(names, name) >= 0 && FileExists(dst)) continue;
                std::error_code copyError;
                fs::copy_file(fs::path(Native(src)), fs::path(Native(dst)), fs::copy_options::none, copyError);
                if (!copyError) WriteLog(src + L"->" + dst);
                else WriteLog(src + L"->" + dst + L" failed " + Format(L"(Error %ld)", copyError.value()));
            }
        }
    } catch (const std::exception&) {
        // A failure of the walk itself ends it quietly.
    }
}

// --- Environment ---

std::wstring UserName() {
    static const std::wstring name = [] {
        struct passwd pw;
        struct passwd* result = nullptr;
        char buf[1024];
        if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &result) == 0 && result) return FromUtf8(result->pw_name);
        if (const char* env = getenv("USER"); env && *env) return FromUtf8(env);
        return std::wstring();
    }();
    return name;
}

void UserName(std::wstring& text) { text = UserName(); }

bool IsWindows7OrLater() { return true; }

void WindowsVersionTag(std::wstring& text) {
    struct utsname u;
    if (uname(&u) != 0) return;
    const std::wstring release = FromUtf8(u.release);
    // "6.1.0-18-amd64" gives "6.1".
    size_t end = 0;
    int dots = 0;
    while (end < release.size() && ((release[end] >= L'0' && release[end] <= L'9') || release[end] == L'.')) {
        if (release[end] == L'.' && ++dots == 2) break;
        ++end;
    }
    text = L"linux" + release.substr(0, end);
}

// --- Geometry ---

double PointDistance(CPointI a, CPointI b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

void SegmentGeometry(CPointD p, CPointD a, CPointD b, double& segmentDistance, double& lineDistance) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double toA = std::hypot(p.x - a.x, p.y - a.y);
    if (length2 == 0.0) {
        // A segment of no length: both distances are that to its point.
        segmentDistance = lineDistance = toA;
        return;
    }
    lineDistance = std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / std::sqrt(length2);
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
    if (t >= 0.0 && t <= 1.0) segmentDistance = lineDistance;
    else segmentDistance = std::min(toA, std::hypot(p.x - b.x, p.y - b.y));
}

}  // namespace lumora
