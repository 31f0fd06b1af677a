// The record sets through which a plan is imported from an outside
// project database: the desktop scheduler's project database file (tables
// [MSP_PROJECTS], [MSP_TASKS], [MSP_RESOURCES], [MSP_ASSIGNMENTS],
// [MSP_LINKS]) and the other scheduling product's database (the tables of
// its schema [BRINTA]). They only read.
//
// Each record set names the columns the import reads, and the database
// layer binds them by name and type class, so that a table with more
// columns, or with them in another order, reads the same; a table that
// lacks one of them, or types it otherwise, is refused, named. The columns
// the import does not use are not bound.
//
// What a row gives:
// - a NULL number is the model's no value (NoValue), a NULL integer reads
//   as -1 so that a row without a key is passed over;
// - a date is its wall-clock fields as the program's time value, with no
//   conversion by the process's zone; a NULL or a date on or before day 0
//   (1899-12-30) is 0.
//
// The filter on the chosen project (PROJ_ID) is applied to the rows as
// they come: no statement is ever built from a value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/core/Types.h"
#include "platform/ExchangeDb.h"

namespace lumora {

class CLinkArray;
class CResArray;
class CResourcePool;
class CResourcePoolArray;
class CTask;
class CTaskArray;

class CVexoRecordset {
public:
    explicit CVexoRecordset(db::CConnection& database) : m_database(database) {}
    virtual ~CVexoRecordset() = default;
    CVexoRecordset(const CVexoRecordset&) = delete;
    CVexoRecordset& operator=(const CVexoRecordset&) = delete;

    // "[MSP_TASKS]", "[BRINTA].[BRT_TASKS]".
    std::wstring GetDefaultSQL() const;
    // Only the rows whose PROJ_ID equals the id (a double column compared
    // as the database compares it with an integer).
    void SetFilter(int32_t projectId) {
        m_filtered = true;
        m_projectId = projectId;
    }
    // Opens the table; raises db::CDbError for a missing table or column.
    void Open();
    bool IsOpen() const { return m_rows != nullptr; }
    // The next row that passes the filter; false after the last. Raises
    // db::CDbError for a failing fetch or a value that does not read.
    bool Next();
    // The 1-based number of the row last fetched, for messages.
    int64_t Row() const { return m_rows ? m_rows->Row() : 0; }
    const std::wstring& TableName() const { return m_tableName; }

    // Values of the current row by the record set's column index.
    bool IsNull(int column) const { return At(column).null; }
    int32_t Long(int column) const { return IsNull(column) ? -1 : At(column).integer; }
    double Double(int column) const { return IsNull(column) ? NoValue : At(column).number; }
    bool Bool(int column) const { return At(column).yes; }
    const std::wstring& Text(int column) const { return At(column).text; }
    TimeValue Date(int column) const;

protected:
    virtual const wchar_t* Schema() const { return nullptr; }
    virtual const wchar_t* Table() const = 0;
    virtual const std::vector<db::Column>& Layout() const = 0;
    // The index of PROJ_ID in the layout.
    virtual int ProjectColumn() const { return 0; }

private:
    const db::Value& At(int column) const { return m_values[static_cast<size_t>(column)]; }

