#include "model/core/LanguageFormats.h"

#include <optional>

#include "model/core/Globals.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// English keeps the forms the program always wrote; the others write a
// decimal comma and put the day first, as their own C libraries do.
const CLanguageFormat kFormats[] = {
    {L"Eng", L'.', L"%m/%d/%y", L"%H:%M:%S"},
    {L"Fin", L',', L"%d.%m.%Y", L"%H.%M.%S"},
    {L"Sve", L',', L"%Y-%m-%d", L"%H:%M:%S"},
    {L"Ger", L',', L"%d.%m.%Y", L"%H:%M:%S"},
    {L"Rus", L',', L"%d.%m.%Y", L"%H:%M:%S"},
    {L"Nor", L',', L"%d.%m.%Y", L"%H:%M:%S"},
    {L"Dan", L',', L"%d-%m-%Y", L"%H:%M:%S"},
};

// The one place that sets the language's mark: a language change re-seats
// the guard, which gives the built-in '.' back on leaving.
std::optional<ValueGuard<wchar_t>> g_languageMarkGuard;

}  // namespace

std::wstring LanguageDatePattern = L"%m/%d/%y";
std::wstring LanguageTimePattern = L"%H:%M:%S";

std::span<const CLanguageFormat> LanguageFormats() { return kFormats; }

const CLanguageFormat& LanguageFormatOf(const std::wstring& code) {
    for (const CLanguageFormat& row : kFormats)
        if (EqualsNoCase(code, row.Code)) return row;
    return kFormats[0];
}

void ApplyLanguageFormat(const CLanguageFormat& format) {
    g_languageMarkGuard.emplace(LanguageDecimalMark, format.DecimalMark);
    LanguageDatePattern = format.DatePattern;
    LanguageTimePattern = format.TimePattern;
}

}  // namespace lumora
