// The in-place edit box (see CellEdit.h).
#include "views/grid/CellEdit.h"

namespace lumora {

GridKey GridKeyOfWx(int code) {
    switch (code) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: return GridKey::Enter;
        case WXK_ESCAPE: return GridKey::Escape;
        case WXK_TAB: return GridKey::Tab;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT: return GridKey::Left;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT: return GridKey::Right;
        case WXK_UP:
        case WXK_NUMPAD_UP: return GridKey::Up;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN: return GridKey::Down;
        case WXK_HOME: return GridKey::Home;
        case WXK_END: return GridKey::End;
        case WXK_PAGEUP: return GridKey::PageUp;
        case WXK_PAGEDOWN: return GridKey::PageDown;
        case WXK_INSERT: return GridKey::Insert;
        case WXK_DELETE: return GridKey::Delete;
        case WXK_BACK: return GridKey::Back;
        case WXK_F2: return GridKey::F2;
        case WXK_F3: return GridKey::F3;
        case WXK_F7: return GridKey::F7;
        case WXK_F9: return GridKey::F9;
        case WXK_NUMPAD_ADD: return GridKey::Add;
        case WXK_NUMPAD_SUBTRACT: return GridKey::Subtract;
        case WXK_CONTROL: return GridKey::Control;
        default: break;
    }
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return GridKeyOf(static_cast<wchar_t>(code));
    if (code >= 'a' && code <= 'z') return GridKeyOf(static_cast<wchar_t>(code - 'a' + 'A'));
    return GridKey::None;
}

CellEditKey DecideCellEditKey(GridKey key, GridMods mods, const CellEditFlags& f) {
    CellEditKey k;
    if (key == GridKey::Tab) {
        if (f.OwnTab) return k;
        if (f.DialogTab) {
            k.MoveFocus = mods.shift ? -1 : 1;
            return k;
        }
        key = GridKey::Up;
    }
    switch (key) {
        case GridKey::Up:
        case GridKey::Down:
            if (!f.CaretKeys) k.ToOwner = CellEditKey::Owner::Post;
            break;
        case GridKey::Left:
        case GridKey::Right:
            if (!f.CaretKeys) k.ToOwner = CellEditKey::Owner::Send;
            break;
        case GridKey::Enter:
            if (mods.ctrl || f.MultiLine) {
                k.LineBreak = true;
                k.Default = false;
            } else {
                k.ToOwner = CellEditKey::Owner::Post;
            }
            break;
        case GridKey::Escape: k.ToOwner = CellEditKey::Owner::Post; break;
        default: break;
    }
    return k;
}

bool CellEditKeepsKey(GridKey key, const CellEditFlags& flags) {
    switch (key) {
        case GridKey::Tab: return !flags.OwnTab;
        case GridKey::End:
        case GridKey::Home:
        case GridKey::Left:
        case GridKey::Up:
        case GridKey::Right:
        case GridKey::Down:
        case GridKey::Delete: return true;
        default: return false;
    }
}

CCellEdit::CCellEdit(wxWindow* parent, wxWindowID id, long style)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style) {
    Bind(wxEVT_KEY_DOWN, &CCellEdit::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CCellEdit::OnChar, this);
    Bind(wxEVT_KILL_FOCUS, &CCellEdit::OnKillFocus, this);
}

void CCellEdit::SetColors(const wxColour& text, const wxColour& background) {
    SetForegroundColour(text);
    SetBackgroundColour(background);
    Refresh();
}

void CCellEdit::OnKeyDown(wxKeyEvent& event) {
    const GridKey key = GridKeyOfWx(event.GetKeyCode());
    if (!Owner || key == GridKey::None) {
        event.Skip();
        return;
    }
    GridMods mods;
    mods.shift = event.ShiftDown();
    mods.ctrl = event.ControlDown();
    mods.alt = event.AltDown();
    const CellEditKey k = DecideCellEditKey(key, mods, Flags);
    if (k.MoveFocus != 0) {
        Navigate(k.MoveFocus > 0 ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward);
        return;
    }
    if (k.LineBreak) {
        WriteText("\n");
        return;
    }
    // Tab takes the arrows' road with its own key.
    const GridKey sent = key;
    if (k.ToOwner == CellEditKey::Owner::Send) {
        Owner(sent, mods);
    } else if (k.ToOwner == CellEditKey::Owner::Post) {
        // After the editor is done with the key; the owner may close it.
        auto owner = Owner;
        CallAfter([owner, sent, mods] { owner(sent, mods); });
    }
    // The owner's handling of Enter and Escape ends the edit; the caret
    // keys stay the control's.
    if (k.Default && key != GridKey::Enter && key != GridKey::Escape && key != GridKey::Tab) event.Skip();
}

void CCellEdit::OnChar(wxKeyEvent& event) {
    if (CellEditDropsChar(event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey()) : event.GetKeyCode()))
        return;
    event.Skip();
}

void CCellEdit::OnKillFocus(wxFocusEvent& event) {
    wxWindow* next = event.GetWindow();
    // Another window of the program takes the typed text; a focus change
    // that names none takes nothing.
    if (next && next != GetParent() && Owner && IsShown()) Owner(GridKey::Enter, GridMods{});
    if (FocusLost) FocusLost(next);
    event.Skip();
}

}  // namespace lumora
