// The table window paints off-screen: pixels at computed points of the
// header, banded rows, heat shading, percentage bars, marked elements,
// group bars and the current-cell frame. Screenshots are kept.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <cmath>
#include <memory>

#include "GuiTestEnvironment.h"
#include "document/DocumentSettings.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"
#include "platform/gui/BaseGraphics.h"
#include "views/grid/GridFixture.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"

namespace lumora::test {
namespace {

constexpr uint32_t kHeader = 0xFF336699u, kBand = 0xFFCCE0CCu, kHeat = 0xFFFF0000u, kBar = 0xFF00A000u,
                   kKeyFill = 0xFFE06000u, kWhite = 0xFFFFFFFFu, kPane = 0xFFEAEAEAu;

CFill Solid(uint32_t colour) {
    CFill f;
    f.Kind = 3;
    f.Color1 = f.Color2 = colour;
    f.Outline.Width = 0;
    return f;
}

struct MarkingPart : FakeGridPart {
    bool IsMarkedElement(CBaseData* o) override { return o == marked; }
    CBaseData* marked = nullptr;
};

struct GridPaint : ::testing::Test {
    void SetUp() override {
        part.doc = &doc;
        frame = new wxFrame(nullptr, wxID_ANY, "table", wxDefaultPosition, wxSize(640, 420));
        grid = new CVexoGrid;
        grid->Part = &part;
        grid->BindArray(&items);
        ASSERT_TRUE(grid->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(600, 380)));
        frame->Show();
        grid->PrepareDataType(false);
        CGridColumnArray& set = grid->GetColumns();
        set.RemoveAll();
        for (int f : {0, int(ItemField::Name), int(ItemField::Amount), int(ItemField::Done)}) set.AddColumn(&items, f, 120);
        CGridLayout& layout = grid->GetLayout();
        layout.HeaderFill = Solid(kHeader);
        layout.HeaderText.Color = 0xFFFFFFFFu;
        layout.RowHeight = 20;
        layout.HeaderHeight = 30;
        grid->BackgroundFill = Solid(kWhite);
        grid->WindowScale = 1.0f;
        grid->Zoom = 1.0f;
        SetScreenScaleFactor(1.0f);
    }
    void TearDown() override {
        // The window goes before the document and the part it reads.
        grid->Part = nullptr;
        grid->ExplicitArray = nullptr;
        grid->DeleteRows();
        frame->Destroy();
        wxYield();
    }
    CGridTestItem* Add(const std::wstring& name, double amount) {
        CGridTestItem* item = items.AddItem(name, amount);
        grid->AddRow(item);
        return item;
    }
    wxImage Paint(const char* name) {
        grid->UpdateColumnPositions();
        wxImage img = grid->Snapshot().ConvertToImage();
        KeepScreenshot(img, name);
        return img;
    }
    // The centre of a cell's left part, clear of its text.
    wxPoint CellPoint(int column, int row, float fx = 0.9f) {
        float x, y, w, h;
        grid->GetCellRect(x, y, w, h, column, row);
        return {static_cast<int>(x + w * fx), static_cast<int>(y + h / 2)};
    }

