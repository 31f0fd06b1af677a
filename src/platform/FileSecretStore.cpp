#include "platform/FileSecretStore.h"

#include <fcntl.h>
#include <nettle/chacha-poly1305.h>
#include <nettle/memops.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/FilePath.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/VexoCrypt.h"

namespace lumora {

namespace {

bool RandomBytes(uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = getrandom(out + done, size - done, 0);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::wstring Hex(const std::vector<uint8_t>& bytes) {
    static const wchar_t* digits = L"0123456789abcdef";
    std::wstring out;
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

bool FromHex(std::wstring_view text, std::vector<uint8_t>& out) {
    if (text.size() % 2) return false;
    auto digit = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9') return c - L'0';
        if (c >= L'a' && c <= L'f') return c - L'a' + 10;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

}  // namespace

CFileSecretStore::CFileSecretStore(std::wstring keyFile) : m_keyFile(std::move(keyFile)) {}

bool CFileSecretStore::LoadKey(bool create) {
    if (m_hasKey) return true;
    const std::string path = PathOf(m_keyFile).string();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        struct stat st {};
        // A key that others can read is no secret: it is not used.
        const bool own = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0 &&
                         st.st_uid == ::getuid();
        const bool read = own && ::read(fd, m_key.data(), m_key.size()) == static_cast<ssize_t>(m_key.size());
        ::close(fd);
        if (!own) WriteLog(L"The key file of the secret store can be read by others; it is not used.");
        m_hasKey = read;
        return m_hasKey;
    }
    if (!create) return false;
    std::error_code ec;
    std::filesystem::create_directories(PathOf(m_keyFile).parent_path(), ec);
    if (!RandomBytes(m_key.data(), m_key.size())) return false;
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, m_key.data(), m_key.size()) == static_cast<ssize_t>(m_key.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!written || !synced) {
        ::unlink(path.c_str());
        return false;
    }
    m_hasKey = true;
    return true;
}

bool CFileSecretStore::Seal(const std::wstring& plain, std::wstring& stored) {
    stored.clear();
    if (plain.empty()) return true;
    if (!LoadKey(true)) return false;
    const std::string text = ToUtf8(plain);
    std::vector<uint8_t> out(CHACHA_POLY1305_NONCE_SIZE + text.size() + CHACHA_POLY1305_DIGEST_SIZE);
    if (!RandomBytes(out.data(), CHACHA_POLY1305_NONCE_SIZE)) return false;
    chacha_poly1305_ctx ctx;
    chacha_poly1305_set_key(&ctx, m_key.data());
    chacha_poly1305_set_nonce(&ctx, out.data());
    chacha_poly1305_encrypt(&ctx, text.size(), out.data() + CHACHA_POLY1305_NONCE_SIZE,
                            reinterpret_cast<const uint8_t*>(text.data()));
    chacha_poly1305_digest(&ctx, CHACHA_POLY1305_DIGEST_SIZE, out.data() + CHACHA_POLY1305_NONCE_SIZE + text.size());
    stored = kPrefix + Hex(out);
    return true;
}

std::wstring CFileSecretStore::Unseal(const std::wstring& stored) {
    if (!stored.starts_with(kPrefix)) {
        std::vector<uint8_t> old;
        if (LegacyPassPhrase.empty() || stored.empty() || !FromHex(ToLower(stored), old)) return std::wstring();
        CVexoCrypt crypt(LegacyPassPhrase);
        return FromUtf8(crypt.Decrypt(ToUtf8(stored)));
    }
    std::vector<uint8_t> bytes;
    if (!FromHex(std::wstring_view(stored).substr(3), bytes)) return std::wstring();
    if (bytes.size() < CHACHA_POLY1305_NONCE_SIZE + CHACHA_POLY1305_DIGEST_SIZE) return std::wstring();
    if (!LoadKey(false)) return std::wstring();
    const size_t size = bytes.size() - CHACHA_POLY1305_NONCE_SIZE - CHACHA_POLY1305_DIGEST_SIZE;
    std::string plain(size, '\0');
    chacha_poly1305_ctx ctx;
    chacha_poly1305_set_key(&ctx, m_key.data());
    chacha_poly1305_set_nonce(&ctx, bytes.data());
    chacha_poly1305_decrypt(&ctx, size, reinterpret_cast<uint8_t*>(plain.data()),
                            bytes.data() + CHACHA_POLY1305_NONCE_SIZE);
    uint8_t digest[CHACHA_POLY1305_DIGEST_SIZE];
    chacha_poly1305_digest(&ctx, sizeof digest, digest);
    if (!nettle_memeql_sec(digest, bytes.data() + CHACHA_POLY1305_NONCE_SIZE + size, sizeof digest)) return std::wstring();
    return FromUtf8(plain);
}

}  // namespace lumora
