// The document's calendar list: its default calendar, copying, unique
// names, field catalogue and the calendar element of project XML.
#include "model/calendars/Calendar.h"
#include "model/records/FieldDef.h"
#include "model/records/UniqueNames.h"
#include "model/core/Globals.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/XmlWriter.h"

namespace lumora {

namespace {

CCalArray* g_applicationCalendars = nullptr;

// The calendar list's own field definitions; fields 0 to 4, 6 and 7 are the
// base definitions.
const NumberedFieldSpec kCalendarFields[] = {
    {5, {L"Dur_Unit", 32, nullptr, 0, 0, 7, nullptr}},
    {8, {L"BG_Style", 35, nullptr, 0, 0, 255, nullptr}},
    {10, {L"Name", 57645, nullptr, 0x10002013, 0, 255, L"Name"}},
    {11, {L"Monday", 57646, nullptr, 0x10000013, 0, 100, nullptr}},
    {12, {L"Tuesday", 57647, nullptr, 0x10000013, 0, 100, nullptr}},
    {13, {L"Wednesday", 57648, nullptr, 0x10000013, 0, 100, nullptr}},
    {14, {L"Thursday", 57649, nullptr, 0x10000013, 0, 100, nullptr}},
    {15, {L"Friday", 57650, nullptr, 0x10000013, 0, 100, nullptr}},
    {16, {L"Saturday", 57651, nullptr, 0x10000013, 0, 100, nullptr}},
    {17, {L"Sunday", 57652, nullptr, 0x10000013, 0, 100, nullptr}},
    {18, {L"Week", 36, nullptr, 0x10000012, 0, 255, nullptr}},
    {19, {L"Area", 37, nullptr, 0x10040103, 0, 51, nullptr}},
    {20, {L"Font", 38, nullptr, 0x10020103, 0, 51, nullptr}},
};

std::wstring ClockText(int32_t seconds) {
    if (seconds < 0) seconds = 0;
    if (seconds >= kStoredMidnight) return L"24:00:00";
    return Format(L"%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

void WriteWorkingTimes(IXmlWriter& w, const CWorkDay& day) {
    w.WriteStartElement(L"WorkingTimes");
    for (int i = 0; i < 4; ++i) {
        if (day.IsUnused(i)) continue;
        w.WriteStartElement(L"WorkingTime");
        w.WriteElementString(L"FromTime", ClockText(day.Start[i]));
        w.WriteElementString(L"ToTime", ClockText(day.End[i]));
        w.WriteEndElement();
    }
    w.WriteEndElement();
}

}  // namespace

// --- Unique names of outline collections ---

std::wstring CHierArray::MakeUniqueName(const std::wstring& name) { return CUniqueNames(*this).Take(name); }

CBaseHier* CHierArray::InsertNamed(CBaseHier* item, CBaseHier* before, CBaseHier* after, bool recordUndo) {
    if (!item) return nullptr;
    const std::wstring name = item->FieldText(10);
    std::wstring unique = MakeUniqueName(name);
    if (unique != name) item->SetFieldText(10, unique);
    return Insert(item, before, after, recordUndo);
}

// --- CCalArray ---

void CCalArray::SetApplicationCalendars(CCalArray* list) { g_applicationCalendars = list; }

CCalArray* CCalArray::ApplicationCalendars() { return g_applicationCalendars; }

void CCalArray::GetClassName(std::wstring& text) { text = LoadResString(729); }

void CCalArray::GetFieldDef(int field, CFieldDef* def) {
    FillBaseFieldDef(field, def);
    if (const FieldSpec* row = FindFieldSpec(kCalendarFields, field)) {
        def->Reset();
        ApplyFieldSpec(*row, def);
    }
    FinishFieldDef(field, def);
}

void CCalArray::GetDefaultColumns(std::vector<DefaultColumn>& columns) {
    columns.clear();
    for (int field : {0, 1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) columns.push_back({field, 40});
}

CCalendar* CCalArray::GetDefault() const {
    for (CBaseData* d : *this) {
        auto* c = static_cast<CCalendar*>(d);
        if (c->IsDefault) return c;
    }
    return nullptr;
}

void CCalArray::CopyFrom(const CCalArray& other) {
    // The names are read once for all the copies, not once per copy.
    CUniqueNames names(*this);
    for (CBaseData* d : other) {
        auto* c = static_cast<CCalendar*>(NewElement());
        c->CopyFrom(*static_cast<const CCalendar*>(d));
        c->Name = names.Take(c->Name);
        Insert(c, nullptr, nullptr, false);
        for (int k = 0; k < c->Exceptions.GetSize(); ++k) c->Exceptions[k].SetCalendarPtr(c);
    }
}

void CCalArray::EnsureDefault() {
    if (!IsEmpty()) return;
    CCalArray* app = ApplicationCalendars();
    if (app && app != this && !app->IsEmpty()) {
        CopyFrom(*app);
        return;
    }
    auto* c = static_cast<CCalendar*>(NewElement());
    c->IsDefault = 1;
    c->Name = MakeUniqueName(LoadResString(49));
    Insert(c, nullptr, nullptr, false);
}

void CCalArray::RemoveNonDefault() {
    // One notice for the lot, not one a calendar: each walks the
    // document's records.
    bool removed = false;
    for (int i = GetSize() - 1; i >= 0; --i) {
        if (i >= GetSize()) continue;
        auto* c = GetCalendar(i);
        if (!c->IsDefault) {
            CHierArray::RemoveItem(c, false);
            removed = true;
        }
    }
    if (removed) Removed();
}

void CCalArray::RemoveItem(CBaseHier* item, bool recordUndo) {
    CHierArray::RemoveItem(item, recordUndo);
    Removed();
}

void CCalArray::RemoveAllItems(bool update) {
    const bool had = GetSize() > 0;
    CHierArray::RemoveAllItems(update);
    if (had) Removed();
}

int CCalArray::RemoveAll() {
    const bool had = GetSize() > 0;
    const int n = CHierArray::RemoveAll();
    if (had) Removed();
    return n;
}

std::vector<std::pair<int32_t, int32_t>> CCalArray::CompactIds() {
    std::vector<std::pair<int32_t, int32_t>> changes;
    for (int i = 0; i < GetSize(); ++i) {
        CCalendar* c = GetCalendar(i);
        const int32_t id = i + 1;
        if (c->Id == id) continue;
        changes.emplace_back(c->Id, id);
        c->Id = id;
        for (int k = 0; k < c->Exceptions.GetSize(); ++k) c->Exceptions[k].SetCalendarPtr(c);
    }
    if (!changes.empty()) RecalcMaxId();
    return changes;
}

// --- Project XML ---

bool CCalendar::WriteMSPDI(void* writer, int) {
    auto* w = static_cast<IXmlWriter*>(writer);
    if (!w) return false;
    ValueGuard<std::wstring> dateFormat(ProgramDateFormat, L"%Y-%m-%dT%H:%M:%S");
    w->WriteElementString(L"UID", FieldText(1));
    w->WriteElementString(L"Name", FieldText(10));
    w->WriteElementString(L"IsBaseCalendar", IsDefault ? L"1" : L"0");
    std::wstring base = L"-1";
    if (!IsDefault) {
        auto* list = dynamic_cast<CCalArray*>(pArray);
        if (CCalendar* def = list ? list->GetDefault() : nullptr) base = Format(L"%d", def->Id);
    }
    w->WriteElementString(L"BaseCalendarUID", base);

    w->WriteStartElement(L"WeekDays");
    for (int d = 1; d <= 7; ++d) {
        const CWorkDay& day = WorkWeek.Days[d];
        w->WriteStartElement(L"WeekDay");
        w->WriteElementString(L"DayType", Format(L"%d", d == 7 ? 1 : d + 1));
        if (day.WorkSeconds <= 0) {
            w->WriteElementString(L"DayWorking", L"0");
        } else {
            w->WriteElementString(L"DayWorking", L"1");
            WriteWorkingTimes(*w, day);
        }
        w->WriteEndElement();
    }
    w->WriteEndElement();

    w->WriteStartElement(L"Exceptions");
    for (int i = 0; i < Exceptions.GetSize(); ++i) {
        CHoliday& h = Exceptions[i];
        w->WriteStartElement(L"Exception");
        w->WriteElementString(L"EnteredByOccurrences", L"0");
        w->WriteStartElement(L"TimePeriod");
        w->WriteElementString(L"FromDate", h.FieldText(10));
        w->WriteElementString(L"ToDate", h.FieldText(11));
        w->WriteEndElement();
        // In the schema's order; the fill is the program's own addition.
        w->WriteElementString(L"Occurrences", L"1");
        w->WriteElementString(L"Name", h.Name);
        w->WriteElementString(L"Type", L"1");
        w->WriteElementString(L"DayWorking", h.WorkDay.WorkSeconds > 0 ? L"1" : L"0");
        if (h.WorkDay.WorkSeconds > 0) WriteWorkingTimes(*w, h.WorkDay);
        if (!PlainProjectXml) w->WriteElementString(L"Fill", h.Fill.ToString(true));
        w->WriteEndElement();
    }
    w->WriteEndElement();
    return true;
}

}  // namespace lumora
