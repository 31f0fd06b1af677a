// Whole messages: a load response read from a fixture into its tree, and a
// payload and a sync request built the way their commands build them,
// compared with their fixtures in jq's sorted form.
#include <gtest/gtest.h>

#include "ErpTestUtil.h"
#include "erp/model/LoadResponse.h"
#include "erp/model/ProjectPayload.h"
#include "erp/model/ReadJson.h"
#include "erp/model/SyncRequest.h"

namespace lumora::test {
namespace {

using namespace erp;

utility::datetime Date(const char* text) { return utility::datetime::from_string(text, utility::datetime::ISO_8601); }

TEST(LoadResponseFixture, ReadsIntoTheExpectedTree) {
    LoadResponse response;
    const JsonReadResult read = ReadJson(ReadFixture("load_response.json"), response);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_TRUE(read.refused.empty());
    EXPECT_TRUE(response.getSuccess());
    EXPECT_EQ(response.getRequestId(), 9001);
    EXPECT_EQ(response.getRevision(), 14);

    const auto project = response.getProject();
    ASSERT_TRUE(project);
    EXPECT_EQ(project->getId(), 42);
    EXPECT_EQ(project->getCode(), "DX-1");
    EXPECT_EQ(project->getName(), "Depot extension");
    EXPECT_FALSE(project->createdIsSet());

    // Calendars with two levels of children and dated and recurring intervals.
    const auto& calendars = response.getCalendars()->getRows();
    ASSERT_EQ(calendars.size(), 1u);
    EXPECT_EQ(calendars[0]->getName(), "Site");
    ASSERT_EQ(calendars[0]->getIntervals().size(), 2u);
    EXPECT_EQ(calendars[0]->getIntervals()[0]->getRecurrentStartDate(), "on Mon at 08:00");
    EXPECT_TRUE(calendars[0]->getIntervals()[0]->getIsWorking());
    EXPECT_EQ(calendars[0]->getIntervals()[1]->getStartDate(), Date("2024-06-21T00:00:00Z"));
    ASSERT_EQ(calendars[0]->getChildren().size(), 1u);
    const auto night = calendars[0]->getChildren()[0];
    EXPECT_EQ(night->getParentId(), "1");
    ASSERT_EQ(night->getChildren().size(), 1u);
    EXPECT_EQ(night->getChildren()[0]->getName(), "Weekend nights");

    // Tasks three levels deep, with a baseline at the bottom.
    const auto& tasks = response.getTasks()->getRows();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0]->getName(), "Block A");
    EXPECT_EQ(tasks[0]->getEndDate(), Date("2024-06-28T13:00:00Z"));
    ASSERT_EQ(tasks[0]->getChildren().size(), 2u);
    const auto frame = tasks[0]->getChildren()[0];
    EXPECT_EQ(frame->getPercentDone(), 40);
    ASSERT_EQ(frame->getChildren().size(), 2u);
    const auto columns = frame->getChildren()[0];
    EXPECT_EQ(columns->getId(), 111);
    EXPECT_EQ(columns->getQuantity(), 24.0);
    EXPECT_EQ(columns->getDurationUnit(), "d");
    ASSERT_EQ(columns->getBaselines().size(), 1u);
    EXPECT_EQ(columns->getBaselines()[0]->getEndDate(), Date("2024-06-05T13:00:00Z"));
    EXPECT_EQ(frame->getChildren()[1]->getConstraintType(), "startnoearlierthan");
    EXPECT_TRUE(frame->getChildren()[1]->getChildren().empty());
    EXPECT_FALSE(frame->getChildren()[1]->childrenIsSet());
    EXPECT_EQ(tasks[0]->getChildren()[1]->getEventColor(), "#ff0000");
    EXPECT_EQ(tasks[1]->getDuration(), 0.0);
    EXPECT_TRUE(tasks[1]->durationIsSet());

    const auto& links = response.getDependencies()->getRows();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]->getFrom(), "111");
    EXPECT_EQ(links[0]->getTo(), "112");
    EXPECT_EQ(links[0]->getType(), 2.0);
    EXPECT_EQ(links[0]->getLag(), 0.5);
    EXPECT_FALSE(links[1]->activeIsSet());

    EXPECT_EQ(response.getProjectBaselines()->getRows()[0]->getName(), "Contract");
    EXPECT_EQ(response.getTimeRanges()->getRows()[0]->getStartDate(), Date("2024-06-14T05:00:00Z"));
    const auto& resources = response.getResources()->getRows();
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[1]->getName(), "Carpenters");
    const auto& assignments = response.getAssignments()->getRows();
    ASSERT_EQ(assignments.size(), 2u);
    EXPECT_EQ(assignments[1]->getEvent(), "112");
    EXPECT_EQ(assignments[1]->getUnits(), 250.0);
    EXPECT_FALSE(assignments[0]->resourceIsSet());
    EXPECT_EQ(assignments[1]->getResource(), 32);
}

