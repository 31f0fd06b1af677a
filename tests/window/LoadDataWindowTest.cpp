// The Project tab's Load Data menu in the real program: another file's task
// pools added (No) and put in the place of the plan's (Yes), its named
// filters and its field names, each one step that one Ctrl+Z takes back; a
// file that is no plan is told and changes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "AppMenuFiles.h"
#include "ListPages.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/records/Filter.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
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
    for (CBaseData* d : doc->GetProject(0)->Tasks) pooled += TaskPoolOf(*AsTask(d)) ? 1 : 0;
    return {PoolNames(*doc), pooled};
}

// The Load Data entries the menu reaches by Down.
enum Entry { Everything = 1, Views = 2, Filters = 3, FieldSettings = 4, TaskPools = 5, Places = 7 };

// Load Data › the entry, the file typed into the file dialog.
void LoadData(Program& lumora, Entry entry, const fs::path& from, const std::string& shot) {
    const RibbonElement load = lumora.RibbonButton(34506);
    ASSERT_GT(load.rect.w, 0) << "the Project tab shows Load Data";
    lumora.Click(load.rect.Centre());
    const bool opened = lumora.WaitForMenu();
    lumora.Screenshot(shot + "-menu");
    ASSERT_TRUE(opened) << "its drop-down";
    for (int k = 0; k < entry; ++k) lumora.Key("Down");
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
    for (CBaseData* d : before->GetProject(0)->Tasks) pooled += TaskPoolOf(*AsTask(d)) ? 1 : 0;
    ASSERT_GT(pooled, 0) << "the sample's tasks have pools";
    before.reset();

    ASSERT_TRUE(lumora.Start(file));
    lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
    lumora.Sync();
    const int undo = lumora.State().undo;

    // No: the file's pools after the plan's, the tasks keep theirs.
    LoadData(lumora, TaskPools, other, "loaddata-no");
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
    LoadData(lumora, TaskPools, other, "loaddata-yes");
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
    LoadData(lumora, TaskPools, text, "loaddata-bad");
    auto told = lumora.WaitForWindow("MessageDialog", {}, std::chrono::seconds(20));
    ASSERT_TRUE(told) << "the loader says why";
    lumora.Screenshot("loaddata-bad-message");
    PressButton(lumora, *told, {L"OK", L"&OK"});
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, undo);
    EXPECT_EQ(Saved(lumora, file).first, ours);
    lumora.Kill();
}

std::vector<std::wstring> FilterNames(CVexoDoc& doc) {
    std::vector<std::wstring> names;
    for (const auto& set : doc.NamedFilters) names.push_back(set->Name);
    return names;
}

TEST(LoadDataWindow, AnotherFilesFiltersAndFieldNamesComeInEachOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "loaddata-fields");
    const fs::path file = lumora.CopyOfSample();
    // The other file: the sample with a named filter and its own name for
    // the tasks' Name column.
    const fs::path other = lumora.CopyOfSample("Other.vxd");
    {
        auto doc = ReadDocument(other);
        ASSERT_TRUE(doc);
        auto set = std::make_unique<CQFilterArray>();
        set->Name = L"Concrete only";
        CQFilter condition;
        condition.Field = TaskField::Name;
        condition.Operator = CQFilter::ContainsText;
        condition.Value = L"Concrete";
        set->Add(condition);
        doc->NamedFilters.push_back(std::move(set));
        CTaskArray& tasks = doc->GetProject(0)->Tasks;
        if (tasks.FieldFlags.empty()) tasks.InitFieldDefs();
        tasks.GetUserNameRef(TaskField::Name) = L"Work step";
        const std::wstring path = other.wstring();
        ASSERT_TRUE(doc->DoSave(&path, true));
        doc->OnCloseDocument();
    }
    std::vector<std::wstring> ours;
    std::wstring ourName;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        ours = FilterNames(*doc);
        ourName = doc->GetProject(0)->Tasks.GetUserNameRef(TaskField::Name);
    }
    ASSERT_NE(ourName, L"Work step");

    ASSERT_TRUE(lumora.Start(file));
    lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
    lumora.Sync();
    const int undo = lumora.State().undo;
    auto saved = [&] {
        EXPECT_TRUE(lumora.Save());
        return ReadDocument(file);
    };

    LoadData(lumora, Filters, other, "loaddata-filters");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "one step";
    lumora.Sync();
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        EXPECT_EQ(FilterNames(*doc), std::vector<std::wstring>{L"Concrete only"}) << "the file's sets take the plan's place";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo; }));
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        EXPECT_EQ(FilterNames(*doc), ours) << "one Ctrl+Z gives the plan's sets back";
    }

    const Image plain = lumora.Screenshot("loaddata-fields-before");
    LoadData(lumora, FieldSettings, other, "loaddata-fields");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "one step";
    lumora.Sync();
    const Image named = lumora.Screenshot("loaddata-fields-named");
    EXPECT_GT(named.CountDifferent(plain, lumora.Part(0).grid), 0) << "the table's heading changes";
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetProject(0)->Tasks.GetUserNameRef(TaskField::Name), L"Work step");
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo; }));
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetProject(0)->Tasks.GetUserNameRef(TaskField::Name), ourName) << "one Ctrl+Z gives the name back";
    }
    lumora.Kill();
}

