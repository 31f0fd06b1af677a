// Text inside the program is std::wstring. This header gives the printf-style
// formatting that the model's texts use, the encodings that files and the
// network need, and case-insensitive comparison. Nothing here depends on the
// process locale: numbers are always written and read with the C conventions,
// and callers apply the options' separators explicitly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lumora {

// One argument of Format, captured by value so that the formatter can check
// each conversion against what was passed.
struct FmtArg {
    enum Kind : uint8_t { Int, UInt, Double, WStr, Str, Ptr } kind;
    union {
        long long i;
        unsigned long long u;
        double d;
        const void* p;
    };
    std::wstring_view ws;
    std::string_view s;

    FmtArg(bool v) : kind(Int), i(v ? 1 : 0) {}
    FmtArg(char v) : kind(Int), i(v) {}
    FmtArg(wchar_t v) : kind(Int), i(static_cast<long long>(v)) {}
    FmtArg(signed char v) : kind(Int), i(v) {}
    FmtArg(short v) : kind(Int), i(v) {}
    FmtArg(int v) : kind(Int), i(v) {}
    FmtArg(long v) : kind(Int), i(v) {}
    FmtArg(long long v) : kind(Int), i(v) {}
    FmtArg(unsigned char v) : kind(UInt), u(v) {}
    FmtArg(unsigned short v) : kind(UInt), u(v) {}
    FmtArg(unsigned int v) : kind(UInt), u(v) {}
    FmtArg(unsigned long v) : kind(UInt), u(v) {}
    FmtArg(unsigned long long v) : kind(UInt), u(v) {}
    FmtArg(float v) : kind(Double), d(v) {}
    FmtArg(double v) : kind(Double), d(v) {}
    FmtArg(const wchar_t* v) : kind(WStr), p(nullptr), ws(v ? std::wstring_view(v) : std::wstring_view(L"(null)")) {}
    FmtArg(wchar_t* v) : FmtArg(static_cast<const wchar_t*>(v)) {}
    FmtArg(const std::wstring& v) : kind(WStr), p(nullptr), ws(v) {}
    FmtArg(std::wstring_view v) : kind(WStr), p(nullptr), ws(v) {}
    FmtArg(const char* v) : kind(Str), p(nullptr), s(v ? std::string_view(v) : std::string_view("(null)")) {}
    FmtArg(const std::string& v) : kind(Str), p(nullptr), s(v) {}
    FmtArg(const void* v) : kind(Ptr), p(v) {}
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    FmtArg(E v) : FmtArg(static_cast<std::underlying_type_t<E>>(v)) {}
};

// printf-style formatting with the conventions of the program's own texts:
// %s and %S take any text (wide or narrow), %c a character, %d %i %u %x %X %o
// integers with the h, l, ll and I64 size prefixes, %f %F %e %E %g %G with
// "l" allowed (%lf), "*" for width and precision, and %%. A conversion that
// has no argument writes nothing; surplus arguments are ignored.
std::wstring FormatArgs(std::wstring_view fmt, const FmtArg* args, size_t count);

template <class... A>
std::wstring Format(std::wstring_view fmt, const A&... a) {
    if constexpr (sizeof...(A) == 0) {
        return FormatArgs(fmt, nullptr, 0);
    } else {
        const FmtArg args[] = {FmtArg(a)...};
        return FormatArgs(fmt, args, sizeof...(A));
    }
}

// Encodings.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);
// UTF-16 code units (little-endian when written as bytes) with surrogate pairs.
std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(std::u16string_view units);
// Windows-1252 (used by the narrow string form of the archives).
std::wstring FromCp1252(std::string_view bytes);
std::string ToCp1252(std::wstring_view text);

// Case handling that covers the letters of every user-interface language.
wchar_t ToLowerChar(wchar_t c);
wchar_t ToUpperChar(wchar_t c);
std::wstring ToLower(std::wstring_view text);
std::wstring ToUpper(std::wstring_view text);
// <0, 0, >0 like wcscmp, comparing the lower-case forms.
int CompareNoCase(std::wstring_view a, std::wstring_view b);
inline bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}
bool ContainsNoCase(std::wstring_view text, std::wstring_view part);
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix);
bool EndsWithNoCase(std::wstring_view text, std::wstring_view suffix);

bool IsSpaceChar(wchar_t c);
std::wstring Trim(std::wstring_view text);
std::wstring TrimLeft(std::wstring_view text);
std::wstring TrimRight(std::wstring_view text);
// Replaces every occurrence of `from` (not empty) by `to`; answers the count.
int ReplaceAll(std::wstring& text, std::wstring_view from, std::wstring_view to);
// The integer at the start of the text, as the C library's wtoi reads it:
// leading white space, an optional sign, digits; 0 when there are none.
long long LeadingInteger(std::wstring_view text);
// The number at the start of the text read as a plain decimal (C conventions).
double LeadingDouble(std::wstring_view text, size_t* used = nullptr);

}  // namespace lumora
