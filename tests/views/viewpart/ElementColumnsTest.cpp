// Element columns: the part's mode commands, the conversion of documents
// stored before version 364, and the date ranges of the Select menu.
#include <gtest/gtest.h>

#include <ctime>
#include <utility>
#include <vector>

#include "document/SampleProject.h"
#include "SamplePart.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "views/grid/GridColumn.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora::test {
namespace {

using Columns = std::vector<std::pair<int, int>>;  // field id, sub-field (-1 none)

Columns ColumnsOf(CGridTable& table) {
    Columns out;
    CGridColumnArray& set = table.GetColumns();
    for (int c = 0; c < set.GetSize(); ++c)
        out.emplace_back(set.GetAt(c).FieldId, set.GetAt(c).FieldId < 0 ? set.GetAt(c).SubField : -1);
    return out;
}

void SetColumns(CGridTable& table, std::initializer_list<int> fields) {
    CGridColumnArray& set = table.GetColumns();
    set.RemoveAll();
    for (int f : fields) set.InsertColumn(table.GetDataArray(), set.GetSize(), f);
}

void AddProgress(CVexoDoc& doc, int id) {
    CProject* p = doc.GetProject(0);
    CBaseData* snapshot = p->Progress.NewElement();
    snapshot->Id = id;
    p->Progress.Add(snapshot);
}

}  // namespace

// A document before version 364 has its element columns built again from
// the set's modes; from 364 on they stay as stored.
TEST(ElementColumns, OldDocumentsAreConverted) {
    struct Case {
        int version;
        int type;
        int mode;  // the group switched on
        std::vector<uint32_t> chosen;
        Columns expected;
    };
    SamplePart probe;
    std::vector<int> pools, resources;
    for (int i = 0; i < probe.doc.TaskPools().GetSize(); ++i) pools.push_back(probe.doc.TaskPools().GetAt(i)->Id);
    for (int i = 0; i < probe.doc.ResourcePools().GetSize(); ++i)
        resources.push_back(probe.doc.ResourcePools().GetAt(i)->Id);
    const std::vector<Case> cases = {
        {363, DataType::Task, 2, {4, 9}, {{0, -1}, {5, -1}, {7, -1}, {-21, 4}, {-21, 9}, {-22, 4}, {-22, 9}}},
        {364, DataType::Task, 2, {4, 9}, {{0, -1}, {5, -1}, {-12, -1}, {7, -1}, {-13, -1}}},
        {363, DataType::Task, 3, {11}, {{0, -1}, {5, -1}, {7, -1}, {-resources[0], 11}, {-resources[1], 11}, {-resources[2], 11}}},
        {363, DataType::Task, 1, {}, {{0, -1}, {5, -1}, {7, -1}}},  // no supply pools
    };
    for (const Case& c : cases) {
        SamplePart sample;
        AddProgress(sample.doc, 21);
        AddProgress(sample.doc, 22);
        sample.doc.Version.SetRevision(c.version);
        sample.part.DataType = c.type;
        sample.table.PrepareDataType(false);
        SetColumns(sample.table, {0, 5, -12, 7, -13});
        CGridColumnArray& set = sample.table.GetColumns();
        set.Groups[static_cast<size_t>(c.mode)].On = 1;
        set.Groups[static_cast<size_t>(c.mode)].Chosen.assign(c.chosen.begin(), c.chosen.end());
        sample.table.ConvertOldColumns();
        EXPECT_EQ(ColumnsOf(sample.table), c.expected) << "version " << c.version << " mode " << c.mode;
        for (int k = 0; k < set.GetSize(); ++k)
            if (set.GetAt(k).FieldId < 0 && c.version < 364) {
                EXPECT_EQ(set.GetAt(k).Width, 80);
            }
    }
}

