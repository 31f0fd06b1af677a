// The document pass: one walk over a document archive that writes or reads
// the document-wide collections, the projects, the property record with the
// lock flags and the password, the filter sets, the document references, the
// milestones, the document calendar, the views, the forms, the settings
// record, the key text and the embedded items, each member in the archive of
// the revision that introduced it.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "document/VexoDoc.h"
#include "model/records/Filter.h"
#include "model/core/Globals.h"
#include "model/records/FormControl.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Exceptions.h"
#include "platform/FilePath.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/PasswordVerifier.h"
#include "platform/Progress.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/Actuals.h"

namespace lumora {

bool AskDocumentPassword(const std::wstring& prompt, std::wstring& password);
std::string DecryptDocumentPassword(const std::string& hex);

namespace {

std::function<std::unique_ptr<CDocView>(CVexoDoc&)>& ViewFactory() {
    static std::function<std::unique_ptr<CDocView>(CVexoDoc&)> factory;
    return factory;
}

// The archive of a revision stream when it is linked and the archive's
// revision is `from` or above; null otherwise.
CVexoArchive* Rev(CVexoArchive& ar, CVexoArchive::Link link, int32_t from) { return ar.LinkAbove(link, from - 1); }

[[noreturn]] void CountAboveLimit() { throw CFileException(CFileException::badSeek); }


// Document-wide collections of the order, by data-type code, with the
// archive and the first revision of each.
struct CollectionRow {
    int code;
    int link;  // -1: the main archive
    int32_t from;
};
constexpr int kEffortPool = -17;  // effort pools have no data-type code of their own
constexpr CollectionRow kCollections[] = {
    {DataType::TaskPool, -1, 49},          {DataType::Resource, -1, 49},
    {DataType::Calendar, -1, 49},          {kEffortPool, CVexoArchive::Rev153, 157},
    {DataType::Area, CVexoArchive::Rev200, 200}, {DataType::Place, CVexoArchive::Rev200, 242},
    {DataType::SupplyPool, CVexoArchive::Rev256, 262}, {DataType::WeekTaskPool, CVexoArchive::Rev300, 315},
};

CVexoArchive* ArchiveOf(CVexoArchive& ar, const CollectionRow& row) {
    if (!ar.Above(row.from - 1)) return nullptr;
    return row.link < 0 ? &ar : ar.GetLink(static_cast<CVexoArchive::Link>(row.link));
}

// A project that was read may name resources and task pools that the
// document lacks: the check after the opening looks for them.
void RaisePoolChecks(CProject& project) {
    project.Tasks.PoolCheckPending = true;
    project.Assignments.PoolCheckPending = true;
}

// The yes word of any of the program's languages, or a non-zero number.
bool StoredFlagIsSet(const std::wstring& text) {
    static const wchar_t* yes[] = {L"1", L"YES", L"TRUE", L"KYLLÄ", L"JA", L"ДА", L"TOSI"};
    const std::wstring up = ToUpper(Trim(text));
    if (up.empty()) return false;
    for (const wchar_t* y : yes) {
        if (up == y) return true;
    }
    if (up == ToUpper(LoadResString(34093))) return true;
    return LeadingInteger(up) != 0;
}

struct LockKey {
    const wchar_t* name;
    bool CVexoDocBase::*flag;
};
const LockKey kLockKeys[] = {{L"LockedHours", &CVexoDocBase::LockedHours},
                             {L"LockedPcs", &CVexoDocBase::LockedPcs},
                             {L"LockedCosts", &CVexoDocBase::LockedCosts},
                             {L"LockedUnitHour", &CVexoDocBase::LockedUnitHour},
                             {L"UpdateActual", &CVexoDocBase::UpdateActual}};

}  // namespace

void CVexoDoc::SetViewFactory(std::function<std::unique_ptr<CDocView>(CVexoDoc&)> factory) {
    ViewFactory() = std::move(factory);
}

std::unique_ptr<CDocView> CVexoDoc::CreateView() { return ViewFactory() ? ViewFactory()(*this) : nullptr; }

void CopyViewState(CDocView& source, CDocView& target) {
    CVexoArchive out;
    out.LinkAllToSelf();
    source.SerializeView(out);
    CVexoArchive in(out.TakeBytes());
    in.LinkAllToSelf();
    target.SerializeView(in);
}

bool CVexoDoc::CopyViewsFrom(CVexoDoc& base) {
    if (&base == this) return false;
    std::vector<CDocView*> states;
    for (auto& view : base.Views) states.push_back(view.get());
    return RestoreViews(nullptr, states);
}

bool CVexoDoc::RestoreViews(CDocView* keep, const std::vector<CDocView*>& states) {
    if (states.empty() || !ViewFactory()) return false;
    const auto kept = std::find_if(Views.begin(), Views.end(), [keep](const auto& v) { return keep && v.get() == keep; });
    // Every state is read into a view of its own first: one that cannot be
    // handed on leaves the document as it was.
    std::vector<std::unique_ptr<CDocView>> made;
    try {
        for (CDocView* state : states) {
            std::unique_ptr<CDocView> view = state ? CreateView() : nullptr;
            if (!view) return false;
            CopyViewState(*state, *view);
            made.push_back(std::move(view));
        }
        if (kept != Views.end()) CopyViewState(*made.front(), **kept);
    } catch (const std::exception&) {
        return false;
    }
    if (kept != Views.end()) made.front() = std::move(*kept);
    Views = std::move(made);
    return true;
}

CBaseArray* CVexoDoc::DocumentCollection(int code) {
    if (code == DataType::Calendar) return m_calendars.get();
    if (code == kEffortPool) return EffortPools();
    return CVexoDocBase::GetDataArray(code, -1);
}

void CVexoDoc::SerializeFieldSettingsOf(CBaseArray* collection, int /*code*/, CVexoArchive& ar) {
    // A collection that this build does not hold yet has no block.
    if (collection) collection->SerializeFieldSettings(ar, false);
}

void CVexoDoc::ReadLockFlags() {
    // An absent key reads as an empty text: the flag is clear.
    for (const auto& key : kLockKeys) {
        std::wstring value;
        PropertyRecord.FindProperty(key.name, value, true);
        this->*key.flag = StoredFlagIsSet(value);
    }
}

// --- The pass ---

void CVexoDoc::SerializeDocument(CVexoArchive& ar) {
    ValueGuard<bool> running(SerializationRunning, true);
    if (ar.Above(280)) {
        Rev281 = true;
        if (MergeTarget && ar.IsLoading()) MergeTarget->Rev281 = true;
    }
    if (ar.IsStoring()) {
        // A failed store must reach the save, which reports it; the document
        // stays as it is.
        Version.SetCurrent();
        Version.Revision = std::min<int32_t>(SaveAsRevision > 0 ? SaveAsRevision : CVexoVersion::CurrentRevision,
                                             CVexoVersion::CurrentRevision);
        ar.SetVersion(Version);
        Saved = true;
        StorePass(ar);
        return;
    }
    // The document that the load changes is kept as an image first, so
    // that a file refused halfway leaves it as it was.
    CVexoDoc& changed = MergeTarget ? *MergeTarget : *this;
    // A project's own file read inside the load of the document that holds
    // it: that outer load keeps the image and puts the document back. Put
    // back here, it would free the project whose record is being read.
    const bool nested = MergeTarget && MergeTarget->SerializationRunning;
    NestedLoadFailed = false;
    std::unique_ptr<BackupImage> backup = RestoringBackup || nested ? nullptr : changed.TakeBackup();
    try {
        if (MergeTarget) {
            LoadIntoMergeTarget(ar);
            ar.FinishLoads();
            if (!LoadAccepted && backup) changed.RestoreBackup(*backup);
            return;
        }
        ar.SetVersion(Version);
        for (CVexoArchive* link : ar.Links) {
            if (link) link->SetVersion(Version);
        }
        LoadTime = TIME::Now();
        Saved = true;
        LoadPass(ar);
        // Images inflated while the pass read them are checked whole before
        // the backup goes.
        ar.FinishLoads();
    } catch (const std::exception& e) {
        // Damaged data can also end in an error of the standard library (a
        // length, a conversion); the document goes back all the same.
        if (RestoringBackup) throw;
        // The user is told the file is damaged; what the reader met, which
        // may name internal streams, goes to the log.
        WriteLog(Format(L"Load of %s refused: %s", PathName, e.what()));
        LoadAccepted = false;
        if (nested) {
            // The outer load reports it, once.
            NestedLoadFailed = true;
            return;
        }
        LastLoadError = LoadResString(35642);
        if (!backup || !changed.RestoreBackup(*backup)) changed.ResetAfterFailedLoad();
    } catch (const CCancelled&) {
        // Stopped by the user: put back as a refused file is, told nothing.
        if (RestoringBackup) throw;
        WriteLog(Format(L"Load of %s stopped by the user", PathName));
        LastLoadError.clear();
        LoadAccepted = false;
        LoadCancelled = true;
        if (nested) return;
        if (!backup || !changed.RestoreBackup(*backup)) changed.ResetAfterFailedLoad();
    }
}

struct CVexoDoc::BackupImage {
    std::unique_ptr<CVexoArchiveSet> set;
    std::vector<uint8_t> master;  // the master project's record, when there is one
    bool hadMaster = false;
    bool multi = false;
    CPropertyBag properties;
    std::array<std::vector<std::wstring>, 47> tabs;
    std::wstring password, verifierSource;
    std::string verifier;
    bool oldForm = false;
    int32_t passwordFlags = 0;
    bool passwordGiven = true, passwordChecked = false;
};

std::unique_ptr<CVexoDoc::BackupImage> CVexoDoc::TakeBackup() {
    auto image = std::make_unique<BackupImage>();
    const CVexoVersion version = Version;
    const int saveAs = SaveAsRevision;
    SaveAsRevision = 0;
    image->set = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
    image->set->SetDocument(this);
    // An image of the document's own: no save stamps, no save-log entry.
    image->set->Main().UndoImageFlag = 1;
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) image->set->Stream(k).UndoImageFlag = 1;
    // Storing writes the lock flags and the password into the property
    // record, and reading fills empty tab lists: both are given back as
    // they were.
    image->properties = PropertyRecord.Properties;
    image->tabs = FormTabNames;
    image->multi = MultiProject;
    image->password = Password;
    image->verifier = PasswordVerifier;
    image->verifierSource = m_verifierSource;
    image->oldForm = m_passwordOldForm;
    image->passwordFlags = PasswordFlags;
    image->passwordGiven = PasswordGiven;
    image->passwordChecked = PasswordChecked;
    try {
        ValueGuard<bool> snapshot(SnapshotImage, false), undo(UndoStore, false);
        StorePass(image->set->Main());
        if (MasterProject) {
            CVexoArchive ar;
            ar.Document = this;
            ar.UndoImageFlag = 1;
            ar.Links = image->set->Main().Links;
            MasterProject->Serialize(ar);
            image->master = ar.TakeBytes();
            image->hadMaster = true;
        }
    } catch (const CException&) {
        image.reset();
    }
    if (image) PropertyRecord.Properties = image->properties;
    SaveAsRevision = saveAs;
    Version = version;
    return image;
}

