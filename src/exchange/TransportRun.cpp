#include "exchange/TransportRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "document/VexoDoc.h"
#include "exchange/CalendarXml.h"
#include "exchange/ProjectDbImport.h"
#include "exchange/TableExchange.h"
#include "model/core/Globals.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "platform/Exceptions.h"
#include "platform/ExchangeDb.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Effort.h"

namespace lumora::exchange {

namespace fs = std::filesystem;

namespace {

std::wstring Text(int id, const wchar_t* english) {
    std::wstring t = LoadResString(id);
    return t.empty() ? std::wstring(english) : t;
}

void Fail(const std::wstring& what, const std::wstring& why) {
    projxml::Report(what + (why.empty() ? L"" : L" " + why));
    ShowMessageBox(why.empty() ? what : what + L"\n\n" + why, Msg::Ok | Msg::IconError);
}

// The text form of a run, given back on every way out: no grouping and no
// unit names; an export writes coded fields as numbers, an import reads
// texts in the exchange form.
class RunSwitches {
public:
    explicit RunSwitches(bool import) : m_form(FormOf(import)) {}

private:
    static TextForm FormOf(bool import) {
        TextForm f = TextMode->With(&TextForm::UnitNames, false).With(&TextForm::Grouping, false);
        if (import) f.Exchange = true;
        else f.Numeric = true;
        return f;
    }
    TextFormScope m_form;
};

const std::wstring& TableOf(const CVexoTransport& t, int k) {
    return t.SlotTexts[static_cast<size_t>(TransportTargetType(k))];
}
const std::vector<CVexoTransportField>& MapsOf(const CVexoTransport& t, int k) {
    return t.FieldMaps[static_cast<size_t>(TransportTargetType(k))];
}

// The ODBC properties of a connection text, braced values kept whole.
std::vector<std::pair<std::wstring, std::wstring>> Properties(const std::wstring& text) {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t eq = at;
        while (eq < text.size() && text[eq] != L'=' && text[eq] != L';') ++eq;
        std::wstring key = text.substr(at, eq - at);
        if (eq >= text.size() || text[eq] == L';') {
            if (!Trim(key).empty()) out.emplace_back(key, std::wstring());
            at = eq + 1;
            continue;
        }
        size_t v = eq + 1;
        while (v < text.size() && text[v] == L' ') ++v;
        size_t end = v;
        if (end < text.size() && text[end] == L'{') {
            ++end;
            while (end < text.size()) {
                if (text[end] == L'}') {
                    if (end + 1 < text.size() && text[end + 1] == L'}') {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
        }
        while (end < text.size() && text[end] != L';') ++end;
        out.emplace_back(key, text.substr(eq + 1, end - eq - 1));
        at = end + 1;
    }
    return out;
}

std::wstring Unbraced(const std::wstring& raw) {
    std::wstring v = Trim(raw);
    if (v.size() >= 2 && v.front() == L'{' && v.back() == L'}') {
        std::wstring plain;
        for (size_t i = 1; i + 1 < v.size(); ++i) {
            plain += v[i];
            if (v[i] == L'}' && i + 2 < v.size() && v[i + 1] == L'}') ++i;
        }
        return plain;
    }
    return v;
}

bool IsAccessFile(const std::wstring& path) {
    const std::wstring lower = ToLower(path);
    auto ends = [&lower](const wchar_t* e) {
        const std::wstring s(e);
        return lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
    };
    return ends(L".mdb") || ends(L".accdb");
}

}  // namespace

CBaseArray* TransportTarget(CVexoDoc& doc, int k) {
    CProject* project = doc.GetProject(-1);
    switch (k) {
    case 0: return doc.GetProjectArray();
    case 1: return project ? &project->Tasks : nullptr;
    case 2: return project ? &project->Assignments : nullptr;
    case 3: return project ? &project->Links : nullptr;
    case 4: return &doc.TaskPools();
    case 5: return &doc.ResourcePools();
    case 6: return &doc.GetPlaceArray();
    case 7: return project ? &project->Efforts : nullptr;
    case 8: return project ? &project->Actuals : nullptr;
    default: return nullptr;
    }
}

int TransportTargetType(int k) {
    static constexpr int kTypes[kTransportTargets] = {DataType::Project,  DataType::Task,     DataType::Assignment,
                                                      DataType::Link,     DataType::TaskPool, DataType::Resource,
                                                      DataType::Place,    DataType::Effort,   DataType::PeriodValue};
    return k >= 0 && k < kTransportTargets ? kTypes[k] : 0;
}

int TableOption(const CVexoTransport& t) {
    if (t.FirstFlag && t.SecondFlag) return -1;
    if (t.FirstFlag) return 2;
    return t.SecondFlag ? 1 : 0;
}

void SetTableOption(CVexoTransport& t, int option) {
    if (option < 0 || option > 2) return;
    t.FirstFlag = option == 2;
    t.SecondFlag = option == 1;
}

TransportSettings& TransportSecrets() {
    static TransportSettings settings;
    return settings;
}

std::wstring WithoutPassword(const std::wstring& connection, std::wstring* password) {
    if (!IsOdbcConnection(connection)) return connection;
    std::wstring out;
    for (const auto& [key, value] : Properties(connection)) {
        const std::wstring k = Trim(key);
        if (EqualsNoCase(k, L"PWD") || EqualsNoCase(k, L"Password")) {
            if (password) *password = Unbraced(value);
            continue;
        }
        if (!out.empty()) out += L';';
        out += value.empty() ? key : key + L"=" + value;
    }
    return out;
}

bool IsOdbcConnection(const std::wstring& connection) {
    return db::OdbcHasKey(connection, L"DRIVER") || db::OdbcHasKey(connection, L"DSN") ||
           db::OdbcHasKey(connection, L"FILEDSN");
}

std::unique_ptr<db::CConnection> OpenTransportDatabase(const std::wstring& connection, bool write) {
    std::wstring password;
    const std::wstring text = WithoutPassword(connection, &password);
    if (password.empty()) password = TransportSecrets().Password;
    if (IsOdbcConnection(text)) return db::OpenOdbc(text, false, password);
    const std::wstring path = Trim(text);
    if (IsAccessFile(path)) return db::OpenOdbc(ProjectDbConnection(path), true, password);
    return write ? db::OpenOrCreateSqlite(path) : db::OpenSqlite(path, false);
}

void CheckTransport(CVexoDoc& doc, const CVexoTransport& t) {
    for (int k = 0; k < kTransportTargets; ++k) {
        const std::wstring& table = TableOf(t, k);
        if (table.empty() || !TransportTarget(doc, k)) continue;
        CheckName(table, L"table");
        CheckName(CutTableName(table), L"table");
        CheckMappings(MapsOf(t, k));
    }
}

bool ExportTransport(CVexoDoc& doc, CVexoTransport& t, db::CConnection& database) {
    try {
        CheckTransport(doc, t);
    } catch (const db::CDbError& e) {
        Fail(Text(39440, L"The transport was not run; nothing was written."), e.Message());
        return false;
    }
    RunSwitches switches(false);
    const int option = TableOption(t);
    for (int k = 0; k < kTransportTargets; ++k) {
        CBaseArray* c = TransportTarget(doc, k);
        const std::wstring& table = TableOf(t, k);
        if (!c || table.empty()) continue;
        try {
            const std::vector<WrittenColumn> columns = WrittenColumns(*c, MapsOf(t, k));
            // A table is written whole or not at all.
            database.Begin();
            if (option == 2) {
                CreateTable(database, *c, table, columns);
            } else if (TableExists(database, table)) {
                if (option == 1) ClearTable(database, table);
            } else {
                CreateTable(database, *c, table, columns);
            }
            InsertRows(database, *c, table, columns, t.DurationUnit);
            database.Commit();
        } catch (const db::CDbError& e) {
            database.Rollback();
            Fail(Text(39441, L"The transport stopped at a table; the tables before it are written.") + L"\n\"" + table + L"\"",
                 e.Message());
            return false;
        }
    }
    return true;
}

bool ImportTransport(CVexoDoc& doc, CVexoTransport& t, db::CConnection& database, const TransportHooks& hooks) {
    if (doc.IsWriteProtected()) return false;
    try {
        CheckTransport(doc, t);
    } catch (const db::CDbError& e) {
        Fail(Text(39442, L"The transport was not run; the document is as it was."), e.Message());
        return false;
    }
    const int option = TableOption(t);
    std::vector<int> read;
    std::vector<std::wstring> unreadable;
    CEditCommit commit(&doc);
    commit.Model();
    std::optional<projxml::Refusal> failed;
    {
        RunSwitches switches(true);
        failed = projxml::ReadOrRefuse(doc, [&] {
            try {
                for (int k : kImportOrder) {
                    CBaseArray* c = TransportTarget(doc, k);
                    const std::wstring& table = TableOf(t, k);
                    if (!c || table.empty()) continue;
                    std::wstring why;
                    if (ReadTable(database, *c, table, MapsOf(t, k), t.DurationUnit, nullptr, &why)) read.push_back(k);
                    else unreadable.push_back(L"\"" + table + L"\": " + why);
                }
                if (CProject* project = doc.GetProject(-1)) {
                    project->ResolveLoadedReferences(true);
                    doc.GetPlaceArray().Sort();
                    doc.RelinkData(0);
                    doc.ClearArrayCaches();
                    // The commit's upkeep runs the schedule when the document
                    // runs it at all: a run here too would be done twice.
                    if (!doc.AutoCalc) project->Recalculate();
                } else {
                    doc.GetPlaceArray().Sort();
                    doc.RelinkData(0);
                    doc.ClearArrayCaches();
                }
            } catch (const db::CDbError& e) {
                throw projxml::Refusal{0, e.Message()};
            }
        });
    }
    if (failed) {
        Fail(Text(39443, L"The transport was not imported; the document and the tables are as they were."), failed->reason);
        return false;
    }
    doc.SetModifiedFlag(true);
    doc.SetRecalcFlag(true);
    commit.Push(Text(39444, L"Transport import"), Refresh::NoReview);
    if (hooks.afterImport) hooks.afterImport(doc);
    // The sources go only now that their rows are in the document.
    if (option == 1 || option == 2) {
        for (int k : read) {
            const std::wstring& table = TableOf(t, k);
            if (option == 1) ClearTable(database, table);
            else DropTable(database, table);
        }
    }
    if (!unreadable.empty()) {
        std::wstring list;
        for (size_t i = 0; i < unreadable.size() && i < 20; ++i) list += (i ? L"\n" : L"") + unreadable[i];
        Fail(Text(39445, L"Errors found! These tables could not be read and were left as they are:"), list);
    }
    return true;
}

bool RunTransport(CVexoDoc& doc, CVexoTransport& t, bool import, const TransportHooks& hooks) {
    const std::wstring& connection = ConnectionOf(t);
    if (Trim(connection).empty()) return false;
    std::unique_ptr<db::CConnection> database;
    try {
        database = OpenTransportDatabase(connection, !import || TableOption(t) != 0);
    } catch (const db::CDbError& e) {
        Fail(Text(39446, L"The transport's database cannot be opened; nothing was changed.") + L"\n\"" +
                 WithoutPassword(connection) + L"\"",
             e.Message());
        return false;
    }
    return import ? ImportTransport(doc, t, *database, hooks) : ExportTransport(doc, t, *database);
}

bool SaveTransportFile(const std::wstring& path, CVexoTransport& t) {
    // The file never keeps a password.
    std::wstring password;
    const std::wstring connection = ConnectionOf(t);
    ConnectionOf(t) = WithoutPassword(connection, &password);
    if (!password.empty()) {
        TransportSecrets().Password = password;
        if (TransportSecrets().Remember) TransportSecrets().Remember(password);
    }
    std::vector<uint8_t> bytes;
    try {
        CVexoArchive out;
        t.Serialize(out);
        bytes = out.Bytes();
    } catch (const std::exception& e) {
        Fail(Text(39447, L"The transport file was not saved; the old file is kept.") + L"\n\"" + path + L"\"", FromUtf8(e.what()));
        return false;
    }
    const fs::path target = PathOf(path);
    fs::path partial = target;
    partial += ".partial";
    bool ok = false;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (out) out.flush();
        ok = static_cast<bool>(out);
    }
    std::error_code ec;
    if (ok) {
        fs::rename(partial, target, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(partial, ec);
        Fail(Text(39447, L"The transport file was not saved; the old file is kept.") + L"\n\"" + path + L"\"", {});
        return false;
    }
    return true;
}

bool LoadTransportFile(const std::wstring& path, CVexoTransport& t) {
    constexpr std::uintmax_t kMaxFile = 64u << 20;
    std::error_code ec;
    const fs::path file = PathOf(path);
    const std::uintmax_t size = fs::file_size(file, ec);
    std::wstring why;
    if (ec) why = L"the file cannot be read";
    else if (size > kMaxFile) why = L"the file is too large for a transport";
    std::vector<uint8_t> bytes;
    if (why.empty()) {
        std::ifstream in(file, std::ios::binary);
        bytes.resize(static_cast<size_t>(size));
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) why = L"the file cannot be read";
    }
    if (why.empty()) {
        try {
            CVexoTransport read;
            CVexoArchive in(std::move(bytes));
            read.Serialize(in);
            // The duration unit is no part of the file: the transport keeps its own.
            t.Version = read.Version;
            t.SlotTexts = read.SlotTexts;
            t.FieldMaps = read.FieldMaps;
            t.FirstFlag = read.FirstFlag;
            t.SecondFlag = read.SecondFlag;
            t.FirstValue = read.FirstValue;
            t.SecondValue = read.SecondValue;
            t.ThirdValue = read.ThirdValue;
            ConnectionOf(t) = read.SecondText;
            FileOf(t) = path;
            ConnectionOf(t) = WithoutPassword(ConnectionOf(t));
            return true;
        } catch (const CArchiveException&) {
            why = L"the file is no transport or is damaged";
        } catch (const std::exception& e) {
            why = FromUtf8(e.what());
        }
    }
    Fail(Text(39448, L"The transport file cannot be loaded; the transport is as it was.") + L"\n\"" + path + L"\"", why);
    return false;
}

std::vector<std::wstring> TransportFiles(const std::wstring& folder, size_t limit) {
    std::vector<std::wstring> files;
    std::error_code ec;
    for (fs::directory_iterator it(PathOf(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (!it->is_regular_file(ec)) continue;
        std::wstring ext = ToLower(TextOf(p.extension()));
        if (ext == L".ptr") files.push_back(TextOf(p));
    }
    std::sort(files.begin(), files.end());
    if (files.size() > limit) files.resize(limit);
    return files;
}

}  // namespace lumora::exchange
