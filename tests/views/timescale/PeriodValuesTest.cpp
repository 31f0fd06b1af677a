// Period values of table rows and graph series: which elements are asked,
// how often, and how their answers are summed, run and reset.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <map>
#include <random>
#include <set>

#include "model/records/FieldDef.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Exceptions.h"
#include "views/timescale/ChartFixture.h"
#include "views/timescale/PeriodList.h"
#include "views/timescale/TimeTableData.h"

namespace lumora::test {
namespace {

TimeValue Day(int month, int day) { return TIME::MakeTime(2024, month, day); }

// A task with a value on given days, and ratio terms on the same days.
class PeriodTask : public CTask {
public:
    double CalcPeriodValue(int, double& out, TimeValue from, TimeValue to, CBaseDataList* cell, CViewPartQuery*,
                           int) override {
        out = 0;
        for (const auto& [d, v] : Values)
            if (d >= from && d <= to) out += v;
        if (out != 0 && cell) cell->Append(this);
        return out;
    }
    bool GetRatioTerms(int, double& num, double& den, TimeValue from, TimeValue to) override {
        num = den = 0;
        for (const auto& [d, v] : Values)
            if (d >= from && d <= to) {
                num += v;
                den += Denominator;
            }
        return true;
    }
    TimeValue GetStart() override { return Plan.Start; }
    TimeValue GetFinish() override { return Plan.Finish; }
    std::map<TimeValue, double> Values;
    double Denominator = 0;
};

// A resource whose own value is 1 on every day it is asked about.
class PeriodResource : public CResourcePool {
public:
    double GetValueInPeriod(int, double& out, TimeValue from, TimeValue to, CObject*, int, int) override {
        return out = to >= from ? 1 : 0;
    }
};

// A field catalogue with one ratio field.
constexpr int kPlain = 100, kRatio = 101;
class Catalogue : public CBaseArray {
public:
    void GetFieldDef(int field, CFieldDef* def) override {
        def->Reset();
        def->Flags = field == kRatio ? (FieldBit::Number | (1ULL << 26)) : FieldBit::Number;
    }
};

class CataloguePart : public FakeViewPart {
public:
    Catalogue Fields;
    CBaseArray* GetFieldArray() override { return &Fields; }
};

class PeriodValuesTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        part2.Doc = &doc;
        part2.View = &view;
        chart->ViewPart = &part2;
    }
    // A task of a project of the document, with values on days of January.
    PeriodTask* AddTask(std::map<int, double> days, CProject* project = nullptr) {
        if (!project) project = CTimeScale::ProjectAt(&doc, -1);
        auto* t = new PeriodTask;
        t->pArray = &project->Tasks;
        t->Id = ++nextId;
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
        for (const auto& [d, v] : days) t->Values[Day(1, d) + 10 * 3600] = v;
        t->Plan.Start = Day(1, days.begin()->first) + 8 * 3600;
        t->Plan.Finish = Day(1, days.rbegin()->first) + 16 * 3600;
        return t;
    }
    // Day periods of January (and on), with the closing period.
    CPeriodList Days(int first, int count) {
        CPeriodList list;
        for (int i = 0; i < count; ++i) list.Add(Day(1, first + i), Day(1, first + i + 1) - 1);
        list.Add(Day(1, first + count), Day(1, first + count + 1) - 1);
        return list;
    }
    static std::vector<double> Shown(const CPeriodList& list) {
        std::vector<double> v;
        for (int i = 0; i < list.GetSize(); ++i) v.push_back(list[i].ShownValue());
        return v;
    }
    CataloguePart part2;
    CTimeTableData settings;
    double lo = 1e9, hi = -1e9;
    int nextId = 0;
};

