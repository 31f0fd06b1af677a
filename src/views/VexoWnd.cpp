#include "views/VexoWnd.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <map>

#include "views/ViewGlobals.h"
#include "views/paint/StylePaint.h"

namespace lumora {

namespace {

std::map<int, wxCursor>& OwnCursors() {
    static std::map<int, wxCursor> cursors;
    return cursors;
}

}  // namespace

void RegisterViewCursor(int id, const wxCursor& cursor) { OwnCursors()[id] = cursor; }

wxCursor GetViewCursor(int id) {
    if (id >= kOwnCursorBase) {
        auto it = OwnCursors().find(id);
        return it == OwnCursors().end() ? wxCursor(wxCURSOR_ARROW) : it->second;
    }
    if (id <= wxCURSOR_NONE || id >= wxCURSOR_MAX) return wxCursor(wxCURSOR_ARROW);
    return wxCursor(static_cast<wxStockCursor>(id));
}

CText& PanelTextStyle() {
    static CText style;
    return style;
}

wxBEGIN_EVENT_TABLE(CVexoWnd, wxWindow)
    EVT_PAINT(CVexoWnd::OnPaint)
    EVT_MIDDLE_DOWN(CVexoWnd::OnMiddleDown)
    EVT_MOUSEWHEEL(CVexoWnd::OnMouseWheel)
wxEND_EVENT_TABLE()

CVexoWnd::CVexoWnd() : m_cursorId(wxCURSOR_ARROW) {
    BackgroundFill.Kind = 3;
    BackgroundFill.HatchPattern = 0;
    BackgroundFill.Color2 = 0xFFADD8E6u;
    BackgroundFill.DeleteBrush();
}

CVexoWnd::~CVexoWnd() = default;

bool CVexoWnd::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    // Every pixel comes from Draw; nothing is erased before.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS)) return false;
    SetCursor(GetViewCursor(m_cursorId));
    return true;
}

IViewHost* CVexoWnd::GetView() const {
    if (View) return View;
    return ViewPart ? ViewPart->GetView() : nullptr;
}

CVexoDoc* CVexoWnd::GetDocument() const { return ViewPart ? ViewPart->GetDocument() : nullptr; }

int CVexoWnd::GetDataType() const { return ViewPart ? ViewPart->GetDataType() : 0; }

void CVexoWnd::ApplyMirror(BaseGraphics& g) const {
    if (!IsRightToLeft()) return;
    g.TranslateTransform(static_cast<float>(GetClientSize().x), 0);
    g.ScaleTransform(-1, 1);
}

void CVexoWnd::Draw(BaseGraphics& g) { ApplyMirror(g); }

void CVexoWnd::DrawOverlay(BaseGraphics&) {}

RectI CVexoWnd::GetPaintRect() const {
    IViewHost* view = GetView();
    if (view && view->GetPrintMode() != 0) return OutputRect;
    wxSize s = GetClientSize();
    return RectI{0, 0, s.x, s.y};
}

void CVexoWnd::DrawContentInto(wxBitmap& buffer, const wxRect* clip) {
    wxMemoryDC mdc(buffer);
    BaseGraphics g(mdc);
    if (clip) g.IntersectClip(RectF{static_cast<float>(clip->x), static_cast<float>(clip->y),
                                    static_cast<float>(clip->width), static_cast<float>(clip->height)});
    // What Draw leaves unpainted shows white, never the previous picture.
    FillRectSolid(g, RectF{0, 0, static_cast<float>(buffer.GetWidth()), static_cast<float>(buffer.GetHeight())},
                  0xFFFFFFFFu);
    Draw(g);
}

