// Stored layouts of model objects, outline items, field records,
// collections, partial images and field settings.
#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "ModelFixture.h"
#include "model/records/BaseHier.h"
#include "model/records/FieldDef.h"
#include "model/core/Values.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Messages.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr TimeValue kCreated = 1600000000;
constexpr TimeValue kChanged = 1600003600;

// The object of the golden fixture below.
void FillSample(CBaseData& d) {
    d.Id = 7;
    d.RowHeight = 18.0f;
    d.DurationUnit = 3;
    d.Created = kCreated;
    d.Changed = kChanged;
    d.CalendarId = 2;
    d.SetHyperLinks({CHyperLink(9, L"http://a")});
    d.SetQumoId(L"Q1");
    d.Properties = {StringData(L"Memo", L"x")};
    d.SetComments({CComment(10, L"note")});
    d.SetExtra18(5);
    d.Extra20 = true;
}

// CBaseData at revision 406, written by hand from the layout table.
Image GoldenObject() {
    Image img;
    img.revision = 406;
    img.main = B()
                   .i32(7)
                   .f32(18.0f)
                   .u8(0)
                   .i32(3)
                   .i64(kCreated)
                   .i64(kChanged)
                   .i32(2)
                   .i32(1)
                   .i32(9)
                   .str(L"http://a")
                   .objectFill()
                   .v;
    img.streams[CVexoArchive::Rev153] = B().str(L"Q1").i32(1).str(L"Memo").str(L"x").u8(1).v;
    img.streams[CVexoArchive::Rev200] = B().i32(1).i32(10).str(L"note").i32(5).v;
    return img;
}

void ExpectSameImage(const Image& a, const Image& b) {
    EXPECT_EQ(a.main, b.main);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(a.Stream(k), b.Stream(k)) << "revision archive " << k;
}

}  // namespace

TEST(ObjectLayout, GoldenFixtureLoadsAndSavesToTheSameBytes) {
    const Image golden = GoldenObject();
    CTestItem d;
    LoadImage(golden, [&](CVexoArchive& ar) { d.Serialize(ar); });
    EXPECT_EQ(d.Id, 7);
    EXPECT_FLOAT_EQ(d.RowHeight, 18.0f);
    EXPECT_EQ(d.DurationUnit, 3);
    EXPECT_EQ(d.Created, kCreated);
    EXPECT_EQ(d.Changed, kChanged);
    EXPECT_EQ(d.CalendarId, 2);
    ASSERT_EQ(d.HyperLinks().size(), 1u);
    EXPECT_EQ(d.HyperLinks()[0].Field, 9);
    EXPECT_EQ(d.HyperLinks()[0].Text, L"http://a");
    EXPECT_EQ(d.QumoId(), L"Q1");
    ASSERT_EQ(d.Properties.size(), 1u);
    EXPECT_EQ(d.Properties[0].Value, L"x");
    ASSERT_EQ(d.Comments().size(), 1u);
    EXPECT_EQ(d.Comments()[0].Text, L"note");
    EXPECT_EQ(d.Extra18(), 5);
    EXPECT_TRUE(d.Extra20);
    EXPECT_EQ(d.Fill().Kind, 4);

    ExpectSameImage(SaveImage(406, [&](CVexoArchive& ar) { d.Serialize(ar); }), golden);
}