TEST_F(PeriodValuesTest, RowValuesRunAndWidenTheRange) {
    PeriodTask* t = AddTask({{1, 1}, {2, 2}, {3, 3}});
    table.Objects = {t};
    CPeriodList plain = Days(1, 3);
    chart->CalcRowPeriodValues(plain, 0, settings, kPlain, lo, hi);
    EXPECT_EQ(Shown(plain), (std::vector<double>{1, 2, 3, 0}));
    // The closing period is neither filled nor counted in the range.
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    settings.Cumulative = true;
    lo = 1e9, hi = -1e9;
    CPeriodList running = Days(1, 3);
    chart->CalcRowPeriodValues(running, 0, settings, kPlain, lo, hi);
    EXPECT_EQ(Shown(running), (std::vector<double>{1, 3, 6, 6}));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 6);
    EXPECT_THROW(chart->CalcRowPeriodValues(running, 0, settings, kPlain, lo, hi, 4), CInvalidArgException);
}

TEST_F(PeriodValuesTest, MilestoneCutsFillTheirLastSpan) {
    // Two milestones cut 1 to 5 January into three spans, none closing.
    for (int d : {2, 4}) ASSERT_TRUE(doc.AddMilestoneSpan(Day(1, d), Day(1, d)));
    CPeriodList cut;
    chart->BuildTimeValues(cut, 9, Day(1, 1), Day(1, 5));
    ASSERT_EQ(cut.GetSize(), 3);
    PeriodTask* t = AddTask({{1, 1}, {3, 2}, {4, 4}});
    table.Objects = {t};
    chart->CalcRowPeriodValues(cut, 0, settings, kPlain, lo, hi);
    EXPECT_EQ(Shown(cut), (std::vector<double>{1, 2, 4}));
    CGraphField field;
    CPeriodList series;
    chart->BuildTimeValues(series, 9, Day(1, 1), Day(1, 5));
    chart->CalcGraphSeries(series, 0, settings, kPlain, lo, hi, false, &field);
    EXPECT_EQ(Shown(series), (std::vector<double>{1, 2, 4}));
}

TEST_F(PeriodValuesTest, RatioFieldsShowNumeratorOverDenominator) {
    PeriodTask* t = AddTask({{1, 6}, {2, 3}});
    table.Objects = {t};
    struct Case {
        double denominator;
        std::vector<double> shown;
    } cases[] = {{2, {3, 1.5, 0}}, {0, {6, 3, 0}}};
    for (const auto& k : cases) {
        t->Denominator = k.denominator;
        CPeriodList list = Days(1, 2);
        chart->CalcRowPeriodValues(list, 0, settings, kRatio, lo, hi);
        EXPECT_EQ(Shown(list), k.shown) << k.denominator;
    }
}

TEST_F(PeriodValuesTest, RowsCountAnElementPerRowAndASeriesOncePerPeriod) {
    PeriodTask* t = AddTask({{1, 5}, {2, 5}});
    // Two headings over the same task, then the task shown twice.
    table.Objects = {nullptr, nullptr};
    table.Children = {{t}, {t}};
    CPeriodList rows = Days(1, 2);
    chart->CalcRowPeriodValues(rows, 0, settings, kPlain, lo, hi);
    chart->CalcRowPeriodValues(rows, 1, settings, kPlain, lo, hi);
    EXPECT_EQ(Shown(rows), (std::vector<double>{10, 10, 0}));
    table.Objects = {t, t};
    table.Children.clear();
    CPeriodList series = Days(1, 2);
    CGraphField field;
    chart->CalcGraphSeries(series, 0, settings, kPlain, lo, hi, false, &field);
    EXPECT_EQ(Shown(series), (std::vector<double>{5, 5, 0}));
    EXPECT_EQ(series[0].Owner, &field);
    // The counted task is listed in the period it gave a value to.
    ASSERT_EQ(series[0].GetSize(), 1);
    EXPECT_EQ(series[0].GetAt(0), t);
}

