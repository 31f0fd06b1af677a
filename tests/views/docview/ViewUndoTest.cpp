// The document window's configuration as the document stores it: every
// change of its part stack is one undo step that undo and redo put back in
// the window, and the stored record reads back what was written.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GuiTestEnvironment.h"
#include "views/MouseEvents.h"
#include "document/SampleProject.h"
#include "document/Undo.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/options/ConfigFiles.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "views/ViewGlobals.h"
#include "views/docview/TimeDialogs.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridTableFixture.h"
#include "views/viewpart/VexoViewPart.h"
#include "DocumentImage.h"

namespace lumora::test {
namespace {

constexpr int kUndo = 57643, kRedo = 57644;
constexpr int kShowResources = 401, kShowProjects = 400;

// What a planner sees of the stack: the parts shown, top first, with their
// data types and heights, and the splitter.
struct Stack {
    int count = 0;
    std::vector<int> types, heights;
    int shownWindows = 0;
    int splitter = 0;
    bool operator==(const Stack&) const = default;
};

void PrintTo(const Stack& s, std::ostream* os) {
    *os << s.count << " parts, types";
    for (int t : s.types) *os << " " << t;
    *os << ", heights";
    for (int h : s.heights) *os << " " << h;
    *os << ", " << s.shownWindows << " windows shown, splitter " << s.splitter;
}

Stack StackOf(CVexoView& view) {
    Stack s;
    s.count = view.ViewPartCount;
    for (int k = 0; k < view.ViewPartCount; ++k) {
        s.types.push_back(view.GetViewPart(k)->DataType);
        s.heights.push_back(view.GetViewPart(k)->GetSize().y);
    }
    for (int k = 0; k < CVexoView::kMaxParts; ++k) {
        CVexoViewPart* part = view.GetViewPart(k);
        if (part->GetHandle() && part->IsShown()) ++s.shownWindows;
    }
    s.splitter = view.SplitterPos;
    return s;
}

struct ViewUndo : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        BuildSampleProject(doc);
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(900, 560));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(880, 500)));
        frame->Show();
        wxYield();
        // Three parts of three data types, each switched by its command.
        view->AddViewPart();
        view->AddViewPart();
        ASSERT_TRUE(view->GetViewPart(1)->RunPartCommand(kShowResources));
        ASSERT_TRUE(view->GetViewPart(2)->RunPartCommand(kShowProjects));
        view->EqualPartHeights();
        wxYield();
        doc.ClearUndoStack();
    }
    void TearDown() override {
        SetScreenScaleFactor(1.0f);
        frame->Destroy();
        wxYield();
    }
    int Bottom(int i) { return view->PartTop[static_cast<size_t>(i)] + view->PartHeight[static_cast<size_t>(i)]; }
    // A press on the divider below part i, moves to y and a release, as
    // the mouse sends them.
    void DragDivider(int i, int y) {
        const int from = Bottom(i);
        SendMouse(view, wxEVT_LEFT_DOWN, 100, from, true);
        for (int k = 1; k <= 4; ++k) SendMouse(view, wxEVT_MOTION, 100, from + (y - from) * k / 4, true);
        SendMouse(view, wxEVT_LEFT_UP, 100, y, false);
    }

    TableSettingsGuard settings;
    CVexoDoc doc;
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
};

struct StackChange {
    const char* name;
    std::function<void(ViewUndo&)> change;
    // What the stack is like before the change (none: the set-up's).
    std::function<void(ViewUndo&)> prepare;
};

void PrintTo(const StackChange& c, std::ostream* os) { *os << c.name; }

const StackChange kStackChanges[] = {
    {"adding a part", [](ViewUndo& f) { f.view->AddViewPart(); }, nullptr},
    {"removing part 1 of 3", [](ViewUndo& f) { f.view->RemoveViewPart(1); }, nullptr},
    {"swapping parts 0 and 2", [](ViewUndo& f) { f.view->SwapViewParts(0, 2); }, nullptr},
    {"resetting the layout", [](ViewUndo& f) { f.view->ResetLayout(); },
     [](ViewUndo& f) { f.view->SetSplitterPos(300); }},
    {"dragging a divider", [](ViewUndo& f) { f.DragDivider(0, f.Bottom(0) + 60); }, nullptr},
    {"dragging a part below its closing height", [](ViewUndo& f) { f.DragDivider(1, f.view->PartTop[1] + 30); }, nullptr},
    {"evening out heights by a double click",
     [](ViewUndo& f) { SendMouse(f.view, wxEVT_LEFT_DCLICK, 100, f.Bottom(0), false); },
     [](ViewUndo& f) {
         f.view->PartHeight[0] += 50;
         f.view->PartHeight[1] -= 50;
         f.view->LayoutDirty = true;
         f.view->RecalcLayout(1.0f);
     }},
    {"switching a part's data type", [](ViewUndo& f) { f.view->GetViewPart(0)->RunPartCommand(kShowResources); }, nullptr},
};

