// The run after an edit reschedules only what the edit can move: two
// documents of the same generated project take the same random edits
// through the edit commit, one rescheduling as the commit allows, the other
// asked for a whole run before each edit; after every edit both hold the
// same bytes and the same run results, bit for bit.
#include <gtest/gtest.h>

#include <omp.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <algorithm>
#include <random>
#include <string>

#include "SampleProject.h"
#include "TempFolder.h"
#include "UndoFixture.h"
#include "model/GeneratedProject.h"
#include "model/calendars/WorkTime.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/run/PartialRun.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Messages.h"
#include "platform/Parallel.h"
#include "platform/ParallelScope.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

// The generated project in a document, with resources and one assignment
// per task, calculated once.
struct EditedDocument {
    GeneratedProject g;
    EditedDocument(int tasks, int subTasksPerParent) : g(tasks, std::make_unique<CVexoDoc>(), subTasksPerParent) {
        CResourcePoolArray& resources = g.doc->ResourcePools();
        for (int r = 0; r < 4; ++r) {
            auto* pool = static_cast<CResourcePool*>(resources.NewElement());
            pool->Code = Format(L"R%d", r);
            pool->Name = Format(L"Crew %d", r);
            resources.Add(pool);
        }
        CProject& p = *g.project;
        // Names make the labels a planner picks a predecessor by.
        for (CBaseData* d : p.Tasks) static_cast<CTask*>(d)->Name = Format(L"T%d", d->Id);
        int id = 0;
        for (CBaseData* d : p.Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (t->HasChildren()) continue;
            auto* a = static_cast<CRes*>(p.Assignments.NewElement());
            a->Id = ++id;
            a->Code = Format(L"R%d", id % 4);
            a->Name = a->Code;
            a->Resource = resources.FindByCode(a->Code);
            a->Plan.Amount = 10 + id % 7;
            p.Assignments.Add(a);
            t->AttachAssignment(a);
        }
        doc().SetRecalcFlag();
        doc().RefreshAfterChange(0, nullptr, Refresh::NotModified);
    }
    CVexoDoc& doc() { return static_cast<CVexoDoc&>(*g.doc); }
    CProject& project() { return *g.project; }
};

// What a run leaves that the file need not hold: every task's dates,
// floats, marks and value blocks, every link's float, the project's span.
std::vector<int64_t> RunValues(CProject& p) {
    std::vector<int64_t> v;
    auto block = [&](const BASECALC& b) {
        for (int64_t x : {b.Start, b.Finish, b.Dur}) v.push_back(x);
        for (double x : {b.Amount, b.Hour, b.CostAll, b.DayCapac, b.HourCapac}) {
            int64_t bits = 0;
            static_assert(sizeof bits == sizeof x);
            std::memcpy(&bits, &x, sizeof bits);
            v.push_back(bits);
        }
    };
    auto task = [&](CTask* t) {
        block(t->Plan);
        block(t->ReadAct());
        block(t->Rem);
        for (int64_t x : {t->LateStart, t->LateFinish, t->ActMoment, static_cast<int64_t>(t->FreeFloat.Seconds),
                          static_cast<int64_t>(t->TotalFloat.Seconds), t->OverallStart, t->OverallFinish,
                          static_cast<int64_t>(t->PassMark), static_cast<int64_t>(t->RunFlag), static_cast<int64_t>(t->Mark),
                          static_cast<int64_t>(t->Modified), static_cast<int64_t>(t->CalendarSpan.Seconds), t->RecordedStart})
            v.push_back(x);
    };
    for (CBaseData* d : p.Tasks) task(static_cast<CTask*>(d));
    task(&p.SummaryTask);
    for (CBaseData* d : p.Links) v.push_back(static_cast<CLink*>(d)->LinkFloat.Seconds);
    for (CBaseData* d : p.Assignments) {
        auto* r = static_cast<CRes*>(d);
        for (int64_t x : {r->Plan.Start, r->Plan.Finish, r->Plan.Dur, r->RangeStart, r->RangeFinish}) v.push_back(x);
    }
    for (CBaseData* d : p.WeekTasks) {
        auto* w = static_cast<CWeekTask*>(d);
        for (int64_t x : {w->PeriodStart, w->PeriodFinish}) v.push_back(x);
    }
    for (int64_t x : {p.ProjectStart, p.ProjectFinish, p.StatusTime, p.EarliestStart}) v.push_back(x);
    for (TimeValue s : p.KeptStarts) v.push_back(s);
    return v;
}

// Every bit of a block of 8-byte numbers.
template <class Block>
void PushWords(std::vector<int64_t>& v, const Block& b) {
    static_assert(sizeof(Block) % sizeof(int64_t) == 0);
    for (size_t k = 0; k < sizeof(Block); k += sizeof(int64_t)) {
        int64_t word = 0;
        std::memcpy(&word, reinterpret_cast<const char*>(&b) + k, sizeof word);
        v.push_back(word);
    }
}

template <class Number>
void PushBits(std::vector<int64_t>& v, const Number& n) {
    PushWords(v, n.Value);
}

