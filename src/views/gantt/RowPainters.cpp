// Rows of elements that are not tasks: assignments, week tasks, efforts,
// progress snapshot items, recorded actuals, supplies and the exception days
// of calendars.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/pools/Effort.h"
#include "model/calendars/Holiday.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/WeekTask.h"
#include "platform/Text.h"
#include "views/gantt/Gantt.h"
#include "views/timescale/ChartOptions.h"
#include "views/paint/StylePaint.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

constexpr int kOverloadHours = 163;
constexpr int kPlannedDurationEntry = 17;
constexpr int kActualDurationEntry = 18;

// The span of two times as x grows.
void Ordered(TimeValue& a, TimeValue& b) {
    if (b < a) std::swap(a, b);
}

}  // namespace

const CBar& CGANTT::OverloadStyle(double hours) {
    const CChartOptions& opt = ChartOptions();
    if (hours < -0.001) return opt.UnderLoadBar;
    if (hours <= 0.001) return opt.NoLoadBar;
    return opt.OverLoadBar;
}

RectF CGANTT::SpanBox(const RectF& row, TimeValue start, TimeValue finish) {
    RectF r = row;
    r.X = TimeToX(start);
    r.Width = TimeToX(finish) - r.X;
    return r;
}

void CGANTT::DrawAssignment(BaseGraphics& g, int row, CRes& a, int offset, bool texts) {
    DrawAssignmentIn(g, row, a, offset, texts, nullptr);
    CVexoDoc* doc = ViewPart ? ViewPart->GetDocument() : nullptr;
    CVexoDocBase* attached = doc ? doc->CompareDocument : nullptr;
    if (!attached || attached == doc) return;
    CProject* other = attached->GetProject(0);
    if (!other) return;
    auto* twin = dynamic_cast<CRes*>(other->Assignments.FindById(a.Id));
    if (!twin) return;
    // The attached plan shows through at half the opacity of its style; the
    // stored style stays as it is.
    CBar faded = twin->Bar;
    faded.Opacity *= 0.5f;
    faded.DeleteBrush();
    DrawAssignmentIn(g, row, *twin, 0, true, &faded);
}

