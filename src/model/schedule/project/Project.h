// The project: its settings and member lists.
#pragma once

#include <functional>

#include <array>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <string>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/records/RecordDocument.h"
#include "model/records/Styles.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/records/archive/VexoArchive.h"

namespace lumora {

// The member lists live in ProjectLists.h, so that naming a project does not
// compile every entity header with it.
class CActualsArray;
class CEffortArray;
class CLink;
class CLinkArray;
class CNote;
class CPlace;
class CPlaceArray;
class CPlaceTaskArray;
class CResArray;
class CSupplyArray;
class CTask;
class CTaskArray;
class CTgtArray;
class CWeekTaskArray;
struct CProjectLists;
class CResourcePoolArray;
class CRunLinks;
struct CPartialRun;
class CTaskPool;
class CTaskPoolArray;
class CVexoDocBase;

// The position of a bar in its row (percentages of the row height).
struct CBarPos {
    float Top = 60.0f;
    float Height = 50.0f;
};

// One field's user settings: its user name (empty: none), its decimals and
// its per-field master switch.
struct CVexoFieldData {
    std::wstring Name;
    int32_t Decimals = 0;
    int32_t Master = 0;
};

// The field settings of a snapshot restore: the tasks, assignments, task
// pools, resources and places, one entry per field.
struct CFieldSettingsRecord {
    std::array<std::vector<CVexoFieldData>, 5> Lists;
};

// Field numbers of the project's own values (the rest are task fields of
// its summary task).
namespace ProjectField {
enum : int {
    FirstSymbol = 401,
    LastSymbol = 420,
    FirstBudget = 517,
    LastBudget = 588,
    TimeNow = 589,
    Import = 590,
    Export = 591,
    AutoImport = 592,
    AutoExport = 593,
    Hankekoodi = 600,
    Hankenimi = 601,
    Aikaleima = 602,
    Revision = 605,
    Now = 606,
    SaveLog = 607,
    SaveLogComments = 608,
};
}  // namespace ProjectField

namespace db {
class CConnection;
}  // namespace db

class CProject : public CProjectRecord {
    LUMORA_DECLARE_DYNCREATE(CProject)
public:
    static constexpr int kBarPositions = 10;

    CProject();
    ~CProject() override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    CProjectLink Proj() override { return CProjectLink(this); }

    // --- The field interface (ProjectFieldText.cpp) ---
    // The project's own fields; every other field is its summary task's.
    // Setters stamp the change time (not while a server project opens).
    int GetFieldText(int field, std::wstring& text) override;
    double GetFieldValue(int field, double* out = nullptr) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    bool SetFieldText(int field, std::wstring& text) override;
    bool SetFieldTextPlain(int field, std::wstring& text) override;
    bool SetDateValue(int field, TimeValue time) override;
    bool SetFieldValue(int field, double value) override;
    bool IsFieldEditable(int field) override;
    void GetStyleOf(int field, CDrawing& style) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    CText* GetTextStyle() override;
    CFill* GetFillStyle() override;
    CLine* GetLineStyle() override;
    const CText* ReadTextStyle() const override;
    const CFill* ReadFillStyle() const override;
    const CLine* ReadLineStyle() const override;
    CFill* GetFill() override;
    const CFill* ReadFill() const override;
    // Task (1): a task of this project; task pool (3): a task of the
    // project has the pool's name as its code, in any case; project register
    // row (14, depth the register index k): its text k+1 equals the
    // project's exactly.
    bool IsRelatedTo(int kind, CBaseData* other, int depth, int flag) override;
    const wchar_t* GetXmlName() override { return L"Project"; }
    // The header elements of the project in project XML.
    bool WriteMSPDI(void* writer, int number) override;
    void AppendSqlColumns(std::wstring& columns, std::wstring& values) override;
    // Code and name, with the plan duration and early dates as the style
    // asks; another style leaves the text as passed.
    void GetLabel(std::wstring& text, int style) override;
    // The refresh hint with which a rename reaches the document's listeners.
    static constexpr int kRenamedHint = 55555;
    // Both embedded tasks belong to the project's task list, so that they
    // find its calendar, fields and document.
    void KeepOwnerRule();
    TimeValue GetStart() override { return GetStart(nullptr); }
    TimeValue GetFinish() override { return GetFinish(nullptr); }

