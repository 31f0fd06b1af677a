#include "WindowHarness.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/AssertionMark.h"
#include "app/DocumentWindow.h"
#include "document/LockRecord.h"
#include "document/SampleProject.h"
#include "document/VexoDoc.h"
#include "PinnedClock.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"
#include "WaitUntil.h"

// After the program's headers: Xlib's macros (None, Bool, Status) would
// change them.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace lumora::test::window {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Display* X(void* display) { return static_cast<Display*>(display); }

// Starts a program with arguments and environment; its output goes to
// `log` when given.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& log = {},
            int keepFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!log.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    (void)keepFd;
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The environment of this process with some names replaced or removed
// (an empty value removes).
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!changes.count(name)) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) env.push_back(name + "=" + value);
    return env;
}

// Waits for a child to end; answers its exit code, -1 when it did not end
// in time (or was signalled).
int WaitFor(pid_t pid, std::chrono::milliseconds timeout) {
    int code = -2;
    WaitUntil(
        [&] {
            int status = 0;
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            else if (r < 0) code = -1;
            return code != -2;
        },
        timeout, 5ms);
    return code;
}

// A window listed a moment ago may be gone when it is asked for a property:
// the program opens and closes its windows as it likes. Xlib's own handler
// would end the test process there; such a miss reads as "no property".
int TolerateGoneWindows(Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable) return 0;
    char text[256] = {};
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d)\n", text, e->request_code);
    return 0;
}

// Every thread's stack of a program that stopped answering, kept beside
// its screenshot: a hang under load is otherwise seen only as a timeout.
void KeepStacks(pid_t pid, const fs::path& file) {
    if (pid <= 0) return;
    const pid_t gdb = Spawn({"gdb", "-p", std::to_string(pid), "-batch", "-nx", "-ex", "thread apply all bt"},
                            {"PATH=/usr/bin:/bin"}, file);
    if (gdb > 0 && WaitFor(gdb, std::chrono::seconds(60)) == -2) {
        kill(gdb, SIGKILL);
        waitpid(gdb, nullptr, 0);
    }
}

void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // A loaded machine is slow to end even a program that is told to.
    if (WaitFor(pid, 15s) == -2) {
        kill(pid, SIGKILL);
        WaitFor(pid, 15s);
    }
    pid = -1;
}

fs::path SourceDir() {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    return source ? fs::path(source) : fs::path(__FILE__).parent_path().parent_path().parent_path();
}

std::string Unquote(std::istream& in) {
    std::string out;
    in >> std::ws;
    if (in.peek() != '"') {
        in >> out;
        return out;
    }
    in.get();
    for (int c; (c = in.get()) != EOF && c != '"';) {
        if (c == '\\') {
            c = in.get();
            if (c == 'n') c = '\n';
        }
        out += static_cast<char>(c);
    }
    return out;
}

// "key=value" and "key=\"text\"" fields of a probe line.
std::string Field(std::istream& in, const std::string& key) {
    in >> std::ws;
    std::string k;
    for (int c; (c = in.peek()) != EOF && c != '=';) k += static_cast<char>(in.get());
    in.get();
    EXPECT_EQ(k, key);
    return Unquote(in);
}

std::wstring W(const std::string& s) { return FromUtf8(s); }

}  // namespace

// --- Image ---

Rgb Image::At(int x, int y) const {
    if (!Has(x, y)) return {};
    const size_t i = (static_cast<size_t>(y) * m_width + x) * 3;
    return {m_rgb[i], m_rgb[i + 1], m_rgb[i + 2]};
}

void Image::Set(int x, int y, Rgb c) {
    if (!Has(x, y)) return;
    const size_t i = (static_cast<size_t>(y) * m_width + x) * 3;
    m_rgb[i] = c.r;
    m_rgb[i + 1] = c.g;
    m_rgb[i + 2] = c.b;
}

Image Image::Crop(const Rect& r) const {
    Image out(std::max(0, r.w), std::max(0, r.h));
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) out.Set(x, y, At(r.x + x, r.y + y));
    return out;
}

int Image::CountDifferent(const Image& other, const Rect& r, int tolerance) const {
    int n = 0;
    for (int y = r.y; y < r.Bottom(); ++y)
        for (int x = r.x; x < r.Right(); ++x)
            if (At(x, y).DistanceTo(other.At(x, y)) > tolerance) ++n;
    return n;
}

