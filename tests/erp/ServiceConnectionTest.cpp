// The connection sequence against the service stand-in over real HTTPS:
// login, token, tenant and headers, the remembered login, and every failure
// shown without a token or a password in it.
#include <gtest/gtest.h>

#include "ScriptedServiceDialogs.h"
#include "ServiceStub.h"
#include "erp/ServiceConnection.h"
#include "model/options/VexoData.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace lumora::test {
namespace {

const std::string kTokenPath = "/realms/karvo/protocol/openid-connect/token";
const std::string kToken = "eyJhbGciOiJSUzI1NiJ9.c2l0ZS1wbGFubmVy.c2lnbmF0dXJl";
const std::string kRefresh = "eyJyZWZyZXNoIjoxfQ.cmVmcmVzaA.c2ln";
const std::wstring kPassword = L"s3cret p\u00e4ss&=";

class ServiceConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stub.Running());
        UseServiceStub(stub);
        Routes({});
    }
    void TearDown() override {
        ForgetServiceStub();
    }
    // The token and the two tenants, with the given routes in front.
    void Routes(std::vector<StubRoute> first) {
        first.push_back({"POST", kTokenPath, 200, "", "token.json"});
        first.push_back({"GET", "/api/user/tenants", 200, "", "tenants.json"});
        stub.SetRoutes(first);
    }
    // No shown text, and nothing the dialogs were asked, holds a secret.
    void ExpectNoSecretShown() {
        for (const MessageRequest& m : messages.shown) {
            const std::string text = ToUtf8(m.text);
            for (const std::string& secret :
                 {kToken, kRefresh, ToUtf8(kPassword), std::string("s3cret%20p%C3%A4ss"), std::string("s3cret")})
                EXPECT_EQ(text.find(secret), std::string::npos) << text;
        }
    }
    std::wstring Shown() const {
        std::wstring all;
        for (const MessageRequest& m : messages.shown) all += m.text + L"\n--\n";
        return all;
    }

    ServiceStub stub;
    ScriptedMessageHost messages;
    ScriptedServiceDialogs dialogs;
};

TEST_F(ServiceConnectionTest, TheFirstCommandAsksForTheLoginTakesATokenAndLetsTheUserChooseATenant) {
    dialogs.PushLogin(L"site.planner@karvo.example", kPassword);
    dialogs.PushRow(1);
    auto session = erp::MirvoConnect();
    ASSERT_TRUE(session) << Shown();
    EXPECT_TRUE(messages.shown.empty()) << Shown();
    ASSERT_EQ(dialogs.loginsAsked.size(), 1u);
    EXPECT_EQ(dialogs.loginsAsked[0].caption, L"Log in to Mirvo");
    EXPECT_EQ(dialogs.loginsAsked[0].user, L"planner");
    EXPECT_EQ(dialogs.loginsAsked[0].password, L"stored");
    // What the user confirmed becomes the stored login.
    EXPECT_EQ(Options().MirvoLogin, L"site.planner@karvo.example");
    EXPECT_EQ(Options().MirvoPassword, kPassword);
    ASSERT_EQ(dialogs.listsAsked.size(), 1u);
    EXPECT_EQ(dialogs.listsAsked[0].caption, L"Choose a tenant");
    EXPECT_EQ(dialogs.listsAsked[0].names, (std::vector<std::wstring>{L"Karvo North", L"Karvo South"}));
    EXPECT_EQ(dialogs.listsAsked[0].keys, (std::vector<std::wstring>{L"tenant-north", L"tenant-south"}));
    EXPECT_EQ(session->TenantId(), "tenant-south");

    const auto requests = stub.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The password grant as a form body, never in the address.
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, kTokenPath);
    EXPECT_EQ(requests[0].body,
              "client_id=ytmib-jefrpr-crzowkzdyna&grant_type=password&username=site.planner%40karvo.example"
              "&password=s3cret%20p%C3%A4ss%26%3D");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Header("Authorization"), "");
    EXPECT_EQ(requests[1].path, "/api/user/tenants");
    EXPECT_EQ(requests[1].Header("Authorization"), "Bearer " + kToken);
    EXPECT_EQ(requests[1].Header("Origin"), "http://localhost:8080");
    EXPECT_EQ(requests[1].Header("Accept"), "application/json");
    EXPECT_EQ(requests[1].Header("X-TENANT-ID"), "");

    // Every later request carries the tenant.
    stub.SetRoutes({{"GET", "/api/projects", 200, "[]"}});
    EXPECT_EQ(session->Api().FullRequestNoBody("GET", "/api/projects"), "[]");
    EXPECT_FALSE(session->LogResponse(session->Api(), "[]"));
    const StubRequest last = stub.Requests().back();
    EXPECT_EQ(last.Header("X-TENANT-ID"), "tenant-south");
    EXPECT_EQ(last.Header("Authorization"), "Bearer " + kToken);
    // Nothing is remembered until the caller's work succeeded.
    EXPECT_TRUE(erp::Remembered().TenantId.empty());
    session->RememberLogin();
    EXPECT_EQ(erp::Remembered().User, L"site.planner@karvo.example");
    EXPECT_EQ(erp::Remembered().TenantId, L"tenant-south");
}

