// Slots of one size carved from large blocks of fresh memory that ask for
// huge pages. Many objects of one class, the tasks of a large plan above
// all, then take a few page faults per block instead of one per page, sit
// side by side, and freed slots are reused before a new block is mapped.
#pragma once

#include <cstddef>
#include <mutex>

namespace lumora {

class CSlabPool {
public:
    // Every slot has `slotSize` bytes rounded up to a cache line.
    explicit CSlabPool(size_t slotSize);
    ~CSlabPool();
    CSlabPool(const CSlabPool&) = delete;
    CSlabPool& operator=(const CSlabPool&) = delete;

    // Throws std::bad_alloc when no block can be mapped.
    void* Allocate();
    // Takes back a slot of this pool; a block whose slots are all free goes
    // back to the system when another such block is kept already.
    void Free(void* slot);

    size_t SlotSize() const { return m_slotSize; }
    size_t SlotsPerBlock() const { return m_slotsPerBlock; }
    // Slots in use, and blocks mapped.
    size_t LiveSlots() const;
    size_t Blocks() const;

    static constexpr size_t kBlockSize = size_t{8} << 20;

private:
    struct Block;
    Block* NewBlock();
    void Unlink(Block* block);

    size_t m_slotSize;
    size_t m_slotsPerBlock;
    mutable std::mutex m_mutex;
    // Blocks with a free or never used slot, most recent first.
    Block* m_open = nullptr;
    size_t m_blocks = 0;
    size_t m_emptyBlocks = 0;
    size_t m_live = 0;
};

}  // namespace lumora
