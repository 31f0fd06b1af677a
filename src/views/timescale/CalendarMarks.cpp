// What the calendars and the dated markers add to a time-based chart: grid
// lines, the present and project lines, free days, exceptions, milestones
// and holidays, with the calendar tests that the axis shares.
#include <algorithm>
#include <cmath>
#include <functional>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

constexpr TimeValue kDay = 86400;
constexpr double kPi = 3.14159265358979323846;

// A period end of 86399 or above 86400 counts as midnight.
int32_t PeriodEnd(int32_t e) { return (e == kStoredMidnight || e > 86400) ? 86400 : e; }

}  // namespace

uint32_t CTimeScale::GetAutoLineFlags(float p) {
    uint32_t f = TimeScaleFlag::YearLines;
    if (p > 0.1f) f |= TimeScaleFlag::QuarterLines;
    if (p > 1) f |= TimeScaleFlag::MonthLines;
    if (p > 6) f |= TimeScaleFlag::WeekLines;
    if (p > 20) f |= TimeScaleFlag::DayLines;
    if (p > 100) f |= TimeScaleFlag::HourLines;
    return f;
}

bool CTimeScale::IsWorkDay(TimeValue t) const {
    CCalendar* cal = GetDocCalendar();
    if (!cal) return WeekdayOf(t) < 5;
    return cal->WorkWeek.Days[WeekdayOf(t) + 1].WorkSeconds > 0;
}

bool CTimeScale::IsWorkingTime(TimeValue t) const {
    CCalendar* cal = GetDocCalendar();
    if (!cal) return true;
    int32_t s = static_cast<int32_t>(t - DayStartOf(t));
    if (cal->GetExceptionCount() > 0) {
        int k = cal->FindException(t, 0);
        if (k >= 0) {
            const CWorkDay& day = cal->GetException(k).WorkDay;
            for (int i = 0; i < 4; ++i) {
                if (day.IsUnused(i)) continue;
                if (std::max(day.Start[i], 0) <= s && s <= PeriodEnd(day.End[i])) return true;
            }
            return false;
        }
    }
    const CWorkDay& day = cal->WorkWeek.Days[WeekdayOf(t) + 1];
    if (s < day.Start[0]) return false;
    int32_t last = 0;
    for (int i = 0; i < 4; ++i) {
        if (day.End[i] == 0) break;
        last = PeriodEnd(day.End[i]);
    }
    return s < last;
}

TimeValue CTimeScale::GetSummaryStart(CProject* project) {
    if (!project) return 0;
    CTask* summary = project->GetSummaryTask();
    if (summary->ReadAct().Start >= 1) return summary->ReadAct().Start;
    return summary->GetMustStart();
}

CProject* CTimeScale::ProjectAt(CVexoDoc* doc, int index) {
    if (!doc || !doc->GetProjectArray()) return nullptr;
    CProjectArray& list = *doc->GetProjectArray();
    if (index < 0) index = 0;
    return index < list.GetSize() ? static_cast<CProject*>(list.GetAt(index)) : nullptr;
}

CProject* CTimeScale::ProjectOf(CBaseData* e) {
    if (!e) return nullptr;
    if (e->GetTypeCode() == DataType::Project) return static_cast<CProject*>(e);
    return e->pArray ? e->pArray->Project : nullptr;
}

CProject* CTimeScale::GetCurrentProject() const {
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    return doc ? ProjectAt(doc, -1) : nullptr;
}

CCalendar* CTimeScale::ResolveShownCalendar() {
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    if (!doc) return ShownCalendar = nullptr;
    CCalArray& list = doc->Calendars();
    CCalendar* found = ShownCalendarId >= 0 ? dynamic_cast<CCalendar*>(list.FindById(ShownCalendarId)) : nullptr;
    if (!found && list.GetSize() > 0) {
        // The stored id is view state: it follows the first calendar.
        found = list.GetCalendar(0);
        ShownCalendarId = found->Id;
    }
    return ShownCalendar = found;
}

