#include "views/docview/NoteDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <array>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "views/docview/NoteEdit.h"
#include "views/docview/VexoView.h"

namespace lumora {

namespace {
constexpr int kApplyToAll = 100;
constexpr int kConfirmApplyToAll = 34168;

wxString Wx(const std::wstring& s) { return wxString(s.c_str(), s.size()); }
std::wstring Text(int id, const wchar_t* fallback) {
    std::wstring t = LoadResString(id);
    return t.empty() ? std::wstring(fallback) : t;
}
wxColour ColourOf(int rgb) { return wxColour(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
int RgbOf(const wxColour& c) { return c.Red() | (c.Green() << 8) | (c.Blue() << 16); }

// What the dialog holds, apart from its controls.
struct NoteSettings {
    std::array<std::wstring, 6> Texts;
    bool Header = false, Footer = false;
    int HeaderColour = 0xFFFFFF, FooterColour = 0xFFFFFF;
};

bool Store(CVexoView& view, const NoteSettings& s) {
    if (view.NoteTexts == s.Texts && view.ShowHeaderNotes == s.Header && view.ShowFooterNotes == s.Footer &&
        view.HeaderBackColor == s.HeaderColour && view.FooterBackColor == s.FooterColour)
        return false;
    CEditCommit step(view.GetViewDocument());
    view.DeclareViewStep(step);
    view.NoteTexts = s.Texts;
    view.ShowHeaderNotes = s.Header;
    view.ShowFooterNotes = s.Footer;
    view.HeaderBackColor = s.HeaderColour;
    view.FooterBackColor = s.FooterColour;
    view.PageRows = -1;
    view.PageCount = -1;
    view.PushViewStep(step);
    view.NotesChanged();
    return true;
}
}  // namespace

bool EditPageNotes(wxWindow* parent, CVexoView& view) {
    wxDialog dialog(parent, wxID_ANY, Wx(Text(33775, L"Define headers")), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* top = new wxBoxSizer(wxVERTICAL);
    std::array<CNoteEdit*, 6> editors{};
    auto* headerBox = new wxCheckBox(&dialog, wxID_ANY, Wx(Text(33649, L"Print the header")));
    auto* footerBox = new wxCheckBox(&dialog, wxID_ANY, Wx(Text(33650, L"Print the footer")));
    auto* headerColour = new wxColourPickerCtrl(&dialog, wxID_ANY, ColourOf(view.HeaderBackColor));
    auto* footerColour = new wxColourPickerCtrl(&dialog, wxID_ANY, ColourOf(view.FooterBackColor));
    headerBox->SetValue(view.ShowHeaderNotes);
    footerBox->SetValue(view.ShowFooterNotes);
    for (int band = 0; band < 2; ++band) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(band == 0 ? headerBox : footerBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        row->Add(band == 0 ? headerColour : footerColour, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        top->Add(row);
        auto* notes = new wxBoxSizer(wxHORIZONTAL);
        for (int i = 0; i < 3; ++i) {
            const int k = band * 3 + i;
            auto* edit = new CNoteEdit(&dialog, k);
            edit->SetMinSize(wxSize(220, 90));
            // The codes show as their captions while they are edited.
            std::wstring text = view.NoteTexts[static_cast<size_t>(k)];
            view.ExpandNoteText(text, 1, nullptr);
            edit->SetRTF(text);
            edit->SetParagraphAlignment(i);
            edit->MarkStored();
            editors[static_cast<size_t>(k)] = edit;
            notes->Add(edit, 1, wxEXPAND | wxALL, 3);
        }
        top->Add(notes, 1, wxEXPAND);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* all = new wxButton(&dialog, kApplyToAll, Wx(Text(kApplyToAll, L"Apply to all views")));
    buttons->Add(all, 0, wxALL, 4);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(&dialog, wxID_OK), 0, wxALL, 4);
    buttons->Add(new wxButton(&dialog, wxID_CANCEL), 0, wxALL, 4);
    top->Add(buttons, 0, wxEXPAND);
    dialog.SetSizerAndFit(top);

    auto read = [&] {
        NoteSettings s;
        for (size_t k = 0; k < editors.size(); ++k) {
            // Edited notes keep the codes the captions stand for.
            std::wstring text = editors[k]->Edited() ? editors[k]->GetRTF() : std::wstring();
            if (editors[k]->Edited()) view.ExpandNoteText(text, 2, nullptr);
            else text = view.NoteTexts[k];
            s.Texts[k] = text;
        }
        s.Header = headerBox->GetValue();
        s.Footer = footerBox->GetValue();
        s.HeaderColour = RgbOf(headerColour->GetColour());
        s.FooterColour = RgbOf(footerColour->GetColour());
        return s;
    };
    bool stored = false;
    all->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        if (LoadMessageBox(kConfirmApplyToAll, Msg::OkCancel) != Msg::IdOk) return;
        const NoteSettings s = read();
        // Every view in one step.
        CEditCommit step(view.GetViewDocument());
        view.DeclareViewStep(step);
        stored = Store(view, s) || stored;
        if (CVexoDoc* doc = view.GetViewDocument())
            for (auto& entry : doc->Views)
                if (auto* other = dynamic_cast<CVexoView*>(entry.get()); other && other != &view)
                    stored = Store(*other, s) || stored;
        view.PushViewStep(step);
        dialog.EndModal(wxID_CANCEL);
    });
    if (dialog.ShowModal() != wxID_OK) return stored;
    return Store(view, read()) || stored;
}

}  // namespace lumora
