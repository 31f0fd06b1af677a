// Archive records of calendars, days, weeks, exceptions and milestone lines,
// and the records of the calendar and milestone lists.
#include <algorithm>

#include "model/calendars/Calendar.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/core/StoredTime.h"
#include "model/core/TextUtil.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// The smallest calendar record: an empty name and the week.
constexpr size_t kMinCalendarBytes = 1 + 8 * 40;
// The smallest main-stream part of an exception or milestone record.
constexpr size_t kMinHolidayBytes = 1 + 4 + 8 + 8 + 40 + 1;

CDocumentLink DocOf(CBaseArray& list, CVexoArchive& ar) {
    if (CDocumentLink doc = list.GetReachableDoc()) return doc;
    return ar.Document;
}

// The count of a list record, logged and checked against what remains.
int32_t ReadListCount(CBaseArray& list, CVexoArchive& ar, size_t minBytes) {
    int32_t n = 0;
    ar >> n;
    WriteLog(Format(L"Loading Table %s Records:%d", list.GetTypeName(), n));
    if (n < 0) n = 0;
    ar.CheckCount(n, minBytes);
    return n;
}

void ReadFieldBlock(CBaseArray& list, CVexoArchive& ar) {
    int32_t stored = 0;
    ar >> stored;
    ReadFieldRecords(list, ar, stored, FieldRecordUse::DecimalsAndNames);
}

int32_t PropertyInt(const CBaseData& d, const wchar_t* name, bool& present) {
    std::wstring text;
    present = d.FindProperty(name, text) && !text.empty();
    return static_cast<int32_t>(LeadingInteger(text));
}

}  // namespace

// The exception list takes a copy of the exception's own fields only; the
// stored model-object part (id, times, links, comments, properties) is
// given to the copy as well, so that a load keeps what the file holds.
static void KeepStoredBase(CCalendar& calendar, const CHoliday& read) {
    for (int i = calendar.Exceptions.GetSize() - 1; i >= 0; --i) {
        CHoliday& h = calendar.Exceptions[i];
        if (h.StartDate != read.StartDate || h.FinishDate != read.FinishDate) continue;
        h.Id = read.Id;
        h.RowHeight = read.RowHeight;
        h.DurationUnit = read.DurationUnit;
        h.Created = read.Created;
        h.Changed = read.Changed;
        h.CopyBaseExtra(read);
        h.Properties = read.Properties;
        h.SetExtra18(read.Extra18());
        h.Extra20 = read.Extra20;
        h.SetFill(static_cast<const CBaseData&>(read).Fill());
        return;
    }
}

// --- Days and weeks ---

void CWorkWeek::Serialize(CVexoArchive& ar) {
    for (CWorkDay& d : Days) d.Serialize(ar);
    CalcWorkTimes();
}

void WorkDayData::Serialize(CVexoArchive& ar) {
    ar.Io(Name);
    Day.Serialize(ar);
}

void WorkWeekData::Serialize(CVexoArchive& ar) {
    ar.Io(Name);
    Week.Serialize(ar);
}

// --- Calendars ---

void CCalendar::Serialize(CVexoArchive& ar) {
    ar.Io(Name);
    WorkWeek.Serialize(ar);
    if (ar.Above(52)) {
        if (ar.IsStoring()) {
            ar << static_cast<int32_t>(Exceptions.GetSize());
            for (int i = 0; i < Exceptions.GetSize(); ++i) Exceptions[i].Serialize(ar);
        } else {
            const int32_t n = ReadRecordCount(ar, kMinHolidayBytes);
            Exceptions.RemoveAll();
            // The list is sorted and indexed once, after the last exception.
            Generating = 1;
            try {
                for (int32_t k = 0; k < n; ++k) {
                    CHoliday h;
                    h.Serialize(ar);
                    h.WorkDay.CalcWorkTime();
                    InsertException(h);
                    KeepStoredBase(*this, h);
                }
            } catch (...) {
                Generating = 0;
                BuildExceptionIndex();
                throw;
            }
            Generating = 0;
            BuildExceptionIndex();
        }
    }
    Fill.SerializeStyle(ar);
    Text.SerializeStyle(ar);
}

// --- Exceptions and milestone lines ---

