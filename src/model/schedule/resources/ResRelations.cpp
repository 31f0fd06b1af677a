// Whether an assignment belongs to another element, its display texts, its
// style record and how its dates stand against its target dates.
#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/records/TimeValue.h"
#include "model/calendars/WorkTime.h"
#include "model/core/Globals.h"
#include "model/records/LabelForm.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

bool CRes::MatchesTextFilter(const std::vector<CVexoFieldFilter>& conditions) const {
    constexpr int kTextCondition = 1;
    return PassesFieldFilters(conditions, kTextCondition, Text, kUserFields);
}

bool CRes::IsRelatedTo(int kind, CBaseData* o, int x, int flag) {
    if (!o) return false;
    if (o == this) return true;
    if (IsRegister) {
        // A row stands for one value of the register's text field.
        const int n = pArray ? pArray->GetRegisterIndex() : -1;
        switch (kind) {
            case DataType::Task: {
                auto* t = dynamic_cast<CTask*>(o);
                bool any = false;
                if (t) t->ForEachAssignment([&](CRes* a) { any = any || CompareTextField(*a, n); });
                return any;
            }
            case DataType::Assignment: {
                auto* a = dynamic_cast<CRes*>(o);
                return a && CompareTextField(*a, n);
            }
            default: return false;
        }
    }
    switch (kind) {
        case DataType::Task: {
            if (o == Task) return true;
            auto* t = dynamic_cast<CTask*>(o);
            return MatrixSummaryMode && Task && t && Task->HasAncestor(t);
        }
        case DataType::Assignment: {
            auto* row = dynamic_cast<CRes*>(o);
            return row && row->IsRegister && CompareTextField(*row, x);
        }
        case DataType::TaskPool: return Task && Task->IsRelatedTo(DataType::TaskPool, o, 0, 0);
        case DataType::Resource: {
            auto* r = dynamic_cast<CResourcePool*>(o);
            if (!r) return false;
            // The code names the resource even when the link is empty.
            if (!Code.empty() && EqualsNoCase(Code, r->Code)) return true;
            return Resource && Resource->IsWithin(r);
        }
        case DataType::Place: return Task && Task->IsRelatedTo(DataType::Place, o, 0, 0);
        case DataType::Project: return o == Proj();
        case DataType::TaskRegister: return Task && Task->IsRelatedTo(DataType::TaskRegister, o, x, 0);
        case DataType::Calendar: return o == GetCalendar();
        case DataType::ResourceRegister: {
            auto* row = dynamic_cast<CRes*>(o);
            return row && CompareTextField(*row, x);
        }
        case DataType::PlaceRegister: return Task && Task->IsRelatedTo(DataType::PlaceRegister, o, x, 0);
        case DataType::Period: return o->IsRelatedTo(DataType::Assignment, this, x, flag);
        default: return false;
    }
}

void CRes::GetLabel(std::wstring& text, int kind) {
    static constexpr int kShown[6] = {23, 24, 28, 34, 35, 167};
    std::wstring shown[6];
    for (int k = 0; k < 6; ++k) GetFieldText(kShown[k], shown[k]);
    const std::wstring codeAndName = Code + L"  " + Name;
    switch (kind) {
        case LabelForm::Row:
            text = shown[0] + L"  " + codeAndName;
            for (int k = 1; k < 6; ++k) text += L"  " + shown[k];
            break;
        case LabelForm::Reference:
        case LabelForm::CodeName:
        case LabelForm::Listed: text = codeAndName; break;
        case LabelForm::WithTask:
            text = LoadResString(106);
            if (Task) text += L" " + Task->Name;
            text += L" " + codeAndName;
            break;
        case LabelForm::Details: {
            static constexpr int kFields[10] = {1, 10, 11, 12, 25, 14, 24, 29, 34, 35};
            text.clear();
            for (int f : kFields) {
                std::wstring name, value;
                GetFieldName(f, name);
                GetFieldText(f, value);
                text += name + L" : " + value + L"\r\n";
            }
            break;
        }
        default: break;
    }
    text = Trim(text);
}

void CRes::GetStyle(CStyleRecord& record, int direction) {
    CBaseHier::GetStyle(record, direction);
    if (direction != 0) {
        // The bar type is a task's setting only.
        record.BarType = -1;
        record.BarText = BarText;
        record.Symbol = Symbol;
    } else {
        BarText = record.BarText;
        Symbol = record.Symbol;
    }
}

int CRes::CompareWithTarget() { return TargetStartOrder(Tgt.Start, Plan.Start); }

int CRes::ClassifyFinish(int32_t tolerance) { return TargetDeviation(GetCalendar(), Tgt.Start, Plan.Start, tolerance); }

int CRes::ClassifyTargetFinish(int32_t tolerance) {
    return TargetDeviation(GetCalendar(), Tgt.Finish, Plan.Finish, tolerance);
}

}  // namespace lumora
