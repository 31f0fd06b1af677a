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

}  // namespace lumora
