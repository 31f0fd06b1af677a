// The hierarchy editor and the grouping dialog in the real program: the
// ribbon's Outline opens the task table's outline in a tree; two tasks go
// under their predecessor, which is then deleted with them, one task is
// renamed and a new one typed and indented; OK changes the table in one
// step that Ctrl+Z takes back. The table's group button opens the grouping
// dialog, whose OK groups the rows in one step.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridTable.h"
#include "views/grid/QGroup.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

int LinksNaming(CVexoDoc& doc, const std::wstring& name) {
    int n = 0;
    for (CBaseData* d : doc.GetProject(0)->Links) {
        auto* l = static_cast<CLink*>(d);
        if ((l->Pred && TaskName(*l->Pred) == name) || (l->Succ && TaskName(*l->Succ) == name)) ++n;
    }
    return n;
}

void WaitForSteps(Program& lumora, int steps) {
    WaitUntil([&] { return lumora.State().undo == steps; });
}

TEST(OutlineEditorWindow, TheTreeReshapesTheTaskOutlineInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "outline-editor");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    auto before = ReadDocument(file);
    ASSERT_TRUE(before);
    const int tasks = before->GetProject(0)->Tasks.GetSize();
    ASSERT_GT(LinksNaming(*before, L"Reinforcement A2"), 0);
    const int steps = lumora.State().undo;
    // A task row current, then the ribbon's Outline.
    PartInfo part = lumora.Part(0);
    ASSERT_FALSE(part.rows.empty());
    lumora.Click({part.columns.back().x + 4, part.rows[0].MidY()});
    lumora.Key("Escape");
    const RibbonElement outline = lumora.RibbonButton(34684);
    ASSERT_TRUE(outline.enabled);
    lumora.Click(outline.rect.Centre());
    auto tree = lumora.WaitForWindow("CHierTree");
    ASSERT_TRUE(tree) << "the hierarchy editor";
    lumora.Screenshot("outline-editor-open");
    // The root, then Reinforcement A2 and Concrete A2 under Formwork A2.
    // The tree takes the focus by a click under its items and the root by
    // Home: a click on the item already selected starts the tree's slow
    // rename, whose timer, late on a loaded machine, would edit whatever
    // item is current when it fires.
    lumora.Click({tree->rect.x + 60, tree->rect.Bottom() - 10});
    lumora.Key("Home");
    for (int k = 0; k < 5; ++k) lumora.Key("Down");
    lumora.Key("ctrl+Right");
    lumora.Key("Down");
    lumora.Key("Down");
    lumora.Key("ctrl+Right");
    lumora.Screenshot("outline-editor-indented");
    // Up to Formwork A2, deleted with its two children.
    lumora.Key("Up");
    lumora.Key("Up");
    lumora.Key("Delete");
    // Formwork A1 renamed; Enter ends the edit, not the dialog.
    lumora.Key("Home");
    lumora.Key("Down");
    lumora.Key("F2");
    lumora.Key("ctrl+a");
    lumora.Type("Shuttering A1");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.FindWindow("CHierTree")) << "Enter kept the dialog open";
    // A new task typed on the last placeholder, then under its predecessor.
    lumora.Key("End");
    lumora.Type("New task");
    lumora.Key("Return");
    lumora.Key("ctrl+Right");
    lumora.Screenshot("outline-editor-edited");
    auto ok = lumora.FindControl("CEditHiersDlg", 5100);
    ASSERT_TRUE(ok) << "the OK button";
    lumora.Click(ok->rect.Centre());
    WaitForSteps(lumora, steps + 1);
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    // Formwork A3 lost its link with the deleted task: the run's review
    // offers to fix its start where it was; no.
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the review's offer";
    lumora.Screenshot("outline-editor-applied");
    lumora.Key("alt+n");
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true));
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetProject(0)->Tasks.GetSize(), tasks - 3 + 1);
        for (const wchar_t* gone : {L"Formwork A2", L"Reinforcement A2", L"Concrete A2"}) {
            EXPECT_EQ(TaskNamed(*doc, gone), nullptr) << ToUtf8(gone);
            EXPECT_EQ(LinksNaming(*doc, gone), 0) << ToUtf8(gone);
        }
        const CBaseHier* renamed = AsItem(TaskNamed(*doc, L"Shuttering A1"));
        ASSERT_NE(renamed, nullptr);
        EXPECT_EQ(renamed->OutlineNumber, L"1");
        const CBaseHier* made = AsItem(TaskNamed(*doc, L"New task"));
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made->Parent, nullptr);
        EXPECT_EQ(TaskName(*AsTask(made->Parent)), L"Concrete B3");
    }
    const PartInfo after = lumora.Part(0);
    bool shown = false;
    for (const Row& r : after.rows)
        if (r.name == L"Shuttering A1") shown = true;
    EXPECT_TRUE(shown) << "the table shows the new name";
    // One Undo gives every task, name and link back.
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetProject(0)->Tasks.GetSize(), tasks);
        EXPECT_NE(TaskNamed(*doc, L"Formwork A1"), nullptr);
        EXPECT_EQ(LinksNaming(*doc, L"Reinforcement A2"), LinksNaming(*before, L"Reinforcement A2"));
        EXPECT_EQ(doc->GetProject(0)->Links.GetSize(), before->GetProject(0)->Links.GetSize());
    }
    lumora.Screenshot("outline-editor-undone");
    EXPECT_EQ(lumora.Close(), 0);
}

