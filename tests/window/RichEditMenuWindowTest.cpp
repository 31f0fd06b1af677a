// The page note's context menu under a real right click: a placeholder
// takes the selected text's place, the desktop's font dialog makes it bold
// and a picture file goes in, each one step of the view that the saved file
// shows and Ctrl+Z takes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/paint/RichText.h"

namespace lumora::test::window {
namespace {

// The saved first view's first header note, as read.
RichDocument SavedNote(const fs::path& file) {
    auto doc = ReadDocument(file);
    if (!doc || doc->Views.empty()) return {};
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    return view ? ReadRtf(view->NoteTexts[0]) : RichDocument{};
}

bool ShowHeaderNotes(const fs::path& file) {
    auto doc = ReadDocument(file);
    if (!doc) return false;
    if (doc->Views.empty()) doc->Views.push_back(CVexoView::MakeStoredView(*doc));
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    if (!view) return false;
    view->ShowHeaderNotes = true;
    return SaveDocument(*doc, file);
}

// Moves the open menu's highlight by Down until it stands on `command` (0:
// on the submenu entry); false when a round does not reach it.
bool Highlight(Program& lumora, int command, int limit = 40) {
    for (int k = 0; k < limit; ++k) {
        if (!MenuKey(lumora, "Down")) return false;
        const MenuState m = lumora.Menus();
        if (command == 0 ? m.submenu : m.item == command) return true;
    }
    return false;
}

// Right click on the note's first word, the menu open.
void OpenMenu(Program& lumora, const Rect& note) {
    lumora.TheScreen().WaitPastDoubleClick();
    lumora.Click({note.x + 10, note.y + 10}, 3);
    ASSERT_TRUE(lumora.WaitForMenu()) << "the note's menu";
}

// In the desktop's font dialog: the first face the search finds, chosen.
void ChooseFace(Program& lumora, const std::string& search) {
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the font dialog";
    const Rect window = lumora.MainWindow();
    const Image before = WaitForPicture(lumora, [](const Image&) { return true; });
    lumora.Type(search);
    // The chooser filters its list a moment after the typing stops.
    WaitForPicture(lumora, [&](const Image& shot) { return shot.CountDifferent(before, window) > 5000; });
    lumora.Key("Down");
    lumora.Screenshot("rich-menu-font-dialog");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true)) << "the font dialog closes";
}

TEST(RichEditMenuWindow, APlaceholderTheFontDialogAndAPictureFromTheNotesMenuAreOneStepEach) {
    Screen screen(1600, 1000);
    Program lumora(screen, "rich-menu");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(ShowHeaderNotes(file));
    const fs::path picture = lumora.Root() / "red.png";
    {
        Image red(12, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) red.Set(x, y, {220, 10, 10});
        ASSERT_TRUE(red.SavePng(picture));
    }
    ASSERT_TRUE(lumora.Start(file));
    std::vector<WindowInfo> notes;
    for (const WindowInfo& w : lumora.Windows())
        if (w.cls.find("NoteEdit") != std::string::npos && w.rect.w > 100 && w.rect.y < lumora.Part(0).rect.y)
            notes.push_back(w);
    ASSERT_EQ(notes.size(), 3u) << "the header's notes";
    std::sort(notes.begin(), notes.end(), [](const WindowInfo& a, const WindowInfo& b) { return a.rect.x < b.rect.x; });
    const Rect note = notes[0].rect;

    // A word, kept when the note loses the focus, then selected; the
    // placeholder of the project's name in its place.
    int steps = lumora.State().undo;
    lumora.Click({note.x + 10, note.y + 10});
    lumora.Type("Hello");
    lumora.Click(lumora.Part(0).grid.Centre());
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "the typed word";
    steps = lumora.State().undo;
    lumora.TheScreen().WaitPastDoubleClick();
    lumora.Click({note.x + 10, note.y + 10});
    lumora.Key("ctrl+a");
    OpenMenu(lumora, note);
    lumora.Screenshot("rich-menu-open");
    ASSERT_TRUE(Highlight(lumora, 0)) << "the placeholders' entry";
    ASSERT_TRUE(MenuKey(lumora, "Right"));
    ASSERT_TRUE(WaitUntil([&] { return lumora.Menus().inSubmenu; }));
    if (lumora.Menus().item != 33671) {
        ASSERT_TRUE(Highlight(lumora, 33671)) << "the project's name";
    }
    lumora.Screenshot("rich-menu-placeholders");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedNote(file).PlainText(), L"[5]") << "the code the page fills in, in the word's place";

    // The font dialog on the whole note: bold.
    lumora.Key("ctrl+a");
    OpenMenu(lumora, note);
    ASSERT_TRUE(Highlight(lumora, 33651)) << "Font...";
    lumora.Key("Return");
    ChooseFace(lumora, "Serif Bold");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 2; })) << "one step";
    ASSERT_TRUE(lumora.Save());
    {
        const RichDocument saved = SavedNote(file);
        ASSERT_EQ(saved.Paragraphs.size(), 1u);
        ASSERT_FALSE(saved.Paragraphs[0].Runs.empty());
        for (const RichRun& r : saved.Paragraphs[0].Runs) EXPECT_TRUE(r.Bold) << ToUtf8(r.Text);
    }

    // A picture file at the end, chosen in the file dialog.
    lumora.Click({note.x + 10, note.y + 10});
    lumora.Key("ctrl+End");
    OpenMenu(lumora, note);
    ASSERT_TRUE(Highlight(lumora, 99)) << "Picture from file...";
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the file dialog";
    lumora.Key("ctrl+l");
    lumora.Type(picture.string());
    lumora.Screenshot("rich-menu-file-dialog");
    lumora.Key("Return");
    const bool inserted = WaitUntil([&] { return lumora.State().undo == steps + 3; });
    if (!inserted) lumora.Screenshot("rich-menu-no-picture");
    ASSERT_TRUE(inserted) << "one step";
    // The note shows it.
    auto redIn = [&](const Image& s) {
        int red = 0;
        for (int y = note.y; y < note.Bottom(); ++y)
            for (int x = note.x; x < note.Right(); ++x) red += s.At(x, y).DistanceTo({220, 10, 10}) < 40;
        return red;
    };
    const Image shot = WaitForPicture(lumora, [&](const Image& s) { return redIn(s) >= 12 * 10 * 9 / 10; });
    EXPECT_GE(redIn(shot), 12 * 10 * 9 / 10) << "the note shows the picture";
    lumora.Screenshot("rich-menu-picture");
    ASSERT_TRUE(lumora.Save());
    {
        const RichDocument saved = SavedNote(file);
        std::vector<const RichRun*> pictures;
        for (const RichRun& r : saved.Paragraphs[0].Runs)
            if (!r.Picture.empty()) pictures.push_back(&r);
        ASSERT_EQ(pictures.size(), 1u) << "the picture is kept";
        EXPECT_FLOAT_EQ(pictures[0]->PictureWidth, 12 * 0.75f);
        EXPECT_FLOAT_EQ(pictures[0]->PictureHeight, 10 * 0.75f);
        EXPECT_EQ(saved.PlainText(), L"[5]");
    }

    // Ctrl+Z outside the note takes the picture back.
    lumora.Click(lumora.Part(0).grid.Centre());
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 2; }));
    ASSERT_TRUE(lumora.Save());
    for (const RichRun& r : SavedNote(file).Paragraphs[0].Runs) EXPECT_TRUE(r.Picture.empty());
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
