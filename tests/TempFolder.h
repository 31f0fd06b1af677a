// A folder of its own under the temporary directory for one test, removed
// with everything in it at the end. Test programs of several builds run at
// once on one machine, so no test writes to a fixed temporary name.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace lumora::test {

struct TempFolder {
    explicit TempFolder(const char* prefix = "lumora_test") {
        std::string t = (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
        if (::mkdtemp(t.data())) path = t;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::wstring File(const char* name) const { return (path / name).wstring(); }
    std::filesystem::path path;
};

}  // namespace lumora::test
