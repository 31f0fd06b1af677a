// Places: level texts, labels, the archive record across revisions, pole
// spaces, the roll-up of sub-places and the place list (archive form,
// outline rebuild, copies, searches, relational rows).
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <set>

#include "ArchiveFixture.h"
#include "ModelFixture.h"
#include "model/core/Globals.h"
#include "model/records/DateKind.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/records/archive/VexoArchive.h"
#include "model/options/VexoData.h"
#include "platform/Messages.h"
#include "platform/Text.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class PlaceTest : public ModelTest {
protected:
    CPlaceArray& places() { return doc.GetPlaceArray(); }

    // A place named `name` linked as the last child of parent (a root
    // without one); the outline is renumbered and the texts updated.
    CPlace* AddPlace(const std::wstring& name, CPlace* parent = nullptr, const std::wstring& code = L"") {
        auto* p = static_cast<CPlace*>(places().NewElement());
        p->Name = name;
        p->Code = code;
        if (parent) {
            p->Parent = parent;
            places().Insert(p, nullptr, nullptr, false);
        } else {
            places().AppendRoot(p);
        }
        places().RenumberOutline();
        return p;
    }

    // The places in outline order as "level:name".
    std::vector<std::wstring> Outline() {
        std::vector<std::wstring> out;
        places().ForEachInOutline([&](CBaseHier* h) {
            out.push_back(std::to_wstring(h->Level) + L":" + static_cast<CPlace*>(h)->Name);
        });
        return out;
    }
};

std::vector<std::pair<double, double>> Spaces(const CPlace& p) {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < p.PoleSpace.GetSize(); ++i)
        out.emplace_back(p.PoleSpace.GetSpace(i)->StartPos.Value, p.PoleSpace.GetSpace(i)->EndPos.Value);
    return out;
}

// Runs f on a thread with a 256 KiB stack.
void RunWithSmallStack(const std::function<void()>& f) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    auto body = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&f)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

bool Contains(const ByteVec& hay, const ByteVec& needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// A row source over rows given in memory.
class MemoryRows : public CPlaceRowSource {
public:
    std::vector<CPlaceDBRecord> rows;
    bool opens = true;
    bool closed = false;
    size_t next = 0;
    bool Open() override { return opens; }
    bool Next(CPlaceDBRecord& row) override {
        if (next >= rows.size()) return false;
        row = rows[next++];
        return true;
    }
    void Close() override { closed = true; }
};

CPlaceDBRecord Row(int id, int project, const std::wstring& name, const std::wstring& place1, const std::wstring& place2 = L"") {
    CPlaceDBRecord r;
    r.At(1).integer = id;
    r.At(2).integer = project;
    r.At(19).text = name;
    r.At(CPlaceDBRecord::kPlace1).text = place1;
    r.At(CPlaceDBRecord::kPlace1 + 1).text = place2;
    return r;
}

}  // namespace

// --- The place ---

TEST_F(PlaceTest, LevelTextsFullTextAndLabels) {
    CPlace* a = AddPlace(L"A", nullptr, L"1");
    CPlace* b = AddPlace(L"B", a, L"2");
    CPlace* c = AddPlace(L"C", b, L"3");
    EXPECT_EQ(c->PlaceTexts[0], L"A");
    EXPECT_EQ(c->PlaceTexts[1], L"B");
    EXPECT_EQ(c->PlaceTexts[2], L"C");
    for (int k = 3; k < 6; ++k) EXPECT_TRUE(c->PlaceTexts[static_cast<size_t>(k)].empty());
    EXPECT_EQ(c->FullText(1), L"A>B>C");
    EXPECT_EQ(c->FullText(0), L"1>2>3");

    // Renaming a place refreshes the texts of its subtree.
    b->SetName(L"Bee");
    EXPECT_EQ(c->PlaceTexts[1], L"Bee");

    struct LabelCase {
        int style;
        const wchar_t* expected;
    } labels[] = {{0, L"3 C"}, {10, L"1.1.1  3  C"}, {11, L"A>Bee>C"}, {12, L"3  C"}, {13, L"C"}, {14, L"C"},
                  {19, L"1.1.1 3  C"}, {20, L"1>2>3"}, {21, L"A>Bee>C"}};
    for (const auto& lc : labels) {
        std::wstring text;
        c->GetLabel(text, lc.style);
        EXPECT_EQ(text, lc.expected) << "style " << lc.style;
    }
    c->Name.clear();
    std::wstring text = L"kept";
    c->GetLabel(text, 14);
    EXPECT_EQ(text, L"3");
    text = L" unchanged ";
    c->GetLabel(text, 30);
    EXPECT_EQ(text, L"unchanged");
}

TEST_F(PlaceTest, DeepPlacesKeepTheFirstSixNames) {
    CPlace* p = nullptr;
    std::vector<CPlace*> chain;
    for (int k = 0; k < 8; ++k) chain.push_back(p = AddPlace(L"L" + std::to_wstring(k), p));
    // Level 6 and deeper: the first six ancestors, not the own name.
    for (CPlace* deep : {chain[6], chain[7]}) {
        for (int k = 0; k < 6; ++k) EXPECT_EQ(deep->PlaceTexts[static_cast<size_t>(k)], L"L" + std::to_wstring(k));
    }
    EXPECT_EQ(chain[5]->PlaceTexts[5], L"L5");

    // Propagating from a place at (1-based) level 7 writes nothing into its
    // children at level 8.
    chain[7]->PlaceTexts[0] = L"mine";
    chain[6]->SetCodeAndPropagate(L"  c7 ", true);
    EXPECT_EQ(chain[6]->Code, L"c7");
    EXPECT_EQ(chain[7]->PlaceTexts[0], L"mine");
    // From the top a child gets its parent's name at the parent's level.
    chain[1]->PlaceTexts[0] = L"stale";
    chain[0]->SetCodeAndPropagate(L"x", false);
    EXPECT_EQ(chain[1]->PlaceTexts[0], L"L0");
    EXPECT_EQ(chain[0]->Code, L"");
}

TEST_F(PlaceTest, EditableFields) {
    CPlace* p = AddPlace(L"P");
    for (int f : {5, 8, 9, 13, 14, 15, 16, 17, 18, 19, 24, 32, 39, 205, 234, 265, 328, 331, 333, 335, 337, -1})
        EXPECT_TRUE(p->IsFieldEditable(f)) << f;
    for (int f : {10, 26, 27, 28, 40, 41, 330, 49, 88, 235, 264, 334, 338})
        EXPECT_FALSE(p->IsFieldEditable(f)) << f;
    doc.EditLock = true;
    EXPECT_TRUE(p->IsFieldEditable(14));
    EXPECT_TRUE(p->IsFieldEditable(24));
    EXPECT_FALSE(p->IsFieldEditable(13));
    doc.EditLock = false;
    p->Flags = CBaseData::FlagLocked;
    EXPECT_FALSE(p->IsFieldEditable(14));
    p->Flags = 0;
    places().Formulas[205] = L"1+1";
    EXPECT_FALSE(p->IsFieldEditable(205));
}

