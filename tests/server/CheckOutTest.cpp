// The time stamps that documents ask for, and the check-out of a project:
// a reservation that outlives its session, refused to others by the server.
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "platform/Messages.h"
#include "server/OpenQumo.h"
#include "server/QumoPlanService.h"

namespace lumora::test {
namespace {

using CheckOutTest = ServerTest;

// A logged-in session of the settings.
std::unique_ptr<CQumoSession> LoggedIn(const QumoSettings& s) {
    std::unique_ptr<CQumoSession> session;
    const QumoCall<std::wstring> login = RunQumoLogin(session, s);
    EXPECT_FALSE(login.Failed()) << ToUtf8(login.Message);
    return session;
}

const QumoProjectEntry* EntryOf(const CQumoList<QumoProjectEntry>& list, const std::wstring& id) {
    for (int32_t i = 1; i <= list.Count(); ++i)
        if (list.Item(i)->Identifier == id) return list.Item(i);
    return nullptr;
}

TEST_F(CheckOutTest, ATimeStampIsFoundByTheExactIdTextOnly) {
    AddProject(7, "Harbour", "2025-01-02 03:04:05");
    AddProject(70, "Bridge", "2025-06-07 08:09:10");
    struct Case {
        const wchar_t* id;
        const wchar_t* stamp;
    };
    const Case cases[] = {
        {L"7", L"2025-01-02T03:04:05"}, {L"70", L"2025-06-07T08:09:10"}, {L"07", L""}, {L" 7", L""},
        {L"7 ", L""},                   {L"8", L""},                     {L"", L""},
    };
    ScriptedMessageHost host;
    for (const Case& c : cases) {
        std::wstring stamp = L"left over";
        GetQumoProjectTimeStamp(c.id, stamp, PlannerA());
        EXPECT_EQ(stamp, c.stamp) << ToUtf8(c.id);
    }
    // A refused login and a stopped server say nothing and give nothing.
    QumoSettings wrong = PlannerA();
    wrong.Password = L"wrong";
    std::wstring stamp = L"left over";
    GetQumoProjectTimeStamp(L"7", stamp, wrong);
    EXPECT_EQ(stamp, L"");
    ASSERT_TRUE(Server().Control("stop"));
    stamp = L"left over";
    GetQumoProjectTimeStamp(L"7", stamp, PlannerA());
    EXPECT_EQ(stamp, L"");
    ASSERT_TRUE(Server().Control("start"));
    EXPECT_TRUE(host.shown.empty());
    GetQumoProjectTimeStamp(L"7", stamp, PlannerA());
    EXPECT_EQ(stamp, L"2025-01-02T03:04:05") << "the server is back";
}

TEST_F(CheckOutTest, TheHolderKeepsAProjectUntilItsReleaseAndTheServerRefusesEveryoneElse) {
    AddProject(12, "Harbour");
    // The name others are shown is the server's record of A's role.
    Admin("INSERT INTO qumo.planner_names VALUES ('planner_a', 'SITE\\planner_a')");
    QumoSettings a = PlannerA();
    a.UseWinLogin = true;
    a.Domain = L"SITE";
    auto sessionA = LoggedIn(a);
    auto sessionB = LoggedIn(PlannerB());
    CQumoPlanService* serviceA = sessionA->GetPlanService();
    CQumoPlanService* serviceB = sessionB->GetPlanService();
    ASSERT_TRUE(serviceA && serviceB);

    const QumoCall<std::wstring> reserved = serviceA->Reserve(L"12");
    ASSERT_FALSE(reserved.Failed()) << ToUtf8(reserved.Message);
    EXPECT_FALSE(reserved.Refused()) << ToUtf8(reserved.Message);
    // The reservation outlives A's session.
    EndQumoLogin(sessionA);
    EXPECT_EQ(AdminText("SELECT holder_role || ' ' || holder_name FROM qumo.reservations"), L"planner_a SITE\\planner_a");

    // B sees A as the holder, and is refused the reserve, the save and the
    // release.
    const QumoCall<CQumoList<QumoProjectEntry>> list = sessionB->GetProjectList(L"SCHEDULETASKSREADY");
    ASSERT_TRUE(list.Value);
    const QumoProjectEntry* entry = EntryOf(*list.Value, L"12");
    ASSERT_TRUE(entry && entry->Reservation);
    EXPECT_EQ(entry->Reservation->Holder, a.HolderName());
    EXPECT_EQ(entry->Reservation->Time, *reserved.Value);
    const QumoCall<std::wstring> taken = serviceB->Reserve(L"12");
    EXPECT_TRUE(taken.Refused());
    EXPECT_FALSE(taken.Failed());
    EXPECT_NE(taken.Message.find(L"SITE\\planner_a"), std::wstring::npos) << ToUtf8(taken.Message);
    QumoScheduleTaskList tasks;
    tasks.TimeStamp = L"2025-01-02T03:04:05";
    EXPECT_TRUE(serviceB->SaveScheduleTaskList(L"12", tasks).Refused());
    EXPECT_TRUE(sessionB->SaveExternalData(L"PROJECT", L"12", L"Qumo Planner", L"QUMO_PLANNER_SCHEDULE", L"B").Refused());
    EXPECT_TRUE(serviceB->Release(L"12").Refused());
    EXPECT_EQ(AdminText("SELECT count(*) FROM qumo.external_data"), L"0");
    EXPECT_EQ(AdminText("SELECT holder_role FROM qumo.reservations"), L"planner_a");

    // Past the client: B's role cannot write the tables at all.
    CPgConnection& rawB = sessionB->Connection();
    EXPECT_THROW(rawB.Exec("UPDATE qumo.reservations SET holder_role = session_user"), CQumoError);
    EXPECT_THROW(rawB.Exec("SELECT qumo.lock_project_for_save(12)"), CQumoError);

    // A's release, from a new session, lets B reserve.
    sessionA = LoggedIn(a);
    EXPECT_FALSE(sessionA->GetPlanService()->Release(L"12").Refused());
    const QumoCall<std::wstring> second = serviceB->Reserve(L"12");
    EXPECT_FALSE(second.Refused()) << ToUtf8(second.Message);
    EXPECT_EQ(AdminText("SELECT holder_name FROM qumo.reservations"), L"planner_b");
}

// A planner's own call of the reserve, with any name: the name stored and
// shown to others is the server's record of the role, the role name when
// the administrator keeps none. Whether a row is the caller's own comes by
// role, whatever name it shows.
TEST_F(CheckOutTest, TheReservationShowsTheServersNameOfTheRoleNotTheOneTheClientGives) {
    AddProject(12, "Harbour");
    PgKeywords keywords = Server().AdminKeywords();
    for (auto& [key, value] : keywords) {
        if (key == "user") value = "planner_a";
        if (key == "password") value = kPasswordA;
    }
    CPgConnection anna = CPgConnection::Connect(keywords);
    ASSERT_TRUE(anna.IsOpen()) << ToUtf8(anna.ErrorMessage());
    struct Row {
        const char* storedName;  // null: none kept
        const char* call;
        const wchar_t* shown;
    };
    const Row rows[] = {
        {nullptr, "SELECT qumo.reserve_project(12, 'DOMAIN\\boss')", L"planner_a"},
        {"Anna Planner", "SELECT qumo.reserve_project(12, 'DOMAIN\\boss')", L"Anna Planner"},
        {"Anna Planner", "SELECT qumo.reserve_project(12, '')", L"Anna Planner"},
        {"Anna Planner", "SELECT qumo.reserve_project(12)", L"Anna Planner"},
    };
    auto sessionA = LoggedIn(PlannerA());
    auto sessionB = LoggedIn(PlannerB());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.call);
        Admin("DELETE FROM qumo.planner_names");
        if (r.storedName) Admin("INSERT INTO qumo.planner_names VALUES ('planner_a', $1)", {PgParam(std::string(r.storedName))});
        anna.Exec("SELECT qumo.release_project(12)");
        anna.Exec(r.call);
        EXPECT_EQ(AdminText("SELECT holder_role || ' ' || holder_name FROM qumo.reservations"),
                  std::wstring(L"planner_a ") + r.shown);
        const auto listA = sessionA->GetProjectList(L"SCHEDULETASKSREADY");
        const auto listB = sessionB->GetProjectList(L"SCHEDULETASKSREADY");
        ASSERT_TRUE(listA.Value && listB.Value);
        const QumoProjectEntry* mine = EntryOf(*listA.Value, L"12");
        const QumoProjectEntry* theirs = EntryOf(*listB.Value, L"12");
        ASSERT_TRUE(mine && mine->Reservation && theirs && theirs->Reservation);
        EXPECT_EQ(theirs->Reservation->Holder, r.shown);
        EXPECT_TRUE(mine->Reservation->HeldByCaller);
        EXPECT_FALSE(theirs->Reservation->HeldByCaller);
        // B is refused with the server's name.
        const QumoCall<std::wstring> taken = sessionB->GetPlanService()->Reserve(L"12");
        EXPECT_TRUE(taken.Refused());
        EXPECT_NE(taken.Message.find(r.shown), std::wstring::npos) << ToUtf8(taken.Message);
        EXPECT_EQ(taken.Message.find(L"boss"), std::wstring::npos) << ToUtf8(taken.Message);
    }
    // A planner cannot write the names either.
    EXPECT_THROW(anna.Exec("INSERT INTO qumo.planner_names VALUES ('planner_b', 'boss')"), CQumoError);
}

