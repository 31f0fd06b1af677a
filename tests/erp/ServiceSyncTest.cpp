// The changes of a document loaded from the service go back in one sync
// request: the body against its fixture, the marks cleared only after the
// service took it, service numbers taken from its answer, the link's own
// tenant, and every failure told (in the message bar for the automatic run)
// with the changes kept and no token in any text.
#include <gtest/gtest.h>

#include "ErpTestUtil.h"
#include "PinnedZone.h"
#include "ScriptedServiceDialogs.h"
#include "ServiceStub.h"
#include "document/UndoFixture.h"
#include "erp/ServiceConnection.h"
#include "erp/ServiceSync.h"
#include "erp/model/SyncRequest.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Log.h"

namespace lumora::test {
namespace {

const std::string kTokenPath = "/realms/karvo/protocol/openid-connect/token";
const std::string kToken = "eyJhbGciOiJSUzI1NiJ9.c2l0ZS1wbGFubmVy.c2lnbmF0dXJl";
const std::string kSyncPath = "/api/projects/42/sync";

class ServiceSyncTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_TRUE(stub.Running());
        UseServiceStub(stub);
        SetLogWriter([this](std::wstring_view line) { log += ToUtf8(std::wstring(line)) + "\n"; });
        frame.Attach(doc);
        doc.Calendars().GetCalendar(0)->WorkWeek = CWorkWeek();
        CProject& p = project();
        p.Name = L"Depot extension";
        p.Code = L"DX-1";
        // What a load leaves: tasks the service numbered, one link, no marks.
        {
            ValueGuard<bool> loading(p.MirvoLoading, true);
            groundworks = Numbered(L"Groundworks", 76, TIME::MakeTime(2024, 6, 3, 8), TIME::MakeTime(2024, 6, 7, 16));
            excavation = Numbered(L"Excavation", 77, TIME::MakeTime(2024, 6, 10, 8), TIME::MakeTime(2024, 6, 12, 16));
            frameTask = Numbered(L"Frame", 78, TIME::MakeTime(2024, 6, 13, 8), TIME::MakeTime(2024, 6, 19, 16));
            auto* link = static_cast<CLink*>(p.Links.NewElement());
            link->Pred = groundworks;
            link->Succ = frameTask;
            link->Type = LinkType::FinishStart;
            link->ErpId = 501;
            ASSERT_TRUE(p.AddLink(link, false, true, true, false, true));
        }
        p.Tasks.RenumberOutline();
        for (CBaseData* d : p.Tasks) static_cast<CTask*>(d)->MirvoChanged = false;
        for (CBaseData* d : p.Links) static_cast<CLink*>(d)->ErpChanged = 0;
        doc.MirvoLinked = true;
        doc.MirvoProjectId = 42;
        doc.MirvoTenantId = L"tenant-south";
        // The login of the load; a later command chose another tenant.
        erp::Remembered() = {L"planner", L"stored", L"tenant-north"};
        Routes(200, R"({"success":true})");
    }
    void TearDown() override {
        SetLogWriter({});
        ForgetServiceStub();
        DocumentTest::TearDown();
    }
    CProject& project() { return *doc.GetProject(0); }

    CTask* Numbered(const std::wstring& name, int32_t id, TimeValue start, TimeValue finish) {
        CProject& p = project();
        auto* t = static_cast<CTask*>(p.Tasks.NewElement());
        p.Tasks.InsertTask(t, nullptr, p.Tasks.GetLastRoot(), false, false);
        t->Name = name;
        t->MirvoId = id;
        t->Plan.Start = start;
        t->Plan.Finish = finish;
        t->Plan.Dur = 5 * 28800;
        t->CalendarId = doc.Calendars().GetCalendar(0)->Id;
        return t;
    }

    void Routes(int syncStatus, const std::string& syncAnswer, double delay = 0) {
        stub.SetRoutes({{"POST", kTokenPath, 200, "", "token.json"},
                        {"GET", "/api/user/tenants", 200, "", "tenants.json"},
                        {"POST", kSyncPath, syncStatus, syncAnswer, "", delay}});
    }

