// The window base of every view: the table, the view part and the time
// scale with every chart built on it. A view paints its whole content in
// the virtual Draw onto a drawing surface that may be the window, an
// off-screen bitmap, a printed page or a PDF page, so it never knows which.
//
// On the screen the content is drawn into a back buffer kept between
// paints; marks that follow the mouse (selection frames, drag feedback)
// are overlay state drawn over the buffer by DrawOverlay, so that moving
// one repaints from the buffer without drawing the content again.
#pragma once

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/window.h>

#include "model/records/Styles.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewHosts.h"

namespace lumora {

class CVexoDoc;

// Cursors by id: the stock cursors by their wx numbers, the views' own
// from kOwnCursorBase on.
constexpr int kOwnCursorBase = 1000;
void RegisterViewCursor(int id, const wxCursor& cursor);
wxCursor GetViewCursor(int id);

class CVexoWnd : public wxWindow {
public:
    CVexoWnd();
    ~CVexoWnd() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // --- Virtual operations ---
    // Paints the whole content; the base applies the right-to-left mirror.
    virtual void Draw(BaseGraphics& g);
    // Paints the overlay marks over the content; nothing in the base.
    virtual void DrawOverlay(BaseGraphics& g);
    virtual void HandleEditKey(int /*key*/) {}
    // Invalidates the window and its view's companion window and paints them
    // at once.
    virtual void Redraw();
    // Invalidates the window and its view's companion window without
    // painting: windows that repaint together are all marked before the
    // one update that paints them.
    void Invalidate();
    // One notch of the wheel at a point on the screen, with the key flags
    // below; true when handled.
    static constexpr int kWheelShift = 0x4, kWheelControl = 0x8;
    virtual bool HandleMouseWheel(int /*keyFlags*/, int /*delta*/, wxPoint /*screenPoint*/) { return false; }
    // The items of the ribbon's view-menu button (ids from 14201 on) and
    // one of them carried out; nothing in the base.
    virtual void OnButtonMenuCommand(int /*id*/) {}

    // --- Owners ---
    // The window's own view, else its view part's; null without both.
    IViewHost* GetView() const;
    CVexoDoc* GetDocument() const;
    int GetDataType() const;

    // --- Painting ---
    // The paint routine: the invalid rectangle and the paint mode decide
    // between a buffered, a partial and a direct paint.
    void PaintView(wxDC& target, const wxRect& invalid);
    // Paints at once (unbuffered when asked).
    void UpdateNow(bool buffered);
    // Repaints the overlay marks over the kept content, in the rectangle
    // when one is given.
    void RefreshOverlay(const wxRect* rect = nullptr);
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // The whole window as the screen shows it, painted off-screen.
    wxBitmap Snapshot();
    // The client rectangle, or the output rectangle while the view prints.
    RectI GetPaintRect() const;
    // Mirrors the surface for right-to-left drawing when that is on.
    void ApplyMirror(BaseGraphics& g) const;

    // --- Fonts and cursors ---
    // The view font: the panel text style scaled to the screen.
    void CreateViewFont();
    void SetViewCursor(int cursorId);
    int GetViewCursorId() const { return m_cursorId; }

    // How the last paint went (tests and diagnostics).
    enum class PaintPath { None, Buffered, Partial, Direct, OverlayOnly };
    PaintPath GetLastPaintPath() const { return m_lastPaint; }
    // The picture that the last buffered paint put on the screen (tests).
    const wxBitmap& GetPaintedPicture() const { return m_buffer; }

    // --- Members ---
    IViewPartHost* ViewPart = nullptr;
    IViewHost* View = nullptr;
    wxFont ViewFont;
    CFill BackgroundFill;
    // The page rectangle painted into while the view prints or exports.
    RectI OutputRect;
    // 0 buffered, 1 direct, 2 buffered unless only a narrow strip is invalid.
    int PaintMode = 0;
    // Set by a paint of a strip narrower than the window; the table reads
    // and clears it.
    bool PartialPaint = false;
    float ScaleFactor = 1.0f;
    // The scale of rotated texts and time labels while printing or copying.
    float SecondScaleFactor = 1.0f;
    float TextOffsetX = 0, TextOffsetY = 0;

protected:
    void OnPaint(wxPaintEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);

private:
    void DrawContentInto(wxBitmap& buffer, const wxRect* clip);

    wxBitmap m_buffer;
    bool m_bufferValid = false;
    bool m_overlayOnly = false;
    bool m_contentPending = true;
    int m_cursorId;
    PaintPath m_lastPaint = PaintPath::None;

    wxDECLARE_EVENT_TABLE();
};

// The panel text style that view fonts are made from; the application sets
// it from the options.
CText& PanelTextStyle();

}  // namespace lumora
