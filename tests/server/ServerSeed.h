// What the open and save tests share: a message host that answers from a
// script, and the planning data of the seeded project 7.
#pragma once

#include <string>
#include <vector>

#include "ServerFixture.h"
#include "platform/Messages.h"

namespace lumora::test {

// Notes every message; answers the questions from a script, else their
// default button.
class ScriptHost : public IMessageHost {
public:
    MessageReply Show(const MessageRequest& request) override {
        texts.push_back(request.text);
        MessageReply r;
        r.button = answers.empty() ? DefaultButton(request.type) : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return r;
    }
    bool IsCtrlDown() override { return ctrl; }
    std::wstring All() const {
        std::wstring s;
        for (const std::wstring& t : texts) s += t + L"\n";
        return s;
    }
    std::vector<std::wstring> texts;
    std::vector<int> answers;
    bool ctrl = false;
};

// The planning data of project 7: locations with a shared first segment
// and blanks around ">", three of equal order, the root location; a
// component rated by the hour; a schedule task on the root location and
// two others, with assemblies.
inline void SeedHarbourPlanning(CPgConnection& admin) {
    admin.Exec("INSERT INTO qumo.locations (project_id, position, name, memo, order_no) VALUES "
               "(7, 1, 'House A>Floor 1', 'first', 1), (7, 2, 'House A > Floor 2 ', '', 2), "
               "(7, 3, 'Site', '', 0), (7, 4, 'A', '', 5), (7, 5, 'B', '', 5), (7, 6, 'C', '', 5), "
               "(7, 7, 'house a>floor 1', 'again', 9)");
    admin.Exec("INSERT INTO qumo.resources VALUES (7, 1, 'R-1', ' Carpenter ', 0, 0, 0)");
    admin.Exec("INSERT INTO qumo.task_components (project_id, identifier, position, code, name, memo, unit, rate_unit, "
               "capacity) VALUES (7, 'TC-1', 1, ' W10 ', 'Walls', 'memo', ' m2 ', 'HOUR', 5), "
               "(7, 'TC-2', 2, 'R20', 'Roof', '', 'm2', 'hour', 5)");
    admin.Exec("INSERT INTO qumo.component_resources VALUES (7, 'SCHEDULING', 'TC-1', 1, 'RR-1', 'Carpenter', 1, 100, "
               "0.25)");
    admin.Exec("INSERT INTO qumo.schedule_tasks (project_id, position, component_identifier, schedule_identifier, hours, "
               "duration_hours) VALUES (7, 1, 'TC-1', 'S-1', 40, 16), (7, 2, 'TC-2', 'S-2', 0, 8)");
    admin.Exec("INSERT INTO qumo.location_entries (schedule_task_id, position, location, hours, quantity_amount, "
               "quantity_unit) SELECT id, 1, 'Site', 8, 2, 'm2' FROM qumo.schedule_tasks WHERE position = 1 "
               "UNION ALL SELECT id, 2, 'House A>Floor 2', 16, 10, 'm2' FROM qumo.schedule_tasks WHERE position = 1 "
               "UNION ALL SELECT id, 3, 'House A>Floor 1 ', 24, 12, 'm2' FROM qumo.schedule_tasks WHERE position = 1");
    admin.Exec("INSERT INTO qumo.entry_hours SELECT id, 1, 'RR-1', 6 FROM qumo.location_entries WHERE position = 1");
    admin.Exec("INSERT INTO qumo.assemblies (entry_id, position, component_identifier, id1, id2, hours_per_unit, "
               "resource_code, resource_name, quantity_amount, quantity_unit) SELECT id, 1, 'A-' || position, 'i1', "
               "'i2', 0.5, 'RT', 'Mason', 4, 'pcs' FROM qumo.location_entries WHERE position > 1");
}

}  // namespace lumora::test
