// A project's values over a time window: assignment hours over the whole
// outline when the field sums, rates over the leaf tasks that the view
// part's item tree lets through.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "TaskFixture.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/options/VexoData.h"
#include "model/records/ViewPartQuery.h"

namespace lumora::test {
namespace {

TimeValue Mar(int day, int hour) { return TIME::MakeTime(2024, 3, day, hour, 0, 0); }

// A task that answers fixed terms for every rate field.
class CRatedTask : public CTask {
public:
    bool GetRatioTerms(int, double& numerator, double& denominator, TimeValue, TimeValue) override {
        numerator = Numerator;
        denominator = Denominator;
        return true;
    }
    double Numerator = 0, Denominator = 0;
};

// An assignment whose hours over a span are its plan (field 24) or actual
// (field 37) hours times the share of [Plan.Start, Plan.Finish] covered.
class CHoursRes : public CRes {
public:
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject*, int, int) override {
        const double hours = field == 24 ? Plan.Hour : field == 37 ? Act.Hour : 0.0;
        const TimeValue a = std::max(from, Plan.Start), b = std::min(to, Plan.Finish);
        return out = b > a ? hours * static_cast<double>(b - a) / static_cast<double>(Plan.Finish - Plan.Start) : 0.0;
    }
};

// A view part whose item tree lets the listed elements pass.
class CTreeView : public CViewPartQuery {
public:
    bool TreeApplies() override { return true; }
    int TreeModeFlags() override { return Mode; }
    bool TreePassesFilter(CBaseData* element) override { return Passing.count(element) != 0; }
    int Mode = 2;
    std::set<const CBaseData*> Passing;
};

class ProjectValuesTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        doc.Projects().InitFieldDefs();
    }

    CTask* Insert(CTask* t, CTask* parent = nullptr) {
        t->Parent = parent;
        project->Tasks.InsertTask(t, nullptr, parent ? nullptr : project->Tasks.GetLastRoot(), false, false);
        return t;
    }

    // An assignment of `hours` plan hours from one March midnight to another.
    CRes* Assign(CTask* t, int from, int to, double hours, int hourMode = HourMode::SumHoursToTask) {
        auto* r = new CHoursRes;
        project->Assignments.Add(r);
        t->AttachAssignment(r);
        r->CalcHours = hourMode;
        r->Plan.Start = Mar(from, 0);
        r->Plan.Finish = Mar(to, 0);
        r->Plan.Hour = hours;
        return r;
    }
};

TEST_F(ProjectValuesTest, HoursOfEveryTasksAssignmentsInTheWindow) {
    // A parent with a child, and a second top-level task; the parent has an
    // assignment of its own, which the outline walk reaches too.
    CTask* parent = AddTask(L"Frame");
    CTask* child = AddTask(L"Walls", parent);
    CTask* other = AddTask(L"Roof");
    CRes* walls = Assign(child, 4, 9, 40);
    walls->Act.Hour = 10;
    CRes* roof = Assign(other, 11, 13, 16);
    CRes* lead = Assign(parent, 4, 14, 20);
    Assign(other, 11, 13, 100, HourMode::DoNotSumToTask);
    ASSERT_NE(project->pArray, nullptr);
    project->pArray->SetMasterFieldSetting(88, 1);
    project->pArray->SetMasterFieldSetting(127, 1);

    struct {
        const char* name;
        int field;
        TimeValue from, to;
        double hours;
        std::vector<const CBaseData*> contributors;  // in outline order
    } cases[] = {
        // Three of the five days of Walls and three of the ten of the lead.
        {"first three days", 88, Mar(4, 0), Mar(7, 0), 24 + 6, {lead, walls}},
        {"second week", 88, Mar(11, 0), Mar(16, 0), 16 + 6, {lead, roof}},
        {"whole project", 88, Mar(1, 0), Mar(31, 0), 40 + 16 + 20, {lead, walls, roof}},
        {"nothing planned", 88, Mar(18, 0), Mar(23, 0), 0, {}},
        {"actual hours", 127, Mar(4, 0), Mar(7, 0), 6, {walls}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBaseDataPtrArray collector;
        double out = -1;
        EXPECT_DOUBLE_EQ(project->GetValueInPeriod(c.field, out, c.from, c.to, &collector, nullptr, 0), c.hours);
        EXPECT_DOUBLE_EQ(out, c.hours);
        ASSERT_EQ(collector.GetSize(), static_cast<int>(c.contributors.size()));
        for (size_t i = 0; i < c.contributors.size(); ++i) EXPECT_EQ(collector[static_cast<int>(i)], c.contributors[i]);
    }
    // The common slot gives the same sums, without a collector.
    double out = 0;
    EXPECT_DOUBLE_EQ(project->GetValueInPeriod(88, out, Mar(1, 0), Mar(31, 0), nullptr), 76);
    // Without the summing switch the hours are the summary task's own.
    project->pArray->SetMasterFieldSetting(88, 0);
    CBaseDataPtrArray collector;
    project->GetValueInPeriod(88, out, Mar(1, 0), Mar(31, 0), &collector, nullptr, 0);
    EXPECT_EQ(collector.GetSize(), 0);
}

TEST_F(ProjectValuesTest, RatesLeaveOutWhatTheItemTreeHides) {
    // Field 89 (plan unit hours) is a rate field of the project catalogue.
    ASSERT_NE(*project->pArray->GetFieldBits(89) & 0x4000000, 0u);
    auto* a = static_cast<CRatedTask*>(Insert(new CRatedTask));
    auto* b = static_cast<CRatedTask*>(Insert(new CRatedTask));
    auto* summary = static_cast<CRatedTask*>(Insert(new CRatedTask));
    Insert(new CRatedTask, summary);  // gives the summary a child: not a leaf
    a->Numerator = 30, a->Denominator = 10;
    b->Numerator = 10, b->Denominator = 30;
    summary->Numerator = 1000, summary->Denominator = 1;
    CTreeView view;
    view.Passing = {a};

    struct {
        const char* name;
        CViewPartQuery* view;
        int mode;
        bool filteredSums;
        double expected;
    } cases[] = {
        {"no view part", nullptr, 2, true, 40.0 / 40.0},
        {"tree hides what fails", &view, 2, true, 30.0 / 10.0},
        {"tree hides what passes", &view, 3, true, 10.0 / 30.0},
        {"tree not hiding", &view, 1, true, 40.0 / 40.0},
        {"filtered sums off", &view, 2, false, 40.0 / 40.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.Mode = c.mode;
        ValueGuard<bool> sums(Options().FilteredSums, c.filteredSums);
        double out = 0;
        EXPECT_DOUBLE_EQ(project->GetValueInPeriod(89, out, Mar(4, 0), Mar(8, 23), nullptr, c.view, 0), c.expected);
    }
    // Denominators of 0 leave the rate at 0.
    a->Denominator = b->Denominator = 0;
    double out = -1;
    EXPECT_DOUBLE_EQ(project->GetValueInPeriod(89, out, Mar(4, 0), Mar(8, 23), nullptr, nullptr, 0), 0.0);
    EXPECT_DOUBLE_EQ(out, 0.0);
}

}  // namespace
}  // namespace lumora::test
