// Pictures of the view's windows for the clipboard: an area as the screen
// shows it, its table and chart windows painted off-screen in their places
// (also when another window covers them). The clipboard gets a bitmap;
// there is no vector form on this desktop.
#pragma once

#include <wx/bitmap.h>

#include <vector>

class wxWindow;

namespace lumora {

class CVexoWnd;

// The client area of `area` with each shown window of the list drawn at
// its place; `scale` enlarges the picture (the screen scale factor).
wxBitmap AreaPicture(wxWindow* area, const std::vector<CVexoWnd*>& windows, double scale = 1.0);
// Replaces what the clipboard holds by the picture; false when the
// clipboard cannot be opened or the picture is empty.
bool PutPictureOnClipboard(const wxBitmap& picture);

}  // namespace lumora
