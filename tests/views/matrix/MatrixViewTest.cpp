// The matrix view: columns of data sets and key fields, their order and
// hiding, the cells' sums and states, sub-cells, merged header cells, the
// cells' texts and marks, the settings archive and the kept content.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <wx/textctrl.h>

#include "model/ArchiveFixture.h"
#include "model/core/Types.h"
#include "model/options/VexoData.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/graph/Graph.h"
#include "views/grid/CellEdit.h"
#include <wx/frame.h>
#include "platform/Messages.h"
#include "views/docview/VexoView.h"
#include "views/matrix/MatrixFixture.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/resources/ResArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

std::vector<std::wstring> KeysAt(const CMatrix& m, int level) {
    std::vector<std::wstring> out;
    for (const CMatrixXScaleValue& c : m.Columns) out.push_back(c.Keys[static_cast<size_t>(level)]);
    return out;
}

bool Dark(const wxImage& img, int x, int y) { return img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y) < 200; }

TEST_F(MatrixTest, PlacesByPoolsSumThePlannedAmountOfEachFloorUnderMergedBuildings) {
    BuildSite();
    ASSERT_TRUE(matrix->OnMatrixCommand(543));
    EXPECT_EQ(matrix->DataSet, 7);
    matrix->ApplyPreset(14205, false);
    ASSERT_EQ(matrix->GraphData.FieldCount(), 1);
    EXPECT_EQ(matrix->GraphData.Fields[0]->FieldNo, 53);
    EXPECT_EQ(matrix->ColumnOrder, 2);
    EXPECT_TRUE(matrix->ShowProgressBars);
    const wxImage img = Paint("matrix-places-by-pools");
    EXPECT_EQ(matrix->LevelCount, 2);
    EXPECT_EQ(KeysAt(*matrix, 0), (std::vector<std::wstring>{L"B1", L"B1", L"B1", L"B2", L"B2", L"B2"}));
    EXPECT_EQ(KeysAt(*matrix, 1), (std::vector<std::wstring>{L"F1", L"F2", L"F3", L"F1", L"F2", L"F3"}));
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 6; ++j) {
            const CMatrixValue* v = matrix->ValueAt(r, j);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->Count, 1) << r << "," << j;
            EXPECT_DOUBLE_EQ(v->Sums[0], 100) << r << "," << j;
        }
    // Two building cells of three columns each, six floor cells.
    const auto buildings = Headers(0), floors = Headers(1);
    ASSERT_EQ(buildings.size(), 2u);
    ASSERT_EQ(floors.size(), 6u);
    EXPECT_NEAR(buildings[0]->Rect.Width, 3 * floors[0]->Rect.Width, 0.5);
    EXPECT_NEAR(buildings[1]->Rect.X, floors[3]->Rect.X, 0.5);
    for (int r = 0; r < 3; ++r) {
        const auto cells = Cells(r);
        ASSERT_EQ(cells.size(), 6u);
        for (const auto* c : cells) EXPECT_EQ(c->Text, L"100");
    }
    // The texts stand in the middle of their cells: dark pixels in the
    // middle third, none in the left quarter.
    for (const auto* c : Cells(2)) {
        int middle = 0, left = 0;
        for (int y = static_cast<int>(c->Rect.Y) + 2; y < static_cast<int>(c->Rect.Y + c->Rect.Height) - 2; ++y)
            for (int x = static_cast<int>(c->Rect.X) + 2; x < static_cast<int>(c->Rect.X + c->Rect.Width) - 2; ++x) {
                if (!Dark(img, x, y)) continue;
                if (x < c->Rect.X + c->Rect.Width / 4) ++left;
                if (x > c->Rect.X + c->Rect.Width / 3 && x < c->Rect.X + 2 * c->Rect.Width / 3) ++middle;
            }
        EXPECT_GT(middle, 0) << "column " << c->Column;
        EXPECT_EQ(left, 0) << "column " << c->Column;
    }
    // The cells paint over the white ground.
    const auto* cell = Cells(1)[4];
    EXPECT_FALSE(img.GetRed(static_cast<int>(cell->Rect.X) + 3, static_cast<int>(cell->Rect.Y) + 3) > 245 &&
                 img.GetGreen(static_cast<int>(cell->Rect.X) + 3, static_cast<int>(cell->Rect.Y) + 3) > 245 &&
                 img.GetBlue(static_cast<int>(cell->Rect.X) + 3, static_cast<int>(cell->Rect.Y) + 3) > 245);
}

TEST_F(MatrixTest, ARepaintDrawsTheKeptContentUntilSomethingItDependsOnChanges) {
    BuildSite();
    matrix->OnMatrixCommand(543);
    matrix->ApplyPreset(14205, false);
    Paint();
    const int builds = matrix->Builds;
    Paint();
    EXPECT_EQ(matrix->Builds, builds) << "nothing changed";
    project->Tasks.GetAt(0);
    static_cast<CTask*>(project->Tasks.GetAt(0))->Plan.Amount = 40;
    matrix->InvalidateContent();
    Paint();
    EXPECT_EQ(matrix->Builds, builds + 1) << "the document changed";
    EXPECT_DOUBLE_EQ(matrix->ValueAt(0, 0)->Sums[0], 40);
    matrix->ColumnOrder = 3;
    Paint();
    EXPECT_EQ(matrix->Builds, builds + 2) << "the order changed";
    EXPECT_EQ(matrix->Columns.front().Keys[1], L"F3");
    ++table.Version;
    Paint();
    EXPECT_EQ(matrix->Builds, builds + 3) << "the rows were rebuilt";
}

// What a paint keeps (its picture, the texts it laid out and measured) never
// outlives what it shows: after a change of the cells' font and after an
// edit that changes a cell's text, the kept paint shows the very pixels of a
// paint that builds and lays out everything anew.
TEST_F(MatrixTest, AKeptPaintShowsWhatAFreshOneShowsAfterAFontChangeAndAnEdit) {
    BuildSite();
    matrix->OnMatrixCommand(543);
    matrix->ApplyPreset(14205, false);
    auto same = [](const wxImage& a, const wxImage& b) {
        return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
               std::equal(a.GetData(), a.GetData() + static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3, b.GetData());
    };
    auto fresh = [&] {
        matrix->GraphData.Rebuild = 1;
        return Paint();
    };
    const wxImage before = Paint();
    ASSERT_TRUE(same(Paint(), before)) << "a repaint of nothing changed";
    CGraphField& field = *matrix->GraphData.Fields[0];
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a larger font", [&] { field.Text.SetSize(field.Text.Size + 3); }},
        {"a bold face", [&] { field.Text.StyleBits |= 1; }},
        {"an edit of a cell's sum", [&] {
             static_cast<CTask*>(project->Tasks.GetAt(0))->Plan.Amount = 40;
             matrix->InvalidateContent();
         }},
        {"the first font again", [&] {
             field.Text.SetSize(field.Text.Size - 3);
             field.Text.StyleBits &= ~1;
         }},
    };
    wxImage last = before;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const wxImage kept = Paint();
        EXPECT_FALSE(same(kept, last)) << "the change shows";
        EXPECT_TRUE(same(kept, fresh()));
        last = kept;
    }
    EXPECT_EQ(Cells(0)[0]->Text, L"40");
}

