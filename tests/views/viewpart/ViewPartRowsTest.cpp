// A view part's rows: sorting, group headings, the row builder and the
// refresh around them, over small built collections.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "document/SampleProject.h"
#include "views/grid/GridFixture.h"
#include "SamplePart.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "views/grid/GridHosts.h"
#include "model/core/Time.h"
#include "model/records/TimeValue.h"
#include "platform/Resources.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"
#include "DocumentImage.h"

namespace lumora::test {
namespace {

// A part over an explicit collection of test items shown as type 1.
struct ItemPart {
    ItemPart() : items(1) {
        items.Document = &doc;
        part.Document = &doc;
        part.Standalone = true;
        part.ExplicitArray = &items;
        part.Table = &table;
        table.Part = &part;
        table.SetClientRectF({0, 0, 800, 400});
        table.PrepareDataType(false);
    }
    // The names of the rows, headings in brackets, blank rows as "-".
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> out;
        for (int i = 0; i < table.GetRowCount(); ++i) {
            CGridRow* r = table.GetRow(i);
            if (r->IsGroupRow()) out.push_back(L"[" + r->Group->Name + L"]");
            else if (r->Object) out.push_back(static_cast<CGridTestItem*>(r->Object)->Name);
            else out.push_back(L"-");
        }
        return out;
    }
    CQGroup& Key(int k) { return table.GetLayout().Keys[static_cast<size_t>(k)]; }
    CVexoDoc doc;
    CGridTestArray items;
    CViewPartCore part;
    CGridTable table;
};

using Names = std::vector<std::wstring>;

TEST(ViewPartSort, KeysAndOutline) {
    struct Case {
        const char* what;
        std::function<void(ItemPart&)> setUp;
        Names expected;
    };
    auto flatItems = [](ItemPart& p) {
        // name, amount, start day
        struct I {
            const wchar_t* name;
            double amount;
            int day;
        };
        for (I i : {I{L"b", 2, 3}, I{L"A", 1, 3}, I{L"a", 1, 1}, I{L"c", 1, 2}, I{L"B", 2, 2}}) {
            auto* e = p.items.AddItem(i.name, i.amount);
            e->Start = TIME::MakeTime(2026, 1, i.day);
        }
    };
    const std::vector<Case> cases = {
        {"equal rows keep their order", [&](ItemPart& p) { flatItems(p); p.Key(0).Field = ItemField::Amount; },
         {L"A", L"a", L"c", L"b", L"B"}},
        {"descending", [&](ItemPart& p) { flatItems(p); p.Key(0).Field = ItemField::Amount; p.Key(0).Descending = 1; },
         {L"b", L"B", L"A", L"a", L"c"}},
        {"case does not count", [&](ItemPart& p) { flatItems(p); p.Key(0).Field = ItemField::Name; },
         {L"A", L"a", L"b", L"B", L"c"}},
        {"date descending, then a second key",
         [&](ItemPart& p) {
             flatItems(p);
             p.Key(0).Field = ItemField::Start;
             p.Key(0).Descending = 1;
             p.Key(1).Field = ItemField::Name;
         },
         {L"A", L"b", L"B", L"c", L"a"}},
        {"keys above 1000 never compare",
         [&](ItemPart& p) { flatItems(p); p.Key(0).Field = 1004; },
         {L"b", L"A", L"a", L"c", L"B"}},
    };
    for (const Case& c : cases) {
        ItemPart p;
        c.setUp(p);
        for (CBaseData* d : p.items) p.table.AddRow(d);
        CGridLayout& l = p.table.GetLayout();
        p.part.SortRows(l.Keys.data(), l.GetKeyCount());
        EXPECT_EQ(p.Names(), c.expected) << c.what;
    }
}

// The write-back as the scan over all later rows does it, for comparison.
void ReferenceWriteBack(std::vector<CGridRow*>& sorted) {
    std::vector<CGridRow*> out;
    std::vector<char> done(sorted.size(), 0);
    std::function<void(size_t)> append = [&](size_t i) {
        done[i] = 1;
        out.push_back(sorted[i]);
        auto* h = dynamic_cast<CBaseHier*>(sorted[i]->Object);
        if (!h || !h->HasChildren()) return;
        for (size_t j = i + 1; j < sorted.size(); ++j) {
            auto* d = dynamic_cast<CBaseHier*>(sorted[j]->Object);
            if (!done[j] && d && d->IsWithin(h)) append(j);
        }
    };
    for (size_t i = 0; i < sorted.size(); ++i)
        if (!done[i]) append(i);
    sorted.swap(out);
}

TEST(ViewPartSort, KeepOutlineWritesDescendantsAfterTheirAncestors) {
    // A small tree: every element is followed by its subtree, siblings in
    // key order. Rows under different top elements compare as equal, so r2,
    // met only by rows under r1, keeps its place behind them.
    ItemPart p;
    auto* r1 = p.items.AddItem(L"r1", 5);
    p.items.AddItem(L"c11", 9, r1);
    auto* c12 = p.items.AddItem(L"c12", 1, r1);
    p.items.AddItem(L"g121", 7, c12);
    p.items.AddItem(L"g122", 2, c12);
    auto* r2 = p.items.AddItem(L"r2", 3);
    p.items.AddItem(L"c21", 4, r2);
    p.items.ForEachInOutline([&](CBaseHier* h) { p.table.AddRow(h); });
    p.Key(0).Field = ItemField::Amount;
    p.table.GetLayout().GroupOption4 = 1;
    p.part.SortRows(p.table.GetLayout().Keys.data(), 1);
    EXPECT_EQ(p.Names(), (Names{L"r1", L"c12", L"g122", L"g121", L"c11", L"r2", L"c21"}));

    // Random outlines and keys: the linear write-back gives the order of the
    // scan over all later rows.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 40; ++round) {
        ItemPart q;
        std::vector<CGridTestItem*> made;
        const int n = 5 + static_cast<int>(next() % 60);
        for (int i = 0; i < n; ++i) {
            CGridTestItem* parent = made.empty() || next() % 4 == 0 ? nullptr : made[next() % made.size()];
            made.push_back(q.items.AddItem(Format(L"e%d", i), static_cast<double>(next() % 5), parent));
        }
        std::vector<std::unique_ptr<CGridRow>> rows;
        std::vector<CGridRow*> pointers;
        q.items.ForEachInOutline([&](CBaseHier* h) {
            rows.push_back(std::make_unique<CGridRow>());
            rows.back()->Object = h;
            pointers.push_back(rows.back().get());
        });
        q.Key(0).Field = ItemField::Amount;
        q.Key(0).Descending = static_cast<int32_t>(round % 2);
        q.part.MergeSortRows(pointers, q.table.GetLayout().Keys.data(), 1, true);
        std::vector<CGridRow*> linear = pointers, reference = pointers;
        CViewPartCore::KeepOutlineWriteBack(linear);
        ReferenceWriteBack(reference);
        ASSERT_EQ(linear, reference) << round;
    }
}

