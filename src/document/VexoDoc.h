// The project document: one open plan file. It owns the projects and the
// document-wide collections (through the model's side, CVexoDocBase), the
// property record, the document calendar, the document references and the
// password, answers the look-ups through which the rest of the program
// reaches the model, and writes and reads itself as a compound file of a
// main stream and seven revision streams.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/ChangeNotice.h"
#include "document/DocumentSettings.h"
#include "document/LockRecord.h"
#include "document/Undo.h"
#include "model/records/BaseHier.h"
#include "model/records/FormControl.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/ExchangeDb.h"

namespace lumora {

class CTask;
class CResourcePool;

class CCompoundReader;
class CCompoundWriter;
class CTimeValue;
class CProgressMeter;
class CVexoDoc;
class CRegArray;
class CProjRegArray;
class CResRegArray;
class CPlaceRegArray;
class CQFilterArray;
namespace db {
class CConnection;
}

// The exchange database held open across the steps of one exchange with
// the outside product; closed at its end, so that the next exchange opens
// the database afresh.
class CExchangeLink {
public:
    CExchangeLink();
    ~CExchangeLink();
    CExchangeLink(const CExchangeLink&) = delete;
    CExchangeLink& operator=(const CExchangeLink&) = delete;
    // Takes the connection and marks the link open.
    void Hold(std::unique_ptr<db::CConnection> database);
    // The connection held, or null.
    db::CConnection* Database() const { return m_database.get(); }
    bool IsOpen() const { return m_open; }
    // Releases what is held, once; closed, it releases nothing.
    void Close() noexcept;

private:
    std::unique_ptr<db::CConnection> m_database;
    bool m_open = false;
};

// A reference to another document, kept and stored unchanged: a text, a
// flag and a number (the model-object part is not stored).
class CVexoDocumentRef : public CBaseHier {
public:
    CVexoDocumentRef() = default;
    CVexoDocumentRef(const CVexoDocumentRef& other) : CBaseHier() { *this = other; }
    CVexoDocumentRef& operator=(const CVexoDocumentRef& other) {
        Text = other.Text;
        Flag = other.Flag;
        Number = other.Number;
        return *this;
    }
    bool operator==(const CVexoDocumentRef& o) const { return Text == o.Text && Flag == o.Flag && Number == o.Number; }
    std::wstring Text;
    uint8_t Flag = 1;
    int32_t Number = 0;
};

// One pane of a view as the document stores it: the view part layer
// derives from it.
class CDocViewPart {
public:
    virtual ~CDocViewPart() = default;
    virtual void Serialize(CVexoArchive& ar) = 0;
    // After an undo step put back the part's stored state: lay it out again,
    // rebuild its rows and repaint its window.
    virtual void AfterStateRestored() {}
};

// A view of a document as the document stores it. The view layer derives
// its views from it; the document owns the detached ones in its view list.
class CDocView {
public:
    virtual ~CDocView() = default;
    virtual void SerializeView(CVexoArchive& ar) = 0;
    virtual std::wstring GetViewName() const { return std::wstring(); }
    // The view's panes, top first.
    virtual int GetPartCount() { return 0; }
    virtual CDocViewPart* GetPart(int /*index*/) { return nullptr; }
    // After an undo step put back the view's stored state: refresh its
    // parts and lay it out again.
    virtual void AfterStateRestored() {}
};

// The target takes the source's stored state: one stream at the current
// revision, every block linked to itself, so that the target holds no
// element of the source's document.
void CopyViewState(CDocView& source, CDocView& target);

// The enter-password question of a protected document: the prompt names
// the project; answers false for Cancel, else the text typed.
using PasswordPrompt = std::function<bool(const std::wstring& prompt, std::wstring& password)>;
// Installs the question (the application's dialog, or a test's script);
// null: every question is cancelled.
void SetPasswordPrompt(PasswordPrompt prompt);

// The old stored form of the document password and back. Documents now keep
// a verifier of their password; the cipher only reads passwords that older
// files hold. Until the application installs it, such a password reads as
// none.
struct PasswordCipher {
    std::function<std::string(const std::string& plain)> Encrypt;
    std::function<std::string(const std::string& hex)> Decrypt;
};
void SetPasswordCipher(PasswordCipher cipher);

// The progress bar of one pass over a document: shown over lower..upper
// when `show` is set and the document has a progress bar, hidden at the
// end, also when the pass ends with an exception. Nothing without one.
class CProgressScope {
public:
    CProgressScope(CVexoDoc& doc, int lower, int upper, bool show = true);
    ~CProgressScope() { End(); }
    CProgressScope(const CProgressScope&) = delete;
    CProgressScope& operator=(const CProgressScope&) = delete;
    void Step(int position);
    void End();

private:
    CVexoDoc& m_doc;
    IDocumentProgress* m_progress;
};

// An overload period of a resource: start, finish, value and divisor.
struct OverloadPeriod {
    TimeValue Start = 0, Finish = 0;
    double Value = 0, Divisor = 0;
};
// The ratio of an overload as the report prints it: "%g", or a trimmed
// fixed-point text where "%g" would print an exponent.
std::wstring OverloadRatioText(double value, double divisor);

// The save dialog: proposes `path`, answers false for Cancel. `replace`
// tells Save As from Save a Copy.
using SaveAsPrompt = std::function<bool(CVexoDoc& doc, std::wstring& path, bool replace)>;
// null: every Save As is cancelled.
void SetSaveAsPrompt(SaveAsPrompt prompt);

// The reader of a ".xml" file that is not the program's own XML (the
// desktop scheduler's project XML), which the exchange layer installs: it
// fills the document or answers false with the reason in `error`.
using ProjectXmlReader = std::function<bool(CVexoDoc& doc, const std::wstring& path, std::wstring& error)>;
void SetProjectXmlReader(ProjectXmlReader reader);

class CVexoDoc : public CVexoDocBase {
public:
    CVexoDoc();
    ~CVexoDoc() override;

