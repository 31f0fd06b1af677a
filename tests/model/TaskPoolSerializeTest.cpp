// Task pools in the document file and the pool collection's operations:
// round trips, older layouts written row by row, the resource count limit,
// unique codes, copies, merges and the recalculation of all pools.
#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "TaskFixture.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora::test {
namespace {

class PoolSerializeTest : public TaskTest {
protected:
    CTaskPoolArray& Pools() { return doc.TaskPools(); }
    CTaskPool* AddPool(const std::wstring& code, CTaskPool* parent = nullptr) {
        auto* p = static_cast<CTaskPool*>(Pools().NewElement());
        p->Code = code;
        p->Parent = parent;
        Pools().Insert(p, nullptr, nullptr, false);
        return p;
    }
    Image SavePools(int revision = 406) {
        return SaveImage(revision, [&](CVexoArchive& ar) { Pools().SerializeAll(ar); });
    }
    void LoadPools(const Image& img, CTaskPoolArray& into) {
        LoadImage(img, [&](CVexoArchive& ar) { into.SerializeAll(ar); });
    }

    // A pool record of an older layout, row by row.
    struct Old {
        int32_t barType = 3;
        double numbers[30] = {};
        double numbers2[30] = {};
        uint64_t bools = 0;
        int32_t resources = 0;
    };
    Image OldPool(int rev, const Old& o) {
        CTaskPool base;
        auto set = CVexoArchiveSet::ForSave(rev);
        CVexoArchive& ar = set->Main();
        CVexoArchive* r153 = ar.GetLink(CVexoArchive::Rev153);
        CVexoArchive* r200 = ar.GetLink(CVexoArchive::Rev200);
        CVexoArchive* r256 = ar.GetLink(CVexoArchive::Rev256);
        base.CBaseHier::Serialize(ar);
        if (rev >= 99) base.Bar.SerializeStyle(ar);
        else static_cast<CFill&>(base.Bar).SerializeStyle(ar);
        base.Font.SerializeStyle(ar);
        for (BASECALC* b : {&base.Plan, &base.Act, &base.Rem, &base.Tgt}) b->Serialize(ar);
        ar << 0.0 << 0.0 << std::wstring() << std::wstring(L" OLD ") << std::wstring(L"Old") << std::wstring(L"m3")
           << std::wstring();
        for (int k = 0; k < 30; ++k) ar << std::wstring();
        auto block = [&](CVexoArchive& a, const double* v) {
            uint32_t mask = 0;
            for (int k = 0; k < 30; ++k)
                if (v[k] != 0) mask |= 1u << k;
            a << mask;
            for (int k = 0; k < 30; ++k)
                if (v[k] != 0) a << v[k];
        };
        if (rev < 45) {
            for (double d : o.numbers) ar << d;
            for (int k = 0; k < 64; ++k) ar << static_cast<uint8_t>((o.bools >> k) & 1);
        } else {
            block(ar, o.numbers);
            ar << o.bools;
        }
        if (rev >= 48) ar << uint8_t(0) << uint8_t(0);
        if (rev >= 80) {
            base.Line.SerializeStyle(ar);
            ar << o.barType << int32_t(1);
        }
        if (rev >= 85) ar << int64_t(0);
        if (rev >= 97) ar << uint8_t(1) << uint8_t(0);
        if (rev >= 126) {
            ar << o.resources;
            for (int k = 0; k < o.resources; ++k) {
                CTaskPoolRes r;
                r.Code = L"R";
                r.Serialize(ar);
            }
        } else if (rev >= 64) {
            ar.WriteCount(2);
            ar << std::wstring(L"Mason") << std::wstring(L"mason");
        }
        if (rev >= 67) base.Symbol.SerializeStyle(ar);
        if (rev >= 120) ar << std::wstring() << std::wstring() << std::wstring();
        if (r200 && (rev == 201 || rev == 202)) block(ar, o.numbers2);
        if (r153 && rev >= 153) ar.GetLink(CVexoArchive::Rev153)->operator<<(0.0);
        if (r153 && rev >= 154) *r153 << int64_t(0) << 0.0 << 0.0 << 0.0;
        if (r200 && rev >= 200) *r200 << std::wstring();
        if (r200 && rev >= 203) block(*r200, o.numbers2);
        if (r256 && rev >= 270) *r256 << int32_t(0);
        Image img;
        img.revision = rev;
        img.main = ar.Bytes();
        for (int k = 0; k < 7; ++k) img.streams[static_cast<size_t>(k)] = set->Stream(k).Bytes();
        return img;
    }
    void LoadOne(const Image& img, CTaskPool& p, bool all = true) {
        LoadImage(img, [&](CVexoArchive& ar) { p.Serialize(ar); }, false, all);
    }
};

TEST_F(PoolSerializeTest, CollectionRoundTripKeepsPoolsOutlineAndProperties) {
    CTaskPool* a = AddPool(L"A");
    a->OutlineNumber = L"1";
    CTaskPool* b = AddPool(L"B");
    b->OutlineNumber = L"1.1";
    CTaskPool* c = AddPool(L"C");
    c->OutlineNumber = L"2";
    Pools().RebuildFromOutlineNumbers();
    a->Name = L"Walls";
    a->Unit = L"m2";
    a->Text[3] = L"t4";
    a->Number[6].Value = 2.5;
    a->Number[40].Value = 4;
    a->Bools.Value = 0x9;
    a->BarType = 7;
    a->DefaultDur.Seconds = 3600;
    a->DirectUnitCost.Value = 1.5;
    a->WorkGroupCount.Value = 1e25;
    a->PctBuffer.Value = 0.25;
    a->RATU = L"R-1";
    a->Type = 1;
    a->InUse = 0;
    auto r = std::make_unique<CTaskPoolRes>();
    r->Code = L"Mason";
    r->PlanPcs = 2;
    a->Resources.push_back(std::move(r));
    Image img = SavePools();
    std::wstring v;
    a->FindProperty(L"WorkGroup", v);
    EXPECT_EQ(v, L"10000000000000000905969664");

    CTaskPoolArray back;
    back.Document = &doc;
    LoadPools(img, back);
    ASSERT_EQ(back.GetSize(), 3);
    auto* a2 = static_cast<CTaskPool*>(back.FirstRoot.get());
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->Code, L"A");
    ASSERT_NE(static_cast<CBaseHier*>(a2->FirstChild), nullptr);
    EXPECT_EQ(static_cast<CTaskPool*>(static_cast<CBaseHier*>(a2->FirstChild))->Code, L"B");
    EXPECT_EQ(a2->Name, L"Walls");
    EXPECT_EQ(a2->Text[3], L"t4");
    EXPECT_EQ(a2->Number[6].Value, 2.5);
    EXPECT_EQ(a2->Number[40].Value, 4.0);
    EXPECT_EQ(a2->Bools.Value, 0x9u);
    EXPECT_EQ(a2->BarType, 7);
    EXPECT_EQ(a2->DefaultDur.Seconds, 3600);
    EXPECT_EQ(a2->DirectUnitCost.Value, 1.5);
    EXPECT_EQ(a2->WorkGroupCount.Value, 1e25);
    EXPECT_EQ(a2->PctBuffer.Value, 0.25);
    EXPECT_EQ(a2->RATU, L"R-1");
    EXPECT_EQ(a2->Type, 1);
    EXPECT_EQ(a2->InUse, 0);
    ASSERT_EQ(a2->Resources.size(), 1u);
    EXPECT_EQ(a2->Resources[0]->Code, L"Mason");
    EXPECT_EQ(a2->Resources[0]->Pool, a2);
    // The text value list was fed by the loaded texts.
    ASSERT_NE(back.GetValueList(3), nullptr);
    EXPECT_EQ(back.GetValueList(3)->size(), 1u);
}

