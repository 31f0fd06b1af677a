// Copying one element's bar style onto another's bar.
#include <gtest/gtest.h>

#include "model/schedule/fields/FieldTexts.h"
#include "model/schedule/tasks/Link.h"
#include "model/records/Styles.h"
#include "model/schedule/tasks/Task.h"

namespace lumora {
namespace {

// An element whose fill style is a plain fill, not a bar.
struct PlainFillTask : CTask {
    CFill Own;
    CFill* GetFillStyle() override { return &Own; }
    const CFill* ReadFillStyle() const override { return &Own; }
};

CBar StartingBar() {
    CBar bar;
    bar.Color1 = 0xFF102030u;
    bar.StartSymbol.Kind = 9;
    return bar;
}

TEST(StyleCopy, ABarComesWholeAFillOnlyAsColourAndNoFillChangesNothing) {
    CTask source;
    source.ExtraForWrite().Bar.Color1 = 0xFFAA0000u;
    source.ExtraForWrite().Bar.StartSymbol.Kind = 2;
    CBar bar = StartingBar();
    EXPECT_TRUE(CopyBarStyle(bar, source));
    EXPECT_EQ(bar.Color1, 0xFFAA0000u);
    EXPECT_EQ(bar.StartSymbol.Kind, 2);

    PlainFillTask plain;
    plain.Own.Color1 = 0xFF00BB00u;
    bar = StartingBar();
    EXPECT_TRUE(CopyBarStyle(bar, plain));
    EXPECT_EQ(bar.Color1, 0xFF00BB00u);
    EXPECT_EQ(bar.StartSymbol.Kind, 9);  // the bar's own symbols stay

    CLink link;
    bar = StartingBar();
    EXPECT_FALSE(CopyBarStyle(bar, link));
    EXPECT_EQ(bar.Color1, 0xFF102030u);
}

}  // namespace
}  // namespace lumora
