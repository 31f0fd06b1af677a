// The blocks of the rarely set members of tasks and links: made on the first
// write, read as the defaults while absent, written and copied as the members
// were, and not made (or given up) by a load that finds the defaults.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <typeinfo>
#include <vector>

#include "ArchiveFixture.h"
#include "GeneratedProject.h"
#include "TaskFixture.h"
#include "platform/Messages.h"
#include "platform/SlabPool.h"

namespace lumora::test {
namespace {

class TaskExtraTest : public TaskTest {
protected:
    static Image Save(CTask& t) {
        return SaveImage(406, [&](CVexoArchive& ar) { t.Serialize(ar); });
    }
    static void Load(const Image& img, CTask& t) {
        LoadImage(img, [&](CVexoArchive& ar) { t.Serialize(ar); });
    }
};

TEST_F(TaskExtraTest, ANewTaskReadsTheDefaultsWithoutABlock) {
    CTask& t = *AddTask(L"a");
    EXPECT_FALSE(t.HasExtra());
    const CTaskExtra& x = t.Extra();
    EXPECT_EQ(x.Bar.Kind, 1);
    EXPECT_EQ(x.Bar.Color1, 0xFF00FFFFu);
    EXPECT_EQ(x.Bar.GradientMode, 2);
    EXPECT_EQ(x.Line.Width, 3.0f);
    EXPECT_EQ(x.Symbol.LineWidth, 3);
    EXPECT_EQ(x.Font.Size, 11.0f);
    EXPECT_EQ(x.Font.FaceName, L"Arial");
    EXPECT_TRUE(x.Text[0].empty());
    EXPECT_EQ(x.Number[5].Value, 0.0);
    EXPECT_TRUE(x.IsDefault());

    // Reading fields leaves the task without a block; writing one makes it.
    std::wstring text;
    t.GetFieldText(TaskField::Text1, text);
    t.GetFieldText(TaskField::Number1, text);
    EXPECT_FALSE(t.HasExtra());
    std::wstring typed = L"north wing";
    ASSERT_TRUE(t.SetFieldText(TaskField::Text1 + 2, typed));
    ASSERT_TRUE(t.HasExtra());
    EXPECT_EQ(t.Extra().Text[2], L"north wing");
    EXPECT_FALSE(t.Extra().IsDefault());
    // The other members of the new block are the defaults.
    EXPECT_EQ(t.Extra().Font.FaceName, L"Arial");
    EXPECT_EQ(t.Extra().Bar.Color2, 0xFF0000FFu);
}

TEST_F(TaskExtraTest, ATaskWithoutABlockSavesTheBytesOfOneAtTheDefaults) {
    CTask& bare = *AddTask(L"a");
    const Image a = Save(bare);
    // Saving makes no block; a block at the defaults writes the same bytes.
    EXPECT_FALSE(bare.HasExtra());
    bare.ExtraForWrite();
    const Image b = Save(bare);
    EXPECT_EQ(a.main, b.main);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(a.Stream(k), b.Stream(k)) << k;

    // A load of the defaults gives the block up; one with a set member keeps it.
    CTask& back = *AddTask(L"b");
    back.ExtraForWrite().Address1 = L"old";
    Load(b, back);
    EXPECT_FALSE(back.HasExtra());
    EXPECT_TRUE(back.Extra().Address1.empty());

    CTask& made = *AddTask(L"c");
    made.ExtraForWrite().Number2[4].Value = 7.5;
    made.ExtraForWrite().Line.Color = 0xFF112233u;
    CTask& full = *AddTask(L"c");
    Load(Save(made), full);
    ASSERT_TRUE(full.HasExtra());
    EXPECT_EQ(full.Extra().Number2[4].Value, 7.5);
    EXPECT_EQ(full.Extra().Line.Color, 0xFF112233u);
}

TEST_F(TaskExtraTest, AReadThatFailsHalfWayLeavesNothingToTheNextTask) {
    // A task on a place with texts, which a read hands to the task; a task
    // without a place reads none.
    CPlace* wing = AddPlace(1, L"W");
    wing->PlaceTexts[0] = L"north wing";
    CTask& made = *AddTask(L"a");
    made.SetPlace(wing, false);
    for (size_t i = 0; i < made.Extra().Text.size(); ++i) made.ExtraForWrite().Text[i] = L"left over";
    made.ExtraForWrite().Unit = L"m2";
    made.ExtraForWrite().QumoMemo = L"memo";
    const Image full = Save(made);
    const Image plain = Save(*AddTask(L"b"));
    // The main stream cut at points all along the task, the last ones after
    // every text was read: a read that fails leaves the next task clean.
    int failed = 0;
    for (size_t keep = 0; keep < full.main.size(); keep += 4) {
        Image cut = full;
        cut.main.resize(keep);
        CTask& broken = *AddTask(L"c");
        try {
            LoadImage(cut, [&](CVexoArchive& ar) { broken.Serialize(ar); }, false, false);
        } catch (...) {
            ++failed;
        }
        CTask& next = *AddTask(L"d");
        Load(plain, next);
        ASSERT_FALSE(next.HasExtra()) << keep;
        EXPECT_TRUE(next.Extra().Text[0].empty());
        EXPECT_TRUE(next.Extra().Unit.empty());
        EXPECT_TRUE(next.Extra().PlaceTexts[0].empty()) << keep;
    }
    EXPECT_GT(failed, 0);
    // A whole read still brings its values.
    CTask& whole = *AddTask(L"e");
    Load(full, whole);
    ASSERT_TRUE(whole.HasExtra());
    EXPECT_EQ(whole.Extra().Text[29], L"left over");
    EXPECT_EQ(whole.Extra().QumoMemo, L"memo");
    EXPECT_EQ(whole.Extra().PlaceTexts[0], L"north wing");
}

TEST_F(TaskExtraTest, TheTextPositionAndTheSpareValuesLiveInTheBlock) {
    CTask& t = *AddTask(L"a");
    // The default position, from the place diagram or a file, makes no block.
    t.SetTextPos(0, 12.0f);
    t.SetTextPos(1, 12.0f);
    EXPECT_FALSE(t.HasExtra());
    EXPECT_EQ(t.Extra().Share1, 50);
    t.SetTextPos(1, -4.5f);
    ASSERT_TRUE(t.HasExtra());
    t.ExtraForWrite().SpareValue = 0x0102030405060708LL;
    t.ExtraForWrite().FlagByte1 = 1;
    CTask& back = *AddTask(L"b");
    Load(Save(t), back);
    ASSERT_TRUE(back.HasExtra());
    EXPECT_EQ(back.Extra().TextPos2, -4.5f);
    EXPECT_EQ(back.Extra().TextPos1, 12.0f);
    EXPECT_EQ(back.Extra().SpareValue, 0x0102030405060708LL);
    EXPECT_EQ(back.Extra().FlagByte1, 1);
    // Each of them alone keeps the block through a load.
    for (int k = 0; k < 3; ++k) {
        CTask& one = *AddTask(L"c");
        if (k == 0) one.ExtraForWrite().SpareInt2 = 3;
        if (k == 1) one.ExtraForWrite().Share2 = 20;
        if (k == 2) one.SetTextPos(0, 1.0f);
        CTask& read = *AddTask(L"d");
        Load(Save(one), read);
        EXPECT_TRUE(read.HasExtra()) << k;
    }
}

TEST_F(TaskExtraTest, CopiesTakeTheMembersAsTheyStand) {
    CTask& from = *AddTask(L"a");
    CTask& to = *AddTask(L"b");
    to.Copy(from);
    EXPECT_FALSE(to.HasExtra());

    from.ExtraForWrite().Text[7] = L"kept";
    from.ExtraForWrite().UserDates[3] = At(2026, 5, 4);
    to.Copy(from);
    ASSERT_TRUE(to.HasExtra());
    EXPECT_EQ(to.Extra().Text[7], L"kept");
    EXPECT_EQ(to.Extra().UserDates[3], At(2026, 5, 4));

    // A copy of a task at the defaults puts the copied members back to them.
    CTask& plain = *AddTask(L"c");
    to.ExtraForWrite().Address2 = L"street";
    to.Copy(plain);
    EXPECT_TRUE(to.Extra().Text[7].empty());
    EXPECT_EQ(to.Extra().UserDates[3], 0);
    EXPECT_TRUE(to.Extra().Address2.empty());
}

TEST_F(TaskExtraTest, ALinkKeepsItsNameAndLineInABlockMadeOnTheFirstWrite) {
    // Each link joins two tasks of its own: a second link of a pair is refused.
    auto newLink = [&]() -> CLink& {
        CLink* l = Link(AddTask(L"pred"), AddTask(L"succ"));
        EXPECT_NE(l, nullptr);
        return *l;
    };
    CLink& bare = newLink();
    EXPECT_FALSE(bare.HasExtra());
    EXPECT_TRUE(bare.Extra().Name.empty());
    EXPECT_EQ(bare.Extra().Line.Width, 1.0f);
    // The default line leaves it without one.
    bare.SetLine(CLine());
    EXPECT_FALSE(bare.HasExtra());

    auto save = [](CLink& l) { return SaveImage(406, [&](CVexoArchive& ar) { l.Serialize(ar); }); };
    auto load = [](const Image& img, CLink& l) { LoadImage(img, [&](CVexoArchive& ar) { l.Serialize(ar); }); };
    const Image plain = save(bare);
    EXPECT_FALSE(bare.HasExtra());
    CLink& back = newLink();
    load(plain, back);
    EXPECT_FALSE(back.HasExtra());
    // A block at the defaults writes the same bytes.
    back.ExtraForWrite();
    EXPECT_EQ(save(back).main, plain.main);

    CLink& made = newLink();

    std::wstring name = L"crane first";
    ASSERT_TRUE(made.SetFieldText(15, name));
    made.ExtraForWrite().Line.Color = 0xFF445566u;
    CLink& full = newLink();
    load(save(made), full);
    ASSERT_TRUE(full.HasExtra());
    EXPECT_EQ(full.Extra().Name, L"crane first");
    EXPECT_EQ(full.Extra().Line.Color, 0xFF445566u);

    CLink& copy = newLink();
    copy.CopyFrom(bare);
    EXPECT_FALSE(copy.HasExtra());
    copy.CopyFrom(full);
    EXPECT_EQ(copy.Extra().Name, L"crane first");
    copy.CopyFrom(bare);
    EXPECT_TRUE(copy.Extra().Name.empty());
}

TEST_F(TaskExtraTest, TheCommonMembersFewObjectsSetLiveInABlockMadeOnTheFirstWrite) {
    CTask& t = *AddTask(L"a");
    EXPECT_FALSE(t.HasBaseExtra());
    EXPECT_TRUE(t.QumoId().empty());
    EXPECT_TRUE(t.HyperLinks().empty());
    EXPECT_TRUE(t.Comments().empty());
    EXPECT_TRUE(t.ActualFields().empty());
    EXPECT_EQ(t.FindComment(3), -1);
    EXPECT_FALSE(t.IsInIdList(3));

    // Writes of the empty values make no block.
    t.SetQumoId(L"");
    t.SetHyperLinks({});
    t.SetComments({});
    t.ClearActualFields();
    t.RemoveComment(3);
    t.CollectActualFields();
    t.SetExtra16(0);
    t.SetExtra18(0);
    std::wstring id = L"";
    t.SetFieldText(BaseField::QumoID, id);
    EXPECT_FALSE(t.HasBaseExtra());
    EXPECT_EQ(t.Extra16(), 0);
    EXPECT_EQ(t.Extra18(), 0);
    // The spare numbers alone keep a block, and a copy takes the copied one.
    t.SetExtra18(-3);
    ASSERT_TRUE(t.HasBaseExtra());
    EXPECT_EQ(t.Extra18(), -3);
    t.SetExtra18(0);
    EXPECT_FALSE(t.HasBaseExtra());
    CTestItem spare, plain, copy;
    spare.SetExtra16(1LL << 40);
    copy.CopyBase(spare);
    EXPECT_EQ(copy.Extra16(), 1LL << 40);
    copy.CopyBase(plain);
    EXPECT_FALSE(copy.HasBaseExtra());

    t.SetComment(CComment(3, L"why"));
    ASSERT_TRUE(t.HasBaseExtra());
    EXPECT_EQ(t.FindComment(3), 0);
    t.SetQumoId(L"Q7");
    EXPECT_EQ(t.FieldText(BaseField::QumoID), L"Q7");
    // The block is given up once every member in it is empty again.
    t.RemoveComment(3);
    EXPECT_TRUE(t.HasBaseExtra());
    t.SetQumoId({});
    EXPECT_FALSE(t.HasBaseExtra());

    CLink* made = Link(AddTask(L"pred"), AddTask(L"succ"));
    ASSERT_NE(made, nullptr);
    CLink& l = *made;
    EXPECT_FALSE(l.HasBaseExtra());
    l.ActualFieldsForWrite().push_back(4);
    EXPECT_TRUE(l.IsInIdList(4));
    l.ClearActualFields();
    EXPECT_FALSE(l.HasBaseExtra());
}

TEST_F(TaskExtraTest, AnObjectWithoutTheCommonBlockSavesTheBytesOfAnEmptyOne) {
    CTask& bare = *AddTask(L"a");
    const Image a = Save(bare);
    EXPECT_FALSE(bare.HasBaseExtra());
    bare.CommentsForWrite();
    ASSERT_TRUE(bare.HasBaseExtra());
    const Image b = Save(bare);
    EXPECT_EQ(a.main, b.main);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(a.Stream(k), b.Stream(k)) << k;

    // A load of empty members gives the block up; one with set members keeps them.
    CTask& back = *AddTask(L"b");
    back.SetQumoId(L"old");
    back.SetComment(CComment(2, L"old"));
    Load(a, back);
    EXPECT_FALSE(back.HasBaseExtra());
    EXPECT_TRUE(back.QumoId().empty());
    EXPECT_TRUE(back.Comments().empty());

    CTask& made = *AddTask(L"c");
    made.SetQumoId(L"Q1");
    made.SetHyperLinks({CHyperLink(9, L"http://a")});
    made.SetComment(CComment(10, L"note"));
    CTask& full = *AddTask(L"d");
    Load(Save(made), full);
    ASSERT_TRUE(full.HasBaseExtra());
    EXPECT_EQ(full.QumoId(), L"Q1");
    ASSERT_EQ(full.HyperLinks().size(), 1u);
    EXPECT_EQ(full.HyperLinks()[0].Text, L"http://a");
    ASSERT_EQ(full.Comments().size(), 1u);
    EXPECT_EQ(full.Comments()[0].Text, L"note");

    // A copy of the block takes the members, a copy of none gives it up.
    CTask& copy = *AddTask(L"e");
    copy.CopyBaseExtra(full);
    EXPECT_EQ(copy.QumoId(), L"Q1");
    EXPECT_EQ(copy.Comments().size(), 1u);
    copy.CopyBaseExtra(bare);
    EXPECT_FALSE(copy.HasBaseExtra());
}

// An element that shows its fill under a field number of its own, as notes
// and places do.
class CFillUnderTwelve : public CTestItem {
public:
    const CDrawing* GetFieldStyle(int field) const override { return field == 12 ? &Fill() : nullptr; }
};

TEST_F(TaskExtraTest, TheFillLivesInABlockMadeOnTheFirstWrite) {
    CFill kindFour;
    kindFour.Kind = 4;
    CTask& t = *AddTask(L"a");
    CLink* made = Link(AddTask(L"pred"), AddTask(L"succ"));
    ASSERT_NE(made, nullptr);
    for (CBaseData* d : {static_cast<CBaseData*>(&t), static_cast<CBaseData*>(made)}) {
        EXPECT_FALSE(d->HasFill());
        EXPECT_TRUE(d->Fill().SameBits(kindFour));
    }

    // Readers make no block.
    std::wstring text;
    t.GetFieldText(TaskField::BGStyle, text);
    EXPECT_EQ(text, kindFour.ToString(true));
    CFill out;
    t.GetStyleOf(BaseField::BGStyle, out);
    EXPECT_TRUE(out.SameBits(kindFour));
    EXPECT_EQ(t.GetFieldStyle(TaskField::BGStyle), &t.Fill());
    EXPECT_EQ(t.ReadFill(), &t.Fill());
    CStyleRecord record;
    t.GetStyle(record, 1);
    CTask& other = *AddTask(L"b");
    EXPECT_TRUE(other.CopyFieldStyleFrom(t, TaskField::BGStyle));
    EXPECT_FALSE(t.HasFill());
    EXPECT_FALSE(other.HasFill());

    // The fill's text makes one; the default, however set, gives it up.
    CFill solid = kindFour;
    solid.SetColor(0xFF102030u);
    text = solid.ToString(true);
    ASSERT_TRUE(t.SetFieldText(TaskField::BGStyle, text));
    ASSERT_TRUE(t.HasFill());
    EXPECT_TRUE(t.Fill().SameBits(solid));
    t.SetStyleOf(BaseField::BGStyle, kindFour);
    EXPECT_FALSE(t.HasFill());
    text = solid.ToString(true);
    t.SetFieldText(TaskField::BGStyle, text);
    text = kindFour.ToString(true);
    t.SetFieldText(TaskField::BGStyle, text);
    EXPECT_FALSE(t.HasFill());
    // A fill that differs in a member the comparison of looks leaves out
    // keeps its block.
    CFill rounded = kindFour;
    rounded.CornerRadius = 6;
    ASSERT_TRUE(rounded == kindFour);
    t.SetFill(rounded);
    ASSERT_TRUE(t.HasFill());
    EXPECT_EQ(t.Fill().CornerRadius, 6);

    // Copies take the fill as it stands.
    other.Copy(t);
    EXPECT_TRUE(other.HasFill());
    EXPECT_EQ(other.Fill().CornerRadius, 6);
    other.Copy(*AddTask(L"c"));
    EXPECT_FALSE(other.HasFill());

    // Every write through a style field lands in the element's own block,
    // whatever field shows the fill, never in the shared default.
    CFillUnderTwelve item;
    ASSERT_TRUE(item.SetFieldStyle(12, solid));
    EXPECT_TRUE(item.HasFill());
    EXPECT_EQ(item.Fill().Color2, 0xFF102030u);
    ASSERT_TRUE(made->SetFieldStyle(BaseField::BGStyle, solid));
    EXPECT_TRUE(made->HasFill());
    EXPECT_TRUE(CBaseData::DefaultFill().SameBits(kindFour));
}

TEST_F(TaskExtraTest, AnObjectWithoutAFillSavesTheBytesOfOneAtTheDefault) {
    CTask& bare = *AddTask(L"a");
    const Image a = Save(bare);
    EXPECT_FALSE(bare.HasFill());
    bare.FillForWrite();
    ASSERT_TRUE(bare.HasFill());
    const Image b = Save(bare);
    EXPECT_EQ(a.main, b.main);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(a.Stream(k), b.Stream(k)) << k;

    // A load of the default gives the block up.
    CTask& back = *AddTask(L"b");
    back.FillForWrite().SetColor(0xFF0000FFu);
    Load(a, back);
    EXPECT_FALSE(back.HasFill());
    EXPECT_TRUE(back.Fill().SameBits(CBaseData::DefaultFill()));

    // Fills that differ from the default only in bits a load must keep: a
    // new fill (stored as the kind-1 default), a dash pattern of minus zero,
    // a corner radius. Each keeps its block and is stored back to the byte.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        CTask& set = *AddTask(L"c");
        CFill fill = CBaseData::DefaultFill();
        if (k == 0) fill = CFill();
        if (k == 1) fill.Outline.DashPattern[2] = -0.0f;
        if (k == 2) fill.CornerRadius = 3;
        set.SetFill(fill);
        ASSERT_TRUE(set.HasFill());
        const Image saved = Save(set);
        EXPECT_NE(saved.main, a.main);
        CTask& read = *AddTask(L"d");
        Load(saved, read);
        ASSERT_TRUE(read.HasFill());
        EXPECT_TRUE(read.Fill().SameBits(fill));
        EXPECT_EQ(Save(read).main, saved.main);
    }
}

TEST(ObjectFill, AnOlderLayoutIsReadOverTheFillAsItStands) {
    // Revision 20 stores no corner radius and no opacity: the element keeps
    // its own, and one at the default reads as the default.
    CTestItem src;
    CFill hatch = CBaseData::DefaultFill();
    hatch.Kind = 0;
    hatch.HatchPattern = 3;
    src.SetFill(hatch);
    const Image old = SaveImage(20, [&](CVexoArchive& ar) { src.Serialize(ar); });

    CTestItem rounded;
    CFill own = CBaseData::DefaultFill();
    own.CornerRadius = 9;
    own.Opacity = 0.5f;
    rounded.SetFill(own);
    LoadImage(old, [&](CVexoArchive& ar) { rounded.Serialize(ar); });
    EXPECT_EQ(rounded.Fill().Kind, 0);
    EXPECT_EQ(rounded.Fill().HatchPattern, 3);
    EXPECT_EQ(rounded.Fill().CornerRadius, 9);
    EXPECT_EQ(rounded.Fill().Opacity, 0.5f);

    CTestItem plain;
    const Image plainOld = SaveImage(20, [&](CVexoArchive& ar) { plain.Serialize(ar); });
    CTestItem read;
    LoadImage(plainOld, [&](CVexoArchive& ar) { read.Serialize(ar); });
    EXPECT_FALSE(read.HasFill());
}

TEST_F(TaskExtraTest, TheTargetBlockIsMadeOnlyForAValueOtherThanZero) {
    CTask& t = *AddTask(L"a");
    EXPECT_FALSE(t.HasTgt());
    EXPECT_TRUE(t.Tgt().IsZero());
    t.ClearTgt(true);
    t.EditTgt([](BASECALC& b) { b.UnitHour = b.Amount != 0 ? b.Hour / b.Amount : 0.0; });
    EXPECT_FALSE(t.HasTgt());
    const Image bare = Save(t);

    t.EditTgt([](BASECALC& b) { b.Amount += 4; });
    ASSERT_TRUE(t.HasTgt());
    EXPECT_EQ(t.Tgt().Amount, 4);
    // A block cleared to zero saves the bytes of none.
    t.ClearTgt(true);
    EXPECT_TRUE(t.HasTgt());
    const Image cleared = Save(t);
    EXPECT_EQ(bare.main, cleared.main);

    // A load of a zero block gives it up; one with values keeps them.
    Load(bare, t);
    EXPECT_FALSE(t.HasTgt());
    CTask& set = *AddTask(L"b");
    set.TgtForWrite().CostTask = 12.5;
    set.TgtForWrite().Start = At(2026, 3, 2);
    Load(Save(set), t);
    ASSERT_TRUE(t.HasTgt());
    EXPECT_EQ(t.Tgt().CostTask, 12.5);
    EXPECT_EQ(t.Tgt().Start, At(2026, 3, 2));

    // A copy of a task without a block puts the copy's back to zero.
    CTask& plain = *AddTask(L"c");
    t.Copy(plain);
    EXPECT_TRUE(t.Tgt().IsZero());
}

TEST_F(TaskExtraTest, TheActualBlockIsMadeOnlyForAValueOtherThanZero) {
    CTask& t = *AddTask(L"a");
    EXPECT_FALSE(t.HasAct());
    EXPECT_TRUE(t.ReadAct().IsZero());
    // Zeros written or added, and edits that leave zeros, make none.
    t.SetAct(&BASECALC::Start, 0);
    t.SetAct(&BASECALC::Hour, 0.0);
    t.AddToAct(&BASECALC::CostRes, 0.0);
    t.AddToAct(&BASECALC::CostRes, -0.0);
    t.AddToAct(&BASECALC::IncomeType, 4, -0.0);
    t.EditAct([](BASECALC& b) {
        b.CostAll = b.CostSubTask + b.CostTask + b.CostRes;
        b.UnitHour = b.Amount != 0 ? b.Hour / b.Amount : 0.0;
    });
    t.CalcRemainingBlock();
    t.UpdateCapacities();
    std::wstring text;
    for (int f : {TaskField::ActStart, TaskField::ActCostAll, TaskField::ActHour, TaskField::ActDur}) t.GetFieldText(f, text);
    EXPECT_FALSE(t.HasAct());
    // A block at zero saves the bytes of none; a load of one gives it up.
    const Image bare = Save(t);
    t.EditAct();
    ASSERT_TRUE(t.HasAct());
    EXPECT_EQ(Save(t).main, bare.main);
    Load(bare, t);
    EXPECT_FALSE(t.HasAct());

    // Minus zero is not what a task without a block reads: it makes one,
    // which a save and a load keep bit for bit, as they keep every member.
    t.SetAct(&BASECALC::Profit, -0.0);
    ASSERT_TRUE(t.HasAct());
    EXPECT_TRUE(std::signbit(t.ReadAct().Profit));
    CTask& set = *AddTask(L"b");
    set.EditAct([](BASECALC& b) {
        b.Start = At(2026, 3, 2);
        b.Finish = At(2026, 3, 6);
        b.Dur = 4 * 28800;
        double v = 1.25;
        for (double* n : {&b.Amount, &b.DayCapac, &b.HourCapac, &b.CostAll, &b.CostTask, &b.CostSubTask, &b.CostRes,
                          &b.IncomeAll, &b.IncomeTask, &b.IncomeSubTask, &b.IncomeRes, &b.Profit, &b.UnitCost,
                          &b.HourCost, &b.Hour, &b.UnitHour})
            *n = v += 1.0;
        for (int k = 0; k < BASECALC::kTypes; ++k) {
            b.CostType[k] = v += 1.0;
            b.IncomeType[k] = -(v += 1.0);
        }
    });
    const BASECALC want = set.ReadAct();
    for (CTask* from : {&t, &set}) {
        CTask& back = *AddTask(L"c");
        Load(Save(*from), back);
        ASSERT_TRUE(back.HasAct());
        EXPECT_TRUE(back.ReadAct().SameBits(from->ReadAct()));
    }
    // A copy takes the block; a copy of a task without one gives zeros back.
    CTask& copy = *AddTask(L"d");
    copy.Copy(set);
    ASSERT_TRUE(copy.HasAct());
    EXPECT_EQ(copy.ReadAct().CostType[9], want.CostType[9]);
    EXPECT_EQ(copy.ReadAct().Finish, want.Finish);
    copy.Copy(*AddTask(L"e"));
    EXPECT_TRUE(copy.ReadAct().IsZero());
    CTask& none = *AddTask(L"f");
    none.Copy(*AddTask(L"g"));
    EXPECT_FALSE(none.HasAct());
}

TEST(TaskActualsSlot, ThreadsThatMakeTheBlockAtOnceShareOne) {
    // Sub-tasks on several threads can reach one parent's block.
    for (int round = 0; round < 50; ++round) {
        BASECALC_SLOT slot;
        constexpr int kThreads = 8;
        std::vector<BASECALC*> got(kThreads, nullptr);
        std::vector<int> made(kThreads, 0);
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                BASECALC first;
                first.Hour = i + 1;
                ready.fetch_add(1);
                while (ready.load() < kThreads) {
                }
                bool mine = false;
                got[static_cast<size_t>(i)] = &slot.Make(first, &mine);
                made[static_cast<size_t>(i)] = mine ? 1 : 0;
            });
        }
        for (std::thread& th : threads) th.join();
        int makers = 0;
        for (int i = 0; i < kThreads; ++i) {
            EXPECT_EQ(got[static_cast<size_t>(i)], slot.Get());
            makers += made[static_cast<size_t>(i)];
            if (made[static_cast<size_t>(i)]) {
                EXPECT_EQ(slot.Get()->Hour, i + 1);
            }
        }
        EXPECT_EQ(makers, 1);
    }
}