TEST_F(PlaceTest, CopyKeepsWhatADuplicateKeeps) {
    CPlace src;
    src.Name = L"N";
    src.Code = L"C";
    src.MustStart = 100;
    src.FinishNoLater = 800;
    src.Number[0].Value = NoValue;
    src.Number[40].Value = 7;
    src.Plan.CostType[2] = 5;
    src.SetBool(3, true);
    src.StartAlarm = 55;
    src.OutlineNumber = L"1.2";
    src.Id = 42;
    CPlace copy;
    copy.Plan.CostType[2] = 1;
    copy.CopyFrom(src);
    EXPECT_EQ(copy.Name, L"N");
    EXPECT_EQ(copy.MustStart, 100);
    EXPECT_EQ(copy.FinishNoLater, 800);
    EXPECT_EQ(copy.Number[0].Value, 0.0);
    EXPECT_EQ(copy.Number[40].Value, 7.0);
    EXPECT_EQ(copy.OutlineNumber, L"1.2");
    EXPECT_EQ(copy.Plan.CostType[2], 5.0);
    EXPECT_FALSE(copy.GetBool(3));
    EXPECT_EQ(copy.StartAlarm, 0);
    EXPECT_EQ(copy.Id, 0);
}

// Places, resources, assignments and task pools answer the seven kept
// dates from their own spans; only a resource keeps the remaining span.
TEST_F(PlaceTest, EveryElementAnswersItsKeptDatesByKind) {
    auto check = [](auto& e, bool remaining) {
        e.Plan.Start = 100;
        e.Plan.Finish = 200;
        e.Act.Start = 110;
        e.ActMoment = 150;
        e.Act.Finish = 190;
        e.Tgt.Start = 90;
        e.Tgt.Finish = 210;
        const TimeValue expected[] = {100, 200, 110, 150, 190, 90, 210};
        for (int kind = 0; kind < 7; ++kind) EXPECT_EQ(e.GetStartOrFinish(kind), expected[kind]) << kind;
        if constexpr (requires { e.Rem; }) {
            e.Rem.Start = 160;
            e.Rem.Finish = 230;
            EXPECT_EQ(e.GetStartOrFinish(DateKind::RemStart), remaining ? 160 : 0);
            EXPECT_EQ(e.GetStartOrFinish(DateKind::RemFinish), remaining ? 230 : 0);
        }
        for (int kind : {9, 10, 12, -1}) EXPECT_EQ(e.GetStartOrFinish(kind), 0) << kind;
    };
    {
        SCOPED_TRACE("place");
        CPlace place;
        check(place, false);
    }
    {
        SCOPED_TRACE("resource");
        CResourcePool resource;
        check(resource, true);
    }
    {
        SCOPED_TRACE("assignment");
        CRes assignment;
        check(assignment, false);
    }
    {
        SCOPED_TRACE("task pool");
        CTaskPool pool;
        check(pool, false);
    }
}

TEST_F(PlaceTest, DatesByKindAndTargetState) {
    CPlace p;
    p.Plan.Start = 1000;
    p.Plan.Finish = 2000;
    p.LateStart = 1500;
    p.LateFinish = 2500;
    p.Act.Start = 1100;
    EXPECT_EQ(p.GetStartOrFinish(0), 1000);
    p.ALAP = true;
    EXPECT_EQ(p.GetStartOrFinish(0), 1500);
    EXPECT_EQ(p.GetStartOrFinish(1), 2500);
    EXPECT_EQ(p.GetStartOrFinish(2), 1100);
    EXPECT_EQ(p.GetStartOrFinish(9), 0);
    TimeValue s = 0, f = 0;
    p.GetStartFinish(50, s, f);
    EXPECT_EQ(s, 1500);
    p.GetStartFinish(120, s, f);
    EXPECT_EQ(s, 1000);
    p.TaskStart = 900;
    EXPECT_EQ(p.GetStart(), 900);
    EXPECT_EQ(p.GetTargetState(), 1);
    p.Tgt.Start = 1200;
    EXPECT_EQ(p.GetTargetState(), 0);
    p.Tgt.Start = 800;
    EXPECT_EQ(p.GetTargetState(), 2);

    std::wstring cols, vals;
    CPlace* q = AddPlace(L"Q");
    q->AppendSqlColumns(cols, vals);
    EXPECT_EQ(cols, L",PROJ_ID, ID");
    EXPECT_EQ(vals, Format(L",%d, %d", project->Id, q->Id));
}

// --- The archive record ---

namespace {

// A place with something in every stored group.
void FillPlace(CPlace& p) {
    p.UniqueID = L"U-1";
    p.Code = L"C1";
    p.Name = L"Name";
    p.Unit = L"m2";
    p.PlaceMemo = L"memo";
    p.LateStart = 1000;
    p.LateFinish = 2000;
    p.MustStart = 3000;
    p.MustFinish = 4000;
    p.StartNoEarlier = 5000;
    p.FinishNoLater = 6000;
    p.StoredFlagB = true;
    p.StoredPeriodA = CPeriod(int64_t(3600));
    p.Schedule = true;
    p.StartAlarm = 7000;
    p.CommCost.Value = 12.5;
    p.ActHourPct.Value = 33;
    p.StoredIntA = -7;
    p.StoredFlagE = false;
    p.BarType = 3;
    p.RawBlock[5] = 0xAB;
    p.Text[0] = L"first";
    p.Text[29] = L"last";
    p.Number[1].Value = 5.0;
    p.Number[29].Value = -2.25;
    p.Number[45].Value = 9;  // not stored
    p.SetBool(3, true);
    p.SetBool(64, true);
    p.ActMoment = 8000;
    p.PlaceTexts = {L"T1", L"T2", L"T3", L"T4", L"T5", L"T6"};
    p.Plan.Amount = 100;
    p.Plan.Start = 9000;
    p.Act.CostTask = 40;
    p.Bar.SetColor(0xFF102030u);
    p.Font.Size = 14;
    p.Line.Width = 2;
    p.Symbol.Shape = 4;
    p.MapData = L"map";
    p.Address2 = L"street";
    p.Extent.Value = 2.5;
    p.RegisterText = L"reg";
    p.StartPos.Value = 10;
    p.EndPos.Value = 50;
    p.PoleStep.Value = 10;
}

void RoundTrip(CPlace& p, CPlace& back, int revision, ByteVec* mainBytes = nullptr) {
    Image img = SaveImage(revision, [&](CVexoArchive& ar) { p.Serialize(ar); });
    if (mainBytes) *mainBytes = img.main;
    LoadImage(img, [&](CVexoArchive& ar) { back.Serialize(ar); });
}

}  // namespace

