// A planner reads the outside scheduling product's text export in the real
// program: Ctrl held on the application menu's Import → ASCII asks for the
// file, the mapping file "Brinta.txt" of the export's folder is picked, and
// the tables come in as one step (tasks in their outline in table and
// chart, the events as assignments of kind 5); one Ctrl+Z takes them all
// back. Without Ctrl the remembered folder serves at once, and a
// damaged file there is told by name and changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "AppMenuFiles.h"
#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "exchange/BrintaExport.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

TEST(BrintaTextWindow, TheTextExportComesInAsOneStepAndAFileOfTheRememberedFolderThatIsCutIsTold) {
    Screen screen(1600, 1000);
    Program lumora(screen, "brinta-text");
    const fs::path folder = lumora.Root() / "export";
    fs::create_directories(folder);
    WriteBrintaExport(folder);
    {
        std::ofstream mapping(folder / "Brinta.txt", std::ios::binary);
        for (const std::wstring& line : BrintaMapping()) mapping << ToUtf8(line) << "\r\n";
    }
    const fs::path file = lumora.Root() / "Site.vxd";
    {
        CVexoDoc empty;
        ASSERT_TRUE(SaveDocument(empty, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> before = Bytes(file);
    const int steps = lumora.State().undo;

    ChooseFromMenu(lumora, L"Import", L"ASCII", "ctrl");
    ChooseFile(lumora, folder / "Brinta.txt", false, "brinta-text-dialog");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).rowCount == 3; }));
    lumora.Sync();
    lumora.Screenshot("brinta-text-imported");
    std::vector<std::wstring> rows;
    for (const Row& r : lumora.Part(0).rows) rows.push_back(r.name);
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Building A", L"Formwork A1 \u00e9tage", L"Concrete A1"}))
        << "in their outline, not in the file's order";
    for (const wchar_t* name : {L"Formwork A1 \u00e9tage", L"Concrete A1"}) {
        const Bar bar = lumora.BarOf(name);
        EXPECT_GT(bar.x1 - bar.x0, 2.0f) << ToUtf8(name) << " has its bar";
    }
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CProject& p = *saved->GetProject(0);
        auto* event = static_cast<CRes*>(p.Assignments.FindById(12));
        ASSERT_TRUE(event) << "the event of no assignment";
        EXPECT_EQ(event->Type, 5);
        auto* crane = static_cast<CRes*>(p.Assignments.FindById(11));
        ASSERT_TRUE(crane);
        EXPECT_EQ(crane->Name, L"Crane lift") << "the event onto its assignment";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    ASSERT_TRUE(lumora.Save());
    {
        // The chart was fitted to the imported dates; the view's time range
        // is no part of the step.
        auto undone = ReadDocument(file);
        ASSERT_TRUE(undone);
        CProject& p = *undone->GetProject(0);
        EXPECT_EQ(p.Tasks.GetSize(), 0);
        EXPECT_EQ(p.Assignments.GetSize(), 0);
        EXPECT_EQ(undone->TaskPools().GetSize(), 0);
        EXPECT_EQ(undone->ResourcePools().GetSize(), 0);
    }
    const std::vector<uint8_t> undone = Bytes(file);

    // The folder is remembered: no dialog; its task file now cut to two
    // bytes is told by name and nothing changes.
    std::ofstream(folder / "JWAKT.txt", std::ios::binary) << "1\t";
    ChooseFromMenu(lumora, L"Import", L"ASCII");
    const auto told = [](const WindowInfo& w) { return w.value.find(L"JWAKT.txt") != std::wstring::npos; };
    ASSERT_TRUE(WaitUntil([&] { return lumora.FindWindow("MessageDialog", {}, told).has_value(); }))
        << "the refusal names the file";
    lumora.Screenshot("brinta-text-refused");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("MessageDialog"); }));
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, steps) << "no step";
    EXPECT_FALSE(lumora.State().modified);
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == undone) << "the document is unchanged";
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