TEST_F(TaskExtraTest, TheEffortBlockKeepsTheAmountAloneUntilAnotherValueIsSet) {
    CTask& t = *AddTask(L"a");
    EXPECT_FALSE(t.HasEffortBlock());
    EXPECT_EQ(t.EffortAmount(), 0.0);
    EXPECT_TRUE(t.EffortSums().IsZero());
    EXPECT_TRUE(t.EffortValues().IsZero());

    // Each amount the roll-up takes from the plan reads as the whole block
    // did: the amount, and its unit hours of no hours.
    for (double amount : {12.0, -3.0, 0.0, 1e300}) {
        SCOPED_TRACE(amount);
        t.Plan.Amount = amount;
        t.CalcUnitHours();
        BASECALC want;
        want.Amount = amount;
        want.UnitHour = amount != 0 ? 0.0 / amount : 0.0;
        const BASECALC got = t.EffortValues();
        EXPECT_TRUE(got.SameBits(want));
        EXPECT_EQ(t.EffortAmount(), amount);
        if (amount == 12.0) {
            EXPECT_FALSE(t.HasEffortBlock());
        }
    }
    // Only the negative amount gave unit hours of minus zero, which need the block.
    EXPECT_TRUE(t.HasEffortBlock());

    CTask& u = *AddTask(L"b");
    u.Plan.Amount = 40;
    u.CalcUnitHours();
    std::wstring text;
    u.GetFieldText(TaskField::EffortAmount, text);
    EXPECT_NE(text.find(L"40"), std::wstring::npos) << text;
    // Reading leaves the task without a block.
    u.GetFieldText(TaskField::EffortHour, text);
    u.GetFieldText(TaskField::EffortCostAll, text);
    u.GetFieldValue(TaskField::EffortUnitHour);
    EXPECT_FALSE(u.HasEffortBlock());
    // Storing the amount alone makes none either.
    u.SetEffortAmount(25);
    EXPECT_EQ(u.EffortAmount(), 25.0);
    EXPECT_EQ(u.EffortValues().Amount, 25.0);
    EXPECT_FALSE(u.HasEffortBlock());
    // An edit that leaves only zeros beside the amount makes none.
    u.EditEffort([](BASECALC& e) { e.Hour = e.Amount != 0 ? 0.0 : 1.0; });
    EXPECT_FALSE(u.HasEffortBlock());
    EXPECT_EQ(u.EffortAmount(), 25.0);

    // The block is no part of the task's record: making it changes no byte.
    const Image before = Save(u);
    u.EditEffort([](BASECALC& e) { e.Hour = 10; });
    ASSERT_TRUE(u.HasEffortBlock());
    EXPECT_EQ(Save(u).main, before.main);
    // The block took the amount along, and the roll-up's unit hours use it.
    EXPECT_EQ(u.EffortAmount(), 25.0);
    EXPECT_EQ(u.EffortValues().Amount, 25.0);
    EXPECT_EQ(u.EffortSums().Hour, 10.0);
    u.CalcUnitHours();
    EXPECT_EQ(u.EffortAmount(), 40.0);
    EXPECT_EQ(u.EffortSums().UnitHour, 0.25);
}

