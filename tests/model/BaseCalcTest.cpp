// Value blocks: derivations, accumulation, clamping and archive layouts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "ArchiveFixture.h"
#include "model/records/BaseCalc.h"
#include "model/core/ScalarValue.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr int64_t kDay = 28800;  // a working day of 8 hours
constexpr TimeValue k2100Mar1 = 4107542400;
constexpr TimeValue k2099Jun1 = 4083955200;

struct BlockValues {
    double amount = 0;
    int64_t dur = 0;
    double day = 0;
    double hour = 0;
};

BASECALC Block(const BlockValues& v) {
    BASECALC b;
    b.Amount = v.amount;
    b.Dur = v.dur;
    b.DayCapac = v.day;
    b.HourCapac = v.hour;
    return b;
}

}  // namespace

TEST(ValueBlock, ScalarValueOrZeroKeepsEveryOtherBitPattern) {
    // Only the no-value mark becomes +0.0; everything else, the signed zero,
    // infinities, subnormals, NaN and the mark's neighbours, is kept bit for
    // bit.
    const double inputs[] = {NoValue,
                             -0.0,
                             0.0,
                             1.5,
                             -7.25e3,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN(),
                             std::nextafter(NoValue, 0.0),
                             std::nextafter(NoValue, -1e300),
                             NoValue / 8};
    for (double v : inputs) {
        const double got = ScalarValueOrZero(v);
        const double want = v == NoValue ? 0.0 : v;
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << v;
    }
    EXPECT_FALSE(std::signbit(ScalarValueOrZero(NoValue)));
}

