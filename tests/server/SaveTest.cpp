// A server project saved back: the schedule tasks built from tasks and
// efforts, one transaction with the stored image and the new time stamp,
// and the saves the server refuses or loses, which leave its copy as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ServerFixture.h"
#include "ServerSeed.h"
#include "WaitUntil.h"
#include "document/VexoDoc.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Base64.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "server/OpenQumo.h"
#include "server/QumoOpen.h"
#include "server/QumoPlanService.h"
#include "server/QumoSave.h"
#include "server/QumoTime.h"
#include "model/core/Time.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test {
namespace {

// --- The schedule task of a task, without a server ---

struct Built {
    CVexoDoc doc;
    CProject* project = nullptr;
    Built() {
        doc.OnNewDocument();
        doc.ServerRootLocation = L"Site";
        project = doc.GetProject(-1);
    }
    CTask* Task(const wchar_t* name, const wchar_t* id, CTask* parent = nullptr) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Name = name;
        t->SetQumoId(id);
        t->Parent = parent;
        project->Tasks.InsertTask(t, nullptr, nullptr, false, false);
        return t;
    }
    CPlace* Place(const wchar_t* code) {
        CPlaceArray& places = doc.GetPlaceArray();
        auto* p = static_cast<CPlace*>(places.NewElement());
        places.InsertByPath(nullptr, p, code, L'>', false);
        p->SetQumoId(std::wstring(L"L:") + code);
        return p;
    }
    CEffort* Effort(CTask* task, const wchar_t* id, TimeValue start, TimeValue finish) {
        CEffort* e = project->Efforts.CreateElement();
        project->Efforts.AddEffort(e);
        e->AttachToTask(task);
        e->SetQumoId(id);
        e->ID1 = L"one";
        e->ID2 = L"two";
        e->EarlyStart = start;
        e->EarlyFinish = finish;
        task->Efforts.push_back(e);
        return e;
    }
};

std::wstring Entries(const QumoScheduleTask& st) {
    std::wstring s;
    for (const QumoLocationEntry& e : st.Schedule->Locations) {
        s += L"[" + e.Location;
        for (const QumoAssembly& a : e.Assemblies) s += L" " + a.Component.Identifier + L"@" + a.Schedule.Start;
        s += L"]";
    }
    return s;
}

