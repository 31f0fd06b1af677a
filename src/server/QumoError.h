// The one error type of the server projects: a result code, the server's
// message and where it came from. The client library answers codes and
// call results; an operation raises this error where a required part is
// missing or a call cannot go on, and catches it at its own boundary, where
// it is shown once, in the error box of a failed call.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace lumora {

// Result codes of the server's calls: 0 or more is success.
namespace QumoCode {
enum : int32_t {
    Ok = 0,
    // A value asked for a part that it does not have.
    NoInterface = static_cast<int32_t>(0x80004002u),
    // A required part is missing (a call through an empty holder).
    Pointer = static_cast<int32_t>(0x80004003u),
    // The call failed on the way or on the server.
    Fail = static_cast<int32_t>(0x80004005u),
    // The server refused the login.
    AccessDenied = static_cast<int32_t>(0x80070005u),
    // An argument names nothing the server can take (a bad host name).
    InvalidArg = static_cast<int32_t>(0x80070057u),
};
}

class CQumoError : public std::exception {
public:
    CQumoError(int32_t code, std::wstring message, std::wstring source, std::string sqlState = std::string());

    int32_t Code() const { return m_code; }
    const std::wstring& Message() const { return m_message; }
    const std::wstring& Source() const { return m_source; }
    // The database's five-character error state; empty when the error did
    // not come from a statement.
    const std::string& SqlState() const { return m_sqlState; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int32_t m_code;
    std::wstring m_message;
    std::wstring m_source;
    std::string m_sqlState;
    std::string m_what;
};

// Raises the error of a required part that is missing.
[[noreturn]] void ThrowQumoMissing(const wchar_t* what);

// Shows the error once, with the failed call's texts (ShowComError);
// `line` is where the operation caught it.
void ReportQumoError(const CQumoError& error, int line);

}  // namespace lumora
