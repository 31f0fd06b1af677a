// What a load leaves linked, whichever pass reads the projects: the
// assignments on their resources with the resources' lists and totals, the
// tasks on their places and in their pools, and the links that close a loop
// refused once with the message of the first run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "DocumentFixture.h"
#include "platform/Resources.h"
#include "DocumentImage.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

// A task of the fixture and the codes that name its place, pool and
// resource.
struct TaskRow {
    const wchar_t* name;
    const wchar_t* place;
    const wchar_t* pool;
    const wchar_t* resource;
    double hours;
};

constexpr TaskRow kRows[] = {
    {L"Dig", L"A", L"EW", L"R1", 8},
    {L"Pour", L"A", L"CON", L"R2", 16},
    {L"Cure", L"B", L"CON", L"R2", 4},
    {L"Strip", L"B", L"", L"R1", 2},
};

enum class Pass { File, Memory, UndoImage };

struct Case {
    const char* name;
    Pass pass;
    bool autoCalc;
    bool loop;
};

class DocumentLoadRelinkTest : public DocumentTest, public ::testing::WithParamInterface<Case> {
protected:
    // Two places, two resources and two pools; the tasks of kRows, the two
    // on each place chained, linked Dig -> Cure -> Strip, and with `loop`
    // also Strip -> Dig, stored as it stands.
    static void Build(CVexoDoc& doc, bool loop) {
        CProject* p = doc.GetProject(0);
        std::vector<CPlace*> places;
        for (const wchar_t* code : {L"A", L"B"}) {
            auto* pl = static_cast<CPlace*>(doc.GetPlaceArray().NewElement());
            pl->Code = code;
            pl->Name = code;
            doc.GetPlaceArray().Add(pl);
            places.push_back(pl);
        }
        for (const wchar_t* code : {L"EW", L"CON"}) {
            auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
            pool->Code = code;
            pool->Name = code;
            pool->OutlineNumber = code == std::wstring(L"EW") ? L"1" : L"2";
            doc.TaskPools().Add(pool);
        }
        for (const wchar_t* code : {L"R1", L"R2"}) {
            auto* r = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
            r->Code = code;
            r->Name = code;
            doc.ResourcePools().Add(r);
        }
        std::vector<CTask*> tasks;
        TimeValue start = 1700000000;
        for (const TaskRow& row : kRows) {
            auto* t = static_cast<CTask*>(p->Tasks.NewElement());
            t->Name = row.name;
            t->Code = row.pool;
            t->Plan.Start = start;
            t->Plan.Finish = start + 86400;
            start += 86400;
            p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
            t->SetPlace(places[row.place == std::wstring(L"A") ? 0 : 1], false);
            auto* a = static_cast<CRes*>(p->Assignments.NewElement());
            a->Code = row.resource;
            a->Name = row.name;
            a->Plan.Hour = row.hours;
            a->Plan.Start = t->Plan.Start;
            a->Plan.Finish = t->Plan.Finish;
            p->Assignments.Add(a);
            t->AttachAssignment(a);
            tasks.push_back(t);
        }
        tasks[0]->SetPlaceSucc(tasks[1], false);
        tasks[1]->SetPlacePred(tasks[0]);
        tasks[2]->SetPlaceSucc(tasks[3], false);
        tasks[3]->SetPlacePred(tasks[2]);
        auto link = [&](CTask* pred, CTask* succ) {
            auto* l = static_cast<CLink*>(p->Links.NewElement());
            l->Pred = pred;
            l->Succ = succ;
            l->Type = LinkType::FinishStart;
            // Added as a file may hold it, loop or not.
            p->Links.Add(l);
        };
        link(tasks[0], tasks[2]);
        link(tasks[2], tasks[3]);
        if (loop) link(tasks[3], tasks[0]);
        p->BuildTaskLinks(nullptr);
    }

    static const TaskRow* RowOf(const CTask* t) {
        for (const TaskRow& row : kRows) {
            if (t->Name == row.name) return &row;
        }
        return nullptr;
    }