TEST(ScheduleTaskBuild, TasksAndEffortsAsTheServerTakesThem) {
    const TimeValue d1 = TIME::MakeTime(2025, 3, 3, 8), d2 = TIME::MakeTime(2025, 3, 7, 16);
    struct Case {
        const char* name;
        std::function<CTask*(Built&)> make;
        std::wstring component, start, entries;
        double days;
    };
    const std::vector<Case> cases = {
        {"288,000 s are 10 days, on its place, each effort once",
         [&](Built& b) {
             CTask* t = b.Task(L"Walls", L"T1");
             t->Plan.Dur = 288000;
             t->SetPlace(b.Place(L"Hall"), false);
             b.Effort(t, L"E1", d1, d2);
             b.Effort(t, L"E2", d1, d2);
             return t;
         },
         L"T1", L"", L"[L:Hall E1@2025-03-03T08:00:00 E2@2025-03-03T08:00:00]", 10.0},
        {"no place: the root location",
         [&](Built& b) {
             CTask* t = b.Task(L"Roof", L"T2");
             t->Plan.Dur = 2147483647LL + 5;
             return t;
         },
         L"T2", L"", L"[Site]", 2147483647.0 / 28800.0},
        {"a task with sub-tasks keeps its own id",
         [&](Built& b) {
             CTask* t = b.Task(L"Floors", L"T3");
             CTask* s1 = b.Task(L"Floor 1", L"S1", t);
             s1->SetPlace(b.Place(L"F1"), false);
             b.Effort(s1, L"E3", d1, d2);
             CTask* s2 = b.Task(L"Floor 2", L"", t);
             b.Effort(s2, L"E4", 0, 0);
             b.Task(L"Floor 3", L"S3", t);
             b.Effort(t, L"E5", d1, d2);
             t->Plan.Dur = 3 * 28800;
             return t;
         },
         L"T3", L"", L"[L:F1 E3@2025-03-03T08:00:00][Site E4@][Site E5@2025-03-03T08:00:00]", 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built b;
        CTask* task = c.make(b);
        const std::optional<QumoScheduleTask> st = BuildQumoScheduleTask(*task, b.doc, nullptr);
        ASSERT_TRUE(st && st->Component && st->Schedule);
        EXPECT_EQ(st->Component->Identifier, c.component);
        EXPECT_EQ(st->Schedule->Identifier, c.component);
        EXPECT_EQ(st->Component->Kind, L"SCHEDULING");
        EXPECT_EQ(st->Component->Text.Name, task->Name);
        EXPECT_EQ(st->Schedule->Start, FormatQumoTime(task->GetStart(false))) << "the task's own start";
        EXPECT_DOUBLE_EQ(st->Schedule->DurationDays, c.days);
        EXPECT_EQ(Entries(*st), c.entries);
    }
    // A missing date goes out as none at all.
    EXPECT_EQ(FormatQumoTime(0), L"");
    Built b;
    CEffort* e = b.Effort(b.Task(L"X", L"X"), L"E9", 0, 0);
    const QumoAssembly a = BuildQumoAssembly(*e, 0, 0, nullptr);
    EXPECT_EQ(a.Schedule.Start, L"");
    EXPECT_EQ(a.Component.Id1 + L"/" + a.Component.Id2 + L"/" + a.Component.Kind, L"one/two/COMPONENT");
}

// --- Saves against the server ---

class SaveTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (HasFatalFailure()) return;
        SetMessageHost(&host);
        AddProject(7, "Harbour");
        SeedHarbourPlanning(admin);
    }
    void TearDown() override { SetMessageHost(nullptr); }

    std::unique_ptr<CVexoDoc> OpenSeeded(const QumoSettings& s) {
        auto doc = std::make_unique<CVexoDoc>();
        doc->OnNewDocument();
        QumoOpenContext c;
        c.Settings = s;
        const QumoOpenOutcome out = OpenQumoProject(*doc, 7, c);
        EXPECT_TRUE(out.Opened) << ToUtf8(out.Error);
        return doc;
    }
    static CTask* TaskNamed(CVexoDoc& doc, const wchar_t* name) {
        for (CBaseData* d : doc.GetProject(-1)->Tasks)
            if (static_cast<CTask*>(d)->Name == name) return static_cast<CTask*>(d);
        return nullptr;
    }
    // What the server holds of project 7.
    std::wstring ServerState() {
        std::wstring s = AdminText("SELECT to_char(schedule_stamp, 'YYYY-MM-DD\"T\"HH24:MI:SS') FROM qumo.projects WHERE id = 7");
        CPgResult r = Admin(
            "SELECT st.component_identifier || ' ' || st.duration_hours || ' ' || "
            "(SELECT count(*) FROM qumo.location_entries e WHERE e.schedule_task_id = st.id) "
            "FROM qumo.schedule_tasks st WHERE project_id = 7 ORDER BY position");
        for (int i = 0; i < r.Rows(); ++i) s += L"|" + r.Text(i, 0);
        s += L"|image " + AdminText("SELECT md5(coalesce((SELECT data FROM qumo.external_data WHERE object_id = '7'), ''))");
        s += L"|versions " + AdminText("SELECT count(*) FROM qumo.saved_versions WHERE project_id = 7");
        return s;
    }
    QumoSaveContext Context(const QumoSettings& s) {
        QumoSaveContext c;
        c.Settings = s;
        return c;
    }

    ScriptHost host;
};

TEST_F(SaveTest, ASaveWritesTheTasksTheImageAndTheNewStampAndASecondSaveWorks) {
    // The stored image is compared with one made later: both carry the
    // save's time stamp, so the clock stands still.
    struct Pin {
        Pin() { TIME::SetFixedNow(TIME::MakeTime(2025, 6, 2, 9, 0)); }
        ~Pin() { TIME::SetFixedNow(0); }
    } pin;
    auto doc = OpenSeeded(PlannerA());
    CTask* roof = TaskNamed(*doc, L"Roof");
    ASSERT_TRUE(roof);
    roof->SetDuration(CPeriod(3 * 28800), false, false);
    doc->Modified = true;

    const QumoSaveOutcome out = SaveQumoProject(*doc, Context(PlannerA()));
    ASSERT_TRUE(out.Saved) << ToUtf8(out.Error);
    EXPECT_EQ(out.TaskLists, 2) << "Walls, Roof; the sub-tasks go inside Walls";
    EXPECT_NE(out.Report.find(L"Saved Task: R20 Roof"), std::wstring::npos) << ToUtf8(out.Report);
    EXPECT_NE(out.Report.find(L"Saved Task: W10 Walls"), std::wstring::npos) << ToUtf8(out.Report);
    EXPECT_EQ(out.Report.substr(out.Report.size() - 16), L"Save complete!\r\n");
    EXPECT_EQ(AdminText("SELECT duration_hours FROM qumo.schedule_tasks WHERE component_identifier = 'TC-2'"), L"24");
    EXPECT_EQ(AdminText("SELECT count(*) FROM qumo.location_entries e JOIN qumo.schedule_tasks st ON "
                        "st.id = e.schedule_task_id WHERE st.component_identifier = 'TC-1'"),
              L"3")
        << "two floors and the task's own entry";
    // The stored image is the document as it is now.
    std::vector<uint8_t> decoded, now;
    ASSERT_TRUE(DecodeBase64Lenient(AdminText("SELECT data FROM qumo.external_data WHERE object_id = '7' AND "
                                              "data_type = 'QUMO_PLANNER_SCHEDULE'"),
                                    kMaxQumoImageBytes, decoded));
    doc->SaveToMemory(now);
    EXPECT_EQ(decoded, now);
    const std::wstring stamp = AdminText("SELECT to_char(schedule_stamp, 'YYYY-MM-DD\"T\"HH24:MI:SS') FROM qumo.projects WHERE id = 7");
    EXPECT_EQ(out.NewStamp, stamp);
    EXPECT_EQ(doc->ServerTimeStamp, stamp);
    std::wstring property;
    ASSERT_TRUE(doc->PropertyRecord.FindProperty(L"QumoTimeStamp", property));
    EXPECT_EQ(property, stamp);
    EXPECT_FALSE(doc->Modified);
    EXPECT_TRUE(doc->ServerLinked);

    // The next save starts from the stamp the first one gave.
    roof->SetDuration(CPeriod(4 * 28800), false, false);
    const QumoSaveOutcome again = SaveQumoProject(*doc, Context(PlannerA()));
    ASSERT_TRUE(again.Saved) << ToUtf8(again.Error);
    EXPECT_NE(again.NewStamp, out.NewStamp);
    EXPECT_EQ(AdminText("SELECT duration_hours FROM qumo.schedule_tasks WHERE component_identifier = 'TC-2'"), L"32");
    EXPECT_EQ(AdminText("SELECT count(*) FROM qumo.saved_versions WHERE project_id = 7"), L"2");
}

