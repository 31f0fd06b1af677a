// The program's profile: named integer, text and byte values of the current
// user, under the product's key, plus a few machine-wide values that are
// only read. Two stores can serve the user's values: the user's own settings
// file (the normal store) and the defaults file that comes with the program
// (used while the user has no settings yet, and for the window layout that
// a layout reset restores).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SettingsStore.h"

namespace lumora {

class IProfile {
public:
    enum class Store { User, Defaults };

    virtual ~IProfile() = default;

    // `section` empty: the application's own values.
    virtual int GetInt(std::wstring_view section, std::wstring_view entry, int def) = 0;
    virtual std::wstring GetString(std::wstring_view section, std::wstring_view entry, const std::wstring& def) = 0;
    virtual bool GetBinary(std::wstring_view section, std::wstring_view entry, std::vector<uint8_t>& bytes) = 0;
    virtual bool WriteInt(std::wstring_view section, std::wstring_view entry, int value) = 0;
    virtual bool WriteString(std::wstring_view section, std::wstring_view entry, std::wstring_view value) = 0;
    virtual bool WriteBinary(std::wstring_view section, std::wstring_view entry, const std::vector<uint8_t>& bytes) = 0;

    // A machine-wide text of at most 1024 bytes with its terminator; false
    // (value unchanged) when it is missing or longer.
    virtual bool ReadMachineString(std::wstring_view name, std::wstring& value) = 0;
    // A machine-wide 4-byte number.
    virtual bool ReadMachineInt(std::wstring_view name, int& value) = 0;

    // Whether the user's store holds the product's key.
    virtual bool UserKeyExists() = 0;
    virtual void UseStore(Store store) = 0;
    virtual Store CurrentStore() const = 0;

    // The application's values.
    int GetInt(std::wstring_view entry, int def) { return GetInt(std::wstring_view(), entry, def); }
    std::wstring GetString(std::wstring_view entry, const std::wstring& def = std::wstring()) {
        return GetString(std::wstring_view(), entry, def);
    }
    bool WriteInt(std::wstring_view entry, int value) { return WriteInt(std::wstring_view(), entry, value); }
    bool WriteString(std::wstring_view entry, std::wstring_view value) {
        return WriteString(std::wstring_view(), entry, value);
    }
};

// Switches the profile to a store for the lifetime of the guard.
class ProfileStoreScope {
public:
    ProfileStoreScope(IProfile& profile, IProfile::Store store) : m_profile(profile), m_saved(profile.CurrentStore()) {
        m_profile.UseStore(store);
    }
    ~ProfileStoreScope() { m_profile.UseStore(m_saved); }
    ProfileStoreScope(const ProfileStoreScope&) = delete;
    ProfileStoreScope& operator=(const ProfileStoreScope&) = delete;

private:
    IProfile& m_profile;
    IProfile::Store m_saved;
};

// The profile over settings files: the user's file (written on every
// change, like a registry), the program's defaults file (read only: what is
// written to it while it serves stays in this process) and the machine-wide
// file (read only).
class CFileProfile : public IProfile {
public:
    static constexpr const wchar_t* kProductKey = L"Software\\Karvo\\Karvo Lumora";

    CFileProfile(std::wstring userFile, std::wstring defaultsFile, std::wstring machineFile);

    using IProfile::GetInt;
    using IProfile::GetString;
    using IProfile::WriteInt;
    using IProfile::WriteString;
    int GetInt(std::wstring_view section, std::wstring_view entry, int def) override;
    std::wstring GetString(std::wstring_view section, std::wstring_view entry, const std::wstring& def) override;
    bool GetBinary(std::wstring_view section, std::wstring_view entry, std::vector<uint8_t>& bytes) override;
    bool WriteInt(std::wstring_view section, std::wstring_view entry, int value) override;
    bool WriteString(std::wstring_view section, std::wstring_view entry, std::wstring_view value) override;
    bool WriteBinary(std::wstring_view section, std::wstring_view entry, const std::vector<uint8_t>& bytes) override;
    bool ReadMachineString(std::wstring_view name, std::wstring& value) override;
    bool ReadMachineInt(std::wstring_view name, int& value) override;
    bool UserKeyExists() override;
    void UseStore(Store store) override { m_store = store; }
    Store CurrentStore() const override { return m_store; }

    CSettingsTable& UserTable() { return m_user; }
    CSettingsTable& DefaultsTable() { return m_defaults; }

private:
    CSettingsTable& Table() { return m_store == Store::User ? m_user : m_defaults; }
    static std::wstring KeyPath(std::wstring_view section);
    CSettingsTable m_user;
    CSettingsTable m_defaults;
    CSettingsTable m_machine;
    Store m_store = Store::User;
};

}  // namespace lumora