TEST_F(CheckOutTest, SavesOfOneProjectWaitForEachOtherAndNameTheCopyTheyComeFrom) {
    AddProject(5, "Harbour", "2025-01-02 03:04:05");
    auto first = LoggedIn(PlannerA());
    auto second = LoggedIn(PlannerA());
    ASSERT_FALSE(first->GetPlanService()->Reserve(L"5").Refused());
    QumoScheduleTaskList list;
    list.TimeStamp = L"2025-01-02T03:04:05";

    // A save under way holds the project's lock to its transaction's end.
    CPgTransaction open(first->Connection());
    const QumoCall<std::wstring> saved = first->GetPlanService()->SaveScheduleTaskList(L"5", list);
    ASSERT_TRUE(saved.Value) << ToUtf8(saved.Message);
    const std::wstring pid = std::to_wstring(first->BackendPid());
    EXPECT_EQ(AdminText("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND "
                        "classid = 1364544847 AND objid = 5 AND pid = $1",
                        {PgParam(first->BackendPid())}),
              L"1")
        << ToUtf8(pid);
    // A second list of the same save names the same copy and gets the same
    // new stamp.
    const QumoCall<std::wstring> again = first->GetPlanService()->SaveScheduleTaskList(L"5", list);
    EXPECT_EQ(again.Value, saved.Value);
    open.Commit();
    EXPECT_EQ(AdminText("SELECT count(*) FROM qumo.saved_versions"), L"1");
    EXPECT_EQ(AdminText("SELECT " "to_char(schedule_stamp, 'YYYY-MM-DD\"T\"HH24:MI:SS') FROM qumo.projects"),
              *saved.Value);

    // A list of the old copy is refused afterwards; one of the new copy is
    // not.
    EXPECT_TRUE(second->GetPlanService()->SaveScheduleTaskList(L"5", list).Refused());
    list.TimeStamp = *saved.Value;
    const QumoCall<std::wstring> next = second->GetPlanService()->SaveScheduleTaskList(L"5", list);
    ASSERT_TRUE(next.Value) << ToUtf8(next.Message);
    EXPECT_GT(*next.Value, *saved.Value);
}

