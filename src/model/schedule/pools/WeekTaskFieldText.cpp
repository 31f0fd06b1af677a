// The field interface of a week task: what each field shows, setting it
// from text, a number or a time, and its labels.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/records/IdText.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/options/VexoData.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/WeekTaskField.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/records/LabelForm.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

inline double V0(double v) { return ValueOrZero(v); }

bool In(int f, int a, int b) { return f >= a && f <= b; }

// While references travel as ids or numbers.
bool Exchanging() { return TextMode->Numeric || IdExchangeMode; }

// The fields a week task of type 1 shows.
bool ShownForTypeOne(int f) { return In(f, 9, 13) || In(f, 30, 59) || f == 103 || f == 132 || f == 133; }

int64_t ClampDuration(int64_t seconds) { return std::clamp<int64_t>(seconds, 0, MaxDuration); }

}  // namespace

std::wstring CWeekTask::DateTimeText(TimeValue t) {
    if (t < 1) return std::wstring();
    auto* list = dynamic_cast<CWeekTaskArray*>(pArray);
    if (list && !list->DateTimeFormat.empty()) return TIME::Format(t, list->DateTimeFormat);
    return DateTextOf(pArray, t);
}

int CWeekTask::GetFieldText(int f, std::wstring& text) {
    if (Type == 1 && !Exchanging() && !ShownForTypeOne(f)) return 1;
    text.clear();
    if (f >= 0 && GetFormulaText(f, text)) {
        if (In(f, 109, 118)) {
            double v = 0;
            if (GetFormulaValue(f, v)) Number[f - 109].Value = V0(v);
        }
        return 1;
    }
    const int decimals = FieldDecimalsOf(*this, f);
    if (In(f, 30, 59)) {
        text = Text[f - 30];
        return 1;
    }
    if (In(f, 60, 69)) {
        text = DateTextOf(pArray, Start[f - 60]);
        return 1;
    }
    if (In(f, 120, 129)) {
        text = DateTextOf(pArray, Finish[f - 120]);
        return 1;
    }
    if (In(f, 70, 99)) {
        text = BoolToText((Bools.Value >> (f - 70)) & 1);
        return 1;
    }
    if (In(f, 109, 118)) {
        Number[f - 109].Format(text, decimals);
        return 1;
    }
    auto amount = [&](const CNumber& n) {
        n.Format(text, decimals);
        if (!Exchanging() && !text.empty() && !Unit.empty() && Options().ShowQuantityUnits) text += L" " + Unit;
    };
    switch (f) {
        case BaseField::BGStyle: text = Fill().ToString(true); break;
        case WeekTaskField::Code: text = Code; break;
        case WeekTaskField::Name: text = Name; break;
        case WeekTaskField::TaskMemo: text = TaskMemo; break;
        case WeekTaskField::Unit: text = Unit; break;
        case WeekTaskField::Res: text = Res; break;
        case WeekTaskField::MapData: text = MapData; break;
        case WeekTaskField::Hier: text = OutlineNumber; break;
        case TypeField:
            if (TextMode->Numeric) text = Format(L"%d", Type);
            else text = ChoiceText(TypeField, Type);
            break;
        case TaskField:
            if (!Task) break;
            if (Exchanging()) text = Task->FieldText(BaseField::ID);
            else Task->GetLabel(text, 19);
            break;
        case PlaceField:
            if (CPlace* p = GetPlace()) p->GetLabel(text, 11);
            break;
        case WeekTaskField::PlanAmount: amount(PlanAmount); break;
        case WeekTaskField::ActAmount: amount(ActAmount); break;
        case WeekTaskField::ForecastAmount: amount(ForecastAmount); break;
        case WeekTaskField::ForecastRemAmount: amount(ForecastRemAmount); break;
        case WeekTaskField::RemPlanAmount: amount(RemPlanAmount); break;
        case WeekTaskField::PlanDuration: text = DurationTextOf(*this, f, PlanDuration.Seconds); break;
        case WeekTaskField::ActDuration: text = DurationTextOf(*this, f, ActDuration.Seconds); break;
        case WeekTaskField::PlanHours: PlanHours.Format(text, decimals); break;
        case WeekTaskField::ActHours: ActHours.Format(text, decimals); break;
        case WeekTaskField::PlanCost: text = MoneyTextOf(*this, f, PlanCost.Value); break;
        case WeekTaskField::ActCost: text = MoneyTextOf(*this, f, ActCost.Value); break;
        case WeekTaskField::EarlyStart: text = DateTimeText(EarlyStart); break;
        case WeekTaskField::EarlyFinish: text = DateTimeText(EarlyFinish); break;
        case WeekTaskField::ActStart: text = DateTimeText(ActStart); break;
        case WeekTaskField::ActFinish: text = DateTimeText(ActFinish); break;
        case WeekTaskField::ActMoment: text = DateTimeText(ActMoment); break;
        case WeekTaskField::Font: text = Font.ToString(); break;
        case WeekTaskField::Bar: text = Bar.ToString(); break;
        case WeekTaskField::StartPos: CNumber(StartPos).Format(text, decimals); break;
        case WeekTaskField::EndPos: CNumber(EndPos).Format(text, decimals); break;
        case OnScheduleField: text = ChoiceText(OnScheduleField, OnSchedule); break;
        case WeekTaskField::ProjCode:
        case WeekTaskField::LinkedProjName: {
            CProject* p = pArray ? pArray->Project : nullptr;
            if (p) text = f == 103 ? p->Code : p->Name;
            break;
        }
        case WeekTaskField::Periods: text = DayPeriodSet.Name; break;
        case WeekTaskField::Finished: text = BoolToText(Finished); break;
        case WeekTaskField::BarText: text = BoolToText(BarText); break;
        case WeekTaskField::TaskStart: text = Task ? DateTextOf(Task->pArray, Task->Plan.Start) : std::wstring(); break;
        case WeekTaskField::TaskFinish: text = Task ? DateTextOf(Task->pArray, Task->Plan.Finish) : std::wstring(); break;
        case WeekTaskField::TaskName: text = Task ? Task->Name : std::wstring(); break;
        case WeekTaskField::TT: CNumber(TT.Value * 100.0).FormatPercent(text, decimals, true); break;
        case WeekTaskField::OnScheduleYes: CNumber(OnScheduleYes).Format(text, decimals); break;
        case WeekTaskField::OnScheduleNo: CNumber(OnScheduleNo).Format(text, decimals); break;
        case WeekTaskField::Line:
            text = Format(L"%d,%d,%u", static_cast<int>(Line.Width), Line.DashStyle, static_cast<unsigned>(Line.Color));
            break;
        case PlaceTypeField:
            if (TextMode->Numeric) text = Format(L"%d", PlaceType);
            else text = ChoiceText(PlaceTypeField, PlaceType);
            break;
        case PlaceTextField:
            if (TextMode->Numeric) text = Format(L"%d", PlaceText);
            else text = ChoiceText(PlaceTextField, PlaceText);
            break;
        case WeekTaskField::MapText:
            text = MapText;
            if (pArray) pArray->ExpandFormulaRefs(text, 1);
            break;
        case WeekTaskField::Week: DayPeriodSet.Week.FormatText(text); break;
        default: return CBaseHier::GetFieldText(f, text);
    }
    return 1;
}

