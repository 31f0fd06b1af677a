// A procurement read of one site: 20,000 procurement tasks with 40,000
// events from the "dbo" tables of a SQLite file, read by position into a
// new document's project as one undo step (supplies scheduled).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "document/VexoDoc.h"
#include "exchange/ProcurementDb.h"
#include "model/schedule/project/Project.h"
#include "platform/ExchangeDb.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace {

using namespace lumora;

constexpr int kTasks = 20000, kEvents = 40000;

std::string Columns(const char* types) {
    std::string sql = "(";
    for (size_t i = 0; types[i]; ++i)
        sql += (i ? ", c" : "c") + std::to_string(i + 1) +
               (types[i] == 'N' ? " NUMERIC(15,2)" : types[i] == 'D' ? " TIMESTAMP" : " VARCHAR(200)");
    return sql + ")";
}

std::string MakeFile(const std::string& name) {
    const std::string path = (std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(path);
    return path;
}

struct Files {
    std::string main = MakeFile("lumora_procure_bench_main_"), dbo = MakeFile("lumora_procure_bench_dbo_");
    Files() {
        sqlite3* db = nullptr;
        sqlite3_open(main.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE HANKINTOJENTUONTI (TEHTAVAID VARCHAR(9))", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        sqlite3_open(dbo.c_str(), &db);
        const std::string create = "CREATE TABLE TYOMAA " + Columns("NNNNTTTT") + "; CREATE TABLE HANKINTATEHTAVA " +
                                   Columns("NNTTNTTNTTNNNNNTTNTTNTDTDDDTTTNTTTTTTNTTTTNNTNTNTT") + "; CREATE TABLE TAPAHTUMA " +
                                   Columns("NTNDDTDTDN") + "; BEGIN; INSERT INTO TYOMAA (c1, c7) VALUES (101, 'Harbour')";
        sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt* task = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO HANKINTATEHTAVA (c1, c2, c4, c6, c8, c21, c26) VALUES (?, 101, ?, ?, 12.5, 3, ?)", -1,
                           &task, nullptr);
        for (int t = 0; t < kTasks; ++t) {
            const std::string code = "P" + std::to_string(t), name = "Procurement " + std::to_string(t);
            const std::string start = "2026-0" + std::to_string(1 + t % 9) + "-1" + std::to_string(t % 10) + " 08:00:00";
            sqlite3_bind_int(task, 1, 100000 + t);
            sqlite3_bind_text(task, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(task, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(task, 4, start.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(task);
            sqlite3_reset(task);
        }
        sqlite3_finalize(task);
        sqlite3_stmt* event = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO TAPAHTUMA (c1, c2, c3, c10) VALUES (?, ?, ?, ?)", -1, &event, nullptr);
        for (int e = 0; e < kEvents; ++e) {
            const std::string code = std::to_string(1 + e % 2);
            sqlite3_bind_int(event, 1, 100000 + e / 2);
            sqlite3_bind_text(event, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(event, 3, e % 2 ? 1.5 : 0);
            sqlite3_bind_int(event, 4, 500000 + e);
            sqlite3_step(event);
            sqlite3_reset(event);
        }
        sqlite3_finalize(event);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ~Files() {
        std::filesystem::remove(main);
        std::filesystem::remove(dbo);
    }
};

const Files& TheFiles() {
    static const Files files;
    return files;
}

struct NoDialogs : exchange::IProcurementDialogs {
    bool AskLogin(exchange::ProcurementLogin&) override { return false; }
    bool PickSite(const std::vector<std::pair<std::wstring, std::wstring>>&, std::wstring&) override { return false; }
};

class QuietHost : public IMessageHost {
public:
    MessageReply Show(const MessageRequest&) override { return MessageReply{}; }
};

void BM_ProcurementRead(benchmark::State& state) {
    QuietHost host;
    SetMessageHost(&host);
    const Files& files = TheFiles();
    NoDialogs dialogs;
    int tasks = 0, supplies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CVexoDoc>();
        doc->CreateDefaultProject();
        auto db = db::OpenSqlite(FromUtf8(files.main), false);
        db->Execute(L"ATTACH DATABASE '" + FromUtf8(files.dbo) + L"' AS dbo");
        state.ResumeTiming();
        const auto r = exchange::ReadProcurementSite(*doc, *db, L"101", dialogs);
        if (!r.ok) state.SkipWithError(ToUtf8(r.error).c_str());
        tasks = r.tasks;
        supplies = r.supplies;
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["tasks"] = tasks;
    state.counters["supplies"] = supplies;
    SetMessageHost(nullptr);
}
BENCHMARK(BM_ProcurementRead)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
