// New task pools and resources take their styles from the options'
// palettes: each the first entry that no element beside it wears, so that
// they tell apart, and the same steps make the same document every time.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "views/grid/GridTable.h"
#include "views/grid/GridTableFixture.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora::test {
namespace {

// Keeps the options' palettes and switches as the test found them.
struct OptionsGuard {
    COptionValues saved;
    OptionsGuard() { saved = Options(); }
    ~OptionsGuard() { static_cast<COptionValues&>(Options()) = saved; }
};

constexpr size_t kEntries = 4;

// The fill and line colours of the elements made by `count` inserts into a
// new document's collection of the type, in the order made.
std::vector<std::pair<Argb, Argb>> Insert(int type, int count, int& before) {
    CVexoDoc doc;
    CViewPartCore part;
    CGridTable table;
    part.Document = &doc;
    part.Standalone = true;
    part.Table = &table;
    part.DataType = type;
    table.Part = &part;
    table.PrepareDataType(false);
    part.RefreshGrid();
    before = part.GetDataArray() ? part.GetDataArray()->GetSize() : -1;
    std::vector<std::pair<Argb, Argb>> made;
    for (int k = 0; k < count; ++k) {
        table.CurrentRow = table.GetRowCount();
        CBaseData* e = part.InsertElement(-1, true, true, true);
        EXPECT_NE(e, nullptr) << k;
        if (!e) break;
        made.push_back({e->Fill().Color1, e->GetLineStyle()->Color});
    }
    part.Table = nullptr;
    return made;
}

TEST(NewPoolStyles, EachNewElementTakesTheNextFreeEntryAndTwoRunsAgree) {
    OptionsGuard guard;
    TableSettingsGuard settings;
    CVexoData& o = Options();
    o.RandomStyles = true;
    o.RandomSource = nullptr;
    o.FillPalette.assign(kEntries, CFill{});
    o.LinePalette.assign(kEntries, CLine{});
    for (size_t i = 0; i < kEntries; ++i) {
        o.FillPalette[i].Color1 = static_cast<Argb>(0xFF102030u + 0x101010u * i);
        o.LinePalette[i].Color = static_cast<Argb>(0xFF00A000u + i);
    }
    struct Case {
        const char* what;
        int type;
        bool lines;
    };
    for (const Case& c : {Case{"task pools", DataType::TaskPool, true}, Case{"resources", DataType::Resource, false}}) {
        SCOPED_TRACE(c.what);
        int before = 0, again = 0;
        const std::vector<std::pair<Argb, Argb>> first = Insert(c.type, static_cast<int>(kEntries) + 1, before);
        const std::vector<std::pair<Argb, Argb>> second = Insert(c.type, static_cast<int>(kEntries) + 1, again);
        ASSERT_EQ(first.size(), kEntries + 1);
        ASSERT_GE(before, 0);
        EXPECT_EQ(first, second) << "the same steps, the same styles";
        for (size_t i = 0; i < kEntries; ++i) {
            EXPECT_EQ(first[i].first, o.FillPalette[i].Color1) << i;
            if (c.lines) {
                EXPECT_EQ(first[i].second, o.LinePalette[i].Color) << i;
            }
        }
        // With every entry worn they go round by the number beside it.
        const size_t round = (static_cast<size_t>(before) + kEntries) % kEntries;
        EXPECT_EQ(first[kEntries].first, o.FillPalette[round].Color1);
    }
}

}  // namespace
}  // namespace lumora::test