void CWeekTask::StampChange() {
    if (StampSuspended) return;
    SetModifiedTime(TIME::Now());
}

void CWeekTask::SetPlanAmount(double amount) {
    const double old = V0(PlanAmount.Value);
    PlanAmount.Value = V0(amount);
    if (old == 0) return;
    const double scaled = std::trunc(static_cast<double>(PlanDuration.Seconds) * PlanAmount.Value / old);
    PlanDuration = CPeriod(scaled >= 2147483648.0 ? MaxDuration : scaled < 0 ? 0 : static_cast<int64_t>(scaled));
}

int64_t CWeekTask::ParseDurationText(const std::wstring& text, int64_t current) {
    CCalendar* cal = Task ? Task->GetCalendar() : GetCalendar();
    int unit = GetDurationUnit();
    CPeriod period;
    period.Seconds = current;
    int64_t seconds = current;
    CProject* p = pArray ? pArray->Project : nullptr;
    period.Parse(seconds, text, unit, cal, current, p && p->DurationUnit > 0 ? p->DurationUnit : DurationUnit::Day);
    return ClampDuration(seconds);
}

bool CWeekTask::SetFieldText(int f, std::wstring& text) {
    StampChange();
    const std::wstring& dateFormat = pArray ? pArray->DateFormat : ProgramDateFormat;
    if (In(f, 30, 59)) {
        Text[f - 30] = text;
        return true;
    }
    if (In(f, 70, 99)) {
        const uint64_t bit = uint64_t{1} << (f - 70);
        Bools.Value = TextToBool(text) ? (Bools.Value | bit) : (Bools.Value & ~bit);
        return true;
    }
    if (In(f, 60, 69)) {
        Start[f - 60] = Trim(text).empty() ? 0 : TIME::Parse(text, dateFormat);
        return true;
    }
    if (In(f, 120, 129)) {
        Finish[f - 120] = Trim(text).empty() ? 0 : TIME::Parse(text, dateFormat, true);
        return true;
    }
    if (In(f, 109, 118)) {
        Number[f - 109].Parse(text);
        Number[f - 109].Value = V0(Number[f - 109].Value);
        return true;
    }
    if (f < BaseField::BGStyle || f >= CWeekTaskArray::kFieldCount) return CBaseHier::SetFieldText(f, text);
    auto parsed = [&](CNumber& n) {
        n.Parse(text);
        n.Value = V0(n.Value);
    };
    switch (f) {
        case BaseField::BGStyle:
            SetFillFromText(text);
            break;
        case WeekTaskField::Code: Code = text; break;
        case WeekTaskField::Name: Name = text; break;
        case WeekTaskField::TaskMemo: TaskMemo = text; break;
        case WeekTaskField::Unit: Unit = text; break;
        case WeekTaskField::MapData: MapData = text; break;
        case WeekTaskField::Hier: OutlineNumber = text; break;
        case TypeField:
            if (const int i = ChoiceIndexOf(TypeField, Trim(text)); i >= 0) Type = static_cast<uint8_t>(i);
            else Type = static_cast<uint8_t>(std::clamp<long long>(LeadingInteger(text), 0, 255));
            break;
        case TaskField: {
            CProject* p = pArray ? pArray->Project : nullptr;
            CTask* found = nullptr;
            if (p) {
                found = Exchanging()
                            ? static_cast<CTask*>(p->Tasks.FindById(IdOfText(text)))
                            : static_cast<CTask*>(p->Tasks.FindByText(Trim(text), 19));
            }
            Task = found;
            TaskId = found ? found->Id : 0;
            break;
        }
        case PlaceField: {
            CVexoDocBase* doc = GetDoc();
            CPlace* found = doc ? static_cast<CPlace*>(doc->GetPlaceArray().FindByText(Trim(text), 11)) : nullptr;
            CPlace* before = Place;
            PlaceId = -1;
            Place = found;
            if (found) PlaceId = found->Id;
            if (Place != before) {
                StartPos.Value = 0;
                EndPos.Value = 0;
            }
            break;
        }
        case WeekTaskField::PlanAmount: {
            CNumber n(PlanAmount);
            n.Parse(text);
            SetPlanAmount(n.Value);
            break;
        }
        case WeekTaskField::ActAmount: parsed(ActAmount); break;
        case WeekTaskField::PlanHours: parsed(PlanHours); break;
        case WeekTaskField::ActHours: parsed(ActHours); break;
        case WeekTaskField::ForecastAmount: parsed(ForecastAmount); break;
        case WeekTaskField::PlanDuration: {
            PlanDuration = CPeriod(ParseDurationText(text, PlanDuration.Seconds));
            if (CVexoDocBase* doc = GetDoc()) doc->SetRecalcFlag();
            CCalendar* cal = Task ? Task->GetCalendar() : GetCalendar();
            const TimeValue end = cal ? cal->AddWorkTime(EarlyStart, PlanDuration.Seconds) : EarlyStart + PlanDuration.Seconds;
            SetFinish(end);
            CalcPlanHours();
            break;
        }
        case WeekTaskField::ActDuration:
            ActDuration = CPeriod(ParseDurationText(text, ActDuration.Seconds));
            if (CVexoDocBase* doc = GetDoc()) doc->SetRecalcFlag();
            CalcActHours();
            break;
        case WeekTaskField::PlanCost: PlanCost.Parse(text); PlanCost.Value = V0(PlanCost.Value); break;
        case WeekTaskField::ActCost: ActCost.Parse(text); ActCost.Value = V0(ActCost.Value); break;
        case WeekTaskField::EarlyStart: SetStart(TIME::Parse(text, dateFormat)); break;
        case WeekTaskField::EarlyFinish: SetFinish(TIME::Parse(text, dateFormat, true)); break;
        case WeekTaskField::ActStart: SetDateValue(25, TIME::Parse(text, dateFormat)); break;
        case WeekTaskField::ActFinish: SetDateValue(26, TIME::Parse(text, dateFormat, true)); break;
        case WeekTaskField::Font:
            Font.FromString(text);
            Font.Font.Reset();
            break;
        case WeekTaskField::Bar:
            Bar.FromString(text);
            Bar.DeleteBrush();
            break;
        case WeekTaskField::Line:
            Line.FromString(text);
            Line.Pen.Reset();
            break;
        case WeekTaskField::StartPos:
        case WeekTaskField::EndPos: {
            CNumber& pos = f == 100 ? StartPos : EndPos;
            parsed(pos);
            CPlace* place = GetPlace();
            if (!Trim(text).empty() && place) {
                const double a = V0(place->StartPos.Value), b = V0(place->EndPos.Value);
                pos.Value = std::clamp(pos.Value, std::min(a, b), std::max(a, b));
            }
            break;
        }
        case OnScheduleField: {
            // An unmatched text leaves the value: -1 is none of the choices.
            const int i = ChoiceIndexOf(OnScheduleField, Trim(text));
            if (i >= 0) OnSchedule = i;
            break;
        }
        case WeekTaskField::Periods: SetPeriods(Trim(text)); break;
        case WeekTaskField::Finished: Finished = TextToBool(text); break;
        case WeekTaskField::BarText: BarText = TextToBool(text); break;
        case WeekTaskField::Res:
            Res = text;
            CalcPlanHours();
            CalcActHours();
            break;
        case PlaceTypeField:
            ParsePlaceType(text);
            State2 = 1;
            break;
        case PlaceTextField:
            if (TextMode->Numeric) {
                PlaceText = static_cast<uint8_t>(std::clamp<long long>(LeadingInteger(text), 0, 255));
            } else if (const int i = ChoiceIndexOf(PlaceTextField, Trim(text)); i >= 0) {
                PlaceText = static_cast<uint8_t>(i);
            }
            break;
        case WeekTaskField::MapText:
            MapText = text;
            if (pArray) pArray->ExpandFormulaRefs(MapText, 0);
            break;
        case WeekTaskField::Week: DayPeriodSet.Week.ParseText(text); break;
        default: return CBaseHier::SetFieldText(f, text);
    }
    return true;
}

