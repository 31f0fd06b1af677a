#include "ui/frame/OutputWnd.h"

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "model/options/VexoData.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Download.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/ribbon/RibbonLayout.h"

namespace lumora {

namespace {

// The pieces of the text's lines, each at most kMaxNewsPiece characters.
std::vector<std::wstring> Pieces(const std::wstring& text) {
    std::vector<std::wstring> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(L'\n', at);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(at, end - at);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (line.empty()) out.emplace_back();
        for (size_t p = 0; p < line.size(); p += kMaxNewsPiece) out.push_back(line.substr(p, kMaxNewsPiece));
        at = end + 1;
    }
    return out;
}

std::wstring ReadText(const std::wstring& path) {
    constexpr std::streamsize kMaxFile = 4 << 20;
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) return {};
    std::string bytes(static_cast<size_t>(kMaxFile), '\0');
    in.read(bytes.data(), kMaxFile);
    bytes.resize(static_cast<size_t>(in.gcount()));
    return FromUtf8(bytes);
}

std::wstring LocalFile(const wchar_t* name) {
    const std::wstring folder = GetDownloadSettings().LocalFolder;
    if (folder.empty()) return {};
    return TextOf(PathOf(folder) / PathOf(name));
}

}  // namespace

std::vector<NewsEntry> ParseNews(const std::wstring& text, const std::wstring& languageTag) {
    std::vector<NewsEntry> entries;
    bool inSection = false, taken = false;
    for (const std::wstring& line : Pieces(text)) {
        if (entries.size() >= kMaxNews) break;
        const std::wstring trimmed = Trim(line);
        if (!languageTag.empty() && EqualsNoCase(trimmed, languageTag)) {
            inSection = true;
        } else if (EqualsNoCase(trimmed, L"[Def]")) {
            // The default section only while no entry was taken.
            if (!taken) inSection = true;
            else inSection = false;
        } else if (!line.empty() && line[0] == L'[') {
            inSection = false;
        } else if (inSection) {
            const size_t semi = line.find(L';');
            if (semi == std::wstring::npos) continue;
            entries.push_back({line.substr(0, semi), line.substr(semi + 1)});
            taken = true;
        }
    }
    return entries;
}

long ReleaseOf(const std::wstring& text) {
    for (const std::wstring& line : Pieces(text)) {
        const size_t semi = line.find(L';');
        if (semi == std::wstring::npos || line.compare(0, semi, L"Revisio") != 0) continue;
        size_t i = semi + 1;
        while (i < line.size() && std::iswspace(line[i])) ++i;
        long value = 0;
        for (; i < line.size() && line[i] >= L'0' && line[i] <= L'9'; ++i) {
            if (value > 100000000) break;
            value = value * 10 + (line[i] - L'0');
        }
        return value;
    }
    return 0;
}

bool IsNewsLink(const std::wstring& link) {
    const std::wstring t = Trim(link);
    if (t.find_first_of(L"\r\n\t ") != std::wstring::npos) return false;
    return (StartsWithNoCase(t, L"https://") && t.size() > 8) || (StartsWithNoCase(t, L"http://") && t.size() > 7);
}

COutputWnd::COutputWnd(wxWindow* parent, bool download) : wxPanel(parent, wxID_ANY) {
    SetName("NewsPane");
    m_list = new wxListBox(this, 3, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL | wxLB_NEEDED_SB);
    m_list->SetName("NewsList");
    m_list->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) { OpenLine(e.GetSelection()); });
    m_list->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) { OnContext(); });
    LoadNews(download);
}

COutputWnd::~COutputWnd() {
    m_cancel = true;
    if (m_fetch.joinable()) m_fetch.join();
}

void COutputWnd::LoadNews(bool download) {
    if (!download) {
        Fill();
        return;
    }
    // What is there already shows while the new file comes.
    Fill();
    // No site set, or one download still under way: nothing to fetch now.
    if (GetDownloadSettings().HttpsBase.empty() || m_fetching) return;
    if (m_fetch.joinable()) m_fetch.join();
    m_fetching = true;
    m_fetch = std::thread([this] {
        const int result = DownloadFile(kNewsFile, kNewsFile, false, &m_cancel);
        // Queued on the pane itself: a pane that is gone drops the call.
        if (result == DownloadResult::Done && !m_cancel) CallAfter([this] { Fill(); });
        m_fetching = false;
    });
}

void COutputWnd::Fill() {
    m_entries = ParseNews(ReadText(LocalFile(kNewsFile)), Options().LanguageTag.empty() ? L"[Eng]" : Options().LanguageTag);
    m_list->Freeze();
    m_list->Clear();
    for (const NewsEntry& e : m_entries) m_list->Append(wxString(e.text.c_str()));
    m_list->Thaw();
    ++m_fills;
}

bool COutputWnd::OpenLine(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size() ||
        index >= static_cast<int>(m_list->GetCount()))
        return false;
    const std::wstring& link = m_entries[static_cast<size_t>(index)].link;
    // Only web addresses: an empty link, a file or a script opens nothing.
    if (!IsNewsLink(link)) return false;
    return OpenTarget(Trim(link));
}

long COutputWnd::OwnRelease() { return CVexoVersion::CurrentRevision; }

int COutputWnd::CheckForUpdate() {
    if (DownloadFile(kReleaseFile, kReleaseFile, false) != DownloadResult::Done) return -1;
    const long release = ReleaseOf(ReadText(LocalFile(kReleaseFile)));
    if (release <= OwnRelease()) return 0;
    std::wstring text = LoadResString(866);
    if (text.empty() || text.find(L"%d") == std::wstring::npos)
        text = L"Release %d of the program is out. Get it from the program's download page; the program itself "
               L"fetches and starts no setup package.";
    ShowMessageBox(Format(text.c_str(), static_cast<int>(release)), Msg::Ok | Msg::IconInformation);
    return 1;
}

void COutputWnd::OnContext() {
    wxMenu menu;
    menu.Append(57634, wxString(RibbonText(57634, L"Copy").c_str()));
    menu.Append(57632, wxString(RibbonText(57632, L"Clear").c_str()));
    menu.Append(1149, wxString(RibbonText(1149, L"Hide").c_str()));
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen == 57634) {
        std::wstring all;
        for (unsigned i = 0; i < m_list->GetCount(); ++i) all += m_list->GetString(i).ToStdWstring() + L"\r\n";
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(wxString(all.c_str())));
            wxTheClipboard->Close();
        }
    } else if (chosen == 57632) {
        // The links stay; with no line there is nothing to open.
        m_list->Clear();
    } else if (chosen == 1149 && HidePane) {
        HidePane();
    }
    m_list->SetFocus();
}

}  // namespace lumora
