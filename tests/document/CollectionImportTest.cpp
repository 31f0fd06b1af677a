// One collection of another document file brought into an open one: added
// or put in the place of the document's own as one undo step, with the
// tasks, assignments and elements that named the old elements finding the
// new ones; a file the loader refuses changes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "DocumentFixture.h"
#include "document/CollectionImport.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/records/Filter.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/SupplyArray.h"
#include "platform/FileLock.h"
#include "DocumentImage.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

using collection_import::Answer;
using collection_import::Kind;

class CollectionImportTest : public DocumentTest {
protected:
    void TearDown() override {
        CVexoLockList::Instance().ReleaseAll();
        DocumentTest::TearDown();
    }

    // The open plan: pool FND with the task Dig, the crane CR1 assigned to
    // it, Pour after it on the calendar "Round the clock", one supply pool.
    std::wstring WriteOpen() {
        CVexoDoc made;
        Fill(made);
        CProject* p = made.GetProject(0);
        auto addTask = [&](const wchar_t* name) {
            auto* t = static_cast<CTask*>(p->Tasks.NewElement());
            t->Name = name;
            t->Plan.Start = TIME::MakeTime(2026, 3, 2, 8);
            t->Plan.Dur = 2 * 8 * 3600;
            p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
            return t;
        };
        CTask* dig = addTask(L"Dig");
        dig->Code = L"FND";
        dig->SetTaskPool(static_cast<CTaskPool*>(made.TaskPools().GetAt(0)));
        dig->SetPlace(static_cast<CPlace*>(made.GetPlaceArray().GetAt(0)), false);
        CTask* pour = addTask(L"Pour");
        pour->CalendarId = made.Calendars().GetCalendar(1)->Id;
        auto* link = static_cast<CLink*>(p->Links.NewElement());
        link->Pred = dig;
        link->Succ = pour;
        link->Type = LinkType::FinishStart;
        p->AddLink(link);
        auto* crane = static_cast<CRes*>(p->Assignments.NewElement());
        crane->Name = L"Crane";
        crane->Code = L"CR1";
        p->Assignments.Add(crane);
        dig->AttachAssignment(crane);
        AddSupplyPool(made, L"S1", L"Windows");
        return Save(made, "Open.vxd");
    }

    // The other file: its own FND and one more pool, its own CR1 and one
    // more resource, a "Round the clock" with a day off, two supply pools,
    // a second milestone.
    std::wstring WriteOther() {
        CVexoDoc made;
        Fill(made);
        static_cast<CTaskPool*>(made.TaskPools().GetAt(0))->Name = L"Foundations B";
        auto* walls = static_cast<CTaskPool*>(made.TaskPools().NewElement());
        walls->Code = L"WAL";
        walls->Name = L"Walls";
        walls->OutlineNumber = L"2";
        made.TaskPools().Add(walls);
        static_cast<CResourcePool*>(made.ResourcePools().GetAt(0))->Name = L"Crane B";
        static_cast<CPlace*>(made.GetPlaceArray().GetAt(0))->Name = L"Block A2";
        auto* block = static_cast<CPlace*>(made.GetPlaceArray().NewElement());
        block->Code = L"B";
        block->Name = L"Block B";
        block->Id = 1;  // the open plan's A has this id
        made.GetPlaceArray().AppendRoot(block);
        auto* digger = static_cast<CResourcePool*>(made.ResourcePools().NewElement());
        digger->Code = L"EX1";
        digger->Name = L"Digger";
        made.ResourcePools().Add(digger);
        CCalendar* round = made.Calendars().GetCalendar(1);
        round->AddException(TIME::MakeTime(2026, 5, 1), TIME::MakeTime(2026, 5, 2), L"May Day");
        AddSupplyPool(made, L"S1", L"Windows B");
        AddSupplyPool(made, L"S2", L"Doors");
        made.AddMilestoneSpan(1710000000, 1710200000);
        return Save(made, "Other.vxd");
    }

