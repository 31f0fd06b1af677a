#include <gtest/gtest.h>

#include <cmath>

#include "model/calendars/Calendar.h"
#include "model/formula/Formula.h"
#include "model/core/Globals.h"
#include "model/core/Values.h"
#include "model/records/archive/VexoArchive.h"
#include "model/options/VexoData.h"

using namespace lumora;

namespace {
// The user-interface language writes a decimal comma and the user's
// separators are ",".
struct CommaLanguage {
    ValueGuard<wchar_t> mark{LanguageDecimalMark, L','};
    ValueGuard<std::wstring> sep{DecimalSeparator, L","};
    ValueGuard<std::wstring> money{MoneyDecimalSeparator, L","};
};

std::wstring Num(double v, int decimals) {
    std::wstring t;
    return CNumber(v).Format(t, decimals);
}
}  // namespace

TEST(Values, NumberFormatting) {
    struct Case {
        double value;
        int decimals;
        bool comma;
        bool grouping;
        const wchar_t* text;
    } cases[] = {
        {1234567.5, 1, true, true, L"1 234 567,5"},   {-1234567.5, 1, true, true, L"-1 234 567,5"},
        {-123456, 0, true, true, L"-123 456"},        {123, 0, true, true, L"123"},
        {1234, 2, true, true, L"1 234,00"},           {-999, 0, true, true, L"-999"},
        {1234567.5, 1, false, true, L"1 234 567.5"},  {1234567.5, 1, true, false, L"1234567,5"},
        {0.126, 2, false, false, L"0.13"},            {-12, 0, false, true, L"-12"},
    };
    for (const Case& c : cases) {
        // Grouping given for one text formats alike and leaves the option.
        auto given = [&] {
            std::wstring t;
            TextFormScope other(&TextForm::Grouping, !c.grouping);
            CNumber(c.value).Format(t, c.decimals, c.grouping);
            EXPECT_EQ(TextMode->Grouping, !c.grouping);
            return t;
        };
        TextFormScope g(&TextForm::Grouping, c.grouping);
        if (c.comma) {
            CommaLanguage lang;
            EXPECT_EQ(Num(c.value, c.decimals), c.text) << c.value;
            EXPECT_EQ(given(), c.text) << c.value;
        } else {
            EXPECT_EQ(Num(c.value, c.decimals), c.text) << c.value;
            EXPECT_EQ(given(), c.text) << c.value;
        }
    }
    // A separator of the user's other than ",".
    {
        CommaLanguage lang;
        ValueGuard<std::wstring> sep(DecimalSeparator, L"'");
        EXPECT_EQ(Num(1234.5, 1), L"1 234'5");
    }
    // The machine form: at least four decimals, a point, no grouping.
    {
        CommaLanguage lang;
        TextFormScope storage(&TextForm::Storage, true);
        EXPECT_EQ(Num(0.5, 1), L"0.5000");
        EXPECT_EQ(Num(1234567.123456, 6), L"1234567.123456");
    }
    {
        TextFormScope xml(&TextForm::ProjectXml, true);
        EXPECT_EQ(Num(2, 0), L"2.0000");
    }
}

TEST(Values, HiddenZerosAndTheNoValueMark) {
    ValueGuard<bool> hide(Options().HideZeroValues, true);
    EXPECT_EQ(Num(0, 2), L"");
    EXPECT_EQ(Num(std::nan(""), 2), L"");
    {
        FormulaTextGuard formula(true);
        EXPECT_EQ(Num(0, 2), L"0.00");
    }
    std::wstring t;
    // A zero asked for by one call, grouped or not, leaves the next hidden.
    EXPECT_EQ(CNumber(0).Format(t, 2, false, true), L"0.00");
    EXPECT_EQ(CNumber(0).Format(t, 1, true, true), L"0.0");
    EXPECT_EQ(CNumber(12345).Format(t, 0, true, true), L"12 345");
    EXPECT_EQ(Num(0, 2), L"");
    EXPECT_EQ(CCurrency(0).Format(t, 2), L"");
    EXPECT_EQ(CPeriod(0).Format(t, 0, 3, nullptr), L"");
    EXPECT_EQ(CPeriod(0).Format(t, 0, 3, nullptr, true), L"0 h");
    {
        FormulaTextGuard formula(true);
        EXPECT_EQ(CPeriod(0).FormatIn(t, 0, 3, nullptr), L"");
    }
    CNumber n;
    n.SetValue(NoValue);
    EXPECT_EQ(n.GetValue(), 0.0);
    CNumber kept(NoValue);
    EXPECT_EQ(kept.GetValue(), NoValue);
    CNumber copy(kept);
    EXPECT_EQ(copy.GetValue(), 0.0);
    copy = kept;
    EXPECT_EQ(copy.GetValue(), 0.0);
    EXPECT_EQ(CNumber(5) - CNumber(2), 3.0);
}

