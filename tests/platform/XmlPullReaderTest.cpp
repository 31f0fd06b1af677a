// The pull reader's nodes and lines: blank texts, between elements or of an
// element of their own, are no nodes, and a node's line is its element's
// whenever it is asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/XmlReader.h"

namespace lumora::test {
namespace {

struct Seen {
    std::string what;  // "<name", "</name" or "'text'"
    int line;
};

std::vector<Seen> Read(const std::string& xml, bool askLines) {
    CXmlPullReader r;
    EXPECT_TRUE(r.OpenMemory(xml));
    std::vector<Seen> seen;
    for (CXmlPullReader::Node n = r.Next(); n != CXmlPullReader::Node::Eof; n = r.Next()) {
        if (n == CXmlPullReader::Node::Error) {
            ADD_FAILURE() << ToUtf8(r.Error());
            break;
        }
        Seen s;
        if (n == CXmlPullReader::Node::Start) s.what = "<" + r.NameUtf8();
        else if (n == CXmlPullReader::Node::End) s.what = "</" + r.NameUtf8();
        else s.what = "'" + ToUtf8(r.Text()) + "'";
        // Asked only at the texts, or at every node: the same lines.
        s.line = askLines || n == CXmlPullReader::Node::Text ? r.Line() : -1;
        seen.push_back(s);
    }
    return seen;
}

TEST(XmlPullReader, BlankTextsAreNoNodesAndLinesAreTheElements) {
    const std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<Root>\n"
        "  <Name> </Name>\n"
        "  <Empty/>\n"
        "  <Item>\n"
        "    <Value>7</Value>\n"
        "  </Item>\n"
        "</Root>\n";
    const std::vector<Seen> all = Read(xml, true);
    const std::vector<std::string> expected = {"<Root", "<Name",  "</Name", "<Empty",  "</Empty", "<Item",
                                               "<Value", "'7'",   "</Value", "</Item", "</Root"};
    // An end is on the line of its element's start.
    const std::vector<int> lines = {2, 3, 3, 4, 4, 5, 6, 6, 6, 5, 2};
    ASSERT_EQ(all.size(), expected.size());
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].what, expected[i]);
        EXPECT_EQ(all[i].line, lines[i]);
    }
    const std::vector<Seen> texts = Read(xml, false);
    ASSERT_EQ(texts.size(), all.size());
    EXPECT_EQ(texts[7].what, "'7'");
    EXPECT_EQ(texts[7].line, 6);
}

TEST(XmlPullReader, AnErrorNamesTheLineOfItsNode) {
    CXmlPullReader r;
    ASSERT_TRUE(r.OpenMemory("<Root>\n<A>1</A>\n<B>\n</Root>\n"));
    CXmlPullReader::Node n;
    do n = r.Next();
    while (n != CXmlPullReader::Node::Error && n != CXmlPullReader::Node::Eof);
    ASSERT_EQ(n, CXmlPullReader::Node::Error);
    EXPECT_EQ(r.Line(), 4);
    EXPECT_NE(r.Error().find(L"line 4"), std::wstring::npos) << ToUtf8(r.Error());
}


// What the parser hands over in pieces comes as whole nodes: values with
// their references read, a text across the parser's input pieces as one,
// and the texts either side of a comment or CDATA section as two.
TEST(XmlPullReader, TextsAndValuesComeWholeAndRead) {
    const std::string longText(40000, 'x');
    struct Case {
        const char* what;
        std::string xml;
        bool cdataAsText;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"references in a value", "<R a=\"1 &amp; 2 &#38; &lt;&gt;&quot;&apos; &#65;&#x42;&#xE9;\"/>", false,
         {"<R a=1 & 2 & <>\"' AB\xC3\xA9", "</R"}},
        {"references in a text", "<R>a &amp; b &#60; &#x263A;</R>", false, {"<R", "'a & b < \xE2\x98\xBA'", "</R"}},
        {"a comment parts a text", "<R>one<!-- c -->two</R>", false, {"<R", "'one'", "'two'", "</R"}},
        {"a passed-over CDATA parts a text", "<R>one<![CDATA[skip]]>two</R>", false, {"<R", "'one'", "'two'", "</R"}},
        {"CDATA as a text of its own", "<R>one<![CDATA[<b>]]>two</R>", true, {"<R", "'one'", "'<b>'", "'two'", "</R"}},
        {"a text over many input pieces", "<R>" + longText + "</R>", false, {"<R", "'" + longText + "'", "</R"}},
        {"namespaced names", "<p:R xmlns:p=\"urn:x\" p:a=\"v\"><p:S/></p:R>", false,
         {"<R a=v", "<S", "</S", "</R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXmlPullReader r;
        r.SetCdataAsText(c.cdataAsText);
        ASSERT_TRUE(r.OpenMemory(c.xml));
        std::vector<std::string> seen;
        for (CXmlPullReader::Node n = r.Next(); n != CXmlPullReader::Node::Eof; n = r.Next()) {
            ASSERT_NE(n, CXmlPullReader::Node::Error) << ToUtf8(r.Error());
            if (n == CXmlPullReader::Node::Start) {
                std::string s = "<" + r.NameUtf8();
                for (const auto& [name, value] : r.Attributes()) s += " " + name + "=" + ToUtf8(value);
                seen.push_back(s);
            } else if (n == CXmlPullReader::Node::End) {
                seen.push_back("</" + r.NameUtf8());
            } else {
                seen.push_back("'" + ToUtf8(r.Text()) + "'");
            }
        }
        EXPECT_EQ(seen, c.seen);
    }
}

// Faults the reader finds itself name the line of the node that holds them,
// after every node before it was given.
TEST(XmlPullReader, ItsOwnLimitsStopAtTheirNode) {
    std::string deep = "<R>\n";
    for (int i = 0; i < 70; ++i) deep += "<d>\n";
    const std::string entity = "<R>\n<A>1</A>\n<B>&own;</B>\n</R>\n";
    struct Case {
        const char* what;
        std::string xml;
        int line, nodesBefore;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"nesting", deep, 65, 64, L"elements nest deeper than 64"},
        {"an entity of the file's own", entity, 3, 5, nullptr},
        {"a text over the limit", "<R>\n<T>" + std::string(CXmlPullReader::kMaxText + 1, 'y') + "</T></R>", 2, 2,
         L"a text is longer than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXmlPullReader r;
        ASSERT_TRUE(r.OpenMemory(c.xml));
        int nodes = 0;
        CXmlPullReader::Node n;
        while ((n = r.Next()) != CXmlPullReader::Node::Error && n != CXmlPullReader::Node::Eof) ++nodes;
        ASSERT_EQ(n, CXmlPullReader::Node::Error);
        EXPECT_EQ(r.Line(), c.line) << ToUtf8(r.Error());
        EXPECT_EQ(nodes, c.nodesBefore);
        if (c.reason) {
            EXPECT_EQ(r.Reason(), c.reason);
        }
        EXPECT_EQ(r.Next(), CXmlPullReader::Node::Error) << "it keeps answering the same";
    }
}

}  // namespace
}  // namespace lumora::test
