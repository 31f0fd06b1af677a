// The attribute bound before the parser: start tags past the limit are
// refused by a linear pass, whatever comments, sections, declarations and
// quoted values stand around them, in one piece or in many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "platform/Text.h"
#include "platform/XmlParserReads.h"
#include "platform/XmlReader.h"
#include "platform/XmlTagScan.h"

using namespace lumora;

namespace {

TEST(XmlTagScan, CountsOnlyTheAttributesOfStartTags) {
    struct Case {
        const char* xml;
        bool passes;  // with a limit of 3
        int line;     // of the refused tag
    } cases[] = {
        {"<a x='1' y='2' z='3'/>", true, 0},
        {"<a w='1' x='2' y='3' z='4'/>", false, 1},
        {"<r>\n<a w=\"1\" x=\"2\"\ny=\"3\" z=\"4\">", false, 2},
        {"<a x='=' y='a=b=c' z=\"'=='\"/>", true, 0},
        {"<a xmlns='u' xmlns:p='v' x='1' y='2' z='3'/>", true, 0},
        {"<a xmlnsx='1' x='1' y='2' z='3'/>", false, 1},
        {"<!-- <a w='1' x='2' y='3' z='4'/> --><b/>", true, 0},
        {"<!----><a w='1' x='2' y='3' z='4'/>", false, 1},
        {"<r><![CDATA[<a w='1' x='2' y='3' z='4'/>]]></r>", true, 0},
        {"<r><![CDATA[]]]]><a w='1' x='2' y='3' z='4'/></r>", false, 1},
        {"<?pi w='1' x='2' y='3' z='4'?><r/>", true, 0},
        {"<!ENTITY e 'w=1 x=2 y=3 z=4'><r/>", true, 0},
        {"<r></r w=1 x=2 y=3 z=4>", true, 0},
        {"<r>a = b = c = d = e</r>", true, 0},
        // "--" in a comment: only its end may hold it.
        {"<r><!-- a - b --></r>", true, 0},
        {"<r><!----></r>", true, 0},
        {"<r>\n<!-- a -- b --></r>", false, 2},
        {"<r><!-- a ---></r>", false, 1},
        {"<r><![CDATA[ -- ]]><?pi -- ?>--</r>", true, 0},
    };
    for (const Case& c : cases) {
        const std::string xml = c.xml;
        CXmlTagScan whole(3);
        EXPECT_EQ(whole.Feed(xml.data(), xml.size()), c.passes) << xml;
        if (!c.passes) {
            EXPECT_EQ(whole.Line(), c.line) << xml;
            EXPECT_NE(whole.DoubleHyphen(), whole.Exceeded()) << xml << ": one reason";
        }
        // Byte by byte: the same answer.
        CXmlTagScan bytewise(3);
        bool ok = true;
        for (char ch : xml) ok = bytewise.Feed(&ch, 1) && ok;
        EXPECT_EQ(ok, c.passes) << xml;
        EXPECT_EQ(bytewise.Exceeded() || bytewise.DoubleHyphen(), !c.passes) << xml;
        EXPECT_EQ(bytewise.DoubleHyphen(), whole.DoubleHyphen()) << xml;
    }
}

// Pieces cut anywhere give the answer and the line of the whole: the scan
// steps over text and values in leaps, and a leap may end at a piece's end.
TEST(XmlTagScan, PiecesOfAnySizeGiveTheAnswerOfTheWhole) {
    const char* parts[] = {"<a", " x='1'", " y=\"2\"", " z='>'", "/>", "\n", "text", "</a>", "<!-- c > -->",
                           "<![CDATA[<b p='1' q='2' r='3' s='4'>]]>", "<?pi ?>", "<!DOCTYPE r>", " w='\n'", ">",
                           "<b", " p='1' q='2'", " r='3' s='4'"};
    unsigned seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::string xml;
        const int n = 5 + next() % 40;
        for (int k = 0; k < n; ++k) xml += parts[next() % std::size(parts)];
        CXmlTagScan whole(3);
        const bool passes = whole.Feed(xml.data(), xml.size());
        refused += !passes;
        CXmlTagScan pieces(3);
        bool ok = true;
        for (size_t at = 0; at < xml.size() && ok;) {
            const size_t len = std::min<size_t>(1 + next() % 7, xml.size() - at);
            ok = pieces.Feed(xml.data() + at, len);
            at += len;
        }
        ASSERT_EQ(ok, passes) << xml;
        if (!passes) {
            ASSERT_EQ(pieces.Line(), whole.Line()) << xml;
        }
    }
    // Both answers occur, or the table above proves nothing.
    EXPECT_GT(refused, 20);
    EXPECT_LT(refused, 380);
}

// 40,000 attributes, the 300th a second "a1": the parser would stop at the
// duplicate; the reader stops the tag before the parser sees it.
std::string ManyAttributes(int count) {
    std::string xml = "<?xml version=\"1.0\"?>\n<Root>\n<Item";
    for (int i = 0; i < count; ++i) xml += " a" + std::to_string(i == 299 ? 1 : i) + "=\"v\"";
    return xml + "/>\n</Root>\n";
}

TEST(XmlTagScan, TheReaderRefusesTheTagBeforeTheParser) {
    const std::string xml = ManyAttributes(40000);
    test::TempFolder folder;
    const std::wstring file = folder.File("many.xml");
    std::ofstream(ToUtf8(file), std::ios::binary) << xml;
    for (bool fromFile : {false, true}) {
        CXmlPullReader r;
        const uint64_t reads = XmlParserReads();
        EXPECT_FALSE(fromFile ? r.OpenFile(file) : r.OpenMemory(xml));
        EXPECT_EQ(r.Next(), CXmlPullReader::Node::Error);
        EXPECT_EQ(r.Error(), L"line 3: an element has more than 256 attributes") << ToUtf8(r.Error());
        // The parser's duplicate check is quadratic in the tag's attributes:
        // it must never have been handed the tag, nor anything before it.
        EXPECT_EQ(XmlParserReads(), reads) << "the parser read the file";
    }
    // A long comment of "--" pairs, which the parser would report one by
    // one with a copy of the comment so far (quadratic): refused before it.
    std::string hyphens = "<?xml version=\"1.0\"?>\n<Root>\n<!-- a";
    for (int i = 0; i < 20000; ++i) hyphens += " -- padding";
    hyphens += " -->\n</Root>\n";
    const std::wstring commented = folder.File("hyphens.xml");
    std::ofstream(ToUtf8(commented), std::ios::binary) << hyphens;
    for (bool fromFile : {false, true}) {
        CXmlPullReader r;
        const uint64_t reads = XmlParserReads();
        EXPECT_FALSE(fromFile ? r.OpenFile(commented) : r.OpenMemory(hyphens));
        EXPECT_EQ(r.Next(), CXmlPullReader::Node::Error);
        EXPECT_EQ(r.Error(), L"line 3: a comment holds \"--\"") << ToUtf8(r.Error());
        EXPECT_EQ(XmlParserReads(), reads) << "the parser read the file";
    }
    // At the limit, with namespace declarations beside: read.
    std::string at = "<Root xmlns=\"urn:a\" xmlns:p=\"urn:b\"";
    for (int i = 0; i < 256; ++i) at += " a" + std::to_string(i) + "=\"v\"";
    at += "/>";
    CXmlPullReader r;
    ASSERT_TRUE(r.OpenMemory(at)) << ToUtf8(r.Error());
    ASSERT_EQ(r.Next(), CXmlPullReader::Node::Start) << ToUtf8(r.Error());
    EXPECT_EQ(r.Attributes().size(), 256u);
}

}  // namespace
