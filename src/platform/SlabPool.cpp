#include "platform/SlabPool.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/Memory.h"
#include "platform/Prefault.h"

namespace lumora {

namespace {
constexpr size_t kLine = 64;

// How far the helpers of a reservation may run ahead of the blocks taken
// into use.
constexpr size_t kPrefaultLead = size_t{64} << 20;

struct PoolRegistry {
    std::mutex mutex;
    std::vector<std::pair<std::type_index, CSlabPool*>> pools;
};

// Never destroyed, like the pools it lists.
PoolRegistry& Registry() {
    static PoolRegistry* registry = new PoolRegistry;
    return *registry;
}

// `count` blocks of kBlockSize, each aligned to its size, in one mapping;
// null when the system refuses.
char* MapBlocks(size_t count) {
    const size_t size = count * CSlabPool::kBlockSize;
    // One block more, then the aligned run is kept and the rest unmapped.
    void* raw = ::mmap(nullptr, size + CSlabPool::kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + CSlabPool::kBlockSize - 1) & ~(uintptr_t{CSlabPool::kBlockSize} - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    if (const uintptr_t tail = start + CSlabPool::kBlockSize - aligned) {
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    }
    AdviseHugePages(reinterpret_cast<void*>(aligned), size);
    return reinterpret_cast<char*>(aligned);
}

}  // namespace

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

size_t CSlabPool::FirstSlot() { return (sizeof(Block) + kLine - 1) / kLine * kLine; }

namespace {

// Whole cache lines; a multiple of eight lines gets one more, since with such
// a stride the same member of every object falls into a few cache sets only,
// and a pass over one member of many objects would keep evicting itself.
size_t SlotBytes(size_t size) {
    size_t lines = (size + kLine - 1) / kLine;
    if (lines % 8 == 0) ++lines;
    return lines * kLine;
}

}  // namespace

CSlabPool::CSlabPool(size_t slotSize, const std::type_info* cls)
    : m_slotSize(SlotBytes(slotSize)),
      m_slotsPerBlock((kBlockSize - FirstSlot()) / m_slotSize) {
    if (cls) {
        PoolRegistry& r = Registry();
        std::lock_guard lock(r.mutex);
        r.pools.emplace_back(std::type_index(*cls), this);
    }
}

CSlabPool::~CSlabPool() {
    {
        PoolRegistry& r = Registry();
        std::lock_guard lock(r.mutex);
        std::erase_if(r.pools, [this](const auto& entry) { return entry.second == this; });
    }
    // Only a pool whose slots are all free gives its blocks back; slots
    // still in use stay valid.
    if (m_live != 0) return;
    while (Block* b = m_open) {
        Unlink(b);
        ::munmap(b, kBlockSize);
    }
    for (void* b : m_spare) ::munmap(b, kBlockSize);
}

CSlabPool* CSlabPool::ForClass(const std::type_info& cls) {
    PoolRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    for (const auto& [type, pool] : r.pools)
        if (type == std::type_index(cls)) return pool;
    return nullptr;
}

CSlabPool::Block* CSlabPool::NewBlock() {
    if (m_slotsPerBlock == 0) throw std::bad_alloc();
    void* at;
    if (!m_spare.empty()) {
        at = m_spare.back();
        m_spare.pop_back();
        // The helpers may go one block further.
        if (m_prefaulter) m_prefaulter->Allow(kBlockSize);
    } else {
        at = MapBlocks(1);
        if (!at) throw std::bad_alloc();
    }
    auto* b = new (at) Block;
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

void CSlabPool::Release(Block* b) {
    Unlink(b);
    --m_blocks;
    ::munmap(b, kBlockSize);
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
        slot = reinterpret_cast<char*>(b) + FirstSlot() + b->bumped * m_slotSize;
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
    // again at a block's edge does not map and unmap each time. While a
    // reservation runs, helpers may still fault blocks in: none goes back.
    if (b->used == 0 && m_emptyBlocks++ > 0 && m_reserving == 0) {
        --m_emptyBlocks;
        Release(b);
        return;
    }
    if (!b->open) {
        b->open = true;
        b->next = m_open;
        if (m_open) m_open->prev = b;
        m_open = b;
    }
}

void CSlabPool::Reserve(size_t slots, CPrefaulter* prefaulter) {
    std::lock_guard lock(m_mutex);
    ++m_reserving;
    if (prefaulter && !m_prefaulter) {
        m_prefaulter = prefaulter;
        prefaulter->Pace(kPrefaultLead);
    } else {
        prefaulter = nullptr;  // one reservation at a time is helped
    }
    size_t room = m_spare.size() * m_slotsPerBlock;
    for (Block* b = m_open; b; b = b->next) {
        room += m_slotsPerBlock - b->used;
        // The never used end of a block in use comes first.
        if (prefaulter && b->bumped < m_slotsPerBlock) {
            char* untouched = reinterpret_cast<char*>(b) + FirstSlot() + b->bumped * m_slotSize;
            prefaulter->Add(untouched, reinterpret_cast<char*>(b) + kBlockSize - untouched);
        }
    }
    if (prefaulter) {
        for (auto it = m_spare.rbegin(); it != m_spare.rend(); ++it) prefaulter->Add(*it, kBlockSize);
    }
    if (room >= slots || m_slotsPerBlock == 0) return;
    const size_t count = (slots - room + m_slotsPerBlock - 1) / m_slotsPerBlock;
    // Taken from the end of m_spare: the first block to use goes last.
    char* run = MapBlocks(count);
    if (!run) throw std::bad_alloc();
    m_spare.reserve(m_spare.size() + count);
    m_spare.insert(m_spare.begin(), count, nullptr);
    for (size_t i = 0; i < count; ++i) m_spare[count - 1 - i] = run + i * kBlockSize;
    if (prefaulter) prefaulter->Add(run, count * kBlockSize);
}

void CSlabPool::EndReserve(CPrefaulter* prefaulter) {
    std::lock_guard lock(m_mutex);
    if (prefaulter && m_prefaulter == prefaulter) m_prefaulter = nullptr;
    if (m_reserving > 0) --m_reserving;
    if (m_reserving > 0) return;
    for (void* b : m_spare) ::munmap(b, kBlockSize);
    m_spare.clear();
    // Blocks emptied meanwhile go back but one.
    m_emptyBlocks = 0;
    for (Block* b = m_open; b;) {
        Block* next = b->next;
        if (b->used == 0) {
            if (m_emptyBlocks == 0)
                m_emptyBlocks = 1;
            else
                Release(b);
        }
        b = next;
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

size_t CSlabPool::SpareBlocks() const {
    std::lock_guard lock(m_mutex);
    return m_spare.size();
}

// --- Reservations ---

CSlotReservation::CSlotReservation() = default;

CSlotReservation::~CSlotReservation() { End(); }

void CSlotReservation::Start(const std::type_info& cls, size_t count) {
    if (m_pool || count == 0) return;
    CSlabPool* pool = CSlabPool::ForClass(cls);
    if (!pool || count > SIZE_MAX / pool->SlotSize() || count * pool->SlotSize() < kMinBytes) return;
    if (CPrefaulter::Available()) m_prefaulter = std::make_unique<CPrefaulter>();
    m_pool = pool;
    try {
        pool->Reserve(count, m_prefaulter.get());
    } catch (const std::bad_alloc&) {
        // No room set aside: the objects are made as without a reservation.
        End();
        return;
    }
    if (m_prefaulter && CPrefaulter::OnHeapThread()) m_prefaulter->FollowHeap();
}

void CSlotReservation::End() {
    if (!m_pool) return;
    if (m_prefaulter) m_prefaulter->Stop();
    m_pool->EndReserve(m_prefaulter.get());
    m_pool = nullptr;
    m_prefaulter.reset();
}

size_t CSlotReservation::Prefaulted() const { return m_prefaulter ? m_prefaulter->Done() : 0; }

}  // namespace lumora