bool CVexoDoc::LoadOrKeep(const std::function<void()>& load) {
    std::unique_ptr<BackupImage> before = TakeBackup();
    if (!before) return false;
    const bool accepted = LoadAccepted;
    const bool modified = Modified;
    std::vector<bool> logged;
    for (CBaseData* d : *m_projects) logged.push_back(static_cast<CProject*>(d)->SaveLogWritten);
    bool loaded = false;
    try {
        LoadAccepted = true;
        load();
        loaded = LoadAccepted;
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) {
        if (RestoreBackup(*before)) {
            // No new opening of the projects: the save log goes on as it stood.
            for (size_t k = 0; k < logged.size() && k < static_cast<size_t>(m_projects->GetSize()); ++k)
                static_cast<CProject*>(m_projects->GetAt(static_cast<int>(k)))->SaveLogWritten = logged[k];
            // A refused file changed nothing, so the change mark stays as it was.
            SetModifiedFlag(modified);
        } else {
            ResetAfterFailedLoad();
        }
        LoadAccepted = accepted;
    }
    return loaded;
}

bool CVexoDoc::RestoreBackup(BackupImage& backup) {
    std::array<std::optional<std::vector<uint8_t>>, CVexoArchive::kLinkCount> streams;
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) streams[static_cast<size_t>(k)] = backup.set->Stream(k).Bytes();
    auto set = CVexoArchiveSet::ForLoad(backup.set->Main().Bytes(), streams, CVexoVersion::CurrentRevision);
    set->SetDocument(this);
    set->Main().UndoImageFlag = 1;
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) set->Stream(k).UndoImageFlag = 1;
    // The image is read with neutral pass options and without questions;
    // the password state is the one the document had before the load.
    struct Saved {
        bool importFromFile, modelDocument, formsImport, poolsOnly, undoRestore, snapshot, replace, addViews,
            openedInto;
        CVexoDoc* merge;
        CProject* target;
        CVexoVersion version;
    } saved{ImportFromFile, ModelDocument, FormsImport, PoolsOnly, UndoRestore, SnapshotImage, ReplaceProjects,
            AddViews, OpenedIntoOther, MergeTarget, TargetProject, Version};
    ImportFromFile = ModelDocument = FormsImport = PoolsOnly = UndoRestore = SnapshotImage = AddViews = false;
    ReplaceProjects = true;
    MergeTarget = nullptr;
    TargetProject = nullptr;
    RestoringBackup = true;
    bool ok = true;
    delete MasterProject;
    MasterProject = nullptr;
    try {
        Version = set->Main().GetVersion();
        // The settings lists take what they read in addition to what they
        // hold: the image gives them back whole.
        ClearSettings();
        SerializeDocument(set->Main());
        if (backup.hadMaster) {
            MasterProject = new CProject;
            MasterProject->pArray = m_projects.get();
            MasterProject->Actuals.Document = this;
            CVexoArchive ar(backup.master);
            ar.Document = this;
            ar.UndoImageFlag = 1;
            ar.SetVersion(set->Main().GetVersion());
            ar.Links = set->Main().Links;
            MasterProject->Serialize(ar);
            LinkMasterLists();
        }
    } catch (const CException&) {
        ok = false;
    }
    RestoringBackup = false;
    PropertyRecord.Properties = backup.properties;
    FormTabNames = backup.tabs;
    MultiProject = backup.multi;
    ImportFromFile = saved.importFromFile;
    ModelDocument = saved.modelDocument;
    FormsImport = saved.formsImport;
    PoolsOnly = saved.poolsOnly;
    UndoRestore = saved.undoRestore;
    SnapshotImage = saved.snapshot;
    ReplaceProjects = saved.replace;
    AddViews = saved.addViews;
    OpenedIntoOther = saved.openedInto;
    MergeTarget = saved.merge;
    TargetProject = saved.target;
    Password = backup.password;
    PasswordVerifier = backup.verifier;
    m_verifierSource = backup.verifierSource;
    m_passwordOldForm = backup.oldForm;
    PasswordFlags = backup.passwordFlags;
    PasswordGiven = backup.passwordGiven;
    PasswordChecked = backup.passwordChecked;
    Version = saved.version;
    return ok;
}