TEST_F(ServiceConnectionTest, ARememberedLoginAsksNothingUnlessCtrlIsHeld) {
    erp::Remembered() = {L"remembered", L"r-pass", L"tenant-north"};
    auto session = erp::MirvoConnect();
    ASSERT_TRUE(session) << Shown();
    EXPECT_TRUE(dialogs.loginsAsked.empty());
    EXPECT_TRUE(dialogs.listsAsked.empty());
    auto requests = stub.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("username=remembered&password=r-pass"), std::string::npos);
    EXPECT_EQ(session->TenantId(), "tenant-north");

    // Ctrl: the dialog with the stored login, and the tenants again.
    stub.ForgetRequests();
    messages.ctrlDown = true;
    dialogs.PushLogin(L"other", L"o-pass");
    dialogs.PushRow(0);
    session = erp::MirvoConnect();
    ASSERT_TRUE(session) << Shown();
    ASSERT_EQ(dialogs.loginsAsked.size(), 1u);
    EXPECT_EQ(dialogs.loginsAsked[0].user, L"planner");
    requests = stub.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/api/user/tenants");
    EXPECT_EQ(session->TenantId(), "tenant-north");
}

TEST_F(ServiceConnectionTest, OneTenantIsTakenWithoutAsking) {
    stub.SetRoutes({{"POST", kTokenPath, 200, "", "token.json"},
                    {"GET", "/api/user/tenants", 200, "", "tenant-one.json"}});
    dialogs.PushLogin(L"planner", kPassword);
    auto session = erp::MirvoConnect();
    ASSERT_TRUE(session) << Shown();
    EXPECT_TRUE(dialogs.listsAsked.empty());
    EXPECT_EQ(session->TenantId(), "tenant-only");
}

TEST_F(ServiceConnectionTest, CancellingEndsTheCommandWithoutAWord) {
    dialogs.PushLoginCancel();
    EXPECT_FALSE(erp::MirvoConnect());
    EXPECT_TRUE(stub.Requests().empty());
    dialogs.PushLogin(L"planner", kPassword);
    EXPECT_FALSE(erp::MirvoConnect());  // no row chosen
    EXPECT_EQ(dialogs.listsAsked.size(), 1u);
    EXPECT_TRUE(messages.shown.empty()) << Shown();
    EXPECT_TRUE(erp::Remembered().TenantId.empty());
}

TEST_F(ServiceConnectionTest, EveryFailureIsShownOnceWithoutTheTokenOrThePassword) {
    // A body that echoes the secrets, as a careless service might.
    const std::string echo = "{\"error\":\"invalid_grant\",\"access_token\":\"" + kToken + "\",\"password\":\"" +
                             ToUtf8(kPassword) + "\",\"note\":\"Bearer " + kToken + "\"}";
    struct Case {
        const char* name;
        std::vector<StubRoute> routes;
        std::wstring expected;
        size_t requests;  // how many reached the server
    };
    const std::vector<Case> cases = {
        {"token 401", {{"POST", kTokenPath, 401, echo, "", 0, {{"WWW-Authenticate", "Bearer realm=\"karvo\""}}}},
         L"Response Status Code = 401\r\nResponse Header:\r\n", 1},
        {"token 302", {{"POST", kTokenPath, 302, "", "", 0, {{"Location", "https://elsewhere.example/"}}}},
         L"Response Status Code = 302\r\n", 1},
        {"token 500", {{"POST", kTokenPath, 500, "oops"}}, L"Response Status Code = 500\r\n", 1},
        {"no token", {{"POST", kTokenPath, 200, "{\"token_type\":\"Bearer\",\"refresh_token\":\"" + kRefresh + "\"}"}},
         L"The login gave no access token.", 1},
        {"token not JSON", {{"POST", kTokenPath, 200, "<html>login</html>"}}, L"JSON parse: <html>login</html>", 1},
        {"tenants 404", {{"GET", "/api/user/tenants", 404, "{\"message\":\"no tenants for Bearer " + kToken + "\"}"}},
         L"Response Status Code = 404\r\n", 2},
        {"tenants empty", {{"GET", "/api/user/tenants", 200, "[]"}}, L"Unable to find user tenants!", 2},
        {"tenants malformed", {{"GET", "/api/user/tenants", 200, "[{\"id\":\"a\",\"name\":"}}, L"\r\nJSON parse: [{\"id\"", 2},
        {"tenant without a name", {{"GET", "/api/user/tenants", 200, "[{\"id\":\"a\"}]"}},
         L"The tenant at [0] has no text \"name\".\r\nJSON parse: [{\"id\":\"a\"}]", 2},
        {"tenant id a number", {{"GET", "/api/user/tenants", 200, "[{\"id\":7,\"name\":\"x\"}]"}},
         L"The tenant at [0] has no text \"id\".", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stub.ForgetRequests();
        messages.shown.clear();
        Routes(c.routes);
        dialogs.PushLogin(L"planner", kPassword);
        EXPECT_FALSE(erp::MirvoConnect());
        ASSERT_EQ(messages.shown.size(), 1u) << Shown();
        EXPECT_NE(messages.shown[0].text.find(c.expected), std::wstring::npos) << Shown();
        EXPECT_EQ(stub.Requests().size(), c.requests);
        ExpectNoSecretShown();
        EXPECT_TRUE(erp::Remembered().TenantId.empty());
    }
    // The 401's header reached the user, its secrets did not.
    Routes({{"POST", kTokenPath, 401, echo}});
    messages.shown.clear();
    dialogs.PushLogin(L"planner", kPassword);
    EXPECT_FALSE(erp::MirvoConnect());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(L"Response Body:\r\n{\"error\":\"invalid_grant\",\"access_token\":\"********\""),
              std::wstring::npos)
        << Shown();
    EXPECT_NE(messages.shown[0].text.find(L"Bearer ********"), std::wstring::npos);
}

