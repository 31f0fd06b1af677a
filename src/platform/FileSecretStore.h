// The program's secret store: passwords sealed with ChaCha20-Poly1305 under
// a random key of the user's own, kept in a file that only the user can
// read. The settings hold only the sealed text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/SecretStore.h"

namespace lumora {

class CFileSecretStore : public ISecretStore {
public:
    // The key file; it is made (mode 0600) the first time a secret is
    // sealed.
    explicit CFileSecretStore(std::wstring keyFile);

    bool Seal(const std::wstring& plain, std::wstring& stored) override;
    std::wstring Unseal(const std::wstring& stored) override;

    // The installation's pass phrase, to read passwords that older
    // settings hold in their hexadecimal form; empty: those read as none.
    std::string LegacyPassPhrase;

    // The prefix of every sealed text.
    static constexpr const wchar_t* kPrefix = L"s1:";

private:
    // Reads the key, or makes and writes one when `create` is set.
    bool LoadKey(bool create);
    std::wstring m_keyFile;
    std::array<uint8_t, 32> m_key{};
    bool m_hasKey = false;
};

}  // namespace lumora
