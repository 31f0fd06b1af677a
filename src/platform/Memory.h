// Hints to the system about large buffers of short life.
#pragma once

#include <cstddef>
#include <string>

namespace lumora {

// Asks that the pages of a large buffer, not yet touched, be backed by huge
// pages where the system offers them: a load of hundreds of megabytes then
// takes a few hundred page faults instead of a hundred thousand. Small
// buffers and systems without the facility are left alone.
void AdviseHugePages(void* data, size_t size);

// The allocator's own heap: every model object, text and list lives there,
// and on ordinary pages each fresh 4 KiB costs a page fault, which on a
// virtual machine is most of the time of loading or saving a large plan.
// The C library takes its huge-page setting only from the environment at
// start, so the program starts itself once more with the setting added
// when the system offers huge pages on request. Call it first in main,
// before any thread starts; it returns when there is nothing to do or the
// restart is not possible, and the program then runs as it is.
void UseHugePageHeap(char** argv);

// While one lives, the allocator grows the heap of the program's first
// thread by large steps, so that helper threads can fault the new room in
// before it is written (CPrefaulter::FollowHeap), and its calls into the
// system, each of which waits for such helpers, stay few. The first one
// also fixes the sizes from which blocks get mappings of their own at what
// the allocator reaches by itself after a large block was freed, since it
// stops adjusting them once the step is set. Whether the calling thread
// grows that heap at all: OnHeapThread.
class CHeapGrowth {
public:
    CHeapGrowth();
    ~CHeapGrowth();
    CHeapGrowth(const CHeapGrowth&) = delete;
    CHeapGrowth& operator=(const CHeapGrowth&) = delete;

    static bool OnHeapThread();
    static constexpr size_t kStep = size_t{64} << 20;

private:
    bool m_active;
};

// The decision alone: `tunables` is the current setting text (null when
// unset), `thpMode` the system's huge-page mode file, `secure` whether the
// program runs with raised rights (the setting is then dropped by the
// loader, and a restart would loop). Gives the setting text to start with,
// or an empty text when no restart is wanted.
std::string HugePageHeapTunables(const char* tunables, const std::string& thpMode, bool secure);

}  // namespace lumora
