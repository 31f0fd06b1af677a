// The rules of the record template that the table of every record does not
// show: refused values, nulls, lists, nested records, exceptions and the
// refused keys that a reader names.
#include <gtest/gtest.h>

#include <cmath>

#include "ErpTestUtil.h"
#include "erp/model/ChangeSets.h"
#include "erp/model/LoadResponse.h"
#include "erp/model/ProjectPayload.h"
#include "erp/model/SyncRequest.h"

namespace lumora::test {
namespace {

using namespace erp;
using Keys = std::vector<std::string>;

// A refused value is stored with the kind's fallback and its flag set, the
// read goes on with the next keys and answers false, and the record names
// the key.
TEST(RecordRules, RefusedValuesAreSetNamedAndTheReadGoesOn) {
    struct Case {
        const char* json;
        Keys refused;
        std::function<bool(const Task&)> check;
    };
    const Case cases[] = {
        {R"({"percentDone":2.5,"name":"A"})", {"percentDone"},
         [](const Task& t) { return t.getPercentDone() == 0 && t.percentDoneIsSet() && t.getName() == "A"; }},
        {R"({"percentDone":2.0})", {"percentDone"}, [](const Task& t) { return t.getPercentDone() == 0; }},
        {R"({"percentDone":2})", {}, [](const Task& t) { return t.getPercentDone() == 2; }},
        {R"({"id":7.9})", {}, [](const Task& t) { return t.getId() == 7; }},
        {R"({"id":"17","name":"A"})", {"id"}, [](const Task& t) { return t.getId() == 0 && t.idIsSet(); }},
        {R"({"quantity":3})", {}, [](const Task& t) { return t.getQuantity() == 3.0; }},
        {R"({"quantity":"3"})", {"quantity"}, [](const Task& t) { return std::isnan(t.getQuantity()); }},
        {R"({"manuallyScheduled":"true"})", {"manuallyScheduled"},
         [](const Task& t) { return !t.getManuallyScheduled() && t.manuallyScheduledIsSet(); }},
        {R"({"name":12})", {"name"}, [](const Task& t) { return t.getName().empty() && t.nameIsSet(); }},
        {R"({"startDate":"x"})", {"startDate"},
         [](const Task& t) { return !t.getStartDate().is_initialized() && t.startDateIsSet(); }},
        {R"({"startDate":null,"name":"A"})", {}, [](const Task& t) { return !t.startDateIsSet() && t.nameIsSet(); }},
        {R"({"children":{},"duration":1})", {"children"},
         [](const Task& t) { return t.childrenIsSet() && t.getChildren().empty() && t.getDuration() == 1.0; }},
        {R"({"children":[null,{},5]})", {}, [](const Task& t) { return t.getChildren().size() == 3; }},
        {R"({"Name":"case differs","percentDone":1e400,"quantity":1e400})", {"percentDone", "quantity"},
         [](const Task& t) { return !t.nameIsSet() && t.getQuantity() == 0.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Task task;
        EXPECT_EQ(task.fromJson(Json(c.json)), c.refused.empty());
        EXPECT_EQ(task.refusedKeys(), c.refused);
        EXPECT_TRUE(c.check(task));
    }
}

// The floating-point fields keep their rule (not-a-number, flag set) and
// are named, so that a load can refuse them by key.
TEST(RecordRules, WrongTypedFloatingPointFieldsAreNamed) {
    Dependency link;
    EXPECT_FALSE(link.fromJson(Json(R"({"type":"2","lag":[],"from":"1","to":"2"})")));
    EXPECT_TRUE(std::isnan(link.getType()));
    EXPECT_TRUE(std::isnan(link.getLag()));
    EXPECT_TRUE(link.typeIsSet() && link.lagIsSet());
    EXPECT_EQ(link.refusedKeys(), (Keys{"type", "lag"}));
    // A setter takes its key off the list.
    link.setType(2);
    EXPECT_EQ(link.refusedKeys(), (Keys{"lag"}));

    TimeRange range;
    EXPECT_FALSE(range.fromJson(Json(R"({"duration":true})")));
    EXPECT_TRUE(std::isnan(range.getDuration()));
    Assignment assignment;
    EXPECT_FALSE(assignment.fromJson(Json(R"({"units":"100","event":12,"resourceId":7,"resource":9})")));
    EXPECT_TRUE(std::isnan(assignment.getUnits()));
    EXPECT_EQ(assignment.getResourceId(), 7);
    EXPECT_EQ(assignment.getResource(), 9);
    EXPECT_EQ(assignment.refusedKeys(), (Keys{"units", "event"}));
}

TEST(RecordRules, ValuesThatAreNotObjectsReadNothing) {
    for (const char* json : {"[]", "[{\"id\":1}]", "\"x\"", "12", "null", "true", "{}"}) {
        SCOPED_TRACE(json);
        Task task;
        task.setName("kept");
        EXPECT_TRUE(task.fromJson(Json(json)));
        EXPECT_EQ(task.toJson().serialize(), R"({"name":"kept"})");
    }
}

TEST(RecordRules, AbsentAndNullKeysLeaveFieldsAsTheyWere) {
    ProjectMetadata metadata;
    metadata.setName("old");
    metadata.setHoursPerDay(0);
    EXPECT_TRUE(metadata.fromJson(Json(R"({"id":42,"name":null,"unknown":1})")));
    EXPECT_EQ(metadata.toJson().serialize(), R"({"hoursPerDay":0,"id":42,"name":"old"})");
}

// The one value that stops a read: the fields before it stay read, the
// ones after it are not, and the exception names the key path.
TEST(RecordRules, ADateThatIsNotTextStopsTheReadWithItsPath) {
    ProjectMetadata metadata;
    try {
        metadata.fromJson(Json(R"({"id":1,"name":"A","created":5,"calendar":3})"));
        FAIL() << "no exception";
    } catch (const web::json::json_exception& e) {
        EXPECT_STREQ(e.what(), "created: not a date text");
    }
    EXPECT_TRUE(metadata.idIsSet() && metadata.nameIsSet());
    EXPECT_FALSE(metadata.calendarIsSet());

    LoadResponse response;
    try {
        response.fromJson(Json(R"({"tasks":{"rows":[{},{"children":[{"children":[{"baselines":[{"endDate":{}}]}]}]}]}})"));
        FAIL() << "no exception";
    } catch (const JsonPathError& e) {
        EXPECT_EQ(e.path(), "tasks.rows[1].children[0].children[0].baselines[0].endDate");
    }
}

// A record list that stops part-way keeps the rows it had.
TEST(RecordRules, AListThatStopsKeepsItsRows) {
    TaskRows rows;
    ASSERT_TRUE(rows.fromJson(Json(R"({"rows":[{"id":1}]})")));
    EXPECT_THROW(rows.fromJson(Json(R"({"rows":[{"id":2},{"startDate":1}]})")), JsonPathError);
    ASSERT_EQ(rows.getRows().size(), 1u);
    EXPECT_EQ(rows.getRows()[0]->getId(), 1);
}

TEST(RecordRules, RecordListsReplaceTheirRows) {
    TaskRows rows;
    EXPECT_TRUE(rows.fromJson(Json(R"({"rows":null})")));
    EXPECT_FALSE(rows.rowsIsSet());
    EXPECT_TRUE(rows.fromJson(Json(R"({"Rows":[{}]})")));
    EXPECT_FALSE(rows.rowsIsSet());
    EXPECT_TRUE(rows.fromJson(Json(R"([{"id":1}])")));
    EXPECT_FALSE(rows.rowsIsSet());

    EXPECT_TRUE(rows.fromJson(Json(R"({"rows":[null,5,{"id":1}]})")));
    ASSERT_EQ(rows.getRows().size(), 3u);
    EXPECT_EQ(rows.getRows()[0]->toJson().serialize(), "{}");
    EXPECT_EQ(rows.getRows()[2]->getId(), 1);

    EXPECT_TRUE(rows.fromJson(Json(R"({"rows":[{"id":2}]})")));
    ASSERT_EQ(rows.getRows().size(), 1u);
    EXPECT_EQ(rows.getRows()[0]->getId(), 2);

    EXPECT_FALSE(rows.fromJson(Json(R"({"rows":{}})")));
    EXPECT_TRUE(rows.rowsIsSet());
    EXPECT_TRUE(rows.getRows().empty());
    EXPECT_EQ(rows.toJson().serialize(), R"({"rows":[]})");
    EXPECT_EQ(rows.refusedPaths(), (Keys{"rows"}));

    EXPECT_FALSE(rows.fromJson(Json(R"({"rows":[{"name":5}]})")));
    ASSERT_EQ(rows.getRows().size(), 1u);
    EXPECT_EQ(rows.refusedPaths(), (Keys{"rows[0].name"}));

    // An empty slot put there by code is written as null and reads back as a
    // record with no field set.
    rows.setRows({std::make_shared<Task>(), nullptr});
    EXPECT_EQ(rows.toJson().serialize(), R"({"rows":[{},null]})");
}

TEST(RecordRules, ChangeSetsReplaceOnlyTheListsPresent) {
    TaskChanges changes;
    EXPECT_EQ(changes.toJson().serialize(), "{}");
    changes.setAdded({});
    EXPECT_EQ(changes.toJson().serialize(), R"({"added":[]})");

    TaskChanges read;
    EXPECT_TRUE(read.fromJson(Json(R"({"added":[{},{}],"removed":null})")));
    EXPECT_EQ(read.getAdded().size(), 2u);
    EXPECT_FALSE(read.updatedIsSet() || read.removedIsSet());
    EXPECT_TRUE(read.fromJson(Json(R"({"removed":[{"id":77}],"Added":[]})")));
    EXPECT_EQ(read.getAdded().size(), 2u);
    EXPECT_EQ(read.getRemoved().size(), 1u);
    EXPECT_FALSE(read.fromJson(Json(R"({"updated":{}})")));
    EXPECT_TRUE(read.updatedIsSet() && read.getUpdated().empty());
}

TEST(RecordRules, CalendarsNestAndKeepTheirIntervalForms) {
    SyncableCalendar syncable;
    // The array form of a Calendar gives an empty change set, marked set.
    EXPECT_TRUE(syncable.fromJson(Json(R"({"intervals":[{"name":"x"}]})")));
    ASSERT_TRUE(syncable.getIntervals());
    EXPECT_EQ(syncable.getIntervals()->toJson().serialize(), "{}");
    // The children are Calendars: a change set in a child's intervals is
    // refused there.
    EXPECT_FALSE(syncable.fromJson(Json(R"({"children":[{"intervals":{"added":[],"updated":[],"removed":[]}}]})")));
    ASSERT_EQ(syncable.getChildren().size(), 1u);
    EXPECT_TRUE(syncable.getChildren()[0]->intervalsIsSet());
    EXPECT_TRUE(syncable.getChildren()[0]->getIntervals().empty());
    EXPECT_EQ(syncable.refusedPaths(), (Keys{"children[0].intervals"}));
    // A set flag without a change set writes null, and an empty part.
    syncable.setIntervals(nullptr);
    EXPECT_EQ(syncable.toJson().serialize(), R"({"children":[{"intervals":[]}],"intervals":null})");
    auto form = std::make_shared<MultipartFormData>();
    syncable.toMultipart(form, "");
    ASSERT_EQ(form->parts().size(), 2u);
    EXPECT_EQ(form->parts()[0]->getName(), "children");
    EXPECT_EQ(form->parts()[1]->getName(), "");
    EXPECT_FALSE(form->parts()[1]->getData());

    syncable.setIntervals(std::make_shared<CalendarIntervalChanges>());
    Calendar calendar;
    calendar.setIntervals({});
    auto forms = std::make_shared<MultipartFormData>();
    syncable.toMultipart(forms, "s");
    calendar.toMultipart(forms, "c.");
    EXPECT_EQ(forms->getContent("s.intervals")->getContentType(), "application/json");
    EXPECT_EQ(forms->getContent("c.intervals")->getContentType(), "");
    EXPECT_EQ(forms->getContent("s.children")->getContentType(), "");
}

TEST(RecordRules, MessagesHoldWhatTheirCommandsSet) {
    SyncRequest request;
    request.setProject(std::make_shared<ProjectMetadata>());
    request.setTasks(std::make_shared<TaskChanges>());
    request.setDependencies(std::make_shared<DependencyChanges>());
    EXPECT_EQ(request.toJson().serialize(), R"({"dependencies":{},"project":{},"tasks":{}})");
    request.setProject(nullptr);
    EXPECT_EQ(request.toJson().at("project").serialize(), "null");

    SyncRequest read;
    EXPECT_TRUE(read.fromJson(Json(R"({"calendars":null,"project":{"id":4}})")));
    EXPECT_FALSE(read.calendarsIsSet());
    EXPECT_EQ(read.getProject()->getId(), 4);
    EXPECT_FALSE(read.fromJson(Json(R"({"tasks":{"added":5}})")));
    EXPECT_TRUE(read.tasksIsSet());

    ProjectPayload payload;
    payload.setProjectMetadata(nullptr);
    payload.setCalendars({});
    EXPECT_EQ(payload.toJson().serialize(), R"({"calendars":[],"projectMetadata":null})");
    ProjectPayload readPayload;
    EXPECT_FALSE(readPayload.fromJson(Json(R"({"tasks":5,"projectMetadata":null,"dependencies":[{"lag":"x"}]})")));
    EXPECT_TRUE(readPayload.tasksIsSet() && readPayload.getTasks().empty());
    EXPECT_FALSE(readPayload.projectMetadataIsSet());
    EXPECT_EQ(readPayload.getDependencies().size(), 1u);
    EXPECT_EQ(readPayload.refusedPaths(), (Keys{"tasks", "dependencies[0].lag"}));
}

TEST(RecordRules, FormPartNamesTakeOnePoint) {
    Resource resource;
    resource.setId(7);
    resource.setName("Crane");
    for (const char* prefix : {"res", "res."}) {
        auto form = std::make_shared<MultipartFormData>();
        resource.toMultipart(form, prefix);
        ASSERT_EQ(form->parts().size(), 2u);
        EXPECT_EQ(form->parts()[0]->getName(), "res.id");
        EXPECT_EQ(form->parts()[1]->getName(), "res.name");
        Resource back;
        EXPECT_TRUE(back.fromMultiPart(form, prefix));
        EXPECT_EQ(back.getId(), 7);
        EXPECT_EQ(back.getName(), "Crane");
        EXPECT_FALSE(back.phantomIdIsSet());
    }
    auto bare = std::make_shared<MultipartFormData>();
    resource.toMultipart(bare, "");
    EXPECT_EQ(bare->parts()[0]->getName(), "id");

    // A part that holds the word true is no bool, and a part without data is
    // refused; both are named.
    auto form = std::make_shared<MultipartFormData>();
    form->add(ModelBase::toHttpContent("isWorking", utility::string_t("true"), ""));
    auto empty = std::make_shared<HttpContent>();
    empty->setName("name");
    form->add(empty);
    CalendarInterval interval;
    EXPECT_FALSE(interval.fromMultiPart(form, ""));
    EXPECT_TRUE(interval.isWorkingIsSet());
    EXPECT_FALSE(interval.getIsWorking());
    EXPECT_EQ(interval.refusedKeys(), (Keys{"name", "isWorking"}));
}

}  // namespace
}  // namespace lumora::test
