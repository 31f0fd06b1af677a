// The export of a project as a new project of the service: the body's
// rules as a table, the run against the HTTPS stand-in (the resources read
// and matched by plain name, the missing one created and its answered number
// used, the project body against its fixture), its failures, a second
// export, and a load of the exported body giving the same dates back.
#include <gtest/gtest.h>

#include <set>

#include "ErpTestUtil.h"
#include "PinnedZone.h"
#include "ScriptedServiceDialogs.h"
#include "ServiceStub.h"
#include "document/UndoFixture.h"
#include "erp/ProjectToModel.h"
#include "erp/ServiceConnection.h"
#include "erp/ServiceExport.h"
#include "erp/ServiceLoad.h"
#include "erp/model/Calendar.h"
#include "erp/model/ProjectPayload.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

const std::string kTokenPath = "/realms/karvo/protocol/openid-connect/token";
const std::string kToken = "eyJhbGciOiJSUzI1NiJ9.c2l0ZS1wbGFubmVy.c2lnbmF0dXJl";
const std::string kServiceResources =
    R"([{"id":301,"name":"crane"},{"id":303,"name":"Crews"},{"id":302,"name":"Site Crew"}])";

class ServiceExportTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_TRUE(stub.Running());
        UseServiceStub(stub);
        frame.Attach(doc);
        Build();
        Routes();
    }
    void TearDown() override {
        ForgetServiceStub();
        DocumentTest::TearDown();
    }
    CProject& project() { return *doc.GetProject(0); }

    void Routes(int resourceStatus = 200, const std::string& resourceAnswer = R"({"id":901})", int projectStatus = 200,
                double delay = 0) {
        stub.SetRoutes({{"POST", kTokenPath, 200, "", "token.json"},
                        {"GET", "/api/user/tenants", 200, "", "tenants.json"},
                        {"GET", "/api/resources", 200, kServiceResources},
                        {"POST", "/api/resources", resourceStatus, resourceAnswer},
                        {"POST", "/api/projects", projectStatus, R"({"id":77})", "", delay}});
    }

    CTask* AddTask(const std::wstring& name, TimeValue start, TimeValue finish, CTask* parent = nullptr) {
        CProject& p = project();
        auto* t = static_cast<CTask*>(p.Tasks.NewElement());
        t->Parent = parent;
        p.Tasks.InsertTask(t, nullptr, parent ? nullptr : p.Tasks.GetLastRoot(), false, false);
        t->Name = name;
        t->Plan.Start = start;
        t->Plan.Finish = finish;
        t->SetMustStart(start, false);
        t->CalendarId = week->Id;
        t->Plan.Dur = week->GetWorkTime(start, finish);
        return t;
    }
    CLink* AddLink(CTask* from, CTask* to, int type, int64_t lag) {
        auto* l = static_cast<CLink*>(project().Links.NewElement());
        l->Pred = from;
        l->Succ = to;
        l->Type = type;
        l->SetLag(lag);
        EXPECT_TRUE(project().AddLink(l, false, true, true, false, true));
        return l;
    }
    CResourcePool* AddResource(const std::wstring& name, CResourcePool* parent = nullptr) {
        auto* r = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        r->Name = name;
        r->Code = name;
        r->Parent = parent;
        doc.ResourcePools().Insert(r, nullptr, nullptr, false);
        return r;
    }
    void Assign(CTask* t, CResourcePool* r, double amount, double pct) {
        auto* a = static_cast<CRes*>(project().Assignments.NewElement());
        a->Task = t;
        a->SetResource(r);
        t->AddAssignment(a, false);
        a->Plan.Pcs = amount;
        a->Plan.Pct = pct;
        a->Plan.Factor = 1.0;
    }

    // A site project: two calendars, a summary with two sub-tasks and a
    // task after it, links of two kinds, resources on two levels and a
    // milestone.
    void Build() {
        CProject& p = project();
        p.Name = p.SummaryTask.Name = L"Depot extension";
        p.Code = p.SummaryTask.Code = L"DX-1";
        week = doc.Calendars().GetCalendar(0);
        week->Name = L"Site week";
        week->WorkWeek = CWorkWeek();
        week->WorkWeek.CalcWorkTimes();
        week->RecalcWorkTimes();
        week->AddException(TIME::MakeTime(2024, 6, 21), TIME::MakeTime(2024, 6, 21, 23, 59, 59), L"Midsummer Eve");
        shortWeek = static_cast<CCalendar*>(doc.Calendars().NewElement());
        shortWeek->Name = L"Short Tuesday";
        shortWeek->WorkWeek = CWorkWeek();
        CWorkDay& tuesday = shortWeek->WorkWeek.Days[2];
        tuesday.Clear();
        tuesday.Start[0] = 7 * 3600;
        tuesday.End[0] = 11 * 3600;
        tuesday.Start[1] = 12 * 3600;
        tuesday.End[1] = 15 * 3600 + 1800;
        tuesday.CalcWorkTime();
        shortWeek->WorkWeek.CalcWorkTimes();
        shortWeek->RecalcWorkTimes();
        doc.Calendars().InsertNamed(shortWeek, nullptr, nullptr, false);

        groundworks = AddTask(L"Groundworks", TIME::MakeTime(2024, 6, 3, 8), TIME::MakeTime(2024, 6, 11, 16));
        excavation = AddTask(L"Excavation", TIME::MakeTime(2024, 6, 3, 8), TIME::MakeTime(2024, 6, 5, 16), groundworks);
        foundations =
            AddTask(L"Foundations", TIME::MakeTime(2024, 6, 10, 8), TIME::MakeTime(2024, 6, 11, 16), groundworks);
        frameTask = AddTask(L"Frame", TIME::MakeTime(2024, 6, 12, 8), TIME::MakeTime(2024, 6, 14, 16));
        p.Tasks.RenumberOutline();
        // One task came from an earlier load and has the service's number.
        frameTask->MirvoId = 104;
        AddLink(excavation, foundations, LinkType::FinishStart, 57600);
        AddLink(foundations, frameTask, LinkType::StartFinish, -14400);

        crane = AddResource(L"Crane");
        crews = AddResource(L"Crews");
        siteCrew = AddResource(L"Site crew", crews);
        scaffold = AddResource(L"Scaffold");
        doc.ResourcePools().RenumberOutline();
        Assign(excavation, crane, 2, 50);
        Assign(foundations, siteCrew, 3, 100);
        Assign(frameTask, scaffold, 1, 100);
        milestoneName = L"Foundations ready";
        doc.AddMilestoneSpan(TIME::MakeTime(2024, 6, 14, 10, 30), TIME::MakeTime(2024, 6, 14, 10, 45), &milestoneName);
    }

    std::string Shown() const {
        std::string all;
        for (const MessageRequest& m : messages.shown) all += ToUtf8(m.text) + "\n--\n";
        return all;
    }
    std::vector<StubRequest> Posts(const std::string& path) const {
        std::vector<StubRequest> out;
        for (const StubRequest& r : stub.Requests())
            if (r.method == "POST" && r.path == path) out.push_back(r);
        return out;
    }
    void Answer() {
        dialogs.PushLogin(L"site.planner", L"s3cret p\u00e4ss");
        dialogs.PushRow(1);
    }

    PinnedClock clock;
    PinnedZone zone{"Europe/Helsinki"};
    UndoOptions undoOptions;
    CVexoDoc doc;
    FrameStandIn frame;
    ServiceStub stub;
    ScriptedMessageHost messages;
    ScriptedServiceDialogs dialogs;
    CCalendar *week = nullptr, *shortWeek = nullptr;
    CTask *groundworks = nullptr, *excavation = nullptr, *foundations = nullptr, *frameTask = nullptr;
    CResourcePool *crane = nullptr, *crews = nullptr, *siteCrew = nullptr, *scaffold = nullptr;
    std::wstring milestoneName;
};

