// The first day on a site calendar: the flowline site of three buildings of
// five floors and six kinds of work, built from File New as the first day
// builds it, every task on the calendar "Site 2027" (a holiday on Wed
// 06.01.27 and one on Fri 12.02.27, a week off from 22.02.27), a crew on the
// formwork and rebar tasks and a crane on the concrete ones, which name no
// calendar of their own. The tasks' names are pasted into the table as
// from a sheet, the crews given from the resource palette; the
// site calendar is made through New Calendar and its dialog, and the tasks
// take it through the ribbon's Task Calendar over all rows, every duration
// as it was; durations typed into the properties pane, as a planner types
// them, are kept, the tasks behind them move over the days off with their
// durations as they were, and every task's dates agree with its duration on
// the site calendar.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "SiteByInput.h"
#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "WindowSteps.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int kNameField = 14, kPoolCode = 10;
constexpr int64_t kDay = 28800;
const wchar_t* const kSite = L"Site 2027";
// The calendar dialog's controls.
constexpr int kOk = 5100, kExceptions = 1069, kAdd = 1003, kDeleteAll = 1034, kExceptionName = 1070, kFirstDay = 1064,
              kLastDay = 1065;

// The building letter and floor of a floor's path ("B2>F3" is "B3").
std::wstring FloorCode(const std::wstring& path) {
    const size_t mark = path.find(L'>');
    if (path.size() < 2 || mark == std::wstring::npos || mark + 2 > path.size()) return {};
    return std::wstring(1, static_cast<wchar_t>(L'A' + std::stoi(path.substr(1, mark - 1)) - 1)) + path.substr(mark + 2);
}

// The rows of the insert dialog's order, one line each: the kinds in list
// order, each over the floors of the buildings in turn.
std::string RowLines(const std::function<std::string(size_t kind, int building, int floor)>& cell) {
    std::string text;
    for (size_t k = 0; k < SiteKinds().size(); ++k)
        for (int b = 0; b < 3; ++b)
            for (int f = 1; f <= 5; ++f) text += (text.empty() ? "" : "\n") + cell(k, b, f);
    return text;
}

// The wheel takes the task table back to its first row.
void ToFirstRow(Program& lumora, PartInfo& part) {
    part = lumora.Part(0);
    ASSERT_FALSE(part.rows.empty());
    for (int turn = 0; turn < 20 && part.rows.front().index > 0; ++turn) {
        lumora.Wheel(part.grid.Centre(), 10);
        part = lumora.Part(0);
        ASSERT_FALSE(part.rows.empty());
    }
    ASSERT_EQ(part.rows.front().index, 0) << "the table shows its first row";
}

// Pastes lines into a column of the task table from its first row on, one
// step.
void PasteColumn(Program& lumora, Screen& screen, int field, const std::string& text, int& steps) {
    PartInfo part = lumora.Part(0);
    const int x = ColumnX(part, field);
    ASSERT_GT(x, 0) << "the table shows field " << field;
    ASSERT_FALSE(part.rows.empty());
    ASSERT_NO_FATAL_FAILURE(ToFirstRow(lumora, part));
    ASSERT_TRUE(WriteClipboard(screen.DisplayName(), text));
    lumora.Click({x, part.rows.front().MidY()});
    lumora.Key("Escape");
    lumora.Key("ctrl+v");
    ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "the paste into field " << field << " is one step";
}

// Gives the current selection of the task table a resource from the
// resource palette by a double click on its item.
void GiveResource(Program& lumora, const std::wstring& code, int& steps) {
    std::optional<TreeItem> item;
    for (const TreeItem& t : lumora.TreeItems("boldtree InsertResourcePaletteTree"))
        if (t.text.rfind(code + L" ", 0) == 0 || t.text == code) item = t;
    ASSERT_TRUE(item) << "the palette lists " << ToUtf8(code);
    lumora.DoubleClick(item->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << ToUtf8(code) << ": one step for its rows";
}

class SiteCalendarDay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screen = new Screen(1600, 1000); }
    static void TearDownTestSuite() {
        delete screen;
        screen = nullptr;
    }
    static Screen* screen;
};
Screen* SiteCalendarDay::screen = nullptr;

