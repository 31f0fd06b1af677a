// A task's short texts for the user interface: the tooltip of a field and the
// one-line descriptions that lists, pickers and messages ask for by form.
#include <algorithm>
#include <iterator>

#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskFieldEval.h"
#include "model/core/TextUtil.h"
#include "model/records/LabelForm.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// A tooltip: two sibling values of the other blocks, and optionally one
// line per assignment with one of its fields. "\b" frames a value.
struct CommentRow {
    int field;
    const wchar_t* format;
    int first, second;
    const wchar_t* perAssignment;  // null: no lines per assignment
    int assignmentField;
};

constexpr CommentRow kComments[] = {
    {TaskField::PlanAmount, L"Act. amount: %s \n Rem. amount: %s", TaskField::ActAmount, TaskField::RemAmount, nullptr, 0},
    {TaskField::PlanCostAll, L"Act. cost all: %s\n Rem. cost all: %s", TaskField::ActCostAll, TaskField::RemCostAll, nullptr, 0},
    {TaskField::PlanCostTask, L"Act. cost task: %s\n Rem. cost task: %s", TaskField::ActCostTask, TaskField::RemCostTask, nullptr, 0},
    {TaskField::PlanCostSubTask, L"Act. cost subtask: %s\n Rem. cost subtask: %s", TaskField::ActCostSubTask,
     TaskField::RemCostSubTask, nullptr, 0},
    {TaskField::PlanCostRes, L"Act. cost res.: %s\n Rem. cost res.: %s", TaskField::ActCostRes, TaskField::RemCostRes,
     L"\n%s:%s", 29},
    {TaskField::PlanIncomeAll, L"Act. income all: %s\nRem. income all: %s", TaskField::ActIncomeAll, TaskField::RemIncomeAll,
     nullptr, 0},
    {TaskField::PlanIncomeTask, L"Act. income task: %s\nRem. income task: %s", TaskField::ActIncomeTask,
     TaskField::RemIncomeTask, nullptr, 0},
    {TaskField::PlanIncomeRes, L"Act. income res.: %s\nRem. income res.: %s", TaskField::ActIncomeRes,
     TaskField::RemIncomeRes, L"\n%s:%s", 30},
    {TaskField::PlanHour, L"Act. h: \b%s\b \n Rem. h: \b%s\b", TaskField::ActHour, TaskField::RemHour, L" \n%s:\b%s\b", 24},
    {TaskField::ActAmount, L"Plan amount: %s \n Rem. amount: %s", TaskField::PlanAmount, TaskField::RemAmount, nullptr, 0},
    {TaskField::ActCostAll, L"Plan cost all: %s\n Rem. cost all: %s", TaskField::PlanCostAll, TaskField::RemCostAll, nullptr, 0},
    {TaskField::ActCostTask, L"Plan cost task: %s\n Rem. cost task: %s", TaskField::PlanCostTask, TaskField::RemCostTask,
     nullptr, 0},
    {TaskField::ActCostSubTask, L"Plan cost subtask: %s\n Rem. cost subtask: %s", TaskField::PlanCostSubTask,
     TaskField::RemCostSubTask, nullptr, 0},
    {TaskField::ActCostRes, L"Plan cost res.: %s\n Rem. cost res.: %s", TaskField::PlanCostRes, TaskField::RemCostRes,
     L"\n%s:%s", 42},
    {TaskField::ActIncomeAll, L"Plan income all: %s\nRem. income all: %s", TaskField::PlanIncomeAll,
     TaskField::RemIncomeAll, nullptr, 0},
    {TaskField::ActIncomeTask, L"Plan income task: %s\nRem. income task: %s", TaskField::PlanIncomeTask,
     TaskField::RemIncomeTask, nullptr, 0},
    {TaskField::ActIncomeRes, L"Plan income res.: %s\nRem. income res.: %s", TaskField::PlanIncomeRes,
     TaskField::RemIncomeRes, L"\n%s:%s", 43},
    {TaskField::ActHour, L"Plan h: %s \n Rem. h: %s", TaskField::PlanHour, TaskField::RemHour, L" \n%s:%s", 37},
    {TaskField::RemAmount, L"Plan amount: %s \n Act. amount: %s", TaskField::PlanAmount, TaskField::ActAmount, nullptr, 0},
    {TaskField::RemCostAll, L"Plan cost all: %s\n Act. cost all: %s", TaskField::PlanCostAll, TaskField::ActCostAll, nullptr, 0},
    {TaskField::RemCostTask, L"Plan cost task: %s\n Act. cost task: %s", TaskField::PlanCostTask, TaskField::ActCostTask,
     nullptr, 0},
    {TaskField::RemCostSubTask, L"Plan cost subtask: %s\n Act. cost subtask: %s", TaskField::PlanCostSubTask,
     TaskField::ActCostSubTask, nullptr, 0},
    {TaskField::RemCostRes, L"Plan cost res.: %s\n Act. cost res.: %s", TaskField::PlanCostRes, TaskField::ActCostRes,
     L"\n%s:%s", 55},
    {TaskField::RemIncomeAll, L"Plan income all: %s\nAct. income all: %s", TaskField::PlanIncomeAll,
     TaskField::ActIncomeAll, nullptr, 0},
    {TaskField::RemIncomeTask, L"Plan income task: %s\nAct. income task: %s", TaskField::PlanIncomeTask,
     TaskField::ActIncomeTask, nullptr, 0},
    {TaskField::RemIncomeRes, L"Plan income res.: %s\nAct. income res.: %s", TaskField::PlanIncomeRes,
     TaskField::ActIncomeRes, L"\n%s:%s", 56},
    {TaskField::RemHour, L"Plan g: %s\n Act. h: %s", TaskField::PlanHour, TaskField::ActHour, L"\n%s:%s", 50},
};

