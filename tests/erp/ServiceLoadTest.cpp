// The load of a service project: over real HTTPS from the service stand-in
// (login, token, one of two tenants, the project list, the project), built
// into the document as one undo step; every failure a clear message with the
// document byte for byte as it was; and the value tables of the conversion.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <set>

#include "ScriptedServiceDialogs.h"
#include "ServiceStub.h"
#include "document/UndoFixture.h"
#include "erp/ServiceConnection.h"
#include "erp/ServiceLoad.h"
#include "erp/ServiceTime.h"
#include "erp/model/LoadResponse.h"
#include "erp/model/ReadJson.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

const std::string kTokenPath = "/realms/karvo/protocol/openid-connect/token";
const std::string kToken = "eyJhbGciOiJSUzI1NiJ9.c2l0ZS1wbGFubmVy.c2lnbmF0dXJl";
const std::wstring kPassword = L"s3cret p\u00e4ss&=";

// The process's zone for one test.
class Zone {
public:
    explicit Zone(const char* zone) {
        const char* old = getenv("TZ");
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~Zone() {
        if (m_had) setenv("TZ", m_old.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

std::vector<CTask*> TasksOf(CProject& p) {
    std::vector<CTask*> out;
    p.Tasks.ForEachInOutline([&](CBaseHier* h) { out.push_back(static_cast<CTask*>(h)); });
    return out;
}

CTask* ByName(CProject& p, const std::wstring& name) {
    for (CBaseData* d : p.Tasks)
        if (static_cast<CTask*>(d)->Name == name) return static_cast<CTask*>(d);
    return nullptr;
}

class ServiceLoadTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_TRUE(stub.Running());
        UseServiceStub(stub);
        // A document with a task and a resource of its own.
        frame.Attach(doc);
        CProject& p = project();
        auto* own = static_cast<CTask*>(p.Tasks.NewElement());
        p.Tasks.InsertTask(own, nullptr, nullptr, false, false);
        own->Name = L"Site set-up";
        p.Tasks.RenumberOutline();
        auto* crew = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        crew->Name = L"site crew";
        crew->Code = L"CREW";
        doc.ResourcePools().Insert(crew, nullptr, nullptr, false);
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        doc.ClearUndoStack();
        Routes({});
    }
    void TearDown() override {
        ForgetServiceStub();
        DocumentTest::TearDown();
    }
    CProject& project() { return *doc.GetProject(0); }

    void Routes(std::vector<StubRoute> first, const std::string& projectBody = {}) {
        first.push_back({"POST", kTokenPath, 200, "", "token.json"});
        first.push_back({"GET", "/api/user/tenants", 200, "", "tenants.json"});
        first.push_back({"GET", "/api/projects", 200, "", "projects.json"});
        if (projectBody.empty()) first.push_back({"GET", "/api/projects/42", 200, "", "project-42.json"});
        else first.push_back({"GET", "/api/projects/42", 200, projectBody});
        stub.SetRoutes(first);
    }
    // The user logs in, takes the second tenant and the first project.
    void Answer() {
        dialogs.PushLogin(L"site.planner", kPassword);
        dialogs.PushRow(1);
        dialogs.PushRow(0);
    }
    bool Load() {
        return erp::MirvoLoad({[this] { return &doc; }, [this](CVexoDoc&) { ++fitted; }});
    }
    std::wstring Shown() const {
        std::wstring all;
        for (const MessageRequest& m : messages.shown) all += m.text + L"\n--\n";
        return all;
    }
    void ExpectNoSecretShown() {
        for (const MessageRequest& m : messages.shown) {
            const std::string text = ToUtf8(m.text);
            for (const std::string& secret : {kToken, ToUtf8(kPassword), std::string("s3cret")})
                EXPECT_EQ(text.find(secret), std::string::npos) << text;
        }
    }

    // Neither the document nor the options file holds the token or the
    // password, in UTF-8 or in UTF-16.
    void ExpectNoSecretStored() {
        auto holds = [](const std::vector<uint8_t>& bytes, const std::string& secret) {
            std::string wide;
            for (char c : secret) {
                wide += c;
                wide += '\0';
            }
            const std::string text(bytes.begin(), bytes.end());
            return text.find(secret) != std::string::npos || text.find(wide) != std::string::npos;
        };
        TempDir folder;
        const std::wstring options = folder.File("options.dat");
        Options().Save(options);
        const DocumentImage image = Bytes(doc);
        std::vector<std::vector<uint8_t>> stored(image.begin(), image.end());
        if (std::filesystem::exists(options)) stored.push_back(ReadBytes(options));
        for (const auto& bytes : stored)
            for (const std::string& secret : {kToken, std::string("s3cret")}) EXPECT_FALSE(holds(bytes, secret)) << secret;
    }

    // A load that fails with one message holding the text: the document as
    // it was, unlinked, nothing remembered, no secret shown or stored.
    void ExpectFailedLoad(const std::wstring& expected) {
        const DocumentImage before = Bytes(doc);
        Answer();
        EXPECT_FALSE(Load());
        dialogs.logins.clear();
        dialogs.rows.clear();
        ASSERT_EQ(messages.shown.size(), 1u) << Shown();
        EXPECT_NE(messages.shown[0].text.find(expected), std::wstring::npos) << Shown();
        ExpectNoSecretShown();
        ExpectNoSecretStored();
        EXPECT_TRUE(Bytes(doc) == before);
        EXPECT_TRUE(doc.UndoStack.empty());
        EXPECT_FALSE(doc.MirvoLinked);
        EXPECT_EQ(doc.MirvoProjectId, -1);
        EXPECT_TRUE(erp::Remembered().TenantId.empty());
        EXPECT_EQ(fitted, 0);
    }

    PinnedClock clock;
    UndoOptions undoOptions;
    CVexoDoc doc;
    FrameStandIn frame;
    ServiceStub stub;
    ScriptedMessageHost messages;
    ScriptedServiceDialogs dialogs;
    int fitted = 0;
};

TEST_F(ServiceLoadTest, APickedProjectIsAddedToTheDocumentAsOneUndoStep) {
    Zone zone("Europe/Helsinki");
    const DocumentImage before = Bytes(doc);
    Answer();
    ASSERT_TRUE(Load()) << Shown();
    EXPECT_TRUE(messages.shown.empty()) << Shown();

    // The dialogs: the login, the tenants, the projects in the service's order.
    ASSERT_EQ(dialogs.listsAsked.size(), 2u);
    EXPECT_EQ(dialogs.listsAsked[1].caption, L"Choose a project");
    EXPECT_EQ(dialogs.listsAsked[1].names, (std::vector<std::wstring>{L"Depot extension", L"Harbour office"}));
    EXPECT_EQ(dialogs.listsAsked[1].keys, (std::vector<std::wstring>{L"42", L"43"}));
    const auto requests = stub.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].path, "/api/projects");
    EXPECT_EQ(requests[3].path, "/api/projects/42");
    EXPECT_EQ(requests[3].Header("Authorization"), "Bearer " + kToken);
    EXPECT_EQ(requests[3].Header("X-TENANT-ID"), "tenant-south");

