// Week task pools: the record by revision, resource entries, copies, labels,
// styles, the week task list, the field interface and the collection.
#include <gtest/gtest.h>

#include <algorithm>

#include "ArchiveFixture.h"
#include "TaskFixture.h"
#include "model/records/FieldDef.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/options/VexoData.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "model/core/Globals.h"

namespace lumora::test {
namespace {

class WeekTaskPoolTest : public TaskTest {
protected:
    CWeekTaskPoolArray& Pools() { return doc.WeekTaskPools(); }
    CWeekTaskPool* AddPool(const std::wstring& code, CWeekTaskPool* parent = nullptr) {
        CWeekTaskPool* p = Pools().CreateElement();
        p->Code = code;
        p->Parent = parent;
        Pools().Insert(p, nullptr, nullptr, false);
        return p;
    }
    CWeekTask* AddWeekTask(CWeekTaskPool* pool) {
        auto* w = static_cast<CWeekTask*>(project->WeekTasks.NewElement());
        w->WeekTaskPool = pool;
        project->WeekTasks.Add(w);
        return w;
    }
    static std::wstring Text(CBaseData& d, int f) { return d.FieldText(f); }
    static void Set(CBaseData& d, int f, const std::wstring& t) { d.SetText(f, t); }

    // Every stored member set to a value that is not its default.
    static void FillStored(CWeekTaskPool& p) {
        p.Code = L"WALL";
        p.Name = L"Walls";
        p.Unit = L"m2";
        p.TaskMemo = L"memo";
        p.SpareText = L"spare";
        p.SpareText2 = L"spare 2";
        p.CommCost.Value = 12.5;
        p.CommCostPct.Value = 0.25;
        p.Text[0] = L"t1";
        p.Text[29] = L"t30";
        p.Number[0].Value = 1.5;
        p.Number[29].Value = -3;
        p.Number[30].Value = 31;
        p.Number[59].Value = 60;
        p.Bools.Value = 0x8000000000000005ULL;
        p.Plan.Amount = 40;
        p.Plan.Start = 1700000000;
        p.Font.Size = 14;
        p.Bar.SetColor(0xFF112233u);
        p.Schedule = 1;
        p.ALAP = 1;
        p.Line.Width = 3;
        p.BarType = 5;
        p.PlaceType = 2;
        p.ActMoment = 1700003600;
        p.BarText = 0;
        p.PlaceText = 3;
        p.AddResource(L"2 Carpenter");
        p.AddResource(L"Crane");
        p.Symbol.Shape = 4;
        p.MapData = L"map";
        p.Address1 = L"a1";
        p.Address2 = L"a2";
        p.DirectUnitCost.Value = 7.25;
        p.DefaultDur = CPeriod(28800);
        p.DefaultAmount.Value = 10;
        p.DefaultDayCapac.Value = 8;
        p.DefaultHourCapac.Value = 1;
        p.Type = 1;
        p.IsPlace = 1;
        p.WorkGroupCount.Value = 2.5;
        p.DefaultUnitHour.Value = 0.75;
        p.InUse = 0;
        p.StartBuffer = CPeriod(90000);
        p.EndBuffer = CPeriod(3600);
        p.PctBuffer.Value = 0.15;
        p.Buffered = 0;
        p.RATU = L"R-1";
        // Not stored.
        p.StartOverride = 5;
        p.FinishOverride = 6;
        p.ViewCounter = 7;
        p.SpareFlag1 = 9;
        p.MustStart = 11;
        p.LateStart = 12;
    }
};

// The pool's record saved and read at a revision: what the revision
// carries comes back, the rest reads as a new pool's.
TEST_F(WeekTaskPoolTest, RoundTripsByRevision) {
    for (int rev : {406, 315, 270, 200, 126, 125, 97, 64, 45, 44}) {
        SCOPED_TRACE(rev);
        CWeekTaskPool* p = AddPool(L"X");
        FillStored(*p);
        Image img = SaveImage(rev, [&](CVexoArchive& ar) { p->Serialize(ar); });
        CWeekTaskPool* q = Pools().CreateElement();
        LoadImage(img, [&](CVexoArchive& ar) { q->Serialize(ar); });
        const CWeekTaskPool fresh;
        auto at = [&](int from) { return rev >= from; };
        EXPECT_EQ(q->Code, L"WALL");
        EXPECT_EQ(q->Name, L"Walls");
        EXPECT_EQ(q->Unit, L"m2");
        EXPECT_EQ(q->TaskMemo, L"memo");
        EXPECT_EQ(q->SpareText, L"spare");
        EXPECT_EQ(q->CommCost.Value, 12.5);
        EXPECT_EQ(q->CommCostPct.Value, 0.25);
        EXPECT_EQ(q->Text[29], L"t30");
        EXPECT_EQ(q->Number[0].Value, 1.5);
        EXPECT_EQ(q->Number[29].Value, -3);
        EXPECT_EQ(q->Bools.Value, 0x8000000000000005ULL);
        EXPECT_EQ(q->Plan.Amount, 40);
        EXPECT_EQ(q->Plan.Start, 1700000000);
        EXPECT_EQ(q->Font.Size, 14);
        EXPECT_EQ(q->Bar.Color2, 0xFF112233u);
        EXPECT_EQ(q->Schedule, at(48) ? 1 : 0);
        EXPECT_EQ(q->ALAP, at(48) ? 1 : 0);
        EXPECT_EQ(q->Line.Width, at(80) ? 3.0f : 1.0f);
        EXPECT_EQ(q->BarType, at(80) ? 5 : 3);
        EXPECT_EQ(q->PlaceType, at(80) ? 2 : 1);
        EXPECT_EQ(q->ActMoment, at(85) ? 1700003600 : 0);
        EXPECT_EQ(q->BarText, at(97) ? 0 : 1);
        EXPECT_EQ(q->PlaceText, at(97) ? 3 : 0);
        EXPECT_EQ(q->GetResourceText(), at(64) ? L"2 Carpenter;Crane" : L"");
        if (!q->Resources.empty()) {
            EXPECT_EQ(q->Resources[0]->WeekPool, q);
            EXPECT_EQ(q->Resources[0]->pArray, &doc.ResourcePools());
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
        // The named properties travel in the base part's property record,
        // which revisions from 166 on carry; without it a work group reads
        // as 0 and the flags keep their constructor values.
        const bool props = at(166);
        EXPECT_EQ(q->IsPlace, props ? 1 : 0);
        EXPECT_EQ(q->WorkGroupCount.Value, props ? 2.5 : 0.0);
        EXPECT_EQ(q->DefaultUnitHour.Value, props ? 0.75 : 0.0);
        EXPECT_EQ(q->InUse, props ? 0 : 1);
        EXPECT_EQ(q->StartBuffer.Seconds, props ? 90000 : 0);
        EXPECT_EQ(q->EndBuffer.Seconds, props ? 3600 : 0);
        EXPECT_EQ(q->PctBuffer.Value, props ? 0.15 : 0.0);
        EXPECT_EQ(q->Buffered, props ? 0 : 1);
        EXPECT_EQ(q->RATU, props ? L"R-1" : L"");
        // Never stored.
        EXPECT_EQ(q->StartOverride, fresh.StartOverride);
        EXPECT_EQ(q->FinishOverride, fresh.FinishOverride);
        EXPECT_EQ(q->ViewCounter, fresh.ViewCounter);
        EXPECT_EQ(q->SpareFlag1, fresh.SpareFlag1);
        EXPECT_EQ(q->MustStart, 0);
        EXPECT_EQ(q->LateStart, 0);
        delete q;
    }
}

TEST_F(WeekTaskPoolTest, PropertiesAreWrittenLocaleFreeAndMissingOnesTakeTheirRule) {
    CWeekTaskPool* p = AddPool(L"X");
    p->WorkGroupCount.Value = 1e25;
    p->StartBuffer = CPeriod(90000);
    p->EndBuffer = CPeriod(90000);
    p->PctBuffer.Value = 0.125;
    SaveImage(406, [&](CVexoArchive& ar) { p->Serialize(ar); });
    std::wstring v;
    ASSERT_TRUE(p->FindProperty(L"WorkGroup", v));
    EXPECT_EQ(v, L"10000000000000000905969664");
    ASSERT_TRUE(p->FindProperty(L"StartBuffer", v));
    EXPECT_EQ(v, L"90000");
    ASSERT_TRUE(p->FindProperty(L"EndBuffer", v));
    EXPECT_EQ(v, L"90000");
    ASSERT_TRUE(p->FindProperty(L"PctBuffer", v));
    EXPECT_EQ(v, L"0.125");
    // A comma as the decimal mark reads too.
    EXPECT_EQ(StoredTextToDouble(L"0,125"), 0.125);


    // The same record with three names spelled otherwise: a missing work
    // group reads as 0, missing flags keep their constructor values.
    p->WorkGroupCount.Value = 4;
    p->InUse = 0;
    p->Buffered = 0;
    Image img = SaveImage(406, [&](CVexoArchive& ar) { p->Serialize(ar); });
    auto rename = [&](const std::wstring& from, const std::wstring& to) {
        ByteVec name, other;
        for (wchar_t c : from) name.insert(name.end(), {static_cast<uint8_t>(c), 0});
        for (wchar_t c : to) other.insert(other.end(), {static_cast<uint8_t>(c), 0});
        // The property record is in the first revision stream.
        ByteVec& bytes = *img.streams[CVexoArchive::Rev153];
        auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
        ASSERT_NE(at, bytes.end());
        std::copy(other.begin(), other.end(), at);
    };
    rename(L"WorkGroup", L"WorkGrouX");
    rename(L"InUse", L"InUsX");
    rename(L"Buffered", L"BufferXd");
    CWeekTaskPool* q = Pools().CreateElement();
    LoadImage(img, [&](CVexoArchive& ar) { q->Serialize(ar); });
    EXPECT_EQ(q->WorkGroupCount.Value, 0.0);
    EXPECT_EQ(q->InUse, 1);
    EXPECT_EQ(q->Buffered, 1);
    EXPECT_EQ(q->StartBuffer.Seconds, 90000);
    delete q;
}

TEST_F(WeekTaskPoolTest, ResourceTexts) {
    struct Case {
        const wchar_t* text;
        const wchar_t* back;
        size_t entries;
    } cases[] = {
        {L"2 Carpenter;Crane;crane", L"2 Carpenter;2 Crane", 2},
        {L"3", L"3", 1},
        {L"3;3", L"2 3", 1},
        {L"2 Tower crane", L"2 Tower", 1},
        {L";;Crane;", L"Crane", 1},
        {L"", L"", 0},
        // Not a positive share: the whole item is the name.
        {L"0 Idle", L"0 Idle", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        CWeekTaskPool* p = AddPool(L"R");
        p->SetResourcesFromText(c.text);
        EXPECT_EQ(p->Resources.size(), c.entries);
        EXPECT_EQ(p->GetResourceText(), c.back);
        EXPECT_EQ(Text(*p, CWeekTaskPool::ResourcesField), c.back);
        for (auto& r : p->Resources) {
            EXPECT_EQ(r->WeekPool, p);
            EXPECT_EQ(r->pArray, &doc.ResourcePools());
        }
    }
    CWeekTaskPool* p = AddPool(L"S");
    p->SetResourcesFromText(L"2 Carpenter;Crane;crane");
    ASSERT_EQ(p->Resources.size(), 2u);
    EXPECT_EQ(p->Resources[1]->Code, L"Crane");
    EXPECT_EQ(p->Resources[1]->PlanPcs, 2.0f);
    EXPECT_TRUE(p->HasResource(L"CARPENTER"));
    // Setting the field replaces the entries only when the text differs
    // beyond case.
    CWeekTaskPoolRes* first = p->Resources[0].get();
    Set(*p, CWeekTaskPool::ResourcesField, L"2 carpenter;2 crane");
    EXPECT_EQ(p->Resources[0].get(), first);
    Set(*p, CWeekTaskPool::ResourcesField, L"Mason");
    EXPECT_EQ(p->GetResourceText(), L"Mason");
}

TEST_F(WeekTaskPoolTest, ANewPoolAndItsDates) {
    CWeekTaskPool* p = AddPool(L"N");
    EXPECT_EQ(p->BarType, 3);
    EXPECT_EQ(p->PlaceType, 1);
    EXPECT_EQ(p->WorkGroupCount.Value, 1.0);
    EXPECT_TRUE(p->IsInUse());
    EXPECT_EQ(p->Buffered, 1);
    EXPECT_EQ(p->BarText, 1);
    EXPECT_EQ(p->Bar.Color2, 0xFF00FFFFu);
    EXPECT_EQ(p->Bar.Kind, 3);
    EXPECT_EQ(p->GetTypeCode(), DataType::WeekTaskPool);
    EXPECT_EQ(Text(*p, CWeekTaskPool::WorkGroupField), L"1");

    p->Plan.Start = 1000;
    p->Plan.Finish = 2000;
    EXPECT_EQ(p->GetStart(), 1000);
    p->StartOverride = 1;
    p->FinishOverride = 0;
    EXPECT_EQ(p->GetStart(), 1);
    EXPECT_EQ(p->GetFinish(), 2000);
    EXPECT_EQ(p->GetStartOrFinish(0), 1000);
    EXPECT_EQ(p->GetStartOrFinish(1), 2000);
    EXPECT_EQ(p->GetStartOrFinish(2), 0);
    EXPECT_EQ(p->SetViewCounter(-4), 0);
    EXPECT_EQ(p->SetViewCounter(3), 3);
}

TEST_F(WeekTaskPoolTest, Labels) {
    CWeekTaskPool* p = AddPool(L"WALL");
    p->Name = L"Walls";
    struct Case {
        int style;
        const wchar_t* resources;
        const wchar_t* label;
    } cases[] = {
        {3, L"", L"WALL  Walls"},          {12, L"Crane", L"WALL  Walls"},
        {19, L"", L"WALL  Walls"},         {10, L"2 Crane", L"WALL  Walls  2 Crane"},
        {11, L"", L"WALL  Walls  ()"},     {11, L"Crane", L"WALL  Walls  (Crane)"},
        {4, L"Crane", L"given"},
    };
    for (const Case& c : cases) {
        p->ClearResources();
        p->SetResourcesFromText(c.resources);
        std::wstring text = L" given ";
        p->GetLabel(text, c.style);
        EXPECT_EQ(text, c.label) << c.style;
    }
}

TEST_F(WeekTaskPoolTest, ACopyTakesStoredValuesAndKeepsItsOwnLayout) {
    CWeekTaskPool* src = AddPool(L"SRC");
    FillStored(*src);
    src->Number[3].Value = NoValue;
    CWeekTaskPool* dst = AddPool(L"DST");
    dst->ViewCounter = 2;
    dst->Symbol.Shape = 6;
    dst->BarType = 1;
    dst->PlaceType = 4;
    dst->Type = 0;
    dst->WorkGroupCount.Value = 9;
    dst->AddResource(L"Old");
    dst->CopyFrom(*src);
    EXPECT_EQ(dst->Code, L"WALL");
    EXPECT_EQ(dst->MustStart, 11);
    EXPECT_EQ(dst->Number[3].Value, 0.0);
    EXPECT_EQ(dst->Bar.Color2, 0xFF112233u);
    EXPECT_EQ(dst->DefaultDur.Seconds, 28800);
    EXPECT_EQ(dst->StartBuffer.Seconds, 90000);
    EXPECT_EQ(dst->PctBuffer.Value, 0.15);
    EXPECT_EQ(dst->IsPlace, 1);
    // Its own.
    EXPECT_EQ(dst->ViewCounter, 2);
    EXPECT_EQ(dst->Symbol.Shape, 6);
    EXPECT_EQ(dst->BarType, 1);
    EXPECT_EQ(dst->PlaceType, 4);
    EXPECT_EQ(dst->Type, 0);
    EXPECT_EQ(dst->WorkGroupCount.Value, 9);
    EXPECT_EQ(dst->StartOverride, 0);
    // New entries equal to the source's.
    ASSERT_EQ(dst->Resources.size(), 2u);
    EXPECT_NE(dst->Resources[0].get(), src->Resources[0].get());
    EXPECT_EQ(dst->GetResourceText(), src->GetResourceText());
    EXPECT_EQ(dst->Resources[0]->WeekPool, dst);
}

// No operation names a pool on a week task: only a week task given its pool
// by hand joins the list, and the sums follow the list.
TEST_F(WeekTaskPoolTest, WeekTaskMembership) {
    CWeekTaskPool* top = AddPool(L"TOP");
    top->OutlineNumber = L"1";
    CWeekTaskPool* sub = AddPool(L"SUB");
    sub->OutlineNumber = L"1.1";
    Pools().RebuildFromOutlineNumbers();
    ASSERT_EQ(sub->Parent, top);
    CWeekTask* plain = AddWeekTask(nullptr);
    EXPECT_FALSE(top->ContainsWeekTask(plain));
    EXPECT_EQ(top->SumFieldByList(0, 2000 + 9, 41, L"A"), 0.0);
    Set(*top, CWeekTaskPool::CodeField, L"TOP2");
    EXPECT_EQ(top->WeekTasks.GetSize(), 0);
    EXPECT_EQ(Text(*top, CWeekTaskPool::TasksField), L"0");

    CWeekTask* w = AddWeekTask(sub);
    w->Code = L"A";
    EXPECT_TRUE(sub->ContainsWeekTask(w));
    EXPECT_TRUE(top->ContainsWeekTask(w));
    Set(*sub, CWeekTaskPool::CodeField, L"SUB2");
    ASSERT_EQ(sub->WeekTasks.GetSize(), 1);
    CBaseDataPtrArray members;
    sub->CollectMembers(0, members);
    EXPECT_EQ(members.GetSize(), 1);
    EXPECT_EQ(sub->SumFieldByList(0, 2000, 41, L"A"), 0.0);
    // Removing the pool leaves no week task pointing at it.
    Pools().RemoveItem(sub, false);
    EXPECT_EQ(w->WeekTaskPool, nullptr);
}

TEST_F(WeekTaskPoolTest, StylesAndRelations) {
    CWeekTaskPool* p = AddPool(L"S");
    CText font;
    font.Size = 20;
    p->SetStyleOf(CWeekTaskPool::FontField, font);
    EXPECT_EQ(p->Font.Size, 20);
    CBar bar;
    bar.SetColor(0xFF0000FFu);
    p->SetStyleOf(CWeekTaskPool::BarField, bar);
    EXPECT_EQ(p->Bar.Color2, 0xFF0000FFu);
    CLine line;
    line.Width = 4;
    p->SetStyleOf(19, line);  // the line's style code
    EXPECT_EQ(p->Line.Width, 4);
    CDrawingSymbol symbol;
    symbol.Size = 22;
    p->SetStyleOf(332, symbol);
    EXPECT_EQ(p->Symbol.Size, 22);
    CText out;
    p->GetStyleOf(18, out);  // the text's style code
    EXPECT_EQ(out.Size, 20);

    CStyleRecord record;
    p->BarType = 6;
    p->GetStyle(record, 1);
    EXPECT_EQ(record.BarType, 6);
    EXPECT_EQ(record.Symbol.Size, 22);
    record.BarType = -1;
    record.PlaceType = 2;
    record.Symbol.Shape = 3;
    p->GetStyle(record, 0);
    EXPECT_EQ(p->BarType, 6);
    EXPECT_EQ(p->PlaceType, 2);
    EXPECT_EQ(p->Symbol.Shape, 3);

    CWeekTaskPool* other = AddPool(L"O");
    other->Symbol.Color = 0xFF00FF00u;
    other->Font.Size = 9;
    p->CopyStyleFrom(other, CWeekTaskPool::SymbolField);
    p->CopyStyleFrom(other, CWeekTaskPool::FontField);
    EXPECT_EQ(p->Symbol.Color, 0xFF00FF00u);
    EXPECT_EQ(p->Font.Size, 9);

    EXPECT_TRUE(p->IsRelatedTo(DataType::Task, p, 0, 0));
    EXPECT_FALSE(p->IsRelatedTo(DataType::Task, nullptr, 0, 0));
    EXPECT_FALSE(p->IsRelatedTo(DataType::Task, other, 0, 0));
    EXPECT_FALSE(p->IsRelatedTo(DataType::Resource, other, 0, 0));
}

}  // namespace
}  // namespace lumora::test
