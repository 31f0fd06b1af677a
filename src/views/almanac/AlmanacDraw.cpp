// One paint of the almanac: the band layouts (the Gantt chart, then each
// band's ruler and the rows' tasks as blocks at their working hours), the
// week-task layout (the recorded actuals as blocks) and the calendar sheet
// (day columns and hour rows, each row's element as strips). The blocks go
// into Areas for the mouse. Only tasks that meet the visible range are
// laid out, and a place row's tasks come from an index built once a paint.
#include <wx/choice.h>

#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/core/WorkDay.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/ViewGlobals.h"
#include "views/almanac/Almanac.h"
#include "views/paint/StylePaint.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/TaskPool.h"

namespace lumora {

namespace {

bool Overlaps(const RectF& a, const RectF& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

// The resource box's first entry: every resource.
constexpr int kAllResources = 35100;

int DayOfMonth(TimeValue t) {
    TIME::Fields f;
    TIME::Split(t, f);
    return f.mday;
}

const CWorkDay& DayOf(const CCalendar& cal, TimeValue day) {
    const int e = cal.FindException(day);
    if (e >= 0) {
        const CHoliday& h = cal.GetException(e);
        if (h.StartDate <= day && day <= h.FinishDate) return h.WorkDay;
    }
    return cal.WorkWeek.Days[WeekdayOf(day) + 1];
}

}  // namespace

TimeValue CAlmanac::SnapDragTime(TimeValue t, const CCalendar* calendar) const {
    const int64_t unit = SnapStep > 0 ? SnapStep : 1;
    const TimeValue base = t - ((t % unit) + unit) % unit;
    const TimeValue s = t - base < unit / 2 ? base : base + unit;
    return calendar ? calendar->AddWorkTime(s, 0) : s;
}

void CAlmanac::IndexTasksByPlace() {
    m_tasksByPlace.clear();
    CProject* project = CurrentProject();
    if (!project) return;
    for (CBaseData* d : project->Tasks) {
        auto* task = dynamic_cast<CTask*>(d);
        if (!task || task->HasChildren()) continue;
        if (CPlace* place = task->GetPlace()) m_tasksByPlace[place].push_back(task);
    }
}

void CAlmanac::DrawTimeRuler(BaseGraphics& g, float top, float height) {
    const int span = RangeEnd - RangeStart;
    if (span <= 0 || height <= 0 || RulerStep <= 0) return;
    const RectF chart = BodyRect();
    const float right = chart.X + chart.Width;
    CLine line;
    line.Width = 1;
    line.Color = 0xFFC0C0C0u;
    CText text(11.0f * (Table ? Table->GetZoom() : 1.0f), L"Arial");
    IViewHost* view = GetView();
    const TimeValue start = view ? view->GetViewStart() : 0;
    static const int kDayNames[] = {474, 468, 469, 470, 471, 472, 473};
    static const wchar_t* kDayFallback[] = {L"Su", L"Mo", L"Tu", L"We", L"Th", L"Fr", L"Sa"};
    for (int t = RangeStart; t < RangeEnd; t += RulerStep) {
        const float y = top + static_cast<float>(t - RangeStart) * height / static_cast<float>(span);
        line.DrawLine(g, 0, y, right, y);
        std::wstring label;
        if (span < 86400) {
            label = Format(L"%d:%02d", t / 3600, (t % 3600) / 60);
        } else if (span <= 604800) {
            const TimeValue day = TIME::StartOfWeek(start) + t;
            const int k = static_cast<int>(((day / 86400) + 4) % 7);
            label = LoadResString(kDayNames[k]);
            if (label.empty()) label = kDayFallback[k];
        } else if (span <= 2678400) {
            label = Format(L"%d", DayOfMonth(TIME::StartOfMonth(start) + t));
        }
        if (!label.empty()) text.DrawStringAt(g, PointF{2.0f, y}, label);
    }
}

void CAlmanac::DrawTaskBlocks(BaseGraphics& g, CTask& task, float top, float height) {
    const TimeValue mustStart = task.GetMustStart(), mustFinish = task.GetMustFinish();
    WorkSpan span;
    span.From = task.GetStartConstraintTime();
    span.To = task.GetFinishConstraintTime();
    span.StartLimit = mustStart > 0 ? mustStart : task.GetStart();
    span.FinishLimit = mustFinish > 0 ? mustFinish : task.GetFinish();
    span.Calendar = task.GetCalendar();
    GetTaskBarStyle(task, span.Fill);
    DrawWorkBlocks(g, task, span, top, height);
}

void CAlmanac::DrawAssignmentBandBlocks(BaseGraphics& g, CRes& assignment, float top, float height) {
    // The assignment's own dates bound its days and its blocks.
    WorkSpan span;
    span.From = span.StartLimit = assignment.GetStart();
    span.To = span.FinishLimit = assignment.GetFinish();
    span.Calendar = assignment.GetCalendar();
    GetAssignmentBarStyle(assignment, span.Fill);
    DrawWorkBlocks(g, assignment, span, top, height);
}

void CAlmanac::DrawWorkBlocks(BaseGraphics& g, CBaseData& element, WorkSpan& work, float top, float height) {
    const int span = RangeEnd - RangeStart;
    if (span <= 0 || height <= 0) return;
    const TimeValue lo = work.From, hi = work.To;
    // Only what meets the window is laid out.
    const TimeValue visibleFrom = GetRangeStart() - 31 * 86400, visibleTo = GetRangeEnd() + 31 * 86400;
    if (hi < visibleFrom || lo > visibleTo || hi < lo) return;
    const CCalendar* cal = work.Calendar;
    if (!cal)
        if (CVexoDoc* doc = Doc()) cal = &doc->DocCalendar;
    if (!cal) return;
    const TimeValue startLimit = work.StartLimit, finishLimit = work.FinishLimit;
    std::wstring label;
    element.GetLabel(label, 19);
    CFill& fill = work.Fill;
    fill.DeleteBrush();
    CText text = Data.BarTextStyle;
    text.SetSize(text.Size * (Table ? Table->GetPartZoom() : 1.0f));
    text.Alignment = CText::Center;
    text.LineAlignment = CText::Center;
    text.Font.Reset();
    if (RangeMode != 0) {
        WorkFrom = 28800;
        WorkTo = 57600;
    }
    const TimeValue firstDay = std::max(TIME::DayStart(lo), TIME::DayStart(visibleFrom));
    const TimeValue lastDay = std::min(TIME::DayStart(hi) + 86399, visibleTo);
    for (TimeValue day = firstDay; day < lastDay; day += 86400) {
        const CWorkDay& pattern = DayOf(*cal, day);
        for (int i = 0; i < 4; ++i) {
            if (pattern.IsUnused(i)) continue;
            const TimeValue from = std::max<TimeValue>(0, pattern.Start[i]);
            const TimeValue to = pattern.EffectiveEnd(i);
            TimeValue s = day + from, e = day + to;
            s = std::max(s, startLimit);
            e = std::min(e, finishLimit);
            if (RangeMode != 0) {
                s = std::max(s, day + WorkFrom);
                e = std::min(e, day + WorkTo);
            }
            if (e <= s) continue;
            RectF r;
            if (RangeMode == 0) {
                const float x1 = TimeToX(TIME::DayStart(s)), x2 = TimeToX(TIME::DayStart(e - 1) + 86399);
                const float y1 = top + static_cast<float>(s - TIME::DayStart(s) - RangeStart) * height / span;
                const float y2 = top + static_cast<float>(e - TIME::DayStart(e - 1) - RangeStart) * height / span;
                r = RectF{x1, y1, x2 - x1, y2 - y1};
            } else {
                const int slices = RangeMode == 1 ? 7 : 31;
                const int slot = RangeMode == 1 ? WeekdayOf(day) : DayOfMonth(day) - 1;
                const float sliceTop = top + static_cast<float>(slot) * height / static_cast<float>(slices);
                const float sliceHeight = height / static_cast<float>(slices);
                const TimeValue p0 = RangeMode == 1 ? TIME::StartOfWeek(day) : TIME::StartOfMonth(day);
                const TimeValue p1 = RangeMode == 1 ? p0 + 604799 : TIME::EndOfMonth(day);
                const float x1 = TimeToX(p0), x2 = TimeToX(p1);
                const float window = static_cast<float>(WorkTo - WorkFrom);
                const float y1 = sliceTop + static_cast<float>((s % 86400) - WorkFrom) * sliceHeight / window;
                const float y2 = sliceTop + static_cast<float>((e - 1) % 86400 + 1 - WorkFrom) * sliceHeight / window;
                r = RectF{x1, y1, x2 - x1, y2 - y1};
            }
            if (r.Height <= 0 || r.Width <= 0) continue;
            for (const RectF& d : DrawnRects)
                if (Overlaps(r, d)) {
                    r.X += 10;
                    r.Width -= 10;
                    break;
                }
            Areas.push_back(CAlmanacArea{r, &element});
            DrawnRects.push_back(r);
            fill.FillRectF(g, r);
            fill.Outline.DrawRectF(g, r);
            if (!label.empty() && r.Height > 6) text.DrawString(g, label, r);
        }
    }
}

void CAlmanac::DrawWeekTaskBlocks(BaseGraphics& g, CBaseData& element, float top, float height) {
    auto* weekTask = dynamic_cast<CWeekTask*>(&element);
    const int span = RangeEnd - RangeStart;
    if (!weekTask || span <= 0 || height <= 0) return;
    CFill fill = weekTask->Bar;
    fill.DeleteBrush();
    std::wstring label;
    weekTask->GetLabel(label, 19);
    CText text(11.0f, L"Arial");
    text.Alignment = CText::Center;
    text.LineAlignment = CText::Center;
    for (CActuals* a : weekTask->CActualsList) {
        if (!a || a->Field != 17) continue;
        const TimeValue day = TIME::DayStart(a->ActStartDate);
        if (TIME::DayStart(a->ActFinishDate) != day) continue;
        const TimeValue s = std::max(day + RangeStart, a->ActStartDate);
        const TimeValue e = std::min(day + RangeEnd, a->ActFinishDate);
        if (e <= s) continue;
        TimeValue p0 = day, p1 = day + 86399;
        if (RangeMode == 1) {
            p0 = TIME::StartOfWeek(day);
            p1 = p0 + 604799;
        } else if (RangeMode == 2) {
            p0 = TIME::StartOfMonth(day);
            p1 = TIME::EndOfMonth(day);
        }
        const float x1 = TimeToX(p0), x2 = TimeToX(p1);
        const float y1 = top + static_cast<float>(s - p0 - RangeStart) * height / span;
        const float y2 = top + static_cast<float>(e - p0 - RangeStart) * height / span;
        RectF r{x1, y1, x2 - x1, y2 - y1};
        if (r.Height <= 0) continue;
        for (const RectF& d : DrawnRects)
            if (Overlaps(r, d)) {
                r.X += 10;
                r.Width -= 10;
                break;
            }
        Areas.push_back(CAlmanacArea{r, weekTask});
        DrawnRects.push_back(r);
        fill.FillRectF(g, r);
        fill.Outline.DrawRectF(g, r);
        if (!label.empty()) text.DrawString(g, label, r);
    }
}

CBaseData* CAlmanac::SelectedResource() {
    if (!ResourceCombo) return nullptr;
    const int at = ResourceCombo->GetSelection();
    if (at <= 0) return nullptr;
    return static_cast<CBaseData*>(ResourceCombo->GetClientData(static_cast<unsigned>(at)));
}

void CAlmanac::FillResourceCombo() {
    CVexoDoc* doc = Doc();
    if (!ResourceCombo || !doc) return;
    if (ResourceCombo->GetCount() == 0) {
        // The first entry stands for every resource.
        std::wstring all = LoadResString(kAllResources);
        if (all.empty()) all = L"All";
        ResourceCombo->Append(wxString(all.c_str()), static_cast<void*>(nullptr));
        ResourceCombo->SetSelection(0);
    }
    std::vector<std::pair<std::wstring, CBaseData*>> resources;
    for (CBaseData* d : doc->ResourcePools()) {
        std::wstring name;
        d->GetLabel(name, 10);
        resources.emplace_back(name, d);
    }
    // Kept in step on every paint, so that a renamed resource shows at once.
    {
        for (const auto& [name, d] : resources)
            if (ResourceCombo->FindString(wxString(name.c_str()), true) == wxNOT_FOUND)
                ResourceCombo->Append(wxString(name.c_str()), static_cast<void*>(d));
        for (int i = static_cast<int>(ResourceCombo->GetCount()) - 1; i >= 1; --i) {
            const std::wstring text = ResourceCombo->GetString(static_cast<unsigned>(i)).ToStdWstring();
            const bool known = std::any_of(resources.begin(), resources.end(), [&](const auto& r) { return r.first == text; });
            if (!known) ResourceCombo->Delete(static_cast<unsigned>(i));
        }
    }
    ComboTexts.clear();
    for (unsigned i = 0; i < ResourceCombo->GetCount(); ++i) ComboTexts.push_back(ResourceCombo->GetString(i).ToStdWstring());
}

void CAlmanac::DrawCalendarSheet(BaseGraphics& g) {
    IViewHost* view = GetView();
    const TimeValue start = view ? view->GetViewStart() : 0;
    FirstDay = TIME::StartOfWeek(start);
    DaysPerRow = 7;
    const int unit = Settings.PeriodUnit;
    if (unit == 5) DaysPerRow = 14;
    if (unit == 4) {
        FirstDay = TIME::StartOfWeek(TIME::StartOfMonth(start));
        DaysPerRow = static_cast<int>((TIME::EndOfMonth(start) - FirstDay) / 86400);
    } else if (unit == 3) {
        FirstDay = TIME::StartOfWeek(TIME::StartOfQuarter(start));
        DaysPerRow = static_cast<int>((TIME::EndOfQuarter(start) - FirstDay) / 86400);
    }
    int rows = 1;
    if (DaysPerRow > 14) {
        rows = DaysPerRow / 7 + 2;
        DaysPerRow = 7;
    }
    WeekRows = rows;
    RectF chart;
    GetChartRect(chart);
    const float hh = GetHeaderHeight();
    ColumnWidth = chart.Width / static_cast<float>(DaysPerRow);
    WeekRowHeight = (chart.Height - hh) / static_cast<float>(rows);
    HourHeight = (chart.Height - hh) / 12.0f;
    const float s = GetScreenScaleFactor();
    CLine grid;
    grid.Width = 1.0f;
    grid.Color = 0xFF000000u;
    CFill work;
    work.Kind = 1;
    work.SetColor(0xFFFFFFFFu);
    work.Color2 = 0xFFFFFFFFu;
    CFill off = work;
    off.Color2 = 0xFF808080u;
    work.DeleteBrush();
    off.DeleteBrush();
    CText text = Data.AxisText;
    text.SetSize(text.Size * s);
    text.Alignment = CText::Center;
    text.LineAlignment = CText::Near;
    text.Font.Reset();
    grid.DrawLine(g, 0, hh, chart.Width, hh);
    static const int kDayNames[] = {468, 469, 470, 471, 472, 473, 474};
    static const wchar_t* kDayFallback[] = {L"Mo", L"Tu", L"We", L"Th", L"Fr", L"Sa", L"Su"};
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < DaysPerRow; ++i) {
            const TimeValue day = FirstDay + static_cast<TimeValue>(r * DaysPerRow + i) * 86400;
            const float x = static_cast<float>(i) * ColumnWidth;
            if (r == 0) {
                std::wstring name = LoadResString(kDayNames[WeekdayOf(day)]);
                if (name.empty()) name = kDayFallback[WeekdayOf(day)];
                if (rows == 1) name += L" " + Format(L"%02d.%02d.%02d", DayOfMonth(day), TIME::GetMonth(day) + 1,
                                                     TIME::GetYear(day) % 100);
                text.DrawString(g, name, RectF{x, 0, ColumnWidth, hh});
            }
            if (rows == 1) {
                for (int h = 21600; h <= 64800; h += 3600) {
                    const float y = hh + static_cast<float>(h - 21600) * HourHeight / 3600.0f;
                    const bool working = IsWorkDay(day + h);
                    CFill& f = working ? work : off;
                    f.FillRectF(g, RectF{x, y, ColumnWidth, HourHeight});
                    grid.DrawLine(g, 0, y, chart.Width, y);
                    if (i == 0) text.DrawString(g, Format(L"%d:00", h / 3600), RectF{0, y, ColumnWidth, HourHeight});
                }
            } else {
                const float y = hh + static_cast<float>(r) * WeekRowHeight;
                const bool working = IsWorkDay(day);
                (working ? work : off).FillRectF(g, RectF{x, y, ColumnWidth, WeekRowHeight});
                text.DrawString(g, Format(L"%02d.%02d.%02d", DayOfMonth(day), TIME::GetMonth(day) + 1, TIME::GetYear(day) % 100),
                                RectF{x, y, ColumnWidth, WeekRowHeight});
            }
            grid.DrawLine(g, x, 0, x, chart.Height);
        }
    // Each listed row's element: strips over its days.
    StripWidth = 16.0f;
    const TimeValue sheetEnd = FirstDay + static_cast<TimeValue>(rows * DaysPerRow) * 86400;
    if (!Table) return;
    int p = 0;
    for (int row = 0; row < Table->GetRowCount(); ++row) {
        if (!Table->IsDataRow(row) || (SelectedOnly && !Table->IsRowSelected(row))) continue;
        CBaseData* element = Table->GetRowObject(row);
        const int position = p++;
        if (!element) continue;
        CFill strip = element->Fill();
        strip.Opacity = 0.25f;
        strip.DeleteBrush();
        // In the hour grid the element's assignments are blocks at their
        // hours; the strips stand for an element without any here.
        if (rows == 1 && DrawAssignmentBlocks(g, *element, position, strip, grid, sheetEnd)) continue;
        const TimeValue es = element->GetStart(), ef = element->GetFinish();
        if (ef < FirstDay || es > sheetEnd || ef <= es) continue;
        std::wstring label;
        element->GetLabel(label, 12);
        for (TimeValue day = std::max(TIME::DayStart(es), FirstDay); day < std::min(ef, sheetEnd); day += 86400) {
            const int index = static_cast<int>((day - FirstDay) / 86400);
            const float x = static_cast<float>(index % DaysPerRow) * ColumnWidth;
            RectF r;
            if (rows < 2) r = RectF{x + static_cast<float>(position + 1) * StripWidth, hh, StripWidth, chart.Height - hh};
            else
                r = RectF{x, hh + static_cast<float>(index / DaysPerRow) * WeekRowHeight + static_cast<float>(position + 1) * StripWidth,
                          ColumnWidth, StripWidth};
            strip.FillRectF(g, r);
            grid.DrawRectF(g, r);
            Areas.push_back(CAlmanacArea{r, element});
        }
    }
}

bool CAlmanac::DrawAssignmentBlocks(BaseGraphics& g, CBaseData& element, int position, const CFill& inUse,
                                    const CLine& grid, TimeValue sheetEnd) {
    auto* task = dynamic_cast<CTask*>(&element);
    CProject* project = task ? element.Proj() : nullptr;
    CVexoDoc* doc = Doc();
    if (!project || !doc || DaysPerRow <= 0) return false;
    CBaseData* chosen = SelectedResource();
    std::wstring label;
    element.GetLabel(label, 10);
    CText text = Data.BarTextStyle;
    text.SetSize(text.Size * GetScreenScaleFactor());
    text.Alignment = CText::Near;
    text.LineAlignment = CText::Near;
    text.Font.Reset();
    const float hh = GetHeaderHeight();
    bool drawn = false;
    for (CBaseData* d : project->Assignments) {
        auto* res = dynamic_cast<CRes*>(d);
        if (!res || res->Task != task) continue;
        if (chosen && res->Resource != chosen) continue;
        const TimeValue start = res->GetStart(), finish = res->GetFinish();
        // Only what starts on the sheet's days: a column taken modulo the
        // row would put another week's hours into this one.
        if (start < FirstDay || start >= sheetEnd || finish <= start) continue;
        CFill fill = inUse;
        CBaseData* resource = chosen ? chosen : (res->Resource ? doc->ResourcePools().FindById(res->Resource->Id) : nullptr);
        if (resource) fill = resource->Fill();
        fill.DeleteBrush();
        const int column = static_cast<int>(((start - FirstDay) / 86400) % DaysPerRow);
        const int hour = static_cast<int>(((start - FirstDay - 21600) % 86400) / 3600);
        const RectF r{static_cast<float>(column) * ColumnWidth + static_cast<float>(position) * StripWidth,
                      hh + static_cast<float>(hour) * HourHeight, StripWidth,
                      static_cast<float>(finish - start) * HourHeight / 3600.0f};
        fill.FillRectF(g, r);
        grid.DrawRectF(g, r);
        // The label runs up the narrow block.
        if (!label.empty()) text.DrawRotatedString(g, label, r, 270, 1, 1);
        Areas.push_back(CAlmanacArea{r, res});
        drawn = true;
    }
    return drawn;
}

void CAlmanac::Draw(BaseGraphics& g) {
    Areas.clear();
    DrawnRects.clear();
    const RectI client = GetPaintRect();
    const int layout = LayoutKind();
    RowBands = false;
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    if (layout == 0) RowBands = type == 3 || type == 4 || type == 7 || type == 10;
    try {
        if (layout == 2) {
            FillRectSolid(g, RectF{0, 0, static_cast<float>(client.Right), static_cast<float>(client.Bottom)}, 0xFFFFFFFFu);
            DrawCalendarSheet(g);
            FillResourceCombo();
            if (ResourceCombo && !ResourceCombo->IsShown()) CallAfter([this] { PositionToolButtons(); });
            return;
        }
        CGANTT::Draw(g);
        SetRangeFromUnit();
        if (RangeMode != 0) {
            WorkFrom = 28800;
            WorkTo = 57600;
        }
        if (!Table) return;
        // The rows in the window.
        const int count = Table->GetRowCount();
        std::vector<int> rows;
        const float bottom = static_cast<float>(client.Bottom);
        for (int r = std::max(0, Table->GetFirstVisibleRow()); r < count; ++r) {
            float top = 0, height = 0;
            GetRowPosition(r, top, height);
            if (top > bottom) break;
            if (!Table->IsDataRow(r) || !Table->GetRowObject(r)) continue;
            if (SelectedOnly && !Table->IsRowSelected(r)) continue;
            rows.push_back(r);
        }
        const RectF body = BodyRect();
        if (!RowBands) DrawTimeRuler(g, body.Y, body.Height);
        if (type == 7) IndexTasksByPlace();
        CProject* project = CurrentProject();
        for (int r : rows) {
            CBaseData* element = Table->GetRowObject(r);
            float top = body.Y, height = body.Height;
            if (RowBands) {
                GetRowPosition(r, top, height);
                DrawTimeRuler(g, top, height);
                DrawnRects.clear();
            }
            if (layout == 1) {
                DrawWeekTaskBlocks(g, *element, top, height);
                continue;
            }
            switch (type) {
                case 1:
                    if (auto* task = dynamic_cast<CTask*>(element); task && !task->HasChildren())
                        DrawTaskBlocks(g, *task, top, height);
                    break;
                case 2:
                    if (auto* assignment = dynamic_cast<CRes*>(element))
                        DrawAssignmentBandBlocks(g, *assignment, top, height);
                    break;
                case 7: {
                    auto it = m_tasksByPlace.find(element);
                    if (it == m_tasksByPlace.end()) break;
                    for (CTask* task : it->second)
                        if (PassesViewFilter(task)) DrawTaskBlocks(g, *task, top, height);
                    break;
                }
                case 4:
                    // With the item switch on, a resource's row shows its
                    // assignments in the project's list order.
                    if (ItemSwitch == 1) {
                        if (!project) break;
                        for (CBaseData* d : project->Assignments) {
                            auto* assignment = dynamic_cast<CRes*>(d);
                            if (assignment && assignment->IsRelatedTo(type, element, 0, 0) && PassesViewFilter(assignment))
                                DrawAssignmentBandBlocks(g, *assignment, top, height);
                        }
                        break;
                    }
                    [[fallthrough]];
                case 3:
                case 10:
                    if (!project) break;
                    for (CBaseData* d : project->Tasks) {
                        auto* task = dynamic_cast<CTask*>(d);
                        if (!task || task->HasChildren() || !PassesViewFilter(task)) continue;
                        const bool belongs = type == 3 ? task->TaskPool == element
                                                       : task->IsRelatedTo(type, element, 0, 0);
                        if (belongs) DrawTaskBlocks(g, *task, top, height);
                    }
                    break;
                default: break;
            }
        }
    } catch (const std::exception&) {
        // An index gone astray ends this paint; the next one starts over.
    }
}

void CAlmanac::DrawOverlay(BaseGraphics& g) {
    CGANTT::DrawOverlay(g);
    CLine mark;
    mark.Width = 1;
    mark.Color = 0xFF000000u;
    mark.DashStyle = 2;
    if (HitElement)
        for (const CAlmanacArea& a : Areas)
            if (a.Element == HitElement) {
                mark.DrawRectF(g, RectF{std::trunc(a.Rect.X), std::trunc(a.Rect.Y), std::trunc(a.Rect.Width), std::trunc(a.Rect.Height)});
                mark.DrawRectF(g, RectF{std::trunc(a.Rect.X) - 2, std::trunc(a.Rect.Y) - 2, std::trunc(a.Rect.Width) + 4,
                                        std::trunc(a.Rect.Height) + 4});
            }
    if (NewActual && DaysPerRow > 0) {
        const TimeValue s = NewActual->ActStartDate;
        const float x = static_cast<float>(((s - FirstDay) / 86400) % DaysPerRow) * ColumnWidth;
        const float y = static_cast<float>(((s - FirstDay - 21600) % 86400) / 3600) * HourHeight + GetHeaderHeight();
        mark.DrawRectF(g, RectF{x, y, StripWidth, HourHeight});
    }
}

}  // namespace lumora