    static void ExpectRelinked(CVexoDoc& doc) {
        CProject* p = doc.GetProject(0);
        ASSERT_EQ(p->Tasks.GetSize(), static_cast<int>(std::size(kRows)));
        // Places and pools.
        for (CBaseData* d : p->Tasks) {
            auto* t = static_cast<CTask*>(d);
            const TaskRow* row = RowOf(t);
            ASSERT_NE(row, nullptr);
            CPlace* place = t->GetPlace();
            ASSERT_NE(place, nullptr) << row->name;
            EXPECT_EQ(place->Code, row->place);
            EXPECT_EQ(std::count(place->TaskList.begin(), place->TaskList.end(), t), 1) << row->name;
            if (*row->pool) {
                ASSERT_NE(t->TaskPool, nullptr) << row->name;
                EXPECT_EQ(t->TaskPool->Code, row->pool);
                EXPECT_EQ(std::count(t->TaskPool->Tasks.begin(), t->TaskPool->Tasks.end(), t), 1) << row->name;
            } else {
                EXPECT_EQ(t->TaskPool, nullptr) << row->name;
            }
        }
        int listed = 0;
        for (CBaseData* d : doc.GetPlaceArray()) listed += static_cast<CPlace*>(d)->TaskList.GetSize();
        EXPECT_EQ(listed, p->Tasks.GetSize());
        // Resources: each assignment once on the resource of its code, and
        // the resource's hours their sum.
        for (CBaseData* d : doc.ResourcePools()) {
            auto* r = static_cast<CResourcePool*>(d);
            double hours = 0;
            int mine = 0;
            for (CBaseData* ad : p->Assignments) {
                auto* a = static_cast<CRes*>(ad);
                if (a->Code != r->Code) continue;
                ++mine;
                hours += a->Plan.Hour;
                EXPECT_EQ(a->Resource, r) << a->Name;
                EXPECT_EQ(std::count(r->Assignments.begin(), r->Assignments.end(), a), 1) << a->Name;
            }
            EXPECT_EQ(r->Assignments.GetSize(), mine) << r->Code;
            EXPECT_DOUBLE_EQ(r->Plan.Hour, hours) << r->Code;
        }
    }

    // The messages of the first run that name refused links.
    int RefusedLinkMessages() const {
        const std::wstring head = LoadResString(622) + L"\n";
        return static_cast<int>(std::count_if(host.shown.begin(), host.shown.end(),
                                              [&](const MessageRequest& m) { return m.text.rfind(head, 0) == 0; }));
    }
};

TEST_P(DocumentLoadRelinkTest, ALoadLeavesEveryReferenceLinkedOnce) {
    const Case& c = GetParam();
    CVexoDoc original;
    Build(original, c.loop);
    const int storedLinks = original.GetProject(0)->Links.GetSize();
    CVexoDoc loaded;
    loaded.AutoCalc = c.autoCalc;
    switch (c.pass) {
        case Pass::File: {
            const std::wstring path = dir.File("relink.vxd");
            ASSERT_TRUE(original.SaveToPath(path, nullptr));
            loaded.PathName = path;
            loaded.LoadFromStorage();
            break;
        }
        case Pass::Memory:
        case Pass::UndoImage: {
            std::vector<uint8_t> image;
            test::SaveImage(original, image);
            // An undo step restores the model without the document's relink.
            ValueGuard<bool> undo(loaded.UndoRestore, c.pass == Pass::UndoImage);
            loaded.LoadFromMemory(image);
            break;
        }
    }
    ASSERT_TRUE(loaded.LoadAccepted);
    ExpectRelinked(loaded);
    // An image of the program's own model gives the place chains back as
    // they stood.
    if (c.pass != Pass::File && !c.loop) {
        auto named = [&](const wchar_t* name) -> CTask* {
            for (CBaseData* d : loaded.GetProject(0)->Tasks)
                if (static_cast<CTask*>(d)->Name == name) return static_cast<CTask*>(d);
            return nullptr;
        };
        for (auto [pred, succ] : {std::pair{L"Dig", L"Pour"}, std::pair{L"Cure", L"Strip"}}) {
            SCOPED_TRACE(ToUtf8(pred));
            ASSERT_TRUE(named(pred) && named(succ));
            EXPECT_EQ(named(pred)->PlaceSucc, named(succ));
            EXPECT_EQ(named(succ)->PlacePred, named(pred));
        }
    }
    // The first run offers the stored links again: a loop loses one link,
    // named in one message; without a loop all stay and nothing is said.
    EXPECT_EQ(loaded.GetProject(0)->Links.GetSize(), storedLinks - (c.loop ? 1 : 0));
    EXPECT_EQ(RefusedLinkMessages(), c.loop ? 1 : 0);
}

const Case kCases[] = {
    {"FileWithRun", Pass::File, true, false},        {"FileWithoutRun", Pass::File, false, false},
    {"FileLoopWithRun", Pass::File, true, true},     {"FileLoopWithoutRun", Pass::File, false, true},
    {"MemoryImage", Pass::Memory, true, false},      {"MemoryImageLoop", Pass::Memory, true, true},
    {"UndoImage", Pass::UndoImage, true, false},     {"UndoImageLoop", Pass::UndoImage, false, true},
};

INSTANTIATE_TEST_SUITE_P(Passes, DocumentLoadRelinkTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::test