// What the roll-up leaves in the places, the resources and the project's
// summary: every value block whole, the sums and rates beside them, and who
// is listed where (by id).
std::vector<int64_t> RollUpValues(CVexoDoc& doc) {
    std::vector<int64_t> v;
    for (CBaseData* d : doc.Projects()) {
        CTask& s = static_cast<CProject*>(d)->SummaryTask;
        for (const BASECALC* b : std::initializer_list<const BASECALC*>{&s.Plan, &s.ReadAct(), &s.Rem}) PushWords(v, *b);
        if (s.HasTgt()) PushWords(v, s.Tgt());
        PushBits(v, s.CommCost);
        if (s.HasExtra()) {
            for (const CNumber& n : s.Extra().Number) PushBits(v, n);
            for (const CNumber& n : s.Extra().Number2) PushBits(v, n);
        }
        v.push_back(s.ActMoment);
    }
    for (CBaseData* d : doc.GetPlaceArray()) {
        auto* pl = static_cast<CPlace*>(d);
        for (const BASECALC* b : {&pl->Plan, &pl->Act, &pl->Rem, &pl->Tgt}) PushWords(v, *b);
        for (const CNumber* n : {&pl->CommCostPct, &pl->ActDurPct, &pl->ActCostPct, &pl->ActIncomePct, &pl->ActProfitPct,
                                 &pl->ActHourPct, &pl->ActAmountPct})
            PushBits(v, *n);
        PushBits(v, pl->CommCost);
        for (const CNumber& n : pl->Number) PushBits(v, n);
        for (int64_t x : {pl->ActMoment, pl->TaskStart, pl->TaskFinish, static_cast<int64_t>(pl->TaskList.GetSize())}) v.push_back(x);
        for (CBaseData* t : pl->TaskList) v.push_back(t->Id);
    }
    for (CBaseData* d : doc.ResourcePools()) {
        auto* r = static_cast<CResourcePool*>(d);
        for (const BASECALC_RES* b : {&r->Plan, &r->Act, &r->Rem, &r->Tgt}) PushWords(v, *b);
        for (const CNumber* n : {&r->ActDurPct, &r->ActCostPct, &r->ActIncomePct, &r->ActProfitPct, &r->ActHourPct,
                                 &r->ActAmountPct, &r->Availability})
            PushBits(v, *n);
        for (const CNumber& n : r->Number) PushBits(v, n);
        for (int64_t x : {r->ActMoment, r->UsedStart, r->UsedFinish, static_cast<int64_t>(r->Assignments.GetSize())}) v.push_back(x);
        for (CBaseData* a : r->Assignments) v.push_back(a->Id);
    }
    return v;
}

// The link edits a run of edits made.
struct EditCounts {
    int inserted = 0, deleted = 0, retyped = 0;
    // Whether the last edit was one of a link: such an edit changes the
    // run's parts and runs whole.
    bool linkEdit = false;
};

// One random edit of the kinds a planner makes, the same in both documents:
// a duration, a fixed or earliest start, a predecessor typed into a task, a
// link deleted or given another type or lag, another place, an
// assignment's amount, and now and then the project's own start.
void RandomEdit(EditedDocument& d, std::mt19937& rng, bool whole, EditCounts* counts = nullptr) {
    CVexoDoc& doc = d.doc();
    CProject& p = d.project();
    // The other document runs whole: a run asked for before the gesture
    // stands for changes the gesture cannot name.
    if (whole) doc.SetRecalcFlag();
    const int n = p.Tasks.GetSize();
    auto pick = [&] {
        for (;;) {
            CTask* t = p.Tasks.GetTask(static_cast<int>(rng() % static_cast<unsigned>(n)));
            if (!t->HasChildren()) return t;
        }
    };
    CTask* t = pick();
    const unsigned kind = rng() % 100;
    CLink* link = p.Links.GetSize() > 0 ? static_cast<CLink*>(p.Links[static_cast<int>(rng() % static_cast<unsigned>(p.Links.GetSize()))]) : nullptr;
    CEditCommit commit(&doc);
    if (counts) counts->linkEdit = kind >= 58 && kind < 74;
    if (kind < 45) {
        commit.Field(t, TaskField::PlanDur);
        std::wstring text = std::to_wstring(1 + rng() % 9);
        t->SetFieldText(TaskField::PlanDur, text);
    } else if (kind < 58) {
        const int field = rng() % 2 ? TaskField::MustStart : TaskField::StartNoEarlier;
        commit.Field(t, field);
        // Clear it again as often as set it.
        const TimeValue date = rng() % 2 ? 0 : TIME::MakeTime(2025, 2 + static_cast<int>(rng() % 10), 3, 8);
        t->SetDateValue(field, date);
    } else if (kind < 65) {
        // A predecessor typed in as the planner picks it, by its label: an
        // earlier task (a later one may close a loop, which is refused).
        CTask* other = p.Tasks.GetTask(static_cast<int>(rng() % static_cast<unsigned>(n)));
        std::wstring text;
        other->GetLabel(text, 3);
        const int before = p.Links.GetSize();
        commit.Field(t, TaskField::Predecessors);
        t->SetFieldText(TaskField::Predecessors, text);
        if (counts) counts->inserted += p.Links.GetSize() - before;
    } else if (kind < 69 && link) {
        // A link deleted in the link table.
        commit.Elements(&p.Links, {link->Id});
        p.DeleteLink(link);
        if (counts) ++counts->deleted;
    } else if (kind < 72 && link) {
        static const wchar_t* kTypes[] = {L"SS", L"FS", L"SF", L"FF"};
        commit.Field(link, 10);
        std::wstring text = kTypes[rng() % 4];
        link->SetFieldText(10, text);
        if (counts) ++counts->retyped;
    } else if (kind < 74 && link) {
        commit.Field(link, 13);
        std::wstring text = std::to_wstring(rng() % 4);
        link->SetFieldText(13, text);
    } else if (kind < 79) {
        // Onto another floor, out of its chain.
        commit.Field(t, TaskField::Place);
        t->SetPlace(d.g.floors[rng() % d.g.floors.size()], false);
    } else if (kind < 95) {
        commit.Object(t);
        t->ForEachAssignment([&](CRes* r) { r->Plan.Amount = 5 + static_cast<double>(rng() % 40); });
        t->Plan.Amount = 5 + static_cast<double>(rng() % 40);
    } else {
        commit.Field(&p.SummaryTask, TaskField::MustStart);
        p.SummaryTask.MustStart = TIME::MakeTime(2025, 1, 6 + static_cast<int>(rng() % 4), 8);
    }
    commit.Push(-1, Refresh::TableEdit);
}

