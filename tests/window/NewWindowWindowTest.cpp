// A planner opens a second window from the application menu's New list: a
// fresh document in a frame of its own that shows the base document's views
// as its tabs, while the first window keeps its document and its views to
// the byte; closing either window leaves the other one working.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

std::vector<WindowInfo> ShownFrames(Program& lumora) {
    std::vector<WindowInfo> out;
    for (const WindowInfo& w : lumora.Windows())
        if (w.depth == 0 && w.name == L"frame" && w.rect.w > 0) out.push_back(w);
    return out;
}

// The view tabs of the active frame, "+" left out: label and place.
std::vector<std::pair<std::wstring, Rect>> ViewTabs(Program& lumora) {
    std::vector<std::pair<std::wstring, Rect>> tabs;
    for (const std::string& line : lumora.Ask("tabs")) {
        std::istringstream in(line);
        std::string word;
        int index = 0, shown = 0, active = 0;
        Rect r;
        in >> word;
        if (word != "tab") continue;
        in >> index >> shown >> active >> r.x >> r.y >> r.w >> r.h;
        const size_t at = line.find("label=\"");
        std::string label = at == std::string::npos ? std::string() : line.substr(at + 7);
        if (!label.empty() && label.back() == '"') label.pop_back();
        if (label != "+") tabs.emplace_back(FromUtf8(label), r);
    }
    return tabs;
}

// The base's views are the new window's tabs: the tasks, the place
// diagram over the places one click away, and the resources.
void ExpectBaseViewTabs(Program& lumora, const std::string& shot) {
    const auto tabs = ViewTabs(lumora);
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[1].first, L"Place diagram");
    EXPECT_EQ(tabs[2].first, L"Resources");
    EXPECT_EQ(lumora.Part(0).type, 1) << "the first tab shows the tasks";
    lumora.Click(tabs[1].second.Centre());
    ASSERT_TRUE(WaitUntil([&] {
        lumora.Sync();
        const PartInfo part = lumora.Part(0);
        return part.kind == 8 && part.type == 7;
    })) << "the place diagram over the places";
    lumora.Screenshot(shot);
}

// Each stored view of the saved document as the bytes it is stored in.
std::vector<std::vector<uint8_t>> SavedViewBytes(const fs::path& file) {
    std::vector<std::vector<uint8_t>> out;
    auto doc = ReadDocument(file);
    if (!doc) return out;
    for (auto& view : doc->Views) {
        CVexoArchive ar;
        ar.LinkAllToSelf();
        view->SerializeView(ar);
        out.push_back(ar.TakeBytes());
    }
    return out;
}

