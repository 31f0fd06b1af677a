// A planner hands the schedule to the desktop scheduler and takes it back in
// the real program: the application menu's Save As list writes the sample
// as project XML through the file dialog; the Open list reads that file
// into the open document (the replace question answered Yes) as one step,
// with the same bars in the Gantt chart, and one Ctrl+Z takes it back; the
// file opened through File Open comes as a document of its own, again with
// the same bars.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test::window {
namespace {

const wchar_t* const kNames[] = {L"Formwork A1", L"Concrete A1", L"Reinforcement B2", L"Concrete B3"};

// The bars of the names where the probe has them, and their pixels.
struct Bars {
    std::vector<Bar> bars;
    Image shot;
};

// The bar of the task of that name; a task read from project XML carries
// its place after its name ("Concrete A1 / Building A>Floor 1").
Bar BarNamed(Program& lumora, const std::wstring& name) {
    const PartInfo p = lumora.Part(0);
    for (const Row& r : p.rows) {
        if (r.name != name && r.name.rfind(name + L" / ", 0) != 0) continue;
        for (const Bar& b : p.bars)
            if (b.row == r.index) return b;
    }
    ADD_FAILURE() << "no bar of " << ToUtf8(name);
    return {};
}

// The bars and a picture taken between two readings that agree: a window
// that the window manager still places moves under the picture.
Bars TakeBars(Program& lumora, const std::string& shot) {
    auto read = [&] {
        std::vector<Bar> bars;
        for (const wchar_t* name : kNames) bars.push_back(BarNamed(lumora, name));
        return bars;
    };
    auto same = [](const std::vector<Bar>& a, const std::vector<Bar>& b) {
        for (size_t k = 0; k < a.size(); ++k)
            if (a[k].x0 != b[k].x0 || a[k].x1 != b[k].x1 || a[k].y != b[k].y) return false;
        return true;
    };
    Bars b;
    WaitUntil(
        [&] {
            const Rect window = lumora.MainWindow();
            std::vector<Bar> first = read();
            b.shot = lumora.Screenshot(shot);
            b.bars = read();
            const Rect now = lumora.MainWindow();
            return same(first, b.bars) && window.x == now.x && window.y == now.y;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(100));
    return b;
}

Rect Around(const Bar& bar) {
    return {static_cast<int>(bar.x0), static_cast<int>(bar.y), std::max(1, static_cast<int>(bar.x1 - bar.x0)),
            std::max(2, static_cast<int>(bar.h))};
}

// The same bars at the same places, painted alike.
void ExpectSameBars(const Bars& a, const Bars& b) {
    ASSERT_EQ(a.bars.size(), b.bars.size());
    for (size_t k = 0; k < a.bars.size(); ++k) {
        SCOPED_TRACE(ToUtf8(kNames[k]));
        const Bar& x = a.bars[k];
        const Bar& y = b.bars[k];
        EXPECT_EQ(x.start, y.start);
        EXPECT_EQ(x.finish, y.finish);
        EXPECT_NEAR(x.x0, y.x0, 1.0f);
        EXPECT_NEAR(x.x1, y.x1, 1.0f);
        EXPECT_GT(x.x1 - x.x0, 3.0f);
        const Rect ra = Around(x), rb = Around(y);
        const Image ca = a.shot.Crop(ra), cb = b.shot.Crop(rb);
        const Rect whole{0, 0, std::min(ca.Width(), cb.Width()), std::min(ca.Height(), cb.Height())};
        EXPECT_LT(ca.CountDifferent(cb, whole), whole.w * whole.h / 10) << "the bar is painted alike";
    }
}

// The chart's left edge, where the first bar's name starts, painted as
// before: no window left over it unpainted.
void ExpectSameChartEdge(Program& lumora, const Bars& a, const Bars& b) {
    const PartInfo part = lumora.Part(0);
    const Rect edge{part.chart.x, part.chart.y, 40, part.chart.h};
    ASSERT_GT(edge.h, 100);
    EXPECT_LT(a.shot.CountDifferent(b.shot, edge), edge.w * edge.h / 50) << "the chart's left edge painted alike";
}

TEST(ProjectXmlWindow, TheScheduleGoesOutAsProjectXmlAndComesBackWithTheSameBars) {
    Screen screen(1600, 1000);
    Program lumora(screen, "projxml");
    const fs::path file = lumora.CopyOfSample();
    const fs::path xml = lumora.Root() / "exported.xml";
    ASSERT_TRUE(lumora.Start(file));
    const Bars before = TakeBars(lumora, "projxml-before");
    const int undoBefore = lumora.State().undo;

    // Save As, project XML: the file dialog, then the written file.
    ChooseFromMenu(lumora, L"Save As", L"MS Project XML");
    ChooseFile(lumora, xml, true, "projxml-save-dialog");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(xml) && fs::file_size(xml) > 0; })) << "the export is written";
    {
        std::ifstream in(xml);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find("<Project xmlns=\"http://schemas.microsoft.com/project\">"), std::string::npos);
        EXPECT_NE(text.find("<Name>Concrete A1 / Building A&gt;Floor 1</Name>"), std::string::npos) << "with its place";
        EXPECT_NE(text.find("</Project>"), std::string::npos) << "complete";
    }
    EXPECT_EQ(lumora.State().undo, undoBefore) << "an export is no step";

    // Open, project XML, into the open document: the replace question, Yes.
    ChooseFromMenu(lumora, L"Open", L"MS Project XML");
    ChooseFile(lumora, xml, false, "projxml-open-dialog", false);
    ASSERT_TRUE(lumora.WaitForWindow("MessageDialog")) << "the replace question";
    lumora.Screenshot("projxml-question");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undoBefore + 1; })) << "one step";
    lumora.Sync();
    const Bars imported = TakeBars(lumora, "projxml-imported");
    ExpectSameBars(before, imported);

    // One Ctrl+Z: the sample as it was.
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undoBefore; }));
    lumora.Sync();
    const Bars undone = TakeBars(lumora, "projxml-undone");
    ExpectSameBars(before, undone);
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        auto original = ReadDocument(lumora.CopyOfSample("Original.vxd"));
        ASSERT_TRUE(saved && original);
        CProject* s = saved->GetProject(0);
        CProject* o = original->GetProject(0);
        ASSERT_EQ(s->Tasks.GetSize(), o->Tasks.GetSize());
        for (int i = 0; i < s->Tasks.GetSize(); ++i) {
            CBaseData* a = s->Tasks.GetAt(i);
            CBaseData* b = o->Tasks.GetAt(i);
            const std::wstring& name = TaskName(*AsTask(a));
            EXPECT_EQ(name, TaskName(*AsTask(b)));
            EXPECT_EQ(a->GetStart(), b->GetStart()) << ToUtf8(name);
            EXPECT_EQ(a->GetFinish(), b->GetFinish()) << ToUtf8(name);
        }
    }

    // File Open of the project XML file: a document of its own in the
    // window, the same bars.
    const std::wstring titleBefore = lumora.State().title;
    ChooseFromMenu(lumora, L"Open", L"Karvo Lumora/Orsella Project");
    ChooseFile(lumora, xml, false, "projxml-file-open");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().title != titleBefore; })) << "the file's document";
    EXPECT_NE(lumora.State().title.find(L"exported"), std::wstring::npos) << ToUtf8(lumora.State().title);
    lumora.Sync();
    const Bars opened = TakeBars(lumora, "projxml-opened");
    ExpectSameBars(before, opened);
    lumora.Kill();
}