TEST_F(PeriodValuesTest, SeriesRunningSumsRestartByTheResetUnit) {
    // One a day from 29 January to 2 February.
    PeriodTask* t = AddTask({{29, 1}, {30, 1}, {31, 1}, {32, 1}, {33, 1}});
    table.Objects = {t};
    settings.Cumulative = true;
    CGraphField field;
    struct Case {
        int reset;
        std::vector<double> shown;
    } cases[] = {{0, {1, 2, 3, 4, 5, 0}}, {4, {1, 2, 3, 1, 2, 0}}, {1, {1, 2, 3, 4, 5, 0}}};
    for (const auto& k : cases) {
        settings.ResetUnit = k.reset;
        CPeriodList list = Days(29, 5);
        chart->CalcGraphSeries(list, 0, settings, kPlain, lo, hi, false, &field);
        EXPECT_EQ(Shown(list), k.shown) << k.reset;
    }
}

TEST_F(PeriodValuesTest, SelectedRowsOnlyWithoutSelectionTakesEveryRow) {
    PeriodTask* a = AddTask({{1, 1}});
    PeriodTask* b = AddTask({{1, 2}});
    table.Objects = {a, b};
    CGraphField field;
    CPeriodList all = Days(1, 1);
    chart->CalcGraphSeries(all, 0, settings, kPlain, lo, hi, true, &field);
    EXPECT_EQ(all[0].Value, 3);
    table.Selected = {false, true};
    CPeriodList picked = Days(1, 1);
    chart->CalcGraphSeries(picked, 0, settings, kPlain, lo, hi, true, &field);
    EXPECT_EQ(picked[0].Value, 2);
}

TEST_F(PeriodValuesTest, ResourceRowsOfTheLastResourceFieldDoNotRun) {
    part2.DataType = DataType::Resource;
    PeriodResource r;
    table.Objects = {&r};
    settings.Cumulative = true;
    CPeriodList list = Days(1, 3);
    chart->CalcRowPeriodValues(list, 0, settings, 165, lo, hi);
    EXPECT_EQ(Shown(list), (std::vector<double>{1, 1, 1, 0}));
    CPeriodList other = Days(1, 3);
    chart->CalcRowPeriodValues(other, 0, settings, 164, lo, hi);
    EXPECT_EQ(Shown(other), (std::vector<double>{1, 2, 3, 3}));
}

TEST_F(PeriodValuesTest, SeriesDoNotDependOnTheThreadCount) {
    std::vector<CBaseData*> rows;
    for (int p = 0; p < 6; ++p) {
        CProject* project = p == 0 ? CTimeScale::ProjectAt(&doc, -1) : new CProject;
        if (p > 0) doc.AddProject(project);
        for (int i = 0; i < 4; ++i) {
            PeriodTask* t = AddTask({{1, 1.0 + p}, {2, 2.0 + i}}, project);
            rows.push_back(t);
            rows.push_back(t);  // shown twice: counted once
        }
    }
    table.Objects = rows;
    CGraphField field;
    auto run = [&](int threads) {
        omp_set_num_threads(threads);
        CPeriodList list = Days(1, 2);
        chart->CalcGraphSeries(list, 0, settings, kPlain, lo, hi, false, &field);
        return Shown(list);
    };
    std::vector<double> one = run(1), eight = run(8);
    omp_set_num_threads(4);
    EXPECT_EQ(one, eight);
    // Six projects of four tasks: 4 * (1 + ... + 6) and 6 * (2 + 3 + 4 + 5).
    EXPECT_EQ(one, (std::vector<double>{84, 84, 0}));
}

// A task that marks another task when it is asked, as a summary marks its
// sub-tasks.
class MarkingTask : public PeriodTask {
public:
    double CalcPeriodValue(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* cell,
                           CViewPartQuery* view, int bar) override {
        if (Marks) Marks->Mark = 1;
        return PeriodTask::CalcPeriodValue(field, out, from, to, cell, view, bar);
    }
    CBaseData* Marks = nullptr;
};

