// The texts beside and over the bars, the period steps of their centre
// values, and the value of a field over a span.
#include <algorithm>

#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/FieldDef.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Time.h"
#include "model/core/Values.h"
#include "platform/Text.h"
#include "views/gantt/Gantt.h"
#include "views/paint/ModelSamples.h"
#include "views/paint/StylePaint.h"

namespace lumora {

namespace {

constexpr CFieldDefBits kNumericField = 0x4;
constexpr CFieldDefBits kRatioField = 0x4000000;
constexpr int kStatusField = 473;

// A text box as whole pixels of its corners.
RectF Truncated(float x, float y, float w, float h) {
    RectI r = RectFromRectF(RectF{x, y, w, h});
    return RectF{static_cast<float>(r.Left), static_cast<float>(r.Top), static_cast<float>(r.Width()),
                 static_cast<float>(r.Height())};
}

using Spans = std::vector<std::pair<float, float>>;
constexpr float kTextGap = 4;

// The right edge of a text `w` wide that would end at `right`, moved left
// past every date text it would meet.
float LeftOfDates(float right, float w, const Spans& dates) {
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& [a, b] : dates)
            if (right - w < b + kTextGap && a - kTextGap < right) {
                right = a - kTextGap;
                moved = true;
            }
    }
    return right;
}

// The left edge of a text `w` wide that would start at `left`, moved right
// past every date text it would meet.
float RightOfDates(float left, float w, const Spans& dates) {
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& [a, b] : dates)
            if (a - kTextGap < left + w && left < b + kTextGap) {
                left = b + kTextGap;
                moved = true;
            }
    }
    return left;
}

}  // namespace

TimeValue CGANTT::NextPeriodBoundary(int kind, TimeValue& cursor, TimeValue limit) {
    if (kind == 1) {
        TimeValue vs = GetRangeStart();
        float p = (TimeToX(vs + 31536000) - TimeToX(vs)) / 365.0f;
        if (p > 100) kind = 0;
        else if (p > 20) kind = 7;
        else if (p > 6) kind = 6;
        else if (p > 1) kind = 4;
        else if (p > 0.1f) kind = 3;
        else kind = 2;
    }
    switch (kind) {
        case 2: cursor = TIME::EndOfYear(cursor) + 1; break;
        case 3: cursor = TIME::EndOfQuarter(cursor) + 1; break;
        case 4: cursor = TIME::EndOfMonth(cursor) + 1; break;
        case 5: cursor = TIME::StartOfTwoWeeks(cursor) + 1209600; break;
        case 6: cursor = TIME::StartOfWeek(cursor) + 604800; break;
        case 7: cursor = TIME::DayStart(cursor) + 86400; break;
        default: break;
    }
    if (cursor >= limit) cursor = limit;
    return cursor;
}

double CGANTT::GetPeriodValue(int field, CBaseData& object, TimeValue start, TimeValue end) {
    double result = 0;
    CBaseArray* array = ViewPart ? ViewPart->GetFieldArray() : nullptr;
    if (!array) array = object.GetFieldArray();
    CFieldDefBits* bits = array ? array->GetFieldBits(field) : nullptr;
    int type = ViewPart ? ViewPart->GetDataType() : object.GetTypeCode();
    bool ratio = bits && (*bits & kRatioField);
    if (ratio && (type == 1 || type == 2 || type == 15 || type == 17 || type == 18 || type == 40)) {
        double num = 0, den = 0;
        object.GetRatioTerms(field, num, den, start, end);
        return den == 0 ? 0 : num / den;
    }
    if (auto* h = dynamic_cast<CBaseHier*>(&object)) h->GetValueInPeriod(field, result, start, end, nullptr, 0, -1);
    return result;
}

void CGANTT::DrawElementTexts(BaseGraphics& g, CBaseData& object, int row, float x1, float x2, const RectF& rowRect,
                              const CBarPos* layer, bool numericTest, float symbolShift) {
    RectF band = layer ? BarBand(rowRect, *layer) : rowRect;
    CText style = Data.BarTextStyle;
    if (Table) style.SetSize(style.Size * Table->GetZoom());
    style.FormatFlags |= StringFormat::NoWrap;
    style.LineAlignment = CText::Center;
    const auto& fields = Data.TextFields();
    auto textOf = [&](int field) {
        if (field == 2) return Format(L"%d", row + 1);
        return object.FieldText(field);
    };
    if (fields[0] > 0) {
        std::wstring t = textOf(fields[0]);
        float w = MeasureStringWidth(style, g, t);
        style.Alignment = CText::Far;
        style.DrawString(g, t, Truncated(x1 - (w + 4) - 5 - symbolShift, band.Y, w + 4, band.Height));
    }
    if (fields[1] > 0) {
        style.Alignment = CText::Center;
        int kind = Data.BarTextOption;
        if (kind == 0) {
            std::wstring t = textOf(fields[1]);
            float w = MeasureStringWidth(style, g, t);
            style.DrawString(g, t, Truncated((x1 + x2) / 2 - (w + 4) / 2, band.Y, w + 4, band.Height));
        } else {
            CBaseArray* array = ViewPart ? ViewPart->GetFieldArray() : object.GetFieldArray();
            CFieldDefBits* bits = array ? array->GetFieldBits(fields[1]) : nullptr;
            bool values = !numericTest || (bits && (*bits & kNumericField)) || (array && array->HasFieldText(fields[1]));
            TimeValue s = object.GetStartOrFinish(0), f = object.GetStartOrFinish(1);
            TimeValue t = s;
            while (t < f) {
                TimeValue cursor = t;
                TimeValue next = NextPeriodBoundary(kind, cursor, f);
                // A kind without a step: the rest of the span is one period.
                if (next <= t) next = f;
                std::wstring text;
                if (values) {
                    double v = GetPeriodValue(fields[1], object, t, next);
                    CNumber(v == NoValue ? 0 : v).Format(text, array ? array->GetFieldDecimals(fields[1]) : 2);
                } else {
                    text = textOf(fields[1]);
                }
                float xa = TimeToX(t), xb = TimeToX(next);
                style.DrawString(g, text, Truncated(xa, band.Y, xb - xa, band.Height));
                t = next;
            }
        }
    }
    if (fields[2] > 0) {
        std::wstring t = textOf(fields[2]);
        float w = MeasureStringWidth(style, g, t);
        style.Alignment = CText::Near;
        style.DrawString(g, t, Truncated(x2 + 5 + symbolShift, band.Y, w + 4, band.Height));
    }
}

