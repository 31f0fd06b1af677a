#include "model/schedule/tasks/Link.h"

#include <algorithm>
#include <cmath>

#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/records/IdText.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/run/Propagation.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/tasks/LinkField.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/records/archive/VexoArchive.h"
#include "model/calendars/WorkTime.h"
#include "platform/CheckedNumbers.h"
#include "platform/Resources.h"
#include "platform/SlabPool.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CLink, CBaseHier)

namespace {

// A lag or float as stored: at most 2,147,483,647 seconds, negative values
// kept.
int64_t ClampPeriod(int64_t seconds) { return std::clamp<int64_t>(seconds, -MaxDuration, MaxDuration); }

using schedule::LateSideFinish;
using schedule::LateSideStart;

bool IsStartType(int type) { return type == LinkType::StartStart || type == LinkType::StartFinish; }

}  // namespace

void* CLink::operator new(size_t size) { return SlabNew<CLink>(size); }

void CLink::operator delete(void* link, size_t size) { SlabDelete<CLink>(link, size); }

CLink::CLink() = default;

const CLinkExtra& CLink::DefaultExtra() {
    static const CLinkExtra defaults;
    return defaults;
}

void CLink::SetLine(const CLine& line) {
    if (!m_extra && SameStoredStyle(line, DefaultExtra().Line)) return;
    ExtraForWrite().Line = line;
}

CLink::~CLink() = default;

void CLink::CopyFrom(const CLink& o) {
    Pred = o.Pred;
    Succ = o.Succ;
    Type = o.Type;
    Lag.Seconds = CapDuration(o.Lag.Seconds);
    LinkFloat.Seconds = CapDuration(o.LinkFloat.Seconds);
    DurPct = o.DurPct;
    if (CCalendarRecord* c = o.CalendarCache.load()) SetCalendarPtr(c);
    CalendarId = o.CalendarId;
    if (m_extra || o.m_extra) {
        CLinkExtra& x = ExtraForWrite();
        x.Name = o.Extra().Name;
        x.Line = o.Extra().Line;
    }
    XmlPredId = o.XmlPredId;
    PredId = o.PredId;
    Forced = o.Forced;
    SuccId = o.SuccId;
    TaskCalendar = o.TaskCalendar;
    Pending = o.Pending;
    ErpId = o.ErpId;
}

bool CLink::IsActive() const { return !DeletedMark && Pred && Succ && OwnerProject(Pred) == OwnerProject(Succ); }

CCalendarRecord* CLink::GetCalendarRecord() {
    if (TaskCalendar == 1 && Pred) return Pred->GetCalendarRecord();
    if (TaskCalendar == 2 && Succ) return Succ->GetCalendarRecord();
    return CBaseHier::GetCalendarRecord();
}

int CLink::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(CLinkArray::kCaptionId);
    return DataType::Link;
}

// --- Lag ---

CPeriod CLink::GetLag() {
    if (!Pred || DurPct == 0.0) return CPeriod(static_cast<int64_t>(ClampPeriod(Lag.Seconds)));
    const double d = static_cast<double>(Pred->GetPlanDuration());
    const double lag = std::trunc(d * DurPct);
    Lag.Seconds = std::isnan(lag) ? 0 : static_cast<int64_t>(std::clamp(lag, -double(MaxDuration), double(MaxDuration)));
    return CPeriod(static_cast<int64_t>(Lag.Seconds));
}

int64_t CLink::SetLag(int64_t seconds) {
    const int64_t v = ClampPeriod(seconds);
    if (Pred && DurPct != 0.0) {
        const int64_t d = Pred->GetPlanDuration();
        if (d != 0) DurPct = static_cast<double>(v) / static_cast<double>(d);
    }
    ErpChanged = 1;
    Lag.Seconds = v;
    return v;
}

// --- Dates ---

TimeValue CLink::GetPredDate() {
    if (!Pred) return 0;
    return IsStartType(Type) ? Pred->GetStart(false) : Pred->GetFinish();
}

