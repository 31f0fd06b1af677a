// A resource assignment: one resource of the document put to work on one
// task, with plan, actual, remaining and target value blocks. The project's
// assignment list owns it; the task only chains its assignments through the
// outline's next-sibling link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BaseCalc.h"
#include "model/records/BaseHier.h"
#include "model/records/Styles.h"
#include "model/core/Values.h"
#include "model/core/Types.h"

namespace lumora {
class CResDBRecord;

class CActuals;
class CArea;
class CProject;
class CVexoDocBase;
class CResourcePool;
class CTask;
class CVexoFieldFilter;

// Amount modes: how the duration follows hours, units and the task.
namespace AmountMode {
enum : int32_t {
    NoDur = 0,
    TasksDur = 1,
    TasksStart = 2,
    TasksEnd = 3,
    Linked = 4,
    NoAdjust = 5,
    SharedTaskAmount = 6,
};
constexpr int kCount = 7;
}  // namespace AmountMode

// Hour modes: whether hours are kept and summed into the task.
namespace HourMode {
enum : int32_t { NoHours = 0, SumHoursToTask = 1, DoNotSumToTask = 2 };
constexpr int kCount = 3;
}  // namespace HourMode

// How costs (and incomes) are derived.
namespace CostStyleKind {
enum : int32_t { Automatic = 0, Entered = 1, FromHours = 2, FromAmount = 3 };
constexpr int kCount = 4;
}  // namespace CostStyleKind

class CRes : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CRes)
public:
    static constexpr int kUserFields = 30;
    static constexpr int kUserDates = 10;

    // Keywords of the modes as imports and exchanges write them, and the
    // caption strings that users see, in mode order.
    static const wchar_t* const kAmountModeKeywords[AmountMode::kCount];
    static const int kAmountModeCaptions[AmountMode::kCount];
    static const wchar_t* const kHourModeKeywords[HourMode::kCount];
    static const int kHourModeCaptions[HourMode::kCount];
    static const int kStyleCaptions[CostStyleKind::kCount];

    CRes();
    ~CRes() override;
    // Assignments of this exact class come from a pool of large blocks, as
    // tasks do (platform/SlabPool.h).
    static void* operator new(size_t size);
    static void operator delete(void* res, size_t size);
    // The record in the document file and the item state of undo
    // (ResSerialize.cpp).
    void Serialize(CVexoArchive& ar) override;
    void PrepareThreadedStore() override;
    void PrepareRangedRead() override;
    void FinishRangedRead(CVexoArchive& ar, CRangedRead& r) override;

private:
    // Moves the assignment to the task it was read for.
    void AttachReadTo(CTask* task);
    // The read user texts enter the list's value lists.
    void AddTextsToValueLists();

