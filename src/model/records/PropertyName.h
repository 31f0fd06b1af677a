// The name of a property entry. Elements of a document carry dozens of
// entries each, nearly all under the few names the program's own records
// write: an entry of such a name points at one shared constant text, and
// only other names (from other programs' files, from the user) are held by
// the entry itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace lumora {

class CArchive;

class CPropertyName {
public:
    CPropertyName() noexcept : m_bits(EmptyBits()) {}
    explicit CPropertyName(std::wstring_view name) : m_bits(Make(name)) {}
    CPropertyName(const CPropertyName& other) : m_bits(other.Owned() ? Make(other.Str()) : other.m_bits) {}
    CPropertyName(CPropertyName&& other) noexcept : m_bits(std::exchange(other.m_bits, EmptyBits())) {}
    ~CPropertyName() { Release(m_bits); }
    CPropertyName& operator=(const CPropertyName& other) {
        if (this == &other) return *this;
        if (other.Owned()) {
            assign(other.Str());
        } else {
            Release(m_bits);
            m_bits = other.m_bits;
        }
        return *this;
    }
    CPropertyName& operator=(CPropertyName&& other) noexcept {
        std::swap(m_bits, other.m_bits);
        return *this;
    }
    CPropertyName& operator=(std::wstring_view name) {
        assign(name);
        return *this;
    }
    void assign(std::wstring_view name);

    const std::wstring& Str() const noexcept { return *reinterpret_cast<const std::wstring*>(m_bits & ~kOwned); }
    operator const std::wstring&() const noexcept { return Str(); }
    std::wstring_view View() const noexcept { return Str(); }
    size_t size() const noexcept { return Str().size(); }
    bool empty() const noexcept { return Str().empty(); }
    const wchar_t* data() const noexcept { return Str().data(); }
    const wchar_t* c_str() const noexcept { return Str().c_str(); }
    // The name is one of the shared constants (the empty name too).
    bool Shared() const noexcept { return !Owned(); }

    friend bool operator==(const CPropertyName& a, const CPropertyName& b) noexcept {
        return a.m_bits == b.m_bits || a.Str() == b.Str();
    }
    friend bool operator==(const CPropertyName& a, std::wstring_view b) noexcept { return a.View() == b; }

    // Reads a stored text as the name.
    void Read(CArchive& ar);

    // The shared constant of that name; null for a name the program does
    // not write itself.
    static const std::wstring* FindShared(std::wstring_view name) noexcept;

private:
    // The text's address; bit 0 set when the entry owns it.
    static constexpr uintptr_t kOwned = 1;
    bool Owned() const noexcept { return (m_bits & kOwned) != 0; }
    static uintptr_t EmptyBits() noexcept;
    static uintptr_t Make(std::wstring_view name);
    static void Release(uintptr_t bits) noexcept {
        if (bits & kOwned) delete reinterpret_cast<std::wstring*>(bits & ~kOwned);
    }

    uintptr_t m_bits;
};

// The shared constants of the names, in their order; null for a name that
// has none.
template <size_t N>
std::array<const std::wstring*, N> SharedNamesOf(const std::wstring_view (&names)[N]) {
    std::array<const std::wstring*, N> shared{};
    for (size_t k = 0; k < N; ++k) shared[k] = CPropertyName::FindShared(names[k]);
    return shared;
}

}  // namespace lumora
