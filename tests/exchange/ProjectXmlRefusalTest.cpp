#include <gtest/gtest.h>

#include <random>

#include "FuzzCases.h"
#include "ProjectXmlFixture.h"
#include "document/SampleProject.h"
#include "model/records/EditCommit.h"

namespace lumora::test {
namespace {

using projxml::OpenMSPXML;
using projxml::SaveMSPXML;

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string Project(const std::string& body) {
    return std::string(kHead) + "<Project xmlns=\"http://schemas.microsoft.com/project\">\n" + body + "</Project>\n";
}

std::string Task(int uid, const std::string& more = "") {
    return "<Task><UID>" + std::to_string(uid) + "</UID><Name>T" + std::to_string(uid) +
           "</Name><OutlineNumber>" + std::to_string(uid) + "</OutlineNumber><OutlineLevel>1</OutlineLevel>" + more +
           "</Task>\n";
}


class ProjectXmlRefusal : public ::testing::Test {
protected:
    FixedNow now;
    ScriptedMessageHost host;
    TempFolder folder{"lumora_projxml"};
};

// A file the import refuses changes nothing: the document's bytes stay as
// they were, no undo step stays, and the message names the file, the line
// and the reason.
TEST_F(ProjectXmlRefusal, RefusedFilesChangeNothing) {
    const std::string bigText(10 * 1024 * 1024, 'x');
    std::string laughs = std::string(kHead) + "<!DOCTYPE Project [\n<!ENTITY a \"ha\">\n";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY " + std::string(1, char('a' + i)) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&" + std::string(1, char('a' + i - 1)) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n<Project xmlns=\"http://schemas.microsoft.com/project\"><Name>&j;</Name></Project>\n";
    std::string deep = std::string(kHead) + "<Project>";
    for (int i = 0; i < 100; ++i) deep += "<Tasks>";
    for (int i = 0; i < 100; ++i) deep += "</Tasks>";
    deep += "</Project>";
    const std::string whole = Project("<Tasks>\n" + Task(1) + Task(2) + "</Tasks>\n");
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // a part of the message
        int line;            // 0: any
    } cases[] = {
        {"a 10 MB text", Project("<Tasks><Task><UID>1</UID><Name>" + bigText + "</Name></Task></Tasks>\n"), "", 0},
        {"billion laughs", laughs, "document type", 2},
        {"truncated", whole.substr(0, whole.size() / 2), "", 0},
        {"cut inside a text", whole.substr(0, whole.find("<Name>T2") + 7), "it may be cut short", 0},
        {"self-link",
         Project("<Tasks>\n" + Task(1) + Task(2, "\n<PredecessorLink><PredecessorUID>2</PredecessorUID></PredecessorLink>") +
                 "</Tasks>\n"),
         "linked to itself", 6},
        {"two tasks of one UID", Project("<Tasks>\n" + Task(7) + Task(7) + "</Tasks>\n"), "two tasks have the UID 7", 5},
        {"Occurrences 10^9",
         Project("<Calendars><Calendar><UID>1</UID><Name>C</Name><WeekDays/><Exceptions><Exception>\n"
                 "<TimePeriod><FromDate>2024-12-24T00:00:00</FromDate><ToDate>2024-12-24T23:59:00</ToDate></TimePeriod>\n"
                 "<Type>2</Type><Occurrences>1000000000</Occurrences><Month>11</Month><MonthDay>24</MonthDay>\n"
                 "</Exception></Exceptions></Calendar></Calendars>\n"),
         "recurs", 5},
        {"recurring past the range of times",
         Project("<Calendars><Calendar><UID>1</UID><Name>C</Name><WeekDays/><Exceptions><Exception>\n"
                 "<TimePeriod><FromDate>2024-12-24T00:00:00</FromDate><ToDate>2024-12-24T23:59:00</ToDate></TimePeriod>\n"
                 "<Type>2</Type><Occurrences>900</Occurrences><Month>11</Month><MonthDay>24</MonthDay>\n"
                 "</Exception></Exceptions></Calendar></Calendars>\n"),
         "beyond the year", 0},
        {"nested 100 deep", deep, "deeper than 64", 2},
        {"not project XML", std::string(kHead) + "<Projects><Project/></Projects>\n", "not project XML", 2},
        {"empty", "", "", 0},
    };
    CVexoDoc doc;
    LoadSample(doc, folder);
    const std::vector<uint8_t> before = Bytes(doc);
    const std::string summary = Summary(doc, false, true);
    const size_t steps = doc.UndoStack.size();
    doc.SetModifiedFlag(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring file = folder.File("refused.xml");
        WriteText(file, c.text);
        const projxml::ImportResult r = OpenMSPXML(doc, file);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(file), std::wstring::npos) << ToUtf8(r.error);
        EXPECT_NE(r.error.find(FromUtf8(c.reason)), std::wstring::npos) << ToUtf8(r.error);
        if (c.line > 0) {
            EXPECT_EQ(r.line, c.line) << ToUtf8(r.error);
            EXPECT_NE(r.error.find(Format(L"line %d", c.line)), std::wstring::npos) << ToUtf8(r.error);
        }
        EXPECT_EQ(Summary(doc, false, true), summary);
        EXPECT_TRUE(Bytes(doc) == before);
        EXPECT_EQ(doc.UndoStack.size(), steps);
        EXPECT_FALSE(doc.Modified) << "no change mark";
    }
    EXPECT_FALSE(TextMode->ProjectXml);
}

