// A table's row filters over a small collection in a real view part: the
// quick date ranges with the clock pinned, text filters and marks, listed
// values (their list, their toggle and check mark), the selected elements,
// cell values, the conditions' text and tip, and filter files good and bad.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "views/grid/GridFixture.h"
#include "FuzzMutate.h"
#include "TempFolder.h"
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/records/Filter.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/MenuModel.h"
#include "views/ValueQuestions.h"
#include "views/grid/GridFilters.h"
#include "views/grid/GridMenus.h"
#include "views/grid/GridTable.h"
#include "views/grid/TableExchange.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

// Answers every value question with a scripted text (or cancels), and every
// message box with OK, noting its text.
class Script : public IValueDialogs, public IMessageHost {
public:
    Script() : m_dialogs(ValueDialogs()), m_host(&MessageHost()) {
        SetValueDialogs(this);
        SetMessageHost(this);
    }
    ~Script() override {
        SetValueDialogs(m_dialogs);
        SetMessageHost(m_host);
    }
    bool AskValue(CValueQuestion& q) override {
        ++asked;
        if (cancel) return false;
        q.Value = value;
        q.Checked = matchCase;
        return true;
    }
    bool EditText(wxWindow*, const std::wstring&, std::wstring&) override { return false; }
    bool AskBetween(CBetweenQuestion& q) override {
        if (cancel) return false;
        q.FromText = from;
        q.ToText = to;
        q.From = fromTime;
        q.To = toTime;
        return true;
    }
    bool AskDateTime(wxWindow*, const std::wstring&, TimeValue&) override { return false; }
    bool AskPeriod(wxWindow*, TimeValue&, TimeValue&) override { return false; }
    bool EditValues(wxWindow*, std::vector<std::wstring>*, std::wstring*, const wxFont*) override { return false; }
    bool AskTarget(CTargetQuestion&) override { return false; }
    MessageReply Show(const MessageRequest& request) override {
        messages.push_back(request.text);
        return {};
    }
    std::wstring value, from, to;
    TimeValue fromTime = 0, toTime = 0;
    bool matchCase = false, cancel = false;
    int asked = 0;
    std::vector<std::wstring> messages;

private:
    IValueDialogs* m_dialogs;
    IMessageHost* m_host;
};

// Pins the clock for one test.
struct PinnedNow {
    explicit PinnedNow(TimeValue t) { TIME::SetFixedNow(t); }
    ~PinnedNow() { TIME::SetFixedNow(0); }
};

// A part whose view shows a given period.
struct PeriodPart : CViewPartCore {
    TimeValue shownStart = 0, shownEnd = 0;
    void GetVisibleRange(TimeValue& start, TimeValue& end) override {
        start = shownStart;
        end = shownEnd;
    }
};

std::wstring Stamp(TimeValue t) { return TIME::Format(t, L"%d.%m.%Y %H:%M:%S"); }

// A part over a collection of items shown as its rows, with the columns
// Name, Amount, Start and Flag.
struct FilterTable : ::testing::Test {
    void SetUp() override {
        items.Document = &doc;
        part.Document = &doc;
        part.Standalone = true;
        part.ExplicitArray = &items;
        part.Table = &table;
        table.Part = &part;
        table.BindArray(&items, &doc);
        table.SetClientRectF({0, 0, 800, 400});
        table.PrepareDataType(false);
        CGridColumnArray& set = table.GetColumns();
        set.RemoveAll();
        for (int f : {0, int(ItemField::Name), int(ItemField::Amount), int(ItemField::Start), int(ItemField::Flag)})
            set.AddColumn(&items, f, 80);
    }
    CGridTestItem* Add(const std::wstring& name, double amount = NoValue, TimeValue start = 0) {
        CGridTestItem* e = items.AddItem(name, amount);
        e->Start = start;
        return e;
    }
    void Rebuild() { part.RefreshGrid(); }
    std::vector<std::wstring> Shown() {
        std::vector<std::wstring> out;
        for (int i = 0; i < table.GetRowCount(); ++i)
            if (auto* e = static_cast<CGridTestItem*>(table.GetRowObject(i))) out.push_back(e->Name);
        return out;
    }
    std::vector<std::wstring> Marked() {
        std::vector<std::wstring> out;
        for (int i = 0; i < table.GetRowCount(); ++i)
            if (table.GetRow(i)->Marked) out.push_back(static_cast<CGridTestItem*>(table.GetRowObject(i))->Name);
        return out;
    }
    // The command as the header menu of a column sends it.
    bool Run(int column, int id) {
        table.MenuColumn = column;
        return table.OnTableCommand(id);
    }
    static constexpr int kName = 1, kAmount = 2, kStart = 3, kFlag = 4;

