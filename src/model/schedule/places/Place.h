// A place: one node of the site's location tree. Every task lies on one
// place; the place carries its own dates and constraints, styles and user
// fields, the values of its tasks rolled up into it after every scheduling
// run, and, for a linear place, a position range divided into pole spaces.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "model/records/BaseArray.h"
#include "model/records/BaseCalc.h"
#include "model/records/BaseHier.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/records/Styles.h"
#include "model/core/Values.h"

namespace lumora {

class CPlaceArray;
class CPlaceDBRecord;
class CProject;
class CTask;
class CViewPartQuery;

// The tasks that lie on a place, in the order they came. Whether a task is
// in it is answered from counts kept beside the list, rebuilt only after the
// list was changed by other means, so that putting many tasks on one place
// stays linear.
class CPlaceTaskList : public CBaseDataPtrArray {
public:
    bool Holds(const CBaseData* task);
    // Appends the task unless it is in the list already.
    void AppendOnce(CBaseData* task);
    // Takes the first occurrence of the task out, keeping the order of the
    // rest; nothing when it is not in the list.
    void RemoveOne(const CBaseData* task);

private:
    void Sync();
    std::unordered_map<const CBaseData*, int> m_counts;
    uint64_t m_countsVersion = ~uint64_t(0);
};

class CPlace : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CPlace)
public:
    CPlace();
    ~CPlace() override;

    // Field numbers that the place's own operations use.
    enum Field : int {
        DurUnitField = 5,
        FillField = 8,
        UniqueIDField = 9,
        OutlineField = 10,
        CodeField = 13,
        NameField = 14,
        UnitField = 15,
        MemoField = 16,
        BarField = 17,
        FontField = 18,
        LineField = 19,
        ExtentField = 24,
        Place1Field = 26,
        Place2Field = 27,
        Place3Field = 28,
        Place4Field = 40,
        Place5Field = 41,
        Place6Field = 330,
        FirstPlanField = 49,
        LastPlanField = 87,
        Text1Field = 205,
        Bool1Field = 265,
        StartPosField = 335,
        EndPosField = 336,
        PoleStepField = 337,
    };
    static constexpr int kLevels = 6;
    static constexpr int kTexts = 30;
    static constexpr int kNumbers = 60;
    static constexpr int kStoredNumbers = 30;
    // The field of level text k (1 to 6).
    static int PlaceTextField(int k);

    // --- Slots ---
    void Serialize(CVexoArchive& ar) override;
    // Whether a user may edit the field.
    bool IsFieldEditable(int field) override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    TimeValue GetStart() override;
    TimeValue GetFinish() override;
    CPeriod GetDuration() override;
    CText* GetTextStyle() override { return &Font; }
    CFill* GetFillStyle() override { return &Bar; }
    CLine* GetLineStyle() override { return &Line; }
    TimeValue GetStartOrFinish(int which) override;
    void GetStartFinish(TimeValue& start, TimeValue& finish) override;
    // The start and finish of a field: late dates of an as-late-as-possible
    // place for the planned fields, else GetStart and GetFinish.
    void GetStartFinish(int field, TimeValue& start, TimeValue& finish);
    const wchar_t* GetXmlName() override { return L"XMLPlace"; }
    void GetLabel(std::wstring& text, int mode) override;
    // ",PROJ_ID, ID" and the project's and the place's ids.
    void AppendSqlColumns(std::wstring& columns, std::wstring& values) override;

    // --- Field values (PlaceValues.cpp) ---
    // The numbers of the value blocks, user numbers and flags; a field that
    // the list sums over sub-places gives the sum of the leaf places.
    double GetFieldValue(int field, double* out = nullptr) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    // The texts of the value blocks and of the user texts and numbers; the
    // other fields by the common rule.
    int GetFieldText(int field, std::wstring& text) override;
    // The tooltip of an amount, cost or income field: its two counterparts
    // of the other blocks.
    bool GetFieldComment(int field, std::wstring& text) override;
    void GetStyleOf(int field, CDrawing& style) override;

    // --- Setting fields (PlaceFieldText.cpp) ---
    // Every setter stamps the change time of the place and of its project's
    // summary task (not while a server project opens); a locked place
    // changes nothing and its text setter answers false.
    bool SetFieldText(int field, std::wstring& text) override;
    // The plan numbers as given, without deriving anything; MustStart and
    // MustFinish through SetDateValue.
    bool SetFieldValue(int field, double value) override;
    // MustStart and MustFinish move to working time and carry the late and
    // early date with them; the other constraints are stored as given.
    bool SetDateValue(int field, TimeValue time) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    bool CopyStyleFrom(CBaseData* other, int field) override;
    const CDrawing* GetFieldStyle(int field) const override;

    // --- Relations and task chains (PlaceRelations.cpp) ---
    // Whether the object (of that data type) belongs to the place: a task on
    // it or below it, an assignment of such a task, a pool or resource used
    // on it, an ancestor place, a register entry of the same text, ...; for
    // a register place by the register's text field `index`.
    bool IsRelatedTo(int kind, CBaseData* other, int index, int flag) override;
    bool HasTask(CTask* task);
    // The object or one of its ancestors has the place's id.
    bool IsSelfOrAncestorId(CBaseData* object) const;
    // The tasks of the place in chain order, then its unchained tasks in
    // outline order; with subPlaces the list is kept and the tasks of the
    // sub-places follow. Only kind 1 (tasks) collects anything.
    void CollectTasks(int kind, CBaseDataList& list, bool subPlaces);
    CTask* GetFirstTask();
    CTask* GetLastTask();
    static bool HasFlaggedTask(CTask* task);
    // Empties the values of a register place before it is refilled.
    void ClearRegisterValues();

    // The block (0 plan, 1 actual, 2 remaining, 3 target) of a field and
    // its position in it; -1 outside the blocks.
    static int BlockOfField(int field, int& position);
    BASECALC& Block(int k);
    // The level (1 to 6) of a place text field; -1 for other fields.
    static int PlaceLevelOfField(int field);
    // The block whose duration a field's share is measured against.
    BASECALC& GetValueBlock(int field);
    // The field asked of sub-places, and the place's own field that is
    // prorated; -1 for none.
    static int GetChildField(int field);
    static int GetOwnValueField(int field);

    // --- Values over time (PlaceValues.cpp) ---
    // The value of a field in [from, to]: from the tasks on the place or
    // the sub-places, prorated by working time. Contributors are appended
    // to the collector; the view's item tree and progress switches leave
    // tasks out.
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int a = 0,
                            int b = -1) override;
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector,
                            CViewPartQuery* view);
    // The place's own value of a field in the window (both 0: the whole).
    double GetOwnValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector);
    // A task field summed over the tasks on the place and its sub-places;
    // tasks already in `counted` are skipped and the others added to it, a
    // pole space restricts each task to its share of the space.
    double SumTaskValues(int taskField, double& out, TimeValue from, TimeValue to, CBaseDataList* collector,
                         CViewPartQuery* view, CBaseDataList* counted, CPoleSpace* space);
    // The completion of the place by kind (2 amount, 3 hours, 4 costs, 5
    // incomes, other positive kinds the duration; 0 or below: by field).
    double GetProgressRatio(int field, int kind);

    // --- Identity and texts ---
    void CopyFrom(const CPlace& other);
    bool MatchesPlace(const CPlace& other) const;
    // 0 Code, 1 Name, 2 Unit, 3 PlaceMemo, 4 MatchText: that text of every
    // ancestor from the top, each followed by ">", then the place's own.
    void GetFullText(std::wstring& text, int index) const;
    std::wstring FullText(int index) const {
        std::wstring t;
        GetFullText(t, index);
        return t;
    }
    const std::wstring& OwnText(int index) const;
    void SetCodeAndPropagate(const std::wstring& text, bool setCode);
    void SetName(const std::wstring& text);
    void GetMemo(std::wstring& text) const { text = PlaceMemo; }
    int GetBarType() const { return BarType; }
    // 1: no target or on target, 0: the plan starts earlier, 2: the target.
    int GetTargetState() const;
    // Fills a new place from one row of the relational "Place" table.
    void LoadFromRecord(const CPlaceDBRecord& row);
    CPlaceArray* GetPlaceArray() const;

    // --- Pole spaces ---
    void BuildPoleSpaces();
    double GetPolePos(int pole) const;
    // The place divides into pole spaces: a pole step or a list of poles,
    // over a range (or a list) that spans something.
    bool HasSplitSizes() const;
    // The pole spaces, built when the place has none.
    void BuildSplitList();
    // The largest number of pole spaces a place builds.
    static constexpr int kMaxPoleSpaces = 10000;

    // --- Roll-up of the tasks on the place ---
    void ClearValues();
    // zeroParts names the task's blocks (1 plan, 2 actual, 4 remaining)
    // whose cost and income parts are all +0 to the bit: those are not read,
    // and a zero block is added in their place, which sums the same.
    void AddTaskValues(CTask* task, unsigned zeroParts = 0);
    // What the next AddTaskValues may read after a task was added: the
    // plan block's capacities and the commission share of a non-zero cost.
    void AddedTaskRates();
    void AddChildValues(CPlace* child);
    bool RollUp();
    void RollUpDates(bool unused = false);
    void CalcPercentages();
    void RecalcValues();
    // The names by which the scheduling run's summary pass calls them.
    void ResetTotals() { ClearValues(); }
    void AddTask(CTask* task) { AddTaskValues(task); }
    void CalcDerivedValues() { CalcPercentages(); }

    // --- Date operations ---
    void UpdateBackwardStart();
    TimeValue ExtendStart(TimeValue& out, TimeValue t);
    TimeValue ExtendFinish(TimeValue& out, TimeValue t);
    void SetActStart(TimeValue t);
    void SetActDurPct(const CPeriod& actualDuration);

    // Sub-places, and the parent as a place.
    bool HasSubPlaces() const { return HasChildren(); }
    CPlace* ParentPlace() const;

    // --- Members, in declared order ---
    std::wstring UniqueID;
    std::wstring Code;
    std::wstring Name;
    std::wstring Unit;
    std::wstring PlaceMemo;
    std::wstring MatchText;  // not stored
    // Place1 to Place6: the names along the path to the place.
    std::array<std::wstring, kLevels> PlaceTexts;
    TimeValue LateStart = 0;
    TimeValue LateFinish = 0;
    TimeValue MustStart = 0;
    TimeValue MustFinish = 0;
    TimeValue StartNoEarlier = 0;
    TimeValue StartNoLater = 0;
    TimeValue FinishNoEarlier = 0;
    TimeValue FinishNoLater = 0;
    bool StoredFlagA = false;
    bool StoredFlagB = false;
    CPeriod StoredPeriodA;
    CPeriod StoredPeriodB;
    bool Schedule = false;
    bool ALAP = false;
    bool BarText = true;  // not stored
    TimeValue StartAlarm = 0;
    TimeValue FinishAlarm = 0;
    TimeValue ActMoment = 0;
    BASECALC Plan;  // its Start and Finish are EarlyStart and EarlyFinish
    BASECALC Act;
    BASECALC Rem;
    BASECALC Tgt;
    CCurrency CommCost;
    CNumber CommCostPct;
    CNumber ActDurPct;
    CNumber ActCostPct;
    CNumber ActIncomePct;
    CNumber ActProfitPct;
    CNumber ActHourPct;
    CNumber ActAmountPct;
    int32_t StoredIntA = 0;
    bool StoredFlagC = false;
    bool StoredFlagD = false;
    bool StoredFlagE = true;
    uint8_t DisplayFlag = 0;
    int32_t BarType = 0;
    CBar Bar;
    CText Font{11.0f, L"Arial"};
    CLine Line;
    std::array<uint8_t, 16> RawBlock{};
    CDrawingSymbol Symbol;
    // Text1 to Text30 (Text[k - 1] is Text k).
    std::array<std::wstring, kTexts> Text;
    // Number1 to Number60 (Number[k - 1] is Number k); the archive keeps
    // the first thirty.
    std::array<CNumber, kNumbers> Number;
    // Bool1 to Bool64, bit k - 1 for Bool k.
    uint64_t Bools = 0;
    CNumber Extent{1.0};
    CNumber SubExtent;
    std::wstring MapData;
    std::wstring Address1;
    std::wstring Address2;
    bool IsRegisterPlace = false;
    std::wstring RegisterText;
    CNumber StartPos;
    CNumber EndPos;
    CNumber PoleStep;
    std::wstring PoleSteps;
    TimeValue TaskStart = 0;
    TimeValue TaskFinish = 0;
    CPoleSpaceArray PoleSpace;
    int32_t MergedFromId = -1;
    // The tasks that lie on the place; not owned.
    CPlaceTaskList TaskList;

    // Conveniences over the planned block's dates.
    TimeValue& EarlyStart() { return Plan.Start; }
    TimeValue& EarlyFinish() { return Plan.Finish; }
    TimeValue EarlyStart() const { return Plan.Start; }
    TimeValue EarlyFinish() const { return Plan.Finish; }
    bool GetBool(int k) const { return k >= 1 && k <= 64 && ((Bools >> (k - 1)) & 1) != 0; }
    void SetBool(int k, bool on) {
        if (k < 1 || k > 64) return;
        const uint64_t bit = uint64_t(1) << (k - 1);
        Bools = on ? (Bools | bit) : (Bools & ~bit);
    }

    // The rates of the four blocks.
    void UpdateRates();

