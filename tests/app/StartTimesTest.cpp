// The start-up times: the program run on the sample with LUMORA_START_TIMES
// notes every step and the first paints of table and chart in order, then
// closes by itself.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "AppFixture.h"
#include "ProgramRun.h"
#include "app/StartTimes.h"

namespace lumora::test {
namespace {

// The paints of the table and of the chart that start-up may cost.
constexpr int kMostStartPaints = 10;

struct Line {
    std::string name;
    double ms = 0, step = 0, cpu = 0;
};

std::vector<Line> ReadTimes(const fs::path& file) {
    std::ifstream in(file);
    std::vector<Line> lines;
    for (std::string text; std::getline(in, text);) {
        std::istringstream words(text);
        Line l;
        // Names have blanks: the last three words are the figures.
        std::vector<std::string> parts;
        for (std::string w; words >> w;) parts.push_back(w);
        if (parts.size() < 4 || parts[0] == "before-entry") continue;
        l.cpu = std::stod(parts.back());
        l.step = std::stod(parts[parts.size() - 2]);
        l.ms = std::stod(parts[parts.size() - 3]);
        for (size_t i = 0; i + 3 < parts.size(); ++i) l.name += (i ? " " : "") + parts[i];
        lines.push_back(l);
    }
    return lines;
}

// The program on the document with the recorder installed; nothing closes
// it but the recorder.
int RunRecorded(const fs::path& document, const fs::path& times) {
    setenv("LUMORA_START_TIMES", times.c_str(), 1);
    auto* app = new CVexoApp();
    app->UseMessageHost(new ReportingMessageHost());
    if (!RecordStartTimes(*app, std::chrono::steady_clock::now())) return 3;
    wxApp::SetInstance(app);
    static std::string arg0 = "lumora", arg1;
    arg1 = document.string();
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    int argc = 2;
    return wxEntry(argc, argv);
}

TEST(StartTimesText, GivesEachMarkItsTimeAndItsStep) {
    struct Case {
        std::vector<StartMark> marks;
        double before;
        std::string text;
    };
    const Case cases[] = {
        {{}, -1, ""},
        {{}, 12.25, "before-entry 12.2\n"},
        {{{"step-1", 10, 8}, {"step-2", 10.5, 8.3}, {"chart painted", 40, 30}}, -1,
         "step-1 10.0 10.0 8.0\nstep-2 10.5 0.5 8.3\nchart painted 40.0 29.5 30.0\n"},
        {{{"a", 3, 1}}, 0, "before-entry 0.0\na 3.0 3.0 1.0\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(StartTimesText(c.marks, c.before), c.text);
}

TEST_F(ProgramDeathTest, NotesEveryStepAndTheFirstPaintsThenCloses) {
    const fs::path root = RunRoot("times");
    WriteUserSettings(root);
    const fs::path copy = root / "Sample.vxd";
    fs::copy_file(SampleDocument(), copy, fs::copy_options::overwrite_existing);
    const fs::path times = root / "times.txt";
    EXPECT_EXIT(std::exit(RunRecorded(copy, times)),
        ::testing::ExitedWithCode(0), "");
    const std::vector<Line> lines = ReadTimes(times);
    std::vector<std::string> names;
    for (const Line& l : lines) names.push_back(l.name);
    auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    for (const char* step : {"step-1", "step-31", "step-38", "step-43", "step-51", "start-up returned"})
        EXPECT_LT(at(step), static_cast<long>(names.size())) << step;
    EXPECT_LT(at("step-1"), at("step-38"));
    EXPECT_LT(at("step-38"), at("step-51"));
    // The window is drawn after the document's window was made.
    EXPECT_GT(at("table painted"), at("step-38"));
    EXPECT_GT(at("chart painted"), at("step-38"));
    EXPECT_LT(at("chart painted"), static_cast<long>(names.size()));
    EXPECT_LT(at("table painted"), static_cast<long>(names.size()));
    double last = 0, sum = 0, lastCpu = 0;
    for (const Line& l : lines) {
        EXPECT_GE(l.ms, last) << l.name;
        EXPECT_GE(l.cpu, lastCpu) << l.name;
        lastCpu = l.cpu;
        EXPECT_NEAR(l.ms - last, l.step, 0.11) << l.name;
        sum += l.step;
        last = l.ms;
    }
    EXPECT_NEAR(sum, last, 0.05 * static_cast<double>(lines.size()) + 0.1);
    // Then how often the table and the chart were drawn until the window
    // stayed still: once for the show, and not again for every size the
    // frame passes through as it settles (it was 15 of each).
    std::map<std::string, int> paints;
    std::ifstream in(times);
    for (std::string text; std::getline(in, text);) {
        std::istringstream words(text);
        std::string what, word;
        int count = -1;
        if (words >> what >> word >> count && word == "paints") paints[what] = count;
    }
    for (const char* what : {"table", "chart"}) {
        ASSERT_TRUE(paints.count(what)) << what;
        EXPECT_GE(paints[what], 1) << what;
        EXPECT_LE(paints[what], kMostStartPaints) << what;
    }
}

// A first start asks for the user level over the drawn window: the
// recorder cancels the question before it closes the frame the dialog
// belongs to (closing under it crashed on the dialog's own memory).
TEST_F(ProgramDeathTest, AFirstStartsQuestionIsCancelledBeforeTheWindowCloses) {
    const fs::path root = RunRoot("first-times");
    const fs::path copy = root / "Sample.vxd";
    fs::copy_file(SampleDocument(), copy, fs::copy_options::overwrite_existing);
    const fs::path times = root / "times.txt";
    EXPECT_EXIT(std::exit(RunRecorded(copy, times)), ::testing::ExitedWithCode(0), "");
    int counted = 0;
    for (const Line& l : ReadTimes(times)) counted += l.name == "chart painted";
    EXPECT_EQ(counted, 1);
    std::ifstream in(times);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("chart paints "), std::string::npos);
    EXPECT_EQ(text.find("chart paints "), text.rfind("chart paints "));
}

}  // namespace
}  // namespace lumora::test
