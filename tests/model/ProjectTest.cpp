// The project object, its field catalogue, its start and finish, and the
// order and guards of the scheduling run.
#include <omp.h>

#include <algorithm>
#include <functional>
#include <map>
#include <bit>

#include <gtest/gtest.h>

#include "GeneratedProject.h"
#include "TaskFixture.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Effort.h"
#include "model/records/FieldDef.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/options/VexoData.h"
#include "platform/Parallel.h"
#include "platform/ParallelScope.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {

namespace {

class ProjectTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        project->StatusTime = 0;
    }
    CFieldDef Def(int field) {
        CFieldDef def;
        doc.Projects().GetFieldDef(field, &def);
        return def;
    }
};

}  // namespace

TEST(ProjectObject, NewProjectDefaults) {
    CProject p;
    const TimeValue today8 = TIME::Now() / 86400 * 86400 + 28800;
    EXPECT_EQ(p.Name, LoadResString(50));
    for (TimeValue t : {p.EarliestStart, p.ProjectStart, p.StatusTime, p.ProjectFinish}) EXPECT_NEAR(t, today8, 86400);
    EXPECT_EQ(p.EarliestStart, p.ProjectStart);
    EXPECT_EQ(p.BarColors[0], 0xFFF0F8FFu);
    EXPECT_EQ(p.BarColors[7], 0xFF000000u);
    EXPECT_EQ(p.BarColors[9], 0xFF0000FFu);
    EXPECT_EQ(p.BarPositions[3].Top, 60.0f);
    EXPECT_EQ(p.BarPositions[3].Height, 50.0f);
    EXPECT_EQ(p.StartSymbols[0].Shape, 109);
    EXPECT_EQ(p.SecondSymbols[9].Shape, 129);
    EXPECT_EQ(p.PlaceField, 27);
    EXPECT_EQ(p.SubProjectNo, -1);
    EXPECT_FALSE(p.IsSubProjectOfDocument());
    EXPECT_EQ(p.ProjType, 0);
    EXPECT_EQ(p.CalcMode, 1);
    EXPECT_EQ(p.DbProjectId, -1);
    EXPECT_EQ(p.SummaryTask.Schedule, 1);
    EXPECT_FALSE(p.LinksChecked);
}

TEST(ProjectObject, CopySettingsLeavesFillTextAndBarSymbols) {
    CProject a, b;
    b.BarColors[2] = 0xFF123456;
    b.Bars[2].Color1 = 0xFF010203;
    b.BarPositions[2].Top = 10.0f;
    b.StartSymbols[4].Size = 33;
    b.FillForWrite().Color1 = 0xFF999999;
    b.Text.Size = 20.0f;
    a.CopySettingsFrom(b);
    EXPECT_EQ(a.BarColors[2], 0xFF123456u);
    EXPECT_EQ(a.Bars[2].Color1, 0xFF010203u);
    EXPECT_EQ(a.BarPositions[2].Top, 10.0f);
    EXPECT_EQ(a.StartSymbols[4].Size, 33);
    EXPECT_NE(a.Fill().Color1, 0xFF999999u);
    EXPECT_EQ(a.Text.Size, 11.0f);
}

TEST(ProjectObject, DurationUnitTexts) {
    std::wstring text;
    EXPECT_EQ(DurationUnitText(8, text), LoadResString(55));
    EXPECT_EQ(DurationUnitText(-1, text), LoadResString(55));
    EXPECT_EQ(DurationUnitText(1, text), LoadResString(52));
    EXPECT_EQ(DurationUnitFromText(LoadResString(52)), 1);
    EXPECT_EQ(DurationUnitFromText(L"no such unit"), -1);
    TextFormScope guard(&TextForm::Numeric, true);
    EXPECT_EQ(DurationUnitText(8, text), L"8");
    EXPECT_EQ(DurationUnitText(8, text, true), LoadResString(55));
    EXPECT_EQ(DurationUnitFromText(L"3"), 3);
}

TEST_F(ProjectTest, SortByOutlineFollowsTheNumbers) {
    std::vector<CTask*> t;
    for (const wchar_t* n : {L"2", L"1.1", L"1", L"1.2", L"10", L""}) {
        t.push_back(AddTask(n));
        t.back()->OutlineNumber = n;
    }
    ASSERT_TRUE(project->SortByOutline(&project->Tasks));
    CBaseHier* root = project->Tasks.FirstRoot;
    ASSERT_EQ(root, t[2]);
    EXPECT_EQ(root->NextSibling(), t[0]);
    EXPECT_EQ(t[0]->NextSibling(), t[4]);
    EXPECT_EQ(t[4]->NextSibling(), t[5]);
    EXPECT_EQ(t[2]->FirstChild, t[1]);
    EXPECT_EQ(t[1]->NextSibling(), t[3]);
    EXPECT_EQ(project->MaxOutlineLevel, 1);
    EXPECT_FALSE(project->SortByOutline(&project->Links));
    EXPECT_FALSE(project->SortByOutline(&project->Assignments));
}

TEST_F(ProjectTest, CreateTaskAndDeleteLink) {
    CTask* first = project->CreateTask(nullptr);
    EXPECT_EQ(project->Tasks.FirstRoot, first);
    CTask* child = project->CreateTask(first);
    EXPECT_EQ(child->ParentTask(), first);
    CTask* second = project->CreateTask(nullptr);
    EXPECT_EQ(first->NextSibling(), second);
    CLink* l = Link(child, second);
    ASSERT_NE(l, nullptr);
    second->AskedPin = 1;
    EXPECT_TRUE(project->DeleteLink(l));
    EXPECT_EQ(second->AskedPin, 0);
    EXPECT_EQ(second->AskedClearAlap, 1);
    EXPECT_EQ(project->Links.GetSize(), 0);
    CLink stray;
    EXPECT_FALSE(project->DeleteLink(&stray));
}

// --- Field catalogue ---

