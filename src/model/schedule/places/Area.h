// Areas: task-like elements of the document, each a named stretch of time on
// a place, with plan, actual, remaining and target values, their own
// assignments, user fields and styles. An area is not part of the project's
// scheduling run: it keeps its own dates and values consistent whenever one
// of its fields is set, and rolls them up into its parent areas.
#pragma once

#include <array>
#include <unordered_set>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BaseCalc.h"
#include "model/records/BaseHier.h"
#include "model/records/Styles.h"
#include "model/core/Values.h"

namespace lumora {

class CAreaArray;
class CCalendar;
class CPlace;
class CProject;
class CRes;
class CVexoFieldFilter;

class CArea : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CArea)
public:
    static constexpr int kFieldCount = 386;
    static constexpr int kTexts = 30;
    static constexpr int kNumbers = 30;
    static constexpr int kDates = 10;
    static constexpr int kLevels = 6;

    // Field numbers that the area's own operations use.
    enum Field : int {
        UniqueIDField = 9,
        OutlineField = 10,
        CodeField = 13,
        NameField = 14,
        UnitField = 15,
        MemoField = 16,
        BarField = 17,
        FontField = 18,
        LineField = 19,
        PlaceField = 23,
        PlanFirst = 47,
        ActFirst = 86,
        RemFirst = 125,
        TgtFirst = 164,
        Text1Field = 203,
        Number1Field = 233,
        Bool1Field = 263,
        ActMomentField = 327,
        SymbolField = 328,
        Start1Field = 358,
        Finish1Field = 368,
    };

    CArea();
    ~CArea() override;

    // --- Slots (Area.cpp) ---
    void Serialize(CVexoArchive& ar) override;
    int GetProgressState() override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldCount() override { return kFieldCount; }
    // The early start and finish: the span within which formulas, time
    // ranges and period values see the area.
    TimeValue GetStart() override { return Plan.Start; }
    TimeValue GetFinish() override { return Plan.Finish; }
    CPeriod GetDuration() override;
    bool MatchesCondition(const CQFilter* condition) override;
    CText* GetTextStyle() override { return &Font; }
    CFill* GetFillStyle() override { return &Bar; }
    CLine* GetLineStyle() override { return &Line; }
    CDrawing* GetStyleObject() override { return &Symbol; }
    const wchar_t* GetXmlName() override { return L"Area"; }
    // Kind 1: this area or an ancestor; 7: the area's place matches the
    // place or one below it; 9: the area's project.
    bool IsRelatedTo(int kind, CBaseData* other, int index, int flag) override;
    // Kind 7 links the area to the place (null: no place).
    bool ApplyRelation(int kind, CBaseData* other, int index, int flag) override;
    void GetStyle(CStyleRecord& record, int direction) override;
    void GetPlaceText(std::wstring& text) override;
    int SetEmptyRows(int n) override;
    int GetEmptyRows() override { return BlankRows; }

    // --- Identity, place and filters (Area.cpp) ---
    // The editable state of the source; not the id, the outline links, the
    // floats, the progress percentages or the assignments.
    void Copy(const CArea& source);
    CPlace* GetPlace();
    void ClearPlace();
    void LinkPlace(CPlace* place);
    // An id under the plain-value or exchange switch, else a place label or
    // code; no match clears the place.
    bool SetPlaceByText(const std::wstring& text);
    // 1 no target or on target, 0 earlier, 2 later.
    int GetStartState() const;
    // The kind-0 records of the text-value filters: a text index passes
    // when one of its records equals the area's text, without case.
    bool MatchesTextValues(const std::vector<CVexoFieldFilter>& filters) const;
    void ShiftDates(int64_t delta);
    CAreaArray* GetAreaArray() const;
    CArea* ParentArea() const { return static_cast<CArea*>(Parent); }
    CArea* FirstChildArea() const { return HasChildren() ? static_cast<CArea*>(FirstChild) : nullptr; }
    CArea* NextArea() const { return static_cast<CArea*>(NextSibling()); }
    bool IsLeaf() const { return !HasChildren(); }
    CProject* OwningProject() const;

    // --- Assignments ---
    // The chain from FirstRes through each assignment's next-sibling link;
    // it ends at a null link and at any assignment seen before.
    template <class F>
    void ForEachAssignment(F f) const;
    // The assignment after `res` in the chain.
    static CRes* NextAssignment(CRes* res);
    int CountAssignments() const;
    // Links the assignment as the last of the chain and makes the area its
    // owner; the project's list keeps owning it.
    void AttachAssignment(CRes* res);
    void DetachAssignment(CRes* res);

    // --- Dates and progress (AreaSchedule.cpp) ---
    TimeValue GetMustStart();
    TimeValue GetMustFinish();
    TimeValue GetStartNoEarlier();
    TimeValue GetStartNoLater();
    TimeValue GetFinishNoEarlier();
    TimeValue GetFinishNoLater();
    TimeValue GetDrawStart();
    TimeValue GetDrawFinish();
    void SetMustStartDate(TimeValue t);
    void SetMustFinishDate(TimeValue t);
    TimeValue GetProgressDate(TimeValue statusDate);
    void Schedule();
    int64_t CalcDuration();
    void SetEarlyStart(TimeValue t);
    void SetEarlyFinish(TimeValue t);
    void CalcEarlyStart();
    void SetStart(TimeValue t);
    void SetFinish(TimeValue t, bool withChildren);
    void SetActStart(TimeValue t);
    void SetActFinish(TimeValue t);
    void SetActMoment(TimeValue t, bool fromParent);
    int64_t CalcActDur();
    void SetActDuration(int64_t d);
    void SetProgress(double fraction, bool keepValues);
    void RollUpDates();

    // --- Values (AreaSchedule.cpp) ---
    void SumHours();
    void SumCosts();
    void CalcPlanCosts();
    void CalcIncomes();
    void CalcRemaining();
    void RecalcValues();
    bool RecalcTree();
    void UpdatePercentages() override;
    void UpdateRates();
    void Recalc();
    void SetActAmount(double amount);

    // --- Field values (AreaFieldText.cpp) ---
    bool IsFieldEditable(int field) override;
    void GetStyleOf(int field, CDrawing& style) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    double GetFieldValue(int field, double* out = nullptr) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool GetRatioTerms(int field, double& numerator, double& denominator, TimeValue from, TimeValue to) override;
    int GetFieldTextPlain(int field, std::wstring& text) override;
    bool SetFieldTextPlain(int field, std::wstring& text) override;
    // The exchange setter with the caller's apply flag.
    bool SetFieldTextPlain(int field, std::wstring& text, bool apply);
    TimeValue GetStartOrFinish(int which) override;
    double GetProgressRatio(int field, int mode);
    // The field's number with durations in seconds.
    double GetRawFieldValue(int field);
    void SetStyleOf(int field, const CDrawing& style) override;
    bool SetDateValue(int field, TimeValue time) override;
    bool SetFieldValue(int field, double value) override;
    bool SetFieldText(int field, std::wstring& text) override;
    bool CopyStyleFrom(CBaseData* other, int field) override;
    const CDrawing* GetFieldStyle(int field) const override;

    // --- Summaries (AreaSummary.cpp) ---
    bool GetFieldComment(int field, std::wstring& text) override;
    void GetLabel(std::wstring& text, int mode) override;
    using CBaseHier::GetStartFinish;
    void GetStartFinish(int field, TimeValue& start, TimeValue& finish);
    BASECALC& GetBlockOf(int field);
    static int GetSumField(int field);
    static int GetOwnField(int field);
    // The value of a field within [from, to]; both 0 give the whole value.
    // Contributors are appended to the collector.
    double GetPeriodValue(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector);
    double GetSpreadValue(int field, TimeValue from, TimeValue to, CBaseDataList* collector);
    double GetResPeriodValue(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector);
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int a = 0,
                            int b = -1) override;
    std::wstring GetSumText(int field);

    // The block (0 plan, 1 actual, 2 remaining, 3 target) of a field and
    // its position in it; -1 outside the blocks.
    static int BlockOfField(int field, int& position);
    BASECALC& Block(int k);
    TimeValue& EarlyStart() { return Plan.Start; }
    TimeValue& EarlyFinish() { return Plan.Finish; }
    bool GetBool(int k) const { return k >= 1 && k <= 64 && ((Bools >> (k - 1)) & 1) != 0; }
    void SetBool(int k, bool on) {
        if (k < 1 || k > 64) return;
        const uint64_t bit = uint64_t(1) << (k - 1);
        Bools = on ? (Bools | bit) : (Bools & ~bit);
    }

    // --- Members, in declared order ---
    std::wstring UniqueID;
    std::wstring Code;
    std::wstring Name;
    std::wstring Unit;
    std::wstring TaskMemo;
    std::wstring PlaceName;
    TimeValue LateStart = 0;
    TimeValue LateFinish = 0;
    TimeValue MustStart = 0;
    TimeValue MustFinish = 0;
    TimeValue StartNoEarlier = 0;
    TimeValue StartNoLater = 0;
    TimeValue FinishNoEarlier = 0;
    TimeValue FinishNoLater = 0;
    bool Reserved560 = false;
    bool Reserved561 = false;
    CPeriod FreeFloat;
    CPeriod TotalFloat;
    bool Reserved600 = false;
    bool ALAP = false;
    bool BarText = true;
    uint8_t PlaceText = 0;
    TimeValue StartAlarm = 0;
    TimeValue FinishAlarm = 0;
    TimeValue ActMoment = 0;
    BASECALC Plan;  // its start and finish are the early start and finish
    BASECALC Act;
    BASECALC Rem;
    BASECALC Tgt;
    CCurrency CommCost;
    CNumber CommCostPct;
    CNumber ActDurPct, ActCostPct, ActIncomePct, ActProfitPct, ActHourPct, ActAmountPct;
    int32_t Reserved3224 = 0;
    bool Reserved3228 = false;
    bool Reserved3229 = false;
    bool SumAmounts = true;
    bool StyleFlag = false;
    int32_t BarType = 0;
    int32_t BarRow = 0;  // not stored
    int32_t BlankRows = 0;
    CBar Bar;
    CText Font{11.0f, L"Arial"};
    CLine Line;
    CPlace* PlacePtr = nullptr;  // not owning
    std::array<uint8_t, 16> Reserved16{};
    CRes* FirstRes = nullptr;  // not owning
    CDrawingSymbol Symbol;
    std::array<std::wstring, kTexts> Text;
    std::array<CNumber, kNumbers> Number;
    uint64_t Bools = 0;
    int32_t PlaceId = -1;
    std::array<std::wstring, kLevels> PlaceTexts;
    std::wstring MapData;
    std::wstring Address1;
    std::wstring Address2;
    bool Deleted = false;
    CCurrency DirectUnitCost;
    std::array<TimeValue, kDates> Start{};
    std::array<TimeValue, kDates> Finish{};
    TimeValue SpanStart = 0;
    TimeValue SpanFinish = 0;
    std::wstring RATU;
    std::wstring Predecessors;  // not stored
    std::wstring Successors;    // not stored

