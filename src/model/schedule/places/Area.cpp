// An area's members, copy, place link, relations and archive record.
#include "model/schedule/places/Area.h"

#include <algorithm>
#include <cstdlib>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/Filter.h"
#include "model/core/Globals.h"
#include "model/records/IdText.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/records/TimeValue.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CArea, CBaseHier)

CArea::CArea() {
    Plan.Dur = 288000;
    Bar.Kind = 1;
    Bar.Color1 = 0xFF00FFFFu;
    Bar.Color2 = 0xFF0000FFu;
    Bar.GradientMode = 2;
    Line.Width = 3.0f;
    Line.DashStyle = 0;
    Line.Color = 0xFF000000u;
}

CArea::~CArea() = default;

CAreaArray* CArea::GetAreaArray() const { return dynamic_cast<CAreaArray*>(pArray); }

int CArea::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(34305);
    return DataType::Area;
}

int CArea::GetProgressState() {
    if (Act.Start == 0) return 0;
    return Act.Finish == 0 ? 1 : 2;
}

CPeriod CArea::GetDuration() { return CPeriod(CapSeconds(Plan.Dur)); }

CProject* CArea::OwningProject() const {
    auto* list = dynamic_cast<CAreaArray*>(pArray);
    return list ? list->OwnerProject() : pArray ? static_cast<CProject*>(pArray->Project) : nullptr;
}

int CArea::SetEmptyRows(int n) {
    BlankRows = std::max(n, 0);
    return BlankRows;
}

// --- Copy ---

void CArea::Copy(const CArea& s) {
    Created = s.Created;
    Changed = s.Changed;
    CalendarId = s.CalendarId;
    CalendarCache.store(nullptr);
    SetFill(s.Fill());
    Level = s.Level;
    OutlineNumber = s.OutlineNumber;
    IsCollapsed = s.IsCollapsed;
    State = s.State < 8 ? s.State : 4;
    for (TimeValue CArea::*m : {&CArea::LateStart, &CArea::LateFinish, &CArea::MustStart, &CArea::MustFinish,
                                &CArea::StartNoEarlier, &CArea::StartNoLater, &CArea::FinishNoEarlier,
                                &CArea::FinishNoLater, &CArea::StartAlarm, &CArea::FinishAlarm, &CArea::ActMoment})
        this->*m = s.*m;
    UniqueID = s.UniqueID;
    Code = Trim(s.Code);
    Name = s.Name;
    Unit = s.Unit;
    TaskMemo = s.TaskMemo;
    PlaceName = s.PlaceName;
    PlacePtr = s.PlacePtr;
    PlaceId = s.PlaceId;
    PlaceTexts = s.PlaceTexts;
    ALAP = s.ALAP;
    Reserved600 = s.Reserved600;
    BarText = s.BarText;
    PlaceText = s.PlaceText;
    Reserved3228 = s.Reserved3228;
    Reserved3229 = s.Reserved3229;
    SumAmounts = s.SumAmounts;
    StyleFlag = s.StyleFlag;
    Reserved3224 = s.Reserved3224;
    BarType = s.BarType;
    BlankRows = s.BlankRows;
    Reserved16 = s.Reserved16;
    CommCost.Value = s.CommCost.Value;
    CommCostPct.SetValue(s.CommCostPct.Value);
    DirectUnitCost.Value = s.DirectUnitCost.Value;
    for (int k = 0; k < 4; ++k) Block(k).Assign(const_cast<CArea&>(s).Block(k));
    static_cast<CFill&>(Bar) = static_cast<const CFill&>(s.Bar);
    Font = s.Font;
    Line = s.Line;
    Symbol.Shape = s.Symbol.Shape;
    Symbol.Color = s.Symbol.Color;
    Symbol.LineWidth = s.Symbol.LineWidth;
    Symbol.Size = s.Symbol.Size;
    Bools = s.Bools;
    for (size_t k = 0; k < Text.size(); ++k) Text[k] = s.Text[k];
    for (size_t k = 0; k < Number.size(); ++k) Number[k].SetValue(s.Number[k].Value);
    MapData = s.MapData;
    Address1 = s.Address1;
    Address2 = s.Address2;
    Start = s.Start;
    Finish = s.Finish;
}

// --- Place link ---

CPlace* CArea::GetPlace() {
    if (PlacePtr) return PlacePtr;
    if (PlaceId == -1) return nullptr;
    CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
    if (!doc) return nullptr;
    PlacePtr = doc->GetPlaceArray().FindPlaceById(PlaceId);
    return PlacePtr;
}

void CArea::ClearPlace() {
    PlaceId = -1;
    PlaceName.clear();
    for (auto& t : PlaceTexts) t.clear();
    PlacePtr = nullptr;
}

void CArea::LinkPlace(CPlace* place) {
    if (!place) {
        ClearPlace();
        return;
    }
    PlaceId = place->Id;
    PlaceName = place->Name;
    PlacePtr = place;
}

