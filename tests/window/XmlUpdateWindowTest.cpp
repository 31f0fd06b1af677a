// A planner updates the open schedule from a project XML file in the real
// program: the application menu's Append list, the file dialog, one undo
// step; the report of what changed opens beside the frame, and a web
// address in it, clicked, goes to the desktop's opener as one argument.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test::window {
namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The exported file with the progress of the task whose name starts with
// `name` set to `percent`, and one task more, named `added`, before the end
// of the task list.
std::string Updated(std::string text, const std::string& name, int percent, const std::string& added) {
    const size_t at = text.find("<Name>" + name);
    EXPECT_NE(at, std::string::npos) << name;
    if (at == std::string::npos) return text;
    const size_t end = text.find("</Task>", at);
    const std::string open = "<PercentComplete>", close = "</PercentComplete>";
    const size_t p = text.find(open, at);
    if (p < end) {
        const size_t q = text.find(close, p);
        text.replace(p + open.size(), q - p - open.size(), std::to_string(percent));
    } else {
        // No progress yet: the export leaves the element out.
        text.insert(end, open + std::to_string(percent) + close);
    }
    const size_t tasksEnd = text.find("</Tasks>");
    EXPECT_NE(tasksEnd, std::string::npos);
    if (tasksEnd != std::string::npos)
        text.insert(tasksEnd, "<Task><UID>9001</UID><ID>9001</ID><Name>" + added + "</Name><Duration>PT16H0M0S</Duration></Task>\n");
    return text;
}

// The middle of the link-coloured pixels inside `r`: the text control
// paints a detected address blue.
std::optional<Point> LinkIn(const Image& shot, const Rect& r) {
    long sx = 0, sy = 0, n = 0;
    int firstY = -1;
    for (int y = r.y; y < r.Bottom(); ++y) {
        for (int x = r.x; x < r.Right(); ++x) {
            if (!shot.Has(x, y)) continue;
            const Rgb c = shot.At(x, y);
            // Blue, whatever the theme's shade: text and ground are grey.
            if (c.b < 150 || c.b < c.r + 80 || c.b < c.g + 50) continue;
            // One line of text: the first line the colour is on.
            if (firstY < 0) firstY = y;
            if (y > firstY + 12) continue;
            sx += x;
            sy += y;
            ++n;
        }
    }
    if (n < 10) return std::nullopt;
    return Point{static_cast<int>(sx / n), static_cast<int>(sy / n)};
}

TEST(XmlUpdateWindow, AProjectXmlUpdateFromTheMenuIsOneStepAndItsReportOpensBesideTheFrame) {
    Screen screen(1600, 1000);
    Program lumora(screen, "xmlupdate");
    // The desktop's opener: writes down its arguments, one a line.
    const fs::path bin = lumora.Root() / "bin";
    const fs::path opened = lumora.Root() / "opened.txt";
    fs::create_directories(bin);
    { std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << opened.string() << ".new' && mv '"
                                      << opened.string() << ".new' '" << opened.string() << "'\n"; }
    ::chmod((bin / "xdg-open").c_str(), 0755);
    const std::string path = bin.string() + ":" + std::getenv("PATH");
    ::setenv("PATH", path.c_str(), 1);

    lumora.SetSetting(L"EnableXMLUpdate", 1);
    const fs::path file = lumora.CopyOfSample();
    const fs::path xml = lumora.Root() / "exported.xml";
    const fs::path update = lumora.Root() / "update.xml";
    ASSERT_TRUE(lumora.Start(file));
    const size_t rowsBefore = lumora.Part(0).rows.size();

    ChooseFromMenu(lumora, L"Save As", L"MS Project XML");
    ChooseFile(lumora, xml, true, "xmlupdate-save-dialog");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(xml) && fs::file_size(xml) > 0; })) << "the export is written";
    const std::string address = "https://example.org/site-plan";
    const std::string added = "Survey " + address + " crane";
    { std::ofstream(update, std::ios::binary) << Updated(ReadAll(xml), "Concrete A1", 37, added); }
    const int undoBefore = lumora.State().undo;
    lumora.Screenshot("xmlupdate-before");

    ChooseFromMenu(lumora, L"Append", L"MS Project XML");
    ChooseFile(lumora, update, false, "xmlupdate-open-dialog", false);
    auto report = lumora.WaitForWindow("CVexoLicence", L"Changes to the schedule");
    if (!report) {
        lumora.Screenshot("xmlupdate-no-report");
        for (const WindowInfo& w : lumora.Windows())
            if (w.depth <= 1) ADD_FAILURE() << w.cls << " '" << ToUtf8(w.label) << "' " << ToUtf8(w.name);
    }
    ASSERT_TRUE(report) << "the report window";
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undoBefore + 1; })) << "one step";
    lumora.Sync();
    const Image shot = lumora.Screenshot("xmlupdate-report");

    // Beside the frame when the screen has room, else over its right edge.
    const Rect frame = lumora.MainWindow();
    report = lumora.FindWindow("CVexoLicence", L"Changes to the schedule");
    ASSERT_TRUE(report);
    if (frame.Right() + report->rect.w <= 1600) {
        EXPECT_GE(report->rect.x, frame.Right() - 2) << "right of the frame";
    } else {
        EXPECT_NEAR(report->rect.Right(), 1600, 12) << "at the screen's right edge";
    }
    EXPECT_GE(report->rect.y, frame.y - 40);

    // The lines: the new progress of the changed task, and the task added.
    const Rect within = report->rect;
    auto text = lumora.FindWindow("wxTextCtrl", {}, [&](const WindowInfo& w) { return w.rect.Inside(within); });
    ASSERT_TRUE(text) << "the report's text";
    const std::string lines = ToUtf8(text->value);
    EXPECT_NE(lines.find("Concrete A1"), std::string::npos) << lines;
    EXPECT_NE(lines.find("= 37"), std::string::npos) << lines;
    EXPECT_NE(lines.find(added + ": Added"), std::string::npos) << lines;

    // The chart shows the new task's row with its bar.
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).rows.size() == rowsBefore + 1; })) << "a row more";
    const Bar bar = lumora.BarOf(FromUtf8(added));
    EXPECT_GT(bar.x1 - bar.x0, 3.0f) << "the new task's bar";

    // A click on the address: the opener gets it, as its one argument.
    const std::optional<Point> link = LinkIn(shot, text->rect);
    ASSERT_TRUE(link) << "an address drawn as a link";
    lumora.Click(*link);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(opened); })) << "the opener ran";
    EXPECT_EQ(ReadAll(opened), address + "\n");
    lumora.Screenshot("xmlupdate-link");

    // The ribbon's Undo, the report still open beside: the schedule as it
    // was, the saved file too.
    const RibbonElement undo = lumora.RibbonButton(57643);
    ASSERT_TRUE(undo.enabled);
    lumora.Click({undo.rect.x + 8, undo.rect.y + undo.rect.h / 2});
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undoBefore; }));
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    CProject* p = saved->GetProject(0);
    for (int i = 0; i < p->Tasks.GetSize(); ++i) {
        const auto* t = AsTask(p->Tasks.GetAt(i));
        EXPECT_EQ(TaskName(*t).find(L"Survey"), std::wstring::npos) << "the added task is gone";
    }
    EXPECT_EQ(lumora.Part(0).rows.size(), rowsBefore);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
