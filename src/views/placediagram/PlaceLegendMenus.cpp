// The legend band by mouse: the right release opens the menu of the entry
// under the pointer (a line's, a level's or the pool legend's), a double
// click opens the entry's style or the pool's dialog, and the commands of
// those menus change the picked entry.
#include <wx/utils.h>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "platform/Resources.h"
#include "views/ElementDialogs.h"
#include "views/MenuModel.h"
#include "views/grid/GridHosts.h"
#include "views/placediagram/PlaceDiag.h"

namespace lumora {

namespace {

constexpr int kLineLegendMenu = 1202, kLevelLegendMenu = 434, kEntryLegendMenu = 446, kOwnColour = 34718;
constexpr int kCaptionStyle = 856;

}  // namespace

bool CPlaceDiag::ShowLegendMenu(wxPoint point) {
    const float x = static_cast<float>(point.x), y = static_cast<float>(point.y);
    if (Data.LegendMode == 5 && LegendPoolAt(x, y)) return ShowPoolLegendMenu(point);
    if (!PickLegendEntry(x, y)) return false;
    CMenuNode menu = LoadResMenu(LegendRowIndex >= 0 ? kLevelLegendMenu : kLineLegendMenu, "0");
    // A level's row also sizes and places that level's lines: the size and
    // place popups of the legend entries' menu.
    if (LegendRowIndex >= 0) {
        CMenuNode entry = LoadResMenu(kEntryLegendMenu, "0");
        for (CMenuNode& item : entry.Items)
            if (item.Submenu) menu.Append(std::move(item));
    }
    // The planned lines have no colour of their own to fall back on.
    if (LegendIndex == 0) menu.RemoveId(kOwnColour);
    if (menu.Items.empty()) return false;
    RunMenu(menu, point);
    return true;
}

bool CPlaceDiag::OpenLegendAt(float x, float y) {
    if (Data.LegendMode == 5)
        if (CTaskPool* pool = LegendPoolAt(x, y)) {
            CVexoDoc* doc = GetDocument();
            if (!doc || !IsDocumentEditable() || !ElementDialogs()) return false;
            if (GetHandle() && HasCapture()) ReleaseMouse();
            CElementDialogRequest request;
            request.Parent = this;
            request.Document = doc;
            request.DataArray = &doc->TaskPools();
            request.Element = pool;
            const bool ok = OpenTaskPoolDialog(request, false);
            if (ok && GetHandle()) Redraw();
            return ok;
        }
    if (!PickLegendEntry(x, y)) return false;
    return LegendRowIndex >= 0 ? EditLevelStyle(33294) : EditLegendStyle();
}

bool CPlaceDiag::ToggleLegendSwitch() {
    if (!LegendFlag) return false;
    uint8_t* flag = LegendFlag;
    ChangeView(true, [flag] { *flag = *flag ? 0 : 1; });
    return true;
}

bool CPlaceDiag::ToggleLegendOwnColour() {
    if (LegendIndex < 1 || LegendIndex > 3) return false;
    const auto bit = static_cast<uint8_t>(1u << (LegendIndex - 1));
    ChangeView(true, [this, bit] { Data.UseTaskColor ^= bit; });
    return true;
}

bool CPlaceDiag::EditLegendStyle() {
    if (!LegendStyle) return false;
    // The sample lines are the program's: the dialog works on a copy, and
    // no step of the document holds them.
    CLine work = *LegendStyle;
    if (!AskStyle(work)) return false;
    *LegendStyle = work;
    LegendStyle = nullptr;
    if (GetHandle()) Redraw();
    return true;
}

bool CPlaceDiag::EditLevelStyle(int id) {
    CVexoDoc* doc = GetDocument();
    CProject* project = doc ? ProjectAt(doc, -1) : nullptr;
    if (!project || !IsDocumentEditable() || Data.LegendMode != 1 || LegendRowIndex < 0 ||
        LegendRowIndex >= CProject::kBarPositions)
        return false;
    const auto level = static_cast<size_t>(LegendRowIndex);
    // The dialog edits a copy: Cancel leaves the project as it was.
    bool ok = false;
    CBar bar = project->Bars[level];
    CText text = project->BarTexts[level];
    CFill rows = project->BarFills[level];
    if (id == 33294) ok = AskStyle(bar);
    else if (id == 33295) ok = AskStyle(text);
    else if (id == 33296) ok = AskStyle(rows);
    if (!ok) return false;
    CEditCommit commit(doc);
    commit.Object(project);
    if (id == 33294) {
        project->Bars[level] = bar;
        project->Bars[level].DeleteBrush();
    } else if (id == 33295) {
        project->BarTexts[level] = text;
        project->BarTexts[level].Font.Reset();
    } else {
        project->BarFills[level] = rows;
        project->BarFills[level].DeleteBrush();
    }
    commit.Push(kCaptionStyle, Refresh::NoRecalc);
    // The rows take their level's fill.
    if (id == 33296 && ViewPart) ViewPart->RefreshGrid();
    if (GetHandle()) Redraw();
    return true;
}

void CPlaceDiag::BuildLegendCommands(CCommandTable& t) {
    t.On(33748, [this] { ToggleLegendSwitch(); }, [this](CCmdUI& ui) {
        ui.Enabled = LegendFlag != nullptr;
        ui.Checked = LegendFlag && *LegendFlag != 0;
    });
    t.On(kOwnColour, [this] { ToggleLegendOwnColour(); }, [this](CCmdUI& ui) {
        ui.Enabled = LegendIndex >= 1 && LegendIndex <= 3;
        ui.Checked = ui.Enabled && (Data.UseTaskColor & (1u << (LegendIndex - 1))) != 0;
    });
    t.On(33312, [this] { EditLegendStyle(); }, [this](CCmdUI& ui) { ui.Enabled = LegendStyle != nullptr; });
    for (int id : {33294, 33295, 33296})
        t.On(id, [this, id] { EditLevelStyle(id); }, [this](CCmdUI& ui) {
            ui.Enabled = IsDocumentEditable() && Data.LegendMode == 1 && LegendRowIndex >= 0 &&
                         LegendRowIndex < CProject::kBarPositions;
        });
}

}  // namespace lumora
