// The reload from the exchange database: a SQLite file that the test makes
// from the layouts, with the edge cases of the tables as rows, read directly
// and through the SQLite ODBC driver; tables that are laid out otherwise or
// hold rows that cannot be used are refused whole; emptying the tables is
// one transaction.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "ExchangeFile.h"
#include "ProjectXmlFixture.h"
#include "FuzzMutate.h"
#include "SqliteOdbc.h"
#include "TempFolder.h"
#include "document/VexoDoc.h"
#include "exchange/BrintaLink.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/core/Time.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "platform/ExchangeDb.h"
#include "platform/Messages.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test {
namespace {

// Notes every message and answers its default button.
class NotingHost : public IMessageHost {
public:
    MessageReply Show(const MessageRequest& request) override {
        texts.push_back(request.text);
        MessageReply r;
        r.button = DefaultButton(request.type);
        return r;
    }
    std::vector<std::wstring> texts;
};

// Rows with the tables' edge cases.
void FillSite(ExchangeFile& f) {
    // Places: a root A and its child B; one of another project.
    f.Add("Place", {{"ID", int64_t{1}}, {"PROJ_ID", int64_t{0}}, {"Name", std::string("A")}, {"Place1", std::string("A")}});
    f.Add("Place", {{"ID", int64_t{2}}, {"PROJ_ID", int64_t{0}}, {"Name", std::string("B")}, {"Place1", std::string("A")},
                    {"Place2", std::string("B")}, {"LateStart", std::string("2024-03-01 08:00:00")}});
    f.Add("Place", {{"ID", int64_t{3}}, {"PROJ_ID", int64_t{1}}, {"Name", std::string("Elsewhere")},
                    {"Place1", std::string("Elsewhere")}});
    // Resources: the same code three times.
    f.Add("ResPool", {{"ID", int64_t{1}}, {"PROJ_ID", int64_t{0}}, {"Code", std::string("Crane")}, {"Name", std::string("Tower crane")}});
    f.Add("ResPool", {{"ID", int64_t{2}}, {"PROJ_ID", int64_t{0}}, {"Code", std::string("crane")}});
    f.Add("ResPool", {{"ID", int64_t{3}}, {"PROJ_ID", int64_t{0}}, {"Code", std::string("Crane")}});
    f.Add("ResPool", {{"ID", int64_t{4}}, {"PROJ_ID", int64_t{3}}, {"Code", std::string("Other")}});
    f.Add("TaskPool", {{"ID", int64_t{1}}, {"PROJ_ID", int64_t{0}}, {"Code", std::string("C1")}, {"Name", std::string("Concrete")}});
    // Tasks.
    f.Add("Task", {{"ID", int64_t{-1}}, {"PROJ_ID", int64_t{0}}, {"vxm_Name", std::string("skipped: id")}});
    f.Add("Task", {{"ID", int64_t{7}}, {"PROJ_ID", int64_t{3}}, {"vxm_Name", std::string("skipped: project")}});
    f.Add("Task", {{"ID", int64_t{10}},
                   {"PROJ_ID", Cell{}},
                   {"vxm_Name", std::string("Walls")},
                   {"vxm_Hier", std::string("1")},
                   {"Dur_Unit", std::string("h")},
                   {"vxm_PlanDur", 2.5},
                   {"vxm_ActStart", std::string("2024-03-01 12:00:00")},
                   {"vxm_Logical1", int64_t{1}},
                   {"vxm_Logical64", int64_t{-1}},
                   {"vxm_PlanCostAll", -9.123e19},
                   {"vxm_Place1", std::string("a")},
                   {"vxm_Place2", std::string("b")},
                   {"vxm_Text1", std::string(" kept ")}});
    f.Add("Task", {{"ID", int64_t{11}},
                   {"PROJ_ID", int64_t{0}},
                   {"vxm_Name", std::string(300, 'x')},
                   {"vxm_Hier", std::string("2")},
                   {"Dur_Unit", std::string("H")},
                   {"vxm_PlanDur", 1.0},
                   {"vxm_EarlyStart", std::string("2024-03-04 08:00:00")}});
    // Three assignments of one task, chained in row order whatever RES_NEXT
    // says; one of a task that is not there.
    for (auto [id, code, next] : {std::tuple{1, "A", 3}, {2, "B", 1}, {3, "C", -1}})
        f.Add("Res", {{"ID", int64_t{id}}, {"PROJ_ID", int64_t{0}}, {"TASK_ID", int64_t{10}}, {"RES_NEXT", int64_t{next}},
                      {"Code", std::string(code)}, {"PlanAmount", 0.0}});
    f.Add("Res", {{"ID", int64_t{4}}, {"PROJ_ID", int64_t{0}}, {"TASK_ID", int64_t{99}}, {"Code", std::string("Z")}});
    f.Add("Link", {{"ID", int64_t{1}}, {"PROJ_ID", int64_t{0}}, {"START_ID", int64_t{10}}, {"END_ID", int64_t{11}},
                   {"LINK_TYPE", std::string("1")}, {"LINK_DUR", int64_t{2}}});
    f.Add("Proj", {{"ID", int64_t{0}}, {"PROJ_ID", int64_t{0}}, {"Name", std::string("Not read")}});
}

class BrintaLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saves stamp the time: the clock stands still, so that equal
        // documents give equal bytes.
        TIME::SetFixedNow(1734000000);
        SetMessageHost(&host);
        exchange::Brinta() = exchange::BrintaSettings();
    }
    void TearDown() override {
        TIME::SetFixedNow(0);
        SetMessageHost(nullptr);
        exchange::Brinta() = exchange::BrintaSettings();
    }
    // Loads the file into the document; the remembered path leads to it.
    bool Load(CVexoDoc& doc, const std::wstring& path) {
        exchange::Brinta().RememberedPath = path;
        return exchange::ReloadFromBrinta(doc);
    }
    std::wstring LastMessage() const { return host.texts.empty() ? std::wstring() : host.texts.back(); }

    NotingHost host;
    TempFolder folder{"lumora_exdb"};
};

