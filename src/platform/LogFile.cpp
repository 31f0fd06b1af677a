#include "platform/LogFile.h"

#include <filesystem>
#include <system_error>

#include "platform/FilePath.h"
#include "platform/Text.h"

namespace lumora {

std::string ToUtf16LeBytes(std::wstring_view text) {
    const std::u16string units = ToUtf16(text);
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

std::wstring FromUtf16LeBytes(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return FromUtf16(units);
}

bool CLogFile::Open(const std::wstring& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file) std::fclose(m_file);
    std::filesystem::path p = PathOf(path);
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    m_file = std::fopen(p.c_str(), "ab");
    return m_file != nullptr;
}

void CLogFile::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void CLogFile::WriteLine(std::wstring_view text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file) return;
    std::string bytes = ToUtf16LeBytes(text);
    bytes += std::string("\r\0\n\0", 4);
    std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    std::fflush(m_file);
}

}  // namespace lumora
