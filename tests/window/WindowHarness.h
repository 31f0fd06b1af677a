// Drives the real program as a person does: the `lumora` binary runs on an X
// server of its own (Xvfb, with the openbox window manager), and everything
// reaches it through the X server's input (XTest): a press, each move and
// the release as separate events, the wheel, keys. Results are read from
// the document the program saved and from screenshots of the screen.
//
// Where things are comes from the program itself: started by this harness
// it answers questions in a folder (LUMORA_PROBE_DIR, see
// src/app/WindowProbe.h) with screen rectangles of its windows, the rows of
// its tables and the bars of its charts. The probe only tells positions; a
// test decides where to click and judges by the saved file and the pixels.
//
// A test:
//
//   Screen screen(1600, 1000);                  // Xvfb and a window manager
//   Program lumora(screen, "drag");             // settings and folders
//   const fs::path file = lumora.CopyOfSample();
//   lumora.Start(file);                         // waits for the window
//   const Bar bar = lumora.BarOf(L"Concrete A1");
//   lumora.Drag({bar.x1 - 2, bar.MidY()}, {bar.x1 + 58, bar.MidY()}, 10);
//   lumora.Screenshot("drag-after");            // PNG in LUMORA_ARTEFACT_DIR
//   lumora.Save();                              // Ctrl+S, waits for the file
//   auto doc = ReadDocument(file);              // the document as saved
//
// Every input step waits until the program has handled it and painted
// (a "sync" through the probe), so a drag of ten moves gives the program ten
// separate moves, and a screenshot shows what the step left.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WaitUntil.h"

namespace lumora {
class CVexoDoc;
class CTask;
}  // namespace lumora

