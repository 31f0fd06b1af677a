// The task: one scheduled piece of work of a location-based plan, normally an
// instance of a task pool on one place of the location tree, or a summary
// whose dates come from its sub-tasks.
//
// A task owns its texts, styles, value blocks and the lists themselves; it
// does not own what the lists point to (links, assignments, efforts, week
// tasks, supplies and actuals belong to the project's or the document's
// collections), nor its place, task pool, chain neighbours or outline
// relatives.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "model/records/BaseCalc.h"
#include "model/records/BaseHier.h"
#include "model/records/FieldDef.h"
#include "model/records/Styles.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/core/SharedText.h"
#include "model/core/Types.h"
#include "model/core/Values.h"

namespace lumora {
class CTaskDBRecord;

class CActuals;
class CCalendar;
class CEffort;
class CLink;
class CPlace;
class CPlaceArray;
class CPoleSpace;
class CRATU;
class CProject;
class CRes;
struct CFieldCondition;
class CResourcePool;
class CTaskArray;
class CTaskPool;
class CWeekTask;
class CViewPartQuery;
class CQFilter;
class CVexoFieldFilter;

// The project of an object's collection; null outside one.
inline CProject* OwnerProject(const CBaseData* d) { return d && d->pArray ? d->pArray->Project : nullptr; }

// Number of user texts and numbers of each block.
constexpr int kTaskUserFields = 30;
// Number of task fields.
constexpr int kTaskFieldCount = TaskField::Count;

// A row of the procurement database from which a task can be filled.
struct CProcurementRow {
    int32_t Id = 0;
    std::wstring Name, Code, Unit, Memo, ChangedBy;
    double Amount = NoValue;
    double PlanCost = 0, ActCost = 0, TargetCost = 0;
    double DurationDays = 0;
    TimeValue ChangedTime = 0, MustStart = 0, MustFinish = 0;
};

// The members of a task that most tasks leave at their defaults (see
// CTask::Extra).
// The earned values of a task with a target (see CTask::Earned).
struct CEarnedValue {
    CCurrency CV;
    CNumber CVI;
    CCurrency SV;
    CNumber SVI;
    CCurrency BCWP;
    CCurrency BCWS;
};

struct CTaskExtra {
    CTaskExtra();
    // Every member equals that of a new task (a number without a value never
    // does), so that the block can be given up.
    bool IsDefault() const;
    std::wstring UniqueID;
    std::wstring Unit;
    std::wstring TaskMemo;
    // The code of the task's place, by which AssignPlaces finds it.
    std::wstring PlaceCode;
    CBar Bar;
    CText Font{11.0f, L"Arial"};
    CLine Line;
    CDrawingSymbol Symbol;
    CSymbol SymbolFont;
    std::array<std::wstring, kTaskUserFields> Text;  // Text1..Text30
    std::array<CNumber, kTaskUserFields> Number;     // Number1..Number30
    std::array<std::wstring, 6> PlaceTexts;
    std::wstring MapData;
    std::wstring Address1;
    std::wstring Address2;
    // The Resources text of a project summary.
    std::wstring StoredResources;
    std::wstring QumoMemo;
    // Start1..Start10 (fields 401..410), then the dates of fields 411..420.
    std::array<TimeValue, 20> UserDates{};
    std::wstring RATU;
    // The predecessors typed or imported as unique ids, separated by ";".
    std::wstring PredecessorText;
    std::wstring SpareText1;
    std::array<CNumber, kTaskUserFields> Number2;  // Number31..Number60
    std::wstring MapText;
    std::wstring SpareText2;
    std::wstring SpareText3;
    // Stored numbers and flags that nothing here reads.
    int32_t SpareInt1 = 0;
    int32_t SpareInt2 = 0;
    int64_t SpareValue = 0;
    int32_t Share1 = 50;
    int32_t Share2 = 50;
    uint8_t FlagByte1 = 0;
    uint8_t FlagByte2 = 0;
    // Where the place diagram draws the task's text, from its bar.
    float TextPos1 = 12.0f;
    float TextPos2 = 12.0f;
};

class CTask : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CTask)
public:
    CTask();
    ~CTask() override;
    // Tasks of this exact class come from a pool of large blocks (see
    // platform/SlabPool.h): a plan of many tasks then takes few page faults
    // and lies densely; derived classes use the ordinary heap.
    static void* operator new(size_t size);
    static void operator delete(void* task, size_t size);

    // --- Life and copying ---
    // Copies another task's members into this one (the outline links, chain
    // neighbours and lists excepted).
    void Copy(CTask& other);
    // Takes the line, symbol, bar, font and fill of a task pool.
    void CopyStylesFrom(const CTaskPool& pool);
    TimeValue SetModifiedTime(TimeValue time = 0) override;
    // The task's record in the document file (TaskSerialize.cpp).
    void Serialize(CVexoArchive& ar) override;
    void PrepareThreadedStore() override;
    void PrepareRangedRead() override;
    void FinishRangedRead(CVexoArchive& ar, CRangedRead& r) override;

private:
    static void AddUserTexts(CTaskArray* list, CVexoDocBase* doc, const std::array<std::wstring, kTaskUserFields>& texts);
    void LinkReadPlace();

