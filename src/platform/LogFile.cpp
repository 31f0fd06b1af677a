#include "platform/LogFile.h"

#include <filesystem>
#include <system_error>

#include "platform/FilePath.h"
#include "platform/Text.h"

namespace lumora {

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
    std::u16string units = ToUtf16(text);
    units += u"\r\n";
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    std::fflush(m_file);
}

}  // namespace lumora