void CWeekTask::ParsePlaceType(const std::wstring& typed) {
    const std::wstring text = Trim(typed);
    struct Word {
        const wchar_t* text;
        int type;
    };
    static const Word kWords[] = {
        {L"Fallande linje", 2}, {L"Laskeva viiva", 2}, {L"Downward line", 2}, {L"Stigande linje", 1},
        {L"Nouseva viiva", 1},  {L"Upward line", 1},   {L"Inte synlig", 0},   {L"Tehtävä ei näy", 0},
        {L"Task not visible", 0}, {L"Area", 3},        {L"Alue", 3},
    };
    for (const Word& w : kWords) {
        if (EqualsNoCase(text, w.text)) {
            PlaceType = w.type;
            return;
        }
    }
    if (TextMode->Numeric) {
        PlaceType = static_cast<int32_t>(std::clamp<long long>(LeadingInteger(text), INT32_MIN, INT32_MAX));
        return;
    }
    if (const int i = ChoiceIndexOf(PlaceTypeField, text); i >= 0) PlaceType = i;
}

bool CWeekTask::SetDateValue(int f, TimeValue t) {
    if (IsLocked()) return false;
    StampChange();
    if (In(f, 60, 69)) Start[f - 60] = t;
    else if (In(f, 120, 129)) Finish[f - 120] = t;
    else if (f == 23) SetStart(t);
    else if (f == 24) SetFinish(t);
    else if (f == 25) ActStart = t;
    else if (f == 26) ActFinish = t;
    else if (f == 27) ActMoment = t;
    return true;
}

