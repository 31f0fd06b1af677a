// Paths as the file system resolves them.
#pragma once

#include <string>

namespace lumora {

// The absolute path with "." and ".." and symbolic links resolved as far as
// the path exists; the path as given when it cannot be resolved. Two names
// of one file give the same text.
std::wstring CanonicalPath(const std::wstring& path);

}  // namespace lumora
