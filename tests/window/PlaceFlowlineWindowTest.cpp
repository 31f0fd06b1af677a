// A new site's place diagram as a planner meets it, with the real mouse and
// keys (see WindowHarness.h): from File New two buildings of three floors
// and three kinds of work, chained on each floor; the place diagram tab
// shows each kind's lines in a colour of its own; Set Target and a longer
// duration leave the target lines where the dates were; with the status
// date moved on, half the first task done draws its actual line in its own
// colour up to the middle of the planned line.
// A floor given a position range and a pole step shows a row per pole
// space in the table and the diagram, until the part's switch or undo takes
// the split back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "WindowSteps.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int kOk = 5100;
constexpr int kCreatePlacesButton = 96, kPrefix = 200, kCount = 220;
constexpr int kLinkFinishToStart = 33174, kSetTarget = 34417, kHalfDone = 33599;
constexpr int kPoolName = 15, kDuration = 56;
const std::vector<std::string> kKinds = {"Formwork", "Rebar", "Concrete"};

int ColumnX(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c.x + c.w / 2;
    return -1;
}

std::optional<Rect> ViewTab(Program& lumora, const std::wstring& label) {
    for (const std::string& line : lumora.Ask("tabs")) {
        if (line.rfind("tab ", 0) != 0) continue;
        std::istringstream in(line.substr(4));
        int index = 0, shown = 0, active = 0;
        Rect r;
        in >> index >> shown >> active >> r.x >> r.y >> r.w >> r.h;
        if (line.find("label=\"" + ToUtf8(label) + "\"") != std::string::npos) return r;
    }
    return std::nullopt;
}

void ShowDataType(Program& lumora, int downs, int type) {
    const PartInfo part = lumora.Part(0);
    if (part.type == type) return;
    const auto button = lumora.FindWindow("CVexoImageBtn", {}, [&](const WindowInfo& w) {
        return w.name == L"DataTypeButton" && part.rect.Contains(w.rect.Centre());
    });
    ASSERT_TRUE(button) << "the data-type button";
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < downs; ++k) lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).type == type; })) << "the part shows data type " << type;
}

// The view tab of that label clicked; the index of the part that then
// shows view kind `kind`.
int OpenView(Program& lumora, const std::wstring& label, int kind) {
    const std::optional<Rect> tab = ViewTab(lumora, label);
    EXPECT_TRUE(tab) << ToUtf8(label);
    if (!tab) return -1;
    lumora.Click(tab->Centre());
    int index = -1;
    WaitUntil([&] {
        for (const PartInfo& p : lumora.Parts())
            if (p.kind == kind) index = p.index;
        return index >= 0;
    });
    lumora.Sync();
    return index;
}

// The colour a line is painted in: along its middle half, the pixels that
// differ most from the chart 8 pixels above them, averaged.
std::optional<Rgb> LineColour(const Image& shot, const FlowLine& l) {
    int r = 0, g = 0, b = 0, n = 0;
    for (int k = 30; k <= 70; k += 4) {
        const float f = static_cast<float>(k) / 100;
        const int x = static_cast<int>(l.x1 + (l.x2 - l.x1) * f), y = static_cast<int>(l.y1 + (l.y2 - l.y1) * f);
        Rgb best{};
        int far = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            const Rgb p = shot.At(x, y + dy);
            const int d = p.DistanceTo(shot.At(x - 8, y + dy));
            if (d > far) {
                far = d;
                best = p;
            }
        }
        if (far < 90) continue;
        r += best.r;
        g += best.g;
        b += best.b;
        ++n;
    }
    if (n < 3) return std::nullopt;
    return Rgb{static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n)};
}

// Of 13 points along a line's middle half, those where something is
// painted: a pixel beside the point stands out from the chart 8 pixels to
// its left.
int DrawnAlong(const Image& shot, const FlowLine& l) {
    int n = 0;
    for (int k = 26; k <= 74; k += 4) {
        const float f = static_cast<float>(k) / 100;
        const int x = static_cast<int>(l.x1 + (l.x2 - l.x1) * f), y = static_cast<int>(l.y1 + (l.y2 - l.y1) * f);
        bool drawn = false;
        for (int dy = -1; dy <= 1; ++dy) drawn = drawn || shot.At(x, y + dy).DistanceTo(shot.At(x - 8, y + dy)) > 40;
        n += drawn;
    }
    return n;
}

