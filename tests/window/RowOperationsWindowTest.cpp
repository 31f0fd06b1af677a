// The table's row operations in the real program on the sample: three task
// rows linked finish to start from the ribbon, and in a place table one
// summary task per floor and a floor split into three parts from the cell
// menu; each is one step that Ctrl+Z takes back, as the saved file shows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

int ColumnX(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c.x + c.w / 2;
    return -1;
}

// The saved links as "pred>succ:type".
std::vector<std::wstring> SavedLinks(const fs::path& file) {
    auto doc = ReadDocument(file);
    if (!doc) return {L"(does not open)"};
    std::vector<std::wstring> out;
    for (CBaseData* d : doc->GetProject(0)->Links) {
        auto* l = static_cast<CLink*>(d);
        out.push_back(l->Pred->Name + L">" + l->Succ->Name + L":" + std::to_wstring(l->Type));
    }
    return out;
}

// The saved outline: every root task, with its children's count.
std::vector<std::wstring> SavedRoots(const fs::path& file) {
    auto doc = ReadDocument(file);
    if (!doc) return {L"(does not open)"};
    std::vector<std::wstring> out;
    for (CBaseHier* r = doc->GetProject(0)->Tasks.FirstRoot; r; r = r->NextSibling()) {
        int n = 0;
        static_cast<CTask*>(r)->ForEachChild([&](CTask*) { ++n; });
        out.push_back(static_cast<CTask*>(r)->Name + L":" + std::to_wstring(n));
    }
    return out;
}

// The sample without links, its first view a task table over a place table.
void PrepareSample(const fs::path& file) {
    PrepareTwoPartSample(file, [](CVexoDoc& doc) {
        CProject* project = doc.GetProject(0);
        CBaseDataPtrArray all;
        for (CBaseData* d : project->Tasks) all.Append(d);
        project->Links.RemoveLinksBetween(all);
    });
}

TEST(RowOperationsWindow, LinksFromTheRibbonSummariesPerPlaceAndASplitFloorAreOneStepEach) {
    Screen screen(1600, 1000);
    Program lumora(screen, "row-operations");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(file);
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    ASSERT_TRUE(SavedLinks(file).empty());
    const std::vector<std::wstring> flat = SavedRoots(file);
    ASSERT_EQ(flat.size(), 18u);
    int steps = lumora.State().undo;

    // --- Three task rows on three floors linked finish to start ---
    PartInfo tasks = lumora.Part(0);
    ASSERT_EQ(tasks.type, 1);
    const int x = ColumnX(tasks, 14);
    ASSERT_GT(x, 0);
    lumora.Click({x, lumora.RowOf(L"Formwork A1").MidY()});
    lumora.Key("Escape");
    lumora.ClickWith("Control_L", {x, lumora.RowOf(L"Reinforcement A2").MidY()});
    lumora.ClickWith("Control_L", {x, lumora.RowOf(L"Concrete A3").MidY()});
    lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());
    const RibbonElement link = lumora.RibbonButton(33174);
    ASSERT_TRUE(link.enabled);
    lumora.Click(link.rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Screenshot("row-operations-linked");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedLinks(file), (std::vector<std::wstring>{L"Formwork A1>Reinforcement A2:2",
                                                          L"Reinforcement A2>Concrete A3:2"}));
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(SavedLinks(file).empty()) << "one Ctrl+Z takes both links";

    // --- One summary per place from the place table's cell menu ---
    int placePart = -1;
    for (const PartInfo& p : lumora.Parts())
        if (p.type == 7) placePart = p.index;
    ASSERT_GE(placePart, 0) << "the place table";
    PartInfo places = lumora.Part(placePart);
    ASSERT_GE(places.rows.size(), 8u);
    const int px = ColumnX(places, 14) > 0 ? ColumnX(places, 14) : places.columns.back().x + 10;
    lumora.Click({px, places.rows[1].MidY()});
    lumora.Key("Escape");
    lumora.Click({px, places.rows[1].MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("row-operations-place-menu");
    lumora.Key("t");
    lumora.Key("s");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Screenshot("row-operations-summaries");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedRoots(file), (std::vector<std::wstring>{L"Building A>Floor 1:3", L"Building A>Floor 2:3",
                                                          L"Building A>Floor 3:3", L"Building B>Floor 1:3",
                                                          L"Building B>Floor 2:3", L"Building B>Floor 3:3"}));
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedRoots(file), flat) << "one Ctrl+Z gives the outline back";

    // --- Floor A1 split into three, its tasks with it ---
    places = lumora.Part(placePart);
    int floorRow = -1;
    for (size_t r = 0; r < places.rows.size(); ++r)
        if (places.rows[r].name.find(L"Floor 1") != std::wstring::npos && floorRow < 0) floorRow = static_cast<int>(r);
    ASSERT_GE(floorRow, 0);
    lumora.Click({px, places.rows[static_cast<size_t>(floorRow)].MidY()});
    lumora.Key("Escape");
    lumora.Click({px, places.rows[static_cast<size_t>(floorRow)].MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("t");
    lumora.Key("p");
    ASSERT_TRUE(lumora.WaitForWindow("CFilterValueDlg")) << "the number of parts is asked";
    lumora.Key("ctrl+a");
    lumora.Type("3");
    lumora.Screenshot("row-operations-split-question");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Screenshot("row-operations-split");
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        int parts = 0;
        CPlace* floor = nullptr;
        for (CBaseData* d : doc->GetPlaceArray())
            if (static_cast<CPlace*>(d)->Code == L"A1") floor = static_cast<CPlace*>(d);
        ASSERT_TRUE(floor);
        for (CBaseHier* h = floor->FirstChild; h; h = h->NextSibling()) ++parts;
        EXPECT_EQ(parts, 3);
        for (const wchar_t* name : {L"Formwork A1", L"Reinforcement A1", L"Concrete A1"}) {
            CTask* t = TaskNamed(*doc, name);
            ASSERT_TRUE(t) << name;
            int subs = 0;
            t->ForEachChild([&](CTask* s) {
                ++subs;
                EXPECT_NEAR(s->Plan.Amount, 100.0 / 3, 1e-6) << name;
            });
            EXPECT_EQ(subs, 3) << name;
        }
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedRoots(file), flat) << "one Ctrl+Z gives the tasks back";
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetPlaceArray().GetSize(), 8) << "and the places";
    }
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
