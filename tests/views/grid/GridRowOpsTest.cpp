// The row operations on the sample site (two buildings, three floors each,
// three task pools on every floor): links from rows and from the tasks of
// pools and places, the pools' values pushed into their tasks, tasks made
// and removed with pools and places, places split and outlines rebuilt.
// Each change is one undo step that gives the document's bytes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/SampleProject.h"
#include "document/UndoFixture.h"
#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/records/Styles.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "views/CommandIds.h"
#include "views/CommandTable.h"
#include "views/ValueQuestions.h"
#include "model/schedule/resources/Target.h"
#include "views/grid/GridRow.h"
#include "views/grid/GridFind.h"
#include "views/grid/GridClipboard.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/TableExchange.h"

namespace lumora::test {
namespace {

// Answers message boxes with a scripted button, noting their texts.
class Answers : public IMessageHost {
public:
    Answers() : m_before(&MessageHost()) { SetMessageHost(this); }
    ~Answers() override { SetMessageHost(m_before); }
    MessageReply Show(const MessageRequest& request) override {
        texts.push_back(request.text);
        MessageReply reply;
        reply.button = button;
        return reply;
    }
    std::vector<std::wstring> texts;
    int button = Msg::IdOk;

private:
    IMessageHost* m_before;
};

struct RowOps : ::testing::Test {
    void SetUp() override {
        BuildSampleProject(doc);
        frame.Attach(doc);
        // Most cases start from tasks without links.
        CBaseDataPtrArray all;
        for (CBaseData* d : project()->Tasks) all.Append(d);
        project()->Links.RemoveLinksBetween(all);
        doc.RecalcAll();
        doc.ClearUndoStack();
    }
    // A table of that data type with one row per element, in collection
    // order, and the given rows selected.
    CGridTable& Table(int type, const std::vector<int>& selected = {}) {
        bound = std::make_unique<BoundTable>(doc, type);
        CGridTable& t = bound->table;
        bound->AddAllRows();
        t.CalcPageRows(true, 1.0f, 0);
        Select(selected);
        return t;
    }
    void Select(const std::vector<int>& rows) {
        CGridTable& t = bound->table;
        for (int r = 0; r < t.GetRowCount(); ++r) t.GetRow(r)->Marked = 0;
        if (rows.empty()) {
            t.Selection = {-1, -1, -1, -1};
            t.CurrentRow = -1;
            return;
        }
        t.CurrentRow = rows.front();
        t.Selection = {1, rows.front(), 1, rows.front()};
        for (int r : rows) t.GetRow(r)->Marked = 1;
    }
    CProject* project() { return doc.GetProject(0); }
    CTask* task(int i) { return project()->Tasks.GetTask(i); }
    CTask* Named(const std::wstring& name) {
        for (CBaseData* d : project()->Tasks)
            if (static_cast<CTask*>(d)->Name == name) return static_cast<CTask*>(d);
        return nullptr;
    }
    CPlace* PlaceCoded(const std::wstring& code) {
        for (CBaseData* d : doc.GetPlaceArray())
            if (static_cast<CPlace*>(d)->Code == code) return static_cast<CPlace*>(d);
        return nullptr;
    }
    int RowOf(CBaseData* e) { return bound->table.FindRowOfObject(e); }
    std::vector<std::wstring> LinkTexts() {
        std::vector<std::wstring> out;
        for (CBaseData* d : project()->Links) {
            auto* l = static_cast<CLink*>(d);
            out.push_back(l->Pred->Name + L">" + l->Succ->Name + L":" + std::to_wstring(l->Type));
        }
        return out;
    }
    void AddLink(CTask* a, CTask* b) {
        auto* l = static_cast<CLink*>(project()->Links.NewElement());
        l->Pred = a;
        l->Succ = b;
        l->Type = LinkType::FinishStart;
        ASSERT_TRUE(project()->AddLink(l));
    }
    // The saved bytes of the scheduled document.
    DocumentImage Bytes() {
        doc.RecalcAll();
        return Canonical(doc);
    }
    // One step since the start, and one Undo gives the bytes back.
    void ExpectOneStepBackTo(const DocumentImage& before) {
        EXPECT_EQ(doc.UndoStack.size(), 1u);
        ASSERT_EQ(doc.Undo(), 1);
        EXPECT_EQ(Bytes(), before);
    }

    PinnedClock clock;
    TableSettingsGuard settings;
    FrameStandIn frame;
    CVexoDoc doc;
    std::unique_ptr<BoundTable> bound;
    Answers answers;
};

const std::wstring kFs = L":2";

TEST_F(RowOps, ThreeTaskRowsAreLinkedOneAfterAnotherInOneStep) {
    CGridTable& t = Table(DataType::Task);
    // On three floors: no two of them are place neighbours.
    CTask *a = Named(L"Formwork A1"), *b = Named(L"Reinforcement A2"), *c = Named(L"Concrete A3");
    Select({RowOf(a), RowOf(b), RowOf(c)});
    const auto before = Bytes();
    ASSERT_TRUE(t.OnTableCommand(33174));
    EXPECT_EQ(LinkTexts(), (std::vector<std::wstring>{L"Formwork A1>Reinforcement A2" + kFs,
                                                      L"Reinforcement A2>Concrete A3" + kFs}));
    EXPECT_TRUE(answers.texts.empty());
    ExpectOneStepBackTo(before);
    EXPECT_TRUE(project()->Links.IsEmpty());
}

TEST_F(RowOps, LinkTypesOfTheCommands) {
    struct Case {
        int id, type;
    };
    for (Case c : {Case{33173, 2}, {33174, 2}, {33175, 3}, {33176, 1}, {33754, 4}}) {
        SCOPED_TRACE(c.id);
        CGridTable& t = Table(DataType::Task);
        Select({RowOf(Named(L"Formwork B1")), RowOf(Named(L"Formwork B2"))});
        ASSERT_TRUE(t.OnTableCommand(c.id));
        ASSERT_EQ(project()->Links.GetSize(), 1);
        EXPECT_EQ(project()->Links.GetLink(0)->Type, c.type);
        doc.Undo();
    }
}

TEST_F(RowOps, RowsAlreadyLinkedAreRefusedAndALoopKeepsTheOtherLinks) {
    CTask *a = Named(L"Formwork A1"), *b = Named(L"Reinforcement A2"), *c = Named(L"Concrete A3");
    // B and C linked (through a task between them): message, no link.
    AddLink(b, Named(L"Formwork B3"));
    AddLink(Named(L"Formwork B3"), c);
    doc.ClearUndoStack();
    CGridTable& t = Table(DataType::Task, {});
    Select({RowOf(a), RowOf(b), RowOf(c)});
    const auto links = LinkTexts();
    EXPECT_FALSE(LinkSelectedRows(t, 2));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], LoadResString(34298));
    EXPECT_EQ(LinkTexts(), links);
    EXPECT_TRUE(doc.UndoStack.empty());

    // C before A closes a loop with A > B > C: that link alone is refused.
    project()->Links.RemoveAll();
    project()->BuildTaskLinks(nullptr);
    AddLink(c, a);
    doc.ClearUndoStack();
    answers.texts.clear();
    Select({RowOf(a), RowOf(b), RowOf(c)});
    EXPECT_TRUE(LinkSelectedRows(t, 2));
    EXPECT_EQ(LinkTexts(), (std::vector<std::wstring>{L"Concrete A3>Formwork A1" + kFs,
                                                      L"Formwork A1>Reinforcement A2" + kFs}));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0].rfind(LoadResString(622), 0), 0u) << "the loop message";
    EXPECT_EQ(doc.UndoStack.size(), 1u);
}

TEST_F(RowOps, APlaceLinksItsTasksAndASummaryIsFollowedByItsSubTasksWithoutALink) {
    CPlace* a1 = PlaceCoded(L"A1");
    ASSERT_TRUE(a1);
    // A summary with two sub-tasks on the same floor.
    CTask* fw = Named(L"Formwork A1");
    auto* s1 = static_cast<CTask*>(project()->Tasks.NewElement());
    auto* s2 = static_cast<CTask*>(project()->Tasks.NewElement());
    s1->Name = L"S1";
    s2->Name = L"S2";
    for (CTask* s : {s1, s2}) {
        s->Parent = fw;
        project()->Tasks.InsertTask(s, nullptr, nullptr, false, false);
        s->SetPlace(a1, false);
    }
    project()->Tasks.RenumberOutline();
    doc.ClearUndoStack();
    CGridTable& t = Table(DataType::Place);
    Select({RowOf(a1)});
    const auto before = Bytes();
    ASSERT_TRUE(t.OnTableCommand(33174));
    EXPECT_EQ(LinkTexts(), (std::vector<std::wstring>{L"S1>S2" + kFs, L"S2>Reinforcement A1" + kFs,
                                                      L"Reinforcement A1>Concrete A1" + kFs}));
    ExpectOneStepBackTo(before);
}