void CGANTT::DrawAssignmentIn(BaseGraphics& g, int row, CRes& a, int offset, bool texts, const CBar* ownStyle) {
    if (a.Type == 1) return;
    RectF C = GetRowCellRect(row);
    C.Y += static_cast<float>(offset);
    TimeValue s = a.Plan.Start, f = a.Plan.Finish;
    CCalendar* cal = a.GetCalendar();
    const CChartOptions& opt = ChartOptions();
    bool zero = a.Plan.Dur == 0;
    if (!Data.MainBarsShown() || zero) {
        a.Symbol.Draw(g, TimeToX(s) - 5, C.Y + 2, 10, C.Height - 2);
    } else if (Data.LegendMode <= 7) {
        CBar scratch;
        const CBar& style = ownStyle && (Data.LegendMode == 0) ? *ownStyle : ChooseAssignmentBarStyle(a, scratch);
        CBarPos P = Data.BarPos[BarLayer::Main];
        if (Data.LegendMode == 1 && a.Task)
            if (CProject* top = a.Task->GetTopProject())
                P = top->BarPositions[static_cast<size_t>(std::clamp(a.Task->Level, 0, CProject::kBarPositions - 1))];
        DrawBarInWorkingTime(g, SpanBox(C, s, f), style, P, cal, s, f);
    }
    if (Data.IsLayerShown(BarLayer::Target) && a.Tgt.Start > 0 && a.Tgt.Finish > 0)
        DrawBarInWorkingTime(g, SpanBox(C, a.Tgt.Start, a.Tgt.Finish), opt.TargetBar, Data.BarPos[BarLayer::Target],
                             cal, a.Tgt.Start, a.Tgt.Finish);
    if (Data.IsLayerShown(BarLayer::Progress) && a.Act.Start > 0 && a.ActMoment > 0)
        DrawBarInWorkingTime(g, SpanBox(C, a.Act.Start, a.ActMoment), opt.ActualBar, Data.BarPos[BarLayer::Progress],
                             cal, a.Act.Start, a.ActMoment);
    if (Data.IsLayerShown(BarLayer::Remaining))
        DrawBarInWorkingTime(g, SpanBox(C, a.Rem.Start, a.Rem.Finish), opt.RemainingBar,
                             Data.BarPos[BarLayer::Remaining], cal, a.Rem.Start, a.Rem.Finish);
    if (BarSize(Data.BarPos[BarLayer::PeriodValues]) > 0) {
        for (CActuals* act : a.CActualsList) {
            if (!act) continue;
            TimeValue as = act->ActStartDate, af = act->ActFinishDate;
            Ordered(as, af);
            DrawBarInWorkingTime(g, SpanBox(C, as, af), opt.PeriodValueBar, Data.BarPos[BarLayer::PeriodValues], cal,
                                 as, af);
        }
    }
    if (Data.OverLoads && a.Resource && a.Resource->AvailPeriod != 0) {
        CResourcePool& res = *a.Resource;
        for (TimeValue t = s; t < f;) {
            TimeValue cursor = t;
            TimeValue next = NextPeriodBoundary(res.AvailPeriod, cursor, f);
            // A kind without a step: the rest of the span is one period.
            if (next <= t) next = f;
            double v = 0;
            res.GetValueInPeriod(kOverloadHours, v, t, next, nullptr, 0, -1);
            DrawBarInWorkingTime(g, SpanBox(C, t, next), OverloadStyle(v), Data.BarPos[BarLayer::Main], cal, t, next);
            t = next;
        }
    }
    if (a.BarText && texts) {
        float shift = zero ? static_cast<float>(a.Symbol.Size) : 0;
        DrawElementTexts(g, a, row, TimeToX(s), TimeToX(f), C, nullptr, true, shift);
    }
    if (Data.ShowDateMarks) {
        CVexoDoc* doc = ViewPart ? ViewPart->GetDocument() : nullptr;
        CProject* first = ProjectAt(doc, 0);
        for (int i = 0; first && i < CRes::kUserDates; ++i) {
            size_t k = static_cast<size_t>(i) % CProject::kBarPositions;
            if (a.Start[i] > 0)
                first->StartSymbols[k].Draw(g, TimeToX(a.Start[i]) - C.Height / 2, C.Y, C.Height, C.Height);
            if (a.Finish[i] > 0)
                first->SecondSymbols[k].Draw(g, TimeToX(a.Finish[i]) - C.Height / 2, C.Y, C.Height, C.Height);
        }
    }
    AddDrawn(&a);
    BarAreas.push_back(CLegendArea{SpanBox(C, s, f), &a, row});
}

const CBar& CGANTT::ChooseWeekTaskBarStyle(CWeekTask& w, CBar& scratch) {
    const CChartOptions& opt = ChartOptions();
    CTask* task = w.Task;
    switch (Data.LegendMode) {
        case 1:
            if (CProject* top = task ? task->GetTopProject() : nullptr) return top->Bars[0];
            return w.Bar;
        case 2:
            if (w.OnSchedule == 2) {
                scratch.SetColor(opt.WeekTaskOnSchedule);
                return scratch;
            }
            if (w.OnSchedule == 1) {
                scratch.SetColor(opt.WeekTaskOffSchedule);
                return scratch;
            }
            return opt.WeekTaskBar;
        case 4:
            if (CProject* p = task ? OwnerProject(task) : OwnerProject(&w)) return p->GetSummaryTask()->Extra().Bar;
            return w.Bar;
        case 6:
            if (task) {
                static_cast<CFill&>(scratch) = task->Extra().Bar;
                return scratch;
            }
            return w.Bar;
        default:
            return w.Bar;
    }
}