// Columns of the data sets and of the key fields, case by case.
TEST_F(MatrixTest, ColumnsOfDataSetsAndKeyFields) {
    struct Case {
        const char* name;
        std::function<void()> build;
        std::vector<std::wstring> level0;
    };
    // Tasks (data set 1) are keyed by their code path.
    {
        CTask* a = AddTask(nullptr, nullptr, 1);
        CTask* b = AddTask(nullptr, nullptr, 1);
        a->Code = b->Code = L"X";
        matrix->DataSet = 1;
        matrix->BuildColumns();
        EXPECT_EQ(matrix->Columns.size(), 2u) << "the same code path in one project: two columns";
        project->Tasks.RemoveAll();
    }
    {
        // Two places named alike make one column; a place with children
        // gives none of its own.
        AddPlace(L"A");
        AddPlace(L"A");
        CPlace* s = AddPlace(L"S");
        AddPlace(L"s1", s);
        matrix->DataSet = 7;
        matrix->BuildColumns();
        EXPECT_EQ(KeysAt(*matrix, 0), (std::vector<std::wstring>{L"A", L"S"}));
        EXPECT_EQ(KeysAt(*matrix, 1), (std::vector<std::wstring>{L"", L"s1"}));
        EXPECT_EQ(matrix->AllColumns.size(), 2u);
    }
    {
        // Own mode: tasks of a task part keyed by name; an empty key gives no
        // column unless empty keys are kept.
        matrix->DataSet = 0;
        part.DataType = 1;
        matrix->LevelFields[0][1] = 14;  // the name
        matrix->LevelFields[1][1] = 0;
        CTask* late = AddTask(nullptr, nullptr, 1);
        CTask* early = AddTask(nullptr, nullptr, 1);
        CTask* none = AddTask(nullptr, nullptr, 1);
        late->Name = L"b";
        early->Name = L"a";
        none->Name = L"";
        late->Plan.Start += 86400;
        matrix->DecideLevelCount();
        EXPECT_EQ(matrix->LevelCount, 1);
        matrix->ColumnOrder = 2;
        matrix->BuildColumns();
        EXPECT_EQ(KeysAt(*matrix, 0), (std::vector<std::wstring>{L"b", L"a"})) << "as built";
        matrix->ColumnOrder = 4;
        matrix->BuildColumns();
        EXPECT_EQ(KeysAt(*matrix, 0), (std::vector<std::wstring>{L"a", L"b"})) << "by start";
        matrix->ColumnOrder = 1;
        matrix->BuildColumns();
        EXPECT_EQ(KeysAt(*matrix, 0), (std::vector<std::wstring>{L"b", L"a"})) << "descending";
        matrix->ShowEmptyKeys = true;
        matrix->ColumnOrder = 0;
        matrix->BuildColumns();
        EXPECT_EQ(KeysAt(*matrix, 0), (std::vector<std::wstring>{L"", L"a", L"b"})) << "the empty key kept";
        // A hidden key stays out of the shown columns only.
        CMatrixXScaleValue hidden;
        hidden.Keys[0] = L"A";
        matrix->HiddenColumns.push_back(hidden);
        matrix->BuildColumns();
        EXPECT_EQ(KeysAt(*matrix, 0), (std::vector<std::wstring>{L"", L"b"}));
        EXPECT_EQ(matrix->AllColumns.size(), 3u);
    }
}

TEST_F(MatrixTest, ColumnAtXGivesNoColumnOutsideTheColumns) {
    BuildSite();
    matrix->OnMatrixCommand(543);
    matrix->BuildColumns();
    ASSERT_EQ(matrix->Columns.size(), 6u);
    RectF chart;
    matrix->GetChartRect(chart);
    const int right = static_cast<int>(chart.X + chart.Width);
    const std::pair<int, int> cases[] = {{0, 0}, {right / 6 - 1, 0}, {right / 6 + 1, 1}, {right - 1, 5}, {right, -1},
                                         {right + 50, -1}, {-1, -1}};
    for (const auto& [x, column] : cases) EXPECT_EQ(matrix->ColumnAtX(x), column) << "x " << x;
}

TEST_F(MatrixTest, CellStatesCountAndSubCells) {
    matrix->StateMeasure = 2;  // done by amount
    matrix->AddValueField(53);
    CMatrixValue v;
    v.Reset(1);
    EXPECT_EQ(v.State, -1);
    EXPECT_EQ(v.Count, 0);
    EXPECT_EQ(v.MinDate11, CMatrixValue::kOpenEnd);
    auto task = [&](double planned, double done) {
        CTask* t = AddTask(nullptr, nullptr, planned);
        t->EditAct().Amount = done;
        return t;
    };
    struct Case {
        std::vector<std::pair<double, double>> tasks;
        int state;
    };
    const Case cases[] = {{{{10, 0}, {10, 0}}, 0}, {{{10, 10}, {5, 5}}, 2}, {{{10, 10}, {10, 4}}, 1}, {{{10, 0}, {10, 10}}, 1}};
    for (const Case& c : cases) {
        CMatrixValue cell;
        cell.Reset(1);
        for (const auto& [planned, done] : c.tasks) matrix->AddElement(cell, task(planned, done), &project->Tasks, 0, 0, 1);
        EXPECT_EQ(cell.State, c.state);
        EXPECT_EQ(cell.Count, 2);
        EXPECT_DOUBLE_EQ(cell.Sums[0], c.tasks[0].first + c.tasks[1].first);
    }
    // The no-value mark adds nothing.
    CMatrixValue cell;
    cell.Reset(1);
    matrix->AddElement(cell, task(NoValue, 0), &project->Tasks, 0, 0, 1);
    matrix->AddElement(cell, task(7, 0), &project->Tasks, 0, 0, 1);
    EXPECT_DOUBLE_EQ(cell.Sums[0], 7);
    // Five fields on the automatic layout: two columns, three rows, the
    // fifth across the third row.
    matrix->SubCells = 3;
    const RectF whole{10, 20, 100, 90};
    for (int i = 0; i < 5; ++i) {
        const RectF r = matrix->GetSubCellRect(5, i, whole);
        EXPECT_EQ(matrix->SubCellColumns, 2);
        EXPECT_FLOAT_EQ(r.Height, 30);
        EXPECT_FLOAT_EQ(r.Y, 20 + 30 * static_cast<float>(i / 2));
        EXPECT_FLOAT_EQ(r.Width, i == 4 ? 100 : 50);
        EXPECT_FLOAT_EQ(r.X, i == 4 ? 10 : 10 + 50 * static_cast<float>(i % 2));
    }
    EXPECT_EQ(matrix->SubCellAtPoint(whole, PointF{60, 20}, 5), 1) << "a right edge belongs to the next";
    EXPECT_EQ(matrix->SubCellAtPoint(whole, PointF{100, 105}, 5), 4);
    EXPECT_EQ(matrix->SubCellAtPoint(whole, PointF{0, 0}, 5), -1);
}

TEST_F(MatrixTest, ASummaryRowAddsItsDescendantsOnceForFieldsThatRollUp) {
    part.DataType = 1;
    matrix->LevelFields[0][1] = 0;
    matrix->LevelFields[1][1] = 0;
    CTask* summary = AddTask(nullptr, nullptr, 0);
    CTask* a = AddTask(nullptr, nullptr, 30, summary);
    CTask* b = AddTask(nullptr, nullptr, 12, summary);
    summary->Code = a->Code = b->Code = L"K";
    matrix->LevelFields[0][1] = 13;  // the code
    project->Tasks.SetMasterFieldSetting(53, 1);
    project->Tasks.SetMasterFieldSetting(88, 1);
    matrix->AddValueField(53);
    matrix->AddValueField(88);
    table.Objects = {summary};
    ASSERT_EQ(summary->FieldText(13), L"K");
    Paint();
    ASSERT_EQ(matrix->Columns.size(), 1u);
    const CMatrixValue* v = matrix->ValueAt(0, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Count, 3) << "the summary and its two tasks, once each";
    EXPECT_DOUBLE_EQ(v->Sums[0], 42);
}

TEST_F(MatrixTest, HeaderCellsMergeIgnoringCaseOnlyUnderTheSameUpperKeys) {
    matrix->LevelCount = 2;
    matrix->PrevLevelCount = 2;
    auto key = [](const wchar_t* a, const wchar_t* b) {
        CMatrixXScaleValue k;
        k.Keys[0] = a;
        k.Keys[1] = b;
        return k;
    };
    matrix->Columns = {key(L"b1", L"x"), key(L"B1", L"x"), key(L"B2", L"x"), key(L"B3", L"y")};
    wxBitmap bmp(Width, Height);
    wxMemoryDC dc(bmp);
    BaseGraphics g(dc);
    CMatrix::TextLines texts;
    RectF rect{0, 0, static_cast<float>(Width), static_cast<float>(Height)};
    matrix->Drawn.clear();
    matrix->DrawColumnHeaders(g, rect, false, &texts);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], (std::vector<std::wstring>{L"b1", L"B2", L"B3"}));
    EXPECT_EQ(texts[1], (std::vector<std::wstring>{L"x", L"x", L"y"})) << "level 1 merges under one level-0 cell only";
    EXPECT_EQ(Headers(0).size(), 3u);
    EXPECT_NEAR(Headers(0)[0]->Rect.Width, Width / 2.0, 0.5);
}