TEST(ViewPartSort, OutlineComparisons) {
    ItemPart p;
    auto* root = p.items.AddItem(L"root", 9);
    auto* child = p.items.AddItem(L"child", 1, root);
    auto* sibling = p.items.AddItem(L"sibling", 0, root);
    auto* other = p.items.AddItem(L"other", 0);
    auto* otherChild = p.items.AddItem(L"otherChild", 0, other);
    CGridRow rRoot, rChild, rSibling, rOther, rOtherChild;
    rRoot.Object = root;
    rChild.Object = child;
    rSibling.Object = sibling;
    rOther.Object = other;
    rOtherChild.Object = otherChild;
    CQGroup key;
    key.Field = ItemField::Amount;
    // A child belongs after its parent whatever the key says.
    EXPECT_GT(p.part.CompareRows(&rChild, &rRoot, &key, 1, true), 0);
    // Siblings by the key.
    EXPECT_GT(p.part.CompareRows(&rChild, &rSibling, &key, 1, true), 0);
    // Under another top element: equal, unless at the top level.
    EXPECT_EQ(p.part.CompareRows(&rChild, &rOtherChild, &key, 1, true), 0);
    EXPECT_GT(p.part.CompareRows(&rRoot, &rOther, &key, 1, true), 0);
}

TEST(ViewPartGroups, HeadingsByFieldValue) {
    struct Item {
        const wchar_t* name;
        const wchar_t* note;
        double days;
        int day, hour;
    };
    const std::vector<Item> items = {{L"alpha", L"Ab", 1.0, 4, 8},  {L"Apple", L"ab", 1.1, 4, 15},
                                     {L"beta", L"b", 1.2, 5, 9},    {L"b2", L"", 3.0, 5, 10}};
    struct Case {
        const char* what;
        int field, unit;
        bool sortOnly, showEmpty;
        Names expected;
    };
    const wchar_t* empty = L"";
    (void)empty;
    const std::vector<Case> cases = {
        {"unit 1 on a text field: first letter in any case", ItemField::Name, 1, false, false,
         {L"[]", L"alpha", L"Apple", L"[]", L"beta", L"b2"}},
        {"unit 0: case counts", ItemField::Note, 0, false, true,
         {L"[]", L"alpha", L"Apple", L"[]", L"beta", L"[]", L"b2"}},
        {"empty values go without the option", ItemField::Note, 0, false, false,
         {L"[]", L"alpha", L"Apple", L"[]", L"beta"}},
        {"durations compare with the group's first value", ItemField::Days, 1, false, false,
         {L"[]", L"alpha", L"Apple", L"[]", L"beta", L"[]", L"b2"}},
        {"days ignore the time", ItemField::Start, 2, false, false,
         {L"[Day:04.03.26]", L"alpha", L"Apple", L"[Day:05.03.26]", L"beta", L"b2"}},
        {"a sort-only first key makes no headings", ItemField::Name, 1, true, false, {L"alpha", L"Apple", L"beta", L"b2"}},
    };
    for (const Case& c : cases) {
        ItemPart p;
        for (const Item& i : items) {
            auto* e = p.items.AddItem(i.name);
            e->Note = i.note;
            e->Days = i.days;
            e->Start = TIME::MakeTime(2026, 3, i.day, i.hour);
        }
        for (CBaseData* d : p.items) p.table.AddRow(d);
        p.Key(0).Field = c.field;
        p.Key(0).Interval = c.unit;
        p.Key(0).SortOnly = c.sortOnly ? 1 : 0;
        p.table.GetLayout().GroupOption3 = c.showEmpty ? 1 : 0;
        p.part.InsertGroupRows(p.table.GetLayout().Keys.data(), 1);
        Names names = p.Names();
        // Heading captions that the rules make, else empty brackets.
        if (c.unit != 2)
            for (auto& n : names)
                if (n.front() == L'[') n = L"[]";
        EXPECT_EQ(names, c.expected) << c.what;
    }
    // The group's members and a collapsed group.
    ItemPart p;
    for (const Item& i : items) p.items.AddItem(i.name)->Note = i.note;
    for (CBaseData* d : p.items) p.table.AddRow(d);
    p.Key(0).Field = ItemField::Name;
    p.Key(0).Interval = 1;
    p.part.InsertGroupRows(p.table.GetLayout().Keys.data(), 1);
    CGridRow* first = p.table.GetRow(0);
    ASSERT_TRUE(first->IsGroupRow());
    EXPECT_EQ(first->Members.size(), 2u);
    EXPECT_EQ(first->HeadingColour, 0xFFFAEBD7u);
    p.part.GroupHides.Add(*first->Group);
    p.table.DeleteRows();
    for (CBaseData* d : p.items) p.table.AddRow(d);
    p.part.InsertGroupRows(p.table.GetLayout().Keys.data(), 1);
    EXPECT_EQ(p.Names().size(), 4u);  // heading, heading, beta, b2
    EXPECT_TRUE(p.table.GetRow(1)->IsGroupRow());
}

TEST(ViewPartGroups, PeriodHeadings) {
    struct Case {
        const char* what;
        std::vector<int> fields;
        bool showEmpty;
        int headings;
    };
    // The visible range: 2 March to 30 April 2026 gives the starts of March,
    // April and May: two month headings.
    const std::vector<Case> cases = {
        {"months", {1004}, false, 2},
        {"months then weeks: week headings need the option", {1004, 1006}, false, 2},
        {"months then weeks with empty groups", {1004, 1006}, true, 2 + 9},
    };
    struct RangePart : CViewPartCore {
        void GetVisibleRange(TimeValue& s, TimeValue& e) override {
            s = TIME::MakeTime(2026, 3, 2);
            e = TIME::MakeTime(2026, 4, 30);
        }
    };
    for (const Case& c : cases) {
        ItemPart p;
        RangePart part;
        part.Document = &p.doc;
        part.Standalone = true;
        part.ExplicitArray = &p.items;
        part.Table = &p.table;
        p.table.Part = &part;
        auto* spanning = p.items.AddItem(L"spanning");
        spanning->Start = TIME::MakeTime(2026, 3, 25);
        spanning->Finish = TIME::MakeTime(2026, 4, 3);
        auto* april = p.items.AddItem(L"april");
        april->Start = TIME::MakeTime(2026, 4, 10);
        april->Finish = TIME::MakeTime(2026, 4, 11);
        for (size_t k = 0; k < c.fields.size(); ++k) p.Key(static_cast<int>(k)).Field = c.fields[k];
        p.table.GetLayout().GroupOption3 = c.showEmpty ? 1 : 0;
        p.table.AddRow(spanning);
        part.InsertGroupRows(p.table.GetLayout().Keys.data(), static_cast<int>(c.fields.size()));
        int headings = 0;
        for (int i = 0; i < p.table.GetRowCount(); ++i) headings += p.table.GetRow(i)->IsGroupRow();
        EXPECT_EQ(headings, c.headings) << c.what;
        // The element that spans two months is listed under both.
        ASSERT_GE(p.table.GetRowCount(), 4);
        EXPECT_EQ(p.table.GetRow(0)->Members.size(), 1u) << c.what;
        EXPECT_EQ(p.table.GetRow(2)->Group ? p.table.GetRow(2)->Group->Name : L"", Format(LoadResString(452), 4, 2026))
            << c.what;
    }
}