bool CArea::SetPlaceByText(const std::wstring& text) {
    CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
    CPlace* found = nullptr;
    if (doc) {
        CPlaceArray& places = doc->GetPlaceArray();
        if (PlainTextMode() || ExchangeTextMode()) {
            found = places.FindPlaceById(IdOfText(text));
        } else if (!text.empty()) {
            found = static_cast<CPlace*>(places.FindByText(Trim(text), 11));
            if (!found) found = static_cast<CPlace*>(places.FindByFieldText(text, CPlace::CodeField));
        }
    }
    if (found) {
        PlaceName = found->Name;
        PlacePtr = found;
        PlaceId = found->Id;
    } else {
        ClearPlace();
    }
    return true;
}

void CArea::GetPlaceText(std::wstring& text) {
    CPlace* p = GetPlace();
    text = p ? p->MapData : std::wstring();
}

// --- Relations, styles and filters ---

bool CArea::IsRelatedTo(int kind, CBaseData* other, int, int) {
    switch (kind) {
        case DataType::Task: {
            auto* a = dynamic_cast<CArea*>(other);
            return a && IsWithin(a);
        }
        case DataType::Place: {
            auto* top = dynamic_cast<CPlace*>(other);
            if (!top) return false;
            CPlace* own = GetPlace();
            if (!own || own->GetDoc() != top->GetDoc()) return false;
            // The place or any place below it.
            std::vector<CPlace*> pending{top};
            const size_t cap = top->pArray ? static_cast<size_t>(top->pArray->GetSize()) + 1 : (size_t(1) << 20);
            for (size_t k = 0; k < pending.size() && k <= cap; ++k) {
                CPlace* p = pending[k];
                if (own->MatchesPlace(*p)) return true;
                for (CBaseHier* c = p->HasChildren() ? p->FirstChild : nullptr; c; c = c->NextSibling())
                    pending.push_back(static_cast<CPlace*>(c));
            }
            return false;
        }
        case DataType::Project: return other && other == OwningProject();
        default: return false;
    }
}

bool CArea::ApplyRelation(int kind, CBaseData* other, int index, int flag) {
    if (kind == DataType::Place) {
        LinkPlace(dynamic_cast<CPlace*>(other));
        return true;
    }
    return IsRelatedTo(kind, other, index, flag);
}

void CArea::GetStyle(CStyleRecord& record, int direction) {
    CBaseHier::GetStyle(record, direction);
    if (direction != 0) {
        record.BarType = BarType;
        record.BarRow = BarRow;
        record.StyleFlag = StyleFlag;
        record.BarText = BarText;
        record.PlaceText = PlaceText;
        record.Symbol = Symbol;
        return;
    }
    if (record.BarType >= 0) BarType = record.BarType;
    if (record.BarRow >= 0) BarRow = record.BarRow;
    StyleFlag = record.StyleFlag;
    BarText = record.BarText;
    PlaceText = record.PlaceText;
    Symbol.Shape = record.Symbol.Shape;
    Symbol.Color = record.Symbol.Color;
    Symbol.LineWidth = record.Symbol.LineWidth;
    Symbol.Size = record.Symbol.Size;
}

int CArea::GetStartState() const {
    if (Tgt.Start == 0 || Plan.Start == Tgt.Start) return 1;
    return Plan.Start < Tgt.Start ? 0 : 2;
}

bool CArea::MatchesCondition(const CQFilter* c) {
    constexpr int kThisOrBelow = 15;
    if (!c || c->Operator != kThisOrBelow) return CBaseHier::MatchesCondition(c);
    const int id = static_cast<int>(c->Number);
    if (id == Id) return true;
    CBaseHier* target = pArray ? static_cast<CBaseHier*>(pArray->FindById(id)) : nullptr;
    return target && IsWithin(target);
}

bool CArea::MatchesTextValues(const std::vector<CVexoFieldFilter>& filters) const {
    // Per text index: whether it has a kind-0 record at all, and an equal one.
    std::array<bool, kTexts> named{}, matched{};
    for (const CVexoFieldFilter& f : filters) {
        // A record outside the thirty texts names no text of the area.
        if (f.Kind != 0 || f.TextIndex < 0 || f.TextIndex >= kTexts) continue;
        const size_t k = static_cast<size_t>(f.TextIndex);
        named[k] = true;
        if (EqualsNoCase(Text[k], f.Text)) matched[k] = true;
    }
    for (size_t k = 0; k < named.size(); ++k) {
        if (named[k] && !matched[k]) return false;
    }
    return true;
}

void CArea::ShiftDates(int64_t delta) {
    CCalendar* cal = Cal();
    if (std::llabs(delta) >= 604800) {
        MustStart = AddWork(Plan.Start + delta, 0);
        if (MustFinish > 0) MustFinish = SubtractWork(Plan.Finish + delta, 0);
        return;
    }
    const int64_t work = delta / 3;
    MustStart = cal ? cal->AddWorkTime(Plan.Start, work) : Plan.Start + work;
    if (MustFinish > 0) MustFinish = cal ? cal->AddWorkTime(Plan.Finish, work) : Plan.Finish + work;
}

// --- Assignments ---

