// Task drags on the sample's flowlines: the finish, the start and the whole
// line along time and to another floor, each one undo step; the steps a
// press takes before it edits; Shift constraints, the Ctrl pool stretch,
// the progress moment; and the right press that cancels each drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PlaceDragFixture.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/tasks/Link.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "views/ValueDialogsStub.h"
#include "views/timescale/SettingsTreeItem.h"
#include "model/schedule/tasks/LinkArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

TEST_F(PlaceDragTest, AFinishDraggedADayLaterLengthensTheTaskByAWorkingDay) {
    const std::vector<uint8_t> image = SettledImage();
    CTask* t = Named(L"Formwork A1");
    ASSERT_NE(t, nullptr);
    const int64_t dur = t->GetDuration().Seconds;
    const TimeValue start = t->GetStart(false);
    const PointF p = On(t, 0.8f);
    Drag(p, PointF{p.X + Day(), p.Y});
    EXPECT_EQ(t->GetDuration().Seconds, dur + 8 * 3600);
    EXPECT_EQ(t->GetStart(false), start) << "the start stays";
    ExpectOneStepRestoring(image);
}

TEST_F(PlaceDragTest, AStartDraggedPastTheFinishStopsThere) {
    CTask* t = Named(L"Reinforcement A1");
    const TimeValue finish = t->Plan.Finish;
    const PointF p = On(t, 0.2f);
    Drag(p, PointF{p.X + 6 * Day(), p.Y});
    EXPECT_EQ(t->GetDuration().Seconds, 0);
    EXPECT_LE(t->GetStart(false), chart->TimeToX(finish) > 0 ? doc.DocCalendar.AddWorkTime(finish, 0) : finish);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1);
}

TEST_F(PlaceDragTest, TheWholeLineMovesAlongTimeAndToTheNextFloorInOneStep) {
    const std::vector<uint8_t> image = SettledImage();
    CTask* t = Named(L"Concrete A3");
    CPlace* a2 = PlaceCoded(L"A2");
    CPlace* a3 = PlaceCoded(L"A3");
    ASSERT_EQ(t->GetPlace(), a3);
    const TimeValue start = t->GetStart(false);
    const PointF p = On(t, 0.5f);
    // One working day later and one row up, to the floor below in the table.
    Drag(p, PointF{p.X + Day() + 3, p.Y - 40});
    EXPECT_EQ(t->GetPlace(), a2);
    EXPECT_EQ(Work(start, t->GetStart(false)), 8 * 3600);
    EXPECT_NE(std::find(a2->TaskList.begin(), a2->TaskList.end(), t), a2->TaskList.end());
    ExpectOneStepRestoring(image);
    t = Named(L"Concrete A3");
    EXPECT_EQ(t->GetPlace(), PlaceCoded(L"A3"));
    EXPECT_EQ(t->GetStart(false), start);
}

// The first move after the press is swallowed; the first step records the
// step and changes nothing; a release then leaves the model as it was and
// no step.
TEST_F(PlaceDragTest, TheFirstStepsOfAPressChangeNothing) {
    const std::vector<uint8_t> image = SettledImage();
    CTask* t = Named(L"Formwork A2");
    const int64_t dur = t->GetDuration().Seconds;
    const PointF p = On(t, 0.8f);
    chart->MouseMove(p.X, p.Y, false);
    ASSERT_EQ(chart->DragMode, CPlaceDiag::PlaceDragFinish);
    chart->MouseDown(p.X, p.Y);
    chart->MouseMove(p.X + 2 * Day(), p.Y, true);  // swallowed
    EXPECT_EQ(t->GetDuration().Seconds, dur);
    chart->MouseMove(p.X + 2 * Day(), p.Y, true);  // the press's step time
    chart->MouseMove(p.X + 3 * Day(), p.Y, true);  // records the step only
    EXPECT_EQ(t->GetDuration().Seconds, dur);
    EXPECT_TRUE(chart->UndoRecorded);
    chart->MouseUp(p.X + 3 * Day(), p.Y);
    Settle();
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
    ExpectImage(image);
    // The same with one move more edits.
    chart->MouseMove(p.X, p.Y, false);
    chart->MouseDown(p.X, p.Y);
    for (float d : {0.0f, 0.0f, 2.0f, 2.0f}) chart->MouseMove(p.X + d * Day(), p.Y, true);
    EXPECT_GT(t->GetDuration().Seconds, dur);
    chart->MouseUp(p.X + 2 * Day(), p.Y);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1);
}