    CVexoDoc doc;
    CGridTestArray items{1};
    PeriodPart part;
    CGridTable table;
    Script script;
};

using Names = std::vector<std::wstring>;

TEST(QuickDateRanges, EveryRangeFromAPinnedClock) {
    struct Case {
        int command;
        TimeValue now;
        const wchar_t* from;
        const wchar_t* to;
    };
    const TimeValue leap = TIME::MakeTime(2024, 2, 29, 10, 30);      // a Thursday
    const TimeValue yearEnd = TIME::MakeTime(2024, 12, 31, 23, 30);  // a Tuesday
    const TimeValue march = TIME::MakeTime(2023, 3, 31, 12, 0);
    namespace F = FilterCmd;
    const std::vector<Case> cases = {
        {F::Today, leap, L"29.02.2024 00:00:00", L"29.02.2024 23:59:59"},
        {F::Yesterday, leap, L"28.02.2024 00:00:00", L"28.02.2024 23:59:59"},
        {F::Tomorrow, leap, L"01.03.2024 00:00:00", L"01.03.2024 23:59:59"},
        {F::ThisWeek, leap, L"26.02.2024 00:00:00", L"03.03.2024 23:59:59"},
        {F::NextWeek, leap, L"04.03.2024 00:00:00", L"10.03.2024 23:59:59"},
        {F::LastWeek, leap, L"19.02.2024 00:00:00", L"25.02.2024 23:59:59"},
        {F::ThisMonth, leap, L"01.02.2024 00:00:00", L"29.02.2024 23:59:59"},
        {F::NextMonth, leap, L"01.03.2024 00:00:00", L"31.03.2024 23:59:59"},
        {F::LastMonth, leap, L"01.01.2024 00:00:00", L"31.01.2024 23:59:59"},
        {F::ThisQuarter, leap, L"01.01.2024 00:00:00", L"31.03.2024 23:59:59"},
        {F::NextQuarter, leap, L"01.04.2024 00:00:00", L"30.06.2024 23:59:59"},
        {F::LastQuarter, leap, L"01.10.2023 00:00:00", L"31.12.2023 23:59:59"},
        {F::ThisYear, leap, L"01.01.2024 00:00:00", L"31.12.2024 23:59:59"},
        {F::NextYear, leap, L"01.01.2025 00:00:00", L"31.12.2025 23:59:59"},
        {F::LastYear, leap, L"01.01.2023 00:00:00", L"31.12.2023 23:59:59"},
        // At the end of a month, a quarter and a year.
        {F::Tomorrow, yearEnd, L"01.01.2025 00:00:00", L"01.01.2025 23:59:59"},
        {F::ThisWeek, yearEnd, L"30.12.2024 00:00:00", L"05.01.2025 23:59:59"},
        {F::NextMonth, yearEnd, L"01.01.2025 00:00:00", L"31.01.2025 23:59:59"},
        {F::ThisQuarter, yearEnd, L"01.10.2024 00:00:00", L"31.12.2024 23:59:59"},
        {F::NextQuarter, yearEnd, L"01.01.2025 00:00:00", L"31.03.2025 23:59:59"},
        {F::NextYear, yearEnd, L"01.01.2025 00:00:00", L"31.12.2025 23:59:59"},
        {F::LastMonth, march, L"01.02.2023 00:00:00", L"28.02.2023 23:59:59"},
        {F::NextQuarter, march, L"01.04.2023 00:00:00", L"30.06.2023 23:59:59"},
        {F::LastQuarter, march, L"01.10.2022 00:00:00", L"31.12.2022 23:59:59"},
    };
    for (const Case& c : cases) {
        TimeValue from = 0, to = 0;
        ASSERT_TRUE(QuickDateRange(c.command, c.now, 0, 0, from, to)) << c.command;
        EXPECT_EQ(Stamp(from), c.from) << c.command << " at " << Stamp(c.now);
        EXPECT_EQ(Stamp(to), c.to) << c.command << " at " << Stamp(c.now);
    }
    // The view's ranges and halves.
    const TimeValue start = TIME::MakeTime(2024, 3, 1), end = TIME::MakeTime(2024, 3, 11);
    TimeValue from = 0, to = 0;
    ASSERT_TRUE(QuickDateRange(F::FirstHalfOfView, leap, start, end, from, to));
    EXPECT_EQ(Stamp(from), L"01.03.2024 00:00:00");
    EXPECT_EQ(Stamp(to), L"06.03.2024 00:00:00");
    ASSERT_TRUE(QuickDateRange(F::SecondHalfOfView, leap, start, end, from, to));
    EXPECT_EQ(Stamp(from), L"06.03.2024 00:00:00");
    EXPECT_EQ(Stamp(to), L"11.03.2024 00:00:00");
    EXPECT_FALSE(QuickDateRange(32941, leap, start, end, from, to));
}