TEST(ViewPartGroups, HeadingsTakeTheProjectsGroupColoursAndTheTenthLevelTheFirst) {
    ItemPart p;
    CProject* project = p.doc.GetProject(-1);
    ASSERT_NE(project, nullptr);
    for (int k = 0; k < CProject::kBarPositions; ++k)
        project->BarColors[static_cast<size_t>(k)] = 0xFF102030u + static_cast<uint32_t>(k) * 0x010101u;
    p.items.AddItem(L"only");
    for (CBaseData* d : p.items) p.table.AddRow(d);
    for (int k = 0; k < kGridKeys; ++k) p.Key(k).Field = ItemField::Name;
    p.part.InsertGroupRows(p.table.GetLayout().Keys.data(), kGridKeys);
    ASSERT_EQ(p.table.GetRowCount(), kGridKeys + 1);
    for (int level = 0; level < kGridKeys; ++level) {
        CGridRow* h = p.table.GetRow(level);
        ASSERT_TRUE(h->IsGroupRow()) << level;
        EXPECT_EQ(h->Group->GetLevel(), level);
        const int entry = level == kGridKeys - 1 ? 0 : level + 1;
        EXPECT_EQ(h->HeadingColour, project->BarColors[static_cast<size_t>(entry)]) << level;
    }
}

TEST(ViewPartRows, OutlineOrderEmptyRowsFiltersAndCollapsed) {
    ItemPart p;
    auto* r1 = p.items.AddItem(L"Roof");
    auto* c1 = p.items.AddItem(L"Tiles", NoValue, r1);
    auto* c2 = p.items.AddItem(L"Gutter", NoValue, r1);
    auto* r2 = p.items.AddItem(L"Walls");
    c2->EmptyRows = 2;
    (void)c1;
    p.part.RefreshGrid();
    EXPECT_EQ(p.Names(), (Names{L"Roof", L"Tiles", L"-", L"-", L"Gutter", L"Walls"}));
    // A key in use: no blank rows.
    p.Key(0).Field = ItemField::Name;
    p.Key(0).SortOnly = 1;
    p.part.RefreshGrid();
    EXPECT_EQ(p.Names().size(), 4u);
    p.Key(0).Field = -1;

    // Collapsed: the children go.
    p.part.AddCollapsed(r1);
    p.part.RefreshGrid();
    EXPECT_EQ(p.Names(), (Names{L"Roof", L"Walls"}));
    // A filter matching the roof, with subtasks: its children come back
    // although they do not match, and although the roof is collapsed.
    CQFilter f;
    f.Field = ItemField::Name;
    f.Operator = CQFilter::Equal;
    f.ValueKind = CQFilter::TypeText;
    f.Value = L"Roof";
    p.part.Filters.AddUnique(f);
    p.part.RefreshGrid();
    EXPECT_EQ(p.Names(), (Names{L"Roof"}));
    p.part.Subtasks = true;
    p.part.RefreshGrid();
    EXPECT_EQ(p.Names(), (Names{L"Roof", L"Tiles", L"-", L"-", L"Gutter"}));
    (void)r2;
}

TEST(ViewPartRows, CalendarsIgnoreFilters) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    auto* night = static_cast<CCalendar*>(doc.Calendars().NewElement());
    night->Name = L"Night shift";
    doc.Calendars().Add(night);
    CViewPartCore part;
    CGridTable table;
    part.Document = &doc;
    part.Standalone = true;
    part.Table = &table;
    table.Part = &part;
    part.DataType = DataType::Calendar;
    table.PrepareDataType(false);
    CQFilter f;
    f.Field = 1;
    f.Operator = CQFilter::Equal;
    f.ValueKind = CQFilter::TypeText;
    f.Value = L"no such";
    part.Filters.AddUnique(f);
    part.RefreshGrid();
    EXPECT_EQ(table.GetRowCount(), doc.Calendars().GetSize());
    EXPECT_GE(table.GetRowCount(), 2);
}

// A standalone part over the sample's tasks, its rows built.
TEST(ViewPartRows, SampleTasksAndPlaces) {
    SamplePart sample;
    CVexoDoc& doc = sample.doc;
    CViewPartCore& part = sample.part;
    CGridTable& table = sample.table;
    EXPECT_EQ(table.GetRowCount(), doc.GetProject(0)->Tasks.GetSize());
    EXPECT_EQ(table.GetRowObject(0), doc.GetProject(0)->Tasks.FirstRoot.get());
    EXPECT_GE(table.GetRowCount(), 18);
    part.DataType = DataType::Place;
    table.PrepareDataType(false);
    part.RefreshGrid();
    EXPECT_EQ(table.GetRowCount(), doc.GetPlaceArray().GetSize());
    // Places are document-wide: a second project does not list them twice.
    auto* second = static_cast<CProject*>(doc.Projects().NewElement());
    doc.AddProject(second);
    part.RefreshGrid();
    EXPECT_EQ(table.GetRowCount(), doc.GetPlaceArray().GetSize());
}

TEST(ViewPartRefresh, UnderAProjectMasterEachDocumentWideElementIsListedOnce) {
    SamplePart sample;
    CVexoDoc& doc = sample.doc;
    auto* second = static_cast<CProject*>(doc.Projects().NewElement());
    doc.AddProject(second);
    for (int i = 0; i < 3; ++i) {
        auto* t = static_cast<CTask*>(second->Tasks.NewElement());
        t->Name = L"Second " + std::to_wstring(i);
        second->Tasks.InsertTask(t, nullptr, nullptr, false, false);
    }
    const int firstTasks = doc.GetProject(0)->Tasks.GetSize();
    ASSERT_GT(firstTasks, 3);
    // The master lists the projects; its current row is the first.
    CViewPartCore master;
    CGridTable masterTable;
    master.Document = &doc;
    master.Standalone = true;
    master.Table = &masterTable;
    masterTable.Part = &master;
    master.DataType = DataType::Project;
    masterTable.PrepareDataType(false);
    master.RefreshGrid();
    ASSERT_EQ(masterTable.GetRowCount(), 2);
    masterTable.CurrentRow = 0;

    CViewPartCore& part = sample.part;
    CGridTable& table = sample.table;
    part.MasterPart = &master;
    struct Case {
        const char* what;
        int type;
        bool bothSelected;
        int rows;
    };
    const int places = doc.GetPlaceArray().GetSize();
    ASSERT_GT(places, 0);
    for (Case c : {Case{"tasks of the current project", DataType::Task, false, firstTasks},
                   Case{"tasks of both selected projects", DataType::Task, true, firstTasks + 3},
                   Case{"places once for one project", DataType::Place, false, places},
                   Case{"places once for two projects", DataType::Place, true, places}}) {
        masterTable.GetRow(1)->Marked = c.bothSelected ? 1 : 0;
        part.DataType = c.type;
        table.PrepareDataType(false);
        part.RefreshGrid();
        EXPECT_EQ(table.GetRowCount(), c.rows) << c.what;
        std::vector<CBaseData*> seen;
        for (int i = 0; i < table.GetRowCount(); ++i) seen.push_back(table.GetRowObject(i));
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << c.what << ": listed twice";
    }
    // Without a current row in the master no project is listed.
    part.DataType = DataType::Task;
    table.PrepareDataType(false);
    masterTable.GetRow(1)->Marked = 0;
    masterTable.CurrentRow = 5;
    part.RefreshGrid();
    EXPECT_EQ(table.GetRowCount(), 0);
    part.MasterPart = nullptr;
}

