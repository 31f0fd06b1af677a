#include "views/map/MapScript.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <string_view>

#include "platform/Text.h"

namespace lumora::mapscript {

namespace {

constexpr const char* kFunctions[] = {"deleteAllFeatures", "addElementWithColor", "addBackElement", "setControls",
                                      "showMap",           "selectFeature",       "getSelectedInd2", "getSelectedInd",
                                      "unselectFeatures",  "getElementCount",     "getElementYKJ",   "fetchGeocodes"};

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool IsPageFunction(const std::string& name) {
    return std::any_of(std::begin(kFunctions), std::end(kFunctions), [&](const char* f) { return name == f; });
}

std::string JsonString(const std::wstring& text) {
    const std::string utf8 = ToUtf8(text);
    std::string out = "\"";
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '<': out += "\\u003c"; break;
            case '>': out += "\\u003e"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
                           (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ||
                            static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
                    // The line and paragraph separators end a line in older
                    // script engines.
                    out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                    i += 2;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += "\"";
    return out;
}

std::string BuildCall(const std::string& name, const std::vector<std::wstring>& args) {
    if (!IsPageFunction(name)) return {};
    std::string list;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) list += ",";
        list += JsonString(args[i]);
    }
    return "(function(){var f=window[\"" + name +
           "\"];if(typeof f!==\"function\")return \"M\";try{var r=f.apply(window,[" + list +
           "]);return \"R\"+(r===undefined||r===null?\"\":String(r));}catch(e){return \"E\";}})()";
}

namespace {

// Decodes a JSON string literal; none when the text is not one.
std::optional<std::wstring> DecodeJsonString(const std::wstring& s) {
    if (s.size() < 2 || s.front() != L'"' || s.back() != L'"') return std::nullopt;
    std::wstring out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        wchar_t c = s[i];
        if (c != L'\\') {
            out += c;
            continue;
        }
        if (++i + 1 > s.size() - 1) return std::nullopt;
        c = s[i];
        switch (c) {
            case L'"': out += L'"'; break;
            case L'\\': out += L'\\'; break;
            case L'/': out += L'/'; break;
            case L'b': out += L'\b'; break;
            case L'f': out += L'\f'; break;
            case L'n': out += L'\n'; break;
            case L'r': out += L'\r'; break;
            case L't': out += L'\t'; break;
            case L'u': {
                if (i + 4 >= s.size()) return std::nullopt;
                unsigned v = 0;
                for (int k = 1; k <= 4; ++k) {
                    const wchar_t h = s[i + static_cast<size_t>(k)];
                    if (!std::iswxdigit(static_cast<wint_t>(h))) return std::nullopt;
                    v = v * 16 + static_cast<unsigned>(h <= L'9' ? h - L'0' : (std::towlower(static_cast<wint_t>(h)) - L'a' + 10));
                }
                i += 4;
                out += static_cast<wchar_t>(v);
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

}  // namespace

std::optional<std::wstring> ReadAnswer(const std::wstring& answer) {
    std::wstring text = answer;
    if (!text.empty() && text.front() == L'"') {
        std::optional<std::wstring> decoded = DecodeJsonString(text);
        if (!decoded) return std::nullopt;
        text = *decoded;
    }
    if (text.empty() || text.front() != L'R') return std::nullopt;
    return text.substr(1);
}

std::optional<int> ParseIndex(const std::wstring& text) {
    if (text.empty()) return 0;
    size_t i = 0;
    bool negative = false;
    if (text[0] == L'-' || text[0] == L'+') {
        negative = text[0] == L'-';
        i = 1;
    }
    if (i >= text.size() || text.size() - i > 9) return std::nullopt;
    int v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        v = v * 10 + (text[i] - L'0');
    }
    return negative ? -v : v;
}

std::optional<int> ParseCount(const std::wstring& text) {
    std::optional<int> v = ParseIndex(text);
    if (!v || *v < 0) return std::nullopt;
    return *v & 0xFFFF;
}

std::wstring ColorText(Argb color) {
    wchar_t buf[16];
    std::swprintf(buf, 16, L"#%02x%02x%02x", RedOf(color), GreenOf(color), BlueOf(color));
    return buf;
}

std::wstring LabelText(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 1 < text.size() && (text[i + 1] == L'n' || text[i + 1] == L'N')) {
            out += L'\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string PercentEncode(const std::wstring& text) {
    const std::string utf8 = ToUtf8(text);
    std::string out;
    for (unsigned char c : utf8) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::wstring DefaultPage() { return L"lumora-map://map/index.html"; }

std::string OriginOf(const std::wstring& address) {
    const std::string a = Lower(ToUtf8(address));
    const size_t colon = a.find("://");
    if (colon == std::string::npos) return {};
    const std::string_view scheme(a.data(), colon);
    if (scheme != "http" && scheme != "https" && scheme != kOwnScheme) return {};
    const size_t hostStart = colon + 3;
    size_t hostEnd = hostStart;
    while (hostEnd < a.size() && a[hostEnd] != '/' && a[hostEnd] != '?' && a[hostEnd] != '#') ++hostEnd;
    if (hostEnd == hostStart) return {};
    // Only host names, addresses and ports: credentials in the address
    // (user@host) and anything else make it one we do not open.
    for (size_t i = hostStart; i < hostEnd; ++i) {
        const char c = a[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
            return {};
    }
    return a.substr(0, hostEnd);
}

std::wstring PageAddress(const std::wstring& mapFile, const std::wstring& area, std::wstring* message) {
    std::wstring base = DefaultPage();
    if (!mapFile.empty()) {
        const std::string origin = OriginOf(mapFile);
        if (!origin.empty() && origin.rfind(kOwnScheme, 0) != 0) {
            base = mapFile;
        } else if (message) {
            *message = L"The map page \"" + mapFile +
                       L"\" is not an http or https address; the built-in map page is shown instead.";
        }
    }
    if (area.empty()) return base;
    const wchar_t joint = base.find(L'?') == std::wstring::npos ? L'?' : L'&';
    return base + joint + L"area=" + FromUtf8(PercentEncode(area));
}

bool IsServableName(const std::wstring& name) {
    if (name.empty() || name.size() > 64 || name[0] == L'.') return false;
    return std::all_of(name.begin(), name.end(), [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
               c == L'_' || c == L'.';
    });
}

}  // namespace lumora::mapscript