TEST_F(MatrixTest, TextsWiderThanTheirCellsShrinkIntoThem) {
    BuildSite();
    // Floor 2 of B1 holds 1000 in the first row: wider than "100".
    project->Tasks.GetTask(1)->Plan.Amount = 1000;
    ASSERT_TRUE(matrix->OnMatrixCommand(543));
    matrix->ApplyPreset(14205, false);
    matrix->ShowProgressBars = false;
    matrix->SetSize(96, Height);
    const wxImage img = Paint("matrix-shrunk-texts");
    struct Extent {
        int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
        int Width() const { return right - left; }
        int Height() const { return bottom - top; }
    };
    auto extentOf = [&](const CMatrix::DrawnText& c) {
        Extent e;
        for (int y = static_cast<int>(c.Rect.Y) + 2; y < static_cast<int>(c.Rect.Y + c.Rect.Height) - 1; ++y)
            for (int x = static_cast<int>(c.Rect.X) + 2; x < static_cast<int>(c.Rect.X + c.Rect.Width) - 1; ++x)
                if (Dark(img, x, y)) {
                    e.left = std::min(e.left, x);
                    e.right = std::max(e.right, x);
                    e.top = std::min(e.top, y);
                    e.bottom = std::max(e.bottom, y);
                }
        return e;
    };
    std::vector<std::vector<Extent>> extents(3);
    for (int r = 0; r < 3; ++r) {
        const auto cells = Cells(r);
        ASSERT_EQ(cells.size(), 6u);
        EXPECT_EQ(cells[1]->Text, r == 0 ? L"1 000" : L"100");
        for (const auto* c : cells) {
            const Extent e = extentOf(*c);
            // Drawn inside its cell.
            ASSERT_GE(e.right, 0) << "row " << r << " column " << c->Column;
            EXPECT_LT(e.Width(), static_cast<int>(c->Rect.Width)) << r << "," << c->Column;
            extents[static_cast<size_t>(r)].push_back(e);
        }
    }
    // Equal texts at equal sizes; the wider one smaller.
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(extents[1][j].Width(), extents[2][j].Width()) << j;
        EXPECT_EQ(extents[1][j].Height(), extents[2][j].Height()) << j;
        if (j != 1) {
            EXPECT_EQ(extents[0][j].Height(), extents[1][j].Height()) << j;
        }
    }
    EXPECT_LT(extents[0][1].Height(), extents[1][1].Height());
}

TEST_F(MatrixTest, PartsWhoseMatrixIsNotMadeGiveTheirSettingsFromTheBaseAndToTheCopy) {
    // A view of one task-pool part whose matrix was never made: the
    // planned amount by the places, state measure 4, order 3.
    auto poolsView = [](int field) {
        auto view = std::make_unique<CVexoView>();
        CVexoViewPart* pools = view->GetViewPart(0);
        pools->DataType = 3;
        CMatrix source;
        source.AddValueField(field);
        source.StateMeasure = 4;
        source.ColumnOrder = 3;
        pools->KeepMatrixSettings(source);
        return view;
    };
    CVexoDoc base;
    base.Views.push_back(poolsView(53));
    auto fields = [&] {
        std::vector<int> out;
        for (const auto& f : matrix->GraphData.Fields) out.push_back(f->FieldNo);
        return out;
    };
    matrix->AddValueField(1);
    // No base document: nothing changes.
    EXPECT_FALSE(matrix->ApplyBaseDocumentSettings());
    EXPECT_EQ(fields(), std::vector<int>{1});
    // The application's base document, the document having no link of its own.
    SetBaseDocumentQuery([&] { return &base; });
    EXPECT_TRUE(matrix->ApplyBaseDocumentSettings());
    EXPECT_EQ(fields(), std::vector<int>{53});
    EXPECT_EQ(matrix->StateMeasure, 4);
    EXPECT_EQ(matrix->ColumnOrder, 3);
    // A part of another type takes nothing from it.
    part.DataType = 1;
    matrix->ClearValueFields();
    EXPECT_FALSE(matrix->ApplyBaseDocumentSettings());
    EXPECT_TRUE(fields().empty());
    part.DataType = 3;
    SetBaseDocumentQuery(nullptr);
    // 17000 + n copies the n-th same-type part of the document's views,
    // its matrix made or not.
    doc.Views.push_back(poolsView(88));
    matrix->StateMeasure = 0;
    ASSERT_TRUE(matrix->CopySettingsFromPart(0));
    EXPECT_EQ(fields(), std::vector<int>{88});
    EXPECT_EQ(matrix->StateMeasure, 4);
    doc.Views.clear();
}

TEST_F(MatrixTest, CellTextsOfPercentNumberAndDateFields) {
    // One cell with a task; its record's sums as the cases give them.
    CTask* t = OneTaskCell();
    struct Case {
        int field;  // 45 cost done (percent), 53 planned amount, 3 start (a date)
        double sum, weighted, weight;
        const wchar_t* text;
    };
    const bool hide = Options().HideNullValues;
    Options().HideNullValues = true;
    const Case cases[] = {{45, 0, 2.5, 1, L"100 %"},  {45, 0, -2.5, 1, L"-100 %"}, {45, 0, 0.5, 2, L"25 %"},
                          {45, 0, 0, 1, L""},         {53, 120, 0, 0, L"120"},     {53, 0, 0, 0, L""}};  // zeros hidden by the option
    for (const Case& c : cases) {
        matrix->ClearValueFields();
        matrix->AddValueField(c.field);
        CMatrixValue& v = matrix->Values[0];
        v.Reset(1);
        v.Count = 1;
        v.Sums[0] = c.sum;
        v.WeightedSums[0] = c.weighted;
        v.Weights[0] = c.weight;
        EXPECT_EQ(matrix->ValueText(0, 0, 0, t, &project->Tasks), c.text) << c.field << " " << c.weighted;
    }
    Options().HideNullValues = hide;
}

TEST_F(MatrixTest, ADoneCellShowsACrossAndAPartlyDoneOneADiagonal) {
    BuildSite();
    matrix->OnMatrixCommand(543);
    matrix->AddValueField(53);
    matrix->StateMeasure = 2;  // by amount
    matrix->StateColors4 = false;
    matrix->GraphData.Fields[0]->Fill.SetColor(0xFFFFFFFFu);
    for (CBaseData* d : project->Tasks) static_cast<CTask*>(d)->EditAct().Amount = 100;
    static_cast<CTask*>(project->Tasks.GetAt(1))->EditAct().Amount = 50;
    const wxImage img = Paint("matrix-state-marks");
    const auto cells = Cells(0);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(matrix->ValueAt(0, 0)->State, 2);
    EXPECT_EQ(matrix->ValueAt(0, 1)->State, 1);
    auto darkNear = [&](float x, float y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (Dark(img, static_cast<int>(x) + dx, static_cast<int>(y) + dy)) return true;
        return false;
    };
    // A quarter along each diagonal, clear of the centred text.
    for (int j = 0; j < 2; ++j) {
        const RectF& r = cells[static_cast<size_t>(j)]->Rect;
        const float x = r.X + r.Width / 8;
        EXPECT_TRUE(darkNear(x, r.Y + r.Height - r.Height / 8)) << "the rising diagonal, column " << j;
        EXPECT_EQ(darkNear(x, r.Y + r.Height / 8), j == 0) << "the falling diagonal, column " << j;
    }
}

TEST_F(MatrixTest, WeekTaskAndMilestonePartsPaintWithoutLevelFields) {
    const auto before = matrix->LevelFields;
    for (int type : {40, 44}) {
        part.DataType = type;
        matrix->SetLevelField(0, type, 33);
        EXPECT_EQ(matrix->LevelField(0, type), 0);
        matrix->OnMatrixCommand(543);
        Paint();
        matrix->DataSet = 0;
        Paint();
        EXPECT_TRUE(matrix->Columns.empty());
    }
    EXPECT_EQ(matrix->LevelFields, before);
}

