// Keys and focus changes as the toolkit hands them to a focused in-place
// editor, for the tests of its owners.
#pragma once

#include <wx/app.h>
#include <wx/event.h>
#include <wx/window.h>

#include "views/grid/CellEdit.h"

namespace lumora::test {

// The hook that the windows above see unless the editor takes it, then the
// key itself.
inline void PressEditorKey(CCellEdit& editor, int code, bool ctrl = false, bool shift = false) {
    for (const wxEventType type : {wxEVT_CHAR_HOOK, wxEVT_KEY_DOWN}) {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.m_controlDown = ctrl;
        event.m_shiftDown = shift;
        event.SetEventObject(&editor);
        if (editor.GetEventHandler()->ProcessEvent(event) && type == wxEVT_CHAR_HOOK) return;
    }
}

// The editor loses the focus to a window, or to none.
inline void EditorLosesFocus(CCellEdit& editor, wxWindow* to) {
    wxFocusEvent event(wxEVT_KILL_FOCUS, editor.GetId());
    event.SetWindow(to);
    event.SetEventObject(&editor);
    editor.GetEventHandler()->ProcessEvent(event);
}

// One thing handed to an open editor: a key, or the focus going to another
// window, back to the editor's owner, or to no window.
enum class EditorAct { Key, FocusToOther, FocusToOwner, FocusToNone };

struct EditorActHeard {
    // How often the key (for a focus change: Enter) reached the owner.
    int owner = 0;
    // Enter, Escape and Tab as a window above the editor saw them.
    int above = 0;
};

// Hands the act to the editor and lets the posted keys arrive.
inline EditorActHeard ActOnEditor(CCellEdit& editor, wxWindow& top, EditorAct act, int key, bool ctrl,
                                  wxWindow* other, wxWindow* owner) {
    struct Watch {
        void OnHook(wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_ESCAPE || e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_TAB) ++heard.above;
            e.Skip();
        }
        EditorActHeard heard;
    } watch;
    const GridKey reaches = act == EditorAct::Key ? GridKeyOfWx(key) : GridKey::Enter;
    const auto ownerKeys = editor.Owner;
    editor.Owner = [&watch, reaches, ownerKeys](GridKey k, GridMods mods) {
        if (k == reaches) ++watch.heard.owner;
        ownerKeys(k, mods);
    };
    top.Bind(wxEVT_CHAR_HOOK, &Watch::OnHook, &watch);
    switch (act) {
        case EditorAct::Key: PressEditorKey(editor, key, ctrl); break;
        case EditorAct::FocusToOther: EditorLosesFocus(editor, other); break;
        case EditorAct::FocusToOwner: EditorLosesFocus(editor, owner); break;
        case EditorAct::FocusToNone: EditorLosesFocus(editor, nullptr); break;
    }
    wxYield();
    top.Unbind(wxEVT_CHAR_HOOK, &Watch::OnHook, &watch);
    editor.Owner = ownerKeys;
    return watch.heard;
}

}  // namespace lumora::test