struct StackStep : ViewUndo, ::testing::WithParamInterface<StackChange> {};

TEST_P(StackStep, IsOneStepThatUndoAndRedoPutBack) {
    if (GetParam().prepare) GetParam().prepare(*this);
    wxYield();
    const Stack before = StackOf(*view);
    ASSERT_EQ(before.count, 3);
    GetParam().change(*this);
    wxYield();
    const Stack after = StackOf(*view);
    ASSERT_NE(after, before) << "the change shows";
    ASSERT_EQ(doc.UndoStack.size(), 1u) << "one step for the gesture";
    EXPECT_EQ(doc.UndoStack[0]->Kind, UndoKind::Views);
    EXPECT_EQ(doc.UndoStack[0]->Caption, L"Layout");

    ASSERT_TRUE(view->RunViewCommand(kUndo));
    wxYield();
    EXPECT_EQ(StackOf(*view), before);
    ASSERT_TRUE(view->RunViewCommand(kRedo));
    wxYield();
    EXPECT_EQ(StackOf(*view), after);
    // The window stays the document's view through both.
    ASSERT_EQ(doc.Views.size(), 1u);
    EXPECT_EQ(doc.Views[0]->GetViewName(), view->ViewName);
}

INSTANTIATE_TEST_SUITE_P(Changes, StackStep, ::testing::ValuesIn(kStackChanges));

// A move of the mouse over the stack that drags nothing records nothing.
TEST_F(ViewUndo, APressThatDragsNothingRecordsNoStep) {
    SendMouse(view, wxEVT_LEFT_DOWN, 100, Bottom(0), true);
    SendMouse(view, wxEVT_LEFT_UP, 100, Bottom(0), false);
    SendMouse(view, wxEVT_MOTION, 100, Bottom(0) + 40, false);
    EXPECT_TRUE(doc.UndoStack.empty());
}

// The document stores the window's configuration: saved, and opened again
// by a document that reads stored views, it comes back as it was.
TEST_F(ViewUndo, TheDocumentStoresTheWindowsConfiguration) {
    view->SwapViewParts(0, 1);
    view->ViewStrings = {{L"Filter", L"Floor 2"}};
    std::vector<uint8_t> bytes;
    test::SaveImage(doc, bytes);
    CVexoDoc::SetViewFactory(&CVexoView::MakeStoredView);
    CVexoDoc again;
    again.LoadFromMemory(bytes);
    CVexoDoc::SetViewFactory(nullptr);
    ASSERT_EQ(again.Views.size(), 1u);
    auto* stored = dynamic_cast<CVexoView*>(again.Views[0].get());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->ViewPartCount, 3);
    EXPECT_EQ(stored->GetViewPart(0)->DataType, 2);
    EXPECT_EQ(stored->GetViewPart(1)->DataType, 1);
    EXPECT_EQ(stored->GetViewPart(2)->DataType, 9);
    EXPECT_EQ(stored->ViewStrings, view->ViewStrings);
}

// --- The stored record ---

std::vector<uint8_t> Store(CVexoView& view, int revision) {
    CVexoArchive out;
    out.SetRevision(revision);
    out.LinkAllToSelf();
    view.SerializeView(out);
    return out.TakeBytes();
}

void Load(CVexoView& view, std::vector<uint8_t> bytes, int revision) {
    CVexoArchive in(std::move(bytes));
    in.SetRevision(revision);
    in.LinkAllToSelf();
    view.SerializeView(in);
}

struct StoredView : ::testing::Test {
    void TearDown() override { SetScreenScaleFactor(1.0f); }
};

TEST_F(StoredView, TheSplitterIsStoredInUnscaledPixelsFromRevision351) {
    struct Case {
        int revision;
        float storeScale, loadScale;
        int splitter, member, loaded;
    };
    const Case cases[] = {
        {406, 1.5f, 1.0f, 600, 600, 400},
        {406, 1.5f, 1.5f, 601, 600, 600},
        {406, 1.0f, 2.0f, 300, 300, 600},
        {350, 1.5f, 1.0f, 600, 600, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "revision " << c.revision << ", splitter " << c.splitter);
        SetScreenScaleFactor(c.storeScale);
        CVexoView source, target;
        source.SplitterPos = c.splitter;
        std::vector<uint8_t> bytes = Store(source, c.revision);
        // The member becomes what a load gives.
        EXPECT_EQ(source.SplitterPos, c.member);
        SetScreenScaleFactor(c.loadScale);
        Load(target, std::move(bytes), c.revision);
        EXPECT_EQ(target.SplitterPos, c.loaded);
    }
}

