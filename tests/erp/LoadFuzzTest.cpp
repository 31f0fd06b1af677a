// Damaged load answers of the service: the fixtures' bodies with bytes,
// keys, values and repeats changed. Each case is read, planned and built
// into a document of its own; it ends in time, and a body refused at any of
// the three stages leaves the document's bytes as they were and says why.
// tools/fuzz.sh runs this at length under the sanitizers, in shards given
// by LUMORA_FUZZ_FIRST and LUMORA_FUZZ_ITERATIONS.
#include <gtest/gtest.h>

#include "ErpTestUtil.h"
#include "FuzzMutate.h"
#include "document/UndoFixture.h"
#include "erp/ServiceLoad.h"
#include "erp/model/LoadResponse.h"
#include "erp/model/ReadJson.h"

namespace lumora::test {
namespace {

std::vector<uint8_t> Bytes(CVexoDoc& doc) {
    std::vector<uint8_t> out;
    doc.SaveToMemory(out);
    return out;
}

TEST(ErpLoadFuzz, DamagedLoadAnswers) {
    UndoOptions undoOptions;
    TIME::SetFixedNow(1734000000);
    std::vector<std::string> seeds = {ReadFixture("load_response.json"), ReadFixture("service/project-42.json"),
                                      ReadFixture("service/project-77.json")};
    const std::vector<std::string> tokens = {
        "{", "}", "[", "]", ",", ":", "\"", "null", "true", "-0", "1e999", "\"\\u0000\"", "\"\\ud800\"",
        "{\"id\":1,\"name\":\"Site\"},", "{\"id\":1,\"name\":\"T\",\"calendar\":1},",
        "\"startDate\":\"2099-12-31T23:59:59Z\",", "\"startDate\":\"0001-01-01T00:00:00Z\",", "\"duration\":1e308,",
        "\"durationUnit\":\"w\",", "\"lag\":-9223372036854775808,", "\"units\":1e308,", "\"progress\":-5,",
        "{\"recurrentStartDate\":\"on Mon at 25:00\",\"recurrentEndDate\":\"on Sun at 0:00\",\"isWorking\":true},",
        "\"children\":[{\"id\":1}],", "\"from\":1,\"to\":1,", "\"type\":99,"};
    const int first = FuzzFirstCase(), count = FuzzIterations(15);
    FuzzTally tally("erp json");
    for (int i = first; i < first + count; ++i) {
        const std::string body = MutatedCase(seeds, i, tokens);
        CVexoDoc doc;
        FrameStandIn frame;
        frame.Attach(doc);
        const std::vector<uint8_t> before = Bytes(doc);
        tally.Start();
        erp::LoadResponse response;
        const erp::JsonReadResult read = erp::ReadJson(body, response);
        std::string error = read.error;
        bool ok = read.ok();
        erp::LoadPlan plan;
        if (ok) ok = erp::PlanLoad(response, plan, error);
        if (ok) ok = erp::BuildLoad(doc, plan, error);
        if (ok) doc.RefreshAfterChange(0, nullptr, 0);
        tally.End(i, body.size(), ok);
        if (!ok) {
            ASSERT_FALSE(error.empty()) << "case " << i;
            ASSERT_TRUE(Bytes(doc) == before) << "case " << i << ": " << error;
        }
        doc.Unsubscribe(&frame);
    }
    TIME::SetFixedNow(0);
}

}  // namespace
}  // namespace lumora::test
