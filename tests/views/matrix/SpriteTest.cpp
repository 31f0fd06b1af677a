// Sprites: their choice fields, label, bounds and link through the field
// interface, their stored form with its picture and points, and the
// collection's binding after a read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/SampleProject.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "views/matrix/Sprite.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

std::wstring S(int id) { return LoadResString(id); }

std::vector<uint8_t> Stored(CSprite& s, int32_t revision = CVexoVersion::CurrentRevision) {
    CVexoArchive out;
    out.LinkAllToSelf();
    out.SetRevision(revision);
    s.Serialize(out);
    return out.TakeBytes();
}

void Read(CSprite& s, const std::vector<uint8_t>& bytes, int32_t revision = CVexoVersion::CurrentRevision) {
    CVexoArchive in(bytes);
    in.LinkAllToSelf();
    in.SetRevision(revision);
    s.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
}

void Patch32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    ASSERT_LE(at + 4, bytes.size());
    std::memcpy(bytes.data() + at, &value, 4);
}

struct SpriteTest : ::testing::Test {
    void SetUp() override {
        BuildSampleProject(doc);
        sprites.Document = &doc;
    }
    CSprite* Add() {
        auto* s = static_cast<CSprite*>(sprites.NewElement());
        sprites.Add(s);
        return s;
    }
    CTask* Task(int i) { return doc.GetProject(0)->Tasks.GetTask(i); }
    CVexoDoc doc;
    CSpriteArray sprites;
};

TEST_F(SpriteTest, ChoiceFieldsTakeTheirExactTextsAndReadThemBack) {
    struct Case {
        int field;
        std::wstring text;
        int32_t before, after;
        int readBack;  // string id of the text read back
    };
    const Case cases[] = {
        {17, S(878), 0, 2, 878},      // ellipse
        {17, S(37), 0, 1, 37},        // rectangle
        {17, L"nothing like it", 2, 0, 535},
        {18, S(876), 0, 1, 34644},    // the label place's extra texts
        {18, S(877), 0, 2, 34645},
        {18, S(34656), 0, 7, 34656},  // one of its ten choices
        {18, L"nothing like it", 4, 4, 34647},
        {14, S(541), 0, 2, 541},
        {14, S(479), 0, 3, 479},
        {14, L"nothing like it", 2, 0, 540},
        {15, S(33249), 0, 2, 33249},
        {13, S(43), 0, 3, 43},
        {13, S(43) + L" ", 3, 0, 479},  // exact matches only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " " + ToUtf8(c.text));
        CSprite* s = Add();
        int32_t* member = c.field == 17   ? &s->ShapeKind
                          : c.field == 18 ? &s->Field18Value
                          : c.field == 14 ? &s->HAlign
                          : c.field == 15 ? &s->VAlign
                                          : &s->Field13Value;
        *member = c.before;
        std::wstring text = c.text;
        EXPECT_TRUE(s->SetFieldText(c.field, text));
        EXPECT_EQ(*member, c.after);
        EXPECT_EQ(s->FieldText(c.field), S(c.readBack));
    }
}

TEST_F(SpriteTest, ANewSpriteIsACentredPolygonAndAnyOtherShapeReadsAsTheEllipse) {
    CSprite* s = Add();
    EXPECT_EQ(s->FieldText(14), S(33245));
    EXPECT_EQ(s->FieldText(15), S(33245));
    EXPECT_EQ(s->FieldText(17), S(535));
    s->ShapeKind = CSprite::Polyline;
    EXPECT_EQ(s->FieldText(17), S(878));
    EXPECT_EQ(sprites.GetValueCount(17), 3);
    EXPECT_EQ(sprites.GetValueCount(18), 10);
    EXPECT_EQ(sprites.GetValueCount(20), 0) << "no embedding view";
    std::wstring text;
    ASSERT_TRUE(sprites.GetValueText(18, 6, text));
    EXPECT_EQ(text, S(34655));
    EXPECT_EQ(s->GetTypeCode(&text), 38);
    EXPECT_EQ(text, S(34630));
}

