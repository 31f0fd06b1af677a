#include "platform/SlabPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Prefault.h"
#include "WaitUntil.h"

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
    for (const Case c : {Case{1, 64}, Case{64, 64}, Case{65, 128}, Case{384, 384}, Case{500, 576}, Case{2048, 2112}, Case{5544, 5568}}) {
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

namespace {
struct Pooled {
    char bytes[3000];
};
struct Unpooled {
    char bytes[3000];
};
}  // namespace

// Reserved room is mapped at once and taken before anything else is mapped;
// what a reservation did not use goes back when it ends.
TEST(SlabPoolTest, ReservedBlocksAreTakenFirstAndUnusedOnesGoBack) {
    struct Case {
        size_t made, reserved, used;
    };
    for (const Case c : {Case{1, 2000, 2000}, Case{1, 5000, 1200}, Case{3000, 100, 100}, Case{10, 0, 5}}) {
        CSlabPool pool(3000);
        const size_t per = pool.SlotsPerBlock();
        std::vector<void*> slots;
        for (size_t i = 0; i < c.made; ++i) slots.push_back(pool.Allocate());
        const size_t blocksBefore = pool.Blocks();
        const size_t freeBefore = blocksBefore * per - c.made;
        pool.Reserve(c.reserved, nullptr);
        const size_t spare = c.reserved > freeBefore ? (c.reserved - freeBefore + per - 1) / per : 0;
        EXPECT_EQ(pool.SpareBlocks(), spare) << c.made << " " << c.reserved;
        EXPECT_EQ(pool.Blocks(), blocksBefore);
        for (size_t i = 0; i < c.used; ++i) slots.push_back(pool.Allocate());
        const size_t needed = (c.made + c.used + per - 1) / per;
        EXPECT_EQ(pool.Blocks(), needed);
        EXPECT_EQ(pool.Blocks() + pool.SpareBlocks(), std::max(needed, blocksBefore + spare));
        FillAndCheck(slots, 3000);
        // Freeing everything while the reservation runs keeps every block.
        const size_t inUse = pool.Blocks();
        for (void* s : slots) pool.Free(s);
        EXPECT_EQ(pool.Blocks(), inUse);
        pool.EndReserve(nullptr);
        EXPECT_EQ(pool.SpareBlocks(), 0u);
        EXPECT_EQ(pool.Blocks(), 1u);
        EXPECT_EQ(pool.LiveSlots(), 0u);
    }
}

// A reservation finds the pool by the class and leaves nothing behind.
TEST(SlabPoolTest, ReservationsFindThePoolOfTheirClass) {
    if (!kSlabPooled) GTEST_SKIP() << "objects take the ordinary heap under the address checker";
    CSlabPool& pool = SlabPoolOf<Pooled>();
    EXPECT_EQ(CSlabPool::ForClass(typeid(Pooled)), &pool);
    EXPECT_EQ(CSlabPool::ForClass(typeid(Unpooled)), nullptr);
    const size_t per = pool.SlotsPerBlock();
    {
        CSlotReservation ahead;
        ahead.Start(typeid(Unpooled), 10 * per);  // no pool: nothing to do
        ahead.Start(typeid(Pooled), 10);          // too few to bother
        EXPECT_EQ(pool.SpareBlocks(), 0u);
    }
    std::vector<void*> slots;
    {
        CSlotReservation ahead;
        ahead.Start(typeid(Pooled), 3 * per);
        EXPECT_EQ(pool.SpareBlocks(), 3u);
        for (size_t i = 0; i < per + 1; ++i) slots.push_back(SlabNew<Pooled>(sizeof(Pooled)));
        EXPECT_EQ(pool.SpareBlocks(), 1u);
        if (CPrefaulter::Available()) {
            // The helpers faulted in the blocks taken into use at least.
            test::WaitUntil([&] { return ahead.Prefaulted() >= 2 * CSlabPool::kBlockSize; }, std::chrono::seconds(30),
                            std::chrono::milliseconds(2));
            EXPECT_GE(ahead.Prefaulted(), 2 * CSlabPool::kBlockSize);
        }
    }
    EXPECT_EQ(pool.SpareBlocks(), 0u);
    EXPECT_EQ(pool.Blocks(), 2u);
    for (void* s : slots) SlabDelete<Pooled>(s, sizeof(Pooled));
    EXPECT_EQ(pool.Blocks(), 1u);
    EXPECT_EQ(pool.LiveSlots(), 0u);
}