TEST(ObjectLayout, RoundTripsWithTheFieldsOfEachRevision) {
    struct Row {
        int revision;
        bool rowHeight, comments, extra18;
    };
    const Row rows[] = {{170, false, false, false}, {196, false, false, false}, {280, true, true, true}, {406, true, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.revision);
        CTestItem src;
        FillSample(src);
        src.Hidden = 1;
        const Image img = SaveImage(r.revision, [&](CVexoArchive& ar) { src.Serialize(ar); });
        // The byte after the id and the row height is stored 0, and the
        // element stays hidden.
        ASSERT_GT(img.main.size(), 8u);
        EXPECT_EQ(img.main[8], 0);
        EXPECT_EQ(src.Hidden, 1);

        CTestItem dst;
        dst.Hidden = 1;
        dst.SetComments({CComment(1, L"kept")});
        dst.SetExtra18(99);
        LoadImage(img, [&](CVexoArchive& ar) { dst.Serialize(ar); });
        EXPECT_EQ(dst.Hidden, 0);
        EXPECT_EQ(dst.Id, 7);
        EXPECT_EQ(dst.CalendarId, 2);
        EXPECT_FLOAT_EQ(dst.RowHeight, r.rowHeight ? 18.0f : 0.0f);
        EXPECT_EQ(dst.HyperLinks().size(), 1u);
        EXPECT_EQ(dst.QumoId(), L"Q1");
        std::wstring memo;
        EXPECT_TRUE(dst.FindProperty(L"Memo", memo));
        EXPECT_EQ(memo, L"x");
        ASSERT_EQ(dst.Comments().size(), 1u);
        EXPECT_EQ(dst.Comments()[0].Text, r.comments ? L"note" : L"kept");
        EXPECT_EQ(dst.Extra18(), r.extra18 ? 5 : 99);
        EXPECT_TRUE(dst.Extra20);
        // Revision 170 keeps its properties in the main stream.
        EXPECT_EQ(img.Stream(CVexoArchive::Rev153).size(),
                  r.revision == 170 ? 4u + 2 * 2 + 1 : 4u + 2 * 2 + 4 + 4 + 4 * 2 + 4 + 2 + 1);
    }
}

// Whatever names a stored bag repeats, the loaded bag is what setting each
// record by name in turn gives, in small bags and large ones.
TEST(ObjectLayout, ALoadedBagIsWhatSettingEachRecordGives) {
    using Records = std::vector<std::pair<std::wstring, std::wstring>>;
    Records many;
    for (int k = 0; k < 60; ++k) many.emplace_back(L"N" + std::to_wstring(k % 45), std::to_wstring(k));
    Records manyDistinct;
    for (int k = 0; k < 60; ++k) manyDistinct.emplace_back(L"N" + std::to_wstring(k), std::to_wstring(k));
    const std::pair<const char*, Records> cases[] = {
        {"distinct", {{L"A", L"1"}, {L"B", L"2"}, {L"C", L"3"}}},
        {"one name twice", {{L"AxB", L"1"}, {L"AyB", L"2"}, {L"AxB", L"3"}}},
        {"alike but distinct", {{L"AxB", L"1"}, {L"AyB", L"2"}, {L"AzB", L"3"}, {L"", L"4"}}},
        {"empty name twice", {{L"", L"1"}, {L"Q", L"2"}, {L"", L"3"}}},
        {"large with repeats", many},
        {"large distinct", manyDistinct},
    };
    for (const auto& [name, records] : cases) {
        SCOPED_TRACE(name);
        CTestItem src;
        for (const auto& [key, value] : records) src.Properties.emplace_back(key, value);
        const Image img = SaveImage(406, [&](CVexoArchive& ar) { src.Serialize(ar); });
        CTestItem dst;
        LoadImage(img, [&](CVexoArchive& ar) { dst.Serialize(ar); });
        CTestItem expected;
        for (const auto& [key, value] : records) expected.SetProperty(key, value);
        Records got, want;
        for (const auto& p : dst.Properties) got.emplace_back(p.Name, p.Value);
        for (const auto& p : expected.Properties) want.emplace_back(p.Name, p.Value);
        EXPECT_EQ(got, want);
    }
}

TEST(ObjectLayout, PropertiesOfOldFilesAddToTheBagNewerOnesReplaceIt) {
    CTestItem src;
    src.Properties = {StringData(L"A", L"1"), StringData(L"B", L"2"), StringData(L"A", L"3")};
    for (int revision : {170, 172}) {
        SCOPED_TRACE(revision);
        const Image img = SaveImage(revision, [&](CVexoArchive& ar) { src.Serialize(ar); });
        CTestItem dst;
        dst.Properties = {StringData(L"Keep", L"k"), StringData(L"B", L"old")};
        LoadImage(img, [&](CVexoArchive& ar) { dst.Serialize(ar); });
        std::vector<std::pair<std::wstring, std::wstring>> got;
        for (const auto& p : dst.Properties) got.emplace_back(p.Name, p.Value);
        // A later entry of a name replaces the earlier one.
        if (revision == 170) {
            EXPECT_EQ(got, (decltype(got){{L"Keep", L"k"}, {L"B", L"2"}, {L"A", L"3"}}));
        } else {
            EXPECT_EQ(got, (decltype(got){{L"B", L"2"}, {L"A", L"3"}}));
        }
    }
}

