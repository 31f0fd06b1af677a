// The in-place edit box that tables, forms and dialogs lay over a cell: it
// paints in its owner's colours and hands the keys that end or leave an
// edit to its owner, which takes, drops or moves on.
#pragma once

#include <wx/textctrl.h>

#include <functional>

#include "views/grid/GridTable.h"

namespace lumora {

struct CellEditFlags {
    // The arrows and Tab move the caret instead of going to the owner.
    bool CaretKeys = false;
    // Enter breaks the line instead of ending the edit.
    bool MultiLine = false;
    // Tab is the edit control's own.
    bool OwnTab = false;
    // Tab moves the focus to the next window (Shift: the previous one).
    bool DialogTab = false;
};

// What the editor does with a key: hand it to the owner (after the key,
// or at once), and whether the edit control still takes it.
struct CellEditKey {
    enum class Owner { None, Post, Send } ToOwner = Owner::None;
    bool Default = true;
    bool LineBreak = false;
    // +1 the next window, -1 the previous one.
    int MoveFocus = 0;
};
// The table's key of a window-library key code.
GridKey GridKeyOfWx(int code);
// The window-library code of a key that ends an edit (Enter, Escape, the
// arrows), as an owner's own key handling takes it; 0 for any other key.
int WxOfEndingKey(GridKey key);

CellEditKey DecideCellEditKey(GridKey key, GridMods mods, const CellEditFlags& flags);
// Keys that stay in the editor whoever else would take them (the owner's
// accelerators, the dialog's navigation).
bool CellEditKeepsKey(GridKey key, const CellEditFlags& flags);
// Control characters other than Backspace never reach the text.
inline bool CellEditDropsChar(int code) { return code < 32 && code != 8; }

class CCellEdit : public wxTextCtrl {
public:
    CCellEdit(wxWindow* parent, wxWindowID id, long style);
    void SetColors(const wxColour& text, const wxColour& background);

    CellEditFlags Flags;
    // When set, the owner's own switch for the caret keys, read at each
    // key (the table turns it on with F2 and off when the edit ends).
    const uint8_t* CaretKeysOf = nullptr;
    // The owner's key handler (the table's keys); without one the keys
    // take the control's default.
    std::function<void(GridKey, GridMods)> Owner;
    // The owner's window when it is not the editor's parent: the focus
    // going there takes nothing.
    wxWindow* OwnerWindow = nullptr;
    // Told when the editor loses the focus, with the window that gets it.
    std::function<void(wxWindow*)> FocusLost;
    // True while the owner hears the Enter of a focus lost to another
    // window (the focus is already on its way there).
    bool LosingFocus() const { return m_losingFocus; }
    // Ends the edit for its owner: the focus comes back to the owner before
    // the editor hides (a hidden focused window hands it on to its next
    // sibling), unless it is already on its way to another window.
    void EndFor(wxWindow& owner);
    // Shows what the end of an edit has to tell: at once, or once the focus
    // has arrived when it is between two windows.
    void Tell(std::function<void()> show);

private:
    void OnCharHook(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // Ctrl+A, C, X and V select, copy, cut and paste; true when taken.
    bool ClipboardKey(const wxKeyEvent& event);
    // The key's handling; true when the control's own processing follows.
    bool TakeKey(const wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    bool m_losingFocus = false;
};

}  // namespace lumora
