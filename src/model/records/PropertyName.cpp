#include "model/records/PropertyName.h"

#include <array>
#include <iterator>
#include <vector>

#include "model/records/archive/SerializeDetail.h"
#include "platform/Archive.h"

namespace lumora {

namespace {

// Names that the records of the many elements of a document write (tasks,
// assignments, links, places) and those of the pools, which are read as
// often as they are found in a file.
constexpr std::wstring_view kOtherNames[] = {
    L"Inherit",     L"CostStyle",       L"IncomeStyle",  L"UnitIncome", L"HourIncome",  L"TaskCal",   L"Overload",
    L"InUse",       L"WorkGroup",       L"DefUnitHour",  L"RATU",       L"Place3",      L"Place4",    L"Place5",
    L"StartTask",   L"EndTask",         L"StartInd",     L"FinishInd",  L"Type",        L"Res",       L"Hier",
    L"Memo",        L"Descr",           L"Line",         L"Font",       L"Angle",       L"MapData",   L"PlaceType",
    L"PoleSteps",   L"FullVertArea",    L"ForecastAmount"};

// Never destroyed: names of objects that outlive the statics point at it.
union EmptyText {
    constexpr EmptyText() : text() {}
    ~EmptyText() {}
    std::wstring text;
};
constinit EmptyText gEmpty;

class SharedNames {
public:
    struct Entry {
        std::wstring text;
        // The stored form: the head of an announced UTF-16 text and its units.
        std::vector<uint8_t> stored;
    };

    SharedNames() {
        m_entries.reserve(std::size(kTaskExtensionNames) + std::size(kOtherNames));
        for (std::wstring_view n : kTaskExtensionNames) Add(n);
        for (std::wstring_view n : kOtherNames) Add(n);
    }

    size_t Count() const noexcept { return m_entries.size(); }
    const Entry& At(size_t k) const noexcept { return m_entries[k]; }

    // The index of that name; -1 for none.
    int Find(std::wstring_view name) const noexcept {
        if (name.empty()) return -1;
        for (size_t h = Slot(name);; h = (h + 1) % kSlots) {
            const unsigned s = m_slots[h];
            if (s == 0) return -1;
            if (m_entries[s - 1].text == name) return static_cast<int>(s - 1);
        }
    }

private:
    static constexpr size_t kSlots = 256;

    static size_t Slot(std::wstring_view name) noexcept {
        const uint64_t key = uint64_t(name.size()) << 40 ^ uint64_t(uint32_t(name.front())) << 20 ^ uint32_t(name.back()) ^
                             uint64_t(uint32_t(name[name.size() / 2])) << 8;
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 56);
    }

    void Add(std::wstring_view name) {
        if (Find(name) >= 0) return;
        Entry& e = m_entries.emplace_back();
        e.text.assign(name);
        e.stored = {0xFF, 0xFE, 0xFF, static_cast<uint8_t>(name.size())};
        for (wchar_t c : name) e.stored.insert(e.stored.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
        size_t h = Slot(name);
        while (m_slots[h] != 0) h = (h + 1) % kSlots;
        m_slots[h] = static_cast<uint8_t>(m_entries.size());
    }

    std::vector<Entry> m_entries;  // never grows past its first room
    std::array<uint8_t, kSlots> m_slots{};
};

const SharedNames& Names() {
    static const SharedNames& names = *new SharedNames;
    return names;
}

constexpr size_t kMaxShared = 255;

// The shared name that followed each one in what this thread read last; at
// first the next in the table. Records write their names in a fixed order,
// so that nearly every name is found by its stored form alone.
struct Followers {
    Followers() {
        for (size_t k = 0; k < kMaxShared; ++k) next[k] = static_cast<uint8_t>(k + 1);
    }
    uint8_t next[kMaxShared];
    size_t last = kMaxShared - 1;  // the last name read, if shared
};

}  // namespace

static_assert(std::size(kTaskExtensionNames) + std::size(kOtherNames) < kMaxShared, "the slots hold one byte");
static_assert(sizeof(CPropertyName) == sizeof(void*), "an entry's name takes one word");

uintptr_t CPropertyName::EmptyBits() noexcept { return reinterpret_cast<uintptr_t>(&gEmpty.text); }

const std::wstring* CPropertyName::FindShared(std::wstring_view name) noexcept {
    if (name.empty()) return &gEmpty.text;
    const int k = Names().Find(name);
    return k < 0 ? nullptr : &Names().At(static_cast<size_t>(k)).text;
}

void CPropertyName::Read(CArchive& ar) {
    const SharedNames& names = Names();
    thread_local Followers followers;
    const size_t expected = followers.next[followers.last];
    if (expected < names.Count()) {
        const SharedNames::Entry& e = names.At(expected);
        if (ar.SkipIfNext(e.stored.data(), e.stored.size())) {
            Release(m_bits);
            m_bits = reinterpret_cast<uintptr_t>(&e.text);
            followers.last = expected;
            return;
        }
    }
    // Read through a text of the thread's own, whose room stays.
    thread_local std::wstring text;
    ar >> text;
    const int k = names.Find(text);
    if (k < 0) {
        assign(text);
        followers.last = kMaxShared - 1;
        return;
    }
    Release(m_bits);
    m_bits = reinterpret_cast<uintptr_t>(&names.At(static_cast<size_t>(k)).text);
    if (followers.last < kMaxShared - 1) followers.next[followers.last] = static_cast<uint8_t>(k);
    followers.last = static_cast<size_t>(k);
}

uintptr_t CPropertyName::Make(std::wstring_view name) {
    if (const std::wstring* shared = FindShared(name)) return reinterpret_cast<uintptr_t>(shared);
    return reinterpret_cast<uintptr_t>(new std::wstring(name)) | kOwned;
}

void CPropertyName::assign(std::wstring_view name) {
    const std::wstring* shared = FindShared(name);
    if (!shared && Owned()) {
        // The entry's own room is reused.
        reinterpret_cast<std::wstring*>(m_bits & ~kOwned)->assign(name);
        return;
    }
    const uintptr_t bits = shared ? reinterpret_cast<uintptr_t>(shared) : Make(name);
    Release(m_bits);
    m_bits = bits;
}

}  // namespace lumora