TEST_F(FilterTable, DateFiltersKeepTheirRangeAndRemovalBringsRowsBack) {
    const PinnedNow pin(TIME::MakeTime(2024, 2, 28, 9, 0));
    Add(L"today", 1, TIME::MakeTime(2024, 2, 28, 7, 0));
    Add(L"tomorrow", 2, TIME::MakeTime(2024, 2, 29, 16, 0));
    Add(L"after tomorrow midnight", 3, TIME::MakeTime(2024, 3, 1, 0, 0));
    Add(L"next month", 4, TIME::MakeTime(2024, 3, 20, 8, 0));
    Add(L"undated", 5, 0);
    Rebuild();
    ASSERT_EQ(table.GetRowCount(), 5);

    EXPECT_TRUE(Run(kStart, FilterCmd::Tomorrow));
    EXPECT_EQ(Shown(), (Names{L"tomorrow"})) << "an element at the midnight after tomorrow is not tomorrow's";
    ASSERT_EQ(part.Filters.GetSize(), 1);
    const CQFilter& c = part.Filters.GetAt(0);
    EXPECT_EQ(c.Field, ItemField::Start);
    EXPECT_EQ(c.Operator, CQFilter::Between);
    EXPECT_EQ(c.ValueKind, CQFilter::TypeDate);
    EXPECT_EQ(c.Value, L"29.02.24 00:00");
    EXPECT_EQ(c.Value2, L"29.02.24 23:59");
    EXPECT_EQ(FilterButtonTip(table), L"Start:Between 29.02.24 00:00 and 29.02.24 23:59");

    EXPECT_TRUE(Run(kStart, FilterCmd::RemoveAll));
    EXPECT_EQ(table.GetRowCount(), 5);
    EXPECT_TRUE(part.Filters.IsEmpty());
    EXPECT_EQ(FilterButtonTip(table), LoadResString(34010));

    Run(kStart, FilterCmd::ThisMonth);
    EXPECT_EQ(Shown(), (Names{L"today", L"tomorrow"}));
    // Twice: two equal conditions, the same rows.
    Run(kStart, FilterCmd::ThisMonth);
    EXPECT_EQ(part.Filters.GetSize(), 2);
    EXPECT_EQ(Shown(), (Names{L"today", L"tomorrow"}));
    // The column's conditions go with the column's removal, another
    // column's stay.
    Run(kName, FilterCmd::RemoveColumn);
    EXPECT_EQ(part.Filters.GetSize(), 2);
    Run(kStart, FilterCmd::RemoveColumn);
    EXPECT_TRUE(part.Filters.IsEmpty());
    EXPECT_EQ(table.GetRowCount(), 5);
    table.MenuColumn = 99;
    table.CurrentColumn = 99;
    part.Filters.Add(CQFilter());
    table.OnTableCommand(FilterCmd::RemoveColumn);
    EXPECT_EQ(part.Filters.GetSize(), 1) << "a column outside the table removes nothing";
}

TEST_F(FilterTable, OutsideTheVisiblePeriodDropsItsBounds) {
    part.shownStart = TIME::MakeTime(2024, 3, 1);
    part.shownEnd = TIME::MakeTime(2024, 3, 31);
    EXPECT_EQ(part.GetVisibleMiddle(), TIME::MakeTime(2024, 3, 16));
    Add(L"before", 1, TIME::MakeTime(2024, 2, 27));
    Add(L"start", 2, TIME::MakeTime(2024, 3, 1));
    Add(L"inside", 3, TIME::MakeTime(2024, 3, 15));
    Add(L"end", 4, TIME::MakeTime(2024, 3, 31));
    Add(L"after", 5, TIME::MakeTime(2024, 4, 2));
    Rebuild();
    Run(kStart, FilterCmd::VisiblePeriod);
    EXPECT_EQ(Shown(), (Names{L"start", L"inside", L"end"}));
    Run(kStart, FilterCmd::RemoveAll);
    Run(kStart, FilterCmd::OutsideVisiblePeriod);
    EXPECT_EQ(Shown(), (Names{L"before", L"after"}));
}

