// libpq behind owners: a connection that is finished and a result that is
// cleared when their owners go. Every statement is a fixed text with
// numbered parameters passed apart from it ($1, $2, ...), so that no input
// ever becomes part of a statement. Only PgConnection.cpp includes libpq.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace lumora {

// A statement's parameter: a text, or SQL null.
struct PgParam {
    PgParam() = default;
    PgParam(std::string text) : value(std::move(text)) {}
    PgParam(const char* text) : value(std::string(text)) {}
    PgParam(const std::wstring& text);
    PgParam(int32_t number);
    static PgParam Null() { return PgParam(); }
    std::optional<std::string> value;
};

class CPgResult {
public:
    CPgResult() = default;
    explicit CPgResult(pg_result* result) : m_result(result) {}
    ~CPgResult();
    CPgResult(CPgResult&& other) noexcept : m_result(std::exchange(other.m_result, nullptr)) {}
    CPgResult& operator=(CPgResult&& other) noexcept;
    CPgResult(const CPgResult&) = delete;
    CPgResult& operator=(const CPgResult&) = delete;

    int Rows() const;
    bool IsNull(int row, int column) const;
    // A column's text (UTF-8 from the server, widened); empty for null.
    std::wstring Text(int row, int column) const;
    std::string Bytes(int row, int column) const;
    // Numbers and truth values; 0 or false for null or a text that is none.
    int32_t Int(int row, int column) const;
    int64_t Int64(int row, int column) const;
    double Double(int row, int column) const;
    bool Bool(int row, int column) const;
    std::optional<double> OptionalDouble(int row, int column) const;
    std::optional<std::wstring> OptionalText(int row, int column) const;

private:
    pg_result* m_result = nullptr;
};

using PgKeywords = std::vector<std::pair<std::string, std::string>>;

class CPgConnection {
public:
    CPgConnection() = default;
    ~CPgConnection();
    CPgConnection(CPgConnection&& other) noexcept : m_conn(std::exchange(other.m_conn, nullptr)) {}
    CPgConnection& operator=(CPgConnection&& other) noexcept;
    CPgConnection(const CPgConnection&) = delete;
    CPgConnection& operator=(const CPgConnection&) = delete;

    // Connects with keyword and value pairs, never a connection text: a
    // value is taken as it stands. Afterwards IsOpen says whether it worked
    // and ErrorMessage why not.
    static CPgConnection Connect(const PgKeywords& keywords);
    // Whether a server answers at the keywords' address (no login): 0 it
    // does, 1 it refuses connections, 2 no answer, 3 the keywords are bad.
    static int Ping(const PgKeywords& keywords);

    bool IsOpen() const;
    // libpq's last message, trimmed; empty when there is none.
    std::wstring ErrorMessage() const;
    // Whether the server asked for the password and was given it (a failed
    // connection that did is a refused login).
    bool UsedPassword() const;
    bool UsesTls() const;
    int BackendPid() const;
    void Close();

    // Runs one statement; a failure raises CQumoError with the server's
    // message and error state.
    CPgResult Exec(const char* sql, std::initializer_list<PgParam> params = {});
    CPgResult Exec(const char* sql, const std::vector<PgParam>& params);

private:
    pg_conn* m_conn = nullptr;
};

// Runs statements in one transaction: committed by Commit, rolled back
// when the scope ends without it.
class CPgTransaction {
public:
    CPgTransaction(CPgConnection& connection, const char* begin = "BEGIN");
    ~CPgTransaction();
    CPgTransaction(const CPgTransaction&) = delete;
    CPgTransaction& operator=(const CPgTransaction&) = delete;
    void Commit();

private:
    CPgConnection& m_connection;
    bool m_open = true;
};

}  // namespace lumora
