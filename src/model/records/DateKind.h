// The dates that GetStartOrFinish answers, by kind. Each class answers the
// kinds it keeps and 0 for the others.
#pragma once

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
}  // namespace DateKind

}  // namespace lumora
