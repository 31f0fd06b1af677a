// How each interface language writes numbers, dates and times where the
// program leaves it to the language: the decimal mark of "%.*lf" and the
// "%x", "%X" and "%c" conversions of the date patterns. Built in, so that
// nothing depends on the locales a machine happens to have generated.
#pragma once

#include <span>
#include <string>

namespace lumora {

struct CLanguageFormat {
    const wchar_t* Code;         // the language's folder name ("Fin", "Eng", ...)
    wchar_t DecimalMark;         // '.' or ','
    const wchar_t* DatePattern;  // "%x": the short date in the language's order
    const wchar_t* TimePattern;  // "%X"
};

// The language's short date and time in use ("%x" and "%X" of the date
// patterns; "%c" is the two with a blank between). The defaults are the
// English ones.
extern std::wstring LanguageDatePattern;
extern std::wstring LanguageTimePattern;

std::span<const CLanguageFormat> LanguageFormats();
// The row of a language code (case ignored); English for an unknown or
// empty code, the language the program carries built in.
const CLanguageFormat& LanguageFormatOf(const std::wstring& code);

// Makes the language's marks and patterns the process-wide ones
// (LanguageDecimalMark, LanguageDatePattern, LanguageTimePattern).
void ApplyLanguageFormat(const CLanguageFormat& format);

}  // namespace lumora
