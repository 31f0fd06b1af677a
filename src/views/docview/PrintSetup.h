// The program's one set of printer settings: the print set-up edits it,
// printing and the page preview read it.
#pragma once

class wxPrintData;

namespace lumora {

wxPrintData& AppPrintData();
// Landscape when the settings say so.
bool IsPrinterLandscape();
void SetPrinterOrientation(bool landscape);

}  // namespace lumora
