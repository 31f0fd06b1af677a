// The rows of the time axis: cells of a unit across the visible range, with
// their labels, and the same turned by a quarter for the matrix view.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/core/Time.h"
#include "platform/Text.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

namespace {

constexpr TimeValue kDay = 86400, kWeek = 7 * kDay;

}  // namespace

std::vector<std::pair<TimeValue, TimeValue>> CTimeScale::AxisSpans(int unit, TimeValue s, TimeValue e) const {
    std::vector<std::pair<TimeValue, TimeValue>> cells;
    int y0 = std::max(1971, TIME::GetYear(std::max<TimeValue>(s, 0)));
    int y1 = TIME::GetYear(std::max<TimeValue>(e, 0));
    switch (unit) {
        case 2:
            for (int y = y0 - 1; y <= y1; ++y) cells.emplace_back(TIME::MakeTime(y, 1, 1), TIME::EndOfMonthOf(y, 12));
            break;
        case 3:
            for (int y = y0 - 1; y <= y1; ++y)
                for (int q = 0; q < 4; ++q) {
                    TimeValue a = TIME::StartOfQuarterOf(y, q);
                    cells.emplace_back(a, TIME::EndOfQuarter(a));
                }
            break;
        case 4:
            for (int y = y0 - 1; y <= y1; ++y)
                for (int m = 1; m <= 12; ++m) {
                    TimeValue a = TIME::MakeTime(y, m, 1);
                    // Months starting 30 days or more before the range: none.
                    if (a > s - 2592000) cells.emplace_back(a, TIME::EndOfMonthOf(y, m));
                }
            break;
        case 5:
            for (TimeValue t = TIME::StartOfTwoWeeks(s); t < e; t += 2 * kWeek) cells.emplace_back(t, t + 2 * kWeek - 1);
            break;
        case 6:
            for (TimeValue t = TIME::StartOfWeek(s); t < e; t += kWeek) cells.emplace_back(t, t + kWeek - 1);
            break;
        case 7:
            for (TimeValue t = TIME::StartOfWeek(s); t <= e + kDay; t += kDay)
                if (IsWorkDay(t)) cells.emplace_back(t, t + kDay - 1);
            break;
        case 8:
            for (TimeValue t = s - ((s % 3600) + 3600) % 3600; t < e; t += 3600)
                if (IsWorkingTime(t) && IsWorkDay(t)) cells.emplace_back(t, t + 3599);
            break;
        default:
            break;
    }
    return cells;
}

RectF CTimeScale::GetAxisRowRect(int i, int n, int headerHeight, float width) {
    if (n <= 0) return RectF{};
    return RectF{0, static_cast<float>(i * headerHeight / n), width, static_cast<float>(headerHeight / n)};
}

int CTimeScale::ResolveAxisUnit(int rowIndex, float D) {
    CTimeScaleData* data = GetTimeScaleData();
    auto automaticTop = [&] { return D < 1 ? 2 : (D < 10 ? 4 : 6); };
    if (rowIndex < 0 || !data) return automaticTop();
    if (rowIndex >= CTimeScaleData::kRowCount) return 0;
    if (rowIndex == 0) {
        int u = data->Rows[0].Unit;
        if (u == 1) return automaticTop();
        if (u == 3) return 4;
        if (u == 5) return 6;
        return u;
    }
    int above = data->Rows[rowIndex - 1].Unit;
    if (above == 1) above = ResolveAxisUnit(rowIndex - 1, D);
    if (above == 7 && D < 30) return 0;
    if (above <= 0 || above >= 8) return 0;
    int u = above + 1;
    if (u == 3) u = 4;
    if (u == 5) u = 6;
    return u;
}

TimeValue CTimeScale::ProjectOrigin(int unit, int format) {
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    CProject* project = doc ? ProjectAt(doc, -1) : nullptr;
    if (!project) return 0;
    CCalendar* cal = AsItem(project->GetSummaryTask())->GetCalendar();
    if (!cal) cal = GetDocCalendar();
    TimeValue t = format == 5 ? project->GetStart() : project->GetFinishLimit(false);
    if (format == 6) t = std::max(t, project->GetFinish());
    if (t <= 0) return 0;
    if (cal) t = cal->AddWorkTime(t, 0);
    if (unit == 4) return TIME::StartOfMonth(t);
    if (unit == 5 || unit == 6) return TIME::StartOfWeek(t);
    return TIME::DayStart(t);
}

