// The stored image's Base64: the line rule of the save, read back by the
// system's base64 tool, and the lenient reading of the open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "TempFolder.h"
#include "platform/Base64.h"

namespace lumora::test {
namespace {

std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 37 + 11);
    return v;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

TEST(Base64, OurLinesDecodeWithTheSystemsToolAndItsLinesReadBack) {
    struct Case {
        size_t size;
        // The text's lines: characters of each, and whether it ends in CR LF.
        std::vector<size_t> lines;
        bool endsWithBreak;
    };
    const Case cases[] = {
        {0, {}, false},       {1, {4}, false},          {2, {4}, false},
        {57, {76}, true},     {58, {76, 4}, false},     {114, {76, 76}, true},
        {60, {76, 4}, false}, {200, {76, 76, 76, 40}, false},
    };
    TempFolder dir("lumora_base64");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<uint8_t> data = Bytes(c.size);
        const std::string text = EncodeBase64Lines(data);
        // The layout.
        std::vector<size_t> lines;
        size_t start = 0;
        while (start < text.size()) {
            const size_t br = text.find("\r\n", start);
            lines.push_back((br == std::string::npos ? text.size() : br) - start);
            start = br == std::string::npos ? text.size() : br + 2;
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0, c.endsWithBreak);
        if (c.size % 3) {
            EXPECT_EQ(text.back(), '=');
        }
        // base64 -d takes it once the CRs are gone.
        std::string unix = text;
        std::erase(unix, '\r');
        WriteFile(dir.path / "ours.b64", unix);
        const std::string decode = "base64 -d '" + (dir.path / "ours.b64").string() + "' > '" +
                                   (dir.path / "ours.bin").string() + "'";
        ASSERT_EQ(std::system(decode.c_str()), 0);
        const std::string back = ReadFile(dir.path / "ours.bin");
        EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end()), data);
        // The tool's own lines of 76 read back through the lenient decoder.
        WriteFile(dir.path / "theirs.bin", std::string(data.begin(), data.end()));
        const std::string encode = "base64 -w 76 '" + (dir.path / "theirs.bin").string() + "' > '" +
                                   (dir.path / "theirs.b64").string() + "'";
        ASSERT_EQ(std::system(encode.c_str()), 0);
        std::vector<uint8_t> read;
        ASSERT_TRUE(DecodeBase64Lenient(ReadFile(dir.path / "theirs.b64"), 1u << 20, read));
        EXPECT_EQ(read, data);
        ASSERT_TRUE(DecodeBase64Lenient(std::wstring(text.begin(), text.end()), 1u << 20, read));
        EXPECT_EQ(read, data);
    }
}

TEST(Base64, TheReaderSkipsWhatIsNotBase64AndRefusesAnImageOverItsLimit) {
    struct Case {
        std::wstring text;
        std::string bytes;
    };
    const Case cases[] = {
        {L"TWFu", "Man"},
        {L"T W\r\nF\tu", "Man"},
        {L"TWE=", "Ma"},
        {L"TQ==", "M"},
        // "=" is skipped wherever it stands: the bits run on.
        {L"TQ==TWFu", std::string("M\x04\xD6\x16", 4)},
        {L"T\u00e4W\u20acFu!", "Man"},
        {L"", ""},
        {L"T", ""},  // six bits make no byte
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out = {1, 2, 3};
        ASSERT_TRUE(DecodeBase64Lenient(c.text, 100, out));
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes);
    }
    std::vector<uint8_t> out = {1};
    EXPECT_TRUE(DecodeBase64Lenient(std::string_view("TWFuTWFu"), 6, out));
    EXPECT_FALSE(DecodeBase64Lenient(std::string_view("TWFuTWFuTQ"), 6, out));
    EXPECT_TRUE(out.empty());
    // Twenty megabytes of text against a limit of one: refused before any
    // room is made.
    const std::string big(20u << 20, 'A');
    std::vector<uint8_t> none;
    EXPECT_FALSE(DecodeBase64Lenient(big, 1u << 20, none));
    EXPECT_EQ(none.capacity(), 0u);
}

}  // namespace
}  // namespace lumora::test