TEST_F(ServiceExportTest, TheBodysRules) {
    // Hours per day and days per week.
    struct Figures {
        int seconds[7];
        int hours, days;
    };
    const Figures figures[] = {
        {{27000, 27000, 27000, 27000, 27000, 0, 0}, 7, 5},  // 37.5 h over 5 days
        {{28800, 28800, 28800, 28800, 28800, 0, 0}, 8, 5},
        {{0, 0, 0, 0, 0, 0, 0}, 0, 0},
    };
    for (const Figures& f : figures) {
        CCalendar c;
        for (int w = 0; w < 7; ++w) {
            c.WorkWeek.Days[w + 1].Clear();
            if (f.seconds[w] > 0) c.WorkWeek.Days[w + 1].SetSingleInterval(8 * 3600, 8 * 3600 + f.seconds[w]);
        }
        c.WorkWeek.CalcWorkTimes();
        const erp::CalendarFigures got = erp::FiguresOf(&c);
        EXPECT_EQ(got.hoursPerDay, f.hours) << f.seconds[0];
        EXPECT_EQ(got.daysPerWeek, f.days) << f.seconds[0];
    }

    // Weekdays: the first start to the last end; a day off midnight to midnight.
    auto model = erp::MirvoCalendarToModel(*shortWeek);
    const auto& days = model->getIntervals();
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days[1]->getRecurrentStartDate(), "on Tue at 07:00");
    EXPECT_EQ(days[1]->getRecurrentEndDate(), "on Tue at 15:30");
    EXPECT_EQ(days[0]->getRecurrentStartDate(), "on Mon at 08:00");
    EXPECT_TRUE(days[0]->getIsWorking());
    EXPECT_EQ(days[6]->getRecurrentStartDate(), "on Sun at 0:00");
    EXPECT_EQ(days[6]->getRecurrentEndDate(), "on Mon at 0:00");
    EXPECT_FALSE(days[6]->getIsWorking());
    EXPECT_EQ(model->getPhantomId(), ToUtf8(shortWeek->PhantomId));

    // The body: the later of two base calendars, the lag in days of eight
    // hours, the units, the milestone.
    week->IsDefault = 1;
    shortWeek->IsDefault = 1;
    auto body = erp::BeginProjectBody(doc, project());
    erp::FinishProjectBody(doc, project(), *body);
    EXPECT_EQ(body->getProjectMetadata()->getCalendarPhantomId(), ToUtf8(shortWeek->PhantomId));
    EXPECT_EQ(body->getProjectMetadata()->getHoursPerDay(), 8);
    EXPECT_EQ(body->getProjectMetadata()->getDaysPerWeek(), 5);
    const auto& deps = body->getDependencies();
    ASSERT_EQ(deps.size(), 2u);
    EXPECT_EQ(deps[0]->getType(), 2);
    EXPECT_EQ(deps[0]->getLag(), 2.0);
    EXPECT_EQ(deps[1]->getType(), 1);
    EXPECT_EQ(deps[1]->getLag(), -0.5);
    const auto& assignments = body->getAssignments();
    ASSERT_EQ(assignments.size(), 3u);
    EXPECT_EQ(assignments[0]->getUnits(), 100.0) << "2 x 1 x 50 %";
    ASSERT_EQ(body->getTimeRanges().size(), 1u);
    CHoliday* milestone = static_cast<CHoliday*>(doc.Milestones().GetAt(0));
    milestone->Id = 7;
    erp::FinishProjectBody(doc, project(), *body);
    EXPECT_EQ(body->getTimeRanges()[0]->getExternalId(), "7");
    EXPECT_FALSE(body->getTimeRanges()[0]->phantomIdIsSet());
    const std::string json = body->toJson().serialize();
    EXPECT_EQ(json.find("projectBaselines"), std::string::npos);
    // A link between tasks of an earlier load names them too.
    EXPECT_EQ(deps[1]->getTo(), ToUtf8(frameTask->MirvoPhantomId));
    EXPECT_FALSE(frameTask->MirvoPhantomId.empty());
}

