// Opening a link or a file with the desktop's handler. Only web and mail
// links and existing files that are not programs are opened; the target is
// passed as one argument, never through a shell.
#pragma once

#include <string>

namespace lumora {

// Whether the target may be opened, and the argument the handler gets.
bool CheckOpenTarget(const std::wstring& target, std::wstring& argument);
// Opens the target with "xdg-open"; false when it is refused or the
// handler could not be started.
bool OpenTarget(const std::wstring& target);
// Opens an existing folder in the desktop's file manager ("xdg-open" with
// the folder's full path as its one argument); false when the folder does
// not exist or the handler could not be started.
bool OpenFolder(const std::wstring& folder);

}  // namespace lumora