TEST(Values, Percentages) {
    std::wstring t;
    EXPECT_EQ(CNumber(150).FormatPercent(t, 0, false), L"100 %");
    EXPECT_EQ(CNumber(-150).FormatPercent(t, 0, false), L"-100 %");
    EXPECT_EQ(CNumber(150).FormatPercent(t, 1, true), L"150.0 %");
    {
        TextFormScope storage(&TextForm::Storage, true);
        EXPECT_EQ(CNumber(50).FormatPercent(t, 0, false), L"50 ");
    }
    {
        ValueGuard<wchar_t> sign(PercentSign, 0);
        EXPECT_EQ(CNumber(50).FormatPercent(t, 0, false), L"50 ");
    }
    {
        CommaLanguage lang;
        TextFormScope g(&TextForm::Grouping, true);
        EXPECT_EQ(CNumber(12345.5).FormatPercent(t, 1, true), L"12345,5 %");
    }
}

TEST(Values, Currency) {
    std::wstring t;
    const std::wstring euro = L"EUR";
    {
        CommaLanguage lang;
        ValueGuard<std::wstring> money(MoneyDecimalSeparator, L".");
        EXPECT_EQ(CCurrency(1234.5).Format(t, 2, &euro), L"1 234.50");
        ValueGuard<bool> symbols(Options().AppendCurrencySymbol, true);
        EXPECT_EQ(CCurrency(1234.5).Format(t, 2, &euro), L"1 234.50 EUR");
        EXPECT_EQ(CCurrency(1234.6).Format(t, 0, nullptr), L"1 235");
        TextFormScope storage(&TextForm::Exchange, true);
        EXPECT_EQ(CCurrency(1234.5).Format(t, 0, &euro), L"1234,50");
    }
    CCurrency c(10);
    EXPECT_EQ(c.Parse(L"*3"), 30.0);
    EXPECT_EQ(c.Parse(L"1 000,5"), 1000.5);
}

TEST(Values, NumberParsing) {
    struct Case {
        double current;
        const wchar_t* text;
        double want;
    } cases[] = {
        {10, L"*2", 20},   {10, L"+2,5", 12.5}, {10, L"--4", 6},  {10, L"/4", 2.5},   {10, L"/0", 0},
        {10, L"-4", -4},   {10, L"2.5", 2.5},   {10, L"", 0},     {10, L"1 234", 1234}, {10, L"1\u00a0234", 1234},
        {10, L"3 t", 3000}, {10, L"x", 0},
    };
    for (const Case& c : cases) {
        CNumber n(c.current);
        EXPECT_DOUBLE_EQ(n.Parse(c.text), c.want) << c.text;
        EXPECT_DOUBLE_EQ(n.GetValue(), c.want);
    }
    TextFormScope storage(&TextForm::Storage, true);
    CNumber n(10);
    EXPECT_EQ(n.Parse(L"*2"), 0.0);
    EXPECT_EQ(n.Parse(L"3 t"), 3.0);
}

TEST(Values, PeriodConstruction) {
    EXPECT_EQ(CPeriod(static_cast<int64_t>(4102444800)).Seconds, MaxDuration);
    EXPECT_EQ(CPeriod(3e9).Seconds, MaxDuration);
    EXPECT_EQ(CPeriod(2147483647.9).Seconds, 2147483647);
    EXPECT_EQ(CPeriod(-5.9).Seconds, -5);
    EXPECT_EQ(CPeriod(static_cast<int64_t>(-5000000000)).Seconds, -5000000000);
    CPeriod big;
    big.Seconds = 5000000000;
    EXPECT_EQ(CPeriod(big).Seconds, MaxDuration);
    EXPECT_DOUBLE_EQ(CPeriod(100).Ratio(50), 0.5);
    EXPECT_DOUBLE_EQ(CPeriod(100).Ratio(150), 1.0);
    EXPECT_DOUBLE_EQ(CPeriod(0).Ratio(0), 1.0);
    EXPECT_DOUBLE_EQ(CPeriod(0).Ratio(-5), 0.0);
    EXPECT_DOUBLE_EQ(CPeriod(7).GetSecondsAsDouble(), 7.0);
}