TEST_F(ServiceExportTest, TheProjectGoesWithItsMissingResourceAndTheAnsweredNumbers) {
    Answer();
    const size_t steps = doc.UndoStack.size();
    const bool modified = doc.Modified;
    ASSERT_TRUE(erp::MirvoExport(doc)) << Shown();
    ASSERT_EQ(messages.shown.size(), 1u) << Shown();
    EXPECT_EQ(messages.shown[0].text, L"The project was exported to Mirvo.");
    ASSERT_EQ(dialogs.listsAsked.size(), 1u) << "the tenant";

    const auto requests = stub.Requests();
    std::vector<std::string> order;
    for (const StubRequest& r : requests) order.push_back(r.method + " " + r.path);
    EXPECT_EQ(order, (std::vector<std::string>{"POST " + kTokenPath, "GET /api/user/tenants", "GET /api/resources",
                                               "POST /api/resources", "POST /api/projects"}));
    EXPECT_EQ(Json(requests[3].body).at("name").as_string(), "Scaffold");
    EXPECT_EQ(requests[4].Header("content-type"), "application/json");
    EXPECT_EQ(requests[4].Header("X-TENANT-ID"), "tenant-south");
    EXPECT_EQ(crane->MirvoId, 301) << "case ignored";
    EXPECT_EQ(siteCrew->MirvoId, 302) << "a second-level resource by its plain name";
    EXPECT_EQ(scaffold->MirvoId, 901) << "the answered number";

    const std::string sent = requests[4].body;
    const web::json::value body = Json(sent);
    // Every "from", "to" and "event" names a task of the body.
    std::set<std::string> phantoms;
    std::function<void(const web::json::value&)> collect = [&](const web::json::value& tasks) {
        for (const auto& t : tasks.as_array()) {
            phantoms.insert(t.at("phantomId").as_string());
            if (t.has_field("children")) collect(t.at("children"));
        }
    };
    collect(body.at("tasks"));
    EXPECT_EQ(phantoms.size(), 4u);
    for (const auto& d : body.at("dependencies").as_array()) {
        EXPECT_TRUE(phantoms.count(d.at("from").as_string())) << d.serialize();
        EXPECT_TRUE(phantoms.count(d.at("to").as_string())) << d.serialize();
    }
    std::vector<int> resourceIds;
    for (const auto& a : body.at("assignments").as_array()) {
        EXPECT_TRUE(phantoms.count(a.at("event").as_string())) << a.serialize();
        resourceIds.push_back(a.at("resourceId").as_integer());
    }
    EXPECT_EQ(resourceIds, (std::vector<int>{301, 302, 901}));
    EXPECT_EQ(Jq(NumberPhantoms(sent), "-S ."), Jq(ReadFixture("export_project.json"), "-S ."));

    // Nothing of the document's link to a project changes, and no step.
    EXPECT_FALSE(doc.MirvoLinked);
    EXPECT_EQ(doc.UndoStack.size(), steps);
    EXPECT_EQ(doc.Modified, modified);
    EXPECT_EQ(erp::Remembered().TenantId, L"tenant-south");

    // A second export: new calendar phantom ids, the created resource under
    // the phantom id it went under, posted again as the service still lacks
    // it.
    const std::string calendarPhantom = ToUtf8(week->PhantomId);
    const std::string resourcePhantom = Json(requests[3].body).at("phantomId").as_string();
    stub.ForgetRequests();
    dialogs.PushRow(1);
    ASSERT_TRUE(erp::MirvoExport(doc)) << Shown();
    EXPECT_TRUE(dialogs.loginsAsked.size() == 1u) << "the remembered login";
    EXPECT_EQ(dialogs.listsAsked.size(), 2u) << "the tenant is asked again";
    EXPECT_NE(ToUtf8(week->PhantomId), calendarPhantom);
    const auto again = Posts("/api/resources");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(Json(again[0].body).at("phantomId").as_string(), resourcePhantom);
    EXPECT_EQ(Json(again[0].body).at("id").as_integer(), 901);
}