void CVexoDoc::ResetAfterFailedLoad() {
    delete MasterProject;
    MasterProject = nullptr;
    MultiProject = false;
    DeleteContents();
    // A new untitled document: one project, the default calendars.
    m_projects->RemoveAll();
    m_milestones->RemoveAll();
    m_calendars->RemoveAll();
    DocumentRefs.clear();
    NamedFilters.clear();
    PropertyRecord.Properties.clear();
    Views.clear();
    InitNewDocument();
    OnNewDocument();
    LoadAccepted = false;
    SetPassword(std::wstring());
    PasswordFlags = 0;
    PasswordGiven = true;
}

void CVexoDoc::StorePass(CVexoArchive& ar) {
    // A reader numbers the calendars 1, 2, 3, ... in list order: every
    // calendar reference is written numbered that way. In memory the ids
    // stay as they were, which the undo steps' images hold.
    struct CompactedWhileStored {
        CVexoDoc& doc;
        std::vector<std::pair<int32_t, int32_t>> changes;
        ~CompactedWhileStored() {
            for (auto& c : changes) std::swap(c.first, c.second);
            doc.RenumberCalendars(changes);
        }
    } compacted{*this, CompactCalendarIds()};
    if (!ar.Above(48)) {
        // The old layout: one project and its field settings.
        if (m_projects->IsEmpty()) AddProject(new CProject);
        GetProject(0)->Serialize(ar);
        if (ar.Above(24) && !ar.Above(64)) m_projects->SerializeFieldSettings(ar, false);
    } else {
        for (const auto& row : kCollections) {
            if (CVexoArchive* a = ArchiveOf(ar, row)) {
                if (CBaseArray* c = DocumentCollection(row.code)) c->SerializeAll(*a);
            }
        }
        if (CVexoArchive* a = Rev(ar, CVexoArchive::Rev200, 243)) *a << static_cast<uint8_t>(MasterProject ? 1 : 0);
        // The projects were moved once: later images of the document move
        // nothing again. The backup image of a save is taken before its
        // projects move: only the document's own file moves them.
        if (m_projects->GetSize() > 1 && !SubProjectFolder.empty() && SaveProjectsToOwnFiles && !UndoStore &&
            !SnapshotImage && !BackupInProgress) {
            WriteProjectFiles();
            MoveSubProjects = false;
        }
        ar << static_cast<int32_t>(m_projects->GetSize());
        for (CBaseData* p : *m_projects) p->Serialize(ar);
        SerializeMasterPart(ar);
    }
    if (SnapshotImage) return;
    if (ar.Above(64)) m_projects->SerializeFieldSettings(ar, false);
    // Lock flags as "1" and "0", which every language reads back.
    {
        TextFormScope neutral(&TextForm::Storage, true);
        for (const auto& key : kLockKeys) PropertyRecord.SetProperty(key.name, BoolToText(this->*key.flag));
    }
    // Only a salted verifier of the password is stored; the old property
    // stays, empty, so that older versions find no password to read.
    if (!Password.empty() && (PasswordVerifier.empty() || m_verifierSource != Password)) {
        PasswordVerifier = MakePasswordVerifier(ToUtf8(Password));
        m_verifierSource = Password;
        m_passwordOldForm = false;
    } else if (Password.empty() && !m_verifierSource.empty()) {
        // The password set in this session was taken away again.
        PasswordVerifier.clear();
        m_verifierSource.clear();
    }
    PropertyRecord.SetProperty(L"Password", std::wstring());
    PropertyRecord.SetProperty(L"PasswordVerifier", FromUtf8(PasswordVerifier));
    PropertyRecord.SetProperty(L"PasswordFlag", Format(L"%lu", static_cast<unsigned long>(static_cast<uint32_t>(PasswordFlags))));
    CVexoArchive* record = ar.Above(189) ? Rev(ar, CVexoArchive::Rev153, 190) : ar.Above(186) ? &ar : nullptr;
    if (record) {
        PropertyRecord.Serialize(*record);
        SerializeFilterSets(*record);
    }
    if (CVexoArchive* a = Rev(ar, CVexoArchive::Rev153, 156)) {
        *a << static_cast<uint32_t>(DocumentRefs.size());
        for (auto& r : DocumentRefs) *a << r.Text << r.Flag << r.Number;
    }
    if (ar.Above(95)) SerializeMilestones(ar);
    if (UndoStore) return;
    if (ar.Above(109)) DocCalendar.Serialize(ar);
    StoreViews(ar);
    if (ar.Above(93)) SerializeForms(ar, false);
    SerializeSettings(ar);
    if (CVexoArchive* a = Rev(ar, CVexoArchive::Rev300, 302)) *a << KeyText;
    // Embedded items: none on this platform.
    ar << static_cast<uint32_t>(0);
}