// A file that was read is one undo step: undone, the document's bytes are
// those from before the import.
TEST_F(ProjectXmlRefusal, AnImportIsOneUndoStep) {
    CVexoDoc source;
    BuildPlainPlan(source);
    const std::wstring file = folder.File("plan.xml");
    ASSERT_TRUE(SaveMSPXML(source, file).ok);

    CVexoDoc doc;
    LoadSample(doc, folder);
    const std::vector<uint8_t> before = Bytes(doc);
    const size_t steps = doc.UndoStack.size();
    const projxml::ImportResult r = OpenMSPXML(doc, file);
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    EXPECT_EQ(doc.GetProject(0)->Tasks.GetSize(), 8);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    doc.Undo(1);
    EXPECT_TRUE(Bytes(doc) == before);
}

// A stored view of the base document: the imports take its settings only
// when it has one.
class StoredView : public CDocView {
public:
    void SerializeView(CVexoArchive&) override {}
};

// The base document's settings block, styles and (into a new document) its
// summary task and code come with the import, inside its one step.
TEST_F(ProjectXmlRefusal, AnImportTakesTheBaseDocumentsSettings) {
    CVexoDoc source;
    BuildPlainPlan(source);
    const std::wstring file = folder.File("plan.xml");
    ASSERT_TRUE(SaveMSPXML(source, file).ok);
    CVexoDoc base;
    CProject& template_ = *base.GetProject(0);
    template_.BarColors[0] = 0xff123456;
    template_.Code = L"TEMPLATE";
    template_.SummaryTask.GetFillStyle()->Color1 = 0xff654321;
    struct Case {
        bool view, newDocument;
        bool settings, code;
    } cases[] = {{true, false, true, false}, {true, true, true, true}, {false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view << ", new document " << c.newDocument);
        base.Views.clear();
        if (c.view) base.Views.push_back(std::make_unique<StoredView>());
        CVexoDoc doc;
        LoadSample(doc, folder);
        CProject& p = *doc.GetProject(0);
        const Argb color = p.BarColors[0];
        const std::wstring code = p.Code;
        const std::vector<uint8_t> before = Bytes(doc);
        projxml::ImportOptions options;
        options.base = &base;
        options.newDocument = c.newDocument;
        ASSERT_TRUE(OpenMSPXML(doc, file, options).ok);
        EXPECT_EQ(p.BarColors[0], c.settings ? template_.BarColors[0] : color);
        EXPECT_EQ(p.SummaryTask.GetFillStyle()->Color1 == 0xff654321, c.settings);
        EXPECT_EQ(p.Code, c.code ? template_.Code : code);
        doc.Undo(1);
        EXPECT_TRUE(Bytes(doc) == before) << "one step";
    }
}

// A view that keeps its stream as bytes: what the new document's view read
// is what the base's view wrote.
class BytesView : public CDocView {
public:
    std::vector<uint8_t> bytes;
    void SerializeView(CVexoArchive& ar) override {
        if (ar.IsStoring()) {
            ar << static_cast<uint32_t>(bytes.size());
            for (uint8_t b : bytes) ar << b;
            return;
        }
        uint32_t n = 0;
        ar >> n;
        bytes.resize(n);
        for (uint8_t& b : bytes) ar >> b;
    }
};