bool Image::SavePng(const fs::path& path) const {
    if (Empty()) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(m_width), static_cast<png_uint_32>(m_height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 3);
        png_write_info(png, info);
        for (int y = 0; y < m_height; ++y)
            png_write_row(png, const_cast<png_bytep>(&m_rgb[static_cast<size_t>(y) * m_width * 3]));
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

fs::path ArtefactDir() {
    const char* kept = std::getenv("LUMORA_ARTEFACT_DIR");
    fs::path dir = kept && *kept ? fs::path(kept) : fs::current_path() / "artefacts";
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

// --- Screen ---

namespace {
// A press of the button focuses and raises the window under it.
std::string FocusOnPress(const std::string& button) {
    return "<mousebind button=\"" + button + "\" action=\"Press\"><action name=\"Focus\"/><action name=\"Raise\"/></mousebind>";
}
}  // namespace

Screen::Screen(int width, int height) : m_width(width), m_height(height) {
    // The server picks a free display and writes its number to the pipe.
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "x24";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> argv = {"Xvfb", "-displayfd", fd, "-screen", "0", geometry, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawnp(&m_server, "Xvfb", &actions, nullptr, args.data(), environ) != 0) m_server = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (m_server < 0 || number.empty()) throw std::runtime_error("Xvfb did not start");
    m_name = ":" + number;
    XSetErrorHandler(TolerateGoneWindows);
    WaitUntil([&] { return (m_display = XOpenDisplay(m_name.c_str())) != nullptr; }, 30s, 10ms);
    if (!m_display) throw std::runtime_error("cannot connect to " + m_name);
    int event, error, major, minor;
    if (!XTestQueryExtension(X(m_display), &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTest");
    // The window manager, with the default look but no key bindings of its
    // own that could take the program's keys, and the default mouse
    // bindings without those on Alt (which would take the program's
    // Alt+click and Alt drags to move and size windows).
    // The file stays until the server goes: the manager reads it only after
    // it has taken the screen, which is what the wait below sees.
    m_managerConfig = fs::temp_directory_path() / ("lumora-wm-" + std::to_string(getpid()) + m_name.substr(1) + ".xml");
    const fs::path& config = m_managerConfig;
    {
        std::ofstream rc(config);
        rc << "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
              "<focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n"
              "<placement><policy>Smart</policy></placement>\n<desktops><number>1</number></desktops>\n"
              "<keyboard></keyboard>\n"
              "<mouse><dragThreshold>3</dragThreshold><doubleClickTime>500</doubleClickTime>\n"
              "<context name=\"Client\">" << FocusOnPress("Left") << FocusOnPress("Middle") << FocusOnPress("Right")
           << "</context>\n"
              "<context name=\"Desktop\">" << FocusOnPress("Left") << FocusOnPress("Right") << "</context>\n"
              "<context name=\"Titlebar\">" << FocusOnPress("Left")
           << "<mousebind button=\"Left\" action=\"Drag\"><action name=\"Move\"/></mousebind>"
              "<mousebind button=\"Left\" action=\"DoubleClick\"><action name=\"ToggleMaximize\"/></mousebind>"
              "</context>\n"
              "<context name=\"Close\"><mousebind button=\"Left\" action=\"Click\"><action name=\"Close\"/></mousebind></context>\n"
              "<context name=\"Maximize\"><mousebind button=\"Left\" action=\"Click\"><action name=\"ToggleMaximize\"/></mousebind></context>\n"
              "<context name=\"Iconify\"><mousebind button=\"Left\" action=\"Click\"><action name=\"Iconify\"/></mousebind></context>\n"
              "</mouse>\n</openbox_config>\n";
    }
    m_manager = Spawn({"openbox", "--config-file", config.string(), "--sm-disable"},
                      EnvironmentWith({{"DISPLAY", m_name}}), "/dev/null");
    const Atom check = XInternAtom(X(m_display), "_NET_SUPPORTING_WM_CHECK", False);
    const bool managed = WaitUntil(
        [&] {
            Atom type;
            int format;
            unsigned long n = 0, after;
            unsigned char* data = nullptr;
            XGetWindowProperty(X(m_display), DefaultRootWindow(X(m_display)), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &n, &after, &data);
            if (data) XFree(data);
            return n > 0;
        },
        30s, 10ms);
    if (!managed) throw std::runtime_error("the window manager did not take " + m_name);
}

Screen::~Screen() {
    Stop(m_manager);
    std::error_code ignored;
    if (!m_managerConfig.empty()) fs::remove(m_managerConfig, ignored);
    if (m_display) XCloseDisplay(X(m_display));
    Stop(m_server);
}

void Screen::MoveTo(Point p) { XTestFakeMotionEvent(X(m_display), 0, p.x, p.y, CurrentTime); }

void Screen::Press(int button) {
    XTestFakeButtonEvent(X(m_display), static_cast<unsigned>(button), True, CurrentTime);
    // The server stamps this change right after the press, with no round
    // trip now: a double click's presses go out together.
    Display* d = X(m_display);
    XChangeProperty(d, ClockWindow(), XInternAtom(d, "LUMORA_TEST_PRESS", False), XA_STRING, 8, PropModeAppend,
                    nullptr, 0);
}

unsigned long Screen::ClockWindow() {
    if (!m_clockWindow) {
        Display* d = X(m_display);
        XSetWindowAttributes a{};
        a.event_mask = PropertyChangeMask;
        m_clockWindow = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                      CopyFromParent, CWEventMask, &a);
    }
    return m_clockWindow;
}

unsigned long Screen::ServerTime() {
    Display* d = X(m_display);
    const Atom clock = XInternAtom(d, "LUMORA_TEST_CLOCK", False), press = XInternAtom(d, "LUMORA_TEST_PRESS", False);
    XChangeProperty(d, ClockWindow(), clock, XA_STRING, 8, PropModeAppend, nullptr, 0);
    for (;;) {
        XEvent e;
        XWindowEvent(d, ClockWindow(), PropertyChangeMask, &e);
        if (e.xproperty.atom == press) m_lastPress = e.xproperty.time;
        else if (e.xproperty.atom == clock) return e.xproperty.time;
    }
}

void Screen::WaitPastDoubleClick() {
    // The longest of the toolkit's (400 ms) and the window manager's (500).
    constexpr unsigned long kDoubleClickMs = 500;
    WaitUntil(
        [&] {
            const unsigned long now = ServerTime();  // takes in the stamps of the presses sent
            return m_lastPress == 0 || now - m_lastPress > kDoubleClickMs;
        },
        30s, 20ms);
}

void Screen::Release(int button) { XTestFakeButtonEvent(X(m_display), static_cast<unsigned>(button), False, CurrentTime); }

void Screen::Wheel(int notches) {
    const unsigned button = notches > 0 ? 4 : 5;
    for (int k = 0; k < std::abs(notches); ++k) {
        XTestFakeButtonEvent(X(m_display), button, True, CurrentTime);
        XTestFakeButtonEvent(X(m_display), button, False, CurrentTime);
    }
}

unsigned Screen::KeycodeOf(const std::string& name, bool& shift) {
    shift = false;
    static const std::map<std::string, std::string> aliases = {
        {"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"alt", "Alt_L"}, {"enter", "Return"}, {"esc", "Escape"}};
    std::string keysymName = name;
    if (auto it = aliases.find(name); it != aliases.end()) keysymName = it->second;
    KeySym sym = XStringToKeysym(keysymName.c_str());
    if (sym == NoSymbol && name.size() == 1) {
        static const std::map<char, std::string> punctuation = {
            {' ', "space"}, {'.', "period"}, {',', "comma"}, {'-', "minus"}, {'+', "plus"}, {':', "colon"},
            {'/', "slash"}, {'=', "equal"}, {'(', "parenleft"}, {')', "parenright"}, {'>', "greater"},
            {'#', "numbersign"}};
        if (auto it = punctuation.find(name[0]); it != punctuation.end()) sym = XStringToKeysym(it->second.c_str());
    }
    if (sym == NoSymbol) throw std::runtime_error("no key " + name);
    const ::KeyCode code = XKeysymToKeycode(X(m_display), sym);
    if (!code) throw std::runtime_error("no key code for " + name);
    // The symbol lies on the shifted level of its key.
    if (XkbKeycodeToKeysym(X(m_display), code, 0, 0) != sym && XkbKeycodeToKeysym(X(m_display), code, 0, 1) == sym)
        shift = true;
    return code;
}

void Screen::SendKeycode(unsigned keycode, bool down) {
    XTestFakeKeyEvent(X(m_display), keycode, down ? True : False, CurrentTime);
}

void Screen::Key(const std::string& chord) {
    std::vector<std::string> names;
    std::stringstream in(chord);
    for (std::string part; std::getline(in, part, '+');) names.push_back(part.empty() ? "+" : part);
    std::vector<unsigned> down;
    for (const std::string& n : names) {
        bool shift = false;
        const unsigned code = KeycodeOf(n, shift);
        if (shift) {
            bool ignored;
            const unsigned s = KeycodeOf("Shift_L", ignored);
            SendKeycode(s, true);
            down.push_back(s);
        }
        SendKeycode(code, true);
        down.push_back(code);
    }
    for (auto it = down.rbegin(); it != down.rend(); ++it) SendKeycode(*it, false);
}

void Screen::HoldKey(const std::string& name, bool down) {
    bool shift = false;
    SendKeycode(KeycodeOf(name, shift), down);
}

void Screen::Type(const std::string& text) {
    for (char c : text) Key(c == '+' ? std::string("plus") : std::string(1, c));
}

void Screen::Flush() { XSync(X(m_display), False); }

Image Screen::Grab() const {
    Display* d = X(m_display);
    XImage* shot = XGetImage(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(m_width), static_cast<unsigned>(m_height),
                             AllPlanes, ZPixmap);
    Image out(m_width, m_height);
    if (!shot) return out;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const unsigned long p = XGetPixel(shot, x, y);
            out.Set(x, y, {static_cast<uint8_t>((p & shot->red_mask) >> 16), static_cast<uint8_t>((p & shot->green_mask) >> 8),
                           static_cast<uint8_t>(p & shot->blue_mask)});
        }
    XDestroyImage(shot);
    return out;
}

std::vector<Rect> Screen::Popups() const {
    Display* d = X(m_display);
    std::vector<Rect> out;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return out;
    for (unsigned k = 0; k < n; ++k) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, children[k], &a) || !a.override_redirect || a.map_state != IsViewable) continue;
        const Rect r{a.x, a.y, a.width, a.height};
        // Toolkits keep tiny or off-screen helper windows mapped.
        if (r.w > 4 && r.h > 4 && r.Overlaps({0, 0, m_width, m_height})) out.push_back(r);
    }
    if (children) XFree(children);
    return out;
}

// --- Program ---

Program::Program(Screen& screen, const std::string& name) : m_screen(screen), m_name(name) {
    m_root = fs::temp_directory_path() / ("lumora-window-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(m_root);
    for (const char* sub : {"config", "data", "state", "probe"}) fs::create_directories(m_root / sub);
    m_probe = m_root / "probe";
    // A later start: the user has a level already (a first start asks).
    CFileProfile user(TextOf(m_root / "config" / "KarvoLumora" / "Settings.bin"), L"", L"");
    user.WriteInt(L"UserLevel", 0);
}

Program::~Program() {
    if (Running()) Close();
    // A failed check of the window library is a fault of the program, seen
    // or not: every test fails on one its program logged.
    if (std::ifstream log{m_root / "program.log"}) {
        std::string line, held;
        while (std::getline(log, line))
            if (line.find(kAssertionMark) != std::string::npos) held += line + "\n";
        if (!held.empty()) ADD_FAILURE() << m_name << ": the program's log holds an assertion:\n" << held;
    }
    // The folder goes unless a test failed: then its log helps.
    if (!::testing::Test::HasFailure()) {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    } else if (fs::exists(m_root / "program.log")) {
        std::error_code ec;
        fs::copy_file(m_root / "program.log", ArtefactDir() / (m_name + "-program.log"),
                      fs::copy_options::overwrite_existing, ec);
    }
}

void Program::SetSetting(const std::wstring& name, const std::wstring& value) {
    CFileProfile user(TextOf(m_root / "config" / "KarvoLumora" / "Settings.bin"), L"", L"");
    user.WriteString(name, value);
}

void Program::SetSetting(const std::wstring& name, int value) {
    CFileProfile user(TextOf(m_root / "config" / "KarvoLumora" / "Settings.bin"), L"", L"");
    user.WriteInt(name, value);
}

fs::path Program::CopyOfSample(const std::string& name) const {
    const fs::path copy = m_root / name;
    fs::copy_file(SourceDir() / "samples" / "Sample.vxd", copy, fs::copy_options::overwrite_existing);
    return copy;
}

int64_t ProgramClockStart() { return TIME::MakeTime(2026, 12, 22, 10, 0, 0); }

namespace {
// The documents a test makes or changes without the program (a new
// project's status date, the stamps of its records) are made on the
// program's day too.
class ProgramClockEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_clock.emplace(ProgramClockStart()); }
    void TearDown() override { m_clock.reset(); }

private:
    std::optional<PinnedClock> m_clock;
};
const bool kProgramClockAdded = (::testing::AddGlobalTestEnvironment(new ProgramClockEnvironment), true);
}  // namespace