TEST_F(ProjectTest, FieldCatalogueRows) {
    struct Row {
        int field;
        const wchar_t* name;
        int captionId;
        CFieldDefBits flags;  // without the shown bit
        int group;
        int width;
        const wchar_t* xml;
    };
    const Row rows[] = {
        {9, L"UniqueID", 62, 0x10000011, 0, 32, L""},
        {14, L"Name", 57645, 0x10002111, 0, 255, L"Name"},
        {25, L"Schedule", 70, 0x10000411, 3, 255, L"MultipleCriticalPaths"},
        {207, L"Text1", -1, 0x10800411, 11, 255, L""},
        {236, L"Text30", -1, 0x10800411, 11, 255, L""},
        // The summing bit follows the list's setting, 0 here.
        {237, L"Number1", -1, 0x10000205, 12, 255, L""},
        {431, L"Number31", -1, 0x10000205, 12, 255, L""},
        {460, L"Number60", -1, 0x10000205, 12, 255, L""},
        {267, L"Bool1", -1, 0x90000a01, 14, 255, L""},
        {330, L"Bool64", -1, 0x90000a01, 14, 255, L""},
        {401, L"Start1", -1, 0x31000501, 16, 255, L"Start1"},
        {486, L"VertPos", 34617, 0x40014008205, 2, 255, L"VertPos"},
        {589, L"TimeNow", 602, 0x10200209, 3, 255, L"StatusDate"},
        {517, L"", 47, 0x20100204, 10, 0, L""},
        {606, L"", 34764, 0x1030200208, 3, 0, L""},
    };
    for (const Row& r : rows) {
        const CFieldDef d = Def(r.field);
        EXPECT_EQ(d.CodeName, r.name) << r.field;
        EXPECT_EQ(d.CaptionId, r.captionId) << r.field;
        EXPECT_EQ(d.Flags & ~FieldBit::Shown, r.flags) << r.field;
        EXPECT_EQ(d.Group, r.group) << r.field;
        EXPECT_EQ(d.TextLength, r.width) << r.field;
        EXPECT_EQ(d.ProjectXmlName, r.xml) << r.field;
    }
    EXPECT_EQ(Def(237).Caption, L"Number 1");
    EXPECT_EQ(Def(431).Caption, L"Number 31");
    EXPECT_EQ(Def(401).Caption, LoadResString(34476) + L"1");
    EXPECT_EQ(Def(599).CaptionId, -1);
    EXPECT_EQ(Def(599).Caption, L"Reloaded");
    EXPECT_EQ(Def(334).CaptionId, Def(337).CaptionId);
    EXPECT_EQ(Def(90).Position, 1);
    EXPECT_EQ(Def(331).Position, 2);
    EXPECT_EQ(Def(91).Position, 3);
}

TEST_F(ProjectTest, FieldCatalogueFallbacksAndFormulas) {
    // Numbers the project does not describe are the task list's.
    for (int field : {345, 609, -1}) {
        CFieldDef mine = Def(field), tasks;
        project->Tasks.GetFieldDef(field, &tasks);
        EXPECT_EQ(mine.CodeName, tasks.CodeName) << field;
        EXPECT_EQ(mine.Flags, tasks.Flags) << field;
    }
    CProjectArray empty;
    CFieldDef d;
    empty.GetFieldDef(345, &d);
    EXPECT_EQ(d.Flags, 2u);
    EXPECT_TRUE(d.CodeName.empty());
    // A formula makes a calculated field; base fields stay as they are.
    CProjectArray& list = doc.Projects();
    list.InitFieldDefs();
    const CFieldDef base = Def(5);
    list.GetFormulaRef(5) = L"1+1";
    list.GetFormulaRef(267) = L"1";
    EXPECT_EQ(Def(5).Flags, base.Flags);
    EXPECT_EQ(Def(5).Group, base.Group);
    EXPECT_EQ(Def(267).Group, 13);
    EXPECT_EQ(Def(267).Flags & ~FieldBit::Shown, 0x90000204u);
}

// --- Start and finish ---

TEST_F(ProjectTest, StartAndFinishOfAnEmptyProject) {
    const TimeValue today = TIME::Now() / 86400 * 86400;
    project->SummaryTask.Plan.Start = project->SummaryTask.Plan.Finish = 0;
    EXPECT_EQ(project->GetStart(nullptr), today);
    EXPECT_EQ(project->GetFinish(nullptr), today + 57600);
}

TEST_F(ProjectTest, StartAndFinishFromTasks) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    a->Plan.Start = At(2025, 3, 3, 8);
    a->Plan.Finish = At(2025, 3, 5, 16);
    b->Plan.Start = At(2025, 3, 10, 8);
    b->Plan.Finish = At(2025, 3, 20, 16);
    EXPECT_EQ(project->GetStart(nullptr), a->Plan.Start);
    EXPECT_EQ(project->GetFinish(nullptr), b->Plan.Finish);
    // Cached until reset; a cache of a day or less is recomputed.
    a->Plan.Start = At(2025, 3, 4, 8);
    EXPECT_EQ(project->GetStart(nullptr), At(2025, 3, 3, 8));
    project->SummaryTask.OverallStart = 86400;
    EXPECT_EQ(project->GetStart(nullptr), At(2025, 3, 4, 8));
    project->SummaryTask.OverallStart = 86401;
    EXPECT_EQ(project->GetStart(nullptr), 86401);
    // Hidden tasks count for the finish but not for the start.
    project->ResetDateCache();
    a->Hidden = 1;
    b->Hidden = 1;
    EXPECT_EQ(project->GetStart(nullptr), OpenEndTime);
    EXPECT_EQ(project->GetFinish(nullptr), b->Plan.Finish);
    // A planned start earlier than every task wins.
    a->Hidden = b->Hidden = 0;
    project->ResetDateCache();
    project->SummaryTask.MustStart = At(2025, 2, 1, 8);
    EXPECT_EQ(project->GetStart(nullptr), At(2025, 2, 1, 8));
    project->ResetDateCache();
    project->SummaryTask.MustStart = At(2025, 3, 5, 8);
    EXPECT_EQ(project->GetStart(nullptr), At(2025, 3, 4, 8));
}