    TableSettingsGuard settings;
    CVexoDoc doc;
    CGridTestArray items;
    MarkingPart part;
    wxFrame* frame = nullptr;
    CVexoGrid* grid = nullptr;
};

TEST_F(GridPaint, HeaderCaptionsBandsAndTheCurrentCell) {
    for (int i = 0; i < 6; ++i) Add(L"Item " + std::to_wstring(i), i);
    grid->GetLayout().StyleBits = CGridLayout::ObjectColours | CGridLayout::BandedRows;
    TableSettings().AlternateRowFill = Solid(kBand);
    for (CBaseData* d : items) d->FillForWrite().Kind = 4;
    grid->GoToCell(1, 0);
    wxImage img = Paint("grid-header-bands");
    // The header band in its fill, with a light caption somewhere in the
    // Name column's header.
    EXPECT_TRUE(NearColour(img, 300, 4, kHeader, 8));
    int light = 0;
    for (int x = 121; x < 240; ++x)
        for (int y = 5; y < 25; ++y)
            if (PixelOf(img, x, y).r > 200 && PixelOf(img, x, y).b > 200) ++light;
    EXPECT_GT(light, 5);
    // Odd rows banded, even rows in the window's background (a table of an
    // explicit collection: light grey).
    const wxPoint r1 = CellPoint(3, 1), r2 = CellPoint(3, 2);
    EXPECT_TRUE(NearColour(img, r1.x, r1.y, kBand, 8));
    EXPECT_TRUE(NearColour(img, r2.x, r2.y, kPane, 8));
    // The row fill the charts take: white for even rows.
    CFill fill;
    ASSERT_TRUE(grid->GetRowFill(2, fill));
    EXPECT_EQ(fill.Color1, kWhite);
    ASSERT_TRUE(grid->GetRowFill(1, fill));
    EXPECT_EQ(fill.Color2, kBand);
    // The current cell is framed in black where it may be edited.
    float x, y, w, h;
    grid->GetCellRect(x, y, w, h, 1, 0);
    EXPECT_TRUE(NearColour(img, static_cast<int>(x + w / 2), static_cast<int>(y + 1), 0xFF000000u, 40));
    // Refused (a read-only document): the frame is red.
    doc.ReadOnly = true;
    img = Paint("grid-refused-cell");
    EXPECT_TRUE(NearColour(img, static_cast<int>(x + w / 2), static_cast<int>(y + 1), 0xFFFF0000u, 40));
}

TEST_F(GridPaint, HeatShadingRunsFromTheRangesBottomAcrossNegativeValues) {
    TableSettings().HotValues = true;
    Add(L"low", -10);
    Add(L"mid", 0);
    Add(L"high", 10);
    CGridColumn& amount = grid->GetColumns().GetAt(2);
    amount.Options |= ColumnOption::OwnFill;
    amount.SetFill(Solid(kHeat));
    wxImage img = Paint("grid-heat");
    double lo = 0, hi = 0;
    grid->GetHeatRange(2, lo, hi);
    EXPECT_DOUBLE_EQ(lo, -10);
    EXPECT_DOUBLE_EQ(hi, 10);
    auto at = [&](int row) { const wxPoint p = CellPoint(2, row, 0.1f); return PixelOf(img, p.x, p.y); };
    // -10: no shade (the background), 0: half, 10: full.
    EXPECT_NEAR(at(0).g, 234, 4);
    EXPECT_NEAR(at(0).r, 234, 4);
    EXPECT_NEAR(at(1).g, 117, 20);
    EXPECT_GT(at(1).r, 230);
    EXPECT_LT(at(2).g, 20);
    EXPECT_GT(at(2).r, 230);
}

TEST_F(GridPaint, APercentageOfTwoHundredFiftyFillsTheWholeCell) {
    TableSettings().PercentBarFill = Solid(kBar);
    CGridTestItem* full = Add(L"full", 1);
    full->Done = 250;
    full->Weight = 100;
    CGridTestItem* quarter = Add(L"quarter", 1);
    quarter->Done = 25;
    quarter->Weight = 100;
    wxImage img = Paint("grid-percent");
    float x, y, w, h;
    grid->GetCellRect(x, y, w, h, 3, 0);
    EXPECT_TRUE(NearColour(img, static_cast<int>(x + w - 3), static_cast<int>(y + h / 2), kBar, 10));
    grid->GetCellRect(x, y, w, h, 3, 1);
    EXPECT_TRUE(NearColour(img, static_cast<int>(x + w * 0.1f), static_cast<int>(y + 2), kBar, 10));
    EXPECT_TRUE(NearColour(img, static_cast<int>(x + w * 0.5f), static_cast<int>(y + 2), kPane, 10));
}

TEST_F(GridPaint, AMarkedElementHasABlueLineOnScreenOnly) {
    Add(L"a", 1);
    CGridTestItem* b = Add(L"b", 2);
    part.marked = b;
    float x, y, w, h;
    grid->GetCellRect(x, y, w, h, 2, 1);
    const int ly = static_cast<int>(y);
    wxImage img = Paint("grid-marked-line");
    EXPECT_TRUE(NearColour(img, static_cast<int>(x + w / 2), ly, 0xFF0000FFu, 40));
    // On a page the line is not drawn.
    wxBitmap page(600, 380, 24);
    {
        wxMemoryDC dc(page);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        BaseGraphics g(dc);
        grid->PaintTable(g, false);
    }
    wxImage printed = page.ConvertToImage();
    KeepScreenshot(printed, "grid-marked-line-page");
    for (int dy = -1; dy <= 1; ++dy) EXPECT_FALSE(NearColour(printed, static_cast<int>(x + w / 2), ly + dy, 0xFF0000FFu, 60));
}

TEST_F(GridPaint, GroupBarsStandInColumnOneUnderAHeading) {
    CGridRow* heading = grid->AddRow(nullptr);
    heading->Group = std::make_unique<CGroup>();
    grid->GetLayout().Keys[0].SetFill(Solid(kKeyFill));
    Add(L"member", 1);
    wxImage img = Paint("grid-group-bars");
    float x, y, w, h;
    grid->GetCellRect(x, y, w, h, 1, 1);
    EXPECT_TRUE(NearColour(img, static_cast<int>(x + 5), static_cast<int>(y + h / 2), kKeyFill, 10));
    EXPECT_FALSE(NearColour(img, static_cast<int>(x + 15), static_cast<int>(y + h / 2), kKeyFill, 10));
}

// A table of the document's tasks painted onto a bitmap, without a window.
struct TaskTablePaint : ::testing::Test {
    void SetUp() override {
        project = doc.GetProject(0);
        bound = std::make_unique<BoundTable>(doc, 1);
        CGridColumnArray& set = table().GetColumns();
        set.RemoveAll();
        for (int f : {0, int(TaskField::Name), int(TaskField::Number1)}) set.AddColumn(&project->Tasks, f, 120);
        table().GetLayout().RowHeight = 20;
        table().GetLayout().HeaderHeight = 30;
        table().Background = Solid(kWhite);
        SetScreenScaleFactor(1.0f);
    }
    void TearDown() override { table().DeleteRows(); }
    CGridTable& table() { return bound->table; }
    CTask* AddTask(const std::wstring& name, CTask* parent = nullptr) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Name = name;
        project->Tasks.InsertTask(t, nullptr, nullptr, false, false);
        // Linked where asked: a root, or the last child of the parent.
        project->Tasks.RemoveFromOutline(t);
        project->Tasks.LinkAt(parent, t, nullptr);
        t->Level = parent ? parent->Level + 1 : 1;
        return t;
    }
    wxImage Paint(const char* name, bool onScreen = true) {
        table().UpdateColumnPositions();
        wxBitmap bitmap(600, 300, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            BaseGraphics g(dc);
            table().PaintTable(g, onScreen);
        }
        wxImage img = bitmap.ConvertToImage();
        KeepScreenshot(img, name);
        return img;
    }
    wxPoint At(int column, int row, float fx = 0.9f) {
        float x, y, w, h;
        table().GetCellRect(x, y, w, h, column, row);
        return {static_cast<int>(x + w * fx), static_cast<int>(y + h / 2)};
    }
    TableSettingsGuard settings;
    CVexoDoc doc;
    CProject* project = nullptr;
    std::unique_ptr<BoundTable> bound;
};