// The part's commands switch one mode, remove the element columns of any
// other and build their own; a second run turns the mode off again. Pools
// not in use get no column; each switch is one layout step.
TEST(ElementColumns, ModeCommandsSwitchAndRebuild) {
    SamplePart sample;
    CVexoDoc& doc = sample.doc;
    CViewPartCore& part = sample.part;
    CGridColumnArray& set = sample.table.GetColumns();
    const int ordinary = set.GetSize();
    auto* unused = static_cast<CResourcePool*>(doc.ResourcePools().GetAt(1));
    unused->InUse = false;
    set.Groups[3].Chosen = {11, 25};
    set.Groups[2].Chosen = {4};
    AddProgress(doc, 31);
    const size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(part.RunPartCommandId(34610));
    EXPECT_TRUE(part.IsElementColumnModeOn(34610));
    EXPECT_EQ(set.GetSize(), ordinary + 2 * 2) << "two pools in use, two fields each";
    EXPECT_EQ(set.GetAt(ordinary).FieldId, -doc.ResourcePools().GetAt(0)->Id);
    EXPECT_EQ(set.GetAt(ordinary + 1).SubField, 25);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    // Progress columns take their place: the resource columns go.
    ASSERT_TRUE(part.RunPartCommandId(34609));
    EXPECT_FALSE(part.IsElementColumnModeOn(34610));
    EXPECT_TRUE(part.IsElementColumnModeOn(34609));
    ASSERT_EQ(set.GetSize(), ordinary + 1);
    EXPECT_EQ(set.GetAt(ordinary).FieldId, -31);
    ASSERT_TRUE(part.RunPartCommandId(34609));
    EXPECT_EQ(set.GetSize(), ordinary) << "the second run switches it off";
    // Supply-pool columns of a document without supply pools: none.
    ASSERT_TRUE(part.RunPartCommandId(108));
    EXPECT_TRUE(part.IsElementColumnModeOn(108));
    EXPECT_EQ(set.GetSize(), ordinary);
    doc.Undo(1);
    EXPECT_FALSE(sample.table.GetColumns().Groups[1].On) << "undo takes the switch back";
}

// The ranges of the Select menu at a pinned local time.
TEST(ElementColumns, DateRangesFollowTheLocalClock) {
    const DateRangeViews views{TIME::MakeTime(2026, 5, 1), TIME::MakeTime(2026, 5, 31), TIME::MakeTime(2026, 5, 1),
                               TIME::MakeTime(2026, 5, 11)};
    struct Case {
        int id;
        TimeValue now, from, to;
        bool negate;
    } const cases[] = {
        // Tomorrow just after midnight: the whole next day.
        {34817, TIME::MakeTime(2026, 3, 10, 0, 0, 5), TIME::MakeTime(2026, 3, 11), TIME::MakeTime(2026, 3, 12) - 1, false},
        {34816, TIME::MakeTime(2026, 3, 10, 23, 59), TIME::MakeTime(2026, 3, 10), TIME::MakeTime(2026, 3, 11) - 1, false},
        // Next month in December is January; last month in January is December.
        {34825, TIME::MakeTime(2026, 12, 1), TIME::MakeTime(2027, 1, 1), TIME::MakeTime(2027, 2, 1) - 1, false},
        {34825, TIME::MakeTime(2026, 12, 31, 23), TIME::MakeTime(2027, 1, 1), TIME::MakeTime(2027, 2, 1) - 1, false},
        {34826, TIME::MakeTime(2027, 1, 15), TIME::MakeTime(2026, 12, 1), TIME::MakeTime(2027, 1, 1) - 1, false},
        {34826, TIME::MakeTime(2027, 1, 1), TIME::MakeTime(2026, 12, 1), TIME::MakeTime(2027, 1, 1) - 1, false},
        {34829, TIME::MakeTime(2026, 11, 5), TIME::MakeTime(2027, 1, 1), TIME::MakeTime(2027, 4, 1) - 1, false},
        {34834, TIME::MakeTime(2026, 6, 5), TIME::MakeTime(2025, 1, 1), TIME::MakeTime(2026, 1, 1) - 1, false},
        // Thursday 10 December 2026: next week is Monday 14th to Sunday 20th.
        {34821, TIME::MakeTime(2026, 12, 10, 12), TIME::MakeTime(2026, 12, 14), TIME::MakeTime(2026, 12, 21) - 1, false},
        {34822, TIME::MakeTime(2026, 12, 10, 12), TIME::MakeTime(2026, 11, 30), TIME::MakeTime(2026, 12, 7) - 1, false},
        {34837, 0, views.start, views.end, false},
        {34838, 0, views.start, views.end, true},
        {34839, 0, views.partStart, TIME::MakeTime(2026, 5, 6), false},
        {34840, 0, TIME::MakeTime(2026, 5, 6), views.partEnd, false},
        {34819, TIME::MakeTime(2026, 5, 6), 0, 0, false},
    };
    for (const Case& c : cases) {
        TimeValue from = -1, to = -1;
        bool negate = !c.negate;
        ASSERT_TRUE(DateRangeOf(c.id, c.now, views, from, to, negate)) << c.id;
        EXPECT_EQ(from, c.from) << c.id;
        EXPECT_EQ(to, c.to) << c.id;
        EXPECT_EQ(negate, c.negate) << c.id;
    }
    TimeValue from, to;
    bool negate;
    EXPECT_FALSE(DateRangeOf(34841, 0, views, from, to, negate));
}

