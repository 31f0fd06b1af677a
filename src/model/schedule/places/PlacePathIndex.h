// The full code paths of a place list, found without walking the list. A
// server open makes tens of thousands of places by path; looking each
// segment up by searching the whole list made the open quadratic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumora {

class CPlace;
class CPlaceArray;

class CPlacePathIndex {
public:
    // Indexes every place the list holds now. The list's outline is left to
    // the index until it is destroyed: nobody else adds or links places.
    explicit CPlacePathIndex(CPlaceArray& places);

    // CPlaceArray::CreatePath without a parent, with the same places made,
    // found and dropped. The place texts are not updated: the caller does
    // that once when every place is in.
    bool InsertByPath(CPlace* place, std::wstring_view path, bool check);

    // The first place of the list (in array order) whose full code path
    // equals the text without regard to letter case; null when none.
    CPlace* Find(std::wstring_view fullPath) const;

private:
    struct Key {
        uint64_t hash;
        size_t length;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return static_cast<size_t>(k.hash ^ (k.length * 0x9e3779b97f4a7c15ULL)); }
    };

    static Key Extend(Key key, std::wstring_view text);
    static Key Extend(Key key, wchar_t c);
    Key KeyOf(const CPlace* place);
    // The child of parent (a root when null) with that full path.
    CPlace* FindStep(CPlace* parent, std::wstring_view segment, Key& key) const;
    void Add(CPlace* place, Key key);
    // Links the place, already given its parent, as its parent's last child.
    void Link(CPlace* place);

    CPlaceArray& m_places;
    std::unordered_map<const CPlace*, Key> m_keys;
    // The places of each key in array order.
    std::unordered_map<Key, std::vector<CPlace*>, KeyHash> m_buckets;
    std::unordered_map<const CPlace*, CPlace*> m_lastChild;
    CPlace* m_lastRoot = nullptr;
};

}  // namespace lumora