TEST_F(PlaceDragTest, TheDocumentKnowsADragWhileALineMovesAndAfterARightPressCancelsIt) {
    CTask* t = Named(L"Formwork A2");
    const PointF p = On(t, 0.8f);
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        EXPECT_FALSE(doc.DragInProgress);
        chart->MouseMove(p.X, p.Y, false);
        chart->MouseDown(p.X, p.Y);
        for (float d : {0.0f, 0.0f, 2.0f, 2.0f}) chart->MouseMove(p.X + d * Day(), p.Y, true);
        EXPECT_TRUE(doc.DragInProgress) << "while the line moves";
        if (cancel) EXPECT_TRUE(chart->CancelDrag());
        else chart->MouseUp(p.X + 2 * Day(), p.Y);
        EXPECT_FALSE(doc.DragInProgress);
        Settle();
    }
}

// Cases the place drags must get right.
TEST_F(PlaceDragTest, TableOfDragCases) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Shift before the start creates StartNoLater and leaves the dates",
         [&] {
             CTask* t = Named(L"Formwork A2");
             const TimeValue s = t->GetStart(false), f = t->Plan.Finish;
             const PointF p = On(t, 0.2f);
             // Shift goes down after the press, as the hover with Shift
             // offers the constraint marks instead.
             chart->MouseMove(p.X, p.Y, false);
             chart->MouseDown(p.X, p.Y);
             keys.Shift = true;
             for (float d : {0.0f, -1.0f, -2.0f}) chart->MouseMove(p.X + d * Day(), p.Y, true);
             EXPECT_GT(t->StartNoLater, 0);
             EXPECT_LT(t->StartNoLater, s);
             EXPECT_EQ(t->StartNoLater % 3600, 0) << "snapped";
             EXPECT_EQ(t->GetStart(false), s) << "the step leaves the dates to the run";
             EXPECT_EQ(t->Plan.Finish, f);
             chart->MouseUp(p.X - 2 * Day(), p.Y);
             keys.Shift = false;
             EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1);
         }},
        {"snapping puts a dragged start on the first working instant of its day",
         [&] {
             CTask* t = Named(L"Reinforcement B1");
             const PointF p = On(t, 0.2f);
             Drag(p, PointF{p.X - 1.5f * Day(), p.Y});
             const TimeValue s = t->GetStart(false);
             EXPECT_EQ(s % 86400, 8 * 3600) << TIME::Format(s, L"%d.%m.%y %H:%M");
         }},
        {"no snap step only moves to working time",
         [&] {
             chart->SnapStep = 0;
             CTask* t = Named(L"Reinforcement B2");
             const TimeValue s0 = t->GetStart(false);
             const PointF p = On(t, 0.2f);
             Drag(p, PointF{p.X - 0.5f * Day(), p.Y});
             chart->SnapStep = 28800;
             const TimeValue s = t->GetStart(false);
             EXPECT_LT(s, s0);
             EXPECT_NE(s % 3600, 0) << "not on a whole hour: not snapped";
         }},
        {"a Ctrl finish drag stretches every task of the pool by a share",
         [&] {
             CTask* t = Named(L"Concrete A1");
             std::vector<CTask*> pool;
             for (CTask* o : tasks)
                 if (o->TaskPool == t->TaskPool) pool.push_back(o);
             ASSERT_EQ(pool.size(), 6u);
             std::vector<int64_t> before;
             for (CTask* o : pool) before.push_back(o->GetDuration().Seconds);
             keys.Control = true;
             Paint();
             const PointF p = On(t, 0.8f);
             // The press's step time, the step, then four days of edits.
             PressAndMove(p, PointF{p.X + Day(), p.Y}, 1);
             for (int d = 2; d <= 7; ++d) chart->MouseMove(p.X + static_cast<float>(d) * Day(), p.Y, true);
             chart->MouseUp(p.X + 7 * Day(), p.Y);
             keys.Control = false;
             Settle();
             for (size_t i = 0; i < pool.size(); ++i)
                 EXPECT_EQ(pool[i]->GetDuration().Seconds, before[i] + 4 * 8 * 3600 / 6) << i;
         }},
        {"a Ctrl pool drag to the left holds the durations at 0",
         [&] {
             CTask* t = Named(L"Concrete B1");
             keys.Control = true;
             const PointF p = On(t, 0.8f);
             PressAndMove(p, PointF{p.X + Day(), p.Y}, 1);
             for (int d = 1; d <= 40; ++d) chart->MouseMove(p.X - static_cast<float>(d) * Day(), p.Y, true);
             chart->MouseUp(p.X - 40 * Day(), p.Y);
             keys.Control = false;
             Settle();
             for (CTask* o : tasks)
                 if (o->TaskPool == t->TaskPool) {
                     EXPECT_GE(o->GetDuration().Seconds, 0);
                 }
         }},
        {"a Ctrl progress drag sets the moment and the share",
         [&] {
             CTask* t = Named(L"Formwork B3");
             chart->Data.BarPos[1] = CBarPos{100, 50};
             keys.Control = true;
             Paint();
             // Near the start, off its end point.
             const PointF p = On(t, 0.1f);
             chart->MouseMove(p.X, p.Y, false);
             ASSERT_EQ(chart->DragMode, CPlaceDiag::PlaceDragProgress);
             chart->MouseDown(p.X, p.Y);
             const float x0 = chart->TimeToX(t->GetStartConstraintTime());
             for (float d : {0.0f, 0.5f, 1.5f, 1.5f}) chart->MouseMove(x0 + d * Day(), p.Y, true);
             chart->MouseUp(x0 + 1.5f * Day(), p.Y);
             keys.Control = false;
             EXPECT_EQ(t->ReadAct().Start, t->GetStartConstraintTime());
             EXPECT_EQ(Work(t->ReadAct().Start, t->ActMoment), 8 * 3600) << "a day of three done";
         }},
        {"the share of a progress drag: a task planned with no duration is done",
         [&] {
             struct Share {
                 int64_t done, planned;
                 double share;
             };
             for (Share c : {Share{0, 0, 1.0}, Share{3600, 0, 1.0}, Share{4, 8, 0.5}, Share{0, 8, 0.0},
                             Share{10, 8, 1.0}})
                 EXPECT_DOUBLE_EQ(CPlaceDiag::ProgressShare(c.done, c.planned), c.share) << c.done << "/" << c.planned;
         }},
        {"a summary's thirds edit nothing",
         [&] {
             CTask* t = Named(L"Formwork A3");
             const TimeValue f = t->Plan.Finish;
             auto* child = static_cast<CTask*>(sample->Tasks.NewElement());
             child->Id = 9999;
             child->Name = L"part";
             sample->Tasks.InsertTask(child, nullptr, t, false, false);
             ASSERT_TRUE(sample->Tasks.SetParent(t, child, true));
             doc.RelinkData(0);
             doc.RecalcAll();
             Paint();
             const size_t steps = doc.UndoStack.size();
             const PointF p = On(t, 0.8f);
             Drag(p, PointF{p.X + 2 * Day(), p.Y});
             EXPECT_EQ(doc.UndoStack.size(), steps);
             (void)f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

// A right press during each drag puts the document's bytes back exactly,
// records no step, and its release opens no menu.
TEST_F(PlaceDragTest, ARightPressCancelsEachDrag) {
    const std::vector<uint8_t> image = SettledImage();
    chart->Data.BarPos[1] = CBarPos{100, 50};
    // Looked up anew: a cancel reads the tasks back from the press's image.
    auto a = [this] { return Named(L"Formwork A2"); };
    auto b = [this] { return Named(L"Reinforcement B2"); };
    struct Case {
        const char* name;
        int mode;
        bool ctrl, links;
        std::function<void(PointF&, PointF&)> where;
    };
    auto along = [&](float f, float days, float rows) {
        return [=, this](PointF& from, PointF& to) {
            from = On(a(), f);
            to = PointF{from.X + days * Day(), from.Y + rows * 40};
        };
    };
    const Case cases[] = {
        {"start", CPlaceDiag::PlaceDragStart, false, false, along(0.2f, -2, 0)},
        {"finish", CPlaceDiag::PlaceDragFinish, false, false, along(0.8f, 2, 0)},
        {"move", CPlaceDiag::PlaceDragMove, false, false, along(0.5f, 2, 1)},
        {"pool stretch", CPlaceDiag::PlaceDragFinish, true, false, along(0.8f, 5, 0)},
        {"progress", CPlaceDiag::PlaceDragProgress, true, false, along(0.1f, 2, 0)},
        {"link", CPlaceDiag::PlaceDragLinkFromFinish, false, false,
         [&](PointF& from, PointF& to) {
             from = On(a(), 0.97f);
             to = On(b(), 0.2f);
         }},
        {"lag", CPlaceDiag::PlaceDragLag, false, true,
         [&](PointF& from, PointF& to) {
             CLink* link = LinkBetween(Named(L"Concrete A1"), Named(L"Formwork B1"));
             if (!link) link = LinkBetween(Named(L"Formwork A3"), Named(L"Reinforcement A3"));
             ASSERT_NE(link, nullptr);
             PointF p1, p2;
             ASSERT_EQ(chart->GetLinkPoints(*link, p1, p2), 2);
             from = FreePointOn(p1, p2);
             to = PointF{from.X + 2 * Day(), from.Y};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys.Control = c.ctrl;
        chart->Data.ShowLinks = c.links ? 1 : 0;
        chart->LinkFilter() = 7;
        Paint();
        PointF from, to;
        c.where(from, to);
        chart->MouseMove(from.X, from.Y, false);
        ASSERT_EQ(chart->DragMode, c.mode);
        PressAndMove(from, to, 10);
        if (c.mode != CPlaceDiag::PlaceDragLinkFromFinish) {
            ASSERT_NE(ModelImage(doc), image) << "the drag changed the model " << a()->GetDuration().Seconds << " " << Named(L"Formwork A2")->GetDuration().Seconds << " " << chart->UndoRecorded << " " << chart->DragMode;
        } else {
            ASSERT_NE(chart->NewLink, nullptr);
            ASSERT_EQ(chart->NewLink->Succ, b());
        }
        RightPressAndRelease(to);
        EXPECT_EQ(chart->DragMode, CPlaceDiag::PlaceDragNone);
        EXPECT_EQ(chart->NewLink, nullptr);
        // Later moves do nothing; the release records nothing.
        chart->MouseMove(to.X + Day(), to.Y, true);
        chart->MouseUp(to.X + Day(), to.Y);
        keys.Control = false;
        EXPECT_EQ(doc.UndoStack.size(), undoBefore);
        ExpectImage(image);
    }
}

// A click on a place's legend cell picks the place: a plain click the
// clicked one alone, Shift adds or takes away; no step, no drag.
TEST_F(PlaceDragTest, PlaceLabelClicksSelectPlaces) {
    chart->Data.ShowPlaceLegendLeft = 1;
    Paint();
    auto cellOf = [&](const std::wstring& code) {
        for (const CPlaceRect& r : chart->PlaceRects)
            if (r.Place && r.Place->Code == code)
                return PointF{static_cast<float>(r.Rect.Left + r.Rect.Right) / 2,
                              static_cast<float>(r.Rect.Top + r.Rect.Bottom) / 2};
        ADD_FAILURE() << "no legend cell for " << ToUtf8(code);
        return PointF{-1, -1};
    };
    const std::vector<uint8_t> image = SettledImage();
    using Places = std::vector<CPlace*>;
    CPlace *a1 = PlaceCoded(L"A1"), *a2 = PlaceCoded(L"A2");
    struct Case {
        const wchar_t* code;
        bool shift;
        std::function<Places()> expected;
    };
    const Case cases[] = {
        {L"A1", false, [&] { return Places{a1}; }},
        {L"A2", true, [&] { return Places{a1, a2}; }},
        {L"A1", true, [&] { return Places{a2}; }},
        {L"A1", false, [&] { return Places{a1}; }},
        // The only selected place clicked again stays selected.
        {L"A1", false, [&] { return Places{a1}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.code) + (c.shift ? " with Shift" : ""));
        const PointF p = cellOf(c.code);
        keys.Shift = c.shift;
        PressAndMove(p, PointF{p.X + 2, p.Y + 30});
        chart->MouseUp(p.X, p.Y);
        keys.Shift = false;
        EXPECT_EQ(chart->SelectedPlaces, c.expected());
        EXPECT_EQ(chart->GetCurrentObject(), PlaceCoded(c.code));
    }
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
    ExpectImage(image);
}

// Moving a line onto a floor whose chain would then loop through it keeps
// the drag: the refusal is told on the message bar, not in a box that would
// take the captured pointer.
TEST_F(PlaceDragTest, AMoveOntoAFloorWhoseChainWouldLoopTellsItOnTheMessageBar) {
    struct BarLog : IDocumentListener {
        void OnDocumentChanged(CVexoDoc&, const CChangeNotice& notice) override {
            if (notice.Kind == ChangeKind::Message) bar.push_back(notice.Text);
        }
        std::vector<std::wstring> bar;
    } log;
    // Concrete A1 leads to Concrete A2 by links: with A2's chain ending
    // there, A1's concrete moved onto A2 would follow its own successor.
    CTask* t = Named(L"Concrete A1");
    CTask* tail = Named(L"Concrete A2");
    CPlace* a2 = PlaceCoded(L"A2");
    ASSERT_EQ(tail->GetPlace(), a2);
    CTask* head = nullptr;
    for (CBaseData* d : a2->TaskList)
        if (d != tail) head = static_cast<CTask*>(d);
    ASSERT_NE(head, nullptr);
    head->PlaceSucc = tail;
    tail->PlacePred = head;
    t->BufferFlags |= 1;
    CLink probe;
    probe.Pred = tail;
    probe.Succ = t;
    probe.Type = LinkType::FinishStart;
    ASSERT_TRUE(sample->AttachLink(&probe)) << "the fixture needs a path from the line to the tail";
    undoBefore = doc.UndoStack.size();
    ScriptedMessageHost boxes;
    doc.Subscribe(&log);
    const PointF p = On(t, 0.5f);
    PressAndMove(p, PointF{p.X, p.Y + 40});
    doc.Unsubscribe(&log);
    EXPECT_TRUE(boxes.shown.empty()) << "a box opened mid-drag: " << ToUtf8(boxes.shown.front().text);
    EXPECT_EQ(t->GetPlace(), a2);
    EXPECT_NE(tail->PlaceSucc, t) << "the loop was refused";
    const std::wstring refusal = LoadResString(34689);
    EXPECT_TRUE(std::any_of(log.bar.begin(), log.bar.end(),
                            [&](const std::wstring& s) { return s.rfind(refusal, 0) == 0; }));
    chart->MouseUp(p.X, p.Y + 40);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1) << "the move is its one step";
}

// The settings tree adds the diagram's group after the base's items, its
// boxes read from the settings, and a change of a box runs its command.
TEST_F(PlaceDragTest, TheSettingsTreeShowsTheDiagramsSwitchesAndRunsThem) {
    chart->Data.ShowLinks = 1;
    chart->LinkFilter() = 4;
    chart->Data.DisplayFlags |= 0x80000;
    chart->BuildSettingsTree();
    const SettingsTreeItem* group = nullptr;
    size_t at = 0;
    for (size_t i = 0; i < chart->SettingsItems.size(); ++i)
        if (chart->SettingsItems[i].TextId == 40) group = &chart->SettingsItems[i], at = i;
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children.size(), 10u);
    const int captions[] = {585, 491, 702, 712, 711, 34564, 34631, 34277, 34421, 34629};
    const int commands[] = {32971, 0, 33178, 32972, 32973, 34565, 33117, 34277, 34421, 33920};
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(group->Children[i].TextId, captions[i]) << i;
        EXPECT_EQ(group->Children[i].Command, commands[i]) << i;
    }
    EXPECT_TRUE(group->Children[0].Checked);
    ASSERT_EQ(group->Children[0].Children.size(), 3u);
    EXPECT_TRUE(group->Children[0].Children[0].Checked);
    EXPECT_FALSE(group->Children[0].Children[1].Checked);
    EXPECT_EQ(group->Children[1].Children.size(), 5u);
    EXPECT_TRUE(group->Children[8].Checked);
    EXPECT_EQ(group->Children[9].Checked, chart->NotesShown());
    // The box of the links' first kind sends its filter command.
    const bool before = (chart->LinkFilter() & 4) != 0;
    EXPECT_TRUE(chart->ToggleSettingsItem({static_cast<int>(at), 0, 0}));
    EXPECT_NE((chart->LinkFilter() & 4) != 0, before);
    EXPECT_NE(chart->SettingsItems[at].Children[0].Children[0].Checked, before) << "the box follows";
    // Of the styles, the time scale's: the diagram draws no bar texts and
    // no legend in the chart's text styles.
    std::vector<int> styles;
    for (const SettingsTreeItem& item : chart->SettingsItems)
        if (item.TextId == 1286)
            for (const SettingsTreeItem& style : item.Children) styles.push_back(style.StyleField);
    EXPECT_EQ(styles, (std::vector<int>{19, 20, 21, 22}));
}

// The pool legend's menu: the label layout without a step, and the choices
// on the clicked pool's tasks, each one step that gives the file back.
TEST_F(PlaceDragTest, ThePoolLegendMenuActsOnTheClickedPoolInOneStep) {
    SetElementInfoShown(true);
    chart->Data.LegendMode = 5;
    Paint();
    ASSERT_EQ(chart->LegendAreas.size(), 3u);
    auto* pool = static_cast<CTaskPool*>(chart->LegendAreas[1].Object);
    const RectF box = chart->LegendAreas[1].Rect;
    const wxPoint at(static_cast<int>(box.X + box.Width / 2), static_cast<int>(box.Y + box.Height / 2));
    auto poolTasks = [&] {
        std::vector<CTask*> out;
        for (int i = 0; i < sample->Tasks.GetSize(); ++i)
            if (sample->Tasks.GetTask(i)->TaskPool == pool) out.push_back(sample->Tasks.GetTask(i));
        return out;
    };
    auto innerLinks = [&] {
        std::vector<CLink*> out;
        for (CBaseData* d : sample->Links) {
            auto* l = static_cast<CLink*>(d);
            if (!l->DeletedMark && l->Pred->TaskPool == pool && l->Succ->TaskPool == pool) out.push_back(l);
        }
        return out;
    };
    const size_t members = poolTasks().size(), others = sample->Tasks.GetSize() - members;
    ASSERT_GE(members, 3u);
    int answer = 0;
    chart->PopupAnswer = [&](const CMenuNode& menu) {
        EXPECT_TRUE(const_cast<CMenuNode&>(menu).Find(answer) != nullptr) << answer;
        return answer;
    };
    // The layout: the entries' labels, with no step.
    answer = CPlaceDiag::PoolLayoutCode;
    EXPECT_TRUE(chart->ShowElementMenu(at));
    EXPECT_EQ(chart->LegendLayout(), 1);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
    struct Case {
        int choice;
        std::function<void()> check;
    };
    const Case cases[] = {
        {CPlaceDiag::PoolDeleteTasks, [&] {
             EXPECT_TRUE(poolTasks().empty());
             EXPECT_EQ(static_cast<size_t>(sample->Tasks.GetSize()), others);
             EXPECT_TRUE(doc.TaskPools().Contains(pool)) << "the pool stays";
         }},
        {CPlaceDiag::PoolDeletePool, [&] {
             EXPECT_EQ(static_cast<size_t>(sample->Tasks.GetSize()), others);
             EXPECT_EQ(doc.TaskPools().GetSize(), 2);
         }},
        {CPlaceDiag::PoolUnlink, [&] {
             EXPECT_TRUE(innerLinks().empty());
             EXPECT_EQ(poolTasks().size(), members);
         }},
        {CPlaceDiag::PoolLinkFirst, [&] {
             const std::vector<CLink*> links = innerLinks();
             EXPECT_EQ(links.size(), members - 1);
             for (CLink* l : links) {
                 EXPECT_DOUBLE_EQ(l->DurPct, -0.5);
                 EXPECT_EQ(l->Type, LinkType::FinishStart);
             }
         }},
        {CPlaceDiag::PoolLinkFirst + 5, [&] {
             for (CLink* l : innerLinks()) EXPECT_EQ(l->GetLag().Seconds, 0);
             EXPECT_EQ(innerLinks().size(), members - 1);
         }},
        {CPlaceDiag::PoolClearDates, [&] {
             for (CTask* t : poolTasks()) {
                 EXPECT_EQ(t->MustStart, 0);
                 EXPECT_EQ(t->StartNoEarlier, 0);
                 EXPECT_EQ(t->FinishNoLater, 0);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        pool = static_cast<CTaskPool*>(doc.TaskPools().GetAt(1));
        // Something for the dates' choice to clear.
        if (c.choice == CPlaceDiag::PoolClearDates) {
            poolTasks()[1]->StartNoEarlier = poolTasks()[1]->GetStart(false);
            Settle();
        }
        const std::vector<uint8_t> image = SettledImage();
        // The last case's undone step would stay there for a redo.
        doc.ClearUndoStack();
        undoBefore = doc.UndoStack.size();
        answer = c.choice;
        EXPECT_TRUE(chart->ShowElementMenu(at));
        Settle();
        c.check();
        ExpectOneStepRestoring(image);
        ASSERT_EQ(doc.TaskPools().GetSize(), 3);
        Paint();
    }
}

}  // namespace

namespace {

// Answers the date question with `Date`, or cancels it with 0.
class DateAnswer : public CValueDialogsStub {
public:
    TimeValue Date = 0, Offered = 0;
    int Asked = 0;
    bool AskDateTime(wxWindow*, const std::wstring&, TimeValue& time) override {
        ++Asked;
        Offered = time;
        if (!Date) return false;
        time = Date;
        return true;
    }
};

// The pool legend's dated choices: "Start" fixes the earlier of the pool's
// tasks at the first and the last row's places to the date asked for;
// "Finish" spreads the working time up to the date over the pool's tasks.
// Each is one step that gives the file back; Cancel changes nothing.
TEST_F(PlaceDragTest, ThePoolLegendsStartAndFinishAskADateAndAreOneStep) {
    SetElementInfoShown(true);
    chart->Data.LegendMode = 5;
    Paint();
    ASSERT_EQ(chart->LegendAreas.size(), 3u);
    auto* pool = static_cast<CTaskPool*>(chart->LegendAreas[1].Object);
    const RectF box = chart->LegendAreas[1].Rect;
    const wxPoint at(static_cast<int>(box.X + box.Width / 2), static_cast<int>(box.Y + box.Height / 2));
    auto poolTasks = [&] {
        std::vector<CTask*> out;
        for (int i = 0; i < sample->Tasks.GetSize(); ++i)
            if (sample->Tasks.GetTask(i)->TaskPool == pool) out.push_back(sample->Tasks.GetTask(i));
        return out;
    };
    auto work = [&] {
        int64_t sum = 0;
        for (CTask* t : poolTasks()) sum += t->GetPlanDuration();
        return sum;
    };
    DateAnswer dates;
    SetValueDialogs(&dates);
    int answer = 0;
    chart->PopupAnswer = [&](const CMenuNode& menu) {
        EXPECT_TRUE(const_cast<CMenuNode&>(menu).Find(answer) != nullptr) << answer;
        return answer;
    };
    const TimeValue monday = TIME::MakeTime(2026, 11, 16, 8);
    struct Case {
        int choice;
        TimeValue date;
        std::function<void(int64_t workBefore)> check;
    } cases[] = {
        {CPlaceDiag::PoolStartDate, 0, nullptr},
        {CPlaceDiag::PoolStartDate, monday, [&](int64_t) {
             // The pool's task on the first building's first floor starts first.
             CTask* first = nullptr;
             for (CTask* t : poolTasks())
                 if (!first || t->GetStart(false) < first->GetStart(false)) first = t;
             ASSERT_NE(first, nullptr);
             EXPECT_EQ(first->GetMustStart(), monday);
             EXPECT_EQ(first->GetStart(false), monday) << "the run dates it";
         }},
        {CPlaceDiag::PoolFinishDate, 0, nullptr},
        {CPlaceDiag::PoolFinishDate, TIME::MakeTime(2027, 3, 1, 16), [&](int64_t before) {
             EXPECT_GT(work(), before) << "the time gained goes to the pool's tasks";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << (c.date ? " OK" : " Cancel"));
        pool = static_cast<CTaskPool*>(doc.TaskPools().GetAt(1));
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = 0;
        const int64_t before = work();
        dates.Date = c.date;
        const int asked = dates.Asked;
        answer = c.choice;
        EXPECT_TRUE(chart->ShowElementMenu(at));
        EXPECT_EQ(dates.Asked, asked + 1) << "the date is asked for";
        Settle();
        if (!c.check) {
            EXPECT_EQ(doc.UndoStack.size(), 0u) << "Cancel records nothing";
            ExpectImage(image);
            continue;
        }
        c.check(before);
        ExpectOneStepRestoring(image);
    }
    chart->PopupAnswer = nullptr;
    SetValueDialogs(nullptr);
}

}  // namespace