// Whether both documents write the same streams; where not, the first
// difference is told.
// The documents' default calendars are numbered across documents
// ("Calendar 1", "Calendar 10"): the number and the length before the text
// are left out.
void ForgetCalendarNumbers(DocumentImage& image) {
    std::vector<uint8_t> name;
    for (char c : std::string("Calendar ")) name.insert(name.end(), {static_cast<uint8_t>(c), 0});
    for (std::vector<uint8_t>& stream : image) {
        auto at = stream.begin();
        while ((at = std::search(at, stream.end(), name.begin(), name.end())) != stream.end()) {
            if (at != stream.begin()) at[-1] = 0;
            at += static_cast<ptrdiff_t>(name.size());
            auto digits = at;
            while (digits + 1 < stream.end() && *digits >= '0' && *digits <= '9' && digits[1] == 0) digits += 2;
            at = stream.erase(at, digits);
        }
    }
}

bool SameBytes(CVexoDoc& a, CVexoDoc& b) {
    DocumentImage x = Bytes(a), y = Bytes(b);
    ForgetCalendarNumbers(x);
    ForgetCalendarNumbers(y);
    for (size_t k = 0; k < x.size(); ++k) {
        if (x[k] == y[k]) continue;
        size_t at = 0;
        while (at < x[k].size() && at < y[k].size() && x[k][at] == y[k][at]) ++at;
        ADD_FAILURE() << "stream " << k << " differs at byte " << at << " of " << x[k].size() << " and " << y[k].size();
        return false;
    }
    return true;
}

struct Case {
    int tasks;
    int subTasksPerParent;
    int edits;
    unsigned seed;
};

// The upkeeps whose extents went over the run's parts alone.
struct ExtentSteps : IDocumentListener {
    void OnDocumentChanged(CVexoDoc&, const CChangeNotice& notice) override {
        for (const wchar_t* step : notice.UpkeepSteps) some += std::wstring_view(step) == L"extents of the run's parts";
    }
    int some = 0;
};

void RunCase(const Case& c, EditCounts* total = nullptr) {
    UndoOptions options;
    PinnedClock clock;
    ScriptedMessageHost host;
    EditedDocument partial(c.tasks, c.subTasksPerParent), whole(c.tasks, c.subTasksPerParent);
    ExtentSteps partialExtents, wholeExtents;
    partial.doc().Subscribe(&partialExtents);
    whole.doc().Subscribe(&wholeExtents);
    ASSERT_EQ(RunValues(partial.project()), RunValues(whole.project()));
    ASSERT_EQ(RollUpValues(partial.doc()), RollUpValues(whole.doc()));
    std::mt19937 a(c.seed), b(c.seed);
    int restricted = 0, otherEdits = 0, otherRollUps = 0;
    EditCounts counts;
    for (int e = 0; e < c.edits; ++e) {
        const int rollUps = partial.project().PartialRun ? partial.project().PartialRun->SomeRollUps : 0;
        RandomEdit(partial, a, false, &counts);
        RandomEdit(whole, b, true);
        if (!counts.linkEdit) {
            ++otherEdits;
            restricted += partial.project().PartialRun && partial.project().PartialRun->Valid ? 1 : 0;
            otherRollUps += partial.project().PartialRun ? partial.project().PartialRun->SomeRollUps - rollUps : 0;
        }
        ASSERT_EQ(RunValues(partial.project()), RunValues(whole.project())) << "edit " << e << " of seed " << c.seed;
        ASSERT_EQ(RollUpValues(partial.doc()), RollUpValues(whole.doc())) << "edit " << e << " of seed " << c.seed;
        if (e % 10 == 9) {
            ASSERT_TRUE(SameBytes(partial.doc(), whole.doc())) << "edit " << e << " of seed " << c.seed;
        }
    }
    EXPECT_TRUE(SameBytes(partial.doc(), whole.doc()));
    if (total) {
        total->inserted += counts.inserted;
        total->deleted += counts.deleted;
        total->retyped += counts.retyped;
    }
    // The edits of a flat project other than link edits mostly ran over
    // their parts alone, and so did their roll-ups into places and
    // resources.
    if (c.subTasksPerParent == 0) {
        EXPECT_GT(restricted, otherEdits / 2);
        EXPECT_GT(otherRollUps, otherEdits);
        // So did the extents of the upkeep, never those of a whole run.
        EXPECT_GT(partialExtents.some, otherEdits / 2);
    }
    EXPECT_EQ(wholeExtents.some, 0);
    partial.doc().Unsubscribe(&partialExtents);
    whole.doc().Unsubscribe(&wholeExtents);
}

TEST(PartialRun, ThousandRandomEditsGiveTheWholeRunsValuesBitForBit) {
    // Flat projects of 50 buildings, from a few tasks a building to many,
    // and one of summary tasks, which always run whole.
    EditCounts total;
    for (const Case& c : {Case{1200, 0, 400, 1}, Case{3000, 0, 350, 2}, Case{700, 0, 150, 3}, Case{1500, 6, 100, 4}}) {
        SCOPED_TRACE(c.seed);
        RunCase(c, &total);
        if (HasFatalFailure()) return;
    }
    // The typed predecessors made links, and links went and changed type.
    EXPECT_GT(total.inserted, 40);
    EXPECT_GT(total.deleted, 20);
    EXPECT_GT(total.retyped, 15);
    std::printf("links: %d typed in, %d deleted, %d retyped\n", total.inserted, total.deleted, total.retyped);
}

TEST(PartialRun, ResourceTreesSummedSideBySideGiveTheWholeRunsSums) {
    // Enough assignments that the resource trees of the parts roll up on
    // threads of their own.
    const int saved = omp_get_max_threads();
    omp_set_num_threads(4);
    RunCase(Case{6000, 0, 60, 5});
    omp_set_num_threads(saved);
}

// The generated document's assignments moved onto twelve crews in a tree:
// two gangs of six under one firm. The four flat crews keep nothing.
void CrewsInATree(EditedDocument& d) {
    CResourcePoolArray& resources = d.doc().ResourcePools();
    auto make = [&](const std::wstring& code, CResourcePool* parent) {
        auto* r = static_cast<CResourcePool*>(resources.NewElement());
        r->Code = code;
        r->Name = code;
        if (!parent) {
            resources.Add(r);
            return r;
        }
        r->Parent = parent;
        r->Level = parent->Level + 1;
        resources.Insert(r, nullptr, nullptr, false);
        return r;
    };
    CResourcePool* firm = make(L"F", nullptr);
    CResourcePool* gangs[] = {make(L"G0", firm), make(L"G1", firm)};
    std::vector<CResourcePool*> crews;
    for (int k = 0; k < 12; ++k) crews.push_back(make(Format(L"C%d", k), gangs[k / 6]));
    for (CBaseData* x : d.project().Assignments) {
        auto* a = static_cast<CRes*>(x);
        a->Resource = crews[static_cast<size_t>(a->Id % 12)];
        a->Code = a->Name = a->Resource->Code;
    }
    d.doc().SetRecalcFlag();
    d.doc().RefreshAfterChange(0, nullptr, Refresh::NotModified);
}

