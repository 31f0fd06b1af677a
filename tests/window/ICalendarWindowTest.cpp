// A planner hands the tasks to a calendar program and takes a calendar's
// events back in the real program: the application menu's Save As list
// writes the sample as an iCalendar file through the file dialog; the Open
// list reads a calendar file as tasks under one parent, shown in the table
// and as bars in the Gantt chart, as one step that one Ctrl+Z takes back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test::window {
namespace {

struct Event {
    const wchar_t* name;
    int day, from, to;  // December 2026, hours: within the sample's shown weeks
};
const Event kEvents[] = {{L"Site meeting", 15, 8, 10}, {L"Crane inspection", 16, 12, 16}, {L"Handover walk", 17, 9, 15}};

std::string CalendarText() {
    std::ostringstream s;
    s << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Site office//EN\r\n";
    int uid = 0;
    for (const Event& e : kEvents) {
        char line[160];
        std::snprintf(line, sizeof line, "BEGIN:VEVENT\r\nUID:%d@site\r\nDTSTART:202612%02dT%02d0000\r\nDTEND:202612%02dT%02d0000\r\n",
                      ++uid, e.day, e.from, e.day, e.to);
        s << line << "SUMMARY:" << ToUtf8(e.name) << "\r\nATTENDEE;CN=Site crew:mailto:crew@site.example\r\nEND:VEVENT\r\n";
    }
    s << "END:VCALENDAR\r\n";
    return s.str();
}

std::optional<Row> FindRow(const PartInfo& p, const std::wstring& name) {
    for (const Row& r : p.rows)
        if (r.name == name) return r;
    return std::nullopt;
}

std::optional<Bar> FindBar(const PartInfo& p, const Row& row) {
    for (const Bar& b : p.bars)
        if (b.row == row.index) return b;
    return std::nullopt;
}

TEST(ICalendarWindow, TasksGoOutAsEventsAndEventsComeBackAsTasksInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "icalendar");
    const fs::path file = lumora.CopyOfSample();
    const fs::path exported = lumora.Root() / "exported.ics";
    const fs::path events = lumora.Root() / "site-events.ics";
    {
        std::ofstream out(events, std::ios::binary);
        out << CalendarText();
    }
    ASSERT_TRUE(lumora.Start(file));
    const int undoBefore = lumora.State().undo;
    const int rowsBefore = lumora.Part(0).rowCount;

    // Save As, iCalendar: an event per task.
    ChooseFromMenu(lumora, L"Save As", L"iCalendar");
    ChooseFile(lumora, exported, true, "icalendar-save-dialog");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(exported) && fs::file_size(exported) > 0; })) << "the export is written";
    {
        std::ifstream in(exported, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        size_t count = 0;
        for (size_t at = 0; (at = text.find("BEGIN:VEVENT\r\n", at)) != std::string::npos; ++at) ++count;
        EXPECT_EQ(count, 18u) << "the sample's tasks";
        EXPECT_NE(text.find("SUMMARY:Concrete A1\r\n"), std::string::npos);
        EXPECT_NE(text.find("END:VCALENDAR\r\n"), std::string::npos) << "complete";
    }
    EXPECT_EQ(lumora.State().undo, undoBefore) << "an export is no step";

    // Open, iCalendar: one step, a parent named after the file with a task
    // per event in the table and a bar per event in the chart.
    ChooseFromMenu(lumora, L"Open", L"iCalendar");
    ChooseFile(lumora, events, false, "icalendar-open-dialog");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undoBefore + 1; })) << "one step";
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).rowCount >= rowsBefore + 4; })) << "the events' rows";
    lumora.Sync();
    PartInfo part = lumora.Part(0);
    lumora.Screenshot("icalendar-imported");
    EXPECT_TRUE(FindRow(part, FromUtf8(events.string()))) << "the parent row";
    for (const Event& e : kEvents) {
        SCOPED_TRACE(ToUtf8(e.name));
        const std::optional<Row> row = FindRow(part, e.name);
        ASSERT_TRUE(row) << "a row in the table";
        const std::optional<Bar> bar = FindBar(part, *row);
        ASSERT_TRUE(bar) << "a bar in the chart";
        EXPECT_EQ(bar->start, TIME::MakeTime(2026, 12, e.day, e.from));
        EXPECT_EQ(bar->finish, TIME::MakeTime(2026, 12, e.day, e.to));
        EXPECT_GT(bar->x1 - bar->x0, 1.0f);
        EXPECT_GE(bar->x0, part.chart.x) << "on the chart";
        EXPECT_LE(bar->x1, part.chart.x + part.chart.w);
        EXPECT_NEAR(bar->MidY(), row->MidY(), row->h) << "on its row";
    }

    // One Ctrl+Z: the events are gone.
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undoBefore; }));
    lumora.Sync();
    part = lumora.Part(0);
    lumora.Screenshot("icalendar-undone");
    EXPECT_FALSE(FindRow(part, FromUtf8(events.string())));
    for (const Event& e : kEvents) EXPECT_FALSE(FindRow(part, e.name)) << ToUtf8(e.name);
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetProject(0)->Tasks.GetSize(), 18);
}

}  // namespace
}  // namespace lumora::test::window
