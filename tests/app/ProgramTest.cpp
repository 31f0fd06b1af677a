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
#include "ProgramRun.h"
#include "app/DocumentWindow.h"
#include "app/BannerDlg.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskField.h"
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
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

CBannerDlg* ShownSplash() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* splash = dynamic_cast<CBannerDlg*>(w); splash && splash->IsShown()) return splash;
    return nullptr;
}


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
                            // The status date as the project's own text of its field.
                            const std::wstring status = project->FieldText(589);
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
    // The crash save holds the document window; the program reads it back
    // as its stored view.
    InstallStoredViews(true);
    struct Uninstall {
        ~Uninstall() { InstallStoredViews(false); }
    } uninstall;
    CVexoDoc doc;
    doc.ReadOnly = true;
    ASSERT_TRUE(doc.OnOpenDocument(TextOf(crash)));
    EXPECT_EQ(doc.Views.size(), 1u);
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
                                const bool routed = frame->OnCommand(Cmd::RowOption, 0);
                                Report(routed && part->RowOption != before ? "switch routed" : "switch not routed");
                                // A table edit is undone through the frame's undo command.
                                CTask* task = project->Tasks.GetTask(0);
                                const std::wstring name = TaskName(*task);
                                const int column = part->Grid->GetColumns().FindField(TaskField::Name);
                                const int row = part->Grid->FindRowOfObject(AsItem(task));
                                part->Grid->SetCellValue(column, row, L"renamed", true);
                                const bool edited = TaskName(*project->Tasks.GetTask(0)) == L"renamed";
                                frame->OnCommand(57643, 0);
                                CTask* after = frame->GetActiveDocument()->GetProject(-1)->Tasks.GetTask(0);
                                Report(edited && TaskName(*after) == name ? "undo routed" : "undo not routed");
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
