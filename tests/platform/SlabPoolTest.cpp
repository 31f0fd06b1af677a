#include "platform/SlabPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace lumora;

namespace {

// Fills every slot with its own byte, then checks that no slot was
// overwritten by another: slots of one pool never overlap.
void FillAndCheck(const std::vector<void*>& slots, size_t size) {
    for (size_t i = 0; i < slots.size(); ++i) std::memset(slots[i], static_cast<int>(i % 251), size);
    for (size_t i = 0; i < slots.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(slots[i]);
        ASSERT_EQ(bytes[0], i % 251) << "slot " << i;
        ASSERT_EQ(bytes[size - 1], i % 251) << "slot " << i;
    }
}

}  // namespace

TEST(SlabPoolTest, SlotsAreAlignedDistinctAndReused) {
    struct Case {
        size_t asked, slot;
    };
    for (const Case c : {Case{1, 64}, Case{64, 64}, Case{65, 128}, Case{5544, 5568}}) {
        CSlabPool pool(c.asked);
        EXPECT_EQ(pool.SlotSize(), c.slot) << c.asked;
        // Two and a half blocks' worth.
        const size_t n = pool.SlotsPerBlock() * 5 / 2;
        std::vector<void*> slots(n);
        for (auto& s : slots) s = pool.Allocate();
        EXPECT_EQ(pool.LiveSlots(), n);
        EXPECT_EQ(pool.Blocks(), 3u) << c.asked;
        for (void* s : slots) EXPECT_EQ(reinterpret_cast<uintptr_t>(s) % 64, 0u);
        std::vector<void*> sorted = slots;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        FillAndCheck(slots, c.asked);

        // Freed slots come back before a new block is taken.
        void* again = slots[7];
        pool.Free(again);
        EXPECT_EQ(pool.Allocate(), again);
        EXPECT_EQ(pool.Blocks(), 3u);

        // Emptied blocks go back to the system but one.
        for (void* s : slots) pool.Free(s);
        EXPECT_EQ(pool.LiveSlots(), 0u);
        EXPECT_EQ(pool.Blocks(), 1u) << c.asked;
        for (auto& s : slots) s = pool.Allocate();
        EXPECT_EQ(pool.Blocks(), 3u);
        FillAndCheck(slots, c.asked);
        for (void* s : slots) pool.Free(s);
    }
}

// A slot made and freed over and over at a block's edge keeps the block.
TEST(SlabPoolTest, OneEmptyBlockIsKept) {
    CSlabPool pool(256);
    std::vector<void*> full(pool.SlotsPerBlock());
    for (auto& s : full) s = pool.Allocate();
    ASSERT_EQ(pool.Blocks(), 1u);
    void* edge = pool.Allocate();
    EXPECT_EQ(pool.Blocks(), 2u);
    for (int i = 0; i < 3; ++i) {
        pool.Free(edge);
        EXPECT_EQ(pool.Blocks(), 2u);
        edge = pool.Allocate();
        EXPECT_EQ(pool.Blocks(), 2u);
    }
    pool.Free(edge);
    for (void* s : full) pool.Free(s);
    EXPECT_EQ(pool.Blocks(), 1u);
    EXPECT_EQ(pool.LiveSlots(), 0u);
}