// The pool's record saved and read at a revision: what the revision
// carries comes back, the rest reads as a new pool's.
TEST_F(PoolSerializeTest, RoundTripsByRevision) {
    for (int rev : {406, 352, 351, 315, 270, 269, 203, 202, 201, 200, 166, 165, 154, 153, 126, 125, 97, 64, 45, 44}) {
        SCOPED_TRACE(rev);
        CTaskPool* p = AddPool(L"X");
        p->Code = L"WALL";
        p->Name = L"Walls";
        p->Unit = L"m2";
        p->TaskMemo = L"memo";
        p->SpareText = L"spare";
        p->SpareText2 = L"spare 2";
        p->CommCost.Value = 12.5;
        p->CommCostPct.Value = 0.25;
        p->Text[0] = L"t1";
        p->Text[29] = L"t30";
        p->Number[0].Value = 1.5;
        p->Number[29].Value = -3;
        p->Number[30].Value = 31;
        p->Number[59].Value = 60;
        p->Bools.Value = 0x8000000000000005ULL;
        p->Plan.Amount = 40;
        p->Act.Amount = 41;
        p->Rem.Amount = 42;
        p->Tgt.Amount = 43;
        p->Font.Size = 14;
        p->Bar.SetColor(0xFF112233u);
        p->Schedule = 1;
        p->ALAP = 1;
        p->Line.Width = 3;
        p->BarType = 2;
        p->PlaceType = 2;
        p->ActMoment = 1700003600;
        p->BarText = 0;
        p->PlaceText = 3;
        for (const wchar_t* code : {L"Mason", L"Crane"}) {
            auto r = std::make_unique<CTaskPoolRes>();
            r->Code = code;
            r->PlanPcs = 2;
            p->Resources.push_back(std::move(r));
        }
        p->Symbol.Shape = 4;
        p->MapData = L"map";
        p->Address2 = L"a2";
        p->DirectUnitCost.Value = 7.25;
        p->DefaultDur = CPeriod(28800);
        p->DefaultAmount.Value = 10;
        p->DefaultHourCapac.Value = 1;
        p->Type = 1;
        p->IsPlace = 1;
        p->WorkGroupCount.Value = 2.5;
        p->DefaultUnitHour.Value = 0.75;
        p->InUse = 0;
        p->StartBuffer = CPeriod(90000);
        p->PctBuffer.Value = 0.15;
        p->Buffered = 0;
        p->RATU = L"R-1";
        // Not stored.
        p->EarlyStart = 5;
        p->ViewCounter = 7;
        p->MustStart = 11;
        Image img = SaveImage(rev, [&](CVexoArchive& ar) { p->Serialize(ar); });
        auto* q = static_cast<CTaskPool*>(Pools().NewElement());
        LoadImage(img, [&](CVexoArchive& ar) { q->Serialize(ar); });
        auto at = [&](int from) { return rev >= from; };
        EXPECT_EQ(q->Code, L"WALL");
        EXPECT_EQ(q->Name, L"Walls");
        EXPECT_EQ(q->Unit, L"m2");
        EXPECT_EQ(q->TaskMemo, L"memo");
        EXPECT_EQ(q->SpareText, L"spare");
        EXPECT_EQ(q->CommCost.Value, 12.5);
        EXPECT_EQ(q->CommCostPct.Value, 0.25);
        EXPECT_EQ(q->Text[0], L"t1");
        EXPECT_EQ(q->Text[29], L"t30");
        EXPECT_EQ(q->Number[0].Value, 1.5);
        EXPECT_EQ(q->Number[29].Value, -3);
        EXPECT_EQ(q->Bools.Value, 0x8000000000000005ULL);
        EXPECT_EQ(q->Plan.Amount, 40);
        EXPECT_EQ(q->Act.Amount, 41);
        EXPECT_EQ(q->Rem.Amount, 42);
        EXPECT_EQ(q->Tgt.Amount, 43);
        EXPECT_EQ(q->Font.Size, 14);
        EXPECT_EQ(q->Bar.Color2, 0xFF112233u);
        EXPECT_EQ(q->Schedule, at(48) ? 1 : 0);
        EXPECT_EQ(q->ALAP, at(48) ? 1 : 0);
        EXPECT_EQ(q->Line.Width, at(80) ? 3.0f : 1.0f);
        EXPECT_EQ(q->BarType, at(80) ? 2 : 3);
        EXPECT_EQ(q->PlaceType, at(80) ? 2 : 1);
        EXPECT_EQ(q->ActMoment, at(85) ? 1700003600 : 0);
        EXPECT_EQ(q->BarText, at(97) ? 0 : 1);
        EXPECT_EQ(q->PlaceText, at(97) ? 3 : 0);
        // Entries with their counts from 126; codes alone before.
        ASSERT_EQ(q->Resources.size(), at(64) ? 2u : 0u);
        if (at(64)) {
            EXPECT_EQ(q->Resources[1]->Code, L"Crane");
            EXPECT_EQ(q->Resources[1]->PlanPcs, at(126) ? 2.0f : 1.0f);
            EXPECT_EQ(q->Resources[1]->Pool, q);
        }
        EXPECT_EQ(q->Symbol.Shape, at(67) ? 4 : 0);
        EXPECT_EQ(q->MapData, at(120) ? L"map" : L"");
        EXPECT_EQ(q->Address2, at(120) ? L"a2" : L"");
        EXPECT_EQ(q->DirectUnitCost.Value, at(153) ? 7.25 : 0);
        EXPECT_EQ(q->DefaultDur.Seconds, at(154) ? 28800 : 0);
        EXPECT_EQ(q->DefaultAmount.Value, at(154) ? 10 : 0);
        EXPECT_EQ(q->DefaultHourCapac.Value, at(154) ? 1 : 0);
        EXPECT_EQ(q->SpareText2, at(200) ? L"spare 2" : L"");
        EXPECT_EQ(q->Number[30].Value, at(201) ? 31 : 0);
        EXPECT_EQ(q->Number[59].Value, at(201) ? 60 : 0);
        EXPECT_EQ(q->Type, at(270) ? 1 : 0);
        // The named properties need the base part's property record; a
        // missing work group keeps the new pool's 1.
        const bool props = at(166);
        EXPECT_EQ(q->IsPlace, props ? 1 : 0);
        EXPECT_EQ(q->WorkGroupCount.Value, props ? 2.5 : 1.0);
        EXPECT_EQ(q->DefaultUnitHour.Value, props ? 0.75 : 0.0);
        EXPECT_EQ(q->InUse, props ? 0 : 1);
        EXPECT_EQ(q->StartBuffer.Seconds, props ? 90000 : 0);
        EXPECT_EQ(q->PctBuffer.Value, props ? 0.15 : 0.0);
        EXPECT_EQ(q->Buffered, props ? 0 : 1);
        EXPECT_EQ(q->RATU, props ? L"R-1" : L"");
        EXPECT_EQ(q->EarlyStart, 0);
        EXPECT_EQ(q->ViewCounter, 0);
        EXPECT_EQ(q->MustStart, 0);
        delete q;
    }
}

