// The status bar's project fields and the Value box on a real frame: a long
// code is cut to what the tables take, a Value box text without digits is
// refused on a number field, a number beyond any duration leaves the task,
// and the status date keeps the previous progress when asked, one step or
// none.
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "document/SampleProject.h"
#include "GuiTestEnvironment.h"
#include "model/calendars/Calendar.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "ui/dialogs/InsertPalettes.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/TestDocumentView.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/TimeScale.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct ProjectFields : FrameWithSample {
    void SetUp() override {
        FrameWithSample::SetUp();
        if (HasFatalFailure()) return;
        doc->ClearUndoStack();
    }
    void TearDown() override {
        frame->DateQuestion = nullptr;
        Options().PreviousProgress = false;
        FrameWithSample::TearDown();
    }
    int ColumnOf(int field) {
        for (int c = 0; c < grid->GetColumnCount(); ++c)
            if (grid->GetColumnFieldId(c) == field) return c;
        return -1;
    }
    size_t Steps() const { return doc->UndoCaptions().size(); }
};

TEST_F(ProjectFields, ALongCodeIsCutToWhatTheTablesTakeInOneStep) {
    CProject* project = doc->GetProject(-1);
    const std::wstring old = project->Code;
    const std::wstring typed(300, L'K');
    frame->StatusBar()->SetElementText(Cmd::ProjectCode, typed);
    frame->OnCommand(Cmd::ProjectCode, EditCode::Change);
    frame->OnCommand(Cmd::ProjectCode, EditCode::KillFocus);
    EXPECT_EQ(project->Code, std::wstring(255, L'K'));
    EXPECT_EQ(frame->StatusBar()->ElementText(Cmd::ProjectCode), project->Code) << "the box shows what was kept";
    EXPECT_EQ(Steps(), 1u);
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(doc->GetProject(-1)->Code, old);
}

TEST_F(ProjectFields, TheValueBoxRefusesATextWithoutDigitsOnANumberField) {
    const int duration = ColumnOf(TaskField::PlanDur), name = ColumnOf(TaskField::Name);
    ASSERT_GE(duration, 0);
    ASSERT_GE(name, 0);
    grid->SetCurrentRow(1);
    auto* task = dynamic_cast<CTask*>(grid->GetRowObject(1));
    ASSERT_NE(task, nullptr);
    const int64_t before = task->GetPlanDuration();
    ASSERT_GT(before, 0);
    grid->CurrentColumn = duration;
    for (const wchar_t* text : {L"abc", L"d", L"  x "}) EXPECT_FALSE(frame->CellValueFits(text)) << ToUtf8(text);
    for (const wchar_t* text : {L"12", L"2 d", L"*2", L"2000000", L""}) EXPECT_TRUE(frame->CellValueFits(text)) << ToUtf8(text);
    // Enter in the box: a message, and the task as it was.
    frame->StatusBar()->SetElementText(Cmd::CellValue, L"abc");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, Cmd::CellValue);
    frame->GetEventHandler()->ProcessEvent(enter);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(L"abc"), std::wstring::npos);
    EXPECT_EQ(task->GetPlanDuration(), before);
    EXPECT_EQ(Steps(), 0u);
    // Two million days lie beyond any duration: the task keeps its own.
    grid->SetCellValue(duration, 1, L"2000000", true);
    task = dynamic_cast<CTask*>(grid->GetRowObject(1));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetPlanDuration(), before);
    // A text field takes any text.
    grid->CurrentColumn = name;
    EXPECT_TRUE(frame->CellValueFits(L"abc"));
}