void CVexoDoc::WriteProjectFiles() {
    for (CBaseData* d : *m_projects) {
        auto* p = static_cast<CProject*>(d);
        if (p->LoadedFromFile && !MoveSubProjects) continue;
        // The project is linked to the file it was written to: the document
        // then stores where it lives, and reading the document finds it.
        const std::wstring oldPath = p->File;
        if (p->CopyToMasterProject(ProjectFileName(SubProjectFolder, *p), true, oldPath))
            m_projectFilesWritten.push_back(p);
        else
            WriteLog(Format(L"The project %s was not written to a file of its own", p->Code));
    }
}

void CVexoDoc::SerializeMasterPart(CVexoArchive& ar) {
    // A reader makes a master project of every file with two or more
    // projects; a document of several projects without one stores its first
    // project's part in its place.
    CProject* master = MasterProject;
    if (!master && ar.IsStoring() && m_projects->GetSize() >= 2) master = GetProject(0);
    // A whole-document undo step reads its projects back as they were, and
    // makes no master project of them: the first project's part follows
    // them as the store wrote it, else the rest of the image is read out of
    // place.
    if (!master && !ar.IsStoring() && RestoringBackup && RelinkAfterRestore && m_projects->GetSize() >= 2)
        master = GetProject(0);
    if (!master) return;
    CVexoArchive* a200 = Rev(ar, CVexoArchive::Rev200, 235);
    if (!a200) return;
    SerializeProjectActuals(*master, *a200);
    if (!ar.Above(236)) return;
    for (int code : {DataType::Task, DataType::Assignment, DataType::Effort})
        SerializeFieldSettingsOf(ProjectCollection(*master, code), code, *a200);
    for (int code : {DataType::Place, DataType::TaskPool, DataType::Resource})
        SerializeFieldSettingsOf(CVexoDocBase::GetDataArray(code, -1), code, *a200);
}

void CVexoDoc::SerializeFilterSets(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(FilterSetCount());
        StoreFilterSets(ar);
        return;
    }
    uint32_t n = 0;
    ar >> n;
    if (n > 10000) CountAboveLimit();
    // A document's own load (a file, an undo image) replaces its sets.
    NamedFilters.clear();
    LoadFilterSets(ar, n);
}