void CGANTT::DrawWeekTask(BaseGraphics& g, int row, CWeekTask& w) {
    if (w.Type == 1) return;
    RectF C = GetRowCellRect(row);
    C.Y += 1;
    CCalendar* cal = w.GetCalendar();
    const CChartOptions& opt = ChartOptions();
    // The task band shares its flag with the zero-duration symbols: both
    // came with the same file revision.
    if (CTask* task = w.Task; task && (Data.ResourceSymbolBits & 2)) {
        TimeValue shown = task->GetStart(false);
        CBar band;
        static_cast<CFill&>(band) = task->Extra().Bar;
        band.Opacity = 0.1f;
        band.DeleteBrush();
        CBarPos P;
        SetBarSize(P, 100);
        P.Height = 0;
        DrawBarRect(g, SpanBox(C, shown, task->GetFinish()), band, P);
    }
    CBar scratch;
    const CBar& style = ChooseWeekTaskBarStyle(w, scratch);
    auto entries = [&](int kind, int layer, const CBar& bar) {
        int drawn = 0;
        if (BarSize(Data.BarPos[BarLayer::PeriodValues]) <= 0 || !Data.IsLayerShown(layer)) return drawn;
        for (CActuals* e : w.CActualsList) {
            if (!e || e->Field != kind) continue;
            TimeValue es = e->ActStartDate, ef = e->ActFinishDate;
            Ordered(es, ef);
            DrawBarInWorkingTime(g, SpanBox(C, es, ef), bar, Data.BarPos[static_cast<size_t>(layer)], cal, es, ef);
            ++drawn;
        }
        return drawn;
    };
    if (entries(kPlannedDurationEntry, BarLayer::Main, style) == 0)
        DrawBarInWorkingTime(g, SpanBox(C, w.EarlyStart, w.EarlyFinish), style, Data.BarPos[BarLayer::Main], cal,
                             w.EarlyStart, w.EarlyFinish);
    if (entries(kActualDurationEntry, BarLayer::Progress, opt.ActualBar) == 0 && Data.IsLayerShown(BarLayer::Progress) &&
        w.ActStart > 0 && w.ActMoment > w.ActStart)
        DrawBarInWorkingTime(g, SpanBox(C, w.ActStart, w.ActMoment), opt.ActualBar, Data.BarPos[BarLayer::Progress],
                             cal, w.ActStart, w.ActMoment);
    if (w.BarText)
        DrawElementTexts(g, w, row, TimeToX(w.EarlyStart), TimeToX(w.EarlyFinish), C, &Data.BarPos[BarLayer::Main],
                         false);
    AddDrawn(&w);
    BarAreas.push_back(CLegendArea{SpanBox(C, w.EarlyStart, w.EarlyFinish), &w, row});
}

void CGANTT::DrawEffort(BaseGraphics& g, int row, CEffort& e, bool perEntry, int offset) {
    RectF C = GetRowCellRect(row);
    C.Y += static_cast<float>(offset);
    auto shape = [&](TimeValue s, TimeValue f) {
        RectF R = SpanBox(C, s, f);
        float right = R.X + R.Width, bottom = R.Y + R.Height;
        switch (e.BarType) {
            case 3: DrawBarRect(g, R, e.Bar, Data.BarPos[BarLayer::Main]); break;
            case 1: e.Line.DrawLine(g, R.X, bottom, right, R.Y); break;
            case 2: e.Line.DrawLine(g, R.X, R.Y, right, bottom); break;
            case 4: {
                float m = R.Y + R.Height / 2;
                e.Line.DrawLine(g, R.X, m, right, m);
                e.Line.DrawLine(g, right, m, right - R.Height / 2, R.Y);
                e.Line.DrawLine(g, right, m, right - R.Height / 2, bottom);
                break;
            }
            default: break;
        }
    };
    if (perEntry)
        for (const CEffortSplit& split : e.Splits) shape(split.Start, split.Finish);
    else
        shape(e.EarlyStart, e.EarlyFinish);
    if (e.BarText)
        DrawElementTexts(g, e, row, TimeToX(e.EarlyStart), TimeToX(e.EarlyFinish), C, &Data.BarPos[BarLayer::Main],
                         false);
    AddDrawn(&e);
    BarAreas.push_back(CLegendArea{SpanBox(C, e.EarlyStart, e.EarlyFinish), &e, row});
}

// The progress and actuals rows: a box of an option style in a layer's band
// over the element's span, then its texts.
void CGANTT::DrawValueBox(BaseGraphics& g, int row, CBaseData& item, TimeValue s, TimeValue f, int layer,
                          const CBar& style, bool texts, bool numericTest) {
    RectF C = GetRowCellRect(row);
    RectF R = SpanBox(C, s, f);
    DrawBarRect(g, R, style, Data.BarPos[static_cast<size_t>(layer)]);
    if (texts)
        DrawElementTexts(g, item, row, R.X, R.X + R.Width, C, &Data.BarPos[static_cast<size_t>(layer)], numericTest);
    BarAreas.push_back(CLegendArea{R, &item, row});
}

