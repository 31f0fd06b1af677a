// The server address of the settings, the connection's keywords and the
// project id texts, without a server.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Messages.h"
#include "platform/Text.h"
#include "server/OpenQumo.h"
#include "server/QumoAddress.h"

namespace lumora::test {
namespace {

std::string Keyword(const PgKeywords& k, const std::string& key) {
    std::string found = "<none>";
    for (const auto& [name, value] : k)
        if (name == key) found = value;
    return found;
}

TEST(QumoAddress, HostsPortAndDatabaseAreReadAndAnythingElseIsABadHostName) {
    struct Case {
        const wchar_t* text;
        bool ok;
        std::vector<std::string> hosts;
        std::string port, database;
    };
    const Case cases[] = {
        {L"db.site.example", true, {"db.site.example"}, "5432", "qumo"},
        {L"  db1:6432/plans ", true, {"db1"}, "6432", "plans"},
        {L"primary.example,standby.example:5433", true, {"primary.example", "standby.example"}, "5433", "qumo"},
        {L"10.0.0.5/site_db", true, {"10.0.0.5"}, "5432", "site_db"},
        {L"[::1]:5432", true, {"::1"}, "5432", "qumo"},
        {L"[fe80::1],db:5432", true, {"fe80::1", "db"}, "5432", "qumo"},
        {L"db sslmode=disable", false, {}, "", ""},
        {L"db\tx", false, {}, "", ""},
        {L"/var/run/postgresql", false, {}, "", ""},
        {L"db/", false, {}, "", ""},
        {L"db/a b", false, {}, "", ""},
        {L"db:", false, {}, "", ""},
        {L"db:65536", false, {}, "", ""},
        {L"db:12a", false, {}, "", ""},
        {L"-db", false, {}, "", ""},
        {L"db..example", false, {}, "", ""},
        {L"[db]", false, {}, "", ""},
        {L"db,", false, {}, "", ""},
        {L"dbé.example", false, {}, "", ""},
        {L"", false, {}, "", ""},
    };
    for (const Case& c : cases) {
        QumoAddress a;
        std::wstring error;
        EXPECT_EQ(ParseQumoAddress(c.text, a, error), c.ok) << ToUtf8(c.text);
        if (c.ok) {
            EXPECT_EQ(a.Hosts, c.hosts) << ToUtf8(c.text);
            EXPECT_EQ(a.Port, c.port) << ToUtf8(c.text);
            EXPECT_EQ(a.Database, c.database) << ToUtf8(c.text);
        } else {
            EXPECT_FALSE(error.empty()) << ToUtf8(c.text);
        }
    }
}

TEST(QumoAddress, EveryConnectionChecksTheServersCertificateAndName) {
    QumoAddress a;
    std::wstring error;
    ASSERT_TRUE(ParseQumoAddress(L"primary,standby:5433/site", a, error));
    const PgKeywords k = QumoConnectionKeywords(a, "anna", "p=w d", {"/etc/site-ca.pem", 7});
    EXPECT_EQ(Keyword(k, "host"), "primary,standby");
    EXPECT_EQ(Keyword(k, "port"), "5433");
    EXPECT_EQ(Keyword(k, "dbname"), "site");
    EXPECT_EQ(Keyword(k, "user"), "anna");
    EXPECT_EQ(Keyword(k, "password"), "p=w d");
    EXPECT_EQ(Keyword(k, "sslmode"), "verify-full");
    EXPECT_EQ(Keyword(k, "sslrootcert"), "/etc/site-ca.pem");
    EXPECT_EQ(Keyword(k, "gssencmode"), "disable");
    EXPECT_EQ(Keyword(k, "connect_timeout"), "7");
    EXPECT_EQ(Keyword(k, "target_session_attrs"), "read-write");
    EXPECT_EQ(Keyword(k, "hostaddr"), "<none>");
    ASSERT_TRUE(ParseQumoAddress(L"db", a, error));
    const PgKeywords single = QumoConnectionKeywords(a, "anna", "", {});
    EXPECT_EQ(Keyword(single, "sslrootcert"), kSystemRootCertificates);
    EXPECT_EQ(Keyword(single, "target_session_attrs"), "<none>");
    EXPECT_EQ(Keyword(single, "connect_timeout"), "10");
}

TEST(QumoAddress, AProjectIdIsTheCanonicalDecimalOfAPositiveNumber) {
    struct Case {
        const wchar_t* text;
        bool ok;
        int32_t id;
    };
    for (const Case c : {Case{L"1", true, 1}, Case{L"2147483647", true, 2147483647}, Case{L"2147483648", false, 0},
                         Case{L"0", false, 0}, Case{L"01", false, 0}, Case{L" 1", false, 0}, Case{L"1 ", false, 0},
                         Case{L"-1", false, 0}, Case{L"+1", false, 0}, Case{L"1; DROP TABLE projects", false, 0},
                         Case{L"", false, 0}, Case{L"99999999999", false, 0}}) {
        int32_t id = 0;
        EXPECT_EQ(ParseQumoProjectId(c.text, id), c.ok) << ToUtf8(c.text);
        if (c.ok) {
            EXPECT_EQ(id, c.id);
        }
    }
}

TEST(QumoSettings, TheTwoFormsOfTheUserName) {
    struct Case {
        bool winLogin;
        const wchar_t* domain;
        const wchar_t* session;
        const wchar_t* holder;
    };
    for (const Case c : {Case{false, L"SITE", L"anna", L"anna"}, Case{true, L"SITE", L"\\\\SITE\\anna", L"SITE\\anna"},
                         Case{true, L"", L"\\\\\\anna", L"\\anna"}}) {
        QumoSettings s;
        s.Login = L"anna";
        s.Domain = c.domain;
        s.UseWinLogin = c.winLogin;
        EXPECT_EQ(s.SessionUserName(), c.session);
        EXPECT_EQ(s.HolderName(), c.holder);
    }
}

TEST(QumoError, IsShownOnceWithTheTextsOfAFailedCall) {
    ScriptedMessageHost host;
    ReportQumoError(CQumoError(QumoCode::Pointer, L"The project list is missing.", L"OpenQumo"), 862);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, L"\nErrorInfo: HResult: 0x80004003, Description: The project list is missing.\n"
                                  L"Source: OpenQumo\nFile: OpenQumo, Line: 862\n");
}

}  // namespace
}  // namespace lumora::test