namespace {

// The ids that a load of places changed hold only for the projects read in
// the same pass.
struct ForgetLoadedPlaceIds {
    CPlaceArray& places;
    ~ForgetLoadedPlaceIds() { places.ClearLoadedIds(); }
};

}  // namespace

void CVexoDoc::CopyDocumentCollectionsFrom(CVexoDoc& source) {
    auto out = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
    out->SetDocument(&source);
    for (const auto& row : kCollections) {
        if (CVexoArchive* a = ArchiveOf(out->Main(), row)) {
            if (CBaseArray* c = source.DocumentCollection(row.code)) c->SerializeAll(*a);
        }
    }
    std::array<std::optional<std::vector<uint8_t>>, CVexoArchive::kLinkCount> streams;
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) streams[static_cast<size_t>(k)] = out->Stream(k).Bytes();
    auto in = CVexoArchiveSet::ForLoad(out->Main().Bytes(), streams, CVexoVersion::CurrentRevision);
    in->SetDocument(this);
    ForgetLoadedPlaceIds forget{GetPlaceArray()};
    for (const auto& row : kCollections) {
        if (CVexoArchive* a = ArchiveOf(in->Main(), row)) {
            if (CBaseArray* c = DocumentCollection(row.code)) {
                c->Document = this;
                c->SerializeAll(*a);
            }
        }
    }
}

void CVexoDoc::LoadPass(CVexoArchive& ar) {
    ForgetLoadedPlaceIds forget{GetPlaceArray()};
    // The recalculation below runs every project once; a run at the end of
    // each project's read would only be repeated by it.
    const bool runFollows = AutoCalc && !RestoringBackup && !UndoRestore && !SnapshotImage;
    ValueGuard<bool> oneRun(RunFollowsLoad, runFollows);
    // RelinkData below, or the undo step that reads a whole model, relinks
    // every project read here; a project whose read ends in a run of its own
    // (a backup image with automatic calculation) links its resources first.
    const bool relinkFollows = RelinkAfterRestore || (!SnapshotImage && !UndoRestore && (runFollows || !AutoCalc));
    if (!ar.Above(48)) {
        CProject* first = GetProject(0);
        if (!first) {
            AddProject(new CProject);
            first = GetProject(0);
        }
        {
            ValueGuard<bool> relink(RelinkFollowsLoad, relinkFollows);
            first->Serialize(ar);
        }
        if (ar.Above(24) && !ar.Above(64)) m_projects->SerializeFieldSettings(ar, false);
    } else {
        if (ReplaceProjects) {
            m_projects->RemoveAll();
        }
        for (const auto& row : kCollections) {
            if (CVexoArchive* a = ArchiveOf(ar, row)) {
                if (CBaseArray* c = DocumentCollection(row.code)) {
                    c->Document = this;
                    if (row.code == DataType::Place) c->Project = GetProject(0);
                    c->SerializeAll(*a);
                }
            }
        }
        if (PoolsOnly && !ModelDocument) return;
        {
            ValueGuard<bool> relink(RelinkFollowsLoad, relinkFollows);
            LoadProjects(ar);
        }
        SerializeMasterPart(ar);
    }
    if (SnapshotImage) return;
    if (ar.Above(64)) m_projects->SerializeFieldSettings(ar, false);
    CVexoArchive* record = ar.Above(189) ? Rev(ar, CVexoArchive::Rev153, 190) : ar.Above(186) ? &ar : nullptr;
    if (record) {
        PropertyRecord.Serialize(*record);
        CheckPassword(*this, true);
        SerializeFilterSets(*record);
    }
    RegisterRebuildPending = true;
    RebuildLookupIndexes();
    if (CVexoArchive* a = Rev(ar, CVexoArchive::Rev153, 156)) {
        uint32_t n = 0;
        *a >> n;
        if (n > 1000) CountAboveLimit();
        a->CheckCount(n, 6);
        DocumentRefs.clear();
        for (uint32_t i = 0; i < n; ++i) {
            CVexoDocumentRef r;
            *a >> r.Text >> r.Flag >> r.Number;
            DocumentRefs.push_back(r);
        }
    }
    if (ar.Above(95)) SerializeMilestones(ar);
    if (UndoRestore) return;
    if (ar.Above(109)) DocCalendar.Serialize(ar);
    // The recalculation below ends with the resources' usage summed
    // (by its runs or by itself): a sum here would only be made again.
    RelinkData(0, AutoCalc && !RestoringBackup ? Usage::LeaveToRun : Usage::Sum);
    // The document's own image holds the results of its runs.
    if (!RestoringBackup) {
        CounterGuard relookup(CalendarCacheBypass);
        ValueGuard<bool> spans(SpansAfterRun, runFollows);
        RecalcAll();
    }
    ClearArrayCaches();
    if (MessageHost().IsAltDown()) {
        // A diagnostic open without the views and settings.
        PartialLoad = true;
        ReadOnly = true;
        return;
    }
    LoadViews(ar, ImportFromFile || FormsImport);
    if (ar.Above(93)) SerializeForms(ar, !(ImportFromFile || FormsImport));
    SerializeSettings(ar);
    if (CVexoArchive* a = Rev(ar, CVexoArchive::Rev300, 302)) *a >> KeyText;
    uint32_t items = 0;
    ar >> items;
    // Embedded items cannot be shown here; they are the last member. With
    // none, the archive must end here: bytes left over mean that the file's
    // layout is not the one its record names.
    if (items == 0 && ar.Remaining() != 0)
        throw CArchiveException(CArchiveException::badSchema, "the document holds more than its layout");
    WithholdProtectedData();
}

