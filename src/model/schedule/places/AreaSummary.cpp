// What the views read of an area: field tooltips, labels, the span over
// which a field is drawn, the value of a field within a period and the
// summed text of a field.
#include <algorithm>

#include "model/schedule/places/Area.h"
#include "model/schedule/places/AreaField.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/records/LabelForm.h"
#include "platform/Text.h"

namespace lumora {

namespace {

bool In(int f, int a, int b) { return f >= a && f <= b; }

// The share of a value that falls into a window of `work` working seconds
// of a span whose block lasts `duration`.
double Share(int64_t work, int64_t duration) {
    const int64_t d = CapSeconds(duration);
    if ((work == 0 && d == 0) || work > d) return 1.0;
    return d == 0 ? 1.0 : static_cast<double>(work) / static_cast<double>(d);
}

void Collect(CBaseDataList* collector, CBaseData* d) {
    if (collector) collector->Append(d);
}

// Every area below `a`, in outline order.
template <class F>
void ForEachDescendant(CArea& a, F f) {
    std::vector<CArea*> stack;
    if (CArea* c = a.FirstChildArea()) stack.push_back(c);
    const size_t cap = a.pArray ? static_cast<size_t>(a.pArray->GetSize()) + 1 : (size_t(1) << 20);
    size_t visited = 0;
    while (!stack.empty() && visited++ <= cap) {
        CArea* c = stack.back();
        stack.pop_back();
        if (CArea* next = c->NextArea()) stack.push_back(next);
        if (CArea* child = c->FirstChildArea()) stack.push_back(child);
        f(c);
    }
}

}  // namespace

// --- Tooltip ---

bool CArea::GetFieldComment(int field, std::wstring& text) {
    struct Row {
        int field, first, second;
        const wchar_t* format;
        int resField;         // -1: no assignment lines
        const wchar_t* line;  // the format of one assignment line
    };
    static const wchar_t kLine[] = L"\n%s:%s";
    static const Row kRows[] = {
        {49, 88, 127, L"Act. amount: %s \n Rem. amount: %s", -1, nullptr},
        {53, 92, 131, L"Act. cost all: %s\n Rem. cost all: %s", -1, nullptr},
        {54, 93, 132, L"Act. cost task: %s\n Rem. cost task: %s", -1, nullptr},
        {55, 94, 133, L"Act. cost subtask: %s\n Rem. cost subtask: %s", -1, nullptr},
        {56, 95, 134, L"Act. cost res.: %s\n Rem. cost res.: %s", 29, kLine},
        {67, 106, 145, L"Act. income all: %s\n Rem. income all: %s", -1, nullptr},
        {68, 107, 146, L"Act. income task: %s\n Rem. income task: %s", -1, nullptr},
        {70, 109, 148, L"Act. income res.: %s\n Rem. income res.: %s", 30, kLine},
        {84, 123, 162, L"Act. h: \x08%s\x08 \n Rem. h: \x08%s\x08", 24, L" \n%s:\x08%s\x08"},
        {88, 49, 127, L"Plan amount: %s \n Rem. amount: %s", -1, nullptr},
        {92, 53, 131, L"Plan cost all: %s\n Rem. cost all: %s", -1, nullptr},
        {93, 54, 132, L"Plan cost task: %s\n Rem. cost task: %s", -1, nullptr},
        {94, 55, 133, L"Plan cost subtask: %s\n Rem. cost subtask: %s", -1, nullptr},
        {95, 56, 134, L"Plan cost res.: %s\n Rem. cost res.: %s", 42, kLine},
        {106, 67, 145, L"Plan income all: %s\n Rem. income all: %s", -1, nullptr},
        {107, 68, 146, L"Plan income task: %s\n Rem. income task: %s", -1, nullptr},
        {109, 70, 148, L"Plan income res.: %s\n Rem. income res.: %s", 43, kLine},
        {123, 84, 162, L"Plan h: %s \n Rem. h: %s", 37, L" \n%s:%s"},
        {127, 49, 88, L"Plan amount: %s \n Act. amount: %s", -1, nullptr},
        {131, 53, 92, L"Plan cost all: %s\n Act. cost all: %s", -1, nullptr},
        {132, 54, 93, L"Plan cost task: %s\n Act. cost task: %s", -1, nullptr},
        {133, 55, 94, L"Plan cost subtask: %s\n Act. cost subtask: %s", -1, nullptr},
        {134, 56, 95, L"Plan cost res.: %s\n Act. cost res.: %s", 55, kLine},
        {145, 67, 106, L"Plan income all: %s\n Act. income all: %s", -1, nullptr},
        {146, 68, 107, L"Plan income task: %s\n Act. income task: %s", -1, nullptr},
        {148, 70, 109, L"Plan income res.: %s\n Act. income res.: %s", 56, kLine},
        {162, 84, 123, L"Plan g: %s\n Act. h: %s", 50, kLine},
    };
    for (const Row& r : kRows) {
        if (r.field != field) continue;
        text = Format(r.format, FieldText(r.first).c_str(), FieldText(r.second).c_str());
        if (r.resField >= 0) {
            ForEachAssignment([&](CRes* a) { text += Format(r.line, a->Name.c_str(), a->FieldText(r.resField).c_str()); });
        }
        return true;
    }
    return CBaseHier::GetFieldComment(field, text);
}

// --- Label ---

void CArea::GetLabel(std::wstring& text, int mode) {
    CAreaArray* list = GetAreaArray();
    struct Override {
        CAreaArray* list;
        explicit Override(CAreaArray* l) : list(l) {
            if (list) list->OverrideDateFormat = L"%a %d.%m.%y %H:%M";
        }
        ~Override() {
            if (list) list->OverrideDateFormat.clear();
        }
    } override(list);
    auto join = [&](std::initializer_list<std::wstring> parts) {
        text.clear();
        bool first = true;
        for (const std::wstring& p : parts) {
            if (!first) text += L"  ";
            text += p;
            first = false;
        }
    };
    switch (mode) {
        case LabelForm::Full: join({Code, Name, FieldText(52), FieldText(47), FieldText(48)}); break;
        case LabelForm::Dated: join({OutlineNumber, Name, FieldText(52), FieldText(47)}); break;
        case LabelForm::PlaceAndStart: join({OutlineNumber, Name, PlaceName, FieldText(47)}); break;
        case LabelForm::Reference: join({OutlineNumber, Name, PlaceName}); break;
        case LabelForm::Row:
            join({OutlineNumber, Name, FieldText(52), FieldText(47), FieldText(48), FieldText(40), std::wstring()});
            break;
        case LabelForm::NameText: join({Code, Name, FieldText(52)}); break;
        case LabelForm::CodeName: join({Code, Name}); break;
        case LabelForm::IdAndPlace: join({FieldText(0), PlaceName}); break;
        case LabelForm::Details: {
            text.clear();
            for (int f : {1, 10, 13, 14, 49, 15, 84, 53, 47, 48}) {
                std::wstring name;
                if (pArray) pArray->GetFieldName(f, name);
                text += name + L" : " + FieldText(f) + L"\r\n";
            }
            break;
        }
        default: break;
    }
}

// --- Drawing extent and period values ---

void CArea::GetStartFinish(int field, TimeValue& start, TimeValue& finish) {
    if (pArray && field >= 0 && static_cast<size_t>(field) < pArray->FieldInts1.size()) {
        const int startField = pArray->FieldInts1[static_cast<size_t>(field)];
        const int finishField = static_cast<size_t>(field) < pArray->FieldInts2.size() ? pArray->FieldInts2[static_cast<size_t>(field)] : 0;
        if (startField > 0 || finishField > 0) {
            const TimeValue s = startField > 0 ? GetDateValue(startField) : 0;
            const TimeValue f = finishField > 0 ? GetDateValue(finishField) : s;
            if (s > 0 && f > 0) {
                start = s;
                finish = f;
                return;
            }
        }
    }
    if (In(field, PlanFirst, ActFirst - 1)) {
        start = GetDrawStart();
        finish = GetDrawFinish();
    } else if (In(field, ActFirst, RemFirst - 1)) {
        if (Act.Start == 0) {
            start = GetDrawStart();
            finish = GetDrawFinish();
        } else {
            start = Act.Start;
            if (Act.Finish > 0) ActMoment = Act.Finish;
            finish = Act.Finish > 0 ? Act.Finish : ActMoment;
        }
    } else if (In(field, RemFirst, TgtFirst - 1)) {
        start = Rem.Start;
        finish = Rem.Finish;
    } else if (In(field, TgtFirst, Text1Field - 1)) {
        start = Tgt.Start;
        finish = Tgt.Finish;
    } else {
        CBaseHier::GetStartFinish(start, finish);
    }
}

BASECALC& CArea::GetBlockOf(int field) {
    if (In(field, ActFirst, RemFirst - 1)) return Act.Start >= 1 ? Act : Plan;
    if (In(field, RemFirst, TgtFirst - 1)) return Rem;
    if (In(field, TgtFirst, Text1Field - 1)) return Tgt;
    return Plan;
}

int CArea::GetSumField(int f) {
    switch (f) {
        case AreaField::PlanCostAll: case AreaField::ActCostAll: case AreaField::RemCostAll: case AreaField::TgtCostAll: return f + 1;
        case AreaField::PlanCostTask: case AreaField::ActCostTask: case AreaField::RemCostTask: case AreaField::TgtCostTask: return -1;
        case AreaField::PlanCostSubTask: case AreaField::ActCostSubTask: case AreaField::RemCostSubTask: case AreaField::TgtCostSubTask: return f - 2;
        case AreaField::PlanIncomeAll: case AreaField::ActIncomeAll: case AreaField::RemIncomeAll: case AreaField::TgtIncomeAll: return f + 1;
        case AreaField::PlanIncomeTask: case AreaField::ActIncomeTask: case AreaField::RemIncomeTask: case AreaField::TgtIncomeTask: return -1;
        case AreaField::PlanIncomeSubTask: case AreaField::ActIncomeSubTask: case AreaField::RemIncomeSubTask: case AreaField::TgtIncomeSubTask: return f - 2;
        case AreaField::TgtCostRes: case AreaField::TgtIncomeRes: return 173;
        case AreaField::PlanCostRes: case AreaField::PlanIncomeRes: case AreaField::ActCostRes: case AreaField::ActIncomeRes: case AreaField::RemCostRes: case AreaField::RemIncomeRes: return -1;
        default: break;
    }
    int position = 0;
    if (BlockOfField(f, position) >= 0 && (In(position, 10, 19) || In(position, 24, 33))) return -1;
    return f;
}

int CArea::GetOwnField(int f) {
    switch (f) {
        case AreaField::PlanCostAll: case AreaField::ActCostAll: case AreaField::RemCostAll: case AreaField::TgtCostAll: return f + 1;
        case AreaField::PlanIncomeAll: case AreaField::ActIncomeAll: case AreaField::RemIncomeAll: case AreaField::TgtIncomeAll: return f + 1;
        case AreaField::PlanCostSubTask: case AreaField::ActCostSubTask: case AreaField::RemCostSubTask: case AreaField::TgtCostSubTask: return -1;
        case AreaField::PlanIncomeSubTask: case AreaField::ActIncomeSubTask: case AreaField::RemIncomeSubTask: case AreaField::TgtIncomeSubTask: return -1;
        case AreaField::TgtCostRes: case AreaField::TgtIncomeRes: return -1;
        case AreaField::PlanCostRes: case AreaField::PlanIncomeRes: case AreaField::ActCostRes: case AreaField::ActIncomeRes: case AreaField::RemCostRes: case AreaField::RemIncomeRes: return -1;
        case AreaField::PlanDur: case AreaField::PlanHour: case AreaField::ActDur: case AreaField::ActHour: case AreaField::RemDur: case AreaField::RemHour: case AreaField::TgtDur: case AreaField::TgtHour: return -1;
        default: break;
    }
    int position = 0;
    if (BlockOfField(f, position) >= 0 && (In(position, 10, 19) || In(position, 24, 33))) return -1;
    return f;
}

double CArea::GetSpreadValue(int field, TimeValue from, TimeValue to, CBaseDataList* collector) {
    if (from == 0 && to == 0) return ValueOrZero(GetFieldValue(field));
    TimeValue s = 0, f = 0;
    GetStartFinish(field, s, f);
    int64_t work = 0;
    if (s == f && s >= from && s <= to) {
        work = 0;
    } else if (s <= to && from <= f) {
        work = WorkBetween(std::max(s, from), std::min(f, to));
    } else {
        return 0;
    }
    const double value = ValueOrZero(GetFieldValue(field));
    double result = 0;
    const size_t uf = static_cast<size_t>(std::max(field, 0));
    const int startField = pArray && uf < pArray->FieldInts1.size() ? pArray->FieldInts1[uf] : 0;
    const int finishField = pArray && uf < pArray->FieldInts2.size() ? pArray->FieldInts2[uf] : 0;
    if (startField == finishField) {
        const int64_t d = GetBlockOf(field).Dur;
        if (work == 0 && CapSeconds(Plan.Dur) != 0) return 0;
        result = value * Share(work, d);
    } else if (finishField <= 0) {
        result = s >= from && s < to ? value : 0;
    } else {
        result = value * Share(work, WorkBetween(s, f));
    }
    if (result != 0) Collect(collector, this);
    return result;
}

double CArea::GetResPeriodValue(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector) {
    double sum = 0;
    const bool whole = from == 0 && to == 0;
    ForEachAssignment([&](CRes* r) {
        const int g = CRes::GetFieldGroup(field, r);
        if (g < 0) return;
        double v = 0;
        const double term = ValueOrZero(r->GetValueInPeriod(g, v, from, to, nullptr));
        if (!whole && term != 0) Collect(collector, r);
        sum += term;
    });
    out = sum;
    return sum;
}

double CArea::GetPeriodValue(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector) {
    double v = 0;
    auto res = [&](CArea& a, int f) {
        double x = 0;
        return a.GetResPeriodValue(f, x, from, to, collector);
    };
    auto childSum = [&](int f) {
        double sum = 0;
        for (CArea* c = FirstChildArea(); c; c = c->NextArea()) {
            double x = 0;
            sum += c->GetPeriodValue(f, x, from, to, collector);
        }
        return sum;
    };
    const bool summedList = pArray && pArray->GetMasterFieldSetting(field) != 0;
    if (In(field, Number1Field, Number1Field + kNumbers - 1) || field == 52 || field == 91 || field == 130 || field == 169) {
        v = IsLeaf() ? GetSpreadValue(field, from, to, collector) : childSum(field);
    } else if (In(field, 57, 66) || In(field, 71, 80)) {
        v = res(*this, field);
        ForEachDescendant(*this, [&](CArea* d) { v += res(*d, field); });
    } else if (field == 55 || field == 69) {
        const int task = field == 55 ? 54 : 68;
        v = res(*this, field);
        ForEachDescendant(*this, [&](CArea* d) { v += res(*d, field) + d->GetSpreadValue(task, from, to, collector); });
    } else if (field == 53 || field == 92 || field == 131 || field == 170 || field == 67 || field == 106 || field == 145 ||
               field == 184) {
        v = res(*this, field) + GetSpreadValue(field + 1, from, to, collector);
        ForEachDescendant(*this, [&](CArea* d) { v += res(*d, field) + d->GetSpreadValue(field + 1, from, to, collector); });
    } else if (field == 81 || field == 120) {
        const int income = field == 81 ? 67 : 106, cost = field == 81 ? 53 : 92;
        v = res(*this, income) - res(*this, cost) + GetSpreadValue(income + 1, from, to, collector) -
            GetSpreadValue(cost + 1, from, to, collector);
        ForEachDescendant(*this, [&](CArea* d) {
            double a = 0, b = 0;
            v += res(*d, income) - res(*d, cost) + d->GetPeriodValue(income + 1, a, from, to, collector) -
                 d->GetPeriodValue(cost + 1, b, from, to, collector);
        });
    } else if (field == 84 || field == 123 || field == 162 || field == 201) {
        v = res(*this, field) + childSum(field);
    } else if (field == 49 || field == 88 || field == 127 || field == 166) {
        v = !IsLeaf() && summedList ? childSum(field) : GetSpreadValue(field, from, to, collector);
    } else {
        v = res(*this, field);
        if (v != 0) Collect(collector, this);
        const int sumField = GetSumField(field);
        const bool summed = !IsLeaf() && (sumField >= 0 || summedList);
        if (summed) v += childSum(sumField >= 0 ? sumField : field);
        const int own = GetOwnField(field);
        if (own >= 0 && v == 0 && !(summed && summedList)) {
            if (from == 0 && to == 0) {
                v += ValueOrZero(GetFieldValue(own));
            } else {
                TimeValue s = 0, f = 0;
                GetStartFinish(own, s, f);
                const int64_t d = CapSeconds(GetBlockOf(own).Dur);
                if (s == f && s >= from && s <= to) {
                    if (d == 0) v += ValueOrZero(GetFieldValue(own));
                } else if (s <= to && from <= f) {
                    const int64_t work = WorkBetween(std::max(s, from), std::min(f, to));
                    v += ValueOrZero(GetFieldValue(own)) * Share(work, d);
                }
            }
        }
    }
    out = v;
    return v;
}

double CArea::GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int, int) {
    return GetPeriodValue(field, out, from, to, dynamic_cast<CBaseDataList*>(context));
}

std::wstring CArea::GetSumText(int field) {
    std::wstring text;
    const CFieldDefBits bits = pArray && !pArray->FieldFlags.empty() && field >= 0 && field < pArray->GetFieldCount()
                                   ? *pArray->GetFieldBits(field)
                                   : 0;
    if (static_cast<int64_t>(bits) < 0) {
        const int d = pArray ? std::min(pArray->GetFieldDecimals(field), 16) : 2;
        CNumber(GetProgressRatio(field, 0) * 100.0).Format(text, d);
        return text;
    }
    if (IsLeaf()) return text;
    for (CArea* c = FirstChildArea(); c; c = c->NextArea()) {
        const std::wstring t = c->FieldText(field);
        if (t.empty()) continue;
        if (!text.empty()) text += L"+";
        text += t;
    }
    return text;
}

}  // namespace lumora
