// A table's files: text, CSV, XML and workbook exports of the sample's task
// table, read back into a new document and by outside readers (Python's csv
// module and openpyxl, xmllint); a UniqueID column updates tasks in place;
// an import is one undo step; bad files leave the document as it was.
#include <gtest/gtest.h>
#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>

#include "document/SampleProject.h"
#include "document/UndoFixture.h"
#include "FuzzMutate.h"
#include "TempFolder.h"
#include "model/core/Globals.h"
#include "model/records/ListSearchSteps.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/DelimitedText.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/Workbook.h"
#include "views/CommandTable.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/SheetQuantities.h"
#include "views/grid/TableExchange.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

// The cells that break naive files.
const wchar_t* const kTricky[] = {L"semi;colon", L"say \"hi\"", L"two\nlines", L"=cmd|' /C calc'!A0", L"-5",
                                  L"=1+1"};

struct ScriptedHost : ITableFileHost {
    bool AskPath(bool, const std::wstring&, const std::wstring&, std::wstring& path, int& filterIndex) override {
        if (paths.empty()) return false;
        path = paths.front();
        paths.erase(paths.begin());
        filterIndex = filter;
        return true;
    }
    int ChooseSheet(const std::vector<std::wstring>& c) override {
        choices = c;
        return pick;
    }
    void OpenFile(const std::wstring& path) override { opened.push_back(path); }
    std::vector<std::wstring> paths, opened, choices;
    int filter = 0, pick = 0;
};

// The task table of a document with the columns the tests read: name,
// UniqueID, outline number, a date and an amount.
struct TaskTable {
    explicit TaskTable(CVexoDoc& d) : doc(d), bound(d, 1) {
        CGridColumnArray& set = bound.table.GetColumns();
        while (set.GetSize() > 1) set.RemoveAt(1);
        CBaseArray* tasks = bound.table.GetDataArray();
        for (int f : {TaskField::Name, TaskField::UniqueID, TaskField::Hier, TaskField::MustStart, TaskField::PlanAmount})
            set.AddColumn(tasks, f, 80);
        bound.table.CodeField = TaskField::Hier;
        Rebuild();
    }
    void Rebuild() {
        bound.table.DeleteRows();
        for (int i = 0; i < Tasks().GetSize(); ++i) bound.table.AddRow(Tasks().GetAt(i));
        bound.table.RowsChanged();
    }
    CTaskArray& Tasks() { return doc.GetProject(0)->Tasks; }
    CTask* Task(int i) { return static_cast<CTask*>(Tasks().GetAt(i)); }
    CVexoDoc& doc;
    BoundTable bound;
};

// The sample with tricky names, unique ids, must-starts with a time of day
// and amounts with decimals.
void Prepare(CVexoDoc& doc) {
    BuildSampleProject(doc);
    CTaskArray& tasks = doc.GetProject(0)->Tasks;
    for (int i = 0; i < tasks.GetSize(); ++i) {
        auto* t = static_cast<CTask*>(tasks.GetAt(i));
        if (i < static_cast<int>(std::size(kTricky))) t->Name = kTricky[i];
        t->ExtraForWrite().UniqueID = Format(L"U%d", 100 + i);
        t->SetDateValue(TaskField::MustStart, TIME::MakeTime(2026, 3, 2 + i, 10, 30));
        t->Plan.Amount = 12.5 + i;
    }
}

struct TableExchange : ::testing::Test {
    void SetUp() override { SetTableFileHost(&host); }
    void TearDown() override { SetTableFileHost(nullptr); }
    TableSettingsGuard settings;
    UndoOptions undo;
    PinnedClock clock;
    ScriptedMessageHost messages;
    ScriptedHost host;
    TempFolder dir;
};