TEST_F(SiteCalendarDay, TypedDurationsOfTasksWithCrewsAreKeptOverTheDaysOff) {
    Program lumora(*screen, "site-calendar-day");
    const fs::path file = lumora.Root() / "SiteCalendar.vxd";
    ASSERT_TRUE(lumora.Start());
    int steps = lumora.State().undo;
    ASSERT_NO_FATAL_FAILURE(BuildSiteByInput(lumora, steps, "site-calendar-day"));
    // The crew and the crane typed into the resource pool table, without
    // calendars of their own.
    ASSERT_NO_FATAL_FAILURE(ShowDataType(lumora, 5, 4));
    ++steps;
    for (const char* code : {"CREW", "CRANE"}) {
        const PartInfo part = lumora.Part(0);
        const int codeX = ColumnX(part, kPoolCode);
        ASSERT_GT(codeX, 0) << "the resource pool table shows codes";
        const int rowHeight = part.rows.empty() ? 18 : part.rows.back().h;
        const int y = part.rows.empty() ? part.grid.y + 40 + rowHeight / 2 : part.rows.back().MidY() + rowHeight;
        lumora.Click({codeX, y});
        lumora.Type(code);
        lumora.Key("Return");
        ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << code << ": one step";
    }
    lumora.Screenshot("site-calendar-day-resources");
    ASSERT_NO_FATAL_FAILURE(ShowDataType(lumora, 2, 1));
    ++steps;
    ASSERT_EQ(lumora.Part(0).rowCount, 90);
    // Names of their own, pasted as from a sheet; the durations are the
    // insert dialog's.
    ASSERT_NO_FATAL_FAILURE(PasteColumn(lumora, *screen, kNameField, RowLines([](size_t k, int b, int f) {
        return SiteKinds()[k] + " " + static_cast<char>('A' + b) + std::to_string(f);
    }), steps));
    // The crew on the formwork and rebar rows (the first thirty), the crane
    // on the concrete ones.
    {
        PartInfo part;
        ASSERT_NO_FATAL_FAILURE(ToFirstRow(lumora, part));
        lumora.Screenshot("site-calendar-day-pasted");
        const int x = ColumnX(part, kNameField);
        lumora.Click({x, lumora.RowOf(L"Formwork A1").MidY()}, 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Key("u");
        ASSERT_TRUE(lumora.WaitForWindow("CInsertResourceDlg"));
        lumora.Click({x, lumora.RowOf(L"Formwork A1").MidY()});
        lumora.Key("Escape");
        for (int k = 0; k < 29; ++k) lumora.Key("shift+Down");
        ASSERT_NO_FATAL_FAILURE(GiveResource(lumora, L"CREW", steps));
        lumora.Click({x, lumora.RowOf(L"Concrete A1").MidY()});
        lumora.Key("Escape");
        for (int k = 0; k < 14; ++k) lumora.Key("shift+Down");
        ASSERT_NO_FATAL_FAILURE(GiveResource(lumora, L"CRANE", steps));
        lumora.Screenshot("site-calendar-day-crews");
        // The palette's close button.
        EXPECT_EQ(lumora.CloseFrame(L"Assignments"), 1);
        ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("CInsertResourceDlg"); }));
    }
    ASSERT_TRUE(SaveAs(lumora, file, false, "site-calendar-day-save-dialog"));
    // The site as built: each row's name names its kind and floor, the
    // kinds' durations, the crews and the crane, no task on the site
    // calendar yet.
    std::map<std::wstring, int64_t> expected;
    {
        auto built = ReadDocument(file);
        ASSERT_TRUE(built);
        int crews = 0;
        for (CBaseData* d : built->GetProject(0)->Tasks) {
            auto* t = static_cast<CTask*>(d);
            SCOPED_TRACE(ToUtf8(t->Name));
            ASSERT_TRUE(t->TaskPool && t->GetPlace());
            const std::wstring kind = t->TaskPool->Name;
            EXPECT_EQ(t->Name, kind + L" " + FloorCode(t->GetPlace()->FieldText(14))) << "the pasted name of its row";
            const size_t k = static_cast<size_t>(
                std::find(SiteKinds().begin(), SiteKinds().end(), ToUtf8(kind)) - SiteKinds().begin());
            EXPECT_GT(t->GetPlanDuration(), 5 * kDay) << "longer than any typed below";
            ASSERT_NE(t->GetCalendar()->Name, kSite);
            const wchar_t* who = k < 2 ? L"CREW" : k == 2 ? L"CRANE" : nullptr;
            std::vector<std::wstring> codes;
            t->ForEachAssignment([&](CRes* r) { codes.push_back(r->Resource ? r->Resource->Code : r->Code); });
            EXPECT_EQ(codes, who ? std::vector<std::wstring>{who} : std::vector<std::wstring>{});
            crews += static_cast<int>(codes.size());
            expected[t->Name] = t->GetPlanDuration();
        }
        ASSERT_EQ(expected.size(), 90u);
        ASSERT_EQ(crews, 45);
        ASSERT_EQ(built->GetProject(0)->Assignments.GetSize(), 45);
    }
    // The site calendar through New Calendar and its dialog: the public
    // holidays it starts with give way to the site's days off.
    {
        lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
        const RibbonElement make = lumora.RibbonButton(34081);
        ASSERT_TRUE(make.enabled);
        lumora.Click(make.rect.Centre());
        ASSERT_TRUE(lumora.WaitForWindow("CFilterValueDlg"));
        lumora.Type(ToUtf8(kSite));
        lumora.Key("Return");
        ASSERT_TRUE(lumora.WaitForWindow("CCalendarTimesDlg"));
        auto control = [&](int id) { return lumora.FindControl("CCalendarTimesDlg", id); };
        auto press = [&](int id) {
            auto c = control(id);
            ASSERT_TRUE(c) << id;
            lumora.Click(c->rect.Centre());
        };
        ASSERT_NO_FATAL_FAILURE(press(kExceptions));
        ASSERT_NO_FATAL_FAILURE(press(kDeleteAll));
        struct DayOff {
            const char* name;
            const char* first;
            const char* last;
        };
        for (const DayOff& d : {DayOff{"Epiphany", "06.01.2027", "06.01.2027"}, DayOff{"Day off", "12.02.2027", "12.02.2027"},
                                DayOff{"Week off", "22.02.2027", "26.02.2027"}}) {
            SCOPED_TRACE(d.name);
            ASSERT_NO_FATAL_FAILURE(press(kAdd));
            for (auto [id, text] : {std::pair<int, const char*>{kExceptionName, d.name}, {kFirstDay, d.first}, {kLastDay, d.last}}) {
                auto c = control(id);
                ASSERT_TRUE(c) << id;
                lumora.Click(c->rect.Centre());
                lumora.Key("ctrl+a");
                lumora.Type(text);
                lumora.Key("Tab");
            }
        }
        lumora.Screenshot("site-calendar-day-calendar");
        ASSERT_NO_FATAL_FAILURE(press(kOk));
        ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("CCalendarTimesDlg"); }, std::chrono::seconds(20)));
        ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "New Calendar is one step";
    }
    // Task Calendar over all rows: its list names the calendars in list
    // order, the site's last.
    {
        PartInfo part;
        ASSERT_NO_FATAL_FAILURE(ToFirstRow(lumora, part));
        lumora.Click({ColumnX(part, kNameField), lumora.RowOf(L"Formwork A1").MidY()});
        lumora.Key("Escape");
        lumora.Key("ctrl+a");
        lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
        const RibbonElement list = lumora.RibbonButton(13000);
        ASSERT_TRUE(list.enabled);
        lumora.Click({list.rect.Right() - 4, list.rect.Bottom() - 4});
        ASSERT_TRUE(lumora.WaitForMenu(std::chrono::seconds(5)));
        lumora.Screenshot("site-calendar-day-task-calendar");
        lumora.Key("Up");
        lumora.Key("Return");
        ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "Task Calendar is one step";
    }
    // The rows: the rebar over the holiday of 06.01, the formwork
    // of later floors over the days off behind them.
    const std::pair<const wchar_t*, int> typed[] = {
        {L"Rebar A1", 5}, {L"Formwork A2", 3}, {L"Formwork A3", 3}, {L"Concrete A1", 4}};
    for (auto [name, days] : typed) {
        SCOPED_TRACE(ToUtf8(name));
        PartInfo part;
        ASSERT_NO_FATAL_FAILURE(ToFirstRow(lumora, part));
        const int x = ColumnX(part, kNameField);
        ASSERT_GT(x, 0);
        lumora.Click({x, lumora.RowOf(name).MidY()});
        lumora.Key("Escape");
        TypeIntoPane(lumora, TaskField::PlanDur, std::to_string(days));
        ASSERT_TRUE(WaitForSteps(lumora, ++steps));
        expected[name] = days * kDay;
    }
    lumora.Screenshot("site-calendar-day");
    ASSERT_TRUE(SaveAs(lumora, file, true));
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    // The site calendar as the dialog made it: its three days off, in date
    // order, without work.
    {
        const CCalendar* site = nullptr;
        for (int i = 0; i < saved->Calendars().GetSize(); ++i)
            if (CCalendar* c = saved->Calendars().GetCalendar(i); c->Name == kSite) site = c;
        ASSERT_TRUE(site);
        const std::pair<TimeValue, TimeValue> off[] = {{TIME::MakeTime(2027, 1, 6), TIME::MakeTime(2027, 1, 7)},
                                                       {TIME::MakeTime(2027, 2, 12), TIME::MakeTime(2027, 2, 13)},
                                                       {TIME::MakeTime(2027, 2, 22), TIME::MakeTime(2027, 2, 27)}};
        ASSERT_EQ(site->GetExceptionCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const CHoliday& h = site->GetException(i);
            EXPECT_EQ(h.StartDate, off[i].first) << i;
            EXPECT_EQ(h.FinishDate, off[i].second - 1) << i;
            EXPECT_EQ(h.WorkDay.WorkSeconds, 0) << i;
        }
    }
    int moved = 0;
    for (CBaseData* d : saved->GetProject(0)->Tasks) {
        auto* t = static_cast<CTask*>(d);
        SCOPED_TRACE(ToUtf8(t->Name));
        CCalendar* cal = t->GetCalendar();
        ASSERT_EQ(cal->Name, kSite);
        EXPECT_EQ(t->GetPlanDuration(), expected[t->Name]);
        EXPECT_EQ(cal->GetWorkTime(t->GetStart(false), t->GetFinish()), t->GetPlanDuration());
        if (t->GetStart(false) >= TIME::MakeTime(2027, 2, 12)) ++moved;
        t->ForEachAssignment([&](CRes* r) { EXPECT_EQ(r->Plan.Finish, t->GetFinish()); });
    }
    // The site reaches over the days off of February.
    EXPECT_GT(moved, 0);
}

}  // namespace
}  // namespace lumora::test::window