// A list long enough for threads to share the walks over it gives the
// start, the finish and the latest task finish of one walk in list order:
// the extremes lie in different shares, the earliest start on a hidden task.
TEST(ProjectDates, ALongListGivesTheBoundsOfOneWalkOnAnyThreads) {
    constexpr int kTasks = 40000;
    test::GeneratedProject g(kTasks);
    CProject* p = g.project;
    uint64_t seed = 7;
    auto next = [&seed] { return (seed = seed * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
    const TimeValue base = TIME::MakeTime(2025, 1, 7, 8);
    for (int i = 0; i < kTasks; ++i) {
        auto* t = static_cast<CTask*>(p->Tasks[i]);
        t->Plan.Start = base + static_cast<TimeValue>(next() % 100000) * 60;
        t->Plan.Finish = t->Plan.Start + static_cast<TimeValue>(next() % 5000) * 60;
        t->Hidden = next() % 7 == 0;
    }
    auto at = [&](int i) { return static_cast<CTask*>(p->Tasks[i]); };
    at(3)->Plan.Start = base - 86400;  // hidden: no start
    at(3)->Hidden = 1;
    at(kTasks / 2 + 11)->Plan.Start = base - 3600;
    at(kTasks / 2 + 11)->Hidden = 0;
    at(kTasks - 1)->Plan.Finish = base + 400 * 86400;
    TimeValue start = OpenEndTime, finish = 0;
    for (int i = 0; i < kTasks; ++i) {
        if (!at(i)->Hidden && at(i)->Plan.Start < start) start = at(i)->Plan.Start;
        finish = std::max(finish, at(i)->Plan.Finish);
    }
    ASSERT_EQ(start, base - 3600);
    ASSERT_EQ(finish, base + 400 * 86400);
    const int saved = omp_get_max_threads();
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        omp_set_num_threads(threads);
        p->ResetDateCache();
        EXPECT_EQ(p->GetStart(nullptr), start);
        EXPECT_EQ(p->GetFinish(nullptr), finish);
        EXPECT_EQ(p->LatestTaskFinish(), finish);
        // The three in one walk, from nothing kept and from a kept start.
        p->ResetDateCache();
        TimeValue s = 0, f = 0, latest = 0;
        p->GetStartFinishAndLatest(s, f, latest);
        EXPECT_EQ(s, start);
        EXPECT_EQ(f, finish);
        EXPECT_EQ(latest, finish);
        EXPECT_EQ(p->GetSummaryTask()->OverallStart, start);
        EXPECT_EQ(p->GetSummaryTask()->OverallFinish, finish);
        p->GetSummaryTask()->OverallStart = base + 3 * 86400;
        p->GetSummaryTask()->OverallFinish = 0;
        p->GetStartFinishAndLatest(s, f, latest);
        EXPECT_EQ(s, base + 3 * 86400);
        EXPECT_EQ(f, finish);
        EXPECT_EQ(latest, finish);
    }
    omp_set_num_threads(saved);
}

TEST_F(ProjectTest, DateRangeWidenedByTargets) {
    CTask* a = AddTask(L"A");
    a->Plan.Start = At(2025, 3, 3, 8);
    a->Plan.Finish = At(2025, 3, 5, 16);
    a->TgtForWrite().Start = At(2025, 2, 3, 8);
    TimeValue s = OpenEndTime, f = 0;
    project->GetDateRange(s, f);
    EXPECT_EQ(s, a->Plan.Start);
    ValueGuard on(Options().OverallWithTarget, true);
    s = OpenEndTime;
    project->GetDateRange(s, f);
    EXPECT_EQ(s, a->Tgt().Start);
    a->Hidden = 1;
    s = OpenEndTime;
    project->GetDateRange(s, f);
    EXPECT_EQ(s, a->Plan.Start);
}

// --- The run ---

TEST_F(ProjectTest, RunWithAutomaticCalculationOff) {
    CTask* parent = AddTask(L"Parent");
    CTask* child = AddTask(L"Child", parent);
    CTask* other = AddTask(L"Other");
    ASSERT_NE(Link(parent, other), nullptr);
    // A duplicate that slipped in with a load.
    auto* dup = static_cast<CLink*>(project->Links.NewElement());
    dup->Pred = parent;
    dup->Succ = other;
    dup->Type = LinkType::FinishStart;
    project->Links.Add(dup);
    // A buffer into the task's own parent.
    child->PlaceSucc = parent;
    parent->PlacePred = child;
    doc.AutoCalc = false;
    ScriptedMessageHost host;
    project->Recalculate();
    EXPECT_TRUE(project->LinksChecked);
    EXPECT_EQ(project->Links.GetSize(), 1);
    EXPECT_EQ(child->PlaceSucc, nullptr);
    EXPECT_EQ(parent->PlacePred, nullptr);
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[0].text.rfind(LoadResString(622) + L"\n", 0), 0u);
    EXPECT_NE(host.shown[1].text.find(L"Buffers were removed from following tasks:\n"), std::wstring::npos);
    // Nothing else ran.
    EXPECT_TRUE(project->KeptStarts.empty());
    EXPECT_TRUE(project->StartFinishHistory.empty());
}

// Links loaded as they were stored: the first run drops the ones that close a
// loop, through links or through a place chain, and keeps the rest.
TEST_F(ProjectTest, FirstRunRefusesTheLinksThatCloseALoop) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* c = AddTask(L"C");
    CTask* d = AddTask(L"D");
    CTask* e = AddTask(L"E");
    d->PlaceSucc = e;
    e->PlacePred = d;
    d->PlaceCache = e->PlaceCache = AddPlace(1, L"P");
    auto raw = [&](CTask* p, CTask* s) {
        auto* l = static_cast<CLink*>(project->Links.NewElement());
        l->Pred = p;
        l->Succ = s;
        l->Type = LinkType::FinishStart;
        project->Links.Add(l);
    };
    raw(a, b);
    raw(b, c);
    raw(c, a);
    raw(e, d);
    raw(c, d);
    ScriptedMessageHost host;
    project->Recalculate();
    ASSERT_EQ(project->Links.GetSize(), 3);
    EXPECT_EQ(static_cast<CLink*>(project->Links[2])->Pred, c);
    EXPECT_EQ(static_cast<CLink*>(project->Links[2])->Succ, d);
    ASSERT_FALSE(host.shown.empty());
    const std::wstring& text = host.shown[0].text;
    EXPECT_EQ(text.rfind(LoadResString(622) + L"\n", 0), 0u);
    size_t lines = 0;
    for (size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 2u);
    // Each refused link is named by its label, in the order offered.
    auto labelOf = [&](CTask* p, CTask* s) {
        CLink probe;
        probe.pArray = &project->Links;
        probe.Pred = p;
        probe.Succ = s;
        probe.Type = LinkType::FinishStart;
        std::wstring label;
        probe.GetLabel(label, 10);
        return label;
    };
    EXPECT_EQ(text, LoadResString(622) + L"\n" + labelOf(c, a) + L"\r\n" + labelOf(e, d) + L"\r\n");
    // Without the loops nothing is refused.
    CTask* f = AddTask(L"F");
    raw(d, f);
    project->LinksChecked = false;
    ScriptedMessageHost quiet;
    project->Recalculate();
    EXPECT_EQ(project->Links.GetSize(), 4);
    EXPECT_TRUE(quiet.shown.empty() || quiet.shown[0].text.rfind(LoadResString(622), 0) != 0u);
}

