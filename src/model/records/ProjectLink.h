// A collection's project as the layers above name it (CProject) and as the
// records see it (CProjectRecord, the project's base). Both are kept when
// the link is made, where the project's class is known, so that the records
// reach the project without a conversion: the run asks for it on every
// work-time step (CBaseData::GetCalendar).
#pragma once

#include <cstddef>

namespace lumora {

class CProject;
class CProjectRecord;

class CProjectLink {
public:
    CProjectLink() = default;
    CProjectLink(std::nullptr_t) {}
    template <class Project>
    CProjectLink(Project* project) : m_project(project), m_record(project) {}

    operator CProject*() const { return m_project; }
    CProject* operator->() const { return m_project; }
    CProjectRecord* Record() const { return m_record; }

private:
    CProject* m_project = nullptr;
    CProjectRecord* m_record = nullptr;
};

}  // namespace lumora