TEST_F(RowOps, RemoveAllUnlinkAndChainTakeTheirLinks) {
    CTask *a = Named(L"Formwork A1"), *b = Named(L"Reinforcement A1"), *c = Named(L"Concrete A1"),
          *d = Named(L"Formwork A2");
    auto reset = [&] {
        project()->Links.RemoveAll();
        project()->BuildTaskLinks(nullptr);
        AddLink(a, b);
        AddLink(b, c);
        AddLink(c, d);
        doc.ClearUndoStack();
    };
    struct Case {
        const char* what;
        int id;
        std::vector<CTask*> rows;
        std::vector<std::wstring> left;
    };
    const Case cases[] = {
        // One task: its links (and its sub-tasks').
        {"remove all, one row", 34470, {b}, {L"Concrete A1>Formwork A2" + kFs}},
        // Two tasks: what touches either of them.
        {"remove all, two rows", 34470, {a, d}, {L"Reinforcement A1>Concrete A1" + kFs}},
        // Unlink two tasks: only the link between them.
        {"unlink two rows", 33177, {b, c},
         {L"Formwork A1>Reinforcement A1" + kFs, L"Concrete A1>Formwork A2" + kFs}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        reset();
        CGridTable& t = Table(DataType::Task);
        std::vector<int> rows;
        for (CTask* x : k.rows) rows.push_back(RowOf(x));
        Select(rows);
        const auto before = Bytes();
        ASSERT_TRUE(t.OnTableCommand(k.id));
        EXPECT_EQ(LinkTexts(), k.left);
        ExpectOneStepBackTo(before);
    }
}

TEST_F(RowOps, ChainingSubTasksLinksEachToItsNextSibling) {
    CTask* top = Named(L"Formwork A1");
    std::vector<CTask*> subs;
    for (const wchar_t* name : {L"S1", L"S2", L"S3"}) {
        auto* s = static_cast<CTask*>(project()->Tasks.NewElement());
        s->Name = name;
        s->Parent = top;
        project()->Tasks.InsertTask(s, nullptr, nullptr, false, false);
        subs.push_back(s);
    }
    project()->Tasks.RenumberOutline();
    doc.ClearUndoStack();
    CGridTable& t = Table(DataType::Task);
    Select({RowOf(top)});
    const auto before = Bytes();
    ASSERT_TRUE(t.OnTableCommand(34273));
    EXPECT_EQ(LinkTexts(), (std::vector<std::wstring>{L"S1>S2" + kFs, L"S2>S3" + kFs}));
    // Again: the same chain, not a second one.
    ASSERT_TRUE(t.OnTableCommand(34273));
    EXPECT_EQ(LinkTexts(), (std::vector<std::wstring>{L"S1>S2" + kFs, L"S2>S3" + kFs}));
    ExpectOneStepBackTo(before);
}

// --- Pools ---

CTaskPool* Pool(CVexoDoc& doc, const std::wstring& name) {
    for (CBaseData* d : doc.TaskPools())
        if (static_cast<CTaskPool*>(d)->Name == name) return static_cast<CTaskPool*>(d);
    return nullptr;
}

TEST_F(RowOps, InheritMatchesPoolNamesWithoutCaseAndSetValueOnlyExactly) {
    // A second pool whose name differs only in case owns Concrete A1.
    auto* upper = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
    upper->Name = L"CONCRETE";
    upper->Code = L"CX";
    doc.TaskPools().Add(upper);
    Named(L"Concrete A1")->SetTaskPool(upper);
    Named(L"Concrete A1")->Code = L"CX";
    CTaskPool* concrete = Pool(doc, L"Concrete");
    concrete->Unit = L"m3";
    concrete->DefaultDur = CPeriod(5 * 28800);
    doc.ClearUndoStack();

    CGridTable& t = Table(DataType::TaskPool);
    Select({RowOf(concrete)});
    auto before = Bytes();
    ASSERT_TRUE(t.OnTableCommand(33758));
    EXPECT_EQ(Named(L"Concrete A1")->Extra().Unit, L"m3") << "inherit: the name without case";
    EXPECT_EQ(Named(L"Concrete B3")->Extra().Unit, L"m3");
    EXPECT_EQ(Named(L"Formwork A1")->Extra().Unit, L"");
    ExpectOneStepBackTo(before);

    // Set value from the DefaultDur column: the tasks' PlanDur.
    doc.ClearUndoStack();
    CGridTable& t2 = Table(DataType::TaskPool);
    CGridColumnArray& set = t2.GetColumns();
    set.RemoveAll();
    set.AddColumn(&doc.TaskPools(), 0, 40);
    set.AddColumn(&doc.TaskPools(), 336, 80);
    t2.CurrentColumn = 1;
    Select({RowOf(concrete)});
    before = Bytes();
    const int64_t upperDur = Named(L"Concrete A1")->Plan.Dur;
    ASSERT_TRUE(t2.OnTableCommand(34105));
    EXPECT_EQ(Named(L"Concrete B3")->Plan.Dur, 5 * 28800) << "DefaultDur writes PlanDur";
    EXPECT_EQ(Named(L"Concrete A1")->Plan.Dur, upperDur) << "set-value: the exact name";
    EXPECT_EQ(Named(L"Formwork B3")->Plan.Dur, 3 * 28800);
    ExpectOneStepBackTo(before);
}

TEST_F(RowOps, InheritInADocumentOfTwoProjectsIsOneStepOverBoth) {
    auto* second = new CProject;
    doc.AddProject(second);
    auto* extra = static_cast<CTask*>(second->Tasks.NewElement());
    second->Tasks.AppendRoot(extra);
    extra->Name = L"Elsewhere";
    extra->SetTaskPool(Pool(doc, L"Concrete"));
    doc.ClearUndoStack();
    Pool(doc, L"Concrete")->Unit = L"m3";
    CGridTable& t = Table(DataType::TaskPool);
    Select({RowOf(Pool(doc, L"Concrete"))});
    const auto before = Bytes();
    ASSERT_TRUE(InheritPoolValues(t));
    EXPECT_EQ(extra->Extra().Unit, L"m3");
    EXPECT_EQ(Named(L"Concrete A2")->Extra().Unit, L"m3");
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_EQ(doc.Undo(), 1) << (answers.texts.empty() ? L"" : answers.texts.back());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(RowOps, AddingTasksFromAPoolWithSubPoolsMirrorsItsOutlineOnYes) {
    CTaskPool* concrete = Pool(doc, L"Concrete");
    std::vector<CTaskPool*> subs;
    for (const wchar_t* name : {L"Walls", L"Slab", L"Columns"}) {
        auto* p = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        p->Name = name;
        p->Parent = subs.size() == 2 ? subs[1] : concrete;
        doc.TaskPools().Insert(p, nullptr, nullptr, false);
        subs.push_back(p);
    }
    doc.TaskPools().RenumberOutline();
    doc.ClearUndoStack();
    const int before = project()->Tasks.GetSize();
    struct Case {
        int answer;
        std::vector<std::wstring> made;  // name:level
    };
    const Case cases[] = {
        {Msg::IdYes, {L"Concrete:0", L"Walls:1", L"Slab:1", L"Columns:2"}},
        {Msg::IdNo, {L"Concrete:0"}},
        {Msg::IdCancel, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        doc.ClearUndoStack();
        CGridTable& t = Table(DataType::TaskPool);
        Select({RowOf(concrete)});
        answers.button = c.answer;
        answers.texts.clear();
        const auto bytes = Bytes();
        t.OnTableCommand(34401);
        EXPECT_EQ(answers.texts.size(), 1u) << "asked";
        std::vector<std::wstring> made;
        project()->Tasks.ForEachInOutline([&](CBaseHier* h) {
            if (h->Index >= before) made.push_back(static_cast<CTask*>(h)->Name + L":" + std::to_wstring(h->Level));
        });
        EXPECT_EQ(made, c.made);
        for (CBaseData* d : project()->Tasks) {
            if (d->Index >= before) {
                EXPECT_EQ(static_cast<CTask*>(d)->GetPlace(), nullptr);
            }
        }
        if (!c.made.empty()) ExpectOneStepBackTo(bytes);
        else EXPECT_TRUE(doc.UndoStack.empty());
    }
    // Two pools: no question, one flat task each in row order.
    CGridTable& t = Table(DataType::TaskPool);
    Select({RowOf(Pool(doc, L"Formwork")), RowOf(Pool(doc, L"Reinforcement"))});
    answers.texts.clear();
    ASSERT_TRUE(t.OnTableCommand(34401));
    EXPECT_TRUE(answers.texts.empty());
    ASSERT_EQ(project()->Tasks.GetSize(), before + 2);
    EXPECT_EQ(project()->Tasks.GetTask(before)->Name, L"Formwork");
    EXPECT_EQ(project()->Tasks.GetTask(before + 1)->Name, L"Reinforcement");
}

TEST_F(RowOps, RemovingThePoolsOrThePlacesTasksLeavesTheOthers) {
    CPlace* a = PlaceCoded(L"A");
    CPlace* a1 = PlaceCoded(L"A1");
    ASSERT_TRUE(a && a1);
    // A task on the building itself.
    auto* onBuilding = static_cast<CTask*>(project()->Tasks.NewElement());
    onBuilding->Name = L"Site set-up";
    project()->Tasks.AppendRoot(onBuilding);
    onBuilding->SetPlace(a, false);
    doc.ClearUndoStack();
    {
        CGridTable& t = Table(DataType::Place, {});
        Select({RowOf(a)});
        const auto before = Bytes();
        ASSERT_TRUE(t.OnTableCommand(34289));
        EXPECT_EQ(Named(L"Site set-up"), nullptr);
        EXPECT_NE(Named(L"Formwork A1"), nullptr) << "the sub-places' tasks stay";
        ExpectOneStepBackTo(before);
    }
    doc.ClearUndoStack();
    {
        CGridTable& t = Table(DataType::TaskPool);
        Select({RowOf(Pool(doc, L"Reinforcement"))});
        const auto before = Bytes();
        ASSERT_TRUE(t.OnTableCommand(34290));
        EXPECT_EQ(project()->Tasks.GetSize(), 13);
        for (CBaseData* d : project()->Tasks) EXPECT_NE(static_cast<CTask*>(d)->Code, L"RE");
        ExpectOneStepBackTo(before);
    }
}

// --- Places and outlines ---

TEST_F(RowOps, SplittingAFloorInThreeGivesEachTaskThreeThirds) {
    CPlace* a1 = PlaceCoded(L"A1");
    ASSERT_TRUE(a1);
    CGridTable& t = Table(DataType::Place);
    Select({RowOf(a1)});
    const auto before = Bytes();
    ASSERT_TRUE(SplitSelectedPlaces(t, L"3", true));
    std::vector<std::wstring> codes;
    for (CBaseHier* h = a1->FirstChild; h; h = h->NextSibling()) {
        auto* p = static_cast<CPlace*>(h);
        codes.push_back(p->Code + L"/" + p->Name);
    }
    EXPECT_EQ(codes, (std::vector<std::wstring>{L"1/1", L"2/2", L"3/3"}));
    for (const wchar_t* name : {L"Formwork A1", L"Reinforcement A1", L"Concrete A1"}) {
        SCOPED_TRACE(name);
        CTask* task = Named(name);
        ASSERT_TRUE(task);
        int n = 0;
        task->ForEachChild([&](CTask* sub) {
            ++n;
            EXPECT_NEAR(sub->Plan.Amount, 100.0 / 3, 1e-6);
            EXPECT_EQ(sub->GetPlace() ? sub->GetPlace()->Parent : nullptr, a1);
        });
        EXPECT_EQ(n, 3);
    }
    EXPECT_FALSE(Named(L"Formwork A2")->HasChildren());
    ExpectOneStepBackTo(before);
}

TEST_F(RowOps, ASplitCountOutsideOneTo999ChangesNothingAndSaysSo) {
    CPlace* a1 = PlaceCoded(L"A1");
    CGridTable& t = Table(DataType::Place);
    Select({RowOf(a1)});
    const auto before = Bytes();
    for (const wchar_t* text : {L"abc", L"0", L"-5", L"1e9", L"2.5", L"", L"1000"}) {
        SCOPED_TRACE(text);
        answers.texts.clear();
        EXPECT_FALSE(SplitSelectedPlaces(t, text, true));
        EXPECT_EQ(answers.texts.size(), 1u);
        EXPECT_TRUE(doc.UndoStack.empty());
        EXPECT_EQ(Bytes(), before);
    }
    EXPECT_TRUE(SplitSelectedPlaces(t, L" 999 ", false)) << "the largest count";
    EXPECT_EQ(doc.GetPlaceArray().GetSize(), 8 + 999);
}

TEST_F(RowOps, OneSummaryPerPlaceNamedByItsPathAndOneUndoGivesTheOutlineBack) {
    CGridTable& t = Table(DataType::Place);
    const auto before = Bytes();
    ASSERT_TRUE(t.OnTableCommand(34296));
    std::vector<std::wstring> roots;
    for (CBaseHier* r = project()->Tasks.FirstRoot; r; r = r->NextSibling()) {
        auto* s = static_cast<CTask*>(r);
        int children = 0;
        s->ForEachChild([&](CTask* c) {
            ++children;
            EXPECT_TRUE(c->GetPlace() && c->Name.find(c->GetPlace()->Code) != std::wstring::npos) << c->Name;
        });
        EXPECT_EQ(children, 3) << s->Name;
        EXPECT_EQ(s->GetPlace(), nullptr) << "a summary takes no place";
        roots.push_back(s->Name);
    }
    EXPECT_EQ(roots, (std::vector<std::wstring>{L"Building A>Floor 1", L"Building A>Floor 2", L"Building A>Floor 3",
                                                L"Building B>Floor 1", L"Building B>Floor 2", L"Building B>Floor 3"}));
    ExpectOneStepBackTo(before);
}

TEST_F(RowOps, SummariesMadeAgainReplaceTheOldOnesAndOneUndoGivesThemBack) {
    // Linked leaves under summaries: the step holds the summaries that go,
    // the new ones and the links, not only the outline.
    AddLink(Named(L"Formwork A1"), Named(L"Reinforcement A2"));
    AddLink(Named(L"Formwork B1"), Named(L"Formwork B2"));
    ASSERT_TRUE(Table(DataType::Place).OnTableCommand(34296));
    doc.ClearUndoStack();
    const int tasks = project()->Tasks.GetSize();
    std::vector<int> oldSummaries;
    for (CBaseHier* r = project()->Tasks.FirstRoot; r; r = r->NextSibling()) oldSummaries.push_back(r->Id);
    const auto before = Bytes();
    ASSERT_TRUE(Table(DataType::Place).OnTableCommand(34296));
    EXPECT_EQ(project()->Tasks.GetSize(), tasks) << "the old summaries go";
    for (int id : oldSummaries) EXPECT_EQ(project()->Tasks.FindById(id), nullptr) << id;
    EXPECT_EQ(LinkTexts(), (std::vector<std::wstring>{L"Formwork A1>Reinforcement A2" + kFs, L"Formwork B1>Formwork B2" + kFs}));
    ExpectOneStepBackTo(before);
    for (int id : oldSummaries) EXPECT_NE(project()->Tasks.FindById(id), nullptr) << id;
}

TEST_F(RowOps, OneSummaryPerColumnValueGroupsWithoutCase) {
    for (const wchar_t* name : {L"Formwork A1", L"Formwork A2", L"Concrete B3"}) Named(name)->ExtraForWrite().Unit = L"m2";
    Named(L"Concrete B3")->ExtraForWrite().Unit = L"M2";
    doc.ClearUndoStack();
    CGridTable& t = Table(DataType::Task);
    CGridColumnArray& set = t.GetColumns();
    set.RemoveAll();
    set.AddColumn(&project()->Tasks, 0, 40);
    set.AddColumn(&project()->Tasks, TaskField::Unit, 80);
    t.CurrentColumn = 1;
    const auto before = Bytes();
    ASSERT_TRUE(t.OnTableCommand(34297));
    std::vector<std::wstring> roots;
    for (CBaseHier* r = project()->Tasks.FirstRoot; r; r = r->NextSibling()) {
        int n = 0;
        static_cast<CTask*>(r)->ForEachChild([&](CTask*) { ++n; });
        roots.push_back(static_cast<CTask*>(r)->Name + L":" + std::to_wstring(n));
    }
    EXPECT_EQ(roots, (std::vector<std::wstring>{L"m2:3", L":15"}));
    ExpectOneStepBackTo(before);
}

TEST_F(RowOps, TheOutlineFromTwoGroupingKeysNumbersHeadingsAndRows) {
    CGridTable& t = Table(DataType::Task);
    // Rows as a grouping by building and floor would give them: A, A1 with
    // two tasks, then B with one floor of one task.
    t.Rows().RemoveAll();
    auto heading = [&](int level, std::vector<std::wstring> texts) {
        CGridRow* row = t.AddRow(nullptr);
        row->Group = std::make_unique<CGroup>();
        row->Group->SetLevel(level);
        for (size_t i = 0; i < texts.size(); ++i) row->Group->Texts[i] = texts[i];
    };
    heading(0, {L"A"});
    heading(1, {L"A", L"1"});
    t.AddRow(Named(L"Formwork A1"));
    t.AddRow(Named(L"Reinforcement A1"));
    heading(0, {L"B"});
    heading(1, {L"B", L"1"});
    t.AddRow(Named(L"Formwork B1"));
    const int before = project()->Tasks.GetSize();
    ASSERT_TRUE(t.OnTableCommand(34043));
    std::vector<std::wstring> numbers;
    project()->Tasks.ForEachInOutline([&](CBaseHier* h) {
        if (h->Index >= before || h->HasChildren() || h->Level > 0)
            numbers.push_back(static_cast<CTask*>(h)->Name + L"=" + h->OutlineNumber);
    });
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"A=1", L"A:1=1.1", L"Formwork A1=1.1.1", L"Reinforcement A1=1.1.2",
                                                  L"B=2", L"B:1=2.1", L"Formwork B1=2.1.1"}));
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    for (const CQGroup& key : t.GetLayout().Keys) EXPECT_FALSE(key.InUse());
}