void CHoliday::Serialize(CVexoArchive& ar) {
    CVexoArchive* rev300 = ar.LinkAbove(CVexoArchive::Rev300, 311);
    CVexoArchive* rev153 = ar.LinkAbove(CVexoArchive::Rev153, 152);

    if (ar.IsStoring()) {
        if (rev300) {
            // Values added to the record late travel as named texts.
            SetProperty(L"Memo", Memo);
            SetProperty(L"StartInd", Format(L"%d", StartInd));
            SetProperty(L"FinishInd", Format(L"%d", FinishInd));
            SetProperty(L"Angle", Format(L"%d", Angle));
            SetProperty(L"StartTask", Format(L"%d", StartTask));
            SetProperty(L"EndTask", Format(L"%d", EndTask));
            SetProperty(L"FullVertArea", Format(L"%d", FullVertArea ? 1 : 0));
            CBaseData::Serialize(*rev300);
        }
        const uint32_t choices = (static_cast<uint32_t>(Field16Choice) & 0xFFFFu) | (static_cast<uint32_t>(Field21Choice) << 16);
        ar << static_cast<uint8_t>(Field20Flag ? 1 : 0) << choices << StartDate << FinishDate;
        WorkDay.Serialize(ar);
        ar << Name;
        if (ar.Above(52)) Fill.SerializeStyle(ar);
        if (rev153) {
            Text.SerializeStyle(*rev153);
            *rev153 << static_cast<uint8_t>(IsMilestone ? 1 : 0);
            if (IsMilestone) {
                *rev153 << Field18Choice;
                for (int32_t v : Box) *rev153 << v;
                *rev153 << Field19Choice;
                for (int32_t v : Scale) *rev153 << v;
                *rev153 << Setting1 << Setting2;
            }
            *rev153 << Setting3;
        }
        return;
    }

    if (rev300) {
        CBaseData::Serialize(*rev300);
        std::wstring memo;
        if (FindProperty(L"Memo", memo)) Memo = memo;
        bool present = false;
        StartInd = static_cast<uint8_t>(std::clamp(PropertyInt(*this, L"StartInd", present), 0, 255));
        FinishInd = static_cast<uint8_t>(std::clamp(PropertyInt(*this, L"FinishInd", present), 0, 255));
        const int32_t angle = PropertyInt(*this, L"Angle", present);
        if (present) Angle = angle;
        const int32_t startTask = PropertyInt(*this, L"StartTask", present);
        if (present) StartTask = startTask;
        const int32_t endTask = PropertyInt(*this, L"EndTask", present);
        if (present) EndTask = endTask;
        std::wstring full;
        if (FindProperty(L"FullVertArea", full) && !full.empty()) FullVertArea = TextToBool(full) ? 1 : 0;
    }
    uint8_t flag = 0;
    uint32_t choices = 0;
    ar >> flag >> choices >> StartDate >> FinishDate;
    StartDate = ClampStoredTime(StartDate);
    FinishDate = ClampStoredTime(FinishDate);
    Field20Flag = flag != 0 ? 1 : 0;
    Field16Choice = static_cast<int32_t>(choices & 0xFFFFu);
    Field21Choice = static_cast<int32_t>(choices >> 16);
    WorkDay.Serialize(ar);
    ar >> Name;
    if (ar.Above(52)) Fill.SerializeStyle(ar);
    if (rev153) {
        Text.SerializeStyle(*rev153);
        uint8_t milestone = 0;
        *rev153 >> milestone;
        IsMilestone = milestone != 0 ? 1 : 0;
        if (IsMilestone) {
            *rev153 >> Field18Choice;
            for (int32_t& v : Box) *rev153 >> v;
            *rev153 >> Field19Choice;
            for (int32_t& v : Scale) *rev153 >> v;
            *rev153 >> Setting1 >> Setting2;
        }
        *rev153 >> Setting3;
    }
    // An exception covers whole days.
    if (!IsMilestone && FinishDate != 0) {
        const TimeValue end = DayStartOf(FinishDate) + kSecondsPerDay - 1;
        if (FinishDate != end) FinishDate = end;
    }
}

// --- The lists ---

void CCalArray::SerializeAll(CVexoArchive& ar) {
    CRecordDocument* doc = RecordOf(DocOf(*this, ar));
    const bool withFieldDefs = !(doc && doc->WithoutFieldDefs);
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(GetSize());
        if (withFieldDefs) WriteFieldRecords(*this, ar);
        for (int i = 0; i < GetSize(); ++i) GetCalendar(i)->Serialize(ar);
        return;
    }

    const bool discard = doc && doc->DiscardCalendars;
    if (!(doc && doc->MergeLoad) && !discard) RemoveAll();
    const int32_t n = ReadListCount(*this, ar, kMinCalendarBytes);
    if (withFieldDefs) ReadFieldBlock(*this, ar);
    for (int32_t i = 0; i < n; ++i) {
        auto* c = static_cast<CCalendar*>(NewElement());
        try {
            c->Serialize(ar);
        } catch (...) {
            delete c;
            throw;
        }
        if (discard) {
            delete c;
            continue;
        }
        InsertNamed(c, nullptr, nullptr, false);
        // The exceptions belong to the calendar by its new id.
        for (int k = 0; k < c->Exceptions.GetSize(); ++k) c->Exceptions[k].SetCalendarPtr(c);
    }
    if (!IsEmpty() && !GetDefault()) GetCalendar(0)->IsDefault = 1;
}

void CMilestoneArray::SerializeAll(CVexoArchive& ar) {
    CRecordDocument* doc = RecordOf(DocOf(*this, ar));
    const bool withFieldDefs = !(doc && doc->WithoutFieldDefs);
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(GetSize());
        if (withFieldDefs) WriteFieldRecords(*this, ar);
        for (int i = 0; i < GetSize(); ++i) GetLine(i)->Serialize(ar);
        return;
    }

    if (!(doc && doc->MergeLoad)) RemoveAll();
    const int32_t n = ReadListCount(*this, ar, kMinHolidayBytes);
    if (withFieldDefs) ReadFieldBlock(*this, ar);
    for (int32_t i = 0; i < n; ++i) {
        // The line is in the list before its record is read; names read
        // from the file are kept as they are.
        CHoliday* line = InsertNamed(static_cast<CHoliday*>(NewElement()));
        line->Serialize(ar);
    }
}

}  // namespace lumora