public:
    // The undo images (TaskUndo.cpp): the assignments, efforts and supplies
    // of the task (reading replaces the task's own), and the task's record
    // with the states of its links, assignments and efforts (read in place).
    void SerializeState(CVexoArchive& ar) override;
    void SerializeWith(CVexoArchive& ar, bool flag) override;

    // --- Slots of the common interface ---
    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldCount() override { return kTaskFieldCount; }
    int GetFieldText(int field, std::wstring& text) override;
    // The text of a field as tables, forms and text exports show it
    // (TaskFieldText.cpp); 0 for a summary roll-up of 0, else 1.
    // Whether GetFieldText gives the field's text from the task's own
    // member alone (TaskBlankText.cpp): the collection the texts read,
    // when the task's fields are its own; whether that collection maps,
    // conditions, sums or computes none of the field; and with the task's
    // recorded actuals, whether both hold for the task.
    CBaseArray* OwnTextCollection();
    static bool HasOwnTextIn(CBaseArray& collection, int field);
    bool HasOwnFieldText(int field);
    // For a field whose text is the task's own: 1 when the stored value
    // makes the text empty, 2 when it reads as the number 0, 0 when only
    // the text can tell.
    int BlankOwnFieldText(int field);
    // StartPos and EndPos offer the pole positions of the task's place.
    // (TaskFieldCatalogue.cpp)
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text) override;
    TimeValue GetStart() override { return GetStart(false); }
    TimeValue GetFinish() override;
    const wchar_t* GetXmlName() override { return L"Task"; }
    // The task's children in the desktop scheduler's project XML.
    bool WriteMSPDI(void* writer, int number) override;
    // No sub-tasks, no actual start, in no link and without any of the six
    // constraints: the task is written as manually scheduled.
    bool IsUnconstrained();
    // This task is the given one or one of its ancestors, in one project.
    bool IsAncestorOf(const CBaseHier* item) const override;
    // The tooltip of a field: the other blocks' values of a quantity, the
    // assignments' values, else the field's comment or its text
    // (TaskLabels.cpp).
    bool GetFieldComment(int field, std::wstring& text) override;
    // The task's one-line description in form 0 .. 20.
    void GetLabel(std::wstring& text, int form) override;
    void GetPlaceText(std::wstring& text) override;
    CLine* GetLineStyle() override { return &ExtraForWrite().Line; }
    CDrawing* GetStyleObject() override { return &ExtraForWrite().Symbol; }
    CText* GetTextStyle() override { return &ExtraForWrite().Font; }
    CFill* GetFillStyle() override { return &ExtraForWrite().Bar; }
    // Painters read the defaults of a task without its block.
    const CLine* ReadLineStyle() const override { return &Extra().Line; }
    const CDrawing* ReadStyleObject() const override { return &Extra().Symbol; }
    const CText* ReadTextStyle() const override { return &Extra().Font; }
    const CFill* ReadFillStyle() const override { return &Extra().Bar; }
    const CDrawing* GetFieldStyle(int field) const override;
    CDrawing* GetFieldStyleForWrite(int field) override;

    // --- Relations ---
    CRes* GetFirstRes() const { return FirstRes; }
    // Links the assignment into the chain: as head of an empty chain, after
    // `after`, or at the end.
    void AttachAssignment(CRes* res, CRes* after = nullptr);
    // Unlinks the assignment from the chain and clears its task and next
    // links; the assignment itself stays.
    void DetachAssignment(CRes* res);
    // Takes the task's assignments, efforts and supplies out of the project
    // and frees them. With `unboundById`, items not yet bound to a task
    // object go too when they name the task's id (a state read before the
    // bind); a task of its own, such as a scratch copy, matches only by
    // object, since its id may be another task's.
    void DropItems(bool unboundById);
    CRes* FindAssignment(const std::wstring& name) const;
    // Lowers the amount of the named assignment by one, or removes it.
    void RemoveAssignmentByName(const std::wstring& name, bool decrement);
    // Removes an assignment (null: every one) with its targets and actuals,
    // and destroys it.
    bool RemoveAssignment(CRes* res, bool rollUp);
    // Gives this task copies of the other task's assignments.
    void CopyAssignments(CTask& other);
    void SetTaskPool(CTaskPool* pool);
    bool IsOfTaskPool(const CTaskPool* pool) const;
    // The task field of the same quantity as a task pool field; other
    // numbers are returned unchanged.
    static int MapTaskPoolField(int poolField);
    // A leaf task with efforts takes the work time from the earliest effort
    // start to the latest effort finish as its duration; answers the
    // duration.
    CPeriod CalcEffortDuration();
    // The hours of the assignments that sum their hours to the task, within
    // [from, to]; PlanHour, ActHour, RemHour or TgtHour picks the block. Assignments that give hours are appended
    // to the collector.
    double GetHoursInPeriod(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector);
    CPlace* GetPlace();
    bool IsOnPlace(const CPlace* place) { return place && GetPlace() == place; }
    // User text i (0..29) of the two tasks is equal without regard to case.
    bool TextFieldEquals(const CTask& other, int i) const;
    // Whether the task belongs to the element o of the data type `kind`: its
    // task pool, resource, place, pole space, link, project, register row or
    // group row; i picks the text field (0..29) where texts are compared,
    // strict leaves out the outline (kind 1) and the resource's sub-resources
    // and name (kind 4). A group row answers for its members.
    bool IsRelatedTo(int kind, CBaseData* o, int i, int strict) override;
    // Makes the task belong to o where that is an edit of the task (task
    // pool, place, task register text); answers whether it belongs.
    bool ApplyRelation(int kind, CBaseData* o, int i, int flag = 0) override;
    // Kind 1: the tasks below this one; kind 10: the members of this group
    // row in every project of the document.
    void CollectRelated(int kind, CBaseDataList& list) override;
    // One of the assignments is of the resource; unless exact, also of one
    // of its sub-resources or of its name.
    bool HasAssignmentOf(CResourcePool* resource, bool exact);
    // The text field (0..29) by which the task's collection groups its
    // rows; -1 for a collection that does not group.
    int GetGroupingIndex() const;
    // The given task is this task or one of its ancestors, in one project.
    bool HasAncestor(const CTask* task) const;
    // The first sub-task that is not of kind 5 or 6.
    CTask* GetFirstChildTask() const;
    // The 1-based row of the task's place in the place tree; 0 when none.
    int GetPlaceRow();
    void ClearTargetValues();
    // Sets every cost value of the task's five value blocks and of its
    // assignments' four blocks to 0 (profits follow the incomes).
    void ClearCalcValues();
    // The twin for incomes: every income and profit of the task's blocks
    // becomes 0; the assignments' profits follow their costs.
    void ClearCalcCosts();
    TimeValue CalcOverallStart();
    TimeValue CalcOverallFinish();
    void SetFromDatabaseRow(const CProcurementRow& row);
    // Fills the task from a row of the exchange database's "Task" table.
    void SetFromRecord(const CTaskDBRecord& row);

    // Sub-tasks in sibling order; a self link or a damaged chain ends it.
    template <class F>
    void ForEachChild(F f) const {
        const int cap = pArray ? pArray->GetSize() + 1 : (1 << 30);
        int n = 0;
        for (CBaseHier* c = HasChildren() ? FirstChild : nullptr; c && n < cap; c = c->NextSibling(), ++n) {
            f(static_cast<CTask*>(c));
        }
    }
    // The task and its sub-tree in post-order (sub-tasks before their
    // parent, siblings in order), without recursion; a damaged outline ends
    // the walk.
    template <class F>
    void ForEachInPostOrder(F f) {
        struct Frame {
            CTask* Task;
            CBaseHier* Next;
        };
        // A leaf is its own walk: no stack to allocate for it.
        if (!HasChildren()) {
            f(this);
            return;
        }
        const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 2 : (size_t(1) << 30);
        std::vector<Frame> stack{{this, FirstChild}};
        size_t steps = 0;
        while (!stack.empty() && ++steps < 4 * cap) {
            Frame& top = stack.back();
            if (CBaseHier* c = top.Next) {
                top.Next = c->NextSibling();
                auto* ct = static_cast<CTask*>(c);
                if (stack.size() < cap) stack.push_back({ct, ct->HasChildren() ? ct->FirstChild : nullptr});
                continue;
            }
            CTask* done = top.Task;
            stack.pop_back();
            f(done);
        }
    }
    // The assignments, head first; a self link or a damaged chain ends the
    // walk. The next link is read before f runs, so f may unlink one.
    template <class F>
    void ForEachAssignment(F f) const {
        if (!FirstRes) return;
        const int cap = AssignmentWalkCap();
        int n = 0;
        for (CRes* r = FirstRes; r && n < cap; ++n) {
            CRes* next = NextAssignment(r);
            f(r);
            r = next;
        }
    }
    static CRes* NextAssignment(const CRes* res);
    CTask* ParentTask() const { return Parent == this ? nullptr : static_cast<CTask*>(Parent); }
    bool IsLeaf() const { return !HasChildren(); }
    // Kinds 5 and 6 are left out of every walk over sub-tasks.
    bool IsSkippedKind() const { return Type == 5 || Type == 6; }
    CTaskArray* TaskList() const;

    // --- Constraints and effective dates ---
    TimeValue GetMustStart(bool moveToWorkTime = false);
    TimeValue GetMustFinish();
    TimeValue GetStartNoEarlier();
    TimeValue GetStartNoLater();
    TimeValue GetFinishNoEarlier();
    TimeValue GetFinishNoLater();
    // The early start, or the reported dates of an ALAP task outside a run;
    // with the sub-task flag, the earliest start over the sub-tasks.
    TimeValue GetStart(bool subTasks);
    TimeValue GetStartConstraintTime();
    TimeValue GetFinishConstraintTime();
    TimeValue GetBarStart();
    TimeValue SetMustStart(TimeValue time, bool ask);
    TimeValue SetMustFinish(TimeValue time, bool ask);
    TimeValue SetStart(TimeValue time);
    TimeValue ClearMustStart();
    TimeValue ClearMustFinish();
    // Moves the task's fixed start (from its shown start) and, when set, its
    // fixed finish by the time: in working time of its calendar, else in
    // calendar seconds.
    void MoveBy(int64_t seconds, bool workTime);
    // Reads a scheduling keyword into ALAP; other texts leave it.
    void ParseScheduleKeyword(const std::wstring& text);
    void ParsePlaceType(const std::wstring& text);
    static std::wstring GetScheduleKeyword(int value);
    static std::wstring GetScheduleText(int value);
    static std::wstring GetBarTypeText(int value);
    static std::wstring GetPlaceTypeText(int value, bool limit = false);
    static std::wstring GetPlaceTextModeText(int value, bool limit = false);

    // --- Place and place chain ---
    void SetPlace(CPlace* place, bool chain);
    // SetPlace without the chain for a task that the place's list is known
    // not to hold (its lists were just emptied and each task comes once):
    // no search of the list, which would make many tasks on one place
    // quadratic.
    void AddToPlace(CPlace* place);
    void SetPlaceLinks(CPlace* place);
    void ClearPlace();
    CTask* SetPlacePred(CTask* pred);
    CTask* SetPlaceSucc(CTask* succ, bool report);
    int GetPlaceOrder();
    int SetPlaceOrder(int position);
    bool HasPositionsOnPlace();
    // The first task of the chain on the task's place.
    CTask* GetPlaceChainHead();
    // Puts the task into (join) or takes it out of its place's chain;
    // answers the new buffer flags.
    int RebuildPlaceChain(bool join);
    CTask* FindChildOnPlace(const CPlace* place) const;
    // The share (0 .. 1) of a stretch of a place that the task covers.
    double GetPlaceShare(const CPoleSpace* segment);
    // Whether the task takes part in the chain of its place.
    bool IsBuffered() { return (BufferFlags & 1) != 0 && GetPlace() != nullptr; }

    // --- Forward dates ---
    // The duration capped at 0x7fffffff; 0 for (and reset on) kind 6.
    int64_t GetPlanDuration();
    // Moves the early start to a later time within the start constraints
    // and carries the change on.
    void SetEarlyStart(TimeValue time);
    // Stores an early start behind the place predecessor, in working time,
    // with the parent chain starting no later.
    TimeValue MoveEarlyStart(TimeValue time);
    // A leaf's own dates from its constraints, progress, assignments and
    // duration.
    void CalcDates(int flag = 0);
    void UpdateDates(bool force);
    // The duration from the assignments that drive it, else the stored one.
    CPeriod CalcDuration(int flag = -1);
    void RedateAssignments();
    // Stores a new early finish and grows the parent chain to it.
    TimeValue ExtendParentFinish(TimeValue finish, bool reschedule);
    void ApplyFinishConstraints(bool reschedule);
    void SetEarlyFinish(TimeValue time, bool cascade);
    void AlignStartToFinish(bool reschedule);
    // Raises a candidate start behind the buffered place predecessor; with
    // store, a later start is kept and the chain behind follows.
    void ApplyPlaceBuffers(TimeValue& time, bool store);
    // Carries an edit on to the outgoing links and the place successor.
    void Reschedule(bool finishOnly);

    // --- Durations, amounts and capacities ---
    bool SetDuration(CPeriod duration, bool reschedule, bool efforts);
    bool SetAmount(double amount, int unused, bool free);
    bool SetPlanDayCapacity(double capacity);
    bool SetPlanHourCapacity(double capacity);
    bool SetPlanHours(double hours);
    bool SetRemainingHours(double hours);
    bool SetRemainingDuration(CPeriod duration);
    int CountAssignments() const;
    // Assignments that drive the duration (modes 2, 3 and 4), plus one when
    // some assignment shares the task's amount.
    int CountAmountAssignments() const;

    // --- Late dates and progress ---
    void CalcLateStart();
    void SetLateStart(TimeValue time, bool withFinish);
    void SetLateFinish(TimeValue time);
    void SetActualStart(TimeValue time);
    void SetActualFinish(TimeValue time);
    void MoveActualStart(TimeValue time);
    void FinishAt(TimeValue time);
    void SetActualDuration(CPeriod duration);
    TimeValue SetActualDurationFromStart(CPeriod duration);
    void SetProgressMoment(TimeValue time, bool fromParent);
    void AlignToStatusTime(double fraction);
    bool ApplyActualDuration(CPeriod duration, bool flag);
    // Shares of the work before the project's status time.
    double GetPlanPct();
    double GetTgtPct();
    double GetActDurOnTimenow();
    double GetDragPct();
    double GetDragProjPct();

    // --- The run's steps and floats ---
    void PrepareForCalc();
    void FinishForwardStep();
    // The backward step: the late start, then the incoming links.
    void ReschedulePredecessors(bool startLinksOnly);
    CPeriod CalcDateFloat(CPeriod& out);
    CPeriod CalcDateFloat() {
        CPeriod p;
        return CalcDateFloat(p);
    }
    void CalcFloats();
    int CountPredecessors() const;
    int CountStartPredecessors() const;
    bool IsCritical();

    // --- Summary dates and value roll-ups the dates rely on ---
    void RollUpFromSubTasks(int flag = 0);
    void InitSummaryDates();
    void UpdateCapacities();
    void CalcRemainingBlock();
    // The remaining block's dates and the progress moment of a finished
    // task (the dates part of CalcRemainingBlock).
    void StoreDatesInCalc();
    void CalcPercentages(bool withParents);
    bool CalcActDurPct();
    bool CalcActCostPct();
    bool CalcActIncomePct();
    bool CalcActAmountPct();
    void CalcCommCostPct();
    void CalcUnitHours();
    void CalcEarnedValue();
    // Both answer a value only for a project summary (its plan cost, its
    // plan hours); 0 otherwise.
    double CalcPlanCost();
    double CalcWork();
    void CalcCostTotals();
    void CalcIncomeTotals();
    void ClearDerivedTypeValues();
    bool Recalc(bool force);
    void RollUpValues();
    bool UpdateTaskPool();
    // The project roll-up's last step on the project's summary task.
    void FinishSummaryValues();
    double GetPlanCostTask() const { return Plan.CostTask; }
    double GetActCostTask() const { return ReadAct().CostTask; }
    double GetRemCostTask() const { return Rem.CostTask; }
    double GetTgtCostTask() const { return Tgt().CostTask; }

    // --- Sums for summaries and grouped rows ---
    void ClearSums();
    void AddValuesOf(CTask& other);
    void AddRowValuesOf(CTask& other);
    // A summary child into the project's summary task.
    void AddAssignmentHours(CTask& other);
    // A multi-project table's summary row; index < 0 matches tasks, else
    // project summaries by user text `index`.
    void SumFromProjects(int index);
    bool IsSummableField(int field) override;
    using CBaseData::CountsInSum;
    bool CountsInSum(CTask* sub, int field);
    // The collection whose field settings apply to the task.
    CBaseArray* GetFieldCollection();
    // A date or duration field summed over the sub-tasks (durations of
    // fields 56, 95 and 134 in seconds).
    int64_t SumDateValue(int field, bool force);
    // The value of a field from the task's recorded actuals; prorated by
    // calendar overlap when a span is given. state becomes 1 at the
    // field's first record, 2 once one was added.
    double SumActuals(int field, double& sum, TimeValue from, TimeValue to, int& state, bool& flag) const;
    double SumActuals(int field) const {
        double sum = 0;
        int state = 0;
        bool flag = false;
        return SumActuals(field, sum, 0, 0, state, flag);
    }

    // --- Field values and values over periods (TaskFieldValues.cpp,
    // TaskPeriodValues.cpp, TaskSums.cpp) ---
    double GetFieldValue(int field, double* out = nullptr) override;
    // A field that the field collection redirects (r: its redirect number)
    // to the top-level task, the parent, the place, the task pool, the
    // project or another field of the task; answered is false when the
    // field goes on by its own rules.
    double GetRedirectedValue(int field, int r, bool& answered);
    // The time of a date field (durations in seconds); 0 when none.
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    // The exchange text of a field: money without the currency, hours as a
    // duration "PT%dH%dM%dS"; other fields as their field text.
    int GetFieldTextPlain(int field, std::wstring& text) override;
    // The task's style of a style field (fill, bar, font, line, symbol).
    void GetStyleOf(int field, CDrawing& style) override;
    // Takes a style field from another object that has that style.
    bool CopyStyleFrom(CBaseData* other, int field) override;
    // The setters by field number (TaskSetValues.cpp, TaskSetFieldText.cpp).
    // A locked task or list refuses them (false, nothing stamped); every
    // other call stamps the change time and answers true, also for fields
    // that change nothing. A number for a duration field counts the units
    // the field value is read in; a date field given as a number is a
    // spreadsheet day number.
    bool SetFieldValue(int field, double value) override;
    bool SetDateValue(int field, TimeValue time) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    // A typed, pasted or imported text; a number field's "=" formula typed
    // by a person is replaced by its result (also in the argument).
    bool SetFieldText(int field, std::wstring& text) override;
    // An exchange text: project XML and quantity XML fields without the
    // editing rules; keepProgress leaves the fixed dates of a started task.
    bool SetFieldTextPlain(int field, std::wstring& text) override;
    bool SetFieldTextPlain(int field, std::wstring& text, bool keepProgress);
    // The value block whose dates govern a field: actual fields use the
    // plan block until the task has started. Reading makes no target block:
    // a task without one answers the zero block.
    const BASECALC& GetFieldBlock(int field) const;
    // The stored number of a value-block field (durations in seconds,
    // capped); 0 for the dates and for fields outside the blocks.
    double GetStoredBlockValue(int field);
    // The span in which the field's value occurs.
    using CBaseHier::GetStartFinish;
    void GetStartFinish(int field, TimeValue& start, TimeValue& finish);
    // The value of a field in [from, to] (both 0: the whole value), rolled up
    // over sub-tasks, assignments and efforts. Contributors are appended to
    // the cell; tasks the view's item tree excludes count nothing; bar picks
    // a user bar whose dates give the span (-1: none).
    virtual double CalcPeriodValue(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* cell = nullptr,
                                   CViewPartQuery* view = nullptr, int bar = -1);
    // The task's own share of the same, without the roll-up.
    virtual double CalcOwnPeriodValue(int field, double& out, TimeValue from, TimeValue to,
                                      CBaseDataList* cell = nullptr, CViewPartQuery* view = nullptr, int bar = -1);
    // The values of a field over n periods, each bit for bit what
    // CalcPeriodValue(field, out, from[k], to[k], cell, nullptr, bar) answers,
    // and how many times that call appends the task to its cell (0 to 2),
    // for cells without series filters. Reads the task's dates, calendar and
    // field once. Only for a leaf whose value is its own block's share: false,
    // with nothing written, where the answer takes more (sub-tasks,
    // assignments, efforts, actuals, formulas, field settings, a group or
    // heading row, the summary, a snapshot drawing, a kind of task of its
    // own).
    bool CalcPeriodSeries(int field, int n, const TimeValue* from, const TimeValue* to, double* values,
                          uint8_t* appends);
    // The common slot: the context, when it is an object list, collects.
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int a = 0,
                            int b = -1) override;
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector,
                            CViewPartQuery* view, int bar) {
        return CalcPeriodValue(field, out, from, to, collector, view, bar);
    }
    double GetOwnValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector,
                               CViewPartQuery* view, int bar) {
        return CalcOwnPeriodValue(field, out, from, to, collector, view, bar);
    }
    double SumAssignmentPeriodValues(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* cell,
                                     CViewPartQuery* view);
    double SumEffortPeriodValues(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* cell,
                                 CViewPartQuery* view);
    // Field `field` of the assignments whose text field listField - 3000
    // matches one of the ";"-separated entries; 0 for listField <= 3000.
    double SumAssignmentValuesByList(int reserved, int listField, int field, const std::wstring& list);
    // The field of a sub-task added when rolling the field up, or -1.
    static int GetRollUpField(int field);
    // The field holding a task's own share of the field, or -1.
    static int GetOwnShareField(int field);
    bool HasNonZeroNumber(int field, bool includeSelf);
    // The value filters of a series on the task's user texts.
    bool PassesValueFilters(const std::vector<CVexoFieldFilter>& filters) const;
    // Whether the series of a period cell lets the task count: its
    // condition list and its value filters; a plain list restricts nothing.
    bool PassesSeriesFilters(const CBaseDataList* cell);
    // Whether the view part's item tree leaves the task out of values.
    bool IsExcludedByView(CViewPartQuery* view);
    // A summary's value of a field: the sum over its sub-tasks when the
    // field sums, else its own.
    double GetSummedFieldValue(int field);
    bool GetRatioTerms(int field, double& numerator, double& denominator, TimeValue from, TimeValue to) override;
    bool GetRatioParts(int field, double& numerator, double& denominator, TimeValue from, TimeValue to) {
        return GetRatioTerms(field, numerator, denominator, from, to);
    }
    double GetProgressFraction(int field, int kind);
    TimeValue GetStartOrFinish(int kind) override;
    // The task field of the same meaning as a place field (task pool
    // fields: MapTaskPoolField).
    static int TranslateFieldId(int placeField);

    // --- List texts of the field texts ---
    // The assignments' names, each after its units when they are not 1 (a
    // project summary: its stored text).
    void GetResourcesText(std::wstring& text);
    // Appends the efforts' codes, separated by ";".
    void GetEffortsText(std::wstring& text);
    // The units of the assignments per resource of an outline level.
    void GetResLevelText(int level, std::wstring& text, int decimals);
    // Append one entry, type and label, per active outgoing (incoming) link.
    void GetSuccessorsText(std::wstring& text);
    void GetPredecessorsText(std::wstring& text);
    // The collection whose field settings the field texts follow.
    CBaseArray* GetTextCollection();
    // Stores into the user numbers what their readers show: a summary's sums
    // over its sub-tasks. The readers themselves never write; the run calls
    // this for every task, sub-tasks first; a load refreshes the
    // conditional values alone, before sub-tasks and links are complete.
    void RefreshStoredNumbers(bool conditionsOnly = false);
    // The same for the user numbers of c at the given places (0 to
    // 2 * kTaskUserFields - 1), in that order: those whose settings give
    // something to store.
    void RefreshStoredNumbers(CBaseArray& c, const std::vector<int>& numbers);

    // --- Efforts and shared assignments ---
    void SumEfforts();
    void RecalcFromAssignments();
    // The values that follow a change of duration or progress: capacities,
    // dates of a top-level task, costs, work, percentages and the remaining
    // block.
    void RecalcAfterChange();

    // Marks the task (with its sub-tree and its parent chain when asked) for
    // the loop check.
    void MarkLinkTree(int bits, bool withSubTree, bool withParents);

    // The Task Calendar command: the task works on the calendar, and so do
    // its assignments that worked on the task's calendar before (they took
    // it from the task); an assignment on a calendar of its own keeps it.
    void TakeCalendar(CCalendar* calendar);

    // --- Progress entry (TaskProgressEntry.cpp) ---
    // The completion of the duration (clamped to 0 .. 1), with the values
    // the coupling switches pass on.
    void SetProgress(double fraction, bool flag);
    // SetProgress as the progress buttons give it: with a status date, work
    // recorded past it is moved back so that it ends there (each leaf of
    // the sub-tree by AlignToStatusTime with its own fraction).
    void SetProgressUpToStatus(double fraction);
    bool SetActualAmount(double amount);
    // A percentage: 100 finishes the task.
    void SetActualAmountPct(double pct);
    // The assignments' actual hours from the task's, or from the fraction.
    void SetActualHours(double hours, double fraction);
    void SetActualHourPct(double fraction);
    bool SetActualCostTask(double cost);
    void SetActualCostPct(double fraction);
    bool SetActualIncomeTask(double income);
    void SetActualIncomePct(double fraction);
    // Every leaf of the sub-tree complete or unstarted; answers whether the
    // task then finishes as planned.
    bool CompleteLeaves(bool complete);
    bool IsFinishedAsPlanned() const { return ReadAct().Finish == Plan.Finish; }
    // The duration part of every entry: the fraction f of the duration (d
    // seconds) becomes the actual duration; a fraction of 1 finishes the
    // task. clearWhenNoAmount clears the actual dates by the actual amount
    // instead of by d.
    void ApplyDurationProgress(double f, int64_t d, bool flag, bool clearWhenNoAmount);
    // The fraction passed on from one entered quantity to the chosen others.
    void PassOnFraction(double f, bool amount, bool hours, bool cost, bool income);

    // --- Merging an estimate ---
    // Pool name, name and place label: how the merge report names a task.
    std::wstring GetMergeLabel();
    // Takes the estimate task's amount when it changed since the
    // project's time stamp and differs.
    void UpdateAmountFrom(CTask& estimate);

    // --- Place tasks ---
    // Dates the place tasks one after another from the task's start, in
    // list order, and makes their planned durations the task's.
    void SchedulePlaceTasks();

    // --- Efforts and crews ---
    void CopyEffortsFrom(CTask& other);
    void PlaceEfforts(TimeValue start);
    // More or fewer crews: with locked unit hours the duration follows.
    void SetCrewFactor(double factor);

    // --- Links from the task (TaskLinkOps.cpp) ---
    // A finish-start link to (from) the first other task whose short label
    // is the text; false when none is found or the link is refused.
    bool AddSuccessorByText(const std::wstring& text);
    bool AddPredecessorByText(const std::wstring& text);
    void LinkChildrenInSequence();
    // Whether the link (null: the task's own links) closes a loop.
    bool FindLinkLoop(CLink* link);
    bool ReachesMarkedTask(const CTask* marked);
    // Moves the task with its sub-tree to start at t; answers (and stores
    // in result) the task's effective MustStart.
    TimeValue MoveTo(TimeValue t, TimeValue& result);
    // Conditions 14 (linked with the task of the id) and 15 (that task or
    // below it); others go to the base test.
    bool MatchesLinkFilter(const CQFilter* condition);
    bool MatchesCondition(const CQFilter* condition) override { return MatchesLinkFilter(condition); }

    // --- Progress-line points (TaskProgressLine.cpp) ---
    TimeValue GetProgressLineTime(TimeValue& out, TimeValue statusTime);
    TimeValue& GetProgressPoint(TimeValue& out, TimeValue statusTime, int kind = 0, int previous = 0) override;
    TimeValue& GetTargetPoint(TimeValue& out, TimeValue statusTime, int kind = 0, int mode = 0) override;
    void GetStyle(CStyleRecord& record, int direction) override;

    // --- Edits from texts (TaskFromText.cpp) ---
    // 0 no target, 1 within the tolerance, 2 ahead of the target, 3 behind.
    int GetTargetStartDeviation(int32_t tolerance);
    int GetTargetFinishDeviation(int32_t tolerance);
    // ";"-separated resources, each "name" or "units name".
    void AssignResourcesFromText(const std::wstring& text);
    void AssignResourceFromText(const std::wstring& text, bool startMode);
    void AddAssignment(CRes* assignment, bool undo);
    void AddEffortsFromText(const std::wstring& text);
    // The place by name, else by code (by id in exchanges); false when the
    // place may not be edited.
    bool SetPlaceFromText(const std::wstring* text, bool link);
    // The place a typed place text names (as SetPlaceFromText looks it up
    // outside the exchanges): by name, by path of names, else by code, with
    // `byCode` telling the last; null when the text names none.
    static CPlace* PlaceNamedBy(const CPlaceArray& places, const std::wstring& text, bool* byCode = nullptr);

    // --- Value upkeep (TaskUpkeep.cpp) ---
    bool ScaleAmounts(double factor);
    void DeriveImportedValues();
    void SumActualsOfPeriod(int field);
    CActuals* FindActualRecord(TimeValue start, TimeValue finish, int field) const;
    bool HasPredecessor(const CTask* other) const;
    bool HasSuccessor(const CTask* other) const;
    CRes* GetLastAssignment() const;
    // New fixed dates displaced by delta: in working time, or (without the
    // flag) by calendar time for a week or more, else a third of it.
    void ShiftFixedDates(int64_t delta, bool workTime);
    void AddDuration(int64_t seconds) override;
    // Percentages up the parent chain.
    void UpdatePercentages() override { CalcPercentages(true); }
    void GetMapText(std::wstring& text) override { text = Extra().MapText; }
    // The task pool becomes the task's and gives it its defaults, styles,
    // assignments and buffers.
    void ApplyTaskPool(CTaskPool* pool);
    // The assignment takes the document's resource of that code, else only
    // the code.
    static void BindResourceByCode(CRes& assignment, const std::wstring& code);
    // Whether the field may be edited now.
    bool IsFieldEditable(int field) override;

    // --- Tasks from work-content items (TaskWorkItems.cpp) ---
    // Fills the task from the item, with sub-tasks for the checked items
    // below it (and the items between them).
    void FillFromWorkItem(CRATU& item);
    // As a new task: the project's default task first, then the item, then
    // one sub-task per checked item below; answers the tasks made, this one
    // included.
    int CreateFromWorkItem(CRATU& item);
    // The code, the name and the place by which merges match tasks.
    std::wstring& GetMatchText(std::wstring& text);
    // The other task's plan amount, when it was changed since the last save.
    void TakeChangedAmount(CTask& other);
    // A copy whose code and name go through the field setter, so that the
    // code finds its task pool.
    void CopyWithCodeAndName(CTask& other);

    // --- Members, in declared order ---
    TimeValue LateStart = 0;
    TimeValue LateFinish = 0;
    TimeValue MustStart = 0;
    TimeValue MustFinish = 0;
    TimeValue StartNoEarlier = 0;
    TimeValue StartNoLater = 0;
    TimeValue FinishNoEarlier = 0;
    TimeValue FinishNoLater = 0;
    // Set by the run's preparation; cleared on every place successor, so that
    // it marks the heads of place chains.
    uint8_t PassMark = 0;
    uint8_t ReservedByte = 0;
    // The task's index in its list while a scheduling run works. It and Type
    // fill gaps beside the dates the run reads, sharing their cache lines.
    int32_t ListMark = 0;
    CPeriod FreeFloat;
    CPeriod TotalFloat;
    uint8_t Schedule = 0;
    uint8_t BarText = 1;
    uint8_t PlaceText = 0;
    int32_t Type = 0;
    TimeValue ActMoment = 0;
    // What the passes read of every task beside its dates, in the lines
    // between the dates above and the plan block: scattered over the
    // members below, they cost a step as many more cache lines.
    CPlace* PlaceCache = nullptr;
    CRes* FirstRes = nullptr;
    CTask* PlacePred = nullptr;
    CTask* PlaceSucc = nullptr;
    std::vector<CLink*> Links;
    std::vector<CActuals*> ActualsList;
    std::vector<CEffort*> Efforts;
    TimeValue OverallStart = 0;
    TimeValue OverallFinish = 0;
    // The early dates when the run began (tasks without predecessors), by
    // which the recalculation tells whether the run moved the task.
    TimeValue PreRunStart = 0;
    TimeValue PreRunFinish = 0;
    // The working time between the start and the finish after the forward
    // pass.
    CPeriod CalendarSpan;
    // The early start at the end of the previous run, by which the recorded
    // actuals follow a moved task.
    TimeValue RecordedStart = 0;
    CNumber WorkGroupCount{1.0};
    // A top-level leaf whose assignments only follow it (the forward pass
    // reads none of their dates): the pass dates them once, in the task's
    // finishing step, from the dates its last date computation had, kept
    // here while AssignmentDatesKept is set.
    struct FollowerDates {
        TimeValue Start = 0;
        TimeValue Span = 0;  // the start plus the duration, in working time
        TimeValue Finish = 0;
    };
    FollowerDates Followers;
    int32_t PlaceType = 0;
    int32_t PlaceId = -1;
    // Bit 0 the task is in the place's buffer chain, bit 1 a start
    // buffer is set, bit 2 an end buffer is set.
    uint8_t BufferFlags = 0;
    uint8_t RunFlag = 0;
    // For the run's forward pass, set by its preparation: the assignments
    // wait for the task's finishing step (see Followers above), and the
    // dates they wait for are kept.
    uint8_t AssignmentsWait = 0;
    uint8_t AssignmentDatesKept = 0;
    uint8_t DeletedMark = 0;
    uint8_t IsProjectSummary = 0;
    // Beside the plan dates: every reading of the start or the finish asks
    // it first.
    uint8_t ALAP = 0;
    // Plan block: its start and finish are the early dates.
    BASECALC Plan;
    BASECALC Rem;

    // The actual block, which only a task with progress or actual values
    // fills: a task without one reads it at zero, and the run's clears and
    // sums make none for it.
    const BASECALC& ReadAct() const {
        const BASECALC* a = m_act.Get();
        return a ? *a : BASECALC::Zero();
    }
    BASECALC& EditAct() { return m_act.Make(BASECALC::Zero()); }
    bool HasAct() const { return m_act.Get() != nullptr; }
    // The block when the task has one, else null.
    BASECALC* ActIfAny() { return m_act.Get(); }
    // Runs the edit on the block; a task without one is given one only when
    // the edit leaves a value other than zero. The edit reads and writes
    // the block it is given, nothing else of the task's actuals.
    template <class F>
    void EditAct(F&& edit) { m_act.Edit(edit); }
    // One member set, or a number added; a zero on a task without a block
    // leaves it without one (the member reads zero either way).
    template <class T>
    void SetAct(T BASECALC::*member, std::type_identity_t<T> v) {
        if (!HasAct() && IsZeroBits(v)) return;
        EditAct().*member = v;
    }
    void AddToAct(double BASECALC::*member, double v) {
        if (!HasAct() && v == 0) return;
        EditAct().*member += v;
    }
    void AddToAct(BASECALC_TYPES BASECALC::*entry, int k, double v) {
        if (!HasAct() && v == 0) return;
        (EditAct().*entry)[k] += v;
    }
    // Stores the block; one at zero leaves the task without it.
    void SetAct(const BASECALC& block) {
        if (block.IsZero()) m_act.Reset();
        else EditAct() = block;
    }

    // The target block, which few tasks fill: a task without one reads it at
    // zero, and the run's clears and sums make none for it.
    const BASECALC& Tgt() const {
        const BASECALC* t = m_tgt.Get();
        return t ? *t : BASECALC::Zero();
    }
    BASECALC& TgtForWrite() { return m_tgt.Make(BASECALC::Zero()); }
    bool HasTgt() const { return m_tgt.Get() != nullptr; }
    // The earned values, which only a task with a target has; zero for every
    // other task, which holds no block for them.
    const CEarnedValue& Earned() const;
    bool HasEarned() const { return m_earned != nullptr; }
    // Runs the edit on the block; a task without one is given one only when
    // the edit leaves a value other than zero. Sub-tasks summed on several
    // threads may make their parent's block at once: one of them is kept.
    template <class F>
    void EditTgt(F&& edit) { m_tgt.Edit(edit); }
    // Stores the block; one at zero leaves the task without it.
    void SetTgt(const BASECALC& block) {
        if (block.IsZero()) m_tgt.Reset();
        else TgtForWrite() = block;
    }
    void ClearTgt(bool withAmount) {
        if (BASECALC* t = m_tgt.Get()) t->Clear(withAmount);
    }

