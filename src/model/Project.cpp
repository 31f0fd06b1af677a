#include "model/Project.h"

#include <initializer_list>

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CProject, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CProjectArray, CHierArray)

CProject::CProject() {
    Actuals.Project = this;
    Places.Project = this;
    for (CBaseArray* list : std::initializer_list<CBaseArray*>{&Tasks, &Links, &Assignments, &Efforts, &WeekTasks, &Supplies,
                                                             &Targets, &Targets.TaskItems, &Targets.ResItems}) {
        list->Project = this;
    }
    SummaryTask.pArray = &Tasks;
    SummaryTask.IsProjectSummary = 1;
}

CProject::~CProject() = default;

int CProject::GetTypeCode(std::wstring* name) {
    if (name) *name = L"Proj";
    return DataType::Project;
}

int CProject::GetFieldText(int field, std::wstring& text) {
    switch (field) {
        case 13: text = Code; return 1;
        case 14: text = Name; return 1;
        default: return CBaseHier::GetFieldText(field, text);
    }
}

CProjectArray::CProjectArray() { TypeName = L"Proj"; }

CBaseData* CProjectArray::NewElement() {
    auto* p = new CProject;
    p->pArray = this;
    return p;
}

}  // namespace lumora
