// The ribbon's tooltip: a popup of our own with the element's picture (when
// the frame keeps one for its command), its label in bold and its
// description under it. The toolkit's tips show a text only.
//
// The ribbon tells which element the pointer rests on; the tip shows after
// the hover delay below it and goes when the pointer leaves the element,
// a mouse button is pressed or a key is typed anywhere in the program.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

class wxBitmap;
class wxEventFilter;

namespace lumora {

class CRibbonTipWindow;

class CRibbonTip : public wxEvtHandler {
public:
    explicit CRibbonTip(wxWindow* owner);
    ~CRibbonTip() override;
    CRibbonTip(const CRibbonTip&) = delete;
    CRibbonTip& operator=(const CRibbonTip&) = delete;

    // The picture of a command, asked each time a tip shows; null or unset:
    // none, and the tip keeps no room for one.
    std::function<const wxBitmap*(int id)> Picture;
    // The time the pointer must rest before the tip shows.
    int DelayMs = 500;

    // The pointer rests on an element of `where`, at `rect` in its client
    // coordinates. A new element starts the delay again (a tip shown goes);
    // the same element again changes nothing.
    void Hover(wxWindow* where, const wxRect& rect, int id, const std::wstring& title, const std::wstring& description);
    // Hides the tip, shown or pending, and forgets the element.
    void Hide();
    // Shows the pending tip at once, as the delay's end does; false when
    // none is pending or the element's window went.
    bool ShowNow();

    struct Shown {
        bool Visible = false;
        int Id = 0;
        // On the screen: the tip and its picture (empty: no picture).
        wxRect Rect, PictureRect;
        std::wstring Title, Description;
    };
    Shown State() const;

private:
    void OnTimer(wxTimerEvent& event);

    wxWindow* m_owner;
    wxWeakRef<wxWindow> m_where;
    wxRect m_rect;
    int m_id = 0;
    std::wstring m_title, m_description;
    bool m_pending = false;
    wxTimer m_timer;
    CRibbonTipWindow* m_window = nullptr;
    std::unique_ptr<wxEventFilter> m_filter;
};

}  // namespace lumora
