// The row commands of a part: what its permission tests allow, indent and
// outdent, moves, insertion and deletion, each one undo step that gives the
// document's bytes back, and refusals that change nothing at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <unordered_set>

#include "../../document/SampleProject.h"
#include "../../document/UndoFixture.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "document/Undo.h"
#include "model/calendars/Holiday.h"
#include "platform/Messages.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora::test {
namespace {

// A part over the tasks of a small outline written as text: "A(B,C),D"
// makes A with children B and C, then D.
struct OutlinePart {
    explicit OutlinePart(const std::wstring& outline = L"") {
        project = doc.GetProject(0);
        part.Document = &doc;
        part.Standalone = true;
        part.Table = &table;
        table.Part = &part;
        table.PrepareDataType(false);
        Build(outline);
        part.RefreshGrid();
        table.ClearSelection(true);
    }
    ~OutlinePart() { part.Table = nullptr; }
    CTask* Add(const std::wstring& name, CTask* parent) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Name = name;
        t->Plan.Start = TIME::MakeTime(2026, 11, 2, 8);
        t->Plan.Dur = 8 * 3600;
        t->Parent = parent;
        project->Tasks.InsertTask(t, nullptr, parent ? nullptr : project->Tasks.GetLastRoot(), false, false);
        return t;
    }
    void Build(const std::wstring& text) {
        std::vector<CTask*> stack;
        std::wstring name;
        CTask* last = nullptr;
        auto flush = [&]() {
            if (name.empty()) return;
            // Leading dots are empty rows above the task.
            const size_t dots = name.find_first_not_of(L'.');
            last = Add(name.substr(dots), stack.empty() ? nullptr : stack.back());
            last->SetEmptyRows(static_cast<int>(dots));
            name.clear();
        };
        for (wchar_t c : text) {
            if (c == L'(') {
                flush();
                stack.push_back(last);
            } else if (c == L')') {
                flush();
                stack.pop_back();
            } else if (c == L',') {
                flush();
            } else {
                name += c;
            }
        }
        flush();
        project->Tasks.RenumberOutline();
    }
    // The outline as text again, the empty rows as leading dots.
    std::wstring Outline() {
        std::wstring out;
        std::function<void(CBaseHier*)> walk = [&](CBaseHier* h) {
            for (bool first = true; h; h = h->NextSibling(), first = false) {
                if (!first) out += L",";
                out += std::wstring(static_cast<size_t>(h->GetEmptyRows()), L'.');
                out += static_cast<CTask*>(h)->Name;
                if (h->HasChildren()) {
                    out += L"(";
                    walk(h->FirstChild);
                    out += L")";
                }
            }
        };
        walk(project->Tasks.FirstRoot);
        return out;
    }
    CTask* Find(const std::wstring& name) {
        for (CBaseData* d : project->Tasks)
            if (static_cast<CTask*>(d)->Name == name) return static_cast<CTask*>(d);
        return nullptr;
    }
    int Row(const std::wstring& name) { return table.FindRowOfObject(Find(name)); }
    // Makes the first row current and marks the others.
    void Select(std::initializer_list<const wchar_t*> names) {
        part.RefreshGrid();
        table.ClearSelection(true);
        bool first = true;
        for (const wchar_t* n : names) {
            const int r = Row(n);
            if (first) table.CurrentRow = r;
            else table.SetRowMarked(r, true);
            first = false;
        }
    }
    void Link(const wchar_t* from, const wchar_t* to) {
        auto* l = static_cast<CLink*>(project->Links.NewElement());
        l->Pred = Find(from);
        l->Succ = Find(to);
        l->Type = LinkType::FinishStart;
        project->AddLink(l);
    }
    DocumentImage Image() { return Canonical(doc); }

    UndoOptions undo{100};
    PinnedClock clock;
    CVexoDoc doc;
    CProject* project = nullptr;
    CViewPartCore part;
    CGridTable table;
};

