// Downloads against a loopback HTTPS server whose certificates a test
// authority made for this run.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <pthread.h>
#include <signal.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/Download.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"

namespace lumora::test {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

Key NewKey() { return Key(EVP_EC_gen("P-256"), EVP_PKEY_free); }

// A certificate for the name, signed by the issuer (itself when null),
// valid from ten years back.
Cert NewCertificate(EVP_PKEY* key, const char* name, bool authority, X509* issuer, EVP_PKEY* issuerKey) {
    Cert cert(X509_new(), X509_free);
    X509_set_version(cert.get(), 2);
    static long serial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -10L * 365 * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : subject);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer ? issuer : cert.get(), cert.get(), nullptr, nullptr, 0);
    auto add = [&](int nid, const char* value) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    };
    if (authority) {
        add(NID_basic_constraints, "critical,CA:TRUE");
        add(NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add(NID_basic_constraints, "CA:FALSE");
        add(NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
        add(NID_ext_key_usage, "serverAuth");
    }
    X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256());
    return cert;
}

struct Response {
    std::string head;      // status line and headers, without the blank line
    std::string body;
    size_t sendBytes = std::string::npos;  // cut the body after this many
    int delayMs = 0;
};

// Serves one request per connection on 127.0.0.1 until destroyed.
class TlsServer {
public:
    TlsServer(X509* cert, EVP_PKEY* key) {
        m_ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(m_ctx, cert);
        SSL_CTX_use_PrivateKey(m_ctx, key);
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 16);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~TlsServer() {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
        SSL_CTX_free(m_ctx);
    }
    int Port() const { return m_port; }
    std::string Base() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/files/"; }
    void Route(const std::string& path, Response r) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes[path] = std::move(r);
    }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void Serve() {
        // A client that hangs up early must give this thread an error, not
        // end the test program by SIGPIPE.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        while (!m_stop) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) return;
            SSL* ssl = SSL_new(m_ctx);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) Answer(ssl);
            SSL_shutdown(ssl);
            SSL_free(ssl);
            ::close(fd);
        }
    }
    void Answer(SSL* ssl) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0) return;
            request.append(buf, static_cast<size_t>(n));
        }
        const size_t a = request.find(' '), b = request.find(' ', a + 1);
        const std::string path = request.substr(a + 1, b - a - 1);
        Response r;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
            auto it = m_routes.find(path);
            r = it != m_routes.end() ? it->second : Response{"HTTP/1.1 404 Not Found\r\nContent-Length: 0", ""};
        }
        if (r.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
        std::string out = r.head + "\r\nConnection: close\r\n\r\n" + r.body.substr(0, r.sendBytes);
        SSL_write(ssl, out.data(), static_cast<int>(out.size()));
    }

    SSL_CTX* m_ctx = nullptr;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, Response> m_routes;
    std::vector<std::string> m_requests;
};

Response Ok(const std::string& body) {
    return {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()), body};
}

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
        FILE* f = std::fopen(caFile.c_str(), "w");
        PEM_write_X509(f, ca.get());
        std::fclose(f);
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
