// New documents made by the running program from the base document in its
// common folder.
#include <filesystem>
#include <ostream>

#include "AppFixture.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

template <class T>
void AddNamed(CHierArray& list, const std::wstring& name) {
    auto* e = static_cast<T*>(list.NewElement());
    e->Name = name;
    list.Insert(e, nullptr, nullptr, false);
}

// A base whose every copied part differs from what a document starts with.
void WriteBase(const std::wstring& path) {
    std::filesystem::create_directories(PathOf(path).parent_path());
    CVexoDoc base;
    base.OnNewDocument();
    base.CreateDefaultProject();
    base.InitFieldDefs();
    CProject& p = *base.GetProject(0);
    p.DefaultTask.Name = L"Base work";
    p.DefaultTask.Plan.Dur = 4 * 28800;
    p.SummaryTask.Name = L"Base summary";
    AddNamed<CTaskPool>(base.TaskPools(), L"Formwork");
    AddNamed<CTaskPool>(base.TaskPools(), L"Rebar");
    AddNamed<CResourcePool>(base.ResourcePools(), L"Carpenters");
    base.Calendars().GetCalendar(0)->Name = L"Site week";
    base.TaskPools().InitValueLists();
    base.TaskPools().ValueLists[3] = {L"North", L"South"};
    base.SaveToPath(path, nullptr);
    CVexoLockList::Instance().Release(path);
}

struct Seen {
    std::wstring defaultTask, summaryTask, firstCalendar;
    int64_t defaultDur = 0;
    int taskPools = 0, resources = 0, calendars = 0;
    std::vector<std::wstring> poolNames, list3;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
    *os << ToUtf8(s.defaultTask) << " (" << s.defaultDur << ") / " << ToUtf8(s.summaryTask) << ", " << s.taskPools
        << " task pools, " << s.resources << " resources, " << s.calendars << " calendars (" << ToUtf8(s.firstCalendar)
        << "), " << s.list3.size() << " values";
}

Seen SeenIn(CVexoDoc& doc) {
    Seen s;
    CProject& p = *doc.GetProject(0);
    s.defaultTask = p.DefaultTask.Name;
    s.defaultDur = p.DefaultTask.Plan.Dur;
    s.summaryTask = p.SummaryTask.Name;
    s.taskPools = doc.TaskPools().GetSize();
    for (int k = 0; k < s.taskPools; ++k) s.poolNames.push_back(static_cast<CTaskPool*>(doc.TaskPools().GetAt(k))->Name);
    s.resources = doc.ResourcePools().GetSize();
    s.calendars = doc.Calendars().GetSize();
    if (s.calendars > 0) s.firstCalendar = doc.Calendars().GetCalendar(0)->Name;
    if (const auto* list = doc.TaskPools().GetValueList(3)) s.list3 = *list;
    return s;
}

TEST(NewDocument, EveryFileNewAndNewWindowEqualsTheBaseOnceAndCtrlAtStartLeavesItOut) {
    Seen fromBase;
    {
        StubApp stub;
        WriteBase(stub.folders.Common() + L"BaseEng_3_5.vxd");
        ASSERT_TRUE(stub.app->InitInstance());
        ASSERT_NE(stub.app->BaseDocument(), nullptr);
        const Seen base = SeenIn(*stub.app->BaseDocument());
        ASSERT_EQ(base.defaultTask, L"Base work") << "the base was read";
        ASSERT_EQ(base.taskPools, 2);
        ASSERT_EQ(base.list3, (std::vector<std::wstring>{L"North", L"South"}));
        ASSERT_EQ(stub.ui.Frames.size(), 1u);
        EXPECT_EQ(SeenIn(*stub.ui.Frames[0]->GetActiveDocument()), base) << "start-up";
        // Two File News in the same frame, then a window of its own: each
        // holds the base's elements once.
        for (int round = 0; round < 2; ++round) {
            stub.app->OnFileNew();
            ASSERT_EQ(stub.ui.Frames.size(), 1u);
            CVexoDoc* doc = stub.ui.Frames[0]->GetActiveDocument();
            EXPECT_EQ(SeenIn(*doc), base) << "File New " << round;
            EXPECT_EQ(doc->GetProject(0)->GetCalendar(), doc->Calendars().GetCalendar(0));
            EXPECT_FALSE(doc->Modified);
        }
        ASSERT_TRUE(stub.app->OnFileNewFrame());
        ASSERT_EQ(stub.ui.Frames.size(), 2u);
        EXPECT_EQ(SeenIn(*stub.ui.Frames[1]->GetActiveDocument()), base) << "New Window";
        fromBase = base;
        stub.app->ExitInstance();
    }

    // Ctrl held while the program starts: the same base file is not read,
    // the document keeps what a document starts with.
    CVexoDoc plain;
    plain.OnNewDocument();
    const Seen defaults = SeenIn(plain);
    ASSERT_NE(defaults, fromBase);
    StubApp stub;
    WriteBase(stub.folders.Common() + L"BaseEng_3_5.vxd");
    stub.messages.ctrlDown = true;
    ASSERT_TRUE(stub.app->InitInstance());
    stub.messages.ctrlDown = false;
    ASSERT_EQ(stub.ui.Frames.size(), 1u);
    EXPECT_EQ(SeenIn(*stub.ui.Frames[0]->GetActiveDocument()), defaults);
    stub.app->OnFileNew();
    EXPECT_EQ(SeenIn(*stub.ui.Frames[0]->GetActiveDocument()), defaults) << "the empty base stays for the run";
    stub.app->ExitInstance();
}

}  // namespace
}  // namespace lumora::test
