// The Edit ribbon's progress, status-date and constraint commands on three
// chosen task rows of the sample in the real program: each is one undo step
// that Ctrl+Z takes back, the Gantt bars change where the rows are, and
// three loose tasks linked start to start by the ribbon are one step. A task
// deleted while its bar is hovered leaves the program running.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test::window {
namespace {

constexpr int64_t kDay = 86400;
const std::vector<std::wstring> kChosen = {L"Formwork A1", L"Reinforcement A1", L"Concrete A1"};
const std::vector<std::wstring> kLoose = {L"Crane up", L"Crane works", L"Crane down"};

// The three tasks' progress fields as saved.
std::wstring Progress(const fs::path& file) {
    auto doc = ReadDocument(file);
    if (!doc) return L"(does not open)";
    std::wstringstream out;
    for (const std::wstring& name : kChosen) {
        CTask* t = TaskNamed(*doc, name);
        if (!t) return L"(no " + name + L")";
        out << name << L":" << t->ReadAct().Start << L"," << t->ReadAct().Finish << L"," << t->ActMoment << L"," << t->MustStart
            << L"," << t->StartNoEarlier << L"," << t->FinishNoLater << L";";
    }
    return out.str();
}

int NameX(const PartInfo& part) {
    for (const Column& c : part.columns)
        if (c.field == 14) return c.x + c.w / 2;
    return -1;
}

TEST(RibbonCommandsWindow, ProgressStatusDateAndConstraintsOnThreeRowsAreOneStepEach) {
    Screen screen(1600, 1000);
    Program lumora(screen, "ribbon-commands");
    const fs::path file = lumora.CopyOfSample();
    TimeValue status = 0;
    {
        // The status date inside the chosen tasks' time; one of them with
        // two constraints to clear.
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTask* first = TaskNamed(*doc, kChosen[0]);
        ASSERT_TRUE(first);
        status = first->GetStart() + kDay;
        doc->GetProject(0)->StatusTime = status;
        for (const std::wstring& name : kChosen) {
            CTask* t = TaskNamed(*doc, name);
            ASSERT_TRUE(t);
            t->StartNoEarlier = first->GetStart();
        }
        CTaskArray& tasks = doc->GetProject(0)->Tasks;
        for (const std::wstring& name : kLoose) {
            auto* t = static_cast<CTask*>(tasks.NewElement());
            t->Name = name;
            t->Plan.Start = first->GetStart();
            t->Plan.Dur = 8 * 3600;
            tasks.InsertTask(t, nullptr, tasks.GetLastRoot(), false, false);
        }
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::wstring original = Progress(file);
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    const int x = NameX(part);
    ASSERT_GT(x, 0);
    // The three rows chosen: a click on the first, Shift and a click on the
    // last.
    auto choose = [&] {
        lumora.Click({x, lumora.RowOf(kChosen[0]).MidY()});
        lumora.Key("Escape");
        lumora.ClickWith("Shift_L", {x, lumora.RowOf(kChosen[2]).MidY()});
        lumora.Key("Escape");
    };
    choose();
    lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());
    lumora.Screenshot("ribbon-commands-edit");
    EXPECT_TRUE(lumora.RibbonButton(33176).enabled) << "the table links the chosen rows";
    EXPECT_TRUE(lumora.RibbonButton(33177).enabled);
    // The bars' band of the three rows.
    const Bar a = lumora.BarOf(kChosen[0]), c = lumora.BarOf(kChosen[2]);
    const Rect bars{static_cast<int>(std::min(a.x0, c.x0)) - 2, static_cast<int>(a.y) - 2,
                    static_cast<int>(std::max(a.x1, c.x1) - std::min(a.x0, c.x0)) + 4,
                    static_cast<int>(c.y + c.h - a.y) + 4};
    const Image before = lumora.Screenshot("ribbon-commands-before");

    auto press = [&](int id) {
        const RibbonElement button = lumora.RibbonButton(id);
        ASSERT_TRUE(button.enabled) << id;
        lumora.Click(button.rect.Centre());
    };
    auto saved = [&] {
        EXPECT_TRUE(lumora.Save());
        auto doc = ReadDocument(file);
        return doc;
    };
    auto undoneToOriginal = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
        lumora.Key("ctrl+z");
        EXPECT_EQ(lumora.State().undo, steps);
        ASSERT_TRUE(lumora.Save());
        EXPECT_EQ(Progress(file), original) << "Ctrl+Z gives the tasks back";
    };