std::wstring CTimeScale::AxisLabel(int unit, int format, TimeValue a) {
    TIME::Fields f;
    TIME::Split(a, f);
    auto monthName = [&](int m0) {
        if (!TimeNames.SetName.empty()) return TimeNames.MonthNames[m0];
        return TIME::MonthName(m0);
    };
    auto counted = [&](int u) -> std::wstring {
        TimeValue origin = ProjectOrigin(u, format);
        if (origin <= 0) return std::wstring();
        if (u == 4) {
            // Calendar months, not 30-day steps: February and March differ.
            TIME::Fields o;
            TIME::Split(origin, o);
            return Format(L"%d", (f.year * 12 + f.mon) - (o.year * 12 + o.mon));
        }
        TimeValue d = u == 7 ? kDay : kWeek;
        return Format(L"%d", static_cast<int>((a - origin) / d));
    };
    switch (unit) {
        case 2:
            return Format(L"%d", f.year);
        case 3:
            if (format == 3) return Format(L"%dQ%d", f.year, f.mon / 3 + 1);
            return Format(L"Q%d", f.mon / 3 + 1);
        case 4:
            switch (format) {
                case 2: return monthName(f.mon);
                case 3: return Format(L"%d/%d", f.mon + 1, f.year);
                case 4: return Format(L"%s %d", monthName(f.mon), f.year);
                case 5:
                case 6: return counted(4);
                default: return Format(L"%d", f.mon + 1);
            }
        case 5:
        case 6:
            if (format == 3) return Format(L"%d", f.mday);
            if (format == 5 || format == 6) return counted(6);
            return Format(L"%d", TIME::GetWeekNumber(a));
        case 7: {
            int wd = TIME::WeekdayMondayFirst(a);
            switch (format) {
                case 2:
                    if (!TimeNames.SetName.empty())
                        return TimeNames.DayNames[wd].substr(0, static_cast<size_t>(std::max(0, TimeNames.AbbreviationLength)));
                    return TIME::WeekdayCaption(a);
                case 3:
                    if (!TimeNames.SetName.empty()) return TimeNames.DayNames[wd];
                    return TIME::WeekdayName(a);
                case 4:
                    return TIME::Format(a, DateFormat.Pattern.empty() ? std::wstring(L"%d.%m.%y") : DateFormat.Pattern);
                case 5:
                case 6: return counted(7);
                default: return Format(L"%d", f.mday);
            }
        }
        case 8:
            return Format(L"%d", f.hour);
        default:
            return std::wstring();
    }
}

AxisRowLayout CTimeScale::GetAxisRow(int rowIndex, const RectF& rect, const TimeScaleRow* rowOverride) {
    AxisRowLayout out;
    CTimeScaleData* data = GetTimeScaleData();
    const TimeScaleRow* row = rowOverride;
    if (!row && data && rowIndex >= 0 && rowIndex < CTimeScaleData::kRowCount) row = &data->Rows[rowIndex];
    if (!row) return out;
    TimeValue s = GetRangeStart(), e = GetRangeEnd();
    CCalendar* cal = GetDocCalendar();
    TimeValue t0 = cal ? cal->AddWorkTime(s, 0) : s;
    float W = TimeToX(t0 + kWeek) - TimeToX(t0);
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    int workDays = doc ? doc->WorkDayCount : 5;
    float D = workDays > 0 ? W / workDays : TimeToX(t0 + kDay) - TimeToX(t0);
    out.WeekWidth = W;
    out.DayWidth = D;
    int unit = row->Unit, format = row->Format;
    if (unit == 1) {
        unit = ResolveAxisUnit(rowIndex, D);
        if (rowIndex == 0) format = 3;
    }
    out.Unit = unit;
    out.Format = format;
    // Units too narrow at this scale draw nothing at all.
    switch (unit) {
        case 2: out.Fit = 1; break;
        case 3:
            if (W < 0.1666f) return out;
            out.Fit = 1;
            break;
        case 4:
            if (W < 0.5f) return out;
            out.Fit = 2;
            break;
        case 5:
            if (W < 1) return out;
            out.Fit = 3;
            out.SizeValue = W;
            out.SizeFactor = 2.0f / 3.0f;
            break;
        case 6:
            if (W < 2) return out;
            out.Fit = 3;
            out.SizeValue = W / 2;
            out.SizeFactor = 0.75f;
            break;
        case 7:
        case 8:
            if (D < (unit == 7 ? 2 : 10)) return out;
            out.Fit = 3;
            out.SizeValue = unit == 7 ? D / 2 : D / 16;
            out.SizeFactor = 0.75f;
            out.MinLabelWidth = 10;
            break;
        default:
            return out;
    }
    for (const auto& [a, b] : AxisSpans(unit, s, e)) {
        AxisCell c;
        c.Start = a;
        c.End = b;
        c.X0 = TimeToX(a);
        c.X1 = TimeToX(b);
        c.Text = AxisLabel(unit, format, a);
        out.Cells.push_back(std::move(c));
    }
    out.HasCells = true;
    (void)rect;
    return out;
}

