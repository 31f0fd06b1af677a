#include "app/DocumentWindow.h"

#include "app/VexoApp.h"

#include "ui/frame/CommandRouter.h"
#include "ui/frame/FrameView.h"
#include "ui/frame/MainFrame.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
// The document window as the frame's refresh sees a view, and the first
// target of the frame's command routing: the active part's switches.
class CFrameDocumentView : public CVexoView, public IFrameView, public ICommandTarget {
public:
    bool OnCommand(int id) override {
        if (RunViewCommand(id)) return true;
        CVexoViewPart* part = GetActiveViewPart();
        return part && part->RunPartCommand(id);
    }
    bool OnUpdateCommand(int id, CCmdUI& ui) override {
        if (UpdateViewCommand(id, ui.Enabled)) return true;
        CVexoViewPart* part = GetActiveViewPart();
        return part && part->UpdatePartCommand(id, ui.Enabled, ui.Checked);
    }
    // An empty name: the frame names the tab itself.
    std::wstring ViewName() const override { return std::wstring(); }
    bool IsViewVisible() const override { return IsShownOnScreen(); }
    bool RowsFresh() override { return CVexoView::RowsFresh(); }
    void RefreshViewParts(bool) override {
        ForgetFreshRows();
        for (int i = 0; i < ViewPartCount; ++i)
            if (CVexoViewPart* part = GetViewPart(i); part && part->GetHandle()) {
                // The refresh repaints the shown parts after this.
                part->RepaintLater = true;
                part->RefreshGrid();
                part->RepaintLater = false;
            }
    }
    // Each part repaints its table and its chart, the chart's slider with
    // it: the slider needs no redraw of its own.
    void RedrawViewParts(CBaseData*) override { CVexoView::RedrawViewParts(); }
};
}  // namespace

void InstallStoredViews(bool on) { CVexoDoc::SetViewFactory(on ? &CVexoView::MakeStoredView : nullptr); }

void InstallDocumentWindow() {
    // The parts' menus follow the user level and the register setting.
    SetUserLevelQuery([](const std::wstring& key) {
        CVexoApp* app = TheApp();
        return !app || app->IsUserLevelVisible(key);
    });
    if (CVexoApp* app = TheApp()) SetRegisterTypesShown(app->m_bShowTextElements);
    CMainFrame::SetClientViewFactory([](wxWindow* parent, CMainFrame&, CVexoDoc& document) -> wxWindow* {
        auto* view = new CFrameDocumentView;
        if (!view->Create(parent, &document)) {
            delete view;
            return nullptr;
        }
        return view;
    });
}

}  // namespace lumora
