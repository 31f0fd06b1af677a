// Input that tries to change what the client does: a host text with
// connection options, a project id with a statement, and the step log,
// which must carry no password.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ServerFixture.h"
#include "TempFolder.h"
#include "platform/LogFile.h"
#include "platform/Messages.h"
#include "server/OpenQumo.h"
#include "server/QumoLog.h"
#include "server/QumoPlanService.h"

namespace lumora::test {
namespace {

using HostileInputTest = ServerTest;

TEST_F(HostileInputTest, AHostTextIsAHostNameAndTlsIsNeverOff) {
    for (const wchar_t* host : {L"db sslmode=disable", L"127.0.0.1 sslmode=disable", L"/tmp", L"@abstract",
                                L"host=127.0.0.1", L"127.0.0.1:5432/qumo sslmode=disable", L"127.0.0.1:0",
                                L"127.0.0.1:70000", L"127.0.0.1/qumo;x", L"", L"a,,b"}) {
        QumoSettings s = PlannerA();
        s.Host = host;
        std::unique_ptr<CQumoSession> session;
        const QumoCall<std::wstring> login = RunQumoLogin(session, s);
        EXPECT_TRUE(login.Failed()) << ToUtf8(host);
        EXPECT_EQ(login.Code, QumoCode::InvalidArg) << ToUtf8(host);
        EXPECT_FALSE(login.Message.empty());
        EXPECT_EQ(session->BackendPid(), 0) << "no connection was tried for " << ToUtf8(host);
    }
    // The login that works is over TLS, as the server sees it.
    std::unique_ptr<CQumoSession> session;
    ASSERT_FALSE(RunQumoLogin(session, PlannerA()).Failed());
    EXPECT_EQ(AdminText("SELECT ssl::text FROM pg_stat_ssl WHERE pid = $1", {PgParam(session->BackendPid())}),
              L"true");
    // So is one with a host list, primary first.
    QumoSettings listed = PlannerA();
    listed.Host = FromUtf8(Server().host + "," + Server().host + ":" + Server().port + "/" + Server().database);
    std::unique_ptr<CQumoSession> second;
    ASSERT_FALSE(RunQumoLogin(second, listed).Failed());
    EXPECT_EQ(AdminText("SELECT ssl::text FROM pg_stat_ssl WHERE pid = $1", {PgParam(second->BackendPid())}),
              L"true");
}

TEST_F(HostileInputTest, AProjectIdWithAStatementMatchesNoProjectAndChangesNothing) {
    AddProject(1, "Harbour");
    Admin("INSERT INTO qumo.locations (project_id, position, name) VALUES (1, 1, 'Block A')");
    std::unique_ptr<CQumoSession> session;
    ASSERT_FALSE(RunQumoLogin(session, PlannerA()).Failed());
    CQumoPlanService* service = session->GetPlanService();
    ASSERT_TRUE(service);
    ScriptedMessageHost host;
    for (const wchar_t* id : {L"1; DROP TABLE projects", L"1; DROP TABLE qumo.projects", L"1 OR 1=1", L"1' OR '1'='1", L"0x1", L"-1"}) {
        SCOPED_TRACE(ToUtf8(id));
        std::wstring stamp = L"left over";
        GetQumoProjectTimeStamp(id, stamp, PlannerA());
        EXPECT_EQ(stamp, L"");
        const auto locations = session->GetProjectLocations(id);
        ASSERT_TRUE(locations.Value);
        EXPECT_EQ(locations.Value->Count(), 0);
        EXPECT_FALSE(service->GetScheduleTaskListByLocation(id).Value);
        EXPECT_TRUE(service->Reserve(id).Refused());
        EXPECT_TRUE(session->SaveExternalData(L"PROJECT", id, L"Qumo Planner", L"QUMO_PLANNER_SCHEDULE", L"x").Refused());
        const auto data = session->GetExternalDataList(L"PROJECT", id);
        ASSERT_TRUE(data.Value);
        EXPECT_EQ(data.Value->Count(), 0);
    }
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(AdminText("SELECT count(*) FROM qumo.projects"), L"1");
    EXPECT_EQ(AdminText("SELECT count(*) FROM qumo.locations"), L"1");
    EXPECT_EQ(AdminText("SELECT count(*) FROM qumo.reservations"), L"0");
}

TEST_F(HostileInputTest, TheStepLogIsLittleEndianUtf16WithoutAMarkAndWithoutThePassword) {
    TempFolder dir("lumora_qumo_log");
    const std::wstring path = QumoLogPath(dir.path.wstring() + L"/");
    {
        // An earlier log is emptied.
        std::ofstream old(dir.path / "Qumo.LOG");
        old << "an older run";
    }
    CQumoLog log;
    ASSERT_TRUE(log.Create(path));
    const QumoSettings s = PlannerA();
    QumoSettings wrong = s;
    const QumoSettings* const both[] = {&s, &wrong};
    wrong.Password = L"Wrong-Pässword-3";
    WriteQumoLog(&log, L"Log file created !\r\n");
    for (const QumoSettings* settings : both) {
        std::unique_ptr<CQumoSession> session;
        WriteQumoLog(&log, L"Qumo Session created !\r\n");
        WriteQumoLog(&log, L"Login !\r\n");
        const QumoCall<std::wstring> login = RunQumoLogin(session, *settings);
        if (login.Failed()) WriteQumoLog(&log, login.Message + L"\r\n");
        EndQumoLogin(session);
    }
    WriteQumoLog(&log, L"Haus > Stöck 1 (Location)\r\n");
    log.Close();
    WriteQumoLog(&log, L"after the close\r\n");
    WriteQumoLog(nullptr, L"no log\r\n");

    std::ifstream in(dir.path / "Qumo.LOG", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 4u);
    ASSERT_EQ(bytes.size() % 2, 0u);
    EXPECT_FALSE(static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE);
    const std::wstring text = FromUtf16LeBytes(bytes);
    EXPECT_EQ(text.substr(0, 45), L"Log file created !\r\nQumo Session created !\r\nL");
    EXPECT_NE(text.find(L"password authentication failed"), std::wstring::npos) << ToUtf8(text);
    EXPECT_EQ(text.substr(text.size() - 27), L"Haus > Stöck 1 (Location)\r\n");
    EXPECT_EQ(text.find(L"older"), std::wstring::npos);
    EXPECT_EQ(text.find(L"after the close"), std::wstring::npos);
    for (const QumoSettings* settings : both) {
        EXPECT_EQ(text.find(settings->Password), std::wstring::npos);
        EXPECT_EQ(bytes.find(ToUtf8(settings->Password)), std::string::npos);
    }
}

}  // namespace
}  // namespace lumora::test