TEST_F(SpriteTest, TheLabelShowsTheBoundTasksFieldsAndFieldNineSpeaksTheirNames) {
    CSprite* s = Add();
    s->Name = L"[14]";
    std::wstring label;
    s->GetLabel(label, 0);
    EXPECT_EQ(label, L"[14]") << "no link, no expansion";
    CTask* task = Task(2);
    s->Link = task;
    s->GetLabel(label, 0);
    EXPECT_EQ(label, task->Name);
    // The table shows the name of the field; written back it is a number again.
    std::wstring named = s->FieldText(9);
    EXPECT_NE(named, L"[14]");
    EXPECT_NE(named.find(L'['), std::wstring::npos);
    s->Name.clear();
    ASSERT_TRUE(s->SetFieldText(9, named));
    EXPECT_EQ(s->Name, L"[14]");
    EXPECT_EQ(s->GetStart(), task->GetStart());
    EXPECT_EQ(s->GetFinish(), task->GetFinish());
}

TEST_F(SpriteTest, FieldTwentyRelinksInTheBoundElementsCollectionOnly) {
    CSprite* s = Add();
    std::wstring other;
    Task(3)->GetLabel(other, 3);
    std::wstring text = other;
    s->SetFieldText(20, text);
    EXPECT_EQ(s->Link, nullptr) << "a sprite without a link stays without one";
    EXPECT_EQ(s->GetStart(), 0);
    EXPECT_EQ(s->GetFinish(), 0);
    EXPECT_EQ(s->FieldText(20), L"");
    s->Link = Task(0);
    text = other;
    s->SetFieldText(20, text);
    EXPECT_EQ(s->Link, Task(3));
    EXPECT_EQ(s->FieldText(20), other);
    text = L"no such element";
    s->SetFieldText(20, text);
    EXPECT_EQ(s->Link, nullptr);
}

TEST_F(SpriteTest, TheBoundsAreThePointsBox) {
    struct Case {
        std::vector<CSprite::Point> points;
        std::array<float, 4> box;
    };
    const Case cases[] = {
        {{{0.1f, 0.2f}, {0.5f, 0.9f}}, {0.1f, 0.2f, 0.4f, 0.7f}},
        {{{0.5f, 0.9f}, {0.1f, 0.2f}, {0.3f, 0.95f}}, {0.1f, 0.2f, 0.4f, 0.75f}},
        {{{0, 0}, {0.5f, 0.5f}}, {0, 0, 0.5f, 0.5f}},
        {{{0.25f, 0.75f}}, {0.25f, 0.75f, 0, 0}},
        {{}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CSprite s;
        s.Points = c.points;
        const std::array<float, 4> box = s.GetBounds();
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(box[i], c.box[i], 1e-6) << c.points.size() << " points, " << i;
    }
}

TEST_F(SpriteTest, StyleKindsReachTheirTargets) {
    CSprite* s = Add();
    CFill fill;
    fill.SetColor(0xFF102030u);
    s->SetStyleOf(17, fill);
    EXPECT_EQ(s->ShapeFill.Color2, 0xFF102030u);
    CText text(20.0f, L"Courier");
    s->SetStyleOf(18, text);
    EXPECT_EQ(s->TextStyle.FaceName, L"Courier");
    CLine line;
    line.Width = 3.0f;
    line.Color = 0xFF00FF00u;
    s->SetStyleOf(20, line);
    EXPECT_EQ(s->ShapeFill.Outline.Color, 0xFF00FF00u);
    EXPECT_EQ(s->ShapeFill.Color2, 0xFF102030u) << "the outline leaves the fill";
    CFill background;
    background.SetColor(0xFF405060u);
    s->SetStyleOf(8, background);
    EXPECT_EQ(s->Fill().Color2, 0xFF405060u);
    EXPECT_EQ(s->ShapeFill.Color2, 0xFF102030u);
    s->SetStyleOf(5, background);
    EXPECT_EQ(s->ShapeFill.Color2, 0xFF102030u) << "other kinds are ignored";
}

TEST_F(SpriteTest, TheCatalogueHidesTheMemoAndTheFlagAndOffersTheLink) {
    CFieldDef def;
    sprites.GetFieldDef(20, &def);
    EXPECT_EQ(def.CaptionId, 792);
    EXPECT_TRUE(def.Flags & FieldBit::Shown);
    sprites.GetFieldDef(1, &def);
    EXPECT_EQ(def.CaptionId, 57671);
    EXPECT_EQ(def.CodeName, L"ID");
    for (int hidden : {8, 12, 19}) {
        sprites.GetFieldDef(hidden, &def);
        EXPECT_FALSE(def.Flags & FieldBit::Shown) << hidden;
    }
    std::vector<DefaultColumn> columns;
    sprites.GetDefaultColumns(columns, true);
    ASSERT_EQ(columns.size(), 1u);
    sprites.GetDefaultColumns(columns);
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[2].field, 20);
}