namespace lumora::test::window {

namespace fs = std::filesystem;

struct Point {
    int x = 0, y = 0;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    Point Centre() const { return {x + w / 2, y + h / 2}; }
    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
    bool Contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    bool Inside(const Rect& outer) const {
        return w > 0 && h > 0 && x >= outer.x && y >= outer.y && Right() <= outer.Right() && Bottom() <= outer.Bottom();
    }
    bool Overlaps(const Rect& o) const { return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom(); }
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    int DistanceTo(Rgb o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

// A picture of the screen (or of part of it), 24-bit RGB.
class Image {
public:
    Image() = default;
    Image(int width, int height) : m_width(width), m_height(height), m_rgb(static_cast<size_t>(width) * height * 3) {}
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_rgb.empty(); }
    bool Has(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    Rgb At(int x, int y) const;
    void Set(int x, int y, Rgb c);
    Image Crop(const Rect& r) const;
    bool SavePng(const fs::path& path) const;
    // How many pixels of a rectangle differ from another picture's (both
    // in screen coordinates), by more than `tolerance` per pixel.
    int CountDifferent(const Image& other, const Rect& r, int tolerance = 30) const;

private:
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_rgb;
};

// The program under test runs on a clock of its own that starts at this
// wall-clock time (2026-12-22 10:00) at each start and runs on from there,
// whatever the date of the machine: "today", the status date of a new
// document and every stamp it writes are the same on any day. A test that
// needs the program's date takes it from here.
int64_t ProgramClockStart();

// The folder of kept artefacts (LUMORA_ARTEFACT_DIR, else "artefacts" in
// the current folder).
fs::path ArtefactDir();

// An X server of its own with a window manager, and the connection through
// which the harness sends input and takes pictures.
class Screen {
public:
    Screen(int width, int height);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // ":N", for the programs that run on it.
    const std::string& DisplayName() const { return m_name; }

    // --- Input, each event on its own; Flush sends what is queued ---
    void MoveTo(Point p);
    void Press(int button = 1);
    void Release(int button = 1);
    // Buttons 4 (away from the user) and 5 (towards) per notch; a negative
    // count scrolls towards the user.
    void Wheel(int notches);
    // A key or a chord by the names of its keysyms, "+" between them:
    // "Return", "Escape", "ctrl+s", "shift+Tab", "Down", "a".
    void Key(const std::string& chord);
    // Each character as its key (letters, digits, blanks, punctuation).
    void Type(const std::string& text);
    // A key held down (true) or let go, by its keysym ("Shift_L").
    void HoldKey(const std::string& name, bool down);
    void Flush();

    Image Grab() const;
    // The windows shown over all others without the window manager (a
    // box's open list, a menu, a tip), as the X server has them.
    std::vector<Rect> Popups() const;
    // The X server's clock (milliseconds), by which the toolkit tells a
    // double click: the time of a property change it reports.
    unsigned long ServerTime();
    // Waits until a press of a button now would not be the second of a
    // double click with the last press, by the server's clock.
    void WaitPastDoubleClick();

private:
    void SendKeycode(unsigned keycode, bool down);
    unsigned long ClockWindow();
    unsigned KeycodeOf(const std::string& name, bool& shift);

    int m_width, m_height;
    std::string m_name;
    pid_t m_server = -1, m_manager = -1;
    std::filesystem::path m_managerConfig;
    void* m_display = nullptr;
    unsigned long m_clockWindow = 0;
    unsigned long m_lastPress = 0;  // server time, at or after the last press
};

// One window of the program, as the probe lists it.
struct WindowInfo {
    int depth = 0;
    std::string cls;
    int id = 0;
    std::wstring name, label, value, tip;
    bool enabled = true;
    Rect rect;
};

struct Row {
    int part = 0, index = 0;
    int y = 0, h = 0;
    std::wstring name;
    int MidY() const { return y + h / 2; }
};

// A task's bar as the chart places it (screen coordinates).
struct Bar {
    int part = 0, row = 0;
    float x0 = 0, x1 = 0, y = 0, h = 0;
    int64_t start = 0, finish = 0;
    int MidY() const { return static_cast<int>(y + h / 2); }
};

struct Column {
    int part = 0, index = 0, field = 0, x = 0, w = 0;
};

struct PartInfo {
    int index = 0, kind = 0, type = 0;
    Rect rect, grid, chart;
    int topRow = 0, rowCount = 0, pageRows = 0, currentRow = 0;
    std::vector<Column> columns;
    std::vector<Row> rows;
    std::vector<Bar> bars;
};

struct FlowLine {
    std::wstring name;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int64_t start = 0, finish = 0;
    // The actual line's ends, when the chart draws one.
    bool actual = false;
    float ax1 = 0, ay1 = 0, ax2 = 0, ay2 = 0;
};

// A link the chart painted: its tasks, type and lag, and its line's points
// on the screen.
struct LinkPath {
    std::wstring pred, succ;
    int type = 0;
    int64_t lag = 0;
    std::vector<Point> points;
};

// A note the chart painted, on the screen.
struct NoteBox {
    Rect rect;
    std::wstring text;
};

// An item of a shown tree list (the choice tree of a table cell).
struct TreeItem {
    int depth = 0;
    bool checked = false, selected = false;
    Rect rect;
    std::wstring text;
};

struct ProgramState {
    // focus: the class and name of the program's window with the keyboard
    // focus (empty: none of its windows).
    std::wstring title, message, focus;
    bool modified = false, readOnly = false;
    int undo = 0, redo = 0;
    // Tasks and links of the active document holding a side block.
    int sideBlocks = -1;
};

// The program's open menus, and the changes of highlight in them so far
// (a key a menu has taken moves the highlight): their count, the last
// highlighted item's command, whether it has a submenu and whether it
// stands in one.
struct MenuState {
    int open = 0;
    int highlights = 0, item = 0;
    bool submenu = false, inSubmenu = false;
};

// A tab of the ribbon, or an element of its shown category.
struct RibbonElement {
    std::string kind;  // "tab" or "button"
    int id = 0;        // a tab's index, a button's command
    bool enabled = true, checked = false;
    Rect rect;
    std::wstring label;
    // A button's panel and its picture as a number (0: none known).
    std::wstring group;
    uint64_t picture = 0;
};

// A row of the properties pane: its field, the value cell on the screen.
struct PropertyRow {
    int field = 0;
    bool readOnly = false;
    Rect rect;
    std::wstring label, value;
};

// The shown cells of a part's table: the header captions, then one entry
// per shown row and column (headings marked).
struct Cell {
    int row = 0, column = 0;
    bool heading = false;
    std::wstring text;
};
struct TableCells {
    std::vector<std::wstring> headers;
    std::vector<Cell> cells;
    // The column whose header caption is `caption`; -1 when none is.
    int ColumnCaptioned(const std::wstring& caption) const;
    // The texts of a column in row order (headings left out unless asked).
    std::vector<std::wstring> Column(int column, bool headings = false) const;
    int HeadingRows() const;
};

// The program, run on a screen with folders and settings of its own (a
// user who has started it before: a user level is set).
class Program {
public:
    Program(Screen& screen, const std::string& name);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The run's own folder (settings, data, the probe).
    const fs::path& Root() const { return m_root; }
    // A setting of the run's user, as the program reads it at its start.
    void SetSetting(const std::wstring& name, const std::wstring& value);
    void SetSetting(const std::wstring& name, int value);
    // A library preloaded into the program beside the clock's, for the
    // next start.
    void Preload(const std::string& library) { m_preload = library; }
    // A copy of samples/Sample.vxd in the run's folder.
    fs::path CopyOfSample(const std::string& name = "Sample.vxd") const;

    // Starts the program on a document (empty: a new one) and waits until
    // its main window is shown and painted. False when it does not come.
    bool Start(const fs::path& document = {}, std::vector<std::string> args = {});
    // Starts the program and waits only until its probe answers, while
    // start-up may still be asking its questions (a password, the autosaved
    // copies, the user level); WaitUntilStarted then waits for its window.
    bool Launch(const fs::path& document = {}, std::vector<std::string> args = {});
    bool WaitUntilStarted();
    bool Running();
    // Closes the main window as the window manager's close button does and
    // waits for the end; the program is killed when it does not end.
    // Answers its exit code (-1 when killed).
    int Close();
    // The close button of each of the program's frames whose title starts
    // with `titleStart`; answers how many were closed so.
    int CloseFrame(const std::wstring& titleStart);
    // Ends the program at once (a run whose unsaved changes the test drops).
    void Kill();

    // --- Questions to the probe ---
    std::vector<std::string> Ask(const std::string& request);
    // As Ask, but no value when there is no answer in `timeout`, without
    // failing the test.
    std::optional<std::vector<std::string>> AskQuietly(const std::string& request, std::chrono::milliseconds timeout);
    // As AskQuietly, with `meanwhile` called about every `every` while the
    // answer is awaited (a key that closes a menu holding the probe).
    std::optional<std::vector<std::string>> AskTending(const std::string& request, std::chrono::milliseconds timeout,
                                                       std::chrono::milliseconds every,
                                                       const std::function<void()>& meanwhile);
    // The program's shown top windows, from the X server alone: they are
    // told while the probe is busy.
    std::vector<unsigned long> ShownTopWindows();
    // Waits until everything the program was sent has run and painted.
    void Sync();
    std::vector<WindowInfo> Windows();
    std::vector<PartInfo> Parts();
    // The view parts and the tables that stand in dialogs, in window order.
    std::vector<PartInfo> DialogParts();
    PartInfo Part(int index = 0);
    // The row and the bar of a task by its name, in the first part that
    // shows it; fails the test when none does.
    Row RowOf(const std::wstring& name, int part = 0);
    Bar BarOf(const std::wstring& name, int part = 0);
    int64_t TimeAt(int part, int screenX);
    float XOf(int part, int64_t time);
    std::vector<FlowLine> Lines(int part);
    std::vector<LinkPath> Links(int part = 0);
    std::vector<NoteBox> Notes(int part = 0);
    ProgramState State();
    std::vector<RibbonElement> Ribbon();
    // The ribbon tab of that label, or the button of that command in the
    // shown category; fails the test when there is none.
    RibbonElement RibbonTab(const std::wstring& label);
    RibbonElement RibbonButton(int command);
    // The properties pane's grid and its shown rows (those scrolled out of
    // sight too); the grid's rect is empty when the pane is not shown.
    std::vector<PropertyRow> Properties(Rect* grid = nullptr);
    // Rows of recorded actuals stand in Properties as field 100000 + their
    // index; the pane's tools are buttons named "Tool" and their command.
    // The items of the shown tree lists, in tree order (empty when none is
    // shown).
    // The items of the shown trees: "trees" the tree lists, "itemtrees"
    // the view parts' item trees.
    std::vector<TreeItem> TreeItems(const std::string& request = "trees");
    TableCells Cells(int part = 0);
    // The view's visible range and its step (0 none, 2 year ... 7 day).
    struct Range {
        int64_t start = 0, end = 0;
        int unit = 0;
        int64_t Span() const { return end - start; }
    };
    Range ViewRange();
    // The shown window whose class ends with `cls` (and whose label is
    // `label` when given); nothing when none.
    std::optional<WindowInfo> FindWindow(const std::string& cls, const std::wstring& label = {},
                                         std::function<bool(const WindowInfo&)> also = nullptr);
    // A control of the shown top-level window whose class ends with
    // `dialog`, by its id: one of that window's own descendants in the
    // probe's listing, wherever the window manager has put the window.
    std::optional<WindowInfo> FindControl(const std::string& dialog, int id);
    // As FindWindow, waiting up to `timeout` for the window to show: a
    // dialog opened by a key or a menu comes after the input is taken.
    // The bounds of these waits allow for a machine loaded on every core.
    std::optional<WindowInfo> WaitForWindow(const std::string& cls, const std::wstring& label = {},
                                            std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits until a menu is on the screen (true) or `timeout` passes.
    bool WaitForMenu(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    MenuState Menus();
    // Waits until a dialog window of the program has the input focus, as
    // the window manager tells it (true), or `timeout` passes: the
    // desktop's own dialogs (the file chooser) are no windows the probe
    // lists. With `gone`, waits until no dialog of the program has it.
    bool WaitForDialogWindow(std::chrono::milliseconds timeout = std::chrono::seconds(30), bool gone = false);
    // The title of the window with the input focus, as the window manager
    // tells it (UTF-8; empty when none has it): the desktop's own dialogs
    // are known by it.
    std::string ActiveWindowTitle();
    // Waits until the focused window's title is `title` (or, with `other`,
    // is any other non-empty title); false when `timeout` passes first.
    bool WaitForActiveTitle(const std::string& title, bool other = false,
                            std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // The main window's rectangle.
    Rect MainWindow();

    // --- Input, each step waited for ---
    void MoveTo(Point p);
    void Click(Point p, int button = 1);
    // A click whose press and release reach the program together: a
    // control that repeats while held (spin buttons) takes one step even
    // on a busy machine, where a release after the press was taken may
    // come past the repeat's delay.
    void QuickClick(Point p);
    void DoubleClick(Point p, int button = 1);
    // A click with a key held down through it ("Shift_L", "Control_L").
    void ClickWith(const std::string& key, Point p);
    // Press at `from`, `moves` moves to `to` in equal steps, release there.
    void Drag(Point from, Point to, int moves, int button = 1);
    void Wheel(Point at, int notches);
    void Key(const std::string& chord);
    // The same with each modifier pressed and taken in before the next.
    void KeyByKey(const std::string& chord);
    void Type(const std::string& text);

    // The screen, kept as NAME.png in the artefact folder.
    Image Screenshot(const std::string& name);
    // Ctrl+S; waits until the file is written. False when it is not.
    bool Save();

    Screen& TheScreen() { return m_screen; }

private:
    bool WaitForFile(const fs::path& path, std::chrono::milliseconds timeout);
    std::vector<PartInfo> PartsFrom(const std::string& request);

    Screen& m_screen;
    std::string m_name;
    fs::path m_root, m_probe, m_document;
    std::string m_preload;
    pid_t m_pid = -1;
    // How the program ended when it ended by itself (waitpid's status).
    int m_endStatus = -1;
    int m_sequence = 0;
};

// The one way a test waits for the program: for what it can be seen to
// have done, never for a fixed time.
using lumora::test::WaitUntil;

// The document as a file holds it, opened without a window; null when the
// file does not open.
std::unique_ptr<CVexoDoc> ReadDocument(const fs::path& path);
// A site of the sample's kind with more buildings and floors (a table
// longer than the screen), written to `path`; false when it is not.
bool WriteSite(const fs::path& path, int buildings, int floorsEach);
// Whether a file holds the text, as UTF-8 or as UTF-16 (a secret that must
// not be written anywhere).
bool FileHolds(const fs::path& file, const std::string& text);
// Saves a document to `path` and leaves no lock file beside it.
bool SaveDocument(CVexoDoc& doc, const fs::path& path);
// The document's first view (made when it has none) as two parts stacked
// in a client area of 720 pixels, 355 high each: the upper of `upperType`,
// the lower of `lowerType` in view kind `lowerKind`, the upper a Gantt
// part. False when the document has no such view.
bool StackTwoParts(CVexoDoc& doc, int upperType, int lowerType, int lowerKind = 1);
// A task of a document's first project by its name; null when none.
CTask* TaskNamed(CVexoDoc& doc, const std::wstring& name);

// The properties pane's row of a field, scrolled into the pane's sight by
// the wheel; nothing when the pane has no row of the field.
std::optional<PropertyRow> PaneRowOf(Program& lumora, int field);
// In the area style dialog that is open: the hatch kind (the first entry
// of its kinds) and hatch pattern `pattern`; with `kindsShot`, a picture
// of the open list of kinds.
void ChooseHatchInAreaDialog(Program& lumora, int pattern, const std::string& kindsShot = {});
// A colour button's click opens the desktop's colour dialog: the colour
// typed as "#RRGGBB" in its colour-name entry (Alt+N), then its Select
// button (Alt+S); with `shot`, a picture of the dialog before Select.
// False when the dialog does not come or does not go.
bool TypeColourInColourDialog(Program& lumora, Point button, const std::string& hex, const std::string& shot = {});
// What another program reads from the clipboard of a display: the text, or
// the named target ("TARGETS" lists the formats on offer).
std::string ReadClipboard(const std::string& display, const std::string& target = {});
// Puts a text on the desktop's clipboard as another program does (xclip,
// which serves it until a program takes the clipboard over) and waits until
// the clipboard holds it; false when xclip could not take it.
bool WriteClipboard(const std::string& display, const std::string& text);

}  // namespace lumora::test::window