TEST(ObjectLayout, CountLimitsRaiseTheFileException) {
    struct Case {
        const char* what;
        int revision;
        int stream;  // -1 main
        int count;
        bool fails;
    };
    const Case cases[] = {
        {"1000 hyperlinks", 406, -1, 1000, false}, {"1001 hyperlinks", 406, -1, 1001, true},
        {"1000 comments", 406, CVexoArchive::Rev200, 1000, false}, {"1001 comments", 406, CVexoArchive::Rev200, 1001, true},
        {"10000 properties", 406, CVexoArchive::Rev153, 10000, false},
        {"10001 properties", 406, CVexoArchive::Rev153, 10001, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestItem src;
        for (int k = 0; k < c.count; ++k) {
            if (c.stream == -1) src.HyperLinksForWrite().emplace_back(k, L"l");
            else if (c.stream == CVexoArchive::Rev200) src.CommentsForWrite().emplace_back(k, L"c");
            else src.Properties.emplace_back(std::to_wstring(k), L"p");
        }
        const Image img = SaveImage(c.revision, [&](CVexoArchive& ar) { src.Serialize(ar); });
        CTestItem dst;
        if (!c.fails) {
            LoadImage(img, [&](CVexoArchive& ar) { dst.Serialize(ar); });
            EXPECT_EQ(dst.HyperLinks().size() + dst.Comments().size() + dst.Properties.size(), static_cast<size_t>(c.count));
            continue;
        }
        try {
            LoadImage(img, [&](CVexoArchive& ar) { dst.Serialize(ar); }, false, false);
            ADD_FAILURE() << "no exception";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.GetCause(), CFileException::endOfFile);
            EXPECT_EQ(e.GetOsError(), -1);
        }
    }
}

TEST(ObjectLayout, MissingRevisionStreamsSkipTheirFieldsOnBothSides) {
    CTestItem src;
    FillSample(src);
    Image img = SaveImage(406, [&](CVexoArchive& ar) { src.Serialize(ar); });
    img.streams[CVexoArchive::Rev200].reset();
    CTestItem dst;
    dst.SetComments({CComment(1, L"kept")});
    dst.SetExtra18(99);
    LoadImage(img, [&](CVexoArchive& ar) { dst.Serialize(ar); });
    EXPECT_EQ(dst.Comments()[0].Text, L"kept");
    EXPECT_EQ(dst.Extra18(), 99);
    EXPECT_EQ(dst.QumoId(), L"Q1");

    // With Shift held only the main archive is read.
    CTestItem shifted;
    LoadImage(SaveImage(406, [&](CVexoArchive& ar) { src.Serialize(ar); }),
              [&](CVexoArchive& ar) { shifted.Serialize(ar); }, true, false);
    EXPECT_TRUE(shifted.QumoId().empty());
    EXPECT_EQ(shifted.HyperLinks().size(), 1u);

    // An image without links writes nothing of the revision ranges.
    CVexoArchive flat;
    src.Serialize(flat);
    CVexoArchive in(flat.Bytes());
    CTestItem back;
    back.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(back.QumoId().empty());
    EXPECT_EQ(back.CalendarId, 2);
}

