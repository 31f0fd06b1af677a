// The document-wide recalculation, its notices and the overload report; the
// relinking and id upkeep after loads.
#include <functional>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "UndoFixture.h"
#include "model/GeneratedProject.h"
#include "model/schedule/project/BulkEdit.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/records/PeriodList.h"
#include "model/records/TimeValue.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

struct Listener : IDocumentListener {
    void OnDocumentChanged(CVexoDoc& doc, const CChangeNotice& notice) override {
        if (IsChange(notice.Kind)) refreshes.push_back({static_cast<int>(notice.Hint), notice.Flags});
        if (notice.Kind == ChangeKind::Recalculated) {
            ++recalcs;
            refreshNeeded = doc.RefreshNeeded;
        }
        if (notice.Kind == ChangeKind::Message) bar = notice.Text;
    }
    std::vector<std::pair<int, int>> refreshes;
    int recalcs = 0;
    bool refreshNeeded = false;
    std::wstring bar;
};

class DocumentRecalcTest : public DocumentTest {};

TEST_F(DocumentRecalcTest, RecalcAllRunsOnlyWithAutomaticCalculation) {
    CVexoDoc doc;
    Listener listener;
    doc.Subscribe(&listener);
    doc.AutoCalc = false;
    doc.RangeStart = 11;
    doc.RangeFinish = 22;
    doc.RecalcAll();
    EXPECT_EQ(listener.recalcs, 0);
    EXPECT_EQ(doc.RangeStart, 11);
    EXPECT_EQ(doc.RangeFinish, 22);
    EXPECT_FALSE(doc.RefreshNeeded);

    // The forced command recalculates through the central refresh once,
    // tells the listener once and leaves automatic calculation as it was.
    doc.OnRecalculate();
    EXPECT_FALSE(doc.AutoCalc);
    ASSERT_EQ(listener.refreshes.size(), 1u);
    EXPECT_EQ(listener.recalcs, 1);
    EXPECT_FALSE(doc.RecalcNeeded);
    EXPECT_TRUE(doc.RefreshNeeded);
    EXPECT_NE(doc.RangeStart, 11);
    // Without a listener it runs the same.
    doc.Unsubscribe(&listener);
    doc.RangeStart = 11;
    doc.RefreshNeeded = false;
    doc.OnRecalculate();
    EXPECT_FALSE(doc.AutoCalc);
    EXPECT_FALSE(doc.RecalcNeeded);
    EXPECT_TRUE(doc.RefreshNeeded);
    EXPECT_NE(doc.RangeStart, 11);
    EXPECT_EQ(listener.refreshes.size(), 1u);

    doc.AutoCalc = true;
    doc.Subscribe(&listener);
    doc.RefreshNeeded = false;
    doc.RecalcAll();
    EXPECT_EQ(listener.recalcs, 2);
    EXPECT_TRUE(listener.refreshNeeded);
    doc.ShowMessageBar(L"Saved");
    EXPECT_EQ(listener.bar, L"Saved");
}

TEST_F(DocumentRecalcTest, AnEmptyDocumentsContentRangeIsCapped) {
    CVexoDoc doc;
    doc.Projects().RemoveAll();
    doc.RecalcAll();
    EXPECT_EQ(doc.ContentStart, TIME::MakeTime(2099, 1, 1));
    EXPECT_EQ(doc.ContentFinish, 0);
}

