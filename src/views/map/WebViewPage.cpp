// The map page in a wxWebView on WebKitGTK. The program's own pages come
// through a handler of its own scheme that serves plain file names of one
// folder and nothing else; the page may not navigate to another origin or
// scheme, and pop-up windows are not opened.
#include <wx/filesys.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/webview.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/Text.h"
#include "views/map/MapScript.h"
#include "views/map/VexoWeb.h"

namespace lumora {

namespace {

std::wstring g_pageFolder;

std::wstring MimeOf(const std::wstring& name) {
    auto ends = [&](const wchar_t* ext) {
        const std::wstring e = ext;
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(L".html")) return L"text/html";
    if (ends(L".js")) return L"text/javascript";
    if (ends(L".css")) return L"text/css";
    if (ends(L".svg")) return L"image/svg+xml";
    if (ends(L".png")) return L"image/png";
    return L"application/octet-stream";
}

class OwnSchemeHandler : public wxWebViewHandler {
public:
    explicit OwnSchemeHandler(std::wstring folder) : wxWebViewHandler(mapscript::kOwnScheme), m_folder(std::move(folder)) {}

    wxFSFile* GetFile(const wxString& uri) override {
        // lumora-map://map/<name>[?query][#anchor]
        std::wstring u = uri.ToStdWstring();
        const std::wstring prefix = FromUtf8(std::string(mapscript::kOwnScheme) + "://map/");
        if (u.rfind(prefix, 0) != 0) return nullptr;
        std::wstring name = u.substr(prefix.size());
        const size_t cut = name.find_first_of(L"?#");
        if (cut != std::wstring::npos) name.resize(cut);
        if (!mapscript::IsServableName(name) || m_folder.empty()) return nullptr;
        std::ifstream in(ToUtf8(m_folder + name), std::ios::binary);
        if (!in) return nullptr;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The input stream takes a copy of what the output stream holds.
        wxMemoryOutputStream owned;
        owned.Write(bytes.data(), bytes.size());
        auto* copy = new wxMemoryInputStream(owned);
        return new wxFSFile(copy, uri, MimeOf(name), wxString(), wxDateTime::Now());
    }

private:
    std::wstring m_folder;
};

class WebViewPage : public IMapPage {
public:
    WebViewPage(wxWebView* view, std::function<void()> loaded) : m_view(view), m_loadedHook(std::move(loaded)) {
        m_view->Bind(wxEVT_WEBVIEW_NAVIGATING, [this](wxWebViewEvent& e) {
            const std::wstring url = e.GetURL().ToStdWstring();
            if (url == L"about:blank") return;
            const std::string origin = mapscript::OriginOf(url);
            if (origin.empty() || origin != m_origin) e.Veto();
        });
        m_view->Bind(wxEVT_WEBVIEW_NEWWINDOW, [](wxWebViewEvent&) {});
        m_view->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& e) {
            if (!e.GetTarget().empty()) return;
            if (mapscript::OriginOf(e.GetURL().ToStdWstring()) != m_origin) return;
            m_loaded = true;
            if (m_loadedHook) m_loadedHook();
        });
        m_view->Bind(wxEVT_WEBVIEW_ERROR, [this](wxWebViewEvent&) { m_loaded = false; });
    }

    void Navigate(const std::wstring& address) override {
        m_origin = mapscript::OriginOf(address);
        m_loaded = false;
        if (!m_origin.empty()) m_view->LoadURL(wxString(address.c_str()));
    }
    bool IsLoaded() override { return m_loaded; }
    bool Run(const std::string& script, std::wstring& answer) override {
        wxString out;
        // A failed call is an answer, not an error for the user: the page
        // may lack a function or refuse scripts.
        wxLogNull quiet;
        if (!m_view->RunScript(wxString::FromUTF8(script.c_str()), &out)) return false;
        answer = out.ToStdWstring();
        return true;
    }
    wxWindow* Window() override { return m_view; }

private:
    wxWebView* m_view;
    std::function<void()> m_loadedHook;
    std::string m_origin;
    bool m_loaded = false;
};

}  // namespace

std::wstring MapPageFolder() { return g_pageFolder; }
void SetMapPageFolder(const std::wstring& folder) {
    g_pageFolder = folder;
    if (!g_pageFolder.empty() && g_pageFolder.back() != L'/') g_pageFolder += L'/';
}

std::unique_ptr<IMapPage> MakeWebViewPage(wxWindow* parent, const std::wstring& pageFolder,
                                          std::function<void()> loaded) {
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) return nullptr;
    wxWebView* view = wxWebView::New(wxWebViewBackendDefault);
    if (!view) return nullptr;
    // The scheme must be known before the control is made.
    view->RegisterHandler(wxSharedPtr<wxWebViewHandler>(new OwnSchemeHandler(pageFolder)));
    if (!view->Create(parent, wxID_ANY, wxWebViewDefaultURLStr)) {
        delete view;
        return nullptr;
    }
    view->EnableContextMenu(false);
    return std::make_unique<WebViewPage>(view, std::move(loaded));
}

}  // namespace lumora
