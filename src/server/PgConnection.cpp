#include "server/PgConnection.h"

#include <libpq-fe.h>

#include <cstdlib>

#include "platform/Text.h"
#include "server/QumoError.h"

namespace lumora {

namespace {

std::wstring TrimmedMessage(const char* text) { return Trim(FromUtf8(text ? text : "")); }

std::string Field(const PGresult* r, int code) {
    const char* v = PQresultErrorField(r, code);
    return v ? v : "";
}

}  // namespace

PgParam::PgParam(const std::wstring& text) : value(ToUtf8(text)) {}
PgParam::PgParam(int32_t number) : value(std::to_string(number)) {}

// --- Results ---

CPgResult::~CPgResult() {
    if (m_result) PQclear(m_result);
}

CPgResult& CPgResult::operator=(CPgResult&& other) noexcept {
    if (this != &other) {
        if (m_result) PQclear(m_result);
        m_result = std::exchange(other.m_result, nullptr);
    }
    return *this;
}

int CPgResult::Rows() const { return m_result ? PQntuples(m_result) : 0; }

bool CPgResult::IsNull(int row, int column) const {
    return !m_result || row >= PQntuples(m_result) || column >= PQnfields(m_result) ||
           PQgetisnull(m_result, row, column);
}

std::string CPgResult::Bytes(int row, int column) const {
    if (IsNull(row, column)) return std::string();
    return std::string(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

std::wstring CPgResult::Text(int row, int column) const { return FromUtf8(Bytes(row, column)); }

int32_t CPgResult::Int(int row, int column) const {
    return IsNull(row, column) ? 0 : static_cast<int32_t>(std::strtol(PQgetvalue(m_result, row, column), nullptr, 10));
}

int64_t CPgResult::Int64(int row, int column) const {
    return IsNull(row, column) ? 0 : std::strtoll(PQgetvalue(m_result, row, column), nullptr, 10);
}

double CPgResult::Double(int row, int column) const {
    // The server writes numbers with a point, whatever the process locale.
    return IsNull(row, column) ? 0.0 : LeadingDouble(Text(row, column));
}

bool CPgResult::Bool(int row, int column) const {
    return !IsNull(row, column) && PQgetvalue(m_result, row, column)[0] == 't';
}

std::optional<double> CPgResult::OptionalDouble(int row, int column) const {
    if (IsNull(row, column)) return std::nullopt;
    return Double(row, column);
}

std::optional<std::wstring> CPgResult::OptionalText(int row, int column) const {
    if (IsNull(row, column)) return std::nullopt;
    return Text(row, column);
}

// --- Connections ---

CPgConnection::~CPgConnection() { Close(); }

CPgConnection& CPgConnection::operator=(CPgConnection&& other) noexcept {
    if (this != &other) {
        Close();
        m_conn = std::exchange(other.m_conn, nullptr);
    }
    return *this;
}

CPgConnection CPgConnection::Connect(const PgKeywords& keywords) {
    std::vector<const char*> keys, values;
    keys.reserve(keywords.size() + 1);
    values.reserve(keywords.size() + 1);
    for (const auto& [key, value] : keywords) {
        keys.push_back(key.c_str());
        values.push_back(value.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    CPgConnection c;
    // expand_dbname 0: the database name is a name, never read as a
    // connection text.
    c.m_conn = PQconnectdbParams(keys.data(), values.data(), 0);
    // The server's notices are not the program's output.
    if (c.m_conn) PQsetNoticeProcessor(c.m_conn, [](void*, const char*) {}, nullptr);
    return c;
}

int CPgConnection::Ping(const PgKeywords& keywords) {
    std::vector<const char*> keys, values;
    for (const auto& [key, value] : keywords) {
        keys.push_back(key.c_str());
        values.push_back(value.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return static_cast<int>(PQpingParams(keys.data(), values.data(), 0));
}

bool CPgConnection::IsOpen() const { return m_conn && PQstatus(m_conn) == CONNECTION_OK; }

std::wstring CPgConnection::ErrorMessage() const {
    return m_conn ? TrimmedMessage(PQerrorMessage(m_conn)) : std::wstring(L"The connection could not be made.");
}

bool CPgConnection::UsedPassword() const { return m_conn && PQconnectionUsedPassword(m_conn); }

bool CPgConnection::UsesTls() const { return m_conn && PQsslInUse(m_conn); }

int CPgConnection::BackendPid() const { return m_conn ? PQbackendPID(m_conn) : 0; }

void CPgConnection::Close() {
    if (m_conn) PQfinish(m_conn);
    m_conn = nullptr;
}

CPgResult CPgConnection::Exec(const char* sql, std::initializer_list<PgParam> params) {
    return Exec(sql, std::vector<PgParam>(params));
}

CPgResult CPgConnection::Exec(const char* sql, const std::vector<PgParam>& params) {
    if (!IsOpen()) throw CQumoError(QumoCode::Fail, L"There is no connection to the server.", L"PostgreSQL");
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const PgParam& p : params) values.push_back(p.value ? p.value->c_str() : nullptr);
    // Text parameters, text results.
    PGresult* r = PQexecParams(m_conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0);
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return CPgResult(r);
    std::wstring message = r ? TrimmedMessage(Field(r, PG_DIAG_MESSAGE_PRIMARY).c_str()) : std::wstring();
    const std::string state = r ? Field(r, PG_DIAG_SQLSTATE) : std::string();
    if (r) PQclear(r);
    if (message.empty()) message = TrimmedMessage(PQerrorMessage(m_conn));
    if (message.empty()) message = L"The server did not answer.";
    throw CQumoError(QumoCode::Fail, message, state.empty() ? L"PostgreSQL" : L"PostgreSQL " + FromUtf8(state), state);
}

// --- Transactions ---

CPgTransaction::CPgTransaction(CPgConnection& connection, const char* begin) : m_connection(connection) {
    m_connection.Exec(begin);
}

CPgTransaction::~CPgTransaction() {
    if (!m_open) return;
    try {
        if (m_connection.IsOpen()) m_connection.Exec("ROLLBACK");
    } catch (const CQumoError&) {
        // A connection that broke ends its transaction on the server.
    }
}

void CPgTransaction::Commit() {
    m_open = false;
    m_connection.Exec("COMMIT");
}

}  // namespace lumora