bool Program::Start(const fs::path& document, std::vector<std::string> args) {
    return Launch(document, std::move(args)) && WaitUntilStarted();
}

bool Program::Launch(const fs::path& document, std::vector<std::string> args) {
    const char* program = std::getenv("LUMORA_PROGRAM");
    if (!program) {
        ADD_FAILURE() << "LUMORA_PROGRAM names no program";
        return false;
    }
    m_document = document;
    std::vector<std::string> argv = {program};
    if (!document.empty()) argv.push_back(document.string());
    for (std::string& a : args) argv.push_back(a);
    // The clock is moved for the program alone (libfaketime), never by an
    // option of its own; its timers keep the machine's steady clock. File
    // times stay the machine's: moved back with the clock, the font
    // folders no longer matched the system's font caches, and every start
    // here and outside rewrote them for the other.
    const std::string preload = m_preload.empty() ? std::string(LUMORA_FAKETIME_LIBRARY)
                                                  : std::string(LUMORA_FAKETIME_LIBRARY) + ":" + m_preload;
    const auto env = EnvironmentWith({{"LD_PRELOAD", preload},
                                      {"FAKETIME", "@2026-12-22 10:00:00"},
                                      {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
                                      {"FAKETIME_NO_CACHE", ""},
                                      {"NO_FAKE_STAT", "1"},
                                      {"DISPLAY", m_screen.DisplayName()},
                                      {"WAYLAND_DISPLAY", ""},
                                      {"GDK_BACKEND", "x11"},
                                      {"NO_AT_BRIDGE", "1"},
                                      {"XDG_CONFIG_HOME", (m_root / "config").string()},
                                      {"XDG_DATA_HOME", (m_root / "data").string()},
                                      {"XDG_STATE_HOME", (m_root / "state").string()},
                                      {"LUMORA_PROBE_DIR", m_probe.string()}});
    m_pid = Spawn(argv, env, m_root / "program.log");
    if (m_pid <= 0) return false;
    const auto until = Clock::now() + 60s;
    // One request waited for at length: a new one a second would only
    // queue behind it while start-up keeps the program busy.
    while (Clock::now() < until && Running())
        if (AskQuietly("sync", 10s)) return true;
    ADD_FAILURE() << "the program's probe did not answer";
    return false;
}

bool Program::WaitUntilStarted() {
    // The probe answers "ok" once start-up is done; then the window must
    // be there and shown.
    const bool started = WaitUntil(
        [&] {
            if (!Running()) return true;
            const std::optional<std::vector<std::string>> answer = AskQuietly("sync", 10s);
            return answer && !answer->empty() && (*answer)[0] == "ok" && MainWindow().w > 0;
        },
        90s);
    if (started && Running()) {
        Sync();
        return true;
    }
    ADD_FAILURE() << "the program's window did not come";
    return false;
}

bool Program::Running() {
    if (m_pid <= 0) return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        m_endStatus = status;
        return false;
    }
    return true;
}