std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs a Python check with Debian's interpreter; the script prints "ok".
std::string RunPython(const std::string& script, const fs::path& folder) {
    const fs::path file = folder / "check.py";
    std::ofstream(file) << script;
    const fs::path out = folder / "check.out";
    const std::string command = "/usr/bin/python3 '" + file.string() + "' > '" + out.string() + "' 2>&1";
    const int rc = std::system(command.c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return rc == 0 ? text : "exit " + std::to_string(rc) + ": " + text;
}

void ExpectSameTasks(TaskTable& a, TaskTable& b, bool times) {
    b.Rebuild();
    ASSERT_EQ(a.Tasks().GetSize(), b.Tasks().GetSize());
    for (int i = 0; i < a.Tasks().GetSize(); ++i) {
        SCOPED_TRACE(i);
        CTask* x = a.Task(i);
        CTask* y = b.Task(i);
        EXPECT_EQ(x->Name, y->Name);
        EXPECT_EQ(x->Extra().UniqueID, y->Extra().UniqueID);
        EXPECT_EQ(x->OutlineNumber, y->OutlineNumber);
        EXPECT_EQ(x->Level, y->Level);
        if (times) {
            EXPECT_EQ(x->GetDateValue(TaskField::MustStart), y->GetDateValue(TaskField::MustStart));
        } else {
            EXPECT_EQ(TIME::DayStart(x->GetDateValue(TaskField::MustStart)),
                      TIME::DayStart(y->GetDateValue(TaskField::MustStart)));
        }
        // A text carries the amount as the table shows it, a workbook the
        // amount itself.
        if (times) {
            EXPECT_DOUBLE_EQ(x->Plan.Amount, y->Plan.Amount);
        } else {
            EXPECT_EQ(a.bound.table.CellText(5, i), b.bound.table.CellText(5, i));
        }
    }
}

TEST_F(TableExchange, TextGoesOutQuotedAndComesBackEqualInOneStep) {
    CVexoDoc source;
    Prepare(source);
    TaskTable from(source);
    const std::wstring file = dir.File("tasks.txt");
    for (bool utf16 : {true, false}) {
        SCOPED_TRACE(utf16);
        std::wstring error;
        ASSERT_TRUE(ExportTableText(from.bound.table, file, utf16, error)) << ToUtf8(error);
        const std::string bytes = ReadBytes(file);
        EXPECT_EQ(bytes.substr(0, 2) == "\xFF\xFE", utf16) << "UTF-16 carries its mark";
        const std::wstring text = DecodeTextFile(bytes, false);
        EXPECT_NE(text.find(L"\"semi;colon\""), std::wstring::npos);
        EXPECT_NE(text.find(L"'=cmd|' /C calc'!A0"), std::wstring::npos) << "the formula guard";
        EXPECT_NE(text.find(L"\n-5;"), std::wstring::npos) << "a number keeps no guard";
        EXPECT_EQ(text.find(L"\r\n", text.size() - 2), std::wstring::npos) << "no break after the last line";

        CVexoDoc target;
        TaskTable into(target);
        const size_t steps = target.UndoStack.size();
        // The file dialog's first filter: UTF-16 when unmarked; the mark and
        // the bytes decide either way.
        ASSERT_TRUE(ImportTableText(into.bound.table, file, true, error)) << ToUtf8(error);
        EXPECT_EQ(target.UndoStack.size(), steps + 1) << "one step";
        ExpectSameTasks(from, into, false);
        EXPECT_EQ(target.Undo(), 1);
        EXPECT_EQ(into.Tasks().GetSize(), 0) << "one Undo empties it";
    }
}

// The reader takes a TAB anywhere outside quotes for the separator, and a
// comma when no ";" stands outside quotes: a name with a TAB, and a name with
// a comma in a table of one column, come back whole.
TEST_F(TableExchange, TabsAndCommasDoNotSplitTheCellsThatHoldThem) {
    for (bool oneColumn : {false, true}) {
        SCOPED_TRACE(oneColumn);
        CVexoDoc source;
        Prepare(source);
        TaskTable from(source);
        from.Task(0)->Name = L"Smith, John";
        from.Task(1)->Name = L"tab\there";
        if (oneColumn) {
            CGridColumnArray& set = from.bound.table.GetColumns();
            while (set.GetSize() > 2) set.RemoveAt(2);
        }
        const std::wstring file = dir.File("names.txt");
        std::wstring error;
        ASSERT_TRUE(ExportTableText(from.bound.table, file, false, error)) << ToUtf8(error);
        CVexoDoc target;
        TaskTable into(target);
        ASSERT_TRUE(ImportTableText(into.bound.table, file, false, error)) << ToUtf8(error);
        ASSERT_EQ(into.Tasks().GetSize(), from.Tasks().GetSize());
        for (int i = 0; i < from.Tasks().GetSize(); ++i) EXPECT_EQ(into.Task(i)->Name, from.Task(i)->Name) << i;
    }
}

TEST_F(TableExchange, AUniqueIdUpdatesItsTaskAndOthersAddTasks) {
    CVexoDoc doc;
    Prepare(doc);
    TaskTable table(doc);
    const int before = table.Tasks().GetSize();
    const std::wstring file = dir.File("keys.csv");
    std::ofstream(fs::path(file), std::ios::binary)
        << "Unique ID;Name\nu101;Renamed\n;Fresh one\nNEW;Twice\nNEW;Twice\nNoSuchField;x\n";
    std::wstring error;
    ASSERT_TRUE(ImportTableText(table.bound.table, file, false, error)) << ToUtf8(error);
    EXPECT_EQ(table.Task(1)->Name, L"Renamed") << "found without case";
    ASSERT_EQ(table.Tasks().GetSize(), before + 4) << "an empty key and an unknown one add tasks, each line one";
    EXPECT_EQ(table.Task(before)->Name, L"Fresh one");
    EXPECT_EQ(table.Task(before + 1)->Name, L"Twice");
    EXPECT_EQ(table.Task(before + 2)->Name, L"Twice");
    for (int i = 0; i < table.Tasks().GetSize(); ++i)
        EXPECT_FALSE(table.Task(i)->OutlineNumber.empty()) << "renumbered after the outline numbers were cleared";
}

// A predecessor column of unique ids, later rows and lists included, becomes
// finish-to-start links once every row is in; Undo takes them back too.
TEST_F(TableExchange, APredecessorColumnOfUniqueIdsBecomesLinks) {
    CVexoDoc doc;
    Prepare(doc);
    TaskTable table(doc);
    CProject& project = *doc.GetProject(0);
    const int links = project.Links.GetSize();
    const int before = table.Tasks().GetSize();
    const std::wstring file = dir.File("links.txt");
    std::ofstream(fs::path(file), std::ios::binary)
        << "Unique ID;Name;Predecessors;Planned start\r\n"
           "N1;First;n2;2.3.2026\r\n"
           "N2;Second;;2.3.2026\r\n"
           "N3;Third;\"N1;;N2;NOSUCH\";2.3.2026\r\n";
    std::wstring error;
    ASSERT_TRUE(ImportTableText(table.bound.table, file, false, error)) << ToUtf8(error);
    ASSERT_EQ(table.Tasks().GetSize(), before + 3);
    CTask* first = table.Task(before);
    CTask* second = table.Task(before + 1);
    CTask* third = table.Task(before + 2);
    ASSERT_EQ(third->Name, L"Third");
    auto predecessors = [](CTask* t) {
        std::vector<std::wstring> names;
        for (CLink* l : t->Links)
            if (l && l->Succ == t && l->Pred) {
                EXPECT_EQ(l->Type, LinkType::FinishStart);
                names.push_back(l->Pred->Name);
            }
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(predecessors(first), std::vector<std::wstring>{L"Second"}) << "a later row, found without case";
    EXPECT_TRUE(predecessors(second).empty());
    EXPECT_EQ(predecessors(third), (std::vector<std::wstring>{L"First", L"Second"})) << "a list, empty and unknown parts skipped";
    EXPECT_EQ(project.Links.GetSize(), links + 3);
    EXPECT_EQ(TIME::DayStart(second->GetMustStart()), TIME::MakeTime(2026, 3, 2)) << "an unlinked task keeps its start";
    EXPECT_EQ(third->GetMustStart(), 0) << "a linked task loses its fixed start";
    EXPECT_TRUE(third->Extra().PredecessorText.empty());
    EXPECT_EQ(doc.Undo(), 1);
    EXPECT_EQ(project.Links.GetSize(), links);
    EXPECT_EQ(table.Tasks().GetSize(), before);
}

// The predecessors as the table itself shows them ("FS 1.2  Name  place",
// the place's order in brackets) come back as the same links, of the same
// types, in a new document that has no unique ids and none of the places:
// from a workbook and from text, with the outline numbers in the file and
// without them.
TEST_F(TableExchange, ThePredecessorsATableShowsComeBackAsItsLinks) {
    CVexoDoc source;
    BuildSampleProject(source);
    CProject& from = *source.GetProject(0);
    // One start-to-start link, so that the type is read too.
    ASSERT_GT(from.Links.GetSize(), 2);
    static_cast<CLink*>(from.Links.GetAt(1))->Type = LinkType::StartStart;
    auto linksOf = [](CProject& p) {
        std::vector<std::tuple<std::wstring, std::wstring, int32_t>> out;
        for (CBaseData* d : p.Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->Pred && l->Succ) out.emplace_back(l->Pred->Name, l->Succ->Name, l->Type);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto expected = linksOf(from);
    struct Case {
        const char* name;
        bool workbook, outline;
    };
    for (const Case& c : {Case{"workbook with outline numbers", true, true}, Case{"workbook without", true, false},
                          Case{"text with outline numbers", false, true}, Case{"text without", false, false}}) {
        SCOPED_TRACE(c.name);
        BoundTable out(source, 1);
        CGridColumnArray& set = out.table.GetColumns();
        while (set.GetSize() > 1) set.RemoveAt(1);
        // The name first, the predecessors before the outline number.
        set.AddColumn(out.table.GetDataArray(), TaskField::Name, 80);
        set.AddColumn(out.table.GetDataArray(), TaskField::Predecessors, 80);
        if (c.outline) set.AddColumn(out.table.GetDataArray(), TaskField::Hier, 80);
        out.table.CodeField = TaskField::Hier;
        out.AddAllRows();
        out.table.RowsChanged();
        ASSERT_NE(out.table.CellText(2, 1).find(L"  "), std::wstring::npos)
            << "the second task shows its predecessor by number and name: " << ToUtf8(out.table.CellText(2, 1));
        const std::wstring file = dir.File(c.workbook ? "shown.xlsx" : "shown.txt");
        std::wstring error;
        ASSERT_TRUE(c.workbook ? ExportTableWorkbook(out.table, file, error) : ExportTableText(out.table, file, true, error))
            << ToUtf8(error);

        CVexoDoc target;
        BoundTable in(target, 1);
        ASSERT_TRUE(c.workbook ? ImportTableWorkbook(in.table, file, error) : ImportTableText(in.table, file, true, error))
            << ToUtf8(error);
        CProject& to = *target.GetProject(0);
        ASSERT_EQ(to.Tasks.GetSize(), from.Tasks.GetSize());
        EXPECT_EQ(linksOf(to), expected);
        for (CBaseData* d : to.Tasks) EXPECT_TRUE(static_cast<CTask*>(d)->Extra().PredecessorText.empty());
        EXPECT_EQ(target.Undo(), 1);
        EXPECT_EQ(to.Links.GetSize(), 0) << "the links are part of the import's step";
    }
}

// Into an empty list and into one that holds tasks, from text and from a
// workbook: Undo gives back the tasks and links as stored before the import
// and Redo those from after it.
TEST_F(TableExchange, UndoAndRedoOfAnImportGiveTheStoredTasksOfEitherSide) {
    CVexoDoc source;
    Prepare(source);
    TaskTable from(source);
    const std::wstring text = dir.File("tasks.txt"), book = dir.File("tasks.xlsx"), linked = dir.File("linked.txt");
    std::wstring error;
    ASSERT_TRUE(ExportTableText(from.bound.table, text, true, error)) << ToUtf8(error);
    ASSERT_TRUE(ExportTableWorkbook(from.bound.table, book, error)) << ToUtf8(error);
    std::ofstream(fs::path(linked), std::ios::binary) << "Unique ID;Name;Predecessors;Outline number\r\n"
                                                         "N1;First;;1\r\nN2;Second;N1;2\r\nN3;Third;N2;3\r\n";
    for (bool empty : {true, false}) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(testing::Message() << "empty " << empty << ", kind " << kind);
            CVexoDoc target;
            if (!empty) {
                // Tasks of other unique ids: the import adds its own.
                Prepare(target);
                for (int i = 0; i < target.GetProject(0)->Tasks.GetSize(); ++i)
                    static_cast<CTask*>(target.GetProject(0)->Tasks.GetAt(i))->ExtraForWrite().UniqueID = Format(L"K%d", i);
            }
            TaskTable into(target);
            CProject& project = *target.GetProject(0);
            // After a run: a workbook's import leaves the run to the planner,
            // and undo and redo run it.
            auto stored = [&] {
                target.RecalcAll();
                ClearStamps(target);
                return StoredImage(target, [&](CVexoArchive& ar) {
                    project.Tasks.SerializeAll(ar);
                    project.Links.SerializeAll(ar);
                });
            };
            const std::wstring before = stored();
            const int tasks = project.Tasks.GetSize(), links = project.Links.GetSize();
            const bool ok = kind == 1 ? ImportTableWorkbook(into.bound.table, book, error)
                                      : ImportTableText(into.bound.table, kind == 0 ? text : linked, true, error);
            ASSERT_TRUE(ok) << ToUtf8(error);
            EXPECT_EQ(project.Tasks.GetSize(), tasks + (kind == 2 ? 3 : from.Tasks().GetSize()));
            if (kind == 2) {
                EXPECT_EQ(project.Links.GetSize(), links + 2);
            }
            const std::wstring after = stored();
            ASSERT_EQ(target.Undo(), 1);
            EXPECT_EQ(stored(), before) << "undone";
            ASSERT_EQ(target.Redo(), 1);
            EXPECT_EQ(stored(), after) << "redone";
        }
    }
}

TEST_F(TableExchange, BadTextFilesAreToldAndChangeNothing) {
    CVexoDoc doc;
    Prepare(doc);
    TaskTable table(doc);
    const DocumentImage before = Canonical(doc);
    const size_t steps = doc.UndoStack.size();
    struct Case {
        const char* bytes;
        const wchar_t* reason;
    };
    for (const Case& c : {Case{"Name;Unique ID\n\"open;U1\nnext;U2\n", L"line 2 is never closed"},
                          Case{"", L"is empty"}}) {
        const std::wstring file = dir.File("bad.txt");
        std::ofstream(fs::path(file), std::ios::binary) << c.bytes;
        host.paths = {file};
        messages.shown.clear();
        EXPECT_TRUE(RunTableFileCommand(table.bound.table, TableFileCmd::ImportText));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].text.find(c.reason), std::wstring::npos) << ToUtf8(messages.shown[0].text);
        EXPECT_EQ(doc.UndoStack.size(), steps);
        EXPECT_TRUE(Canonical(doc) == before);
    }
    host.paths = {dir.File("missing.txt")};
    messages.shown.clear();
    RunTableFileCommand(table.bound.table, TableFileCmd::ImportText);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(L"cannot be opened"), std::wstring::npos);
}