    // --- The project's record (ProjectSerialize.cpp) ---
    // The project's part of a document image: its settings and member lists
    // in the layout of the archive's revision; a sub-project kept in a file
    // of its own stores only its start, dates and file. A load that fails
    // raises the archive exception and leaves the project as it was.
    void Serialize(CVexoArchive& ar) override;
    // The settings part: summary and default tasks, value rows, styles,
    // texts and, from the exchange switches, targets and field settings.
    void SerializeSettings(CVexoArchive& ar);
    // The state image for undo: dates, code and name, the summary task and
    // the task list's state image.
    void SerializeWith(CVexoArchive& ar, bool flag) override;
    // Makes `to` a copy of `from` through a memory image of their records,
    // written and read at the current revision. Nothing changes in `to`
    // when the image cannot be read.
    static void CopyByArchive(CBaseData& to, CBaseData& from);
    // The entry of this save in the save log (writing).
    void UpdateSaveLog(CVexoArchive& ar);
    // Every member list and the document's lists point at this project.
    void LinkMemberLists(CVexoDocBase* doc);

    // A sub-project of a combined document: IsSubProjectOfDocument
    // (CProjectRecord).

    // --- The project's own file (the document layer, ProjectFiles.cpp) ---
    // Writes this project into the document file at `path`: the file is
    // opened when it exists (else made new with this document's pools,
    // places and calendars), its last project becomes a copy of this one,
    // and it is saved. With `move` the project's path becomes `path` and the
    // lock of `oldPath` is given up. False when nothing was written; an
    // existing file that cannot be read is left as it was.
    bool CopyToMasterProject(const std::wstring& path, bool move, const std::wstring& oldPath);
    // Reads the project again from its own file, or from `path` when it has
    // none. The file is read whole first: a file that cannot be read leaves
    // the project as it was and answers false after telling the user. On
    // success the document's undo history goes.
    bool ReloadFromFile(const std::wstring& path);
    // A collection as seen from a project (this one when null): the
    // project's own lists, the document's pools and registers; null for a
    // code none answers.
    CBaseArray* GetDataArray(CProject* project, int typeCode, int registerIndex);
    // The note list takes the note over.
    void AddNote(CNote* note);
    // Rebuilds the field definitions of the member lists.
    void InitFieldDefs();
    // The project answers every date with its status date, as its summary
    // task adjusts it.
    TimeValue AdjustDate(TimeValue date) override;
    // Whether the project's file holds the project as it is now: the file
    // is still there, and the project's image equals the one it had when
    // it was last read from that file or written into it.
    bool IsFileUnchanged();
    // Notes the project's present image as the one its file holds.
    void NoteFileImage();
    // Takes (lock) or gives up the lock of the project's file, else of the
    // document's path; nothing when the project already is in that state.
    // An existing lock file refuses the lock: `acquired` is then false and
    // `record` holds that file's record. With Shift and Ctrl held, a
    // project with a file of its own first removes a lock file that nobody
    // holds; a live holder's lock is never taken. Answers `lock`.
    bool LockProjectFile(bool lock, bool& acquired, std::array<uint8_t, 408>& record);
    // The same for an explicit path. Taking answers false when a lock file
    // refuses it (its record is then in LockRecordBytes); a folder where no
    // lock file can be made leaves the project writable without one.
    bool LockFile(const std::wstring& path, bool writable);
    // The last lock record read or written for the project's file.
    std::array<uint8_t, 408> LockRecordBytes{};
    // Set while the project holds the lock of its file.
    bool HoldsFileLock = false;
    // The lock that the project made itself (0: none). A project that is
    // destroyed gives it up through the hook that the lock list installs,
    // so that deleting a project from an open document frees its file.
    uint64_t OwnLockId = 0;
    static void (*ReleaseOwnLock)(uint64_t id);
    // The file and the length and hash of the image that NoteFileImage saw.
    struct FileImageMark {
        std::wstring File;
        size_t Size = 0;
        uint64_t Hash = 0;
        bool operator==(const FileImageMark&) const = default;
    };
    FileImageMark FileImage;

