// The exception days of a calendar row: a bar over each exception with its
// name after it and the calendar's label texts around it.
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "platform/Text.h"
#include "views/paint/StylePaint.h"
#include "views/placediagram/PlaceDiag.h"

namespace lumora {

void CPlaceDiag::DrawCalendarExceptions(BaseGraphics& g, int row, CCalendar& calendar) {
    RectF row0;
    GetRowRect(row0, row);
    CText font = LabelFont();
    font.LineAlignment = CText::Center;
    font.FormatFlags |= StringFormat::NoWrap;
    const auto& fields = ShowWeekTasks ? Data.WeekTaskTextField : Data.BarTextField;
    auto text = [&](int field) {
        std::wstring t;
        if (field > 0) calendar.GetFieldText(field, t);
        return t;
    };
    auto box = [&](float x, float w) {
        RectI r = RectFromRectF(RectF{x, row0.Y, w, row0.Height});
        return r;
    };
    for (int i = 0; i < calendar.GetExceptionCount(); ++i) {
        CHoliday& h = calendar.GetException(i);
        const float x0 = TimeToX(h.GetStart()), x1 = TimeToX(h.GetFinish());
        RectF r{x0, row0.Y, x1 - x0, row0.Height};
        CBar bar;
        static_cast<CFill&>(bar) = h.Fill;
        bar.StartSymbol.Kind = bar.EndSymbol.Kind = 4;
        bar.StartSymbol.Color = bar.EndSymbol.Color = ArgbBlack;
        DrawBar(g, r, bar, PlannedBarPos());
        font.Alignment = CText::Near;
        font.DrawString(g, h.Name, box(x1, 200));
        font.Alignment = CText::Far;
        font.DrawString(g, text(fields[0]), box(x0 - 200, 200));
        font.Alignment = CText::Center;
        font.DrawString(g, text(fields[1]), box((x0 + x1) / 2 - 100, 200));
        font.Alignment = CText::Near;
        font.DrawString(g, text(fields[2]), box(x1, 200));
    }
}

}  // namespace lumora
