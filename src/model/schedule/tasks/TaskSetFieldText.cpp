// Setting a task field from a text: what a table cell, a form, the
// properties pane, pasting, the text and spreadsheet imports and the
// exchanges hand to a task. Each field picks its parser, stores the result
// and runs the follow-up that keeps the task consistent (scheduling setters
// for durations, amounts and dates; the sums for costs and incomes; the
// resolvers for task pools, places, resources and links). Computed fields
// accept the text and change nothing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/records/IdText.h"
#include "model/schedule/resources/Actuals.h"
#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/formula/Formula.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskRowText.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/calendars/WorkTime.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/places/PlaceArray.h"

namespace lumora {

namespace {

bool In(int f, int a, int b) { return f >= a && f <= b; }

bool TransferMode() { return TextMode->Storage; }

// Why a typed duration is not kept (strings of the language).
constexpr int kDurationOfSummary = 35820;
constexpr int kDurationOfMilestone = 35821;
constexpr int kDurationBelowWorkDone = 35822;

std::wstring Trimmed(const std::wstring& text) {
    const size_t a = text.find_first_not_of(L" \t");
    if (a == std::wstring::npos) return {};
    return text.substr(a, text.find_last_not_of(L" \t") - a + 1);
}

// The message bar of the task's document says it.
void TellAboutDuration(CTask& task, const std::wstring& text) {
    if (CVexoDocBase* doc = task.GetDoc()) doc->Tell(ModelNotice::Message, text);
}

// A typed duration that a summary, a milestone or the work done does not
// let the task keep: says why on the message bar and answers true.
bool RefuseTypedDuration(CTask& task, int64_t seconds, const std::wstring& text) {
    int reason = 0;
    std::wstring done;
    if (task.HasChildren() && !task.IsProjectSummary) {
        reason = kDurationOfSummary;
    } else if (task.Type == 6 && seconds > 0) {
        reason = kDurationOfMilestone;
    } else if (CapSeconds(task.ReadAct().Dur) > seconds) {
        reason = kDurationBelowWorkDone;
        task.GetFieldText(TaskField::ActDur, done);
    }
    if (!reason) return false;
    std::wstring kept;
    task.GetFieldText(TaskField::PlanDur, kept);
    const std::wstring typed = Trimmed(text);
    TellAboutDuration(task, reason == kDurationBelowWorkDone ? Format(LoadResString(reason), done, typed, kept)
                                                             : Format(LoadResString(reason), typed, kept));
    return true;
}

// A typed "=" formula is worked out only when a person enters it: the
// exchanges, transfers and imports store texts as they come.
bool InteractiveEntry() {
    return !TextMode->Numeric && !TextMode->Storage && !TextMode->ProjectXml && !TextMode->Exchange && !ImportMode && !TextImportMode &&
           !IdExchangeMode;
}

// How deep redirected fields may hand a text on.
constexpr int kMaxRedirectDepth = 32;
thread_local int s_redirectDepth = 0;

// The index (0 .. count-1) of the first caption of the string ids that the
// text equals without case; -1 when none does.
int CaptionIndex(const std::wstring& text, std::initializer_list<int> ids) {
    const std::wstring t = Trim(text);
    int i = 0;
    for (int id : ids) {
        if (EqualsNoCase(t, CTaskRowText::Caption(id))) return i;
        ++i;
    }
    return -1;
}

// A number as the field text shows it, without the unit of quantity, the
// per-day and per-hour marks and the rates' units that follow it: "40 m2"
// typed back is 40, not 40 milli-units.
std::wstring WithoutShownUnits(const std::wstring& text, const std::wstring& unit) {
    std::wstring t = Trim(text);
    const std::wstring day = CTaskRowText::Caption(55), hour = CTaskRowText::Caption(54);
    std::vector<std::wstring> suffixes;
    if (!unit.empty()) {
        suffixes = {L" " + unit + L"/" + day, L" " + unit + L"/" + hour, L" " + hour + L"/" + unit, L"/" + unit,
                    L" " + unit};
    }
    if (!hour.empty()) suffixes.push_back(L"/" + hour);
    for (const std::wstring& s : suffixes) {
        if (t.size() > s.size() && t.compare(t.size() - s.size(), s.size(), s) == 0) {
            t.erase(t.size() - s.size());
            return Trim(t);
        }
    }
    return t;
}

int32_t ToInt32(long long v) { return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// --- Task pools by code or name ---

CTaskPool* CTaskPoolArray::FindByName(const std::wstring& text, bool byName) const {
    const std::wstring key = Trim(text);
    if (key.empty()) return nullptr;
    CTaskPool* found = nullptr;
    ForEachInOutline([&](CBaseHier* h) {
        if (found) return;
        auto* pool = static_cast<CTaskPool*>(h);
        if (EqualsNoCase(byName ? pool->Name : pool->Code, key)) found = pool;
    });
    return found;
}

// --- Steps of the text setter ---

bool CTask::SetRedirectedFieldText(CBaseArray& c, int f, int g, std::wstring& text) {
    std::wstring definition;
    c.GetMasterFieldCaption(f, definition);
    TimeValue s = 0, e = 0;
    CProject* project = OwnerProject(this);
    if (definition.empty() || !project || !CBaseHier::MatchRelativePeriod(&c, definition, s, e)) {
        if (g == f) return false;
        ValueGuard<int> depth(s_redirectDepth, s_redirectDepth + 1);
        return SetFieldText(g, text);
    }
    // One recorded value of field g for the span.
    const bool listedBefore = IsInIdList(g);
    CActuals* record = nullptr;
    for (CBaseData* d : project->Actuals) {
        auto* a = static_cast<CActuals*>(d);
        if (a->Task == this && !a->Res && !a->WeekTask && a->ActStartDate == s && a->ActFinishDate == e &&
            a->Field == g) {
            record = a;
            break;
        }
    }
    if (!record) {
        record = new CActuals;
        record->ActualOwnerKind = CActuals::KindTask;
        record->TaskID = Id;
        record->OwnerID = Id;
        record->Task = this;
        record->ActStartDate = s;
        record->ActFinishDate = e;
        record->Field = g;
        if (!listedBefore) ActualFieldsForWrite().push_back(static_cast<uint32_t>(g));
        project->Actuals.Add(record);
        ActualsList.push_back(record);
    } else if (text.empty()) {
        const int at = project->Actuals.IndexOf(record);
        if (at >= 0) project->Actuals.RemoveAt(at);
        ActualsList.erase(std::remove(ActualsList.begin(), ActualsList.end(), record), ActualsList.end());
        delete record;
        record = nullptr;
        project->DistributeActualsToTasks();
    }
    if (record) {
        record->Field = g;
        record->ActualOwnerKind = CActuals::KindTask;
        record->Value.SetValue(ValueOrZero(TextToDouble(text)));
    }
    const double sum = SumActuals(g);
    if (sum != 0 || listedBefore) SetFieldValue(g, sum);
    return true;
}

int64_t CTask::ParseDurationText(const std::wstring& text, int64_t current, int64_t overflow) {
    CProject* project = OwnerProject(this);
    const int projectUnit = project && project->DurationUnit > 0 ? project->DurationUnit : DurationUnit::Day;
    // A task of unit 0 reads in its project's unit; a unit word in the text
    // becomes the task's own.
    const int before = GetDurationUnit() > 0 ? GetDurationUnit() : projectUnit;
    int unit = before;
    CPeriod period;
    period.Seconds = current;
    int64_t seconds = current;
    period.Parse(seconds, text, unit, GetCalendar(), overflow, projectUnit);
    if (unit != before && unit >= 0 && unit <= DurationUnit::Year) DurationUnit = unit;
    return seconds;
}

TimeValue CTask::ParseDateText(const std::wstring& text, TimeValue base, bool endOfDay) {
    CBaseArray* c = GetFieldCollection();
    const std::wstring& format = c && !c->DateFormat.empty() ? c->DateFormat : ProgramDateFormat;
    TimeValue date = 0;
    if (CTaskRowText::KnownDate(text, format, endOfDay, date)) return date;
    date = TIME::Parse(text, format, endOfDay, base);
    CTaskRowText::KeepDate(text, format, endOfDay, base, date);
    return date;
}

void CTask::AfterDurationChange() {
    if (CVexoDocBase* doc = GetDoc()) doc->SetRecalcFlag();
    if (!ParentTask()) CalcDates(0);
}

void CTask::RebuildPlanFromParts() {
    const TimeValue start = Plan.Start, finish = Plan.Finish;
    Plan.Assign(ReadAct());
    Plan.Add(Rem);
    // A block without dates does not widen the span.
    if (ReadAct().Start < 1 && Rem.Start < 1) Plan.Start = start;
    if (ReadAct().Finish < 1 && Rem.Finish < 1) Plan.Finish = finish;
}

void CTask::ApplyTaskPoolText(const std::wstring& text, bool byName) {
    if (IsProjectSummary || TextMode->Numeric) return;
    CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
    CTaskPool* pool = doc ? doc->TaskPools().FindByName(text, byName) : nullptr;
    if (pool) ApplyTaskPool(pool);
    else SetTaskPool(nullptr);
}

void CTask::SetCodeText(const std::wstring& text) {
    Code = Trim(text);
    MissingPoolAsked = 0;
    if (CTaskArray* list = TaskList()) list->PoolCheckPending = true;
    ApplyTaskPoolText(Code, false);
}

bool CTask::SetFamilyFieldText(int f, std::wstring& text) {
    if (TaskField::IsText(f)) {
        const int k = f - TaskField::Text1;
        std::wstring& stored = ExtraForWrite().Text[static_cast<size_t>(k)];
        stored = text;
        if (pArray) pArray->ExpandFormulaRefs(stored, 1);
        CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
        if (doc && (TextMode->Numeric || TransferMode())) doc->TaskPools().AddToValueList(k, text);
        if (pArray && !stored.empty()) {
            pArray->AddToValueList(k, stored);
            if (doc) doc->SetModifiedFlag();
        }
        return true;
    }
    if (TaskField::IsNumber(f)) {
        const int k = TaskField::NumberIndex(f);
        CNumber& n = k < kTaskUserFields ? ExtraForWrite().Number[static_cast<size_t>(k)]
                                         : ExtraForWrite().Number2[static_cast<size_t>(k - kTaskUserFields)];
        CNumber parsed(n);
        parsed.Parse(text);
        SetUserNumber(f, parsed.Value, true);
        return true;
    }
    if (In(f, TaskField::PlanCostType1, TaskField::PlanCostType10) ||
        In(f, TaskField::ActCostType1, TaskField::ActCostType10) ||
        In(f, TaskField::RemCostType1, TaskField::RemCostType10) ||
        In(f, TaskField::TgtCostType1, TaskField::TgtCostType10)) {
        BASECALC& b = f <= TaskField::PlanCostType10  ? Plan
                      : f <= TaskField::ActCostType10 ? EditAct()
                      : f <= TaskField::RemCostType10 ? Rem
                                                      : TgtForWrite();
        const int first = f <= TaskField::PlanCostType10  ? TaskField::PlanCostType1
                          : f <= TaskField::ActCostType10 ? TaskField::ActCostType1
                          : f <= TaskField::RemCostType10 ? TaskField::RemCostType1
                                                          : TaskField::TgtCostType1;
        auto v = b.CostType[f - first];
        v = ValueOrZero(CCurrency(static_cast<double>(v)).Parse(text));
        return true;
    }
    if (TaskField::IsBool(f)) {
        const uint64_t bit = uint64_t{1} << (f - TaskField::Bool1);
        Bits.Value = TextToBool(text) ? (Bits.Value | bit) : (Bits.Value & ~bit);
        return true;
    }
    if (TaskField::IsUserDate(f)) {
        TimeValue& stored = ExtraForWrite().UserDates[static_cast<size_t>(f - TaskField::Start1)];
        stored = text.empty() ? 0 : ParseDateText(text, stored, f > TaskField::Start10);
        return true;
    }
    return false;
}

bool CTask::SetFieldText(int f, std::wstring& text) {
    if (IsLocked()) return false;
    StampChange();
    CBaseArray* c = GetFieldCollection();
    const bool inCatalogue = f >= BaseField::BGStyle && f < TaskField::Count;
    if (c && inCatalogue && f < c->GetFieldCount() && s_redirectDepth < kMaxRedirectDepth) {
        if (const int g = c->GetOrderIndex(f); g >= 0 && SetRedirectedFieldText(*c, f, g, text)) return true;
    }
    // The field's definition only for a typed formula: imports set many
    // cells, and building a definition for each is a good part of their
    // time.
    auto numberField = [&] {
        CFieldDef def;
        if (c && inCatalogue && f < c->GetFieldCount()) c->GetFieldDef(f, &def);
        return (def.Flags & FieldBit::Number) != 0;
    };
    if (!text.empty() && text[0] == L'=' && InteractiveEntry() && numberField()) {
        if (CBaseArray* owner = GetFieldArrayOwner()) {
            std::wstring formula = text.substr(1);
            owner->ExpandFormulaRefs(formula, 1);
            double value = 0;
            std::wstring result;
            EvaluateFormula(owner, this, f, value, result, 6, &formula);
            text = result;
        }
    }
    if (SetFamilyFieldText(f, text)) return true;
    if (!inCatalogue) return CBaseHier::SetFieldText(f, text);
    return SetOwnFieldText(f, text);
}

bool CTask::SetOwnFieldText(int f, std::wstring& text) {
    CVexoDocBase* doc = GetDoc();
    // The text without its shown units, for the number fields alone.
    std::wstring bare;
    bool bareMade = false;
    auto bareText = [&]() -> const std::wstring& {
        if (!bareMade) bare = WithoutShownUnits(text, Extra().Unit), bareMade = true;
        return bare;
    };
    auto number = [&](double current) { return ValueOrZero(CNumber(current).Parse(bareText())); };
    auto money = [&](double& target) { target = ValueOrZero(CCurrency(target).Parse(bareText())); };
    auto date = [&](TimeValue base, bool endOfDay) { return ParseDateText(text, base, endOfDay); };
    auto typed = [&] { return ValueOrZero(TextToDouble(text)); };
    auto planSums = [&] { CalcCostTotals(); };
    auto incomeSums = [&] { CalcIncomeTotals(); };
    auto actualFollowUp = [&] {
        if (!ParentTask()) CalcDates(0);
        CalcWork();
        Reschedule(false);
        CalcPercentages(true);
        CalcRemainingBlock();
    };
    auto remainingCapacityFollowUp = [&] {
        SetRemainingDuration(CPeriod(CapSeconds(Rem.Dur)));
        RebuildPlanFromParts();
        if (!ParentTask()) CalcDates(0);
        CalcWork();
        Reschedule(false);
    };
    const bool couple = doc ? doc->UpdateActual : true;
    const bool coupleHours = doc ? doc->ProgressHours : true;
    const bool coupleAmount = doc ? doc->ProgressAmount : true;

    switch (f) {
        case TaskField::BGStyle:
            SetFillFromText(text);
            break;
        case TaskField::UniqueID: {
            bool free = text.empty() || !pArray;
            if (!free && !CTaskRowText::UniqueIdFree(*this, text, free))
                free = pArray->IsFieldValueUnique(this, TaskField::UniqueID, text);
            if (free) {
                CTaskRowText::UniqueIdTaken(*this, Extra().UniqueID, text);
                ExtraForWrite().UniqueID = text;
            }
            break;
        }
        case TaskField::Hier: OutlineNumber = text; break;
        case TaskField::HierLevel: Level = ZeroBasedOfText(text); break;
        case TaskField::Code:
        case TaskField::Code1: SetCodeText(text); break;
        case TaskField::Name:
            Name = text;
            if (!TextMode->Numeric && pArray) pArray->ExpandFormulaRefs(Name, 1);
            break;
        case TaskField::Unit: ExtraForWrite().Unit = Trim(text); break;
        case TaskField::TaskMemo:
            ExtraForWrite().TaskMemo = text;
            if (pArray) pArray->ExpandFormulaRefs(ExtraForWrite().TaskMemo, 1);
            break;
        case TaskField::Bar:
            ExtraForWrite().Bar.FromString(text);
            ExtraForWrite().Bar.DeleteBrush();
            break;
        case TaskField::Font:
            ExtraForWrite().Font.FromString(text);
            Extra().Font.Font.Reset();
            break;
        case TaskField::Line:
            ExtraForWrite().Line.FromString(text);
            Extra().Line.Pen.Reset();
            break;
        case TaskField::BarType:
            if (TextMode->Numeric) BarType = ToInt32(LeadingInteger(text));
            else if (const int i = CaptionIndex(text, {479, 480, 481, 437, 559, 34714, 743}); i >= 0) BarType = i;
            OwnModified = 1;
            break;
        case TaskField::BarSubRows: BarSubRows = TextToBool(text) ? 1 : 0; break;
        case TaskField::TaskPoolName:
        case TaskField::Name1:
        case TaskField::Name2:
        case TaskField::Name3:
        case TaskField::Name4:
        case TaskField::Name5: ApplyTaskPoolText(text, true); break;
        case TaskField::Resources:
            if (IsProjectSummary) {
                ExtraForWrite().StoredResources = text;
                break;
            }
            RemoveAssignment(nullptr, false);
            RollUpValues();
            AssignResourcesFromText(text);
            break;
        case TaskField::ALAP:
            ParseScheduleKeyword(text);
            OwnModified = 1;
            break;
        case TaskField::Schedule:
            if (TextMode->Numeric) Schedule = TextToBool(text) ? 1 : 0;
            else if (const int i = CaptionIndex(text, {482, 483}); i >= 0) Schedule = static_cast<uint8_t>(i);
            break;
        case TaskField::SumAmounts: SumAmounts = TextToBool(text) ? 1 : 0; break;
        case TaskField::Place: {
            CPlace* before = GetPlace();
            SetPlaceFromText(&text, true);
            if (GetPlace() != before && !HasPositionsOnPlace()) {
                StartPos.Value = 0;
                EndPos.Value = 0;
            }
            break;
        }
        case TaskField::Predecessors:
            // A table import's column lists unique ids, of tasks that may
            // come later in the file: linked once every row is in.
            if (TextImportMode) ExtraForWrite().PredecessorText = text;
            else AddPredecessorByText(text);
            break;
        case TaskField::Successors: AddSuccessorByText(text); break;
        case TaskField::CommCost:
            money(CommCost.Value);
            CalcCommCostPct();
            break;
        case TaskField::MustStart:
        case TaskField::EarlyStart: SetDateValue(f, date(GetStart(), false)); break;
        case TaskField::MustFinish: SetDateValue(f, date(GetFinish(), true)); break;
        case TaskField::StartNoEarlier: StartNoEarlier = date(StartNoEarlier, false); break;
        case TaskField::StartNoLater: StartNoLater = date(StartNoLater, false); break;
        case TaskField::FinishNoEarlier: FinishNoEarlier = date(FinishNoEarlier, true); break;
        case TaskField::FinishNoLater: FinishNoLater = date(FinishNoLater, true); break;
        case TaskField::StartAlarm: StartAlarm = date(StartAlarm, false); break;
        case TaskField::FinishAlarm: FinishAlarm = date(FinishAlarm, true); break;
        case TaskField::ActDurPct:
            if (!TransferMode() || TextMode->ProjectXml) SetProgress(typed() / 100.0, !TextMode->ProjectXml);
            break;
        case TaskField::ActHourPct: {
            const double v = typed();
            if (couple && coupleHours && IsLeaf() && v <= 100) SetProgress(v / 100.0, !TextMode->ProjectXml);
            else SetActualHourPct(number(ActHourPct.Value) / 100.0);
            break;
        }
        case TaskField::ActAmountPct:
            if (TransferMode()) break;
            if (couple && coupleAmount && IsLeaf()) SetProgress(typed() / 100.0, !TextMode->ProjectXml);
            else SetActualAmountPct(number(ActAmountPct.Value));
            break;
        case TaskField::EarlyFinish: {
            const TimeValue t = date(GetFinish(), true);
            const TimeValue start = GetStart();
            if (start > 0 && start <= t) ApplySpanAsDuration(start, t);
            break;
        }
        case TaskField::PlanAmount:
            SetAmount(number(Plan.Amount), 1, false);
            planSums();
            break;
        case TaskField::PlanDayCapac:
            if (!TransferMode()) SetPlanDayCapacity(number(Plan.DayCapac));
            break;
        case TaskField::PlanHourCapac:
            if (!TransferMode()) SetPlanHourCapacity(number(Plan.HourCapac));
            break;
        case TaskField::PlanDur: {
            if (Type == 6) Plan.Dur = 0;
            const int64_t current = CapSeconds(Plan.Dur);
            const int64_t seconds = CapSeconds(ParseDurationText(text, current, current));
            // A duration typed by a person that the task cannot keep is
            // refused with its reason, rather than shown changed.
            const bool typedByHand = InteractiveEntry();
            if (typedByHand && RefuseTypedDuration(*this, seconds, text)) break;
            SetDuration(CPeriod(seconds), true, true);
            AfterDurationChange();
            break;
        }
        case TaskField::PlanCostAll: money(Plan.CostAll); planSums(); break;
        case TaskField::PlanCostTask: money(Plan.CostTask); planSums(); break;
        case TaskField::PlanCostSubTask: money(Plan.CostSubTask); planSums(); break;
        case TaskField::PlanCostRes: money(Plan.CostRes); planSums(); break;
        case TaskField::PlanIncomeAll: money(Plan.IncomeAll); incomeSums(); break;
        case TaskField::PlanIncomeTask: money(Plan.IncomeTask); incomeSums(); break;
        case TaskField::PlanIncomeSubTask: money(Plan.IncomeSubTask); incomeSums(); break;
        case TaskField::PlanIncomeRes: money(Plan.IncomeRes); incomeSums(); break;
        case TaskField::PlanUnitCost: money(Plan.UnitCost); break;
        case TaskField::PlanHourCost: money(Plan.HourCost); planSums(); break;
        case TaskField::PlanHour:
            if (!TextMode->ProjectXml) SetPlanHours(number(Plan.Hour));
            break;
        case TaskField::PlanUnitHour:
            if (Plan.Amount != 0) SetPlanHours(number(Plan.UnitHour) * Plan.Amount);
            break;
        case TaskField::ActStart: MoveActualStart(date(ReadAct().Start, false)); break;
        case TaskField::ActFinish: FinishAt(date(ReadAct().Finish, true)); break;
        case TaskField::ActAmount: SetActualAmount(number(ReadAct().Amount)); break;
        case TaskField::ActDayCapac:
            EditAct().SetDayCapac(number(ReadAct().DayCapac));
            actualFollowUp();
            break;
        case TaskField::ActHourCapac:
            EditAct().SetHourCapac(number(ReadAct().HourCapac));
            actualFollowUp();
            break;
        case TaskField::ActDur: {
            const int64_t current = CapSeconds(ReadAct().Dur);
            ApplyActualDuration(CPeriod(CapSeconds(ParseDurationText(text, current, current))), false);
            AfterDurationChange();
            break;
        }
        case TaskField::ActCostAll: money(EditAct().CostAll); planSums(); break;
        case TaskField::ActCostSubTask: money(EditAct().CostSubTask); planSums(); break;
        case TaskField::ActCostRes: money(EditAct().CostRes); planSums(); break;
        case TaskField::ActCostTask:
            SetAct(&BASECALC::CostTask, number(ReadAct().CostTask));
            Rem.CostTask = ValueOrZero(Plan.CostTask - ReadAct().CostTask);
            planSums();
            CalcRemainingBlock();
            break;
        case TaskField::ActIncomeAll: money(EditAct().IncomeAll); incomeSums(); break;
        case TaskField::ActIncomeSubTask: money(EditAct().IncomeSubTask); incomeSums(); break;
        case TaskField::ActIncomeRes: money(EditAct().IncomeRes); incomeSums(); break;
        case TaskField::ActIncomeTask:
            money(EditAct().IncomeTask);
            Rem.IncomeTask = ValueOrZero(Plan.IncomeTask - ReadAct().IncomeTask);
            incomeSums();
            CalcRemainingBlock();
            break;
        case TaskField::ActUnitCost: money(EditAct().UnitCost); break;
        case TaskField::ActHourCost: money(EditAct().HourCost); planSums(); break;
        case TaskField::ActHour: SetActualHours(number(ReadAct().Hour), 0); break;
        case TaskField::ActUnitHour:
            if (ReadAct().Amount != 0) SetActualHours(number(ReadAct().UnitHour) * ReadAct().Amount, 0);
            break;
        case TaskField::RemStart: Rem.Start = date(Rem.Start, false); break;
        case TaskField::RemFinish: Rem.Finish = date(Rem.Finish, true); break;
        case TaskField::RemAmount: SetRemainingAmountText(number(Rem.Amount)); break;
        case TaskField::RemDayCapac:
            Rem.SetDayCapac(number(Rem.DayCapac));
            remainingCapacityFollowUp();
            break;
        case TaskField::RemHourCapac:
            Rem.SetHourCapac(number(Rem.HourCapac));
            remainingCapacityFollowUp();
            break;
        case TaskField::RemDuration: {
            const int64_t current = CapSeconds(Rem.Dur);
            SetRemainingDuration(CPeriod(CapSeconds(ParseDurationText(text, current, current))));
            AfterDurationChange();
            break;
        }
        case TaskField::RemCostAll: money(Rem.CostAll); planSums(); break;
        case TaskField::RemCostSubTask: money(Rem.CostSubTask); planSums(); break;
        case TaskField::RemCostRes: money(Rem.CostRes); planSums(); break;
        case TaskField::RemCostTask:
            money(Rem.CostTask);
            Plan.CostTask = ValueOrZero(Rem.CostTask + ReadAct().CostTask);
            planSums();
            break;
        case TaskField::RemIncomeAll: money(Rem.IncomeAll); incomeSums(); break;
        case TaskField::RemIncomeSubTask: money(Rem.IncomeSubTask); incomeSums(); break;
        case TaskField::RemIncomeRes: money(Rem.IncomeRes); incomeSums(); break;
        case TaskField::RemIncomeTask:
            money(Rem.IncomeTask);
            Plan.IncomeTask = ValueOrZero(Rem.IncomeTask + ReadAct().IncomeTask);
            incomeSums();
            break;
        case TaskField::RemUnitCost: money(Rem.UnitCost); break;
        case TaskField::RemHour: SetRemainingHours(number(Rem.Hour)); break;
        case TaskField::RemUnitHour:
            if (Rem.Amount != 0) {
                const double unitHours = number(Rem.UnitHour);
                Rem.SetHour(ValueOrZero(unitHours * Rem.Amount));
                Rem.UnitHour = unitHours;
                SetPlanHours(ValueOrZero(Rem.Hour + ReadAct().Hour));
                UpdateTaskPool();
            }
            break;
        case TaskField::TgtStart: TgtForWrite().Start = date(TgtForWrite().Start, false); break;
        case TaskField::TgtFinish: TgtForWrite().Finish = date(TgtForWrite().Finish, true); break;
        case TaskField::ActMoment: {
            TimeValue base = ActMoment;
            if (ReadAct().Finish >= 1) {
                ActMoment = ReadAct().Finish;
                base = ReadAct().Finish;
            }
            SetProgressMoment(date(base, true), false);
            break;
        }
        case TaskField::Symbol: ExtraForWrite().Symbol.FromString(text); break;
        case TaskField::PlaceType:
            ParsePlaceType(text);
            OwnModified = 1;
            break;
        case TaskField::Place1:
        case TaskField::Place2:
        case TaskField::Place3: ExtraForWrite().PlaceTexts[static_cast<size_t>(f - TaskField::Place1)] = text; break;
        case TaskField::Place4:
        case TaskField::Place5:
        case TaskField::Place6:
            ExtraForWrite().PlaceTexts[static_cast<size_t>(3 + f - TaskField::Place4)] = text;
            break;
        case TaskField::BarText: BarText = TextToBool(text) ? 1 : 0; break;
        case TaskField::PlaceText:
            if (TextMode->Numeric) {
                PlaceText = static_cast<uint8_t>(std::clamp<long long>(LeadingInteger(text), 0, 255));
            } else if (const int i = CaptionIndex(text, {479, 34412, 34413, 33245, 34414}); i >= 0) {
                PlaceText = static_cast<uint8_t>(i);
            }
            break;
        case TaskField::MapData: ExtraForWrite().MapData = text; break;
        case TaskField::Address1: ExtraForWrite().Address1 = text; break;
        case TaskField::Address2: ExtraForWrite().Address2 = text; break;
        case TaskField::ActTaskCostPct:
            if (!TransferMode()) SetActualCostPct(typed() / 100.0);
            Rem.CostTask = ValueOrZero(Plan.CostTask - ReadAct().CostTask);
            CalcCostTotals();
            CalcRemainingBlock();
            break;
        case TaskField::ActTaskIncomePct:
            if (!TransferMode()) SetActualIncomePct(typed() / 100.0);
            Rem.IncomeTask = ValueOrZero(Plan.IncomeTask - ReadAct().IncomeTask);
            CalcIncomeTotals();
            CalcRemainingBlock();
            break;
        case TaskField::DirectUnitCost: money(DirectUnitCost.Value); planSums(); break;
        case TaskField::EffortCostAll: money(EffortForWrite().CostAll); planSums(); break;
        case TaskField::EffortCostTask: money(EffortForWrite().CostTask); planSums(); break;
        case TaskField::Efforts:
            if (!IsProjectSummary) {
                AddEffortsFromText(text);
                SumEfforts();
            }
            break;
        case TaskField::Finished:
            if (!TransferMode()) CompleteLeaves(TextToBool(text));
            break;
        case TaskField::RATU: ExtraForWrite().RATU = text; break;
        case TaskField::StartPos:
        case TaskField::EndPos: {
            CNumber& pos = f == TaskField::StartPos ? StartPos : EndPos;
            pos.SetValue(number(pos.Value));
            CPlace* place = GetPlace();
            if (!text.empty() && place) {
                const double a = ValueOrZero(place->StartPos.Value), b = ValueOrZero(place->EndPos.Value);
                pos.Value = std::clamp(pos.Value, std::min(a, b), std::max(a, b));
            }
            break;
        }
        case TaskField::Code2:
        case TaskField::Code3:
        case TaskField::Code4:
        case TaskField::Code5:
            if (!text.empty() || !TaskPool) {
                SetCodeText(text);
            } else {
                // Without this level's code the task keeps the pool of the
                // level above: the pool itself or its nearest ancestor there.
                const int level = f - TaskField::Code2;
                CTaskPool* pool = TaskPool;
                const int cap = 4096;
                for (int n = 0; pool && pool->Level != level && n < cap; ++n)
                    pool = pool->Parent && pool->Parent != pool ? static_cast<CTaskPool*>(pool->Parent) : nullptr;
                SetTaskPool(pool);
            }
            break;
        case TaskField::PrevProgress: PrevProgress = date(0, false); break;
        case TaskField::WorkGroupCount: SetCrewFactor(typed()); break;
        case TaskField::Type:
            if (const int i = CaptionIndex(text, {34142, 596}); i >= 0 && !TextMode->Numeric) Type = i;
            else Type = ToInt32(LeadingInteger(text));
            break;
        case TaskField::IsPlace: IsPlace = TextToBool(text) ? 1 : 0; break;
        case TaskField::StartBuffer:
        case TaskField::EndBuffer: {
            CPeriod& buffer = f == TaskField::StartBuffer ? StartBuffer : EndBuffer;
            const uint8_t bit = f == TaskField::StartBuffer ? 2 : 4;
            const int64_t plan = CapSeconds(Plan.Dur);
            buffer = CPeriod(CapSeconds(ParseDurationText(text, CapSeconds(buffer.Seconds), plan)));
            if (text.empty()) BufferFlags = static_cast<uint8_t>(BufferFlags & ~bit);
            else BufferFlags = static_cast<uint8_t>(BufferFlags | bit);
            break;
        }
        case TaskField::PctBuffer: PctBuffer.SetValue(typed() / 100.0); break;
        case TaskField::VertPos: VertPos.SetValue(typed() / 100.0); break;
        case TaskField::Buffered: {
            const uint8_t buffers = static_cast<uint8_t>(BufferFlags & 6);
            RebuildPlaceChain(TextToBool(text));
            // The chain keeps the task's start and end buffers.
            if (IsBuffered()) BufferFlags = static_cast<uint8_t>(BufferFlags | buffers);
            break;
        }
        case TaskField::PlaceOrder: SetPlaceOrder(ZeroBasedOfText(text)); break;
        case TaskField::QumoMemo: ExtraForWrite().QumoMemo = text; break;
        case TaskField::MapText:
            ExtraForWrite().MapText = text;
            if (pArray) pArray->ExpandFormulaRefs(ExtraForWrite().MapText, 1);
            break;
        case TaskField::PlaceBarPos:
            PlaceBarPos.SetValue(typed() / 100.0);
            if (PlaceBarPos.Value + PlaceBarHgt.Value > 1.0) PlaceBarHgt.Value = 1.0 - PlaceBarPos.Value;
            break;
        case TaskField::PlaceBarHgt:
            PlaceBarHgt.SetValue(typed() / 100.0);
            if (PlaceBarPos.Value + PlaceBarHgt.Value > 1.0) PlaceBarPos.Value = 1.0 - PlaceBarHgt.Value;
            break;
        case TaskField::PlanPct:
            if (!TransferMode() || TextMode->ProjectXml) AlignToStatusTime(typed() / 100.0);
            break;
        case TaskField::TgtPct: (void)typed(); break;
        case TaskField::IgnoreHierStyle: IgnoreHierStyle = TextToBool(text) ? 1 : 0; break;
        case TaskField::ProgLine: {
            CBaseArray* c = GetFieldCollection();
            if (!c) break;
            const int n = c->GetValueCount(TaskField::ProgLine);
            for (int i = 0; i < n; ++i) {
                std::wstring choice;
                c->GetValueText(TaskField::ProgLine, i, choice);
                if (EqualsNoCase(Trim(choice), Trim(text))) {
                    ProgLine = i;
                    break;
                }
            }
            break;
        }
        default:
            // Computed fields accept the text and change nothing.
            return CBaseHier::SetFieldText(f, text);
    }
    return true;
}

void CTask::SetRemainingAmountText(double amount) {
    // The typed remainder: the duration follows from the hour capacity.
    Rem.SetAmount(amount, false, true);
    Rem.CalcDurFromCapac();
    RebuildPlanFromParts();
    if (!FirstRes) {
        SumValueBlockTotals(Plan);
        RollUpValues();
        if (!ParentTask()) CalcDates(0);
        RollUpValues();
        CalcPlanCost();
    } else {
        ForEachAssignment([&](CRes* r) {
            switch (r->CalcDur) {
                case AmountMode::TasksDur:
                    r->CalcAmountPerTask();
                    r->CalcHoursFromUnitHours();
                    break;
                case AmountMode::NoDur:
                case AmountMode::NoAdjust: r->Recalc(r->Plan.Dur, false); break;
                default:
                    r->CalcAmountPerTask();
                    r->CalcHoursFromUnitHours();
                    r->CalcUnitHours();
                    r->RecalcDates(true);
                    break;
            }
            r->CalcUnitCosts();
        });
    }
    CalcWork();
    UpdateTaskPool();
}

// --- Exchange texts ---

bool CTask::SetFieldTextPlain(int f, std::wstring& text) { return SetFieldTextPlain(f, text, false); }

bool CTask::SetFieldTextPlain(int f, std::wstring& text, bool keepProgress) {
    static const std::wstring kNullDate = L"0001-01-01T00:00:00";
    const bool manual = ManualSchedule != 0;
    // The program's own XML reads its dates through the numeric mode.
    const bool ownXml = TextMode->Numeric && !TextMode->ProjectXml;
    auto startRule = [&] {
        if (keepProgress && ReadAct().Start >= 1) return;
        if (text == kNullDate) {
            if (!keepProgress) ClearMustStart();
            return;
        }
        SetDateValue(f, ParseDateText(text, 0, false));
    };
    // Project XML gives every duration in the "PT…" form; the program's
    // own texts come through the unit parser.
    auto duration = [&](int64_t current) {
        CPeriod p;
        p.Seconds = current;
        int64_t seconds = current;
        if (text.rfind(L"PT", 0) == 0) {
            p.ParseIso(seconds, text);
            return seconds;
        }
        int unit = GetDurationUnit();
        p.Parse(seconds, text, unit, GetCalendar(), current, DurationUnit::Day);
        return seconds;
    };
    auto money = [&](double& target, bool noValueZero) {
        double v = CCurrency(target).Parse(text);
        if (noValueZero) v = ValueOrZero(v);
        if (TextMode->ProjectXml) v = ValueOrZero(v) / 100.0;
        target = ValueOrZero(v);
    };
    switch (f) {
        case TaskField::Place: {
            CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
            CPlace* found = nullptr;
            if (doc) {
                CPlaceArray& places = doc->GetPlaceArray();
                if (PlaceByUniqueIdMode) {
                    found = static_cast<CPlace*>(places.FindByFieldText(text, CPlace::UniqueIDField));
                } else if (const long long id = LeadingInteger(text); id != 0) {
                    found = static_cast<CPlace*>(places.FindById(static_cast<int>(id)));
                } else {
                    found = static_cast<CPlace*>(places.FindByText(text, 11));
                }
            }
            SetPlace(found, true);
            return true;
        }
        case TaskField::TaskCurrency:
            // A task holds no currency of its own: the one an exchange file
            // gives its tasks is the document's, as a project's field 31.
            if (!Trim(text).empty())
                if (CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr) doc->CurrencyText = text;
            return true;
        case TaskField::LateStart:
        case TaskField::LateFinish:
        case TaskField::RemDuration: return true;
        case TaskField::MustStart:
            if (TextMode->ProjectXml && !manual) return true;
            startRule();
            return true;
        case TaskField::MustFinish:
            if (TextMode->ProjectXml && !manual) return true;
            if (keepProgress && ReadAct().Start >= 1) return true;
            if (text == kNullDate) {
                if (!keepProgress) ClearMustFinish();
                return true;
            }
            SetDateValue(f, ParseDateText(text, 0, true));
            return true;
        case TaskField::EarlyStart:
        case TaskField::EarlyFinish:
            if (TextMode->ProjectXml || manual || ownXml) return true;
            startRule();
            return true;
        case TaskField::PlanDur: {
            const int64_t current = CapSeconds(Plan.Dur);
            const int64_t seconds = duration(current);
            if (seconds != current) Plan.Dur = CapSeconds(seconds);
            return true;
        }
        case TaskField::PlanCostAll: money(Plan.CostAll, false); return true;
        case TaskField::PlanCostTask: money(Plan.CostTask, false); return true;
        case TaskField::ActCostAll: money(EditAct().CostAll, false); return true;
        case TaskField::ActCostTask: money(EditAct().CostTask, true); return true;
        case TaskField::ActStart: {
            const TimeValue t = ParseDateText(text, ReadAct().Start, false);
            if (t != 0) {
                SetAct(&BASECALC::Start, t);
                Plan.Start = t;
            } else if (text.empty() || text == kNullDate) {
                SetAct(&BASECALC::Start, 0);
                SetAct(&BASECALC::Finish, 0);
                ActMoment = 0;
                SetAct(&BASECALC::Dur, 0);
            }
            return true;
        }
        case TaskField::ActFinish: {
            SetAct(&BASECALC::Finish, ParseDateText(text, ReadAct().Finish, true));
            if (ReadAct().Finish >= 1) {
                Plan.Finish = ReadAct().Finish;
                TimeValue start = Plan.Start;
                if (ALAP && !RunFlag) start = IsLeaf() && ReadAct().Start >= 1 ? ReadAct().Start : LateStart;
                Plan.Dur = CapSeconds(WorkBetween(GetCalendar(), start, GetFinish()));
            }
            // The actual duration follows the actual dates.
            if (ReadAct().Start < 1) SetAct(&BASECALC::Dur, 0);
            else if (ReadAct().Finish >= 1) SetAct(&BASECALC::Dur, CapSeconds(WorkBetween(GetCalendar(), ReadAct().Start, ReadAct().Finish)));
            else if (ActMoment >= 1) SetAct(&BASECALC::Dur, CapSeconds(WorkBetween(GetCalendar(), ReadAct().Start, ActMoment)));
            else SetAct(&BASECALC::Dur, 0);
            return true;
        }
        case TaskField::ActDur: {
            const int64_t d = duration(CapSeconds(ReadAct().Dur));
            if (keepProgress) ApplyActualDuration(CPeriod(CapSeconds(d)), false);
            else SetAct(&BASECALC::Dur, CapSeconds(d));
            if (CapSeconds(ReadAct().Dur) > CapSeconds(Plan.Dur)) Plan.Dur = CapSeconds(ReadAct().Dur);
            return true;
        }
        case TaskField::TgtStart: SetDateValue(f, ParseDateText(text, 0, false)); return true;
        case TaskField::TgtFinish: SetDateValue(f, ParseDateText(text, 0, true)); return true;
        case TaskField::TgtAmount: TgtForWrite().Amount = ValueOrZero(CNumber(TgtForWrite().Amount).Parse(text)); return true;
        case TaskField::TgtDayCapac: TgtForWrite().DayCapac = ValueOrZero(CNumber(TgtForWrite().DayCapac).Parse(text)); return true;
        case TaskField::TgtHourCapac: TgtForWrite().HourCapac = ValueOrZero(CNumber(TgtForWrite().HourCapac).Parse(text)); return true;
        case TaskField::TgtDur: TgtForWrite().Dur = CapSeconds(duration(CapSeconds(TgtForWrite().Dur))); return true;
        case TaskField::TgtCostTask: TgtForWrite().CostTask = ValueOrZero(TextToDouble(text)); return true;
        case TaskField::TgtUnitCost:
        case TaskField::TgtHourCost: {
            double& target = f == TaskField::TgtUnitCost ? TgtForWrite().UnitCost : TgtForWrite().HourCost;
            target = ValueOrZero(CCurrency(target).Parse(text));
            SetFieldText(f, text);
            return true;
        }
        case TaskField::TgtHour: TgtForWrite().Hour = ValueOrZero(CNumber(TgtForWrite().Hour).Parse(text)); return true;
        case TaskField::TgtUnitHour: TgtForWrite().UnitHour = ValueOrZero(CNumber(TgtForWrite().UnitHour).Parse(text)); return true;
        case TaskField::ActMoment: SetProgressMoment(ParseDateText(text, 0, false), false); return true;
        case TaskField::PlaceName1:
        case TaskField::PlaceName2:
        case TaskField::PlaceName3:
        case TaskField::PlaceName4:
        case TaskField::PlaceName5:
        case TaskField::PlaceName6: return true;
        case TaskField::EffortAmount: SetEffortAmount(ValueOrZero(CNumber(EffortAmount()).Parse(text))); return true;
        case TaskField::EffortHour: EditEffort([&](BASECALC& e) { e.Hour = ValueOrZero(CNumber(e.Hour).Parse(text)); }); return true;
        default: return SetFieldText(f, text);
    }
}

}  // namespace lumora
