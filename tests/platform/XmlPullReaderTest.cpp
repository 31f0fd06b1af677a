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

}  // namespace
}  // namespace lumora::test