    static void AddSupplyPool(CVexoDoc& doc, const wchar_t* code, const wchar_t* name) {
        auto* pool = static_cast<CSupplyPool*>(doc.SupplyPools().NewElement());
        pool->Code = code;
        pool->Name = name;
        doc.SupplyPools().Add(pool);
    }

    std::wstring Save(CVexoDoc& made, const char* file) {
        const std::wstring path = dir.File(file);
        made.RelinkData(0);
        // Saved as a run leaves it, so that a step's run changes nothing else.
        made.RecalcAll();
        EXPECT_TRUE(made.DoSave(&path, true));
        made.OnCloseDocument();
        return path;
    }

    static int Count(CVexoDoc& doc, Kind kind) {
        switch (kind) {
            case Kind::TaskPools: return doc.TaskPools().GetSize();
            case Kind::ResourcePools: return doc.ResourcePools().GetSize();
            case Kind::SupplyPools: return doc.SupplyPools().GetSize();
            case Kind::Milestones: return doc.Milestones().GetSize();
            case Kind::Places: return doc.GetPlaceArray().GetSize();
            case Kind::Calendars: break;
        }
        return doc.CalendarList().GetSize();
    }
};

// Each collection with each answer from a file: Yes gives exactly the
// file's elements with the references moved to them, No adds the file's to
// the document's, Cancel changes nothing; each change is one step that one
// undo takes back to the saved bytes.
TEST_F(CollectionImportTest, EachCollectionIsAddedOrReplacedInOneStep) {
    const std::wstring open = WriteOpen();
    const std::wstring other = WriteOther();
    CVexoDoc source;
    source.ReadOnly = true;
    ASSERT_TRUE(source.OnOpenDocument(other)) << ToUtf8(source.LastLoadError);

    for (Kind kind : {Kind::TaskPools, Kind::ResourcePools, Kind::SupplyPools, Kind::Milestones, Kind::Calendars,
                      Kind::Places}) {
        for (Answer answer : {Answer::Replace, Answer::Append, Answer::Skip}) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << " answer " << static_cast<int>(answer));
            CVexoDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(open)) << ToUtf8(doc.LastLoadError);
            if (kind == Kind::Places) {
                // The plan is linked to a server project, whose places are
                // the server's: refused before any question.
                ASSERT_NE(doc.ServerProjectId, 0);
                EXPECT_FALSE(collection_import::ImportFromFile(doc, other, kind, [] { return Answer::Replace; }));
                EXPECT_EQ(Count(doc, kind), 1);
                doc.ServerProjectId = 0;
            }
            std::vector<uint8_t> before;
            SaveImage(doc, before);
            const int position = doc.UndoPosition;
            const int had = Count(doc, kind);
            ASSERT_GT(had, 0) << "the question is asked only of a filled collection";
            int asked = 0;
            const bool done = collection_import::ImportFromFile(doc, other, kind, [&] {
                ++asked;
                return answer;
            });
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(done, answer != Answer::Skip);
            // The file's place A is the plan's A: it merges.
            const int merged = kind == Kind::Places ? 1 : 0;
            const int expected = answer == Answer::Replace ? Count(source, kind)
                                 : answer == Answer::Append ? had + Count(source, kind) - merged
                                                            : had;
            EXPECT_EQ(Count(doc, kind), expected);
            EXPECT_EQ(doc.UndoPosition, position + (done ? 1 : 0));
            EXPECT_FALSE(CVexoLockList::Instance().Holds(other)) << "the file is read without its lock";

            CProject& p = *doc.GetProject(0);
            auto* dig = static_cast<CTask*>(p.Tasks.GetAt(0));
            auto* pour = static_cast<CTask*>(p.Tasks.GetAt(1));
            auto* crane = static_cast<CRes*>(p.Assignments.GetAt(0));
            if (answer == Answer::Replace) {
                // The old elements are gone; what named them names the new.
                switch (kind) {
                    case Kind::TaskPools:
                        ASSERT_NE(dig->TaskPool, nullptr);
                        EXPECT_EQ(dig->TaskPool->Name, L"Foundations B");
                        EXPECT_EQ(doc.TaskPools().IndexOf(dig->TaskPool) >= 0, true);
                        break;
                    case Kind::ResourcePools:
                        ASSERT_NE(crane->Resource, nullptr);
                        EXPECT_EQ(crane->Resource->Name, L"Crane B");
                        break;
                    case Kind::Places:
                        ASSERT_NE(dig->GetPlace(), nullptr);
                        EXPECT_EQ(dig->GetPlace()->Name, L"Block A2") << "the task finds its place's code";
                        EXPECT_GE(doc.GetPlaceArray().IndexOf(dig->GetPlace()), 0);
                        break;
                    case Kind::Calendars: {
                        CCalendar* c = pour->GetCalendar();
                        ASSERT_NE(c, nullptr);
                        EXPECT_EQ(c->Name, L"Round the clock");
                        EXPECT_GE(doc.CalendarList().IndexOf(c), 0);
                        bool mayDay = false;
                        for (int k = 0; k < c->Exceptions.GetSize(); ++k) mayDay = mayDay || c->Exceptions[k].Name == L"May Day";
                        EXPECT_TRUE(mayDay) << "the file's calendar, with its day off";
                        break;
                    }
                    default: break;
                }
            }
            if (kind == Kind::TaskPools && answer == Answer::Append) {
                EXPECT_EQ(dig->TaskPool->Name, L"Foundations") << "the task keeps its own pool";
                // The added FND takes a free code.
                std::set<std::wstring> codes;
                for (CBaseData* d : doc.TaskPools()) codes.insert(static_cast<CTaskPool*>(d)->Code);
                EXPECT_EQ(codes.size(), static_cast<size_t>(doc.TaskPools().GetSize()));
            }
            if (kind == Kind::Places && answer == Answer::Append) {
                EXPECT_EQ(dig->GetPlace()->Name, L"Block A") << "a merged place stays the plan's";
                std::set<int32_t> ids;
                for (CBaseData* d : doc.GetPlaceArray()) ids.insert(d->Id);
                EXPECT_EQ(ids.size(), static_cast<size_t>(doc.GetPlaceArray().GetSize())) << "ids stay unique";
            }
            if (kind == Kind::Calendars && answer == Answer::Append) {
                int defaults = 0;
                for (CBaseData* d : doc.CalendarList()) defaults += static_cast<CCalendar*>(d)->IsDefault ? 1 : 0;
                EXPECT_EQ(defaults, 1) << "an added calendar is not the default";
            }
            // The file writes and reads again after the change.
            std::vector<uint8_t> after;
            SaveImage(doc, after);
            if (done) {
                EXPECT_NE(after, before);
                doc.Undo(1);
                std::vector<uint8_t> undone;
                SaveImage(doc, undone);
                EXPECT_EQ(undone, before) << "one step takes the import back";
            } else {
                EXPECT_EQ(after, before);
            }
            doc.OnCloseDocument();
        }
    }
    source.OnCloseDocument();
}