    // The document is linked, the login remembered, the view fitted once.
    EXPECT_TRUE(doc.MirvoLinked);
    EXPECT_EQ(doc.MirvoProjectId, 42);
    EXPECT_EQ(erp::Remembered().TenantId, L"tenant-south");
    EXPECT_EQ(fitted, 1);
    ExpectNoSecretStored();
    CProject& p = project();
    EXPECT_EQ(p.Name, L"Depot extension");
    EXPECT_EQ(p.Code, L"DX-1");

    // The outline: the own task first, the service's tree after it.
    const std::vector<CTask*> tasks = TasksOf(p);
    ASSERT_EQ(tasks.size(), 6u);
    EXPECT_EQ(tasks[0]->Name, L"Site set-up");
    EXPECT_EQ(tasks[1]->Name, L"Groundworks");
    EXPECT_EQ(tasks[2]->Name, L"Excavation");
    EXPECT_EQ(tasks[3]->Name, L"Foundations");
    EXPECT_EQ(tasks[4]->Name, L"Frame");
    EXPECT_EQ(tasks[5]->Name, L"Inspection");
    EXPECT_EQ(tasks[2]->Parent, tasks[1]);
    EXPECT_EQ(tasks[3]->Parent, tasks[1]);
    EXPECT_EQ(tasks[4]->Parent, nullptr);
    EXPECT_EQ(tasks[1]->OutlineNumber, L"2");
    EXPECT_EQ(tasks[3]->OutlineNumber, L"2.2");
    // Own ids, unique; the service's numbers beside them.
    std::set<int32_t> ids;
    for (CTask* t : tasks) {
        EXPECT_TRUE(ids.insert(t->Id).second) << t->Id;
        EXPECT_EQ(p.Tasks.FindById(t->Id), t);
        if (t != tasks[0]) {
            EXPECT_FALSE(t->MirvoAdded);
        }
        EXPECT_FALSE(t->MirvoChanged);
    }
    EXPECT_EQ(tasks[0]->MirvoId, 0);
    EXPECT_EQ(tasks[1]->MirvoId, 101);
    EXPECT_EQ(tasks[5]->MirvoId, 105);
    EXPECT_FALSE(p.MirvoLoading);
    EXPECT_EQ(doc.Projects().GetSize(), 1);