void CLink::PushSuccessor() {
    if (!Pred || !Succ || DeletedMark) return;
    CTask* P = Pred;
    CTask* S = Succ;
    if (P->HasChildren()) P->InitSummaryDates();
    CCalendar* C = GetCalendar();
    const int64_t L = GetLag().Seconds;
    TimeValue t = 0;
    bool startPush = true;
    // Whether t is what AddWork gives on C with no work to add.
    bool inWork = false;
    switch (Type) {
        case LinkType::StartStart:
            t = AddWork(C, P->Plan.Start, L);
            inWork = L == 0;
            break;
        case LinkType::FinishStart: {
            t = AddWork(C, P->GetFinish(), L);
            const TimeValue added = t;
            S->ApplyPlaceBuffers(t, false);
            inWork = L == 0 && t == added;
            break;
        }
        case LinkType::StartFinish:
            t = AddWork(C, P->Plan.Start, L);
            startPush = false;
            break;
        case LinkType::FinishFinish:
            t = L == 0 ? P->Plan.Finish : AddWork(C, P->Plan.Finish, L);
            startPush = false;
            break;
        default: return;
    }

    if (startPush) {
        if (t > S->Plan.Start) {
            schedule::MoveStartByPush(S, t, inWork ? C : nullptr);
        } else if (S->ReadAct().Start > t) {
            schedule::MoveStartByPush(S, S->ReadAct().Start);
        } else if (TimeValue ms = S->GetMustStart(); ms > t) {
            schedule::MoveStartByPush(S, ms);
        } else if (S != P && S->Mark == 0) {
            S->Reschedule(false);
        }
        // Later pushes of the same pass see that S has been reached.
        S->Mark = 1;
        return;
    }

    // Finish push.
    if (S->IsProjectSummary && S->Schedule) {
        if (t < S->Plan.Finish || S->Plan.Finish == 0) {
            S->SetEarlyFinish(t, false);
            if (Type == LinkType::StartFinish) S->AlignStartToFinish(true);
        }
        return;
    }
    if (S->HasChildren()) return;
    if (t >= S->Plan.Finish || S->Plan.Finish == 0) {
        S->SetEarlyFinish(t, true);
        CProject* p = OwnerProject(S);
        const bool summaryAlap = p && p->GetSummaryTask()->ALAP;
        if (S->ALAP || summaryAlap || S->Plan.Start == 0) S->AlignStartToFinish(S->ALAP != 0);
    }
}

void CLink::PushPredecessor() {
    if (!Pred || !Succ || DeletedMark) return;
    CTask* P = Pred;
    CTask* S = Succ;
    const TimeValue oldStart = LateSideStart(P);
    const TimeValue oldFinish = LateSideFinish(P);
    CCalendar* C = GetCalendar();
    const int64_t L = GetLag().Seconds;
    // The lag counted back from the successor's date; for a finish, moved to
    // the end of the previous working time when t - 1 is not working time.
    auto back = [C, L](TimeValue from, bool dayStep) {
        auto count = [&] {
            const TimeValue t = SubtractWork(C, from, L);
            if (dayStep && C && !C->IsWorkingTime(t - 1)) return C->SubtractWorkTime(t - 1, 0);
            return t;
        };
        if (schedule::BackwardCounts* m = schedule::BackwardCounts::Open()) return m->Dates.Get({C, from, L, dayStep ? 1 : 0}, count);
        return count();
    };
    bool lateFinishRan = false;
    switch (Type) {
        case LinkType::StartStart: {
            const TimeValue t = back(LateSideStart(S), false);
            if (t < oldStart || oldStart == 0) P->SetLateStart(t, false);
            break;
        }
        case LinkType::FinishStart: {
            const TimeValue t = back(LateSideStart(S), true);
            if (t < oldFinish || oldFinish == 0) {
                P->SetLateFinish(t);
                lateFinishRan = true;
            }
            break;
        }
        case LinkType::StartFinish: {
            const TimeValue t = back(LateSideFinish(S), false);
            if (t < oldStart || oldStart == 0) P->SetLateStart(t, true);
            break;
        }
        case LinkType::FinishFinish: {
            const TimeValue t = back(LateSideFinish(S), true);
            if (t < oldFinish || oldFinish == 0) {
                P->SetLateFinish(t);
                lateFinishRan = true;
            }
            break;
        }
        default: return;
    }
    if (!propagation::FloatsDeferred()) {
        S->CalcFloats();
        P->CalcFloats();
    }
    if (LateSideStart(P) == oldStart && LateSideFinish(P) == oldFinish && S->Mark) return;
    // A late finish that moved continues the backward pass by itself.
    if (!lateFinishRan) P->ReschedulePredecessors(false);
    S->Mark = 1;
}

