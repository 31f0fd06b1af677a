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

TEST(RichText, HyperlinkFieldsReadAndWriteBack) {
    const RichDocument doc = ReadRtf(
        L"{\\rtf1 See {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a?b=1\"}}"
        L"{\\fldrslt{\\ul\\cf1 the site}}} now}");
    EXPECT_EQ(doc.PlainText(), L"See the site now");
    ASSERT_EQ(doc.Paragraphs[0].Runs.size(), 3u);
    EXPECT_EQ(doc.Paragraphs[0].Runs[0].Link, L"");
    EXPECT_EQ(doc.Paragraphs[0].Runs[1].Link, L"https://example.org/a?b=1");
    EXPECT_TRUE(doc.Paragraphs[0].Runs[1].Underline);
    EXPECT_EQ(doc.Paragraphs[0].Runs[2].Link, L"");
    const RichDocument back = ReadRtf(WriteRtf(doc));
    EXPECT_EQ(back.PlainText(), doc.PlainText());
    ASSERT_EQ(back.Paragraphs[0].Runs.size(), 3u);
    EXPECT_EQ(back.Paragraphs[0].Runs[1].Link, L"https://example.org/a?b=1");
    // A field that is no hyperlink shows its result without a target.
    EXPECT_EQ(ReadRtf(L"{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}").Paragraphs[0].Runs[0].Link, L"");
}

TEST(RichText, HyperlinkTargets) {
    struct Case {
        const wchar_t* Instruction;
        const wchar_t* Target;
    } cases[] = {
        {L"HYPERLINK \"http://a.b/c d\"", L"http://a.b/c d"},
        {L"  HYPERLINK   mailto:x@y.z  ", L"mailto:x@y.z"},
        // An anchor within the document is no target to open.
        {L"HYPERLINK \\l \"anchor\"", L""},
        {L"HYPERLINK \"https://a\" \\l \"part\"", L"https://a"},
        {L"HYPERLINK \\o \"tip\" \"https://q\"", L"https://q"},
        {L"HYPERLINK \"unclosed", L"unclosed"},
        {L"HYPERLINK", L""},
        {L"PAGE", L""},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(HyperlinkTarget(c.Instruction), c.Target) << c.Instruction;
}

TEST(RichText, RoundTripOfTheSubset) {
    RichDocument doc;
    doc.Paragraphs.resize(3);
    doc.Paragraphs[0].Align = 1;
    doc.Paragraphs[2].Align = 2;
    auto run = [](const wchar_t* text, bool b, bool i, bool u, float size, Argb colour, const wchar_t* link) {
        RichRun r;
        r.Text = text;
        r.Bold = b;
        r.Italic = i;
        r.Underline = u;
        r.Size = size;
        r.Color = colour;
        r.Link = link;
        return r;
    };
    doc.Paragraphs[0].Runs = {run(L"plain ", false, false, false, 10, 0xFF000000u, L""),
                              run(L"bold", true, false, false, 14, 0xFF102030u, L"")};
    doc.Paragraphs[1].Runs = {run(L"\u20ac \u0416 {}\\", false, true, true, 9, 0xFFFF0000u, L""),
                              run(L"link", false, false, true, 10, 0xFF0000FFu, L"https://x.y/\"q\"")};
    doc.Paragraphs[2].Runs = {run(L"end", true, true, true, 24, 0xFF00FF00u, L"")};
    const RichDocument back = ReadRtf(WriteRtf(doc));
    ASSERT_EQ(back.Paragraphs.size(), doc.Paragraphs.size());
    for (size_t p = 0; p < doc.Paragraphs.size(); ++p) {
        EXPECT_EQ(back.Paragraphs[p].Align, doc.Paragraphs[p].Align);
        ASSERT_EQ(back.Paragraphs[p].Runs.size(), doc.Paragraphs[p].Runs.size()) << p;
        for (size_t r = 0; r < doc.Paragraphs[p].Runs.size(); ++r) {
            const RichRun& a = doc.Paragraphs[p].Runs[r];
            const RichRun& b = back.Paragraphs[p].Runs[r];
            EXPECT_EQ(b.Text, a.Text);
            EXPECT_TRUE(b.SameFormat(a) || (a.Link.find(L'"') != std::wstring::npos && b.Link == L"https://x.y/%22q%22"))
                << p << "," << r;
        }
    }
}

// Pictures: the PNG or JPEG one of a group (a metafile beside it and the
// hex of other destinations inside it are passed over), its size from the
// twips or else the pixels; written and read back, the bytes stay.
TEST(RichText, PicturesReadAndWriteBack) {
    struct Case {
        const char* what;
        std::wstring rtf;
        std::string bytes;
        float width, height;
    };
    const Case cases[] = {
        {"png with goals", L"{\\rtf1 a{\\pict\\pngblip\\picw8\\pich4\\picwgoal300\\pichgoal200 89504e\n470d}b}",
         "\x89PNG\x0d", 15.0f, 10.0f},
        {"jpeg from its pixels", L"{\\rtf1 {\\pict\\jpegblip\\picw8\\pich4 ffd8ff}}", "\xff\xd8\xff", 6.0f, 3.0f},
        {"shape picture and its metafile",
         L"{\\rtf1 {\\*\\shppict{\\pict{\\*\\blipuid 0011}\\pngblip\\picwgoal20\\pichgoal20 abcd}}"
         L"{\\nonshppict{\\pict\\wmetafile8 0102}}}",
         "\xab\xcd", 1.0f, 1.0f},
        {"a metafile alone", L"{\\rtf1 x{\\pict\\wmetafile8\\picw2\\pich2 0102}y}", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RichDocument doc = ReadRtf(c.rtf);
        std::vector<const RichRun*> pictures;
        for (const auto& p : doc.Paragraphs)
            for (const auto& r : p.Runs)
                if (!r.Picture.empty()) pictures.push_back(&r);
        if (c.bytes.empty()) {
            EXPECT_TRUE(pictures.empty());
            EXPECT_EQ(doc.PlainText(), L"xy") << "no hex as text";
            continue;
        }
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0]->Picture, c.bytes);
        EXPECT_FLOAT_EQ(pictures[0]->PictureWidth, c.width);
        EXPECT_FLOAT_EQ(pictures[0]->PictureHeight, c.height);
        EXPECT_TRUE(pictures[0]->Text.empty());
        const RichDocument again = ReadRtf(WriteRtf(doc));
        EXPECT_EQ(again.PlainText(), doc.PlainText());
        const RichRun* back = nullptr;
        for (const auto& r : again.Paragraphs[0].Runs)
            if (!r.Picture.empty()) back = &r;
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Picture, c.bytes);
        EXPECT_FLOAT_EQ(back->PictureWidth, c.width);
        EXPECT_FLOAT_EQ(back->PictureHeight, c.height);
    }
}