private:
    void ClearProgress();
    void PlaceAssignments(int64_t duration);
    bool Importing() const;
    bool InRun() const;
    CCalendar* Cal();
    TimeValue AddWork(TimeValue t, int64_t seconds);
    TimeValue SubtractWork(TimeValue t, int64_t seconds);
    int64_t WorkBetween(TimeValue from, TimeValue to);
    // The effective date of a place constraint or the area's own.
    TimeValue Effective(TimeValue CPlace::*placeDate, TimeValue own, bool mustDate);
    void StampChange();
    TimeValue ReadStart(const std::wstring& text);
    TimeValue ReadFinish(const std::wstring& text);
    std::wstring DateText(TimeValue t, bool listFormat = true);
    void PlacePathText(int level, bool name, std::wstring& text);
    // Appends the ancestors of the last area of the path, the top last.
    void ForEachAncestorOf(std::vector<CArea*>& path) const;
    // A typed remaining duration: the plan becomes actual plus remainder.
    void SetRemainingDuration(int64_t seconds);
};

class CAreaArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CAreaArray)
public:
    static constexpr int kFirstTextField = 203;

    CAreaArray();
    ~CAreaArray() override;

    // --- Slots (AreaArray.cpp) ---
    void SerializeAll(CVexoArchive& ar) override;
    // The areas themselves, their outline rebuilt on load.
    void SerializeState(CVexoArchive& ar) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetDefaultColumns(columns, 0); }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, int kind);
    void GetFieldDef(int field, CFieldDef* def) override;  // AreaFields.cpp
    int GetFieldCount() override { return CArea::kFieldCount; }
    CBaseData* NewElement() override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    int GetTypeCode() override { return DataType::Area; }
    bool IsFieldShown(int field, CFieldDef* def) override;
    std::wstring GetTypeName() override { return L"Areas"; }
    void GetClassName(std::wstring& text) override;
    std::wstring GetTableName() override { return L"Areas"; }
    void GetCreateTableSql(std::wstring& text) override;
    int GetFirstTextField() const { return kFirstTextField; }
    // The project the areas belong to: the document's first project.
    CProject* OwnerProject() const;
    CArea* GetArea(int i) const { return static_cast<CArea*>(GetAt(i)); }

    // --- Operations of the list ---
    // A copy of the area with its whole subtree, below the new parent or
    // directly after the source.
    CArea* CopyItem(CArea* source, CArea* newParent);
    bool CanMoveItem(CBaseHier* parent, CBaseHier* item, CBaseHier* successor);
    bool CanOutdent(CArea* area);
    // Unlinks the area, deletes its sub-areas and takes it out of the array
    // (the area itself is not deleted).
    void RemoveItem(CBaseHier* item, bool recordUndo) override;
    // Deletes the area with its sub-areas; false for a protected area.
    bool DeleteItem(CArea* area);
    // Adds the area to the outline; with startAtStatusDate it starts at the
    // project's status date.
    CBaseHier* InsertItem(CArea* area, CBaseHier* before, CBaseHier* after, bool recordUndo, bool startAtStatusDate);
    // The statements that create the relational table: one column per
    // exported field. Names come only from the catalogue.
    std::vector<std::wstring> CreateTableStatements();

    bool DeferDeletion = false;
    // Replaces the date format in field texts while it is set (labels).
    std::wstring OverrideDateFormat;
};

template <class F>
void CArea::ForEachAssignment(F f) const {
    // The chain ends at a null link and at any assignment met before, so a
    // damaged chain cannot loop.
    std::unordered_set<const CRes*> seen;
    for (CRes* r = FirstRes; r;) {
        if (!seen.insert(r).second) break;
        CRes* next = NextAssignment(r);
        f(r);
        r = next;
    }
}

}  // namespace lumora
