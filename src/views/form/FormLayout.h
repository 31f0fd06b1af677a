// The geometry of a form without its window: where a control and its label
// are drawn at a scale, which control a point hits, and where Tab goes
// from a control. The form window and its tests share these rules.
//
// Controls are placed in form units; at scale s (screen scale times the
// form's zoom) a control lies at (x s, y s, width s, height s) from the
// form's origin.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/BaseGraphics.h"

namespace lumora {

class CVexoFormControl;

namespace FormLabel {
enum Position : int { Above = 0, Left = 1, Right = 2 };
// The pixels of a left label's box and of a right label's gap and box.
constexpr float kLeftWidth = 100, kRightGap = 5, kRightWidth = 200;
}  // namespace FormLabel

// The control's drawn rectangle at scale s from the origin.
RectF ControlRect(const CVexoFormControl& control, float scale, PointF origin = {});

// Lines a label of text width tw takes over a control of drawn width w:
// one, or as many as the width holds when the text is wider.
int LabelLineCount(float textWidth, float controlWidth);

// Where a label is drawn: above (n lines of height th over the control),
// left (right-aligned in the 100 pixels in front), right (from 5 pixels
// after the right edge) or inside the control. `rightAligned` is the
// horizontal alignment of the text in it.
RectF LabelRect(const RectF& control, int position, int lines, float lineHeight, bool* rightAligned = nullptr);

// The label's rectangle that a click hits: above, the control's rectangle
// raised by the label's lines; otherwise as drawn.
RectF LabelHitRect(const RectF& control, int position, int lines, float lineHeight);

// What a hit test knows of each control.
struct FormHitCandidate {
    RectF Rect;
    RectF Label;
    bool Counts = true;  // on the active page and of the shown type
};

// The index of the control hit at a point: of several, the smallest by
// area, the first of equal ones; -1 when none. A hit only on a label sets
// onLabel.
int HitTestControls(const std::vector<FormHitCandidate>& controls, float x, float y, bool* onLabel = nullptr);

// What Tab knows of each control, in form units.
struct FormTabCandidate {
    float X = 0, Y = 0, Width = 0, Height = 0;
    bool Counts = true;  // active page, shown type, a field of 1 or more
};

// The control Tab (backward: Shift+Tab) goes to from control `current`:
// the next in its row (tops within 5 units), else the first of the next
// row down (the last of the row above); -1 when there is none, so the
// editor stays on the current one.
int NextTabControl(const std::vector<FormTabCandidate>& controls, int current, bool backward);

}  // namespace lumora
