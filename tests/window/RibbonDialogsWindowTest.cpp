// Every dialog the ribbon reaches: every command of the ribbon's layout (its
// categories, their drop-down menus, the application menu and the tab row)
// is run as its element sends it, each modal dialog answered by Cancel
// before it shows and each dialog that stays open beside the window left by
// its Cancel. The dialogs found are exactly those of the table below, which
// the Cancel tests of CommandNamesWindowTest.cpp open by real input; none
// left by Cancel leaves a step or a change.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "WindowHarness.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

// The commands of the ribbon that open a dialog on the sample as it opens,
// with the dialog's class and title as the probe tells them.
const std::map<int, std::string>& RibbonDialogs() {
    static const std::map<int, std::string> dialogs = {
        {34684, "CEditHiersDlg:\"Outline number\""},  // "Outline"
        {32783, "CInsertFieldDlg:\"Fields\""},  // "Insert"
        {34228, "CInsertRATUTaskDlg:\"Work-content library\""},  // "Work content"
        {34888, "CInsertRATUTaskDlg:\"Work-content library\""},  // "Link work content"
        {33635, "wxDialog:\"Area Style\""},  // "Bar Styles"
        {33636, "wxDialog:\"Line Style\""},  // "Line Styles"
        {491, "wxDialog:\"Symbol Style\""},  // "Symbol"
        {38, "wxFontDialog:\"\""},  // "Colour"
        {35, "wxDialog:\"Area Style\""},  // "Fill"
        {33298, "wxFontDialog:\"\""},  // "Text..."
        {33299, "wxDialog:\"Area Style\""},  // "Fill..."
        {33300, "wxDialog:\"Line Style\""},  // "Lines..."
        {33301, "wxDialog:\"Area Style\""},  // "Window background..."
        {33304, "wxFontDialog:\"\""},  // "Time axis text..."
        {33305, "wxDialog:\"Line Style\""},  // "Time axis lines..."
        {33306, "wxDialog:\"Area Style\""},  // "Time axis background..."
        {33307, "wxDialog:\"Area Style\""},  // "Window background..."
        {33367, "wxDialog:\"Line Style\""},  // "Lines..."
        {33363, "wxDialog:\"Line Style\""},  // "Lines..."
        {33364, "wxFontDialog:\"\""},  // "Text..."
        {33409, "wxDialog:\"Area Style\""},  // "Window background..."
        {33410, "wxDialog:\"Area Style\""},  // "Legend background..."
        {33479, "wxFontDialog:\"\""},  // "Scale text..."
        {33480, "wxDialog:\"Line Style\""},  // "Scale lines..."
        {33481, "wxDialog:\"Area Style\""},  // "Scale fill..."
        {33482, "wxDialog:\"Line Style\""},  // "Lines..."
        {33483, "wxFontDialog:\"\""},  // "Text..."
        {33484, "wxDialog:\"Area Style\""},  // "Window background..."
        {33485, "wxDialog:\"Area Style\""},  // "Second scale fill..."
        {33549, "wxFontDialog:\"\""},  // "Scale text..."
        {33550, "wxDialog:\"Line Style\""},  // "Scale lines..."
        {33552, "wxDialog:\"Line Style\""},  // "Lines..."
        {33553, "wxFontDialog:\"\""},  // "Text..."
        {33554, "wxDialog:\"Area Style\""},  // "Period bands..."
        {33278, "wxDialog:\"Area Style\""},  // "Element name background..."
        {33856, "wxFontDialog:\"\""},  // "Text of the views..."
        {34052, "CPeriodDlg:\"Period\""},  // "Choose period..."
        {33694, "wxDialog:\"Status date\""},  // "Status Date"
        {34569, "CProjectDlg:\"Progress\""},  // "New Snapshot"
        {734, "CTaskPoolDlg:\"\""},  // "Week Tasks"
        {34671, "CInsertTasksDlg:\"Insert Tasks\""},  // "Check Tasks"
        {33177, "wxRichMessageDialog:\"Karvo Lumora 3.5\""},  // "Unlink"
        {34088, "CProjectDlg:\"Project\""},  // "Project"
        {33880, "wxRichMessageDialog:\"Karvo Lumora 3.5\""},  // "New Version"
        {33672, "wxDialog:\"Project start\""},  // "Project Start"
        {33860, "wxDialog:\"Move\""},  // "Move Project"
        {13101, "CCalendarTimesDlg:\"Calendar\""},  // "Site calendar"
        {13102, "CCalendarTimesDlg:\"Calendar\""},  // "24/7"
        {34081, "CFilterValueDlg:\"Value\""},  // "New Calendar"
        {34417, "CTargetDlg:\"Target\""},  // "Set Target"
        {33742, "wxFileDialog:\"\""},  // "Views"
        {34434, "wxFileDialog:\"\""},  // "Filters"
        {34423, "wxFileDialog:\"\""},  // "Field Settings"
        {33771, "wxFileDialog:\"\""},  // "Append Project"
        {34964, "CMirvoLoginDlg:\"Log in to Mirvo\""},  // "Mirvo"
        {34965, "CMirvoLoginDlg:\"Log in to Mirvo\""},  // "Load from Mirvo"
        {34966, "CMirvoLoginDlg:\"Log in to Mirvo\""},  // "Export to Mirvo"
        {33744, "wxFileDialog:\"\""},  // "Brinta"
        {33817, "wxFileDialog:\"\""},  // "iCalendar"
        {32965, "wxFileDialog:\"\""},  // "MS Project XML"
        {34006, "wxFileDialog:\"\""},  // "Karvo Lumora XML"
        {34034, "wxFileDialog:\"\""},  // "Quantity XML"
        {33985, "wxFileDialog:\"\""},  // "MS Project MPD"
        {34691, "wxFileDialog:\"\""},  // "Procurement data"
        {34936, "CLoginDlg:\"Log in to Mirvo\""},  // "Read procurement data"
        {34692, "wxFileDialog:\"\""},  // "Procurement data"
        {32964, "wxFileDialog:\"\""},  // "MS Project XML"
        {34005, "wxFileDialog:\"\""},  // "Karvo Lumora XML"
        {34937, "CLoginDlg:\"Log in to Mirvo\""},  // "Write procurement data"
        {33816, "wxFileDialog:\"\""},  // "iCalendar"
        {34503, "wxFileDialog:\"\""},  // "ASCII"
    };
    return dialogs;
}

