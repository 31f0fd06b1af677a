// The model's word to the windows goes as change notices: the frame's
// properties pane reads its element again, or lets it go before the model's
// own deletion takes the element, and the message bar shows the model's
// text. The model names no window.
#include <string>

#include <gtest/gtest.h>

#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/properties/PropertiesWnd.h"

namespace lumora::test {
namespace {

using ModelNoticeTest = FrameWithSample;

TEST_F(ModelNoticeTest, ThePropertiesPaneAndTheMessageBarFollowTheModelsNotices) {
    std::vector<CTask*> tasks = TasksNamed(*doc, {L"Formwork A1", L"Formwork A2"});
    ASSERT_EQ(tasks.size(), 2u);
    CPropertiesWnd& pane = *frame->PropertiesPane();
    CVexoDocBase& model = *doc;
    CProject* project = doc->GetProject(0);

    // Told to read its element again, the pane does once the change is
    // over: a name changed behind its back shows.
    pane.SetMode(CPropertiesWnd::Project);
    frame->FillPropertyList(nullptr, nullptr, true, ~0u);
    ASSERT_EQ(pane.Grid()->m_pElement, project);
    ASSERT_NE(pane.RowOf(14), nullptr);
    project->Name = L"Renamed";
    model.Tell(ModelNotice::Properties);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(pane.Grid()->m_pElement, project);
    EXPECT_EQ(pane.RowOf(14)->GetValueAsString().ToStdWstring(), L"Renamed");
    // With no current element it lets the element go and shows no stale
    // values; the refresh after the change lists it anew.
    project->Name = L"Renamed again";
    model.Tell(ModelNotice::NoCurrentElement);
    EXPECT_EQ(pane.Grid()->m_pElement, nullptr);
    EXPECT_EQ(pane.RowOf(14)->GetValueAsString().ToStdWstring(), L"");
    frame->RefreshAfterChange(0, nullptr, Refresh::NotModified);
    EXPECT_EQ(pane.Grid()->m_pElement, project);
    EXPECT_EQ(pane.RowOf(14)->GetValueAsString().ToStdWstring(), L"Renamed again");

    model.Tell(ModelNotice::Message, L"Build links: 100");
    EXPECT_EQ(frame->MessageBarText(), L"Build links: 100");

    // The model's deletion lets the pane's task go before the task goes.
    pane.SetMode(CPropertiesWnd::Element);
    CBaseData* second = AsItem(tasks[1]);
    frame->FillPropertyList(second, grid, true, ~0u);
    ASSERT_EQ(pane.Grid()->m_pElement, second);
    ASSERT_TRUE(project->Tasks.DeleteTask(tasks[1], true));
    EXPECT_NE(pane.Grid()->m_pElement, second);
}

}  // namespace
}  // namespace lumora::test