    // A planner's edits: a new task, a changed one, one numbered 77 deleted,
    // one never numbered deleted, and a link from a loaded task to the new one.
    void Edit() {
        CProject& p = project();
        roofing = static_cast<CTask*>(p.Tasks.NewElement());
        p.Tasks.InsertTask(roofing, nullptr, p.Tasks.GetLastRoot(), false, false);
        roofing->Name = L"Roofing";
        roofing->Plan.Start = TIME::MakeTime(2024, 6, 20, 8);
        roofing->Plan.Finish = TIME::MakeTime(2024, 6, 21, 16);
        roofing->Plan.Dur = 2 * 28800;
        roofing->CalendarId = doc.Calendars().GetCalendar(0)->Id;
        auto* scratch = static_cast<CTask*>(p.Tasks.NewElement());
        p.Tasks.InsertTask(scratch, nullptr, p.Tasks.GetLastRoot(), false, false);
        scratch->Name = L"Scratch";
        p.Tasks.RenumberOutline();
        std::wstring name = L"Frame and walls";
        ASSERT_TRUE(frameTask->SetFieldText(TaskField::Name, name));
        ASSERT_TRUE(p.Tasks.DeleteTask(excavation, false));
        excavation = nullptr;
        ASSERT_TRUE(p.Tasks.DeleteTask(scratch, false));
        auto* link = static_cast<CLink*>(p.Links.NewElement());
        link->Pred = groundworks;
        link->Succ = roofing;
        link->Type = LinkType::FinishStart;
        link->SetLag(57600);
        ASSERT_TRUE(p.AddLink(link, false, true, true, false, true));
    }

    bool Sync(erp::SyncMode mode = erp::SyncMode::Command) { return erp::MirvoSync(doc, mode); }

    std::vector<StubRequest> SyncRequests() const {
        std::vector<StubRequest> out;
        for (const StubRequest& r : stub.Requests())
            if (r.path == kSyncPath) out.push_back(r);
        return out;
    }
    std::string Everything() const {
        std::string all = log;
        for (const MessageRequest& m : messages.shown) all += ToUtf8(m.text) + "\n";
        for (const std::wstring& b : frame.bar) all += ToUtf8(b) + "\n";
        return all;
    }
    void ExpectChangesKept() {
        EXPECT_TRUE(roofing->MirvoAdded);
        EXPECT_TRUE(frameTask->MirvoChanged);
        EXPECT_EQ(project().Tasks.MirvoDeletedTaskIds.size(), 2u);
        EXPECT_NE(std::find(project().Tasks.MirvoDeletedTaskIds.begin(), project().Tasks.MirvoDeletedTaskIds.end(), 77u),
                  project().Tasks.MirvoDeletedTaskIds.end());
        const std::string all = Everything();
        EXPECT_EQ(all.find(kToken), std::string::npos) << all;
        EXPECT_EQ(all.find("stored"), std::string::npos) << all;
    }

    PinnedClock clock;
    PinnedZone zone{"Europe/Helsinki"};
    UndoOptions undoOptions;
    CVexoDoc doc;
    FrameStandIn frame;
    ServiceStub stub;
    ScriptedMessageHost messages;
    ScriptedServiceDialogs dialogs;
    std::string log;
    CTask *groundworks = nullptr, *excavation = nullptr, *frameTask = nullptr, *roofing = nullptr;
};

