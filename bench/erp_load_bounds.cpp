// The bounds of the outside inputs at 1,000, 10,000 and 100,000 items: an
// ERP load response with one calendar repeated (each copy numbered through
// the name index), one with as many tasks each assigned to one crew (the
// crew's totals summed once), and an XML start tag with that many
// attributes (refused by the pass before the parser). Each should grow
// linearly: ten times the items, about ten times the time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/VexoDoc.h"
#include "erp/ServiceLoad.h"
#include "erp/model/LoadResponse.h"
#include "erp/model/ReadJson.h"
#include "platform/Messages.h"
#include "platform/XmlReader.h"

using namespace lumora;

namespace {

std::string RepeatedCalendars(int n) {
    std::string rows;
    for (int i = 0; i < n; ++i)
        rows += std::string(i ? "," : "") + "{\"id\":" + std::to_string(100 + i) + ",\"name\":\"Site\",\"intervals\":[]}";
    return "{\"project\":{\"id\":7,\"name\":\"C\"},\"calendars\":{\"rows\":[" + rows + "]}}";
}

std::string AssignedTasks(int n) {
    std::string tasks, assignments;
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(1000 + i);
        tasks += std::string(i ? "," : "") + "{\"id\":" + id + ",\"name\":\"T" + id +
                 "\",\"startDate\":\"2024-06-03T05:00:00Z\",\"endDate\":\"2024-06-04T09:00:00Z\"}";
        assignments += std::string(i ? "," : "") + "{\"id\":" + std::to_string(900000 + i) +
                       ",\"resourceId\":31,\"event\":\"" + id + "\",\"units\":100}";
    }
    return "{\"project\":{\"id\":7,\"name\":\"A\"},\"tasks\":{\"rows\":[" + tasks +
           "]},\"resources\":{\"rows\":[{\"id\":31,\"name\":\"Crew\"}]},\"assignments\":{\"rows\":[" + assignments + "]}}";
}

void Load(benchmark::State& state, const std::string& body) {
    ScriptedMessageHost host;
    erp::LoadResponse response;
    if (!erp::ReadJson(body, response).ok()) state.SkipWithError("the body does not read");
    erp::LoadPlan plan;
    std::string error;
    if (!erp::PlanLoad(response, plan, error)) state.SkipWithError(error.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CVexoDoc>();
        doc->CreateDefaultProject();
        state.ResumeTiming();
        if (!erp::BuildLoad(*doc, plan, error)) state.SkipWithError(error.c_str());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_RepeatedCalendars(benchmark::State& state) { Load(state, RepeatedCalendars(static_cast<int>(state.range(0)))); }
void BM_AssignmentsOfOneCrew(benchmark::State& state) { Load(state, AssignedTasks(static_cast<int>(state.range(0)))); }

void BM_AttributesOfOneTag(benchmark::State& state) {
    std::string xml = "<Root><Item";
    for (int64_t i = 0; i < state.range(0); ++i) xml += " a" + std::to_string(i) + "=\"v\"";
    xml += "/></Root>";
    for (auto _ : state) {
        CXmlPullReader r;
        benchmark::DoNotOptimize(r.OpenMemory(xml));
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_RepeatedCalendars)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_AssignmentsOfOneCrew)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_AttributesOfOneTag)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
