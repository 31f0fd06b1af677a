// The project list, the planning data and the stored image as the client
// reads them from the server's tables, and a save read back.
#include <gtest/gtest.h>

#include <sstream>

#include "ServerFixture.h"
#include "server/OpenQumo.h"
#include "server/QumoPlanService.h"

namespace lumora::test {
namespace {

class PlanServiceTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (HasFatalFailure()) return;
        AddProject(3, "Harbour", "2025-01-02 03:04:05");
        Admin("UPDATE qumo.projects SET state = 'ReadOnly' WHERE id = 3");
        Admin("INSERT INTO qumo.projects (id, name, status) VALUES (4, 'Elsewhere', 'PLANNING')");
        Admin("INSERT INTO qumo.locations (project_id, position, first_text, name, memo, order_no) VALUES "
              "(3, 1, 'x', 'House A > Floor 1 ', 'by the gate', 2), (3, 2, '', 'Site', '', NULL)");
        Admin("INSERT INTO qumo.resources VALUES (3, 1, 'R-1', ' Carpenter ', 4, 5, 1.5)");
        Admin("INSERT INTO qumo.task_components (project_id, identifier, position, code, name, memo, unit, rate_unit, "
              "capacity, modified) VALUES (3, 'TC-1', 1, 'C10', 'Walls', 'memo', 'm2', 'HOUR', 5, "
              "'2024-11-12 13:14:15'), (3, 'TC-2', 2, 'C20', 'Roof', '', 'm2', NULL, 0, NULL)");
        Admin("INSERT INTO qumo.component_resources VALUES (3, 'SCHEDULING', 'TC-1', 1, 'RR-1', 'Carpenter', 1, 2, "
              "0.25), (3, 'SCHEDULING', 'TC-1', 2, 'RR-2', 'Helper', 3, 4, 0.5)");
        Admin("INSERT INTO qumo.schedule_tasks (project_id, position, component_identifier, schedule_identifier, "
              "start_at, finish_at, hours, duration_hours) VALUES (3, 1, 'TC-1', 'S-1', '2025-02-03 07:00:00', NULL, "
              "40, 16), (3, 2, NULL, 'S-2', NULL, NULL, 0, 0)");
        Admin("INSERT INTO qumo.location_entries (schedule_task_id, position, location, hours, quantity_amount, "
              "quantity_unit) SELECT id, 1, 'House A>Floor 1', 24, 12.5, 'm2' FROM qumo.schedule_tasks WHERE "
              "position = 1 UNION ALL SELECT id, 2, 'Site', 16, NULL, '' FROM qumo.schedule_tasks WHERE position = 1");
        Admin("INSERT INTO qumo.entry_hours SELECT id, 1, 'RR-1', 6 FROM qumo.location_entries WHERE position = 2");
        Admin("INSERT INTO qumo.assemblies (entry_id, position, component_identifier, id1, id2, hours_per_unit, "
              "resource_code, resource_name, resource_class, has_space, space, space_group, note, summing, has_cost, "
              "unit_cost, currency, quantity_amount, quantity_unit) SELECT id, 1, 'A-1', 'i1', 'i2', 0.5, 'RT', "
              "'Mason', 'K', true, 'S1', 'G1', 'a note', true, true, 12.25, 'EUR', 3, 'pcs' "
              "FROM qumo.location_entries WHERE position = 1");
        Admin("INSERT INTO qumo.assembly_properties SELECT id, 1, 'UserDefined', 'U1' FROM qumo.assemblies "
              "UNION ALL SELECT id, 2, 'UserDefined', 'U2' FROM qumo.assemblies");
        Admin("INSERT INTO qumo.external_data (object_type, object_id, data_type, name, data, stamp) VALUES "
              "('PROJECT', '3', 'OTHER', 'x', 'y', '2025-01-01 00:00:00'), "
              "('PROJECT', '3', 'QUMO_PLANNER_SCHEDULE', 'Qumo Planner', 'QUJD', '2025-01-02 03:04:05')");
        ASSERT_FALSE(RunQumoLogin(session, PlannerA()).Failed());
        service = session->GetPlanService();
        ASSERT_TRUE(service);
    }
    void TearDown() override { EndQumoLogin(session); }

    std::unique_ptr<CQumoSession> session;
    CQumoPlanService* service = nullptr;
};

std::wstring Opt(const std::optional<double>& v) { return v ? Format(L"%g", *v) : L"none"; }

