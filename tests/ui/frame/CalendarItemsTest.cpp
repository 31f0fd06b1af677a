// The calendar lists of the ribbon in the frame: edit a calendar, show the
// chart through one, delete one and make a new one, each one undo step, and
// the tasks that used a deleted calendar find it again after Undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/SampleProject.h"
#include "GuiTestEnvironment.h"
#include "document/ChangeNotice.h"
#include "model/calendars/Calendar.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "views/CalendarDialogs.h"
#include "views/ValueQuestions.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/grid/GridTableFixture.h"
#include "views/timescale/TimeScale.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct ScriptedCalendarTimes : ICalendarDialogs {
    bool EditCalendarTimes(const CCalendarTimesRequest& request) override {
        ++calls;
        shown = request.Calendar->Name;
        weekOnly = request.WorkWeekOnly;
        if (!ok) return false;
        if (!rename.empty()) request.Calendar->Name = rename;
        request.Calendar->WorkWeek.Days[5].SetSingleInterval(7 * 3600, 15 * 3600);
        request.Calendar->WorkWeek.CalcWorkTimes();
        return true;
    }
    bool HidePeriods(wxWindow*, CVexoDoc&) override { return false; }
    int calls = 0;
    bool ok = true, weekOnly = false;
    std::wstring rename, shown;
};

struct ScriptedName : IValueDialogs {
    bool AskValue(CValueQuestion& q) override {
        asked = q.Prompt;
        q.Value = name;
        return ok;
    }
    bool EditText(wxWindow*, const std::wstring&, std::wstring&) override { return false; }
    bool AskBetween(CBetweenQuestion&) override { return false; }
    bool AskDateTime(wxWindow*, const std::wstring&, TimeValue&) override { return false; }
    bool AskPeriod(wxWindow*, TimeValue&, TimeValue&) override { return false; }
    bool EditValues(wxWindow*, std::vector<std::wstring>*, std::wstring*, const wxFont*) override { return false; }
    bool AskTarget(CTargetQuestion&) override { return false; }
    std::wstring name, asked;
    bool ok = true;
};

struct CalendarItems : FrameWithViews {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        FrameWithViews::SetUp();
        BuildSampleProject(*doc);
        auto* second = static_cast<CCalendar*>(doc->Calendars().NewElement());
        second->Name = L"Night shifts";
        doc->Calendars().Add(second);
        doc->SetRecalcFlag();
        doc->RefreshAfterChange(0, nullptr, 0);
        view = dynamic_cast<CVexoView*>(frame->ClientView());
        ASSERT_NE(view, nullptr);
        part = view->GetActiveViewPart();
        ASSERT_NE(part, nullptr);
        part->RefreshGrid();
        doc->ClearUndoStack();
        SetCalendarDialogs(&times);
        SetValueDialogs(&names);
    }
    void TearDown() override {
        SetCalendarDialogs(nullptr);
        SetValueDialogs(nullptr);
        FrameWithViews::TearDown();
    }
    CCalendar* Calendar(int i) { return i < doc->Calendars().GetSize() ? doc->Calendars().GetCalendar(i) : nullptr; }
    int Count() { return doc->Calendars().GetSize(); }
    size_t Steps() const { return doc->UndoCaptions().size(); }
    void Undo() { frame->OnCommand(Cmd::EditUndo, 0); }
    std::vector<CBaseData*> Tasks(int n) {
        std::vector<CBaseData*> out;
        CTaskArray& list = doc->GetProject(0)->Tasks;
        for (int i = 0; i < list.GetSize() && static_cast<int>(out.size()) < n; ++i)
            if (CBaseData* d = list.GetAt(i); AsTask(d)) out.push_back(d);
        return out;
    }
    TableSettingsGuard settings;
    ScriptedCalendarTimes times;
    ScriptedName names;
    CVexoView* view = nullptr;
    CVexoViewPart* part = nullptr;
};