namespace {
// Calls `each` with every top window of the program that the window manager
// lists, and the window's title.
void ForEachClient(Display* d, pid_t pid, const std::function<void(Window, const std::string&)>& each) {
    const Atom clients = XInternAtom(d, "_NET_CLIENT_LIST", False), pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    const Atom nameAtom = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, DefaultRootWindow(d), clients, 0, 1024, False, XA_WINDOW, &type, &format, &n, &after, &data);
    auto* windows = reinterpret_cast<Window*>(data);
    for (unsigned long k = 0; k < n; ++k) {
        unsigned char* p = nullptr;
        unsigned long pn = 0;
        XGetWindowProperty(d, windows[k], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &pn, &after, &p);
        const bool ours = pn > 0 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(p)) == pid;
        if (p) XFree(p);
        if (!ours) continue;
        unsigned char* title = nullptr;
        unsigned long tn = 0;
        XGetWindowProperty(d, windows[k], nameAtom, 0, 1024, False, utf8, &type, &format, &tn, &after, &title);
        const std::string text = title ? std::string(reinterpret_cast<char*>(title), tn) : std::string();
        if (title) XFree(title);
        each(windows[k], text);
    }
    if (data) XFree(data);
}

// As the close button of a window's frame: the window manager's delete
// message to each of the program's top windows whose title `wanted` takes
// (all when null). Answers how many were sent.
int SendDelete(const std::string& display, pid_t pid, const std::function<bool(const std::string&)>& wanted) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return 0;
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False), del = XInternAtom(d, "WM_DELETE_WINDOW", False);
    int sent = 0;
    ForEachClient(d, pid, [&](Window w, const std::string& title) {
        if (wanted && !wanted(title)) return;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(del);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
        ++sent;
    });
    XSync(d, False);
    XCloseDisplay(d);
    return sent;
}
}  // namespace

std::vector<unsigned long> Program::ShownTopWindows() {
    std::vector<unsigned long> out;
    if (!Running()) return out;
    Display* d = XOpenDisplay(m_screen.DisplayName().c_str());
    if (!d) return out;
    ForEachClient(d, m_pid, [&](Window w, const std::string&) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) out.push_back(w);
    });
    XCloseDisplay(d);
    return out;
}

int Program::Close() {
    if (!Running()) {
        // Said, so that a program that ended before its close is told
        // from one that would not end.
        if (m_endStatus >= 0) {
            if (WIFSIGNALED(m_endStatus))
                std::fprintf(stderr, "%s: the program had ended on signal %d before its close\n", m_name.c_str(), WTERMSIG(m_endStatus));
            else if (WIFEXITED(m_endStatus))
                std::fprintf(stderr, "%s: the program had ended with code %d before its close\n", m_name.c_str(), WEXITSTATUS(m_endStatus));
        }
        return -1;
    }
    SendDelete(m_screen.DisplayName(), m_pid, nullptr);
    // A loaded machine may take a while to save its settings and end.
    int code = WaitFor(m_pid, 30s);
    if (code == -2) {
        ADD_FAILURE() << "the program did not end when its window was closed";
        KeepStacks(m_pid, ArtefactDir() / (m_name + "-did-not-end-stacks.txt"));
        Stop(m_pid);
        code = -1;
    }
    m_pid = -1;
    return code;
}

int Program::CloseFrame(const std::wstring& titleStart) {
    if (!Running()) return 0;
    const std::string wanted = ToUtf8(titleStart);
    return SendDelete(m_screen.DisplayName(), m_pid, [&](const std::string& title) { return title.rfind(wanted, 0) == 0; });
}

void Program::Kill() {
    if (Running()) Stop(m_pid);
    m_pid = -1;
}

std::vector<std::string> Program::Ask(const std::string& request) {
    if (!Running()) return {};
    std::optional<std::vector<std::string>> lines = AskQuietly(request, 30s);
    if (!lines) {
        ADD_FAILURE() << "no answer to \"" << request << "\"";
        return {};
    }
    return *lines;
}

std::optional<std::vector<std::string>> Program::AskQuietly(const std::string& request,
                                                             std::chrono::milliseconds timeout) {
    return AskTending(request, timeout, timeout, nullptr);
}

