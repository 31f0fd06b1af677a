// The map view in the real program against a page that records its calls
// (tests/window/map/record.html, served on loopback): three rows with
// geometry give three elements in "#rrggbb" colours, a label with "\n"
// arrives as two lines and a label that tries to end its literal arrives as
// that text without running; Get stores the page's geometry into the
// current row as one step that Ctrl+Z takes back, and a page without its
// geometry function changes nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/map/VexoWeb.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

// A static file server on 127.0.0.1 over a folder, on a port of its own.
class PageServer {
public:
    explicit PageServer(const fs::path& folder) {
        int out[2];
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            const std::string dir = folder.string();
            execlp("python3", "python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                   dir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[256] = {};
        if (f && std::fgets(line, sizeof line, f)) {
            std::smatch m;
            const std::string text = line;
            if (std::regex_search(text, m, std::regex("port ([0-9]+)"))) m_port = std::stoi(m[1]);
        }
        // The server's later lines are not read; its output goes nowhere.
        if (f) std::fclose(f);
    }
    ~PageServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    int Port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

struct MapState {
    bool shown = false, loaded = false;
    int selection = -1;
    Rect get, go, toggle, menu;
    std::string page, message;
    int count = -1;
    bool busy = false;
    int pictureBlue = -1;
};

MapState AskMap(Program& lumora, int part) {
    MapState m;
    for (const std::string& line : lumora.Ask("map " + std::to_string(part))) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "map") {
            m.shown = line.find("shown=1") != std::string::npos;
            m.loaded = line.find("loaded=1") != std::string::npos;
            const size_t s = line.find("selection=");
            if (s != std::string::npos) m.selection = line[s + 10] - '0';
        } else if (word == "menu") {
            in >> m.menu.x >> m.menu.y >> m.menu.w >> m.menu.h;
        } else if (word == "get") {
            in >> m.get.x >> m.get.y >> m.get.w >> m.get.h;
        } else if (word == "go") {
            in >> m.go.x >> m.go.y >> m.go.w >> m.go.h;
        } else if (word == "switch") {
            in >> m.toggle.x >> m.toggle.y >> m.toggle.w >> m.toggle.h;
        } else if (word == "page") {
            m.page = line.substr(5);
        } else if (word == "picture") {
            const size_t b = line.find("blue=");
            if (b != std::string::npos) m.pictureBlue = std::stoi(line.substr(b + 5));
        } else if (word == "busy") {
            m.busy = true;
        } else if (word == "count") {
            in >> m.count;
        } else if (word == "message") {
            m.message = line.substr(8);
        }
    }
    return m;
}

MapState WaitForPage(Program& lumora, int part) {
    MapState m;
    WaitUntil(
        [&] {
            m = AskMap(lumora, part);
            return m.loaded && !m.busy && !m.page.empty();
        },
        std::chrono::seconds(30), std::chrono::milliseconds(100));
    return m;
}

// The recorded calls of one function, each as its JSON text.
std::vector<std::string> CallsOf(const std::string& page, const std::string& name) {
    std::vector<std::string> out;
    const std::string key = "[\"" + name + "\"";
    for (size_t at = page.find(key); at != std::string::npos; at = page.find(key, at + 1)) {
        size_t end = at + 1;
        bool quoted = false;
        for (; end < page.size(); ++end) {
            if (page[end] == '\\') {
                ++end;
                continue;
            }
            if (page[end] == '"') quoted = !quoted;
            if (!quoted && page[end] == ']') break;
        }
        out.push_back(page.substr(at, end - at + 1));
    }
    return out;
}

// The sample with its first part on the map and three leaf tasks given
// geometry and labels (a "\n" label, one that tries to end its literal,
// a plain one); the names of the leaves, in order.
void WriteMapSample(Screen& screen, const fs::path& file, std::vector<std::wstring>& leafNames) {
    {
        Program first(screen, "map-first");
        ASSERT_TRUE(first.Start(file));
        ASSERT_TRUE(first.Save());
        first.Close();
    }
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    CProject* project = doc->GetProject(0);
    std::vector<CTask*> leaves;
    for (int i = 0; i < project->Tasks.GetSize(); ++i) {
        auto* t = static_cast<CTask*>(project->Tasks.GetAt(i));
        if (!t->GetFirstChildTask()) leaves.push_back(t);
    }
    ASSERT_GE(leaves.size(), 4u);
    const wchar_t* geometry[] = {L"POINT(1 1)", L"POINT(2 2)", L"LINESTRING(3 3, 4 4)"};
    const wchar_t* labels[] = {L"Line1\\nLine2", L"\");window.x=1;//", L"plain"};
    for (int k = 0; k < 3; ++k) {
        std::wstring g = geometry[k], l = labels[k];
        leaves[static_cast<size_t>(k)]->SetFieldText(CVexoWeb::MapDataField(leaves[0]), g);
        leaves[static_cast<size_t>(k)]->SetFieldText(491, l);
    }
    // The sample's own points leave the page: the other rows carry none.
    for (size_t k = 3; k < leaves.size(); ++k) {
        std::wstring none;
        leaves[k]->SetFieldText(CVexoWeb::MapDataField(leaves[k]), none);
    }
    for (CTask* t : leaves) leafNames.push_back(t->Name);
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    ASSERT_NE(view, nullptr);
    view->GetViewPart(0)->ViewKind = 6;
    ASSERT_TRUE(SaveDocument(*doc, file));
}

