// Task pools: the kinds of work of a site. A pool holds the defaults from
// which its tasks are planned, the styles with which they are drawn, its
// work group (resource entries) and the totals summed over its member tasks
// and its sub-pools.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/records/BaseArray.h"
#include "model/records/BaseCalc.h"
#include "model/records/BaseHier.h"
#include "model/records/FieldDef.h"
#include "model/records/Styles.h"
#include "model/core/Values.h"

namespace lumora {

class CTaskPoolDBRecord;
class CQFilter;
class CTask;
class CTaskPool;
class CViewPartQuery;

// The two condition lists of a filter set: conditions on any field, and
// conditions on text fields (any condition of one field, every field).
struct CPoolFilterSet {
    std::vector<CQFilter*> Conditions;
    std::vector<CQFilter*> TextConditions;
};

// One resource entry of a pool's work group: a resource of the document named
// by its code, with a count. Its collection is the document's resource
// collection, so that it is described and edited with the resource fields.
class CTaskPoolRes : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CTaskPoolRes)
public:
    // Resource field numbers the entry answers.
    enum : int { FieldCode = 10, FieldPlanPcs = 25, FieldPlanUnitHour = 28, FieldPlanPct = 193 };

    CTaskPoolRes() = default;

    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldText(int field, std::wstring& text) override;
    // The code also takes the unit hours and the percentage of the resource
    // that has it.
    bool SetFieldText(int field, std::wstring& text) override;
    // The code and the count in the main stream; the percentage and the unit
    // hours in the first revision stream from revision 167 on.
    void Serialize(CVexoArchive& ar) override;

    std::wstring Code;
    float PlanPcs = 1.0f;
    float PlanPct = 100.0f;
    float PlanUnitHour = 0.0f;
    CTaskPool* Pool = nullptr;  // not owned
};

