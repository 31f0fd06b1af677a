#include "platform/VexoCrypt.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>

#include <algorithm>
#include <cstring>

#include "platform/Profile.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// The derivation's two constants: every installation that exchanges stored
// values uses the same.
constexpr unsigned char kSwapAddend = 3;
constexpr size_t kSkippedBytes = 2;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

std::string Rc4(const unsigned char key[16], const std::string& in) {
    arcfour_ctx ctx;
    arcfour_set_key(&ctx, 16, key);
    std::string out(in.size(), '\0');
    if (!in.empty())
        arcfour_crypt(&ctx, in.size(), reinterpret_cast<uint8_t*>(out.data()),
                      reinterpret_cast<const uint8_t*>(in.data()));
    return out;
}

}  // namespace

CVexoCrypt::CVexoCrypt(std::string passPhrase) : m_passPhrase(std::move(passPhrase)) {
    if (m_passPhrase.size() > 99) m_passPhrase.resize(99);
}

bool CVexoCrypt::CreateKey() {
    if (m_hasKey) return true;
    if (m_passPhrase.empty()) {
        LastResult = false;
        ErrorText = "Error creating encryption key";
        return false;
    }
    unsigned char work[100] = {};
    const size_t n = m_passPhrase.size();
    std::memcpy(work, m_passPhrase.data(), n);
    for (size_t i = 0; i + 1 < n; ++i) {
        const size_t j = n - 1 - i;
        const unsigned char moved = work[i];
        work[i] = work[j];
        work[j] = static_cast<unsigned char>(moved + kSwapAddend);
    }
    md5_ctx md5;
    md5_init(&md5);
    if (n > kSkippedBytes) md5_update(&md5, n - kSkippedBytes, work + kSkippedBytes);
    unsigned char digest[MD5_DIGEST_SIZE];
    md5_digest(&md5, sizeof digest, digest);
    // A 40-bit key with an 88-bit zero salt, as the old values were written.
    std::memset(m_key, 0, sizeof m_key);
    std::memcpy(m_key, digest, 5);
    m_hasKey = true;
    LastResult = true;
    ErrorText.clear();
    return true;
}

std::string CVexoCrypt::Encrypt(const std::string& plain) {
    if (!CreateKey()) return std::string();
    const std::string bytes = Rc4(m_key, plain);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

std::string CVexoCrypt::Decrypt(const std::string& hex) {
    if (hex.empty() || !CreateKey()) return std::string();
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])));
    std::string plain = Rc4(m_key, bytes);
    const size_t zero = plain.find('\0');
    if (zero != std::string::npos) plain.resize(zero);
    return plain;
}

std::string InstallationPassPhrase(const std::wstring& machineSettingsFile) {
    CFileProfile machine(L"", L"", machineSettingsFile);
    std::wstring phrase;
    if (!machine.ReadMachineString(L"CryptPhrase", phrase)) return std::string();
    return ToUtf8(phrase);
}

}  // namespace lumora
