// Problem reports: a user's description with a complete copy of the plan,
// kept as one row of a report table in the report database, and what the
// report browser does with those rows.
//
// The report table's columns (ID, Length, ActPage, OrigLength, Company,
// SerialCode, UserName, Password, GroupName, EMail, Name, Hidden, vxmFile,
// vxmRTF, then ReservedByID, ReservedBy, ReservedTime, LastAccess and
// LastSaved) are always named in the statements. `UserName` holds the time
// of the row's last write ("%d.%m.%y %H:%M"), not a user.
//
// The table's name comes from the settings and is spliced into every
// statement, so it must be a plain identifier, and is quoted besides; any
// other name is refused before a connection is made. Ids, flags, texts and
// the two long columns are bound values. Each change runs in a transaction
// of its own: a rewritten report (edit, replace) deletes and inserts
// together, and a new report's id is found and taken in one transaction.
//
// The stored log (vxmRTF) is an 8-byte little-endian count N, then one zlib
// stream of N bytes: the report's RTF as UTF-16LE with a terminating zero.
// It is outside input: a count above kMaxLogBytes, or a stream that does not
// inflate to exactly N bytes, is refused. The stored plan (vxmFile) is a
// whole document file image, read only through the document's own reader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/core/Time.h"

namespace lumora {
class CVexoDoc;
namespace db {
class CConnection;
}
}  // namespace lumora

namespace lumora {

// One listed report in the browser's collection (its id is the row's ID).
class CProblem : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CProblem)
public:
    CProblem();
    ~CProblem() override;
    // After the base: the three integers, six texts (Name is not stored),
    // the hidden byte, then the plan image and the log image, each as a
    // 32-bit count and its bytes.
    void Serialize(CVexoArchive& ar) override;
    int GetTypeCode(std::wstring* name = nullptr) override;

    int32_t Length = 0, ActPage = 0, OrigLength = 0;
    std::wstring Company, SerialCode, UserName, Password, GroupName, EMail, Name;
    bool Hidden = false;
    std::vector<uint8_t> PlanImage, LogImage;
};

class CProblemArray : public CHierArray {
public:
    CProblemArray();
    ~CProblemArray() override;
    int GetFieldCount() override { return 22; }
    CBaseData* NewElement() override;
    CProblem* GetProblem(int i) const { return static_cast<CProblem*>(GetAt(i)); }
};

}  // namespace lumora