TEST(ObjectLayout, OutlineItemsAddNumberAndCollapsedFlag) {
    CBaseHier h;
    h.Id = 3;
    h.OutlineNumber = L"1.2";
    h.IsCollapsed = true;
    CVexoArchive out;
    out.LinkAllToSelf();
    h.Serialize(out);
    const ByteVec tail = B().str(L"1.2").u8(1).v;
    ASSERT_GE(out.Bytes().size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), out.Bytes().end() - static_cast<std::ptrdiff_t>(tail.size())));
    CVexoArchive in(out.Bytes());
    in.LinkAllToSelf();
    CBaseHier back;
    back.Serialize(in);
    EXPECT_EQ(back.OutlineNumber, L"1.2");
    EXPECT_TRUE(back.IsCollapsed);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(SmallRecords, LayoutsAndPeriodLimit) {
    CVexoArchive out;
    CHyperLink h(4, L"u");
    CComment c(5, L"v");
    StringData s(L"n", L"w");
    CStringData3 s3;
    s3.Text1 = L"a";
    s3.Text2 = L"b";
    s3.Text3 = L"not stored";
    CPeriod p(static_cast<int64_t>(5));
    p.Seconds = 3000000000LL;
    CPeriod negative(-60);
    h.Serialize(out);
    c.Serialize(out);
    s.Serialize(out);
    s3.Serialize(out);
    out << p;
    out << negative;
    EXPECT_EQ(p.Seconds, 2147483647);
    const ByteVec expected = B()
                                 .i32(4)
                                 .str(L"u")
                                 .i32(5)
                                 .str(L"v")
                                 .str(L"n")
                                 .str(L"w")
                                 .str(L"a")
                                 .str(L"b")
                                 .i64(2147483647)
                                 .i64(-60)
                                 .v;
    EXPECT_EQ(out.Bytes(), expected);

    const ByteVec big = B().i64(5000000000LL).i64(-5).v;
    CVexoArchive in(big);
    CPeriod a, b;
    in >> a;
    in >> b;
    EXPECT_EQ(a.Seconds, 2147483647);
    EXPECT_EQ(b.Seconds, -5);
}

TEST(SmallRecords, IntegerArrays) {
    CVexoUIntArray u{1, 0xFFFFFFFFu};
    CVexoIntArray i{-1, 2, 3};
    CVexoArchive out;
    u.Serialize(out);
    i.Serialize(out);
    EXPECT_EQ(out.Bytes(), B().i32(2).u32(1).u32(0xFFFFFFFFu).i32(3).i32(-1).i32(2).i32(3).v);
    CVexoArchive in(out.Bytes());
    CVexoUIntArray u2{9, 9, 9};
    CVexoIntArray i2;
    u2.Serialize(in);
    i2.Serialize(in);
    EXPECT_EQ(u2, u);
    EXPECT_EQ(i2, i);
    // A count below 1 gives an empty array; one beyond the data raises.
    CVexoArchive neg(B().i32(-4).v);
    u2.Serialize(neg);
    EXPECT_TRUE(u2.empty());
    CVexoArchive tooMany(B().i32(3).u32(1).v);
    EXPECT_THROW(u2.Serialize(tooMany), CFileException);
}

// --- Field definitions ---

TEST(FieldRecord, StoredFormsByRevision) {
    CFieldDef def;
    def.Flags = 0x0000004000000013ULL;
    def.Caption = L"Cap";
    def.Decimals = 4;
    def.Group = 6;
    def.FieldInt1 = 11;
    def.FieldInt2 = 12;
    def.Description = L"  tip ";
    def.Properties = {StringData(L"Unit", L"kg")};
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { def.Serialize(ar); });
    EXPECT_EQ(img.main, B().u32(0x13).str(L"Cap").u8(4).v);
    EXPECT_EQ(img.Stream(CVexoArchive::Rev200), B().i32(11)
                                                   .i32(12)
                                                   .u64(0x0000004000000013ULL)
                                                   .i32(2)
                                                   .str(L"Unit")
                                                   .str(L"kg")
                                                   .str(L"Descr")
                                                   .str(L"  tip ")
                                                   .v);
    CFieldDef back;
    LoadImage(img, [&](CVexoArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.Flags, def.Flags);
    EXPECT_EQ(back.Caption, L"Cap");
    EXPECT_EQ(back.Decimals, 4);
    EXPECT_EQ(back.FieldInt1, 11);
    // The description travels as a property; "Descr" and "Unit" leave the bag.
    EXPECT_EQ(back.Description, L"tip");
    EXPECT_TRUE(back.Properties.empty());

    // The old form carries the group; files of 221 to 232 the whole word in
    // the main stream.
    const Image old = SaveImage(90, [&](CVexoArchive& ar) { def.Serialize(ar); });
    EXPECT_EQ(old.main, B().i32(0x13).str(L"Cap").i32(4).i32(6).v);
    Image mid;
    mid.revision = 225;
    mid.main = B().u32(0x13).str(L"").u8(1).u64(0x0008000000000013ULL).v;
    mid.streams[CVexoArchive::Rev200] = B().i32(0).i32(0).v;
    CFieldDef m;
    LoadImage(mid, [&](CVexoArchive& ar) { m.Serialize(ar); });
    EXPECT_EQ(m.Flags, 0x0008000000000013ULL);
    // Saving with such a revision writes what reading expects.
    const Image again = SaveImage(225, [&](CVexoArchive& ar) { m.Serialize(ar); });
    EXPECT_EQ(again.main, mid.main);
    EXPECT_EQ(again.Stream(CVexoArchive::Rev200), mid.Stream(CVexoArchive::Rev200));
}

