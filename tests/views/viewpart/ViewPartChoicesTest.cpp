// The values a field offers in a drop-down list, and the choice trees of
// outline-valued cells, over the sample's part without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/SampleProject.h"
#include "SamplePart.h"
#include "model/core/Globals.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Link.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/viewpart/ViewPartCore.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

std::vector<std::wstring> Texts(const CChoiceList& list) {
    std::vector<std::wstring> out;
    for (const auto& e : list.Items) out.push_back(e.Text);
    return out;
}

std::vector<std::wstring> Strings(std::initializer_list<int> ids) {
    std::vector<std::wstring> out;
    for (int id : ids) out.push_back(LoadResString(id));
    return out;
}

CTaskPool* AddPool(CVexoDoc& doc, const std::wstring& code, CTaskPool* parent = nullptr) {
    auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
    pool->Code = code;
    pool->Name = L"Pool " + code;
    if (parent) {
        pool->Parent = parent;
        doc.TaskPools().Insert(pool, nullptr, nullptr, false);
    } else {
        doc.TaskPools().AppendRoot(pool);
    }
    doc.TaskPools().RenumberOutline();
    return pool;
}

struct NumbersOn {
    TextFormScope numbers{&TextForm::Numeric, true};
};

}  // namespace

// Fields 5 and 3 give the unit and calendar lists for every data type, the
// fixed lists give value numbers while the numeric switch is on, and the
// lists made of plain strings keep their texts.
TEST(ViewPartFieldChoices, FixedListsByFieldAndType) {
    SamplePart sample;
    CViewPartCore& part = sample.part;
    const std::vector<std::wstring> units = Strings({110, 52, 53, 54, 55, 56, 57, 58});
    std::vector<std::wstring> calendars;
    for (int i = 0; i < sample.doc.Calendars().GetSize(); ++i) calendars.push_back(sample.doc.Calendars().GetCalendar(i)->Name);
    ASSERT_FALSE(calendars.empty());
    struct Case {
        int type, field;
        bool numbers;
        std::vector<std::wstring> expected;
    };
    const std::vector<Case> cases = {
        {DataType::Task, 5, false, units},
        {DataType::TaskPool, 5, false, units},
        {99, 5, false, units},
        {99, 5, true, {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7"}},
        {DataType::Task, 3, false, calendars},
        {DataType::Place, 3, false, calendars},
        {120, 3, false, calendars},
        {DataType::Task, 20, true, {L"0", L"1", L"2", L"3", L"4", L"5", L"6"}},
        {DataType::Task, 24, true, {L"0", L"1"}},
        {DataType::Task, 24, false, {L"ASAP", L"ALAP"}},
        {DataType::Task, 333, false, Strings({479, 480, 481, 437, 559})},
        {DataType::TaskPool, 325, false, Strings({479, 480, 481, 437, 559})},
        {DataType::Resource, 210, true, Strings({801, 577, 578, 579, 580, 36, 581, 582})},
        {DataType::Task, 13, false, {L"FW", L"RE", L"CO"}},
        {DataType::Task, 22, false, {L"Formwork", L"Reinforcement", L"Concrete"}},
        {DataType::Assignment, 11, false, {L"CAR", L"CRN", L"STL"}},
        {DataType::Task, 56, false, {}},  // no current row: the default asks nothing
        {DataType::Milestone, 55, false, {}},
    };
    for (const Case& c : cases) {
        CChoiceList list;
        {
            TextFormScope numbers(&TextForm::Numeric, c.numbers);
            sample.table.CurrentRow = sample.table.GetRowCount() + 5;
            part.FillFieldChoices(c.field, L"", &list, c.type);
        }
        EXPECT_EQ(Texts(list), c.expected) << "type " << c.type << " field " << c.field << " numbers " << c.numbers;
        EXPECT_EQ(list.StyleKind, 0);
    }
}

// A palette list has one entry per palette style, each with its address and
// no text, and the kind of sample it draws.
TEST(ViewPartFieldChoices, PalettesCarryTheirStyles) {
    SamplePart sample;
    struct Case {
        int type, field, kind;
        size_t count;
        const void* first;
    };
    CVexoData& o = Options();
    const Case cases[] = {
        {DataType::Task, 8, 2, o.FillPalette.size(), o.FillPalette.empty() ? nullptr : &o.FillPalette[0]},
        {DataType::Task, 17, 4, o.FillPalette.size(), o.FillPalette.empty() ? nullptr : &o.FillPalette[0]},
        {DataType::Task, 19, 3, o.LinePalette.size(), o.LinePalette.empty() ? nullptr : &o.LinePalette[0]},
        {DataType::Task, 18, 1, o.TextPalette.size(), o.TextPalette.empty() ? nullptr : &o.TextPalette[0]},
        {DataType::Project, 405, 5, o.SymbolPalette.size(), o.SymbolPalette.empty() ? nullptr : &o.SymbolPalette[0]},
    };
    for (const Case& c : cases) {
        CChoiceList list;
        sample.part.FillFieldChoices(c.field, L"", &list, c.type);
        EXPECT_EQ(list.StyleKind, c.kind) << c.field;
        ASSERT_EQ(list.Items.size(), c.count) << c.field;
        for (const auto& e : list.Items) EXPECT_TRUE(e.Text.empty());
        if (c.count) {
            EXPECT_EQ(reinterpret_cast<const void*>(list.Items[0].Data), c.first);
        }
    }
}

// The current text selects an equal item first, ignoring case, and only
// then the first item from the top that starts with it: "A" picks "A", not
// "AB" above it.
TEST(ViewPartFieldChoices, TheCurrentTextSelectsAnEqualItemBeforeAPrefix) {
    SamplePart sample;
    AddPool(sample.doc, L"AB");
    AddPool(sample.doc, L"A");
    struct Case {
        std::wstring current;
        std::wstring selected;  // empty: none
    } const cases[] = {{L"a", L"A"}, {L"A", L"A"}, {L"ab", L"AB"}, {L"c", L"CO"}, {L"R", L"RE"}, {L"X", L""}, {L"", L""}};
    for (const Case& c : cases) {
        CChoiceList list;
        sample.part.FillFieldChoices(13, c.current, &list, DataType::Task);
        ASSERT_EQ(list.Items.size(), 5u);
        EXPECT_EQ(list.Selected < 0 ? std::wstring() : list.Items[static_cast<size_t>(list.Selected)].Text, c.selected)
            << c.current;
    }
}

// The place labels are listed once each: a second place whose label differs
// only in case is left out and the first in outline order stays.
TEST(ViewPartFieldChoices, PlaceLabelsAreListedOnce) {
    SamplePart sample;
    CPlaceArray& places = sample.doc.GetPlaceArray();
    auto* first = static_cast<CPlace*>(places.GetAt(0));
    ASSERT_EQ(first->Parent, nullptr);
    std::wstring label;
    first->GetLabel(label, 11);
    auto* twin = static_cast<CPlace*>(places.NewElement());
    twin->Id = 99;
    twin->Code = ToLower(first->Code);
    twin->Name = ToLower(first->Name);
    places.AppendRoot(twin);
    places.RenumberOutline();
    std::wstring twinLabel;
    twin->GetLabel(twinLabel, 11);
    ASSERT_TRUE(EqualsNoCase(twinLabel, label) && twinLabel != label) << "the same label in another case";
    for (int type : {DataType::Task, DataType::WeekTask}) {
        CChoiceList list;
        sample.part.FillFieldChoices(type == DataType::Task ? 27 : 14, L"", &list, type);
        EXPECT_EQ(list.Items.size(), static_cast<size_t>(places.GetSize() - 1));
        const std::vector<std::wstring> texts = Texts(list);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), label), 1);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), twinLabel), 0);
    }
}

