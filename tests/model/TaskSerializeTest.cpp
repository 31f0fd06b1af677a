// The task's record: round trips at the current revision, older layouts
// written row by row from the layout table, extension fields, and damaged
// input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "ArchiveFixture.h"
#include "TaskFixture.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora::test {
namespace {

class TaskSerializeTest : public TaskTest {
protected:
    void Fill(CTask& t) {
        t.ExtraForWrite().UniqueID = L"U-7";
        t.Code = L"Wall";
        t.Name = L"Walls";
        t.ExtraForWrite().Unit = L"m2";
        t.ExtraForWrite().TaskMemo = L"memo";
        t.ExtraForWrite().PlaceCode = L"F1";
        t.LateStart = At(2024, 3, 4, 8);
        t.LateFinish = At(2024, 3, 8, 16);
        t.MustFinish = At(2024, 3, 9);
        t.StartNoEarlier = 11;
        t.FinishNoLater = 22;
        t.PassMark = 1;
        t.ReservedByte = 1;
        t.FreeFloat.Seconds = 3600;
        t.TotalFloat.Seconds = 7200;
        t.Schedule = 1;
        t.ALAP = 1;
        t.StartAlarm = 33;
        t.CommCost.Value = 12.5;
        t.ActHourPct.Value = 40;
        t.ExtraForWrite().SpareInt1 = -3;
        t.ExtraForWrite().FlagByte2 = 1;
        t.SumAmounts = 0;
        t.BarSubRows = 1;
        t.BarType = 8;
        t.ExtraForWrite().SpareInt2 = 9;
        t.ExtraForWrite().SpareValue = 0x1122334455667788LL;
        t.ExtraForWrite().Share1 = 30;
        t.ExtraForWrite().Share2 = 70;
        t.ExtraForWrite().Text[0] = L"first";
        t.ExtraForWrite().Text[29] = L"last";
        t.ExtraForWrite().Number[2].Value = 2.5;
        t.ExtraForWrite().Number[29].Value = -1;
        t.Bits.Value = 0x8000000000000005ULL;
        t.ActMoment = 44;
        t.PlaceType = 2;
        t.BarText = 0;
        t.PlaceText = 3;
        t.Plan.Amount = 100;
        t.Plan.Start = At(2024, 3, 4, 8);
        t.Plan.Finish = At(2024, 3, 8, 16);
        t.EditAct().Hour = 5;
        t.TgtForWrite().CostAll = 7;
        t.ExtraForWrite().Bar.Color2 = 0xFF102030u;
        t.ExtraForWrite().Font.Size = 14;
        t.ExtraForWrite().Line.Width = 2;
        t.ExtraForWrite().Symbol.Shape = 4;
        t.ExtraForWrite().MapData = L"map";
        t.ExtraForWrite().Address2 = L"street";
        t.DirectUnitCost.Value = 3.25;
        t.ExtraForWrite().UserDates[0] = 101;
        t.ExtraForWrite().UserDates[19] = 120;
        t.ExtraForWrite().RATU = L"R1";
        t.ExtraForWrite().Number2[0].Value = 6;
        t.ExtraForWrite().Number2[29].Value = 7;
        t.StartPos.Value = 10;
        t.EndPos.Value = 20;
        t.PrevProgress = 55;
        t.WorkGroupCount.Value = 3;
        t.Type = 1;
        t.ExtraForWrite().QumoMemo = L"q";
        t.IsPlace = 1;
        t.BufferFlags = 3;
        t.StartBuffer.Seconds = 3600;
        t.PctBuffer.Value = 0.25;
        t.VertPos.Value = 0.75;
        t.PlaceBarHgt.Value = 0.5;
        t.PlaceBarPos.Value = 0.125;
        t.SetTextPos(0, 9.5f);
        t.ExtraForWrite().MapText = L"mt";
        t.DRAG.Seconds = 1800;
        t.CreatedBy = L"ann";
        t.ChangedBy = L"bob";
        t.IgnoreHierStyle = 1;
        t.ProgLine = 2;
    }