private:
    // The field is summed over the leaf places below this one.
    bool SumsOverSubPlaces(int field);
    // The field that the list's order table puts in this one's stead and
    // the place that answers it (null: the place itself, as a period
    // column); -1 when the field is not mapped.
    int MappedField(int field, CPlace*& target);
    void BlockText(int k, int position, int decimals, std::wstring& text);
    TimeValue* ConstraintDate(int field);
    int CountTasks();
    void StampChange();
    // A name typed as the table shows it, Site>Building>Floor, loses the
    // path of the place's ancestors.
    std::wstring WithoutAncestorsPath(const std::wstring& text) const;
    void SpreadExtents();
    void SetActDurPctText(const std::wstring& text);
    void SetPlanDurText(const std::wstring& text);
    void SetPoleStepText(const std::wstring& text);
    // The project whose tasks and assignments the relations walk.
    CProject* OwningProject();

    // SumTaskValues over the tasks on the place, and on its sub-places when
    // asked.
    double SumTasks(int taskField, double& out, TimeValue from, TimeValue to, CBaseDataList* collector,
                    CViewPartQuery* view, CBaseDataList* counted, CPoleSpace* space, bool subPlaces);
    void AddPoleShare(double taskStart, double taskEnd, double quantity, CNumber CPoleSpace::*sum);
    // RollUpDates for one place; answers whether its parent must follow.
    bool RollUpOwnDates();
};

}  // namespace lumora