TEST_F(FilterTable, TextFiltersAndMarksAskForTheirText) {
    for (const wchar_t* n : {L"Roof A", L"roof B", L"Wall", L"Floor roof"}) Add(n);
    Rebuild();
    script.value = L"ROOF";
    Run(kName, FilterCmd::BeginsWith);
    EXPECT_EQ(Shown(), (Names{L"Roof A", L"roof B"}));
    script.matchCase = true;
    script.value = L"roof";
    Run(kName, FilterCmd::RemoveAll);
    Run(kName, FilterCmd::Contains);
    EXPECT_EQ(Shown(), (Names{L"roof B", L"Floor roof"})) << "the check box respects case";
    // Cancelled: nothing changes.
    script.cancel = true;
    Run(kName, FilterCmd::EndsWith);
    EXPECT_EQ(part.Filters.GetSize(), 1);
    EXPECT_EQ(Shown(), (Names{L"roof B", L"Floor roof"}));

    // Marks keep the rows and the set; earlier marks stay.
    script.cancel = false;
    script.matchCase = false;
    Run(kName, FilterCmd::RemoveAll);
    table.SetRowMarked(2, true);
    script.value = L"b";
    Run(kName, FilterCmd::MarkEndsWith);
    EXPECT_EQ(Marked(), (Names{L"roof B", L"Wall"}));
    EXPECT_TRUE(part.Filters.IsEmpty());
    EXPECT_EQ(table.GetRowCount(), 4);
}

TEST_F(FilterTable, ValueMenusListDistinctValues) {
    for (double v : {10.0, 0.0, 2.0, 2.0, 10.0}) Add(L"n", v);
    // Texts without an amount: their empty amounts are the empty entry.
    for (const wchar_t* n : {L"b", L"A", L"a", L"B & C"}) Add(n);
    Rebuild();
    auto fill = [&](int column, int first) {
        CMenuNode menu = CMenuNode::Popup(L"", {CMenuNode::Item(first, L"...")});
        int count = 0;
        EXPECT_TRUE(FillValueMenu(table, menu, column, first, count));
        EXPECT_EQ(count, menu.Count());
        std::vector<std::wstring> texts;
        for (const CMenuNode& item : menu.Items) texts.push_back(item.Text);
        return texts;
    };
    EXPECT_EQ(fill(kAmount, 11200), (Names{L"...", L"", L"2", L"10"})) << "0 merges with the empty entry";
    EXPECT_EQ(table.MenuValues, (Names{L"...", L"", L"2", L"10"}));
    EXPECT_EQ(fill(kName, 11200), (Names{L"...", L"", L"A", L"b", L"B && C", L"n"}));
    EXPECT_EQ(table.MenuValues[4], L"B & C");
}

// Every element's value is listed, also of elements that a time view's
// count has left marked; an element marked deleted gives none.
TEST_F(FilterTable, ValueMenusListEveryLiveElementWhateverItsCountMark) {
    const struct {
        const wchar_t* name;
        uint8_t mark, hidden;
    } items[] = {{L"FW", 0, 0}, {L"RE", 1, 0}, {L"CO", 1, 0}, {L"SC", 0, 0}, {L"XX", 0, 1}, {L"YY", 1, 1}};
    for (const auto& i : items) {
        CGridTestItem* e = Add(i.name);
        e->Mark = i.mark;
        e->Hidden = i.hidden;
    }
    CMenuNode menu = CMenuNode::Popup(L"", {CMenuNode::Item(11200, L"...")});
    int count = 0;
    ASSERT_TRUE(FillValueMenu(table, menu, kName, 11200, count));
    EXPECT_EQ(table.MenuValues, (Names{L"...", L"", L"CO", L"FW", L"RE", L"SC"}));
    EXPECT_EQ(count, 6);
}

