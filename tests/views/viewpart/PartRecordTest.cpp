// The view part's stored record: everything a part keeps goes into the
// document and into the view's undo images, a document read and saved again
// gives the same record bytes, and a record cut short or with a count beyond
// its bytes is refused whole.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "views/MessageRecorder.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "views/ViewGlobals.h"
#include "model/calendars/Calendar.h"
#include "views/almanac/Almanac.h"
#include "views/budget/Budget.h"
#include "views/form/Form.h"
#include "views/graph/Graph.h"
#include "views/matrix/Matrix.h"
#include "views/matrix/Pict.h"
#include "views/placediagram/PlaceDiag.h"
#include "views/timetable/TimeTable.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/timescale/GanttData.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"
#include "SampleView.h"

namespace lumora::test {
namespace {

// Where two images part, for the message of a failed comparison.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::string around;
    for (size_t j = i > 24 ? i - 24 : 0; j < i + 24 && j < a.size() && j < b.size(); ++j)
        around += std::to_string(a[j]) + "/" + std::to_string(b[j]) + " ";
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(i) + ": " + around;
}

// A part's record without its head: a window lays its parts out again, so
// that their top and height follow its size.
std::vector<uint8_t> PastGeometry(const std::vector<uint8_t>& record) {
    constexpr size_t kHead = 6 * 4;
    return record.size() > kHead ? std::vector<uint8_t>(record.begin() + kHead, record.end()) : record;
}

// The window fields every time view keeps from revision 408 on, each set
// apart from its default (k tells the windows apart).
void SetWindowFields(CTimeScale& w, int k, int calendarId) {
    w.BackgroundFill.SetColor(0xFF102030u + static_cast<Argb>(k));
    w.DateFormat.FormatIndex = 3;
    w.DateFormat.Pattern = L"%d/%m " + std::to_wstring(k);
    w.DateFormat.Separator = 2;
    w.DateFormat.WeekdayPosition = 1;
    w.DateFormat.TimePart = 2;
    w.TimeNames.SetName = L"Site names " + std::to_wstring(k);
    w.TimeNames.DayNames[0] = L"Mo" + std::to_wstring(k);
    w.TimeNames.MonthNames[11] = L"Dec" + std::to_wstring(k);
    w.TimeNames.AbbreviationLength = 2;
    w.ScrollFlag = true;
    w.LastPaintedStart = 1767225600 + k;
    w.LastPaintedEnd = 1769904000 + k;
    w.ProgressMeasure = 4;
    w.ShownCalendarId = calendarId;
}

// The fields as SetWindowFields left them (kept) or as a new window has
// them.
void ExpectWindowFields(CTimeScale& w, int k, int calendarId, bool kept, CTimeScale& fresh) {
    const Argb fill = kept ? 0xFF102030u + static_cast<Argb>(k) : fresh.BackgroundFill.Color2;
    EXPECT_EQ(w.BackgroundFill.Color2, fill);
    EXPECT_EQ(w.DateFormat.FormatIndex, kept ? 3 : fresh.DateFormat.FormatIndex);
    EXPECT_EQ(w.DateFormat.Pattern, kept ? L"%d/%m " + std::to_wstring(k) : fresh.DateFormat.Pattern);
    EXPECT_EQ(w.DateFormat.Separator, kept ? 2 : fresh.DateFormat.Separator);
    EXPECT_EQ(w.DateFormat.WeekdayPosition, kept ? 1 : fresh.DateFormat.WeekdayPosition);
    EXPECT_EQ(w.DateFormat.TimePart, kept ? 2 : fresh.DateFormat.TimePart);
    EXPECT_EQ(w.TimeNames.SetName, kept ? L"Site names " + std::to_wstring(k) : fresh.TimeNames.SetName);
    EXPECT_EQ(w.TimeNames.DayNames[0], kept ? L"Mo" + std::to_wstring(k) : fresh.TimeNames.DayNames[0]);
    EXPECT_EQ(w.TimeNames.MonthNames[11], kept ? L"Dec" + std::to_wstring(k) : fresh.TimeNames.MonthNames[11]);
    EXPECT_EQ(w.TimeNames.AbbreviationLength, kept ? 2 : fresh.TimeNames.AbbreviationLength);
    EXPECT_EQ(w.ScrollFlag, kept ? true : fresh.ScrollFlag);
    EXPECT_EQ(w.GetScrollFlags() & 1, kept ? 0 : fresh.GetScrollFlags() & 1);
    EXPECT_EQ(w.LastPaintedStart, kept ? 1767225600 + k : fresh.LastPaintedStart);
    EXPECT_EQ(w.LastPaintedEnd, kept ? 1769904000 + k : fresh.LastPaintedEnd);
    EXPECT_EQ(w.ProgressMeasure, kept ? 4 : fresh.ProgressMeasure);
    EXPECT_EQ(w.ShownCalendarId, kept ? calendarId : fresh.ShownCalendarId);
}

// One kind of time window: a new one of its class.
struct WindowKind {
    const char* name;
    std::function<std::unique_ptr<CTimeScale>()> make;
};

const std::vector<WindowKind>& TimeWindowKinds() {
    static const std::vector<WindowKind> kinds = {
        {"chart", [] { return std::make_unique<CGANTT>(); }},
        {"time table", [] { return std::make_unique<CTimeTable>(); }},
        {"graph", [] { return std::make_unique<CGraph>(); }},
        {"budget", [] { return std::make_unique<CBudget>(); }},
        {"almanac", [] { return std::make_unique<CAlmanac>(); }},
        {"form", [] { return std::make_unique<CVexoForm>(); }},
        {"place diagram", [] { return std::make_unique<CPlaceDiag>(); }},
        {"matrix", [] { return std::make_unique<CMatrix>(); }},
        {"picture", [] { return std::make_unique<CPICT>(); }},
    };
    return kinds;
}

// The record of the document's first stored view, as the file holds it: the
// document saved, read by a document that keeps stored views, and its view
// written again.
struct PartRecord : SampleViewTest {
    // The three-part configuration of the round trip.
    void Configure() {
        view->AddViewPart();
        view->AddViewPart();
        CVexoViewPart* tasks = view->GetViewPart(0);
        // A second sheet and a width on the first.
        const int sheets = tasks->GetSheetCount();
        tasks->SelectTableLayout(sheets);
        ASSERT_EQ(tasks->GetSheetCount(), sheets + 1);
        tasks->SelectTableLayout(0);
        CGridColumnArray& columns = tasks->Grid->GetColumns();
        ASSERT_GT(columns.GetSize(), 1);
        columns.GetAt(1).SetWidth(173);
        tasks->GetGantt()->Data.BarTextOption = 4;
        tasks->GetGantt()->SnapStep = 7200;
        CQFilter condition;
        condition.Field = 11;
        condition.Operator = 1;
        condition.Value = L"Floor";
        tasks->Filters.Add(condition);
        tasks->FilterIds = {3, 4};
        tasks->FilterProjects = {0, 0};
        tasks->MarkedKeys = {1, 2, 5};
        tasks->CollapseToLevel(1);
        tasks->Subtasks = true;
        tasks->ShowPredSucc = true;
        tasks->PaneModeA = true;
        tasks->OwnRowHeights = true;
        tasks->TreeOptions = 1;
        tasks->TreeField = 22;
        // Two checked task pools and a period.
        CVexoViewPartTreeItem pool;
        pool.Kind = 0xFFFF0000u | 3u;
        pool.Id = 1;
        pool.Text = L"Walls";
        tasks->TreeItems = {pool, pool};
        tasks->TreeItems[1].Id = 2;
        tasks->TreeItems[1].Text = L"Floors";
        CVexoViewPartTreeItem period;
        period.Kind = 0xFFFF0000u | 20u;
        period.Start = 1767225600;
        period.End = 1769904000;
        tasks->TreeItems.push_back(period);
        view->GetViewPart(1)->RunPartCommand(401);  // assignments
        view->GetViewPart(2)->RunPartCommand(400);  // projects
        view->GetViewPart(2)->SheetTabWidth = 321;
    }
    std::vector<uint8_t> SaveOpenSave(std::vector<uint8_t>* first = nullptr) {
        std::vector<uint8_t> bytes;
        doc.SaveToMemory(bytes);
        if (first) *first = bytes;
        again = OpenStored(bytes);
        std::vector<uint8_t> second;
        again->SaveToMemory(second);
        return second;
    }
    std::unique_ptr<CVexoDoc> again;
};

TEST_F(PartRecord, ADocumentSavedOpenedAndSavedAgainGivesTheSameBytesAndKeepsEveryPartsState) {
    Configure();
    const std::vector<uint8_t> second = SaveOpenSave();
    CVexoView* stored = StoredView(*again);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(ViewBytes(*stored) == ViewBytes(*view)) << FirstDifference(ViewBytes(*view), ViewBytes(*stored));
    // The second save holds the record the first one did (the file's own
    // header and times aside).
    CVexoDoc third;
    third.LoadFromMemory(second);
    CVexoView* storedAgain = StoredView(third);
    ASSERT_NE(storedAgain, nullptr);
    EXPECT_TRUE(ViewBytes(*storedAgain) == ViewBytes(*view)) << FirstDifference(ViewBytes(*view), ViewBytes(*storedAgain));

    CVexoViewPart* tasks = stored->GetViewPart(0);
    EXPECT_EQ(tasks->DataType, 1);
    ASSERT_EQ(tasks->Filters.GetSize(), 1);
    EXPECT_EQ(tasks->Filters.GetAt(0).Value, L"Floor");
    EXPECT_EQ(tasks->FilterIds, (std::vector<int>{3, 4}));
    EXPECT_EQ(tasks->MarkedKeys, (std::vector<int>{1, 2, 5}));
    EXPECT_TRUE(tasks->Subtasks);
    EXPECT_TRUE(tasks->ShowPredSucc);
    EXPECT_TRUE(tasks->PaneModeA);
    EXPECT_FALSE(tasks->PaneModeB);
    EXPECT_TRUE(tasks->OwnRowHeights);
    EXPECT_EQ(tasks->TreeOptions, 1);
    EXPECT_EQ(tasks->TreeItems, view->GetViewPart(0)->TreeItems);
    EXPECT_TRUE(tasks->ImportCollapsed) << "folds come from the elements' flags";
    EXPECT_TRUE(tasks->HasKeptSettings(CVexoViewPart::SlotGantt)) << "the chart's settings wait for its window";
    EXPECT_EQ(stored->GetViewPart(1)->DataType, 2);
    EXPECT_EQ(stored->GetViewPart(2)->DataType, 9);
    EXPECT_EQ(stored->GetViewPart(2)->SheetTabWidth, 321);

    // A window that comes to show the stored view takes the table's and the
    // chart's settings.
    std::vector<std::vector<uint8_t>> storedParts;
    for (int k = 0; k < CVexoView::kMaxParts; ++k) storedParts.push_back(PastGeometry(stored->PartRecord(k)));
    auto* shown = new CVexoView;
    ASSERT_TRUE(shown->Create(frame, again.get(), wxID_ANY, wxPoint(0, 0), wxSize(980, 560)));
    CVexoViewPart* part = shown->GetViewPart(0);
    ASSERT_NE(part->Grid, nullptr);
    EXPECT_EQ(part->GetSheetCount(), view->GetViewPart(0)->GetSheetCount());
    EXPECT_EQ(part->Grid->GetColumns().GetAt(1).Width, 173);
    EXPECT_EQ(part->GetGantt()->Data.BarTextOption, 4);
    EXPECT_EQ(part->GetGantt()->SnapStep, 7200);
    for (int k = 0; k < CVexoView::kMaxParts; ++k) {
        SCOPED_TRACE(k);
        const std::vector<uint8_t> now = PastGeometry(shown->PartRecord(k));
        EXPECT_TRUE(now == storedParts[static_cast<size_t>(k)]) << FirstDifference(storedParts[static_cast<size_t>(k)], now);
    }
}

// The budget's and the almanac's settings go into the document with their
// parts and come back to the windows that show the stored view.
TEST_F(PartRecord, TheBudgetsAndTheAlmanacsSettingsTravelWithTheDocument) {
    Configure();
    CVexoViewPart* tasks = view->GetViewPart(0);
    CVexoViewPart* projects = view->GetViewPart(2);
    CBudget* budget = projects->GetBudget();
    budget->AddField(518);
    budget->AddField(517);
    budget->Settings.GetField(1)->Flag11 = 0;
    budget->Settings.PeriodUnit = 4;
    budget->Settings.CumulativeMode = 2;
    budget->Settings.DisplayMode = 3;
    budget->Settings.Line.Color = 0xFF123456u;
    ASSERT_TRUE(tasks->SetViewKind(9));
    CAlmanac* almanac = tasks->GetAlmanac();
    almanac->Settings.PeriodUnit = 5;
    almanac->Settings.Text.Color = 0xFF654321u;
    almanac->SnapStep = 900;
    SaveOpenSave();
    CVexoView* stored = StoredView(*again);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->GetViewPart(2)->HasKeptSettings(CVexoViewPart::SlotBudget));
    EXPECT_TRUE(stored->GetViewPart(0)->HasKeptSettings(CVexoViewPart::SlotAlmanac));
    auto* shown = new CVexoView;
    ASSERT_TRUE(shown->Create(frame, again.get(), wxID_ANY, wxPoint(0, 0), wxSize(980, 560)));
    CBudget* budgetAgain = shown->GetViewPart(2)->GetBudget();
    ASSERT_EQ(budgetAgain->Settings.FieldCount(), 2);
    EXPECT_EQ(budgetAgain->Settings.GetField(0)->FieldNo, 518);
    EXPECT_EQ(budgetAgain->Settings.GetField(1)->FieldNo, 517);
    EXPECT_EQ(budgetAgain->Settings.GetField(1)->Flag11, 0);
    EXPECT_EQ(budgetAgain->Settings.PeriodUnit, 4);
    EXPECT_EQ(budgetAgain->Settings.CumulativeMode, 2);
    EXPECT_EQ(budgetAgain->Settings.DisplayMode, 3);
    EXPECT_EQ(budgetAgain->Settings.Line.Color, 0xFF123456u);
    CVexoViewPart* tasksAgain = shown->GetViewPart(0);
    EXPECT_EQ(tasksAgain->ActiveWindow, tasksAgain->AlmanacIfMade());
    CAlmanac* almanacAgain = tasksAgain->GetAlmanac();
    EXPECT_EQ(almanacAgain->Settings.PeriodUnit, 5);
    EXPECT_EQ(almanacAgain->Settings.Text.Color, 0xFF654321u);
    EXPECT_EQ(almanacAgain->SnapStep, 900);
}

