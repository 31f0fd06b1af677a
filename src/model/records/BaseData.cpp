#include "model/records/BaseData.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/FieldDef.h"
#include "model/records/FieldTextIn.h"
#include "model/records/Filter.h"
#include "model/records/RecordDocument.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "model/records/ViewPartQuery.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CHyperLink, CObject)
LUMORA_IMPLEMENT_DYNCREATE(CComment, CObject)
LUMORA_IMPLEMENT_DYNCREATE(StringData, CObject)
LUMORA_IMPLEMENT_DYNCREATE(CStringData3, CObject)
LUMORA_IMPLEMENT_DYNCREATE(CBaseData, CObject)

thread_local int CBaseData::s_expandDepth = 0;

namespace {
// The unit down to which a date format shows a time: a day for day, month
// and year, an hour, a minute or a second with them; 0 for a format of any
// other specifier, which only its text reduces. The last format asked is
// kept: a filter asks for one collection's format row after row.
TimeValue ShownDateUnit(const std::wstring& format) {
    thread_local std::wstring last;
    thread_local TimeValue unit = 0;
    thread_local bool known = false;
    if (known && format == last) return unit;
    bool day = false, month = false, year = false, hour = false, minute = false, second = false, other = false;
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != L'%') continue;
        switch (format[++i]) {
            case L'd':
            case L'e': day = true; break;
            case L'm': month = true; break;
            case L'y':
            case L'Y': year = true; break;
            case L'H': hour = true; break;
            case L'M': minute = true; break;
            case L'S': second = true; break;
            case L'%': break;
            default: other = true; break;
        }
    }
    unit = 0;
    if (!other && day && month && year && (!minute || hour) && (!second || minute))
        unit = second ? 1 : minute ? 60 : hour ? 3600 : 86400;
    last = format;
    known = true;
    return unit;
}

// String identifiers of the unit texts of units 0 to 7.
constexpr int kUnitStringIds[8] = {110, 52, 53, 54, 55, 56, 57, 58};

std::wstring UnitText(int unit) {
    if (unit < 0 || unit > 7) unit = 4;
    return LoadResString(kUnitStringIds[unit]);
}

// Splits a condition's value text into list items at ";" (";" alone is one
// empty item).
std::vector<std::wstring> ConditionItems(const std::wstring& value) {
    std::vector<std::wstring> items;
    if (value == L";") {
        items.emplace_back();
        return items;
    }
    size_t start = 0;
    for (size_t k = 0; k <= value.size(); ++k) {
        if (k == value.size() || value[k] == L';') {
            if (k > start) items.push_back(value.substr(start, k - start));
            start = k + 1;
        }
    }
    return items;
}

bool IsListText(const std::wstring& value) { return value.find(L';') != std::wstring::npos; }

}  // namespace

CBaseData::CBaseData() {
    Created = TIME::Now();
    Changed = Created;
}

CBaseData::~CBaseData() = default;

bool CBaseData::IsLocked() const {
    return (Flags & FlagLocked) != 0 || (pArray && (pArray->ArrayFlags & FlagLocked) != 0);
}

// --- Slots ---

void CBaseData::SerializeState(CVexoArchive&) {}

void CBaseData::SerializeWith(CVexoArchive& ar, bool) { Serialize(ar); }

bool CBaseData::IsFieldEditable(int field) {
    CBaseArray* a = GetFieldArray();
    return a ? a->IsFieldEditable(field) : true;
}

TimeValue CBaseData::SetModifiedTime(TimeValue time) {
    Modified = true;
    Changed = time != 0 ? time : TIME::Now();
    return Changed;
}

namespace {

std::atomic<const CVexoDocBase*> g_scopeDoc{nullptr};
std::atomic<CCalendarRecord*> g_scopeCalendar{nullptr};

}  // namespace

DefaultCalendarScope::DefaultCalendarScope(const CDocumentLink& doc)
    : previousDoc_(g_scopeDoc.load()), previousCal_(g_scopeCalendar.load()) {
    // Only a list whose first entry is a calendar: the other cases keep
    // their own answers (an exception for an empty list).
    CCalendarRecord* first = nullptr;
    CRecordDocument* records = RecordOf(doc);
    if (records && records->CalendarList().GetSize() > 0) first = CalendarRecordOf(records->CalendarList().GetAt(0));
    g_scopeDoc.store(first ? doc.Get() : nullptr);
    g_scopeCalendar.store(first);
}

DefaultCalendarScope::~DefaultCalendarScope() {
    g_scopeDoc.store(previousDoc_);
    g_scopeCalendar.store(previousCal_);
}

