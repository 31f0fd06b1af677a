// The desktop's dialogs for a table's files: the file dialogs of the
// window library, the worksheet picker, the desktop's handler for a
// written file.
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include "platform/Opener.h"
#include "views/grid/ExcelTables.h"
#include "views/grid/TableExchange.h"

namespace lumora {

namespace {
class DesktopFileHost : public ITableFileHost {
public:
    bool AskPath(bool save, const std::wstring& proposed, const std::wstring& filter, std::wstring& path,
                 int& filterIndex) override {
        wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        const wxFileName start(wxString(proposed.c_str()));
        const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
        wxFileDialog dialog(parent, save ? _("Save") : _("Open"), start.GetPath(), start.GetFullName(),
                            wxString(filter.c_str()), style);
        if (dialog.ShowModal() != wxID_OK) return false;
        path = dialog.GetPath().ToStdWstring();
        filterIndex = dialog.GetFilterIndex();
        return true;
    }
    bool AskLinkTarget(const std::wstring& proposed, std::wstring& fullPath, std::wstring& typed) override {
        wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        const wxFileName start(wxString(proposed.c_str()));
        wxFileDialog dialog(parent, _("Link"), start.GetPath(), proposed.empty() ? wxString("*.*") : start.GetFullName(),
                            "All files|*.*", wxFD_SAVE);
        if (dialog.ShowModal() != wxID_OK) return false;
        fullPath = dialog.GetPath().ToStdWstring();
        typed = dialog.GetFilename().ToStdWstring();
        return true;
    }
    int ChooseSheet(const std::vector<std::wstring>& choices) override {
        CExcelTables dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        dialog.SheetNames = choices;
        // OK with nothing selected imports nothing, as Cancel does.
        if (dialog.ShowModal() != wxID_OK) return -1;
        return dialog.ChosenIndex;
    }
    void OpenFile(const std::wstring& path) override { OpenTarget(path); }
};
}  // namespace

ITableFileHost& DesktopTableFileHost() {
    static DesktopFileHost host;
    return host;
}

}  // namespace lumora