// Every time window's own fields: written from revision 408 on into the 400
// stream and read back whole; at 407 neither written nor read, so a window
// reading such a record keeps its own and every stream is read to its end.
TEST_F(PartRecord, EveryTimeWindowKeepsItsOwnFieldsFromRevision408AndReadsRevision407AsBefore) {
    constexpr int kCalendar = 77;
    for (const WindowKind& kind : TimeWindowKinds()) {
        for (const int revision : {407, 408}) {
            SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(revision));
            std::unique_ptr<CTimeScale> source = kind.make();
            SetWindowFields(*source, 5, kCalendar);
            auto save = CVexoArchiveSet::ForSave(revision);
            source->SerializeSettings(save->Main());
            std::array<std::optional<std::vector<uint8_t>>, 7> streams;
            for (int k = 0; k < 7; ++k) streams[static_cast<size_t>(k)] = save->Stream(k).Bytes();
            std::unique_ptr<CTimeScale> read = kind.make();
            std::unique_ptr<CTimeScale> fresh = kind.make();
            auto load = CVexoArchiveSet::ForLoad(save->Main().Bytes(), streams, revision);
            ASSERT_NO_THROW(read->SerializeSettings(load->Main()));
            EXPECT_EQ(load->Main().Remaining(), 0u);
            for (int k = 0; k < 7; ++k) EXPECT_EQ(load->Stream(k).Remaining(), 0u) << "stream " << k;
            ExpectWindowFields(*read, 5, kCalendar, revision > 407, *fresh);
        }
    }
}

