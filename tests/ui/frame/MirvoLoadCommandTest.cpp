// Commands 34964 and 34965 through the frame's routing: the service project
// is loaded into the frame's document over HTTPS from the service
// stand-in, with the dialogs scripted; both are greyed and refused on a
// document that may not be edited.
#include <gtest/gtest.h>

#include "GuiTestEnvironment.h"
#include "erp/ScriptedServiceDialogs.h"
#include "erp/ServiceStub.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "ui/frame/FakeFrameHost.h"
#include "ui/frame/MainFrame.h"

namespace lumora::test {
namespace {

class MirvoLoadCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stub.Running());
        UseServiceStub(stub);
        stub.SetRoutes({{"POST", "/realms/karvo/protocol/openid-connect/token", 200, "", "token.json"},
                        {"GET", "/api/user/tenants", 200, "", "tenants.json"},
                        {"GET", "/api/projects", 200, "", "projects.json"},
                        {"GET", "/api/projects/42", 200, "", "project-42.json"}});
        auto doc = std::make_unique<CVexoDoc>();
        doc->OnNewDocument();
        doc->CreateDefaultProject();
        frame = new CMainFrame(host, std::move(doc));
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        wxTheApp->ProcessIdle();
        ForgetServiceStub();
    }
    CVexoDoc& doc() { return *frame->GetActiveDocument(); }
    size_t TaskCount() { return static_cast<size_t>(doc().GetProject(0)->Tasks.GetSize()); }

    FakeHost host;
    CMainFrame* frame = nullptr;
    ServiceStub stub;
    ScriptedMessageHost messages;
    ScriptedServiceDialogs dialogs;
};

TEST_F(MirvoLoadCommandTest, BothCommandsLoadThePickedProjectAsOneUndoStep) {
    const int before = doc().GetProject(0)->Tasks.GetSize();
    CCmdUI ui;
    ASSERT_TRUE(frame->Router().UpdateCommand(Cmd::MirvoLoad, ui));
    EXPECT_TRUE(ui.Enabled);
    dialogs.PushLogin(L"site.planner", L"pass");
    dialogs.PushRow(0);
    dialogs.PushRow(0);
    EXPECT_TRUE(frame->OnCommand(Cmd::MirvoLoad, 0));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(TaskCount(), static_cast<size_t>(before) + 5);
    EXPECT_TRUE(doc().MirvoLinked);
    EXPECT_EQ(doc().MirvoProjectId, 42);
    EXPECT_EQ(doc().UndoCaptions().size(), 1u);
    EXPECT_TRUE(doc().Modified);

    // The button loads again, asking only for the project.
    dialogs.PushRow(0);
    EXPECT_TRUE(frame->OnCommand(Cmd::MirvoButton, 0));
    EXPECT_EQ(dialogs.loginsAsked.size(), 1u);
    EXPECT_EQ(TaskCount(), static_cast<size_t>(before) + 10);
    EXPECT_EQ(doc().UndoCaptions().size(), 2u);

    EXPECT_EQ(doc().Undo(2), 2);
    EXPECT_EQ(TaskCount(), static_cast<size_t>(before));
}

TEST_F(MirvoLoadCommandTest, ADocumentThatMayNotBeEditedGreysAndRefusesThem) {
    doc().PasswordFlags |= 0x2000;
    doc().PasswordGiven = false;
    for (int id : {Cmd::MirvoButton, Cmd::MirvoLoad}) {
        CCmdUI ui;
        ASSERT_TRUE(frame->Router().UpdateCommand(id, ui));
        EXPECT_FALSE(ui.Enabled);
        frame->OnCommand(id, 0);
    }
    EXPECT_TRUE(dialogs.loginsAsked.empty());
    EXPECT_TRUE(stub.Requests().empty());
}

}  // namespace
}  // namespace lumora::test
