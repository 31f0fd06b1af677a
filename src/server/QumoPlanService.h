// The construction plan service of a logged-in session: a project's
// planning data (resources, task components, schedule tasks), the save of
// schedule tasks, the reservation of a project and the time stamps of all
// projects. It lives as long as its session.
#pragma once

#include <string>

#include "server/QumoTypes.h"

namespace lumora {

class CQumoSession;

class CQumoPlanService {
public:
    explicit CQumoPlanService(CQumoSession& session) : m_session(session) {}

    // The project's schedule tasks by location, with the project's time
    // stamp. No value for a project that does not exist.
    QumoCall<QumoScheduleTaskList> GetScheduleTaskListByLocation(const std::wstring& projectId);
    // The task components of a kind ("SCHEDULING"), with their resource
    // rows.
    QumoCall<CQumoList<QumoTaskComponent>> GetTaskComponents(const std::wstring& projectId, const std::wstring& kind);
    QumoCall<CQumoList<QumoResource>> GetResources(const std::wstring& projectId);
    // Saves the list's schedule tasks; the list names the time stamp of the
    // copy it was made from. The value is the project's new time stamp.
    // Refused unless the session holds the project's reservation and the
    // stamp is the project's.
    QumoCall<std::wstring> SaveScheduleTaskList(const std::wstring& projectId, const QumoScheduleTaskList& list);
    // Takes the project's reservation for the session's holder name; the
    // value is the time of the reservation. Refused while another role
    // holds it.
    QumoCall<std::wstring> Reserve(const std::wstring& projectId);
    // Ends the session's reservation of the project. Refused when another
    // role holds it.
    QumoCall<bool> Release(const std::wstring& projectId);
    // Every project's id and time stamp.
    QumoCall<CQumoList<QumoProjectState>> GetProjectStateList();

private:
    CQumoSession& m_session;
};

}  // namespace lumora