TEST_F(TableExchange, CsvShowsTheSafeFormToPythonsReader) {
    CVexoDoc doc;
    Prepare(doc);
    TaskTable table(doc);
    table.Task(1)->OutlineNumber = L"1.1";
    const std::wstring csv = TableCsv(table.bound.table);
    EXPECT_EQ(csv.rfind(L"Row;", 0), 0u) << "column 0's caption first";
    EXPECT_NE(csv.find(L";=\"1.1\";"), std::wstring::npos) << "an outline number stays a text";
    EXPECT_NE(csv.find(L"\"say \"\"hi\"\"\""), std::wstring::npos) << "quotes doubled";
    EXPECT_EQ(csv.find(L"\r"), std::wstring::npos) << "lines end in LF";
    const std::wstring file = dir.File("Excel.csv");
    std::wstring error;
    ASSERT_TRUE(ExportTableCsv(table.bound.table, file, error));
    const std::string out = RunPython(
        "import csv, sys\n"
        "rows = list(csv.reader(open(sys.argv[0].replace('check.py', 'Excel.csv'), encoding='utf-16', newline=''), "
        "delimiter=';'))\n"
        "names = [r[1] for r in rows[1:7]]\n"
        "want = ['semi;colon', 'say \"hi\"', 'two\\nlines', \"'=cmd|' /C calc'!A0\", '-5', \"'=1+1\"]\n"
        "assert names == want, names\n"
        "assert rows[0][1] == 'Name', rows[0]\n"
        "print('ok')\n",
        dir.path);
    EXPECT_EQ(out, "ok\n");
    // Read back as a table text: the same names.
    CVexoDoc target;
    TaskTable into(target);
    ASSERT_TRUE(ImportTableText(into.bound.table, file, true, error)) << ToUtf8(error);
    for (size_t i = 0; i < std::size(kTricky); ++i) EXPECT_EQ(into.Task(static_cast<int>(i))->Name, kTricky[i]);
}