TEST_F(PoolSerializeTest, MissingPropertiesKeepOrClearAsTheRecordSays) {
    CTaskPool p;
    p.WorkGroupCount.Value = 1;
    Image img = OldPool(406, Old{});
    p.DefaultUnitHour.Value = 5;
    p.PctBuffer.Value = 5;
    p.Buffered = 1;
    LoadOne(img, p);
    EXPECT_EQ(p.WorkGroupCount.Value, 1.0);
    EXPECT_EQ(p.DefaultUnitHour.Value, 0.0);
    EXPECT_EQ(p.PctBuffer.Value, 0.0);
    EXPECT_EQ(p.Buffered, 1);
    EXPECT_EQ(p.InUse, 1);
    EXPECT_EQ(p.IsPlace, 0);
    EXPECT_EQ(p.Code, L"OLD");
}

TEST_F(PoolSerializeTest, OlderLayouts) {
    struct Case {
        int rev;
        int32_t barType, expect;
    } cases[] = {{44, 3, 3}, {45, 5, 7}, {201, 3, 3}, {202, 5, 7}, {203, 3, 3}, {351, 5, 7}, {352, 5, 5}, {351, 3, 3}};
    for (const auto& c : cases) {
        Old o;
        o.barType = c.barType;
        o.numbers[6] = 2.5;
        o.numbers2[1] = 9;
        o.bools = 0x3;
        CTaskPool p;
        LoadOne(OldPool(c.rev, o), p);
        EXPECT_EQ(p.BarType, c.rev >= 80 ? c.expect : 3) << c.rev;
        EXPECT_EQ(p.Number[6].Value, 2.5) << c.rev;
        EXPECT_EQ(p.Number[5].Value, 0.0) << c.rev;
        EXPECT_EQ(p.Bools.Value, 0x3u) << c.rev;
        EXPECT_EQ(p.Number[31].Value, c.rev >= 201 ? 9.0 : 0.0) << c.rev;
    }
    // Revisions 64 to 125: resource texts, a repeated one counted up.
    CTaskPool p;
    LoadOne(OldPool(110, Old{}), p);
    ASSERT_EQ(p.Resources.size(), 1u);
    EXPECT_EQ(p.Resources[0]->PlanPcs, 2.0f);
}