TEST_F(TaskTablePaint, LevelStylesGiveRowsTheFillAndTextOfTheirOutlineLevel) {
    CTask* top = AddTask(L"top");
    CTask* child = AddTask(L"child", top);
    CTask* own = AddTask(L"own", top);
    own->IgnoreHierStyle = 1;
    own->SetFill(Solid(0xFF0000C0u));
    CTask* deep = AddTask(L"deep", child);
    deep->Level = 11;
    for (CTask* t : {top, child, own, deep}) table().AddRow(t);
    project->BarFills[top->Level] = Solid(0xFFC00000u);
    project->BarFills[child->Level] = Solid(0xFF00C000u);
    project->BarTexts[child->Level].Color = 0xFFFFFF00u;
    CGridLayout& layout = table().GetLayout();
    layout.LevelStyles = 1;
    layout.StyleBits = CGridLayout::ObjectColours;

    // The fills the charts take.
    CFill fill;
    ASSERT_TRUE(table().GetRowFill(0, fill));
    EXPECT_EQ(fill.Color1, 0xFFC00000u);
    ASSERT_TRUE(table().GetRowFill(1, fill));
    EXPECT_EQ(fill.Color1, 0xFF00C000u);
    ASSERT_TRUE(table().GetRowFill(2, fill));
    EXPECT_EQ(fill.Color1, 0xFF0000C0u) << "a task given its own style keeps it";
    // Text styles: the level's, none for a task with its own style or past
    // level 9 (the caller's row style applies then).
    EXPECT_EQ(table().GetRowTextStyle(1, 1), &project->BarTexts[child->Level]);
    EXPECT_EQ(table().GetRowTextStyle(2, 1), nullptr);
    EXPECT_EQ(table().GetRowTextStyle(3, 1), nullptr);
    layout.LevelStyles = 0;
    EXPECT_EQ(table().GetRowTextStyle(1, 1), child->GetTextStyle());

    layout.LevelStyles = 1;
    wxImage img = Paint("grid-level-styles");
    EXPECT_TRUE(NearColour(img, At(1, 0).x, At(1, 0).y, 0xFFC00000u, 8));
    EXPECT_TRUE(NearColour(img, At(1, 1).x, At(1, 1).y, 0xFF00C000u, 8));
    EXPECT_TRUE(NearColour(img, At(1, 2).x, At(1, 2).y, 0xFF0000C0u, 8));
    // The level's yellow text in the child's name cell.
    int yellow = 0;
    float x, y, w, h;
    table().GetCellRect(x, y, w, h, 1, 1);
    for (int px = static_cast<int>(x); px < static_cast<int>(x + w); ++px)
        for (int py = static_cast<int>(y); py < static_cast<int>(y + h); ++py)
            if (PixelOf(img, px, py).r > 120 && PixelOf(img, px, py).g > 120 && PixelOf(img, px, py).b < 100) ++yellow;
    EXPECT_GT(yellow, 5);

    // Ten pixels of indent per level: the level-11 task's name starts 110
    // pixels in, so a 120-pixel column shows its first letter only; the
    // column's measured width counts the indent, so fitting it shows all.
    table().GetCellRect(x, y, w, h, 1, 3);
    auto darkIn = [&](int from, int to) {
        int dark = 0;
        for (int px = from; px < to; ++px)
            for (int py = static_cast<int>(y) + 2; py < static_cast<int>(y + h) - 2; ++py)
                if (PixelOf(img, px, py).r < 100 && PixelOf(img, px, py).g < 100) ++dark;
        return dark;
    };
    EXPECT_EQ(darkIn(static_cast<int>(x) + 2, static_cast<int>(x) + 110), 0);
    EXPECT_GT(darkIn(static_cast<int>(x) + 111, static_cast<int>(x + w) - 1), 3);
    EXPECT_GT(table().GetColumns().GetAt(1).HeaderTextWidth, 110 + 15);
}

