#include "ui/dialogs/ExchangeDialogs.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

namespace lumora {

bool CWxExchangeDialogs::AskOpenPath(const std::wstring& caption, const std::wstring& filter, const std::wstring& initial,
                                     std::wstring& path) {
    if (!wxTheApp) return false;
    const wxFileName start(wxString(initial.c_str()));
    wxFileDialog dialog(wxTheApp->GetTopWindow(), wxString(caption.c_str()), start.GetPath(), start.GetFullName(),
                        wxString(filter.c_str()), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return false;
    path = dialog.GetPath().ToStdWstring();
    return true;
}

}  // namespace lumora
