// The status bar on a screen 1280 pixels wide: every element stands whole
// on one row, at the start and after the view and table commands that
// change the bar's texts; letting go of the zoom slider's thumb moves the
// view's range to where the thumb stands; the status date keeps the old
// one as the previous when the previous progress is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <functional>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "WaitUntil.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

// The bar's own elements (separators too) as the probe lists them.
std::vector<WindowInfo> BarElements(Program& lumora, Rect& bar) {
    const std::vector<WindowInfo> windows = lumora.Windows();
    int depth = -1;
    for (const WindowInfo& w : windows)
        if (w.cls == "CVexoStatusBar") bar = w.rect, depth = w.depth;
    std::vector<WindowInfo> elements;
    for (const WindowInfo& w : windows)
        if (depth >= 0 && w.depth == depth + 1 && w.rect.Overlaps(bar)) elements.push_back(w);
    return elements;
}

TEST(StatusBarWindow, At1280PixelsEveryElementStandsWholeOnOneRowAfterTheViewAndTableCommands) {
    Screen screen(1280, 800);
    Program lumora(screen, "status-1280");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    auto button = [&](const std::wstring& label) {
        const auto b = lumora.FindWindow("wxButton", label);
        EXPECT_TRUE(b) << ToUtf8(label);
        return b ? b->rect.Centre() : Point{0, 0};
    };
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"start", [] {}},
        {"1/2x", [&] { lumora.Click(button(L"1/2x")); }},
        {"2x", [&] { lumora.Click(button(L"2x")); }},
        {"whole project", [&] { lumora.Click(button(L"Whole project")); }},
        {"a week's step",
         [&] {
             lumora.Click(button(L"Step"));
             ASSERT_TRUE(lumora.WaitForMenu());
             for (int k = 0; k < 6; ++k) lumora.Key("Down");
             lumora.Key("Return");
         }},
        {"cells selected",
         [&] {
             const PartInfo part = lumora.Part(0);
             const Row row = lumora.RowOf(L"Formwork A1");
             ASSERT_GT(part.columns.size(), 2u);
             lumora.Click({part.columns[2].x + part.columns[2].w / 2, row.MidY()});
             for (int k = 0; k < 3; ++k) lumora.Key("shift+Down");
             const auto count = lumora.FindWindow("wxTextCtrl", {}, [](const WindowInfo& w) { return w.tip == L"Count"; });
             ASSERT_TRUE(count);
             EXPECT_EQ(count->value, L"4") << "four cells selected";
         }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        Rect bar;
        const std::vector<WindowInfo> elements = BarElements(lumora, bar);
        lumora.Screenshot("status-1280-" + name);
        ASSERT_GT(bar.w, 0);
        EXPECT_EQ(bar.w, 1280);
        // Twenty-five elements of the table, none hidden or dropped.
        EXPECT_EQ(elements.size(), 25u);
        for (size_t i = 0; i < elements.size(); ++i) {
            const WindowInfo& e = elements[i];
            const std::string what = e.cls + " '" + ToUtf8(e.label) + "'";
            EXPECT_TRUE(e.rect.Inside(bar)) << what << " at " << e.rect.x << "," << e.rect.y;
            EXPECT_LT(std::abs(e.rect.Centre().y - bar.Centre().y), 4) << what << " on another row";
            EXPECT_EQ(ToUtf8(e.label).find("\xE2\x80\xA6"), std::string::npos) << what << " shortened";
            for (size_t j = i + 1; j < elements.size(); ++j)
                EXPECT_FALSE(e.rect.Overlaps(elements[j].rect)) << what << " and " << ToUtf8(elements[j].label);
        }
        EXPECT_LT(bar.h, 2 * 24) << "one row high";
        // Each box tells its label while its caption has no room.
        for (const wchar_t* label : {L"Value", L"Count", L"Average", L"Sum", L"Code", L"Name"})
            EXPECT_TRUE(lumora.FindWindow("wxTextCtrl", {}, [&](const WindowInfo& w) { return w.tip == label; }))
                << ToUtf8(label);
    }
    // The view commands changed the document's view: it is saved, so that
    // the close asks nothing.
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
}

