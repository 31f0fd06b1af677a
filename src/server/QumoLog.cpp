#include "server/QumoLog.h"

#include "platform/FilePath.h"
#include "platform/LogFile.h"
#include "platform/Text.h"

namespace lumora {

bool CQumoLog::Create(const std::wstring& path) {
    Close();
    m_file = std::fopen(PathOf(path).c_str(), "wb");
    return m_file != nullptr;
}

void CQumoLog::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void CQumoLog::Write(std::wstring_view text) {
    if (!m_file) return;
    const std::string bytes = ToUtf16LeBytes(text);
    std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    std::fflush(m_file);
}

std::wstring QumoLogPath(const std::wstring& commonFolder) { return commonFolder + L"Qumo.LOG"; }

void WriteQumoLog(CQumoLog* log, std::wstring_view text) {
    if (log) log->Write(text);
}

}  // namespace lumora
