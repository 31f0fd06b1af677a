#include "ui/frame/HelpLinks.h"

#include "platform/Opener.h"
#include "platform/Process.h"
#include "platform/Text.h"

namespace lumora {

std::vector<std::wstring> HelpLineParts(const std::wstring& line) {
    std::vector<std::wstring> parts;
    std::wstring part;
    for (wchar_t ch : line + L";") {
        if (ch == L';') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else if (ch != L'\r' && ch != L'\n') {
            part += ch;
        }
    }
    return parts;
}

std::wstring HelpLineTarget(const std::wstring& line) {
    const std::vector<std::wstring> parts = HelpLineParts(line);
    if (parts.size() == 2) return parts[1];
    if (parts.size() == 1) return parts[0];
    return {};
}

HelpOpenResult OpenHelpLine(const std::wstring& line, const std::function<bool(const std::vector<std::wstring>&)>& start) {
    HelpOpenResult result;
    const std::wstring target = Trim(HelpLineTarget(line));
    if (target.empty()) return result;
    std::wstring argument;
    if (!CheckOpenTarget(target, argument)) {
        result.Refusal = L"\"" + target +
                         L"\" is not opened: only web and mail links (http, https, mailto) and existing files that "
                         L"are not programs are opened from the help list.";
        return result;
    }
    result.Argv = {L"xdg-open", argument};
    result.Opened = start ? start(result.Argv) : StartProcess(result.Argv);
    if (!result.Opened) result.Refusal = L"The desktop's opener could not be started for \"" + target + L"\".";
    return result;
}

}  // namespace lumora
