#include "views/docview/PrintSetup.h"

#include <wx/cmndata.h>

namespace lumora {

wxPrintData& AppPrintData() {
    static wxPrintData data;
    return data;
}

bool IsPrinterLandscape() { return AppPrintData().GetOrientation() == wxLANDSCAPE; }

void SetPrinterOrientation(bool landscape) { AppPrintData().SetOrientation(landscape ? wxLANDSCAPE : wxPORTRAIT); }

}  // namespace lumora
