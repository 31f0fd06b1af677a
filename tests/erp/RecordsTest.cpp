// Every record class, through one table: a new record writes {}, a sample
// with every key reads and writes back the same text (keys in jq's sorted
// order), a record read from its own output has the same values and flags,
// and each key alone sets its field alone.
#include <gtest/gtest.h>

#include <functional>

#include "ErpTestUtil.h"
#include "erp/model/ChangeSets.h"
#include "erp/model/LoadResponse.h"
#include "erp/model/ProjectPayload.h"
#include "erp/model/RecordLists.h"
#include "erp/model/SyncRequest.h"

namespace lumora::test {
namespace {

using namespace erp;

struct RecordCase {
    const char* name;
    std::function<std::shared_ptr<ModelBase>()> make;
    const char* sample;
};

template <class T>
std::function<std::shared_ptr<ModelBase>()> Make() {
    return [] { return std::make_shared<T>(); };
}

const RecordCase kRecords[] = {
    {"ProjectMetadata", Make<ProjectMetadata>(),
     R"({"calendar":7,"calendarPhantomId":"_generated1","code":"P-1","created":"2024-01-02T03:04:05Z","daysPerMonth":21,"daysPerWeek":5,"endDate":"2024-12-20T16:00:00Z","externalId":"ext-1","hoursPerDay":8,"id":42,"name":"Depot","startDate":"2024-06-03T08:00:00Z"})"},
    {"CalendarInterval", Make<CalendarInterval>(),
     R"({"endDate":"2024-06-04T00:00:00Z","isWorking":false,"name":"Holiday","recurrentEndDate":"on Mon at 17:00","recurrentStartDate":"on Mon at 08:00","startDate":"2024-06-03T00:00:00Z"})"},
    {"Calendar", Make<Calendar>(),
     R"({"children":[{"children":[{"id":3}],"id":2,"name":"Child","parentId":"1"}],"externalId":"3","id":1,"intervals":[{"isWorking":true,"recurrentEndDate":"on Tue at 16:00","recurrentStartDate":"on Tue at 08:00"}],"name":"Base","parentId":"","phantomId":"_generated2","projectId":42,"unspecifiedTimeIsWorking":false})"},
    {"SyncableCalendar", Make<SyncableCalendar>(),
     R"({"children":[{"id":2,"intervals":[],"name":"Child"}],"externalId":"3","id":1,"intervals":{"added":[{"name":"Day off","startDate":"2024-06-03T00:00:00Z"}],"removed":[],"updated":[]},"name":"Base","parentId":"","phantomId":"_generated2","projectId":42,"unspecifiedTimeIsWorking":true})"},
    {"Dependency", Make<Dependency>(),
     R"({"active":true,"externalId":"17","from":"101","fromSide":"end","id":5,"lag":-0.5,"lagUnit":"d","phantomId":"_generated3","projectId":42,"to":"102","toSide":"start","type":2})"},
    {"TimeRange", Make<TimeRange>(),
     R"({"duration":2.5,"durationUnit":"d","endDate":"2024-06-10T16:00:00Z","externalId":"7","id":3,"name":"Handover","phantomId":"_generated4","projectId":42,"startDate":"2024-06-10T08:00:00Z"})"},
    {"Assignment", Make<Assignment>(),
     R"({"event":"101","id":9,"phantomId":"_generated5","projectId":42,"resource":11,"resourceId":7,"units":100})"},
    {"Baseline", Make<Baseline>(),
     R"({"duration":3,"durationUnit":"d","endDate":"2024-06-05T16:00:00Z","id":"b1","startDate":"2024-06-03T08:00:00Z"})"},
    {"ProjectBaseline", Make<ProjectBaseline>(),
     R"({"externalId":"pb","id":4,"name":"Plan","orderNumber":1,"phantomId":"_generated6","projectId":42})"},
    {"Task", Make<Task>(),
     R"({"baselines":[{"id":"b1","startDate":"2024-06-03T08:00:00Z"}],"calendar":"1","children":[{"children":[{"id":103}],"id":102,"name":"Child","parentId":"101"}],"constraintDate":"2024-06-03T08:00:00Z","constraintType":"startnoearlierthan","duration":5,"durationUnit":"d","endDate":"2024-06-07T16:00:00Z","eventColor":"#ff0000","externalId":"12","id":101,"manuallyScheduled":false,"name":"Walls","parentId":"","parentIndex":0,"percentDone":40,"phantomId":"_generated7","projectId":42,"quantity":120.5,"quantityUnit":"m2","quantityUnitsPerDay":24.25,"resourcedHours":37.5,"startDate":"2024-06-03T08:00:00Z"})"},
    {"Resource", Make<Resource>(), R"({"id":7,"name":"Crane","phantomId":"_generated8"})"},
    {"CalendarRows", Make<CalendarRows>(), R"({"rows":[{"id":1},{"name":"B"}]})"},
    {"TaskRows", Make<TaskRows>(), R"({"rows":[{"id":1},{"children":[{"name":"C"}],"name":"B"}]})"},
    {"DependencyRows", Make<DependencyRows>(), R"({"rows":[{"from":"1","to":"2"}]})"},
    {"ProjectBaselineRows", Make<ProjectBaselineRows>(), R"({"rows":[{"orderNumber":2}]})"},
    {"TimeRangeRows", Make<TimeRangeRows>(), R"({"rows":[{"name":"M"},{}]})"},
    {"ResourceRows", Make<ResourceRows>(), R"({"rows":[]})"},
    {"AssignmentRows", Make<AssignmentRows>(), R"({"rows":[{"units":50}]})"},
    {"TaskChanges", Make<TaskChanges>(),
     R"({"added":[{"phantomId":"_generated9"}],"removed":[{"id":77}],"updated":[{"id":5,"name":"B"}]})"},
    {"DependencyChanges", Make<DependencyChanges>(), R"({"added":[{"from":"5","to":"_generated9"}],"removed":[{"id":3}]})"},
    {"CalendarChanges", Make<CalendarChanges>(), R"({"updated":[{"id":1,"intervals":{"removed":[{"name":"x"}]}}]})"},
    {"ProjectBaselineChanges", Make<ProjectBaselineChanges>(), R"({"added":[],"removed":[],"updated":[]})"},
    {"TimeRangeChanges", Make<TimeRangeChanges>(), R"({"removed":[{"id":4}]})"},
    {"AssignmentChanges", Make<AssignmentChanges>(), R"({"added":[{"event":"5","units":100}]})"},
    {"CalendarIntervalChanges", Make<CalendarIntervalChanges>(), R"({"added":[{"isWorking":true}]})"},
    {"LoadResponse", Make<LoadResponse>(),
     R"({"assignments":{"rows":[]},"calendars":{"rows":[]},"dependencies":{"rows":[]},"message":"","project":{"id":42},"projectBaselines":{"rows":[]},"requestId":3,"resources":{"rows":[]},"revision":2,"success":true,"tasks":{"rows":[{"id":1}]},"timeRanges":{},"type":"load"})"},
    {"ProjectPayload", Make<ProjectPayload>(),
     R"({"assignments":[],"calendars":[{"name":"Base"}],"dependencies":[{"from":"_g1","to":"_g2"}],"projectBaselines":[],"projectMetadata":{"name":"Depot"},"tasks":[{"phantomId":"_g1"}],"timeRanges":[]})"},
    {"SyncRequest", Make<SyncRequest>(),
     R"({"assignments":{},"calendars":{"added":[]},"dependencies":{"removed":[{"id":3}]},"project":{"id":42},"projectBaselines":{},"tasks":{"updated":[]},"timeRanges":{}})"},
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class Records : public ::testing::TestWithParam<RecordCase> {};

TEST_P(Records, ANewRecordWritesAnEmptyObject) {
    const auto record = GetParam().make();
    EXPECT_EQ(record->toJson().serialize(), "{}");
    EXPECT_FALSE(record->isSet());
    EXPECT_TRUE(record->refusedPaths().empty());
}

TEST_P(Records, EveryKeyReadsAndWritesBackInSortedOrder) {
    const RecordCase& c = GetParam();
    EXPECT_TRUE(KeysSorted(c.sample));
    const auto record = c.make();
    ASSERT_TRUE(record->fromJson(Json(c.sample)));
    EXPECT_TRUE(record->refusedPaths().empty());
    const std::string written = record->toJson().serialize();
    EXPECT_EQ(written, c.sample);
    EXPECT_FALSE(record->isSet());

    const auto again = c.make();
    ASSERT_TRUE(again->fromJson(record->toJson()));
    EXPECT_EQ(again->toJson().serialize(), written);
}

TEST_P(Records, EachKeyAloneSetsItsFieldAlone) {
    const RecordCase& c = GetParam();
    const web::json::value sample = Json(c.sample);
    for (const auto& [key, value] : sample.as_object()) {
        SCOPED_TRACE(key);
        web::json::value one = web::json::value::object(false);
        one[key] = value;
        const auto record = c.make();
        ASSERT_TRUE(record->fromJson(one));
        EXPECT_EQ(record->toJson().serialize(), one.serialize());
    }
}

// The same record through a form and back: one part per set field, named
// by the prefix, one point and the key.
TEST_P(Records, FormPartsReadBackTheSameRecord) {
    const RecordCase& c = GetParam();
    const auto record = c.make();
    ASSERT_TRUE(record->fromJson(Json(c.sample)));
    auto form = std::make_shared<MultipartFormData>();
    record->toMultipart(form, "msg");
    EXPECT_EQ(form->parts().size(), Json(c.sample).size());
    for (const auto& part : form->parts()) EXPECT_EQ(part->getName().rfind("msg.", 0), 0u) << part->getName();
    const auto back = c.make();
    EXPECT_TRUE(back->fromMultiPart(form, "msg."));
    EXPECT_EQ(back->toJson().serialize(), c.sample);
}

INSTANTIATE_TEST_SUITE_P(All, Records, ::testing::ValuesIn(kRecords),
                         [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::test