std::optional<std::vector<std::string>> Program::AskTending(const std::string& request, std::chrono::milliseconds timeout,
                                                            std::chrono::milliseconds every,
                                                            const std::function<void()>& meanwhile) {
    std::vector<std::string> lines;
    if (!Running()) return std::nullopt;
    // Each request has a number and its answer a file of that number: an
    // answer that comes after its request timed out is never taken for the
    // answer of a later one.
    const int id = ++m_sequence;
    const fs::path answer = m_probe / ("answer." + std::to_string(id));
    std::error_code ec;
    std::vector<fs::path> stale;
    for (const auto& entry : fs::directory_iterator(m_probe, ec))
        if (entry.path().filename().string().rfind("answer.", 0) == 0 && entry.path().filename() != "answer.tmp")
            stale.push_back(entry.path());
    for (const fs::path& old : stale) fs::remove(old, ec);
    {
        std::ofstream out(m_probe / "request.tmp", std::ios::trunc);
        out << "#" << id << " " << request << "\n";
    }
    fs::rename(m_probe / "request.tmp", m_probe / "request", ec);
    bool answered = false;
    for (auto waited = std::chrono::milliseconds(0); !answered && waited < timeout; waited += every) {
        answered = WaitForFile(answer, std::min(every, timeout - waited));
        if (!answered && meanwhile && Running()) meanwhile();
    }
    if (!answered) {
        // A request the probe did not take stays no longer.
        fs::remove(m_probe / "request", ec);
        return std::nullopt;
    }
    std::ifstream in(answer);
    for (std::string line; std::getline(in, line) && line != "end";) lines.push_back(line);
    fs::remove(answer, ec);
    return lines;
}

bool Program::WaitForFile(const fs::path& path, std::chrono::milliseconds timeout) {
    std::error_code ec;
    WaitUntil([&] { return fs::exists(path, ec) || !Running(); }, timeout, 1ms);
    return fs::exists(path, ec);
}

void Program::Sync() {
    m_screen.Flush();
    // Twice: what the first round's events posted runs before the second
    // answer.
    Ask("sync");
    Ask("sync");
}

std::vector<WindowInfo> Program::Windows() {
    std::vector<WindowInfo> out;
    for (const std::string& line : Ask("windows")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word != "window") continue;
        WindowInfo w;
        in >> w.depth >> w.cls;
        w.id = std::stoi(Field(in, "id"));
        w.name = W(Field(in, "name"));
        w.label = W(Field(in, "label"));
        w.value = W(Field(in, "value"));
        w.tip = W(Field(in, "tip"));
        w.enabled = Field(in, "enabled") == "1";
        in >> w.rect.x >> w.rect.y >> w.rect.w >> w.rect.h;
        out.push_back(std::move(w));
    }
    return out;
}

std::vector<PartInfo> Program::Parts() { return PartsFrom("parts"); }

std::vector<PartInfo> Program::DialogParts() { return PartsFrom("dialogparts"); }

std::vector<PartInfo> Program::PartsFrom(const std::string& request) {
    std::vector<PartInfo> parts;
    auto partOf = [&parts](int i) -> PartInfo& {
        for (PartInfo& p : parts)
            if (p.index == i) return p;
        parts.push_back({});
        parts.back().index = i;
        return parts.back();
    };
    for (const std::string& line : Ask(request)) {
        std::istringstream in(line);
        std::string word;
        int i = 0;
        in >> word >> i;
        PartInfo& p = partOf(i);
        if (word == "part") {
            p.kind = std::stoi(Field(in, "kind"));
            p.type = std::stoi(Field(in, "type"));
            in >> p.rect.x >> p.rect.y >> p.rect.w >> p.rect.h;
        } else if (word == "grid") {
            p.topRow = std::stoi(Field(in, "top"));
            p.rowCount = std::stoi(Field(in, "rows"));
            p.pageRows = std::stoi(Field(in, "page"));
            p.currentRow = std::stoi(Field(in, "current"));
            in >> p.grid.x >> p.grid.y >> p.grid.w >> p.grid.h;
        } else if (word == "column") {
            Column c;
            c.part = i;
            in >> c.index;
            c.field = std::stoi(Field(in, "field"));
            in >> c.x >> c.w;
            p.columns.push_back(c);
        } else if (word == "chart") {
            in >> p.chart.x >> p.chart.y >> p.chart.w >> p.chart.h;
        } else if (word == "row") {
            Row r;
            r.part = i;
            in >> r.index >> r.y >> r.h;
            r.name = W(Field(in, "name"));
            p.rows.push_back(r);
        } else if (word == "bar") {
            Bar b;
            b.part = i;
            in >> b.row >> b.x0 >> b.x1 >> b.y >> b.h;
            b.start = std::stoll(Field(in, "start"));
            b.finish = std::stoll(Field(in, "finish"));
            p.bars.push_back(b);
        }
    }
    return parts;
}

PartInfo Program::Part(int index) {
    for (PartInfo& p : Parts())
        if (p.index == index) return p;
    ADD_FAILURE() << "no view part " << index;
    return {};
}

Row Program::RowOf(const std::wstring& name, int part) {
    for (const Row& r : Part(part).rows)
        if (r.name == name) return r;
    ADD_FAILURE() << "no row of " << ToUtf8(name);
    return {};
}

Bar Program::BarOf(const std::wstring& name, int part) {
    const PartInfo p = Part(part);
    for (const Row& r : p.rows) {
        if (r.name != name) continue;
        for (const Bar& b : p.bars)
            if (b.row == r.index) return b;
    }
    ADD_FAILURE() << "no bar of " << ToUtf8(name);
    return {};
}

int64_t Program::TimeAt(int part, int screenX) {
    for (const std::string& line : Ask("time " + std::to_string(part) + " " + std::to_string(screenX)))
        if (line.rfind("time ", 0) == 0) return std::stoll(line.substr(5));
    ADD_FAILURE() << "no time at " << screenX;
    return 0;
}

float XOfLine(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (line.rfind("x ", 0) == 0) return std::stof(line.substr(2));
    return -1;
}

float Program::XOf(int part, int64_t time) {
    return XOfLine(Ask("x " + std::to_string(part) + " " + std::to_string(time)));
}

std::vector<FlowLine> Program::Lines(int part) {
    std::vector<FlowLine> out;
    for (const std::string& line : Ask("lines " + std::to_string(part))) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word != "line") continue;
        FlowLine l;
        l.name = W(Unquote(in));
        in >> l.x1 >> l.y1 >> l.x2 >> l.y2;
        l.start = std::stoll(Field(in, "start"));
        l.finish = std::stoll(Field(in, "finish"));
        l.actual = Field(in, "actual") == "1";
        if (l.actual) in >> l.ax1 >> l.ay1 >> l.ax2 >> l.ay2;
        out.push_back(l);
    }
    return out;
}

