// The step log "Qumo.LOG" of the server's open command and of the opening
// of a server project: made anew (emptied) at the start of each, and its
// entries are the UTF-16 little-endian code units of their texts, without
// a byte-order mark, terminator or time stamp (the texts end their lines
// themselves). A log that cannot be made stops nothing.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace lumora {

class CQumoLog {
public:
    CQumoLog() = default;
    ~CQumoLog() { Close(); }
    CQumoLog(const CQumoLog&) = delete;
    CQumoLog& operator=(const CQumoLog&) = delete;

    // Makes the file anew (emptied if it exists); false when it cannot.
    bool Create(const std::wstring& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    void Write(std::wstring_view text);

private:
    std::FILE* m_file = nullptr;
};

// The log's file in the common data folder (a folder text that ends with a
// slash).
std::wstring QumoLogPath(const std::wstring& commonFolder);

// Writes one entry when the log is open; nothing otherwise.
void WriteQumoLog(CQumoLog* log, std::wstring_view text);

}  // namespace lumora
