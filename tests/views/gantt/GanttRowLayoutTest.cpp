// The row layout kept across edits against one made from nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/ViewStandIns.h"
#include "views/gantt/GanttRowLayout.h"

namespace lumora::test {
namespace {

// Rows as the table keeps them: a row shows data while its object is not
// marked deleted.
class RowsOfTasks : public FakeTable {
public:
    bool IsDataRow(int row) override {
        CBaseData* o = Objects[static_cast<size_t>(row)];
        return o && !o->Hidden;
    }
};

class GanttRowLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        project = doc.GetProject(-1);
        ASSERT_NE(project, nullptr);
        for (int i = 0; i < 40; ++i) {
            auto* t = static_cast<CTask*>(project->Tasks.NewElement());
            t->Id = i + 1;
            project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
            tasks.push_back(t);
        }
    }
    void TearDown() override {
        // The parents set here are no outline of the project's.
        for (CTask* t : tasks) t->Parent = nullptr;
    }

    // What the layout must answer, worked out from the rows alone.
    void ExpectAsFromTheRows(CGanttRowLayout& kept, const char* step, int round) {
        CGanttRowLayout fresh;
        fresh.Update(&table);
        EXPECT_EQ(kept.SpanningRows(), fresh.SpanningRows()) << step << " in round " << round;
        std::vector<int> spanning;
        for (int i = 0; i < table.GetRowCount(); ++i)
            if (table.IsDataRow(i) && (static_cast<CTask*>(table.Objects[static_cast<size_t>(i)])->BarType == 5 ||
                                       static_cast<CTask*>(table.Objects[static_cast<size_t>(i)])->BarType == 6))
                spanning.push_back(i);
        EXPECT_EQ(kept.SpanningRows(), spanning) << step << " in round " << round;
        for (CTask* t : tasks) {
            const auto first = std::find(table.Objects.begin(), table.Objects.end(), t);
            const int row = first == table.Objects.end() ? -1 : static_cast<int>(first - table.Objects.begin());
            EXPECT_EQ(kept.RowOf(t), row >= 0 && !t->Hidden ? row : -1) << step << " in round " << round;
            int a = -1, b = -1, c = -1, d = -1;
            const bool keptSpan = kept.GetSpan(t, a, b), freshSpan = fresh.GetSpan(t, c, d);
            EXPECT_EQ(keptSpan, freshSpan) << step << " in round " << round;
            EXPECT_EQ(std::make_pair(a, b), std::make_pair(c, d)) << step << " in round " << round;
        }
    }

    CVexoDoc doc;
    CProject* project = nullptr;
    std::vector<CTask*> tasks;
    RowsOfTasks table;
};

// After each of many random edits (deleted marks, bar types, parents and
// rows of their own) the chart's invalidated layout answers as a new one.
TEST_F(GanttRowLayoutTest, AKeptLayoutAnswersAsOneMadeAfreshAfterEveryEdit) {
    std::mt19937 random(177);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto someTask = [&] { return tasks[static_cast<size_t>(pick(static_cast<int>(tasks.size())))]; };
    for (CTask* t : tasks) table.Objects.push_back(t);
    table.Version = 1;
    CGanttRowLayout kept;
    kept.Update(&table);
    for (int round = 0; round < 1000; ++round) {
        const char* step = "";
        switch (pick(5)) {
            case 0:
                step = "a deleted mark";
                if (CTask* t = someTask()) t->Hidden = !t->Hidden;
                break;
            case 1: {
                step = "a bar type";
                const int types[] = {0, 1, 5, 6};
                someTask()->BarType = types[pick(4)];
                break;
            }
            case 2: {
                // Parents come before their children, so no chain loops.
                step = "a parent";
                const int child = 1 + pick(static_cast<int>(tasks.size()) - 1);
                tasks[static_cast<size_t>(child)]->Parent = pick(3) == 0 ? nullptr : tasks[static_cast<size_t>(pick(child))];
                break;
            }
            case 3: {
                step = "rows of the same count";
                std::shuffle(table.Objects.begin(), table.Objects.end(), random);
                ++table.Version;
                break;
            }
            default: {
                step = "rows added or taken away";
                if (table.Objects.size() > 5 && pick(2) == 0) {
                    table.Objects.erase(table.Objects.begin() + pick(static_cast<int>(table.Objects.size())));
                } else {
                    // A task shown twice, or a heading row.
                    CBaseData* o = pick(3) == 0 ? nullptr : someTask();
                    table.Objects.insert(table.Objects.begin() + pick(static_cast<int>(table.Objects.size()) + 1), o);
                }
                ++table.Version;
                break;
            }
        }
        // The chart is told of every change of the document.
        kept.Invalidate();
        kept.Update(&table);
        ASSERT_NO_FATAL_FAILURE(ExpectAsFromTheRows(kept, step, round));
        if (HasFailure()) return;
    }
}

// Without an update the layout answers what the last one saw, also for an
// object that the rows lost: the table may have freed it.
TEST_F(GanttRowLayoutTest, TheRowOfAnObjectWaitsForTheUpdate) {
    for (CTask* t : tasks) table.Objects.push_back(t);
    table.Version = 1;
    CGanttRowLayout layout;
    layout.Update(&table);
    ASSERT_EQ(layout.RowOf(tasks[3]), 3);
    tasks[3]->Hidden = true;
    EXPECT_EQ(layout.RowOf(tasks[3]), 3) << "before the update";
    layout.Invalidate();
    layout.Update(&table);
    EXPECT_EQ(layout.RowOf(tasks[3]), -1) << "after the update";
    tasks[3]->Hidden = false;
    table.Objects.resize(2);
    ++table.Version;
    EXPECT_EQ(layout.RowOf(tasks[3]), -1) << "rows changed, not yet updated";
    layout.Update(&table);
    EXPECT_EQ(layout.RowOf(tasks[3]), -1) << "no longer in the rows";
    EXPECT_EQ(layout.RowOf(tasks[1]), 1);
    layout.Update(nullptr);
    EXPECT_EQ(layout.RowOf(tasks[1]), -1) << "no table";
}

// A stored parent chain that loops (a task its own parent, two tasks each
// other's) ends the walk for the spans of the bars over rows.
TEST_F(GanttRowLayoutTest, AParentChainThatLoopsEndsTheSpanWalk) {
    for (CTask* t : tasks) table.Objects.push_back(t);
    table.Version = 1;
    tasks[0]->BarType = 5;
    tasks[1]->Parent = tasks[0];
    tasks[2]->Parent = tasks[2];
    tasks[3]->Parent = tasks[4];
    tasks[4]->Parent = tasks[3];
    tasks[4]->BarType = 5;
    CGanttRowLayout layout;
    layout.Update(&table);
    int first = -1, last = -1;
    ASSERT_TRUE(layout.GetSpan(tasks[0], first, last));
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(0, 1));
    ASSERT_TRUE(layout.GetSpan(tasks[4], first, last));
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(3, 4));
    EXPECT_EQ(layout.SpanningRows(), (std::vector<int>{0, 4}));
}

}  // namespace
}  // namespace lumora::test