TEST_F(PoolSerializeTest, ResourceCountLimit) {
    Old o;
    o.resources = 1000;
    CTaskPool ok;
    LoadOne(OldPool(406, o), ok);
    EXPECT_EQ(ok.Resources.size(), 1000u);
    o.resources = 1001;
    CTaskPool bad;
    EXPECT_THROW(LoadOne(OldPool(406, o), bad, false), CFileException);
}

TEST_F(PoolSerializeTest, UniqueCodesOnInsert) {
    EXPECT_EQ(AddPool(L"Wall")->Code, L"Wall");
    EXPECT_EQ(AddPool(L"wall")->Code, L"wall (1)");
    EXPECT_EQ(AddPool(L"Wall")->Code, L"Wall (2)");
    EXPECT_EQ(AddPool(L"")->Code, L"(0)");
    EXPECT_EQ(AddPool(L"")->Code, L"(1)");
    EXPECT_FALSE(Pools().IsCodeFree(L"WALL"));
    EXPECT_TRUE(Pools().IsCodeFree(L"Roof"));
}

TEST_F(PoolSerializeTest, CopyFromShiftsOutlineNumbers) {
    CTaskPoolArray source;
    for (auto [code, number] : {std::pair{L"A", L"1"}, {L"B", L"1.1"}, {L"C", L"2"}}) {
        auto* p = static_cast<CTaskPool*>(source.NewElement());
        p->Code = code;
        p->OutlineNumber = number;
        p->Name = L"n";
        source.Insert(p, nullptr, nullptr, false);
    }
    CTaskPoolArray empty;
    empty.CopyFrom(source);
    ASSERT_EQ(empty.GetSize(), 3);
    EXPECT_EQ(static_cast<CTaskPool*>(empty.GetAt(0))->OutlineNumber, L"2");
    EXPECT_EQ(static_cast<CTaskPool*>(empty.GetAt(1))->OutlineNumber, L"2.1");
    EXPECT_EQ(static_cast<CTaskPool*>(empty.GetAt(2))->OutlineNumber, L"3");
    EXPECT_EQ(static_cast<CTaskPool*>(empty.GetAt(1))->Name, L"n");

    CTaskPool* last = AddPool(L"X");
    last->OutlineNumber = L"4";
    Pools().CopyFrom(source);
    EXPECT_EQ(static_cast<CTaskPool*>(Pools().GetAt(1))->OutlineNumber, L"5");
    EXPECT_EQ(static_cast<CTaskPool*>(Pools().GetAt(2))->OutlineNumber, L"5.1");
    EXPECT_EQ(static_cast<CTaskPool*>(Pools().GetAt(3))->OutlineNumber, L"6");
}

