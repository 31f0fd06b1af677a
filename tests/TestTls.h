// TLS for tests: keys and certificates made for one run (an authority of
// its own and the servers' certificates it signs), their PEM files, and a
// small HTTPS server on 127.0.0.1 that answers each request from a table of
// routes and records what it was sent.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumora::test {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

inline Key NewKey() { return Key(EVP_EC_gen("P-256"), EVP_PKEY_free); }

// A certificate for the name, signed by the issuer (itself when null),
// valid from ten years back; a server's for the alternative names.
inline Cert NewCertificate(EVP_PKEY* key, const char* name, bool authority, X509* issuer, EVP_PKEY* issuerKey,
                           const char* altNames = "DNS:localhost,IP:127.0.0.1") {
    Cert cert(X509_new(), X509_free);
    X509_set_version(cert.get(), 2);
    static long serial = 1;  // one test thread makes them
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
        add(NID_subject_alt_name, altNames);
        add(NID_ext_key_usage, "serverAuth");
    }
    X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256());
    return cert;
}

struct Response {
    std::string head;      // status line and headers, without the blank line
    std::string body;
    size_t sendBytes = std::string::npos;  // cut the body after this many
    int delayMs = 0;  // held back this long, unless the client hangs up first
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
        // The body too, when the request says how long it is.
        const size_t end = request.find("\r\n\r\n") + 4;
        size_t length = 0;
        for (const char* key : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
            const size_t at = request.find(key);
            if (at != std::string::npos && at < end) length = std::stoul(request.substr(at + std::strlen(key)));
        }
        while (request.size() < end + length) {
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
        // A late answer: held back until the client gives up (it hangs up),
        // or delayMs at most.
        if (r.delayMs) {
            pollfd client{SSL_get_fd(ssl), POLLIN | POLLRDHUP, 0};
            if (::poll(&client, 1, r.delayMs) != 0) return;
        }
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

inline Response Ok(const std::string& body) {
    return {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()), body};
}

// Writes a certificate or a private key as a PEM file.
inline bool WritePem(const std::string& path, X509* cert) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    const bool ok = PEM_write_X509(f, cert) == 1;
    return std::fclose(f) == 0 && ok;
}
inline bool WritePem(const std::string& path, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    const bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return std::fclose(f) == 0 && ok;
}

}  // namespace lumora::test
