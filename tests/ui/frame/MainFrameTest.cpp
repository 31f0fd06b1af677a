#include <algorithm>
#include <functional>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "GuiTestEnvironment.h"
#include "ui/frame/FakeFrameHost.h"
#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/core/Globals.h"
#include "model/options/VexoData.h"
#include "model/core/Time.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/FrameView.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainTabCtrl.h"
#include "ui/frame/StatusBar.h"

namespace lumora::test {
namespace {

class FakeView : public IFrameView {
public:
    FakeView(int level, bool visible) : level(level), visible(visible) {}
    std::wstring ViewName() const override { return L"View"; }
    int ViewUserLevel() const override { return level; }
    bool IsViewVisible() const override { return visible; }
    void RefreshViewParts(bool) override { ++rebuilt; }
    void RedrawViewParts(CBaseData*) override { ++redrawn; }
    int level;
    bool visible;
    int rebuilt = 0, redrawn = 0;
};

std::unique_ptr<CVexoDoc> NewDocument() {
    auto doc = std::make_unique<CVexoDoc>();
    doc->OnNewDocument();
    doc->CreateDefaultProject();
    return doc;
}

// A frame over a fake host, destroyed at the end of the test.
struct FrameFixture : public ::testing::Test {
    CMainFrame* Make(std::unique_ptr<CVexoDoc> doc) {
        frame = new CMainFrame(host, std::move(doc));
        frame->RefreshLog = &log;
        return frame;
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    long Count(const wchar_t* step) const { return std::count(log.begin(), log.end(), std::wstring(step)); }
    FakeHost host;
    CMainFrame* frame = nullptr;
    std::vector<std::wstring> log;
};

using MainFrameTest = FrameFixture;

TEST_F(MainFrameTest, WithoutADocumentTheRefreshOnlyShowsTheWaitCursor) {
    Make(nullptr);
    frame->RefreshAfterChange(0, nullptr, 0);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"wait cursor", L"end wait cursor"}));
    log.clear();
    frame->RefreshAfterChange(0, nullptr, Refresh::NoWaitCursor);
    EXPECT_TRUE(log.empty());
}