CTask* TaskById(CProject& p, int id) { return static_cast<CTask*>(p.Tasks.FindById(id)); }

TEST_F(BrintaLoadTest, TheRowsLoadAsTheTablesSay) {
    ExchangeFile file(folder.File("exchange.db"));
    FillSite(file);
    CVexoDoc doc;
    ASSERT_TRUE(Load(doc, file.Path())) << ToUtf8(LastMessage());
    CProject& p = *doc.GetProject(0);

    // Rows of other projects and negative ids are passed over; a NULL
    // project reads as project 0.
    ASSERT_EQ(p.Tasks.GetSize(), 2);
    CTask* walls = TaskById(p, 10);
    CTask* long_ = TaskById(p, 11);
    ASSERT_TRUE(walls && long_);
    EXPECT_EQ(walls->Name, L"Walls");
    EXPECT_EQ(long_->Name, std::wstring(255, L'x')) << "a text is cut to its capacity";
    EXPECT_EQ(walls->DurationUnit, 3) << "\"h\"";
    EXPECT_EQ(long_->DurationUnit, p.DefaultTask.DurationUnit) << "\"H\" leaves the unit";
    // 2.5 working days of eight hours, through the duration setter.
    EXPECT_EQ(walls->Plan.Dur, 72000);
    // The actual start one second after the column's wall-clock time.
    EXPECT_EQ(walls->ReadAct().Start, 1709294400 + 1);
    EXPECT_EQ(walls->Bits.Value, (uint64_t{1} << 0) | (uint64_t{1} << 63));
    EXPECT_EQ(walls->Plan.CostAll, 0.0) << "the no-value mark reads as 0";
    EXPECT_EQ(walls->Extra().Text[0], L" kept ") << "texts are not trimmed";

    // Places: a root and its child; the task is on the child, found without
    // regard to case.
    CPlaceArray& places = doc.GetPlaceArray();
    ASSERT_EQ(places.GetSize(), 2);
    CPlace* a = places.FindPlaceById(1);
    CPlace* b = places.FindPlaceById(2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->ParentPlace(), a);
    EXPECT_EQ(walls->GetPlace(), b);
    EXPECT_EQ(long_->GetPlace(), nullptr);
    // A place's time stamp is its wall-clock reading, as the tasks' dates.
    EXPECT_EQ(b->LateStart, 1709280000);

    // Resources: the codes made unique in row order.
    std::vector<std::wstring> codes;
    for (CBaseData* d : doc.ResourcePools()) codes.push_back(static_cast<CResourcePool*>(d)->Code);
    EXPECT_EQ(codes, (std::vector<std::wstring>{L"Crane", L"crane (1)", L"Crane (2)"}));

    // The assignments of task 10 chained A, B, C; the one without its task
    // is dropped.
    std::vector<std::wstring> chain;
    for (CRes* r = walls->GetFirstRes(); r; r = CTask::NextAssignment(r)) chain.push_back(r->Code);
    EXPECT_EQ(chain, (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_EQ(p.Assignments.GetSize(), 3);

    // The link with its lag of two working days.
    ASSERT_EQ(p.Links.GetSize(), 1);
    auto* link = static_cast<CLink*>(p.Links.GetAt(0));
    EXPECT_EQ(link->Pred, walls);
    EXPECT_EQ(link->Succ, long_);
    EXPECT_EQ(link->Lag.Seconds, 57600);
    // Nothing of the table "Proj" reaches the project.
    EXPECT_NE(p.Name, L"Not read");
}

TEST_F(BrintaLoadTest, TheSameFileThroughTheOdbcDriverAndInAnotherColumnOrderLoadsTheSame) {
    // One document throughout (a reload replaces what the last one read):
    // each load must leave the same bytes.
    ExchangeFile file(folder.File("exchange.db"));
    FillSite(file);
    CVexoDoc doc;
    ASSERT_TRUE(Load(doc, file.Path())) << ToUtf8(LastMessage());
    const auto expected = Bytes(doc);

    ExchangeFile reversed(folder.File("reversed.db"), true);
    FillSite(reversed);
    ASSERT_TRUE(Load(doc, reversed.Path())) << ToUtf8(LastMessage());
    EXPECT_EQ(Bytes(doc), expected) << "columns are bound by name";

    const std::wstring driver = SqliteOdbcDriver();
    ASSERT_FALSE(driver.empty()) << "the SQLite ODBC driver is installed (libsqliteodbc)";
    exchange::Brinta().ConnStr = db::OdbcProperty(L"Driver", driver) + L";" + db::OdbcProperty(L"Database", file.Path());
    ASSERT_TRUE(Load(doc, folder.File("not-this-one.db"))) << ToUtf8(LastMessage());
    EXPECT_EQ(Bytes(doc), expected);
}

TEST_F(BrintaLoadTest, ARefusedTableChangesNothingAndNamesTableRowAndColumn) {
    struct Case {
        const char* name;
        std::string drop;
        Row extra;
        std::wstring table, column;
        int row;
    };
    const std::vector<Case> cases = {
        {"a missing column", "Task.vxm_PlanDur", {}, L"Task", L"vxm_PlanDur", 0},
        {"month 13", "", {{"ID", int64_t{12}}, {"PROJ_ID", int64_t{0}}, {"vxm_MustStart", std::string("2024-13-01 08:00:00")}},
         L"Task", L"vxm_MustStart", 5},
        {"an id twice", "", {{"ID", int64_t{10}}, {"PROJ_ID", int64_t{0}}, {"vxm_Name", std::string("again")}}, L"Task", L"ID", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A document that holds a first load.
        ExchangeFile first(folder.File((std::string(c.name) + "-first.db").c_str()));
        FillSite(first);
        CVexoDoc doc;
        ASSERT_TRUE(Load(doc, first.Path()));
        const auto before = Bytes(doc);
        const size_t undo = doc.UndoStack.size();

        ExchangeFile bad(folder.File((std::string(c.name) + ".db").c_str()), false, c.drop);
        FillSite(bad);
        if (!c.extra.empty()) bad.Add("Task", c.extra);
        host.texts.clear();
        EXPECT_FALSE(Load(doc, bad.Path()));
        EXPECT_EQ(Bytes(doc), before) << "the document is as it was";
        EXPECT_EQ(doc.UndoStack.size(), undo) << "no step stays";
        ASSERT_EQ(host.texts.size(), 1u) << "one message";
        const std::wstring& m = host.texts[0];
        EXPECT_NE(m.find(L"\"" + c.table + L"\""), std::wstring::npos) << ToUtf8(m);
        EXPECT_NE(m.find(L"\"" + c.column + L"\""), std::wstring::npos) << ToUtf8(m);
        if (c.row > 0) {
            EXPECT_NE(m.find(L"row " + std::to_wstring(c.row)), std::wstring::npos) << ToUtf8(m);
        }
    }
}

TEST_F(BrintaLoadTest, WithoutUndoARefusedRowStillChangesNothing) {
    ExchangeFile first(folder.File("first.db"));
    FillSite(first);
    CVexoDoc doc;
    ASSERT_TRUE(Load(doc, first.Path()));
    const auto before = Bytes(doc);
    ExchangeFile bad(folder.File("bad.db"));
    FillSite(bad);
    bad.Add("Res", {{"ID", int64_t{2}}, {"PROJ_ID", int64_t{0}}, {"TASK_ID", int64_t{11}}});
    const bool kept = Options().DisableUndo;
    Options().DisableUndo = true;
    EXPECT_FALSE(Load(doc, bad.Path()));
    Options().DisableUndo = kept;
    EXPECT_EQ(Bytes(doc), before);
    EXPECT_NE(LastMessage().find(L"\"Res\""), std::wstring::npos) << ToUtf8(LastMessage());
}

TEST_F(BrintaLoadTest, ASecondLoadReplacesTheFirstAndOneUndoPutsItBack) {
    ExchangeFile file(folder.File("exchange.db"));
    FillSite(file);
    CVexoDoc doc;
    ASSERT_TRUE(Load(doc, file.Path()));
    const auto once = Bytes(doc);
    ASSERT_TRUE(Load(doc, file.Path()));
    CProject& p = *doc.GetProject(0);
    EXPECT_EQ(p.Tasks.GetSize(), 2) << "replaced, not doubled";
    EXPECT_EQ(doc.GetPlaceArray().GetSize(), 2);
    EXPECT_EQ(doc.ResourcePools().GetSize(), 3);
    EXPECT_EQ(p.Assignments.GetSize(), 3);
    EXPECT_TRUE(TaskById(p, 10) && TaskById(p, 11)) << "the ids of the rows";
    ASSERT_EQ(doc.UndoStack.size(), 2u);
    doc.Undo(1);
    EXPECT_EQ(Bytes(doc), once);
    // The first step is there to undo as well.
    doc.Undo(1);
    EXPECT_EQ(doc.GetProject(0)->Tasks.GetSize(), 0);
    EXPECT_EQ(doc.GetPlaceArray().GetSize(), 0);
}

// A site of chained tasks on floors, two assignments each, some with a
// must-start, an actual start or a target amount.
void FillChainedSite(ExchangeFile& f) {
    constexpr int kTasks = 60, kPlaces = 6;
    for (int p = 0; p < kPlaces; ++p)
        f.Add("Place", {{"ID", int64_t{p}}, {"PROJ_ID", int64_t{0}}, {"Name", "Floor " + std::to_string(p)},
                        {"Place1", std::string("House")}, {"Place2", "Floor " + std::to_string(p)}});
    for (int r = 0; r < 3; ++r)
        f.Add("ResPool", {{"ID", int64_t{r}}, {"PROJ_ID", int64_t{0}}, {"Code", "R" + std::to_string(r)}, {"Unit", std::string("h")}});
    for (int t = 0; t < kTasks; ++t) {
        Row row{{"ID", int64_t{t + 1}},
                {"PROJ_ID", int64_t{0}},
                {"vxm_Name", "Task " + std::to_string(t)},
                {"vxm_Hier", std::to_string(t + 1)},
                {"vxm_PlanDur", 1.0 + t % 4},
                {"vxm_PlanAmount", 5.0 * (t % 3 + 1)},
                {"vxm_Place1", std::string("House")},
                {"vxm_Place2", "Floor " + std::to_string(t % kPlaces)}};
        if (t % 13 == 0) row["vxm_MustStart"] = std::string("2024-03-0") + std::to_string(4 + t % 5) + " 08:00:00";
        if (t % 17 == 5) row["vxm_ActStart"] = std::string("2024-03-05 08:00:00");
        f.Add("Task", row);
    }
    for (int a = 0; a < 2 * kTasks; ++a) {
        Row row{{"ID", int64_t{a + 1}}, {"PROJ_ID", int64_t{0}}, {"TASK_ID", int64_t{a / 2 + 1}},
                {"Code", "R" + std::to_string(a % 3)}, {"Unit", std::string("h")}, {"PlanAmount", a % 5 == 0 ? 0.0 : 8.0},
                {"CalcDur", std::string(a % 2 ? "TasksDur" : "")}, {"CalcHours", std::string("SumHoursToTask")}};
        if (a % 7 == 3) row["TgtAmount"] = 4.0;
        f.Add("Res", row);
    }
    for (int l = 1; l < kTasks; ++l) {
        if (l % kPlaces == 0) continue;
        f.Add("Link", {{"ID", int64_t{l}}, {"PROJ_ID", int64_t{0}}, {"START_ID", int64_t{l}}, {"END_ID", int64_t{l + 1}},
                       {"LINK_TYPE", std::string(l % 4 ? "1" : "2")}, {"LINK_DUR", int64_t{l % 3}}});
    }
}

// The reload runs the schedule once, in its commit's upkeep; a load with a
// run of its own before that upkeep ends in the same dates, calendars,
// baselines, actuals and assignment work, into an empty document and over
// the same plan.
TEST_F(BrintaLoadTest, TheOneRunOfAReloadEndsWhereARunInTheLoadAndOneAfterItEnd) {
    for (auto fill : {&FillSite, &FillChainedSite}) {
        ExchangeFile file(folder.File(fill == &FillSite ? "edges.db" : "chained.db"));
        fill(file);
        auto loadWithOwnRun = [&](CVexoDoc& doc) {
            exchange::Brinta().RememberedPath = file.Path();
            db::CConnection* database = exchange::OpenBrintaAccessDB(doc);
            ASSERT_NE(database, nullptr);
            CEditCommit commit(&doc);
            commit.Model();
            doc.GetProject(0)->LoadFromDatabase(*database, [&doc] { doc.RelinkData(0); }, false);
            doc.RelinkData(0);
            commit.Push(L"Load from Brinta", Refresh::NoReview);
            doc.CloseBrintaAccessDB();
        };
        CVexoDoc once, twice;
        once.CreateDefaultProject();
        twice.CreateDefaultProject();
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(Load(once, file.Path())) << LastMessage();
            loadWithOwnRun(twice);
            EXPECT_EQ(Summary(once, false, true, true), Summary(twice, false, true, true))
                << file.Path().c_str() << ", load " << round + 1;
        }
        EXPECT_GT(once.GetProject(0)->Tasks.GetSize(), 1);
    }
}

TEST_F(BrintaLoadTest, EmptyingTheTablesIsOneTransaction) {
    ExchangeFile file(folder.File("exchange.db"));
    FillSite(file);
    CVexoDoc doc;
    exchange::Brinta().RememberedPath = file.Path();

    // Another connection holds the write lock: nothing is deleted.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(ToUtf8(file.Path()).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(exchange::ClearBrintaTables(doc));
    EXPECT_NE(LastMessage().find(L"every row stays"), std::wstring::npos) << ToUtf8(LastMessage());
    EXPECT_NE(LastMessage().find(L"\n" + file.Path() + L"\n"), std::wstring::npos) << "names the file";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    for (const char* t : {"Place", "Task", "Res", "Link", "TaskPool", "ResPool"}) EXPECT_GT(file.Count(t), 0) << t;

    EXPECT_TRUE(exchange::ClearBrintaTables(doc));
    for (const char* t : {"Place", "Task", "Res", "Link", "TaskPool", "ResPool"}) EXPECT_EQ(file.Count(t), 0) << t;
    EXPECT_EQ(file.Count("Proj"), 1) << "only the six tables";

    // A table missing: the deletes before it are rolled back.
    FillSite(file);
    file.Exec("DROP TABLE \"ResPool\"");
    EXPECT_FALSE(exchange::ClearBrintaTables(doc));
    EXPECT_GT(file.Count("Place"), 0);
}

TEST_F(BrintaLoadTest, AnAccessFileIsNeverWritten) {
    const std::wstring path = folder.File("plan.mdb");
    {
        std::ofstream out(std::filesystem::path(path), std::ios::binary);
        out << std::string(4096, '\x5a');
    }
    CVexoDoc doc;
    exchange::Brinta().RememberedPath = path;
    EXPECT_FALSE(exchange::ClearBrintaTables(doc));
    ASSERT_FALSE(host.texts.empty());
    EXPECT_NE(host.texts.back().find(path), std::wstring::npos) << ToUtf8(host.texts.back());
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, std::string(4096, '\x5a'));
}

// A connection that only counts how often it goes.
class CountedConnection : public db::CConnection {
public:
    explicit CountedConnection(int& gone) : m_gone(gone) {}
    ~CountedConnection() override { ++m_gone; }
    std::unique_ptr<db::CRowset> OpenTable(const std::wstring&, const std::vector<db::Column>&, const std::wstring&) override {
        return nullptr;
    }
    bool HasTable(const std::wstring&) override { return false; }
    void Execute(const std::wstring&) override {}
    void Begin() override {}
    void Commit() override {}
    void Rollback() noexcept override {}
    bool IsReadOnly() const override { return true; }
    std::wstring Quote(const std::wstring& name) const override { return name; }
    std::unique_ptr<db::CStatement> Prepare(const std::wstring&) override { return nullptr; }
    std::unique_ptr<db::CRowset> Query(const std::wstring&, const std::wstring&, const std::vector<db::Param>&,
                                       const std::vector<db::Column>&) override {
        return nullptr;
    }
    std::unique_ptr<db::CAnyRowset> OpenAny(const std::wstring&, const std::wstring&) override { return nullptr; }
    std::vector<std::wstring> ListTables() override { return {}; }

private:
    int& m_gone;
};

TEST_F(BrintaLoadTest, TheLinkIsHeldThroughAnExchangeAndClosedAtItsEnd) {
    CVexoDoc doc;
    // Closing a closed link releases nothing; a held one goes once.
    doc.CloseBrintaAccessDB();
    EXPECT_FALSE(doc.BrintaLink.IsOpen());
    int gone = 0;
    doc.BrintaLink.Hold(std::make_unique<CountedConnection>(gone));
    EXPECT_TRUE(doc.BrintaLink.IsOpen());
    doc.CloseBrintaAccessDB();
    doc.CloseBrintaAccessDB();
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(doc.BrintaLink.IsOpen());
    EXPECT_EQ(doc.BrintaLink.Database(), nullptr);

    // An open link serves the load and the emptying after it, even when
    // another file is chosen meanwhile; the emptying closes it and the next
    // use opens the new choice.
    ExchangeFile first(folder.File("first.db")), second(folder.File("second.db"));
    FillSite(first);
    FillSite(second);
    exchange::Brinta().RememberedPath = first.Path();
    ASSERT_NE(exchange::OpenBrintaAccessDB(doc), nullptr);
    exchange::Brinta().RememberedPath = second.Path();
    ASSERT_TRUE(exchange::ReloadFromBrinta(doc));
    EXPECT_TRUE(doc.BrintaLink.IsOpen());
    EXPECT_TRUE(exchange::ClearBrintaTables(doc));
    EXPECT_FALSE(doc.BrintaLink.IsOpen());
    EXPECT_EQ(first.Count("Task"), 0);
    EXPECT_GT(second.Count("Task"), 0);
    EXPECT_TRUE(exchange::ClearBrintaTables(doc));
    EXPECT_EQ(second.Count("Task"), 0);
    EXPECT_FALSE(doc.BrintaLink.IsOpen());

    // A load on its own closes what it opened.
    FillSite(second);
    ASSERT_TRUE(Load(doc, second.Path()));
    EXPECT_FALSE(doc.BrintaLink.IsOpen());

    // A file that is no database leaves the link closed.
    const std::wstring text = folder.File("plain.txt");
    std::ofstream(std::filesystem::path(text)) << "no database";
    EXPECT_FALSE(Load(doc, text));
    EXPECT_FALSE(doc.BrintaLink.IsOpen());

    // The whole exchange, loaded or refused, ends with the link closed.
    struct Case {
        bool refuse;
        bool loaded;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.refuse);
        FillSite(first);
        if (c.refuse) first.Exec("DROP TABLE \"Task\"");
        exchange::Brinta().RememberedPath = first.Path();
        bool after = false;
        exchange::ExchangeHooks hooks;
        hooks.afterExchange = [&after](CVexoDoc& d) { after = !d.BrintaLink.IsOpen(); };
        EXPECT_EQ(exchange::BrintaExchange(doc, hooks), c.loaded);
        EXPECT_TRUE(after);
        EXPECT_FALSE(doc.BrintaLink.IsOpen());
        EXPECT_EQ(first.Count("Place") == 0, c.loaded) << "the rows stay when the load was refused";
    }
}