TEST_F(DocumentRecalcTest, PeriodsFillTheDocumentsRangeWhereNoneIsGiven) {
    CVexoDoc doc;
    CProject* project = doc.GetProject(0);
    ASSERT_NE(project, nullptr);
    project->GetSummaryTask()->OverallStart = TIME::MakeTime(2026, 3, 15, 8);
    project->GetSummaryTask()->OverallFinish = TIME::MakeTime(2026, 4, 20, 16);
    struct Case {
        TimeValue from, to;
        std::vector<TimeValue> starts;
    } cases[] = {
        {0, 0, {TIME::MakeTime(2026, 3, 1), TIME::MakeTime(2026, 4, 1), TIME::MakeTime(2026, 5, 1)}},
        {TIME::MakeTime(2026, 5, 2), 0, {TIME::MakeTime(2026, 5, 1)}},
        {0, TIME::MakeTime(2026, 3, 20), {TIME::MakeTime(2026, 3, 1), TIME::MakeTime(2026, 4, 1)}},
    };
    std::vector<std::unique_ptr<CTimeValue>> periods;
    for (const Case& c : cases) {
        doc.BuildPeriods(periods, PeriodUnit::Month, c.from, c.to);
        ASSERT_EQ(periods.size(), c.starts.size()) << c.from << " " << c.to;
        for (size_t k = 0; k < periods.size(); ++k) EXPECT_EQ(periods[k]->Start, c.starts[k]);
    }
    doc.BuildPeriods(periods, 11, 0, 0);
    EXPECT_TRUE(periods.empty());
}

TEST(DocumentOverloads, RatioTexts) {
    struct Case {
        double value, divisor;
        const wchar_t* text;
    };
    for (const Case& c : {Case{3, 2, L"1.5"}, Case{1, 100000, L"0.00001"}, Case{7, 0, L"7"},
                          Case{1e-9, 1, L"0."}, Case{2e20, 1, L"200000000000000000000."}})
        EXPECT_EQ(OverloadRatioText(c.value, c.divisor), c.text) << c.value << "/" << c.divisor;
}

TEST_F(DocumentRecalcTest, EveryOverloadedResourceGetsOneMessage) {
    struct Doc : CVexoDoc {
        std::vector<OverloadPeriod> GetOverloadPeriods(CResourcePool& r) override {
            if (r.Code == L"IDLE") return {};
            return {{TIME::MakeTime(2026, 3, 2), TIME::MakeTime(2026, 3, 6), 3, 2},
                    {TIME::MakeTime(2026, 4, 1), TIME::MakeTime(2026, 4, 1), 5, 0}};
        }
    };
    Doc doc;
    for (const wchar_t* code : {L"CRANE", L"IDLE", L"CREW"}) {
        auto* r = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        r->Code = code;
        r->Name = std::wstring(code) + L" name";
        doc.ResourcePools().Add(r);
    }
    doc.RecalcAll();
    ASSERT_EQ(host.shown.size(), 2u);
    const std::wstring unit = LoadResString(76);
    EXPECT_EQ(host.shown[0].text, L"CRANE name : " + LoadResString(34600) + L"\n02.03.26-06.03.26 (1.5 " + unit +
                                      L")\n01.04.26-01.04.26 (5 " + unit + L")\n");
    EXPECT_EQ(host.shown[1].text.rfind(L"CREW name : ", 0), 0u);
}

TEST_F(DocumentRecalcTest, ElementsWithoutIdsGetTheNextIds) {
    CVexoDoc doc;
    CProject* p = doc.GetProject(0);
    for (int id : {7, 0, 3, 0}) {
        auto* t = static_cast<CTask*>(p->Tasks.NewElement());
        p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
        t->Id = id;
    }
    doc.ClearArrayCaches();
    std::vector<int32_t> ids;
    for (CBaseData* d : p->Tasks) ids.push_back(d->Id);
    EXPECT_EQ(ids, (std::vector<int32_t>{7, 8, 3, 9}));
}

TEST_F(DocumentRecalcTest, RelinkingFindsPlacesPoolsAndResourcesAgain) {
    CVexoDoc doc;
    Fill(doc);
    FillProjectMembers(doc);
    CProject* p = doc.GetProject(0);
    CTask* dig = p->Tasks.GetTask(0);
    CTask* pour = p->Tasks.GetTask(1);
    auto* place = static_cast<CPlace*>(doc.GetPlaceArray().GetAt(0));
    auto* resource = static_cast<CResourcePool*>(doc.ResourcePools().GetAt(0));
    CRes* res = p->Assignments.GetRes(0);
    // As a load leaves them: references by code only.
    pour->ExtraForWrite().PlaceCode = L"A";
    pour->PlaceId = -1;
    res->Resource = nullptr;
    doc.RelinkData(0);
    EXPECT_EQ(dig->GetPlace(), place);
    EXPECT_EQ(pour->GetPlace(), place);
    EXPECT_EQ(place->TaskList.GetSize(), 2);
    EXPECT_EQ(res->Resource, resource);
    // Relinking twice gives the same lists.
    doc.RelinkData(0);
    EXPECT_EQ(place->TaskList.GetSize(), 2);
}

