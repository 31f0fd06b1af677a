// Supplies and supply pools. A supply is a delivery that must be on site a
// lead time before its task starts (or before the next later supply of the
// same task), so that the supplies of a task form a chain back in time from
// the task's start. A supply pool is a document-wide kind of delivery whose
// code, name, lead and symbol a supply takes over; a pool with members is a
// group, which gives a supply one delivery per member.
#pragma once

#include <cstdint>
#include <string>

#include "model/records/BaseHier.h"
#include "model/records/Styles.h"
#include "model/core/Types.h"
#include "model/core/Values.h"

namespace lumora {

class CProject;
class CSupplyArray;
class CSupplyPool;
class CTask;

// One row of the procurement database from which a supply is filled.
struct CSupplyProcurementRecord {
    struct Stamp {
        int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    };
    double TaskNumber = 0;
    std::wstring Code;
    double LeadDays = 0;
    Stamp Planned;
    Stamp Done;
    Stamp Created;
    Stamp Changed;
    double IdNumber = 0;
};

class CSupply : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CSupply)
public:
    // Field numbers of a supply.
    enum Field : int {
        CodeField = 10,
        NameField = 11,
        DateField = 12,
        LeadField = 13,
        FinishedField = 14,
        TypeField = 15,
        StartPosField = 16,
        EndPosField = 17,
        DurField = 18,
        PlanAmountField = 19,
        ActAmountField = 20,
        PlanHourField = 21,
        ActHourField = 22,
        SymbolField = 23,
        FontField = 24,
        TaskField = 25,
        MasterField = 26,
        LockedField = 27,
        PositionField = 28,
        LeadToTaskField = 29,
    };
    static constexpr int kFieldCount = 30;

    CSupply();
    ~CSupply() override;

    // --- Slots ---
    void Serialize(CVexoArchive& ar) override;
    void SerializeWith(CVexoArchive& ar, bool /*flag*/) override { Serialize(ar); }
    bool IsFieldEditable(int field) override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    void GetStyleOf(int field, CDrawing& style) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldTextPlain(int field, std::wstring& text) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    bool SetDateValue(int field, TimeValue time) override;
    bool SetFieldText(int field, std::wstring& text) override;
    TimeValue GetStart() override { return Date; }
    TimeValue GetFinish() override { return Date; }
    CText* GetTextStyle() override { return &Font; }
    CDrawing* GetStyleObject() override { return &Symbol; }
    bool IsRelatedTo(int kind, CBaseData* other, int depth, int flag) override;
    const wchar_t* GetXmlName() override { return L"Supply"; }
    void GetLabel(std::wstring& text, int mode) override;

    // The style dialogs of the fill (8) and the symbol (23) belong to the
    // user interface, which opens them for the field; the model answers true.
    const CDrawing* GetFieldStyle(int field) const override;
    CDrawingSymbol* GetSymbol() { return &Symbol; }

    // Copies the values that a supply of a group takes over from the supply
    // that was given the group; the code, the positions' start, the duration
    // and the position stay.
    void CopyFrom(const CSupply& other);
    // Fills the supply from a row of the procurement database; a row whose
    // task the project lacks leaves the supply as it was.
    void CreateFromProcurementRecord(const CSupplyProcurementRecord& record);

    // --- Members, in declared order ---
    int32_t TaskId = -1;
    int32_t MasterId = -1;
    std::wstring Code;
    std::wstring Name;
    TimeValue Date = 0;
    // Working time from Date to the date before which the supply lies: the
    // task's start for the first supply of its task, else the previous
    // supply's Date.
    CPeriod Lead;
    bool Finished = false;
    bool Locked = false;
    CDrawingSymbol Symbol;
    CTask* Task = nullptr;          // not owned
    CSupplyPool* Master = nullptr;  // not owned
    CNumber StartPos;
    CNumber EndPos;
    int32_t Type = 0;
    CNumber Dur;
    CNumber PlanAmount;
    CNumber ActAmount;
    CNumber PlanHour;
    CNumber ActHour;
    CText Font{11.0f, L"Arial"};
    // Set by the supply calculation: the index among the task's supplies,
    // and the signed working time from the task's start to Date.
    int32_t Position = -1;
    CPeriod LeadToTask;

private:
    // The project whose supply list a new supply of a group joins: the
    // task's, else the supply's own.
    CSupplyArray* TargetCollection();
    // Takes over a pool's code, name, lead and symbol.
    void TakePoolValues(const CSupplyPool& pool);
    // Field 10 or 11 has been set: links the pool of that text, or gives the
    // supply and new ones the members of a group.
    void LinkPool(int field, const std::wstring& text);
    // The supplies of the task are dated again.
    void Reschedule();
};

class CSupplyPool : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CSupplyPool)
public:
    enum Field : int {
        CodeField = 10,
        NameField = 11,
        DateField = 12,
        LeadField = 13,
        FinishedField = 14,
        TypeField = 15,
        EarlyStartField = 16,
        EarlyFinishField = 17,
        DurField = 18,
        PlanAmountField = 19,
        ActAmountField = 20,
        PlanHourField = 21,
        ActHourField = 22,
        SymbolField = 23,
        FontField = 24,
        HierField = 25,
        InUseField = 26,
    };
    static constexpr int kFieldCount = 27;

    CSupplyPool();
    ~CSupplyPool() override;

    // --- Slots ---
    void Serialize(CVexoArchive& ar) override;
    void SerializeWith(CVexoArchive& ar, bool /*flag*/) override { Serialize(ar); }
    bool IsFieldEditable(int field) override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    void GetStyleOf(int field, CDrawing& style) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldTextPlain(int field, std::wstring& text) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    bool SetFieldText(int field, std::wstring& text) override;
    TimeValue GetStart() override { return EarlyStart > 0 ? EarlyStart : 0; }
    TimeValue GetFinish() override { return EarlyFinish > 0 ? EarlyFinish : 0; }
    CText* GetTextStyle() override { return &Font; }
    CDrawing* GetStyleObject() override { return &Symbol; }
    const wchar_t* GetXmlName() override { return L"SupplyPool"; }
    void GetLabel(std::wstring& text, int mode) override;
    bool IsInUse() override { return InUse; }

    const CDrawing* GetFieldStyle(int field) const override;
    CDrawingSymbol* GetSymbol() { return &Symbol; }

    // Copies the pool's values (not its id, outline or dates) from another.
    void CopyFrom(const CSupplyPool& other);

    // --- Members, in declared order ---
    std::wstring Code;
    std::wstring Name;
    TimeValue Date = 0;
    CPeriod Lead;
    bool Finished = false;
    CDrawingSymbol Symbol;
    // The values that text set on fields 16 and 17 goes into.
    CNumber Number1;
    CNumber Number2;
    int32_t Type = 0;
    CNumber Dur;
    CNumber PlanAmount;
    CNumber ActAmount;
    CNumber PlanHour;
    CNumber ActHour;
    CText Font{11.0f, L"Arial"};
    bool InUse = true;
    // The earliest and latest Date of the supplies linked to the pool, as
    // the roll-up of the last scheduling run left them; 0 = none.
    TimeValue EarlyStart = 0;
    TimeValue EarlyFinish = 0;

    // The pool's number in outline pre-order, from 0, given by the supply
    // calculation.
    int32_t RunningNumber = -1;
};

}  // namespace lumora