// A file opened into a new window's document takes the base document's
// settings, code and first stored view, records no step, and a base
// without stored views gives nothing.
TEST_F(ProjectXmlRefusal, ANewWindowsDocumentTakesTheBaseDocumentsView) {
    CVexoDoc source;
    BuildPlainPlan(source);
    const std::wstring file = folder.File("plan.xml");
    ASSERT_TRUE(SaveMSPXML(source, file).ok);
    CVexoDoc::SetViewFactory([](CVexoDoc&) { return std::make_unique<BytesView>(); });
    CVexoDoc base;
    base.GetProject(0)->Code = L"TEMPLATE";
    auto stored = std::make_unique<BytesView>();
    stored->bytes = {7, 0, 255, 42};
    for (bool withView : {true, false}) {
        SCOPED_TRACE(withView ? "base with a view" : "base without views");
        base.Views.clear();
        if (withView) base.Views.push_back(std::make_unique<BytesView>(*stored));
        CVexoDoc doc;
        const size_t steps = doc.UndoStack.size();
        const projxml::ImportResult r = projxml::OpenInNewDocument(doc, file, &base);
        ASSERT_TRUE(r.ok) << ToUtf8(r.error);
        EXPECT_EQ(doc.GetProject(0)->Tasks.GetSize(), source.GetProject(0)->Tasks.GetSize());
        EXPECT_EQ(doc.UndoStack.size(), steps) << "no step in a new document";
        EXPECT_EQ(doc.GetProject(0)->Code == L"TEMPLATE", withView);
        ASSERT_EQ(doc.Views.size(), withView ? 1u : 0u);
        if (withView) {
            EXPECT_EQ(static_cast<BytesView&>(*doc.Views.front()).bytes, stored->bytes);
        }
    }
    // A refused file leaves the new document without the base's view.
    const std::wstring broken = folder.File("broken.xml");
    WriteText(broken, Project(Task(1) + "<Task><UID>1</UID>"));
    base.Views.clear();
    base.Views.push_back(std::make_unique<BytesView>(*stored));
    CVexoDoc doc;
    EXPECT_FALSE(projxml::OpenInNewDocument(doc, broken, &base).ok);
    EXPECT_TRUE(doc.Views.empty());
    CVexoDoc::SetViewFactory(nullptr);
}

// Damaged copies of an exported file: each is read or refused, and a
// refused one leaves the document's bytes as they were.
TEST(ProjectXmlFuzz, DamagedFilesAreReadOrRefused) {
    FixedNow now;
    ScriptedMessageHost host;
    TempFolder folder{"lumora_projxml"};
    CVexoDoc source;
    BuildPlainPlan(source);
    const std::wstring exported = folder.File("plan.xml");
    ASSERT_TRUE(SaveMSPXML(source, exported).ok);
    const std::string text = ReadText(exported);
    CVexoDoc doc;
    LoadSample(doc, folder);
    std::vector<uint8_t> before = Bytes(doc);
    const int first = FuzzFirstCase(), count = FuzzIterations(60);
    int refused = 0;
    for (int i = first; i < first + count; ++i) {
        std::mt19937 rng(static_cast<uint32_t>(i));
        std::string damaged = text;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < edits && !damaged.empty(); ++k) {
            const size_t at = rng() % damaged.size();
            switch (rng() % 4) {
                case 0: damaged[at] = static_cast<char>(rng() % 256); break;
                case 1: damaged.erase(at, 1 + rng() % 40); break;
                case 2: damaged.insert(at, damaged.substr(rng() % damaged.size(), 1 + rng() % 60)); break;
                default: damaged.resize(at); break;
            }
        }
        const std::wstring file = folder.File("damaged.xml");
        WriteText(file, damaged);
        const projxml::ImportResult r = OpenMSPXML(doc, file);
        if (!r.ok) {
            ++refused;
            ASSERT_TRUE(Bytes(doc) == before) << "case " << i;
        } else {
            before = Bytes(doc);
        }
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace lumora::test
