#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/panel.h>

#include "GuiTestEnvironment.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "views/docview/VexoView.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/options/VexoData.h"
#include "ui/frame/MainTabCtrl.h"
#include "ui/lists/VexoMRUList.h"
#include "ui/ribbon/MessageBar.h"
#include "ui/ribbon/VexoRibbon.h"
#include "views/CommandIds.h"

namespace lumora::test {
namespace {

CVexoGrid* ActiveGrid(CMainFrame* frame) {
    auto* view = dynamic_cast<CVexoView*>(frame->ClientView());
    return view ? view->GetActiveViewPart()->Grid : nullptr;
}

void Settle() {
    for (int k = 0; k < 10; ++k) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

class FramePanesTest : public FrameWithViews {
protected:
    void SetUp() override {
        FrameWithViews::SetUp();
        // A refresh left over from showing the frame (late on a busy
        // machine) has shown the panels once already: each test starts
        // from reset settings.
        Settle();
        host.settings.ints.clear();
    }
};

TEST_F(FramePanesTest, TheEditTargetIsTheFirstRuleThatApplies) {
    CVexoGrid* partGrid = ActiveGrid(frame);
    ASSERT_NE(partGrid, nullptr);
    // A form pane whose view part has a grid of its own (a document of its
    // own, so that it adds no view to the frame's).
    CVexoDoc formDoc;
    formDoc.OnNewDocument();
    formDoc.CreateDefaultProject();
    auto* formView = new TestDocumentView;
    ASSERT_TRUE(formView->Create(frame, &formDoc));
    CVexoGrid* formGrid = formView->GetViewPart(0)->Grid;
    frame->AttachPane(CMainFrame::Pane::Form, formView, nullptr, formGrid);
    frame->ShowPane(CMainFrame::Pane::Form, true);
    // Another grid that takes the focus: the last focused one.
    CVexoDoc otherDoc;
    otherDoc.OnNewDocument();
    otherDoc.CreateDefaultProject();
    auto* otherView = new TestDocumentView;
    ASSERT_TRUE(otherView->Create(frame->ClientArea(), &otherDoc));
    CVexoGrid* otherGrid = otherView->GetViewPart(0)->Grid;
    Settle();

    struct Case {
        const char* what;
        std::function<void()> arrange;
        CVexoGrid* expected;
    };
    const std::vector<Case> cases = {
        {"the active part's table", [&] { frame->ForgetFocusedGrid(); }, partGrid},
        {"the form pane's grid with the focus",
         [&] {
             formGrid->SetFocus();
             Settle();
             frame->ForgetFocusedGrid();
         },
         formGrid},
        {"the last focused grid while it has its window",
         [&] {
             otherGrid->SetFocus();
             Settle();
         },
         otherGrid},
        {"nothing while the preview shows", [&] { frame->PreviewShown = true; }, nullptr},
        {"nothing while a main window closes", [&] { host.closing = true; }, nullptr},
        {"a destroyed last focused grid is forgotten",
         [&] {
             frame->ShowPane(CMainFrame::Pane::Form, false);
             otherGrid->SetFocus();
             Settle();
             otherView->Destroy();
             otherView = nullptr;
             Settle();
         },
         partGrid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // A form grid without the focus is passed by.
        if (c.expected == partGrid) {
            EXPECT_NE(wxWindow::FindFocus(), formGrid);
        }
        EXPECT_EQ(frame->GetActiveEditTarget(), c.expected);
        frame->PreviewShown = false;
        host.closing = false;
    }
    // The chart window is none while the preview shows.
    EXPECT_NE(frame->GetActiveViewWindow(), nullptr);
    EXPECT_EQ(frame->GetActiveChartWindow(), frame->GetActiveViewWindow());
    frame->PreviewShown = true;
    EXPECT_EQ(frame->GetActiveChartWindow(), nullptr);
    frame->PreviewShown = false;
}

TEST_F(FramePanesTest, ThePanelsAreHiddenOnceAfterTheSettingsWereResetThenLeftAsTheUserLeavesThem) {
    using Pane = CMainFrame::Pane;
    int progressFills = 0, projectFills = 0;
    CVexoGrid* projectTarget = nullptr;
    frame->AttachPane(Pane::Progress, new wxPanel(frame), [&](CVexoGrid*) { ++progressFills; });
    frame->AttachPane(Pane::Project, new wxPanel(frame), [&](CVexoGrid* t) {
        ++projectFills;
        projectTarget = t;
    });
    frame->AttachPane(Pane::News, new wxPanel(frame));
    auto& settings = host.settings.ints;
    struct Case {
        const char* what;
        bool progressShown, projectShown;  // before the call
        std::vector<std::wstring> hiddenKeys;
        bool progressAfter, projectAfter, newsAfter;
        int progressFilled, projectFilled;
    };
    frame->ShowPane(Pane::News, true);
    const std::vector<Case> cases = {
        {"first call after a reset", true, true, {}, false, false, true, 0, 1},
        {"later calls leave them shown", true, true, {}, true, true, true, 1, 1},
        {"a hidden pane stays hidden and is refilled", false, false, {}, false, false, true, 1, 1},
        {"the user level hides them",
         true,
         true,
         {L"ShowProgressPanelOnDesktop", L"ShowProjectPanelOnDesktop", L"ShowInformationPanelOnDesktop"},
         false,
         false,
         false,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->ShowPane(Pane::Progress, c.progressShown);
        frame->ShowPane(Pane::Project, c.projectShown);
        host.hidden = c.hiddenKeys;
        progressFills = projectFills = 0;
        frame->ShowPanels(false);
        EXPECT_EQ(frame->IsPaneShown(Pane::Progress), c.progressAfter);
        EXPECT_EQ(frame->IsPaneShown(Pane::Project), c.projectAfter);
        EXPECT_EQ(frame->IsPaneShown(Pane::News), c.newsAfter);
        EXPECT_EQ(progressFills, c.progressFilled);
        EXPECT_EQ(projectFills, c.projectFilled);
        EXPECT_EQ(settings[L"Show2015Panels"], 1);
        EXPECT_EQ(settings[L"Show2018Panels"], 1);
        if (c.projectFilled) {
            EXPECT_EQ(projectTarget, ActiveGrid(frame));
        }
    }
    EXPECT_EQ(settings[L"ShowProjectPanel"], 1);

    // Without an edit target nothing changes, not even the settings.
    settings.clear();
    host.hidden = {L"ShowProgressPanelOnDesktop"};
    frame->ShowPane(Pane::Progress, true);
    frame->PreviewShown = true;
    frame->ShowPanels(true);
    frame->PreviewShown = false;
    EXPECT_TRUE(frame->IsPaneShown(Pane::Progress));
    EXPECT_TRUE(settings.empty());
}

TEST_F(FramePanesTest, APaneFloatsIntoTheMiddleOnlyWithControlHeld) {
    using Pane = CMainFrame::Pane;
    ASSERT_NE(frame->PaneWindow(Pane::Properties), nullptr);
    EXPECT_EQ(frame->PaneWindow(Pane::Form), nullptr) << "a pane not made stays empty";
    EXPECT_FALSE(frame->FloatPaneCentred(Pane::Form));
    // The Control key is not held here: the pane keeps its place.
    EXPECT_FALSE(frame->FloatPaneCentred(Pane::Properties));
    EXPECT_TRUE(frame->IsPaneShown(Pane::Properties));
}

TEST_F(FramePanesTest, ClosingTheDocumentStartsAfreshWithEmptyMessagesAndThePanelsShown) {
    frame->ShowMessageBar(L"Reading...");
    frame->AttachPane(CMainFrame::Pane::Progress, new wxPanel(frame));
    frame->ShowPane(CMainFrame::Pane::Progress, true);
    frame->ReplaceAnswer = 1;
    frame->OnCommand(57602, 0);
    ASSERT_NE(frame->GetActiveDocument(), nullptr);
    EXPECT_NE(frame->GetActiveDocument(), doc);
    EXPECT_EQ(frame->MessageBarText(), L"");
    // The first panels call after a reset hides the progress pane.
    EXPECT_FALSE(frame->IsPaneShown(CMainFrame::Pane::Progress));
    EXPECT_EQ(host.settings.ints[L"Show2015Panels"], 1);
    // One tab and "+" for the fresh document's view.
    EXPECT_EQ(frame->TabRow()->GetTabCount(), 2);
    EXPECT_EQ(frame->GetActiveEditTarget(), ActiveGrid(frame));
}

TEST_F(FramePanesTest, EachWindowGetsAFontValueOfItsOwn) {
    const CText kept = Options().PanelFont;
    Options().PanelFont.Size = 14.0f;
    Options().PanelFont.StyleBits = 1;
    frame->ApplyUiFont();
    wxFont tabs = frame->TabRow()->GetFont();
    EXPECT_EQ(tabs.GetPointSize(), 14);
    EXPECT_EQ(tabs.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(frame->MessageBar()->GetFont().GetPointSize(), 14);
    EXPECT_EQ(frame->RecentFilePage()->GetFont().GetPointSize(), 14);
    // A change of one window's font leaves the others as they were.
    wxFont bigger = frame->MessageBar()->GetFont();
    bigger.SetPointSize(20);
    frame->MessageBar()->SetFont(bigger);
    EXPECT_EQ(frame->TabRow()->GetFont().GetPointSize(), 14);
    // Applied again, every window takes the options' font again.
    Options().PanelFont = kept;
    frame->ApplyUiFont();
    EXPECT_EQ(frame->MessageBar()->GetFont().GetPointSize(), frame->TabRow()->GetFont().GetPointSize());
    ASSERT_NE(frame->GetCommandImage(33026), nullptr);
    EXPECT_EQ(frame->GetCommandImage(33026), frame->GetCommandImage(33026)) << "made once";
    EXPECT_EQ(frame->GetCommandImage(33027), nullptr);
    ASSERT_NE(frame->GetCommandImage(33066), nullptr);
    // The tips show what the buttons show, not a strip's tile: the text
    // style's picture, and Open's for the application button.
    for (auto [tip, command] : {std::pair{33026, 33026}, std::pair{33066, static_cast<int>(Cmd::FileOpen)}}) {
        const wxBitmap own = CVexoRibbon::CommandPictureOf(command, 16);
        ASSERT_TRUE(own.IsOk()) << command;
        const wxImage shown = frame->GetCommandImage(tip)->ConvertToImage(), wanted = own.ConvertToImage();
        ASSERT_EQ(shown.GetSize(), wanted.GetSize()) << tip;
        EXPECT_TRUE(std::equal(shown.GetData(), shown.GetData() + 3 * shown.GetWidth() * shown.GetHeight(), wanted.GetData()))
            << tip;
    }
    host.tooltipDescriptions = false;
    EXPECT_EQ(frame->GetCommandImage(33026), nullptr) << "tooltips without descriptions carry no image";
    EXPECT_EQ(frame->GetCommandImage(33066), nullptr);
}

// The outlook bar is folded away at the start: its pages wait until the
// window has painted, unless something asks for one before; either way they
// are made once, with the panes' font and their lists filled.
TEST_F(FramePanesTest, TheOutlookBarsPagesAreMadeOnceTheWindowHasPaintedOrWhenOneIsAskedFor) {
    auto pagesOf = [](CMainFrame& f) {
        auto* bar = dynamic_cast<wxAuiNotebook*>(wxAuiManager::GetManager(&f)->GetPane("outlook").window);
        return bar ? static_cast<int>(bar->GetPageCount()) : -1;
    };
    // The shown frame has painted: its pages came without a call.
    for (int k = 0; k < 400 && pagesOf(*frame) <= 0; ++k) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    const int shown = pagesOf(*frame);
    ASSERT_GT(shown, 0) << "made after the first paint";
    // A frame that has not painted has none until one is asked for.
    const CText kept = Options().PanelFont;
    Options().PanelFont.Size = 14.0f;
    auto document = std::make_unique<CVexoDoc>();
    document->OnNewDocument();
    document->CreateDefaultProject();
    auto* other = new CMainFrame(host, std::move(document));
    EXPECT_EQ(pagesOf(*other), 0);
    ASSERT_NE(other->RecentFilePage(), nullptr);
    EXPECT_EQ(pagesOf(*other), shown);
    EXPECT_EQ(other->RecentFilePage()->GetFont().GetPointSize(), 14) << "the panes' font";
    EXPECT_EQ(other->RecentFilePage()->GetItemCount(), frame->RecentFilePage()->GetItemCount()) << "its list filled";
    // Asked again, or painted, nothing is made twice.
    other->Show();
    Settle();
    EXPECT_EQ(pagesOf(*other), shown);
    Options().PanelFont = kept;
    other->Destroy();
    wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace lumora::test