TEST_F(MatrixTest, SettingsGiveTheSameBytesBackAndVerticalsLoadPerLevel) {
    matrix->AddValueField(53);
    matrix->AddValueField(57);
    matrix->GraphData.Fields[1]->Option = 0;
    matrix->LevelFields[4][3] = 13;
    matrix->StateMeasure = 3;
    matrix->ClickSet[2] = 1;
    matrix->DataSet = 7;
    matrix->ColumnOrder = 5;
    matrix->StateColors3 = true;
    matrix->Verticals[1] = matrix->Verticals[2] = true;
    matrix->SubCells = 2;
    matrix->SubCols = 3;
    const Image saved = SaveImage(406, [&](CVexoArchive& ar) { matrix->SerializeSettings(ar); });
    CMatrix loaded;
    LoadImage(saved, [&](CVexoArchive& ar) { loaded.SerializeSettings(ar); });
    ASSERT_EQ(loaded.GraphData.FieldCount(), 2);
    EXPECT_EQ(loaded.GraphData.Fields[1]->Option, 0);
    EXPECT_EQ(loaded.CountShownFields(), 1);
    EXPECT_EQ(loaded.LevelFields, matrix->LevelFields);
    EXPECT_EQ(loaded.StateMeasure, 3);
    EXPECT_EQ(loaded.DataSet, 7);
    EXPECT_EQ(loaded.ColumnOrder, 5);
    EXPECT_TRUE(loaded.StateColors3);
    EXPECT_EQ(loaded.Verticals, (std::array<bool, 6>{false, true, true, false, false, false}));
    EXPECT_EQ(loaded.SubCells, 2);
    EXPECT_EQ(loaded.SubCols, 3);
    const Image again = SaveImage(406, [&](CVexoArchive& ar) { loaded.SerializeSettings(ar); });
    EXPECT_EQ(again.main, saved.main);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(again.Stream(k), saved.Stream(k)) << k;
    // The mask 6 as stored: levels 1 and 2, whatever the loading matrix had.
    std::wstring mask;
    ASSERT_TRUE(matrix->Data.FindProperty(L"Verticals", mask));
    EXPECT_EQ(mask, L"6");
    CMatrix other;
    other.Verticals[0] = true;
    LoadImage(saved, [&](CVexoArchive& ar) { other.SerializeSettings(ar); });
    EXPECT_EQ(other.Verticals, (std::array<bool, 6>{false, true, true, false, false, false}));
}

TEST_F(MatrixTest, PresetsByDataTypeReplaceTheFieldsInOneStep) {
    struct Case {
        int type;
        int preset;
        bool assignments;
        std::vector<int> fields;
    };
    const Case cases[] = {{3, 14204, false, {57, 71}}, {3, 14205, true, {25}}, {4, 14201, false, {24}},
                          {9, 14205, false, {}},        {14, 14203, false, {71}}, {20, 14201, false, {}}};
    for (const Case& c : cases) {
        part.DataType = c.type;
        matrix->DataSet = c.assignments ? 4 : 0;
        matrix->AddValueField(88);
        matrix->ApplyPreset(c.preset, false);
        std::vector<int> fields;
        for (const auto& f : matrix->GraphData.Fields) fields.push_back(f->FieldNo);
        EXPECT_EQ(fields, c.fields) << "type " << c.type << " preset " << c.preset;
        matrix->ClearValueFields();
    }
    // With Ctrl the fields stay and the preset's follow.
    part.DataType = 3;
    matrix->DataSet = 0;
    matrix->AddValueField(88);
    matrix->ApplyPreset(14201, true);
    EXPECT_EQ(matrix->GraphData.FieldCount(), 2);
}

}  // namespace

