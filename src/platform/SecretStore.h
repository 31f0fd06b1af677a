// Stored passwords: what the settings hold in place of a password, and
// back. The settings never hold a password in the clear.
#pragma once

#include <string>

namespace lumora {

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // The stored form of a password; false when it cannot be sealed (the
    // caller then stores nothing). An empty password seals to an empty text.
    virtual bool Seal(const std::wstring& plain, std::wstring& stored) = 0;
    // The password of a stored form; an empty, damaged or foreign text
    // gives an empty password.
    virtual std::wstring Unseal(const std::wstring& stored) = 0;
};

// A store that can seal nothing and opens nothing.
class CNoSecretStore : public ISecretStore {
public:
    bool Seal(const std::wstring& plain, std::wstring& stored) override {
        stored.clear();
        return plain.empty();
    }
    std::wstring Unseal(const std::wstring&) override { return std::wstring(); }
};

}  // namespace lumora