// A task added at the end or one deleted, as the table's row commands do.
void InsertOrDelete(EditedDocument& d, std::mt19937& rng, bool whole) {
    CVexoDoc& doc = d.doc();
    CTaskArray& tasks = d.project().Tasks;
    if (whole) doc.SetRecalcFlag();
    CEditCommit commit(&doc);
    commit.Collection(&tasks);
    if (rng() % 2) {
        auto* t = static_cast<CTask*>(tasks.NewElement());
        t->Name = L"New";
        t->Plan.SetDur(86400 * (1 + static_cast<int64_t>(rng() % 5)));
        tasks.InsertTask(t, nullptr, tasks.GetLastRoot(), true, true);
    } else {
        tasks.DeleteTask(tasks.GetTask(static_cast<int>(rng() % static_cast<unsigned>(tasks.GetSize()))), true);
    }
    tasks.RenumberOutline();
    commit.Push(-1, Refresh::TableEdit);
}

TEST(PartialRun, AnEditSumsAgainOnlyTheCrewsItsPartsNameAndTheirParents) {
    UndoOptions options;
    PinnedClock clock;
    ScriptedMessageHost host;
    EditedDocument partial(600, 0), whole(600, 0);
    CrewsInATree(partial);
    CrewsInATree(whole);
    ASSERT_EQ(RollUpValues(partial.doc()), RollUpValues(whole.doc()));
    const int resources = partial.doc().ResourcePools().GetSize();
    std::mt19937 a(11), b(11), rows(12);
    int some = 0, fewer = 0, inserts = 0;
    for (int e = 0; e < 1000; ++e) {
        if (e % 25 == 24) {
            std::mt19937 same = rows;
            InsertOrDelete(partial, rows, false);
            InsertOrDelete(whole, same, true);
            ++inserts;
        } else {
            RandomEdit(partial, a, false);
            RandomEdit(whole, b, true);
        }
        ASSERT_EQ(RunValues(partial.project()), RunValues(whole.project())) << "edit " << e;
        ASSERT_EQ(RollUpValues(partial.doc()), RollUpValues(whole.doc())) << "edit " << e;
        const CPartialRun* run = partial.project().PartialRun.get();
        if (run && run->SomeResourceRollUps > some) {
            some = static_cast<int>(run->SomeResourceRollUps);
            fewer += run->ResourcesSummed < resources;
        }
    }
    EXPECT_EQ(inserts, 40);
    // Most edits ran over their parts, and their roll-ups left crews that
    // no task of the parts names, with the four empty ones, as they were.
    EXPECT_GT(some, 300);
    EXPECT_GT(fewer, some / 2);
    std::printf("%d roll-ups over some resources, %d of them over fewer than all\n", some, fewer);
    EXPECT_TRUE(SameBytes(partial.doc(), whole.doc()));
}

TEST(PartialRun, OneThreadAndManyGiveTheSameValues) {
    UndoOptions options;
    PinnedClock clock;
    ScriptedMessageHost host;
    std::vector<int64_t> images[2];
    for (int k = 0; k < 2; ++k) {
        const int saved = omp_get_max_threads();
        omp_set_num_threads(k == 0 ? 1 : 8);
        // On a team, though the project is below the run's least work for one.
        const ParallelScope onATeam({.teamMinWork = 0});
        EditedDocument d(20000, 0);
        std::mt19937 rng(7);
        for (int e = 0; e < 20; ++e) RandomEdit(d, rng, false);
        images[k] = RunValues(d.project());
        omp_set_num_threads(saved);
    }
    EXPECT_EQ(images[0], images[1]);
}

// The generated document with a hidden resource under a shown one and a
// hidden root, a third of the shown one's assignments on the hidden one.
void HideSomeResources(EditedDocument& d) {
    CResourcePoolArray& resources = d.doc().ResourcePools();
    auto* parent = static_cast<CResourcePool*>(resources.FindByCode(L"R0"));
    auto* child = static_cast<CResourcePool*>(resources.NewElement());
    child->Code = L"R0A";
    child->Name = L"Crew 0 A";
    child->Parent = parent;
    child->Level = parent->Level + 1;
    resources.Insert(child, nullptr, nullptr, false);
    child->Hidden = 1;
    resources.FindByCode(L"R1")->Hidden = 1;
    int moved = 0;
    for (CBaseData* x : d.project().Assignments) {
        auto* a = static_cast<CRes*>(x);
        if (a->Resource != parent || moved++ % 3) continue;
        a->Code = child->Code;
        a->Name = a->Code;
        a->Resource = child;
    }
    d.doc().SetRecalcFlag();
    d.doc().RefreshAfterChange(0, nullptr, Refresh::NotModified);
}

// Hidden resources keep out of the sums but are listed like shown ones: a
// resource lists each assignment of its sub-tree once however many runs
// went before, and a document run again and again holds the lists and
// sums of its twin run once.
TEST(ResourceRollUp, RunsAgainListHiddenResourcesAsTheFirstRunDid) {
    UndoOptions options;
    PinnedClock clock;
    ScriptedMessageHost host;
    EditedDocument again(600, 0), once(600, 0);
    HideSomeResources(again);
    HideSomeResources(once);
    for (int run = 0; run < 4; ++run) {
        again.doc().SetRecalcFlag();
        again.doc().RefreshAfterChange(0, nullptr, Refresh::NotModified);
    }
    // Counted from the assignments, up each one's chain of resources.
    std::map<const CBaseData*, int> expected;
    for (CBaseData* x : again.project().Assignments) {
        for (CBaseHier* h = static_cast<CRes*>(x)->Resource; h; h = h->Parent) ++expected[h];
    }
    CResourcePoolArray& resources = again.doc().ResourcePools();
    ASSERT_GT(expected[resources.FindByCode(L"R0A")], 30);
    for (CBaseData* r : resources) {
        SCOPED_TRACE(static_cast<CResourcePool*>(r)->Code);
        EXPECT_EQ(static_cast<CResourcePool*>(r)->Assignments.GetSize(), expected[r]);
    }
    EXPECT_EQ(RollUpValues(again.doc()), RollUpValues(once.doc()));
}

