// The help list's lines ("caption;target") and the opening of their
// targets: only web and mail links and existing files that are not
// programs are opened, as one argument of the desktop's opener; anything
// else is refused with the reason.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumora {

// The non-empty parts of a help line split at ";".
std::vector<std::wstring> HelpLineParts(const std::wstring& line);
// The target of a help line: the second of two parts, the only part of
// one; empty for no part or more than two.
std::wstring HelpLineTarget(const std::wstring& line);

struct HelpOpenResult {
    bool Opened = false;
    // The opener's argument vector when it was started.
    std::vector<std::wstring> Argv;
    // Why nothing was opened (empty when opened or when the line has no
    // target).
    std::wstring Refusal;
};

// Opens the target of a help line with `start` (the argument vector of the
// opener); without `start` the desktop's opener is started.
HelpOpenResult OpenHelpLine(const std::wstring& line,
                            const std::function<bool(const std::vector<std::wstring>&)>& start = nullptr);

}  // namespace lumora