std::vector<LinkPath> Program::Links(int part) {
    std::vector<LinkPath> out;
    for (const std::string& line : Ask("links " + std::to_string(part))) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word != "link") continue;
        LinkPath l;
        l.pred = W(Unquote(in));
        l.succ = W(Unquote(in));
        l.type = std::stoi(Field(in, "type"));
        l.lag = std::stoll(Field(in, "lag"));
        for (float x = 0, y = 0; in >> x >> y;)
            l.points.push_back({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))});
        out.push_back(l);
    }
    return out;
}

std::vector<NoteBox> Program::Notes(int part) {
    std::vector<NoteBox> out;
    for (const std::string& line : Ask("notes " + std::to_string(part))) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word != "note") continue;
        float x = 0, y = 0, w = 0, h = 0;
        in >> x >> y >> w >> h;
        NoteBox n;
        n.rect = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
        n.text = W(Field(in, "text"));
        out.push_back(n);
    }
    return out;
}

ProgramState Program::State() {
    ProgramState s;
    for (const std::string& line : Ask("state")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "title") s.title = W(Unquote(in));
        else if (word == "modified") in >> s.modified;
        else if (word == "undo") in >> s.undo;
        else if (word == "redo") in >> s.redo;
        else if (word == "readonly") in >> s.readOnly;
        else if (word == "sideblocks") in >> s.sideBlocks;
        else if (word == "message") s.message = W(Unquote(in));
        else if (word == "focus") s.focus = W(Unquote(in));
    }
    return s;
}

std::vector<RibbonElement> Program::Ribbon() {
    std::vector<RibbonElement> out;
    for (const std::string& line : Ask("ribbon")) {
        std::istringstream in(line);
        RibbonElement e;
        in >> e.kind >> e.id >> e.enabled >> e.checked >> e.rect.x >> e.rect.y >> e.rect.w >> e.rect.h;
        e.label = W(Field(in, "label"));
        e.group = W(Field(in, "group"));
        const std::string picture = Field(in, "picture");
        if (!picture.empty()) e.picture = std::stoull(picture);
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<PropertyRow> Program::Properties(Rect* grid) {
    std::vector<PropertyRow> out;
    if (grid) *grid = Rect{};
    for (const std::string& line : Ask("properties")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "grid" && grid) {
            in >> grid->x >> grid->y >> grid->w >> grid->h;
        } else if (word == "prop") {
            PropertyRow r;
            in >> r.field >> r.readOnly >> r.rect.x >> r.rect.y >> r.rect.w >> r.rect.h;
            r.label = W(Field(in, "label"));
            r.value = W(Field(in, "value"));
            out.push_back(std::move(r));
        }
    }
    return out;
}

RibbonElement Program::RibbonTab(const std::wstring& label) {
    for (const RibbonElement& e : Ribbon())
        if (e.kind == "tab" && e.label == label) return e;
    ADD_FAILURE() << "no ribbon tab " << ToUtf8(label);
    return {};
}

RibbonElement Program::RibbonButton(int command) {
    for (const RibbonElement& e : Ribbon())
        if (e.kind == "button" && e.id == command) return e;
    ADD_FAILURE() << "no ribbon button " << command;
    return {};
}

Program::Range Program::ViewRange() {
    Range r;
    for (const std::string& line : Ask("range")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "range") in >> r.start >> r.end >> r.unit;
    }
    return r;
}

TableCells Program::Cells(int part) {
    TableCells out;
    for (const std::string& line : Ask("cells " + std::to_string(part))) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "head") {
            int column = 0;
            in >> column;
            out.headers.push_back(W(Unquote(in)));
        } else if (word == "cell") {
            Cell c;
            int heading = 0;
            in >> c.row >> c.column >> heading;
            c.heading = heading != 0;
            c.text = W(Unquote(in));
            out.cells.push_back(std::move(c));
        }
    }
    return out;
}

int TableCells::ColumnCaptioned(const std::wstring& caption) const {
    for (size_t c = 0; c < headers.size(); ++c)
        if (headers[c] == caption) return static_cast<int>(c);
    return -1;
}

std::vector<std::wstring> TableCells::Column(int column, bool headings) const {
    std::vector<std::wstring> out;
    for (const Cell& c : cells)
        if (c.column == column && (headings || !c.heading)) out.push_back(c.text);
    return out;
}

int TableCells::HeadingRows() const {
    int n = 0;
    for (const Cell& c : cells)
        if (c.column == 0 && c.heading) ++n;
    return n;
}

std::vector<TreeItem> Program::TreeItems(const std::string& request) {
    std::vector<TreeItem> out;
    for (const std::string& line : Ask(request)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word != "item") continue;
        TreeItem t;
        int checked = 0, selected = 0;
        in >> t.depth >> checked >> selected >> t.rect.x >> t.rect.y >> t.rect.w >> t.rect.h;
        t.checked = checked != 0;
        t.selected = selected != 0;
        t.text = W(Field(in, "text"));
        out.push_back(std::move(t));
    }
    return out;
}

std::optional<WindowInfo> Program::FindWindow(const std::string& cls, const std::wstring& label,
                                              std::function<bool(const WindowInfo&)> also) {
    for (const WindowInfo& w : Windows()) {
        const bool classMatches = w.cls.size() >= cls.size() && w.cls.compare(w.cls.size() - cls.size(), cls.size(), cls) == 0;
        if (!classMatches || (!label.empty() && w.label != label)) continue;
        if (also && !also(w)) continue;
        return w;
    }
    return std::nullopt;
}

std::optional<WindowInfo> Program::FindControl(const std::string& dialog, int id) {
    const std::vector<WindowInfo> windows = Windows();
    for (size_t i = 0; i < windows.size(); ++i) {
        const WindowInfo& top = windows[i];
        const bool classMatches = top.depth == 0 && top.cls.size() >= dialog.size() &&
                                  top.cls.compare(top.cls.size() - dialog.size(), dialog.size(), dialog) == 0;
        if (!classMatches) continue;
        // Its descendants follow it, deeper than it, up to the next window
        // of the top.
        for (size_t k = i + 1; k < windows.size() && windows[k].depth > 0; ++k)
            if (windows[k].id == id) return windows[k];
    }
    return std::nullopt;
}

std::optional<WindowInfo> Program::WaitForWindow(const std::string& cls, const std::wstring& label,
                                                 std::chrono::milliseconds timeout) {
    std::optional<WindowInfo> found;
    WaitUntil(
        [&] {
            Sync();
            return (found = FindWindow(cls, label)).has_value();
        },
        timeout);
    return found;
}

