// The field interface of an effort: what each field shows, setting it from
// text or a time (amount, hours and costs following each other, durations
// and capacities laying the effort out again), styles, relations and labels.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/EffortField.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/records/IdText.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/records/StyleKind.h"
#include "model/records/LabelForm.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

bool QuantityImportMode = false;

namespace {

inline double V0(double v) { return ValueOrZero(v); }

// While references travel as ids (the program's XML, copies of lists).
bool IdsExchanged() { return TextMode->Numeric || IdExchangeMode; }

// The captions that name the bar and place types, in index order.
constexpr int kTypeNames[] = {479, 480, 481, 437, 559};

int TypeIndexOf(const std::wstring& text) {
    for (int i = 0; i < 5; ++i) {
        if (EqualsNoCase(LoadResString(kTypeNames[i]), text)) return i;
    }
    return -1;
}

std::wstring LineText(const CLine& line) {
    return Format(L"%d,%d,%u", static_cast<int>(line.Width), line.DashStyle, static_cast<unsigned>(line.Color));
}

}  // namespace

std::wstring* CEffort::TextMember(int field) {
    switch (field) {
        case EffortField::EffortCode: return &EffortCode;
        case EffortField::EffortName: return &EffortName;
        case EffortField::Unit: return &Unit;
        case EffortField::EffortMemo: return &EffortMemo;
        case EffortField::CompClass: return &CompClass;
        case EffortField::CompCode: return &CompCode;
        case EffortField::CompName: return &CompName;
        case EffortField::Class: return &Class;
        case EffortField::EffortSpace: return &EffortSpace;
        case EffortField::EffortSubTarget: return &EffortSubTarget;
        case EffortField::EffortSpaceGroup: return &EffortSpaceGroup;
        case EffortField::ID1: return &ID1;
        case EffortField::ID2: return &ID2;
        case EffortField::EffortGroup: return &EffortGroup;
        default: return nullptr;
    }
}

bool CEffort::IsFieldEditable(int field) {
    if (field < 0) return true;
    if (IsLocked()) return false;
    if (pArray && pArray->LockedFields.ContainsValue(static_cast<uint32_t>(field))) return false;
    // A summary task's efforts spread over its span: their durations and
    // capacities follow it.
    if ((field == 15 || field == 16 || field == FieldPlanDur || field == FieldLead) && Task && Task->HasChildren())
        return false;
    return CBaseHier::IsFieldEditable(field);
}

void CEffort::GetStyleOf(int field, CDrawing& style) {
    switch (field) {
        case StyleKind::Bar:
        case FieldBar:
            if (auto* bar = dynamic_cast<CBar*>(&style)) *bar = Bar;
            break;
        case StyleKind::Text:
        case FieldFont:
            if (auto* font = dynamic_cast<CText*>(&style)) *font = Font;
            break;
        case StyleKind::Line:
        case FieldLine:
            if (auto* line = dynamic_cast<CLine*>(&style)) *line = Line;
            break;
        case FieldSymbol:
        case StyleKind::Symbol:
            if (auto* symbol = dynamic_cast<CDrawingSymbol*>(&style)) {
                symbol->Shape = Symbol.Shape;
                symbol->Color = Symbol.Color;
                symbol->LineWidth = Symbol.LineWidth;
                symbol->Size = Symbol.Size;
            }
            break;
        default: CBaseHier::GetStyleOf(field, style); break;
    }
}

void CEffort::SetStyleOf(int field, const CDrawing& style) {
    if (IsLocked()) return;
    switch (field) {
        case StyleKind::Bar:
        case FieldBar: TakeBarStyle(Bar, style); break;
        case StyleKind::Text:
        case FieldFont: TakeTextStyle(Font, style); break;
        case FieldLine: TakeLineStyle(Line, style); break;
        case FieldSymbol:
        case StyleKind::Symbol: TakeSymbolStyle(Symbol, style); break;
        default: CBaseHier::SetStyleOf(field, style); break;
    }
}