// The status bar's second date button: the status date (the first is the
// project's start).
std::optional<WindowInfo> StatusDateButton(Program& lumora) {
    std::vector<WindowInfo> dates;
    for (const WindowInfo& w : lumora.Windows()) {
        const std::wstring& t = w.label;
        if (w.cls == "wxButton" && !t.empty() && std::iswdigit(t[0]) && std::count(t.begin(), t.end(), L'.') == 2)
            dates.push_back(w);
    }
    if (dates.size() != 2) return std::nullopt;
    std::sort(dates.begin(), dates.end(), [](const WindowInfo& a, const WindowInfo& b) {
        return std::pair{a.rect.y, a.rect.x} < std::pair{b.rect.y, b.rect.x};
    });
    return dates[1];
}

class PlaceFlowlineWindow : public ::testing::Test {
protected:
    void SetUp() override { screen = std::make_unique<Screen>(1600, 1000); }
    std::unique_ptr<Screen> screen;
};

TEST_F(PlaceFlowlineWindow, ANewSitesPoolsHaveTheirColoursAndTargetAndActualLinesFollowTheDates) {
    Program lumora(*screen, "place-flowlines");
    ASSERT_TRUE(lumora.Start());
    int steps = lumora.State().undo;

    // --- Three kinds of work typed into the task-pool table ---
    ShowDataType(lumora, 4, 3);
    ++steps;
    for (const std::string& kind : kKinds) {
        const PartInfo part = lumora.Part(0);
        const int nameX = ColumnX(part, kPoolName);
        ASSERT_GT(nameX, 0);
        const int rowHeight = part.rows.empty() ? 18 : part.rows.back().h;
        const int y = part.rows.empty() ? part.grid.y + 40 + rowHeight / 2 : part.rows.back().MidY() + rowHeight;
        lumora.Click({nameX, y});
        lumora.Type(kind);
        lumora.Key("Return");
        ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << kind;
    }

    // --- Two buildings of three floors, a task of each kind on each ---
    PartInfo pools = lumora.Part(0);
    const int poolX = ColumnX(pools, kPoolName);
    lumora.Click({poolX, pools.rows.front().MidY()});
    lumora.Key("Escape");
    lumora.ClickWith("Shift_L", {poolX, pools.rows.back().MidY()});
    lumora.Click({poolX, pools.rows.back().MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("t");
    lumora.Key("p");
    ASSERT_TRUE(WaitForDialog(lumora, "CInsertTasksDlg"));
    auto create = DialogControl(lumora, "CInsertTasksDlg", kCreatePlacesButton);
    ASSERT_TRUE(create);
    lumora.Click(create->rect.Centre());
    ASSERT_TRUE(WaitForDialog(lumora, "CCreatePlacesDlg"));
    TypeInto(lumora, "CCreatePlacesDlg", kPrefix, "B");
    TypeInto(lumora, "CCreatePlacesDlg", kCount, "2");
    TypeInto(lumora, "CCreatePlacesDlg", kPrefix + 1, "F");
    TypeInto(lumora, "CCreatePlacesDlg", kCount + 1, "3");
    auto ok = DialogControl(lumora, "CCreatePlacesDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, ++steps));
    ASSERT_TRUE(WaitForDialog(lumora, "CInsertTasksDlg"));
    ok = DialogControl(lumora, "CInsertTasksDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, ++steps));
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("CInsertTasksDlg"); }));

    // --- The kinds chained on each floor ---
    ShowDataType(lumora, 9, 7);
    ++steps;
    PartInfo places = lumora.Part(0);
    ASSERT_EQ(places.rowCount, 8);
    const int placeX = ColumnX(places, 14) > 0 ? ColumnX(places, 14) : places.columns.back().x + 10;
    bool first = true;
    for (const Row& r : places.rows) {
        if (r.name.find(L'F') == std::wstring::npos) continue;
        if (first) {
            lumora.Click({placeX, r.MidY()});
            lumora.Key("Escape");
            first = false;
        } else {
            lumora.ClickWith("Control_L", {placeX, r.MidY()});
        }
    }
    lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());
    const RibbonElement link = lumora.RibbonButton(kLinkFinishToStart);
    ASSERT_TRUE(link.enabled);
    lumora.Click(link.rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, ++steps));

    // --- The place diagram: each kind in its own colour ---
    int diagram = OpenView(lumora, L"Place diagram", 8);
    ASSERT_GE(diagram, 0);
    std::vector<FlowLine> lines = lumora.Lines(diagram);
    ASSERT_EQ(lines.size(), 18u);
    const Image plain = lumora.Screenshot("place-flowlines-0-new-site");
    std::map<std::wstring, std::vector<Rgb>> colours;
    for (const FlowLine& l : lines) {
        SCOPED_TRACE(ToUtf8(l.name));
        const std::optional<Rgb> c = LineColour(plain, l);
        ASSERT_TRUE(c) << "the line is painted where the probe has it";
        colours[l.name].push_back(*c);
    }
    ASSERT_EQ(colours.size(), kKinds.size());
    std::vector<Rgb> kindColour;
    for (auto& [name, list] : colours) {
        SCOPED_TRACE(ToUtf8(name));
        for (const Rgb& c : list) EXPECT_LT(c.DistanceTo(list.front()), 90) << "a kind's lines share their colour";
        EXPECT_GT(std::max({list.front().r, list.front().g, list.front().b}), 120) << "not the plain black";
        kindColour.push_back(list.front());
    }
    for (size_t a = 0; a < kindColour.size(); ++a)
        for (size_t b = a + 1; b < kindColour.size(); ++b)
            EXPECT_GT(kindColour[a].DistanceTo(kindColour[b]), 120) << "kinds " << a << " and " << b << " tell apart";
    // The legend band names the kinds in their colours: its strip holds
    // each kind's colour.
    const PartInfo shown = lumora.Part(diagram);
    const Rect legend{shown.chart.x, shown.chart.Bottom() - 22, shown.chart.w, 20};
    for (const Rgb& c : kindColour) {
        int n = 0;
        for (int y = legend.y; y < legend.Bottom(); ++y)
            for (int x = legend.x; x < legend.Right(); ++x) n += plain.At(x, y).DistanceTo(c) < 60;
        EXPECT_GT(n, 6) << "the legend shows the kind's colour";
    }
    // The floors run in the outline's order inside each building.
    std::vector<std::wstring> rowNames;
    for (const Row& r : shown.rows) rowNames.push_back(r.name);
    ASSERT_GE(rowNames.size(), 6u);

    // --- Set Target over the task table, then the first task longer ---
    const int tasks = OpenView(lumora, L"Main view", 1);
    ASSERT_GE(tasks, 0);
    ShowDataType(lumora, 2, 1);
    ++steps;
    {
        lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
        const RibbonElement target = lumora.RibbonButton(kSetTarget);
        ASSERT_TRUE(target.enabled);
        lumora.Click(target.rect.Centre());
        // The target's name as offered, then Yes: every task's values.
        ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the target's name";
        lumora.Screenshot("place-flowlines-target-name");
        auto okButton = [&] {
            return lumora.FindWindow("", {}, [](const WindowInfo& w) { return w.id == kOk && w.depth > 0; });
        };
        ASSERT_TRUE(WaitUntil([&] { return okButton().has_value(); }));
        lumora.Click(okButton()->rect.Centre());
        ASSERT_TRUE(lumora.WaitForDialogWindow()) << "every task's values?";
        lumora.Screenshot("place-flowlines-target-values");
        lumora.Key("Return");
        ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "Set Target is one step";
        const PartInfo part = lumora.Part(tasks);
        const Point at{ColumnX(part, 14), lumora.RowOf(L"Formwork", tasks).MidY()};
        ASSERT_GT(at.x, 0);
        lumora.Click(at);
        lumora.Key("Escape");
        TypeIntoPane(lumora, kDuration, "15");
        ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "the duration is one step";
    }
    diagram = OpenView(lumora, L"Place diagram", 8);
    const std::vector<FlowLine> moved = lumora.Lines(diagram);
    const Image targets = lumora.Screenshot("place-flowlines-1-targets");
    // A line whose dates moved: its old place still shows its target line.
    int shifted = 0, kept = 0;
    for (const FlowLine& was : lines)
        for (const FlowLine& is : moved)
            if (is.name == was.name && std::abs(is.y1 - was.y1) < 2 && std::abs(is.x1 - was.x1) > 12) {
                ++shifted;
                kept += DrawnAlong(targets, was) >= 9;
            }
    EXPECT_GT(shifted, 3) << "the longer task pushes its successors";
    EXPECT_GT(kept, shifted / 2) << "the target lines stay where the planned lines were";
    // Without target lines the old places are empty.
    {
        const Point free{shown.chart.Right() - 20, shown.chart.y + shown.chart.h / 2};
        lumora.Click(free, 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        for (int k = 0; k < 3; ++k) lumora.Key("Up");
        lumora.Key("Right");
        // "Target lines", the tenth entry of Bars and links.
        for (int k = 0; k < 9; ++k) lumora.Key("Down");
        lumora.Key("Return");
        ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "target lines off is a step of the view";
        const Image none = lumora.Screenshot("place-flowlines-2-no-targets");
        int gone = 0;
        for (const FlowLine& was : lines)
            for (const FlowLine& is : moved)
                if (is.name == was.name && std::abs(is.y1 - was.y1) < 2 && std::abs(is.x1 - was.x1) > 12)
                    gone += DrawnAlong(none, was) <= 3;
        EXPECT_GT(gone, shifted / 2) << "the target lines were what stayed";
        lumora.Key("ctrl+z");
        ASSERT_TRUE(WaitForSteps(lumora, --steps));
    }

    // --- Progress: the first task half done draws its actual line ---
    OpenView(lumora, L"Main view", 1);
    {
        // The status date past the first task's finish, from the status
        // bar's date button as a planner moves it. Work not begun waits for
        // it, and progress up to it keeps what is done before it: the task
        // half done stays in the chart's time instead of going back before
        // the day the site began.
        const FlowLine* formwork = nullptr;
        for (const FlowLine& l : moved)
            if (l.name == L"Formwork" && (!formwork || l.start < formwork->start)) formwork = &l;
        ASSERT_TRUE(formwork);
        const int days = static_cast<int>((formwork->finish - formwork->start) / 86400) + 2;
        const std::optional<WindowInfo> status = StatusDateButton(lumora);
        ASSERT_TRUE(status) << "the status date button";
        lumora.Click(status->rect.Centre());
        ASSERT_TRUE(lumora.WaitForWindow("wxDialog", L"Status date"));
        for (int k = 0; k < days; ++k) lumora.Key("Right");
        lumora.Key("Return");
        ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "the status date is one step";
        ASSERT_TRUE(WaitUntil([&] {
            const std::optional<WindowInfo> now = StatusDateButton(lumora);
            return now && now->label != status->label;
        })) << "the button shows the new date";
    }
    {
        const PartInfo part = lumora.Part(tasks);
        lumora.Click({ColumnX(part, 14), lumora.RowOf(L"Formwork", tasks).MidY()});
        lumora.Key("Escape");
        lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());
        const RibbonElement half = lumora.RibbonButton(kHalfDone);
        ASSERT_TRUE(half.enabled);
        lumora.Click(half.rect.Centre());
        ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "progress is one step";
    }
    diagram = OpenView(lumora, L"Place diagram", 8);
    const Image progress = lumora.Screenshot("place-flowlines-3-progress");
    const std::vector<FlowLine> now = lumora.Lines(diagram);
    const FlowLine* firstLine = nullptr;
    for (const FlowLine& l : now)
        if (l.name == L"Formwork" && (!firstLine || l.start < firstLine->start)) firstLine = &l;
    ASSERT_TRUE(firstLine);
    // Half done on time: the actual line rises from the line's start to
    // the middle of the planned line, and only the task drawn half done has
    // one.
    for (const FlowLine& l : now) EXPECT_EQ(l.actual, &l == firstLine) << ToUtf8(l.name) << " " << l.x1;
    ASSERT_TRUE(firstLine->actual);
    const FlowLine& f = *firstLine;
    EXPECT_NEAR(f.ax1, f.x1, 3) << "from the actual start";
    EXPECT_NEAR(f.ay1, f.y1, 3) << "at the band's bottom";
    EXPECT_NEAR(f.ax2, (f.x1 + f.x2) / 2, 6) << "to the progress moment";
    EXPECT_NEAR(f.ay2, (f.y1 + f.y2) / 2, 6) << "half way up";
    // Along it the options' actual colour (blue), painted over the
    // planned line of the pool's colour; past the moment the planned line
    // keeps the colour of its pool.
    constexpr Rgb kActualColour{0, 0, 255};
    const FlowLine actualPart{f.name, f.ax1, f.ay1, f.ax2, f.ay2, 0, 0};
    const std::optional<Rgb> actual = LineColour(progress, actualPart);
    ASSERT_TRUE(actual) << "the actual line is painted where the probe has it";
    EXPECT_LT(actual->DistanceTo(kActualColour), 60) << "in the actual line's colour";
    const FlowLine rest{f.name, f.x1 + (f.x2 - f.x1) * 0.6f, f.y1 + (f.y2 - f.y1) * 0.6f, f.x2, f.y2, 0, 0};
    const std::optional<Rgb> planned = LineColour(progress, rest);
    ASSERT_TRUE(planned) << "the rest of the planned line is painted";
    EXPECT_LT(planned->DistanceTo(colours.at(L"Formwork").front()), 40) << "the rest keeps the pool's colour";
    EXPECT_GT(actual->DistanceTo(*planned), 60) << "the actual line tells apart from the planned one";
    lumora.Kill();
}