bool Program::WaitForMenu(std::chrono::milliseconds timeout) {
    return WaitUntil(
        [&] {
            Sync();
            for (const std::string& line : Ask("menus"))
                if (line.rfind("menus ", 0) == 0 && std::stoi(line.substr(6)) > 0) return true;
            return false;
        },
        timeout);
}

MenuState Program::Menus() {
    MenuState m;
    for (const std::string& line : Ask("menus")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "menus") in >> m.open;
        else if (word == "highlight") in >> m.highlights >> m.item >> m.submenu >> m.inSubmenu;
    }
    return m;
}

bool Program::WaitForDialogWindow(std::chrono::milliseconds timeout, bool gone) {
    Display* d = XOpenDisplay(m_screen.DisplayName().c_str());
    if (!d) return false;
    const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False), pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    const Atom typeAtom = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // A window property of 32-bit items; empty when it is not set.
    auto property = [d](Window w, Atom name, Atom kind) {
        std::vector<unsigned long> items;
        Atom type;
        int format;
        unsigned long n = 0, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, name, 0, 64, False, kind, &type, &format, &n, &after, &data) == Success && data &&
            format == 32) {
            auto* v = reinterpret_cast<unsigned long*>(data);
            items.assign(v, v + n);
        }
        if (data) XFree(data);
        return items;
    };
    auto dialogFocused = [&] {
        const auto a = property(DefaultRootWindow(d), active, XA_WINDOW);
        if (a.empty() || a[0] == 0) return false;
        const Window w = static_cast<Window>(a[0]);
        const auto pid = property(w, pidAtom, XA_CARDINAL);
        if (pid.empty() || static_cast<pid_t>(pid[0]) != m_pid) return false;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(d, w, &attributes) || attributes.map_state != IsViewable) return false;
        const auto types = property(w, typeAtom, XA_ATOM);
        return std::find(types.begin(), types.end(), static_cast<unsigned long>(dialog)) != types.end();
    };
    const bool met = WaitUntil(
        [&] {
            Sync();
            return dialogFocused() != gone;
        },
        timeout);
    XCloseDisplay(d);
    // The dialog's own widgets take the focus once it is shown.
    if (met) Sync();
    return met;
}