    // --- Look-ups ---
    // Any negative index gives project 0; null at or past the end. Fills the
    // document holiday list from the options first, while it is empty.
    CProject* GetProject(int index);
    CProjectArray* GetProjectArray() { return m_projects.get(); }
    CProject* FindProjectByPath(const std::wstring& path) const;
    // The collection of a data-type code; the index selects the register of
    // codes 10, 13, 14 and 16 (a project for the project's collections, for
    // the model's callers that name one). Unknown codes give null.
    CBaseArray* GetDataArray(int typeCode, int index = -1) override;
    int GetMaxTaskLevel() const;
    // Register k (0 to 29) of each family, created on first use; null for
    // an index outside 0..29.
    CRegArray* GetTaskReg(int k);
    CProjRegArray* GetProjReg(int k);
    CResRegArray* GetResReg(int k);
    CPlaceRegArray* GetPlaceReg(int k);
    // Builds the registers of a code (0: every family, else 10, 13, 14 or
    // 16) and index (-1: all) again when a rebuild is pending, then sums
    // every register.
    void RebuildLookupIndexes(int code, int index);
    // Sums the rows of every register, the thirty indexes at once.
    void RecalcRegisters();
    bool IsEmpty() const;
    // The first milestone whose span holds t; -1 when none.
    int FindMilestoneAt(TimeValue t) const;
    // Widens start and finish to the document's content; answers the finish.
    TimeValue GetTimeRange(TimeValue& start, TimeValue& finish);
    // The calendar periods of a time unit (PeriodList.h) over [from, to];
    // 0 or less for either end takes that end of the document's range.
    // Changes nothing of the document.
    void BuildPeriods(std::vector<std::unique_ptr<CTimeValue>>& out, int unit, TimeValue from, TimeValue to);
    void UpdateWorkDayFlags();

    // --- Maintenance ---
    void CreateDefaultProject();
    CCalendar* AddDefaultCalendar();
    void ClearContents(bool withCollections);
    void CopyFieldSettings(CVexoDoc* other);
    // Fills a new document from the application's base document: its
    // default and summary tasks, field settings, project settings, pools,
    // resources, calendars, value lists and forms, each replacing what the
    // document held. Nothing for null; for documents without tasks.
    void CopyFromBaseDocument(CVexoDoc* base);
    // The document's views become copies of the base's stored views; false
    // (and nothing changed) when the base has none or no view can be made.
    bool CopyViewsFrom(CVexoDoc& base);
    // Rebuilds the view list from stored view states: the kept view (an
    // entry of the list, or null) takes state 0 and stays first, each later
    // state becomes a new view after it in order, and the other views go.
    // False, and nothing changed, without states or when a view cannot be
    // made or read.
    bool RestoreViews(CDocView* keep, const std::vector<CDocView*>& states);
    // Rebuilds the field definitions of every collection of the document.
    void InitFieldDefs();
    void DeleteViews() { Views.clear(); }
    void AddProject(CProject* project) override;
    // Every collection of the document and of its projects, the master
    // project's included.
    void ForEachCollection(const std::function<void(CBaseArray&)>& fn) override;
    // Empties the document as the class library's delete-contents does
    // (nothing of its own: the base's work).
    virtual void DeleteContents() {}
    // Resets the document to a new untitled one: what a failed load leaves.
    virtual void OnNewDocument();

    // --- Milestones ---
    bool AddMilestoneSpan(TimeValue start, TimeValue finish, const std::wstring* name = nullptr);
    bool RemoveMilestoneSpan(TimeValue start, TimeValue finish);
    void SerializeMilestones(CVexoArchive& ar);

    // --- The file container ---
    // Writes the document (or, with an object, that object alone into
    // "Contents") into a storage being built.
    virtual void SaveToStorage(CCompoundWriter& storage, CBaseData* object);
    // Writes the document to its path (PathName): the complete file is
    // written beside the old one and renamed over it. Answers the attempts
    // used; a failure raises the file exception and keeps the old file.
    int SaveToStorage(CBaseData* object = nullptr) { return SaveToPath(PathName, object); }
    int SaveToPath(const std::wstring& path, CBaseData* object);
    // Reads the document from an open storage. Afterwards LoadAccepted tells
    // whether the file was taken. A damaged file raises the archive or file
    // exception and leaves a new untitled document.
    virtual void LoadFromStorage(const CCompoundReader& storage);
    // Opens PathName and reads it.
    void LoadFromStorage();
    // The storage of a document file; a file that is not a compound file
    // reads as one whose "Contents" stream holds its bytes.
    static std::unique_ptr<CCompoundReader> OpenStorage(const std::wstring& path);
    // Appends the bytes of a compound file holding the document (or the
    // project image, or the view image) to `out`.
    virtual void SaveToMemory(std::vector<uint8_t>& out, CProject* project = nullptr, CDocView* view = nullptr);
    // Runs a load (or an import) that replaces the document's content; when it throws or
    // is refused (LoadAccepted false) the document goes back to its image
    // from before, and the answer is false.
    bool LoadOrKeep(const std::function<void()>& load);
    virtual void LoadFromMemory(const std::vector<uint8_t>& bytes, CProject* project = nullptr,
                                CDocView* view = nullptr);

