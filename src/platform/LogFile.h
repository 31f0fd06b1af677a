// The program's log file: UTF-16LE text without a byte-order mark, lines
// ending in "\r\n", appended to whatever the file already holds.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace lumora {

// UTF-16 little-endian bytes without a byte-order mark, whatever the
// machine's order; an odd last byte is dropped.
std::string ToUtf16LeBytes(std::wstring_view text);
std::wstring FromUtf16LeBytes(std::string_view bytes);

class CLogFile {
public:
    CLogFile() = default;
    ~CLogFile() { Close(); }
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Opens (or creates) the file for appending, creating its folder; false
    // when it cannot be opened.
    bool Open(const std::wstring& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    // Appends the text and "\r\n"; nothing when the file is not open.
    void WriteLine(std::wstring_view text);

private:
    std::FILE* m_file = nullptr;
    std::mutex m_mutex;
};

}  // namespace lumora