TEST(ExchangeConnection, ValuesAreBracedAndPasswordsStayOutOfTheSettingAndTheMessages) {
    EXPECT_EQ(db::OdbcProperty(L"DBQ", L"/plans/a}b;PWD=x.mdb"), L"DBQ={/plans/a}}b;PWD=x.mdb}");
    EXPECT_EQ(db::OdbcProperty(L"DBQ", L"/plans/site b.mdb"), L"DBQ=/plans/site b.mdb");
    EXPECT_EQ(db::OdbcProperty(L"PWD", L" x"), L"PWD={ x}");
    EXPECT_FALSE(db::OdbcHasKey(db::OdbcProperty(L"DBQ", L"/plans/a}b;PWD=x.mdb"), L"PWD"));
    EXPECT_TRUE(db::OdbcHasKey(L"Driver={X};pwd=secret", L"PWD"));

    NotingHost host;
    SetMessageHost(&host);
    exchange::Brinta() = exchange::BrintaSettings();
    exchange::Brinta().ConnStr = L"Driver={SQLite3};Database={/nowhere.db};PWD=hunter2";
    exchange::Brinta().RememberedPath = L"/nowhere.db";
    CVexoDoc doc;
    EXPECT_FALSE(exchange::ReloadFromBrinta(doc));
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(host.texts[0].find(L"hunter2"), std::wstring::npos);
    EXPECT_NE(host.texts[0].find(L"secret store"), std::wstring::npos);

    // The stored password goes to the driver as its own property and never
    // into a message.
    host.texts.clear();
    exchange::Brinta().ConnStr = L"Driver={No such driver}";
    exchange::Brinta().Password = L"hunter2";
    EXPECT_FALSE(exchange::ReloadFromBrinta(doc));
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(host.texts[0].find(L"hunter2"), std::wstring::npos) << ToUtf8(host.texts[0]);
    SetMessageHost(nullptr);
    exchange::Brinta() = exchange::BrintaSettings();
}

