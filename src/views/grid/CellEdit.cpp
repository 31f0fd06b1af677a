// The in-place edit box (see CellEdit.h).
#include "views/grid/CellEdit.h"

namespace lumora {

int WxOfEndingKey(GridKey key) {
    switch (key) {
        case GridKey::Enter: return WXK_RETURN;
        case GridKey::Escape: return WXK_ESCAPE;
        case GridKey::Left: return WXK_LEFT;
        case GridKey::Right: return WXK_RIGHT;
        case GridKey::Up: return WXK_UP;
        case GridKey::Down: return WXK_DOWN;
        default: return 0;
    }
}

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
    Bind(wxEVT_CHAR_HOOK, &CCellEdit::OnCharHook, this);
    Bind(wxEVT_KEY_DOWN, &CCellEdit::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CCellEdit::OnChar, this);
    Bind(wxEVT_KILL_FOCUS, &CCellEdit::OnKillFocus, this);
}

void CCellEdit::SetColors(const wxColour& text, const wxColour& background) {
    SetForegroundColour(text);
    SetBackgroundColour(background);
    Refresh();
}

void CCellEdit::OnCharHook(wxKeyEvent& event) {
    // A dialog ends on Escape or Enter and moves on Tab before its
    // controls have the key: the editor takes these keys here. The others
    // go on as usual (the control's own processing needs them).
    const GridKey key = GridKeyOfWx(event.GetKeyCode());
    const bool ending = key == GridKey::Enter || key == GridKey::Escape || (key == GridKey::Tab && !Flags.OwnTab);
    if (ending && Owner && IsShown()) TakeKey(event);
    else event.Skip();
}

void CCellEdit::OnKeyDown(wxKeyEvent& event) {
    if (ClipboardKey(event)) return;
    if (TakeKey(event)) event.Skip();
}

bool CCellEdit::ClipboardKey(const wxKeyEvent& event) {
    // The control characters of these keys never reach the text (see
    // OnChar), so the control would not see them either: the editor runs
    // what they stand for itself.
    if (!event.ControlDown() || event.AltDown()) return false;
    switch (event.GetKeyCode()) {
        case 'A': SelectAll(); return true;
        case 'C': Copy(); return true;
        case 'X':
            if (IsEditable()) Cut();
            return true;
        case 'V':
            if (IsEditable()) Paste();
            return true;
        default: return false;
    }
}

bool CCellEdit::TakeKey(const wxKeyEvent& event) {
    const GridKey key = GridKeyOfWx(event.GetKeyCode());
    if (!Owner || key == GridKey::None) return true;
    GridMods mods;
    mods.shift = event.ShiftDown();
    mods.ctrl = event.ControlDown();
    mods.alt = event.AltDown();
    CellEditFlags flags = Flags;
    if (CaretKeysOf) flags.CaretKeys = *CaretKeysOf != 0;
    const CellEditKey k = DecideCellEditKey(key, mods, flags);
    if (k.MoveFocus != 0) {
        Navigate(k.MoveFocus > 0 ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward);
        return false;
    }
    if (k.LineBreak) {
        WriteText("\n");
        return false;
    }
    // Tab takes the arrows' road with its own key.
    if (k.ToOwner == CellEditKey::Owner::Send) {
        Owner(key, mods);
    } else if (k.ToOwner == CellEditKey::Owner::Post) {
        // After the editor is done with the key; the owner may close it.
        // The owner read when the call comes: a list that went meanwhile
        // has taken itself off.
        CallAfter([this, key, mods] {
            if (Owner) Owner(key, mods);
        });
    }
    // The owner's handling of Enter and Escape ends the edit, a Tab handed
    // on types no tab; the caret keys and an own Tab stay the control's.
    if (key == GridKey::Enter || key == GridKey::Escape) return false;
    if (key == GridKey::Tab) return flags.OwnTab;
    return k.Default;
}

void CCellEdit::OnChar(wxKeyEvent& event) {
    if (CellEditDropsChar(event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey()) : event.GetKeyCode()))
        return;
    event.Skip();
}

void CCellEdit::EndFor(wxWindow& owner) {
    if (owner.GetHandle() && !m_losingFocus) owner.SetFocus();
    Hide();
    Disable();
}

void CCellEdit::Tell(std::function<void()> show) {
    if (m_losingFocus) CallAfter(std::move(show));
    else show();
}

void CCellEdit::OnKillFocus(wxFocusEvent& event) {
    wxWindow* next = event.GetWindow();
    // Another window of the program takes the typed text; a focus change
    // that names none takes nothing.
    if (next && next != (OwnerWindow ? OwnerWindow : GetParent()) && Owner && IsShown()) {
        m_losingFocus = true;
        Owner(GridKey::Enter, GridMods{});
        m_losingFocus = false;
    }
    if (FocusLost) FocusLost(next);
    event.Skip();
}

}  // namespace lumora
