// A place with a position range and a pole step gives one table row per
// pole space while the part's row option is on, each with its share of the
// place's span; a task part under such a row shows only the tasks that
// reach into that space.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "document/SampleProject.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"
#include "views/grid/GridTable.h"
#include "views/grid/GridTableFixture.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora::test {
namespace {

struct Range {
    double start, end;
    bool operator==(const Range&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Range& r) { return out << r.start << "-" << r.end; }

TEST(PlaceSplitRows, OneRowPerPoleSpaceWithItsShareOfTheSpan) {
    struct Case {
        const char* what;
        double start, end, step;
        const wchar_t* poles;
        bool rowOption, dialog;
        std::vector<Range> rows;
        std::vector<float> shares;
    };
    const std::vector<Case> cases = {
        {"a step of 10 over 0 to 30", 0, 30, 10, L"", true, false, {{0, 10}, {10, 20}, {20, 30}}, {1.f / 3, 1.f / 3, 1.f / 3}},
        {"the first space up to the next multiple", 5, 30, 10, L"", true, false, {{5, 10}, {10, 20}, {20, 30}},
         {0.2f, 0.4f, 0.4f}},
        {"a range that runs backwards", 30, 0, 10, L"", true, false, {{30, 20}, {20, 10}, {10, 0}},
         {1.f / 3, 1.f / 3, 1.f / 3}},
        {"explicit poles in their order", 0, 30, 0, L"0;5;30", true, false, {{0, 5}, {5, 30}}, {1.f / 6, 5.f / 6}},
        {"explicit poles without a range: no share", 0, 0, 0, L"0;5;30", true, false, {{0, 5}, {5, 30}}, {0, 0}},
        {"one pole gives no space: one row", 0, 30, 0, L"7", true, false, {}, {}},
        {"a step without a range: one row", 10, 10, 5, L"", true, false, {}, {}},
        {"a range without a step: one row", 0, 30, 0, L"", true, false, {}, {}},
        {"the row option off: one row", 0, 30, 10, L"", false, false, {}, {}},
        {"a dialog's table: one row", 0, 30, 10, L"", true, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlace place;
        place.StartPos.Value = c.start;
        place.EndPos.Value = c.end;
        place.PoleStep.Value = c.step;
        place.PoleSteps = c.poles;
        const std::vector<PlaceSplitRow> rows = PlaceSplitRows(place, c.rowOption, c.dialog);
        std::vector<Range> ranges;
        std::vector<float> shares;
        for (const PlaceSplitRow& r : rows) {
            ASSERT_NE(r.Entry, nullptr);
            EXPECT_EQ(r.Entry->Place, &place);
            ranges.push_back({r.Entry->StartPos.Value, r.Entry->EndPos.Value});
            shares.push_back(r.Share);
        }
        EXPECT_EQ(ranges, c.rows);
        ASSERT_EQ(shares.size(), c.shares.size());
        for (size_t k = 0; k < shares.size(); ++k) EXPECT_NEAR(shares[k], c.shares[k], 1e-6) << k;
    }
}

TEST(PlaceSplitRows, SpacesAlreadyBuiltAreKept) {
    CPlace place;
    place.StartPos.Value = 0;
    place.EndPos.Value = 40;
    place.PoleStep.Value = 20;
    place.BuildPoleSpaces();
    ASSERT_EQ(place.PoleSpace.GetSize(), 2);
    CPoleSpace* first = place.PoleSpace.GetSpace(0);
    const std::vector<PlaceSplitRow> rows = PlaceSplitRows(place, true, false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Entry, first) << "the rows point at the place's own spaces";
}

struct SitePart {
    explicit SitePart(CVexoDoc& doc, int type) {
        part.Document = &doc;
        part.Standalone = true;
        part.Table = &table;
        part.DataType = type;
        table.Part = &part;
        table.SetClientRectF({0, 0, 800, 400});
        table.PrepareDataType(false);
    }
    ~SitePart() { part.Table = nullptr; }
    // Each row as its element's code or name, a pole space's range after it.
    std::vector<std::wstring> Rows() {
        std::vector<std::wstring> out;
        for (int i = 0; i < table.GetRowCount(); ++i) {
            CGridRow* r = table.GetRow(i);
            if (auto* p = dynamic_cast<CPlace*>(r->Object)) {
                std::wstring text = p->Code;
                if (auto* s = dynamic_cast<CPoleSpace*>(r->Linked))
                    text += L" " + std::to_wstring(static_cast<int>(s->StartPos.Value)) + L"-" +
                            std::to_wstring(static_cast<int>(s->EndPos.Value));
                out.push_back(text);
            } else if (auto* t = dynamic_cast<CTask*>(r->Object)) {
                out.push_back(t->Name);
            }
        }
        return out;
    }
    int RowOf(const std::wstring& text) {
        const std::vector<std::wstring> rows = Rows();
        for (size_t k = 0; k < rows.size(); ++k)
            if (rows[k] == text) return static_cast<int>(k);
        return -1;
    }
    CViewPartCore part;
    CGridTable table;
};

struct PlaceSplitSite : ::testing::Test {
    void SetUp() override {
        BuildSampleProject(doc);
        // Floor A2 runs from 0 to 30 with a pole every 10, set as a
        // planner types them into the place table.
        CPlace* a2 = Place(L"A2");
        ASSERT_NE(a2, nullptr);
        for (auto [field, value] : {std::pair{CPlace::StartPosField, L"0"}, std::pair{CPlace::EndPosField, L"30"},
                                    std::pair{CPlace::PoleStepField, L"10"}}) {
            std::wstring text = value;
            a2->SetFieldText(field, text);
        }
        ASSERT_EQ(a2->PoleSpace.GetSize(), 3);
        // The floor's three tasks at positions along it.
        for (auto [name, from, to] : {std::tuple{L"Formwork A2", 0.0, 10.0}, std::tuple{L"Reinforcement A2", 5.0, 15.0},
                                      std::tuple{L"Concrete A2", 15.0, 30.0}}) {
            CTask* t = Task(name);
            ASSERT_NE(t, nullptr) << ToUtf8(name);
            t->StartPos.Value = from;
            t->EndPos.Value = to;
        }
    }
    CPlace* Place(const wchar_t* code) {
        for (CBaseData* d : doc.GetPlaceArray())
            if (static_cast<CPlace*>(d)->Code == code) return static_cast<CPlace*>(d);
        return nullptr;
    }
    CTask* Task(const std::wstring& name) {
        for (CBaseData* d : doc.GetProject(0)->Tasks)
            if (static_cast<CTask*>(d)->Name == name) return static_cast<CTask*>(d);
        return nullptr;
    }
    TableSettingsGuard settings;
    CVexoDoc doc;
};

TEST_F(PlaceSplitSite, TheFloorWithPolesHasARowPerSpace) {
    SitePart places(doc, DataType::Place);
    places.part.RefreshGrid();
    const std::vector<std::wstring> split = {L"A", L"A1", L"A2 0-10", L"A2 10-20", L"A2 20-30", L"A3",
                                             L"B", L"B1", L"B2",      L"B3"};
    EXPECT_EQ(places.Rows(), split);
    // The share of each space rides on its row.
    for (int r = 2; r <= 4; ++r) EXPECT_NEAR(places.table.GetRow(r)->Share, 1.0 / 3, 1e-6) << r;
    EXPECT_EQ(places.table.GetRow(1)->Share, 0) << "a place in one row has no share";

    // The switch of the part takes the split back.
    places.part.OnToggleRowOption();
    EXPECT_EQ(places.Rows(), (std::vector<std::wstring>{L"A", L"A1", L"A2", L"A3", L"B", L"B1", L"B2", L"B3"}));
    places.part.OnToggleRowOption();
    EXPECT_EQ(places.Rows(), split);

    // Under a master part of places, the places it selects split too.
    SitePart master(doc, DataType::Place);
    master.part.RowOption = false;
    master.part.RefreshGrid();
    master.table.CurrentRow = master.RowOf(L"A");
    master.table.Selection = {-1, -1, -1, -1};
    SitePart below(doc, DataType::Place);
    below.part.MasterPart = &master.part;
    below.part.RefreshGrid();
    EXPECT_EQ(below.Rows(), (std::vector<std::wstring>{L"A", L"A1", L"A2 0-10", L"A2 10-20", L"A2 20-30", L"A3"}));
}

TEST_F(PlaceSplitSite, TasksUnderARowOfOneSpaceAreThoseThatReachIntoIt) {
    struct Case {
        const char* what;
        std::wstring row;
        std::vector<std::wstring> tasks;
    };
    const std::vector<Case> cases = {
        {"the first space: the two that start in it", L"A2 0-10", {L"Formwork A2", L"Reinforcement A2"}},
        {"the middle space: one that only touches it is left out", L"A2 10-20",
         {L"Reinforcement A2", L"Concrete A2"}},
        {"the last space", L"A2 20-30", {L"Concrete A2"}},
        {"a floor in one row: all its tasks", L"B2", {L"Formwork B2", L"Reinforcement B2", L"Concrete B2"}},
        {"a building in one row: the tasks of its floors", L"A",
         {L"Formwork A1", L"Reinforcement A1", L"Concrete A1", L"Formwork A2", L"Reinforcement A2", L"Concrete A2",
          L"Formwork A3", L"Reinforcement A3", L"Concrete A3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SitePart master(doc, DataType::Place);
        master.part.RefreshGrid();
        master.table.CurrentRow = master.RowOf(c.row);
        ASSERT_GE(master.table.CurrentRow, 0) << ToUtf8(c.row);
        master.table.Selection = {-1, -1, -1, -1};
        SitePart tasks(doc, DataType::Task);
        tasks.part.MasterPart = &master.part;
        tasks.part.RefreshGrid();
        EXPECT_EQ(tasks.Rows(), c.tasks);
    }
}

}  // namespace
}  // namespace lumora::test