TEST_F(ServiceExportTest, EveryFailureIsToldAndTheLoginStaysAsItWas) {
    struct Case {
        const char* name;
        int resourceStatus;
        std::string resourceAnswer;
        int projectStatus;
        double delay;
        const wchar_t* told;
        size_t projectPosts;
    };
    const std::vector<Case> cases = {
        {"409", 409, R"({"error":"exists","access_token":")" + kToken + R"("})", 200, 0, L"Response Status Code = 409", 0},
        {"no number", 200, R"({"ok":true})", 200, 0, L"no number", 0},
        {"500", 200, R"({"id":901})", 500, 0, L"Response Status Code = 500", 1},
        {"time-out", 200, R"({"id":901})", 200, 4.0, L"timed out", 1},
    };
    erp::Remembered() = {L"planner", L"stored", L"tenant-north"};
    const erp::RememberedLogin before = erp::Remembered();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        stub.ForgetRequests();
        scaffold->MirvoId = 0;
        Routes(c.resourceStatus, c.resourceAnswer, c.projectStatus, c.delay);
        erp::SetServiceSettings(stub.Settings(c.delay > 0 ? 1 : 5));
        dialogs.PushRow(1);
        EXPECT_FALSE(erp::MirvoExport(doc));
        ASSERT_EQ(messages.shown.size(), 1u) << Shown();
        EXPECT_NE(messages.shown[0].text.find(c.told), std::wstring::npos) << Shown();
        EXPECT_EQ(Shown().find(kToken), std::string::npos) << Shown();
        EXPECT_EQ(Shown().find("stored"), std::string::npos) << Shown();
        EXPECT_EQ(Posts("/api/projects").size(), c.projectPosts);
        EXPECT_EQ(erp::Remembered().TenantId, before.TenantId);
        EXPECT_EQ(erp::Remembered().User, before.User);
    }

    // No code: said so, and nothing is sent.
    stub.ForgetRequests();
    messages.shown.clear();
    project().Code.clear();
    EXPECT_FALSE(erp::MirvoExport(doc));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(L"no code"), std::wstring::npos);
    EXPECT_TRUE(stub.Requests().empty());
}

