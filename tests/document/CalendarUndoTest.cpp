// Undo and redo give every task and assignment the calendar it had: random
// gestures on a site whose calendars are not numbered in list order (a new
// calendar goes in by its name), saves among them, then undo of them all
// saves the bytes of the first save, and redo of them all those of the
// last.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

#include "SampleProject.h"
#include "UndoFixture.h"
#include "model/records/EditCommit.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

class CalendarUndoTest : public DocumentTest {
public:
    // A sample site, loaded as a file is opened.
    void Open() {
        if (docPtr) frame.Detach(*docPtr);
        docPtr = std::make_unique<CVexoDoc>();
        CVexoDoc built;
        BuildSampleProject(built);
        std::vector<uint8_t> bytes;
        built.SaveToMemory(bytes);
        docPtr->LoadFromMemory(bytes);
        ASSERT_TRUE(docPtr->LoadAccepted);
        frame.Attach(*docPtr);
    }
    void TearDown() override {
        if (docPtr) frame.Detach(*docPtr);
        docPtr.reset();
        DocumentTest::TearDown();
    }
    CProject& project() { return *docPtr->GetProject(0); }
    // As the ribbon's New Calendar makes one: in by its name.
    CCalendar* NewCalendar(const std::wstring& name) {
        CVexoDoc& doc = *docPtr;
        CCalArray& list = doc.Calendars();
        CEditCommit step(&doc);
        step.Collection(&list);
        auto* c = static_cast<CCalendar*>(list.NewElement());
        c->AddException(TIME::MakeTime(2026, 11, 11), 0, L"Day off");
        c->BuildExceptionIndex();
        std::wstring text = name;
        c->SetFieldText(10, text);
        list.InsertNamed(c, nullptr, nullptr, false);
        doc.SetRecalcFlag();
        step.Push(34548);
        return c;
    }
    // The bytes a save writes of the document as read back, without the
    // marks of who changed what, which no undo gives back.
    static DocumentImage Saved(CVexoDoc& doc) {
        for (CBaseData* p : doc.Projects()) {
            static_cast<CProject*>(p)->SummaryTask.ChangedBy = std::wstring();
            for (CBaseData* d : static_cast<CProject*>(p)->Tasks) static_cast<CTask*>(d)->ChangedBy = std::wstring();
        }
        return Canonical(doc);
    }
    // Where two images first differ, as text, for the failure message.
    static std::string FirstDifference(const DocumentImage& a, const DocumentImage& b) {
        for (size_t k = 0; k < a.size(); ++k) {
            if (a[k] == b[k]) continue;
            size_t at = 0;
            while (at < a[k].size() && at < b[k].size() && a[k][at] == b[k][at]) ++at;
            auto around = [at](const std::vector<uint8_t>& v) {
                std::string t;
                for (size_t i = at >= 60 ? at - 60 : 0; i < at + 60 && i < v.size(); ++i)
                    t += v[i] >= 32 && v[i] < 127 ? static_cast<char>(v[i]) : '.';
                return t;
            };
            return "stream " + std::to_string(k) + " at " + std::to_string(at) + ":\n" + around(a[k]) + "\n" + around(b[k]);
        }
        return "the same";
    }
    // The calendar of every task and assignment, by its name.
    std::vector<std::wstring> CalendarNames() {
        std::vector<std::wstring> names;
        for (CBaseData* d : project().Tasks) names.push_back(d->GetCalendar()->Name);
        for (CBaseData* d : project().Assignments) names.push_back(d->GetCalendar()->Name);
        return names;
    }
    PinnedClock clock;
    UndoOptions options{200};
    FrameStandIn frame;
    std::unique_ptr<CVexoDoc> docPtr;
};

