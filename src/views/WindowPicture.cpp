#include "views/WindowPicture.h"

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/palette.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Resources.h"
#include "platform/Text.h"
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

void ReduceToColourCube(wxImage& image) {
    constexpr int R = 6, G = 7, B = 6;
    unsigned char reds[R * G * B], greens[R * G * B], blues[R * G * B];
    auto level = [](int v, int n) { return (v * (n - 1) + 127) / 255; };
    auto value = [](int l, int n) { return static_cast<unsigned char>(l * 255 / (n - 1)); };
    for (int r = 0; r < R; ++r)
        for (int g = 0; g < G; ++g)
            for (int b = 0; b < B; ++b) {
                const int k = (r * G + g) * B + b;
                reds[k] = value(r, R);
                greens[k] = value(g, G);
                blues[k] = value(b, B);
            }
    unsigned char* p = image.GetData();
    const size_t n = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    for (size_t i = 0; i < n; ++i, p += 3) {
        p[0] = value(level(p[0], R), R);
        p[1] = value(level(p[1], G), G);
        p[2] = value(level(p[2], B), B);
    }
    image.SetPalette(wxPalette(R * G * B, reds, greens, blues));
}

const wchar_t* const kPictureFilters = L"JPEG files|*.jpg;*.jpeg|PNG files|*.png|BMP files|*.bmp|GIF files|*.gif";

bool SavePictureAs(const wxBitmap& picture, const std::wstring& path, int filterIndex, std::wstring& error) {
    static const wxBitmapType kTypes[] = {wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_GIF};
    std::wstring failed = LoadResString(61843);
    if (failed.empty()) failed = L"The file cannot be written:";
    error = failed + L"\n" + path;
    if (filterIndex < 0 || filterIndex > 3 || !picture.IsOk() || path.empty()) return false;
    const wxBitmapType type = kTypes[filterIndex];
    if (!wxImage::FindHandler(type)) wxInitAllImageHandlers();
    wxImage image = picture.ConvertToImage();
    if (type == wxBITMAP_TYPE_GIF) {
        // GIF holds 256 colours at most.
        ReduceToColourCube(image);
    }
    const std::string target = ToUtf8(path), temp = target + ".part";
    // The failure is told once, by the caller's message.
    wxLogNull quiet;
    const bool ok = image.SaveFile(wxString::FromUTF8(temp.c_str()), type) && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
    error.clear();
    return true;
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
