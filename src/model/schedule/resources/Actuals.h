// Recorded actuals: one value of one numeric field of one owner (a task, an
// assignment, a resource or a week task) over one time span. A project keeps
// them in one flat collection; the owners hold sorted, non-owning lists of
// their own actuals.
#pragma once

#include <string>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/core/Values.h"

namespace lumora {

class CRes;
class CResourcePool;
class CTask;
class CWeekTask;

class CActuals : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CActuals)
public:
    // Which owner the record belongs to; the codes are the owners' data-type
    // codes.
    enum Kind : int32_t { KindTask = 1, KindAssignment = 2, KindResource = 4, KindWeekTask = 40 };

    CActuals() = default;
    ~CActuals() override = default;

    // --- Model-object slots ---
    void Serialize(CVexoArchive& ar) override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldCount() override { return 23; }
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    double GetFieldValue(int field, double* out = nullptr) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetDateValue(int field, TimeValue time) override;
    bool SetFieldText(int field, std::wstring& text) override;
    TimeValue GetStart() override { return ActStartDate; }
    TimeValue GetFinish() override { return ActFinishDate; }
    // The owning task's styles; none without a task.
    CText* GetTextStyle() override;
    CFill* GetFillStyle() override;
    CLine* GetLineStyle() override;
    const CText* ReadTextStyle() const override;
    const CFill* ReadFillStyle() const override;
    const CLine* ReadLineStyle() const override;
    bool IsRelatedTo(int kind, CBaseData* other, int depth = 0, int flag = 0) override;
    // Links the record to its owner of that kind; answers false.
    bool ApplyRelation(int kind, CBaseData* other, int depth = 0, int flag = 0) override;
    const wchar_t* GetXmlName() override { return L"PeriodValue"; }
    void GetLabel(std::wstring& text, int mode) override;

    // Whether the record names the element of that kind and id.
    bool Names(int kind, int id) const;
    // The owner link of the record's owner kind; null when not linked.
    CBaseData* GetOwner() const;

    // --- Members, in the record's order ---
    CTask* Task = nullptr;                  // the owning task; not owning
    CRes* Res = nullptr;                    // the owning assignment; not owning
    CResourcePool* ResourcePool = nullptr;  // the owning resource; not owning
    int32_t TaskID = -1;
    int32_t ResID = -1;
    int32_t ResPoolID = -1;
    int32_t ProjID = -1;
    int32_t UserID = -1;
    TimeValue ActStartDate = 0;
    TimeValue ActFinishDate = 0;
    std::wstring ActMemo;
    CNumber Avail;
    CNumber Value;
    int32_t Field = 0;
    int32_t OwnerID = -1;
    int32_t ActualOwnerKind = 0;
    CWeekTask* WeekTask = nullptr;  // the owning week task; not owning

private:
    // Links the owner found by its id after loading and lists the field with
    // it.
    void LinkLoadedOwners();
};

// Orders the list by start, keeping the order of equal starts; scratch is
// reused between calls.
void SortActualsByTime(std::vector<CActuals*>& list, std::vector<CActuals*>& scratch);
// The value of one field summed over an owner's recorded actuals: each
// whole, or by its calendar overlap with from .. to when both are given.
// state becomes 1 at the field's first record and 2 once one was added;
// flag is cleared by each added record.
double SumActualRecords(const std::vector<CActuals*>& list, int field, TimeValue from, TimeValue to, int& state,
                        bool& flag);

class CActualsArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CActualsArray)
public:
    static constexpr int kFieldCount = 23;

    CActualsArray();

    // --- Collection slots ---
    void SerializeState(CVexoArchive& ar) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override;
    // flag true: the first column only.
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, bool firstOnly);
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldCount() override { return kFieldCount; }
    CBaseData* NewElement() override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    int GetTypeCode() override { return DataType::PeriodValue; }
    // Whether the field is offered in field lists.
    bool IsFieldShown(int field, CFieldDef* def) override;
    int Add(CBaseData* element) override { return CBaseArray::Add(element); }
    std::wstring GetTypeName() override { return L"Actuals"; }
    void GetClassName(std::wstring& text) override;
    std::wstring GetTableName() override { return L"PeriodValues"; }

    // --- Look-ups ---
    // The task's own actual (no assignment) of that start, finish (when
    // given) and field.
    CActuals* FindTaskActual(const CTask* task, TimeValue start, TimeValue finish, int field) const;
    CActuals* FindAssignmentActual(const CRes* res, TimeValue start, TimeValue finish, int field) const;
    // Start and finish match within 5 seconds.
    CActuals* FindResourceActual(const CResourcePool* resource, TimeValue start, TimeValue finish, int field) const;

    // Deletes every actual of that task id; the owners that held them
    // recompute the fields from the actuals left.
    void RemoveByOwner(int taskId);

    // --- Per-period builders ---
    // Spreads the assignment's value of the field over the calendar periods
    // of the length code that hold its working time.
    void BuildTaskActuals(CTask* task, int field, int periodLength);
    void BuildAssignmentActuals(CRes* res, int field, int periodLength);
    // Week tasks: days are split into the week task's own day periods, and
    // weeks of field 15 carry the week task's value in that week.
    void BuildWeekTaskActuals(CWeekTask* weekTask, int field, int periodLength);
    // The common core: one new actual per period of [spanStart, spanFinish]
    // with working time, carrying value x working time / divisor. Task
    // actuals are clipped to the span (except whole years); answers how many
    // were made.
    int BuildPeriodActuals(CBaseData* owner, int ownerKind, int field, int periodLength, TimeValue spanStart,
                           TimeValue spanFinish, double value, int64_t divisor);

    // A new actual of the owner, added with the next id.
    CActuals* AddActual(CBaseData* owner, int ownerKind, int field, TimeValue start, TimeValue finish, double value);

    // The first and last second of the period of that length code that holds
    // t, and the start of the next one; false for code 9 (no periods).
    static bool PeriodOf(int periodLength, TimeValue t, TimeValue& start, TimeValue& end);
    static TimeValue NextPeriodStart(int periodLength, TimeValue start);
};

}  // namespace lumora
