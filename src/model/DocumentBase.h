// The model's side of the project document: the document-wide collections,
// the project list and the flags that the model reads and sets. The document
// class of the persistence layer derives from it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Calendar.h"
#include "model/Holiday.h"
#include "model/Project.h"
#include "model/TaskPoolArray.h"

namespace lumora {

class CAreaArray;
class CEffortPoolArray;
class CWeekTaskPoolArray;
class CBaseArray;
class CHierArray;
class CCalendar;
class CResourcePoolArray;
class CBaseData;

class CVexoDocBase {
public:
    CVexoDocBase();
    virtual ~CVexoDocBase();
    CVexoDocBase(const CVexoDocBase&) = delete;
    CVexoDocBase& operator=(const CVexoDocBase&) = delete;

    // The collection of a data type, of the document or of a project (index
    // -1: the current project); null when there is none. Never fails.
    virtual CBaseArray* GetDataArray(int typeCode, int projectIndex = -1);
    // Any negative index gives the first project; null when out of range.
    CProject* GetProject(int index) const;
    CProject* GetLastProject() const;
    // Appends a project and sets the document links of its collections.
    virtual void AddProject(CProject* project);

    CProjectArray& Projects() { return *m_projects; }
    CCalArray& Calendars() { return *m_calendars; }
    const CCalArray& Calendars() const { return *m_calendars; }
    CMilestoneArray& Milestones() { return *m_milestones; }
    CTaskPoolArray& TaskPools() { return *m_taskPools; }
    // The document's place tree, in which every task finds its place.
    CPlaceArray& GetPlaceArray() { return *m_places; }
    const CPlaceArray& GetPlaceArray() const { return *m_places; }
    // Calls fn for every collection of the document and of its projects;
    // the document layer adds the collections it owns.
    virtual void ForEachCollection(const std::function<void(CBaseArray&)>& fn);
    // A file does not store calendar ids: a reader numbers the calendars 1,
    // 2, 3, ... in list order. Gives the calendars those ids and renumbers
    // every calendar reference; the document calls it before it is stored.
    void CompactCalendarIds();
    // The document-wide resources (the resource pool).
    CResourcePoolArray& ResourcePools() { return *m_resourcePools; }
    const CResourcePoolArray& ResourcePools() const { return *m_resourcePools; }
    // The document-wide kinds of delivery that supplies take.
    CSupplyPoolArray& SupplyPools() { return *m_supplyPools; }
    const CSupplyPoolArray& SupplyPools() const { return *m_supplyPools; }
    // The document's areas; they belong to the document's first project.
    CAreaArray& Areas() { return *m_areas; }
    // The document-wide kinds of effort.
    CEffortPoolArray& EffortPoolArray() { return *m_effortPools; }
    // The document-wide kinds of work of the weekly plan.
    CWeekTaskPoolArray& WeekTaskPools() { return *m_weekTaskPools; }

