// Every chart kind is registered by its own room and linked into the
// program: a kind without its maker would leave the part showing nothing
// and drop that chart's settings from the stored record.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <iterator>
#include <memory>
#include <typeinfo>

#include "GuiTestEnvironment.h"
#include "views/almanac/Almanac.h"
#include "views/budget/Budget.h"
#include "views/calendar/CalendarPart.h"
#include "views/form/Form.h"
#include "views/gantt/Gantt.h"
#include "views/graph/Graph.h"
#include "views/map/VexoWeb.h"
#include "views/matrix/Matrix.h"
#include "views/matrix/Pict.h"
#include "views/placediagram/PlaceDiag.h"
#include "views/timetable/TimeTable.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

using Part = CVexoViewPart;

TEST(ChartKinds, EveryKindMakesAWindowOfItsOwnClassWithItsIdAndRecordSlot) {
    struct Case {
        ChartKind kind;
        const std::type_info& type;
        int id;
        int slot;
    };
    const Case cases[] = {
        {ChartKind::Gantt, typeid(CGANTT), Part::IdGantt, Part::SlotGantt},
        {ChartKind::PlaceDiag, typeid(CPlaceDiag), Part::IdPlaceDiag, Part::SlotPlaceDiag},
        {ChartKind::Graph, typeid(CGraph), Part::IdGraph, Part::SlotGraph},
        {ChartKind::Matrix, typeid(CMatrix), Part::IdMatrix, Part::SlotMatrix},
        {ChartKind::Calendar, typeid(CCalendarPart), Part::IdCalendar, -1},
        {ChartKind::Map, typeid(CVexoWeb), Part::IdWebView, Part::SlotMap},
        {ChartKind::TimeTable, typeid(CTimeTable), Part::IdTimeTable, Part::SlotTimeTable},
        {ChartKind::Budget, typeid(CBudget), Part::IdBudget, Part::SlotBudget},
        {ChartKind::Almanac, typeid(CAlmanac), Part::IdAlmanac, Part::SlotAlmanac},
        {ChartKind::Form, typeid(CVexoForm), Part::IdForm, Part::SlotForm},
        {ChartKind::Picture, typeid(CPICT), Part::IdPictureView, -1},
    };
    ASSERT_EQ(std::size(cases), static_cast<size_t>(ChartKind::Count));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.name());
        const CChartMaker* maker = ChartMakerOf(c.kind);
        ASSERT_NE(maker, nullptr);
        const std::unique_ptr<CTimeScale> made(maker->Make());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(typeid(*made), c.type);
        EXPECT_EQ(maker->WindowId, c.id);
        EXPECT_EQ(Part::SlotOfChart(c.kind), c.slot);
    }
}

// The charts' Create is not virtual: a window made through the base alone
// would have none of its class's buttons.
TEST(ChartKinds, AMadeWindowIsCreatedByItsOwnClass) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "kinds");
    int checked = 0;
    for (int k = 0; k < static_cast<int>(ChartKind::Count); ++k) {
        const auto kind = static_cast<ChartKind>(k);
        SCOPED_TRACE(k);
        const CChartMaker* maker = ChartMakerOf(kind);
        ASSERT_NE(maker, nullptr);
        CTimeScale* chart = maker->Make();
        ASSERT_TRUE(maker->Create(*chart, frame, 1000 + k));
        EXPECT_NE(chart->GetHandle(), nullptr);
        EXPECT_EQ(chart->GetId(), 1000 + k);
        if (auto* gantt = dynamic_cast<CGANTT*>(chart)) {
            EXPECT_NE(gantt->PaletteButton, nullptr);
            ++checked;
        }
    }
    // Every kind but the place diagram and the form stands on the Gantt chart.
    EXPECT_EQ(checked, static_cast<int>(ChartKind::Count) - 2);
    frame->Destroy();
}

TEST(ChartKinds, TheTablesQuickGraphAndTheFloatingGraphsAreTheGraphsServices) {
    const CChartServices& services = ChartServices();
    EXPECT_NE(services.ShowQuickGraph, nullptr);
    EXPECT_NE(services.DropQuickGraph, nullptr);
    EXPECT_NE(services.ForgetInFloatingGraphs, nullptr);
}

}  // namespace
}  // namespace lumora::test
