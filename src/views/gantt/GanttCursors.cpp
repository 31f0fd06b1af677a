// The chart's own cursors, drawn in code: two colours on a transparent
// ground, 32 x 32, with the hot spot where the pointing part is.
#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "views/gantt/Gantt.h"

namespace lumora {

namespace {

struct CursorShape {
    int HotX, HotY;
    // Lines and boxes on the 32 x 32 grid, drawn black with a white rim.
    void (*Draw)(wxDC& dc);
};

void Hand(wxDC& dc) {
    // Four fingers up from a palm; the hot spot at the second finger's tip.
    dc.DrawRoundedRectangle(8, 14, 16, 12, 3);
    for (int i = 0; i < 4; ++i) dc.DrawRoundedRectangle(8 + i * 4, 7 + (i == 0 || i == 3 ? 3 : 0), 4, 10, 2);
    dc.DrawRoundedRectangle(3, 16, 6, 4, 2);
}

void Chain(wxDC& dc, bool broken) {
    // Two links crossing at the centre, or pulled apart with rays between.
    if (!broken) {
        dc.DrawRoundedRectangle(6, 11, 13, 8, 4);
        dc.DrawRoundedRectangle(13, 13, 13, 8, 4);
        return;
    }
    dc.DrawRoundedRectangle(2, 11, 12, 8, 4);
    dc.DrawRoundedRectangle(19, 11, 12, 8, 4);
    dc.DrawLine(16, 9, 16, 4);
    dc.DrawLine(16, 21, 16, 26);
    dc.DrawLine(13, 9, 11, 6);
    dc.DrawLine(19, 9, 21, 6);
}

void Link(wxDC& dc) { Chain(dc, false); }
void BrokenLink(wxDC& dc) { Chain(dc, true); }

void Plus(wxDC& dc) {
    dc.DrawRectangle(14, 5, 5, 19);
    dc.DrawRectangle(7, 12, 19, 5);
}

void Progress(wxDC& dc) {
    // An arrow pointing right from the left edge, a percent sign under it.
    dc.DrawLine(0, 4, 14, 4);
    dc.DrawLine(14, 4, 10, 0);
    dc.DrawLine(14, 4, 10, 8);
    dc.DrawCircle(6, 16, 2);
    dc.DrawCircle(14, 24, 2);
    dc.DrawLine(15, 14, 5, 26);
}

const CursorShape& ShapeOf(GanttCursor c) {
    static const CursorShape shapes[] = {
        {14, 7, Hand}, {15, 15, Link}, {16, 15, BrokenLink}, {16, 14, Plus}, {0, 4, Progress},
    };
    return shapes[static_cast<int>(c)];
}

// The resource numbers the ids are made of, in the order of the enum.
constexpr int kResource[] = {336, 356, 357, 494, 513};

}  // namespace

wxImage GanttCursorImage(GanttCursor c) {
    const CursorShape& shape = ShapeOf(c);
    // Drawn twice: a wide white pen for the rim, then the black shape, on a
    // ground of a colour no stroke uses, which becomes the mask.
    wxBitmap bmp(32, 32, 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(wxPen(*wxWHITE, 3));
        shape.Draw(dc);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(wxPen(*wxBLACK, 1));
        shape.Draw(dc);
    }
    wxImage img = bmp.ConvertToImage();
    img.SetMaskColour(255, 0, 255);
    img.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, shape.HotX);
    img.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, shape.HotY);
    return img;
}

int GanttCursorId(GanttCursor c) {
    static bool registered[5] = {};
    const int i = static_cast<int>(c);
    const int id = kOwnCursorBase + kResource[i];
    if (!registered[i]) {
        registered[i] = true;
        RegisterViewCursor(id, wxCursor(GanttCursorImage(c)));
    }
    return id;
}

}  // namespace lumora