// The level lists read the current task's pool: level 1 the top pools,
// level 2 the children of the pool's top ancestor (the pool's own when it
// is on top), deeper levels the children of the ancestor at level k - 2,
// nothing when there is none; all sorted.
TEST(ViewPartFieldChoices, LevelListsFollowTheTasksPool) {
    SamplePart sample;
    CVexoDoc& doc = sample.doc;
    CTaskPool* top = AddPool(doc, L"TOP");
    CTaskPool* zeta = AddPool(doc, L"ZETA", top);
    CTaskPool* alpha = AddPool(doc, L"ALPHA", top);
    AddPool(doc, L"DEEP", alpha);
    auto* task = static_cast<CTask*>(sample.table.GetRowObject(0));
    ASSERT_TRUE(task);
    sample.table.CurrentRow = 0;
    auto listFor = [&](CTaskPool* pool, int field) {
        task->SetTaskPool(pool);
        CChoiceList list;
        sample.part.FillFieldChoices(field, L"", &list, DataType::Task);
        return Texts(list);
    };
    using V = std::vector<std::wstring>;
    EXPECT_EQ(listFor(zeta, 463), (V{L"CO", L"FW", L"RE", L"TOP"}));
    EXPECT_EQ(listFor(zeta, 464), (V{L"ALPHA", L"ZETA"})) << "the top ancestor's children";
    EXPECT_EQ(listFor(top, 464), (V{L"ALPHA", L"ZETA"})) << "a top pool's own children";
    EXPECT_EQ(listFor(alpha, 465), (V{L"DEEP"})) << "the children of the level-1 ancestor";
    EXPECT_EQ(listFor(zeta, 466), V{}) << "no level-2 item among the pool and its ancestors";
    EXPECT_EQ(listFor(zeta, 469), (V{L"Pool ALPHA", L"Pool ZETA"})) << "names as codes";
    sample.table.CurrentRow = sample.table.GetRowCount() + 3;
    EXPECT_EQ(listFor(zeta, 464), V{}) << "no current element";
    EXPECT_EQ(listFor(zeta, 463).size(), 4u) << "level 1 needs none";
}