// A floor hidden, and a building hidden over its shown floors; tasks lie on
// the floor and on the building's floors. Answers their ids.
std::vector<int> HideSomePlaces(EditedDocument& d) {
    // Numbered, so that a load builds the same tree.
    d.doc().GetPlaceArray().RenumberOutline();
    CPlace* floor = d.g.floors[1];
    auto* building = static_cast<CPlace*>(d.g.floors.back()->Parent);
    floor->Hidden = 1;
    building->Hidden = 1;
    return {floor->Id, building->Id};
}

void RunAgain(CVexoDoc& doc) {
    doc.SetRecalcFlag();
    doc.RefreshAfterChange(0, nullptr, Refresh::NotModified);
}

// The roll-up of the document's file read into a fresh document, the same
// places hidden there, and run once.
std::vector<int64_t> FreshRollUp(CVexoDoc& doc, const std::vector<int>& hidden) {
    CVexoDoc fresh;
    ReadBytes(Bytes(doc), fresh);
    for (int id : hidden) {
        CPlace* place = fresh.GetPlaceArray().FindPlaceById(id);
        EXPECT_NE(place, nullptr) << id;
        if (place) place->Hidden = 1;
    }
    RunAgain(fresh);
    return RollUpValues(fresh);
}

// A hidden place holds the sums of its tasks of the last run alone: run
// again and again, after edits that run whole or in part, its sums, those
// of its parent and the file's bytes are those of a document run once.
TEST(PlaceRollUp, HiddenPlacesHoldTheSumsOfTheLastRunOnly) {
    UndoOptions options;
    PinnedClock clock;
    ScriptedMessageHost host;
    EditedDocument again(600, 0), once(600, 0);
    const std::vector<int> hidden = HideSomePlaces(again);
    HideSomePlaces(once);
    RunAgain(once.doc());
    for (int run = 0; run < 4; ++run) RunAgain(again.doc());
    auto* floor = again.doc().GetPlaceArray().FindPlaceById(hidden[0]);
    ASSERT_GT(floor->TaskList.GetSize(), 0);
    ASSERT_GT(floor->Plan.Dur, 0);
    EXPECT_EQ(RollUpValues(again.doc()), RollUpValues(once.doc()));
    EXPECT_EQ(RollUpValues(again.doc()), FreshRollUp(again.doc(), hidden));
    EXPECT_TRUE(SameBytes(again.doc(), once.doc()));
    // Saved, read back and saved: the same bytes.
    DocumentImage a = Canonical(again.doc()), b = Canonical(once.doc());
    ForgetCalendarNumbers(a);
    ForgetCalendarNumbers(b);
    EXPECT_TRUE(a == b);

    // Edits that may run in part in one document and whole in the other.
    std::mt19937 ra(11), rb(11);
    for (int e = 0; e < 12; ++e) {
        RandomEdit(again, ra, false);
        RandomEdit(once, rb, true);
        ASSERT_EQ(RollUpValues(again.doc()), RollUpValues(once.doc())) << "edit " << e;
        ASSERT_EQ(RollUpValues(again.doc()), FreshRollUp(again.doc(), hidden)) << "edit " << e;
    }
    // An edit of a task on the hidden floor, which sums its building's tree
    // alone in a run in part.
    auto edit = [&](EditedDocument& d, bool whole) {
        CTask* t = nullptr;
        for (CBaseData* x : d.doc().GetPlaceArray().FindPlaceById(hidden[0])->TaskList) t = static_cast<CTask*>(x);
        ASSERT_NE(t, nullptr);
        if (whole) d.doc().SetRecalcFlag();
        CEditCommit commit(&d.doc());
        commit.Object(t);
        t->Plan.Amount += 3;
        t->ForEachAssignment([&](CRes* r) { r->Plan.Amount += 2; });
        commit.Push(-1, Refresh::TableEdit);
    };
    ASSERT_NE(again.project().PartialRun, nullptr);
    const int rollUps = again.project().PartialRun->SomeRollUps;
    for (int e = 0; e < 3; ++e) {
        edit(again, false);
        edit(once, true);
        ASSERT_EQ(RollUpValues(again.doc()), RollUpValues(once.doc())) << "edit " << e;
        ASSERT_EQ(RollUpValues(again.doc()), FreshRollUp(again.doc(), hidden)) << "edit " << e;
    }
    EXPECT_GT(again.project().PartialRun->SomeRollUps, rollUps);
    EXPECT_TRUE(SameBytes(again.doc(), once.doc()));
}

// The documents whose resources the roll-up tests sum: flat projects with
// hidden resources, summary tasks, and the sample site of places, pools and
// crews, calculated; the case's calculation setting is for the document
// that the test then makes of it.
struct RollUpCase {
    const char* name;
    int tasks;
    int subTasksPerParent;
    bool hidden;
    bool sample;
    bool autoCalc;
};
constexpr RollUpCase kRollUpCases[] = {{"flat, hidden resources", 300, 0, true, false, true},
                                       {"summary tasks", 350, 6, false, false, true},
                                       {"sample site", 0, 0, false, true, true},
                                       {"flat, no automatic calculation", 300, 0, true, false, false}};

