// Drags on the sample project's tasks in a chart beside a stand-in table,
// with the keyboard scripted and the clock pinned to the sample's first
// morning.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "GanttFixture.h"
#include "document/SampleProject.h"
#include "platform/gui/KeyboardState.h"

namespace lumora::test {

class GanttDragTest : public GanttTest {
protected:
    void SetUp() override {
        GanttTest::SetUp();
        SetKeyboardState(&keys);
        // The run starts a project without a fixed start at its status date,
        // which a new project takes from the clock: pin both to the sample's
        // first morning, so that the plan lies in the view.
        const TimeValue firstMorning = TIME::MakeTime(2026, 11, 2, 8);
        TIME::SetFixedNow(firstMorning);
        doc.GetProject(0)->StatusTime = firstMorning;
        BuildSampleProject(doc);
        sample = doc.GetProject(0);
        for (int i = 0; i < sample->Tasks.GetSize(); ++i) {
            auto* t = static_cast<CTask*>(sample->Tasks.GetAt(i));
            if (!t->GetFirstChildTask()) tasks.push_back(t);
        }
        ASSERT_GE(tasks.size(), 3u);
        table.Objects.assign(tasks.begin(), tasks.end());
        view.Start = TIME::MakeTime(2026, 11, 2, 0);
        view.End = TIME::MakeTime(2026, 11, 30, 0);
        chart->SnapStep = 28800;
        Paint();
        undoBefore = doc.UndoStack.size();
    }
    void TearDown() override {
        SetKeyboardState(nullptr);
        TIME::SetFixedNow(0);
        GanttTest::TearDown();
    }
    float Mid(int row) { return static_cast<float>(RowTop(row)) + 10; }
    float StartX(CTask* t) { return chart->TimeToX(t->GetStartConstraintTime()); }
    float FinishX(CTask* t) { return chart->TimeToX(t->GetFinishConstraintTime()); }
    // Press, the first move (always skipped), the moves, release.
    void Drag(float x, float y, std::initializer_list<float> moves) {
        chart->MouseMove(x, y, false);
        chart->MouseDown(x, y);
        chart->MouseMove(x, y, true);
        for (float m : moves) chart->MouseMove(m, y, true);
        chart->MouseUp(moves.size() ? *(moves.end() - 1) : x, y);
    }
    // What a drag can change: every task's dates, constraints and progress,
    // and the calendar's exception days.
    std::vector<TimeValue> Schedule() {
        std::vector<TimeValue> v;
        for (int i = 0; i < sample->Tasks.GetSize(); ++i) {
            auto* t = static_cast<CTask*>(sample->Tasks.GetAt(i));
            for (TimeValue x : {t->Plan.Start, t->Plan.Finish, static_cast<TimeValue>(t->Plan.Dur), t->ReadAct().Start,
                                t->ReadAct().Finish, t->ActMoment, t->MustStart, t->MustFinish, t->StartNoEarlier,
                                t->StartNoLater, t->FinishNoEarlier, t->FinishNoLater})
                v.push_back(x);
        }
        CCalendar* cal = doc.Calendars().GetCalendar(0);
        for (int i = 0; i < cal->GetExceptionCount(); ++i) {
            v.push_back(cal->GetException(i).StartDate);
            v.push_back(cal->GetException(i).FinishDate);
        }
        return v;
    }
    // What the main frame does after a change or an undo: the run the
    // document asks for.
    void Settle() {
        if (!doc.RecalcNeeded) return;
        doc.RecalcAll();
        doc.SetRecalcFlag(false);
    }
    // The stored image of the settled document, as a drag finds it. The
    // first store fills in the resources' capacities from their unit hours,
    // as every save does; the image is the one a second save writes.
    std::vector<uint8_t> SettledImage() {
        doc.SetRecalcFlag();
        Settle();
        Paint();
        ModelImage(doc);
        return ModelImage(doc);
    }
    // One undo step more than before, and undoing it gives the schedule and
    // the document's stored image back.
    void ExpectOneStepRestoring(const std::vector<TimeValue>& before, const std::vector<uint8_t>& image) {
        ASSERT_EQ(doc.UndoStack.size(), undoBefore + 1);
        ASSERT_EQ(doc.Undo(), 1);
        ExpectImage(image);
        EXPECT_TRUE(Schedule() == before) << "undo does not give the schedule before the drag back";
    }
    void ExpectImage(const std::vector<uint8_t>& image) {
        Settle();
        const std::vector<uint8_t> now = ModelImage(doc);
        const auto at = std::mismatch(now.begin(), now.end(), image.begin(), image.end());
        EXPECT_TRUE(now == image) << "undo does not give the stored image back: " << now.size() << " bytes against "
                                  << image.size() << ", the first difference at " << (at.first - now.begin());
    }
    CScriptedKeyboardState keys;
    CProject* sample = nullptr;
    std::vector<CTask*> tasks;
    size_t undoBefore = 0;
};

}  // namespace lumora::test