    // --- The object ---
    // Binds the project and the document's lists to each other.
    CVexoDocBase* AttachToDocument(CVexoDocBase* doc);
    // Copies the drawing settings of the bar positions and symbols.
    void CopySettingsFrom(const CProject& other);
    // Copies both embedded tasks and the file of another project.
    void CopySummaryTasks(CProject& other);
    CTaskPoolArray* GetTaskPools();
    CResourcePoolArray* GetResourcePools();
    CPlaceArray* GetDocPlaces();
    // A new task, the last child of parent or the last top-level task.
    CTask* CreateTask(CTask* parent);
    // Rebuilds a member list's outline from its outline numbers; false for
    // the lists that have no outline of their own.
    bool SortByOutline(CHierArray* list);
    bool HasTaskOfPool(const std::wstring& pool) const;
    bool HasResourceAssignment(const std::wstring& resource) const;
    // Today at the given second of the day, local wall-clock time.
    static TimeValue TodayAt(int64_t secondOfDay);

    // --- Start, finish and values over time ---
    TimeValue GetStart(TimeValue* out);
    TimeValue GetFinish(TimeValue* out);
    // The latest finish of the tasks of the list (0 for none).
    TimeValue LatestTaskFinish();
    // GetStart, GetFinish and LatestTaskFinish, one after the other, with
    // one walk over the tasks for the three.
    void GetStartFinishAndLatest(TimeValue& start, TimeValue& finish, TimeValue& latest);
    // What GetStart and GetFinish add to what the tasks give, which they
    // then keep.
    TimeValue StartAfterTasks(TimeValue start);
    TimeValue FinishAfterTasks(TimeValue finish);
    // Widens a start/finish pair to cover the project (and its targets when
    // the option asks for it).
    void GetDateRange(TimeValue& start, TimeValue& finish);
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int a = 0,
                            int b = -1) override;
    // The same with the objects that gave a value appended to a collector
    // and the tasks that the view part's item tree hides left out of rates.
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector,
                            CViewPartQuery* view, int flags);
    // The summary task's effective MustStart / MustFinish, not moved to
    // working time.
    TimeValue GetPlannedStart();
    TimeValue GetPlannedFinish();
    // Forgets the cached start and finish.
    void ResetDateCache();

    // --- The scheduling run ---
    void Recalculate();
    // Breaks place chains that point to another place, to the task itself
    // or into its own parent chain.
    void RemoveInvalidBuffers();
    void CalcEarlyDates();
    void CalcLateDates();
    // With zeroSums, RecalcTasks leaves there, by list index, the blocks of
    // each task whose sums are +0 (see AddValuesInto), when it can tell for
    // every task, else nothing; CalcSummaryTask then reads only the dates of
    // those blocks. Nothing may change the tasks' values in between.
    void RecalcTasks(std::vector<uint8_t>* zeroSums = nullptr);
    void CalcSummaryTask(const std::vector<uint8_t>* zeroSums = nullptr);
    // The reload from the exchange database: every table is opened first
    // (a wrong one refuses the load, db::CDbError, before anything changes),
    // then the project's tasks, assignments and links and the document's
    // places, task pools and resources are replaced by the rows, `emptied`
    // running once they are empty; a row that cannot be used raises
    // db::CDbError halfway, for the caller's commit to put back. Then the
    // span, the scheduling run and the links to the pools; with
    // `runFollows` the caller's commit runs the schedule once at its end
    // and the load runs none of its own.
    void LoadFromDatabase(db::CConnection& database, const std::function<void()>& emptied = {}, bool runFollows = false);
    // The status date and the summary's must-start from the earliest task.
    void SetPeriodFromTasks();
    // Rebuilds the tasks' effort lists (one task or all) and sums them.
    void SumEfforts(CTask* task);
    // Rebuilds the tasks' week-task lists (one task or all).
    void BuildTaskWeekTasks(CTask* task);
    // Recomputes the cached spans of assignments, tasks and week tasks.
    void CalcSpanStarts();
    void CalcSpanFinishes();
    // The same for the listed tasks (list indexes) with their assignments
    // and week tasks alone; false (and nothing done) when one of their
    // assignments is undated, whose re-dating the whole step does in list
    // order.
    bool CalcSpanStartsOf(const std::vector<int>& tasks);
    void CalcSpanFinishesOf(const std::vector<int>& tasks);
    // Clears the target values of every assignment and task.
    void ClearTargetValues();
    // The project runs with one critical path per chain end.
    bool MultipleCriticalPaths();
    // Start-task flag of a task in the forward pass.
    static bool IsStartTask(const CTask* t);

    // --- Members, in declared order ---
    // The floor date of the forward pass.
    TimeValue EarliestStart = 0;
    // Each task's start kept by the scheduling run, in task-list order.
    std::vector<TimeValue> KeptStarts;
    int32_t DbProjectId = -1;
    CVexoDocBase* Document = nullptr;
    std::array<Argb, kBarPositions> BarColors{};
    std::array<CBar, kBarPositions> Bars;
    std::array<CText, kBarPositions> BarTexts;
    std::array<CBarPos, kBarPositions> BarPositions;
    std::array<CFill, kBarPositions> BarFills;
    std::wstring Code;
    int32_t SourceProjectNo = 0;
    std::wstring ReservedText;
    CVexoVersion Version;
    // Computed by the forward pass: the base date of the run, where tasks
    // that nothing else dates start.
    TimeValue ProjectStart = 0;
    TimeValue ProjectFinish = 0;
    CText Text{11.0f, L"Arial"};
    std::wstring Import;
    std::wstring Export;
    bool AutoImport = false;
    bool AutoExport = false;
    int32_t ProjType = 0;
    // A calculation mode that the assignment calculation reads.
    int32_t CalcMode = 1;
    bool IsSubProject = false;
    // The text the project list keeps for the project in its own record.
    std::wstring ListText;
    bool LoadedFromFile = false;
    bool InCalculation = false;
    // Calculation is suspended while set.
    bool CalcSuspended = false;
    // Set for the whole of a scheduling run (InCalculation only for its
    // passes): per-task pool totals wait for the run's roll-up.
    bool RunUnderWay = false;
    std::wstring SavedBy;
    TimeValue OpenedTime = 0;
    TimeValue SavedTime[2] = {0, 0};
    // Project start and finish of the first run.
    std::vector<TimeValue> StartFinishHistory;
    std::wstring Hankenimi;
    std::wstring Hankekoodi;
    TimeValue Aikaleima = 0;
    // Milliseconds of the timed part of the last run.
    int64_t LastRunTicks = 0;
    bool Serialized = false;
    std::array<CDrawingSymbol, kBarPositions> StartSymbols;
    std::array<CDrawingSymbol, kBarPositions> SecondSymbols;
    // The task field that places a task.
    int32_t PlaceField = 27;
    bool BuffersPending = false;
    std::wstring SaveLog;
    std::wstring SaveLogLoaded;
    bool SaveLogWritten = false;
    bool AskSaveComment = false;
    std::wstring SaveComment;
    // Set by the first run once every link was offered again.
    bool LinksChecked = false;
    // Set while the first run offers links that together close no loop, so
    // that AddLink need not search for one link by link.
    bool OfferedLinksCloseNoLoop = false;
    // Set while a file's read resolves the project's references with its
    // first run to follow: the links that the chain check found to close no
    // loop are then kept for that run (TakeLoopFreeLinks), which offers the
    // same links again.
    bool KeepLoopFreeLinks = false;
    // Set while the references of an image that the program made of its own
    // model are resolved: its chains were set under the loop rules when it
    // was made, and they are set again as they stood, without a search for a
    // loop.
    bool OwnImageRead = false;
    std::vector<CLink*> LoopFreeLinks;
    // Whether `offered` are the kept links; forgets them either way.
    bool TakeLoopFreeLinks(const std::vector<CLink*>& offered);

