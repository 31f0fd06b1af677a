// A plan imported from the desktop scheduler's project database file (an
// Access file, ".mpd") through unixODBC: the user picks the file and one of
// its projects, and that project's tasks, resources, assignments and links
// come into the document as one undo step of the whole model.
//
// The file goes to the driver as a property of its own, braced, never
// spliced into the connection text. The driver (mdbtools by default) and
// the name of its file property are settings. A cancel at the file or at
// the project changes nothing; a database that cannot be read gives one
// message and leaves the document as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumora {
class CProject;
class CVexoDoc;
namespace db {
class CConnection;
}
}  // namespace lumora

namespace lumora::exchange {

struct ProjectDbSettings {
    // The ODBC driver of project database files.
    std::wstring Driver = L"MDBTools";
    // The connection property that names the file for that driver.
    std::wstring FileProperty = L"DBQ";
};
ProjectDbSettings& ProjectDb();

// The connection text of a file: the driver and the file, each its own
// property, braced where the value needs it.
std::wstring ProjectDbConnection(const std::wstring& path);
// Opens the file read-only; raises db::CDbError.
std::unique_ptr<db::CConnection> OpenProjectDatabase(const std::wstring& path);

// The other scheduling product's database through a data source: every
// value from settings, the password from the secret store. The password
// goes to the driver as its own property and never into a message.
struct OutsideDbSettings {
    std::wstring Dsn, User, Application, Workstation, Database;
    std::wstring Password;
};
OutsideDbSettings& OutsideDb();
// The connection text without the password.
std::wstring OutsideDbConnection(const OutsideDbSettings& s);
std::unique_ptr<db::CConnection> OpenOutsideDatabase(const OutsideDbSettings& s);

// One entry of the project picker.
struct ProjectEntry {
    std::wstring Text;
    int32_t Id = -1;
};
// The projects of the database in their stored order, each whose PROJ_ID
// is 0 or more: the desktop scheduler's by name, the other product's by
// name, a blank and the id with six decimals. Raises db::CDbError.
std::vector<ProjectEntry> ListProjects(db::CConnection& database, bool otherProduct);
// The picker's OK with a target: the project's name, start (with its
// summary task's MustStart), finish and status date from the row of that
// id in [MSP_PROJECTS]; a status date of 0 or less takes the start. False,
// copying nothing, when no row has the id. Raises db::CDbError.
bool CopyChosenProject(db::CConnection& database, int32_t id, CProject& target);

// The project picker: shows the entries, answers the chosen id (-1 for an
// OK without a choice); false for Cancel. The window side installs its
// dialog; tests install a script. With none installed every pick is
// cancelled.
class IProjectPicker {
public:
    virtual ~IProjectPicker() = default;
    virtual bool PickProject(const std::vector<ProjectEntry>& entries, bool otherProduct, int32_t& chosen) = 0;
};
IProjectPicker& ProjectPicker();
void SetProjectPicker(IProjectPicker* picker);

// Whether a project of the document holds a plan imported from a project
// database in this session (a second import then goes into a new
// project). The mark is the project's database id, which its file does
// not keep.
bool HasImportedContent(CVexoDoc& doc);

struct ImportHooks {
    // After an import that changed the document.
    std::function<void(CVexoDoc&)> afterImport;
};
// Command 33985. True when a project was imported.
bool ImportProjectDatabase(CVexoDoc& doc, const ImportHooks& hooks = {});
// The import after the file is chosen (the command's steps from the
// database on). `otherProduct` reads the other product's tables of the
// database instead, which no command offers.
bool ImportFromDatabase(CVexoDoc& doc, db::CConnection& database, bool otherProduct, const ImportHooks& hooks = {});

}  // namespace lumora::exchange
