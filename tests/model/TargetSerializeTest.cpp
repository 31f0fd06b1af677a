// A project's targets in the file: every target read is kept, so that the
// items and the current position that name targets by their place in the
// list keep pointing at them.
#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "model/schedule/resources/Target.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace lumora::test {
namespace {

TEST(TargetSerializeTest, ManyTargetsLoadWholeAndSaveBackToTheSameBytes) {
    CTgtArray targets;
    for (int i = 0; i < 150; ++i) targets.AddTarget(Format(L"Target %d", i + 1), i == 120);
    auto* item = new CTaskTgtItem;
    item->Target = 140;
    item->TaskId = 7;
    item->Values.Amount = 12;
    targets.TaskItems.Add(item);
    ASSERT_EQ(targets.CurrentTarget, 120);
    Image img = SaveImage(406, [&](CVexoArchive& ar) { targets.SerializeAll(ar); });

    CTgtArray back;
    LoadImage(img, [&](CVexoArchive& ar) { back.SerializeAll(ar); });
    ASSERT_EQ(back.GetSize(), 150);
    EXPECT_EQ(back.CurrentTarget, 120);
    EXPECT_TRUE(static_cast<CTgtInfo*>(back.GetAt(120))->Active);
    EXPECT_EQ(static_cast<CTgtInfo*>(back.GetAt(149))->Name, L"Target 150");
    ASSERT_EQ(back.TaskItems.GetSize(), 1);
    EXPECT_EQ(back.FindTaskTarget(140, 7)->Values.Amount, 12);
    Image again = SaveImage(406, [&](CVexoArchive& ar) { back.SerializeAll(ar); });
    EXPECT_EQ(again.main, img.main);
}

TEST(TargetSerializeTest, ACountBeyondTheBytesIsRefused) {
    B bytes;
    bytes.i32(1 << 30).i32(0).i32(0).i32(0);
    Image img;
    img.main = bytes.v;
    CTgtArray back;
    EXPECT_THROW(LoadImage(img, [&](CVexoArchive& ar) { back.SerializeAll(ar); }, false, false), CFileException);
    EXPECT_EQ(back.GetSize(), 0);
}

}  // namespace
}  // namespace lumora::test