// Ribbon commands whose dialog needs what the sample's start does not give
// the probe (a task current in the chart, a calendar file offered): the
// Cancel table opens them by real input.
const std::set<int> kOpenedByInputOnly = {32803, 34513};

// Those that end the program, close or replace its document without a
// dialog (New, Close, Exit and the recent files).
bool Skipped(int id) { return id == 57600 || id == 57602 || id == 57665 || (id >= 57616 && id <= 57631); }

struct Command {
    int id = 0;
    std::string label;
};

// The layout's commands in order, each once.
std::vector<Command> LayoutCommands(Program& lumora) {
    std::vector<Command> commands;
    std::set<int> seen;
    for (const std::string& line : lumora.Ask("ribbonpaths")) {
        std::istringstream in(line);
        std::string word;
        Command c;
        int category = 0, top = 0, depth = 0;
        in >> word >> c.id >> category >> top >> depth;
        std::getline(in, c.label);
        if (word == "path" && seen.insert(c.id).second && !Skipped(c.id)) commands.push_back(c);
    }
    return commands;
}

// One share of the layout's commands, run on a program of its own.
void SweepShare(int share, int shares) {
    Screen screen(1600, 1000);
    Program lumora(screen, "ribbon-dialogs-" + std::to_string(share));
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const std::vector<Command> commands = LayoutCommands(lumora);
    // The sample's ribbon has hundreds of commands.
    ASSERT_GT(commands.size(), 300u);
    const size_t from = commands.size() * share / shares, to = commands.size() * (share + 1) / shares;
    // The probe runs them twenty at a time.
    std::map<int, std::string> told;
    for (size_t i = from; i < to;) {
        std::string ask = "dialogs";
        for (size_t n = 0; n < 20 && i < to; ++n, ++i) ask += " " + std::to_string(commands[i].id);
        // A dialog the probe's hook does not reach would hold it: one that
        // stands at two looks in a row gets a key that closes it. A slow
        // machine shows no such window, and counts no stall.
        int stalls = 0;
        const std::vector<unsigned long> frames = lumora.ShownTopWindows();
        ASSERT_FALSE(frames.empty()) << "the X server lists the program's window";
        std::set<unsigned long> lastSeen;
        const auto answer = lumora.AskTending(ask, std::chrono::seconds(120), std::chrono::seconds(10), [&] {
            std::set<unsigned long> now;
            bool held = false;
            for (unsigned long w : lumora.ShownTopWindows()) {
                if (std::find(frames.begin(), frames.end(), w) != frames.end()) continue;
                now.insert(w);
                held = held || lastSeen.count(w) > 0;
            }
            lastSeen = now;
            if (!held) return;
            ++stalls;
            lumora.Key("Escape");
        });
        ASSERT_TRUE(answer) << "the probe answers " << ask;
        EXPECT_EQ(stalls, 0) << "a dialog past the probe's hook, in " << ask;
        for (const std::string& line : *answer) {
            std::istringstream in(line);
            std::string word;
            int id = 0;
            in >> word >> id;
            if (word == "dialog") told[id] = line;
        }
    }
    std::ofstream kept(ArtefactDir() / ("ribbon-dialogs-" + std::to_string(share) + ".txt"));
    for (size_t i = from; i < to; ++i) {
        const Command& c = commands[i];
        SCOPED_TRACE(std::to_string(c.id) + c.label);
        ASSERT_TRUE(told.count(c.id)) << "told";
        kept << told[c.id] << " |" << c.label << "\n";
        std::istringstream in(told[c.id]);
        std::string word, dialogs;
        int id = 0, enabled = 0, steps = 0, modified = 0, menus = 0;
        in >> word >> id >> enabled >> steps >> modified >> menus;
        std::getline(in, dialogs);
        const auto known = RibbonDialogs().find(c.id);
        if (known == RibbonDialogs().end()) {
            EXPECT_TRUE(dialogs.empty() || kOpenedByInputOnly.count(c.id)) << "a dialog the table lacks:" << dialogs;
            continue;
        }
        EXPECT_NE(dialogs.find(known->second), std::string::npos) << "its dialog:" << dialogs;
        // A command whose work comes before its question (Unlink, then the
        // question of the tasks it freed) keeps its step; the others leave
        // none.
        if (c.id != 33177) {
            EXPECT_EQ(steps, 0) << "Cancel leaves no step";
            EXPECT_EQ(modified, 0) << "Cancel changes nothing";
        }
    }
    ASSERT_TRUE(lumora.Running());
    lumora.Kill();
}

