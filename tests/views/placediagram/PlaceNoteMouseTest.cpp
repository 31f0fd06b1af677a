// Notes of the place diagram by mouse and menu: an Alt drag from a line
// hangs a note on the side it starts on and moves it, the box's inside,
// edges and corners move and size it (never below 10), the add-note command
// switches notes on and takes the defaults or the first project's single
// note, a right press cancels a note drag, and the note menu's choices are
// one step each.
#include <gtest/gtest.h>

#include "PlaceDragFixture.h"
#include "model/schedule/project/ProjectRecords.h"
#include "views/NoteBoxes.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr uint32_t kNotes = 0x8000000;

class PlaceNoteMouseTest : public PlaceDragTest {
protected:
    CNote* LastNote() { return LastNoteOf(*sample); }
    RectF Box(CNote* note) { return PaintedNoteBox(chart->NoteAreas, note); }
    // A note made by the command on a task, painted.
    CNote* NoteOn(const wchar_t* name) {
        chart->SetCurrentObject(Named(name));
        EXPECT_TRUE(chart->AddNoteToCurrent());
        Paint();
        return LastNote();
    }
};

TEST_F(PlaceNoteMouseTest, AnAltDragFromALineHangsANoteOnThatSideAndMovesItInOneStep) {
    chart->Data.DisplayFlags |= kNotes;
    Paint();
    const std::vector<uint8_t> image = SettledImage();
    undoBefore = doc.UndoStack.size();
    CTask* t = Named(L"Formwork B2");
    const int notes = sample->Notes.GetSize();
    RectF r;
    ASSERT_TRUE(chart->GetElementRect(t, r));
    const PointF p = On(t, 0.75f);
    keys.Alt = true;
    Drag(p, {p.X + 30, p.Y + 40});
    keys.Alt = false;
    ASSERT_EQ(sample->Notes.GetSize(), notes + 1);
    CNote* note = LastNote();
    EXPECT_EQ(note->Attached, t);
    EXPECT_TRUE(note->InPlaceDiagram);
    EXPECT_EQ(note->Anchor, 3) << "pressed in the line's last third";
    EXPECT_FLOAT_EQ(note->BoxX, p.X - (r.X + r.Width) + 30);
    EXPECT_FLOAT_EQ(note->BoxY, p.Y - r.Y + 40);
    EXPECT_FLOAT_EQ(note->BoxWidth, 100);
    CFill yellow;
    yellow.SetColor(0xFFFFFF00u);
    EXPECT_TRUE(note->Fill() == yellow) << "opaque yellow";
    EXPECT_EQ(t->Plan.Start, Named(L"Formwork B2")->Plan.Start) << "the line stays";
    Paint();
    EXPECT_EQ(chart->NoteAreas.size(), 1u) << "the note is drawn";
    ExpectOneStepRestoring(image);
}

