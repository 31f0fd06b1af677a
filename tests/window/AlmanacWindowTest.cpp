// The almanac in the real program: a stored part of tasks in view kind 9
// opens with the almanac as its chart and no calendar view; days of hours
// from the settings button, a quarter-hour snap from its menu, and Formwork
// A1's finish edge dragged an hour up moves its finish by 3,600 s in one
// step. A part of projects in kind 9 shows the calendar sheet; with a
// resource chosen, a press on an hour records one actual that Ctrl+Z takes
// away again.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/Text.h"
#include "views/almanac/Almanac.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test::window {
namespace {

struct Area {
    int id = 0;
    float x = 0, y = 0, w = 0, h = 0;
    int64_t day = 0;
    // The element's type code: 1 a task, 2 an assignment.
    int type = 0;
};

struct AlmanacState {
    bool shown = false, active = false, calendar = false;
    int unit = 0, snap = 0, layout = -1;
    Rect rect;
    float bodyY = 0, bodyH = 0;
    int64_t firstDay = 0;
    int days = 0;
    float sheetX = 0, sheetY = 0, column = 0, hour = 0;
    bool hasResources = false;
    int selection = -1;
    Rect resources;
    std::vector<Area> areas;
};

// The last four numbers of a line: a rectangle on the screen.
Rect LastRect(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    Rect r;
    if (words.size() < 4) return r;
    const size_t n = words.size();
    r.x = std::stoi(words[n - 4]);
    r.y = std::stoi(words[n - 3]);
    r.w = std::stoi(words[n - 2]);
    r.h = std::stoi(words[n - 1]);
    return r;
}

int Field(const std::string& line, const std::string& name) {
    const size_t at = line.find(name + "=");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + name.size() + 1));
}

AlmanacState AskAlmanac(Program& lumora, int part) {
    AlmanacState s;
    for (const std::string& line : lumora.Ask("almanac " + std::to_string(part))) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "almanac") {
            s.shown = Field(line, "shown") == 1;
            s.active = Field(line, "active") == 1;
            s.calendar = Field(line, "calendar") == 1;
            s.unit = Field(line, "unit");
            s.snap = Field(line, "snap");
            s.layout = Field(line, "layout");
            s.rect = LastRect(line);
        } else if (word == "body") {
            in >> s.bodyY >> s.bodyH;
        } else if (word == "sheet") {
            int weekRows = 0;
            in >> s.firstDay >> s.days >> weekRows >> s.sheetX >> s.sheetY >> s.column >> s.hour;
        } else if (word == "area") {
            Area a;
            in >> a.id >> a.x >> a.y >> a.w >> a.h >> a.day >> a.type;
            s.areas.push_back(a);
        } else if (word == "resources") {
            s.hasResources = true;
            in >> s.selection;
            s.resources = LastRect(line);
        }
    }
    return s;
}

// The sample saved by the program once, its first part set to a data type
// in view kind 9 over Formwork A1's week.
void PrepareSample(Screen& screen, const fs::path& file, int dataType) {
    {
        Program first(screen, "almanac-first");
        ASSERT_TRUE(first.Start(file));
        ASSERT_TRUE(first.Save());
        first.Close();
    }
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    ASSERT_NE(view, nullptr);
    CVexoViewPart* part = view->GetViewPart(0);
    part->DataType = dataType;
    part->ViewKind = 9;
    CBaseData* task = AsItem(TaskNamed(*doc, L"Formwork A1"));
    ASSERT_NE(task, nullptr);
    view->ViewStart = TIME::StartOfWeek(task->GetFinish());
    view->ViewEnd = view->ViewStart + 7 * 86400;
    ASSERT_TRUE(SaveDocument(*doc, file));
}