// An assignment's duration calculation offers three entries when its task
// has sub-tasks, seven otherwise and without a current row.
TEST(ViewPartFieldChoices, DurationCalculationOfAnAssignmentWithSubtasks) {
    SamplePart sample;
    CProject* project = sample.doc.GetProject(0);
    auto* parent = static_cast<CTask*>(sample.table.GetRowObject(0));
    auto* child = static_cast<CTask*>(sample.table.GetRowObject(1));
    ASSERT_TRUE(project->Tasks.SetParent(parent, child, true));
    CViewPartCore& part = sample.part;
    part.DataType = DataType::Assignment;
    sample.table.PrepareDataType(false);
    part.RefreshGrid();
    int withSubtasks = -1, plain = -1;
    for (int r = 0; r < sample.table.GetRowCount(); ++r)
        if (auto* a = dynamic_cast<CRes*>(sample.table.GetRowObject(r))) {
            if (a->Task == parent && withSubtasks < 0) withSubtasks = r;
            if (a->Task != parent && a->Task && !a->Task->HasChildren() && plain < 0) plain = r;
        }
    ASSERT_GE(withSubtasks, 0);
    ASSERT_GE(plain, 0);
    const std::vector<std::wstring> all = Strings({442, 443, 444, 445, 446, 34388, 34575});
    for (auto [row, expected] : {std::pair{withSubtasks, Strings({442, 443, 34388})}, std::pair{plain, all},
                                 std::pair{sample.table.GetRowCount() + 2, all}}) {
        sample.table.CurrentRow = row;
        CChoiceList list;
        part.FillFieldChoices(21, L"", &list);
        EXPECT_EQ(Texts(list), expected) << row;
    }
}

// A combo without a window is left untouched.
TEST(ViewPartFieldChoices, AComboWithoutAWindowIsNotTouched) {
    SamplePart sample;
    struct NoWindow : CChoiceList {
        bool HasWindow() override { return false; }
    } list;
    list.Items.push_back({L"kept", 0});
    list.Selected = 0;
    sample.part.FillFieldChoices(5, L"", &list, DataType::Task);
    ASSERT_EQ(list.Items.size(), 1u);
    EXPECT_EQ(list.Selected, 0);
}

// --- Choice trees ---

namespace {
const ChoiceTreeItem* ItemOf(const std::vector<ChoiceTreeItem>& items, const CBaseData* element) {
    for (const ChoiceTreeItem& i : items)
        if (i.Element == element) return &i;
    return nullptr;
}
CResourcePool* PoolCoded(CVexoDoc& doc, const std::wstring& code) {
    for (int i = 0; i < doc.ResourcePools().GetSize(); ++i)
        if (auto* r = static_cast<CResourcePool*>(doc.ResourcePools().GetAt(i)); r->Code == code) return r;
    return nullptr;
}
int AssignmentCount(CTask* task) {
    int n = 0;
    task->ForEachAssignment([&](CRes*) { ++n; });
    return n;
}
}  // namespace