std::vector<CHoliday*> CTimeScale::CollectMilestones() {
    std::vector<CHoliday*> out;
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    if (!doc) return out;
    CMilestoneArray& list = doc->Milestones();
    out.reserve(static_cast<size_t>(list.GetSize()));
    for (int i = 0; i < list.GetSize(); ++i)
        if (auto* h = dynamic_cast<CHoliday*>(list.GetAt(i))) out.push_back(h);
    return out;
}

bool CTimeScale::GetMilestoneRect(RectF& out, const RectF& rect, CHoliday& m) {
    TimeValue a = m.GetLinkedStart(), b = m.GetLinkedFinish();
    if (a > b) std::swap(a, b);
    float H = GetHeaderHeight();
    out.X = TimeToX(a);
    out.Width = TimeToX(b) - out.X;
    out.Y = rect.Y + H;
    out.Height = rect.Height - H;
    if ((m.StartTask == -1 && m.EndTask == -1) || m.FullVertArea) return true;
    int type = ViewPart ? ViewPart->GetDataType() : 0;
    if (!Table) return true;
    int startRow = -1, endRow = -1;
    bool linkedMissing = false;
    if (type == DataType::Task) {
        CVexoDoc* doc = GetDocument();
        CProject* project = m.Project ? m.Project : (doc ? ProjectAt(doc, -1) : nullptr);
        int n = Table->GetRowCount();
        auto rowOfTask = [&](int id) -> int {
            if (!project) return -1;
            CBaseData* task = project->Tasks.FindById(id);
            return task ? Table->FindRowOfObject(task) : -1;
        };
        auto belongs = [&](CBaseData* o) { return o && project && ProjectOf(o) == project; };
        if (m.StartTask != -1) {
            startRow = rowOfTask(m.StartTask);
            if (startRow < 0) linkedMissing = true;
        } else {
            for (int i = 0; i < n; ++i)
                if (belongs(Table->GetRowObject(i))) {
                    startRow = i;
                    break;
                }
        }
        if (m.EndTask != -1) {
            endRow = rowOfTask(m.EndTask);
            if (endRow < 0) linkedMissing = true;
        } else {
            for (int i = 0; i < n; ++i) {
                CBaseData* o = Table->GetRowObject(i);
                if (!belongs(o)) continue;
                endRow = i;
                if (o->Id == -2) break;
            }
        }
        if (linkedMissing) return false;
    } else if (type == DataType::Milestone) {
        startRow = endRow = Table->FindRowOfObject(&m);
    }
    if (startRow >= 0 && endRow >= 0) {
        if (startRow > endRow) std::swap(startRow, endRow);
        float y0 = 0, h0 = 0, y1 = 0, h1 = 0;
        Table->GetRowRect(startRow, y0, h0);
        Table->GetRowRect(endRow, y1, h1);
        out.Y = y0;
        out.Height = y1 + h1 - y0;
        if (type == DataType::Task && !m.Project && m.EndTask == -1) out.Height = rect.Y + rect.Height - y0;
    }
    return true;
}