TEST(ExchangeRecords, TheLayoutsHaveTheirColumnsAndTypes) {
    auto count = [](const std::vector<db::Column>& layout, db::ColumnType type) {
        return std::count_if(layout.begin(), layout.end(), [type](const db::Column& c) { return c.type == type; });
    };
    using T = db::ColumnType;
    struct Expect {
        const std::vector<db::Column>& layout;
        size_t size;
        long i4, r8, boolean, text, date, stamp;
    };
    const Expect expected[] = {
        {CTaskDBRecord::TableLayout(), 241, 6, 93, 67, 56, 19, 0},
        {PlaceTableLayout(), 240, 6, 93, 67, 55, 0, 19},
        {CResDBRecord::TableLayout(), 163, 4, 71, 34, 45, 4, 5},
        {CResourcePoolDBRecord::TableLayout(), 157, 3, 66, 34, 46, 0, 8},
        {CProjectDBRecord::TableLayout(), 235, 5, 93, 64, 50, 0, 23},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.size);
        ASSERT_EQ(e.layout.size(), e.size);
        for (size_t i = 0; i < e.layout.size(); ++i) EXPECT_EQ(e.layout[i].ordinal, static_cast<int>(i) + 1);
        EXPECT_EQ(count(e.layout, T::I4), e.i4);
        EXPECT_EQ(count(e.layout, T::R8), e.r8);
        EXPECT_EQ(count(e.layout, T::Bool), e.boolean);
        EXPECT_EQ(count(e.layout, T::WStr), e.text);
        EXPECT_EQ(count(e.layout, T::Date), e.date);
        EXPECT_EQ(count(e.layout, T::Timestamp), e.stamp);
    }
    const auto& task = CTaskDBRecord::TableLayout();
    EXPECT_STREQ(task[42].name, L"vxm_FinishNoearlier");
    EXPECT_STREQ(task[66].name, L"vxm_PlanIncometask");
    EXPECT_STREQ(task[172].name, L"vxm_Logical1");
    EXPECT_STREQ(task[236].name, L"vxm_ActMoment");
    EXPECT_STREQ(task[240].name, L"vxm_PlaceType");
    EXPECT_EQ(CResDBRecord::TableLayout()[13].name, std::wstring(L"Name"));
    EXPECT_EQ(CProjectDBRecord::TableLayout()[222].capacity, 2047);
}