TEST(TaskExtraRun, ARunOfTasksAtTheDefaultsMakesNoBlock) {
    GeneratedProject g(3000);
    ScriptedMessageHost host;
    g.project->Recalculate();
    g.project->Recalculate();
    int made = 0;
    for (CBaseData* d : g.project->Tasks) made += static_cast<CTask*>(d)->HasExtra() ? 1 : 0;
    for (CBaseData* d : g.project->Links) made += static_cast<CLink*>(d)->HasExtra() ? 1 : 0;
    for (CBaseData* d : g.project->Tasks) made += d->HasBaseExtra() ? 1 : 0;
    for (CBaseData* d : g.project->Tasks) made += static_cast<CTask*>(d)->HasTgt() ? 1 : 0;
    for (CBaseData* d : g.project->Tasks) made += static_cast<CTask*>(d)->HasAct() ? 1 : 0;
    for (CBaseData* d : g.project->Tasks) made += static_cast<CTask*>(d)->HasEffortBlock() ? 1 : 0;
    for (CBaseData* d : g.project->Tasks) made += static_cast<CTask*>(d)->HasEarned() ? 1 : 0;
    for (CBaseData* d : g.project->Links) made += d->HasBaseExtra() ? 1 : 0;
    for (CBaseData* d : g.project->Tasks) made += d->HasFill() ? 1 : 0;
    for (CBaseData* d : g.project->Links) made += d->HasFill() ? 1 : 0;
    for (CBaseData* d : g.project->Tasks) {
        const auto* t = static_cast<CTask*>(d);
        for (const BASECALC* b : {&t->Plan, &t->Rem}) made += b->CostType.HasArray() + b->IncomeType.HasArray();
    }
    EXPECT_EQ(made, 0);
    EXPECT_GT(g.project->GetSummaryTask()->GetFinish(), g.project->SummaryTask.MustStart);
    // The tasks share one copy of the name that made them.
    const auto* first = static_cast<CTask*>(g.project->Tasks.GetAt(0));
    const auto* last = static_cast<CTask*>(g.project->Tasks.GetAt(g.project->Tasks.GetSize() - 1));
    EXPECT_EQ(first->CreatedBy, UserName());
    EXPECT_EQ(&first->CreatedBy.str(), &last->CreatedBy.str());
}