    // --- Opening, saving and closing ---
    // Opens a file of any supported kind into this document. A file that
    // another process holds opens read-only; a failure leaves the document
    // as it was and answers false after telling the user.
    virtual bool OnOpenDocument(const std::wstring& path);
    // Takes the views of another document file into this one: the file is
    // read into a scratch document without a lock whose views land here,
    // after this document's views when `keepViews` is set, else in their
    // place, where the view `shown` (when one of the list) stays first and
    // takes the file's first view. False, after telling the user, when the
    // file cannot be read.
    bool OpenViewsOfFile(const std::wstring& path, bool keepViews, CDocView* shown = nullptr);
    // Appends the first project of another document file to this
    // document's first project as one undo step. False, the document
    // unchanged, when this is a multi-project document or the file cannot
    // be read (the read has told the user why).
    bool AppendProjectFile(const std::wstring& path);
    // Opens the view files that the options' document views give for the
    // document path (any case) and that exist.
    void OpenCompanionFiles(const std::wstring& path);
    // Opens a compound document file: takes the lock unless read-only, then
    // loads. With reportAndReturn a failure is reported and answered false,
    // else passed on.
    bool OpenFile(const std::wstring& path, bool readOnly, bool reportAndReturn);
    // Saves to `path` (the complete file replaces the old one); false after
    // a reported failure, the old file intact.
    virtual bool OnSaveDocument(const std::wstring& path);
    // Saves under `path`, or asks for one (null); with a new path the lock
    // moves to it.
    bool DoSave(const std::wstring* path, bool replace);
    bool DoFileSave();
    // Before the document goes: a document with changes asks whether to
    // save them (Yes, No, Cancel). False for Cancel and for a save that did
    // not happen; the document may then not be closed.
    bool SaveModified();
    // The Save and Save As commands.
    bool OnFileSave();
    bool OnFileSaveAs();
    // The Send Mail command: a document with changes or without a file is
    // saved first (after asking), then its file goes to the mail service.
    // False when nothing was sent; a failure of the service is reported.
    bool OnFileSendMail();
    // Writes every project that has a file of its own into it, then saves
    // the document when it has a path and may be written.
    bool SaveProjectFiles();
    // The file that a project of a multi-project document gets in `folder`:
    // "<code> <file name of its path, else its name>.vxd".
    static std::wstring ProjectFileName(const std::wstring& folder, const CProject& project);
    // Takes the pools, places and calendars of another document as they
    // are, through their stored images.
    void CopyDocumentCollectionsFrom(CVexoDoc& source);
    // Empties the last project and makes it a copy of a project of another
    // document through its stored image, with the copy-under-way flags of
    // both documents set meanwhile; the last project, or null.
    CProject* CopyIntoLastProject(CProject& project);
    // Writes the backup copy of a save to `path` (empty: the document's
    // path) into the backup folder; a failure is reported and the save goes
    // on.
    void WriteBackupCopy(const std::wstring& path);
    // The backup settings, which the application takes from its settings:
    // whether a save makes a backup, the backup folder (none: no backup),
    // whether a backup replaces the previous one of its name, and the
    // common data folder that holds the autosave folder.
    static bool BAKBackupOn;
    static std::wstring BAKFolder;
    static bool RemoveBAKFile;
    static std::wstring CommonDataFolder;
    // --- Autosave (DocumentBackup.cpp) ---
    // Whether and how often copies are written is the application's
    // setting: its recovery timer calls OnIdle once per interval.
    // Writes the autosave copy of a modified document (nonzero: written).
    // The first call claims a name in the autosave folder for the
    // document's life; a document stays modified after its copy.
    int WriteAutoSaveCopy();
    // The recovery timer's call, once an interval is due: no copy of an
    // internal, multi-project or recovery-excluded document, nor while the
    // application loads its model documents; else the autosave copy.
    int OnIdle(bool loadingModelDocuments);
    // Deletes the document's autosave copy and gives up its name.
    void ReleaseAutoSaveCopy();

    // --- Snapshots (DocumentSnapshot.cpp) ---
    // None of them does anything in a multi-project document; an index
    // outside the list does nothing.
    //
    // Asks for a name and stores the document into a new snapshot, which
    // becomes the current one; false when cancelled.
    bool AddSnapshot();
    // Writes the document's collections and projects into the snapshot.
    void StoreSnapshot(int index);
    // Replaces the document's collections and projects with the snapshot's
    // and ends the undo history. A damaged snapshot is refused with a
    // message and the document stays as it was (false).
    bool RestoreSnapshot(int index);
    // The frame's select command: stores the present state into the
    // current snapshot unless it is the one selected, then restores it.
    bool SelectSnapshot(int index);
    // Deletes the snapshot; when it was the current one the next (else the
    // last) is restored.
    void DeleteSnapshot(int index);

    // --- Sub-projects of a multi-project document (MultiProject.cpp) ---
    // The project whose own file is `path` (full paths compared); null
    // when none.
    CProject* FindProjectByFile(const std::wstring& path) const;
    // The master project becomes `project` (null: none), attached to the
    // document; the previous one is deleted.
    void SetMasterProject(CProject* project);
    // 1 once the document has a master project.
    int32_t& GetMasterFlag() { return MasterMarker; }
    int32_t MasterMarker = 0;
    // A new master project with that name and code and the texts of fields
    // 207 to 211; the document's title becomes the code (the name without
    // one) and the document a multi-project document.
    void StartMasterProject(const std::wstring& name, const std::wstring& code, const std::vector<std::wstring>& texts);
    enum class SubProjectAdd { Added, Own, Held, Unreadable };
    // Reads the single project of a project file into the document as a
    // further sub-project, which takes the file's lock. Refused, with the
    // document unchanged: the document's own file (Own), a file whose lock
    // file exists (Held, its record in `holder`; with Shift and Ctrl held a
    // lock file that nobody holds is removed first), and a file that cannot
    // be read, holds more than one project or is a multi-project document
    // while this one is (Unreadable). A file already in the document
    // answers Added and reads nothing.
    SubProjectAdd AddSubProjectFile(const std::wstring& path, CLockRecord& holder);
    // Takes a sub-project out of the document and then gives up its file's
    // lock. One whose file does not hold it as it is asks first: Yes writes
    // it into its file, No drops the changes, Cancel (or a failed write)
    // keeps it and answers 0; else 1.
    int DropSubProject(CProject& project);
    // Takes a project out of the outline and the list and deletes it.
    void RemoveProjectFromList(CProject& project);
    // A project without a file of its own that no file numbered: what a new
    // document starts with.
    static bool IsUntitledPlaceholder(const CProject& project);
    // After sub-projects came or went: a document left without projects
    // gets an empty one and is a multi-project document no more.
    void SettleProjectList();

    // Gives up the locks of the document and its project files and the
    // reservation of its server project, and empties it.
    virtual void OnCloseDocument();
    // Ends the reservation of the document's server project when the
    // document holds it (through the installed server link).
    void ReleaseServerProject();
    // Takes (or gives up) the lock of the document's path. With another
    // holder its record is copied to `record`; `found` tells whether the
    // lock was taken.
    bool AcquireLockFile(bool take, bool& found, CLockRecord& record);
    // Whether Save may write over the document's own file: not after an open
    // that left out protected or unread data.
    bool CanSaveOverOriginal() const { return !PartialLoad || !EqualsPath(PathName, LoadedPath); }