TEST_F(ProjectFields, TheStatusDateKeepsThePreviousProgressInItsOneStep) {
    CProject* project = doc->GetProject(-1);
    const TimeValue old = TIME::MakeTime(2026, 11, 4, 12);
    project->StatusTime = old;
    std::vector<std::pair<CTask*, TimeValue>> expected;
    for (int i = 0; i < project->Tasks.GetSize(); ++i)
        if (auto* t = dynamic_cast<CTask*>(project->Tasks.GetAt(i))) {
            TimeValue p = 0;
            t->GetProgressPoint(p, old);
            expected.emplace_back(t, p);
            ASSERT_EQ(t->PrevProgress, 0);
        }
    ASSERT_FALSE(expected.empty());
    int asked = 0;
    frame->DateQuestion = [&](int caption, TimeValue& date) {
        ++asked;
        EXPECT_EQ(caption, 756);
        date = TIME::MakeTime(2026, 11, 18, 12);
        return asked > 1;  // the first time: Cancel
    };
    Options().PreviousProgress = true;
    frame->OnCommand(Cmd::StatusDate, 0);
    EXPECT_EQ(Steps(), 0u) << "Cancel leaves no step";
    EXPECT_EQ(project->StatusTime, old);
    ASSERT_EQ(project->PreviousStatusTime(), 0);
    frame->OnCommand(Cmd::StatusDate, 0);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_GT(project->StatusTime, old);
    for (auto [task, point] : expected) EXPECT_EQ(task->PrevProgress, point) << ToUtf8(task->Name);
    // The old status date is the previous one: the charts draw the
    // previous progress line through it while the previous progress is kept.
    EXPECT_EQ(project->PreviousStatusTime(), old);
    EXPECT_EQ(CTimeScale::GetPreviousStatusDate(project), old);
    Options().PreviousProgress = false;
    EXPECT_EQ(CTimeScale::GetPreviousStatusDate(project), 0);
    Options().PreviousProgress = true;
    // A second status date keeps only the last but one.
    const TimeValue second = project->StatusTime;
    frame->DateQuestion = [&](int, TimeValue& date) {
        date = TIME::MakeTime(2026, 12, 2, 12);
        return true;
    };
    frame->OnCommand(Cmd::StatusDate, 0);
    ASSERT_EQ(Steps(), 2u);
    EXPECT_EQ(project->PreviousStatusTime(), second);
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(doc->GetProject(-1)->PreviousStatusTime(), old);
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(doc->GetProject(-1)->StatusTime, old);
    EXPECT_EQ(doc->GetProject(-1)->PreviousStatusTime(), 0);
    CTaskArray& tasks = doc->GetProject(-1)->Tasks;
    for (int i = 0; i < tasks.GetSize(); ++i) {
        if (auto* t = dynamic_cast<CTask*>(tasks.GetAt(i))) {
            EXPECT_EQ(t->PrevProgress, 0) << ToUtf8(t->Name);
        }
    }
}