TEST_F(PlaceTest, ArchiveRoundTripAtTheCurrentRevision) {
    CPlace p;
    FillPlace(p);
    CPlace back;
    RoundTrip(p, back, 406);
    EXPECT_EQ(back.UniqueID, L"U-1");
    EXPECT_EQ(back.Name, L"Name");
    EXPECT_EQ(back.PlaceMemo, L"memo");
    EXPECT_EQ(back.LateFinish, 2000);
    EXPECT_EQ(back.StartNoEarlier, 5000);
    EXPECT_EQ(back.FinishNoLater, 6000);
    EXPECT_TRUE(back.StoredFlagB);
    EXPECT_EQ(back.StoredPeriodA.Seconds, 3600);
    EXPECT_TRUE(back.Schedule);
    EXPECT_EQ(back.StartAlarm, 7000);
    EXPECT_EQ(back.CommCost.Value, 12.5);
    EXPECT_EQ(back.ActHourPct.Value, 33.0);
    EXPECT_EQ(back.StoredIntA, -7);
    EXPECT_FALSE(back.StoredFlagE);
    EXPECT_EQ(back.BarType, 3);
    EXPECT_EQ(back.RawBlock[5], 0xAB);
    EXPECT_EQ(back.Text[29], L"last");
    EXPECT_EQ(back.Number[1].Value, 5.0);
    EXPECT_EQ(back.Number[29].Value, -2.25);
    EXPECT_EQ(back.Number[45].Value, 0.0);
    EXPECT_EQ(back.Bools, p.Bools);
    EXPECT_EQ(back.ActMoment, 8000);
    EXPECT_EQ(back.PlaceTexts, p.PlaceTexts);
    EXPECT_EQ(back.Plan.Amount, 100.0);
    EXPECT_EQ(back.Plan.Start, 9000);
    EXPECT_EQ(back.Act.CostTask, 40.0);
    EXPECT_EQ(back.Bar.Color2, 0xFF102030u);
    EXPECT_EQ(back.Bar.Kind, 3);
    EXPECT_EQ(back.Font.Size, 14.0f);
    EXPECT_EQ(back.Line.Width, 2.0f);
    EXPECT_EQ(back.Symbol.Shape, 4);
    EXPECT_EQ(back.Address2, L"street");
    EXPECT_EQ(back.Extent.Value, 2.5);
    EXPECT_EQ(back.RegisterText, L"reg");
    EXPECT_EQ(back.StartPos.Value, 10.0);
    EXPECT_EQ(back.EndPos.Value, 50.0);
    EXPECT_EQ(back.PoleStep.Value, 10.0);
    // The pole spaces are rebuilt from the stored range.
    EXPECT_EQ(back.PoleSpace.GetSize(), 4);
}

TEST_F(PlaceTest, FixedStartAndFinishSurviveASaveAndALoad) {
    CPlace p;
    FillPlace(p);
    CPlace back;
    RoundTrip(p, back, 406);
    EXPECT_EQ(p.MustStart, 3000);
    EXPECT_EQ(p.MustFinish, 4000);
    EXPECT_EQ(back.MustStart, 3000);
    EXPECT_EQ(back.MustFinish, 4000);
}

TEST_F(PlaceTest, DeepLevelTextsTravelAsProperties) {
    CPlace p;
    p.PlaceTexts = {L"A", L"B", L"C", L"D", L"", L"F"};
    Image img = SaveImage(406, [&](CVexoArchive& ar) { p.Serialize(ar); });
    std::wstring v;
    EXPECT_TRUE(p.FindProperty(L"Place3", v));
    EXPECT_EQ(v, L"D");
    EXPECT_FALSE(p.FindProperty(L"Place4", v));
    EXPECT_TRUE(p.FindProperty(L"Place5", v));
    EXPECT_EQ(v, L"F");
    CPlace back;
    LoadImage(img, [&](CVexoArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.PlaceTexts[3], L"D");
    EXPECT_EQ(back.PlaceTexts[4], L"");
    EXPECT_EQ(back.PlaceTexts[5], L"F");

    // Pole positions travel the same way; a cleared list does not return.
    p.PoleSteps = L"0;5;9";
    SaveImage(406, [&](CVexoArchive& ar) { p.Serialize(ar); });
    p.PoleSteps.clear();
    Image cleared = SaveImage(406, [&](CVexoArchive& ar) { p.Serialize(ar); });
    CPlace again;
    LoadImage(cleared, [&](CVexoArchive& ar) { again.Serialize(ar); });
    EXPECT_TRUE(again.PoleSteps.empty());
}

TEST_F(PlaceTest, NumbersAndFlagsBeforeAndFromRevision45) {
    CPlace p;
    p.Number[1].Value = 5.0;
    p.SetBool(3, true);
    ByteVec bytes44, bytes45;
    CPlace back44;
    RoundTrip(p, back44, 44, &bytes44);
    CPlace back45;
    RoundTrip(p, back45, 45, &bytes45);
    for (const CPlace* b : {&back44, &back45}) {
        EXPECT_EQ(b->Number[1].Value, 5.0);
        EXPECT_EQ(b->Number[0].Value, 0.0);
        EXPECT_TRUE(b->GetBool(3));
        EXPECT_FALSE(b->GetBool(2));
    }
    // Revision 44: thirty plain doubles, then one byte per flag.
    ByteVec plain = B().f64(0).f64(5.0).f64(0).v;
    ByteVec flags = B().u8(0).u8(0).u8(1).u8(0).v;
    EXPECT_TRUE(Contains(bytes44, plain));
    EXPECT_TRUE(Contains(bytes44, flags));
    // Revision 45: the mask and the numbers it names, then the 64-bit set.
    ByteVec masked = B().i32(0x2).f64(5.0).u64(0x4).v;
    EXPECT_TRUE(Contains(bytes45, masked));
    EXPECT_FALSE(Contains(bytes45, plain));
    EXPECT_GT(bytes44.size(), bytes45.size() + 250);
}

TEST_F(PlaceTest, Revision219DropsThePositionRange) {
    CPlace p;
    FillPlace(p);
    CPlace back;
    RoundTrip(p, back, 219);
    EXPECT_EQ(back.StartPos.Value, 0.0);
    EXPECT_EQ(back.EndPos.Value, 0.0);
    EXPECT_EQ(back.PoleStep.Value, 10.0);
    EXPECT_EQ(back.RegisterText, L"reg");
    EXPECT_EQ(back.PlaceTexts[3], L"T4");
    // At 212 the range is not stored at all, the register text is.
    CPlace old;
    RoundTrip(p, old, 212);
    EXPECT_EQ(old.EndPos.Value, 0.0);
    EXPECT_EQ(old.PoleStep.Value, 0.0);
    EXPECT_EQ(old.RegisterText, L"reg");
}

TEST_F(PlaceTest, CompactFormKeepsIdentityTextsAndStyles) {
    CPlace p;
    FillPlace(p);
    auto set = CVexoArchiveSet::ForSave(406);
    set->Main().ForceFlat = true;
    p.Serialize(set->Main());
    CVexoArchive in(set->Main().Bytes());
    in.SetRevision(406);
    in.ForceFlat = true;
    CPlace back;
    back.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back.Name, L"Name");
    EXPECT_EQ(back.Text[29], L"last");
    EXPECT_EQ(back.Bools, p.Bools);
    EXPECT_EQ(back.Bar.Color2, 0xFF102030u);
    EXPECT_EQ(back.MustStart, 0);
    EXPECT_EQ(back.Number[1].Value, 0.0);
    EXPECT_EQ(back.Plan.Amount, 0.0);
}