CText CTimeScale::GetAxisTextStyle(float rowHeight) {
    CTimeScaleData* data = GetTimeScaleData();
    CText style = data ? data->AxisText : CText();
    float zoom = Table ? Table->GetZoom() : 1.0f;
    style.SetSize(std::min(style.Size * ScaleFactor * zoom, std::max(1.0f, rowHeight)));
    style.Alignment = CText::Center;
    style.LineAlignment = CText::Center;
    style.FormatFlags |= StringFormat::NoWrap;
    return style;
}

void CTimeScale::DrawTimeAxis(BaseGraphics& g, int rowIndex, const RectF& rect, const TimeScaleRow* row) {
    CTimeScaleData* data = GetTimeScaleData();
    if (!data) return;
    data->AxisFrameLine.DrawRectF(g, rect);
    const TimeScaleRow* r = row ? row : (rowIndex >= 0 && rowIndex < CTimeScaleData::kRowCount ? &data->Rows[rowIndex] : nullptr);
    if (!r) return;
    switch (r->Unit) {
        case 11: DrawCalendarMarks(g, rect, TimeScaleFlag::Exceptions); return;
        case 12: DrawCalendarMarks(g, rect, TimeScaleFlag::Milestones); return;
        case 13: DrawCalendarMarks(g, rect, TimeScaleFlag::Holidays); return;
        default: break;
    }
    AxisRowLayout layout = GetAxisRow(rowIndex, rect, row);
    if (!layout.HasCells) return;
    float labelTop = rect.Y + (SecondScaleFactor != 1.0f ? 1.0f : 0.0f);
    float top = rect.Y, bottom = rect.Y + rect.Height;
    float zoom = Table ? Table->GetZoom() : 1.0f;
    const CText base = GetAxisTextStyle(rect.Height);
    for (const AxisCell& c : layout.Cells) {
        data->AxisFrameLine.DrawLine(g, c.X0, top, c.X0, bottom);
        float left = std::max(0.0f, c.X0), right = std::min(rect.X + rect.Width, c.X1);
        if (!(right - left > layout.MinLabelWidth) || c.Text.empty()) continue;
        CText style = base;
        // Copies of a text style keep their font, not their layout.
        style.Alignment = CText::Center;
        style.LineAlignment = CText::Center;
        style.FormatFlags |= StringFormat::NoWrap;
        float n = static_cast<float>(c.Text.size());
        float size = style.Size;
        switch (layout.Fit) {
            case 1: {
                float need = 0.75f * MeasureStringWidth(style, g, c.Text) * n;
                float room = (right - left) * zoom;
                if (need > room && need > 0) size *= room / need;
                break;
            }
            case 2:
                if (size * 2.0f / 3.0f > (right - left) * zoom / n) size = (right - left) * 3.0f / (2.0f * n) * zoom;
                break;
            case 3:
                if (static_cast<int>(layout.SizeValue) <= static_cast<int>(layout.SizeFactor * size)) size = layout.SizeValue;
                break;
            default:
                break;
        }
        if (size != style.Size) style.SetSize(std::max(1.0f, size));
        style.DrawString(g, c.Text, RectF{left, labelTop, right - left, rect.Height});
    }
}