// Every refresh of a document warns of the tasks outside the project's
// must-finish while the option asks for it and the warning was not put
// away; rerun or not.
TEST_F(MainFrameTest, TheRefreshWarnsOfTasksOutsideTheProjectsLimits) {
    ScriptedMessageHost messages;
    ValueGuard<bool> option(Options().CheckProjectBounds, true);
    ValueGuard<bool> hide(CProject::HideBoundsMessage, false);
    auto doc = NewDocument();
    CProject* project = doc->GetProject(-1);
    ASSERT_NE(project, nullptr);
    CTask* tasks[2] = {};
    for (CTask*& t : tasks) {
        t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Name = tasks[0] ? L"Late" : L"Early";
        t->Plan.Dur = 5 * 28800;
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
    }
    CVexoDoc* raw = doc.get();
    Make(std::move(doc));
    raw->SetRecalcFlag(true);
    frame->RefreshAfterChange(0, nullptr, Refresh::NotModified);
    ASSERT_GT(tasks[0]->GetFinish(), 0);
    EXPECT_TRUE(messages.shown.empty()) << "no limits, no warning";
    struct Case {
        int flags;
        bool option;
        size_t warnings;
    };
    project->SummaryTask.MustFinish = tasks[0]->GetStart(false) + 28800;
    for (const Case& c : {Case{0, true, 1}, Case{Refresh::NoRerun, true, 1}, Case{0, false, 0}}) {
        Options().CheckProjectBounds = c.option;
        messages.shown.clear();
        if (c.warnings) messages.Push(Msg::IdOk, false);
        log.clear();
        frame->RefreshAfterChange(0, nullptr, c.flags | Refresh::NotModified);
        EXPECT_EQ(Count(L"limits"), 1);
        ASSERT_EQ(messages.shown.size(), c.warnings) << c.flags;
        if (!c.warnings) continue;
        EXPECT_EQ(messages.shown[0].text.rfind(LoadResString(34457), 0), 0u);
        std::wstring label;
        tasks[0]->GetLabel(label, 3);
        EXPECT_NE(messages.shown[0].text.find(label), std::wstring::npos);
        EXPECT_EQ(tasks[0]->OutsideBounds, 1);
    }
    // Put away with the box ticked, it stays away.
    Options().CheckProjectBounds = true;
    messages.shown.clear();
    messages.Push(Msg::IdOk, true);
    frame->RefreshAfterChange(0, nullptr, Refresh::NotModified);
    frame->RefreshAfterChange(0, nullptr, Refresh::NotModified);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(MainFrameTest, FlagBitsSkipTheirSteps) {
    struct Case {
        int flags;
        const wchar_t* step;
    };
    for (const Case& c : std::vector<Case>{{Refresh::NoDateButtons, L"date buttons"},
                                           {Refresh::NoViews, L"views"},
                                           {Refresh::NoLookupIndexes, L"lookup indexes"},
                                           {Refresh::NoLinkPreparation, L"links and extents"},
                                           {Refresh::NotModified, L"modified"},
                                           {Refresh::NoWaitCursor, L"wait cursor"}}) {
        auto doc = NewDocument();
        CVexoDoc* raw = doc.get();
        if (frame) frame->Destroy();
        Make(std::move(doc));
        log.clear();
        frame->RefreshAfterChange(0, nullptr, Refresh::NoRerun);
        EXPECT_EQ(Count(c.step), 1) << ToUtf8(c.step);
        log.clear();
        raw->Modified = false;
        frame->RefreshAfterChange(0, nullptr, Refresh::NoRerun | c.flags);
        EXPECT_EQ(Count(c.step), 0) << ToUtf8(c.step);
        if (c.flags == Refresh::NotModified) {
            EXPECT_FALSE(raw->Modified);
        }
    }
}

// A refresh that changes no data keeps the tasks' link lists while nothing
// has touched links or tasks since they were built; a link that entered or
// left the list since is seen all the same. A refresh after a change builds
// them again.
TEST_F(MainFrameTest, TheLinkListsAreKeptOnlyWhileNothingChangedThem) {
    auto doc = NewDocument();
    CProject* project = doc->GetProject(-1);
    ASSERT_NE(project, nullptr);
    CTask* tasks[2] = {};
    for (CTask*& t : tasks) {
        t = static_cast<CTask*>(project->Tasks.NewElement());
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
    }
    Make(std::move(doc));
    const int quiet = Refresh::NotModified | Refresh::NoRerun;
    frame->RefreshAfterChange(0, nullptr, quiet);
    log.clear();
    frame->RefreshAfterChange(0, nullptr, quiet);
    EXPECT_EQ(Count(L"links kept"), 1) << "nothing changed";
    // Put into the list without AddLink, which would fill the tasks' lists
    // itself: only a new build shows it there.
    auto* link = static_cast<CLink*>(project->Links.NewElement());
    link->Pred = tasks[0];
    link->Succ = tasks[1];
    project->Links.Add(link);
    log.clear();
    frame->RefreshAfterChange(0, nullptr, quiet);
    EXPECT_EQ(Count(L"links kept"), 0);
    ASSERT_EQ(tasks[0]->Links.size(), 1u);
    ASSERT_EQ(tasks[1]->Links.size(), 1u);
    EXPECT_EQ(tasks[1]->Links[0], link);
    project->Links.Remove(link);
    delete link;
    log.clear();
    frame->RefreshAfterChange(0, nullptr, quiet);
    EXPECT_EQ(Count(L"links kept"), 0);
    EXPECT_TRUE(tasks[0]->Links.empty());
    EXPECT_TRUE(tasks[1]->Links.empty());
    // A refresh after a change without a run builds them even unchanged.
    log.clear();
    frame->RefreshAfterChange(0, nullptr, Refresh::NoRerun | Refresh::NoRecalc);
    EXPECT_EQ(Count(L"links kept"), 0);
}

TEST_F(MainFrameTest, RecalculatesOnlyWhenAskedAndNotWhenTold) {
    auto doc = NewDocument();
    CVexoDoc* raw = doc.get();
    Make(std::move(doc));
    frame->RefreshAfterChange(0, nullptr, 0);
    EXPECT_EQ(Count(L"recalc"), 0);
    raw->SetRecalcFlag(true);
    frame->RefreshAfterChange(0, nullptr, Refresh::NoRecalc);
    EXPECT_EQ(Count(L"recalc"), 0);
    EXPECT_FALSE(raw->RecalcNeeded) << "the request is dropped all the same";
    raw->SetRecalcFlag(true);
    frame->RefreshAfterChange(0, nullptr, 0);
    EXPECT_EQ(Count(L"recalc"), 1);
    EXPECT_FALSE(raw->RecalcNeeded);
}

TEST_F(MainFrameTest, NothingIsRefreshedWhileClosingOrWhileUndoStepsRun) {
    Make(NewDocument());
    host.closing = true;
    frame->RefreshAfterChange(0, nullptr, 0);
    host.closing = false;
    frame->UndoInProgress = true;
    frame->RefreshAfterChange(0, nullptr, 0);
    EXPECT_TRUE(log.empty());
}

// The message bar tells of the last gesture (a bar drag writes the task's
// new dates there); the gesture's text stays after it, and an undo or redo
// of any step takes it off, since it no longer holds.
TEST_F(MainFrameTest, AnUndoOrRedoTakesTheLastGesturesTextOffTheMessageBar) {
    auto document = NewDocument();
    CVexoDoc* doc = document.get();
    Make(std::move(document));
    auto* task = static_cast<CTask*>(doc->GetProject(0)->Tasks.NewElement());
    doc->GetProject(0)->Tasks.InsertTask(task, nullptr, nullptr, false, false);
    const std::wstring dates = L"Task 1  Concrete  1 d  Mon 28.12.26 08:00  Mon 28.12.26 16:00";
    auto gesture = [&](const wchar_t* name) {
        CEditCommit commit(doc);
        commit.Object(task);
        task->Name = name;
        doc->ShowMessageBar(dates);
        commit.Push(L"Rename");
    };
    gesture(L"first");
    EXPECT_EQ(frame->MessageBarText(), dates) << "the gesture's own text stays";
    gesture(L"second");
    ASSERT_EQ(doc->Undo(1), 1);
    EXPECT_EQ(task->Name, L"first");
    EXPECT_EQ(frame->MessageBarText(), L"");
    doc->ShowMessageBar(dates);
    ASSERT_EQ(doc->Redo(1), 1);
    EXPECT_EQ(task->Name, L"second");
    EXPECT_EQ(frame->MessageBarText(), L"");
}

// An undo that drops a step whose element is gone and then takes back an
// older one tells of the dropped step: the bar's clearing comes first.
TEST_F(MainFrameTest, AnUndoThatDropsAStepKeepsItsMessageInTheBar) {
    auto document = NewDocument();
    CVexoDoc* doc = document.get();
    Make(std::move(document));
    CTaskArray& tasks = doc->GetProject(0)->Tasks;
    auto* kept = static_cast<CTask*>(tasks.NewElement());
    tasks.InsertTask(kept, nullptr, nullptr, false, false);
    auto* gone = static_cast<CTask*>(tasks.NewElement());
    tasks.InsertTask(gone, nullptr, nullptr, false, false);
    {
        CEditCommit commit(doc);
        commit.Object(kept);
        kept->Name = L"renamed";
        commit.Push(L"Rename");
    }
    {
        CEditCommit commit(doc);
        commit.Object(gone);
        gone->Name = L"Pour";
        commit.Push(L"Move Pour");
    }
    {
        ValueGuard<bool> quiet(doc->UndoSuppressed, true);
        tasks.DeleteTask(gone, false);
    }
    ASSERT_EQ(doc->Undo(2), 1);
    EXPECT_NE(kept->Name, L"renamed");
    EXPECT_NE(frame->MessageBarText().find(L"Move Pour"), std::wstring::npos) << ToUtf8(frame->MessageBarText());
}

// A document that takes the frame's place starts with the status bar's
// value and sums empty: they told of the old document's cells.
TEST_F(MainFrameTest, ANewDocumentInTheFrameClearsTheValueAndTheSums) {
    Make(NewDocument());
    const std::wstring average = L"2";
    frame->ShowSelectionSummary(L"6", L"3", &average);
    frame->ShowCellValue(L"Concrete A1");
    CVexoStatusBar* bar = frame->StatusBar();
    ASSERT_EQ(bar->ElementText(33888), L"3");
    frame->SetDocument(NewDocument());
    for (int box : {33889, 33888, 33887, 33877}) EXPECT_EQ(bar->ElementText(box), L"") << box;
}

// A linked document's refreshes queue the service's synchronisation: it
// runs once when the program is idle again, never inside a refresh, and a
// refresh inside the run asks for no other.
// The run of a planner's edit is reviewed once the edit's refresh is over:
// a free task placed late is offered a fixed start. An import's push (it
// says not to), an undo, a redo and a plain refresh ask nothing.
TEST_F(MainFrameTest, ThePlannersEditsRunIsReviewedAfterItsRefreshAndNoImportUndoOrRefreshIs) {
    struct Host : ScriptedMessageHost {
        MessageReply Show(const MessageRequest& request) override {
            if (request.text.rfind(LoadResString(34427), 0) == 0) ++pins;
            shown.push_back(request);
            MessageReply no;
            no.button = Msg::IdNo;
            return no;
        }
        int pins = 0;
    } messages;
    auto doc = NewDocument();
    CProject* project = doc->GetProject(-1);
    CVexoDoc* raw = doc.get();
    Make(std::move(doc));
    raw->SetRecalcFlag(true);
    frame->RefreshAfterChange(0, nullptr, Refresh::NotModified);
    // A longer duration each time: a change the run schedules.
    int days = 1;
    auto lengthen = [&](CTask* t, int flags) {
        CEditCommit commit(raw);
        commit.Field(t, TaskField::PlanDur);
        std::wstring text = std::to_wstring(++days) + L" d";
        t->SetFieldText(TaskField::PlanDur, text);
        commit.Push(461, flags);
    };
    // Two tasks, one linked to the other, brought in by an import; then
    // the import's update deletes the link, which leaves the second free
    // (a task is offered a fixed start only once a link into it goes).
    auto* first = static_cast<CTask*>(project->Tasks.NewElement());
    auto* task = static_cast<CTask*>(project->Tasks.NewElement());
    auto* link = static_cast<CLink*>(project->Links.NewElement());
    {
        CEditCommit commit(raw);
        commit.Model();
        for (CTask* t : {first, task}) {
            t->Name = t == first ? L"First" : L"Free";
            t->Plan.Dur = 28800;
            project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
        }
        link->Pred = first;
        link->Succ = task;
        link->Type = LinkType::FinishStart;
        project->AddLink(link);
        commit.Push(L"Import XML", Refresh::NoReview);
    }
    {
        CEditCommit commit(raw);
        commit.Collection(&project->Links);
        project->DeleteLink(link);
        commit.Push(L"XML Update", Refresh::NoReview);
    }
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(project->Tasks.GetSize(), 2);
    ASSERT_EQ(task->CountStartPredecessors(), 0);
    ASSERT_EQ(messages.pins, 0);
    struct Case {
        const char* what;
        std::function<void()> change;
        int pins;
    };
    const std::vector<Case> cases = {
        {"an import's push", [&] { lengthen(first, Refresh::NoReview); }, 0},
        {"an undo and a redo",
         [&] {
             raw->Undo();
             raw->Redo(1);
         },
         0},
        {"a refresh with a run",
         [&] {
             raw->SetRecalcFlag(true);
             frame->RefreshAfterChange(0, nullptr, 0);
         },
         0},
        // Another run before the review was asked: that run is reviewed
        // by no one.
        {"an edit, then a refresh's run before the review",
         [&] {
             lengthen(first, 0);
             raw->SetRecalcFlag(true);
             frame->RefreshAfterChange(0, nullptr, 0);
         },
         0},
        {"the planner's edit", [&] { lengthen(first, 0); }, 1},
        {"the next edit: the offer was declined", [&] { lengthen(first, 0); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = messages.pins;
        c.change();
        EXPECT_EQ(messages.pins, before) << "not asked inside the refresh";
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(messages.pins, c.pins);
    }
    EXPECT_EQ(task->MustStart, 0) << "declined: the task stays free";
}

TEST_F(MainFrameTest, TheAutomaticSyncRunsOnceAtIdleAfterTheRefreshes) {
    host.profile.ints[L"MirvoInteractiveUpdate"] = 1;
    Make(NewDocument());
    CVexoDoc& doc = *frame->GetActiveDocument();
    doc.MirvoLinked = true;
    int runs = 0;
    bool refreshing = false;
    frame->Hooks.MirvoSync = [&](CVexoDoc& d) {
        ++runs;
        EXPECT_EQ(&d, &doc);
        EXPECT_FALSE(refreshing);
        frame->RefreshAfterChange(0, nullptr, 0);
    };
    for (int edit = 0; edit < 3; ++edit) {
        refreshing = true;
        frame->RefreshAfterChange(0, nullptr, 0);
        refreshing = false;
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Count(L"erp queued"), 3);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(runs, 1);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(runs, 1);

    // A change of the views alone, an unlinked document or the setting at 0
    // ask for nothing.
    frame->RefreshAfterChange(0, nullptr, Refresh::NoUpkeep);
    wxTheApp->ProcessPendingEvents();
    doc.MirvoLinked = false;
    frame->RefreshAfterChange(0, nullptr, 0);
    wxTheApp->ProcessPendingEvents();
    doc.MirvoLinked = true;
    host.profile.ints[L"MirvoInteractiveUpdate"] = 0;
    frame->RefreshAfterChange(0, nullptr, 0);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(runs, 1);
}

// The service's synchronisation is offered only for a loaded, editable
// document (write protection without the password given makes it
// read-only).
TEST_F(MainFrameTest, TheSyncCommandNeedsALinkedEditableDocument) {
    Make(NewDocument());
    CVexoDoc& doc = *frame->GetActiveDocument();
    struct Case {
        bool linked, readOnly, enabled;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
        SCOPED_TRACE(std::string(c.linked ? "linked" : "unlinked") + (c.readOnly ? ", read-only" : ""));
        doc.MirvoLinked = c.linked;
        doc.PasswordFlags = c.readOnly ? 0x2000 : 0;
        doc.PasswordGiven = false;
        ASSERT_EQ(doc.IsWriteProtected(), c.readOnly);
        EXPECT_EQ(frame->CommandState(34967).Enabled, c.enabled);
    }
    doc.PasswordFlags = 0;
}

TEST_F(MainFrameTest, FileCloseGoesOnWithAFreshDocumentOrClosesOneOfSeveralFrames) {
    Make(NewDocument());
    frame->GetActiveDocument()->Title = L"Old";
    FakeView view(-1, true);
    frame->AddFrameView(&view);
    ASSERT_EQ(frame->FrameViews().size(), 1u);
    frame->OnCommand(57602, 0);
    EXPECT_EQ(host.newDocuments, 1);
    ASSERT_NE(frame->GetActiveDocument(), nullptr);
    EXPECT_EQ(frame->GetActiveDocument()->Title, L"Fresh");
    EXPECT_FALSE(frame->GetActiveDocument()->Modified);
    // The old document's views went with it: one tab and "+".
    EXPECT_TRUE(frame->FrameViews().empty());
    EXPECT_EQ(frame->TabRow()->GetTabCount(), 2);
    EXPECT_NE(frame->ClientView(), nullptr);

    // With two frames, a frame whose replace answer is No closes.
    auto* second = new CMainFrame(host, NewDocument());
    ASSERT_EQ(host.frames.size(), 2u);
    second->OnCommand(57602, 0);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(host.frames.size(), 1u);
    EXPECT_EQ(host.newDocuments, 1);
    // Yes keeps the frame and gives it a fresh document.
    frame->ReplaceAnswer = 1;
    auto* third = new CMainFrame(host, NewDocument());
    third->ReplaceAnswer = 1;
    third->OnCommand(57602, 0);
    EXPECT_EQ(host.newDocuments, 2);
    EXPECT_EQ(third->GetActiveDocument()->Title, L"Fresh");
    third->Destroy();
    wxTheApp->ProcessIdle();
}

TEST_F(MainFrameTest, RecentFileCommandsGoToTheApplicationByTheirIndex) {
    Make(NewDocument());
    EXPECT_TRUE(frame->OnCommand(57616, 0));
    EXPECT_TRUE(frame->OnCommand(57617, 0));
    // An entry the application could not open it into stops the command.
    EXPECT_FALSE(frame->OnCommand(57631, 0));
    EXPECT_EQ(host.recentOpened, (std::vector<int>{0, 1, 15}));
}

TEST_F(MainFrameTest, ViewsAboveTheUsersLevelGetAGreyHiddenTab) {
    Make(NewDocument());
    host.level = 2;
    FakeView every(-1, true), lower(1, false), higher(3, false);
    frame->AddFrameView(&every);
    frame->AddFrameView(&lower);
    frame->AddFrameView(&higher);
    frame->RefreshAfterChange(0, nullptr, 0);
    CVexoMainTabCtrl* tabs = frame->TabRow();
    ASSERT_EQ(tabs->GetTabCount(), 4);
    EXPECT_EQ(tabs->GetTab(3).Label, L"+");
    EXPECT_TRUE(tabs->GetTab(0).Shown);
    EXPECT_EQ(tabs->GetTab(0).Background, -1);
    EXPECT_FALSE(tabs->GetTab(1).Shown);
    EXPECT_EQ(tabs->GetTab(1).Background, 0xC0C0C0);
    EXPECT_TRUE(tabs->GetTab(2).Shown);
    EXPECT_EQ(tabs->GetTab(2).Background, -1);
    EXPECT_TRUE(tabs->TabRect(1).IsEmpty());

    // Hidden views keep their rows unless every view is rebuilt.
    EXPECT_EQ(every.rebuilt, 1);
    EXPECT_EQ(every.redrawn, 1);
    EXPECT_EQ(lower.rebuilt, 0);
    EXPECT_EQ(lower.redrawn, 0);
    frame->RefreshAfterChange(0, nullptr, Refresh::RebuildAllViews);
    EXPECT_EQ(lower.rebuilt, 1);
    EXPECT_EQ(lower.redrawn, 0);
    frame->RefreshAfterChange(0, nullptr, Refresh::NoVisibleRebuild);
    EXPECT_EQ(every.rebuilt, 2);
    frame->RemoveFrameView(&every);
    frame->RemoveFrameView(&lower);
    frame->RemoveFrameView(&higher);
}

TEST_F(MainFrameTest, TheStatusBarHoldsItsElementsInOrderOnceAndShowsTheProjectsDates) {
    auto doc = NewDocument();
    CProject* project = doc->GetProject(-1);
    Make(std::move(doc));
    CVexoStatusBar* bar = frame->StatusBar();
    const auto& table = CVexoStatusBar::Table();
    ASSERT_EQ(table.size(), 25u);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(bar->Elements().size(), 25u);
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].Command) {
                EXPECT_EQ(bar->FindElement(table[i].Command), bar->Elements()[i]) << i;
            }
        bar->CreateStatusBar(L"");
    }
    EXPECT_EQ(bar->ElementText(34886), CVexoStatusBar::kNoLevelText);
    frame->SetUserLevelText(L"Planner");
    EXPECT_EQ(bar->ElementText(34886), L"Planner");
    EXPECT_EQ(bar->ElementText(33259), L"2x");
    // Each time button is named by what it does.
    EXPECT_EQ(bar->ElementText(33815), LoadResString(752)) << "the visible-time menu";
    EXPECT_EQ(bar->ElementText(33015), LoadResString(597)) << "the fit to the whole project";

    project->StatusTime = TIME::MakeTime(2011, 6, 4, 8, 0);
    frame->RefreshAfterChange(0, nullptr, 0);
    // The status date shows as the project's own text of its field.
    EXPECT_EQ(bar->ElementText(33694), project->FieldText(589));
    EXPECT_EQ(bar->ElementText(33694), L"04.06.11");
    const std::wstring start = bar->ElementText(33672);
    EXPECT_NE(start, L"4.6.2011 08:00") << "the start button keeps its sample text";
    EXPECT_EQ(start, TIME::Format(project->GetStart(), L"%#d.%#m.%Y %H:%M"));
}