CCalendarRecord* DefaultCalendarScope::Find(const CVexoDocBase* doc) {
    return doc && g_scopeDoc.load(std::memory_order_relaxed) == doc ? g_scopeCalendar.load(std::memory_order_relaxed) : nullptr;
}

namespace {

// The rest of the calendar look-up (the element's own calendar by id, the
// document's default, the project's), kept out of line so that the common answers (the cache,
// the default calendar of a run) take few instructions.
[[gnu::noinline]] CCalendarRecord* ResolveCalendar(CBaseData& self);

// CBaseArray::GetReachableDoc, inline for the look-up that every work-time
// computation of a run makes.
inline CDocumentLink ReachableDocOf(const CBaseArray& a) {
    if (a.Document) return a.Document;
    CProjectRecord* project = RecordOf(a.Project);
    return project && project->pArray ? project->pArray->Document : nullptr;
}

}  // namespace

CCalendarRecord* CBaseData::GetCalendarRecord() {
    // While documents load, import or apply undo, cached calendars may be
    //    stale.
    if (CalendarCacheBypass.load() > 0) CalendarCache.store(nullptr);
    // A calendar already found.
    if (CCalendarRecord* c = CalendarCache.load()) return c;
    // Without a calendar of its own, an element of the document that a run
    // holds the default for gets that default.
    if (CalendarId < 0 && pArray) {
        if (CCalendarRecord* held = DefaultCalendarScope::Find(ReachableDocOf(*pArray))) {
            if (GetTypeCode(nullptr) != 0) return held;
        }
    }
    return ResolveCalendar(*this);
}

namespace {

CCalendarRecord* ResolveCalendar(CBaseData& self) {
    CBaseArray* const pArray = self.pArray;
    CProjectRecord* project = pArray ? RecordOf(pArray->Project) : nullptr;
    // Our own calendar, by id.
    if (self.CalendarId >= 0 && pArray && project) {
        CRecordDocument* doc = RecordOf(project->GetDoc());
        if (doc) {
            CBaseData* found = doc->CalendarList().FindById(self.CalendarId);
            if (CCalendarRecord* cal = CalendarRecordOf(found)) {
                // Only the atomic cache is published: the calendar found
                // carries our id already, and runs read this from many
                // threads.
                self.CalendarCache.store(cal);
                return cal;
            }
        }
    }
    // The document's default calendar, else the project's.
    if (pArray && self.GetTypeCode(nullptr) != 0) {
        CDocumentLink doc = self.GetDoc();
        if (doc) {
            if (CCalendarRecord* held = DefaultCalendarScope::Find(doc)) return held;
            CBaseArray& cals = RecordOf(doc)->CalendarList();
            if (cals.GetSize() == 0) throw CInvalidArgException("the document has no calendars");
            if (CCalendarRecord* first = CalendarRecordOf(cals.GetAt(0))) return first;
        }
        if (project && static_cast<CBaseData*>(project) != &self) {
            if (CCalendarRecord* c = project->CalendarCache.load()) return c;
            if (CCalendarRecord* c = project->GetCalendarRecord()) return c;
        }
        CRecordDocument* arrayDoc = RecordOf(pArray->Document);
        if (!arrayDoc) return nullptr;
        if (arrayDoc->CalendarList().GetSize() == 0) return nullptr;
        return CalendarRecordOf(arrayDoc->CalendarList().GetAt(0));
    }
    // Objects outside any collection use the active document's calendar.
    CRecordDocument* active = RecordOf(ActiveDocument());
    if (!active) return nullptr;
    if (active->CalendarList().GetSize() == 0) throw CInvalidArgException("the active document has no calendars");
    return CalendarRecordOf(active->CalendarList().GetAt(0));
}

}  // namespace

int CBaseData::GetTypeCode(std::wstring* name) {
    if (name) name->clear();
    return 0;
}

int CBaseData::GetFieldCount() {
    CBaseArray* a = GetFieldArray();
    return a ? a->GetFieldCount() : 0;
}

void CBaseData::GetFieldDef(int field, CFieldDef* def) {
    if (CBaseArray* a = GetFieldArray()) a->GetFieldDef(field, def);
}

void CBaseData::GetFieldName(int field, std::wstring& text) {
    if (CBaseArray* a = GetFieldArray()) a->GetFieldName(field, text);
}

std::wstring& CBaseData::GetFieldCaptionRef(int field) {
    CBaseArray* a = GetFieldArray();
    if (!a) throw CInvalidArgException("object has no collection");
    return a->GetCaptionRef(field);
}

