// A resource of the document's resource pool: a kind of labour, plant or
// material that tasks consume, with its unit, availability, cost and income
// settings, styles and user fields. Resources form an outline; a resource
// with children is a summary resource whose totals are those of its
// children. Assignments and week tasks name their resource by its code.
#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BaseArray.h"
#include "model/records/BaseCalc.h"
#include "model/records/BaseHier.h"
#include "model/records/Styles.h"
#include "model/core/Values.h"

namespace lumora {

class CActuals;
class CBaseDataList;
class CRes;
class CTimeValue;
class CViewPartQuery;
class CResourcePoolArray;
class CWeekTask;

// Field numbers of a resource (the pool's catalogue).
namespace ResField {
enum : int {
    Proj = 9,
    Code = 10,
    Name = 11,
    Availability = 12,
    Unit = 13,
    ResMemo = 14,
    CostType = 15,
    IncomeType = 16,
    SolidHours = 17,
    SolidAmount = 18,
    SolidDur = 19,
    SolidCost = 20,
    CalcDur = 21,
    CalcHours = 22,
    PlanPcs = 25,
    PlanHour = 26,
    PlanAmount = 27,
    PlanUnitHour = 28,
    PlanAmountPerTask = 29,
    PlanDur = 30,
    PlanCost = 31,
    PlanIncome = 32,
    PlanStart = 36,
    PlanFinish = 37,
    FirstText = 64,
    FirstNumber = 94,
    FirstBool = 124,
    Bar = 154,
    Font = 155,
    DefUnitCost = 156,
    DefHourCost = 157,
    Symbol = 158,
    CalcUnitIncome = 159,
    CalcHourIncome = 160,
    AvailH = 161,
    AvailPcs = 162,
    OverloadH = 163,
    OverloadPcs = 164,
    Usability = 165,
    ActDurPct = 166,
    ActAmountPct = 171,
    ActMoment = 172,
    MapData = 186,
    Address1 = 187,
    Address2 = 188,
    Hier = 189,
    IsMaster = 190,
    ResPoolLevel = 191,
    BarText = 192,
    PlanPct = 193,
    RemAvailH = 194,
    RemAvailPcs = 195,
    PlanDayCapac = 197,
    PlanHourCapac = 198,
    Type = 205,
    CostStyle = 206,
    IncomeStyle = 207,
    PlanUnitIncome = 208,
    PlanHourIncome = 209,
    Overload = 210,
    InUse = 211,
    Resources = 212,
    TaskCalendar = 213,
    AvailPeriod = 214,
    Inherit = 215,
};
constexpr int Count = 216;
constexpr int UserFields = 30;
}  // namespace ResField

// One row of the relational "ResPool" table as the database layer reads it:
// the columns a resource takes, by name.
struct CResourcePoolRow {
    int32_t Id = 0;
    std::wstring Name, Code, Unit;
    double PlanAmount = 0;
    double PlanUnitCost = 0;
    // The text forms of the bar and the text style.
    std::wstring BarStyle, TextStyle;
    std::wstring AmountMode, HourMode;
    std::array<std::wstring, ResField::UserFields> Text;
    std::array<double, ResField::UserFields> Number{};
    std::array<int16_t, ResField::UserFields> Bool{};
};

class CResourcePool : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CResourcePool)
public:
    CResourcePool();
    ~CResourcePool() override;
    // The record in the document file (ResourcePoolSerialize.cpp).
    void Serialize(CVexoArchive& ar) override;

    // The block of the four value blocks and the member a block field shows.
    enum class BlockMember : int8_t {
        None = -1,
        Pcs,
        Hour,
        Amount,
        UnitHour,
        AmountPerTask,
        Dur,
        Cost,
        Income,
        Profit,
        UnitCost,
        HourCost,
        Start,
        Finish,
        DayCapac,
        HourCapac,
        UnitIncome,
        HourIncome,
    };
    enum Block : int8_t { NoBlock = -1, PlanBlock = 0, ActBlock, RemBlock, TgtBlock };
    static void DecodeBlockField(int field, Block& block, BlockMember& member);
    BASECALC_RES& BlockOf(Block block);

    // --- Model-object slots ---
    bool IsFieldEditable(int field) override;
    CCalendarRecord* GetCalendarRecord() override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    void GetStyleOf(int field, CDrawing& style) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    double GetFieldValue(int field, double* out = nullptr) override;
    int GetFieldText(int field, std::wstring& text) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    bool SetFieldValue(int field, double value) override;
    bool SetFieldText(int field, std::wstring& text) override;
    TimeValue GetStart() override;
    TimeValue GetFinish() override;
    CText* GetTextStyle() override { return &Font; }
    CFill* GetFillStyle() override { return &Bar; }
    CLine* GetLineStyle() override { return &Line; }
    const CDrawing* GetFieldStyle(int field) const override;
    // Also marks the pool list changed (bar) and passes it to inheritors.
    bool SetFieldStyle(int field, const CDrawing& style) override;
    void DeclareStyleChange(CEditCommit& step, int field) override;
    CDrawing* GetStyleObject() override { return &Symbol; }
    TimeValue GetStartOrFinish(int which) override;
    bool IsRelatedTo(int kind, CBaseData* other, int index, int flag) override;
    CProjectLink Proj() override;
    const wchar_t* GetXmlName() override { return L"Resource"; }
    bool WriteMSPDI(void* writer, int number) override;
    bool CopyStyleFrom(CBaseData* other, int field) override;
    void GetLabel(std::wstring& text, int mode) override;
    void GetStyle(CStyleRecord& record, int direction) override;
    bool IsSummableField(int field) override;
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int a = 0,
                            int b = -1) override;
    bool GetRatioTerms(int field, double& numerator, double& denominator, TimeValue from, TimeValue to) override;

    // --- Own operations ---
    CResourcePoolArray* Pool() const;
    CBar* GetBarStyle() { return &Bar; }
    CDrawingSymbol* GetSymbolStyle() { return &Symbol; }
    bool IsInUse() const { return InUse; }
    void GetMemo(std::wstring& text) const { text = ResMemo; }
    // Actual against planned of the Plan and Act blocks, for bar progress.
    double GetProgressRatio(int field, int kind);
    // 1 no target start or equal to the plan start, 0 plan earlier, 2 later.
    int CompareWithTarget();
    bool IsPeriodEditable(int field, int periodKind);

    // The code, trimmed, with the pool's code index kept current. Every
    // change of the code goes through it.
    void SetCode(const std::wstring& code);
    // After the code changed from oldCode: every assignment of the document
    // that names either code or is linked here takes the new code and this
    // resource; the resources it left and this one are rolled up again.
    void RenameCode(const std::wstring& oldCode);
    // The name with the pool's name index kept current.
    void SetName(const std::wstring& name);

    // Amount and hour modes: their texts ("%d" in the exchange form) and
    // their parsing by caption or keyword; a text that matches nothing keeps
    // the mode.
    std::wstring GetAmountModeText() const;
    std::wstring GetHourModeText() const;
    void ParseAmountMode(const std::wstring& text, bool byKeyword);
    void ParseHourMode(const std::wstring& text, bool byKeyword);
    static const wchar_t* AmountModeKeyword(int mode);
    static const wchar_t* HourModeKeyword(int mode);

    // Copies the stored fields of another resource; the copied totals and
    // lists are then cleared.
    void CopyFrom(const CResourcePool& source);
    // Fills a new resource from an assignment that names it.
    void InitFromAssignment(const CRes& assignment);
    // Fills a new resource from a row of the program's own database.
    void ReadDatabaseRow(const CResourcePoolRow& row);

    // The assignment field that a resource field sums from its assignments;
    // -1 for none.
    static int AssignmentFieldOf(int field);
    // The sum of the assignment field that resourceField maps to, over the
    // assignments of the list whose text of field selector - 3000 is one of
    // the ";"-separated texts; 0 for a selector of 3000 or less.
    double SumAssignmentField(int selector, int resourceField, const std::wstring& list);

    // --- Totals ---
    // Takes the assignment into the totals; an assignment that names this
    // code but is linked elsewhere is linked here.
    void AddAssignment(CRes& assignment);
    // Takes the week task's hours whole and its cost shared among its crew,
    // when the crew names this code.
    void AddWeekTask(CWeekTask& weekTask);
    // The assignment belongs to this resource or to one below it.
    bool ContainsAssignment(const CRes* assignment) const;
    // Zeroes the totals and empties the assignment and week-task lists.
    void ResetTotals();
    // Zeroes the totals only.
    void ZeroTotals();
    // Adds one child's totals.
    void AddTotalsFrom(CResourcePool& child);
    // The totals of the subtree rebuilt from the assignment lists: each
    // resource takes its own assignments and then its children's totals;
    // the ancestors are rebuilt after it. Running it again changes nothing.
    // Held back while the pool has a roll-up batch open.
    void RollUp();
    void RollUpNow();
    // This resource alone: its own assignments in list order and then its
    // children's totals, which must be current.
    void RebuildTotals();
    static void CalcBlockRates(BASECALC_RES& block);
    void CalcProgressPercents();

    // --- Values over time (ResourcePeriods.cpp) ---
    // The field over [from, to]: availability against the document's time
    // range and the recorded availability, load, overload and remaining
    // availability, or the sum over the assignments and week tasks of the
    // lists. Writes only `out` and the collector, so that series loops may
    // call it for several periods at once.
    double CalcPeriodValue(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector,
                           CViewPartQuery* view, int spare = 0);
    // The recorded availability's deviation from Availability over the
    // span, weighted by working time for Avail_pcs; kind 3 when a record
    // counted.
    double CalcAvailabilityDeviation(int field, double& out, TimeValue from, TimeValue to, int& kind, bool& flag);
    // The periods of the Overload kind over the document's time range in
    // which Overload_pcs is above 0, each with that value in Values[0].
    bool CollectOverloads(std::vector<std::unique_ptr<CTimeValue>>& out);

    // The packed word of Overload (low half) and AvailPeriod (high half).
    uint32_t OverloadWord() const { return static_cast<uint32_t>(Overload) | (static_cast<uint32_t>(AvailPeriod) << 16); }
    void SetOverloadWord(uint32_t word) {
        Overload = static_cast<uint16_t>(word & 0xFFFFu);
        AvailPeriod = static_cast<uint16_t>(word >> 16);
    }

    // --- Members, in declared order ---
    std::vector<CActuals*> ActualsList;  // not owned
    std::wstring Code;
    std::wstring Name;
    std::wstring Unit;
    std::wstring ResMemo;
    CNumber Availability{1.0};
    int32_t CostType = 0;
    int32_t IncomeType = 0;
    std::wstring ReservedText1;
    bool SolidHours = false;
    bool SolidAmount = false;
    bool SolidDur = false;
    bool SolidCost = false;
    int32_t CalcDur = 2;
    int32_t CalcHours = 1;
    TimeValue ActMoment = 0;
    bool BarText = true;
    CNumber ActDurPct, ActCostPct, ActIncomePct, ActProfitPct, ActHourPct, ActAmountPct;
    CCurrency DefUnitCost, DefHourCost, CalcUnitIncome, CalcHourIncome;
    CBar Bar;
    CText Font{11.0f, L"Arial"};
    CLine Line;
    std::array<std::wstring, ResField::UserFields> Text;
    std::array<CNumber, ResField::UserFields> Number;
    std::array<bool, ResField::UserFields> Bool{};
    CDrawingSymbol Symbol;
    BASECALC_RES Plan;
    BASECALC_RES Act;
    BASECALC_RES Rem;
    BASECALC_RES Tgt;
    std::wstring MapData;
    std::wstring Address1;
    std::wstring Address2;
    CNumber PlanPct{100.0};
    TimeValue UsedStart = 0;  // not stored
    TimeValue UsedFinish = 0;  // not stored
    std::wstring ReservedText2;
    int32_t Type = 0;
    int32_t CostStyle = 0;
    int32_t IncomeStyle = 0;
    uint16_t Overload = 0;
    uint16_t AvailPeriod = 0;
    bool InUse = true;
    bool TaskCalendar = false;
    CBaseDataPtrArray Assignments;  // every assignment of this resource or a descendant; not owned
    CBaseDataPtrArray WeekTasks;    // every week task naming this resource or a descendant; not owned
    bool Inherit = false;
    // Run-time only, never stored: the resource's number at the ERP
    // service (0: none), and the id by which an export names a resource the
    // service has not numbered yet.
    int32_t MirvoId = 0;
    std::wstring PhantomId;