TEST_F(SpriteTest, TheStoredFormKeepsEveryMemberAndThePicturesBytes) {
    CSprite* s = Add();
    s->Field19Flag = true;
    s->Reserved1 = 11;
    s->Name = L"Shaft [14]";
    s->NoteText = L"memo";
    s->ReservedFlag = true;
    s->VAlign = 2;
    s->HAlign = 0;
    s->Field13Value = 3;
    s->ShapeKind = CSprite::Polyline;
    s->ReservedRect = {1, 2, 3, 4};
    s->Field18Value = 9;
    s->ReservedSize = {640, 480};
    s->Reserved2 = -5;
    s->Reserved3 = 1234567890123LL;
    s->ShapeFill.SetColor(0xFF123456u);
    s->TextStyle = CText(9.0f, L"Courier");
    s->Points = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.9f, 0.1f}};
    s->Link = Task(1);
    // Bytes that are no picture are kept as they are.
    s->OwnPicture.Present = true;
    s->OwnPicture.Bytes = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    s->OwnPicture.Width = 12;
    s->OwnPicture.Height = 34;
    const std::vector<uint8_t> bytes = Stored(*s);
    EXPECT_EQ(s->LinkId, Task(1)->Id);
    EXPECT_EQ(s->LinkType, 1);
    CSprite back;
    Read(back, bytes);
    EXPECT_EQ(Stored(back), bytes);
    EXPECT_TRUE(back.Field19Flag);
    EXPECT_EQ(back.Name, s->Name);
    EXPECT_EQ(back.NoteText, L"memo");
    EXPECT_EQ(back.ShapeKind, CSprite::Polyline);
    EXPECT_EQ(back.Points, s->Points);
    EXPECT_EQ(back.OwnPicture, s->OwnPicture);
    EXPECT_EQ(back.ReservedRect, s->ReservedRect);
    EXPECT_EQ(back.Reserved3, s->Reserved3);
    EXPECT_EQ(back.ShapeFill.Color2, 0xFF123456u);
    EXPECT_EQ(back.TextStyle.FaceName, L"Courier");
    EXPECT_EQ(back.LinkId, Task(1)->Id);
    EXPECT_EQ(back.Link, nullptr) << "a link is bound by the collection";
}

TEST_F(SpriteTest, WithoutPictureAOneZeroByteGoesBeforeThePointsAndAnOldRevisionStoresNeither) {
    CSprite s;
    const std::vector<uint8_t> plain = Stored(s);
    // The flag byte and the empty point count.
    ASSERT_GE(plain.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(plain.end() - 3, plain.end()), (std::vector<uint8_t>{0, 0, 0}));
    s.Points = {{0.5f, 0.5f}, {0.6f, 0.7f}};
    s.OwnPicture.Present = true;
    s.OwnPicture.Bytes = {1, 2, 3};
    const std::vector<uint8_t> old = Stored(s, 299);
    EXPECT_EQ(old.size(), plain.size() - 3);
    CSprite back;
    Read(back, old, 299);
    EXPECT_TRUE(back.Points.empty());
    EXPECT_FALSE(back.OwnPicture.Present);
}