// What a service makes of the body: every phantom id numbered, lists in
// "rows", served back as the project's load response.
std::string AsLoadResponse(const std::string& exported, const std::wstring& name) {
    web::json::value body = Json(exported);
    std::map<std::string, int> numbers;
    auto number = [&](const std::string& phantom) {
        auto [it, added] = numbers.emplace(phantom, static_cast<int>(numbers.size()) + 1000);
        return it->second;
    };
    web::json::value calendars = body.at("calendars");
    for (auto& c : calendars.as_array()) c["id"] = web::json::value::number(number(c.at("phantomId").as_string()));
    std::function<void(web::json::value&)> tasks = [&](web::json::value& list) {
        for (auto& t : list.as_array()) {
            t["id"] = web::json::value::number(number(t.at("phantomId").as_string()));
            if (t.has_field("calendar"))
                t["calendar"] = web::json::value::string(std::to_string(number(t.at("calendar").as_string())));
            if (t.has_field("children")) tasks(t.at("children"));
        }
    };
    web::json::value taskList = body.at("tasks");
    tasks(taskList);
    web::json::value deps = body.at("dependencies");
    for (auto& d : deps.as_array()) {
        d["id"] = web::json::value::number(number(d.at("phantomId").as_string()));
        d["from"] = web::json::value::string(std::to_string(number(d.at("from").as_string())));
        d["to"] = web::json::value::string(std::to_string(number(d.at("to").as_string())));
    }
    auto rows = [](const web::json::value& list) {
        web::json::value v = web::json::value::object();
        v["rows"] = list;
        return v;
    };
    web::json::value response = web::json::value::object();
    web::json::value project = body.at("projectMetadata");
    project["id"] = web::json::value::number(77);
    project["name"] = web::json::value::string(ToUtf8(name));
    response["project"] = project;
    response["calendars"] = rows(calendars);
    response["tasks"] = rows(taskList);
    response["dependencies"] = rows(deps);
    response["timeRanges"] = rows(body.at("timeRanges"));
    response["resources"] = rows(web::json::value::array());
    response["assignments"] = rows(web::json::value::array());
    return response.serialize();
}

