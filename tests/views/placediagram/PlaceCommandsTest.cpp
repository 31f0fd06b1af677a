// The place diagram's commands on the sample: display switches change only
// the view settings, commands on the current task and link are one undo
// step of the element's own project, the split's Ctrl link belongs to the
// project alone, and the right release opens the menu of what lies under
// the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "PlaceDragFixture.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "platform/Resources.h"
#include "views/BarStyleDialogs.h"
#include "views/ElementDialogs.h"
#include "views/MenuModel.h"
#include "views/TaskCommands.h"
#include "views/timescale/NoteEntries.h"
#include "views/timescale/TimeScaleData.h"
#include "model/schedule/pools/WeekTask.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class PlaceCommandsTest : public PlaceDragTest {
protected:
    bool Checked(int id) {
        CCmdUI ui;
        EXPECT_TRUE(chart->UpdateChartCommand(id, ui)) << id;
        return ui.Checked;
    }
    void MakeCurrent(CBaseData* element) { chart->SetCurrentObject(element); }
    void SetTrackPopupAnswer(std::function<int(const CMenuNode&)> answer) { chart->PopupAnswer = std::move(answer); }
    // A right click as the window gets it, after the hover.
    void SendRight(PointF p) {
        chart->MouseMove(p.X, p.Y, false);
        for (wxEventType type : {wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP}) {
            wxMouseEvent event(type);
            event.m_x = static_cast<int>(p.X);
            event.m_y = static_cast<int>(p.Y);
            event.m_rightDown = type == wxEVT_RIGHT_DOWN;
            event.SetEventObject(chart);
            chart->GetEventHandler()->ProcessEvent(event);
        }
    }
};

TEST_F(PlaceCommandsTest, DisplayCommandsChangeTheirSettingAndItsCheck) {
    CGANTTData& d = chart->Data;
    struct Case {
        int id;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {33621, [&] { return d.ThreeWayOption == 1; }},
        {33622, [&] { return d.ThreeWayOption == 2; }},
        {33620, [&] { return d.ThreeWayOption == 0; }},
        {33284, [&] { return d.LegendMode == 1; }},
        {33965, [&] { return d.LegendMode == 5; }},
        {33681, [&] { return d.LegendMode == 0; }},
        {33417, [&] { return chart->SnapStep == 3600; }},
        {33422, [&] { return chart->SnapStep == 144000; }},
        {33548, [&] { return chart->SnapStep == 0; }},
        {33420, [&] { return chart->SnapStep == 28800; }},
        {34924, [&] { return d.ShowPlaceLegendLeft != 0; }},
        {34404, [&] { return d.HierLines != 0; }},
        {33229, [&] { return BarPlace(d.BarPos[1]) == 50; }},
        {33235, [&] { return BarPlace(d.BarPos[3]) == 100; }},
        {33236, [&] { return BarPlace(d.BarPos[3]) == 50; }},
        {34370, [&] { return d.ShowBar6 == 1 && BarSize(d.BarPos[6]) == 30; }},
        {34367, [&] { return d.ShowBar6 == 0 && BarSize(d.BarPos[6]) == 0; }},
    };
    const size_t steps = doc.UndoStack.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(chart->RunChartCommand(c.id));
        EXPECT_TRUE(c.holds());
        EXPECT_TRUE(Checked(c.id));
    }
    EXPECT_EQ(doc.UndoStack.size(), steps + 2) << "of these only the colouring commands are steps of the view";
    // A range command of a line kind: every id the same, the height with
    // the switch.
    d.ShowBar1 = 0;
    SetBarSize(d.BarPos[1], 0);
    ASSERT_TRUE(chart->RunChartCommand(33196));
    EXPECT_EQ(d.ShowBar1, 1);
    EXPECT_EQ(BarSize(d.BarPos[1]), 100);
    EXPECT_TRUE(Checked(33201));
    ASSERT_TRUE(chart->RunChartCommand(33201));
    EXPECT_EQ(d.ShowBar1, 0);
    EXPECT_EQ(BarSize(d.BarPos[1]), 0);
    // The toggle of a kind whose height is 0 leaves its switch on.
    d.ShowBar2 = 1;
    SetBarSize(d.BarPos[2], 0);
    EXPECT_FALSE(Checked(32973));
    ASSERT_TRUE(chart->RunChartCommand(32973));
    EXPECT_EQ(d.ShowBar2, 1);
    // Link filter bits.
    chart->LinkFilter() = 0;
    ASSERT_TRUE(chart->RunChartCommand(33238));
    EXPECT_EQ(chart->LinkFilter(), 4);
    EXPECT_TRUE(Checked(33238));
    EXPECT_FALSE(Checked(33237));
}