int CBaseData::GetValueCount(int field) {
    CBaseArray* a = GetFieldArray();
    return a ? a->GetValueCount(field) : 0;
}

bool CBaseData::GetValueText(int field, int index, std::wstring& text) {
    CBaseArray* a = GetFieldArray();
    return a ? a->GetValueText(field, index, text) : false;
}

void CBaseData::GetStyleOf(int field, CDrawing& style) {
    if (field != BaseField::BGStyle) return;
    if (auto* fill = dynamic_cast<CFill*>(&style)) *fill = Fill();
}

TimeValue CBaseData::GetDateValue(int field, TimeValue* out) {
    TimeValue t = 0;
    if (GetFormulaDate(field, t)) {
    } else if (field == BaseField::Created) {
        t = Created;
    } else if (field == BaseField::Changed) {
        t = Changed;
    } else {
        std::wstring text;
        GetFieldText(field, text);
        if (!text.empty() && text != L"01.01.70") t = TIME::Parse(text);
    }
    if (out) *out = t;
    return t;
}

double CBaseData::GetFieldValue(int field, double* out) {
    double v = 0;
    if (GetFormulaValue(field, v)) {
        if (out) *out = v;
        return v;
    }
    switch (field) {
        case BaseField::ID: v = Id; break;
        case BaseField::CalendarUID:
        case BaseField::ProjName:
        case BaseField::DurUnit: v = 0.0; break;
        default: {
            std::wstring text;
            GetFieldText(field, text);
            v = TextToDouble(text);
            break;
        }
    }
    if (out) *out = v;
    return v;
}

int CBaseData::GetFieldText(int field, std::wstring& text) {
    if (GetFormulaText(field, text)) return 1;
    switch (field) {
        case BaseField::QumoID: text = QumoId(); break;
        case BaseField::ID: text = Format(L"%ld", Id); break;
        case BaseField::CalendarUID:
            if (CCalendarRecord* c = GetCalendarRecord()) text = c->Name;
            break;
        case BaseField::ProjName:
            if (CProjectRecord* p = RecordOf(Proj())) text = p->Name;
            break;
        case BaseField::DurUnit:
            text = TextMode->Numeric ? Format(L"%d", DurationUnit) : UnitText(DurationUnit);
            break;
        case BaseField::Created:
        case BaseField::Changed: {
            TimeValue stamp = field == BaseField::Created ? Created : Changed;
            if (pArray && stamp > 0) text = TIME::Format(stamp, pArray->DateFormat);
            break;
        }
        default: break;
    }
    return 1;
}

bool CBaseData::GetRatioTerms(int, double&, double&, TimeValue, TimeValue) { return false; }

bool CBaseData::SetFieldTextPlain(int field, std::wstring& text) { return SetFieldText(field, text); }

int CBaseData::GetFieldTextPlain(int field, std::wstring& text) { return GetFieldText(field, text); }

int FieldTextIn(CBaseData& element, int field, std::wstring& text, const TextForm& form) {
    TextFormScope in(form);
    return element.GetFieldText(field, text);
}

bool SetFieldTextIn(CBaseData& element, int field, std::wstring& text, const TextForm& form) {
    TextFormScope in(form);
    return element.SetFieldText(field, text);
}

void CBaseData::SetStyleOf(int field, const CDrawing& style) {
    if (field != BaseField::BGStyle) return;
    if (const auto* fill = dynamic_cast<const CFill*>(&style)) SetFill(*fill);
}

bool CBaseData::SetDateValue(int, TimeValue) { return true; }

bool CBaseData::SetFieldValue(int, double) { return true; }

