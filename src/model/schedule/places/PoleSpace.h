// Pole spaces: the stretches between consecutive poles of a linear place.
// A place rebuilds its list of pole spaces from its position range and its
// pole steps; only the steps are stored with the place, and a pole space's
// own record is written only where a collection of them is stored whole.
#pragma once

#include <cstdint>
#include <string>

#include "model/records/BaseHier.h"
#include "model/records/Styles.h"
#include "model/core/Values.h"

namespace lumora {

class CPlace;
class CTask;

class CPoleSpace : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CPoleSpace)
public:
    CPoleSpace();
    ~CPoleSpace() override;

    // Field numbers of a pole space.
    enum Field : int {
        RangeText = 10,
        NameField = 11,
        TypeField = 12,
        StartPosField = 13,
        EndPosField = 14,
        DurField = 15,
        PlanAmountField = 16,
        ActAmountField = 17,
        PlanHourField = 18,
        ActHourField = 19,
        LineField = 20,
        PoleStepField = 22,
    };
    static constexpr int kFieldCount = 23;

    // --- Slots ---
    void Serialize(CVexoArchive& ar) override;
    void SerializeWith(CVexoArchive& ar, bool /*flag*/) override { Serialize(ar); }
    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldTextPlain(int field, std::wstring& text) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    bool SetFieldText(int field, std::wstring& text) override;
    CText* GetTextStyle() override { return &Font; }
    CLine* GetLineStyle() override { return &Line; }
    const wchar_t* GetXmlName() override { return L"PoleSpace"; }
    // Kind 1 (task): the task lies on the space's place and its position
    // range meets the space's range.
    bool IsRelatedTo(int kind, CBaseData* other, int depth, int flag) override;
    bool IsVisible() override;
    void GetLabel(std::wstring& text, int mode) override;

    // The style dialogs of the fill (8) and the line (20) belong to the user
    // interface, which opens them for the field; the model only answers true.
    const CDrawing* GetFieldStyle(int field) const override;

    // The share of the task's position range that lies inside the space; 1
    // for a task without positions or outside the space.
    double GetTaskShare(CTask* task) const;
    double GetRangeShare(double taskStart, double taskEnd) const;
    // The relation test of a position range (a range without length at the
    // space's upper end belongs to the next space).
    bool MeetsRange(double taskStart, double taskEnd) const;

    double Low() const;
    double High() const;

    // --- Members, in declared order ---
    std::wstring Code;
    std::wstring Name;
    CNumber StartPos;
    CNumber EndPos;
    int32_t Type = 0;
    CNumber Dur;
    CNumber PlanAmount;
    CNumber ActAmount;
    CNumber PlanHour;
    CNumber ActHour;
    CLine Line;
    CText Font{11.0f, L"Arial"};
    CPlace* Place = nullptr;  // not owned
};

class CPoleSpaceArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CPoleSpaceArray)
public:
    CPoleSpaceArray();
    ~CPoleSpaceArray() override;

    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetDefaultColumns(columns, false); }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm);
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldCount() override { return CPoleSpace::kFieldCount; }
    CBaseData* NewElement() override;
    int GetTypeCode() override { return DataType::PoleSpace; }
    bool IsFieldShown(int field, CFieldDef* def) override;
    std::wstring GetTypeName() override { return L"PoleSpace"; }
    std::wstring GetTableName() override { return L"PoleSpace"; }
    void GetClassName(std::wstring& text) override;
    void GetCreateTableSql(std::wstring& text) override;
    // Pole spaces are added as they are built, not linked into an outline.
    int Add(CBaseData* element) override { return CBaseArray::Add(element); }

    CPoleSpace* GetSpace(int i) const { return static_cast<CPoleSpace*>(GetAt(i)); }
};

}  // namespace lumora