TEST(TaskExtraRun, OnlyProgressGivesATaskAndItsSummaryAnActualBlock) {
    GeneratedProject g(400, std::make_unique<CVexoDocBase>(), 10);
    ScriptedMessageHost host;
    g.project->Recalculate();
    auto countBlocks = [&] {
        int n = 0;
        for (CBaseData* d : g.project->Tasks) n += static_cast<CTask*>(d)->HasAct() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(countBlocks(), 0);
    CTask* leaf = nullptr;
    for (CBaseData* d : g.project->Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t->IsLeaf() && t->ParentTask() && t->Id == 57) leaf = t;
    }
    ASSERT_NE(leaf, nullptr);
    const TimeValue start = leaf->Plan.Start;
    leaf->SetActualStart(start);
    g.project->Recalculate();
    g.project->Recalculate();
    EXPECT_TRUE(leaf->HasAct());
    EXPECT_EQ(leaf->ReadAct().Start, start);
    EXPECT_TRUE(leaf->ParentTask()->HasAct());
    EXPECT_EQ(leaf->ParentTask()->ReadAct().Start, start);
    EXPECT_EQ(countBlocks(), 2);
}

TEST(TaskExtraRun, OnlyATaskWithATargetHoldsEarnedValues) {
    GeneratedProject g(200);
    ScriptedMessageHost host;
    g.project->Recalculate();
    auto* t = static_cast<CTask*>(g.project->Tasks.GetAt(7));
    BASECALC& target = t->TgtForWrite();
    target.Start = t->Plan.Start;
    target.Finish = t->Plan.Finish;
    target.Dur = t->Plan.Dur;
    target.CostAll = 1000;
    g.project->Recalculate();
    int earned = 0;
    for (CBaseData* d : g.project->Tasks) earned += static_cast<CTask*>(d)->HasEarned() ? 1 : 0;
    EXPECT_EQ(earned, 1);
    ASSERT_TRUE(t->HasEarned());
    // Status date unset: the whole target is scheduled work.
    EXPECT_EQ(t->Earned().BCWS.Value, 1000.0);
    EXPECT_EQ(t->GetFieldValue(TaskField::BCWS), 1000.0);
    EXPECT_NE(t->FieldText(TaskField::BCWS).find(L"1"), std::wstring::npos);
    // Without its target the task gives the block up and reads zeros again.
    t->ClearTgt(true);
    g.project->Recalculate();
    EXPECT_FALSE(t->HasEarned());
    for (int f : {TaskField::CV, TaskField::CVI, TaskField::SV, TaskField::SVI, TaskField::BCWP, TaskField::BCWS})
        EXPECT_EQ(t->GetFieldValue(f), 0.0) << f;
}