TEST(LoadResponseFixture, ABareArrayUnderTasksGivesNoRows) {
    LoadResponse response;
    const JsonReadResult read = ReadJson(R"({"success":true,"tasks":[{"id":1},{"id":2}]})", response);
    EXPECT_TRUE(read.ok()) << read.error;
    ASSERT_TRUE(response.tasksIsSet());
    ASSERT_TRUE(response.getTasks());
    EXPECT_FALSE(response.getTasks()->rowsIsSet());
    EXPECT_TRUE(response.getTasks()->getRows().empty());
    EXPECT_FALSE(response.calendarsIsSet());
    EXPECT_FALSE(response.getCalendars());
    EXPECT_EQ(response.toJson().serialize(), R"({"success":true,"tasks":{}})");
}

TEST(LoadResponseFixture, ASecondReadKeepsOnlyItsRows) {
    LoadResponse response;
    ASSERT_TRUE(ReadJson(ReadFixture("load_response.json"), response).ok());
    const JsonReadResult read = ReadJson(R"({"tasks":{"rows":[{"id":900,"name":"Only"}]}})", response);
    ASSERT_TRUE(read.ok()) << read.error;
    const auto& tasks = response.getTasks()->getRows();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]->getName(), "Only");
    EXPECT_TRUE(tasks[0]->getChildren().empty());
    // Keys that the second answer left out keep what the first one gave.
    EXPECT_EQ(response.getResources()->getRows().size(), 2u);
}

// A refused value anywhere makes the read answer false and is named by its
// whole path, while the rest is read.
TEST(LoadResponseFixture, RefusedValuesAreNamedByPath) {
    LoadResponse response;
    const JsonReadResult read = ReadJson(
        R"({"revision":"3","tasks":{"rows":[{"id":1},{"children":[{"percentDone":12.5,"name":"B"}]}]},"dependencies":{"rows":[{"lag":1e400}]}})",
        response);
    EXPECT_TRUE(read.parsed);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.refused, (std::vector<std::string>{"revision", "tasks.rows[1].children[0].percentDone",
                                                      "dependencies.rows[0].lag"}));
    EXPECT_EQ(read.error, "The answer has 3 values of the wrong kind, at revision, tasks.rows[1].children[0].percentDone, "
                          "dependencies.rows[0].lag.");
    EXPECT_EQ(response.getTasks()->getRows()[1]->getChildren()[0]->getName(), "B");
}

TEST(ProjectList, ReadsAnArrayOfMetadata) {
    std::vector<std::shared_ptr<ProjectMetadata>> projects;
    JsonReadResult read = ReadJson(R"([{"id":42,"name":"Depot"},{"id":43,"name":"Bridge","hoursPerDay":7.5}])", projects);
    EXPECT_TRUE(read.parsed);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.refused, (std::vector<std::string>{"[1].hoursPerDay"}));
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[1]->getName(), "Bridge");

    projects.clear();
    read = ReadJson(R"({"id":42})", projects);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.error, "The answer is not a list.");
    EXPECT_TRUE(projects.empty());
}

