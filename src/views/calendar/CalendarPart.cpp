#include "views/calendar/CalendarPart.h"

#include <wx/bmpbuttn.h>

#include <algorithm>
#include <cstdio>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "platform/Resources.h"
#include "views/ViewGlobals.h"
#include "views/calendar/StyleBtn.h"

namespace lumora {

namespace {

constexpr Argb kHeaderFill = 0xFFCDE3FFu;
constexpr Argb kBarGreen = 0xFF008000u;
constexpr int kMonthNames[12] = {121, 122, 123, 124, 125, 126, 127, 382, 383, 384, 385, 386};
constexpr int kMaxMonths = 180;

std::wstring Number(int n) { return std::to_wstring(n); }

void DrawCellText(BaseGraphics& g, const CText& style, const std::wstring& text, const RectF& r) {
    CText t = style;
    t.Alignment = CText::Center;
    t.LineAlignment = CText::Center;
    t.DrawString(g, text, r);
}

}  // namespace

CCalendarPart::CCalendarPart() {
    BackgroundFill.SetColor(0xFFF0F0F0u);
    const TimeValue now = TIME::Now();
    ShownYear = TIME::GetYear(now);
    ShownMonth = TIME::GetMonth(now) + 1;
    MonthRects.reserve(kMaxMonths);
    DayRects.reserve(15 * 366);
    WeekRects.reserve(15 * 53);
}

CCalendarPart::~CCalendarPart() = default;

bool CCalendarPart::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!CGANTT::Create(parent, id, pos, size, style)) return false;
    // The font is this window's own: windows never share one that another
    // could delete.
    CText font = PanelTextStyle();
    font.ScaleSize(Zoom());
    ViewFont = wxFont(wxFontInfo(std::max(1.0f, font.Size * 0.75f)).FaceName(wxString(font.FaceName.c_str())));
    SetFont(ViewFont);
    for (int k = 0; k < 4; ++k) {
        auto* b = new CVexoStyleBtn(this, CmdLegendFirst + k, LoadResText(CmdLegendFirst + k));
        b->Fill.SetColor(CategoryColor(k));
        b->Hide();
        LegendButtons[static_cast<size_t>(k)] = b;
    }
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        if (e.GetId() >= CmdLegendFirst && e.GetId() <= CmdLegendLast) RunCalendarCommand(e.GetId());
        else e.Skip();
    });
    PositionToolButtons();
    return true;
}

float CCalendarPart::Zoom() const { return Table ? Table->GetPartZoom() : 1.0f; }

float CCalendarPart::HeaderPixels() const { return Table ? Table->GetLayoutHeaderHeight() * Table->GetZoom() : 0.0f; }

CCalendar* CCalendarPart::ShownCalendar() const {
    if (Table)
        if (auto* cal = dynamic_cast<CCalendar*>(Table->GetCurrentObject())) return cal;
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    if (!doc || doc->Calendars().GetSize() == 0) return nullptr;
    return doc->Calendars().GetCalendar(0);
}

int CCalendarPart::DayCategory(const CCalendar& calendar, TimeValue day) {
    const int64_t work = calendar.GetWorkTime(day, day + 86400);
    if (work <= 0 || calendar.WorkWeek.Days[0].WorkSeconds <= 0) return NonWorking;
    const int64_t normal = calendar.WorkWeek.Days[WeekdayOf(day) + 1].WorkSeconds;
    if (work < normal) return Shorter;
    if (work > normal) return Longer;
    return Normal;
}

Argb CCalendarPart::CategoryColor(int category) {
    CVexoData& o = Options();
    switch (category) {
        case 1: return o.CalendarColor2;
        case 2: return o.CalendarColor3;
        case 3: return o.CalendarColor4;
        default: return o.CalendarColor1;
    }
}

void CCalendarPart::SetCategoryColor(int category, Argb color) {
    CVexoData& o = Options();
    Argb* slots[4] = {&o.CalendarColor1, &o.CalendarColor2, &o.CalendarColor3, &o.CalendarColor4};
    if (category >= 0 && category < 4) *slots[category] = color | 0xFF000000u;
}