TEST_F(FilterTable, ManyValuesNeverReachTheIdsAfterTheirMenus) {
    for (int i = 0; i < 300; ++i) Add(L"n", i + 1);
    Rebuild();
    const int saved = Options().FilterListLen;
    Options().FilterListLen = 500;
    // The number column's filter menu: four value submenus at 2 to 5.
    table.MenuColumn = kAmount;
    CMenuNode menu = BuildFilterMenu(table);
    const int n = table.MenuValueCount;
    EXPECT_EQ(n, kMaxListedValues);
    EXPECT_EQ(table.MenuValues.back(), L"248");
    int highest = 0;
    for (int k = 2; k <= 5; ++k) {
        const CMenuNode* sub = menu.SubmenuAt(k);
        ASSERT_TRUE(sub) << k;
        ASSERT_EQ(sub->Count(), n);
        EXPECT_EQ(sub->Items[0].Id, 11200 + (k - 2) * n);
        EXPECT_TRUE(sub->Items[30].Break) << "a new column every 30 entries";
        highest = std::max(highest, sub->Items.back().Id);
    }
    EXPECT_LT(highest, 12201) << "no listed value reaches the targets' ids";
    // The select menu's ids stay below the set-values ids.
    CMenuNode sort, select;
    BuildSortAndSelectMenus(table, sort, select);
    ASSERT_TRUE(select.SubmenuAt(3));
    EXPECT_LT(select.SubmenuAt(3)->Items.back().Id, 14201);
    // The setting's limit stops the collecting.
    Options().FilterListLen = 5;
    CMenuNode sub = CMenuNode::Popup(L"", {CMenuNode::Item(11200, L"...")});
    int count = 0;
    FillValueMenu(table, sub, kAmount, 11200, count);
    Options().FilterListLen = saved;
    EXPECT_EQ(count, 7) << "\"...\" and the first limit + 1 entries";
}

TEST_F(FilterTable, ListedValuesToggleAndShowTheirCheckMark) {
    for (double v : {3.0, 5.0, 7.0, 10.0}) Add(L"n" + std::to_wstring(static_cast<int>(v)), v);
    Rebuild();
    table.MenuColumn = kAmount;
    CMenuNode sub = CMenuNode::Popup(L"", {CMenuNode::Item(11200, L"...")});
    int n = 0;
    FillValueMenu(table, sub, kAmount, 11200, n);
    ASSERT_EQ(table.MenuValues, (Names{L"...", L"", L"3", L"5", L"7", L"10"}));
    auto id = [&](int op, int entry) { return 11200 + (op - 1) * n + entry; };
    table.MenuValueCount = n;
    // Equal to 3, then equal to 7: either.
    EXPECT_TRUE(table.OnTableCommand(id(1, 2)));
    EXPECT_EQ(table.MenuValueCount, 0) << "a value command uses up its menu";
    EXPECT_FALSE(table.OnTableCommand(id(1, 4))) << "a stale menu's id is no value";
    table.MenuValueCount = n;
    EXPECT_TRUE(table.OnTableCommand(id(1, 4)));
    EXPECT_EQ(Shown(), (Names{L"n3", L"n7"}));
    table.MenuValueCount = n;
    CCmdUI ui;
    ASSERT_TRUE(table.OnUpdateTableCommand(id(1, 4), ui));
    EXPECT_TRUE(ui.Checked);
    ASSERT_TRUE(table.OnUpdateTableCommand(id(1, 3), ui = CCmdUI{}));
    EXPECT_FALSE(ui.Checked);
    // The same value again takes its filter away.
    table.OnTableCommand(id(1, 4));
    EXPECT_EQ(Shown(), (Names{L"n3"}));
    // At least 5 with at most 7: both hold.
    table.MenuValueCount = n;
    table.OnTableCommand(id(1, 2));
    EXPECT_TRUE(part.Filters.IsEmpty());
    table.MenuValueCount = n;
    table.OnTableCommand(id(4, 3));
    table.MenuValueCount = n;
    table.OnTableCommand(id(3, 4));
    EXPECT_EQ(Shown(), (Names{L"n5", L"n7"}));
    // "..." asks for the value; a cancel changes nothing.
    table.MenuValueCount = n;
    script.cancel = true;
    EXPECT_FALSE(table.OnTableCommand(id(2, 0)));
    EXPECT_EQ(part.Filters.GetSize(), 2);
    // Marking by a listed value marks and filters nothing.
    Run(kAmount, FilterCmd::RemoveAll);
    table.MenuValueCount = n;
    table.OnTableCommand(13200 + 3 * n + 4);  // at least 7
    EXPECT_EQ(Marked(), (Names{L"n7", L"n10"}));
    EXPECT_TRUE(part.Filters.IsEmpty());
}