TEST_F(TableExchange, XmlNamesAreMadeValidAndTheFilePassesXmllint) {
    struct Case {
        const wchar_t* caption;
        const wchar_t* name;
    };
    for (const Case& c : {Case{L"Name", L"Name"}, Case{L"Unique ID", L"Unique_ID"}, Case{L"1st", L"_1st"},
                          Case{L"", L"Column"}, Case{L"a:b<c>", L"a_b_c_"}, Case{L"-x", L"_-x"},
                          Case{L"Päivä", L"Päivä"}, Case{L"%", L"_"}})
        EXPECT_EQ(XmlElementName(c.caption), c.name) << ToUtf8(c.caption);
    CVexoDoc doc;
    Prepare(doc);
    TaskTable table(doc);
    const std::wstring file = dir.File("table.xml");
    std::wstring error;
    ASSERT_TRUE(ExportTableXml(table.bound.table, file, error)) << ToUtf8(error);
    const std::string command = "xmllint --noout '" + fs::path(file).string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::string text = ReadBytes(file);
    EXPECT_NE(text.find("<Unique_ID>U100</Unique_ID>"), std::string::npos);
    EXPECT_NE(text.find("semi;colon"), std::string::npos);
    // No rows: an empty table.
    table.bound.table.DeleteRows();
    ASSERT_TRUE(ExportTableXml(table.bound.table, file, error));
    const std::string empty = ReadBytes(file);
    EXPECT_EQ(empty.find("<Row"), std::string::npos);
    EXPECT_NE(empty.find("<Table"), std::string::npos);
}

TEST_F(TableExchange, WorkbookHasASheetPerSetAndComesBackWithTimesInOneStep) {
    CVexoDoc source;
    Prepare(source);
    TaskTable from(source);
    // A second column set with the name alone.
    CGridTable& t = from.bound.table;
    t.InsertDefaultSheet(1, L"Short");
    CGridColumnArray& second = t.GetColumns(1, 1);
    while (second.GetSize() > 1) second.RemoveAt(1);
    second.AddColumn(t.GetDataArray(), TaskField::Name, 80);
    t.GetLayout().CurrentSheet = 0;
    const std::wstring file = dir.File("tasks.xlsx");
    std::wstring error;
    ASSERT_TRUE(ExportTableWorkbook(t, file, error)) << ToUtf8(error);
    EXPECT_EQ(t.GetLayout().CurrentSheet, 0) << "the current set stays";
    Workbook book;
    ASSERT_TRUE(ReadWorkbook(file, book, error)) << ToUtf8(error);
    ASSERT_EQ(book.Sheets.size(), 2u);
    EXPECT_EQ(book.Sheets[1].Name, L"Short");
    EXPECT_EQ(book.Sheets[1].LastColumn, 1);
    EXPECT_EQ(book.Sheets[1].LastRow, from.Tasks().GetSize() + 1) << "every row on every sheet";

    const std::string out = RunPython(
        "import datetime, sys, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[0].replace('check.py', 'tasks.xlsx'))\n"
        "assert len(wb.worksheets) == 2, wb.sheetnames\n"
        "ws = wb.worksheets[0]\n"
        "head = [c.value for c in ws[1]]\n"
        "assert head[0] == 'Name', head\n"
        "start, amount = 3, 4\n"
        "row = [c.value for c in ws[2]]\n"
        "assert isinstance(row[start], datetime.datetime), row\n"
        "assert row[start] == datetime.datetime(2026, 3, 2, 10, 30), row[start]\n"
        "assert isinstance(row[amount], (int, float)) and not isinstance(row[amount], bool), row\n"
        "assert ws.cell(7, 1).value == '=1+1' and ws.cell(7, 1).data_type == 's', ws.cell(7, 1).data_type\n"
        "assert ws.cell(5, 1).value == '=cmd|\\' /C calc\\'!A0'\n"
        "print('ok')\n",
        dir.path);
    EXPECT_EQ(out, "ok\n");

    CVexoDoc target;
    TaskTable into(target);
    ASSERT_TRUE(ImportTableWorkbook(into.bound.table, file, error)) << ToUtf8(error);
    EXPECT_EQ(host.choices, (std::vector<std::wstring>{L"Sheet 1", L"Short"})) << "two sheets: the choice is asked";
    ExpectSameTasks(from, into, true);
    EXPECT_EQ(target.UndoStack.size(), 1u);
    EXPECT_EQ(target.Undo(), 1);
    EXPECT_EQ(into.Tasks().GetSize(), 0);

    host.pick = -1;
    EXPECT_FALSE(ImportTableWorkbook(into.bound.table, file, error));
    EXPECT_TRUE(error.empty()) << "a cancelled choice is no failure";
    EXPECT_EQ(into.Tasks().GetSize(), 0);
}

TEST_F(TableExchange, AnEmptyAmountStaysEmptyInTheWorkbook) {
    CVexoDoc source;
    Prepare(source);
    TaskTable from(source);
    CGridColumnArray& set = from.bound.table.GetColumns();
    set.AddColumn(from.bound.table.GetDataArray(), TaskField::Code, 40);
    const std::wstring file = dir.File("empty.xlsx");
    std::wstring error;
    ASSERT_TRUE(ExportTableWorkbook(from.bound.table, file, error));
    Workbook book;
    ASSERT_TRUE(ReadWorkbook(file, book, error));
    const WorkbookSheet& s = book.Sheets[0];
    for (int r = 1; r < s.LastRow; ++r) {
        const std::wstring shown = from.bound.table.CellText(set.GetSize() - 1, r - 1);
        EXPECT_EQ(s.Cell(r, set.GetSize() - 2) == nullptr, shown.empty()) << r;
    }
}

// A workbook whose sheet says it unpacks to 2 GB.
void WriteHugeEntryWorkbook(const std::wstring& path) {
    zipFile zf = zipOpen64(fs::path(path).string().c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    const std::pair<const char*, std::string> parts[] = {
        {"xl/workbook.xml",
         R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
         R"(<sheet name="Tasks" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", "<worksheet/>"},
    };
    for (const auto& [name, body] : parts) {
        const bool liar = std::string(name) == "xl/worksheets/sheet1.xml";
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip2_64(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, liar ? 1 : 0, 1), ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size())), ZIP_OK);
        if (liar) ASSERT_EQ(zipCloseFileInZipRaw64(zf, uint64_t{2} << 30, 0), ZIP_OK);
        else ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

TEST_F(TableExchange, ABadWorkbookIsToldAndChangesNothing) {
    CVexoDoc doc;
    Prepare(doc);
    TaskTable table(doc);
    const DocumentImage before = Canonical(doc);
    struct Case {
        const char* name;
        std::function<void(const std::wstring&)> make;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"broken.xls",
         [](const std::wstring& p) {
             std::ofstream out(fs::path(p), std::ios::binary);
             out.write("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
         },
         L"cannot be read"},
        {"huge.xlsx", [](const std::wstring& p) { WriteHugeEntryWorkbook(p); }, L"unpacks to 2147483648 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring file = dir.File(c.name);
        c.make(file);
        host.paths = {file};
        messages.shown.clear();
        RunTableFileCommand(table.bound.table, TableFileCmd::ImportWorkbook);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].text.find(c.reason), std::wstring::npos) << ToUtf8(messages.shown[0].text);
        EXPECT_TRUE(Canonical(doc) == before);
        EXPECT_TRUE(doc.UndoStack.empty());
    }
}