void CCalendarPart::FollowVisibleTime() {
    IViewHost* view = GetView();
    const TimeValue t = OwnRange ? OwnRangeStart : view ? view->GetViewStart() : 0;
    if (t <= 0) return;
    ShownYear = TIME::GetYear(t);
    ShownMonth = TIME::GetMonth(t) + 1;
}

TimeValue CCalendarPart::ShownMonthStart() const { return TIME::MakeTime(ShownYear, ShownMonth, 1); }

int CCalendarPart::MonthFirstOffset(int k) const {
    const TimeValue first = TIME::MakeTime(ShownYear, ShownMonth + k, 1);
    return static_cast<int>((first - ShownMonthStart()) / 86400);
}

CWorkDay* CCalendarPart::ShownWorkDay() const {
    CCalendar* cal = ShownCalendar();
    if (!cal) return nullptr;
    if (ShownException >= 0) {
        if (ShownException < cal->GetExceptionCount()) return &cal->GetException(ShownException).WorkDay;
        return nullptr;
    }
    if (ShownWeekday >= 0 && ShownWeekday < 7) return &cal->WorkWeek.Days[ShownWeekday + 1];
    return nullptr;
}

void CCalendarPart::Draw(BaseGraphics& g) {
    FollowVisibleTime();
    const RectI client = GetPaintRect();
    const float cw = static_cast<float>(client.Right - client.Left);
    const float ch = static_cast<float>(client.Bottom - client.Top);
    DrawnDays = 0;
    MonthRects.clear();
    DayRects.clear();
    WeekRects.clear();
    WeekMondays.clear();
    const RectF all{static_cast<float>(client.Left), static_cast<float>(client.Top), cw, ch};
    g.FillRectangle(BrushSpec::SolidOf(0xFFFFFFFFu), all);
    const bool printing = GetView() && GetView()->GetPrintMode() != 0;
    RectF strip;
    GetLegendBandRect(strip);
    CCalendar* cal = ShownCalendar();
    if (cal) {
        const float z = Zoom();
        const float top = static_cast<float>(client.Top) + 122 + static_cast<float>(static_cast<int>(HeaderPixels()));
        const int n = static_cast<int>(std::max(1.0f, (cw - 10) / (160 * z)));
        const int rows = kMaxMonths / n;
        CText title(11 * z, L"Arial");
        title.Alignment = CText::Center;
        CText cell = PanelTextStyle();
        cell.ScaleSize(z);
        if (cell.Size > 10 * z) cell.SetSize(10 * z);
        CLine black;
        CFill header;
        header.SetColor(kHeaderFill);
        const TimeValue first = ShownMonthStart();
        bool below = false;
        for (int r = 0; r < rows && !below; ++r) {
            for (int c = 0; c < n; ++c) {
                const int k = r * n + c;
                const float x0 = static_cast<float>(static_cast<int>(160 * c * z + 10));
                const float x1 = static_cast<float>(static_cast<int>(160 * z + 160 * c * z + 10));
                const float y0 = static_cast<float>(static_cast<int>(100 * r * z + top));
                const float y1 = static_cast<float>(static_cast<int>(100 * r * z + top + 100 * z));
                if (y0 > static_cast<float>(client.Bottom)) {
                    below = true;
                    break;
                }
                const RectF box{x0, y0, x1 - x0, y1 - y0};
                MonthRects.push_back(box);
                header.FillRectF(g, box);
                black.DrawRectF(g, box);
                const TimeValue monthStart = TIME::MakeTime(ShownYear, ShownMonth + k, 1);
                const int year = TIME::GetYear(monthStart), month = TIME::GetMonth(monthStart) + 1;
                title.DrawString(g, LoadResText(kMonthNames[month - 1]) + L" " + Number(year),
                                 RectF{x0, y0, x1 - x0, 12 * z});
                const RectF weekHead{x0, y0 + 12 * z, 20 * z, 12 * z};
                black.DrawRectF(g, weekHead);
                DrawCellText(g, cell, LoadResText(56), weekHead);
                for (int w = 0; w < 7; ++w) {
                    const RectF head{x0 + 20 * z + static_cast<float>(w) * 20 * z, y0 + 12 * z, 20 * z, 12 * z};
                    header.FillRectF(g, head);
                    black.DrawRectF(g, head);
                    DrawCellText(g, cell, LoadResText(468 + w), head);
                }
                float rowTop = y0 + 24 * z;
                const int days = TIME::DaysInMonth(year, month);
                for (int d = 1; d <= days; ++d) {
                    const TimeValue t = monthStart + static_cast<TimeValue>(d - 1) * 86400;
                    const int w = WeekdayOf(t);
                    if (w == 0) {
                        const RectF week{x0, rowTop, 20 * z, 12 * z};
                        header.FillRectF(g, week);
                        black.DrawRectF(g, week);
                        DrawCellText(g, cell, Number(TIME::GetWeekNumber(t)), week);
                        WeekRects.push_back(week);
                        WeekMondays.push_back(static_cast<int>((t - first) / 86400));
                    }
                    const RectF day{x0 + static_cast<float>(w * 20 + 20) * z, rowTop, 20 * z, 12 * z};
                    CFill fill;
                    fill.SetColor(CategoryColor(DayCategory(*cal, t)));
                    fill.FillRectF(g, day);
                    black.DrawRectF(g, day);
                    DrawCellText(g, cell, Number(d), day);
                    DayRects.push_back(day);
                    ++DrawnDays;
                    if (w == 6) rowTop += 12 * z;
                }
            }
        }
    }
    if (!printing && strip.Height > 0) BackgroundFill.FillRectF(g, strip);
}

