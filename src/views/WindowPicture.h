// Pictures of the view's windows for the clipboard: an area as the screen
// shows it, its table and chart windows painted off-screen in their places
// (also when another window covers them). The clipboard gets a bitmap;
// there is no vector form on this desktop.
#pragma once

#include <wx/bitmap.h>

#include <string>
#include <vector>

class wxImage;
class wxWindow;

namespace lumora {

class CVexoWnd;

// The client area of `area` with each shown window of the list drawn at
// its place; `scale` enlarges the picture (the screen scale factor).
wxBitmap AreaPicture(wxWindow* area, const std::vector<CVexoWnd*>& windows, double scale = 1.0);
// Replaces what the clipboard holds by the picture; false when the
// clipboard cannot be opened or the picture is empty.
bool PutPictureOnClipboard(const wxBitmap& picture);

// Every pixel to the nearest of 6 x 7 x 6 colours, with that palette: a
// GIF holds 256 colours, and pages and charts are mostly a few fills.
void ReduceToColourCube(wxImage& image);

// The filters of the picture file dialog; their index (from 0) chooses the
// encoder whatever the name's extension: JPEG, PNG, BMP, GIF.
extern const wchar_t* const kPictureFilters;
// Writes the picture beside the path and renames it over the path when
// complete; false with the reason in `error`, and no file left.
bool SavePictureAs(const wxBitmap& picture, const std::wstring& path, int filterIndex, std::wstring& error);

}  // namespace lumora
