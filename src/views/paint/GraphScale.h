// The arithmetic of the graph view's value axis and of its shapes: the
// rounded scale of a value range, the grid interval at a chart height, the
// texts of value labels, and the areas that the mouse hits.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/BaseGraphics.h"

namespace lumora {

// The rounded scale of the values between a minimum and a maximum.
struct GraphScale {
    int Exponent = 0;    // e: the decimal order of the range (plus one from a minimum of 0)
    double Step = 1;     // 10^(e-1)
    double Lo = 0, Hi = 0, Span = 0;
    double Divisor = 1;  // what the bar labels are divided by
};
// With a fixed scale the bounds are the given ones; the divisor keeps the
// rounding's rule. A range of 0 answers a step of 1.
GraphScale RoundGraphScale(double valueMin, double valueMax, bool fixed = false, double scaleMin = 0,
                           double scaleMax = 0);

// The interval and decimals of the grid lines over `pixels` of chart height.
struct GraphGrid {
    double Interval = 0;
    int Decimals = 0;
};
GraphGrid GraphGridInterval(const GraphScale& scale, double valueMin, double valueMax, double pixels, bool fixed,
                            double scaleStep, int graphStyle);
// The values of the grid lines from lo while below hi and while their y
// stays inside the usable height; at most one line per 2 pixels, so that a
// tiny fixed step cannot draw without end.
std::vector<double> GraphGridValues(const GraphScale& scale, double interval, double usableHeight);

// Decimals of a value label: 2 below 1 (every negative value too), 1 below
// 10, else 0.
int GraphLabelDecimals(double shown);
// "%.*lf" of the value over the divisor with those decimals.
std::wstring GraphBarLabel(double value, double divisor);
// The text of a values row cell: with divisor 1000 the undivided value
// without decimals, else as a bar label.
std::wstring GraphValuesRowText(double value, double divisor);
// "%.*lf" with the decimals held to 0 ... 10, the scale dialog's range
// (the fixed scale's label decimals come from files).
std::wstring GraphFixedText(double value, int decimals);
int ClampGraphDecimals(int decimals);

// A bar or line segment that the last paint drew, with the two numbers
// that its hover mark shows.
struct CGraphArea {
    RectF Rect;
    double LowerValue = 0;
    double UpperValue = 0;
    bool IsSegment = false;
};
// The integer rectangle of an area (each edge truncated).
RectI GraphAreaRect(const CGraphArea& area);
// A bar is hit inside its integer rectangle (right and bottom excluded), a
// segment within 5 pixels of it.
bool HitGraphArea(const CGraphArea& area, float x, float y);

}  // namespace lumora
