// The REST connection against a loopback HTTPS server whose certificates a
// test authority made for this run: what goes on the wire, what comes back,
// and every way a request fails without a response.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <filesystem>

#include "TempFolder.h"
#include "TestTls.h"
#include "platform/RestConnection.h"

namespace lumora::test {
namespace {

class RestConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        caKey = NewKey();
        ca = NewCertificate(caKey.get(), "Lumora Test Authority", true, nullptr, nullptr);
        serverKey = NewKey();
        serverCert = NewCertificate(serverKey.get(), "localhost", false, ca.get(), caKey.get());
        caFile = (folder.path / "ca.pem").string();
        ASSERT_TRUE(WritePem(caFile, ca.get()));
        server = std::make_unique<TlsServer>(serverCert.get(), serverKey.get());
        settings.CaFile = caFile;
        settings.ConnectTimeoutSeconds = 2;
        settings.TimeoutSeconds = 2;
        settings.MaxBytes = 1000;
    }
    std::string Host(const TlsServer& s) const { return "127.0.0.1:" + std::to_string(s.Port()); }
    // The request line, headers and body the server received last.
    std::string LastRequest() {
        const auto requests = server->Requests();
        return requests.empty() ? std::string() : requests.back();
    }

    TempFolder folder{"lumora_rest"};
    Key caKey{nullptr, EVP_PKEY_free}, serverKey{nullptr, EVP_PKEY_free};
    Cert ca{nullptr, X509_free}, serverCert{nullptr, X509_free};
    std::string caFile;
    std::unique_ptr<TlsServer> server;
    RestSettings settings;
};

