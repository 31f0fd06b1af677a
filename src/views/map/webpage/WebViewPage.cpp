// The map page in a wxWebView on WebKitGTK. The program's own pages come
// through a handler of its own scheme that serves plain file names of one
// folder and nothing else; the page may not navigate to another origin or
// scheme, and pop-up windows are not opened. Built as a module of its own,
// loaded with the browser engine when the first map page is made.
#include <wx/filesys.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/webview.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <fstream>
#include <iterator>

#include "views/map/MapPage.h"

namespace lumora {

namespace {

// The snapshot of the page comes from WebKitGTK itself: a wxWebView has no
// picture of its own, and the control draws through its own compositor, so
// copying the window gives nothing. The few calls are looked up in the
// libraries the web view has already loaded (no headers of theirs are
// installed); without any of them there is no snapshot.
namespace webkit {
using AsyncReady = void (*)(void* source, void* result, void* data);
using GetSnapshot = void (*)(void* view, int region, int options, void* cancellable, AsyncReady ready, void* data);
using GetSnapshotFinish = void* (*)(void* view, void* result, void** error);
using SurfaceData = unsigned char* (*)(void* surface);
using SurfaceInt = int (*)(void* surface);
using SurfaceVoid = void (*)(void* surface);
using Iterate = int (*)(void* context, int mayBlock);

struct Api {
    GetSnapshot snapshot = nullptr;
    GetSnapshotFinish finish = nullptr;
    SurfaceVoid flush = nullptr, destroy = nullptr;
    SurfaceData data = nullptr;
    SurfaceInt width = nullptr, height = nullptr, stride = nullptr, format = nullptr;
    Iterate iterate = nullptr;
    bool Ok() const {
        return snapshot && finish && flush && destroy && data && width && height && stride && format && iterate;
    }
};

const Api& Calls() {
    static const Api api = [] {
        Api a;
        auto look = [](const char* name) { return dlsym(RTLD_DEFAULT, name); };
        a.snapshot = reinterpret_cast<GetSnapshot>(look("webkit_web_view_get_snapshot"));
        a.finish = reinterpret_cast<GetSnapshotFinish>(look("webkit_web_view_get_snapshot_finish"));
        a.flush = reinterpret_cast<SurfaceVoid>(look("cairo_surface_flush"));
        a.destroy = reinterpret_cast<SurfaceVoid>(look("cairo_surface_destroy"));
        a.data = reinterpret_cast<SurfaceData>(look("cairo_image_surface_get_data"));
        a.width = reinterpret_cast<SurfaceInt>(look("cairo_image_surface_get_width"));
        a.height = reinterpret_cast<SurfaceInt>(look("cairo_image_surface_get_height"));
        a.stride = reinterpret_cast<SurfaceInt>(look("cairo_image_surface_get_stride"));
        a.format = reinterpret_cast<SurfaceInt>(look("cairo_image_surface_get_format"));
        a.iterate = reinterpret_cast<Iterate>(look("g_main_context_iteration"));
        return a;
    }();
    return api;
}

// What the callback fills; shared, so that a late answer after a time-out
// writes into memory that still exists.
struct Result {
    void* view = nullptr;
    void* surface = nullptr;
    bool done = false;
};

void OnSnapshot(void* source, void* result, void* data) {
    auto* holder = static_cast<std::shared_ptr<Result>*>(data);
    std::shared_ptr<Result> r = *holder;
    delete holder;
    r->surface = Calls().finish(source, result, nullptr);
    r->done = true;
    if (r->view == nullptr && r->surface) {
        Calls().destroy(r->surface);
        r->surface = nullptr;
    }
}

// The visible part of the page (region 0, no options) as a bitmap; false
// without the calls or when no answer comes within two seconds.
bool Snapshot(void* view, wxBitmap& out) {
    const Api& api = Calls();
    if (!view || !api.Ok()) return false;
    auto result = std::make_shared<Result>();
    result->view = view;
    api.snapshot(view, 0, 0, nullptr, &OnSnapshot, new std::shared_ptr<Result>(result));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!result->done && std::chrono::steady_clock::now() < until)
        if (!api.iterate(nullptr, 0)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!result->done) {
        // The callback frees the surface when it comes after all.
        result->view = nullptr;
        return false;
    }
    void* surface = result->surface;
    if (!surface) return false;
    api.flush(surface);
    const int w = api.width(surface), h = api.height(surface), stride = api.stride(surface);
    const unsigned char* px = api.data(surface);
    // Format 0 is 32-bit ARGB in native order (premultiplied), 1 the same
    // without alpha.
    const int format = api.format(surface);
    bool ok = false;
    if (px && w > 0 && h > 0 && w <= 16384 && h <= 16384 && stride >= 4 * w && (format == 0 || format == 1)) {
        wxImage img(w, h);
        unsigned char* rgb = img.GetData();
        for (int y = 0; y < h; ++y) {
            const unsigned char* row = px + static_cast<size_t>(y) * static_cast<size_t>(stride);
            for (int x = 0; x < w; ++x) {
                uint32_t v;
                std::memcpy(&v, row + 4 * x, 4);
                const unsigned a = format == 0 ? (v >> 24) : 255;
                auto un = [a](unsigned c) { return a ? std::min(255u, c * 255 / a) : 255u; };
                unsigned char* d = rgb + 3 * (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x));
                // A transparent pixel shows the white page ground.
                d[0] = static_cast<unsigned char>(a ? un((v >> 16) & 0xFF) : 255);
                d[1] = static_cast<unsigned char>(a ? un((v >> 8) & 0xFF) : 255);
                d[2] = static_cast<unsigned char>(a ? un(v & 0xFF) : 255);
            }
        }
        out = wxBitmap(img);
        ok = out.IsOk();
    }
    api.destroy(surface);
    return ok;
}
}  // namespace webkit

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
    explicit OwnSchemeHandler(const WebPageHooks& hooks) : wxWebViewHandler(hooks.Scheme), m_hooks(hooks) {}

    wxFSFile* GetFile(const wxString& uri) override {
        // lumora-map://map/<name>[?query][#anchor]
        std::wstring u = uri.ToStdWstring();
        const std::wstring prefix = wxString::FromUTF8(m_hooks.Scheme + "://map/").ToStdWstring();
        if (u.rfind(prefix, 0) != 0) return nullptr;
        std::wstring name = u.substr(prefix.size());
        const size_t cut = name.find_first_of(L"?#");
        if (cut != std::wstring::npos) name.resize(cut);
        if (m_hooks.Folder.empty() || !m_hooks.Servable || !m_hooks.Servable(name)) return nullptr;
        std::ifstream in(std::string(wxString(m_hooks.Folder + name).utf8_str()), std::ios::binary);
        if (!in) return nullptr;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The input stream takes a copy of what the output stream holds.
        wxMemoryOutputStream owned;
        owned.Write(bytes.data(), bytes.size());
        auto* copy = new wxMemoryInputStream(owned);
        return new wxFSFile(copy, uri, MimeOf(name), wxString(), wxDateTime::Now());
    }

