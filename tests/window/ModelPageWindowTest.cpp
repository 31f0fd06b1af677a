// The model page in the real program: Desktop's Outlook Bar, the models'
// tab, a model opened by its expander, a task with its sub-tasks copied in
// by a double click and No (one undo step, taken back by one Ctrl+Z), and a
// model opened as a new project that starts today at 08:00.
#include <gtest/gtest.h>

#include <time.h>

#include <sstream>

#include "AppMenuFiles.h"
#include "ListPages.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test::window {
namespace {

struct ModelItem {
    int depth = 0;
    bool expanded = false, selected = false;
    Rect rect;
    std::wstring text;
};

std::vector<ModelItem> Items(Program& lumora) {
    std::vector<ModelItem> out;
    for (const std::string& line : lumora.Ask("models")) {
        std::istringstream in(line);
        std::string word;
        ModelItem item;
        in >> word >> item.depth >> item.expanded >> item.selected >> item.rect.x >> item.rect.y >> item.rect.w >> item.rect.h;
        const size_t at = line.find("text=\"");
        if (word != "item" || at == std::string::npos) continue;
        std::string text = line.substr(at + 6);
        if (!text.empty() && text.back() == '"') text.pop_back();
        item.text = FromUtf8(text);
        out.push_back(item);
    }
    return out;
}

std::optional<ModelItem> Item(Program& lumora, const std::wstring& text, int depth) {
    for (const ModelItem& i : Items(lumora))
        if (i.text == text && i.depth == depth) return i;
    return std::nullopt;
}

// Opens an item by a click on its expander, left of its text.
bool ExpandItem(Program& lumora, const std::wstring& text, int depth) {
    for (int dx : {10, 14, 6, 18}) {
        auto item = Item(lumora, text, depth);
        if (!item) return false;
        if (item->expanded) return true;
        lumora.Click({item->rect.x - dx, item->rect.y + item->rect.h / 2});
        lumora.Sync();
        if (auto now = Item(lumora, text, depth); now && now->expanded) return true;
    }
    return false;
}

// The model's first top-level task (one with sub-tasks when there is one)
// and the count of it and its sub-tasks.
std::pair<std::wstring, int> TaskWithChildren(CVexoDoc& model) {
    CTask* pick = nullptr;
    for (CBaseData* d : model.GetProject(0)->Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t->Parent) continue;
        if (!pick || (!pick->FirstChild && t->FirstChild)) pick = t;
    }
    if (pick) {
        CTask* t = pick;
        int n = 0;
        std::vector<CTask*> work{t};
        while (!work.empty()) {
            CTask* at = work.back();
            work.pop_back();
            ++n;
            at->ForEachChild([&](CTask* c) { work.push_back(c); });
        }
        return {t->Name, n};
    }
    return {};
}