// A collection the document does not hold yet: no question, the file's
// elements come in with their outline numbers.
TEST_F(CollectionImportTest, AnEmptyCollectionTakesTheFilesWithoutAQuestion) {
    const std::wstring other = WriteOther();
    CVexoDoc doc;
    doc.OnNewDocument();
    doc.TaskPools().RemoveAllItems(false);
    int asked = 0;
    ASSERT_TRUE(collection_import::ImportFromFile(doc, other, Kind::TaskPools, [&] {
        ++asked;
        return Answer::Skip;
    }));
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(doc.TaskPools().GetSize(), 2);
    std::set<std::wstring> numbers;
    for (CBaseData* d : doc.TaskPools()) numbers.insert(static_cast<CTaskPool*>(d)->OutlineNumber);
    EXPECT_EQ(numbers, (std::set<std::wstring>{L"1", L"2"}));
    doc.OnCloseDocument();
}

// The field settings and the named filters of a file: each is one step
// that brings the file's in place of the plan's, and one undo gives the
// saved bytes back; a file that cannot be read changes nothing.
TEST_F(CollectionImportTest, FieldSettingsAndFiltersComeFromTheFileInOneStepEach) {
    auto namedFilter = [](CVexoDoc& doc, const wchar_t* name, const wchar_t* value) {
        auto set = std::make_unique<CQFilterArray>();
        set->Name = name;
        CQFilter condition;
        condition.Field = TaskField::Name;
        condition.Operator = CQFilter::ContainsText;
        condition.Value = value;
        set->Add(condition);
        doc.NamedFilters.push_back(std::move(set));
    };
    CVexoDoc mine;
    Fill(mine);
    namedFilter(mine, L"Mine", L"Dig");
    const std::wstring open = Save(mine, "Open.vxd");
    CVexoDoc theirs;
    Fill(theirs);
    CTaskArray& tasks = theirs.GetProject(0)->Tasks;
    if (tasks.FieldFlags.empty()) tasks.InitFieldDefs();
    tasks.GetUserNameRef(TaskField::Name) = L"Work step";
    namedFilter(theirs, L"Late", L"Pour");
    namedFilter(theirs, L"Early", L"Dig");
    const std::wstring other = Save(theirs, "Other.vxd");

    struct Case {
        const char* what;
        std::function<bool(CVexoDoc&, const std::wstring&)> import;
        std::function<void(CVexoDoc&)> check;
    };
    const Case cases[] = {
        {"field settings", collection_import::ImportFieldSettingsFromFile,
         [](CVexoDoc& doc) { EXPECT_EQ(doc.GetProject(0)->Tasks.GetUserNameRef(TaskField::Name), L"Work step"); }},
        {"filters", collection_import::ImportFiltersFromFile,
         [](CVexoDoc& doc) {
             ASSERT_EQ(doc.NamedFilters.size(), 2u) << "the plan's own set gives way";
             EXPECT_EQ(doc.NamedFilters[0]->Name, L"Late");
             ASSERT_EQ(doc.NamedFilters[0]->GetSize(), 1);
             EXPECT_EQ(doc.NamedFilters[1]->Name, L"Early");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVexoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(open)) << ToUtf8(doc.LastLoadError);
        std::vector<uint8_t> before;
        SaveImage(doc, before);
        const int position = doc.UndoPosition;
        for (const std::wstring& bad : UnreadableDocuments(dir, other)) EXPECT_FALSE(c.import(doc, bad));
        EXPECT_EQ(doc.UndoPosition, position);
        ASSERT_TRUE(c.import(doc, other));
        EXPECT_EQ(doc.UndoPosition, position + 1);
        c.check(doc);
        doc.Undo(1);
        std::vector<uint8_t> undone;
        SaveImage(doc, undone);
        EXPECT_EQ(undone, before) << "one step takes it back";
        doc.OnCloseDocument();
    }
}

// Everything of a file at once, with each answer for every filled
// collection: the counts follow the answer as the single imports do, the
// filters, field names and views come in whatever the answers, and all of
// it is one step that one undo takes back to the saved bytes. A file that
// cannot be read asks nothing and changes nothing.
TEST_F(CollectionImportTest, EverythingOfAFileComesInAsOneStepAskingEachFilledCollection) {
    const std::wstring open = WriteOpen();
    std::wstring other;
    {
        CVexoDoc made;
        ASSERT_TRUE(made.OnOpenDocument(WriteOther()));
        CTaskArray& tasks = made.GetProject(0)->Tasks;
        if (tasks.FieldFlags.empty()) tasks.InitFieldDefs();
        tasks.GetUserNameRef(TaskField::Name) = L"Work step";
        auto set = std::make_unique<CQFilterArray>();
        set->Name = L"Late";
        made.NamedFilters.push_back(std::move(set));
        other = Save(made, "All.vxd");
    }
    CVexoDoc source;
    source.ReadOnly = true;
    ASSERT_TRUE(source.OnOpenDocument(other)) << ToUtf8(source.LastLoadError);
    const Kind kinds[] = {Kind::TaskPools, Kind::ResourcePools, Kind::SupplyPools,
                          Kind::Milestones, Kind::Calendars,    Kind::Places};

    for (Answer answer : {Answer::Replace, Answer::Append, Answer::Skip}) {
        SCOPED_TRACE(testing::Message() << "answer " << static_cast<int>(answer));
        CVexoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(open)) << ToUtf8(doc.LastLoadError);
        doc.ServerProjectId = 0;
        std::vector<uint8_t> before;
        SaveImage(doc, before);
        const int position = doc.UndoPosition;
        std::map<Kind, int> had;
        for (Kind kind : kinds) had[kind] = Count(doc, kind);

        std::multiset<Kind> asked;
        int viewsRun = 0;
        const auto ask = [&](Kind kind) {
            asked.insert(kind);
            return answer;
        };
        const auto views = [&] {
            ++viewsRun;
            // What the views bring is part of the same step.
            doc.KeyText = L"views of the file";
        };
        for (const std::wstring& bad : UnreadableDocuments(dir, other))
            EXPECT_FALSE(collection_import::ImportAllFromFile(doc, bad, ask, views)) << ToUtf8(bad);
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(viewsRun, 0);
        EXPECT_EQ(doc.UndoPosition, position);

        ASSERT_TRUE(collection_import::ImportAllFromFile(doc, other, ask, views));
        EXPECT_EQ(viewsRun, 1);
        EXPECT_EQ(asked, (std::multiset<Kind>(std::begin(kinds), std::end(kinds)))) << "each filled collection once";
        for (Kind kind : kinds) {
            const int merged = kind == Kind::Places ? 1 : 0;
            const int expected = answer == Answer::Replace  ? Count(source, kind)
                                 : answer == Answer::Append ? had[kind] + Count(source, kind) - merged
                                                            : had[kind];
            EXPECT_EQ(Count(doc, kind), expected) << "kind " << static_cast<int>(kind);
        }
        ASSERT_EQ(doc.NamedFilters.size(), 1u);
        EXPECT_EQ(doc.NamedFilters[0]->Name, L"Late");
        EXPECT_EQ(doc.GetProject(0)->Tasks.GetUserNameRef(TaskField::Name), L"Work step");
        EXPECT_EQ(doc.UndoPosition, position + 1) << "one step for all of it";
        EXPECT_FALSE(CVexoLockList::Instance().Holds(other));

        doc.Undo(1);
        std::vector<uint8_t> undone;
        SaveImage(doc, undone);
        EXPECT_EQ(undone, before) << "one undo takes everything back";
        doc.OnCloseDocument();
    }
    source.OnCloseDocument();
}

