// The whole program under the X server of the test run: each test starts the
// application in a process of its own (the death-test runner re-executes this
// program), looks at its windows from the start-up hooks, and checks what the
// process left behind.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include "AppFixture.h"
#include "app/BannerDlg.h"
#include "model/Project.h"
#include "model/Task.h"
#include "model/TaskField.h"
#include "model/core/Time.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainTabCtrl.h"
#include "ui/frame/StatusBar.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

// The folder tree of one program run, shared by the test and the process
// that it starts (through the environment).
fs::path RunRoot(const char* name) {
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
void WriteUserSettings(const fs::path& root) {
    CFileProfile user(TextOf(root / "config" / "KarvoLumora" / "Settings.bin"), L"", L"");
    user.WriteInt(L"UserLevel", 0);
}

void EndRun() {
    if (const char* root = std::getenv("LUMORA_TEST_RUN_ROOT")) fs::remove_all(root);
    unsetenv("LUMORA_TEST_RUN_ROOT");
}

// Screenshots are kept beside the test program.
fs::path ArtefactPath(const std::string& name) {
    fs::path dir = fs::current_path() / "artefacts";
    fs::create_directories(dir);
    return dir / name;
}

// Lets the toolkit map and paint what is pending.
void LetPaint() {
    for (int k = 0; k < 10; ++k) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

bool SaveScreenshot(wxWindow* window, const std::string& name) {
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

void Report(std::string line) {
    std::replace(line.begin(), line.end(), '\n', '|');
    std::ofstream out(fs::path(std::getenv("LUMORA_TEST_RUN_ROOT")) / "report.txt", std::ios::app);
    out << line << "\n";
}

std::vector<std::string> ReportLines(const fs::path& root) {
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
int RunProgram(std::function<void(CVexoApp&, int)> stepDone, std::function<void(CVexoApp&)> afterStart,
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

CBannerDlg* ShownSplash() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* splash = dynamic_cast<CBannerDlg*>(w); splash && splash->IsShown()) return splash;
    return nullptr;
}

class ProgramDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override { EndRun(); }
};

TEST_F(ProgramDeathTest, ShowsTheSplashAndAWindowAndWritesItsSettingsAtExit) {
    const fs::path root = RunRoot("start");
    WriteUserSettings(root);
    EXPECT_EXIT(std::exit(RunProgram(
                    [](CVexoApp&, int step) {
                        if (step != 42) return;
                        CBannerDlg* splash = ShownSplash();
                        Report(splash ? "splash shown" : "no splash");
                        if (splash) {
                            Report("splash status: " + ToUtf8(splash->StatusText()));
                            SaveScreenshot(splash, "app-splash.png");
                        }
                    },
                    [](CVexoApp& app) {
                        auto* frame = dynamic_cast<CMainFrame*>(app.MainFrame());
                        Report(frame && frame->IsShown() ? "frame shown" : "no frame");
                        Report(ShownSplash() ? "splash still shown" : "splash closed");
                        if (frame) {
                            Report("title: " + ToUtf8(frame->GetTitle().ToStdWstring()));
                            frame->CallAfter([frame] {
                                LetPaint();
                                SaveScreenshot(frame, "app-empty-frame.png");
                                frame->Close();
                            });
                        }
                    })),
                ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> report = ReportLines(root);
    const std::vector<std::string> expected = {"splash shown", "splash status: Loading models...", "frame shown",
                                               "splash closed"};
    ASSERT_GE(report.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(report.begin(), report.begin() + 4), expected);
    EXPECT_NE(std::find(report.begin(), report.end(), "title: " + ToUtf8(LoadResString(61443)) +
                                                          " - Karvo Lumora 3.5 64-bit"),
              report.end());
    const fs::path settings = root / "config" / "KarvoLumora" / "Settings.bin";
    ASSERT_TRUE(fs::exists(settings));
    CFileProfile profile(TextOf(settings), L"", L"");
    EXPECT_EQ(profile.GetString(L"RestartId", L"?"), L"") << "a normal exit empties it";
    EXPECT_EQ(profile.GetInt(L"AutoSaveInterval", 0), 300);
}

// The sample project that a new user sees first.
fs::path SampleDocument() {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    const fs::path root = source ? fs::path(source) : fs::path(__FILE__).parent_path().parent_path().parent_path();
    return root / "samples" / "Sample.vxd";
}

TEST_F(ProgramDeathTest, StartsOnTheGivenDocumentAndShowsItsProject) {
    const fs::path root = RunRoot("sample");
    WriteUserSettings(root);
    const fs::path copy = root / "Sample.vxd";
    // The death test runs this body again in its child.
    fs::copy_file(SampleDocument(), copy, fs::copy_options::overwrite_existing);
    EXPECT_EXIT(std::exit(RunProgram(
                    nullptr,
                    [](CVexoApp& app) {
                        auto* frame = dynamic_cast<CMainFrame*>(app.MainFrame());
                        if (!frame) std::exit(3);
                        CVexoDoc* doc = frame->GetActiveDocument();
                        Report("frames: " + std::to_string(app.FrameCount()));
                        Report("title: " + ToUtf8(frame->GetTitle().ToStdWstring()));
                        Report("path: " + ToUtf8(doc ? doc->PathName : L""));
                        frame->CallAfter([frame, doc] {
                            LetPaint();
                            CProject* project = doc->GetProject(-1);
                            const std::wstring start = TIME::Format(project->GetStart(), L"%#d.%#m.%Y %H:%M");
                            const std::wstring status =
                                project->StatusTime > 0 ? TIME::Format(project->StatusTime, L"%#d.%#m.%Y %H:%M") : L"";
                            CVexoStatusBar* bar = frame->StatusBar();
                            Report(bar->ElementText(33672) == start && !start.empty() ? "start shown" : "start missing");
                            Report(bar->ElementText(33694) == status && !status.empty() ? "status date shown"
                                                                                        : "status date missing");
                            Report("tabs: " + std::to_string(frame->TabRow()->GetTabCount()));
                            SaveScreenshot(frame, "app-sample-frame.png");
                            frame->GetActiveDocument()->Modified = false;
                            frame->Close();
                        });
                    },
                    {copy.string()})),
                ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> report = ReportLines(root);
    ASSERT_EQ(report.size(), 6u);
    EXPECT_EQ(report[0], "frames: 1") << "no new document besides the opened one";
    EXPECT_NE(report[1].find("Sample"), std::string::npos) << report[1];
    EXPECT_EQ(report[2], "path: " + fs::canonical(copy).string());
    EXPECT_EQ(std::vector<std::string>(report.begin() + 3, report.end()),
              (std::vector<std::string>{"start shown", "status date shown", "tabs: 2"}));
    EXPECT_FALSE(fs::exists(root / "Sample.$vxd$")) << "the lock goes with the program";
}

TEST_F(ProgramDeathTest, AnExceptionInAnEventHandlerLeavesAReadableCrashSave) {
    const fs::path root = RunRoot("crash");
    WriteUserSettings(root);
    EXPECT_EXIT(std::exit(RunProgram(nullptr,
                                     [](CVexoApp& app) {
                                         CVexoDoc* doc = app.ActiveDocument();
                                         if (!doc) std::exit(3);
                                         doc->GetProject(-1)->Name = L"Saved by the crash";
                                         auto* frame = dynamic_cast<CMainFrame*>(app.MainFrame());
                                         frame->CallAfter([] { throw std::runtime_error("handler failed"); });
                                     })),
                ::testing::ExitedWithCode(EXIT_FAILURE), "");
    const fs::path crash = root / "data" / "KarvoLumora" / "Karvo Lumora 3.5" / "AUTOSAVE" / "Crash.vxd";
    ASSERT_TRUE(fs::exists(crash));
    CVexoDoc doc;
    doc.ReadOnly = true;
    ASSERT_TRUE(doc.OnOpenDocument(TextOf(crash)));
    ASSERT_NE(doc.GetProject(-1), nullptr);
    EXPECT_EQ(doc.GetProject(-1)->Name, L"Saved by the crash");
    const std::vector<std::string> report = ReportLines(root);
    EXPECT_EQ(report, std::vector<std::string>{"message: Program quit unexpectedly!|Active document was saved in "
                                               "Crash.vxd in AUTOSAVE-folder!"});
    // The settings of a crashed run are not written back: the restart
    // identifier tells the next start.
    CFileProfile profile(TextOf(root / "config" / "KarvoLumora" / "Settings.bin"), L"", L"");
    EXPECT_NE(profile.GetString(L"RestartId", L""), L"");
}

TEST_F(ProgramDeathTest, TheSampleShowsAsATableBesideAGanttChart) {
    const fs::path root = RunRoot("document-window");
    WriteUserSettings(root);
    const fs::path copy = root / "Sample.vxd";
    fs::copy_file(SampleDocument(), copy, fs::copy_options::overwrite_existing);
    EXPECT_EXIT(std::exit(RunProgram(
                    nullptr,
                    [](CVexoApp& app) {
                        auto* frame = dynamic_cast<CMainFrame*>(app.MainFrame());
                        if (!frame) std::exit(3);
                        frame->CallAfter([frame] {
                            LetPaint();
                            auto* view = dynamic_cast<CVexoView*>(frame->ClientView());
                            Report(view ? "document window" : "no document window");
                            if (view) {
                                CVexoViewPart* part = view->GetViewPart(0);
                                CProject* project = frame->GetActiveDocument()->GetProject(-1);
                                Report("parts: " + std::to_string(view->ViewPartCount));
                                Report(part->Grid->CGridTable::GetRowCount() == project->Tasks.GetSize() ? "rows are the tasks"
                                                                                                       : "rows differ");
                                CGANTT* chart = part->GetGantt();
                                const wxImage img = chart->Snapshot().ConvertToImage();
                                if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
                                img.SaveFile(ArtefactPath("app-sample-chart.png").string(), wxBITMAP_TYPE_PNG);
                                // The header band is painted over the top of the chart.
                                const int mid = img.GetWidth() / 2, low = img.GetHeight() - 30;
                                const bool band = img.GetRed(mid, 3) != img.GetRed(mid, low) ||
                                                  img.GetGreen(mid, 3) != img.GetGreen(mid, low) ||
                                                  img.GetBlue(mid, 3) != img.GetBlue(mid, low);
                                Report(band ? "header band" : "no header band");
                                // A month line stands at the x of the first month start in
                                // the range, below the rows.
                                TIME::Fields f;
                                TIME::Split(view->GetViewStart(), f);
                                const TimeValue month = TIME::MakeTime(f.year + f.mon / 11, (f.mon + 1) % 12 + 1, 1);
                                const int x = static_cast<int>(chart->TimeToX(month));
                                bool line = false;
                                for (int dx = -1; dx <= 1 && x + dx > 0 && x + 6 < img.GetWidth(); ++dx)
                                    line = line || img.GetRed(x + dx, low) != img.GetRed(x + 6, low) ||
                                           img.GetBlue(x + dx, low) != img.GetBlue(x + 6, low);
                                Report(line ? "month line" : "no month line");
                                // The part's switches are reached through the frame's routing.
                                const bool before = part->RowOption;
                                const bool routed = frame->OnCommand(PartCommand::RowOption, 0);
                                Report(routed && part->RowOption != before ? "switch routed" : "switch not routed");
                                // A table edit is undone through the frame's undo command.
                                CTask* task = project->Tasks.GetTask(0);
                                const std::wstring name = task->Name;
                                const int column = part->Grid->GetColumns().FindField(TaskField::Name);
                                part->Grid->SetCellValue(column, part->Grid->FindRowOfObject(task), L"renamed", true);
                                const bool edited = project->Tasks.GetTask(0)->Name == L"renamed";
                                frame->OnCommand(57643, 0);
                                Report(edited && frame->GetActiveDocument()->GetProject(-1)->Tasks.GetTask(0)->Name == name
                                           ? "undo routed"
                                           : "undo not routed");
                            }
                            SaveScreenshot(frame, "app-sample-document-window.png");
                            frame->GetActiveDocument()->Modified = false;
                            frame->Close();
                        });
                    },
                    {copy.string()})),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReportLines(root), (std::vector<std::string>{"document window", "parts: 1", "rows are the tasks",
                                                          "header band", "month line", "switch routed",
                                                          "undo routed"}));
}

}  // namespace
}  // namespace lumora::test
