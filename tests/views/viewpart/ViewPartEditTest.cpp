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

#include "document/SampleProject.h"
#include "document/UndoFixture.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "document/Undo.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "platform/Messages.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/SupplyArray.h"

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
    void Select(const std::vector<const wchar_t*>& names) {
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

// A key that the indent or outdent gate refuses tells the planner why in
// the message bar (the ribbon only greys its button), and changes nothing.
TEST(ViewPartRowCommands, ARefusedIndentOrOutdentKeyTellsWhyInTheMessageBar) {
    auto chain = [](const wchar_t* pred, const wchar_t* succ) {
        return [=](OutlinePart& p) {
            p.Find(pred)->PlaceSucc = p.Find(succ);
            p.Find(succ)->PlacePred = p.Find(pred);
        };
    };
    auto none = [](OutlinePart&) {};
    struct Case {
        const char* what;
        const wchar_t* outline;
        std::function<void(OutlinePart&)> setUp;
        std::vector<const wchar_t*> chosen;
        int command;
        const wchar_t* told;  // a part of the text; empty: nothing told
    };
    const std::vector<Case> cases = {
        {"a task of a place chain", L"A,B,C", chain(L"B", L"C"), {L"B"}, CmdIndent, L"\"B\" is in a place chain"},
        {"the task above in a place chain", L"A,B,C", chain(L"A", L"C"), {L"B"}, CmdIndent,
         L"The task above, \"A\", is in a place chain"},
        {"the first task", L"A,B", none, {L"A"}, CmdIndent, L"\"A\" has no task above it"},
        {"a task linked with the one above", L"A,B", [](OutlinePart& p) { p.Link(L"A", L"B"); }, {L"B"}, CmdIndent,
         L"\"B\" is linked with \"A\""},
        {"outdent of a task at the top", L"A,B", none, {L"B"}, CmdOutdent, L"\"B\" is at the top level already"},
        {"outdent of a sub-task in a chain", L"A(B),C", chain(L"B", L"C"), {L"B"}, CmdOutdent,
         L"\"B\" is in a place chain"},
        {"two rows, the second in a chain", L"A,B,C,D", chain(L"C", L"D"), {L"B", L"C"}, CmdIndent,
         L"\"C\" is in a place chain"},
        {"a protected document gives no reason", L"A,B",
         [](OutlinePart& p) {
             p.doc.PasswordFlags |= 0x2000;
             p.doc.PasswordGiven = false;
         },
         {L"B"}, CmdIndent, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutlinePart p(c.outline);
        c.setUp(p);
        p.Select(c.chosen);
        FrameStandIn frame;
        frame.Attach(p.doc);
        const std::wstring outline = p.Outline();
        const int position = p.doc.UndoPosition;
        p.part.RunTableCommand(c.command);
        frame.Detach(p.doc);
        EXPECT_EQ(p.Outline(), outline);
        EXPECT_EQ(p.doc.UndoPosition, position);
        if (*c.told) {
            ASSERT_EQ(frame.bar.size(), 1u);
            EXPECT_NE(frame.bar[0].find(c.told), std::wstring::npos);
        } else {
            EXPECT_TRUE(frame.bar.empty());
        }
    }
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

// --- Kinds beside tasks ---

// What hangs on a task of the fixture, made as a load would leave it.
CRes* AddAssignment(OutlinePart& p, CTask* task, const std::wstring& name) {
    auto* r = static_cast<CRes*>(p.project->Assignments.NewElement());
    r->Name = name;
    p.project->Assignments.Add(r);
    task->AttachAssignment(r);
    r->AttachToTask(task);
    return r;
}

CEffort* AddEffort(OutlinePart& p, CTask* task) {
    auto* e = static_cast<CEffort*>(p.project->Efforts.NewElement());
    p.project->Efforts.Add(e);
    e->Task = task;
    e->EffortCode = L"Formwork";
    e->AttachToTask(task);
    task->Efforts.push_back(e);
    p.project->SumEfforts(task);
    return e;
}

CSupply* AddSupply(OutlinePart& p, CTask* task, const std::wstring& code) {
    auto* s = static_cast<CSupply*>(p.project->Supplies.NewElement());
    s->Code = code;
    s->Task = task;
    s->TaskId = task->Id;
    p.project->Supplies.Add(s);
    task->Supplies.push_back(s);
    p.project->CalcSupplies(task);
    return s;
}

CWeekTask* AddWeekTask(OutlinePart& p, CTask* task) {
    CWeekTask* w = p.project->WeekTasks.CreateElement();
    p.project->WeekTasks.Insert(w, nullptr, nullptr, false);
    w->Task = task;
    w->TaskId = task->Id;
    p.project->BuildTaskWeekTasks(nullptr);
    return w;
}

// A recorded value of the task's field 90 over a day; a value of 0 would
// be dropped as carrying nothing.
CActuals* AddPeriodValue(OutlinePart& p, CTask* task, int day, double value) {
    auto* a = static_cast<CActuals*>(p.project->Actuals.NewElement());
    a->ActualOwnerKind = CActuals::KindTask;
    a->Task = task;
    a->TaskID = a->OwnerID = task->Id;
    a->Field = 90;
    a->ActStartDate = TIME::MakeTime(2026, 11, day, 7);
    a->ActFinishDate = TIME::MakeTime(2026, 11, day, 15);
    a->Value.Value = value;
    p.project->Actuals.Add(a);
    p.project->DistributeActuals();
    return a;
}

// The assignments of a task in chain order, and whether the project's list
// holds them in the same order (a load links a chain in list order).
std::wstring Chain(CTask* task) {
    std::wstring out;
    bool first = true;
    task->ForEachAssignment([&](CRes* r) {
        out += (first ? L"" : L",") + r->Name;
        first = false;
    });
    return out;
}
bool ListFollowsChains(CProject& p) {
    std::map<CTask*, std::vector<CRes*>> stored;
    for (CBaseData* d : p.Assignments)
        if (auto* r = static_cast<CRes*>(d); r->Task) stored[r->Task].push_back(r);
    for (auto& [task, list] : stored) {
        std::vector<CRes*> chain;
        task->ForEachAssignment([&](CRes* r) { chain.push_back(r); });
        if (chain != list) return false;
    }
    return true;
}

// Deleting each kind through its part's key: the element goes with what
// hangs on it, its owner's values follow, one step whose undo gives the
// document's bytes back and whose redo gives the bytes after the delete.
TEST(ViewPartDelete, EachKindGoesWithWhatHangsOnItInOneStep) {
    struct Case {
        const char* what;
        int type;
        // Makes the element to delete (and what stays beside it).
        std::function<CBaseData*(OutlinePart&)> make;
        // After the delete, on the task A.
        std::function<void(OutlinePart&, CTask&)> check;
    };
    const std::vector<Case> cases = {
        {"an effort leaves its task's efforts", DataType::Effort,
         [](OutlinePart& p) { return AddEffort(p, p.Find(L"A")); },
         [](OutlinePart&, CTask& a) { EXPECT_TRUE(a.Efforts.empty()); }},
        {"a supply leaves its task's supplies and the other is dated again", DataType::Supply,
         [](OutlinePart& p) {
             AddSupply(p, p.Find(L"A"), L"S2");
             return AddSupply(p, p.Find(L"A"), L"S1");
         },
         [](OutlinePart&, CTask& a) {
             ASSERT_EQ(a.Supplies.size(), 1u);
             EXPECT_EQ(static_cast<CSupply*>(a.Supplies[0])->Code, L"S2");
         }},
        {"a week task leaves its task's week tasks", DataType::WeekTask,
         [](OutlinePart& p) { return AddWeekTask(p, p.Find(L"A")); },
         [](OutlinePart&, CTask& a) { EXPECT_TRUE(a.WeekTasks.empty()); }},
        {"a period value: the task's sum of the field is the one left", DataType::PeriodValue,
         [](OutlinePart& p) {
             AddPeriodValue(p, p.Find(L"A"), 3, 5);
             return AddPeriodValue(p, p.Find(L"A"), 4, 8);
         },
         [](OutlinePart& p, CTask& a) {
             ASSERT_EQ(a.ActualsList.size(), 1u);
             EXPECT_EQ(a.ActualsList[0]->Value.Value, 5);
             EXPECT_EQ(p.project->Actuals.GetSize(), 1);
         }},
        {"an assignment leaves its task's chain", DataType::Assignment,
         [](OutlinePart& p) {
             AddAssignment(p, p.Find(L"A"), L"Pump");
             CRes* r = AddAssignment(p, p.Find(L"A"), L"Crane");
             AddAssignment(p, p.Find(L"A"), L"Truck");
             return r;
         },
         [](OutlinePart& p, CTask& a) {
             EXPECT_EQ(Chain(&a), L"Pump,Truck");
             EXPECT_TRUE(ListFollowsChains(*p.project));
         }},
        {"a calendar that is not the default one", DataType::Calendar,
         [](OutlinePart& p) {
             CCalArray& list = p.doc.Calendars();
             auto* c = static_cast<CCalendar*>(list.NewElement());
             c->Name = L"Night shift";
             list.InsertNamed(c, nullptr, nullptr, false);
             list.RenumberOutline();
             return c;
         },
         [](OutlinePart& p, CTask&) { EXPECT_GE(p.doc.Calendars().GetSize(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutlinePart p(L"A,B");
        p.Select({L"A"});
        CBaseData* element = c.make(p);
        CBaseArray* list = element->pArray;
        const int id = element->Id;
        const int size = list->GetSize();
        // Supplies take leads from dates that a run moved: the fixture
        // settles where the document's own upkeep leaves it.
        for (int round = 0; round < 3; ++round) {
            p.doc.RecalcAll();
            p.project->CalcSupplies(nullptr);
        }
        p.doc.ClearUndoStack();
        DetailPart part(p, c.type);
        if (c.type == DataType::Calendar) part.MasterPart = nullptr;
        part.RefreshGrid();
        const int row = part.table.FindRowOfObject(element);
        ASSERT_GE(row, 0);
        part.table.CurrentRow = row;
        const DocumentImage before = p.Image();
        part.RunTableCommand(CmdDeleteElements);
        EXPECT_EQ(list->GetSize(), size - 1);
        EXPECT_FALSE(list->FindById(id));
        c.check(p, *p.Find(L"A"));
        ASSERT_EQ(p.doc.UndoPosition, 0) << "one step";
        const DocumentImage after = p.Image();
        p.doc.Undo(1);
        // The model's image brings new projects.
        p.project = p.doc.GetProject(0);
        list = p.doc.GetDataArray(c.type, -1);
        EXPECT_EQ(list->GetSize(), size);
        EXPECT_TRUE(p.Image() == before) << "undo";
        p.doc.Redo(1);
        p.project = p.doc.GetProject(0);
        EXPECT_TRUE(p.Image() == after) << "redo";
    }
}

TEST(ViewPartDelete, TheDefaultCalendarStays) {
    OutlinePart p(L"A");
    DetailPart part(p, DataType::Calendar);
    part.MasterPart = nullptr;
    part.RefreshGrid();
    ASSERT_GE(part.table.GetRowCount(), 1);
    part.table.CurrentRow = 0;
    const int calendars = p.doc.Calendars().GetSize();
    const int position = p.doc.UndoPosition;
    part.RunTableCommand(CmdDeleteElements);
    EXPECT_EQ(p.doc.Calendars().GetSize(), calendars);
    EXPECT_EQ(p.doc.UndoPosition, position);
}

// New elements of the kinds that hang on the master part's task: where
// they go, what they take from it, one step that gives the bytes back.
TEST(ViewPartInsert, AssignmentsEffortsAndSuppliesOfTheMasterTask) {
    struct Case {
        const char* what;
        int type;
        // The current row (-1: past the last row).
        int row;
        std::function<void(OutlinePart&, CTask&, CBaseData&)> check;
    };
    const std::vector<Case> cases = {
        {"an assignment on row 0 heads the chain", DataType::Assignment, 0,
         [](OutlinePart& p, CTask& a, CBaseData& made) {
             EXPECT_EQ(a.GetFirstRes(), &made);
             EXPECT_EQ(Chain(&a), L",Pump,Crane");
             EXPECT_TRUE(ListFollowsChains(*p.project));
         }},
        {"an assignment on a later row goes before that row's", DataType::Assignment, 1,
         [](OutlinePart& p, CTask& a, CBaseData&) {
             EXPECT_EQ(Chain(&a), L"Pump,,Crane");
             EXPECT_TRUE(ListFollowsChains(*p.project));
         }},
        {"an assignment past the last row follows the last", DataType::Assignment, -1,
         [](OutlinePart& p, CTask& a, CBaseData& made) {
             EXPECT_EQ(Chain(&a), L"Pump,Crane,");
             EXPECT_EQ(static_cast<CRes&>(made).Task, &a);
             EXPECT_EQ(static_cast<CRes&>(made).GetStart(), a.GetStart(false)) << "it takes the task's dates";
             EXPECT_TRUE(ListFollowsChains(*p.project));
         }},
        {"an effort joins the task's efforts", DataType::Effort, -1,
         [](OutlinePart&, CTask& a, CBaseData& made) {
             ASSERT_EQ(a.Efforts.size(), 1u);
             EXPECT_EQ(a.Efforts[0], &made);
             EXPECT_EQ(static_cast<CEffort&>(made).GetTask(), &a);
         }},
        {"a supply joins the task's supplies", DataType::Supply, -1,
         [](OutlinePart&, CTask& a, CBaseData& made) {
             ASSERT_EQ(a.Supplies.size(), 1u);
             EXPECT_EQ(a.Supplies[0], &made);
             EXPECT_EQ(static_cast<CSupply&>(made).Task, &a);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutlinePart p(L"A,B");
        CTask* a = p.Find(L"A");
        AddAssignment(p, a, L"Pump");
        AddAssignment(p, a, L"Crane");
        p.Select({L"A"});
        p.doc.RecalcAll();
        p.doc.ClearUndoStack();
        DetailPart part(p, c.type);
        part.table.CurrentRow = c.row < 0 ? part.table.GetRowCount() : c.row;
        const DocumentImage before = p.Image();
        CBaseData* made = part.OnInsertElement();
        ASSERT_TRUE(made);
        c.check(p, *a, *made);
        EXPECT_EQ(p.doc.UndoPosition, 0) << "one step";
        p.doc.Undo(1);
        EXPECT_TRUE(p.Image() == before) << "undo";
    }
    // Without a task in the master part nothing is made.
    OutlinePart p(L"A");
    p.table.CurrentRow = p.table.GetRowCount();
    for (int type : {DataType::Assignment, DataType::Effort, DataType::Supply}) {
        DetailPart part(p, type);
        const int position = p.doc.UndoPosition;
        EXPECT_FALSE(part.OnInsertElement());
        EXPECT_EQ(p.doc.UndoPosition, position);
    }
}

TEST(ViewPartInsert, AWeekTaskStartsOnTheMondayOfTheFirstWorkingWeekAndPlansFortyHours) {
    OutlinePart p(L"A");
    DetailPart part(p, DataType::WeekTask);
    part.MasterPart = nullptr;
    part.RefreshGrid();
    part.table.CurrentRow = part.table.GetRowCount();
    // The visible range of the part starts on Monday 2 November; from a
    // Saturday the first working second lies in the week after.
    struct Range : DetailPart {
        using DetailPart::DetailPart;
        void GetVisibleRange(TimeValue& s, TimeValue& e) override {
            s = TIME::MakeTime(2026, 10, 31);
            e = TIME::MakeTime(2026, 11, 14);
        }
    } weekend(p, DataType::WeekTask);
    weekend.MasterPart = nullptr;
    weekend.RefreshGrid();
    for (DetailPart* d : {&part, static_cast<DetailPart*>(&weekend)}) {
        d->table.CurrentRow = d->table.GetRowCount();
        const int position = p.doc.UndoPosition;
        auto* w = dynamic_cast<CWeekTask*>(d->OnInsertElement());
        ASSERT_TRUE(w);
        EXPECT_EQ(TIME::DayStart(w->EarlyStart), TIME::MakeTime(2026, 11, 2)) << "Monday of that week";
        EXPECT_EQ(w->PlanDuration.Seconds, 144000) << "40 working hours";
        EXPECT_GT(w->EarlyFinish, w->EarlyStart);
        EXPECT_FALSE(w->Task);
        EXPECT_EQ(p.doc.UndoPosition, position + 1);
    }
    // A sorted table copies the current week task in front of itself.
    part.RefreshGrid();
    const int weekTasks = p.project->WeekTasks.GetSize();
    auto* first = static_cast<CWeekTask*>(part.table.GetRowObject(0));
    ASSERT_TRUE(first);
    first->Name = L"Formwork";
    part.table.GetLayout().Keys[0].Field = 10;
    part.table.CurrentRow = 0;
    auto* copy = dynamic_cast<CWeekTask*>(part.OnInsertElement());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, first);
    EXPECT_EQ(copy->Name, L"Formwork");
    EXPECT_EQ(p.project->WeekTasks.GetSize(), weekTasks + 1);
    EXPECT_EQ(p.doc.UndoCaptions().front().substr(0, 9), L"Duplicate");
}

// Moving an assignment reorders its task's chain (and the list with it);
// a target in another task's chain is refused whole.
TEST(ViewPartMove, AssignmentsMoveWithinTheirChain) {
    struct Case {
        const char* what;
        int from, to;
        const wchar_t* chain;
    };
    const std::vector<Case> cases = {
        {"one row down: after the next one", 0, 1, L"Q,P,R,S"},
        {"two rows down: before the target", 0, 2, L"Q,P,R,S"},
        {"two rows up: before the target", 2, 0, L"R,P,Q,S"},
        {"past the last row: last", 1, 4, L"P,R,S,Q"},
        {"the last past the last row: nothing", 3, 4, L"P,Q,R,S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutlinePart p(L"A,B");
        CTask* a = p.Find(L"A");
        for (const wchar_t* n : {L"P", L"Q", L"R", L"S"}) AddAssignment(p, a, n);
        p.Select({L"A"});
        DetailPart part(p, DataType::Assignment);
        ASSERT_EQ(part.table.GetRowCount(), 4);
        CEditCommit commit(&p.doc);
        commit.Collection(&p.project->Assignments);
        part.MoveElement(c.from, c.to, true);
        commit.Push(539);
        EXPECT_EQ(Chain(a), c.chain);
        EXPECT_TRUE(ListFollowsChains(*p.project));
    }
    // Through the key: one step, undone to the same bytes.
    OutlinePart p(L"A,B");
    CTask* a = p.Find(L"A");
    CTask* b = p.Find(L"B");
    for (const wchar_t* n : {L"P", L"Q"}) AddAssignment(p, a, n);
    AddAssignment(p, b, L"X");
    p.Select({L"A"});
    p.doc.RecalcAll();
    p.doc.ClearUndoStack();
    DetailPart part(p, DataType::Assignment);
    part.table.CurrentRow = 0;
    const DocumentImage before = p.Image();
    part.RunTableCommand(CmdMoveRowDown);
    EXPECT_EQ(Chain(a), L"Q,P");
    EXPECT_EQ(p.doc.UndoPosition, 0);
    p.doc.Undo(1);
    EXPECT_TRUE(p.Image() == before);
    // The undo brings the task list back as new tasks.
    a = p.Find(L"A");
    b = p.Find(L"B");
    // All assignments shown: a row of B's chain is no target for A's.
    part.MasterPart = nullptr;
    part.RefreshGrid();
    const int pRow = part.table.FindRowOfObject(a->GetFirstRes());
    const int xRow = part.table.FindRowOfObject(b->GetFirstRes());
    ASSERT_GE(pRow, 0);
    ASSERT_GE(xRow, 0);
    part.MoveElement(pRow, xRow, true);
    EXPECT_EQ(Chain(a), L"P,Q");
    EXPECT_EQ(Chain(b), L"X");
}

// Every new kind refuses on a protected document and under its list's
// lock bits: nothing changes, no step, through the key as through the
// frame's command.
TEST(ViewPartRowCommands, TheKindsRefuseUnderProtectionAndLocks) {
    struct Kind {
        int type;
        std::function<CBaseData*(OutlinePart&)> make;
    };
    const std::vector<Kind> kinds = {
        {DataType::Assignment, [](OutlinePart& p) { return AddAssignment(p, p.Find(L"A"), L"Pump"); }},
        {DataType::Effort, [](OutlinePart& p) { return AddEffort(p, p.Find(L"A")); }},
        {DataType::Supply, [](OutlinePart& p) { return AddSupply(p, p.Find(L"A"), L"S1"); }},
        {DataType::WeekTask, [](OutlinePart& p) { return AddWeekTask(p, p.Find(L"A")); }},
        {DataType::PeriodValue, [](OutlinePart& p) { return AddPeriodValue(p, p.Find(L"A"), 3, 5); }},
    };
    struct Lock {
        const char* what;
        int bits;
        bool protect;
        std::vector<int> refused;
    };
    const std::vector<Lock> locks = {
        {"a protected document", 0, true, {CmdInsertRow, CmdDeleteElements, CmdMoveRowDown}},
        {"lock bit 1", 1, false, {CmdInsertRow, CmdMoveRowDown}},
        {"lock bit 2", 2, false, {CmdDeleteElements}},
    };
    for (const Kind& k : kinds) {
        for (const Lock& l : locks) {
            for (int command : l.refused) {
                SCOPED_TRACE(std::to_string(k.type) + " " + l.what + " " + std::to_string(command));
                OutlinePart p(L"A,B");
                p.Select({L"A"});
                CBaseData* element = k.make(p);
                DetailPart part(p, k.type);
                part.RefreshGrid();
                part.table.CurrentRow = part.table.FindRowOfObject(element);
                ASSERT_GE(part.table.CurrentRow, 0);
                if (l.protect) {
                    p.doc.PasswordFlags |= 0x2000;
                    p.doc.PasswordGiven = false;
                }
                element->pArray->ArrayFlags = l.bits;
                const DocumentImage before = p.Image();
                const int position = p.doc.UndoPosition;
                part.RunTableCommand(command);
                EXPECT_EQ(p.doc.UndoPosition, position);
                EXPECT_TRUE(p.Image() == before);
            }
        }
    }
}

// Seeded random inserts, deletes and moves of assignments, in a part below
// the task part and in one that shows every assignment, keep each chain
// whole: every assignment of the list in exactly one chain, each chain in
// the list's order; undoing them all gives the first bytes back.
TEST(ViewPartRowCommands, RandomAssignmentCommandsKeepEveryChainWhole) {
    for (unsigned seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        OutlinePart p(L"A,B,C");
        for (const wchar_t* n : {L"P", L"Q", L"R", L"S"}) AddAssignment(p, p.Find(L"A"), n);
        for (const wchar_t* n : {L"X", L"Y"}) AddAssignment(p, p.Find(L"B"), n);
        p.doc.RecalcAll();
        p.doc.ClearUndoStack();
        const DocumentImage before = p.Image();
        std::mt19937 random(seed);
        DetailPart part(p, DataType::Assignment);
        int steps = 0;
        for (int step = 0; step < 30; ++step) {
            // The master's task, or none (every assignment shown).
            const unsigned pick = random() % 4;
            p.Select({pick == 0 ? L"A" : pick == 1 ? L"B" : L"C"});
            part.MasterPart = pick == 3 ? nullptr : &p.part;
            part.RefreshGrid();
            part.table.ClearSelection(true);
            const int rows = part.table.GetRowCount();
            part.table.CurrentRow = static_cast<int>(random() % static_cast<unsigned>(rows + 1));
            const int commands[] = {CmdInsertRow, CmdDeleteElements, CmdMoveRowUp, CmdMoveRowDown};
            const int position = p.doc.UndoPosition;
            part.RunTableCommand(commands[random() % 4]);
            steps += p.doc.UndoPosition - position;
            std::unordered_set<const CRes*> seen;
            for (CBaseData* d : p.project->Tasks) {
                auto* t = static_cast<CTask*>(d);
                t->ForEachAssignment([&](CRes* r) {
                    EXPECT_EQ(r->Task, t);
                    EXPECT_TRUE(seen.insert(r).second) << "in two chains at step " << step;
                });
            }
            ASSERT_EQ(static_cast<int>(seen.size()), p.project->Assignments.GetSize()) << "step " << step;
            ASSERT_TRUE(ListFollowsChains(*p.project)) << "step " << step;
        }
        EXPECT_GT(steps, 5);
        p.doc.Undo(p.doc.UndoPosition + 1);
        p.project = p.doc.GetProject(0);
        EXPECT_TRUE(p.Image() == before) << "undo all";
    }
}

// A register's rows are the texts of its value list: a new row is an
// empty text at the row, a move takes the text along, a delete takes it
// out; each one step.
TEST(ViewPartInsert, ARegisterTextGoesInAtTheRowAndMovesWithItsRow) {
    OutlinePart p(L"A");
    std::vector<std::wstring>* values = p.doc.TaskPools().GetValueList(0);
    ASSERT_TRUE(values);
    *values = {L"North", L"South"};
    p.doc.RegisterRebuildPending = true;
    p.doc.RebuildLookupIndexes(0, -1);
    DetailPart part(p, DataType::TaskRegister);
    part.MasterPart = nullptr;
    part.RegisterIndex = 0;
    part.RefreshGrid();
    ASSERT_EQ(part.table.GetRowCount(), 2);
    const int position = p.doc.UndoPosition;
    part.table.CurrentRow = 1;
    EXPECT_FALSE(part.OnInsertElement()) << "a register makes no element";
    EXPECT_EQ(*p.doc.TaskPools().GetValueList(0), (std::vector<std::wstring>{L"North", L"", L"South"}));
    EXPECT_EQ(p.doc.UndoPosition, position + 1);
    part.table.CurrentRow = 0;
    part.RunTableCommand(CmdMoveRowDown);
    EXPECT_EQ(*p.doc.TaskPools().GetValueList(0), (std::vector<std::wstring>{L"", L"North", L"South"}));
    EXPECT_EQ(p.doc.UndoPosition, position + 2);
    // Ctrl+Delete takes the current row's text out.
    part.table.CurrentRow = 2;
    part.RunTableCommand(CmdDeleteElements);
    EXPECT_EQ(*p.doc.TaskPools().GetValueList(0), (std::vector<std::wstring>{L"", L"North"}));
    EXPECT_EQ(p.doc.UndoPosition, position + 3);
    EXPECT_EQ(part.table.GetRowCount(), 2);
    p.doc.Undo(3);
    EXPECT_EQ(*p.doc.TaskPools().GetValueList(0), (std::vector<std::wstring>{L"North", L"South"}));
}

// A line scroll carries its line count in the position: 0 is one line.
TEST(ViewPartMove, LineScrollsStepByTheirCount) {
    OutlinePart p(L"A,B,C,D,E,F,G,H");
    const struct {
        int top, code, position, expected;
    } cases[] = {
        {0, CGridTable::LineDown, 0, 1},
        {0, CGridTable::LineDown, 3, 3},
        {5, CGridTable::LineUp, 0, 4},
        {2, CGridTable::LineUp, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.position));
        p.table.GetLayout().TopRow = c.top;
        p.table.OnVScroll(c.code, c.position);
        EXPECT_EQ(p.table.GetLayout().TopRow, c.expected);
    }
}

// Efforts and supplies of a task exchange their places in their list with
// the row's neighbour: one step, undone to the same bytes.
TEST(ViewPartMove, EffortsAndSuppliesExchangeWithTheirNeighbour) {
    for (int type : {DataType::Effort, DataType::Supply}) {
        SCOPED_TRACE(type);
        OutlinePart p(L"A,B");
        CTask* a = p.Find(L"A");
        CBaseData* first = type == DataType::Effort ? static_cast<CBaseData*>(AddEffort(p, a)) : AddSupply(p, a, L"S1");
        CBaseData* second = type == DataType::Effort ? static_cast<CBaseData*>(AddEffort(p, a)) : AddSupply(p, a, L"S2");
        p.Select({L"A"});
        for (int round = 0; round < 3; ++round) {
            p.doc.RecalcAll();
            p.project->CalcSupplies(nullptr);
        }
        p.doc.ClearUndoStack();
        DetailPart part(p, type);
        part.RefreshGrid();
        ASSERT_EQ(part.table.GetRowCount(), 2);
        part.table.CurrentRow = part.table.FindRowOfObject(first);
        ASSERT_EQ(part.table.CurrentRow, 0);
        const DocumentImage before = p.Image();
        part.RunTableCommand(CmdMoveRowDown);
        CBaseArray* list = first->pArray;
        EXPECT_EQ(list->IndexOf(second), 0);
        EXPECT_EQ(list->IndexOf(first), 1);
        EXPECT_EQ(part.table.CurrentRow, 1) << "the row follows the element";
        if (type == DataType::Supply) {
            ASSERT_EQ(a->Supplies.size(), 2u);
            EXPECT_EQ(a->Supplies[0], second) << "the task's supplies in their new order";
        } else {
            ASSERT_EQ(a->Efforts.size(), 2u);
            EXPECT_EQ(a->Efforts[0], second) << "the task's efforts in their new order";
        }
        ASSERT_EQ(p.doc.UndoPosition, 0);
        p.doc.Undo(1);
        p.project = p.doc.GetProject(0);
        EXPECT_TRUE(p.Image() == before);
    }
}

}  // namespace
}  // namespace lumora::test
