// Slots of one size carved from large blocks of fresh memory that ask for
// huge pages. Many objects of one class, the tasks of a large plan above
// all, then take a few page faults per block instead of one per page, sit
// side by side, and freed slots are reused before a new block is mapped.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <typeinfo>
#include <vector>

namespace lumora {

class CPrefaulter;

class CSlabPool {
public:
    // Every slot has `slotSize` bytes rounded up to a cache line. A pool
    // given a class is found again by it (ForClass).
    explicit CSlabPool(size_t slotSize, const std::type_info* cls = nullptr);
    ~CSlabPool();
    CSlabPool(const CSlabPool&) = delete;
    CSlabPool& operator=(const CSlabPool&) = delete;

    // Throws std::bad_alloc when no block can be mapped.
    void* Allocate();
    // Takes back a slot of this pool; a block whose slots are all free goes
    // back to the system when another such block is kept already.
    void Free(void* slot);

    // Maps, without touching them, the blocks for `slots` slots beyond those
    // free now, and hands every page not yet written, in the order Allocate
    // will use them, to `prefaulter` (when given), which is paced to run a
    // little ahead of the blocks taken into use. Until EndReserve no block
    // is given back, so that the ranges handed on stay mapped. Throws
    // std::bad_alloc when the blocks cannot be mapped; EndReserve is due
    // all the same.
    void Reserve(size_t slots, CPrefaulter* prefaulter);
    // Ends a Reserve, after its prefaulter stopped: blocks never taken into
    // use and blocks without a slot in use go back to the system but one.
    void EndReserve(CPrefaulter* prefaulter);

    size_t SlotSize() const { return m_slotSize; }
    size_t SlotsPerBlock() const { return m_slotsPerBlock; }
    // Slots in use, and blocks taken into use.
    size_t LiveSlots() const;
    size_t Blocks() const;
    // Blocks mapped by Reserve and not yet taken into use.
    size_t SpareBlocks() const;

    // The pool made for exactly this class, or null.
    static CSlabPool* ForClass(const std::type_info& cls);

    static constexpr size_t kBlockSize = size_t{8} << 20;

private:
    struct Block;
    // Offset of the first slot in a block, behind its header.
    static size_t FirstSlot();
    Block* NewBlock();
    void Unlink(Block* block);
    void Release(Block* block);

    size_t m_slotSize;
    size_t m_slotsPerBlock;
    mutable std::mutex m_mutex;
    // Blocks with a free or never used slot, most recent first.
    Block* m_open = nullptr;
    size_t m_blocks = 0;
    // Blocks whose slots were all handed out once and are all free again.
    size_t m_emptyBlocks = 0;
    size_t m_live = 0;
    // Reserved blocks, the next to take into use last.
    std::vector<void*> m_spare;
    int m_reserving = 0;
    CPrefaulter* m_prefaulter = nullptr;
};

// Objects of exactly class T from one pool of its own (a derived class has
// another size and takes the ordinary heap). The address checker sees
// every object on its own when they come from the ordinary heap.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSlabPooled = false;
#else
inline constexpr bool kSlabPooled = true;
#endif

template <class T>
CSlabPool& SlabPoolOf() {
    // Never destroyed: objects of static lifetime may outlive every other
    // static.
    static CSlabPool* pool = new CSlabPool(sizeof(T), &typeid(T));
    return *pool;
}

template <class T>
void* SlabNew(size_t size) {
    static_assert(alignof(T) <= 64, "slots start at a cache line");
    if (kSlabPooled && size == sizeof(T)) return SlabPoolOf<T>().Allocate();
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(size, std::align_val_t(alignof(T)));
    return ::operator new(size);
}

template <class T>
void SlabDelete(void* object, size_t size) {
    if (kSlabPooled && size == sizeof(T)) {
        SlabPoolOf<T>().Free(object);
        return;
    }
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) ::operator delete(object, size, std::align_val_t(alignof(T)));
    else ::operator delete(object, size);
}

// Room for `count` more objects of the class `cls`, made now and faulted
// in by helper threads while the caller makes the objects one by one; on
// the program's first thread the helpers also fault in the heap as it
// grows, since such objects hold texts and lists of their own.
// Nothing happens for a class without a pool or for a few objects. The
// helpers are stopped and joined when the reservation ends, also when the
// caller leaves by an exception.
class CSlotReservation {
public:
    CSlotReservation();
    ~CSlotReservation();
    CSlotReservation(const CSlotReservation&) = delete;
    CSlotReservation& operator=(const CSlotReservation&) = delete;

    void Start(const std::type_info& cls, size_t count);
    void End();
    // Bytes the helpers faulted in so far.
    size_t Prefaulted() const;

    // Below this many bytes the slots are left to be faulted in as written.
    static constexpr size_t kMinBytes = size_t{4} << 20;

private:
    CSlabPool* m_pool = nullptr;
    std::unique_ptr<CPrefaulter> m_prefaulter;
};

}  // namespace lumora
