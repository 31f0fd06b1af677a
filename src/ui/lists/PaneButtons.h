// The tool row of a list page or pane: small picture buttons, one per
// command, each with its tooltip and named by the command's number (a
// window id ends below the commands' range); a click calls `run` with the
// command.
#pragma once

#include <functional>
#include <string>

#include <wx/artprov.h>

class wxBitmapButton;
class wxSizer;
class wxWindow;

namespace lumora {

wxBitmapButton* AddPaneButton(wxWindow* parent, wxSizer* row, int command, const wxArtID& picture,
                              const std::wstring& tooltip, std::function<void(int command)> run);

}  // namespace lumora