    // The calendar: the weekdays as named, both Saturday intervals, Sunday
    // off, the dated exceptions at local time.
    CCalendar* week = nullptr;
    for (CBaseData* d : doc.Calendars())
        if (static_cast<CCalendar*>(d)->ServiceKey == L"7") week = static_cast<CCalendar*>(d);
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->Name, L"Site week");
    EXPECT_EQ(week->WorkWeek.Days[1].WorkSeconds, 28800);
    const CWorkDay& saturday = week->WorkWeek.Days[6];
    EXPECT_EQ(saturday.Start[0], 8 * 3600);
    EXPECT_EQ(saturday.End[0], 12 * 3600);
    EXPECT_EQ(saturday.Start[1], 13 * 3600);
    EXPECT_EQ(saturday.End[1], 17 * 3600);
    EXPECT_EQ(saturday.WorkSeconds, 28800);
    EXPECT_EQ(week->WorkWeek.Days[7].WorkSeconds, 0);
    EXPECT_EQ(week->WeekWorkSeconds(), 6 * 28800);
    auto workOn = [&](int day) { return week->GetWorkTime(TIME::MakeTime(2024, 6, day), TIME::MakeTime(2024, 6, day + 1)); };
    EXPECT_EQ(workOn(20), 8 * 3600);
    EXPECT_EQ(workOn(21), 0) << "Midsummer Eve, its end at midnight closing it";
    EXPECT_EQ(workOn(22), 8 * 3600);
    EXPECT_EQ(workOn(23), 4 * 3600) << "the Sunday shift from 09:00 to 13:00";

    // Tasks: the calendar by its key, dates at local time, quantity, unit,
    // the duration in the calendar's week, the progress of that duration,
    // the last baseline.
    CTask* dig = tasks[2];
    EXPECT_EQ(dig->CalendarId, week->Id);
    EXPECT_EQ(dig->GetCalendar(), week);
    EXPECT_EQ(dig->Plan.Start, TIME::MakeTime(2024, 6, 3, 8));
    EXPECT_EQ(dig->Plan.Dur, 6 * 28800);
    EXPECT_EQ(dig->Plan.Amount, 120);
    EXPECT_EQ(dig->Extra().Unit, L"m3");
    EXPECT_NEAR(dig->Plan.Dur > 0 ? static_cast<double>(dig->ReadAct().Dur) / static_cast<double>(dig->Plan.Dur) : 0, 0.5, 1e-9);
    EXPECT_EQ(dig->Tgt().Start, TIME::MakeTime(2024, 6, 3, 8));
    EXPECT_EQ(dig->Tgt().Finish, TIME::MakeTime(2024, 6, 6, 16));
    EXPECT_EQ(dig->Tgt().Dur, 4 * 28800);
    // Without a duration: the working time between its dates.
    EXPECT_EQ(tasks[5]->Plan.Dur, 2 * 3600);

    // Links: own ids, the service's numbers, the kinds and lags converted;
    // the start links' successors placed by the link.
    ASSERT_EQ(p.Links.GetSize(), 3);
    std::map<int32_t, CLink*> links;
    for (CBaseData* d : p.Links) links[static_cast<CLink*>(d)->ErpId] = static_cast<CLink*>(d);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[501]->Pred, dig);
    EXPECT_EQ(links[501]->Succ, tasks[3]);
    EXPECT_EQ(links[501]->Type, LinkType::FinishStart);
    EXPECT_EQ(links[502]->Lag.Seconds, 57600);
    EXPECT_EQ(links[503]->Type, LinkType::FinishFinish);
    EXPECT_EQ(links[503]->Lag.Seconds, 3600);
    EXPECT_EQ(tasks[3]->MustStart, 0);
    EXPECT_EQ(tasks[4]->MustStart, 0);
    EXPECT_EQ(tasks[5]->MustStart, TIME::MakeTime(2024, 7, 1, 8));
    for (auto& [id, link] : links) EXPECT_FALSE(link->ErpChanged) << id;

    // Resources: the one named like an own one in another case is that one.
    CResourcePoolArray& pools = doc.ResourcePools();
    ASSERT_EQ(pools.GetSize(), 2);
    CResourcePool* crew = pools.FindByName(L"site crew", true);
    ASSERT_NE(crew, nullptr);
    EXPECT_EQ(crew->MirvoId, 302);
    EXPECT_EQ(crew->Code, L"CREW");
    CResourcePool* digger = pools.FindByName(L"Excavator", true);
    ASSERT_NE(digger, nullptr);
    EXPECT_EQ(digger->MirvoId, 301);
    EXPECT_NE(digger->Id, 301);

    // Assignments: two found, two dropped.
    ASSERT_EQ(p.Assignments.GetSize(), 2);
    EXPECT_EQ(dig->FirstRes ? dig->FirstRes->Resource : nullptr, digger);
    CRes* crewed = tasks[3]->FirstRes;
    ASSERT_NE(crewed, nullptr);
    EXPECT_EQ(crewed->Resource, crew);
    EXPECT_EQ(crewed->Plan.Pcs, 2.0);

    // The milestone spans its whole day.
    bool milestone = false;
    for (CBaseData* d : doc.Milestones()) {
        auto* h = static_cast<CHoliday*>(d);
        if (h->Name != L"Foundations ready") continue;
        milestone = true;
        EXPECT_EQ(h->StartDate, TIME::MakeTime(2024, 6, 14));
        EXPECT_EQ(h->FinishDate, TIME::MakeTime(2024, 6, 14));
    }
    EXPECT_TRUE(milestone);

    // One undo step, and one undo puts the document back.
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_EQ(doc.UndoStack[0]->Caption, L"Load from Mirvo Depot extension");
    EXPECT_EQ(doc.Undo(1), 1);
    EXPECT_EQ(TasksOf(project()).size(), 1u);
    EXPECT_TRUE(Bytes(doc) == before);
}