private:
    WebPageHooks m_hooks;
};

class WebViewPage : public IMapPage {
public:
    WebViewPage(wxWebView* view, const WebPageHooks& hooks) : m_view(view), m_hooks(hooks) {
        m_view->Bind(wxEVT_WEBVIEW_NAVIGATING, [this](wxWebViewEvent& e) {
            const std::wstring url = e.GetURL().ToStdWstring();
            if (url == L"about:blank") return;
            const std::string origin = Origin(url);
            if (origin.empty() || origin != m_origin) e.Veto();
        });
        m_view->Bind(wxEVT_WEBVIEW_NEWWINDOW, [](wxWebViewEvent&) {});
        m_view->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& e) {
            if (!e.GetTarget().empty()) return;
            if (Origin(e.GetURL().ToStdWstring()) != m_origin) return;
            m_loaded = true;
            if (m_hooks.Loaded) m_hooks.Loaded();
        });
        m_view->Bind(wxEVT_WEBVIEW_ERROR, [this](wxWebViewEvent&) { m_loaded = false; });
    }

    void Navigate(const std::wstring& address) override {
        m_origin = Origin(address);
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
    bool Snapshot(wxBitmap& out) override { return m_loaded && webkit::Snapshot(m_view->GetNativeBackend(), out); }

private:
    std::string Origin(const std::wstring& address) const { return m_hooks.OriginOf ? m_hooks.OriginOf(address) : std::string(); }

    wxWebView* m_view;
    WebPageHooks m_hooks;
    std::string m_origin;
    bool m_loaded = false;
};

}  // namespace

}  // namespace lumora

extern "C" __attribute__((visibility("default"))) lumora::IMapPage* lumora_make_web_page(wxWindow* parent,
                                                                                      const lumora::WebPageHooks& hooks) {
    using namespace lumora;
    // The toolkit registers its engine when it is first asked.
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) return nullptr;
    wxWebView* view = wxWebView::New(wxWebViewBackendDefault);
    if (!view) return nullptr;
    // The scheme must be known before the control is made.
    view->RegisterHandler(wxSharedPtr<wxWebViewHandler>(new OwnSchemeHandler(hooks)));
    if (!view->Create(parent, wxID_ANY, wxWebViewDefaultURLStr)) {
        delete view;
        return nullptr;
    }
    view->EnableContextMenu(false);
    return new WebViewPage(view, hooks);
}
