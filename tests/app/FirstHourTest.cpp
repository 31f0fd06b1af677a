// A planner's first hour in the real main window: the sample opens with its
// table, chart and place diagram; a typed duration and a dragged bar end go
// through the window's own event handlers, one undo step each; undo, redo
// and saving give back what they should; a saved edit survives a new start;
// a file held by another program opens read-only. Every run is the whole
// program in a process of its own; the events are the toolkit's, sent to the
// windows a user would touch, and the results are read from the document
// and from the pixels of the painted chart.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <wx/event.h>
#include <wx/textctrl.h>

#include "AppFixture.h"
#include "ProgramRun.h"
#include "document/ChangeNotice.h"
#include "document/LockRecord.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/GeneratedProject.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/core/Time.h"
#include "ui/ribbon/CommandRouter.h"
#include "ui/frame/MainFrame.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/grid/VexoGrid.h"
#include "views/placediagram/PlaceDiag.h"
#include "views/viewpart/PartTabStrip.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test {
namespace {

// The part's view-kind tab of kind, pressed as the toolkit reports a press.
void PressKindTab(CVexoViewPart& part, int kind) {
    CPartTabStrip& strip = *part.KindTabStrip;
    wxAuiNotebookEvent press(wxEVT_AUINOTEBOOK_PAGE_CHANGING, strip.GetId());
    press.SetSelection(strip.FindData(kind));
    press.SetOldSelection(strip.Selected());
    press.SetEventObject(&strip);
    strip.GetEventHandler()->ProcessEvent(press);
}

// --- Driving the windows with the toolkit's events ---

void SendKey(wxWindow* window, int code) {
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = code;
    down.SetEventObject(window);
    down.SetId(window->GetId());
    window->GetEventHandler()->ProcessEvent(down);
}

void SendChar(wxWindow* window, wchar_t ch) {
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = static_cast<int>(ch);
    event.m_uniChar = ch;
    event.SetEventObject(window);
    event.SetId(window->GetId());
    window->GetEventHandler()->ProcessEvent(event);
}

void SendMouse(wxWindow* window, wxEventType type, float x, float y, bool leftHeld) {
    wxMouseEvent event(type);
    event.m_x = static_cast<int>(std::lround(x));
    event.m_y = static_cast<int>(std::lround(y));
    event.m_leftDown = leftHeld;
    event.SetEventObject(window);
    event.SetId(window->GetId());
    window->GetEventHandler()->ProcessEvent(event);
}

// What a planner reaches in the window.
struct Window {
    CMainFrame* frame = nullptr;
    CVexoView* view = nullptr;
    CVexoViewPart* part = nullptr;
    CVexoGrid* grid = nullptr;
    CGANTT* chart = nullptr;
    CVexoDoc* doc = nullptr;
    CProject* project = nullptr;