TEST_F(PeriodValuesTest, SeriesKeepTheRunningSumThroughPeriodsNoRowMeets) {
    // Values on 1 and 2, then a gap, then 5 and 6; the 7th is empty.
    PeriodTask* a = AddTask({{1, 1}, {2, 2}});
    PeriodTask* b = AddTask({{5, 4}, {6, 8}});
    table.Objects = {a, b};
    CGraphField field;
    struct Case {
        bool cumulative;
        std::vector<double> shown;
    } cases[] = {{false, {1, 2, 0, 0, 4, 8, 0, 0}}, {true, {1, 3, 3, 3, 7, 15, 15, 0}}};
    for (const auto& k : cases) {
        settings.Cumulative = k.cumulative;
        CPeriodList list = Days(1, 7);
        chart->CalcGraphSeries(list, 0, settings, kPlain, lo, hi, false, &field);
        EXPECT_EQ(Shown(list), k.shown) << k.cumulative;
    }
}

TEST_F(PeriodValuesTest, AMarkSetInOnePeriodDoesNotSkipARowOfTheNext) {
    // The second row marks the first when asked; the first row meets only
    // the middle day, where it comes before its marker.
    PeriodTask* first = AddTask({{2, 10}});
    auto* marker = new MarkingTask;
    CProject* project = CTimeScale::ProjectAt(&doc, -1);
    marker->pArray = &project->Tasks;
    marker->Id = ++nextId;
    project->Tasks.InsertTask(marker, nullptr, project->Tasks.GetLastRoot(), false, false);
    for (int d = 1; d <= 3; ++d) marker->Values[Day(1, d) + 10 * 3600] = 1;
    marker->Plan.Start = Day(1, 1) + 8 * 3600;
    marker->Plan.Finish = Day(1, 3) + 16 * 3600;
    marker->Marks = first;
    table.Objects = {first, marker};
    CGraphField field;
    CPeriodList list = Days(1, 3);
    chart->CalcGraphSeries(list, 0, settings, kPlain, lo, hi, false, &field);
    EXPECT_EQ(Shown(list), (std::vector<double>{1, 11, 1, 0}));
}

// Many rows of random spans, some shown twice, against the sums of the rows
// that meet each period, each element once a period, in row order.
TEST_F(PeriodValuesTest, SeriesOfManyRowsEqualTheSumsOfTheRowsThatMeetEachPeriod) {
    std::mt19937 random(177);
    CGraphField field;
    for (int longest : {6, 60}) {
        for (bool cumulative : {false, true}) {
            std::vector<CBaseData*> rows;
            for (int i = 0; i < 300; ++i) {
                const int start = 1 + static_cast<int>(random() % 50);
                const int length = 1 + static_cast<int>(random() % static_cast<unsigned>(longest));
                std::map<int, double> days;
                for (int d = start; d < start + length; ++d) days[d] = static_cast<double>(random() % 1000) / 8;
                PeriodTask* t = AddTask(days);
                rows.push_back(t);
                if (random() % 5 == 0) rows.push_back(t);
            }
            table.Objects = rows;
            settings.Cumulative = cumulative;
            CPeriodList list = Days(1, 70);
            chart->CalcGraphSeries(list, 0, settings, kPlain, lo, hi, false, &field);
            std::vector<double> expected;
            double run = 0;
            for (int k = 0; k < 70; ++k) {
                const TimeValue from = Day(1, 1 + k), to = Day(1, 2 + k) - 1;
                std::set<CBaseData*> counted;
                double sum = 0;
                for (CBaseData* e : rows) {
                    auto* t = static_cast<PeriodTask*>(e);
                    if (t->Plan.Start > to || t->Plan.Finish < from || !counted.insert(t).second) continue;
                    double out = 0;
                    sum += t->CalcPeriodValue(kPlain, out, from, to, nullptr, nullptr, -1);
                    if (cumulative) run += t->CalcPeriodValue(kPlain, out, from, to, nullptr, nullptr, -1);
                }
                expected.push_back(cumulative ? run : sum);
            }
            expected.push_back(0);
            EXPECT_EQ(Shown(list), expected) << longest << " " << cumulative;
        }
    }
}