bool CBaseData::SetFieldText(int field, std::wstring& text) {
    switch (field) {
        case BaseField::QumoID:
            if (!ServerIdProtection) SetQumoId(text);
            break;
        case BaseField::ID: {
            int newId = static_cast<int>(LeadingInteger(text));
            if (ExchangeUniqueIds && pArray) {
                if (pArray->IsFieldValueUnique(this, BaseField::ID, text)) Id = newId;
            } else {
                Id = newId;
            }
            break;
        }
        case BaseField::RN: Index = static_cast<int>(LeadingInteger(text)); break;
        case BaseField::CalendarUID: {
            CRecordDocument* doc = pArray ? RecordOf(pArray->GetReachableDoc()) : nullptr;
            auto fromNumber = [&] {
                long long n = LeadingInteger(text);
                CalendarId = n < 1 ? -1 : static_cast<int32_t>(n);
                CalendarCache.store(nullptr);
            };
            if (!doc) {
                fromNumber();
                break;
            }
            doc->SetRecalcFlag();
            CBaseArray& cals = doc->CalendarList();
            for (int i = 0; i < cals.GetSize(); ++i) {
                CCalendarRecord* cal = CalendarRecordOf(cals.GetAt(i));
                if (cal && EqualsNoCase(cal->Name, text)) {
                    CalendarCache.store(nullptr);
                    CalendarId = cal->Id;
                    ReapplyDuration();
                    return true;
                }
            }
            fromNumber();
            break;
        }
        case BaseField::ProjName:
            if (CProjectRecord* p = RecordOf(Proj())) text = p->Name;
            break;
        case BaseField::DurUnit: {
            int unit = -1;
            if (TextMode->Numeric) {
                unit = static_cast<int>(LeadingInteger(text));
            } else {
                for (int u = 0; u < 8; ++u) {
                    if (text == LoadResString(kUnitStringIds[u])) {
                        unit = u;
                        break;
                    }
                }
            }
            DurationUnit = (unit < 0 || unit > 7) ? 4 : unit;
            break;
        }
        case BaseField::Created:
        case BaseField::Changed: {
            // Read-only: the text becomes the stamp as it is shown.
            TimeValue stamp = field == BaseField::Created ? Created : Changed;
            if (pArray && stamp > 0) text = TIME::Format(stamp, pArray->DateFormat);
            break;
        }
        default: break;
    }
    return true;
}

// --- View-part filtering ---

bool CBaseData::IsShownInViewPart(const std::vector<CQFilter*>* conditions, CViewPartQuery* viewPart, int treeMode,
                                  bool skipOutline, bool progressTest) {
    const int type = GetTypeCode(nullptr);
    // Hidden under a collapsed ancestor.
    if (!skipOutline && type != DataType::Milestone && viewPart) {
        if (auto* h = dynamic_cast<CBaseHier*>(this)) {
            for (CBaseHier* p = h->Parent; p; p = p->Parent) {
                if (viewPart->ContainsElementId(p)) return false;
                if (p->Parent == p) break;
            }
        }
    }
    if (viewPart) {
        // Progress switches of the display settings.
        if (progressTest && viewPart->HasDisplaySettings() && (type == DataType::Task || type == DataType::Assignment)) {
            int state = GetProgressState();
            if (state == 0 && !viewPart->ShowNotStarted()) return false;
            if (state == 1 && !viewPart->ShowStarted()) return false;
            if (state == 2 && !viewPart->ShowFinished()) return false;
        }
        // Explicit elements.
        if (const auto* list = viewPart->ExplicitElements(); list && !list->empty()) {
            if (std::find(list->begin(), list->end(), this) == list->end()) return false;
        }
        // Related elements of the window.
        if (viewPart->HasWindow()) {
            if (const auto* related = viewPart->RelatedElements(); related && !related->empty()) {
                bool any = false;
                for (CBaseData* e : *related) {
                    if (e && IsRelatedTo(e->GetTypeCode(nullptr), e, viewPart->RelationDepth(), 0)) {
                        any = true;
                        break;
                    }
                }
                if (!any) return false;
            }
        }
        // Item tree.
        if ((treeMode == 1 || treeMode == 2) && viewPart->TreeApplies()) {
            int flags = viewPart->TreeModeFlags();
            bool applies = (treeMode == 2 && (flags & 2)) || (treeMode == 1 && !(flags & 2));
            if (applies) {
                bool passes = viewPart->TreePassesFilter(this);
                if ((flags & 1) ? passes : !passes) return false;
            }
        }
        // Current group of a grouped table.
        if (const auto* group = viewPart->CurrentGroupElements()) {
            if (std::find(group->begin(), group->end(), this) == group->end()) return false;
        }
    }
    // Conditions.
    if (!conditions || conditions->empty()) return true;
    struct Record {
        int field;
        bool result;
        int op;
    };
    // A few conditions, row after row: no allocation for each row.
    Record small[8];
    std::vector<Record> large;
    if (conditions->size() > std::size(small)) large.resize(conditions->size());
    Record* const records = large.empty() ? small : large.data();
    size_t count = 0;
    for (const CQFilter* c : *conditions) {
        if (!c) continue;
        bool result;
        if (c->Operator == CQFilter::Marked && viewPart) {
            result = false;
            const auto* ids = viewPart->MarkedIds();
            const auto* projects = viewPart->MarkedProjectNumbers();
            if (ids) {
                for (size_t k = 0; k < ids->size(); ++k) {
                    if ((*ids)[k] != Id) continue;
                    if (projects && k < projects->size()) {
                        int pn = (*projects)[k];
                        CProjectRecord* p = pArray ? RecordOf(pArray->Project) : nullptr;
                        if (pn != 0 && (!p || pn != p->SubProjectNo)) continue;
                    }
                    result = true;
                    break;
                }
            }
        } else {
            result = MatchesCondition(c);
        }
        // A condition that must hold and does not decides at once.
        if (!result && !CQFilter::IsAlternativeOperator(c->Operator)) return false;
        records[count++] = {c->Field, result, c->Operator};
    }
    if (count == 0) return true;
    // By field: the alternatives (equal, begins with, contains, ends with)
    // are joined with OR, every other condition must hold beside them.
    // By field, keeping the order of equals (an insertion sort: a set holds
    // a handful of conditions, and it asks for no buffer).
    for (size_t i = 1; i < count; ++i)
        for (size_t k = i; k > 0 && records[k - 1].field > records[k].field; --k) std::swap(records[k - 1], records[k]);
    for (size_t i = 0; i < count;) {
        size_t j = i;
        bool anyAlternative = false, alternativeHolds = false;
        for (; j < count && records[j].field == records[i].field; ++j) {
            if (CQFilter::IsAlternativeOperator(records[j].op)) {
                anyAlternative = true;
                alternativeHolds = alternativeHolds || records[j].result;
            } else if (!records[j].result) {
                return false;
            }
        }
        if (anyAlternative && !alternativeHolds) return false;
        i = j;
    }
    return true;
}

