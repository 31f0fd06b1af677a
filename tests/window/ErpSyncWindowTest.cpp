// A planner sends the changes of a loaded ERP service project back in the
// real program, against a real HTTPS server on 127.0.0.1: a task typed into
// the table, one renamed, one deleted and a link drawn in the chart go in
// one sync request from the service button's list, under the service's
// numbers or the new task's phantom id; a second run without edits sends
// none, and a refused run sends the same again. With the automatic run on,
// a burst of edits gives one run after the refresh and opens no dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "ErpWindow.h"
#include "TableColumns.h"
#include "WindowHarness.h"
#include "erp/ErpTestUtil.h"
#include "erp/ServiceStub.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

const std::string kTokenPath = "/realms/karvo/protocol/openid-connect/token";
const std::string kToken = "eyJhbGciOiJSUzI1NiJ9.c2l0ZS1wbGFubmVy.c2lnbmF0dXJl";
const std::string kSyncPath = "/api/projects/42/sync";
constexpr int kNameField = 14, kEarlyStartField = 51;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return WaitUntil(done, timeout);
}

// No automatic run is queued or under way (the probe's "erp").
bool SyncIdle(Program& lumora) {
    for (const std::string& line : lumora.Ask("erp"))
        if (line == "erp idle") return true;
    return false;
}

std::vector<StubRequest> SyncRequests(const ServiceStub& stub) {
    std::vector<StubRequest> out;
    for (const StubRequest& r : stub.Requests())
        if (r.method == "POST" && r.path == kSyncPath) out.push_back(r);
    return out;
}

void Routes(ServiceStub& stub, int syncStatus, const std::string& syncAnswer, double delay = 0) {
    stub.SetRoutes({{"POST", kTokenPath, 200, "", "token.json"},
                    {"GET", "/api/user/tenants", 200, "", "tenants.json"},
                    {"GET", "/api/projects", 200, "", "projects.json"},
                    {"GET", "/api/projects/42", 200, "", "project-77.json"},
                    {"POST", kSyncPath, syncStatus, syncAnswer, "", delay}});
}

int NameX(const PartInfo& part) {
    for (const Column& c : part.columns)
        if (c.field == kNameField) return c.x + c.w / 2;
    return -1;
}

// The whole load as a planner does it: the login, the second tenant, the
// first project.
void Load(Program& lumora, ServiceStub& stub) {
    UseTestService(lumora, stub.Host(), stub.CaFile());
    const fs::path file = lumora.Root() / "Site.vxd";
    ASSERT_TRUE(WriteSite(file, 0, 0));
    ASSERT_TRUE(lumora.Start(file));
    ServiceEntry(lumora, L"Load from Mirvo");
    LogIn(lumora, "Tr0ub4dor pass");
    ChooseInList(lumora, L"Choose a tenant", 1);
    ChooseInList(lumora, L"Choose a project", 0);
    ASSERT_TRUE(WaitFor([&] { return lumora.State().undo == 1; })) << "the load is one step";
    ASSERT_TRUE(WaitFor([&] {
        const PartInfo part = lumora.Part(0);
        return std::any_of(part.rows.begin(), part.rows.end(), [](const Row& r) { return r.name == L"Frame"; });
    }));
}

// A click on a task's name; a second click on the current cell would open
// its editor, so Escape closes whatever opened.
// The name's column is brought back into sight when an edit to the right
// scrolled it away.
void ClickName(Program& lumora, const std::wstring& task) {
    ASSERT_TRUE(CellInSight(lumora, task, kNameField)) << "the name column";
    const int x = NameX(lumora.Part(0));
    ASSERT_GT(x, 0);
    lumora.Click({x, lumora.RowOf(task).MidY()});
    lumora.Key("Escape");
}

// A name typed into the empty row under the last task.
void AddTask(Program& lumora, const std::string& name) {
    PartInfo part = lumora.Part(0);
    ASSERT_FALSE(part.rows.empty());
    ASSERT_TRUE(CellInSight(lumora, part.rows.back().name, kNameField)) << "the name column";
    part = lumora.Part(0);
    lumora.Click({NameX(part), part.rows.back().MidY() + part.rows.back().h});
    lumora.Type(name);
    lumora.Key("Return");
}

// A text typed into a task's cell: a click on its name, the arrows to the
// field's column, the keys and Enter.
void TypeIntoCell(Program& lumora, const std::wstring& task, int field, const std::string& text) {
    const PartInfo part = lumora.Part(0);
    int name = -1, target = -1;
    for (const Column& c : part.columns) {
        if (c.field == kNameField) name = c.index;
        if (c.field == field) target = c.index;
    }
    ASSERT_GE(name, 0);
    ASSERT_GE(target, name);
    ClickName(lumora, task);
    for (int k = name; k < target; ++k) lumora.Key("Right");
    lumora.Type(text);
    lumora.Key("Return");
}

void Rename(Program& lumora, const std::wstring& task, const std::string& name) {
    TypeIntoCell(lumora, task, kNameField, name);
}

