// The Gantt chart as the view part's chart of view kind 0 (and of any kind
// without a chart of its own), registered here so that the part names it
// not; with it what the part asks of a Gantt chart and of its kin.
#include <wx/defs.h>

#include "views/gantt/Gantt.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

void CGANTT::InvalidateRowLayout() { RowLayout().Invalidate(); }

void CGANTT::TakeBaseDocumentLook() { CGANTT::ApplyBaseDocumentSettings(); }

// F9 steps the part's panes here as in its table: in chart only the table
// is hidden and gets no keys, so F9 would not bring it back.
bool CGANTT::OnChartKey(int key, bool ctrl, bool alt, bool shift) {
    if (key != WXK_F9 || ctrl || alt || shift) return false;
    auto* part = dynamic_cast<CVexoViewPart*>(ViewPart);
    if (!part || part->Standalone) return false;
    part->CyclePaneMode();
    return true;
}

namespace {
const CChartRegistrar kGanttKind(ChartKind::Gantt,
                                 ChartMakerFor<CGANTT>(CVexoViewPart::IdGantt));
}  // namespace

}  // namespace lumora
