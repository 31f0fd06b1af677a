// The printers the print system (CUPS) lists, by name.
#pragma once

#include <string>
#include <vector>

namespace lumora {

std::vector<std::wstring> ListPrinters();
// The printer is one CUPS lists (compared exactly, as CUPS names are).
bool IsPrinterListed(const std::wstring& name);
// The print system's default printer; empty when it has none.
std::wstring DefaultPrinter();

}  // namespace lumora