void CTimeScale::DrawRotatedLabel(BaseGraphics& g, const CHoliday& h, float x0, float x1, float top, float bottom) {
    if (h.Name.empty()) return;
    int vpos = h.Field19Choice, hpos = h.Field16Choice;
    if (vpos == 3) return;
    CText style = h.Text;
    if (Table) style.SetSize(style.Size * Table->GetPartZoom());
    double theta = std::fmod(static_cast<double>(h.Angle), 360.0);
    if (theta < 0) theta += 360;
    // A sixth of the font's size on both ends of the text, and a pixel for
    // the line itself, keep it clear of the lines it is placed against (the
    // time scale's bottom line above all).
    const float pad = style.Size / 6 + 1;
    float w = MeasureStringWidth(style, g, h.Name) + 2 * pad, ht = style.MeasureHeight(g, h.Name);
    double s = std::sin(theta * kPi / 180), c = std::cos(theta * kPi / 180);
    double ws = w * s, wc = w * c, hs = ht * s, hc = ht * c;
    double x = (x0 + x1) / 2.0, y = top;
    switch (hpos) {
        case 0: x = (x0 + x1) / 2.0 - (hs + wc) / 2; break;
        case 1: x = x0 - (wc > 0 ? wc : 0) - (theta <= 180 ? hs : 0); break;
        case 2: x = x1 - (wc < 0 ? wc : 0) - (theta >= 180 ? hs : 0); break;
        case 3: x = x0 - (theta >= 90 && theta <= 270 ? wc : 0) - (theta >= 180 ? hs : 0); break;
        case 4: x = x1 - (theta <= 90 || theta >= 270 ? wc : 0) - (theta <= 180 ? hs : 0); break;
        default: break;
    }
    switch (vpos) {
        case 0: y = top + (theta <= 180 ? ws : 0) - (theta >= 90 && theta <= 270 ? hc : 0); break;
        case 1: y = top + (bottom - top) / 2 + ws / 2; break;
        case 2: y = bottom + (theta >= 180 ? ws : 0) - (theta <= 90 || theta >= 270 ? hc : 0); break;
        default: break;
    }
    float scaleY = SecondScaleFactor;
    if (IViewHost* view = GetView()) scaleY *= view->GetVerticalScale();
    style.Alignment = CText::Near;
    style.LineAlignment = CText::Near;
    // The text starts `pad` along its own direction.
    x += pad * c;
    y -= pad * s;
    style.DrawRotatedStringAt(g, h.Name, PointF{static_cast<float>(x), static_cast<float>(y)},
                              static_cast<float>(360 - theta), SecondScaleFactor, scaleY, PointF{TextOffsetX, TextOffsetY});
}