// The resources tree of a task checks the pools its assignments name;
// filling it changes nothing. Checking a pool assigns it, unchecking
// removes that assignment, each one undo step.
TEST(ViewPartChoiceTree, TheResourcesTreeChecksAssignmentsAndEditsThem) {
    SamplePart sample;
    CVexoDoc& doc = sample.doc;
    auto* task = static_cast<CTask*>(sample.table.GetRowObject(0));
    ASSERT_TRUE(task && task->FindAssignment(L"CAR"));
    CResourcePool* crane = PoolCoded(doc, L"CRN");
    CResourcePool* carpenters = PoolCoded(doc, L"CAR");
    const int position = doc.UndoPosition;
    sample.table.CurrentRow = 0;
    ASSERT_TRUE(sample.part.ApplyTreeChoice(23, task, crane, true, false));
    auto crane_of = [&](CTask* t) {
        bool found = false;
        t->ForEachAssignment([&](CRes* r) { found = found || r->Resource == crane || r->Code == L"CRN"; });
        return found;
    };
    EXPECT_TRUE(crane_of(task));
    EXPECT_EQ(AssignmentCount(task), 2);
    EXPECT_EQ(doc.UndoPosition, position + 1);

    std::vector<ChoiceTreeItem> items;
    ASSERT_TRUE(sample.part.FillChoiceTree(23, task, items));
    EXPECT_EQ(doc.UndoPosition, position + 1) << "filling records nothing";
    ASSERT_EQ(items.size(), 3u);
    for (const ChoiceTreeItem& i : items)
        EXPECT_EQ(i.Checked, i.Element == crane || i.Element == carpenters) << i.Text;

    // While a tree fills, its notices do nothing.
    CViewPartCore::TreeFilling = true;
    sample.part.ApplyTreeChoice(23, task, crane, false, false);
    CViewPartCore::TreeFilling = false;
    EXPECT_EQ(AssignmentCount(task), 2);

    ASSERT_TRUE(sample.part.ApplyTreeChoice(23, task, carpenters, false, false));
    EXPECT_FALSE(task->FindAssignment(L"CAR"));
    EXPECT_EQ(AssignmentCount(task), 1);
    EXPECT_EQ(doc.UndoPosition, position + 2);
    doc.Undo(1);
    sample.part.RefreshGrid();
    auto* again = static_cast<CTask*>(sample.table.GetRowObject(0));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->FindAssignment(L"CAR")) << "undo gives the assignment back";
    EXPECT_EQ(AssignmentCount(again), 2);
}

// Checking a task in a task's predecessor tree links it finish-to-start and
// clears the successor's six constraints, in one step; a link that would
// close a loop is refused: the mark goes back, the constraints stay, no
// step.
TEST(ViewPartChoiceTree, PredecessorsLinkAndARefusedLinkChangesNothing) {
    SamplePart sample;
    CVexoDoc& doc = sample.doc;
    CProject* project = doc.GetProject(0);
    auto* first = static_cast<CTask*>(sample.table.GetRowObject(0));
    auto* later = static_cast<CTask*>(sample.table.GetRowObject(sample.table.GetRowCount() - 1));
    ASSERT_TRUE(first && later && first != later);
    auto constrain = [](CTask* t) {
        t->MustStart = TIME::MakeTime(2026, 11, 10, 8);
        t->StartNoEarlier = TIME::MakeTime(2026, 11, 9, 8);
        t->FinishNoLater = TIME::MakeTime(2027, 3, 1, 8);
    };
    constrain(first);
    // The last task follows the first through the chains: the first taking
    // it as its predecessor closes a loop.
    std::vector<ChoiceTreeItem> items;
    ASSERT_TRUE(sample.part.FillChoiceTree(28, first, items));
    ASSERT_TRUE(ItemOf(items, later) && !ItemOf(items, later)->Checked);
    const int position = doc.UndoPosition;
    const int links = project->Links.GetSize();
    bool uncheck = false;
    ASSERT_TRUE(sample.part.ApplyTreeChoice(28, first, later, true, false, &uncheck));
    EXPECT_TRUE(uncheck) << "the mark goes back";
    EXPECT_EQ(project->Links.GetSize(), links);
    EXPECT_EQ(first->MustStart, TIME::MakeTime(2026, 11, 10, 8)) << "a refused link leaves the constraints";
    EXPECT_EQ(first->StartNoEarlier, TIME::MakeTime(2026, 11, 9, 8));
    EXPECT_EQ(doc.UndoPosition, position) << "and records no step";

    // The last task takes the first as a predecessor once more: a second
    // link is offered; take one that is new, from the second floor's first
    // task to the last.
    constrain(later);
    CTask* other = nullptr;
    for (int r = 0; r < sample.table.GetRowCount() && !other; ++r) {
        auto* t = static_cast<CTask*>(sample.table.GetRowObject(r));
        bool linked = std::any_of(later->Links.begin(), later->Links.end(),
                                  [&](const CLink* l) { return l->Pred == t || l->Succ == t; });
        if (t && t != later && !linked) other = t;
    }
    ASSERT_TRUE(other);
    uncheck = false;
    ASSERT_TRUE(sample.part.ApplyTreeChoice(28, later, other, true, false, &uncheck));
    EXPECT_FALSE(uncheck);
    EXPECT_EQ(project->Links.GetSize(), links + 1);
    EXPECT_TRUE(std::any_of(later->Links.begin(), later->Links.end(), [&](const CLink* l) {
        return l->Pred == other && l->Succ == later && l->Type == LinkType::FinishStart;
    }));
    for (TimeValue t : {later->MustStart, later->MustFinish, later->StartNoEarlier, later->StartNoLater,
                        later->FinishNoEarlier, later->FinishNoLater})
        EXPECT_EQ(t, 0);
    EXPECT_EQ(doc.UndoPosition, position + 1);
    ASSERT_TRUE(sample.part.FillChoiceTree(28, later, items));
    ASSERT_TRUE(ItemOf(items, other));
    EXPECT_TRUE(ItemOf(items, other)->Checked);
    EXPECT_TRUE(ItemOf(items, later)->EnsureVisible) << "the task's own item shows";

    // Unchecking deletes the link again.
    ASSERT_TRUE(sample.part.ApplyTreeChoice(28, later, other, false, false));
    EXPECT_EQ(project->Links.GetSize(), links);
    EXPECT_EQ(doc.UndoPosition, position + 2);
}