TEST_F(TaskTablePaint, MemoAndCommentMarksStandOnScreenOnly) {
    CTask* a = AddTask(L"with memo");
    CTask* b = AddTask(L"plain");
    a->ExtraForWrite().TaskMemo = L"Check the scaffolding";
    b->SetComment(CComment(TaskField::Name, L"why"));
    table().AddRow(a);
    table().AddRow(b);
    wxImage img = Paint("grid-memo-comment");
    ASSERT_EQ(table().MemoAreas.size(), 1u);
    const CMemoArea& memo = table().MemoAreas[0];
    EXPECT_EQ(memo.Text, L"Check the scaffolding");
    EXPECT_EQ(memo.Object, a);
    EXPECT_FLOAT_EQ(memo.Rect.width, 6);
    EXPECT_FLOAT_EQ(memo.Rect.height, 10);
    // The box: white inside a black outline, within row 0's number cell.
    float x, y, w, h;
    table().GetCellRect(x, y, w, h, 0, 0);
    EXPECT_GE(memo.Rect.x, x);
    EXPECT_LE(memo.Rect.Right(), x + w);
    EXPECT_TRUE(NearColour(img, static_cast<int>(memo.Rect.x), static_cast<int>(memo.Rect.y + 8), 0xFF000000u, 60));
    EXPECT_TRUE(NearColour(img, static_cast<int>(memo.Rect.x + 1), static_cast<int>(memo.Rect.y + 1), kWhite, 8));
    EXPECT_EQ(table().MemoAreaAt({memo.Rect.x + 3, memo.Rect.y + 5}), &memo);
    EXPECT_EQ(table().MemoAreaAt({memo.Rect.x - 40, memo.Rect.y + 5}), nullptr);
    // The comment: a red corner at the top right of b's name cell.
    table().GetCellRect(x, y, w, h, 1, 1);
    EXPECT_TRUE(NearColour(img, static_cast<int>(x + w - 2), static_cast<int>(y + 2), 0xFFFF0000u, 40));
    TableSettings().CommentMarks = false;
    img = Paint("grid-comment-off");
    EXPECT_FALSE(NearColour(img, static_cast<int>(x + w - 2), static_cast<int>(y + 2), 0xFFFF0000u, 40));
    TableSettings().CommentMarks = true;

    // On a page neither mark is drawn, and the memo has no box to hover.
    img = Paint("grid-memo-comment-page", false);
    EXPECT_FALSE(NearColour(img, static_cast<int>(x + w - 2), static_cast<int>(y + 2), 0xFFFF0000u, 40));
    ASSERT_EQ(table().MemoAreas.size(), 1u);
    EXPECT_FLOAT_EQ(table().MemoAreas[0].Rect.width, 0);
}

