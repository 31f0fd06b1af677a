// The application's optional log file. The model writes its lines here; the
// application installs the writer when logging is switched on, and without
// one the lines go nowhere.
#pragma once

#include <functional>
#include <string_view>

namespace lumora {

using LogWriter = std::function<void(std::wstring_view line)>;

// Appends a line to the log when a writer is installed.
void WriteLog(std::wstring_view line);
// Installs the writer (an empty one switches logging off).
void SetLogWriter(LogWriter writer);

}  // namespace lumora
