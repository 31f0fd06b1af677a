// The project summary's sums over the project's tasks.
#pragma once

#include <cstdint>

#include "model/Task.h"

namespace lumora {

// The user numbers (Number and Number2) whose sum setting in a task's field
// collection has one state, read once for many additions.
class UserNumberSet {
public:
    UserNumberSet(CTask& owner, bool summed);
    // Adds the other task's numbers of the set into the owner's.
    void Add(CTask& owner, const CTask& other) const;
    // The same on number arrays laid out as a task's Number and Number2.
    void AddNumbers(CNumber* number, CNumber* number2, const CNumber* from, const CNumber* from2) const;

private:
    uint8_t m_first[kTaskUserFields] = {};
    uint8_t m_second[kTaskUserFields] = {};
    int m_firstCount = 0;
    int m_secondCount = 0;
};

// What adding tasks into a task reads of its kind and sum settings.
struct SumRules {
    explicit SumRules(CTask& t);
    bool Group;
    bool Ordinary;    // not a project summary
    bool PlanDur;     // the sum settings of fields 56, 95, 134, 53 and 92
    bool ActDur;
    bool RemDur;
    bool PlanAmount;
    bool ActAmount;
    UserNumberSet Summed;
    UserNumberSet Unsummed;
};

// Adds the hours of the task's assignments that sum into their task.
void AddSummedAssignmentHours(double& plan, double& actual, double& target, const CTask& task);

// CTask::AddValuesOf and CTask::AddAssignmentHours under rules read before.
void AddValuesBy(CTask& t, CTask& other, const SumRules& rules);
void AddAssignmentHoursBy(CTask& t, CTask& other, const SumRules& rules);

// Adds each task of a project into the project's summary as the roll-up
// does: a parent task by CTask::AddAssignmentHours, a leaf by
// CTask::AddValuesOf, then its target amount. The summary's settings are
// read once; they do not change while the tasks are added.
class SummaryAdder {
public:
    explicit SummaryAdder(CTask& summary);
    void Add(CTask& task);

private:
    CTask& m_summary;
    SumRules m_rules;
};

}  // namespace lumora