TEST_F(SpriteTest, ABadCountOrSizeIsTheArchivesErrorAndNothingOfThePictureChanges) {
    CSprite s;
    const size_t head = Stored(s).size() - 3;  // up to the picture's flag
    s.OwnPicture.Present = true;
    s.OwnPicture.Bytes = {9, 8, 7, 6};
    s.OwnPicture.Width = 2;
    s.OwnPicture.Height = 2;
    s.Points = {{0.1f, 0.1f}};
    const std::vector<uint8_t> good = Stored(s);
    const size_t count = head + 1, width = head + 5, height = head + 9, points = head + 13 + 4;
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    const Case cases[] = {
        {"a picture count 0x7fffffff", count, 0x7FFFFFFFu},
        {"a negative picture count", count, 0xFFFFFFFFu},
        {"width -1", width, 0xFFFFFFFFu},
        {"height 65536", height, 65536u},
        // 0xFFFF announces a 32-bit count: far more points than remain.
        {"a point count beyond the stream", points, 0x0100FFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        Patch32(bad, c.at, c.value);
        CSprite target;
        target.OwnPicture.Present = true;
        target.OwnPicture.Bytes = {42};
        CVexoArchive in(bad);
        in.LinkAllToSelf();
        EXPECT_THROW(target.Serialize(in), CException);
        if (c.at != points) {
            EXPECT_EQ(target.OwnPicture.Bytes, std::vector<uint8_t>{42});
        }
    }
    std::vector<uint8_t> widest = good;
    Patch32(widest, width, 65535u);
    CSprite target;
    Read(target, widest);
    EXPECT_EQ(target.OwnPicture.Width, 65535);
}

TEST_F(SpriteTest, AReadCollectionIsNumberedInOrderAndBindsTasksAndAssignmentsOfTheFirstProject) {
    CProject* project = doc.GetProject(0);
    CSprite* onTask = Add();
    onTask->Link = Task(4);
    CSprite* onAssignment = Add();
    onAssignment->Link = project->Assignments.GetRes(2);
    CSprite* onPlace = Add();
    onPlace->Link = doc.GetPlaceArray().GetAt(1);
    Add();  // none
    CVexoArchive out;
    out.LinkAllToSelf();
    out.Document = &doc;
    sprites.SerializeRev300(out);
    const std::vector<uint8_t> bytes = out.TakeBytes();

    CSpriteArray back;
    back.Document = &doc;
    CVexoArchive in(bytes);
    in.LinkAllToSelf();
    in.Document = &doc;
    back.SerializeRev300(in);
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(back.GetSize(), 4);
    EXPECT_EQ(back.GetSprite(0)->Link, Task(4));
    EXPECT_EQ(back.GetSprite(1)->Link, project->Assignments.GetRes(2));
    EXPECT_EQ(back.GetSprite(2)->Link, nullptr) << "a place link is lost";
    EXPECT_EQ(back.GetSprite(3)->Link, nullptr);
    CBaseHier* h = back.FirstRoot;
    for (int i = 0; i < 4; ++i, h = h ? h->NextSibling() : nullptr) {
        ASSERT_EQ(h, back.GetSprite(i));
        EXPECT_EQ(h->Id, i + 1);
        EXPECT_EQ(h->Parent, nullptr);
    }
    EXPECT_EQ(h, nullptr);
    // A new sprite takes the next id.
    auto* added = static_cast<CSprite*>(back.NewElement());
    back.Add(added);
    EXPECT_EQ(added->Id, 5);
}

}  // namespace
}  // namespace lumora::test
