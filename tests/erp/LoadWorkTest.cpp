// The ERP load's work counted, not timed: the list searches it makes (a
// counter of the model's lists) stay within a few per row, where a search
// of the whole list for each row grows with the square of the rows. One
// calendar repeated is numbered through the name index; one crew's
// assignments are listed on the crew once, when the roll-up batch ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/UndoFixture.h"
#include "erp/ServiceLoad.h"
#include "erp/model/LoadResponse.h"
#include "erp/model/ReadJson.h"
#include "model/calendars/Calendar.h"
#include "model/records/ListSearchSteps.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "platform/Messages.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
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

TEST(ErpLoadWork, ListSearchesStayWithinAFewPerRow) {
    UndoOptions undo;
    ScriptedMessageHost host;
    struct Case {
        const char* what;
        std::function<std::string(int)> body;
        // What the load must hold afterwards, so that a load that did
        // nothing cannot pass.
        std::function<void(CVexoDoc&, int)> check;
    };
    const Case cases[] = {
        {"one calendar repeated", RepeatedCalendars,
         [](CVexoDoc& doc, int n) {
             ASSERT_GE(doc.Calendars().GetSize(), n);
             int numbered = 0;
             for (CBaseData* d : doc.Calendars()) numbered += static_cast<CCalendar*>(d)->Name.rfind(L"Site (", 0) == 0;
             EXPECT_EQ(numbered, n - 1);
         }},
        {"one crew's assignments", AssignedTasks,
         [](CVexoDoc& doc, int n) {
             CResourcePool* crew = nullptr;
             for (CBaseData* d : doc.ResourcePools())
                 if (static_cast<CResourcePool*>(d)->Name == L"Crew") crew = static_cast<CResourcePool*>(d);
             ASSERT_NE(crew, nullptr);
             EXPECT_EQ(crew->Assignments.GetSize(), n);
         }},
    };
    for (const Case& c : cases) {
        for (int n : {500, 2000}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(n) + " rows");
            erp::LoadResponse response;
            ASSERT_TRUE(erp::ReadJson(c.body(n), response).ok());
            erp::LoadPlan plan;
            std::string error;
            ASSERT_TRUE(erp::PlanLoad(response, plan, error)) << error;
            CVexoDoc doc;
            doc.CreateDefaultProject();
            const uint64_t before = ListSearchSteps();
            ASSERT_TRUE(erp::BuildLoad(doc, plan, error)) << error;
            const uint64_t steps = ListSearchSteps() - before;
            // A search of the list for each row costs n * n / 2 steps
            // (125,000 and 2,000,000 here); the load may look at each row a
            // few times.
            EXPECT_LE(steps, 20u * static_cast<uint64_t>(n)) << steps << " steps";
            c.check(doc, n);
        }
    }
}

}  // namespace
}  // namespace lumora::test