std::wstring Fill2(const wchar_t* format, const std::wstring& a, const std::wstring& b) {
    return Format(format, a.c_str(), b.c_str());
}

}  // namespace

bool CTask::GetFieldComment(int f, std::wstring& out) {
    out.clear();
    GetFieldText(f, out);
    const auto row = std::find_if(std::begin(kComments), std::end(kComments), [f](const CommentRow& r) { return r.field == f; });
    if (row == std::end(kComments)) {
        CComment comment;
        if (FindComment(f, &comment) >= 0) out = comment.Text;
        return true;
    }
    out = Fill2(row->format, FieldText(row->first), FieldText(row->second));
    if (row->perAssignment) {
        ForEachAssignment([&](CRes* r) { out += Fill2(row->perAssignment, r->Name, r->FieldText(row->assignmentField)); });
    }
    return true;
}

void CTask::GetLabel(std::wstring& out, int form) {
    std::wstring place;
    if (CPlace* p = GetPlace()) place = p->FieldText(14);
    const std::wstring S = L"  ";
    const std::wstring& H = OutlineNumber;
    // Dates carry the weekday while the description is built.
    taskfields::DateFormatOverride weekday(L"%a %d.%m.%y %H:%M");
    auto D = [&] { return FieldText(TaskField::PlanDur); };
    auto ES = [&] { return FieldText(TaskField::EarlyStart); };
    auto EF = [&] { return FieldText(TaskField::EarlyFinish); };
    switch (form) {
        case LabelForm::Full: out = Code + S + Name + S + D() + S + ES() + S + EF(); break;
        case LabelForm::Dated: out = H + S + Name + S + D() + S + ES(); break;
        case LabelForm::PlaceAndStart: out = H + S + Name + S + place + S + ES(); break;
        case LabelForm::Reference: out = H + S + Name + S + place; break;
        case LabelForm::Row: {
            std::wstring from, to;
            CNumber(StartPos.Value).Format(from, 0);
            CNumber(EndPos.Value).Format(to, 0);
            out = H + S + Name + S + D() + S + ES() + S + EF() + S + S + FieldText(TaskField::Resources) + L" " + place +
                  L" " + from + L"-" + to;
            break;
        }
        case LabelForm::NameText: out = Code + S + Name + S + D(); break;
        case LabelForm::CodeName: out = Code + S + Name; break;
        case LabelForm::IdAndPlace: out = QumoId() + S + place; break;
        case LabelForm::IdAndFullPlace:
            out = QumoId();
            if (CPlace* p = GetPlace()) {
                std::wstring full;
                p->GetFullText(full, 0);
                out += S + full;
            }
            break;
        case LabelForm::Listed: {
            out = H + S + Code + S + Name;
            CVexoDocBase* doc = GetDoc();
            CProject* project = OwnerProject(this);
            if (doc && project && doc->Projects().GetSize() > 1) out = Format(L"%d ", project->Id) + out;
            break;
        }
        case LabelForm::Details: {
            out.clear();
            static constexpr int kFields[] = {TaskField::ID,       TaskField::Hier,       TaskField::Code,
                                              TaskField::Name,     TaskField::Resources,  TaskField::PlanAmount,
                                              TaskField::Unit,     TaskField::PlanHour,   TaskField::PlanCostAll,
                                              TaskField::EarlyStart, TaskField::EarlyFinish};
            for (int f : kFields) {
                std::wstring caption;
                if (pArray) pArray->GetFieldName(f, caption);
                out += caption + L" : " + FieldText(f) + L"\r\n";
            }
            break;
        }
        default: return;
    }
    out = Trim(out);
}

void CTask::GetPlaceText(std::wstring& text) {
    text.clear();
    if (CPlace* p = GetPlace()) p->GetLabel(text, 11);
}

}  // namespace lumora
