// The table window paints off-screen: pixels at computed points of the
// header, banded rows, heat shading, percentage bars, marked elements,
// group bars and the current-cell frame. Screenshots are kept.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "../../GuiTestEnvironment.h"
#include "document/VexoDoc.h"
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
    for (CBaseData* d : items) d->Fill.Kind = 4;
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
    amount.Fill = Solid(kHeat);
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
    grid->GetLayout().Keys[0].Fill = Solid(kKeyFill);
    Add(L"member", 1);
    wxImage img = Paint("grid-group-bars");
    float x, y, w, h;
    grid->GetCellRect(x, y, w, h, 1, 1);
    EXPECT_TRUE(NearColour(img, static_cast<int>(x + 5), static_cast<int>(y + h / 2), kKeyFill, 10));
    EXPECT_FALSE(NearColour(img, static_cast<int>(x + 15), static_cast<int>(y + h / 2), kKeyFill, 10));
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