    // --- Undo steps, recorded before a change ---
    // The document layer keeps them; the model's base records nothing. Every
    // call drops the steps that redo would apply, and records nothing while
    // undo is disabled or suppressed (UndoSuppressed, see CUndoScope).
    // Caption ids are strings of the language resources; -1: the default.
    //
    // The target's state image (a collection's items with their
    // dependents), captioned by the string, a blank and `name` (null: the
    // target's own name); the same with the target's name.
    virtual void AddNamedUndo(CObject* /*target*/, int /*captionId*/, const std::wstring* /*name*/) {}
    virtual void AddObjectUndo(CObject* /*target*/, int /*captionId*/) {}
    // The old text of one field of an object; the caption is the field's
    // caption, else `caption` for an object outside any collection.
    virtual void AddFieldUndo(CBaseData* /*object*/, int /*field*/, const std::wstring* /*caption*/ = nullptr) {}
    // One item with its dependents (a task with its links, assignments and
    // efforts), and the item state of chart drags.
    virtual void AddItemUndo(CBaseData* /*item*/, int /*captionId*/) {}
    virtual void AddItemStateUndo(CBaseData* /*item*/, int /*captionId*/) {}
    // The listed items of a collection.
    virtual void AddItemsUndo(CBaseArray* /*list*/, const std::vector<int>& /*ids*/, int /*captionId*/) {}
    // The outline (codes and collapsed flags) of a hierarchical collection.
    virtual void AddCollapseUndo(CHierArray* /*list*/, int /*captionId*/) {}
    // Set while one gesture's step is recorded and its inner operations run.
    bool UndoSuppressed = false;
    // Forgets the cached pointer of every element to the calendar (null:
    // to any calendar), so that the next access looks it up again by id;
    // run before a calendar goes and when a collection is emptied.
    virtual void RecalcTaskPools(CCalendar* /*calendar*/) {}
    // The main frame's side of a structural change: the document becomes the
    // frame's current document with `element` (null: none) as its current
    // element.
    virtual void MakeCurrent(CBaseData* /*element*/) {}
    // An undo step holding the whole state image of the target (captioned
    // by the string), and a step of the model part of the document (every
    // collection and project, not the views and settings).
    virtual void AddSerializeUndo(CObject* /*target*/, int /*captionId*/) {}
    virtual void AddCommandUndo(int /*captionId*/ = -1) {}
    // The central refresh after a change (the frame's side).
    virtual void RefreshAfterChange(int /*hint*/, CBaseData* /*object*/, int /*flags*/) {}
    // Refreshes the properties pane of the current element.
    virtual void RefreshProperties() {}
    // Shows a text in the main frame's message bar.
    virtual void ShowMessageBar(const std::wstring& /*text*/) {}
    // Deletes the notes attached to an object from every project's notes.
    virtual void RemoveNotesOf(CBaseData* owner);

    // --- What a project's record asks of its document ---
    // The profile's "SaveAsRevision": when positive, the revision documents
    // are written with.
    virtual int GetSaveAsRevision() const { return 0; }
    // Undo or redo is writing or reading states; a snapshot image is being
    // stored or restored.
    virtual bool IsUndoRestoring() const { return false; }
    virtual bool IsSnapshotPass() const { return false; }
    // Saves that add no entry to a project's save log (autosaves, quiet
    // opens and the document's own images).
    virtual bool IsSaveLogQuiet() const { return false; }
    // Shows the save comment for editing; false when nobody can be asked or
    // the edit was cancelled.
    virtual bool EditSaveComment(std::wstring& /*comment*/) { return false; }
    // The pattern of the save log's times; empty: no time text.
    virtual std::wstring GetDateTimeFormat() const { return L"%d.%m.%Y %H:%M"; }
    // Reads the sub-project kept in `path` into this document's project
    // list; false when no document could be made for it.
    virtual bool OpenSubProject(CProject& /*placeholder*/, const std::wstring& /*path*/) { return false; }
    // The parts of the document that a project's settings part carries
    // (rows of that part: 10 the two settings texts, 11 the forms, 14 the
    // default calendar, 15 the further state, 17 the milestones).
    virtual void SerializeSettingsPart(int /*row*/, CVexoArchive& /*ar*/) {}

    void SetRecalcFlag(bool value = true) { RecalcNeeded = value; }
    virtual void SetModifiedFlag(bool value = true) { Modified = value; }
    // The password flags ask for protection that the password has not lifted.
    bool IsWriteProtected() const { return (PasswordFlags & 0x2000) != 0 && !PasswordGiven; }

