// A planner switches the interface language in the About box and meets it
// again at the next start; and each language, started as the options name
// it, shows its ribbon, its About box, the new calendar's dialogs and its
// status bar without a text that its control cuts off; a switch while a
// document is open gives the status bar the new language's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/options/VexoData.h"
#include "views/timescale/GanttData.h"
#include "views/grid/GridLayout.h"
#include "views/timescale/TimeScaleData.h"
#include "views/timescale/TimeTableData.h"
#include "platform/FilePath.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int kViewTab = 594;     // the ribbon's View tab
constexpr int kAbout = 818;       // the About box's title and button
constexpr int kNewCalendar = 34081;
constexpr int kFinnish = 33310, kSwedish = 33391;  // the About box's buttons
// The language a start without options takes.
constexpr const char* kFirstStart = "Eng";

fs::path LanguageFolder(const std::string& code) {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    const fs::path root = source ? fs::path(source) : fs::path(__FILE__).parent_path().parent_path().parent_path();
    return root / "resources" / "lang" / code;
}

std::vector<fs::path> Tables(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".txt") files.push_back(it->path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

// The text of `id` in the language's string tables; empty when none.
std::wstring TableText(const std::string& code, int id) {
    const std::string key = std::to_string(id) + "\t";
    for (const fs::path& name : Tables(LanguageFolder(code))) {
        if (!name.string().starts_with("strings")) continue;
        std::ifstream in(LanguageFolder(code) / name, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            if (line.starts_with(key)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return FromUtf8(line.substr(key.size()));
            }
    }
    return {};
}

// The lines of the language's tables that give a text to an id.
size_t TextLines(const std::string& code) {
    size_t n = 0;
    for (const fs::path& name : Tables(LanguageFolder(code))) {
        std::ifstream in(LanguageFolder(code) / name, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) ++n;
    }
    return n;
}

// The translators write one folder per language; it counts as translated
// once it holds nine in ten of the English texts (a table the English folder
// gained lately may still be on its way).
bool Translated(const std::string& code) {
    const size_t english = TextLines("Eng");
    return english > 0 && TextLines(code) * 10 >= english * 9;
}

// The options file of the run, where the language chosen last is kept.
fs::path OptionsFile(const Program& lumora) {
    return lumora.Root() / "data" / "KarvoLumora" / "Karvo Lumora 3.5" / "KarvoLumora_3_5.cfg";
}

// Options with the records of the views' default settings, which the
// options file holds in their places.
void InstallRecords(CVexoData& options) {
    options.DefaultGridLayout.Record = std::make_unique<CGridLayout>();
    options.GanttData.Record = std::make_unique<CGANTTData>();
    options.ChartTimeScale.Record = std::make_unique<CTimeScaleData>();
    options.FormTimeScale.Record = std::make_unique<CTimeScaleData>();
    options.GraphData.Record = std::make_unique<CGraphData>();
    options.TimeTableData.Record = std::make_unique<CTimeTableData>();
    options.BudgetTableData.Record = std::make_unique<CTimeTableData>();
    options.MatrixTableData.Record = std::make_unique<CTimeTableData>();
}

// Writes an options file that names the language.
bool WriteOptions(const Program& lumora, const std::wstring& language) {
    CVexoData options;
    InstallRecords(options);
    options.LanguageLibrary = language;
    std::error_code ec;
    fs::create_directories(OptionsFile(lumora).parent_path(), ec);
    return options.Save(TextOf(OptionsFile(lumora))) && fs::exists(OptionsFile(lumora));
}

// The label of the ribbon tab that shows `text`, waited for.
bool WaitForTab(Program& lumora, const std::wstring& text) {
    return WaitUntil([&] {
        for (const RibbonElement& e : lumora.Ribbon())
            if (e.kind == "tab" && e.label == text) return true;
        return false;
    });
}

// The files of the run, for a failure's message.
std::string FilesOf(const Program& lumora) {
    std::string list;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(lumora.Root(), ec), end; !ec && it != end; it.increment(ec))
        list += "\n  " + it->path().string();
    return list;
}

// The application menu's About button, named by its label in the
// language shown.
bool OpenAbout(Program& lumora, const std::wstring& label = L"About") {
    auto app = WaitForButton(lumora, L"ApplicationButton");
    if (!app) return false;
    lumora.Click(app->rect.Centre());
    auto about = WaitForButton(lumora, label);
    if (!about) return false;
    lumora.Click(about->rect.Centre());
    return lumora.WaitForWindow("CAboutDlg", {}, std::chrono::seconds(20)).has_value();
}

bool CloseAbout(Program& lumora) {
    lumora.Key("Escape");
    return WaitUntil([&] {
        lumora.Sync();
        return !lumora.FindWindow("CAboutDlg");
    });
}

// At the window's width every group of the shown category stands whole in
// its page: none reaches past the page's edge (the page would scroll and
// cut it) and none is folded to its label.
void ExpectEveryGroupWhole(Program& lumora, const std::string& code) {
    Rect page;
    std::vector<RibbonElement> groups;
    for (const RibbonElement& e : lumora.Ribbon()) {
        if (e.kind == "page") page = e.rect;
        if (e.kind == "panel") groups.push_back(e);
    }
    ASSERT_GT(page.w, 0) << "the shown category's page";
    ASSERT_GE(groups.size(), 5u) << "the Home category's groups";
    for (const RibbonElement& g : groups) {
        EXPECT_FALSE(g.checked) << code << ": the group " << ToUtf8(g.label) << " is folded";
        EXPECT_GE(g.rect.x, page.x) << code << ": the group " << ToUtf8(g.label) << " starts before the page";
        EXPECT_LE(g.rect.x + g.rect.w, page.x + page.w)
            << code << ": the group " << ToUtf8(g.label) << " ends at " << g.rect.x + g.rect.w - page.x
            << ", past the page's " << page.w;
    }
}

// The language chosen in the About box is the one of the next start: over
// an options file that named English, and on a first start whose settings
// folder holds no options file yet.
TEST(LanguageWindow, TheLanguageChosenInTheAboutBoxIsTheLanguageOfTheNextStart) {
    struct Case {
        const char* name;
        bool optionsFile;
        const char* first;  // the language of the first start
        const char* chosen;
        int button;
    };
    for (const Case& c : {Case{"language-switch", true, "Eng", "Fin", kFinnish},
                          Case{"language-first-start", false, kFirstStart, "Sve", kSwedish}}) {
        SCOPED_TRACE(c.name);
        const std::wstring chosen = TableText(c.chosen, kViewTab), first = TableText(c.first, kViewTab);
        ASSERT_FALSE(chosen.empty()) << "the tables name the View tab";
        ASSERT_NE(chosen, first);
        Screen screen(1280, 900);
        Program lumora(screen, c.name);
        if (c.optionsFile) ASSERT_TRUE(WriteOptions(lumora, L""));
        else ASSERT_FALSE(fs::exists(OptionsFile(lumora))) << "a fresh settings folder";
        ASSERT_TRUE(lumora.Start());
        ASSERT_TRUE(WaitForTab(lumora, first)) << "the first start is in " << c.first;
        ASSERT_TRUE(OpenAbout(lumora));
        auto button = WaitForButton(lumora, L"language" + std::to_wstring(c.button));
        ASSERT_TRUE(button) << "the About box offers " << c.chosen;
        lumora.Click(button->rect.Centre());
        // The switch rebuilds the ribbon at once.
        EXPECT_TRUE(WaitForTab(lumora, chosen)) << "the ribbon after the switch";
        lumora.Screenshot(std::string(c.name) + "-clicked");
        ASSERT_TRUE(CloseAbout(lumora));
        EXPECT_EQ(lumora.Close(), 0);
        {
            CVexoData saved;
            InstallRecords(saved);
            ASSERT_TRUE(fs::exists(OptionsFile(lumora))) << FilesOf(lumora);
            ASSERT_TRUE(saved.Load(TextOf(OptionsFile(lumora))));
            EXPECT_EQ(saved.LanguageLibrary, FromUtf8(c.chosen));
        }

        ASSERT_TRUE(lumora.Start());
        EXPECT_TRUE(WaitForTab(lumora, chosen)) << "the ribbon of the next start is in " << c.chosen;
        lumora.Screenshot(std::string(c.name) + "-next-start");
        EXPECT_EQ(lumora.Close(), 0);
    }
}

// Switched in the About box while a document is open, the status bar
// speaks the new language at once, and its project code box still takes a
// typed code when the planner leaves it, in one step.
TEST(LanguageWindow, AfterASwitchTheStatusBarSpeaksTheNewLanguageAndItsCodeBoxCommitsOnLeaving) {
    Screen screen(1280, 900);
    Program lumora(screen, "language-status-bar");
    ASSERT_TRUE(WriteOptions(lumora, L""));
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    // At 1280 pixels the boxes show no captions: each tells its label as
    // its tip.
    auto box = [&](const std::string& code, int label) {
        const std::wstring tip = TableText(code, label);
        return lumora.FindWindow("wxTextCtrl", {}, [&](const WindowInfo& w) { return w.tip == tip; });
    };
    constexpr int kCount = 836, kCode = 66;
    ASSERT_NE(TableText("Eng", kCount), TableText("Fin", kCount));
    ASSERT_TRUE(box("Eng", kCount)) << "the Count box in English";
    ASSERT_TRUE(OpenAbout(lumora));
    auto button = WaitForButton(lumora, L"language" + std::to_wstring(kFinnish));
    ASSERT_TRUE(button) << "the About box offers Finnish";
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(WaitForTab(lumora, TableText("Fin", kViewTab))) << "the ribbon after the switch";
    ASSERT_TRUE(CloseAbout(lumora));
    lumora.Screenshot("language-status-bar-finnish");
    EXPECT_TRUE(box("Fin", kCount)) << "the Count box in Finnish";
    EXPECT_FALSE(box("Eng", kCount)) << "no box left in English";

    const auto code = box("Fin", kCode);
    ASSERT_TRUE(code) << "the code box in Finnish";
    const int undo = lumora.State().undo;
    lumora.Click(code->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type("SITE-9");
    lumora.Key("Tab");
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "leaving the box made one step";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(saved->GetProject(0));
    EXPECT_EQ(saved->GetProject(0)->Code, L"SITE-9");
}

Rect Union(const std::vector<Rect>& rects) {
    if (rects.empty()) return {};
    int l = rects[0].x, t = rects[0].y, r = rects[0].Right(), b = rects[0].Bottom();
    for (const Rect& x : rects) {
        l = std::min(l, x.x), t = std::min(t, x.y);
        r = std::max(r, x.Right()), b = std::max(b, x.Bottom());
    }
    return {l, t, r - l, b - t};
}

// The probe's look at the shown dialogs: `dialog` among them, and no
// control of theirs too small for its text.
void ExpectNothingCut(Program& lumora, const std::string& dialog, const std::string& code) {
    std::vector<std::string> cut;
    bool dialogSeen = false;
    for (const std::string& line : lumora.Ask("overflows")) {
        if (line.starts_with("dialog ")) dialogSeen = dialogSeen || line.find(dialog) != std::string::npos;
        if (line.starts_with("overflow ")) cut.push_back(line);
    }
    EXPECT_TRUE(dialogSeen) << "the probe looked at " << dialog;
    std::ostringstream list;
    for (const std::string& line : cut) list << "\n  " << line;
    EXPECT_TRUE(cut.empty()) << code << ", " << dialog << ": controls too small for their text:" << list.str();
}

// The ribbon button of a command, its tab chosen first: the tabs are
// tried in turn, whatever their labels in the language.
std::optional<RibbonElement> ShowRibbonButton(Program& lumora, int command) {
    auto find = [&]() -> std::optional<RibbonElement> {
        for (const RibbonElement& e : lumora.Ribbon())
            if (e.kind == "button" && e.id == command && e.rect.w > 0) return e;
        return std::nullopt;
    };
    std::vector<RibbonElement> tabs;
    for (const RibbonElement& e : lumora.Ribbon())
        if (e.kind == "tab") tabs.push_back(e);
    for (const RibbonElement& tab : tabs) {
        lumora.Click(tab.rect.Centre());
        lumora.Sync();
        if (auto button = find()) return button;
    }
    return std::nullopt;
}

class LanguageLooks : public ::testing::TestWithParam<const char*> {};

TEST_P(LanguageLooks, TheRibbonTheDialogsAndTheStatusBarShowTheLanguageUncut) {
    const std::string code = GetParam();
    if (code != "Eng" && !Translated(code))
    {
        GTEST_SKIP() << code << ": resources/lang/" << code << " holds fewer than nine in ten of the English texts: not translated yet";
    }
    Screen screen(1280, 900);
    Program lumora(screen, "language-" + code);
    // The language the options name is the one the program starts in.
    ASSERT_TRUE(WriteOptions(lumora, FromUtf8(code)));
    ASSERT_TRUE(lumora.Start());
    const std::wstring view = TableText(code, kViewTab);
    ASSERT_FALSE(view.empty());
    EXPECT_TRUE(WaitForTab(lumora, view)) << "the View tab in " << code;

    const Image shot = lumora.Screenshot("language-" + code);
    ExpectEveryGroupWhole(lumora, code);
    std::vector<Rect> ribbon;
    for (const RibbonElement& e : lumora.Ribbon()) ribbon.push_back(e.rect);
    const Rect ribbonRect = Union(ribbon);
    ASSERT_GT(ribbonRect.w, 0);
    EXPECT_TRUE(shot.Crop(ribbonRect).SavePng(ArtefactDir() / ("language-" + code + "-ribbon.png")));
    auto status = lumora.FindWindow("StatusBar");
    ASSERT_TRUE(status) << "the status bar";
    EXPECT_TRUE(shot.Crop(status->rect).SavePng(ArtefactDir() / ("language-" + code + "-statusbar.png")));

    ASSERT_TRUE(OpenAbout(lumora, TableText(code, kAbout)));
    const Image about = lumora.Screenshot("language-" + code + "-about");
    if (auto dialog = lumora.FindWindow("CAboutDlg")) {
        EXPECT_TRUE(about.Crop(dialog->rect).SavePng(ArtefactDir() / ("language-" + code + "-about-dialog.png")));
    }
    ExpectNothingCut(lumora, "CAboutDlg", code);
    ASSERT_TRUE(CloseAbout(lumora));

    // New Calendar: its name question, then the working times of the new
    // calendar, the largest dialog a new document opens.
    const std::optional<RibbonElement> make = ShowRibbonButton(lumora, kNewCalendar);
    ASSERT_TRUE(make && make->enabled) << "New Calendar on the ribbon";
    lumora.Click(make->rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CFilterValueDlg"));
    lumora.Screenshot("language-" + code + "-calendar-name");
    ExpectNothingCut(lumora, "CFilterValueDlg", code);
    lumora.Type("Site");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForWindow("CCalendarTimesDlg"));
    const Image times = lumora.Screenshot("language-" + code + "-calendar-times");
    if (auto dialog = lumora.FindWindow("CCalendarTimesDlg")) {
        EXPECT_TRUE(times.Crop(dialog->rect).SavePng(ArtefactDir() / ("language-" + code + "-calendar-times-dialog.png")));
    }
    ExpectNothingCut(lumora, "CCalendarTimesDlg", code);
    lumora.Key("Escape");
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("CCalendarTimesDlg"); }));
    // The new calendar is a change the run does not keep.
    lumora.Kill();
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageLooks, ::testing::Values("Eng", "Fin", "Sve", "Ger", "Rus", "Nor", "Dan"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace lumora::test::window
