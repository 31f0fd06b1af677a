// The place diagram edited with the real mouse (see WindowHarness.h), on the
// sample shown as a place diagram over its places: a flowline's finish
// dragged a day later, a whole line moved to the next floor and a link
// drawn from one line's end to another line are each one undo step, and
// Ctrl+Z gives the saved file back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

constexpr int64_t kDay = 86400, kWorkDay = 8 * 3600;

// The saved document as this process writes it again at one pinned second:
// a save stamps its projects with the time it runs at, which is all two
// saves of the same document differ in.
std::vector<uint8_t> Bytes(const fs::path& file) {
    struct Pin {
        Pin() { TIME::SetFixedNow(TIME::MakeTime(2026, 12, 1, 9, 0)); }
        ~Pin() { TIME::SetFixedNow(0); }
    } pin;
    std::vector<uint8_t> out;
    auto doc = ReadDocument(file);
    if (doc) doc->SaveToMemory(out);
    return out;
}

// The sample with one view part: a place diagram over the places' table.
// `prepare` may change the document before it is written.
void WritePlaceDiagram(const fs::path& file, const std::function<void(CVexoDoc&)>& prepare = nullptr) {
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(StackTwoParts(*doc, DataType::Place, DataType::Task, 8));
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    ASSERT_TRUE(view);
    view->ViewPartCount = 1;
    view->PartTop = {5, 0, 0, 0, 0};
    view->PartHeight = {710, 0, 0, 0, 0};
    view->GetViewPart(0)->ViewKind = 8;
    if (prepare) prepare(*doc);
    ASSERT_TRUE(SaveDocument(*doc, file));
}

const FlowLine* LineOf(const std::vector<FlowLine>& lines, const std::wstring& name) {
    for (const FlowLine& l : lines)
        if (l.name == name) return &l;
    return nullptr;
}

// The point of a line at a share of its length.
Point Along(const FlowLine& l, double share) {
    return {static_cast<int>(std::lround(l.x1 + (l.x2 - l.x1) * share)),
            static_cast<int>(std::lround(l.y1 + (l.y2 - l.y1) * share))};
}

std::wstring PlaceCode(CTask* t) { return t && t->GetPlace() ? t->GetPlace()->Code : L""; }

CLink* SavedLink(CVexoDoc& doc, const std::wstring& pred, const std::wstring& succ) {
    for (CBaseData* d : doc.GetProject(0)->Links) {
        auto* l = static_cast<CLink*>(d);
        if (l->Pred && l->Succ && l->Pred->Name == pred && l->Succ->Name == succ) return l;
    }
    return nullptr;
}

bool WaitForSteps(Program& lumora, int undo) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lumora.State().undo != undo && std::chrono::steady_clock::now() < until) lumora.Sync();
    return lumora.State().undo == undo;
}

// One Ctrl+Z, then the file must be what it was.
void UndoGivesBack(Program& lumora, const fs::path& file, const std::vector<uint8_t>& original, const char* what) {
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, 0)) << what;
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> now = Bytes(file);
    EXPECT_FALSE(now.empty());
    EXPECT_TRUE(now == original) << what << ": one undo gives the saved file back";
}

class PlaceMouseWindow : public ::testing::Test {
protected:
    void SetUp() override { screen = std::make_unique<Screen>(1600, 1000); }
    std::unique_ptr<Screen> screen;
};

