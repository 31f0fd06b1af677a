// The ERP service for tests: a real HTTPS server process on 127.0.0.1
// (tests/erp/service_stub.py, python3's http.server and ssl) with a
// certificate made for this run by an authority of the run, replaying the
// answers of a route table and recording every request. The client is told
// to trust that authority alone (RestSettings::CaFile).
//
//   ServiceStub stub;
//   stub.SetRoutes({{"GET", "/api/projects", 200, "", "projects.json"}});
//   erp::SetServiceSettings(stub.Settings());
//   ... run the command ...
//   stub.Requests()[0].headers["Authorization"]
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cpprest/json.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "TestTls.h"
#include "WaitUntil.h"
#include "erp/ServiceConnection.h"
#include "model/options/VexoData.h"

extern char** environ;

namespace lumora::test {

struct StubRoute {
    StubRoute(std::string method, std::string path, int status, std::string body, std::string bodyFile = {},
              double delaySeconds = 0, std::map<std::string, std::string> headers = {})
        : method(std::move(method)),
          path(std::move(path)),
          status(status),
          body(std::move(body)),
          bodyFile(std::move(bodyFile)),
          delaySeconds(delaySeconds),
          headers(std::move(headers)) {}
    std::string method;
    std::string path;
    int status;
    std::string body;
    // A file of tests/erp/fixtures/service/ as the body, in place of `body`.
    std::string bodyFile;
    double delaySeconds;
    std::map<std::string, std::string> headers;
};

struct StubRequest {
    std::string method, path, body;
    std::map<std::string, std::string> headers;
    std::string Header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

inline std::string SourceDir() {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    return source ? source : ".";
}

inline std::string ServiceFixture(const std::string& name) {
    std::ifstream in(SourceDir() + "/tests/erp/fixtures/service/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ServiceStub {
public:
    struct Options {
        // The server's names; another name than the client asks for gives a
        // host-name mismatch.
        std::string altNames = "DNS:localhost,IP:127.0.0.1";
        // Signed by an authority that the client does not trust.
        bool foreignAuthority = false;
    };

    ServiceStub() : ServiceStub(Options{}) {}
    explicit ServiceStub(const Options& options) {
        Key caKey = NewKey();
        Cert ca = NewCertificate(caKey.get(), "Lumora Test Authority", true, nullptr, nullptr);
        Key otherKey = NewKey();
        Cert other = NewCertificate(otherKey.get(), "Another Authority", true, nullptr, nullptr);
        Key key = NewKey();
        X509* issuer = options.foreignAuthority ? other.get() : ca.get();
        EVP_PKEY* issuerKey = options.foreignAuthority ? otherKey.get() : caKey.get();
        Cert cert = NewCertificate(key.get(), "localhost", false, issuer, issuerKey, options.altNames.c_str());
        m_caFile = File("ca.pem");
        WritePem(m_caFile, ca.get());
        WritePem(File("server.pem"), cert.get());
        WritePem(File("server.key"), key.get());
        SetRoutes({});
        Start();
    }
    ~ServiceStub() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    ServiceStub(const ServiceStub&) = delete;
    ServiceStub& operator=(const ServiceStub&) = delete;

    bool Running() const { return m_port > 0; }
    int Port() const { return m_port; }
    std::wstring Host() const { return L"127.0.0.1:" + std::to_wstring(m_port); }
    const std::string& CaFile() const { return m_caFile; }

    // Settings that reach this server for both hosts and trust only this
    // run's authority.
    erp::ServiceSettings Settings(long timeoutSeconds = 5) const {
        erp::ServiceSettings s;
        s.IdentityHost = Host();
        s.ApiHost = Host();
        s.Realm = L"karvo";
        s.ClientId = L"ytmib-jefrpr-crzowkzdyna";
        s.Origin = L"http://localhost:8080";
        s.Transport.CaFile = m_caFile;
        s.Transport.ConnectTimeoutSeconds = timeoutSeconds;
        s.Transport.TimeoutSeconds = timeoutSeconds;
        return s;
    }

    void SetRoutes(const std::vector<StubRoute>& routes) {
        web::json::value list = web::json::value::array(routes.size());
        for (size_t i = 0; i < routes.size(); ++i) {
            const StubRoute& r = routes[i];
            web::json::value v = web::json::value::object();
            v["method"] = web::json::value::string(r.method);
            v["path"] = web::json::value::string(r.path);
            v["status"] = web::json::value::number(r.status);
            if (!r.bodyFile.empty()) v["bodyFile"] = web::json::value::string(r.bodyFile);
            else v["body"] = web::json::value::string(r.body);
            v["delay"] = web::json::value::number(r.delaySeconds);
            web::json::value headers = web::json::value::object();
            for (const auto& [name, value] : r.headers) headers[name] = web::json::value::string(value);
            v["headers"] = headers;
            list[i] = v;
        }
        web::json::value table = web::json::value::object();
        table["routes"] = list;
        const std::string temp = File("routes.json.tmp");
        std::ofstream(temp, std::ios::binary) << table.serialize();
        std::filesystem::rename(temp, File("routes.json"));
    }

    std::vector<StubRequest> Requests() const {
        std::vector<StubRequest> out;
        std::ifstream in(File("requests.jsonl"), std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            const web::json::value v = web::json::value::parse(line);
            StubRequest r;
            r.method = v.at("method").as_string();
            r.path = v.at("path").as_string();
            r.body = v.at("body").as_string();
            for (const auto& [name, value] : v.at("headers").as_object()) r.headers[name] = value.as_string();
            out.push_back(std::move(r));
        }
        return out;
    }
    // Everything the server was sent, as one text.
    std::string RecordText() const {
        std::ifstream in(File("requests.jsonl"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void ForgetRequests() { std::filesystem::remove(File("requests.jsonl")); }

private:
    std::string File(const char* name) const { return (m_folder.path / name).string(); }

    void Start() {
        const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        const std::string script = SourceDir() + "/tests/erp/service_stub.py";
        const std::string fixtures = SourceDir() + "/tests/erp/fixtures/service";
        std::vector<std::string> args = {python,   script,         "--cert",      File("server.pem"), "--key",
                                         File("server.key"), "--routes", File("routes.json"), "--record",
                                         File("requests.jsonl"), "--port-file", File("port"), "--fixtures", fixtures};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
            return;
        }
        // Until the stub has written its port, or has ended.
        WaitUntil([&] {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return true;
            }
            std::ifstream in(File("port"));
            int port = 0;
            if (in >> port && port > 0) m_port = port;
            return m_port > 0;
        });
    }

    TempFolder m_folder{"lumora_erp_stub"};
    std::string m_caFile;
    pid_t m_pid = -1;
    int m_port = 0;
};

// Each phantom id of a body as "_generated#n", n by first appearance, so
// that a body compares with its fixture and equal ids stay equal.
inline std::string NumberPhantoms(const std::string& body) {
    static const std::regex phantom("_generated[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::map<std::string, int> seen;
    std::string out;
    size_t last = 0;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), phantom); it != std::sregex_iterator(); ++it) {
        auto [at, added] = seen.emplace(it->str(), static_cast<int>(seen.size()) + 1);
        out += body.substr(last, static_cast<size_t>(it->position()) - last) + "_generated#" + std::to_string(at->second);
        last = static_cast<size_t>(it->position() + it->length());
    }
    return out + body.substr(last);
}

// The service commands go to this server as at the program's start: no
// login remembered, "planner" with the password "stored" as the stored one.
inline void UseServiceStub(const ServiceStub& stub) {
    erp::SetServiceSettings(stub.Settings());
    erp::Remembered() = {};
    Options().MirvoLogin = L"planner";
    Options().MirvoPassword = L"stored";
}

inline void ForgetServiceStub() {
    erp::Remembered() = {};
    erp::SetServiceSettings({});
}

}  // namespace lumora::test