TEST(Values, PeriodFormatting) {
    struct Case {
        int64_t seconds;
        int decimals, unit;
        bool in;
        const wchar_t* text;
    } cases[] = {
        {7200, 1, 3, false, L"2.0 h"},    {7200, 0, 8, false, L"2"},     {90, 1, 2, false, L"1.5 min"},
        {-3600, 1, 3, false, L"0.0 h"},   {-3600, 1, 3, true, L"-1.0 h"}, {-28800, 0, 4, false, L"-1 d"},
        {57600, 0, 0, false, L"2 d"},     {57600, 0, 99, false, L"2 d"}, {288000, 0, 5, false, L"2 w"},
        {619200, 0, 6, false, L"1 m"},    {6811200, 0, 7, false, L"1 y"}, {5, 0, 1, false, L"5 s"},
        // A duration that the decimals would round shows what it holds,
        // to two decimals at most.
        {43200, 0, 4, false, L"1.5 d"},   {11520, 0, 4, false, L"0.4 d"},  {9600, 0, 4, false, L"0.33 d"},
        {43200, 2, 4, false, L"1.50 d"},  {5400, 0, 3, false, L"1.5 h"},   {-14400, 0, 4, false, L"-0.5 d"},
        {28800 + 288, 0, 4, false, L"1.01 d"},
    };
    for (const Case& c : cases) {
        CPeriod p;
        p.Seconds = c.seconds;
        std::wstring t;
        if (c.in) p.FormatIn(t, c.decimals, c.unit, nullptr);
        else p.Format(t, c.decimals, c.unit, nullptr);
        EXPECT_EQ(t, c.text) << c.seconds << " " << c.unit;
    }
    std::wstring t;
    {
        TextFormScope names(&TextForm::UnitNames, false);
        EXPECT_EQ(CPeriod(7200).Format(t, 0, 3, nullptr), L"2");
    }
    {
        TextFormScope exchange(&TextForm::Exchange, true);
        EXPECT_EQ(CPeriod(7200).Format(t, 0, 3, nullptr), L"2");
        EXPECT_EQ(CPeriod(5400).Format(t, 0, 3, nullptr), L"2") << "an exchange keeps the field's decimals";
    }
    {
        CommaLanguage lang;
        EXPECT_EQ(CPeriod(5400).Format(t, 1, 3, nullptr), L"1,5 h");
    }
}

TEST(Values, PeriodIsoForm) {
    TextFormScope storage(&TextForm::Storage, true);
    std::wstring t;
    EXPECT_EQ(CPeriod(90061).Format(t, 2, 3, nullptr), L"PT25H1M1S");
    CPeriod p;
    int unit = 0;
    int64_t r = 0;
    EXPECT_EQ(p.Parse(r, t, unit, nullptr, 0, -1), 90061);
    EXPECT_EQ(r, 90061);
    struct Case {
        const wchar_t* text;
        int64_t seconds;
    } cases[] = {{L"PT8H0M0S", 28800}, {L"PT30M", 1800}, {L"PT45S", 45}, {L"PT1H30M", 5400},
                 {L"PT0H-1M-30S", -90}, {L"", 0},     {L"junk", 0},    {L"PT2.5H", 7200},
                 // Outside texts can hold any number: bounded, never overflowing.
                 {L"PT99999999999999999999H", MaxDuration}, {L"PT-9223372036854775807H", -MaxDuration},
                 {L"PT596523H14M8S", MaxDuration}, {L"PT596523H14M7S", MaxDuration},
                 {L"PT596523H14M6S", MaxDuration - 1}, {L"PT9999999999M9999999999S", MaxDuration}};
    for (const Case& c : cases) EXPECT_EQ(p.ParseIso(r, c.text), c.seconds) << c.text;
    CPeriod neg(-90);
    EXPECT_EQ(neg.FormatIso(t), L"PT0H-1M-30S");
}

TEST(Values, PeriodParsing) {
    struct Case {
        int64_t current;
        const wchar_t* text;
        int unitIn, defaultUnit;
        int64_t want;
        int unitOut;
    } cases[] = {
        {0, L"5", 0, -1, 5, 0},
        {0, L"5", 4, -1, 5 * 28800, 4},
        {0, L"5", 0, 3, 5 * 3600, 3},
        {100, L"+2", 4, -1, 100 + 2 * 86400, 4},
        {0, L"+2 d", 0, -1, 2 * 86400, 4},
        {200000, L"-2 d", 0, -1, 200000 - 2 * 86400, 4},
        {0, L"2 h", 0, -1, 7200, 3},
        {0, L"30 min", 4, -1, 1800, 2},
        {0, L"1,5 d", 0, -1, 43200, 4},
        {0, L"2 w", 0, -1, 2 * 604800, 5},
        {0, L"2 m", 0, -1, 2 * 2592000, 6},
        {0, L"3 y", 0, -1, 3 * 31536000, 7},
        {100, L"*2", 3, -1, 200, 3},
        {100, L"/4", 3, -1, 25, 3},
        {100, L"/0", 3, -1, 0, 3},
        {0, L"", 3, -1, 0, 3},
        {0, L"1000000 h", 0, -1, -1, 3},
    };
    for (const Case& c : cases) {
        CPeriod p;
        p.Seconds = c.current;
        int unit = c.unitIn;
        int64_t r = -7;
        EXPECT_EQ(p.Parse(r, c.text, unit, nullptr, -1, c.defaultUnit), c.want) << c.text;
        EXPECT_EQ(r, c.want);
        EXPECT_EQ(p.Seconds, c.want);
        EXPECT_EQ(unit, c.unitOut) << c.text;
    }
}

