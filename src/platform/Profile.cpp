#include "platform/Profile.h"

namespace lumora {

CFileProfile::CFileProfile(std::wstring userFile, std::wstring defaultsFile, std::wstring machineFile)
    : m_user(std::move(userFile)), m_defaults(std::move(defaultsFile), true), m_machine(std::move(machineFile), true) {}

std::wstring CFileProfile::KeyPath(std::wstring_view section) {
    std::wstring path = kProductKey;
    if (!section.empty()) {
        path += L'\\';
        path += section;
    }
    return path;
}

int CFileProfile::GetInt(std::wstring_view section, std::wstring_view entry, int def) {
    CLocalSettingsStore store(Table());
    uint32_t value = 0;
    if (!store.Open(KeyPath(section)) || !store.Read(entry, value)) return def;
    return static_cast<int>(value);
}

std::wstring CFileProfile::GetString(std::wstring_view section, std::wstring_view entry, const std::wstring& def) {
    CLocalSettingsStore store(Table());
    std::wstring value;
    if (!store.Open(KeyPath(section)) || !store.Read(entry, value)) return def;
    return value;
}

bool CFileProfile::GetBinary(std::wstring_view section, std::wstring_view entry, std::vector<uint8_t>& bytes) {
    CLocalSettingsStore store(Table());
    bytes.clear();
    return store.Open(KeyPath(section)) && store.Read(entry, bytes);
}

bool CFileProfile::WriteInt(std::wstring_view section, std::wstring_view entry, int value) {
    CLocalSettingsStore store(Table());
    return store.CreateKey(KeyPath(section)) && store.Write(entry, static_cast<uint32_t>(value));
}

bool CFileProfile::WriteString(std::wstring_view section, std::wstring_view entry, std::wstring_view value) {
    CLocalSettingsStore store(Table());
    return store.CreateKey(KeyPath(section)) && store.Write(entry, value);
}

bool CFileProfile::WriteBinary(std::wstring_view section, std::wstring_view entry, const std::vector<uint8_t>& bytes) {
    CLocalSettingsStore store(Table());
    return store.CreateKey(KeyPath(section)) && store.Write(entry, bytes.data(), bytes.size());
}

bool CFileProfile::ReadMachineString(std::wstring_view name, std::wstring& value) {
    CLocalSettingsStore store(m_machine);
    std::vector<uint8_t> bytes;
    if (!store.Open(kProductKey) || !store.Read(name, bytes) || bytes.size() > 1024) return false;
    std::wstring text;
    if (!store.Read(name, text)) return false;
    value = text;
    return true;
}

bool CFileProfile::ReadMachineInt(std::wstring_view name, int& value) {
    CLocalSettingsStore store(m_machine);
    uint32_t number = 0;
    if (!store.Open(kProductKey) || !store.Read(name, number)) return false;
    value = static_cast<int>(number);
    return true;
}

bool CFileProfile::UserKeyExists() {
    // Like a registry key, the product's key exists once anything under it
    // was written.
    CLocalSettingsStore store(m_user);
    std::u16string key = CSettingsTable::KeyOf(kProductKey) + u'\\';
    auto it = m_user.Values().lower_bound(key);
    return it != m_user.Values().end() && it->first.compare(0, key.size(), key) == 0;
}

}  // namespace lumora