// Another file's project appended without its places: its tasks follow the
// plan's and land on none of the plan's places, not even one of the same
// code, which the plain append would give them; one step, one undo.
TEST_F(CollectionImportTest, AProjectAppendedWithoutPlacesLeavesThePlansPlacesAlone) {
    const std::wstring open = WriteOpen();
    std::wstring other;
    {
        CVexoDoc made;
        Fill(made);
        CProject* p = made.GetProject(0);
        auto* tie = static_cast<CTask*>(p->Tasks.NewElement());
        tie->Name = L"Tie";
        tie->Plan.Start = TIME::MakeTime(2026, 3, 9, 8);
        tie->Plan.Dur = 8 * 3600;
        p->Tasks.InsertTask(tie, nullptr, nullptr, false, false);
        // Place "A", as the plan's own first place.
        tie->SetPlace(static_cast<CPlace*>(made.GetPlaceArray().GetAt(0)), false);
        // An effort of no task on that place, its own.
        auto* effort = static_cast<CEffort*>(p->Efforts.NewElement());
        effort->EffortCode = L"Loose";
        effort->Place = static_cast<CPlace*>(made.GetPlaceArray().GetAt(0));
        p->Efforts.AddEffort(effort);
        other = Save(made, "Append.vxd");
    }
    struct Case {
        const char* what;
        std::function<bool(CVexoDoc&)> append;
        bool onPlace;
    };
    const Case cases[] = {
        {"plain append", [&](CVexoDoc& doc) { return doc.AppendProjectFile(other); }, true},
        {"without places", [&](CVexoDoc& doc) { return collection_import::AppendWithoutPlacesFromFile(doc, other); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVexoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(open)) << ToUtf8(doc.LastLoadError);
        std::vector<uint8_t> before;
        SaveImage(doc, before);
        const int position = doc.UndoPosition;
        auto* place = static_cast<CPlace*>(doc.GetPlaceArray().GetAt(0));
        const int onPlace = place->TaskList.GetSize();
        const int places = doc.GetPlaceArray().GetSize();
        ASSERT_TRUE(c.append(doc));
        CTaskArray& tasks = doc.GetProject(0)->Tasks;
        ASSERT_EQ(tasks.GetSize(), 3);
        auto* tie = static_cast<CTask*>(tasks.GetAt(2));
        EXPECT_EQ(tie->Name, L"Tie");
        EXPECT_EQ(tie->GetPlace() == place, c.onPlace);
        EXPECT_EQ(place->TaskList.GetSize(), onPlace + (c.onPlace ? 1 : 0));
        CEffort* loose = nullptr;
        for (CBaseData* d : doc.GetProject(0)->Efforts)
            if (static_cast<CEffort*>(d)->EffortCode == L"Loose") loose = static_cast<CEffort*>(d);
        ASSERT_NE(loose, nullptr);
        // Never the file's place, which went with the file.
        EXPECT_EQ(loose->Place, c.onPlace ? place : nullptr);
        EXPECT_EQ(doc.GetPlaceArray().GetSize(), places) << "no place comes with the project";
        EXPECT_EQ(doc.UndoPosition, position + 1);
        std::vector<uint8_t> after;
        SaveImage(doc, after);
        EXPECT_NE(after, before);
        doc.Undo(1);
        std::vector<uint8_t> undone;
        SaveImage(doc, undone);
        EXPECT_EQ(undone, before);
        doc.OnCloseDocument();
    }
    CVexoDoc multi;
    ASSERT_TRUE(multi.OnOpenDocument(open));
    multi.MultiProject = true;
    EXPECT_FALSE(collection_import::AppendWithoutPlacesFromFile(multi, other));
    multi.OnCloseDocument();
}

// The plain append: a week task of the other file on a place of its own
// lands on the plan's place of that code, whatever the two files' ids; on a
// place the plan lacks (whose id is that of another plan's place) it lands
// on none.
TEST_F(CollectionImportTest, AnAppendedWeekTaskFindsThePlansPlaceByCode) {
    const std::wstring open = WriteOpen();
    int planA = -1;
    {
        CVexoDoc plan;
        ASSERT_TRUE(plan.OnOpenDocument(open)) << ToUtf8(plan.LastLoadError);
        planA = plan.GetPlaceArray().GetAt(0)->Id;
        plan.OnCloseDocument();
    }
    std::wstring other;
    {
        CVexoDoc made;
        Fill(made);
        // Its A under another id, its B under the plan's id of A.
        auto* a = static_cast<CPlace*>(made.GetPlaceArray().GetAt(0));
        a->Id = planA + 50;
        auto* b = static_cast<CPlace*>(made.GetPlaceArray().NewElement());
        b->Code = L"B";
        b->Name = L"Block B";
        b->Id = planA;
        made.GetPlaceArray().AppendRoot(b);
        CProject* p = made.GetProject(0);
        auto* tie = static_cast<CTask*>(p->Tasks.NewElement());
        tie->Name = L"Tie";
        tie->Plan.Start = TIME::MakeTime(2026, 3, 9, 8);
        tie->Plan.Dur = 8 * 3600;
        p->Tasks.InsertTask(tie, nullptr, nullptr, false, false);
        for (auto [code, place] : {std::pair{L"OnA", a}, std::pair{L"OnB", b}}) {
            auto* w = static_cast<CWeekTask*>(p->WeekTasks.NewElement());
            w->Code = code;
            w->Task = tie;
            w->Place = place;
            w->PlaceId = place->Id;
            p->WeekTasks.Add(w);
            auto* e = static_cast<CEffort*>(p->Efforts.NewElement());
            e->EffortCode = code;
            e->Task = tie;
            e->Place = place;
            p->Efforts.AddEffort(e);
        }
        other = Save(made, "WeekOther.vxd");
    }
    CVexoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(open)) << ToUtf8(doc.LastLoadError);
    auto* planPlace = static_cast<CPlace*>(doc.GetPlaceArray().GetAt(0));
    ASSERT_EQ(planPlace->Code, L"A");
    ASSERT_TRUE(doc.AppendProjectFile(other));
    struct Case {
        const wchar_t* code;
        CPlace* place;
    };
    const Case cases[] = {{L"OnA", planPlace}, {L"OnB", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.code));
        CWeekTask* found = nullptr;
        for (CBaseData* d : doc.GetProject(0)->WeekTasks) {
            auto* w = static_cast<CWeekTask*>(d);
            if (w->Code == c.code) found = w;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetPlace(), c.place);
        // An effort on a place of its own takes this plan's place too: the
        // other file's place goes with the file.
        CEffort* effort = nullptr;
        for (CBaseData* d : doc.GetProject(0)->Efforts) {
            auto* e = static_cast<CEffort*>(d);
            if (e->EffortCode == c.code) effort = e;
        }
        ASSERT_NE(effort, nullptr);
        EXPECT_EQ(effort->Place, c.place);
    }
    // As saved and read again.
    const std::wstring path = dir.File("Appended.vxd");
    ASSERT_TRUE(doc.DoSave(&path, true));
    doc.OnCloseDocument();
    CVexoDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path)) << ToUtf8(again.LastLoadError);
    auto* againPlace = static_cast<CPlace*>(again.GetPlaceArray().GetAt(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.code));
        int hits = 0;
        for (CBaseData* d : again.GetProject(0)->WeekTasks) {
            auto* w = static_cast<CWeekTask*>(d);
            if (w->Code != c.code) continue;
            ++hits;
            EXPECT_EQ(w->GetPlace(), c.place ? againPlace : nullptr);
        }
        EXPECT_EQ(hits, 1);
    }
    again.OnCloseDocument();
}

