#include "platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "platform/Text.h"

extern char** environ;

namespace lumora {

namespace {
ProcessSpawner& Spawner() {
    static ProcessSpawner spawner;
    return spawner;
}
}  // namespace

bool SpawnProcess(const std::vector<std::wstring>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<std::string> args;
    args.reserve(argv.size());
    for (const std::wstring& a : argv) args.push_back(ToUtf8(a));
    std::vector<char*> pointers;
    for (std::string& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    // A bare program name is looked up along PATH.
    const bool bare = args[0].find('/') == std::string::npos;
    const int failed = bare ? posix_spawnp(&pid, args[0].c_str(), nullptr, nullptr, pointers.data(), environ)
                            : posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, pointers.data(), environ);
    if (failed != 0) return false;
    // The child runs on its own; its end is collected so that it leaves no
    // zombie behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

void SetProcessSpawner(ProcessSpawner spawner) { Spawner() = std::move(spawner); }

bool StartProcess(const std::vector<std::wstring>& argv) {
    return Spawner() ? Spawner()(argv) : SpawnProcess(argv);
}

}  // namespace lumora