TEST_F(PlaceCommandsTest, TaskCommandsAreOneStepOfTheTasksProject) {
    const std::vector<uint8_t> image = SettledImage();
    struct Case {
        int id;
        std::function<bool(CTask&)> holds;
    };
    const Case cases[] = {
        {33562, [](CTask& t) { return t.PlaceType == 3; }},
        {33801, [](CTask& t) { return t.PlaceType == 4; }},
        {33245, [](CTask& t) { return t.PlaceText == 3; }},
        {33569, [](CTask& t) { return t.ALAP == 1; }},
        {33600, [](CTask& t) { return t.ReadAct().Start > 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        MakeCurrent(Named(L"Formwork A2"));
        ASSERT_TRUE(chart->RunChartCommand(c.id));
        Settle();
        EXPECT_TRUE(c.holds(*Named(L"Formwork A2")));
        ExpectOneStepRestoring(image);
        Paint();
    }
    // 33619: on 0 gives 1, on 3 gives 0.
    MakeCurrent(Named(L"Formwork A2"));
    ASSERT_TRUE(chart->RunChartCommand(33619));
    EXPECT_EQ(Named(L"Formwork A2")->PlaceText, 1);
    ASSERT_TRUE(chart->RunChartCommand(33245));
    ASSERT_TRUE(chart->RunChartCommand(33619));
    EXPECT_EQ(Named(L"Formwork A2")->PlaceText, 0);
    // A crew of one is not taken to none, and nothing is recorded.
    Paint();
    MakeCurrent(Named(L"Formwork A3"));
    const size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(chart->RunChartCommand(34708));
    EXPECT_DOUBLE_EQ(Named(L"Formwork A3")->WorkGroupCount.GetValue(), 1.0);
    EXPECT_EQ(doc.UndoStack.size(), steps);
    // The place choice of the menu moves the task.
    CPlaceArray& places = doc.GetPlaceArray();
    int b3 = -1;
    for (int i = 0; i < places.GetSize(); ++i)
        if (places.GetAt(i) == PlaceCoded(L"B3")) b3 = i;
    ASSERT_GE(b3, 0);
    ASSERT_TRUE(chart->RunChartCommand(CPlaceDiag::kFirstPlaceChoice + b3));
    EXPECT_EQ(Named(L"Formwork A3")->GetPlace(), PlaceCoded(L"B3"));
    EXPECT_TRUE(Checked(CPlaceDiag::kFirstPlaceChoice + b3));
}

// A split at 30 %: 3 and 7 working days, the second fixed at the split
// time; with Ctrl linked finish to start with no constraints, the link the
// project's alone, so that a release and a save later touch no freed link.
TEST_F(PlaceCommandsTest, ASplitGivesItsSharesAndItsCtrlLinkStaysTheProjects) {
    auto* t = static_cast<CTask*>(sample->Tasks.NewElement());
    t->Name = L"Long";
    sample->Tasks.AppendRoot(t);
    t->SetMustStart(TIME::MakeTime(2026, 12, 1, 8), false);
    t->Plan.Dur = 10 * 8 * 3600;
    t->Plan.Amount = 100;
    t->PlaceType = 1;
    t->SetPlace(PlaceCoded(L"B3"), false);
    sample->Tasks.RenumberOutline();
    doc.RelinkData(0);
    SettledImage();
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl);
        t = Named(L"Long");
        MakeCurrent(t);
        keys.Control = ctrl;
        ASSERT_TRUE(chart->RunChartCommand(33988));
        keys.Control = false;
        Settle();
        t = Named(L"Long");
        CTask* a = t->GetFirstChildTask();
        ASSERT_NE(a, nullptr);
        auto* b = static_cast<CTask*>(a->NextSibling());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->GetDuration().Seconds, 3 * 8 * 3600);
        EXPECT_EQ(b->GetDuration().Seconds, 7 * 8 * 3600);
        EXPECT_DOUBLE_EQ(a->Plan.Amount, 30);
        EXPECT_DOUBLE_EQ(b->Plan.Amount, 70);
        EXPECT_EQ(chart->NewLink, nullptr) << "the chart keeps no link";
        CLink* link = LinkBetween(a, b);
        if (ctrl) {
            ASSERT_NE(link, nullptr);
            EXPECT_EQ(link->Type, LinkType::FinishStart);
            EXPECT_EQ(b->MustStart, 0);
            EXPECT_EQ(chart->LinkFilter(), 7);
            // A press and a release, then the document stored: the link
            // is still the project's.
            Paint();
            const PointF p{static_cast<float>(Width) - 15, 100};
            chart->MouseMove(p.X, p.Y, false);
            chart->MouseDown(p.X, p.Y);
            chart->MouseUp(p.X, p.Y);
            EXPECT_FALSE(ModelImage(doc).empty());
            EXPECT_EQ(LinkBetween(a, b), link);
            EXPECT_EQ(link->Pred, a);
        } else {
            EXPECT_EQ(link, nullptr);
            EXPECT_EQ(Work(a->GetStart(false), b->GetStart(false)), 3 * 8 * 3600) << "fixed at the split time";
            EXPECT_GT(b->MustStart, 0);
        }
        ASSERT_EQ(doc.Undo(), 1);
        Settle();
        Paint();
    }
}

