// The form pane in the real program: the Project tab's Forms button shows
// it floating with the places of the plan in its table; its tree button
// shows the places' outline beside the table, a click on an item makes that
// place the table's current row, and a row inserted from its tool row is one
// undo step that the saved file holds and one Ctrl+Z takes back.
#include <gtest/gtest.h>


#include "AppMenuFiles.h"
#include "FormWindow.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/records/FormControl.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "platform/Text.h"
#include "model/schedule/places/PlaceArray.h"

namespace lumora::test::window {
namespace {

std::vector<TreeItem> FormTree(Program& lumora) { return lumora.TreeItems("treectrls FormTree"); }

int PlaceCount(const fs::path& file) {
    auto doc = ReadDocument(file);
    return doc ? doc->GetPlaceArray().GetSize() : -1;
}

// The Project tab's Forms button, then the button of the pane's tool row
// named by its command once it shows.
std::optional<WindowInfo> ShowPaneFindButton(Program& lumora, const std::wstring& command) {
    lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
    lumora.Click(lumora.RibbonButton(34091).rect.Centre());
    std::optional<WindowInfo> button;
    WaitUntil([&] {
        button = lumora.FindWindow("wxBitmapButton", {}, [&](const WindowInfo& w) { return w.name == command; });
        return button.has_value();
    });
    return button;
}

TEST(FormPaneWindow, TheFormsButtonShowsThePlacesOutlineAndTableAndItsInsertIsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form-pane");
    const fs::path file = lumora.CopyOfSample();
    const int places = PlaceCount(file);
    ASSERT_GT(places, 0) << "the sample has places";
    ASSERT_TRUE(lumora.Start(file));
    const std::optional<WindowInfo> toggle = ShowPaneFindButton(lumora, L"1079");
    ASSERT_TRUE(toggle) << "the pane's tool row shows";
    lumora.Screenshot("form-pane-1-shown");
    lumora.Click(toggle->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return FormTree(lumora).size() >= 2; })) << "the outline shows";
    lumora.Sync();
    lumora.Screenshot("form-pane-2-tree");
    auto placeTable = [&]() -> std::optional<PartInfo> {
        for (const PartInfo& p : lumora.DialogParts())
            if (p.type == 7) return p;
        return std::nullopt;
    };
    auto table = placeTable();
    ASSERT_TRUE(table) << "the pane's table of places";
    ASSERT_EQ(table->currentRow, 0);
    int buildingB = -1;
    for (const Row& r : table->rows)
        if (r.name == L"Building B") buildingB = r.index;
    ASSERT_GT(buildingB, 0);
    std::optional<TreeItem> item;
    for (const TreeItem& t : FormTree(lumora))
        if (t.depth == 0 && t.text.find(L"Building B") != std::wstring::npos) item = t;
    ASSERT_TRUE(item) << "the place's item";
    // Far from the button's click: the two cannot make a double click.
    lumora.Click({item->rect.x + std::min(30, item->rect.w / 2), item->rect.y + item->rect.h / 2});
    ASSERT_TRUE(WaitUntil([&] {
        auto now = placeTable();
        return now && now->currentRow == buildingB;
    })) << "the item's place is the table's current row";
    lumora.Screenshot("form-pane-3-chosen");

    // The tool row's insert: one step, one place more in the file.
    const int undo = lumora.State().undo;
    auto insert = lumora.FindWindow("wxBitmapButton", {}, [](const WindowInfo& w) { return w.name == L"33806"; });
    ASSERT_TRUE(insert);
    ASSERT_TRUE(insert->enabled);
    lumora.Click(insert->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "one step";
    lumora.Sync();
    lumora.Screenshot("form-pane-4-inserted");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(PlaceCount(file), places + 1);
    lumora.Click({lumora.MainWindow().x + 700, lumora.MainWindow().y + 600});
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo; })) << "one Ctrl+Z";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(PlaceCount(file), places);
    lumora.Screenshot("form-pane-5-undone");
    lumora.Kill();
}

// The pane's form button: the part beside the tree shows the places' form
// next to its table, with the table's current place; a name typed into it
// is one step of that place, which one Ctrl+Z takes back.
TEST(FormPaneWindow, ItsFormShowsTheCurrentPlaceAndANameTypedThereIsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form-pane-form");
    const fs::path file = lumora.CopyOfSample();
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        auto name = std::make_unique<CVexoFormControl>(0, CPlace::NameField);
        name->ControlKind = CVexoFormControl::FieldControl;
        name->DataType = 7;
        name->X = 10, name->Y = 22, name->Width = 220, name->Height = 22;
        doc->FormControls.push_back(std::move(name));
        doc->FormTabNames[7] = {L"Place"};
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    auto placeNamed = [&](const std::wstring& wanted) {
        auto doc = ReadDocument(file);
        int n = 0;
        for (int i = 0; doc && i < doc->GetPlaceArray().GetSize(); ++i)
            if (static_cast<CPlace*>(doc->GetPlaceArray().GetAt(i))->Name == wanted) ++n;
        return n;
    };
    ASSERT_TRUE(lumora.Start(file));
    const std::optional<WindowInfo> formButton = ShowPaneFindButton(lumora, L"1082");
    ASSERT_TRUE(formButton) << "the pane's form button";
    lumora.Click(formButton->rect.Centre());
    FormState form;
    ASSERT_TRUE(WaitUntil([&] {
        form = AskFormBy(lumora, "dialogform");
        return form.shown && ControlOf(form, CPlace::NameField) != nullptr;
    })) << "the places' form in the pane";
    lumora.Sync();
    std::optional<PartInfo> table;
    for (const PartInfo& p : lumora.DialogParts())
        if (p.type == 7) table = p;
    ASSERT_TRUE(table) << "the pane's table of places";
    std::wstring current;
    for (const Row& r : table->rows)
        if (r.index == table->currentRow) current = r.name;
    ASSERT_FALSE(current.empty());
    const FormControlInfo name = *ControlOf(form, CPlace::NameField);
    EXPECT_GE(name.rect.x, table->grid.x + table->grid.w) << "the form stands beside the table";
    EXPECT_EQ(name.value, ToUtf8(current)) << "the table's current place";
    lumora.Screenshot("form-pane-form-1-shown");

    const int undo = lumora.State().undo;
    lumora.Click(name.rect.Centre());
    lumora.Sync();
    ASSERT_TRUE(AskFormBy(lumora, "dialogform").editor);
    lumora.Key("ctrl+a");
    lumora.Type("Building Q");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "one step";
    lumora.Key("Escape");
    lumora.Sync();
    form = AskFormBy(lumora, "dialogform");
    EXPECT_EQ(form.editorText, "Building Q") << "Escape opens the editor again on the stored name";
    EXPECT_EQ(ControlOf(form, CPlace::NameField)->value, "Building Q");
    lumora.Screenshot("form-pane-form-2-renamed");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(placeNamed(L"Building Q"), 1);
    EXPECT_EQ(placeNamed(current), 0);
    lumora.Click({lumora.MainWindow().x + 700, lumora.MainWindow().y + 600});
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo; })) << "one Ctrl+Z";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(placeNamed(current), 1);
    EXPECT_EQ(placeNamed(L"Building Q"), 0);
    ASSERT_TRUE(WaitUntil([&] {
        const FormState now = AskFormBy(lumora, "dialogform");
        return ControlOf(now, CPlace::NameField) && ControlOf(now, CPlace::NameField)->value == ToUtf8(current);
    })) << "the pane's form follows the undo";
    lumora.Screenshot("form-pane-form-3-undone");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