public:
    void SerializeWith(CVexoArchive& ar, bool flag) override;

    // --- Model-object slots ---
    int GetProgressState() override;
    CCalendarRecord* GetCalendarRecord() override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldCount() override { return 263; }
    TimeValue GetStart() override;
    TimeValue GetFinish() override;
    CPeriod GetDuration() override;
    CText* GetTextStyle() override { return &Font; }
    CFill* GetFillStyle() override { return &Bar; }
    CLine* GetLineStyle() override { return &Line; }
    const wchar_t* GetXmlName() override { return L"Assignment"; }
    bool WriteMSPDI(void* writer, int number) override;
    // The moment a progress record takes for the status date.
    TimeValue& GetProgressPoint(TimeValue& out, TimeValue statusDate, int kind = 0, int flag = 0) override;

    // --- The field interface (ResFieldText.cpp) ---
    // Texts, values and times by field number: the value blocks, user
    // fields, links to task and resource, modes and styles; fields that the
    // list maps read the task, resource, project or place, and fields with a
    // period keyword record a typed value as an actual of that span.
    int GetFieldText(int field, std::wstring& text) override;
    // As the task's (ResBlankText.cpp): the collection of the assignment's
    // fields when it both maps and computes them; whether it does neither
    // for the field; and what the stored value tells of the text of such a
    // field: 1 empty, 2 reads as the number 0, 0 only the text can tell.
    CBaseArray* OwnTextCollection();
    static bool HasOwnTextIn(CBaseArray& collection, int field);
    int BlankOwnFieldText(int field);
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    bool SetFieldText(int field, std::wstring& text) override;
    bool SetFieldValue(int field, double value) override;
    bool SetDateValue(int field, TimeValue time) override;
    // Money as plain numbers (hundredths in project XML), hours also as
    // "PT..." durations, links by id.
    int GetFieldTextPlain(int field, std::wstring& text) override;
    bool SetFieldTextPlain(int field, std::wstring& text) override;
    bool IsFieldEditable(int field) override;
    void GetStyleOf(int field, CDrawing& style) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    bool CopyStyleFrom(CBaseData* other, int field) override;
    const CDrawing* GetFieldStyle(int field) const override;
    bool GetRatioTerms(int field, double& numerator, double& denominator, TimeValue from, TimeValue to) override;
    // Actual over plan: kind 2 amount, 3 hours, 4 cost, 5 income, below 1
    // chosen by the field, others the duration.
    double GetActualRatio(int field, int kind);
    // 0 plan start, 1 plan finish, 2 actual start, 3 the actual moment, 4
    // actual finish, 5 and 6 the target dates, 11 the progress point.
    TimeValue GetStartOrFinish(int which) override;
    // Takes the assignment out of its task's chain and appends it to the
    // other task's (null: it stays unattached); the assignment lives on.
    void MoveToTask(CTask* task);
    // The sum of the assignment's own recorded actuals of a field; `any`
    // tells whether it has one.
    double SumOwnActuals(int field, bool& any) const;

    // The span the assignment occupies: the cached range when set, else the
    // plan dates.
    TimeValue GetRangeStart() const;
    TimeValue GetRangeFinish() const;

    CText* GetFont() { return &Font; }
    CBar* GetBar() { return &Bar; }
    CLine* GetLine() { return &Line; }
    CDrawingSymbol* GetSymbol() { return &Symbol; }

    // --- Record, links and modes ---
    // Copies every stored setting and value; not the task link, the id, the
    // actuals or the register members.
    void CopyFrom(const CRes& other);
    // Fills the assignment from a row of the exchange database's "Res"
    // table; its task comes first (without it nothing is read).
    void LoadFromDBRecord(const CResDBRecord& row);
    // Without hours an assignment holds no units, hours or load.
    void ClearUnitsWithoutHours();
    // The task and the next assignment of the task as the extra columns of
    // the assignment's INSERT statement; nothing without a task.
    void AppendSqlColumns(std::wstring& columns, std::wstring& values) override;
    // Takes the dates, calendar and amount of the task already linked.
    void AttachToTask(CTask* task);
    // Sets only the resource link; the totals of the old and the new
    // resource follow.
    void SetResourceLink(CResourcePool* resource);
    // Links the resource (null unlinks it) and takes its settings; an
    // assignment without resource and name takes all of them.
    void SetResource(CResourcePool* resource);
    void ApplyResource(CResourcePool* resource);
    bool BelongsToResource(CResourcePool* resource);
    // i in 0..29: text field i+1 equal in both, ignoring case.
    bool CompareTextField(const CRes& other, int i) const;

    bool IsHoursLocked() const;
    bool IsCostLocked() const;
    bool IsPcsLocked() const;
    bool IsUnitHourLocked() const;

    void SetAmountMode(int mode);
    void SetHourMode(int mode);
    // keywords: compare with the keyword table, else with the captions.
    bool SetAmountModeFromText(const std::wstring* text, bool keywords);
    bool SetHourModeFromText(const std::wstring* text, bool keywords);
    void SetCostStyle(int style);
    void SetIncomeStyle(int style);
    void SetCostType(int type);
    void SetIncomeType(int type);

    // --- Plan calculation ---
    void Recalc(const CPeriod& duration, bool notify);
    void SetPlanPcs(double units, bool recalc);
    void SetPlanHours(double hours, bool notify);
    void SetPlanAmount(double amount, bool notify);
    void SetAmountPerTask(double perTask);
    void SetPlanUnitHours(double unitHours);
    bool SetPlanPct(double pct);
    void SetPlanCost(double cost);
    void SetPlanIncome(double income);
    void SetPlanUnitCost(double unitCost);
    void SetPlanHourCost(double hourCost);
    // A typed capacity (day: true for the day capacity).
    void SetPlanCapacity(double value, bool day);

    void CalcCost();
    void CalcIncome();
    void CalcCostFromHours();
    void CalcUnitCosts();
    void RefreshCost();
    void RefreshIncome();
    void DeriveUnitCosts();
    void DeriveHourCosts();
    // Automatic incomes: the plan income from the hour rate, else from the
    // unit rate; then the rates that are 0 from the income.
    void CalcIncomeRates();

    void CalcUnitHours();
    void CalcHoursFromUnitHours();
    void CalcPcsFromHours();
    void CalcPcsAndLoad();
    bool CalcLoadPercent();

    void CalcAmountPerTask();
    void DeriveAmountPerTask();

    TimeValue SetStart(TimeValue t);
    TimeValue SetFinish(TimeValue t);
    CPeriod CalcDurationFromDates();
    // Typed plan start and finish, lead and plan duration.
    void SetTypedStart(TimeValue t);
    void SetTypedFinish(TimeValue t);
    void SetTypedLead(const CPeriod& lead);
    void SetTypedDuration(const std::wstring& text);
    // Typed actual start (which 0) or finish (1).
    void SetTypedActualDate(int which, TimeValue t);
    void CalcDurationShare();
    void NotifyChanged(bool updateTask);

    // --- The scheduling run's steps ---
    // The plan block takes the task's crew factor; the duration or the
    // hours follow it.
    void ApplyCrewFactor();
    // The span the assignment occupies, widened as the span options ask;
    // each stores its result as the cached range start or finish. A plan
    // start before kUndatedBefore (1980-12-31) first has the task's dates
    // recomputed.
    static constexpr TimeValue kUndatedBefore = 347068801;
    TimeValue CalcRangeStart();
    TimeValue CalcRangeFinish();

    // --- Dates from the task ---
    void RecalcDates(bool takeProgress);
    // The plan start back from the plan finish by the plan duration.
    void RecalcStartFromFinish();
    // The lead: work time from the task's start to the plan start.
    void CalcLeadFromTask();
    // Unit hours, derived costs, the actual duration, the remaining block
    // and the actual duration percentage of an imported assignment.
    void RecalcAfterImport();
    void TakeProgressFromTask();
    void FitToTask();
    void ReapplyDuration() override;

    // --- Actual, remaining and target values ---
    void CalcRemaining();
    CPeriod CalcRemainingDuration();
    void CalcPlanFromActualAndRemaining();
    void CalcActualPercents();
    double CalcActualDurationPercent() const;

    void SetActualHours(double hours, bool notify);
    void SetActualAmount(double amount);
    void SetActualUnitHours(double unitHours);
    void SetActualAmountPerTask(double perTask);
    void SetActualDuration(const CPeriod& duration, bool quiet);
    void SetActualCost(double cost);
    void SetActualIncome(double income);
    void SetActualUnitCost(double unitCost);
    void SetActualHourCost(double hourCost);
    void DeriveActualAmountPerTask();
    void CalcActualAmountPerTask();
    void DeriveTargetAmountPerTask();

    void SetRemainingPcs(double units);
    void SetRemainingHours(double hours);
    void SetRemainingAmount(double amount);
    void SetRemainingUnitHours(double unitHours);
    void SetRemainingAmountPerTask(double perTask);
    void SetRemainingCost(double cost);
    void SetRemainingUnitCost(double unitCost);
    void SetRemainingHourCost(double hourCost);

    bool SetProgress(double fraction, bool obeyOptions);
    void AddFrom(CRes& other);
    void ClearValues();

    // Recorded actuals of a field: the sum (prorated by calendar overlap
    // when a span is given); state becomes 2 when one of the field exists.
    double SumActuals(int field, double& value, TimeValue from, TimeValue to, int& state, bool& flag) const;
    // Sets the field from its recorded actuals after some were removed.
    void ReapplyActuals(int field);

    // --- Field values and values over a span (ResPeriodValues.cpp) ---
    // The block fields (durations in seconds), numbers, flags, percentages
    // and recorded actuals; every other field by the common rule.
    double GetFieldValue(int field, double* out = nullptr) override;
    // The block whose duration prorates a field: actual fields use the plan
    // block until the assignment has started.
    BASECALC_RES& GetFieldBlock(int field);
    using CBaseHier::GetStartFinish;
    void GetStartFinish(int field, TimeValue& start, TimeValue& finish);
    // The field's value within [from, to); both 0 give the whole value. The
    // context, when it is an object list, receives the assignment when it
    // gives a value.
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int a = 0,
                            int b = -1) override;
    // The value filters of a series on the assignment's user texts.
    bool PassesValueFilters(const std::vector<CVexoFieldFilter>& filters) const;
    // Text conditions of kind 1 on the user texts, by the same rule:
    // conditions on one text are alternatives, different texts must all
    // hold.
    bool MatchesTextFilter(const std::vector<CVexoFieldFilter>& conditions) const;

    // --- Relations, labels and deviations (ResRelations.cpp) ---
    bool IsRelatedTo(int kind, CBaseData* other, int index, int flag) override;
    void GetLabel(std::wstring& text, int kind) override;
    void GetStyle(CStyleRecord& record, int direction) override;
    // Plan start against target start: 1 no target or equal, 0 earlier, 2
    // later.
    int CompareWithTarget();
    // 0 no target, 1 within the tolerance (work seconds), 2 the plan date
    // lies the tolerance or more before the target, 3 after it; by the
    // start (ClassifyFinish) or the finish (ClassifyTargetFinish).
    int ClassifyFinish(int32_t tolerance);
    int ClassifyTargetFinish(int32_t tolerance);
    // The assignment field that feeds a task field, -1 when none; a cost or
    // income type field only from an assignment of that type.
    static int GetFieldGroup(int taskField, const CRes* res);

    // --- Members, in the record's order ---
    CTask* Task = nullptr;                // not owning
    // The area whose assignment this is, when it has no task; not owning.
    CArea* Area = nullptr;
    CResourcePool* Resource = nullptr;    // not owning
    std::wstring Code;
    std::wstring Name;
    std::wstring Unit;
    int32_t CostType = 0;
    int32_t IncomeType = 0;
    std::wstring SpareText;
    bool SolidHours = false;
    bool SolidAmount = false;
    bool SolidDur = false;
    bool SolidCost = false;
    bool SolidUnitHour = false;
    bool BarText = true;
    int32_t CalcDur = AmountMode::TasksStart;
    int32_t CalcHours = HourMode::SumHoursToTask;
    CBar Bar;
    CText Font{11.0f, L"Arial"};
    CLine Line;
    std::wstring Text[kUserFields];
    CNumber Number[kUserFields];
    bool Bool[kUserFields] = {};
    double DurationShare = 1.0;
    CNumber ActDurPct, ActCostPct, ActIncomePct, ActProfitPct, ActHourPct, ActAmountPct;
    TimeValue ActMoment = 0;
    int32_t SymbolNo = 0;
    CPeriod Lead;
    CDrawingSymbol Symbol;
    BASECALC_RES Plan, Act, Rem, Tgt;
    std::wstring MapData, Address1, Address2;
    TimeValue Start[kUserDates] = {};
    TimeValue Finish[kUserDates] = {};
    TimeValue RegisterStart = 0;
    TimeValue RegisterFinish = 0;
    bool IsRegister = false;
    bool MissingResourceAsked = false;
    std::vector<CActuals*> CActualsList;  // not owning
    int32_t ResourceId = 0;
    int32_t Type = 0;
    int32_t CostStyle = CostStyleKind::Automatic;
    int32_t IncomeStyle = CostStyleKind::Automatic;
    bool TaskCalendar = false;
    bool Inherit = false;
    // The cached span that the time range of the project computes.
    TimeValue RangeStart = 0;
    TimeValue RangeFinish = 0;
    // The start at the end of the previous scheduling run, by which the
    // recorded actuals follow a moved assignment.
    TimeValue RecordedStart = 0;