namespace {

std::string RunPython(const std::string& script) {
    std::string out;
    const std::string command = "/usr/bin/python3 -c '" + script + "' 2>&1";
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Four tasks, each in the column of its code, with its planned amount and
// its name in the cells.
struct TextOutCase : MatrixTest {
    void SetUp() override {
        MatrixTest::SetUp();
        part.DataType = 1;
        matrix->LevelFields[0][1] = 13;  // the code
        matrix->LevelFields[1][1] = 0;
        matrix->ColumnOrder = 2;
        const wchar_t* names[] = {L"a;b", L"a\"b", L"1.5", L"=1+1"};
        for (int k = 0; k < 4; ++k) {
            CTask* t = AddTask(nullptr, nullptr, k + 1);
            t->Code = L"K" + std::to_wstring(k + 1);
            t->Name = names[k];
            table.Objects.push_back(t);
        }
        matrix->AddValueField(53);
        matrix->AddValueField(14);
        Paint();
    }
};

TEST_F(TextOutCase, TheCsvFileIsReadBackByAStandardReaderInTheSafeForm) {
    const std::filesystem::path path = ArtefactDir() / "matrix-export.csv";
    std::wstring error;
    ASSERT_TRUE(matrix->ExportCsv(path.wstring(), error)) << std::string(error.begin(), error.end());
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    const std::string rows = RunPython(
        "import csv,json,sys\n"
        "with open(\"" + path.string() + "\", encoding=\"utf-16\", newline=\"\") as f:\n"
        "    print(json.dumps(list(csv.reader(f, delimiter=\";\"))))\n");
    EXPECT_EQ(rows,
              "[[\"\", \"K1\", \"K2\", \"K3\", \"K4\", \"\"], "
              "[\"Planned amount\", \"1\", \"\", \"\", \"\"], [\"Name\", \"a;b\", \"\", \"\", \"\"], "
              "[\"Planned amount\", \"\", \"2\", \"\", \"\"], [\"Name\", \"\", \"a\\\"b\", \"\", \"\"], "
              "[\"Planned amount\", \"\", \"\", \"3\", \"\"], [\"Name\", \"\", \"\", \"1.5\", \"\"], "
              "[\"Planned amount\", \"\", \"\", \"\", \"4\"], [\"Name\", \"\", \"\", \"\", \"\'=1+1\"]]\n");
    // A folder that takes no file: the reason, and no file.
    const std::filesystem::path bad = ArtefactDir() / "no-such-folder" / "x.csv";
    EXPECT_FALSE(matrix->ExportCsv(bad.wstring(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST_F(TextOutCase, TheCopyIsTheCellsTextsByTabs) {
    EXPECT_EQ(matrix->CopyText(),
              L"\tK1\tK2\tK3\tK4\t\n"
              L"Planned amount\t1\t\t\t\nName\ta;b\t\t\t\n"
              L"Planned amount\t\t2\t\t\nName\t\ta\"b\t\t\n"
              L"Planned amount\t\t\t3\t\nName\t\t\t1.5\t\n"
              L"Planned amount\t\t\t\t4\nName\t\t\t\t=1+1\n");
    // Without a field shown in the cells the text is empty.
    for (auto& f : matrix->GraphData.Fields) f->Option = 0;
    EXPECT_EQ(matrix->CopyText(), L"");
}

}  // namespace

namespace {

TEST_F(MatrixTest, SetProgressChangesTheCellsTaskAndAssignmentInOneStep) {
    BuildSite();
    matrix->OnMatrixCommand(543);
    matrix->AddValueField(53);
    CTask* task = static_cast<CTask*>(project->Tasks.GetAt(1));  // Formwork on B1 F2
    auto* a = static_cast<CRes*>(project->Assignments.NewElement());
    a->Id = 1;
    project->Assignments.Add(a);
    a->Task = task;
    a->Plan.Amount = 40;
    a->Plan.Start = task->Plan.Start;
    a->Plan.Finish = task->Plan.Finish;
    // The cell holds the task; the assignment is in it too.
    Paint();
    CMatrixValue* cell = matrix->ValueAt(0, 1);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->Elements, std::vector<CBaseData*>{task});
    const std::vector<CBaseData*> both{task, a};
    const size_t steps = doc.UndoStack.size();
    // With every switch off nothing changes and no step is made.
    EXPECT_FALSE(matrix->ApplyProgress(both, 0.5));
    EXPECT_EQ(doc.UndoStack.size(), steps);
    matrix->ClickSet[1] = 1;  // amounts
    ASSERT_TRUE(matrix->ApplyProgress(both, 0.5));
    EXPECT_DOUBLE_EQ(task->ReadAct().Amount, 50);
    EXPECT_DOUBLE_EQ(a->Act.Amount, 20);
    ASSERT_EQ(doc.UndoStack.size(), steps + 1) << "one step for both";
    // The same again changes nothing: no step.
    EXPECT_FALSE(matrix->ApplyProgress(both, 0.5));
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    ASSERT_EQ(doc.Undo(), 1);
    task = static_cast<CTask*>(project->Tasks.GetAt(1));
    EXPECT_DOUBLE_EQ(task->ReadAct().Amount, 0);
    ASSERT_EQ(project->Assignments.GetSize(), 1);
    EXPECT_DOUBLE_EQ(static_cast<CRes*>(project->Assignments.GetAt(0))->Act.Amount, 0);
}

TEST_F(MatrixTest, ColumnsHideByGroupByRangeAndByEmptinessAndShowAgain) {
    BuildSite();
    matrix->OnMatrixCommand(543);
    matrix->AddValueField(53);
    Paint();
    ASSERT_EQ(matrix->Columns.size(), 6u);
    auto floorsShown = [&] {
        std::vector<std::wstring> out;
        for (const auto& c : matrix->Columns) out.push_back(c.Keys[0] + L"/" + c.Keys[1]);
        return out;
    };
    // A right click on the level-1 cell of B2/F2 hides that column.
    matrix->MenuColumn = 4;
    matrix->MenuLevel = 1;
    matrix->OnMatrixCommand(CMatrix::IdHideColumns);
    Paint();
    EXPECT_EQ(floorsShown(), (std::vector<std::wstring>{L"B1/F1", L"B1/F2", L"B1/F3", L"B2/F1", L"B2/F3"}));
    EXPECT_EQ(matrix->MenuColumn, -1);
    // A level-0 cell hides its building's group, the clicked column last.
    matrix->MenuColumn = 1;
    matrix->MenuLevel = 0;
    matrix->OnHideColumns(false);
    ASSERT_EQ(matrix->HiddenColumns.size(), 4u);
    EXPECT_EQ(matrix->HiddenColumns[3].Keys[1], L"F2");
    Paint();
    EXPECT_EQ(floorsShown(), (std::vector<std::wstring>{L"B2/F1", L"B2/F3"}));
    matrix->OnMatrixCommand(CMatrix::IdShowAllColumns);
    Paint();
    EXPECT_EQ(matrix->Columns.size(), 6u);
    // A dragged range from column 4 back to 2: all but those hide.
    matrix->DragFirstColumn = 4;
    matrix->DragLastColumn = 2;
    matrix->OnHideColumns(true);
    Paint();
    EXPECT_EQ(floorsShown(), (std::vector<std::wstring>{L"B1/F3", L"B2/F1", L"B2/F2"}));
    matrix->OnShowAllColumns();
    // Floors without tasks hide as empty.
    for (CBaseData* d : project->Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t->GetPlace() == Floors[0] || t->GetPlace() == Floors[5]) t->Plan.Amount = 0;
    }
    matrix->InvalidateContent();
    Paint();
    matrix->OnHideEmptyColumns();
    ASSERT_EQ(matrix->HiddenColumns.size(), 2u);
    EXPECT_EQ(matrix->HiddenColumns[0].Keys[0] + matrix->HiddenColumns[0].Keys[1], L"B2F3") << "the last first";
    Paint();
    EXPECT_EQ(matrix->Columns.size(), 4u);
}

}  // namespace

namespace {

TEST_F(MatrixTest, ACtrlClickBringsTasksBelowThePercentageToItAndTheOthersToTheEnd) {
    matrix->ClickPercent = 50;
    matrix->ClickSet[1] = 1;  // amounts
    CTask* ahead = AddTask(nullptr, nullptr, 100);
    CTask* behind = AddTask(nullptr, nullptr, 100);
    ahead->EditAct().Amount = 60;
    behind->EditAct().Amount = 40;
    const size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(matrix->ApplyClickProgress({ahead, behind}, 50, false));
    EXPECT_DOUBLE_EQ(ahead->ReadAct().Amount, 100);
    EXPECT_DOUBLE_EQ(behind->ReadAct().Amount, 50);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    // Again: the one at 50 % is done too; then nothing is left to change
    // and no step is made.
    EXPECT_TRUE(matrix->ApplyClickProgress({ahead, behind}, 50, false));
    EXPECT_DOUBLE_EQ(behind->ReadAct().Amount, 100);
    EXPECT_FALSE(matrix->ApplyClickProgress({ahead, behind}, 50, false));
    EXPECT_EQ(doc.UndoStack.size(), steps + 2);
}

}  // namespace

namespace {

struct CountingMessages : IMessageHost {
    std::vector<std::wstring> shown;
    MessageReply Show(const MessageRequest& request) override {
        shown.push_back(request.text);
        return {};
    }
};

wxKeyEvent KeyOf(int code) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    return e;
}

TEST_F(MatrixTest, TypedValuesGoIntoTheCellsTasksOnlyWhileTheEditorIsOpen) {
    CountingMessages messages;
    SetMessageHost(&messages);
    BuildSite();
    matrix->OnMatrixCommand(543);
    matrix->AddValueField(53);
    CTask* task = static_cast<CTask*>(project->Tasks.GetAt(1));
    auto* a = static_cast<CRes*>(project->Assignments.NewElement());
    a->Id = 1;
    project->Assignments.Add(a);
    a->Task = task;
    a->Plan.Amount = 40;
    Paint();
    const RectF cell = Cells(0)[1]->Rect;
    matrix->SetCursorAt(wxPoint(static_cast<int>(cell.X + cell.Width / 2), static_cast<int>(cell.Y + cell.Height / 2)));
    EXPECT_EQ(matrix->EditColumn, 1);
    EXPECT_EQ(matrix->EditSubRow, 0);
    EXPECT_EQ(matrix->EditField, 53);
    // The assignment is in the cell as well: only the task takes the text.
    matrix->ValueAt(0, 1)->Elements.push_back(a);
    wxKeyEvent f2 = KeyOf(WXK_F2);
    ASSERT_TRUE(matrix->OnMatrixKey(f2));
    ASSERT_TRUE(matrix->EditorOpen);
    matrix->CellEdit->SetValue("120");
    const size_t steps = doc.UndoStack.size();
    matrix->EditKey(WXK_RETURN);
    EXPECT_FALSE(matrix->EditorOpen);
    EXPECT_DOUBLE_EQ(task->Plan.Amount, 120);
    EXPECT_DOUBLE_EQ(a->Plan.Amount, 40);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_EQ(matrix->EditColumn, 2) << "Enter moves right";
    // Enter with the editor closed changes nothing; it only moves on.
    matrix->EditColumn = 1;
    matrix->EditKey(WXK_RETURN);
    EXPECT_DOUBLE_EQ(task->Plan.Amount, 120);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_EQ(matrix->EditColumn, 2);
    // Delete below the last row: nothing.
    matrix->EditSubRow = 3;
    wxKeyEvent del = KeyOf(WXK_DELETE);
    matrix->OnMatrixKey(del);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    // Texts the task refuses: it decides, no step when nothing changed, and
    // then a message.
    matrix->EditSubRow = 0;
    matrix->EditColumn = 1;
    for (const wchar_t* bad : {L"abc", L"123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"}) {
        messages.shown.clear();
        const double kept = task->Plan.Amount;
        const size_t at = doc.UndoStack.size();
        const bool changed = matrix->CommitText(bad);
        EXPECT_EQ(changed, task->Plan.Amount != kept);
        EXPECT_EQ(doc.UndoStack.size(), at + (changed ? 1 : 0));
    }
    SetMessageHost(nullptr);
}

// Right over two fields side by side visits both sub-cells of each cell.
TEST_F(MatrixTest, TheCursorStepsThroughTheColumnsAndWrapsToTheNextSubRow) {
    BuildSite();
    matrix->OnMatrixCommand(543);
    matrix->AddValueField(53);
    matrix->AddValueField(88);
    Paint();
    matrix->EditColumn = 0;
    matrix->EditSubRow = 0;
    std::vector<std::pair<int, int>> visited;
    for (int k = 0; k < 7; ++k) {
        wxKeyEvent right = KeyOf(WXK_RIGHT);
        matrix->OnMatrixKey(right);
        visited.emplace_back(matrix->EditColumn, matrix->EditSubRow);
    }
    EXPECT_EQ(visited.back(), (std::pair<int, int>{1, 1})) << "past the last column: the next sub-row";
    EXPECT_EQ(matrix->EditField, 88);
}

}  // namespace

namespace {

// The cursor over sub-cells side by side and in a grid of two columns.
TEST_F(MatrixTest, TheCursorKeepsToTheSubCellLayout) {
    BuildSite();
    matrix->OnMatrixCommand(543);
    matrix->AddValueField(53);
    matrix->AddValueField(88);
    matrix->SubCells = 1;  // side by side
    Paint();
    matrix->EditColumn = 0;
    matrix->EditSubRow = 0;
    std::vector<std::pair<int, int>> visited{{0, 0}};
    for (int k = 0; k < 3; ++k) {
        wxKeyEvent right = KeyOf(WXK_RIGHT);
        matrix->OnMatrixKey(right);
        visited.emplace_back(matrix->EditColumn, matrix->EditSubRow);
    }
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}))
        << "four sub-cells in two cells";
    // Past the last column: the next row's first sub-cell; back again.
    matrix->EditColumn = 5;
    matrix->EditSubRow = 1;
    wxKeyEvent right = KeyOf(WXK_RIGHT);
    matrix->OnMatrixKey(right);
    EXPECT_EQ(std::make_pair(matrix->EditColumn, matrix->EditSubRow), std::make_pair(0, 2));
    wxKeyEvent left = KeyOf(WXK_LEFT);
    matrix->OnMatrixKey(left);
    EXPECT_EQ(std::make_pair(matrix->EditColumn, matrix->EditSubRow), std::make_pair(5, 1));
    // Left at the very first sub-cell stays.
    matrix->EditColumn = 0;
    matrix->EditSubRow = 0;
    matrix->OnMatrixKey(left);
    EXPECT_EQ(std::make_pair(matrix->EditColumn, matrix->EditSubRow), std::make_pair(0, 0));