// Load Data › Everything, Yes to every question: the file's views join the
// plan's, its pools and named filters take the plan's place, all of it one
// step that one Ctrl+Z takes back.
TEST(LoadDataWindow, EverythingOfAnotherFileComesInAsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "loaddata-all");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    // Saved once, the plan holds its views.
    ASSERT_TRUE(lumora.Save());
    std::set<std::wstring> ours;
    std::vector<std::wstring> ourFilters;
    size_t views = 0;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        ours = PoolNames(*doc);
        ourFilters = FilterNames(*doc);
        views = doc->Views.size();
    }
    ASSERT_GT(views, 0u);
    // The other file: the plan with its pools renamed and a named filter.
    const fs::path other = lumora.Root() / "Other.vxd";
    std::set<std::wstring> theirs;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        for (CBaseData* d : doc->TaskPools()) static_cast<CTaskPool*>(d)->Name += L" B";
        theirs = PoolNames(*doc);
        auto set = std::make_unique<CQFilterArray>();
        set->Name = L"Concrete only";
        doc->NamedFilters.push_back(std::move(set));
        const std::wstring path = other.wstring();
        ASSERT_TRUE(doc->DoSave(&path, true));
        doc->OnCloseDocument();
    }
    ASSERT_NE(ours, theirs);

    lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
    lumora.Sync();
    const int undo = lumora.State().undo;
    LoadData(lumora, Everything, other, "loaddata-all");
    // The views' question, then one for each collection the plan holds.
    // The text of the shown question, empty when none shows.
    auto questionText = [&] {
        auto message = lumora.FindWindow("MessageDialog");
        if (!message) return std::wstring();
        auto text = lumora.FindWindow("wxStaticText", {}, [&](const WindowInfo& w) {
            return w.rect.Inside(message->rect) && !w.label.empty();
        });
        return text ? text->label : std::wstring(L"?");
    };
    int answered = 0;
    for (int k = 0; k < 12 && lumora.State().undo != undo + 1; ++k) {
        auto question = lumora.WaitForWindow("MessageDialog", {}, std::chrono::seconds(answered ? 5 : 20));
        if (!question) continue;
        if (answered == 0) lumora.Screenshot("loaddata-all-question");
        const std::wstring text = questionText();
        auto yes = lumora.FindWindow("wxButton", {}, [&](const WindowInfo& w) {
            return w.rect.Inside(question->rect) && (w.label == L"Yes" || w.label == L"&Yes");
        });
        ASSERT_TRUE(yes) << "Yes in " << ToUtf8(text);
        lumora.Click(yes->rect.Centre());
        ++answered;
        // The next question follows at once: wait until this one is gone.
        ASSERT_TRUE(WaitUntil([&] { return questionText() != text; }, std::chrono::seconds(10))) << ToUtf8(text);
    }
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "one step";
    EXPECT_GE(answered, 2) << "the views and the task pools were asked about";
    lumora.Sync();
    lumora.Screenshot("loaddata-all-done");
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(PoolNames(*doc), theirs);
        EXPECT_EQ(FilterNames(*doc), std::vector<std::wstring>{L"Concrete only"});
        EXPECT_EQ(doc->Views.size(), 2 * views) << "Yes keeps the plan's views and adds the file's";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo; }));
    lumora.Sync();
    lumora.Screenshot("loaddata-all-undone");
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(PoolNames(*doc), ours) << "one Ctrl+Z takes it all back";
        EXPECT_EQ(FilterNames(*doc), ourFilters);
        EXPECT_EQ(doc->Views.size(), views);
    }
    lumora.Kill();
}

// Load Data › Places, No: the file's places that the plan holds by their
// codes merge, a new one joins the tree; one step (the import runs once),
// one Ctrl+Z back.
TEST(LoadDataWindow, AnotherFilesPlacesMergeIntoThePlansTreeInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "loaddata-places");
    const fs::path file = lumora.CopyOfSample();
    const fs::path other = lumora.CopyOfSample("Other.vxd");
    int places = 0;
    {
        auto doc = ReadDocument(other);
        ASSERT_TRUE(doc);
        places = doc->GetPlaceArray().GetSize();
        ASSERT_GT(places, 0) << "the sample has places";
        auto* extra = static_cast<CPlace*>(doc->GetPlaceArray().NewElement());
        extra->Code = L"ZZ";
        extra->Name = L"Building Z";
        doc->GetPlaceArray().AppendRoot(extra);
        const std::wstring path = other.wstring();
        ASSERT_TRUE(doc->DoSave(&path, true));
        doc->OnCloseDocument();
    }
    ASSERT_TRUE(lumora.Start(file));
    lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
    lumora.Sync();
    const int undo = lumora.State().undo;
    LoadData(lumora, Places, other, "loaddata-places");
    auto question = lumora.WaitForWindow("MessageDialog", {}, std::chrono::seconds(20));
    ASSERT_TRUE(question) << "replace or add?";
    lumora.Screenshot("loaddata-places-question");
    PressButton(lumora, *question, {L"No", L"&No"});
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "one step";
    lumora.Sync();
    lumora.Screenshot("loaddata-places-merged");
    EXPECT_FALSE(lumora.WaitForDialogWindow(std::chrono::seconds(2))) << "no second file dialog";
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetPlaceArray().GetSize(), places + 1) << "the places of the same codes merge";
        std::set<int32_t> ids;
        for (CBaseData* d : doc->GetPlaceArray()) ids.insert(d->Id);
        EXPECT_EQ(ids.size(), static_cast<size_t>(doc->GetPlaceArray().GetSize())) << "every place keeps an id of its own";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo; }));
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetPlaceArray().GetSize(), places) << "one Ctrl+Z takes the new place back";
    }
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
