// Effort pools: document-wide kinds of effort with an effort code and name,
// default quantities, costs, a duration, four dates, a memo and two styles.
// Efforts of the projects relate to a pool by their effort code or by their
// pool link. A pool holds values only: setting one field changes no other.
#pragma once

#include <string>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/records/Styles.h"
#include "model/core/Values.h"

namespace lumora {

class CEffortPool : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CEffortPool)
public:
    enum Field : int {
        CodeField = 9,
        NameField = 10,
        AmountField = 11,
        UnitField = 12,
        HoursField = 13,
        UnitHourField = 14,
        DayCapacField = 15,
        HourCapacField = 16,
        CostField = 17,
        HourCostField = 18,
        UnitCostField = 19,
        DurationField = 20,
        EarlyStartField = 21,
        EarlyFinishField = 22,
        LateStartField = 23,
        LateFinishField = 24,
        MemoField = 25,
        BarField = 26,
        FontField = 27,
    };
    static constexpr int kFieldCount = 28;

    CEffortPool() = default;
    ~CEffortPool() override = default;

    // --- Slots ---
    void Serialize(CVexoArchive& ar) override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldCount() override { return kFieldCount; }
    void GetStyleOf(int field, CDrawing& style) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    double GetFieldValue(int field, double* out = nullptr) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetDateValue(int field, TimeValue time) override;
    bool SetFieldValue(int field, double value) override;
    bool SetFieldText(int field, std::wstring& text) override;
    TimeValue GetStart() override { return EarlyStart; }
    TimeValue GetFinish() override { return EarlyFinish; }
    CPeriod GetDuration() override { return Duration; }
    CText* GetTextStyle() override { return &Font; }
    CFill* GetFillStyle() override { return &Bar; }
    // Kind 1: a task with an effort of the pool's code (without case);
    // kind 17: an effort whose pool link is this pool.
    bool IsRelatedTo(int kind, CBaseData* other, int depth, int flag) override;
    const wchar_t* GetXmlName() override { return L"EffortPool"; }
    bool CopyStyleFrom(CBaseData* other, int field) override;
    void GetLabel(std::wstring& text, int mode) override;

    // A copy of another pool's values and styles (not its id or outline).
    void CopyFrom(const CEffortPool& other);

    // --- Members, in declared order ---
    std::wstring EffortCode;
    std::wstring EffortName;
    CNumber Amount;
    std::wstring Unit;
    CNumber Hours;
    CNumber UnitHour;
    CNumber DayCapac;
    CNumber HourCapac;
    CCurrency HourCost;
    CCurrency UnitCost;
    CCurrency Cost;
    CPeriod Duration;
    TimeValue EarlyStart = 0;
    TimeValue EarlyFinish = 0;
    TimeValue LateStart = 0;
    TimeValue LateFinish = 0;
    std::wstring EffortMemo;
    CBar Bar;
    CText Font{11.0f, L"Arial"};

private:
    // The number or money member of a numeric field; null for others.
    double* NumberOf(int field);
    TimeValue* DateOf(int field);
};

class CEffortPoolArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CEffortPoolArray)
public:
    CEffortPoolArray();
    ~CEffortPoolArray() override;

    // --- Slots ---
    // The image of the pools themselves, with their outline.
    void SerializeState(CVexoArchive& ar) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetDefaultColumns(columns, false); }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm);
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldCount() override { return CEffortPool::kFieldCount; }
    CBaseData* NewElement() override;
    int GetTypeCode() override { return DataType::ProgressRow; }
    bool IsFieldShown(int field, CFieldDef* /*def*/) override { return field != BaseField::BGStyle; }

    // A new pool of the collection with the next free id, not yet added.
    CEffortPool* CreateElement();
    CEffortPool* GetPool(int i) const { return static_cast<CEffortPool*>(GetAt(i)); }
    // The pool of an effort code (without case); null when none has it.
    CEffortPool* FindByCode(const std::wstring& code) const;
};

}  // namespace lumora
