// The news pane: short news lines of the maker's download site, in the
// section of the interface language (or the default section), each with an
// optional link that a double click opens; and the update check, which
// reads the release file of the same site and tells of a newer release.
//
// Both files are outside input: a line is read in pieces of at most 1,023
// characters, the list takes at most kMaxNews entries, and a link is opened
// only when it is an http or https address, as the one argument of the
// desktop's opener. Downloads run off the user-interface thread; the list
// is filled from the file on the thread when they end. The update check
// fetches no package and runs nothing: a newer release is told.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/panel.h>

class wxListBox;

namespace lumora {

inline constexpr size_t kMaxNewsPiece = 1023;
inline constexpr size_t kMaxNews = 500;

struct NewsEntry {
    std::wstring text;
    std::wstring link;
};

// The entries of a news file's text for a language section header
// ("[Eng]"): that section's entries, or the default section's when it comes
// first.
std::vector<NewsEntry> ParseNews(const std::wstring& text, const std::wstring& languageTag);
// The release number of a release file's text ("Revisio;N"); 0 without one.
long ReleaseOf(const std::wstring& text);
// Whether a news link may be opened: an http or https address, one line.
bool IsNewsLink(const std::wstring& link);

class COutputWnd : public wxPanel {
public:
    static constexpr const wchar_t* kNewsFile = L"News_3_5.txt";
    static constexpr const wchar_t* kReleaseFile = L"QumoRelease.txt";

    // Loads the news with a download (off the thread) when `download`.
    COutputWnd(wxWindow* parent, bool download = true);
    ~COutputWnd() override;

    // Fills the list from the news file; with `download` the file is
    // fetched first, off the thread, and the list filled when it is in.
    void LoadNews(bool download);
    // -1: the release file cannot be fetched; 1: a newer release was told;
    // 0: this is the newest.
    int CheckForUpdate();
    // The release of this program.
    static long OwnRelease();

    // Opens the link of a line; false when there is none to open.
    bool OpenLine(int index);
    const std::vector<NewsEntry>& Entries() const { return m_entries; }
    wxListBox* List() const { return m_list; }
    // Raised after each fill (tests wait on it).
    int Fills() const { return m_fills; }
    std::function<void()> HidePane;

private:
    void Fill();
    void OnContext();

    wxListBox* m_list = nullptr;
    std::vector<NewsEntry> m_entries;
    int m_fills = 0;
    // The download under way, broken off and joined when the pane goes, so
    // that no transfer outlives the window or runs on at the program's exit.
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_fetching{false};
    std::thread m_fetch;
};

}  // namespace lumora
