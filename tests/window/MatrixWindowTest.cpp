// The matrix view in the real program on the sample: the task-pool part's
// Matrix tab, the places data set and the planned-amount preset from its
// tool button give the pools' rows by the floors' columns under the
// buildings' merged header cells, each cell the planned amount of its
// pool's task on that floor, level with its table row.
#include <gtest/gtest.h>

#include <sstream>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"

namespace lumora::test::window {
namespace {

struct MatrixText {
    int level = -1, row = -1, column = -1;
    Rect rect;
    std::wstring text;
};

struct MatrixState {
    bool shown = false;
    int set = 0, levels = 0, columns = 0, builds = 0;
    Rect rect, palette;
    std::vector<int> fields;
    std::vector<MatrixText> headers, cells;
};

std::wstring Unquote(const std::string& line) {
    const size_t a = line.find('"'), b = line.rfind('"');
    if (a == std::string::npos || b <= a) return {};
    const std::string s = line.substr(a + 1, b - a - 1);
    return std::wstring(s.begin(), s.end());
}

int Number(const std::string& line, const std::string& key) {
    const size_t at = line.find(key + "=");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size() + 1));
}

MatrixState AskMatrix(Program& lumora, int part) {
    MatrixState m;
    for (const std::string& line : lumora.Ask("matrix " + std::to_string(part))) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "matrix") {
            m.shown = line.find("shown=1") != std::string::npos;
            m.set = Number(line, "set");
            m.levels = Number(line, "levels");
            m.columns = Number(line, "columns");
            m.builds = Number(line, "builds");
        } else if (word == "field") {
            int number = 0;
            in >> number;
            m.fields.push_back(number);
        } else if (word == "palette") {
            in >> m.palette.x >> m.palette.y >> m.palette.w >> m.palette.h;
        } else if (word == "header" || word == "cell") {
            MatrixText t;
            int a = 0, b = 0;
            in >> a >> b >> t.rect.x >> t.rect.y >> t.rect.w >> t.rect.h;
            t.text = Unquote(line);
            if (word == "header") {
                t.level = a;
                t.column = b;
                m.headers.push_back(t);
            } else {
                t.row = a;
                t.column = b;
                m.cells.push_back(t);
            }
        }
    }
    return m;
}

bool IsWhite(Rgb c) { return c.r > 245 && c.g > 245 && c.b > 245; }

// The sample with a task part over a task-pool part, started, the pool
// part's matrix showing the places and the planned amount, chosen with the
// mouse; the pools' planned amounts by place path from the file.
struct Opened {
    int part = -1;
    fs::path file;
    MatrixState matrix;
    std::map<std::wstring, std::map<std::wstring, double>> planned;
};

