// The resource's and the assignment's elements of the desktop scheduler's
// project XML.
#include <algorithm>
#include <cmath>
#include <string>

#include "model/calendars/Calendar.h"
#include "model/core/Values.h"
#include "model/schedule/ProjectXmlText.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/XmlWriter.h"

namespace lumora {

namespace {

bool NonZeroRate(double v) { return std::isfinite(v) && v != 0.0; }

std::wstring RateText(double v) {
    std::wstring t;
    CNumber(v).Format(t, 2, false, true);
    return t;
}

}  // namespace

bool CResourcePool::WriteMSPDI(void* writer, int) {
    auto* w = static_cast<IXmlWriter*>(writer);
    if (!w) return false;
    auto field = [&](int f) { return FieldText(f); };
    auto optional = [&](const wchar_t* name, int f) {
        const std::wstring t = field(f);
        if (!t.empty()) w->WriteElementString(name, t);
    };
    // In the schema's order: work as durations, rates and costs as
    // numbers, zeros as 0.
    auto number = [&](int f) {
        const double v = GetFieldValue(f);
        if (!std::isfinite(v) || v == 0.0) return std::wstring(L"0");
        std::wstring t;
        CNumber(v).Format(t, 2, false, true);
        return t;
    };
    auto hours = [&](int f) { return projxml::HoursText(GetFieldValue(f)); };
    w->WriteElementString(L"UID", field(1));
    w->WriteElementString(L"ID", field(1));
    optional(L"Name", 11);
    w->WriteElementString(L"Type", L"1");
    w->WriteElementString(L"IsNull", L"0");
    optional(L"Initials", 10);
    optional(L"Start", 36);
    optional(L"Finish", 37);
    w->WriteElementString(L"Work", hours(26));
    w->WriteElementString(L"ActualWork", hours(39));
    w->WriteElementString(L"RemainingWork", hours(174));
    // The resource's own price per hour; without one, what its work costs
    // an hour.
    w->WriteElementString(L"StandardRate", NonZeroRate(DefHourCost.Value) ? RateText(DefHourCost.Value) : number(35));
    w->WriteElementString(L"StandardRateFormat", L"2");
    w->WriteElementString(L"Cost", number(31));
    w->WriteElementString(L"ActualCost", number(44));
    w->WriteElementString(L"RemainingCost", number(179));
    CCalendar* calendar = GetCalendar();
    w->WriteElementString(L"CalendarUID", Format(L"%d", calendar ? calendar->Id : 1));
    optional(L"Notes", 14);
    return true;
}

bool CRes::WriteMSPDI(void* writer, int) {
    auto* w = static_cast<IXmlWriter*>(writer);
    if (!w) return false;
    using projxml::DurationText;
    using projxml::HoursText;
    using projxml::NonZero;
    std::wstring text;
    auto plain = [&](int f) {
        text.clear();
        GetFieldTextPlain(f, text);
        return text;
    };
    // In the schema's order.
    w->WriteElementString(L"UID", FieldText(1));
    if (Task) w->WriteElementString(L"TaskUID", Format(L"%d", AsItem(Task)->Id));
    if (Resource) w->WriteElementString(L"ResourceUID", Format(L"%d", Resource->Id));
    if (Act.Dur != 0) {
        const double pct = GetFieldValue(167);
        const long long whole = std::isfinite(pct) ? std::llround(std::clamp(pct, 0.0, 100.0)) : 0;
        w->WriteElementString(L"PercentWorkComplete", Format(L"%lld", whole));
    }
    if (NonZero(Act.Cost)) w->WriteElementString(L"ActualCost", plain(42));
    if (Act.Finish > 0) w->WriteElementString(L"ActualFinish", FieldText(48));
    if (Act.Start > 0) w->WriteElementString(L"ActualStart", FieldText(47));
    if (NonZero(Act.Hour)) w->WriteElementString(L"ActualWork", HoursText(Act.Hour));
    if (NonZero(Plan.Cost)) w->WriteElementString(L"Cost", plain(29));
    w->WriteElementString(L"Finish", FieldText(35));
    if (NonZero(Rem.Hour)) w->WriteElementString(L"RemainingWork", HoursText(Rem.Hour));
    w->WriteElementString(L"Start", FieldText(34));
    const double units = Plan.Crew();
    if (NonZero(units)) {
        std::wstring u;
        CNumber(units).Format(u, 4, false, true);
        w->WriteElementString(L"Units", u);
    }
    if (NonZero(Plan.Hour)) w->WriteElementString(L"Work", HoursText(Plan.Hour));
    const std::wstring unitHour = FieldText(26);
    if (!unitHour.empty()) {
        w->WriteStartElement(L"ExtendedAttribute");
        w->WriteElementString(L"FieldID", L"255885312");
        w->WriteElementString(L"Value", unitHour);
        w->WriteEndElement();
    }
    return true;
}

}  // namespace lumora