// A finish-to-start link drawn in the chart from the one bar's link handle
// to the other's first third.
void DrawLink(Program& lumora, const std::wstring& pred, const std::wstring& succ) {
    const Bar a = lumora.BarOf(pred), b = lumora.BarOf(succ);
    const float tol = std::clamp((a.x1 - a.x0) / 3, 5.0f, 15.0f);
    const Point from{static_cast<int>(std::lround(a.x1 + 2.5f * tol)), a.MidY()};
    const Point to{static_cast<int>(std::lround(b.x0 + (b.x1 - b.x0) / 6)), b.MidY()};
    lumora.Drag(from, to, 10);
}

// Runs 34967 from the service button's list and waits for its request.
const StubRequest SyncByCommand(Program& lumora, const ServiceStub& stub, const char* screenshot = nullptr) {
    const size_t before = SyncRequests(stub).size();
    ServiceEntry(lumora, L"Synchronise with Mirvo", screenshot);
    EXPECT_TRUE(WaitFor([&] { return SyncRequests(stub).size() > before; })) << "no sync request";
    const auto requests = SyncRequests(stub);
    return requests.size() > before ? requests.back() : StubRequest{};
}

// Saved and closed, the program has neither the token nor the password
// in any of its files.
void ExpectNoSecretKept(Program& lumora) {
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
    for (const auto& f : fs::recursive_directory_iterator(lumora.Root())) {
        if (!f.is_regular_file()) continue;
        for (const std::string& secret : {kToken, std::string("Tr0ub4dor")})
            EXPECT_FALSE(FileHolds(f.path(), secret)) << f.path() << " holds " << secret;
    }
}

class ErpSyncWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stub.Running());
        Routes(stub, 200, R"({"success":true})");
    }
    ServiceStub stub;
    Screen screen{1600, 1000};
};

TEST_F(ErpSyncWindow, TheEditsGoInOneRequestOnceAndARefusedRunSendsThemAgain) {
    Program lumora(screen, "erp-sync");
    Load(lumora, stub);
    if (HasFatalFailure()) return;
    const int loaded = lumora.State().undo;

    AddTask(lumora, "Roofing");
    // A new task starts today; its start typed puts it among the others.
    TypeIntoCell(lumora, L"Roofing", kEarlyStartField, "12.06.24 08:00");
    Rename(lumora, L"Frame", "Frame and walls");
    ClickName(lumora, L"Excavation");
    lumora.Key("ctrl+Delete");
    DrawLink(lumora, L"Groundworks", L"Roofing");
    // Roofing's typed start beside its new link: the run's review offers to
    // clear the start; no (and, the box ticked, not again).
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the review's offer";
    lumora.Screenshot("erp-sync-review");
    lumora.Key("alt+n");
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true));
    EXPECT_EQ(lumora.State().undo, loaded + 5) << "five edits, a step each";
    lumora.Screenshot("erp-sync-edited");
    ASSERT_TRUE(SyncRequests(stub).empty()) << "nothing goes without the command";

    const size_t asked = stub.Requests().size();
    const StubRequest sent = SyncByCommand(lumora, stub, "erp-sync-menu");
    ASSERT_FALSE(sent.body.empty());
    EXPECT_EQ(sent.Header("X-TENANT-ID"), "tenant-south") << "the tenant of the load";
    EXPECT_EQ(sent.Header("content-type"), "application/json");
    std::vector<std::string> order;
    const auto all = stub.Requests();
    for (size_t k = asked; k < all.size(); ++k) order.push_back(all[k].method + " " + all[k].path);
    EXPECT_EQ(order, (std::vector<std::string>{"POST " + kTokenPath, "POST " + kSyncPath}))
        << "the login remembered and the tenants not asked again";
    ASSERT_TRUE(WaitFor([&] { return lumora.State().message == L"Mirvo päivitys valmis!"; }))
        << ToUtf8(lumora.State().message);
    lumora.Screenshot("erp-sync-sent");
    const web::json::value body = Json(sent.body);
    const auto& added = body.at("tasks").at("added").as_array();
    ASSERT_EQ(added.size(), 1u) << sent.body;
    const auto& link = body.at("dependencies").at("added").at(0);
    EXPECT_EQ(link.at("from").as_string(), "76") << "the service's number";
    EXPECT_EQ(link.at("to").as_string(), added.at(0).at("phantomId").as_string()) << "the phantom id sent with it";
    EXPECT_EQ(Jq(NumberPhantoms(sent.body), "-S ."), Jq(ReadFixture("sync_window.json"), "-S ."));

    // Nothing changed since: no task and no dependency.
    const web::json::value quiet = Json(SyncByCommand(lumora, stub).body);
    EXPECT_EQ(quiet.at("tasks"), web::json::value::object()) << quiet.serialize();
    EXPECT_EQ(quiet.at("dependencies").at("added").size(), 0u) << quiet.serialize();
    EXPECT_EQ(quiet.at("dependencies").at("updated").size(), 0u) << quiet.serialize();
    EXPECT_FALSE(quiet.at("dependencies").has_field("removed"));

    // A refused run is told, and the next one sends the same change again.
    Rename(lumora, L"Groundworks", "Site clearing");
    Routes(stub, 500, R"({"error":"busy"})");
    const StubRequest refused = SyncByCommand(lumora, stub);
    auto told = WaitForText(lumora, L"Response Status Code = 500");
    ASSERT_TRUE(told) << "the refusal is shown";
    lumora.Screenshot("erp-sync-refused");
    EXPECT_EQ(told->label.find(FromUtf8(kToken)), std::wstring::npos);
    lumora.Key("Return");
    ASSERT_TRUE(WaitFor([&] {
        return !lumora.FindWindow("", {}, [](const WindowInfo& w) { return w.label.find(L"Response Status") == 0; });
    })) << "OK closes it";
    Routes(stub, 200, "");
    const StubRequest again = SyncByCommand(lumora, stub);
    const web::json::value first = Json(refused.body), second = Json(again.body);
    ASSERT_EQ(first.at("tasks").at("updated").size(), 1u) << refused.body;
    EXPECT_EQ(first.at("tasks").at("updated").at(0).at("name").as_string(), "Site clearing");
    EXPECT_EQ(second.at("tasks"), first.at("tasks"));
    EXPECT_EQ(second.at("dependencies"), first.at("dependencies"));

    ExpectNoSecretKept(lumora);
}

