#include "platform/FilePath.h"

#include <filesystem>
#include <system_error>

namespace lumora {

std::wstring CanonicalPath(const std::wstring& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    return ec ? path : p.wstring();
}

}  // namespace lumora
