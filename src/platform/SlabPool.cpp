#include "platform/SlabPool.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "platform/Memory.h"

namespace lumora {

namespace {
constexpr size_t kLine = 64;
}

// The header at the start of a block; blocks are aligned to their size so
// that a slot finds its block by masking its address.
struct CSlabPool::Block {
    Block* prev = nullptr;
    Block* next = nullptr;
    void* freeList = nullptr;  // freed slots, each holding the next
    size_t used = 0;           // slots handed out and not freed
    size_t bumped = 0;         // slots ever handed out; the rest are untouched
    bool open = false;         // on the list of blocks with room
};

static_assert(sizeof(void*) <= kLine);

CSlabPool::CSlabPool(size_t slotSize)
    : m_slotSize((slotSize + kLine - 1) / kLine * kLine),
      m_slotsPerBlock((kBlockSize - (sizeof(Block) + kLine - 1) / kLine * kLine) / m_slotSize) {}

CSlabPool::~CSlabPool() {
    // Only a pool whose slots are all free gives its blocks back; slots
    // still in use stay valid.
    if (m_live != 0) return;
    while (Block* b = m_open) {
        Unlink(b);
        ::munmap(b, kBlockSize);
    }
}

CSlabPool::Block* CSlabPool::NewBlock() {
    if (m_slotsPerBlock == 0) throw std::bad_alloc();
    // Twice the size, then the aligned block is kept and the rest unmapped.
    void* raw = ::mmap(nullptr, 2 * kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kBlockSize - 1) & ~(uintptr_t{kBlockSize} - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    if (const uintptr_t tail = start + 2 * kBlockSize - (aligned + kBlockSize)) {
        ::munmap(reinterpret_cast<void*>(aligned + kBlockSize), tail);
    }
    AdviseHugePages(reinterpret_cast<void*>(aligned), kBlockSize);
    auto* b = new (reinterpret_cast<void*>(aligned)) Block;
    ++m_blocks;
    return b;
}

void CSlabPool::Unlink(Block* b) {
    if (!b->open) return;
    (b->prev ? b->prev->next : m_open) = b->next;
    if (b->next) b->next->prev = b->prev;
    b->prev = b->next = nullptr;
    b->open = false;
}

void* CSlabPool::Allocate() {
    std::lock_guard lock(m_mutex);
    Block* b = m_open;
    if (!b) {
        b = NewBlock();
        b->open = true;
        m_open = b;
    }
    // A block emptied by frees holds all its slots on its free list; a new
    // one has none there.
    if (b->used == 0 && b->freeList) --m_emptyBlocks;
    void* slot;
    if (b->freeList) {
        slot = b->freeList;
        b->freeList = *static_cast<void**>(slot);
    } else {
        const size_t first = (sizeof(Block) + kLine - 1) / kLine * kLine;
        slot = reinterpret_cast<char*>(b) + first + b->bumped * m_slotSize;
        ++b->bumped;
    }
    ++b->used;
    ++m_live;
    if (!b->freeList && b->bumped == m_slotsPerBlock) Unlink(b);
    return slot;
}

void CSlabPool::Free(void* slot) {
    if (!slot) return;
    std::lock_guard lock(m_mutex);
    auto* b = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(slot) & ~(uintptr_t{kBlockSize} - 1));
    *static_cast<void**>(slot) = b->freeList;
    b->freeList = slot;
    --b->used;
    --m_live;
    // One empty block is kept, so that a task made and deleted again and
    // again at a block's edge does not map and unmap each time.
    if (b->used == 0 && m_emptyBlocks++ > 0) {
        --m_emptyBlocks;
        Unlink(b);
        --m_blocks;
        ::munmap(b, kBlockSize);
        return;
    }
    if (!b->open) {
        b->open = true;
        b->next = m_open;
        if (m_open) m_open->prev = b;
        m_open = b;
    }
}

size_t CSlabPool::LiveSlots() const {
    std::lock_guard lock(m_mutex);
    return m_live;
}

size_t CSlabPool::Blocks() const {
    std::lock_guard lock(m_mutex);
    return m_blocks;
}

}  // namespace lumora
