// Style cells in the real window: the task table's outline column marks a
// folded summary with "+", an open one with "-" and a leaf with nothing.
#include <gtest/gtest.h>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test::window {
namespace {

constexpr int kOutlineField = 10;

// The rows of the outline mark's box that hold blue: "-" is one stroke, "+"
// also reaches above and below it.
int BlueRows(const Image& shot, const Rect& box) {
    int rows = 0;
    for (int y = box.y; y < box.Bottom(); ++y) {
        bool blue = false;
        for (int x = box.x; x < box.Right() && !blue; ++x) {
            const Rgb p = shot.At(x, y);
            blue = p.b > 180 && p.r < 110 && p.g < 110;
        }
        rows += blue ? 1 : 0;
    }
    return rows;
}

TEST(StyleCellsWindow, TheOutlineColumnMarksFoldedAndOpenSummariesButNoLeaf) {
    Screen screen(1600, 1000);
    Program lumora(screen, "outline-marks");
    const fs::path file = lumora.CopyOfSample();
    std::wstring folded, open, leaf;
    // The first task over the second, the third over the fourth.
    PrepareTwoPartSample(file, [&](CVexoDoc& doc) {
        CTaskArray& tasks = doc.GetProject(0)->Tasks;
        std::vector<CBaseHier*> first;
        for (CBaseHier* h = tasks.FirstRoot; h && first.size() < 5; h = h->GetNextInOutline()) first.push_back(h);
        ASSERT_EQ(first.size(), 5u);
        ASSERT_TRUE(tasks.SetParent(first[0], first[1], true));
        ASSERT_TRUE(tasks.SetParent(first[2], first[3], true));
        folded = static_cast<CTask*>(first[0])->Name;
        open = static_cast<CTask*>(first[2])->Name;
        leaf = static_cast<CTask*>(first[4])->Name;
    });
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    const Column* outline = nullptr;
    for (const Column& c : part.columns)
        if (c.field == kOutlineField) outline = &c;
    ASSERT_NE(outline, nullptr) << "the task table's outline column";
    const int columnX = outline->x, columnW = outline->w;
    const int rowsBefore = part.rowCount;
    // A double click on the outline cell folds the summary.
    lumora.DoubleClick({columnX + columnW / 2, lumora.RowOf(folded).MidY()});
    lumora.Sync();
    ASSERT_EQ(lumora.Part(0).rowCount, rowsBefore - 1) << "the folded summary's sub-task is hidden";
    const Image shot = lumora.Screenshot("outline-marks");
    auto markBox = [&](const std::wstring& name) {
        const Row r = lumora.RowOf(name);
        return Rect{columnX + 1, r.y + 1, 11, r.h - 2};
    };
    const int foldedRows = BlueRows(shot, markBox(folded));
    const int openRows = BlueRows(shot, markBox(open));
    EXPECT_GT(openRows, 0) << "\"-\" on the open summary";
    EXPECT_GT(foldedRows, openRows + 2) << "\"+\" on the folded summary";
    EXPECT_EQ(BlueRows(shot, markBox(leaf)), 0) << "no mark on a leaf";
    shot.Crop(Rect{columnX - 4, part.grid.y, columnW + 8, part.grid.h}).SavePng(ArtefactDir() / "outline-marks-column.png");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