std::string RecordPage(const PageServer& server, const std::string& query = {}) {
    return "http://127.0.0.1:" + std::to_string(server.Port()) + "/record.html" + query;
}

fs::path MapPageFolder() {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    return fs::path(source ? source : ".") / "tests" / "window" / "map";
}

// Clicks the name cell of the row of that task, the editor left.
void ClickNameCell(Program& lumora, const std::wstring& task) {
    PartInfo part = lumora.Part(0);
    int nameX = -1;
    for (const Column& c : part.columns)
        if (c.field == 14) nameX = c.x + c.w / 2;
    ASSERT_GT(nameX, 0);
    lumora.Click({nameX, lumora.RowOf(task).MidY()});
    lumora.Key("Escape");
}

TEST(MapViewWindow, TheRecordingPageGetsTheRowsAndGetStoresItsGeometryInOneStep) {
    ASSERT_NE(std::getenv("LUMORA_SOURCE_DIR"), nullptr);
    PageServer server(MapPageFolder());
    ASSERT_GT(server.Port(), 0) << "the page server";
    Screen screen(1600, 1000);
    Program lumora(screen, "map");
    const fs::path file = lumora.CopyOfSample();
    std::vector<std::wstring> leaves;
    WriteMapSample(screen, file, leaves);
    ASSERT_GE(leaves.size(), 4u);
    const std::wstring target = leaves[3];
    lumora.SetSetting(L"MapFile", FromUtf8(RecordPage(server)));
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_EQ(lumora.Part(0).kind, 6);
    MapState map = WaitForPage(lumora, 0);
    ASSERT_TRUE(map.loaded) << "the page loads";
    lumora.Screenshot("map-0-loaded");

    // All rows: the switch.
    ASSERT_GT(map.toggle.w, 0);
    lumora.Click(map.toggle.Centre());
    map = WaitForPage(lumora, 0);
    EXPECT_EQ(map.selection, 0);
    EXPECT_NE(map.page.find("\"x\":\"undefined\""), std::string::npos) << map.page;
    // The last push: from its deleteAllFeatures on.
    const std::string last = map.page.substr(map.page.rfind("[\"deleteAllFeatures\""));
    const std::vector<std::string> added = CallsOf(last, "addElementWithColor");
    ASSERT_EQ(added.size(), 3u) << last;
    const std::regex colour("\"#[0-9a-f]{6}\"");
    for (const std::string& a : added) EXPECT_TRUE(std::regex_search(a, colour)) << a;
    EXPECT_NE(added[0].find("\"POINT(1 1)\""), std::string::npos) << added[0];
    EXPECT_NE(added[0].find("\"Line1\\nLine2\""), std::string::npos) << "two lines: " << added[0];
    EXPECT_NE(added[1].find("\"\\\");window.x=1;//\""), std::string::npos) << "as text: " << added[1];
    EXPECT_EQ(CallsOf(last, "showMap").size(), 1u);
    lumora.Screenshot("map-1-all-rows");

    // Back to the selected rows; the row without geometry is made current
    // and Get takes what the page drew for it.
    lumora.Click(map.toggle.Centre());
    ClickNameCell(lumora, target);
    // The page is idle before it takes the new row too: the wait ends once
    // its last push holds the row without geometry, not the first row's
    // point.
    EXPECT_TRUE(WaitUntil(
        [&] {
            map = WaitForPage(lumora, 0);
            const size_t push = map.page.rfind("[\"deleteAllFeatures\"");
            return push != std::string::npos && map.page.find("\"POINT(1 1)\"", push) == std::string::npos;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(100)))
        << "the page shows the target's row";
    EXPECT_EQ(map.selection, 1);
    ASSERT_GT(map.get.w, 0);
    lumora.Click(map.get.Centre());
    // The Get waits for the page while the program answers: until it ends.
    map = WaitForPage(lumora, 0);
    lumora.Screenshot("map-2-get");
    EXPECT_TRUE(map.message.empty()) << map.message;
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CTask* t = TaskNamed(*saved, target);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(CVexoWeb::MapData(t), L"DRAWN(0)");
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        CTask* t = TaskNamed(*saved, target);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(CVexoWeb::MapData(t), L"");
    }
    // The page has no geometry function now: Get changes nothing.
    const int steps = lumora.State().undo;
    lumora.Click(map.get.Centre());
    EXPECT_FALSE(WaitForPage(lumora, 0).message.empty()) << "the view says nothing was stored";
    EXPECT_EQ(lumora.State().undo, steps);
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        CTask* t = TaskNamed(*saved, target);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(CVexoWeb::MapData(t), L"");
    }
}