TEST(RibbonDialogsWindow, TheFirstQuarterOfTheRibbonsCommandsOpensOnlyTheDialogsOfTheTable) { SweepShare(0, 4); }
TEST(RibbonDialogsWindow, TheSecondQuarterOfTheRibbonsCommandsOpensOnlyTheDialogsOfTheTable) { SweepShare(1, 4); }
TEST(RibbonDialogsWindow, TheThirdQuarterOfTheRibbonsCommandsOpensOnlyTheDialogsOfTheTable) { SweepShare(2, 4); }
TEST(RibbonDialogsWindow, TheLastQuarterOfTheRibbonsCommandsOpensOnlyTheDialogsOfTheTable) { SweepShare(3, 4); }

// Every dialog of the table was found by a share: a table entry whose
// command the layout lost fails here.
TEST(RibbonDialogsWindow, EveryDialogOfTheTableHasItsCommandInTheRibbon) {
    Screen screen(1280, 800);
    Program lumora(screen, "ribbon-dialogs-commands");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    std::set<int> ids;
    for (const Command& c : LayoutCommands(lumora)) ids.insert(c.id);
    for (const auto& [id, dialog] : RibbonDialogs()) EXPECT_TRUE(ids.count(id)) << id << " " << dialog;
    for (int id : kOpenedByInputOnly) EXPECT_TRUE(ids.count(id)) << id;
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