void CVexoWnd::PaintView(wxDC& target, const wxRect& invalid) {
    wxSize cs = GetClientSize();
    if (cs.x <= 0 || cs.y <= 0) {
        m_lastPaint = PaintPath::None;
        return;
    }
    bool bufferFits = m_bufferValid && m_buffer.IsOk() && m_buffer.GetWidth() == cs.x && m_buffer.GetHeight() == cs.y;
    if (m_overlayOnly && !m_contentPending && bufferFits) {
        m_overlayOnly = false;
        target.DrawBitmap(m_buffer, 0, 0);
        BaseGraphics og(target);
        ApplyMirror(og);
        DrawOverlay(og);
        m_lastPaint = PaintPath::OverlayOnly;
        return;
    }
    m_overlayOnly = false;
    m_contentPending = false;
    if (PaintMode == 1) {
        {
            BaseGraphics g(target);
            Draw(g);
        }
        BaseGraphics og(target);
        ApplyMirror(og);
        DrawOverlay(og);
        // The kept picture no longer shows what the window does.
        m_bufferValid = false;
        m_lastPaint = PaintPath::Direct;
        return;
    }
    bool narrow = PaintMode == 2 && static_cast<float>(cs.x) > static_cast<float>(invalid.width);
    if (narrow) PartialPaint = true;
    if (!bufferFits) {
        m_buffer.Create(cs.x, cs.y, 24);
        m_bufferValid = false;
    }
    if (narrow && m_bufferValid) {
        // Only the strip is drawn again, into the kept picture.
        DrawContentInto(m_buffer, &invalid);
        m_lastPaint = PaintPath::Partial;
    } else {
        DrawContentInto(m_buffer, nullptr);
        m_bufferValid = true;
        m_lastPaint = narrow ? PaintPath::Partial : PaintPath::Buffered;
    }
    target.DrawBitmap(m_buffer, 0, 0);
    BaseGraphics og(target);
    ApplyMirror(og);
    DrawOverlay(og);
}

void CVexoWnd::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    wxRect invalid = GetUpdateRegion().GetBox();
    PaintView(dc, invalid);
}

void CVexoWnd::Refresh(bool eraseBackground, const wxRect* rect) {
    m_contentPending = true;
    wxWindow::Refresh(eraseBackground, rect);
}

void CVexoWnd::RefreshOverlay(const wxRect* rect) {
    m_overlayOnly = true;
    wxWindow::Refresh(false, rect);
}

void CVexoWnd::Invalidate() {
    if (!GetHandle()) return;
    Refresh(true);
    if (IViewHost* view = GetView())
        if (CVexoWnd* companion = view->GetCompanionWindow()) companion->Refresh(true);
}

void CVexoWnd::Redraw() {
    if (!GetHandle()) return;
    Invalidate();
    Update();
    PaintMode = 0;
}

void CVexoWnd::UpdateNow(bool buffered) {
    if (!GetHandle()) return;
    if (!buffered) PaintMode = 1;
    Update();
    PaintMode = 0;
}

wxBitmap CVexoWnd::Snapshot() {
    wxSize cs = GetClientSize();
    wxBitmap shot(std::max(1, cs.x), std::max(1, cs.y), 24);
    int mode = PaintMode;
    PaintMode = 0;
    m_contentPending = true;
    {
        wxMemoryDC dc(shot);
        PaintView(dc, wxRect(0, 0, cs.x, cs.y));
    }
    PaintMode = mode;
    return shot;
}

void CVexoWnd::CreateViewFont() { ViewFont = CreateGdiFont(PanelTextStyle(), true); }

void CVexoWnd::SetViewCursor(int cursorId) {
    if (cursorId == m_cursorId) return;
    m_cursorId = cursorId;
    SetCursor(GetViewCursor(cursorId));
}

void CVexoWnd::OnMiddleDown(wxMouseEvent& event) {
    SetFocus();
    event.Skip();
}

void CVexoWnd::OnMouseWheel(wxMouseEvent& event) {
    int flags = 0;
    if (event.ShiftDown()) flags |= kWheelShift;
    if (event.ControlDown()) flags |= kWheelControl;
    // The event's point is the window's own; the handlers take the screen's.
    if (!HandleMouseWheel(flags, event.GetWheelRotation(), ClientToScreen(event.GetPosition()))) event.Skip();
}

}  // namespace lumora
