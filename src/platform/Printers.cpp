#include "platform/Printers.h"

#include <cups/cups.h>

#include "platform/Text.h"

namespace lumora {

std::vector<std::wstring> ListPrinters() {
    std::vector<std::wstring> names;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests(&dests);
    for (int i = 0; i < n; ++i)
        if (dests[i].name) names.push_back(FromUtf8(dests[i].name));
    cupsFreeDests(n, dests);
    return names;
}

bool IsPrinterListed(const std::wstring& name) {
    if (name.empty()) return false;
    for (const std::wstring& listed : ListPrinters())
        if (listed == name) return true;
    return false;
}

std::wstring DefaultPrinter() {
    std::wstring name;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests(&dests);
    if (cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests); d && d->name) name = FromUtf8(d->name);
    cupsFreeDests(n, dests);
    return name;
}

}  // namespace lumora