TEST_F(CalendarItems, EditingACalendarIsOneStepOnTheSameCalendar) {
    const int last = Count() - 1;
    CCalendar* night = Calendar(last);
    ASSERT_EQ(night->Name, L"Night shifts");
    const int64_t friday = night->WorkWeek.Days[5].WorkSeconds;
    times.rename = L"Nights";
    frame->OnCommand(13101 + last, 0);
    EXPECT_EQ(times.calls, 1);
    EXPECT_EQ(times.shown, L"Night shifts");
    EXPECT_EQ(Calendar(last), night) << "the calendar itself takes the copy back";
    EXPECT_EQ(night->Name, L"Nights");
    EXPECT_EQ(night->WorkWeek.Days[5].Start[0], 7 * 3600);
    EXPECT_EQ(Steps(), 1u);
    Undo();
    EXPECT_EQ(Calendar(last), night);
    EXPECT_EQ(night->Name, L"Night shifts");
    EXPECT_EQ(night->WorkWeek.Days[5].WorkSeconds, friday);
    // Cancel, and an item past the list: nothing, no step.
    times.ok = false;
    frame->OnCommand(13101 + last, 0);
    frame->OnCommand(13101 + 40, 0);
    EXPECT_EQ(night->Name, L"Night shifts");
    EXPECT_EQ(doc->CanUndo(), false);
}

TEST_F(CalendarItems, ADeletedCalendarComesBackForTheTasksThatUsedIt) {
    const int last = Count() - 1;
    const std::vector<CBaseData*> tasks = Tasks(3);
    ASSERT_EQ(tasks.size(), 3u);
    for (CBaseData* t : tasks) t->SetCalendarPtr(Calendar(last));
    doc->SetRecalcFlag();
    doc->RefreshAfterChange(0, nullptr, 0);
    doc->ClearUndoStack();
    // The first calendar and a protected one stay.
    const int before = Count();
    frame->OnCommand(13301, 0);
    EXPECT_EQ(Count(), before);
    for (int i = 1; i < Count(); ++i)
        if (Calendar(i)->IsDefault) {
            frame->OnCommand(13301 + i, 0);
            EXPECT_EQ(Count(), before) << "a protected calendar";
        }
    EXPECT_FALSE(doc->CanUndo());

    frame->OnCommand(13301 + last, 0);
    ASSERT_EQ(Count(), before - 1);
    EXPECT_EQ(Steps(), 1u);
    for (CBaseData* t : tasks) {
        CCalendar* c = t->GetCalendar();
        ASSERT_TRUE(c);
        EXPECT_NE(c->Name, L"Night shifts") << "a task of a deleted calendar takes the default";
    }
    Undo();
    ASSERT_EQ(Count(), before);
    CCalendar* back = Calendar(last);
    ASSERT_EQ(back->Name, L"Night shifts");
    for (CBaseData* t : tasks) EXPECT_EQ(t->GetCalendar(), back) << "the calendar as the list now holds it";
}

TEST_F(CalendarItems, ANewCalendarIsNamedGetsThePublicHolidaysAndOpensInOneStep) {
    const int before = Count();
    names.name = L"Site B";
    frame->OnCommand(34081, 0);
    EXPECT_EQ(names.asked, LoadResString(729));
    ASSERT_EQ(Count(), before + 1);
    CCalendar* made = nullptr;
    for (int i = 0; i < Count(); ++i)
        if (Calendar(i)->Name == L"Site B") made = Calendar(i);
    ASSERT_TRUE(made);
    EXPECT_GT(made->GetExceptionCount(), 50) << "the public holidays";
    EXPECT_EQ(times.calls, 1) << "it opens for editing";
    EXPECT_EQ(made->WorkWeek.Days[5].Start[0], 7 * 3600);
    EXPECT_EQ(Steps(), 1u) << "the calendar and its working times, one step";
    EXPECT_EQ(doc->UndoCaptions().front().rfind(L"New calendar", 0), 0u) << "the step says what it did";
    Undo();
    EXPECT_EQ(Count(), before);
    // Cancel in the name question makes nothing.
    names.ok = false;
    frame->OnCommand(34081, 0);
    EXPECT_EQ(Count(), before);
}

