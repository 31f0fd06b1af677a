#include <gtest/gtest.h>

#include "GuiTestEnvironment.h"
#include "views/ViewStandIns.h"
#include "model/ArchiveFixture.h"
#include "model/records/FieldDef.h"
#include "model/core/Time.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"

using namespace lumora;
using namespace lumora::test;

namespace {

CTimeScaleData Changed() {
    CTimeScaleData d;
    d.Rows[0] = TimeScaleRow(7, 2, 13);
    d.Rows[1] = TimeScaleRow(0, 1, 0);
    d.Rows[2] = TimeScaleRow(8, 1, 13);
    d.CountAxisRows();
    d.DisplayFlags = 0x12345;
    d.RowLineInterval = 3;
    d.RowLine.Color = 0xFF112233u;
    d.AxisText.SetSize(14);
    d.AxisBackground.SetColor(0xFF445566u);
    d.AxisFrameLine.Width = 2;
    d.LegendBackground.SetColor(0xFF778899u);
    d.SeparateBars = 0;
    d.ReservedFlag = 0;
    d.BandMode = 3;
    return d;
}

TEST(TimeScaleDataArchive, RoundTripsByRevisionAndRevisionStreams) {
    struct Case {
        int revision;
        bool streams;
        bool legend, separate, band;
    } cases[] = {
        {13, true, false, true, false},
        {14, true, true, true, false},
        {160, true, true, true, false},
        {406, true, true, true, true},
        // An image without revision streams (undo images, view files) keeps
        // what only the streams hold.
        {406, false, true, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "revision " << k.revision << (k.streams ? " with" : " without") << " streams");
        CTimeScaleData saved = Changed();
        saved.BandMode = 3;
        CTimeScaleData loaded;
        loaded.BandMode = 1;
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
        // The rows in use come back one after the other.
        EXPECT_EQ(loaded.AxisRowCount, 2);
        EXPECT_EQ(loaded.Rows[0], TimeScaleRow(7, 2, 13));
        EXPECT_EQ(loaded.Rows[1], TimeScaleRow(8, 1, 13));
        EXPECT_EQ(loaded.Rows[2].Unit, 0);
        EXPECT_EQ(loaded.DisplayFlags, 0x12345u);
        EXPECT_EQ(loaded.RowLineInterval, 3);
        EXPECT_EQ(loaded.RowLine.Color, 0xFF112233u);
        EXPECT_FLOAT_EQ(loaded.AxisText.Size, 14);
        EXPECT_EQ(loaded.AxisBackground.Color2, 0xFF445566u);
        EXPECT_FLOAT_EQ(loaded.AxisFrameLine.Width, 2);
        EXPECT_EQ(loaded.SeparateBars, 0);
        EXPECT_EQ(loaded.ReservedFlag, 0);
        EXPECT_EQ(loaded.LegendBackground.Color2, k.legend ? 0xFF778899u : CTimeScaleData().LegendBackground.Color2);
        EXPECT_EQ(loaded.BandMode, k.band ? 3 : 1);
    }
}

TEST(TimeScaleDataArchive, CountsOutsideTheSixRowsStoreAndLoadNone) {
    CTimeScaleData d;
    d.AxisRowCount = 7;
    CVexoArchive out;
    d.Serialize(out);
    EXPECT_EQ(d.AxisRowCount, 0);
    CTimeScaleData loaded;
    CVexoArchive in(out.Bytes().data(), out.Bytes().size());
    loaded.Serialize(in);
    for (const auto& r : loaded.Rows) EXPECT_EQ(r.Unit, 0);
    EXPECT_EQ(in.Remaining(), 0u);

    // A damaged count reads no rows.
    CTimeScaleData three;
    CVexoArchive out3;
    three.Serialize(out3);
    std::vector<uint8_t> bytes = out3.Bytes();
    CVexoArchive probe;
    CBaseData().Serialize(probe);
    three.AxisText.SerializeStyle(probe);
    three.RowLine.SerializeStyle(probe);
    three.AxisBackground.SerializeStyle(probe);
    three.AxisFrameLine.SerializeStyle(probe);
    size_t at = probe.Bytes().size();
    ASSERT_EQ(bytes[at], 3);
    bytes[at] = 9;
    CVexoArchive damaged(bytes.data(), bytes.size());
    CTimeScaleData read;
    read.Serialize(damaged);
    EXPECT_EQ(read.AxisRowCount, 0);
    for (const auto& r : read.Rows) EXPECT_EQ(r.Unit, 0);
}

TEST(TimeScaleDataFields, ChoicesTextsAndCounts) {
    CTimeScaleData d;
    std::wstring t;
    // Choices 8 and 9 store the same option index; each shows itself.
    d.ApplyAxisChoice(0, 9);
    EXPECT_EQ(d.Rows[0].Option, 8);
    d.GetFieldText(11, t);
    std::wstring nine, eight;
    d.GetValueText(11, 9, nine);
    d.GetValueText(11, 8, eight);
    EXPECT_EQ(t, nine);
    d.ApplyAxisChoice(0, 8);
    d.GetFieldText(11, t);
    EXPECT_EQ(t, eight);
    EXPECT_NE(eight, nine);
    // The default second row shows choice 5 until it is chosen again.
    d.GetFieldText(12, t);
    std::wstring five;
    d.GetValueText(12, 5, five);
    EXPECT_EQ(t, five);

    // Setting a row by its choice text.
    std::wstring hours;
    d.GetValueText(13, 14, hours);
    d.SetFieldText(13, hours);
    EXPECT_EQ(d.Rows[2].Unit, 8);
    std::wstring bogus = L"no such choice";
    d.SetFieldText(13, bogus);
    EXPECT_EQ(d.Rows[2].Unit, 8);

    // The progress-line choice toggles its flag.
    std::wstring progress;
    d.GetValueText(17, 8, progress);
    ASSERT_FALSE(progress.empty());
    uint32_t flags = d.DisplayFlags;
    d.SetFieldText(17, progress);
    EXPECT_EQ(d.DisplayFlags, flags ^ 0x4000u);
    d.SetFieldText(17, progress);
    EXPECT_EQ(d.DisplayFlags, flags);

    std::wstring three;
    d.GetValueText(18, 3, three);
    d.SetFieldText(18, three);
    EXPECT_EQ(d.RowLineInterval, 3);

    EXPECT_EQ(d.GetValueCount(11), 25);
    EXPECT_EQ(d.GetValueCount(17), 9);
    EXPECT_EQ(d.GetValueCount(18), 11);
    EXPECT_EQ(d.GetValueCount(19), 0);
    EXPECT_FALSE(d.GetValueText(19, 0, t));
    EXPECT_EQ(d.GetFieldCount(), 23);

    CFieldDef def;
    d.GetFieldDef(14, &def);
    EXPECT_EQ(def.Caption.substr(0, 3), L"4. ");
    EXPECT_EQ(def.Flags, 0x10000413u);
    d.GetFieldDef(23, &def);
    EXPECT_EQ(def.Flags, 2u);

    // Rows in use among all six, a gap included.
    CTimeScaleData g;
    g.Rows[0].Unit = 2;
    g.Rows[1].Unit = 0;
    g.Rows[2].Unit = 6;
    EXPECT_EQ(g.CountAxisRows(), 2);
}

TEST(TimeScaleDataFields, RangeFieldsGoThroughTheOwnersView) {
    CTimeScale owner;
    FakeView view;
    CVexoDoc doc;
    view.Doc = &doc;
    owner.View = &view;
    view.Start = TIME::MakeTime(2024, 5, 6);
    view.End = TIME::MakeTime(2024, 6, 7);
    CTimeScaleData d;
    std::wstring t;
    d.GetFieldText(9, t);
    EXPECT_TRUE(t.empty());
    d.Owner = &owner;
    d.GetFieldText(9, t);
    EXPECT_EQ(t, L"06.05.24");
    d.GetFieldText(10, t);
    EXPECT_EQ(t, L"07.06.24");
    std::wstring bad = L"not a date";
    d.SetFieldText(9, bad);
    EXPECT_EQ(view.Start, TIME::MakeTime(2024, 5, 6));
    EXPECT_EQ(view.SliderUpdates, 0);
    d.SetDateValue(10, TIME::MakeTime(2024, 7, 1));
    EXPECT_EQ(view.End, TIME::MakeTime(2024, 7, 1));
    EXPECT_EQ(view.SliderUpdates, 1);
}

TEST(TimeScaleDataCopy, AssignmentLeavesTheBandModeAndOwner) {
    CTimeScaleData a = Changed();
    CTimeScaleData b;
    CTimeScale owner;
    b.Owner = &owner;
    b.BandMode = 2;
    b = a;
    EXPECT_EQ(b.BandMode, 2);
    EXPECT_EQ(b.Owner, &owner);
    EXPECT_EQ(b.DisplayFlags, a.DisplayFlags);
    EXPECT_EQ(b.Rows[2], a.Rows[2]);
    EXPECT_EQ(b.LegendBackground.Color2, a.LegendBackground.Color2);
    EXPECT_EQ(b.SeparateBars, 0);
}

}  // namespace
