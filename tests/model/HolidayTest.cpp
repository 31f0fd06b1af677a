// Calendar exceptions and milestone lines.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/calendars/Calendar.h"
#include "model/records/FieldDef.h"
#include "model/core/Globals.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "platform/Resources.h"

namespace lumora::test {
namespace {

constexpr TimeValue H = 3600;
constexpr TimeValue D = 86400;
const TimeValue Mon = TIME::MakeTime(2024, 1, 8);

TEST(Holiday, ExceptionsRoundToDaysMilestonesDoNot) {
    CHoliday exception;
    EXPECT_EQ(exception.GetTypeCode(), DataType::Calendar);
    EXPECT_EQ(exception.ClampStart(Mon + 10 * H + 1800), Mon);
    EXPECT_EQ(exception.ClampFinish(Mon + 2 * D + 5 * H), Mon + 3 * D - 1);
    // A start after the finish is refused; a finish before the start
    // becomes the start.
    EXPECT_EQ(exception.ClampStart(Mon + 4 * D), Mon);
    EXPECT_EQ(exception.ClampFinish(Mon - D), Mon);

    CHoliday milestone;
    milestone.IsMilestone = 1;
    EXPECT_EQ(milestone.GetTypeCode(), DataType::Milestone);
    EXPECT_EQ(milestone.ClampStart(Mon + 10 * H + 1800), Mon + 10 * H + 1800);
    EXPECT_EQ(milestone.ClampFinish(Mon + 12 * H), Mon + 12 * H);
}

TEST(Holiday, TypingDatesKeepsTheLength) {
    CCalendar cal;
    cal.AddException(Mon, Mon + 2 * D, L"Three days");
    CHoliday& e = cal.GetException(0);
    std::wstring text = TIME::Format(Mon + 7 * D, L"%d.%m.%y");
    e.SetFieldText(10, text);
    EXPECT_EQ(e.StartDate, Mon + 7 * D);
    EXPECT_EQ(e.FinishDate, Mon + 10 * D - 1);
    text = TIME::Format(Mon, L"%d.%m.%y");
    // A finish before the start moves the start back by as much (from the
    // typed 00:00 to the old 23:59:59), rounded to its day.
    e.SetFieldText(11, text);
    EXPECT_EQ(e.StartDate, Mon - 3 * D);
    EXPECT_EQ(e.FinishDate, Mon + D - 1);
    EXPECT_TRUE(e.SetDateValue(10, Mon + 5 * D));
    EXPECT_EQ(e.StartDate, Mon + 5 * D);
    EXPECT_EQ(e.FinishDate, Mon + 9 * D - 1);
    EXPECT_EQ(e.FieldText(10), TIME::Format(Mon + 5 * D, ProgramDateFormat));
}

TEST(Holiday, IntervalFields) {
    CCalendar cal;
    cal.AddException(Mon, 0, L"Short day");
    CHoliday& e = cal.GetException(0);
    std::wstring text = L"13:00";
    e.SetFieldText(12, text);
    text = L"24:00";
    e.SetFieldText(13, text);
    EXPECT_EQ(e.WorkDay.WorkSeconds, 11 * H);
    EXPECT_EQ(e.FieldText(12), L"13:00 ");
    EXPECT_EQ(e.FieldText(13), L"24:00 ");
    EXPECT_EQ(cal.GetWorkTime(Mon, Mon + D), 11 * H);
    std::wstring columns, values;
    e.AppendSqlColumns(columns, values);
    EXPECT_EQ(columns, L",TIMES");
    EXPECT_EQ(values, L",'130000,235959'");
}

TEST_F(ModelTest, MilestoneLinks) {
    ASSERT_EQ(doc.GetDataArray(DataType::Milestone), &doc.Milestones());
    auto* line = static_cast<CHoliday*>(doc.Milestones().NewElement());
    doc.Milestones().InsertNamed(line);
    EXPECT_TRUE(line->IsMilestone);
    EXPECT_EQ(line->Document, &doc);
    line->StartDate = Mon + 9 * H;
    EXPECT_EQ(line->GetLinkedStart(), Mon + 9 * H);

    line->StartInd = CHoliday::LinkNow;
    const TimeValue before = TIME::Now();
    const TimeValue now = line->GetLinkedStart();
    EXPECT_GE(now, before);
    EXPECT_LE(now, TIME::Now());
    EXPECT_EQ(line->StartDate, now);  // stored as well
    EXPECT_FALSE(line->IsFieldEditable(10));

    // A task that does not exist gives no date.
    line->StartInd = CHoliday::LinkStartOfStartTask;
    line->StartTask = 4711;
    EXPECT_EQ(line->GetLinkedStart(), 0);
    EXPECT_EQ(line->FieldText(10), L"");
    line->StartInd = 9;
    EXPECT_EQ(line->GetLinkedStart(), 0);

    // Exceptions ignore link kinds.
    CHoliday exception;
    exception.Document = &doc;
    exception.StartDate = Mon;
    exception.StartInd = CHoliday::LinkNow;
    EXPECT_EQ(exception.GetLinkedStart(), Mon);
}

TEST_F(ModelTest, MilestoneNamesAreUnique) {
    CMilestoneArray& list = doc.Milestones();
    std::vector<std::wstring> names;
    for (const wchar_t* name : {L"A", L"A", L"A", L""}) {
        auto* line = static_cast<CHoliday*>(list.NewElement());
        line->Name = name;
        names.push_back(list.InsertNamed(line)->Name);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"A (1)", L"A (2)", L" (0)"}));
    EXPECT_NE(list.GetLine(0)->Id, list.GetLine(1)->Id);

