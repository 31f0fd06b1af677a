#include <gtest/gtest.h>

#include "platform/FilePath.h"

namespace lumora {
namespace {

TEST(FilePath, TextsThatNameNoCharacterBecomePathsWithoutThrowing) {
    struct Case {
        std::wstring text;
        std::wstring back;
    } cases[] = {
        {L"/tmp/plan.vxd", L"/tmp/plan.vxd"},
        {L"/tmp/Työmaa \u20ac \U0001F3D7.vxd", L"/tmp/Työmaa \u20ac \U0001F3D7.vxd"},
        {L"/tmp/\xD800.vxd", L"/tmp/\uFFFD.vxd"},
        {L"/tmp/a\xDC00" L"b.vxd", L"/tmp/a\uFFFDb.vxd"},
        {std::wstring(L"/tmp/") + static_cast<wchar_t>(0x110000), L"/tmp/\uFFFD"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        std::filesystem::path p;
        ASSERT_NO_THROW(p = PathOf(c.text));
        EXPECT_EQ(TextOf(p), c.back);
        EXPECT_NO_THROW(CanonicalPath(c.text));
    }
    // A name on disk that is not UTF-8 comes back as a text too.
    EXPECT_EQ(TextOf(std::filesystem::path(std::string("/tmp/\xFF" "x"))), L"/tmp/\uFFFDx");
}

}  // namespace
}  // namespace lumora
