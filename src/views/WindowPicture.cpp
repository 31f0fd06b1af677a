#include "views/WindowPicture.h"

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>

#include "views/VexoWnd.h"

namespace lumora {

wxBitmap AreaPicture(wxWindow* area, const std::vector<CVexoWnd*>& windows, double scale) {
    if (!area) return wxBitmap();
    const wxSize size = area->GetClientSize();
    if (size.x < 1 || size.y < 1) return wxBitmap();
    wxBitmap picture(size.x, size.y, 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(wxBrush(area->GetBackgroundColour()));
        dc.Clear();
        const wxPoint origin = area->ClientToScreen(wxPoint(0, 0));
        for (CVexoWnd* w : windows) {
            if (!w || !w->GetHandle() || !w->IsShownOnScreen()) continue;
            const wxPoint at = w->ClientToScreen(wxPoint(0, 0)) - origin;
            dc.DrawBitmap(w->Snapshot(), at.x, at.y);
        }
    }
    if (!(scale > 1.0) || !std::isfinite(scale)) return picture;
    const int w = static_cast<int>(std::trunc(size.x * scale)), h = static_cast<int>(std::trunc(size.y * scale));
    if (w < 1 || h < 1) return picture;
    return wxBitmap(picture.ConvertToImage().Scale(w, h, wxIMAGE_QUALITY_NORMAL));
}

bool PutPictureOnClipboard(const wxBitmap& picture) {
    if (!picture.IsOk()) return false;
    // Other programs get the picture as PNG, which the data object makes
    // with the image handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    if (!wxTheClipboard->Open()) return false;
    wxTheClipboard->Clear();
    const bool ok = wxTheClipboard->SetData(new wxBitmapDataObject(picture));
    wxTheClipboard->Close();
    return ok;
}

}  // namespace lumora