    // Every field text of the two tasks, and the members the field
    // interface does not show yet, are equal.
    static void ExpectSame(CTask& a, CTask& b) {
        for (int f = 0; f < a.GetFieldCount(); ++f) {
            std::wstring ta, tb;
            a.GetFieldText(f, ta);
            b.GetFieldText(f, tb);
            EXPECT_EQ(ta, tb) << "field " << f;
        }
        EXPECT_EQ(a.Extra().UniqueID, b.Extra().UniqueID);
        EXPECT_EQ(a.Extra().PlaceCode, b.Extra().PlaceCode);
        EXPECT_EQ(a.LateStart, b.LateStart);
        EXPECT_EQ(a.LateFinish, b.LateFinish);
        EXPECT_EQ(a.MustFinish, b.MustFinish);
        EXPECT_EQ(a.StartNoEarlier, b.StartNoEarlier);
        EXPECT_EQ(a.FinishNoLater, b.FinishNoLater);
        EXPECT_EQ(a.PassMark, b.PassMark);
        EXPECT_EQ(a.ReservedByte, b.ReservedByte);
        EXPECT_EQ(a.FreeFloat.Seconds, b.FreeFloat.Seconds);
        EXPECT_EQ(a.TotalFloat.Seconds, b.TotalFloat.Seconds);
        EXPECT_EQ(a.Schedule, b.Schedule);
        EXPECT_EQ(a.ALAP, b.ALAP);
        EXPECT_EQ(a.StartAlarm, b.StartAlarm);
        EXPECT_EQ(a.CommCost.Value, b.CommCost.Value);
        EXPECT_EQ(a.ActHourPct.Value, b.ActHourPct.Value);
        EXPECT_EQ(a.Extra().SpareInt1, b.Extra().SpareInt1);
        EXPECT_EQ(a.Extra().FlagByte2, b.Extra().FlagByte2);
        EXPECT_EQ(a.SumAmounts, b.SumAmounts);
        EXPECT_EQ(a.BarSubRows, b.BarSubRows);
        EXPECT_EQ(a.BarType, b.BarType);
        EXPECT_EQ(a.Extra().SpareInt2, b.Extra().SpareInt2);
        EXPECT_EQ(a.Extra().SpareValue, b.Extra().SpareValue);
        EXPECT_EQ(a.Extra().Share1, b.Extra().Share1);
        EXPECT_EQ(a.Extra().Share2, b.Extra().Share2);
        EXPECT_EQ(a.Extra().Text, b.Extra().Text);
        for (int i = 0; i < kTaskUserFields; ++i) {
            EXPECT_EQ(a.Extra().Number[i].Value, b.Extra().Number[i].Value) << i;
            EXPECT_EQ(a.Extra().Number2[i].Value, b.Extra().Number2[i].Value) << i;
        }
        EXPECT_EQ(a.Bits.Value, b.Bits.Value);
        EXPECT_EQ(a.ActMoment, b.ActMoment);
        EXPECT_EQ(a.PlaceType, b.PlaceType);
        EXPECT_EQ(a.BarText, b.BarText);
        EXPECT_EQ(a.PlaceText, b.PlaceText);
        EXPECT_EQ(a.Plan.Amount, b.Plan.Amount);
        EXPECT_EQ(a.Plan.Start, b.Plan.Start);
        EXPECT_EQ(a.ReadAct().Hour, b.ReadAct().Hour);
        EXPECT_EQ(a.Tgt().CostAll, b.Tgt().CostAll);
        EXPECT_EQ(a.Extra().Bar.Color2, b.Extra().Bar.Color2);
        EXPECT_EQ(a.Extra().Font.Size, b.Extra().Font.Size);
        EXPECT_EQ(a.Extra().Line.Width, b.Extra().Line.Width);
        EXPECT_EQ(a.Extra().Symbol.Shape, b.Extra().Symbol.Shape);
        EXPECT_EQ(a.Extra().MapData, b.Extra().MapData);
        EXPECT_EQ(a.Extra().Address2, b.Extra().Address2);
        EXPECT_EQ(a.DirectUnitCost.Value, b.DirectUnitCost.Value);
        EXPECT_EQ(a.Extra().UserDates, b.Extra().UserDates);
        EXPECT_EQ(a.Extra().RATU, b.Extra().RATU);
        EXPECT_EQ(a.StartPos.Value, b.StartPos.Value);
        EXPECT_EQ(a.EndPos.Value, b.EndPos.Value);
        EXPECT_EQ(a.PrevProgress, b.PrevProgress);
        EXPECT_EQ(a.WorkGroupCount.Value, b.WorkGroupCount.Value);
        EXPECT_EQ(a.Type, b.Type);
        EXPECT_EQ(a.Extra().QumoMemo, b.Extra().QumoMemo);
        EXPECT_EQ(a.IsPlace, b.IsPlace);
        EXPECT_EQ(a.BufferFlags, b.BufferFlags);
        EXPECT_EQ(a.StartBuffer.Seconds, b.StartBuffer.Seconds);
        EXPECT_EQ(a.PctBuffer.Value, b.PctBuffer.Value);
        EXPECT_EQ(a.VertPos.Value, b.VertPos.Value);
        EXPECT_EQ(a.PlaceBarHgt.Value, b.PlaceBarHgt.Value);
        EXPECT_EQ(a.PlaceBarPos.Value, b.PlaceBarPos.Value);
        EXPECT_EQ(a.Extra().TextPos1, b.Extra().TextPos1);
        EXPECT_EQ(a.Extra().MapText, b.Extra().MapText);
        EXPECT_EQ(a.DRAG.Seconds, b.DRAG.Seconds);
        EXPECT_EQ(a.CreatedBy, b.CreatedBy);
        EXPECT_EQ(a.ChangedBy, b.ChangedBy);
        EXPECT_EQ(a.IgnoreHierStyle, b.IgnoreHierStyle);
        EXPECT_EQ(a.ProgLine, b.ProgLine);
    }

