// Names made unique against a list's names (field 10, without case), read
// once: an import that adds thousands of items of one name would otherwise
// read the whole list and try every number below its own for each item.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace lumora {

class CBaseArray;

class CUniqueNames {
public:
    explicit CUniqueNames(const CBaseArray& list);
    // As CHierArray::MakeUniqueName: the name itself when no name is it,
    // else "%s (%d)" with 1, 2, ... (string 729 for an empty name). The
    // name given is taken from then on.
    std::wstring Take(const std::wstring& name);

private:
    std::unordered_set<std::wstring> m_taken;
    // Per name, the first number not yet tried.
    std::unordered_map<std::wstring, int> m_next;
};

}  // namespace lumora