    std::wstring Title;
    std::wstring PathName;
    bool AutoCalc = true;
    bool RecalcNeeded = false;
    bool CalcSuspended = false;
    // Raised for the time of the scheduling passes.
    int32_t BusyCount = 0;
    // The cached time range of the document (0, 0: to be computed).
    TimeValue TimeRangeStart = 0;
    TimeValue TimeRangeFinish = 0;
    // Widens start..finish (a start of 0 reads as the open end) by every
    // project and resource, held at 1 January 2099; stores nothing.
    TimeValue FindTimeRange(TimeValue& start, TimeValue& finish);
    // The cached range when set, else found afresh. Writes nothing, so that
    // readers on several threads may ask at once.
    void GetKnownTimeRange(TimeValue& start, TimeValue& finish);
    // Set at the end of the scheduling passes; the central refresh clears it.
    bool Recalculated = false;
    bool Modified = false;
    bool SettingsChanged = false;
    bool LookupIndexFlag = false;
    // Set while a command changes many objects at once: the missing-pool and
    // buffer questions wait.
    bool BulkOperation = false;
    // Set while a load reads projects whose scheduling run the document's
    // recalculation makes right after: each project leaves its own run at
    // the end of its read to that one, so a file opens with one run.
    bool RunFollowsLoad = false;
    // Set while a load reads projects that the document relinks once all are
    // read (places, task pools, resources and their usage): each project
    // leaves the resources to that relink.
    bool RelinkFollowsLoad = false;
    CProject* MasterProject = nullptr;
    int32_t PasswordFlags = 0;
    bool PasswordGiven = false;
    // Locks of the document that every assignment obeys unless its task
    // overrides them.
    bool LockedHours = false;
    bool LockedCosts = false;
    bool LockedPcs = false;
    bool LockedUnitHour = false;
    // Progress entry: whether a progress fraction updates the actual values
    // beyond the duration, and which values it sets.
    bool UpdateActual = true;
    bool ProgressAmount = true;
    bool ProgressDuration = true;
    bool ProgressHours = true;
    bool ProgressCosts = true;
    bool ProgressIncomes = true;
    // The document whose first project the graph view compares with; null
    // when there is none.
    CVexoDocBase* CompareDocument = nullptr;
    // The currency text written after roll-up totals of money fields.
    std::wstring CurrencyText;

    // Load flags that the collections read while they are stored or loaded.
    bool WithoutFieldDefs = false;  // no field records are written or read
    bool DiscardReading = false;    // collections are read into copies that are thrown away
    bool MergeLoad = false;         // lists are not emptied before they load
    bool DiscardCalendars = false;  // calendars read from the file are dropped
    // Set while a project is copied into the hidden document of its own
    // file: read places are dropped and the place list is not emptied.
    bool CopyUnderWay = false;
    // Set while a project is copied into the document's master project:
    // tasks store the ids their places had in their own files.
    bool CopyIntoMaster = false;
    // Set when the document was opened under its password lock: only the
    // name and the extent of a place stay editable.
    bool EditLock = false;
    // The document is bound to a project of the project server.
    bool ServerDocument = false;
    // Opened inside another document for a merge or a comparison.
    bool Auxiliary = false;
    // Set while a chart edit is under way; cleared when the document
    // schedules again. The review of a run's result waits meanwhile.
    bool InteractiveEdit = false;

protected:
    // Declared first so that the places outlive the tasks that point to them.
    std::unique_ptr<CPlaceArray> m_places;
    std::unique_ptr<CProjectArray> m_projects;
    std::unique_ptr<CCalArray> m_calendars;
    std::unique_ptr<CMilestoneArray> m_milestones;
    std::unique_ptr<CTaskPoolArray> m_taskPools;
    std::unique_ptr<CResourcePoolArray> m_resourcePools;
    std::unique_ptr<CSupplyPoolArray> m_supplyPools;
    std::unique_ptr<CAreaArray> m_areas;
    std::unique_ptr<CEffortPoolArray> m_effortPools;
    std::unique_ptr<CWeekTaskPoolArray> m_weekTaskPools;
};

// The active document of the main window; model objects outside any
// collection take their calendar from it.
CVexoDocBase* ActiveDocument();
void SetActiveDocument(CVexoDocBase* doc);

}  // namespace lumora