TEST(ViewPartRefresh, ReverseFieldRowsTopRowAndVisibleTime) {
    struct RangePart : CViewPartCore {
        void GetVisibleRange(TimeValue& s, TimeValue& e) override {
            s = TIME::MakeTime(2026, 3, 10);
            e = TIME::MakeTime(2026, 3, 20);
        }
    };
    CVexoDoc doc;
    CGridTestArray items(1);
    items.Document = &doc;
    RangePart part;
    CGridTable table;
    part.Document = &doc;
    part.Standalone = true;
    part.ExplicitArray = &items;
    part.Table = &table;
    table.Part = &part;
    table.PrepareDataType(false);
    struct Span {
        const wchar_t* name;
        TimeValue s, f;
    };
    const TimeValue start = TIME::MakeTime(2026, 3, 10), end = TIME::MakeTime(2026, 3, 20);
    for (Span sp : {Span{L"ends at the start", start - 86400, start}, Span{L"starts at the end", end, end + 86400},
                    Span{L"ends a second early", start - 86400, start - 1}, Span{L"inside", start + 1, end - 1}}) {
        auto* e = items.AddItem(sp.name);
        e->Start = sp.s;
        e->Finish = sp.f;
    }
    auto names = [&] {
        Names out;
        for (int i = 0; i < table.GetRowCount(); ++i) out.push_back(static_cast<CGridTestItem*>(table.GetRowObject(i))->Name);
        return out;
    };
    part.LimitToVisibleTime = true;
    part.RefreshGrid();
    EXPECT_EQ(names(), (Names{L"ends at the start", L"starts at the end", L"inside"}));
    part.ReverseRows = true;
    part.RefreshGrid();
    EXPECT_EQ(names(), (Names{L"inside", L"starts at the end", L"ends at the start"}));
    // A remembered top row past the rows starts the table again.
    table.GetLayout().TopRow = 40;
    table.CurrentRow = 2;
    part.RefreshGrid();
    EXPECT_EQ(table.GetLayout().TopRow, 0);
    EXPECT_EQ(table.CurrentRow, 0);
    EXPECT_EQ(table.Selection, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    // The field rows: one empty row per field, whatever the filters.
    CQFilter f;
    f.Field = ItemField::Name;
    f.Operator = CQFilter::Equal;
    f.ValueKind = CQFilter::TypeText;
    f.Value = L"none";
    part.Filters.AddUnique(f);
    part.FieldRowsMode = true;
    part.RefreshGrid();
    EXPECT_EQ(table.GetRowCount(), items.GetFieldCount());
    EXPECT_EQ(table.GetRowObject(0), nullptr);
}

TEST(ViewPartRefresh, OwnPeriodsAreBuiltOncePerRefresh) {
    struct RangePart : CViewPartCore {
        void GetVisibleRange(TimeValue& s, TimeValue& e) override {
            s = TIME::MakeTime(2026, 3, 2);
            e = TIME::MakeTime(2026, 3, 29);
        }
    };
    CVexoDoc doc;
    auto* second = static_cast<CProject*>(doc.Projects().NewElement());
    doc.AddProject(second);
    RangePart part;
    CGridTable table;
    part.Document = &doc;
    part.Standalone = true;
    part.Table = &table;
    table.Part = &part;
    part.DataType = DataType::Period;
    table.PrepareDataType(false);
    for (int pass = 0; pass < 2; ++pass) {
        part.RefreshGrid();
        // Four Monday starts from 2 March to 23 March, the fifth closes.
        ASSERT_EQ(table.GetRowCount(), 4) << pass;
        for (int i = 0; i < table.GetRowCount(); ++i) {
            auto* period = dynamic_cast<CTimeValue*>(table.GetRowObject(i));
            ASSERT_NE(period, nullptr);
            EXPECT_EQ(period->Finish - period->Start, 7 * 86400);
            EXPECT_TRUE(part.Periods.Contains(period));
        }
    }
}

TEST(ViewPartState, CollapsedKeysTellTasksApart) {
    CVexoDoc doc;
    auto* p2 = static_cast<CProject*>(doc.Projects().NewElement());
    doc.AddProject(p2);
    p2->Id = 2;
    auto* a = static_cast<CTask*>(p2->Tasks.NewElement());
    auto* b = static_cast<CTask*>(p2->Tasks.NewElement());
    p2->Tasks.KeepIds = true;
    a->Id = 70000;
    b->Id = 4464;  // 70000 in 16 bits
    p2->Tasks.InsertTask(a, nullptr, nullptr, false, false);
    p2->Tasks.InsertTask(b, nullptr, a, false, false);
    CViewPartCore part;
    part.AddCollapsed(a);
    EXPECT_TRUE(part.ContainsElementId(a));
    EXPECT_FALSE(part.ContainsElementId(b));
    EXPECT_NE(CViewPartCore::ElementKey(a), CViewPartCore::ElementKey(b));
    // The same id in another project is another task.
    auto* c = static_cast<CTask*>(doc.GetProject(0)->Tasks.NewElement());
    doc.GetProject(0)->Tasks.KeepIds = true;
    c->Id = 70000;
    doc.GetProject(0)->Tasks.InsertTask(c, nullptr, nullptr, false, false);
    EXPECT_FALSE(part.ContainsElementId(c));
    // The outline test walks the parents.
    CGridTestArray items;
    auto* top = items.AddItem(L"top");
    auto* mid = items.AddItem(L"mid", NoValue, top);
    auto* leaf = items.AddItem(L"leaf", NoValue, mid);
    part.AddCollapsed(top);
    EXPECT_FALSE(part.IsOutlineVisible(leaf));
    EXPECT_TRUE(part.IsOutlineVisible(top));
    part.RemoveCollapsed(top);
    EXPECT_TRUE(part.IsOutlineVisible(leaf));
}

TEST(ViewPartCommands, SwitchesRunThroughThePartAndARefusedOneChangesNothing) {
    ItemPart p;
    for (int i = 0; i < 3; ++i) p.items.AddItem(L"item " + std::to_wstring(i));
    struct Case {
        int id;
        std::function<bool()> state;
    };
    const std::vector<Case> cases = {
        {Cmd::OwnRowHeights, [&] { return p.part.OwnRowHeights; }},
        {Cmd::ColumnMode, [&] { return p.part.FieldRowsMode; }},
        {Cmd::RowOption, [&] { return p.part.RowOption; }},
        {Cmd::ElementInfo, [&] { return p.table.GetLayout().NoElementInfo == 0; }},
    };
    for (const Case& c : cases) {
        const bool before = c.state();
        bool enabled = false, checked = !before;
        ASSERT_TRUE(p.part.UpdatePartCommand(c.id, enabled, checked)) << c.id;
        EXPECT_TRUE(enabled) << c.id;
        EXPECT_EQ(checked, before) << c.id;
        EXPECT_TRUE(p.part.RunPartCommand(c.id)) << c.id;
        EXPECT_NE(c.state(), before) << c.id;
        p.part.RunPartCommand(c.id);
        EXPECT_EQ(c.state(), before) << c.id;
    }
    bool enabled = true, checked = false;
    EXPECT_FALSE(p.part.UpdatePartCommand(33000, enabled, checked));
    EXPECT_FALSE(p.part.RunPartCommand(33000));
    // Own row heights are refused in a document that may not be edited.
    p.doc.PasswordFlags |= 0x2000;
    p.doc.PasswordGiven = false;
    ASSERT_TRUE(p.part.UpdatePartCommand(Cmd::OwnRowHeights, enabled, checked));
    EXPECT_FALSE(enabled);
    const bool heights = p.part.OwnRowHeights;
    EXPECT_TRUE(p.part.RunPartCommand(Cmd::OwnRowHeights));
    EXPECT_EQ(p.part.OwnRowHeights, heights);
}

TEST(ViewPartCommands, OnlyTheElementInfoSwitchRecordsALayoutStep) {
    ItemPart p;
    p.items.AddItem(L"item");
    struct Case {
        int id;
        int steps;
    };
    for (Case c : {Case{Cmd::OwnRowHeights, 0}, Case{Cmd::ColumnMode, 0}, Case{Cmd::RowOption, 0},
                   Case{Cmd::ElementInfo, 1}}) {
        const int position = p.doc.UndoPosition;
        ASSERT_TRUE(p.part.RunPartCommand(c.id)) << c.id;
        EXPECT_EQ(p.doc.UndoPosition, position + c.steps) << c.id;
        if (c.steps > 0) {
            ASSERT_FALSE(p.doc.UndoCaptions().empty());
            EXPECT_EQ(p.doc.UndoCaptions().front(), LoadResString(463));
        }
    }
}

TEST(ViewPartCommands, ATypeShownForTheFirstTimeTakesItsDefaultLayout) {
    ItemPart p;
    CGridColumnArray& set = p.table.GetColumns();
    const int columns = set.GetSize();
    ASSERT_GT(columns, 1);
    p.part.TypeSeen.fill(false);
    set.AddColumn(&p.items, ItemField::Cost, 50);
    p.part.ResetChartsForDataType(true);
    EXPECT_EQ(p.table.GetColumns().GetSize(), columns) << "the default layout";
    EXPECT_TRUE(p.part.TypeSeen[static_cast<size_t>(p.part.DataType)]);
    // Shown before: the layout stays.
    p.table.GetColumns().AddColumn(&p.items, ItemField::Cost, 50);
    p.part.ResetChartsForDataType(true);
    EXPECT_EQ(p.table.GetColumns().GetSize(), columns + 1);
    // Without the defaults flag nothing is loaded either.
    p.part.TypeSeen.fill(false);
    p.part.ResetChartsForDataType(false);
    EXPECT_EQ(p.table.GetColumns().GetSize(), columns + 1);
}

TEST(ViewPartCommands, TheDataTypeMenuOffersWhatTheUserLevelShowsAndSwitchesInOneStep) {
    SamplePart sample;
    CVexoDoc& doc = sample.doc;
    CViewPartCore& part = sample.part;
    CGridTable& table = sample.table;

    std::vector<DataTypeChoice> all = part.GetDataTypeChoices(nullptr, true);
    ASSERT_EQ(all.size(), 16u) << "no register holds a value yet";
    EXPECT_EQ(all[0].Command, 400);
    EXPECT_EQ(all[0].DataType, 9);
    for (const DataTypeChoice& c : all) EXPECT_EQ(c.Checked, c.DataType == 1) << c.Command;
    const auto hidden = part.GetDataTypeChoices([](const std::wstring& key) { return key != L"ShowLinkInDataTypeMenu"; }, true);
    EXPECT_EQ(hidden.size(), 15u);
    for (const DataTypeChoice& c : hidden) EXPECT_NE(c.Command, 409);
    // A register whose value list holds a value is offered, with registers on.
    CBaseArray* pools = doc.GetDataArray(3, -1);
    ASSERT_NE(pools, nullptr);
    ASSERT_NE(pools->GetValueList(2), nullptr);
    pools->GetValueList(2)->push_back(L"North wing");
    all = part.GetDataTypeChoices(nullptr, true);
    ASSERT_EQ(all.size(), 17u);
    EXPECT_EQ(all.back().Command, 852);
    EXPECT_EQ(all.back().DataType, 10);
    EXPECT_EQ(all.back().Register, 2);
    EXPECT_EQ(part.GetDataTypeChoices(nullptr, false).size(), 16u);

    // A switch: one view step, the first sheet, the rows of the new type.
    table.GetLayout().CurrentSheet = 1;
    const int position = doc.UndoPosition;
    ASSERT_TRUE(part.RunPartCommand(543));
    EXPECT_EQ(part.DataType, 7);
    EXPECT_EQ(part.ViewKind, 1);
    EXPECT_EQ(table.GetLayout().CurrentSheet, 0);
    EXPECT_EQ(table.GetRowCount(), doc.GetPlaceArray().GetSize());
    EXPECT_EQ(doc.UndoPosition, position + 1);
    bool enabled = false, checked = false;
    ASSERT_TRUE(part.UpdatePartCommand(543, enabled, checked));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(checked);
    ASSERT_TRUE(part.UpdatePartCommand(403, enabled, checked));
    EXPECT_FALSE(checked);
    // The progress-row switch without an entry of its own; a register.
    EXPECT_TRUE(part.OnSelectDataType(1091));
    EXPECT_EQ(part.DataType, 18);
    EXPECT_TRUE(part.OnSelectDataType(852));
    EXPECT_EQ(part.DataType, 10);
    EXPECT_EQ(part.RegisterIndex, 2);
    EXPECT_FALSE(part.OnSelectDataType(33000));
    // A read-only document keeps its part where it is.
    ASSERT_TRUE(part.RunPartCommand(403));
    doc.ReadOnly = true;
    ASSERT_TRUE(part.UpdatePartCommand(543, enabled, checked));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(part.RunPartCommand(543)) << "refused, as handled";
    EXPECT_EQ(part.DataType, 1);
    EXPECT_EQ(table.GetRowCount(), doc.GetProject(0)->Tasks.GetSize());
}

// A new element at the current row, for each data type with a rule: in the
// empty row under the last element it comes last, on an element's row it
// goes before that element; one undo step, and the new row is current.
TEST(ViewPartInsert, ANewElementGoesWhereTheCurrentRowIsInOneStep) {
    struct Case {
        int type;
        bool onElement;
    };
    for (const Case c : {Case{DataType::Task, false}, Case{DataType::Task, true}, Case{DataType::TaskPool, false},
                         Case{DataType::Resource, false}, Case{DataType::Place, false}, Case{DataType::Place, true}}) {
        SCOPED_TRACE(std::to_string(c.type) + (c.onElement ? " on an element" : " under the last"));
        SamplePart sample;
        CViewPartCore& part = sample.part;
        CGridTable& table = sample.table;
        part.DataType = c.type;
        table.PrepareDataType(false);
        part.RefreshGrid();
        const int rows = table.GetRowCount();
        auto* list = dynamic_cast<CHierArray*>(part.GetDataArray());
        ASSERT_TRUE(list);
        const int size = list->GetSize();
        const int row = c.onElement ? 1 : rows;
        CBaseData* before = c.onElement ? table.GetRowObject(row) : nullptr;
        table.CurrentRow = row;
        const int position = sample.doc.UndoPosition;
        CBaseData* made = part.OnInsertElement();
        ASSERT_TRUE(made);
        EXPECT_EQ(list->GetSize(), size + 1);
        EXPECT_EQ(made->pArray, list);
        EXPECT_EQ(table.GetRowCount(), rows + 1);
        EXPECT_EQ(table.CurrentRow, row) << "the new row is current";
        EXPECT_EQ(table.GetRowObject(row), made);
        if (before) {
            EXPECT_EQ(table.GetRowObject(row + 1), before);
        }
        EXPECT_EQ(sample.doc.UndoPosition, position + 1) << "one step";
        sample.doc.Undo(1);
        EXPECT_EQ(list->GetSize(), size) << "the undo takes it away";
    }
}

// A part under a master of its own type makes the new element a child of
// the master's current element; a new task takes the project's defaults but
// neither its code nor its span.
TEST(ViewPartInsert, AMasterGivesTheParentAndANewTaskIsATaskOfItsOwn) {
    SamplePart sample;
    CViewPartCore& part = sample.part;
    part.DataType = DataType::Place;
    sample.table.PrepareDataType(false);
    part.RefreshGrid();
    CViewPartCore master;
    CGridTable masterTable;
    master.Document = &sample.doc;
    master.Standalone = true;
    master.Table = &masterTable;
    masterTable.Part = &master;
    master.DataType = DataType::Place;
    masterTable.PrepareDataType(false);
    master.RefreshGrid();
    auto* building = static_cast<CPlace*>(masterTable.GetRowObject(0));
    ASSERT_TRUE(building);
    masterTable.CurrentRow = 0;
    part.MasterPart = &master;
    part.RefreshGrid();
    sample.table.CurrentRow = sample.table.GetRowCount();
    auto* made = dynamic_cast<CPlace*>(part.OnInsertElement());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Parent, building);
    part.MasterPart = nullptr;

    part.DataType = DataType::Task;
    sample.table.PrepareDataType(false);
    part.RefreshGrid();
    sample.table.CurrentRow = sample.table.GetRowCount();
    auto* task = dynamic_cast<CTask*>(part.OnInsertElement());
    ASSERT_TRUE(task);
    CProject* project = sample.doc.GetProject(0);
    EXPECT_TRUE(task->Code.empty()) << "the project's code is not the task's";
    EXPECT_EQ(task->Plan.Dur, CTask().Plan.Dur) << "a new task's own duration";
    EXPECT_EQ(task->CalendarId, project->GetSummaryTask()->CalendarId);
}

