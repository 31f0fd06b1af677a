// A planner loads a project of the ERP service in the real program: the
// service's command, the login dialog filled by keys, one of two tenants and
// a project chosen in the list dialog, all against a real HTTPS server on
// 127.0.0.1 that trusts only this run's authority; the project shows in the
// table and the chart, and one Ctrl+Z takes the whole load back. Nothing the
// program keeps holds the password or the token.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "ErpWindow.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "erp/ServiceStub.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test::window {
namespace {

const std::string kTokenPath = "/realms/karvo/protocol/openid-connect/token";
const std::string kToken = "eyJhbGciOiJSUzI1NiJ9.c2l0ZS1wbGFubmVy.c2lnbmF0dXJl";
const std::string kPassword = "Tr0ub4dor pass";
// The ids of the dialogs' controls and of their OK button.
constexpr int kUserBox = 1004, kPasswordBox = 1014, kPlainBox = 1015, kShowBox = 1051, kList = 1001, kOk = 5100,
              kCancel = 5101;

template <class List>
int CountOf(List& list) {
    return static_cast<int>(list.GetSize());
}

TEST(ErpLoadWindow, AServiceProjectLoadsThroughTheDialogsAndOneUndoTakesItBack) {
    ServiceStub stub;
    ASSERT_TRUE(stub.Running());
    stub.SetRoutes({{"POST", kTokenPath, 200, "", "token.json"},
                    {"GET", "/api/user/tenants", 200, "", "tenants.json"},
                    {"GET", "/api/projects", 200, "", "projects.json"},
                    {"GET", "/api/projects/42", 200, "", "project-42.json"}});

    Screen screen(1600, 1000);
    Program lumora(screen, "erp-load");
    UseTestService(lumora, stub.Host(), stub.CaFile());
    const fs::path file = lumora.Root() / "Site.vxd";
    ASSERT_TRUE(WriteSite(file, 0, 0));
    const auto original = ReadDocument(file);
    ASSERT_TRUE(original);
    const int calendars = CountOf(original->Calendars()), resources = CountOf(original->ResourcePools()),
              milestones = CountOf(original->Milestones());
    ASSERT_TRUE(lumora.Start(file));
    const Image before = lumora.Screenshot("erp-load-before");

    // The application menu's service button; its list offers the load.
    auto app = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return w.name == L"ApplicationButton"; });
    ASSERT_TRUE(app);
    lumora.Click(app->rect.Centre());
    auto mirvo = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return w.name == L"Mirvo"; });
    ASSERT_TRUE(mirvo);
    EXPECT_TRUE(mirvo->enabled);
    lumora.MoveTo(mirvo->rect.Centre());
    EXPECT_TRUE(lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return w.name == L"Load from Mirvo"; }));
    lumora.Screenshot("erp-load-menu");
    lumora.Click(mirvo->rect.Centre());

    // The login: the stored user name, the password box focused.
    auto login = WaitForDialog(lumora, L"Log in to Mirvo");
    ASSERT_TRUE(login);
    auto user = Control(lumora, kUserBox);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->value, L"planner");
    lumora.Type(kPassword);
    auto password = Control(lumora, kPasswordBox);
    ASSERT_TRUE(password);
    EXPECT_EQ(password->value, std::wstring(kPassword.size(), L'*')) << "typed into the focused password box";
    lumora.Click(user->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type("site.planner");
    // Shown in plain text on request, and masked again.
    auto show = Control(lumora, kShowBox);
    ASSERT_TRUE(show);
    lumora.Click(show->rect.Centre());
    auto plain = Control(lumora, kPlainBox);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->value, FromUtf8(kPassword));
    EXPECT_FALSE(Control(lumora, kPasswordBox));
    lumora.Click(show->rect.Centre());
    EXPECT_TRUE(Control(lumora, kPasswordBox));
    EXPECT_FALSE(Control(lumora, kPlainBox));
    lumora.Screenshot("erp-load-login");
    auto ok = Control(lumora, kOk);
    ASSERT_TRUE(ok);
    // Every control whole inside the dialog, none over another.
    const std::vector<std::optional<WindowInfo>> controls = {user, Control(lumora, kPasswordBox), show, ok,
                                                             Control(lumora, kCancel)};
    for (size_t i = 0; i < controls.size(); ++i) {
        ASSERT_TRUE(controls[i]) << i;
        EXPECT_TRUE(controls[i]->rect.Inside(login->rect)) << controls[i]->id;
        for (size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(controls[i]->rect.Overlaps(controls[j]->rect)) << controls[i]->id << " " << controls[j]->id;
        }
    }
    EXPECT_TRUE(login->rect.Contains(lumora.MainWindow().Centre())) << "centred on the window";
    lumora.Click(ok->rect.Centre());

    // The second of two tenants, by keys and OK.
    ASSERT_TRUE(WaitForDialog(lumora, L"Choose a tenant"));
    auto list = Control(lumora, kList);
    ASSERT_TRUE(list);
    lumora.Click({list->rect.x + 20, list->rect.y + 8});
    lumora.Key("Down");
    lumora.Screenshot("erp-load-tenant");
    ok = Control(lumora, kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());

    // The first project, by a double click.
    ASSERT_TRUE(WaitForDialog(lumora, L"Choose a project"));
    list = Control(lumora, kList);
    ASSERT_TRUE(list);
    lumora.DoubleClick({list->rect.x + 20, list->rect.y + 8});
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo != 0; })) << "the double click loads the project";
    ASSERT_EQ(lumora.State().undo, 1);
    EXPECT_FALSE(lumora.FindWindow("Dlg", {}, [](const WindowInfo& w) { return w.depth == 0; }));

    const auto requests = stub.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_NE(requests[0].body.find("username=site.planner&password=Tr0ub4dor%20pass"), std::string::npos);
    EXPECT_EQ(requests[3].path, "/api/projects/42");
    EXPECT_EQ(requests[3].Header("X-TENANT-ID"), "tenant-south");
    EXPECT_EQ(requests[3].Header("Authorization"), "Bearer " + kToken);

    // The table and the chart show the tree, the chart fitted to it.
    const PartInfo part = lumora.Part(0);
    std::vector<std::wstring> names;
    for (const Row& r : part.rows) names.push_back(r.name);
    for (const wchar_t* name : {L"Groundworks", L"Excavation", L"Foundations", L"Frame", L"Inspection"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << ToUtf8(name);
    const Image after = lumora.Screenshot("erp-load-after");
    for (const wchar_t* name : {L"Excavation", L"Foundations", L"Frame"}) {
        const Bar bar = lumora.BarOf(name);
        SCOPED_TRACE(ToUtf8(name));
        EXPECT_GT(bar.x1 - bar.x0, 5.0f);
        EXPECT_TRUE(part.chart.Contains({static_cast<int>(bar.x0) + 1, bar.MidY()}));
        const Rect r{static_cast<int>(bar.x0), static_cast<int>(bar.y), static_cast<int>(bar.x1 - bar.x0),
                     std::max(2, static_cast<int>(bar.h))};
        EXPECT_GT(after.CountDifferent(before, r), r.w * r.h / 4) << "the bar is painted";
    }

    // What the load built, as the program saves it.
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    CProject& p = *saved->GetProject(0);
    EXPECT_EQ(p.Name, L"Depot extension");
    CTask* groundworks = TaskNamed(*saved, L"Groundworks");
    CTask* excavation = TaskNamed(*saved, L"Excavation");
    CTask* foundations = TaskNamed(*saved, L"Foundations");
    ASSERT_TRUE(groundworks && excavation && foundations);
    EXPECT_EQ(excavation->Parent, groundworks);
    EXPECT_EQ(foundations->Parent, groundworks);
    EXPECT_EQ(p.Links.GetSize(), 3);
    EXPECT_EQ(p.Assignments.GetSize(), 2);
    ASSERT_NE(excavation->FirstRes, nullptr);
    EXPECT_EQ(excavation->FirstRes->Resource ? excavation->FirstRes->Resource->Name : L"", L"Excavator");
    EXPECT_EQ(CountOf(saved->Calendars()), calendars + 1);
    CCalendar* week = excavation->GetCalendar();
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->Name, L"Site week");
    EXPECT_EQ(week->WorkWeek.Days[6].WorkSeconds, 8 * 3600) << "Saturday 08-12 and 13-17";
    EXPECT_EQ(excavation->Plan.Start, TIME::MakeTime(2024, 6, 3, 8)) << "05:00Z in Helsinki";
    EXPECT_EQ(CountOf(saved->ResourcePools()), resources + 2);
    ASSERT_EQ(CountOf(saved->Milestones()), milestones + 1);
    bool milestone = false;
    for (CBaseData* d : saved->Milestones()) milestone = milestone || static_cast<CHoliday*>(d)->Name == L"Foundations ready";
    EXPECT_TRUE(milestone);

    // One Ctrl+Z takes the whole load back.
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, 0);
    lumora.Screenshot("erp-load-undone");
    ASSERT_TRUE(lumora.Save());
    saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetProject(0)->Tasks.GetSize(), 0);
    EXPECT_EQ(saved->GetProject(0)->Links.GetSize(), 0);
    EXPECT_EQ(saved->GetProject(0)->Name, original->GetProject(0)->Name);
    EXPECT_EQ(CountOf(saved->Calendars()), calendars);
    EXPECT_EQ(CountOf(saved->ResourcePools()), resources);
    EXPECT_EQ(CountOf(saved->Milestones()), milestones);
    EXPECT_TRUE(lumora.Part(0).rows.size() < part.rows.size());

    // Neither the settings, the logs nor the document hold the password
    // or the token once the program has ended.
    EXPECT_EQ(lumora.Close(), 0);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(lumora.Root())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        for (const std::string& secret : {kPassword, kToken, std::string("Tr0ub4dor")})
            EXPECT_FALSE(FileHolds(entry.path(), secret)) << entry.path() << " holds " << secret;
    }
    EXPECT_GT(files, 2);
}

}  // namespace
}  // namespace lumora::test::window