TEST(RichText, AddressesInTheTextBecomeLinks) {
    struct Case {
        const wchar_t* Text;
        std::vector<std::wstring> Links;
    } cases[] = {
        {L"go to https://x.org/a?b. Then", {L"https://x.org/a?b"}},
        {L"HTTP://UP.ORG and mailto:a@b.c,", {L"HTTP://UP.ORG", L"mailto:a@b.c"}},
        {L"(see http://p.q)", {L"http://p.q"}},
        {L"nohttp://x or http:// alone", {}},
        {L"ftp://not.this", {}},
    };
    for (const Case& c : cases) {
        RichDocument doc;
        doc.Paragraphs.resize(1);
        RichRun r;
        r.Text = c.Text;
        r.Bold = true;
        doc.Paragraphs[0].Runs.push_back(r);
        MarkLinks(doc);
        std::vector<std::wstring> links;
        for (const RichRun& run : doc.Paragraphs[0].Runs) {
            EXPECT_TRUE(run.Bold);
            if (!run.Link.empty()) {
                EXPECT_EQ(run.Link, run.Text);
                links.push_back(run.Link);
            }
        }
        EXPECT_EQ(links, c.Links) << c.Text;
        EXPECT_EQ(doc.PlainText(), c.Text);
    }
}

TEST(RichText, UnicodeEscapesAndHostileInput) {
    EXPECT_EQ(ReadRtf(L"{\\rtf1 \\u8364?}").PlainText(), L"\u20ac");
    EXPECT_EQ(ReadRtf(L"{\\rtf1 \\uc2\\u8364??x}").PlainText(), L"\u20acx");
    EXPECT_EQ(ReadRtf(L"{\\rtf1 \\u-3913?}").PlainText(), std::wstring(1, static_cast<wchar_t>(65536 - 3913)));
    // Unknown destinations are passed over, their text with them.
    EXPECT_EQ(ReadRtf(L"{\\rtf1 a{\\*\\foo hidden {deeper}}b}").PlainText(), L"ab");
    // An unclosed group shows what was read.
    EXPECT_EQ(ReadRtf(L"{\\rtf1 {\\b kept {\\i more").PlainText(), L"kept more");
    // A nesting 100,000 deep.
    {
        std::wstring deep = L"{\\rtf1 ";
        for (int i = 0; i < 100000; ++i) deep += L"{\\b ";
        deep += L"core";
        const RichDocument doc = ReadRtf(deep);
        EXPECT_EQ(doc.PlainText(), L"core");
        ASSERT_FALSE(doc.Paragraphs[0].Runs.empty());
        EXPECT_TRUE(doc.Paragraphs[0].Runs[0].Bold);
        for (int i = 0; i < 100000; ++i) deep += L"}";
        deep += L" after}";
        EXPECT_EQ(ReadRtf(deep).PlainText(), L"core after");
    }
    // A memo of ten megabytes, cut off inside a group and an escape.
    {
        std::wstring big = L"{\\rtf1 ";
        const std::wstring line = L"{\\b word} \\'e4 text\\par\n";
        while (big.size() < 10u * 1024u * 1024u) big += line;
        big += L"{\\i tail \\'4";
        const RichDocument doc = ReadRtf(big);
        EXPECT_GT(doc.Paragraphs.size(), 300000u);
        EXPECT_EQ(doc.Paragraphs[0].Runs[0].Text, L"word");
        EXPECT_EQ(doc.Paragraphs.back().Runs.back().Text, L"tail 4");
    }
}

}  // namespace
}  // namespace lumora::test
