#include "ui/dialogs/AboutDlg.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/Process.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/records/archive/VexoArchive.h"

namespace lumora {

namespace {
wxString Wx(const std::wstring& s) { return wxString(s.c_str()); }
std::wstring Text(int id, const wchar_t* fallback) {
    std::wstring s = LoadResString(id);
    return s.empty() ? std::wstring(fallback) : s;
}
}  // namespace

std::wstring AboutVersionLine(uint32_t versionMs, uint32_t versionLs) {
    // A minor version of 0 stands for release 1.
    const unsigned long build = versionLs / 65536;
    const unsigned long release = versionMs % 65536 != 0 ? versionLs % 65536 : 1;
    return L"Karvo Lumora 64-bit ver. 3.5." + std::to_wstring(build) + L"." + std::to_wstring(release) +
           L" rev. " + std::to_wstring(lumora::CVexoVersion::CurrentRevision) + L" 64-bit";
}

bool IsWebAddress(const std::wstring& address) {
    const std::wstring lower = ToLower(address);
    return lower.rfind(L"http://", 0) == 0 || lower.rfind(L"https://", 0) == 0;
}

CAboutDlg::CAboutDlg(wxWindow* parent, const std::wstring& versionLine, const std::wstring& address,
                     const std::vector<Language>& languages, std::function<void(int)> onLanguage,
                     std::function<void()> onUserLevel)
    : CVexoDlg(parent, 100, Wx(Text(818, L"About"))), m_onLanguage(std::move(onLanguage)),
      m_onUserLevel(std::move(onUserLevel)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* version = new wxStaticText(this, 1085, Wx(versionLine));
    version->SetName("version");
    top->Add(version, 0, wxALL, 10);
    if (!address.empty()) {
        auto* link = new wxHyperlinkCtrl(this, 1086, Wx(address), Wx(address));
        // The toolkit's own opener would take any address.
        link->Bind(wxEVT_HYPERLINK, [this, address](wxHyperlinkEvent&) { FollowLink(address); });
        top->Add(link, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const Language& l : languages) {
        auto* button = new wxButton(this, wxID_ANY, Wx(l.Label));
        button->SetName(Wx(L"language" + std::to_wstring(l.Command)));
        button->Bind(wxEVT_BUTTON, [this, command = l.Command](wxCommandEvent&) {
            if (m_onLanguage) m_onLanguage(command);
        });
        row->Add(button, 0, wxRIGHT, 6);
    }
    top->Add(row, 0, wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* level = new wxButton(this, kUserLevel, Wx(Text(34886, L"User Level")));
    level->SetName("userlevel");
    level->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_onUserLevel) m_onUserLevel();
    });
    buttons->Add(level, 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    ApplyBackground();
    CentreOnParent();
}

void CAboutDlg::FollowLink(const std::wstring& address) {
    Opened.clear();
    if (!IsWebAddress(address)) return;
    Opened = address;
    StartProcess({L"xdg-open", address});
}

}  // namespace lumora