void CGANTT::DrawTaskProgressItem(BaseGraphics& g, int row, CTaskProgressItem& item) {
    TimeValue s = item.Values.Start, f = item.Moment;
    if (s <= 0 || f <= 0) return;
    if (item.Values.Finish > 0 && f > item.Values.Finish) f = item.Values.Finish;
    DrawValueBox(g, row, item, s, f, BarLayer::Progress, ChartOptions().ActualBar, true, true);
}

void CGANTT::DrawResProgressItem(BaseGraphics& g, int row, CResProgressItem& item) {
    TimeValue s = item.Values.Start, f = item.Moment;
    DrawValueBox(g, row, item, s, f, BarLayer::Progress, ChartOptions().ActualBar, s > 0 && f > 0, false);
}

void CGANTT::DrawActuals(BaseGraphics& g, int row, CActuals& actual) {
    DrawValueBox(g, row, actual, actual.ActStartDate, actual.ActFinishDate, BarLayer::PeriodValues,
                 ChartOptions().PeriodValueBar, true, false);
}

void CGANTT::DrawSupply(BaseGraphics& g, int row, CSupply& supply) {
    RectF C = GetRowCellRect(row);
    CText style = Data.BarTextStyle;
    if (Table) style.SetSize(style.Size * Table->GetZoom());
    style.LineAlignment = CText::Center;
    style.Alignment = CText::Far;
    style.FormatFlags |= StringFormat::NoWrap;
    float x = TimeToX(supply.Date);
    int s = supply.Symbol.Size;
    float left = x - static_cast<float>(s / 2);
    float top = C.Y + static_cast<float>(static_cast<int>((C.Height - static_cast<float>(s)) * 0.5f));
    float side = static_cast<float>(s);
    supply.Symbol.Draw(g, left, top, side, side);
    if (Data.SupplyBits & 2) {
        CLine pen;
        pen.Color = 0xFF000000u;
        pen.Width = 2;
        float bx = left + 2;
        if (supply.Finished) {
            pen.DrawLine(g, bx, top, bx + side, top + side);
            pen.DrawLine(g, bx + side, top, bx, top + side);
        }
        if (supply.Locked) pen.DrawRectangle(g, bx, top, side, side);
    }
    float w = MeasureStringWidth(style, g, supply.Name);
    style.DrawString(g, supply.Name, RectF{x - (w + 4) - side, C.Y, w + 4, C.Height});
    AddDrawn(&supply);
    BarAreas.push_back(CLegendArea{RectF{left, top, side, side}, &supply, row});
}

void CGANTT::DrawCalendarExceptions(BaseGraphics& g, int row, CCalendar& calendar) {
    RectF C = GetRowCellRect(row);
    CText style = Data.BarTextStyle;
    if (Table) style.SetSize(style.Size * Table->GetZoom());
    style.LineAlignment = CText::Center;
    style.FormatFlags |= StringFormat::NoWrap;
    const auto& fields = Data.TextFields();
    auto textOf = [&](int field) {
        if (field == 2) return Format(L"%d", row + 1);
        return calendar.FieldText(field);
    };
    for (int i = 0; i < calendar.GetExceptionCount(); ++i) {
        CHoliday& h = calendar.GetException(i);
        float x0 = TimeToX(h.GetStart()), x1 = TimeToX(h.GetFinish());
        CBar bar;
        static_cast<CFill&>(bar) = h.Fill;
        DrawBarRect(g, RectF{x0, C.Y, x1 - x0, C.Height}, bar, Data.BarPos[BarLayer::Main]);
        style.Alignment = CText::Near;
        style.DrawString(g, h.Name, RectF{x1, C.Y, 200, C.Height});
        if (fields[0] > 0) {
            style.Alignment = CText::Far;
            style.DrawString(g, textOf(fields[0]), RectF{x0 - 200, C.Y, 200, C.Height});
        }
        if (fields[1] > 0) {
            style.Alignment = CText::Center;
            style.DrawString(g, textOf(fields[1]), RectF{(x0 + x1) / 2 - 100, C.Y, 200, C.Height});
        }
        if (fields[2] > 0) {
            style.Alignment = CText::Near;
            style.DrawString(g, textOf(fields[2]), RectF{x1, C.Y, 200, C.Height});
        }
        BarAreas.push_back(CLegendArea{RectF{x0, C.Y, x1 - x0, C.Height}, &h, row});
    }
}

}  // namespace lumora
