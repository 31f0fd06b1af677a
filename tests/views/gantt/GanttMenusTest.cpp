// The chart's note menu on the sample: deleting a note is one undo step
// that leaves nothing of the chart pointing at it, and a picture is
// refused when the file is none or claims a size beyond what a note
// decodes, the note keeping what it had.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <wx/image.h>
#include <wx/mstream.h>

#include "GanttDragFixture.h"
#include "model/schedule/project/ProjectRecords.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class GanttMenusTest : public GanttDragTest {
protected:
    void SetUp() override {
        GanttDragTest::SetUp();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        chart->CurrentObject = tasks[6];
        note = chart->AddNoteTo(*tasks[6], 0, 20);
        ASSERT_NE(note, nullptr);
        Paint();
        undoBefore = doc.UndoStack.size();
    }
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = ::testing::TempDir() + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // A PNG's signature and header chunk claiming the size, and nothing more.
    static std::vector<uint8_t> PngHeader(uint32_t w, uint32_t h) {
        std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        for (uint32_t v : {w, h})
            for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
        for (uint8_t v : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(v);
        return b;
    }
    CNote* note = nullptr;
};

TEST_F(GanttMenusTest, DeletingANoteIsOneStepAndLeavesNothingPointingAtIt) {
    const int notes = sample->Notes.GetSize();
    chart->CurrentObject = note;
    ASSERT_TRUE(chart->RunNoteCommand(*note, 34636));
    EXPECT_EQ(sample->Notes.GetSize(), notes - 1);
    EXPECT_EQ(chart->CurrentObject, nullptr);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1) << "one step";
    Paint();  // nothing painted points at the deleted note
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(sample->Notes.GetSize(), notes);
    Paint();
}

TEST_F(GanttMenusTest, ANoteMovesInFrontAndBehindInOneStepEach) {
    CNote* other = chart->AddNoteTo(*tasks[7], 0, 20);
    ASSERT_NE(other, nullptr);
    const size_t before = doc.UndoStack.size();
    ASSERT_TRUE(chart->RunNoteCommand(*note, 33399));
    EXPECT_EQ(sample->Notes.IndexOf(note), sample->Notes.GetSize() - 1);
    ASSERT_TRUE(chart->RunNoteCommand(*note, 33400));
    EXPECT_EQ(sample->Notes.IndexOf(note), 0);
    EXPECT_EQ(doc.UndoStack.size(), before + 2);
}

