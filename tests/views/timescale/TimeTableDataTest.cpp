#include <gtest/gtest.h>

#include "model/ArchiveFixture.h"
#include "platform/Exceptions.h"
#include "views/timescale/TimeTableData.h"

using namespace lumora;
using namespace lumora::test;

namespace {

std::unique_ptr<CGraphField> Field(int32_t no) {
    auto f = std::make_unique<CGraphField>();
    f->FieldNo = no;
    f->Fill.Color1 = 0xFF000000u + static_cast<uint32_t>(no);
    f->Flag11 = 0;
    f->Flag13 = 1;
    f->Number2 = 2.5 * no;
    f->Kind = 2;
    f->Text.SetSize(9.0f + static_cast<float>(no));
    f->Option = 7;
    f->FieldFilters.emplace_back(1, 3, L"Alue " + std::to_wstring(no));
    f->Properties.emplace_back(L"Colour", L"red");
    f->OverLoads = true;
    f->Scheduling = 40 + no;
    return f;
}

CGraphData Changed() {
    CGraphData d;
    d.ValueMin = -5;
    d.ValueMax = 250;
    d.PeriodUnit = 4;
    d.DisplayMode = 2;
    d.LayoutMode = 1;
    d.CumulativeMode = 2;
    d.ChartMode = 1;
    d.SelectionOnly = 1;
    for (int32_t no : {31, 7, 12}) d.Fields.push_back(Field(no));
    d.ValueFlags = 3;
    d.ValuesMode = 3;
    d.MatrixSwitch = 1;
    d.UnitAxis = 0;
    d.Line.Width = 2.0f;
    d.Text.SetSize(14.0f);
    d.GraphOption = 0;
    d.GraphMode = 1;
    d.GraphStyle = 4;
    d.ScaleMax = 90;
    d.ScaleMin = 10;
    d.ScaleStep = 20;
    d.GraphFill.Color2 = 0xFF010203u;
    d.GraphLine.Width = 3.0f;
    d.GraphText.SetSize(8.0f);
    d.SideBySide = 1;
    d.OnEachRow = 1;
    return d;
}

}  // namespace

TEST(TimeTableData, NewRecordsHoldTheirDefaults) {
    CGraphData d;
    EXPECT_EQ(d.ValueMin, 0.0);
    EXPECT_EQ(d.ValueMax, 100.0);
    EXPECT_EQ(d.PeriodUnit, 6);
    EXPECT_EQ(d.FieldCount(), 0);
    EXPECT_EQ(d.Rebuild, 1);
    EXPECT_EQ(d.MatrixOption1, 1);
    EXPECT_EQ(d.MatrixOption2, 1);
    EXPECT_EQ(d.GraphOption, 1);
    EXPECT_EQ(d.GraphStyle, 2);
    CGraphField f;
    EXPECT_EQ(f.Flag11, 1);
    EXPECT_EQ(f.Option, 1);
    EXPECT_EQ(f.Scheduling, -1);
    EXPECT_EQ(f.Fill.Kind, 1);
    EXPECT_EQ(f.Fill.Color1, 0xFF5F9EA0u);
}

