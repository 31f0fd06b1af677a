// The recent-file list: the full paths of the documents opened or saved
// last, the latest first, each once.
#pragma once

#include <string>
#include <vector>

namespace lumora {

class CRecentFileList {
public:
    static constexpr size_t kMaxEntries = 16;
    static CRecentFileList& Instance();

    // Puts the full form of the path first; the oldest entry beyond the
    // limit goes.
    void Add(const std::wstring& path);
    void Remove(const std::wstring& path);
    const std::vector<std::wstring>& Entries() const { return m_entries; }
    // The list as the settings store gives it ("File1" first).
    void SetEntries(std::vector<std::wstring> entries);
    void Clear() { m_entries.clear(); }

private:
    std::vector<std::wstring> m_entries;
};

}  // namespace lumora
