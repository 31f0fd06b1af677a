// The project summary's sums over the project's tasks.
#pragma once

#include <cstdint>

#include "model/schedule/tasks/Task.h"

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
    // Whether number i is in the set: 0 to 29 stand for Number, 30 to 59
    // for Number2.
    bool Contains(int i) const { return (m_mask >> i) & 1u; }

private:
    uint64_t m_mask = 0;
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

// Where the sums of other tasks go: a task's own plan, actual and remaining
// blocks and progress moment, or copies of them; and which shares of the
// sums are added. The shares write disjoint parts, so that threads can sum
// one share each, every one in the order one thread would.
struct SumInto {
    enum : unsigned { kPlan = 1, kAct = 2, kRem = 4, kRest = 8, kAll = 15 };
    static constexpr int kShareCount = 4;
    explicit SumInto(CTask& t) : Task(t), Plan(t.Plan), Act(t.EditAct()), Rem(t.Rem), ActMoment(t.ActMoment), Shares(kAll) {}
    SumInto(CTask& t, BASECALC& plan, BASECALC& act, BASECALC& rem, TimeValue& actMoment, unsigned shares)
        : Task(t), Plan(plan), Act(act), Rem(rem), ActMoment(actMoment), Shares(shares) {}
    // The rest share (target block, commission cost, user numbers) always
    // goes to the task itself.
    CTask& Task;
    BASECALC& Plan;
    BASECALC& Act;
    BASECALC& Rem;
    TimeValue& ActMoment;
    unsigned Shares;
};

// Adds the hours of the task's assignments that sum into their task.
void AddSummedAssignmentHours(double& plan, double& actual, double& target, const CTask& task);

// CTask::AddValuesOf and CTask::AddAssignmentHours under rules read before.
void AddValuesBy(CTask& t, CTask& other, const SumRules& rules);
void AddAssignmentHoursBy(CTask& t, CTask& other, const SumRules& rules);
// The same, of the shares that s names. A group row takes every share.
// zeroSums names the other's blocks (1 plan, 2 actual, 4 remaining) whose
// values besides the dates that BASECALC::AddValues adds are all +0 to the
// bit: of those only the dates are read, and zeros added for the rest.
void AddValuesInto(SumInto& s, CTask& other, const SumRules& rules, unsigned zeroSums = 0);
void AddAssignmentHoursInto(SumInto& s, CTask& other, const SumRules& rules);

// Adds each task of a project into the project's summary as the roll-up
// does: a parent task by CTask::AddAssignmentHours, a leaf by
// CTask::AddValuesOf, then its target amount. The summary's settings are
// read once; they do not change while the tasks are added.
class SummaryAdder {
public:
    explicit SummaryAdder(CTask& summary);
    // zeroSums as for AddValuesInto.
    void Add(CTask& task, unsigned zeroSums = 0);
    // Whether the sums may be split into shares: a project summary's, not a
    // group row's, whose dates and unit values read every share.
    bool CanShare() const;
    // One share's sums: the blocks it adds to are copies, stored back when
    // it is done, so that threads summing other shares touch none of them.
    class Share {
    public:
        Share(CTask& summary, unsigned shares);
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        SumInto& Into() { return m_into; }
        void Store();

    private:
        BASECALC m_plan;
        BASECALC m_act;
        BASECALC m_rem;
        TimeValue m_actMoment = 0;
        SumInto m_into;
    };
    Share MakeShare(unsigned shares) { return Share(m_summary, shares); }
    void Add(SumInto& s, CTask& task, unsigned zeroSums = 0);

private:
    CTask& m_summary;
    SumRules m_rules;
};

}  // namespace lumora