// Plain tasks of the model, whose rows take their periods in one call,
// against one call per period of the rows that meet it, each task once a
// period, in row order: the sums bit for bit, the tasks each period lists
// and the marks the last period leaves, with each task on one row and with
// some on two.
TEST_F(PeriodValuesTest, SeriesOfPlainTasksEqualTheirValuesAskedPeriodByPeriod) {
    std::mt19937 random(1770);
    CProject* project = CTimeScale::ProjectAt(&doc, -1);
    std::vector<CTask*> tasks;
    for (int i = 0; i < 400; ++i) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Id = ++nextId;
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
        t->Plan.Start = Day(1, 1) + static_cast<TimeValue>(random() % 60) * 86400 + (random() % 24) * 3600;
        // Short enough for the rows to be asked only in the periods they meet.
        t->Plan.Finish = t->Plan.Start + static_cast<TimeValue>(random() % 3) * 86400 + (random() % 10) * 3600;
        t->Plan.Dur = doc.DocCalendar.GetWorkTime(t->Plan.Start, t->Plan.Finish);
        t->CalendarSpan = CPeriod(t->Plan.Dur);
        t->Plan.Amount = static_cast<double>(random() % 1000) / 7;
        t->Plan.CostTask = random() % 3 == 0 ? 0 : static_cast<double>(random() % 5000) / 3;
        tasks.push_back(t);
    }
    CGraphField field;
    for (bool twice : {false, true}) {
        std::vector<CBaseData*> rows;
        for (CTask* t : tasks) {
            rows.push_back(t);
            if (twice && random() % 6 == 0) rows.push_back(t);
        }
        table.Objects = rows;
        for (int fieldNo : {TaskField::PlanAmount, TaskField::PlanCostTask, TaskField::PlanDur}) {
            for (bool cumulative : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "field " << fieldNo << " cumulative " << cumulative << " twice "
                                                  << twice);
                settings.Cumulative = cumulative;
                CPeriodList list = Days(1, 80);
                chart->CalcGraphSeries(list, 0, settings, fieldNo, lo, hi, false, &field);
                std::vector<int> marks;
                for (CTask* t : tasks) marks.push_back(t->Mark);
                double run = 0;
                for (int k = 0; k < 80; ++k) {
                    const CPeriodItem& p = list[k];
                    std::set<CBaseData*> counted;
                    CTimeValue cell;
                    double sum = 0;
                    for (CBaseData* e : rows) {
                        auto* t = static_cast<CTask*>(e);
                        if (t->GetStart() > p.Finish || t->GetFinish() < p.Start || !counted.insert(t).second) continue;
                        double out = 0;
                        const double v = t->CalcPeriodValue(fieldNo, out, p.Start, p.Finish, &cell, nullptr, -1);
                        sum += v;
                        run += v;
                    }
                    const double expected = cumulative ? run : sum;
                    ASSERT_EQ(std::memcmp(&p.Value, &expected, sizeof expected), 0)
                        << "period " << k << ": " << p.Value << " against " << expected;
                    ASSERT_EQ(p.GetSize(), cell.GetSize()) << "period " << k;
                    for (int j = 0; j < cell.GetSize(); ++j) ASSERT_EQ(p.GetAt(j), cell.GetAt(j)) << k << " " << j;
                }
                const CPeriodItem& last = list[list.LastFilledPeriod()];
                for (size_t i = 0; i < tasks.size(); ++i)
                    EXPECT_EQ(marks[i], tasks[i]->GetStart() <= last.Finish && tasks[i]->GetFinish() >= last.Start)
                        << "the mark of task " << tasks[i]->Id;
            }
        }
    }
}

}  // namespace
}  // namespace lumora::test
