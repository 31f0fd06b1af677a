// The project's header in the desktop scheduler's project XML.
#include <optional>
#include <string>

#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/core/TextUtil.h"
#include "model/schedule/project/Project.h"
#include "platform/Text.h"
#include "platform/XmlWriter.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

bool CProject::WriteMSPDI(void* writer, int) {
    auto* w = static_cast<IXmlWriter*>(writer);
    if (!w) return false;
    static const std::wstring kIso = L"%Y-%m-%dT%H:%M:%S";
    // Both the project list's and the task list's dates come out as ISO
    // dates and times; both formats are given back afterwards.
    std::optional<ValueGuard<std::wstring>> listFormat;
    if (pArray) listFormat.emplace(pArray->DateFormat, kIso);
    ValueGuard<std::wstring> taskFormat(Tasks.DateFormat, kIso);
    ValueGuard<std::wstring> programFormat(ProgramDateFormat, kIso);
    auto field = [&](int f) { return FieldText(f); };
    // The summary's schedule flag itself: its field text is a caption.
    const bool multiple = GetSummaryTask()->Schedule != 0;
    // The project's calendar: the document's default one.
    std::wstring calendar = L"1";
    if (CVexoDocBase* doc = Tasks.GetReachableDoc()) {
        if (CCalendar* def = doc->Calendars().GetDefault()) calendar = Format(L"%d", def->Id);
    }
    // In the order of the published schema.
    const std::pair<const wchar_t*, std::wstring> header[] = {
        {L"SaveVersion", L"14"},
        {L"Name", Name},
        {L"Title", field(14)},
        {L"Author", L"Karvo Lumora 3.5"},
        {L"CreationDate", field(6)},
        {L"ScheduleFromStart", L"1"},
        {L"StartDate", field(51)},
        {L"FinishDate", field(52)},
        {L"FYStartDate", L"1"},
        {L"CriticalSlackLimit", L"0"},
        {L"CurrencyDigits", L"2"},
        {L"CurrencySymbol", L"e"},
        {L"CurrencyCode", L"EUR"},
        {L"CurrencySymbolPosition", L"3"},
        {L"CalendarUID", calendar},
        {L"DefaultStartTime", L"08:00:00"},
        {L"DefaultFinishTime", L"17:00:00"},
        {L"MinutesPerDay", L"480"},
        {L"MinutesPerWeek", L"2400"},
        {L"DaysPerMonth", L"20"},
        {L"DurationFormat", L"7"},
        {L"WorkFormat", L"2"},
        {L"MultipleCriticalPaths", multiple ? L"1" : L"0"},
        {L"FiscalYearStart", L"1"},
        {L"WeekStartDay", L"1"},
        {L"StatusDate", field(589)},
    };
    for (const auto& [name, value] : header) {
        if (!value.empty()) w->WriteElementString(name, value);
    }
    w->WriteStartElement(L"ExtendedAttributes");
    w->WriteStartElement(L"ExtendedAttribute");
    w->WriteElementString(L"FieldID", L"188743752");
    w->WriteElementString(L"FieldName", L"Flag1");
    w->WriteElementString(L"Alias", L"Buffer_Task");
    w->WriteEndElement();
    w->WriteEndElement();
    return true;
}

}  // namespace lumora
