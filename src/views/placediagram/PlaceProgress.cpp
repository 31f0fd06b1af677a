// What a flowline shows beside its plan: the planned and actual amounts per
// period, the actual line up to the progress moment, the curve of the
// progress snapshots and the target line; then the constraint marks at its
// ends and its labels.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Time.h"
#include "platform/Text.h"
#include "views/timescale/ChartOptions.h"
#include "views/paint/StylePaint.h"
#include "views/placediagram/PlaceDiag.h"
#include "model/schedule/places/Place.h"

namespace lumora {

namespace {

constexpr int kPlanAmountField = 53;
constexpr int kActAmountField = 92;
constexpr double kPi = 3.14159265358979323846;

double OrZero(double v) { return v == NoValue ? 0 : v; }

float Degrees(float dy, float dx) { return static_cast<float>(std::atan2(dy, dx) * 180 / kPi); }

// The progress moment: the actual finish once there is one.
TimeValue ProgressMoment(const CTask& task) { return task.ReadAct().Finish > 0 ? task.ReadAct().Finish : task.ActMoment; }

}  // namespace

void CPlaceDiag::DrawArrowLine(BaseGraphics& g, const RectF& r, const CLine& line, double fraction, float x1,
                               float x2) {
    const float yv = static_cast<float>(r.Y + r.Height - r.Height * fraction);
    const float s = std::min(10.0f, std::abs(r.Height));
    line.DrawLine(g, x1, yv, x2, yv);
    line.DrawLine(g, x2, yv, x2 - s / 2, yv - s / 2);
    line.DrawLine(g, x2, yv, x2 - s / 2, yv + s / 2);
}

void CPlaceDiag::DrawAmountLines(BaseGraphics& g, CTask& task, int field, const CLine& line) {
    double total = OrZero(task.Plan.Amount);
    if (total == 0) return;
    PointF p0, p1;
    if (!GetTaskLine(task, p0, p1)) return;
    const float dy = p1.Y - p0.Y;
    double cum = 0;
    for (CActuals* a : task.ActualsList) {
        if (!a || a->Field != field) continue;
        double v = OrZero(a->Value.Value);
        if (cum > total) {
            v = 0;
            cum = total;
        } else if (cum + v > total) {
            v = total - cum;
        }
        const float xs = TimeToX(a->ActStartDate);
        RectF r{xs, static_cast<float>(p0.Y + dy * cum / total), TimeToX(a->ActFinishDate) - xs,
                static_cast<float>(dy * v / total)};
        cum += v;
        DrawWorkTimeLine(g, r, line, false, task.GetCalendar(), a->ActStartDate, a->ActFinishDate);
    }
}

double CPlaceDiag::ActualShare(CTask& task) {
    const CChartOptions& o = ChartOptions();
    const TimeValue moment = ProgressMoment(task);
    const TimeValue ds = task.GetStartConstraintTime(), df = task.GetFinishConstraintTime();
    CVexoDoc* doc = ViewPart ? ViewPart->GetDocument() : nullptr;
    CCalendar* docCal = doc ? &doc->DocCalendar : nullptr;
    const bool breaks = o.CutBarsAtExceptions || o.CutBarsAtNonWorkingTime;
    const int64_t planned = docCal ? docCal->GetWorkTime(ds, df) : df - ds;
    double pct = OrZero(task.ActDurPct.Value);
    if (!breaks && planned > 0) {
        const int64_t done = docCal ? docCal->GetWorkTime(task.ReadAct().Start, moment) : moment - task.ReadAct().Start;
        pct = 100.0 * static_cast<double>(done) / static_cast<double>(planned);
    }
    return pct;
}

bool CPlaceDiag::GetActualLine(CTask& task, PointF& from, PointF& to) {
    const TimeValue moment = ProgressMoment(task);
    if ((task.PlaceType != 1 && task.PlaceType != 2) || task.ReadAct().Start <= 0 || moment <= 0 || !ActualLinesShown())
        return false;
    if (task.IsInIdList(kActAmountField) && OrZero(task.Plan.Amount) != 0) return false;
    if (ViewPart && ViewPart->GetPositionSwitch() && task.HasPositionsOnPlace()) return false;
    RectF r;
    if (!GetElementRect(&task, r)) return false;
    const float h = static_cast<float>(r.Height * ActualShare(task) / 100);
    from.X = TimeToX(task.ReadAct().Start);
    to.X = TimeToX(moment);
    from.Y = task.PlaceType == 1 ? r.Y + r.Height : r.Y;
    to.Y = task.PlaceType == 1 ? r.Y + r.Height - h : r.Y + h;
    return true;
}

void CPlaceDiag::DrawProgressLines(BaseGraphics& g, CTask& task, const RectF& R, int placeType) {
    const CChartOptions& o = ChartOptions();
    CCalendar* cal = task.GetCalendar();
    auto coloured = [&](const CLine& base, int bit) {
        CLine line = base;
        if (Data.UseTaskColor & bit) line.Color = task.Extra().Line.Color;
        return line;
    };
    if (PeriodValuesShown() && task.IsInIdList(kPlanAmountField))
        DrawAmountLines(g, task, kPlanAmountField, coloured(o.PeriodValueLine, 4));
    // The progress moment is read, never stored back.
    const TimeValue moment = ProgressMoment(task);
    if (ActualLinesShown()) {
        CLine line = coloured(o.ActualLine, 2);
        if (task.IsInIdList(kActAmountField) && OrZero(task.Plan.Amount) != 0) {
            DrawAmountLines(g, task, kActAmountField, line);
        } else if (task.ReadAct().Start > 0 && moment > 0) {
            const float xa = TimeToX(task.ReadAct().Start), xm = TimeToX(moment);
            const float h = static_cast<float>(R.Height * ActualShare(task) / 100);
            if (placeType == 1)
                DrawWorkTimeLine(g, RectF{xa, R.Y + R.Height - h, xm - xa, h}, line, true, cal, task.ReadAct().Start, moment);
            else if (placeType == 2)
                DrawWorkTimeLine(g, RectF{xa, R.Y, xm - xa, h}, line, false, cal, task.ReadAct().Start, moment);
            else if (placeType == 4)
                DrawArrowLine(g, R, line, TaskFraction(task), xa, xm);
        }
    }
    if (Data.DisplayFlags & TimeScaleFlag::SnapshotLines) DrawSnapshotProgress(g, task, R, placeType);
    if (TargetLinesShown() && task.Tgt().Start > 0 && task.Tgt().Finish > 0) {
        CLine line = coloured(o.TargetLine, 1);
        const float xs = TimeToX(task.Tgt().Start), xf = TimeToX(task.Tgt().Finish);
        RectF t{xs, R.Y, xf - xs, R.Height};
        if (placeType == 1 || placeType == 2)
            DrawWorkTimeLine(g, t, line, placeType == 1, cal, task.Tgt().Start, task.Tgt().Finish);
        else if (placeType == 4)
            DrawArrowLine(g, R, line, TaskFraction(task), xs, xf);
    }
}

void CPlaceDiag::DrawSnapshotProgress(BaseGraphics& g, CTask& task, const RectF& R, int placeType) {
    CProject* project = ProjectOf(&task);
    if (!project) return;
    CLine line = ChartOptions().ActualLine;
    if (Data.UseTaskColor & 2) line.Color = task.Extra().Line.Color;
    TimeValue s0 = task.ReadAct().Start;
    float y0 = placeType == 1 ? R.Y + R.Height : R.Y;
    double cum = 0;
    CProject* current = GetCurrentProject();
    CCalendar* cal = task.GetCalendar();
    CProgressArray& snapshots = project->Progress;
    for (int i = 0; i < snapshots.GetSize(); ++i) {
        CProgressInfo* snap = snapshots.GetSnapshot(i);
        if (!snap) continue;
        TimeValue d = snap->Start;
        if (task.ReadAct().Finish > 0 && d > task.ReadAct().Finish) d = task.ReadAct().Finish;
        if (d <= 0 && current) d = current->StatusTime;
        CTaskProgressItem* item = snap->FindItem(task.Id);
        if (!item || d <= 0) continue;
        double pct = item->Percent(ProgressMeasure);
        TimeValue e = item->Moment > 0 ? item->Moment : item->Values.Finish > 0 ? item->Values.Finish : d;
        if (task.ReadAct().Finish > 0 && e > task.ReadAct().Finish) e = task.ReadAct().Finish;
        if (s0 != 0 && pct > 0 && (cum < 100 || pct < 100)) {
            const float xs = TimeToX(s0), xe = TimeToX(e);
            if (placeType == 4) {
                if (snap->Visible) DrawArrowLine(g, R, line, TaskFraction(task), xs, xe);
            } else if (placeType == 1 || placeType == 2) {
                const float dh = static_cast<float>((pct - cum) * R.Height / 100);
                RectF seg = placeType == 1 ? RectF{xs, y0 - dh, xe - xs, dh} : RectF{xs, y0, xe - xs, dh};
                y0 += placeType == 1 ? -dh : dh;
                cum = pct;
                if (snap->Visible) DrawWorkTimeLine(g, seg, snap->Line, placeType == 1, cal, s0, e);
            }
        }
        s0 = e;
    }
}

void CPlaceDiag::DrawConstraintMarks(BaseGraphics& g, CTask& task, const std::vector<PointF>& polyline) {
    const int mode = Data.ThreeWayOption;
    if (mode == 0) return;
    PointF p0, p1;
    if (!GetTaskLine(task, p0, p1)) return;
    CText font = LabelFont();
    font.LineAlignment = CText::Center;
    font.FormatFlags |= StringFormat::NoWrap;
    const bool dates = Data.YesNoOption != 0;
    const std::wstring pattern = DateFormat.Pattern.empty() ? std::wstring(L"%d.%m.%y") : DateFormat.Pattern;
    auto date = [&](TimeValue t, float x, float y, bool far) {
        if (!dates) return;
        font.Alignment = far ? CText::Far : CText::Near;
        font.DrawString(g, TIME::Format(t, pattern), RectF{far ? x - 200 : x, y, 200, 10});
    };
    const BrushSpec black = BrushSpec::SolidOf(ArgbBlack);
    CPlace* place = task.GetPlace();
    const bool leafPlace = place && !place->HasChildren();
    auto must = [&](TimeValue placeDate, TimeValue own) { return leafPlace && placeDate > 0 ? placeDate : own; };
    const float y0 = polyline.empty() ? p0.Y : polyline.front().Y;
    const bool line2 = polyline.size() >= 2;
    if (TimeValue t = must(place ? place->MustStart : 0, task.HasChildren() ? 0 : task.GetMustStart()); t > 0) {
        const float x = TimeToX(t);
        if (line2) g.FillPolygon(black, {{x, y0}, {x + 5, y0 + 5}, {x, y0 + 10}});
        date(t, x, y0, true);
    }
    if (TimeValue t = must(place ? place->MustFinish : 0, task.HasChildren() ? 0 : task.GetMustFinish()); t > 0) {
        const float x = TimeToX(t), y1 = p1.Y - 5;
        if (line2) g.FillPolygon(black, {{x, y1}, {x - 5, y1 + 5}, {x, y1 + 10}});
        date(t, x + 5, y1, false);
    }
    CLine mark;
    mark.Width = 3;
    auto bracket = [&](TimeValue t, TimeValue scheduled, float y, int dir, Argb colour, bool far) {
        if (t <= 0 || (mode != 1 && t != scheduled)) return;
        const float x = TimeToX(t);
        mark.Color = colour;
        mark.DrawLine(g, x, y, x, y + 10);
        mark.DrawLine(g, x, y + 5, x + 5.0f * static_cast<float>(dir), y + 5);
        date(t, far ? x : x, y, far);
    };
    const TimeValue start = task.GetStart(false), finish = task.GetFinish();
    bracket(task.GetStartNoEarlier(), start, p0.Y - 5, 1, ArgbBlack, true);
    bracket(task.GetStartNoLater(), start, p0.Y - 5, -1, ArgbBlack, false);
    bracket(task.GetFinishNoEarlier(), finish, p1.Y - 5, 1, 0xFF0000FFu, true);
    bracket(task.GetFinishNoLater(), finish, p1.Y - 5, -1, 0xFF0000FFu, false);
}

void CPlaceDiag::DrawLabels(BaseGraphics& g, CTask& task, const RectF& R0, int placeType,
                            const std::vector<PointF>& polyline) {
    if (task.PlaceText == 0) return;
    const auto& fields = ShowWeekTasks ? Data.WeekTaskTextField : Data.BarTextField;
    std::wstring t[3];
    bool any = false;
    for (int k = 0; k < 3; ++k)
        if (fields[static_cast<size_t>(k)] > 0) {
            task.GetFieldText(fields[static_cast<size_t>(k)], t[k]);
            any = true;
        }
    if (!any) return;
    CText font = LabelFont();
    float zoom = Table ? Table->GetZoom() : 1.0f;
    if (zoom != 1.0f) font.SetSize(font.Size * zoom);
    const int flags = Data.BarTextOption;
    if (flags & 2) font.Color = task.Extra().Line.Color;
    font.FormatFlags |= StringFormat::NoWrap;
    RectF R = R0;
    if (TargetLinesShown() && !PlannedLinesShown() && task.Tgt().Start > 0 && task.Tgt().Finish > 0) {
        R.X = TimeToX(task.Tgt().Start);
        R.Width = TimeToX(task.Tgt().Finish) - R.X;
    }
    int type = placeType;
    float a = 0;
    if (R.Width != 0) {
        if (R.Height < 0 && (type == 1 || type == 2)) {
            type = 2;
            a = Degrees(R.Height, R.Width);
        } else {
            a = Degrees(R.Height, R.Width);
            if (type == 1) a = -a;
            else if (type != 2) a = 0;
        }
    }
    const int placement = task.PlaceText == 1 ? CText::Far : task.PlaceText == 2 ? CText::Near : CText::Center;
    const float yv = static_cast<float>(R.Y + R.Height - R.Height * TaskFraction(task));
    auto segmentAngle = [&](size_t i) {
        return Degrees(polyline[i + 1].Y - polyline[i].Y, polyline[i + 1].X - polyline[i].X);
    };
    auto draw = [&](const std::wstring& text, PointF at, float angle, int alignment, int lineAlignment) {
        if (text.empty()) return;
        CText style = font;
        style.Alignment = alignment;
        style.LineAlignment = lineAlignment;
        style.DrawRotatedStringAt(g, text, at, angle, 1.0f, 1.0f, PointF{0, 0});
    };
    // The y of a start label of an area: its upper or lower edge by the
    // placement.
    auto areaY = [&]() {
        if (task.PlaceText == 1) return std::min(R.Y, R.Y + R.Height);
        if (task.PlaceText == 2) return std::max(R.Y, R.Y + R.Height);
        return R.Y + R.Height / 2;
    };
    if (flags & 1) {
        std::wstring text;
        for (const auto& s : t)
            if (!s.empty()) text += (text.empty() ? L"" : L" ") + s;
        if (text.empty()) return;
        if (polyline.size() > 1) a = segmentAngle(0);
        PointF at{R.X, R.Y + R.Height - 0};
        int line = placement;
        switch (type) {
            case 2: at.Y = R.Y; break;
            case 4:
                at.Y = yv;
                a = 0;
                break;
            case 3:
                if (task.PlaceText == 1) {
                    at.Y = R.Y;
                    line = CText::Near;
                } else if (task.PlaceText == 2) {
                    at.Y = R.Y + R.Height;
                    line = CText::Far;
                } else {
                    at.Y = R.Y + R.Height / 2;
                    line = CText::Center;
                }
                break;
            default: at.Y = R.Y + R.Height; break;
        }
        if (task.PlaceText == 4) {
            const double rad = a * kPi / 180, rad90 = (a + 90) * kPi / 180;
            at.X += static_cast<float>(std::cos(rad) * task.Extra().TextPos1 - std::cos(rad90) * task.Extra().TextPos2);
            at.Y += static_cast<float>(std::sin(rad) * task.Extra().TextPos1 - std::sin(rad90) * task.Extra().TextPos2);
            const float w = MeasureStringWidth(font, g, text);
            // Hit tests and label drags read the free label from the paint.
            m_labels[&task] = LabelGeometry{at, PointF{static_cast<float>(w * std::cos(rad)),
                                                       static_cast<float>(w * std::sin(rad))}};
        }
        draw(text, at, a, CText::Near, line);
        return;
    }
    const int side = (type == 1 || type == 2)
                         ? (task.PlaceText == 2 ? CText::Near : task.PlaceText == 1 || task.PlaceText == 4 ? CText::Far
                                                                                                          : placement)
                         : placement;
    // Level lines and areas hold their labels flat at their own height.
    auto flat = [&](PointF& at, float& angle) {
        if (type == 4) at.Y = yv;
        else if (type == 3) at.Y = areaY();
        else return;
        angle = 0;
    };
    if (fields[0] > 0) {
        PointF at{R.X, type == 2 ? R.Y : R.Y + R.Height};
        float angle = polyline.size() > 1 ? segmentAngle(0) : a;
        flat(at, angle);
        draw(t[0], at, angle, CText::Near, side);
    }
    if (fields[1] > 0) {
        PointF at{R.X + R.Width / 2, R.Y + R.Height / 2};
        float angle = a;
        const size_t n = polyline.size();
        if (n > 3) {
            const PointF& p = polyline[n / 2 - 1];
            const PointF& q = polyline[n / 2];
            at = PointF{(p.X + q.X) / 2, (p.Y + q.Y) / 2};
            angle = segmentAngle(n / 2 - 1);
        } else if (n > 1) {
            angle = segmentAngle(0);
        }
        flat(at, angle);
        draw(t[1], at, angle, CText::Center, side);
    }
    if (fields[2] > 0) {
        PointF at{R.X + R.Width, type == 2 ? R.Y + R.Height : R.Y};
        float angle = polyline.size() > 1 ? segmentAngle(polyline.size() - 2) : a;
        flat(at, angle);
        draw(t[2], at, angle, CText::Far, side);
    }
}

}  // namespace lumora