TEST_F(TaskTablePaint, ASummaryValueThatNoSubtaskCarriesIsMarkedGreen) {
    CTask* summary = AddTask(L"summary");
    CTask* sub = AddTask(L"sub", summary);
    CTask* other = AddTask(L"other");
    CTask* otherSub = AddTask(L"other sub", other);
    summary->ExtraForWrite().Number[0].Value = 5;
    other->ExtraForWrite().Number[0].Value = 5;
    otherSub->ExtraForWrite().Number[0].Value = 5;
    project->Tasks.SetMasterFieldSetting(TaskField::Number1, 1);
    ASSERT_NE(project->Tasks.GetMasterFieldSetting(TaskField::Number1), 0);
    ASSERT_TRUE(summary->HasChildren());
    ASSERT_EQ(summary->GetFieldValue(TaskField::Number1), 5.0);
    for (CTask* t : {summary, sub, other, otherSub}) table().AddRow(t);
    EXPECT_TRUE(table().HasUncarriedSummaryValue(2, 0));
    EXPECT_FALSE(table().HasUncarriedSummaryValue(2, 1)) << "not a summary";
    EXPECT_FALSE(table().HasUncarriedSummaryValue(2, 2)) << "a subtask carries it";
    EXPECT_FALSE(table().HasUncarriedSummaryValue(1, 0)) << "not a user number";
    wxImage img = Paint("grid-summary-mark");
    float x, y, w, h;
    table().GetCellRect(x, y, w, h, 2, 0);
    EXPECT_TRUE(NearColour(img, static_cast<int>(x + 3), static_cast<int>(y + 2), 0xFF008000u, 40));
    table().GetCellRect(x, y, w, h, 2, 2);
    EXPECT_FALSE(NearColour(img, static_cast<int>(x + 3), static_cast<int>(y + 2), 0xFF008000u, 40));
    project->Tasks.SetMasterFieldSetting(TaskField::Number1, 0);
    EXPECT_FALSE(table().HasUncarriedSummaryValue(2, 0)) << "without a roll-up";
}

