#include <gtest/gtest.h>

#include "ProjectXmlFixture.h"
#include "document/SampleProject.h"
#include "exchange/OwnXml.h"
#include "exchange/XmlUpdate.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

using xmlupdate::UpdateFromMSPXML;
using xmlupdate::UpdateFromXML;
using xmlupdate::UpdateResult;

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string Project(const std::string& body) {
    return std::string(kHead) + "<Project xmlns=\"http://schemas.microsoft.com/project\">\n<Tasks>\n" + body +
           "</Tasks>\n</Project>\n";
}

std::string Task(int uid, const std::string& more = "", const std::string& before = "") {
    return "<Task>" + before + "<UID>" + std::to_string(uid) + "</UID><ID>" + std::to_string(uid) + "</ID><Name>T" +
           std::to_string(uid) + "</Name><OutlineNumber>" + std::to_string(uid) +
           "</OutlineNumber><OutlineLevel>1</OutlineLevel><Duration>PT16H0M0S</Duration>" + more + "</Task>\n";
}

std::string OwnFile(const std::string& sections) {
    return std::string(kHead) + "<Projects>\n<Project><Name>P</Name></Project>\n" + sections + "</Projects>\n";
}

std::vector<std::wstring> Lines(const std::wstring& report) {
    std::vector<std::wstring> lines;
    size_t at = 0;
    while (at < report.size()) {
        const size_t end = report.find(L"\r\n", at);
        EXPECT_NE(end, std::wstring::npos) << "a line without CR LF";
        if (end == std::wstring::npos) break;
        lines.push_back(report.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::wstring LabelOf(CVexoDoc& doc, int id) {
    std::wstring label;
    if (CBaseData* t = doc.GetProject(0)->Tasks.FindById(id)) t->GetLabel(label, 3);
    return label;
}

class XmlUpdate : public ::testing::Test {
protected:
    FixedNow now;
    ScriptedMessageHost host;
    TempFolder folder{"lumora_xmlupdate"};

    std::wstring Write(const char* name, const std::string& text) {
        const std::wstring file = folder.File(name);
        WriteText(file, text);
        return file;
    }

    // Tasks 1 to 3, read from project XML.
    void ThreeTasks(CVexoDoc& doc) {
        const std::wstring file = Write("base.xml", Project(Task(1) + Task(2) + Task(3)));
        ASSERT_TRUE(projxml::OpenMSPXML(doc, file, {.record = false}).ok);
    }
};

// The project XML update's cases, each on tasks 1, 2 and 3: the report's
// lines in order and what the document holds after.
TEST_F(XmlUpdate, ProjectXmlCases) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::wstring> lines;  // with "T<n>" for task n's label
        std::vector<int> ids;             // the project's task ids after
        const wchar_t* name1;             // task 1's name after
    } cases[] = {
        {"new percent complete",
         Project(Task(1, "<PercentComplete>50</PercentComplete>") + Task(2, "<PercentComplete>0</PercentComplete>") +
                 Task(3, "<PercentComplete>100</PercentComplete>")),
         {L"T1: % = 50", L"T2: % = 0", L"T3: % = 100"},
         {1, 2, 3},
         L"T1"},
        {"unknown UID added, missing removed", Project(Task(1) + Task(2) + Task(9)), {L"T9: Added", L"T3: Removed"}, {1, 2, 9}, L"T1"},
        {"values before UID go with the dropped object",
         Project(Task(1, "", "<Name>Renamed</Name><PercentComplete>40</PercentComplete>") + Task(2) + Task(3)),
         {},
         {1, 2, 3},
         L"T1"},
        {"the summary task UID 0 is left out", Project(Task(0) + Task(1) + Task(2) + Task(3)), {}, {1, 2, 3}, L"T1"},
        {"a task without UID gets a fresh id",
         Project(Task(1) + Task(2) + Task(3) + "<Task><Name>T8</Name><OutlineNumber>8</OutlineNumber></Task>\n"),
         {L"T8: Added"}, {1, 2, 3, 0}, L"T1"},
        {"no tasks: every task removed", Project(""), {L"T1: Removed", L"T2: Removed", L"T3: Removed"}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVexoDoc doc;
        ThreeTasks(doc);
        std::wstring percent;
        doc.GetProject(0)->Tasks.GetFieldName(TaskField::ActDurPct, percent);
        std::map<int, std::wstring> before;
        for (int id : {1, 2, 3}) before[id] = LabelOf(doc, id);
        const UpdateResult r = UpdateFromMSPXML(doc, Write("update.xml", c.file));
        ASSERT_TRUE(r.ok) << ToUtf8(r.error);
        // A line starts with the task's label as it was when the line was
        // written: the label before for the file's old tasks.
        const std::vector<std::wstring> lines = Lines(r.report);
        ASSERT_EQ(lines.size(), c.lines.size()) << ToUtf8(r.report);
        for (size_t k = 0; k < lines.size(); ++k) {
            std::wstring want = c.lines[k];
            const int id = want[1] - L'0';
            if (before.count(id)) want.replace(0, 2, before[id]);
            if (const size_t at = want.find(L"%"); at != std::wstring::npos) want.replace(at, 1, percent);
            EXPECT_TRUE(lines[k].size() >= want.size() && lines[k].ends_with(want)) << ToUtf8(lines[k]) << " / " << ToUtf8(want);
            if (!before.count(id)) {
                EXPECT_NE(lines[k], want) << "a new task's line starts with its label";
            }
        }
        CProject* p = doc.GetProject(0);
        std::vector<int> ids;
        p->Tasks.ForEachInOutline([&](CBaseHier* h) { ids.push_back(h->Id); });
        ASSERT_EQ(ids.size(), c.ids.size());
        std::set<int> distinct(ids.begin(), ids.end());
        EXPECT_EQ(distinct.size(), ids.size()) << "two tasks of one id";
        for (size_t k = 0; k < ids.size(); ++k) {
            if (c.ids[k] != 0) EXPECT_EQ(ids[k], c.ids[k]);
            else EXPECT_GT(ids[k], 3);  // a fresh id
        }
        if (c.name1) {
            EXPECT_EQ(static_cast<CTask*>(p->Tasks.FindById(1))->Name, c.name1);
        }
        EXPECT_TRUE(host.shown.empty());
        EXPECT_EQ(doc.UndoCaptions().size(), 1u);
    }
}

// The percent complete of the file reaches the task.
TEST_F(XmlUpdate, ProgressReachesTheTask) {
    CVexoDoc doc;
    ThreeTasks(doc);
    ASSERT_TRUE(UpdateFromMSPXML(doc, Write("u.xml", Project(Task(1) + Task(2, "<PercentComplete>50</PercentComplete>") + Task(3)))).ok);
    auto* t2 = static_cast<CTask*>(doc.GetProject(0)->Tasks.FindById(2));
    std::wstring text;
    t2->GetFieldText(TaskField::ActDurPct, text);
    EXPECT_NE(text.find(L"50"), std::wstring::npos) << ToUtf8(text);
}

// An update runs the schedule once, in its commit's upkeep; a second run
// after it changes nothing, in both forms of the file.
TEST_F(XmlUpdate, TheOneRunOfAnUpdateLeavesNothingForAnotherRun) {
    for (bool own : {false, true}) {
        CVexoDoc once, twice;
        ThreeTasks(once);
        ThreeTasks(twice);
        const std::wstring file =
            Write("u.xml", Project(Task(1) + Task(2, "<PercentComplete>50</PercentComplete>") + Task(3) + Task(4)));
        const std::wstring ownFile = folder.File("own.xml");
        if (own) {
            // The own file carries the progress of the project file's update.
            ASSERT_TRUE(UpdateFromMSPXML(once, file).ok);
            ASSERT_TRUE(UpdateFromMSPXML(twice, file).ok);
            ASSERT_TRUE(ownxml::SaveXML(once, ownFile).ok);
        }
        auto update = [&](CVexoDoc& doc) { return own ? UpdateFromXML(doc, ownFile) : UpdateFromMSPXML(doc, file); };
        ASSERT_TRUE(update(once).ok);
        ASSERT_TRUE(update(twice).ok);
        twice.RecalcAll();
        EXPECT_EQ(Summary(once, false, true, true), Summary(twice, false, true, true)) << (own ? "own" : "project") << " XML";
    }
}

// Own XML: each kind looks its id up in its own collection; a task of an
// unknown id is added, a missing one removed; an assignment naming no task
// is left out and listed.
TEST_F(XmlUpdate, OwnXmlMatchesEachKindInItsOwnCollection) {
    CVexoDoc doc;
    ThreeTasks(doc);
    const int pools = doc.TaskPools().GetSize();
    const std::string file =
        OwnFile("<TaskPools><TaskPool><ID>2</ID><Name>Pool</Name></TaskPool></TaskPools>\n"
                "<Tasks><Task><Name>Dropped</Name><ID>1</ID></Task><Task><ID>2</ID><Name>Two</Name></Task>"
                "<Task><ID>40</ID><Name>Forty</Name></Task></Tasks>\n"
                "<Resources><Assignment><ID>5</ID><Name>Nobody</Name></Assignment></Resources>\n");
    const UpdateResult r = UpdateFromXML(doc, Write("own.xml", file));
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    CProject* p = doc.GetProject(0);
    EXPECT_EQ(doc.TaskPools().GetSize(), pools + 1) << "a task pool of a task's id is a new pool";
    ASSERT_NE(p->Tasks.FindById(1), nullptr);
    EXPECT_EQ(static_cast<CTask*>(p->Tasks.FindById(1))->Name, L"T1");
    EXPECT_EQ(static_cast<CTask*>(p->Tasks.FindById(2))->Name, L"Two");
    EXPECT_EQ(p->Tasks.FindById(3), nullptr);
    ASSERT_NE(p->Tasks.FindById(40), nullptr);
    EXPECT_EQ(p->Assignments.GetSize(), 0);
    const std::vector<std::wstring> lines = Lines(r.report);
    ASSERT_EQ(lines.size(), 3u) << ToUtf8(r.report);
    EXPECT_TRUE(lines[0].ends_with(L"Forty: Added")) << ToUtf8(lines[0]);
    EXPECT_EQ(lines[1], L"Nobody: Skipped, it names no task");
    EXPECT_TRUE(lines[2].ends_with(L"T3: Removed")) << ToUtf8(lines[2]);
}

// Updating a document from its own export changes no byte and reports
// nothing; from its project XML export, progress lines only.
TEST_F(XmlUpdate, OwnExportsChangeNothing) {
    CVexoDoc doc;
    LoadSample(doc, folder);
    const std::vector<uint8_t> before = Bytes(doc);
    const std::wstring own = folder.File("own.xml");
    ASSERT_TRUE(ownxml::SaveXML(doc, own).ok);
    const UpdateResult r = UpdateFromXML(doc, own);
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    EXPECT_EQ(r.report, L"");
    EXPECT_TRUE(Bytes(doc) == before);

    const std::wstring msp = folder.File("msp.xml");
    ASSERT_TRUE(projxml::SaveMSPXML(doc, msp).ok);
    const UpdateResult m = UpdateFromMSPXML(doc, msp);
    ASSERT_TRUE(m.ok) << ToUtf8(m.error);
    EXPECT_EQ(m.added, 0);
    EXPECT_EQ(m.removed, 0);
    std::wstring percent, start, finish;
    CTaskArray& tasks = doc.GetProject(0)->Tasks;
    tasks.GetFieldName(TaskField::ActDurPct, percent);
    tasks.GetFieldName(TaskField::ActStart, start);
    tasks.GetFieldName(TaskField::ActFinish, finish);
    for (const std::wstring& line : Lines(m.report)) {
        const bool progress = line.find(L": " + percent + L" = ") != std::wstring::npos ||
                              line.find(L": " + start + L" = ") != std::wstring::npos ||
                              line.find(L": " + finish + L" = ") != std::wstring::npos;
        EXPECT_TRUE(progress) << ToUtf8(line);
    }
}

// An update that adds and removes tasks, links and assignments with them,
// is one step: undo gives the bytes before, redo the updated ones.
TEST_F(XmlUpdate, OneUndoStepRestoresTheWholeModel) {
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "own XML" : "project XML");
        CVexoDoc doc;
        LoadSample(doc, folder);
        CProject* p = doc.GetProject(0);
        ASSERT_GT(p->Links.GetSize(), 0);
        ASSERT_GT(p->Assignments.GetSize(), 0);
        std::vector<int> ids;
        for (CBaseData* d : p->Tasks) ids.push_back(d->Id);
        ASSERT_GE(ids.size(), 3u);
        const int links = p->Links.GetSize(), assignments = p->Assignments.GetSize();
        const std::vector<uint8_t> before = Bytes(doc);
        const size_t steps = doc.UndoCaptions().size();
        std::string file;
        if (own) {
            file = OwnFile("<Tasks><Task><ID>" + std::to_string(ids[0]) + "</ID></Task><Task><ID>" + std::to_string(ids[1]) +
                           "</ID></Task><Task><ID>90001</ID><Name>New</Name><OutlineNumber>9</OutlineNumber></Task></Tasks>\n");
        } else {
            file = Project(Task(ids[0]) + Task(ids[1]) + Task(90001));
        }
        const UpdateResult r = own ? UpdateFromXML(doc, Write("u.xml", file)) : UpdateFromMSPXML(doc, Write("u.xml", file));
        ASSERT_TRUE(r.ok) << ToUtf8(r.error);
        EXPECT_EQ(r.added, 1);
        EXPECT_EQ(r.removed, static_cast<int>(ids.size()) - 2);
        const std::vector<uint8_t> updated = Bytes(doc);
        EXPECT_FALSE(updated == before);
        ASSERT_EQ(doc.UndoCaptions().size(), steps + 1);
        ASSERT_EQ(doc.Undo(), 1);
        EXPECT_TRUE(Bytes(doc) == before);
        EXPECT_EQ(doc.GetProject(0)->Links.GetSize(), links);
        EXPECT_EQ(doc.GetProject(0)->Assignments.GetSize(), assignments);
        ASSERT_EQ(doc.Redo(), 1);
        EXPECT_TRUE(Bytes(doc) == updated);
    }
}