TEST_F(MainFrameTest, TheProjectCodeBoxCommitsWhenItLosesTheFocusAfterAChange) {
    auto doc = NewDocument();
    CProject* project = doc->GetProject(-1);
    Make(std::move(doc));
    frame->StatusBar()->SetElementText(33875, L"P-7");
    frame->OnCommand(33875, 0x200);
    EXPECT_NE(project->Code, L"P-7") << "an unchanged box commits nothing";
    frame->OnCommand(33875, 0x300);
    frame->OnCommand(33875, 0x200);
    EXPECT_EQ(project->Code, L"P-7");
}

TEST_F(MainFrameTest, ShowsTabRowClientAndStatusBarAtTheirPlaces) {
    Make(NewDocument());
    frame->SetSize(900, 600);
    frame->Show();
    for (int k = 0; k < 20; ++k) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    CVexoMainTabCtrl* tabs = frame->TabRow();
    ASSERT_EQ(tabs->GetTabCount(), 2);
    EXPECT_EQ(tabs->GetTab(0).Label, LoadResString(608));
    EXPECT_EQ(tabs->GetTab(1).Label, L"+");
    const double scale = frame->ScaleFactor();
    EXPECT_EQ(tabs->GetSize().y, CVexoMainTabCtrl::RowHeight(scale));

    // Where each region lies in the frame's client area.
    const wxPoint origin = frame->GetClientAreaOrigin();
    auto inFrame = [&](wxWindow* w) {
        wxPoint p = frame->ScreenToClient(w->GetScreenPosition());
        return wxRect(p - origin, w->GetSize());
    };
    const wxRect tabRect = inFrame(tabs);
    const wxRect clientRect = inFrame(frame->ClientView());
    const wxRect statusRect = inFrame(frame->StatusBar());
    const wxSize size = frame->GetClientSize();
    EXPECT_EQ(clientRect.y, tabRect.GetBottom() + 1) << "the view starts under the tab row";
    EXPECT_EQ(statusRect.GetBottom(), size.y - 1) << "the status bar closes the window";
    EXPECT_EQ(statusRect.width, size.x);
    EXPECT_GT(clientRect.height, 100);

    frame->Update();
    wxClientDC source(frame);
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC target(bitmap);
        target.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    const wxImage shot = bitmap.ConvertToImage();
    KeepScreenshot(shot, "ui-main-frame");
    // Right of the last tab the row shows its own colour, up to its last
    // line; the view below does not.
    const int x = tabRect.GetRight() - 4;
    EXPECT_TRUE(NearColour(shot, x, tabRect.y + 1, CVexoMainTabCtrl::kRowColour));
    EXPECT_TRUE(NearColour(shot, x, tabRect.GetBottom(), CVexoMainTabCtrl::kRowColour));
    EXPECT_FALSE(NearColour(shot, x, clientRect.y + 2, CVexoMainTabCtrl::kRowColour));
    // The first tab is drawn at its place: its fill inside, the row beside.
    const wxRect first = tabs->TabRect(0);
    EXPECT_TRUE(NearColour(shot, tabRect.x + first.x + 3, tabRect.y + first.y + 3, CVexoMainTabCtrl::kActiveTabColour));
    // The status bar's own colour at its left margin, from its first line.
    EXPECT_TRUE(NearColour(shot, statusRect.x + 1, statusRect.y + 1, 0xE6E6E6));
    EXPECT_FALSE(NearColour(shot, statusRect.x + 1, statusRect.y - 2, 0xE6E6E6));
}

}  // namespace
}  // namespace lumora::test
