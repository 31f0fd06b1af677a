// Efforts: the work items of a quantity and cost estimate attached to a
// task, laid out in time as splits (pieces of work with an offset from the
// effort's start) through the task's work calendar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/records/Styles.h"
#include "model/core/Values.h"

namespace lumora {

class CEffort;
class CCalendar;
class CEffortPool;
class CPlace;
class CTask;

// On while quantities are imported from XML: an effort's place is found by
// its code.
extern bool QuantityImportMode;

// One piece of an effort's work. Held by value in the effort; every copy
// operation of the effort points the split at the holding effort.
class CEffortSplit : public CObject {
    LUMORA_DECLARE_DYNCREATE(CEffortSplit)
public:
    CEffortSplit() = default;
    CEffortSplit(const CEffortSplit& other) : CObject() { *this = other; }
    // Field by field, the work and the offset capped.
    CEffortSplit& operator=(const CEffortSplit& other);

    void SetWork(int64_t seconds) { Work = CPeriod(CapDuration(seconds)); }
    // Kept within 0 .. 0x7fffffff.
    void SetOffset(int64_t seconds);
    int64_t GetWork() const { return Work.Seconds; }
    int64_t GetOffset() const { return Offset.Seconds; }
    CEffort* GetEffort() const { return Effort; }

    CTask* GetTask() const;

    // Through the effort's task calendar; without an effort or a task the
    // split is left as it is.
    // Start := the first working instant at or after the effort's start plus
    // the offset; Finish := Start plus the work.
    void Reposition();
    // The work between Start and Finish (0 without both dates).
    int64_t CalcWork();
    // The offset of Start from the effort's start.
    int64_t CalcOffset();
    // Moves the effort's finish out to this split's finish.
    void ExtendEffort();
    TimeValue SetStart(TimeValue t);
    TimeValue SetFinish(TimeValue t);

    // The split's share of the effort's value of a field within [from, to].
    double CalcValue(int field, double& value, TimeValue from, TimeValue to);