TEST_F(ServiceLoadTest, LoadingAgainAddsTheSecondProjectAfterTheFirst) {
    Answer();
    ASSERT_TRUE(Load()) << Shown();
    // The login is remembered: only the project is asked for.
    dialogs.PushRow(0);
    ASSERT_TRUE(Load()) << Shown();
    EXPECT_EQ(dialogs.loginsAsked.size(), 1u);
    const std::vector<CTask*> tasks = TasksOf(project());
    ASSERT_EQ(tasks.size(), 11u);
    EXPECT_EQ(tasks[6]->Name, L"Groundworks");
    EXPECT_EQ(tasks[6]->Parent, nullptr);
    EXPECT_EQ(tasks[6]->OutlineNumber, L"5");
    std::set<int32_t> ids;
    for (CTask* t : tasks) EXPECT_TRUE(ids.insert(t->Id).second);
    EXPECT_EQ(project().Links.GetSize(), 6);
    EXPECT_EQ(doc.ResourcePools().GetSize(), 2);
    EXPECT_EQ(doc.UndoStack.size(), 2u);
    // The second load's tasks take the calendar that it made.
    CCalendar* second = tasks[7]->GetCalendar();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, tasks[2]->GetCalendar());
    EXPECT_EQ(second->ServiceKey, L"7");
}