TEST_F(RowOps, UpdateHandlersFollowTheDocumentAndTheTable) {
    CGridTable& tasks = Table(DataType::Task);
    CCmdUI ui;
    ASSERT_TRUE(tasks.OnUpdateTableCommand(33174, ui));
    EXPECT_TRUE(ui.Enabled);
    ASSERT_TRUE(tasks.OnUpdateTableCommand(34043, ui));
    EXPECT_FALSE(ui.Enabled) << "not grouped";
    ASSERT_TRUE(tasks.OnUpdateTableCommand(34105, ui));
    EXPECT_FALSE(ui.Enabled) << "not a pool table";
    CGridTable& places = Table(DataType::Place);
    places.CurrentRow = RowOf(PlaceCoded(L"A"));
    ASSERT_TRUE(places.OnUpdateTableCommand(34284, ui));
    EXPECT_FALSE(ui.Enabled) << "a building has floors";
    places.CurrentRow = RowOf(PlaceCoded(L"A1"));
    ASSERT_TRUE(places.OnUpdateTableCommand(34284, ui));
    EXPECT_TRUE(ui.Enabled);
    ASSERT_TRUE(places.OnUpdateTableCommand(33177, ui));
    EXPECT_FALSE(ui.Enabled) << "unlink is the task table's";
    doc.MultiProject = true;
    ASSERT_TRUE(places.OnUpdateTableCommand(34296, ui));
    EXPECT_FALSE(ui.Enabled) << "multi-project";
    doc.MultiProject = false;
}

