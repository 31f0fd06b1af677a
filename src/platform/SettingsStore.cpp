#include "platform/SettingsStore.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "platform/FilePath.h"
#include "platform/Text.h"

namespace lumora {

namespace {

void DebugOutput(const char* text) { std::fputs(text, stderr); }

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& b) : m_b(b) {}
    bool U16(uint16_t& v) {
        if (m_b.size() - m_pos < 2) return false;
        v = static_cast<uint16_t>(m_b[m_pos] | (m_b[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (m_b.size() - m_pos < 4) return false;
        v = static_cast<uint32_t>(m_b[m_pos]) | (static_cast<uint32_t>(m_b[m_pos + 1]) << 8) |
            (static_cast<uint32_t>(m_b[m_pos + 2]) << 16) | (static_cast<uint32_t>(m_b[m_pos + 3]) << 24);
        m_pos += 4;
        return true;
    }
    bool Bytes(size_t n, std::vector<uint8_t>& out) {
        if (m_b.size() - m_pos < n) return false;
        out.assign(m_b.begin() + static_cast<std::ptrdiff_t>(m_pos), m_b.begin() + static_cast<std::ptrdiff_t>(m_pos + n));
        m_pos += n;
        return true;
    }

private:
    const std::vector<uint8_t>& m_b;
    size_t m_pos = 0;
};

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

char16_t LowerUnit(char16_t u) {
    if (u >= 0xD800 && u <= 0xDFFF) return u;
    wchar_t l = ToLowerChar(static_cast<wchar_t>(u));
    return l <= 0xFFFF ? static_cast<char16_t>(l) : u;
}

bool ReadFile(const std::wstring& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

CSettingsTable::CSettingsTable(std::wstring path, bool readOnly) : m_path(std::move(path)), m_readOnly(readOnly) {}

std::u16string CSettingsTable::KeyOf(std::wstring_view text) {
    std::u16string key = ToUtf16(text);
    for (char16_t& u : key) u = LowerUnit(u);
    return key;
}

bool CSettingsTable::Decode(const std::vector<uint8_t>& bytes, std::map<std::u16string, std::vector<uint8_t>>& values) {
    values.clear();
    Reader r(bytes);
    uint32_t magic = 0;
    uint16_t count = 0;
    if (!r.U32(magic) || magic != kMagic || !r.U16(count)) return false;
    std::u16string previous;
    for (uint32_t e = 0; e < count; ++e) {
        uint16_t length = 0, shared = 0;
        if (!r.U16(length) || length < 1 || length > kMaxKeyUnits) return false;
        if (!r.U16(shared) || shared >= length) return false;
        std::u16string key(length, u'\0');
        // The shared units come from the previous key; units beyond its
        // length are zero.
        for (size_t k = 0; k < shared && k < previous.size(); ++k) key[k] = previous[k];
        for (size_t k = shared; k < length; ++k) {
            uint16_t unit = 0;
            if (!r.U16(unit)) return false;
            key[k] = static_cast<char16_t>(unit);
        }
        uint32_t size = 0;
        if (!r.U32(size) || size > kMaxValueBytes) return false;
        std::vector<uint8_t> value;
        if (!r.Bytes(size, value)) return false;
        previous = key;
        for (char16_t& u : key) u = LowerUnit(u);
        values[key] = std::move(value);
    }
    uint32_t end = 0;
    return r.U32(end) && end == kEndMark;
}

bool CSettingsTable::Load() {
    m_loaded = true;
    std::vector<uint8_t> bytes;
    if (!ReadFile(m_path, bytes)) {
        // No file yet: every value has its default.
        m_values.clear();
        return false;
    }
    if (!Decode(bytes, m_values)) {
        m_values.clear();
        DebugOutput("LocalSettingsStore: Corrupted settings found. Reverting to defaults.\r\n");
        return false;
    }
    return true;
}

bool CSettingsTable::Encode(std::vector<uint8_t>& out) const {
    out.clear();
    if (m_values.size() > kMaxEntries) return false;
    PutU32(out, kMagic);
    PutU16(out, static_cast<uint16_t>(m_values.size()));
    for (const auto& [key, value] : m_values) {
        if (key.empty() || key.size() > kMaxKeyUnits || value.size() > kMaxValueBytes) return false;
        PutU16(out, static_cast<uint16_t>(key.size()));
        PutU16(out, 0);
        for (char16_t u : key) PutU16(out, static_cast<uint16_t>(u));
        PutU32(out, static_cast<uint32_t>(value.size()));
        out.insert(out.end(), value.begin(), value.end());
    }
    PutU32(out, kEndMark);
    return true;
}

bool CSettingsTable::Save() {
    if (m_readOnly) return false;
    std::vector<uint8_t> bytes;
    bool ok = Encode(bytes);
    const std::filesystem::path target = PathOf(m_path);
    std::filesystem::path temp = target;
    temp += ".tmp";
    if (ok) {
        std::error_code ec;
        if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ok = fd >= 0;
        if (ok) {
            size_t done = 0;
            while (ok && done < bytes.size()) {
                ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0) ok = false;
                else done += static_cast<size_t>(n);
            }
            if (::close(fd) != 0) ok = false;
        }
        if (ok) {
            std::filesystem::rename(temp, target, ec);
            ok = !ec;
        }
        if (!ok) std::filesystem::remove(temp, ec);
    }
    if (!ok) {
        DebugOutput("LocalSettingsStore: Error writing settings. Old settings are preserved.\r\n");
        return false;
    }
    m_changed = false;
    return true;
}

CLocalSettingsStore::CLocalSettingsStore(CSettingsTable& table) : m_table(table) {
    // A table that still holds unsaved changes is not reloaded, so that the
    // changes of an earlier store reach the file with the next save.
    if (m_table.Values().empty() && !m_table.Changed()) m_table.Load();
}

CLocalSettingsStore::~CLocalSettingsStore() {
    if (m_table.Changed()) m_table.Save();
}

std::u16string CLocalSettingsStore::PathKey(std::wstring_view path) {
    std::u16string key = CSettingsTable::KeyOf(path);
    if (key.empty() || key.back() != u'\\') key.push_back(u'\\');
    return key;
}

bool CLocalSettingsStore::CreateKey(std::wstring_view path) {
    if (path.empty()) return false;
    m_path = PathKey(path);
    m_table.Values()[m_path].clear();
    m_table.SetChanged();
    return true;
}

bool CLocalSettingsStore::Open(std::wstring_view path) {
    if (path.empty()) return false;
    std::u16string key = PathKey(path);
    if (!m_table.Values().count(key)) return false;
    m_path = key;
    return true;
}

bool CLocalSettingsStore::ValueKey(std::wstring_view name, std::u16string& key) const {
    if (name.empty() || name.back() == L'\\') return false;
    std::u16string n = CSettingsTable::KeyOf(name);
    if (n.size() > CSettingsTable::kMaxKeyUnits) return false;
    key = m_path + n;
    return true;
}

bool CLocalSettingsStore::DeleteValue(std::wstring_view name) {
    std::u16string key;
    if (!ValueKey(name, key)) return false;
    if (m_table.Values().erase(key) == 0) return false;
    m_table.SetChanged();
    return true;
}

bool CLocalSettingsStore::DeleteKey(std::wstring_view path) {
    if (path.empty()) return false;
    std::u16string key = PathKey(path);
    if (key == m_path) return false;
    auto& values = m_table.Values();
    auto it = values.find(key);
    if (it == values.end()) return false;
    while (it != values.end() && it->first.compare(0, key.size(), key) == 0) it = values.erase(it);
    m_table.SetChanged();
    return true;
}

bool CLocalSettingsStore::Write(std::wstring_view name, const uint8_t* bytes, size_t count) {
    std::u16string key;
    if (!ValueKey(name, key) || count > CSettingsTable::kMaxValueBytes) return false;
    m_table.Values()[key].assign(bytes, bytes + count);
    m_table.SetChanged();
    return true;
}

bool CLocalSettingsStore::Write(std::wstring_view name, std::wstring_view text) {
    std::u16string units = ToUtf16(text);
    std::vector<uint8_t> bytes;
    bytes.reserve((units.size() + 1) * 2);
    for (char16_t u : units) PutU16(bytes, static_cast<uint16_t>(u));
    PutU16(bytes, 0);
    return Write(name, bytes.data(), bytes.size());
}

bool CLocalSettingsStore::Write(std::wstring_view name, uint32_t number) {
    std::vector<uint8_t> bytes;
    PutU32(bytes, number);
    return Write(name, bytes.data(), bytes.size());
}

bool CLocalSettingsStore::Read(std::wstring_view name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::u16string key;
    if (!ValueKey(name, key)) return false;
    auto it = m_table.Values().find(key);
    if (it == m_table.Values().end()) return false;
    bytes = it->second;
    return true;
}

bool CLocalSettingsStore::Read(std::wstring_view name, std::wstring& text) {
    std::vector<uint8_t> bytes;
    if (!Read(name, bytes)) return false;
    if (bytes.empty() || bytes.size() % 2 != 0 || bytes[bytes.size() - 1] != 0 || bytes[bytes.size() - 2] != 0)
        return false;
    std::u16string units;
    for (size_t k = 0; k + 2 < bytes.size(); k += 2) {
        char16_t u = static_cast<char16_t>(bytes[k] | (bytes[k + 1] << 8));
        if (u == 0) break;
        units.push_back(u);
    }
    text = FromUtf16(units);
    return true;
}

bool CLocalSettingsStore::Read(std::wstring_view name, uint32_t& number) {
    std::vector<uint8_t> bytes;
    if (!Read(name, bytes) || bytes.size() != 4) return false;
    number = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
             (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

}  // namespace lumora
