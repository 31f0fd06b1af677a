#include "platform/gui/WxMessageHost.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/utils.h>

#include "platform/Text.h"

namespace lumora {

namespace {
wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }
}  // namespace

MessageReply CWxMessageHost::Show(const MessageRequest& request) {
    MessageReply reply;
    if (!wxTheApp) {
        reply.button = DefaultButton(request.type);
        return reply;
    }
    long style = 0;
    const unsigned buttons = request.type & Msg::ButtonsMask;
    switch (buttons) {
    case Msg::OkCancel: style |= wxOK | wxCANCEL; break;
    case Msg::YesNoCancel: style |= wxYES_NO | wxCANCEL; break;
    case Msg::YesNo: style |= wxYES_NO; break;
    case Msg::RetryCancel: style |= wxOK | wxCANCEL; break;
    case Msg::AbortRetryIgnore: style |= wxYES_NO | wxCANCEL; break;
    default: style |= wxOK; break;
    }
    switch (request.type & Msg::IconMask) {
    case Msg::IconError: style |= wxICON_ERROR; break;
    case Msg::IconQuestion: style |= wxICON_QUESTION; break;
    case Msg::IconWarning: style |= wxICON_WARNING; break;
    case Msg::IconInformation: style |= wxICON_INFORMATION; break;
    default: break;
    }
    if (request.type & Msg::DefaultButton2) style |= (buttons == Msg::OkCancel) ? wxCANCEL_DEFAULT : wxNO_DEFAULT;
    const std::wstring caption = request.caption.empty() ? ApplicationName() : request.caption;
    wxRichMessageDialog dialog(wxTheApp->GetTopWindow(), Wx(request.text), Wx(caption), style);
    if (buttons == Msg::RetryCancel) dialog.SetOKCancelLabels(_("Retry"), _("Cancel"));
    if (buttons == Msg::AbortRetryIgnore) dialog.SetYesNoCancelLabels(_("Abort"), _("Retry"), _("Ignore"));
    if (request.hasCheckBox) dialog.ShowCheckBox(Wx(request.checkBoxText), request.checkBoxChecked);
    const int answer = dialog.ShowModal();
    reply.checked = request.hasCheckBox && dialog.IsCheckBoxChecked();
    switch (answer) {
    case wxID_OK: reply.button = buttons == Msg::RetryCancel ? Msg::IdRetry : Msg::IdOk; break;
    case wxID_YES: reply.button = buttons == Msg::AbortRetryIgnore ? Msg::IdAbort : Msg::IdYes; break;
    case wxID_NO: reply.button = buttons == Msg::AbortRetryIgnore ? Msg::IdRetry : Msg::IdNo; break;
    default:
        reply.button = buttons == Msg::AbortRetryIgnore ? Msg::IdIgnore : buttons == Msg::Ok ? Msg::IdOk : Msg::IdCancel;
        break;
    }
    return reply;
}

CWxMessageHost::CWxMessageHost() = default;
CWxMessageHost::~CWxMessageHost() = default;

namespace {
constexpr int kProgressRange = 1000;
}  // namespace

void CWxMessageHost::BeginProgress(const std::wstring& text) {
    m_progress.reset();
    if (!wxTheApp) return;
    m_progress = std::make_unique<wxProgressDialog>(Wx(ApplicationName()), Wx(text), kProgressRange,
                                                    wxTheApp->GetTopWindow(),
                                                    wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
}

bool CWxMessageHost::UpdateProgress(uint64_t done, uint64_t total) {
    if (!m_progress) return true;
    const int value = total == 0 ? 0 : static_cast<int>(static_cast<double>(std::min(done, total)) /
                                                        static_cast<double>(total) * kProgressRange);
    // The dialog handles its own events here, its stop button included.
    return m_progress->Update(std::min(value, kProgressRange - 1));
}

void CWxMessageHost::EndProgress() { m_progress.reset(); }

bool CWxMessageHost::IsShiftDown() { return wxTheApp && wxGetKeyState(WXK_SHIFT); }
bool CWxMessageHost::IsAltDown() { return wxTheApp && wxGetKeyState(WXK_ALT); }
bool CWxMessageHost::IsCtrlDown() { return wxTheApp && wxGetKeyState(WXK_CONTROL); }

}  // namespace lumora