TEST_F(PlaceMouseWindow, AFinishAMoveToTheNextFloorAndALinkAreOneStepEach) {
    Program lumora(*screen, "place-mouse");
    const fs::path file = lumora.CopyOfSample();
    WritePlaceDiagram(file);
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_EQ(lumora.Part(0).kind, 8);
    // The file as this program writes it, to hold the undone ones against.
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> original = Bytes(file);
    lumora.Screenshot("place-mouse-0-start");

    // From Formwork A1's finish third, first straight down (which turns a
    // finish drag into a link from that end: the end itself is where the
    // line's own link leaves), then to Formwork B1's start third.
    std::vector<FlowLine> lines = lumora.Lines(0);
    const FlowLine* pred = LineOf(lines, L"Formwork A1");
    const FlowLine* succ = LineOf(lines, L"Formwork B1");
    ASSERT_TRUE(pred && succ);
    {
        auto doc = ReadDocument(file);
        ASSERT_EQ(SavedLink(*doc, L"Formwork A1", L"Formwork B1"), nullptr);
    }
    Image unlinked;
    {
        Screen& input = lumora.TheScreen();
        const Point from = Along(*pred, 0.75), to = Along(*succ, 0.2);
        unlinked = lumora.Screenshot("place-mouse-3-before");
        lumora.MoveTo(from);
        input.Press(1);
        lumora.Sync();
        for (int k = 1; k <= 2; ++k) {
            input.MoveTo({from.x, from.y + 4 * k});
            lumora.Sync();
        }
        for (int k = 1; k <= 8; ++k) {
            input.MoveTo({from.x + (to.x - from.x) * k / 8, from.y + 8 + (to.y - from.y - 8) * k / 8});
            lumora.Sync();
        }
        input.Release(1);
        lumora.Sync();
    }
    const Image linked = lumora.Screenshot("place-mouse-3-linked");
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "the link is one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        CLink* link = SavedLink(*doc, L"Formwork A1", L"Formwork B1");
        ASSERT_NE(link, nullptr) << "the drag added the link";
        EXPECT_EQ(link->Type, LinkType::FinishStart);
    }
    // The new link runs from A1's finish down to B1's start: the pixels
    // between them change.
    const Rect between{static_cast<int>(pred->x2) + 2, static_cast<int>(pred->y2) + 2,
                       static_cast<int>(succ->x1 - pred->x2) - 4, static_cast<int>(succ->y1 - pred->y2) - 4};
    EXPECT_GT(linked.CountDifferent(unlinked, between), 20) << "the chart draws the new link";
    UndoGivesBack(lumora, file, original, "link");

    // A task whose finish day is followed by a working day.
    std::wstring name;
    int64_t duration = 0;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        for (CBaseData* d : doc->GetProject(0)->Tasks) {
            auto* t = static_cast<CTask*>(d);
            CCalendar* cal = t->GetCalendar();
            const int64_t next = TIME::DayStart(t->Plan.Finish - 1) + kDay;
            if (cal && t->GetPlace() && t->GetDuration().Seconds >= 2 * kWorkDay &&
                cal->GetWorkTime(next, next + kDay) == kWorkDay && t->Plan.Finish - 1 >= TIME::DayStart(t->Plan.Finish - 1) + 3600) {
                name = t->Name;
                duration = t->GetDuration().Seconds;
                break;
            }
        }
    }
    ASSERT_FALSE(name.empty()) << "a task ends before a working day";
    lines = lumora.Lines(0);
    const FlowLine* line = LineOf(lines, name);
    ASSERT_NE(line, nullptr) << ToUtf8(name) << " is drawn";
    const Point from = Along(*line, 0.8);
    const int day = static_cast<int>(std::lround(lumora.XOf(0, line->finish + kDay) - lumora.XOf(0, line->finish)));
    ASSERT_GT(day, 10);
    lumora.Drag(from, {from.x + day, from.y}, 8);
    lumora.Screenshot("place-mouse-1-finish");
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "the finish drag is one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(TaskNamed(*doc, name)->GetDuration().Seconds, duration + kWorkDay) << "one working day longer";
    }
    UndoGivesBack(lumora, file, original, "finish");


    // Concrete B3, the last task of Building B's top floor, taken in its
    // middle and moved to the floor below, whose place chain it then ends.
    lines = lumora.Lines(0);
    line = LineOf(lines, L"Concrete B3");
    ASSERT_NE(line, nullptr);
    const Point middle = Along(*line, 0.5);
    const Row floor2 = lumora.Part(0).rows.at(6);
    lumora.Drag(middle, {middle.x, floor2.MidY()}, 6);
    lumora.Screenshot("place-mouse-2-moved");
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "the move is one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTask* t = TaskNamed(*doc, L"Concrete B3");
        EXPECT_EQ(PlaceCode(t), L"B2") << "the line went to the next floor";
        EXPECT_EQ(t->Plan.Start, line->start) << "straight down keeps the dates";
    }
    const FlowLine* moved = nullptr;
    lines = lumora.Lines(0);
    moved = LineOf(lines, L"Concrete B3");
    ASSERT_NE(moved, nullptr);
    EXPECT_GE(std::min(moved->y1, moved->y2), floor2.y - 1) << "drawn in Floor 2's row";
    EXPECT_LE(std::max(moved->y1, moved->y2), floor2.y + floor2.h + 1);
    UndoGivesBack(lumora, file, original, "move");

    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