TEST_F(RowOps, MapCommandsReachThePartsMapWhileARowIsCurrent) {
    CGridTable& tasks = Table(DataType::Task);
    CCmdUI ui;
    ASSERT_TRUE(tasks.OnUpdateTableCommand(33162, ui));
    EXPECT_FALSE(ui.Enabled) << "the part has no map";
    bound->part.hasMap = true;
    ASSERT_TRUE(tasks.OnUpdateTableCommand(33163, ui));
    EXPECT_FALSE(ui.Enabled) << "no current row";
    Select({2});
    for (int id : {33162, 33163, 33164}) {
        ASSERT_TRUE(tasks.OnUpdateTableCommand(id, ui));
        EXPECT_TRUE(ui.Enabled) << id;
        EXPECT_TRUE(tasks.OnTableCommand(id));
    }
    EXPECT_EQ(bound->part.mapShows, 1);
    EXPECT_EQ(bound->part.geocodes, 2);
    EXPECT_TRUE(doc.UndoStack.empty()) << "showing the map changes nothing";
}

// --- Targets ---

// The target question answered with a name and its option, or cancelled.
struct ScriptedTarget : IValueDialogs {
    ScriptedTarget() : before(ValueDialogs()) { SetValueDialogs(this); }
    ~ScriptedTarget() override { SetValueDialogs(before); }
    bool AskValue(CValueQuestion& q) override {
        questions.push_back({q.Caption, q.Prompt});
        if (typed.empty()) return false;
        q.Value = typed;
        return true;
    }
    bool EditText(wxWindow*, const std::wstring&, std::wstring&) override { return false; }
    bool AskBetween(CBetweenQuestion&) override { return false; }
    bool AskDateTime(wxWindow*, const std::wstring&, TimeValue&) override { return false; }
    bool AskPeriod(wxWindow*, TimeValue&, TimeValue&) override { return false; }
    bool EditValues(wxWindow*, std::vector<std::wstring>*, std::wstring*, const wxFont*) override { return false; }
    bool AskTarget(CTargetQuestion& q) override {
        ++asked;
        offeredOption = q.Option;
        offeredName = q.Name;
        if (name.empty()) return false;
        q.Name = name;
        q.Option = option;
        return true;
    }
    IValueDialogs* before;
    // The captions and prompts of the value questions asked.
    std::vector<std::pair<std::wstring, std::wstring>> questions;
    std::wstring name;
    // The answer of a value question; empty: cancelled.
    std::wstring typed;
    bool option = true;
    bool offeredOption = false;
    std::wstring offeredName;
    int asked = 0;
};

TEST_F(RowOps, StoringTargetsTwiceKeepsTheCostsAndUpdatesTheItem) {
    CTask* task = Named(L"Formwork A1");
    task->Plan.CostType[2] = 40;
    task->Plan.IncomeType[1] = 70;
    ScriptedTarget dialogs;
    dialogs.name = L"Baseline";
    CGridTable& t = Table(DataType::Task);
    Select({RowOf(task)});
    // No target set yet: the menu's entry is off, and the operation asks
    // for one (offered as the current one).
    CCmdUI ui;
    ASSERT_TRUE(t.OnUpdateTableCommand(12202, ui));
    EXPECT_FALSE(ui.Enabled);
    ASSERT_TRUE(StoreTargets(t, true));
    EXPECT_EQ(dialogs.asked, 1);
    EXPECT_TRUE(dialogs.offeredOption);
    EXPECT_EQ(dialogs.offeredName, L"Target 1") << "the first target's proposed name";
    CTgtArray& targets = project()->Targets;
    ASSERT_EQ(targets.GetSize(), 1);
    const double cost = task->Tgt().CostType[2], income = task->Tgt().IncomeType[1];
    EXPECT_GT(cost, 0) << "a cost to double";
    EXPECT_EQ(cost, task->Plan.CostType[2]);
    EXPECT_EQ(income, task->Plan.IncomeType[1]);
    ASSERT_NE(targets.FindTaskTarget(0, task->Id), nullptr);
    const auto once = Bytes();
    // Again: the same targets, not twice the costs.
    ASSERT_TRUE(t.OnTableCommand(12202));
    EXPECT_EQ(task->Tgt().CostType[2], cost);
    EXPECT_EQ(task->Tgt().IncomeType[1], income);
    EXPECT_EQ(Bytes(), once);
    // A changed plan updates the task's item of the current set.
    task->Plan.Amount = 250;
    doc.RecalcAll();
    ASSERT_TRUE(t.OnTableCommand(12202));
    EXPECT_EQ(targets.FindTaskTarget(0, task->Id)->Values.Amount, 250);
    EXPECT_EQ(targets.TaskItems.GetSize(), 1) << "the item updated, not a second one";
}

TEST_F(RowOps, DeletingTheLastCurrentSetClearsTheTasksTargets) {
    project()->Targets.AddTarget(L"Baseline", true);
    doc.ClearUndoStack();
    CGridTable& t = Table(DataType::Task);
    ASSERT_TRUE(t.OnTableCommand(12201));
    ASSERT_TRUE(Named(L"Concrete B3")->HasTgt());
    doc.ClearUndoStack();
    const auto before = Bytes();
    // No keeps everything.
    answers.button = Msg::IdNo;
    EXPECT_FALSE(DeleteTargetSet(t, 0));
    EXPECT_EQ(project()->Targets.GetSize(), 1);
    answers.button = Msg::IdYes;
    ASSERT_TRUE(t.OnTableCommand(12600));
    EXPECT_EQ(project()->Targets.GetSize(), 0);
    for (CBaseData* d : project()->Tasks) EXPECT_TRUE(static_cast<CTask*>(d)->Tgt().IsZero());
    ExpectOneStepBackTo(before);
}

