// The field interface of a project: the few values the project keeps itself
// (name, code, status date, exchange settings, budget records, symbols, save
// log) and, for everything else, its summary task, which carries the same
// field numbers as any task.
#include <algorithm>

#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/project/ProjectLists.h"
#include "model/records/LabelForm.h"

namespace lumora {

namespace {

bool In(int f, int a, int b) { return f >= a && f <= b; }

constexpr int kScheduleCaptions[2] = {641, 642};
constexpr int kEmptySaveLogQuestion = 34865;
// The whole time line of the budget's project-wide value.
constexpr TimeValue kBudgetEnd = 32535244799;

// Symbol n (0-based) of the row that a symbol field names; null for other
// fields.
CDrawingSymbol* SymbolOfField(CProject& p, int field) {
    if (In(field, ProjectField::FirstSymbol, ProjectField::FirstSymbol + 9))
        return &p.StartSymbols[static_cast<size_t>(field - ProjectField::FirstSymbol)];
    if (In(field, ProjectField::FirstSymbol + 10, ProjectField::LastSymbol))
        return &p.SecondSymbols[static_cast<size_t>(field - ProjectField::FirstSymbol - 10)];
    return nullptr;
}

// The budget record (0 budget, 1 row sum, 2 remainder) and its field offset
// for a budget field; -1 for others.
int BudgetRecord(int field, int& offset) {
    for (int k = 0; k < 3; ++k) {
        const int first = ProjectField::FirstBudget + 24 * k;
        if (In(field, first, first + 23)) {
            offset = field - first;
            return k;
        }
    }
    return -1;
}

// Interactive entry: no exchange, storage or undo writes the field.
bool Interactive(CVexoDocBase* doc) {
    return !ExchangeTextMode() && !PlainTextMode() && !IdExchangeMode && !(doc && doc->IsUndoRestoring());
}

}  // namespace

void CProject::KeepOwnerRule() {
    SummaryTask.pArray = &Tasks;
    SummaryTask.IsProjectSummary = 1;
    DefaultTask.pArray = &Tasks;
}

int CProject::ProjectFieldDecimals(int field) {
    return pArray ? std::clamp(pArray->GetFieldDecimals(field) & 0xFF, 0, 16) : 2;
}

void CProject::StampChange() {
    if (ServerOpenMode) return;
    SetModifiedTime(TIME::Now());
    SummaryTask.Changed = Changed;
}

std::wstring CProject::DateText(TimeValue t) const {
    if (t <= 0) return std::wstring();
    return DateTextOf(pArray, t);
}

bool CProject::IsFieldEditable(int field) {
    if (IsLocked()) return false;
    if (!pArray) return true;
    if (!FormulasOff && pArray->HasFieldText(field)) return false;
    CFieldDef def;
    pArray->GetFieldDef(field, &def);
    if ((def.Flags & FieldBit::Editable) && (def.Flags & FieldBit::Switch)) return false;
    if ((In(field, TaskField::MustStart, TaskField::FinishNoLater) || field == TaskField::PlanDur) && HasChildren())
        return false;
    return pArray->IsFieldEditable(field);
}

void CProject::GetStyleOf(int field, CDrawing& style) {
    if (CDrawingSymbol* symbol = SymbolOfField(*this, field)) {
        if (auto* out = dynamic_cast<CDrawingSymbol*>(&style)) TakeSymbolStyle(*out, *symbol);
        return;
    }
    SummaryTask.GetStyleOf(field, style);
}

void CProject::SetStyleOf(int field, const CDrawing& style) {
    StampChange();
    if (CDrawingSymbol* symbol = SymbolOfField(*this, field)) {
        TakeSymbolStyle(*symbol, style);
        return;
    }
    SummaryTask.SetStyleOf(field, style);
}

TimeValue CProject::GetDateValue(int field, TimeValue* out) {
    TimeValue t = 0;
    switch (field) {
        case TaskField::MustStart:
            t = SummaryTask.ReadAct().Start >= 1 ? SummaryTask.GetDateValue(TaskField::ActStart)
                                           : SummaryTask.GetDateValue(TaskField::MustStart);
            break;
        case ProjectField::TimeNow: t = StatusTime; break;
        case ProjectField::Now: t = TIME::Now(); break;
        default: t = SummaryTask.GetDateValue(field); break;
    }
    if (out) *out = t;
    return t;
}

double CProject::GetFieldValue(int field, double* out) {
    int offset = 0;
    const int k = BudgetRecord(field, offset);
    const double v = k >= 0 ? GetBudgetValue(ValueRows[static_cast<size_t>(k)], ProjectField::FirstBudget + offset)
                            : SummaryTask.GetFieldValue(field);
    if (out) *out = v;
    return v;
}

int CProject::GetFieldText(int field, std::wstring& text) {
    text.clear();
    const int decimals = ProjectFieldDecimals(field);
    SummaryTask.DurationUnit = DurationUnit > 7 || DurationUnit < 0 ? 4 : DurationUnit;
    if (pArray && field >= 0 && field < pArray->GetFieldCount() && pArray->GetOrderIndex(field) >= 0) {
        if (TextMode->Numeric) return 1;
        double value = 0;
        bool final = false;
        GetRelativePeriodValue(pArray, field, value, final);
        CNumber(value).Format(text, decimals);
        if (!final && !text.empty()) text = L"(" + text + L")";
        return 1;
    }
    if (field >= 0 && GetFormulaText(field, text)) return 1;
    if (TaskField::IsText(field)) return SummaryTask.GetFieldText(field, text);
    if (TaskField::IsNumberLow(field)) {
        SummaryTask.Extra().Number[static_cast<size_t>(field - TaskField::Number1)].Format(text, decimals);
        return 1;
    }
    if (TaskField::IsBool(field)) {
        text = BoolToText(((SummaryTask.Bits.Value >> (field - TaskField::Bool1)) & 1) != 0);
        return 1;
    }
    int offset = 0;
    if (const int k = BudgetRecord(field, offset); k >= 0) {
        const double v = GetFieldValue(field);
        if (offset == 0) CNumber(v).Format(text, decimals);
        else text = MoneyTextOf(*this, field, v);
        return 1;
    }
    switch (field) {
        case TaskField::Buffered: text = BoolToText((SummaryTask.BufferFlags & 1) != 0); break;
        case BaseField::ID: text = Format(L"%ld", static_cast<long>(Id)); break;
        case BaseField::RN: text = Format(L"%ld", static_cast<long>(Index)); break;
        case BaseField::CalendarUID:
            if (CCalendar* c = GetCalendar()) text = c->Name;
            break;
        case BaseField::ProjName:
        case TaskField::Name: text = Name; break;
        case TaskField::Code: text = Code; break;
        case BaseField::DurUnit: DurationUnitText(DurationUnit, text); break;
        case BaseField::Created: text = DateText(SummaryTask.Created); break;
        case BaseField::Changed: text = DateText(Changed); break;
        case TaskField::Schedule:
            if (TextMode->Numeric) text = Format(L"%d", static_cast<int>(SummaryTask.Schedule));
            else text = LoadResString(kScheduleCaptions[SummaryTask.Schedule != 0 ? 1 : 0]);
            break;
        case TaskField::Predecessors:
        case TaskField::Successors: break;
        case TaskField::TaskCurrency: text = CurrencySymbolOf(*this); break;
        case TaskField::MustStart:
            return SummaryTask.GetFieldText(SummaryTask.ReadAct().Start >= 1 ? TaskField::ActStart : TaskField::MustStart,
                                            text);
        case ProjectField::TimeNow: text = DateText(StatusTime); break;
        case ProjectField::Aikaleima: text = DateText(Aikaleima); break;
        case ProjectField::Import: text = Import; break;
        case ProjectField::Export: text = Export; break;
        case ProjectField::Hankekoodi: text = Hankekoodi; break;
        case ProjectField::Hankenimi: text = Hankenimi; break;
        case ProjectField::SaveLog: text = SaveLog; break;
        case ProjectField::AutoImport: text = BoolToText(AutoImport); break;
        case ProjectField::AutoExport: text = BoolToText(AutoExport); break;
        case ProjectField::SaveLogComments: text = BoolToText(AskSaveComment); break;
        case ProjectField::Revision: text = Format(L"%d", Version.Revision); break;
        case ProjectField::Now: text = DateText(TIME::Now()); break;
        default: return SummaryTask.GetFieldText(field, text);
    }
    return 1;
}

bool CProject::SetFieldText(int field, std::wstring& text) {
    if (IsLocked()) return false;
    StampChange();
    CVexoDocBase* doc = GetDoc();
    if (TaskField::IsText(field)) {
        const int k = field - TaskField::Text1;
        SummaryTask.ExtraForWrite().Text[static_cast<size_t>(k)] = text;
        if (pArray && !text.empty()) pArray->AddToValueList(k, text);
        return true;
    }
    if (TaskField::IsNumberLow(field)) {
        SummaryTask.ExtraForWrite().Number[static_cast<size_t>(field - TaskField::Number1)].Parse(text);
        return true;
    }
    if (TaskField::IsBool(field)) {
        const uint64_t bit = uint64_t{1} << (field - TaskField::Bool1);
        SummaryTask.Bits.Value = TextToBool(text) ? (SummaryTask.Bits.Value | bit) : (SummaryTask.Bits.Value & ~bit);
        return true;
    }
    int offset = 0;
    if (const int k = BudgetRecord(field, offset); k == 0) {
        SetPeriodValue(field, TextToDouble(text), 0, kBudgetEnd);
        return true;
    }
    switch (field) {
        case TaskField::Buffered:
            SummaryTask.RebuildPlaceChain(TextToBool(text));
            if ((SummaryTask.BufferFlags & 1) == 0) BuffersPending = true;
            break;
        case BaseField::CalendarUID: return CBaseHier::SetFieldText(field, text);
        case BaseField::DurUnit: {
            const int unit = DurationUnitFromText(text);
            DurationUnit = unit > 7 ? 4 : unit;
            break;
        }
        case TaskField::Code:
            Code = text;
            SummaryTask.Code = text;
            if (doc) doc->SetModifiedFlag();
            break;
        case TaskField::Name:
            Name = text;
            SummaryTask.Name = text;
            if (doc) {
                doc->SetModifiedFlag();
                doc->RefreshAfterChange(kRenamedHint, this, 0);
            }
            break;
        case TaskField::Schedule: {
            const std::wstring zero = TextMode->Numeric ? L"0" : LoadResString(kScheduleCaptions[0]);
            const std::wstring one = TextMode->Numeric ? L"1" : LoadResString(kScheduleCaptions[1]);
            const std::wstring t = Trim(text);
            SummaryTask.Schedule = EqualsNoCase(t, zero) ? 0 : EqualsNoCase(t, one) ? 1 : (TextToBool(t) ? 1 : 0);
            break;
        }
        case TaskField::TaskCurrency:
            if (doc) doc->CurrencyText = text;
            break;
        case TaskField::PlanAmount: {
            CNumber amount(SummaryTask.Plan.Amount);
            amount.Parse(text);
            SummaryTask.Plan.SetAmount(amount.Value, false, false);
            break;
        }
        case ProjectField::TimeNow: StatusTime = TIME::Parse(text, ProgramDateFormat); break;
        case ProjectField::Aikaleima: Aikaleima = TIME::Parse(text, ProgramDateFormat); break;
        case ProjectField::Import: Import = text; break;
        case ProjectField::Export: Export = text; break;
        case ProjectField::Hankekoodi: Hankekoodi = text; break;
        case ProjectField::Hankenimi: Hankenimi = text; break;
        case ProjectField::AutoImport: AutoImport = TextToBool(text); break;
        case ProjectField::AutoExport: AutoExport = TextToBool(text); break;
        case ProjectField::SaveLog:
            SaveLog = text;
            SummaryTask.SetProperty(L"SaveLog", text);
            break;
        case ProjectField::SaveLogComments: {
            const bool was = AskSaveComment;
            AskSaveComment = TextToBool(text);
            if (was && !AskSaveComment && Interactive(doc) &&
                ShowMessageBox(LoadResString(kEmptySaveLogQuestion), Msg::YesNo) == Msg::IdYes)
                SaveLog.clear();
            break;
        }
        default: return SummaryTask.SetFieldText(field, text);
    }
    return true;
}

bool CProject::SetFieldTextPlain(int field, std::wstring& text) {
    if (field == TaskField::MustStart) {
        if (Trim(text) == L"0001-01-01T00:00:00") {
            SummaryTask.ClearMustStart();
            return true;
        }
        return SetDateValue(field, TIME::Parse(text, pArray ? pArray->DateFormat : ProgramDateFormat));
    }
    if (field == ProjectField::TimeNow) return SetDateValue(field, TIME::Parse(text, Tasks.DateFormat));
    return SetFieldText(field, text);
}

bool CProject::SetDateValue(int field, TimeValue time) {
    StampChange();
    if (field == ProjectField::TimeNow) {
        StatusTime = time;
        return true;
    }
    return SummaryTask.SetDateValue(field, time);
}

bool CProject::SetFieldValue(int field, double value) {
    StampChange();
    return SummaryTask.SetFieldValue(field, value);
}

bool CProject::IsRelatedTo(int kind, CBaseData* other, int depth, int /*flag*/) {
    if (!other) return false;
    switch (kind) {
        case DataType::Task: {
            CProject* owner = other->pArray ? other->pArray->Project : nullptr;
            return owner && owner->Id == Id;
        }
        case DataType::TaskPool: {
            auto* pool = dynamic_cast<CTaskPool*>(other);
            return pool && Tasks.FindByFieldText(pool->Name, TaskField::Code) != nullptr;
        }
        case DataType::ProjectRegister: {
            auto* row = dynamic_cast<CTask*>(other);
            if (!row || depth < 0 || depth >= kTaskUserFields) return false;
            return row->Extra().Text[static_cast<size_t>(depth)] ==
                   SummaryTask.Extra().Text[static_cast<size_t>(depth)];
        }
        default: return false;
    }
}

void CProject::AppendSqlColumns(std::wstring& columns, std::wstring& values) {
    columns += L",PROJ_TYPE";
    values += Format(L",%d", ProjType);
}

void CProject::GetLabel(std::wstring& text, int style) {
    const std::wstring dur = FieldText(TaskField::PlanDur);
    const std::wstring start = FieldText(TaskField::EarlyStart);
    const std::wstring finish = FieldText(TaskField::EarlyFinish);
    switch (style) {
        case LabelForm::Full: text = JoinLabelParts({Code, Name, dur, start, finish}); break;
        case LabelForm::Dated: text = JoinLabelParts({Code, Name, dur, start}); break;
        case LabelForm::Row: text = JoinLabelParts({Code, Name, start, finish}); break;
        case LabelForm::NameText:
        case LabelForm::Listed: text = JoinLabelParts({Code, Name}); break;
        default: break;
    }
    text = Trim(text);
}

}  // namespace lumora