TEST_F(PlaceTest, ShortRawBlockRaisesEndOfFile) {
    CPlace p;
    Image img = SaveImage(406, [&](CVexoArchive& ar) { p.Serialize(ar); });
    // Cut the main archive inside the raw block: behind the base part, five
    // strings and the fixed fields.
    CPlace probe;
    size_t rawEnd = 0;
    {
        auto set = CVexoArchiveSet::ForLoad(img.main, img.streams, img.revision);
        CVexoArchive& ar = set->Main();
        probe.CBaseHier::Serialize(ar);
        std::wstring s;
        for (int k = 0; k < 5; ++k) ar >> s;
        // 8 times, 2 bools, 2 periods, 2 bools, 2 times, 8 doubles, int,
        // 3 bools, int, then the 16 bytes.
        rawEnd = ar.Position() + 64 + 2 + 16 + 2 + 16 + 64 + 4 + 3 + 4 + 16;
    }
    Image cut = img;
    cut.main.resize(rawEnd - 8);
    CPlace back;
    EXPECT_THROW(LoadImage(cut, [&](CVexoArchive& ar) { back.Serialize(ar); }, false, false), CException);
}

// --- Pole spaces ---

TEST_F(PlaceTest, PoleSpacesFromTheStep) {
    struct Case {
        double start, end, step;
        std::vector<std::pair<double, double>> spaces;
        double stepAfter;
    } cases[] = {
        {0, 100, 0, {{0, 10}, {10, 20}, {20, 30}, {30, 40}, {40, 50}, {50, 60}, {60, 70}, {70, 80}, {80, 90}, {90, 100}}, 10},
        {5, 100, 10, {{5, 10}, {10, 20}, {20, 30}, {30, 40}, {40, 50}, {50, 60}, {60, 70}, {70, 80}, {80, 90}, {90, 100}}, 10},
        {100, 0, 30, {{100, 90}, {90, 60}, {60, 30}, {30, 0}}, 30},
        {0, 95, 10, {{0, 10}, {10, 20}, {20, 30}, {30, 40}, {40, 50}, {50, 60}, {60, 70}, {70, 80}, {80, 90}, {90, 95}}, 10},
        {20, 20, 0, {}, 0},
        // Negative positions: the first pole is the next multiple.
        {-15, 10, 10, {{-15, -10}, {-10, 0}, {0, 10}}, 10},
        {-5, -30, 10, {{-5, -10}, {-10, -20}, {-20, -30}}, 10},
        // A range shorter than the way to the next multiple ends at the end.
        {5, 7, 10, {{5, 7}}, 10},
        // Tenths add up without a sliver at the end.
        {0, 1, 0.1, {{0, 0.1}, {0.1, 0.2}, {0.2, 0.3}, {0.3, 0.4}, {0.4, 0.5}, {0.5, 0.6}, {0.6, 0.7}, {0.7, 0.8}, {0.8, 0.9}, {0.9, 1}}, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " step " << c.step);
        CPlace p;
        p.StartPos.Value = c.start;
        p.EndPos.Value = c.end;
        p.PoleStep.Value = c.step;
        p.BuildPoleSpaces();
        auto got = Spaces(p);
        ASSERT_EQ(got.size(), c.spaces.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].first, c.spaces[k].first, 1e-9);
            EXPECT_NEAR(got[k].second, c.spaces[k].second, 1e-9);
        }
        EXPECT_NEAR(p.PoleStep.Value, c.stepAfter, 1e-12);
    }
}

TEST_F(PlaceTest, PoleSpacesFromAnExplicitList) {
    CPlace p;
    p.Code = L"K";
    p.Name = L"Track";
    p.StartPos.Value = 0;
    p.EndPos.Value = 100;
    p.PoleSteps = L"0;25;60;100";
    p.BuildPoleSpaces();
    EXPECT_EQ(Spaces(p), (std::vector<std::pair<double, double>>{{0, 25}, {25, 60}, {60, 100}}));
    EXPECT_EQ(p.PoleStep.Value, 25.0);
    const CPoleSpace* s = p.PoleSpace.GetSpace(1);
    EXPECT_EQ(s->Code, L"K");
    EXPECT_EQ(s->Name, L"Track");
    EXPECT_EQ(s->Place, &p);
    EXPECT_EQ(s->Id, 2);
    EXPECT_EQ(p.GetPolePos(0), 0.0);
    EXPECT_EQ(p.GetPolePos(2), 60.0);
    EXPECT_EQ(p.GetPolePos(3), 100.0);
    EXPECT_EQ(p.GetPolePos(4), 0.0);
    EXPECT_EQ(p.GetPolePos(-1), 0.0);

    // Entries keep their order, empty parts are left out.
    p.PoleSteps = L"50;;20;";
    p.BuildPoleSpaces();
    EXPECT_EQ(Spaces(p), (std::vector<std::pair<double, double>>{{50, 20}}));

    // Fewer than two entries build nothing and leave the step alone.
    for (const wchar_t* text : {L"42", L";;;", L";"}) {
        p.PoleStep.Value = 7;
        p.PoleSteps = text;
        p.BuildPoleSpaces();
        EXPECT_EQ(p.PoleSpace.GetSize(), 0) << text;
        EXPECT_EQ(p.PoleStep.Value, 7.0) << text;
        EXPECT_EQ(p.GetPolePos(0), 0.0);
    }
}

TEST_F(PlaceTest, PoleSpacesAreBounded) {
    CPlace p;
    p.StartPos.Value = 0;
    p.EndPos.Value = 1e6;
    p.PoleStep.Value = 1e-9;
    p.BuildPoleSpaces();
    const int n = p.PoleSpace.GetSize();
    EXPECT_EQ(n, CPlace::kMaxPoleSpaces);
    // The ends of the place are still poles.
    EXPECT_EQ(p.GetPolePos(0), 0.0);
    EXPECT_EQ(p.GetPolePos(n), 1e6);
    // A range without finite ends builds nothing.
    p.EndPos.Value = std::numeric_limits<double>::infinity();
    p.BuildPoleSpaces();
    EXPECT_EQ(p.PoleSpace.GetSize(), 0);
}

