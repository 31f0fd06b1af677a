// The browser's module is loaded when the first map page is made: from the
// program's folder, else from where the build wrote it (the test programs).
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "views/map/MapScript.h"
#include "views/map/VexoWeb.h"

#ifndef LUMORA_WEBPAGE_MODULE
#define LUMORA_WEBPAGE_MODULE ""
#endif

namespace lumora {

namespace {

std::wstring g_pageFolder;

constexpr char kModuleName[] = "lumora_webpage.so";

// Null when no module is found or it lacks its entry; looked for once.
MakeWebPageCall ModuleCall() {
    static const MakeWebPageCall call = [] {
        std::vector<std::filesystem::path> places;
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) places.push_back(self.parent_path() / kModuleName);
        if (*LUMORA_WEBPAGE_MODULE) places.emplace_back(LUMORA_WEBPAGE_MODULE);
        for (const std::filesystem::path& p : places) {
            if (!std::filesystem::exists(p, ec)) continue;
            // Global, so that the engine's own calls can be looked up by
            // name from the module.
            if (void* module = dlopen(p.c_str(), RTLD_NOW | RTLD_GLOBAL))
                if (void* entry = dlsym(module, kMakeWebPageName)) return reinterpret_cast<MakeWebPageCall>(entry);
        }
        return MakeWebPageCall(nullptr);
    }();
    return call;
}

}  // namespace

std::wstring MapPageFolder() { return g_pageFolder; }
void SetMapPageFolder(const std::wstring& folder) {
    g_pageFolder = folder;
    if (!g_pageFolder.empty() && g_pageFolder.back() != L'/') g_pageFolder += L'/';
}

std::unique_ptr<IMapPage> MakeWebViewPage(wxWindow* parent, const std::wstring& pageFolder,
                                          std::function<void()> loaded) {
    const MakeWebPageCall make = ModuleCall();
    if (!make) return nullptr;
    WebPageHooks hooks;
    hooks.Scheme = mapscript::kOwnScheme;
    hooks.Folder = pageFolder;
    hooks.Servable = [](const std::wstring& name) { return mapscript::IsServableName(name); };
    hooks.OriginOf = [](const std::wstring& address) { return mapscript::OriginOf(address); };
    hooks.Loaded = std::move(loaded);
    return std::unique_ptr<IMapPage>(make(parent, hooks));
}

}  // namespace lumora