// The language reload makes the bar's boxes again: the new code box
// commits when it loses the focus, as the old one did, and the tables'
// palettes, which speak the old language, are closed.
TEST_F(ProjectFields, AfterTheLanguageReloadTheCodeBoxCommitsOnLeavingAndThePalettesAreClosed) {
    frame->MadeFieldPalette()->Show();
    frame->ReloadStatusBarTexts();
    EXPECT_EQ(frame->FieldPalette(), nullptr);
    wxWindow* box = frame->StatusBar()->FindElement(Cmd::ProjectCode);
    ASSERT_NE(box, nullptr);
    frame->StatusBar()->SetElementText(Cmd::ProjectCode, L"SITE-4");
    frame->OnCommand(Cmd::ProjectCode, EditCode::Change);
    wxFocusEvent leave(wxEVT_KILL_FOCUS, box->GetId());
    leave.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(doc->GetProject(-1)->Code, L"SITE-4");
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(ProjectFields, TheProjectStartIsOneStepAndCancelNone) {
    CProject* project = doc->GetProject(-1);
    CTask* summary = project->GetSummaryTask();
    const TimeValue start = summary->GetMustStart();
    bool ok = false;
    frame->DateQuestion = [&](int caption, TimeValue& date) {
        EXPECT_EQ(caption, 755);
        date += 7 * 86400;
        return ok;
    };
    frame->OnCommand(Cmd::ProjectStart, 0);
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(summary->GetMustStart(), start);
    ok = true;
    frame->OnCommand(Cmd::ProjectStart, 0);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_GT(doc->GetProject(-1)->GetSummaryTask()->GetMustStart(), start);
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(doc->GetProject(-1)->GetSummaryTask()->GetMustStart(), start);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// Every task's start and finish, the status date and the summary's start.
struct ProjectDates {
    std::vector<std::pair<TimeValue, TimeValue>> tasks;
    TimeValue status = 0, summaryStart = 0;
    bool operator==(const ProjectDates&) const = default;
};

ProjectDates DatesOf(CProject& p) {
    ProjectDates out;
    for (int i = 0; i < p.Tasks.GetSize(); ++i)
        if (auto* t = dynamic_cast<CTask*>(p.Tasks.GetAt(i))) out.tasks.emplace_back(t->Plan.Start, t->Plan.Finish);
    out.status = p.StatusTime;
    out.summaryStart = p.GetSummaryTask()->GetMustStart();
    return out;
}

TEST_F(ProjectFields, MovingTheProjectKeepsEveryTaskOnItsWorkingHourInOneStep) {
    CProject* project = doc->GetProject(0);
    project->StatusTime = TIME::MakeTime(2026, 11, 4, 12);
    // A project starts at its fixed start, as every saved one does.
    project->GetSummaryTask()->SetMustStart(TIME::MakeTime(2026, 11, 2, 8), false);
    doc->SetRecalcFlag();
    doc->RefreshAfterChange(0, nullptr, 0);
    doc->ClearUndoStack();
    const ProjectDates before = DatesOf(*project);
    ASSERT_GE(before.tasks.size(), 4u);
    CCalendar* calendar = project->GetSummaryTask()->GetCalendar();
    ASSERT_NE(calendar, nullptr);
    TimeValue first = 32535244799LL, last = 0;
    project->GetDateRange(first, last);
    TimeValue offered = 0;
    // Cancel: nothing moves, no step.
    frame->DateQuestion = [&](int caption, TimeValue& date) {
        EXPECT_EQ(caption, 539);
        offered = date;
        return false;
    };
    EXPECT_TRUE(frame->CommandState(33860).Enabled);
    frame->OnCommand(33860, 0);
    EXPECT_EQ(offered, calendar->AddWorkTime(first, 0)) << "the dialog opens at the project's first working time";
    EXPECT_EQ(Steps(), 0u);
    EXPECT_TRUE(DatesOf(*doc->GetProject(0)) == before);
    // Five working days later.
    const TimeValue target = calendar->AddWorkTime(offered, 5 * 28800);
    const int64_t shift = calendar->GetWorkTime(first, target);
    frame->DateQuestion = [&](int, TimeValue& date) {
        date = target;
        return true;
    };
    frame->OnCommand(33860, 0);
    ASSERT_EQ(Steps(), 1u);
    project = doc->GetProject(0);
    const ProjectDates after = DatesOf(*project);
    ASSERT_EQ(after.tasks.size(), before.tasks.size());
    for (size_t i = 0; i < before.tasks.size(); ++i) {
        EXPECT_EQ(calendar->GetWorkTime(before.tasks[i].first, after.tasks[i].first), shift) << i;
        EXPECT_EQ(calendar->GetWorkTime(before.tasks[i].second, after.tasks[i].second), shift) << i;
        EXPECT_EQ(after.tasks[i].first % 86400, before.tasks[i].first % 86400) << "the same hour " << i;
    }
    EXPECT_EQ(calendar->GetWorkTime(before.status, after.status), shift);
    // One undo: every date back.
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_TRUE(DatesOf(*doc->GetProject(0)) == before);
    // A document that takes no edits offers no move.
    doc->ReadOnly = true;
    EXPECT_FALSE(frame->CommandState(33860).Enabled);
    doc->ReadOnly = false;
}

TEST_F(ProjectFields, TheSetFieldTextGivesTheSelectedTasksTheirProgressLineInOneStep) {
    CTaskArray& tasks = doc->GetProject(0)->Tasks;
    ASSERT_GE(tasks.GetSize(), 5);
    grid->SetCurrentRow(1);
    grid->Selection = {1, 1, 1, 3};
    EXPECT_FALSE(frame->SetFieldOfSelection(L"No such line")) << "a text of no entry";
    EXPECT_EQ(Steps(), 0u);
    // The list's second entry, typed in other letters.
    ASSERT_TRUE(frame->SetFieldOfSelection(L"latest PROGRESS"));
    EXPECT_EQ(Steps(), 1u);
    std::vector<int> lines;
    for (int i = 0; i < 5; ++i) lines.push_back(static_cast<CTask*>(tasks.GetAt(i))->ProgLine);
    EXPECT_EQ(lines, (std::vector<int>{0, 1, 1, 1, 0}));
    EXPECT_FALSE(frame->SetFieldOfSelection(L"Latest progress")) << "the tasks hold it already";
    EXPECT_EQ(Steps(), 1u);
    frame->OnCommand(Cmd::EditUndo, 0);
    for (CBaseData* d : doc->GetProject(0)->Tasks) EXPECT_EQ(static_cast<CTask*>(d)->ProgLine, 0);
}

}  // namespace
}  // namespace lumora::test