bool CEffort::CopyStyleFrom(CBaseData* other, int field) {
    if (!other) return false;
    switch (field) {
        case BaseField::BGStyle: SetStyleOf(field, *other->GetFill()); return true;
        case FieldBar:
            if (auto* e = dynamic_cast<CEffort*>(other)) SetStyleOf(field, e->Bar);
            else if (const CFill* fill = other->ReadFillStyle()) {
                static_cast<CFill&>(Bar) = *fill;
                Bar.DeleteBrush();
            }
            return true;
        case FieldFont:
            if (const CText* font = other->ReadTextStyle()) SetStyleOf(field, *font);
            return true;
        case FieldLine:
            if (const CLine* line = other->ReadLineStyle()) SetStyleOf(field, *line);
            return true;
        case FieldSymbol:
            if (auto* symbol = dynamic_cast<const CDrawingSymbol*>(other->ReadStyleObject())) SetStyleOf(field, *symbol);
            return true;
        default: return true;
    }
}

TimeValue CEffort::GetDateValue(int field, TimeValue* out) {
    TimeValue t = 0;
    if (GetFormulaDate(field, t)) {
    } else if (field == 20) {
        t = GetStart();
    } else if (field == 21) {
        t = EarlyFinish;
    } else if (field == 22) {
        t = LateStart;
    } else if (field == 23) {
        t = LateFinish;
    } else {
        return CBaseHier::GetDateValue(field, out);
    }
    if (out) *out = t;
    return t;
}

int CEffort::GetFieldText(int field, std::wstring& text) {
    if (field < BaseField::BGStyle || field >= CEffortArray::kFieldCount) return CBaseHier::GetFieldText(field, text);
    if (GetFormulaText(field, text)) return 1;
    text.clear();
    if (std::wstring* member = TextMember(field)) {
        text = *member;
        return 1;
    }
    const int decimals = FieldDecimalsOf(*this, field);
    switch (field) {
        case BaseField::BGStyle: text = Fill().ToString(true); break;
        case EffortField::Amount: CNumber(Amount).Format(text, decimals); break;
        case EffortField::Hours: CNumber(Hours).Format(text, decimals); break;
        case EffortField::WorkUnitHour: CNumber(WorkUnitHour).Format(text, decimals); break;
        case EffortField::DayCapac: CNumber(DayCapac).Format(text, decimals); break;
        case EffortField::HourCapac: CNumber(HourCapac).Format(text, decimals); break;
        case EffortField::UnitHour: CNumber(UnitHour).Format(text, decimals); break;
        case EffortField::Cost: text = MoneyTextOf(*this, field, Cost.Value); break;
        case EffortField::HourCost: text = MoneyTextOf(*this, field, HourCost.Value); break;
        case EffortField::UnitCost: text = MoneyTextOf(*this, field, UnitCost.Value); break;
        case EffortField::EarlyStart: text = DateTextOf(pArray, GetStart()); break;
        case EffortField::EarlyFinish: text = DateTextOf(pArray, EarlyFinish); break;
        case EffortField::LateStart: text = DateTextOf(pArray, LateStart); break;
        case EffortField::LateFinish: text = DateTextOf(pArray, LateFinish); break;
        case FieldPlace:
            if (CPlace* p = GetPlace()) {
                if (IdsExchanged()) text = Format(L"%d", p->Id);
                else p->GetLabel(text, 11);
            } else if (Task) {
                Task->GetFieldText(FieldTask, text);
            }
            break;
        case FieldPlanDur: text = DurationTextOf(*this, field, PlanDur.Seconds); break;
        case FieldLead: text = DurationTextOf(*this, field, Lead.Seconds); break;
        case FieldTask:
            if (IdsExchanged()) text = Format(L"%d", Task ? Task->Id : TaskId);
            else if (Task) Task->GetLabel(text, 3);
            break;
        case EffortField::ResPcs: GetResPcs().Format(text, decimals); break;
        case EffortField::SumAmounts: text = BoolToText(SumAmounts != 0); break;
        case EffortField::Splits: GetSplitsText(text); break;
        case FieldBar: text = Bar.ToString(); break;
        case FieldFont: text = Font.ToString(); break;
        case FieldLine: text = LineText(Line); break;
        default: return CBaseHier::GetFieldText(field, text);
    }
    return 1;
}

bool CEffort::SetFieldTextPlain(int field, std::wstring& text) {
    if (field != FieldPlace) return SetFieldText(field, text);
    CVexoDocBase* doc = GetDoc();
    CPlace* found = nullptr;
    if (doc) {
        CPlaceArray& places = doc->GetPlaceArray();
        if (QuantityImportMode) {
            found = static_cast<CPlace*>(places.FindByFieldText(text, 9));
        } else if (const long long id = LeadingInteger(text); id != 0) {
            found = static_cast<CPlace*>(places.FindById(static_cast<int>(id)));
        } else {
            found = static_cast<CPlace*>(places.FindByText(text, 11));
        }
    }
    Place = found;
    return true;
}