bool CBaseData::MatchesCondition(const CQFilter* c) {
    if (!c) return true;
    const bool neg = c->Negate;
    const int op = c->Operator;
    auto apply = [neg](bool v) { return neg ? !v : v; };

    switch (c->ValueKind) {
        case CQFilter::TypeDate: {
            // Compared at the precision of the displayed date.
            TimeValue t = GetDateValue(c->Field);
            static const std::wstring kDefault = L"%d.%m.%y";
            const std::wstring& fmt = pArray && !pArray->DateFormat.empty() ? pArray->DateFormat : kDefault;
            TimeValue shown = 0;
            if (t != 0) {
                // A plain day, month and year format (with the time down to
                // some unit) reduces by arithmetic; any other by its text.
                const TimeValue unit = ShownDateUnit(fmt);
                shown = unit > 0 && t > 0 && t < TIME::MaxTime ? t - t % unit : TIME::Parse(TIME::Format(t, fmt), fmt);
            }
            switch (op) {
                case CQFilter::Equal: return apply(shown == c->DateValue);
                case CQFilter::NotEqual: return apply(shown != c->DateValue);
                case CQFilter::AtMost:
                case CQFilter::AtMost2: return apply(shown <= c->DateValue);
                case CQFilter::AtLeast:
                case CQFilter::AtLeast2: return apply(shown >= c->DateValue);
                case CQFilter::Between: return apply(shown >= c->DateValue && shown <= c->DateValue2);
                default: return false;
            }
        }
        case CQFilter::TypeText: {
            std::wstring text;
            GetFieldText(c->Field, text);
            switch (op) {
                case CQFilter::BeginsWith:
                    return apply(c->MatchCase ? text.compare(0, c->Value.size(), c->Value) == 0 && text.size() >= c->Value.size()
                                              : StartsWithNoCase(text, c->Value));
                case CQFilter::ContainsText:
                    return apply(c->MatchCase ? text.find(c->Value) != std::wstring::npos : ContainsNoCase(text, c->Value));
                case CQFilter::EndsWith:
                    return apply(c->MatchCase ? text.size() >= c->Value.size() &&
                                                    text.compare(text.size() - c->Value.size(), c->Value.size(), c->Value) == 0
                                              : EndsWithNoCase(text, c->Value));
                case CQFilter::Equal:
                case CQFilter::Equal2:
                case CQFilter::NotEqual:
                case CQFilter::NotEqual2: {
                    // Equal to one alternative, or different from all of them.
                    const bool equal = op == 1 || op == 16;
                    bool any = false;
                    if (!IsListText(c->Value)) any = EqualsNoCase(text, c->Value);
                    else
                        for (const auto& item : ConditionItems(c->Value)) any = any || EqualsNoCase(text, item);
                    return apply(any == equal);
                }
                case CQFilter::Between: {
                    std::wstring t = ToLower(text);
                    return apply(t >= ToLower(c->Value) && t <= ToLower(c->Value2));
                }
                case CQFilter::AtMost:
                case CQFilter::AtMost2: return apply(ToLower(text) <= ToLower(c->Value));
                case CQFilter::AtLeast:
                case CQFilter::AtLeast2: return apply(ToLower(text) >= ToLower(c->Value));
                default: return false;
            }
        }
        case CQFilter::TypeNumber: {
            std::wstring text;
            GetFieldText(c->Field, text);
            double v = TextToDouble(text);
            switch (op) {
                case CQFilter::Equal:
                case CQFilter::Equal2:
                case CQFilter::NotEqual:
                case CQFilter::NotEqual2: {
                    const bool equal = op == 1 || op == 16;
                    bool any = false;
                    if (!IsListText(c->Value)) any = v == c->Number;
                    else
                        for (const auto& item : ConditionItems(c->Value)) any = any || v == LeadingDouble(Trim(item));
                    return apply(any == equal);
                }
                case CQFilter::AtMost:
                case CQFilter::AtMost2: return apply(v <= c->Number);
                case CQFilter::AtLeast:
                case CQFilter::AtLeast2: return apply(v >= c->Number);
                case CQFilter::Between: return apply(v >= c->Number && v <= c->Number2);
                default: return false;
            }
        }
        case CQFilter::TypeBool: {
            std::wstring text;
            GetFieldText(c->Field, text);
            bool v = TextToBool(text);
            if (op != 1 && op != 16 && op != 2 && op != 17) return false;
            const bool equal = op == 1 || op == 16;
            bool any = false;
            if (!IsListText(c->Value)) any = v == TextToBool(c->Value);
            else
                for (const auto& item : ConditionItems(c->Value)) any = any || v == TextToBool(item);
            return apply(any == equal);
        }
        default: return false;
    }
}

