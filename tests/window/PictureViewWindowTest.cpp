// The picture view's record in the real program: a document whose task
// part holds a JPEG picture and three sprites is opened, its part is
// duplicated from the element-name menu and the document saved: the
// picture comes back as the same bytes, the sprites bound to their task
// and assignment, and the duplicate with the options but no picture; Ctrl+Z
// takes the duplicate back as one step.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SpriteSamples.h"
#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/TaskReads.h"

namespace lumora::test::window {
namespace {

CVexoView* FirstView(CVexoDoc& doc) {
    return doc.Views.empty() ? nullptr : dynamic_cast<CVexoView*>(doc.Views[0].get());
}

bool WaitForParts(Program& lumora, size_t count) {
    return WaitUntil([&] { return lumora.Parts().size() == count; });
}

TEST(PictureViewWindow, ADuplicatedPartTakesThePictureViewsOptionsAndTheFileKeepsItsPictureBytes) {
    Screen screen(1600, 1000);
    Program lumora(screen, "picture-view");
    const fs::path file = lumora.CopyOfSample();
    const std::vector<uint8_t> picture = Jpeg(640, 480), own = Jpeg(40, 30);
    int taskId = 0, assignmentId = 0;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        if (doc->Views.empty()) doc->Views.push_back(CVexoView::MakeStoredView(*doc));
        CVexoView* view = FirstView(*doc);
        ASSERT_NE(view, nullptr);
        view->ViewPartCount = 1;
        CVexoViewPart* part = view->GetViewPart(0);
        part->DataType = 1;
        part->ViewKind = 1;
        CPICT& pict = part->GetPicture();
        pict.Picture = {true, picture, 640, 480};
        pict.PictureFade = 25;
        pict.StateMeasure = 3;
        pict.HeaderText.SetFaceName(L"Courier");
        pict.LevelFields[1][2] = 555;
        CProject* project = doc->GetProject(0);
        taskId = AsItem(project->Tasks.GetTask(2))->Id;
        assignmentId = project->Assignments.GetRes(4)->Id;
        AddSprite(pict, CSprite::Rectangle, AsItem(project->Tasks.GetTask(2)), {{0.1f, 0.2f}, {0.5f, 0.9f}});
        AddSprite(pict, CSprite::Polygon, nullptr, {{0.6f, 0.1f}, {0.9f, 0.2f}, {0.7f, 0.5f}})->OwnPicture = {
            true, own, 40, 30};
        AddSprite(pict, CSprite::Polyline, project->Assignments.GetRes(4), {{0, 0.5f}, {0.3f, 0.6f}});
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_EQ(lumora.Parts().size(), 1u);
    lumora.Screenshot("picture-view-opened");
    const int steps = lumora.State().undo;

    // The element-name menu of the part: Duplicate part.
    const PartInfo p = lumora.Part(0);
    lumora.Click({p.rect.x + 20, p.rect.y + p.rect.h / 2}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("picture-view-menu");
    lumora.Key("d");
    ASSERT_TRUE(WaitForParts(lumora, 2));
    EXPECT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    const Image shot = lumora.Screenshot("picture-view-duplicated");
    // The duplicate stands below with the tasks' rows painted.
    const PartInfo copyInfo = lumora.Part(1);
    EXPECT_EQ(copyInfo.type, 1);
    EXPECT_GT(copyInfo.rowCount, 0);
    EXPECT_GE(copyInfo.rect.y, p.rect.y + 20);
    EXPECT_GT(shot.CountDifferent(Image(shot.Width(), shot.Height()), copyInfo.grid), 100)
        << "the duplicate's table is drawn";

    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CVexoView* view = FirstView(*saved);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->ViewPartCount, 2);
        CPICT& pict = view->GetViewPart(0)->GetPicture();
        EXPECT_TRUE(pict.Picture.Bytes == picture) << "the bytes the document came with";
        EXPECT_EQ(pict.Picture.Width, 640);
        EXPECT_EQ(pict.PictureFade, 25);
        ASSERT_EQ(pict.Sprites.GetSize(), 3);
        CProject* project = saved->GetProject(0);
        EXPECT_EQ(pict.Sprites.GetSprite(0)->Link, project->Tasks.FindById(taskId));
        EXPECT_NE(pict.Sprites.GetSprite(0)->Link, nullptr);
        EXPECT_TRUE(pict.Sprites.GetSprite(1)->OwnPicture.Bytes == own);
        EXPECT_EQ(pict.Sprites.GetSprite(2)->Link, project->Assignments.FindById(assignmentId));
        EXPECT_NE(pict.Sprites.GetSprite(2)->Link, nullptr);
        CPICT& copy = view->GetViewPart(1)->GetPicture();
        EXPECT_EQ(copy.StateMeasure, 3);
        EXPECT_EQ(copy.HeaderText.FaceName, L"Courier");
        EXPECT_EQ(copy.LevelFields[1][2], 555);
        EXPECT_FALSE(copy.Picture.Present);
        EXPECT_EQ(copy.Sprites.GetSize(), 0);
        EXPECT_EQ(copy.PictureFade, 0);
    }

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForParts(lumora, 1));
    lumora.Screenshot("picture-view-undone");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CVexoView* view = FirstView(*saved);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->ViewPartCount, 1);
        EXPECT_TRUE(view->GetViewPart(0)->GetPicture().Picture.Bytes == picture);
        EXPECT_EQ(view->GetViewPart(0)->GetPicture().Sprites.GetSize(), 3);
    }
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