bool CEffort::SetDateValue(int field, TimeValue time) {
    switch (field) {
        case EffortField::EarlyStart: {
            if (!Task) {
                EarlyStart = time;
            } else {
                CCalendar* cal = TaskCalendar();
                const TimeValue from = GetStart();
                const int64_t delta = !cal ? time - from : time >= from ? cal->GetWorkTime(from, time)
                                                                        : -cal->GetWorkTime(time, from);
                EarlyStart = time;
                for (CEffortSplit& s : Splits) {
                    const int64_t offset = s.Offset.Seconds > 0 ? s.Offset.Seconds : 0;
                    s.SetOffset(std::clamp<int64_t>(offset + delta, 0, MaxDuration));
                }
            }
            RecalcDates(true);
            return true;
        }
        case EffortField::EarlyFinish:
            EarlyFinish = time;
            if (!Splits.empty()) {
                CEffortSplit& last = Splits.back();
                last.Effort = this;
                last.Finish = time;
                last.CalcWork();
                last.ExtendEffort();
            }
            CalcDurationFromDates();
            RecalcDates(true);
            return true;
        case EffortField::LateStart: LateStart = time; return true;
        case EffortField::LateFinish: LateFinish = time; return true;
        default: return CBaseHier::SetDateValue(field, time);
    }
}

bool CEffort::SetFieldText(int field, std::wstring& text) {
    if (field < BaseField::BGStyle || field >= CEffortArray::kFieldCount) return CBaseHier::SetFieldText(field, text);
    if (std::wstring* member = TextMember(field)) {
        *member = text;
        return true;
    }
    auto number = [&](const CNumber& current) {
        CNumber n(current);
        return V0(n.Parse(text));
    };
    auto money = [&](const CCurrency& current) {
        CCurrency c(current);
        return V0(c.Parse(text));
    };
    switch (field) {
        case BaseField::BGStyle:
            SetFillFromText(text);
            break;
        case EffortField::Amount:
            Amount.Value = number(Amount);
            Cost.Value = V0(UnitCost.Value * Amount.Value);
            if (Hours.Value != 0) HourCost.Value = V0(Cost.Value / Hours.Value);
            break;
        case EffortField::Hours:
            Hours.Value = number(Hours);
            Cost.Value = V0(HourCost.Value * Hours.Value);
            if (Amount.Value != 0) UnitCost.Value = V0(Cost.Value / Amount.Value);
            break;
        case EffortField::WorkUnitHour: WorkUnitHour.Value = number(WorkUnitHour); break;
        case EffortField::UnitHour: UnitHour.Value = number(UnitHour); break;
        case EffortField::DayCapac:
        case EffortField::HourCapac: {
            const double x = number(field == 15 ? DayCapac : HourCapac);
            if (x == 0) break;
            const double seconds = V0(V0(Amount.Value) / x) * (field == 15 ? 28800.0 : 3600.0);
            CalcPeriods(std::clamp<int64_t>(CapSeconds(seconds), 0, MaxDuration), true, false);
            Recalc();
            break;
        }
        case EffortField::Cost:
            Cost.Value = money(Cost);
            if (Amount.Value != 0) UnitCost.Value = V0(Cost.Value / Amount.Value);
            if (Hours.Value != 0) HourCost.Value = V0(Cost.Value / Hours.Value);
            break;
        case EffortField::HourCost:
            HourCost.Value = money(HourCost);
            Cost.Value = V0(Hours.Value * HourCost.Value);
            break;
        case EffortField::UnitCost:
            UnitCost.Value = money(UnitCost);
            Cost.Value = V0(Amount.Value * UnitCost.Value);
            break;
        case EffortField::EarlyStart:
        case EffortField::EarlyFinish:
        case EffortField::LateStart:
        case EffortField::LateFinish: SetDateValue(field, TIME::Parse(text, pArray ? pArray->DateFormat : std::wstring())); break;
        case FieldPlace: return SetFieldTextPlain(field, text);
        case FieldPlanDur:
            CalcPeriods(CapDuration(std::max<int64_t>(ParseDurationOf(*this, text, PlanDur.Seconds), 0)), true, false);
            break;
        case FieldTask: {
            CProject* project = pArray ? pArray->Project : nullptr;
            CTask* found = nullptr;
            if (project) {
                if (IdsExchanged())
                    found = static_cast<CTask*>(project->Tasks.FindById(IdOfText(text)));
                else
                    found = static_cast<CTask*>(project->Tasks.FindByText(text, 3));
            }
            Task = found;
            if (found) {
                TaskId = found->Id;
                if (!IdsExchanged()) AttachToTask(found);
            }
            break;
        }
        case FieldLead:
            SetLead(ParseDurationOf(*this, text, Lead.Seconds));
            RecalcDates(true);
            break;
        case EffortField::SumAmounts: SumAmounts = TextToBool(text) ? 1 : 0; break;
        case EffortField::Splits: SetSplitsText(text); break;
        case FieldBar:
            Bar.FromString(text);
            Bar.DeleteBrush();
            break;
        case FieldFont:
            Font.FromString(text);
            Font.Font.Reset();
            break;
        case FieldLine:
            Line.FromString(text);
            Line.Pen.Reset();
            break;
        case EffortField::BarType:
        case EffortField::PlaceType: {
            int32_t& type = field == 43 ? BarType : PlaceType;
            if (TextMode->Numeric) {
                type = static_cast<int32_t>(LeadingInteger(text));
            } else if (const int index = TypeIndexOf(Trim(text)); index >= 0) {
                type = index;
            }
            break;
        }
        default: return CBaseHier::SetFieldText(field, text);
    }
    return true;
}