TEST(NewWindowWindow, NewWindowOpensASecondFrameAndTheFirstKeepsItsDocument) {
    Screen screen(1600, 1000);
    Program lumora(screen, "newwindow");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const ProgramState before = lumora.State();
    ASSERT_EQ(ShownFrames(lumora).size(), 1u);
    ASSERT_TRUE(lumora.Save());
    const auto viewsBefore = SavedViewBytes(file);
    ASSERT_FALSE(viewsBefore.empty());

    ChooseFromMenu(lumora, L"New", L"New Window");
    ASSERT_TRUE(WaitUntil([&] {
        lumora.Sync();
        return ShownFrames(lumora).size() == 2;
    })) << "a second frame";
    lumora.Sync();
    lumora.Screenshot("new-window");
    // The new window is the active one and shows a fresh document.
    const ProgramState fresh = lumora.State();
    EXPECT_NE(fresh.title, before.title);
    EXPECT_FALSE(fresh.modified);
    EXPECT_EQ(fresh.undo, 0);
    ExpectBaseViewTabs(lumora, "new-window-place-diagram");

    // Closing it leaves the first window with its document.
    ASSERT_EQ(lumora.CloseFrame(fresh.title), 1);
    ASSERT_TRUE(WaitUntil([&] {
        lumora.Sync();
        return ShownFrames(lumora).size() == 1;
    })) << "the new frame closes";
    const ProgramState after = lumora.State();
    EXPECT_EQ(after.title, before.title);
    EXPECT_EQ(after.undo, before.undo);
    // The base's layout went to the new window's view only.
    ASSERT_TRUE(lumora.Save());
    const auto viewsAfter = SavedViewBytes(file);
    ASSERT_EQ(viewsAfter.size(), viewsBefore.size());
    for (size_t v = 0; v < viewsAfter.size(); ++v) {
        const auto& a = viewsBefore[v];
        const auto& b = viewsAfter[v];
        size_t k = 0;
        while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
        EXPECT_EQ(a, b) << "view " << v << " differs from byte " << k;
    }

    // The other way round: the first window closes, the new one works on.
    ChooseFromMenu(lumora, L"New", L"New Window");
    ASSERT_TRUE(WaitUntil([&] {
        lumora.Sync();
        return ShownFrames(lumora).size() == 2;
    })) << "a second frame again";
    const std::wstring second = lumora.State().title;
    ASSERT_EQ(lumora.CloseFrame(before.title), 1);
    ASSERT_TRUE(WaitUntil([&] {
        lumora.Sync();
        return ShownFrames(lumora).size() == 1;
    })) << "the first frame closes";
    EXPECT_EQ(lumora.State().title, second);
    ExpectBaseViewTabs(lumora, "new-window-left-alone");
    EXPECT_EQ(lumora.Close(), 0);
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The texts of the shown question dialog's labels and buttons, and the
// buttons' places; empty when none shows.
struct Question {
    std::wstring text;
    std::vector<std::pair<std::wstring, Rect>> buttons;
};
std::optional<Question> ShownQuestion(Program& lumora) {
    const std::vector<WindowInfo> windows = lumora.Windows();
    for (size_t k = 0; k < windows.size(); ++k) {
        if (windows[k].cls.find("MessageDialog") == std::string::npos || windows[k].rect.w <= 0) continue;
        Question q;
        for (size_t c = k + 1; c < windows.size() && windows[c].depth > windows[k].depth; ++c) {
            if (windows[c].cls == "wxButton") q.buttons.emplace_back(windows[c].label, windows[c].rect);
            else if (windows[c].cls == "wxStaticText") q.text += windows[c].label + L"\n";
        }
        return q;
    }
    return std::nullopt;
}

// File New on a changed document asks whether the new document replaces
// it in this window, as its buttons then do: Cancel keeps the changed
// document; Yes asks whether to save it, and No there gives the window a
// new document and writes nothing to the old one's file.
TEST(NewWindowWindow, NewOnAChangedDocumentAsksToReplaceItAndCancelAndYesDoWhatTheyName) {
    Screen screen(1600, 1000);
    Program lumora(screen, "new-replace");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const std::string bytes = ReadBytes(file);
    {
        const PartInfo part = lumora.Part(0);
        int nameX = -1;
        for (const Column& c : part.columns)
            if (c.field == 14) nameX = c.x + c.w / 2;
        ASSERT_GT(nameX, 0);
        lumora.Click({nameX, part.rows.back().MidY() + part.rows.back().h});
        lumora.Type("Wall");
        lumora.Key("Return");
    }
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().modified && lumora.State().undo == 1; }));
    const int rows = lumora.Part(0).rowCount;
    const std::wstring title = lumora.State().title;

    std::optional<Question> asked;
    lumora.Key("ctrl+n");
    ASSERT_TRUE(WaitUntil([&] { return (asked = ShownQuestion(lumora)).has_value(); })) << "New asks first";
    lumora.Screenshot("new-replace-question");
    EXPECT_NE(asked->text.find(L"Replace " + file.wstring() + L" in this window?"), std::wstring::npos)
        << "the question asks whether to replace, not whether to save: " << ToUtf8(asked->text);
    EXPECT_NE(asked->text.find(L"No: open in a window of its own."), std::wstring::npos) << ToUtf8(asked->text);
    auto button = [&](const std::wstring& label) {
        for (auto& [text, rect] : asked->buttons)
            if (text == label) return rect;
        return Rect{};
    };
    ASSERT_GT(button(L"&Yes").w, 0);
    ASSERT_GT(button(L"&No").w, 0);
    ASSERT_GT(button(L"&Cancel").w, 0);

    // Cancel: the changed document stays, with its step.
    lumora.Click(button(L"&Cancel").Centre());
    ASSERT_TRUE(WaitUntil([&] { return !ShownQuestion(lumora); }));
    lumora.Sync();
    EXPECT_EQ(lumora.State().title, title);
    EXPECT_TRUE(lumora.State().modified);
    EXPECT_EQ(lumora.State().undo, 1);
    EXPECT_EQ(lumora.Part(0).rowCount, rows);

    // Yes: the changed document goes with its own save question, whose No
    // saves nothing; the window takes a new document.
    lumora.Key("ctrl+n");
    ASSERT_TRUE(WaitUntil([&] { return (asked = ShownQuestion(lumora)).has_value(); }));
    const std::wstring replace = asked->text;
    lumora.Click(button(L"&Yes").Centre());
    ASSERT_TRUE(WaitUntil([&] { return (asked = ShownQuestion(lumora)).has_value() && asked->text != replace; }))
        << "the save question";
    lumora.Screenshot("new-replace-save-question");
    EXPECT_NE(asked->text.find(L"Save"), std::wstring::npos) << ToUtf8(asked->text);
    ASSERT_GT(button(L"&No").w, 0);
    lumora.Click(button(L"&No").Centre());
    ASSERT_TRUE(WaitUntil([&] { return !ShownQuestion(lumora) && lumora.State().title != title; }))
        << "the save question is asked once, and the window takes a new document";
    EXPECT_TRUE(WaitUntil([&] { return lumora.Part(0).rowCount == 0; }));
    EXPECT_FALSE(lumora.State().modified);
    EXPECT_EQ(lumora.State().undo, 0);
    EXPECT_EQ(ShownFrames(lumora).size(), 1u) << "one window";
    lumora.Screenshot("new-replace-yes");
    EXPECT_EQ(ReadBytes(file), bytes) << "Yes saves nothing";
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