TEST(TaskExtraRun, ATaskTakesAtMostTwentyOneCacheLinesOfItsPool) {
    // The pool's slots are whole cache lines: one member more than fits
    // costs a line for every task of a plan. A stride of a multiple of eight
    // lines gets a line more, so that a member of neighbouring tasks does not
    // fall into the same few cache sets.
    GeneratedProject g(10);
    const CSlabPool* pool = CSlabPool::ForClass(typeid(CTask));
    ASSERT_NE(pool, nullptr);
    EXPECT_LE(sizeof(CTask), 21u * 64u);
    EXPECT_LE(pool->SlotSize(), 21u * 64u);
    EXPECT_NE(pool->SlotSize() / 64 % 8, 0u);
}

TEST(TaskExtraRun, ALinkFillsFourCacheLinesWithTheRunsMembersOnTheLast) {
    GeneratedProject g(10);
    const auto* l = static_cast<const CLink*>(g.project->Links.GetAt(0));
    auto at = [l](const void* member) { return static_cast<size_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(l)); };
    EXPECT_LE(sizeof(CLink), 4u * 64u);
    const size_t line = at(&l->Pred);
    EXPECT_EQ(line % 64, 0u);
    for (const void* m : {static_cast<const void*>(&l->Succ), static_cast<const void*>(&l->Lag),
                          static_cast<const void*>(&l->LinkFloat), static_cast<const void*>(&l->DurPct),
                          static_cast<const void*>(&l->Type), static_cast<const void*>(&l->TaskCalendar),
                          static_cast<const void*>(&l->DeletedMark), static_cast<const void*>(&l->Forced)})
        EXPECT_EQ(at(m) / 64, line / 64);
}

