// The picture view every view part holds: its picture travels with the
// document as the bytes it came with, its sprites come back bound to their
// task and assignment, a duplicated part takes its options but not its
// picture, and a damaged record changes nothing.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "GuiTestEnvironment.h"
#include "SpriteSamples.h"
#include "document/SampleProject.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridTableFixture.h"
#include "views/matrix/Pict.h"
#include "views/viewpart/VexoViewPart.h"
#include "SampleView.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/TaskReads.h"

namespace lumora::test {
namespace {

CStoredPicture PictureOf(std::vector<uint8_t> bytes, int width, int height) {
    CStoredPicture p;
    p.Present = true;
    p.Bytes = std::move(bytes);
    p.Width = width;
    p.Height = height;
    return p;
}

// The picture record of a part alone, at a revision, every range in line.
std::vector<uint8_t> PictureRecord(CVexoViewPart& part, int32_t revision = CVexoVersion::CurrentRevision) {
    CVexoArchive out;
    out.LinkAllToSelf();
    out.SetRevision(revision);
    out.Document = part.GetDocument();
    part.SerializePicture(out);
    return out.TakeBytes();
}

struct ViewPartPicture : SampleViewTest {
    CPICT& Pict(int part = 0) { return view->GetViewPart(part)->GetPicture(); }
    // The generator's plan: a 640 x 480 picture, a rectangle on a task, a
    // polygon with a picture of its own, a polyline on an assignment.
    void Generate() {
        CProject* project = doc.GetProject(0);
        CPICT& pict = Pict();
        picture = Jpeg(640, 480);
        ownPicture = Jpeg(32, 24);
        pict.Picture = PictureOf(picture, 640, 480);
        pict.PictureRect = {10, 20, 650, 500};
        pict.Zoom = 1.5f;
        pict.ScrollX = -30;
        pict.ScrollY = 12;
        pict.PictureFade = 40;
        for (size_t i = 0; i < pict.ReservedBlock.size(); ++i) pict.ReservedBlock[i] = static_cast<uint8_t>(i * 7 + 3);
        AddSprite(pict, CSprite::Rectangle, project->Tasks.GetAt(3), {{0.1f, 0.2f}, {0.5f, 0.9f}});
        CSprite* polygon = AddSprite(pict, CSprite::Polygon, nullptr, {{0.6f, 0.1f}, {0.9f, 0.2f}, {0.7f, 0.5f}});
        polygon->OwnPicture = PictureOf(ownPicture, 32, 24);
        AddSprite(pict, CSprite::Polyline, project->Assignments.GetRes(5), {{0, 0.5f}, {0.3f, 0.6f}, {0.6f, 0.5f}});
        taskId = project->Tasks.GetAt(3)->Id;
        assignmentId = project->Assignments.GetRes(5)->Id;
    }
    static CVexoViewPart* StoredPart(CVexoDoc& d, int part = 0) {
        CVexoView* stored = StoredView(d);
        return stored ? stored->GetViewPart(part) : nullptr;
    }