// The local clock is read with the zone in force at the instant: across
// the spring change in Helsinki the offset goes from two hours to three.
TEST(ElementColumns, TheLocalClockFollowsAClockChange) {
    const char* saved = getenv("TZ");
    const std::string before = saved ? saved : "";
    setenv("TZ", "Europe/Helsinki", 1);
    tzset();
    // 29 March 2026, 01:00 UTC: the clocks go from 03:00 to 04:00.
    const int64_t change = TIME::MakeTime(2026, 3, 29, 1);
    EXPECT_EQ(LocalTimeOf(change - 60), TIME::MakeTime(2026, 3, 29, 2, 59));
    EXPECT_EQ(LocalTimeOf(change), TIME::MakeTime(2026, 3, 29, 4));
    // Half past midnight on the 30th by the summer clock (half past eleven
    // on the 29th by the winter offset the program started with): tomorrow
    // is the 31st.
    TimeValue from, to;
    bool negate;
    ASSERT_TRUE(DateRangeOf(34817, LocalTimeOf(change + 3600 * 20 + 1800), {}, from, to, negate));
    EXPECT_EQ(from, TIME::MakeTime(2026, 3, 31));
    if (saved) setenv("TZ", before.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace lumora::test

namespace lumora::test {

// The place table's chain commands: clearing leaves the floor's tasks out
// of their chain, rebuilding links them again; one step each.
TEST(PlaceChainCommands, ClearAndRebuildTheSelectedPlacesChains) {
    SamplePart sample;
    CVexoDoc& doc = sample.doc;
    sample.part.DataType = DataType::Place;
    sample.table.PrepareDataType(false);
    sample.part.RefreshGrid();
    int row = -1;
    for (int r = 0; r < sample.table.GetRowCount() && row < 0; ++r)
        if (auto* p = dynamic_cast<CPlace*>(sample.table.GetRowObject(r)); p && p->Parent) row = r;
    ASSERT_GE(row, 0);
    auto* floor = static_cast<CPlace*>(sample.table.GetRowObject(row));
    sample.table.CurrentRow = row;
    sample.table.Selection = {1, row, 1, row};
    std::vector<CTask*> onFloor;
    doc.GetProject(0)->Tasks.ForEachInOutline([&](CBaseHier* h) {
        if (static_cast<CTask*>(h)->GetPlace() == floor) onFloor.push_back(static_cast<CTask*>(h));
    });
    ASSERT_EQ(onFloor.size(), 3u);
    ASSERT_EQ(onFloor[1]->PlacePred, onFloor[0]);
    const size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(sample.table.OnTableCommand(34094));
    for (CTask* t : onFloor) {
        EXPECT_EQ(t->PlacePred, nullptr);
        EXPECT_EQ(t->PlaceSucc, nullptr);
        EXPECT_EQ(t->BufferFlags, 0);
    }
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    ASSERT_TRUE(sample.table.OnTableCommand(34093));
    EXPECT_TRUE(onFloor[1]->PlacePred == onFloor[0] || onFloor[0]->PlaceSucc == onFloor[1] ||
                onFloor[1]->PlaceSucc == onFloor[0])
        << "linked again";
    EXPECT_EQ(doc.UndoStack.size(), steps + 2);
}

}  // namespace lumora::test
