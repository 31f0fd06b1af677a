// Links drawn between the sample's flowlines, a link's lag dragged, a link
// deleted with Ctrl, and the same edits on a second project's tasks, which
// undo in that project.
#include <gtest/gtest.h>

#include "PlaceDragFixture.h"
#include "model/records/EditCommit.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class PlaceLinkDragTest : public PlaceDragTest {
protected:
    // A task of a second project on a floor, late enough to lie apart.
    CTask* SecondProjectTask(const wchar_t* name, const wchar_t* floor, TimeValue start, int64_t days) {
        CProject* p = doc.GetProject(1);
        auto* t = static_cast<CTask*>(p->Tasks.NewElement());
        t->Name = name;
        p->Tasks.AppendRoot(t);
        t->SetMustStart(start, false);
        t->Plan.Start = start;
        t->Plan.Dur = days * 8 * 3600;
        t->PlaceType = 1;
        t->SetPlace(PlaceCoded(floor), false);
        return t;
    }
    void ShowLinks() {
        chart->Data.ShowLinks = 1;
        chart->LinkFilter() = 7;
        Paint();
    }
};

TEST_F(PlaceLinkDragTest, ALinkIsDrawnFromALineEndAndItsTypeFollowsTheEnds) {
    const std::vector<uint8_t> image = SettledImage();
    struct Case {
        const char* name;
        float from, to;  // shares of the lines
        int type;
    };
    const Case cases[] = {
        {"finish end to a start third", 0.97f, 0.2f, LinkType::FinishStart},
        {"finish end to a finish third", 0.97f, 0.8f, LinkType::FinishFinish},
        {"start end to a start third", 0.03f, 0.2f, LinkType::StartStart},
        {"start end to a finish third", 0.03f, 0.8f, LinkType::StartFinish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTask* a = Named(L"Concrete A1");
        CTask* b = Named(L"Reinforcement B3");
        ASSERT_EQ(LinkBetween(a, b), nullptr);
        chart->Data.ShowLinks = 0;
        chart->LinkFilter() = 0;
        Paint();
        chart->MouseMove(On(a, c.from).X, On(a, c.from).Y, false);
        ASSERT_EQ(chart->DragMode,
                  c.from > 0.5f ? CPlaceDiag::PlaceDragLinkFromFinish : CPlaceDiag::PlaceDragLinkFromStart);
        Drag(On(a, c.from), On(b, c.to), 6);
        CLink* link = LinkBetween(Named(L"Concrete A1"), Named(L"Reinforcement B3"));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->Type, c.type);
        EXPECT_EQ(chart->NewLink, nullptr) << "the chart keeps no link";
        EXPECT_EQ(chart->Data.ShowLinks, 1) << "a new link shows the links";
        EXPECT_EQ(chart->LinkFilter(), 7) << "of every kind";
        ExpectOneStepRestoring(image);
        EXPECT_EQ(LinkBetween(Named(L"Concrete A1"), Named(L"Reinforcement B3")), nullptr);
    }
    // Dropped over empty chart: no link, no step.
    CTask* a = Named(L"Concrete A1");
    chart->Data.ShowLinks = 0;
    Paint();
    chart->MouseMove(On(a, 0.97f).X, On(a, 0.97f).Y, false);
    ASSERT_EQ(chart->DragMode, CPlaceDiag::PlaceDragLinkFromFinish);
    const PointF empty{static_cast<float>(Width) - 15, On(a, 0.5f).Y};
    ASSERT_EQ(chart->HitTestPoint(empty.X, empty.Y).What, CPlaceDiag::PointHit::Nothing);
    const int links = sample->Links.GetSize();
    Drag(On(a, 0.97f), empty, 6);
    EXPECT_EQ(sample->Links.GetSize(), links);
    EXPECT_FALSE(doc.CanUndo()) << "the steps before were all undone, and the drop adds none";
    ExpectImage(image);
}