TEST_F(ServiceSyncTest, TheChangesGoInOneRequestThatEqualsItsFixture) {
    Edit();
    ASSERT_TRUE(Sync()) << Everything();
    EXPECT_TRUE(messages.shown.empty()) << Everything();
    EXPECT_TRUE(dialogs.loginsAsked.empty());
    EXPECT_TRUE(dialogs.listsAsked.empty());
    const auto requests = stub.Requests();
    ASSERT_EQ(requests.size(), 2u) << "the token and the sync; the link's tenant is not asked for";
    const StubRequest& sync = requests[1];
    EXPECT_EQ(sync.method, "POST");
    EXPECT_EQ(sync.path, kSyncPath);
    EXPECT_EQ(sync.Header("X-TENANT-ID"), "tenant-south") << "the tenant of the load, not the last one remembered";
    EXPECT_EQ(sync.Header("content-type"), "application/json");
    EXPECT_EQ(sync.Header("Authorization"), "Bearer " + kToken);

    // "to" is the new task's phantom id, sent with the task.
    const web::json::value body = Json(sync.body);
    const auto& added = body.at("tasks").at("added").as_array();
    ASSERT_EQ(added.size(), 1u);
    const auto& link = body.at("dependencies").at("added").as_array().at(0);
    EXPECT_EQ(link.at("to").as_string(), added.at(0).at("phantomId").as_string());
    EXPECT_EQ(link.at("from").as_string(), "76");
    EXPECT_EQ(Jq(NumberPhantoms(sync.body), "-S ."), Jq(ReadFixture("sync_changes.json"), "-S ."));
    EXPECT_EQ(frame.bar.back(), L"Mirvo päivitys valmis!");
}

TEST_F(ServiceSyncTest, ASecondRunSendsNothingAndAFailedOneSendsTheSameAgain) {
    Edit();
    Routes(500, R"({"error":"busy"})");
    EXPECT_FALSE(Sync());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(L"Response Status Code = 500"), std::wstring::npos);
    ExpectChangesKept();
    const std::string failed = SyncRequests().at(0).body;

    Routes(200, "");
    ASSERT_TRUE(Sync()) << Everything();
    const std::string again = SyncRequests().at(1).body;
    // The same changes; only the link's phantom id is made anew.
    EXPECT_EQ(Json(again).at("tasks"), Json(failed).at("tasks"));
    EXPECT_EQ(Json(again).at("dependencies").at("added").size(), 1u);
    EXPECT_FALSE(roofing->MirvoAdded);
    EXPECT_FALSE(frameTask->MirvoChanged);
    EXPECT_TRUE(project().Tasks.MirvoDeletedTaskIds.empty());
    EXPECT_TRUE(project().MirvoDeletedLinkIds.empty());

    ASSERT_TRUE(Sync());
    const web::json::value quiet = Json(SyncRequests().at(2).body);
    EXPECT_EQ(quiet.at("tasks"), web::json::value::object()) << quiet.serialize();
    EXPECT_EQ(quiet.at("dependencies").at("added").size(), 0u);
    EXPECT_EQ(quiet.at("dependencies").at("updated").size(), 0u);
    EXPECT_FALSE(quiet.at("dependencies").has_field("removed"));
    EXPECT_EQ(quiet.at("project").at("id").as_integer(), 42);
    EXPECT_EQ(quiet.at("project").at("code").as_string(), "DX-1");
}

TEST_F(ServiceSyncTest, TheAnswersNumbersReplaceThePhantomIds) {
    Edit();
    ASSERT_TRUE(Sync());
    const web::json::value first = Json(SyncRequests().at(0).body);
    const std::string taskPhantom = first.at("tasks").at("added").at(0).at("phantomId").as_string();
    const std::string linkPhantom = first.at("dependencies").at("added").at(0).at("phantomId").as_string();
    // The service did not number it: it keeps its phantom id and goes under it.
    EXPECT_EQ(ToUtf8(roofing->MirvoPhantomId), taskPhantom);
    std::wstring name = L"Roof";
    ASSERT_TRUE(roofing->SetFieldText(TaskField::Name, name));
    Routes(200, R"({"success":true,"tasks":{"rows":[{"phantomId":")" + taskPhantom +
                    R"(","id":910}]},"dependencies":{"rows":[{"phantomId":"_generatedother","id":5}]}})");
    ASSERT_TRUE(Sync());
    const web::json::value second = Json(SyncRequests().at(1).body);
    const auto& updated = second.at("tasks").at("updated").as_array();
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(updated.at(0).at("phantomId").as_string(), taskPhantom);
    EXPECT_FALSE(updated.at(0).has_field("id"));
    EXPECT_EQ(roofing->MirvoId, 910);
    EXPECT_TRUE(roofing->MirvoPhantomId.empty());

    // From now on by its number, and so do links to it.
    name = L"Roof and gutters";
    ASSERT_TRUE(roofing->SetFieldText(TaskField::Name, name));
    CLink* link = roofing->Links.at(0);
    link->SetLag(28800);
    EXPECT_NE(linkPhantom, "");
    ASSERT_TRUE(Sync());
    const web::json::value third = Json(SyncRequests().at(2).body);
    EXPECT_EQ(third.at("tasks").at("updated").at(0).at("id").as_integer(), 910);
    EXPECT_FALSE(third.at("tasks").at("updated").at(0).has_field("phantomId"));
    const auto& dep = third.at("dependencies").at("updated").at(0);
    EXPECT_EQ(dep.at("to").as_string(), "910");
    EXPECT_EQ(dep.at("lag").as_double(), 1.0);
    EXPECT_FALSE(dep.has_field("phantomId"));
}