void CVexoDoc::LoadProjects(CVexoArchive& ar) {
    bool multi = false;
    if (CVexoArchive* a = Rev(ar, CVexoArchive::Rev200, 243)) *a >> multi;
    uint32_t n = 0;
    ar >> n;
    // Every project takes bytes of the archive.
    ar.CheckCount(n, 8);
    // The document's collections name the first project; the projects read
    // replace the ones they named.
    auto nameFirstProject = [this] {
        CProject* first = GetProject(0);
        for (int code : {DataType::TaskPool, DataType::Resource, DataType::Place, DataType::Area, DataType::SupplyPool,
                         DataType::WeekTaskPool}) {
            if (CBaseArray* a = CVexoDocBase::GetDataArray(code, -1)) a->Project = first;
        }
        m_calendars->Project = first;
    };
    if (RestoringBackup) {
        // The document's own image: every project as it was.
        for (uint32_t i = 0; i < n; ++i) {
            auto* project = new CProject;
            AddProject(project);
            project->Serialize(ar);
        }
        if (m_projects->IsEmpty()) AddProject(new CProject);
        nameFirstProject();
        return;
    }
    if (n >= 2) multi = true;
    CProgressScope progress(*this, 1, static_cast<int>(n), multi);
    if (multi) {
        delete MasterProject;
        MasterProject = new CProject;
        MasterProject->pArray = m_projects.get();
        MasterProject->Actuals.Document = this;
        MasterProject->ProjType = 2;
    }
    for (uint32_t i = 0; i < n; ++i) {
        progress.Step(static_cast<int>(i) + 1);
        CProject* project = nullptr;
        bool added = false;
        std::unique_ptr<CProject> fresh;
        if (ReplaceProjects) {
            fresh = std::make_unique<CProject>();
            project = fresh.get();
            project->pArray = m_projects.get();
            project->Actuals.Document = this;
            if (!multi) {
                AddProject(fresh.release());
                added = true;
            }
        } else {
            project = GetProject(0);
            if (!project) {
                AddProject(new CProject);
                project = GetProject(0);
            }
        }
        project->Serialize(ar);
        RaisePoolChecks(*project);
        SubProjectPath.clear();
        if (n > 1 && project->File.empty()) {
            // A project of a combined document lives in a file of its own;
            // one without a file is not kept.
            if (ReplaceProjects && added) m_projects->RemoveItem(project, false);
            continue;
        }
        if (!project->File.empty()) {
            project->SubProjectNo = static_cast<int32_t>(i) + 1;
            multi = true;
        }
        if (!ReplaceProjects) continue;
        if (!project->File.empty() && !SnapshotImage) {
            if (n > 1 && m_projects->GetSize() >= static_cast<int>(i) + 1) {
                m_projects->GetProject(static_cast<int>(i))->SubProjectNo = static_cast<int32_t>(i) + 1;
            }
            // The project's own file gave the list its project; this record
            // is not kept.
            if (added) m_projects->RemoveItem(project, false);
            continue;
        }
        if (!added) AddProject(fresh.release());
    }
    MultiProject = multi || MasterProject != nullptr;
    progress.End();
    if (m_projects->IsEmpty()) AddProject(new CProject);
    LinkMasterLists();
    nameFirstProject();
}

// The projects of a combined document take their field settings from the
// master project's lists.
void CVexoDoc::LinkMasterLists() {
    if (!MasterProject) return;
    for (CBaseData* d : *m_projects) {
        auto* p = static_cast<CProject*>(d);
        p->Tasks.Master = &MasterProject->Tasks;
        p->Assignments.Master = &MasterProject->Assignments;
    }
}

void CVexoDoc::LoadIntoMergeTarget(CVexoArchive& ar) {
    CVexoDoc& target = *MergeTarget;
    ForgetLoadedPlaceIds forget{target.GetPlaceArray()};
    for (CVexoArchive* link : ar.Links) {
        if (link) link->SetVersion(Version);
    }
    ar.SetVersion(Version);
    ValueGuard<bool> merging(target.MergeInProgress, true);
    ValueGuard<bool> mergeLoad(target.MergeLoad, true);
    if (TargetProject) {
        // One sub-project read again from its own file: the file's pools
        // are read and dropped.
        ValueGuard<bool> discard(target.DiscardReading, true);
        for (const auto& row : kCollections) {
            if (CVexoArchive* a = ArchiveOf(ar, row)) {
                if (CBaseArray* c = target.DocumentCollection(row.code)) c->SerializeAll(*a);
            }
        }
        bool multi = false;
        if (CVexoArchive* a = Rev(ar, CVexoArchive::Rev200, 243)) *a >> multi;
        uint32_t n = 0;
        ar >> n;
        if (n >= 2) {
            LoadAccepted = false;
        } else if (n == 1) {
            ClearProject(*TargetProject);
            TargetProject->Serialize(ar);
        }
        TargetProject = nullptr;
        return;
    }
    for (const auto& row : kCollections) {
        if (CVexoArchive* a = ArchiveOf(ar, row)) {
            if (CBaseArray* c = target.DocumentCollection(row.code)) {
                c->Document = &target;
                c->SerializeAll(*a);
            }
        }
    }
    bool multi = MasterProject != nullptr;
    if (CVexoArchive* a = Rev(ar, CVexoArchive::Rev200, 243)) *a >> multi;
    uint32_t n = 0;
    ar >> n;
    if (n >= 2 || (target.MultiProject && multi)) {
        LoadAccepted = false;
        WriteLog(Format(L"Project file %s refused: it holds %u projects", PathName, n));
        // The file's pools have joined the target's already. Read inside the
        // target's own load, it is a refused file, so that the outer load
        // puts the whole document back; alone, this load's image does.
        if (target.SerializationRunning)
            throw CArchiveException(CArchiveException::genericException, "a project's own file holds more than one project");
        return;
    }
    ar.CheckCount(n, 8);
    for (uint32_t i = 0; i < n; ++i) {
        auto* project = new CProject;
        target.AddProject(project);
        project->Serialize(ar);
        RaisePoolChecks(*project);
    }
    if (ar.Above(64)) target.m_projects->SerializeFieldSettings(ar, false);
    CVexoArchive* record = ar.Above(189) ? Rev(ar, CVexoArchive::Rev153, 190) : ar.Above(186) ? &ar : nullptr;
    if (record) {
        target.PropertyRecord.Serialize(*record);
        CheckPassword(target, !OpenedIntoOther);
        uint32_t sets = 0;
        *record >> sets;
        if (sets > 10000) CountAboveLimit();
        target.LoadFilterSets(*record, sets);
    }
    if (CVexoArchive* a = Rev(ar, CVexoArchive::Rev153, 156)) {
        uint32_t m = 0;
        *a >> m;
        if (m > 1000) CountAboveLimit();
        a->CheckCount(m, 6);
        for (uint32_t i = 0; i < m; ++i) {
            CVexoDocumentRef r;
            *a >> r.Text >> r.Flag >> r.Number;
            target.DocumentRefs.push_back(r);
        }
    }
    if (ar.Above(95)) target.SerializeMilestones(ar);
}