private:
    // Beside the members the run reads, so that asking for the block costs
    // no cache line of its own.
    std::unique_ptr<CTaskExtra> m_extra;
    BASECALC_SLOT m_act;
    BASECALC_SLOT m_tgt;
    std::unique_ptr<CEarnedValue> m_earned;
    std::unique_ptr<BASECALC> m_effort;
    // The effort amount of a task without an effort block.
    double m_effortAmount = 0;
    // Keeps the amount alone while the rest of the block is zero.
    void StoreEffort(const BASECALC& block);

public:
    CCurrency CommCost;
    CNumber CommCostPct;
    CNumber ActDurPct;
    CNumber ActCostPct;
    CNumber ActIncomePct;
    CNumber ActProfitPct;
    CNumber ActHourPct;
    CNumber ActAmountPct;
    uint8_t SumAmounts = 1;
    uint8_t BarSubRows = 0;
    int32_t BarType = 3;
    CTaskPool* TaskPool = nullptr;
    CBits Bits;
    uint8_t IsGroupRow = 0;
    uint8_t SpareByte1 = 0;
    // Stored; kept here, where it fills a gap.
    uint8_t IsPlace = 0;
    // Set once the task's missing task pool was offered, so that it is not
    // offered again; a new code clears it.
    uint8_t MissingPoolAsked = 0;
    // The loop check's mark word.
    int32_t LinkMarks = 0;
    CCurrency DirectUnitCost;
    std::vector<CWeekTask*> WeekTasks;
    std::vector<CBaseData*> Supplies;

    // The effort block. Every roll-up gives it the plan amount, but only a
    // task with efforts, or with sub-tasks that have them, fills the rest:
    // the amount lives in the task, the other values in a block made when
    // one of them would differ from zero; a task without one reads them at
    // zero.
    double EffortAmount() const { return m_effort ? m_effort->Amount : m_effortAmount; }
    void SetEffortAmount(double amount) {
        if (m_effort) m_effort->Amount = amount;
        else m_effortAmount = amount;
    }
    // The block's values, its amount aside; zero for a task without one.
    const BASECALC& EffortSums() const { return m_effort ? *m_effort : BASECALC::Zero(); }
    // The whole block: the task's own, or `scratch` filled with zeros and
    // the amount.
    const BASECALC& ReadEffort(BASECALC& scratch) const;
    BASECALC EffortValues() const {
        BASECALC b;
        return ReadEffort(b);
    }
    BASECALC& EffortForWrite();
    bool HasEffortBlock() const { return m_effort != nullptr; }
    // Runs the edit on the block; a task without one is given one only when
    // the edit leaves a value beside the amount other than zero.
    template <class F>
    void EditEffort(F&& edit) {
        if (m_effort) {
            edit(*m_effort);
            return;
        }
        BASECALC b;
        b.Amount = m_effortAmount;
        edit(b);
        StoreEffort(b);
    }
    uint8_t AskedPin = 1;
    uint8_t AskedClearMustStart = 1;
    uint8_t AskedSetAlap = 1;
    uint8_t AskedClearAlap = 1;
    // Turned off by the fixed-date setters.
    uint8_t FreeDates = 1;
    uint8_t OutsideBounds = 0;
    // Set by the project XML reader for a task scheduled by hand: its fixed
    // dates are then taken from the file.
    uint8_t ManualSchedule = 0;
    CNumber StartPos;
    CNumber EndPos;
    TimeValue PrevProgress = 0;
    TimeValue StartAlarm = 0;
    TimeValue FinishAlarm = 0;
    // The task's quantities per place; owned.
    std::vector<std::unique_ptr<CBaseData>> PlaceTasks;
    CPeriod StartBuffer;
    CPeriod EndBuffer;
    CNumber PctBuffer;
    CTask* TaskPoolPred = nullptr;
    CTask* TaskPoolSucc = nullptr;
    CNumber VertPos{0.5};
    CNumber PlaceBarHgt{1.0};
    CNumber PlaceBarPos;
    CPeriod DRAG;
    // Carried from a deleted task to its next sibling, reset on a duplicate;
    // never negative.
    int32_t OutlineCount = 0;
    // The id of the task or task pool this task was copied from; -1 = none.
    int32_t CopiedFromId = -1;
    // The task's own modified flag.
    uint8_t OwnModified = 0;
    uint8_t CopiedByte = 0;
    uint8_t IgnoreHierStyle = 0;
    int32_t ProgLine = 0;

    // --- Run-time members, not stored ---
    // The task's number at the ERP service, and its change state there.
    int32_t MirvoId = 0;
    bool MirvoAdded = false;
    bool MirvoChanged = false;
    // The name under which the service knows a task it has not numbered
    // yet: made once, when the task first goes to the service.
    std::wstring MirvoPhantomId;
    // The rows of a table's group heading, for a transient task that stands
    // for the heading: its values over time are those of its rows. Null for
    // every other task.
    std::unique_ptr<std::vector<CTask*>> RowList;
    void SetRowList(std::vector<CTask*> rows) { RowList = std::make_unique<std::vector<CTask*>>(std::move(rows)); }

    // --- Stored members that the scheduling run does not read ---
    std::wstring Code;
    std::wstring Name;
    // Every task has them: the constructor and each change set them, mostly
    // to the same name, which the tasks then share.
    CSharedText CreatedBy;
    CSharedText ChangedBy;
    // The text of the task's place field as last stored; every save sets it.
    std::wstring PlaceFieldText;

    // The texts, styles and user fields that most tasks leave at their
    // defaults live in a block made on the first write; a task without one
    // reads the defaults. A run over many tasks then walks far less memory.
    const CTaskExtra& Extra() const { return m_extra ? *m_extra : DefaultExtra(); }
    CTaskExtra& ExtraForWrite() {
        if (!m_extra) m_extra = std::make_unique<CTaskExtra>(DefaultExtra());
        return *m_extra;
    }
    bool HasExtra() const { return m_extra != nullptr; }
    void DropExtra() { m_extra.reset(); }
    static const CTaskExtra& DefaultExtra();
    // Takes a place's texts; empty ones leave a task without its block so.
    void SetPlaceTexts(const std::array<std::wstring, 6>& texts);
    // Sets the text position along (0) or across (1) the bar; the default
    // position leaves a task without its block.
    void SetTextPos(int which, float value);

    // The setter keeps the outline count at 0 or above.
    void SetOutlineCount(int32_t n) { OutlineCount = n < 0 ? 0 : n; }
    // The outline count is the number of empty table rows above the task.
    int SetEmptyRows(int n) override {
        SetOutlineCount(n);
        return OutlineCount;
    }
    int GetEmptyRows() override { return OutlineCount; }

