// The Project tab's Load Data menu in the real program: another file's task
// pools added (No) and put in the place of the plan's (Yes), each one step
// that one Ctrl+Z takes back; a file that is no plan is told and changes
// nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "AppMenuFiles.h"
#include "ListPages.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

std::set<std::wstring> PoolNames(CVexoDoc& doc) {
    std::set<std::wstring> names;
    for (CBaseData* d : doc.TaskPools()) names.insert(static_cast<CTaskPool*>(d)->Name);
    return names;
}

// The saved plan's pool names and how many of its tasks have a pool.
std::pair<std::set<std::wstring>, int> Saved(Program& lumora, const fs::path& file) {
    if (!lumora.Save()) return {};
    auto doc = ReadDocument(file);
    if (!doc) return {};
    int pooled = 0;
    for (CBaseData* d : doc->GetProject(0)->Tasks) pooled += static_cast<CTask*>(d)->TaskPool ? 1 : 0;
    return {PoolNames(*doc), pooled};
}

// Load Data › Task Pools, the file typed into the file dialog.
void ImportTaskPools(Program& lumora, const fs::path& from, const std::string& shot) {
    const RibbonElement load = lumora.RibbonButton(34506);
    ASSERT_GT(load.rect.w, 0) << "the Project tab shows Load Data";
    lumora.Click(load.rect.Centre());
    const bool opened = lumora.WaitForMenu();
    lumora.Screenshot(shot + "-menu");
    ASSERT_TRUE(opened) << "its drop-down";
    // The menu passes over the greyed entries: Task Pools is the first.
    lumora.Key("Down");
    lumora.Screenshot(shot + "-entry");
    lumora.Key("Return");
    lumora.Sync();
    ChooseFile(lumora, from, false, shot + "-file", false);
}

TEST(LoadDataWindow, AnotherFilesTaskPoolsComeInWithNoAndWithYesEachOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "loaddata");
    const fs::path file = lumora.CopyOfSample();
    // The other file: the sample whose pools are renamed, with one more.
    const fs::path other = lumora.CopyOfSample("Other.vxd");
    std::set<std::wstring> theirs;
    {
        auto doc = ReadDocument(other);
        ASSERT_TRUE(doc);
        ASSERT_GT(doc->TaskPools().GetSize(), 0) << "the sample has task pools";
        for (CBaseData* d : doc->TaskPools()) static_cast<CTaskPool*>(d)->Name += L" B";
        auto* extra = static_cast<CTaskPool*>(doc->TaskPools().NewElement());
        extra->Code = L"ZZ";
        extra->Name = L"Roofing B";
        extra->OutlineNumber = L"99";
        doc->TaskPools().Add(extra);
        theirs = PoolNames(*doc);
        const std::wstring path = other.wstring();
        ASSERT_TRUE(doc->DoSave(&path, true));
        doc->OnCloseDocument();
    }
    auto before = ReadDocument(file);
    ASSERT_TRUE(before);
    const std::set<std::wstring> ours = PoolNames(*before);
    int pooled = 0;
    for (CBaseData* d : before->GetProject(0)->Tasks) pooled += static_cast<CTask*>(d)->TaskPool ? 1 : 0;
    ASSERT_GT(pooled, 0) << "the sample's tasks have pools";
    before.reset();

    ASSERT_TRUE(lumora.Start(file));
    lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
    lumora.Sync();
    const int undo = lumora.State().undo;

    // No: the file's pools after the plan's, the tasks keep theirs.
    ImportTaskPools(lumora, other, "loaddata-no");
    auto question = lumora.WaitForWindow("MessageDialog", {}, std::chrono::seconds(20));
    ASSERT_TRUE(question) << "replace or add?";
    lumora.Screenshot("loaddata-question");
    PressButton(lumora, *question, {L"No", L"&No"});
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "one step";
    lumora.Sync();
    lumora.Screenshot("loaddata-added");
    auto [added, addedPooled] = Saved(lumora, file);
    EXPECT_EQ(added.size(), ours.size() + theirs.size());
    for (const std::wstring& name : theirs) EXPECT_EQ(added.count(name), 1u) << ToUtf8(name);
    for (const std::wstring& name : ours) EXPECT_EQ(added.count(name), 1u) << ToUtf8(name);
    EXPECT_EQ(addedPooled, pooled);
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo; }));
    EXPECT_EQ(Saved(lumora, file).first, ours) << "one Ctrl+Z takes the added pools back";

    // Yes: exactly the file's pools; the tasks find theirs by code.
    ImportTaskPools(lumora, other, "loaddata-yes");
    question = lumora.WaitForWindow("MessageDialog", {}, std::chrono::seconds(20));
    ASSERT_TRUE(question) << "replace or add?";
    PressButton(lumora, *question, {L"Yes", L"&Yes"});
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "one step";
    lumora.Sync();
    lumora.Screenshot("loaddata-replaced");
    auto [replaced, replacedPooled] = Saved(lumora, file);
    EXPECT_EQ(replaced, theirs);
    EXPECT_EQ(replacedPooled, pooled) << "every task finds its pool's code among the new pools";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo; }));
    auto [back, backPooled] = Saved(lumora, file);
    EXPECT_EQ(back, ours) << "one Ctrl+Z gives the plan's pools back";
    EXPECT_EQ(backPooled, pooled);

    // A text file named as a plan: the loader's message, nothing asked or
    // changed.
    const fs::path text = lumora.Root() / "Notes.vxd";
    { std::ofstream(text) << "not a plan\n"; }
    ImportTaskPools(lumora, text, "loaddata-bad");
    auto told = lumora.WaitForWindow("MessageDialog", {}, std::chrono::seconds(20));
    ASSERT_TRUE(told) << "the loader says why";
    lumora.Screenshot("loaddata-bad-message");
    PressButton(lumora, *told, {L"OK", L"&OK"});
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, undo);
    EXPECT_EQ(Saved(lumora, file).first, ours);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