private:
    int ProjectFieldDecimals(int field);
    void StampChange();
    std::wstring DateText(TimeValue t) const;
    // What the lists were when the tasks' link lists were last built.
    struct LinksBuilt {
        uint64_t links = 0, tasks = 0, outline = 0;
        bool valid = false;
    } m_linksBuilt;

public:
    // The tasks' active links, read once for the passes of a run; null
    // outside them (RunLinks.h).
    const CRunLinks* RunLinkTable = nullptr;
    // The storage of the last run's table, kept for the next run.
    std::shared_ptr<CRunLinks> RunLinkStorage;
    // The tasks that the edits since the last run touched, when the
    // document knows they are all that changed; null when it does not. Read
    // by the next run, which then reschedules only their parts where it can
    // (PartialRun.h), and cleared by it.
    const std::vector<CTask*>* RunTouched = nullptr;
    // What the last complete run kept for such a run, and that run's scope.
    std::shared_ptr<CPartialRun> PartialRun;
    // Whether the last run's steps after its passes went over some parts
    // alone, and those parts' tasks (list indexes, in list order): what the
    // upkeep's spans then need to visit.
    bool LastRunBounded = false;
    std::vector<int> LastRunScope;
    // Whether the last run went through both its passes to the end.
    bool LastRunComplete = false;