bool CEffort::IsRelatedTo(int kind, CBaseData* other, int depth, int flag) {
    if (!other) return false;
    if (other == this) return true;
    switch (kind) {
        case DataType::Task: return other == Task;
        case DataType::Assignment: {
            auto* r = dynamic_cast<CRes*>(other);
            return r && Task && r->Task == Task;
        }
        case DataType::Place: return other == GetPlace();
        case DataType::Project: return pArray && other == pArray->Project;
        default: return Task ? Task->IsRelatedTo(kind, other, depth, flag) : false;
    }
}

bool CEffort::ApplyRelation(int kind, CBaseData* other, int, int) {
    if (kind == DataType::Task) {
        Task = dynamic_cast<CTask*>(other);
        if (Task) TaskId = Task->Id;
    }
    return false;
}

void CEffort::GetLabel(std::wstring& text, int mode) {
    auto placeText = [&] {
        std::wstring t;
        if (CPlace* p = GetPlace()) p->GetLabel(t, 11);
        return t;
    };
    const std::wstring& hier = OutlineNumber;
    switch (mode) {
        case LabelForm::Full: text = JoinLabelParts({EffortCode, EffortName, FieldText(FieldPlanDur), FieldText(20), FieldText(21)}); break;
        case LabelForm::Dated: text = JoinLabelParts({hier, EffortName, FieldText(FieldPlanDur), FieldText(20)}); break;
        case LabelForm::PlaceAndStart: text = JoinLabelParts({hier, EffortName, placeText(), FieldText(20)}); break;
        case LabelForm::Reference: text = JoinLabelParts({hier, EffortName, placeText()}); break;
        case LabelForm::Row: {
            text = JoinLabelParts({hier, EffortName});
            int unit = GetDurationUnit();
            CCalendar* cal = GetCalendar();
            const int leadDecimals = FieldDecimalsOf(*this, FieldLead);
            const int durDecimals = FieldDecimalsOf(*this, FieldPlanDur);
            std::wstring part;
            for (const CEffortSplit& s : Splits) {
                text += L" " + TIME::Format(s.Start, L"%d.%m.%y");
                text += L" " + TIME::Format(s.Finish, L"%d.%m.%y");
                text += L" " + CPeriod(s.Offset.Seconds).Format(part, leadDecimals, unit, cal);
                text += L" " + CPeriod(s.Work.Seconds).Format(part, durDecimals, unit, cal);
            }
            break;
        }
        case LabelForm::NameText: text = JoinLabelParts({EffortCode, EffortName, FieldText(FieldPlanDur)}); break;
        case LabelForm::CodeName: text = JoinLabelParts({EffortCode, EffortName}); break;
        default: text.clear(); break;
    }
}

}  // namespace lumora