TEST_F(FilterTable, SelectedElementsCellValuesAndTheConditionsText) {
    for (double v : {1.0, 2.0, 3.0, 4.0}) Add(L"e" + std::to_wstring(static_cast<int>(v)), v);
    Rebuild();
    table.SetRowMarked(1, true);
    table.SetRowMarked(3, true);
    table.CurrentRow = 1;
    Run(kName, FilterCmd::SelectedOnly);
    EXPECT_EQ(Shown(), (Names{L"e2", L"e4"}));
    CCmdUI ui;
    ASSERT_TRUE(table.OnUpdateTableCommand(FilterCmd::SelectedOnly, ui));
    EXPECT_TRUE(ui.Checked);
    EXPECT_EQ(FilterConditionsText(table, true), LoadResString(34909)) << "no field name for the selection";
    Run(kName, FilterCmd::SelectedOnly);
    EXPECT_EQ(table.GetRowCount(), 4);
    EXPECT_TRUE(part.FilterIds.empty());

    // Up to and from the current cell's value; again takes it away.
    table.CurrentRow = 2;
    table.CurrentColumn = kAmount;
    table.Selection = {-1, -1, -1, -1};
    table.OnTableCommand(FilterCmd::UpToCellValue);
    EXPECT_EQ(Shown(), (Names{L"e1", L"e2", L"e3"}));
    table.CurrentRow = 1;
    table.OnTableCommand(FilterCmd::FromCellValue);
    EXPECT_EQ(Shown(), (Names{L"e2", L"e3"}));
    EXPECT_EQ(FilterConditionsText(table, true), L"Amount:At most 3\nAmount:At least 2");
    table.CurrentRow = 1;  // e3 now
    table.OnTableCommand(FilterCmd::UpToCellValue);
    EXPECT_EQ(Shown(), (Names{L"e2", L"e3", L"e4"})) << "at most 3 gone with its own cell";

    // Between on a number column keeps the numbers only.
    Run(kAmount, FilterCmd::RemoveAll);
    script.from = L"2";
    script.to = L"3";
    Run(kAmount, FilterCmd::Between);
    EXPECT_EQ(Shown(), (Names{L"e2", L"e3"}));
    EXPECT_TRUE(part.Filters.GetAt(0).Value.empty());
    Run(kAmount, FilterCmd::RemoveAll);
    Run(kAmount, FilterCmd::MarkBetween);
    EXPECT_EQ(Marked(), (Names{L"e2", L"e3"}));
    EXPECT_TRUE(part.Filters.IsEmpty());
}

// A filter file as the set writes it: the count, then each condition.
std::vector<uint8_t> FileOf(const CQFilterArray& set) {
    CVexoArchive out;
    const_cast<CQFilterArray&>(set).Serialize(out);
    return out.Bytes();
}

