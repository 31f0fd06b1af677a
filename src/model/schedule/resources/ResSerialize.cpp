// The assignment's record in the document file and its item state for
// undo: six values as named properties, the fixed record, and the repairs
// made after reading.
#include <array>
#include <cmath>
#include <iterator>

#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/TextUtil.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

constexpr std::wstring_view kResPropertyNames[] = {L"Inherit",    L"CostStyle",  L"IncomeStyle",
                                                   L"UnitIncome", L"HourIncome", L"TaskCal"};
constexpr size_t kResPropertyCount = std::size(kResPropertyNames);
// The same names as the texts that the storing side sets.
constexpr std::array<const wchar_t*, kResPropertyCount> kResPropertyTexts = [] {
    std::array<const wchar_t*, kResPropertyCount> texts{};
    for (size_t k = 0; k < kResPropertyCount; ++k) texts[k] = kResPropertyNames[k].data();
    return texts;
}();

void PutResProperties(CRes& r) {
    StringData* p = PropertyTail(r, kResPropertyTexts.data(), kResPropertyCount);
    IntegerText(r.Inherit ? 1 : 0, p[0].Value);
    StoredNumberText(r.CostStyle, p[1].Value);
    StoredNumberText(r.IncomeStyle, p[2].Value);
    StoredNumberText(r.Plan.UnitIncome, p[3].Value);
    StoredNumberText(r.Plan.HourIncome, p[4].Value);
    p[5].Value = r.TaskCalendar ? L"1" : L"0";
}

void TakeResProperties(CRes& r) {
    static const auto shared = SharedNamesOf(kResPropertyNames);
    const CPropertyReader p(r, kResPropertyNames, kResPropertyCount, shared.data());
    r.Inherit = p.Int(0) != 0;
    r.CostStyle = static_cast<int32_t>(StoredTextToDouble(p.View(1)));
    r.IncomeStyle = static_cast<int32_t>(StoredTextToDouble(p.View(2)));
    r.Plan.UnitIncome = ValueOrZero(StoredTextToDouble(p.View(3)));
    r.Plan.HourIncome = ValueOrZero(StoredTextToDouble(p.View(4)));
    const std::wstring_view cal = p.View(5);
    // The save writes "1" or "0"; other texts are read as yes/no words.
    if (cal == L"1" || cal == L"0") {
        r.TaskCalendar = cal == L"1";
    } else if (!cal.empty()) {
        TextFormScope plain(&TextForm::Storage, true);
        r.TaskCalendar = TextToBool(std::wstring(cal));
    }
}

void IoPercentages(CVexoArchive& ar, CRes& r) {
    for (CNumber* n : {&r.ActDurPct, &r.ActCostPct, &r.ActIncomePct, &r.ActProfitPct, &r.ActHourPct, &r.ActAmountPct})
        IoNumber(ar, *n);
}

}  // namespace

// The record shared by the file form and the item state: `file` adds the
// task id, the links made after reading, the repairs and the type.
void CRes::SerializeRecord(CVexoArchive& ar, bool file) {
    const bool storing = ar.IsStoring();
    if (storing) PutResProperties(*this);
    CBaseHier::Serialize(ar);
    if (!storing) TakeResProperties(*this);

    int32_t taskId = Task ? Task->Id : -1;
    if (file) ar.Io(taskId);
    ar.Io(Code);
    ar.Io(Name);
    ar.Io(Unit);
    ar.Io(CostType);
    ar.Io(SpareText);
    ar.Io(SolidHours);
    ar.Io(SolidAmount);
    ar.Io(SolidDur);
    ar.Io(SolidCost);
    ar.Io(CalcDur);
    ar.Io(CalcHours);
    if (!storing) {
        Code = Trim(Code);
        Unit = Trim(Unit);
        if (file && !ar.PasteFlag) {
            CProject* project = pArray ? pArray->Project : nullptr;
            auto* task = project ? static_cast<CTask*>(project->Tasks.FindById(taskId)) : nullptr;
            // A ranged read attaches the assignment in FinishRangedRead.
            if (ar.Ranged) ar.Ranged->Found.push_back(task);
            else AttachReadTo(task);
        }
    }
    for (int i = 0; i < kUserFields; ++i) ar.Io(Text[i]);
    // A ranged read feeds the value lists in FinishRangedRead.
    if (!storing && !ar.Ranged) AddTextsToValueLists();
    IoNumberBlock(ar, Number, kUserFields, !storing && !ar.Above(44));
    for (bool& b : Bool) ar.Io(b);
    if (ar.Above(42)) IoPercentages(ar, *this);
    if (ar.Above(58)) ar.Io(IncomeType);
    if (ar.Above(65)) {
        ar.Io(SymbolNo);
        IoPeriod(ar, Lead);
    }
    if (ar.Above(84)) IoPercentages(ar, *this);
    if (ar.Above(85)) IoTime(ar, ActMoment);

    if (!storing && file && ar.PasteFlag) {
        CVexoDocBase* doc = GetDoc();
        if (!doc) doc = ar.Document;
        CResourcePool* found = doc ? doc->ResourcePools().FindByCode(Code) : nullptr;
        if (found != Resource) {
            CResourcePool* old = Resource;
            Resource = found;
            if (old) old->RollUp();
            if (found) found->RollUp();
        }
    }

    Bar.SerializeStyle(ar);
    Font.SerializeStyle(ar);
    Line.SerializeStyle(ar);
    Plan.Serialize(ar);
    Act.Serialize(ar);
    Rem.Serialize(ar);
    Tgt.Serialize(ar);
    if (ar.Above(66)) Symbol.SerializeStyle(ar);
    if (ar.Above(119)) {
        ar.Io(MapData);
        ar.Io(Address1);
        ar.Io(Address2);
    }
    if (ar.Above(144)) ar.Io(BarText);
    if (CVexoArchive* rev153 = ar.LinkAbove(CVexoArchive::Rev153, 158)) {
        for (TimeValue& t : Start) rev153->Io(t);
        for (TimeValue& t : Finish) rev153->Io(t);
    }
    if (!file) return;

    if (!storing) ClearUnitsWithoutHours();
    // Files older than revision 254 could hold a load percentage in
    // hundredths; such an assignment is one unit at 100 %.
    if (!ar.Above(253) && ValueOrZero(Plan.Pct) > 10000) RepairOldPercentage();
    if (!storing) {
        CalcIncomeRates();
        Plan.Profit = ValueOrZero(Plan.Income - Plan.Cost);
        CalcUnitHours();
        DeriveHourCosts();
    }
    if (CVexoArchive* rev256 = ar.LinkAbove(CVexoArchive::Rev256, 271)) rev256->Io(Type);
}