    // Three fields in two sub-columns: down from the upper right sub-cell
    // passes the lower sub-row of one sub-cell.
    matrix->AddValueField(58);
    matrix->SubCells = 2;
    matrix->SubCols = 2;
    Paint();
    matrix->EditSubRow = 1;
    wxKeyEvent down = KeyOf(WXK_DOWN);
    matrix->OnMatrixKey(down);
    EXPECT_EQ(matrix->EditSubRow, 4) << "the upper right sub-cell of the next row";
    EXPECT_EQ(matrix->EditField, 88);
    wxKeyEvent up = KeyOf(WXK_UP);
    matrix->OnMatrixKey(up);
    EXPECT_EQ(matrix->EditSubRow, 1);
    // The cursor's frame is its sub-cell.
    const RectF frame = matrix->CursorRect();
    int l = 0, r = 0;
    matrix->GetColumnSpan(0, l, r);
    EXPECT_NEAR(frame.X, l + (r - l) / 2.0f, 1.0f);
}

// A typed value in an empty cell makes a task of the row's pool on the
// column's place; in the line below a task part's rows, a top-level task;
// a refused text makes none.
TEST_F(MatrixTest, TypingIntoAnEmptyCellMakesATaskOfTheRowAndTheColumn) {
    CountingMessages messages;
    SetMessageHost(&messages);
    BuildSite();
    CPlace* extra = AddPlace(L"F4", Floors[0]->ParentPlace());
    matrix->OnMatrixCommand(543);
    matrix->AddValueField(53);
    Paint();
    int column = -1;
    for (size_t c = 0; c < matrix->Columns.size(); ++c)
        if (matrix->Columns[c].Element == extra) column = static_cast<int>(c);
    ASSERT_GE(column, 0);
    ASSERT_EQ(matrix->ValueAt(1, column)->Count, 0);
    const int before = project->Tasks.GetSize();
    const size_t steps = doc.UndoStack.size();
    matrix->EditColumn = column;
    matrix->EditSubRow = 1;  // Rebar
    matrix->EditField = 53;
    ASSERT_FALSE(matrix->CommitText(L"abc"));
    EXPECT_EQ(project->Tasks.GetSize(), before);
    EXPECT_EQ(doc.UndoStack.size(), steps);
    EXPECT_EQ(messages.shown.size(), 1u) << (messages.shown.empty() ? L"" : messages.shown.back());
    EXPECT_FALSE(matrix->CommitText(L"")) << "an empty text makes nothing";
    ASSERT_TRUE(matrix->CommitText(L"75"));
    ASSERT_EQ(project->Tasks.GetSize(), before + 1);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    CTask* made = nullptr;
    for (CBaseData* d : project->Tasks)
        if (static_cast<CTask*>(d)->GetPlace() == extra) made = static_cast<CTask*>(d);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TaskPool, Pools[1]);
    EXPECT_DOUBLE_EQ(made->Plan.Amount, 75);
    Paint();
    EXPECT_EQ(matrix->ValueAt(1, column)->Count, 1);
    doc.Undo();
    EXPECT_EQ(project->Tasks.GetSize(), before);

    // A task part: the line below the rows.
    part.DataType = 1;
    table.Objects.assign(project->Tasks.begin(), project->Tasks.begin() + 2);
    Paint();
    matrix->EditColumn = 0;
    matrix->EditSubRow = 2;
    ASSERT_TRUE(matrix->CommitText(L"5"));
    EXPECT_EQ(project->Tasks.GetSize(), before + 1);
    auto* last = static_cast<CTask*>(project->Tasks.GetAt(project->Tasks.GetSize() - 1));
    EXPECT_EQ(last->Parent, nullptr);
    EXPECT_DOUBLE_EQ(last->Plan.Amount, 5);
    EXPECT_EQ(last->GetPlace(), matrix->Columns[0].Element);
    SetMessageHost(nullptr);
}

// A Ctrl+click on an empty cell makes its task; a plain click selects the
// cell's element, a header cell every element under it, summed.
TEST_F(MatrixTest, ClicksSelectCellsAndHeaderGroupsAndCtrlMakesATask) {
    BuildSite();
    CPlace* extra = AddPlace(L"F4", Floors[0]->ParentPlace());
    matrix->OnMatrixCommand(543);
    matrix->AddValueField(53);
    Paint();
    auto centre = [](const RectF& r) { return wxPoint(static_cast<int>(r.X + r.Width / 2), static_cast<int>(r.Y + r.Height / 2)); };
    const auto cells = Cells(0);
    ASSERT_GE(cells.size(), 2u);
    CMatrix::CellSelection one = matrix->SelectionAt(centre(cells[1]->Rect));
    ASSERT_TRUE(one.Hit);
    EXPECT_FALSE(one.Header);
    ASSERT_EQ(one.Elements.size(), 1u);
    EXPECT_EQ(static_cast<CTask*>(one.Elements[0])->GetPlace(), matrix->Columns[1].Element);
    // The first building's header cell: its four floors over three pools.
    const auto buildings = Headers(0);
    ASSERT_FALSE(buildings.empty());
    CMatrix::CellSelection group = matrix->SelectionAt(centre(buildings[0]->Rect));
    project->Tasks.SetMasterFieldSetting(TaskField::PlanAmount, 1);
    EXPECT_TRUE(group.Header);
    EXPECT_EQ(group.LastColumn - group.FirstColumn, 3);
    EXPECT_EQ(group.Elements.size(), 9u);
    auto* sums = dynamic_cast<CTask*>(matrix->Accumulate(group.Elements));
    ASSERT_NE(sums, nullptr);
    EXPECT_DOUBLE_EQ(sums->Plan.Amount, 900);
    // With an assignment among them the pane shows the assignments' sums.
    auto* a = static_cast<CRes*>(project->Assignments.NewElement());
    a->Id = 1;
    project->Assignments.Add(a);
    static_cast<CTask*>(group.Elements[0])->AttachAssignment(a);
    a->Plan.Amount = 40;
    auto* res = dynamic_cast<CRes*>(matrix->Accumulate({group.Elements[0], a}));
    ASSERT_NE(res, nullptr);
    EXPECT_DOUBLE_EQ(res->Plan.Amount, 40);
    // A part below listing assignments gets a task's assignments, an
    // assignment brings its task; a null entry leads.
    const auto list = matrix->DependentList(CMatrix::CellSelection{{group.Elements[0]}, false, true, 0, 0}, 2, true);
    EXPECT_EQ(list, (std::vector<CBaseData*>{nullptr, a}));
    const auto withTask = matrix->DependentList(CMatrix::CellSelection{{a}, false, true, 0, 0}, 1, true);
    EXPECT_EQ(withTask, (std::vector<CBaseData*>{nullptr, a, group.Elements[0]}));

    // Ctrl+click into the empty cell of the new floor.
    int column = -1;
    for (size_t c = 0; c < matrix->Columns.size(); ++c)
        if (matrix->Columns[c].Element == extra) column = static_cast<int>(c);
    ASSERT_GE(column, 0);
    int left = 0, right = 0;
    matrix->GetColumnSpan(column, left, right);
    float y = 0, h = 0;
    table.GetRowRect(2, y, h);
    const RectF cell{static_cast<float>(left), y, static_cast<float>(right - left), h};
    const int before = project->Tasks.GetSize();
    const size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(matrix->OnCtrlClick(centre(cell)));
    EXPECT_EQ(project->Tasks.GetSize(), before + 1);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    auto* made = static_cast<CTask*>(project->Tasks.GetAt(project->Tasks.GetSize() - 1));
    EXPECT_EQ(made->TaskPool, Pools[2]);
    EXPECT_EQ(made->GetPlace(), extra);
}

}  // namespace