struct TabInfo {
    Rect rect;
    std::wstring label;
};

// The view tab row, as the probe tells it: each tab's place and label.
std::vector<TabInfo> Tabs(Program& lumora) {
    std::vector<TabInfo> out;
    for (const std::string& line : lumora.Ask("tabs")) {
        if (line.rfind("tab ", 0) != 0) continue;
        std::istringstream in(line.substr(4));
        int index = 0, shown = 0, active = 0;
        TabInfo t;
        in >> index >> shown >> active >> t.rect.x >> t.rect.y >> t.rect.w >> t.rect.h;
        const size_t at = line.find("label=\"");
        std::string label = at == std::string::npos ? std::string() : line.substr(at + 7);
        if (!label.empty() && label.back() == '"') label.pop_back();
        t.label = FromUtf8(label);
        out.push_back(t);
    }
    return out;
}

std::vector<std::wstring> TabLabels(Program& lumora) {
    std::vector<std::wstring> out;
    for (const TabInfo& t : Tabs(lumora)) out.push_back(t.label);
    return out;
}

// The whole document with three views out as the program's own XML
// through the Save As list, and the file opened through File Open: a
// document of its own with the same three view tabs and the same bars.
TEST(OwnXmlWindow, TheDocumentGoesOutAsItsOwnXmlAndOpensWithTheSameViewsAndBars) {
    Screen screen(1600, 1000);
    Program lumora(screen, "ownxml");
    const fs::path file = lumora.CopyOfSample();
    const fs::path xml = lumora.Root() / "own.xml";
    ASSERT_TRUE(lumora.Start(file));
    const Bars before = TakeBars(lumora, "ownxml-before");
    // Three views: the tab row's "+" twice, then back to the first view.
    for (int k = 0; k < 2; ++k) {
        const std::vector<TabInfo> row = Tabs(lumora);
        ASSERT_FALSE(row.empty());
        lumora.Click(row.back().rect.Centre());
        lumora.Sync();
    }
    lumora.Click(Tabs(lumora).front().rect.Centre());
    lumora.Sync();
    // Saved, so that opening another file asks nothing.
    ASSERT_TRUE(lumora.Save());
    const std::vector<std::wstring> tabs = TabLabels(lumora);
    ASSERT_EQ(tabs.size(), 4u) << "three views and the \"+\"";

    ChooseFromMenu(lumora, L"Save As", L"Karvo Lumora XML");
    ChooseFile(lumora, xml, true, "ownxml-save-dialog");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(xml) && fs::file_size(xml) > 0; })) << "the export is written";
    {
        std::ifstream in(xml);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find("<Projects>"), std::string::npos);
        EXPECT_NE(text.find("<ViewDataLen>"), std::string::npos) << "the views";
        EXPECT_NE(text.find("</Projects>"), std::string::npos) << "complete";
    }

    const std::wstring titleBefore = lumora.State().title;
    ChooseFromMenu(lumora, L"Open", L"Karvo Lumora/Orsella Project");
    ChooseFile(lumora, xml, false, "ownxml-file-open");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().title != titleBefore; })) << "the file's document";
    EXPECT_NE(lumora.State().title.find(L"own"), std::wstring::npos) << ToUtf8(lumora.State().title);
    lumora.Sync();
    const Bars opened = TakeBars(lumora, "ownxml-opened");
    ExpectSameBars(before, opened);
    EXPECT_EQ(TabLabels(lumora), tabs);
    lumora.Kill();
}