// The password of `target`, taken from its property record.
void CVexoDoc::CheckPassword(CVexoDoc& target, bool prompt) {
    std::wstring stored, verifier, flag;
    target.PropertyRecord.FindProperty(L"PasswordVerifier", verifier);
    target.SetPassword(std::wstring());
    if (IsPasswordVerifier(ToUtf8(verifier))) {
        target.PasswordVerifier = ToUtf8(verifier);
    } else if (target.PropertyRecord.FindProperty(L"Password", stored) && !stored.empty()) {
        // An older file: the password in its old stored form. It becomes a
        // verifier at the next save.
        target.Password = FromCp1252(DecryptDocumentPassword(ToCp1252(stored)));
        target.m_passwordOldForm = !target.Password.empty();
    }
    target.PasswordFlags = target.PropertyRecord.FindProperty(L"PasswordFlag", flag, true)
                               ? static_cast<int32_t>(static_cast<uint32_t>(LeadingInteger(flag)))
                               : 0;
    if (!target.HasPassword() || target.PasswordFlags == 0 || RestoringBackup) return;
    target.PasswordGiven = false;
    target.PasswordChecked = true;
    if (prompt) {
        CProject* last = target.GetLastProject();
        CProject* first = target.GetProject(0);
        CProject* named = &target != this ? last : first;
        const std::wstring text = named ? named->Code + L" " + named->Name : std::wstring();
        std::wstring entered;
        if (AskDocumentPassword(text, entered)) {
            if (target.MatchesPassword(entered)) {
                target.PasswordGiven = true;
            } else {
                LoadMessageBox((target.PasswordFlags & 0x1) ? 34877 : 34878, Msg::Ok | Msg::IconError);
            }
        }
    }
    if (!target.PasswordGiven && (target.PasswordFlags & 0x1)) {
        target.ClearContents(&target != this);
        if (&target != this) target.AddDefaultCalendar();
        // Refused as the user's choice, not as a damaged file: the wrong
        // password was told already, a Cancel needs no message.
        throw CCancelled();
    }
}

void CVexoDoc::WithholdProtectedData() {
    if (PasswordGiven) return;
    const uint32_t flags = static_cast<uint32_t>(PasswordFlags);
    if (flags & 0x1FFC) {
        PasswordFlags = static_cast<int32_t>(flags | 0x2);
        // What is left must never replace the file that holds it all.
        PartialLoad = true;
        ProtectedDataWithheld = true;
    }
    ClearProtectedData(flags);
}

void CVexoDoc::ClearProtectedData(uint32_t flags) {
    if (CProject* first = GetProject(0)) WithholdTaskData(*first, flags);
    // Tasks hold plain pointers to their pools and places: every project's
    // let go of those that go first (assignments let go of their resources
    // as the collection empties).
    for (CBaseData* d : *m_projects) {
        CProject& project = *static_cast<CProject*>(d);
        for (int i = 0; i < project.Tasks.GetSize(); ++i) {
            CTask* task = project.Tasks.GetTask(i);
            if (flags & 0x400) task->SetTaskPool(nullptr);
            if (flags & 0x1000) task->ClearPlace();
        }
    }
    struct Drop {
        uint32_t bit;
        int code;
    };
    for (const Drop& d : {Drop{0x200, DataType::Assignment}, Drop{0x400, DataType::TaskPool},
                          Drop{0x800, DataType::Resource}, Drop{0x1000, DataType::Place}}) {
        if (!(flags & d.bit)) continue;
        CBaseArray* a = d.code == DataType::Assignment && GetProject(0) ? ProjectCollection(*GetProject(0), d.code)
                                                                         : CVexoDocBase::GetDataArray(d.code, -1);
        if (a) a->RemoveAll();
    }
}

// --- What the projects' records ask of the document ---

void CVexoDoc::SerializeProjectActuals(CProject& project, CVexoArchive& ar) { project.SerializeSettings(ar); }

void CVexoDoc::SerializeSettingsPart(int row, CVexoArchive& ar) {
    switch (row) {
        // The two texts of the money display: the text after totals and the
        // currency symbol.
        case 10: ar.Io(CurrencyText).Io(CurrencySymbolText); break;
        case 11: SerializeForms(ar, true); break;
        case 14: DocCalendar.Serialize(ar); break;
        case 15: SerializeSettings(ar); break;
        case 17: SerializeMilestones(ar); break;
        default: break;
    }
}