TEST_F(TableExchange, TheCommandsAskForTheirFilesAndTheImportsFollowTheDataType) {
    CVexoDoc doc;
    Prepare(doc);
    TaskTable table(doc);
    CGridTable& t = table.bound.table;
    // Export text through the command: the file opens afterwards.
    const std::wstring file = dir.File("command.txt");
    host.paths = {file};
    host.filter = 1;
    ASSERT_TRUE(RunTableFileCommand(t, TableFileCmd::ExportText));
    ASSERT_EQ(host.opened, std::vector<std::wstring>{file});
    EXPECT_NE(ReadBytes(file).substr(0, 2), "\xFF\xFE") << "the second filter writes UTF-8";
    // A workbook path of any case becomes an .xlsx.
    EXPECT_EQ(WorkbookPathOf(L"a.XLSX"), L"a.XLSX");
    EXPECT_EQ(WorkbookPathOf(L"a.XLS"), L"a.XLSx");
    EXPECT_EQ(WorkbookPathOf(L"a"), L"a.xlsx");
    // Cancel: nothing happens.
    host.paths.clear();
    const size_t steps = doc.UndoStack.size();
    EXPECT_TRUE(RunTableFileCommand(t, TableFileCmd::ImportText));
    EXPECT_EQ(doc.UndoStack.size(), steps);
    EXPECT_FALSE(RunTableFileCommand(t, 12345));

    // The layout: saved through its command, loaded into another table;
    // a file that is no layout is told and leaves the layout as it was.
    const std::wstring layout = dir.File("look.tbl");
    host.paths = {layout};
    ASSERT_TRUE(RunTableFileCommand(t, TableFileCmd::SaveLayout));
    ASSERT_TRUE(fs::exists(fs::path(layout)));
    TaskTable other(doc);
    CGridColumnArray& set = other.bound.table.GetColumns();
    while (set.GetSize() > 2) set.RemoveAt(2);
    host.paths = {layout};
    messages.shown.clear();
    ASSERT_TRUE(RunTableFileCommand(other.bound.table, TableFileCmd::LoadLayout));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(other.bound.table.GetColumns().GetSize(), t.GetColumns().GetSize());
    host.paths = {file};
    ASSERT_TRUE(RunTableFileCommand(other.bound.table, TableFileCmd::LoadLayout));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(other.bound.table.GetColumns().GetSize(), t.GetColumns().GetSize());

    struct Case {
        int type;
        bool enabled;
    };
    for (const Case& c : {Case{1, true}, Case{3, true}, Case{4, true}, Case{7, true}, Case{23, true}, Case{2, false},
                          Case{9, false}, Case{11, false}}) {
        BoundTable other(doc, c.type);
        EXPECT_EQ(IsTableImportEnabled(other.table), c.enabled) << c.type;
    }
    // A table that follows another part's selection, or stands in no part.
    table.bound.part.linked = true;
    EXPECT_FALSE(IsTableImportEnabled(t)) << "a part linked to a master part";
    table.bound.part.linked = false;
    {
        CGridTable alone;
        EXPECT_FALSE(IsTableImportEnabled(alone)) << "a table without a part";
    }
    doc.PasswordFlags |= 0x2000;
    doc.PasswordGiven = false;
    EXPECT_FALSE(IsTableImportEnabled(t)) << "protected, no password given";
    doc.PasswordGiven = true;
    EXPECT_TRUE(IsTableImportEnabled(t)) << "protected, the password given";
    doc.PasswordFlags &= ~0x2000;
    doc.ReadOnly = true;
    EXPECT_FALSE(IsTableImportEnabled(t)) << "a read-only document";
    CCmdUI ui;
    ASSERT_TRUE(t.OnUpdateTableCommand(TableFileCmd::ImportWorkbook, ui));
    EXPECT_FALSE(ui.Enabled);
    ASSERT_TRUE(t.OnUpdateTableCommand(TableFileCmd::ExportWorkbook, ui));
    EXPECT_TRUE(ui.Enabled);
    doc.ReadOnly = false;
}

// The parts of a zip file, in their order; empty when it does not open.
std::vector<std::pair<std::string, std::string>> ZipParts(const std::wstring& path) {
    std::vector<std::pair<std::string, std::string>> parts;
    unzFile uf = unzOpen64(fs::path(path).string().c_str());
    if (!uf) return parts;
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        char name[512];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        if (unzOpenCurrentFile(uf) != UNZ_OK) break;
        std::string body;
        char buffer[65536];
        for (int n; (n = unzReadCurrentFile(uf, buffer, sizeof buffer)) > 0;) body.append(buffer, static_cast<size_t>(n));
        unzCloseCurrentFile(uf);
        parts.emplace_back(name, body);
    }
    unzClose(uf);
    return parts;
}

void WriteZipParts(const std::wstring& path, const std::vector<std::pair<std::string, std::string>>& parts) {
    zipFile zf = zipOpen64(fs::path(path).string().c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& [name, body] : parts) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 1), ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// Damaged table files: the sample's task table as delimited text (UTF-8
// and UTF-16) and CSV, and as a workbook whose parts are damaged one by
// one inside a sound zip (now and then the zip's own bytes). Each case is
// imported into a sample of its own: read, or refused with a reason and
// the document as it was. tools/fuzz.sh runs these at length under the
// sanitizers, in shards given by LUMORA_FUZZ_FIRST and LUMORA_FUZZ_ITERATIONS.
TEST_F(TableExchange, TextImportFuzz) {
    std::vector<std::string> seeds;
    std::vector<bool> wide;
    {
        CVexoDoc doc;
        Prepare(doc);
        TaskTable table(doc);
        std::wstring error;
        for (bool utf16 : {false, true}) {
            ASSERT_TRUE(ExportTableText(table.bound.table, dir.File("seed.txt"), utf16, error)) << ToUtf8(error);
            seeds.push_back(ReadBytes(dir.File("seed.txt")));
            wide.push_back(utf16);
        }
        ASSERT_TRUE(ExportTableCsv(table.bound.table, dir.File("seed.csv"), error)) << ToUtf8(error);
        seeds.push_back(ReadBytes(dir.File("seed.csv")));
        wide.push_back(false);
    }
    const std::vector<std::string> tokens = {";", "\t", ",", "\"", "\"\"", "\n", "\r\n", "\r", "'=", "\xEF\xBB\xBF",
                                             std::string("\xFF\xFE", 2), std::string("\0", 1), "U100", "1.1.1.1.1.1.1",
                                             "99999999999999999999", "31.12.2099 23:59", "00.00.0000", "-1e308"};
    const int first = FuzzFirstCase(), count = FuzzIterations(20);
    FuzzTally tally("table text");
    const std::wstring file = dir.File("case.txt");
    for (int i = first; i < first + count; ++i) {
        const std::string bytes = MutatedCase(seeds, i, tokens);
        std::ofstream(fs::path(file), std::ios::binary | std::ios::trunc) << bytes;
        CVexoDoc doc;
        Prepare(doc);
        TaskTable table(doc);
        const DocumentImage before = Canonical(doc);
        std::wstring error;
        tally.Start();
        const bool ok = ImportTableText(table.bound.table, file, wide[static_cast<size_t>(i) % wide.size()], error);
        tally.End(i, bytes.size(), ok);
        if (!ok) {
            ASSERT_FALSE(error.empty()) << "case " << i;
            ASSERT_TRUE(Canonical(doc) == before) << "case " << i << ": " << ToUtf8(error);
        }
    }
}