struct RollUpDocument {
    std::unique_ptr<EditedDocument> generated;
    std::unique_ptr<CVexoDoc> site;
    explicit RollUpDocument(const RollUpCase& c) {
        if (c.sample) {
            site = std::make_unique<CVexoDoc>();
            BuildSampleProject(*site, 3, 4, true);
            site->SetRecalcFlag();
            site->RecalcAll();
        } else {
            generated = std::make_unique<EditedDocument>(c.tasks, c.subTasksPerParent);
            if (c.hidden) HideSomeResources(*generated);
        }
    }
    CVexoDoc& doc() { return site ? *site : generated->doc(); }
};

// What a full re-sum and a full run give over the model as it is.
void RunWhole(CVexoDoc& doc) {
    doc.RecalcPlaces();
    doc.ResourcePools().RecalcUsage();
    doc.SetRecalcFlag();
    doc.RefreshAfterChange(0, nullptr, Refresh::NotModified);
}

// A longer leaf task and a larger amount, as one gesture over the whole
// model.
void LongerTaskAndLargerAmount(CVexoDoc& doc) {
    CProject& p = *doc.GetProject(0);
    CEditCommit gesture(&doc);
    gesture.Model();
    for (CBaseData* d : p.Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t->HasChildren()) continue;
        std::wstring days = L"9";
        t->SetFieldText(TaskField::PlanDur, days);
        break;
    }
    p.Assignments.GetRes(3)->Plan.Amount += 100;
    gesture.Push(0);
}

// A file opened sums its resources once, after the run and the spans that
// end the load, and the sums are those a full re-sum gives from the loaded
// assignments: with automatic calculation the recalculation's roll-up sums
// them, without it the relink.
TEST(ResourceRollUp, AnOpenedFileSumsItsResourcesOnceAsAFullReSumDoes) {
    UndoOptions options;
    PinnedClock clock;
    ScriptedMessageHost host;
    TempFolder dir;
    for (const RollUpCase& c : kRollUpCases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = dir.File("open.vxd");
        {
            RollUpDocument d(c);
            ASSERT_GT(d.doc().ResourcePools().GetSize(), 0);
            ASSERT_TRUE(d.doc().SaveToPath(path, nullptr));
        }
        CVexoDoc loaded;
        loaded.AutoCalc = c.autoCalc;
        loaded.PathName = path;
        const uint64_t before = loaded.ResourcePools().UsagePasses();
        loaded.LoadFromStorage();
        ASSERT_TRUE(loaded.LoadAccepted);
        EXPECT_EQ(loaded.ResourcePools().UsagePasses() - before, 1u);
        const std::vector<int64_t> opened = RollUpValues(loaded);
        bool listed = false;
        for (CBaseData* r : loaded.ResourcePools()) listed = listed || !static_cast<CResourcePool*>(r)->Assignments.IsEmpty();
        EXPECT_TRUE(listed);
        loaded.ResourcePools().RecalcUsage();
        EXPECT_EQ(opened, RollUpValues(loaded));
        // What the roll-up left is kept for the next edit's run, as a run's
        // own roll-up keeps it.
        const CProject& p = *loaded.GetProject(0);
        EXPECT_EQ(p.PartialRun && p.PartialRun->ResourcesKept, c.autoCalc);
        EXPECT_FALSE(p.PartialRun && p.PartialRun->KeepResourcesLater);
    }
}

// A whole-model undo and its redo sum the resources once (the run's roll-up
// with automatic calculation, the relink without it) and leave the places'
// lists, the sums and every run value as a full relink, re-sum and run over
// the restored model give them, alone or in a batch with a step that moves
// a task to another place.
TEST(ResourceRollUp, AWholeModelUndoSumsOnceAsAFullRunDoes) {
    UndoOptions options;
    PinnedClock clock;
    ScriptedMessageHost host;
    for (const RollUpCase& c : kRollUpCases) {
        SCOPED_TRACE(c.name);
        RollUpDocument d(c);
        CVexoDoc& doc = d.doc();
        doc.AutoCalc = c.autoCalc;
        CProject& p = *doc.GetProject(0);
        ASSERT_GT(p.Assignments.GetSize(), 3);
        auto values = [&] {
            std::vector<int64_t> v = RollUpValues(doc);
            // Without the starts before the run, which are the last run's.
            CProject& now = *doc.GetProject(0);
            const std::vector<int64_t> run = RunValues(now);
            v.insert(v.end(), run.begin(), run.end() - static_cast<ptrdiff_t>(now.KeptStarts.size()));
            return v;
        };
        auto fullRun = [&] {
            RunWhole(doc);
            return values();
        };
        const std::vector<int64_t> before = fullRun();
        LongerTaskAndLargerAmount(doc);
        ASSERT_NE(fullRun(), before);
        // Then a leaf task onto another place that has tasks, a step of its
        // own: two steps at once apply the model last when undone and the
        // place last when redone.
        CTask* moved = nullptr;
        for (CBaseData* x : p.Tasks) {
            if (!static_cast<CTask*>(x)->HasChildren()) moved = static_cast<CTask*>(x);
        }
        CPlace* other = nullptr;
        for (CBaseData* x : doc.GetPlaceArray()) {
            auto* place = static_cast<CPlace*>(x);
            if (place != moved->GetPlace() && !place->TaskList.IsEmpty()) other = place;
        }
        ASSERT_NE(other, nullptr);
        {
            CEditCommit gesture(&doc);
            gesture.Object(moved);
            moved->SetPlace(other, false);
            gesture.Push(0);
        }
        // Steps to redo (undo below zero), and whether the model's step is
        // among them: without automatic calculation only its relink sums.
        const std::pair<int, bool> batches[] = {{-2, true}, {2, true}, {-1, false}, {-1, true}, {1, true}, {1, false}};
        for (const auto& [steps, model] : batches) {
            SCOPED_TRACE(steps);
            const uint64_t passes = doc.ResourcePools().UsagePasses();
            ASSERT_EQ(steps > 0 ? doc.Redo(steps) : doc.Undo(-steps), std::abs(steps));
            EXPECT_EQ(doc.ResourcePools().UsagePasses() - passes, c.autoCalc || model ? 1u : 0u);
            const std::vector<int64_t> applied = values();
            EXPECT_EQ(applied, fullRun());
        }
    }
}