// A task's pool and place cells list the outline with the task's own one
// selected; a choice goes to every selected row in one undo step, the
// task's own one again records nothing, and in the empty row the choice
// makes the task first.
TEST(ViewPartChoiceTree, TheTreeSelectsTheTasksOwnAndAChoiceIsOneStep) {
    constexpr int kPool = 13, kPlace = 27, kName = 14;
    SamplePart sample;
    CViewPartCore& part = sample.part;
    CGridTable& table = sample.table;
    CVexoDoc& doc = sample.doc;
    auto* first = static_cast<CTask*>(table.GetRowObject(0));
    auto* second = static_cast<CTask*>(table.GetRowObject(1));
    ASSERT_TRUE(first && second && first->TaskPool && first->TaskPool != second->TaskPool);
    std::vector<ChoiceTreeItem> items;
    EXPECT_FALSE(part.FillChoiceTree(kName, first, items)) << "a name is typed, not chosen";
    ASSERT_TRUE(part.FillChoiceTree(kPool, first, items));
    ASSERT_EQ(items.size(), static_cast<size_t>(doc.TaskPools().GetSize()));
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const ChoiceTreeItem& i) { return i.Selected; }), 1);
    for (const ChoiceTreeItem& i : items) {
        if (i.Selected) {
            EXPECT_EQ(i.Element, first->TaskPool);
        }
    }
    ASSERT_TRUE(part.FillChoiceTree(kPlace, first, items));
    ASSERT_EQ(items.size(), static_cast<size_t>(doc.GetPlaceArray().GetSize()));
    EXPECT_EQ(items[0].Depth, 0);
    EXPECT_EQ(items[1].Depth, 1) << "a floor under its building";
    for (const ChoiceTreeItem& i : items) EXPECT_EQ(i.Selected, i.Element == first->GetPlace()) << i.Text;

    // Both rows selected: the second's pool goes to both in one step.
    CTaskPool* const firstPool = first->TaskPool;
    CTaskPool* const secondPool = second->TaskPool;
    table.CurrentRow = 0;
    table.Selection = {0, 0, 0, 1};
    const int position = doc.UndoPosition;
    ASSERT_TRUE(part.ApplyTreeChoice(kPool, first, secondPool, true, false));
    EXPECT_EQ(first->TaskPool, secondPool);
    EXPECT_EQ(second->TaskPool, secondPool);
    EXPECT_EQ(doc.UndoPosition, position + 1);
    {
        // The file keeps the choice.
        std::vector<uint8_t> bytes;
        test::SaveImage(doc, bytes);
        CVexoDoc again;
        again.LoadFromMemory(bytes);
        ASSERT_TRUE(again.LoadAccepted);
        CTask* reread = again.GetProject(0)->Tasks.GetTask(doc.GetProject(0)->Tasks.IndexOf(first));
        ASSERT_NE(reread, nullptr);
        ASSERT_NE(reread->TaskPool, nullptr);
        EXPECT_EQ(reread->TaskPool->Code, secondPool->Code);
    }
    const auto firstPoolCode = firstPool->Code;
    doc.Undo(1);
    // The undo replaces the tasks; a part outside a frame hears no notice,
    // so its rows are read again here.
    part.RefreshGrid();
    first = static_cast<CTask*>(table.GetRowObject(0));
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->TaskPool);
    EXPECT_EQ(first->TaskPool->Code, firstPoolCode) << "the undo puts it back";

    // The task's own pool again: nothing is recorded.
    table.Selection = {0, 0, 0, 0};
    const int unchanged = doc.UndoPosition;
    ASSERT_TRUE(part.ApplyTreeChoice(kPool, first, first->TaskPool, true, false));
    EXPECT_EQ(doc.UndoPosition, unchanged);

    // The empty row under the last task: a place chosen there makes a task
    // on that place.
    CTaskArray& tasks = doc.GetProject(0)->Tasks;
    const int count = tasks.GetSize();
    const int rows = table.GetRowCount();
    table.CurrentRow = rows;
    table.Selection = {0, rows, 0, rows};
    CPlace* floor = nullptr;
    for (int i = 0; i < doc.GetPlaceArray().GetSize() && !floor; ++i) {
        auto* p = static_cast<CPlace*>(doc.GetPlaceArray().GetAt(i));
        if (p->Parent) floor = p;
    }
    ASSERT_TRUE(floor);
    ASSERT_TRUE(part.ApplyTreeChoice(kPlace, nullptr, floor, true, true));
    EXPECT_EQ(tasks.GetSize(), count + 1);
    auto* made = dynamic_cast<CTask*>(table.GetRowObject(rows));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetPlace(), floor);
    EXPECT_EQ(doc.UndoPosition, unchanged + 1) << "the new task and its place are one step";
}