namespace {

// The files whose projects are being read into documents right now, from
// the outermost document inwards.
std::set<std::wstring>& FilesBeingOpened() {
    static std::set<std::wstring> files;
    return files;
}

struct OpeningGuard {
    std::vector<std::wstring> added;
    void Add(const std::wstring& path) {
        if (FilesBeingOpened().insert(path).second) added.push_back(path);
    }
    ~OpeningGuard() {
        for (const auto& p : added) FilesBeingOpened().erase(p);
    }
};

}  // namespace

bool CVexoDoc::OpenSubProject(CProject& placeholder, const std::wstring& path) {
    const std::wstring target = CanonicalPath(path);
    const std::wstring own = PathName.empty() ? std::wstring() : CanonicalPath(PathName);
    // A document that names itself, or a file that names back a document
    // being opened, would be read without end.
    if (target == own || FilesBeingOpened().count(target)) {
        WriteLog(Format(L"Sub-project %s not opened: it is already being opened", path));
        return false;
    }
    // Only files beside the document open without asking.
    const std::wstring folder = own.empty() ? std::wstring() : FolderOfPath(own);
    if (folder.empty() || FolderOfPath(target) != folder) {
        if (ShowMessageBox(Format(LoadResString(34956), path), Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
            return false;
    }
    OpeningGuard guard;
    if (!own.empty()) guard.Add(own);
    guard.Add(target);
    auto sub = std::make_unique<CVexoDoc>();
    sub->MergeTarget = this;
    sub->OpenedIntoOther = true;
    SubProjectPath = path;
    CProject* before = GetLastProject();
    sub->LoadMeter = LoadMeter;
    const bool opened = sub->OpenFile(path, true, true);
    // Stopping one project's file stops the whole load; a project's file
    // found damaged after its data began to join refuses it.
    if (sub->LoadCancelled) throw CCancelled();
    if (sub->NestedLoadFailed)
        throw CArchiveException(CArchiveException::genericException, "a project's own file is damaged");
    CProject* last = GetLastProject();
    if (opened && last && last != before && last != &placeholder) {
        last->File = path;
        last->LoadedFromFile = true;
    }
    return true;
}

// --- Views and forms ---

void CVexoDoc::StoreViews(CVexoArchive& ar) {
    CVexoDoc& owner = BaseDocument ? *BaseDocument : *this;
    ar << static_cast<uint32_t>(owner.Views.size());
    for (auto& v : owner.Views) v->SerializeView(ar);
}

void CVexoDoc::LoadViews(CVexoArchive& ar, bool discard) {
    uint32_t n = 0;
    ar >> n;
    if (discard && n > 1000) CountAboveLimit();
    ar.CheckCount(n, 1);
    CVexoDoc& owner = BaseDocument ? *BaseDocument : *this;
    if (n > 0 && !ViewFactory() && !(ViewsInPlace && !discard && !AddViews && n <= owner.Views.size()))
        throw CArchiveException(CArchiveException::badClass, "no views can be read here");
    if (ViewsInPlace && !discard && !AddViews) {
        ReadViewsInPlace(ar, owner, n);
        return;
    }
    if (!discard && !AddViews) owner.Views.clear();
    CProgressScope progress(*this, 1, static_cast<int>(n));
    for (uint32_t i = 0; i < n; ++i) {
        progress.Step(static_cast<int>(i) + 1);
        // Views read for another document are made for it.
        std::unique_ptr<CDocView> view = ViewFactory()(owner);
        if (!view) throw CArchiveException(CArchiveException::badClass, "no views can be read here");
        WriteLog(Format(L"Serializing view %d!", static_cast<int>(i)));
        view->SerializeView(ar);
        if (!discard) owner.Views.push_back(std::move(view));
    }
}

void CVexoDoc::ReadViewsInPlace(CVexoArchive& ar, CVexoDoc& owner, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        if (i < owner.Views.size()) {
            owner.Views[i]->SerializeView(ar);
            continue;
        }
        std::unique_ptr<CDocView> view = CreateView();
        if (!view) throw CArchiveException(CArchiveException::badClass, "no views can be read here");
        view->SerializeView(ar);
        owner.Views.push_back(std::move(view));
    }
    if (owner.Views.size() > n) owner.Views.resize(n);
}

void CVexoDoc::SerializeForms(CVexoArchive& ar, bool replace) {
    CVexoArchive* a300 = Rev(ar, CVexoArchive::Rev300, 309);
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(FormControlCount());
        StoreFormControls(ar);
        if (ar.Above(101)) {
            for (int t = 0; t <= 16; ++t) SerializeStringList(ar, FormTabNames[static_cast<size_t>(t)]);
        }
        if (a300) {
            for (int t = 22; t <= 46; ++t) SerializeStringList(*a300, FormTabNames[static_cast<size_t>(t)]);
        }
        return;
    }
    uint32_t n = 0;
    ar >> n;
    LoadFormControls(ar, n, replace);
    if (ar.Above(101)) {
        for (int t = 0; t <= 16; ++t) SerializeStringList(ar, FormTabNames[static_cast<size_t>(t)]);
    }
    if (a300) {
        for (int t = 22; t <= 46; ++t) SerializeStringList(*a300, FormTabNames[static_cast<size_t>(t)]);
    }
    auto fill = [this](int t) {
        auto& list = FormTabNames[static_cast<size_t>(t)];
        if (list.empty()) list.push_back(LoadResString(714));
    };
    for (int t = 0; t <= 16; ++t) fill(t);
    if (a300) {
        for (int t = 22; t <= 46; ++t) fill(t);
    }
}

}  // namespace lumora