    // --- Recalculation and change notices (DocumentRecalc.cpp) ---
    // Every project's scheduling run, the master project's totals, the
    // content range, the resources' usage and the overload report. Nothing
    // while automatic calculation is off.
    void RecalcAll();
    // The forced recalculation command.
    void OnRecalculate();
    // The central refresh: the upkeep (RunUpkeep), then one change notice of
    // kind Refresh to every subscriber; the wait cursor around both unless
    // Refresh::NoWaitCursor. Nothing while several undo steps run in a row.
    void RefreshAfterChange(int hint, CBaseData* object, int flags) override;
    // The same for a change of a kind (a commit, an undo, a redo).
    void RefreshAfterChange(ChangeKind kind, int64_t hint, CBaseData* object, int flags, const CUndo* step = nullptr,
                            int steps = 0);
    // The model's word, sent on as a notice of its kind.
    void Tell(ModelNotice notice, const std::wstring& text = {}) override;
    void RefreshProperties() { Tell(ModelNotice::Properties); }
    void ShowMessageBar(const std::wstring& text) { Tell(ModelNotice::Message, text); }
    // Inside a gesture that stays open over a modal dialog: the upkeep and
    // a change notice now, so that the views behind the dialog show each
    // change as it is written, while the gesture's push still makes the one
    // step (and refreshes once more). Outside a gesture nothing: the push
    // of the change refreshed already.
    void RefreshInsideGesture(CBaseData* object);

    // The model's side of the central refresh, in its order: a first project
    // and a calendar when there are none; the scheduling run when one is
    // asked for (RecalcNeeded; the request goes also under
    // Refresh::NoRecalc); the tasks' link lists and the projects' extents;
    // the actuals handed out; the lookup indexes; missing pools created; and
    // the limit warnings. Then the recalculated mark is cleared and, unless
    // Refresh::NotModified, the document marked modified. The steps that ran, and whether the run was one of them, go
    // to `report` (the notice carries them).
    struct UpkeepReport {
        std::vector<const wchar_t*> Steps;
        bool Recalculated = false;
    };
    void RunUpkeep(int flags, UpkeepReport& report);
    // The review of a run the planner started (a pushed edit, the
    // recalculation command): the first project's offers to fix tasks, up
    // to two, each accepted fix a step of its own and refreshed. Never
    // after a load, an import, an undo or a redo, or inside a gesture.
    void ReviewTheRun();

    // Listeners of the change notices, by their order and within it in the
    // order they subscribed; a listener subscribed twice hears each notice
    // once, at its first order.
    void Subscribe(IDocumentListener* listener, ListenOrder order = ListenOrder::Panes);
    void Unsubscribe(IDocumentListener* listener);
    const std::vector<IDocumentListener*>& Listeners() const { return m_listeners; }
    // Sends a notice to every subscriber (also to one that subscribes or
    // leaves while it is sent: a listener that left hears nothing more).
    void Notify(const CChangeNotice& notice);
    // The window's progress bar and wait cursor, and its view tabs; null
    // without a window.
    IDocumentProgress* Progress = nullptr;
    IViewTabs* Tabs = nullptr;
    int ActiveViewIndex() { return Tabs ? Tabs->ActiveViewIndex(*this) : 0; }
    // Lives as long as the document (subscriptions hold it weakly).
    const std::shared_ptr<bool>& AliveToken() const { return m_alive; }

    // --- The edit commit (DocumentCommit.cpp; EditCommit.h) ---
    int OpenCommit(bool record) override;
    size_t CommitParts() const override;
    void TouchCommit(int level, const CEditTouch& touch) override;
    void PushCommit(int level, const CEditCaption& caption, int flags) override;
    void CloseCommit(int level, size_t firstPart, bool revert) override;
    // Whether a gesture's commit is open.
    bool CommitOpen() const { return m_commit != nullptr; }

    // --- Undo and redo (DocumentUndo.cpp) ---
    // Steps are recorded by the edit commit alone (EditCommit.h): a gesture
    // declares what it touches, the commit builds and stores the step.
    //
    // Stores a finished step on the stack: null, the step dropped, when the
    // options' depth is below 1; past depth + 1 steps the oldest goes.
    CUndo* PushUndo(std::unique_ptr<CUndo> record);
    // Forgets every step (a reload, a restored snapshot).
    void ClearUndoStack();
    // One item with its dependents, built but not stored: the caller keeps
    // it and may put the item back from it (a dialog cancelled after a
    // change).
    std::unique_ptr<CUndo> BuildItemUndo(CBaseData* item, const std::wstring* caption);
    bool RestoreItemUndo(CUndo& record);
    // Clears what the flags protect: the first project's task data, then
    // the assignments, task pools, resources and places they name.
    void ClearProtectedData(uint32_t flags);

    // Tells the listener the captions of the undo and redo lists.
    void RefreshUndoLists();
    std::vector<std::wstring> UndoCaptions() const;
    std::vector<std::wstring> RedoCaptions() const;

    // Undoes (redoes) up to n steps, then refreshes once; answers how many
    // were applied. A step whose target no longer exists is dropped with a
    // message; a step that fails to load leaves the document as it was and
    // stops, with a message.
    int Undo(int n = 1);
    int Redo(int n = 1);
    bool CanUndo() const { return UndoPosition >= 0 && UndoPosition < static_cast<int>(UndoStack.size()); }
    bool CanRedo() const { return UndoPosition + 1 < static_cast<int>(UndoStack.size()); }

    // The steps, oldest first, and the index of the step that undo would
    // apply (-1: none); the steps after it are those that redo would apply.
    std::vector<std::unique_ptr<CUndo>> UndoStack;
    int32_t UndoPosition = -1;
    // The undo position at which the document is as its file holds it (as
    // opened or last saved); below -1 when no undo or redo can bring that
    // state back. Undo or redo to it takes the change mark away again.
    int32_t SavedUndoPosition = -1;
    // The document is as its file holds it: unchanged, at this position.
    void MarkUnchanged() {
        Modified = false;
        SavedUndoPosition = UndoPosition;
    }
    // Set while several steps are applied in a row: each skips the refresh,
    // which the caller runs once.
    bool UndoBatch = false;

