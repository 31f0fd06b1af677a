// The single-style dialogs and the time lines dialog driven as a planner
// would: each modal dialog is scripted when it opens (its controls changed
// through their events) and answered with OK or Cancel.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/odcombo.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "GuiTestEnvironment.h"
#include "model/options/VexoData.h"
#include "model/records/Styles.h"
#include "views/BarStyleDialogs.h"
#include "views/StyleDialogs.h"

namespace lumora::test {
namespace {

// Answers each modal dialog by its name; an unscripted one is cancelled and
// counted.
struct DialogScript : wxModalDialogHook {
    std::map<std::string, std::function<int(wxDialog&)>> answers;
    std::vector<std::string> opened;
    DialogScript() { Register(); }
    ~DialogScript() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        const std::string name = dialog->GetName().ToStdString();
        opened.push_back(name);
        auto it = answers.find(name);
        return it == answers.end() ? wxID_CANCEL : it->second(*dialog);
    }
    void Exit(wxDialog*) override {}
};

template <class W>
W& Control(wxDialog& dialog, int id) {
    auto* w = dynamic_cast<W*>(dialog.FindWindow(id));
    if (!w) throw std::runtime_error("no control " + std::to_string(id));
    return *w;
}

void Click(wxDialog& dialog, int id) {
    wxWindow* w = dialog.FindWindow(id);
    if (!w) throw std::runtime_error("no button " + std::to_string(id));
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

void Choose(wxDialog& dialog, int id, int index) {
    auto& list = Control<wxOwnerDrawnComboBox>(dialog, id);
    list.SetSelection(index);
    wxCommandEvent e(wxEVT_COMBOBOX, id);
    e.SetInt(index);
    e.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(e);
}

void Type(wxDialog& dialog, int id, const wxString& text) {
    auto& spin = Control<wxSpinCtrl>(dialog, id);
    spin.SetValue(text);
    wxCommandEvent e(wxEVT_TEXT, id);
    e.SetString(text);
    e.SetEventObject(&spin);
    spin.GetEventHandler()->ProcessEvent(e);
}

// Keeps the options' palettes and time lines as the test found them.
struct OptionsGuard {
    COptionValues saved;
    OptionsGuard() { saved = Options(); }
    ~OptionsGuard() { static_cast<COptionValues&>(Options()) = saved; }
};

CLine SomeLine() {
    CLine l;
    l.Width = 1.5f;
    l.DashStyle = 2;
    l.Color = 0xFF336699u;
    return l;
}
CFill SomeFill() {
    CFill f;
    f.Kind = 0;
    f.HatchPattern = 7;
    f.Color1 = 0xFF112233u;
    f.Color2 = 0xFF445566u;
    f.Opacity = 0.25f;
    f.Outline.Width = 1.5f;
    return f;
}
CDrawingSymbol SomeSymbol() {
    CDrawingSymbol s;
    s.Shape = 12;
    s.Color = 0xFF00AA00u;
    s.LineWidth = 2;
    s.Size = 12;
    return s;
}

// The area dialog's swap button is as large as its label needs (a fixed
// size clipped the label away) and the transparency is captioned so.
TEST(StyleDialogs, TheAreaDialogsSwapButtonShowsItsLabelAndTheTransparencyIsCaptioned) {
    DialogScript script;
    bool met = false;
    script.answers["CAreaStyleDlg"] = [&met](wxDialog& d) {
        d.Layout();
        auto* swap = dynamic_cast<wxButton*>(d.FindWindow(1061));
        EXPECT_NE(swap, nullptr);
        if (!swap) return wxID_CANCEL;
        met = true;
        EXPECT_FALSE(swap->GetLabel().empty());
        EXPECT_GE(swap->GetSize().x, swap->GetBestSize().x);
        EXPECT_GE(swap->GetSize().y, swap->GetBestSize().y);
        std::vector<std::wstring> captions;
        for (wxWindow* w : d.GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(w)) captions.push_back(text->GetLabel().ToStdWstring());
        EXPECT_NE(std::find(captions.begin(), captions.end(), L"Transparency"), captions.end());
        EXPECT_EQ(std::find(captions.begin(), captions.end(), L"Lighten the picture"), captions.end());
        return wxID_CANCEL;
    };
    CFill fill = SomeFill();
    AskDrawingStyle(nullptr, fill);
    EXPECT_TRUE(met) << "the area dialog opened";
}

// Across the three dialogs: a palette pick and Restore, then Cancel, leave
// the opener's style; the same with OK gives the class defaults whatever
// came in; the area dialog's swap twice gives the colours back, and a width
// the user did not touch keeps its fraction.
TEST(StyleDialogs, CancelKeepsTheOpenersStyleAndRestoreGivesTheClassDefaults) {
    OptionsGuard guard;
    CLine paletteLine;
    paletteLine.Width = 4, paletteLine.Color = 0xFFFF0000u;
    Options().LinePalette = {paletteLine};
    CFill paletteFill;
    paletteFill.Kind = 2, paletteFill.TextureIndex = 9;
    Options().FillPalette = {paletteFill};
    CDrawingSymbol paletteSymbol;
    paletteSymbol.Shape = 40, paletteSymbol.Size = 20;
    Options().SymbolPalette = {paletteSymbol};
    struct Case {
        const char* dialog;
        std::function<int(wxDialog&)> script;
        int answer;
        bool wantDefaults;  // else the incoming style
    };
    auto pickAndRestore = [](wxDialog& d) {
        Choose(d, 1062, 0);
        Click(d, 3);
        return 0;
    };
    auto pickOnly = [](wxDialog& d) {
        Choose(d, 1062, 0);
        return 0;
    };
    auto swapTwice = [](wxDialog& d) {
        Click(d, 1061);
        Click(d, 1061);
        return 0;
    };
    auto untouched = [](wxDialog&) { return 0; };
    const std::vector<Case> cases = {
        {"CLineStyleDlg", pickAndRestore, wxID_CANCEL, false}, {"CLineStyleDlg", pickAndRestore, wxID_OK, true},
        {"CLineStyleDlg", pickOnly, wxID_CANCEL, false},       {"CLineStyleDlg", untouched, wxID_OK, false},
        {"CAreaStyleDlg", pickAndRestore, wxID_CANCEL, false}, {"CAreaStyleDlg", pickAndRestore, wxID_OK, true},
        {"CAreaStyleDlg", swapTwice, wxID_OK, false},          {"CAreaStyleDlg", untouched, wxID_OK, false},
        {"CSymbolStyleDlg", pickAndRestore, wxID_CANCEL, false},
        {"CSymbolStyleDlg", pickAndRestore, wxID_OK, true},    {"CSymbolStyleDlg", pickOnly, wxID_CANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + (c.answer == wxID_OK ? " OK" : " Cancel"));
        DialogScript script;
        script.answers[c.dialog] = [&c](wxDialog& d) {
            c.script(d);
            return c.answer;
        };
        const std::string name = c.dialog;
        if (name == "CLineStyleDlg") {
            CLine line = SomeLine();
            EXPECT_EQ(AskDrawingStyle(nullptr, line), c.answer == wxID_OK);
            EXPECT_TRUE(SameStoredStyle(line, c.wantDefaults ? CLine() : SomeLine()));
        } else if (name == "CAreaStyleDlg") {
            CFill fill = SomeFill();
            EXPECT_EQ(AskDrawingStyle(nullptr, fill), c.answer == wxID_OK);
            EXPECT_TRUE(SameStoredStyle(fill, c.wantDefaults ? CFill() : SomeFill()));
        } else {
            CDrawingSymbol symbol = SomeSymbol();
            EXPECT_EQ(AskDrawingStyle(nullptr, symbol), c.answer == wxID_OK);
            EXPECT_TRUE(SameStoredStyle(symbol, c.wantDefaults ? CDrawingSymbol() : SomeSymbol()));
        }
        EXPECT_EQ(script.opened, std::vector<std::string>{c.dialog}) << "the style's own dialog, nothing else";
    }
}

// The symbol dialog's spins hold the size to 2 .. 30 and the line width to
// 0 .. 10; text that is no number keeps the value; a palette symbol of size
// 20 comes back with 20; the add box adds a symbol to the palette once.
TEST(StyleDialogs, TheSymbolDialogHoldsItsNumbersToItsRangesAndAddsToThePaletteOnce) {
    OptionsGuard guard;
    CDrawingSymbol twenty;
    twenty.Shape = 5, twenty.Size = 20, twenty.LineWidth = 1, twenty.Color = 0xFF0000FFu;
    Options().SymbolPalette = {twenty};
    struct Case {
        const wchar_t* size;
        const wchar_t* width;
        int palette;  // -1: none picked
        int wantSize, wantWidth, wantShape;
    };
    for (const Case& c : std::vector<Case>{{L"1", L"3", -1, 2, 3, 12},
                                           {L"40", L"99", -1, 30, 10, 12},
                                           {L"abc", L"-4", -1, 12, 0, 12},
                                           {L"17", L"", -1, 17, 2, 12},
                                           {nullptr, nullptr, 0, 20, 1, 5}}) {
        SCOPED_TRACE(c.size ? wxString(c.size).ToStdString() : std::string("palette"));
        DialogScript script;
        script.answers["CSymbolStyleDlg"] = [&c](wxDialog& d) {
            if (c.palette >= 0) {
                Choose(d, 1062, c.palette);
                EXPECT_EQ(Control<wxSpinCtrl>(d, 1015).GetValue(), 20);
            }
            if (c.size) Type(d, 1015, c.size);
            if (c.width) Type(d, 1014, c.width);
            return wxID_OK;
        };
        CDrawingSymbol symbol = SomeSymbol();
        ASSERT_TRUE(EditSymbolStyle(nullptr, symbol));
        EXPECT_EQ(symbol.Size, c.wantSize);
        EXPECT_EQ(symbol.LineWidth, c.wantWidth);
        EXPECT_EQ(symbol.Shape, c.wantShape);
    }
    DialogScript script;
    script.answers["CSymbolStyleDlg"] = [](wxDialog& d) {
        Control<wxCheckBox>(d, 1063).SetValue(true);
        return wxID_OK;
    };
    for (int i = 0; i < 2; ++i) {
        CDrawingSymbol symbol = SomeSymbol();
        ASSERT_TRUE(EditSymbolStyle(nullptr, symbol));
    }
    ASSERT_EQ(Options().SymbolPalette.size(), 2u);
    EXPECT_TRUE(SameStoredStyle(Options().SymbolPalette[1], SomeSymbol()));
}

// The time lines dialog: the month button's line dialog changes the month
// line only; Cancel of the dialog after that keeps all seven options.
TEST(StyleDialogs, TheTimeLinesDialogWritesOnlyTheEditedLineAndCancelKeepsAll) {
    OptionsGuard guard;
    const COptionValues& before = guard.saved;
    for (int answer : {wxID_CANCEL, wxID_OK}) {
        SCOPED_TRACE(answer == wxID_OK ? "OK" : "Cancel");
        DialogScript script;
        script.answers["CTimeLinesDlg"] = [answer](wxDialog& d) {
            Click(d, 1005);
            return answer;
        };
        script.answers["CLineStyleDlg"] = [](wxDialog& d) {
            Type(d, 1014, "4");
            Choose(d, 1055, 3);
            return wxID_OK;
        };
        EXPECT_EQ(EditOptionTimeLines(nullptr), answer == wxID_OK);
        EXPECT_EQ(script.opened, (std::vector<std::string>{"CTimeLinesDlg", "CLineStyleDlg"}));
        const COptionValues& now = Options();
        EXPECT_TRUE(SameStoredStyle(now.YearLine, before.YearLine));
        EXPECT_TRUE(SameStoredStyle(now.QuarterLine, before.QuarterLine));
        EXPECT_TRUE(SameStoredStyle(now.WeekLine, before.WeekLine));
        EXPECT_TRUE(SameStoredStyle(now.HourLine, before.HourLine));
        if (answer == wxID_OK) {
            EXPECT_FLOAT_EQ(now.MonthLine.Width, 4.0f);
            EXPECT_EQ(now.MonthLine.DashStyle, 3);
            EXPECT_EQ(now.MonthLine.Color, before.MonthLine.Color);
        } else {
            EXPECT_TRUE(SameStoredStyle(now.MonthLine, before.MonthLine));
        }
    }
}

// The bar text dialog in the place diagram's mode shows the two option
// boxes instead of the repeat list and the outline switch: 1051 sets bit 0
// as last clicked, OK takes bit 1 from 1043 (unchecked clears only it). In
// the chart's mode the boxes are hidden and the repeat is read.
TEST(StyleDialogs, TheBarTextDialogsPlaceModeKeepsTwoOptionBits) {
    struct Case {
        bool placeMode;
        uint32_t options;
        int click1051;  // -1: not clicked, else the state clicked to
        bool check1043;
        uint32_t want;
    };
    for (const Case& c : std::vector<Case>{{true, 3, -1, false, 1},
                                           {true, 3, 0, true, 2},
                                           {true, 0, 1, true, 3},
                                           {true, 2, -1, true, 2},
                                           {false, 3, -1, true, 1}}) {
        SCOPED_TRACE(testing::Message() << c.placeMode << " " << c.options << " " << c.click1051);
        DialogScript script;
        script.answers["CBarTextDlg"] = [&c](wxDialog& d) {
            auto& first = Control<wxCheckBox>(d, 1051);
            auto& second = Control<wxCheckBox>(d, 1043);
            EXPECT_EQ(first.IsShown(), c.placeMode);
            EXPECT_EQ(second.IsShown(), c.placeMode);
            EXPECT_EQ(d.FindWindow(1004)->IsShown(), !c.placeMode);
            EXPECT_EQ(d.FindWindow(1045)->IsShown(), !c.placeMode);
            if (c.placeMode) {
                EXPECT_EQ(second.GetValue(), (c.options & 2) != 0);
            }
            if (c.click1051 >= 0) {
                first.SetValue(c.click1051 != 0);
                wxCommandEvent e(wxEVT_CHECKBOX, 1051);
                e.SetInt(c.click1051);
                e.SetEventObject(&first);
                first.GetEventHandler()->ProcessEvent(e);
            }
            second.SetValue(c.check1043);
            return wxID_OK;
        };
        BarTextChoice choice;
        choice.PlaceMode = c.placeMode;
        choice.Options = c.options;
        choice.Repeat = 4;
        ASSERT_TRUE(EditBarTexts(nullptr, choice));
        EXPECT_EQ(choice.Options, c.want);
        EXPECT_EQ(choice.Repeat, 4);
    }
}

}  // namespace
}  // namespace lumora::test
