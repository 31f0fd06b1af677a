// The map page behind its browser control, and what the browser's module
// is given to make one. The browser engine is loaded with its module when
// the first map page is made, not at start-up: its hundred libraries would
// double the program's load.
#pragma once

#include <functional>
#include <string>

class wxBitmap;
class wxWindow;

namespace lumora {

// The page in its browser control.
class IMapPage {
public:
    virtual ~IMapPage() = default;
    virtual void Navigate(const std::wstring& address) = 0;
    // The page has loaded (its scripts can be called).
    virtual bool IsLoaded() = 0;
    // Runs the script; false when the control could not run it. The answer
    // is the script's value as the control gives it back.
    virtual bool Run(const std::string& script, std::wstring& answer) = 0;
    // The browser window (null for a page without one).
    virtual wxWindow* Window() { return nullptr; }
    // A picture of the page as shown; false when none can be taken.
    virtual bool Snapshot(wxBitmap& /*out*/) { return false; }
};

// What the module's page takes from the program: the scheme of its own
// pages, which names of the folder it may serve, the origin of an address
// (the page stays on its own) and the call once the page has loaded.
struct WebPageHooks {
    std::string Scheme;
    std::wstring Folder;
    std::function<bool(const std::wstring& name)> Servable;
    std::function<std::string(const std::wstring& address)> OriginOf;
    std::function<void()> Loaded;
};

// The module's one entry: a page in a new browser control in `parent`, or
// null without a browser.
using MakeWebPageCall = IMapPage* (*)(wxWindow* parent, const WebPageHooks& hooks);
constexpr char kMakeWebPageName[] = "lumora_make_web_page";

}  // namespace lumora