namespace {

thread_local schedule::BackwardCounts* g_backwardCounts = nullptr;

}  // namespace

schedule::BackwardCounts::BackwardCounts() : was_(g_backwardCounts) { g_backwardCounts = this; }

schedule::BackwardCounts::~BackwardCounts() { g_backwardCounts = was_; }

schedule::BackwardCounts* schedule::BackwardCounts::Open() { return g_backwardCounts; }

int64_t schedule::WorkBetweenKept(const CCalendar* cal, TimeValue from, TimeValue to) {
    if (from == to) return 0;
    if (BackwardCounts* m = BackwardCounts::Open()) return m->Dates.Get({cal, from, to, 2}, [&] { return WorkBetween(cal, from, to); });
    return WorkBetween(cal, from, to);
}

bool CLink::CalcFloat() {
    if (!Pred || !Succ) return false;
    TimeValue from = IsStartType(Type) ? Pred->GetStart(false) : Pred->GetFinish();
    const bool toStart = Type == LinkType::StartStart || Type == LinkType::FinishStart;
    const TimeValue to = toStart ? Succ->GetStart(false) : Succ->GetFinish();
    const int64_t L = GetLag().Seconds;
    // Dates that meet without a lag need no calendar.
    if (L == 0 && from == to) {
        LinkFloat.Seconds = 0;
        return true;
    }
    CCalendar* C = GetCalendar();
    if (L != 0) from = AddWork(C, from, L);
    if (from == to) {
        LinkFloat.Seconds = 0;
        return true;
    }
    LinkFloat.Seconds = ClampPeriod(schedule::WorkBetweenKept(C, from, to));
    return LinkFloat.Seconds == 0;
}

CPeriod CLink::GetTotalFloat() {
    CalcFloat();
    if (!Pred || !Succ) return CPeriod(static_cast<int64_t>(LinkFloat.Seconds));
    CCalendar* C = GetCalendar();
    const bool toStart = Type == LinkType::StartStart || Type == LinkType::FinishStart;
    const int64_t slack = toStart ? WorkBetween(C, Succ->Plan.Start, LateSideStart(Succ))
                                  : WorkBetween(C, Succ->Plan.Finish, LateSideFinish(Succ));
    // Added in 64 bits, so that two large parts cannot wrap round.
    const int64_t total = std::min<int64_t>(LinkFloat.Seconds, MaxDuration) + std::min<int64_t>(slack, MaxDuration);
    return CPeriod(static_cast<int64_t>(ClampPeriod(total)));
}

bool CLink::HasConflict() {
    if (Pred && Succ) {
        if (Type == LinkType::StartStart || Type == LinkType::FinishStart) {
            if (Succ->ReadAct().Start > 0 || Succ->GetMustStart() > 0) return false;
        } else if (Succ->ReadAct().Finish > 0 || Succ->GetMustFinish() > 0) {
            return false;
        }
    }
    return GetTotalFloat().Seconds < 1;
}

