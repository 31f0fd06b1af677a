#include "views/form/FormLayout.h"

#include <cfloat>
#include <cmath>

#include "model/records/FormControl.h"

namespace lumora {

namespace {
// Tops closer than this are one row of the form.
constexpr float kRowTolerance = 5.0f;
// Tab looks no further than this, in form units.
constexpr float kTabReach = 1000.0f;
}  // namespace

RectF ControlRect(const CVexoFormControl& c, float s, PointF origin) {
    return RectF{origin.X + c.X * s, origin.Y + c.Y * s, c.Width * s, c.Height * s};
}

int LabelLineCount(float tw, float w) {
    if (tw > w && w > 0) return static_cast<int>(tw / w + 0.9999f);
    return 1;
}

RectF LabelRect(const RectF& r, int position, int lines, float th, bool* rightAligned) {
    bool right = false;
    RectF out = r;
    switch (position) {
        case FormLabel::Above:
            out = RectF{r.X, r.Y - static_cast<float>(lines) * th, r.Width, static_cast<float>(lines) * r.Height};
            break;
        case FormLabel::Left:
            out = RectF{r.X - FormLabel::kLeftWidth, r.Y, FormLabel::kLeftWidth, r.Height};
            right = true;
            break;
        case FormLabel::Right:
            out = RectF{r.X + r.Width + FormLabel::kRightGap, r.Y, FormLabel::kRightWidth, r.Height};
            break;
        default: break;
    }
    if (rightAligned) *rightAligned = right;
    return out;
}

RectF LabelHitRect(const RectF& r, int position, int lines, float th) {
    if (position == FormLabel::Above) {
        const float raise = static_cast<float>(lines) * th;
        return RectF{r.X, r.Y - raise, r.Width, r.Height + raise};
    }
    return LabelRect(r, position, lines, th);
}

int HitTestControls(const std::vector<FormHitCandidate>& controls, float x, float y, bool* onLabel) {
    int best = -1;
    float bestArea = 0;
    bool bestOnLabel = false;
    for (size_t i = 0; i < controls.size(); ++i) {
        const FormHitCandidate& c = controls[i];
        if (!c.Counts) continue;
        const bool inRect = c.Rect.Contains(x, y);
        const bool inLabel = !inRect && c.Label.Contains(x, y);
        if (!inRect && !inLabel) continue;
        const float area = c.Rect.Width * c.Rect.Height;
        if (best < 0 || area < bestArea) {
            best = static_cast<int>(i);
            bestArea = area;
            bestOnLabel = inLabel;
        }
    }
    if (onLabel && best >= 0) *onLabel = bestOnLabel;
    return best;
}

int NextTabControl(const std::vector<FormTabCandidate>& controls, int current, bool backward) {
    if (current < 0 || static_cast<size_t>(current) >= controls.size()) return -1;
    const auto usable = [&](size_t i) {
        const FormTabCandidate& c = controls[i];
        return c.Counts && c.Width > FLT_EPSILON && c.Height > FLT_EPSILON;
    };
    // The nearest control of the row whose top is `top`, beside `left`.
    const auto inRow = [&](float top, float left, int skip) {
        int found = -1;
        float bestLeft = 0;
        for (size_t i = 0; i < controls.size(); ++i) {
            if (static_cast<int>(i) == skip || !usable(i)) continue;
            const FormTabCandidate& c = controls[i];
            if (std::fabs(c.Y - top) > kRowTolerance) continue;
            if (std::fabs(c.X - left) >= kTabReach) continue;
            const bool beside = backward ? c.X < left : c.X > left;
            if (!beside) continue;
            if (found < 0 || (backward ? c.X > bestLeft : c.X < bestLeft)) {
                found = static_cast<int>(i);
                bestLeft = c.X;
            }
        }
        return found;
    };
    const FormTabCandidate& from = controls[static_cast<size_t>(current)];
    if (const int next = inRow(from.Y, from.X, current); next >= 0) return next;
    // The next row down (up), beyond the current row's tolerance.
    bool haveRow = false;
    float rowTop = 0;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!usable(i)) continue;
        const float y = controls[i].Y;
        const bool further = backward ? (y < from.Y - kRowTolerance && y > 0) : (y > from.Y + kRowTolerance && y < kTabReach);
        if (!further) continue;
        if (!haveRow || (backward ? y > rowTop : y < rowTop)) {
            rowTop = y;
            haveRow = true;
        }
    }
    if (!haveRow) return -1;
    // Its leftmost (rightmost) control: start from the row's outer edge.
    return inRow(rowTop, backward ? kTabReach : 0.0f, -1);
}

}  // namespace lumora
