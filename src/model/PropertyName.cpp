#include "model/PropertyName.h"

#include <array>
#include <iterator>
#include <vector>

#include "model/SerializeDetail.h"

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
    SharedNames() {
        m_texts.reserve(std::size(kTaskExtensionNames) + std::size(kOtherNames));
        for (std::wstring_view n : kTaskExtensionNames) Add(n);
        for (std::wstring_view n : kOtherNames) Add(n);
    }

    const std::wstring* Find(std::wstring_view name) const noexcept {
        if (name.empty()) return nullptr;
        for (size_t h = Slot(name);; h = (h + 1) % kSlots) {
            const unsigned s = m_slots[h];
            if (s == 0) return nullptr;
            const std::wstring& text = m_texts[s - 1];
            if (Same(text, name)) return &text;
        }
    }

private:
    static constexpr size_t kSlots = 256;

    // The names are short: a plain loop beats a call into the library.
    static bool Same(const std::wstring& text, std::wstring_view name) noexcept {
        if (text.size() != name.size()) return false;
        const wchar_t* a = text.data();
        for (size_t k = 0; k < name.size(); ++k) {
            if (a[k] != name[k]) return false;
        }
        return true;
    }

    static size_t Slot(std::wstring_view name) noexcept {
        const uint64_t key = uint64_t(name.size()) << 40 ^ uint64_t(uint32_t(name.front())) << 20 ^ uint32_t(name.back()) ^
                             uint64_t(uint32_t(name[name.size() / 2])) << 8;
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 56);
    }

    void Add(std::wstring_view name) {
        if (Find(name)) return;
        m_texts.emplace_back(name);
        size_t h = Slot(name);
        while (m_slots[h] != 0) h = (h + 1) % kSlots;
        m_slots[h] = static_cast<uint8_t>(m_texts.size());
    }

    std::vector<std::wstring> m_texts;  // never grows past its first room
    std::array<uint8_t, kSlots> m_slots{};
};

const SharedNames& Names() {
    static const SharedNames& names = *new SharedNames;
    return names;
}

}  // namespace

static_assert(std::size(kTaskExtensionNames) + std::size(kOtherNames) < 255, "the slots hold one byte");
static_assert(sizeof(CPropertyName) == sizeof(void*), "an entry's name takes one word");

uintptr_t CPropertyName::EmptyBits() noexcept { return reinterpret_cast<uintptr_t>(&gEmpty.text); }

const std::wstring* CPropertyName::FindShared(std::wstring_view name) noexcept {
    if (name.empty()) return &gEmpty.text;
    return Names().Find(name);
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