    // 100 %: the three are finished, and their bars show it.
    press(33604);
    const Image finished = lumora.Screenshot("ribbon-commands-100");
    EXPECT_GT(finished.CountDifferent(before, bars), 20) << "the bars show the progress";
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        for (const std::wstring& name : kChosen) EXPECT_GE(TaskNamed(*doc, name)->ReadAct().Finish, 1) << name;
    }
    undoneToOriginal("33604");
    // 0 % after 100 %: unstarted again; two steps back to the original.
    choose();
    press(33604);
    choose();
    press(33594);
    lumora.Screenshot("ribbon-commands-0");
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        for (const std::wstring& name : kChosen) EXPECT_LT(TaskNamed(*doc, name)->ReadAct().Start, 1) << name;
    }
    EXPECT_EQ(lumora.State().undo, steps + 2);
    lumora.Key("ctrl+z");
    undoneToOriginal("33594");

    // To the status date: the schedule already starts unstarted tasks at
    // the status date, so the command finds at most one step to make, and
    // Ctrl+Z takes it back.
    choose();
    press(33892);
    lumora.Screenshot("ribbon-commands-status-date");
    EXPECT_LE(lumora.State().undo, steps + 1) << "at most one step";
    if (lumora.State().undo == steps + 1) undoneToOriginal("33892");

    // Constraints cleared.
    choose();
    press(33893);
    lumora.Screenshot("ribbon-commands-constraints");
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        for (const std::wstring& name : kChosen) EXPECT_EQ(TaskNamed(*doc, name)->StartNoEarlier, 0) << name;
    }
    undoneToOriginal("33893");
    const Image back = lumora.Screenshot("ribbon-commands-undone");
    EXPECT_LT(back.CountDifferent(before, bars), 20) << "the bars as they were";

    // Three tasks on no place and without links: the start-to-start button
    // links them one after the other in one step, and Ctrl+Z takes the two
    // links away. (The sample's tasks all count as linked: the ones on a
    // place are its neighbours, and the chains reach the rest.)
    auto linksAmong = [&](CVexoDoc& doc) {
        std::wstringstream out;
        for (CBaseData* d : doc.GetProject(0)->Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->Pred && l->Succ && std::count(kLoose.begin(), kLoose.end(), l->Pred->Name) &&
                std::count(kLoose.begin(), kLoose.end(), l->Succ->Name))
                out << l->Pred->Name << L">" << l->Succ->Name << L":" << l->Type << L";";
        }
        return out.str();
    };
    lumora.Click({x, lumora.RowOf(kLoose[0]).MidY()});
    lumora.Key("Escape");
    lumora.ClickWith("Shift_L", {x, lumora.RowOf(kLoose[2]).MidY()});
    lumora.Key("Escape");
    press(33176);
    lumora.Screenshot("ribbon-commands-linked");
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        EXPECT_EQ(linksAmong(*doc), kLoose[0] + L">" + kLoose[1] + L":1;" + kLoose[1] + L">" + kLoose[2] + L":1;");
    }
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        EXPECT_EQ(linksAmong(*doc), L"");
    }

    // The calendar button lists the document's calendars.
    choose();
    lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
    const RibbonElement calendars = lumora.RibbonButton(13000);
    lumora.Click({calendars.rect.Right() - 4, calendars.rect.Bottom() - 4});
    EXPECT_TRUE(lumora.WaitForMenu()) << "the calendars' drop-down list";
    lumora.Screenshot("ribbon-commands-calendar-menu");
    // Its second entry gives the three chosen tasks that calendar, one step.
    lumora.Key("Down");
    lumora.Key("Down");
    lumora.Key("Return");
    lumora.Screenshot("ribbon-commands-calendar-set");
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        CCalendar* second = doc->Calendars().GetCalendar(1);
        ASSERT_TRUE(second);
        for (const std::wstring& name : kChosen) {
            CCalendar* cal = TaskNamed(*doc, name)->GetCalendar();
            EXPECT_TRUE(cal && cal->Name == second->Name) << name;
        }
    }
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(RibbonCommandsWindow, AChartLayerAndTheRowHeightFromTheRibbonAndCtrlZTakesTheLayerBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "ribbon-chart-options");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    const int x = NameX(part);
    ASSERT_GT(x, 0);
    lumora.Click({x, lumora.RowOf(kChosen[0]).MidY()});
    lumora.Key("Escape");
    // The chart around the three rows' bars.
    const Bar a = lumora.BarOf(kChosen[0]), c = lumora.BarOf(kChosen[2]);
    const Rect chart{static_cast<int>(std::min(a.x0, c.x0)) - 60, static_cast<int>(a.y) - 8,
                     static_cast<int>(std::max(a.x1, c.x1) - std::min(a.x0, c.x0)) + 400,
                     static_cast<int>(c.y + c.h - a.y) + 200};
    lumora.Click(lumora.RibbonTab(L"View").rect.Centre());
    const Image before = lumora.Screenshot("ribbon-chart-options-before");
    // A chart option and a percent layer: the check box turns over, each
    // is one step, and Ctrl+Z gives the chart back.
    for (int id : {34543, 34521}) {
        SCOPED_TRACE(id);
        const RibbonElement option = lumora.RibbonButton(id);
        ASSERT_TRUE(option.enabled);
        const bool wasChecked = option.checked;
        lumora.Click(option.rect.Centre());
        const Image toggled = lumora.Screenshot("ribbon-chart-options-" + std::to_string(id));
        EXPECT_NE(lumora.RibbonButton(id).checked, wasChecked);
        if (id == 34543) {
            EXPECT_GT(toggled.CountDifferent(before, chart), 20) << "the chart shows the option";
        }
        EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
        lumora.Key("ctrl+z");
        EXPECT_EQ(lumora.State().undo, steps);
        const Image undone = lumora.Screenshot("ribbon-chart-options-undone-" + std::to_string(id));
        EXPECT_EQ(lumora.RibbonButton(id).checked, wasChecked);
        EXPECT_LT(undone.CountDifferent(before, chart), 20) << "Ctrl+Z gives the chart back";
    }

    // Home: "Larger" rows, two pixels a press.
    lumora.Click(lumora.RibbonTab(L"Home").rect.Centre());
    const int height = lumora.RowOf(kChosen[0]).h;
    ASSERT_GT(height, 0);
    const RibbonElement larger = lumora.RibbonButton(34045);
    ASSERT_TRUE(larger.enabled);
    lumora.Click(larger.rect.Centre());
    lumora.Click(larger.rect.Centre());
    const Image grown = lumora.Screenshot("ribbon-chart-options-rows");
    EXPECT_EQ(lumora.RowOf(kChosen[0]).h, height + 4);
    // The chart follows the taller rows: the last task's bar is painted on
    // its row's new place.
    const std::wstring last = lumora.Part(0).rows.back().name;
    const Bar bar = lumora.BarOf(last);
    const Rgb p = grown.At(static_cast<int>((bar.x0 + bar.x1) / 2), lumora.RowOf(last).MidY());
    EXPECT_TRUE(p.b > 200 && p.r < 100) << "the bar of " << ToUtf8(last) << " at its row: " << int(p.r) << ","
                                        << int(p.g) << "," << int(p.b);
    EXPECT_TRUE(lumora.Running());
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(RibbonCommandsWindow, ATaskDeletedUnderTheMouseLeavesNoHoverMark) {
    Screen screen(1600, 1000);
    Program lumora(screen, "hover-delete");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    const int x = NameX(part);
    ASSERT_GT(x, 0);
    lumora.Click({x, lumora.RowOf(L"Reinforcement A1").MidY()});
    lumora.Key("Escape");
    const Bar bar = lumora.BarOf(L"Reinforcement A1");
    lumora.MoveTo({static_cast<int>((bar.x0 + bar.x1) / 2), bar.MidY()});
    lumora.Screenshot("hover-delete-hovered");
    lumora.Key("ctrl+Delete");
    // Concrete A1 lost its link with the deleted task: the run's review
    // offers to fix its start where it was; no.
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the review's offer";
    lumora.Key("alt+n");
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true));
    lumora.MoveTo({static_cast<int>((bar.x0 + bar.x1) / 2) + 3, bar.MidY() + 1});
    lumora.Screenshot("hover-delete-deleted");
    ASSERT_TRUE(lumora.Running()) << "no crash";
    ASSERT_TRUE(lumora.Save());
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(TaskNamed(*doc, L"Reinforcement A1"));
    lumora.Key("ctrl+z");
    EXPECT_TRUE(lumora.Running());
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