// Forgetting cached calendars: the elements that point at the calendar (or
// every element, for none) look it up again; the others keep their pointer.
TEST_F(DocumentRecalcTest, ForgettingACalendarDropsOnlyThePointersToIt) {
    CVexoDoc doc;
    Fill(doc);
    FillProjectMembers(doc);
    CProject* p = doc.GetProject(0);
    CCalendar* standard = doc.Calendars().GetCalendar(0);
    CCalendar* roundTheClock = doc.Calendars().GetCalendar(1);
    CTask* dig = p->Tasks.GetTask(0);
    CTask* pour = p->Tasks.GetTask(1);
    dig->CalendarId = standard->Id;
    ASSERT_EQ(pour->CalendarId, roundTheClock->Id);
    auto* pool = static_cast<CTaskPool*>(doc.TaskPools().GetAt(0));
    pool->CalendarId = roundTheClock->Id;
    // The pointers that look-ups leave behind.
    dig->CalendarCache.store(standard);
    pour->CalendarCache.store(roundTheClock);
    pool->CalendarCache.store(roundTheClock);

    doc.RecalcTaskPools(roundTheClock);
    EXPECT_EQ(pour->CalendarCache.load(), nullptr);
    EXPECT_EQ(pool->CalendarCache.load(), nullptr);
    EXPECT_EQ(dig->CalendarCache.load(), standard);
    // The next look-up finds it again by its id.
    EXPECT_EQ(pour->GetCalendar(), roundTheClock);

    doc.RecalcTaskPools(nullptr);
    EXPECT_EQ(dig->CalendarCache.load(), nullptr);
    EXPECT_EQ(pour->CalendarCache.load(), nullptr);
}

// However calendars leave the list, no record keeps a pointer to one that is
// gone: the summary task and the project included, which are in no
// collection. Each way runs on a document whose every cache is filled.
TEST_F(DocumentRecalcTest, CalendarsThatLeaveTheListLeaveNoPointerBehind) {
    struct Way {
        const char* name;
        std::function<void(CCalArray&)> remove;
    };
    const Way ways[] = {
        {"RemoveAll", [](CCalArray& c) { c.RemoveAll(); }},
        {"RemoveAllItems", [](CCalArray& c) { c.RemoveAllItems(false); }},
        {"RemoveNonDefault", [](CCalArray& c) { c.RemoveNonDefault(); }},
        {"RemoveItem", [](CCalArray& c) { c.RemoveItem(c.GetCalendar(1), false); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        CVexoDoc doc;
        Fill(doc);
        FillProjectMembers(doc);
        CProject* p = doc.GetProject(0);
        CCalendar* gone = doc.Calendars().GetCalendar(1);
        ASSERT_FALSE(gone->IsDefault);
        std::vector<CBaseData*> holders;
        doc.ForEachCollection([&](CBaseArray& list) {
            if (&list == &doc.CalendarList()) return;
            for (CBaseData* d : list)
                if (d) holders.push_back(d);
        });
        holders.push_back(p);
        holders.push_back(&p->SummaryTask);
        ASSERT_GT(holders.size(), 4u);
        for (CBaseData* d : holders) d->CalendarCache.store(gone);

        way.remove(doc.Calendars());

        std::set<const CCalendarRecord*> alive;
        for (int i = 0; i < doc.Calendars().GetSize(); ++i) alive.insert(doc.Calendars().GetCalendar(i));
        for (size_t i = 0; i < holders.size(); ++i) {
            const CCalendarRecord* cached = holders[i]->CalendarCache.load();
            EXPECT_TRUE(!cached || alive.count(cached)) << "holder " << i << " keeps a destroyed calendar";
        }
    }
}

// Recorded actuals reach their tasks: the current project's in a document
// of one project, every project's in a document of several.
TEST_F(DocumentRecalcTest, ActualsAreDistributedToTheTasksOfEveryProject) {
    auto addActual = [](CProject& p) {
        CTask* t = static_cast<CTask*>(p.Tasks.NewElement());
        t->Name = L"Dig";
        p.Tasks.InsertTask(t, nullptr, p.Tasks.GetLastRoot(), false, false);
        auto* a = static_cast<CActuals*>(p.Actuals.NewElement());
        a->ActualOwnerKind = CActuals::KindTask;
        a->Task = t;
        a->TaskID = a->OwnerID = t->Id;
        a->Field = 90;
        a->ActStartDate = 1700000000;
        a->ActFinishDate = 1700086400;
        a->Value.Value = 8;
        p.Actuals.Add(a);
        return t;
    };
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi);
        CVexoDoc doc;
        CTask* first = addActual(*doc.GetProject(0));
        auto* second = new CProject;
        doc.AddProject(second);
        CTask* other = addActual(*second);
        doc.MultiProject = multi;
        doc.DistributeActuals();
        EXPECT_EQ(first->ActualsList.size(), 1u);
        EXPECT_EQ(other->ActualsList.size(), multi ? 1u : 0u);
    }
}