    std::vector<uint8_t> picture, ownPicture;
    int taskId = 0, assignmentId = 0;
};

TEST_F(ViewPartPicture, OpenSaveOpenSaveKeepsThePictureBytesAndBindsTheSpritesAgain) {
    Generate();
    std::vector<uint8_t> first, second;
    doc.SaveToMemory(first);
    std::unique_ptr<CVexoDoc> once = OpenStored(first);
    once->SaveToMemory(second);
    std::unique_ptr<CVexoDoc> twice = OpenStored(second);
    ASSERT_NE(StoredView(*once), nullptr);
    ASSERT_NE(StoredView(*twice), nullptr);
    // Each save adds its line to the document's save log; the views, with
    // their pictures and sprites, are the same bytes every time.
    EXPECT_TRUE(ViewBytes(*StoredView(*once)) == ViewBytes(*StoredView(*twice)));
    EXPECT_TRUE(ViewBytes(*StoredView(*twice)) == ViewBytes(*view));

    CVexoViewPart* part = StoredPart(*twice);
    ASSERT_NE(part, nullptr);
    CPICT& pict = part->GetPicture();
    ASSERT_TRUE(pict.Picture.Present);
    EXPECT_TRUE(pict.Picture.Bytes == picture) << "the generator's bytes, not a new encoding";
    EXPECT_EQ(pict.Picture.Width, 640);
    EXPECT_EQ(pict.Picture.Height, 480);
    EXPECT_EQ(pict.PictureRect, (std::array<int32_t, 4>{10, 20, 650, 500}));
    EXPECT_FLOAT_EQ(pict.Zoom, 1.5f);
    EXPECT_EQ(pict.ScrollX, -30);
    EXPECT_EQ(pict.ScrollY, 12);
    EXPECT_EQ(pict.PictureFade, 40);
    EXPECT_EQ(pict.ReservedBlock, Pict().ReservedBlock);
    ASSERT_EQ(pict.Sprites.GetSize(), 3);
    CProject* project = twice->GetProject(0);
    CSprite* rect = pict.Sprites.GetSprite(0);
    EXPECT_EQ(rect->ShapeKind, CSprite::Rectangle);
    EXPECT_EQ(rect->Link, project->Tasks.FindById(taskId));
    ASSERT_NE(rect->Link, nullptr);
    EXPECT_EQ(rect->Points, Pict().Sprites.GetSprite(0)->Points);
    CSprite* polygon = pict.Sprites.GetSprite(1);
    EXPECT_TRUE(polygon->OwnPicture.Bytes == ownPicture);
    EXPECT_EQ(polygon->OwnPicture.Width, 32);
    EXPECT_EQ(polygon->Link, nullptr);
    CSprite* polyline = pict.Sprites.GetSprite(2);
    ASSERT_NE(polyline->Link, nullptr);
    EXPECT_EQ(polyline->Link, project->Assignments.FindById(assignmentId));
    // The other parts hold no picture: a single 0 byte and no sprites.
    CVexoViewPart* other = StoredPart(*twice, 1);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->GetPicture().Picture.Present);
    EXPECT_EQ(other->GetPicture().Sprites.GetSize(), 0);
}

// A view that is not on screen hears of no deletion: a sprite of a stored
// view whose task goes lets go of it when the document is saved, keeping
// the id it was stored with.
TEST_F(ViewPartPicture, ASpriteOfAStoredViewLetsGoOfADeletedTask) {
    Generate();
    std::vector<uint8_t> first, second;
    doc.SaveToMemory(first);
    std::unique_ptr<CVexoDoc> once = OpenStored(first);
    CVexoViewPart* part = StoredPart(*once);
    ASSERT_NE(part, nullptr);
    CSprite* rect = part->GetPicture().Sprites.GetSprite(0);
    auto* task = AsTask(once->GetProject(0)->Tasks.FindById(taskId));
    ASSERT_EQ(rect->Link, AsItem(task));
    ASSERT_TRUE(once->GetProject(0)->Tasks.DeleteTask(task, false));
    once->SaveToMemory(second);
    EXPECT_EQ(rect->Link, nullptr);
    EXPECT_EQ(rect->LinkId, taskId);
    EXPECT_NE(part->GetPicture().Sprites.GetSprite(2)->Link, nullptr) << "the assignment stays bound";
}

TEST_F(ViewPartPicture, BytesThatAreNoPictureAreKeptAndSavedUnchanged) {
    const std::vector<uint8_t> noise{'G', 'I', 'F', '?', 0, 1, 2, 255, 254};
    Pict().Picture = PictureOf(noise, 3, 3);
    std::vector<uint8_t> first, second;
    doc.SaveToMemory(first);
    std::unique_ptr<CVexoDoc> once = OpenStored(first);
    CVexoViewPart* part = StoredPart(*once);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetPicture().Picture.Bytes, noise);
    EXPECT_EQ(PictureRecord(*part), PictureRecord(*view->GetViewPart(0)));
}

TEST_F(ViewPartPicture, RevisionsThreeHundredTwelveAndThirteenCarryNoRecord) {
    Generate();
    CVexoViewPart* source = view->GetViewPart(0);
    view->AddViewPart();
    CVexoViewPart* target = view->GetViewPart(1);
    ASSERT_NE(target, nullptr);
    for (int32_t revision : {312, 313}) {
        SCOPED_TRACE(revision);
        // What follows the record's place is read next.
        const std::vector<uint8_t> next{0xAB, 0xCD};
        CVexoArchive in(next);
        in.LinkAllToSelf();
        in.SetRevision(revision);
        target->SerializePicture(in);
        EXPECT_EQ(in.Remaining(), 2u);
        EXPECT_FALSE(target->GetPicture().Picture.Present);
    }
    for (int32_t revision : {302, 314}) {
        SCOPED_TRACE(revision);
        const std::vector<uint8_t> record = PictureRecord(*source, revision);
        CVexoArchive in(record);
        in.LinkAllToSelf();
        in.SetRevision(revision);
        in.Document = &doc;
        target->SerializePicture(in);
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_TRUE(target->GetPicture().Picture.Bytes == picture);
        EXPECT_EQ(target->GetPicture().Sprites.GetSize(), 3);
        // The fade and the reserved block live in the revision-400 range.
        EXPECT_EQ(target->GetPicture().PictureFade, revision > 399 ? 40 : 0);
    }
    EXPECT_TRUE(PictureRecord(*source, 301).empty()) << "nothing before revision 302";
}