// Documents as a planner has them, each opened from its file: the stored
// sample, and generated projects over buildings of floors, one of them with
// summary tasks. A whole-model edit undone gives back every place's,
// resource's and task's values as they were before it, bit for bit, and a
// full run over the undone model changes none of them; its redo, run whole,
// gives back those of after the edit.
TEST(ResourceRollUp, AWholeModelUndoGivesBackEveryValueOfBeforeTheEdit) {
    UndoOptions options;
    PinnedClock clock;
    ScriptedMessageHost host;
    TempFolder dir;
    struct Case {
        const char* name;
        int tasks;
        int subTasksPerParent;
    };
    for (const Case& c : {Case{"stored sample", 0, 0}, Case{"parent places", 300, 0}, Case{"summary tasks", 350, 6}}) {
        SCOPED_TRACE(c.name);
        const std::wstring path = dir.File("undo.vxd");
        std::filesystem::remove(path);
        if (c.tasks == 0) {
            std::filesystem::copy_file(StoredSample(), path);
        } else {
            EditedDocument made(c.tasks, c.subTasksPerParent);
            // The outlines a file holds, as the program's own inserts leave them.
            made.doc().GetPlaceArray().RenumberOutline();
            made.project().Tasks.RenumberOutline();
            made.doc().SetRecalcFlag();
            made.doc().RefreshAfterChange(0, nullptr, Refresh::NotModified);
            ASSERT_TRUE(made.doc().SaveToPath(path, nullptr));
        }
        CVexoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path)) << ToUtf8(doc.LastLoadError);
        ASSERT_TRUE(doc.AutoCalc);
        CProject& p = *doc.GetProject(0);
        // The fixture has what the sums reach: parent places with tasks
        // below them, summary tasks where asked, assignments.
        bool parentPlace = false;
        for (CBaseData* x : doc.GetPlaceArray()) {
            auto* place = static_cast<CPlace*>(x);
            parentPlace = parentPlace || (place->HasSubPlaces() && place->Plan.Start > 0);
        }
        ASSERT_TRUE(parentPlace);
        bool summary = false;
        for (CBaseData* x : p.Tasks) summary = summary || static_cast<CTask*>(x)->HasChildren();
        ASSERT_EQ(summary, c.subTasksPerParent > 0);
        ASSERT_GT(p.Assignments.GetSize(), 3);
        auto values = [&] {
            std::vector<int64_t> v = RollUpValues(doc);
            CProject& now = *doc.GetProject(0);
            std::vector<int64_t> run = RunValues(now);
            // Without the mark the edit's propagation leaves on the project's
            // summary: no run clears it and no file holds it.
            constexpr size_t kTaskWords = 37, kModifiedWord = 34;
            run[static_cast<size_t>(now.Tasks.GetSize()) * kTaskWords + kModifiedWord] = 0;
            v.insert(v.end(), run.begin(), run.end());
            return v;
        };
        auto fullRun = [&] {
            RunWhole(doc);
            return values();
        };
        const std::vector<int64_t> before = fullRun();
        LongerTaskAndLargerAmount(doc);
        // The edit's own run leaves the project's working span that of its
        // dates, as a full run does.
        CTask& top = p.SummaryTask;
        EXPECT_EQ(top.CalendarSpan.Seconds, CapDuration(WorkBetween(top.GetCalendar(), top.Plan.Start, top.Plan.Finish)));
        const std::vector<int64_t> edited = fullRun();
        ASSERT_NE(edited, before);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_EQ(doc.Undo(1), 1);
            EXPECT_EQ(values(), before);
            EXPECT_EQ(fullRun(), before);
            ASSERT_EQ(doc.Redo(1), 1);
            EXPECT_EQ(fullRun(), edited);
        }
        doc.OnCloseDocument();
    }
}

// What the run writes that the values above leave out: each task's
// questions asked, its changed mark and working span, each assignment's
// crew factor and range, each task pool's totals, and every shown field of
// the tasks, assignments and pools.
std::vector<int64_t> MoreRunValues(CVexoDoc& doc) {
    std::vector<int64_t> v;
    std::hash<std::wstring> hash;
    auto fields = [&](CBaseData& e) {
        std::wstring text;
        for (int f = 0; f < e.GetFieldCount(); ++f) {
            text.clear();
            e.GetFieldText(f, text);
            v.push_back(static_cast<int64_t>(hash(text)));
        }
    };
    CProject& p = *doc.GetProject(0);
    for (CBaseData* d : p.Tasks) {
        auto* t = static_cast<CTask*>(d);
        for (int64_t x : {int64_t{t->AskedPin}, int64_t{t->AskedClearMustStart}, int64_t{t->AskedSetAlap},
                          int64_t{t->AskedClearAlap}, int64_t{t->FreeDates}})
            v.push_back(x);
        fields(*t);
    }
    for (CBaseData* d : p.Assignments) {
        auto* r = static_cast<CRes*>(d);
        PushWords(v, r->Plan.Factor);
        v.push_back(r->RecordedStart);
        fields(*r);
    }
    for (CBaseData* d : doc.TaskPools()) fields(*d);
    v.push_back(p.LinksChecked ? 1 : 0);
    return v;
}

// A gesture over the whole model, as an import makes one: some durations,
// an amount and a link's lag, then its push and the refresh's run.
void RandomModelEdit(CVexoDoc& doc, std::mt19937& rng) {
    CProject& p = *doc.GetProject(0);
    CEditCommit gesture(&doc);
    gesture.Model();
    for (int k = 0; k < 5; ++k) {
        CTask* t = p.Tasks.GetTask(static_cast<int>(rng() % static_cast<unsigned>(p.Tasks.GetSize())));
        if (t->HasChildren()) continue;
        std::wstring days = std::to_wstring(1 + rng() % 12);
        t->SetFieldText(TaskField::PlanDur, days);
    }
    if (p.Assignments.GetSize() > 0)
        p.Assignments.GetRes(static_cast<int>(rng() % static_cast<unsigned>(p.Assignments.GetSize())))->Plan.Amount += 7;
    if (p.Links.GetSize() > 0) {
        auto* link = static_cast<CLink*>(p.Links[static_cast<int>(rng() % static_cast<unsigned>(p.Links.GetSize()))]);
        std::wstring lag = std::to_wstring(rng() % 4);
        link->SetFieldText(13, lag);
    }
    gesture.Push(0);
}