    TimeValue Start = 0;
    TimeValue Finish = 0;
    CPeriod Work;
    CPeriod Offset;  // work time from the effort's EarlyStart to Start
    CEffort* Effort = nullptr;  // not owned
};

class CEffort : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CEffort)
public:
    // Numeric fields of the effort catalogue that the calculations read.
    enum : int {
        FieldAmount = 11,
        FieldHours = 13,
        FieldCost = 17,
        FieldPlace = 24,
        FieldPlanDur = 26,
        FieldTask = 27,
        FieldLead = 30,
        FieldBar = 39,
        FieldFont = 40,
        FieldLine = 41,
        FieldSymbol = 42,
    };

    CEffort() = default;
    ~CEffort() override;

    int GetTypeCode(std::wstring* name = nullptr) override;
    const wchar_t* GetXmlName() override { return L"Effort"; }
    // The first split's start, else EarlyStart.
    TimeValue GetStart() override;
    TimeValue GetFinish() override { return EarlyFinish; }
    CPeriod GetDuration() override { return PlanDur; }
    double GetFieldValue(int field, double* out = nullptr) override;
    // The effort's record in its project's effort list.
    void Serialize(CVexoArchive& ar) override;
    CText* GetTextStyle() override { return &Font; }
    CFill* GetFillStyle() override { return &Bar; }
    CLine* GetLineStyle() override { return &Line; }
    CDrawing* GetStyleObject() override { return &Symbol; }

    // --- The field interface ---
    // Not while the effort or its list is locked; the durations and
    // capacities not on a summary task's effort.
    bool IsFieldEditable(int field) override;
    void GetStyleOf(int field, CDrawing& style) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    int GetFieldText(int field, std::wstring& text) override;
    // Field 24 finds the effort's own place; others as SetFieldText.
    bool SetFieldTextPlain(int field, std::wstring& text) override;
    bool SetDateValue(int field, TimeValue time) override;
    // Amount, hours and the costs follow each other; durations and
    // capacities lay the effort out again.
    bool SetFieldText(int field, std::wstring& text) override;
    bool IsRelatedTo(int kind, CBaseData* other, int depth, int flag) override;
    // Kind 1 sets the task link.
    bool ApplyRelation(int kind, CBaseData* other, int depth, int flag) override;
    bool CopyStyleFrom(CBaseData* other, int field) override;
    const CDrawing* GetFieldStyle(int field) const override;
    void GetLabel(std::wstring& text, int mode) override;

    // The effort field whose values a task's per-period field sums: Cost
    // for task fields 368 and 370 to 381, Hours for 399, else -1.
    static int MapTaskField(int taskField);

    // --- Layout in time (through the task's calendar) ---
    // Binds the effort to a task and takes its dates, quantities and styles.
    void AttachToTask(CTask* task);
    // Lays the effort out from the task's start, the lead and the splits;
    // with updateTask the task's duration follows its efforts.
    void RecalcDates(bool updateTask = false);
    // Lays the effort out from another task start.
    void MoveToTaskStart(TimeValue start);
    // A new planned duration: set directly, or as a proportional rescale of
    // every split; with updateTask the effort is recalculated and its task's
    // duration follows.
    void CalcPeriods(int64_t duration, bool updateTask, bool proportional);
    // Follows its task from the duration oldDur to newDur: the lead and the
    // duration scale by newDur / oldDur; an effort without duration of a
    // task without duration starts with the task and spreads over newDur.
    void ScaleWithTask(int64_t oldDur, int64_t newDur);
    // Rescaled so that it ends at finish and keeps its start; false, and
    // nothing changed, when finish lies before its start.
    bool EndAt(TimeValue finish);
    // The effort's own recalculation before its task sums it.
    void Recalc();
    void CalcLead();
    void CalcDurationFromDates();
    void SetDurationFromUnitHours();
    void SetEarlyFinish(TimeValue t, bool recalcDuration);
    // The effort's own place, else its task's.
    CPlace* GetPlace() const;

    // The splits as offset and work pairs in hours, ";"-separated.
    void GetSplitsText(std::wstring& text);
    void SetSplitsText(const std::wstring& text);

    // --- Copying and matching ---
    CEffort& CopyFrom(const CEffort& other);
    // Takes an estimate's values, keeping the own task, place, dates,
    // durations, capacities and splits; true.
    bool UpdateFromEstimate(CEffort& other);
    // Both have tasks, and the task names, effort names, outside ids and
    // places' full texts are equal (ignoring case).
    bool IsSameEffort(const CEffort& other) const;
    // The merge's key: both on a task, the same server ids of the tasks and
    // of the efforts, the same two codes and place texts (without case).
    bool Matches(const CEffort& other) const;

    // The share of the effort's value of a field that falls into [from, to].
    double CalcValue(int field, double& value, TimeValue from, TimeValue to);
    void CalcCapacities();
    // Workers in parallel: Hours over PlanDur in hours.
    CNumber GetResPcs() const;
    void CalcCostFromUnitCost();
    // Orders the splits by start (stable).
    void SortSplits();

    // Accessors of the Gantt chart and the server loader.
    TimeValue GetEarlyStart() const { return EarlyStart; }
    void SetEarlyStart(TimeValue t) { EarlyStart = t; }
    TimeValue GetEarlyFinish() const { return EarlyFinish; }
    void SetPlanDur(int64_t seconds) { PlanDur = CPeriod(CapDuration(seconds)); }
    int64_t GetLead() const { return Lead.Seconds; }
    void SetLead(int64_t seconds);
    CTask* GetTask() const { return Task; }
    double* GetUnitHourPtr() { return &UnitHour.Value; }

    int GetSplitCount() const { return static_cast<int>(Splits.size()); }
    // An index outside the splits raises the invalid-argument exception.
    CEffortSplit& GetSplit(int i);
    // Appends a copy that points at this effort.
    CEffortSplit& AddSplit(const CEffortSplit& split);
    void RemoveAllSplits() { Splits.clear(); }

    // --- Members, in declared order ---
    CNumber UnitHour;
    int32_t SumAmounts = 1;
    std::wstring CompClass;
    std::wstring CompCode;
    std::wstring CompName;
    std::wstring Class;
    std::wstring EffortCode;
    std::wstring EffortName;
    std::wstring EffortSpace;
    std::wstring EffortSubTarget;
    std::wstring EffortSpaceGroup;
    CNumber Amount;
    std::wstring Unit;
    CNumber Hours;
    CNumber WorkUnitHour;
    CNumber DayCapac;
    CNumber HourCapac;
    CCurrency HourCost;
    CCurrency UnitCost;
    CCurrency Cost;
    CPeriod PlanDur;  // the sum of the splits' work
    CPeriod Lead;     // work time from the task's start to the effort's
    TimeValue EarlyStart = 0;
    TimeValue EarlyFinish = 0;
    TimeValue LateStart = 0;
    TimeValue LateFinish = 0;
    CPlace* Place = nullptr;  // not owned; null: the task's place
    std::wstring EffortMemo;
    std::vector<CEffortSplit> Splits;
    CTask* Task = nullptr;  // not owned
    int32_t TaskId = -1;
    int32_t SecondId = -1;
    CEffortPool* EffortPool = nullptr;  // not owned
    CBar Bar;
    CText Font{11.0f, L"Arial"};
    CLine Line;
    CDrawingSymbol Symbol;
    int32_t BarType = 3;
    int32_t PlaceType = 1;
    bool BarText = true;
    bool PlaceText = true;
    std::wstring ID1;
    std::wstring ID2;
    std::wstring EffortGroup;

    // The task's calendar; null without a task or without a calendar.
    CCalendar* TaskCalendar() const;

private:
    CEffort(const CEffort&) = delete;
    // The string member of a text field; null for others.
    std::wstring* TextMember(int field);
    // The texts, quantities, costs and styles that a copy and an estimate
    // update both take.
    void CopyDescription(const CEffort& other);
    // Before the layout: an effort without splits gets one over its dates.
    void EnsureSplit(CCalendar* cal);
    // CalcPeriods without the recalculation of the effort and its task.
    void RescaleSplits(int64_t duration, bool proportional);
};

class CEffortArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CEffortArray)
public:
    static constexpr int kFieldCount = 53;

    CEffortArray();
    ~CEffortArray() override;
    int GetTypeCode() override { return DataType::Effort; }
    int GetFieldCount() override { return kFieldCount; }
    CBaseData* NewElement() override;
    // Loading empties the list first; the project's tasks then sum their
    // efforts again.
    void SerializeState(CVexoArchive& ar) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetDefaultColumns(columns, false); }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm);
    void GetFieldDef(int field, CFieldDef* def) override;
    bool IsFieldShown(int field, CFieldDef* def) override;
    // Field 24 lists the document's places, 27 the project's tasks; an
    // index outside the list raises the invalid-argument exception.
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    // Gives the effort this collection as its owner and adds it.
    int AddEffort(CEffort* effort);
    // A new effort of the collection with the next free id, not yet added.
    CEffort* CreateElement();
    // The first effort that IsSameEffort finds equal to the given one.
    CEffort* FindSameEffort(const CEffort& effort) const;
    // The first effort that Matches the given one.
    CEffort* FindMatching(const CEffort& effort) const;
};

}  // namespace lumora
