// The dates that GetStartOrFinish answers, by kind. Each class answers the
// kinds it keeps and 0 for the others.
#pragma once

#include "model/core/Types.h"

namespace lumora {

namespace DateKind {
enum : int {
    PlanStart = 0,   // the plan's start (a late start when scheduled late)
    PlanFinish = 1,  // the plan's finish (a late finish when scheduled late)
    ActStart = 2,
    Moment = 3,      // where the actuals stand; a task's bar start
    ActFinish = 4,
    TgtStart = 5,
    TgtFinish = 6,
    RemStart = 7,
    RemFinish = 8,
    Progress = 11,   // the point progress reaches by the status date
};

// The dates an element keeps in its plan, actual and target spans and its
// actuals' point, as most elements keep them; false for any other kind.
template <class Element>
bool SpanDate(const Element& e, int which, TimeValue& out) {
    switch (which) {
        case PlanStart: out = e.Plan.Start; return true;
        case PlanFinish: out = e.Plan.Finish; return true;
        case ActStart: out = e.Act.Start; return true;
        case Moment: out = e.ActMoment; return true;
        case ActFinish: out = e.Act.Finish; return true;
        case TgtStart: out = e.Tgt.Start; return true;
        case TgtFinish: out = e.Tgt.Finish; return true;
        default: return false;
    }
}
}  // namespace DateKind

}  // namespace lumora
