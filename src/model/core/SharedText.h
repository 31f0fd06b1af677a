// A text that many objects hold with the same few values, such as the user
// names that stamp every task: a text equal to one stored lately on the same
// thread shares its copy, so that a plan of many tasks holds each name about
// once instead of once per task, behind one pointer.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace lumora {

class CSharedText {
public:
    CSharedText() = default;
    explicit CSharedText(std::wstring_view text) { assign(text); }
    CSharedText(const CSharedText& other) : m_rep(other.m_rep) { Hold(m_rep); }
    CSharedText(CSharedText&& other) noexcept : m_rep(other.m_rep) { other.m_rep = nullptr; }
    ~CSharedText() { Drop(m_rep); }
    CSharedText& operator=(const CSharedText& other) {
        Hold(other.m_rep);
        Drop(m_rep);
        m_rep = other.m_rep;
        return *this;
    }
    CSharedText& operator=(CSharedText&& other) noexcept {
        if (this != &other) {
            Drop(m_rep);
            m_rep = other.m_rep;
            other.m_rep = nullptr;
        }
        return *this;
    }
    CSharedText& operator=(std::wstring_view text) {
        assign(text);
        return *this;
    }
    void assign(std::wstring_view text);
    void clear() {
        Drop(m_rep);
        m_rep = nullptr;
    }

    const std::wstring& str() const { return m_rep ? m_rep->Text : Empty(); }
    operator const std::wstring&() const { return str(); }
    bool empty() const { return m_rep == nullptr; }

    friend bool operator==(const CSharedText& a, const CSharedText& b) { return a.str() == b.str(); }
    friend bool operator==(const CSharedText& a, std::wstring_view b) { return a.str() == b; }

private:
    struct Rep {
        std::atomic<int> Refs{1};
        std::wstring Text;
    };
    static void Hold(Rep* rep) {
        if (rep) rep->Refs.fetch_add(1, std::memory_order_relaxed);
    }
    static void Drop(Rep* rep) {
        if (rep && rep->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete rep;
    }
    static const std::wstring& Empty();
    // Null for the empty text.
    Rep* m_rep = nullptr;
};

}  // namespace lumora
