// A folder of this process that only its user can enter (mode 0700), made
// under the runtime or temporary folder on first use with a name that
// cannot be guessed, and removed with what it holds when the program ends.
// Files handed to other programs (a mail attachment) wait there.
#pragma once

#include <string>

namespace lumora {

// The folder, ending in a slash; empty when it could not be made.
std::wstring PrivateFolder();
// Removes the folder and its files now (the end of the program does it
// too); the next PrivateFolder makes a new one.
void RemovePrivateFolder();

}  // namespace lumora