TEST_F(RowOps, ATargetSetOutsideTheListChangesNothing) {
    project()->Targets.AddTarget(L"Baseline", true);
    doc.ClearUndoStack();
    CGridTable& t = Table(DataType::Task);
    const auto before = Bytes();
    answers.button = Msg::IdYes;
    for (int id : {12301, 12350, 12601, 12650, 12901, 12950}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(t.OnTableCommand(id)) << "the table's id";
    }
    // The frame's calendar items are no table's.
    for (int id : {13001, 13101}) EXPECT_FALSE(t.OnTableCommand(id)) << id;
    EXPECT_FALSE(SelectTargetSet(t, -1));
    EXPECT_TRUE(answers.texts.empty()) << "nothing asked";
    EXPECT_TRUE(doc.UndoStack.empty());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(RowOps, TargetEntriesFollowTheSetsAndTheCurrentOne) {
    CGridTable& t = Table(DataType::Task);
    CCmdUI ui;
    ASSERT_TRUE(t.OnUpdateTableCommand(12201, ui));
    EXPECT_FALSE(ui.Enabled) << "no target set";
    ASSERT_TRUE(t.OnUpdateTableCommand(33150, ui));
    EXPECT_TRUE(ui.Enabled);
    project()->Targets.AddTarget(L"First", false);
    project()->Targets.AddTarget(L"Second", true);
    for (int j : {0, 1}) {
        CCmdUI select;
        ASSERT_TRUE(t.OnUpdateTableCommand(12300 + j, select));
        EXPECT_TRUE(select.Enabled);
        EXPECT_EQ(select.Checked, j == 1) << j;
    }
    ASSERT_TRUE(t.OnUpdateTableCommand(12201, ui));
    EXPECT_TRUE(ui.Enabled);
    project()->Tasks.ArrayFlags |= 0x4;
    ASSERT_TRUE(t.OnUpdateTableCommand(12202, ui));
    EXPECT_FALSE(ui.Enabled) << "a locked collection";
    project()->Tasks.ArrayFlags &= ~0x4;
    // Renaming the current set: one step; making the first current another.
    ScriptedTarget dialogs;
    dialogs.name = L"Renamed";
    dialogs.option = true;
    ASSERT_TRUE(t.OnTableCommand(12900));
    EXPECT_EQ(static_cast<CTgtInfo*>(project()->Targets.GetAt(0))->Name, L"Renamed");
    EXPECT_EQ(project()->Targets.CurrentTarget, 0);
    EXPECT_EQ(doc.UndoStack.size(), 1u);
}

// --- Set values ---

// A task table of three columns: name, Text1 and Number1.
struct SetValues : RowOps {
    CGridTable& Columns() {
        CGridTable& t = Table(DataType::Task);
        CGridColumnArray& set = t.GetColumns();
        while (set.GetSize() > 1) set.RemoveAt(set.GetSize() - 1);
        for (int f : {TaskField::Name, TaskField::Text1, TaskField::Number1})
            set.InsertColumn(&project()->Tasks, set.GetSize(), f);
        t.UpdateColumnPositions();
        return t;
    }
    void SelectCells(int column, int first, int last) {
        Select({});
        bound->table.CurrentRow = first;
        bound->table.CurrentColumn = column;
        bound->table.Selection = {column, first, column, last};
    }
    std::vector<std::wstring> Texts(int column) {
        std::vector<std::wstring> out;
        for (int r = 0; r < bound->table.GetRowCount(); ++r) {
            std::wstring text;
            bound->table.GetCellText(column, r, text);
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(SetValues, OneColumnOfThreeSelectedRowsFromAnotherIsOneStep) {
    CGridTable& t = Columns();
    // The code column as the target: a user text feeds the registers too.
    CGridColumnArray& set = t.GetColumns();
    set.InsertColumn(&project()->Tasks, set.GetSize(), TaskField::Code);
    t.UpdateColumnPositions();
    const int code = set.GetSize() - 1;
    for (CBaseData* d : project()->Tasks) static_cast<CTask*>(d)->Code.clear();
    const auto names = Texts(1);
    const auto before = Bytes();
    SelectCells(code, 1, 3);
    EXPECT_TRUE(t.OnTableCommand(15400 + 1));
    const auto texts = Texts(code);
    for (int r = 0; r < t.GetRowCount(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(texts[static_cast<size_t>(r)], r >= 1 && r <= 3 ? names[static_cast<size_t>(r)] : L"");
    }
    EXPECT_EQ(t.Selection, (std::array<int32_t, 4>{-1, -1, -1, -1})) << "nothing stays selected";
    ExpectOneStepBackTo(before);
}

TEST_F(SetValues, TypedValuesAndNumbersKeepTheirValueAndBadTextsFollowTheParser) {
    CGridTable& t = Columns();
    ScriptedTarget dialogs;
    // Cancelled: no change, no step.
    SelectCells(3, 0, 1);
    EXPECT_TRUE(t.OnTableCommand(15399));
    EXPECT_TRUE(doc.UndoStack.empty());
    // A typed number into every row of the column.
    dialogs.typed = L"2.125";
    SelectCells(3, 0, 0);
    EXPECT_TRUE(t.OnTableCommand(15099));
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    for (CBaseData* d : project()->Tasks) EXPECT_DOUBLE_EQ(d->GetFieldValue(TaskField::Number1), 2.125);
    // Text into a number column: what the parser makes of it, no crash.
    dialogs.typed = L"abc";
    SelectCells(3, 0, 0);
    EXPECT_TRUE(t.OnTableCommand(15399));
    EXPECT_EQ(doc.UndoStack.size(), 2u);
    // A number column's text into another row's text column.
    task(0)->SetFieldValue(TaskField::Number1, 1.5);
    SelectCells(2, 0, 0);
    EXPECT_TRUE(t.OnTableCommand(15400 + 3));
    std::wstring copied, shown;
    task(0)->GetFieldText(TaskField::Text1, copied);
    t.GetCellText(3, 0, shown);
    EXPECT_EQ(copied, shown) << "a text column takes the text as shown";
    EXPECT_EQ(doc.UndoStack.size(), 3u);
    // A source column outside the table changes nothing.
    EXPECT_TRUE(t.OnTableCommand(15400 + 9));
    EXPECT_EQ(doc.UndoStack.size(), 3u);
}

// --- Find and replace ---

TEST(FindText, OccurrencesAndWholeCells) {
    struct Case {
        const wchar_t *text, *what, *with;
        bool matchCase;
        const wchar_t* replaced;
    };
    const Case cases[] = {
        {L"Wall and WALL", L"wall", L"slab", false, L"slab and slab"},
        {L"Wall and WALL", L"wall", L"slab", true, L"Wall and WALL"},
        {L"Wall and wall", L"wall", L"slab", true, L"Wall and slab"},
        {L"aaa", L"aa", L"b", false, L"ba"},
        {L"Wall", L"", L"slab", false, L"Wall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReplaceOccurrences(c.text, c.what, c.with, c.matchCase), c.replaced);
    }
    CFindRequest whole;
    whole.What = L"Wall";
    whole.WholeCell = true;
    EXPECT_FALSE(CellMatches(L"Wall A", whole));
    EXPECT_TRUE(CellMatches(L"wall", whole));
    whole.WholeCell = false;
    EXPECT_TRUE(CellMatches(L"Wall A", whole));
    whole.What.clear();
    EXPECT_FALSE(CellMatches(L"Wall A", whole)) << "an empty text finds nothing";
}

// The typed value is asked for under the command's own words and the
// column's name, not under another command's caption.
TEST_F(SetValues, TheValueQuestionCarriesItsCommandsCaption) {
    CGridTable& t = Columns();
    ScriptedTarget dialogs;
    struct Case {
        int command;
        int caption;
    };
    for (const Case& c : {Case{15099, 487}, Case{15399, 488}}) {
        SCOPED_TRACE(c.command);
        dialogs.questions.clear();
        SelectCells(3, 0, 1);
        EXPECT_TRUE(t.OnTableCommand(c.command));
        ASSERT_EQ(dialogs.questions.size(), 1u);
        const auto& [caption, prompt] = dialogs.questions.front();
        EXPECT_EQ(caption.rfind(LoadResString(c.caption), 0), 0u) << ToUtf8(caption);
        EXPECT_EQ(caption.find(LoadResString(33758)), std::wstring::npos) << ToUtf8(caption);
        EXPECT_EQ(prompt, LoadResString(837));
        EXPECT_TRUE(doc.UndoStack.empty()) << "cancelled: no step";
    }
}

TEST_F(SetValues, FindWrapsOverTheRowsAndNeverRevisitsTheCurrentRowsEarlierCells) {
    CGridTable& t = Columns();
    const int last = t.GetRowCount() - 1;
    ASSERT_GT(last, 2);
    t.SetCellValue(1, 0, L"Zebra wall", false);
    CFindRequest find;
    find.What = L"zebra";
    t.CurrentRow = 0;
    t.CurrentColumn = 2;
    EXPECT_FALSE(FindNextCell(t, find)) << "the current row's first cell comes only before the current one";
    t.SetCellValue(1, last, L"zebra", false);
    EXPECT_TRUE(FindNextCell(t, find));
    EXPECT_EQ(t.CurrentRow, last) << "from the first row down to the last";
    EXPECT_EQ(t.CurrentColumn, 1);
    // From the last row on: wraps to the first.
    t.CurrentColumn = 3;
    EXPECT_TRUE(FindNextCell(t, find));
    EXPECT_EQ(t.CurrentRow, 0);
    // Upwards from the first row: the current row's earlier cells, then the
    // last row.
    find.Down = false;
    t.CurrentColumn = 3;
    EXPECT_TRUE(FindNextCell(t, find));
    EXPECT_EQ(t.CurrentRow, 0);
    EXPECT_EQ(t.CurrentColumn, 1);
    EXPECT_TRUE(FindNextCell(t, find));
    EXPECT_EQ(t.CurrentRow, last);
    find.What = L"Zebra wall";
    find.WholeCell = true;
    find.Down = true;
    t.CurrentRow = 1;
    EXPECT_TRUE(FindNextCell(t, find));
    EXPECT_EQ(t.CurrentRow, 0);
    find.What = L"Zebra";
    find.MatchCase = true;
    EXPECT_FALSE(FindNextCell(t, find)) << "a whole cell misses a longer text, and case counts";
}

TEST_F(SetValues, ReplaceAllReplacesTheOccurrencesInOneStepAndAnEmptyTextNothing) {
    CGridTable& t = Columns();
    task(1)->Name = L"Wall and WALL";
    task(2)->Name = L"Drywall";
    task(3)->Name = L"Wall A";
    const auto before = Bytes();
    CFindRequest replace;
    replace.With = L"slab";
    EXPECT_EQ(ReplaceAllCells(t, replace), 0);
    EXPECT_TRUE(doc.UndoStack.empty()) << "an empty text replaces nothing";
    replace.What = L"wall";
    t.CurrentRow = 2;
    t.CurrentColumn = 3;
    EXPECT_EQ(ReplaceAllCells(t, replace), 3) << "the rows before the current one as well";
    EXPECT_EQ(task(1)->Name, L"slab and slab");
    EXPECT_EQ(task(2)->Name, L"Dryslab");
    EXPECT_EQ(task(3)->Name, L"slab A");
    ExpectOneStepBackTo(before);
    // Replace: the current cell's occurrences, not its whole value, then
    // the next match.
    t.CurrentRow = RowOf(task(1));
    t.CurrentColumn = 1;
    EXPECT_TRUE(ReplaceCurrentCell(t, replace));
    EXPECT_EQ(task(1)->Name, L"slab and slab");
    EXPECT_EQ(t.CurrentRow, RowOf(task(2)));
    EXPECT_EQ(doc.UndoStack.size(), 1u);
}

TEST_F(SetValues, SelectAllTakesTheWholeTable) {
    CGridTable& t = Columns();
    SelectCells(2, 1, 1);
    EXPECT_TRUE(t.OnTableCommand(33745));
    EXPECT_TRUE(t.IsWholeTableSelected());
}

// --- Hyperlinks ---

// The link dialog answered with a path and the name as typed.
struct ScriptedLinkDialog : ITableFileHost {
    ScriptedLinkDialog() : before(GetTableFileHost()) { SetTableFileHost(this); }
    ~ScriptedLinkDialog() override { SetTableFileHost(before); }
    bool AskPath(bool, const std::wstring&, const std::wstring&, std::wstring&, int&) override { return false; }
    int ChooseSheet(const std::vector<std::wstring>&) override { return -1; }
    void OpenFile(const std::wstring&) override {}
    bool AskLinkTarget(const std::wstring& proposed, std::wstring& fullPath, std::wstring& name) override {
        offered = proposed;
        if (typed.empty()) return false;
        fullPath = path.empty() ? L"/no/such/folder/" + typed : path;
        name = typed;
        return true;
    }
    ITableFileHost* before;
    std::wstring path, typed, offered;
};

TEST_F(SetValues, LinksAreStoredAsTypedMovedOnReplaceAndUndoneOneByOne) {
    CGridTable& t = Columns();
    ScriptedLinkDialog dialog;
    t.CurrentRow = 0;
    t.CurrentColumn = 1;
    CBaseData* element = t.GetRowObject(0);
    auto texts = [&] {
        std::vector<std::wstring> out;
        for (const CHyperLink& l : element->HyperLinks()) out.push_back(std::to_wstring(l.Field) + L"=" + l.Text);
        return out;
    };
    EXPECT_FALSE(InsertCellHyperlink(t)) << "cancelled";
    dialog.typed = L"https://example.com/plan a.pdf";
    ASSERT_TRUE(InsertCellHyperlink(t));
    const std::wstring name = std::to_wstring(TaskField::Name), text1 = std::to_wstring(TaskField::Text1);
    EXPECT_EQ(texts(), (std::vector<std::wstring>{name + L"=https://example.com/plan a.pdf"})) << "as typed";
    EXPECT_TRUE(doc.Modified);
    // An existing file: its full path.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "lumora-link-test.txt";
    std::FILE* f = std::fopen(file.string().c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    t.CurrentColumn = 2;
    dialog.path = file.wstring();
    dialog.typed = L"lumora-link-test.txt";
    ASSERT_TRUE(InsertCellHyperlink(t));
    std::filesystem::remove(file);
    // Replacing the first link moves it to the end.
    t.CurrentColumn = 1;
    dialog.path.clear();
    dialog.typed = L"mailto:site@example.com";
    ASSERT_TRUE(EditCellHyperlink(t));
    EXPECT_EQ(dialog.offered, L"https://example.com/plan a.pdf");
    EXPECT_EQ(texts(), (std::vector<std::wstring>{text1 + L"=" + file.wstring(), name + L"=mailto:site@example.com"}));
    EXPECT_EQ(doc.UndoStack.size(), 3u);
    ASSERT_EQ(doc.Undo(), 1);
    element = t.GetRowObject(0);
    EXPECT_EQ(texts().front(), name + L"=https://example.com/plan a.pdf");
    ASSERT_EQ(doc.Undo(), 1);
    ASSERT_EQ(doc.Undo(), 1);
    element = t.GetRowObject(0);
    EXPECT_TRUE(texts().empty()) << "undo removes the link";
    // Read-only: the link still opens, but does not change.
    ASSERT_TRUE(InsertCellHyperlink(t));
    doc.ReadOnly = true;
    CCmdUI ui;
    ASSERT_TRUE(t.OnUpdateTableCommand(33546, ui));
    EXPECT_FALSE(ui.Enabled);
    ASSERT_TRUE(t.OnUpdateTableCommand(34295, ui));
    EXPECT_TRUE(ui.Enabled);
    doc.ReadOnly = false;
    ASSERT_TRUE(RemoveCellHyperlink(t));
    EXPECT_TRUE(texts().empty());
}

TEST_F(SetValues, ALinkThatIsNoAddressOrFileIsRefusedWithAMessage) {
    CGridTable& t = Columns();
    ScriptedLinkDialog dialog;
    t.CurrentRow = 0;
    t.CurrentColumn = 1;
    for (const wchar_t* link : {L"; rm -rf ~", L"--help", L"$(reboot)"}) {
        SCOPED_TRACE(link);
        dialog.typed = link;
        ASSERT_TRUE(InsertCellHyperlink(t));
        answers.texts.clear();
        EXPECT_FALSE(OpenCellHyperlink(t));
        EXPECT_EQ(answers.texts.size(), 1u);
    }
}

// --- Stepping, duplicating ---

TEST_F(SetValues, SteppingANumberADateAndTheOutline) {
    CGridTable& t = Columns();
    CGridColumnArray& set = t.GetColumns();
    set.InsertColumn(&project()->Tasks, set.GetSize(), TaskField::Start1);
    set.InsertColumn(&project()->Tasks, set.GetSize(), TaskField::Hier);
    t.UpdateColumnPositions();
    ASSERT_EQ(t.GetColumnCount(), 6);
    CTask* first = task(0);
    first->SetFieldValue(TaskField::Number1, 5);
    SelectCells(3, 0, 0);
    ASSERT_TRUE(StepSelectedCells(t, 1));
    EXPECT_DOUBLE_EQ(first->GetFieldValue(TaskField::Number1), 6.0);
    // Friday plus a day is Saturday: on to Monday's working time; Monday
    // less a day is Sunday: back to Friday's.
    ASSERT_TRUE(first->SetDateValue(TaskField::Start1, TIME::MakeTime(2026, 11, 6, 10)));
    SelectCells(4, 0, 0);
    ASSERT_TRUE(StepSelectedCells(t, 1));
    const TimeValue monday = first->GetDateValue(TaskField::Start1);
    EXPECT_GE(monday, TIME::MakeTime(2026, 11, 9));
    EXPECT_LT(monday, TIME::MakeTime(2026, 11, 10));
    ASSERT_TRUE(first->SetDateValue(TaskField::Start1, TIME::MakeTime(2026, 11, 9, 10)));
    ASSERT_TRUE(StepSelectedCells(t, -1));
    const TimeValue friday = first->GetDateValue(TaskField::Start1);
    EXPECT_GE(friday, TIME::MakeTime(2026, 11, 6));
    EXPECT_LT(friday, TIME::MakeTime(2026, 11, 7));
    // The outline: +1 collapses every selected element, -1 expands them.
    SelectCells(5, 0, 2);
    ASSERT_TRUE(StepSelectedCells(t, 1));
    for (int r = 0; r <= 2; ++r) EXPECT_TRUE(static_cast<CBaseHier*>(t.GetRowObject(r))->IsCollapsed) << r;
    EXPECT_FALSE(static_cast<CBaseHier*>(t.GetRowObject(3))->IsCollapsed);
    SelectCells(5, 0, 2);
    ASSERT_TRUE(StepSelectedCells(t, -1));
    for (int r = 0; r <= 2; ++r) EXPECT_FALSE(static_cast<CBaseHier*>(t.GetRowObject(r))->IsCollapsed) << r;
}

// The rows of a task's predecessors or successors are marked, the marks of
// other rows kept: all of them over the project's links (backwards over
// start-based links only), or those of the task's own links.
TEST_F(RowOps, PredecessorAndSuccessorRowsAreMarked) {
    CGridTable& t = Table(DataType::Task);
    CTask *a = Named(L"Formwork A1"), *b = Named(L"Reinforcement B1"), *c = Named(L"Concrete B2"),
          *d = Named(L"Formwork B3"), *x = Named(L"Concrete A3"), *kept = Named(L"Formwork A2");
    ASSERT_TRUE(a && b && c && d && x && kept);
    auto link = [&](CTask* p, CTask* s, int type) {
        auto* l = static_cast<CLink*>(project()->Links.NewElement());
        l->Pred = p;
        l->Succ = s;
        l->Type = type;
        ASSERT_TRUE(project()->AddLink(l, false, true, false, true));
    };
    link(a, b, LinkType::FinishStart);
    link(x, b, LinkType::FinishFinish);
    link(b, c, LinkType::StartStart);
    link(c, d, LinkType::FinishStart);
    struct Case {
        const char* what;
        int id;
        CTask* current;
        std::vector<CTask*> marked;
    };
    const Case cases[] = {
        {"all predecessors", 72, c, {c, b, a}},
        {"own predecessors", 34849, b, {a, x}},
        {"all successors", 73, a, {a, b, c, d}},
        {"own successors", 34850, b, {c}},
        {"own successors of the last", 34850, d, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Select({RowOf(k.current), RowOf(kept)});
        ASSERT_TRUE(t.OnTableCommand(k.id));
        std::set<CBaseData*> want(k.marked.begin(), k.marked.end());
        want.insert(k.current);
        want.insert(kept);
        std::set<CBaseData*> got;
        for (int r = 0; r < t.GetRowCount(); ++r)
            if (t.GetRow(r)->Marked) got.insert(t.GetRowObject(r));
        EXPECT_EQ(got, want);
    }
    EXPECT_TRUE(doc.UndoStack.empty()) << "marking changes nothing";
}

// Copies at periods: the day's seven copies a day apart; monthly copies of
// the 31st stop at the month's last day; the count asked for is a whole
// number from 1 to 999. One step, whose undo gives the bytes back.
TEST_F(RowOps, CopiesAtPeriodsStopAtTheMonthsLastDayAndTheirCountIsBounded) {
    CGridTable& t = Table(DataType::Task);
    CTask* task = Named(L"Formwork A1");
    ASSERT_TRUE(task);
    CCalendar* cal = task->GetCalendar();
    ASSERT_TRUE(cal);
    struct Case {
        const char* what;
        int id;
        TimeValue start;
        std::vector<TimeValue> copies;  // before the calendar's working time
    };
    const TimeValue day = 86400, monday = TIME::MakeTime(2027, 1, 4, 8), jan31 = TIME::MakeTime(2024, 1, 31, 8);
    std::vector<TimeValue> daily;
    for (int i = 1; i <= 7; ++i) daily.push_back(monday + i * day);
    const Case cases[] = {
        {"2227: seven a day apart", 2227, monday, daily},
        {"2289: from 31 January", 2289, jan31,
         {TIME::MakeTime(2024, 2, 29, 8), TIME::MakeTime(2024, 3, 31, 8), TIME::MakeTime(2024, 4, 30, 8),
          TIME::MakeTime(2024, 5, 31, 8), TIME::MakeTime(2024, 6, 30, 8), TIME::MakeTime(2024, 7, 31, 8),
          TIME::MakeTime(2024, 8, 31, 8), TIME::MakeTime(2024, 9, 30, 8), TIME::MakeTime(2024, 10, 31, 8)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        task->SetMustStart(k.start, false);
        doc.RecalcAll();
        doc.ClearUndoStack();
        ASSERT_EQ(task->GetStart(false), cal->AddWorkTime(k.start, 0));
        Select({RowOf(task)});
        const auto before = Bytes();
        const int tasks = project()->Tasks.GetSize();
        ASSERT_TRUE(t.OnTableCommand(k.id));
        ASSERT_EQ(project()->Tasks.GetSize(), tasks + static_cast<int>(k.copies.size()));
        std::vector<TimeValue> got, want;
        for (CBaseData* d : project()->Tasks)
            if (auto* c = static_cast<CTask*>(d); c != task && c->Name == task->Name) got.push_back(c->MustStart);
        for (TimeValue v : k.copies) want.push_back(cal->AddWorkTime(v, 0));
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
        ExpectOneStepBackTo(before);
        ASSERT_EQ(project()->Tasks.GetSize(), tasks);
        bound->AddAllRows();
    }
    doc.ClearUndoStack();
    Select({RowOf(task)});
    const auto before = Bytes();
    for (const wchar_t* text : {L"abc", L"0", L"1000000", L"", L"-2"}) {
        SCOPED_TRACE(text);
        answers.texts.clear();
        EXPECT_FALSE(DuplicateByPeriods(t, 2240, text));
        EXPECT_EQ(answers.texts.size(), 1u) << "the count is refused with a message";
        EXPECT_TRUE(doc.UndoStack.empty());
        EXPECT_EQ(Bytes(), before);
    }
    EXPECT_TRUE(DuplicateByPeriods(t, 2240, L"3"));
    EXPECT_EQ(doc.UndoStack.size(), 1u);
}

// A task on a building gets its copies on the building's floors; a task
// without a place on the buildings; a task on a floor nothing. One step.
TEST_F(RowOps, ATaskIsCopiedOntoTheSubPlacesOfItsPlace) {
    CGridTable& t = Table(DataType::Task);
    CTask *onBuilding = Named(L"Formwork A1"), *noPlace = Named(L"Formwork B1"), *onFloor = Named(L"Concrete A2");
    CPlace* a = PlaceCoded(L"A");
    ASSERT_TRUE(onBuilding && noPlace && onFloor && a);
    onBuilding->SetPlace(a, false);
    noPlace->SetPlace(nullptr, false);
    doc.RecalcAll();
    doc.ClearUndoStack();
    Select({RowOf(onBuilding), RowOf(noPlace), RowOf(onFloor)});
    const auto before = Bytes();
    ASSERT_TRUE(t.OnTableCommand(34901));
    auto places = [](CTask* task) {
        std::vector<std::wstring> codes;
        task->ForEachChild([&](CTask* sub) { codes.push_back(sub->GetPlace() ? sub->GetPlace()->Code : L"-"); });
        return codes;
    };
    EXPECT_EQ(places(onBuilding), (std::vector<std::wstring>{L"A1", L"A2", L"A3"}));
    EXPECT_EQ(places(noPlace), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_TRUE(places(onFloor).empty()) << "a floor has no sub-places";
    ExpectOneStepBackTo(before);
    EXPECT_FALSE(onBuilding->HasChildren());
}

TEST_F(RowOps, DuplicatingAPlaceOrATaskPutsTheCopyRightAfterIt) {
    CPlace* a1 = PlaceCoded(L"A1");
    CGridTable& places = Table(DataType::Place);
    Select({RowOf(a1)});
    const auto before = Bytes();
    const int count = doc.GetPlaceArray().GetSize();
    ASSERT_TRUE(places.OnTableCommand(Cmd::DuplicateElements));
    EXPECT_EQ(doc.GetPlaceArray().GetSize(), count + 1);
    auto* copy = static_cast<CPlace*>(a1->NextSibling());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Code, L"A1");
    EXPECT_EQ(copy->Parent, a1->Parent);
    ExpectOneStepBackTo(before);

    CTask* formwork = Named(L"Formwork A1");
    CGridTable& tasks = Table(DataType::Task);
    Select({RowOf(formwork)});
    const int taskCount = project()->Tasks.GetSize();
    ASSERT_TRUE(DuplicateCurrentElement(tasks));
    EXPECT_EQ(project()->Tasks.GetSize(), taskCount + 1);
    ASSERT_TRUE(formwork->NextSibling());
    EXPECT_EQ(static_cast<CTask*>(formwork->NextSibling())->Name, L"Formwork A1");
    // Two rows chosen: nothing.
    Select({0, 1});
    EXPECT_FALSE(DuplicateCurrentElement(tasks));
}

// --- Double click ---

TEST_F(SetValues, ADoubleClickPicksItsCaseInOrder) {
    project()->Tasks.SetParent(task(0), task(1), true);
    CGridTable& t = Columns();
    CGridColumnArray& set = t.GetColumns();
    for (int f : {TaskField::BarSubRows, TaskField::Start1, TaskField::Hier}) set.InsertColumn(&project()->Tasks, set.GetSize(), f);
    t.UpdateColumnPositions();
    const int yesNo = 4, date = 5, outline = 6;
    int summary = -1, leaf = -1;
    for (int r = 0; r < t.GetRowCount(); ++r) {
        auto* task = static_cast<CTask*>(t.GetRowObject(r));
        if (task->HasChildren() && summary < 0) summary = r;
        if (!task->HasChildren() && leaf < 0) leaf = r;
    }
    ASSERT_GE(summary, 0);
    ASSERT_GE(leaf, 0);
    struct Case {
        int column, row;
        GridDoubleClick action;
    };
    const Case cases[] = {
        {yesNo, leaf, GridDoubleClick::FlipYesNo},       {date, leaf, GridDoubleClick::Calendar},
        {outline, summary, GridDoubleClick::ToggleOutline}, {outline, leaf, GridDoubleClick::Other},
        {1, leaf, GridDoubleClick::Other},               {1, t.GetRowCount(), GridDoubleClick::InsertElement},
        {0, leaf, GridDoubleClick::None},
    };
    for (const Case& c : cases) EXPECT_EQ(t.ClassifyDoubleClick(c.column, c.row), c.action) << c.column << "," << c.row;
    // A link comes before the column's own case.
    CBaseData* element = t.GetRowObject(leaf);
    element->SetHyperLinks({CHyperLink(TaskField::Start1, L"https://example.com")});
    EXPECT_EQ(t.ClassifyDoubleClick(date, leaf), GridDoubleClick::OpenLink);
    // Write-protected: nothing.
    doc.PasswordFlags |= 0x2000;
    doc.PasswordGiven = false;
    ASSERT_TRUE(doc.IsWriteProtected());
    EXPECT_EQ(t.ClassifyDoubleClick(yesNo, leaf), GridDoubleClick::None);
    doc.PasswordFlags &= ~0x2000;
}

TEST_F(SetValues, ADoubleClickFlipsAYesNoCellAndBackAndFoldsASummary) {
    project()->Tasks.SetParent(task(0), task(1), true);
    CGridTable& t = Columns();
    CGridColumnArray& set = t.GetColumns();
    set.InsertColumn(&project()->Tasks, set.GetSize(), TaskField::BarSubRows);
    set.InsertColumn(&project()->Tasks, set.GetSize(), TaskField::Hier);
    t.UpdateColumnPositions();
    int leaf = -1, summary = -1;
    for (int r = 0; r < t.GetRowCount(); ++r) {
        auto* task = static_cast<CTask*>(t.GetRowObject(r));
        if (!task->HasChildren() && leaf < 0) leaf = r;
        if (task->HasChildren() && summary < 0) summary = r;
    }
    auto* task = static_cast<CTask*>(t.GetRowObject(leaf));
    const double before = task->GetFieldValue(TaskField::BarSubRows);
    ASSERT_TRUE(t.RunDoubleClick(GridDoubleClick::FlipYesNo, 4, leaf));
    EXPECT_NE(task->GetFieldValue(TaskField::BarSubRows), before);
    ASSERT_TRUE(t.RunDoubleClick(GridDoubleClick::FlipYesNo, 4, leaf));
    EXPECT_EQ(task->GetFieldValue(TaskField::BarSubRows), before);
    EXPECT_EQ(doc.UndoStack.size(), 2u);
    auto* top = static_cast<CTask*>(t.GetRowObject(summary));
    ASSERT_TRUE(t.RunDoubleClick(GridDoubleClick::ToggleOutline, 5, summary));
    EXPECT_TRUE(top->IsCollapsed);
}


// --- Comments ---

struct CommentFrame : IGridFrame {
    void ShowSelectionSummary(const std::wstring&, const std::wstring&, const std::wstring*) override {}
    void ShowCellValue(const std::wstring&) override {}
    bool EditCellComment(CBaseData* e, int f, const std::wstring& t) override {
        element = e;
        field = f;
        text = t;
        return true;
    }
    CBaseData* element = nullptr;
    int field = -1;
    std::wstring text = L"(not asked)";
};

// Edit and change hand the cell's comment to the frame's editor; paste
// and delete change comments in one step each, the delete over every
// commented cell of the selection; the states follow the cells.
TEST_F(SetValues, CommentsArePastedEditedAndDeletedCellByCellOrOverTheSelection) {
    CGridTable& t = Columns();
    CommentFrame editor;
    IGridFrame* savedFrame = GetGridFrame();
    SetGridFrame(&editor);
    TextClipboard clipboard;
    IGridClipboard* savedClipboard = GetGridClipboard();
    SetGridClipboard(&clipboard);
    auto state = [&](int id) {
        CCmdUI ui;
        EXPECT_TRUE(t.OnUpdateTableCommand(id, ui)) << id;
        return ui.Enabled;
    };
    const DocumentImage before = Bytes();
    t.CurrentRow = 1;
    t.CurrentColumn = 1;
    t.Selection = {1, 1, 1, 1};
    EXPECT_TRUE(state(34280));
    EXPECT_FALSE(state(34281)) << "no comment to change";
    EXPECT_FALSE(state(34283)) << "no comment to delete";
    EXPECT_FALSE(ChangeCellComment(t));
    EXPECT_EQ(editor.text, L"(not asked)");
    ASSERT_TRUE(EditCellComment(t));
    EXPECT_EQ(editor.element, t.GetRowObject(1));
    EXPECT_EQ(editor.field, TaskField::Name);
    EXPECT_EQ(editor.text, L"");
    EXPECT_TRUE(doc.UndoStack.empty()) << "opening the editor changes nothing";

    // Pasted onto two cells of row 1 and one of row 3.
    clipboard.text = L"Check the anchors";
    ASSERT_TRUE(PasteCellComment(t));
    t.CurrentColumn = 2;
    ASSERT_TRUE(PasteCellComment(t));
    t.CurrentRow = 3;
    clipboard.text = L"Ask the crane";
    ASSERT_TRUE(PasteCellComment(t));
    EXPECT_EQ(doc.UndoStack.size(), 3u);
    CComment comment;
    ASSERT_GE(t.GetRowObject(1)->FindComment(TaskField::Name, &comment), 0);
    EXPECT_EQ(comment.Text, L"Check the anchors");
    EXPECT_TRUE(state(34281));
    t.CurrentRow = 1;
    t.CurrentColumn = 1;
    ASSERT_TRUE(ChangeCellComment(t));
    EXPECT_EQ(editor.text, L"Check the anchors");
    clipboard.text.clear();
    EXPECT_FALSE(PasteCellComment(t)) << "no text on the clipboard";

    // A rectangle over rows 0..3 and both columns: three comments, one step.
    t.Selection = {1, 0, 2, 3};
    EXPECT_TRUE(state(34283));
    ASSERT_TRUE(DeleteCellComments(t));
    EXPECT_EQ(doc.UndoStack.size(), 4u);
    for (int r = 0; r < 4; ++r)
        for (int f : {TaskField::Name, TaskField::Text1}) EXPECT_LT(t.GetRowObject(r)->FindComment(f), 0) << r << " " << f;
    EXPECT_FALSE(state(34283));
    EXPECT_FALSE(DeleteCellComments(t)) << "nothing left makes no step";
    EXPECT_EQ(doc.UndoStack.size(), 4u);
    ASSERT_EQ(doc.Undo(), 1);
    // The undo replaced the elements: the rows are the collection's order.
    EXPECT_GE(task(3)->FindComment(TaskField::Text1), 0) << "one undo brings all three back";
    EXPECT_GE(task(1)->FindComment(TaskField::Name), 0);
    EXPECT_GE(task(1)->FindComment(TaskField::Text1), 0);
    for (int k = 0; k < 3; ++k) ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(Bytes(), before);

    // Read-only: nothing is offered.
    t.DeleteRows();
    bound->AddAllRows();
    doc.ReadOnly = true;
    EXPECT_FALSE(state(34280));
    EXPECT_FALSE(EditCellComment(t));
    doc.ReadOnly = false;
    SetGridClipboard(savedClipboard);
    SetGridFrame(savedFrame);
}

}  // namespace
}  // namespace lumora::test