TEST_F(ProjectTest, RunKeepsHistoryAndFillsUnitHours) {
    CTask* a = AddTask(L"A");
    a->Plan.Dur = 28800;
    auto* r = static_cast<CRes*>(project->Assignments.NewElement());
    project->Assignments.Add(r);
    r->Plan.Hour = 8;
    r->Plan.Amount = 2;
    r->Act.Hour = 8;
    r->Act.Amount = 0;
    ScriptedMessageHost host;
    project->Recalculate();
    EXPECT_EQ(r->Plan.UnitHour, 4);
    EXPECT_EQ(r->Act.UnitHour, 0);
    ASSERT_EQ(project->StartFinishHistory.size(), 2u);
    const auto first = project->StartFinishHistory;
    EXPECT_EQ(first[0], project->ProjectStart);
    project->SummaryTask.MustStart = At(2030, 1, 7, 8);
    project->Recalculate();
    EXPECT_EQ(project->StartFinishHistory, first);
    EXPECT_EQ(project->KeptStarts.size(), 1u);
    EXPECT_GE(project->LastRunTicks, 0);
    EXPECT_TRUE(doc.Recalculated);
    EXPECT_EQ(doc.BusyCount, 0);
}

TEST_F(ProjectTest, ShiftKeyKeepsLateDates) {
    // A linked task: the preparation of the forward pass resets only its
    // early dates.
    CTask* first = AddTask(L"First");
    CTask* a = AddTask(L"A");
    first->Plan.Dur = a->Plan.Dur = 28800;
    ASSERT_NE(Link(first, a), nullptr);
    ScriptedMessageHost host;
    project->Recalculate();
    a->LateStart = 12345;
    a->LateFinish = 23456;
    a->TotalFloat.Seconds = 77;
    host.shiftDown = true;
    project->Recalculate();
    EXPECT_EQ(a->LateStart, 12345);
    EXPECT_EQ(a->LateFinish, 23456);
    EXPECT_EQ(a->TotalFloat.Seconds, 77);
    host.shiftDown = false;
    project->Recalculate();
    EXPECT_NE(a->LateFinish, 23456);
}

TEST_F(ProjectTest, SuspendedRunStopsBeforeThePasses) {
    CTask* a = AddTask(L"A");
    a->Plan.Start = 1000;
    project->CalcSuspended = true;
    ScriptedMessageHost host;
    project->Recalculate();
    EXPECT_EQ(project->KeptStarts.size(), 1u);
    EXPECT_EQ(a->Plan.Start, 1000);
    EXPECT_TRUE(project->StartFinishHistory.empty());
}

namespace {

// Puts the task's parent on the task's place and chains the two, the parent
// first or the task first; the neighbours they had let go of them. Half
// linked: the task's predecessor is the parent, which does not name the
// task as its successor.
enum class ParentLink { TaskFirst, ParentFirst, HalfLinked };
void ChainWithParent(CTask* t, ParentLink how) {
    auto* p = static_cast<CTask*>(t->Parent);
    ASSERT_NE(p, nullptr);
    p->PlaceCache = t->PlaceCache;
    p->PlaceId = t->PlaceId;
    CTask* first = how == ParentLink::TaskFirst ? t : p;
    CTask* second = how == ParentLink::TaskFirst ? p : t;
    if (how != ParentLink::HalfLinked && first->PlaceSucc) first->PlaceSucc->PlacePred = nullptr;
    if (second->PlacePred) second->PlacePred->PlaceSucc = nullptr;
    if (how != ParentLink::HalfLinked) first->PlaceSucc = second;
    second->PlacePred = first;
}

}  // namespace