    // --- Relinking and id upkeep ---
    // Re-resolves the cross references of a data type (0: all) in every
    // project. Without usage, the resources' usage is left to a roll-up
    // that the caller makes next.
    enum class Usage { Sum, LeaveToRun };
    void RelinkData(int code, Usage usage = Usage::Sum);
    // Places, task pools with their spans, assignments and supplies of
    // every project; the places and resources of the tasks and assignments
    // are looked up again unless a relink of everything just did.
    void RecalcPlaces(bool relinked = false);
    // Drops the cached pointers to the calendar (null: to any) of every
    // element of the document and its projects.
    void RecalcTaskPools(CCalendar* calendar) override;
    // Hands the recorded actuals to their tasks, assignments, resources and
    // week tasks: the current project's, or every project's in a document
    // of several.
    void DistributeActuals();
    // Gives an id to every element without one.
    void ClearArrayCaches();
    void ClearTaskMarks();

    // --- The document pass ---
    virtual void SerializeDocument(CVexoArchive& ar);
    // The settings record: snapshots, bookmarks and watches, value formats,
    // the saved item sets and the user bar rows; loading also takes the
    // server keys and the lock flags out of the property record.
    virtual void SerializeSettings(CVexoArchive& ar);
    // The forms record: the form controls and the tab names of each data
    // type (a load replaces the controls when it holds any).
    void SerializeForms(CVexoArchive& ar) { SerializeForms(ar, true); }
    // Empties the lists of the settings record and the places' value lists:
    // what a load merges into.
    void ClearSettings();
    // The server keys of the property record: login, database, project and
    // time stamp, the title that names them and the server flags.
    void ReadServerKeys();
    // What the projects' records ask of the document (DocumentSerialize.cpp).
    int GetSaveAsRevision() const override { return SaveAsRevision; }
    bool IsUndoRestoring() const override { return UndoRestore || UndoStore; }
    // A change marked outside a gesture, an undo or the refresh's upkeep is
    // held by no undo step: the saved state is then out of reach.
    void SetModifiedFlag(bool value = true) override;
    bool IsSnapshotPass() const override { return SnapshotImage; }
    bool IsSaveLogQuiet() const override { return AutoSaveInProgress || BackupInProgress || OpenedIntoOther; }
    // Reads the project of another document file into this document's
    // project list. A file that is being opened already further up (the
    // document itself, or one that names it back) is not opened again; a
    // file outside this document's folder is opened only after asking.
    bool OpenSubProject(CProject& placeholder, const std::wstring& path) override;
    void SerializeSettingsPart(int row, CVexoArchive& ar) override;
    // The lock flags from the property record: "1" and "0" as written now,
    // and the yes and no words that older files hold in any language.
    void ReadLockFlags();

    // Views read from a file are made by the view layer; without a maker a
    // file that holds views cannot be read.
    static void SetViewFactory(std::function<std::unique_ptr<CDocView>(CVexoDoc&)> factory);
    // A new view of this document from the view layer's maker; null without one.
    std::unique_ptr<CDocView> CreateView();

    // --- Members of the settings record ---
    std::vector<std::unique_ptr<CVexoSnapShot>> Snapshots;
    int32_t CurrentSnapshot = 0;
    std::vector<std::unique_ptr<CVexoBookMark>> Bookmarks;
    int32_t CurrentBookmark = -1;
    std::vector<std::unique_ptr<CVexoWatch>> Watches;
    std::vector<CVexoValueFormat> ValueFormats;
    std::vector<CVexoValueSymbolFormat> SymbolFormats;
    std::vector<CVexoValueFillFormat> FillFormats;
    std::vector<CVexoValueTextFormat> TextFormats;
    std::vector<CVexoValueLineFormat> LineFormats;
    std::vector<CVexoVPTItemArray> TreeItemSets;
    // The named filters: filter sets kept by their name for every part.
    std::vector<std::unique_ptr<CQFilterArray>> NamedFilters;
    std::vector<CUserDefBar> UserBars;
    int32_t UserBarsSetting = 0;
    std::vector<CUserDefBar> SecondUserBars;
    int32_t SecondUserBarsSetting = -1;
    // The stored login and database name a known server project; its copy
    // here is unchanged when the server's time stamp equals the stored one.
    bool ServerLoginKnown = false;
    bool ServerCopyUnchanged = false;

