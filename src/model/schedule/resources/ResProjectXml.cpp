// The resource's and the assignment's elements of the desktop scheduler's
// project XML.
#include <string>

#include "model/calendars/Calendar.h"
#include "model/core/Values.h"
#include "model/schedule/ProjectXmlText.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "platform/XmlWriter.h"

namespace lumora {

bool CResourcePool::WriteMSPDI(void* writer, int) {
    auto* w = static_cast<IXmlWriter*>(writer);
    if (!w) return false;
    auto field = [&](int f) { return FieldText(f); };
    auto optional = [&](const wchar_t* name, int f) {
        const std::wstring t = field(f);
        if (!t.empty()) w->WriteElementString(name, t);
    };
    w->WriteElementString(L"UID", field(1));
    w->WriteElementString(L"ID", field(1));
    optional(L"Name", 11);
    optional(L"Notes", 14);
    w->WriteElementString(L"Type", L"1");
    w->WriteElementString(L"IsNull", L"0");
    optional(L"Initials", 10);
    w->WriteElementString(L"Work", field(26));
    w->WriteElementString(L"ActualWork", field(39));
    w->WriteElementString(L"RemainingWork", field(174));
    w->WriteElementString(L"StandardRate", field(35));
    w->WriteElementString(L"StandardRateFormat", L"2");
    CCalendar* calendar = GetCalendar();
    w->WriteElementString(L"CalendarUID", Format(L"%d", calendar ? calendar->Id : 1));
    w->WriteElementString(L"Cost", field(31));
    w->WriteElementString(L"ActualCost", field(44));
    w->WriteElementString(L"RemainingCost", field(179));
    w->WriteElementString(L"Start", field(36));
    w->WriteElementString(L"Finish", field(37));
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
    w->WriteElementString(L"UID", FieldText(1));
    if (Task) w->WriteElementString(L"TaskUID", Format(L"%d", Task->Id));
    if (Resource) w->WriteElementString(L"ResourceUID", Format(L"%d", Resource->Id));
    w->WriteElementString(L"Start", FieldText(34));
    w->WriteElementString(L"Finish", FieldText(35));
    const double units = Plan.Crew();
    if (NonZero(units)) {
        std::wstring u;
        CNumber(units).Format(u, 4, false, true);
        w->WriteElementString(L"Units", u);
    }
    if (NonZero(Plan.Cost)) w->WriteElementString(L"Cost", plain(29));
    if (Act.Start > 0) w->WriteElementString(L"ActualStart", FieldText(47));
    if (Act.Finish > 0) w->WriteElementString(L"ActualFinish", FieldText(48));
    if (NonZero(Act.Cost)) w->WriteElementString(L"ActualCost", plain(42));
    if (NonZero(Act.Hour)) w->WriteElementString(L"ActualWork", HoursText(Act.Hour));
    if (NonZero(Rem.Hour)) w->WriteElementString(L"RemainingWork", HoursText(Rem.Hour));
    if (Rem.Dur != 0) w->WriteElementString(L"RemainingDuration", DurationText(Rem.Dur));
    if (Act.Dur != 0) w->WriteElementString(L"PercentWorkComplete", FieldText(167));
    if (NonZero(Plan.Hour)) w->WriteElementString(L"Work", HoursText(Plan.Hour));
    w->WriteStartElement(L"ExtendedAttribute");
    w->WriteElementString(L"FieldID", L"255885312");
    w->WriteElementString(L"FieldName", L"UnitHour");
    w->WriteElementString(L"Value", FieldText(26));
    w->WriteEndElement();
    return true;
}

}  // namespace lumora
