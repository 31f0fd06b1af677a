#include "server/QumoError.h"

#include "platform/Messages.h"
#include "platform/Text.h"

namespace lumora {

CQumoError::CQumoError(int32_t code, std::wstring message, std::wstring source, std::string sqlState)
    : m_code(code), m_message(std::move(message)), m_source(std::move(source)), m_sqlState(std::move(sqlState)) {
    m_what = ToUtf8(Format(L"0x%08x: %s (%s)", static_cast<uint32_t>(m_code), m_message, m_source));
}

void ThrowQumoMissing(const wchar_t* what) {
    throw CQumoError(QumoCode::Pointer, std::wstring(what) + L" is missing from the server's answer.", L"OpenQumo");
}

void ReportQumoError(const CQumoError& error, int line) {
    CDbErrorInfo info;
    info.Description = error.Message();
    info.Source = error.Source();
    SetDbErrorInfo(info);
    ShowComError(error.Code() < 0 ? error.Code() : QumoCode::Fail, "OpenQumo", line);
}

}  // namespace lumora