TEST_F(PoolSerializeTest, MergeLoadDropsPoolsWhoseCodeIsTaken) {
    AddPool(L"A")->OutlineNumber = L"1";
    Image img = SavePools();
    CTaskPoolArray target;
    CVexoDocBase mergeDoc;
    mergeDoc.MergeLoad = true;
    target.Document = &mergeDoc;
    auto* kept = static_cast<CTaskPool*>(target.NewElement());
    kept->Code = L"a";
    target.Insert(kept, nullptr, nullptr, false);
    LoadPools(img, target);
    EXPECT_EQ(target.GetSize(), 1);
    EXPECT_EQ(target.GetAt(0), kept);
}

TEST_F(PoolSerializeTest, RecalcAllAddsGrandchildrenToTheTop) {
    CTaskPool* top = AddPool(L"Top");
    top->OutlineNumber = L"1";
    CTaskPool* mid = AddPool(L"Mid");
    mid->OutlineNumber = L"1.1";
    CTaskPool* leaf = AddPool(L"Leaf");
    leaf->OutlineNumber = L"1.1.1";
    Pools().RebuildFromOutlineNumbers();
    for (CTaskPool* p : {top, mid, leaf}) p->Unit = L"m";
    CTask* t = AddTask(L"t");
    t->ExtraForWrite().Unit = L"m";
    t->Plan.Amount = 10;
    t->Plan.CostAll = 40;
    t->Plan.CostTask = 40;
    t->TaskPool = leaf;
    Pools().RecalcAll();
    EXPECT_EQ(leaf->Plan.Amount, 10.0);
    EXPECT_EQ(mid->Plan.Amount, 10.0);
    EXPECT_EQ(top->Plan.Amount, 10.0);
    EXPECT_EQ(top->Tasks.GetSize(), 1);
    EXPECT_EQ(mid->Tasks.GetSize(), 1);
    // Running it again gives the same totals.
    Pools().RecalcAll();
    EXPECT_EQ(top->Plan.Amount, 10.0);
}

TEST_F(PoolSerializeTest, TruncatedCollectionRaises) {
    AddPool(L"A")->Name = L"Walls";
    AddPool(L"B");
    Image img = SavePools();
    for (size_t cut : {size_t(2), img.main.size() / 2, img.main.size() - 1}) {
        Image bad = img;
        bad.main.resize(cut);
        CTaskPoolArray back;
        EXPECT_THROW(LoadImage(bad, [&](CVexoArchive& ar) { back.SerializeAll(ar); }, false, false), CException);
    }
}

}  // namespace
}  // namespace lumora::test
