#include "platform/Log.h"

#include <mutex>
#include <utility>

namespace lumora {

namespace {
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
LogWriter& Writer() {
    static LogWriter w;
    return w;
}
}  // namespace

void WriteLog(std::wstring_view line) {
    std::lock_guard<std::mutex> lock(LogMutex());
    if (Writer()) Writer()(line);
}

void SetLogWriter(LogWriter writer) {
    std::lock_guard<std::mutex> lock(LogMutex());
    Writer() = std::move(writer);
}

}  // namespace lumora