namespace {

// 34285 on the first building's header cell opens the rows with entries
// in its floors' columns; rows the opening adds are asked in turn.
TEST_F(MatrixTest, ExpandingTheRowsOfAHeaderCellsColumnsOpensEveryRowWithEntriesThere) {
    BuildSite();
    matrix->OnMatrixCommand(543);
    matrix->AddValueField(53);
    // A pool without tasks in building 1.
    CTaskPool* other = AddPool(L"Paint");
    AddTask(other, Floors[4], 10);
    table.Objects.push_back(other);
    Paint();
    const auto buildings = Headers(0);
    ASSERT_EQ(buildings.size(), 2u);
    matrix->MenuColumn = buildings[0]->Column;
    matrix->MenuLevel = 0;
    // The first call adds a row, as an opened row would.
    CTaskPool* added = AddPool(L"Added");
    AddTask(added, Floors[1], 5);
    part.OnExpand = [&](const std::vector<CBaseData*>&) {
        if (part.Expanded.size() > 1) return false;
        table.Objects.push_back(added);
        return true;
    };
    matrix->OnExpandColumnRows();
    ASSERT_EQ(part.Expanded.size(), 2u);
    EXPECT_EQ(part.Expanded[0], (std::vector<CBaseData*>{Pools[0], Pools[1], Pools[2]}));
    EXPECT_EQ(part.Expanded[1], (std::vector<CBaseData*>{Pools[0], Pools[1], Pools[2], added}))
        << "the added row has entries there too; Paint has none";
    EXPECT_EQ(matrix->MenuColumn, buildings[0]->Column) << "the expansion leaves the header cell";
    // A level below the levels in use: nothing.
    part.Expanded.clear();
    matrix->MenuLevel = 5;
    matrix->OnExpandColumnRows();
    EXPECT_TRUE(part.Expanded.empty());
}

}  // namespace

namespace {

// Alt+click's floating graph: the cell's elements after the row they
// stand for, over their span widened by a fifth each side, with the
// sub-cell's field; the next click closes it.
TEST_F(MatrixTest, TheCellGraphDrawsTheCellsElementsOverTheirOwnSpan) {
    BuildSite();
    matrix->OnMatrixCommand(543);
    EXPECT_FALSE(matrix->ShowCellGraph(wxPoint(100, 100))) << "no value field, no graph";
    matrix->AddValueField(53);
    Paint();
    const auto* cell = Cells(1)[2];
    const wxPoint at(static_cast<int>(cell->Rect.X + cell->Rect.Width / 2), static_cast<int>(cell->Rect.Y + cell->Rect.Height / 2));
    ASSERT_TRUE(matrix->ShowCellGraph(at));
    ASSERT_NE(matrix->CellGraph, nullptr);
    ASSERT_NE(matrix->CellGraphFrame, nullptr);
    const CMatrixValue* v = matrix->ValueAt(1, cell->Column);
    ASSERT_EQ(v->Count, 1);
    auto* task = static_cast<CTask*>(v->Elements[0]);
    EXPECT_TRUE(matrix->CellGraph->ElementSubsetInUse);
    EXPECT_EQ(matrix->CellGraph->ElementSubset, (std::vector<CBaseData*>{Pools[1], task}));
    const TimeValue span = task->GetFinish() - task->GetStart();
    IViewHost* range = matrix->CellGraph->GetView();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->GetViewStart(), task->GetStart() - span / 5);
    EXPECT_EQ(range->GetViewEnd(), task->GetFinish() + span / 5);
    ASSERT_EQ(matrix->CellGraph->GraphData.Fields.size(), 1u);
    EXPECT_EQ(matrix->CellGraph->GraphData.Fields[0]->FieldNo, 53);
    EXPECT_EQ(matrix->CellGraphFrame->GetTitle().ToStdWstring(), matrix->FieldName(53));
    // The graph paints the cell's series.
    matrix->CellGraph->SetSize(600, 300);
    matrix->CellGraph->Snapshot();
    EXPECT_GT(matrix->CellGraph->SeriesBuilds, 0);
    // A click in the matrix closes it.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(at);
    matrix->HandleViewMouse(click);
    EXPECT_EQ(matrix->CellGraphFrame, nullptr);
}

}  // namespace

namespace {

// 33982 opens the editor with a formatted zero selected; 34331 toggles
// the time table's switch the matrix keeps, with its check.
TEST_F(MatrixTest, TheEditCellAndTableSwitchCommands) {
    BuildSite();
    matrix->OnMatrixCommand(543);
    matrix->AddValueField(53);
    Paint();
    matrix->EditColumn = 0;
    matrix->EditSubRow = 0;
    matrix->EditField = 53;
    ASSERT_TRUE(matrix->ChartCommands().OnCommand(33982));
    ASSERT_TRUE(matrix->EditorOpen);
    std::wstring zero;
    CNumber(0.0).Format(zero, 0);
    EXPECT_EQ(matrix->CellEdit->GetValue().ToStdWstring(), zero);
    long from = 0, to = 0;
    matrix->CellEdit->GetSelection(&from, &to);
    EXPECT_EQ(to - from, static_cast<long>(zero.size())) << "all of it selected";
    matrix->CloseCellEditor();
    const int32_t before = matrix->GraphData.DisplayMode;
    ASSERT_TRUE(matrix->ChartCommands().OnCommand(34331));
    EXPECT_EQ(matrix->GraphData.DisplayMode, before ^ 0x2);
    CCmdUI ui;
    ASSERT_TRUE(matrix->ChartCommands().OnUpdateCommand(34331, ui));
    EXPECT_EQ(ui.Checked, (matrix->GraphData.DisplayMode & 0x2) != 0);
}

}  // namespace

namespace {

// The tool menu's date formats give the cells' dates the view's format.
TEST_F(MatrixTest, DateCellsFollowTheViewsDateFormat) {
    CTask* t = OneTaskCell();
    matrix->AddValueField(TaskField::EarlyStart);
    CMatrixValue& v = matrix->Values[0];
    v.Reset(1);
    v.Count = 1;
    v.Sums[0] = static_cast<double>(TIME::MakeTime(2026, 3, 31, 8));
    ASSERT_TRUE(matrix->ChartCommands().OnCommand(33513));  // the year alone
    EXPECT_EQ(matrix->ValueText(0, 0, 0, t, &project->Tasks), L"2026");
    ASSERT_TRUE(matrix->ChartCommands().OnCommand(33517));  // the day alone
    EXPECT_EQ(matrix->ValueText(0, 0, 0, t, &project->Tasks), L"31");
}

}  // namespace

namespace {

// A cell's new task by the row's kind: a task row's sub-task is its copy
// and takes over its assignments, a register row passes on its text, a
// resource row its resource, and every selected pool row makes one task;
// a named row of an unchanged server copy takes none.
TEST_F(MatrixTest, ANewCellTaskTakesWhatItsRowKindGivesInOneStep) {
    CPlace* floor = AddPlace(L"F1");
    CTaskPool* pool = AddPool(L"Formwork");
    pool->Code = L"Formwork";
    auto crew = std::make_unique<CTaskPoolRes>();
    crew->Code = L"CAR";
    crew->PlanPcs = 2;
    crew->Pool = pool;
    pool->Resources.push_back(std::move(crew));
    auto* carpenter = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
    carpenter->Code = L"CAR";
    carpenter->Name = L"Carpenter";
    doc.ResourcePools().Add(carpenter);
    // One empty column of the floor.
    auto oneColumn = [&] {
        matrix->DataSet = 7;
        matrix->Columns.assign(1, CMatrixXScaleValue{});
        matrix->Columns[0].Element = floor;
        matrix->Values.assign(table.Objects.size(), CMatrixValue{});
        matrix->EmptyColumns.assign(1, 1);
    };
    auto made = [&](int before) {
        std::vector<CTask*> out;
        for (int i = before; i < project->Tasks.GetSize(); ++i) out.push_back(static_cast<CTask*>(project->Tasks.GetAt(i)));
        return out;
    };

    // A task row: the sub-task copies it, without its identifiers.
    part.DataType = 1;
    CTask* row = AddTask(nullptr, nullptr, 30);
    row->Name = L"Walls";
    row->ExtraForWrite().UniqueID = L"U-7";
    std::wstring code = L"Formwork";
    row->SetFieldText(TaskField::Code, code);
    auto* own = static_cast<CRes*>(project->Assignments.NewElement());
    own->Id = 90;
    project->Assignments.Add(own);
    row->AttachAssignment(own);
    const int ownCount = row->CountAssignments();
    ASSERT_GE(ownCount, 1);
    table.Objects = {row};
    oneColumn();
    int before = project->Tasks.GetSize();
    size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(matrix->CreateInCell(0, 0, nullptr));
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    auto news = made(before);
    ASSERT_EQ(news.size(), 1u);
    CTask* sub = news[0];
    EXPECT_EQ(sub->Parent, row);
    EXPECT_EQ(sub->Name, L"Walls");
    EXPECT_EQ(sub->TaskPool, pool);
    EXPECT_TRUE(sub->Extra().UniqueID.empty());
    EXPECT_EQ(sub->GetPlace(), floor);
    EXPECT_GE(sub->CountAssignments(), 1) << "the pool's crew";
    EXPECT_EQ(row->CountAssignments(), 0) << "the row's assignments go to the new task";
    const int rowId = row->Id;
    doc.Undo();
    EXPECT_EQ(project->Tasks.GetSize(), before);
    // The undo reads the tasks anew.
    row = nullptr;
    for (CBaseData* d : project->Tasks)
        if (d->Id == rowId) row = static_cast<CTask*>(d);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->CountAssignments(), ownCount);
    table.Objects = {row};