TEST(ViewPartSort, ADateKeyKeepingTheOutlineSortsAsTheRowComparison) {
    // Summaries of subtasks with scattered dates, three levels deep, and
    // equal dates: the path that reads each date once gives the order of
    // the comparison through the rows (a second, empty key takes that one).
    ItemPart p;
    uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % 40;
    };
    for (int top = 0; top < 6; ++top) {
        auto* t = p.items.AddItem(L"t" + std::to_wstring(top));
        t->Start = TIME::MakeTime(2026, 1, 1) + 86400 * static_cast<TimeValue>(next());
        for (int mid = 0; mid < 5; ++mid) {
            auto* m = p.items.AddItem(L"m", NoValue, t);
            m->Start = TIME::MakeTime(2026, 1, 1) + 86400 * static_cast<TimeValue>(next() / 4);
            for (int leaf = 0; leaf < 4; ++leaf) {
                auto* l = p.items.AddItem(L"l", NoValue, m);
                l->Start = TIME::MakeTime(2026, 1, 1) + 86400 * static_cast<TimeValue>(next());
            }
        }
    }
    int level = 0;
    for (CBaseData* d : p.items) {
        auto* h = static_cast<CBaseHier*>(d);
        level = h->Parent ? (h->Parent->Parent ? 3 : 2) : 1;
        h->Level = level;
        p.table.AddRow(d);
    }
    for (bool descending : {false, true}) {
        CQGroup keys[2];
        keys[0].Field = ItemField::Start;
        keys[0].Descending = descending ? 1 : 0;
        std::vector<CGridRow*> fast = p.table.Rows().Pointers(), viaRows = fast;
        p.part.MergeSortRows(fast, keys, 1, true);
        p.part.MergeSortRows(viaRows, keys, 2, true);
        EXPECT_EQ(fast, viaRows) << descending;
        EXPECT_NE(fast, p.table.Rows().Pointers()) << "the dates reorder the rows";
    }
}