TEST(PoleSpace, RelationShareAndTexts) {
    CPoleSpace s;
    s.StartPos.Value = 100;
    s.EndPos.Value = 200;
    EXPECT_TRUE(s.MeetsRange(150, 250));
    EXPECT_TRUE(s.MeetsRange(200, 300));
    EXPECT_FALSE(s.MeetsRange(201, 300));
    EXPECT_TRUE(s.MeetsRange(100, 100));
    EXPECT_FALSE(s.MeetsRange(200, 200));
    EXPECT_DOUBLE_EQ(s.GetRangeShare(150, 250), 0.5);
    EXPECT_DOUBLE_EQ(s.GetRangeShare(100, 200), 1.0);
    EXPECT_DOUBLE_EQ(s.GetRangeShare(0, 0), 1.0);
    EXPECT_TRUE(s.IsVisible());
    s.StartPos.Value = 0;
    EXPECT_FALSE(s.IsVisible());

    CPoleSpaceArray list;
    list.InitFieldDefs();
    auto* e = static_cast<CPoleSpace*>(list.NewElement());
    list.Add(e);
    e->StartPos.Value = 100;
    e->EndPos.Value = 160;
    TextFormScope plain(&TextForm::Storage, true);
    std::wstring step = e->FieldText(CPoleSpace::PoleStepField);
    EXPECT_EQ(TextToDouble(step), 60.0);
    std::wstring four = L"4";
    e->SetFieldTextPlain(16, four);
    EXPECT_EQ(e->PlanAmount.Value, 24.0);

    // The stored form: the base record, two doubles, the type, the name,
    // the duration and the line.
    e->Type = 3;
    e->Name = L"S";
    e->Dur.Value = 8;
    e->PlanAmount.Value = 5;
    Image img = SaveImage(406, [&](CVexoArchive& ar) { e->Serialize(ar); });
    CPoleSpace back;
    LoadImage(img, [&](CVexoArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.StartPos.Value, 100.0);
    EXPECT_EQ(back.EndPos.Value, 160.0);
    EXPECT_EQ(back.Type, 3);
    EXPECT_EQ(back.Name, L"S");
    EXPECT_EQ(back.Dur.Value, 8.0);
    EXPECT_EQ(back.PlanAmount.Value, 0.0);

    std::wstring sql;
    list.GetCreateTableSql(sql);
    EXPECT_NE(sql.find(L"START_ID INTEGER NOT NULL"), std::wstring::npos);
    CFieldDef def;
    list.GetFieldDef(13, &def);
    EXPECT_EQ(def.CodeName, L"StartPos");
    EXPECT_EQ(def.Group, 4);
    list.GetFieldDef(9, &def);
    EXPECT_EQ(def.Flags & FieldBit::Shown, 0u);
}

// --- Roll-up of sub-places ---

TEST_F(PlaceTest, RollUpOfSubPlaces) {
    CPlace* top = AddPlace(L"Top");
    CPlace* a = AddPlace(L"A", top);
    CPlace* b = AddPlace(L"B", top);
    CPlace* empty = AddPlace(L"Empty", top);
    for (CBaseData* d : places()) static_cast<CPlace*>(d)->ClearValues();
    // The leaves as their tasks would leave them.
    a->Plan.Amount = 10;
    a->Plan.CostRes = 30;
    a->Plan.CostTask = 5;
    a->Plan.CostAll = 35;
    a->Number[0].Value = 2;
    a->TaskStart = 5000;
    a->TaskFinish = 9000;
    a->Act.Start = 4000;
    a->Act.Finish = 6000;
    a->ActMoment = 6000;
    b->Plan.Amount = 20;
    b->Plan.CostRes = 10;
    b->Plan.IncomeRes = 8;
    b->Number[59].Value = 3;
    b->TaskStart = 4000;
    b->TaskFinish = 8000;
    b->Act.Start = 4500;
    b->ActMoment = 7000;
    b->CommCost.Value = 4;

    top->RollUp();
    EXPECT_EQ(top->Plan.Amount, 30.0);
    EXPECT_EQ(top->Plan.CostRes, 0.0);
    EXPECT_EQ(top->Plan.CostTask, 45.0);
    EXPECT_EQ(top->Plan.IncomeTask, 8.0);
    EXPECT_EQ(top->Number[0].Value, 2.0);
    EXPECT_EQ(top->Number[59].Value, 3.0);
    EXPECT_EQ(top->CommCost.Value, 4.0);
    // The empty sub-place, whatever its position, leaves the start alone.
    EXPECT_EQ(top->TaskStart, 4000);
    EXPECT_EQ(top->TaskFinish, 9000);
    // One sub-place has no actual finish: neither has the parent.
    EXPECT_EQ(top->Act.Start, 4000);
    EXPECT_EQ(top->Act.Finish, 0);
    EXPECT_EQ(top->ActMoment, 7000);
    // No sub-place has any duration.
    EXPECT_EQ(top->ActDurPct.Value, 100.0);
    (void)empty;
}

TEST_F(PlaceTest, RollUpDatesOverThreeLevels) {
    CPlace* top = AddPlace(L"Top");
    CPlace* mid = AddPlace(L"Mid", top);
    CPlace* leaf1 = AddPlace(L"L1", mid);
    CPlace* leaf2 = AddPlace(L"L2", mid);
    for (CBaseData* d : places()) static_cast<CPlace*>(d)->ClearValues();
    leaf1->Plan.Start = 10000;
    leaf1->Plan.Finish = 20000;
    leaf2->Plan.Start = 15000;
    leaf2->Plan.Finish = 40000;
    leaf1->Act.Start = leaf2->Act.Start = 10000;
    leaf1->Act.Finish = 20000;
    leaf2->Act.Finish = 30000;
    leaf1->ActMoment = 20000;
    leaf2->ActMoment = 30000;
    top->RollUp();
    EXPECT_EQ(mid->Plan.Start, 10000);
    EXPECT_EQ(mid->Plan.Finish, 40000);
    EXPECT_EQ(mid->Act.Finish, 30000);
    EXPECT_EQ(top->Plan.Start, 10000);
    EXPECT_EQ(top->Plan.Finish, 40000);
    EXPECT_EQ(top->Act.Finish, 30000);
    EXPECT_EQ(top->ActMoment, 30000);
    EXPECT_GT(top->Plan.Dur, 0);
}

TEST_F(PlaceTest, RollUpOfADeepChainUsesNoRecursion) {
    CPlace* p = nullptr;
    CPlace* top = nullptr;
    // Built directly: renumbering after every insert would be quadratic.
    for (int k = 0; k < 20000; ++k) {
        auto* c = static_cast<CPlace*>(places().NewElement());
        c->Id = k + 1;
        places().CBaseArray::Add(c);
        if (p) {
            p->FirstChild = c;
            c->Parent = p;
            c->Level = p->Level + 1;
        } else {
            places().FirstRoot = c;
            top = c;
        }
        p = c;
    }
    for (CBaseData* d : places()) static_cast<CPlace*>(d)->ClearValues();
    p->Plan.Amount = 3;
    p->TaskStart = 100;
    p->Act.Start = 50;
    p->ActMoment = 70;
    // On a thread with a small stack, as the threads of parallel loops have.
    RunWithSmallStack([&] {
        top->RollUp();
        p->RollUpDates();
    });
    EXPECT_EQ(top->Plan.Amount, 3.0);
    EXPECT_EQ(top->TaskStart, 100);
    EXPECT_EQ(top->Act.Start, 50);
    EXPECT_EQ(top->ActMoment, 70);
}

TEST_F(PlaceTest, PercentagesAndDateOperations) {
    CPlace p;
    p.Plan.Dur = 0;
    p.Act.Dur = 0;
    p.Plan.CostAll = 200;
    p.Act.CostAll = 50;
    p.Plan.Hour = 0;
    p.Act.Hour = 4;
    p.Plan.Amount = 8;
    p.Plan.Hour = 16;
    p.CommCost.Value = 20;
    p.CalcPercentages();
    EXPECT_EQ(p.ActDurPct.Value, 100.0);
    EXPECT_EQ(p.ActCostPct.Value, 25.0);
    EXPECT_EQ(p.ActHourPct.Value, 25.0);
    EXPECT_EQ(p.ActAmountPct.Value, 0.0);
    EXPECT_EQ(p.CommCostPct.Value, 10.0);
    EXPECT_EQ(p.Plan.UnitHour, 2.0);

    CPlace* top = AddPlace(L"Top");
    CPlace* child = AddPlace(L"Child", top);
    top->Plan.Start = 5000;
    child->Plan.Start = 6000;
    TimeValue out = 0;
    child->ExtendStart(out, 1000);
    EXPECT_EQ(out, 1000);
    EXPECT_EQ(child->Plan.Start, 1000);
    EXPECT_EQ(top->Plan.Start, 1000);
    top->Plan.Finish = 9000;
    child->Plan.Finish = 8000;
    child->ExtendFinish(out, 8500);
    EXPECT_EQ(top->Plan.Finish, 9000);
    EXPECT_EQ(child->Plan.Finish, 8500);
    child->ExtendFinish(out, 9500);
    EXPECT_EQ(top->Plan.Finish, 9500);

    child->Act.Start = 10;
    child->Act.Finish = 20;
    child->ActMoment = 20;
    child->SetActStart(0);
    EXPECT_EQ(child->Act.Finish, 0);
    EXPECT_EQ(child->ActMoment, 0);
}

// --- The place list ---

TEST_F(PlaceTest, SortRebuildsTheOutlineFromTheLevelTexts) {
    std::vector<std::array<std::wstring, 6>> texts = {
        {L"A", L"", L"", L"", L"", L""}, {L"A", L"B", L"", L"", L"", L""}, {L"A", L"B", L"C", L"", L"", L""},
        {L"A", L"D", L"", L"", L"", L""}, {L"E", L"", L"", L"", L"", L""}, {L"E", L"F", L"", L"", L"", L""}};
    std::vector<std::wstring> names = {L"A", L"B", L"C", L"D", L"E", L"F"};
    std::vector<int> order = {0, 1, 2, 3, 4, 5};
    std::mt19937 rng(7);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        places().RemoveAllItems(false);
        std::shuffle(order.begin(), order.end(), rng);
        for (int k : order) {
            auto* p = static_cast<CPlace*>(places().NewElement());
            p->Name = names[static_cast<size_t>(k)];
            p->PlaceTexts = texts[static_cast<size_t>(k)];
            p->OutlineNumber = L"9 - 9";
            places().CBaseArray::Add(p);
        }
        places().Sort();
        EXPECT_EQ(Outline(), (std::vector<std::wstring>{L"0:A", L"1:B", L"2:C", L"1:D", L"0:E", L"1:F"}));
        // Renumbered, with fresh level texts.
        CPlace* c = static_cast<CPlace*>(places().FirstPlace()->FirstChild->FirstChild);
        EXPECT_EQ(c->OutlineNumber, L"1.1.1");
        EXPECT_EQ(c->PlaceTexts[2], L"C");
        // A new place goes behind the rebuilt outline.
        auto* extra = static_cast<CPlace*>(places().NewElement());
        extra->Name = L"X";
        places().AppendRoot(extra);
        EXPECT_EQ(places().GetLastRoot(), extra);
    }
}

