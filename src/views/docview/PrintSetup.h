// The program's one set of printer settings: the print set-up edits it,
// printing and the page preview read it.
#pragma once

#include <functional>

class wxPrintData;

namespace lumora {

wxPrintData& AppPrintData();
// Landscape when the settings say so.
bool IsPrinterLandscape();
void SetPrinterOrientation(bool landscape);
// The print set-up tells the windows that show pages (the preview) that
// the settings changed; a listener is removed by the id it was given.
void NotifyPrinterSettings();
int ListenPrinterSettings(std::function<void()> listener);
void StopListeningPrinterSettings(int id);

}  // namespace lumora
