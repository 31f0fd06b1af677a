// What the Gantt chart draws for a task in its row: the main bar in its bar
// type and colour, the layers, constraint and buffer marks, symbols,
// supplies, texts and the hit area of the bar.
#include <algorithm>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "views/gantt/Gantt.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/ChartOptions.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora {

namespace {

constexpr int64_t kCap = 0x7FFFFFFF;

}  // namespace

bool CGANTT::IsVisibleByProgress(CTask& task) const {
    bool started = task.ReadAct().Start > 0, finished = task.ReadAct().Finish > 0;
    if (finished) return Data.Finished && (started || Data.NotStarted);
    if (started) return Data.Started != 0;
    return Data.NotStarted != 0;
}

void CGANTT::DrawDateText(BaseGraphics& g, TimeValue t, float x, const RectF& r, bool far) {
    CText style = Data.BarTextStyle;
    if (Table) style.SetSize(style.Size * Table->GetZoom());
    style.LineAlignment = CText::Center;
    style.Alignment = far ? CText::Far : CText::Near;
    style.FormatFlags |= StringFormat::NoWrap;
    std::wstring text = TIME::Format(t, DateFormat.Pattern.empty() ? std::wstring(L"%d.%m.%y") : DateFormat.Pattern);
    style.DrawString(g, text, RectF{far ? x - 200 : x, r.Y, 200, r.Height});
    const float w = MeasureStringWidth(style, g, text);
    m_dateTexts.emplace_back(far ? x - w : x, far ? x : x + w);
}

void CGANTT::DrawConstraintMarkers(BaseGraphics& g, CTask& task, int row, const RectF& r) {
    int mode = Data.ThreeWayOption;
    if (mode == 0) return;
    RectF box;
    if (!GetElementRect(&task, box, &Data.BarPos[BarLayer::Main], row)) box = r;
    float y = box.Y, h = box.Height;
    bool dates = Data.YesNoOption != 0;
    BrushSpec black = BrushSpec::SolidOf(0xFF000000u);
    PenSpec pen;
    pen.Width = 3;
    auto triangle = [&](TimeValue t, int dir, bool far, float textX) {
        float x = TimeToX(t);
        g.FillPolygon(black, {{x, y}, {x + dir * h / 2, y + h / 2}, {x, y + h}});
        if (dates) DrawDateText(g, t, textX < 0 ? x : textX, box, far);
    };
    auto bracket = [&](TimeValue t, int dir, Argb colour, bool far) {
        float x = TimeToX(t);
        pen.Color = colour;
        g.DrawLine(pen, x, y, x, y + h);
        g.DrawLine(pen, x, y + h / 2, x + dir * h / 2, y + h / 2);
        if (dates) DrawDateText(g, t, x, box, far);
    };
    if (TimeValue t = task.GetMustStart(); t > 0) triangle(t, 1, true, -1);
    if (TimeValue t = task.GetMustFinish(); t > 0) triangle(t, -1, false, TimeToX(t) + 5);
    TimeValue start = task.GetStart(), finish = task.GetFinish();
    if (TimeValue t = task.GetStartNoEarlier(); t > 0 && (mode == 1 || t == start)) bracket(t, 1, 0xFF000000u, true);
    if (TimeValue t = task.GetStartNoLater(); t > 0 && (mode == 1 || t == start)) bracket(t, -1, 0xFF000000u, false);
    if (TimeValue t = task.GetFinishNoEarlier(); t > 0 && (mode == 1 || t == finish)) bracket(t, 1, 0xFF0000FFu, true);
    if (TimeValue t = task.GetFinishNoLater(); t > 0 && (mode == 1 || t == finish)) bracket(t, -1, 0xFF0000FFu, false);
}