    // --- Members ---
    bool InternalDocument = false;
    CBaseData PropertyRecord;
    bool AutoSaveInProgress = false;
    std::wstring BackupPath;
    bool BackupInProgress = false;
    bool OpenedFromBackup = false;
    std::wstring AutoSavePath;
    // An autosave copy failed and the planner was told so: the next ticks
    // try again without a word, and the first that works says so.
    bool AutoSaveFailing = false;
    // Why the last write of a document file failed, as the save message
    // says it (a failed autosave shows it once rather than on every tick).
    std::wstring LastSaveFailure;
    std::wstring ServerTimeStamp;
    std::wstring ServerProjectIdText;
    int32_t ServerProjectId = 0;
    bool FromServer = false;
    // The document holds the reservation of its server project: closing it,
    // or saving it as a local file, ends the reservation.
    bool HoldsServerReservation = false;
    std::wstring ServerLogin;
    std::wstring ServerDatabase;
    // The server state of a server project: File Save goes to the server
    // while linked; a declined update or a read-only project refuses that
    // save. Run-time only: a file read back is not linked.
    bool ServerLinked = false;
    bool ServerUpdateDeclined = false;
    bool ServerReadOnly = false;
    // The server id of the project's root location.
    std::wstring ServerRootLocation;
    // Set when content arrived that no file holds yet (an insert through a
    // view, an import, a server project's planning data).
    bool UnsavedContent = false;
    CVexoDoc* MergeTarget = nullptr;
    TimeValue ContentStart = 0, ContentFinish = 0;
    TimeValue RangeStart = 0, RangeFinish = 0;
    uint32_t DayStartSeconds = 25200, DayEndSeconds = 57600;
    int32_t FirstWorkDay = 0, WorkDayCount = 5;
    CCalendar DocCalendar;
    std::vector<std::unique_ptr<CDocView>> Views;
    bool RefreshNeeded = false;
    bool Loading = false;
    // Pass options: callers set them around a pass.
    bool DragInProgress = false;
    // The chart drags that move elements hold it while they run.
    void SetDragFlag(uint8_t on) { DragInProgress = on != 0; }
    bool ImportFromFile = false;
    bool ModelDocument = false;
    bool FormsImport = false;
    bool PoolsOnly = false;
    bool UndoRestore = false;
    // Set while a whole-model step is read: the step relinks every project
    // once the read is done.
    bool RelinkAfterRestore = false;
    bool UndoStore = false;
    bool ProjectToOwnFile = false;
    bool SnapshotImage = false;
    bool ReplaceProjects = true;
    CProject* TargetProject = nullptr;
    bool OpenedIntoOther = false;
    bool AddViews = false;
    // Set while an undo step reads the document's views back.
    bool ViewsInPlace = false;
    bool MergeInProgress = false;
    CVexoDoc* BaseDocument = nullptr;
    // A second document to compare with (not owned): the graph draws its
    // series again with the values of the same elements there.
    CVexoDoc* ReferenceDocument = nullptr;
    std::array<std::vector<std::wstring>, 47> FormTabNames;
    // The document's own form controls, of every data type.
    FormControlList FormControls;
    // Appends copies of every own form control to `controls` and the page
    // names of `dataType` to `pages` (a dialog whose forms file gave none).
    void CopyFormControls(FormControlList& controls, std::vector<std::wstring>& pages, int dataType) const;
    std::vector<std::unique_ptr<CHoliday>> HolidayList;
    bool ReadOnly = false;
    bool MultiProject = false;
    bool LoadAccepted = false;
    bool PerProjectSave = true;
    bool RecoveryExcluded = false;
    bool RegisterRebuildPending = true;
    std::wstring CurrencySymbolText;
    // The password set in this session, or the one an older file held in
    // its old stored form; empty when the password is known only by its
    // verifier. Change it through SetPassword.
    std::wstring Password;
    // The salted verifier that the file stores in place of the password.
    std::string PasswordVerifier;
    bool PasswordChecked = false;
    // Sets the password (empty: none).
    void SetPassword(const std::wstring& password);
    bool HasPassword() const { return !Password.empty() || !PasswordVerifier.empty(); }
    // Whether the text is the password: exactly, but without regard to case
    // for a password of the old stored form, as older versions compared it.
    bool MatchesPassword(const std::wstring& entered) const;
    bool Rev281 = false;
    std::vector<CVexoDocumentRef> DocumentRefs;
    std::wstring KeyText;
    TimeValue LoadTime = 0;
    bool Saved = false;
    // Set when the file was read without parts of it (the Shift or Alt
    // key held while it was opened): such a document must not be saved
    // over its file.
    bool PartialLoad = false;
    // Set when the last load left out data that the password protects.
    bool ProtectedDataWithheld = false;
    // The folder of the file being saved, for multi-project saves.
    std::wstring SubProjectFolder;
    std::wstring SubProjectPath;
    bool SaveProjectsToOwnFiles = false;
    bool MoveSubProjects = false;
    CVexoVersion Version;
    // The path the document was read from, and what made its last load fail.
    std::wstring LoadedPath;
    std::wstring LastLoadError;
    // The exchange database file chosen for this document.
    std::wstring BrintaAccessPath;
    // The exchange database while an exchange runs.
    CExchangeLink BrintaLink;
    // Closes the exchange database; safe when it is closed already.
    void CloseBrintaAccessDB() noexcept { BrintaLink.Close(); }
    // The progress of the file load under way, which the user can stop (null
    // outside one); the projects of other files that it reads share it.
    CProgressMeter* LoadMeter = nullptr;
    // Set when the user stopped the last load.
    bool LoadCancelled = false;
    bool SerializationRunning = false;
    // Set when a project's own file, read inside the load of the document
    // that holds it, failed after its data began to join that document.
    bool NestedLoadFailed = false;
    // The last lock record read or written for the document's path.
    CLockRecord LockRecord;
    // Run-time only, never stored: the document was loaded from a project
    // of the ERP service, and that project's number (-1: none). Later
    // changes are sent back to that project.
    bool MirvoLinked = false;
    int32_t MirvoProjectId = -1;
    // The tenant of that project, in which the changes are sent.
    std::wstring MirvoTenantId;

    static bool EqualsPath(const std::wstring& a, const std::wstring& b);

    // "SaveAsRevision" of the settings: when positive, documents are written
    // with that revision (at most the current one).
    static int SaveAsRevision;