// The name column's sort menu opens the grouping dialog; its first level
// on the field menu's name field and OK group the rows in one step; Cancel
// on a second opening changes nothing.
TEST(OutlineEditorWindow, TheGroupingDialogGroupsTheRowsInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "grouping-dialog");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    Column name;
    for (const Column& c : part.columns)
        if (c.field == 14) name = c;
    ASSERT_GT(name.w, 0);
    const int rows = part.rowCount;
    auto open = [&] {
        lumora.Click({name.x + name.w / 2, part.grid.y + 4}, 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Key("o");
        lumora.Key("g");
        ASSERT_TRUE(lumora.WaitForWindow("CGroupDlg")) << "the grouping dialog";
    };
    open();
    lumora.Screenshot("grouping-dialog-open");
    // Level 1's field button and its menu.
    auto button = lumora.FindControl("CGroupDlg", 1003);
    ASSERT_TRUE(button);
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    // Fields, the identity group, its twelfth entry: the name.
    for (const char* k : {"Down", "Down", "Right", "Right"}) lumora.Key(k);
    for (int k = 0; k < 11; ++k) lumora.Key("Down");
    lumora.Screenshot("grouping-dialog-field-menu");
    lumora.Key("Return");
    lumora.Screenshot("grouping-dialog-field");
    auto ok = lumora.FindControl("CGroupDlg", 5100);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    WaitForSteps(lumora, steps + 1);
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    EXPECT_GT(lumora.Part(0).rowCount, rows) << "heading rows";
    EXPECT_GT(lumora.Cells(0).HeadingRows(), 0);
    lumora.Screenshot("grouping-dialog-grouped");
    // Opened again and cancelled: nothing changes.
    part = lumora.Part(0);
    const int grouped = part.rowCount;
    open();
    lumora.Key("Escape");
    EXPECT_EQ(lumora.State().undo, steps + 1);
    EXPECT_EQ(lumora.Part(0).rowCount, grouped);
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.Part(0).rowCount, rows);
    lumora.Kill();
}

// Pixels of a rectangle of the screen near a colour.
int CountNear(const Image& image, const Rect& r, Rgb colour) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (image.Has(x, y) && image.At(x, y).DistanceTo(colour) < 60) ++n;
    return n;
}

// The style buttons of a level show its styles themselves: the first fill
// a gradient from red to blue (both colours on the face), the second a
// solid green, the text in the heading's own red.
TEST(OutlineEditorWindow, TheGroupingDialogsStyleButtonsShowTheLevelsStyles) {
    Screen screen(1600, 1000);
    Program lumora(screen, "grouping-samples");
    const fs::path file = lumora.CopyOfSample();
    {
        // Saved once by the program: the file then holds its views.
        ASSERT_TRUE(lumora.Start(file));
        ASSERT_TRUE(lumora.Save());
        EXPECT_EQ(lumora.Close(), 0);
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        auto* view = doc->Views.empty() ? nullptr : dynamic_cast<CVexoView*>(doc->Views[0].get());
        CVexoViewPart* part = view ? view->GetViewPart(0) : nullptr;
        ASSERT_NE(part, nullptr);
        CGridTable table;
        ASSERT_TRUE(part->ReadTableSettings(table));
        CQGroup& key = table.GetLayout().Keys[0];
        key.Field = 14;
        key.FillForWrite().Kind = 1;
        key.FillForWrite().GradientMode = 0;
        key.FillForWrite().Color1 = 0xFFFF0000u;
        key.FillForWrite().Color2 = 0xFF0000FFu;
        key.SecondFill.SetColor(0xFF00C000u);
        key.HeadingText.Color = 0xFFFF0000u;
        key.HeadingText.SetSize(14);
        part->KeepTableSettings(table);
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    Column name;
    for (const Column& c : part.columns)
        if (c.field == 14) name = c;
    ASSERT_GT(name.w, 0);
    lumora.Click({name.x + name.w / 2, part.grid.y + 4}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("o");
    lumora.Key("g");
    ASSERT_TRUE(lumora.WaitForWindow("CGroupDlg"));
    auto text = lumora.FindControl("CGroupDlg", 1008);
    auto fillA = lumora.FindControl("CGroupDlg", 1053);
    auto fillB = lumora.FindControl("CGroupDlg", 1007);
    ASSERT_TRUE(text && fillA && fillB);
    lumora.Sync();
    const Image shot = lumora.Screenshot("grouping-samples");
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 192, 0};
    // The sample stands inside the face's margins: a quarter of the button
    // at least is the solid fill; the gradient runs through other colours
    // between its two ends.
    const int area = fillA->rect.w * fillA->rect.h;
    EXPECT_GT(CountNear(shot, fillA->rect, red), area / 60) << "the gradient's first colour";
    EXPECT_GT(CountNear(shot, fillA->rect, blue), area / 60) << "and its second";
    EXPECT_GT(CountNear(shot, fillB->rect, green), fillB->rect.w * fillB->rect.h / 4) << "the solid second fill";
    EXPECT_EQ(CountNear(shot, fillB->rect, red), 0);
    EXPECT_GT(CountNear(shot, text->rect, red), 10) << "the description in the heading's colour";
    lumora.Key("Escape");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
