#include "ui/dialogs/HighlightDlg.h"

#include <functional>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/DocumentSettings.h"
#include "document/VexoDoc.h"
#include "platform/Resources.h"
#include "platform/gui/BaseGraphics.h"
#include "views/PopupMenus.h"
#include "views/StyleDialogs.h"

namespace lumora {

namespace {
wxString Res(int id, const wchar_t* fallback) {
    const std::wstring s = LoadResString(id);
    return wxString(s.empty() ? fallback : s.c_str());
}
}  // namespace

CVexoHighlightDlg::CVexoHighlightDlg(wxWindow* parent, CVexoDoc* doc)
    : CVexoDlg(parent, kTemplate, Res(34932, L"Highlight")), m_doc(doc) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListBox(this, IdList, wxDefaultPosition, wxSize(200, 260));
    if (m_doc)
        for (const CVexoValueFormat& f : m_doc->ValueFormats) m_list->Append(wxString(f.Name.c_str()));
    top->Add(m_list, 1, wxALL | wxEXPAND, 6);
    auto* side = new wxBoxSizer(wxVERTICAL);
    m_text = new wxTextCtrl(this, IdText);
    side->Add(m_text, 0, wxEXPAND | wxBOTTOM, 4);
    m_comparison = new wxChoice(this, IdComparison);
    for (auto [id, text] : {std::pair{802, L"Equal to"}, std::pair{803, L"Not equal to"},
                            std::pair{33966, L"Begins with"}, std::pair{33967, L"Contains"}})
        m_comparison->Append(Res(id, text));
    m_comparison->SetSelection(0);
    side->Add(m_comparison, 0, wxEXPAND | wxBOTTOM, 4);
    struct Sample {
        int id;
        const wchar_t* text;
    };
    int slot = 0;
    for (Sample s : {Sample{IdTextStyle, L"Text..."}, Sample{IdSymbol, L"Symbol..."}, Sample{IdFill, L"Fill..."},
                     Sample{IdLine, L"Line..."}}) {
        auto* b = new wxButton(this, s.id, s.text);
        m_samples[slot++] = b;
        b->Bind(wxEVT_BUTTON, [this, id = s.id](wxCommandEvent&) {
            if (!m_current) return;
            CDrawing& style = id == IdTextStyle ? static_cast<CDrawing&>(m_current->Text)
                            : id == IdSymbol    ? static_cast<CDrawing&>(m_current->Symbol)
                            : id == IdFill      ? static_cast<CDrawing&>(m_current->Fill)
                                                : static_cast<CDrawing&>(m_current->Line);
            EditStyle(style);
            ShowSamples();
        });
        side->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    }
    // The switch bits name which styles the rule applies.
    const wchar_t* bitTexts[4] = {L"Text", L"Symbol", L"Fill", L"Line"};
    for (int k = 0; k < 4; ++k) {
        m_bits[k] = new wxCheckBox(this, kBitBoxes[k], bitTexts[k]);
        m_bits[k]->Bind(wxEVT_CHECKBOX, [this, k](wxCommandEvent& e) {
            if (!m_current || m_showing) return;
            const uint16_t bit = static_cast<uint16_t>(1u << k);
            m_current->KindMask = static_cast<uint16_t>(e.IsChecked() ? (m_current->KindMask | bit) : (m_current->KindMask & ~bit));
        });
        side->Add(m_bits[k], 0, wxBOTTOM, 2);
    }
    side->AddStretchSpacer();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL));
    side->Add(buttons, 0, wxTOP, 6);
    top->Add(side, 0, wxALL | wxEXPAND, 6);
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { SelectFormat(m_list->GetSelection()); });
    m_text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_current && !m_showing) m_current->Name = m_text->GetValue().ToStdWstring();
    });
    m_comparison->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (m_current && !m_showing) m_current->MatchMode = m_comparison->GetSelection();
    });
    SetSizerAndFit(top);
    ApplyBackground();
}

void CVexoHighlightDlg::SelectFormat(int index) {
    m_current = nullptr;
    if (m_doc && index >= 0 && index < static_cast<int>(m_doc->ValueFormats.size()))
        m_current = &m_doc->ValueFormats[static_cast<size_t>(index)];
    ShowCurrent();
}

void CVexoHighlightDlg::ShowCurrent() {
    if (!m_current) return;
    m_showing = true;
    m_text->ChangeValue(wxString(m_current->Name.c_str()));
    m_comparison->SetSelection(m_current->MatchMode >= 0 && m_current->MatchMode < 4 ? m_current->MatchMode : wxNOT_FOUND);
    for (int k = 0; k < 4; ++k) m_bits[k]->SetValue((m_current->KindMask >> k) & 1);
    m_showing = false;
    ShowSamples();
}

void CVexoHighlightDlg::ShowSamples() {
    if (!m_current) return;
    const CVexoValueFormat& rule = *m_current;
    const std::function<void(BaseGraphics&, const RectF&)> samples[4] = {
        [&rule](BaseGraphics& g, const RectF& r) { rule.Text.DrawSample(g, r); },
        [&rule](BaseGraphics& g, const RectF& r) { rule.Symbol.DrawSample(g, r); },
        [&rule](BaseGraphics& g, const RectF& r) { rule.Fill.FillRectF(g, r); },
        // The line as a cross over the sample.
        [&rule](BaseGraphics& g, const RectF& r) {
            rule.Line.DrawLine(g, r.X, r.Y, r.GetRight(), r.GetBottom());
            rule.Line.DrawLine(g, r.X, r.GetBottom(), r.GetRight(), r.Y);
        },
    };
    for (int k = 0; k < 4; ++k)
        if (m_samples[k]) m_samples[k]->SetBitmap(MenuSampleBitmap(samples[k]));
    Layout();
}

bool CVexoHighlightDlg::EditStyle(CDrawing& style) { return AskDrawingStyle(this, style); }

}  // namespace lumora