// The export's payload: metadata, calendars with intervals, tasks with
// children, links, assignments and milestones.
TEST(BuiltMessages, APayloadEqualsItsFixture) {
    auto metadata = std::make_shared<ProjectMetadata>();
    metadata->setCode("DX-1");
    metadata->setName("Depot extension");
    metadata->setHoursPerDay(7);
    metadata->setDaysPerWeek(5);
    metadata->setCalendarPhantomId("_generated-cal-1");

    auto weekday = std::make_shared<CalendarInterval>();
    weekday->setRecurrentStartDate("on Tue at 07:00");
    weekday->setRecurrentEndDate("on Tue at 15:30");
    weekday->setIsWorking(true);
    auto holiday = std::make_shared<CalendarInterval>();
    holiday->setName("Midsummer");
    holiday->setStartDate(Date("2024-06-21T00:00:00Z"));
    holiday->setEndDate(Date("2024-06-22T00:00:00Z"));
    holiday->setIsWorking(false);
    auto calendar = std::make_shared<Calendar>();
    calendar->setName("Standard");
    calendar->setPhantomId("_generated-cal-1");
    calendar->setExternalId("1");
    calendar->setIntervals({weekday, holiday});

    auto frame = std::make_shared<Task>();
    frame->setPhantomId("_generated-t-2");
    frame->setName("Frame");
    frame->setPercentDone(37);
    frame->setDuration(4.5);
    frame->setDurationUnit("d");
    auto block = std::make_shared<Task>();
    block->setPhantomId("_generated-t-1");
    block->setName("Block A");
    block->setStartDate(Date("2024-06-03T05:00:00Z"));
    block->setChildren({frame});

    auto link = std::make_shared<Dependency>();
    link->setId(0);
    link->setProjectId(42);
    link->setExternalId("9");
    link->setPhantomId("_generated-d-1");
    link->setFrom("_generated-t-1");
    link->setTo("_generated-t-2");
    link->setType(2);
    link->setLag(-0.5);
    link->setLagUnit("d");
    link->setActive(true);

    auto assignment = std::make_shared<Assignment>();
    assignment->setId(0);
    assignment->setProjectId(42);
    assignment->setResourceId(31);
    assignment->setPhantomId("_generated-a-1");
    assignment->setEvent("_generated-t-2");
    assignment->setUnits(100);

    auto milestone = std::make_shared<TimeRange>();
    milestone->setName("Inspection");
    milestone->setStartDate(Date("2024-06-14T05:00:00Z"));
    milestone->setEndDate(Date("2024-06-14T05:00:00Z"));
    milestone->setExternalId("7");

    ProjectPayload payload;
    payload.setProjectMetadata(metadata);
    payload.setCalendars({calendar});
    payload.setTasks({block});
    payload.setDependencies({link});
    payload.setAssignments({assignment});
    payload.setTimeRanges({milestone});

    const std::string body = payload.toJson().serialize();
    EXPECT_TRUE(KeysSorted(body));
    const std::string fixture = Jq(ReadFixture("payload.json"), "-S .");
    EXPECT_NE(fixture, "jq failed");
    EXPECT_EQ(Jq(body, "-S ."), fixture);
    EXPECT_EQ(body.find("projectBaselines"), std::string::npos);
}

// The sync's request: only dependencies, tasks and project.
TEST(BuiltMessages, ASyncRequestEqualsItsFixture) {
    auto link = std::make_shared<Dependency>();
    link->setId(0);
    link->setProjectId(42);
    link->setExternalId("12");
    link->setPhantomId("_generated-d-2");
    link->setFrom("111");
    link->setTo("_generated-t-9");
    link->setType(2);
    link->setLag(0);
    link->setFromSide("end");
    link->setToSide("start");
    link->setLagUnit("d");
    link->setActive(true);
    auto removedLink = std::make_shared<Dependency>();
    removedLink->setId(8);
    auto links = std::make_shared<DependencyChanges>();
    links->setAdded({link});
    links->setUpdated({});
    links->setRemoved({removedLink});

    auto added = std::make_shared<Task>();
    added->setPhantomId("_generated-t-9");
    added->setName("Fixings");
    added->setParentId("110");
    added->setStartDate(Date("2024-06-10T05:00:00Z"));
    auto changed = std::make_shared<Task>();
    changed->setId(111);
    changed->setName("Columns");
    changed->setPercentDone(60);
    auto removed = std::make_shared<Task>();
    removed->setId(77);
    auto tasks = std::make_shared<TaskChanges>();
    tasks->setAdded({added});
    tasks->setUpdated({changed});
    tasks->setRemoved({removed});

    auto project = std::make_shared<ProjectMetadata>();
    project->setCode("DX-1");
    project->setName("Depot extension");
    project->setId(42);

    SyncRequest request;
    request.setProject(project);
    request.setTasks(tasks);
    request.setDependencies(links);

    const std::string body = request.toJson().serialize();
    EXPECT_TRUE(KeysSorted(body));
    const std::string fixture = Jq(ReadFixture("sync_request.json"), "-S .");
    EXPECT_NE(fixture, "jq failed");
    EXPECT_EQ(Jq(body, "-S ."), fixture);

    // What the request shares is the caller's: a change after setting shows.
    changed->setPercentDone(61);
    EXPECT_NE(request.toJson().serialize(), body);
}

}  // namespace
}  // namespace lumora::test
