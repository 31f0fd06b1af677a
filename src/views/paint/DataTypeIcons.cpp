#include "views/paint/DataTypeIcons.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <algorithm>

#include "platform/gui/BaseGraphics.h"
#include "views/paint/StylePaint.h"

namespace lumora {

namespace {

constexpr Argb kInk = 0xFF1F3A5Fu, kBlue = 0xFF3C78D8u, kGreen = 0xFF3C9A4Bu, kOrange = 0xFFE69138u,
               kRed = 0xFFCC3333u, kGrey = 0xFF8A8A8Au, kPaper = 0xFFFFFFFFu;

// Drawing on a unit square of 32: every coordinate below is in those units.
PenSpec Ink(Argb color, float width) {
    PenSpec pen;
    pen.Color = color;
    pen.Width = width;
    return pen;
}

struct Pen {
    BaseGraphics& g;
    float k;
    RectF R(float x, float y, float w, float h) const { return {x * k, y * k, w * k, h * k}; }
    void Box(float x, float y, float w, float h, Argb fill) const {
        FillRectSolid(g, R(x, y, w, h), fill);
        g.DrawRectangle(Ink(kInk, std::max(1.0f, k)), R(x, y, w, h));
    }
    void Bar(float x, float y, float w, float h, Argb fill) const { FillRectSolid(g, R(x, y, w, h), fill); }
    void Line(float x1, float y1, float x2, float y2, float width = 1.5f) const {
        g.DrawLine(Ink(kInk, width * k), x1 * k, y1 * k, x2 * k, y2 * k);
    }
    void Dot(float x, float y, float d, Argb fill) const {
        g.FillEllipse(BrushSpec::SolidOf(fill), R(x - d / 2, y - d / 2, d, d));
    }
    void Person(float x, float y, Argb fill) const {
        Dot(x, y, 7, fill);
        g.FillEllipse(BrushSpec::SolidOf(fill), R(x - 6, y + 5, 12, 12));
    }
    void Diamond(float cx, float cy, float r, Argb fill) const {
        g.FillPolygon(BrushSpec::SolidOf(fill),
                      {{cx * k, (cy - r) * k}, {(cx + r) * k, cy * k}, {cx * k, (cy + r) * k}, {(cx - r) * k, cy * k}});
    }
};

void Draw(const Pen& p, int image) {
    switch (image) {
        case 588:  // tasks: bars of a schedule
            p.Bar(4, 6, 14, 5, kBlue);
            p.Bar(10, 14, 14, 5, kBlue);
            p.Bar(16, 22, 12, 5, kGreen);
            break;
        case 579:  // task pools: stacked kinds of work
            p.Box(5, 18, 22, 8, kOrange);
            p.Box(8, 11, 16, 7, kOrange);
            p.Box(11, 5, 10, 6, kOrange);
            break;
        case 581:  // calendars: a sheet of days
            p.Box(5, 6, 22, 21, kPaper);
            p.Bar(5, 6, 22, 5, kRed);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) p.Bar(8 + c * 5, 14 + r * 4, 3, 2, kGrey);
            break;
        case 582:  // places: a building of floors
            p.Box(8, 4, 16, 24, kPaper);
            for (int f = 0; f < 4; ++f) p.Bar(10, 6 + f * 5.5f, 12, 3, kBlue);
            break;
        case 583:  // projects: a folder
            p.Box(4, 11, 24, 15, kOrange);
            p.Bar(4, 7, 10, 4, kOrange);
            break;
        case 584:  // assignments: a person on a bar
            p.Person(12, 8, kGreen);
            p.Bar(4, 26, 24, 3, kBlue);
            break;
        case 585:  // resource pools: a crew
            p.Person(10, 8, kGreen);
            p.Person(22, 8, kBlue);
            break;
        case 589:  // the link off: two open rings
        case 590:  // the link on: the rings joined
            p.g.DrawEllipse(Ink(kInk, 2 * p.k), p.R(4, 11, 12, 10));
            p.g.DrawEllipse(Ink(image == 590 ? kGreen : kGrey, 2 * p.k), p.R(image == 590 ? 14 : 17, 11, 12, 10));
            break;
        case 591:  // efforts: a hammer
            p.Line(10, 26, 20, 10, 3);
            p.Bar(14, 5, 12, 6, kGrey);
            break;
        case 592:  // links: two tasks and the arrow between them
            p.Bar(3, 7, 11, 5, kBlue);
            p.Bar(18, 21, 11, 5, kBlue);
            p.Line(14, 9.5f, 22, 9.5f);
            p.Line(22, 9.5f, 22, 20);
            p.Line(19, 17, 22, 20);
            p.Line(25, 17, 22, 20);
            break;
        case 596:  // period values: columns per period
            p.Bar(5, 18, 5, 10, kBlue);
            p.Bar(12, 10, 5, 18, kBlue);
            p.Bar(19, 14, 5, 14, kBlue);
            p.Line(3, 28, 29, 28);
            break;
        case 597:  // milestones
            p.Diamond(16, 16, 10, kRed);
            break;
        case 391:  // progress, supplies: a rising line over a base
            p.Line(4, 26, 12, 18, 2);
            p.Line(12, 18, 18, 21, 2);
            p.Line(18, 21, 28, 8, 2);
            p.Line(3, 28, 29, 28);
            break;
        case 413:  // week tasks: the days of a week
            for (int d = 0; d < 7; ++d) p.Bar(3 + d * 4, d < 5 ? 10 : 18, 3, d < 5 ? 14 : 6, d < 5 ? kGreen : kGrey);
            break;
        default:
            p.Box(6, 6, 20, 20, kPaper);
            break;
    }
}

}  // namespace

int DataTypeImageId(int dataType) {
    switch (dataType) {
        case 1: case 10: return 588;
        case 2: case 13: return 584;
        case 3: return 579;
        case 4: return 585;
        case 7: case 16: return 582;
        case 8: return 592;
        case 9: case 14: return 583;
        case 11: return 581;
        case 15: return 596;
        case 17: return 591;
        case 18: case 23: case 24: case 26: return 391;
        case 40: return 413;
        case 44: return 597;
        default: return 0;
    }
}

wxBitmap DataTypeImage(int image, int size) {
    wxBitmap bitmap(size, size, 32);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        BaseGraphics g(dc);
        g.SetAntialias(true);
        Draw(Pen{g, static_cast<float>(size) / 32.0f}, image);
    }
    return bitmap;
}

}  // namespace lumora
