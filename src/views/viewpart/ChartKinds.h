// The charts a view part shows, by kind. Each chart's room registers how a
// window of its kind is made (its ...Kind.cpp, an object every program of
// the views links whole), so that the part and the view above it name no
// chart and the charts build above them.
#pragma once

#include <unordered_set>

class wxWindow;

namespace lumora {

class CBaseData;
class CTimeScale;
class CVexoGrid;
class CVexoViewPart;

enum class ChartKind : int {
    Gantt,
    PlaceDiag,
    Graph,
    Matrix,
    Calendar,
    Map,
    TimeTable,
    Budget,
    Almanac,
    Form,
    Picture,
    Count
};

struct CChartMaker {
    // A new window of the kind, not yet created: the part's chart, or a
    // scratch one for settings of a window the part has not made.
    CTimeScale* (*Make)() = nullptr;
    // Its window made as a child of the part, by the class's own Create
    // (the charts' Create is not virtual: each adds its buttons there).
    bool (*Create)(CTimeScale& chart, wxWindow* parent, int id) = nullptr;
    // Before the part makes its window (the form takes the base's forms).
    void (*Prepare)(CVexoViewPart& part) = nullptr;
    // The made window took what was kept for it (read: there was a record).
    void (*Adopt)(CTimeScale& chart, bool read) = nullptr;
    // Its child id above the part's index.
    int WindowId = 0;
};

// What the table and the part ask of the charts beside a kind: the table's
// quick graph and the floating graphs of a frame.
struct CChartServices {
    bool (*ShowQuickGraph)(CVexoGrid& grid, int column, int row) = nullptr;
    void (*DropQuickGraph)(CVexoGrid& grid) = nullptr;
    void (*ForgetInFloatingGraphs)(wxWindow* top, const std::unordered_set<const CBaseData*>& doomed) = nullptr;
};

void RegisterChartKind(ChartKind kind, const CChartMaker& maker);
// Null for a kind no linked room registered.
const CChartMaker* ChartMakerOf(ChartKind kind);
CChartServices& ChartServices();

// The maker of a window of class W; `W` is complete where the kind registers.
template <class W>
CChartMaker ChartMakerFor(int windowId, void (*prepare)(CVexoViewPart&) = nullptr,
                          void (*adopt)(CTimeScale&, bool) = nullptr) {
    CChartMaker maker;
    maker.Make = []() -> CTimeScale* { return new W; };
    maker.Create = [](CTimeScale& chart, wxWindow* parent, int id) { return static_cast<W&>(chart).Create(parent, id); };
    maker.Prepare = prepare;
    maker.Adopt = adopt;
    maker.WindowId = windowId;
    return maker;
}

// One per kind, at static initialisation of the registering room's object.
struct CChartRegistrar {
    CChartRegistrar(ChartKind kind, const CChartMaker& maker) { RegisterChartKind(kind, maker); }
};

}  // namespace lumora