TEST_F(SaveTest, OfTwoSavesAtOnceExactlyOneCommits) {
    auto doc = OpenSeeded(PlannerA());
    const std::wstring opened = doc->ServerTimeStamp;
    // The other client of the same holder saves, from the same copy, while
    // this save is inside its transaction.
    std::thread other;
    QumoCall<std::wstring> otherResult;
    QumoSaveContext c = Context(PlannerA());
    c.AfterTaskList = [&](int sent) {
        if (sent != 1) return;
        other = std::thread([&] {
            std::unique_ptr<CQumoSession> s;
            if (RunQumoLogin(s, PlannerA()).Failed()) return;
            CPgTransaction t(s->Connection());
            QumoScheduleTaskList list;
            list.TimeStamp = opened;
            QumoScheduleTask st;
            st.Component.emplace().Identifier = L"TC-2";
            st.Schedule.emplace().DurationDays = 99;
            list.Tasks.Add(std::move(st));
            otherResult = s->GetPlanService()->SaveScheduleTaskList(L"7", list);
            if (!otherResult.Refused() && !otherResult.Failed()) t.Commit();
            EndQumoLogin(s);
        });
        // It waits on this save's lock of the project.
        WaitUntil([&] {
            return AdminText("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted") != L"0";
        });
        EXPECT_NE(AdminText("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted"), L"0");
    };
    const QumoSaveOutcome out = SaveQumoProject(*doc, c);
    ASSERT_TRUE(other.joinable());
    other.join();
    EXPECT_TRUE(out.Saved) << ToUtf8(out.Error);
    EXPECT_TRUE(otherResult.Refused()) << ToUtf8(otherResult.Message);
    EXPECT_NE(otherResult.Message.find(L"after this copy was opened"), std::wstring::npos);
    EXPECT_EQ(AdminText("SELECT duration_hours FROM qumo.schedule_tasks WHERE component_identifier = 'TC-2'"), L"8")
        << "the server holds the winner's save whole";
    EXPECT_EQ(AdminText("SELECT count(*) FROM qumo.saved_versions WHERE project_id = 7"), L"1");
    EXPECT_EQ(AdminText("SELECT to_char(stamp, 'YYYY-MM-DD\"T\"HH24:MI:SS') FROM qumo.external_data WHERE object_id = '7'"),
              out.NewStamp);
}

