// The backup copy of a save: its name in the backup folder, replaced or
// numbered, its content, and the saves that make none.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "platform/FileLock.h"
#include "platform/Resources.h"

namespace lumora::test {
namespace {

class DocumentBackupTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        bak = dir.path / "bak";
        fs::create_directories(bak);
        CVexoDoc::BAKFolder = bak.wstring();
        CVexoDoc::RemoveBAKFile = true;
        CVexoDoc::BAKBackupOn = true;
    }
    void TearDown() override {
        CVexoLockList::Instance().ReleaseAll();
        CVexoDoc::BAKFolder.clear();
        CVexoDoc::CommonDataFolder.clear();
        CVexoDoc::RemoveBAKFile = true;
        DocumentTest::TearDown();
    }
    // The names in the backup folder, sorted.
    std::vector<std::string> Backups() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(bak)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool Save(CVexoDoc& doc, const std::string& name) {
        const std::wstring path = dir.File(name);
        return doc.DoSave(&path, true);
    }
    fs::path bak;
};

TEST_F(DocumentBackupTest, ASaveWritesABackupWithTheContentBeingSaved) {
    CVexoDoc doc;
    doc.KeyText = L"first";
    ASSERT_TRUE(Save(doc, "Plan.vxd"));
    doc.KeyText = L"second";
    ASSERT_TRUE(Save(doc, "Plan.vxd"));
    // One backup of that name, replaced by each save.
    EXPECT_EQ(Backups(), std::vector<std::string>{"Plan.vxd"});
    EXPECT_EQ(doc.BackupPath, (bak / "Plan.vxd").wstring());
    CVexoDoc backup;
    backup.PathName = doc.BackupPath;
    backup.LoadFromStorage();
    ASSERT_TRUE(backup.LoadAccepted);
    EXPECT_EQ(backup.KeyText, L"second");
}

TEST_F(DocumentBackupTest, KeptBackupsAreNumberedAfterTheirNameWithoutNumbers) {
    CVexoDoc::RemoveBAKFile = false;
    CVexoDoc doc;
    ASSERT_TRUE(Save(doc, "Plan (3).vxd"));
    EXPECT_EQ(Backups(), std::vector<std::string>{"Plan (3).vxd"});
    ASSERT_TRUE(Save(doc, "Plan (3).vxd"));
    ASSERT_TRUE(Save(doc, "Plan (3).vxd"));
    EXPECT_EQ(Backups(), (std::vector<std::string>{"Plan (1).vxd", "Plan (2).vxd", "Plan (3).vxd"}));
    // Another extension keeps the document extension in the backup.
    CVexoDoc site;
    ASSERT_TRUE(Save(site, "Site.vxk"));
    EXPECT_TRUE(fs::exists(bak / "Site.vxd"));
}

TEST_F(DocumentBackupTest, SavesWithoutABackup) {
    struct Case {
        const char* name;
        std::function<void(CVexoDoc&)> set;
    };
    const Case cases[] = {
        {"backups off", [](CVexoDoc&) { CVexoDoc::BAKBackupOn = false; }},
        {"autosave", [](CVexoDoc& d) { d.AutoSaveInProgress = true; }},
        {"several projects", [](CVexoDoc& d) { d.MultiProject = true; }},
        {"no backup folder", [this](CVexoDoc&) { CVexoDoc::BAKFolder = (dir.path / "missing").wstring(); }},
    };
    for (const Case& c : cases) {
        CVexoDoc doc;
        c.set(doc);
        EXPECT_TRUE(Save(doc, "Plan.vxd")) << c.name;
        EXPECT_TRUE(Backups().empty()) << c.name;
        EXPECT_TRUE(doc.BackupPath.empty()) << c.name;
        CVexoDoc::BAKBackupOn = true;
        CVexoDoc::BAKFolder = bak.wstring();
        doc.OnCloseDocument();
    }
    // A missing folder after a backup was made keeps the earlier path.
    CVexoDoc doc;
    ASSERT_TRUE(Save(doc, "Plan.vxd"));
    fs::remove_all(bak);
    ASSERT_TRUE(Save(doc, "Plan.vxd"));
    EXPECT_EQ(doc.BackupPath, (bak / "Plan.vxd").wstring());
}

TEST_F(DocumentBackupTest, AFailedBackupIsReportedAndTheSaveGoesOn) {
    // A folder in the place of the backup file: it can be neither removed
    // nor written.
    fs::create_directories(bak / "Plan.vxd" / "inside");
    CVexoDoc doc;
    doc.KeyText = L"kept";
    ASSERT_TRUE(Save(doc, "Plan.vxd"));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NE(host.shown[0].text.find(LoadResString(61698)), std::wstring::npos);
    CVexoDoc saved;
    saved.PathName = dir.File("Plan.vxd");
    saved.LoadFromStorage();
    EXPECT_EQ(saved.KeyText, L"kept");
}

TEST_F(DocumentBackupTest, TheBackupFolderIsMadeBesideTheAutosaveFolder) {
    const fs::path common = dir.path / "common";
    fs::create_directories(common / "AutoSave");
    CVexoDoc::CommonDataFolder = common.wstring();
    CVexoDoc::BAKFolder = (common / "AutoSave" / "BAK").wstring();
    CVexoDoc doc;
    ASSERT_TRUE(Save(doc, "Plan.vxd"));
    EXPECT_TRUE(fs::exists(common / "AutoSave" / "BAK" / "Plan.vxd"));
}


// A backup that someone has open is not replaced: the save writes the next
// numbered one, and the open one and its lock stay as they were.
TEST_F(DocumentBackupTest, ABackupThatIsOpenIsNotReplaced) {
    CVexoDoc doc;
    doc.KeyText = L"first";
    ASSERT_TRUE(Save(doc, "Plan.vxd"));
    const fs::path first = bak / "Plan.vxd";
    const std::vector<uint8_t> firstBytes = ReadBytes(first.wstring());
    const std::wstring lockPath = FileExtensionTag(first.wstring());
    std::unique_ptr<CHeldLockFile> other = CHeldLockFile::Acquire(lockPath);
    ASSERT_NE(other, nullptr);
    CLockRecord theirs;
    theirs.SetUserName(L"colleague");
    ASSERT_TRUE(other->Write(theirs.ToBytes()));

    doc.KeyText = L"second";
    ASSERT_TRUE(Save(doc, "Plan.vxd"));
    EXPECT_EQ(ReadBytes(first.wstring()), firstBytes);
    EXPECT_EQ(ReadBytes(lockPath), theirs.ToBytes());
    EXPECT_EQ(doc.BackupPath, (bak / "Plan (1).vxd").wstring());
    CVexoDoc backup;
    backup.PathName = doc.BackupPath;
    backup.LoadFromStorage();
    ASSERT_TRUE(backup.LoadAccepted);
    EXPECT_EQ(backup.KeyText, L"second");
    other->Release();
    EXPECT_FALSE(fs::exists(FileExtensionTag(doc.BackupPath))) << "the lock of the write goes with it";
}

}  // namespace
}  // namespace lumora::test