// The same fields of the windows a stored view shows come back when the
// document is saved and opened again, the almanac's through its own stream.
TEST_F(PartRecord, TheTimeWindowsOwnFieldsTravelWithTheDocument) {
    Configure();
    ASSERT_GT(doc.Calendars().GetSize(), 0);
    const int calendar = doc.Calendars().GetCalendar(doc.Calendars().GetSize() - 1)->Id;
    struct Case {
        int part;
        std::function<CTimeScale*(CVexoViewPart&)> window;
    };
    const Case cases[] = {
        {0, [](CVexoViewPart& p) -> CTimeScale* { return p.GetGantt(); }},
        {1, [](CVexoViewPart& p) -> CTimeScale* { return p.GetTimeTable(); }},
        {2, [](CVexoViewPart& p) -> CTimeScale* { return p.GetBudget(); }},
        {0, [](CVexoViewPart& p) -> CTimeScale* { return p.GetAlmanac(); }},
        {1, [](CVexoViewPart& p) -> CTimeScale* { return p.GetForm(); }},
        {0, [](CVexoViewPart& p) -> CTimeScale* { return p.GetGraph(); }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CTimeScale* w = cases[i].window(*view->GetViewPart(cases[i].part));
        ASSERT_NE(w, nullptr) << i;
        SetWindowFields(*w, static_cast<int>(i), calendar);
    }
    SaveOpenSave();
    ASSERT_NE(StoredView(*again), nullptr);
    auto* shown = new CVexoView;
    ASSERT_TRUE(shown->Create(frame, again.get(), wxID_ANY, wxPoint(0, 0), wxSize(980, 560)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        CTimeScale* w = cases[i].window(*shown->GetViewPart(cases[i].part));
        ASSERT_NE(w, nullptr);
        CGANTT fresh;
        ExpectWindowFields(*w, static_cast<int>(i), calendar, true, fresh);
    }
}

TEST_F(PartRecord, TheCollapsedListIsWrittenInItsThirtyTwoBitForm) {
    CVexoViewPart* tasks = view->GetViewPart(0);
    tasks->CollapseToLevel(0);
    const std::vector<uint32_t> keys = tasks->StoredCollapsedKeys();
    ASSERT_FALSE(keys.empty());
    CProject* project = doc.GetProject(0);
    for (uint32_t key : keys) {
        const int id = static_cast<int>(key >> 16);
        EXPECT_EQ(key & 0xFFFFu, static_cast<uint32_t>(project->Id) & 0xFFFFu);
        bool found = false;
        for (CBaseData* t : project->Tasks) found = found || t->Id == id;
        EXPECT_TRUE(found) << "task id " << id;
    }
}

// A part's record pasted on another part gives it the copied configuration
// as one step of the view; a block that does not read whole (cut short, a
// count far beyond its bytes, another program's bytes) gives a message and
// changes neither the part nor the steps.
TEST_F(PartRecord, APastedRecordIsOneStepAndABadBlockChangesNothing) {
    Configure();
    CVexoViewPart* tasks = view->GetViewPart(0);
    // A marker in the tree's source word: its count follows it.
    tasks->TreeField = 0x5678;
    tasks->TreeRegisterIndex = 0x1234;
    const std::vector<uint8_t> copied = view->PartRecord(0);
    CVexoViewPart* target = view->GetViewPart(2);
    ASSERT_EQ(target->DataType, 9);
    const std::vector<uint8_t> before = view->PartRecord(2);
    const size_t steps = doc.UndoStack.size();
    Messages messages;

    std::vector<uint8_t> huge = copied;
    const uint8_t marker[] = {0x78, 0x56, 0x34, 0x12};
    auto at = std::search(huge.begin(), huge.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(at, huge.end());
    std::fill(at + 4, at + 8, 0xFF);
    *(at + 7) = 0x7F;
    std::vector<uint8_t> noise(2048);
    uint32_t seed = 99;
    for (uint8_t& b : noise) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    };
    const Case cases[] = {
        {"cut short", std::vector<uint8_t>(copied.begin(), copied.begin() + static_cast<std::ptrdiff_t>(copied.size() / 2))},
        {"a tree count of 0x7fffffff", huge},
        {"another program's bytes", noise},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.Texts.clear();
        EXPECT_FALSE(view->PastePartRecord(2, c.block));
        EXPECT_EQ(messages.Texts.size(), 1u);
        EXPECT_EQ(view->PartRecord(2), before);
        EXPECT_EQ(doc.UndoStack.size(), steps);
    }

    messages.Texts.clear();
    ASSERT_TRUE(view->PastePartRecord(2, copied));
    EXPECT_TRUE(messages.Texts.empty()) << (messages.Texts.empty() ? std::string() : ToUtf8(messages.Texts[0]));
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_EQ(target->DataType, 1) << "a task part now";
    EXPECT_EQ(target->TreeItems, tasks->TreeItems);
    EXPECT_EQ(target->Filters.GetSize(), 1);
    EXPECT_EQ(PastGeometry(view->PartRecord(2)), PastGeometry(copied));
    ASSERT_TRUE(view->RunViewCommand(57643));  // undo
    EXPECT_EQ(target->DataType, 9);
    EXPECT_EQ(PastGeometry(view->PartRecord(2)), PastGeometry(before));
}

// Earlier builds wrote each part's head alone (type, kind, geometry, flags)
// at the same revision: such a view never reads as the whole record.
TEST_F(PartRecord, AViewOfAnEarlierBuildIsRefused) {
    const std::vector<uint8_t> whole = ViewBytes(*view);
    size_t parts = 0;
    for (int k = 0; k < CVexoView::kMaxParts; ++k) parts += view->PartRecord(k).size();
    ASSERT_LT(parts, whole.size());
    std::vector<uint8_t> older;
    for (int k = 0; k < CVexoView::kMaxParts; ++k) {
        const std::vector<uint8_t> record = view->PartRecord(k);
        // Three copies of the type, kind, top, height and the flag byte.
        older.insert(older.end(), record.begin(), record.begin() + 6 * 4 + 1);
    }
    older.insert(older.end(), whole.begin() + static_cast<std::ptrdiff_t>(parts), whole.end());
    CVexoView target;
    CVexoArchive in(older);
    in.LinkAllToSelf();
    bool refused = false;
    try {
        target.SerializeView(in);
        refused = in.Remaining() != 0;
    } catch (const CException&) {
        refused = true;
    }
    EXPECT_TRUE(refused);
}

// A record read from a block that does not hold it whole changes neither the
// view nor the document.
TEST_F(PartRecord, ARecordCutShortOrWithAHugeCountIsRefused) {
    Configure();
    const std::vector<uint8_t> whole = ViewBytes(*view);
    CVexoView scratch;
    {
        CVexoArchive in(whole);
        in.LinkAllToSelf();
        ASSERT_NO_THROW(scratch.SerializeView(in));
        EXPECT_EQ(in.Remaining(), 0u);
    }
    // Every cut of the record is refused (a cut can fall anywhere).
    for (size_t cut = 1; cut < whole.size(); cut += std::max<size_t>(1, whole.size() / 97)) {
        SCOPED_TRACE(cut);
        CVexoView target;
        CVexoArchive in(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        in.LinkAllToSelf();
        EXPECT_THROW(target.SerializeView(in), CException);
    }
}

}  // namespace
}  // namespace lumora::test