TEST_F(SaveTest, AnOldCopyAndANonHolderAreRefusedByTheServer) {
    auto doc = OpenSeeded(PlannerA());
    const std::wstring before = ServerState();
    doc->Modified = true;
    doc->ServerTimeStamp = L"2020-01-01T00:00:00";
    const QumoSaveOutcome out = SaveQumoProject(*doc, Context(PlannerA()));
    EXPECT_FALSE(out.Saved);
    EXPECT_TRUE(out.Refused);
    EXPECT_NE(out.Error.find(L"after this copy was opened"), std::wstring::npos) << ToUtf8(out.Error);
    EXPECT_NE(out.Error.find(L"Walls"), std::wstring::npos) << "the refused task is named: " << ToUtf8(out.Error);
    EXPECT_EQ(out.Report.find(L"Save complete!"), std::wstring::npos);
    EXPECT_TRUE(doc->Modified);
    EXPECT_TRUE(doc->ServerReadOnly) << "the server refused it: the document says so and saves no more";
    EXPECT_EQ(doc->ServerTimeStamp, L"2020-01-01T00:00:00");
    EXPECT_EQ(ServerState(), before);

    // Past every check of the program, straight through the client library.
    std::unique_ptr<CQumoSession> b;
    ASSERT_FALSE(RunQumoLogin(b, PlannerB()).Failed());
    QumoScheduleTaskList list;
    list.TimeStamp = L"2025-01-02T03:04:05";
    QumoScheduleTask st;
    st.Component.emplace().Identifier = L"TC-2";
    st.Schedule.emplace();
    list.Tasks.Add(std::move(st));
    const QumoCall<std::wstring> tasks = b->GetPlanService()->SaveScheduleTaskList(L"7", list);
    EXPECT_TRUE(tasks.Refused()) << ToUtf8(tasks.Message);
    const QumoCall<std::wstring> image =
        b->SaveExternalData(L"PROJECT", L"7", L"Qumo Planner", L"QUMO_PLANNER_SCHEDULE", L"AAAA");
    EXPECT_TRUE(image.Refused()) << ToUtf8(image.Message);
    EndQumoLogin(b);
    EXPECT_EQ(ServerState(), before);
}

TEST_F(SaveTest, AServerKilledMidSaveKeepsItsCopyAndTheDocumentItsChanges) {
    auto doc = OpenSeeded(PlannerA());
    TaskNamed(*doc, L"Roof")->SetDuration(CPeriod(5 * 28800), false, false);
    doc->Modified = true;
    const std::wstring before = ServerState();
    QumoSaveContext c = Context(PlannerA());
    bool killed = false;
    c.AfterTaskList = [&](int sent) {
        if (sent == 2) killed = Server().Control("kill");
    };
    const QumoSaveOutcome out = SaveQumoProject(*doc, c);
    ASSERT_TRUE(killed);
    ASSERT_TRUE(Server().Control("start"));
    admin = CPgConnection::Connect(Server().AdminKeywords());
    ASSERT_TRUE(admin.IsOpen());
    EXPECT_EQ(ServerState(), before);
    EXPECT_FALSE(out.Saved);
    EXPECT_FALSE(out.Error.empty());
    EXPECT_TRUE(doc->ServerLinked);
    EXPECT_TRUE(doc->Modified);
    EXPECT_FALSE(doc->ServerReadOnly) << "nothing was refused: the save can be tried again";
    // And it can.
    const QumoSaveOutcome again = SaveQumoProject(*doc, Context(PlannerA()));
    EXPECT_TRUE(again.Saved) << ToUtf8(again.Error);
    EXPECT_EQ(AdminText("SELECT duration_hours FROM qumo.schedule_tasks WHERE component_identifier = 'TC-2'"), L"40");
}

TEST_F(SaveTest, FileSaveAsksBeforeSendingToAnotherServerOrOverANewerCopy) {
    auto doc = OpenSeeded(PlannerA());
    // The server and the copy it came from: no question.
    host.texts.clear();
    EXPECT_TRUE(QumoFileSaveMaySend(*doc, PlannerA()));
    EXPECT_TRUE(host.texts.empty());
    const std::wstring question = Format(LoadResString(34267), doc->ServerTimeStamp);
    struct Case {
        const char* name;
        std::function<void(CVexoDoc&, QumoSettings&)> change;
    };
    const std::vector<Case> cases = {
        {"another host in the file", [](CVexoDoc& d, QumoSettings&) { d.ServerDatabase = L"db.elsewhere.example"; }},
        {"another login", [](CVexoDoc&, QumoSettings& s) { s = PlannerB(); }},
        {"a newer copy on the server", [](CVexoDoc& d, QumoSettings&) { d.ServerTimeStamp = L"2020-01-01T00:00:00"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = OpenSeeded(PlannerA());
        QumoSettings s = PlannerA();
        c.change(*copy, s);
        host.texts.clear();
        host.answers = {Msg::IdNo};
        EXPECT_FALSE(QumoFileSaveMaySend(*copy, s));
        ASSERT_EQ(host.texts.size(), 1u);
        EXPECT_EQ(host.texts[0], Format(LoadResString(34267), copy->ServerTimeStamp));
        host.answers = {Msg::IdYes};
        EXPECT_TRUE(QumoFileSaveMaySend(*copy, s));
    }
    EXPECT_FALSE(question.empty());
}

}  // namespace
}  // namespace lumora::test
