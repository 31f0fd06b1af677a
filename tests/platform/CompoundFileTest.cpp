#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/CompoundFile.h"
#include "platform/Exceptions.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

class TempDir {
public:
    TempDir() {
        std::string t = (fs::temp_directory_path() / "lumora_cf_XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(CompoundFile, StreamsAndStoragesRoundTripThroughMemory) {
    CCompoundWriter w;
    // Small streams live in the short-sector area, large ones in full
    // sectors; both must come back unchanged.
    w.SetStream(L"Contents", Bytes(100, 1));
    w.SetStream(L"ContentsRev153", Bytes(70000, 2));
    w.SetStream(L"Empty", {});
    w.Storage(L"Item1").SetStream(L"Data", Bytes(10, 3));
    w.SetStream(L"Contents", Bytes(5000, 4));  // replaced, keeps its place

    auto r = CCompoundReader::OpenMemory(w.ToBytes());
    const auto names = r->ListNames();
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(*r->ReadStream(L"Contents", 1 << 20), Bytes(5000, 4));
    EXPECT_EQ(*r->ReadStream(L"ContentsRev153", 1 << 20), Bytes(70000, 2));
    EXPECT_EQ(r->StreamSize(L"Empty"), 0);
    EXPECT_TRUE(r->ReadStream(L"Empty", 10)->empty());
    EXPECT_FALSE(r->ReadStream(L"Missing", 10).has_value());
    EXPECT_EQ(r->StreamSize(L"Missing"), -1);
    EXPECT_TRUE(r->HasStorage(L"Item1"));
    EXPECT_FALSE(r->HasStream(L"Item1"));
    auto item = r->OpenStorage(L"Item1");
    ASSERT_TRUE(item);
    EXPECT_EQ(*item->ReadStream(L"Data", 100), Bytes(10, 3));
    EXPECT_EQ(r->OpenStorage(L"Contents"), nullptr);
    // A stream above the caller's limit is refused before it is read.
    EXPECT_THROW(r->ReadStream(L"ContentsRev153", 1000), CFileException);
}

TEST(CompoundFile, ForeignAndDamagedBytesAreRefused) {
    EXPECT_THROW(CCompoundReader::OpenMemory({}), CFileException);
    EXPECT_THROW(CCompoundReader::OpenMemory(Bytes(4096, 9)), CFileException);
    CCompoundWriter w;
    w.SetStream(L"Contents", Bytes(100, 1));
    auto bytes = w.ToBytes();
    bytes.resize(520);  // the header survives, the directory does not
    try {
        auto r = CCompoundReader::OpenMemory(bytes);
        // A reader that opened the header must still fail on the stream.
        EXPECT_FALSE(r->ReadStream(L"Contents", 1000).has_value() && r->ReadStream(L"Contents", 1000)->size() == 100);
    } catch (const CFileException&) {
    }
}

TEST(CompoundFile, SavingReplacesTheFileOnlyWhenComplete) {
    TempDir dir;
    const fs::path target = dir.path / "plan.vxd";
    {
        std::ofstream(target) << "old contents";
    }
    ::chmod(target.c_str(), 0640);
    CCompoundWriter w;
    w.SetStream(L"Contents", Bytes(300, 5));
    EXPECT_EQ(w.CommitToFile(target.wstring()), 1);
    auto r = CCompoundReader::OpenFile(target.wstring());
    EXPECT_EQ(*r->ReadStream(L"Contents", 1000), Bytes(300, 5));
    struct stat st{};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    // A passing error is tried again; the attempts are reported.
    SetFileCommitFault([](int attempt) { return attempt < 3 ? EIO : 0; });
    w.SetStream(L"Contents", Bytes(10, 6));
    EXPECT_EQ(w.CommitToFile(target.wstring(), 3), 3);
    EXPECT_EQ(*CCompoundReader::OpenFile(target.wstring())->ReadStream(L"Contents", 1000), Bytes(10, 6));

    // An error that keeps coming, or one that cannot pass, fails the save
    // and leaves the old file as it was.
    const auto before = ReadAll(target);
    for (int err : {EIO, ENOSPC}) {
        int calls = 0;
        SetFileCommitFault([&](int) {
            ++calls;
            return err;
        });
        w.SetStream(L"Contents", Bytes(20, 7));
        try {
            w.CommitToFile(target.wstring(), 3);
            ADD_FAILURE() << "the save reported success";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.GetOsError(), err);
        }
        EXPECT_EQ(calls, err == EIO ? 3 : 1);
        EXPECT_EQ(ReadAll(target), before);
    }
    SetFileCommitFault(nullptr);

    // A folder that cannot be written: the error reaches the caller.
    EXPECT_THROW(w.CommitToFile((dir.path / "missing" / "x.vxd").wstring()), CFileException);
    EXPECT_THROW(CCompoundReader::OpenFile((dir.path / "none.vxd").wstring()), CFileException);
    {
        std::ofstream(dir.path / "text.vxd") << "not a compound file";
    }
    try {
        CCompoundReader::OpenFile((dir.path / "text.vxd").wstring());
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), CFileException::invalidFile);
    }
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

// A written copy that cannot take the file's place (a folder stands where
// the file goes): the failure says so and why, not a bare "file error", and
// leaves nothing beside the target.
TEST(CompoundFile, AFailedReplaceSaysWhatFailedAndWhy) {
    TempDir dir;
    const fs::path target = dir.path / "plan.vxd";
    fs::create_directories(target / "inside");
    CCompoundWriter w;
    w.SetStream(L"Contents", Bytes(30, 1));
    try {
        w.CommitToFile(target.wstring());
        ADD_FAILURE() << "the save reported success";
    } catch (const CFileException& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("the saved copy could not replace the file " + target.string()), std::string::npos) << what;
        EXPECT_NE(what.find(std::strerror(static_cast<int>(e.GetOsError()))), std::string::npos) << what;
        EXPECT_EQ(what.find("file error"), std::string::npos) << what;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace lumora
