// Member lists of a project that only the project's record reads and
// writes here: budget rows, calculation rows, progress snapshots with their
// items, and notes. Each keeps what its archive record holds.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BaseArray.h"
#include "model/records/BaseCalc.h"
#include "model/records/BaseHier.h"
#include "model/records/Styles.h"
#include "model/core/Values.h"

namespace lumora {

class CPlace;
class CRes;
class CTask;

// --- Budget rows ---

class CBudgetData : public CBaseHier {
public:
    static constexpr int kTypes = 10;
    // The 24 values in budget-field order (517 + k): hours, cost, income,
    // profit, the cost types, the income types.
    static constexpr int kValues = 24;
    // The finish of a period open to the end.
    static constexpr TimeValue kOpenEnd = 32535244799;
    // Time-scale codes: 2 year ... 7 day; 4 month.
    int32_t TimeUnit = 4;
    TimeValue PeriodStart = 0;
    TimeValue PeriodFinish = 0;
    double Cost = 0, Income = 0, Profit = 0, Hours = 0;
    std::array<double, kTypes> CostTypes{};
    std::array<double, kTypes> IncomeTypes{};
    // One companion per value, in the order cost, income, profit, hours,
    // the cost types, the income types: the sums of the sub-rows, which
    // the project's budget calculation fills. Not stored.
    std::array<double, 24> Accuracies{};
    // The working time of the period that sub-rows cover.
    CPeriod DurAccur;
    // Working values of the budget calculation; not stored.
    std::array<double, 24> Work{};
    // 0 no sub-rows, 1 partly covered, 2 fully covered.
    int Coverage = 0;
    bool Visited = false;

    // The row's record: the period, the four totals and the two type blocks.
    void Serialize(CVexoArchive& ar) override;
    void SetTimeUnitFromSpan();

    // Value k (budget-field order) and its companion.
    double& ValueAt(int k);
    double& AccuracyAt(int k);
    bool AllValuesZero() const;
    void Assign(const CBudgetData& other);
    // Adds each of the other row's values whose companion is 0.
    void Accumulate(const CBudgetData& other);
    void ClearValues();

    int GetFieldText(int field, std::wstring& text) override;
    double GetFieldValue(int field, double* out = nullptr) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    bool SetFieldText(int field, std::wstring& text) override;
    TimeValue GetStart() override;
    TimeValue GetFinish() override;
    void GetStyleOf(int, CDrawing&) override {}
    void SetStyleOf(int, const CDrawing&) override {}
};

class CBudgetDataArray : public CBaseArray {
public:
    static constexpr int kFieldCount = 39;
    CBudgetDataArray();
    CBaseData* NewElement() override;
    std::wstring GetTypeName() override { return L"Budget"; }
    void SerializeAll(CVexoArchive& ar) override;
    void GetFieldDef(int field, CFieldDef* def) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetDefaultColumns(columns, false); }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, bool firstOnly);
    CBudgetData* GetRow(int i) const { return static_cast<CBudgetData*>(GetAt(i)); }
};

// --- Calculation rows ---

class CCalculationRow : public CBaseHier {
public:
    CNumber ExtraNumber;
    int32_t SumAmounts = 1, SumCosts = 1, SumHours = 1;
    std::wstring TECode, TEName, EffCode, EffName;
    std::wstring RowCode, RowName;
    std::wstring ReservedText;
    std::wstring Unit;
    CNumber Amount;
    CCurrency Cost;
    CNumber HoursValue;
    CNumber ActAmount;
    CCurrency FurtherMoney;
    CNumber ActHours;
    CNumber WorkUnitHour, DayRate, HourRate;
    CCurrency HourCost, UnitCost;
    CPeriod Duration, SecondDuration;
    std::array<TimeValue, 4> Times{};
    CPlace* Place = nullptr;
    std::wstring ReservedText2;
    std::array<CCurrency, 10> FurtherCosts;
    int32_t CostType = 0;
    CTask* Task = nullptr;
    CRes* Assignment = nullptr;
    int32_t TaskId = -1;
    int32_t ReservedInt = 0;
    int32_t AssignmentId = -1;
    CBar Bar;
    CText Font{11.0f, L"Arial"};
    CLine Line;
    CDrawingSymbol Marker;
    int32_t BarType = 3, PlaceType = 1;
    uint8_t BarText = 1, PlaceText = 1;
    int32_t Unassigned = 1;

