// Finding every id of a collection of 100,000 objects: a task collection with
// its sorted index and an outline-free collection without one.
#include <benchmark/benchmark.h>

#include "model/records/BaseArray.h"

using namespace lumora;

namespace {
class CBenchArray : public CBaseArray {
public:
    explicit CBenchArray(int type) : m_type(type) {}
    int GetTypeCode() override { return m_type; }

private:
    int m_type;
};

void FillArray(CBaseArray& list, int n) {
    list.KeepIds = true;
    for (int i = 0; i < n; ++i) {
        auto* d = new CBaseData;
        d->Id = i + 1;
        list.Add(d);
    }
    list.RebuildIdIndex();
}

void FindEveryId(benchmark::State& state, int type) {
    const int n = static_cast<int>(state.range(0));
    CBenchArray list(type);
    FillArray(list, n);
    for (auto _ : state) {
        long found = 0;
        for (int id = 1; id <= n; ++id) found += list.FindById(id) != nullptr;
        if (found != n) state.SkipWithError("an id was not found");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FindEveryId_TaskIndex(benchmark::State& state) { FindEveryId(state, 1); }
void BM_FindEveryId_OutlineFree(benchmark::State& state) { FindEveryId(state, 7); }

// Lookups of ids that no element has: the scan runs to the end.
void BM_FindAbsentId_OutlineFree(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBenchArray list(7);
    FillArray(list, n);
    int id = n + 1;
    for (auto _ : state) benchmark::DoNotOptimize(list.FindById(id++));
}
}  // namespace

BENCHMARK(BM_FindEveryId_TaskIndex)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindEveryId_OutlineFree)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAbsentId_OutlineFree)->Arg(100000)->Unit(benchmark::kMicrosecond);