TEST_F(CalendarItems, TheChartShowsItsTimeThroughTheChosenCalendar) {
    std::vector<CTimeScale*> charts = part->TimeWindows();
    ASSERT_FALSE(charts.empty());
    part->ActiveWindow = charts[0];
    const int last = Count() - 1;
    frame->OnCommand(13201 + last, 0);
    EXPECT_EQ(charts[0]->ResolveShownCalendar(), Calendar(last));
    // Deleting it gives the chart the first calendar again.
    frame->OnCommand(13301 + last, 0);
    EXPECT_EQ(charts[0]->ResolveShownCalendar(), Calendar(0));
}

TEST_F(CalendarItems, ATableWithAChartShowsItThroughTheChosenCalendarAndEveryViewFollows) {
    std::vector<CTimeScale*> charts = part->TimeWindows();
    ASSERT_FALSE(charts.empty());
    // The table has the focus, not the chart.
    part->ActiveWindow = nullptr;
    // The central refreshes the choice ran, heard as the views hear them.
    struct Refreshes : IDocumentListener {
        int heard = 0;
        void OnDocumentChanged(CVexoDoc&, const CChangeNotice& n) override { heard += n.Kind == ChangeKind::Refresh; }
    } refreshes;
    CDocumentSubscription subscription(*doc, refreshes);
    const int last = Count() - 1;
    struct Case {
        const char* what;
        int index, shown, refreshes;
    };
    // An item past the list is disabled: it changes nothing.
    for (const Case& c : {Case{"the last calendar", last, last, 1}, Case{"the first", 0, 0, 1},
                          Case{"past the list", Count() + 3, 0, 0}}) {
        SCOPED_TRACE(c.what);
        const int before = refreshes.heard;
        frame->OnCommand(13201 + c.index, 0);
        EXPECT_EQ(charts[0]->ResolveShownCalendar(), Calendar(c.shown));
        EXPECT_EQ(refreshes.heard, before + c.refreshes) << "the central refresh";
        EXPECT_EQ(Steps(), 0u) << "what a chart shows is the window's own";
    }
}

TEST_F(CalendarItems, AWeekTasksDayPeriodsAreItsWeekAloneInOneStep) {
    CProject* project = doc->GetProject(0);
    auto* task = static_cast<CWeekTask*>(project->WeekTasks.NewElement());
    project->WeekTasks.Add(task);
    doc->ClearUndoStack();
    const CWorkDay friday = task->DayPeriodSet.Week.Days[5];
    ASSERT_TRUE(EditWeekTaskDays(doc, *task, nullptr));
    EXPECT_TRUE(times.weekOnly) << "no name and no exceptions";
    EXPECT_EQ(task->DayPeriodSet.Week.Days[5].Start[0], 7 * 3600);
    EXPECT_EQ(task->DayPeriodSet.Week.Days[5].End[0], 15 * 3600);
    EXPECT_EQ(Steps(), 1u);
    Undo();
    EXPECT_EQ(task->DayPeriodSet.Week.Days[5].Start[0], friday.Start[0]);
    EXPECT_EQ(task->DayPeriodSet.Week.Days[5].End[0], friday.End[0]);
    // Cancel leaves the task and the steps alone.
    doc->ClearUndoStack();
    times.ok = false;
    EXPECT_FALSE(EditWeekTaskDays(doc, *task, nullptr));
    EXPECT_EQ(task->DayPeriodSet.Week.Days[5].Start[0], friday.Start[0]);
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(CalendarItems, ACalendarRowOfTheChartOpensItsCalendarInOneStep) {
    CGANTT* gantt = nullptr;
    for (CTimeScale* chart : part->TimeWindows())
        if (!gantt) gantt = dynamic_cast<CGANTT*>(chart);
    ASSERT_NE(gantt, nullptr);
    CCalendar* calendar = Calendar(Count() - 1);
    const int before = calendar->WorkWeek.Days[5].Start[0];
    EXPECT_TRUE(gantt->OpenDoubleClickTarget(CGANTT::DoubleClickTarget::Calendar, calendar));
    EXPECT_EQ(times.shown, calendar->Name);
    EXPECT_FALSE(times.weekOnly);
    EXPECT_EQ(calendar->WorkWeek.Days[5].Start[0], 7 * 3600);
    EXPECT_EQ(Steps(), 1u);
    Undo();
    EXPECT_EQ(Calendar(Count() - 1)->WorkWeek.Days[5].Start[0], before);
}

}  // namespace
}  // namespace lumora::test