    CCalculationRow();
    int GetTypeCode(std::wstring* name = nullptr) override;
    void Serialize(CVexoArchive& ar) override;
    // Work unit hours from amount and hours, the day and hour rates from
    // the amount and the duration (CalculationRow.cpp).
    void RecalcRates();
    int GetFieldCount() override;
    int GetFieldText(int field, std::wstring& text) override;
    // Amount, hours and the costs follow each other; a task found by its
    // label or id gives the row its values.
    bool SetFieldText(int field, std::wstring& text) override;
    // Durations in 8-hour days.
    double GetFieldValue(int field, double* out = nullptr) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    bool SetDateValue(int field, TimeValue time) override;
    TimeValue GetStart() override { return Times[0]; }
    TimeValue GetFinish() override { return Times[1]; }
    // The styles by field: 8 the background, 17 the bar, 18 the text, 19
    // the line and 332 the marker; a locked row takes none.
    void GetStyleOf(int field, CDrawing& style) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    // Another element's style of field 8, 50 (bar), 51 (text), 52 (line) or
    // 53 (marker) onto the row's own.
    bool CopyStyleFrom(CBaseData* other, int field) override;
    CText* GetTextStyle() override { return &Font; }
    CFill* GetFillStyle() override { return &Bar; }
    CLine* GetLineStyle() override { return &Line; }
    CDrawing* GetStyleObject() override { return &Marker; }
    const CDrawing* GetFieldStyle(int field) const override;
    CPeriod GetDuration() override { return CPeriod(std::min<int64_t>(Duration.Seconds, 0x7fffffff)); }
    void GetLabel(std::wstring& text, int style) override;
    // Kind 1 the task, 2 an assignment of the task, 7 the place, 9 the
    // project; other kinds ask the task.
    bool IsRelatedTo(int kind, CBaseData* other, int depth, int flag) override;
    bool ApplyRelation(int kind, CBaseData* other, int depth, int flag = 0) override;
    // Links the row to the task and takes its dates, quantities and styles.
    void SetFromTask(CTask& task);
    // Hours per hour of the duration; 0 without a duration.
    double GetHourRate() const;
    // Adds the row's amounts, costs and hours (as its flags allow) to the
    // parent's, and counts it when it has no task; answers the parent.
    static CCalculationRow* AddToParent(CCalculationRow* parent, CCalculationRow* row);
    // A leaf's count is 1 without a task, else 0, worked out when asked; a
    // parent's is the count of its direct sub-rows without one that the
    // roll-up stored.
    int32_t UnassignedCount() const;

private:
    CNumber* NumberField(int field);
    CCurrency* MoneyField(int field);
};

class CCalculationRowArray : public CHierArray {
public:
    static constexpr int kFieldCount = 64;
    CCalculationRowArray();
    CBaseData* NewElement() override;
    int GetTypeCode() override { return DataType::CalculationRow; }
    std::wstring GetTypeName() override { return L"Amounts"; }
    CCalculationRow* GetRow(int i) const { return static_cast<CCalculationRow*>(GetAt(i)); }
    void GetFieldDef(int field, CFieldDef* def) override;
    // Only the fields of the catalogue beyond the base fields are offered.
    bool IsFieldShown(int field, CFieldDef* def) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetDefaultColumns(columns, false); }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, bool firstOnly);
    // The place field offers the document's places, the task and assignment
    // fields the project's tasks and assignments, each by its label in form
    // 3, in list order; an index outside the list raises the
    // invalid-argument exception.
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    void GetClassName(std::wstring& text) override;
    // The undo image: the list emptied first, then its whole record.
    void SerializeState(CVexoArchive& ar) override;
    // The roll-up of an import: every parent row holds the sums of its
    // descendants and the count of its direct sub-rows without a task.
    void RollUpOutline();
};

// --- Progress snapshots ---

// The summary of a task's schedule or target at a snapshot.
struct CTaskExtraProgressInfo {
    CNumber Amount;
    CPeriod Duration;
    CNumber Hours;
    CCurrency Cost;
    CCurrency Income;
    TimeValue Start = 0, Finish = 0;
    TimeValue AmountDate = 0, DurationDate = 0, HourDate = 0, CostDate = 0, IncomeDate = 0;
    // Into the archive its owner chose; the dates go to the Rev200 link of
    // `ar` when it has one.
    void Serialize(CVexoArchive& ar);
};

class CProgressArray;
class CTaskProgressItem;
class CResProgressItem;