CRes* CArea::NextAssignment(CRes* res) { return static_cast<CRes*>(res->NextSibling()); }

int CArea::CountAssignments() const {
    int n = 0;
    ForEachAssignment([&](CRes*) { ++n; });
    return n;
}

void CArea::AttachAssignment(CRes* res) {
    if (!res) return;
    res->Area = this;
    res->Next = nullptr;
    CRes* last = nullptr;
    ForEachAssignment([&](CRes* r) { last = r; });
    if (last) last->Next = res;
    else FirstRes = res;
}

void CArea::DetachAssignment(CRes* res) {
    if (!res) return;
    if (FirstRes == res) {
        FirstRes = static_cast<CRes*>(res->NextSibling());
    } else {
        ForEachAssignment([&](CRes* r) {
            if (r->Next == res) r->Next = res->NextSibling();
        });
    }
    res->Area = nullptr;
    res->Next = nullptr;
}

// --- Archive record ---

void CArea::Serialize(CVexoArchive& ar) {
    const bool storing = ar.IsStoring();
    CBaseHier::Serialize(ar);
    ar.Io(UniqueID);
    ar.Io(Code);
    ar.Io(Name);
    ar.Io(Unit);
    ar.Io(TaskMemo);
    ar.Io(PlaceName);
    if (!storing) {
        Code = Trim(Code);
        Unit = Trim(Unit);
    }
    for (TimeValue* t : {&LateStart, &LateFinish, &MustStart, &MustFinish, &StartNoEarlier, &StartNoLater,
                         &FinishNoEarlier, &FinishNoLater})
        ar.Io(*t);
    IoBool(ar, Reserved560);
    IoBool(ar, Reserved561);
    if (storing) {
        // The area keeps what the record can hold.
        FreeFloat.Seconds = std::min<int64_t>(FreeFloat.Seconds, MaxDuration);
        TotalFloat.Seconds = std::min<int64_t>(TotalFloat.Seconds, MaxDuration);
    }
    IoPeriod(ar, FreeFloat);
    IoPeriod(ar, TotalFloat);
    IoBool(ar, Reserved600);
    IoBool(ar, ALAP);
    IoTime(ar, StartAlarm);
    IoTime(ar, FinishAlarm);
    IoNumber(ar, CommCost);
    IoNumber(ar, CommCostPct);
    for (CNumber* n : {&ActDurPct, &ActCostPct, &ActIncomePct, &ActProfitPct, &ActHourPct, &ActAmountPct})
        IoNumber(ar, *n);
    ar.Io(Reserved3224);
    for (bool* b : {&Reserved3228, &Reserved3229, &SumAmounts, &StyleFlag}) IoBool(ar, *b);
    ar.Io(BarType);
    ar.Io(BlankRows);
    if (storing) ar.Write(Reserved16.data(), Reserved16.size());
    else ar.Read(Reserved16.data(), Reserved16.size());

    if (ar.Above(94)) {
        if (storing) {
            CPlace* place = GetPlace();
            PlaceId = place ? place->Id : -1;
            ar << PlaceId;
        } else {
            ar >> PlaceId;
            if (PlaceId == -1) {
                PlaceName.clear();
                PlacePtr = nullptr;
            } else {
                CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
                if (!doc) doc = ar.Document;
                if (doc) PlacePtr = doc->GetPlaceArray().FindPlaceById(PlaceId);
            }
        }
    }
    for (auto& t : Text) ar.Io(t);
    if (storing && !ar.Above(44)) {
        // The old form: every number, and one byte per flag.
        for (const CNumber& n : Number) ar << n.Value;
        for (int k = 1; k <= 64; ++k) ar << static_cast<uint8_t>(GetBool(k) ? 1 : 0);
    } else {
        IoNumberBlock(ar, Number.data(), kNumbers, !ar.Above(44));
        IoFlagWord(ar, Bools, !ar.Above(44));
    }
    if (ar.Above(42)) IoTime(ar, ActMoment);
    if (ar.Above(80)) {
        IoBool(ar, BarText);
        ar.Io(PlaceText);
    }
    for (int k = 0; k < 4; ++k) Block(k).Serialize(ar);
    if (ar.Above(14)) {
        Bar.SerializeStyle(ar);
        Font.SerializeStyle(ar);
        Line.SerializeStyle(ar);
    }
    if (ar.Above(66)) Symbol.SerializeStyle(ar);
    if (ar.Above(119)) {
        ar.Io(MapData);
        ar.Io(Address1);
        ar.Io(Address2);
    }
    if (CVexoArchive* rev153 = ar.LinkAbove(CVexoArchive::Rev153, 152)) {
        IoNumber(*rev153, DirectUnitCost);
        if (ar.Above(158)) {
            for (auto* dates : {&Start, &Finish}) {
                if (storing) rev153->Write(dates->data(), sizeof(TimeValue) * dates->size());
                else rev153->Read(dates->data(), sizeof(TimeValue) * dates->size());
            }
        }
        if (ar.Above(191)) rev153->Io(RATU);
    }
}

}  // namespace lumora