TEST_F(ServiceSyncTest, EveryFailureIsToldAndKeepsTheChanges) {
    struct Case {
        const char* name;
        std::vector<StubRoute> routes;
        long timeout;
        const wchar_t* told;
    };
    const std::string tokenInBody = R"({"error":"invalid_grant","access_token":")" + kToken + R"("})";
    const std::vector<Case> cases = {
        {"401", {{"POST", kTokenPath, 401, tokenInBody}}, 5, L"Response Status Code = 401"},
        {"time-out",
         {{"POST", kTokenPath, 200, "", "token.json"}, {"POST", kSyncPath, 200, "{}", "", 4.0}},
         1,
         L"timed out"},
    };
    Edit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        stub.SetRoutes(c.routes);
        erp::SetServiceSettings(stub.Settings(c.timeout));
        EXPECT_FALSE(Sync());
        ASSERT_EQ(messages.shown.size(), 1u) << Everything();
        EXPECT_NE(messages.shown[0].text.find(c.told), std::wstring::npos) << Everything();
        EXPECT_NE(log.find(ToUtf8(messages.shown[0].text)), std::string::npos) << "the log keeps it";
        ExpectChangesKept();
    }
    // A server whose certificate names another host.
    ServiceStub other(ServiceStub::Options{"DNS:elsewhere.example"});
    ASSERT_TRUE(other.Running());
    other.SetRoutes({{"POST", kTokenPath, 200, "", "token.json"}});
    erp::SetServiceSettings(other.Settings());
    messages.shown.clear();
    EXPECT_FALSE(Sync());
    ASSERT_EQ(messages.shown.size(), 1u) << Everything();
    EXPECT_NE(messages.shown[0].text.find(L"ConnectFailReason: "), std::wstring::npos) << Everything();
    EXPECT_TRUE(other.Requests().empty());
    ExpectChangesKept();
}

TEST_F(ServiceSyncTest, TheAutomaticRunAsksNothingAndTellsTheMessageBar) {
    Edit();
    // Ctrl held at the end of an edit opens no login.
    messages.ctrlDown = true;
    Routes(500, "{}");
    EXPECT_FALSE(Sync(erp::SyncMode::Automatic));
    EXPECT_TRUE(messages.shown.empty()) << Everything();
    EXPECT_TRUE(dialogs.loginsAsked.empty());
    EXPECT_TRUE(dialogs.listsAsked.empty());
    ASSERT_FALSE(frame.bar.empty());
    EXPECT_NE(frame.bar.back().find(L"Response Status Code = 500"), std::wstring::npos) << Everything();
    EXPECT_EQ(frame.bar.back().find(L'\n'), std::wstring::npos);
    ExpectChangesKept();

    // Without a remembered login it says so and sends nothing.
    erp::Remembered() = {};
    stub.ForgetRequests();
    EXPECT_FALSE(Sync(erp::SyncMode::Automatic));
    EXPECT_TRUE(stub.Requests().empty());
    EXPECT_TRUE(dialogs.loginsAsked.empty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_NE(frame.bar.back().find(L"Not logged in"), std::wstring::npos);
    ExpectChangesKept();

    // An unlinked document sends nothing at all.
    doc.MirvoLinked = false;
    EXPECT_FALSE(Sync(erp::SyncMode::Command));
    EXPECT_TRUE(stub.Requests().empty());
}

}  // namespace
}  // namespace lumora::test
