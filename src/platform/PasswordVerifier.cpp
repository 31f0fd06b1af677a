#include "platform/PasswordVerifier.h"

#include <nettle/pbkdf2.h>
#include <sys/random.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace lumora {

namespace {

constexpr const char* kPrefix = "pbkdf2-sha256$";
constexpr unsigned kRounds = 100000;
// A stored count above this is not ours and would only stall the check.
constexpr unsigned long kMaxRounds = 10000000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string Hex(const uint8_t* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        s.push_back(digits[bytes[i] >> 4]);
        s.push_back(digits[bytes[i] & 0xF]);
    }
    return s;
}

bool FromHex(const std::string& s, std::vector<uint8_t>& out) {
    if (s.size() % 2 != 0) return false;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        const int hi = value(s[i]), lo = value(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

std::vector<uint8_t> Derive(const std::string& password, unsigned rounds, const std::vector<uint8_t>& salt) {
    std::vector<uint8_t> hash(kHashBytes);
    pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const uint8_t*>(password.data()), rounds, salt.size(),
                       salt.data(), hash.size(), hash.data());
    return hash;
}

struct Parsed {
    unsigned rounds = 0;
    std::vector<uint8_t> salt, hash;
};

bool Parse(const std::string& text, Parsed& p) {
    const std::string prefix = kPrefix;
    if (text.compare(0, prefix.size(), prefix) != 0) return false;
    const size_t a = text.find('$', prefix.size());
    const size_t b = a == std::string::npos ? a : text.find('$', a + 1);
    if (b == std::string::npos || text.find('$', b + 1) != std::string::npos) return false;
    const std::string rounds = text.substr(prefix.size(), a - prefix.size());
    if (rounds.empty() || rounds.size() > 8 || rounds.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long r = std::strtoul(rounds.c_str(), nullptr, 10);
    if (r < 1 || r > kMaxRounds) return false;
    p.rounds = static_cast<unsigned>(r);
    return FromHex(text.substr(a + 1, b - a - 1), p.salt) && !p.salt.empty() &&
           FromHex(text.substr(b + 1), p.hash) && p.hash.size() == kHashBytes;
}

}  // namespace

std::string MakePasswordVerifier(const std::string& password) {
    std::vector<uint8_t> salt(kSaltBytes);
    size_t got = 0;
    while (got < salt.size()) {
        const ssize_t n = getrandom(salt.data() + got, salt.size() - got, 0);
        if (n <= 0) std::abort();  // no randomness: nothing safe can be stored
        got += static_cast<size_t>(n);
    }
    const std::vector<uint8_t> hash = Derive(password, kRounds, salt);
    return std::string(kPrefix) + std::to_string(kRounds) + "$" + Hex(salt.data(), salt.size()) + "$" +
           Hex(hash.data(), hash.size());
}

bool MatchesPasswordVerifier(const std::string& verifier, const std::string& password) {
    Parsed p;
    if (!Parse(verifier, p)) return false;
    const std::vector<uint8_t> hash = Derive(password, p.rounds, p.salt);
    // Every byte is compared, so the time tells nothing of where they differ.
    uint8_t diff = 0;
    for (size_t i = 0; i < kHashBytes; ++i) diff = static_cast<uint8_t>(diff | (hash[i] ^ p.hash[i]));
    return diff == 0;
}

bool IsPasswordVerifier(const std::string& text) {
    Parsed p;
    return Parse(text, p);
}

}  // namespace lumora
