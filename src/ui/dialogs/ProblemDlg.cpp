#include "ui/dialogs/ProblemDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "ui/dialogs/ValueDialogs.h"
#include "views/docview/VexoRichEdit.h"

namespace lumora {

CProblemDlg::CProblemDlg(wxWindow* parent) : CVexoDlg(parent, kTemplate, "Problem report") {
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
    SetName("CProblemDlg");
    Text = new CVexoRichEdit(this, IdText);
    Text->SetName("ProblemText");
    Text->SetMinSize(FromDIP(wxSize(520, 320)));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(Text, 1, wxEXPAND | wxALL, FromDIP(4));
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(4));
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { InitControls(); });
}

void CProblemDlg::InitControls() {
    ApplyBackground();
    if (!Caption.empty()) SetTitle(wxString(Caption.c_str()));
    if (!Log.empty()) {
        Text->SetRTF(Log);
    } else {
        // The editor breaks lines with LF alone.
        std::wstring plain;
        for (wchar_t c : Description)
            if (c != L'\r') plain += c;
        Text->SetValue(wxString(plain.c_str()));
    }
    // The caret after the last character.
    Text->SetFocus();
    Text->SetInsertionPointEnd();
    Text->ShowPosition(Text->GetLastPosition());
}

void CProblemDlg::OnOk() {
    const std::wstring plain = Text->GetValue().ToStdWstring();
    Description.clear();
    for (wchar_t c : plain) {
        if (c == L'\n') Description += L'\r';
        Description += c;
    }
    Log = Text->GetRTF();
    FinishDialog(*this, wxID_OK);
}

}  // namespace lumora