    static Window Of(CVexoApp& app) {
        Window w;
        w.frame = dynamic_cast<CMainFrame*>(app.MainFrame());
        if (!w.frame) std::exit(3);
        w.view = dynamic_cast<CVexoView*>(w.frame->ClientView());
        if (!w.view) std::exit(4);
        w.part = w.view->GetViewPart(0);
        w.grid = w.part->Grid;
        w.chart = w.part->GetGantt();
        w.doc = w.frame->GetActiveDocument();
        w.project = w.doc->GetProject(-1);
        return w;
    }
    CTask* Task(const wchar_t* name) const {
        for (CBaseData* d : project->Tasks)
            if (static_cast<CTask*>(d)->Name == name) return static_cast<CTask*>(d);
        std::exit(5);
    }
    int Row(CTask* task) const { return grid->FindRowOfObject(task); }
    int Column(int field) const {
        for (int c = 1; c < grid->GetColumnCount(); ++c)
            if (grid->GetColumnFieldId(c) == field) return c;
        std::exit(6);
    }
    // Types a value into a task's cell: the cell made current, the keys
    // sent to the table, Enter to the editor that the first key opened.
    void Type(CTask* task, int field, const std::wstring& text) const {
        grid->GoToCell(Column(field), Row(task));
        SendChar(grid, text[0]);
        if (!grid->EditorOpen || !grid->CellEdit) {
            Report("no editor opened");
            return;
        }
        // The editor is the toolkit's own text box: what the rest of the
        // keys would insert goes in as text.
        if (text.size() > 1) grid->CellEdit->WriteText(wxString(text.substr(1).c_str()));
        SendKey(grid->CellEdit, WXK_RETURN);
        LetPaint();
    }
    // Presses on a bar's end, moves by `dx` and lets go.
    void DragFinish(CTask* task, float dx) const {
        float y = 0, h = 0;
        chart->Table->GetRowRect(Row(task), y, h);
        const float yc = y + h / 2;
        const float x = chart->TimeToX(task->Plan.Finish) - 2;
        int row = -1;
        GanttHitPart part = HitNone;
        CBaseData* element = nullptr;
        chart->HitTestElement(x, yc, row, part, element);
        if (part != HitFinish || element != task) Report("the bar's end is not under the mouse");
        SendMouse(chart, wxEVT_MOTION, x, yc, false);
        SendMouse(chart, wxEVT_LEFT_DOWN, x, yc, true);
        for (int k = 1; k <= 4; ++k) SendMouse(chart, wxEVT_MOTION, x + dx * static_cast<float>(k) / 4, yc, true);
        SendMouse(chart, wxEVT_LEFT_UP, x + dx, yc, false);
        LetPaint();
    }
    bool Command(int id) const {
        const bool done = frame->OnCommand(id, 0);
        LetPaint();
        return done;
    }
};

// The bar pixels of a chart row: planned bars are filled from cyan to blue;
// nothing else in the sample's chart is.
bool IsBarPixel(const wxImage& img, int x, int y) {
    return img.GetRed(x, y) < 60 && img.GetBlue(x, y) > 190 && img.GetGreen(x, y) > 0;
}

// The left and right end of the bar run on the row's middle line that
// holds x (or starts within 3 pixels right of it); -1, -1 when none.
std::pair<int, int> BarRun(const wxImage& img, float xHint, float yMiddle) {
    const int y = static_cast<int>(yMiddle);
    int x = static_cast<int>(std::lround(xHint));
    int k = 0;
    while (k <= 3 && x + k < img.GetWidth() && !IsBarPixel(img, x + k, y)) ++k;
    if (k > 3 || x + k >= img.GetWidth()) return {-1, -1};
    x += k;
    // Link lines and day lines cross a bar: gaps of up to two pixels
    // stay within the run.
    auto barNear = [&](int from, int step) {
        for (int k = 1; k <= 3; ++k) {
            const int xx = from + step * k;
            if (xx < 0 || xx >= img.GetWidth()) return 0;
            if (IsBarPixel(img, xx, y)) return k;
        }
        return 0;
    };
    int left = x, right = x;
    while (const int k = barNear(left, -1)) left -= k;
    while (const int k = barNear(right, 1)) right += k;
    return {left, right};
}

// Whether the chart shows the task's bar from its start to its finish
// (within the two pixels of the bar's outline and rounding).
std::string BarCheck(const Window& w, CTask* task, const std::string& name) {
    const wxImage img = w.chart->Snapshot().ConvertToImage();
    float y = 0, h = 0;
    w.chart->Table->GetRowRect(w.Row(task), y, h);
    // A bar that reaches past the chart ends at its edge.
    const float edge = static_cast<float>(img.GetWidth() - 1);
    const float x0 = w.chart->TimeToX(task->GetStart()), x1 = std::min(w.chart->TimeToX(task->Plan.Finish), edge);
    const auto [left, right] = BarRun(img, x0, y + h / 2);
    const bool ok = left >= 0 && std::abs(left - x0) <= 3 && std::abs(right - x1) <= 3;
    return name + (ok ? " bar in place" : " bar at " + std::to_string(left) + ".." + std::to_string(right) + " not " +
                                             std::to_string(static_cast<int>(x0)) + ".." +
                                             std::to_string(static_cast<int>(x1)));
}

std::string Days(CTask* task) { return std::to_string(task->GetDuration().Seconds / 28800); }

std::vector<char> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The parent makes the copy; the death test's child, which runs the body
// again, finds it (and what an earlier run saved into it).
fs::path CopyOfSample(const fs::path& root) {
    const fs::path copy = root / "Sample.vxd";
    fs::copy_file(SampleDocument(), copy, fs::copy_options::skip_existing);
    return copy;
}

// The program on a copy of the sample; `act` runs once the window has
// painted, and the program is closed after it.
void RunOnSample(const fs::path& copy, std::function<void(const Window&)> act) {
    std::exit(RunProgram(
        nullptr,
        [act](CVexoApp& app) {
            const Window w = Window::Of(app);
            w.frame->CallAfter([w, act] {
                LetPaint();
                act(w);
                w.doc->Modified = false;
                w.frame->Close();
            });
        },
        {copy.string()}));
}

using FirstHourDeathTest = ProgramDeathTest;

TEST_F(FirstHourDeathTest, TheSampleShowsItsTasksTheirBarsAndTheFloorsFlowlines) {
    const fs::path root = RunRoot("first-look");
    WriteUserSettings(root);
    const fs::path copy = CopyOfSample(root);
    EXPECT_EXIT(RunOnSample(copy,
                            [](const Window& w) {
                                // Opening and looking change nothing: closing asks no question.
                                Report(w.doc->Modified ? "opened modified" : "opened unchanged");
                                Report("rows: " + std::to_string(w.grid->CGridTable::GetRowCount()) + " of " +
                                       std::to_string(w.project->Tasks.GetSize()));
                                int inPlace = 0;
                                for (CBaseData* d : w.project->Tasks) {
                                    auto* t = static_cast<CTask*>(d);
                                    if (BarCheck(w, t, "").find("in place") != std::string::npos) ++inPlace;
                                }
                                Report("bars in place: " + std::to_string(inPlace));
                                SaveScreenshot(w.frame, "first-hour-table-and-chart.png");
                                // The place diagram of the floors, through its tab under the
                                // table, with the whole width of the window: Desktop's
                                // Properties puts the properties pane away first.
                                w.frame->OnCommand(33778, 0);
                                LetPaint();
                                // No command switches a part's rows to places yet: the
                                // part is told directly, as that command would.
                                w.part->SetDataType(DataType::Place);
                                w.part->RefreshGrid();
                                PressKindTab(*w.part, 8);
                                LetPaint();
                                CPlaceDiag* diagram = w.part->GetPlaceDiag();
                                Report(diagram->IsShown() ? "place diagram shown" : "no place diagram");
                                const wxImage img = diagram->Snapshot().ConvertToImage();
                                if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
                                img.SaveFile(ArtefactPath("first-hour-place-diagram.png").string(), wxBITMAP_TYPE_PNG);
                                // Every task of a floor draws its flowline: the middle of the
                                // line differs from the diagram 8 pixels above and below it.
                                int lines = 0, tasks = 0;
                                for (CBaseData* d : w.project->Tasks) {
                                    auto* t = static_cast<CTask*>(d);
                                    PointF p1, p2;
                                    if (!diagram->GetTaskLine(*t, p1, p2)) continue;
                                    ++tasks;
                                    const int x = static_cast<int>((p1.X + p2.X) / 2),
                                              y = static_cast<int>((p1.Y + p2.Y) / 2);
                                    if (x < 0 || y < 9 || x >= img.GetWidth() || y + 9 >= img.GetHeight()) continue;
                                    auto differs = [&](int yy) {
                                        return std::abs(img.GetRed(x, y) - img.GetRed(x, yy)) +
                                                   std::abs(img.GetGreen(x, y) - img.GetGreen(x, yy)) +
                                                   std::abs(img.GetBlue(x, y) - img.GetBlue(x, yy)) >
                                               60;
                                    };
                                    if (differs(y - 8) && differs(y + 8)) ++lines;
                                }
                                Report("flowlines: " + std::to_string(lines) + " of " + std::to_string(tasks));
                                SaveScreenshot(w.frame, "first-hour-place-diagram-window.png");
                            }),
                ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> report = ReportLines(root);
    EXPECT_EQ(report, (std::vector<std::string>{"opened unchanged", "rows: 18 of 18", "bars in place: 18", "place diagram shown",
                                               "flowlines: 18 of 18"}));
}

// A file opened into the shown window builds its rows once: the refresh
// after the open keeps the rows that the new view's first show built, and
// still paints them; the first edit rebuilds them.
TEST_F(FirstHourDeathTest, OpeningIntoTheWindowBuildsTheRowsOnceAndAnEditRebuildsThem) {
    const fs::path root = RunRoot("rows-once");
    WriteUserSettings(root);
    const fs::path copy = CopyOfSample(root);
    const fs::path second = root / "Second.vxd";
    fs::copy_file(SampleDocument(), second, fs::copy_options::skip_existing);
    EXPECT_EXIT(
        std::exit(RunProgram(
            nullptr,
            [second](CVexoApp& app) {
                const Window first = Window::Of(app);
                first.frame->CallAfter([first, second, &app] {
                    LetPaint();
                    std::vector<std::wstring> log;
                    first.frame->RefreshLog = &log;
                    first.doc->Modified = false;
                    if (!app.OpenInMainWindow(second.wstring())) Report("not opened");
                    // The new document's refresh, then the one that the open posts.
                    for (int k = 0; k < 200 && std::count(log.begin(), log.end(), L"views") < 2; ++k) LetPaint();
                    first.frame->RefreshLog = nullptr;
                    const Window w = Window::Of(app);
                    Report("row rebuilds on open: " + std::to_string(w.part->RowRebuilds));
                    // The load built the tasks' link lists: the refreshes keep them.
                    const auto kept = std::count(log.begin(), log.end(), L"links kept");
                    Report("link lists on open: " +
                           std::to_string(std::count(log.begin(), log.end(), L"links and extents") - kept) +
                           " built, " + (kept > 0 ? "kept" : "never kept"));
                    Report("rows: " + std::to_string(w.grid->CGridTable::GetRowCount()));
                    CTask* edited = w.Task(L"Formwork A1");
                    Report(BarCheck(w, edited, "first"));
                    const unsigned before = w.part->RowRebuilds;
                    w.Type(edited, TaskField::PlanDur, L"5");
                    Report(w.part->RowRebuilds > before ? "rebuilt after the edit" : "not rebuilt after the edit");
                    Report(BarCheck(w, edited, "edited"));
                    w.doc->Modified = false;
                    w.frame->Close();
                });
            },
            {copy.string()})),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReportLines(root),
              (std::vector<std::string>{"row rebuilds on open: 1", "link lists on open: 0 built, kept", "rows: 18",
                                        "first bar in place", "rebuilt after the edit", "edited bar in place"}));
}

TEST_F(FirstHourDeathTest, ATypedDurationMovesTheBarAndItsSuccessorsAndUndoRedoFollow) {
    const fs::path root = RunRoot("typed-duration");
    WriteUserSettings(root);
    const fs::path copy = CopyOfSample(root);
    EXPECT_EXIT(
        RunOnSample(copy,
                    [](const Window& w) {
                        CTask* edited = w.Task(L"Formwork A1");
                        CTask* next = w.Task(L"Reinforcement A1");
                        CTask* last = w.Task(L"Concrete B3");
                        const TimeValue nextStart = next->GetStart(), lastFinish = last->Plan.Finish;
                        const size_t steps = w.doc->UndoCaptions().size();
                        Report("before: " + Days(edited) + " days");
                        w.Type(edited, TaskField::PlanDur, L"5");
                        Report("typed: " + Days(edited) + " days, " +
                               std::to_string(w.doc->UndoCaptions().size() - steps) + " step");
                        Report(next->GetStart() > nextStart ? "successor later" : "successor stayed");
                        Report(last->Plan.Finish > lastFinish ? "project finish later" : "project finish stayed");
                        Report(BarCheck(w, edited, "edited"));
                        Report(BarCheck(w, next, "successor"));
                        Report(BarCheck(w, last, "last"));
                        SaveScreenshot(w.frame, "first-hour-typed-duration.png");
                        const bool undone = w.Command(Cmd::EditUndo);
                        Report(std::string(undone ? "undo: " : "undo refused: ") + Days(edited) + " days, " +
                               (next->GetStart() == nextStart && last->Plan.Finish == lastFinish
                                    ? "successors back"
                                    : "successors moved " + std::to_string(next->GetStart() - nextStart) + " " +
                                          std::to_string(last->Plan.Finish - lastFinish)));
                        Report(BarCheck(w, next, "successor"));
                        w.Command(Cmd::EditRedo);
                        Report("redo: " + Days(edited) + " days, " +
                               (next->GetStart() > nextStart ? "successor later" : "successor stayed"));
                        Report(BarCheck(w, next, "successor"));
                    }),
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReportLines(root),
              (std::vector<std::string>{"before: 3 days", "typed: 5 days, 1 step", "successor later",
                                        "project finish later", "edited bar in place", "successor bar in place",
                                        "last bar in place", "undo: 3 days, successors back", "successor bar in place",
                                        "redo: 5 days, successor later", "successor bar in place"}));
}

TEST_F(FirstHourDeathTest, DraggingABarsEndLengthensTheTaskInOneStep) {
    const fs::path root = RunRoot("dragged-bar");
    WriteUserSettings(root);
    const fs::path copy = CopyOfSample(root);
    EXPECT_EXIT(
        RunOnSample(copy,
                    [](const Window& w) {
                        CTask* dragged = w.Task(L"Reinforcement A1");
                        CTask* next = w.Task(L"Concrete A1");
                        const int64_t work = dragged->GetDuration().Seconds;
                        const TimeValue nextStart = next->GetStart();
                        const size_t steps = w.doc->UndoCaptions().size();
                        // Two days to the right, in the chart's own scale.
                        const float day = w.chart->TimeToX(dragged->Plan.Finish + 86400) -
                                          w.chart->TimeToX(dragged->Plan.Finish);
                        w.DragFinish(dragged, 2 * day);
                        const int64_t dragWork = dragged->GetDuration().Seconds;
                        Report(dragWork > work ? "longer" : "not longer");
                        Report(std::to_string(w.doc->UndoCaptions().size() - steps) + " step");
                        Report(next->GetStart() > nextStart && next->GetStart() >= dragged->Plan.Finish
                                   ? "successor follows"
                                   : "successor stayed");
                        Report(BarCheck(w, dragged, "dragged"));
                        Report(BarCheck(w, next, "successor"));
                        SaveScreenshot(w.frame, "first-hour-dragged-bar.png");
                        w.Command(Cmd::EditUndo);
                        Report(dragged->GetDuration().Seconds == work && next->GetStart() == nextStart ? "undo puts back"
                                                                                                    : "undo left it");
                        Report(BarCheck(w, next, "successor"));
                        w.Command(Cmd::EditRedo);
                        Report(dragged->GetDuration().Seconds == dragWork && next->GetStart() > nextStart
                                   ? "redo repeats"
                                   : "redo differs");
                    }),
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReportLines(root), (std::vector<std::string>{"longer", "1 step", "successor follows", "dragged bar in place",
                                                          "successor bar in place", "undo puts back",
                                                          "successor bar in place", "redo repeats"}));
}

TEST_F(FirstHourDeathTest, ThreeEditsAndThreeUndosSaveTheFileThatWasSaved) {
    const fs::path root = RunRoot("three-undos");
    WriteUserSettings(root);
    const fs::path copy = CopyOfSample(root);
    EXPECT_EXIT(RunOnSample(copy,
                            [copy](const Window& w) {
                                // Saves and edits stamp the time of day, which no undo gives
                                // back: the clock stands still, and one edit and its undo
                                // before the first save leave the project's own stamp at it.
                                TIME::SetFixedNow(TIME::Now());
                                w.Type(w.Task(L"Formwork A1"), TaskField::PlanDur, L"7");
                                w.Command(Cmd::EditUndo);
                                w.Command(Cmd::FileSave);
                                fs::copy_file(copy, copy.parent_path() / "first.vxd");
                                w.Type(w.Task(L"Formwork A2"), TaskField::PlanDur, L"4");
                                w.DragFinish(w.Task(L"Reinforcement B1"), w.chart->TimeToX(86400 * 3) -
                                                                              w.chart->TimeToX(0));
                                w.Type(w.Task(L"Concrete B2"), TaskField::PlanDur, L"2");
                                Report(w.doc->Modified ? "modified" : "not modified");
                                for (int k = 0; k < 3; ++k) w.Command(Cmd::EditUndo);
                                w.Command(Cmd::FileSave);
                                Report("saved");
                            }),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReportLines(root), (std::vector<std::string>{"modified", "saved"}));
    const std::vector<char> first = FileBytes(root / "first.vxd"), last = FileBytes(copy);
    ASSERT_GT(first.size(), 1000u);
    size_t at = 0;
    while (at < std::min(first.size(), last.size()) && first[at] == last[at]) ++at;
    if (first != last) {
        fs::copy_file(root / "first.vxd", ArtefactPath("first-hour-saved-before-edits.vxd"),
                      fs::copy_options::overwrite_existing);
        fs::copy_file(copy, ArtefactPath("first-hour-saved-after-undos.vxd"), fs::copy_options::overwrite_existing);
    }
    EXPECT_TRUE(first == last) << "the saved files differ (" << first.size() << " and " << last.size()
                               << " bytes) from byte " << at;
}

// The gesture table in the real window: a typed duration, a name typed
// into three rows, a dragged bar end and Delete over three names each make
// one step and one change notice; a listener subscribed beside the window
// hears every notice the window shows; undoing them all gives back the
// document's saved bytes.
TEST_F(FirstHourDeathTest, EachGestureIsOneStepAndASecondListenerHearsWhatTheWindowShows) {
    const fs::path root = RunRoot("gesture-table");
    WriteUserSettings(root);
    const fs::path copy = CopyOfSample(root);
    EXPECT_EXIT(
        RunOnSample(copy,
                    [](const Window& w) {
                        struct Heard : IDocumentListener {
                            void OnDocumentChanged(CVexoDoc&, const CChangeNotice& n) override {
                                if (IsChange(n.Kind)) ++changes;
                            }
                            long changes = 0;
                        } heard;
                        // The stamps of an edit stand still, and the project's own
                        // stamp is set by one edit and its undo before the bytes are
                        // taken (as for a save).
                        TIME::SetFixedNow(TIME::Now());
                        w.Type(w.Task(L"Formwork A1"), TaskField::PlanDur, L"7");
                        w.Command(Cmd::EditUndo);
                        std::vector<uint8_t> saved;
                        w.doc->SaveToMemory(saved);
                        w.doc->Subscribe(&heard);
                        std::vector<std::wstring> log;
                        w.frame->RefreshLog = &log;
                        auto selectDown = [&w](CTask* task, int rows) {
                            const int column = w.Column(TaskField::Name), row = w.Row(task);
                            w.grid->GoToCell(column, row);
                            w.grid->Selection = {column, row, column, row + rows - 1};
                        };
                        struct Gesture {
                            const char* name;
                            std::function<void()> run;
                        };
                        const std::vector<Gesture> gestures = {
                            {"typed duration", [&] { w.Type(w.Task(L"Formwork A2"), TaskField::PlanDur, L"4"); }},
                            {"three rows typed",
                             [&] {
                                 selectDown(w.Task(L"Concrete A1"), 3);
                                 SendChar(w.grid, L'S');
                                 if (!w.grid->EditorOpen || !w.grid->CellEdit) return Report("no editor opened");
                                 w.grid->CellEdit->WriteText("hared");
                                 SendKey(w.grid->CellEdit, WXK_RETURN);
                                 LetPaint();
                             }},
                            {"bar dragged",
                             [&] {
                                 w.DragFinish(w.Task(L"Reinforcement B1"),
                                              w.chart->TimeToX(86400 * 3) - w.chart->TimeToX(0));
                             }},
                            {"three names deleted",
                             [&] {
                                 selectDown(w.Task(L"Formwork B2"), 3);
                                 SendKey(w.grid, WXK_DELETE);
                                 LetPaint();
                             }},
                        };
                        for (const Gesture& g : gestures) {
                            const size_t steps = w.doc->UndoCaptions().size();
                            const long notices = heard.changes;
                            g.run();
                            Report(std::string(g.name) + ": " + std::to_string(w.doc->UndoCaptions().size() - steps) +
                                   " step, " + std::to_string(heard.changes - notices) + " notice");
                        }
                        const long shown = std::count(log.begin(), log.end(), L"change notice");
                        Report(shown == heard.changes ? "the listener heard what the window showed"
                                                      : "the window showed " + std::to_string(shown) +
                                                            ", the listener heard " + std::to_string(heard.changes));
                        int undone = 0;
                        while (w.doc->CanUndo() && undone < 10 && w.Command(Cmd::EditUndo)) ++undone;
                        w.frame->RefreshLog = nullptr;
                        w.doc->Unsubscribe(&heard);
                        std::vector<uint8_t> now;
                        w.doc->SaveToMemory(now);
                        Report("undone: " + std::to_string(undone) +
                               (now == saved ? ", the saved bytes back" : ", the bytes differ"));
                        SaveScreenshot(w.frame, "first-hour-gesture-table-undone.png");
                    }),
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReportLines(root),
              (std::vector<std::string>{"typed duration: 1 step, 1 notice", "three rows typed: 1 step, 1 notice",
                                        "bar dragged: 1 step, 1 notice", "three names deleted: 1 step, 1 notice",
                                        "the listener heard what the window showed", "undone: 4, the saved bytes back"}));
}

TEST_F(FirstHourDeathTest, ASavedEditComesBackAfterCloseAndReopen) {
    const fs::path root = RunRoot("reopen");
    WriteUserSettings(root);
    const fs::path copy = CopyOfSample(root);
    EXPECT_EXIT(RunOnSample(copy,
                            [](const Window& w) {
                                CTask* t = w.Task(L"Concrete A3");
                                w.Type(t, TaskField::PlanDur, L"4");
                                CTask* next = w.Task(L"Formwork B1");
                                w.Command(Cmd::FileSave);
                                Report("saved " + Days(t) + " days, " + ToUtf8(TIME::Format(t->Plan.Finish, L"%d.%m.%Y")) +
                                       ", next " + ToUtf8(TIME::Format(next->GetStart(), L"%d.%m.%Y")));
                            }),
                ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(root / "Sample.$vxd$")) << "the lock goes with the program";
    EXPECT_EXIT(RunOnSample(copy,
                            [](const Window& w) {
                                CTask* t = w.Task(L"Concrete A3");
                                CTask* next = w.Task(L"Formwork B1");
                                Report("saved " + Days(t) + " days, " + ToUtf8(TIME::Format(t->Plan.Finish, L"%d.%m.%Y")) +
                                       ", next " + ToUtf8(TIME::Format(next->GetStart(), L"%d.%m.%Y")));
                                Report(w.doc->ReadOnly ? "read-only" : "writable");
                                Report(BarCheck(w, t, "reopened"));
                                SaveScreenshot(w.frame, "first-hour-reopened.png");
                            }),
                ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> report = ReportLines(root);
    ASSERT_EQ(report.size(), 4u) << ::testing::PrintToString(report);
    EXPECT_EQ(report[0].substr(0, 12), "saved 4 days");
    EXPECT_EQ(report[1], report[0]) << "the reopened file has the saved durations and dates";
    EXPECT_EQ(report[2], "writable");
    EXPECT_EQ(report[3], "reopened bar in place");
}

// What the document window shows of its stack: parts and their data types.
std::string StackText(const Window& w) {
    std::string text = std::to_string(w.doc->Views.size()) + " stored, " + std::to_string(w.view->ViewPartCount) +
                       " parts:";
    for (int k = 0; k < w.view->ViewPartCount; ++k) text += " " + std::to_string(w.view->GetViewPart(k)->DataType);
    return text;
}

TEST_F(FirstHourDeathTest, ASavedStackOfPartsOpensAgainAndItsChangesUndo) {
    const fs::path root = RunRoot("stack");
    WriteUserSettings(root);
    const fs::path copy = CopyOfSample(root);
    EXPECT_EXIT(RunOnSample(copy,
                            [](const Window& w) {
                                w.view->AddViewPart();
                                // The second part shows resources, switched by the
                                // command as its menu sends it.
                                w.view->ActivePartIndex = 1;
                                w.Command(401);
                                w.Command(Cmd::FileSave);
                                Report(StackText(w));
                            }),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RunOnSample(copy,
                            [](const Window& w) {
                                Report(std::string(w.doc->PathName.empty() ? "refused" : "opened") + ", " +
                                       StackText(w));
                                w.view->RemoveViewPart(0);
                                Report(StackText(w));
                                w.Command(Cmd::EditUndo);
                                Report(StackText(w));
                            }),
                ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> report = ReportLines(root);
    ASSERT_EQ(report.size(), 4u) << ::testing::PrintToString(report);
    EXPECT_EQ(report[0], "1 stored, 2 parts: 1 2");
    EXPECT_EQ(report[1], "opened, " + report[0]) << "the file with its stored view opens as it was saved";
    EXPECT_EQ(report[2], "1 stored, 1 parts: 2");
    EXPECT_EQ(report[3], report[0]) << "undo in the main window puts the part back";
}

TEST_F(FirstHourDeathTest, AFileThatAnotherProgramHoldsOpensReadOnlyAndSaysSo) {
    // The death test's child runs this body again up to the program run;
    // only the parent holds the file.
    const bool child = std::getenv("LUMORA_TEST_RUN_ROOT") != nullptr;
    const fs::path root = RunRoot("held");
    WriteUserSettings(root);
    const fs::path copy = CopyOfSample(root);
    // This process holds the file, as a first program would.
    CVexoDoc first;
    if (!child) {
        ASSERT_TRUE(first.OnOpenDocument(TextOf(copy)));
        ASSERT_FALSE(first.ReadOnly);
    }
    const std::vector<char> before = FileBytes(copy);
    EXPECT_EXIT(RunOnSample(copy,
                            [](const Window& w) {
                                Report(w.doc->ReadOnly ? "read-only" : "writable");
                                Report(ToUtf8(w.frame->GetTitle().ToStdWstring()));
                                // Typing is refused; saving asks for a new name (the
                                // user cancels) and writes nothing.
                                w.Type(w.Task(L"Formwork A1"), TaskField::PlanDur, L"9");
                                Report(Days(w.Task(L"Formwork A1")) + " days");
                                SetSaveAsPrompt([](CVexoDoc&, std::wstring&, bool) {
                                    Report("save as asked");
                                    return false;
                                });
                                w.Command(Cmd::FileSave);
                            }),
                ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> report = ReportLines(root);
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(report[0].rfind("message: ", 0), 0u) << report[0];
    EXPECT_NE(report[0].find(ToUtf8(first.LockRecord.UserName())), std::string::npos) << report[0];
    EXPECT_EQ(report[1], "read-only");
    EXPECT_NE(report[2].find("Sample"), std::string::npos);
    EXPECT_NE(std::find(report.begin(), report.end(), "3 days"), report.end());
    EXPECT_NE(std::find(report.begin(), report.end(), "save as asked"), report.end());
    EXPECT_TRUE(FileBytes(copy) == before);
    EXPECT_TRUE(CVexoLockList::Instance().Holds(TextOf(copy))) << "the first holder keeps its lock";
}

TEST_F(FirstHourDeathTest, ADamagedSampleFromTheCommandLineLeavesTheProgramRunning) {
    const fs::path root = RunRoot("damaged");
    WriteUserSettings(root);
    std::vector<char> bytes = FileBytes(SampleDocument());
    ASSERT_GT(bytes.size(), 4096u);
    bytes.resize(bytes.size() / 2);
    const fs::path damaged = root / "Damaged.vxd";
    {
        std::ofstream out(damaged, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EXIT(std::exit(RunProgram(
                    nullptr,
                    [](CVexoApp& app) {
                        auto* frame = dynamic_cast<CMainFrame*>(app.MainFrame());
                        if (!frame) std::exit(3);
                        frame->CallAfter([frame] {
                            LetPaint();
                            CVexoDoc* doc = frame->GetActiveDocument();
                            Report(frame->IsShown() ? "window shown" : "no window");
                            Report(doc && doc->PathName.empty() && !doc->Modified ? "new document" : "other document");
                            SaveScreenshot(frame, "first-hour-damaged-start.png");
                            frame->Close();
                        });
                    },
                    {damaged.string()})),
                ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> report = ReportLines(root);
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0].rfind("message: ", 0), 0u);
    EXPECT_NE(report[0].find("Damaged.vxd"), std::string::npos) << report[0];
    EXPECT_EQ(std::vector<std::string>(report.begin() + 1, report.end()),
              (std::vector<std::string>{"window shown", "new document"}));
    EXPECT_TRUE(FileBytes(damaged) == bytes);
    EXPECT_FALSE(fs::exists(root / "Damaged.$vxd$"));
}

// --- An edit's refresh against a full one ---

// What the window shows: the pixels of the table, the chart and the place
// diagram, each drawn as the screen would draw it.
struct Shown {
    std::vector<unsigned char> table, chart, places;
    bool operator==(const Shown&) const = default;
};

std::vector<unsigned char> PixelsOf(CVexoWnd* window) {
    if (!window) return {};
    const wxImage img = window->Snapshot().ConvertToImage();
    return {img.GetData(), img.GetData() + static_cast<size_t>(img.GetWidth()) * static_cast<size_t>(img.GetHeight()) * 3};
}

// The window's first part shows the tasks as table and chart; a second part
// below it shows the places as the place diagram.
CPlaceDiag* ShowPlaceDiagram(const Window& w) {
    w.view->AddViewPart();
    CVexoViewPart* places = w.view->GetViewPart(1);
    places->SetDataType(DataType::Place);
    places->RefreshGrid();
    PressKindTab(*places, 8);
    LetPaint();
    return places->GetPlaceDiag();
}

Shown ShownIn(const Window& w, CPlaceDiag* diagram) {
    return {PixelsOf(w.grid), PixelsOf(w.chart), PixelsOf(diagram)};
}

std::string Differences(const Shown& a, const Shown& b) {
    std::string text;
    if (a.table != b.table) text += " table";
    if (a.chart != b.chart) text += " chart";
    if (a.places != b.places) text += " place diagram";
    return text.empty() ? " same" : " differs:" + text;
}

// Leaves of the project, in list order.
std::vector<CTask*> Leaves(const Window& w) {
    std::vector<CTask*> leaves;
    for (CBaseData* d : w.project->Tasks)
        if (!static_cast<CTask*>(d)->HasChildren()) leaves.push_back(static_cast<CTask*>(d));
    return leaves;
}

// Four kinds of edit, each through the refresh an edit takes, then compared
// with what a full refresh (links and rows built again, every window
// repainted) shows. Each line: the edit, whether its refresh kept the link
// lists, and whether the full refresh changed anything shown.
void EditsAgainstFullRefreshes(const Window& w, const std::string& screenshot) {
    CPlaceDiag* diagram = ShowPlaceDiagram(w);
    if (!diagram || !diagram->IsShown()) Report("no place diagram");
    const std::vector<CTask*> leaves = Leaves(w);
    if (leaves.size() < 6) {
        Report("too few tasks");
        return;
    }
    std::vector<std::wstring> log;
    w.frame->RefreshLog = &log;
    auto compare = [&](const std::string& edit) {
        LetPaint();
        const bool kept = std::count(log.begin(), log.end(), L"links kept") > 0;
        const Shown after = ShownIn(w, diagram);
        w.frame->RefreshAfterChange(0, nullptr, Refresh::RebuildAllViews);
        LetPaint();
        Report(edit + (kept ? ", links kept," : ", links built,") + Differences(after, ShownIn(w, diagram)));
        log.clear();
    };
    auto refreshAsTheTableDoes = [&] {
        w.doc->SetRecalcFlag();
        w.doc->RefreshAfterChange(0, nullptr, 0x10f);
    };
    w.Type(leaves[1], TaskField::PlanDur, L"6");
    SaveScreenshot(w.frame, screenshot);
    compare("duration");
    auto* link = static_cast<CLink*>(w.project->Links.NewElement());
    link->Pred = leaves.front();
    link->Succ = leaves.back();
    if (!w.project->AddLink(link)) Report("link refused");
    refreshAsTheTableDoes();
    compare("link added");
    if (!w.project->Tasks.DeleteTask(leaves[2], true)) Report("task not deleted");
    refreshAsTheTableDoes();
    compare("task deleted");
    w.Command(Cmd::EditUndo);
    compare("undo");
    w.frame->RefreshLog = nullptr;
}

const std::vector<std::string> kEditsSeenAsAFullRefreshSeesThem = {
    "duration, links kept, same", "link added, links kept, same", "task deleted, links kept, same", "undo, links kept, same"};

TEST_F(FirstHourDeathTest, AfterEachEditTheWindowShowsWhatAFullRefreshShows) {
    const fs::path root = RunRoot("edit-refresh-sample");
    WriteUserSettings(root);
    const fs::path copy = CopyOfSample(root);
    EXPECT_EXIT(RunOnSample(copy, [](const Window& w) { EditsAgainstFullRefreshes(w, "edit-refresh-sample.png"); }),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReportLines(root), kEditsSeenAsAFullRefreshSeesThem);
}

TEST_F(FirstHourDeathTest, AfterEachEditAGeneratedPlanShowsWhatAFullRefreshShows) {
    const fs::path root = RunRoot("edit-refresh-generated");
    WriteUserSettings(root);
    const fs::path file = root / "Generated.vxd";
    if (!fs::exists(file)) {
        GeneratedProject g(400, std::make_unique<CVexoDoc>());
        g.project->Recalculate();
        auto& doc = static_cast<CVexoDoc&>(*g.doc);
        ASSERT_TRUE(doc.OnSaveDocument(TextOf(file)));
        doc.Modified = false;
    }
    EXPECT_EXIT(RunOnSample(file, [](const Window& w) { EditsAgainstFullRefreshes(w, "edit-refresh-generated.png"); }),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReportLines(root), kEditsSeenAsAFullRefreshSeesThem);
}

}  // namespace
}  // namespace lumora::test