TEST_F(TableExchange, WorkbookImportFuzz) {
    std::vector<std::pair<std::string, std::string>> parts;
    {
        CVexoDoc doc;
        Prepare(doc);
        TaskTable table(doc);
        std::wstring error;
        ASSERT_TRUE(ExportTableWorkbook(table.bound.table, dir.File("seed.xlsx"), error)) << ToUtf8(error);
        parts = ZipParts(dir.File("seed.xlsx"));
    }
    ASSERT_GE(parts.size(), 3u);
    const std::vector<std::string> tokens = {"<row>", "</row>", "<c r=\"XFD1048576\" t=\"s\"><v>999999999</v></c>",
                                             "<c r=\"A1\" t=\"n\"><v>1e308</v></c>", "<c t=\"inlineStr\"><is><t>x</t></is></c>",
                                             "<v>-1</v>", " r=\"ZZZZZZ0\"", " s=\"4294967295\"", "&#0;", "<si><t>x</t></si>",
                                             "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId9\"/>", "<definedName name=\"N\">'S'!$A$1:$XFD$1048576</definedName>",
                                             " count=\"2147483647\"", "<numFmt numFmtId=\"164\" formatCode=\"yyyy\"/>"};
    const int first = FuzzFirstCase(), count = FuzzIterations(20);
    FuzzTally tally("workbook");
    const std::wstring file = dir.File("case.xlsx");
    host.pick = 0;
    for (int i = first; i < first + count; ++i) {
        std::mt19937 rng(static_cast<uint32_t>(i) * 2654435761u + 7u);
        std::vector<std::pair<std::string, std::string>> damaged = parts;
        if (i > 0) {
            for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
                auto& part = damaged[rng() % damaged.size()];
                // The case's own index for the part's mutation, past the seed.
                part.second = MutatedCase({part.second}, 1 + static_cast<int>(rng() % 1000000), tokens);
            }
            if (rng() % 12 == 0) damaged.erase(damaged.begin() + static_cast<std::ptrdiff_t>(rng() % damaged.size()));
        }
        fs::remove(fs::path(file));
        WriteZipParts(file, damaged);
        if (i > 0 && rng() % 10 == 0) {
            std::string bytes = ReadBytes(file);
            const std::string hurt = MutatedCase({bytes}, 1 + static_cast<int>(rng() % 1000000), {});
            std::ofstream(fs::path(file), std::ios::binary | std::ios::trunc) << hurt;
        }
        CVexoDoc doc;
        Prepare(doc);
        TaskTable table(doc);
        const DocumentImage before = Canonical(doc);
        std::wstring error;
        tally.Start();
        const bool ok = ImportTableWorkbook(table.bound.table, file, error);
        tally.End(i, fs::file_size(fs::path(file)), ok);
        if (!ok) {
            ASSERT_FALSE(error.empty()) << "case " << i;
            ASSERT_TRUE(Canonical(doc) == before) << "case " << i << ": " << ToUtf8(error);
        }
    }
}

// Thousands of new rows with unique ids: each id is checked against the
// ids held through an index that the rows make once (the list searches are
// counted), and keeps its meaning: an id that an earlier row of the file
// took, in any case, is not taken again, and one that names a task
// updates that task (which takes the file's spelling).
TEST_F(TableExchange, TheUniqueIdsOfManyNewRowsAreCheckedThroughAnIndex) {
    CVexoDoc doc;
    Prepare(doc);
    TaskTable table(doc);
    const int held = table.Tasks().GetSize();
    constexpr int kRows = 3000;
    std::string text = "Name;Unique ID\n";
    for (int i = 0; i < kRows; ++i) text += "R" + std::to_string(i) + ";N" + std::to_string(i) + "\n";
    text += "Again;n7\nOld;u100\nBlank;\n";
    const std::wstring file = dir.File("many.txt");
    std::ofstream(fs::path(file), std::ios::binary) << text;
    std::wstring error;
    const uint64_t before = ListSearchSteps();
    ASSERT_TRUE(ImportTableText(table.bound.table, file, false, error)) << ToUtf8(error);
    const uint64_t steps = ListSearchSteps() - before;
    // A search of the list for every row costs about kRows * kRows / 2.
    EXPECT_LE(steps, 20u * static_cast<uint64_t>(kRows + held)) << steps << " steps";
    ASSERT_EQ(table.Tasks().GetSize(), held + kRows + 2);
    std::map<std::wstring, std::wstring> idOf;
    for (int i = 0; i < table.Tasks().GetSize(); ++i) idOf[table.Task(i)->Name] = table.Task(i)->Extra().UniqueID;
    struct Case {
        const wchar_t* name;
        const wchar_t* id;
    };
    for (const Case& c : {Case{L"R0", L"N0"}, Case{L"R7", L"N7"}, Case{L"R2999", L"N2999"}, Case{L"Again", L""},
                          Case{L"Old", L"u100"}, Case{L"Blank", L""}}) {
        ASSERT_TRUE(idOf.count(c.name)) << ToUtf8(c.name);
        EXPECT_EQ(idOf[c.name], c.id) << ToUtf8(c.name);
    }
    EXPECT_EQ(idOf.count(kTricky[0]), 0u) << "u100 updated the task that holds U100";
}

// Thousands of rows, each naming the row before it as the table shows a
// predecessor: the tasks are found through an index made once (the searches
// are counted), each row linked to the one before.
TEST_F(TableExchange, TheShownPredecessorsOfManyRowsAreFoundThroughAnIndex) {
    CVexoDoc doc;
    TaskTable table(doc);
    constexpr int kRows = 3000;
    std::string text = "Name;Outline number;Predecessors\n";
    for (int i = 1; i <= kRows; ++i) {
        text += "R" + std::to_string(i) + ";" + std::to_string(i) + ";";
        if (i > 1) text += "FS " + std::to_string(i - 1) + "  R" + std::to_string(i - 1);
        text += "\n";
    }
    const std::wstring file = dir.File("chain.txt");
    std::ofstream(fs::path(file), std::ios::binary) << text;
    std::wstring error;
    const uint64_t before = ListSearchSteps();
    ASSERT_TRUE(ImportTableText(table.bound.table, file, false, error)) << ToUtf8(error);
    const uint64_t steps = ListSearchSteps() - before;
    // A walk of the list for every link costs about kRows * kRows / 2.
    EXPECT_LE(steps, 20u * static_cast<uint64_t>(kRows)) << steps << " steps";
    ASSERT_EQ(table.Tasks().GetSize(), kRows);
    CProject& project = *doc.GetProject(0);
    ASSERT_EQ(project.Links.GetSize(), kRows - 1);
    for (int i : {1, kRows / 2, kRows - 1}) {
        const CTask* t = table.Task(i);
        ASSERT_FALSE(t->Links.empty()) << i;
        const CLink* l = t->Links[0];
        EXPECT_EQ(l->Succ, t);
        EXPECT_EQ(l->Pred, table.Task(i - 1));
    }
}

// A header of thousands of cells is matched to the fields through a map of
// their names made once (the searches are counted): the cells that name no
// field are passed over, and the one that does is read.
TEST_F(TableExchange, AWideHeaderIsMatchedToTheFieldsOnce) {
    CVexoDoc doc;
    Prepare(doc);
    TaskTable table(doc);
    const int held = table.Tasks().GetSize();
    constexpr int kColumns = 4000;
    std::string header, row;
    for (int j = 0; j < kColumns; ++j) {
        header += "C" + std::to_string(j) + ";";
        row += "x;";
    }
    const std::wstring file = dir.File("wide.txt");
    std::ofstream(fs::path(file), std::ios::binary) << header << "Name\n" << row << "Wide\n";
    std::wstring error;
    const uint64_t before = ListSearchSteps();
    ASSERT_TRUE(ImportTableText(table.bound.table, file, false, error)) << ToUtf8(error);
    const uint64_t steps = ListSearchSteps() - before;
    const uint64_t fields = static_cast<uint64_t>(table.Tasks().GetFieldCount());
    // Each cell looked up in every field's name costs kColumns * fields.
    EXPECT_LE(steps, 4 * (fields + kColumns + static_cast<uint64_t>(held))) << steps << " steps, " << fields << " fields";
    ASSERT_EQ(table.Tasks().GetSize(), held + 1);
    EXPECT_EQ(table.Task(held)->Name, L"Wide");
}