TEST_F(GridPaint, ValueFormatsFillOutlineRestyleAndReplaceMatchingCells) {
    CGridTestItem* late = Add(L"Late delivery", 1);
    CGridTestItem* fine = Add(L"on time", 2);
    Add(L"lately", 3);
    (void)late;
    (void)fine;
    CGridColumn& name = grid->GetColumns().GetAt(1);
    name.Options |= ColumnOption::ValueFormats;
    CVexoValueFormat fillRule;
    fillRule.Target = 2;
    fillRule.KindMask = 0x4;
    fillRule.Name = L"LATE";
    fillRule.MatchMode = 2;  // begins with
    fillRule.Fill = Solid(0xFFE0C000u);
    CVexoValueFormat disabled = fillRule;
    disabled.KindMask = 0;  // the kind's bit is off: never applies
    disabled.Fill = Solid(0xFF00FFFFu);
    CVexoValueFormat otherField = fillRule;
    otherField.Field = ItemField::Note;
    otherField.Fill = Solid(0xFF00FFFFu);
    CVexoValueFormat symbolRule;
    symbolRule.Target = 1;
    symbolRule.KindMask = 0x2;
    symbolRule.Name = L"on time";
    symbolRule.Symbol.Color = 0xFF0000FFu;
    doc.ValueFormats = {disabled, otherField, fillRule, symbolRule};
    wxImage img = Paint("grid-value-formats");
    EXPECT_TRUE(NearColour(img, CellPoint(1, 0).x, CellPoint(1, 0).y, 0xFFE0C000u, 10));
    EXPECT_TRUE(NearColour(img, CellPoint(1, 2).x, CellPoint(1, 2).y, 0xFFE0C000u, 10)) << "\"lately\" begins with it";
    EXPECT_FALSE(NearColour(img, CellPoint(1, 1).x, CellPoint(1, 1).y, 0xFFE0C000u, 10));
    // The symbol stands in place of "on time": blue pixels, no dark text.
    float x, y, w, h;
    grid->GetCellRect(x, y, w, h, 1, 1);
    int blue = 0, dark = 0;
    for (int px = static_cast<int>(x + 1); px < static_cast<int>(x + w - 1); ++px)
        for (int py = static_cast<int>(y + 1); py < static_cast<int>(y + h - 1); ++py) {
            const Rgba p = PixelOf(img, px, py);
            if (p.b > 200 && p.r < 60 && p.g < 60) ++blue;
            else if (p.r < 60 && p.g < 60 && p.b < 60) ++dark;
        }
    EXPECT_GT(blue, 3);
    EXPECT_EQ(dark, 0);
    // Without the column's switch nothing applies.
    name.Options &= ~ColumnOption::ValueFormats;
    img = Paint("grid-value-formats-off");
    EXPECT_FALSE(NearColour(img, CellPoint(1, 0).x, CellPoint(1, 0).y, 0xFFE0C000u, 10));
}

TEST(GridValueFormat, TheCompareModesIgnoreCase) {
    CGridTestArray items;
    CVexoDoc doc;
    FakeGridPart part;
    part.doc = &doc;
    CGridTable table;
    table.Part = &part;
    table.BindArray(&items, &doc);
    table.GetColumns().RemoveAll();
    table.GetColumns().AddColumn(&items, 0, 30);
    table.GetColumns().AddColumn(&items, ItemField::Name, 100);
    struct Case {
        int mode;
        const wchar_t* value;
        const wchar_t* text;
        bool applies;
    };
    for (const Case& c : {Case{0, L"Done", L"done", true}, Case{0, L"Done", L"done!", false}, Case{1, L"Done", L"open", true},
                          Case{1, L"Done", L"DONE", false}, Case{2, L"pre", L"Prefab", true}, Case{2, L"pre", L"pr", false},
                          Case{3, L"ABC", L"xxabcxx", true}, Case{3, L"abc", L"ab", false}, Case{3, L"ab", L"xABy", true},
                          Case{2, L"ab", L"xABy", false}, Case{7, L"x", L"x", false}}) {
        CVexoValueFormat rule;
        rule.Target = 0;
        rule.KindMask = 0x1;
        rule.Name = c.value;
        rule.MatchMode = c.mode;
        doc.ValueFormats = {rule};
        EXPECT_EQ(table.FindValueFormat(0, 1, c.text) != nullptr, c.applies) << c.mode << " " << ToUtf8(c.text);
        // Another kind, another data type: never.
        EXPECT_EQ(table.FindValueFormat(2, 1, c.text), nullptr);
    }
    doc.ValueFormats[0].MatchMode = 0;
    doc.ValueFormats[0].Name = L"x";
    doc.ValueFormats[0].DataType = table.GetDataType() + 1;
    EXPECT_EQ(table.FindValueFormat(0, 1, L"x"), nullptr);
}

