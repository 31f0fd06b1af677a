// Small services of a project: its view of the collections by data type,
// its notes and the field definitions of its lists.
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

CBaseArray* CProject::GetDataArray(CProject* project, int typeCode, int registerIndex) {
    CProject& p = project ? *project : *this;
    switch (typeCode) {
        case DataType::Task: return &p.Tasks;
        case DataType::Assignment: return &p.Assignments;
        case DataType::Link: return &p.Links;
        case DataType::PeriodValue: return &p.Actuals;
        case DataType::Effort: return &p.Efforts;
        case DataType::CalculationRow: return &p.CalculationRows;
        case DataType::Supply: return &p.Supplies;
        case DataType::TaskPool:
        case DataType::Resource:
        case DataType::Place:
        case DataType::Project:
        case DataType::Calendar:
        case DataType::ProgressRow:
        case DataType::SupplyPool:
        case DataType::TaskRegister:
        case DataType::ResourceRegister:
        case DataType::ProjectRegister:
        case DataType::PlaceRegister: {
            CVexoDocBase* doc = GetDoc() ? GetDoc() : Document;
            return doc ? doc->GetDataArray(typeCode, registerIndex) : nullptr;
        }
        default: return nullptr;
    }
}

void CProject::AddNote(CNote* note) {
    if (note) Notes.Add(note);
}

void CProject::InitFieldDefs() {
    for (CBaseArray* list : std::initializer_list<CBaseArray*>{
             &Tasks, &Assignments, &Links, &Budget, &WeekTasks, &Progress, &Progress.TaskItems, &Progress.ResItems,
             &Efforts, &Actuals, &Supplies, &Notes, &Targets})
        list->InitFieldDefs();
}

}  // namespace lumora