// The resources' totals after a recalculation are what a roll-up of their
// own gives from the assignments as the recalculation leaves them: whether
// the run rolled them up (one project, or the last of several) or stopped
// before its passes and left the roll-up to the recalculation; after an
// edit, its undo and its redo.
TEST_F(DocumentRecalcTest, AfterARecalculationTheResourcesShowWhatARollUpGives) {
    struct Case {
        const char* name;
        bool secondProject;
        bool suspended;
    };
    const UndoOptions undo;
    const PinnedClock clock;
    for (const Case& c : {Case{"one project", false, false}, Case{"two projects", true, false},
                          Case{"suspended run", false, true}}) {
        SCOPED_TRACE(c.name);
        GeneratedProject g(60, std::make_unique<CVexoDoc>());
        auto& doc = static_cast<CVexoDoc&>(*g.doc);
        CResourcePoolArray& resources = doc.ResourcePools();
        auto* crew = static_cast<CResourcePool*>(resources.NewElement());
        crew->Code = L"CREW";
        resources.Add(crew);
        for (const wchar_t* code : {L"R0", L"R1"}) {
            auto* r = static_cast<CResourcePool*>(resources.NewElement());
            r->Code = code;
            r->Parent = crew;
            resources.Add(r);
        }
        auto assign = [&](CProject& p, CTask* t, int k) {
            auto* a = static_cast<CRes*>(p.Assignments.NewElement());
            a->Code = k % 2 ? L"R1" : L"R0";
            a->Resource = resources.FindByCode(a->Code);
            a->Plan.Pcs = 1 + k;
            p.Assignments.Add(a);
            t->AttachAssignment(a);
        };
        for (int i = 0; i < g.project->Tasks.GetSize(); ++i) assign(*g.project, g.project->Tasks.GetTask(i), i);
        if (c.secondProject) {
            auto* second = new CProject;
            doc.AddProject(second);
            for (int i = 0; i < 3; ++i) {
                auto* t = static_cast<CTask*>(second->Tasks.NewElement());
                t->Name = L"Other";
                second->Tasks.InsertTask(t, nullptr, second->Tasks.GetLastRoot(), false, false);
                assign(*second, t, i);
            }
        }
        doc.RecalcAll();
        auto totals = [&] {
            std::wstring all;
            for (CBaseData* d : resources) {
                for (int f = 0; f < d->GetFieldCount(); ++f) {
                    std::wstring text;
                    d->GetFieldText(f, text);
                    all += text + L"|";
                }
                all += L"\n";
            }
            return all;
        };
        auto rolledUp = [&] {
            const std::wstring shown = totals();
            resources.RecalcUsage();
            return shown == totals();
        };
        // A typed duration that the run moves successors for, then a count
        // that only a roll-up sums, as one undo step.
        std::wstring days = L"9";
        g.project->Tasks.GetTask(0)->SetFieldText(TaskField::PlanDur, days);
        g.project->CalcSuspended = c.suspended;
        doc.RecalcAll();
        EXPECT_TRUE(rolledUp());
        const std::wstring before = totals();
        CRes* counted = g.project->Assignments.GetRes(5);
        {
            CEditCommit gesture(&doc);
            gesture.Object(counted);
            counted->Plan.Pcs += 100;
            gesture.Push(0);
        }
        doc.RecalcAll();
        const std::wstring after = totals();
        EXPECT_NE(after, before);
        EXPECT_TRUE(rolledUp());

        ASSERT_EQ(doc.Undo(), 1);
        doc.RecalcAll();
        EXPECT_EQ(totals(), before);
        EXPECT_TRUE(rolledUp());
        ASSERT_EQ(doc.Redo(), 1);
        doc.RecalcAll();
        EXPECT_EQ(totals(), after);
        EXPECT_TRUE(rolledUp());
    }
}