// --- The quantity import ---

// The sample of one building and two floors, every task in square metres;
// the formwork of floor 1 spans the stretch given.
CTask* QuantityTask(CVexoDoc& doc, const wchar_t* code, const wchar_t* floor) {
    for (CBaseData* d : doc.GetProject(0)->Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t->Code == code && t->GetPlace() && t->GetPlace()->Name == floor) return t;
    }
    return nullptr;
}
CTask* PrepareQuantities(CVexoDoc& doc, double start, double end) {
    BuildSampleProject(doc, 1, 2);
    for (CBaseData* d : doc.GetProject(0)->Tasks) static_cast<CTask*>(d)->ExtraForWrite().Unit = L"m2";
    CTask* t = QuantityTask(doc, L"FW", L"Floor 1");
    if (t) t->StartPos.Value = start, t->EndPos.Value = end;
    return t;
}

struct QuantityRow {
    const wchar_t *place, *x1, *x2;
    double amount, target;
};

// The list as the distribution reads it: data from row 8, the unit in row
// 5 and the code in row 6 over the column pair 5 and 6.
SheetQuantityRows QuantityList(const std::wstring& unit, const std::wstring& code, const std::vector<QuantityRow>& data) {
    SheetQuantityRows rows(8 + data.size(), std::vector<SheetQuantityCell>(8));
    rows[0][0].Text = L"Quantities";
    rows[5][5].Text = unit;
    rows[6][5].Text = code;
    for (size_t k = 0; k < data.size(); ++k) {
        auto& r = rows[8 + k];
        r[0].Text = data[k].place;
        r[3].Text = data[k].x1;
        r[4].Text = data[k].x2;
        NumberToText(data[k].amount, r[5].Text);
        NumberToText(data[k].target, r[6].Text);
    }
    return rows;
}