// The place chains of a project too large for one thread to check alone:
// what breaks the place rules loses its buffers, in list order, whatever
// the threads; a place not looked up yet is looked up and keeps them.
TEST(ProjectRun, BuffersThatBreakThePlaceRulesGoWithAnyThreads) {
    struct Case {
        const char* what;
        std::function<void(GeneratedProject&, CTask*)> fault;
        size_t removed;  // lines of the message, one a cut chain end
        int group = 0;   // sub-tasks a parent task, 0 for a flat list
    } cases[] = {
        {"nothing", [](GeneratedProject&, CTask*) {}, 0},
        {"a task moved to another floor alone",
         [](GeneratedProject& g, CTask* t) { t->PlaceCache = g.floors[(t->PlaceCache == g.floors[0]) ? 1 : 0]; }, 2},
        {"a chain into itself",
         [](GeneratedProject&, CTask* t) {
             if (t->PlaceSucc) t->PlaceSucc->PlacePred = nullptr;
             t->PlaceSucc = t;
         },
         1},
        {"a place not looked up yet", [](GeneratedProject&, CTask* t) { t->PlaceCache = nullptr; }, 0},
        // Unknown along the whole chain, so alike until looked up.
        {"places not looked up yet, the task's another floor",
         [](GeneratedProject& g, CTask* t) {
             for (CTask* x = t; x; x = x->PlaceSucc) x->PlaceCache = nullptr;
             for (CTask* x = t; x; x = x->PlacePred) x->PlaceCache = nullptr;
             t->PlaceId = g.floors[static_cast<size_t>(t->PlaceId == g.floors[0]->Id)]->Id;
         },
         2},
        // A task's parent put on its floor and chained to it, either way
        // round: each lies in the other's parent chain. Half linked, only
        // the sub-task's side names the other.
        {"a chain from the task into its parent", [](GeneratedProject&, CTask* t) { ChainWithParent(t, ParentLink::TaskFirst); }, 1, 10},
        {"a chain from the parent into its sub-task", [](GeneratedProject&, CTask* t) { ChainWithParent(t, ParentLink::ParentFirst); }, 1, 10},
        {"a sub-task whose predecessor is its parent alone", [](GeneratedProject&, CTask* t) { ChainWithParent(t, ParentLink::HalfLinked); }, 1, 10},
        // The parent's own link to the next parent on the floor is sound.
        {"a sub-task whose predecessor is its parent, chained to another parent",
         [](GeneratedProject&, CTask* t) {
             ChainWithParent(t, ParentLink::HalfLinked);
             auto* p = static_cast<CTask*>(t->Parent);
             auto* q = static_cast<CTask*>(p->Next);
             ASSERT_NE(q, nullptr);
             q->PlaceCache = p->PlaceCache;
             q->PlaceId = p->PlaceId;
             p->PlaceSucc = q;
             q->PlacePred = p;
         },
         1, 10},
        {"sub-tasks chained on their floors", [](GeneratedProject&, CTask*) {}, 0, 10},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> messages;
        std::vector<std::vector<int>> chains;
        for (int threads : {1, 8}) {
            GeneratedProject g(20000, std::make_unique<CVexoDocBase>(), c.group);
            CTask* t = g.project->Tasks.GetTask(17003);
            CPlace* place = t->PlaceCache;
            c.fault(g, t);
            const int saved = omp_get_max_threads();
            omp_set_num_threads(threads);
            ScriptedMessageHost host;
            g.project->RemoveInvalidBuffers();
            omp_set_num_threads(saved);
            messages.push_back(host.shown.empty() ? L"" : host.shown[0].text);
            const size_t lines = static_cast<size_t>(std::count(messages.back().begin(), messages.back().end(), L'\n'));
            EXPECT_EQ(lines, c.removed ? c.removed + 1 : 0) << c.what << " on " << threads;
            if (!c.removed) {
                EXPECT_EQ(t->GetPlace(), place) << c.what;
            }
            chains.emplace_back();
            for (CBaseData* d : g.project->Tasks) {
                auto* x = static_cast<CTask*>(d);
                // The chains stay two-way.
                if (x->PlaceSucc) { EXPECT_EQ(x->PlaceSucc->PlacePred, x) << c.what << " at " << x->Id; }
                if (x->PlacePred) { EXPECT_EQ(x->PlacePred->PlaceSucc, x) << c.what << " at " << x->Id; }
                chains.back().push_back(x->PlaceSucc ? x->PlaceSucc->Id : 0);
                chains.back().push_back(x->PlacePred ? x->PlacePred->Id : 0);
            }
        }
        EXPECT_EQ(messages[0], messages[1]) << c.what;
        EXPECT_TRUE(chains[0] == chains[1]) << c.what;
    }
}

// A run below the least work for a team keeps every loop on its caller
// whatever the thread setting, so that 8 threads cost a small project
// nothing; with that floor off, the same run shares its loops.
TEST(ProjectRun, ASmallRunWakesNoThreadOfTheTeam) {
    GeneratedProject g(6000);
    const int saved = omp_get_max_threads();
    omp_set_num_threads(8);
    ScriptedMessageHost host;
    const int64_t before = ParallelTeamLoops();
    g.project->Recalculate();
    g.project->Recalculate();
    EXPECT_EQ(ParallelTeamLoops(), before);
    {
        const ParallelScope onATeam({.teamMinWork = 0});
        g.project->Recalculate();
    }
    EXPECT_GT(ParallelTeamLoops(), before);
    omp_set_num_threads(saved);
}

// One thread or eight: the same dates, floats, spans, task values and place
// sums, bit for bit.
TEST(ProjectRun, ThreadCountDoesNotChangeTheResult) {
    struct Image {
        std::vector<int64_t> values;
        bool operator==(const Image&) const = default;
    };
    auto runWith = [](int threads) {
        // On a team, though the project is below the run's least work for one.
        const ParallelScope onATeam({.teamMinWork = 0});
        GeneratedProject g(20000);
        // Amounts and hours for the places to sum, in sums whose order shows.
        for (int i = 0; i < g.project->Tasks.GetSize(); ++i) {
            auto* t = static_cast<CTask*>(g.project->Tasks[i]);
            t->Plan.Amount = 0.1 * (i % 7) + 1e-9 * i;
            t->Plan.Hour = 1.0 / (1 + i % 13);
        }
        const int saved = omp_get_max_threads();
        omp_set_num_threads(threads);
        ScriptedMessageHost host;
        g.project->Recalculate();
        omp_set_num_threads(saved);
        Image image;
        auto bits = [](double v) { return std::bit_cast<int64_t>(v); };
        for (CBaseData* d : g.project->Tasks) {
            auto* t = static_cast<CTask*>(d);
            for (int64_t v : {t->Plan.Start, t->Plan.Finish, t->LateStart, t->LateFinish,
                              static_cast<int64_t>(t->FreeFloat.Seconds), static_cast<int64_t>(t->TotalFloat.Seconds),
                              t->OverallStart, t->OverallFinish, static_cast<int64_t>(t->PassMark), static_cast<int64_t>(t->RunFlag)})
                image.values.push_back(v);
            for (int64_t v : {bits(t->Plan.DayCapac), bits(t->Plan.HourCapac), bits(t->Plan.UnitHour), bits(t->Rem.Amount),
                              t->Rem.Start, bits(t->ActDurPct.Value), bits(t->EffortAmount())})
                image.values.push_back(v);
        }
        for (CBaseData* d : g.project->Links) image.values.push_back(static_cast<CLink*>(d)->LinkFloat.Seconds);
        // Each place's tasks in order and its sums, bit for bit.
        for (CBaseData* d : g.doc->GetPlaceArray()) {
            auto* p = static_cast<CPlace*>(d);
            for (CBaseData* t : p->TaskList) image.values.push_back(t->Id);
            for (int64_t v : {bits(p->Plan.Amount), bits(p->Plan.Hour), bits(p->Plan.DayCapac), bits(p->Plan.HourCapac),
                              static_cast<int64_t>(p->Plan.Dur), p->Plan.Start, p->Plan.Finish, p->TaskStart, p->TaskFinish})
                image.values.push_back(v);
        }
        image.values.push_back(g.project->ProjectStart);
        image.values.push_back(g.project->ProjectFinish);
        return image;
    };
    const Image one = runWith(1);
    const Image eight = runWith(8);
    EXPECT_TRUE(one == eight);
}

// A generated project with parents, resources in two levels, an
// assignment on every other task, target blocks, costs and summed user
// numbers whose sums change with the order they are added in.
struct SummedProject {
    static constexpr int kTasks = 10000;
    GeneratedProject g{kTasks, std::make_unique<CVexoDocBase>(), 10};
    std::vector<CResourcePool*> resources;