TEST(AlmanacWindow, AStoredKind9OnTasksShowsTheAlmanacAndAFinishEdgeDragIsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "almanac");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file, 1);
    if (HasFatalFailure()) return;
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    CBaseData* formwork = AsItem(TaskNamed(*doc, L"Formwork A1"));
    ASSERT_NE(formwork, nullptr);
    const TimeValue finish = formwork->GetFinish();
    ASSERT_TRUE(lumora.Start(file));
    AlmanacState almanac = AskAlmanac(lumora, 0);
    ASSERT_TRUE(almanac.shown);
    EXPECT_TRUE(almanac.active);
    EXPECT_FALSE(almanac.calendar) << "the calendar view stays hidden";
    EXPECT_EQ(lumora.Part(0).kind, 9);

    // Days of hours from the settings button (its fourth entry).
    lumora.Click({almanac.rect.x + 22 + 10, almanac.rect.Bottom() - 10});
    ASSERT_TRUE(lumora.WaitForMenu());
    for (const char* k : {"Down", "Down", "Down", "Down", "Return"}) lumora.Key(k);
    lumora.Sync();
    almanac = AskAlmanac(lumora, 0);
    ASSERT_EQ(almanac.unit, 7);
    // A quarter-hour snap from the chart's menu: its first popup, third entry.
    lumora.Click({almanac.rect.x + almanac.rect.w / 2, static_cast<int>(almanac.bodyY + 40)}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    for (const char* k : {"Down", "Right", "Down", "Down", "Return"}) lumora.Key(k);
    lumora.Sync();
    almanac = AskAlmanac(lumora, 0);
    ASSERT_EQ(almanac.snap, 900);
    lumora.Screenshot("almanac-1-hours");

    // Formwork A1's block on its finish day; its bottom edge an hour up.
    const Area* last = nullptr;
    for (const Area& a : almanac.areas)
        if (a.id == formwork->Id && a.day == TIME::DayStart(finish - 1)) last = &a;
    ASSERT_NE(last, nullptr) << "the block of Formwork A1's last day";
    const float hour = almanac.bodyH / 8;
    const int x = static_cast<int>(last->x + last->w / 2);
    const int y = static_cast<int>(last->y + last->h) - 2;
    const int undoBefore = lumora.State().undo;
    lumora.Drag({x, y}, {x, y - static_cast<int>(std::lround(hour))}, 8);
    lumora.Sync();
    lumora.Screenshot("almanac-2-dragged");
    EXPECT_EQ(lumora.State().undo, undoBefore + 1) << "one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_EQ(AsItem(TaskNamed(*saved, L"Formwork A1"))->GetFinish(), finish - 3600);
    }
    lumora.Key("ctrl+z");
    lumora.Sync();
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_EQ(AsItem(TaskNamed(*saved, L"Formwork A1"))->GetFinish(), finish);
    }
    lumora.Kill();
}

// A stored kind 9 on resources: each resource's band shows the tasks it
// works on; "Assignments" from the chart's menu shows its assignments
// instead, at their own hours, and "Tasks" brings the tasks back.
TEST(AlmanacWindow, ResourceBandsShowTheirAssignmentsFromTheChartsMenu) {
    Screen screen(1600, 1000);
    Program lumora(screen, "almanac-resources");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file, 4);
    if (HasFatalFailure()) return;
    {
        // The sample's assignments carry no hours, so no duration of their
        // own: two days' worth each.
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        for (CBaseData* d : doc->GetProject(0)->Assignments) d->SetFieldValue(24, 16);
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    AlmanacState almanac = AskAlmanac(lumora, 0);
    ASSERT_TRUE(almanac.shown);
    ASSERT_EQ(almanac.layout, 0) << "bands";
    auto kinds = [](const AlmanacState& a) {
        std::set<int> out;
        for (const Area& area : a.areas) out.insert(area.type);
        return out;
    };
    ASSERT_FALSE(almanac.areas.empty());
    EXPECT_EQ(kinds(almanac), std::set<int>{1}) << "tasks at first";
    lumora.Screenshot("almanac-resources-1-tasks");
    // The chart's menu: its second popup, the second entry.
    auto choose = [&](const std::vector<const char*>& keys) {
        lumora.Click({almanac.rect.x + almanac.rect.w / 2, static_cast<int>(almanac.bodyY + 40)}, 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        for (const char* k : keys) lumora.Key(k);
        lumora.Sync();
    };
    choose({"Down", "Down", "Right", "Down", "Return"});
    almanac = AskAlmanac(lumora, 0);
    ASSERT_FALSE(almanac.areas.empty());
    EXPECT_EQ(kinds(almanac), std::set<int>{2}) << "assignments only";
    lumora.Screenshot("almanac-resources-2-assignments");
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    std::set<int> ids;
    for (CBaseData* d : doc->GetProject(0)->Assignments) ids.insert(d->Id);
    for (const Area& a : almanac.areas) EXPECT_EQ(ids.count(a.id), 1u) << a.id;
    choose({"Down", "Down", "Right", "Return"});
    almanac = AskAlmanac(lumora, 0);
    EXPECT_EQ(kinds(almanac), std::set<int>{1}) << "tasks again";
    lumora.Kill();
}

TEST(AlmanacWindow, APressInTheSheetWithAResourceChosenRecordsOneActualUntilUndo) {
    Screen screen(1600, 1000);
    Program lumora(screen, "almanac-sheet");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file, 9);
    if (HasFatalFailure()) return;
    int actualsBefore = 0;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        actualsBefore = doc->GetProject(0)->Actuals.GetSize();
    }
    ASSERT_TRUE(lumora.Start(file));
    AlmanacState almanac = AskAlmanac(lumora, 0);
    ASSERT_TRUE(almanac.shown);
    ASSERT_EQ(almanac.layout, 2);
    ASSERT_EQ(almanac.days, 7);
    ASSERT_TRUE(almanac.hasResources);
    // The first resource of the box, by its keys.
    lumora.Click(almanac.resources.Centre());
    lumora.Sync();
    lumora.Key("Down");
    lumora.Key("Return");
    lumora.Sync();
    almanac = AskAlmanac(lumora, 0);
    ASSERT_EQ(almanac.selection, 1) << "a resource chosen";
    // Wednesday 10:00.
    const Point at{static_cast<int>(almanac.sheetX + almanac.column * 2.5f),
                   static_cast<int>(almanac.sheetY + almanac.hour * 4.5f)};
    const int undoBefore = lumora.State().undo;
    lumora.Click(at);
    lumora.Sync();
    lumora.Screenshot("almanac-3-sheet");
    EXPECT_EQ(lumora.State().undo, undoBefore + 1) << "one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CProject* p = saved->GetProject(0);
        ASSERT_EQ(p->Actuals.GetSize(), actualsBefore + 1);
        auto* a = static_cast<CActuals*>(p->Actuals.GetAt(p->Actuals.GetSize() - 1));
        EXPECT_EQ(a->ActStartDate, almanac.firstDay + 2 * 86400 + 10 * 3600);
        EXPECT_EQ(a->ActFinishDate, a->ActStartDate + 86400);
        EXPECT_GE(a->ResPoolID, 0);
    }
    lumora.Key("ctrl+z");
    lumora.Sync();
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->GetProject(0)->Actuals.GetSize(), actualsBefore);
    }
    lumora.Screenshot("almanac-4-undone");
    lumora.Kill();
}