void CLink::MarkEndsForRecalc() {
    if (Succ) {
        if (Type == LinkType::StartStart || Type == LinkType::FinishStart) Succ->MarkLinkTree(3, true, true);
        else if (Type == LinkType::StartFinish || Type == LinkType::FinishFinish) Succ->MarkLinkTree(2, false, true);
    }
    if (Pred) {
        if (Type == LinkType::StartStart || Type == LinkType::StartFinish) Pred->MarkLinkTree(1, true, true);
        else if (Type == LinkType::FinishStart || Type == LinkType::FinishFinish) Pred->MarkLinkTree(3, true, true);
    }
}

bool CLink::IsRelatedTo(int kind, CBaseData* other, int depth, int flag) {
    return (Pred && Pred->IsRelatedTo(kind, other, depth, flag)) || (Succ && Succ->IsRelatedTo(kind, other, depth, flag));
}

// --- Types ---

std::wstring CLink::GetTypeText(int type) {
    switch (type) {
        case LinkType::StartStart: return LoadResString(34252);
        case LinkType::FinishStart: return LoadResString(34254);
        case LinkType::StartFinish: return LoadResString(34253);
        case LinkType::FinishFinish: return LoadResString(34255);
        default: return std::wstring();
    }
}

int32_t CLink::TypeOfText(const std::wstring& text) {
    struct Row {
        const wchar_t* text;
        int32_t type;
    };
    // Compared exactly, in this order; the digits are the numbering of
    // project XML.
    static const Row rows[] = {
        {L"SS", 1},        {L"SF", 3},         {L"FS", 2},         {L"FF", 4},          {L"AA", 1},
        {L"AL", 3},        {L"LA", 2},         {L"LL", 4},         {L"SA", 3},          {L"AS", 2},
        {L"3", 1},         {L"2", 3},          {L"1", 2},          {L"0", 4},           {L"Alku-alku", 1},
        {L"Alku-loppu", 3}, {L"Loppu-alku", 2}, {L"Loppu-loppu", 4},
    };
    for (int type : {1, 2, 3, 4}) {
        const std::wstring name = GetTypeText(type);
        if (!name.empty() && text == name) return type;
    }
    for (const Row& r : rows)
        if (text == r.text) return r.type;
    return LinkType::None;
}

void CLink::ParseType(const std::wstring& text) {
    if (const int32_t type = TypeOfText(text); type != LinkType::None) Type = type;
}

int CLink::GetErpLinkType() const {
    switch (Type) {
        case LinkType::StartStart: return 0;
        case LinkType::FinishStart: return 2;
        case LinkType::StartFinish: return 1;
        case LinkType::FinishFinish: return 3;
        default: return -1;
    }
}

// --- Texts ---

void CLink::GetLabel(std::wstring& text, int) {
    std::wstring pred, succ, type, lag;
    GetFieldText(11, pred);
    GetFieldText(12, succ);
    GetFieldText(10, type);
    GetFieldText(13, lag);
    text = Trim(pred + L" -> " + succ + L"  " + type + L"  " + lag);
}

void CLink::AppendSqlColumns(std::wstring& columns, std::wstring& values) {
    if (!Pred || !Succ) return;
    columns += L",START_ID,END_ID";
    values += Format(L",%d,%d", Pred->Id, Succ->Id);
}

void CLink::GetStyleOf(int field, CDrawing& style) {
    if (field == BaseField::BGStyle) {
        if (auto* fill = dynamic_cast<CFill*>(&style)) *fill = Fill();
    } else if (field == 16 || field == 19) {
        if (auto* line = dynamic_cast<CLine*>(&style)) *line = Extra().Line;
    }
}

void CLink::SetStyleOf(int field, const CDrawing& style) {
    if (field == BaseField::BGStyle) {
        if (const auto* fill = dynamic_cast<const CFill*>(&style)) {
            SetFill(*fill);
        }
    } else if (field == 16 || field == 19) {
        // Copying a line drops its cached pen.
        if (const auto* line = dynamic_cast<const CLine*>(&style)) ExtraForWrite().Line = *line;
    }
}