float CTimeScale::TimeToY(TimeValue t) {
    TimeValue s = GetRangeStart();
    CCalendar* cal = GetDocCalendar();
    IViewHost* view = GetView();
    if (view && view->GetPrintMode() == 2) Span = cal ? cal->GetWorkTime(s, GetRangeEnd()) : GetRangeEnd() - s;
    float header = Table ? Table->GetLayoutHeaderHeight() * Table->GetTableScaleFactor() : 0;
    if (Span == 0) return header;
    int64_t w = cal ? cal->GetWorkTime(s, t) : t - s;
    return header + static_cast<float>(w) * ChartRect.Height / static_cast<float>(Span);
}

void CTimeScale::DrawVerticalTimeAxis(BaseGraphics& g, int rowIndex, const RectF& col, const TimeScaleRow* row) {
    CTimeScaleData* data = GetTimeScaleData();
    if (!data) return;
    data->AxisFrameLine.DrawRectF(g, col);
    const TimeScaleRow* r = row ? row : (rowIndex >= 0 && rowIndex < CTimeScaleData::kRowCount ? &data->Rows[rowIndex] : nullptr);
    if (!r) return;
    switch (r->Unit) {
        case 11: DrawCalendarMarks(g, col, TimeScaleFlag::Exceptions); return;
        case 12: DrawCalendarMarks(g, col, TimeScaleFlag::Milestones); return;
        case 13: DrawCalendarMarks(g, col, TimeScaleFlag::Holidays); return;
        default: break;
    }
    TimeValue s = GetRangeStart(), e = GetRangeEnd();
    float W = TimeToY(s + kWeek) - TimeToY(s);
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    int workDays = doc ? doc->WorkDayCount : 5;
    float D = workDays > 0 ? W / workDays : TimeToY(s + kDay) - TimeToY(s);
    int unit = r->Unit, format = r->Format;
    if (unit == 1) {
        unit = ResolveAxisUnit(rowIndex, D);
        if (rowIndex == 0) format = 3;
    }
    if (unit < 2 || unit > 8) return;
    std::vector<std::pair<TimeValue, TimeValue>> cells = AxisSpans(unit, s, e);
    CText base = data->AxisText;
    float zoom = Table ? Table->GetZoom() : 1.0f;
    base.SetSize(std::min(base.Size * ScaleFactor * zoom, std::max(1.0f, col.Width)));
    base.Alignment = CText::Center;
    base.LineAlignment = CText::Near;
    base.FormatFlags |= StringFormat::NoWrap;
    float bottomLimit = col.Y + col.Height;
    for (const auto& [a, b] : cells) {
        float ya = TimeToY(a), yb = TimeToY(b);
        data->AxisFrameLine.DrawLine(g, col.X, ya, col.X + col.Width, ya);
        std::wstring text = AxisLabel(unit, format, a);
        if (text.empty()) continue;
        float top = std::max(0.0f, ya), bottom = std::min(yb, bottomLimit);
        bool show = unit == 8 ? bottom - top > 10 : (unit == 7 ? col.Width > 10 : col.Width > 3);
        if (!show) continue;
        CText style = base;
        style.Alignment = CText::Center;
        style.LineAlignment = CText::Near;
        style.FormatFlags |= StringFormat::NoWrap;
        float n = static_cast<float>(text.size());
        float size = style.Size;
        if (unit >= 2 && unit <= 4) {
            if (size * 2.0f / 3.0f > (bottom - top) * zoom / n) size = (bottom - top) * 3.0f / (2.0f * n) * zoom;
        } else {
            float value = unit == 5 ? W : (unit == 6 ? W / 2 : (unit == 7 ? D / 2 : D / 16));
            if (static_cast<int>(value) <= static_cast<int>(2.0f / 3.0f * size)) size = value;
        }
        if (size != style.Size) style.SetSize(std::max(1.0f, size));
        // Vertical text along the cell, near the column's left edge.
        style.DrawRotatedString(g, text, RectF{col.X - 1, top, col.Width, bottom - top}, 270, 1, 1);
    }
}

}  // namespace lumora