namespace lumora::exchange {

constexpr wchar_t kDefaultReportTable[] = L"QumoProblems";
// The table name that means: no report database.
constexpr wchar_t kNoReportTable[] = L"No DBProblems";
constexpr wchar_t kReportTableSuffix[] = L"Problems";
// A table whose name holds this has no Hidden column and is listed whole.
constexpr wchar_t kHiddenlessMarker[] = L"Archive";
// Entries of the table list offered only with "ProblemsNoLimits".
constexpr const wchar_t* kRestrictedTables[] = {L"Test", L"Demo"};
// The description: written up to kNameWritten characters, read up to
// kNameRead.
constexpr size_t kNameWritten = 7999, kNameRead = 3999;
constexpr uint64_t kMaxLogBytes = uint64_t{64} << 20;
constexpr wchar_t kReportTimePattern[] = L"%d.%m.%y %H:%M";
// The program's version text in report heads.
constexpr wchar_t kReportVersion[] = L"1.0.279.0";

// A refused request (a bad table name, a damaged log or plan): nothing was
// changed.
class CProblemError : public std::runtime_error {
public:
    explicit CProblemError(std::wstring text) : std::runtime_error("problem report refused"), Text(std::move(text)) {}
    std::wstring Text;
};

// Whether the name is a plain identifier ([A-Za-z_][A-Za-z0-9_]*).
bool IsReportTableName(const std::wstring& name);

// The entries of the table list "ProblemsDBs" (names without the suffix):
// ";" alone gives one empty entry, a text without ";" one entry, any other
// its pieces, empty ones included. Without noLimits the first empty entry
// and the first of each restricted name are dropped.
std::vector<std::wstring> ReportTableEntries(const std::wstring& setting, bool noLimits);

// The stored form of a log, and back. Decoding refuses (false, `error`
// set, `text` empty) a count above kMaxLogBytes or a stream that does not
// inflate to exactly the count.
std::vector<uint8_t> EncodeReportLog(const std::wstring& rtf);
bool DecodeReportLog(const std::vector<uint8_t>& stored, std::wstring& text, std::wstring& error);

// The report database's connection from the settings. `Connection` is an
// ODBC connection string, or the OLE DB form of older installations
// (Provider=...; Data Source; Initial Catalog; Workstation ID), which is
// turned into one for `Driver`. A connection to the SQL Server driver
// always requires encryption with the server's certificate checked; a
// `Login` connects as that user with `Password` (which never stands in the
// string), none by the driver's Kerberos login.
struct ProblemDbSettings {
    std::wstring Connection;
    std::wstring Login;
    std::wstring Password;
    std::wstring Driver = L"FreeTDS";
};
std::wstring ProblemConnectionString(const ProblemDbSettings& settings);
// Raises db::CDbError (the password masked) when the database cannot be
// reached; an empty connection setting raises CProblemError.
std::unique_ptr<db::CConnection> OpenProblemDb(const ProblemDbSettings& settings);

// One row of a report table as the program reads and writes it.
struct ProblemRow {
    int32_t Id = 0, Length = 0, ActPage = 0, OrigLength = 0, Hidden = 0;
    std::wstring Company, SerialCode, UserName, Password, GroupName, EMail, Name;
    std::vector<uint8_t> Plan, Log;
    int32_t ReservedById = 0;
    std::wstring ReservedBy;
};

// What a listing shows: groups in the order met, each with its reports in
// row order, then the status line (empty when no row was read).
struct ProblemListing {
    struct Report {
        int32_t Id = 0;
        std::wstring Name;
    };
    struct Group {
        std::wstring Name;
        std::vector<Report> Reports;
    };
    std::vector<Group> Groups;
    std::wstring Status;
    int32_t MaxId = -1;
    // The reports that carry a log: their id and log text, and as objects.
    std::vector<std::pair<int32_t, std::wstring>> LogTexts;
    int Items = 0;
    int64_t Bytes = 0;
    TimeValue Latest = 0;
};

// The listing's grouping of rows read (pure): the filter is a
// case-sensitive part of the description, groups match without case and
// surrounding blanks, spelled as the first one met; new group names join
// `groupNames` unless one equals them without case. `problems` receives a
// report object for each listed row with a log.
void AddListedRow(ProblemListing& listing, const ProblemRow& row, const std::wstring& filter,
                  std::vector<std::wstring>& groupNames, CProblemArray* problems);
// "(%d items, %d bytes, %d secs)" and, with a latest time, "Last: " and it.
std::wstring ListingStatus(const ProblemListing& listing, int64_t milliseconds);

// One report table of the report database. Every operation opens its own
// connection through `connect` and closes it before it returns.
class CProblemDb {
public:
    using Connect = std::function<std::unique_ptr<db::CConnection>()>;
    // Refuses (CProblemError) a table name that is no plain identifier;
    // an empty name stands for the default table. With kNoReportTable
    // nothing lists and every change is refused, without a connection.
    CProblemDb(const std::wstring& table, Connect connect);

    const std::wstring& Table() const { return m_table; }
    // The listing of visible (or, with hiddenOnly, hidden) reports; a table
    // with the marker is listed whole. `stop` is asked after every row.
    ProblemListing List(bool hiddenOnly, const std::wstring& filter, std::vector<std::wstring>& groupNames,
                        CProblemArray* problems, const std::function<bool()>& stop = nullptr,
                        const std::function<void(const ProblemListing&)>& rowListed = nullptr);
    // The row with its plan (withPlan) or its log; false when there is none.
    bool Read(int32_t id, bool withPlan, ProblemRow& row);
    // Inserts a new report: its id is the highest in the table or
    // `highestListed`, at least 1, plus one; found and inserted in one
    // transaction, the next id taken when another program took that one.
    int32_t File(ProblemRow row, int32_t highestListed);
    void SetHidden(int32_t id, bool hidden);
    void SetGroup(int32_t id, const std::wstring& group);
    void Delete(int32_t id);
    // Replaces the row of `row.Id` by `row` in one transaction; false when
    // there was no such row (nothing changed).
    bool Rewrite(const ProblemRow& row);

private:
    std::wstring Quoted(db::CConnection& c) const;
    std::wstring m_table;
    Connect m_connect;
};

// The report table that the list entry names ("Qumo" gives "QumoProblems").
std::wstring ReportTableOf(const std::wstring& entry);
// The delete question's table name: every "Problems" taken out.
std::wstring TableNameForQuestion(const std::wstring& table);

// The report a document's plan came from: its table and id, kept in the
// document's stored properties so that the plan carries them (none: an
// empty table, id 0). The report's log is the document's key text.
void SetReportLink(CVexoDoc& doc, const std::wstring& table, int32_t id);
void GetReportLink(CVexoDoc& doc, std::wstring& table, int32_t& id);

// The plan image of a report, read through the document's hardened reader
// into `doc` (a fresh document). A damaged image raises CProblemError and
// leaves `doc` as a fresh document.
void LoadReportPlan(CVexoDoc& doc, const std::vector<uint8_t>& image);

}  // namespace lumora::exchange