    CMilestoneArray other;
    other.CopyFrom(list);
    ASSERT_EQ(other.GetSize(), 4);
    EXPECT_EQ(other.GetLine(1)->Name, L"A (1)");
    EXPECT_EQ(other.GetLine(1)->Document, nullptr);  // not pointing into the other document
}

TEST(Holiday, CopyAndAssignment) {
    CHoliday a;
    a.IsMilestone = 1;
    a.StartInd = 3;
    a.FinishInd = 4;
    a.Name = L"Line";
    a.Angle = 45;
    a.Box[2] = 7;
    CHoliday copy(a);
    EXPECT_EQ(copy.Name, L"Line");
    EXPECT_EQ(copy.Angle, 45);
    EXPECT_EQ(copy.Box[2], 7);
    EXPECT_EQ(copy.StartInd, 0);
    EXPECT_EQ(copy.FinishInd, 0);
    CHoliday assigned;
    assigned.Id = 12;
    assigned = a;
    EXPECT_EQ(assigned.StartInd, 3);
    EXPECT_EQ(assigned.FinishInd, 4);
    EXPECT_EQ(assigned.Id, 12);
}

TEST(Holiday, FieldCatalogueOfTheMilestoneList) {
    CMilestoneArray list;
    EXPECT_EQ(list.GetFieldCount(), 28);
    EXPECT_EQ(list.GetTypeCode(), DataType::Milestone);
    EXPECT_EQ(list.GetTableName(), L"VertArea");
    CFieldDef def;
    struct Row {
        int field;
        const wchar_t* code;
        int caption;
        CFieldDefBits bits;
        int width;
        const wchar_t* exportName;
    } rows[] = {
        {1, L"ID", 57671, 0x14000206, 255, L"UID"},       {9, L"Name", 57645, 0x10000013, 255, L""},
        {10, L"StartDate", 42, 0x1020020b, 255, L""},     {14, L"Fill", 437, 0x10040503, 50, L""},
        {25, L"Pred", 615, 0x10000413, 255, L"PredecessorUID"}, {27, L"", 34891, 0x10000a03, 0, L""},
    };
    for (const Row& r : rows) {
        list.GetFieldDef(r.field, &def);
        EXPECT_EQ(def.CodeName, r.code) << r.field;
        EXPECT_EQ(def.CaptionId, r.caption) << r.field;
        EXPECT_EQ(def.Flags & ~FieldBit::Shown, r.bits & ~FieldBit::Shown) << r.field;
        EXPECT_EQ(def.TextLength, r.width) << r.field;
        EXPECT_EQ(def.ProjectXmlName, r.exportName) << r.field;
    }
    // An object outside a collection answers for itself.
    CHoliday e;
    e.GetFieldDef(12, &def);
    EXPECT_EQ(def.Flags, 0x1020020bu);
    e.GetFieldDef(22, &def);
    EXPECT_EQ(def.Flags, 0u);
    e.IsMilestone = 1;
    e.StartInd = 2;
    e.GetFieldDef(10, &def);
    EXPECT_EQ(def.Flags, 0x1020060au);
    e.GetFieldDef(12, &def);
    EXPECT_EQ(def.Flags, 0u);
    e.GetFieldDef(22, &def);
    EXPECT_EQ(def.Flags, 0x10000413u);
    e.GetFieldDef(21, &def);
    EXPECT_EQ(def.TextLength, 32);
    EXPECT_EQ(list.GetValueCount(21), 5);
    EXPECT_EQ(e.GetValueCount(21), 3);
}

