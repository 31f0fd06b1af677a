// A planner opens a project of the project server in the real program and
// saves it back: the application menu's Open list, the login dialog (a
// wrong password keeps it open, the right one reaches the picker), the
// picker narrowed by a search and a group, the project's places, pools and
// tasks in the table and the chart; a changed duration saved with Ctrl+S
// lands in the server's rows and stored image, and a second save works.
// Against the PostgreSQL server of the test run.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/Base64.h"
#include "platform/Text.h"
#include "server/QumoOpen.h"
#include "server/ServerFixture.h"
#include "server/ServerSeed.h"

namespace lumora::test::window {
namespace {

// The ids of the dialogs' controls (ServerDialogs.h) and of OK.
constexpr int kHost = 1014, kLogin = 1015, kPassword = 1016, kWinLogin = 1051, kSearch = 103, kGroup = 102,
              kList = 105, kName = 106, kReport = 1081, kOk = 5100;

std::optional<WindowInfo> WaitForButton(Program& lumora, const std::wstring& name) {
    std::optional<WindowInfo> w;
    WaitUntil([&] {
        lumora.Sync();
        return (w = lumora.FindWindow("wxButton", {}, [&](const WindowInfo& i) { return i.name == name; })).has_value();
    });
    return w;
}

// The shown top-level window whose class ends with `cls` and whose title
// is `caption`, waited for.
std::optional<WindowInfo> WaitForTop(Program& lumora, const std::string& cls, const std::wstring& caption) {
    std::optional<WindowInfo> d;
    WaitUntil([&] {
        return (d = lumora.FindWindow(cls, caption, [](const WindowInfo& w) { return w.depth == 0; })).has_value();
    });
    return d;
}

// A control of the shown dialog `caption` by its id.
std::optional<WindowInfo> Control(Program& lumora, const std::wstring& caption, int id) {
    std::optional<WindowInfo> dialog =
        lumora.FindWindow("", caption, [](const WindowInfo& w) { return w.depth == 0; });
    if (!dialog) return std::nullopt;
    return lumora.FindWindow("", {}, [&](const WindowInfo& w) {
        return w.id == id && w.depth > 0 && w.rect.Inside(dialog->rect);
    });
}

// Types into a task's cell of a field: a click on its name, Right to the
// field's column, the text and Return.
void TypeIntoCell(Program& lumora, const std::wstring& task, int field, const std::string& text) {
    PartInfo part = lumora.Part(0);
    int name = -1, target = -1, nameX = -1;
    for (const Column& c : part.columns) {
        if (c.field == 14) {
            name = c.index;
            nameX = c.x + c.w / 2;
        }
        if (c.field == field) target = c.index;
    }
    ASSERT_GE(name, 0);
    ASSERT_GT(target, name);
    // No double click with a click before it (one would edit the name).
    lumora.TheScreen().WaitPastDoubleClick();
    lumora.Click({nameX, lumora.RowOf(task).MidY()});
    lumora.Sync();
    for (int k = name; k < target; ++k) lumora.Key("Right");
    lumora.Type(text);
    lumora.Key("Return");
}

class ServerWindow : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (HasFatalFailure()) return;
        AddProject(7, "Harbour");
        SeedHarbourPlanning(admin);
        // A project of another group, which the group narrows away.
        Admin("INSERT INTO qumo.projects (id, name, code1, code2, group_name, root_location) VALUES "
              "(8, 'Harbour depot', 'C8', 'D', 'Inland', 'Site'), (9, 'School', 'C9', 'D', 'Harbour', 'Site')");
    }
};

