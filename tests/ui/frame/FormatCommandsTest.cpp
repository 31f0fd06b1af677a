// The Format category on a real frame and its table: a gallery's hover
// previews on the chosen rows without a step and leaving puts them back, a
// click is one undo step back to the styles from before the preview; the
// ribbon boxes' typed values; the case commands; the looks and skins.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/ribbon/page.h>

#include "ScriptedStyleEditor.h"
#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/CommandIds.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/lists/VexoStyleList.h"
#include "ui/ribbon/VexoRibbon.h"
#include "views/StyleDialogs.h"
#include "views/grid/GridTable.h"
#include "views/grid/VexoGrid.h"

namespace lumora::test {
namespace {

struct FormatCommands : FrameWithSample {
    void SetUp() override {
        FrameWithSample::SetUp();
        // The category's boxes and galleries stand once it is shown.
        ASSERT_TRUE(frame->Ribbon()->ShowCategory(L"Format"));
        doc->ClearUndoStack();
        grid->SetCurrentRow(0);
        grid->Selection = {1, 0, 1, 2};
        for (int r = 0; r < 3; ++r) {
            auto* task = dynamic_cast<CTask*>(grid->GetRowObject(r));
            ASSERT_NE(task, nullptr);
            task->GetFillStyle()->Kind = 3;
            task->GetFillStyle()->Color2 = 0xFF00FF00u;
            tasks.push_back(task);
            names.push_back(task->Name);
        }
    }
    // The three tasks again by their names (an undo may give new ones).
    std::vector<CTask*> TasksAgain() { return TasksNamed(*doc, names); }
    std::vector<std::wstring> names;
    size_t Steps() const { return doc->UndoCaptions().size(); }
    void Type(int id, const wchar_t* text) {
        wxComboBox* box = frame->Ribbon()->FindCombo(id);
        ASSERT_NE(box, nullptr) << id;
        box->ChangeValue(text);
        frame->OnCommand(id, 0);
    }
    std::vector<CTask*> tasks;
};

// The field boxes follow the current element: whether its bar carries
// texts in the yes and no words of the bar text field, the line end by its
// text; a row without an element changes nothing.
TEST_F(FormatCommands, TheFieldBoxesShowTheCurrentElementsValues) {
    CBaseArray& list = *tasks[0]->pArray;
    const int kind = list.FindField(LoadResString(564), 0), end = list.FindField(LoadResString(563), 0);
    ASSERT_GE(kind, 0);
    ASSERT_GE(end, 0);
    std::wstring yes = L"1", no = L"0", second = LoadResString(34412), first = LoadResString(479);
    tasks[1]->SetFieldText(kind, yes);
    tasks[1]->SetFieldText(end, second);
    tasks[0]->SetFieldText(kind, no);
    tasks[0]->SetFieldText(end, first);
    wxComboBox* kinds = frame->Ribbon()->FindCombo(34049);
    wxComboBox* ends = frame->Ribbon()->FindCombo(34051);
    ASSERT_TRUE(kinds && ends);
    grid->SetCurrentRow(1);
    frame->PalettesFollowTable(grid);
    EXPECT_EQ(kinds->GetSelection(), 1) << "texts on";
    EXPECT_EQ(kinds->GetValue().ToStdWstring(), LoadResString(34093));
    EXPECT_EQ(ends->GetStringSelection().ToStdWstring(), second);
    grid->SetCurrentRow(0);
    frame->PalettesFollowTable(grid);
    EXPECT_EQ(kinds->GetSelection(), 0) << "texts off";
    EXPECT_EQ(kinds->GetValue().ToStdWstring(), LoadResString(34094));
    EXPECT_EQ(ends->GetStringSelection().ToStdWstring(), first);
    EXPECT_EQ(Steps(), 0u) << "showing changes nothing";
}

TEST_F(FormatCommands, GalleryPreviewIsNoStepAndItsClickIsOne) {
    CStyleGalleryModel& fill = frame->Ribbon()->GalleryModel(GalleryKind::BarFill);
    frame->OnGalleryHover(fill, 0);
    for (CTask* t : tasks) EXPECT_EQ(t->GetFillStyle()->Color2, kGalleryPrimary);
    EXPECT_EQ(Steps(), 0u) << "a preview records nothing";
    frame->OnGalleryHover(fill, 1);
    frame->OnGalleryHover(fill, -1);
    for (CTask* t : tasks) {
        EXPECT_EQ(t->GetFillStyle()->Kind, 3);
        EXPECT_EQ(t->GetFillStyle()->Color2, 0xFF00FF00u);
    }
    frame->OnGalleryHover(fill, 5);
    frame->OnGalleryClick(fill, 5);
    EXPECT_EQ(Steps(), 1u);
    for (CTask* t : tasks) {
        EXPECT_EQ(t->GetFillStyle()->Kind, 0);
        EXPECT_EQ(t->GetFillStyle()->HatchPattern, 5);
    }
    EXPECT_FALSE(fill.PreviewRunning());
    frame->OnCommand(Cmd::EditUndo, 0);
    for (CTask* t : TasksAgain()) {
        EXPECT_EQ(t->GetFillStyle()->Kind, 3) << "the styles from before the preview";
        EXPECT_EQ(t->GetFillStyle()->Color2, 0xFF00FF00u);
    }
}

TEST_F(FormatCommands, ReadOnlyDocumentGetsNoPreview) {
    doc->ReadOnly = true;
    CStyleGalleryModel& fill = frame->Ribbon()->GalleryModel(GalleryKind::BarFill);
    frame->OnGalleryHover(fill, 0);
    frame->OnGalleryClick(fill, 0);
    for (CTask* t : tasks) EXPECT_EQ(t->GetFillStyle()->Color2, 0xFF00FF00u);
    EXPECT_EQ(Steps(), 0u);
    doc->ReadOnly = false;
}

TEST_F(FormatCommands, TypedTransparencyAndWidthAreHeldOrRefused) {
    Type(33879, L"30");
    EXPECT_EQ(Steps(), 1u);
    for (CTask* t : tasks) EXPECT_FLOAT_EQ(t->GetFillStyle()->Opacity, 0.7f);
    Type(33879, L"150");
    for (CTask* t : TasksAgain()) EXPECT_FLOAT_EQ(t->GetFillStyle()->Opacity, 0.0f);
    EXPECT_EQ(frame->Ribbon()->FindCombo(33879)->GetValue(), "100") << "the box shows what was taken";
    Type(33879, L"-3");
    for (CTask* t : TasksAgain()) EXPECT_FLOAT_EQ(t->GetFillStyle()->Opacity, 1.0f);
    const size_t steps = Steps();
    messages.Push(Msg::IdOk);
    Type(33879, L"abc");
    EXPECT_EQ(Steps(), steps) << "a refused text records nothing";
    EXPECT_FALSE(messages.shown.empty()) << "and says so";
    Type(548, L"1e9");
    for (CTask* t : TasksAgain()) EXPECT_FLOAT_EQ(t->GetLineStyle()->Width, kLargestLineWidth);
    Type(548, L"3");
    for (CTask* t : TasksAgain()) EXPECT_FLOAT_EQ(t->GetLineStyle()->Width, 3.0f);
}

TEST_F(FormatCommands, BarColoursGoToTheBarsAndTheGallerySamples) {
    frame->Ribbon()->SetButtonColour(33848, wxColour(10, 20, 30));
    frame->OnCommand(33848, 0);
    for (CTask* t : tasks) EXPECT_EQ(t->GetFillStyle()->Color2, 0xFF0A141Eu);
    EXPECT_EQ(frame->Ribbon()->GalleryModel(GalleryKind::BarFill).Primary, 0xFF0A141Eu);
    frame->Ribbon()->SetButtonColour(33849, wxColour(200, 100, 50));
    frame->OnCommand(33849, 0);
    for (CTask* t : TasksAgain()) EXPECT_EQ(t->GetFillStyle()->Color1, 0xFFC86432u);
    EXPECT_EQ(Steps(), 2u);
}

// The gallery draws its pictures at its first paint by making its items
// anew; a press that came before holds its item to the release, so that
// paint leaves them, the click goes to the pressed item, and the paint
// after draws them. Hover and selection move to the new items of their
// indices.
TEST_F(FormatCommands, GalleryPressedBeforeItsFirstPaintClicksThePressedItem) {
    CVexoRibbon& ribbon = *frame->Ribbon();
    CStyleRibbonGallery* g = ribbon.FindGallery(GalleryKind::BarFill);
    ASSERT_NE(g, nullptr);
    std::vector<int> clicks, hovers;
    ribbon.GalleryHandlers.Click = [&](CStyleGalleryModel&, int index) { clicks.push_back(index); };
    ribbon.GalleryHandlers.Hover = [&](CStyleGalleryModel&, int index) { hovers.push_back(index); };
    for (wxWindow* w = g; w; w = w->GetParent())
        if (auto* page = wxDynamicCast(w, wxRibbonPage)) ribbon.SetActivePage(page);
    ribbon.Realize();
    const int pressed = 1;
    const wxRect r = g->ItemRect(pressed);
    ASSERT_FALSE(r.IsEmpty());
    auto send = [&](wxEventType type, bool left) {
        wxMouseEvent e(type);
        e.SetEventObject(g);
        e.SetPosition(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
        e.SetLeftDown(left);
        g->ProcessWindowEvent(e);
    };
    const wxRibbonGalleryItem* before = g->GetItem(pressed);
    send(wxEVT_LEFT_DOWN, true);
    EXPECT_FALSE(g->DrawPicturesIfDue()) << "not under a press";
    EXPECT_EQ(g->GetItem(pressed), before);
    EXPECT_EQ(g->GetActiveItem(), before);
    send(wxEVT_LEFT_UP, false);
    EXPECT_EQ(clicks, std::vector<int>{pressed});
    send(wxEVT_MOTION, false);
    ASSERT_EQ(g->GetHoveredItem(), g->GetItem(pressed));
    EXPECT_TRUE(g->DrawPicturesIfDue()) << "the paint after the release draws them";
    EXPECT_FALSE(g->DrawPicturesIfDue()) << "once";
    EXPECT_NE(g->GetItem(pressed), nullptr);
    EXPECT_EQ(g->GetHoveredItem(), g->GetItem(pressed));
    EXPECT_EQ(g->GetSelection(), g->GetItem(pressed));
    g->Rebuild();
    EXPECT_EQ(g->GetHoveredItem(), g->GetItem(pressed));
    EXPECT_EQ(g->GetSelection(), g->GetItem(pressed));
    EXPECT_EQ(g->GetActiveItem(), nullptr);
    send(wxEVT_LEFT_DOWN, true);
    send(wxEVT_LEFT_UP, false);
    EXPECT_EQ(clicks, (std::vector<int>{pressed, pressed}));
    EXPECT_EQ(Steps(), 0u) << "the recorders wrote nothing";
}

// The first showing of a gallery paints it once: the paint that draws its
// pictures queues no second one.
TEST_F(FormatCommands, GalleryPaintsOnceAtItsFirstShowing) {
    CVexoRibbon& ribbon = *frame->Ribbon();
    CStyleRibbonGallery* g = ribbon.FindGallery(GalleryKind::BarFill);
    ASSERT_NE(g, nullptr);
    int paints = 0;
    g->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    });
    for (wxWindow* w = g; w; w = w->GetParent())
        if (auto* page = wxDynamicCast(w, wxRibbonPage)) ribbon.SetActivePage(page);
    ribbon.Realize();
    for (int k = 0; k < 40; ++k) {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
    EXPECT_FALSE(g->DrawPicturesIfDue()) << "drawn at the first paint";
    EXPECT_EQ(paints, 1);
}

TEST(TextCase, EachModeOfTheCaseMenu) {
    struct Case {
        int mode;
        const wchar_t *in, *out;
    };
    for (const Case& c : std::vector<Case>{{0, L"hello WORLD. new line", L"Hello world. New line"},
                                           {0, L"what? yes! ok: 1st", L"What? Yes! Ok: 1st"},
                                           {1, L"hello WORLD-wide", L"Hello World-Wide"},
                                           {1, L"o'neil-smith jr", L"O'Neil-Smith Jr"},
                                           {2, L"MiXeD 42", L"mixed 42"},
                                           {3, L"MiXeD x", L"MIXED X"},
                                           {4, L"aB1", L"Ab1"},
                                           {1, L"", L""}}) {
        EXPECT_EQ(ChangeTextCase(c.in, c.mode), c.out) << c.mode;
    }
}

TEST_F(FormatCommands, EveryCaseCommandIsOneStep) {
    // The name column of the three rows.
    int column = -1;
    for (int c = 1; c < grid->GetColumnCount(); ++c)
        if (grid->GetColumnFieldId(c) == 14) column = c;
    ASSERT_GT(column, 0);
    grid->Selection = {column, 0, column, 2};
    for (int id = 33911; id <= 33915; ++id) {
        const size_t before = Steps();
        frame->OnCommand(id, 0);
        EXPECT_EQ(Steps(), before + 1) << id;
    }
    tasks[0]->Name = L"hello WORLD-wide";
    frame->OnCommand(33912, 0);
    auto first = [&] { return dynamic_cast<CTask*>(grid->GetRowObject(0)); };
    ASSERT_NE(first(), nullptr);
    EXPECT_EQ(first()->Name, L"Hello World-Wide");
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(first()->Name, L"hello WORLD-wide");
}

TEST_F(FormatCommands, LooksAreStoredAndShortSkinsChangeNothing) {
    frame->OnCommand(1216, 0);
    EXPECT_EQ(frame->ApplicationLook(), 1216);
    EXPECT_EQ(host.settings.ints[L"ApplicationLook"], 1216);
    auto& skins = Options().Skins;
    const auto saved = skins;
    skins = {StringData(L"Short", L"1;2;3;4;5;6;7;8;9;10;11"), StringData(L"Full", L"1;2;3;4;5;6;7;8;9;10;11;12")};
    messages.Push(Msg::IdOk);
    frame->OnCommand(1310, 0);
    EXPECT_EQ(frame->SkinIndex(), -1) << "eleven values leave the look";
    EXPECT_EQ(host.settings.ints[L"Skin"], -1) << "nor is it stored";
    EXPECT_FALSE(messages.shown.empty());
    frame->OnCommand(1311, 0);
    EXPECT_EQ(frame->SkinIndex(), 1);
    EXPECT_EQ(host.settings.ints[L"Skin"], 1);
    EXPECT_EQ(host.settings.ints[L"ApplicationLook"], 1216) << "a skin keeps the look";
    frame->OnCommand(1213, 0);
    EXPECT_EQ(frame->SkinIndex(), -1);
    EXPECT_EQ(host.settings.ints[L"Skin"], -1) << "a look drops the skin";
    skins = saved;
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

TEST(StyleDialogConventions, TransparencyAndBadInputTable) {
    EXPECT_EQ(TransparencyOfOpacity(0.25f), 75);
    EXPECT_EQ(TransparencyOfOpacity(0.7f), 30);
    EXPECT_EQ(TransparencyOfOpacity(1.0f), 0);
    EXPECT_FLOAT_EQ(OpacityOfTransparency(30), 0.7f);
    EXPECT_FLOAT_EQ(OpacityOfTransparency(150), 0.0f);
    struct Case {
        int kind, pattern, gradient, texture;
        float opacity, width;
        int wantKind, wantPattern, wantGradient, wantTexture;
        float wantOpacity, wantWidth;
    };
    for (const Case& c : std::vector<Case>{{2, 0, 0, 500, 1, 1, 2, 0, 0, 0, 1, 1},
                                           {0, -3, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1},
                                           {9, 5, 9, 7, 5, 99, 1, 5, 0, 7, 1, 10},
                                           {1, 0, 6, 119, -1, -2, 1, 0, 6, 119, 0, 0}}) {
        CFill f;
        f.Kind = c.kind, f.HatchPattern = c.pattern, f.GradientMode = c.gradient, f.TextureIndex = c.texture;
        f.Opacity = c.opacity;
        f.Outline.Width = c.width;
        ClampFillForDialog(f);
        EXPECT_EQ(f.Kind, c.wantKind);
        EXPECT_EQ(f.HatchPattern, c.wantPattern);
        EXPECT_EQ(f.GradientMode, c.wantGradient);
        EXPECT_EQ(f.TextureIndex, c.wantTexture);
        EXPECT_FLOAT_EQ(f.Opacity, c.wantOpacity);
        EXPECT_FLOAT_EQ(f.Outline.Width, c.wantWidth);
    }
    // Palette adds are unique.
    auto& palette = Options().FillPalette;
    const auto saved = palette;
    CFill f;
    f.Kind = 0;
    f.HatchPattern = 5;
    Options().AddFillToPalette(f, nullptr);
    const size_t once = palette.size();
    Options().AddFillToPalette(f, nullptr);
    EXPECT_EQ(palette.size(), once);
    palette = saved;
}

TEST_F(FormatCommands, StyleCellOpensItsDialogAndOkIsOneStep) {
    // The fill column of the sample's task table.
    int column = -1;
    for (int c = 1; c < grid->GetColumnCount(); ++c)
        if (grid->GetCellDropDown(c, 0) == GridDropDown::StyleList && (grid->GetColumnFieldBits(c, true) & 0x40000))
            column = c;
    ASSERT_GT(column, 0) << "a fill column";
    const int field = grid->GetColumnFieldId(column);
    bool answer = false;
    const ScriptedStyleEditor script([&answer](CDrawing& style) {
        auto* fill = dynamic_cast<CFill*>(&style);
        if (!fill) return false;
        fill->Kind = 0;
        fill->HatchPattern = 5;
        fill->Opacity = OpacityOfTransparency(30);
        return answer;
    });
    auto kindOf = [&] {
        CBar bar;
        grid->GetRowObject(0)->GetStyleOf(field, bar);
        return bar.Kind;
    };
    const int before = kindOf();
    EXPECT_TRUE(grid->EditCellStyle(column, 0));
    EXPECT_EQ(Steps(), 0u) << "Cancel records nothing";
    EXPECT_EQ(kindOf(), before);
    answer = true;
    EXPECT_TRUE(grid->EditCellStyle(column, 0));
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(kindOf(), 0);
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(kindOf(), before);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// The style page of the outlook bar on the same rows: the palettes listed
// under their headings, a double click gives the rows the selected entry as
// one step (with Ctrl one entry per row, wrapping within the palette), the
// same fill from the two fill headings lands in two style slots, Ctrl+Up
// and Ctrl+Down reorder and the delete removes the entry.
struct StylePage : FormatCommands {
    void SetUp() override {
        FormatCommands::SetUp();
        kept = Options();
        CVexoData& o = Options();
        o.FillPalette.clear();
        for (Argb c : {0xFF110000u, 0xFF220000u, 0xFF330000u, 0xFF440000u}) {
            CFill f;
            f.Kind = 3;
            f.Color1 = c;
            o.FillPalette.push_back(f);
        }
        o.LinePalette.clear();
        for (int w : {1, 2, 3}) {
            CLine l;
            l.Width = static_cast<float>(w);
            o.LinePalette.push_back(l);
        }
        page = frame->StylePage();
        ASSERT_NE(page, nullptr);
        page->List->FillList();
    }
    void TearDown() override {
        CVexoData& o = Options();
        o.FillPalette = kept.FillPalette;
        o.LinePalette = kept.LinePalette;
        FormatCommands::TearDown();
    }
    Argb Slot(CTask* t, int field) {
        CFill f;
        t->GetStyleOf(field, f);
        return f.Color1;
    }
    CVexoData kept;
    CVexoStyleList2* page = nullptr;
};

TEST_F(StylePage, ADoubleClickGivesTheRowsTheEntryAsOneStep) {
    using H = CVexoStyleList::Heading;
    CVexoStyleList& list = *page->List;
    EXPECT_EQ(list.GetChildrenCount(list.GetRootItem(), false), 5u);
    list.Select(H::Fills, 1);
    list.ApplyStyle(false);
    ASSERT_EQ(Steps(), 1u);
    for (CTask* t : TasksAgain()) EXPECT_EQ(Slot(t, 8), 0xFF220000u);
    list.Select(H::SecondFills, 2);
    list.ApplyStyle(false);
    for (CTask* t : TasksAgain()) {
        EXPECT_EQ(Slot(t, 17), 0xFF330000u) << "the second heading writes the second fill";
        EXPECT_EQ(Slot(t, 8), 0xFF220000u);
    }
    // Ctrl from the last of four entries: the last, then the first two.
    list.Select(H::Fills, 3);
    list.ApplyStyle(true);
    ASSERT_EQ(Steps(), 3u);
    const std::vector<CTask*> now = TasksAgain();
    EXPECT_EQ(Slot(now[0], 8), 0xFF440000u);
    EXPECT_EQ(Slot(now[1], 8), 0xFF110000u);
    EXPECT_EQ(Slot(now[2], 8), 0xFF220000u);
    frame->OnCommand(Cmd::EditUndo, 0);
    for (CTask* t : TasksAgain()) EXPECT_EQ(Slot(t, 8), 0xFF220000u) << "one undo takes the Ctrl sequence back";
    doc->ReadOnly = true;
    list.ApplyStyle(false);
    EXPECT_EQ(Steps(), 2u) << "a read-only document takes nothing";
    doc->ReadOnly = false;
}

TEST_F(StylePage, EntriesMoveAndGo) {
    using H = CVexoStyleList::Heading;
    CVexoStyleList& list = *page->List;
    CVexoData& o = Options();
    list.Select(H::Lines, 0);
    list.MoveSelected(+1);
    ASSERT_EQ(o.LinePalette.size(), 3u);
    EXPECT_EQ(o.LinePalette[0].Width, 2.0f);
    EXPECT_EQ(o.LinePalette[1].Width, 1.0f);
    H h;
    int index = -1;
    ASSERT_TRUE(list.Selected(h, index));
    EXPECT_EQ(index, 1) << "the selection moves with the style";
    list.Select(H::Lines, 2);
    list.MoveSelected(+1);
    EXPECT_FALSE(list.Selected(h, index)) << "past the last nothing moves and nothing stays selected";
    EXPECT_EQ(o.LinePalette[2].Width, 3.0f);
    list.Select(H::Lines, 0);
    page->DeleteStyle();
    ASSERT_EQ(o.LinePalette.size(), 2u);
    EXPECT_EQ(o.LinePalette[0].Width, 1.0f);
    CStyleGalleryModel lines(GalleryKind::Line);
    EXPECT_EQ(lines.ItemCount(o), lines.BuiltInCount() + 2);
}

}  // namespace
}  // namespace lumora::test