// The bar's menu button in the real frame: Address and Route each send the
// current cell's text to the page's look-up and open the page again on its
// next show; Map pushes the rows again. None of them is a step.
TEST(MapViewWindow, TheBarsMenuLooksTheCurrentCellUpAndShowsTheRowsAgain) {
    ASSERT_NE(std::getenv("LUMORA_SOURCE_DIR"), nullptr);
    PageServer server(MapPageFolder());
    ASSERT_GT(server.Port(), 0) << "the page server";
    Screen screen(1600, 1000);
    Program lumora(screen, "map-menu");
    const fs::path file = lumora.CopyOfSample();
    std::vector<std::wstring> leaves;
    WriteMapSample(screen, file, leaves);
    ASSERT_GE(leaves.size(), 4u);
    lumora.SetSetting(L"MapFile", FromUtf8(RecordPage(server, "?keep")));
    ASSERT_TRUE(lumora.Start(file));
    MapState map = WaitForPage(lumora, 0);
    ASSERT_TRUE(map.loaded) << "the page loads";
    ASSERT_GT(map.menu.w, 0) << "the bar's menu button";
    ClickNameCell(lumora, leaves[1]);
    map = WaitForPage(lumora, 0);
    const int steps = lumora.State().undo;
    const size_t loads = CallsOf(map.page, "load").size();
    // The page's calls once `enough` of them have come (or 30 s passed).
    auto waitForCalls = [&](const std::string& name, size_t enough) {
        WaitUntil(
            [&] {
                map = WaitForPage(lumora, 0);
                return CallsOf(map.page, name).size() >= enough;
            },
            std::chrono::seconds(30), std::chrono::milliseconds(100));
        return CallsOf(map.page, name);
    };
    // Entries by key: Go, Get, Map, (separator), Address, Route.
    auto choose = [&](int downs) {
        lumora.Click(map.menu.Centre());
        ASSERT_TRUE(lumora.WaitForMenu());
        for (int k = 0; k < downs; ++k) lumora.Key("Down");
        lumora.Key("Return");
        lumora.Sync();
    };
    const std::string name = "\"" + ToUtf8(leaves[1]) + "\"";
    struct Case {
        const char* entry;
        int downs;
    } cases[] = {{"Address", 4}, {"Route", 5}};
    size_t asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        choose(c.downs);
        const std::vector<std::string> lookups = waitForCalls("fetchGeocodes", ++asked);
        ASSERT_EQ(lookups.size(), asked) << map.page;
        EXPECT_EQ(lookups.back(), "[\"fetchGeocodes\"," + name + "]");
        EXPECT_EQ(lumora.State().undo, steps);
    }
    lumora.Screenshot("map-menu-0-looked-up");
    // Map: the page is opened again and gets the rows from the start.
    choose(3);
    std::vector<std::string> opened = waitForCalls("load", loads + 1);
    ASSERT_GT(opened.size(), loads) << "the page opens again";
    std::string last;
    WaitUntil(
        [&] {
            const std::string page = WaitForPage(lumora, 0).page;
            last = page.substr(page.rfind("[\"load\""));
            return !CallsOf(last, "showMap").empty();
        },
        std::chrono::seconds(30), std::chrono::milliseconds(100));
    EXPECT_EQ(CallsOf(last, "deleteAllFeatures").size(), 1u) << last;
    EXPECT_EQ(CallsOf(last, "showMap").size(), 1u) << last;
    EXPECT_TRUE(CallsOf(last, "fetchGeocodes").empty()) << last;
    EXPECT_EQ(lumora.State().undo, steps);
    lumora.Screenshot("map-menu-1-shown-again");
}