TEST(ValueBlock, DurationAmountAndCapacities) {
    struct Case {
        const char* what;
        BlockValues start;
        std::function<void(BASECALC&)> op;
        BlockValues expected;
    };
    const Case cases[] = {
        {"capacities from amount and duration", {40, 5 * kDay, 0, 0},
         [](BASECALC& b) {
             b.UpdateDayCapac();
             b.UpdateHourCapac();
         },
         {40, 5 * kDay, 8, 1}},
        {"day capacity from hours without duration", {0, 0, 0, 2}, [](BASECALC& b) { b.UpdateDayCapac(); }, {0, 0, 16, 2}},
        {"hour capacity from days without amount", {0, 3600, 16, 0}, [](BASECALC& b) { b.UpdateHourCapac(); }, {0, 3600, 16, 2}},
        {"day capacity sets the duration", {40, 0, 0, 0}, [](BASECALC& b) { EXPECT_TRUE(b.SetDayCapac(10)); },
         {40, 4 * kDay, 10, 1.25}},
        {"hour capacity sets the duration", {40, 0, 0, 0}, [](BASECALC& b) { EXPECT_TRUE(b.SetHourCapac(4)); },
         {40, 36000, 32, 4}},
        {"unchanged capacity answers false", {40, 100, 10, 0}, [](BASECALC& b) { EXPECT_FALSE(b.SetDayCapac(10)); },
         {40, 100, 10, 0}},
        {"no-value capacity is 0", {40, kDay, 0, 3},
         [](BASECALC& b) { b.SetDayCapac(NoValue); },
         {40, kDay, 0, 5}},
        {"amount keeping the hour capacity", {40, 5 * kDay, 8, 2},
         [](BASECALC& b) { EXPECT_TRUE(b.SetAmount(80, false, true)); },
         {80, 40 * 3600, 16, 2}},
        {"amount keeping the day capacity", {40, 0, 10, 0}, [](BASECALC& b) { b.SetAmount(20, false, true); },
         {20, 2 * kDay, 10, 0}},
        {"amount moving the capacities", {40, 5 * kDay, 8, 1}, [](BASECALC& b) { b.SetAmount(80, false, false); },
         {80, 5 * kDay, 16, 2}},
        {"no-value amount is 0", {40, 5 * kDay, 8, 1}, [](BASECALC& b) { b.SetAmount(NoValue, true, false); },
         {0, 5 * kDay, 0, 0}},
        {"negative duration clamps to 0", {40, 100, 0, 0}, [](BASECALC& b) { EXPECT_TRUE(b.SetDur(-5)); }, {40, 0, 0, 0}},
        {"long duration clamps", {0, 0, 0, 0}, [](BASECALC& b) { b.SetDur(3000000000LL); }, {0, MaxDuration, 0, 0}},
        {"duration from the hour capacity", {10, 0, 0, 4}, [](BASECALC& b) { b.CalcDurFromCapac(); }, {10, 9000, 0, 4}},
        {"duration from the day capacity", {10, 0, 5, 0}, [](BASECALC& b) { b.CalcDurFromCapac(); }, {10, 2 * kDay, 5, 0}},
        {"capacity giving an endless duration is capped", {1e12, 0, 0, 1e-3},
         [](BASECALC& b) { b.CalcDurFromCapac(); },
         {1e12, MaxDuration, 0, 1e-3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BASECALC b = Block(c.start);
        c.op(b);
        EXPECT_DOUBLE_EQ(b.Amount, c.expected.amount);
        EXPECT_EQ(b.Dur, c.expected.dur);
        EXPECT_DOUBLE_EQ(b.DayCapac, c.expected.day);
        EXPECT_DOUBLE_EQ(b.HourCapac, c.expected.hour);
    }
}

TEST(ValueBlock, HoursAndTotals) {
    BASECALC b;
    b.Amount = 40;
    EXPECT_TRUE(b.SetHour(20));
    EXPECT_DOUBLE_EQ(b.UnitHour, 0.5);
    EXPECT_FALSE(b.SetHour(20));
    b.SetHour(NoValue);
    EXPECT_EQ(b.Hour, 0);

    BASECALC t;
    t.CostSubTask = 1;
    t.CostTask = 2;
    t.IncomeRes = NoValue;
    t.IncomeTask = 7;
    t.Hour = 4;
    t.Amount = 2;
    SumValueBlockTotals(t);
    EXPECT_DOUBLE_EQ(t.CostAll, 3);
    EXPECT_DOUBLE_EQ(t.IncomeAll, 7);
    EXPECT_DOUBLE_EQ(t.Profit, 4);
    EXPECT_DOUBLE_EQ(t.HourCost, 0.75);
    EXPECT_DOUBLE_EQ(t.UnitCost, 1.5);
    EXPECT_DOUBLE_EQ(t.UnitHour, 2);
}

TEST(ValueBlock, AddSubtractAndAccumulate) {
    BASECALC a, b;
    a.Start = 100;
    a.Finish = 200;
    a.Amount = 1;
    a.Dur = MaxDuration - 5;
    a.CostType[3] = 1;
    a.Profit = NoValue;
    b.Start = 50;
    b.Finish = 300;
    b.Amount = 2;
    b.Dur = 10;
    b.CostType[3] = 2;
    b.IncomeAll = 5;
    a.Add(b);
    EXPECT_EQ(a.Start, 50);
    EXPECT_EQ(a.Finish, 300);
    EXPECT_DOUBLE_EQ(a.Amount, 3);
    EXPECT_EQ(a.Dur, MaxDuration);
    EXPECT_DOUBLE_EQ(a.CostType[3], 3);
    EXPECT_DOUBLE_EQ(a.IncomeAll, 5);
    // Values are added as stored: no value stays no value.
    EXPECT_EQ(a.Profit, NoValue);

    // An empty span takes the other's start; an unset one changes nothing.
    BASECALC c;
    BASECALC d;
    d.Start = 70;
    c.Add(d);
    EXPECT_EQ(c.Start, 70);
    c.Add(BASECALC());
    EXPECT_EQ(c.Start, 70);
    EXPECT_EQ(c.Finish, 0);

    BASECALC v;
    v.Amount = 5;
    v.Dur = 100;
    v.AddValues(b);
    EXPECT_DOUBLE_EQ(v.Amount, 5);
    EXPECT_EQ(v.Dur, 100);
    EXPECT_DOUBLE_EQ(v.CostType[3], 2);

    BASECALC s;
    s.Amount = 10;
    s.Dur = 10;
    s.Hour = 8;
    s.Start = 5;
    BASECALC o;
    o.Amount = 6;
    o.Dur = 20;
    o.Hour = 2;
    s.Subtract(o);
    EXPECT_DOUBLE_EQ(s.Amount, 4);
    EXPECT_EQ(s.Dur, 0);
    EXPECT_DOUBLE_EQ(s.UnitHour, 1.5);
    EXPECT_EQ(s.Start, 5);

    BASECALC acc;
    acc.CostSubTask = 1;
    acc.IncomeSubTask = 10;
    BASECALC part;
    part.CostTask = 2;
    part.CostRes = 3;
    part.IncomeTask = 4;
    part.IncomeRes = NoValue;
    part.IncomeType[0] = 9;
    acc.AccumulateTotals(part);
    EXPECT_DOUBLE_EQ(acc.CostAll, 6);
    EXPECT_DOUBLE_EQ(acc.IncomeAll, 14);
    EXPECT_DOUBLE_EQ(acc.Profit, 8);
    EXPECT_DOUBLE_EQ(acc.IncomeType[0], 9);
}

TEST(ValueBlock, AssignCopiesAndClears) {
    BASECALC src;
    src.Amount = NoValue;
    src.Dur = -3;
    src.DayCapac = 2;
    src.CostAll = 5;
    src.CostType[1] = 4;
    BASECALC dst;
    dst.CostType[1] = 100;
    dst.HourCapac = 7;
    dst.Assign(src);
    EXPECT_EQ(dst.Amount, 0);
    EXPECT_EQ(dst.Dur, 0);
    EXPECT_EQ(dst.DayCapac, 2);
    EXPECT_EQ(dst.HourCapac, 0);
    EXPECT_EQ(dst.CostAll, 5);
    // The types are copied like the totals, not added to the target's.
    EXPECT_EQ(dst.CostType[1], 4);

    BASECALC keep;
    keep.HourCapac = 7;
    keep.AssignValues(src);
    EXPECT_EQ(keep.HourCapac, 7);

    dst.Amount = 3;
    dst.Clear(false);
    EXPECT_EQ(dst.Amount, 3);
    EXPECT_EQ(dst.CostAll, 0);
    dst.Clear(true);
    EXPECT_EQ(dst.Amount, 0);
    src.ClearTypes();
    EXPECT_EQ(src.CostType[1], 0);
    EXPECT_EQ(src.CostAll, 5);
}

TEST(AssignmentBlock, DerivationsWithTheEffectiveCrew) {
    struct Case {
        const char* what;
        std::function<void(BASECALC_RES&)> setup;
        std::function<void(const BASECALC_RES&)> check;
    };
    const Case cases[] = {
        {"hours from duration and crew",
         [](BASECALC_RES& r) {
             r.Pcs = 2;
             r.Pct = 50;
             r.Dur = kDay;
             r.CalcHours();
         },
         [](const BASECALC_RES& r) { EXPECT_DOUBLE_EQ(r.Hour, 8); }},
        {"no crew keeps the hours",
         [](BASECALC_RES& r) {
             r.Pcs = 2;
             r.Pct = 0;
             r.Dur = kDay;
             r.Hour = 3;
             r.CalcHours();
         },
         [](const BASECALC_RES& r) { EXPECT_DOUBLE_EQ(r.Hour, 3); }},
        {"duration from hours",
         [](BASECALC_RES& r) {
             r.Pcs = 2;
             r.Hour = 16;
             r.Amount = 16;
             r.CalcDur();
         },
         [](const BASECALC_RES& r) {
             EXPECT_EQ(r.Dur, kDay);
             EXPECT_DOUBLE_EQ(r.DayCapac, 8);
             EXPECT_DOUBLE_EQ(r.HourCapac, 1);
         }},
        {"pieces from hours; a factor of 0 counts as 1",
         [](BASECALC_RES& r) {
             r.Factor = 0;
             r.Hour = 16;
             r.Dur = kDay;
             EXPECT_TRUE(r.CalcPcs());
         },
         [](const BASECALC_RES& r) { EXPECT_DOUBLE_EQ(r.Pcs, 2); }},
        {"pieces need hours",
         [](BASECALC_RES& r) {
             r.Dur = kDay;
             EXPECT_FALSE(r.CalcPcs());
         },
         [](const BASECALC_RES& r) { EXPECT_DOUBLE_EQ(r.Pcs, 1); }},
        {"day capacity sets the duration",
         [](BASECALC_RES& r) {
             r.Amount = 40;
             EXPECT_TRUE(r.SetDayCapac(10, true));
         },
         [](const BASECALC_RES& r) {
             EXPECT_EQ(r.Dur, 4 * kDay);
             EXPECT_DOUBLE_EQ(r.HourCapac, 1.25);
         }},
        {"hour capacity without the duration",
         [](BASECALC_RES& r) {
             r.Amount = 40;
             r.SetHourCapac(3, false);
         },
         [](const BASECALC_RES& r) {
             EXPECT_EQ(r.Dur, 0);
             EXPECT_DOUBLE_EQ(r.DayCapac, 24);
         }},
        {"unit hours give hours",
         [](BASECALC_RES& r) {
             r.Amount = 4;
             r.SetUnitHour(2.5);
         },
         [](const BASECALC_RES& r) { EXPECT_DOUBLE_EQ(r.Hour, 10); }},
        {"cost and income keep the profit",
         [](BASECALC_RES& r) {
             r.Amount = 10;
             r.Hour = 4;
             r.UnitCost = 3;
             r.HourIncome = 20;
             r.CostFromUnitCost();
             r.IncomeFromHourIncome();
             r.CalcHourCost();
             r.CalcUnitIncome();
         },
         [](const BASECALC_RES& r) {
             EXPECT_DOUBLE_EQ(r.Cost, 30);
             EXPECT_DOUBLE_EQ(r.Income, 80);
             EXPECT_DOUBLE_EQ(r.Profit, 50);
             EXPECT_DOUBLE_EQ(r.HourCost, 7.5);
             EXPECT_DOUBLE_EQ(r.UnitIncome, 8);
         }},
        {"a zero input leaves the cost",
         [](BASECALC_RES& r) {
             r.Cost = 5;
             r.UnitCost = 3;
             r.CostFromUnitCost();
         },
         [](const BASECALC_RES& r) { EXPECT_DOUBLE_EQ(r.Cost, 5); }},
        {"duration clamps",
         [](BASECALC_RES& r) { EXPECT_EQ(r.SetDur(-9), 0); },
         [](const BASECALC_RES& r) { EXPECT_EQ(r.Dur, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BASECALC_RES r;
        c.setup(r);
        c.check(r);
    }
}

TEST(AssignmentBlock, AddCopyAndClear) {
    BASECALC_RES a, b;
    a.Start = 0;
    a.Finish = -1;
    a.Dur = MaxDuration;
    b.Start = 30;
    b.Finish = 90;
    b.Dur = 5;
    b.Cost = 2;
    a.Add(b);
    EXPECT_EQ(a.Start, 30);
    EXPECT_EQ(a.Finish, -1);  // a negative finish stays
    EXPECT_EQ(a.Dur, MaxDuration);
    EXPECT_DOUBLE_EQ(a.Pcs, 2);
    BASECALC_RES c;
    c.Start = 40;
    c.Finish = 80;
    c.Add(b);
    EXPECT_EQ(c.Start, 30);
    EXPECT_EQ(c.Finish, 90);

    BASECALC_RES n;
    n.Pct = NoValue;
    n.Dur = -4;
    n.Cost = NoValue;
    BASECALC_RES m;
    m.CopyFrom(n);
    EXPECT_EQ(m.Pct, 0);
    EXPECT_EQ(m.Dur, 0);
    EXPECT_EQ(m.Cost, NoValue);
    m.Clear();
    EXPECT_EQ(m.Pcs, 0);
    EXPECT_EQ(m.AmountPerTask, 1.0);
}

TEST(ValueBlockArchive, GroupsAreWrittenOnlyWhenTheyHoldValues) {
    BASECALC b;
    b.Start = 1000;
    b.Amount = 2;
    b.Dur = 5000000000LL;  // written capped
    const Image plain = SaveImage(406, [&](CVexoArchive& ar) { b.Serialize(ar); });
    EXPECT_EQ(plain.main, B().u8(0)
                              .u8(0)
                              .i64(1000)
                              .i64(0)
                              .f64(2)
                              .f64(0)
                              .f64(0)
                              .i64(MaxDuration)
                              .f64(0)
                              .f64(0)
                              .f64(0)
                              .f64(0)
                              .f64(0)
                              .v);
    BASECALC keep;
    keep.CostAll = 7;
    keep.IncomeType[2] = 8;
    LoadImage(plain, [&](CVexoArchive& ar) { keep.Serialize(ar); });
    EXPECT_EQ(keep.CostAll, 7);
    EXPECT_EQ(keep.IncomeType[2], 8);
    EXPECT_EQ(keep.Dur, MaxDuration);

    BASECALC costs;
    costs.CostType[9] = std::numeric_limits<double>::quiet_NaN();
    const Image withCosts = SaveImage(406, [&](CVexoArchive& ar) { costs.Serialize(ar); });
    ASSERT_EQ(withCosts.main.size(), 2u + 88 + 32 + 160);
    EXPECT_EQ(withCosts.main[0], 1);
    EXPECT_EQ(withCosts.main[1], 0);
    BASECALC back;
    LoadImage(withCosts, [&](CVexoArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.CostType[9], 0);  // NaN reads as 0

    struct Row {
        int revision;
        size_t size;
    };
    for (Row r : {Row{81, 8 * 19 + 320}, Row{7, 8 * 19 + 160}}) {
        SCOPED_TRACE(r.revision);
        BASECALC o;
        o.IncomeType[0] = 3;
        o.CostType[9] = 4;
        const Image img = SaveImage(r.revision, [&](CVexoArchive& ar) { o.Serialize(ar); });
        EXPECT_EQ(img.main.size(), r.size);
        BASECALC p;
        LoadImage(img, [&](CVexoArchive& ar) { p.Serialize(ar); });
        EXPECT_EQ(p.CostType[9], 4);
        EXPECT_EQ(p.IncomeType[0], r.revision > 7 ? 3 : 0);
    }

    // A negative stored duration reads as 0.
    ByteVec neg = plain.main;
    const int64_t minus = -7;
    std::memcpy(neg.data() + 2 + 8 * 5, &minus, 8);
    Image negImg = plain;
    negImg.main = neg;
    LoadImage(negImg, [&](CVexoArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.Dur, 0);
}

TEST(ValueBlockArchive, AssignmentLayoutAndLoadingRules) {
    BASECALC_RES r;
    r.Pcs = 2;
    r.Amount = 10;
    r.Cost = 50;
    r.Hour = 25;
    r.Dur = 3000000000LL;
    r.Start = 1000000000;
    r.Finish = OpenEndTime;
    r.Pct = 80;
    r.DayCapac = 4;
    r.HourCapac = 0.5;
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { r.Serialize(ar); });
    EXPECT_EQ(r.Dur, MaxDuration);
    EXPECT_EQ(img.main, B().f64(2)
                            .f64(25)
                            .f64(10)
                            .f64(0)
                            .f64(1)
                            .i64(MaxDuration)
                            .f64(50)
                            .f64(0)
                            .f64(0)
                            .f64(0)
                            .f64(0)
                            .i64(1000000000)
                            .i64(OpenEndTime)
                            .v);
    EXPECT_EQ(img.Stream(CVexoArchive::Rev153), B().f64(80).v);
    EXPECT_EQ(img.Stream(CVexoArchive::Rev256), B().f64(4).f64(0.5).v);

    BASECALC_RES back;
    LoadImage(img, [&](CVexoArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.Finish, OpenEndTime);
    EXPECT_DOUBLE_EQ(back.UnitCost, 5);
    EXPECT_DOUBLE_EQ(back.HourCost, 2);
    EXPECT_DOUBLE_EQ(back.Pct, 80);
    EXPECT_DOUBLE_EQ(back.HourCapac, 0.5);

    // Dates outside 1980-01-01 .. 2100-01-01 are dropped; 2099 dates stay.
    struct Row {
        TimeValue stored, loaded;
    };
    for (Row row : {Row{k2100Mar1, 0}, Row{k2099Jun1, k2099Jun1}, Row{4102444800, 4102444800}, Row{315532799, 0},
                    Row{-5, -5}, Row{0, 0}}) {
        SCOPED_TRACE(row.stored);
        BASECALC_RES d;
        d.Start = row.stored;
        const Image di = SaveImage(406, [&](CVexoArchive& ar) { d.Serialize(ar); });
        BASECALC_RES e;
        LoadImage(di, [&](CVexoArchive& ar) { e.Serialize(ar); });
        EXPECT_EQ(e.Start, row.loaded);
    }

    // Older files: no percentage before 162, no capacities before 267; a
    // NaN cost reads as 0; unit hours give the capacities.
    BASECALC_RES old;
    old.Cost = std::numeric_limits<double>::quiet_NaN();
    old.UnitHour = 0.25;
    const Image oi = SaveImage(161, [&](CVexoArchive& ar) { old.Serialize(ar); });
    EXPECT_EQ(old.HourCapac, 0);  // writing leaves the block alone
    EXPECT_TRUE(oi.Stream(CVexoArchive::Rev153).empty());
    BASECALC_RES ob;
    ob.Pct = 55;
    LoadImage(oi, [&](CVexoArchive& ar) { ob.Serialize(ar); });
    EXPECT_EQ(ob.Cost, 0);
    EXPECT_EQ(ob.Pct, 55);
    EXPECT_DOUBLE_EQ(ob.HourCapac, 4);
    EXPECT_DOUBLE_EQ(ob.DayCapac, 32);
}

// Writing derives the capacities into the image only: the block is left as
// it was, and saving twice or saving what was read gives the same bytes.
TEST(ValueBlockArchive, CapacitiesFromUnitHoursAreWrittenNotSet) {
    for (int revision : {406, 300}) {
        SCOPED_TRACE(revision);
        BASECALC_RES r;
        r.UnitHour = 0.25;
        r.Amount = 12;
        const Image first = SaveImage(revision, [&](CVexoArchive& ar) { r.Serialize(ar); });
        EXPECT_EQ(r.HourCapac, 0);
        EXPECT_EQ(r.DayCapac, 0);
        EXPECT_EQ(first.Stream(CVexoArchive::Rev256), B().f64(32).f64(4).v);
        const Image second = SaveImage(revision, [&](CVexoArchive& ar) { r.Serialize(ar); });
        EXPECT_EQ(second.main, first.main);
        EXPECT_EQ(second.Stream(CVexoArchive::Rev256), first.Stream(CVexoArchive::Rev256));

        BASECALC_RES back;
        LoadImage(first, [&](CVexoArchive& ar) { back.Serialize(ar); });
        EXPECT_DOUBLE_EQ(back.HourCapac, 4);
        const Image again = SaveImage(revision, [&](CVexoArchive& ar) { back.Serialize(ar); });
        EXPECT_EQ(again.main, first.main);
        EXPECT_EQ(again.Stream(CVexoArchive::Rev256), first.Stream(CVexoArchive::Rev256));
    }
    // A capacity of its own is written as it is.
    BASECALC_RES own;
    own.UnitHour = 0.25;
    own.HourCapac = 2;
    own.DayCapac = 16;
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { own.Serialize(ar); });
    EXPECT_EQ(img.Stream(CVexoArchive::Rev256), B().f64(16).f64(2).v);
}

namespace {

// Ten type values as plain doubles: what the types of a block held before
// they lived in an array of their own.
using TypeArray = std::array<double, BASECALC::kTypes>;

void SetTypes(BASECALC_TYPES& types, const TypeArray* values) {
    if (!values) return;
    for (int k = 0; k < BASECALC::kTypes; ++k) types[k] = (*values)[static_cast<size_t>(k)];
}

bool SameBits(const BASECALC_TYPES& types, const TypeArray& want) {
    return std::memcmp(types.Data(), want.data(), sizeof want) == 0;
}

}  // namespace

TEST(ValueBlockTypes, ReadsAndZerosMakeNoArray) {
    BASECALC b;
    EXPECT_FALSE(b.CostType.HasArray());
    // A read through a block open for writing makes none.
    const double read = b.CostType[4] + b.IncomeType[9];
    EXPECT_EQ(read, 0.0);
    b.CostType[4] = 0.0;
    b.CostType[4] += 0.0;
    b.IncomeType[1] -= 0.0;
    b.CostType.Assign(TypeArray{}.data());
    EXPECT_FALSE(b.CostType.HasArray());
    EXPECT_FALSE(b.IncomeType.HasArray());
    EXPECT_TRUE(b.IsZero());
    for (double v : b.CostType) EXPECT_EQ(v, 0.0);
    // Minus zero is a value of its own: the block is no longer zero.
    b.CostType[2] = -0.0;
    EXPECT_TRUE(b.CostType.HasArray());
    EXPECT_TRUE(std::signbit(b.CostType[2]));
    EXPECT_FALSE(b.IsZero());
    b.ClearTypes();
    EXPECT_FALSE(b.CostType.HasArray());
    EXPECT_TRUE(b.IsZero());
}

TEST(ValueBlockTypes, EveryOperationGivesThePlainArraysBits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const TypeArray minusZero{-0.0, 0.0, -0.0};
    const TypeArray mixed{1.5, nan, -inf, -0.0, 2.0, 0.0, NoValue, -3.25, 1e300, 7.0};
    const TypeArray zeros{};
    // Null: a block whose types were never written.
    const TypeArray* inputs[] = {nullptr, &zeros, &minusZero, &mixed};
    struct Op {
        const char* what;
        std::function<void(BASECALC&, const BASECALC&)> block;
        std::function<void(TypeArray&, const TypeArray&)> plain;
    };
    const auto add = [](TypeArray& a, const TypeArray& o) {
        for (size_t k = 0; k < a.size(); ++k) a[k] += o[k];
    };
    const std::vector<Op> ops{
        {"Add", [](BASECALC& a, const BASECALC& o) { a.Add(o); }, add},
        {"AddValues", [](BASECALC& a, const BASECALC& o) { a.AddValues(o); }, add},
        {"AccumulateTotals", [](BASECALC& a, const BASECALC& o) { a.AccumulateTotals(o); }, add},
        {"Subtract", [](BASECALC& a, const BASECALC& o) { a.Subtract(o); },
         [](TypeArray& a, const TypeArray& o) {
             for (size_t k = 0; k < a.size(); ++k) a[k] -= o[k];
         }},
        {"Assign", [](BASECALC& a, const BASECALC& o) { a.Assign(o); }, [](TypeArray& a, const TypeArray& o) { a = o; }},
        {"copy", [](BASECALC& a, const BASECALC& o) { a = BASECALC(o); }, [](TypeArray& a, const TypeArray& o) { a = o; }},
        {"copy assignment", [](BASECALC& a, const BASECALC& o) { a = o; }, [](TypeArray& a, const TypeArray& o) { a = o; }},
        {"Clear", [](BASECALC& a, const BASECALC&) { a.Clear(true); }, [](TypeArray& a, const TypeArray&) { a = {}; }},
    };
    for (const Op& op : ops) {
        for (size_t i = 0; i < std::size(inputs); ++i) {
            for (size_t j = 0; j < std::size(inputs); ++j) {
                SCOPED_TRACE(testing::Message() << op.what << " " << i << " " << j);
                const TypeArray *x = inputs[i], *y = inputs[j];
                BASECALC a, o;
                SetTypes(a.CostType, x);
                SetTypes(a.IncomeType, y);
                SetTypes(o.CostType, y);
                SetTypes(o.IncomeType, x);
                TypeArray cost = x ? *x : zeros, income = y ? *y : zeros;
                op.block(a, o);
                op.plain(cost, y ? *y : zeros);
                op.plain(income, x ? *x : zeros);
                EXPECT_TRUE(SameBits(a.CostType, cost));
                EXPECT_TRUE(SameBits(a.IncomeType, income));
                // The source is left as it was.
                EXPECT_TRUE(SameBits(o.CostType, y ? *y : zeros));
                // A block whose types read zero is zero when the rest is.
                BASECALC rest = a;
                rest.Start = rest.Finish = 0;
                rest.Amount = rest.DayCapac = rest.HourCapac = rest.Hour = rest.UnitHour = 0;
                rest.Dur = 0;
                rest.CostAll = rest.IncomeAll = rest.Profit = 0;
                const bool zeroTypes = std::memcmp(cost.data(), zeros.data(), sizeof zeros) == 0 &&
                                       std::memcmp(income.data(), zeros.data(), sizeof zeros) == 0;
                EXPECT_EQ(rest.IsZero(), zeroTypes);
            }
        }
    }
}

TEST(ValueBlockTypes, TheArchiveReadsTheSameBytesWithOrWithoutTheArray) {
    // Written from a block without types and from one whose array holds
    // zeros, the bytes agree; read back, zeros make no array.
    BASECALC none, zeroed;
    none.CostAll = zeroed.CostAll = 5;
    zeroed.CostType[3] = 1;
    zeroed.CostType[3] = 0.0;
    ASSERT_TRUE(zeroed.CostType.HasArray());
    for (int revision : {406, 81, 7}) {
        SCOPED_TRACE(revision);
        const Image a = SaveImage(revision, [&](CVexoArchive& ar) { none.Serialize(ar); });
        const Image b = SaveImage(revision, [&](CVexoArchive& ar) { zeroed.Serialize(ar); });
        EXPECT_EQ(a.main, b.main);
        BASECALC back;
        LoadImage(b, [&](CVexoArchive& ar) { back.Serialize(ar); });
        EXPECT_FALSE(back.CostType.HasArray());
        EXPECT_FALSE(back.IncomeType.HasArray());
        EXPECT_EQ(back.CostAll, 5);
    }
}
