#include <gtest/gtest.h>

#include "platform/PasswordVerifier.h"

namespace lumora::test {
namespace {

TEST(PasswordVerifier, MatchesOnlyTheExactPassword) {
    const std::string v = MakePasswordVerifier("Grüße 1");
    EXPECT_TRUE(IsPasswordVerifier(v));
    EXPECT_EQ(v.rfind("pbkdf2-sha256$", 0), 0u);
    EXPECT_EQ(v.find("Gr"), std::string::npos);
    EXPECT_TRUE(MatchesPasswordVerifier(v, "Grüße 1"));
    for (const char* other : {"grüße 1", "Grüße", "Grüße 1 ", ""}) EXPECT_FALSE(MatchesPasswordVerifier(v, other)) << other;
    // A new salt each time: two verifiers of one password differ.
    EXPECT_NE(MakePasswordVerifier("Grüße 1"), v);
    // The empty password has a verifier of its own too.
    EXPECT_TRUE(MatchesPasswordVerifier(MakePasswordVerifier(""), ""));
}

TEST(PasswordVerifier, MalformedTextsMatchNothing) {
    const std::string v = MakePasswordVerifier("x");
    const std::string salt = v.substr(v.find('$', 14) + 1, 32);
    const std::string hash = v.substr(v.rfind('$') + 1);
    const std::string cases[] = {
        "",
        "x",
        "093f39283f2e",                                      // an old stored form
        "pbkdf2-sha256$0$" + salt + "$" + hash,             // no rounds
        "pbkdf2-sha256$99999999$" + salt + "$" + hash,      // more rounds than any check may take
        "pbkdf2-sha256$-5$" + salt + "$" + hash,
        "pbkdf2-sha256$100000$$" + hash,                    // no salt
        "pbkdf2-sha256$100000$" + salt + "$" + hash.substr(2),  // short hash
        "pbkdf2-sha256$100000$" + salt + "$" + hash + "$",
        "pbkdf2-sha256$100000$" + salt + "X$" + hash,
        "pbkdf2-sha1$100000$" + salt + "$" + hash,
    };
    for (const std::string& c : cases) {
        EXPECT_FALSE(IsPasswordVerifier(c)) << c;
        EXPECT_FALSE(MatchesPasswordVerifier(c, "x")) << c;
    }
}

}  // namespace
}  // namespace lumora::test