TEST_F(PlaceCommandsTest, LinkCommandsAndTheRightReleaseMenus) {
    chart->Data.ShowLinks = 1;
    chart->LinkFilter() = 7;
    const std::vector<uint8_t> image = SettledImage();
    auto theLink = [&] { return LinkBetween(Named(L"Formwork A3"), Named(L"Formwork B1")); };
    PointF p1, p2;
    ASSERT_EQ(chart->GetLinkPoints(*theLink(), p1, p2), 2);
    const PointF q = FreePointOn(p1, p2, theLink());
    // The right release over the link opens the link menu; the answer
    // makes it start to start.
    int shown = 0;
    CMenuNode last;
    SetTrackPopupAnswer([&](const CMenuNode& menu) {
        ++shown;
        last = menu;
        return 33608;
    });
    SendRight(q);
    EXPECT_EQ(shown, 1);
    EXPECT_NE(last.Find(33607), nullptr);
    Settle();
    EXPECT_EQ(theLink()->Type, LinkType::StartStart);
    ExpectOneStepRestoring(image);
    // Over a task: the task menu, its place checked in the place choices.
    CTask* t = Named(L"Formwork A2");
    SetTrackPopupAnswer([&](const CMenuNode& menu) {
        ++shown;
        last = menu;
        return 0;
    });
    SendRight(On(t, 0.5f));
    EXPECT_EQ(shown, 2);
    ASSERT_NE(last.Find(33558), nullptr);
    ASSERT_NE(last.Find(33988), nullptr);
    bool checkedPlace = false;
    for (int i = 0; i < doc.GetPlaceArray().GetSize(); ++i)
        if (const CMenuNode* item = last.Find(CPlaceDiag::kFirstPlaceChoice + i))
            checkedPlace |= item->Checked && doc.GetPlaceArray().GetAt(i) == PlaceCoded(L"A2");
    EXPECT_TRUE(checkedPlace);
    EXPECT_EQ(chart->GetCurrentObject(), t);
    SetTrackPopupAnswer(nullptr);
}