TEST_F(FilterTable, FilterFilesGoodAndBad) {
    for (double v : {1.0, 2.0, 3.0}) Add(L"e" + std::to_wstring(static_cast<int>(v)), v);
    Rebuild();
    CQFilter kept;
    kept.Field = ItemField::Amount;
    kept.Operator = CQFilter::AtLeast;
    kept.ValueKind = CQFilter::TypeNumber;
    kept.Number = 2;
    part.Filters.Add(kept);
    Rebuild();
    ASSERT_EQ(Shown(), (Names{L"e2", L"e3"}));

    CQFilterArray good;
    CQFilter c;
    c.Field = ItemField::Name;
    c.Operator = CQFilter::Equal;
    c.ValueKind = CQFilter::TypeText;
    c.Value = L"e1";
    good.Add(c);
    const std::vector<uint8_t> bytes = FileOf(good);

    auto cut = bytes;
    cut.resize(bytes.size() - 3);
    auto huge = bytes;
    huge[0] = 0xff, huge[1] = 0xff, huge[2] = 0xff, huge[3] = 0x7f;
    CQFilterArray oddKind = good;
    oddKind.GetAt(0).ValueKind = 99;
    CQFilterArray oddOperator = good;
    oddOperator.GetAt(0).Operator = 40;
    // Field numbers past every catalogue, as written by hand.
    auto withField = [&](int32_t field) {
        CQFilterArray odd = good;
        odd.GetAt(0).Field = field;
        return FileOf(odd);
    };
    const fs::path dir = fs::temp_directory_path() / ("lumora-filters-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    for (const Bad& b : {Bad{"cut short", cut}, Bad{"a count of 0x7fffffff", huge}, Bad{"kind 99", FileOf(oddKind)},
                         Bad{"operator 40", FileOf(oddOperator)}, Bad{"empty", {}},
                         Bad{"field 0x80000000", withField(INT32_MIN)}, Bad{"field -1", withField(-1)},
                         Bad{"field 2000", withField(2000)}}) {
        const fs::path file = dir / "bad.flt";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.bytes.data()),
                                                    static_cast<std::streamsize>(b.bytes.size()));
        script.messages.clear();
        EXPECT_FALSE(LoadFilterSet(table, file.wstring())) << b.what;
        EXPECT_EQ(script.messages.size(), 1u) << b.what;
        if (!script.messages.empty()) {
            EXPECT_EQ(script.messages[0], file.wstring() + L"\n" + LoadResString(39610)) << b.what;
        }
        ASSERT_EQ(part.Filters.GetSize(), 1) << b.what;
        EXPECT_EQ(part.Filters.GetAt(0).Operator, CQFilter::AtLeast) << b.what;
        EXPECT_EQ(Shown(), (Names{L"e2", L"e3"})) << b.what;
    }
    script.messages.clear();
    EXPECT_FALSE(LoadFilterSet(table, (dir / "missing.flt").wstring()));
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_NE(script.messages[0].find((dir / "missing.flt").wstring()), std::wstring::npos) << ToUtf8(script.messages[0]);

    const fs::path file = dir / "good.flt";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    script.messages.clear();
    EXPECT_TRUE(LoadFilterSet(table, file.wstring()));
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(Shown(), (Names{L"e1"})) << "the file's set replaces the part's";
    fs::remove_all(dir);
}

TEST_F(FilterTable, FilterButtonMenuListsAndRemovesConditions) {
    for (double v : {1.0, 2.0, 3.0}) Add(L"e" + std::to_wstring(static_cast<int>(v)), v);
    Rebuild();
    script.value = L"e";
    Run(kName, FilterCmd::BeginsWith);
    table.CurrentColumn = kAmount;
    table.CurrentRow = 1;
    table.OnTableCommand(FilterCmd::FromCellValue);
    ASSERT_EQ(part.Filters.GetSize(), 2);
    EXPECT_EQ(Shown(), (Names{L"e2", L"e3"}));
    CMenuNode menu = BuildViewFilterMenu(table);
    const CMenuNode* list = nullptr;
    for (const CMenuNode& item : menu.Items)
        if (item.Submenu && item.Text == LoadResString(34845)) list = &item;
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Items[0].Id, 9700);
    EXPECT_EQ(list->Items[0].Text, L"Name : Begins with e");
    EXPECT_EQ(list->Items[1].Text, L"Amount : At least 2");
    // The part removes condition 1 and builds its rows again.
    EXPECT_TRUE(part.RunPartCommandId(9701));
    EXPECT_EQ(part.Filters.GetSize(), 1);
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_TRUE(part.RunPartCommandId(FilterCmd::RemoveAll));
    EXPECT_TRUE(part.Filters.IsEmpty());
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// A date compares at the precision its collection shows: the same as the
// date's text read back, for plain formats without that round trip.
TEST(DateConditionPrecision, AsTheShownTextReadBack) {
    CVexoDoc doc;
    CGridTestArray items;
    items.Document = &doc;
    CGridTestItem* e = items.AddItem(L"e");
    const TimeValue times[] = {TIME::MakeTime(2024, 2, 29, 13, 47, 31), TIME::MakeTime(2026, 12, 31, 23, 59, 59),
                               TIME::MakeTime(1999, 1, 1, 0, 0, 1)};
    for (const wchar_t* format : {L"%d.%m.%y", L"%d.%m.%Y %H:%M", L"%d.%m.%Y %H", L"%Y-%m-%d %H:%M:%S", L"%d %b %Y",
                                  L"%m/%Y", L"%d.%m.%y %H:%M"}) {
        items.DateFormat = format;
        for (TimeValue t : times) {
            e->Start = t;
            CQFilter c;
            c.Field = ItemField::Start;
            c.ValueKind = CQFilter::TypeDate;
            c.Operator = CQFilter::Equal;
            c.DateValue = TIME::Parse(TIME::Format(t, format), format);
            EXPECT_TRUE(e->MatchesCondition(&c)) << ToUtf8(format) << " " << ToUtf8(Stamp(t));
            c.DateValue += 1;
            EXPECT_FALSE(e->MatchesCondition(&c)) << ToUtf8(format) << " " << ToUtf8(Stamp(t));
        }
    }
    // A two-digit year past 2069 keeps its century.
    items.DateFormat = L"%d.%m.%y";
    e->Start = TIME::MakeTime(2075, 6, 1, 10, 0);
    CQFilter c;
    c.Field = ItemField::Start;
    c.ValueKind = CQFilter::TypeDate;
    c.Operator = CQFilter::Equal;
    c.DateValue = TIME::MakeTime(2075, 6, 1);
    EXPECT_TRUE(e->MatchesCondition(&c));
}