TEST_F(PlaceTest, SortEdgeCases) {
    places().Sort();
    EXPECT_EQ(places().FirstRoot.get(), nullptr);

    // A place without texts sorts first and becomes the root; a deeper one
    // its child. Equal texts keep the array order.
    auto add = [&](const std::wstring& name, std::array<std::wstring, 6> t) {
        auto* p = static_cast<CPlace*>(places().NewElement());
        p->Name = name;
        p->PlaceTexts = t;
        places().CBaseArray::Add(p);
        return p;
    };
    add(L"deep", {L"A", L"B", L"", L"", L"", L""});
    add(L"none", {});
    add(L"twin1", {L"Z", L"", L"", L"", L"", L""});
    add(L"twin2", {L"Z", L"", L"", L"", L"", L""});
    CPlace* hidden = add(L"hidden", {L"A", L"", L"", L"", L"", L""});
    hidden->Hidden = 1;
    places().Sort();
    // A place with no earlier place of its depth goes below the nearest
    // shallower one instead of dropping out of the outline.
    EXPECT_EQ(Outline(), (std::vector<std::wstring>{L"0:none", L"1:deep", L"1:twin1", L"1:twin2"}));
    EXPECT_EQ(hidden->Parent, nullptr);
    EXPECT_EQ(hidden->Next, nullptr);
    places().RemoveAllItems(false);
    add(L"b", {L"A", L"B", L"", L"", L"", L""});
    add(L"z", {L"Z", L"", L"", L"", L"", L""});
    places().Sort();
    EXPECT_EQ(Outline(), (std::vector<std::wstring>{L"0:b", L"0:z"}));
}

TEST_F(PlaceTest, LoadingKeepsAlikeNamedSiblings) {
    CPlace* parent = AddPlace(L"Floor 1");
    CPlace* r1 = AddPlace(L"Room", parent);
    CPlace* r2 = AddPlace(L"Room", parent);
    r1->Text[0] = L"north";
    r2->Text[0] = L"south";
    parent->Text[0] = L"NORTH";
    const int id1 = r1->Id, id2 = r2->Id;
    Image img = SaveImage(406, [&](CVexoArchive& ar) { places().SerializeAll(ar); });

    CVexoDocBase other;
    other.AddProject(new CProject);
    CPlaceArray& loaded = other.GetPlaceArray();
    LoadImage(img, [&](CVexoArchive& ar) { loaded.SerializeAll(ar); });
    ASSERT_EQ(loaded.GetSize(), 3);
    auto* a = static_cast<CPlace*>(loaded.FindById(id1));
    auto* b = static_cast<CPlace*>(loaded.FindById(id2));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Text[0], L"north");
    EXPECT_EQ(b->Text[0], L"south");
    EXPECT_EQ(a->Parent, b->Parent);
    EXPECT_TRUE(loaded.LoadedIdMap().empty());
    // The texts read went into the value list of Text1, each once whatever
    // its case.
    EXPECT_EQ(loaded.GetValueCount(205), 2);
    // A place read alone adds its texts the same way.
    CPlace* more = static_cast<CPlace*>(loaded.NewElement());
    Image one = SaveImage(406, [&](CVexoArchive& ar) { r2->Serialize(ar); });
    LoadImage(one, [&](CVexoArchive& ar) { more->Serialize(ar); });
    delete more;
    EXPECT_EQ(loaded.GetValueCount(205), 2);
}

TEST_F(PlaceTest, MergingDropsDuplicatesAndLeadsTheirIdsToTheKeptPlaces) {
    // The file: a place matching one present, and a new one whose id a
    // present place already has.
    CVexoDocBase source;
    source.AddProject(new CProject);
    CPlaceArray& file = source.GetPlaceArray();
    auto make = [&](CPlaceArray& list, const std::wstring& name, int id) {
        auto* p = static_cast<CPlace*>(list.NewElement());
        p->Name = name;
        p->Id = id;
        list.AppendRoot(p);
        list.RenumberOutline();
        return p;
    };
    make(file, L"Hall", 7);
    make(file, L"Yard", 1);
    Image img = SaveImage(406, [&](CVexoArchive& ar) { file.SerializeAll(ar); });

    // The document holds two projects: its places are merged into.
    doc.AddProject(new CProject);
    CPlace* hall = make(places(), L"HALL", 1);
    LoadImage(img, [&](CVexoArchive& ar) { places().SerializeAll(ar); });
    ASSERT_EQ(places().GetSize(), 2);
    EXPECT_EQ(places().MapLoadedId(7), hall->Id);
    const int yardId = places().MapLoadedId(1);
    EXPECT_NE(yardId, 1);
    auto* yard = static_cast<CPlace*>(places().FindById(yardId));
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(yard->Name, L"Yard");
    EXPECT_EQ(places().MapLoadedId(99), 99);
}