// The project's budget of a field in the week from a Monday.
double BudgetOfWeek(CVexoDoc& doc, int field, TimeValue monday) {
    double v = 0;
    int origin = 0;
    bool money = true;
    doc.GetProject(0)->SumFieldInPeriod(field, v, monday, monday + 7 * 86400, origin, money);
    return v;
}

// The sheet of projects with one budget field: a double click on the
// project's row opens the editor over that period, 250 and Enter store the
// field's value there in one step, which Ctrl+Z takes back.
TEST(AlmanacWindow, ADoubleClickOnAProjectsBandOpensTheEditorWhoseEnterStoresTheBudget) {
    constexpr int kField = 518;
    Screen screen(1600, 1000);
    Program lumora(screen, "almanac-editor");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file, 9);
    if (HasFatalFailure()) return;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
        ASSERT_NE(view, nullptr);
        CVexoViewPart* part = view->GetViewPart(0);
        CAlmanac settings;
        part->ReadKeptSettings(ChartKind::Almanac, settings);
        // Weeks: a unit with periods of its own.
        settings.Settings.PeriodUnit = 6;
        auto f = std::make_unique<CGraphField>();
        f->FieldNo = kField;
        settings.Settings.Fields.push_back(std::move(f));
        part->KeepChartSettings(ChartKind::Almanac, settings);
        doc->GetProject(0)->Budget.RemoveAll();
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    const AlmanacState almanac = AskAlmanac(lumora, 0);
    ASSERT_TRUE(almanac.shown);
    ASSERT_EQ(almanac.layout, 2);
    const PartInfo part = lumora.Part(0);
    ASSERT_FALSE(part.rows.empty());
    // Thursday of the week the sheet shows.
    const Point at{static_cast<int>(almanac.sheetX + almanac.column * 3.5f), part.rows[0].MidY()};
    const TimeValue monday = TIME::StartOfWeek(static_cast<TimeValue>(almanac.firstDay) + 3 * 86400 + 43200);
    const int steps = lumora.State().undo;
    lumora.DoubleClick(at);
    lumora.Sync();
    EXPECT_EQ(lumora.State().focus.rfind(L"CCellEdit", 0), 0u) << "the editor opens: " << ToUtf8(lumora.State().focus);
    EXPECT_EQ(lumora.State().undo, steps) << "opening records nothing";
    lumora.Type("250");
    lumora.Sync();
    lumora.Screenshot("almanac-editor-typed");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    EXPECT_NE(lumora.State().focus.rfind(L"CCellEdit", 0), 0u) << "Enter closes the editor";
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_DOUBLE_EQ(BudgetOfWeek(*saved, kField, monday), 250);
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_DOUBLE_EQ(BudgetOfWeek(*saved, kField, monday), 0);
    }
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
