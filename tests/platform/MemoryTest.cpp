#include <gtest/gtest.h>

#include "platform/Memory.h"

namespace lumora {
namespace {

TEST(HugePageHeap, RestartsOnlyToAddTheSetting) {
    const std::string advised = "always [madvise] never";
    struct Case {
        const char* tunables;
        std::string mode;
        bool secure;
        std::string expected;
    } cases[] = {
        {nullptr, advised, false, "glibc.malloc.hugetlb=1"},
        {"", advised, false, "glibc.malloc.hugetlb=1"},
        // Other settings are kept, in their order.
        {"glibc.malloc.arena_max=2", advised, false, "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        // The user's own choice for the heap stands, also where it says no.
        {"glibc.malloc.hugetlb=0", advised, false, ""},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", advised, false, ""},
        // A longer name that begins alike is another setting.
        {"glibc.malloc.hugetlbx=1", advised, false, "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
        // Huge pages for everything already, never, or not known here.
        {nullptr, "[always] madvise never", false, ""},
        {nullptr, "always madvise [never]", false, ""},
        {nullptr, "", false, ""},
        // Raised rights: the loader drops the setting and the restart would loop.
        {nullptr, advised, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HugePageHeapTunables(c.tunables, c.mode, c.secure), c.expected)
            << (c.tunables ? c.tunables : "(unset)") << " / " << c.mode << " / " << c.secure;
}

}  // namespace
}  // namespace lumora