// The task menu's resources: one assigns, "Remove all" takes every one
// away; each is one step of the task's project that Ctrl+Z gives back.
TEST_F(PlaceCommandsTest, TheTaskMenusResourcesAssignAndRemoveInOneStepEach) {
    CTask* t = Named(L"Formwork A2");
    ASSERT_NE(t, nullptr);
    CResourcePoolArray& pools = doc.ResourcePools();
    ASSERT_GT(pools.GetSize(), 0);
    // A resource the task has not got yet.
    int k = -1;
    std::wstring code;
    for (int i = 0; i < pools.GetSize() && k < 0; ++i)
        if (!t->HasAssignmentOf(static_cast<CResourcePool*>(pools.GetAt(i)), true)) k = i;
    ASSERT_GE(k, 0);
    pools.GetAt(k)->GetFieldText(10, code);
    CMenuNode shown;
    int answer = 0;
    SetTrackPopupAnswer([&](const CMenuNode& menu) {
        shown = menu;
        return answer;
    });
    SendRight(On(t, 0.5f));
    for (int i = 0; i < pools.GetSize(); ++i)
        EXPECT_NE(shown.Find(CPlaceDiag::kFirstResourceChoice + i), nullptr) << i;
    for (int id : {34365, 34707, 34708}) EXPECT_NE(shown.Find(id), nullptr) << id;
    int before = 0;
    struct Case {
        int command;
        std::function<bool(CTask&)> holds;
    } cases[] = {
        {CPlaceDiag::kFirstResourceChoice + k,
         [&](CTask& x) { return x.CountAssignments() == before + 1 && x.HasAssignmentOf(static_cast<CResourcePool*>(pools.GetAt(k)), true); }},
        {34365, [](CTask& x) { return x.CountAssignments() == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Something to take away.
        if (c.command == 34365 && t->CountAssignments() == 0) t->AssignResourceFromText(code, false);
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = 0;
        before = t->CountAssignments();
        MakeCurrent(t);
        EXPECT_TRUE(chart->RunChartCommand(c.command));
        Settle();
        EXPECT_TRUE(c.holds(*t));
        ExpectOneStepRestoring(image);
        t = Named(L"Formwork A2");
    }
    // Nothing to remove: the entry is greyed.
    CCmdUI ui;
    while (t->CountAssignments() > 0) t->RemoveAssignment(nullptr, true);
    MakeCurrent(t);
    chart->UpdateChartCommand(34365, ui);
    EXPECT_FALSE(ui.Enabled);
    SetTrackPopupAnswer(nullptr);
}

}  // namespace

namespace {

// Answers the element dialogs: counts them and, on OK, renames what it got.
class CountingDialogs : public IElementDialogs {
public:
    int Tasks = 0, Pools = 0;
    CBaseData* Last = nullptr;
    CElementDialogResult EditLink(const CElementDialogRequest&) override { return {}; }
    CElementDialogResult EditTask(const CElementDialogRequest& request) override { return Answer(request, Tasks); }
    CElementDialogResult EditTaskPool(const CElementDialogRequest& request, bool) override { return Answer(request, Pools); }

private:
    CElementDialogResult Answer(const CElementDialogRequest& request, int& count) {
        ++count;
        Last = request.Element;
        if (auto* t = dynamic_cast<CTask*>(request.Element)) t->Name = L"Renamed";
        else if (auto* p = dynamic_cast<CTaskPool*>(request.Element)) p->Name = L"Renamed";
        return {true, true};
    }
};

int ChildCount(CTask* t) {
    int n = 0;
    for (CBaseHier* h = t->GetFirstChildTask(); h; h = h->NextSibling()) ++n;
    return n;
}

// "Split to sub-places" is offered for a task on a place with sub-places and
// makes one sub-task per sub-place in one step that Ctrl+Z takes back; on a
// leaf place it is not offered and does nothing.
TEST_F(PlaceCommandsTest, SplitToSubPlacesIsOfferedWhereThereAreSubPlacesAndIsOneStep) {
    struct Case {
        const wchar_t* place;
        bool offered;
        int subTasks;
    } cases[] = {{L"A2", false, 0}, {L"A", true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        CTask* t = Named(L"Formwork A2");
        ASSERT_NE(t, nullptr);
        CPlace* place = PlaceCoded(c.place);
        ASSERT_NE(place, nullptr);
        // Moved there as a step, and that step undone and redone: the state
        // an undo image gives back, to compare with after the split's undo.
        if (t->GetPlace() != place) {
            {
                CEditCommit move(&doc);
                move.Collection(&sample->Tasks);
                t->SetPlace(place, t->IsBuffered());
                move.Push(71);
            }
            ASSERT_EQ(doc.Undo(), 1);
            ASSERT_EQ(doc.Redo(), 1);
        }
        Settle();
        t = Named(L"Formwork A2");
        ASSERT_EQ(t->GetPlace(), place);
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = doc.UndoStack.size();
        MakeCurrent(t);
        EXPECT_EQ(chart->BuildElementMenu(*t).Find(34901) != nullptr, c.offered);
        chart->RunChartCommand(34901);
        Settle();
        t = Named(L"Formwork A2");
        EXPECT_EQ(ChildCount(t), c.subTasks);
        if (c.subTasks == 0) EXPECT_EQ(doc.UndoStack.size(), undoBefore) << "no step";
        else ExpectOneStepRestoring(image);
        EXPECT_EQ(ChildCount(Named(L"Formwork A2")), 0);
    }
}

// The task menu ends with the task's and its pool's dialogs, each one step
// on OK, and with the notes that hang on tasks, which the chart's own menu
// lists too.
TEST_F(PlaceCommandsTest, TheTaskMenuEndsWithTheDialogsAndTheTasksNotes) {
    CTask* t = Named(L"Formwork A2");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->TaskPool, nullptr);
    MakeCurrent(t);
    ASSERT_TRUE(chart->AddNoteToCurrent());
    const int note = sample->Notes.GetSize() - 1;
    Settle();
    CMenuNode shown = chart->BuildElementMenu(*t);
    for (int id : {106, 108}) {
        const CMenuNode* item = shown.Find(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->Text, LoadResString(static_cast<unsigned>(id)) + L"...");
    }
    EXPECT_NE(shown.Find(kFirstNoteEntry + note), nullptr) << "the task menu's notes";
    EXPECT_NE(chart->BuildChartMenu().Find(kFirstNoteEntry + note), nullptr) << "the chart menu's notes";

    CountingDialogs dialogs;
    SetElementDialogs(&dialogs);
    struct Case {
        int command;
        int CountingDialogs::*count;
        CBaseData* element;
    } cases[] = {{106, &CountingDialogs::Tasks, t}, {108, &CountingDialogs::Pools, t->TaskPool}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = 0;
        t = Named(L"Formwork A2");
        MakeCurrent(t);
        EXPECT_TRUE(chart->RunChartCommand(c.command));
        EXPECT_EQ(dialogs.*c.count, 1);
        EXPECT_EQ(dialogs.Last, c.element);
        ExpectOneStepRestoring(image);
    }
    // No pool, no pool dialog.
    t = Named(L"Formwork A2");
    t->TaskPool = nullptr;
    MakeCurrent(t);
    CCmdUI ui;
    chart->UpdateChartCommand(108, ui);
    EXPECT_FALSE(ui.Enabled);
    SetElementDialogs(nullptr);
}

}  // namespace

namespace {

// The chart's own menu over a place row offers the task pools; a choice
// makes a task of that pool at the clicked time on that row's place, one
// step with the scheduling run that Ctrl+Z takes back.
TEST_F(PlaceCommandsTest, ThePoolsOfTheChartMenuMakeATaskAtThePointOnTheRowsPlace) {
    CPlace* a3 = PlaceCoded(L"A3");
    ASSERT_NE(a3, nullptr);
    const auto found = std::find(table.Objects.begin(), table.Objects.end(), static_cast<CBaseData*>(a3));
    ASSERT_NE(found, table.Objects.end());
    const float rowTop = 40.0f + 40.0f * static_cast<float>(found - table.Objects.begin());
    // A free stretch of the row late in the range, a working Monday.
    const TimeValue at = TIME::MakeTime(2026, 12, 7, 10);
    const PointF p{chart->TimeToX(at), rowTop + 20.0f};
    CTaskPoolArray& pools = doc.TaskPools();
    ASSERT_GT(pools.GetSize(), 1);
    const int k = pools.GetSize() - 1;
    const std::vector<uint8_t> image = SettledImage();
    doc.ClearUndoStack();
    undoBefore = 0;
    const int before = sample->Tasks.GetSize();
    CMenuNode shown;
    SetTrackPopupAnswer([&](const CMenuNode& menu) {
        shown = menu;
        return CPlaceDiag::kFirstPoolChoice + k;
    });
    SendRight(p);
    SetTrackPopupAnswer(nullptr);
    for (int i = 0; i < pools.GetSize(); ++i) EXPECT_NE(shown.Find(CPlaceDiag::kFirstPoolChoice + i), nullptr) << i;
    Settle();
    ASSERT_EQ(sample->Tasks.GetSize(), before + 1);
    CTask* made = sample->Tasks.GetTask(before);
    EXPECT_EQ(made->TaskPool, pools.GetAt(k));
    EXPECT_EQ(made->GetPlace(), a3);
    EXPECT_LE(std::llabs(made->Plan.Start - at), 3600) << "scheduled from the clicked time";
    EXPECT_GT(made->Plan.Finish, made->Plan.Start);
    ExpectOneStepRestoring(image);
    EXPECT_EQ(sample->Tasks.GetSize(), before);
}

}  // namespace

namespace {

// The menu button's menu: the chart's layout, the date formats, the part's
// rows and the week tasks; chosen, the week-task switch changes and is no
// step.
TEST_F(PlaceCommandsTest, TheMenuButtonsMenuOffersTheLayoutTheDatesAndTheWeekTasks) {
    CMenuNode menu = chart->BuildLayoutMenu();
    for (int id : {33088, 33180, 33308, 33537, 33755, 33503, 34547, 34861}) EXPECT_NE(menu.Find(id), nullptr) << id;
    ASSERT_FALSE(menu.Items.empty());
    EXPECT_EQ(menu.Items.back().Id, 34861) << "the week tasks end it";
    EXPECT_EQ(menu.Items.back().Text, LoadResString(34861));

    const size_t steps = doc.UndoStack.size();
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        bool offeredChecked = !on;
        bool offeredEnabled = false;
        SetTrackPopupAnswer([&](const CMenuNode& shown) {
            CMenuNode copy = shown;
            const CMenuNode* item = copy.Find(34861);
            if (!item) return 0;
            offeredChecked = item->Checked;
            offeredEnabled = item->Enabled;
            return 34861;
        });
        chart->ShowLayoutMenu();
        EXPECT_TRUE(offeredEnabled);
        EXPECT_EQ(offeredChecked, !on) << "the item shows the switch as it was";
        EXPECT_EQ(chart->ShowWeekTasks, on);
    }
    EXPECT_EQ(doc.UndoStack.size(), steps) << "a display switch, no step";
    SetTrackPopupAnswer(nullptr);
}

// The default look made in one diagram is taken by another: the time-scale
// settings and the window's fill, each diagram keeping the rest of its own.
TEST_F(PlaceCommandsTest, TheDefaultLookMadeInOneDiagramIsTakenByAnother) {
    // The program reads the defaults' record at its start; here it is made.
    const bool made = !Options().ChartTimeScale.Record;
    if (made) Options().ChartTimeScale.Record = std::make_unique<CTimeScaleData>();
    auto* defaults = dynamic_cast<CTimeScaleData*>(Options().ChartTimeScale.Record.get());
    ASSERT_NE(defaults, nullptr);
    const CTimeScaleData keptDefaults = *defaults;
    const CFill keptFill = Options().ChartFill;
    chart->Data.RowLineInterval = 4;
    chart->Data.DisplayFlags = 0x11;
    chart->BackgroundFill.SetColor(0xFF00FF00u);
    const size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(chart->RunChartCommand(33537));

    CPlaceDiag* first = chart;
    chart = new CPlaceDiag;
    ASSERT_TRUE(chart->Create(first->GetParent(), wxID_ANY, wxPoint(0, 0), wxSize(Width, Height)));
    chart->ViewPart = &part;
    chart->Table = &table;
    chart->Data.RowLineInterval = 0;
    chart->Data.DisplayFlags = 0;
    chart->Data.LegendMode = 3;
    chart->BackgroundFill.SetColor(kWhite);
    ASSERT_TRUE(chart->RunChartCommand(33308));
    EXPECT_EQ(chart->Data.RowLineInterval, 4);
    EXPECT_EQ(chart->Data.DisplayFlags, 0x11u);
    EXPECT_EQ(chart->BackgroundFill.Color1, first->BackgroundFill.Color1);
    EXPECT_EQ(chart->Data.LegendMode, 3) << "its own diagram settings stay";
    EXPECT_EQ(doc.UndoStack.size(), steps) << "the defaults are the program's: no step";
    chart->Destroy();
    chart = first;
    *defaults = keptDefaults;
    if (made) Options().ChartTimeScale.Record.reset();
    Options().ChartFill = keptFill;
}

}  // namespace

