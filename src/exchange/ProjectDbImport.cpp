#include "exchange/ProjectDbImport.h"

#include <cstdio>

#include "document/VexoDoc.h"
#include "exchange/BrintaLink.h"
#include "exchange/CalendarXml.h"
#include "model/calendars/Calendar.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectDbRecords.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "platform/ExchangeDb.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::exchange {

namespace {

ProjectDbSettings g_settings;
OutsideDbSettings g_outside;

class CNoPicker : public IProjectPicker {
public:
    bool PickProject(const std::vector<ProjectEntry>&, bool, int32_t&) override { return false; }
};
CNoPicker g_noPicker;
IProjectPicker* g_picker = &g_noPicker;

std::wstring Text(int id, const wchar_t* english) {
    std::wstring t = LoadResString(id);
    return t.empty() ? std::wstring(english) : t;
}

void Fail(const std::wstring& what, const std::wstring& why) {
    ShowMessageBox(why.empty() ? what : what + L"\n\n" + why, Msg::Ok | Msg::IconError);
}

// The target project: the only project of a document without an imported
// plan, else a new one at the end of the list.
CProject& TargetProject(CVexoDoc& doc) {
    CProjectArray& projects = doc.Projects();
    if (projects.GetSize() == 0) doc.CreateDefaultProject();
    if (projects.GetSize() == 1 && !HasImportedContent(doc)) return *doc.GetProject(0);
    auto* project = new CProject;
    doc.AddProject(project);
    return *project;
}

void AddBaseCalendar(CVexoDoc& doc) {
    CCalArray& calendars = doc.Calendars();
    auto* calendar = new CCalendar;
    calendar->pArray = &calendars;
    std::wstring name = calendars.MakeUniqueName(L"Base");
    calendars.Add(calendar);
    calendar->SetFieldText(10, name);
}

}  // namespace

ProjectDbSettings& ProjectDb() { return g_settings; }
OutsideDbSettings& OutsideDb() { return g_outside; }

IProjectPicker& ProjectPicker() { return *g_picker; }
void SetProjectPicker(IProjectPicker* picker) { g_picker = picker ? picker : &g_noPicker; }

bool HasImportedContent(CVexoDoc& doc) {
    for (int i = 0; CProject* p = doc.GetProject(i); ++i)
        if (p->DbProjectId >= 0) return true;
    return false;
}

std::wstring ProjectDbConnection(const std::wstring& path) {
    return db::OdbcProperty(L"Driver", g_settings.Driver) + L";" + db::OdbcProperty(g_settings.FileProperty, path);
}

std::unique_ptr<db::CConnection> OpenProjectDatabase(const std::wstring& path) {
    return db::OpenOdbc(ProjectDbConnection(path), true);
}

std::wstring OutsideDbConnection(const OutsideDbSettings& s) {
    std::wstring text;
    auto add = [&text](const wchar_t* key, const std::wstring& value) {
        if (value.empty()) return;
        if (!text.empty()) text += L";";
        text += db::OdbcProperty(key, value);
    };
    add(L"DSN", s.Dsn);
    add(L"UID", s.User);
    add(L"APP", s.Application);
    add(L"WSID", s.Workstation);
    add(L"DATABASE", s.Database);
    return text;
}

std::unique_ptr<db::CConnection> OpenOutsideDatabase(const OutsideDbSettings& s) {
    return db::OpenOdbc(OutsideDbConnection(s), true, s.Password);
}

std::vector<ProjectEntry> ListProjects(db::CConnection& database, bool otherProduct) {
    std::vector<ProjectEntry> entries;
    if (otherProduct) {
        CBRINTABRT_PROJECTS rs(database);
        rs.Open();
        while (rs.Next()) {
            const double id = rs.Double(CBRINTABRT_PROJECTS::PROJ_ID);
            if (id == NoValue || !(id >= 0.0)) continue;
            char number[64];
            std::snprintf(number, sizeof number, "%f", id);
            const int32_t item = id > 2147483647.0 ? INT32_MAX : static_cast<int32_t>(id);
            entries.push_back({rs.Text(CBRINTABRT_PROJECTS::PROJ_NAME) + L" " + FromUtf8(number), item});
        }
        return entries;
    }
    CMSP_PROJECTS rs(database);
    rs.Open();
    while (rs.Next()) {
        const int32_t id = rs.Long(CMSP_PROJECTS::PROJ_ID);
        if (id >= 0) entries.push_back({rs.Text(CMSP_PROJECTS::PROJ_NAME), id});
    }
    return entries;
}