TEST_F(StoredView, ThePackedWordHoldsTheClientHeightAndTheUnit) {
    CVexoView source, target;
    source.LastClientHeight = 600;
    source.TimeUnit = 6;
    const std::vector<uint8_t> bytes = Store(source, 406);
    const uint8_t word[] = {0x58, 0x02, 0x06, 0x00};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(word), std::end(word)), bytes.end())
        << "0x00060258 in the record";
    Load(target, bytes, 406);
    EXPECT_EQ(target.LastClientHeight, 600);
    EXPECT_EQ(target.TimeUnit, 6);
    // A negative unit reads back with its sign.
    source.TimeUnit = -1;
    Load(target, Store(source, 406), 406);
    EXPECT_EQ(target.TimeUnit, -1);
    EXPECT_EQ(target.LastClientHeight, 600);
}

TEST_F(StoredView, NamedStringsAndTheBlocksOfLaterRevisions) {
    CVexoView source;
    source.ViewStrings = {{L"Filter", L"old"}, {L"Zone", L"North"}, {L"Filter", L"new"}};
    source.ViewTabColor = 4;
    source.KeepTimeRange = true;
    source.ViewStart = 1'700'000'000;
    source.ViewEnd = 1'710'000'000;
    source.NoteTexts[2] = L"{\\rtf1 Gr\u00fcn}";
    source.PrintZoom = 80.0f;
    source.PrintPartEdges = {1, 2, 3, 4, 5};

    // Loading: the later of two equal keys replaces the earlier and goes
    // to the end; a key the view held already is replaced too.
    CVexoView target;
    target.ViewStrings = {{L"Zone", L"South"}, {L"Kept", L"yes"}};
    Load(target, Store(source, 406), 406);
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"Kept", L"yes"}, {L"Zone", L"North"}, {L"Filter", L"new"}};
    EXPECT_EQ(target.ViewStrings, expected);
    EXPECT_EQ(target.ViewTabColor, 4);
    EXPECT_TRUE(target.KeepTimeRange);
    EXPECT_EQ(target.ViewStart, 1'700'000'000);
    EXPECT_EQ(target.ViewEnd, 1'710'000'000);
    EXPECT_EQ(target.NoteTexts[2], source.NoteTexts[2]);
    EXPECT_EQ(target.PrintZoom, 80.0f);
    EXPECT_EQ(target.PrintPartEdges, source.PrintPartEdges);
    EXPECT_TRUE(target.PageSetupLoaded);

    // A record of revision 300 has no block of revision 400 nor the range.
    CVexoView older;
    older.ViewStrings = {{L"Kept", L"yes"}};
    older.ViewTabColor = -1;
    Load(older, Store(source, 300), 300);
    EXPECT_EQ(older.ViewStrings, (std::vector<std::pair<std::wstring, std::wstring>>{{L"Kept", L"yes"}}));
    EXPECT_EQ(older.ViewTabColor, -1);
    EXPECT_FALSE(older.KeepTimeRange);
    EXPECT_EQ(older.ViewStart, 0);
    EXPECT_EQ(older.PrintZoom, 80.0f) << "the page block is older";
}

TEST_F(StoredView, CopyingAViewCopiesAllFivePartsAndABadCountIsRefused) {
    CVexoView source, target;
    source.ViewPartCount = 2;
    source.GetViewPart(1)->DataType = 3;
    source.GetViewPart(4)->DataType = 7;
    source.GetViewPart(4)->ViewKind = 8;
    source.PartHeight[4] = 77;
    target.LoadViewData(&source);
    EXPECT_EQ(target.ViewPartCount, 2);
    EXPECT_EQ(target.GetViewPart(1)->DataType, 3);
    EXPECT_EQ(target.GetViewPart(4)->DataType, 7) << "the hidden spare part too";
    EXPECT_EQ(target.GetViewPart(4)->ViewKind, 8);
    EXPECT_EQ(target.PartHeight[4], 77);

    // A stored area part reads as a task part; a count outside 1..5 is a
    // damaged record.
    source.GetViewPart(0)->DataType = 21;
    target.LoadViewData(&source);
    EXPECT_EQ(target.GetViewPart(0)->DataType, 1);
    for (int count : {0, 6}) {
        source.ViewPartCount = count;
        std::vector<uint8_t> bytes = Store(source, 406);
        CVexoView damaged;
        EXPECT_THROW(Load(damaged, bytes, 406), CArchiveException) << count;
        source.ViewPartCount = 2;
    }
}

// A visible-time preset sets the document calendar's week and drops its
// exception days, in one step that undo and redo put back.
TEST_F(ViewUndo, AVisibleTimePresetIsOneStepOfTheCalendar) {
    CCalendar& calendar = doc.DocCalendar;
    calendar.AddException(TIME::MakeTime(2026, 12, 24), TIME::MakeTime(2026, 12, 25) - 1, L"Christmas Eve");
    calendar.RecalcWorkTimes();
    const int64_t weekBefore = calendar.WorkWeek.Days[0].WorkSeconds;
    ASSERT_EQ(calendar.GetExceptionCount(), 1);
    doc.ClearUndoStack();

    const CVisibleTime preset{L"Early shift", 3, 6 * 3600, 14 * 3600};
    view->ApplyVisibleTime(preset);
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_EQ(doc.UndoStack[0]->Caption, L"Visible time");
    EXPECT_EQ(calendar.GetExceptionCount(), 0);
    for (int d = 1; d <= 7; ++d) {
        EXPECT_EQ(calendar.WorkWeek.Days[d].WorkSeconds, d <= 3 ? 8 * 3600 : 0) << d;
        if (d <= 3) {
            EXPECT_EQ(calendar.WorkWeek.Days[d].Start[0], 6 * 3600) << d;
        }
    }
    EXPECT_EQ(calendar.WorkWeek.Days[0].WorkSeconds, 3 * 8 * 3600);
    // The time axis counts the new working time.
    const TimeValue monday = TIME::MakeTime(2026, 12, 21);
    EXPECT_EQ(calendar.GetWorkTime(monday, monday + 7 * 86400), 3 * 8 * 3600);

    ASSERT_TRUE(view->RunViewCommand(kUndo));
    EXPECT_EQ(calendar.GetExceptionCount(), 1);
    EXPECT_EQ(calendar.WorkWeek.Days[0].WorkSeconds, weekBefore);
    EXPECT_EQ(calendar.GetWorkTime(monday, monday + 7 * 86400), weekBefore - 8 * 3600) << "Christmas Eve is off again";
    ASSERT_TRUE(view->RunViewCommand(kRedo));
    EXPECT_EQ(calendar.GetExceptionCount(), 0);
    EXPECT_EQ(calendar.WorkWeek.Days[0].WorkSeconds, 3 * 8 * 3600);
}

// The lines of the working-times dialog: "h:mm-h:mm" intervals, in order,
// at most four; an empty line is a day off.
TEST(WorkingTimeLines, ReadAndWriteADaysIntervals) {
    int32_t s[4] = {1, 1, 1, 1}, e[4] = {1, 1, 1, 1};
    ASSERT_TRUE(ParseDayIntervals(L" 8-12, 13:00-17:30 ", s, e));
    EXPECT_EQ(s[0], 8 * 3600);
    EXPECT_EQ(e[0], 12 * 3600);
    EXPECT_EQ(s[1], 13 * 3600);
    EXPECT_EQ(e[1], 17 * 3600 + 1800);
    EXPECT_EQ(s[2] + e[2] + s[3] + e[3], 0);
    EXPECT_EQ(FormatDayIntervals(s, e), L"08:00-12:00, 13:00-17:30");
    ASSERT_TRUE(ParseDayIntervals(L"", s, e));
    EXPECT_EQ(s[0] + e[0], 0);
    EXPECT_EQ(FormatDayIntervals(s, e), L"");
    ASSERT_TRUE(ParseDayIntervals(L"0:00-24:00", s, e));
    EXPECT_EQ(e[0], 86400);
    const int32_t start[4] = {0, 0, 0, 0}, stored[4] = {86399, 0, 0, 0};
    EXPECT_EQ(FormatDayIntervals(start, stored), L"00:00-24:00") << "a stored midnight";
    for (const wchar_t* bad : {L"12-8", L"8-12, 11-14", L"25:00-26:00", L"8:60-9", L"8-9,10-11,12-13,14-15,16-17", L"8",
                               L"eight-nine", L"8:00:00:00-9"}) {
        s[0] = 7;
        EXPECT_FALSE(ParseDayIntervals(bad, s, e)) << ToUtf8(bad);
        EXPECT_EQ(s[0], 7) << "a line that does not read changes nothing";
    }
}

}  // namespace
}  // namespace lumora::test
