#include "model/TextUtil.h"

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

#include "model/Globals.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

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
    if (!StorageText) {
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
    std::wstring up = ToUpper(text);
    if (up == L"YES" || up == L"TRUE" || up == L"KYLLÄ" || up == L"TOSI" || up == ToUpper(LoadResString(34093))) return true;
    if (up == L"NO" || up == L"FALSE" || up == L"EI" || up == L"EPÄTOSI" || up == ToUpper(LoadResString(34094))) return false;
    return TextToDouble(text) != 0.0;
}

std::wstring BoolToText(bool value) {
    if (StorageText || ExchangeText || SortText) return value ? L"1" : L"0";
    return LoadResString(value ? 34093 : 34094);
}

bool CVexoUIntArray::ContainsValue(uint32_t v) const { return std::find(begin(), end(), v) != end(); }

bool AddUniqueUInt(CVexoUIntArray& array, uint32_t value) {
    if (array.ContainsValue(value)) return false;
    array.push_back(value);
    return true;
}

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

}  // namespace lumora