TEST_F(ServiceLoadTest, EveryFailureLeavesTheDocumentAsItWasWithAClearMessage) {
    const std::string project = ServiceFixture("project-42.json");
    struct Case {
        const char* name;
        std::vector<StubRoute> routes;
        std::string body;  // the project's answer; empty: the fixture
        std::wstring expected;
        long timeout = 5;
    };
    const std::vector<Case> cases = {
        {"token 401", {{"POST", kTokenPath, 401, "{\"error\":\"invalid_grant\"}"}}, "",
         L"Response Status Code = 401\r\n"},
        {"token expired", {{"GET", "/api/projects/42", 401, "{\"error\":\"token expired: Bearer " + kToken + "\"}"}}, "",
         L"Response Status Code = 401\r\n"},
        {"302", {{"GET", "/api/projects/42", 302, "", "", 0, {{"Location", "https://127.0.0.1:1/api/projects/42"}}}}, "",
         L"Response Status Code = 302\r\n"},
        {"404", {{"GET", "/api/projects/42", 404, "{\"message\":\"no such project\"}"}}, "",
         L"Response Status Code = 404\r\n"},
        {"500", {{"GET", "/api/projects/42", 500, "oops"}}, "", L"Response Status Code = 500\r\n"},
        {"time-out", {{"GET", "/api/projects/42", 200, "", "project-42.json", 4}}, "", L"imed out", 2},
        {"malformed", {}, project.substr(0, 300), L"\r\nJSON parse: {"},
        {"lag NaN", {}, Replaced(project, "\"lag\": 2,", "\"lag\": \"NaN\","), L"dependencies.rows[1].lag"},
        {"lag 1e400", {}, Replaced(project, "\"lag\": 2,", "\"lag\": 1e400,"), L"dependencies.rows[1].lag"},
        {"percentDone 12.5", {}, Replaced(project, "\"percentDone\": 50", "\"percentDone\": 12.5"),
         L"tasks.rows[0].children[0].percentDone"},
        {"no startDate", {},
         Replaced(project, "\"calendar\": \"7\", \"startDate\": \"2024-07-01T05:00:00Z\", ", "\"calendar\": \"7\", "),
         L"tasks.rows[2].startDate is missing."},
        {"unknown link type", {}, Replaced(project, "\"type\": 3,", "\"type\": 7,"),
         L"dependencies.rows[2].type is not a link type"},
        {"short recurrence", {}, Replaced(project, "\"on Sat at 12:00\"", "\"on Sat\""),
         L"calendars.rows[0].intervals[5].recurrentEndDate is not of the form"},
        {"five intervals", {},
         Replaced(project, "{\"recurrentStartDate\": \"on Sat at 13:00\"",
                  "{\"recurrentStartDate\": \"on Sat at 18:00\", \"recurrentEndDate\": \"on Sat at 19:00\", \"isWorking\": true},"
                  "{\"recurrentStartDate\": \"on Sat at 20:00\", \"recurrentEndDate\": \"on Sat at 21:00\", \"isWorking\": true},"
                  "{\"recurrentStartDate\": \"on Sat at 22:00\", \"recurrentEndDate\": \"on Sat at 23:00\", \"isWorking\": true},"
                  "{\"recurrentStartDate\": \"on Sat at 13:00\""),
         L"gives Sat more than four working intervals"},
        {"no project", {}, "{\"success\":false,\"message\":\"gone\"}", L"Response Status Code = 200\r\nResponse Header:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        erp::Remembered() = {};
        erp::SetServiceSettings(stub.Settings(c.timeout));
        stub.ForgetRequests();
        messages.shown.clear();
        Routes(c.routes, c.body);
        ExpectFailedLoad(c.expected);
        // A redirect is not followed: the project's request was the last.
        if (std::string(c.name) == "302") {
            const auto requests = stub.Requests();
            ASSERT_EQ(requests.size(), 4u);
            EXPECT_EQ(requests.back().path, "/api/projects/42");
        }
    }
}

TEST_F(ServiceLoadTest, AServerThatCannotBeTrustedIsNeverAskedForTheProject) {
    ServiceStub foreign(ServiceStub::Options{"DNS:localhost,IP:127.0.0.1", true});
    ServiceStub misnamed(ServiceStub::Options{"DNS:service.example", false});
    ASSERT_TRUE(foreign.Running() && misnamed.Running());
    struct Case {
        const char* name;
        ServiceStub* server;
        std::string trusted;
    };
    // The first trusts this run's authority, which did not sign its
    // certificate; the second's certificate names another host.
    const std::vector<Case> cases = {{"foreign authority", &foreign, stub.CaFile()},
                                     {"host name mismatch", &misnamed, misnamed.CaFile()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        erp::ServiceSettings s = c.server->Settings();
        s.Transport.CaFile = c.trusted;
        erp::SetServiceSettings(s);
        ExpectFailedLoad(L"ConnectFailReason: 6\r\n");
        EXPECT_TRUE(c.server->Requests().empty());
    }
}

TEST_F(ServiceLoadTest, WithoutADocumentOrAChoiceTheCommandEndsQuietly) {
    // No document once the project is read: nothing shown, nothing remembered.
    Answer();
    EXPECT_FALSE(erp::MirvoLoad({[] { return nullptr; }, {}}));
    EXPECT_TRUE(messages.shown.empty()) << Shown();
    EXPECT_TRUE(erp::Remembered().TenantId.empty());
    EXPECT_EQ(stub.Requests().size(), 4u);
    // An empty list: the dialog opens empty; OK without a row ends.
    stub.ForgetRequests();
    Routes({{"GET", "/api/projects", 200, "[]"}});
    dialogs.listsAsked.clear();
    Answer();
    dialogs.rows = {1, -1};
    EXPECT_FALSE(Load());
    ASSERT_EQ(dialogs.listsAsked.size(), 2u);
    EXPECT_TRUE(dialogs.listsAsked[1].names.empty());
    EXPECT_TRUE(messages.shown.empty()) << Shown();
    EXPECT_EQ(stub.Requests().size(), 3u);
    EXPECT_TRUE(doc.UndoStack.empty());
}

TEST_F(ServiceLoadTest, AnUnexpectedFailureOfTheBuildPutsTheDocumentBack) {
    for (const char* failing : {"calendars", "resources", "milestones", "tasks", "links", "assignments", "append"}) {
        SCOPED_TRACE(failing);
        erp::g_loadStageProbe = [failing](const char* stage) {
            if (std::string(stage) == failing) throw std::runtime_error(std::string("failed at ") + stage);
        };
        messages.shown.clear();
        const DocumentImage before = Bytes(doc);
        // A failed load remembers no login: each one asks again.
        Answer();
        EXPECT_FALSE(Load());
        erp::g_loadStageProbe = nullptr;
        ASSERT_EQ(messages.shown.size(), 1u) << Shown();
        EXPECT_EQ(messages.shown[0].text, std::wstring(L"ExceptionError!\r\nfailed at ") + FromUtf8(failing));
        EXPECT_TRUE(Bytes(doc) == before);
        EXPECT_TRUE(doc.UndoStack.empty());
        EXPECT_EQ(doc.UndoPosition, -1);
        EXPECT_EQ(doc.Projects().GetSize(), 1);
        EXPECT_EQ(TasksOf(project()).size(), 1u);
        EXPECT_FALSE(doc.MirvoLinked);
        EXPECT_EQ(doc.MirvoProjectId, -1);
    }
    // And the next load goes through.
    Answer();
    EXPECT_TRUE(Load()) << Shown();
    EXPECT_EQ(TasksOf(project()).size(), 6u);
}

// --- The conversion tables, without the network ---

class LoadTableTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        frame.Attach(doc);
    }
    // The response built into the document and calculated.
    void Build(const std::string& body) {
        erp::LoadResponse response;
        const erp::JsonReadResult read = erp::ReadJson(body, response);
        ASSERT_TRUE(read.ok()) << read.error;
        erp::LoadPlan plan;
        std::string error;
        ASSERT_TRUE(erp::PlanLoad(response, plan, error)) << error;
        ASSERT_TRUE(erp::BuildLoad(doc, plan, error)) << error;
        doc.RefreshAfterChange(0, nullptr, 0);
    }
    CTask* Task(const std::wstring& name) { return ByName(*doc.GetProject(0), name); }

    static std::string Row(const std::string& name, const std::string& rest) {
        return "{\"id\":" + std::to_string(++s_id) + ",\"name\":\"" + name +
               "\",\"calendar\":\"5\",\"startDate\":\"2024-06-03T05:00:00Z\",\"endDate\":\"2024-06-04T09:00:00Z\"" +
               rest + "}";
    }
    // A calendar of five 8-hour days (the weekend off) and the rows.
    static std::string Body(const std::vector<std::string>& tasks, const std::string& more = "") {
        std::string intervals;
        for (const char* day : {"Mon", "Tue", "Wed", "Thu", "Fri"})
            intervals += std::string("{\"recurrentStartDate\":\"on ") + day + " at 08:00\",\"recurrentEndDate\":\"on " + day +
                         " at 16:00\",\"isWorking\":true},";
        intervals += "{\"recurrentStartDate\":\"on Sat at 0:00\",\"recurrentEndDate\":\"on Sun at 0:00\",\"isWorking\":false},"
                     "{\"recurrentStartDate\":\"on Sun at 0:00\",\"recurrentEndDate\":\"on Mon at 0:00\",\"isWorking\":false}";
        std::string rows;
        for (const std::string& t : tasks) rows += (rows.empty() ? "" : ",") + t;
        return "{\"project\":{\"id\":7,\"name\":\"Tables\"},\"calendars\":{\"rows\":[{\"id\":5,\"name\":\"Five eights\","
               "\"intervals\":[" + intervals + "]}]},\"tasks\":{\"rows\":[" + rows + "]}" + more + "}";
    }

    UndoOptions undoOptions;
    CVexoDoc doc;
    FrameStandIn frame;
    static inline int s_id = 0;
};

