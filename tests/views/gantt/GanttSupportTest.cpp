#include <gtest/gtest.h>

#include "model/schedule/tasks/Task.h"
#include "views/gantt/GanttSupport.h"

using namespace lumora;

namespace {

TEST(GanttSupport, DivideRectAndUniqueObjects) {
    struct Case {
        RectI in;
        float sx, sy;
        RectI out;
    } cases[] = {
        {{5, 4, 9, 8}, 0, 2, {5, 4, 9, 8}},
        {{5, 4, 9, 8}, 2, 0, {5, 4, 9, 8}},
        {{5, 4, 9, 8}, 2, 2, {2, 2, 4, 4}},
        {{-5, 3, 7, 9}, 2, 1.5f, {-2, 2, 3, 6}},
    };
    for (const auto& k : cases) {
        RectI r = k.in;
        DivideRect(r, k.sx, k.sy);
        EXPECT_EQ(r.Left, k.out.Left);
        EXPECT_EQ(r.Top, k.out.Top);
        EXPECT_EQ(r.Right, k.out.Right);
        EXPECT_EQ(r.Bottom, k.out.Bottom);
    }
    CTask a, b;
    std::vector<CBaseData*> list;
    EXPECT_TRUE(AddUniqueObject(list, &a));
    EXPECT_FALSE(AddUniqueObject(list, &a));
    EXPECT_TRUE(AddUniqueObject(list, &b));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(RectFEquals(RectF{1, 2, 3, 4}, RectF{1, 2, 3, 4}));
    EXPECT_FALSE(RectFEquals(RectF{1, 2, 3, 4}, RectF{1, 2, 3, 4.5f}));
}

}  // namespace
