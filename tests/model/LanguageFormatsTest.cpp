#include <gtest/gtest.h>

#include "model/core/Globals.h"
#include "model/core/LanguageFormats.h"
#include "model/core/Time.h"
#include "model/core/Values.h"
#include "platform/Text.h"

using namespace lumora;

namespace {

// Puts the language's forms in place and the English ones back after.
struct LanguageInUse {
    explicit LanguageInUse(const wchar_t* code) { ApplyLanguageFormat(LanguageFormatOf(code)); }
    ~LanguageInUse() { ApplyLanguageFormat(LanguageFormatOf(L"Eng")); }
    // The user's separator as the program's default, so that the language's
    // own mark decides.
    ValueGuard<std::wstring> separator{DecimalSeparator, L","};
};

// 7 March 2026 14:05:09: day, month and year all differ, so the order shows.
TimeValue Moment() { return TIME::Parse(L"2026-03-07T14:05:09", L"%Y-%m-%dT%H:%M:%S"); }

}  // namespace

TEST(LanguageFormats, EachLanguageWritesAndReadsBackDatesTimesDurationsAndNumbers) {
    struct Case {
        const wchar_t* code;
        const wchar_t* date;      // "%x"
        const wchar_t* time;      // "%X"
        const wchar_t* both;      // "%c"
        const wchar_t* duration;  // 1.5 hours, one decimal
        const wchar_t* number;    // 1234.5, two decimals, grouped
    };
    const Case cases[] = {
        {L"Eng", L"03/07/26", L"14:05:09", L"03/07/26 14:05:09", L"1.5 h", L"1 234.50"},
        {L"Fin", L"07.03.2026", L"14.05.09", L"07.03.2026 14.05.09", L"1,5 h", L"1 234,50"},
        {L"Sve", L"2026-03-07", L"14:05:09", L"2026-03-07 14:05:09", L"1,5 h", L"1 234,50"},
        {L"Ger", L"07.03.2026", L"14:05:09", L"07.03.2026 14:05:09", L"1,5 h", L"1 234,50"},
        {L"Rus", L"07.03.2026", L"14:05:09", L"07.03.2026 14:05:09", L"1,5 h", L"1 234,50"},
        {L"Nor", L"07.03.2026", L"14:05:09", L"07.03.2026 14:05:09", L"1,5 h", L"1 234,50"},
        {L"Dan", L"07-03-2026", L"14:05:09", L"07-03-2026 14:05:09", L"1,5 h", L"1 234,50"},
    };
    const TimeValue t = Moment();
    ASSERT_GT(t, 0);
    const TimeValue day = t - t % 86400;
    ASSERT_EQ(LanguageFormats().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.code));
        LanguageInUse language(c.code);
        EXPECT_EQ(TIME::Format(t, L"%x"), c.date);
        EXPECT_EQ(TIME::Format(t, L"%X"), c.time);
        EXPECT_EQ(TIME::Format(t, L"%c"), c.both);
        EXPECT_EQ(TIME::Parse(c.date, L"%x"), day);
        // A time alone lands on the day it is read for.
        EXPECT_EQ(TIME::Parse(c.time, L"%X", false, day), t);
        EXPECT_EQ(TIME::Parse(c.both, L"%c"), t);

        std::wstring text;
        EXPECT_EQ(CPeriod(5400).Format(text, 1, 3, nullptr), c.duration);
        int64_t seconds = 0;
        int unit = 0;
        CPeriod().Parse(seconds, c.duration, unit, nullptr, 0, 3);
        EXPECT_EQ(seconds, 5400);

        EXPECT_EQ(CNumber(1234.5).Format(text, 2, true), c.number);
        CNumber read;
        EXPECT_DOUBLE_EQ(read.Parse(c.number), 1234.5);
    }
}

TEST(LanguageFormats, AnUnknownOrEmptyCodeIsEnglishAndCaseIsIgnored) {
    EXPECT_STREQ(LanguageFormatOf(L"").Code, L"Eng");
    EXPECT_STREQ(LanguageFormatOf(L"Klingon").Code, L"Eng");
    EXPECT_STREQ(LanguageFormatOf(L"fin").Code, L"Fin");
    EXPECT_EQ(LanguageFormatOf(L"DAN").DecimalMark, L',');
}
