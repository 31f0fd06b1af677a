// The About box: the version line, the program's web address, one button
// per installed interface language and the user-level button.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/dialogs/VexoDlg.h"

class wxButton;

namespace lumora {

// The version line of a file version: its most and least significant 32
// bits as the version resource holds them.
std::wstring AboutVersionLine(uint32_t versionMs, uint32_t versionLs);

// Only web addresses are handed to the desktop's opener.
bool IsWebAddress(const std::wstring& address);

class CAboutDlg : public CVexoDlg {
public:
    struct Language {
        int Command;
        std::wstring Label;
    };
    // `languages` lists the buttons to show; pressing one calls onLanguage
    // with its command; the user-level button calls onUserLevel.
    CAboutDlg(wxWindow* parent, const std::wstring& versionLine, const std::wstring& address,
              const std::vector<Language>& languages, std::function<void(int)> onLanguage,
              std::function<void()> onUserLevel);

    // The user-level button's identifier.
    static constexpr int kUserLevel = 102;
    // What the link's click opened ("" when nothing, the address refused).
    std::wstring Opened;
    // Follows the link as a click does.
    void FollowLink(const std::wstring& address);

private:
    std::function<void(int)> m_onLanguage;
    std::function<void()> m_onUserLevel;
};

}  // namespace lumora