TEST_F(PlaceNoteMouseTest, TheBoxMovesByItsInsideAndSizesByItsEdgesAndCornersNeverBelowTen) {
    const std::vector<uint8_t> image = SettledImage();
    CNote* note = NoteOn(L"Formwork A2");
    ASSERT_TRUE(note);
    const RectF b = Box(note);
    const float L = b.X, T = b.Y, R = b.X + b.Width, B = b.Y + b.Height;
    struct Case {
        const char* name;
        PointF at;
        int mode;
        float dx, dy;
        float x, y, w, h;  // the box after, from (0, 20, 100, 100)
    };
    const Case cases[] = {
        {"inside", {L + 50, T + 50}, 16, 12, 8, 12, 28, 100, 100},
        {"right edge", {R + 1, T + 50}, 17, 12, 8, 0, 20, 112, 100},
        {"bottom edge", {L + 50, B + 1}, 18, 12, 8, 0, 20, 100, 108},
        {"left edge", {L - 1, T + 50}, 19, 12, 8, 12, 20, 88, 100},
        {"top edge", {L + 50, T - 1}, 20, 12, 8, 0, 28, 100, 92},
        {"lower right corner", {R + 1, B + 1}, 21, 12, 8, 0, 20, 112, 108},
        {"upper left corner", {L - 1, T - 1}, 22, 12, 8, 12, 28, 88, 92},
        {"shrunk past 10", {R + 1, T + 50}, 17, -150, 0, 0, 20, 10, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        note = LastNote();
        chart->MouseMove(c.at.X, c.at.Y, false);
        ASSERT_EQ(chart->DragMode, c.mode);
        const int position = doc.UndoPosition;
        Drag(c.at, {c.at.X + c.dx, c.at.Y + c.dy});
        note = LastNote();
        EXPECT_FLOAT_EQ(note->BoxX, c.x);
        EXPECT_FLOAT_EQ(note->BoxY, c.y);
        EXPECT_FLOAT_EQ(note->BoxWidth, c.w);
        EXPECT_FLOAT_EQ(note->BoxHeight, c.h);
        EXPECT_EQ(doc.UndoPosition, position + 1) << "one step";
        ASSERT_EQ(doc.Undo(), 1);
        Paint();
        note = LastNote();
        EXPECT_FLOAT_EQ(note->BoxWidth, 100) << "the undo gives the box back";
    }
    ASSERT_EQ(doc.Undo(), 1) << "the note's own step";
    ExpectImage(image);
}

TEST_F(PlaceNoteMouseTest, TheAddNoteCommandSwitchesNotesOnAndTakesTheDefaultsOrTheOnlyNote) {
    chart->Data.DisplayFlags &= ~kNotes;
    Paint();
    const std::vector<uint8_t> image = SettledImage();
    undoBefore = doc.UndoStack.size();
    // Nothing current: the notes show, nothing is added.
    chart->SetCurrentObject(nullptr);
    EXPECT_FALSE(chart->AddNoteToCurrent());
    EXPECT_TRUE(chart->Data.DisplayFlags & kNotes);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1) << "switching notes on is a step of the view";
    ExpectImage(image);
    chart->Data.DisplayFlags &= ~kNotes;

    CTask* t = Named(L"Concrete A1");
    chart->SetCurrentObject(t);
    ASSERT_TRUE(chart->RunChartCommand(34537));
    EXPECT_TRUE(chart->Data.DisplayFlags & kNotes);
    CNote* first = LastNote();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Attached, t);
    EXPECT_EQ(first->Anchor, 2);
    EXPECT_FLOAT_EQ(first->BoxX, 0);
    EXPECT_FLOAT_EQ(first->BoxY, 20);
    EXPECT_EQ(first->Connector, 1);
    first->Text = L"Pour before noon";
    first->BoxWidth = 60;
    // The first project's single note is the pattern of the next.
    chart->SetCurrentObject(Named(L"Concrete A2"));
    ASSERT_TRUE(chart->AddNoteToCurrent());
    EXPECT_EQ(LastNote()->Text, L"Pour before noon");
    EXPECT_FLOAT_EQ(LastNote()->BoxWidth, 60);
    EXPECT_EQ(LastNote()->Attached, Named(L"Concrete A2"));
    // With two notes, the defaults again.
    chart->SetCurrentObject(Named(L"Concrete A3"));
    ASSERT_TRUE(chart->AddNoteToCurrent());
    EXPECT_FLOAT_EQ(LastNote()->BoxWidth, 100);
    for (int k = 0; k < 3; ++k) ASSERT_EQ(doc.Undo(), 1);
    ExpectImage(image);
}

TEST_F(PlaceNoteMouseTest, ARightPressCancelsANoteDragAndTheMenuChoicesAreOneStepEach) {
    const std::vector<uint8_t> image = SettledImage();
    CNote* note = NoteOn(L"Formwork A2");
    ASSERT_TRUE(note);
    const std::vector<uint8_t> withNote = ModelImage(doc);
    undoBefore = doc.UndoStack.size();
    const RectF b = Box(note);
    const PointF in{b.X + 50, b.Y + 50};
    chart->MouseMove(in.X, in.Y, false);
    PressAndMove(in, {in.X + 40, in.Y + 30});
    EXPECT_NE(LastNote()->BoxX, 0) << "the box follows the mouse";
    RightPressAndRelease({in.X + 40, in.Y + 30});
    chart->MouseUp(in.X + 40, in.Y + 30);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore) << "no step";
    EXPECT_FLOAT_EQ(LastNote()->BoxX, 0);
    ExpectImage(withNote);

    // Right release on the box: the note's menu; the anchor and the
    // alignment choices are one step each, deleting takes it away.
    Paint();
    int answer = 0;
    chart->PopupAnswer = [&](const CMenuNode& menu) {
        EXPECT_TRUE(const_cast<CMenuNode&>(menu).Find(34636)) << "the note's own menu";
        return answer;
    };
    for (int id : {34640, 34649, 34636}) {
        SCOPED_TRACE(id);
        Paint();
        answer = id;
        const int position = doc.UndoPosition;
        ASSERT_TRUE(chart->ShowElementMenu(wxPoint(static_cast<int>(in.X), static_cast<int>(in.Y))));
        EXPECT_EQ(doc.UndoPosition, position + 1);
    }
    EXPECT_EQ(sample->Notes.GetSize(), 0) << "deleted";
    EXPECT_EQ(chart->GetCurrentObject(), nullptr);
    Paint();
    EXPECT_TRUE(chart->NoteAreas.empty());
    for (int k = 0; k < 4; ++k) ASSERT_EQ(doc.Undo(), 1);
    ExpectImage(image);
}

}  // namespace