// The current cell's text shows whole in the Value box on one row of the
// bar, also on a screen 1024 pixels wide ("Formwork A1" read "Formwo", and
// the bar took two rows); the project's code and name stay whole beside it.
TEST(StatusBarWindow, TheValueBoxShowsTheCurrentCellWholeOnOneRow) {
    for (const auto& [width, height] : {std::pair{1024, 700}, std::pair{1280, 800}, std::pair{1920, 1080}}) {
        const std::string size = std::to_string(width);
        SCOPED_TRACE(size);
        Screen screen(width, height);
        Program lumora(screen, "status-value-" + size);
        ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
        const PartInfo part = lumora.Part(0);
        const auto name = std::find_if(part.columns.begin(), part.columns.end(), [](const Column& c) { return c.field == 14; });
        ASSERT_NE(name, part.columns.end()) << "the name column";
        lumora.Click({name->x + name->w / 2, lumora.RowOf(L"Formwork A1").MidY()});
        std::map<std::string, std::pair<int, int>> boxes;
        ASSERT_TRUE(WaitUntil([&] {
            boxes.clear();
            for (const std::string& line : lumora.Ask("statusboxes")) {
                std::istringstream in(line);
                std::string word, value;
                int text = 0, room = 0;
                in >> word >> std::quoted(value) >> text >> room;
                if (word == "statusbox") boxes[value] = {text, room};
            }
            return boxes.count("Formwork A1") > 0;
        })) << "the Value box shows the cell";
        lumora.Screenshot("status-value-" + size);
        for (const char* text : {"Formwork A1", "SAMPLE", "Two buildings"}) {
            ASSERT_TRUE(boxes.count(text)) << text;
            EXPECT_LE(boxes[text].first, boxes[text].second) << "the box cuts \"" << text << "\"";
        }
        Rect bar;
        const std::vector<WindowInfo> elements = BarElements(lumora, bar);
        // The table's twenty-five elements, with the captions where they
        // have room.
        EXPECT_EQ(std::count_if(elements.begin(), elements.end(), [](const WindowInfo& w) { return w.cls != "wxStaticText"; }),
                  25);
        EXPECT_LT(bar.h, 2 * 24) << "one row high";
        for (const WindowInfo& e : elements) {
            EXPECT_TRUE(e.rect.Inside(bar)) << e.cls << " '" << ToUtf8(e.label) << "'";
            EXPECT_LT(std::abs(e.rect.Centre().y - bar.Centre().y), 4) << e.cls << " '" << ToUtf8(e.label) << "' on another row";
        }
        lumora.Kill();
    }
}

// The columns that a box's text darkens, first to last (inside its border).
std::pair<int, int> InkColumns(const Image& shot, const Rect& box) {
    int first = -1, last = -1;
    for (int x = box.x + 2; x < box.Right() - 2; ++x)
        for (int y = box.y + 2; y < box.Bottom() - 2; ++y) {
            const Rgb c = shot.At(x, y);
            if (c.r + c.g + c.b >= 300) continue;
            if (first < 0) first = x;
            last = x;
            break;
        }
    return {first, last};
}

// The project's code shows whole in its box: typed as the project's name
// too, the wider name box shows the same letters, as wide.
TEST(StatusBarWindow, TheProjectsCodeShowsWholeInItsBox) {
    Screen screen(1280, 800);
    Program lumora(screen, "status-code-whole");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    auto box = [&](const wchar_t* tip) {
        const auto b = lumora.FindWindow("wxTextCtrl", {}, [&](const WindowInfo& w) { return w.tip == tip; });
        EXPECT_TRUE(b) << ToUtf8(tip);
        return b ? *b : WindowInfo{};
    };
    ASSERT_EQ(box(L"Code").value, L"SAMPLE");
    lumora.Click(box(L"Name").rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type("SAMPLE");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return box(L"Name").value == L"SAMPLE"; }));
    // The cursor goes back to the table, out of the name box.
    const PartInfo part = lumora.Part(0);
    lumora.Click({part.grid.x + part.grid.w / 2, lumora.RowOf(L"Formwork A1").MidY()});
    lumora.Sync();
    const Image shot = lumora.Screenshot("status-code-whole");
    const auto [codeFirst, codeLast] = InkColumns(shot, box(L"Code").rect);
    const auto [nameFirst, nameLast] = InkColumns(shot, box(L"Name").rect);
    ASSERT_GT(codeFirst, 0);
    ASSERT_GT(nameFirst, 0);
    EXPECT_NEAR(codeLast - codeFirst, nameLast - nameFirst, 1) << "the code's letters as wide as the name's";
    lumora.Kill();
}

