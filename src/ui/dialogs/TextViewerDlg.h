// The text viewer: a read-only text (a change report, a notice) or, with
// none given, the program folder's LICENCE.TXT; the web and mail addresses
// in it are links that a left click opens with the desktop's handler.
#pragma once

#include <string>

#include "ui/dialogs/VexoDlg.h"

class wxTextCtrl;
class wxTextUrlEvent;

namespace lumora {

class CVexoLicence : public CVexoDlg {
public:
    static constexpr int kTemplate = 632;
    static constexpr int kTextId = 1081;
    // The most of the licence file that is shown.
    static constexpr size_t kMaxFile = size_t{1} << 20;

    // An empty caption keeps the template's title; an empty text shows the
    // licence file of `programFolder` (empty: this program's).
    CVexoLicence(wxWindow* parent, const std::wstring& text, const std::wstring& caption,
                 const std::wstring& programFolder = std::wstring(), bool licenceWhenEmpty = true);

    // Shown without a modal loop, owned by `owner`, beside it; the window
    // goes when it is closed. An empty text stays empty (a report without
    // lines is no licence).
    static CVexoLicence* ShowModeless(wxWindow* owner, const std::wstring& text, const std::wstring& caption);

    // The file's bytes as 8-bit text, at most kMaxFile of them; empty when
    // it cannot be read.
    static std::wstring ReadLicenceFile(const std::wstring& programFolder);

    std::wstring Text() const;
    // What the last link click opened ("" when nothing).
    std::wstring Opened;
    // Opens a link's text as a left-button release on it does.
    void FollowLink(const std::wstring& target);

private:
    void OnUrl(wxTextUrlEvent& event);
    wxTextCtrl* m_text = nullptr;
};

}  // namespace lumora