TEST_F(ServiceExportTest, AnExportedProjectLoadsBackWithTheSameDates) {
    Answer();
    ASSERT_TRUE(erp::MirvoExport(doc)) << Shown();
    const std::string exported = Posts("/api/projects").at(0).body;

    CVexoDoc loaded;
    loaded.OnNewDocument();
    loaded.CreateDefaultProject();
    FrameStandIn other;
    other.Attach(loaded);
    stub.SetRoutes({{"POST", kTokenPath, 200, "", "token.json"},
                    {"GET", "/api/projects", 200, R"([{"id":77,"name":"Depot copy"}])"},
                    {"GET", "/api/projects/77", 200, AsLoadResponse(exported, L"Depot copy")}});
    dialogs.PushRow(0);
    messages.shown.clear();
    ASSERT_TRUE(erp::MirvoLoad({[&] { return &loaded; }, [](CVexoDoc&) {}})) << Shown();

    auto calendarNamed = [&](const std::wstring& name) -> CCalendar* {
        CCalendar* found = nullptr;
        for (CBaseData* d : loaded.Calendars())
            if (static_cast<CCalendar*>(d)->Name == name) found = static_cast<CCalendar*>(d);
        return found;
    };
    for (CCalendar* original : {week, shortWeek}) {
        SCOPED_TRACE(ToUtf8(original->Name));
        CCalendar* back = calendarNamed(original->Name);
        ASSERT_NE(back, nullptr);
        // A day goes as its first start and its last end; a break inside
        // it is not sent.
        for (int w = 1; w <= 7; ++w) {
            const CWorkDay &a = back->WorkWeek.Days[w], &b = original->WorkWeek.Days[w];
            EXPECT_EQ(a.WorkSeconds > 0, b.WorkSeconds > 0) << w;
            if (b.WorkSeconds == 0) continue;
            EXPECT_EQ(a.Start[0], b.Start[0]) << w;
            EXPECT_EQ(a.GetLastEnd(), b.GetLastEnd()) << w;
        }
        ASSERT_EQ(back->GetExceptionCount(), original->GetExceptionCount());
        for (int i = 0; i < back->GetExceptionCount(); ++i) {
            EXPECT_EQ(back->GetException(i).GetStart(), original->GetException(i).GetStart());
            EXPECT_EQ(back->GetException(i).GetFinish(), original->GetException(i).GetFinish());
            EXPECT_EQ(back->GetException(i).Name, original->GetException(i).Name);
        }
    }
    auto* sent = static_cast<CHoliday*>(doc.Milestones().GetAt(0));
    bool milestone = false;
    for (CBaseData* d : loaded.Milestones()) {
        auto* m = static_cast<CHoliday*>(d);
        if (m->Name != milestoneName) continue;
        milestone = true;
        EXPECT_EQ(m->GetStart(), sent->GetStart());
        EXPECT_EQ(m->GetFinish(), sent->GetFinish());
    }
    EXPECT_TRUE(milestone);
    for (CTask* original : {groundworks, excavation, foundations, frameTask}) {
        SCOPED_TRACE(ToUtf8(original->Name));
        CTask* back = nullptr;
        for (CBaseData* d : loaded.GetProject(0)->Tasks)
            if (static_cast<CTask*>(d)->Name == original->Name) back = static_cast<CTask*>(d);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetStart(), original->Plan.Start);
        EXPECT_EQ(back->GetFinish(), original->Plan.Finish);
    }
    EXPECT_EQ(loaded.GetProject(0)->Links.GetSize(), 2);
    other.Detach(loaded);
}

}  // namespace
}  // namespace lumora::test