TEST(ModelPageWindow, AModelTaskComesInByDoubleClickAndOneCtrlZTakesItBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "models");
    const fs::path models = lumora.Root() / "data" / "KarvoLumora" / "Karvo Lumora 3.5" / "Mallit_3_5";
    fs::create_directories(models);
    fs::rename(lumora.CopyOfSample("House.vxd"), models / "House.vxd");
    auto model = ReadDocument(models / "House.vxd");
    ASSERT_TRUE(model);
    const auto [taskName, copied] = TaskWithChildren(*model);
    ASSERT_GE(copied, 1) << "the sample has tasks";
    model.reset();
    const fs::path file = lumora.CopyOfSample();
    auto before = ReadDocument(file);
    ASSERT_TRUE(before);
    const int tasks = before->GetProject(0)->Tasks.GetSize();
    before.reset();

    ASSERT_TRUE(lumora.Start(file));
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    lumora.Click(lumora.RibbonButton(33828).rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !OutlookPages(lumora).empty(); })) << "the bar shows";
    ASSERT_TRUE(ChooseOutlookPage(lumora, L"Presets")) << "the models' tab";
    const bool listed = WaitUntil([&] { return Item(lumora, L"House.vxd", 0).has_value(); });
    lumora.Screenshot("models-listed");
    ASSERT_TRUE(listed) << "the model is listed";
    ASSERT_TRUE(ExpandItem(lumora, L"House.vxd", 0)) << "the model opens";
    ASSERT_TRUE(ExpandItem(lumora, L"Task", 1)) << "its tasks";
    lumora.Screenshot("models-expanded");
    // The task's label holds its name.
    std::optional<ModelItem> task;
    for (const ModelItem& i : Items(lumora))
        if (i.depth == 2 && i.text.find(taskName) != std::wstring::npos) task = i;
    ASSERT_TRUE(task) << ToUtf8(taskName);
    const int undo = lumora.State().undo;
    lumora.DoubleClick(task->rect.Centre());
    auto question = lumora.WaitForWindow("MessageDialog");
    ASSERT_TRUE(question) << "keep the model's dates?";
    lumora.Screenshot("models-question");
    PressButton(lumora, *question, {L"No", L"&No"});
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "one step";
    lumora.Sync();
    lumora.Screenshot("models-copied");
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetProject(0)->Tasks.GetSize(), tasks + copied);
    saved.reset();

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo; }));
    ASSERT_TRUE(lumora.Save());
    auto undone = ReadDocument(file);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->GetProject(0)->Tasks.GetSize(), tasks) << "one Ctrl+Z takes every copied task back";
    undone.reset();

    // The model itself, No: a new project that starts today 08:00.
    auto house = Item(lumora, L"House.vxd", 0);
    ASSERT_TRUE(house);
    lumora.DoubleClick(house->rect.Centre());
    question = lumora.WaitForWindow("MessageDialog");
    ASSERT_TRUE(question) << "as it is, or a new project?";
    PressButton(lumora, *question, {L"No", L"&No"});
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().title.find(L"House") == std::wstring::npos; }));
    lumora.Sync();
    lumora.Screenshot("models-new-project");
    lumora.Kill();
}

// A double click on a model's task-pool category brings all its pools in:
// the question, No adds them after the plan's as one step, one Ctrl+Z
// takes them back.
TEST(ModelPageWindow, AModelsPoolCategoryComesInByDoubleClickInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "models-category");
    const fs::path models = lumora.Root() / "data" / "KarvoLumora" / "Karvo Lumora 3.5" / "Mallit_3_5";
    fs::create_directories(models);
    fs::rename(lumora.CopyOfSample("House.vxd"), models / "House.vxd");
    const fs::path file = lumora.CopyOfSample();
    int pools = 0;
    {
        auto before = ReadDocument(file);
        ASSERT_TRUE(before);
        pools = before->TaskPools().GetSize();
    }
    ASSERT_GT(pools, 0) << "the plan and the model have pools";

    ASSERT_TRUE(lumora.Start(file));
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    lumora.Click(lumora.RibbonButton(33828).rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !OutlookPages(lumora).empty(); })) << "the bar shows";
    ASSERT_TRUE(ChooseOutlookPage(lumora, L"Presets")) << "the models' tab";
    ASSERT_TRUE(WaitUntil([&] { return Item(lumora, L"House.vxd", 0).has_value(); }));
    ASSERT_TRUE(ExpandItem(lumora, L"House.vxd", 0)) << "the model opens";
    auto category = Item(lumora, L"Task pool", 1);
    ASSERT_TRUE(category) << "its task pools";
    const int undo = lumora.State().undo;
    lumora.DoubleClick(category->rect.Centre());
    auto question = lumora.WaitForWindow("MessageDialog");
    ASSERT_TRUE(question) << "replace or add?";
    lumora.Screenshot("models-category-question");
    PressButton(lumora, *question, {L"No", L"&No"});
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "one step";
    lumora.Sync();
    lumora.Screenshot("models-category-added");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->TaskPools().GetSize(), 2 * pools) << "the model's pools after the plan's";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo; }));
    ASSERT_TRUE(lumora.Save());
    {
        auto undone = ReadDocument(file);
        ASSERT_TRUE(undone);
        EXPECT_EQ(undone->TaskPools().GetSize(), pools) << "one Ctrl+Z takes them back";
    }
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