private:
    // Made first and destroyed last, as the lists were when they were
    // members; the references below name its parts.
    std::unique_ptr<CProjectLists> m_lists;

public:
    CResArray& Assignments;
    CActualsArray& Actuals;
    // The project's own place list; a project read in from another file
    // holds a copy of the document's places in it.
    CPlaceArray& Places;
    CEffortArray& Efforts;
    CWeekTaskArray& WeekTasks;

    // --- Member lists ---
    CTaskArray& Tasks;
    CLinkArray& Links;
    // The supplies of the project; each is tied to its task through the
    // task's own list, which the supply calculation rebuilds.
    CSupplyArray& Supplies;
    CTgtArray& Targets;
    // The task that stands for the whole project; not in the task list.
    // Its span start and finish cache the project's start and finish.
    CTask& SummaryTask;
    // While the project is written as project XML: the links of each
    // successor in list order and the tasks in any link, so that every task
    // finds its own without a pass over all links.
    struct CXmlLinkIndex {
        std::unordered_map<const CTask*, std::vector<CLink*>> Incoming;
        std::unordered_set<const CTask*> Linked;
    };
    const CXmlLinkIndex* XmlLinkIndex = nullptr;
    // The task from which new tasks take their values; not in the list.
    CTask& DefaultTask;
    // The unit of the exchange database's durations: 0 hours, 1 working
    // days of eight hours, 2 weeks of forty; another leaves them unread.
    int32_t DatabaseDurationUnit = 1;
    // When the project was last loaded from the exchange database.
    TimeValue DatabaseLoadTime = 0;
    // Budget rows over periods, and the project's own three value rows:
    // the budget, the sum of the rows and the remainder.
    CBudgetDataArray Budget;
    std::array<CBudgetData, 3> ValueRows;

    // --- Budget periods (budget fields 517 to 540) ---
    // The rows' sub-row sums and coverage, the row sum and the remainder.
    void RecalcBudget();
    // Sets the value of the row of exactly that period, made when missing.
    double SetPeriodValue(int field, double value, TimeValue start, TimeValue finish);
    void ClearBudgetField(int field);
    // Clears the value of the row of that period; a row left empty goes.
    void ClearPeriodValue(int field, TimeValue start, TimeValue finish);
    // The budget value of a window; kind 1 a row of the window's period,
    // 2 a share of a containing row, 3 the rows inside the window.
    double SumFieldInPeriod(int field, double& value, TimeValue start, TimeValue finish, int& kind, bool& money);
    static double GetBudgetValue(CBudgetData& row, int field);
    int FindContainingRow(TimeValue start, TimeValue finish, int field);
    bool SumRowsInside(TimeValue start, TimeValue finish, int field, double& sum, bool resetMarks);
    int64_t GetCoveredTime(int recordField, int row);
    bool DistributeFromContainingRow(TimeValue start, TimeValue finish, int field, double& share);
    CCalculationRowArray CalculationRows;
    CProgressArray Progress;
    CNoteArray Notes;
    // The catalogue of place tasks; the place tasks live in their tasks.
    CPlaceTaskArray& PlaceTaskList;

    // --- Settings and state the tasks and links read ---
    // The status date (field TimeNow, "StatusDate"): the time up to which
    // progress is reported.
    TimeValue StatusTime = 0;
    // The status date of the previous progress report, through which the
    // previous progress line runs; 0 none. It is the summary task's previous
    // progress (project field 475), so that files and undo keep it with the
    // task.
    TimeValue PreviousStatusTime() const;
    // Keeps the progress report of the status date as the previous one:
    // the status date becomes the previous status date, and each task keeps
    // the point its progress line reaches at it.
    void KeepPreviousProgress();
    // The latest finish the project allows; 0 = none.
    TimeValue FinishLimit = 0;
    // Cleared whenever a fixed start or finish is set.
    bool StateFlag = false;
    // Set while the project is filled from the ERP service.
    bool MirvoLoading = false;
    // The ERP numbers of removed links, each once.
    CVexoUIntArray MirvoDeletedLinkIds;
    // The user settings of the fields of the project's tasks and
    // assignments and of the document's task pools, resources and places,
    // kept across a snapshot restore.
    void SaveFieldSettings(CFieldSettingsRecord& record);
    void RestoreFieldSettings(const CFieldSettingsRecord& record);

    // --- Links ---
    // The embedded summary task, with its owner list pointed at the tasks.
    CTask* GetSummaryTask();
    // Replaces "{year}" (the project's year text, Text1, when it is a year
    // from 2000 to 3000, else the options' year text, else the current year)
    // and "{user}" (the user's name) in the text.
    void ExpandPlaceholders(std::wstring& text);
    // Adds a link after its checks; a refused link is deleted (false), and
    // `refusedLabel`, when given, receives its label (form 10) first.
    bool AddLink(CLink* link, bool withUndo = false, bool resetLoopMarks = true, bool silentDuplicate = true,
                 bool askAndReport = false, bool checkDuplicates = true, std::wstring* refusedLabel = nullptr);
    // Whether the link must be refused: its ends lie in one parent chain or
    // it would close a loop. The list is left as it was.
    bool AttachLink(CLink* link);
    // Rebuilds the link list of one task (null: every task) from the
    // project's links, dropping links that break the rules.
    void BuildTaskLinks(CTask* task = nullptr);
    // True while the tasks' link lists are as the last full build left
    // them: no link or task has entered or left the lists, no task has
    // moved in the outline, and no link has changed its ends since.
    bool LinksCurrent() const;
    // A link's ends changed in place: the next full build is needed.
    void LinksChanged() { m_linksBuilt.valid = false; }
    // Takes a link out of the list for good: the successor's asked flags,
    // its ERP number recorded once, the link destroyed.
    // False when the link is not in the list.
    bool DeleteLink(CLink* link);
    // For each link of the source, a copy that ends at the new task instead.
    void CopyLinksOfTask(CTask* source, CTask* newTask);
    bool HasLinks(const CTask* task) const;
    // Deletes the first link of that id; false when none has it.
    bool DeleteLinkById(int id);
    // Whether adding the link would close a loop; nothing is kept.
    bool LinkWouldCloseLoop(CLink* link);
    // Some link ends at the task.
    bool HasPredecessorLink(const CTask* task) const;
    // The task, its sub-tree and what leads to it through start-start and
    // finish-start links (the successor chain: what follows along any link).
    void CollectPredecessorChain(std::vector<CTask*>& chain, CTask* task) const;
    void CollectSuccessorChain(std::vector<CTask*>& chain, CTask* task) const;
    // A or one of its descendants leads to B.
    bool IsStartDriver(CTask* a, CTask* b) const;
    // Adds the seconds to the lags of the links into B from outside A, so
    // that moving A with its sub-tree leaves B where it was put.
    void ShiftLinksInto(CTask* a, CTask* b, int64_t seconds);
    // --- Recorded actuals ---
    // Hands every recorded actual to its owner, dropping those that carry
    // nothing, and orders and indexes each owner's list.
    void DistributeActualsToTasks();
    void DistributeActualsToAssignments();
    void DistributeActualsToResources();
    void DistributeActualsToWeekTasks();
    void DistributeActuals();
    // --- Supplies ---
    // Rebuilds the supply list of one task (null: every task) and dates its
    // supplies back from the task's start, each its lead before the one
    // after it. A failure is reported and ends the calculation.
    void CalcSupplies(CTask* task);
    // False, after naming the tasks, when a task has two supplies of the
    // same procurement number.
    bool CheckSupplyCodes();
    // The check that follows the opening of a document: every supply named
    // after a pool of the document belongs to it (one whose pool is gone to
    // none), then the supply numbers are checked as CheckSupplyCodes does.
    bool CheckSupplies();
    // Orders the supply list by date, latest first (stable).
    void SortSupplies();
    // --- Loading fix-ups (ProjectLoadFixups.cpp) ---
    // After a load, an import or an append: the tasks' and assignments'
    // stored references become pointers, the outline, the places' task lists
    // and the links are rebuilt and buffers that no longer fit are removed.
    // `places` is passed to AssignPlaces.
    void ResolveLoadedReferences(bool places = true);
    // Creates, after asking, the resources and task pools that assignments
    // and tasks name but the document lacks (while the lists' pool checks are
    // pending); then offers to pin the starts of buffered tasks.
    void CreateMissingPools();
    // Moves the whole content of another project into this one, every id
    // shifted past this project's; the other project's lists are left empty.
    // Answers this project.
    CProject* AppendProject(CProject* other);
    // The later of the finish limit and the summary task's MustFinish.
    TimeValue GetFinishLimit(bool moveToWorkTime);
    // Whether a task reaches `target` along outgoing links, its parent chain,
    // its sub-tree and its place successor.
    bool Reaches(CTask* from, const CTask* target) const;
    // --- Editing the whole project (ProjectEditing.cpp) ---
    // Empties the task, link, assignment, supply, effort, actuals, target,
    // budget-row and calculation-row lists before the project is filled
    // again; name, settings, budget records, places and notes stay.
    void Clear();
    // Takes the per-field settings of the other project's lists.
    void CopyArraysFrom(CProject* other);
    // Moves every date by the working time from the project's start to
    // `newStart`, then schedules again.
    void MoveToStart(TimeValue newStart);
    // Copies the links that lie inside the sub-tree of `task` (of this or
    // another project) between the tasks of this project copied from them.
    void CopySubtreeLinks(CTask* task);
    // Splits the task into linked sub-tasks of `step` position units along
    // its positions on its place (the place's when it has none).
    void SplitTask(CTask* task, double step);
    // Stores in the task's DRAG how much earlier the project would finish
    // if the task with everything inside it took no time; the project is
    // left as it was.
    void CalcTaskDrag(CTask* task);
    // The task's quantities spread over places: as its place tasks, or as
    // one sub-task per place (pole spaces give their place and positions),
    // equally or by the places' extents.
    void CreateTasksFromPlaceTasks(CTask* task, const CBaseDataList& places, bool weighted, bool link,
                                   bool asPlaceTasks, bool unused, bool downward);
    // One linked sub-task per task pool, named after it.
    void SplitTaskByTaskPools(CTask* task, const CBaseDataList& pools);

    // --- Review of a run's result (ProjectScheduleReview.cpp) ---
    // Offers, one question at a time, to fix tasks that the run dated from
    // incomplete or competing input; true when one was accepted and the
    // project scheduled again.
    bool OfferScheduleFixes();
    // Marks and lists the tasks outside the summary's MustStart and
    // MustFinish (when the option asks for it).
    void CheckProjectBounds();
    // Process-wide answers: question 2 is answered yes without asking, the
    // bounds message is not shown. Both last until the program ends.
    static bool AlwaysClearMustStart;
    static bool HideBoundsMessage;

    // --- Merging a changed estimate (ProjectEstimateMerge.cpp) ---
    // Carries the estimate project's changes into this schedule, keeping its
    // planning, and reports the deleted, added and updated tasks.
    bool MergeFromEstimate(CProject& estimate, bool withFrame);

    // --- Tasks over places ---
    // One task per pool and place (places: places or pole spaces, in the
    // order the work moves through them), each pool's tasks linked from
    // place to place (chainPools) and the tasks of each place one after
    // another (chainPlaces). With update, the project's existing tasks of
    // those pools and places are relinked instead of new ones made; created
    // receives the new tasks.
    void CreateTasksOnPlaces(const CBaseDataList& pools, const CBaseDataList& places, bool chainPlaces,
                             bool chainPools, bool update, bool downward, bool skipFirstPool,
                             CBaseDataList* created = nullptr);
    // Drops the links among the tasks and, with link, chains them in list
    // order.
    void LinkTasksInSequence(const CBaseDataList& tasks, bool link);
    // The first task of the outline of that pool and place (either may be
    // null); with result, every such task (by start when only the pool is
    // given) and null.
    CTask* FindTasks(const CTaskPool* pool, const CPlace* place, CBaseDataList* result, bool leavesOnly);
    // The first leaf whose place text equals text without case; with result,
    // every such leaf and null.
    CTask* FindTasksByText(const std::wstring& text, CBaseDataList* result);
};

class CProjectArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CProjectArray)
public:
    static constexpr int kFieldCount = 609;
    static constexpr int kFirstTextField = 207;
    CProjectArray();
    int GetTypeCode() override { return DataType::Project; }
    // The project field catalogue; numbers it does not describe itself are
    // those of the first project's task list.
    void GetFieldDef(int field, CFieldDef* def) override;
    std::wstring GetTypeName() override { return L"Proj"; }
    std::wstring GetTableName() override { return L"Proj"; }
    void GetClassName(std::wstring& text) override;
    CBaseData* NewElement() override;
    CProject* GetProject(int index) const { return static_cast<CProject*>(GetAt(index)); }

    // The list's own record: the project count, the per-field settings
    // (not in a snapshot image), one list text per project and the value
    // lists of the text fields. Loading forgets the projects the list held
    // without deleting them (whoever reads the list owns them) and makes one
    // new project per stored text; a value-list text the list holds already
    // adds nothing, so that reading the same record twice changes nothing.
    void SerializeAll(CVexoArchive& ar) override;
    // The id, code, name, must dates, plan cost, income, profit and hours;
    // the brief set only the row header.
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetDefaultColumns(columns, false); }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, bool brief);
    // The text fields offer their value lists, the areas field the areas'
    // codes, the import and export fields the transport templates ("*.ptr"
    // in the transport folder, by name); an index outside a list raises
    // the invalid-argument exception.
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    // Whether a project field is available: not when the options hide its
    // group or the field; never the yes/no fields, the budget records and
    // the fields that only tasks carry.
    bool IsFieldShown(int field, CFieldDef* def) override;
    // The project table holds one row per project with its check-out
    // columns.
    void GetCreateTableSql(std::wstring& text) override;
    // The "*.ptr" files of the transport folder, by name; none when the
    // folder cannot be read.
    static std::vector<std::wstring> TransportTemplates();
};

// The text of a duration unit 0..7 (others: unit 4); its number with the
// exchange numeric switch on, unless raw.
std::wstring DurationUnitText(int unit, std::wstring& text, bool raw = false);
// The unit of a text; -1 when none matches.
int DurationUnitFromText(const std::wstring& text);

// Whether the links (those not forced or inactive and not within one parent
// chain), the place chains and the outline together close no loop: the
// search goes along links and chains, and up a parent chain or down a
// sub-tree without turning between two of them. Another project's task
// contributes its own links.
bool LinksCloseNoLoop(const CProject* project, const std::vector<CLink*>& links);

}  // namespace lumora
