#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <limits>

#include "platform/CheckedNumbers.h"
#include "platform/LogFile.h"
#include "platform/Text.h"

using namespace lumora;

TEST(Format, ConversionsOfTheProgramsTexts) {
    struct Case {
        std::wstring got, want;
    } cases[] = {
        {Format(L"%d", 42), L"42"},
        {Format(L"%ld|%5d|%-5d|%05d", -7L, 3, 3, 3), L"-7|    3|3    |00003"},
        {Format(L"%s (%d)", std::wstring(L"Crane"), 2), L"Crane (2)"},
        {Format(L"%s", L"wide"), L"wide"},
        {Format(L"%S and %s", "narrow", "ääkköset"), L"narrow and ääkköset"},
        {Format(L"%.*lf", 2, 3.14159), L"3.14"},
        {Format(L"%.3f|%g|%e", 1.5, 0.25, 1000.0), L"1.500|0.25|1.000000e+03"},
        {Format(L"%u", 0xFF000000u), L"4278190080"},
        {Format(L"%u", -1), L"4294967295"},
        {Format(L"%08.8lx|%X", 0x80004005u, 255), L"80004005|FF"},
        {Format(L"%I64d", 32535244799LL), L"32535244799"},
        {Format(L"%c%c", L'ä', 'b'), L"äb"},
        {Format(L"100%%"), L"100%"},
        {Format(L"%d %d", 1), L"1 "},
        {Format(L"%.2s", L"abcdef"), L"ab"},
        {Format(L"%*d", 4, 7), L"   7"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Integers, padded fields and fixed decimals take a path of their own; its
// digits must be the C library's for every value, rounding ties included.
TEST(Format, ShortFormsGiveTheCLibrarysDigits) {
    const long long ints[] = {0, 7, -7, 42, -42, 99999, -100000, INT32_MIN, INT32_MAX, LLONG_MIN, LLONG_MAX};
    const char* intConversions[] = {"%lld", "%5lld", "%-5lld", "%05lld", "%02lld", "%1lld", "%020lld"};
    for (const char* conversion : intConversions) {
        std::wstring wide(conversion, conversion + std::strlen(conversion));
        wide.erase(wide.find(L"ll"), 2);
        for (long long v : ints) {
            char want[64];
            std::snprintf(want, sizeof want, conversion, v);
            EXPECT_EQ(Format(wide, v), std::wstring(want, want + std::strlen(want))) << conversion << " " << v;
        }
    }
    EXPECT_EQ(Format(L"%u|%3u", 0xFFFFFFFFu, 5u), L"4294967295|  5");
    const double doubles[] = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, 0.375, -0.125, 1e-7, 123456.789, -2.675, 1e15, 1e22,
                              5e-324, 1.7976931348623157e308, 0.1 + 0.2};
    for (int prec : {-1, 0, 1, 2, 3, 6, 17}) {
        for (double v : doubles) {
            char want[512];
            if (prec < 0) std::snprintf(want, sizeof want, "%f", v);
            else std::snprintf(want, sizeof want, "%.*f", prec, v);
            const std::wstring got = prec < 0 ? Format(L"%f", v) : Format(L"%.*f", prec, v);
            EXPECT_EQ(got, std::wstring(want, want + std::strlen(want))) << prec << " " << v;
        }
    }
    EXPECT_EQ(Format(L"%.2f|%f", std::numeric_limits<double>::infinity(), std::nan("")), L"inf|nan");
}

TEST(Format, NumbersIgnoreTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "fi_FI.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_EQ(Format(L"%.1f", 2.5), L"2.5");
        EXPECT_DOUBLE_EQ(LeadingDouble(L"2.5"), 2.5);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Encodings, RoundTripsKeepEveryCharacter) {
    const std::wstring text = L"Työmaa Å ß € \U0001F3D7 end";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    std::u16string u16 = ToUtf16(text);
    EXPECT_EQ(FromUtf16(u16), text);
    // The non-BMP character takes a surrogate pair.
    EXPECT_EQ(u16.size(), text.size() + 1);
    // Little-endian bytes, low byte first, without a mark.
    EXPECT_EQ(ToUtf16LeBytes(L"A€🏗"), std::string("A\0\xac\x20\x3c\xd8\xd7\xdf", 8));
    EXPECT_EQ(FromUtf16LeBytes(ToUtf16LeBytes(text)), text);
    EXPECT_EQ(FromUtf16LeBytes(std::string("A\0B", 3)), L"A");
    EXPECT_EQ(FromCp1252("\x80 \xe4"), L"€ ä");
    EXPECT_EQ(ToCp1252(L"€ ä"), "\x80 \xe4");
    // Bad UTF-8 becomes replacement characters, nothing is lost after it.
    EXPECT_EQ(FromUtf8("a\xff" "b"), L"a\xFFFD" L"b");
    EXPECT_EQ(FromUtf8("a\xe2\x82"), L"a\xFFFD\xFFFD");
}

TEST(CaseInsensitive, CoversLettersOfTheLanguages) {
    EXPECT_TRUE(EqualsNoCase(L"KYLLÄ", L"kyllä"));
    EXPECT_TRUE(EqualsNoCase(L"Åland", L"åLAND"));
    EXPECT_FALSE(EqualsNoCase(L"a", L"ab"));
    EXPECT_LT(CompareNoCase(L"apple", L"Banana"), 0);
    EXPECT_TRUE(ContainsNoCase(L"Concrete works", L"WORK"));
    EXPECT_TRUE(StartsWithNoCase(L"Formula(x)", L"formula("));
    EXPECT_TRUE(EndsWithNoCase(L"Site.VXD", L".vxd"));
    EXPECT_EQ(ToUpper(L"epätosi"), L"EPÄTOSI");
}

TEST(CheckedNumbers, EdgesOfEveryKind) {
    const long long kMax = LLONG_MAX, kMin = LLONG_MIN;
    struct Case {
        const wchar_t* text;
        long long integer;  // ReadInteger's value
        bool found, clamped;
        bool parses;          // ParseInteger takes the whole text
        long long period;     // tenths of minutes to seconds, within 2^31 - 1
        long long style;      // ReadStyleNumber's value
    } cases[] = {
        {L"0", 0, true, false, true, 0, 0},
        {L"  42  ", 42, true, false, true, 252, 42},
        {L"+7", 7, true, false, true, 42, 7},
        {L"-12abc", -12, true, false, false, -72, -12},
        {L"9223372036854775807", kMax, true, false, true, 0x7fffffff, 0xFFFFFFFFLL},
        {L"-9223372036854775808", kMin, true, false, true, -0x7fffffff, INT32_MIN},
        {L"9223372036854775808", kMax, true, true, false, 0x7fffffff, 0xFFFFFFFFLL},
        {L"-9223372036854775809", kMin, true, true, false, -0x7fffffff, INT32_MIN},
        {L"18446744073709551616", kMax, true, true, false, 0x7fffffff, 0xFFFFFFFFLL},
        {L"999999999999999999999999999999", kMax, true, true, false, 0x7fffffff, 0xFFFFFFFFLL},
        {L"-000000000000000000000000000001", -1, true, false, true, -6, -1},
        {L"1537228672809129301", 1537228672809129301LL, true, false, true, 0x7fffffff, 0xFFFFFFFFLL},
        {L"4294967296", 4294967296LL, true, false, true, 0x7fffffff, 0xFFFFFFFFLL},
        {L"-2147483649", -2147483649LL, true, false, true, -0x7fffffff, INT32_MIN},
        {L"", 0, false, false, false, 0, 0},
        {L"   ", 0, false, false, false, 0, 0},
        {L"-", 0, false, false, false, 0, 0},
        {L"+ 5", 0, false, false, false, 0, 0},
        {L"--5", 0, false, false, false, 0, 0},
        {L"1 2", 1, true, false, false, 6, 1},
    };
    for (const Case& c : cases) {
        const std::string name(c.text, c.text + wcslen(c.text));
        const IntegerRead r = ReadInteger(c.text);
        EXPECT_EQ(r.Value, c.integer) << name;
        EXPECT_EQ(r.Found, c.found) << name;
        EXPECT_EQ(r.Clamped, c.clamped) << name;
        EXPECT_EQ(LeadingInteger(c.text), c.integer) << name;
        long long parsed = 12345;
        EXPECT_EQ(ParseInteger(c.text, parsed), c.parses) << name;
        EXPECT_EQ(parsed, c.parses ? c.integer : 12345) << name << ": a refused text leaves the value";
        EXPECT_EQ(LeadingPeriod(c.text, 6, 0x7fffffff), c.period) << name;
        EXPECT_EQ(ReadStyleNumber(c.text).Value, c.style) << name;
    }
    // Reading from a position, as the style lists do.
    const IntegerRead at = ReadInteger(L"1, -99999999999999999999,3", 2);
    EXPECT_EQ(at.Value, kMin);
    EXPECT_EQ(at.End, 24u);
    EXPECT_EQ(SaturatingMultiply(kMax, 2), kMax);
    EXPECT_EQ(SaturatingMultiply(kMin, -1), kMax);
    EXPECT_EQ(SaturatingMultiply(kMin, 2), kMin);
    EXPECT_EQ(SaturatingMultiply(-3, 4), -12);
}

TEST(TextHelpers, TrimReplaceAndLeadingNumbers) {
    EXPECT_EQ(Trim(L"  a b \t\n"), L"a b");
    EXPECT_EQ(TrimLeft(L"  a "), L"a ");
    EXPECT_EQ(TrimRight(L"  a "), L"  a");
    std::wstring t = L"[1] and [1] and [2]";
    EXPECT_EQ(ReplaceAll(t, L"[1]", L"x"), 2);
    EXPECT_EQ(t, L"x and x and [2]");
    EXPECT_EQ(LeadingInteger(L"  -12abc"), -12);
    EXPECT_EQ(LeadingInteger(L"abc"), 0);
    EXPECT_EQ(LeadingInteger(L"+7"), 7);
    EXPECT_EQ(LeadingInteger(L"99999999999999999999"), LLONG_MAX);
    size_t used = 0;
    EXPECT_DOUBLE_EQ(LeadingDouble(L"3.5 kg", &used), 3.5);
    EXPECT_EQ(used, 3u);
}