// --- Permissions ---

TEST(ViewPartPermissions, LocksProtectionAndTheTablesStateRefuseWhatTheyGuard) {
    struct Case {
        const char* what;
        std::function<void(OutlinePart&)> setUp;
        bool edit, insert, remove, hierarchical, move;
    };
    const std::vector<Case> cases = {
        {"a plain table", [](OutlinePart&) {}, true, true, true, true, true},
        {"a protected document",
         [](OutlinePart& p) {
             p.doc.PasswordFlags |= 0x2000;
             p.doc.PasswordGiven = false;
         },
         false, false, false, false, false},
        {"a read-only document", [](OutlinePart& p) { p.doc.ReadOnly = true; }, false, false, false, false, false},
        {"lock bit 1", [](OutlinePart& p) { p.project->Tasks.ArrayFlags = 1; }, true, false, true, false, false},
        {"lock bit 2", [](OutlinePart& p) { p.project->Tasks.ArrayFlags = 2; }, true, true, false, true, true},
        {"lock bit 4", [](OutlinePart& p) { p.project->Tasks.ArrayFlags = 4; }, false, true, true, true, true},
        {"a locked element", [](OutlinePart& p) { p.Find(L"B")->Flags |= CBaseData::FlagLocked; }, false, true, true,
         true, true},
        {"a sorted table", [](OutlinePart& p) { p.table.GetLayout().Keys[0].Field = 10; }, true, false, true, true,
         false},
        {"reversed rows", [](OutlinePart& p) { p.part.ReverseRows = true; }, true, false, true, true, false},
        {"rows limited to the visible time", [](OutlinePart& p) { p.part.LimitToVisibleTime = true; }, true, false,
         true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutlinePart p(L"A,B,C");
        p.Select({L"B"});
        c.setUp(p);
        EXPECT_EQ(p.part.CanEdit(nullptr), c.edit);
        EXPECT_EQ(p.part.CanInsertElement(nullptr), c.insert);
        EXPECT_EQ(p.part.CanDeleteElement(nullptr), c.remove);
        EXPECT_EQ(p.part.IsHierarchical(), c.hierarchical);
        EXPECT_EQ(p.part.CanMoveElements(nullptr), c.move);
    }
}

TEST(ViewPartPermissions, PlaceLockProjectsAndServerTasks) {
    OutlinePart p(L"A,B");
    p.Select({L"A", L"B"});
    p.doc.EditLock = true;
    EXPECT_TRUE(p.part.CanDeleteElement(nullptr));
    EXPECT_TRUE(p.part.CanChangeSelectedTasks());
    p.Find(L"B")->SetQumoId(L"77");
    EXPECT_FALSE(p.part.CanDeleteElement(nullptr)) << "a server task among the selected";
    EXPECT_FALSE(p.part.CanChangeSelectedTasks());
    p.part.DataType = DataType::Place;
    p.table.PrepareDataType(false);
    p.part.RefreshGrid();
    EXPECT_FALSE(p.part.CanInsertElement(nullptr)) << "no place while the places are locked";
    EXPECT_FALSE(p.part.CanDeleteElement(nullptr));
    // The last project stays.
    p.doc.EditLock = false;
    p.part.DataType = DataType::Project;
    p.table.PrepareDataType(false);
    p.part.RefreshGrid();
    ASSERT_EQ(p.table.GetRowCount(), 1);
    EXPECT_FALSE(p.part.CanDeleteElement(nullptr));
    EXPECT_FALSE(p.part.CanInsertElement(nullptr));
    EXPECT_FALSE(p.part.IsHierarchical());
}

// --- The cases of the commands ---

// Each command on a small outline: the outline afterwards, whether a step
// was recorded and refused messages; the step's undo gives the bytes back.
TEST(ViewPartRowCommands, CasesOfIndentOutdentMovesInsertAndDelete) {
    struct Case {
        const char* what;
        const wchar_t* outline;
        std::function<void(OutlinePart&)> run;
        const wchar_t* expected;
        int refusals;
        // A new task widens the document's content span, which an undo
        // leaves as wide (the next open narrows it).
        bool sameBytes = true;
    };
    // A key on the row of B.
    auto key = [](int command) {
        return [command](OutlinePart& p) {
            p.Select({L"B"});
            p.part.RunTableCommand(command);
        };
    };
    const std::vector<Case> cases = {
        {"B and C indent under A, in either order of choosing", L"A,B,C,D",
         [&](OutlinePart& p) {
             p.Select({L"C", L"B"});
             p.part.OnIndent();
         },
         L"A(B,C),D", 0},
        {"a task and its descendant: the ancestor goes, the descendant with it", L"A,B(C),D",
         [&](OutlinePart& p) {
             p.Select({L"B", L"C"});
             p.part.OnIndent();
         },
         L"A(B(C)),D", 0},
        {"the first child has no task above: 34224", L"A(B,C)",
         [&](OutlinePart& p) {
             p.Select({L"B"});
             p.part.OnIndent();
         },
         L"A(B,C)", 1},
        {"a task linked to the one above stays: 34224", L"A,B",
         [&](OutlinePart& p) {
             p.Link(L"A", L"B");
             p.Select({L"B"});
             p.part.OnIndent();
         },
         L"A,B", 1},
        {"a selection with a gap is refused whole", L"A,B,C,D",
         [&](OutlinePart& p) {
             p.Select({L"B", L"D"});
             p.part.OnIndent();
         },
         L"A,B,C,D", 1},
        {"a collapsed sibling between the chosen is refused whole", L"A,B(X),C,D",
         [&](OutlinePart& p) {
             p.Select({L"C"});
             p.table.SetRowMarked(p.Row(L"A"), true);
             p.part.OnIndent();
         },
         L"A,B(X),C,D", 1},
        {"Alt+Right through the table's key", L"A,B", key(CmdIndent), L"A(B)", 0},
        {"outdent the middle child B of A, B, C under P", L"P(A,B,C)",
         [&](OutlinePart& p) {
             p.Select({L"B"});
             p.part.OnOutdent();
         },
         L"P(A),B(C)", 0},
        {"outdent skips a task at the top", L"A,B", key(CmdOutdent), L"A,B", 0},
        {"move up past a sibling with children", L"A(X,Y),B,C",
         [&](OutlinePart& p) {
             p.Select({L"B"});
             p.part.RunTableCommand(CmdMoveRowUp);
         },
         L"B,A(X,Y),C", 0},
        {"move down exchanges the empty rows", L"..A,B",
         [&](OutlinePart& p) {
             p.Select({L"A"});
             p.part.RunTableCommand(CmdMoveRowDown);
         },
         L"..B,A", 0},
        {"move up does not", L".A,B",
         [&](OutlinePart& p) {
             p.Select({L"B"});
             p.part.RunTableCommand(CmdMoveRowUp);
         },
         L"B,.A", 0},
        {"move up onto an empty row shifts the empty row", L"A,.B,C",
         [&](OutlinePart& p) {
             p.Select({L"B"});
             p.part.RunTableCommand(CmdMoveRowUp);
         },
         L"A,B,.C", 0},
        {"a task keeps its parent when moved past its first sibling's row", L"P(A,B),C",
         [&](OutlinePart& p) {
             p.Select({L"A"});
             p.part.RunTableCommand(CmdMoveRowUp);
         },
         L"P(A,B),C", 0},
        {"Insert on a task row adds an empty row before it", L"A,B",
         [&](OutlinePart& p) {
             p.Select({L"B"});
             p.part.RunTableCommand(CmdInsertRow);
         },
         L"A,.B", 0},
        {"a new task on an empty row takes the empty rows above it", L"A,...B",
         [&](OutlinePart& p) {
             p.Select({});
             p.table.CurrentRow = p.Row(L"B") - 2;
             static_cast<CTask*>(p.part.InsertElement(-1, true, true, true))->Name = L"N";
         },
         L"A,.N,.B", 0, false},
        {"Ctrl+Delete on two tasks takes their sub-tasks", L"A(X),B,C(Y)",
         [&](OutlinePart& p) {
             p.Select({L"A", L"C"});
             p.part.RunTableCommand(CmdDeleteElements);
         },
         L"B", 0},
        {"a deleted task's empty rows pass to its next sibling", L"..A,B",
         [&](OutlinePart& p) {
             p.Select({L"A"});
             p.part.OnDeleteElements();
         },
         L"..B", 0},
        {"deleting an empty row lowers the next task's count", L"A,..B",
         [&](OutlinePart& p) {
             p.Select({});
             p.table.CurrentRow = p.Row(L"B") - 1;
             p.part.OnDeleteElements();
         },
         L"A,.B", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutlinePart p(c.outline);
        const DocumentImage before = p.Image();
        const int position = p.doc.UndoPosition;
        c.run(p);
        EXPECT_EQ(p.Outline(), c.expected);
        EXPECT_EQ(p.part.Refusals, c.refusals);
        const bool changed = std::wstring(c.expected) != c.outline;
        EXPECT_EQ(p.doc.UndoPosition, position + (changed ? 1 : 0)) << "one step, none for nothing";
        if (changed) {
            p.doc.Undo(1);
            EXPECT_EQ(p.Outline(), c.outline);
            if (c.sameBytes) {
                EXPECT_TRUE(p.Image() == before) << "the undo gives the bytes back";
            }
        }
    }
}

// A refused command changes nothing and records nothing, through the keys
// as through the frame's commands. Each case names the commands it must
// refuse; on the plain table each of them changes the outline.
TEST(ViewPartRowCommands, RefusalsChangeNothingAndRecordNoStep) {
    const std::vector<int> all = {CmdIndent, CmdOutdent, CmdMoveRowUp, CmdMoveRowDown, CmdInsertRow,
                                  CmdDeleteElements};
    struct Case {
        const char* what;
        std::function<void(OutlinePart&)> setUp;
        std::vector<int> refused;
    };
    const std::vector<Case> cases = {
        {"a protected document",
         [](OutlinePart& p) {
             p.doc.PasswordFlags |= 0x2000;
             p.doc.PasswordGiven = false;
         },
         all},
        {"lock bit 1", [](OutlinePart& p) { p.project->Tasks.ArrayFlags = 1; },
         {CmdIndent, CmdOutdent, CmdMoveRowUp, CmdMoveRowDown, CmdInsertRow}},
        {"lock bit 2", [](OutlinePart& p) { p.project->Tasks.ArrayFlags = 2; }, {CmdDeleteElements}},
        {"lock bit 4", [](OutlinePart& p) { p.project->Tasks.ArrayFlags = 4; },
         {CmdIndent, CmdOutdent, CmdMoveRowUp, CmdMoveRowDown, CmdDeleteElements}},
        {"a locked element", [](OutlinePart& p) { p.Find(L"B")->Flags |= CBaseData::FlagLocked; },
         {CmdIndent, CmdOutdent, CmdMoveRowUp, CmdMoveRowDown, CmdDeleteElements}},
        {"the place lock and a server task",
         [](OutlinePart& p) {
             p.doc.EditLock = true;
             p.Find(L"B")->SetQumoId(L"4711");
         },
         {CmdDeleteElements}},
        {"a sorted table", [](OutlinePart& p) { p.table.GetLayout().Keys[0].Field = 10; },
         {CmdMoveRowUp, CmdMoveRowDown, CmdInsertRow}},
        {"reversed rows", [](OutlinePart& p) { p.part.ReverseRows = true; },
         {CmdIndent, CmdOutdent, CmdMoveRowUp, CmdMoveRowDown, CmdInsertRow}},
        {"a filtered table", [](OutlinePart& p) { p.part.TreeFiltering = true; }, {CmdInsertRow}},
    };
    const std::map<int, int> frameIds = {{CmdIndent, Cmd::Indent},         {CmdOutdent, Cmd::Outdent},
                                         {CmdMoveRowUp, Cmd::MoveRowUp},      {CmdMoveRowDown, Cmd::MoveRowDown},
                                         {CmdInsertRow, Cmd::InsertElement}, {CmdDeleteElements, Cmd::DeleteElements}};
    for (const Case& c : cases) {
        for (int command : all) {
            const bool refused = std::find(c.refused.begin(), c.refused.end(), command) != c.refused.end();
            SCOPED_TRACE(std::string(c.what) + ", command " + std::to_string(command));
            for (bool throughFrame : {false, true}) {
                OutlinePart p(L"P(A,B,C)");
                p.Select({L"B"});
                c.setUp(p);
                const std::wstring outline = p.Outline();
                const DocumentImage before = p.Image();
                const int position = p.doc.UndoPosition;
                bool enabled = true;
                p.part.UpdateRowCommand(frameIds.at(command), enabled);
                EXPECT_EQ(enabled, !refused) << "the ribbon's state";
                if (throughFrame) p.part.RunPartCommand(frameIds.at(command));
                else p.part.RunTableCommand(command);
                if (refused) {
                    EXPECT_EQ(p.doc.UndoPosition, position);
                    EXPECT_EQ(p.Outline(), outline);
                    EXPECT_TRUE(p.Image() == before);
                } else {
                    EXPECT_EQ(p.doc.UndoPosition, position + 1) << "the plain case changes";
                }
            }
        }
    }
    // A project table with one row neither inserts nor deletes.
    OutlinePart p(L"A");
    p.part.DataType = DataType::Project;
    p.table.PrepareDataType(false);
    p.part.RefreshGrid();
    p.table.CurrentRow = 0;
    const int position = p.doc.UndoPosition;
    p.part.RunTableCommand(CmdInsertRow);
    p.part.RunTableCommand(CmdDeleteElements);
    EXPECT_EQ(p.doc.UndoPosition, position);
    EXPECT_EQ(p.doc.Projects().GetSize(), 1);
}

// --- Insertion by data type ---

// A part below a task part, answering its questions as told.
struct DetailPart : CViewPartCore {
    DetailPart(OutlinePart& master, int type) {
        Document = &master.doc;
        Standalone = true;
        Table = &table;
        table.Part = this;
        DataType = type;
        MasterPart = &master.part;
        table.PrepareDataType(false);
        RefreshGrid();
        table.CurrentRow = table.GetRowCount();
    }
    ~DetailPart() override { Table = nullptr; }
    int AskQuestion(int message) override {
        asked.push_back(message);
        return answer;
    }
    void GetVisibleRange(TimeValue& s, TimeValue& e) override {
        // Two weeks from a Monday.
        s = TIME::MakeTime(2026, 11, 2);
        e = TIME::MakeTime(2026, 11, 16);
    }
    CGridTable table;
    int answer = Msg::IdNo;
    std::vector<int> asked;
};

TEST(ViewPartInsert, APendingSelfLinkOfTheMasterTaskAndASecondOneAsks) {
    OutlinePart p(L"A,B");
    p.Select({L"A"});
    DetailPart links(p, DataType::Link);
    const int before = p.project->Links.GetSize();
    const int position = p.doc.UndoPosition;
    auto* link = dynamic_cast<CLink*>(links.OnInsertElement());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Pred, p.Find(L"A"));
    EXPECT_EQ(link->Succ, p.Find(L"A"));
    EXPECT_TRUE(link->Pending);
    EXPECT_EQ(link->Type, LinkType::FinishStart);
    EXPECT_EQ(p.project->Links.GetSize(), before + 1);
    EXPECT_EQ(p.doc.UndoPosition, position + 1) << "one step";
    // A second one before the first was given its ends: question 34170;
    // No keeps the first and adds nothing, Yes takes the first away.
    links.table.CurrentRow = links.table.GetRowCount();
    EXPECT_FALSE(links.OnInsertElement());
    EXPECT_EQ(links.asked, std::vector<int>{34170});
    EXPECT_EQ(p.project->Links.GetSize(), before + 1);
    EXPECT_EQ(p.doc.UndoPosition, position + 1) << "nothing changed, no step";
    links.answer = Msg::IdYes;
    EXPECT_FALSE(links.OnInsertElement());
    EXPECT_EQ(p.project->Links.GetSize(), before);
    EXPECT_EQ(p.doc.UndoPosition, position + 2);
}

TEST(ViewPartInsert, AMilestoneLiesOnTheWorkingDayAtTheMiddleOfTheVisibleRange) {
    OutlinePart p(L"A");
    DetailPart milestones(p, DataType::Milestone);
    milestones.MasterPart = nullptr;
    const int before = p.doc.Milestones().GetSize();
    auto* m = dynamic_cast<CHoliday*>(milestones.OnInsertElement());
    ASSERT_TRUE(m);
    EXPECT_EQ(p.doc.Milestones().GetSize(), before + 1);
    // The middle of the two weeks is Monday 9 November 00:00; its first
    // working second lies on that day.
    EXPECT_EQ(m->StartDate, TIME::MakeTime(2026, 11, 9));
    EXPECT_EQ(m->FinishDate, TIME::MakeTime(2026, 11, 9) + 86399);
    EXPECT_TRUE(m->IsMilestone);
    p.doc.Undo(1);
    EXPECT_EQ(p.doc.Milestones().GetSize(), before);
}

// --- References of deleted elements ---

TEST(ViewPartDelete, NoPartKeepsADeletedElement) {
    OutlinePart p(L"A(X),B");
    CViewPartCore other;
    CGridTable otherTable;
    other.Document = &p.doc;
    other.Standalone = true;
    other.Table = &otherTable;
    otherTable.Part = &other;
    otherTable.PrepareDataType(false);
    other.RefreshGrid();
    CTask* a = p.Find(L"A");
    CTask* x = p.Find(L"X");
    other.MasterSelection = {a, x, p.Find(L"B")};
    other.ElementList = {x};
    p.Select({L"A"});
    p.part.OnDeleteElements();
    EXPECT_EQ(other.MasterSelection.size(), 1u);
    EXPECT_TRUE(other.ElementList.empty());
    for (int r = 0; r < otherTable.GetRowCount(); ++r) {
        CBaseData* o = otherTable.GetRow(r)->Object;
        EXPECT_TRUE(o != static_cast<CBaseData*>(a) && o != static_cast<CBaseData*>(x)) << "row " << r;
    }
    other.Table = nullptr;
}

// Deleting tasks keeps the tasks that go and the tasks they touch, not the
// whole list: undo gives the bytes back, redo the bytes after the delete,
// whatever hangs on the tasks (links either way, assignments, empty rows).
TEST(ViewPartDelete, TheStepKeepsTheDeletedTasksAndGivesTheBytesBackBothWays) {
    const struct {
        const char* what;
        std::initializer_list<const wchar_t*> chosen;
    } cases[] = {
        {"a leaf", {L"A12"}},
        {"a summary with its sub-tasks", {L"A1"}},
        {"a linked predecessor and a far leaf", {L"A11", L"B21"}},
        {"both ends of a link", {L"C", L"D1"}},
        {"tasks with assignments and empty rows", {L"B", L"E"}},
        {"the first and the last root", {L"A", L"E"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OutlinePart p(L"A(A1(A11,A12),A2),B(B1,..B2(B21)),C,D(D1),...E");
        p.Link(L"A11", L"B1");
        p.Link(L"C", L"D1");
        p.Link(L"B21", L"E");
        std::wstring text = L"2 Carpenter;Crane";
        p.Find(L"B1")->SetFieldText(TaskField::Resources, text);
        text = L"Crane";
        p.Find(L"E")->SetFieldText(TaskField::Resources, text);
        p.doc.ClearUndoStack();
        const DocumentImage before = p.Image();
        const int tasks = p.project->Tasks.GetSize();
        p.Select(c.chosen);
        p.part.RunTableCommand(CmdDeleteElements);
        ASSERT_LT(p.project->Tasks.GetSize(), tasks);
        ASSERT_EQ(p.doc.UndoPosition, 0) << "one step";
        EXPECT_EQ(p.doc.UndoStack[0]->Kind, UndoKind::Elements) << "the step holds the tasks, not the list";
        const DocumentImage after = p.Image();
        p.doc.Undo(1);
        EXPECT_EQ(p.project->Tasks.GetSize(), tasks);
        EXPECT_TRUE(p.Image() == before) << "undo";
        p.doc.Redo(1);
        EXPECT_TRUE(p.Image() == after) << "redo";
        p.doc.Undo(1);
        EXPECT_TRUE(p.Image() == before) << "undo again";
    }
}

// --- Random sequences ---

// Seeded random sequences of the five commands over a three-level outline
// with links keep it whole: every task reached once from the roots, each
// level its depth; undoing them all gives the first bytes back.
TEST(ViewPartRowCommands, RandomSequencesKeepTheOutlineWholeAndUndoAllGivesTheBytesBack) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        OutlinePart p(L"A(A1(A11,A12),A2),B(B1,B2(B21)),C,D(D1),E");
        p.Link(L"A11", L"B1");
        p.Link(L"C", L"D1");
        const DocumentImage before = p.Image();
        std::mt19937 random(seed);
        const int first = p.doc.UndoPosition;
        for (int step = 0; step < 40; ++step) {
            p.part.RefreshGrid();
            p.table.ClearSelection(true);
            const int rows = p.table.GetRowCount();
            if (rows == 0) break;
            p.table.CurrentRow = static_cast<int>(random() % static_cast<unsigned>(rows + 1));
            if (random() % 3 == 0 && rows > 1) p.table.SetRowMarked(static_cast<int>(random() % rows), true);
            const int commands[] = {CmdIndent, CmdOutdent, CmdMoveRowUp, CmdMoveRowDown, CmdInsertRow,
                                    CmdDeleteElements};
            p.part.RunTableCommand(commands[random() % 6]);
            // Whole: each task once from the roots, levels by depth.
            std::unordered_set<const CBaseHier*> seen;
            struct Item {
                CBaseHier* h;
                int depth;
            };
            std::vector<Item> work;
            for (CBaseHier* h = p.project->Tasks.FirstRoot; h; h = h->NextSibling()) work.push_back({h, 0});
            while (!work.empty()) {
                Item it = work.back();
                work.pop_back();
                ASSERT_TRUE(seen.insert(it.h).second) << "reached twice at step " << step;
                ASSERT_EQ(it.h->Level, it.depth) << "step " << step;
                for (CBaseHier* c = it.h->HasChildren() ? it.h->FirstChild : nullptr; c; c = c->NextSibling()) {
                    ASSERT_EQ(c->Parent, it.h);
                    work.push_back({c, it.depth + 1});
                }
            }
            ASSERT_EQ(static_cast<int>(seen.size()), p.project->Tasks.GetSize()) << "step " << step;
        }
        EXPECT_GT(p.doc.UndoPosition - first, 5) << "the sequence changed the outline";
        p.doc.Undo(p.doc.UndoPosition - first);
        EXPECT_TRUE(p.Image() == before) << "undo all";
    }
}

}  // namespace
}  // namespace lumora::test
