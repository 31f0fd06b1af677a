#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/FilePath.h"
#include "platform/FileSecretStore.h"
#include "platform/Opener.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/VexoCrypt.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    TempDir() {
        path = fs::temp_directory_path() /
               ("lumora-secrets-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

TEST(VexoCrypt, RoundTripsAsLowerCaseHexOfThePlainTextsLength) {
    CVexoCrypt crypt("fourteen chars");
    EXPECT_EQ(crypt.Encrypt(""), "");
    EXPECT_EQ(crypt.Decrypt(""), "");
    for (const std::string& plain : std::vector<std::string>{"a", "secret", "p@ss word with blanks", std::string(99, 'x')}) {
        const std::string hex = crypt.Encrypt(plain);
        ASSERT_EQ(hex.size(), plain.size() * 2);
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
        // A long text shows letters among the digits (a short one may not).
        if (plain.size() > 16) {
            EXPECT_NE(hex.find_first_not_of("0123456789"), std::string::npos);
        }
        EXPECT_EQ(crypt.Encrypt(plain), hex) << "every call starts the key stream anew";
        EXPECT_EQ(crypt.Decrypt(hex), plain);
        std::string upper = hex;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(crypt.Decrypt(upper), plain);
    }
    // Another phrase reads something else.
    CVexoCrypt other("another phrase");
    EXPECT_NE(other.Decrypt(crypt.Encrypt("secret")), "secret");
}

TEST(VexoCrypt, WithoutAPassPhraseNothingIsReadOrWritten) {
    CVexoCrypt crypt("");
    EXPECT_EQ(crypt.Encrypt("secret"), "");
    EXPECT_EQ(crypt.Decrypt("a1b2"), "");
    EXPECT_FALSE(crypt.LastResult);
    EXPECT_EQ(crypt.ErrorText, "Error creating encryption key");
}

TEST(VexoCrypt, ThePassPhraseComesFromTheMachineSettings) {
    TempDir dir;
    const std::wstring machine = TextOf(dir.path / "Settings.bin");
    EXPECT_EQ(InstallationPassPhrase(machine), "");
    {
        CSettingsTable table(machine);
        CLocalSettingsStore store(table);
        store.CreateKey(CFileProfile::kProductKey);
        store.Write(L"CryptPhrase", std::wstring(L"site phrase 14"));
    }
    EXPECT_EQ(InstallationPassPhrase(machine), "site phrase 14");
}

TEST(SecretStore, SealsUnderAKeyOnlyTheUserCanReadAndOpensOnlyItsOwnTexts) {
    TempDir dir;
    const std::wstring keyFile = TextOf(dir.path / "config" / "Secrets.key");
    std::wstring sealed;
    {
        CFileSecretStore store(keyFile);
        EXPECT_EQ(store.Unseal(L"s1:00"), L"") << "no key yet";
        ASSERT_TRUE(store.Seal(L"", sealed));
        EXPECT_EQ(sealed, L"");
        EXPECT_FALSE(fs::exists(PathOf(keyFile))) << "nothing to seal makes no key";
        ASSERT_TRUE(store.Seal(L"hunter2 äö", sealed));
        EXPECT_TRUE(sealed.starts_with(CFileSecretStore::kPrefix));
        EXPECT_EQ(sealed.find(L"hunter2"), std::wstring::npos);
        std::wstring again;
        ASSERT_TRUE(store.Seal(L"hunter2 äö", again));
        EXPECT_NE(again, sealed) << "every seal has its own nonce";
        EXPECT_EQ(store.Unseal(again), L"hunter2 äö");
    }
    struct stat st {};
    ASSERT_EQ(::stat(PathOf(keyFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);

    CFileSecretStore later(keyFile);
    EXPECT_EQ(later.Unseal(sealed), L"hunter2 äö") << "the key outlives the run";
    // A changed byte, a cut text and foreign texts open to nothing.
    std::wstring tampered = sealed;
    tampered[10] = tampered[10] == L'0' ? L'1' : L'0';
    EXPECT_EQ(later.Unseal(tampered), L"");
    EXPECT_EQ(later.Unseal(sealed.substr(0, sealed.size() - 2)), L"");
    EXPECT_EQ(later.Unseal(L"hunter2"), L"");
    EXPECT_EQ(later.Unseal(L"s1:zz"), L"");

    // A key file that others may read is not trusted.
    ::chmod(PathOf(keyFile).c_str(), 0644);
    CFileSecretStore exposed(keyFile);
    EXPECT_EQ(exposed.Unseal(sealed), L"");
}

TEST(SecretStore, ReadsTheOldHexadecimalFormWithTheInstallationsPhraseOnly) {
    TempDir dir;
    const std::string old = CVexoCrypt("site phrase 14").Encrypt("legacy pw");
    CFileSecretStore store(TextOf(dir.path / "Secrets.key"));
    EXPECT_EQ(store.Unseal(FromUtf8(old)), L"") << "without the phrase";
    store.LegacyPassPhrase = "site phrase 14";
    EXPECT_EQ(store.Unseal(FromUtf8(old)), L"legacy pw");
    EXPECT_EQ(store.Unseal(L"not hex"), L"");
}

TEST(Opener, OpensWebAndMailLinksAndPlainFilesOnlyAsOneArgument) {
    TempDir dir;
    const fs::path document = dir.path / "notes file.pdf";
    std::ofstream(document) << "x";
    const fs::path script = dir.path / "run.sh";
    std::ofstream(script) << "#!/bin/sh\n";
    fs::permissions(script, fs::perms::owner_all);
    std::vector<std::vector<std::wstring>> launched;
    SetProcessSpawner([&launched](const std::vector<std::wstring>& argv) {
        launched.push_back(argv);
        return true;
    });
    struct Case {
        std::wstring target;
        bool opens;
        std::wstring argument;
    };
    const std::wstring docPath = TextOf(fs::canonical(document));
    const std::vector<Case> cases = {
        {L"https://example.org/help?a=1&b=$(id)", true, L"https://example.org/help?a=1&b=$(id)"},
        {L"HTTP://example.org", true, L"HTTP://example.org"},
        {L"mailto:help@example.org", true, L"mailto:help@example.org"},
        {TextOf(document), true, docPath},
        {L"file://" + TextOf(dir.path) + L"/notes%20file.pdf", true, docPath},
        {L"file:///bin/sh", false, L""},
        {TextOf(script), false, L""},
        {L"javascript:alert(1)", false, L""},
        {L"data:text/html,hi", false, L""},
        {TextOf(dir.path / "missing.pdf"), false, L""},
        {TextOf(dir.path), false, L""},
        {L"https://example.org\n--help", false, L""},
        {L"", false, L""},
    };
    for (const Case& c : cases) {
        launched.clear();
        EXPECT_EQ(OpenTarget(c.target), c.opens) << ToUtf8(c.target);
        if (c.opens) {
            ASSERT_EQ(launched.size(), 1u);
            EXPECT_EQ(launched[0], (std::vector<std::wstring>{L"xdg-open", c.argument}));
        } else {
            EXPECT_TRUE(launched.empty()) << ToUtf8(c.target);
        }
    }
    SetProcessSpawner(nullptr);
}

}  // namespace
}  // namespace lumora::test