TEST(Values, DateFormats) {
    struct Case {
        int index, separator, weekday, time;
        const wchar_t* pattern;
    } cases[] = {
        {0, 4, 1, 2, L"%a %d/%m/%y %H:%M"}, {0, 0, 0, 0, L"%d.%m.%y"},     {3, 6, 2, 3, L"%Y-%b-%d %a %H:%M:%S"},
        {8, 7, 0, 1, L"%W %y %H"},          {15, 5, 0, 0, L"%Y\\%m\\%d"}, {16, 1, 1, 0, L"%d,%m,%Y"},
        {16, 0, 2, 2, L"%d.%m.%Y %a %H:%M"}, {17, 0, 2, 2, L"%a %H:%M"},   {17, 3, 0, 3, L" %H:%M:%S"},
        {17, 0, 2, 0, L"%a"},
    };
    for (const Case& c : cases) {
        CDateFmt f;
        std::wstring text;
        f.Build(text, c.index, c.separator, c.weekday, c.time);
        EXPECT_EQ(text, c.pattern) << c.index;
        EXPECT_EQ(f.Pattern, c.pattern);
    }
    CDateFmt f;
    std::wstring text = L"unchanged";
    f.Build(text, 18, 0, 0, 0);
    f.Build(text, 2, 8, 0, 0);
    f.Build(text, -1, 0, 0, 0);
    EXPECT_EQ(text, L"unchanged");
    EXPECT_EQ(f.Pattern, L"");
}

TEST(Values, ArchiveForms) {
    CDateFmt f;
    f.FormatIndex = 3;
    f.Pattern = L"%Y-%b-%d";
    f.Separator = 6;
    f.WeekdayPosition = 2;
    f.TimePart = 1;
    CVexoArchive out;
    f.Serialize(out);
    out << CNumber(2.5) << CNumber(std::nan(""));
    CVexoArchive in(out.Bytes());
    CDateFmt g;
    g.Serialize(in);
    EXPECT_EQ(g.FormatIndex, 3);
    EXPECT_EQ(g.Pattern, L"%Y-%b-%d");
    EXPECT_EQ(g.Separator, 6);
    EXPECT_EQ(g.WeekdayPosition, 2);
    EXPECT_EQ(g.TimePart, 1);
    CNumber a, b(7);
    in >> a >> b;
    EXPECT_EQ(a.GetValue(), 2.5);
    EXPECT_EQ(b.GetValue(), 0.0);
    // A truncated record and a storing archive raise the archive's errors.
    std::vector<uint8_t> bytes = out.Bytes();
    bytes.resize(6);
    CVexoArchive cut(bytes);
    CDateFmt h;
    EXPECT_ANY_THROW(h.Serialize(cut));
    CNumber n;
    EXPECT_THROW(out >> n, CArchiveException);
}

TEST(Values, DurationsWithACalendar) {
    CCalendar cal;  // 40 hours on 5 days
    std::wstring t;
    CPeriod p(57600);
    EXPECT_EQ(p.Format(t, 0, DurationUnit::Day, &cal), L"2 d");
    EXPECT_EQ(CPeriod(288000).Format(t, 0, DurationUnit::Week, &cal), L"2 w");
    int unit = 0;
    int64_t r = 0;
    CPeriod q;
    EXPECT_EQ(q.Parse(r, L"2", unit, &cal, 0, -1), 57600);    // unit 0 counts calendar days
    EXPECT_EQ(q.Parse(r, L"+1 d", unit, &cal, 0, -1), 86400);  // plus one working day of 8 hours
    EXPECT_EQ(q.Parse(r, L"1 w", unit, &cal, 0, -1), 144000);
    EXPECT_EQ(q.Parse(r, L"1 m", unit, &cal, 0, -1), 619200);
    // A week without working days: parsing gives 0, formatting counts
    // 8-hour days.
    for (int d = 1; d <= 7; ++d) {
        for (int k = 0; k < 4; ++k) cal.WorkWeek.Days[d].Start[k] = cal.WorkWeek.Days[d].End[k] = 0;
    }
    cal.WorkWeek.CalcWorkTimes();
    EXPECT_EQ(CalendarDayLength(&cal), 0);
    EXPECT_EQ(q.Parse(r, L"3 d", unit, &cal, 0, -1), 0);
    EXPECT_EQ(CPeriod(57600).Format(t, 0, DurationUnit::Day, &cal), L"2 d");
}