TEST(MapViewWindow, ARefusedMapFileShowsTheBuiltInPageAndSaysWhy) {
    Screen screen(1400, 900);
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd"}) {
        Program lumora(screen, "map-refused");
        const fs::path file = lumora.CopyOfSample();
        {
            Program first(screen, "map-refused-first");
            ASSERT_TRUE(first.Start(file));
            ASSERT_TRUE(first.Save());
            first.Close();
        }
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CProject* project = doc->GetProject(0);
        for (int i = 0; i < project->Tasks.GetSize(); ++i) {
            auto* t = static_cast<CTask*>(project->Tasks.GetAt(i));
            if (t->GetFirstChildTask()) continue;
            std::wstring g = L"POINT(" + std::to_wstring(i) + L" " + std::to_wstring(i % 3) + L")";
            t->SetFieldText(CVexoWeb::MapDataField(t), g);
        }
        auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
        ASSERT_NE(view, nullptr);
        view->GetViewPart(0)->ViewKind = 6;
        ASSERT_TRUE(SaveDocument(*doc, file));
        lumora.SetSetting(L"MapFile", FromUtf8(bad));
        ASSERT_TRUE(lumora.Start(file));
        MapState map;
        // The built-in page: its own element count answers.
        WaitUntil([&] { return (map = AskMap(lumora, 0)).loaded; }, std::chrono::seconds(30),
                  std::chrono::milliseconds(100));
        EXPECT_TRUE(map.loaded) << bad;
        EXPECT_NE(map.message.find("built-in"), std::string::npos) << bad << ": " << map.message;
        // The built-in page draws every row with geometry.
        int leaves = 0;
        for (int i = 0; i < project->Tasks.GetSize(); ++i)
            if (!static_cast<CTask*>(project->Tasks.GetAt(i))->GetFirstChildTask()) ++leaves;
        ASSERT_GT(map.toggle.w, 0);
        // A click the page's first load takes away is given again, until
        // the switch shows all rows.
        const int was = map.selection;
        for (int k = 0; k < 3; ++k) {
            lumora.Click(map.toggle.Centre());
            if (WaitUntil([&] { return AskMap(lumora, 0).selection != was; }, std::chrono::seconds(10),
                          std::chrono::milliseconds(100)))
                break;
        }
        // The click may reach the switch after the first answer.
        int count = -1;
        WaitUntil([&] { return (count = WaitForPage(lumora, 0).count) == leaves; }, std::chrono::seconds(30),
                  std::chrono::milliseconds(100));
        EXPECT_EQ(count, leaves) << bad;
        // The view's picture (what print, export and copies get) is the
        // page's own: its blue points are in it.
        MapState drawn;
        WaitUntil([&] { return (drawn = WaitForPage(lumora, 0)).pictureBlue > 0; }, std::chrono::seconds(30),
                  std::chrono::milliseconds(100));
        EXPECT_GT(drawn.pictureBlue, 18 * 20) << bad;
        lumora.Screenshot(std::string("map-refused-") + (bad[0] == 'j' ? "script" : "file"));
        lumora.Close();
    }
}

// The stored sample as it comes: its tasks stand on their buildings'
// footprints, so its map shows the project without any set-up.
TEST(MapViewWindow, TheSamplesMapShowsEveryTaskOnItsBuilding) {
    Screen screen(1400, 900);
    Program lumora(screen, "map-sample");
    const fs::path file = lumora.CopyOfSample();
    {
        // Saved once by the program, the file holds the view it opens on.
        Program first(screen, "map-sample-first");
        ASSERT_TRUE(first.Start(file));
        ASSERT_TRUE(first.Save());
        first.Close();
    }
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    const int tasks = doc->GetProject(0)->Tasks.GetSize();
    ASSERT_EQ(tasks, 18);
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    ASSERT_NE(view, nullptr);
    view->GetViewPart(0)->ViewKind = 6;
    ASSERT_TRUE(SaveDocument(*doc, file));
    ASSERT_TRUE(lumora.Start(file));
    MapState map;
    WaitUntil([&] { return (map = AskMap(lumora, 0)).loaded; }, std::chrono::seconds(30), std::chrono::milliseconds(100));
    ASSERT_TRUE(map.loaded);
    ASSERT_GT(map.toggle.w, 0);
    const int was = map.selection;
    for (int k = 0; k < 3; ++k) {
        lumora.Click(map.toggle.Centre());
        if (WaitUntil([&] { return AskMap(lumora, 0).selection != was; }, std::chrono::seconds(10),
                      std::chrono::milliseconds(100)))
            break;
    }
    // All rows: the page counts only the rows with geometry, every task.
    int count = -1;
    WaitUntil([&] { return (count = WaitForPage(lumora, 0).count) == tasks; }, std::chrono::seconds(30),
              std::chrono::milliseconds(100));
    EXPECT_EQ(count, tasks);
    MapState drawn;
    WaitUntil([&] { return (drawn = WaitForPage(lumora, 0)).pictureBlue > 0; }, std::chrono::seconds(30),
              std::chrono::milliseconds(100));
    EXPECT_GT(drawn.pictureBlue, 0) << "the tasks' points in the view's picture";
    lumora.Screenshot("map-sample");
    lumora.Close();
}

}  // namespace
}  // namespace lumora::test::window