CPeriod CBaseData::GetDuration() {
    CCalendarRecord* cal = GetCalendarRecord();
    TimeValue finish = GetFinish();
    TimeValue start = GetStart();
    int64_t seconds = cal ? cal->WorkTimeBetween(start, finish) : std::max<int64_t>(0, finish - start);
    return CPeriod(static_cast<int64_t>(CapDuration(seconds)));
}

bool CBaseData::GetFieldComment(int field, std::wstring& text) {
    for (const CHyperLink& h : HyperLinks()) {
        if (h.Field == field) {
            text = h.Text;
            break;
        }
    }
    return true;
}

TimeValue CBaseData::GetStartOrFinish(int which) {
    if (which == 0) return GetStart();
    if (which == 1) return GetFinish();
    return 0;
}

void CBaseData::GetStartFinish(TimeValue& start, TimeValue& finish) {
    start = GetStart();
    finish = GetFinish();
}

// A project answers itself (CProject overrides this).
CProjectLink CBaseData::Proj() {
    if (pArray) return pArray->Project;
    ShowMessageBox(kProjWithoutArray, Msg::Ok);
    return nullptr;
}

void CBaseData::GetLabel(std::wstring& text, int) { text = Format(L"%d", Id); }

void CBaseData::GetStyle(CStyleRecord& record, int direction) {
    if (direction != 0) {
        if (const CText* t = ReadTextStyle()) record.Text = *t;
        if (const CFill* f = ReadFillStyle()) record.Fill = *f;
        if (const CLine* l = ReadLineStyle()) record.Line = *l;
        record.Fill2 = Fill();
    } else {
        if (CText* t = GetTextStyle()) *t = record.Text;
        if (CFill* f = GetFillStyle()) *f = record.Fill;
        if (CLine* l = GetLineStyle()) *l = record.Line;
        SetFill(record.Fill2);
    }
}

// --- Non-virtual operations ---

CBaseData& CBaseData::CopyBase(const CBaseData& other) {
    SetExtra16(other.Extra16());
    Id = other.Id;
    Hidden = other.Hidden;
    State = other.State;
    pArray = other.pArray;
    DurationUnit = other.DurationUnit;
    if (other.m_fill) FillForWrite() = *other.m_fill;
    else m_fill.reset();
    CalendarId = other.CalendarId;
    CalendarCache.store(other.CalendarCache.load());
    Mark = other.Mark;
    Extra20 = other.Extra20;
    Extra21 = other.Extra21;
    Properties = other.Properties;
    return *this;
}

CDocumentLink CBaseData::GetDoc() {
    if (!pArray) return nullptr;
    return pArray->GetReachableDoc();
}

CProject* CBaseData::GetTopProject() {
    CProjectLink p = Proj();
    if (!p) return nullptr;
    CRecordDocument* doc = RecordOf(RecordOf(p)->GetDoc());
    if (doc && doc->MasterProject) return doc->MasterProject;
    return p;
}