void CCalendarPart::DrawOverlay(BaseGraphics& g) {
    if (!ShownCalendar()) return;
    const float z = Zoom();
    bool marked = false;
    if (HasDaySelection()) {
        const int a = FirstSelectedDay(), b = LastSelectedDay();
        for (int i = a; i <= b && i < static_cast<int>(DayRects.size()); ++i)
            if (i >= 0) g.FillInverted(DayRects[static_cast<size_t>(i)]);
        marked = true;
    } else if (HasWeekdaySelection()) {
        const int a = std::min(WeekdaySel[0], WeekdaySel[1]), b = std::max(WeekdaySel[0], WeekdaySel[1]);
        const TimeValue first = ShownMonthStart();
        for (size_t i = 0; i < DayRects.size(); ++i) {
            const int w = WeekdayOf(first + static_cast<TimeValue>(i) * 86400);
            if (w >= a && w <= b) g.FillInverted(DayRects[i]);
        }
        marked = true;
    }
    (void)z;
    if (!marked) return;
    UpdateShownWorkDay();
    if (const CWorkDay* day = ShownWorkDay()) DrawDayTimeBar(g, *day);
}

void CCalendarPart::UpdateShownWorkDay() {
    CCalendar* cal = ShownCalendar();
    if (!cal) return;
    if (HasDaySelection()) {
        const TimeValue day = DayOfOffset(FirstSelectedDay());
        const int x = cal->GetExceptionCount() > 0 ? cal->FindException(day) : -1;
        ShownException = x;
        ShownWeekday = x >= 0 ? -1 : WeekdayOf(day);
    } else if (HasWeekdaySelection()) {
        ShownException = -1;
        ShownWeekday = WeekdaySel[0];
    }
}