    // The same row of a server copy kept unchanged: nothing, no step.
    doc.ServerCopyUnchanged = true;
    steps = doc.UndoStack.size();
    EXPECT_FALSE(matrix->CreateInCell(0, 0, nullptr));
    EXPECT_EQ(project->Tasks.GetSize(), before);
    EXPECT_EQ(doc.UndoStack.size(), steps);
    doc.ServerCopyUnchanged = false;

    // A register row passes on its text of the part's register index.
    part.DataType = 10;
    part.RegisterIndex = 3;
    CTask* item = AddTask(nullptr, nullptr, 0);
    item->ExtraForWrite().Text[3] = L"Zone north";
    table.Objects = {item};
    oneColumn();
    before = project->Tasks.GetSize();
    ASSERT_TRUE(matrix->CreateInCell(0, 0, nullptr));
    news = made(before);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0]->Parent, nullptr);
    EXPECT_EQ(news[0]->Extra().Text[3], L"Zone north");
    EXPECT_EQ(news[0]->GetPlace(), floor);

    // A resource row: the task has the row's resource.
    part.DataType = 4;
    table.Objects = {carpenter};
    oneColumn();
    before = project->Tasks.GetSize();
    ASSERT_TRUE(matrix->CreateInCell(0, 0, nullptr));
    news = made(before);
    ASSERT_EQ(news.size(), 1u);
    ASSERT_EQ(news[0]->CountAssignments(), 1);
    EXPECT_EQ(news[0]->GetFirstRes()->Resource, carpenter);

    // Two of three pool rows selected: a Ctrl+click on one makes a task
    // for each; a typed value only the cell's.
    part.DataType = 3;
    CTaskPool* rebar = AddPool(L"Rebar");
    CTaskPool* concrete = AddPool(L"Concrete");
    table.Objects = {pool, rebar, concrete};
    table.Selected = {true, false, true};
    oneColumn();
    before = project->Tasks.GetSize();
    steps = doc.UndoStack.size();
    ASSERT_TRUE(matrix->CreateInCell(2, 0, nullptr));
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    news = made(before);
    ASSERT_EQ(news.size(), 2u);
    std::vector<CTaskPool*> pools;
    for (CTask* t : news) {
        pools.push_back(t->TaskPool);
        EXPECT_EQ(t->GetPlace(), floor);
    }
    std::sort(pools.begin(), pools.end());
    std::vector<CTaskPool*> want{pool, concrete};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(pools, want);
    doc.Undo();
    EXPECT_EQ(project->Tasks.GetSize(), before);
    matrix->EditField = TaskField::PlanAmount;
    const std::wstring twelve = L"12";
    ASSERT_TRUE(matrix->CreateInCell(2, 0, &twelve));
    EXPECT_EQ(made(before).size(), 1u);
    doc.Undo();
    // A typed value refuses a named pool row of a server copy too.
    doc.ServerCopyUnchanged = true;
    EXPECT_FALSE(matrix->CreateInCell(2, 0, &twelve));
    EXPECT_TRUE(matrix->CreateInCell(2, 0, nullptr)) << "a Ctrl+click there is a pool row's";
    doc.ServerCopyUnchanged = false;
    table.Selected.clear();
}

}  // namespace

namespace {

// Texts a cell's task refuses, in a number and in a date sub-cell: the
// task's setter decides, a text that changed nothing leaves no step and is
// told.
TEST_F(MatrixTest, RefusedNumberAndDateTextsLeaveTheTaskAndNoStep) {
    CountingMessages messages;
    SetMessageHost(&messages);
    CTask* t = OneTaskCell();
    matrix->AddValueField(TaskField::PlanAmount);
    matrix->AddValueField(TaskField::EarlyStart);
    CMatrixValue& v = matrix->Values[0];
    v.Reset(2);
    v.Count = 1;
    v.Elements = {t};
    t->Plan.Amount = 7;
    const TimeValue start = t->Plan.Start;
    matrix->EditColumn = 0;
    struct Case {
        int field, subRow;
        std::wstring text;
    } cases[] = {
        {TaskField::PlanAmount, 0, L"abc"},
        {TaskField::PlanAmount, 0, std::wstring(300, L'9')},
        {TaskField::EarlyStart, 1, L"31.02.2026"},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        matrix->EditSubRow = c.subRow;
        matrix->EditField = c.field;
        const int steps = doc.UndoPosition;
        const double amount = t->Plan.Amount;
        const bool changed = matrix->CommitText(c.text);
        const bool same = t->Plan.Amount == amount && t->Plan.Start == start;
        EXPECT_EQ(changed, !same) << c.field;
        EXPECT_EQ(doc.UndoPosition, steps + (changed ? 1 : 0)) << c.field;
        if (!changed) {
            EXPECT_EQ(messages.shown.size(), 1u) << "told: " << c.field;
        } else {
            doc.Undo();
        }
    }
    EXPECT_DOUBLE_EQ(t->Plan.Amount, 7);
    SetMessageHost(nullptr);
}

}  // namespace

namespace {

// A matrix whose popups close unchosen, the menus they were offered kept.
class QuietMatrix : public CMatrix {
public:
    int TrackPopup(const CMenuNode& menu, wxPoint) override {
        Offered.push_back(menu);
        return 0;
    }
    std::vector<CMenuNode> Offered;
};

// The legend's menu leaves no value field current: a press under the
// chart afterwards edits no fill but opens the strip's menu on release.
TEST(MatrixStrip, TheLegendsMenuLeavesNoValueFieldCurrent) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "strip", wxDefaultPosition, wxSize(1000, 500));
    auto* m = new QuietMatrix;
    ASSERT_TRUE(m->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(900, 400)));
    m->SetSize(900, 400);
    for (int f : {53, 57, 71, 88, 24}) m->AddValueField(f);
    m->StateColors4 = true;
    m->StateColors3 = false;
    m->LayoutFieldButtons();
    ASSERT_GT(m->ButtonsRight, 0);
    const float s = GetScreenScaleFactor();
    // The field buttons' row, under the chart.
    RectF chart;
    m->GetChartRect(chart);
    const int y = static_cast<int>(chart.Y + chart.Height + 10 * s);
    ASSERT_GT(y, m->GetClientSize().y - static_cast<int>(46 * s)) << chart.Y << " " << chart.Height << " " << m->GetClientSize().y;
    // The fourth legend cell, as StripIndexAt lays the legend out.
    const wxPoint legend(static_cast<int>(132 * s - 20 * s + 100 * s * 3 + 10), y);
    ASSERT_EQ(m->StripIndexAt(legend.x), 3);
    ASSERT_TRUE(m->OnMatrixRightUp(legend));
    ASSERT_EQ(m->Offered.size(), 1u) << "the legend's colour menu";
    EXPECT_EQ(m->CurrentField, -1);
    // Else the press below would open the fill's dialog.
    ASSERT_EQ(m->CurrentValueField(), nullptr);
    // The release of a left click there opens the strip's menu.
    wxMouseEvent down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
    down.m_x = up.m_x = legend.x;
    down.m_y = up.m_y = y;
    m->HandleViewMouse(down);
    EXPECT_EQ(m->Offered.size(), 1u) << "nothing on the press";
    m->HandleViewMouse(up);
    EXPECT_EQ(m->Offered.size(), 2u) << "the strip's menu on the release";
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

}  // namespace
