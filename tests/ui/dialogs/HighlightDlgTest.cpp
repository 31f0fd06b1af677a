// The highlight dialog edits the selected value format in place: its match
// text, comparison and switch bits; a selection outside the list leaves no
// rule current.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "GuiTestEnvironment.h"
#include "document/DocumentSettings.h"
#include "document/VexoDoc.h"
#include "ui/dialogs/HighlightDlg.h"

namespace lumora::test {
namespace {

TEST(HighlightDlg, TheSelectedRuleTakesTheControlsValues) {
    CVexoDoc doc;
    for (const wchar_t* name : {L"late", L"done"}) {
        CVexoValueFormat rule;
        rule.Name = name;
        rule.KindMask = 1;
        doc.ValueFormats.push_back(rule);
    }
    auto* dlg = new CVexoHighlightDlg(nullptr, &doc);
    auto* list = dynamic_cast<wxListBox*>(dlg->FindWindow(CVexoHighlightDlg::IdList));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 2u);
    dlg->SelectFormat(1);
    ASSERT_EQ(dlg->Current(), &doc.ValueFormats[1]);
    auto* text = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(CVexoHighlightDlg::IdText));
    EXPECT_EQ(text->GetValue(), L"done");
    text->SetValue(L"finished");
    EXPECT_EQ(doc.ValueFormats[1].Name, L"finished");
    EXPECT_EQ(doc.ValueFormats[0].Name, L"late");
    auto* comparison = dynamic_cast<wxChoice*>(dlg->FindWindow(CVexoHighlightDlg::IdComparison));
    comparison->SetSelection(3);
    wxCommandEvent chosen(wxEVT_CHOICE, CVexoHighlightDlg::IdComparison);
    chosen.SetInt(3);
    comparison->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(doc.ValueFormats[1].MatchMode, 3);
    auto* fill = dynamic_cast<wxCheckBox*>(dlg->FindWindow(CVexoHighlightDlg::kBitBoxes[2]));
    fill->SetValue(true);
    wxCommandEvent clicked(wxEVT_CHECKBOX, CVexoHighlightDlg::kBitBoxes[2]);
    clicked.SetInt(1);
    fill->GetEventHandler()->ProcessEvent(clicked);
    EXPECT_EQ(doc.ValueFormats[1].KindMask, 1 | 4);
    dlg->SelectFormat(5);
    EXPECT_EQ(dlg->Current(), nullptr);
    dlg->Destroy();
}

}  // namespace
}  // namespace lumora::test