// --- Collections ---

namespace {

class CollectionTest : public ModelTest {
protected:
    // A small collection with fields 0 to 2.
    void SetUp() override {
        ModelTest::SetUp();
        small = std::make_unique<CTestArray>(17, 3);
        small->Project = project;
        small->InitFieldDefs();
    }

    Image Golden() {
        Image img;
        img.revision = 406;
        img.main = B()
                       .i32(1)
                       .i32(3)
                       .u32(0x14000206)
                       .str(L"")
                       .u8(3)
                       .u32(0x04000006)
                       .str(L"Rivi X")
                       .u8(0)
                       // the element
                       .i32(1)
                       .f32(18.0f)
                       .u8(0)
                       .i32(0)
                       .i64(kCreated)
                       .i64(kChanged)
                       .i32(-1)
                       .i32(0)
                       .objectFill()
                       // date format and setting
                       .str(L"%d.%m.%y")
                       .i32(15)
                       .v;
        img.streams[CVexoArchive::Rev153] = B()
                                                .str(L"")
                                                .i32(0)
                                                .u8(0)  // the element
                                                .i32(3)
                                                .str(L"")
                                                .str(L"")
                                                .str(L"[1003]+1")
                                                .v;
        img.streams[CVexoArchive::Rev200] = B()
                                                .i32(0)
                                                .i32(0)
                                                .u64(0x14000206)
                                                .i32(0)  // record 1
                                                .i32(0)
                                                .i32(0)
                                                .u64(0x04000006)
                                                .i32(1)
                                                .str(L"Descr")
                                                .str(L"d")  // record 2
                                                .i32(0)
                                                .i32(0)  // the element
                                                .i32(3)
                                                .i32(-1)
                                                .str(L"")
                                                .i32(-1)
                                                .str(L"")
                                                .i32(-1)
                                                .str(L"")
                                                .i32(1)
                                                .u32(2)
                                                .v;
        return img;
    }

    std::unique_ptr<CTestArray> small;
};

}  // namespace

TEST_F(CollectionTest, GoldenFixtureLoadsAndSavesToTheSameBytes) {
    const Image golden = Golden();
    LoadImage(golden, [&](CVexoArchive& ar) { small->SerializeAll(ar); });
    ASSERT_EQ(small->GetSize(), 1);
    EXPECT_EQ(small->GetAt(0)->Id, 1);
    EXPECT_EQ(small->GetAt(0)->pArray, small.get());
    EXPECT_EQ(small->GetFieldDecimals(1), 3);
    EXPECT_EQ(small->UserFieldNames[2], L"Rivi X");
    EXPECT_EQ(small->Descriptions[2], L"d");
    EXPECT_EQ(small->Formulas[2], L"[1003]+1");
    EXPECT_EQ(small->LockedFields, CVexoUIntArray{2});
    EXPECT_FALSE(small->IsFieldEditable(2));

    small->GetAt(0)->Created = kCreated;
    ExpectSameImage(SaveImage(406, [&](CVexoArchive& ar) { small->SerializeAll(ar); }), golden);
}