    SummedProject() {
        CResourcePoolArray& pools = g.doc->ResourcePools();
        for (int root = 0; root < 3; ++root) {
            auto* r = static_cast<CResourcePool*>(pools.NewElement());
            r->Code = L"G" + std::to_wstring(root);
            pools.Insert(r, nullptr, pools.GetLastRoot(), false);
            resources.push_back(r);
            for (int k = 0; k < 4; ++k) {
                auto* c = static_cast<CResourcePool*>(pools.NewElement());
                c->Code = r->Code + L"." + std::to_wstring(k);
                c->Parent = r;
                pools.Insert(c, nullptr, nullptr, false);
                resources.push_back(c);
            }
        }
        CProject& p = *g.project;
        p.Tasks.SetMasterFieldSetting(TaskField::Number1, 1);
        p.Tasks.SetMasterFieldSetting(TaskField::Number1 + 2, 1);
        int leaf = 0;
        for (CBaseData* d : p.Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (t->HasChildren()) {
                t->Plan.CostTask = 0.5;
                continue;
            }
            const int i = leaf++;
            // Large and small costs: their sum depends on the order.
            t->Plan.CostTask = i % 3 == 0 ? 1e16 : (i % 3 == 1 ? 1.0 + 1e-3 * i : -1e16);
            t->EditAct().CostTask = 0.1 * (i % 11);
            t->Rem.IncomeTask = 1.0 / (1 + i % 17);
            t->Plan.Amount = 0.1 * (i % 7) + 1e-9 * i;
            t->CommCost.Value = 1e-7 * i;
            auto& numbers = t->ExtraForWrite().Number;
            numbers[0].Value = i % 2 ? 1e17 : 1.0 + i;
            numbers[1].Value = 3.0;
            numbers[2].Value = -0.25 * i;
            if (i % 7 == 0) t->TgtForWrite().CostTask = 2.5 + i;
            // A crew on some tasks gives their assignments factors.
            if (i % 4 == 0) t->WorkGroupCount.Value = 1.5 + i % 3;
            if (i % 2 == 0) {
                auto* a = static_cast<CRes*>(p.Assignments.NewElement());
                a->Id = i + 1;
                CResourcePool* on = resources[static_cast<size_t>(i % static_cast<int>(resources.size()))];
                a->Code = on->Code;
                a->Resource = on;
                a->Plan.Hour = 1.0 + i % 9;
                a->Plan.HourCost = 0.3 * (1 + i % 4);
                a->Tgt.Hour = i % 5 == 0 ? 2.0 : 0.0;
                p.Assignments.Add(a);
                t->AttachAssignment(a);
            }
        }
    }

    void Run(int threads) {
        const int saved = omp_get_max_threads();
        omp_set_num_threads(threads);
        ScriptedMessageHost host;
        g.project->Recalculate();
        omp_set_num_threads(saved);
    }
};

std::vector<int64_t> BlockBits(const BASECALC& b) {
    std::vector<int64_t> v{b.Start, b.Finish, static_cast<int64_t>(b.Dur)};
    for (int position = 0; position < 40; ++position) {
        if (const double* x = b.NumberAt(position)) v.push_back(std::bit_cast<int64_t>(*x));
    }
    return v;
}

// Every value the run sums: the tasks', the project summary's, the places'
// and the resources', bit for bit.
std::vector<int64_t> SummedImage(SummedProject& s) {
    std::vector<int64_t> image;
    auto add = [&](const std::vector<int64_t>& v) { image.insert(image.end(), v.begin(), v.end()); };
    auto bits = [](double x) { return std::bit_cast<int64_t>(x); };
    std::vector<CTask*> tasks;
    for (CBaseData* d : s.g.project->Tasks) tasks.push_back(static_cast<CTask*>(d));
    tasks.push_back(s.g.project->GetSummaryTask());
    for (CTask* t : tasks) {
        const BASECALC effort = t->EffortValues();
        for (const BASECALC* b : std::initializer_list<const BASECALC*>{&t->Plan, &t->ReadAct(), &t->Rem, &t->Tgt(), &effort})
            add(BlockBits(*b));
        image.push_back(t->HasEffortBlock());
        image.push_back(t->HasTgt());
        image.push_back(t->ActMoment);
        for (double x : {t->CommCost.Value, t->ActDurPct.Value, t->ActCostPct.Value, t->ActHourPct.Value}) image.push_back(bits(x));
        for (const CNumber& n : t->Extra().Number) image.push_back(bits(n.Value));
        for (const CNumber& n : t->Extra().Number2) image.push_back(bits(n.Value));
    }
    for (CBaseData* d : s.g.doc->GetPlaceArray()) {
        auto* p = static_cast<CPlace*>(d);
        for (const BASECALC* b : {&p->Plan, &p->Act, &p->Rem, &p->Tgt}) add(BlockBits(*b));
        for (const CNumber& n : p->Number) image.push_back(bits(n.Value));
    }
    for (CBaseData* d : s.g.project->Assignments) {
        const auto* a = static_cast<CRes*>(d);
        for (double x : {a->Plan.Factor, a->Plan.Hour, a->Plan.UnitHour}) image.push_back(bits(x));
        image.push_back(a->Plan.Dur);
    }
    for (CResourcePool* r : s.resources) {
        image.push_back(r->Assignments.GetSize());
        for (const auto* b : {&r->Plan, &r->Act, &r->Rem, &r->Tgt}) {
            for (double x : {b->Hour, b->Cost, b->Income, b->Profit, b->Amount}) image.push_back(bits(x));
        }
    }
    return image;
}

// One thread or several: the same sums of tasks, summary, places and
// resources in a project with parents, assignments and summed numbers.
TEST(ProjectRun, ThreadCountDoesNotChangeTheSums) {
    std::vector<std::vector<int64_t>> images;
    for (int threads : {1, 3, 8}) {
        SummedProject s;
        s.Run(threads);
        images.push_back(SummedImage(s));
    }
    ASSERT_GT(images[0].size(), 1000u);
    // The crews gave factors other than 1.
    {
        SummedProject s;
        s.Run(8);
        const auto crewed = std::count_if(s.g.project->Assignments.begin(), s.g.project->Assignments.end(),
                                          [](CBaseData* d) { return static_cast<CRes*>(d)->Plan.Factor > 1; });
        EXPECT_GT(crewed, 1000);
    }
    for (size_t k = 1; k < images.size(); ++k) {
        ASSERT_EQ(images[k].size(), images[0].size());
        const auto diff = std::mismatch(images[0].begin(), images[0].end(), images[k].begin());
        EXPECT_TRUE(diff.first == images[0].end()) << "value " << (diff.first - images[0].begin()) << " differs";
    }
}

