#include "ui/dialogs/AutoSaveDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <filesystem>
#include <system_error>

#include "platform/FilePath.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/dialogs/ValueDialogs.h"

namespace lumora {

namespace {

namespace fs = std::filesystem;

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

// A bare "*.vxd" name: no folder part, not a dot name.
bool IsCopyName(const std::wstring& name) {
    return name.size() > 4 && EndsWithNoCase(name, L".vxd") && name.find_first_of(L"/\\") == std::wstring::npos &&
           name != L"." && name != L"..";
}

// A plain file, not followed through a link.
bool IsPlainFile(const fs::path& path) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    return !ec && fs::is_regular_file(st);
}

}  // namespace

std::vector<std::wstring> ListAutosaveCopies(const std::wstring& folder) {
    std::vector<std::wstring> names;
    std::error_code ec;
    for (fs::directory_iterator it(PathOf(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::wstring name = TextOf(it->path().filename());
        if (IsCopyName(name) && IsPlainFile(it->path())) names.push_back(name);
    }
    return names;
}

bool DeleteAutosaveCopy(const std::wstring& folder, const std::wstring& name) {
    if (!IsCopyName(name)) return false;
    const fs::path path = PathOf(folder) / PathOf(name);
    if (!IsPlainFile(path)) return false;
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}

CAutoSaveDlg::CAutoSaveDlg(wxWindow* parent, const std::wstring& folder)
    // The same caption in every language.
    : wxDialog(parent, wxID_ANY, "AutoSave"), m_folder(folder) {
    List = new wxListBox(this, IdList, wxDefaultPosition, wxSize(FromDIP(320), FromDIP(200)), 0, nullptr,
                         wxLB_SINGLE);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL), 0, wxRIGHT, 5);
    // Right of Cancel: delete the selected copy, delete them all.
    buttons->Add(new wxButton(this, IdDelete, Wx(LoadResString(kDeleteText))), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, IdDeleteAll, Wx(LoadResString(kDeleteText) + L" *.vxd")));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(List, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    SetDefaultItem(FindWindow(wxID_OK));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IdDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteAll(); }, IdDeleteAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    List->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOk(); });
    FillList();
    CentreOnParent();
    List->SetFocus();
}

void CAutoSaveDlg::FillList() {
    List->Clear();
    for (const std::wstring& name : ListAutosaveCopies(m_folder)) List->Append(Wx(name));
}

void CAutoSaveDlg::OnDelete() {
    const int row = List->GetSelection();
    if (row == wxNOT_FOUND) return;
    // A copy that cannot go keeps its entry, without a message.
    if (DeleteAutosaveCopy(m_folder, List->GetString(static_cast<unsigned>(row)).ToStdWstring()))
        List->Delete(static_cast<unsigned>(row));
}

void CAutoSaveDlg::OnDeleteAll() {
    for (int row = static_cast<int>(List->GetCount()) - 1; row >= 0; --row)
        if (DeleteAutosaveCopy(m_folder, List->GetString(static_cast<unsigned>(row)).ToStdWstring()))
            List->Delete(static_cast<unsigned>(row));
}

void CAutoSaveDlg::OnOk() {
    const int row = List->GetSelection();
    Result = row == wxNOT_FOUND ? std::wstring() : m_folder + List->GetString(static_cast<unsigned>(row)).ToStdWstring();
    FinishDialog(*this, wxID_OK);
}

}  // namespace lumora