private:
    // The texts of the fields of the four blocks, with their unit suffixes.
    void BlockFieldText(int field, Block block, BlockMember member, std::wstring& text);
    bool SetBlockFieldText(int field, Block block, BlockMember member, std::wstring& text);
    std::wstring CurrencyText();
    int FieldDecimals(int field, bool capped = true);
    void MarkChanged();
    bool SetOwnFieldText(int field, std::wstring& text);
    // UsedStart and UsedFinish, widened by the recorded actuals when the
    // options ask for it.
    void GetUsedSpan(TimeValue& start, TimeValue& finish) const;
    // Steps of AddAssignment that change the totals.
    void AddAssignmentTotals(CRes& assignment);
    // Its sums alone, without the rates and percentages that follow them.
    void AddAssignmentSums(CRes& assignment);
    // What CalcBlockRates reads of a block after each step of a run of
    // sums, kept for the one computation at the end that gives each rate as
    // the last step that set it did.
    struct RateInputs {
        bool Profit = false, HourCost = false, UnitCost = false, UnitHour = false;
        double HourCostOf[2] = {}, UnitCostOf[2] = {}, UnitHourOf[2] = {};
        void Note(const BASECALC_RES& block);
        void Apply(BASECALC_RES& block) const;
    };
    // The inheriting assignments of the list.
    template <class F>
    void ForEachInheritor(F f);
};

}  // namespace lumora