TEST_F(PlaceTest, PlaceListArchiveKeepsFieldSettingsValueListsAndFormulas) {
    AddPlace(L"P");
    places().UserFieldNames[205] = L"Colour";
    places().SetFieldDecimals(235, 3);
    places().SetMasterFieldSetting(236, 1);
    places().Descriptions[240] = L"described";
    places().Formulas[250] = L"[235]*2";
    places().AddToValueList(0, L"red");
    places().AddToValueList(0, L"RED");
    places().AddToValueList(2, L"x");
    Image img = SaveImage(406, [&](CVexoArchive& ar) { places().SerializeAll(ar); });

    CVexoDocBase other;
    other.AddProject(new CProject);
    CPlaceArray& back = other.GetPlaceArray();
    back.AddToValueList(0, L"Red");
    LoadImage(img, [&](CVexoArchive& ar) { back.SerializeAll(ar); });
    EXPECT_EQ(back.UserFieldNames[205], L"Colour");
    EXPECT_EQ(back.GetFieldDecimals(235), 3);
    EXPECT_EQ(back.GetMasterFieldSetting(236), 1);
    EXPECT_EQ(back.Descriptions[240], L"described");
    EXPECT_EQ(back.Formulas[250], L"[235]*2");
    // A stored value equal to a present one in another case is not added.
    EXPECT_EQ(back.ValueLists[0], (std::vector<std::wstring>{L"Red"}));
    EXPECT_EQ(back.ValueLists[2], (std::vector<std::wstring>{L"x"}));
    std::wstring text;
    EXPECT_TRUE(back.GetValueText(207, 0, text));
    EXPECT_EQ(text, L"x");
    EXPECT_THROW(back.GetValueText(207, 1, text), CInvalidArgException);

    // With the Shift key held the stored captions are not applied.
    ScriptedMessageHost host;
    host.shiftDown = true;
    CVexoDocBase third;
    third.AddProject(new CProject);
    LoadImage(img, [&](CVexoArchive& ar) { third.GetPlaceArray().SerializeAll(ar); });
    EXPECT_TRUE(third.GetPlaceArray().UserFieldNames[205].empty());
}

TEST_F(PlaceTest, OldPlaceListFormAndMultiProjectReading) {
    CPlace* a = AddPlace(L"A");
    AddPlace(L"B", a);
    Image old = SaveImage(72, [&](CVexoArchive& ar) { places().SerializeAll(ar); });
    CVexoDocBase other;
    other.AddProject(new CProject);
    LoadImage(old, [&](CVexoArchive& ar) { other.GetPlaceArray().SerializeAll(ar); });
    ASSERT_EQ(other.GetPlaceArray().GetSize(), 2);
    auto* root = other.GetPlaceArray().FirstPlace();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name, L"A");
    ASSERT_TRUE(root->HasChildren());
    EXPECT_EQ(static_cast<CPlace*>(root->FirstChild)->PlaceTexts[1], L"B");

    // A document that reads a further project keeps its own places.
    Image img = SaveImage(406, [&](CVexoArchive& ar) { places().SerializeAll(ar); });
    CVexoDocBase reader;
    reader.AddProject(new CProject);
    reader.AddProject(new CProject);
    auto* own = static_cast<CPlace*>(reader.GetPlaceArray().NewElement());
    own->Name = L"Own";
    reader.GetPlaceArray().AppendRoot(own);
    reader.DiscardReading = true;
    LoadImage(img, [&](CVexoArchive& ar) { reader.GetPlaceArray().SerializeAll(ar); });
    ASSERT_EQ(reader.GetPlaceArray().GetSize(), 1);
    EXPECT_EQ(reader.GetPlaceArray().GetPlace(0)->Name, L"Own");
}

TEST_F(PlaceTest, CopyAppendAndDuplicate) {
    CPlace* a = AddPlace(L"A");
    CPlace* b = AddPlace(L"B", a);
    AddPlace(L"C", b);
    AddPlace(L"D");

    CPlaceArray copy;
    copy.CopyFrom(places());
    ASSERT_EQ(copy.GetSize(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy.GetPlace(i)->Id, places().GetPlace(i)->Id);
    EXPECT_EQ(copy.FirstPlace()->Name, L"A");
    EXPECT_EQ(static_cast<CPlace*>(copy.FirstPlace()->FirstChild->FirstChild)->PlaceTexts[2], L"C");

    CPlaceArray empty;
    empty.AppendFrom(places());
    ASSERT_EQ(empty.GetSize(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(empty.GetPlace(i)->Id, i + 1);

    // Appending to a filled list moves the places behind its own.
    CPlaceArray target;
    auto* own = static_cast<CPlace*>(target.NewElement());
    own->Name = L"Own";
    own->Id = 10;
    target.AppendRoot(own);
    target.AppendFrom(copy);
    EXPECT_EQ(copy.GetSize(), 0);
    EXPECT_EQ(copy.FirstRoot.get(), nullptr);
    ASSERT_EQ(target.GetSize(), 5);
    std::vector<std::wstring> outline;
    target.ForEachInOutline([&](CBaseHier* h) { outline.push_back(static_cast<CPlace*>(h)->OutlineNumber); });
    EXPECT_EQ(outline, (std::vector<std::wstring>{L"1", L"2", L"2.1", L"2.1.1", L"3"}));
    std::vector<int> ids;
    for (CBaseData* d : target) ids.push_back(d->Id);
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 12, 13, 14}));

    // A duplicate of a subtree beside the source, and one under another place.
    CPlace* dup = static_cast<CPlace*>(places().DuplicateItem(b, nullptr));
    places().RenumberOutline();
    EXPECT_EQ(Outline(), (std::vector<std::wstring>{L"0:A", L"1:B", L"2:C", L"1:B", L"2:C", L"0:D"}));
    EXPECT_NE(dup->Id, b->Id);
    CPlace* d = static_cast<CPlace*>(places().FirstPlace()->NextSibling());
    places().CopyChildren(d, a);
    places().RenumberOutline();
    EXPECT_EQ(places().GetSize(), 10);
    EXPECT_EQ(Outline().back(), L"2:C");
    std::set<int> unique;
    for (CBaseData* e : places()) unique.insert(e->Id);
    EXPECT_EQ(unique.size(), 10u);
}

TEST_F(PlaceTest, SearchesByTextAndPath) {
    CPlace* a = AddPlace(L"Block A", nullptr, L"A");
    CPlace* f = AddPlace(L"Floor 2", a, L"F2");
    CPlace* r = AddPlace(L"Room 5", f, L"R5");
    const std::wstring none, t1 = L"block a", t2 = L"FLOOR 2", t3 = L"room 5";
    EXPECT_EQ(places().FindPlace(&t1, &t2, &t3, false), r);
    const std::wstring c1 = L"a", c2 = L"f2";
    EXPECT_EQ(places().FindPlace(&c1, &c2, &none, true), f);
    EXPECT_EQ(places().FindPlace(&none, &none, &none, false), nullptr);
    EXPECT_EQ(places().FindPlace(&t1, nullptr, &t3, false), nullptr);
    EXPECT_EQ(places().FindByFullText(L"a>F2>r5"), r);
    EXPECT_EQ(places().FindByFullText(L"A>R5"), nullptr);

    // A path of codes creates what is missing and reuses what exists.
    auto* n = static_cast<CPlace*>(places().NewElement());
    EXPECT_TRUE(places().CreatePath(nullptr, n, L"A > F3 > R1", false));
    EXPECT_EQ(n->Code, L"R1");
    ASSERT_NE(n->ParentPlace(), nullptr);
    EXPECT_EQ(n->ParentPlace()->Code, L"F3");
    EXPECT_EQ(n->ParentPlace()->ParentPlace(), a);
    EXPECT_EQ(n->FullText(0), L"A>F3>R1");
    auto* again = static_cast<CPlace*>(places().NewElement());
    EXPECT_FALSE(places().CreatePath(nullptr, again, L"A>F3>R1", true));
    delete again;

    // Moving only among siblings.
    EXPECT_FALSE(places().CanMoveItem(a, r));
    EXPECT_TRUE(places().CanMoveItem(f, r));
    EXPECT_TRUE(places().CanMoveItem(nullptr, r));
}

