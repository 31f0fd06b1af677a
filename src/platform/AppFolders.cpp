#include "platform/AppFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "platform/FilePath.h"
#include "platform/Text.h"

namespace lumora {

std::wstring WithSlash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'/') folder.push_back(L'/');
    return folder;
}

namespace {
std::wstring HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return FromUtf8(home);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return FromUtf8(pw->pw_dir);
    return L"/tmp";
}
}  // namespace

std::wstring XdgFolder(const char* variable, const wchar_t* homeRelative) {
    const char* value = std::getenv(variable);
    if (value && *value == '/') return WithSlash(FromUtf8(value));
    return WithSlash(WithSlash(HomeFolder()) + homeRelative);
}

std::wstring ModuleFilePath() {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::wstring() : TextOf(p);
}

AppFolders AppFolders::FromEnvironment(const std::wstring& fallbackProgramFolder) {
    AppFolders f;
    f.ModulePath = ModuleFilePath();
    std::error_code ec;
    std::filesystem::path exeDir = PathOf(f.ModulePath).parent_path();
    if (!f.ModulePath.empty() && std::filesystem::is_directory(exeDir / "lang", ec))
        f.ProgramFolder = WithSlash(TextOf(exeDir));
    else
        f.ProgramFolder = WithSlash(fallbackProgramFolder);
    f.UserConfigFolder = XdgFolder("XDG_CONFIG_HOME", L".config") + L"KarvoLumora/";
    f.MachineConfigFolder = L"/etc/KarvoLumora/";
    f.DataRoot = XdgFolder("XDG_DATA_HOME", L".local/share") + L"KarvoLumora/";
    f.StateFolder = XdgFolder("XDG_STATE_HOME", L".local/state") + L"KarvoLumora/";
    return f;
}

}  // namespace lumora