class CProgressInfo : public CBaseHier {
public:
    std::wstring Name;
    uint8_t Visible = 1;
    // Bit 0 name visible, bit 1 vertical text.
    uint8_t DisplayFlags = 1;
    CLine Line;
    CLine TgtLine;
    TimeValue Start = 0;
    CText Font{11.0f, L"Arial"};

    int GetTypeCode(std::wstring* name = nullptr) override;
    void Serialize(CVexoArchive& ar) override;
    void GetFieldDef(int field, CFieldDef* def) override;
    std::wstring& GetFieldCaptionRef(int field) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    const CDrawing* GetFieldStyle(int field) const override;
    bool IsRelatedTo(int kind, CBaseData* other, int depth, int flag) override;
    TimeValue GetStart() override { return Start; }
    CLine* GetLine() { return &Line; }
    CProgressArray* Snapshots() const;
    // The item of this snapshot for the task (the assignment); null when none.
    CTaskProgressItem* FindItem(int taskId) const;
    CResProgressItem* FindResItem(int resId) const;
};

class CTaskProgressItem : public CBaseHier {
public:
    int32_t ProgId = -1;
    int32_t TaskId = -1;
    BASECALC Values;
    TimeValue Moment = 0;
    CTaskExtraProgressInfo Plan;
    CTaskExtraProgressInfo Tgt;

    int GetTypeCode(std::wstring* name = nullptr) override;
    void Serialize(CVexoArchive& ar) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    double GetFieldValue(int field, double* out = nullptr) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    bool GetRatioTerms(int field, double& numerator, double& denominator, TimeValue from, TimeValue to) override;
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int a = 0,
                            int b = -1) override;
    TimeValue GetStartOrFinish(int kind) override;
    void GetStartFinish(TimeValue& start, TimeValue& finish) override;
    TimeValue GetStart() override { return Values.Start; }
    // An item stands until its moment.
    TimeValue GetFinish() override { return Moment; }
    bool IsRelatedTo(int kind, CBaseData* other, int depth, int flag) override;
    CCalendarRecord* GetCalendarRecord() override;

    // The snapshot of the item's id in its project; null when none.
    CProgressInfo* Snapshot() const;
    CTask* Task() const;
    // The plan (target) date of a quantity: 1 amount, 2 duration, 3 hours,
    // 4 cost, 5 income; other kinds 0.
    TimeValue PlanDate(int kind) const;
    TimeValue TargetDate(int kind) const;
    // The snapshot's value in per cent of the plan's, by the same kinds; 0
    // without a positive plan value.
    double Percent(int kind) const;
    // The snapshot's value and the plan's that a ratio field divides.
    void GetRatioParts(int field, double& actual, double& plan) const;
    // The completion ratio of a field or a kind (kind below 1: by field).
    double GetActualRatio(int field, int kind) const;
    // The field's value inside [from, to] (both 0: the whole value); false
    // for a field without a value.
    bool GetValueInRange(int field, TimeValue from, TimeValue to, double& value);
};

class CResProgressItem : public CBaseHier {
public:
    int32_t ProgId = -1;
    int32_t ResId = -1;
    BASECALC_RES Values;
    TimeValue Moment = 0;

    int GetTypeCode(std::wstring* name = nullptr) override;
    void Serialize(CVexoArchive& ar) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    double GetFieldValue(int field, double* out = nullptr) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    TimeValue GetStart() override { return Values.Start; }
    TimeValue GetFinish() override { return Moment; }
    bool IsRelatedTo(int kind, CBaseData* other, int depth, int flag) override;
    CProgressInfo* Snapshot() const;
};

// The task items of the snapshots of a project.
class CTaskProgressArray : public CHierArray {
public:
    static constexpr int kFieldCount = 83;
    CTaskProgressArray();
    CBaseData* NewElement() override;
    int GetTypeCode() override { return DataType::ProgressRow; }
    std::wstring GetTableName() override { return L"TaskProgress"; }
    void GetClassName(std::wstring& text) override;
    void GetFieldDef(int field, CFieldDef* def) override;
    bool IsFieldShown(int field, CFieldDef* def) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override;
    void GetCreateTableSql(std::wstring& text) override;
    CTaskProgressItem* GetItem(int i) const { return static_cast<CTaskProgressItem*>(GetAt(i)); }
};

