// Week task pools: the kinds of work of the weekly plan. A pool holds the
// defaults from which week tasks are planned, its plan block, its work group
// (resource entries), drawing styles and user texts, numbers and flags. The
// document keeps them in one outline collection apart from the task pools;
// the collection record is the task pools' own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/records/BaseArray.h"
#include "model/records/BaseCalc.h"
#include "model/records/BaseHier.h"
#include "model/records/Styles.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/core/Values.h"

namespace lumora {

class CWeekTask;
class CWeekTaskPool;

// One resource entry of a week task pool: the task pool entry's members and
// record; only the owning pool's class differs.
class CWeekTaskPoolRes : public CTaskPoolRes {
    LUMORA_DECLARE_DYNCREATE(CWeekTaskPoolRes)
public:
    CWeekTaskPoolRes() = default;
    CWeekTaskPool* WeekPool = nullptr;  // not owned
};

class CWeekTaskPool : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CWeekTaskPool)
public:
    static constexpr int kTexts = 30;
    static constexpr int kNumbers = 60;
    static constexpr int kFieldCount = 268;
    // Field numbers that the code names.
    enum Field : int {
        HierField = 10,
        CodeField = 14,
        NameField = 15,
        UnitField = 16,
        BarField = 18,
        FontField = 19,
        LineField = 20,
        BarTypeField = 21,
        ResourcesField = 23,
        AlapField = 24,
        EarlyStartField = 39,
        EarlyFinishField = 40,
        FirstTextField = 77,
        FirstNumberField = 107,
        FirstBoolField = 137,
        ScheduleField = 205,
        SymbolField = 206,
        PlaceTypeField = 211,
        PlaceTextField = 217,
        SecondNumberField = 227,
        TypeField = 257,
        IsPlaceField = 258,
        WorkGroupField = 259,
        PctBufferField = 263,
        TasksField = 264,
        RatuField = 267,
    };

    CWeekTaskPool();
    ~CWeekTaskPool() override;

    // --- Slots ---
    void Serialize(CVexoArchive& ar) override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    const wchar_t* GetXmlName() override { return L"WeekTaskPool"; }
    bool IsFieldEditable(int field) override;
    double GetFieldValue(int field, double* out = nullptr) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    bool SetFieldValue(int field, double value) override;
    bool SetDateValue(int field, TimeValue time) override;
    // The overrides when they are 1 or more, else the plan block's dates.
    TimeValue GetStart() override { return StartOverride >= 1 ? StartOverride : Plan.Start; }
    TimeValue GetFinish() override { return FinishOverride >= 1 ? FinishOverride : Plan.Finish; }
    // 0 the plan start, 1 the plan finish, others 0; no overrides.
    TimeValue GetStartOrFinish(int which) override;
    CText* GetTextStyle() override { return &Font; }
    CFill* GetFillStyle() override { return &Bar; }
    CLine* GetLineStyle() override { return &Line; }
    CDrawingSymbol* GetSymbol() { return &Symbol; }
    // Style fields by the field numbers (8, 18 bar, 19 font, 20 line, 206
    // symbol) or by the style codes (17 bar, 18 text, 19 line, 332 symbol):
    // the kind of the given style tells them apart where they overlap.
    void GetStyleOf(int field, CDrawing& style) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    bool CopyStyleFrom(CBaseData* other, int field) override;
    const CDrawing* GetFieldStyle(int field) const override;
    void GetStyle(CStyleRecord& record, int direction) override;
    bool IsRelatedTo(int kind, CBaseData* other, int depth, int flag) override;
    void GetLabel(std::wstring& text, int mode) override;
    bool IsInUse() override { return InUse != 0; }
    void CollectRelated(int kind, CBaseDataList& list) override { CollectMembers(kind, list); }

    // --- Copy ---
    // The stored values of another pool; not its spare texts, addresses,
    // type, work group, buffered flag, unit hours, calculated rates, work
    // content code, schedule flags, bar and place types, overrides, symbol,
    // view counter or week tasks.
    CWeekTaskPool& CopyFrom(const CWeekTaskPool& other);

    // --- Resource entries ---
    // "share name" items joined by ";"; a share of 0 or 1 is left out.
    std::wstring GetResourceText() const;
    void GetResourceText(std::wstring& text) const { text += GetResourceText(); }
    // Appends the entries of a ";"-separated text.
    void SetResourcesFromText(const std::wstring& text);
    // One item: "share name", or a name; a name already present (without
    // case) counts its entry up by one.
    void AddResource(const std::wstring& item);
    CWeekTaskPoolRes* FindResource(const std::wstring& name) const;
    bool HasResource(const std::wstring& name) const { return FindResource(name) != nullptr; }
    void ClearResources() { Resources.clear(); }

    // --- Week tasks ---
    // The week task's pool is this pool or one of its sub-pools.
    bool ContainsWeekTask(const CWeekTask* task) const;
    void CollectMembers(int unused, CBaseDataList& list) const;
    // The sum of a week task value over the listed week tasks whose text of
    // week task field (textField - 2000) matches one of the ";"-separated
    // entries; 0 for a text field of 2000 or less.
    double SumFieldByList(int unused, int textField, int valueField, const std::wstring& list);
    // Adds every week task of the document's projects that points to this
    // pool and is not yet listed.
    void RebuildWeekTasks();

    int SetViewCounter(int n) { return ViewCounter = n < 0 ? 0 : n; }
    int GetViewCounter() const { return ViewCounter; }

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
    CNumber Number[kNumbers];  // Number[0] is Number1; Number31.. follow Number30
    uint8_t SpareFlag1 = 0;
    uint8_t SpareFlag2 = 1;
    CBits Bools;  // bit i-1 is Bool i
    int32_t BarType = 3;
    int32_t PlaceType = 1;
    TimeValue StartOverride = 0;
    TimeValue FinishOverride = 0;
    int32_t ViewCounter = 0;
    CBar Bar;
    CText Font{11.0f, L"Arial"};
    CLine Line;
    std::vector<std::unique_ptr<CWeekTaskPoolRes>> Resources;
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
    CNumber PctBuffer;  // a fraction: 0.15 is 15 %
    uint8_t Buffered = 1;
    std::wstring RATU;
    // The week tasks of this pool and its sub-pools; not owned.
    CBaseDataPtrArray WeekTasks;

