#include "platform/FilePath.h"

#include <filesystem>
#include <system_error>

#include "platform/Text.h"

namespace lumora {

std::filesystem::path PathOf(const std::wstring& text) { return std::filesystem::path(ToUtf8(text)); }

std::wstring TextOf(const std::filesystem::path& path) { return FromUtf8(path.native()); }

std::wstring CanonicalPath(const std::wstring& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(PathOf(path), ec);
    return ec ? path : TextOf(p);
}

}  // namespace lumora
