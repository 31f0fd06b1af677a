#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "document/BackupFolder.h"
#include "document/LockRecord.h"
#include "model/core/TextUtil.h"
#include "platform/FileLock.h"
#include "platform/FilePath.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kDay = 86400;

struct BackupFolderTest : ::testing::Test {
    TempFolder root{"lumora_bak"};
    fs::path bak = root.path / "BAK";
    long long now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();

    void SetUp() override { fs::create_directories(bak); }
    // A file written `age` seconds ago.
    fs::path Make(const fs::path& path, long long age) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "backup";
        const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(now - age));
        fs::last_write_time(path, std::chrono::file_clock::from_sys(when));
        return path;
    }
};

TEST_F(BackupFolderTest, OnlyOldUnheldPlainBackupsOfTheFolderItselfGo) {
    const fs::path old = Make(bak / "Old.vxd", 9 * kDay);
    const fs::path upper = Make(bak / "Upper.VXD", 9 * kDay);
    const fs::path fresh = Make(bak / "Fresh.vxd", 2 * kDay);
    const fs::path held = Make(bak / "Held.vxd", 9 * kDay);
    const fs::path other = Make(bak / "Notes.txt", 9 * kDay);
    const fs::path deeper = Make(bak / "Sub" / "Deep.vxd", 9 * kDay);
    const fs::path outside = Make(root.path / "Outside.vxd", 9 * kDay);
    fs::create_symlink(outside, bak / "Link.vxd");
    std::unique_ptr<CHeldLockFile> lock = CHeldLockFile::Acquire(FileExtensionTag(held.wstring()));
    ASSERT_NE(lock, nullptr);
    CLockRecord theirs;
    theirs.SetUserName(L"colleague");
    ASSERT_TRUE(lock->Write(theirs.ToBytes()));

    const std::vector<std::wstring> gone = PurgeBackups(bak.wstring(), 7, now, {});
    std::vector<std::wstring> sorted = gone;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::wstring>{L"Old.vxd", L"Upper.VXD"}));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_FALSE(fs::exists(upper));
    struct Kept { const fs::path& path; const char* why; };
    for (const Kept& k : {Kept{fresh, "younger than the days"}, Kept{held, "its lock is held"},
                          Kept{other, "not a document"}, Kept{deeper, "in a subfolder"},
                          Kept{outside, "reached through a link"}})
        EXPECT_TRUE(fs::exists(k.path)) << k.why;
    EXPECT_TRUE(fs::is_symlink(bak / "Link.vxd")) << "the link itself is no backup either";
    lock->Release();
}

TEST_F(BackupFolderTest, NoDaysOrAKeptFolderDeleteNothing) {
    const fs::path old = Make(bak / "Old.vxd", 400 * kDay);
    EXPECT_TRUE(PurgeBackups(bak.wstring(), 0, now, {}).empty());
    // The backup folder set to the model or sample folder, written another way.
    EXPECT_TRUE(PurgeBackups(bak.wstring(), 7, now, {L"", (root.path / "Sub" / ".." / "BAK/").wstring()}).empty());
    EXPECT_TRUE(PurgeBackups(L"", 7, now, {}).empty());
    EXPECT_TRUE(fs::exists(old));
    EXPECT_EQ(PurgeBackups(bak.wstring(), 7, now, {root.path.wstring()}), std::vector<std::wstring>{L"Old.vxd"})
        << "a kept folder above the backup folder keeps nothing in it";
}

TEST_F(BackupFolderTest, TheListIsSortedWithoutCaseAndShowsTheLocalTime) {
    Make(bak / "beta.vxd", kDay);
    Make(bak / "Alpha.vxd", kDay);
    Make(bak / "Gamma.vxd", kDay);
    Make(bak / "skip.txt", kDay);
    fs::create_directories(bak / "folder.vxd");
    const std::vector<std::wstring> lines = ListBackups(bak.wstring());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(BackupNameOf(lines[0]), L"Alpha.vxd");
    EXPECT_EQ(BackupNameOf(lines[1]), L"beta.vxd");
    EXPECT_EQ(BackupNameOf(lines[2]), L"Gamma.vxd");
    // "name| dd.mm.yy HH:MM" of the file's local write time.
    const time_t t = static_cast<time_t>(now - kDay);
    struct tm local {};
    localtime_r(&t, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%d.%m.%y %H:%M", &local);
    EXPECT_EQ(lines[0], L"Alpha.vxd| " + std::wstring(stamp, stamp + strlen(stamp)));
    EXPECT_TRUE(ListBackups((root.path / "missing").wstring()).empty());
}

}  // namespace
}  // namespace lumora::test