TEST_F(RestConnectionTest, HeadersStayParametersGoOnceAndAPostCarriesThemAsItsFormBody) {
    server->Route("/token", Ok("{\"access_token\":\"t\"}"));
    server->Route("/api/items?x=1&y=a%20b", Ok("[1,2]"));
    server->Route("/api/items", {"HTTP/1.1 201 Created\r\nContent-Length: 2\r\nX-Trace: 7", "ok"});
    CRestConnection rest(settings);
    ASSERT_TRUE(rest.Connect(Host(*server))) << rest.LastErrorText();

    // A password with every kind of character goes in the body, encoded.
    rest.AddQueryParam("username", "planner@site");
    rest.AddQueryParam("password", "p&ss=w\xC3\xB6rd +%");
    EXPECT_EQ(rest.FullRequestNoBody("POST", "/token"), "{\"access_token\":\"t\"}");
    std::string request = LastRequest();
    EXPECT_EQ(request.rfind("POST /token HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\n\r\nusername=planner%40site&password=p%26ss%3Dw%C3%B6rd%20%2B%25"), std::string::npos)
        << request;
    EXPECT_EQ(request.find("Expect:"), std::string::npos);
    EXPECT_TRUE(rest.LastMethodSuccess());
    EXPECT_EQ(rest.ResponseStatusCode(), 200);

    // Headers stay for every later request; the same name replaces.
    EXPECT_TRUE(rest.AddHeader("Authorization", "Bearer one"));
    EXPECT_TRUE(rest.AddHeader("Accept", "application/json"));
    EXPECT_TRUE(rest.AddHeader("authorization", "Bearer two"));
    rest.AddQueryParam("x", "1");
    rest.AddQueryParam("y", "a b");
    EXPECT_EQ(rest.FullRequestNoBody("GET", "/api/items"), "[1,2]");
    request = LastRequest();
    EXPECT_EQ(request.rfind("GET /api/items?x=1&y=a%20b HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("Authorization: Bearer two\r\n"), std::string::npos) << request;
    EXPECT_EQ(request.find("Bearer one"), std::string::npos);

    // The parameters went with that request alone; a body of its own.
    EXPECT_TRUE(rest.AddHeader("Content-Type", "application/json"));
    EXPECT_EQ(rest.FullRequestString("POST", "/api/items", "{\"name\":\"\xC3\xA4\"}"), "ok");
    request = LastRequest();
    EXPECT_EQ(request.rfind("POST /api/items HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\n\r\n{\"name\":\"\xC3\xA4\"}"), std::string::npos);
    EXPECT_NE(request.find("Accept: application/json\r\n"), std::string::npos);
    EXPECT_EQ(rest.ResponseStatusCode(), 201);
    EXPECT_NE(rest.ResponseHeader().find("X-Trace: 7\r\n"), std::string::npos) << rest.ResponseHeader();
    EXPECT_EQ(rest.ResponseHeader().find("HTTP/1.1"), std::string::npos);
}

TEST_F(RestConnectionTest, ARedirectOrAnErrorStatusComesBackAsTheResponseItIs) {
    server->Route("/moved", {"HTTP/1.1 302 Found\r\nContent-Length: 5\r\nLocation: https://127.0.0.1:" +
                                 std::to_string(server->Port()) + "/target",
                             "moved"});
    server->Route("/target", Ok("followed"));
    server->Route("/missing", {"HTTP/1.1 404 Not Found\r\nContent-Length: 4", "gone"});
    CRestConnection rest(settings);
    ASSERT_TRUE(rest.Connect("https://" + Host(*server) + "/"));
    EXPECT_EQ(rest.FullRequestNoBody("GET", "/moved"), "moved");
    EXPECT_TRUE(rest.LastMethodSuccess());
    EXPECT_EQ(rest.ResponseStatusCode(), 302);
    EXPECT_NE(rest.ResponseHeader().find("Location: "), std::string::npos);
    for (const std::string& r : server->Requests()) EXPECT_EQ(r.find("GET /target"), std::string::npos);
    EXPECT_EQ(rest.FullRequestNoBody("GET", "/missing"), "gone");
    EXPECT_EQ(rest.ResponseStatusCode(), 404);
}

TEST_F(RestConnectionTest, WhatCannotBeTrustedOrReachedIsRefusedWithItsReason) {
    // Texts that are not a plain host are refused before the network.
    for (const char* bad : {"http://127.0.0.1", "127.0.0.1/path", "user@127.0.0.1", "a host", "", "host:0",
                            "host:99999", "host:x", "ftp://host"}) {
        CRestConnection rest(settings);
        EXPECT_FALSE(rest.Connect(bad)) << bad;
        EXPECT_EQ(rest.ConnectFailReason(), ConnectFail::BadHost) << bad;
        EXPECT_FALSE(rest.LastErrorText().empty());
    }
    const size_t asked = server->Requests().size();

    // A certificate of another authority, and one for another name.
    Key otherKey = NewKey();
    Cert otherCa = NewCertificate(otherKey.get(), "Another Authority", true, nullptr, nullptr);
    Key key = NewKey();
    Cert foreign = NewCertificate(key.get(), "localhost", false, otherCa.get(), otherKey.get());
    Cert misnamed = NewCertificate(key.get(), "other.example", false, ca.get(), caKey.get(), "DNS:other.example");
    for (X509* cert : {foreign.get(), misnamed.get()}) {
        TlsServer impostor(cert, key.get());
        impostor.Route("/api/projects", Ok("[]"));
        CRestConnection rest(settings);
        EXPECT_FALSE(rest.Connect(Host(impostor)));
        EXPECT_EQ(rest.ConnectFailReason(), ConnectFail::Certificate) << rest.LastErrorText();
        EXPECT_FALSE(rest.LastErrorText().empty());
        EXPECT_EQ(rest.FullRequestNoBody("GET", "/api/projects"), "");
        EXPECT_FALSE(rest.LastMethodSuccess());
        EXPECT_TRUE(impostor.Requests().size() <= 1u);
        for (const std::string& r : impostor.Requests()) EXPECT_EQ(r.find("GET"), std::string::npos);
    }
    // Nobody listening.
    int port = 0;
    {
        TlsServer gone(serverCert.get(), serverKey.get());
        port = gone.Port();
    }
    CRestConnection rest(settings);
    EXPECT_FALSE(rest.Connect("127.0.0.1:" + std::to_string(port)));
    EXPECT_EQ(rest.ConnectFailReason(), ConnectFail::Refused) << rest.LastErrorText();
    EXPECT_EQ(server->Requests().size(), asked);
}

TEST_F(RestConnectionTest, ALateAnswerATooLargeBodyAndABrokenRequestGetNoResponse) {
    Response slow = Ok("late");
    slow.delayMs = 2600;
    server->Route("/big", Ok(std::string(1001, 'x')));
    server->Route("/bigstream", {"HTTP/1.1 200 OK", std::string(5000, 'y')});
    server->Route("/slow", slow);
    CRestConnection rest(settings);
    ASSERT_TRUE(rest.Connect(Host(*server)));
    for (const char* path : {"/big", "/bigstream"}) {
        EXPECT_EQ(rest.FullRequestNoBody("GET", path), "") << path;
        EXPECT_FALSE(rest.LastMethodSuccess()) << path;
        EXPECT_NE(rest.LastErrorText().find("larger than 1000 bytes"), std::string::npos) << rest.LastErrorText();
        EXPECT_EQ(rest.ResponseHeader(), "");
    }
    // A header that would end the request early is refused.
    EXPECT_FALSE(rest.AddHeader("X-Tenant", "1\r\nEvil: yes"));
    EXPECT_FALSE(rest.AddHeader("Bad Name", "x"));
    EXPECT_TRUE(rest.Headers().empty());
    EXPECT_EQ(rest.FullRequestNoBody("GET", "/a path"), "");
    EXPECT_FALSE(rest.LastMethodSuccess());
    EXPECT_EQ(rest.FullRequestNoBody("GET", "relative"), "");

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(rest.FullRequestNoBody("GET", "/slow"), "");
    EXPECT_FALSE(rest.LastMethodSuccess());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_NE(rest.LastErrorText().find("imed out"), std::string::npos) << rest.LastErrorText();
}

TEST(RestConnection, FormEncodingLeavesOnlyTheUnreservedCharacters) {
    EXPECT_EQ(CRestConnection::FormEncode("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(CRestConnection::FormEncode("a b+c&d=e/\xC3\xA4\x01"), "a%20b%2Bc%26d%3De%2F%C3%A4%01");
    EXPECT_EQ(CRestConnection::FormEncode(""), "");
}

}  // namespace
}  // namespace lumora::test