private:
    // The text of a field that the list maps to another object or to a
    // period value; false for other fields.
    bool GetMappedFieldText(int field, int decimals, std::wstring& text);
    bool GetMappedFieldValue(int field, double& value);
    // A register row's value: the sum over every assignment of every
    // project whose register text equals the row's.
    double SumOfRegisterRow(int field, TimeValue from, TimeValue to);
    // A typed text for a field with a period keyword; false when the field
    // has none.
    bool SetPeriodFieldText(int field, std::wstring& text);
    bool SetBlockFieldText(int field, const std::wstring& text);
    void StampChange();
    std::wstring DateText(TimeValue t) const;
    TimeValue ParseDate(const std::wstring& text, TimeValue current, bool endOfDay) const;
    CResourcePool* AncestorAtLevel(int level) const;
    void SerializeRecord(CVexoArchive& ar, bool file);
    // A plan percentage stored in hundredths by old files: one unit at
    // 100 %, with hours or duration recomputed by the amount mode.
    void RepairOldPercentage();
    // Amount modes in which the duration follows the hours (all but 0, 1
    // and 5).
    static bool ModeFollowsHours(int mode) {
        return mode != AmountMode::NoDur && mode != AmountMode::TasksDur && mode != AmountMode::NoAdjust;
    }
    // The plan cost (income false) or income with the rates of its style.
    void SetPlanMoney(bool income, double value);
    CVexoDocBase* Doc() const;
    CProject* OwnerProject() const;
    // Work-time arithmetic on the assignment's calendar; plain time without
    // one.
    int64_t WorkBetween(TimeValue from, TimeValue to);
    TimeValue AddWork(TimeValue start, int64_t seconds);
    TimeValue SubtractWork(TimeValue finish, int64_t seconds);

    // Hour mode 0 holds plan hours and units at 0.
    void ZeroPlanHoursIfNoHours();
    // Hour mode 0: plan hours and units 0; else unless hours are locked
    // plan hours follow the duration.
    void PlanHoursFollowDuration();
    bool CostFromHoursAllowed() const;
    void MarkChanged();
    bool CalcSuspended() const;

    // What the assignment asks of its task and resource; each does nothing
    // without one.
    double TaskPlanAmount() const;
    double TaskActualAmount() const;
    double TaskRemainingAmount() const;
    double TaskTargetAmount() const;
    TimeValue TaskStart() const;
    TimeValue TaskFinish() const;
    CCalendar* TaskCalendarPtr() const;
    void TaskCalcDuration();
    void TaskCalcWork();
    void TaskReschedule(bool flag);
    void TaskRecalcFromAssignments();
    void TaskCalcPlanCost();
    void TaskRollUpValues();
    void TaskCalcDates();
    void TaskCalcResourceDuration();
    // A milestone task holds its duration at 0.
    void TaskZeroMilestoneDuration();
    int TaskDurationUnit() const;
    CPeriod TaskDuration() const;
    bool TaskHasStart() const;
    void TaskSetDuration(const CPeriod& duration);
    void TaskExtendParentFinish(TimeValue t);
    void TaskAfterAssignmentChange();
    void TaskClearTypeSums(int oldType, bool income);
    void ResourceRecalcTotals(CResourcePool* resource);
    void TakeResourceRates(const CResourcePool& resource);
    // Type, task calendar, cost and income styles and the income rates.
    void TakeResourceKinds(const CResourcePool& resource);
    void TakeResourceLocksAndModes(const CResourcePool& resource);
    void TakeResourceStyles(const CResourcePool& resource);
    // The task's lock-override flag: every lock is off while it is set.
    bool LockOverride() const;
};

}  // namespace lumora