TEST_F(ViewPartPicture, OnlyTheFirstThreeLevelsOfTheFirstSeventeenTypesAreStored) {
    CPICT& pict = Pict();
    for (int L = 0; L < CMatrixOptions::kLevelCount; ++L)
        for (int T = 0; T < CMatrixOptions::kLevelTypes; ++T)
            pict.LevelFields[static_cast<size_t>(L)][static_cast<size_t>(T)] = 1000 + 100 * L + T;
    pict.StateMeasure = 4;
    pict.ClickSet = {1, 0, 1, 0, 1};
    pict.Reserved3 = {7, 8, 9};
    pict.HeaderText.SetFaceName(L"Courier");
    pict.CellText.SetSize(14.0f);
    pict.DataSet = 7;
    pict.ShowProgressBars = true;
    pict.LevelCount = 3;
    std::vector<uint8_t> bytes;
    doc.SaveToMemory(bytes);
    std::unique_ptr<CVexoDoc> once = OpenStored(bytes);
    CVexoViewPart* part = StoredPart(*once);
    ASSERT_NE(part, nullptr);
    CPICT& back = part->GetPicture();
    const CPICT fresh;
    for (int L = 0; L < CMatrixOptions::kLevelCount; ++L)
        for (int T = 0; T < CMatrixOptions::kLevelTypes; ++T) {
            const auto l = static_cast<size_t>(L), t = static_cast<size_t>(T);
            const bool stored = L < 3 && T < 17;
            EXPECT_EQ(back.LevelFields[l][t], stored ? pict.LevelFields[l][t] : fresh.LevelFields[l][t]) << L << "," << T;
        }
    EXPECT_EQ(back.StateMeasure, 4);
    EXPECT_EQ(back.ClickSet, pict.ClickSet);
    EXPECT_EQ(back.Reserved3, pict.Reserved3);
    EXPECT_EQ(back.HeaderText.FaceName, L"Courier");
    EXPECT_FLOAT_EQ(back.CellText.Size, 14.0f);
    EXPECT_EQ(back.DataSet, 7);
    EXPECT_TRUE(back.ShowProgressBars);
    EXPECT_EQ(back.LevelCount, 3);
    EXPECT_EQ(back.ReservedBlock, pict.ReservedBlock);
}

TEST_F(ViewPartPicture, ADuplicatedPartTakesTheOptionsAndStylesButNoPictureAndNoSprites) {
    Generate();
    CPICT& pict = Pict();
    pict.LevelFields[2][5] = 321;
    pict.StateMeasure = 3;
    pict.HeaderText.SetFaceName(L"Courier");
    pict.GridLine.Color = 0xFF00FF00u;
    pict.ShowEmptyKeys = true;
    pict.SnapStep = 7200;
    pict.Data.Finished = 0;
    pict.DataSet = 7;
    pict.ShowProgressBars = true;
    const int parts = view->ViewPartCount;
    const size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(view->GetViewPart(0)->RunPartCommand(33108));
    ASSERT_EQ(view->ViewPartCount, parts + 1);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1) << "one step";
    CPICT& copy = Pict(parts);
    EXPECT_EQ(copy.LevelFields[2][5], 321);
    EXPECT_EQ(copy.StateMeasure, 3);
    EXPECT_EQ(copy.HeaderText.FaceName, L"Courier");
    EXPECT_EQ(copy.GridLine.Color, 0xFF00FF00u);
    EXPECT_TRUE(copy.ShowEmptyKeys);
    EXPECT_EQ(copy.SnapStep, 7200);
    EXPECT_EQ(copy.Data.Finished, 0);
    EXPECT_FALSE(copy.Picture.Present);
    EXPECT_EQ(copy.Sprites.GetSize(), 0);
    EXPECT_FLOAT_EQ(copy.Zoom, 1.0f);
    EXPECT_EQ(copy.ScrollX, 0);
    EXPECT_EQ(copy.PictureFade, 0);
    EXPECT_EQ(copy.DataSet, 0);
    EXPECT_FALSE(copy.ShowProgressBars);
    EXPECT_EQ(pict.Sprites.GetSize(), 3) << "the source keeps its own";
    ASSERT_TRUE(view->RunViewCommand(57643));  // undo
    EXPECT_EQ(view->ViewPartCount, parts);
}

