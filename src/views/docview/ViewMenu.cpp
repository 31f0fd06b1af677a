#include "views/docview/ViewMenu.h"

#include <utility>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "views/PopupMenus.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"

namespace lumora {

namespace {
constexpr int kViewMenu = 137;
constexpr int kDuplicateView = 33691;

ViewFrameHooks& Hooks() {
    static ViewFrameHooks hooks;
    return hooks;
}
}  // namespace

void SetViewFrameHooks(ViewFrameHooks hooks) { Hooks() = std::move(hooks); }

int TakeRibbonUndoCount(bool redo) {
    const int count = Hooks().TakeUndoCount ? Hooks().TakeUndoCount(redo) : -1;
    return count < 1 ? 1 : count;
}

bool HeaderRowShown(const CVexoView& view) { return view.ShowHeaderNotes && Options().ViewSwitch1; }

bool FooterRowShown(const CVexoView& view) { return view.ShowFooterNotes && Options().ViewSwitch1; }

void ToggleNoteRow(CVexoView& view, bool header) {
    CVexoDoc* doc = view.GetViewDocument();
    if (!doc) return;
    bool& row = header ? view.ShowHeaderNotes : view.ShowFooterNotes;
    const bool on = !(row && Options().ViewSwitch1);
    if (row != on) {
        CEditCommit step(doc);
        view.DeclareViewStep(step);
        row = on;
        // The printed bands change with the row.
        view.PageRows = -1;
        view.PageCount = -1;
        view.PushViewStep(step);
    }
    // A row asked for shows: the options' note rows come on with it.
    if (on) Options().ViewSwitch1 = true;
    view.LayoutDirty = true;
    view.RecalcLayout(1.0f);
    view.RedrawViewParts();
}

CMenuNode BuildViewMenu(CVexoView& view) {
    CMenuNode menu = LoadResMenu(kViewMenu);
    if (!IsUserLevelShown(L"ShowDuplicateViewInViewTabControl")) menu.RemoveId(kDuplicateView);
    // The frame routes to this view first: its state is the view's too.
    for (CMenuNode& item : menu.Items) {
        if (item.Separator || item.Submenu || item.Id == 0) continue;
        CCmdUI ui;
        if (!(Hooks().State && Hooks().State(item.Id, ui)) && !view.ViewCommands().OnUpdateCommand(item.Id, ui))
            ui.Enabled = false;
        item.Enabled = ui.Enabled;
        item.Checked = ui.Checked;
    }
    return menu;
}

void ShowViewMenu(CVexoView& view, wxPoint at) {
    const CMenuNode menu = BuildViewMenu(view);
    const int chosen = ShowPopupMenu(view, menu, at);
    if (!chosen) return;
    if (!(Hooks().Run && Hooks().Run(chosen))) view.RunViewCommand(chosen);
}

}  // namespace lumora