TEST_F(GanttMenusTest, APictureThatIsNoneOrTooLargeIsRefusedAndTheNoteKeepsItsOwn) {
    int64_t w = 0, h = 0;
    EXPECT_FALSE(PictureSize({'h', 'e', 'l', 'l', 'o'}, w, h));
    ASSERT_TRUE(PictureSize(PngHeader(60000, 60000), w, h));
    EXPECT_EQ(w, 60000);
    const float boxW = note->BoxWidth, boxH = note->BoxHeight;
    std::wstring error;
    const std::string text = WriteFile("note-text.png", {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    EXPECT_FALSE(chart->LoadNotePicture(*note, std::wstring(text.begin(), text.end()), error));
    EXPECT_FALSE(error.empty());
    error.clear();
    const std::string huge = WriteFile("note-huge.png", PngHeader(60000, 60000));
    EXPECT_FALSE(chart->LoadNotePicture(*note, std::wstring(huge.begin(), huge.end()), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(note->Picture.empty());
    EXPECT_EQ(note->BoxWidth, boxW);
    EXPECT_EQ(note->BoxHeight, boxH);
    // A real small picture is taken, its box its size.
    wxImage image(40, 20);
    wxMemoryOutputStream stream;
    ASSERT_TRUE(image.SaveFile(stream, wxBITMAP_TYPE_PNG));
    std::vector<uint8_t> png(stream.GetSize());
    stream.CopyTo(png.data(), png.size());
    const std::string good = WriteFile("note-good.png", png);
    ASSERT_TRUE(chart->LoadNotePicture(*note, std::wstring(good.begin(), good.end()), error));
    EXPECT_EQ(note->PictureWidth, 40);
    EXPECT_EQ(note->BoxWidth, 40);

    // GIFs whose logical screen is small but whose frame is not, or whose
    // frame is damaged: a message, and the note keeps its picture.
    const std::vector<uint8_t> kept = note->Picture;
    const std::vector<uint8_t> head = {'G', 'I', 'F', '8', '9', 'a', 10, 0, 10, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    auto gif = [&](std::vector<uint8_t> frame) {
        std::vector<uint8_t> b = head;
        b.insert(b.end(), frame.begin(), frame.end());
        return b;
    };
    // A descriptor of the size, then a clear and an end code only.
    auto frame = [](int w, int h) {
        return std::vector<uint8_t>{0x2C, 0, 0, 0, 0, static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                                    static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), 0, 2, 1, 0x2C, 0, 0x3B};
    };
    // A whole 2 x 1 frame (codes clear, 0, 1, clear, end), then a huge one.
    std::vector<uint8_t> twoFrames = {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x44, 0x58, 0};
    for (uint8_t v : frame(20000, 20000)) twoFrames.push_back(v);
    struct Bad {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    for (const Bad& b : {Bad{"a 20000 x 20000 frame", gif(frame(20000, 20000))},
                         Bad{"a second frame of 20000 x 20000", gif(twoFrames)},
                         Bad{"a frame cut short", gif({0x2C, 0, 0, 0, 0, 4, 0})},
                         Bad{"a frame without pixels", gif(frame(4, 4))}}) {
        const std::string file = WriteFile("note-bad.gif", b.bytes);
        error.clear();
        EXPECT_FALSE(chart->LoadNotePicture(*note, std::wstring(file.begin(), file.end()), error)) << b.name;
        EXPECT_FALSE(error.empty()) << b.name;
        EXPECT_TRUE(note->Picture == kept) << b.name;
        EXPECT_EQ(note->PictureWidth, 40) << b.name;
        EXPECT_EQ(note->BoxWidth, 40) << b.name;
        std::remove(file.c_str());
    }
    std::remove(text.c_str());
    std::remove(huge.c_str());
    std::remove(good.c_str());
}

// The note menu lists the options' note and text styles, each item with
// its sample; a choice is one step that undo takes back, as are the fill
// and text style editors (a fill of its own takes the picture's place); an
// item past the end of its list does nothing.
TEST_F(GanttMenusTest, TheNoteMenusStylesAndEditorsAreOneStepEach) {
    struct PaletteGuard {
        std::vector<CText> texts = Options().TextPalette;
        ~PaletteGuard() { Options().TextPalette = texts; }
    } guard;
    CText big(20.0f, L"Courier New");
    big.Color = 0xFF0000FFu;
    Options().TextPalette = {CText(9.0f, L"Arial"), big};
    const std::vector<CNoteStyle>& notes = Options().NoteStylePalette;
    ASSERT_GE(notes.size(), 2u);

    const CMenuNode menu = CGANTT::NoteMenu(*note, true);
    std::vector<int> noteItems, textItems;
    for (const CMenuNode& sub : menu.Items)
        for (const CMenuNode& i : sub.Items) {
            if (i.Id >= 1000 && i.Id < 2000) noteItems.push_back(i.Id);
            if (i.Id >= 2000 && i.Id < 3000) textItems.push_back(i.Id);
            if (i.Id >= 1000 && i.Id < 3000) { EXPECT_TRUE(static_cast<bool>(i.Sample)) << i.Id << " shows its sample"; }
        }
    EXPECT_EQ(noteItems.size(), notes.size());
    EXPECT_EQ(textItems, (std::vector<int>{2000, 2001}));
    EXPECT_NE(const_cast<CMenuNode&>(menu).Find(34638), nullptr);
    EXPECT_NE(const_cast<CMenuNode&>(menu).Find(34639), nullptr);

    CFill red;
    red.SetColor(0xFFFF0000u);
    CTimeScale::SetStyleQuestion([&](CDrawing& style) {
        if (auto* fill = dynamic_cast<CFill*>(&style)) *fill = red;
        if (auto* text = dynamic_cast<CText*>(&style)) text->SetSize(31.0f);
        return true;
    });
    note->Picture = {1, 2, 3};
    note->PictureWidth = note->PictureHeight = 1;
    struct Case {
        int id;
        bool done;
        Argb fill;        // 0: the note's own
        float textSize;   // 0: the note's own
        bool pictureKept;
    } cases[] = {{1001, true, notes[1].Fill.Color2, notes[1].Text.Size, true},
                 {2001, true, 0, 20.0f, true},
                 {34638, true, 0xFFFF0000u, 0, false},
                 {34639, true, 0, 31.0f, true},
                 {1000 + static_cast<int>(notes.size()), false, 0, 0, true},
                 {2002, false, 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::vector<uint8_t> image = ModelImage(doc);
        const Argb fill = note->Fill().Color2;
        const float size = note->Font.Size;
        const int steps = doc.UndoPosition;
        EXPECT_EQ(chart->RunNoteCommand(*note, c.id), c.done);
        EXPECT_EQ(doc.UndoPosition, steps + (c.done ? 1 : 0)) << "one step";
        EXPECT_EQ(note->Fill().Color2, c.fill ? c.fill : fill);
        EXPECT_FLOAT_EQ(note->Font.Size, c.textSize > 0 ? c.textSize : size);
        EXPECT_EQ(!note->Picture.empty(), c.pictureKept);
        if (c.id == 2001) { EXPECT_EQ(note->Font.FaceName, L"Courier New"); }
        if (!c.done) continue;
        ASSERT_EQ(doc.Undo(), 1);
        note = sample->Notes.GetNote(sample->Notes.GetSize() - 1);
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(ModelImage(doc) == image) << "one undo gives the note back";
    }
    // Cancel in an editor changes nothing.
    CTimeScale::SetStyleQuestion([](CDrawing&) { return false; });
    const int steps = doc.UndoPosition;
    EXPECT_FALSE(chart->RunNoteCommand(*note, 34638));
    EXPECT_EQ(doc.UndoPosition, steps);
    CTimeScale::SetStyleQuestion(nullptr);
}

// A highlighted style item paints the note in that style over the chart
// and stores nothing; the chart goes back to the note's own look after.
TEST_F(GanttMenusTest, AHighlightedStyleItemPreviewsTheNoteWithoutChangingIt) {
    chart->Data.DisplayFlags |= TimeScaleFlag::Notes;
    note->FillForWrite().SetColor(0xFFFFFFFFu);
    Paint();
    ASSERT_FALSE(chart->NoteAreas.empty());
    const RectF box = chart->NoteAreas.back().Rect;
    const int x = static_cast<int>(box.X + box.Width / 2), y = static_cast<int>(box.Y + 3);
    auto rgb = [](const wxImage& img, int px, int py) {
        return (static_cast<uint32_t>(img.GetRed(px, py)) << 16) | (img.GetGreen(px, py) << 8) | img.GetBlue(px, py);
    };
    const wxImage own = Paint();
    EXPECT_EQ(rgb(own, x, y), 0xFFFFFFu);
    // Note style 0 is yellow.
    ASSERT_EQ(Options().NoteStylePalette[0].Fill.Color2 & 0xFFFFFFu, 0xFFFF00u);
    const std::vector<uint8_t> image = ModelImage(doc);
    chart->PreviewNoteItem(note, 1000);
    const wxImage previewed = Paint("gantt-note-style-preview");
    EXPECT_EQ(rgb(previewed, x, y), 0xFFFF00u) << "painted in the highlighted style";
    EXPECT_EQ(note->Fill().Color2, 0xFFFFFFFFu);
    EXPECT_TRUE(ModelImage(doc) == image) << "nothing stored";
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
    chart->PreviewNoteItem(nullptr, 0);
    EXPECT_EQ(rgb(Paint(), x, y), 0xFFFFFFu);
}

}  // namespace

namespace {

// In task-pool and resource rows the chart's menu offers the task pools: a
// choice makes a task of the pool at the time of the menu's point, in a
// resource view for the resource of that row, in one step.
TEST_F(GanttDragTest, ThePoolsOfTheChartMenuMakeATaskWhereTheMenuOpened) {
    for (int type : {DataType::TaskPool, DataType::Resource}) {
        SCOPED_TRACE(type);
        part.DataType = type;
        if (type == DataType::TaskPool) table.Objects.assign(doc.TaskPools().begin(), doc.TaskPools().end());
        else table.Objects.assign(doc.ResourcePools().begin(), doc.ResourcePools().end());
        table.Version++;
        Paint();
        ASSERT_GE(table.Objects.size(), 2u);
        const float x = chart->TimeToX(TIME::MakeTime(2026, 11, 10, 12));
        chart->ContextPoint = wxPoint(static_cast<int>(x), static_cast<int>(Mid(1)));
        CMenuNode menu = chart->BuildChartMenu();
        ASSERT_FALSE(menu.Items.empty());
        const CMenuNode& pools = menu.Items.front();
        ASSERT_EQ(pools.Count(), doc.TaskPools().GetSize()) << "the first entry lists the pools";
        EXPECT_EQ(pools.Items[1].Id, 15001);
        const int tasks = sample->Tasks.GetSize();
        const size_t steps = doc.UndoStack.size();
        ASSERT_TRUE(chart->RunChartCommand(15001));
        ASSERT_EQ(sample->Tasks.GetSize(), tasks + 1);
        EXPECT_EQ(doc.UndoStack.size(), steps + 1) << "one step";
        auto* made = static_cast<CTask*>(sample->Tasks.GetAt(tasks));
        std::wstring code, poolCode;
        made->GetFieldText(13, code);
        doc.TaskPools().GetAt(1)->GetFieldText(14, poolCode);
        EXPECT_EQ(code, poolCode);
        const TimeValue at = chart->XToTime(static_cast<float>(chart->ContextPoint.x));
        EXPECT_EQ(made->MustStart, made->GetCalendar()->AddWorkTime(at, 0)) << "the first working time from the point";
        if (type == DataType::Resource) {
            std::wstring resource;
            table.Objects[1]->GetFieldText(10, resource);
            ASSERT_NE(made->GetFirstRes(), nullptr) << "assigned to the row's resource";
            EXPECT_EQ(made->GetFirstRes()->Code, resource);
        }
        ASSERT_EQ(doc.Undo(), 1);
        EXPECT_EQ(sample->Tasks.GetSize(), tasks);
        doc.ClearUndoStack();
    }
}

// The task menu's pool choice reaches the chart (the calendar choices end
// below it) and gives the task that pool.
TEST_F(GanttDragTest, ThePoolChoiceOfTheTaskMenuGivesTheTaskThatPool) {
    chart->CurrentObject = tasks[6];
    std::wstring poolCode, code;
    doc.TaskPools().GetAt(2)->GetFieldText(14, poolCode);
    tasks[6]->GetFieldText(13, code);
    ASSERT_NE(code, poolCode);
    ASSERT_TRUE(chart->RunChartCommand(15002));
    tasks[6]->GetFieldText(13, code);
    EXPECT_EQ(code, poolCode);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1);
}

}  // namespace
