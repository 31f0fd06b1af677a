// The PostgreSQL server of the test run (tests/server/pg-fixture.sh starts
// it and names it in the environment), an administrator's connection to
// seed and inspect it, and the planners' settings.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Text.h"
#include "server/PgConnection.h"
#include "server/QumoSettings.h"

namespace lumora::test {

inline std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Where the run's server is; empty when the program runs without it.
struct PgServer {
    std::string host = Env("LUMORA_PG_HOST");
    std::string port = Env("LUMORA_PG_PORT");
    std::string database = Env("LUMORA_PG_DATABASE");
    std::string ca = Env("LUMORA_PG_CA");
    std::string foreignCa = Env("LUMORA_PG_FOREIGN_CA");
    std::string admin = Env("LUMORA_PG_ADMIN");
    std::string adminPassword = Env("LUMORA_PG_ADMIN_PASSWORD");
    std::string fixture = Env("LUMORA_PG_FIXTURE");
    std::string dir = Env("LUMORA_PG_DIR");

    bool Present() const { return !host.empty() && !port.empty() && !ca.empty(); }
    // "QumoHost" of the server.
    std::wstring Address() const { return FromUtf8(host + ":" + port + "/" + database); }

    PgKeywords AdminKeywords() const {
        return {{"host", host},          {"port", port},     {"dbname", database},
                {"user", admin},         {"password", adminPassword},
                {"sslmode", "verify-full"}, {"sslrootcert", ca}, {"gssencmode", "disable"}};
    }
    // Stops, kills (pg_ctl -m immediate) or starts the server ("stop", "kill",
    // "start").
    bool Control(const char* what) const {
        const std::string command = "bash '" + fixture + "' " + what + " '" + dir + "'";
        return std::system(command.c_str()) == 0;
    }
};

inline const PgServer& Server() {
    static const PgServer server;
    return server;
}

inline const char* const kPasswordA = "alpha-Secret-1";
inline const char* const kPasswordB = "beta-Secret-2";

// Each test starts from an empty project database with the planner roles
// "planner_a" and "planner_b" and version 1.0.35.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Server().Present()) << "the server tests run through ctest, beside the server that "
                                           "tests/server/pg-fixture.sh starts";
        admin = CPgConnection::Connect(Server().AdminKeywords());
        ASSERT_TRUE(admin.IsOpen()) << ToUtf8(admin.ErrorMessage());
        Admin("DO $$ BEGIN "
              "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'planner_a') THEN "
              "CREATE ROLE planner_a LOGIN IN ROLE qumo_planner; END IF; "
              "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'planner_b') THEN "
              "CREATE ROLE planner_b LOGIN IN ROLE qumo_planner; END IF; END $$");
        Admin("ALTER ROLE planner_a PASSWORD '" + std::string(kPasswordA) + "'");
        Admin("ALTER ROLE planner_b PASSWORD '" + std::string(kPasswordB) + "'");
        Admin("TRUNCATE qumo.projects, qumo.external_data, qumo.planner_names CASCADE");
        Admin("UPDATE qumo.server_version SET major = 1, minor = 0, build = 35");
    }

    // Runs an administrator's statement (fixed texts of the test).
    CPgResult Admin(const std::string& sql, std::initializer_list<PgParam> params = {}) {
        return admin.Exec(sql.c_str(), params);
    }
    std::wstring AdminText(const std::string& sql, std::initializer_list<PgParam> params = {}) {
        CPgResult r = Admin(sql, params);
        return r.Rows() ? r.Text(0, 0) : std::wstring(L"<no row>");
    }

    // A project of the list.
    void AddProject(int id, const std::string& name, const std::string& stamp = "2025-01-02 03:04:05") {
        Admin("INSERT INTO qumo.projects (id, name, code1, code2, created, group_name, root_location, "
              "schedule_stamp) VALUES ($1::integer, $2, 'C' || $1::integer, 'D', '2024-12-31 08:00:00', 'Harbour', 'Site', $3)",
              {PgParam(static_cast<int32_t>(id)), PgParam(name), PgParam(stamp)});
    }

    static QumoSettings Planner(const char* login, const char* password) {
        QumoSettings s;
        s.Host = Server().Address();
        s.Login = FromUtf8(login);
        s.Password = FromUtf8(password);
        s.UseWinLogin = false;
        s.RootCertificate = FromUtf8(Server().ca);
        return s;
    }
    static QumoSettings PlannerA() { return Planner("planner_a", kPasswordA); }
    static QumoSettings PlannerB() { return Planner("planner_b", kPasswordB); }

    CPgConnection admin;
};

}  // namespace lumora::test
