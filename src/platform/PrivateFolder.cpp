#include "platform/PrivateFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Text.h"

namespace lumora {

namespace {
struct Folder {
    std::string path;
    ~Folder() { Remove(); }
    void Remove() {
        if (path.empty()) return;
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* e = readdir(dir)) {
                const std::string name = e->d_name;
                if (name == "." || name == "..") continue;
                unlink((path + "/" + name).c_str());
            }
            closedir(dir);
        }
        rmdir(path.c_str());
        path.clear();
    }
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

bool PrivateBase(const char* base) {
    struct stat st{};
    return base && *base == '/' && stat(base, &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::wstring PrivateFolder() {
    Folder& f = TheFolder();
    if (f.path.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        const char* tmp = std::getenv("TMPDIR");
        std::string base = PrivateBase(runtime) ? runtime : PrivateBase(tmp) ? tmp : "/tmp";
        std::string pattern = base + "/lumora-XXXXXX";
        // mkdtemp makes the folder with mode 0700 and a random name.
        if (!mkdtemp(pattern.data())) return std::wstring();
        chmod(pattern.c_str(), 0700);
        f.path = pattern;
    }
    return FromUtf8(f.path) + L"/";
}

void RemovePrivateFolder() { TheFolder().Remove(); }

}  // namespace lumora