    db::CConnection& m_database;
    std::unique_ptr<db::CRowset> m_rows;
    std::vector<db::Value> m_values;
    std::wstring m_tableName;
    bool m_filtered = false;
    int32_t m_projectId = -1;
};

// --- The desktop scheduler's project database ---

class CMSP_PROJECTS : public CVexoRecordset {
public:
    enum Col { PROJ_ID, PROJ_NAME, PROJ_INFO_FINISH_DATE, PROJ_INFO_START_DATE, PROJ_INFO_STATUS_DATE };
    using CVexoRecordset::CVexoRecordset;

protected:
    const wchar_t* Table() const override { return L"MSP_PROJECTS"; }
    const std::vector<db::Column>& Layout() const override;
};

class CMSP_TASKS : public CVexoRecordset {
public:
    enum Col {
        PROJ_ID, TASK_OUTLINE_NUM, TASK_UID, TASK_DUR, TASK_ACT_DUR, TASK_ACT_START, TASK_ACT_FINISH,
        TASK_BASE_START, TASK_BASE_FINISH, TASK_CONSTRAINT_DATE, TASK_FIXED_COST, TASK_ACT_COST, TASK_REM_COST,
        TASK_NAME
    };
    using CVexoRecordset::CVexoRecordset;

protected:
    const wchar_t* Table() const override { return L"MSP_TASKS"; }
    const std::vector<db::Column>& Layout() const override;
};

class CMSP_RESOURCES : public CVexoRecordset {
public:
    enum Col { PROJ_ID, RES_UID, RES_STD_RATE, RES_NAME, RES_INITIALS };
    using CVexoRecordset::CVexoRecordset;

protected:
    const wchar_t* Table() const override { return L"MSP_RESOURCES"; }
    const std::vector<db::Column>& Layout() const override;
};

class CMSP_ASSIGNMENTS : public CVexoRecordset {
public:
    enum Col {
        PROJ_ID, ASSN_ACT_FINISH, ASSN_ACT_START, ASSN_UID, TASK_UID, RES_UID, ASSN_START_DATE, ASSN_FINISH_DATE,
        ASSN_DELAY, ASSN_BASE_START, ASSN_BASE_FINISH, ASSN_WORK, ASSN_ACT_WORK, ASSN_BASE_WORK, ASSN_COST,
        ASSN_ACT_COST, ASSN_BASE_COST
    };
    using CVexoRecordset::CVexoRecordset;

protected:
    const wchar_t* Table() const override { return L"MSP_ASSIGNMENTS"; }
    const std::vector<db::Column>& Layout() const override;
};

class CMSP_LINKS : public CVexoRecordset {
public:
    enum Col { PROJ_ID, LINK_UID, LINK_PRED_UID, LINK_SUCC_UID, LINK_TYPE, LINK_LAG };
    using CVexoRecordset::CVexoRecordset;

protected:
    const wchar_t* Table() const override { return L"MSP_LINKS"; }
    const std::vector<db::Column>& Layout() const override;
};

// --- The other scheduling product's database (schema BRINTA) ---

class CBrintaRecordset : public CVexoRecordset {
public:
    using CVexoRecordset::CVexoRecordset;

protected:
    const wchar_t* Schema() const override { return L"BRINTA"; }
};

class CBRINTABRT_PROJECTS : public CBrintaRecordset {
public:
    enum Col { PROJ_ID, PROJ_NAME };
    using CBrintaRecordset::CBrintaRecordset;

protected:
    const wchar_t* Table() const override { return L"BRT_PROJECTS"; }
    const std::vector<db::Column>& Layout() const override;
};

class CBRINTABRT_TASKS : public CBrintaRecordset {
public:
    enum Col { PROJ_ID, TASK_UID };
    using CBrintaRecordset::CBrintaRecordset;

protected:
    const wchar_t* Table() const override { return L"BRT_TASKS"; }
    const std::vector<db::Column>& Layout() const override;
};

// Each row an assignment of a resource to a task.
class CBRINTABRT_RESOURCES : public CBrintaRecordset {
public:
    enum Col { PROJ_ID, ASSN_UID, TASK_UID, ASSN_CODE, ASSN_NAME, RES_UID, ASSN_EARLY_START, ASSN_EARLY_FINISH, ASSN_COST };
    using CBrintaRecordset::CBrintaRecordset;

protected:
    const wchar_t* Table() const override { return L"BRT_RESOURCES"; }
    const std::vector<db::Column>& Layout() const override;
};

class CBRINTABRT_LINKS : public CBrintaRecordset {
public:
    enum Col { PROJ_ID, LINK_UID, LINK_TYPE, LINK_LAG, LINK_PRED_UID, LINK_SUCC_UID };
    using CBrintaRecordset::CBrintaRecordset;

protected:
    const wchar_t* Table() const override { return L"BRT_LINKS"; }
    const std::vector<db::Column>& Layout() const override;
};

// --- The loaders ---
// Each reads the rows of the project whose id the list's project keeps
// (SourceProjectNo), in their stored order, and adds one element per row
// whose key is 0 or more; rows with a negative or NULL key are passed over.
// Database errors raise db::CDbError; the caller's undo step puts the
// model back. Each answers the number of elements it added.
//
// The tasks and resources one import made are kept by their rows' ids, and
// its links and assignments find them there, never a task or resource that
// the project or pool held before under the same id. An element whose row
// id its collection holds already gets the next free id.
struct CImportIds {
    std::unordered_map<int32_t, CTask*> Tasks;
    std::unordered_map<int32_t, const CResourcePool*> Resources;
};

// Tasks, with TASK_UID as id.
int LoadFromMspDatabase(CTaskArray& tasks, db::CConnection& database, CImportIds& ids);
// Links between the imported tasks, added through the project's checks.
int LoadFromMspDatabase(CLinkArray& links, db::CConnection& database, CImportIds& ids);
// The document's resource pool; codes made unique.
int LoadFromMPD(CResourcePoolArray& pool, db::CConnection& database, int32_t projectId, CImportIds& ids);
// Assignments, each appended to its task's chain; one without task dropped.
int LoadMSPAssignments(CResArray& assignments, db::CConnection& database, CImportIds& ids);

// The other product: empty tasks with TASK_UID (its fraction dropped) as
// id, links by the double ids, assignments from its resource table.
int LoadFromOutsideDatabase(CTaskArray& tasks, db::CConnection& database, CImportIds& ids);
int LoadFromOutsideDatabase(CLinkArray& links, db::CConnection& database, CImportIds& ids);
int LoadBrintaAssignments(CResArray& assignments, db::CConnection& database, CImportIds& ids);

// The link type of the tables' code: 0 finish-finish, 1 finish-start,
// 2 start-finish, 3 start-start; another code gives none (-1).
int LinkTypeOfCode(long long code);
// A duration column in tenths of minutes as seconds, capped at 0x7fffffff.
int64_t TenthMinutes(double value);

}  // namespace lumora
