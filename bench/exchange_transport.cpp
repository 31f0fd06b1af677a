// A transport import of 100,000 keyed tasks from a SQLite table (code,
// name, amount and a start) into a new document as one undo step, the
// scheduling run included; then the same rows again, each finding its
// task by its key.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "document/VexoDoc.h"
#include "exchange/TransportRun.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/ExchangeDb.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace {

using namespace lumora;

constexpr int kTasks = 100000;

std::string MakeFile() {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("lumora_transport_bench_" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE Tasks (Code VARCHAR(40), Name VARCHAR(255), Amount FLOAT, MustStart TIMESTAMP); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Tasks VALUES (?, ?, ?, ?)", -1, &row, nullptr);
    for (int t = 0; t < kTasks; ++t) {
        const std::string code = "T" + std::to_string(t), name = "Task " + std::to_string(t);
        const std::string start = "2025-0" + std::to_string(1 + t % 9) + "-1" + std::to_string(t % 10) + " 08:00:00";
        sqlite3_bind_text(row, 1, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(row, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(row, 3, 10 + t % 7);
        sqlite3_bind_text(row, 4, start.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(row);
        sqlite3_reset(row);
    }
    sqlite3_finalize(row);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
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

CVexoTransportField Map(int field, const wchar_t* column) {
    CVexoTransportField f;
    f.FieldId = field;
    f.ColumnName = column;
    return f;
}

void Fill(CVexoTransport& t) {
    exchange::ConnectionOf(t) = FromUtf8(File());
    t.SlotTexts[DataType::Task] = L"Tasks";
    t.FieldMaps[DataType::Task] = {Map(TaskField::Code, L"Code(*)"), Map(TaskField::Name, L"Name"),
                                   Map(TaskField::PlanAmount, L"Amount"), Map(TaskField::MustStart, L"MustStart")};
}

void BM_TransportImport(benchmark::State& state) {
    QuietHost host;
    SetMessageHost(&host);
    CVexoTransport t;
    Fill(t);
    int tasks = 0;
    const bool again = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CVexoDoc>();
        doc->CreateDefaultProject();
        if (again && !exchange::RunTransport(*doc, t, true)) state.SkipWithError(ToUtf8(host.last).c_str());
        state.ResumeTiming();
        if (!exchange::RunTransport(*doc, t, true)) state.SkipWithError(ToUtf8(host.last).c_str());
        tasks = doc->GetProject(0)->Tasks.GetSize();
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["tasks"] = tasks;
    SetMessageHost(nullptr);
}
// 0: into an empty project; 1: over the tasks of the same rows (updates).
BENCHMARK(BM_TransportImport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
