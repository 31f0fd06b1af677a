// Tasks over places in the real program: on a document with two task pools
// and nothing else, the ribbon's insert-tasks button opens its dialog, its
// create-places button builds floors F1 to F3 with sections SA and SB, the
// two pools checked and OK give each pool's tasks on the six leaf places,
// chained in list order; the table and the place diagram show them, and
// one Undo takes the tasks away and leaves the places.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "WindowHarness.h"
#include "WindowSteps.h"
#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test::window {
namespace {

constexpr int kInsertTasks = 34671, kCreatePlacesButton = 96, kPools = 101, kPlaces = 100;
constexpr int kOk = 5100;
constexpr int kPrefix = 200, kNumbering = 210, kCount = 220;

bool WaitForUndo(Program& lumora, int steps) {
    return WaitUntil([&] { return lumora.State().undo == steps; });
}

// The place path of a task ("F1>SA").
std::wstring PlaceOf(CTask* t) {
    CPlace* p = TaskPlace(*t);
    return p ? p->FieldText(14) : std::wstring();
}

TEST(PlaceDialogsWindow, CreatePlacesAndTwoPoolsGiveTwoChainsOverTheLeafPlaces) {
    Screen screen(1600, 1000);
    Program lumora(screen, "insert-tasks");
    const fs::path file = lumora.Root() / "Pools.vxd";
    {
        CVexoDoc doc;
        doc.OnNewDocument();
        doc.CreateDefaultProject();
        for (const wchar_t* name : {L"P", L"Q"}) {
            auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
            pool->Code = name;
            pool->Name = name;
            doc.TaskPools().AppendRoot(pool);
        }
        ASSERT_TRUE(SaveDocument(doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));

    lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());
    const RibbonElement button = lumora.RibbonButton(kInsertTasks);
    ASSERT_TRUE(button.enabled);
    lumora.Click(button.rect.Centre());
    ASSERT_TRUE(WaitForDialog(lumora, "CInsertTasksDlg")) << "the ribbon opens the insert-tasks dialog";
    auto create = DialogControl(lumora, "CInsertTasksDlg", kCreatePlacesButton);
    ASSERT_TRUE(create);
    EXPECT_TRUE(create->enabled) << "no places yet";
    lumora.Click(create->rect.Centre());
    ASSERT_TRUE(WaitForDialog(lumora, "CCreatePlacesDlg"));

    TypeInto(lumora, "CCreatePlacesDlg", kPrefix, "F");
    TypeInto(lumora, "CCreatePlacesDlg", kCount, "3");
    TypeInto(lumora, "CCreatePlacesDlg", kPrefix + 1, "S");
    TypeInto(lumora, "CCreatePlacesDlg", kCount + 1, "2");
    // The second row's numbering: "A,B,C...", by keys.
    auto numbering = DialogControl(lumora, "CCreatePlacesDlg", kNumbering + 1);
    ASSERT_TRUE(numbering);
    lumora.Click(numbering->rect.Centre());
    lumora.Key("Down");
    lumora.Key("Return");
    lumora.Screenshot("insert-tasks-create-places");
    auto ok = DialogControl(lumora, "CCreatePlacesDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitForUndo(lumora, 1)) << "the places are a step of their own";
    ASSERT_TRUE(WaitForDialog(lumora, "CInsertTasksDlg"));
    create = DialogControl(lumora, "CInsertTasksDlg", kCreatePlacesButton);
    ASSERT_TRUE(create);
    EXPECT_FALSE(create->enabled) << "create only without places";

    // Both pools checked by a click on each one's box (the rows are as high
    // as the places' list shows them).
    auto pools = DialogControl(lumora, "CInsertTasksDlg", kPools);
    ASSERT_TRUE(pools);
    const int rowHeight = 25;
    lumora.Click({pools->rect.x + 12, pools->rect.y + rowHeight / 2});
    lumora.Click({pools->rect.x + 12, pools->rect.y + rowHeight + rowHeight / 2});
    lumora.Screenshot("insert-tasks-checked");
    auto insertOk = DialogControl(lumora, "CInsertTasksDlg", kOk);
    ASSERT_TRUE(insertOk);
    lumora.Click(insertOk->rect.Centre());
    ASSERT_TRUE(WaitForUndo(lumora, 2)) << "OK is one step";
    EXPECT_FALSE(lumora.FindWindow("CInsertTasksDlg"));
    lumora.Screenshot("insert-tasks-table");
    EXPECT_EQ(lumora.Part(0).rowCount, 12) << "the table shows the tasks";

    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    std::vector<std::wstring> places;
    saved->GetPlaceArray().ForEachInOutline([&](CBaseHier* h) { places.push_back(static_cast<CPlace*>(h)->FieldText(14)); });
    EXPECT_EQ(places.size(), 9u);
    CProject* project = saved->GetProject(0);
    ASSERT_EQ(project->Tasks.GetSize(), 12);
    const std::vector<std::wstring> leaves{L"F1>SA", L"F1>SB", L"F2>SA", L"F2>SB", L"F3>SA", L"F3>SB"};
    for (int i = 0; i < 12; ++i) {
        auto* t = AsTask(project->Tasks.GetAt(i));
        EXPECT_NE(AsItem(t)->FieldText(TaskField::TaskPoolName).find(i < 6 ? L"P" : L"Q"), std::wstring::npos) << i;
        EXPECT_EQ(PlaceOf(t), leaves[static_cast<size_t>(i % 6)]) << i;
    }
    // Each pool's tasks chained in list order, no link between the pools.
    int chained = 0, across = 0;
    for (CBaseData* d : project->Links) {
        auto* l = static_cast<CLink*>(d);
        if (!l->Pred || !l->Succ) continue;
        const int a = project->Tasks.IndexOf(AsItem(l->Pred)), b = project->Tasks.IndexOf(AsItem(l->Succ));
        if ((a < 6) != (b < 6)) ++across;
        else if (b == a + 1) ++chained;
    }
    EXPECT_EQ(chained, 10);
    EXPECT_EQ(across, 0);

    // The place diagram draws them.
    const auto tab = lumora.FindWindow("PartTab", L"Place");
    ASSERT_TRUE(tab);
    lumora.Click(tab->rect.Centre());
    lumora.Screenshot("insert-tasks-place-diagram");
    EXPECT_EQ(lumora.Lines(0).size(), 12u);

    // One Undo: the tasks go, the places stay.
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForUndo(lumora, 1));
    lumora.Screenshot("insert-tasks-undone");
    ASSERT_TRUE(lumora.Save());
    saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetProject(0)->Tasks.GetSize(), 0);
    EXPECT_EQ(saved->GetPlaceArray().GetSize(), 9);
}

}  // namespace
}  // namespace lumora::test::window