void CRes::RepairOldPercentage() {
    Plan.Pcs = 1;
    switch (CalcDur) {
        case AmountMode::SharedTaskAmount: TaskRecalcFromAssignments(); break;
        case AmountMode::NoDur:
        case AmountMode::TasksDur:
        case AmountMode::NoAdjust:
            if (CalcHours == HourMode::NoHours) {
                Plan.Hour = 0;
                Plan.Pcs = 0;
            } else {
                if (!IsHoursLocked()) Plan.CalcHours();
                CalcUnitHours();
            }
            break;
        case AmountMode::TasksStart:
        case AmountMode::TasksEnd:
        case AmountMode::Linked:
            Plan.CalcDur();
            TaskCalcDuration();
            break;
        default: break;
    }
    if (Task) {
        TaskCalcWork();
        TaskReschedule(false);
    }
    NotifyChanged(true);
    SetPlanPct(100);
    CalcCost();
}

void CRes::CalcIncomeRates() {
    if (IncomeStyle != CostStyleKind::Automatic) return;
    if (Plan.Hour != 0 && Plan.HourIncome != 0) Plan.IncomeFromHourIncome();
    else Plan.IncomeFromUnitIncome();
    if (Plan.HourIncome == 0) Plan.CalcHourIncome();
    if (Plan.UnitIncome == 0) Plan.CalcUnitIncome();
}

void CRes::AppendSqlColumns(std::wstring& columns, std::wstring& values) {
    if (!Task) return;
    const CRes* next = CTask::NextAssignment(this);
    columns += L",TASK_ID,RES_NEXT";
    values += Format(L",%d,%d", Task->Id, next && next != this ? next->Id : -1);
}

void CRes::AttachReadTo(CTask* task) {
    if (!task) return;
    if (Task && Task != task) Task->DetachAssignment(this);
    if (Task != task) task->AttachAssignment(this);
}

void CRes::PrepareRangedRead() { Properties.reserve(kResPropertyCount); }

void CRes::AddTextsToValueLists() {
    if (!pArray || ExchangeTextMode()) return;
    for (int i = 0; i < kUserFields; ++i) pArray->AddToValueList(i, Text[i]);
}

void CRes::FinishRangedRead(CVexoArchive& ar, CRangedRead& r) {
    if (!ar.PasteFlag && r.Taken < r.Found.size()) AttachReadTo(static_cast<CTask*>(r.Found[r.Taken++]));
    AddTextsToValueLists();
}

void CRes::PrepareThreadedStore() {
    if (!EndsInPropertyTail(*this, kResPropertyCount, kResPropertyNames[kResPropertyCount - 1])) PutResProperties(*this);
}

void CRes::Serialize(CVexoArchive& ar) { SerializeRecord(ar, true); }

void CRes::SerializeWith(CVexoArchive& ar, bool) { SerializeRecord(ar, false); }

void CRes::ClearUnitsWithoutHours() {
    if (CalcHours != HourMode::NoHours) return;
    for (BASECALC_RES* b : {&Plan, &Act, &Rem, &Tgt}) {
        b->Pcs = 0;
        b->Hour = 0;
        b->UnitHour = 0;
        b->Pct = 0;
    }
}

}  // namespace lumora
