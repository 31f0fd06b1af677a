#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "TaskFixture.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/EffortPool.h"
#include "model/records/FieldDef.h"
#include "model/core/Globals.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class EffortPoolTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        pools().InitFieldDefs();
    }
    CEffortPoolArray& pools() { return doc.EffortPoolArray(); }
    CEffortPool* AddPool(const std::wstring& code, const std::wstring& name, CEffortPool* parent = nullptr) {
        CEffortPool* p = pools().CreateElement();
        p->EffortCode = code;
        p->EffortName = name;
        p->Parent = parent;
        pools().Insert(p, nullptr, nullptr, false);
        pools().RenumberOutline();
        return p;
    }
    static std::wstring Set(CBaseData& d, int field, const std::wstring& text) {
        std::wstring t = text;
        d.SetFieldText(field, t);
        return d.FieldText(field);
    }
};

TEST_F(EffortPoolTest, TheDocumentOwnsOneCollectionAnsweredForItsCode) {
    EXPECT_EQ(doc.GetDataArray(DataType::ProgressRow), &pools());
    EXPECT_EQ(pools().GetFieldCount(), 28);
    EXPECT_EQ(pools().GetTypeName(), L"Effort");
    EXPECT_EQ(pools().DateFormat, L"%d.%m.%y");
    CEffortPool* p = AddPool(L"EX", L"Excavation");
    std::wstring name;
    EXPECT_EQ(p->GetTypeCode(&name), DataType::ProgressRow);
    EXPECT_EQ(name, LoadResString(33974));
    EXPECT_STREQ(p->GetXmlName(), L"EffortPool");
    EXPECT_EQ(p->Font.FaceName, L"Arial");
    EXPECT_EQ(p->Font.Size, 11.0f);
    EXPECT_GT(p->Id, 0);
    // A made element not yet added belongs to the caller.
    const std::unique_ptr<CEffortPool> made(pools().CreateElement());
    EXPECT_NE(made->Id, p->Id);
    // The option lists of the base fields: the calendars and the units.
    EXPECT_EQ(pools().GetValueCount(BaseField::CalendarUID), 1);
    EXPECT_EQ(pools().GetValueCount(BaseField::DurUnit), 8);
}

TEST_F(EffortPoolTest, CatalogueRows) {
    struct Row {
        int field;
        const wchar_t* name;
        int caption;
        int kind;
        int width;
        CFieldDefBits flags;
        const wchar_t* xml;
    };
    const Row rows[] = {
        {9, L"EffortCode", 66, 0, 255, 0x10000013, L""},   {10, L"EffortName", 57645, 0, 255, 0x10002113, L"Name"},
        {11, L"Amount", 180, 4, 255, 0x10000207, L""},     {12, L"Unit", 435, 4, 16, 0x10000013, L""},
        {13, L"Hours", 221, 4, 255, 0x10000207, L""},      {14, L"UnitHour", 34125, 4, 255, 0x14000206, L""},
        {15, L"DayCapac", 181, 4, 255, 0x14000207, L""},   {16, L"HourCapac", 182, 4, 255, 0x14000207, L""},
        {17, L"Cost", 569, 8, 255, 0x10000227, L""},       {18, L"HourCost", 220, 8, 255, 0x10000227, L""},
        {19, L"UnitCost", 219, 8, 255, 0x10000227, L""},   {20, L"Duration", 183, 4, 255, 0x10001207, L"Duration"},
        {21, L"EarlyStart", 178, 3, 8, 0x1020020b, L""},   {22, L"EarlyFinish", 179, 3, 8, 0x1040020b, L""},
        {23, L"LateStart", 155, 3, 8, 0x1020020b, L""},    {24, L"LateFinish", 156, 3, 8, 0x1040020b, L""},
        {25, L"EffortMemo", 436, 0, 255, 0x10000013, L""}, {26, L"Bar", 437, 2, 99, 0x10040503, L""},
        {27, L"Font", 38, 2, 50, 0x10020503, L""},
    };
    pools().SetFieldDecimals(11, 3);
    for (const Row& r : rows) {
        CFieldDef def;
        pools().GetFieldDef(r.field, &def);
        EXPECT_EQ(def.CodeName, r.name) << r.field;
        EXPECT_EQ(def.CaptionId, r.caption) << r.field;
        EXPECT_EQ(def.Group, r.kind) << r.field;
        EXPECT_EQ(def.TextLength, r.width) << r.field;
        EXPECT_EQ(def.Flags, r.flags) << r.field;
        EXPECT_EQ(def.ProjectXmlName, r.xml) << r.field;
    }
    CFieldDef def;
    pools().GetFieldDef(11, &def);
    EXPECT_EQ(def.Decimals, 3);
    // A definition filled for one field and reused for another keeps nothing.
    pools().GetFieldDef(20, &def);
    pools().GetFieldDef(9, &def);
    EXPECT_TRUE(def.ProjectXmlName.empty());
    // The base fields: every one offered but the fill.
    pools().GetFieldDef(BaseField::BGStyle, &def);
    EXPECT_EQ(def.Flags & FieldBit::Shown, 0u);
    pools().GetFieldDef(BaseField::ID, &def);
    EXPECT_NE(def.Flags & FieldBit::Shown, 0u);
    EXPECT_FALSE(pools().IsFieldShown(BaseField::BGStyle, nullptr));
    EXPECT_TRUE(pools().IsFieldShown(25, nullptr));
}