CBaseArray* CBaseData::GetFieldArray() {
    if (!pArray) return nullptr;
    CProjectRecord* project = RecordOf(pArray->Project);
    if (project && project->IsSubProjectOfDocument()) {
        CRecordDocument* doc = RecordOf(project->GetDoc());
        if (doc) {
            if (CBaseArray* a = doc->GetDataArray(GetTypeCode(nullptr), -1)) return a;
        }
    }
    return pArray;
}

int CBaseData::GetDurationUnit() {
    if (DurationUnit == 0 && pArray) {
        if (CProjectRecord* p = RecordOf(Proj()); p && static_cast<CBaseData*>(p) != this) return p->DurationUnit;
    }
    return DurationUnit;
}

double CBaseData::GetDurationInUnit(int64_t seconds) {
    CCalendarRecord* cal = GetCalendarRecord();
    const int unit = GetDurationUnit();
    double divisor = CPeriod::FormatDivisor(unit, cal);
    if (divisor == 0) divisor = CPeriod::FormatDivisor(unit, nullptr);
    const int64_t capped = seconds < 0 ? 0 : std::min<int64_t>(seconds, MaxDuration);
    const double v = static_cast<double>(capped) / divisor;
    return std::round(v * 1e8) / 1e8;
}

void CBaseData::SetDurationUnitByName(const std::wstring& name) {
    static const wchar_t* names[8] = {L"Default", L"s", L"min", L"h", L"d", L"w", L"m", L"y"};
    for (int u = 0; u < 8; ++u) {
        if (name == names[u]) {
            DurationUnit = u;
            return;
        }
    }
}

CCalendar* CBaseData::SetCalendarPtr(CObject* calendar) {
    if (CCalendarRecord* cal = CalendarRecordOf(dynamic_cast<CBaseData*>(calendar))) {
        CalendarCache.store(cal);
        CalendarId = cal->Id;
        return cal->Calendar();
    }
    CalendarCache.store(nullptr);
    return nullptr;
}

bool CBaseData::SetProperty(const std::wstring& name, const std::wstring& value) {
    RemoveProperty(name);
    Properties.emplace_back(name, value);
    return true;
}

