// The header and footer dialog of the page preview: the six notes in rich
// editors showing their codes as captions, whether each band is printed,
// the bands' colours, and the notes given to every view of the document.
#pragma once

class wxWindow;

namespace lumora {

class CVexoView;

// Opens the dialog; OK stores the notes (captions back to codes) in one
// step of the view's undo. Answers whether anything was stored.
bool EditPageNotes(wxWindow* parent, CVexoView& view);

}  // namespace lumora
