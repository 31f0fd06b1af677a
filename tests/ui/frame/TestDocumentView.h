// A frame with real document views for the frame tests: the view as the
// frame's refresh and routing see it, a host whose user level hides the
// keys it is given and keeps the settings written, and a fixture that
// opens a shown frame on a new document.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/SampleProject.h"
#include "GuiTestEnvironment.h"
#include "PinnedClock.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "platform/EmptyProfile.h"
#include "platform/Messages.h"
#include "ui/frame/FakeFrameHost.h"
#include "ui/frame/FrameView.h"
#include "ui/frame/MainFrame.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {

// The document window as the frame sees it: a view with its parts, and the
// first target of the routing for undo and redo.
class TestDocumentView : public CVexoView, public IFrameView, public ICommandTarget {
public:
    bool OnCommand(int id) override { return RunViewCommand(id); }
    bool OnUpdateCommand(int id, CCmdUI& ui) override { return UpdateViewCommand(id, ui.Enabled); }
    bool HasCommand(int id) override { return IsViewCommand(id); }
    std::wstring ViewName() const override { return CVexoView::ViewName; }
    int ViewUserLevel() const override { return GetUserLevel(); }
    bool IsViewVisible() const override { return IsShown(); }
    void RefreshViewParts(bool rebuildTrees) override {
        ++rebuilt;
        trees += rebuildTrees;
    }
    void RedrawViewParts(CBaseData*) override {}
    void ApplyViewSettings(bool redraw) override { ++(redraw ? laidOutAndRedrawn : laidOut); }
    void RepaintParts() override { ++repainted; }
    int rebuilt = 0, trees = 0, laidOut = 0, laidOutAndRedrawn = 0, repainted = 0;
};

// A host whose user level hides the keys it is given.
class LevelHost : public FakeHost {
public:
    // The integer and text settings written, read back.
    class StoringProfile : public EmptyProfile {
    public:
        using IProfile::GetInt;
        using IProfile::GetString;
        using IProfile::WriteInt;
        using IProfile::WriteString;
        int GetInt(std::wstring_view, std::wstring_view entry, int def) override {
            auto it = ints.find(std::wstring(entry));
            return it == ints.end() ? def : it->second;
        }
        bool WriteInt(std::wstring_view, std::wstring_view entry, int value) override {
            ints[std::wstring(entry)] = value;
            return true;
        }
        std::map<std::wstring, int> ints;
    };
    IProfile& Profile() override { return settings; }
    StoringProfile settings;
    void WriteRecentFiles() override { ++recentWrites; }
    std::wstring ProgramPath() const override { return L"/opt/lumora/lumora"; }
    bool ShowsTooltipDescriptions() const override { return tooltipDescriptions; }
    bool tooltipDescriptions = true;
    int recentWrites = 0;
    // The files another main window shows: asked for one, it comes up.
    std::vector<std::wstring> openElsewhere, raised;
    bool ActivateOpenDocument(const std::wstring& path) override {
        if (std::find(openElsewhere.begin(), openElsewhere.end(), path) == openElsewhere.end()) return false;
        raised.push_back(path);
        return true;
    }
    // The base document's views.
    std::vector<std::unique_ptr<CVexoView>> baseViews;
    CDocView* BaseView(int index) const override {
        return index >= 0 && static_cast<size_t>(index) < baseViews.size() ? baseViews[static_cast<size_t>(index)].get()
                                                                            : nullptr;
    }
    std::vector<std::wstring> BaseViewNames() const override {
        std::vector<std::wstring> out;
        for (const auto& v : baseViews) out.push_back(v->ViewName);
        return out;
    }
    bool IsUserLevelVisible(const std::wstring& key) const override {
        return std::find(hidden.begin(), hidden.end(), key) == hidden.end();
    }
    std::vector<std::wstring> hidden;
    std::vector<PredefinedElement> predefined;
    std::vector<PredefinedElement> PredefinedElements() const override { return predefined; }
};

// The tasks of a document's first project by their names, in that order
// (an undo may have put new ones in their places); a name not found is
// left out.
std::vector<CTask*> TasksNamed(CVexoDoc& doc, const std::vector<std::wstring>& names);

// Installs the view makers and opens a shown frame on a new document.
struct FrameWithViews : public ::testing::Test {
    void SetUp() override {
        CVexoDoc::SetViewFactory(&CVexoView::MakeStoredView);
        CMainFrame::SetClientViewFactory([](wxWindow* parent, CMainFrame&, CVexoDoc& doc, int index) -> wxWindow* {
            auto* view = new TestDocumentView;
            view->StoredViewIndex = index;
            if (!view->Create(parent, &doc)) {
                delete view;
                return nullptr;
            }
            return view;
        });
        auto document = std::make_unique<CVexoDoc>();
        document->OnNewDocument();
        document->CreateDefaultProject();
        doc = document.get();
        frame = new CMainFrame(host, std::move(document));
        frame->SetSize(1000, 700);
        frame->Show();
        wxTheApp->Yield(true);
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->ProcessIdle();
        CMainFrame::SetClientViewFactory(nullptr);
        CVexoDoc::SetViewFactory(nullptr);
    }
    // The sample's status date is today: one day of its weeks on any date.
    PinnedClock clock;
    LevelHost host;
    ScriptedMessageHost messages;
    CVexoDoc* doc = nullptr;
    CMainFrame* frame = nullptr;
};

// The frame on the sample project, scheduled, with the rows of its first
// part built: the view and the table that commands act on.
struct FrameWithSample : FrameWithViews {
    void SetUp() override {
        FrameWithViews::SetUp();
        BuildSampleProject(*doc);
        doc->SetRecalcFlag();
        doc->RefreshAfterChange(0, nullptr, 0);
        view = dynamic_cast<CVexoView*>(frame->ClientView());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetActiveViewPart(), nullptr);
        view->GetActiveViewPart()->RefreshGrid();
        grid = frame->GetActiveEditTarget();
        ASSERT_NE(grid, nullptr);
    }
    TableSettingsGuard settings;
    CVexoView* view = nullptr;
    CVexoGrid* grid = nullptr;
};

}  // namespace lumora::test