TEST_F(LoadTableTest, DurationUnits) {
    Build(Body({Row("w", ",\"duration\":2,\"durationUnit\":\"w\""), Row("M", ",\"duration\":1,\"durationUnit\":\"M\""),
                Row("m", ",\"duration\":90,\"durationUnit\":\"m\""), Row("D", ",\"duration\":3,\"durationUnit\":\"D\""),
                Row("Day", ",\"duration\":3,\"durationUnit\":\"Day\""),
                Row("second", ",\"duration\":90,\"durationUnit\":\"second\""),
                Row("HOUR", ",\"duration\":2,\"durationUnit\":\"HOUR\""),
                Row("unknown", ",\"duration\":2,\"durationUnit\":\"fortnight\""), Row("none", "")}));
    struct Expected {
        const wchar_t* name;
        int64_t seconds;
        int unit;
    };
    const int projectUnit = doc.GetProject(0)->DurationUnit;
    const Expected table[] = {
        {L"w", 288000, DurationUnit::Week},     {L"M", 619200, DurationUnit::Month},
        {L"m", 5400, DurationUnit::Minute},     {L"D", 86400, 0},
        {L"Day", 86400, 0},                     {L"second", 90, DurationUnit::Second},
        {L"HOUR", 7200, DurationUnit::Hour},
        // No unit matched: the task keeps its code and its project's day.
        {L"unknown", 57600, 0},
        // No duration: the working time from Monday 08:00 to Tuesday 12:00.
        {L"none", 43200, 0},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(ToUtf8(e.name));
        CTask* t = Task(e.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Plan.Dur, e.seconds);
        EXPECT_EQ(t->DurationUnit, e.unit);
    }
    EXPECT_TRUE(projectUnit == 0 || projectUnit == DurationUnit::Day);
}

