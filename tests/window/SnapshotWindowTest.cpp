// The document's snapshots and new calendars in the real program, from the
// Project category: a snapshot is made under the date's name; after a new
// task a second one; choosing the first from the list brings the table and
// the chart back as they were, and deleting it makes the second current
// again. A new calendar named twice "Site" is "Site" and "Site (1)"; a name
// of blanks is told and adds nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int kOk = 5100;

bool WaitFor(const std::function<bool()>& done) { return WaitUntil(done); }

bool HasRow(Program& lumora, const std::wstring& name) {
    for (const Row& r : lumora.Part(0).rows)
        if (r.name == name) return true;
    return false;
}

int ColumnX(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c.x + c.w / 2;
    return -1;
}

// Chooses the entry of a ribbon list button by its place from the top (1:
// the first; the first Down lights it).
void ChooseFromList(Program& lumora, int button, int downs) {
    lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
    const RibbonElement list = lumora.RibbonButton(button);
    ASSERT_TRUE(list.enabled) << button;
    lumora.Click({list.rect.Right() - 4, list.rect.Bottom() - 4});
    ASSERT_TRUE(lumora.WaitForMenu()) << "the list of " << button;
    for (int k = 0; k < downs; ++k) lumora.Key("Down");
    lumora.Key("Return");
}

void NewSnapshot(Program& lumora) {
    lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
    const RibbonElement make = lumora.RibbonButton(33880);
    ASSERT_TRUE(make.enabled);
    lumora.Click(make.rect.Centre());
    // The name question proposes the date; Return takes it.
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the name question";
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true));
}

TEST(SnapshotWindow, ASnapshotChosenFromTheListBringsTheTableBackAndDeletingItRestoresItsNeighbour) {
    Screen screen(1600, 1000);
    Program lumora(screen, "snapshots");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo start = lumora.Part(0);
    const Rect table = start.rect;
    NewSnapshot(lumora);
    const Image first = lumora.Screenshot("snapshots-0-first");

    // A new task, then the second snapshot.
    PartInfo part = lumora.Part(0);
    const int nameX = ColumnX(part, 14);
    ASSERT_GT(nameX, 0);
    lumora.Click({nameX, part.rows.back().MidY() + part.rows.back().h});
    lumora.Type("Wall");
    lumora.Key("Return");
    ASSERT_TRUE(WaitFor([&] { return HasRow(lumora, L"Wall"); })) << "the new task";
    NewSnapshot(lumora);
    const Image second = lumora.Screenshot("snapshots-1-second");
    EXPECT_GT(second.CountDifferent(first, table), 50) << "the table shows the new task";

    // The first snapshot chosen: the table and the chart as they were.
    ChooseFromList(lumora, 13400, 1);
    ASSERT_TRUE(WaitFor([&] { return !HasRow(lumora, L"Wall"); })) << "the first snapshot holds no Wall";
    const Image restored = lumora.Screenshot("snapshots-2-first-chosen");
    EXPECT_LT(restored.CountDifferent(first, table), restored.CountDifferent(second, table))
        << "the table and chart look as when the first was made";

    // The current one deleted: its neighbour (the second) takes its place.
    ChooseFromList(lumora, 13500, 1);
    ASSERT_TRUE(WaitFor([&] { return HasRow(lumora, L"Wall"); })) << "the second snapshot is restored";
    lumora.Screenshot("snapshots-3-first-deleted");
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->Snapshots.size(), 1u);
    EXPECT_EQ(saved->CurrentSnapshot, 0);
    EXPECT_TRUE(TaskNamed(*saved, L"Wall"));
    lumora.Kill();
}

int CalendarsNamed(CVexoDoc& doc, const std::wstring& name) {
    int n = 0;
    for (CBaseData* d : doc.Calendars())
        if (static_cast<CCalendar*>(d)->Name == name) ++n;
    return n;
}

TEST(SnapshotWindow, ANewCalendarsNameInUseGetsItsNumberAndBlanksAreTold) {
    Screen screen(1600, 1000);
    Program lumora(screen, "calendar-names");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    auto makeCalendar = [&](const std::string& name) {
        lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
        const RibbonElement make = lumora.RibbonButton(34081);
        ASSERT_TRUE(make.enabled);
        lumora.Click(make.rect.Centre());
        ASSERT_TRUE(lumora.WaitForWindow("CFilterValueDlg"));
        lumora.Key("ctrl+a");
        lumora.Type(name);
        lumora.Key("Return");
    };
    for (int k = 0; k < 2; ++k) {
        makeCalendar("Site");
        ASSERT_TRUE(lumora.WaitForWindow("CCalendarTimesDlg"));
        auto ok = lumora.FindControl("CCalendarTimesDlg", kOk);
        ASSERT_TRUE(ok);
        lumora.Click(ok->rect.Centre());
        ASSERT_TRUE(WaitFor([&] { return !lumora.FindWindow("CCalendarTimesDlg"); }));
    }
    ASSERT_TRUE(WaitFor([&] { return lumora.State().undo == 2; })) << "one step each";
    const int steps = lumora.State().undo;
    makeCalendar("   ");
    auto told = lumora.WaitForWindow("MessageDialog");
    ASSERT_TRUE(told) << "a name of blanks is told";
    lumora.Screenshot("calendar-names-blanks");
    lumora.Key("Return");
    ASSERT_TRUE(WaitFor([&] { return !lumora.FindWindow("MessageDialog"); }));
    EXPECT_FALSE(lumora.FindWindow("CCalendarTimesDlg")) << "no calendar is made";
    EXPECT_EQ(lumora.State().undo, steps) << "no step for a refusal";
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(CalendarsNamed(*saved, L"Site"), 1);
    EXPECT_EQ(CalendarsNamed(*saved, L"Site (1)"), 1);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