TEST_F(CollectionTest, RoundTripsAtEachRevision) {
    struct Row {
        int revision;
        bool formulas, sourceFields;
    };
    const Row rows[] = {{170, true, false}, {196, true, false}, {280, true, true}, {406, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.revision);
        CTestArray src(17, 11);
        src.Project = project;
        src.InitFieldDefs();
        src.InitValueLists();
        src.AddItem(L"a");
        src.AddItem(L"b");
        src.MakeUniqueName(9, L"Nimi");
        src.SetFieldDecimals(10, 20);
        src.SetMasterFieldSetting(10, 1);
        src.Formulas[10] = L"[9]*2";
        src.SourceFields[9] = 10;
        src.PeriodExpressions[9] = L"month=now";
        src.ValueLists[0] = {L"x", L"y"};
        src.ValueLists[1] = {L""};
        src.DateFormat = L"%Y";
        src.Setting4 = 3;
        const Image img = SaveImage(r.revision, [&](CVexoArchive& ar) { src.SerializeAll(ar); });

        CTestArray dst(17, 11);
        dst.Project = project;
        dst.InitFieldDefs();
        dst.InitValueLists();
        dst.AddItem(L"gone");
        LoadImage(img, [&](CVexoArchive& ar) { dst.SerializeAll(ar); });
        ASSERT_EQ(dst.GetSize(), 2);
        EXPECT_EQ(dst.GetAt(1)->Id, 2);
        EXPECT_EQ(dst.GetAt(1)->Index, 1);
        EXPECT_EQ(dst.UserFieldNames[9], L"Nimi");
        EXPECT_EQ(dst.GetFieldDecimals(10), 16);
        EXPECT_EQ(dst.GetMasterFieldSetting(10), 1);
        EXPECT_EQ(dst.ValueLists[0], (std::vector<std::wstring>{L"x", L"y"}));
        // A list of one empty text is empty after loading.
        EXPECT_TRUE(dst.ValueLists[1].empty());
        EXPECT_EQ(dst.DateFormat, L"%Y");
        EXPECT_EQ(dst.Setting4, 3);
        EXPECT_EQ(dst.Formulas[10], r.formulas ? L"[9]*2" : L"");
        EXPECT_EQ(dst.SourceFields[9], r.sourceFields ? 10 : -1);
        EXPECT_EQ(dst.PeriodExpressions[9], r.sourceFields ? L"month=now" : L"");
    }
}

TEST_F(CollectionTest, ShiftHeldWhileLoadingDropsStoredFieldNames) {
    small->MakeUniqueName(2, L"Oma");
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { small->SerializeAll(ar); });
    ScriptedMessageHost host;
    host.shiftDown = true;
    CTestArray dst(17, 3);
    dst.Project = project;
    dst.InitFieldDefs();
    dst.MakeUniqueName(2, L"Before");
    LoadImage(img, [&](CVexoArchive& ar) { dst.SerializeAll(ar); });
    EXPECT_TRUE(dst.UserFieldNames[2].empty());
}

TEST_F(CollectionTest, OldFormulasAndSourceFieldsMoveTheirProjectFieldNumbers) {
    doc.Projects().FieldCount = 20;
    struct Row {
        int revision;
        const wchar_t* formula;
        int source;
    };
    const Row rows[] = {
        {300, L"[1014]+[1030]+[1030]+[5]", 1008 + 8},
        {353, L"[1008]+[1024]+[1030]+[5]", 1008 + 2},
        {360, L"[1012]+[1028]+[1030]+[5]", 1008},
        {370, L"[1003]+[1019]+[1030]+[5]", 1008},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.revision);
        small->Formulas[2] = L"[1003]+[1019]+[1030]+[5]";
        small->SourceFields[1] = 1008;
        const Image img = SaveImage(r.revision, [&](CVexoArchive& ar) { small->SerializeAll(ar); });
        LoadImage(img, [&](CVexoArchive& ar) { small->SerializeAll(ar); });
        EXPECT_EQ(small->Formulas[2], r.formula);
        EXPECT_EQ(small->SourceFields[1], r.source);
    }
}