TEST_F(ServerWindow, APlannerOpensAServerProjectAndSavesAChangedDurationBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "server-open");
    lumora.SetSetting(L"QumoHost", Server().Address());
    lumora.SetSetting(L"QumoLogin", L"planner_a");
    lumora.SetSetting(L"QumoRootCertificate", FromUtf8(Server().ca));
    ASSERT_TRUE(lumora.Start());

    // Application menu, Open, the server's entry.
    auto app = WaitForButton(lumora, L"ApplicationButton");
    ASSERT_TRUE(app);
    lumora.Click(app->rect.Centre());
    auto open = WaitForButton(lumora, L"Open");
    ASSERT_TRUE(open);
    lumora.MoveTo(open->rect.Centre());
    auto entry = WaitForButton(lumora, L"Karvo Stovra");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->enabled);
    lumora.Click(entry->rect.Centre());

    // The login: the stored host and name; a wrong password first.
    const std::wstring loginCaption = L"Log in to the project server";
    ASSERT_TRUE(WaitForTop(lumora, "Dlg", loginCaption));
    auto host = Control(lumora, loginCaption, kHost);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->value, Server().Address());
    auto win = Control(lumora, loginCaption, kWinLogin);
    ASSERT_TRUE(win);
    lumora.Click(win->rect.Centre());
    auto password = Control(lumora, loginCaption, kPassword);
    ASSERT_TRUE(password);
    lumora.Click(password->rect.Centre());
    lumora.Type("not-the-password");
    lumora.Screenshot("server-open-login");
    auto ok = Control(lumora, loginCaption, kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    // The refusal is told, and the dialog stays.
    const std::wstring refused = L"The login to the project server failed.";
    std::optional<WindowInfo> message;
    WaitUntil([&] {
        return (message = lumora.FindWindow("", {}, [&](const WindowInfo& w) { return w.label.find(refused) == 0; }))
            .has_value();
    });
    ASSERT_TRUE(message) << "message 34276";
    lumora.Screenshot("server-open-refused");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForTop(lumora, "Dlg", loginCaption));
    password = Control(lumora, loginCaption, kPassword);
    ASSERT_TRUE(password);
    lumora.Click(password->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type(kPasswordA);
    ok = Control(lumora, loginCaption, kOk);
    lumora.Click(ok->rect.Centre());

    // The picker: three projects; "harb" leaves two, the group one.
    const std::wstring pickerCaption = L"Open from the project server";
    ASSERT_TRUE(WaitForTop(lumora, "Dlg", pickerCaption));
    auto list = Control(lumora, pickerCaption, kList);
    ASSERT_TRUE(list);
    auto search = Control(lumora, pickerCaption, kSearch);
    ASSERT_TRUE(search);
    lumora.Click(search->rect.Centre());
    lumora.Type("harb");
    // The search runs when Return is handled.
    lumora.Key("Return");
    lumora.Sync();
    lumora.Screenshot("server-open-search");
    auto group = Control(lumora, pickerCaption, kGroup);
    ASSERT_TRUE(group);
    // The box's list opens as a window of its own; the keys go to it.
    const size_t popups = lumora.TheScreen().Popups().size();
    lumora.Click(group->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return lumora.TheScreen().Popups().size() > popups; })) << "the group list opens";
    // <All groups>, Harbour, Inland: the second entry.
    lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.TheScreen().Popups().size() <= popups; })) << "the group list closes";
    lumora.Sync();
    lumora.Screenshot("server-open-group");
    // The first row is the only one left: Harbour (7).
    list = Control(lumora, pickerCaption, kList);
    ASSERT_TRUE(list);
    lumora.Click({list->rect.x + 60, list->rect.y + 40});
    lumora.Sync();
    auto name = Control(lumora, pickerCaption, kName);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->value, L"Harbour (7)");
    ok = Control(lumora, pickerCaption, kOk);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->enabled);
    lumora.Click(ok->rect.Centre());

    // The project shows: its tasks in the table and bars in the chart.
    WaitUntil([&] { return lumora.State().title.find(L"Harbour") != std::wstring::npos; });
    EXPECT_NE(lumora.State().title.find(L"Harbour"), std::wstring::npos) << ToUtf8(lumora.State().title);
    const PartInfo part = lumora.Part(0);
    std::vector<std::wstring> names;
    for (const Row& r : part.rows) names.push_back(r.name);
    EXPECT_NE(std::find(names.begin(), names.end(), L"Walls"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), L"Roof"), names.end());
    EXPECT_EQ(lumora.State().undo, 0) << "the open is no step to undo";
    const Bar roof = lumora.BarOf(L"Roof");
    EXPECT_GT(roof.x1 - roof.x0, 2.0f);
    lumora.Screenshot("server-open-opened");
    EXPECT_EQ(AdminText("SELECT holder_name FROM qumo.reservations WHERE project_id = 7"), L"planner_a");

    // A new duration for Roof, typed into its duration cell.
    TypeIntoCell(lumora, L"Roof", 56, "3");
    WaitUntil([&] { return lumora.State().undo != 0; });
    ASSERT_EQ(lumora.State().undo, 1);

    // File Save goes to the server and shows the report.
    lumora.Key("ctrl+s");
    const std::wstring reportCaption = L"Saved to the project server";
    ASSERT_TRUE(WaitForTop(lumora, "Dlg", reportCaption));
    auto report = Control(lumora, reportCaption, kReport);
    ASSERT_TRUE(report);
    EXPECT_NE(report->value.find(L"Saved Task: R20 Roof"), std::wstring::npos) << ToUtf8(report->value);
    EXPECT_NE(report->value.find(L"Save complete!"), std::wstring::npos);
    lumora.Screenshot("server-save-report");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] {
        return !lumora.FindWindow("Dlg", reportCaption, [](const WindowInfo& w) { return w.depth == 0; });
    })) << "the report closes";
    EXPECT_EQ(AdminText("SELECT duration_hours FROM qumo.schedule_tasks WHERE component_identifier = 'TC-2'"), L"24");
    std::vector<uint8_t> image;
    ASSERT_TRUE(DecodeBase64Lenient(AdminText("SELECT data FROM qumo.external_data WHERE object_id = '7'"),
                                    kMaxQumoImageBytes, image));
    const fs::path copy = lumora.Root() / "image.vxd";
    {
        std::ofstream out(copy, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    auto stored = ReadDocument(copy);
    ASSERT_TRUE(stored);
    CTask* storedRoof = TaskNamed(*stored, L"Roof");
    ASSERT_TRUE(storedRoof);
    EXPECT_EQ(TaskPlan(*storedRoof).Dur, 3 * 28800);
    // The places and pools that the open made, as the window's document
    // holds them.
    bool floor = false;
    for (CBaseData* d : stored->GetPlaceArray()) floor = floor || d->QumoId() == L"House A>Floor 2";
    EXPECT_TRUE(floor);
    bool walls = false;
    for (CBaseData* d : stored->TaskPools()) walls = walls || static_cast<CTaskPool*>(d)->Code == L"W10";
    EXPECT_TRUE(walls);
    EXPECT_FALSE(lumora.State().modified);

    // A second change saves again from the stamp the first save gave.
    // Return left the cursor below Roof's duration, the table scrolled to it.
    lumora.Key("Up");
    lumora.Type("4");
    lumora.Key("Return");
    WaitUntil([&] { return lumora.State().modified; });
    lumora.Screenshot("server-save-again-typed");
    ASSERT_TRUE(lumora.State().modified);
    lumora.Key("ctrl+s");
    const bool again = WaitForTop(lumora, "Dlg", reportCaption).has_value();
    lumora.Screenshot("server-save-again-report");
    ASSERT_TRUE(again);
    lumora.Key("Return");
    EXPECT_EQ(AdminText("SELECT duration_hours FROM qumo.schedule_tasks WHERE component_identifier = 'TC-2'"), L"32");
    EXPECT_EQ(AdminText("SELECT count(*) FROM qumo.saved_versions WHERE project_id = 7"), L"2");
    lumora.Screenshot("server-save-again");

    // Closing the program gives the reservation back; no file holds the
    // password.
    EXPECT_EQ(lumora.Close(), 0);
    EXPECT_EQ(AdminText("SELECT count(*) FROM qumo.reservations WHERE project_id = 7 AND holder_role IS NOT NULL"), L"0");
    for (const auto& e : fs::recursive_directory_iterator(lumora.Root())) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(kPasswordA), std::string::npos) << e.path();
    }
}

}  // namespace
}  // namespace lumora::test::window
