// The highlight dialog edits the selected value format in place: its match
// text, comparison and switch bits; a selection outside the list leaves no
// rule current.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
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
    // Clearing the fill's box clears its bit alone.
    doc.ValueFormats[1].KindMask = 0xF;
    dlg->SelectFormat(1);
    fill->SetValue(false);
    wxCommandEvent cleared(wxEVT_CHECKBOX, CVexoHighlightDlg::kBitBoxes[2]);
    cleared.SetInt(0);
    fill->GetEventHandler()->ProcessEvent(cleared);
    EXPECT_EQ(doc.ValueFormats[1].KindMask, 0xF & ~4);
    dlg->SelectFormat(5);
    EXPECT_EQ(dlg->Current(), nullptr);
    dlg->Destroy();
}

// The four style buttons show the current rule's styles: its fill fills
// the fill button's sample, and another rule's fill replaces it.
TEST(HighlightDlg, TheStyleButtonsShowTheCurrentRulesStyles) {
    CVexoDoc doc;
    for (Argb colour : {Argb(0xFFFF0000), Argb(0xFF0000FF)}) {
        CVexoValueFormat rule;
        rule.Name = L"x";
        rule.Fill.SetColor(colour);
        doc.ValueFormats.push_back(rule);
    }
    auto* dlg = new CVexoHighlightDlg(nullptr, &doc);
    auto* button = dynamic_cast<wxButton*>(dlg->FindWindow(CVexoHighlightDlg::IdFill));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->GetBitmap().IsOk()) << "no rule, no sample";
    auto middle = [&] {
        const wxImage image = button->GetBitmap().ConvertToImage();
        return wxColour(image.GetRed(image.GetWidth() / 2, image.GetHeight() / 2),
                        image.GetGreen(image.GetWidth() / 2, image.GetHeight() / 2),
                        image.GetBlue(image.GetWidth() / 2, image.GetHeight() / 2));
    };
    dlg->SelectFormat(0);
    ASSERT_TRUE(button->GetBitmap().IsOk());
    EXPECT_EQ(middle(), wxColour(255, 0, 0));
    dlg->SelectFormat(1);
    EXPECT_EQ(middle(), wxColour(0, 0, 255));
    for (int id : {CVexoHighlightDlg::IdTextStyle, CVexoHighlightDlg::IdSymbol, CVexoHighlightDlg::IdLine})
        EXPECT_TRUE(dynamic_cast<wxButton*>(dlg->FindWindow(id))->GetBitmap().IsOk()) << id;
    dlg->Destroy();
}

}  // namespace
}  // namespace lumora::test