// Everything of a schedule task list, as text.
std::wstring Dump(const QumoScheduleTaskList& list) {
    std::wostringstream s;
    s << L"stamp " << list.TimeStamp << L"\n";
    for (const QumoScheduleTask& t : list.Tasks) {
        if (t.Component) {
            const QumoTaskComponent& c = *t.Component;
            s << L"component " << c.Identifier << L" " << c.Kind << L" " << c.Text.Code << L"/" << c.Text.Name << L" "
              << c.Unit << L" " << c.RateUnit.value_or(L"none") << L" " << c.Capacity << L" [" << c.Modified << L"]";
            for (const QumoResourceRow& r : c.ResourceRows)
                s << L" row " << r.Identifier << L" " << r.Code << L" " << r.Number1 << L" " << r.Number2 << L" "
                  << r.Amount;
            s << L"\n";
        } else {
            s << L"no component\n";
        }
        if (!t.Schedule) continue;
        const QumoTaskSchedule& sc = *t.Schedule;
        s << L"schedule " << sc.Identifier << L" [" << sc.Start << L"] [" << sc.Finish << L"] " << sc.Hours << L" h "
          << sc.DurationHours << L" dur\n";
        for (const QumoLocationEntry& e : sc.Locations) {
            s << L" at " << e.Location << L" " << e.Hours << L" " << Opt(e.Quantity.Amount) << L" " << e.Quantity.Unit;
            for (const QumoHourRow& h : e.HourRows) s << L" hours " << h.AssignmentIdentifier << L"=" << h.Hours;
            s << L"\n";
            for (const QumoAssembly& a : e.Assemblies) {
                const QumoAssemblyComponent& c = a.Component;
                s << L"  assembly " << c.Identifier << L" " << c.Kind << L" " << c.Id1 << L" " << c.Id2 << L" "
                  << Opt(c.HoursPerUnit) << L" " << c.ResourceType.Code << L"/" << c.ResourceType.Name << L"/"
                  << c.ResourceType.Class << L" class " << (c.ComponentClass ? L"yes" : L"none") << L" space "
                  << (c.Space ? c.Space->Space + L"/" + c.Space->Group : L"none") << L" note "
                  << c.Note.value_or(L"none") << L" sum " << c.Summing << L" cost "
                  << (c.Cost ? Opt(c.Cost->UnitCost) + L" " + c.Cost->Currency : L"none");
                for (const QumoProperty& p : c.Properties) s << L" " << p.Name << L"=" << p.Value;
                s << L" qty " << Opt(a.Schedule.Quantity.Amount) << L" " << a.Schedule.Quantity.Unit << L"\n";
            }
        }
    }
    return s.str();
}

TEST_F(PlanServiceTest, TheProjectListAndThePlanningDataComeAsTheServerHoldsThem) {
    const auto projects = session->GetProjectList(L"SCHEDULETASKSREADY");
    ASSERT_TRUE(projects.Value);
    ASSERT_EQ(projects.Value->Count(), 1) << "the other status is left out";
    const QumoProjectEntry& p = *projects.Value->Item(1);
    EXPECT_EQ(p.Identifier, L"3");
    ASSERT_TRUE(p.Detail);
    EXPECT_EQ(p.Detail->First + L"|" + p.Detail->Second + L"|" + p.Detail->Name + L"|" + p.Detail->Fourth,
              L"C3|D|Harbour|2024-12-31T08:00:00");
    EXPECT_EQ(p.Group + L"|" + p.RootLocation + L"|" + p.State, L"Harbour|Site|ReadOnly");
    ASSERT_TRUE(p.Reservation);
    EXPECT_EQ(p.Reservation->Holder, L"");
    EXPECT_EQ(session->GetProjectList(L"").Value->Count(), 2);
    EXPECT_EQ(session->GetProjectList(L"").Value->Item(3), nullptr);
    EXPECT_EQ(session->GetProjectList(L"").Value->Item(0), nullptr);

    const auto locations = session->GetProjectLocations(L"3");
    ASSERT_TRUE(locations.Value);
    ASSERT_EQ(locations.Value->Count(), 2);
    EXPECT_EQ(locations.Value->Item(1)->Name, L"House A > Floor 1 ");
    EXPECT_EQ(locations.Value->Item(1)->Order, 2);
    EXPECT_EQ(locations.Value->Item(1)->Memo, L"by the gate");
    EXPECT_FALSE(locations.Value->Item(2)->Order);

    const auto resources = service->GetResources(L"3");
    ASSERT_TRUE(resources.Value);
    ASSERT_EQ(resources.Value->Count(), 1);
    EXPECT_EQ(resources.Value->Item(1)->Name, L" Carpenter ");
    EXPECT_EQ(resources.Value->Item(1)->Amount, 1.5);

    const auto components = service->GetTaskComponents(L"3", L"SCHEDULING");
    ASSERT_TRUE(components.Value);
    ASSERT_EQ(components.Value->Count(), 2);
    EXPECT_EQ(components.Value->Item(1)->ResourceRows.Count(), 2);
    EXPECT_EQ(components.Value->Item(1)->RateUnit, std::wstring(L"HOUR"));
    EXPECT_FALSE(components.Value->Item(2)->RateUnit);
    EXPECT_EQ(service->GetTaskComponents(L"3", L"OTHER").Value->Count(), 0);

    const auto tasks = service->GetScheduleTaskListByLocation(L"3");
    ASSERT_TRUE(tasks.Value) << ToUtf8(tasks.Message);
    EXPECT_EQ(Dump(*tasks.Value),
              L"stamp 2025-01-02T03:04:05\n"
              L"component TC-1 SCHEDULING C10/Walls m2 HOUR 5 [2024-11-12T13:14:15] row RR-1 Carpenter 1 2 0.25 "
              L"row RR-2 Helper 3 4 0.5\n"
              L"schedule S-1 [2025-02-03T07:00:00] [] 40 h 16 dur\n"
              L" at House A>Floor 1 24 12.5 m2\n"
              L"  assembly A-1 COMPONENT i1 i2 0.5 RT/Mason/K class none space S1/G1 note a note sum 1 cost 12.25 EUR "
              L"UserDefined=U1 UserDefined=U2 qty 3 pcs\n"
              L" at Site 16 none  hours RR-1=6\n"
              L"no component\n"
              L"schedule S-2 [] [] 0 h 0 dur\n");
    EXPECT_FALSE(service->GetScheduleTaskListByLocation(L"99").Value);

    const auto items = session->GetExternalDataList(L"PROJECT", L"3");
    ASSERT_TRUE(items.Value);
    ASSERT_EQ(items.Value->Count(), 2);
    EXPECT_EQ(items.Value->Item(2)->DataType, L"QUMO_PLANNER_SCHEDULE");
    const auto image = session->GetExternalData(L"PROJECT", L"3", L"QUMO_PLANNER_SCHEDULE");
    ASSERT_TRUE(image.Value);
    EXPECT_EQ(image.Value->TimeStamp + L" " + image.Value->Data, L"2025-01-02T03:04:05 QUJD");
    EXPECT_FALSE(session->GetExternalData(L"PROJECT", L"3", L"NONE").Value);
}