TEST_F(PlaceTest, ListTypeInformationAndFieldAvailability) {
    EXPECT_EQ(places().GetTypeCode(), 7);
    EXPECT_EQ(places().GetTypeName(), L"Place");
    EXPECT_EQ(places().GetFieldCount(), 371);
    EXPECT_EQ(places().GetFirstTextField(), 205);
    std::wstring sql;
    places().GetCreateTableSql(sql);
    EXPECT_EQ(sql, L"CREATE TABLE [Place] (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), "
                   L"MASTER_ID INTEGER NULL, FIRST_SUB INTEGER NULL, NEXT_TASK INTEGER NULL, FIRST_RES INTEGER NULL, "
                   L"PRIMARY KEY (PROJ_ID, ID))");
    for (int f : {334, 3, 11, 20, 21, 25, 329, 265, 300, 328, 59, 68, 190, 199})
        EXPECT_FALSE(places().IsFieldShown(f, nullptr)) << f;
    for (int f : {331, 332, 333, 338, 339, 14, 58, 69, 200})
        EXPECT_TRUE(places().IsFieldShown(f, nullptr)) << f;
    Options().HiddenFields.assign(8, {});
    Options().HiddenFields[7].assign(512, 0);
    Options().HiddenFields[7][331] = 1;
    EXPECT_FALSE(places().IsFieldShown(331, nullptr));
    Options().HiddenFields.clear();
    std::vector<DefaultColumn> cols;
    places().GetDefaultColumns(cols, 1);
    EXPECT_EQ(cols.size(), 13u);
    EXPECT_EQ(cols.back().field, 87);
    places().GetDefaultColumns(cols, 5);
    EXPECT_EQ(cols.size(), 1u);
    EXPECT_EQ(places().GetValueCount(5), 8);
    EXPECT_EQ(places().GetValueCount(3), 2);
}

TEST_F(PlaceTest, RelationalRows) {
    MemoryRows rows;
    CPlaceDBRecord top = Row(5, 0, L"A", L"A");
    top.At(15).text = L" 1 ";
    top.At(18).text = L"  K  ";
    top.At(10).text = L"d";
    top.At(CPlaceDBRecord::OrdinalOf(L"MustStart")).time = {1970, 6, 1, 8, 0, 0};
    top.At(CPlaceDBRecord::OrdinalOf(L"LateStart")).time = {2024, 3, 1, 8, 0, 0};
    top.At(CPlaceDBRecord::OrdinalOf(L"PlanDur")).number = 2.5;
    top.At(CPlaceDBRecord::OrdinalOf(L"ActDur")).number = 100000;
    top.At(CPlaceDBRecord::OrdinalOf(L"TgtDur")).number = NoValue;
    top.At(CPlaceDBRecord::OrdinalOf(L"PlanCostSubTask")).number = 120;
    top.At(CPlaceDBRecord::OrdinalOf(L"ActHour")).number = NoValue;
    top.At(CPlaceDBRecord::OrdinalOf(L"Number1")).number = 5;
    top.At(CPlaceDBRecord::OrdinalOf(L"Text3")).text = L" t ";
    rows.rows.push_back(top);
    rows.rows.push_back(Row(-1, 0, L"skipped", L"A"));
    rows.rows.push_back(Row(8, 1, L"other project", L"A"));
    rows.rows.push_back(Row(6, 0, L"B", L"A", L"B"));
    CPlaceDBRecord bad = Row(9, 0, L"bad", L"A");
    bad.At(CPlaceDBRecord::OrdinalOf(L"EarlyStart")).time = {2024, 13, 1, 0, 0, 0};
    rows.rows.push_back(bad);
    rows.rows.push_back(Row(10, 0, L"after", L"A"));

    places().LoadFromDatabase(rows, 0);
    EXPECT_TRUE(rows.closed);
    EXPECT_FALSE(places().DbLoading);
    // The load ends at the bad row; the row being filled stays.
    ASSERT_EQ(places().GetSize(), 3);
    places().Sort();
    auto* a = static_cast<CPlace*>(places().FindById(5));
    auto* b = static_cast<CPlace*>(places().FindById(6));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->Parent, a);
    EXPECT_EQ(a->Code, L"K");
    EXPECT_EQ(a->DurationUnit, 4);
    EXPECT_EQ(a->MustStart, 0);
    EXPECT_EQ(a->LateStart, 1709280000);  // 2024-03-01 08:00 as wall-clock seconds
    EXPECT_EQ(a->Plan.Dur, 72000);
    EXPECT_EQ(a->Act.Dur, MaxDuration);
    EXPECT_EQ(a->Tgt.Dur, 0);
    EXPECT_EQ(a->Plan.CostSubTask, 120.0);
    EXPECT_EQ(a->Act.Hour, 0.0);
    EXPECT_EQ(a->Number[0].Value, 0.0);
    EXPECT_EQ(a->Text[2], L" t ");

    // Seconds when the list's rows count seconds.
    places().RemoveAllItems(false);
    places().RowDurationUnit = 2;
    MemoryRows seconds;
    CPlaceDBRecord s = Row(1, 0, L"S", L"S");
    s.At(CPlaceDBRecord::OrdinalOf(L"PlanDur")).number = 3600.7;
    seconds.rows.push_back(s);
    places().LoadFromDatabase(seconds, 0);
    ASSERT_EQ(places().GetSize(), 1);
    EXPECT_EQ(places().GetPlace(0)->Plan.Dur, 3600);

    // A table that cannot be opened adds nothing.
    MemoryRows closed;
    closed.opens = false;
    places().LoadFromDatabase(closed, 0);
    EXPECT_EQ(places().GetSize(), 1);

    // The layout: 240 columns of five types.
    using Type = CPlaceDBRecord::ColumnType;
    auto count = [](Type type) {
        int n = 0;
        for (const auto& c : CPlaceDBRecord::Layout()) n += c.type == type;
        return n;
    };
    EXPECT_EQ(count(Type::I4), 6);
    EXPECT_EQ(count(Type::R8), 93);
    EXPECT_EQ(count(Type::Bool), 67);
    EXPECT_EQ(count(Type::WStr), 55);
    EXPECT_EQ(count(Type::Timestamp), 19);
    EXPECT_EQ(count(Type::Date), 0);
    EXPECT_EQ(CPlaceDBRecord::OrdinalOf(L"Place3"), 240);
}
