// Runs the whole program under the X server of the test run: each test
// starts the application in a process of its own (the death-test runner
// re-executes the test program), looks at its windows from the start-up
// hooks, and notes what it saw in a report file that the test reads after.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "app/VexoApp.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/Text.h"

namespace lumora::test {

namespace fs = std::filesystem;

// The folder tree of one program run, shared by the test and the process
// that it starts (through the environment).
inline fs::path RunRoot(const char* name) {
    if (const char* root = std::getenv("LUMORA_TEST_RUN_ROOT")) return root;
    fs::path root = fs::temp_directory_path() / ("lumora-run-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root);
    fs::create_directories(root);
    setenv("LUMORA_TEST_RUN_ROOT", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    return root;
}

// A later start: the user has settings of his own, with a user level (a
// first start would ask for one).
inline void WriteUserSettings(const fs::path& root) {
    CFileProfile user(TextOf(root / "config" / "KarvoLumora" / "Settings.bin"), L"", L"");
    user.WriteInt(L"UserLevel", 0);
}

inline void EndRun() {
    if (const char* root = std::getenv("LUMORA_TEST_RUN_ROOT")) fs::remove_all(root);
    unsetenv("LUMORA_TEST_RUN_ROOT");
}

// Screenshots go to the folder of kept artefacts, else beside the test
// program.
inline fs::path ArtefactPath(const std::string& name) {
    const char* kept = std::getenv("LUMORA_ARTEFACT_DIR");
    fs::path dir = kept && *kept ? fs::path(kept) : fs::current_path() / "artefacts";
    fs::create_directories(dir);
    return dir / name;
}

// Lets the toolkit map and paint what is pending.
inline void LetPaint() {
    for (int k = 0; k < 10; ++k) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

inline bool SaveScreenshot(wxWindow* window, const std::string& name) {
    window->Update();
    const wxSize size = window->GetClientSize();
    if (size.x <= 0 || size.y <= 0) return false;
    wxClientDC source(window);
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC target(bitmap);
    target.Blit(0, 0, size.x, size.y, &source, 0, 0);
    target.SelectObject(wxNullBitmap);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    return bitmap.ConvertToImage().SaveFile(ArtefactPath(name).string(), wxBITMAP_TYPE_PNG);
}

inline void Report(std::string line) {
    std::replace(line.begin(), line.end(), '\n', '|');
    std::ofstream out(fs::path(std::getenv("LUMORA_TEST_RUN_ROOT")) / "report.txt", std::ios::app);
    out << line << "\n";
}

inline std::vector<std::string> ReportLines(const fs::path& root) {
    std::ifstream in(root / "report.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Answers every message with its default button and notes its text in the
// report, at once (a crashing process ends right after its message).
class ReportingMessageHost : public IMessageHost {
public:
    MessageReply Show(const MessageRequest& request) override {
        Report("message: " + ToUtf8(request.text));
        return {DefaultButton(request.type), false, {}};
    }
};

// Runs the program with its own services; the hooks look and then act.
inline int RunProgram(std::function<void(CVexoApp&, int)> stepDone, std::function<void(CVexoApp&)> afterStart,
               std::vector<std::string> args = {}) {
    auto* app = new CVexoApp();
    app->UseMessageHost(new ReportingMessageHost());
    app->StepDone = std::move(stepDone);
    app->AfterStart = std::move(afterStart);
    wxApp::SetInstance(app);
    static std::string arg0 = "lumora";
    std::vector<char*> argv = {arg0.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(argv.size()) - 1;
    return wxEntry(argc, argv.data());
}

// The sample project that a new user sees first.
inline fs::path SampleDocument() {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    const fs::path root = source ? fs::path(source) : fs::path(__FILE__).parent_path().parent_path().parent_path();
    return root / "samples" / "Sample.vxd";
}

class ProgramDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override { EndRun(); }
};

}  // namespace lumora::test