// Not a document file, a missing path, a file cut short, the document
// itself: the loader says why, nothing is asked, changed or recorded.
TEST_F(CollectionImportTest, AFileThatCannotBeReadChangesNothing) {
    const std::wstring open = WriteOpen();
    const std::wstring other = WriteOther();
    CVexoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(open)) << ToUtf8(doc.LastLoadError);
    std::vector<uint8_t> before;
    SaveImage(doc, before);
    const int position = doc.UndoPosition;
    for (const std::wstring& bad : UnreadableDocuments(dir, other)) {
        for (Kind kind : {Kind::TaskPools, Kind::Calendars}) {
            SCOPED_TRACE(ToUtf8(bad));
            const size_t told = host.shown.size();
            int asked = 0;
            EXPECT_FALSE(collection_import::ImportFromFile(doc, bad, kind, [&] {
                ++asked;
                return Answer::Replace;
            }));
            EXPECT_EQ(asked, 0);
            EXPECT_EQ(host.shown.size(), told + 1) << "the read says why";
            std::vector<uint8_t> now;
            SaveImage(doc, now);
            EXPECT_EQ(now, before);
            EXPECT_EQ(doc.UndoPosition, position);
        }
    }
    EXPECT_FALSE(collection_import::ImportFrom(doc, doc, Kind::TaskPools, [] { return Answer::Replace; }));
    doc.ReadOnly = true;
    EXPECT_FALSE(collection_import::ImportFromFile(doc, other, Kind::TaskPools, [] { return Answer::Replace; }));
    EXPECT_EQ(doc.UndoPosition, position);
    doc.OnCloseDocument();
}

}  // namespace
}  // namespace lumora::test