bool CBaseData::RemoveProperty(const std::wstring& name) {
    for (size_t k = Properties.size(); k-- > 0;) {
        if (Properties[k].Name == name) Properties.erase(Properties.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return true;
}

bool CBaseData::FindProperty(const std::wstring& name, std::wstring& value, bool trim) const {
    value.clear();
    for (size_t k = Properties.size(); k-- > 0;) {
        if (Properties[k].Name == name) {
            value = trim ? Trim(Properties[k].Value) : Properties[k].Value;
            return true;
        }
    }
    return false;
}

const CFill& CBaseData::DefaultFill() {
    static const CFill fill = [] {
        CFill f;
        f.Kind = 4;
        return f;
    }();
    return fill;
}

void CBaseData::SetFill(const CFill& fill) {
    if (fill.SameBits(DefaultFill())) m_fill.reset();
    else FillForWrite() = fill;
}

CDrawing* CBaseData::GetFieldStyleForWrite(int field) {
    const CDrawing* style = GetFieldStyle(field);
    if (style == &Fill()) return &FillForWrite();
    return const_cast<CDrawing*>(style);
}

void CBaseData::SetFillFromText(const std::wstring& text) {
    CFill fill = Fill();
    fill.FromString(text);
    SetFill(fill);
}

const CBaseExtra& CBaseData::DefaultBaseExtra() {
    static const CBaseExtra empty;
    return empty;
}

void CBaseData::SetQumoId(const std::wstring& id) {
    if (id.empty() && !m_baseExtra) return;
    BaseExtraForWrite().QumoId = id;
    DropEmptyBaseExtra();
}

void CBaseData::SetHyperLinks(std::vector<CHyperLink> links) {
    if (links.empty() && !m_baseExtra) return;
    BaseExtraForWrite().HyperLinks = std::move(links);
    DropEmptyBaseExtra();
}

void CBaseData::SetComments(std::vector<CComment> comments) {
    if (comments.empty() && !m_baseExtra) return;
    BaseExtraForWrite().Comments = std::move(comments);
    DropEmptyBaseExtra();
}

void CBaseData::ClearActualFields() {
    if (!m_baseExtra) return;
    m_baseExtra->ActualFields.clear();
    DropEmptyBaseExtra();
}

void CBaseData::SetExtra16(int64_t value) {
    if (value == 0 && !m_baseExtra) return;
    BaseExtraForWrite().Extra16 = value;
    DropEmptyBaseExtra();
}

void CBaseData::SetExtra18(int32_t value) {
    if (value == 0 && !m_baseExtra) return;
    BaseExtraForWrite().Extra18 = value;
    DropEmptyBaseExtra();
}

void CBaseData::CopyBaseExtra(const CBaseData& other) {
    if (this == &other) return;
    if (other.m_baseExtra && !other.m_baseExtra->IsEmpty()) m_baseExtra = std::make_unique<CBaseExtra>(*other.m_baseExtra);
    else m_baseExtra.reset();
}

int CBaseData::FindHyperLink(int field, CHyperLink* out) const {
    const std::vector<CHyperLink>& links = HyperLinks();
    for (size_t k = 0; k < links.size(); ++k) {
        if (links[k].Field == field) {
            if (out) {
                out->Field = links[k].Field;
                out->Text = links[k].Text;
            }
            return static_cast<int>(k);
        }
    }
    return -1;
}

int CBaseData::FindComment(int field, CComment* out) const {
    const std::vector<CComment>& comments = Comments();
    for (size_t k = 0; k < comments.size(); ++k) {
        if (comments[k].Field == field) {
            if (out) {
                out->Field = comments[k].Field;
                out->Text = comments[k].Text;
            }
            return static_cast<int>(k);
        }
    }
    return -1;
}

void CBaseData::SetComment(const CComment& comment) {
    int k = FindComment(comment.Field);
    if (k >= 0) CommentsForWrite()[static_cast<size_t>(k)].Text = comment.Text;
    else CommentsForWrite().emplace_back(comment.Field, comment.Text);
}

void CBaseData::RemoveComment(int field) {
    if (FindComment(field) < 0) return;
    std::vector<CComment>& comments = CommentsForWrite();
    comments.erase(std::remove_if(comments.begin(), comments.end(), [field](const CComment& c) { return c.Field == field; }),
                   comments.end());
    DropEmptyBaseExtra();
}

int CBaseData::FindFieldIndexByText(int field, const std::wstring& text) {
    int n = GetValueCount(field);
    for (int i = 0; i < n; ++i) {
        std::wstring t;
        if (GetValueText(field, i, t) && EqualsNoCase(t, text)) return i;
    }
    return -1;
}

bool CBaseData::IsFieldZero(int field) { return GetFieldValue(field) == 0.0; }

void CBaseData::ExpandText(std::wstring& text, int excludedField, bool noFieldReferences) {
    if (s_expandDepth >= 2) return;
    struct DepthGuard {
        DepthGuard() { ++s_expandDepth; }
        ~DepthGuard() { --s_expandDepth; }
    } guard;

    if (text.find(L'[') != std::wstring::npos) {
        TimeValue now = TIME::Now();
        if (text.find(L"[System.Now]") != std::wstring::npos) {
            std::wstring fmt = pArray && !pArray->DateFormat.empty() ? pArray->DateFormat : std::wstring(L"%d.%m.%y");
            ReplaceAll(text, L"[System.Now]", TIME::Format(now, fmt));
        }
        if (text.find(L"[System.Today]") != std::wstring::npos) {
            ReplaceAll(text, L"[System.Today]", TIME::Format(now, LoadResString(874)));
        }
        if (text.find(L"[System.User]") != std::wstring::npos) ReplaceAll(text, L"[System.User]", UserName());
        if (!noFieldReferences && pArray) {
            const int n = pArray->GetFieldCount();
            for (int i = 0; i < n && text.find(L'[') != std::wstring::npos; ++i) {
                if (i == excludedField) continue;
                std::wstring ref = Format(L"[%d]", i);
                if (text.find(ref) == std::wstring::npos) continue;
                std::wstring value;
                GetFieldText(i, value);
                ReplaceAll(text, ref, value);
            }
        }
    }
    if (text.find(L'{') != std::wstring::npos) ReplaceAll(text, L"{user}", UserName());
}

int64_t CBaseData::GetOverlap(TimeValue from, TimeValue to, CCalendarRecord* calendar, bool* overlaps, const TimeValue* start,
                              const TimeValue* finish) {
    TimeValue s = start ? *start : GetStart();
    TimeValue f = finish ? *finish : GetFinish();
    if (overlaps) *overlaps = false;
    if (s > to || f < from) return 0;
    if (overlaps) *overlaps = true;
    TimeValue a = std::max(s, from);
    TimeValue b = std::min(f, to);
    if (calendar) return calendar->WorkTimeBetween(a, b);
    return b - a;
}

}  // namespace lumora