// Efforts and percentages of a project of top-level leaves, with and without
// efforts and assignments, and in one case summaries with sub-tasks that
// have efforts: the same bits with one thread or many.
TEST(ProjectRun, ThreadCountDoesNotChangeTheEffortsAndPercentages) {
    auto runWith = [](int threads, bool summaries) {
        const ParallelScope onATeam({.teamMinWork = 0});
        GeneratedProject g(20000);
        CProject& p = *g.project;
        auto effort = [&](CTask* t, double cost) {
            auto* e = static_cast<CEffort*>(p.Efforts.NewElement());
            p.Efforts.AddEffort(e);
            e->AttachToTask(t);
            e->Cost.Value = cost;
            e->Amount.Value = 1.0 + cost / 3;
        };
        for (int i = 0; i < p.Tasks.GetSize(); ++i) {
            CTask* t = p.Tasks.GetTask(i);
            t->EditAct().CostTask = 0.1 * (i % 11) + 1e-9 * i;
            t->Plan.CostTask = 1.0 + i % 13;
            t->EditAct().Hour = 0.5 * (i % 3);
            t->Plan.Hour = 1.0 / (1 + i % 7);
            if (i % 7 == 0) effort(t, 1e-3 * i);
            if (i % 11 == 0) {
                auto* a = static_cast<CRes*>(p.Assignments.NewElement());
                a->Id = i + 1;
                a->Plan.Hour = 1.0 + i % 5;
                p.Assignments.Add(a);
                t->AttachAssignment(a);
            }
        }
        // Summaries at the end of the list, each with sub-tasks that have efforts.
        for (int k = 0; k < (summaries ? 40 : 0); ++k) {
            auto* parent = static_cast<CTask*>(p.Tasks.NewElement());
            parent->Id = 100000 + 10 * k;
            p.Tasks.InsertTask(parent, nullptr, p.Tasks.GetLastRoot(), false, false);
            for (int c = 0; c < 3; ++c) {
                auto* child = static_cast<CTask*>(p.Tasks.NewElement());
                child->Id = parent->Id + 1 + c;
                child->Parent = parent;
                child->Plan.Dur = 28800;
                child->EditAct().CostTask = 0.25 * c;
                child->Plan.CostTask = 2.0;
                p.Tasks.InsertTask(child, nullptr, nullptr, false, false);
                effort(child, 1e16 * (c == 1 ? -1 : 1) + k);
            }
        }
        const int saved = omp_get_max_threads();
        omp_set_num_threads(threads);
        ScriptedMessageHost host;
        p.Recalculate();
        omp_set_num_threads(saved);
        std::vector<int64_t> image;
        auto bits = [](double v) { return std::bit_cast<int64_t>(v); };
        for (CBaseData* d : p.Tasks) {
            auto* t = static_cast<CTask*>(d);
            for (double v : {t->EffortAmount(), t->EffortSums().Hour, t->EffortSums().CostAll, t->ActDurPct.Value, t->ActCostPct.Value,
                             t->ActHourPct.Value, t->Earned().BCWP.Value, t->Earned().CV.Value})
                image.push_back(bits(v));
            image.push_back(static_cast<int64_t>(t->Efforts.size()));
        }
        return image;
    };
    for (bool summaries : {false, true}) {
        const std::vector<int64_t> one = runWith(1, summaries);
        for (int threads : {3, 8}) EXPECT_TRUE(runWith(threads, summaries) == one) << threads << " threads, " << summaries;
        // There are sums to compare: efforts' costs and cost percentages.
        size_t costs = 0, percentages = 0;
        for (size_t k = 0; k + 9 <= one.size(); k += 9) {
            costs += std::bit_cast<double>(one[k + 2]) != 0;
            percentages += std::bit_cast<double>(one[k + 4]) != 0;
        }
        EXPECT_GT(costs, 2000u);
        EXPECT_GT(percentages, 10000u);
    }
}

// Recorded actuals reach their tasks and assignments in time order, each
// owner listing the fields they drive in that order, with one thread or
// many, on more owners than one thread finishes alone.
TEST(ProjectRun, ActualsReachTheirOwnersInTimeOrderWithAnyThreads) {
    struct Owned {
        std::vector<std::vector<int>> lists;
        std::vector<std::vector<uint32_t>> fields;
        bool operator==(const Owned&) const = default;
    };
    auto distribute = [](int threads) {
        constexpr int kOwners = 33000;
        GeneratedProject g(kOwners);
        CProject& p = *g.project;
        std::vector<CRes*> assignments;
        for (int i = 0; i < kOwners; ++i) {
            auto* r = static_cast<CRes*>(p.Assignments.NewElement());
            r->Id = i + 1;
            p.Assignments.Add(r);
            assignments.push_back(r);
        }
        auto record = [&](CTask* task, CRes* res, int field, TimeValue start) {
            auto* a = static_cast<CActuals*>(p.Actuals.NewElement());
            p.Actuals.Add(a);
            a->Task = task;
            a->Res = res;
            a->Field = field;
            a->ActStartDate = start;
            a->ActFinishDate = start + 3600;
            a->Value.Value = 1.5;
        };
        const TimeValue day = TIME::MakeTime(2025, 3, 3, 8);
        for (int i = 0; i < kOwners; i += 5) {
            // Recorded late first, so that the order shows.
            for (int k : {2, 0, 1}) record(nullptr, assignments[static_cast<size_t>(i)], k == 1 ? 20 : 10, day + 86400 * k);
        }
        for (int i = 0; i < kOwners; i += 7) {
            for (int k : {1, 0}) record(p.Tasks.GetTask(i), nullptr, k ? 40 : 30, day - 86400 * k);
        }
        const int saved = omp_get_max_threads();
        omp_set_num_threads(threads);
        p.DistributeActualsToTasks();
        p.DistributeActualsToAssignments();
        omp_set_num_threads(saved);
        std::map<const CActuals*, int> index;
        for (int j = 0; j < p.Actuals.GetSize(); ++j) index[static_cast<CActuals*>(p.Actuals[j])] = j;
        Owned owned;
        auto add = [&](const std::vector<CActuals*>& list, const CBaseData& owner) {
            owned.lists.emplace_back();
            for (const CActuals* a : list) owned.lists.back().push_back(index[a]);
            owned.fields.emplace_back(owner.ActualFields().begin(), owner.ActualFields().end());
            for (size_t k = 1; k < list.size(); ++k) EXPECT_LE(list[k - 1]->ActStartDate, list[k]->ActStartDate);
        };
        for (int i = 0; i < kOwners; ++i) add(p.Tasks.GetTask(i)->ActualsList, *p.Tasks.GetTask(i));
        for (CRes* r : assignments) add(r->CActualsList, *r);
        // The fields in time order: the task's 40, the earlier, before 30; the
        // assignment's 10 before 20.
        EXPECT_EQ(owned.fields[7], (std::vector<uint32_t>{40, 30}));
        EXPECT_EQ(owned.fields[kOwners + 5], (std::vector<uint32_t>{10, 20}));
        EXPECT_EQ(owned.lists[kOwners + 5].size(), 3u);
        EXPECT_TRUE(owned.lists[kOwners + 6].empty());
        return owned;
    };
    const Owned one = distribute(1);
    for (int threads : {3, 8}) EXPECT_TRUE(distribute(threads) == one) << threads << " threads";
}