bool CWeekTask::SetFieldValue(int f, double value) {
    value = V0(value);
    if (In(f, 109, 118)) {
        Number[f - 109].Value = value;
        return true;
    }
    switch (f) {
        case WeekTaskField::PlanAmount: SetPlanAmount(value); break;
        case WeekTaskField::ActAmount: ActAmount.Value = value; break;
        case WeekTaskField::PlanHours: PlanHours.Value = value; break;
        case WeekTaskField::ActHours: ActHours.Value = value; break;
        case WeekTaskField::PlanCost: PlanCost.Value = value; break;
        case WeekTaskField::ActCost: ActCost.Value = value; break;
        case OnScheduleField:
            OnSchedule = static_cast<int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
            break;
        case WeekTaskField::ForecastAmount: ForecastAmount.Value = value; break;
        default: break;
    }
    return true;
}

void CWeekTask::GetLabel(std::wstring& text, int style) {
    // Dates of labels carry the weekday and the time.
    auto* list = dynamic_cast<CWeekTaskArray*>(pArray);
    struct Form {
        CWeekTaskArray* list;
        explicit Form(CWeekTaskArray* l) : list(l) {
            if (list) list->DateTimeFormat = L"%a %d.%m.%y %H:%M";
        }
        ~Form() {
            if (list) list->DateTimeFormat.clear();
        }
    } form(list);
    std::wstring place;
    CPlace* p = GetPlace();
    if (p) place = p->FieldText(14);
    switch (style) {
        case LabelForm::Full: text = JoinLabelParts({Code, Name, FieldText(17), FieldText(23), FieldText(24)}); break;
        case LabelForm::Dated: text = JoinLabelParts({Name, FieldText(17), FieldText(23)}); break;
        case LabelForm::PlaceAndStart: text = JoinLabelParts({Name, place, FieldText(23)}); break;
        case LabelForm::Reference: text = JoinLabelParts({Name, place}); break;
        case LabelForm::Row:
            text = FieldText(BaseField::ID) + L" " + Name + L"  " + FieldText(17) + L"  " + FieldText(23) + L"  " +
                   FieldText(24) + L"   " + place + L" " + Format(L"%.0f", V0(StartPos.Value)) + L"-" +
                   Format(L"%.0f", V0(EndPos.Value));
            break;
        case LabelForm::NameText: text = JoinLabelParts({Code, Name, FieldText(17)}); break;
        case LabelForm::CodeName: text = JoinLabelParts({Code, Name}); break;
        case LabelForm::IdAndPlace: text = JoinLabelParts({Name, place}); break;
        case LabelForm::IdAndFullPlace:
            text = Name;
            if (p) text += L"  " + p->FullText(0);
            break;
        case LabelForm::Listed: text = JoinLabelParts({Code, Name}); break;
        case LabelForm::Details: {
            // The week task's fields of the same meaning as the task
            // tooltip's: id, outline, code, name, crew, amount, unit, hours,
            // cost, start and finish.
            text.clear();
            for (int field : {1, 144, 9, 10, 137, 15, 105, 19, 21, 23, 24}) {
                std::wstring caption;
                if (pArray) pArray->GetFieldName(field, caption);
                text += caption + L" : " + FieldText(field) + L"\r\n";
            }
            return;
        }
        default: break;
    }
    text = Trim(text);
}

}  // namespace lumora