TEST(Holiday, ChoiceFields) {
    CHoliday h;
    std::wstring text;
    ASSERT_TRUE(h.GetValueText(24, 3, text));
    EXPECT_EQ(text, L"135\u00b0");
    EXPECT_EQ(h.FieldText(24), L"90\u00b0");
    EXPECT_EQ(h.GetValueCount(22), 9);
    text = LoadResString(34020);
    h.SetFieldText(22, text);
    EXPECT_EQ(h.StartInd, CHoliday::LinkNow);
    EXPECT_EQ(h.FieldText(22), LoadResString(34020));
    text = L"no such kind";
    h.SetFieldText(22, text);
    EXPECT_EQ(h.StartInd, CHoliday::LinkNow);
    text = LoadResString(479);
    h.SetFieldText(16, text);
    EXPECT_EQ(h.Field16Choice, 3);
    text = L"other";
    h.SetFieldText(16, text);
    EXPECT_EQ(h.Field16Choice, 0);
    h.Field19Choice = 2;
    h.SetFieldText(19, text);
    EXPECT_EQ(h.Field19Choice, 2);
    text = L"47.9";
    h.SetFieldText(24, text);
    EXPECT_EQ(h.Angle, 47);
    text = L"1";
    h.SetFieldText(27, text);
    EXPECT_EQ(h.FullVertArea, 1);

    h.Name = L"Handover";
    h.StartDate = Mon;
    h.FinishDate = Mon + D - 1;
    std::wstring label;
    h.GetLabel(label, 10);
    EXPECT_EQ(label, L"Handover  " + h.FieldText(10) + L"  " + h.FieldText(11));
}

TEST(Holiday, StyleEditsStampTheChange) {
    CHoliday h;
    h.Changed = 5;
    CFill blue;
    blue.SetColor(0xFF0000FFu);
    h.SetStyleOf(17, blue);
    EXPECT_GT(h.Changed, 5);
    EXPECT_EQ(h.Fill, blue);
    h.Changed = 5;
    {
        ValueGuard<bool> off(ChangeStamping, false);
        h.SetStyleOf(18, CText(20.0f, L"Courier"));
    }
    EXPECT_EQ(h.Changed, 5);
    EXPECT_EQ(h.Text.FaceName, L"Courier");
    h.Flags = CBaseData::FlagLocked;
    h.SetStyleOf(17, CFill());
    EXPECT_EQ(h.Fill, blue);
}

}  // namespace
}  // namespace lumora::test