// The hierarchy tree of a task: two headings with the pools and the places
// under them; a heading does nothing, a pool makes one sub-task of the cell's
// task after its last child with the pool's code, in one step.
TEST(ViewPartChoiceTree, AHierarchyChoiceMakesASubtask) {
    SamplePart sample;
    CVexoDoc& doc = sample.doc;
    CProject* project = doc.GetProject(0);
    auto* task = static_cast<CTask*>(sample.table.GetRowObject(0));
    std::vector<ChoiceTreeItem> items;
    ASSERT_TRUE(sample.part.FillChoiceTree(10, task, items));
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].Element, nullptr);
    EXPECT_EQ(items[0].Text, LoadResString(108));
    const auto places = std::find_if(items.begin() + 1, items.end(), [](const ChoiceTreeItem& i) { return !i.Element; });
    ASSERT_NE(places, items.end());
    EXPECT_EQ(places->Text, LoadResString(71));
    EXPECT_EQ(static_cast<int>(places - items.begin()) - 1, doc.TaskPools().GetSize());

    const int count = project->Tasks.GetSize();
    const int position = doc.UndoPosition;
    EXPECT_TRUE(sample.part.ApplyTreeChoice(10, task, nullptr, true, true)) << "a heading";
    EXPECT_EQ(project->Tasks.GetSize(), count);
    auto* concrete = static_cast<CTaskPool*>(doc.TaskPools().GetAt(2));
    ASSERT_TRUE(sample.part.ApplyTreeChoice(10, task, concrete, true, true));
    ASSERT_EQ(project->Tasks.GetSize(), count + 1);
    ASSERT_TRUE(task->HasChildren());
    auto* child = static_cast<CTask*>(task->GetLastChild());
    EXPECT_EQ(child->Code, concrete->Code);
    EXPECT_EQ(child->TaskPool, concrete);
    EXPECT_EQ(doc.UndoPosition, position + 1) << "one step";
    doc.Undo(1);
    EXPECT_EQ(doc.GetProject(0)->Tasks.GetSize(), count);
}

// A task pool's resources tree checks its entries; a check adds an entry,
// one step each way.
TEST(ViewPartChoiceTree, APoolsResourceEntriesFollowTheirMarks) {
    SamplePart sample;
    CVexoDoc& doc = sample.doc;
    sample.part.DataType = DataType::TaskPool;
    sample.table.PrepareDataType(false);
    sample.part.RefreshGrid();
    auto* pool = static_cast<CTaskPool*>(doc.TaskPools().GetAt(0));
    pool->AddResourcesFromText(L"CAR");
    std::vector<ChoiceTreeItem> items;
    ASSERT_TRUE(sample.part.FillChoiceTree(23, pool, items));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(ItemOf(items, PoolCoded(doc, L"CAR"))->Checked);
    EXPECT_FALSE(ItemOf(items, PoolCoded(doc, L"STL"))->Checked);
    const int position = doc.UndoPosition;
    ASSERT_TRUE(sample.part.ApplyTreeChoice(23, pool, PoolCoded(doc, L"STL"), true, false));
    EXPECT_TRUE(pool->HasResource(L"STL"));
    ASSERT_TRUE(sample.part.ApplyTreeChoice(23, pool, PoolCoded(doc, L"CAR"), false, false));
    EXPECT_FALSE(pool->HasResource(L"CAR"));
    EXPECT_EQ(doc.UndoPosition, position + 2);
}

}  // namespace lumora::test