    // Upper bounds of a stored image: a larger raw length is damage.
    static constexpr uint64_t kMaxImageBytes = 0xFFFFFFFFull;
    // Commit attempts of a save before its error is reported.
    static constexpr int kCommitAttempts = 3;

protected:
    // --- Members of the order whose classes other layers and tasks provide ---
    // Each keeps its place in the pass; until its class exists it holds
    // nothing and stores nothing.
    // The registers, created on first use (answers null until they exist).
    virtual CBaseArray* GetRegister(int typeCode, int index);
    // A project's collection of a data-type code.
    virtual CBaseArray* ProjectCollection(CProject& project, int typeCode);
    // The document's effort pools.
    virtual CBaseArray* EffortPools() { return CVexoDocBase::GetDataArray(DataType::ProgressRow, -1); }
    // Empties a project's member lists.
    virtual void ClearProject(CProject& project);
    // The project's actuals part (the master project's part of the file, and
    // the project image of memory saves).
    virtual void SerializeProjectActuals(CProject& project, CVexoArchive& ar);
    // Whether reading a sub-project's record loaded it from its own file
    // into the project list.
    virtual bool ProjectLoadedFromOwnFile(CProject& /*project*/) { return false; }
    // The saved filter sets (the named filters), in the order kept; a load
    // appends what it reads.
    virtual uint32_t FilterSetCount() const { return static_cast<uint32_t>(NamedFilters.size()); }
    virtual void StoreFilterSets(CVexoArchive& ar);
    virtual void LoadFilterSets(CVexoArchive& ar, uint32_t count);
    // The form definitions: a load that holds controls replaces them (or,
    // merging, adds those not held yet).
    virtual uint32_t FormControlCount() const { return static_cast<uint32_t>(FormControls.size()); }
    virtual void StoreFormControls(CVexoArchive& ar);
    virtual void LoadFormControls(CVexoArchive& ar, uint32_t count, bool replace = true);
    // The project server's time stamp of a server project ("%Y-%m-%dT%H:%M:%S");
    // empty when the server cannot be asked. The installed server link
    // answers it.
    virtual std::wstring ServerTimeStampOf(const std::wstring& projectId);
    // After a load: the lookup indexes (the registers).
    virtual void RebuildLookupIndexes() { RebuildLookupIndexes(0, -1); }
    // The overload periods of a resource: the periods of its Overload kind
    // in which it is overloaded, each with its overload in pieces.
    virtual std::vector<OverloadPeriod> GetOverloadPeriods(CResourcePool& resource);
    void ReportOverloads();
    // Removes the task data that the password flags protect.
    virtual void WithholdTaskData(CProject& project, uint32_t flags);
    // Reads the password of `target` from its property record and asks for
    // it when the flags protect anything.
    void CheckPassword(CVexoDoc& target, bool prompt);

private:
    // --- Undo (DocumentUndo.cpp) ---
    bool UndoRecording() const;
    void DropRedoSteps();
    CUndoAddress AddressOf(CObject* target);
    CObject* Resolve(const CUndoAddress& address);
    std::vector<CBaseArray*> DocumentLists();
    static std::vector<CBaseArray*> ProjectLists(CProject& project);
    // Writes the state of a kind into a step's image, and reads it back.
    void WriteUndoState(CUndo& record, const CUndoTarget& target);
    void ReadUndoState(CUndo& record, const CUndoTarget& target, CVexoArchive& ar);
    CUndo* RecordImageStep(int kind, const CUndoTarget& target, const std::wstring* caption, bool dropRedo, bool push,
                           const std::function<void(CUndo&)>& fill, std::unique_ptr<CUndo>* built = nullptr);
    CUndoTarget ResolveStep(const CUndo& record);
    // Records a capture of R's target for the other direction; null when
    // nothing could be recorded.
    std::unique_ptr<CUndo> CaptureFor(CUndo& record, const CUndoTarget& target);
    enum class ApplyResult { Applied, Dropped, Failed };
    ApplyResult ApplyStep(int index, bool redo);
    // Applies one step that holds its target (a step of the stack, a part of
    // a group, a commit's part being put back): captures the other side,
    // loads, takes the capture over. A load that fails puts the capture back.
    ApplyResult ApplyRecord(CUndo& step, const CUndoTarget& target);
    ApplyResult ApplyGroup(CUndo& group, bool redo);
    // A step recorded for a commit's declaration (not stored), or null when
    // the declaration names nothing that exists.
    std::unique_ptr<CUndo> BuildFieldStep(CBaseData* object, int field, const std::wstring* caption);
    std::unique_ptr<CUndo> BuildOutlineStep(CHierArray* list, const std::wstring* caption);
    std::unique_ptr<CUndo> BuildTouchStep(const CEditTouch& touch);
    // What a task's field step keeps beside the field: 0 for a plain field.
    static uint32_t FieldStepParts(CBaseData* object, int field);
    // Whether a declared step's target reads now as the step holds it.
    bool StepUnchanged(CUndo& step);
    // An elements step takes the tasks made since it was recorded among its
    // members, so that applying it takes them away.
    void CompleteElementsStep(CUndo& step);
    // Whether an open gesture's declarations already hold this one.
    bool TouchCovered(const CEditTouch& touch) const;
    void RevertParts(size_t firstPart);
    // The gesture under way: its commits' declarations and the steps they
    // recorded (DocumentCommit.cpp).
    struct Gesture {
        struct Declared {
            CEditTouch Touch;
            std::vector<int> Ids;
        };
        std::vector<Declared> Touches;
        std::vector<std::unique_ptr<CUndo>> Parts;
        // Open commits (1: the outermost alone) and those of them that
        // record nothing.
        int Levels = 0;
        std::vector<bool> Recording;
        // Something was declared (also where nothing could be recorded), and
        // something of the model (not only views).
        bool Touched = false;
        bool Model = false;
        // The document's modified flag when the gesture began: a gesture put
        // back whole (a dialog left by Cancel) leaves it so.
        bool WasModified = false;
        // Something was declared that could not be recorded (undo off).
        bool Unrecorded = false;
        // The model's run values were a complete run's when it began.
        bool RunCurrent = false;
        // The first element declared: the refresh's changed object.
        CBaseData* Object = nullptr;
        // An operation inside asked for a refresh (with its hint and
        // flags): the push's refresh stands for it.
        bool RefreshAsked = false;
        int64_t Hint = 0;
        int AskedFlags = 0;
    };
    std::unique_ptr<Gesture> m_commit;
    // The tasks that the gestures since the last run touched, and whether
    // they are all that changed since: then the run reschedules only what
    // they can move (RecalcAll). A run asked for by anything but a push, a
    // declaration of more than tasks and every undo step apply make it
    // unknown until the next run.
    std::vector<CTask*> m_runTouched;
    bool m_runBounded = false;
    // Set by a push for the refresh it runs itself.
    bool m_pushRefresh = false;
    // Set for the refresh of an undo or redo that came back to the saved
    // state: it leaves the document unchanged.
    bool m_backAtSaved = false;
    // Set while the refresh's upkeep runs: what it marks follows the change
    // that asked for the refresh.
    bool m_inUpkeep = false;
    // Set while the upkeep of such a refresh runs the recalculation.
    bool m_runFromUpkeep = false;
    // Set while undo or redo applies steps that a refresh with a run ends:
    // a whole-model step leaves the resources' usage to that run's roll-up.
    bool m_applyRunFollows = false;
    // Whether the last step applied read the whole model and relinked
    // every project, with nothing applied after it.
    bool m_modelRelinked = false;
    // The image of the whole model that the last undo or redo read, kept
    // while the document is as that apply and its refresh left it: the next
    // apply of a whole-model step takes it as its capture instead of writing
    // the same model again. Anything that may change the document drops it.
    std::vector<uint8_t> m_appliedImage;
    // What the apply under way read, for the above once its batch ends.
    std::vector<uint8_t> m_readImage;
    // A capture to be taken as the image instead of writing the model.
    std::vector<uint8_t>* m_keptCapture = nullptr;
    // Whether each of the three images above holds a complete run's results.
    bool m_appliedRunResults = false, m_readRunResults = false, m_keptRunResults = false;
    // Whether the model's run values are those of a complete run over it, as
    // the refresh that ran one left them; dropped with the applied image.
    bool m_runCurrent = false;
    // Whether the last recalculation went through every project's passes.
    bool m_lastRunComplete = false;
    // Set when the last step of an undo or redo read a whole model that holds
    // a complete run's results: its refresh takes them instead of a run.
    bool m_takeImageRun = false;
    // What a run would leave beside the values that such an image holds.
    void TakeImageRun();
    // The ends of a recalculation: the document's own marks and ranges, then
    // the overloads told and the notice.
    void ModelRan();
    void EndRecalc(bool complete);
    // Whether the model's run values are as a complete run left them now.
    bool RunValuesCurrent() const;
    uint64_t m_keptCaptures = 0;
    // Set while the review asks and refreshes its fixes.
    bool m_reviewing = false;
    // The upkeep's extents: whether every project's are those of the
    // model as the last upkeep left it, and the options they were read
    // with. A bounded run then needs only its parts' extents again.
    void CalcExtents(bool recalculated, UpkeepReport& report);
    static uint32_t ExtentOptions();
    bool m_extentsCurrent = false;
    uint32_t m_extentOptions = 0;
    void NoteRunTouch(const CEditTouch& touch);
    std::vector<IDocumentListener*> m_listeners;
    std::vector<ListenOrder> m_listenOrders;  // beside m_listeners
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int ApplySteps(int n, bool redo);
    void ApplyField(CUndo& record, CBaseData* object);
    void ApplyOutline(CUndo& record, CHierArray* list);
    void AfterStateLoaded(CUndo& record, const CUndoTarget& target);
    void ForgetObjectTargets();
public:
    // The document may have changed since the last undo or redo: the next
    // apply writes its capture afresh, and no image made from here on holds
    // a run's results until a refresh runs one.
    void ForgetAppliedImage() {
        m_appliedImage = std::vector<uint8_t>();
        m_appliedRunResults = false;
        m_runCurrent = false;
    }
    // How many captures were the image of the apply before.
    uint64_t KeptCaptures() const { return m_keptCaptures; }
private:
    // The change stamps a step keeps beside its state, and their exchange
    // with the current ones when it applies.
    void RecordStamps(CUndo& record, CObject* target);
    void ExchangeStamps(CUndo& record, CObject* target);
    std::wstring DeriveAutoSavePath() const;
    void NoteAutoSaveResult(bool written, const std::wstring& where, const std::wstring& why);
    bool TakeLock(const std::wstring& path);
    bool HoldTargetLock(const std::wstring& target, bool newPath, bool& took);
    bool PrepareProjectFolder(const std::wstring& path);
    // The store pass of a multi-project document saved into another folder:
    // its projects go to files of their own there.
    void WriteProjectFiles();
    // The projects that the save under way wrote into files of their own.
    std::vector<CProject*> m_projectFilesWritten;
    void InitNewDocument();
    void ResetAfterFailedLoad();
    // An image of the document in the layout of the current revision, and
    // its reading back (false when that fails).
    struct BackupImage;
    std::unique_ptr<BackupImage> TakeBackup();
    bool RestoreBackup(BackupImage& backup);
    bool RestoringBackup = false;
    // The recalculation that ends a load also gives each project the spans
    // that the project's own read leaves to it.
    bool SpansAfterRun = false;
    void StorePass(CVexoArchive& ar);
    void LoadPass(CVexoArchive& ar);
    void LoadProjects(CVexoArchive& ar);
    void LoadIntoMergeTarget(CVexoArchive& ar);
    void LinkMasterLists();
    void SerializeMasterPart(CVexoArchive& ar);
    void SerializeFilterSets(CVexoArchive& ar);
    void SerializeProjectImage(CProject& project, CVexoArchive& ar);
    void SerializePayload(CVexoArchive& main, CProject* project, CDocView* view);
    void SerializeFieldSettingsOf(CBaseArray* collection, int typeCode, CVexoArchive& ar);
    CBaseArray* DocumentCollection(int code);
    void StoreViews(CVexoArchive& ar);
    void LoadViews(CVexoArchive& ar, bool discard);
    // Views read back into the list that shows them: a view already at an
    // index takes its record in place (a view on screen keeps its window),
    // further ones are made, surplus ones go.
    void ReadViewsInPlace(CVexoArchive& ar, CVexoDoc& owner, uint32_t n);
    void SerializeForms(CVexoArchive& ar, bool replace);
    void WithholdProtectedData();
    // The plain password that PasswordVerifier was made from, when this
    // session made it; a changed Password gets a new verifier at the save.
    std::wstring m_verifierSource;
    // The password came from a file in the old stored form.
    bool m_passwordOldForm = false;
    CProject* DataProject();

    // --- Registers (DocumentRegisters.cpp) ---
    void BuildTaskReg(int k);
    void BuildResReg(int k);
    void BuildProjReg(int k);
    void BuildPlaceReg(int k);
    std::array<std::unique_ptr<CRegArray>, 30> m_taskRegs;
    std::array<std::unique_ptr<CProjRegArray>, 30> m_projRegs;
    std::array<std::unique_ptr<CResRegArray>, 30> m_resRegs;
    std::array<std::unique_ptr<CPlaceRegArray>, 30> m_placeRegs;
};

}  // namespace lumora
