// A project's "{year}" and "{user}" placeholders.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/options/VexoData.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

class PlaceholdersTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        TIME::SetFixedNow(TIME::MakeTime(2027, 6, 15, 9));
    }
    void TearDown() override {
        Options().CurrentYear.clear();
        TIME::SetFixedNow(0);
        ModelTest::TearDown();
    }
};

}  // namespace

TEST_F(PlaceholdersTest, YearFromTheProjectTheOptionsOrTheClock) {
    const std::wstring now = L"2027";
    struct Case {
        const wchar_t* text1;
        const wchar_t* option;
        std::wstring year;
    } cases[] = {
        {L"2024", L"", L"2024"},
        {L"1999", L"2031", L"2031"},  // outside 2000..3000: the option
        {L"1999", L"", now},          // and without one, this year
        {L"", L"", now},
    };
    for (const Case& c : cases) {
        project->SummaryTask.ExtraForWrite().Text[0] = c.text1;
        Options().CurrentYear = c.option;
        std::wstring text = L"Plan {year}/{year}";
        project->ExpandPlaceholders(text);
        EXPECT_EQ(text, L"Plan " + c.year + L"/" + c.year) << c.text1 << " " << c.option;
    }
}

TEST_F(PlaceholdersTest, UserNameOnlyWhereAsked) {
    std::wstring text = L"by {user}";
    project->ExpandPlaceholders(text);
    EXPECT_EQ(text, L"by " + UserName());
    std::wstring plain = L"by {someone} [UserName]";
    project->ExpandPlaceholders(plain);
    EXPECT_EQ(plain, L"by {someone} [UserName]");
}

}  // namespace lumora::test