// An outline and two rows beside it, for the rows' version.
struct VersionPart : ItemPart {
    VersionPart() {
        roof = items.AddItem(L"Roof");
        items.AddItem(L"Tiles", NoValue, roof);
        items.AddItem(L"Gutter", NoValue, roof);
        walls = items.AddItem(L"Walls");
        items.AddItem(L"Floor");
        part.RefreshGrid();
    }
    // The rows of the one element of that name.
    void Only(const wchar_t* name) {
        CQFilter f;
        f.Field = ItemField::Name;
        f.Operator = CQFilter::Equal;
        f.ValueKind = CQFilter::TypeText;
        f.Value = name;
        part.Filters.RemoveAll();
        part.Filters.AddUnique(f);
        part.RefreshGrid();
    }
    CGridTestItem* roof = nullptr;
    CGridTestItem* walls = nullptr;
};

// The rows' version is what the charts beside the table key what they keep
// per row on: any change of the rows must give a new one, and reading the
// rows and their geometry (every paint) must not.
TEST(ViewPartRowsVersion, EachWayTheRowsChangeGivesANewVersionAndReadingThemKeepsIt) {
    struct Case {
        const char* what;
        std::function<void(VersionPart&)> before, change;
    };
    const auto none = [](VersionPart&) {};
    const std::vector<Case> cases = {
        {"built again over a new element",
         none,
         [](VersionPart& f) {
             f.items.AddItem(L"Door");
             f.part.RefreshGrid();
         }},
        {"sorted",
         none,
         [](VersionPart& f) {
             f.Key(0).Field = ItemField::Name;
             f.Key(0).SortOnly = 1;
             f.part.RefreshGrid();
         }},
        {"grouped under headings",
         none,
         [](VersionPart& f) {
             f.Key(0).Field = ItemField::Name;
             f.Key(0).Interval = 1;
             f.part.RefreshGrid();
         }},
        {"filtered", none, [](VersionPart& f) { f.Only(L"Walls"); }},
        {"in reverse",
         none,
         [](VersionPart& f) {
             f.part.ReverseRows = true;
             f.part.RefreshGrid();
         }},
        {"a row folded", none, [](VersionPart& f) { f.part.CollapseRow(0); }},
        {"a folded row opened",
         [](VersionPart& f) {
             f.part.AddCollapsed(f.roof);
             f.part.RefreshGrid();
         },
         [](VersionPart& f) { f.part.ExpandRow(0); }},
        {"an element going", none, [](VersionPart& f) { f.part.DropObjectReferences({f.walls}); }},
        {"the rows' contents changed in place", none, [](VersionPart& f) { f.table.RowsChanged(); }},
    };
    for (const Case& c : cases) {
        VersionPart f;
        c.before(f);
        const uint64_t before = f.table.GetRowsVersion();
        c.change(f);
        EXPECT_NE(f.table.GetRowsVersion(), before) << c.what;
        // Reading the rows as a paint does keeps the version.
        const uint64_t after = f.table.GetRowsVersion();
        for (int r = 0; r < f.table.GetRowCount(); ++r) {
            GridRectF rect;
            f.table.GetRowRect(rect, r, true, true);
            (void)f.table.GetRowObject(r);
            (void)f.table.GetRowHeight(r);
        }
        (void)f.table.CalcPageRows(true, 1.0f, 0);
        EXPECT_EQ(f.table.GetRowsVersion(), after) << c.what;
    }
}

TEST(ViewPartRowsVersion, RowsAsManyAsBeforeButOthersHaveANewVersion) {
    VersionPart p;
    p.Only(L"Walls");
    ASSERT_EQ(p.Names(), Names{L"Walls"});
    const uint64_t walls = p.table.GetRowsVersion();
    p.Only(L"Floor");
    ASSERT_EQ(p.Names(), Names{L"Floor"});
    const uint64_t floor = p.table.GetRowsVersion();
    EXPECT_NE(walls, floor);
    // Another table never answers a version of this one.
    VersionPart other;
    other.Only(L"Walls");
    EXPECT_NE(other.table.GetRowsVersion(), floor);
    EXPECT_NE(other.table.GetRowsVersion(), walls);
    // A switch of the data type replaces the rows.
    SamplePart sample;
    const uint64_t tasks = sample.table.GetRowsVersion();
    ASSERT_TRUE(sample.part.RunPartCommand(543));
    ASSERT_EQ(sample.part.DataType, 7);
    EXPECT_NE(sample.table.GetRowsVersion(), tasks);
}