int CLink::GetFieldText(int field, std::wstring& text) {
    if (field < 10 || field > 21) return CBaseHier::GetFieldText(field, text);
    text.clear();
    const int decimals = pArray ? std::min(pArray->GetFieldDecimals(field), 16) : 2;
    const int unit = GetDurationUnit();
    switch (field) {
        case LinkField::Type:
            text = ExchangeUniqueIds || TextMode->Numeric ? Format(L"%d", Type) : GetTypeText(Type);
            break;
        case LinkField::Pred:
        case LinkField::Succ: {
            CTask* t = field == 11 ? Pred : Succ;
            if (!t) break;
            if (TextMode->Numeric) text = Format(L"%d", t->Id);
            else t->GetLabel(text, 3);
            break;
        }
        case LinkField::Dur: GetLag().FormatIn(text, decimals, unit, GetCalendar()); break;
        case LinkField::LinkFloat: LinkFloat.Format(text, decimals, unit, GetCalendar()); break;
        case LinkField::Name: text = Extra().Name; break;
        case LinkField::Adjusting: text = BoolToText(LinkFloat.Seconds == 0); break;
        case LinkField::DurPct: CNumber(DurPct * 100.0).FormatPercent(text, decimals, true); break;
        case LinkField::Critical: text = BoolToText(HasConflict()); break;
        case LinkField::TotalFloat: GetTotalFloat().Format(text, decimals, unit, GetCalendar()); break;
        case LinkField::TaskCalendar:
            if (pArray) pArray->GetValueText(21, TaskCalendar, text);
            break;
        default: return CBaseHier::GetFieldText(field, text);
    }
    return 1;
}

bool CLink::SetEnd(int field, const std::wstring& text) {
    CTask*& end = field == 11 ? Pred : Succ;
    CTask* const previous = end;
    CProject* project = OwnerProject(this);
    CTask* found = nullptr;
    if (project) {
        found = static_cast<CTask*>(project->Tasks.FindByText(text, 3));
        if (!found) found = static_cast<CTask*>(project->Tasks.FindById(IdOfText(text)));
    }
    Pending = 0;
    // The rules that the tasks' link lists were built by may now drop it.
    if (project) project->LinksChanged();
    if (ExchangeUniqueIds) {
        end = found;
        return true;
    }
    if (!found) return true;
    end = found;
    if (project && project->AttachLink(this)) {
        end = previous;
        return true;
    }
    // The tasks' link lists follow the changed end.
    if (project && end != previous && project->Links.IndexOf(this) >= 0) {
        CTask* other = field == 11 ? Succ : Pred;
        if (previous && previous != other) {
            previous->Links.erase(std::remove(previous->Links.begin(), previous->Links.end(), this), previous->Links.end());
        }
        if (std::find(end->Links.begin(), end->Links.end(), this) == end->Links.end()) end->Links.push_back(this);
    }
    return true;
}