// Each row's quantities go to the tasks of its place, code and unit in
// proportion to the overlap of the two stretches, in either order; a sum in
// a position is worked out; rows add up; a task that takes part and gets no
// share ends at 0, and the other tasks keep their amounts.
TEST_F(TableExchange, QuantitiesAreSharedByTheOverlapOfTheStretches) {
    struct Case {
        const char* what;
        double start, end;
        const wchar_t *unit, *code;
        std::vector<QuantityRow> rows;
        double amount, target;
    };
    const Case cases[] = {
        {"half of the row's stretch", 150, 300, L"m2", L"FW", {{L"Floor 1", L"100", L"200", 50, 20}}, 25, 10},
        {"the row's positions reversed", 150, 300, L"m2", L"FW", {{L"Floor 1", L"200", L"100", 50, 20}}, 25, 10},
        {"the task's positions reversed", 300, 150, L"m2", L"FW", {{L"Floor 1", L"100", L"200", 50, 20}}, 25, 10},
        {"inside the row", 120, 140, L"m2", L"FW", {{L"Floor 1", L"100", L"200", 50, 20}}, 10, 4},
        {"touching, no overlap", 0, 100, L"m2", L"FW", {{L"Floor 1", L"100", L"200", 50, 20}}, 0, 0},
        {"a row of no length", 150, 300, L"m2", L"FW", {{L"Floor 1", L"150", L"150", 50, 20}}, 0, 0},
        {"a sum as position", 140, 300, L"m2", L"FW", {{L"Floor 1", L"100", L"120+30", 50, 20}}, 10, 4},
        {"two rows add up", 150, 300, L"m2", L"FW",
         {{L"Floor 1", L"100", L"200", 50, 20}, {L"Floor 1", L"200", L"300", 30, 0}}, 55, 10},
        {"another place's row", 150, 300, L"m2", L"FW", {{L"Floor 2", L"100", L"200", 50, 20}}, 0, 0},
        {"names without case", 150, 300, L"M2", L"fw", {{L"FLOOR 1", L"100", L"200", 50, 20}}, 25, 10},
        {"another unit", 150, 300, L"m3", L"FW", {{L"Floor 1", L"100", L"200", 50, 20}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVexoDoc doc;
        CTask* task = PrepareQuantities(doc, c.start, c.end);
        ASSERT_TRUE(task);
        CTask* other = QuantityTask(doc, L"FW", L"Floor 2");
        CTask* neighbour = QuantityTask(doc, L"RE", L"Floor 1");
        ASSERT_TRUE(other && neighbour);
        const double otherAmount = other->Plan.Amount, neighbourAmount = neighbour->Plan.Amount;
        ASSERT_GT(task->Plan.Amount, 0);
        const int given = DistributeSheetQuantities(doc, *doc.GetProject(0), QuantityList(c.unit, c.code, c.rows));
        EXPECT_EQ(given, c.amount != 0 || c.target != 0 ? 1 : 0);
        EXPECT_NEAR(task->Plan.Amount, c.amount, 1e-9);
        EXPECT_NEAR(task->Tgt().Amount, c.target, 1e-9);
        EXPECT_EQ(other->Plan.Amount, otherAmount) << "a task without a stretch";
        EXPECT_EQ(neighbour->Plan.Amount, neighbourAmount) << "a task of another code";
    }
}

// A row whose place name matches no place applies to the tasks that have
// no place.
TEST_F(TableExchange, AQuantityRowOfNoKnownPlaceGoesToTheTasksWithoutOne) {
    CVexoDoc doc;
    CTask* task = PrepareQuantities(doc, 150, 300);
    ASSERT_TRUE(task);
    task->SetPlace(nullptr, false);
    ASSERT_EQ(task->GetPlace(), nullptr);
    DistributeSheetQuantities(doc, *doc.GetProject(0), QuantityList(L"m2", L"FW", {{L"Floor 1", L"100", L"200", 50, 20}}));
    EXPECT_NEAR(task->Plan.Amount, 100, 1e-9) << "floor 1 is a place; the task has none";
    DistributeSheetQuantities(doc, *doc.GetProject(0), QuantityList(L"m2", L"FW", {{L"Roof", L"100", L"200", 50, 20}}));
    EXPECT_NEAR(task->Plan.Amount, 25, 1e-9);
}

// The cells as the list keeps them, and where its data begins.
TEST_F(TableExchange, TheQuantityListKeepsCellsAsTextsAndFindsItsDataRow) {
    WorkbookSheet sheet;
    sheet.Rows.resize(1);
    auto cell = [](WorkbookCell::Kind kind, double number, bool date, const wchar_t* text) {
        WorkbookCell c;
        c.Type = kind;
        c.Number = number;
        c.IsDate = date;
        c.Text = text;
        return c;
    };
    sheet.Rows[0] = {cell(WorkbookCell::Kind::Number, 1e21, false, L""),
                     cell(WorkbookCell::Kind::Number, WorkbookDate(2026, 12, 22, 10, 0, 0), true, L""),
                     cell(WorkbookCell::Kind::Text, 0, false, L"Floor 1"), cell(WorkbookCell::Kind::Number, 12.5, false, L""),
                     cell(WorkbookCell::Kind::Number, 1234.56789, false, L"")};
    sheet.LastRow = 1, sheet.LastColumn = 5;
    const SheetQuantityRows rows = ReadSheetQuantityRows(sheet, 0, 1, 0, 5);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 6u) << "a cell more than read";
    EXPECT_EQ(rows[0][0].Text, L"1000000000000000000000");
    EXPECT_EQ(rows[0][1].Text, L"22.12.26");
    EXPECT_EQ(rows[0][2].Text, L"Floor 1");
    EXPECT_EQ(rows[0][3].Text, L"12.5");
    EXPECT_EQ(rows[0][4].Number, 1234.56789) << "the number beside its text of six digits";
    EXPECT_TRUE(rows[0][5].Text.empty());

    struct Case {
        size_t rows;
        bool row3;
        int start;
    };
    for (const Case& c : {Case{4, true, 8}, Case{5, true, 9}, Case{5, false, 8}, Case{12, true, 9}}) {
        SheetQuantityRows list(c.rows, std::vector<SheetQuantityCell>(2));
        if (c.row3) list[3][0].Text = L"x";
        EXPECT_EQ(SheetQuantityDataStart(list), c.start) << c.rows << " rows";
    }
}

// A workbook of the layout, its sheet Data with a named range Q over the
// first data row alone.
void WriteQuantityWorkbook(const std::wstring& path) {
    {
        CWorkbookWriter w;
        ASSERT_TRUE(w.Create(path));
        ASSERT_TRUE(w.AddSheet(L"Data"));
        w.WriteString(0, 0, L"Quantities");
        w.WriteString(5, 5, L"m2");
        w.WriteString(6, 5, L"FW");
        w.WriteString(8, 0, L"Floor 1");
        w.WriteNumber(8, 3, 100);
        w.WriteNumber(8, 4, 200);
        w.WriteNumber(8, 5, 50);
        w.WriteNumber(8, 6, 20);
        w.WriteString(9, 0, L"Floor 1");
        w.WriteNumber(9, 3, 200);
        w.WriteNumber(9, 4, 300);
        w.WriteNumber(9, 5, 30);
        w.WriteNumber(9, 6, 0);
        std::wstring error;
        ASSERT_TRUE(w.Save(error)) << ToUtf8(error);
    }
    auto parts = ZipParts(path);
    bool named = false;
    for (auto& [name, body] : parts) {
        if (name != "xl/workbook.xml") continue;
        const size_t end = body.rfind("</workbook>");
        ASSERT_NE(end, std::string::npos);
        body.insert(end, "<definedNames><definedName name=\"Q\">Data!$A$1:$G$9</definedName></definedNames>");
        named = true;
    }
    ASSERT_TRUE(named);
    fs::remove(fs::path(path));
    WriteZipParts(path, parts);
}

// The command: a file, the sheet or its range, one undo step that Undo takes
// back; a cancelled choice is no step. The range reads its cells alone.
TEST_F(TableExchange, TheQuantityImportReadsTheChosenSheetOrRangeInOneStep) {
    CVexoDoc doc;
    CTask* task = PrepareQuantities(doc, 150, 300);
    ASSERT_TRUE(task);
    TaskTable table(doc);
    CGridTable& t = table.bound.table;
    const std::wstring file = dir.File("quantities.xlsx");
    WriteQuantityWorkbook(file);
    const double before = task->Plan.Amount;

    struct Case {
        const char* what;
        int pick;
        double amount, target;
    };
    for (const Case& c : {Case{"cancelled", -1, before, 0}, Case{"the sheet", 0, 55, 10}, Case{"the range", 1, 25, 10}}) {
        SCOPED_TRACE(c.what);
        const int steps = doc.UndoPosition;
        host.paths = {file};
        host.pick = c.pick;
        host.choices.clear();
        ASSERT_TRUE(t.OnTableCommand(TableFileCmd::ImportQuantities));
        EXPECT_EQ(host.choices, (std::vector<std::wstring>{L"Data", L"Data:Q"}));
        EXPECT_NEAR(task->Plan.Amount, c.amount, 1e-9);
        EXPECT_NEAR(task->Tgt().Amount, c.target, 1e-9);
        if (c.pick < 0) {
            EXPECT_EQ(doc.UndoPosition, steps) << "no step";
            continue;
        }
        ASSERT_EQ(doc.UndoPosition, steps + 1) << "one step";
        EXPECT_EQ(doc.Undo(), 1);
        EXPECT_EQ(doc.UndoPosition, steps);
        task = QuantityTask(doc, L"FW", L"Floor 1");
        ASSERT_TRUE(task);
        EXPECT_EQ(task->Plan.Amount, before) << "Undo gives the amount back";
    }
    EXPECT_TRUE(messages.shown.empty());

    // The other id runs the same import, and the chart beside the table
    // fits its time range to the rows; a workbook that cannot be read is
    // told and changes nothing.
    struct Chart : IGridCompanion {
        bool RunChartCommand(int id) override {
            commands.push_back(id);
            return true;
        }
        std::vector<int> commands;
    } chart;
    t.Companion = &chart;
    host.paths = {file};
    host.pick = 1;
    ASSERT_TRUE(t.OnTableCommand(TableFileCmd::ImportQuantitiesToo));
    EXPECT_NEAR(QuantityTask(doc, L"FW", L"Floor 1")->Plan.Amount, 25, 1e-9);
    EXPECT_EQ(chart.commands, std::vector<int>{33015}) << "the chart fits its range";
    t.Companion = nullptr;
    const int steps = doc.UndoPosition;
    std::ofstream(fs::path(dir.File("broken.xlsx")), std::ios::binary) << "not a workbook";
    host.paths = {dir.File("broken.xlsx")};
    ASSERT_TRUE(t.OnTableCommand(TableFileCmd::ImportQuantities));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(doc.UndoPosition, steps);
}

// Only a task table of an editable document whose part follows no master.
TEST_F(TableExchange, TheQuantityImportIsOpenInAnEditableTaskTableOnly) {
    CVexoDoc doc;
    PrepareQuantities(doc, 150, 300);
    struct Case {
        int type;
        bool enabled;
    };
    for (const Case& c : {Case{1, true}, Case{3, false}, Case{4, false}, Case{7, false}, Case{2, false}}) {
        BoundTable table(doc, c.type);
        CCmdUI ui;
        ASSERT_TRUE(table.table.OnUpdateTableCommand(TableFileCmd::ImportQuantities, ui)) << c.type;
        EXPECT_EQ(ui.Enabled, c.enabled) << c.type;
    }
    BoundTable table(doc, 1);
    table.part.linked = true;
    EXPECT_FALSE(IsQuantityImportEnabled(table.table)) << "a part linked to a master part";
    table.part.linked = false;
    doc.ReadOnly = true;
    CCmdUI ui;
    ASSERT_TRUE(table.table.OnUpdateTableCommand(TableFileCmd::ImportQuantitiesToo, ui));
    EXPECT_FALSE(ui.Enabled) << "a read-only document";
    doc.ReadOnly = false;
}

}  // namespace
}  // namespace lumora::test