TEST(TimeTableData, GraphRecordsRoundTripByRevision) {
    struct Case {
        int revision;
        bool streams;
        bool text, option, filters, properties, valueFlags, packed, styles, graphStyles;
    } cases[] = {
        {20, true, false, false, false, false, false, false, false, false},
        {22, true, false, false, false, false, false, false, true, false},
        {23, true, true, false, false, false, false, false, true, false},
        {24, true, true, false, false, false, false, false, true, true},
        {139, true, true, true, false, false, false, false, true, true},
        {168, true, true, true, false, false, false, false, true, true},
        {170, true, true, true, true, false, false, false, true, true},
        {186, true, true, true, true, false, false, false, true, true},
        {187, true, true, true, true, false, true, false, true, true},
        {189, true, true, true, true, false, true, true, true, true},
        {226, true, true, true, true, true, true, true, true, true},
        {406, true, true, true, true, true, true, true, true, true},
        // The options file links no streams: what they hold is skipped.
        {406, false, true, true, false, false, false, false, true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "revision " << k.revision << (k.streams ? " with" : " without") << " streams");
        CGraphData saved = Changed();
        CGraphData loaded;
        if (k.streams) {
            Image img = SaveImage(k.revision, [&](CVexoArchive& ar) { saved.Serialize(ar); });
            LoadImage(img, [&](CVexoArchive& ar) { loaded.Serialize(ar); });
        } else {
            CVexoArchive out;
            out.SetRevision(k.revision);
            saved.Serialize(out);
            CVexoArchive in(out.Bytes().data(), out.Bytes().size());
            in.SetRevision(k.revision);
            loaded.Serialize(in);
            EXPECT_EQ(in.Remaining(), 0u);
        }
        const CGraphData fresh;
        const CGraphField plain;
        EXPECT_EQ(loaded.ValueMin, -5);
        EXPECT_EQ(loaded.ValueMax, 250);
        EXPECT_EQ(loaded.PeriodUnit, 4);
        EXPECT_EQ(loaded.DisplayMode, 2);
        EXPECT_EQ(loaded.LayoutMode, 1);
        EXPECT_EQ(loaded.CumulativeMode, 2);
        EXPECT_EQ(loaded.ChartMode, 1);
        EXPECT_EQ(loaded.SelectionOnly, 1);
        EXPECT_EQ(loaded.PendingRefresh, 1);
        ASSERT_EQ(loaded.FieldCount(), 3);
        const int32_t order[] = {31, 7, 12};
        for (int i = 0; i < 3; ++i) {
            const CGraphField& f = *loaded.GetField(i);
            EXPECT_EQ(f.FieldNo, order[i]);
            EXPECT_EQ(f.Fill.Color1, 0xFF000000u + static_cast<uint32_t>(order[i]));
            EXPECT_EQ(f.Flag11, 0);
            EXPECT_EQ(f.Flag13, 1);
            EXPECT_EQ(f.Number2, 2.5 * order[i]);
            EXPECT_EQ(f.Kind, 2);
            EXPECT_FLOAT_EQ(f.Text.Size, k.text ? 9.0f + static_cast<float>(order[i]) : plain.Text.Size);
            EXPECT_EQ(f.Option, k.option ? 7 : 1);
            if (k.filters) {
                ASSERT_EQ(f.FieldFilters.size(), 1u);
                EXPECT_EQ(f.FieldFilters[0].TextIndex, 3);
                EXPECT_EQ(f.FieldFilters[0].Text, L"Alue " + std::to_wstring(order[i]));
            } else {
                EXPECT_TRUE(f.FieldFilters.empty());
            }
            // The three members ride in the bag only on the way.
            ASSERT_EQ(f.Properties.size(), k.properties ? 1u : 0u);
            EXPECT_EQ(f.OverLoads, k.properties);
            EXPECT_EQ(f.Scheduling, k.properties ? 40 + order[i] : -1);
        }
        EXPECT_EQ(loaded.ValueFlags, k.valueFlags ? 3 : 0);
        EXPECT_EQ(loaded.ValuesMode, k.packed ? 3 : 0);
        EXPECT_EQ(loaded.MatrixSwitch, k.packed ? 1 : 0);
        EXPECT_EQ(loaded.UnitAxis, 0);
        EXPECT_FLOAT_EQ(loaded.Line.Width, k.styles ? 2.0f : fresh.Line.Width);
        EXPECT_FLOAT_EQ(loaded.Text.Size, k.styles ? 14.0f : fresh.Text.Size);
        EXPECT_EQ(loaded.GraphOption, 0);
        EXPECT_EQ(loaded.GraphMode, 1);
        EXPECT_EQ(loaded.GraphStyle, 4);
        EXPECT_EQ(loaded.ScaleMax, 90);
        EXPECT_EQ(loaded.ScaleMin, 10);
        EXPECT_EQ(loaded.ScaleStep, 20);
        EXPECT_EQ(loaded.GraphFill.Color2, 0xFF010203u);
        EXPECT_FLOAT_EQ(loaded.GraphLine.Width, k.graphStyles ? 3.0f : fresh.GraphLine.Width);
        EXPECT_FLOAT_EQ(loaded.GraphText.Size, k.graphStyles ? 8.0f : fresh.GraphText.Size);
        EXPECT_EQ(loaded.SideBySide, 1);
        EXPECT_EQ(loaded.FixedScale, 0);
        EXPECT_EQ(loaded.OnEachRow, 1);
        // The writer's bag is as it was.
        ASSERT_EQ(saved.GetField(0)->Properties.size(), 1u);
        EXPECT_EQ(saved.GetField(0)->Properties[0].Name.Str(), L"Colour");
    }
}

