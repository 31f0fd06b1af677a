#include "views/viewpart/ChartKinds.h"

#include <array>

namespace lumora {

namespace {
// Function-local, so that a registrar that runs first finds it made.
std::array<CChartMaker, static_cast<size_t>(ChartKind::Count)>& Makers() {
    static std::array<CChartMaker, static_cast<size_t>(ChartKind::Count)> makers{};
    return makers;
}
}  // namespace

void RegisterChartKind(ChartKind kind, const CChartMaker& maker) { Makers()[static_cast<size_t>(kind)] = maker; }

const CChartMaker* ChartMakerOf(ChartKind kind) {
    const CChartMaker& m = Makers()[static_cast<size_t>(kind)];
    return m.Make ? &m : nullptr;
}

CChartServices& ChartServices() {
    static CChartServices services;
    return services;
}

}  // namespace lumora