    static Image Save(CTask& t, int revision = 406) {
        return SaveImage(revision, [&](CVexoArchive& ar) { t.Serialize(ar); });
    }
    static void Load(const Image& img, CTask& t) {
        LoadImage(img, [&](CVexoArchive& ar) { t.Serialize(ar); });
    }

    // A task record of an older layout, written row by row from the layout
    // table with the forms of that revision.
    struct Old {
        int32_t barType = 3;
        int32_t placeId = -1;
        double numbers[30] = {};
        double numbers2[30] = {};
        uint64_t bits = 0;
        std::wstring text30;
        double workGroup = 1;
        bool withStreams = true;
    };
    Image OldImage(int rev, const Old& o, CTask& base) {
        auto set = CVexoArchiveSet::ForSave(rev);
        CVexoArchive& ar = set->Main();
        if (!o.withStreams) ar.Links = {};
        CVexoArchive* r153 = ar.GetLink(CVexoArchive::Rev153);
        CVexoArchive* r200 = ar.GetLink(CVexoArchive::Rev200);
        CVexoArchive* r256 = ar.GetLink(CVexoArchive::Rev256);
        CVexoArchive* r275 = ar.GetLink(CVexoArchive::Rev275);
        base.CBaseHier::Serialize(ar);
        for (const wchar_t* s : {L"U", L"Code", L"Name", L"Unit", L"Memo", L""}) ar << std::wstring(s);
        for (int k = 0; k < 8; ++k) ar << int64_t(0);
        ar << uint8_t(0) << uint8_t(0) << int64_t(0) << int64_t(0) << uint8_t(0) << uint8_t(0) << int64_t(0) << int64_t(0);
        for (int k = 0; k < 8; ++k) ar << 0.0;
        ar << int32_t(0) << uint8_t(0) << uint8_t(0) << uint8_t(1) << uint8_t(0);
        ar << o.barType << int32_t(0) << int64_t(0) << int32_t(50) << int32_t(50);
        if (rev > 94) ar << o.placeId;
        for (int k = 0; k < 30; ++k) ar << (k == 29 ? o.text30 : std::wstring());
        if (rev <= 44) {
            for (double d : o.numbers) ar << d;
            for (int k = 0; k < 64; ++k) ar << static_cast<uint8_t>((o.bits >> k) & 1);
        } else {
            uint32_t mask = 0;
            for (int k = 0; k < 30; ++k)
                if (o.numbers[k] != 0) mask |= 1u << k;
            ar << mask;
            for (int k = 0; k < 30; ++k)
                if (o.numbers[k] != 0) ar << o.numbers[k];
            ar << o.bits;
        }
        if (rev > 42) ar << int64_t(0);
        if (rev > 74) ar << int32_t(0);
        if (rev > 80) ar << uint8_t(1) << uint8_t(0);
        base.Plan.Serialize(ar);
        base.EditAct().Serialize(ar);
        base.Rem.Serialize(ar);
        base.TgtForWrite().Serialize(ar);
        if (rev > 14) {
            base.ExtraForWrite().Bar.SerializeStyle(ar);
            base.ExtraForWrite().Font.SerializeStyle(ar);
            base.ExtraForWrite().Line.SerializeStyle(ar);
        }
        if (rev > 66) base.ExtraForWrite().Symbol.SerializeStyle(ar);
        if (rev > 119) ar << std::wstring() << std::wstring() << std::wstring();
        auto block = [&](CVexoArchive& a) {
            uint32_t mask = 0;
            for (int k = 0; k < 30; ++k)
                if (o.numbers2[k] != 0) mask |= 1u << k;
            a << mask;
            for (int k = 0; k < 30; ++k)
                if (o.numbers2[k] != 0) a << o.numbers2[k];
        };
        if (r153 && rev > 152) *r153 << 0.0;
        if (r153 && rev > 158)
            for (int k = 0; k < 20; ++k) *r153 << int64_t(0);
        if (r153 && rev > 191) *r153 << std::wstring();
        if (r200 && rev > 202) block(*r200);
        if (r200 && (rev == 201 || rev == 202)) block(ar);
        if (r200 && rev > 212) *r200 << 0.0 << 0.0;
        if (r200 && rev > 249) *r200 << int64_t(0);
        if (r256 && rev > 264) *r256 << o.workGroup;
        if (r256 && rev > 265) *r256 << int32_t(0);
        if (r256 && rev > 268) *r256 << int32_t(0);
        if (r275 && rev > 278) *r275 << std::wstring();
        Image img;
        img.revision = rev;
        img.main = ar.Bytes();
        if (o.withStreams)
            for (int k = 0; k < 7; ++k) img.streams[static_cast<size_t>(k)] = set->Stream(k).Bytes();
        // A file links its "ContentsRev200" stream only when it holds
        // something; at 201 and 202 the rest of the document fills it.
        auto& s200 = img.streams[CVexoArchive::Rev200];
        if (s200 && s200->empty() && rev >= 200) s200->push_back(0);
        return img;
    }
};

TEST_F(TaskSerializeTest, RoundTripAtTheCurrentRevisionKeepsEveryMember) {
    CTask& t = *AddTask(L"a");
    Fill(t);
    t.SetProperty(L"Foreign", L"kept");
    Image img = Save(t);
    CTask& back = *AddTask(L"b");
    Load(img, back);
    ExpectSame(t, back);
    std::wstring v;
    EXPECT_TRUE(back.FindProperty(L"Foreign", v));
    EXPECT_EQ(v, L"kept");
    // The 21 extension names stand last, in their order, behind the foreign
    // one.
    static const wchar_t* names[] = {L"IsPlace",     L"Buffered",  L"StartBuffer", L"EndBuffer",   L"PctBuffer",
                                     L"VertPos",     L"PlaceBarHgt", L"PlaceBarPos", L"PlacePred", L"PlaceSucc",
                                     L"TaskPoolPred", L"TaskPoolSucc", L"TextPos1",  L"TextPos2",    L"MapText",
                                     L"PlaceText",   L"DRAG",      L"CreatedBy",   L"ChangedBy",   L"IgnoreHierBkStyle",
                                     L"ProgLine"};
    ASSERT_GE(back.Properties.size(), 22u);
    const size_t first = back.Properties.size() - 21;
    EXPECT_EQ(back.Properties[first - 1].Name, L"Foreign");
    for (size_t k = 0; k < 21; ++k) EXPECT_EQ(back.Properties[first + k].Name, names[k]);
}

TEST_F(TaskSerializeTest, ExtensionFieldTexts) {
    CTask& t = *AddTask(L"a");
    CTask& pred = *AddTask(L"p");
    pred.Id = 17;
    t.PlacePred = &pred;
    t.VertPos.Value = 1.7;
    t.PlaceBarHgt.Value = 0.5;
    t.PctBuffer.Value = 1e-5;
    Save(t);
    std::wstring v;
    t.FindProperty(L"PlacePred", v);
    EXPECT_EQ(v, L"17");
    t.FindProperty(L"PlaceSucc", v);
    EXPECT_EQ(v, L"");
    t.FindProperty(L"VertPos", v);
    EXPECT_EQ(v, L"1");
    EXPECT_EQ(t.VertPos.Value, 1.0);
    t.FindProperty(L"PlaceBarHgt", v);
    EXPECT_EQ(v, L"50");
    t.FindProperty(L"PctBuffer", v);
    EXPECT_EQ(v, L"0.00001");
}

TEST_F(TaskSerializeTest, NumberPropertiesIgnoreTheLanguageDecimalMark) {
    CTask& t = *AddTask(L"a");
    t.PctBuffer.Value = 0.25;
    {
        ValueGuard<wchar_t> comma(LanguageDecimalMark, L',');
        Image img = Save(t);
        std::wstring v;
        t.FindProperty(L"PctBuffer", v);
        EXPECT_EQ(v, L"0.25");
        CTask& back = *AddTask(L"b");
        Load(img, back);
        EXPECT_EQ(back.PctBuffer.Value, 0.25);
    }
    // Texts written by a build that used the language's comma still read.
    EXPECT_DOUBLE_EQ(StoredTextToDouble(L"0,5"), 0.5);
    EXPECT_DOUBLE_EQ(StoredTextToDouble(L" 2.5 "), 2.5);
    EXPECT_DOUBLE_EQ(StoredTextToDouble(L"5m"), 5.0);
    // Blanks inside, signs, exponents and surrounding white space.
    const std::pair<const wchar_t*, double> more[] = {{L"1 000,5", 1000.5}, {L"", 0.0},     {L"   ", 0.0},
                                                      {L"\t-3e2\t", -300.0}, {L"12abc", 12.0}, {L"-0.125", -0.125}};
    for (const auto& [text, value] : more) EXPECT_DOUBLE_EQ(StoredTextToDouble(text), value) << text;
}

// Whole numbers, the most common stored texts, read as the C library
// reads them, the sign of a zero included.
TEST_F(TaskSerializeTest, WholeNumberTextsReadAsTheCLibraryReadsThem) {
    for (const wchar_t* text : {L"0", L"-0", L"7", L"-12", L"007", L"123456789012345", L"-123456789012345",
                                L"1234567890123456789", L"+5", L"-", L"9999999999999999"}) {
        const double want = std::wcstod(text, nullptr);
        const double got = StoredTextToDouble(text);
        EXPECT_EQ(got, want) << text;
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << text;
    }
}

// A load reads the extension fields by position when the bag ends in them as
// a save leaves it, else by name: either way as a search by name answers.
TEST_F(TaskSerializeTest, ExtensionFieldsReadAsASearchByNameAnswers) {
    using Bag = std::vector<std::pair<std::wstring, std::wstring>>;
    const size_t n = std::size(kTaskExtensionNames);
    Bag canonical;
    for (size_t k = 0; k < n; ++k) canonical.emplace_back(kTaskExtensionNames[k], std::to_wstring(100 + k));
    Bag foreignLast = canonical;
    foreignLast.emplace_back(L"Foreign", L"f");
    Bag earlierToo = canonical;
    earlierToo.insert(earlierToo.begin(), {L"PlacePred", L"1"});
    Bag laterToo = canonical;
    laterToo.emplace_back(L"PlaceSucc", L"2");
    Bag swapped = canonical;
    std::swap(swapped[8], swapped[9]);
    Bag missing(canonical.begin() + 1, canonical.end());
    Bag padded = canonical;
    padded.back().second = L"  7 ";
    const std::pair<const char*, Bag> cases[] = {{"as saved", canonical}, {"foreign after", foreignLast},
                                                 {"a name earlier too", earlierToo}, {"a name after", laterToo},
                                                 {"two swapped", swapped}, {"one missing", missing},
                                                 {"blanks around a value", padded}, {"empty", {}}};
    for (const auto& [name, bag] : cases) {
        SCOPED_TRACE(name);
        CTask& t = *AddTask(L"a");
        t.Properties.clear();
        for (const auto& [key, value] : bag) t.Properties.emplace_back(key, value);
        // Without the shared names, with them, and with one of them left out.
        const auto shared = SharedNamesOf(kTaskExtensionNames);
        auto partly = shared;
        partly[5] = nullptr;
        for (const std::wstring* const* names : {static_cast<const std::wstring* const*>(nullptr), shared.data(),
                                                 static_cast<const std::wstring* const*>(partly.data())}) {
            const CPropertyReader reader(t, kTaskExtensionNames, n, names);
            for (size_t k = 0; k < n; ++k) {
                const std::wstring key(kTaskExtensionNames[k]);
                EXPECT_EQ(reader.View(k), PropertyView(t, key.c_str())) << key;
                EXPECT_EQ(reader.Int(k), PropertyInt(t, key.c_str())) << key;
            }
        }
    }
}

// Whatever the bag held before, a save leaves it as setting each extension
// field by name would: other entries in their order, one entry per name at
// the end, every value the task's own.
TEST_F(TaskSerializeTest, SavingLeavesTheBagAsSettingEachFieldWould) {
    using Bag = std::vector<std::pair<std::wstring, std::wstring>>;
    static const wchar_t* names[] = {L"IsPlace",     L"Buffered",  L"StartBuffer", L"EndBuffer",   L"PctBuffer",
                                     L"VertPos",     L"PlaceBarHgt", L"PlaceBarPos", L"PlacePred", L"PlaceSucc",
                                     L"TaskPoolPred", L"TaskPoolSucc", L"TextPos1",  L"TextPos2",    L"MapText",
                                     L"PlaceText",   L"DRAG",      L"CreatedBy",   L"ChangedBy",   L"IgnoreHierBkStyle",
                                     L"ProgLine"};
    Bag canonical;
    for (const wchar_t* n : names) canonical.emplace_back(n, L"stale");
    Bag foreignLast = canonical;
    foreignLast.emplace_back(L"Foreign", L"f");
    Bag nameTwice = canonical;
    nameTwice.insert(nameTwice.begin(), {L"MapText", L"old"});
    nameTwice.insert(nameTwice.begin(), {L"A", L"a"});
    Bag reordered = canonical;
    std::swap(reordered[3], reordered[4]);
    Bag shortTail(canonical.begin() + 1, canonical.end());
    struct Case {
        const char* name;
        Bag before;
        std::vector<std::wstring> others;  // the entries before the fields
    } cases[] = {
        {"empty", {}, {}},
        {"as saved before", canonical, {}},
        {"foreign after the fields", foreignLast, {L"Foreign"}},
        {"a field also earlier", nameTwice, {L"A"}},
        {"two fields swapped", reordered, {}},
        {"a field missing", shortTail, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTask& t = *AddTask(L"a");
        t.Properties.clear();
        for (const auto& [n, v] : c.before) t.Properties.emplace_back(n, v);
        t.ExtraForWrite().MapText = L"map";
        t.StartBuffer.Seconds = -120;
        t.PctBuffer.Value = 2.5;
        t.CreatedBy = L"me";
        Save(t);
        ASSERT_EQ(t.Properties.size(), c.others.size() + std::size(names));
        for (size_t k = 0; k < c.others.size(); ++k) EXPECT_EQ(t.Properties[k].Name, c.others[k]);
        for (size_t k = 0; k < std::size(names); ++k) EXPECT_EQ(t.Properties[c.others.size() + k].Name, names[k]);
        std::wstring v;
        for (auto [n, want] : {std::pair<const wchar_t*, const wchar_t*>{L"MapText", L"map"},
                               {L"StartBuffer", L"-120"},
                               {L"PctBuffer", L"2.5"},
                               {L"CreatedBy", L"me"},
                               {L"ChangedBy", L""},
                               {L"PlacePred", L""},
                               {L"DRAG", L"0"}}) {
            EXPECT_TRUE(t.FindProperty(n, v));
            EXPECT_EQ(v, want) << n;
        }
    }
}

// The stored text of a number is "%g" with "." and without an exponent.
TEST_F(TaskSerializeTest, StoredNumberTexts) {
    ValueGuard<wchar_t> comma(LanguageDecimalMark, L',');
    const struct {
        double value;
        const wchar_t* text;
    } cases[] = {
        {0.0, L"0"},          {-0.0, L"-0"},         {1.0, L"1"},          {-1.0, L"-1"},
        {999999.0, L"999999"}, {-999999.0, L"-999999"}, {1e6, L"1000000"},  {123456789.0, L"123456789"},
        {0.5, L"0.5"},        {-2.25, L"-2.25"},     {1e-5, L"0.00001"},   {1234567.5, L"1234567.5"},
    };
    std::wstring text = L"left over from before";
    for (const auto& c : cases) {
        EXPECT_EQ(StoredNumberText(c.value), c.text) << c.value;
        StoredNumberText(c.value, text);
        EXPECT_EQ(text, c.text) << c.value;
    }
    for (auto [value, digits] : {std::pair<long long, const wchar_t*>{0, L"0"},
                                 {-7, L"-7"},
                                 {2147483647, L"2147483647"},
                                 {INT64_MIN, L"-9223372036854775808"}}) {
        IntegerText(value, text);
        EXPECT_EQ(text, digits);
    }
}

// The short way to the stored text gives the formatter's text for numbers
// of every size, rounding near the sixth digit included.
TEST_F(TaskSerializeTest, StoredNumberTextIsTheFormattedText) {
    auto formatted = [](double v) {
        std::wstring t = Format(L"%g", v);
        if (t.find(L'e') == std::wstring::npos) return t;
        t = Format(L"%32.8f", v);
        while (!t.empty() && t.back() == L'0') t.pop_back();
        t = TrimLeft(t);
        if (!t.empty() && t.back() == L'.') t.pop_back();
        return t;
    };
    std::vector<double> values = {0.1,      0.25,     1.0 / 3.0, 2.0 / 3.0, 99.99995, 999999.5, 999999.4,
                                  0.0001,   0.00012345, 123456.5, 1e-7,      -1e-7,    1e15 + 0.5, 3.0000005};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-9, 12);
    for (int k = 0; k < 20000; ++k) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    std::wstring text;
    for (double v : values) {
        StoredNumberText(v, text);
        ASSERT_EQ(text, formatted(v)) << v;
    }
}

TEST_F(TaskSerializeTest, BufferFlagsFromTheBufferTexts) {
    CTask& t = *AddTask(L"a");
    t.BufferFlags = 1;
    t.StartBuffer.Seconds = 3600;
    t.EndBuffer.Seconds = 0;
    Image img = Save(t);
    CTask& back = *AddTask(L"b");
    Load(img, back);
    EXPECT_EQ(back.BufferFlags, 3);
}

TEST_F(TaskSerializeTest, PlaceIdIsResolvedBeforeStoring) {
    CPlace* place = AddPlace(12, L"F1");
    CTask& t = *AddTask(L"a");
    t.PlaceId = 12;
    t.PlaceCache = nullptr;
    Image img = Save(t);
    CTask& back = *AddTask(L"b");
    Load(img, back);
    EXPECT_EQ(back.PlaceId, 12);
    EXPECT_EQ(back.GetPlace(), place);
    // A task truly without a place stores -1, and -1 loads without a place
    // even when the place code names one.
    CTask& none = *AddTask(L"c");
    none.ExtraForWrite().PlaceCode = L"F1";
    Image noneImg = Save(none);
    CTask& noneBack = *AddTask(L"d");
    Load(noneImg, noneBack);
    EXPECT_EQ(noneBack.PlaceId, -1);
    EXPECT_EQ(noneBack.PlaceCache, nullptr);
}

TEST_F(TaskSerializeTest, TaskPoolIsFoundByCode) {
    auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
    pool->Code = L"WALL";
    doc.TaskPools().Insert(pool, nullptr, nullptr, false);
    CTask& t = *AddTask(L"a");
    Fill(t);
    Image img = Save(t);
    CTask& back = *AddTask(L"b");
    Load(img, back);
    EXPECT_EQ(back.TaskPool, pool);
}

TEST_F(TaskSerializeTest, StartedTaskLosesItsMustStart) {
    CTask& t = *AddTask(L"a");
    t.MustStart = At(2024, 1, 1);
    t.EditAct().Start = At(2024, 1, 2);
    Image img = Save(t);
    CTask& back = *AddTask(L"b");
    back.OwnModified = 0;
    Load(img, back);
    EXPECT_EQ(back.MustStart, 0);
    EXPECT_EQ(back.OwnModified, 1);
}

TEST_F(TaskSerializeTest, OlderLayouts) {
    CTask base;
    struct Case {
        int rev;
        int32_t barType, expectBarType;
    } cases[] = {{350, 7, 9}, {351, 7, 7}, {350, 6, 6}, {44, 3, 3}, {45, 3, 3}, {202, 8, 10}, {203, 3, 3}};
    for (const auto& c : cases) {
        Old o;
        o.barType = c.barType;
        o.numbers[1] = 5;
        o.numbers2[0] = 4;
        o.bits = 0x5;
        Image img = OldImage(c.rev, o, base);
        CTask& back = *AddTask(L"old");
        LoadImage(img, [&](CVexoArchive& ar) { back.Serialize(ar); }, false, c.rev != 201 && c.rev != 202);
        EXPECT_EQ(back.BarType, c.expectBarType) << c.rev;
        EXPECT_EQ(back.Extra().Number[1].Value, 5.0) << c.rev;
        EXPECT_EQ(back.Extra().Number[0].Value, 0.0) << c.rev;
        EXPECT_EQ(back.Bits.Value, 0x5u) << c.rev;
        EXPECT_EQ(back.Extra().Number2[0].Value, c.rev >= 201 ? 4.0 : 0.0) << c.rev;
        EXPECT_EQ(back.Code, L"Code");
    }
}

TEST_F(TaskSerializeTest, RevisionStreamsAbsentKeepDefaults) {
    CTask base;
    Old o;
    o.withStreams = false;
    Image img = OldImage(300, o, base);
    CTask& back = *AddTask(L"old");
    back.ExtraForWrite().RATU = L"keep";
    back.WorkGroupCount.Value = 1;
    Load(img, back);
    EXPECT_EQ(back.Extra().RATU, L"keep");
    EXPECT_EQ(back.WorkGroupCount.Value, 1.0);
}

TEST_F(TaskSerializeTest, Revision264WorkGroupFromTwoNumbers) {
    CTask base;
    Old o;
    o.numbers[28] = 2;
    o.numbers[29] = 3;
    CTask& back = *AddTask(L"a");
    Load(OldImage(264, o, base), back);
    EXPECT_EQ(back.WorkGroupCount.Value, 6.0);
    o.numbers[28] = 0;
    CTask& other = *AddTask(L"b");
    Load(OldImage(264, o, base), other);
    EXPECT_EQ(other.WorkGroupCount.Value, 1.0);
}

TEST_F(TaskSerializeTest, Revision265PlaceQuantitiesFromText30) {
    CPlace* p4 = AddPlace(4, L"P4");
    CPlace* p5 = AddPlace(5, L"P5");
    CTask base;
    base.Plan.HourCapac = 5;
    base.Plan.Start = At(2024, 3, 4, 8);  // a Monday
    base.Plan.Dur = 6 * 3600;
    Old o;
    o.text30 = L"10 4;;20 5";
    CTask& back = *AddTask(L"a");
    Load(OldImage(265, o, base), back);
    ASSERT_EQ(back.PlaceTasks.size(), 2u);
    auto* a = static_cast<CPlaceTask*>(back.PlaceTasks[0].get());
    auto* b = static_cast<CPlaceTask*>(back.PlaceTasks[1].get());
    EXPECT_EQ(a->Place, p4);
    EXPECT_EQ(b->Place, p5);
    EXPECT_EQ(a->EarlyStart, back.GetStart(false));
    EXPECT_EQ(b->EarlyStart, a->EarlyFinish);
    EXPECT_EQ(back.Plan.Amount, 30.0);
    EXPECT_EQ(back.Extra().Text[29], L"10 4;;20 5");
    // The spreading shares the planned duration one third to two thirds.
    EXPECT_EQ(a->PlanDur.Seconds, 2 * 3600);
    EXPECT_EQ(b->PlanDur.Seconds, 4 * 3600);
    // Without an hourly capacity the text is left alone.
    base.Plan.HourCapac = 0;
    CTask& none = *AddTask(L"b");
    Load(OldImage(265, o, base), none);
    EXPECT_TRUE(none.PlaceTasks.empty());
}

TEST_F(TaskSerializeTest, PlaceTasksRoundTripAndZeroCapacity) {
    CPlace* p4 = AddPlace(4, L"P4");
    CTask& t = *AddTask(L"a");
    t.Plan.Amount = 8;
    t.Plan.HourCapac = 0;  // no division by zero on load
    auto pt = std::make_unique<CPlaceTask>(&t);
    pt->PlanAmount.Value = 8;
    pt->LocationID = 4;
    t.PlaceTasks.push_back(std::move(pt));
    Image img = Save(t);
    CTask& back = *AddTask(L"b");
    Load(img, back);
    ASSERT_EQ(back.PlaceTasks.size(), 1u);
    auto* b = static_cast<CPlaceTask*>(back.PlaceTasks[0].get());
    EXPECT_EQ(b->Place, p4);
    EXPECT_EQ(b->PlanAmount.Value, 8.0);
    EXPECT_EQ(back.Plan.Amount, 8.0);
}

TEST_F(TaskSerializeTest, TruncatedRecordsRaise) {
    CTask& t = *AddTask(L"a");
    Fill(t);
    Image img = Save(t);
    for (size_t cut : {size_t(3), img.main.size() / 3, img.main.size() / 2, img.main.size() - 1}) {
        Image bad = img;
        bad.main.resize(cut);
        CTask back;
        EXPECT_THROW(LoadImage(bad, [&](CVexoArchive& ar) { back.Serialize(ar); }, false, false), CException) << cut;
    }
    for (int k : {CVexoArchive::Rev153, CVexoArchive::Rev200, CVexoArchive::Rev256}) {
        Image bad = img;
        auto& s = *bad.streams[static_cast<size_t>(k)];
        ASSERT_FALSE(s.empty());
        s.resize(s.size() - 1);
        CTask back;
        EXPECT_THROW(LoadImage(bad, [&](CVexoArchive& ar) { back.Serialize(ar); }, false, false), CException) << k;
    }
}

}  // namespace
}  // namespace lumora::test
