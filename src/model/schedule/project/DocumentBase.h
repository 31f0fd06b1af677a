// The model's side of the project document: the document-wide collections,
// the project list and the flags that the model reads and sets. It is the
// document that the records see (CRecordDocument); the document class of the
// persistence layer derives from it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/records/RecordDocument.h"

namespace lumora {

class CAreaArray;
class CPlaceArray;
class CProject;
class CProjectArray;
class CSupplyPoolArray;
class CTaskPoolArray;
class CEffortPoolArray;
class CWeekTaskPoolArray;
class CBaseArray;
class CHierArray;
class CCalendar;
class CResourcePoolArray;
class CBaseData;

class CVexoDocBase : public CRecordDocument {
public:
    CVexoDocBase();
    virtual ~CVexoDocBase();
    CVexoDocBase(const CVexoDocBase&) = delete;
    CVexoDocBase& operator=(const CVexoDocBase&) = delete;

    // The collection of a data type, of the document or of a project (index
    // -1: the current project); null when there is none. Never fails.
    CBaseArray* GetDataArray(int typeCode, int projectIndex = -1) override;
    // Any negative index gives the first project; null when out of range.
    CProject* GetProject(int index) const;
    CProject* GetLastProject() const;
    // Appends a project and sets the document links of its collections.
    virtual void AddProject(CProject* project);

    CProjectArray& Projects() { return *m_projects; }
    CBaseArray& CalendarList() override;
    CHierArray& ProjectList() override;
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
    // Calls fn for every project and for a master project outside the list.
    void ForEachProject(const std::function<void(CProject&)>& fn);
    // A file does not store calendar ids: a reader numbers the calendars 1,
    // 2, 3, ... in list order. Gives the calendars those ids and renumbers
    // every calendar reference; the document calls it before it is stored.
    // Answers the changed ids (old -> new).
    std::vector<std::pair<int32_t, int32_t>> CompactCalendarIds();
    // Gives the calendars and every calendar reference the ids of the
    // changes (old -> new) at once. Undo images keep the ids as they are in
    // memory, so a store gives the ids back after it wrote them compacted,
    // and a read of an image gives the read calendars the ids they had.
    void RenumberCalendars(const std::vector<std::pair<int32_t, int32_t>>& changes);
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
    // The live collection itself, as the serializer takes it.
    CWeekTaskPoolArray& GetWeekTaskPoolArray() { return *m_weekTaskPools; }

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

    virtual void SetModifiedFlag(bool value = true) { Modified = value; }

    std::wstring Title;
    std::wstring PathName;
    bool AutoCalc = true;
    // Project XML names tasks by their own names alone, without their places
    // (a document made by the quantity import); not stored.
    bool PlainTaskNames = false;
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
    // Set while the document's recalculation sums the resources' usage
    // itself once every project has run (the spans it gives after the runs
    // change what the sums read): each run leaves its roll-up of the
    // resources to that.
    bool UsageFollowsRun = false;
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

}  // namespace lumora
