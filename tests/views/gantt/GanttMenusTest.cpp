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
    std::remove(text.c_str());
    std::remove(huge.c_str());
    std::remove(good.c_str());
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