bool CopyChosenProject(db::CConnection& database, int32_t id, CProject& target) {
    CMSP_PROJECTS rs(database);
    rs.Open();
    while (rs.Next()) {
        if (rs.IsNull(CMSP_PROJECTS::PROJ_ID) || rs.Long(CMSP_PROJECTS::PROJ_ID) != id) continue;
        if (const TimeValue start = rs.Date(CMSP_PROJECTS::PROJ_INFO_START_DATE); start > 0) {
            target.SummaryTask.pArray = &target.Tasks;
            target.SummaryTask.SetMustStart(start, false);
            target.ProjectStart = start;
        }
        if (const TimeValue finish = rs.Date(CMSP_PROJECTS::PROJ_INFO_FINISH_DATE); finish > 0) target.ProjectFinish = finish;
        const TimeValue status = rs.Date(CMSP_PROJECTS::PROJ_INFO_STATUS_DATE);
        target.StatusTime = status > 0 ? status : target.GetStart();
        target.Name = rs.Text(CMSP_PROJECTS::PROJ_NAME);
        return true;
    }
    return false;
}

bool ImportFromDatabase(CVexoDoc& doc, db::CConnection& database, bool otherProduct, const ImportHooks& hooks) {
    std::vector<ProjectEntry> entries;
    try {
        entries = ListProjects(database, otherProduct);
    } catch (const db::CDbError& e) {
        Fail(Text(39420, L"The projects of the database cannot be read; the document is as it was."), e.Message());
        return false;
    }
    int32_t chosen = -1;
    // A cancel, or an OK with nothing chosen, ends the command.
    if (!ProjectPicker().PickProject(entries, otherProduct, chosen) || chosen < 0) return false;

    CEditCommit commit(&doc);
    commit.Model();
    const std::optional<projxml::Refusal> failed = projxml::ReadOrRefuse(doc, [&] {
        try {
            CProject& project = TargetProject(doc);
            AddBaseCalendar(doc);
            if (!otherProduct) CopyChosenProject(database, chosen, project);
            project.SourceProjectNo = chosen;
            // The mark of an imported plan, which the project's file does
            // not keep.
            project.DbProjectId = chosen;
            CImportIds ids;
            if (otherProduct) {
                LoadFromOutsideDatabase(project.Tasks, database, ids);
                LoadBrintaAssignments(project.Assignments, database, ids);
                LoadFromOutsideDatabase(project.Links, database, ids);
            } else {
                LoadFromMspDatabase(project.Tasks, database, ids);
                LoadFromMPD(doc.ResourcePools(), database, chosen, ids);
                LoadMSPAssignments(project.Assignments, database, ids);
                LoadFromMspDatabase(project.Links, database, ids);
            }
            project.SortByOutline(&project.Tasks);
            doc.RelinkData(0);
            doc.ClearArrayCaches();
        } catch (const db::CDbError& e) {
            throw projxml::Refusal{0, e.Message()};
        }
    });
    if (failed) {
        Fail(Text(39421, L"The project was not imported from the database; the document is as it was."), failed->reason);
        return false;
    }
    doc.SetModifiedFlag(true);
    doc.SetRecalcFlag(true);
    commit.Push(Text(39422, L"Import from project database"), Refresh::NoReview);
    if (hooks.afterImport) hooks.afterImport(doc);
    return true;
}

bool ImportProjectDatabase(CVexoDoc& doc, const ImportHooks& hooks) {
    if (doc.IsWriteProtected()) return false;
    std::wstring path;
    if (!ExchangeDialogs().AskOpenPath(Text(39423, L"Import a project database"),
                                       L"Project databases (*.mpd)|*.mpd|All files (*.*)|*.*", std::wstring(), path))
        return false;
    std::unique_ptr<db::CConnection> database;
    try {
        database = OpenProjectDatabase(path);
    } catch (const db::CDbError& e) {
        Fail(Text(39424, L"The project database cannot be opened; the document is as it was.") + L"\n\"" + path + L"\"",
             e.Message());
        return false;
    }
    return ImportFromDatabase(doc, *database, false, hooks);
}

}  // namespace lumora::exchange
