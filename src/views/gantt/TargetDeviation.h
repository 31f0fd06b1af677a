// How scheduled dates stand against their targets, in codes that the charts
// colour: 0 no target, 1 within the tolerance (working seconds), 2 the target
// lies at least the tolerance later, 3 at least the tolerance earlier.
#pragma once

#include <cstdint>

namespace lumora {

class CRes;
class CTask;

int TargetStartDeviation(CTask& task, int32_t tolerance);
int TargetFinishDeviation(CTask& task, int32_t tolerance);
int TargetStartDeviation(CRes& assignment, int32_t tolerance);
int TargetFinishDeviation(CRes& assignment, int32_t tolerance);

}  // namespace lumora
