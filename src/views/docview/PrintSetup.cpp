#include "views/docview/PrintSetup.h"

#include <wx/cmndata.h>

#include <map>
#include <vector>

namespace lumora {

wxPrintData& AppPrintData() {
    static wxPrintData data;
    return data;
}

bool IsPrinterLandscape() { return AppPrintData().GetOrientation() == wxLANDSCAPE; }

void SetPrinterOrientation(bool landscape) { AppPrintData().SetOrientation(landscape ? wxLANDSCAPE : wxPORTRAIT); }

namespace {
std::map<int, std::function<void()>>& Listeners() {
    static std::map<int, std::function<void()>> listeners;
    return listeners;
}
}  // namespace

void NotifyPrinterSettings() {
    // A listener may remove itself (or another) while it is told.
    std::vector<int> ids;
    for (const auto& [id, f] : Listeners()) ids.push_back(id);
    for (int id : ids)
        if (auto it = Listeners().find(id); it != Listeners().end()) {
            const std::function<void()> f = it->second;
            f();
        }
}

int ListenPrinterSettings(std::function<void()> listener) {
    static int next = 0;
    Listeners()[++next] = std::move(listener);
    return next;
}

void StopListeningPrinterSettings(int id) { Listeners().erase(id); }

}  // namespace lumora