class CTaskPool : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CTaskPool)
public:
    static constexpr int kTexts = 30;
    static constexpr int kNumbers = 60;

    CTaskPool();
    ~CTaskPool() override;

    // The pool's record in the document file (TaskPoolSerialize.cpp).
    void Serialize(CVexoArchive& ar) override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    const wchar_t* GetXmlName() override { return L"TaskPool"; }
    // The early start of the member tasks when there is one, else the plan
    // start; the finish likewise.
    TimeValue GetStart() override;
    TimeValue GetFinish() override;

    // Takes the code, name, unit, styles and capacities of a task and one
    // resource entry per assignment of it.
    void SetFromTask(CTask& task);
    // Copies another pool's stored values and resource entries (no value
    // becomes 0, durations capped).
    void CopyFrom(const CTaskPool& other);

    // --- Work group (TaskPoolFields.cpp) ---
    // The entries joined by ";": "count code", or the code alone for a count
    // of 0 or 1.
    void GetResourcesText(std::wstring& text) const;
    std::wstring ResourcesText() const {
        std::wstring t;
        GetResourcesText(t);
        return t;
    }
    CTaskPoolRes* FindResource(const std::wstring& code) const;
    bool HasResource(const std::wstring& code) const { return FindResource(code) != nullptr; }
    // One entry text ("2 MAS" or "MAS"); a bare code already listed counts
    // its entry up by one.
    bool AddResource(const std::wstring& text);
    // The ";"-separated entries of a text; a code already listed counts up.
    bool AddResourcesFromText(const std::wstring& text);
    // Counts the first entry of the code down by one, or (all, or a count of
    // one) removes every entry of the code.
    bool RemoveResource(const std::wstring& code, bool all);
    void InsertResource(std::unique_ptr<CTaskPoolRes> entry, int position);
    void RemoveAllResources() { Resources.clear(); }

    // --- Spreading over the member tasks ---
    // After the code changed from `oldCode`: every task of the document that
    // points here or names the old or the new code is pointed here.
    void RelinkTasksToCode(const std::wstring& oldCode);
    // Fills the pool from a row of the exchange database's "TaskPool" table.
    void ReadTableRow(const CTaskPoolDBRecord& row);
    // Scale the member tasks' amounts, capacities or durations by new / old;
    // a finish spreads the working time gained evenly over them.
    void SetAmount(double amount);
    void SetDayCapac(double capacity);
    void SetHourCapac(double capacity);
    void SetDuration(const CPeriod& duration);
    void SetFinish(TimeValue finish);
    // The member tasks of the document's first project, by their shown start.
    std::vector<CTask*> MemberTasksByStart();

    // --- The field interface (TaskPoolFields.cpp) ---
    int GetFieldText(int field, std::wstring& text) override;
    double GetFieldValue(int field, double* out = nullptr) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    // A place pool passes each change on to its marked member tasks.
    bool SetFieldText(int field, std::wstring& text) override;
    bool SetDateValue(int field, TimeValue time) override;
    bool SetFieldValue(int field, double value) override;
    bool IsFieldEditable(int field) override;
    CText* GetTextStyle() override { return &Font; }
    CFill* GetFillStyle() override { return &Bar; }
    CLine* GetLineStyle() override { return &Line; }
    CText* GetFont() { return &Font; }
    CBar* GetBar() { return &Bar; }
    CLine* GetLine() { return &Line; }
    CDrawingSymbol* GetSymbol() { return &Symbol; }
    void GetStyleOf(int field, CDrawing& style) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    bool CopyStyleFrom(CBaseData* other, int field) override;
    const CDrawing* GetFieldStyle(int field) const override;
    // Also passes the style on to the place pool's tasks.
    bool SetFieldStyle(int field, const CDrawing& style) override;
    void DeclareStyleChange(CEditCommit& step, int field) override;
    void GetStyle(CStyleRecord& record, int direction) override;
    void GetLabel(std::wstring& text, int mode) override;
    TimeValue GetStartOrFinish(int which) override;
    // 1 without a target start or on it, 0 planned before it, 2 after.
    int GetTargetStatus() const;
    void CollectMembers(CBaseDataList& list) const;
    void CollectRelated(int, CBaseDataList& list) override { CollectMembers(list); }
    bool IsRelatedTo(int kind, CBaseData* other, int depth, int flag) override;

    // Marks the pool as a place pool (the server project load uses it).
    void SetPlacePool() { IsPlace = 1; }
    int GetViewCounter() const { return ViewCounter; }
    void SetViewCounter(int value) { ViewCounter = value < 0 ? 0 : value; }
    bool IsInUse() override { return InUse != 0; }

    // --- Totals ---
    // The reset state of a rebuild: every value summed over the member tasks
    // and sub-pools, without touching the member list.
    void ResetSums();
    // The reset state of the collection's recalculation: the sums and the
    // member list.
    void ResetTotals();
    // Adds one task's values to the sums. Only the pool is written, so the
    // collection's recalculation may run it beside other work on tasks. A
    // task that points to another pool (or none) is moved here instead
    // (MoveTask), which must run on one thread.
    void AddTask(CTask* task);
    // Adds one sub-pool's totals and the plan values derived from them.
    void AddSubPoolTotals(CTaskPool* subPool);
    // Rebuilds the sums from nothing: the member tasks that point to this
    // pool, then the direct sub-pools as they stand, then the rates and
    // derived plan values. Calling it twice gives the same totals; sub-pools
    // are to be rebuilt before their parent.
    void RecalcTotals();
    // Appends the task to the member lists of this pool and its ancestors;
    // removes it from them.
    void AddMember(CTask* task);
    void RemoveMember(CTask* task);
    // Points the task to another pool (null: none): the member lists follow,
    // the old and the new pool and their ancestors are rebuilt, and a task
    // without a name takes the new pool's. Not for parallel sections.
    static void MoveTask(CTask* task, CTaskPool* to);
    // Sets the early finish to t after raising every ancestor that finishes
    // earlier (nearest first, stopping at the first that does not); each
    // pool raised is marked changed. The pool's own finish is set even when
    // it was later.
    void RaiseEarlyFinish(TimeValue t);
    // The task's pool is this pool or one of its sub-pools.
    bool ContainsTask(const CTask* task) const;
    bool HasTask(const CTask* task) const { return task && ContainsTask(task); }
    // The value of a pool field over [from, to], summed over the member
    // tasks that pass the view's and the filter set's tests; tasks already in
    // `visited` are skipped and appended otherwise. Objects that gave a value
    // are appended to `contributors`.
    double CalcPeriodValue(int field, double& value, TimeValue from, TimeValue to,
                           CBaseDataList* contributors = nullptr, CViewPartQuery* view = nullptr,
                           const CPoolFilterSet* filters = nullptr, CBaseDataPtrArray* visited = nullptr);
    // The sum of a value field over the member tasks whose text of task
    // field (textField - 2000) matches one of the ";"-separated entries.
    double SumFieldByList(int unused, int textField, int valueField, const std::wstring& list);
    // Actual over plan: kind 2 amount, 3 hours, 4 cost, 5 income, other
    // positive kinds the duration; kind 0 chooses by the field.
    double GetActualRatio(int field, int kind);

    // --- Members, in declared order ---
    CNumber CommCost;
    CNumber CommCostPct;
    std::wstring SpareText;
    std::wstring Code;
    std::wstring Name;
    std::wstring Unit;
    std::wstring TaskMemo;
    std::wstring Text[kTexts];  // Text[0] is Text1
    TimeValue LateStart = 0;
    TimeValue LateFinish = 0;
    TimeValue MustStart = 0;
    TimeValue MustFinish = 0;
    TimeValue StartNoEarlier = 0;
    TimeValue StartNoLater = 0;
    TimeValue FinishNoEarlier = 0;
    TimeValue FinishNoLater = 0;
    uint8_t Schedule = 0;
    uint8_t ALAP = 0;
    uint8_t BarText = 1;
    uint8_t PlaceText = 0;
    TimeValue ActMoment = 0;
    BASECALC Plan;
    BASECALC Act;
    BASECALC Rem;
    BASECALC Tgt;
    CNumber Number[kNumbers];  // Number[0] is Number1; Number31.. follow Number30
    uint8_t SpareFlag1 = 0;
    uint8_t SpareFlag2 = 1;
    CBits Bools;  // bit i-1 is Bool i
    int32_t BarType = 3;
    int32_t PlaceType = 1;
    // The earliest start and latest finish of the member tasks.
    TimeValue EarlyStart = 0;
    TimeValue EarlyFinish = 0;
    int32_t ViewCounter = 0;
    CBar Bar;
    CText Font{11.0f, L"Arial"};
    CLine Line;
    std::vector<std::unique_ptr<CTaskPoolRes>> Resources;
    CDrawingSymbol Symbol;
    CCurrency CalcUnitCost;
    CCurrency CalcHourCost;
    CCurrency CalcUnitIncome;
    CCurrency CalcHourIncome;
    CPeriod DefaultDur;
    CNumber DefaultAmount;
    CNumber DefaultDayCapac;
    CNumber DefaultHourCapac;
    CNumber DefaultUnitHour;
    std::wstring MapData;
    std::wstring Address1;
    std::wstring Address2;
    CCurrency DirectUnitCost;
    std::wstring SpareText2;
    int32_t Type = 0;
    uint8_t IsPlace = 0;
    CNumber WorkGroupCount{1.0};
    uint8_t InUse = 1;
    CPeriod StartBuffer;
    CPeriod EndBuffer;
    CNumber PctBuffer;  // a fraction: 0.25 is 25 %
    uint8_t Buffered = 1;
    std::wstring RATU;
    uint8_t SpareFlag3 = 0;
    // The member tasks: the tasks of this pool and of its sub-pools; not
    // owned.
    CBaseDataPtrArray Tasks;
    std::wstring WeekTasks;  // ";"-separated ids of week task pools

private:
    // A place pool's change reaches its member tasks that carry the place
    // pool mark.
    void PassToPlaceTasks(int field, const std::wstring& text);
    void PassStyleToPlaceTasks(int taskField, const CDrawing& style);
    bool WithUnits(const std::wstring& text) const;
    // After the tasks are summed: the commission share and the plan rates.
    void DerivePlanValues();
    // The values of one task that points to this pool.
    void AddTaskValues(CTask& task);
    // Whether a task passes the view's and the filter set's tests.
    static bool PassesFilters(CTask& task, CViewPartQuery* view, const CPoolFilterSet* filters);
};

}  // namespace lumora
