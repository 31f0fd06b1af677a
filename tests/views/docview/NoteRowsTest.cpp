// The document view's note rows on screen: they take their rows only while
// the view's switch and the options' note-rows switch are both on; the
// header and footer commands are one view step each and show their state;
// the view's own menu offers them.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "model/options/VexoData.h"
#include "views/ViewGlobals.h"
#include "views/docview/NoteEdit.h"
#include "views/docview/VexoView.h"
#include "views/docview/ViewMenu.h"
#include "views/grid/GridTableFixture.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

constexpr int kHeaderRow = 33649, kFooterRow = 33650;

struct NoteRows : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        BuildSampleProject(doc);
        frame = new wxFrame(nullptr, wxID_ANY, "notes", wxDefaultPosition, wxSize(900, 460));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(880, 400)));
        frame->Show();
        wxYield();
        doc.ClearUndoStack();
    }
    void TearDown() override {
        Options().ViewSwitch1 = savedSwitch;
        SetUserLevelQuery(nullptr);
        frame->Destroy();
        wxYield();
    }
    void Layout() {
        view->LayoutDirty = true;
        view->RecalcLayout(1.0f);
    }
    CCmdUI State(int id) {
        CCmdUI ui;
        EXPECT_TRUE(view->ViewCommands().OnUpdateCommand(id, ui)) << id;
        return ui;
    }
    int PartTop() { return view->GetViewPart(0)->GetPosition().y; }
    int PartBottom() {
        CVexoViewPart* part = view->GetViewPart(0);
        return part->GetPosition().y + part->GetSize().y;
    }
    // A row that never showed has no edit box yet.
    bool NoteShown(int i) {
        CNoteEdit* note = view->Notes[static_cast<size_t>(i)];
        return note && note->IsShown();
    }

    const bool savedSwitch = Options().ViewSwitch1;
    TableSettingsGuard settings;
    CVexoDoc doc;
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
};

TEST_F(NoteRows, TheRowsShowOnlyWhileTheViewsAndTheOptionsSwitchesAreOn) {
    struct Case {
        bool option, header, footer;
    };
    const Case cases[] = {{true, false, false}, {true, true, false}, {true, false, true},
                          {true, true, true},   {false, true, true}, {false, false, false}};
    const int H = view->GetClientSize().y;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << " header " << c.header << " footer " << c.footer);
        Options().ViewSwitch1 = c.option;
        view->ShowHeaderNotes = c.header;
        view->ShowFooterNotes = c.footer;
        Layout();
        const bool headerRow = c.option && c.header, footerRow = c.option && c.footer;
        EXPECT_EQ(HeaderRowShown(*view), headerRow);
        EXPECT_EQ(FooterRowShown(*view), footerRow);
        EXPECT_EQ(PartTop(), headerRow ? view->HeaderHeight + CVexoView::kPartGap : CVexoView::kPartGap);
        EXPECT_EQ(PartBottom(), (footerRow ? H - view->FooterHeight : H) - CVexoView::kPartGap);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(NoteShown(i), headerRow) << "header note " << i;
            EXPECT_EQ(NoteShown(3 + i), footerRow) << "footer note " << i;
        }
        EXPECT_EQ(State(kHeaderRow).Checked, headerRow);
        EXPECT_EQ(State(kFooterRow).Checked, footerRow);
        EXPECT_TRUE(State(kHeaderRow).Enabled);
    }
}

TEST_F(NoteRows, EachCommandIsOneViewStepThatUndoTakesBack) {
    Options().ViewSwitch1 = true;
    ASSERT_FALSE(view->ShowHeaderNotes);
    ASSERT_TRUE(view->RunViewCommand(kHeaderRow));
    EXPECT_TRUE(view->ShowHeaderNotes);
    EXPECT_EQ(PartTop(), view->HeaderHeight + CVexoView::kPartGap);
    EXPECT_EQ(doc.UndoCaptions().size(), 1u);
    ASSERT_TRUE(view->RunViewCommand(kFooterRow));
    EXPECT_TRUE(view->ShowFooterNotes);
    EXPECT_EQ(doc.UndoCaptions().size(), 2u);
    ASSERT_TRUE(view->RunViewCommand(kHeaderRow));
    EXPECT_FALSE(view->ShowHeaderNotes) << "a second click takes the row away";
    EXPECT_EQ(doc.UndoCaptions().size(), 3u);
    ASSERT_EQ(doc.Undo(3), 3);
    EXPECT_FALSE(view->ShowHeaderNotes);
    EXPECT_FALSE(view->ShowFooterNotes);
    Layout();
    EXPECT_EQ(PartTop(), CVexoView::kPartGap);
}

TEST_F(NoteRows, ARowAskedForWhileTheOptionIsOffBringsTheOptionOn) {
    // The view's switch is already on: only the option comes on, no step.
    Options().ViewSwitch1 = false;
    view->ShowHeaderNotes = true;
    ASSERT_TRUE(view->RunViewCommand(kHeaderRow));
    EXPECT_TRUE(Options().ViewSwitch1);
    EXPECT_TRUE(view->ShowHeaderNotes);
    EXPECT_TRUE(HeaderRowShown(*view));
    EXPECT_EQ(doc.UndoCaptions().size(), 0u);
    // Both off: the row's switch is a step, the option comes on.
    Options().ViewSwitch1 = false;
    ASSERT_TRUE(view->RunViewCommand(kFooterRow));
    EXPECT_TRUE(FooterRowShown(*view));
    EXPECT_EQ(doc.UndoCaptions().size(), 1u);
}

TEST_F(NoteRows, TheViewsMenuOffersItsCommandsWithTheirStates) {
    Options().ViewSwitch1 = true;
    view->ShowFooterNotes = true;
    struct Case {
        bool duplicateShown;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.duplicateShown);
        SetUserLevelQuery([&c](const std::wstring& key) {
            return c.duplicateShown || key != L"ShowDuplicateViewInViewTabControl";
        });
        CMenuNode menu = BuildViewMenu(*view);
        std::vector<int> ids;
        for (const CMenuNode& item : menu.Items)
            if (!item.Separator) ids.push_back(item.Id);
        std::vector<int> expected = {33104, 33105, 33172, 33109, 33110, kHeaderRow, kFooterRow};
        if (c.duplicateShown) expected.push_back(33691);
        EXPECT_EQ(ids, expected);
        ASSERT_NE(menu.Find(kHeaderRow), nullptr);
        EXPECT_FALSE(menu.Find(kHeaderRow)->Checked);
        EXPECT_TRUE(menu.Find(kFooterRow)->Checked);
        EXPECT_FALSE(menu.Find(kHeaderRow)->Text.empty());
    }
}

}  // namespace
}  // namespace lumora::test
