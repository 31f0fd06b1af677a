// The placeholders of the page notes.
#include <gtest/gtest.h>

#include "views/docview/NoteText.h"
#include "views/paint/RichText.h"

namespace lumora::test {
namespace {

NoteTextSource Source() {
    NoteTextSource s;
    s.Values = {{1, L"Main view"}, {5, L"Bridge"}, {10, L"01.02.26"}, {13, L"C:\\work\\a.vxd"}};
    s.Caption = [](int code) -> std::wstring {
        switch (code) {
            case 5: return L"Projektname";
            case 8: return L"Seite";
            case 9: return L"Seiten gr\u00f6\u00dfer";
            case 47: return L"Benutzer \u00fc";
            case 15: return L"Text1";
            default: return std::wstring();
        }
    };
    return s;
}

TEST(NoteText, CodesBecomeValuesOnThePage) {
    struct Case {
        std::wstring in, out;
        bool pageInfo;
    } cases[] = {
        {L"[5] [8]/[9]", L"Bridge 2/5", true},
        {L"[5] [8]/[9]", L"Bridge [8]/[9]", false},  // no print information: the codes stay
        {L"[1][10][1]", L"Main view01.02.26Main view", false},
        {L"[13]", L"C:\\\\work\\\\a.vxd", false},  // backslashes doubled for the RTF
        {L"[99] [x] [", L"[99] [x] [", false},
    };
    for (const Case& c : cases) {
        NoteTextSource s = Source();
        if (c.pageInfo) {
            s.Values[8] = L"2";
            s.Values[9] = L"5";
        }
        std::wstring t = c.in;
        ExpandNoteText(t, 0, s);
        EXPECT_EQ(t, c.out) << c.in.c_str();
    }
    std::wstring t = L"[1]";
    ExpandNoteText(t, 7, Source());
    EXPECT_EQ(t, L"[1]") << "an unknown mode changes nothing";
}

TEST(NoteText, ValuesGoInAsRtfText) {
    NoteTextSource s;
    s.Values[5] = L"a}b\\par {\\b x}";
    std::wstring t = L"{\\rtf1 Name: [5]}";
    ExpandNoteText(t, 0, s);
    EXPECT_EQ(ReadRtf(t).PlainText(), L"Name: a}b\\par {\\b x}");
}

TEST(NoteText, CaptionsTurnBackIntoCodesWhateverTheEditorEscaped) {
    const NoteTextSource s = Source();
    std::wstring t = L"{\\rtf1 [5] [8]/[9] [47] [15] [3]}";
    ExpandNoteText(t, 1, s);
    EXPECT_EQ(ReadRtf(t).PlainText(), L"[Projektname] [Seite]/[Seiten gr\u00f6\u00dfer] [Benutzer \u00fc] [Text1] [3]");
    // An editor streams the captions back with escapes of either form.
    std::wstring edited = L"{\\rtf1 [Projektname] [Seite]/[Seiten gr\\'f6\\'dfer] [Benutzer \\u252?] [Text1] [3]}";
    ExpandNoteText(edited, 2, s);
    EXPECT_EQ(edited, L"{\\rtf1 [5] [8]/[9] [47] [15] [3]}");
    ExpandNoteText(t, 2, s);
    EXPECT_EQ(t, L"{\\rtf1 [5] [8]/[9] [47] [15] [3]}");
    // Escaped braces and backslashes stay escaped: the text stays RTF.
    EXPECT_EQ(DecodeRtfEscapes(L"\\'7b\\'5c\\u125?\\b x"), L"\\{\\\\\\}\\b x");
}

}  // namespace
}  // namespace lumora::test
