#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Mail.h"
#include "platform/Text.h"
#include "WaitUntil.h"

using namespace lumora;
namespace fs = std::filesystem;

namespace {

// Beside the test program rather than in the temporary folder, which may
// not allow running programs.
struct Folder {
    Folder() {
        std::string t = (fs::current_path() / "lumora_mail_XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

// A stand-in for the mail helper: writes each argument on a line of
// args.txt beside itself, waits `seconds`, and ends with `code`.
std::string WriteHelper(const fs::path& folder, int code, int seconds = 0) {
    const fs::path script = folder / "mail-helper";
    std::ofstream out(script);
    out << "#!/bin/sh\n"
        << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n";
    if (seconds > 0) out << "sleep " << seconds << "\n";
    out << "exit " << code << "\n";
    out.close();
    ::chmod(script.c_str(), 0755);
    return script.string();
}

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// The file reaches the helper as one argument after --attach, exactly as
// named: no shell reads the quotes, dollars and semicolons in it.
TEST(Mail, TheHelperGetsThePathAsOneArgument) {
    Folder dir;
    const std::string helper = WriteHelper(dir.path, 0);
    const fs::path file = dir.path / "Plan $(touch hacked); 'a' \"b\".vxd";
    std::ofstream(file) << "x";
    CDesktopMailService service(helper);
    std::wstring error;
    ASSERT_TRUE(service.SendFile(file.wstring(), error)) << ToUtf8(error);
    EXPECT_EQ(Lines(dir.path / "args.txt"), (std::vector<std::string>{"--attach", file.string()}));
    EXPECT_FALSE(fs::exists(dir.path / "hacked"));
    EXPECT_FALSE(fs::exists("hacked"));
}

TEST(Mail, FailuresAreToldApart) {
    struct Case {
        const char* what;
        int exitCode;
        bool helperExists;
        bool fileExists;
        bool sent;
        const wchar_t* errorHas;
        MailFailure kind;
    };
    using K = MailFailure;
    const Case cases[] = {
        {"handed over", 0, true, true, true, L"", K::None},
        {"no mail program", 3, true, true, false, L"no mail program", K::NotStarted},
        {"program failed", 4, true, true, false, L"could not be started", K::NotStarted},
        {"arguments refused", 1, true, true, false, L"did not accept", K::NoAttachments},
        {"other code", 9, true, true, false, L"code 9", K::Refused},
        {"helper missing", 0, false, true, false, L"cannot be run", K::NotStarted},
        {"file missing", 0, true, false, false, L"does not exist", K::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder dir;
        const std::string helper = c.helperExists ? WriteHelper(dir.path, c.exitCode) : (dir.path / "none").string();
        const fs::path file = dir.path / "Plan.vxd";
        if (c.fileExists) std::ofstream(file) << "x";
        CDesktopMailService service(helper);
        std::wstring error;
        MailFailure kind = MailFailure::Refused;
        EXPECT_EQ(service.SendFile(file.wstring(), error, &kind), c.sent);
        EXPECT_NE(error.find(c.errorHas), std::wstring::npos) << ToUtf8(error);
        EXPECT_EQ(kind, c.kind);
        // A missing file never starts the helper.
        if (!c.fileExists) {
            EXPECT_FALSE(fs::exists(dir.path / "args.txt"));
        }
    }
}

// A mail program that keeps the helper running has the file: the caller
// does not wait for it to end.
TEST(Mail, AHelperThatStaysCountsAsHandedOver) {
    Folder dir;
    const std::string helper = WriteHelper(dir.path, 4, 3);
    const fs::path file = dir.path / "Plan.vxd";
    std::ofstream(file) << "x";
    CDesktopMailService service(helper, 0);
    std::wstring error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(service.SendFile(file.wstring(), error));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The helper has read its script before the folder goes.
    EXPECT_TRUE(test::WaitUntil([&] { return fs::exists(dir.path / "args.txt"); })) << "the helper ran";
}