TEST_F(PlanServiceTest, ASavedListReplacesTheTaskOfItsComponentAndComesBackWithTheNewStamp) {
    ASSERT_FALSE(service->Reserve(L"3").Refused());
    QumoScheduleTaskList list;
    list.TimeStamp = L"2025-01-02T03:04:05";
    QumoScheduleTask task;
    task.Component = QumoTaskComponent();
    task.Component->Identifier = L"TC-1";
    task.Component->Text.Name = L"Walls \"outer\"\n";
    task.Component->Capacity = 0.1;
    QumoTaskSchedule schedule;
    schedule.Identifier = L"TC-1";
    schedule.Start = L"2025-03-01T07:00:00";
    schedule.Hours = 12.5;
    schedule.DurationDays = 10.0;
    QumoLocationEntry entry;
    entry.Location = L"House A>Floor 1";
    QumoAssembly assembly;
    assembly.Component.Identifier = L"A-9";
    assembly.Component.Id1 = L"x1";
    assembly.Schedule.Identifier = L"A-9";
    assembly.Schedule.Finish = L"2025-03-05T15:00:00";
    entry.Assemblies.Add(assembly);
    schedule.Locations.Add(entry);
    task.Schedule = schedule;
    list.Tasks.Add(task);

    const QumoCall<std::wstring> saved = service->SaveScheduleTaskList(L"3", list);
    ASSERT_TRUE(saved.Value) << ToUtf8(saved.Message);
    EXPECT_GT(*saved.Value, list.TimeStamp);
    const auto back = service->GetScheduleTaskListByLocation(L"3");
    ASSERT_TRUE(back.Value);
    EXPECT_EQ(back.Value->TimeStamp, *saved.Value);
    EXPECT_EQ(Dump(*back.Value),
              L"stamp " + *saved.Value +
                  L"\n"
                  L"component TC-1 SCHEDULING C10/Walls \"outer\"\n m2 HOUR 0.1 [2024-11-12T13:14:15] row RR-1 "
                  L"Carpenter 1 2 0.25 row RR-2 Helper 3 4 0.5\n"
                  L"schedule TC-1 [2025-03-01T07:00:00] [] 12.5 h 80 dur\n"
                  L" at House A>Floor 1 0 none \n"
                  L"  assembly A-9 COMPONENT x1  none // class none space none note none sum 0 cost none qty none \n"
                  L"no component\n"
                  L"schedule S-2 [] [] 0 h 0 dur\n");
    EXPECT_EQ(AdminText("SELECT saved_by || ' ' || saved_by_name || ' ' || to_char(from_stamp, 'HH24:MI:SS') "
                        "FROM qumo.saved_versions"),
              L"planner_a planner_a 03:04:05");

    // The stored image carries the project's new stamp.
    const QumoCall<std::wstring> image =
        session->SaveExternalData(L"PROJECT", L"3", L"Qumo Planner", L"QUMO_PLANNER_SCHEDULE", L"TmV3");
    ASSERT_TRUE(image.Value) << ToUtf8(image.Message);
    EXPECT_EQ(*image.Value, *saved.Value);
    const auto stored = session->GetExternalData(L"PROJECT", L"3", L"QUMO_PLANNER_SCHEDULE");
    EXPECT_EQ(stored.Value->TimeStamp + L" " + stored.Value->Data, *saved.Value + L" TmV3");
    EXPECT_EQ(session->GetExternalDataList(L"PROJECT", L"3").Value->Item(2)->DataType, L"QUMO_PLANNER_SCHEDULE")
        << "a record keeps its place in the list";
}

}  // namespace
}  // namespace lumora::test
