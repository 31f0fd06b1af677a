// The table's openers of the place and pool dialogs: which dialog a command
// opens for the table's data type and selection, with which elements, and
// when the commands are offered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/SampleProject.h"
#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "views/CommandIds.h"
#include "views/PlaceDialogs.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora::test {
namespace {

// Answers every dialog with Cancel and notes what was asked.
struct ScriptedPlaceDialogs : IPlaceDialogs {
    std::vector<std::string> calls;
    CPlaceDialogRequest last;
    bool Note(const char* name, const CPlaceDialogRequest& r) {
        calls.push_back(name);
        last = r;
        return false;
    }
    bool PoolPlaces(const CPlaceDialogRequest& r) override { return Note("places", r); }
    bool PoolTasksOrder(const CPlaceDialogRequest& r) override { return Note("order", r); }
    bool PlaceTasks(const CPlaceDialogRequest& r) override { return Note("place tasks", r); }
    bool InsertTasks(const CPlaceDialogRequest& r) override { return Note("insert", r); }
    bool CreatePlaces(const CPlaceDialogRequest& r) override { return Note("create", r); }
};

struct PlaceOpeners : ::testing::Test {
    void SetUp() override {
        BuildSampleProject(doc);
        part.Document = &doc;
        part.Standalone = true;
        part.Table = &table;
        table.Part = &part;
        table.PrepareDataType(false);
        SetPlaceDialogs(&dialogs);
    }
    void TearDown() override {
        SetPlaceDialogs(nullptr);
        part.Table = nullptr;
    }
    // Shows a data type (its switch command) and marks rows, the first
    // current.
    void Show(int command, std::initializer_list<int> rows) {
        ASSERT_TRUE(part.RunPartCommand(command));
        part.RefreshGrid();
        table.ClearSelection(true);
        bool first = true;
        for (int r : rows) {
            if (first) table.CurrentRow = r;
            else table.SetRowMarked(r, true);
            first = false;
        }
    }
    bool Enabled(int id) {
        bool enabled = false, checked = false;
        EXPECT_TRUE(part.UpdatePartCommand(id, enabled, checked));
        return enabled;
    }
    static constexpr int kShowTaskPools = 404, kShowPlaces = 543;
    ScriptedPlaceDialogs dialogs;
    CVexoDoc doc;
    CViewPartCore part;
    CGridTable table;
};

TEST_F(PlaceOpeners, ChangeOrderOpensTheDialogOfTheTypeAndSelection) {
    Show(kShowTaskPools, {0, 1});
    part.RunPartCommand(Cmd::ChangeOrder);
    Show(kShowTaskPools, {1});
    part.RunPartCommand(Cmd::ChangeOrder);
    Show(kShowPlaces, {1, 2});
    part.RunPartCommand(Cmd::ChangeOrder);
    ASSERT_EQ(dialogs.calls, (std::vector<std::string>{"places", "order", "place tasks"}));
    EXPECT_EQ(dialogs.last.Places.size(), 2u) << "the selected places";
    for (CBaseData* e : dialogs.last.Places) EXPECT_TRUE(dynamic_cast<CPlace*>(e));
}

TEST_F(PlaceOpeners, TwoPoolsGoToThePlacesDialogTogether) {
    Show(kShowTaskPools, {0, 2});
    part.RunPartCommand(Cmd::ChangeOrder);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.last.Pools.size(), 2u);
    EXPECT_EQ(dialogs.last.Pool, table.GetCurrentObject());
    EXPECT_EQ(dialogs.last.Document, &doc);
}

TEST_F(PlaceOpeners, InsertTasksTakesTheTablesPlacesOrPools) {
    Show(kShowPlaces, {1, 2});
    part.RunPartCommand(Cmd::CreateTasksInPlaces);
    EXPECT_EQ(dialogs.last.Places.size(), 2u);
    EXPECT_TRUE(dialogs.last.Pools.empty());
    Show(kShowTaskPools, {0, 1});
    part.RunPartCommand(Cmd::AddTasksToPlaces);
    EXPECT_EQ(dialogs.last.Pools.size(), 2u);
    EXPECT_TRUE(dialogs.last.Places.empty());
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"insert", "insert"}));
}

TEST_F(PlaceOpeners, CreatePlacesIsOfferedOnlyWithoutPlacesAndNeverOnAReadOnlyDocument) {
    Show(kShowPlaces, {0});
    EXPECT_FALSE(Enabled(Cmd::CreatePlaces)) << "the sample has places";
    EXPECT_TRUE(Enabled(Cmd::CreateTasksInPlaces));
    for (CBaseData* d : doc.GetProject(0)->Tasks) static_cast<CTask*>(d)->ClearPlace();
    doc.GetPlaceArray().RemoveAll();
    EXPECT_TRUE(Enabled(Cmd::CreatePlaces));
    part.RunPartCommand(Cmd::CreatePlaces);
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"create"}));
    doc.ReadOnly = true;
    EXPECT_FALSE(Enabled(Cmd::CreatePlaces));
    EXPECT_FALSE(Enabled(Cmd::ChangeOrder));
    doc.ReadOnly = false;
    SetPlaceDialogs(nullptr);
    EXPECT_FALSE(Enabled(Cmd::AddTasksToPlaces)) << "no dialogs installed";
}

}  // namespace
}  // namespace lumora::test