// Whole-model steps recorded after random edits and undone and redone,
// alone and with the edit before them: where the image holds a complete
// run's results the apply takes them instead of running, and every value
// the run writes is then the one a full run over the restored model gives,
// bit for bit, and the one the model had when the image was made.
TEST(WholeModelUndo, TakesTheImagesRunWithTheValuesOfAFullRun) {
    UndoOptions options;
    PinnedClock clock;
    ScriptedMessageHost host;
    struct Case {
        const char* name;
        int tasks;
        int subTasksPerParent;
        unsigned seed;
    };
    for (const Case& c : {Case{"parent places", 300, 0, 5u}, Case{"summary tasks", 350, 6, 9u}}) {
        SCOPED_TRACE(c.name);
        EditedDocument d(c.tasks, c.subTasksPerParent);
        CVexoDoc& doc = d.doc();
        // The outlines as the program's own inserts leave them.
        doc.GetPlaceArray().RenumberOutline();
        d.project().Tasks.RenumberOutline();
        RunWhole(doc);
        struct Runs : IDocumentListener {
            void OnDocumentChanged(CVexoDoc&, const CChangeNotice& n) override {
                for (const wchar_t* step : n.UpkeepSteps) {
                    taken += std::wstring_view(step) == L"run of the image";
                    ran += std::wstring_view(step) == L"recalc";
                }
            }
            int taken = 0, ran = 0;
        } runs;
        CDocumentSubscription listen(doc, runs);
        // With the starts before the last run, which a full run over the
        // model makes its own, or without them, which an edit's run kept
        // from before the edit.
        auto values = [&](bool kept = true) {
            std::vector<int64_t> v = RollUpValues(doc);
            CProject& now = *doc.GetProject(0);
            const std::vector<int64_t> run = RunValues(now);
            v.insert(v.end(), run.begin(), run.end() - (kept ? 0 : static_cast<ptrdiff_t>(now.KeptStarts.size())));
            const std::vector<int64_t> more = MoreRunValues(doc);
            v.insert(v.end(), more.begin(), more.end());
            return v;
        };
        // The values as they are, and those of a full run over the model.
        auto fullRun = [&] {
            RunWhole(doc);
            return values();
        };
        // A whole-model step brings the project and the places back as new
        // objects: the edits find them again.
        std::vector<int> floorIds;
        for (CPlace* f : d.g.floors) floorIds.push_back(f->Id);
        auto findAgain = [&] {
            d.g.project = doc.GetProject(0);
            for (size_t k = 0; k < floorIds.size(); ++k) d.g.floors[k] = doc.GetPlaceArray().FindPlaceById(floorIds[k]);
        };
        std::mt19937 rng(c.seed);
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(round);
            findAgain();
            for (int e = 0; e < 3; ++e) RandomEdit(d, rng, false);
            // A gesture that changed nothing may leave a run asked for, and a
            // refresh without a run tells of a change: a run settles both.
            RunWhole(doc);
            const std::vector<int64_t> before = values(false);
            RandomModelEdit(doc, rng);
            const std::vector<int64_t> edited = values(false);
            ASSERT_NE(edited, before);
            // The model's step alone, or with the edit before it.
            const int steps = round % 3 == 2 ? 2 : 1;
            for (int pass = 0; pass < 2; ++pass) {
                SCOPED_TRACE(pass);
                runs.taken = runs.ran = 0;
                ASSERT_EQ(doc.Undo(steps), steps);
                // The model's step undone last takes its image's run; the
                // edit's undone after it runs.
                EXPECT_EQ(runs.taken, steps == 1 ? 1 : 0);
                EXPECT_EQ(runs.ran, steps == 1 ? 0 : 1);
                const std::vector<int64_t> undone = values();
                if (steps == 1) EXPECT_EQ(values(false), before);
                EXPECT_EQ(fullRun(), undone);
                runs.taken = runs.ran = 0;
                ASSERT_EQ(doc.Redo(steps), steps);
                // Redone, the model's step is the last.
                EXPECT_EQ(runs.taken, 1);
                EXPECT_EQ(runs.ran, 0);
                const std::vector<int64_t> redone = values();
                EXPECT_EQ(values(false), edited);
                EXPECT_EQ(fullRun(), redone);
            }
        }
    }
}

}  // namespace
// A task whose new sub-tasks grow its span: its crew, which works the
// task's whole span, takes the hours of the grown span in the same run. A
// second run then changes nothing (it took them a run late, so that the
// next command found a change to record and one undo no longer gave the
// document back).
TEST(WholeRun, ASummarysCrewTakesTheHoursOfItsGrownSpanInOneRun) {
    PinnedClock clock;
    ScriptedMessageHost host;
    CVexoDoc doc;
    BuildSampleProject(doc, 1, 2, true);
    CProject* p = doc.GetProject(0);
    CTask* top = p->Tasks.GetTask(0);
    ASSERT_NE(top->FirstRes, nullptr);
    for (const wchar_t* name : {L"S1", L"S2", L"S3"}) {
        auto* s = static_cast<CTask*>(p->Tasks.NewElement());
        s->Name = name;
        s->Parent = top;
        s->Plan.Dur = 10 * 8 * 3600;
        p->Tasks.InsertTask(s, nullptr, nullptr, false, false);
    }
    p->Tasks.RenumberOutline();
    doc.RecalcAll();
    CRes* crew = top->FirstRes;
    const double hours = crew->Plan.Hour;
    EXPECT_DOUBLE_EQ(hours, static_cast<double>(crew->Plan.Dur) / 3600.0 * crew->Plan.Crew());
    doc.RecalcAll();
    EXPECT_DOUBLE_EQ(crew->Plan.Hour, hours);
}

}  // namespace lumora::test