TEST_F(LoadTableTest, LagUnitsAndLinkTypes) {
    std::vector<std::string> tasks;
    for (const char* n : {"a", "b", "c", "d", "e", "f", "g", "h"}) tasks.push_back(Row(n, ""));
    const int first = s_id - 7;
    auto link = [&](int id, int from, int to, int type, const std::string& lag) {
        return "{\"id\":" + std::to_string(id) + ",\"from\":\"" + std::to_string(first + from) + "\",\"to\":\"" +
               std::to_string(first + to) + "\",\"type\":" + std::to_string(type) + lag + "}";
    };
    const std::string links = ",\"dependencies\":{\"rows\":[" + link(1, 0, 1, 2, ",\"lag\":2,\"lagUnit\":\"d\"") + "," +
                              link(2, 1, 2, 2, ",\"lag\":2,\"lagUnit\":\"D\"") + "," +
                              link(3, 2, 3, 0, ",\"lag\":1,\"lagUnit\":\"M\"") + "," +
                              link(4, 3, 4, 3, ",\"lag\":1.5,\"lagUnit\":\"hour\"") + "," +
                              link(5, 4, 5, 1, ",\"lag\":-30,\"lagUnit\":\"m\"") + "," +
                              link(6, 5, 6, 2, ",\"lag\":3,\"lagUnit\":\"w\"") + "," + link(7, 6, 99, 2, "") + "]}";
    Build(Body(tasks, links));
    std::map<int32_t, CLink*> byId;
    for (CBaseData* d : doc.GetProject(0)->Links) byId[static_cast<CLink*>(d)->ErpId] = static_cast<CLink*>(d);
    // A link to no task is refused like any other.
    ASSERT_EQ(byId.size(), 6u);
    struct Expected {
        int id;
        int64_t lag;
        int32_t type;
        bool successorKeepsStart;
    };
    const Expected table[] = {
        {1, 57600, LinkType::FinishStart, false},  {2, 0, LinkType::FinishStart, false},
        {3, 633600, LinkType::StartStart, false},  {4, 5400, LinkType::FinishFinish, true},
        {5, -1800, LinkType::StartFinish, true},   {6, 432000, LinkType::FinishStart, false},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.id);
        CLink* l = byId[e.id];
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Lag.Seconds, e.lag);
        EXPECT_EQ(l->Type, e.type);
        EXPECT_EQ(l->Succ->MustStart != 0, e.successorKeepsStart);
    }
    EXPECT_EQ(erp::LagUnitSeconds(L"month"), 22 * 28800);
    EXPECT_EQ(erp::LagUnitSeconds(L"Day"), -1);
}

TEST_F(LoadTableTest, RecurringIntervalsNameTheirWeekdaysAlone) {
    const std::string saturdayOnly =
        "{\"project\":{\"id\":7,\"name\":\"S\"},\"calendars\":{\"rows\":["
        "{\"id\":1,\"name\":\"Sat work\",\"intervals\":["
        "{\"recurrentStartDate\":\"on Sat at 08:00\",\"recurrentEndDate\":\"on Sat at 12:00\",\"isWorking\":true},"
        "{\"recurrentStartDate\":\"on SAT at 13:00\",\"recurrentEndDate\":\"on Sat at 17:00\",\"isWorking\":true}]},"
        "{\"id\":2,\"name\":\"Sat off\",\"intervals\":["
        "{\"recurrentStartDate\":\"on Sat at 08:00\",\"recurrentEndDate\":\"on Sat at 12:00\",\"isWorking\":false}]},"
        "{\"id\":3,\"name\":\"Till midnight\",\"intervals\":["
        "{\"recurrentStartDate\":\"on Fri at 16:00:30\",\"recurrentEndDate\":\"on Sat at 0:00\",\"isWorking\":true}]}]}}";
    Build(saturdayOnly);
    auto calendar = [&](const wchar_t* key) -> CCalendar* {
        for (CBaseData* d : doc.Calendars())
            if (static_cast<CCalendar*>(d)->ServiceKey == key) return static_cast<CCalendar*>(d);
        return nullptr;
    };
    CCalendar* work = calendar(L"1");
    CCalendar* off = calendar(L"2");
    CCalendar* late = calendar(L"3");
    ASSERT_TRUE(work && off && late);
    EXPECT_EQ(work->WorkWeek.Days[6].WorkSeconds, 8 * 3600);
    EXPECT_EQ(work->WorkWeek.Days[6].End[1], 17 * 3600);
    EXPECT_EQ(off->WorkWeek.Days[6].WorkSeconds, 0);
    // The weekdays that no interval names stay whole working days.
    for (int d = 1; d <= 5; ++d) EXPECT_EQ(work->WorkWeek.Days[d].WorkSeconds, 86400) << d;
    EXPECT_EQ(off->WorkWeek.Days[7].WorkSeconds, 86400);
    EXPECT_EQ(late->WorkWeek.Days[5].Start[0], 16 * 3600 + 30);
    EXPECT_EQ(late->WorkWeek.Days[5].WorkSeconds, 8 * 3600 - 30);
}