namespace {

// The label texts' dialog edits the task fields, or the week tasks' fields
// in that mode, offering that collection's fields; Cancel keeps them; no
// step either way.
TEST_F(PlaceCommandsTest, TheLabelTextsDialogEditsTheFieldsOfTheShownKind) {
    const size_t steps = doc.UndoStack.size();
    CBaseArray* offered = nullptr;
    struct Case {
        bool weekTasks, ok;
    } cases[] = {{false, true}, {true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weekTasks << " " << c.ok);
        chart->ShowWeekTasks = c.weekTasks;
        chart->Data.BarTextField = {0, 0, 0};
        chart->Data.WeekTaskTextField = {0, 0, 0};
        chart->LabelTextAnswer = [&](BarTextChoice& choice) {
            offered = choice.Catalogue;
            choice.Fields = {14, 0, 10};
            choice.Repeat = 2;
            return c.ok;
        };
        ASSERT_TRUE(chart->RunChartCommand(33180));
        EXPECT_EQ(offered, c.weekTasks ? static_cast<CBaseArray*>(&sample->WeekTasks) : &sample->Tasks);
        const std::array<int32_t, 3> edited{14, 0, 10}, none{0, 0, 0};
        EXPECT_EQ(chart->Data.BarTextField, c.ok && !c.weekTasks ? edited : none);
        EXPECT_EQ(chart->Data.WeekTaskTextField, c.ok && c.weekTasks ? edited : none);
        if (c.ok) {
            EXPECT_EQ(chart->Data.BarTextOption, 2);
        }
    }
    EXPECT_EQ(doc.UndoStack.size(), steps);
    chart->LabelTextAnswer = nullptr;
    chart->ShowWeekTasks = false;
}

}  // namespace

