#include "model/schedule/places/PlacePathIndex.h"

#include "model/schedule/places/PlaceArray.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr uint64_t kSeed = 0xcbf29ce484222325ULL;
constexpr uint64_t kFactor = 0x100000001b3ULL;

std::wstring_view TrimView(std::wstring_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsSpaceChar(text[b])) ++b;
    while (e > b && IsSpaceChar(text[e - 1])) --e;
    return text.substr(b, e - b);
}

}  // namespace

CPlacePathIndex::CPlacePathIndex(CPlaceArray& places) : m_places(places) {
    m_keys.reserve(static_cast<size_t>(places.GetSize()));
    for (CBaseData* d : places) {
        auto* p = static_cast<CPlace*>(d);
        auto it = m_keys.find(p);
        if (it == m_keys.end()) it = m_keys.emplace(p, KeyOf(p)).first;
        // A place in a parent loop has no full path to be found by.
        if (it->second.hash != 0 || it->second.length != 0) m_buckets[it->second].push_back(p);
    }
    m_lastRoot = static_cast<CPlace*>(places.GetLastRoot());
}

CPlacePathIndex::Key CPlacePathIndex::Extend(Key key, wchar_t c) {
    return {key.hash * kFactor + static_cast<uint64_t>(ToLowerChar(c)) + 1, key.length + 1};
}

CPlacePathIndex::Key CPlacePathIndex::Extend(Key key, std::wstring_view text) {
    for (wchar_t c : text) key = Extend(key, c);
    return key;
}

CPlacePathIndex::Key CPlacePathIndex::KeyOf(const CPlace* place) {
    // The ancestors not keyed yet, nearest first; the keys are then made from
    // the top down, each from its parent's.
    std::vector<const CPlace*> chain;
    const size_t cap = static_cast<size_t>(m_places.GetSize()) + 1;
    const CPlace* p = place;
    Key top{kSeed, 0};
    bool under = false;
    for (; p; p = p->ParentPlace()) {
        auto it = m_keys.find(p);
        if (it != m_keys.end()) {
            top = it->second;
            under = true;
            break;
        }
        if (chain.size() > cap) return {0, 0};
        chain.push_back(p);
    }
    if (under && top.hash == 0 && top.length == 0) return {0, 0};
    Key key = top;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (under) key = Extend(key, L'>');
        key = Extend(key, (*it)->Code);
        under = true;
        if (*it != place) m_keys.emplace(*it, key);
    }
    return key;
}

void CPlacePathIndex::Add(CPlace* place, Key key) {
    m_keys[place] = key;
    m_buckets[key].push_back(place);
}

CPlace* CPlacePathIndex::Find(std::wstring_view fullPath) const {
    auto it = m_buckets.find(Extend(Key{kSeed, 0}, fullPath));
    if (it == m_buckets.end()) return nullptr;
    std::wstring text;
    for (CPlace* q : it->second) {
        q->GetFullText(text, 0);
        if (EqualsNoCase(text, fullPath)) return q;
    }
    return nullptr;
}

CPlace* CPlacePathIndex::FindStep(CPlace* parent, std::wstring_view segment, Key& key) const {
    if (parent) {
        auto k = m_keys.find(parent);
        key = Extend(Extend(k != m_keys.end() ? k->second : Key{kSeed, 0}, L'>'), segment);
    } else {
        key = Extend(Key{kSeed, 0}, segment);
    }
    auto it = m_buckets.find(key);
    if (it == m_buckets.end()) return nullptr;
    std::wstring wanted, text;
    for (CPlace* q : it->second) {
        // A child of the parent has the parent's path before its code.
        if (q->ParentPlace() == parent) {
            if (EqualsNoCase(q->Code, segment)) return q;
            continue;
        }
        // Another place of the same path length and key: rare, compared whole.
        if (wanted.empty()) wanted = parent ? parent->FullText(0) + L">" + std::wstring(segment) : std::wstring(segment);
        q->GetFullText(text, 0);
        if (EqualsNoCase(text, wanted)) return q;
    }
    return nullptr;
}

void CPlacePathIndex::Link(CPlace* place) {
    CPlace* parent = place->ParentPlace();
    if (!parent) {
        m_places.AppendRoot(place, m_lastRoot);
        m_lastRoot = place;
        return;
    }
    auto it = m_lastChild.find(parent);
    CPlace* last = it != m_lastChild.end() ? it->second : static_cast<CPlace*>(parent->GetLastChild());
    m_places.Insert(place, nullptr, last, false);
    m_lastChild[parent] = place;
}

bool CPlacePathIndex::InsertByPath(CPlace* place, std::wstring_view path, bool check) {
    if (!place) return false;
    if (check) {
        // The full path as CreatePath makes it for its check: split at every
        // separator, a leading empty segment dropped.
        std::wstring full;
        size_t start = 0;
        for (size_t k = 0; k <= path.size(); ++k) {
            if (k < path.size() && path[k] != L'>') continue;
            if (!full.empty()) full += L'>';
            full += TrimView(path.substr(start, k - start));
            start = k + 1;
        }
        if (Find(full)) return false;
    }
    std::wstring_view rest = path;
    CPlace* cur = nullptr;
    Key key{kSeed, 0};
    for (;;) {
        const size_t pos = rest.size() > 1 ? rest.find(L'>', 1) : std::wstring_view::npos;
        if (pos == std::wstring_view::npos) break;
        const std::wstring_view segment = TrimView(rest.substr(0, pos));
        CPlace* step = FindStep(cur, segment, key);
        if (!step) {
            step = static_cast<CPlace*>(m_places.NewElement());
            step->Code = segment;
            step->Name = segment;
            step->Extent.Value = 1.0;
            step->Parent = cur;
            Link(step);
            Add(step, key);
        }
        place->Parent = step;
        cur = step;
        rest = TrimView(rest.substr(pos + 1));
    }
    place->Code = rest;
    place->Parent = cur;
    if (cur) {
        auto k = m_keys.find(cur);
        key = Extend(Extend(k != m_keys.end() ? k->second : Key{kSeed, 0}, L'>'), place->Code);
    } else {
        key = Extend(Key{kSeed, 0}, place->Code);
    }
    Link(place);
    Add(place, key);
    return true;
}

}  // namespace lumora
