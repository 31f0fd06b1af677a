#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "document/BaseDocument.h"
#include "model/calendars/Calendar.h"
#include "platform/FileLock.h"

namespace lumora::test {
namespace {

TEST(BaseDocument, TheWrittenBaseOpensWithAProjectAndAWorkWeekCalendar) {
    TempDir dir;
    const std::wstring path = dir.File("BaseEng_3_5.vxd");
    WriteBaseDocument(path);
    CVexoDoc base;
    base.ReadOnly = true;
    ASSERT_TRUE(base.OnOpenDocument(path)) << ToUtf8(base.LastLoadError);
    ASSERT_NE(base.GetProject(0), nullptr);
    ASSERT_GE(base.Calendars().GetSize(), 2);
    auto* week = static_cast<CCalendar*>(base.Calendars().GetAt(0));
    EXPECT_EQ(week->WorkWeek.WorkDayCount, 5);
    EXPECT_GT(week->WorkWeek.Days[0].WorkSeconds, 0);
    auto* allDay = static_cast<CCalendar*>(base.Calendars().GetAt(1));
    EXPECT_EQ(allDay->FieldText(10), L"24/7");

    // A new document takes its calendars from the base.
    CVexoDoc doc;
    doc.OnNewDocument();
    doc.CopyFromBaseDocument(&base);
    EXPECT_GE(doc.Calendars().GetSize(), 2);
    base.OnCloseDocument();
}

}  // namespace
}  // namespace lumora::test
