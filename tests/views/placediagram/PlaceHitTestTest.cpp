#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PlaceDiagFixture.h"
#include "model/ArchiveFixture.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/project/ProjectRecords.h"
#include "platform/gui/KeyboardState.h"

using namespace lumora;
using namespace lumora::test;

namespace {

// Two floors of a building; tasks are added by each test.
class PlaceHitTest : public PlaceDiagTest {
protected:
    void SetUp() override {
        PlaceDiagTest::SetUp();
        SetKeyboardState(&keys);
        building = AddPlace(L"B");
        floor1 = AddPlace(L"F1", building);
        floor2 = AddPlace(L"F2", building);
        ShowPlaces();
        view.Start = TIME::MakeTime(2026, 11, 2, 0);
        view.End = TIME::MakeTime(2026, 11, 28, 0);
    }
    void TearDown() override {
        SetKeyboardState(nullptr);
        PlaceDiagTest::TearDown();
    }
    // A task whose line spans x0 .. x0 + width pixels (after a paint).
    CTask* TaskAt(CPlace* place, float x0, float width, int placeType) {
        Paint();
        CTask* t = AddTask(place, chart->XToTime(x0), chart->XToTime(x0 + width), placeType);
        Paint();
        return t;
    }
    int Hit(float x, float y, CBaseData** element = nullptr) {
        int kind = -1;
        CBaseData* e = nullptr;
        int id = chart->HitTest(x, y, kind, e);
        if (element) *element = e;
        lastId = id;
        return kind;
    }
    float MidY(CPlace* p) {
        RectF b = Band(p);
        return b.Y + b.Height / 2;
    }
    CScriptedKeyboardState keys;
    CPlace *building = nullptr, *floor1 = nullptr, *floor2 = nullptr;
    int lastId = 0;
};

TEST_F(PlaceHitTest, BodyZonesAndTolerances) {
    // A level line at mid height: its zones by x, 60 pixels wide (tol 15).
    CTask* t = TaskAt(floor1, 300, 100, 4);
    const float xs = chart->TimeToX(t->GetStartConstraintTime()), xf = chart->TimeToX(t->GetFinishConstraintTime());
    const float y = MidY(floor1);
    struct Case {
        float x;
        int kind;
    };
    const float w = xf - xs;
    ASSERT_GT(w, 90);
    // The tenths lie beyond the 5 pixels round the line's end points.
    for (Case c : {Case{xs + 7, PlaceHitStartEnd}, Case{xs + 0.2f * w, PlaceHitStartThird},
                   Case{xs + 0.5f * w, PlaceHitMiddle}, Case{xf - 0.2f * w, PlaceHitFinishThird},
                   Case{xf - 7, PlaceHitFinishEnd}, Case{xs + 2, PlaceHitStartEnd}}) {
        CBaseData* e = nullptr;
        EXPECT_EQ(Hit(c.x, y, &e), c.kind) << c.x - xs;
        EXPECT_EQ(e, t);
        EXPECT_EQ(lastId, t->Id);
    }
    // Ctrl over the first tenth is the first third.
    keys.Control = true;
    EXPECT_EQ(Hit(xs + 7, y), PlaceHitStartThird);
    keys.Control = false;
    // Three pixels beside a horizontal line still hit it.
    EXPECT_EQ(Hit(xs + 0.5f * w, y + 3), PlaceHitMiddle);

    // Shift: the edges within the tolerance (15) name a constraint to create.
    keys.Shift = true;
    struct ShiftCase {
        float x;
        int kind;
        DateMark target;
    };
    for (ShiftCase c : {ShiftCase{xs, PlaceHitConstraint, DateMark::StartNoLater},
                        ShiftCase{xs - 1, PlaceHitConstraint, DateMark::StartNoEarlier},
                        ShiftCase{xs - 14, PlaceHitConstraint, DateMark::StartNoEarlier},
                        ShiftCase{xs - 16, PlaceHitNone, DateMark::None},
                        ShiftCase{xf + 1, PlaceHitConstraint, DateMark::FinishNoLater}}) {
        EXPECT_EQ(Hit(c.x, y), c.kind) << c.x - xs;
        EXPECT_EQ(chart->ConstraintTarget, c.target) << c.x - xs;
    }
}

TEST_F(PlaceHitTest, ANarrowTaskHasTheSmallestTolerance) {
    CTask* t = TaskAt(floor1, 300, 6, 4);
    const float xs = chart->TimeToX(t->GetStartConstraintTime());
    keys.Shift = true;
    EXPECT_EQ(Hit(xs - 4, MidY(floor1)), PlaceHitConstraint);
    EXPECT_EQ(Hit(xs - 6, MidY(floor1)), PlaceHitNone);
    EXPECT_EQ(lastId, -1);
}

TEST_F(PlaceHitTest, ALineBeatsAnAreaAndLaterLinesWin) {
    CTask* area = TaskAt(floor1, 200, 300, 3);
    CTask* line = TaskAt(floor1, 200, 300, 1);
    CTask* area2 = TaskAt(floor1, 200, 300, 3);
    (void)area;
    (void)area2;
    RectF b = Band(floor1);
    const float xs = chart->TimeToX(line->Plan.Start), xf = chart->TimeToX(line->Plan.Finish);
    CBaseData* e = nullptr;
    Hit((xs + xf) / 2, b.Y + b.Height / 2, &e);
    EXPECT_EQ(e, line);
    CTask* line2 = TaskAt(floor1, 200, 300, 1);
    Hit((xs + xf) / 2, b.Y + b.Height / 2, &e);
    EXPECT_EQ(e, line2);
}

TEST_F(PlaceHitTest, WeekTasksAndReadOnlyPartsHitNoTask) {
    CTask* t = TaskAt(floor1, 300, 60, 4);
    const float x = chart->TimeToX(t->Plan.Start) + 30;
    chart->ShowWeekTasks = true;
    CBaseData* e = nullptr;
    EXPECT_EQ(Hit(x, MidY(floor1), &e), PlaceHitNone);
    EXPECT_EQ(e, floor1);
    EXPECT_EQ(lastId, floor1->Id);
    chart->ShowWeekTasks = false;
    part.ReadOnly = true;
    EXPECT_EQ(Hit(x, MidY(floor1), &e), PlaceHitNone);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(lastId, -1);
}

TEST_F(PlaceHitTest, OnlyDrawnTasksAreHit) {
    CTask* t = TaskAt(floor1, 300, 60, 4);
    t->EditAct().Start = t->Plan.Start;
    t->EditAct().Finish = t->Plan.Finish;
    chart->Data.Finished = 0;
    Paint();
    EXPECT_FALSE(chart->IsElementShown(t));
    EXPECT_EQ(Hit(chart->TimeToX(t->Plan.Start) + 30, MidY(floor1)), PlaceHitNone);
    chart->Data.Finished = 1;
    Paint();
    EXPECT_TRUE(chart->IsElementShown(t));
}

TEST_F(PlaceHitTest, ALinkIsHitWithinNinePixels) {
    CTask* a = TaskAt(floor1, 200, 100, 1);
    CTask* b = TaskAt(floor2, 450, 100, 1);
    CLink* l = AddShownLink(a, b);
    Paint("place-diagram-link");
    PointF p1, p2;
    ASSERT_EQ(chart->GetLinkPoints(*l, p1, p2), 2);
    const float dx = p2.X - p1.X, dy = p2.Y - p1.Y, len = std::hypot(dx, dy);
    const float nx = -dy / len, ny = dx / len;
    const float mx = (p1.X + p2.X) / 2, my = (p1.Y + p2.Y) / 2;
    bool hit = false;
    EXPECT_EQ(chart->HitTestLink(mx + 9 * nx, my + 9 * ny, hit), l);
    EXPECT_TRUE(hit);
    EXPECT_EQ(chart->HitTestLink(mx + 10.5f * nx, my + 10.5f * ny, hit), nullptr);
    EXPECT_FALSE(hit);
    // An untyped link is never hit.
    l->Type = 0;
    EXPECT_EQ(chart->HitTestLink(mx, my, hit), nullptr);
}

TEST_F(PlaceHitTest, TheMouseAsksNotesTheAxisBandLinksAndThenTasksInTurn) {
    CTask* a = TaskAt(floor1, 200, 100, 1);
    CTask* b = TaskAt(floor2, 450, 100, 1);
    CLink* l = AddShownLink(a, b);
    Paint();
    PointF p1, p2, l1, l2;
    ASSERT_EQ(chart->GetTaskLine(*a, p1, p2), 1);
    ASSERT_EQ(chart->GetLinkPoints(*l, l1, l2), 2);
    const PointF onTask{(p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2};
    const PointF onLink{(l1.X + l2.X) / 2, (l1.Y + l2.Y) / 2};
    RectF chartRect;
    chart->GetChartRect(chartRect);
    CNote note;
    using Hit = CPlaceDiag::PointHit;
    struct Case {
        const char* what;
        PointF at;
        std::function<void()> before;
        Hit::Target target;
        CBaseData* object;
    };
    const Case cases[] = {
        {"a task", onTask, [] {}, Hit::Element, a},
        {"a link", onLink, [] {}, Hit::Link, l},
        {"a link switched off", onLink, [&] { chart->Data.ShowLinks = 0; }, Hit::Nothing, nullptr},
        {"a note box, grown by 3", onTask,
         [&] { chart->NoteAreas.push_back(CLegendArea{RectF{onTask.X + 2, onTask.Y - 10, 40, 20}, &note, -1}); },
         Hit::Note, &note},
        {"the axis band", PointF{onTask.X, 5}, [] {}, Hit::Nothing, nullptr},
        {"below the chart", PointF{onTask.X, chartRect.Y + chartRect.Height + 1}, [] {}, Hit::Nothing, nullptr},
        {"an Alt range", onTask, [&] { chart->AltRangeFirstRow = 1; }, Hit::Nothing, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chart->Data.ShowLinks = 1;
        chart->NoteAreas.clear();
        chart->AltRangeFirstRow = -1;
        c.before();
        const Hit hit = chart->HitTestPoint(c.at.X, c.at.Y);
        EXPECT_EQ(hit.What, c.target);
        EXPECT_EQ(hit.Object, c.object);
    }
}

// --- Geometry ---

TEST_F(PlaceHitTest, ALevelLineAboveItsBandIsDrawnAtTheTopAndNotStored) {
    CTask* t = TaskAt(floor1, 300, 60, 4);
    t->VertPos = 1.5;
    wxImage img = Paint();
    RectF b = Band(floor1);
    PointF p1, p2;
    ASSERT_EQ(chart->GetTaskLine(*t, p1, p2), 1);
    EXPECT_EQ(p1.Y, std::trunc(b.Y));
    EXPECT_EQ(p2.Y, p1.Y);
    EXPECT_EQ(t->VertPos.GetValue(), 1.5);
    EXPECT_TRUE(AnyNear(img, (p1.X + p2.X) / 2, b.Y, 1, IsReddish));
}

TEST_F(PlaceHitTest, ATaskOnAParentPlaceSpansTheRowsOfItsSubPlaces) {
    CTask* t = TaskAt(building, 300, 100, 2);
    RectF r;
    ASSERT_EQ(chart->GetElementRect(t, r), 1);
    RectF b1 = Band(floor1), b2 = Band(floor2), bb = Band(building);
    EXPECT_EQ(r.Y, bb.Y);
    EXPECT_EQ(r.Y + r.Height, b2.Y + b2.Height);
    EXPECT_LT(b1.Y, b2.Y);
    // Drawn once however many rows its band covers.
    EXPECT_EQ(std::count(chart->ShownElements.begin(), chart->ShownElements.end(), t), 1);
    // A task of PlaceType 0 is not drawn and not shown.
    t->PlaceType = 0;
    Paint();
    EXPECT_EQ(chart->GetElementRect(t, r), 0);
    EXPECT_TRUE(chart->ShownElements.empty());
}

TEST_F(PlaceHitTest, BothLegendSidesTakeTheirColumns) {
    CPlace* room = AddPlace(L"R", floor1);
    ShowPlaces();
    chart->Data.ShowPlaceLegendLeft = 1;
    chart->Data.ShowPlaceLegendRight = 1;
    Paint("place-diagram-legend-columns");
    EXPECT_EQ(chart->PlaceLegendWidth(), 90.0f);
    RectF chartRect;
    chart->GetChartRect(chartRect);
    const int right = static_cast<int>(chartRect.X + chartRect.Width);
    int cells = 0;
    for (const CPlaceRect& r : chart->PlaceRects) {
        if (r.Place != room) continue;
        EXPECT_TRUE(r.Rect.Left == 60 || r.Rect.Left == right - 90) << r.Rect.Left;
        EXPECT_EQ(r.Rect.Width(), 30);
        ++cells;
    }
    EXPECT_EQ(cells, 2);
    EXPECT_EQ(chart->PlaceRects.size(), 2 * table.Objects.size());
}

// --- Settings ---

TEST(PlaceSettingText, FixedPointWithoutExponent) {
    struct Case {
        double v;
        const wchar_t* text;
    };
    for (Case c : {Case{576000, L"576000"}, Case{2000000, L"2000000"}, Case{0, L"0"}, Case{28800, L"28800"},
                   Case{1, L"1"}}) {
        EXPECT_EQ(PlaceSettingText(c.v), c.text) << c.v;
    }
}

TEST_F(PlaceHitTest, SettingsTravelAsNamedProperties) {
    chart->SnapStep = 2000000;
    chart->ShowWeekTasks = true;
    chart->Data.Finished = 0;
    chart->Data.BarPos[0] = CBarPos{40, 0};
    chart->Data.LegendMode = 3;
    Image img = SaveImage(CVexoVersion::CurrentRevision, [&](CVexoArchive& ar) { chart->SerializeSettings(ar); });
    std::wstring snap;
    ASSERT_TRUE(chart->Data.FindProperty(L"Snap", snap));
    EXPECT_EQ(snap, L"2000000");

    CPlaceDiag loaded;
    loaded.ViewPart = &part;
    LoadImage(img, [&](CVexoArchive& ar) { loaded.SerializeSettings(ar); });
    EXPECT_EQ(loaded.SnapStep, 2000000);
    EXPECT_TRUE(loaded.ShowWeekTasks);
    EXPECT_EQ(loaded.Data.Finished, 0);
    EXPECT_EQ(loaded.Data.LegendMode, 3);
    // The planned layer always fills its band.
    EXPECT_EQ(BarSize(loaded.Data.BarPos[0]), 100);
    EXPECT_EQ(BarPlace(loaded.Data.BarPos[0]), 100);
    EXPECT_EQ(loaded.ShownCalendar, doc.Calendars().GetCalendar(0));

    // Without the week-task key week tasks are off; the other keys keep the
    // values the record read.
    chart->Data.RemoveProperty(L"WeekTasks");
    chart->Data.RemoveProperty(L"Snap");
    CPlaceDiag old;
    old.SnapStep = 3600;
    old.ShowWeekTasks = true;
    Image img2 = SaveImage(CVexoVersion::CurrentRevision, [&](CVexoArchive& ar) {
        // What an older view wrote: the window's own fields, then the
        // record without the two keys.
        CPlaceDiag plain;
        plain.CTimeScale::SerializeSettings(ar);
        chart->Data.Serialize(ar);
    });
    LoadImage(img2, [&](CVexoArchive& ar) { old.SerializeSettings(ar); });
    EXPECT_FALSE(old.ShowWeekTasks);
    EXPECT_EQ(old.SnapStep, 3600);
    EXPECT_EQ(old.Data.Finished, 0);
}

}  // namespace