private:
    // The steps of GetFieldText (TaskFieldText.cpp, TaskFieldFormulas.cpp).
    bool GetMappedFieldText(CBaseArray& c, int f, int m, int decimals, std::wstring& text);
    TimeValue GetMappedDateValue(CBaseArray& c, int field, int m, bool& answered);
    bool GetSnapshotFieldText(CBaseArray& c, int f, int m, std::wstring& text);
    bool GetConditionalText(CBaseArray& c, int f, int decimals, std::wstring& text);
    bool GetSummaryText(CBaseArray& c, int f, std::wstring& text, int& result);
    bool GetFormulaFieldText(CBaseArray& c, int f, int decimals, std::wstring& text, int& result);
    void GetOwnFieldText(int f, int decimals, std::wstring& text);
    bool AssignmentMeetsCondition(CBaseArray& c, int f, CRes& res, const std::wstring& condition);
    // The first conditional value of f whose condition holds (snapshot
    // entries aside); its condition's first operand in conditionValue.
    const CFieldCondition* MatchFieldCondition(CBaseArray& c, int f, int decimals, double& conditionValue);
    // The text and number of f's conditional value; false when none holds or
    // f is already being evaluated.
    bool EvaluateConditionalValue(CBaseArray& c, int f, int decimals, std::wstring* text, double& value,
                                  bool& isFormula, bool* hasValue = nullptr);
    bool FormulaApplies(CBaseArray& c, int f);
    // f's formula over the span of its period text.
    bool EvaluateFormulaField(CBaseArray& c, int f, int decimals, std::wstring* text, double& value);
    TimeValue GetConditionalDateValue(CBaseArray& c, int f, bool& answered);
    bool GetFormulaFieldDate(CBaseArray& c, int f, TimeValue& t);
    // What a user number shows: its conditional value, summary sum or
    // formula result; false when it shows its own stored number.
    bool ComputeStoredNumber(CBaseArray& c, int f, double& value);
    TimeValue OverallOf(bool finish);
    // The steps of the setters.
    void StampChange();
    double DurationUnitSeconds();
    // The working time from start to finish becomes the duration.
    void ApplySpanAsDuration(TimeValue start, TimeValue finish);
    // A user number; a summed Number1..Number30 clears the ancestors' one.
    void SetUserNumber(int field, double value, bool clearAncestors);
    bool SetRedirectedFieldText(CBaseArray& c, int f, int g, std::wstring& text);
    bool SetFamilyFieldText(int f, std::wstring& text);
    bool SetOwnFieldText(int f, std::wstring& text);
    int64_t ParseDurationText(const std::wstring& text, int64_t current, int64_t overflow);
    TimeValue ParseDateText(const std::wstring& text, TimeValue base, bool endOfDay);
    void AfterDurationChange();
    // The plan block as the actual block widened by the remaining one.
    void RebuildPlanFromParts();
    void ApplyTaskPoolText(const std::wstring& text, bool byName);
    void SetCodeText(const std::wstring& text);
    void SetRemainingAmountText(double amount);
    void FillFromWorkItemValues(CRATU& item);
    CTask* NewSubTaskForWorkItem(bool defaultStart);
    int AssignmentWalkCap() const;
    // Whether an edit may be carried on now: the task is in a project, the
    // document's automatic calculation is on and nothing holds it.
    bool CanReschedule();
    enum class LinkSet { All, FinishBased, StartBased };
    void PushOutgoingLinks(LinkSet which);
};

}  // namespace lumora
