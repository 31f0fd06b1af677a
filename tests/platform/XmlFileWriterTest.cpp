// The XML file writer gives the bytes of libxml2's text writer for the same
// steps, so that every export keeps its files as they were.
#include <gtest/gtest.h>

#include <libxml/xmlwriter.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/Text.h"
#include "platform/XmlFileWriter.h"

using namespace lumora;

namespace {

// One step of a writer.
struct Step {
    enum Kind { Start, StartNs, Element, End, Flush } kind;
    std::wstring name, text;
};

std::string ReadAll(const std::wstring& path) {
    std::ifstream in(ToUtf8(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// The steps through libxml2's writer, texts cleaned as the file writer
// cleans them.
std::string WithLibxml(const std::wstring& path, const std::vector<Step>& steps, bool indent) {
    xmlTextWriterPtr w = xmlNewTextWriterFilename(ToUtf8(path).c_str(), 0);
    EXPECT_TRUE(w);
    if (!w) return {};
    xmlTextWriterSetIndent(w, indent ? 1 : 0);
    xmlTextWriterStartDocument(w, nullptr, "UTF-8", nullptr);
    for (const Step& s : steps) {
        switch (s.kind) {
            case Step::Start: xmlTextWriterStartElement(w, X(ToUtf8(s.name))); break;
            case Step::StartNs:
                xmlTextWriterStartElementNS(w, nullptr, X(ToUtf8(s.name)), X(ToUtf8(s.text)));
                break;
            case Step::Element:
                xmlTextWriterWriteElement(w, X(ToUtf8(s.name)), X(CXmlFileWriter::CleanUtf8(s.text)));
                break;
            case Step::End: xmlTextWriterFullEndElement(w); break;
            case Step::Flush: xmlTextWriterFlush(w); break;
        }
    }
    xmlTextWriterEndDocument(w);
    xmlTextWriterFlush(w);
    xmlFreeTextWriter(w);
    return ReadAll(path);
}

std::string WithFileWriter(const std::wstring& path, const std::vector<Step>& steps, bool indent) {
    CXmlFileWriter w;
    EXPECT_EQ(w.Create(path, true), 0);
    w.SetIndent(indent);
    w.StartDocument();
    for (const Step& s : steps) {
        switch (s.kind) {
            case Step::Start: w.StartElement(s.name); break;
            case Step::StartNs: w.StartElement(s.name, s.text); break;
            case Step::Element: w.WriteElementString(s.name, s.text); break;
            case Step::End: w.FullEndElement(); break;
            case Step::Flush: w.Flush(); break;
        }
    }
    w.EndDocument();
    EXPECT_EQ(w.Commit(), 0) << w.FirstErrorStep();
    return ReadAll(path);
}

// The first byte where two texts differ, with what follows it.
std::string Difference(const std::string& a, const std::string& b) {
    size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    if (k == a.size() && k == b.size()) return {};
    return "at " + std::to_string(k) + ": '" + a.substr(k, 40) + "' / '" + b.substr(k, 40) + "'";
}

void ExpectSameBytes(const std::vector<Step>& steps, const std::string& label) {
    lumora::test::TempFolder folder("lumora_xmlwriter");
    for (const bool indent : {true, false}) {
        const std::string mine = WithFileWriter(folder.File("mine.xml"), steps, indent);
        const std::string theirs = WithLibxml(folder.File("theirs.xml"), steps, indent);
        EXPECT_EQ(Difference(mine, theirs), "") << label << (indent ? ", indented" : ", not indented");
    }
}

}  // namespace

TEST(XmlFileWriter, GivesTheBytesOfLibxmlForTheShapesTheExportsWrite) {
    using S = Step;
    const std::vector<std::pair<std::string, std::vector<Step>>> cases = {
        {"one empty root", {{S::Start, L"Projects", {}}, {S::End, {}, {}}}},
        {"root left open", {{S::Start, L"Projects", {}}, {S::Element, L"ID", L"1"}}},
        {"empty section", {{S::Start, L"Projects", {}}, {S::Start, L"Links", {}}, {S::End, {}, {}}, {S::End, {}, {}}}},
        {"empty text", {{S::Start, L"A", {}}, {S::Element, L"Name", L""}, {S::End, {}, {}}}},
        {"namespace root",
         {{S::StartNs, L"Project", L"http://example.org/a&b"}, {S::Element, L"Name", L"x"}, {S::End, {}, {}}}},
        {"empty namespace root", {{S::StartNs, L"Project", L"urn:x"}, {S::End, {}, {}}}},
        {"escapes", {{S::Start, L"A", {}}, {S::Element, L"T", L"a<b>&\"c'\r\n\td"}, {S::End, {}, {}}}},
        {"characters XML cannot carry",
         {{S::Start, L"A", {}},
          {S::Element, L"T", std::wstring(L"x\x01y") + wchar_t(0xD800) + L"z" + wchar_t(0xFFFE) + wchar_t(0x110000)},
          {S::End, {}, {}}}},
        {"beyond ASCII",
         {{S::Start, L"Työmaa", {}}, {S::Element, L"Nimi", L"Kerros 2 – €, 𝄞"}, {S::End, {}, {}}}},
        {"nested sections",
         {{S::Start, L"Projects", {}},
          {S::Start, L"Tasks", {}},
          {S::Start, L"Task", {}},
          {S::Element, L"ID", L"1"},
          {S::Start, L"Extended", {}},
          {S::Element, L"Field", L"2"},
          {S::End, {}, {}},
          {S::End, {}, {}},
          {S::Start, L"Task", {}},
          {S::End, {}, {}},
          {S::End, {}, {}},
          {S::End, {}, {}}}},
    };
    for (const auto& [label, steps] : cases) ExpectSameBytes(steps, label);
}

// Random trees of sections, elements and texts, written across the
// writer's buffer (a text of 300 KB and flushes between the steps).
TEST(XmlFileWriter, GivesTheBytesOfLibxmlForRandomTrees) {
    std::mt19937 rng(20261220);
    const wchar_t* const names[] = {L"Task", L"ID", L"Name", L"Hyperlink1", L"Ä", L"x-y.z"};
    const wchar_t alphabet[] = L"ab <>&\"'\r\n\t\x7fé€\x1f";
    for (int round = 0; round < 40; ++round) {
        std::vector<Step> steps;
        int depth = 0;
        const int count = 1 + static_cast<int>(rng() % 400);
        for (int k = 0; k < count; ++k) {
            const unsigned pick = rng() % 10;
            const std::wstring name = names[rng() % std::size(names)];
            if (pick < 3 || depth == 0) {
                steps.push_back({Step::Start, name, {}});
                ++depth;
            } else if (pick < 5) {
                steps.push_back({Step::End, {}, {}});
                --depth;
            } else if (pick == 5) {
                steps.push_back({Step::Flush, {}, {}});
            } else {
                std::wstring text;
                const size_t length = rng() % 200 == 0 ? 300000 : rng() % 12;
                for (size_t c = 0; c < length; ++c) text += alphabet[rng() % (std::size(alphabet) - 1)];
                steps.push_back({Step::Element, name, text});
            }
        }
        ExpectSameBytes(steps, "round " + std::to_string(round));
    }
}

// A failed step is remembered with its name, and nothing is written after
// it; a file written beside its target leaves the target as it was.
TEST(XmlFileWriter, AFailedStepStopsTheFileAndKeepsTheTarget) {
    lumora::test::TempFolder folder("lumora_xmlwriter");
    const std::wstring target = folder.File("kept.xml");
    {
        std::ofstream(ToUtf8(target)) << "kept";
    }
    CXmlFileWriter w;
    ASSERT_EQ(w.Create(target, true), 0);
    w.SetIndent(true);
    w.StartDocument();
    w.StartElement(L"A");
    w.WriteElementString(L"", L"no name");
    EXPECT_TRUE(w.Failed());
    EXPECT_EQ(w.FirstErrorStep(), "WriteElementString");
    EXPECT_NE(w.FullEndElement(), 0);
    EXPECT_NE(w.Commit(), 0);
    EXPECT_EQ(ReadAll(target), "kept");
    EXPECT_FALSE(std::filesystem::exists(ToUtf8(target) + ".partial"));

    CXmlFileWriter missing;
    EXPECT_NE(missing.Create(folder.File("no/such/folder/a.xml"), true), 0);
    EXPECT_EQ(missing.FirstErrorStep(), "Create");
}
