// The parts of the pool record and of a pool's copy that task pools and week
// task pools share. Pool is CTaskPool or CWeekTaskPool: a CBaseHier with the
// same members for what both keep.
#pragma once

#include <memory>
#include <vector>

#include "model/records/BaseArray.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/records/archive/VexoArchive.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "platform/Text.h"

namespace lumora::pool_record {

constexpr int kBlockNumbers = 30;

inline void IoFlag(CVexoArchive& ar, uint8_t& flag) {
    if (ar.IsStoring()) {
        ar << static_cast<uint8_t>(flag ? 1 : 0);
        return;
    }
    uint8_t b = 0;
    ar >> b;
    flag = b ? 1 : 0;
}

template <class Pool>
void PutProperties(Pool& p) {
    PutPropertyInPlace(p, L"IsPlace", p.IsPlace ? L"1" : L"0");
    PutPropertyInPlace(p, L"WorkGroup", StoredNumberText(p.WorkGroupCount.Value));
    PutPropertyInPlace(p, L"DefUnitHour", StoredNumberText(p.DefaultUnitHour.Value));
    PutPropertyInPlace(p, L"InUse", p.IsInUse() ? L"1" : L"0");
    PutPropertyInPlace(p, L"StartBuffer", Format(L"%d", static_cast<int32_t>(p.StartBuffer.Seconds)));
    PutPropertyInPlace(p, L"EndBuffer", Format(L"%d", static_cast<int32_t>(p.EndBuffer.Seconds)));
    PutPropertyInPlace(p, L"PctBuffer", StoredNumberText(p.PctBuffer.Value));
    PutPropertyInPlace(p, L"Buffered", Format(L"%d", p.Buffered & 1));
    PutPropertyInPlace(p, L"RATU", p.RATU);
}

inline double StoredNumber(const CBaseData& p, const wchar_t* name) {
    return ValueOrZero(StoredTextToDouble(PropertyView(p, name)));
}

// What a record without a work group property leaves.
enum class MissingWorkGroup { Keeps, ReadsZero };

template <class Pool>
void TakeProperties(Pool& p, MissingWorkGroup missing) {
    std::wstring v;
    p.IsPlace = PropertyInt(p, L"IsPlace") != 0 ? 1 : 0;
    if (missing == MissingWorkGroup::ReadsZero) p.WorkGroupCount.Value = StoredNumber(p, L"WorkGroup");
    else if (p.FindProperty(L"WorkGroup", v, true)) p.WorkGroupCount.Value = ValueOrZero(StoredTextToDouble(v));
    p.DefaultUnitHour.Value = StoredNumber(p, L"DefUnitHour");
    v = PropertyText(p, L"InUse");
    if (!v.empty()) {
        TextFormScope plain(&TextForm::Storage, true);
        p.InUse = TextToBool(v) ? 1 : 0;
    }
    p.StartBuffer.Seconds = PropertyInt(p, L"StartBuffer");
    p.EndBuffer.Seconds = PropertyInt(p, L"EndBuffer");
    p.PctBuffer.Value = StoredNumber(p, L"PctBuffer");
    p.RATU = PropertyText(p, L"RATU");
    v = PropertyText(p, L"Buffered");
    if (!v.empty()) p.Buffered = static_cast<uint8_t>(LeadingInteger(v));
}

// The base part with the named properties, the bar and text styles and the
// plan block.
template <class Pool>
void IoHead(Pool& p, CVexoArchive& ar, MissingWorkGroup missing) {
    const bool storing = ar.IsStoring();
    if (storing) PutProperties(p);
    p.CBaseHier::Serialize(ar);
    if (!storing) TakeProperties(p, missing);
    if (ar.Above(98)) p.Bar.SerializeStyle(ar);
    else static_cast<CFill&>(p.Bar).SerializeStyle(ar);
    p.Font.SerializeStyle(ar);
    p.Plan.Serialize(ar);
}

// Costs, texts, the first number block, the flags; texts feed the
// collection's value lists as they are read.
template <class Pool>
void IoValues(Pool& p, CVexoArchive& ar, CBaseArray* list) {
    const bool storing = ar.IsStoring();
    IoNumber(ar, p.CommCost);
    IoNumber(ar, p.CommCostPct);
    ar.Io(p.SpareText);
    ar.Io(p.Code);
    ar.Io(p.Name);
    ar.Io(p.Unit);
    ar.Io(p.TaskMemo);
    if (!storing) {
        p.Code = Trim(p.Code);
        p.Unit = Trim(p.Unit);
    }
    for (int k = 0; k < Pool::kTexts; ++k) {
        ar.Io(p.Text[k]);
        if (!storing && list && !TextMode->Numeric) list->AddToValueList(k, p.Text[k]);
    }
    // Records before revision 45 keep plain numbers and one byte a flag,
    // written so too when a file of that revision is saved.
    const bool oldForms = !ar.Above(44);
    IoNumberBlock(ar, p.Number, kBlockNumbers, oldForms);
    IoFlagWord(ar, p.Bools.Value, oldForms);
    if (ar.Above(47)) {
        IoFlag(ar, p.Schedule);
        IoFlag(ar, p.ALAP);
    }
}

// The line style, bar and place types and the label marks. Records before
// revision 352 number the bar types from 4 on two lower where the caller
// says so.
template <class Pool>
void IoLayout(Pool& p, CVexoArchive& ar, bool renumberOldBarTypes) {
    if (ar.Above(79)) {
        p.Line.SerializeStyle(ar);
        if (ar.IsStoring()) {
            ar << p.BarType << p.PlaceType;
        } else {
            int32_t barType = 0;
            ar >> barType >> p.PlaceType;
            p.BarType = renumberOldBarTypes && ar.GetRevision() < 352 && barType >= 4 ? barType + 2 : barType;
        }
    }
    if (ar.Above(84)) IoTime(ar, p.ActMoment);
    if (ar.Above(96)) {
        IoFlag(ar, p.BarText);
        ar.Io(p.PlaceText);
    }
}

// The symbol, the map texts and what the revision streams carry: the
// defaults, the second text and number block, and the type.
template <class Pool>
void IoTail(Pool& p, CVexoArchive& ar) {
    CVexoArchive* rev153 = ar.GetLink(CVexoArchive::Rev153);
    CVexoArchive* rev200 = ar.GetLink(CVexoArchive::Rev200);
    CVexoArchive* rev256 = ar.GetLink(CVexoArchive::Rev256);
    if (ar.Above(66)) p.Symbol.SerializeStyle(ar);
    if (ar.Above(119)) ar.Io(p.MapData).Io(p.Address1).Io(p.Address2);
    if (rev153 && ar.Above(152)) IoNumber(*rev153, p.DirectUnitCost);
    if (rev153 && ar.Above(153)) {
        IoPeriod(*rev153, p.DefaultDur);
        IoNumber(*rev153, p.DefaultAmount);
        IoNumber(*rev153, p.DefaultDayCapac);
        IoNumber(*rev153, p.DefaultHourCapac);
    }
    if (rev200 && ar.Above(199)) rev200->Io(p.SpareText2);
    // Revisions 201 and 202 kept the second number block in the main stream.
    if (rev200 && ar.Above(200)) {
        CVexoArchive& numbers = ar.Above(202) ? *rev200 : ar;
        IoNumberBlock(numbers, p.Number + kBlockNumbers, kBlockNumbers, false);
    }
    if (rev256 && ar.Above(269)) rev256->Io(p.Type);
}

// The stored values both kinds copy: dates, costs, texts, the plan block,
// numbers, flags, defaults and buffers (numbers drop the no-value mark and
// periods are capped as they are assigned).
template <class Pool>
void CopyValues(Pool& p, const Pool& o) {
    p.LateStart = o.LateStart;
    p.LateFinish = o.LateFinish;
    p.MustStart = o.MustStart;
    p.MustFinish = o.MustFinish;
    p.StartNoEarlier = o.StartNoEarlier;
    p.StartNoLater = o.StartNoLater;
    p.FinishNoEarlier = o.FinishNoEarlier;
    p.FinishNoLater = o.FinishNoLater;
    p.SpareFlag1 = o.SpareFlag1;
    p.SpareFlag2 = o.SpareFlag2;
    p.CommCost = o.CommCost;
    p.CommCostPct = o.CommCostPct;
    p.Code = o.Code;
    p.Name = o.Name;
    p.OutlineNumber = o.OutlineNumber;
    p.CalendarId = o.CalendarId;
    p.CalendarCache.store(nullptr);
    p.Unit = o.Unit;
    p.TaskMemo = o.TaskMemo;
    p.Plan.Assign(o.Plan);
    for (int i = 0; i < Pool::kTexts; ++i) p.Text[i] = o.Text[i];
    for (int i = 0; i < Pool::kNumbers; ++i) p.Number[i] = o.Number[i];
    p.Bools.Value = o.Bools.Value;
    p.DefaultDur = o.DefaultDur;
    p.DefaultAmount = o.DefaultAmount;
    p.DefaultDayCapac = o.DefaultDayCapac;
    p.DefaultHourCapac = o.DefaultHourCapac;
    p.DirectUnitCost.Value = ValueOrZero(o.DirectUnitCost.Value);
    p.IsPlace = o.IsPlace;
    p.InUse = o.InUse;
    p.StartBuffer = o.StartBuffer;
    p.EndBuffer = o.EndBuffer;
    p.PctBuffer = o.PctBuffer;
}

// Copies of the other pool's resource entries; newEntry makes one owned by
// the copy, in the document's resource list when it has one.
template <class Entry, class NewEntry>
void CopyEntries(std::vector<std::unique_ptr<Entry>>& to, const std::vector<std::unique_ptr<Entry>>& from,
                 NewEntry newEntry) {
    to.clear();
    for (const auto& r : from) {
        std::unique_ptr<Entry> entry = newEntry();
        entry->Code = r->Code;
        entry->PlanPcs = r->PlanPcs;
        entry->PlanPct = r->PlanPct;
        entry->PlanUnitHour = r->PlanUnitHour;
        if (!entry->pArray) entry->pArray = r->pArray;
        to.push_back(std::move(entry));
    }
}

// Appends copies of the source collection's pools; with shift, their outline
// numbers move past the collection's last top-level pool.
template <class Pool, class Array>
void AppendCopies(Array& to, Array& source, bool shift) {
    long long base = 1;
    if (shift) {
        CBaseHier* last = to.GetLastRoot();
        if (last) base = LeadingInteger(last->OutlineNumber);
    }
    for (CBaseData* d : source) {
        auto* pool = static_cast<Pool*>(to.NewElement());
        pool->CopyFrom(*static_cast<Pool*>(d));
        to.Insert(pool, nullptr, nullptr, false);
        if (shift) ShiftCopiedOutlineNumber(pool->OutlineNumber, base);
    }
}

}  // namespace lumora::pool_record