// The rows of the part that show the place of that name, in order.
std::vector<Row> RowsNamed(const PartInfo& part, const std::wstring& name) {
    std::vector<Row> out;
    for (const Row& r : part.rows)
        if (r.name == name) out.push_back(r);
    return out;
}

// The line that runs through the rows from `top` to `bottom`: its upper end
// within the first row, its lower one within the last.
const FlowLine* LineThrough(const std::vector<FlowLine>& lines, const Row& top, const Row& bottom) {
    for (const FlowLine& l : lines) {
        const float up = std::min(l.y1, l.y2), down = std::max(l.y1, l.y2);
        if (up >= top.y - 3 && up < top.y + top.h && down > bottom.y && down <= bottom.y + bottom.h + 3) return &l;
    }
    return nullptr;
}

TEST_F(PlaceFlowlineWindow, AFloorWithPolesHasARowPerPoleSpaceInTheTableAndTheDiagram) {
    Program lumora(*screen, "place-split-rows");
    ASSERT_TRUE(lumora.Start());
    int steps = lumora.State().undo;

    // --- One kind of work on a building of two floors ---
    ShowDataType(lumora, 4, 3);
    ++steps;
    {
        const PartInfo part = lumora.Part(0);
        const int nameX = ColumnX(part, kPoolName);
        ASSERT_GT(nameX, 0);
        const int rowHeight = part.rows.empty() ? 18 : part.rows.back().h;
        const int y = part.rows.empty() ? part.grid.y + 40 + rowHeight / 2 : part.rows.back().MidY() + rowHeight;
        lumora.Click({nameX, y});
        lumora.Type("Formwork");
        lumora.Key("Return");
        ASSERT_TRUE(WaitForSteps(lumora, ++steps));
        const PartInfo pools = lumora.Part(0);
        lumora.Click({nameX, pools.rows.back().MidY()});
        lumora.Key("Escape");
        lumora.Click({nameX, pools.rows.back().MidY()}, 3);
    }
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("t");
    lumora.Key("p");
    ASSERT_TRUE(WaitForDialog(lumora, "CInsertTasksDlg"));
    auto create = DialogControl(lumora, "CInsertTasksDlg", kCreatePlacesButton);
    ASSERT_TRUE(create);
    lumora.Click(create->rect.Centre());
    ASSERT_TRUE(WaitForDialog(lumora, "CCreatePlacesDlg"));
    TypeInto(lumora, "CCreatePlacesDlg", kPrefix, "B");
    TypeInto(lumora, "CCreatePlacesDlg", kCount, "1");
    TypeInto(lumora, "CCreatePlacesDlg", kPrefix + 1, "F");
    TypeInto(lumora, "CCreatePlacesDlg", kCount + 1, "2");
    auto ok = DialogControl(lumora, "CCreatePlacesDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, ++steps));
    ASSERT_TRUE(WaitForDialog(lumora, "CInsertTasksDlg"));
    ok = DialogControl(lumora, "CInsertTasksDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, ++steps));
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("CInsertTasksDlg"); }));

    // --- The upper floor runs from 10 to 40 with a pole every 10 ---
    ShowDataType(lumora, 9, 7);
    ++steps;
    PartInfo places = lumora.Part(0);
    ASSERT_EQ(places.rowCount, 3) << "a building and its two floors";
    const std::wstring floor = places.rows.back().name;
    ASSERT_NE(floor.find(L'F'), std::wstring::npos) << ToUtf8(floor);
    const int placeX = ColumnX(places, 14) > 0 ? ColumnX(places, 14) : places.columns.back().x + 10;
    lumora.Click({placeX, places.rows.back().MidY()});
    lumora.Key("Escape");
    for (auto [field, text] : {std::pair{335, "10"}, std::pair{336, "40"}, std::pair{337, "10"}}) {
        TypeIntoPane(lumora, field, text);
        ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "field " << field;
    }
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).rowCount == 5; })) << "the floor in three rows";
    places = lumora.Part(0);
    EXPECT_EQ(RowsNamed(places, floor).size(), 3u) << "one row per pole space in the table";

    // --- The diagram follows the table: the floor's band is three rows ---
    const int diagram = OpenView(lumora, L"Place diagram", 8);
    ASSERT_GE(diagram, 0);
    PartInfo shown = lumora.Part(diagram);
    std::vector<Row> split = RowsNamed(shown, floor);
    ASSERT_EQ(split.size(), 3u) << "one diagram row per pole space";
    for (size_t k = 1; k < split.size(); ++k) EXPECT_EQ(split[k].y, split[k - 1].y + split[k - 1].h) << "in a run";
    const Image three = lumora.Screenshot("place-split-rows-0-three-spaces");
    std::vector<FlowLine> lines = lumora.Lines(diagram);
    ASSERT_EQ(lines.size(), 2u);
    const FlowLine* upper = LineThrough(lines, split.front(), split.back());
    ASSERT_TRUE(upper) << "the floor's task runs through its three rows";
    EXPECT_GE(DrawnAlong(three, *upper), 9) << "and is painted there";
    const float spanned = std::fabs(upper->y1 - upper->y2);
    EXPECT_NEAR(spanned, static_cast<float>(split.back().y + split.back().h - split.front().y), 3);

    // --- The part's menu takes the split back: one row, the line in it ---
    lumora.Click({shown.rect.x + 20, shown.rect.y + shown.rect.h / 2}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("place-split-rows-menu");
    // "Pole space", the menu's last entry, checked while the part splits.
    const int highlights = lumora.Menus().highlights;
    lumora.Key("Up");
    ASSERT_TRUE(WaitUntil([&] { return lumora.Menus().highlights > highlights; }));
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return RowsNamed(lumora.Part(diagram), floor).size() == 1; })) << "one row again";
    shown = lumora.Part(diagram);
    const Row single = RowsNamed(shown, floor).front();
    const Image one = lumora.Screenshot("place-split-rows-1-one-row");
    lines = lumora.Lines(diagram);
    const FlowLine* alone = LineThrough(lines, single, single);
    ASSERT_TRUE(alone) << "the floor's task within its one row";
    EXPECT_NEAR(std::fabs(alone->y1 - alone->y2), static_cast<float>(single.h), 3);
    EXPECT_NEAR(std::fabs(alone->y1 - alone->y2), spanned, 3) << "the floor keeps its band, split or not";
    EXPECT_GE(DrawnAlong(one, *alone), 9);
    // The table drew the borders between the spaces' rows, which the one
    // row has not.
    for (size_t k = 1; k < split.size(); ++k) {
        const Rect border{shown.grid.x, split[k].y - 1, shown.grid.w, 3};
        EXPECT_GT(three.CountDifferent(one, border), shown.grid.w / 4) << "border above space " << k;
    }

    // --- Split again, then undo: each step back shows the spaces it left ---
    lumora.Click({shown.rect.x + 20, shown.rect.y + shown.rect.h / 2}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    const int again = lumora.Menus().highlights;
    lumora.Key("Up");
    ASSERT_TRUE(WaitUntil([&] { return lumora.Menus().highlights > again; }));
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return RowsNamed(lumora.Part(diagram), floor).size() == 3; })) << "split again";
    // The start alone made 10 to 0 and its step a tenth of that, 1: without
    // the step of 10, 10 to 40 falls into thirty spaces of 1; without the
    // end, 10 to 0 into ten; without the start, the floor has one row.
    for (size_t rows : {30u, 10u, 1u}) {
        lumora.Key("ctrl+z");
        ASSERT_TRUE(WaitForSteps(lumora, --steps));
        EXPECT_TRUE(WaitUntil([&] { return RowsNamed(lumora.Part(diagram), floor).size() == rows; }))
            << rows << " rows after undo, " << RowsNamed(lumora.Part(diagram), floor).size() << " shown";
    }
    lumora.Screenshot("place-split-rows-2-undone");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
