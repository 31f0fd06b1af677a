// The settings file "Settings.bin": a table of named values kept in a file
// of its own format, and the short-lived store objects through which the
// profile reads and writes it. A key is a path of lower-case names ending in
// a value name ("software\karvo\karvo lumora\skin"), or a path ending in a
// backslash (a key entry, which holds no value).
//
// File form (little-endian): magic 0xE0F00001, a 16-bit entry count, per
// entry the key length L (1..1024 UTF-16 units), a shared length P (< L,
// units taken from the previous key), the L - P remaining units, the value
// size (<= 131072) and the value bytes; then the end mark 0x00009F70. The
// writer stores every key whole (P = 0).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

class CSettingsTable {
public:
    static constexpr uint32_t kMagic = 0xE0F00001u;
    static constexpr uint32_t kEndMark = 0x00009F70u;
    static constexpr size_t kMaxKeyUnits = 1024;
    static constexpr size_t kMaxValueBytes = 0x20000;
    static constexpr size_t kMaxEntries = 0xFFFF;

    // A table over the file at `path`. A read-only table never writes its
    // file: its changes live in this process only.
    explicit CSettingsTable(std::wstring path, bool readOnly = false);

    const std::wstring& Path() const { return m_path; }
    bool ReadOnly() const { return m_readOnly; }

    // Reads the file into the table. A missing or damaged file empties the
    // table and answers false.
    bool Load();
    // Writes the table beside the file and renames it over the old one;
    // on any error the old file stays as it was, the changed flag stays set
    // and the answer is false.
    bool Save();
    // The bytes of the file form of the table; false when a key or value is
    // outside the limits (the table cannot be stored).
    bool Encode(std::vector<uint8_t>& out) const;
    // Parses a file's bytes into `values`; false for any damage.
    static bool Decode(const std::vector<uint8_t>& bytes, std::map<std::u16string, std::vector<uint8_t>>& values);

    std::map<std::u16string, std::vector<uint8_t>>& Values() { return m_values; }
    const std::map<std::u16string, std::vector<uint8_t>>& Values() const { return m_values; }
    bool Changed() const { return m_changed; }
    void SetChanged() { m_changed = true; }
    // Whether the table was filled from its file at least once.
    bool Loaded() const { return m_loaded; }

    // Keys are compared and stored in lower case through a fixed mapping
    // that does not depend on the process locale.
    static std::u16string KeyOf(std::wstring_view text);

private:
    std::wstring m_path;
    bool m_readOnly;
    bool m_changed = false;
    bool m_loaded = false;
    std::map<std::u16string, std::vector<uint8_t>> m_values;
};

// One access to a settings table: a current path and the operations of the
// settings store. The table is loaded by the first store made while it is
// empty; a store that ends while the table has unsaved changes saves it.
class CLocalSettingsStore {
public:
    explicit CLocalSettingsStore(CSettingsTable& table);
    ~CLocalSettingsStore();
    CLocalSettingsStore(const CLocalSettingsStore&) = delete;
    CLocalSettingsStore& operator=(const CLocalSettingsStore&) = delete;

    bool CreateKey(std::wstring_view path);
    bool Open(std::wstring_view path);
    void Close() { m_path.clear(); }
    bool DeleteValue(std::wstring_view name);
    bool DeleteKey(std::wstring_view path);
    bool Write(std::wstring_view name, const uint8_t* bytes, size_t count);
    bool Write(std::wstring_view name, std::wstring_view text);
    bool Write(std::wstring_view name, uint32_t number);
    bool Read(std::wstring_view name, std::vector<uint8_t>& bytes);
    bool Read(std::wstring_view name, std::wstring& text);
    bool Read(std::wstring_view name, uint32_t& number);

    const std::u16string& CurrentPath() const { return m_path; }

private:
    // The key of a value name under the current path; false when the name
    // is empty, ends in a backslash or is too long.
    bool ValueKey(std::wstring_view name, std::u16string& key) const;
    static std::u16string PathKey(std::wstring_view path);
    CSettingsTable& m_table;
    std::u16string m_path;
};

}  // namespace lumora
