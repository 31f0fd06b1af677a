// Summing the registers of a document of 100,000 tasks (one assignment
// each) whose 30 user texts each take one of 50 values: every task and
// assignment register has 50 rows. Each round times the sums on one thread
// and then on many (ThreadPairs.h).
#include <benchmark/benchmark.h>

#include <vector>

#include "GeneratedDocument.h"
#include "ThreadPairs.h"
#include "model/registers/Registers.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"

using namespace lumora;

namespace {

constexpr int kTexts = 30;
constexpr int kValues = 50;

void BM_RecalcRegisters(benchmark::State& state) {
    const int tasks = static_cast<int>(state.range(0));
    bench::GeneratedDocument g(tasks);
    CVexoDoc& doc = g.doc();
    std::vector<std::wstring> values;
    for (int v = 0; v < kValues; ++v) values.push_back(Format(L"Value %02d", v));
    for (int k = 0; k < kTexts; ++k) {
        doc.TaskPools().ValueLists[static_cast<size_t>(k)] = values;
        doc.ResourcePools().ValueLists[static_cast<size_t>(k)] = values;
    }
    CProject& p = *g.g.project;
    for (int i = 0; i < tasks; ++i) {
        CTask* t = p.Tasks.GetTask(i);
        for (int k = 0; k < kTexts; ++k) t->ExtraForWrite().Text[static_cast<size_t>(k)] = values[static_cast<size_t>((i * (k + 3) + k) % kValues)];
    }
    for (CBaseData* d : p.Assignments) {
        auto* a = static_cast<CRes*>(d);
        for (int k = 0; k < kTexts; ++k) a->Text[k] = values[static_cast<size_t>((a->Id * (k + 7)) % kValues)];
    }
    doc.RegisterRebuildPending = true;
    doc.RebuildLookupIndexes(0, -1);
    if (doc.GetTaskReg(0)->GetSize() != kValues || doc.GetResReg(29)->GetSize() != kValues) {
        state.SkipWithError("the registers were not built");
        return;
    }

    bench::Pairs(state, [] {}, [&] { doc.RecalcRegisters(); });
}

}  // namespace

BENCHMARK(BM_RecalcRegisters)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
