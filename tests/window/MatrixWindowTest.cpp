// The matrix view in the real program on the sample: the task-pool part's
// Matrix tab, the places data set and the planned-amount preset from its
// tool button give the pools' rows by the floors' columns under the
// buildings' merged header cells, each cell the planned amount of its
// pool's task on that floor, level with its table row.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "AppMenuFiles.h"
#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/resources/Res.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test::window {
namespace {

struct MatrixText {
    int level = -1, row = -1, column = -1;
    Rect rect;
    std::wstring text;
};

struct GraphMark {
    int field = -1, column = -1, row = -1, kind = 0;
    Rect box;
};

struct MatrixState {
    bool shown = false;
    int set = 0, levels = 0, columns = 0, builds = 0;
    int tolerance = 0, decimals = 0, measure = 0, subcells = 0;
    Rect rect, palette;
    std::vector<int> fields, inGraph;
    std::vector<Rect> buttons;
    std::vector<MatrixText> headers, cells;
    std::vector<GraphMark> marks;
    std::vector<std::wstring> axis;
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
            // The window's rect ends the line.
            std::vector<int> numbers;
            std::string token;
            while (in >> token) {
                if (token.find('=') != std::string::npos) continue;
                numbers.push_back(std::stoi(token));
            }
            if (numbers.size() >= 4) {
                const size_t k = numbers.size() - 4;
                m.rect = Rect{numbers[k], numbers[k + 1], numbers[k + 2], numbers[k + 3]};
            }
        } else if (word == "settings") {
            m.tolerance = Number(line, "tolerance");
            m.decimals = Number(line, "decimals");
            m.measure = Number(line, "measure");
            m.subcells = Number(line, "subcells");
        } else if (word == "field") {
            int number = 0;
            in >> number;
            m.fields.push_back(number);
            m.inGraph.push_back(Number(line, "graph"));
        } else if (word == "button") {
            int index = 0;
            Rect r;
            in >> index >> r.x >> r.y >> r.w >> r.h;
            m.buttons.push_back(r);
        } else if (word == "mark") {
            GraphMark g;
            in >> g.field >> g.column >> g.row >> g.kind >> g.box.x >> g.box.y >> g.box.w >> g.box.h;
            m.marks.push_back(g);
        } else if (word == "axis") {
            m.axis.push_back(Unquote(line));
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

void OpenPlacesByPools(Program& lumora, const std::string& shotPrefix, Opened& o,
                       const std::function<void(CVexoDoc&)>& prepare = nullptr, bool poolsAbove = false) {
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
    if (prepare) prepare(*doc);
    // A Gantt part of the tasks over a part of the task pools, or the
    // pools over a part of the tasks that follows them.
    if (poolsAbove) {
        ASSERT_TRUE(StackTwoParts(*doc, 3, 1));
        auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
        ASSERT_NE(view, nullptr);
        view->GetViewPart(1)->Linked = true;
        view->GetViewPart(1)->MasterPart = view->GetViewPart(0);
    } else {
        ASSERT_TRUE(StackTwoParts(*doc, 1, 3));
    }
    ASSERT_TRUE(SaveDocument(*doc, file));
    ASSERT_TRUE(lumora.Start(file));
    int poolPart = -1;
    for (const PartInfo& p : lumora.Parts())
        if (p.type == 3) poolPart = p.index;
    ASSERT_GE(poolPart, 0) << "the task-pool part";
    const PartInfo pools = lumora.Part(poolPart);
    ASSERT_EQ(pools.rows.size(), 3u);

    // The Matrix tab of the task-pool part.
    auto tab = lumora.FindWindow("PartTab", LoadResText(718), [&](const WindowInfo& w) {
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

    // The tool button's data sets (its last popup): task pools,
    // resources, places.
    lumora.Click(m.palette.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    for (const char* key : {"Up", "Right", "Down", "Down", "Return"}) lumora.Key(key);
    lumora.Sync();
    m = AskMatrix(lumora, poolPart);
    EXPECT_EQ(m.set, 7) << "the places";
    // Its presets (the popup before them): the fifth is the planned amount.
    lumora.Click(m.palette.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    for (const char* key : {"Up", "Up", "Right", "Down", "Down", "Down", "Down", "Return"}) lumora.Key(key);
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
    // The cells are laid out before their fills reach the screen, and a
    // busy machine lays the parts out again later: cells and picture are
    // taken together.
    const Image shot = WaitForPicture(lumora, [&](const Image& img) {
        m = AskMatrix(lumora, poolPart);
        return !m.cells.empty() && std::none_of(m.cells.begin(), m.cells.end(),
                            [&](const MatrixText& c) { return IsWhite(img.At(c.rect.x + 4, c.rect.y + 3)); });
    });
    lumora.Screenshot("matrix-2-places-by-pools");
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

// The task of Formwork on floor 2 of building A and its first assignment
// in a saved file; null when the file does not read.
struct CellTask {
    std::unique_ptr<CVexoDoc> doc;
    CTask* task = nullptr;
    CRes* assignment = nullptr;
};

CellTask FormworkA2(const fs::path& file) {
    CellTask c;
    c.doc = ReadDocument(file);
    if (!c.doc) return c;
    for (CBaseData* d : c.doc->GetProject(0)->Tasks) {
        auto* t = static_cast<CTask*>(d);
        std::wstring path;
        if (CPlace* place = t->GetPlace()) place->GetFullText(path, 1);
        if (t->TaskPool && t->TaskPool->Name == L"Formwork" && path == L"Building A>Floor 2") c.task = t;
    }
    if (c.task) c.assignment = c.task->GetFirstRes();
    return c;
}

// A click on a cell shows its task in the part that follows the pools; a
// Ctrl+click records half of the task and of its assignment, which the
// part's bar shows, and one Ctrl+Z takes both back.
TEST(MatrixWindow, AClickShowsTheCellsTaskBelowAndACtrlClickRecordsItsProgress) {
    Screen screen(1600, 1000);
    Program lumora(screen, "matrix-select");
    Opened o;
    // The cell's task has an assignment of its own.
    auto withAssignment = [](CVexoDoc& doc) {
        CProject* project = doc.GetProject(0);
        for (CBaseData* d : project->Tasks) {
            auto* t = static_cast<CTask*>(d);
            std::wstring path;
            if (CPlace* place = t->GetPlace()) place->GetFullText(path, 1);
            if (!(t->TaskPool && t->TaskPool->Name == L"Formwork" && path == L"Building A>Floor 2") || t->GetFirstRes())
                continue;
            auto* r = static_cast<CRes*>(project->Assignments.NewElement());
            r->Code = L"Carpenter";
            r->Plan.Amount = t->Plan.Amount;
            r->Plan.Hour = 40;
            t->AddAssignment(r, false);
        }
    };
    ASSERT_NO_FATAL_FAILURE(OpenPlacesByPools(lumora, "matrix-select", o, withAssignment, true));
    {
        CellTask before = FormworkA2(o.file);
        ASSERT_NE(before.task, nullptr);
        ASSERT_NE(before.assignment, nullptr);
    }
    int taskPart = -1;
    for (const PartInfo& p : lumora.Parts())
        if (p.type == 1) taskPart = p.index;
    ASSERT_GE(taskPart, 0);
    EXPECT_GT(lumora.Part(taskPart).rows.size(), 1u) << "the pools' tasks below before the click";
    // The pools' rows: the one of Formwork.
    const PartInfo pools = lumora.Part(o.part);
    int row = -1;
    for (size_t r = 0; r < pools.rows.size(); ++r)
        if (pools.rows[r].name.find(L"Formwork") != std::wstring::npos) row = static_cast<int>(r);
    ASSERT_GE(row, 0);
    const MatrixText* cell = nullptr;
    for (const MatrixText& c : o.matrix.cells)
        if (c.row == row && c.column == 1) cell = &c;
    ASSERT_NE(cell, nullptr) << "Formwork on floor 2 of building A";
    const Point at = cell->rect.Centre();
    lumora.Click(at);
    lumora.Sync();
    const PartInfo shown = lumora.Part(taskPart);
    ASSERT_EQ(shown.rows.size(), 1u) << "the cell's one task below";
    ASSERT_EQ(shown.bars.size(), 1u);
    const Bar bar = shown.bars[0];
    const Image plain = lumora.Screenshot("matrix-select-2-clicked");

    // What a Ctrl+click records (50 %) and the progress switch, from the
    // body's menu, as the Ctrl+click test chooses them.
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
    const Image recorded = lumora.Screenshot("matrix-select-3-recorded");
    ASSERT_TRUE(lumora.Save());
    {
        CellTask after = FormworkA2(o.file);
        ASSERT_NE(after.task, nullptr);
        ASSERT_NE(after.assignment, nullptr);
        EXPECT_NEAR(after.task->GetProgressFraction(0, 1), 0.5, 0.01);
        // The assignment records its actuals as well.
        EXPECT_GT(after.assignment->Act.Amount, 0) << "the task's assignment too";
    }
    // The bar below shows its progress: the left half of it changed. The
    // edit's refresh lists the pool's tasks below again.
    const PartInfo now = lumora.Part(taskPart);
    std::optional<Bar> again;
    for (const Bar& b : now.bars)
        for (const Row& r : now.rows)
            if (r.index == b.row && r.name.find(L"Formwork A2") != std::wstring::npos) again = b;
    ASSERT_TRUE(again) << "the cell's task's bar";
    EXPECT_NEAR(again->x0, bar.x0, 1);
    int changed = 0, pixels = 0;
    for (int x = static_cast<int>(bar.x0) + 2; x < static_cast<int>((bar.x0 + bar.x1) / 2) - 1; ++x, ++pixels) {
        const Rgb a = plain.At(x, bar.MidY()), b = recorded.At(x, again->MidY());
        if (a.r != b.r || a.g != b.g || a.b != b.b) ++changed;
    }
    EXPECT_GT(pixels, 0);
    EXPECT_GT(changed, pixels / 2) << "the progress drawn on the bar";

    // One step back for the task and its assignment.
    lumora.Key("ctrl+z");
    lumora.Sync();
    ASSERT_TRUE(lumora.Save());
    CellTask undone = FormworkA2(o.file);
    ASSERT_NE(undone.task, nullptr);
    ASSERT_NE(undone.assignment, nullptr);
    EXPECT_NEAR(undone.task->GetProgressFraction(0, 1), 0.0, 0.01);
    EXPECT_DOUBLE_EQ(undone.assignment->Act.Amount, 0);
    lumora.Screenshot("matrix-select-4-undone");
}


std::optional<RibbonElement> RibbonElementOf(Program& lumora, const std::string& kind, int id) {
    for (const RibbonElement& e : lumora.Ribbon())
        if (e.kind == kind && e.id == id) return e;
    return std::nullopt;
}

// The value graph from the field button's menu, a second field side by
// side in the cells, and a field removed and brought back by Ctrl+Z.
TEST(MatrixWindow, TheFieldButtonsMenuDrawsTheGraphAndRemovesAFieldForOneUndoStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "matrix-graph");
    Opened o;
    ASSERT_NO_FATAL_FAILURE(OpenPlacesByPools(lumora, "matrix-graph", o));
    MatrixState m = o.matrix;
    ASSERT_EQ(m.buttons.size(), 1u) << "the planned amount's button";
    const Image before = lumora.Screenshot("matrix-graph-0-cells");
    // "Show in graph", the third item after the two field popups.
    lumora.Click(m.buttons[0].Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    for (const char* key : {"Down", "Down", "Down", "Return"}) lumora.Key(key);
    lumora.Sync();
    m = AskMatrix(lumora, o.part);
    ASSERT_EQ(m.inGraph, std::vector<int>{1});
    const Image shot = lumora.Screenshot("matrix-graph-1-bars");
    // One bar per column, as high as 300 of the axis's 400 (three pools of
    // 100 on each floor), standing on the chart's bottom.
    std::vector<GraphMark> bars;
    for (const GraphMark& g : m.marks)
        if (g.field == 0 && g.row == -1) bars.push_back(g);
    ASSERT_EQ(bars.size(), 6u);
    EXPECT_EQ(m.axis, (std::vector<std::wstring>{L"100", L"200", L"300"}));
    const int bottom = bars[0].box.Bottom();
    for (size_t c = 0; c < bars.size(); ++c) {
        const GraphMark& b = bars[c];
        EXPECT_EQ(b.column, static_cast<int>(c));
        EXPECT_NEAR(b.box.Bottom(), bottom, 1);
        EXPECT_NEAR(b.box.h, bars[0].box.h, 1);
        const MatrixText* floor = nullptr;
        for (const MatrixText& h : m.headers)
            if (h.level == 1 && h.column == static_cast<int>(c)) floor = &h;
        ASSERT_NE(floor, nullptr);
        EXPECT_NEAR(b.box.x, floor->rect.x, 2) << "under its column";
        // The bar's gradient in the middle of the bar, the chart's ground
        // a little above it.
        const Rgb inside = shot.At(b.box.Centre().x, b.box.y + b.box.h / 2);
        EXPECT_GT(inside.b, inside.r + 20) << "column " << c;
    }
    // What the bars cover changed from the picture before them; what lies
    // between the cells and the bars' tops did not.
    for (const GraphMark& b : bars) {
        const Rect inside{b.box.x + 4, b.box.y + 4, b.box.w - 8, b.box.h - 8};
        EXPECT_GT(shot.CountDifferent(before, inside, 12), inside.w * inside.h / 4) << "column " << b.column;
    }

    // A second field from the button's menu: the first field of the first
    // group of "Add value field".
    lumora.Click(m.buttons[0].Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    for (const char* key : {"Down", "Right", "Right", "Return"}) lumora.Key(key);
    lumora.Sync();
    m = AskMatrix(lumora, o.part);
    ASSERT_EQ(m.fields.size(), 2u);
    // Side by side (the body menu's seventh popup, its second item).
    const MatrixText* first = nullptr;
    for (const MatrixText& c : m.cells)
        if (c.row == 1 && c.column == 1 && !first) first = &c;
    ASSERT_NE(first, nullptr);
    lumora.Click(first->rect.Centre(), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < 7; ++k) lumora.Key("Down");
    for (const char* key : {"Right", "Down", "Return"}) lumora.Key(key);
    lumora.Sync();
    m = AskMatrix(lumora, o.part);
    EXPECT_EQ(m.subcells, 1);
    lumora.Screenshot("matrix-graph-2-side-by-side");
    std::vector<MatrixText> pair;
    for (const MatrixText& c : m.cells)
        if (c.row == 1 && c.column == 1) pair.push_back(c);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_NEAR(pair[0].rect.y, pair[1].rect.y, 1) << "side by side";
    EXPECT_LT(pair[0].rect.Right(), pair[1].rect.x + 2);

    // The first field removed from its button's menu (the last item), then
    // Ctrl+Z.
    const int steps = lumora.State().undo;
    lumora.Click(m.buttons[0].Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    // Fifteen reachable items down: "Move left" is greyed for the first
    // field.
    for (int k = 0; k < 15; ++k) lumora.Key("Down");
    lumora.Screenshot("matrix-graph-3-remove-item");
    lumora.Key("Return");
    lumora.Sync();
    m = AskMatrix(lumora, o.part);
    ASSERT_EQ(m.fields.size(), 1u);
    EXPECT_NE(m.fields[0], 53);
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    lumora.Screenshot("matrix-graph-3-removed");
    lumora.Key("ctrl+z");
    lumora.Sync();
    m = AskMatrix(lumora, o.part);
    ASSERT_EQ(m.fields.size(), 2u);
    EXPECT_EQ(m.fields[0], 53);
    EXPECT_EQ(m.inGraph[0], 1) << "back with its graph";
    lumora.Screenshot("matrix-graph-4-undone");
    ASSERT_TRUE(lumora.Save());
}


// The ribbon's tolerance decides the comparison colours: a cell whose task
// finishes three hours after its target is behind under "1 hour" and on
// time under "1 day"; each matrix shows its own settings in the boxes when
// it gets the focus.
TEST(MatrixWindow, TheRibbonsToleranceColoursALateCellAndFollowsTheFocusedMatrix) {
    Screen screen(1600, 1000);
    Program lumora(screen, "matrix-ribbon");
    Opened o;
    ASSERT_NO_FATAL_FAILURE(OpenPlacesByPools(lumora, "matrix-ribbon", o, [](CVexoDoc& doc) {
        for (CBaseData* d : doc.GetProject(0)->Tasks) {
            auto* t = static_cast<CTask*>(d);
            std::wstring path;
            if (CPlace* place = t->GetPlace()) place->GetFullText(path, 1);
            if (!(t->TaskPool && t->TaskPool->Name == L"Formwork" && path == L"Building A>Floor 1")) continue;
            t->TgtForWrite().Start = t->Plan.Start;
            t->TgtForWrite().Finish = t->Plan.Finish - 3 * 3600;
        }
    }));
    const MatrixText* late = nullptr;
    for (const MatrixText& c : o.matrix.cells)
        if (c.row == 0 && c.column == 0) late = &c;
    ASSERT_NE(late, nullptr);
    const Point cell = late->rect.Centre();
    // The cell runs from the start's colour to the finish's.
    const Point ends[2] = {{late->rect.x + 4, late->rect.y + 3}, {late->rect.Right() - 4, late->rect.y + 3}};
    auto red = [](Rgb c) { return c.r > 180 && c.b < 120; };
    auto blue = [](Rgb c) { return c.b > 180 && c.r < 120; };
    // The task part shows its matrix too.
    const PartInfo tasks = lumora.Part(0);
    auto tab = lumora.FindWindow("PartTab", LoadResText(718), [&](const WindowInfo& w) {
        return w.rect.Inside(tasks.rect) && w.rect.y > tasks.rect.y + tasks.rect.h / 2;
    });
    ASSERT_TRUE(tab);
    lumora.Click(tab->rect.Centre());
    ASSERT_TRUE(AskMatrix(lumora, 0).shown);

    lumora.Click(cell);
    lumora.Click(lumora.RibbonTab(LoadResText(594)).rect.Centre());
    lumora.Sync();
    auto choose = [&](int id, int downs) {
        const std::optional<RibbonElement> box = RibbonElementOf(lumora, "combo", id);
        ASSERT_TRUE(box) << "the ribbon's box " << id;
        // The box's arrow opens its list, as a window of its own, not as a
        // menu; the keys go to it once it shows.
        const size_t popups = lumora.TheScreen().Popups().size();
        lumora.Click({box->rect.Right() - 12, box->rect.Centre().y});
        ASSERT_TRUE(WaitUntil([&] { return lumora.TheScreen().Popups().size() > popups; }))
            << "the list of the box " << id << " opens";
        lumora.Screenshot("matrix-ribbon-list-" + std::to_string(id));
        for (int k = 0; k < downs; ++k) lumora.Key("Down");
        lumora.Key("Return");
        lumora.Sync();
    };
    // "1 hour": three hours late is behind.
    ASSERT_NO_FATAL_FAILURE(choose(7000, 1));
    EXPECT_EQ(AskMatrix(lumora, o.part).tolerance, 3600);
    Image shot = lumora.Screenshot("matrix-ribbon-2-hour");
    EXPECT_TRUE(red(shot.At(ends[0].x, ends[0].y)) || red(shot.At(ends[1].x, ends[1].y))) << "behind: red";
    // "1 day": on time, blue.
    ASSERT_NO_FATAL_FAILURE(choose(7000, 3));
    MatrixState m = AskMatrix(lumora, o.part);
    EXPECT_EQ(m.tolerance, 86400);
    shot = lumora.Screenshot("matrix-ribbon-3-day");
    EXPECT_TRUE(blue(shot.At(ends[0].x, ends[0].y)) && blue(shot.At(ends[1].x, ends[1].y))) << "on time: blue";
    // Two decimals for this matrix.
    ASSERT_NO_FATAL_FAILURE(choose(7003, 2));
    EXPECT_EQ(AskMatrix(lumora, o.part).decimals, 2);
    auto boxText = [&](int id) {
        const std::optional<RibbonElement> box = RibbonElementOf(lumora, "combo", id);
        return box ? box->label : std::wstring(L"(none)");
    };
    // The task matrix shows its own: a tolerance of the table's first item
    // (its eight hours are none of the nine), no decimals, no measure.
    const MatrixState other = AskMatrix(lumora, 0);
    lumora.Click({other.rect.x + other.rect.w / 2, other.rect.y + other.rect.h / 2});
    lumora.Sync();
    lumora.Screenshot("matrix-ribbon-4-other");
    EXPECT_EQ(boxText(7000), L"Exact");
    EXPECT_EQ(boxText(7003), L"0");
    EXPECT_EQ(AskMatrix(lumora, 0).tolerance, 28800) << "the focus changes no tolerance";
    // Back on the pool matrix: its day and two decimals.
    lumora.Click(cell);
    lumora.Sync();
    EXPECT_EQ(boxText(7000), L"1 day");
    EXPECT_EQ(boxText(7003), L"2");
    ASSERT_TRUE(lumora.Save());
}

int CellGraphs(Program& lumora) {
    int n = 0;
    for (const WindowInfo& w : lumora.Windows())
        if (w.depth == 0 && w.name == L"MatrixCellGraph" && w.rect.w > 0) ++n;
    return n;
}

// Alt+click on a cell floats the graph of its elements inside the main
// window, changing nothing; the next plain click in the matrix closes it.
TEST(MatrixWindow, AnAltClickFloatsTheCellsGraphInsideTheWindowAndAClickClosesIt) {
    Screen screen(1600, 1000);
    Program lumora(screen, "matrix-alt");
    Opened o;
    ASSERT_NO_FATAL_FAILURE(OpenPlacesByPools(lumora, "matrix-alt", o));
    const MatrixText* first = nullptr;
    const MatrixText* last = nullptr;
    for (const MatrixText& c : o.matrix.cells) {
        if (c.row == 0 && c.column == 0) first = &c;
        if (c.row == 2 && c.column == 5) last = &c;
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr) << "the bottom right cell";
    EXPECT_EQ(CellGraphs(lumora), 0);
    const int steps = lumora.State().undo;  // the preset's
    const Rect main = lumora.MainWindow();
    auto inside = [&] {
        for (const WindowInfo& w : lumora.Windows()) {
            if (w.depth != 0 || w.name != L"MatrixCellGraph") continue;
            EXPECT_GE(w.rect.x, main.x);
            EXPECT_GE(w.rect.y, main.y);
            EXPECT_LE(w.rect.x + w.rect.w, main.x + main.w) << "inside the window's right edge";
            EXPECT_LE(w.rect.y + w.rect.h, main.y + main.h) << "inside the window's bottom edge";
        }
    };
    lumora.ClickWith("Alt_L", first->rect.Centre());
    const bool opened = WaitUntil([&] { return CellGraphs(lumora) == 1; });
    lumora.Screenshot("matrix-alt-1-graph");
    ASSERT_TRUE(opened) << "the cell's graph floats";
    inside();
    EXPECT_EQ(lumora.State().undo, steps) << "a graph changes nothing";

    // From the bottom right cell it stays inside the window, one of it.
    lumora.ClickWith("Alt_L", last->rect.Centre());
    lumora.Sync();
    ASSERT_TRUE(WaitUntil([&] { return CellGraphs(lumora) == 1; }));
    lumora.Screenshot("matrix-alt-2-edge");
    inside();

    // A plain click in the matrix closes it.
    lumora.Click(first->rect.Centre());
    EXPECT_TRUE(WaitUntil([&] { return CellGraphs(lumora) == 0; })) << "closed by a click";
    EXPECT_EQ(lumora.State().undo, steps);
    EXPECT_EQ(lumora.Close(), 0);
}

// A left click on the strip under the chart opens the strip's menu while
// no value field is current; once a field button made its field current,
// a press there edits that field's fill, one step that Ctrl+Z takes back.
TEST(MatrixWindow, AClickUnderTheChartOpensTheStripsMenuOrTheCurrentFieldsFill) {
    Screen screen(1600, 1000);
    Program lumora(screen, "matrix-strip");
    Opened o;
    ASSERT_NO_FATAL_FAILURE(OpenPlacesByPools(lumora, "matrix-strip", o));
    MatrixState m = o.matrix;
    ASSERT_EQ(m.buttons.size(), 1u);
    const Rect button = m.buttons[0];
    // The strip left of the field's button, clear of the tool button.
    const Point strip{button.x - 6, button.y + button.h / 2};
    ASSERT_FALSE(m.palette.Contains(strip));
    ASSERT_GT(strip.x, m.rect.x);
    const Rect swatch{button.x + 3, button.y + 5, 14, std::max(1, button.h - 10)};
    const int steps = lumora.State().undo;  // the preset's

    lumora.Click(strip);
    ASSERT_TRUE(lumora.WaitForMenu()) << "the strip's menu";
    lumora.Screenshot("matrix-strip-1-menu");
    lumora.Key("Escape");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, steps);

    // The field's button makes it current; its menu is closed unused.
    lumora.Click(button.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Escape");
    lumora.Sync();
    const Image before = lumora.Screenshot("matrix-strip-2-before");
    lumora.Click(strip);
    ASSERT_TRUE(lumora.WaitForWindow("wxDialog")) << "the fill's area style dialog";
    ChooseHatchInAreaDialog(lumora, 5);
    lumora.Screenshot("matrix-strip-3-dialog");
    std::optional<WindowInfo> ok = lumora.FindControl("wxDialog", 5100);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    lumora.WaitForDialogWindow(std::chrono::seconds(30), true);
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    lumora.Sync();
    const Image hatched = lumora.Screenshot("matrix-strip-4-hatched");
    EXPECT_GT(hatched.CountDifferent(before, swatch), 0) << "the button's swatch shows the hatch";
    // Once everything the dialog left has run.
    EXPECT_FALSE(lumora.WaitForMenu(std::chrono::milliseconds(0))) << "no menu after the dialog";

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    lumora.Sync();
    const Image undone = lumora.Screenshot("matrix-strip-5-undone");
    EXPECT_EQ(undone.CountDifferent(before, swatch), 0) << "the old fill again";
    ASSERT_TRUE(lumora.Save());
}

}  // namespace
}  // namespace lumora::test::window