// Refused: no byte changes, no step, no report, one message with the reason.
TEST_F(XmlUpdate, BrokenFilesChangeNothing) {
    const std::string whole = Project(Task(1) + Task(2) + Task(9));
    const std::string doctype = std::string(kHead) +
                                "<!DOCTYPE Project [\n<!ENTITY a \"ha\">\n]>\n"
                                "<Project xmlns=\"http://schemas.microsoft.com/project\"><Tasks><Task><UID>1</UID><Name>&a;</Name></Task></Tasks></Project>\n";
    const std::string big = Project("<Task><UID>9</UID><Name>" + std::string(10 * 1024 * 1024, 'x') + "</Name></Task>\n");
    const std::string ownCut = OwnFile("<Tasks><Task><ID>9</ID><Name>N</Name></Task><Task><ID>1");
    struct Case {
        const char* name;
        bool own;
        std::string text;
        const char* reason;
    } cases[] = {
        {"own XML given to the project XML update", false, OwnFile("<Tasks><Task><ID>1</ID></Task></Tasks>"), "not project XML"},
        {"project XML given to the own XML update", true, whole, "not the program's own XML"},
        {"cut off mid-task", false, whole.substr(0, whole.rfind("<Name>T9")), ""},
        {"cut off mid-task, own XML", true, ownCut, ""},
        {"a document type", false, doctype, "document type"},
        {"a document type, own XML", true,
         std::string(kHead) + "<!DOCTYPE Projects [\n<!ENTITY a \"ha\">\n]>\n<Projects><Tasks><Task><ID>1</ID></Task></Tasks></Projects>\n",
         "document type"},
        {"a 10 MB name", false, big, ""},
        {"two tasks of one UID", false, Project(Task(1) + Task(7) + Task(7)), "two elements of the id 7"},
        {"two tasks of one ID, own XML", true, OwnFile("<Tasks><Task><ID>2</ID></Task><Task><ID>2</ID></Task></Tasks>"),
         "two elements of the id 2"},
        {"empty file", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVexoDoc doc;
        ThreeTasks(doc);
        const std::vector<uint8_t> before = Bytes(doc);
        const size_t steps = doc.UndoCaptions().size();
        host.shown.clear();
        const std::wstring file = Write("broken.xml", c.text);
        const UpdateResult r = c.own ? UpdateFromXML(doc, file) : UpdateFromMSPXML(doc, file);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.report, L"");
        EXPECT_NE(ToUtf8(r.error).find(c.reason), std::string::npos) << ToUtf8(r.error);
        EXPECT_TRUE(Bytes(doc) == before);
        EXPECT_EQ(doc.UndoCaptions().size(), steps);
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0].text, r.error);
        EXPECT_EQ(doc.GetProject(0)->Tasks.GetSize(), 3);
    }
}

}  // namespace
}  // namespace lumora::test
