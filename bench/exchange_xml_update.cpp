// Updates of an open generated document (tasks on 50 buildings of 10
// floors, chained and linked, each with an assignment) from its own export
// in project XML and in the program's own XML: every task is matched by id,
// the progress values reported, one whole-model step recorded and the
// document recalculated.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "GeneratedDocument.h"
#include "PeakMemory.h"
#include "exchange/OwnXml.h"
#include "exchange/ProjectXml.h"
#include "exchange/XmlUpdate.h"
#include "platform/Messages.h"

using namespace lumora;
namespace fs = std::filesystem;

namespace {

struct TempFile {
    fs::path path;
    explicit TempFile(const char* kind)
        : path(fs::temp_directory_path() / ("lumora_bench_update_" + std::string(kind) + std::to_string(::getpid()) + ".xml")) {}
    ~TempFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

void Update(benchmark::State& state, bool own) {
    ScriptedMessageHost host;
    bench::GeneratedDocument g(static_cast<int>(state.range(0)));
    TempFile file(own ? "own" : "msp");
    const bool saved = own ? ownxml::SaveXML(g.doc(), file.path.wstring()).ok : projxml::SaveMSPXML(g.doc(), file.path.wstring()).ok;
    if (!saved) {
        state.SkipWithError("export failed");
        return;
    }
    int removed = 0;
    for (auto _ : state) {
        const xmlupdate::UpdateResult r =
            own ? xmlupdate::UpdateFromXML(g.doc(), file.path.wstring()) : xmlupdate::UpdateFromMSPXML(g.doc(), file.path.wstring());
        if (!r.ok) state.SkipWithError("update failed");
        removed += r.removed;
    }
    state.counters["tasks"] = static_cast<double>(state.range(0));
    state.counters["removed"] = removed;
    state.counters["peak_MB"] = bench::PeakMegabytes();
}

void ProjectXmlUpdate(benchmark::State& state) { Update(state, false); }
void OwnXmlUpdate(benchmark::State& state) { Update(state, true); }

}  // namespace

BENCHMARK(ProjectXmlUpdate)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(OwnXmlUpdate)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
