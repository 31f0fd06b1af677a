// The reload of a project from the exchange database: 20,000 tasks on 200
// places, two assignments each (40,000), 50 resources, 19,999 links, read
// from a SQLite file into a document that already holds the same plan (the
// reload that replaces the last one), as one undo step with the scheduling
// run. Also the reading of the rows alone.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "document/VexoDoc.h"
#include "exchange/BrintaLink.h"
#include "model/schedule/project/ExchangeRecords.h"
#include "model/schedule/project/Project.h"
#include "platform/ExchangeDb.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace {

using namespace lumora;

constexpr int kTasks = 20000, kPlaces = 200, kResources = 50;

void Exec(sqlite3* db, const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// Inserts rows of a few named columns, the rest NULL.
class Inserter {
public:
    Inserter(sqlite3* db, const std::string& table, const std::vector<std::string>& columns) {
        std::string names, marks;
        for (const std::string& c : columns) {
            names += (names.empty() ? "\"" : ", \"") + c + "\"";
            marks += marks.empty() ? "?" : ", ?";
        }
        sqlite3_prepare_v2(db, ("INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + marks + ")").c_str(), -1, &m_stmt,
                           nullptr);
    }
    ~Inserter() { sqlite3_finalize(m_stmt); }
    Inserter& Int(int i, int64_t v) {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Inserter& Real(int i, double v) {
        sqlite3_bind_double(m_stmt, i, v);
        return *this;
    }
    // An empty text is left NULL.
    Inserter& Text(int i, const std::string& v) {
        if (!v.empty()) sqlite3_bind_text(m_stmt, i, v.c_str(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    void Row() {
        sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

std::string MakeFile() {
    const std::string path = (std::filesystem::temp_directory_path() / ("lumora_exchange_bench_" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, ToUtf8(ExchangeTableSql(L"Place", PlaceTableLayout())));
    Exec(db, ToUtf8(ExchangeTableSql(L"ResPool", CResourcePoolDBRecord::TableLayout())));
    Exec(db, ToUtf8(ExchangeTableSql(L"TaskPool", CTaskPoolDBRecord::TableLayout())));
    Exec(db, ToUtf8(ExchangeTableSql(L"Task", CTaskDBRecord::TableLayout())));
    Exec(db, ToUtf8(ExchangeTableSql(L"Res", CResDBRecord::TableLayout())));
    Exec(db, ToUtf8(ExchangeTableSql(L"Link", CLinkDBRecord::TableLayout())));
    Exec(db, "BEGIN");
    {
        Inserter place(db, "Place", {"ID", "PROJ_ID", "Name", "Place1", "Place2"});
        for (int p = 0; p < kPlaces; ++p) {
            const std::string building = "Building " + std::to_string(p / 10);
            if (p % 10 == 0) place.Int(1, 10000 + p).Int(2, 0).Text(3, building).Text(4, building).Row();
            const std::string floor = "Floor " + std::to_string(p % 10);
            place.Int(1, p).Int(2, 0).Text(3, floor).Text(4, building).Text(5, floor).Row();
        }
        Inserter resource(db, "ResPool", {"ID", "PROJ_ID", "Code", "Name", "Unit"});
        for (int r = 0; r < kResources; ++r)
            resource.Int(1, r).Int(2, 0).Text(3, "R" + std::to_string(r)).Text(4, "Crew " + std::to_string(r)).Text(5, "h").Row();
        Inserter task(db, "Task", {"ID", "PROJ_ID", "vxm_Name", "vxm_Hier", "vxm_PlanDur", "vxm_PlanAmount", "vxm_MustStart",
                                   "vxm_Place1", "vxm_Place2", "vxm_Text1", "vxm_Number1", "vxm_Logical3"});
        for (int t = 0; t < kTasks; ++t) {
            const int p = t % kPlaces;
            task.Int(1, t + 1)
                .Int(2, 0)
                .Text(3, "Task " + std::to_string(t))
                .Text(4, std::to_string(t + 1))
                .Real(5, 1.0 + t % 7)
                .Real(6, 10.0 * (t % 5 + 1))
                .Text(7, t % 50 == 0 ? "2025-02-03 08:00:00" : "")
                .Text(8, "Building " + std::to_string(p / 10))
                .Text(9, "Floor " + std::to_string(p % 10))
                .Text(10, "Group " + std::to_string(t % 40))
                .Real(11, t * 0.5)
                .Int(12, t % 2)
                .Row();
        }
        Inserter res(db, "Res", {"ID", "PROJ_ID", "TASK_ID", "Code", "Name", "Unit", "PlanAmount", "CalcDur", "CalcHours"});
        for (int a = 0; a < 2 * kTasks; ++a) {
            const int r = a % kResources;
            res.Int(1, a + 1)
                .Int(2, 0)
                .Int(3, a / 2 + 1)
                .Text(4, "R" + std::to_string(r))
                .Text(5, "Crew " + std::to_string(r))
                .Text(6, "h")
                .Real(7, 8.0)
                .Text(8, "TasksDur")
                .Text(9, "SumHoursToTask")
                .Row();
        }
        Inserter link(db, "Link", {"ID", "PROJ_ID", "START_ID", "END_ID", "LINK_TYPE", "LINK_DUR"});
        for (int l = 1; l < kTasks; ++l) {
            if (l % kPlaces == 0) continue;
            link.Int(1, l).Int(2, 0).Int(3, l).Int(4, l + 1).Text(5, "1").Int(6, 0).Row();
        }
    }
    Exec(db, "COMMIT");
    sqlite3_close(db);
    return path;
}

const std::string& File() {
    static const std::string path = MakeFile();
    return path;
}

class QuietHost : public IMessageHost {
public:
    MessageReply Show(const MessageRequest& request) override {
        last = request.text;
        return MessageReply{};
    }
    std::wstring last;
};

void BM_ReloadReplacing(benchmark::State& state) {
    QuietHost host;
    SetMessageHost(&host);
    exchange::Brinta().RememberedPath = FromUtf8(File());
    CVexoDoc doc;
    if (!exchange::ReloadFromBrinta(doc)) state.SkipWithError(ToUtf8(host.last).c_str());
    for (auto _ : state) {
        if (!exchange::ReloadFromBrinta(doc)) state.SkipWithError(ToUtf8(host.last).c_str());
    }
    state.counters["tasks"] = static_cast<double>(doc.GetProject(0)->Tasks.GetSize());
    state.counters["assignments"] = static_cast<double>(doc.GetProject(0)->Assignments.GetSize());
    SetMessageHost(nullptr);
}
BENCHMARK(BM_ReloadReplacing)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RowsAlone(benchmark::State& state) {
    for (auto _ : state) {
        auto db = db::OpenSqlite(FromUtf8(File()), true);
        CTaskDBRecord task;
        auto tasks = db->OpenTable(L"Task", task.Layout());
        int n = 0;
        while (tasks->Next(task.Values())) ++n;
        CResDBRecord res;
        auto assignments = db->OpenTable(L"Res", res.Layout());
        while (assignments->Next(res.Values())) ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_RowsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