// Damaged filter files: sets of every operator and kind as the part writes
// them, with bytes, counts and numbers changed. Each file is loaded into
// the part or refused with one message and the part's set as it was; a
// loaded set filters the rows. tools/fuzz.sh runs this at length under the
// sanitizers, in shards given by LUMORA_FUZZ_FIRST and LUMORA_FUZZ_ITERATIONS.
TEST_F(FilterTable, FilterFileFuzz) {
    PinnedNow now(TIME::MakeTime(2024, 3, 4, 10));
    for (int k = 0; k < 6; ++k) Add(L"e" + std::to_wstring(k), k * 1.5, TIME::MakeTime(2024, 3, 1 + k, 8));
    Rebuild();
    std::vector<std::string> seeds;
    const int fields[] = {ItemField::Name, ItemField::Amount, ItemField::Start, ItemField::Flag};
    const int kinds[] = {CQFilter::TypeText, CQFilter::TypeNumber, CQFilter::TypeDate, CQFilter::TypeBool};
    for (int s = 0; s < 6; ++s) {
        CQFilterArray set;
        for (int k = 0; k <= s; ++k) {
            CQFilter c;
            const int which = (s + k) % 4;
            c.Field = fields[which];
            c.ValueKind = kinds[which];
            c.Operator = (s * 3 + k * 5) % CQFilter::kOperatorCount;
            c.Value = L"e" + std::to_wstring(k);
            c.Value2 = L"e9";
            c.Number = k;
            c.Number2 = k + 2.5;
            c.DateValue = TIME::MakeTime(2024, 3, 2);
            c.DateValue2 = TIME::MakeTime(2024, 3, 5);
            set.Add(c);
        }
        const std::vector<uint8_t> bytes = FileOf(set);
        seeds.emplace_back(bytes.begin(), bytes.end());
    }
    const std::vector<std::string> tokens = {std::string("\xFF\xFF\xFF\x7F", 4), std::string("\xD0\x07\0\0", 4),
                                             std::string("\x11\0\0\0", 4), std::string("\0\x08\0\0", 4),
                                             std::string("\0\0\0\0\0\0\xF8\x7F", 8), std::string("\xFF\xFE\xFF", 3),
                                             std::string(8, '\xFF')};
    TempFolder folder{"lumora_filterfuzz"};
    const std::wstring file = folder.File("case.flt");
    const int first = FuzzFirstCase(), count = FuzzIterations(60);
    FuzzTally tally("filter file");
    for (int i = first; i < first + count; ++i) {
        const std::string bytes = MutatedCase(seeds, i, tokens);
        std::ofstream(std::filesystem::path(file), std::ios::binary | std::ios::trunc) << bytes;
        part.Filters.RemoveAll();
        Rebuild();
        script.messages.clear();
        tally.Start();
        const bool ok = LoadFilterSet(table, file);
        tally.End(i, bytes.size(), ok);
        if (ok) {
            ASSERT_TRUE(script.messages.empty()) << "case " << i;
            ASSERT_LE(table.GetRowCount(), 6) << "case " << i;
        } else {
            ASSERT_EQ(script.messages.size(), 1u) << "case " << i;
            ASSERT_TRUE(part.Filters.IsEmpty()) << "case " << i;
            ASSERT_EQ(table.GetRowCount(), 6) << "case " << i;
        }
    }
}

}  // namespace
}  // namespace lumora::test