TEST_F(EffortPoolTest, DefaultColumns) {
    std::vector<DefaultColumn> cols;
    pools().GetDefaultColumns(cols, false);
    const std::vector<std::pair<int, int>> expected = {{0, 40},  {1, 40},  {9, 40},  {10, 100}, {19, 40},
                                                       {12, 40}, {18, 40}, {17, 60}};
    ASSERT_EQ(cols.size(), expected.size());
    for (size_t i = 0; i < cols.size(); ++i) {
        EXPECT_EQ(cols[i].field, expected[i].first) << i;
        EXPECT_EQ(cols[i].width, expected[i].second) << i;
    }
    pools().GetDefaultColumns(cols, true);
    ASSERT_EQ(cols.size(), 1u);
    EXPECT_EQ(cols[0].field, 0);
}

TEST_F(EffortPoolTest, EveryFieldIsShownAndSetOnItsOwn) {
    CEffortPool* p = AddPool(L"EX", L"Excavation");
    p->DurationUnit = DurationUnit::Day;
    for (int f = 11; f <= 20; ++f) pools().SetFieldDecimals(f, 2);
    pools().SetFieldDecimals(11, 1);
    struct Case {
        int field;
        const wchar_t* typed;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {9, L"MS", L"MS"},
        {10, L"Masonry", L"Masonry"},
        {11, L"12.5", L"12.5"},
        {12, L"m3", L"m3"},
        {13, L"40", L"40.00"},
        {14, L"3.2", L"3.20"},
        // Stored, shown and set like the other numbers.
        {15, L"7", L"7.00"},
        {16, L"1.5", L"1.50"},
        {17, L"2000", L"2 000.00"},
        {18, L"50", L"50.00"},
        {19, L"160", L"160.00"},
        {21, L"04.03.24", L"04.03.24"},
        {22, L"08.03.24", L"08.03.24"},
        {23, L"05.03.24", L"05.03.24"},
        {24, L"11.03.24", L"11.03.24"},
        {25, L"dry weather only", L"dry weather only"},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> before;
        for (int f = 0; f < CEffortPool::kFieldCount; ++f) before.push_back(p->FieldText(f));
        EXPECT_EQ(Set(*p, c.field, c.typed), c.shown) << c.field;
        // Nothing else follows the field.
        for (int f = 9; f < CEffortPool::kFieldCount; ++f) {
            if (f == c.field) continue;
            EXPECT_EQ(p->FieldText(f), before[static_cast<size_t>(f)]) << c.field << " changed " << f;
        }
    }
    // A duration in the pool's unit (the unit's name may follow).
    EXPECT_EQ(Set(*p, 20, L"3").rfind(L"3.00", 0), 0u) << p->FieldText(20);
    EXPECT_DOUBLE_EQ(p->Amount.Value, 12.5);
    EXPECT_DOUBLE_EQ(p->DayCapac.Value, 7);
    EXPECT_DOUBLE_EQ(p->HourCapac.Value, 1.5);
    EXPECT_DOUBLE_EQ(p->Cost.Value, 2000);
    EXPECT_EQ(p->Duration.Seconds, 3 * 28800);
    EXPECT_EQ(p->EffortMemo, L"dry weather only");
    EXPECT_EQ(p->GetStart(), At(2024, 3, 4));
    EXPECT_EQ(p->GetFinish(), At(2024, 3, 8));
    EXPECT_EQ(p->GetDateValue(23), At(2024, 3, 5));
    EXPECT_EQ(p->GetDuration().Seconds, 3 * 28800);
    // Numbers come as they are stored, not as their rounded text.
    Set(*p, 11, L"12.46");
    EXPECT_DOUBLE_EQ(p->GetFieldValue(11), 12.46);
    EXPECT_DOUBLE_EQ(p->GetFieldValue(17), 2000);
    EXPECT_DOUBLE_EQ(p->GetFieldValue(20), 3);
    // A date below 1 shows nothing; a text that is no date clears it.
    EXPECT_TRUE(Set(*p, 21, L"").empty());
    EXPECT_EQ(p->EarlyStart, 0);
    p->SetDateValue(22, At(2024, 4, 2));
    EXPECT_EQ(p->FieldText(22), L"02.04.24");
    p->SetFieldValue(15, 4);
    EXPECT_DOUBLE_EQ(p->DayCapac.Value, 4);
    EXPECT_FALSE(std::isnan(p->GetFieldValue(15)));
    p->SetFieldValue(13, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(p->Hours.Value, 0.0);
}

TEST_F(EffortPoolTest, StylesAndTheirTexts) {
    CEffortPool* p = AddPool(L"EX", L"Excavation");
    CEffortPool* q = AddPool(L"FO", L"Formwork");
    q->Bar.Color1 = 0xFF112233u;
    q->Font.Size = 14.0f;
    EXPECT_TRUE(p->CopyStyleFrom(q, CEffortPool::BarField));
    EXPECT_EQ(p->Bar.Color1, 0xFF112233u);
    EXPECT_TRUE(p->CopyStyleFrom(q, CEffortPool::FontField));
    EXPECT_EQ(p->Font.Size, 14.0f);
    // A style's text form round trips through its field.
    const std::wstring bar = q->FieldText(CEffortPool::BarField);
    const std::wstring font = q->FieldText(CEffortPool::FontField);
    CEffortPool* r = AddPool(L"RE", L"Rebar");
    Set(*r, CEffortPool::BarField, bar);
    Set(*r, CEffortPool::FontField, font);
    EXPECT_EQ(r->FieldText(CEffortPool::BarField), bar);
    EXPECT_EQ(r->Font.Size, 14.0f);
    CBar gotBar;
    r->GetStyleOf(CEffortPool::BarField, gotBar);
    EXPECT_EQ(gotBar.Color1, 0xFF112233u);
    CText t;
    t.Size = 9.0f;
    r->SetStyleOf(CEffortPool::FontField, t);
    EXPECT_EQ(r->Font.Size, 9.0f);
    EXPECT_EQ(r->GetTextStyle(), &r->Font);
    EXPECT_EQ(r->GetFillStyle(), &r->Bar);
}

TEST_F(EffortPoolTest, RelatedToTasksByCodeAndToEffortsByLink) {
    CEffortPool* pool = AddPool(L"AB", L"Anchor bolts");
    CEffortPool* other = AddPool(L"CD", L"Concrete");
    CTask* task = AddTask(L"Foundations");
    CTask* bare = AddTask(L"Roof");
    auto* e = static_cast<CEffort*>(project->Efforts.NewElement());
    project->Efforts.AddEffort(e);
    e->EffortCode = L"ab";
    task->Efforts.push_back(e);
    e->EffortPool = other;
    EXPECT_TRUE(pool->IsRelatedTo(DataType::Task, task, 0, 0));
    EXPECT_FALSE(other->IsRelatedTo(DataType::Task, task, 0, 0));
    EXPECT_FALSE(pool->IsRelatedTo(DataType::Task, bare, 0, 0));
    EXPECT_TRUE(other->IsRelatedTo(DataType::Effort, e, 0, 0));
    EXPECT_FALSE(pool->IsRelatedTo(DataType::Effort, e, 0, 0));
    EXPECT_FALSE(pool->IsRelatedTo(DataType::Place, task, 0, 0));
    EXPECT_FALSE(pool->IsRelatedTo(DataType::Task, nullptr, 0, 0));
    EXPECT_EQ(pools().FindByCode(L"cd"), other);
    EXPECT_EQ(pools().FindByCode(L"XY"), nullptr);
}

TEST_F(EffortPoolTest, Labels) {
    CEffortPool* parent = AddPool(L"G", L"Ground");
    CEffortPool* p = AddPool(L"EX", L"Excavation", parent);
    p->DurationUnit = DurationUnit::Day;
    p->Duration = CPeriod(int64_t{2 * 28800});
    p->EarlyStart = At(2024, 3, 4);
    p->EarlyFinish = At(2024, 3, 5);
    ASSERT_EQ(p->OutlineNumber, L"1.1");
    const std::wstring dur = p->FieldText(20);
    struct Case {
        int mode;
        std::wstring text;
    };
    const Case cases[] = {
        {0, L"EX  Excavation  " + dur + L"  04.03.24  05.03.24"},
        {1, L"1.1  Excavation  " + dur + L"  04.03.24"},
        {2, L"1.1  Excavation  04.03.24"},
        {3, L"1.1  Excavation"},
        {10, L"1.1  Excavation  " + dur + L"  04.03.24  05.03.24"},
        {11, L"EX  Excavation  " + dur},
        {12, L"EX  Excavation"},
        {4, L""},
    };
    for (const Case& c : cases) {
        std::wstring text = L"stale";
        p->GetLabel(text, c.mode);
        EXPECT_EQ(text, c.text) << c.mode;
    }
}

TEST_F(EffortPoolTest, StoredPoolsComeBackWithEveryValue) {
    CEffortPool* g = AddPool(L"G", L"Ground");
    CEffortPool* p = AddPool(L"EX", L"Excavation", g);
    p->Amount.Value = 12.5;
    p->Unit = L"m3";
    p->Hours.Value = 40;
    p->UnitHour.Value = 3.2;
    p->DayCapac.Value = 7;
    p->HourCapac.Value = 1.5;
    p->HourCost.Value = 50;
    p->UnitCost.Value = 160;
    p->Cost.Value = 2000;
    p->Duration.Seconds = int64_t{0x7fffffff} + 1000;  // beyond what a record holds
    p->EarlyStart = At(2024, 3, 4);
    p->EarlyFinish = At(2024, 3, 8);
    p->LateStart = At(2024, 3, 5);
    p->LateFinish = At(2024, 3, 11);
    p->EffortMemo = L"dry weather only";
    p->Bar.Color1 = 0xFF112233u;
    p->Font.Size = 14.0f;
    p->Font.FaceName = L"Serif";
    g->Amount.Value = std::numeric_limits<double>::quiet_NaN();

    const Image img = SaveImage(406, [&](CVexoArchive& ar) { pools().SerializeAll(ar); });
    CVexoDocBase other;
    CEffortPoolArray& back = other.EffortPoolArray();
    LoadImage(img, [&](CVexoArchive& ar) { back.SerializeAll(ar); });
    ASSERT_EQ(back.GetSize(), 2);
    CEffortPool* q = back.FindByCode(L"EX");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->EffortName, L"Excavation");
    EXPECT_DOUBLE_EQ(q->Amount.Value, 12.5);
    EXPECT_EQ(q->Unit, L"m3");
    EXPECT_DOUBLE_EQ(q->Hours.Value, 40);
    EXPECT_DOUBLE_EQ(q->UnitHour.Value, 3.2);
    EXPECT_DOUBLE_EQ(q->DayCapac.Value, 7);
    EXPECT_DOUBLE_EQ(q->HourCapac.Value, 1.5);
    EXPECT_DOUBLE_EQ(q->HourCost.Value, 50);
    EXPECT_DOUBLE_EQ(q->UnitCost.Value, 160);
    EXPECT_DOUBLE_EQ(q->Cost.Value, 2000);
    EXPECT_EQ(q->Duration.Seconds, 0x7fffffff);
    EXPECT_EQ(q->EarlyStart, At(2024, 3, 4));
    EXPECT_EQ(q->EarlyFinish, At(2024, 3, 8));
    EXPECT_EQ(q->LateStart, At(2024, 3, 5));
    EXPECT_EQ(q->LateFinish, At(2024, 3, 11));
    EXPECT_EQ(q->EffortMemo, L"dry weather only");
    EXPECT_EQ(q->Bar.Color1, 0xFF112233u);
    EXPECT_EQ(q->Font.Size, 14.0f);
    EXPECT_EQ(q->Font.FaceName, L"Serif");
    EXPECT_EQ(q->OutlineNumber, L"1.1");
    CEffortPool* h = back.FindByCode(L"G");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Amount.Value, 0.0);
}

TEST_F(EffortPoolTest, TheStateImageRestoresThePools) {
    CEffortPool* g = AddPool(L"G", L"Ground");
    AddPool(L"EX", L"Excavation", g);
    g->DayCapac.Value = 5;
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { pools().SerializeState(ar); });
    g->DayCapac.Value = 9;
    g->EffortName = L"changed";
    LoadImage(img, [&](CVexoArchive& ar) { pools().SerializeState(ar); });
    ASSERT_EQ(pools().GetSize(), 2);
    CEffortPool* back = pools().FindByCode(L"G");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->EffortName, L"Ground");
    EXPECT_DOUBLE_EQ(back->DayCapac.Value, 5);
    CEffortPool* child = pools().FindByCode(L"EX");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Parent, back);
    // The image holds the pools alone: the project's lists stay as they are.
    CTask* t = AddTask(L"Foundations");
    const Image again = SaveImage(406, [&](CVexoArchive& ar) { pools().SerializeState(ar); });
    LoadImage(again, [&](CVexoArchive& ar) { pools().SerializeState(ar); });
    EXPECT_EQ(project->Tasks.GetSize(), 1);
    EXPECT_EQ(project->Tasks.GetAt(0), t);
}

}  // namespace