void CGANTT::DrawBuffers(BaseGraphics& g, CTask& task, int row, const RectF& r) {
    if (!Data.ExtraSwitch) return;
    RectF box;
    if (!GetElementRect(&task, box, &Data.BarPos[BarLayer::Main], row)) box = r;
    float y = box.Y, h = box.Height;
    PenSpec thick, thin;
    thick.Color = thin.Color = 0xFFFF0000u;
    thick.Width = 3;
    thin.Width = 1;
    CCalendar* cal = task.GetCalendar();
    TimeValue start = task.GetStart(), finish = task.GetFinish();
    bool dates = Data.YesNoOption != 0;
    if (task.PctBuffer.Value != 0 && task.PctBuffer.Value != NoValue) {
        // A kind-6 task counts as duration 0 here; nothing is stored.
        int64_t d = task.Type == 6 ? 0 : std::min<int64_t>(task.Plan.Dur, kCap);
        int64_t w = std::min<int64_t>(static_cast<int64_t>(static_cast<double>(d) * task.PctBuffer.Value), kCap);
        TimeValue e = cal ? cal->AddWorkTime(start, w) : start + w;
        float xe = TimeToX(e), xs = TimeToX(start);
        g.DrawLine(thick, xe, y, xe, y + h);
        g.DrawLine(thin, xe, y + h / 2, xs, y + h / 2);
        if (dates) DrawDateText(g, e, xe, box, true);
    }
    if (task.StartBuffer.Seconds > 0) {
        TimeValue b = cal ? cal->SubtractWorkTime(start, task.StartBuffer.Seconds) : start - task.StartBuffer.Seconds;
        float xb = TimeToX(b), xs = TimeToX(start);
        g.DrawLine(thick, xb, y, xb, y + h);
        g.DrawLine(thick, xs, y, xs, y + h);
        g.DrawLine(thin, xb, y + h / 2, xs, y + h / 2);
        if (dates) DrawDateText(g, b, xb, box, true);
    }
    if (task.EndBuffer.Seconds > 0) {
        TimeValue b = cal ? cal->AddWorkTime(finish, task.EndBuffer.Seconds) : finish + task.EndBuffer.Seconds;
        float xb = TimeToX(b), xf = TimeToX(finish);
        g.DrawLine(thick, xb, y, xb, y + h);
        g.DrawLine(thick, xf, y, xf, y + h);
        g.DrawLine(thin, xf, y + h / 2, xb, y + h / 2);
        if (dates) DrawDateText(g, b, xb, box, false);
    }
}

// The milestone symbol (first call), or the assignment milestones,
// start-date symbols and supply markers (second call).
void CGANTT::DrawTaskSymbols(BaseGraphics& g, CTask& task, const RectF& r, bool milestone) {
    TimeValue s = task.GetStartConstraintTime();
    if (milestone && (Data.ResourceSymbolBits & 2) && task.Plan.Dur == 0 && s > 0 && task.BarType != 0) {
        float x = TimeToX(s);
        task.Extra().Symbol.Draw(g, x - task.Extra().Symbol.Size * 0.5f, r.Y,
                                 static_cast<float>(task.Extra().Symbol.Size), r.Height);
    }
    if (milestone) return;
    if (Data.ResourceSymbolBits & 1) {
        task.ForEachAssignment([&](CRes* a) {
            TimeValue as = a->GetStart();
            if (as > 0 && a->GetDuration().Seconds == 0) a->Symbol.Draw(g, TimeToX(as) - 5, r.Y, 10, r.Height);
        });
    }
    if (Data.ShowDateMarks) {
        CProject* project = OwnerProject(&task);
        for (int i = 1; i <= 10 && project; ++i) {
            TimeValue t = task.Extra().UserDates[static_cast<size_t>(i - 1)];
            if (t <= 0) continue;
            float x = TimeToX(t);
            project->StartSymbols[static_cast<size_t>(i - 1) % CProject::kBarPositions].Draw(g, x - r.Height / 2, r.Y,
                                                                                              r.Height, r.Height);
        }
    }
    int type = ViewPart ? ViewPart->GetDataType() : 0;
    if ((Data.SupplyBits & 1) || type == DataType::Supply) {
        for (CBaseData* d : task.Supplies) {
            auto* supply = dynamic_cast<CSupply*>(d);
            if (!supply) continue;
            int s2 = supply->Symbol.Size;
            float x = TimeToX(supply->Date) - static_cast<float>(s2 / 2);
            float y = r.Y + static_cast<float>(static_cast<int>((r.Height - s2) * 0.5f));
            supply->Symbol.Draw(g, x, y, static_cast<float>(s2), static_cast<float>(s2));
            if (Data.SupplyBits & 2) {
                PenSpec pen;
                pen.Width = 2;
                float bx = x + 2;
                if (supply->Finished) {
                    g.DrawLine(pen, bx, y, bx + s2, y + s2);
                    g.DrawLine(pen, bx + s2, y, bx, y + s2);
                }
                if (supply->Locked) g.DrawRectangle(pen, RectF{bx, y, static_cast<float>(s2), static_cast<float>(s2)});
            }
        }
    }
}