// The assignment items of the snapshots of a project.
class CResProgressArray : public CHierArray {
public:
    static constexpr int kFieldCount = 26;
    CResProgressArray();
    CBaseData* NewElement() override;
    int GetTypeCode() override { return DataType::ProgressRow; }
    std::wstring GetTableName() override { return L"ResProgress"; }
    void GetFieldDef(int field, CFieldDef* def) override;
    void GetCreateTableSql(std::wstring& text) override;
    CResProgressItem* GetItem(int i) const { return static_cast<CResProgressItem*>(GetAt(i)); }
};

class CProgressArray : public CHierArray {
public:
    static constexpr int kFieldCount = 17;
    CProgressArray();
    CBaseData* NewElement() override;
    int GetTypeCode() override { return DataType::Progress; }
    std::wstring GetTypeName() override { return L"Progress"; }
    std::wstring GetTableName() override { return L"Progress"; }
    void GetClassName(std::wstring& text) override;
    void GetFieldDef(int field, CFieldDef* def) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override;
    // Empties the snapshots and both item lists.
    int RemoveAll() override;
    // Counts, then the snapshots, the task items and the resource items.
    void SerializeAll(CVexoArchive& ar) override;
    void SerializeState(CVexoArchive& ar) override;
    CProgressInfo* GetSnapshot(int i) const { return static_cast<CProgressInfo*>(GetAt(i)); }

    // A snapshot of the project at its status date, with an item for every
    // task and assignment; added before its items.
    CProgressInfo* TakeSnapshot(const std::wstring& name);
    // Deletes the snapshot and its items; an id of none only clears the
    // current id when it names it.
    void DeleteSnapshot(int id);
    CProgressInfo* FindSnapshot(int id) const;
    CTaskProgressItem* FindTaskItem(int snapshotId, int taskId) const;
    CResProgressItem* FindResItem(int snapshotId, int resId) const;

    // -1 in a new list, 0 after the current snapshot was deleted.
    int32_t CurrentId = -1;
    CTaskProgressArray TaskItems;
    CResProgressArray ResItems;
};

// --- Notes ---

// The box's fill and frame are the object's own fill.
class CNote : public CBaseData {
public:
    bool Hidden = false;
    int32_t Reserved404 = 0;
    std::wstring Text;
    std::wstring Memo;
    bool InPlaceDiagram = false;
    int32_t TextVAlign = 1;
    int32_t TextHAlign = 1;
    int32_t Anchor = 0;
    CText Font{11.0f, L"Arial"};
    int32_t Choice17 = 0;
    float BoxX = 0, BoxY = 0, BoxWidth = 100, BoxHeight = 100;
    int32_t Connector = 1;
    std::array<int32_t, 2> Reserved680{100, 100};
    int32_t AttachType = 0;
    int32_t AttachId = -1;
    int32_t Reserved696 = 0;
    TimeValue Reserved704 = 0;
    CBaseData* Attached = nullptr;
    // The picture as the encoded file it was stored as.
    std::vector<uint8_t> Picture;
    int32_t PictureWidth = 0, PictureHeight = 0;

    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldCount() override { return 24; }
    void Serialize(CVexoArchive& ar) override;
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    // The attached element's start and finish; 0 without one.
    TimeValue GetStart() override;
    TimeValue GetFinish() override;
    // Style 10: the text and four blanks; empty for every other style.
    void GetLabel(std::wstring& text, int mode) override;
    // Field 10 is the box's fill, 16 its font.
    const CDrawing* GetFieldStyle(int field) const override;
    // Finds the element of AttachType and AttachId in the note's project.
    void ResolveAttachment();
    // Every stored member, the picture and the attached element.
    void CopyFrom(const CNote& source);
    // The collection whose field names the text's references use: that of
    // the attached element.
    CBaseArray* ReferenceList() const { return Attached ? Attached->pArray : nullptr; }
};

class CNoteArray : public CBaseArray {
public:
    static constexpr int kFieldCount = 24;
    CNoteArray();
    CBaseData* NewElement() override;
    int GetTypeCode() override { return 37; }
    std::wstring GetTypeName() override { return L"Note"; }
    // Notes store no id: a read list numbers them in order.
    void SerializeAll(CVexoArchive& ar) override;
    CNote* GetNote(int i) const { return static_cast<CNote*>(GetAt(i)); }
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    // Fields 8, 12 and 19 are not offered.
    bool IsFieldShown(int field, CFieldDef* def) override;
    // Deletes every note attached to the element, keeping the others' order.
    void RemoveNotesOf(const CBaseData* element);
};

}  // namespace lumora