void CCalendarPart::DrawDayTimeBar(BaseGraphics& g, const CWorkDay& day) {
    const float z = Zoom();
    const float W = static_cast<float>(GetPaintRect().Right - GetPaintRect().Left);
    const float y0 = HeaderPixels() + 24;
    const float h = 6 * z;
    g.FillRectangle(BrushSpec::SolidOf(0xFFFFFFFFu), RectF{0, y0 - 10 * z, W, 20 * z});
    CLine black;
    black.DrawRectF(g, RectF{0, y0, W, h});
    BarRect = RectF{0, y0 - 2 * z, W, h + 4 * z};
    CText label(8 * z, L"Arial");
    const float ty = y0 + 6 * z, th = 16 * z, tw = W - 4 * z;
    auto text = [&](const wchar_t* s, float x, float w, int align) {
        CText t = label;
        t.Alignment = align;
        t.DrawString(g, s, RectF{x, ty, w, th});
    };
    text(L"0", 2 * z, tw, CText::Near);
    text(L"12", 2 * z, tw, CText::Center);
    text(L"24", 2 * z, tw, CText::Far);
    text(L"4", (W - 4 * z) / 6 - 2, tw, CText::Near);
    text(L"8", (W - 4 * z) / 3 - 2 * z, tw, CText::Near);
    text(L"16", 0, 2 * W / 3 + 5 * z, CText::Far);
    text(L"20", 0, 5 * W / 6 + 5, CText::Far);
    for (int i = 0; i < 24; ++i) {
        const float x = static_cast<float>(i) * W / 24;
        black.DrawLine(g, x, y0, x, y0 + h);
    }
    CLine green;
    green.Color = kBarGreen;
    green.Width = 2;
    for (int i = 0; i < std::min(4, day.LastInterval); ++i) {
        const float xs = static_cast<float>(std::max(day.Start[i], 0)) * W / 86400;
        const int32_t end = day.End[i] == kStoredMidnight ? 86400 : std::min(day.End[i], 86400);
        const float xe = static_cast<float>(end) * W / 86400;
        const RectF r{xs, y0, xe - xs, h};
        g.FillRectangle(BrushSpec::SolidOf(kBarGreen), r);
        green.DrawRectF(g, r);
    }
}

std::vector<uint32_t> CCalendarPart::FillDayStates(TimeValue firstVisible, int months) const {
    std::vector<uint32_t> states;
    CBaseData* current = Table ? Table->GetCurrentObject() : nullptr;
    CCalendar* cal = dynamic_cast<CCalendar*>(current);
    if (!cal)
        if (auto* h = dynamic_cast<CHoliday*>(current)) cal = h->OwnerCalendar();
    if (!cal || months <= 0) return states;
    states.push_back(0);
    const int year = TIME::GetYear(firstVisible), month = TIME::GetMonth(firstVisible) + 1;
    for (int m = 1; m < months; ++m) {
        const TimeValue start = TIME::MakeTime(year, month + m, 1);
        const int days = std::min(31, TIME::DaysInMonth(TIME::GetYear(start), TIME::GetMonth(start) + 1));
        uint32_t bits = 0;
        for (int d = 1; d <= days; ++d) {
            const TimeValue t = start + static_cast<TimeValue>(d - 1) * 86400;
            if (cal->GetWorkTime(t, t + 86400) <= 0) bits |= 1u << (d - 1);
        }
        states.push_back(bits);
    }
    return states;
}

void CCalendarPart::PositionToolButtons() {
    CGANTT::PositionToolButtons();
    if (!GetHandle()) return;
    // The Gantt's own buttons have nothing to do here.
    if (PaletteButton) PaletteButton->Hide();
    for (wxBitmapButton* b : FilterButtons)
        if (b) b->Hide();
    RectF bar;
    GetLegendBandRect(bar);
    const float s = GetScreenScaleFactor();
    const bool shown = bar.Height > 0;
    for (int k = 0; k < 4; ++k) {
        CVexoStyleBtn* b = LegendButtons[static_cast<size_t>(k)];
        if (!b) continue;
        b->SetSize(static_cast<int>(21 * s + bar.X + 140 * s * static_cast<float>(k)), static_cast<int>(bar.Y),
                   static_cast<int>(140 * s), static_cast<int>(bar.Height) + 1);
        b->Show(shown);
    }
}

}  // namespace lumora