TEST(TaskExtraRun, PlacingTasksGivesABlockOnlyToThoseOnAPlaceWithACode) {
    GeneratedProject g(2000);
    ScriptedMessageHost host;
    CPlace* coded = g.floors[3];
    coded->Code = L"F3";
    g.project->Tasks.AssignPlaces(false, false);
    int blocks = 0, onCoded = 0;
    for (CBaseData* d : g.project->Tasks) {
        auto* t = static_cast<CTask*>(d);
        ASSERT_NE(t->GetPlace(), nullptr);
        blocks += t->HasExtra() ? 1 : 0;
        if (t->GetPlace() == coded) {
            ++onCoded;
            EXPECT_TRUE(t->HasExtra());
            EXPECT_EQ(t->Extra().PlaceCode, L"F3");
        } else {
            EXPECT_TRUE(t->Extra().PlaceCode.empty());
        }
    }
    EXPECT_EQ(onCoded, 2000 / GeneratedProject::kPlaces);
    EXPECT_EQ(blocks, onCoded);
    EXPECT_EQ(coded->TaskList.GetSize(), onCoded);
    // The place loses its code: the tasks on it keep their blocks with the
    // code emptied, the others still make none.
    coded->Code.clear();
    g.project->Tasks.AssignPlaces(false, false);
    blocks = 0;
    for (CBaseData* d : g.project->Tasks) {
        auto* t = static_cast<CTask*>(d);
        blocks += t->HasExtra() ? 1 : 0;
        EXPECT_TRUE(t->Extra().PlaceCode.empty());
    }
    EXPECT_EQ(blocks, onCoded);
}

}  // namespace
}  // namespace lumora::test