void CGANTT::DrawBarTexts(BaseGraphics& g, CTask& task, int row, bool child) {
    RectF C = GetRowCellRect(row);
    CText style = Data.BarTextStyle;
    if (Table) style.SetSize(style.Size * Table->GetZoom());
    style.FormatFlags |= StringFormat::NoWrap;
    style.LineAlignment = CText::Center;
    float x1 = TimeToX(task.GetStartConstraintTime()), x2 = TimeToX(task.GetFinishConstraintTime());
    if (Data.IsLayerShown(BarLayer::Target) && !Data.MainBarsShown() && task.Tgt().Start > 0 && task.Tgt().Finish > 0) {
        x1 = TimeToX(task.Tgt().Start);
        x2 = TimeToX(task.Tgt().Finish);
    }
    bool sides = true, centre = true;
    if (child && Data.BarTextHierarchically) {
        CTask* parent = task.ParentTask();
        sides = !(parent && parent->BarSubRows);
        centre = !(task.BarSubRows && task.HasChildren());
    }
    const auto& fields = Data.TextFields();
    float h = C.Height;
    auto textOf = [&](int field) -> std::wstring {
        if (field == 2) return Format(L"%d", row + 1);
        if (field == 10) return task.OutlineNumber;
        return task.FieldText(field);
    };
    auto status = [&](float x) { DrawModelFieldSample(task, g, kStatusField, RectF{x, C.Y, h, h}); };
    float symbol = task.Plan.Dur == 0 ? static_cast<float>(task.Extra().Symbol.Size) : 0;
    if (sides && fields[0] > 0) {
        if (fields[0] == kStatusField) {
            status(x1 - h);
        } else {
            std::wstring t = textOf(fields[0]);
            float w = MeasureStringWidth(style, g, t);
            RectF chart;
            GetChartRect(chart);
            // The text steps aside for the dates of the bar's marks, as it
            // does for a milestone's symbol.
            const float right = LeftOfDates(x1 - symbol, w + 4, m_dateTexts);
            // A name that the chart's left edge would cut stands right of
            // its bar instead, where no text of that side is drawn.
            if (right - (w + 4) < chart.X && !(fields[2] > 0)) {
                style.Alignment = CText::Near;
                style.DrawString(g, t, Truncated(RightOfDates(x2 + symbol, w + 4, m_dateTexts), C.Y, w + 4, h));
            } else {
                style.Alignment = CText::Far;
                style.DrawString(g, t, Truncated(right - (w + 4), C.Y, w + 4, h));
            }
        }
    }
    if (centre && fields[1] > 0) {
        style.Alignment = CText::Center;
        int kind = Data.BarTextOption;
        if (kind == 0) {
            if (fields[1] == kStatusField) {
                status((x1 + x2) / 2 - h / 2);
            } else {
                std::wstring t = textOf(fields[1]);
                float w = MeasureStringWidth(style, g, t);
                style.DrawString(g, t, Truncated((x1 + x2) / 2 - (w + 4) / 2, C.Y, w + 8, h));
            }
        } else {
            CBaseArray* array = ViewPart ? ViewPart->GetFieldArray() : task.GetFieldArray();
            CFieldDefBits* bits = array ? array->GetFieldBits(fields[1]) : nullptr;
            bool values = (bits && (*bits & kNumericField)) || (array && array->HasFieldText(fields[1]));
            TimeValue s = task.GetStartOrFinish(0), f = task.GetStartOrFinish(1);
            for (TimeValue t = s; t < f;) {
                TimeValue cursor = t;
                TimeValue next = NextPeriodBoundary(kind, cursor, f);
                if (next <= t) next = f;
                std::wstring text;
                if (values) {
                    double v = GetPeriodValue(fields[1], task, t, next);
                    CNumber(v == NoValue ? 0 : v).Format(text, array ? array->GetFieldDecimals(fields[1]) : 2);
                } else {
                    text = textOf(fields[1]);
                }
                float xa = TimeToX(t), xb = TimeToX(next);
                style.DrawString(g, text, Truncated(xa, C.Y, xb + 4 - xa, h));
                t = next;
            }
        }
    }
    if (sides && fields[2] > 0) {
        if (fields[2] == kStatusField) {
            status(x2);
        } else {
            std::wstring t = textOf(fields[2]);
            float w = MeasureStringWidth(style, g, t);
            style.Alignment = CText::Near;
            style.DrawString(g, t, Truncated(RightOfDates(x2 + symbol, w + 4, m_dateTexts), C.Y, w + 4, h));
        }
    }
}

}  // namespace lumora
