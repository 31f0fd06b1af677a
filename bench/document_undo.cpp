// Recording and applying a step of the document's model part (every
// collection and project, as an import or a whole-model command records it)
// on a generated project. Record writes and deflates the image; Apply undoes
// the step, which captures the current state for redo and reads the image
// back, and redoes it again, so each iteration is two applies (`per_apply`
// is the wall time of one, `usage_sums` how often one sums the resources).
#include <benchmark/benchmark.h>

#include "GeneratedDocument.h"
#include "model/records/EditCommit.h"
#include "model/options/VexoData.h"
#include "platform/Messages.h"
#include "model/schedule/tasks/TaskArray.h"

using namespace lumora;

namespace {

// A gesture that declares the whole model; the push stores its step
// without the upkeep (the benchmark times the recording).
const CUndo* RecordModel(CVexoDoc& doc) {
    CEditCommit commit(&doc);
    commit.Model();
    commit.Push(-1, Refresh::NoRecalc | Refresh::NoUpkeep);
    return doc.UndoStack.empty() ? nullptr : doc.UndoStack.back().get();
}

void Record(benchmark::State& state) {
    ScriptedMessageHost host;
    bench::GeneratedDocument g(static_cast<int>(state.range(0)));
    CVexoDoc& doc = g.doc();
    size_t image = 0;
    uint64_t raw = 0;
    for (auto _ : state) {
        const CUndo* step = RecordModel(doc);
        if (!step) state.SkipWithError("nothing was recorded");
        else {
            image = step->Image.size();
            raw = 0;
            for (int k = 0; k < 8; ++k) raw |= static_cast<uint64_t>(step->Image[static_cast<size_t>(k)]) << (8 * k);
        }
        state.PauseTiming();
        doc.ClearUndoStack();
        state.ResumeTiming();
    }
    state.counters["tasks"] = static_cast<double>(state.range(0));
    state.counters["image_MB"] = static_cast<double>(image) / (1024.0 * 1024.0);
    state.counters["raw_MB"] = static_cast<double>(raw) / (1024.0 * 1024.0);
}

void Apply(benchmark::State& state) {
    ScriptedMessageHost host;
    bench::GeneratedDocument g(static_cast<int>(state.range(0)));
    CVexoDoc& doc = g.doc();
    // As a document opened and a gesture's push end: a refresh runs the
    // schedule.
    auto refresh = [&doc] {
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, Refresh::NotModified);
    };
    refresh();
    RecordModel(doc);
    refresh();
    const uint64_t sums = doc.ResourcePools().UsagePasses();
    struct Runs : IDocumentListener {
        void OnDocumentChanged(CVexoDoc&, const CChangeNotice& n) override {
            for (const wchar_t* step : n.UpkeepSteps) taken += std::wstring_view(step) == L"run of the image";
        }
        int taken = 0;
    } runs;
    CDocumentSubscription listen(doc, runs);
    for (auto _ : state) {
        if (doc.Undo() != 1 || doc.Redo() != 1) state.SkipWithError("the step did not apply");
    }
    state.counters["tasks"] = static_cast<double>(doc.GetProject(0)->Tasks.GetSize());
    // How often each apply summed the resources' usage.
    state.counters["usage_sums"] = static_cast<double>(doc.ResourcePools().UsagePasses() - sums) /
                                   (2.0 * static_cast<double>(state.iterations()));
    // How many applies took their image's run instead of running.
    state.counters["runs_taken"] = static_cast<double>(runs.taken) / (2.0 * static_cast<double>(state.iterations()));
    state.counters["per_apply"] =
        benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(Record)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Apply)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