TEST_F(GridPaint, AConditionalFormatRestylesTheCellsWhoseObjectMeetsIt) {
    Add(L"small", 2);
    Add(L"large", 8);
    CGridColumn& amount = grid->GetColumns().GetAt(2);
    amount.CondFormat.Condition = L"[10]>5";
    amount.CondFormat.Style.Color = 0xFFFF0000u;
    EXPECT_FALSE(grid->MeetsConditionalFormat(2, 0));
    EXPECT_TRUE(grid->MeetsConditionalFormat(2, 1));
    wxImage img = Paint("grid-conditional-format");
    auto reds = [&](int row) {
        float x, y, w, h;
        grid->GetCellRect(x, y, w, h, 2, row);
        int n = 0;
        for (int px = static_cast<int>(x + 1); px < static_cast<int>(x + w - 1); ++px)
            for (int py = static_cast<int>(y + 1); py < static_cast<int>(y + h - 1); ++py) {
                const Rgba p = PixelOf(img, px, py);
                if (p.r > 180 && p.g < 90 && p.b < 90) ++n;
            }
        return n;
    };
    EXPECT_EQ(reds(0), 0);
    EXPECT_GT(reds(1), 3);
}

TEST_F(TaskTablePaint, TheBottomHeaderRowShowsFieldNamesAboveTheBottomBand) {
    table().AddRow(AddTask(L"a"));
    table().GetLayout().HeaderFill = Solid(kHeader);
    table().GetLayout().HeaderText.Color = kWhite;
    FakeCompanion chart;
    table().Companion = &chart;
    table().SetClientRectF({0, 0, 600, 300});
    const float height = table().GetLayout().HeaderHeight;
    const int top = static_cast<int>(std::trunc(300 - (20 + height) + 2));
    wxImage img = Paint("grid-no-bottom-header");
    EXPECT_FALSE(NearColour(img, 300, top + 4, kHeader, 8));
    chart.bottomHeader = true;
    img = Paint("grid-bottom-header");
    EXPECT_TRUE(NearColour(img, 300, top + 4, kHeader, 8));
    EXPECT_TRUE(NearColour(img, 400, top + static_cast<int>(height) - 4, kHeader, 8));
    // A light caption (the field name) in the Name column's band; column
    // 0's caption stays empty.
    auto light = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = top + 3; y < top + static_cast<int>(height) - 3; ++y)
                if (PixelOf(img, x, y).r > 200 && PixelOf(img, x, y).b > 200) ++n;
        return n;
    };
    EXPECT_GT(light(122, 238), 5);
    EXPECT_EQ(light(2, 118), 0);
    table().Companion = nullptr;
}

TEST(GridCellFit, NumbersThatDoNotFitShowAsHashes) {
    struct Case {
        std::wstring text;
        CFieldDefBits bits;
        float textWidth, cellWidth;
        std::wstring expected;
    };
    for (const Case& c : {Case{L"12345", 0x4, 40, 30, L"#####"}, Case{L"01.02.26", 0x8, 60, 50, L"########"},
                          Case{L"12345", 0x4, 20, 30, L"12345"}, Case{L"long text", 0x10, 90, 30, L"long text"}}) {
        std::wstring t = c.text;
        FitCellText(t, c.bits, c.textWidth, c.cellWidth);
        EXPECT_EQ(t, c.expected) << std::string(c.text.begin(), c.text.end());
    }
}

}  // namespace
}  // namespace lumora::test
