// A planner exports the sample as a new project of the ERP service in the
// real program: the service button's export entry, the login, one of two
// tenants, the service's resources read, each missing one created under
// the number the service answers, then the whole project posted; the
// program says it is done, and the document stays as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "ErpWindow.h"
#include "WindowHarness.h"
#include "erp/ErpTestUtil.h"
#include "erp/ServiceStub.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

const std::string kTokenPath = "/realms/karvo/protocol/openid-connect/token";
const std::string kToken = "eyJhbGciOiJSUzI1NiJ9.c2l0ZS1wbGFubmVy.c2lnbmF0dXJl";
constexpr int kList = 1001;

TEST(ErpExportWindow, TheSampleBecomesAServiceProjectWithItsMissingResources) {
    ServiceStub stub;
    ASSERT_TRUE(stub.Running());
    stub.SetRoutes({{"POST", kTokenPath, 200, "", "token.json"},
                    {"GET", "/api/user/tenants", 200, "", "tenants.json"},
                    {"GET", "/api/resources", 200, "[]"},
                    {"POST", "/api/resources", 201, R"({"id":90{n}})"},
                    {"POST", "/api/projects", 201, R"({"id":500})"}});

    Screen screen(1600, 1000);
    Program lumora(screen, "erp-export");
    UseTestService(lumora, stub.Host(), stub.CaFile());
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;

    ServiceEntry(lumora, L"Export to Mirvo", "erp-export-menu");

    LogIn(lumora, "Tr0ub4dor pass");
    ASSERT_TRUE(WaitForDialog(lumora, L"Choose a tenant"));
    auto list = Control(lumora, kList);
    ASSERT_TRUE(list);
    lumora.DoubleClick({list->rect.x + 20, list->rect.y + 8});

    std::optional<WindowInfo> message = WaitForText(lumora, L"The project was exported to Mirvo.");
    ASSERT_TRUE(message) << "message 34977";
    lumora.Screenshot("erp-export-done");
    lumora.Key("Return");

    const std::vector<StubRequest> requests = stub.Requests();
    ASSERT_GE(requests.size(), 4u);
    std::vector<std::string> order;
    for (const StubRequest& r : requests) order.push_back(r.method + " " + r.path);
    EXPECT_EQ(order[2], "GET /api/resources");
    EXPECT_EQ(order.back(), "POST /api/projects");
    std::set<int> created;
    std::set<std::string> names;
    for (size_t i = 3; i + 1 < requests.size(); ++i) {
        EXPECT_EQ(order[i], "POST /api/resources");
        const web::json::value r = Json(requests[i].body);
        EXPECT_TRUE(names.insert(r.at("name").as_string()).second) << "each missing resource once";
        created.insert(std::stoi("90" + std::to_string(i - 2)));
    }
    EXPECT_FALSE(created.empty()) << "the sample's resources are new to the service";

    const StubRequest& project = requests.back();
    EXPECT_EQ(project.Header("X-TENANT-ID"), "tenant-north");
    const web::json::value body = Json(project.body);
    // Every "from", "to" and "event" names a task of the body, and every
    // "resourceId" a number the service answered.
    std::set<std::string> phantoms;
    std::function<void(const web::json::value&)> collect = [&](const web::json::value& tasks) {
        for (const auto& t : tasks.as_array()) {
            phantoms.insert(t.at("phantomId").as_string());
            if (t.has_field("children")) collect(t.at("children"));
        }
    };
    collect(body.at("tasks"));
    for (const auto& d : body.at("dependencies").as_array()) {
        EXPECT_TRUE(phantoms.count(d.at("from").as_string())) << d.serialize();
        EXPECT_TRUE(phantoms.count(d.at("to").as_string())) << d.serialize();
    }
    for (const auto& a : body.at("assignments").as_array()) {
        EXPECT_TRUE(phantoms.count(a.at("event").as_string())) << a.serialize();
        if (a.has_field("resourceId")) {
            EXPECT_TRUE(created.count(a.at("resourceId").as_integer())) << a.serialize();
        }
    }
    EXPECT_EQ(Jq(NumberPhantoms(project.body), "-S ."), Jq(ServiceFixture("export-sample.json"), "-S ."));

    // No step, and the program has nothing of the login in its files.
    EXPECT_EQ(lumora.State().undo, steps);
    EXPECT_EQ(lumora.Close(), 0);
    for (const auto& f : fs::recursive_directory_iterator(lumora.Root())) {
        if (!f.is_regular_file()) continue;
        for (const std::string& secret : {kToken, std::string("Tr0ub4dor")})
            EXPECT_FALSE(FileHolds(f.path(), secret)) << f.path() << " holds " << secret;
    }
}

}  // namespace
}  // namespace lumora::test::window
