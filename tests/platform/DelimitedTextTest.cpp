// Delimited text: fields quoted and split as spreadsheets do, the formula
// guard, and the byte-order marks of the two encodings.
#include <gtest/gtest.h>

#include "platform/DelimitedText.h"

namespace lumora {
namespace {

TEST(DelimitedText, FieldsGoOutQuotedOnlyWhereTheyMustAndComeBackEqual) {
    struct Case {
        const wchar_t* cell;
        const wchar_t* written;
    };
    const Case cases[] = {
        {L"plain", L"plain"},
        {L"a;b", L"\"a;b\""},
        {L"say \"hi\"", L"\"say \"\"hi\"\"\""},
        {L"two\nlines", L"\"two\nlines\""},
        {L"cr\rin", L"\"cr\rin\""},
        {L"", L""},
        {L"comma,stays", L"comma,stays"},
        {L"tab\tin", L"\"tab\tin\""},
    };
    std::wstring line;
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteDelimitedField(c.cell, L';'), c.written) << c.cell;
        if (!line.empty() || &c != cases) line += L';';
        line += QuoteDelimitedField(c.cell, L';');
    }
    const DelimitedTable back = SplitDelimited(line + L"\r\n", L';');
    ASSERT_EQ(back.Lines.size(), 1u) << "a quoted line break stays in its field";
    ASSERT_EQ(back.Lines[0].size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(back.Lines[0][i], cases[i].cell);
    EXPECT_EQ(back.UnclosedQuoteLine, 0u);
    EXPECT_EQ(GuessSeparator(line), L';') << "the quoted TAB leaves the separator alone";
    // A further character to quote: a comma where no ";" is written.
    EXPECT_EQ(QuoteDelimitedField(L"a,b", L';', L','), L"\"a,b\"");
    std::wstring one;
    AppendDelimitedCell(one, L"a,b", L';', L',');
    EXPECT_EQ(one, L"\"a,b\"");
}

TEST(DelimitedText, LinesEndInCrLfCrOrLfAndTheLastEmptyLineGoes) {
    for (const wchar_t* text : {L"a;b\r\nc;d\r\n", L"a;b\nc;d\n", L"a;b\rc;d\r", L"a;b\nc;d"}) {
        const DelimitedTable t = SplitDelimited(text, L';');
        ASSERT_EQ(t.Lines.size(), 2u) << text;
        EXPECT_EQ(t.Lines[1], (std::vector<std::wstring>{L"c", L"d"}));
    }
    const DelimitedTable inner = SplitDelimited(L"h\n\nx\n", L';');
    ASSERT_EQ(inner.Lines.size(), 3u) << "an empty line inside stays";
    EXPECT_EQ(inner.Lines[1], (std::vector<std::wstring>{L""}));
    EXPECT_EQ(SplitDelimited(L"a;;b", L';').Lines[0], (std::vector<std::wstring>{L"a", L"", L"b"}));
}

// The fields as views into one buffer read as the table of strings does:
// quotes inside a field, a closed quote followed by more text, empty fields
// and lines, the last line without its break.
TEST(DelimitedText, TheFieldViewsHoldWhatTheLinesHold) {
    struct Case {
        const wchar_t* text;
        std::vector<std::vector<std::wstring>> lines;
    };
    const Case cases[] = {
        {L"ab\"c;d\r\n", {{L"ab\"c", L"d"}}},
        {L"\"q\"rest;\"\";x", {{L"qrest", L"", L"x"}}},
        {L"\"a\"\"b\";\"c\nd\"\ne;;\n\nlast", {{L"a\"b", L"c\nd"}, {L"e", L"", L""}, {L""}, {L"last"}}},
        {L";\r;", {{L"", L""}, {L"", L""}}},
        {L"only", {{L"only"}}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        const DelimitedFields f = SplitDelimitedFields(c.text, L';');
        ASSERT_EQ(f.LineCount(), c.lines.size()) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            ASSERT_EQ(f.FieldCount(i), c.lines[i].size()) << c.text << " line " << i;
            for (size_t k = 0; k < c.lines[i].size(); ++k) EXPECT_EQ(f.Field(i, k), c.lines[i][k]) << c.text;
        }
        EXPECT_EQ(SplitDelimited(c.text, L';').Lines, c.lines) << c.text;
        EXPECT_EQ(f.UnclosedQuoteLine, 0u);
    }
}

TEST(DelimitedText, AnUnclosedQuoteNamesItsLine) {
    const DelimitedTable t = SplitDelimited(L"h1;h2\r\nx;\"open\r\nmore", L';');
    EXPECT_EQ(t.UnclosedQuoteLine, 2u);
}

TEST(DelimitedText, TheSeparatorIsGuessedOutsideQuotes) {
    EXPECT_EQ(GuessSeparator(L"a\tb;c"), L'\t');
    EXPECT_EQ(GuessSeparator(L"a;\"x\ty\""), L';') << "a TAB inside quotes is text";
    EXPECT_EQ(GuessSeparator(L"a,b"), L',');
    EXPECT_EQ(GuessSeparator(L"\"a,b\";c"), L';');
    EXPECT_EQ(GuessSeparator(L"abc"), L';');
}

TEST(DelimitedText, FormulaCellsTakeAnApostropheThatComesOffAgain) {
    struct Case {
        const wchar_t* cell;
        bool guarded;
    };
    const Case cases[] = {
        {L"=cmd|' /C calc'!A0", true}, {L"+1+1", true},  {L"@SUM(A1)", true}, {L"\tx", true},
        {L"\rx", true},                {L"=1+1", true},  {L"-5", false},     {L"-5,25", false},
        {L"+3.5", false},              {L"- 4", false},  {L"-x", true},      {L"'quoted", true},
        {L"plain", false},             {L"", false},     {L"a=b", false},    {L"-", true},
    };
    for (const Case& c : cases) {
        const std::wstring safe = FormulaSafeText(c.cell);
        EXPECT_EQ(safe != c.cell, c.guarded) << c.cell;
        if (c.guarded) {
            EXPECT_EQ(safe, std::wstring(L"'") + c.cell);
        }
        EXPECT_EQ(FromFormulaSafeText(safe), c.cell) << c.cell;
    }
}

TEST(DelimitedText, EncodingsWithTheirMarks) {
    const std::wstring text = L"Ä;\x20AC;\x6F22";
    const std::string utf16 = EncodeTextFile(text, true);
    ASSERT_GE(utf16.size(), 2u);
    EXPECT_EQ(utf16.substr(0, 2), std::string("\xFF\xFE", 2));
    EXPECT_EQ(DecodeTextFile(utf16, false), text) << "the mark decides whatever is asked";
    const std::string utf8 = EncodeTextFile(text, false);
    EXPECT_EQ(DecodeTextFile(utf8, false), text);
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBF" + utf8, true), text);
    EXPECT_EQ(DecodeTextFile(utf16.substr(2), true), text) << "unmarked, read as asked";
}

}  // namespace
}  // namespace lumora
