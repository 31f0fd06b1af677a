// Starting another program: always with an argument vector, never through
// a shell, so that no argument is read as a command.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumora {

// Starts the program `argv[0]` with the arguments, without waiting; false
// when it could not be started.
bool SpawnProcess(const std::vector<std::wstring>& argv);

// The starter in use (tests install one that records the vectors); null
// restores SpawnProcess.
using ProcessSpawner = std::function<bool(const std::vector<std::wstring>& argv)>;
void SetProcessSpawner(ProcessSpawner spawner);
bool StartProcess(const std::vector<std::wstring>& argv);

}  // namespace lumora
