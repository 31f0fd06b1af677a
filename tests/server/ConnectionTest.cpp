// Logins against the run's server: names and passwords, the server's
// certificate and name, plain connections, the version rule and the proxy.
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "server/OpenQumo.h"

namespace lumora::test {
namespace {

using ConnectionTest = ServerTest;

TEST_F(ConnectionTest, OnlyTheRightPasswordOverVerifiedTlsFromAnAcceptedServerLogsIn) {
    struct Case {
        const char* what;
        std::function<void(QumoSettings&)> change;
        int32_t loginCode;  // of the session's login
        bool test;          // TestQumoConnection's answer
        std::wstring shown; // what the test shows (empty: nothing)
    };
    const std::wstring oldServer = L"Server version (%d.%d.%d) must be 1.0.35 or greater!";
    const Case cases[] = {
        {"a good login", [](QumoSettings&) {}, QumoCode::Ok, true, L""},
        {"a wrong password", [](QumoSettings& s) { s.Password = L"alpha-secret-1"; }, QumoCode::AccessDenied, false,
         L""},
        {"an unknown role", [](QumoSettings& s) { s.Login = L"nobody"; }, QumoCode::AccessDenied, false, L""},
        {"a certificate from another authority",
         [](QumoSettings& s) { s.RootCertificate = FromUtf8(Server().foreignCa); }, QumoCode::Fail, false,
         LoadResString(34213)},
        {"a name the certificate does not carry",
         [](QumoSettings& s) { s.Host = FromUtf8("localhost:" + Server().port + "/" + Server().database); },
         QumoCode::Fail, false, LoadResString(34213)},
        {"a domain login keeps the role of its login name",
         [](QumoSettings& s) {
             s.UseWinLogin = true;
             s.Domain = L"SITE";
         },
         QumoCode::Ok, true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QumoSettings s = PlannerA();
        c.change(s);
        CQumoSession session(QumoConnectOptions{ToUtf8(s.RootCertificate), 5});
        const QumoCall<std::wstring> login = session.Login(s.Host, s.SessionUserName(), s.Password);
        EXPECT_EQ(login.Code, c.loginCode) << ToUtf8(login.Message);
        if (c.loginCode == QumoCode::Ok) {
            EXPECT_EQ(login.Value, std::wstring(L"planner_a"));
            EXPECT_TRUE(session.UsesTls());
        } else {
            EXPECT_FALSE(login.Value);
            EXPECT_FALSE(login.Message.empty());
            EXPECT_FALSE(session.IsLoggedIn());
            EXPECT_EQ(session.GetPlanService(), nullptr);
        }
        session.Logout();
        ScriptedMessageHost host;
        EXPECT_EQ(TestQumoConnection(s), c.test);
        if (c.shown.empty()) {
            EXPECT_TRUE(host.shown.empty()) << ToUtf8(host.shown.empty() ? L"" : host.shown[0].text);
        } else {
            ASSERT_EQ(host.shown.size(), 1u);
            EXPECT_EQ(host.shown[0].text, c.shown);
        }
    }

    // The server refuses a connection without TLS, whoever asks.
    PgKeywords plain = Server().AdminKeywords();
    for (auto& [key, value] : plain)
        if (key == "sslmode") value = "disable";
    CPgConnection refused = CPgConnection::Connect(plain);
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_NE(refused.ErrorMessage().find(L"no encryption"), std::wstring::npos) << ToUtf8(refused.ErrorMessage());

    // The versions: compared part by part from 1.0.35 on.
    struct Version {
        int major, minor, build;
        bool accepted;
    };
    for (const Version v : {Version{1, 0, 35, true}, Version{2, 0, 0, true}, Version{1, 0, 34, false},
                            Version{0, 99, 135, false}, Version{1, 1, 0, true}}) {
        Admin("UPDATE qumo.server_version SET major = $1, minor = $2, build = $3",
              {PgParam(int32_t(v.major)), PgParam(int32_t(v.minor)), PgParam(int32_t(v.build))});
        ScriptedMessageHost host;
        EXPECT_EQ(TestQumoConnection(PlannerA()), v.accepted) << v.major << "." << v.minor << "." << v.build;
        EXPECT_EQ(IsQumoVersionAccepted({v.major, v.minor, v.build}), v.accepted);
        if (v.accepted) {
            EXPECT_TRUE(host.shown.empty());
        } else {
            ASSERT_EQ(host.shown.size(), 1u);
            EXPECT_EQ(host.shown[0].text, Format(oldServer, v.major, v.minor, v.build));
        }
    }
}

TEST_F(ConnectionTest, AVersionQueryGoesOnOverTheConnectionThatTheLoginThenUses) {
    const QumoSettings s = PlannerA();
    CQumoSession session(QumoConnectOptions{ToUtf8(s.RootCertificate), 5});
    const QumoCall<QumoVersion> version = session.GetVersion(s.Host, s.SessionUserName(), s.Password);
    ASSERT_TRUE(version.Value) << ToUtf8(version.Message);
    EXPECT_EQ(version.Value->Build, 35);
    EXPECT_FALSE(session.IsLoggedIn()) << "a version query is no login";
    EXPECT_EQ(session.GetPlanService(), nullptr);
    const int pid = session.BackendPid();
    ASSERT_FALSE(session.Login(s.Host, s.SessionUserName(), s.Password).Failed());
    EXPECT_EQ(session.BackendPid(), pid);
    // Another login name is another connection.
    const QumoSettings b = PlannerB();
    ASSERT_FALSE(session.Login(b.Host, b.SessionUserName(), b.Password).Failed());
    EXPECT_NE(session.BackendPid(), pid);
}

TEST_F(ConnectionTest, AProxyInTheSettingsFailsTheLoginAndTheTestWithOneClearMessage) {
    QumoSettings s = PlannerA();
    s.UseProxy = true;
    s.ProxyServer = L"proxy.example";
    s.ProxyPort = L"8080";
    std::unique_ptr<CQumoSession> session;
    const QumoCall<std::wstring> login = RunQumoLogin(session, s);
    EXPECT_TRUE(login.Failed());
    EXPECT_NE(login.Message.find(L"proxy"), std::wstring::npos);
    EXPECT_EQ(session->BackendPid(), 0) << "nothing was sent to the server";
    EndQumoLogin(session);
    ScriptedMessageHost host;
    EXPECT_FALSE(TestQumoConnection(s));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, login.Message);
    // Reset, the same session logs in.
    CQumoSession again(QumoConnectOptions{ToUtf8(s.RootCertificate), 5});
    again.SetProxy(s.ProxyServer, s.ProxyPort, s.ProxyLogin, s.ProxyPassword);
    again.ResetProxy();
    EXPECT_FALSE(again.Login(s.Host, s.SessionUserName(), s.Password).Failed());
}

}  // namespace
}  // namespace lumora::test