bool CLink::SetFieldText(int field, std::wstring& text) {
    if (IsLocked()) return false;
    if (!ServerOpenMode) SetModifiedTime(TIME::Now());
    ErpChanged = 1;
    if (field < 10 || field > 21) return CBaseHier::SetFieldText(field, text);
    switch (field) {
        case LinkField::Type: {
            const int32_t old = Type;
            if (ExchangeUniqueIds || TextMode->Numeric) Type = static_cast<int32_t>(LeadingInteger(text));
            else ParseType(text);
            if (Type == 0) ParseType(text);
            const bool wasFinish = old == LinkType::StartFinish || old == LinkType::FinishFinish;
            const bool isStart = Type == LinkType::StartStart || Type == LinkType::FinishStart;
            if (wasFinish && isStart && Succ) {
                Succ->MustStart = 0;
                Succ->StartNoEarlier = 0;
                Succ->StartNoLater = 0;
            }
            return true;
        }
        case LinkField::Pred:
        case LinkField::Succ: return SetEnd(field, text);
        case LinkField::Dur: {
            int unit = GetDurationUnit();
            const int64_t current = GetLag().Seconds;
            CPeriod period(static_cast<int64_t>(current));
            int64_t seconds = current;
            period.Parse(seconds, text, unit, GetCalendar(), current, DurationUnit::Day);
            SetLag(seconds);
            DurPct = 0.0;
            return true;
        }
        case LinkField::Name: ExtraForWrite().Name = text; return true;
        case LinkField::DurPct: {
            const double v = TextToDouble(text);
            if (IsNoValue(v)) return true;
            DurPct = v / 100.0;
            GetLag();
            return true;
        }
        case LinkField::TaskCalendar: {
            const int n = pArray ? pArray->GetValueCount(21) : 0;
            for (int i = 0; i < n; ++i) {
                std::wstring choice;
                if (pArray->GetValueText(21, i, choice) && EqualsNoCase(choice, text)) {
                    TaskCalendar = i;
                    break;
                }
            }
            return true;
        }
        default: return CBaseHier::SetFieldText(field, text);
    }
}

bool CLink::SetFieldTextPlain(int field, std::wstring& text) {
    if (field == 11) {
        XmlPredId = static_cast<int32_t>(LeadingInteger(text));
        CProject* project = OwnerProject(this);
        Pred = project ? static_cast<CTask*>(project->Tasks.FindById(XmlPredId)) : nullptr;
        return true;
    }
    if (field == 13) {
        // Tenths of minutes, kept within the range of every other lag; the
        // text comes from files, so the product saturates.
        Lag.Seconds = LeadingPeriod(text, 6, MaxDuration);
        ErpChanged = 1;
        return true;
    }
    return SetFieldText(field, text);
}

// --- Archive ---

void CLink::SerializeBody(CVexoArchive& ar, bool undoImage) {
    if (ar.IsStoring()) {
        if (!undoImage) {
            if (Pred) PredId = Pred->Id;
            if (Succ) SuccId = Succ->Id;
        }
        ar << PredId << SuccId << Type;
        ar << LinkFloat;
        ar << DurPct;
        ar << Extra().Name;
        if (undoImage || ar.Above(45)) ar << Lag;
        if (ar.Above(41)) {
            CLine line = Extra().Line;
            line.SerializeStyle(ar);
        }
        return;
    }
    int32_t type = 0;
    ar >> PredId >> SuccId >> type;
    ar >> LinkFloat;
    ar >> DurPct;
    if (std::isnan(DurPct)) DurPct = 0.0;
    std::wstring name;
    ar >> name;
    if (!name.empty() || m_extra) ExtraForWrite().Name = std::move(name);
    if (undoImage || ar.Above(45)) ar >> Lag;
    else Lag.Seconds = 0;
    Type = type;
    if (PredId >= 0 && SuccId >= 0) {
        CProject* project = OwnerProject(this);
        Pred = project ? static_cast<CTask*>(project->Tasks.FindById(PredId)) : nullptr;
        Succ = project ? static_cast<CTask*>(project->Tasks.FindById(SuccId)) : nullptr;
        if (!undoImage && !ar.Above(254) && Pred) CalendarId = Pred->CalendarId;
    }
    if (ar.Above(41)) {
        CLine line = Extra().Line;
        line.SerializeStyle(ar);
        SetLine(line);
    }
}

void CLink::Serialize(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        SetProperty(L"TaskCal", Format(L"%d", TaskCalendar));
        CBaseData::Serialize(ar);
    } else {
        CBaseData::Serialize(ar);
        // Read in place: every link of a file has one.
        TaskCalendar = static_cast<int32_t>(LeadingInteger(PropertyView(*this, L"TaskCal")));
    }
    SerializeBody(ar, false);
}

void CLink::SerializeWith(CVexoArchive& ar, bool) {
    CBaseData::Serialize(ar);
    SerializeBody(ar, true);
}

}  // namespace lumora
