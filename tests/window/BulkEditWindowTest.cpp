// Cells and rows edited in bulk in the real program on the sample: the
// names of three selected rows set from their codes from the cell menu, a
// replace-all through the find dialog, a task moved up among its siblings
// and a floor duplicated; each one step that Ctrl+Z takes back, as the saved file shows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

const Column* ColumnOf(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return &c;
    return nullptr;
}

// The sample with a task whose name has the word twice.
void PrepareSample(const fs::path& file) {
    PrepareTwoPartSample(file, [](CVexoDoc& doc) {
        CTask* wall = TaskNamed(doc, L"Formwork A1");
        ASSERT_TRUE(wall);
        TaskName(*wall) = L"Wall and WALL";
    });
}

TEST(BulkEditWindow, SetValuesReplaceAllMoveAndDuplicateAreOneStepEach) {
    Screen screen(1600, 1000);
    Program lumora(screen, "bulk-edit");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(file);
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const int steps = lumora.State().undo;
    PartInfo tasks = lumora.Part(0);
    ASSERT_EQ(tasks.type, 1);
    const Column* name = ColumnOf(tasks, TaskField::Name);
    const Column* code = ColumnOf(tasks, TaskField::Code);
    ASSERT_TRUE(name && code);
    const int nameX = name->x + name->w / 2;

    // --- Three names set from the code column ---
    const std::wstring names[3] = {L"Reinforcement A1", L"Concrete A1", L"Formwork A2"};
    auto savedNames = [&] {
        std::vector<std::wstring> out;
        auto doc = ReadDocument(file);
        if (!doc) return out;
        for (int i = 1; i <= 4; ++i) {
            CTask* t = doc->GetProject(0)->Tasks.GetTask(i);
            out.push_back(t ? TaskName(*t) + L"/" + TaskCode(*t) : L"-");
        }
        return out;
    };
    const std::vector<std::wstring> before = savedNames();
    ASSERT_EQ(before.size(), 4u);
    lumora.Click({nameX, lumora.RowOf(names[0]).MidY()});
    lumora.Key("Escape");
    lumora.ClickWith("Shift_L", {nameX, lumora.RowOf(names[2]).MidY()});
    lumora.Click({nameX, lumora.RowOf(names[1]).MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    // The cell menu: insert, delete, (indent and outdent, greyed on a flat
    // list), edit, column, then the selected rows' values: "Value...",
    // then one entry per column from the row header on.
    for (int k = 0; k < 5; ++k) lumora.Key("Down");
    lumora.Key("Right");
    for (int k = 0; k <= code->index; ++k) lumora.Key("Down");
    lumora.Screenshot("bulk-edit-set-values-menu");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Screenshot("bulk-edit-set-values");
    ASSERT_TRUE(lumora.Save());
    const std::vector<std::wstring> after = savedNames();
    ASSERT_EQ(after.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        const std::wstring code = before[i].substr(before[i].find(L'/') + 1);
        EXPECT_EQ(after[i], code + L"/" + code) << "the code into the name";
    }
    EXPECT_EQ(after[3], before[3]) << "only the selected rows";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(savedNames(), before) << "one Ctrl+Z takes the three cells";

    // --- Replace all "wall" by "slab" through the find dialog ---
    lumora.Click({nameX, lumora.RowOf(L"Concrete A2").MidY()});
    lumora.Key("Escape");
    lumora.Key("ctrl+h");
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the replace dialog";
    lumora.Key("ctrl+a");
    lumora.Type("wall");
    lumora.Key("Tab");
    lumora.Type("slab");
    auto all = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) {
        return w.label.find(L"Replace") != std::wstring::npos && w.label.find(L"all") != std::wstring::npos;
    });
    ASSERT_TRUE(all) << "the replace-all button";
    lumora.Screenshot("bulk-edit-replace-dialog");
    lumora.Click(all->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Key("Escape");
    lumora.WaitForDialogWindow(std::chrono::seconds(5), true);
    lumora.Screenshot("bulk-edit-replaced");
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_TRUE(TaskNamed(*doc, L"slab and slab")) << "the occurrences, the rest keeps its case";
        EXPECT_FALSE(TaskNamed(*doc, L"Wall and WALL"));
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_TRUE(TaskNamed(*doc, L"Wall and WALL"));
    }

    // --- A task moved up before its sibling ---
    lumora.Click({nameX, lumora.RowOf(L"Concrete A1").MidY()});
    lumora.Key("Escape");
    lumora.Click({nameX, lumora.RowOf(L"Concrete A1").MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    // Past the two value menus: the rows' menu, its first entry "Move up".
    for (int k = 0; k < 7; ++k) lumora.Key("Down");
    lumora.Key("Right");
    lumora.Screenshot("bulk-edit-move-menu");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Screenshot("bulk-edit-moved-up");
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CBaseHier* concrete = AsItem(TaskNamed(*doc, L"Concrete A1"));
        ASSERT_TRUE(concrete);
        ASSERT_TRUE(concrete->NextSibling());
        EXPECT_EQ(TaskName(*AsTask(concrete->NextSibling())), L"Reinforcement A1");
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));

    // --- A floor duplicated: the copy right after it ---
    int placePart = -1;
    for (const PartInfo& p : lumora.Parts())
        if (p.type == 7) placePart = p.index;
    ASSERT_GE(placePart, 0);
    PartInfo places = lumora.Part(placePart);
    const Column* placeName = ColumnOf(places, 14);
    const int px = placeName ? placeName->x + placeName->w / 2 : places.columns.back().x + 10;
    int floorRow = -1;
    for (size_t r = 0; r < places.rows.size(); ++r)
        if (places.rows[r].name.find(L"Floor 2") != std::wstring::npos && floorRow < 0) floorRow = static_cast<int>(r);
    ASSERT_GE(floorRow, 0);
    lumora.Click({px, places.rows[static_cast<size_t>(floorRow)].MidY()});
    lumora.Key("Escape");
    lumora.Key("ctrl+d");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Screenshot("bulk-edit-duplicated");
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetPlaceArray().GetSize(), 9);
        CPlace* a2 = nullptr;
        for (CBaseData* d : doc->GetPlaceArray())
            if (static_cast<CPlace*>(d)->Code == L"A2" && !a2) a2 = static_cast<CPlace*>(d);
        ASSERT_TRUE(a2);
        ASSERT_TRUE(a2->NextSibling());
        EXPECT_EQ(static_cast<CPlace*>(a2->NextSibling())->Code, L"A2") << "the copy after its source";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetPlaceArray().GetSize(), 8);
    }
    EXPECT_EQ(lumora.Close(), 0);
}