TEST_F(CalendarUndoTest, UndoingRandomGesturesGivesEveryCalendarBack) {
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        Open();
        CVexoDoc& doc = *docPtr;
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const int tasks = project().Tasks.GetSize();
        auto task = [&] { return project().Tasks.GetTask(pick(tasks)); };
        const DocumentImage first = Saved(doc);
        const std::vector<std::wstring> firstNames = CalendarNames();
        const size_t stepsBefore = doc.UndoCaptions().size();
        const std::vector<std::function<void()>> gestures = {
            // A new calendar that sorts before the others.
            [&] { NewCalendar(Format(L"A site %d", pick(1000))); },
            // Task Calendar on a few rows.
            [&] {
                CCalendar* c = doc.Calendars().GetCalendar(pick(doc.Calendars().GetSize()));
                CEditCommit step(&doc);
                std::vector<CTask*> rows;
                for (int k = 1 + pick(4); k > 0; --k) rows.push_back(task());
                for (CTask* t : rows) {
                    step.Object(t);
                    t->ForEachAssignment([&](CRes* r) { step.Object(r); });
                }
                for (CTask* t : rows) t->TakeCalendar(c);
                step.Push(34079);
            },
            // A bar dragged in the place diagram: the tasks' collection.
            [&] {
                CTask* t = task();
                CEditCommit step(&doc);
                step.Collection(&project().Tasks);
                t->SetStart(t->GetStart(false) + 86400 * (1 + pick(5)));
                step.Push(-1);
            },
            // A typed duration.
            [&] {
                CTask* t = task();
                CEditCommit step(&doc);
                step.Field(t, TaskField::PlanDur);
                std::wstring text = Format(L"%d", 1 + pick(6));
                t->SetFieldText(TaskField::PlanDur, text);
                step.Push(-1);
            },
            // An assignment's own calendar.
            [&] {
                auto* r = static_cast<CRes*>(project().Assignments.GetAt(pick(project().Assignments.GetSize())));
                CEditCommit step(&doc);
                step.Object(r);
                r->SetCalendarPtr(doc.Calendars().GetCalendar(pick(doc.Calendars().GetSize())));
                step.Push(-1);
            },
            // A whole-document step.
            [&] {
                CEditCommit step(&doc);
                step.Document();
                task()->Name += L" x";
                step.Push(-1);
            },
            // A save (an autosave, say) between the gestures.
            [&] {
                std::vector<uint8_t> bytes;
                doc.SaveToMemory(bytes);
            },
        };
        // The calendars of every task and assignment after each step.
        std::vector<std::vector<std::wstring>> history = {firstNames};
        auto run = [&](size_t k) {
            gestures[k]();
            if (doc.UndoCaptions().size() - stepsBefore > history.size() - 1) history.push_back(CalendarNames());
        };
        // A calendar that goes in before the others, the rows given it,
        // and a save that numbers the calendars for the file; then any.
        run(0);
        run(1);
        run(6);
        for (int g = 0; g < 30; ++g) run(static_cast<size_t>(pick(static_cast<int>(gestures.size()))));
        const int steps = static_cast<int>(doc.UndoCaptions().size() - stepsBefore);
        ASSERT_GT(steps, 15);
        ASSERT_EQ(history.size(), static_cast<size_t>(steps) + 1);
        const DocumentImage last = Saved(doc);
        const std::vector<std::wstring> lastNames = CalendarNames();
        int undos = 0;
        while (doc.Undo() == 1) {
            ++undos;
            ASSERT_LE(undos, steps);
            EXPECT_EQ(CalendarNames(), history[static_cast<size_t>(steps - undos)]) << "undo " << undos;
        }
        EXPECT_EQ(undos, steps);
        EXPECT_EQ(CalendarNames(), firstNames);
        const DocumentImage undone = Saved(doc);
        EXPECT_TRUE(undone == first) << FirstDifference(undone, first);
        int redos = 0;
        while (doc.Redo() == 1) {
            ++redos;
            ASSERT_LE(redos, steps);
            EXPECT_EQ(CalendarNames(), history[static_cast<size_t>(redos)]) << "redo " << redos;
        }
        EXPECT_EQ(redos, steps);
        EXPECT_EQ(CalendarNames(), lastNames);
        const DocumentImage redone = Saved(doc);
        EXPECT_TRUE(redone == last) << FirstDifference(redone, last);
    }
}

}  // namespace
}  // namespace lumora::test