// With the automatic run on, the edits that come while a run waits for the
// service give one run after it, with all of them; no dialog opens.
TEST_F(ErpSyncWindow, TheAutomaticRunTakesABurstOfEditsInOneRunWithoutDialogs) {
    Program lumora(screen, "erp-sync-auto");
    lumora.SetSetting(L"MirvoInteractiveUpdate", 1);
    Load(lumora, stub);
    if (HasFatalFailure()) return;
    // The load itself has nothing to send back: once no run is queued or
    // under way, none has gone.
    lumora.Sync();
    ASSERT_TRUE(WaitFor([&] { return SyncIdle(lumora); })) << "the runs after the load end";
    const size_t runs = SyncRequests(stub).size();
    EXPECT_EQ(runs, 0u);
    const int loaded = lumora.State().undo;

    // One edit; its run is kept waiting by the service.
    Routes(stub, 200, R"({"success":true})", 5.0);
    ClickName(lumora, L"Groundworks");
    screen.Type("Site clearing");
    screen.Key("Return");
    screen.Flush();
    ASSERT_TRUE(WaitFor([&] { return SyncRequests(stub).size() == runs + 1; })) << "the edit's run";
    const std::string waiting = SyncRequests(stub).back().body;
    EXPECT_NE(waiting.find(R"("name":"Site clearing")"), std::string::npos) << waiting;

    // Three more while it waits: back up from the row that Enter went to,
    // and Ctrl+Delete three times takes the three tasks one after the
    // other. (Keys that open a cell's editor would wait for idle time,
    // which a burst does not give.)
    Routes(stub, 200, R"({"success":true})");
    screen.Key("Up");
    for (int k = 0; k < 3; ++k) screen.Key("ctrl+Delete");
    screen.Flush();
    const bool stepped = WaitFor([&] { return lumora.State().undo == loaded + 4; });
    lumora.Screenshot("erp-sync-auto-burst");
    ASSERT_TRUE(stepped) << "the edits are steps " << lumora.State().undo - loaded;
    ASSERT_TRUE(WaitFor([&] { return SyncRequests(stub).size() >= runs + 2; })) << "a run after them";
    // That run ends, and what was pending after it queues no other.
    ASSERT_TRUE(WaitFor([&] { return SyncIdle(lumora); })) << "the runs end";
    lumora.Sync();
    ASSERT_TRUE(WaitFor([&] { return SyncIdle(lumora); })) << "the runs end";
    lumora.Screenshot("erp-sync-auto");
    const auto requests = SyncRequests(stub);
    ASSERT_EQ(requests.size(), runs + 2) << "one run for the three edits";
    const auto burst = Json(requests.back().body);
    ASSERT_TRUE(burst.at("tasks").has_field("removed")) << requests.back().body;
    std::vector<int> removed;
    for (const auto& t : burst.at("tasks").at("removed").as_array()) removed.push_back(t.at("id").as_integer());
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<int>{76, 77, 78})) << requests.back().body;
    EXPECT_FALSE(burst.at("tasks").has_field("updated")) << "the first run's change went once";
    ASSERT_TRUE(burst.at("dependencies").has_field("removed")) << requests.back().body;
    EXPECT_EQ(burst.at("dependencies").at("removed").at(0).at("id").as_integer(), 501);
    EXPECT_EQ(lumora.State().message, L"Mirvo päivitys valmis!");
    EXPECT_FALSE(lumora.FindWindow("Dlg", {}, [](const WindowInfo& w) { return w.depth == 0; }));
    EXPECT_FALSE(lumora.FindWindow("MessageDialog"));
    ExpectNoSecretKept(lumora);
}

}  // namespace
}  // namespace lumora::test::window
