// Downloads against a loopback HTTPS server whose certificates a test
// authority made for this run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestTls.h"
#include "platform/Download.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"

namespace lumora::test {
namespace {

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("lumora-dl-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        caKey = NewKey();
        ca = NewCertificate(caKey.get(), "Lumora Test Authority", true, nullptr, nullptr);
        serverKey = NewKey();
        serverCert = NewCertificate(serverKey.get(), "localhost", false, ca.get(), caKey.get());
        const std::string caFile = (folder / "ca.pem").string();
        WritePem(caFile, ca.get());
        server = std::make_unique<TlsServer>(serverCert.get(), serverKey.get());
        DownloadSettings s;
        s.HttpsBase = server->Base();
        s.HttpBase = "http://127.0.0.1:" + std::to_string(server->Port()) + "/files/";
        s.LocalFolder = TextOf(folder / "local");
        s.CaFile = caFile;
        s.TimeoutSeconds = 2;
        s.ConnectTimeoutSeconds = 2;
        s.MaxBytes = 1000;
        std::filesystem::create_directories(folder / "local");
        SetDownloadSettings(s);
    }
    void TearDown() override {
        server.reset();
        SetDownloadSettings({});
        std::filesystem::remove_all(folder);
    }
    std::string Local(const std::string& name) {
        std::ifstream in(folder / "local" / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void PutLocal(const std::string& name, const std::string& text) {
        std::ofstream(folder / "local" / name, std::ios::binary) << text;
    }

    std::filesystem::path folder;
    Key caKey{nullptr, EVP_PKEY_free}, serverKey{nullptr, EVP_PKEY_free};
    Cert ca{nullptr, X509_free}, serverCert{nullptr, X509_free};
    std::unique_ptr<TlsServer> server;
    ScriptedMessageHost host;
};

TEST_F(DownloadTest, AWholeBodyReplacesTheLocalCopy) {
    server->Route("/files/news.txt", Ok("News of the day \xC3\xA4"));
    PutLocal("news.txt", "old");
    EXPECT_EQ(DownloadFile(L"news.txt", L"news.txt", false), DownloadResult::Done);
    EXPECT_EQ(Local("news.txt"), "News of the day \xC3\xA4");
    // Data only: nobody may run it.
    EXPECT_EQ(std::filesystem::status(folder / "local" / "news.txt").permissions() &
                  (std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                   std::filesystem::perms::others_exec),
              std::filesystem::perms::none);
    // An empty body gives an empty file.
    server->Route("/files/empty.txt", Ok(""));
    PutLocal("empty.txt", "old");
    EXPECT_EQ(DownloadFile(L"empty.txt", L"empty.txt", false), DownloadResult::Done);
    EXPECT_EQ(Local("empty.txt"), "");
    // The fixed user agent, and nothing of the user or the machine.
    const std::vector<std::string> requests = server->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests[0].find("User-Agent: InetURL/1.0\r\n"), std::string::npos);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(requests[0].find(host), std::string::npos);
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder / "local")) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST_F(DownloadTest, FailuresKeepTheOldCopy) {
    std::string big(5000, 'x');
    Response cut = Ok(std::string(400, 'c'));
    cut.sendBytes = 40;
    Response bigWithoutLength{"HTTP/1.1 200 OK", big};
    Response slow = Ok("late");
    slow.delayMs = 2500;
    server->Route("/files/missing", {"HTTP/1.1 404 Not Found\r\nContent-Length: 4", "gone"});
    server->Route("/files/error", {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4", "oops"});
    server->Route("/files/gone", {"HTTP/1.1 410 Gone\r\nContent-Length: 0", ""});
    server->Route("/files/cut", cut);
    server->Route("/files/big", Ok(big));
    server->Route("/files/bigstream", bigWithoutLength);
    server->Route("/files/slow", slow);
    server->Route("/files/tohttp", {"HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: http://127.0.0.1:" +
                                        std::to_string(server->Port()) + "/files/news.txt",
                                    ""});
    // The slow one last: the server answers one request at a time.
    for (const wchar_t* name : {L"missing", L"error", L"gone", L"cut", L"big", L"bigstream", L"tohttp", L"slow"}) {
        PutLocal("copy.txt", "old copy");
        EXPECT_EQ(DownloadFile(name, L"copy.txt", false), DownloadResult::NotFetched) << name;
        EXPECT_EQ(Local("copy.txt"), "old copy") << name;
    }
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder / "local")) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    // The plain http base is refused without asking the server.
    const size_t asked = server->Requests().size();
    EXPECT_EQ(DownloadFile(L"news.txt", L"copy.txt", true), DownloadResult::NotFetched);
    EXPECT_EQ(server->Requests().size(), asked);
    // A local name that leaves the folder is refused.
    server->Route("/files/news.txt", Ok("news"));
    for (const wchar_t* name : {L"../escape.txt", L"sub/news.txt", L"", L".."})
        EXPECT_EQ(DownloadFile(L"news.txt", name, false), DownloadResult::NoLocalFile) << name;
    EXPECT_FALSE(std::filesystem::exists(folder / "escape.txt"));
}

TEST_F(DownloadTest, RedirectsStayOnHttps) {
    server->Route("/files/news.txt", Ok("news"));
    server->Route("/files/moved", {"HTTP/1.1 301 Moved Permanently\r\nContent-Length: 0\r\nLocation: " +
                                       server->Base() + "news.txt",
                                   ""});
    EXPECT_EQ(DownloadFile(L"moved", L"moved.txt", false), DownloadResult::Done);
    EXPECT_EQ(Local("moved.txt"), "news");
}

TEST_F(DownloadTest, AnUntrustedCertificateIsRefused) {
    Key key = NewKey();
    Cert selfSigned = NewCertificate(key.get(), "localhost", false, nullptr, nullptr);
    TlsServer impostor(selfSigned.get(), key.get());
    impostor.Route("/files/news.txt", Ok("forged"));
    DownloadSettings s = GetDownloadSettings();
    s.HttpsBase = impostor.Base();
    SetDownloadSettings(s);
    PutLocal("news.txt", "old");
    EXPECT_EQ(DownloadFile(L"news.txt", L"news.txt", false), DownloadResult::NotFetched);
    EXPECT_EQ(Local("news.txt"), "old");
    const std::string address = impostor.Base() + "news.txt";
    std::wstring text(address.begin(), address.end());
    EXPECT_EQ(DownloadText(L"", text), DownloadResult::NotFetched);
    EXPECT_TRUE(text.empty());
}

TEST_F(DownloadTest, TextsOfTheBaseOrAFullAddress) {
    server->Route("/files/list.txt", Ok("Model;Base_3_5.vxd\r\n\xC3\xA4"));
    server->Route("/other/latin.txt", Ok("caf\xE9"));
    std::wstring text;
    EXPECT_EQ(DownloadText(L"list.txt", text), DownloadResult::Done);
    EXPECT_EQ(text, L"Model;Base_3_5.vxd\r\n\u00e4");
    const std::string full = "https://127.0.0.1:" + std::to_string(server->Port()) + "/other/latin.txt";
    text.assign(full.begin(), full.end());
    EXPECT_EQ(DownloadText(L"ignored.txt", text), DownloadResult::Done);
    EXPECT_EQ(text, L"caf\u00e9");
    text.clear();
    EXPECT_EQ(DownloadText(L"missing.txt", text), DownloadResult::NotFetched);
    EXPECT_TRUE(text.empty());
    text = L"http://127.0.0.1/list.txt";
    EXPECT_EQ(DownloadText(L"", text), DownloadResult::NotFetched);
    EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace lumora::test