// The summary adds the tasks' costs and numbers in list order on any
// thread count; in another order the same values sum to other bits.
TEST(ProjectRun, SummarySumsInListOrder) {
    SummedProject s;
    s.Run(8);
    CProject& p = *s.g.project;
    double cost = 0, reversed = 0, number = 0, reversedNumber = 0;
    std::vector<CTask*> tasks;
    for (CBaseData* d : p.Tasks) tasks.push_back(static_cast<CTask*>(d));
    for (CTask* t : tasks) {
        cost += t->Plan.CostTask;
        if (!t->HasChildren()) number = ValueOrZero(number) + ValueOrZero(t->Extra().Number[0].Value);
    }
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) {
        reversed += (*it)->Plan.CostTask;
        if (!(*it)->HasChildren()) reversedNumber = ValueOrZero(reversedNumber) + ValueOrZero((*it)->Extra().Number[0].Value);
    }
    CTask* summary = p.GetSummaryTask();
    EXPECT_EQ(std::bit_cast<int64_t>(summary->Plan.CostTask), std::bit_cast<int64_t>(cost));
    EXPECT_EQ(std::bit_cast<int64_t>(summary->Extra().Number[0].Value), std::bit_cast<int64_t>(number));
    // The data is such that the order shows.
    EXPECT_NE(cost, reversed);
    EXPECT_NE(number, reversedNumber);
}

// The run's summary walk reads only the dates of the blocks that the task
// recalculation found to sum nothing, and its place roll-up leaves out the
// cost and income parts of the blocks that the summary walk found at +0:
// the summary's and the places' sums are those of a roll-up that reads
// every block, bit for bit, with each block of some tasks zero and of
// others not, and zeros of either sign.
TEST(ProjectRun, SummaryAndPlaceSumsOfARunAreThoseOfARollUpThatReadsEveryBlock) {
    GeneratedProject g(3000);
    CProject& p = *g.project;
    for (int i = 0; i < p.Tasks.GetSize(); ++i) {
        auto* t = static_cast<CTask*>(p.Tasks[i]);
        if (i % 3 == 0) t->Plan.CostTask = 1e16 * (i % 2 ? 1 : -1) + i;
        if (i % 5 == 0) t->EditAct().CostTask = 0.1 * i;
        if (i % 5 == 1) t->EditAct().IncomeTask = -0.0;
        if (i % 7 == 0) t->Plan.IncomeTask = 1.0 / (1 + i);
    }
    const int saved = omp_get_max_threads();
    omp_set_num_threads(1);
    ScriptedMessageHost host;
    p.Recalculate();
    auto image = [&] {
        std::vector<int64_t> v;
        auto add = [&](const BASECALC& b) {
            const std::vector<int64_t> bits = BlockBits(b);
            v.insert(v.end(), bits.begin(), bits.end());
        };
        CTask* summary = p.GetSummaryTask();
        for (const BASECALC* b : std::initializer_list<const BASECALC*>{&summary->Plan, &summary->ReadAct(), &summary->Rem, &summary->Tgt()}) add(*b);
        v.push_back(summary->ActMoment);
        for (CBaseData* d : g.doc->GetPlaceArray()) {
            auto* place = static_cast<CPlace*>(d);
            for (const BASECALC* b : {&place->Plan, &place->Act, &place->Rem, &place->Tgt}) add(*b);
        }
        return v;
    };
    const std::vector<int64_t> run = image();
    // Both kinds of block in each view.
    for (int block = 0; block < 3; ++block) {
        int zero = 0;
        for (CBaseData* d : p.Tasks) {
            const CTask& t = *static_cast<CTask*>(d);
            const BASECALC& b = block == 0 ? t.Plan : block == 1 ? t.ReadAct() : t.Rem;
            zero += b.CostTask == 0 ? 1 : 0;
        }
        EXPECT_GT(zero, 0);
        EXPECT_LT(zero, p.Tasks.GetSize());
    }
    p.CalcSummaryTask();
    g.doc->GetPlaceArray().RecalcFromTasks();
    omp_set_num_threads(saved);
    const std::vector<int64_t> whole = image();
    ASSERT_EQ(run.size(), whole.size());
    const auto diff = std::mismatch(run.begin(), run.end(), whole.begin());
    EXPECT_TRUE(diff.first == run.end()) << "value " << (diff.first - run.begin()) << " differs";
}

// The generated plan measures the run on a plan of real length: a chain
// through every task would push nearly all of them to the calendar's cap.
TEST(ProjectRun, GeneratedPlanEndsFarInsideTheCalendar) {
    GeneratedProject g(20000);
    ScriptedMessageHost host;
    g.project->Recalculate();
    EXPECT_LT(g.project->ProjectFinish, TIME::MakeTime(2027, 1, 1));
    EXPECT_GT(g.project->ProjectFinish, TIME::MakeTime(2025, 3, 1));
}

}  // namespace lumora::test