TEST_F(CollectionTest, TaskRecordsOfOldFilesMoveTwoFieldsUp) {
    CTestArray tasks(DataType::Task, 600);
    tasks.Project = project;
    tasks.InitFieldDefs();
    for (int k : {477, 478, 597, 598, 599}) tasks.SetFieldDecimals(k, k % 10 + 1);
    const Image img = SaveImage(280, [&](CVexoArchive& ar) { tasks.SerializeAll(ar); });
    CTestArray dst(DataType::Task, 600);
    dst.Project = project;
    dst.InitFieldDefs();
    LoadImage(img, [&](CVexoArchive& ar) { dst.SerializeAll(ar); });
    EXPECT_EQ(dst.GetFieldDecimals(477), 8);
    EXPECT_EQ(dst.GetFieldDecimals(480), 9);   // record 478
    EXPECT_EQ(dst.GetFieldDecimals(478), 0);   // no record lands here
    EXPECT_EQ(dst.GetFieldDecimals(598), 9);   // records 598 and 599 stay
    EXPECT_EQ(dst.GetFieldDecimals(599), 10);  // (record 597 went here first)
    // Without the Rev275 stream nothing moves.
    Image plain = img;
    plain.streams[CVexoArchive::Rev275].reset();
    LoadImage(plain, [&](CVexoArchive& ar) { dst.SerializeAll(ar); });
    EXPECT_EQ(dst.GetFieldDecimals(478), 9);
}

TEST_F(CollectionTest, WithoutFieldDefinitionsNoRecordsAreWritten) {
    doc.WithoutFieldDefs = true;
    small->SetFieldDecimals(2, 5);
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { small->SerializeAll(ar); });
    EXPECT_EQ(img.main, B().i32(0).str(L"%d.%m.%y").i32(15).v);
    LoadImage(img, [&](CVexoArchive& ar) { small->SerializeAll(ar); });
    EXPECT_EQ(small->GetFieldDecimals(2), 5);
}

TEST_F(CollectionTest, PartialImagesRestoreTheSelectedElements) {
    for (int k = 0; k < 5; ++k) items.AddItem(L"n");
    std::vector<int> ids = {2, 4, 5};
    CVexoArchive out;
    out.LinkAllToSelf();
    items.SerializeItems(out, &ids);
    EXPECT_EQ(std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().begin() + 20), B().i32(3).i32(1).i32(2).i32(4).i32(5).v);
    for (CBaseData* d : items) d->DurationUnit = 6;
    {
        CVexoArchive in(out.Bytes());
        in.LinkAllToSelf();
        items.SerializeItems(in, &ids);
        EXPECT_EQ(in.Remaining(), 0u);
    }
    for (CBaseData* d : items) EXPECT_EQ(d->DurationUnit, (d->Id == 2 || d->Id == 4 || d->Id == 5) ? 0 : 6) << d->Id;

    // An image naming an element the collection lacks is refused before
    // anything is restored.
    CBaseData* five = items.FindById(5);
    items.Remove(five);
    delete five;
    for (CBaseData* d : items) d->DurationUnit = 6;
    CVexoArchive in(out.Bytes());
    in.LinkAllToSelf();
    EXPECT_THROW(items.SerializeItems(in, nullptr), CArchiveException);
    for (CBaseData* d : items) EXPECT_EQ(d->DurationUnit, 6);

    // The whole form: same count loads in place, another count rebuilds.
    CVexoArchive all;
    all.LinkAllToSelf();
    items.SerializeState(all);
    CTestArray other;
    other.AddItem();
    CVexoArchive back(all.Bytes());
    back.LinkAllToSelf();
    other.SerializeItems(back, nullptr);
    ASSERT_EQ(other.GetSize(), items.GetSize());
    EXPECT_EQ(other.FindById(4)->DurationUnit, 6);
}

// --- Field settings ---