// The thumb is let go twice, at two places: each time the range keeps the
// span the drag gave it and its start goes where the thumb stands. The
// sample is shorter than a year, so the slider measures against a year:
// its range is twice that with a fifth of it on either side, and a step of
// the thumb moves the start by 2.4 years over the slider's range.
TEST(StatusBarWindow, LettingGoOfTheZoomSliderMovesTheRangeToTheThumbAndKeepsItsSpan) {
    Screen screen(1280, 800);
    Program lumora(screen, "status-slider-release");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    auto slider = [&] {
        const auto s = lumora.FindWindow("wxSlider");
        EXPECT_TRUE(s);
        return s ? *s : WindowInfo{};
    };
    const WindowInfo bar = slider();
    ASSERT_GT(bar.rect.w, 16);
    auto thumbAt = [&](int value) { return bar.rect.x + 8 + (bar.rect.w - 16) * value / 100; };
    struct Release {
        Program::Range range;
        int value = 0;
    };
    // Drags the thumb by `dx` and waits for the release to move the start.
    auto dragBy = [&](int dx) {
        const Program::Range before = lumora.ViewRange();
        const int x = thumbAt(std::stoi(ToUtf8(slider().value)));
        lumora.Drag({x, bar.rect.Centre().y}, {x + dx, bar.rect.Centre().y}, 8);
        EXPECT_TRUE(WaitUntil([&] { return lumora.ViewRange().start != before.start; }))
            << "the release moved the range's start";
        lumora.Sync();
        return Release{lumora.ViewRange(), std::stoi(ToUtf8(slider().value))};
    };
    const Program::Range first = lumora.ViewRange();
    ASSERT_GT(first.Span(), 0);
    const Release left = dragBy(-40);
    lumora.Screenshot("status-slider-release-left");
    EXPECT_GT(left.range.Span(), first.Span()) << "the drag lengthened the span";
    const Release right = dragBy(25);
    lumora.Screenshot("status-slider-release-right");
    ASSERT_GT(right.value, left.value);
    EXPECT_LT(right.range.Span(), left.range.Span()) << "the drag shortened the span";
    // Further right, earlier: the start moves back by 2.4 years a hundredth.
    const int64_t year = 31536000;
    const int64_t moved = 24 * year / 10 * (right.value - left.value) / 100;
    EXPECT_NEAR(static_cast<double>(left.range.start - right.range.start), static_cast<double>(moved), 2.0);
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
}

// With the previous progress kept, the status date button makes the old
// status date the previous one, each task keeping its progress point at
// it, in the one step of the new date; the file keeps both.
TEST(StatusBarWindow, WithThePreviousProgressKeptTheStatusDateKeepsTheOldOneAsThePrevious) {
    Screen screen(1280, 800);
    Program lumora(screen, "status-previous-progress");
    lumora.SetSetting(L"PreviousProgress", 1);
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    TimeValue old = 0;
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved && saved->GetProject(0));
        old = saved->GetProject(0)->StatusTime;
        ASSERT_GT(old, 0);
        ASSERT_EQ(saved->GetProject(0)->PreviousStatusTime(), 0);
    }
    // The second of the two buttons that show dates: the status date.
    std::vector<WindowInfo> dates;
    for (const WindowInfo& w : lumora.Windows()) {
        const std::wstring& t = w.label;
        if (w.cls == "wxButton" && !t.empty() && std::iswdigit(t[0]) && std::count(t.begin(), t.end(), L'.') == 2)
            dates.push_back(w);
    }
    ASSERT_EQ(dates.size(), 2u);
    std::sort(dates.begin(), dates.end(), [](const WindowInfo& a, const WindowInfo& b) { return a.rect.x < b.rect.x; });
    const int undo = lumora.State().undo;
    lumora.Click(dates[1].rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("wxDialog", L"Status date"));
    for (int k = 0; k < 2; ++k) lumora.Key("Right");
    lumora.Key("Return");
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "one step";
    lumora.Screenshot("status-previous-progress");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved && saved->GetProject(0));
    CProject* project = saved->GetProject(0);
    EXPECT_GT(project->StatusTime, old);
    EXPECT_EQ(project->PreviousStatusTime(), old);
    int kept = 0;
    for (int i = 0; i < project->Tasks.GetSize(); ++i)
        if (auto* task = dynamic_cast<CTask*>(project->Tasks.GetAt(i)); task && task->PrevProgress > 0) ++kept;
    EXPECT_GT(kept, 0) << "the tasks keep their progress points";
}

}  // namespace
}  // namespace lumora::test::window
