// A profile with nothing stored: every read answers its default, every
// write succeeds and is forgotten.
#pragma once

#include <string>
#include <vector>

#include "platform/Profile.h"

namespace lumora::test {

class EmptyProfile : public IProfile {
public:
    using IProfile::GetInt;
    using IProfile::GetString;
    int GetInt(std::wstring_view, std::wstring_view, int def) override { return def; }
    std::wstring GetString(std::wstring_view, std::wstring_view, const std::wstring& def) override { return def; }
    bool GetBinary(std::wstring_view, std::wstring_view, std::vector<uint8_t>&) override { return false; }
    bool WriteInt(std::wstring_view, std::wstring_view, int) override { return true; }
    bool WriteString(std::wstring_view, std::wstring_view, std::wstring_view) override { return true; }
    bool WriteBinary(std::wstring_view, std::wstring_view, const std::vector<uint8_t>&) override { return true; }
    bool ReadMachineString(std::wstring_view, std::wstring&) override { return false; }
    bool ReadMachineInt(std::wstring_view, int&) override { return false; }
    bool UserKeyExists() override { return true; }
    void UseStore(Store) override {}
    Store CurrentStore() const override { return Store::User; }
};

}  // namespace lumora::test