TEST_F(CheckOutTest, ClosingADocumentThatHoldsAProjectReleasesItThroughTheProgramsSettings) {
    AddProject(9, "Harbour");
    auto holder = LoggedIn(PlannerA());
    ASSERT_FALSE(holder->GetPlanService()->Reserve(L"9").Refused());
    EndQumoLogin(holder);

    CVexoData& options = Options();
    const CVexoData saved = options;
    const QumoSettings a = PlannerA();
    options.QumoHost = a.Host;
    options.QumoLogin = a.Login;
    options.QumoPassword = a.Password;
    options.QumoUseWinLogin = false;
    options.QumoUseProxy = false;
    options.QumoRootCertificate = a.RootCertificate;
    CQumoDocumentLink link;
    SetServerProjectLink(&link);
    {
        CVexoDoc doc;
        doc.ServerProjectIdText = L"9";
        doc.HoldsServerReservation = true;
        ScriptedMessageHost host;
        doc.OnCloseDocument();
        EXPECT_TRUE(host.shown.empty());
    }
    SetServerProjectLink(nullptr);
    options = saved;
    EXPECT_EQ(AdminText("SELECT coalesce(holder_role::text, 'nobody') FROM qumo.reservations"), L"nobody");
}

}  // namespace
}  // namespace lumora::test
