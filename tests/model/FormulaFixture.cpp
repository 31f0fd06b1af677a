// The formula fixture's task and assignment makers, out of line (see
// FormulaFixture.h).
#include "FormulaFixture.h"

#include "model/schedule/tasks/Task.h"

namespace lumora::test {

CRes* FormulaTest::Assignment(CTask* task) {
    auto* r = static_cast<CRes*>(project->Assignments.NewElement());
    project->Assignments.Add(r);
    task->AttachAssignment(r);
    return r;
}

CTask* FormulaTest::Task() {
    auto* t = static_cast<CTask*>(project->Tasks.NewElement());
    project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
    return t;
}

}  // namespace lumora::test