namespace {

// The chart's own menu (a right click on a free stretch) holds the time
// scale's entries and the diagram's display switches, each carried out by
// the diagram: none is greyed for want of a handler.
TEST_F(PlaceCommandsTest, TheChartMenuOffersTheDisplaySwitchesAndHandlesEachEntry) {
    CMenuNode menu = chart->BuildChartMenu();
    for (int id : {33965, 33284, 33620, 33623, 33648, 34924, 34925, 34404, 34861, 33420, 33259, 33238})
        EXPECT_NE(menu.Find(id), nullptr) << id;
    std::vector<int> unhandled;
    std::function<void(const CMenuNode&)> walk = [&](const CMenuNode& node) {
        for (const CMenuNode& item : node.Items) {
            if (item.Submenu) walk(item);
            else if (!item.Separator && item.Id > 0) {
                CCmdUI ui;
                if (!chart->UpdateChartCommand(item.Id, ui)) unhandled.push_back(item.Id);
            }
        }
    };
    walk(menu);
    EXPECT_TRUE(unhandled.empty()) << testing::PrintToString(unhandled);
    // Chosen from the menu: the task-pool colours, one view step.
    const size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(chart->RunChartCommand(33965));
    EXPECT_EQ(chart->Data.LegendMode, 5);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
}

}  // namespace