TEST_F(LoadTableTest, ServiceInstantsLoadAtTheirLocalWallClockTime) {
    Zone zone("Europe/Helsinki");
    const std::string body =
        "{\"project\":{\"id\":7,\"name\":\"Z\"},\"tasks\":{\"rows\":["
        "{\"id\":1,\"name\":\"June\",\"startDate\":\"2024-06-03T05:00:00Z\",\"endDate\":\"2024-06-03T13:00:00Z\"},"
        "{\"id\":2,\"name\":\"January\",\"startDate\":\"2024-01-08T06:00:00Z\",\"endDate\":\"2024-01-08T14:00:00Z\"}]},"
        "\"timeRanges\":{\"rows\":[{\"name\":\"Late\",\"startDate\":\"2024-06-14T21:30:00Z\"}]}}";
    erp::LoadResponse response;
    ASSERT_TRUE(erp::ReadJson(body, response).ok());
    erp::LoadPlan plan;
    std::string error;
    ASSERT_TRUE(erp::PlanLoad(response, plan, error)) << error;
    ASSERT_EQ(plan.tasks.size(), 2u);
    EXPECT_EQ(plan.tasks[0].start, TIME::MakeTime(2024, 6, 3, 8));
    EXPECT_EQ(plan.tasks[0].finish, TIME::MakeTime(2024, 6, 3, 16));
    EXPECT_EQ(plan.tasks[1].start, TIME::MakeTime(2024, 1, 8, 8));
    EXPECT_EQ(plan.tasks[1].finish, TIME::MakeTime(2024, 1, 8, 16));
    // 21:30Z is already the next day in Helsinki.
    EXPECT_EQ(plan.milestones[0].start, TIME::MakeTime(2024, 6, 15, 0, 30));
    // And back: the same instants.
    EXPECT_EQ(erp::ServiceFromLocal(plan.tasks[0].start).to_string(utility::datetime::ISO_8601), "2024-06-03T05:00:00Z");
    EXPECT_EQ(erp::ServiceFromLocal(plan.tasks[1].start).to_string(utility::datetime::ISO_8601), "2024-01-08T06:00:00Z");
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// One calendar repeated, and many tasks with one assignment each of one
// crew: the names are numbered in order, and the crew's totals are the sum
// of its assignments once.
TEST_F(LoadTableTest, RepeatedCalendarsAreNumberedAndACrewsTotalsSumItsAssignments) {
    constexpr int kCopies = 60, kTasks = 40;
    std::string calendars;
    for (int i = 0; i < kCopies; ++i)
        calendars += std::string(i ? "," : "") + "{\"id\":" + std::to_string(100 + i) +
                     ",\"name\":\"Site\",\"intervals\":[]}";
    Build("{\"project\":{\"id\":7,\"name\":\"C\"},\"calendars\":{\"rows\":[" + calendars + "]}}");
    std::vector<std::wstring> names;
    for (CBaseData* d : doc.Calendars()) {
        const std::wstring name = d->FieldText(10);
        if (name.rfind(L"Site", 0) == 0) names.push_back(name);
    }
    ASSERT_EQ(names.size(), static_cast<size_t>(kCopies));
    EXPECT_EQ(names[0], L"Site");
    for (int i = 1; i < kCopies; ++i) EXPECT_EQ(names[static_cast<size_t>(i)], L"Site (" + std::to_wstring(i) + L")");

    std::vector<std::string> tasks;
    std::string assignments;
    for (int i = 0; i < kTasks; ++i) {
        const int id = s_id + 1;
        tasks.push_back(Row("T" + std::to_string(i), ""));
        assignments += std::string(i ? "," : "") + "{\"id\":" + std::to_string(5000 + i) +
                       ",\"resourceId\":31,\"event\":\"" + std::to_string(id) + "\",\"units\":" + std::to_string(100 + i) +
                       "}";
    }
    Build(Body(tasks, ",\"resources\":{\"rows\":[{\"id\":31,\"name\":\"Crew\"}]},\"assignments\":{\"rows\":[" +
                          assignments + "]}"));
    CResourcePool* crew = doc.ResourcePools().FindByName(L"Crew", true);
    ASSERT_NE(crew, nullptr);
    double hours = 0, amount = 0;
    int count = 0;
    doc.ResourcePools().ForEachAssignment([&](CRes& a) {
        if (a.Resource != crew) return;
        ++count;
        hours += a.Plan.Hour;
        amount += a.Plan.Amount;
    });
    EXPECT_EQ(count, kTasks);
    EXPECT_NEAR(crew->Plan.Hour, hours, 1e-6);
    EXPECT_NEAR(crew->Plan.Amount, amount, 1e-6);
    EXPECT_GT(hours, 0);
}

}  // namespace
}  // namespace lumora::test
