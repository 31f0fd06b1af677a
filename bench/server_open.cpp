// The open of a server project with many locations, against a PostgreSQL
// server of its own: 1,000, 10,000, 50,000 and 100,000 locations "House k>Floor g"
// (ten floors a house), and a path 3,000 levels deep (L, L>L, L>L>L, ...).
// The time is the whole open: reading the planning data from the server,
// building the places, the tie-up.
//
// Run it as it is: without a server named in the environment it starts
// again beside one that tests/server/pg-fixture.sh makes for the run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "document/VexoDoc.h"
#include "model/schedule/places/PlaceArray.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "server/OpenQumo.h"
#include "server/PgConnection.h"
#include "server/QumoOpen.h"

namespace {

using namespace lumora;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

PgKeywords AdminKeywords() {
    return {{"host", Env("LUMORA_PG_HOST")},       {"port", Env("LUMORA_PG_PORT")},
            {"dbname", Env("LUMORA_PG_DATABASE")}, {"user", Env("LUMORA_PG_ADMIN")},
            {"password", Env("LUMORA_PG_ADMIN_PASSWORD")}, {"sslmode", "verify-full"},
            {"sslrootcert", Env("LUMORA_PG_CA")},  {"gssencmode", "disable"}};
}

constexpr const char* kPassword = "bench-Secret-1";

class SilentHost : public IMessageHost {
public:
    MessageReply Show(const MessageRequest& request) override {
        MessageReply r;
        r.button = DefaultButton(request.type);
        return r;
    }
};

CPgConnection& Admin() {
    static CPgConnection admin = [] {
        CPgConnection c = CPgConnection::Connect(AdminKeywords());
        if (!c.IsOpen()) {
            fprintf(stderr, "no server: %s\n", ToUtf8(c.ErrorMessage()).c_str());
            std::exit(1);
        }
        c.Exec("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'bench_planner') THEN "
               "CREATE ROLE bench_planner LOGIN IN ROLE qumo_planner; END IF; END $$");
        c.Exec((std::string("ALTER ROLE bench_planner PASSWORD '") + kPassword + "'").c_str());
        return c;
    }();
    return admin;
}

// Project `id` with its locations made by the server itself.
void Seed(int id, const char* locations) {
    CPgConnection& a = Admin();
    a.Exec("DELETE FROM qumo.projects WHERE id = $1::integer", {PgParam(static_cast<int32_t>(id))});
    a.Exec("INSERT INTO qumo.projects (id, name, root_location) VALUES ($1::integer, 'Bench', 'Site')",
           {PgParam(static_cast<int32_t>(id))});
    a.Exec(locations, {PgParam(static_cast<int32_t>(id))});
}

void Open(benchmark::State& state, int id, int expected) {
    SilentHost host;
    SetMessageHost(&host);
    QumoOpenContext c;
    c.Settings.Host = FromUtf8(Env("LUMORA_PG_HOST") + ":" + Env("LUMORA_PG_PORT") + "/" + Env("LUMORA_PG_DATABASE"));
    c.Settings.Login = L"bench_planner";
    c.Settings.Password = FromUtf8(kPassword);
    c.Settings.UseWinLogin = false;
    c.Settings.RootCertificate = FromUtf8(Env("LUMORA_PG_CA"));
    for (auto _ : state) {
        CVexoDoc doc;
        doc.OnNewDocument();
        const QumoOpenOutcome out = OpenQumoProject(doc, id, c);
        if (!out.Opened || doc.GetPlaceArray().GetSize() != expected) {
            state.SkipWithError("the open did not make the places");
            break;
        }
        state.PauseTiming();
        Admin().Exec("DELETE FROM qumo.reservations WHERE project_id = $1::integer", {PgParam(static_cast<int32_t>(id))});
        state.ResumeTiming();
    }
    state.counters["locations"] = static_cast<double>(state.range(0));
    SetMessageHost(nullptr);
}

void BM_OpenHouses(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int id = 100 + static_cast<int>(state.range(0) / 1000);
    const std::string sql = "INSERT INTO qumo.locations (project_id, position, name, order_no) SELECT $1::integer, g, "
                            "'House ' || ((g - 1) / 10) || '>Floor ' || ((g - 1) % 10), g FROM generate_series(1, " +
                            std::to_string(n) + ") g";
    Seed(id, sql.c_str());
    // A place for each house and each floor.
    Open(state, id, n + n / 10);
}
BENCHMARK(BM_OpenHouses)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenDeepPath(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string sql = "INSERT INTO qumo.locations (project_id, position, name, order_no) SELECT $1::integer, g, "
                            "'L' || repeat('>L', g - 1), g FROM generate_series(1, " + std::to_string(n) + ") g";
    Seed(90, sql.c_str());
    Open(state, 90, n);
}
BENCHMARK(BM_OpenDeepPath)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (Env("LUMORA_PG_HOST").empty()) {
        // Again, beside a server made for this run.
        std::vector<char*> args;
        std::string bash = "bash", fixture = LUMORA_SOURCE_DIR "/tests/server/pg-fixture.sh", run = "run",
                    schema = LUMORA_SOURCE_DIR "/resources/server/schema.sql";
        args.push_back(bash.data());
        args.push_back(fixture.data());
        args.push_back(run.data());
        args.push_back(schema.data());
        std::string self = "/proc/self/exe";
        char path[4096];
        const ssize_t length = readlink(self.c_str(), path, sizeof path - 1);
        if (length > 0) self.assign(path, static_cast<size_t>(length));
        args.push_back(self.data());
        for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("bash", args.data());
        perror("bash");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
