#include "ui/dialogs/TextViewerDlg.h"

#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <fstream>

#include "platform/AppFolders.h"
#include "platform/Opener.h"
#include "platform/Text.h"

namespace lumora {

namespace {
wxString Wx(const std::wstring& s) { return wxString(s.c_str()); }
}  // namespace

std::wstring CVexoLicence::ReadLicenceFile(const std::wstring& programFolder) {
    std::ifstream in(ToUtf8(WithSlash(programFolder) + L"LICENCE.TXT"), std::ios::binary);
    if (!in) return {};
    std::string bytes(kMaxFile, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    // 8-bit text: each byte one character.
    std::wstring text;
    text.reserve(bytes.size());
    for (unsigned char c : bytes) text.push_back(static_cast<wchar_t>(c));
    return text;
}

CVexoLicence::CVexoLicence(wxWindow* parent, const std::wstring& text, const std::wstring& caption,
                           const std::wstring& programFolder, bool licenceWhenEmpty)
    : CVexoDlg(parent, kTemplate, caption.empty() ? wxString(L"Karvo Lumora") : Wx(caption)) {
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
    std::wstring shown = text;
    if (shown.empty() && licenceWhenEmpty) {
        const std::wstring folder = programFolder.empty() ? AppFolders::FromEnvironment().ProgramFolder : programFolder;
        shown = ReadLicenceFile(folder);
    }
    m_text = new wxTextCtrl(this, kTextId, Wx(shown), wxDefaultPosition, wxSize(520, 360),
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_AUTO_URL);
    m_text->SetName("text");
    m_text->Bind(wxEVT_TEXT_URL, &CVexoLicence::OnUrl, this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_text, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    ApplyBackground();
}

CVexoLicence* CVexoLicence::ShowModeless(wxWindow* owner, const std::wstring& text, const std::wstring& caption) {
    auto* dlg = new CVexoLicence(owner, text, caption, std::wstring(), false);
    dlg->Bind(wxEVT_CLOSE_WINDOW, [dlg](wxCloseEvent&) { dlg->Destroy(); });
    // Beside the frame when the screen has room, over its right edge else.
    if (owner) {
        const wxRect frame = owner->GetScreenRect();
        const int display = wxDisplay::GetFromWindow(owner);
        const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        const wxSize size = dlg->GetSize();
        int x = frame.GetRight() + 1;
        if (x + size.x > area.GetRight()) x = std::max(area.GetLeft(), area.GetRight() - size.x);
        dlg->Move(x, std::max(area.GetTop(), frame.GetTop()));
    }
    dlg->Show();
    return dlg;
}

std::wstring CVexoLicence::Text() const { return m_text ? m_text->GetValue().ToStdWstring() : std::wstring(); }

void CVexoLicence::FollowLink(const std::wstring& target) {
    Opened.clear();
    if (target.empty()) return;
    // The handler takes it as one argument; what it refuses is not opened.
    if (OpenTarget(target)) Opened = target;
}

void CVexoLicence::OnUrl(wxTextUrlEvent& event) {
    if (event.GetMouseEvent().LeftUp()) {
        m_text->SetSelection(event.GetURLStart(), event.GetURLEnd());
        FollowLink(m_text->GetRange(event.GetURLStart(), event.GetURLEnd()).ToStdWstring());
    }
    event.Skip();
}

}  // namespace lumora