TEST_F(CollectionTest, FieldSettingsBlocksByRevision) {
    struct Row {
        int revision;
        bool lists, formulas, sources;
    };
    const Row rows[] = {{135, false, false, false}, {136, true, false, false}, {170, true, false, false},
                        {171, true, true, false},   {205, true, true, false},  {206, true, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.revision);
        CTestArray src(17, 11);
        src.Project = project;
        src.InitFieldDefs();
        src.InitValueLists();
        src.ValueLists[3] = {L"Aa", L"aA", L"", L"b"};
        src.Formulas[9] = L"1+1";
        src.SourceFields[10] = 9;
        src.PeriodExpressions[10] = L"week=now";
        src.UserFieldNames[9] = L"Name";  // equals the caption: not stored
        src.MakeUniqueName(10, L"Määrä");
        const Image img = SaveImage(r.revision, [&](CVexoArchive& ar) { src.SerializeFieldSettings(ar, true); });

        CTestArray dst(17, 11);
        dst.Project = project;
        dst.InitFieldDefs();
        dst.InitValueLists();
        dst.ValueLists[5] = {L"old"};
        LoadImage(img, [&](CVexoArchive& ar) { dst.SerializeFieldSettings(ar, true); });
        EXPECT_TRUE(dst.UserFieldNames[9].empty());
        EXPECT_EQ(dst.UserFieldNames[10], L"Määrä");
        EXPECT_EQ(dst.ValueLists[3], r.lists ? (std::vector<std::wstring>{L"Aa", L"b"}) : std::vector<std::wstring>{});
        EXPECT_EQ(dst.ValueLists[5].empty(), r.lists);
        EXPECT_EQ(dst.Formulas[9], r.formulas ? L"1+1" : L"");
        EXPECT_EQ(dst.SourceFields[10], r.sources ? 9 : -1);
    }
}

TEST_F(CollectionTest, FieldSettingsNamesAndProjectRecords) {
    // Names are cleared first; a stored name equal to the field's caption
    // leaves it without one; a name another field shows gets " (1)".
    Image img;
    img.revision = 406;
    img.main = B().i32(3).u32(2).str(L"ID").u8(0).u32(2).str(L"ID").u8(0).v;
    img.streams[CVexoArchive::Rev200] = B().i32(0).i32(0).u64(2).i32(0).i32(0).i32(0).u64(2).i32(0).i32(0).v;
    small->MakeUniqueName(1, L"Before");
    LoadImage(img, [&](CVexoArchive& ar) { small->SerializeFieldSettings(ar, false); });
    EXPECT_TRUE(small->UserFieldNames[1].empty());
    EXPECT_EQ(small->UserFieldNames[2], L"ID (1)");

    CTestArray projects(DataType::Project, 500);
    projects.InitFieldDefs();
    for (int k : {429, 430, 498, 499}) projects.SetFieldDecimals(k, k % 7 + 1);
    const Image old = SaveImage(180, [&](CVexoArchive& ar) { projects.SerializeFieldSettings(ar, false); });
    CTestArray dst(DataType::Project, 500);
    dst.InitFieldDefs();
    LoadImage(old, [&](CVexoArchive& ar) { dst.SerializeFieldSettings(ar, false); });
    EXPECT_EQ(dst.GetFieldDecimals(429), 429 % 7 + 1);
    EXPECT_EQ(dst.GetFieldDecimals(431), 430 % 7 + 1);
    EXPECT_EQ(dst.GetFieldDecimals(430), 0);
    EXPECT_EQ(dst.GetFieldDecimals(499), 499 % 7 + 1);

    // A collection with fewer fields than the file keeps reading in step.
    CTestArray fewer(17, 5);
    fewer.InitFieldDefs();
    CTestArray more(17, 11);
    more.InitFieldDefs();
    more.Formulas[4] = L"7";
    more.Formulas[9] = L"9";
    const Image wide = SaveImage(406, [&](CVexoArchive& ar) { more.SerializeFieldSettings(ar, false); });
    LoadImage(wide, [&](CVexoArchive& ar) { fewer.SerializeFieldSettings(ar, false); });
    EXPECT_EQ(fewer.Formulas[4], L"7");
}