std::string Program::ActiveWindowTitle() {
    Display* d = XOpenDisplay(m_screen.DisplayName().c_str());
    if (!d) return {};
    const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    const Atom nameAtom = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    std::string title;
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    Window w = 0;
    if (XGetWindowProperty(d, DefaultRootWindow(d), active, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
            Success &&
        data && format == 32 && n == 1)
        w = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    data = nullptr;
    if (w && XGetWindowProperty(d, w, nameAtom, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success && data)
        title.assign(reinterpret_cast<const char*>(data), n);
    if (data) XFree(data);
    XCloseDisplay(d);
    return title;
}

bool Program::WaitForActiveTitle(const std::string& title, bool other, std::chrono::milliseconds timeout) {
    const bool met = WaitUntil(
        [&] {
            Sync();
            const std::string now = ActiveWindowTitle();
            return other ? !now.empty() && now != title : now == title;
        },
        timeout);
    // The window's own widgets take the focus once it is shown.
    if (met) Sync();
    return met;
}

Rect Program::MainWindow() {
    for (const WindowInfo& w : Windows())
        if (w.depth == 0 && w.cls == "CMainFrame") return w.rect;
    return {};
}

void Program::MoveTo(Point p) {
    m_screen.MoveTo(p);
    Sync();
}

void Program::Click(Point p, int button) {
    m_screen.MoveTo(p);
    Sync();
    m_screen.Press(button);
    Sync();
    m_screen.Release(button);
    Sync();
}

void Program::QuickClick(Point p) {
    m_screen.MoveTo(p);
    Sync();
    m_screen.Press(1);
    m_screen.Release(1);
    Sync();
}

void Program::ClickWith(const std::string& key, Point p) {
    m_screen.HoldKey(key, true);
    Click(p);
    m_screen.HoldKey(key, false);
    Sync();
}

void Program::DoubleClick(Point p, int button) {
    // A press just before would make this one's first press the second of
    // a double click, and the pair a triple click.
    m_screen.WaitPastDoubleClick();
    m_screen.MoveTo(p);
    Sync();
    for (int k = 0; k < 2; ++k) {
        m_screen.Press(button);
        m_screen.Release(button);
    }
    Sync();
}

void Program::Drag(Point from, Point to, int moves, int button) {
    m_screen.MoveTo(from);
    Sync();
    m_screen.Press(button);
    Sync();
    for (int k = 1; k <= moves; ++k) {
        const Point p{from.x + static_cast<int>(std::lround(static_cast<double>(to.x - from.x) * k / moves)),
                      from.y + static_cast<int>(std::lround(static_cast<double>(to.y - from.y) * k / moves))};
        m_screen.MoveTo(p);
        Sync();
    }
    m_screen.Release(button);
    Sync();
}

void Program::Wheel(Point at, int notches) {
    m_screen.MoveTo(at);
    Sync();
    for (int k = 0; k < std::abs(notches); ++k) {
        m_screen.Wheel(notches > 0 ? 1 : -1);
        Sync();
    }
}

void Program::Key(const std::string& chord) {
    m_screen.Key(chord);
    Sync();
}

void Program::KeyByKey(const std::string& chord) {
    std::vector<std::string> names;
    std::stringstream in(chord);
    for (std::string part; std::getline(in, part, '+');) names.push_back(part.empty() ? "+" : part);
    if (names.empty()) return;
    // Each modifier goes down and is taken in before the next.
    for (size_t k = 0; k + 1 < names.size(); ++k) {
        m_screen.HoldKey(names[k], true);
        Sync();
    }
    m_screen.Key(names.back());
    Sync();
    for (size_t k = names.size() - 1; k-- > 0;) m_screen.HoldKey(names[k], false);
    Sync();
}

void Program::Type(const std::string& text) {
    m_screen.Type(text);
    Sync();
}

Image Program::Screenshot(const std::string& name) {
    Sync();
    Image shot = m_screen.Grab();
    shot.SavePng(ArtefactDir() / (name + ".png"));
    return shot;
}

bool Program::Save() {
    if (m_document.empty()) return false;
    std::error_code ec;
    const auto before = fs::last_write_time(m_document, ec);
    const auto sizeBefore = fs::file_size(m_document, ec);
    Key("ctrl+s");
    const bool saved = WaitUntil(
        [&] {
            const auto now = fs::last_write_time(m_document, ec);
            return !ec && (now != before || fs::file_size(m_document, ec) != sizeBefore) && !State().modified;
        },
        90s, 10ms);
    // What the screen showed instead, for the one who reads the failure.
    if (!saved && Running()) {
        Screenshot(m_name + "-save-failed");
        KeepStacks(m_pid, ArtefactDir() / (m_name + "-save-failed-stacks.txt"));
    }
    return saved;
}

// --- Documents ---

namespace {
// Documents opened and written by the tests ask nobody.
ScriptedMessageHost& QuietHost() {
    static ScriptedMessageHost quiet;
    SetMessageHost(&quiet);
    return quiet;
}
}  // namespace

std::unique_ptr<CVexoDoc> ReadDocument(const fs::path& path) {
    // A copy of its own: the program may still hold the file.
    const fs::path copy = fs::temp_directory_path() / ("lumora-read-" + std::to_string(getpid()) + ".vxd");
    std::error_code ec;
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) return nullptr;
    ScriptedMessageHost& quiet = QuietHost();
    // The views the file stores are read into view objects without windows.
    InstallStoredViews(true);
    auto doc = std::make_unique<CVexoDoc>();
    quiet.shown.clear();
    const bool opened = doc->OnOpenDocument(TextOf(copy));
    if (!opened)
        for (const MessageRequest& m : quiet.shown) ADD_FAILURE() << "opening the saved file: " << ToUtf8(m.text);
    CVexoLockList::Instance().ReleaseAll();
    fs::remove(copy, ec);
    fs::path lock = copy;
    lock.replace_extension(".$vxd$");
    fs::remove(lock, ec);
    return opened ? std::move(doc) : nullptr;
}

bool WriteSite(const fs::path& path, int buildings, int floorsEach) {
    QuietHost();
    CVexoDoc doc;
    BuildSampleProject(doc, buildings, floorsEach);
    return SaveDocument(doc, path);
}

bool SaveDocument(CVexoDoc& doc, const fs::path& path) {
    const std::wstring target = TextOf(path);
    const bool saved = doc.DoSave(&target, true);
    // The program that opens the file next finds no lock.
    CVexoLockList::Instance().ReleaseAll();
    fs::path lock = path;
    lock.replace_extension(".$vxd$");
    std::error_code ec;
    fs::remove(lock, ec);
    return saved;
}

bool StackTwoParts(CVexoDoc& doc, int upperType, int lowerType, int lowerKind) {
    if (doc.Views.empty()) doc.Views.push_back(CVexoView::MakeStoredView(doc));
    auto* view = dynamic_cast<CVexoView*>(doc.Views[0].get());
    if (!view) return false;
    view->ViewPartCount = 2;
    view->PartTop = {5, 365, 0, 0, 0};
    view->PartHeight = {355, 355, 0, 0, 0};
    view->LastClientHeight = 720;
    view->GetViewPart(0)->ViewKind = 1;
    view->GetViewPart(0)->DataType = upperType;
    view->GetViewPart(1)->ViewKind = lowerKind;
    view->GetViewPart(1)->DataType = lowerType;
    return true;
}

std::string ReadClipboard(const std::string& display, const std::string& target) {
    std::string command = "DISPLAY=" + display + " timeout 30 xclip -o -selection clipboard";
    if (!target.empty()) command += " -t " + target;
    command += " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

bool WriteClipboard(const std::string& display, const std::string& text) {
    // The serving xclip keeps no stream of ours open.
    const std::string command = "DISPLAY=" + display + " xclip -i -selection clipboard >/dev/null 2>&1";
    FILE* p = popen(command.c_str(), "w");
    if (!p) return false;
    const bool written = fwrite(text.data(), 1, text.size(), p) == text.size();
    if (pclose(p) != 0 || !written) return false;
    // xclip takes the clipboard in a child of its own after the writer has
    // ended: a paste before that would take what was there.
    return WaitUntil([&] { return ReadClipboard(display) == text; });
}

void ChooseHatchInAreaDialog(Program& lumora, int pattern, const std::string& kindsShot) {
    auto control = [&](int id) {
        std::optional<WindowInfo> w = lumora.FindControl("wxDialog", id);
        EXPECT_TRUE(w) << id;
        return w ? w->rect : Rect{};
    };
    lumora.Click(control(1060).Centre());
    lumora.Sync();
    if (!kindsShot.empty()) lumora.Screenshot(kindsShot);
    lumora.Key("Home");
    lumora.Key("Return");
    lumora.Click(control(1053).Centre());
    lumora.Sync();
    lumora.Key("Home");
    for (int k = 0; k < pattern; ++k) lumora.Key("Down");
    lumora.Key("Return");
}

bool TypeColourInColourDialog(Program& lumora, Point button, const std::string& hex, const std::string& shot) {
    const std::string opener = lumora.ActiveWindowTitle();
    lumora.Click(button);
    if (!lumora.WaitForActiveTitle(opener, true)) return false;
    lumora.Key("alt+n");
    lumora.Key("ctrl+a");
    lumora.Type(hex);
    lumora.Key("Return");
    if (!shot.empty()) lumora.Screenshot(shot);
    lumora.Key("alt+s");
    return lumora.WaitForActiveTitle(opener);
}

std::optional<PropertyRow> PaneRowOf(Program& lumora, int field) {
    for (int turn = 0; turn < 40; ++turn) {
        Rect grid;
        bool found = false;
        for (const PropertyRow& r : lumora.Properties(&grid)) {
            if (r.field != field) continue;
            found = true;
            if (r.rect.y >= grid.y && r.rect.Bottom() <= grid.Bottom()) return r;
            lumora.Wheel(grid.Centre(), r.rect.y < grid.y ? 2 : -2);
            break;
        }
        if (!found) return std::nullopt;
    }
    return std::nullopt;
}

CTask* TaskNamed(CVexoDoc& doc, const std::wstring& name) {
    CProject* project = doc.GetProject(-1);
    if (!project) return nullptr;
    for (CBaseData* d : project->Tasks)
        if (CTask* t = AsTask(d); t && TaskName(*t) == name) return t;
    return nullptr;
}

bool FileHolds(const fs::path& file, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string wide;
    for (char c : text) {
        wide += c;
        wide += '\0';
    }
    return bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos;
}

}  // namespace lumora::test::window