void CGANTT::DrawTask(BaseGraphics& g, int row, CTask& task, bool child, int offset, CTask* styleSource) {
    if (task.Type == 1 || !IsVisibleByProgress(task)) return;
    if (task.IsGroupRow && !Data.SeparateBars) {
        DrawRowElements(g, row, m_layout.GetLanes(*this, row).Elements);
        AddDrawn(&task);
        return;
    }
    int content = Data.SecondTextValue2;
    if (content == 1 && task.GetFirstRes()) {
        task.ForEachAssignment([&](CRes* a) { DrawAssignment(g, row, *a, offset, false); });
        m_dateTexts.clear();
        DrawBarTexts(g, task, row, false);
        AddDrawn(&task);
        return;
    }
    if ((content == 2 || content == 3) && !task.Efforts.empty()) {
        for (CEffort* e : task.Efforts) DrawEffort(g, row, *e, content == 3, offset);
        AddDrawn(&task);
        return;
    }
    if (task.BarSubRows && task.HasChildren()) {
        if (!Data.SeparateBars) {
            DrawRowElements(g, row, m_layout.GetLanes(*this, row).Elements);
            return;
        }
        CTask* source = styleSource ? styleSource : ((Data.SumBarsDrawn & 1) ? &task : nullptr);
        std::vector<CTask*> drawn;
        for (CBaseHier* h = task.FirstChild; h; h = h->NextSibling()) {
            auto* c = dynamic_cast<CTask*>(h);
            if (!c) continue;
            int L = 0;
            if (Data.PixelOption != 0) {
                TimeValue cs = c->GetStartConstraintTime(), cf = c->GetFinishConstraintTime();
                for (CTask* s : drawn) {
                    TimeValue ss = s->GetStart(), sf = s->GetFinish();
                    if (!(ss <= cf && sf >= cs)) continue;
                    TimeValue a = std::max(ss, cs), b = std::min(sf, cf);
                    CCalendar* cal = s->GetCalendar();
                    int64_t common = cal ? cal->GetWorkTime(a, b) : b - a;
                    if (common != 0 && GetOffset(s) == L) L = GetOffset(s) - Data.PixelOption;
                }
            }
            m_offsets[c] = L;
            drawn.push_back(c);
            DrawTask(g, row, *c, true, L, source ? source : c);
        }
        m_dateTexts.clear();
        if (Data.BarTextHierarchically) DrawBarTexts(g, task, row, true);
        DrawSummaryMarkers(g, task, row);
        return;
    }
    RectF R = GetRowCellRect(row);
    R.Y += static_cast<float>(offset);
    TimeValue s = task.GetStartConstraintTime(), f = task.GetFinishConstraintTime();
    R.X = TimeToX(s);
    R.Width = TimeToX(f) - R.X;
    CTask& source = styleSource ? *styleSource : task;
    DrawTaskSymbols(g, task, R, true);
    bool spans = false;
    CCalendar* cal = task.GetCalendar();
    if (Data.MainBarsShown() && task.Plan.Dur != 0) {
        CBarPos P = Data.BarPos[BarLayer::Main];
        const CLine& line = task.Extra().Line;
        float H = GetHeaderHeight();
        switch (task.BarType) {
            case 0:
                return;
            case 1:
                line.DrawLine(g, R.X, R.Y + R.Height, R.X + R.Width, R.Y);
                break;
            case 2:
                line.DrawLine(g, R.X, R.Y, R.X + R.Width, R.Y + R.Height);
                break;
            case 4: {
                float m = R.Y + R.Height / 2, xr = R.X + R.Width;
                line.DrawLine(g, R.X, m, xr, m);
                line.DrawLine(g, xr, m, xr - R.Height / 2, R.Y);
                line.DrawLine(g, xr, m, xr - R.Height / 2, R.Y + R.Height);
                break;
            }
            case 3:
            case 5:
            case 6: {
                if (task.BarType == 5) {
                    int firstRow = -1, lastRow = -1;
                    if (m_layout.GetSpan(&task, firstRow, lastRow) && lastRow > row) {
                        float t0 = 0, h0 = 0, t1 = 0, h1 = 0;
                        GetRowPosition(firstRow, t0, h0);
                        GetRowPosition(lastRow, t1, h1);
                        R.Y = t0;
                        R.Height = t1 + h1 - t0;
                        if (R.Y < H) {
                            R.Height -= H - R.Y;
                            R.Y = H;
                        }
                        SetBarSize(P, 100);
                        spans = true;
                    }
                } else if (task.BarType == 6) {
                    GetChartRect(ChartRect);
                    R.Y = H;
                    R.Height = ChartRect.Y + ChartRect.Height - H;
                    SetBarSize(P, 100);
                    spans = true;
                }
                CBar scratch;
                const CBar& style = ChooseTaskBarStyle(source, scratch);
                if (Data.LegendMode == 1 && !spans)
                    if (CProject* top = source.GetTopProject())
                        P = top->BarPositions[static_cast<size_t>(std::clamp(source.Level, 0, CProject::kBarPositions - 1))];
                DrawBarInWorkingTime(g, R, style, P, cal, s, f);
                break;
            }
            default:
                break;
        }
    } else if (task.BarType == 0) {
        return;
    }
    if (!spans && Data.IsLayerShown(BarLayer::Target) && task.Tgt().Start > 0 && task.Tgt().Finish > 0) {
        RectF t = R;
        t.X = TimeToX(task.Tgt().Start);
        t.Width = TimeToX(task.Tgt().Finish) - t.X;
        if ((Data.ResourceSymbolBits & 2) && task.Tgt().Dur == 0 && task.BarType != 0) {
            task.Extra().Symbol.DrawWithBaseLine(g, t.X - task.Extra().Symbol.Size * 0.5f, R.Y,
                                                 static_cast<float>(task.Extra().Symbol.Size), R.Height);
        } else {
            CBar scratch;
            const CBar& style = ((Data.SumBarsDrawn & 4) && task.BarType == 3) ? ChooseTaskBarStyle(source, scratch)
                                                                                 : ChartOptions().TargetBar;
            DrawBarInWorkingTime(g, t, style, Data.BarPos[BarLayer::Target], cal, task.Tgt().Start, task.Tgt().Finish);
        }
    }
    if (Data.IsLayerShown(BarLayer::Progress) || Data.TargetProgressShown()) DrawProgressBar(g, row, task);
    if (!spans) {
        auto layer = [&](TimeValue a, TimeValue b, const CBar& style, int which) {
            RectF t = R;
            float xa = TimeToX(a), xb = TimeToX(b);
            t.X = std::min(xa, xb);
            t.Width = std::abs(xb - xa);
            DrawBarInWorkingTime(g, t, style, Data.BarPos[static_cast<size_t>(which)], cal, std::min(a, b), std::max(a, b));
        };
        const CChartOptions& opt = ChartOptions();
        if (Data.IsLayerShown(BarLayer::Remaining) && task.Rem.Start > 0 && task.Rem.Finish > 0)
            layer(task.Rem.Start, task.Rem.Finish, opt.RemainingBar, BarLayer::Remaining);
        if (Data.IsLayerShown(BarLayer::Float)) {
            bool leaf = !task.HasChildren();
            TimeValue fs = leaf && task.ReadAct().Start > 0 ? task.ReadAct().Start : task.LateStart;
            TimeValue ff = leaf && task.ReadAct().Finish > 0 ? task.ReadAct().Finish : task.LateFinish;
            if (!Data.ToggleOption) {
                int64_t fl = task.FreeFloat.Seconds;
                fs = cal ? cal->AddWorkTime(task.GetStart(), fl) : task.GetStart() + fl;
                ff = cal ? cal->AddWorkTime(task.GetFinish(), fl) : task.GetFinish() + fl;
            }
            if (fs > 0 && ff > 0) layer(fs, ff, opt.FloatBar, BarLayer::Float);
        }
        if (Data.IsLayerShown(BarLayer::Alarm) && (task.StartAlarm > 0 || task.FinishAlarm > 0)) {
            if (task.StartAlarm > 0 && task.FinishAlarm > 0) layer(task.StartAlarm, task.FinishAlarm, opt.AlarmBar, BarLayer::Alarm);
            else if (task.StartAlarm > 0) layer(task.StartAlarm, s, opt.AlarmBar, BarLayer::Alarm);
            else layer(f, task.FinishAlarm, opt.AlarmBar, BarLayer::Alarm);
        }
    }
    m_dateTexts.clear();
    DrawConstraintMarkers(g, task, row, R);
    DrawBuffers(g, task, row, R);
    if (task.BarText && (Data.IsLayerShown(BarLayer::Target) || Data.MainBarsShown())) DrawBarTexts(g, task, row, child);
    DrawTaskSymbols(g, task, R, false);
    AddDrawn(&task);
    BarAreas.push_back(CLegendArea{R, &task, row});
}

void CGANTT::DrawSummaryMarkers(BaseGraphics& g, CTask& task, int row) {
    if (!IsVisibleByProgress(task)) return;
    if (task.BarSubRows && task.HasChildren()) {
        if (!Data.SeparateBars) {
            DrawRowElements(g, row, m_layout.GetLanes(*this, row).Elements);
            return;
        }
        for (CBaseHier* h = task.FirstChild; h; h = h->NextSibling())
            if (auto* c = dynamic_cast<CTask*>(h)) DrawSummaryMarkers(g, *c, row);
        return;
    }
    RectF R = GetRowCellRect(row);
    DrawTaskSymbols(g, task, R, true);
    DrawTaskSymbols(g, task, R, false);
    AddDrawn(&task);
    BarAreas.push_back(CLegendArea{R, &task, row});
}

}  // namespace lumora