TEST(TimeTableData, TheFlagByteAndPackedWordLieInTheirStreams) {
    // Bytes that a record without fields writes over the same record without
    // revision streams, in the main archive and in the first stream.
    struct Case {
        int revision;
        size_t mainExtra, streamBytes;
    } cases[] = {{186, 0, 0}, {187, 1, 0}, {188, 5, 0}, {189, 5, 0}, {190, 0, 5}, {406, 0, 5}};
    CTimeTableData d;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.revision);
        Image img = SaveImage(k.revision, [&](CVexoArchive& ar) { d.Serialize(ar); });
        CVexoArchive flat;
        flat.SetRevision(k.revision);
        d.Serialize(flat);
        EXPECT_EQ(img.main.size(), flat.Bytes().size() + k.mainExtra);
        EXPECT_EQ(img.Stream(0).size(), k.streamBytes);
    }
}

TEST(TimeTableData, TheRestartUnitKeepsItsValueAndTheOtherTwoBits) {
    for (int32_t unit : {0, 1, 2, 4}) {
        for (int32_t other : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "unit " << unit << " other bits " << other);
            CTimeTableData d;
            d.ValuesMode = unit;
            d.MatrixSwitch = other;
            d.UnitAxis = static_cast<uint8_t>(1 - other);
            Image img = SaveImage(406, [&](CVexoArchive& ar) { d.Serialize(ar); });
            CTimeTableData loaded;
            LoadImage(img, [&](CVexoArchive& ar) { loaded.Serialize(ar); });
            EXPECT_EQ(loaded.ValuesMode, unit);
            EXPECT_EQ(loaded.MatrixSwitch, other);
            EXPECT_EQ(loaded.UnitAxis, 1 - other);
        }
    }
}

TEST(TimeTableData, AHugeFieldCountIsTheArchiveErrorAndReadsNoField) {
    CVexoArchive out;
    out.SetRevision(406);
    double range[] = {0, 100};
    int32_t ints[] = {6, 0, 0, 0, 0, 0, 0x7FFFFFFF};
    for (double v : range) out << v;
    for (int32_t v : ints) out << v;
    CVexoArchive in(out.Bytes().data(), out.Bytes().size());
    in.SetRevision(406);
    CTimeTableData d;
    d.Fields.push_back(Field(1));
    EXPECT_ANY_THROW(d.Serialize(in));
    EXPECT_EQ(d.FieldCount(), 0);
}

TEST(TimeTableData, CopiesTakeSettingsAndFieldsButKeepTheRangeAndFlags) {
    CGraphData source = Changed();
    source.GetField(0)->Number1 = 4;
    source.GetField(0)->Mark = 1;
    source.GetField(0)->Title = L"shown";
    CGraphData target;
    target.ValueMin = 1;
    target.ValueMax = 2;
    target.ValueFlags = 2;
    target.Fields.push_back(Field(99));
    target = source;
    EXPECT_EQ(target.ValueMin, 1);
    EXPECT_EQ(target.ValueMax, 2);
    EXPECT_EQ(target.ValueFlags, 2);
    EXPECT_EQ(target.ValuesMode, 0);
    EXPECT_EQ(target.PeriodUnit, 4);
    EXPECT_EQ(target.SelectionOnly, 1);
    EXPECT_FLOAT_EQ(target.Line.Width, 2.0f);
    // The graph's own members are not part of the copy.
    EXPECT_EQ(target.GraphStyle, 2);
    ASSERT_EQ(target.FieldCount(), 3);
    const CGraphField& f = *target.GetField(0);
    EXPECT_NE(&f, source.GetField(0));
    EXPECT_EQ(f.FieldNo, 31);
    EXPECT_EQ(f.Option, 7);
    EXPECT_EQ(f.Scheduling, 71);
    EXPECT_EQ(f.FieldFilters.size(), 1u);
    EXPECT_EQ(f.Properties.size(), 1u);
    EXPECT_EQ(f.Number1, 0);
    EXPECT_EQ(f.Number2, 0);
    EXPECT_EQ(f.Mark, 0);
    EXPECT_TRUE(f.Title.empty());
    EXPECT_FALSE(f.OverLoads);
}

TEST(TimeTableData, FieldIndexesOutsideTheListAreRefused) {
    CTimeTableData d;
    for (int32_t no : {1, 2, 3}) d.Fields.push_back(Field(no));
    EXPECT_THROW(d.GetField(-1), CInvalidArgException);
    EXPECT_THROW(d.GetField(3), CInvalidArgException);
    EXPECT_THROW(d.MoveFieldUp(0), CInvalidArgException);
    EXPECT_THROW(d.MoveFieldDown(2), CInvalidArgException);
    d.MoveFieldUp(2);
    d.MoveFieldDown(0);
    EXPECT_EQ(d.GetField(0)->FieldNo, 3);
    EXPECT_EQ(d.GetField(1)->FieldNo, 1);
    EXPECT_EQ(d.GetField(2)->FieldNo, 2);
}