TEST_F(ServiceConnectionTest, AHostThatCannotBeReachedOrTrustedIsNamedByItsReason) {
    struct Case {
        const char* name;
        std::wstring identity;
        std::string trusted;
        std::wstring expected;
    };
    ServiceStub foreign(ServiceStub::Options{"DNS:localhost,IP:127.0.0.1", true});
    ServiceStub misnamed(ServiceStub::Options{"DNS:service.example", false});
    ASSERT_TRUE(foreign.Running() && misnamed.Running());
    const std::vector<Case> cases = {
        {"not a host", L"https://127.0.0.1/connect/token", stub.CaFile(), L"ConnectFailReason: 2\r\n"},
        // Its certificate comes from another authority than the trusted one.
        {"foreign authority", foreign.Host(), foreign.CaFile(), L"ConnectFailReason: 6\r\n"},
        // The trusted authority's certificate, for another name.
        {"host name mismatch", misnamed.Host(), misnamed.CaFile(), L"ConnectFailReason: 6\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        erp::ServiceSettings s = stub.Settings();
        s.IdentityHost = c.identity;
        s.Transport.CaFile = c.trusted;
        erp::SetServiceSettings(s);
        dialogs.PushLogin(L"planner", kPassword);
        EXPECT_FALSE(erp::MirvoConnect());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text.rfind(c.expected, 0), 0u) << Shown();
        ExpectNoSecretShown();
    }
    EXPECT_TRUE(foreign.Requests().empty());
    EXPECT_TRUE(misnamed.Requests().empty());
    EXPECT_TRUE(stub.Requests().empty());
}

TEST(MaskSecrets, TokensPasswordsAndAuthorizationValuesNeverShow) {
    const std::vector<std::string> secrets = {"tok.en/+=", "pa ss&"};
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"Authorization: Bearer abc\r\nX: 1\r\n", "Authorization: ********\r\nX: 1\r\n"},
        {"  authorization:Basic xyz\n", "  authorization: ********\n"},
        {"{\"access_token\" : \"a\\\"b\", \"x\":1}", "{\"access_token\" : \"********\", \"x\":1}"},
        {"{\"id_token\":12345,\"refresh_token\":\"r\"}", "{\"id_token\":********,\"refresh_token\":\"********\"}"},
        {"grant_type=password&password=hunter2&x=1", "grant_type=password&password=********&x=1"},
        {"access_token=abc", "access_token=********"},
        {"mypassword=stays", "mypassword=stays"},
        {"see Bearer q.w.e, then", "see Bearer ********, then"},
        {"echo tok.en/+= and tok.en%2F%2B%3D", "echo ******** and ********"},
        {"{\"p\":\"pa ss&\"} pa%20ss%26", "{\"p\":\"********\"} ********"},
        {"nothing secret here", "nothing secret here"},
    };
    for (const Case& c : cases) EXPECT_EQ(erp::MaskSecrets(c.in, secrets), c.out) << c.in;
}

}  // namespace
}  // namespace lumora::test
