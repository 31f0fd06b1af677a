// The notes' RTF: reading, writing and what bad input does.
#include <gtest/gtest.h>

#include "views/paint/RichText.h"

namespace lumora::test {
namespace {

TEST(RichText, ReadsTheFormatsTheNotesUse) {
    const RichDocument doc = ReadRtf(
        L"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        L"\\pard\\qc\\fs28 Plain {\\b bold} {\\i\\cf1 red}\\par\\pard\\qr{\\ul under}\\ulnone  K\\'f6ln \\u252?ber}");
    ASSERT_EQ(doc.Paragraphs.size(), 2u);
    EXPECT_EQ(doc.Paragraphs[0].Align, 1);
    EXPECT_EQ(doc.Paragraphs[1].Align, 2);
    EXPECT_EQ(doc.PlainText(), L"Plain bold red\nunder K\u00f6ln \u00fcber");
    const auto& runs = doc.Paragraphs[0].Runs;
    ASSERT_GE(runs.size(), 4u);
    EXPECT_FLOAT_EQ(runs[0].Size, 14.0f);
    EXPECT_TRUE(runs[1].Bold);
    EXPECT_FALSE(runs[2].Bold);
    EXPECT_TRUE(runs[3].Italic);
    EXPECT_EQ(runs[3].Color, 0xFFFF0000u);
    EXPECT_TRUE(doc.Paragraphs[1].Runs[0].Underline);
}

TEST(RichText, WritingAndReadingGiveTheSameText) {
    RichDocument doc;
    doc.Paragraphs.resize(2);
    doc.Paragraphs[0].Align = 2;
    RichRun a;
    a.Text = L"a}b\\par {x} \u00e4\u0416";
    a.Bold = true;
    a.Size = 12;
    a.Color = 0xFF00FF00u;
    doc.Paragraphs[0].Runs.push_back(a);
    RichRun b;
    b.Text = L"second";
    b.Italic = true;
    doc.Paragraphs[1].Runs.push_back(b);
    const RichDocument back = ReadRtf(WriteRtf(doc));
    EXPECT_EQ(back.PlainText(), doc.PlainText());
    ASSERT_EQ(back.Paragraphs.size(), 2u);
    EXPECT_EQ(back.Paragraphs[0].Align, 2);
    EXPECT_TRUE(back.Paragraphs[0].Runs[0].Bold);
    EXPECT_EQ(back.Paragraphs[0].Runs[0].Color, 0xFF00FF00u);
    EXPECT_TRUE(back.Paragraphs[1].Runs[0].Italic);
}

TEST(RichText, BadInputReadsSafely) {
    // An unbalanced group closes at the end; a stray brace is passed over.
    EXPECT_EQ(ReadRtf(L"{\\rtf1 {\\b bold").PlainText(), L"bold");
    EXPECT_EQ(ReadRtf(L"{\\rtf1 a}}}b}").PlainText(), L"ab");
    // A cut-off escape keeps its text; an absurd number reads without harm.
    EXPECT_EQ(ReadRtf(L"{\\rtf1 x\\'4").PlainText(), L"x4");
    EXPECT_EQ(ReadRtf(L"{\\rtf1 \\fs99999999999 y\\cf77 z}").PlainText(), L"yz");
    EXPECT_EQ(ReadRtf(L"{\\rtf1 \\").PlainText(), L"");
    // Not RTF: plain lines.
    EXPECT_EQ(ReadRtf(L"one\ntwo {x}").PlainText(), L"one\ntwo {x}");
    EXPECT_EQ(RtfEscape(L"a}b\\par"), L"a\\}b\\\\par");
}

}  // namespace
}  // namespace lumora::test