void OpenPlacesByPools(Program& lumora, const std::string& shotPrefix, Opened& o) {
    o.file = lumora.CopyOfSample();
    const fs::path& file = o.file;
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    // The sample's pools each have a task of 100 on every floor of its two
    // buildings.
    CProject* project = doc->GetProject(0);
    ASSERT_NE(project, nullptr);
    auto& planned = o.planned;  // pool name, place path
    for (CBaseData* d : project->Tasks) {
        auto* t = static_cast<CTask*>(d);
        std::wstring path;
        if (CPlace* place = t->GetPlace()) place->GetFullText(path, 1);
        ASSERT_NE(t->TaskPool, nullptr) << "the pool of the task's code";
        planned[t->TaskPool->Name][path] += t->Plan.Amount;
    }
    // A Gantt part of the tasks over a part of the task pools.
    ASSERT_TRUE(StackTwoParts(*doc, 1, 3));
    ASSERT_TRUE(SaveDocument(*doc, file));
    ASSERT_TRUE(lumora.Start(file));
    int poolPart = -1;
    for (const PartInfo& p : lumora.Parts())
        if (p.type == 3) poolPart = p.index;
    ASSERT_GE(poolPart, 0) << "the task-pool part";
    const PartInfo pools = lumora.Part(poolPart);
    ASSERT_EQ(pools.rows.size(), 3u);

    // The Matrix tab of the task-pool part.
    auto tab = lumora.FindWindow("wxToggleButton", LoadResText(718), [&](const WindowInfo& w) {
        return w.rect.Inside(pools.rect) && w.rect.y > pools.rect.y + pools.rect.h / 2;
    });
    ASSERT_TRUE(tab) << "the Matrix tab";
    EXPECT_TRUE(tab->enabled);
    lumora.Click(tab->rect.Centre());
    EXPECT_EQ(lumora.Part(poolPart).kind, 5);
    MatrixState m = AskMatrix(lumora, poolPart);
    ASSERT_TRUE(m.shown);
    ASSERT_GT(m.palette.w, 0) << "the tool button";
    lumora.Screenshot(shotPrefix + "-1-tab");

    // The tool button's data sets (its second popup): task pools,
    // resources, places.
    lumora.Click(m.palette.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    for (const char* key : {"Down", "Down", "Right", "Down", "Down", "Return"}) lumora.Key(key);
    lumora.Sync();
    m = AskMatrix(lumora, poolPart);
    EXPECT_EQ(m.set, 7) << "the places";
    // Its presets (the first popup): the fifth is the planned amount.
    lumora.Click(m.palette.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    for (const char* key : {"Down", "Right", "Down", "Down", "Down", "Down", "Return"}) lumora.Key(key);
    lumora.Sync();
    m = AskMatrix(lumora, poolPart);
    ASSERT_EQ(m.fields, std::vector<int>{53});

    o.part = poolPart;
    o.matrix = m;
}

TEST(MatrixWindow, PlacesByTaskPoolsShowEachFloorsPlannedAmountUnderTheBuildings) {
    Screen screen(1600, 1000);
    Program lumora(screen, "matrix");
    Opened o;
    ASSERT_NO_FATAL_FAILURE(OpenPlacesByPools(lumora, "matrix", o));
    const int poolPart = o.part;
    MatrixState m = o.matrix;
    auto& planned = o.planned;
    const Image shot = lumora.Screenshot("matrix-2-places-by-pools");
    // Two building cells over three floor cells each.
    EXPECT_EQ(m.levels, 2);
    ASSERT_EQ(m.columns, 6);
    std::vector<MatrixText> buildings, floors;
    for (const MatrixText& h : m.headers) (h.level == 0 ? buildings : floors).push_back(h);
    ASSERT_EQ(buildings.size(), 2u);
    ASSERT_EQ(floors.size(), 6u);
    for (int b = 0; b < 2; ++b) {
        const MatrixText& cell = buildings[static_cast<size_t>(b)];
        EXPECT_EQ(cell.text, b == 0 ? L"Building A" : L"Building B");
        EXPECT_NEAR(cell.rect.x, floors[static_cast<size_t>(3 * b)].rect.x, 1);
        EXPECT_NEAR(cell.rect.Right(), floors[static_cast<size_t>(3 * b + 2)].rect.Right(), 2);
        EXPECT_LT(cell.rect.y, floors[0].rect.y) << "the buildings above the floors";
    }
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(floors[static_cast<size_t>(f)].text, L"Floor " + std::to_wstring(f % 3 + 1));
    // Each cell of the three rows: the pool's planned amount on its floor
    // by the model, "100", on the cell's fill, level with its table row.
    ASSERT_EQ(m.cells.size(), 18u);
    const PartInfo shown = lumora.Part(poolPart);
    for (const MatrixText& c : m.cells) {
        ASSERT_GE(c.row, 0);
        ASSERT_LT(c.row, 3);
        const Row& row = shown.rows[static_cast<size_t>(c.row)];
        const MatrixText& floor = floors[static_cast<size_t>(c.column)];
        const std::wstring place = buildings[c.column < 3 ? 0 : 1].text + L">" + floor.text;
        // The row's label holds its pool's code and name.
        const std::wstring& label = shown.rows[static_cast<size_t>(c.row)].name;
        std::wstring pool;
        for (const auto& entry : planned)
            if (label.find(entry.first) != std::wstring::npos) pool = entry.first;
        ASSERT_FALSE(pool.empty()) << "the row's pool";
        EXPECT_DOUBLE_EQ(planned[pool][place], 100) << place;
        EXPECT_EQ(c.text, L"100") << "row " << c.row << " column " << c.column;
        EXPECT_NEAR(c.rect.y, row.y + 1, 2) << "row " << c.row;
        EXPECT_NEAR(c.rect.h, row.h, 2) << "row " << c.row;
        EXPECT_NEAR(c.rect.x, floor.rect.x, 1);
        EXPECT_FALSE(IsWhite(shot.At(c.rect.x + 4, c.rect.y + 3))) << "the fill of row " << c.row << " column " << c.column;
    }
}

TEST(MatrixWindow, ACtrlClickRecordsTheChosenPercentageAndCtrlZTakesItBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "matrix-click");
    Opened o;
    ASSERT_NO_FATAL_FAILURE(OpenPlacesByPools(lumora, "matrix-click", o));
    const MatrixText* cell = nullptr;
    for (const MatrixText& c : o.matrix.cells)
        if (c.row == 0 && c.column == 0) cell = &c;
    ASSERT_NE(cell, nullptr);
    const Point at = cell->rect.Centre();
    // The body's menu: what a Ctrl+click records, 50 %, then the progress.
    lumora.Click(at, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    for (const char* key : {"Down", "Down", "Right", "Down", "Down", "Down", "Down", "Down", "Return"}) lumora.Key(key);
    lumora.Sync();
    lumora.Click(at, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    for (const char* key : {"Down", "Down", "Right"}) lumora.Key(key);
    for (int k = 0; k < 11; ++k) lumora.Key("Down");
    lumora.Key("Return");
    lumora.Sync();
    lumora.ClickWith("Control_L", at);
    lumora.Sync();
    lumora.Screenshot("matrix-click-2-recorded");
    ASSERT_TRUE(lumora.Save());
    auto progressOfCell = [&]() {
        auto doc = ReadDocument(o.file);
        double fraction = -1;
        if (!doc) return fraction;
        for (CBaseData* d : doc->GetProject(0)->Tasks) {
            auto* t = static_cast<CTask*>(d);
            std::wstring path;
            if (CPlace* place = t->GetPlace()) place->GetFullText(path, 1);
            if (t->TaskPool && t->TaskPool->Name == L"Formwork" && path == L"Building A>Floor 1")
                fraction = t->GetProgressFraction(0, 1);
        }
        return fraction;
    };
    EXPECT_NEAR(progressOfCell(), 0.5, 0.01) << "Formwork on floor 1 of building A";
    // One step back.
    lumora.Key("ctrl+z");
    lumora.Sync();
    ASSERT_TRUE(lumora.Save());
    EXPECT_NEAR(progressOfCell(), 0.0, 0.01);
    lumora.Screenshot("matrix-click-3-undone");
}

}  // namespace
}  // namespace lumora::test::window
