// Summary tasks take their dates from their sub-tasks.
#include <algorithm>
#include <vector>

#include "model/Calendar.h"
#include "model/Project.h"
#include "model/Task.h"
#include "model/TaskSchedule.h"
#include "model/WorkTime.h"

namespace lumora {

namespace {

bool TakesPart(const CTask* c) { return c->Type != 4 && !c->IsSkippedKind(); }

}  // namespace

void CTask::RollUpFromSubTasks(int /*flag*/) {
    if (!HasChildren()) return;
    TimeValue start = 0, finish = 0, lateStart = 0, lateFinish = 0;
    ForEachChild([&](CTask* c) {
        if (!TakesPart(c)) return;
        if (c->Plan.Start > 0 && (start == 0 || c->Plan.Start < start)) start = c->Plan.Start;
        finish = std::max(finish, c->Plan.Finish);
        const TimeValue ls = schedule::LateSideStart(c);
        if (ls != 0 && (lateStart == 0 || ls < lateStart)) lateStart = ls;
        lateFinish = std::max(lateFinish, schedule::LateSideFinish(c));
    });
    if (start != 0 && start != Plan.Start) SetEarlyStart(start);
    if (finish > 0 && finish != Plan.Finish) SetEarlyFinish(finish, false);
    Plan.Dur = CapSeconds(WorkBetween(GetCalendar(), Plan.Start, Plan.Finish));
    if (lateStart != 0) LateStart = lateStart;
    if (lateFinish > 0) LateFinish = lateFinish;
    if (!ParentTask()) CalcDates();
}

void CTask::InitSummaryDates() {
    // Depth first over the sub-tree without recursion: each summary takes
    // the span of its sub-tasks once they are dated.
    struct Frame {
        CTask* Task;
        CTask* Next;
        TimeValue Start;
        TimeValue Finish;
        bool Any;
    };
    auto firstChild = [](CTask* t) { return t->HasChildren() ? static_cast<CTask*>(t->FirstChild) : nullptr; };
    auto nextSibling = [](CTask* t) { return static_cast<CTask*>(t->NextSibling()); };
    auto take = [](Frame& f, CTask* c) {
        const TimeValue s = c->GetStart(false);
        const TimeValue e = c->GetFinish();
        f.Start = f.Any ? std::min(f.Start, s) : s;
        f.Finish = f.Any ? std::max(f.Finish, e) : e;
        f.Any = true;
    };
    std::vector<Frame> stack{{this, firstChild(this), 0, 0, false}};
    const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 2 : (size_t(1) << 30);
    size_t steps = 0;
    while (!stack.empty() && ++steps < 4 * cap) {
        Frame& top = stack.back();
        CTask* c = top.Next;
        if (!c) {
            Frame done = top;
            stack.pop_back();
            if (done.Any) {
                done.Task->MoveEarlyStart(done.Start);
                done.Task->ExtendParentFinish(done.Finish, true);
            }
            if (!stack.empty()) take(stack.back(), done.Task);
            continue;
        }
        top.Next = nextSibling(c);
        if (c->IsSkippedKind()) continue;
        if (c->IsLeaf()) {
            c->SetEarlyStart(schedule::ProjectStart(c));
            take(top, c);
        } else if (stack.size() < cap) {
            stack.push_back({c, firstChild(c), 0, 0, false});
        }
    }
}

}  // namespace lumora