// The file of three views read into the open document of one view
// through the Open list: the replace question answered Yes, one step, the
// three view tabs shown with the same bars; Ctrl+Z gives the one view back.
TEST(OwnXmlWindow, AFileOfThreeViewsReadIntoTheOpenDocumentShowsEveryTab) {
    Screen screen(1600, 1000);
    Program lumora(screen, "ownxml-into");
    const fs::path file = lumora.CopyOfSample();
    const fs::path xml = lumora.Root() / "three.xml";
    ASSERT_TRUE(lumora.Start(file));
    const Bars before = TakeBars(lumora, "ownxml-into-before");
    const std::vector<std::wstring> one = TabLabels(lumora);
    const int steps = lumora.State().undo;
    for (int k = 0; k < 2; ++k) {
        lumora.Click(Tabs(lumora).back().rect.Centre());
        lumora.Sync();
    }
    lumora.Click(Tabs(lumora).front().rect.Centre());
    lumora.Sync();
    const std::vector<std::wstring> three = TabLabels(lumora);
    ASSERT_EQ(three.size(), one.size() + 2);
    ChooseFromMenu(lumora, L"Save As", L"Karvo Lumora XML");
    ChooseFile(lumora, xml, true, "ownxml-into-save-dialog");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(xml) && fs::file_size(xml) > 0; })) << "the export is written";
    // Back to the one view, the file kept.
    lumora.Key("ctrl+z");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    lumora.Sync();
    ASSERT_EQ(TabLabels(lumora), one);

    ChooseFromMenu(lumora, L"Open", L"Karvo Lumora XML");
    ChooseFile(lumora, xml, false, "ownxml-into-open-dialog", false);
    ASSERT_TRUE(lumora.WaitForWindow("MessageDialog")) << "the replace question";
    lumora.Screenshot("ownxml-into-question");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    lumora.Sync();
    EXPECT_EQ(TabLabels(lumora), three);
    const Bars imported = TakeBars(lumora, "ownxml-into-imported");
    ExpectSameBars(before, imported);
    ExpectSameChartEdge(lumora, before, imported);

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    lumora.Sync();
    EXPECT_EQ(TabLabels(lumora), one);
    const Bars undone = TakeBars(lumora, "ownxml-into-undone");
    ExpectSameBars(before, undone);
    ExpectSameChartEdge(lumora, before, undone);
    lumora.Kill();
}

// A file of the program's own XML that the import refuses (a view's
// length far beyond its data), read into the open document through the
// Open list: the replace question answered Yes, the refusal told in a
// message, and the document as it was: no step, the same tabs and bars.
TEST(OwnXmlWindow, ARefusedFileIsToldAndChangesNothing) {
    Screen screen(1600, 1000);
    Program lumora(screen, "ownxml-refused");
    const fs::path file = lumora.CopyOfSample();
    const fs::path xml = lumora.Root() / "refused.xml";
    {
        std::ofstream out(xml);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Projects>\n <Project><ProjName>Other</ProjName></Project>\n"
               " <View><ViewDataLen>2147483648</ViewDataLen><ViewData>AAAAAAAAAAAA</ViewData></View>\n</Projects>\n";
    }
    ASSERT_TRUE(lumora.Start(file));
    const Bars before = TakeBars(lumora, "ownxml-refused-before");
    const std::vector<std::wstring> tabs = TabLabels(lumora);
    const int steps = lumora.State().undo;
    const std::wstring title = lumora.State().title;

    ChooseFromMenu(lumora, L"Open", L"Karvo Lumora XML");
    ChooseFile(lumora, xml, false, "ownxml-refused-open-dialog", false);
    ASSERT_TRUE(lumora.WaitForWindow("MessageDialog")) << "the replace question";
    lumora.Key("Return");
    const auto refusal = [](const WindowInfo& w) { return w.value.find(L"ViewDataLen") != std::wstring::npos; };
    ASSERT_TRUE(WaitUntil([&] { return lumora.FindWindow("MessageDialog", {}, refusal).has_value(); }))
        << "the refusal told, with its reason";
    lumora.Screenshot("ownxml-refused-message");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("MessageDialog"); }));
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, steps) << "no step";
    EXPECT_EQ(lumora.State().title, title);
    EXPECT_EQ(TabLabels(lumora), tabs);
    const Bars after = TakeBars(lumora, "ownxml-refused-after");
    ExpectSameBars(before, after);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
