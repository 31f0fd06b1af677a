#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "AppFixture.h"
#include "document/LockRecord.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

std::vector<char> SampleBytes() {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    const fs::path root = source ? fs::path(source) : fs::path(__FILE__).parent_path().parent_path().parent_path();
    std::ifstream in(root / "samples" / "Sample.vxd", std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// A damaged copy of the sample named on the command line: the program
// says so, starts on a new document and leaves the file as it was.
TEST(DamagedFile, AStartOnADamagedSampleTellsAndGoesOnWithANewDocument) {
    const std::vector<char> sample = SampleBytes();
    ASSERT_GT(sample.size(), 4096u);
    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    std::vector<char> flipped = sample;
    // Inside the first stored stream: the file's slack sectors are not
    // read, and flipping there damages nothing.
    for (size_t k = 1024; k < 1024 + 64; ++k) flipped[k] = static_cast<char>(~flipped[k]);
    const std::vector<Case> cases = {
        {"truncated", std::vector<char>(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(sample.size() / 2))},
        {"flipped", flipped},
        {"header only", std::vector<char>(sample.begin(), sample.begin() + 512)},
    };
    for (const Case& c : cases) {
        StubApp a;
        const std::wstring path = TextOf(a.folders.Root / "Damaged.vxd");
        {
            std::ofstream out(PathOf(path), std::ios::binary);
            out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        }
        a.app->CommandLine = {path};
        ASSERT_TRUE(a.app->InitInstance()) << c.what;
        // One window, on a new document rather than the damaged one.
        ASSERT_EQ(a.ui.Frames.size(), 1u) << c.what;
        CVexoDoc* doc = a.ui.Frames[0]->GetActiveDocument();
        ASSERT_NE(doc, nullptr) << c.what;
        EXPECT_TRUE(doc->PathName.empty()) << c.what;
        EXPECT_FALSE(doc->Modified) << c.what;
        // A message named the failure.
        ASSERT_FALSE(a.messages.shown.empty()) << c.what;
        std::wstring all;
        for (const MessageRequest& m : a.messages.shown) all += m.text + L"\n";
        EXPECT_NE(all.find(path), std::wstring::npos) << c.what << ": " << ToUtf8(all);
        // The file is as it was, and nothing holds it.
        std::ifstream in(PathOf(path), std::ios::binary);
        EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(in), {}), c.bytes) << c.what;
        EXPECT_FALSE(CVexoLockList::Instance().Holds(path)) << c.what;
        a.app->ExitInstance();
    }
}

}  // namespace
}  // namespace lumora::test
