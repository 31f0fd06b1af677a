// Paths as the file system resolves them.
#pragma once

#include <filesystem>
#include <string>

namespace lumora {

// The absolute path with "." and ".." and symbolic links resolved as far as
// the path exists; the path as given when it cannot be resolved. Two names
// of one file give the same text.
std::wstring CanonicalPath(const std::wstring& path);

// A path from a text and back. Texts come from files and from the user and
// may hold code units that name no character; the library's own conversion
// throws on those, these give U+FFFD in their place. Names on disk that are
// not UTF-8 come back the same way.
std::filesystem::path PathOf(const std::wstring& text);
std::wstring TextOf(const std::filesystem::path& path);

}  // namespace lumora