TEST_F(ViewPartPicture, ADamagedRecordIsTheArchivesErrorAndLeavesThePictureViewAsItWas) {
    Generate();
    CVexoViewPart* part = view->GetViewPart(0);
    const std::vector<uint8_t> good = PictureRecord(*part);
    const auto at = std::search(good.begin(), good.end(), picture.begin(), picture.begin() + 64);
    ASSERT_NE(at, good.end());
    const size_t bytes = static_cast<size_t>(at - good.begin());
    // The polyline's point count (16 bits) and its first point.
    std::vector<uint8_t> polyline{3, 0};
    for (float f : {0.0f, 0.5f, 0.3f}) {
        uint8_t b[4];
        std::memcpy(b, &f, 4);
        polyline.insert(polyline.end(), b, b + 4);
    }
    const auto pointsAt = std::search(good.begin(), good.end(), polyline.begin(), polyline.end());
    ASSERT_NE(pointsAt, good.end());
    const size_t points = static_cast<size_t>(pointsAt - good.begin());
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"a picture count 0x7fffffff", bytes - 12, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"width -1", bytes - 8, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"height 70000", bytes - 4, {0x70, 0x11, 0x01, 0x00}},
        // 0xFFFF announces a 32-bit count.
        {"a point count beyond the stream", points, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    const CStoredPicture kept = PictureOf({1, 2, 3}, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        ASSERT_LE(c.at + c.bytes.size(), bad.size());
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<std::ptrdiff_t>(c.at));
        CVexoViewPart* target = view->GetViewPart(0);
        target->GetPicture().Picture = kept;
        const size_t sprites = static_cast<size_t>(target->GetPicture().Sprites.GetSize());
        const std::vector<uint8_t> before = PictureRecord(*target);
        CVexoArchive in(bad);
        in.LinkAllToSelf();
        in.Document = &doc;
        EXPECT_THROW(target->SerializePicture(in), CException);
        EXPECT_EQ(PictureRecord(*target), before) << "nothing half-read";
        EXPECT_EQ(static_cast<size_t>(target->GetPicture().Sprites.GetSize()), sprites);
    }
}

TEST_F(ViewPartPicture, ThePartShowsItsPictureViewInTheChartsPlaceUntilTheNextViewKind) {
    Generate();
    CVexoViewPart* part = view->GetViewPart(0);
    CPICT* const held = &Pict();
    EXPECT_EQ(part->PictureViewIfMade(), nullptr) << "no window before it is shown";
    part->ShowPictureView();
    ASSERT_EQ(part->PictureViewIfMade(), held) << "the window is the picture view the part holds";
    EXPECT_TRUE(held->IsShown());
    EXPECT_EQ(part->ActiveWindow, held);
    held->Update();
    wxYield();
    // Rectangle on a task and polyline on an assignment; the polygon is bound to nothing.
    EXPECT_EQ(held->DrawnSprites.size(), 2u);

    // An undone step of the views reads the part's record back into the window.
    const size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(part->RunPartCommand(33108));
    ASSERT_EQ(doc.UndoStack.size(), steps + 1);
    ASSERT_TRUE(view->RunViewCommand(57643));
    EXPECT_EQ(part->PictureViewIfMade(), held);
    EXPECT_EQ(&Pict(), held);
    EXPECT_TRUE(held->Picture.Bytes == picture);
    EXPECT_EQ(held->Sprites.GetSize(), 3);
    EXPECT_EQ(held->Sprites.GetSprite(0)->Link, doc.GetProject(0)->Tasks.FindById(taskId));

    ASSERT_TRUE(part->SetViewKind(1));
    EXPECT_FALSE(held->IsShown()) << "a view kind hides it";
    EXPECT_NE(part->ActiveWindow, held);
    part->ShowPictureView();
    EXPECT_TRUE(held->IsShown());
    EXPECT_EQ(part->PictureViewIfMade(), held) << "made once";
}

}  // namespace
}  // namespace lumora::test