// A value typed into every row with the per-row carry-on held back gives,
// after the run, the document that row-by-row edits give: dates, resource
// totals and pools alike.
TEST_F(DocumentRecalcTest, ABulkWriteEndsWhereRowByRowEditsEnd) {
    const PinnedClock clock;
    auto build = [] {
        auto g = std::make_unique<GeneratedProject>(1200, std::make_unique<CVexoDoc>());
        CResourcePoolArray& resources = g->doc->ResourcePools();
        for (const wchar_t* code : {L"R0", L"R1", L"R2"}) {
            auto* r = static_cast<CResourcePool*>(resources.NewElement());
            r->Code = code;
            resources.Add(r);
        }
        CProject& p = *g->project;
        for (int i = 0; i < p.Tasks.GetSize(); ++i) {
            auto* a = static_cast<CRes*>(p.Assignments.NewElement());
            a->Code = i % 3 == 0 ? L"R0" : i % 3 == 1 ? L"R1" : L"R2";
            a->Resource = resources.FindByCode(a->Code);
            a->Plan.Pcs = 1 + i % 4;
            p.Assignments.Add(a);
            p.Tasks.GetTask(i)->AttachAssignment(a);
        }
        // A new calendar's name counts the calendars of the process.
        static_cast<CVexoDoc&>(*g->doc).DocCalendar.Name = L"Document";
        static_cast<CVexoDoc&>(*g->doc).RecalcAll();
        return g;
    };
    auto write = [](GeneratedProject& g, bool bulk) {
        auto& doc = static_cast<CVexoDoc&>(*g.doc);
        {
            std::optional<CBulkEditScope> scope;
            if (bulk) scope.emplace(doc, true);
            for (int i = 0; i < g.project->Tasks.GetSize(); ++i) {
                std::wstring days = i % 2 ? L"3" : L"1,5";
                g.project->Tasks.GetTask(i)->SetFieldText(TaskField::PlanDur, days);
            }
            EXPECT_EQ(doc.CalcSuspended, bulk);
        }
        EXPECT_FALSE(doc.CalcSuspended);
        doc.RecalcAll();
        ClearStamps(doc);
        return Bytes(doc);
    };
    auto byRow = build();
    auto bulk = build();
    const DocumentImage before = Bytes(static_cast<CVexoDoc&>(*bulk->doc));
    const DocumentImage rowByRow = write(*byRow, false);
    const DocumentImage atOnce = write(*bulk, true);
    EXPECT_NE(atOnce, before);
    EXPECT_EQ(atOnce, rowByRow);
}

}  // namespace
}  // namespace lumora::test