// The site's exchange file damaged: cells of every table set to values of
// the wrong kind, extreme numbers, long or broken texts and dates, rows
// copied (ids twice) or deleted, and now and then the file's bytes
// changed. Each case loads into a document of its own, ends in time, and
// is loaded or refused with a message, a refused one leaving the document
// as it was. tools/fuzz.sh runs this at length under the sanitizers.
TEST_F(BrintaLoadTest, ExchangeDbFuzz) {
    const std::wstring seedPath = folder.File("seed.db");
    {
        ExchangeFile seed(seedPath);
        FillSite(seed);
    }
    const std::string seedBytes = [&] {
        std::ifstream in(ToUtf8(seedPath), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    struct Table {
        const char* name;
        const std::vector<db::Column>& layout;
    } const tables[] = {{"Place", PlaceTableLayout()},         {"ResPool", CResourcePoolDBRecord::TableLayout()},
                        {"TaskPool", CTaskPoolDBRecord::TableLayout()}, {"Task", CTaskDBRecord::TableLayout()},
                        {"Res", CResDBRecord::TableLayout()},       {"Link", CLinkDBRecord::TableLayout()},
                        {"Proj", CProjectDBRecord::TableLayout()}};
    static const char* const values[] = {
        "NULL", "0", "-1", "1", "2147483647", "-2147483648", "2147483648", "9223372036854775807", "-9223372036854775808",
        "1e308", "-1e308", "9e999", "-9e999", "0.5", "1e-320", "''", "' '", "'x'", "'-5'", "'1.2.3.4.5.6.7.8.9'",
        "'2024-03-01 08:00:00'", "'2099-12-31 23:59:59'", "'0000-00-00 00:00:00'", "'9999-99-99 99:99:99'", "'garbage'",
        "'1899-12-30'", "'2024-02-30 25:61:61'", "X''", "X'00FF00FF'", "X'C328'", "'\xC3\x28\xFF'", "zeroblob(70000)",
        "randomblob(64)", "replace(hex(zeroblob(40000)),'0','a')", "'1'", "'10'", "'11'", "'99'", "'A'", "'a'", "'Crane'"};
    const std::vector<uint8_t> loaded = [&] {
        CVexoDoc doc;
        EXPECT_TRUE(Load(doc, seedPath)) << ToUtf8(LastMessage());
        return Bytes(doc);
    }();
    const int first = FuzzFirstCase(), count = FuzzIterations(20);
    FuzzTally tally("exchange database");
    const std::wstring casePath = folder.File("case.db");
    for (int i = first; i < first + count; ++i) {
        std::mt19937 rng(static_cast<uint32_t>(i) * 2654435761u + 99u);
        auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
        std::string bytes = seedBytes;
        if (i > 0) {
            {
                std::ofstream(ToUtf8(casePath), std::ios::binary | std::ios::trunc) << bytes;
            }
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(ToUtf8(casePath).c_str(), &db), SQLITE_OK);
            // The damage needs no safe writes: each waited for the disk.
            sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
            for (int k = 1 + static_cast<int>(pick(8)); k > 0; --k) {
                const Table& t = tables[pick(std::size(tables))];
                const std::string table = std::string("\"") + t.name + "\"";
                std::string sql;
                switch (pick(8)) {
                    case 0: sql = "INSERT INTO " + table + " SELECT * FROM " + table; break;
                    case 1: sql = "DELETE FROM " + table + " WHERE rowid IN (SELECT rowid FROM " + table + " ORDER BY random() LIMIT 1)"; break;
                    default: {
                        const db::Column& c = t.layout[pick(t.layout.size())];
                        sql = "UPDATE " + table + " SET \"" + ToUtf8(c.name) + "\" = " + values[pick(std::size(values))] +
                              " WHERE rowid IN (SELECT rowid FROM " + table + " LIMIT 1 OFFSET " + std::to_string(pick(4)) + ")";
                        break;
                    }
                }
                sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
            }
            sqlite3_close(db);
            std::ifstream in(ToUtf8(casePath), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            bytes = s.str();
            // The file's own bytes now and then, past its header page.
            if (pick(10) == 0 && bytes.size() > 200) {
                for (int k = 1 + static_cast<int>(pick(4)); k > 0; --k) bytes[100 + pick(bytes.size() - 100)] = static_cast<char>(rng());
            }
        }
        std::ofstream(ToUtf8(casePath), std::ios::binary | std::ios::trunc) << bytes;
        // A document that holds the site's first load, as a reload meets it.
        CVexoDoc doc;
        doc.LoadFromMemory(loaded);
        const std::vector<uint8_t> before = Bytes(doc);
        host.texts.clear();
        tally.Start();
        const bool ok = Load(doc, casePath);
        tally.End(i, bytes.size(), ok);
        if (!ok) {
            ASSERT_FALSE(host.texts.empty()) << "case " << i;
            ASSERT_TRUE(Bytes(doc) == before) << "case " << i << ": " << ToUtf8(host.texts.back());
        }
    }
}

}  // namespace
}  // namespace lumora::test