void CTimeScale::DrawCalendarMarks(BaseGraphics& g, const RectF& rect, uint32_t overrideFlags) {
    CTimeScaleData* data = GetTimeScaleData();
    if (!data) return;
    const CVexoData& opt = Options();
    TimeValue rs = GetRangeStart(), re = GetRangeEnd();
    float p = (TimeToX(rs + 31536000) - TimeToX(rs)) / 365.0f;
    uint32_t settings = data->DisplayFlags;
    uint32_t f = settings;
    if (f & TimeScaleFlag::AutoLines) f = (f & 0x1F880u) | GetAutoLineFlags(p);
    float top = rect.Y + GetHeaderHeight(), bottom = rect.Y + rect.Height;
    if (overrideFlags) {
        f = overrideFlags;
        top = rect.Y;
    }
    int y0 = TIME::GetYear(std::max<TimeValue>(rs, 0)), y1 = TIME::GetYear(std::max<TimeValue>(re, 0));
    auto vline = [&](const CLine& line, TimeValue t) {
        float x = TimeToX(t);
        line.DrawLine(g, x, top, x, bottom);
    };
    if ((f & TimeScaleFlag::HourLines) && opt.HourLine.Width != 0) {
        for (TimeValue t = rs - ((rs % 3600) + 3600) % 3600; t < re; t += 3600)
            if (IsWorkingTime(t) && IsWorkDay(t)) vline(opt.HourLine, t);
    }
    if ((f & TimeScaleFlag::DayLines) && opt.DayLine.Width != 0) {
        int clientWidth = GetClientSize().x;
        for (TimeValue t = TIME::StartOfWeek(rs); t < re; t += kDay) {
            if (!IsWorkDay(t)) continue;
            int x = static_cast<int>(TimeToX(t));
            if (x > 0 && x < clientWidth) opt.DayLine.DrawLineI(g, x, static_cast<int>(top), x, static_cast<int>(bottom));
        }
    }
    if (f & (TimeScaleFlag::WeekLines | TimeScaleFlag::FortnightLines)) {
        for (int y = y0 - 1; y <= y1; ++y)
            for (int w = 1; w <= 53; ++w) {
                TimeValue t = TIME::StartOfWeekNumber(y, w);
                if ((f & TimeScaleFlag::WeekLines) && opt.WeekLine.Width != 0) vline(opt.WeekLine, t);
                if ((f & TimeScaleFlag::FortnightLines) && (w % 2) == 1 && opt.FortnightLine.Width != 0)
                    vline(opt.FortnightLine, t);
            }
    }
    if (f & (TimeScaleFlag::MonthLines | TimeScaleFlag::QuarterLines | TimeScaleFlag::YearLines)) {
        for (int y = y0 - 1; y <= y1; ++y) {
            if (f & TimeScaleFlag::MonthLines)
                for (int m = 1; m <= 12; ++m) vline(opt.MonthLine, TIME::MakeTime(y, m, 1));
            if (f & TimeScaleFlag::QuarterLines)
                for (int m = 1; m <= 10; m += 3) vline(opt.QuarterLine, TIME::MakeTime(y, m, 1));
            if (f & TimeScaleFlag::YearLines) vline(opt.YearLine, TIME::MakeTime(y, 1, 1));
        }
    }
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    CProject* first = doc ? ProjectAt(doc, -1) : nullptr;
    if (settings & TimeScaleFlag::PresentLine) vline(opt.PresentLine, TIME::Now());
    if ((settings & TimeScaleFlag::ProjectStartLine) && first) {
        TimeValue t = GetSummaryStart(first);
        if (t > 0) vline(opt.ProjectStartLine, t);
    }
    if ((settings & TimeScaleFlag::ProjectFinishLine) && first) {
        TimeValue t = first->GetSummaryTask()->GetMustFinish();
        if (t > 0) vline(opt.ProjectFinishLine, t);
    }
    CCalendar* shown = ShownCalendar;
    // Names go over every fill: a day's fill painted after its neighbour's
    // name would hide the part of the name that reaches into it.
    std::vector<std::function<void()>> labels;
    if ((settings & TimeScaleFlag::FreeDays) && shown) {
        for (TimeValue d = TIME::StartOfWeek(rs); d < re; d += kDay) {
            if (!IsWorkDay(d) || shown->WorkWeek.Days[WeekdayOf(d) + 1].WorkSeconds > 0) continue;
            int x0 = static_cast<int>(TimeToX(d)), x1 = static_cast<int>(TimeToX(d + kDay));
            opt.FreeFill.FillRect(g, x0, static_cast<int>(top), x1, static_cast<int>(bottom));
            opt.FreeFill.DrawOutline(g, x0, static_cast<int>(top), x1 - x0, static_cast<int>(bottom - top));
        }
    }
    if ((f & TimeScaleFlag::Exceptions) && shown && !shown->Hidden) {
        bool hideNames = f & TimeScaleFlag::HideExceptionNames;
        for (int i = 0; i < shown->GetExceptionCount(); ++i) {
            CHoliday& h = shown->GetException(i);
            if (h.Hidden) continue;
            // Nothing of an exception outside the range is visible.
            if (h.FinishDate < rs || h.StartDate > re) continue;
            float xs = TimeToX(h.StartDate), xf = TimeToX(h.FinishDate);
            auto fillSpan = [&](TimeValue a, TimeValue b) {
                float xa = TimeToX(a), xb = TimeToX(b);
                if (xb <= xa) return;
                h.Fill.FillRectF(g, RectF{xa, top, xb - xa, bottom - top});
                h.Fill.DrawOutlineF(g, RectF{xa, top, xb - xa, bottom - top});
            };
            if (h.WorkDay.WorkSeconds <= 0) {
                fillSpan(h.StartDate, h.FinishDate);
            } else {
                for (TimeValue d = DayStartOf(std::max(h.StartDate, rs - kDay)); d <= h.FinishDate && d <= re; d += kDay) {
                    int32_t from = 0;
                    for (int k = 0; k < 4; ++k) {
                        if (h.WorkDay.IsUnused(k)) continue;
                        if (h.WorkDay.Start[k] > from) fillSpan(d + from, d + h.WorkDay.Start[k]);
                        from = std::max(from, PeriodEnd(h.WorkDay.End[k]));
                    }
                    if (from < 86400) fillSpan(d + from, d + kDay);
                }
            }
            if (hideNames || h.Name.empty()) continue;
            labels.push_back([&, xs, xf, hp = &h] {
                if (overrideFlags) {
                    CText style = hp->Text;
                    if (Table) style.SetSize(style.Size * Table->GetPartZoom());
                    style.Alignment = CText::Center;
                    style.LineAlignment = CText::Center;
                    style.FormatFlags |= StringFormat::NoWrap;
                    style.DrawString(g, hp->Name, RectF{xs, rect.Y, xf - xs, rect.Height});
                } else {
                    DrawRotatedLabel(g, *hp, xs, xf, top, bottom);
                }
            });
        }
    }
    if (f & TimeScaleFlag::Milestones) {
        for (CHoliday* m : CollectMilestones()) {
            if (m->Hidden) continue;
            RectF r;
            if (!GetMilestoneRect(r, rect, *m)) continue;
            if (overrideFlags) {
                r.Y = rect.Y;
                r.Height = rect.Height;
            }
            if (r.Width == 0) m->Fill.Outline.DrawLine(g, r.X, r.Y, r.X, r.Y + r.Height);
            else {
                m->Fill.FillRectF(g, r);
                m->Fill.DrawOutlineF(g, r);
            }
            if (m->Name.empty()) continue;
            labels.push_back([&, r, m] {
                if (overrideFlags) {
                    CText style = m->Text;
                    if (Table) style.SetSize(style.Size * Table->GetPartZoom());
                    style.Alignment = CText::Center;
                    style.LineAlignment = CText::Center;
                    style.FormatFlags |= StringFormat::NoWrap;
                    style.DrawString(g, m->Name, RectF{r.X, rect.Y, r.Width, rect.Height});
                } else {
                    DrawRotatedLabel(g, *m, r.X, r.X + r.Width, top, bottom);
                }
            });
        }
    }
    if ((f & TimeScaleFlag::Holidays) && doc) {
        for (const auto& hp : doc->HolidayList) {
            CHoliday& h = *hp;
            float xa = TimeToX(std::min(h.StartDate, h.FinishDate)), xb = TimeToX(std::max(h.StartDate, h.FinishDate));
            if (xa == xb) h.Fill.Outline.DrawLine(g, xa, top, xa, bottom);
            else {
                h.Fill.FillRectF(g, RectF{xa, top, xb - xa, bottom - top});
                h.Fill.DrawOutlineF(g, RectF{xa, top, xb - xa, bottom - top});
            }
            if (h.Name.empty()) continue;
            labels.push_back([&, xa, xb, hp = &h] {
                CText style = hp->Text;
                if (Table) style.SetSize(style.Size * Table->GetPartZoom());
                if (overrideFlags) {
                    style.Alignment = CText::Center;
                    style.LineAlignment = CText::Center;
                    style.FormatFlags |= StringFormat::NoWrap;
                    style.DrawString(g, hp->Name, RectF{xa, rect.Y, xb - xa, rect.Height});
                } else {
                    style.Alignment = CText::Near;
                    style.LineAlignment = CText::Center;
                    PointF at{(xa + xb) / 2, GetHeaderHeight()};
                    if (hp->Angle == 90) style.DrawRotatedStringAt(g, hp->Name, at, 90, 1, 1, PointF{0, 0});
                    else style.DrawStringAt(g, at, hp->Name);
                }
            });
        }
    }
    for (const auto& label : labels) label();
}

void CTimeScale::DrawMilestoneLabels(BaseGraphics& g, const RectF& rect) {
    CTimeScaleData* data = GetTimeScaleData();
    if (!data) return;
    TimeValue rs = GetRangeStart();
    float p = (TimeToX(rs + 31536000) - TimeToX(rs)) / 365.0f;
    uint32_t f = data->DisplayFlags;
    if (f & TimeScaleFlag::AutoLines) f = (f & 0x1F880u) | GetAutoLineFlags(p);
    if (!(f & TimeScaleFlag::Milestones)) return;
    float top = rect.Y + GetHeaderHeight(), bottom = rect.Y + rect.Height;
    for (CHoliday* m : CollectMilestones()) {
        if (m->Hidden) continue;
        RectF r;
        if (!GetMilestoneRect(r, rect, *m)) continue;
        DrawRotatedLabel(g, *m, r.X, r.X + r.Width, top, bottom);
    }
}

}  // namespace lumora
