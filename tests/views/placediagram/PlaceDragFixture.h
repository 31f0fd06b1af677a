// Drags on the sample's flowlines in a place diagram over its place rows,
// with the keyboard scripted and the clock pinned to the sample's first
// morning. Rows: building A, A1, A2, A3, building B, B1, B2, B3.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "PlaceDiagFixture.h"
#include "document/SampleProject.h"
#include "model/calendars/Calendar.h"
#include "platform/gui/KeyboardState.h"
#include "views/gantt/GanttFixture.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test {

class PlaceDragTest : public PlaceDiagTest {
protected:
    void SetUp() override {
        PlaceDiagTest::SetUp();
        SetKeyboardState(&keys);
        const TimeValue firstMorning = TIME::MakeTime(2026, 11, 2, 8);
        TIME::SetFixedNow(firstMorning);
        doc.GetProject(0)->StatusTime = firstMorning;
        BuildSampleProject(doc);
        sample = doc.GetProject(0);
        for (int i = 0; i < sample->Tasks.GetSize(); ++i) tasks.push_back(sample->Tasks.GetTask(i));
        ShowPlaces();
        view.Start = TIME::MakeTime(2026, 11, 2, 0);
        view.End = TIME::MakeTime(2026, 12, 12, 0);
        chart->SnapStep = 28800;
        Paint();
        undoBefore = doc.UndoStack.size();
    }
    void TearDown() override {
        SetKeyboardState(nullptr);
        TIME::SetFixedNow(0);
        PlaceDiagTest::TearDown();
    }
    // Looked up in the live list: an undo may give the tasks new objects.
    CTask* Named(const std::wstring& name) {
        for (int i = 0; i < sample->Tasks.GetSize(); ++i)
            if (sample->Tasks.GetTask(i)->Name == name) return sample->Tasks.GetTask(i);
        return nullptr;
    }
    CPlace* PlaceCoded(const std::wstring& code) {
        CPlaceArray& places = doc.GetPlaceArray();
        for (int i = 0; i < places.GetSize(); ++i)
            if (static_cast<CPlace*>(places.GetAt(i))->Code == code) return static_cast<CPlace*>(places.GetAt(i));
        return nullptr;
    }
    // The point at a share of a task's drawn line (0 its start, 1 its end).
    PointF On(CTask* t, float f) {
        PointF p1, p2;
        EXPECT_TRUE(chart->GetTaskLine(*t, p1, p2));
        return PointF{p1.X + (p2.X - p1.X) * f, p1.Y + (p2.Y - p1.Y) * f};
    }
    // Pixels of one working day.
    float Day() { return chart->TimeToX(view.Start + 86400 + 8 * 3600) - chart->TimeToX(view.Start + 8 * 3600); }
    // Press, the swallowed first move, `steps` moves to the end point and
    // two more there (a real pointer sends many), and no release.
    void PressAndMove(PointF a, PointF b, int steps = 4) {
        chart->MouseMove(a.X, a.Y, false);
        chart->MouseDown(a.X, a.Y);
        chart->MouseMove(a.X, a.Y, true);
        for (int k = 1; k <= steps; ++k)
            chart->MouseMove(a.X + (b.X - a.X) * k / steps, a.Y + (b.Y - a.Y) * k / steps, true);
        chart->MouseMove(b.X, b.Y, true);
        chart->MouseMove(b.X, b.Y, true);
    }
    void Drag(PointF a, PointF b, int steps = 4) {
        PressAndMove(a, b, steps);
        chart->MouseUp(b.X, b.Y);
        Settle();
        Paint();
    }
    // Right press with the left button held, and its release, as the
    // window gets them.
    void RightPressAndRelease(PointF p) {
        for (wxEventType type : {wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP}) {
            wxMouseEvent event(type);
            event.m_x = static_cast<int>(p.X);
            event.m_y = static_cast<int>(p.Y);
            event.m_leftDown = true;
            event.m_rightDown = type == wxEVT_RIGHT_DOWN;
            event.SetEventObject(chart);
            chart->GetEventHandler()->ProcessEvent(event);
        }
    }
    void Settle() {
        if (!doc.RecalcNeeded) return;
        doc.RecalcAll();
        doc.SetRecalcFlag(false);
    }
    std::vector<uint8_t> SettledImage() {
        doc.SetRecalcFlag();
        Settle();
        Paint();
        ModelImage(doc);
        return ModelImage(doc);
    }
    void ExpectImage(const std::vector<uint8_t>& image) {
        Settle();
        const std::vector<uint8_t> now = ModelImage(doc);
        const auto at = std::mismatch(now.begin(), now.end(), image.begin(), image.end());
        std::string around;
        char hex[8];
        for (auto it = at.first - std::min<std::ptrdiff_t>(at.first - now.begin(), 8); it != now.end() && it < at.first + 24; ++it) {
            std::snprintf(hex, sizeof hex, "%02x ", *it);
            around += hex;
        }
        around += " | ";
        for (auto it = at.second - std::min<std::ptrdiff_t>(at.second - image.begin(), 8); it != image.end() && it < at.second + 24; ++it) {
            std::snprintf(hex, sizeof hex, "%02x ", *it);
            around += hex;
        }
        EXPECT_TRUE(now == image) << "the stored image differs: " << now.size() << " bytes against " << image.size()
                                  << ", the first difference at " << (at.first - now.begin()) << ": " << around;
    }
    // One step more than before, and its undo gives the image back.
    void ExpectOneStepRestoring(const std::vector<uint8_t>& image) {
        ASSERT_EQ(doc.UndoStack.size(), undoBefore + 1);
        ASSERT_EQ(doc.Undo(), 1);
        ExpectImage(image);
        Paint();
    }
    int64_t Work(TimeValue a, TimeValue b) { return doc.DocCalendar.GetWorkTime(a, b); }
    CLink* LinkBetween(CTask* a, CTask* b) {
        for (CBaseData* d : sample->Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->Pred == a && l->Succ == b && !l->DeletedMark) return l;
        }
        return nullptr;
    }
    // A point of a link's line where no task is hit, so that the link is
    // what the mouse finds.
    PointF FreePointOn(PointF p1, PointF p2, CLink* link = nullptr) {
        for (int k = 1; k < 40; ++k) {
            const float f = static_cast<float>(k) / 40;
            const PointF p{p1.X + (p2.X - p1.X) * f, p1.Y + (p2.Y - p1.Y) * f};
            const CPlaceDiag::PointHit hit = chart->HitTestPoint(p.X, p.Y);
            if (hit.What == CPlaceDiag::PointHit::Link && (!link || hit.Object == link)) return p;
        }
        ADD_FAILURE() << "no free point on the link";
        return p1;
    }
    CScriptedKeyboardState keys;
    CProject* sample = nullptr;
    std::vector<CTask*> tasks;
    size_t undoBefore = 0;
};

}  // namespace lumora::test