// A task table over the sample; a table built afresh with the same settings
// says which rows the table must show after a change.
struct KeptRows : SamplePart {
    using Setup = std::function<void(CViewPartCore&, CGridTable&)>;
    explicit KeptRows(const Setup& s) : setup(s) {
        table.SetClientRectF({0, 0, 800, 400});
        setup(part, table);
        part.RefreshGrid();
    }
    CTaskArray& Tasks() { return doc.GetProject(0)->Tasks; }
    CTask* Task(int i) { return Tasks().GetTask(i); }
    static std::vector<CBaseData*> Objects(CGridTable& t) {
        std::vector<CBaseData*> out;
        for (int r = 0; r < t.GetRowCount(); ++r) out.push_back(t.GetRowObject(r));
        return out;
    }
    std::vector<CBaseData*> Rebuilt() {
        CViewPartCore fresh;
        CGridTable freshTable;
        fresh.Document = &doc;
        fresh.Standalone = true;
        fresh.Table = &freshTable;
        freshTable.Part = &fresh;
        freshTable.PrepareDataType(false);
        freshTable.SetClientRectF({0, 0, 800, 400});
        setup(fresh, freshTable);
        for (CBaseData* e : folded) fresh.AddCollapsed(e);
        fresh.RefreshGrid();
        return Objects(freshTable);
    }
    // A field's text as typed.
    static bool Type(CTask* task, int field, std::wstring text) { return task->SetFieldText(field, text); }
    // A new task after `after`, a child of `parent` when given.
    CTask* Add(const wchar_t* name, CTask* after, CTask* parent = nullptr) {
        auto* t = static_cast<CTask*>(Tasks().NewElement());
        t->Name = name;
        t->Parent = parent;
        Tasks().InsertTask(t, nullptr, after, false, false);
        return t;
    }
    // Sorted by early start; filtered to the tasks named "Picked".
    static void ByStart(CViewPartCore&, CGridTable& t) {
        t.GetLayout().Keys[0].Field = TaskField::EarlyStart;
        t.GetLayout().Keys[0].SortOnly = 1;
    }
    static void Named(CViewPartCore& p, CGridTable&) {
        CQFilter f;
        f.Field = TaskField::Name;
        f.Operator = CQFilter::Equal;
        f.ValueKind = CQFilter::TypeText;
        f.Value = L"Picked";
        p.Filters.AddUnique(f);
    }
    Setup setup;
    // What the part folded since it was set up.
    std::vector<CBaseData*> folded;
};

// A refresh after a change keeps the table's rows (and so their version,
// on which the charts beside it key what they keep per row) exactly when a
// table built again would show the same rows; either way the rows are those
// of a table built afresh.
TEST(ViewPartKeptRows, ARefreshKeepsTheRowsOnlyWhereBuildingThemAgainGivesTheSame) {
    const KeptRows::Setup plain = [](CViewPartCore&, CGridTable&) {};
    const KeptRows::Setup byStart = KeptRows::ByStart, named = KeptRows::Named;
    struct Case {
        const char* what;
        KeptRows::Setup setup;
        std::function<void(KeptRows&)> change;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"nothing changed", plain, [](KeptRows&) {}, true},
        {"a duration typed and the plan run",
         plain,
         [](KeptRows& f) {
             ASSERT_TRUE(KeptRows::Type(f.Task(0), TaskField::PlanDur, L"25"));
             f.doc.RecalcAll();
         },
         true},
        {"a name typed", plain, [](KeptRows& f) { ASSERT_TRUE(KeptRows::Type(f.Task(2), TaskField::Name, L"Other")); },
         true},
        {"a task indented under the one above: its row stays where it was",
         plain,
         [](KeptRows& f) { ASSERT_TRUE(f.Tasks().SetParent(f.Task(1), f.Task(2), true)); },
         true},
        {"a task inserted", plain, [](KeptRows& f) { f.Add(L"New", f.Task(1)); }, false},
        {"a task deleted", plain, [](KeptRows& f) { f.Tasks().RemoveItem(f.Task(3), false); }, false},
        {"a task moved before another",
         plain,
         [](KeptRows& f) { f.Tasks().SwapOrMoveBefore(f.Task(4), f.Task(1)); },
         false},
        {"a summary folded",
         plain,
         [](KeptRows& f) {
             CTask* top = f.Task(0);
             ASSERT_TRUE(f.Tasks().SetParent(top, f.Task(1), true));
             f.part.RefreshGrid();
             f.part.AddCollapsed(top);
             f.folded.push_back(top);
         },
         false},
        {"a row marked", plain, [](KeptRows& f) { f.table.SetRowMarked(2, true); }, false},
        {"sorted by start, a duration that moves the later tasks",
         byStart,
         [](KeptRows& f) {
             ASSERT_TRUE(KeptRows::Type(f.Task(1), TaskField::PlanDur, L"200"));
             f.doc.RecalcAll();
         },
         false},
        {"filtered by name, a task renamed into the filter",
         named,
         [](KeptRows& f) { ASSERT_TRUE(KeptRows::Type(f.Task(5), TaskField::Name, L"Picked")); },
         false},
    };
    for (const Case& c : cases) {
        KeptRows f(c.setup);
        f.doc.RecalcAll();
        f.part.RefreshGrid();
        const uint64_t version = f.table.GetRowsVersion();
        c.change(f);
        f.part.RefreshGrid();
        EXPECT_EQ(f.table.GetRowsVersion() == version, c.kept) << c.what;
        EXPECT_EQ(KeptRows::Objects(f.table), f.Rebuilt()) << c.what;
    }
}

// A sorted table follows an edit that reorders it, and a filtered one an
// edit that takes a task out: the rows differ from before and are those of
// a table built afresh.
TEST(ViewPartKeptRows, ASortedOrFilteredTableFollowsAnEditThatReordersIt) {
    KeptRows sorted(KeptRows::ByStart);
    sorted.doc.RecalcAll();
    sorted.part.RefreshGrid();
    const std::vector<CBaseData*> before = KeptRows::Objects(sorted.table);
    ASSERT_EQ(before.front(), sorted.Task(0));
    // The reinforcement of the first floor: what follows it moves past the
    // formwork of the floors above.
    ASSERT_TRUE(KeptRows::Type(sorted.Task(1), TaskField::PlanDur, L"400"));
    sorted.doc.RecalcAll();
    sorted.part.RefreshGrid();
    const std::vector<CBaseData*> after = KeptRows::Objects(sorted.table);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, sorted.Rebuilt());
    for (size_t r = 1; r < after.size(); ++r)
        EXPECT_LE(after[r - 1]->GetDateValue(TaskField::EarlyStart), after[r]->GetDateValue(TaskField::EarlyStart)) << r;

    KeptRows filtered(KeptRows::Named);
    ASSERT_TRUE(KeptRows::Type(filtered.Task(1), TaskField::Name, L"Picked"));
    ASSERT_TRUE(KeptRows::Type(filtered.Task(4), TaskField::Name, L"Picked"));
    filtered.part.RefreshGrid();
    ASSERT_EQ(KeptRows::Objects(filtered.table), (std::vector<CBaseData*>{filtered.Task(1), filtered.Task(4)}));
    ASSERT_TRUE(KeptRows::Type(filtered.Task(1), TaskField::Name, L"Dropped"));
    filtered.part.RefreshGrid();
    EXPECT_EQ(KeptRows::Objects(filtered.table), (std::vector<CBaseData*>{filtered.Task(4)}));
}

}  // namespace
}  // namespace lumora::test