private:
    // A new entry owned by this pool, in the document's resource list.
    std::unique_ptr<CWeekTaskPoolRes> NewEntry();
    void SetCode(const std::wstring& text);
    double* NumberMember(int field);
};

class CWeekTaskPoolArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CWeekTaskPoolArray)
public:
    static constexpr int kFirstTextField = CWeekTaskPool::FirstTextField;

    CWeekTaskPoolArray();
    ~CWeekTaskPoolArray() override;

    // --- Slots ---
    // The task pools' collection record, with week task pools as elements.
    void SerializeAll(CVexoArchive& ar) override;
    // The pools with their outline, for undo.
    void SerializeState(CVexoArchive& ar) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override;
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldCount() override { return CWeekTaskPool::kFieldCount; }
    CBaseData* NewElement() override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    int GetTypeCode() override { return DataType::WeekTaskPool; }
    bool IsFieldShown(int field, CFieldDef* def) override;
    std::wstring GetTypeName() override { return L"WeekTaskPool"; }
    std::wstring GetTableName() override { return L"WeekTaskPool"; }
    void GetClassName(std::wstring& text) override;
    void GetCreateTableSql(std::wstring& text) override;
    // Gives the pool a code that no pool of the outline has, then links it.
    CBaseHier* Insert(CBaseHier* item, CBaseHier* before, CBaseHier* after, bool recordUndo) override;
    void RemoveItem(CBaseHier* item, bool recordUndo) override;
    void RemoveAllItems(bool update) override;
    int RemoveAll() override;

    int GetFirstTextField() const { return kFirstTextField; }
    CWeekTaskPool* GetPool(int i) const { return static_cast<CWeekTaskPool*>(GetAt(i)); }
    // A new pool of the collection, not yet added.
    CWeekTaskPool* CreateElement() { return static_cast<CWeekTaskPool*>(NewElement()); }
    // The pool of a code, without case; null when none.
    CWeekTaskPool* FindByCode(const std::wstring& code) const;
    // Appends copies of the other collection's pools, their outline numbers
    // shifted past this collection's last top-level pool.
    CWeekTaskPoolArray& CopyFrom(CWeekTaskPoolArray& source);

private:
    // Week tasks that point to a pool that is about to go point to none.
    void ForgetPools(const CBaseHier* subtree);
};

}  // namespace lumora