// "Value..." under "Set values of selected rows" asks under that command's
// own words, with the current column's name: it carried the caption of
// "Inherit pool values". Escape asks nothing more and records no step.
TEST(BulkEditWindow, TheValueDialogOfSetValuesCarriesItsOwnCaption) {
    Screen screen(1600, 1000);
    Program lumora(screen, "bulk-edit-value-caption");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(file);
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    PartInfo tasks = lumora.Part(0);
    const Column* name = ColumnOf(tasks, TaskField::Name);
    ASSERT_TRUE(name);
    const int nameX = name->x + name->w / 2;
    lumora.Click({nameX, lumora.RowOf(L"Concrete A1").MidY()});
    lumora.Key("Escape");
    lumora.Click({nameX, lumora.RowOf(L"Concrete A1").MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    // Down to "Set values of selected rows", into it, onto "Value...".
    for (int k = 0; k < 5; ++k) lumora.Key("Down");
    lumora.Key("Right");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the value dialog";
    const std::string title = lumora.ActiveWindowTitle();
    lumora.Screenshot("bulk-edit-value-dialog");
    EXPECT_EQ(title.rfind("Set values of selected rows", 0), 0u) << title;
    EXPECT_EQ(title.find("Inherit"), std::string::npos) << title;
    lumora.Key("Escape");
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true));
    EXPECT_EQ(lumora.State().undo, steps) << "a cancelled value records no step";
}

}  // namespace
}  // namespace lumora::test::window