TEST_F(PlaceLinkDragTest, ALagIsDraggedByWorkingDaysAndCtrlDeletesALink) {
    const std::vector<uint8_t> image = SettledImage();
    ShowLinks();
    // The pool's link from the first building to the second: its stretch
    // over building B's own row is free.
    auto theLink = [&] { return LinkBetween(Named(L"Formwork A3"), Named(L"Formwork B1")); };
    CLink* link = theLink();
    ASSERT_NE(link, nullptr);
    PointF p1, p2;
    ASSERT_EQ(chart->GetLinkPoints(*link, p1, p2), 2);
    const PointF p = FreePointOn(p1, p2, link);
    chart->MouseMove(p.X, p.Y, false);
    ASSERT_EQ(chart->DragMode, CPlaceDiag::PlaceDragLag);
    Drag(p, PointF{p.X + 2 * Day(), p.Y});
    link = theLink();
    EXPECT_EQ(link->Lag.Seconds, 2 * 8 * 3600);
    EXPECT_GE(Work(Named(L"Formwork A3")->Plan.Finish, Named(L"Formwork B1")->GetStart(false)), 2 * 8 * 3600)
        << "the successor follows the lag";
    ExpectOneStepRestoring(image);

    // Ctrl on the link deletes it in one step.
    ShowLinks();
    link = theLink();
    ASSERT_EQ(chart->GetLinkPoints(*link, p1, p2), 2);
    const PointF q = FreePointOn(p1, p2, link);
    keys.Control = true;
    chart->MouseMove(q.X, q.Y, false);
    EXPECT_EQ(chart->GetCurrentLink(), link);
    chart->MouseDown(q.X, q.Y);
    chart->MouseUp(q.X, q.Y);
    keys.Control = false;
    Settle();
    EXPECT_EQ(theLink(), nullptr);
    ExpectOneStepRestoring(image);
    EXPECT_NE(theLink(), nullptr);
}

// In a document of two projects the drag and the link deletion on the
// second project's tasks are steps of that project: their undo gives the
// document's bytes back.
TEST_F(PlaceLinkDragTest, EditsOnASecondProjectUndoInThatProject) {
    doc.AddProject(new CProject);
    ASSERT_NE(doc.GetProject(1), nullptr);
    const TimeValue late = TIME::MakeTime(2026, 12, 1, 8);
    CTask* x = SecondProjectTask(L"Paint A1", L"A1", late, 2);
    CTask* y = SecondProjectTask(L"Tiles A2", L"A2", late + 3 * 86400, 2);
    CProject* second = doc.GetProject(1);
    auto* l = static_cast<CLink*>(second->Links.NewElement());
    l->Pred = x;
    l->Succ = y;
    l->Type = LinkType::FinishStart;
    second->AddLink(l);
    second->Tasks.RenumberOutline();
    doc.RelinkData(1);
    {
        // The tasks and links as a load gives them (the tasks' place texts
        // from their places, the links' marks).
        CEditCommit settle(&doc);
        settle.Collection(&second->Tasks);
        settle.Collection(&second->Links);
        settle.Revert();
    }
    const std::vector<uint8_t> image = SettledImage();
    undoBefore = doc.UndoStack.size();
    {
        SCOPED_TRACE("settled twice");
        ExpectImage(SettledImage());
    }

    auto named = [&](const wchar_t* name) {
        for (int i = 0; i < second->Tasks.GetSize(); ++i)
            if (second->Tasks.GetTask(i)->Name == name) return second->Tasks.GetTask(i);
        return static_cast<CTask*>(nullptr);
    };
    x = named(L"Paint A1");
    const int64_t dur = x->GetDuration().Seconds;
    const PointF p = On(x, 0.8f);
    chart->MouseMove(p.X, p.Y, false);
    ASSERT_EQ(chart->DragMode, CPlaceDiag::PlaceDragFinish);
    Drag(p, PointF{p.X + Day(), p.Y});
    EXPECT_EQ(named(L"Paint A1")->GetDuration().Seconds, dur + 8 * 3600);
    {
        SCOPED_TRACE("drag undone");
        ExpectOneStepRestoring(image);
    }

    ShowLinks();
    CLink* link = nullptr;
    for (CBaseData* d : second->Links) link = static_cast<CLink*>(d);
    ASSERT_NE(link, nullptr);
    PointF p1, p2;
    ASSERT_EQ(chart->GetLinkPoints(*link, p1, p2), 2);
    const PointF q = FreePointOn(p1, p2, link);
    keys.Control = true;
    chart->MouseMove(q.X, q.Y, false);
    chart->MouseDown(q.X, q.Y);
    chart->MouseUp(q.X, q.Y);
    keys.Control = false;
    Settle();
    int live = 0;
    for (CBaseData* d : second->Links) live += static_cast<CLink*>(d)->DeletedMark ? 0 : 1;
    EXPECT_EQ(live, 0);
    ExpectOneStepRestoring(image);
}

}  // namespace
