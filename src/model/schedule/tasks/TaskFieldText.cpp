// A task's field texts: what tables, forms, tooltips, filters and the text
// exports show for each task field. Mapped fields, conditional values,
// summary roll-ups and formulas are resolved before the task's own member is
// formatted. Reading a text never changes the task: the stored user numbers
// that a summary or a condition shows are written by RefreshStoredNumbers.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/records/BlockPos.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/core/Globals.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskFieldEval.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/Parallel.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace taskfields {

namespace {

// Entries of one outermost evaluation; beyond them nested fields read their
// stored values.
constexpr int kEntryBudget = 1000000;

struct GuardState {
    int depth = 0;
    int entries = 0;
    std::bitset<TaskField::Count> marks;
};
thread_local GuardState s_guard;
thread_local const std::wstring* s_dateFormat = nullptr;

}  // namespace

bool EvaluationGuard::Enter(int f) {
    if (f < 0 || f >= TaskField::Count) return false;
    const size_t k = static_cast<size_t>(f);
    if (s_guard.depth == 0) {
        s_guard.marks.reset();
        s_guard.entries = 0;
    } else if (s_guard.marks.test(k) || s_guard.entries >= kEntryBudget) {
        return false;
    }
    ++s_guard.entries;
    ++s_guard.depth;
    s_guard.marks.set(k);
    m_field = f;
    return true;
}

EvaluationGuard::~EvaluationGuard() {
    if (m_field < 0) return;
    s_guard.marks.reset(static_cast<size_t>(m_field));
    --s_guard.depth;
}

bool EvaluationGuard::IsEntered(int f) {
    return s_guard.depth > 0 && f >= 0 && f < TaskField::Count && s_guard.marks.test(static_cast<size_t>(f));
}

std::wstring DateFormatOf(const CBaseArray* collection) {
    if (s_dateFormat) return *s_dateFormat;
    if (collection && !collection->DateFormat.empty()) return collection->DateFormat;
    return ProgramDateFormat;
}

DateFormatOverride::DateFormatOverride(const std::wstring& format) : m_saved(s_dateFormat), m_format(format) {
    s_dateFormat = &m_format;
}

DateFormatOverride::~DateFormatOverride() { s_dateFormat = m_saved; }

}  // namespace taskfields

namespace {

using taskfields::DateFormatOf;

constexpr int kBlockBases[5] = {TaskField::EarlyStart, TaskField::ActStart, TaskField::RemStart, TaskField::TgtStart,
                                TaskField::EffortStart};

// The transfer mode: machine-readable texts of the document records and the
// own exchanges; the export mode: text and XML exports of a table.
bool TransferMode() { return TextMode->Storage; }
bool ExportMode() { return TextMode->Exchange; }

std::wstring NumberText(double v, int decimals) {
    std::wstring t;
    CNumber(ValueOrZero(v)).Format(t, decimals);
    return t;
}

std::wstring MoneyText(CTask& task, double v, int decimals) {
    CVexoDocBase* doc = task.GetDoc();
    const std::wstring symbol = doc && !doc->CurrencyText.empty() ? doc->CurrencyText : CurrencySymbol;
    std::wstring t;
    CCurrency(ValueOrZero(v)).Format(t, decimals, &symbol);
    return t;
}

std::wstring DurationText(CTask& task, int64_t seconds, int decimals, bool forceShow = false) {
    std::wstring t;
    CPeriod(seconds < 0 ? int64_t(0) : seconds).Format(t, decimals, task.GetDurationUnit(), task.GetCalendar(), forceShow);
    return t;
}

std::wstring SignedDurationText(CTask& task, int64_t seconds, int decimals) {
    std::wstring t;
    CPeriod p;
    p.Seconds = seconds;
    p.FormatIn(t, decimals, task.GetDurationUnit(), task.GetCalendar());
    return t;
}

std::wstring PercentText(double v, int decimals, bool clamped) {
    std::wstring t;
    CNumber(ValueOrZero(v)).FormatPercent(t, decimals, !clamped);
    return t;
}

std::wstring DateText(TimeValue t, const CBaseArray* collection) {
    return t > 0 ? TIME::Format(t, DateFormatOf(collection)) : std::wstring();
}

// The unit suffixes of quantities, capacities and rates.
using Suffix = UnitSuffix;

std::wstring WithSuffix(std::wstring text, const std::wstring& unit, Suffix s) {
    return WithUnitSuffix(std::move(text), unit, s, TransferMode());
}

std::wstring MoneyPerUnit(std::wstring text, const std::wstring& unit) {
    return MoneyPerUnitText(std::move(text), unit, TransferMode());
}

std::wstring MoneyPerHour(std::wstring text) { return MoneyPerHourText(std::move(text), TransferMode()); }

// The outline ancestor of an item at a 0-based level (the item itself when
// it is on that level); null when there is none.
template <class T>
T* AncestorAtLevel(T* item, int level) {
    if (!item || level < 0) return nullptr;
    std::vector<T*> chain;
    for (T* h = item; h; h = h->Parent && h->Parent != h ? static_cast<T*>(h->Parent) : nullptr) {
        chain.push_back(h);
        if (chain.size() > 4096) break;
    }
    // chain.back() is the root, on level 0.
    const size_t k = static_cast<size_t>(level);
    return k < chain.size() ? chain[chain.size() - 1 - k] : nullptr;
}

CTask* OutlineRoot(CTask* t) {
    CTask* top = t;
    const int cap = t->pArray ? t->pArray->GetSize() + 1 : (1 << 20);
    for (int n = 0; top->ParentTask() && n < cap; ++n) top = top->ParentTask();
    return top;
}

}  // namespace

// --- List texts ---

void CTask::GetResourcesText(std::wstring& text) {
    if (IsProjectSummary) {
        text = Extra().StoredResources;
        return;
    }
    text.clear();
    CBaseArray* c = GetFieldCollection();
    const int decimals = DecimalsOverride >= 0 ? DecimalsOverride
                                               : (c ? std::min(c->GetFieldDecimals(TaskField::Resources), 16) : 0);
    ForEachAssignment([&](CRes* r) {
        if (!text.empty()) text += L";";
        if (Options().ShowAmountsInResources) {
            std::wstring amount;
            NumberToTextFixed(r->Plan.Pcs, decimals, amount);
            if (decimals > 0 && amount.find(L'.') != std::wstring::npos) {
                while (!amount.empty() && amount.back() == L'0') amount.pop_back();
                if (!amount.empty() && amount.back() == L'.') amount.pop_back();
            }
            if (amount != L"1") text += amount + L" ";
        }
        text += r->Name;
    });
    text = Trim(text);
}

void CTask::GetEffortsText(std::wstring& text) {
    for (CEffort* e : Efforts) {
        if (!e) continue;
        std::wstring code;
        e->GetFieldText(9, code);
        if (!text.empty()) text += L";";
        text += code;
    }
}

void CTask::GetResLevelText(int level, std::wstring& text, int decimals) {
    text.clear();
    std::vector<std::pair<std::wstring, double>> groups;
    ForEachAssignment([&](CRes* r) {
        CResourcePool* top = AncestorAtLevel(r->Resource, level);
        if (!top) return;
        const double share = ValueOrZero(r->Plan.Crew());
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return EqualsNoCase(g.first, top->Code); });
        if (it == groups.end()) groups.emplace_back(top->Code, share);
        else it->second += share;
    });
    for (const auto& [code, amount] : groups) {
        if (!text.empty()) text += L";";
        text += Format(L"%.*lf %s", decimals, amount, code.c_str());
    }
}

namespace {

void AppendLinkTexts(CTask& task, std::wstring& text, bool successors) {
    for (CLink* l : task.Links) {
        if (!l || !l->IsActive()) continue;
        if ((successors ? l->Pred : l->Succ) != &task) continue;
        CTask* other = successors ? l->Succ : l->Pred;
        if (!text.empty()) text += L";";
        if (other && !l->DeletedMark && l->Type >= LinkType::StartStart && l->Type <= LinkType::FinishFinish)
            text += CLink::GetTypeText(l->Type);
        text += L" ";
        std::wstring label;
        if (other) other->GetLabel(label, 3);
        text += label;
    }
}

}  // namespace

void CTask::GetSuccessorsText(std::wstring& text) { AppendLinkTexts(*this, text, true); }

void CTask::GetPredecessorsText(std::wstring& text) { AppendLinkTexts(*this, text, false); }

// --- The field text ---

CBaseArray* CTask::GetTextCollection() {
    CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
    if (IsProjectSummary && doc) return &doc->Projects();
    if (IsGroupRow && doc) return pArray;
    return GetFieldCollection();
}

bool CTask::GetMappedFieldText(CBaseArray& c, int f, int m, int decimals, std::wstring& text) {
    if (c.GetMasterFieldSetting(f) != 0 && HasChildren()) {
        text = NumberText(GetSummedFieldValue(f), decimals);
        return true;
    }
    if (m > TaskField::TopTaskBase) {
        OutlineRoot(this)->GetFieldText(m - TaskField::TopTaskBase, text);
        return true;
    }
    if (m > TaskField::ParentBase && ParentTask()) {
        ParentTask()->GetFieldText(m - TaskField::ParentBase, text);
        return true;
    }
    if (m > TaskField::AssignmentBase && m <= TaskField::ParentBase && FirstRes) {
        std::wstring condition;
        c.GetMasterFieldCaption(f, condition);
        ForEachAssignment([&](CRes* r) {
            if (!condition.empty() && !AssignmentMeetsCondition(c, f, *r, condition)) return;
            std::wstring part;
            r->GetFieldText(m - TaskField::AssignmentBase, part);
            text += part + L"\n";
        });
        return true;
    }
    if (m > TaskField::PlaceBase && m <= TaskField::AssignmentBase && GetPlace()) {
        GetPlace()->GetFieldText(m - TaskField::PlaceBase, text);
        return true;
    }
    if (m > TaskField::TaskPoolBase && m <= TaskField::PlaceBase && TaskPool) {
        TaskPool->GetFieldText(m - TaskField::TaskPoolBase, text);
        return true;
    }
    if (m > TaskField::ProjectBase && m <= TaskField::TaskPoolBase && OwnerProject(this)) {
        OwnerProject(this)->GetFieldText(m - TaskField::ProjectBase, text);
        return true;
    }
    if (f < TaskField::Count && c.HasFieldConditions(f) && GetSnapshotFieldText(c, f, m, text)) return true;
    // The mapped field itself: its text when it is a text field of the
    // collection, else the value the field reads through its mapping.
    if (m >= 0 && m < c.GetFieldCount() && static_cast<size_t>(m) < c.FieldFlags.size() &&
        (*c.GetFieldBits(m) & FieldBit::Text) != 0 && m != f) {
        GetFieldText(m, text);
        return true;
    }
    text = NumberText(GetFieldValue(f), decimals);
    return true;
}

bool CTask::GetSnapshotFieldText(CBaseArray& c, int f, int m, std::wstring& text) {
    CProject* project = OwnerProject(this);
    if (!project || !pArray) return false;
    for (const CFieldCondition& entry : c.GetFieldConditions(f)) {
        if (!EqualsNoCase(Trim(entry.Condition), L"Progress")) continue;
        const long long n = LeadingInteger(entry.Value);
        if (n < 1 || n > project->Progress.GetSize()) continue;
        CFieldDef def;
        pArray->GetFieldDef(m, &def);
        const int field = project->Progress.TaskItems.FindField(def.CodeName, 1);
        if (field < 0) continue;
        const int32_t snapshotId = project->Progress.GetSnapshot(static_cast<int>(n - 1))->Id;
        for (CBaseData* d : project->Progress.TaskItems) {
            auto* item = static_cast<CTaskProgressItem*>(d);
            if (item->ProgId != snapshotId || item->TaskId != Id) continue;
            item->GetFieldText(field, text);
            return true;
        }
    }
    return false;
}

int CTask::GetFieldText(int f, std::wstring& text) {
    // A text-only task shows its identity and user texts alone.
    if (Type == 1 && !TextMode->Numeric && !TransferMode()) {
        if (f != TaskField::ID && f != TaskField::Code && f != TaskField::Name && f != TaskField::Type &&
            !TaskField::IsText(f))
            return 1;
    }
    CBaseArray* c = GetTextCollection();
    const int decimals = c ? std::clamp(c->GetFieldDecimals(f) & 0xFF, 0, 16) : 2;
    text.clear();
    const bool inCatalogue = f >= 0 && f < TaskField::Count;

    if (c && inCatalogue && !TextMode->Numeric && f < c->GetFieldCount()) {
        if (const int m = c->GetOrderIndex(f); m >= 0 && GetMappedFieldText(*c, f, m, decimals, text)) return 1;
    }
    if (c && inCatalogue) {
        int result = 1;
        if (GetConditionalText(*c, f, decimals, text)) return 1;
        if (GetSummaryText(*c, f, text, result)) return result;
        if (GetFormulaFieldText(*c, f, decimals, text, result)) return result;
    }
    if (f >= 0 && IsInIdList(f)) {
        const bool money = c && f < c->GetFieldCount() && static_cast<size_t>(f) < c->FieldFlags.size() &&
                           (*c->GetFieldBits(f) & FieldBit::Currency) != 0;
        double sum = 0;
        int state = 0;
        bool flag = false;
        const double v = SumActuals(f, sum, 0, 0, state, flag);
        text = money ? MoneyText(*this, v, decimals) : NumberText(v, decimals);
        if (state == 0 && !text.empty()) text = L"(" + text + L")";
        return 1;
    }
    GetOwnFieldText(f, decimals, text);
    return 1;
}

bool CTask::GetSummaryText(CBaseArray& c, int f, std::wstring& text, int& result) {
    if (TransferMode() || !HasChildren() || c.GetMasterFieldSetting(f) == 0) return false;
    switch (f) {
        case TaskField::PlanAmount:
        case TaskField::PlanHour:
        case TaskField::ActAmount:
        case TaskField::ActHour:
        case TaskField::RemAmount:
        case TaskField::RemHour:
        case TaskField::TgtAmount:
        case TaskField::TgtHour: return false;
        default: break;
    }
    if (TaskField::IsText(f)) return false;
    const CFieldDefBits bits =
        f < c.GetFieldCount() && static_cast<size_t>(f) < c.FieldFlags.size() ? *c.GetFieldBits(f) : 0;
    if (bits & FieldBit::Date) {
        result = 1;
        return true;
    }
    if ((bits & FieldBit::Percentage) || (bits & (0x200ULL << 32))) return false;
    bool any = false;
    const double sum = SumChildren(f, any, text, false, false, -1);
    if (TaskField::IsNumberLow(f) && sum == 0) {
        text.clear();
        return false;
    }
    result = sum == 0 ? 0 : 1;
    return true;
}

void CTask::GetOwnFieldText(int f, int decimals, std::wstring& text) {
    CBaseArray* c = GetFieldCollection();
    auto date = [&](TimeValue t) { text = DateText(t, c); };
    auto number = [&](double v) { text = NumberText(v, decimals); };
    auto money = [&](double v) { text = MoneyText(*this, v, decimals); };
    auto yesNo = [&](bool v) { text = BoolToText(v); };
    auto expanded = [&](const std::wstring& stored) {
        text = stored;
        ExpandText(text);
    };

    // The value blocks: plan, actual, remaining, target and effort.
    for (int k = 0; k < 5; ++k) {
        // Compared first: a field number from a file may be any int.
        if (f < kBlockBases[k]) continue;
        const int o = f - kBlockBases[k];
        if (o < 0 || o >= BASECALC::kFieldCount) continue;
        BASECALC scratch;
        const BASECALC& b = k == 0 ? Plan : k == 1 ? ReadAct() : k == 2 ? Rem : k == 3 ? Tgt() : ReadEffort(scratch);
        const bool effort = k == 4;
        switch (o) {
            case BlockPos::Start: date(b.Start); return;
            case BlockPos::Finish: date(b.Finish); return;
            case BlockPos::Amount: text = WithSuffix(NumberText(b.Amount, decimals), Extra().Unit, Suffix::Unit); return;
            case BlockPos::DayCapac: text = WithSuffix(NumberText(b.DayCapac, decimals), Extra().Unit, Suffix::PerDay); return;
            case BlockPos::HourCapac: text = WithSuffix(NumberText(b.HourCapac, decimals), Extra().Unit, Suffix::PerHour); return;
            case BlockPos::Dur:
                if (!effort) text = DurationText(*this, k == 0 ? GetPlanDuration() : CapSeconds(b.Dur), decimals);
                return;
            case BlockPos::UnitCost: text = MoneyPerUnit(MoneyText(*this, b.UnitCost, decimals), Extra().Unit); return;
            case BlockPos::HourCost: text = MoneyPerHour(MoneyText(*this, b.HourCost, decimals)); return;
            case BlockPos::Hour: number(b.Hour); return;
            case BlockPos::UnitHour: text = WithSuffix(NumberText(b.UnitHour, decimals), Extra().Unit, Suffix::HoursPerUnit); return;
            default: break;
        }
        // The cost and income fields; the effort block's types have no text.
        if (effort && ((o >= 10 && o <= 19) || (o >= 24 && o <= 33))) return;
        if (const double* n = b.NumberAt(o)) money(*n);
        return;
    }
    if (TaskField::IsText(f)) {
        const size_t k = static_cast<size_t>(f - TaskField::Text1);
        if (c && HasChildren() && c->GetMasterFieldSetting(f) != 0) {
            // The distinct texts below the summary, in order of appearance.
            std::vector<std::wstring> seen;
            const int cap = pArray ? pArray->GetSize() : 0;
            int n = 0;
            for (CBaseHier* h = FirstChild; h && h != this && IsAncestorOf(h) && n < cap; h = h->GetNextInOutline(), ++n) {
                const std::wstring& s = static_cast<CTask*>(h)->Extra().Text[k];
                if (!s.empty() && std::find(seen.begin(), seen.end(), s) == seen.end()) seen.push_back(s);
            }
            for (const auto& s : seen) text += (text.empty() ? L"" : L";") + s;
            return;
        }
        expanded(Extra().Text[k]);
        return;
    }
    if (TaskField::IsNumber(f)) {
        const int k = TaskField::NumberIndex(f);
        number(k < kTaskUserFields ? Extra().Number[static_cast<size_t>(k)].Value
                                   : Extra().Number2[static_cast<size_t>(k - kTaskUserFields)].Value);
        return;
    }
    if (TaskField::IsBool(f)) {
        yesNo(((Bits.Value >> (f - TaskField::Bool1)) & 1) != 0);
        return;
    }
    if (TaskField::IsUserDate(f)) {
        const TimeValue t = Extra().UserDates[static_cast<size_t>(f - TaskField::Start1)];
        text = t > 0 ? TIME::Format(t, c && !c->DateFormat.empty() ? c->DateFormat : ProgramDateFormat) : L"";
        return;
    }
    CProject* project = OwnerProject(this);
    switch (f) {
        case TaskField::BGStyle: text = Fill().ToString(true); return;
        case TaskField::UniqueID: text = Extra().UniqueID; return;
        case TaskField::Hier:
            if (!ExportMode() && HasChildren()) text = IsCollapsed ? L"+ " : L"- ";
            text += OutlineNumber;
            return;
        case TaskField::IsMaster: yesNo(HasChildren()); return;
        case TaskField::HierLevel: text = Format(L"%d", Level + 1); return;
        case TaskField::Code: text = Code; return;
        case TaskField::Name:
            if (TextMode->Numeric) text = Name;
            else expanded(Name);
            return;
        case TaskField::Unit: text = Extra().Unit; return;
        case TaskField::TaskMemo: expanded(Extra().TaskMemo); return;
        case TaskField::Bar: text = Extra().Bar.ToString(); return;
        case TaskField::Font: text = Extra().Font.ToString(); return;
        case TaskField::Line: text = Extra().Line.ToString(); return;
        case TaskField::BarType:
            text = TextMode->Numeric ? Format(L"%d", BarType) : GetBarTypeText(BarType);
            return;
        case TaskField::BarSubRows: yesNo(BarSubRows != 0); return;
        case TaskField::TaskPoolName: text = TaskPool ? TaskPool->Name : L""; return;
        case TaskField::Resources: GetResourcesText(text); return;
        case TaskField::ALAP: text = GetScheduleKeyword(ALAP); return;
        case TaskField::SumAmounts: yesNo(SumAmounts != 0); return;
        case TaskField::Place: {
            CPlace* p = GetPlace();
            if (!p) {
                text = PlaceFieldText;
            } else if (!TextMode->Numeric && !TransferMode() && !IsProjectSummary) {
                // Saves ask for this text on several threads: the mode is
                // only written when it is on.
                std::optional<TextFormScope> plain;
                if (TextMode->Edit) plain.emplace(&TextForm::Edit, false);
                p->GetLabel(text, 11);
            } else {
                text = Format(L"%d", p->Id);
            }
            return;
        }
        case TaskField::Predecessors:
        case TaskField::Successors: {
            CTask* neighbour = f == TaskField::Predecessors ? PlacePred : PlaceSucc;
            std::wstring place, links;
            if (neighbour) neighbour->GetLabel(place, 19);
            if (f == TaskField::Predecessors) GetPredecessorsText(links);
            else GetSuccessorsText(links);
            if (!place.empty()) text = L"(" + place + L")";
            if (!place.empty() && !links.empty()) text += L";";
            text += links;
            return;
        }
        case TaskField::CommCost: money(CommCost.Value); return;
        case TaskField::LateStart: date(IsLeaf() && ReadAct().Start >= 1 ? ReadAct().Start : LateStart); return;
        case TaskField::LateFinish: date(IsLeaf() && ReadAct().Finish >= 1 ? ReadAct().Finish : LateFinish); return;
        case TaskField::MustStart: date(GetMustStart(false)); return;
        case TaskField::MustFinish: date(GetMustFinish()); return;
        case TaskField::StartNoEarlier: date(StartNoEarlier); return;
        case TaskField::StartNoLater: date(StartNoLater); return;
        case TaskField::FinishNoEarlier: date(FinishNoEarlier); return;
        case TaskField::FinishNoLater: date(FinishNoLater); return;
        case TaskField::StartAlarm: date(StartAlarm); return;
        case TaskField::FinishAlarm: date(FinishAlarm); return;
        case TaskField::FreeFloat: text = DurationText(*this, FreeFloat.Seconds, decimals); return;
        case TaskField::TotalFloat: text = DurationText(*this, TotalFloat.Seconds, decimals); return;
        case TaskField::ActDurPct: text = PercentText(ActDurPct.Value, decimals, true); return;
        case TaskField::CommCostPct: text = PercentText(CommCostPct.Value, decimals, true); return;
        case TaskField::ActCostPct: text = PercentText(ActCostPct.Value, decimals, false); return;
        case TaskField::ActIncomePct: text = PercentText(ActIncomePct.Value, decimals, false); return;
        case TaskField::ActProfitPct: text = PercentText(ActProfitPct.Value, decimals, false); return;
        case TaskField::ActHourPct: text = PercentText(ActHourPct.Value, decimals, false); return;
        case TaskField::ActAmountPct: text = PercentText(ActAmountPct.Value, decimals, false); return;
        case TaskField::ActMoment: date(ActMoment); return;
        case TaskField::Symbol: text = Extra().Symbol.ToString(); return;
        case TaskField::PlaceType:
            text = TextMode->Numeric ? Format(L"%d", PlaceType) : GetPlaceTypeText(PlaceType);
            return;
        case TaskField::Place1:
        case TaskField::Place2:
        case TaskField::Place3:
        case TaskField::Place4:
        case TaskField::Place5:
        case TaskField::Place6:
        case TaskField::PlaceName1:
        case TaskField::PlaceName2:
        case TaskField::PlaceName3:
        case TaskField::PlaceName4:
        case TaskField::PlaceName5:
        case TaskField::PlaceName6: {
            static constexpr int kCodes[6] = {TaskField::Place1, TaskField::Place2, TaskField::Place3,
                                              TaskField::Place4, TaskField::Place5, TaskField::Place6};
            static constexpr int kNames[6] = {TaskField::PlaceName1, TaskField::PlaceName2, TaskField::PlaceName3,
                                              TaskField::PlaceName4, TaskField::PlaceName5, TaskField::PlaceName6};
            const int* code = std::find(std::begin(kCodes), std::end(kCodes), f);
            const bool isName = code == std::end(kCodes);
            const int level = isName ? static_cast<int>(std::find(std::begin(kNames), std::end(kNames), f) - kNames)
                                     : static_cast<int>(code - kCodes);
            if (CPlace* a = AncestorAtLevel(GetPlace(), level)) {
                if (isName) a->GetLabel(text, 13);
                else a->GetFieldText(13, text);
            }
            return;
        }
        case TaskField::BarText: yesNo(BarText != 0); return;
        case TaskField::PlaceText:
            text = TextMode->Numeric ? Format(L"%d", PlaceText) : GetPlaceTextModeText(PlaceText);
            return;
        case TaskField::MapData: text = Extra().MapData; return;
        case TaskField::Address1: text = Extra().Address1; return;
        case TaskField::Address2: text = Extra().Address2; return;
        case TaskField::Master:
            if (CTask* p = ParentTask()) text = p->Name;
            return;
        case TaskField::Level1: text = OutlineRoot(this)->Name; return;
        case TaskField::Level2:
        case TaskField::Level3:
        case TaskField::Level4:
        case TaskField::Level5:
            if (CTask* a = AncestorAtLevel(this, f - TaskField::Level1)) text = a->Name;
            return;
        case TaskField::ActTaskCostPct:
            text = PercentText(Plan.CostTask == 0 ? 0 : ReadAct().CostTask * 100.0 / Plan.CostTask, decimals, false);
            return;
        case TaskField::ActTaskIncomePct:
            text = PercentText(Plan.IncomeTask == 0 ? 0 : ReadAct().IncomeTask * 100.0 / Plan.IncomeTask, decimals, false);
            return;
        case TaskField::StartVariance:
        case TaskField::FinishVariance: {
            const bool start = f == TaskField::StartVariance;
            const TimeValue target = start ? Tgt().Start : Tgt().Finish;
            if (target <= 0) return;
            const TimeValue planned = start ? Plan.Start : Plan.Finish;
            CCalendar* cal = GetCalendar();
            int64_t w = 0;
            if (cal) w = planned >= target ? cal->GetWorkTime(target, planned) : -cal->GetWorkTime(planned, target);
            else w = planned - target;
            text = SignedDurationText(*this, w, decimals);
            return;
        }
        case TaskField::AmountVariance: number(Plan.Amount - Tgt().Amount); return;
        case TaskField::DurVariance:
            text = SignedDurationText(*this, GetPlanDuration() - CapSeconds(Tgt().Dur), decimals);
            return;
        case TaskField::CostVariance: money(Plan.CostAll - Tgt().CostAll); return;
        case TaskField::IncomeVariance: money(Plan.IncomeAll - Tgt().IncomeAll); return;
        case TaskField::ProfitVariance: money(Plan.Profit - Tgt().Profit); return;
        case TaskField::HourVariance: number(Plan.Hour - Tgt().Hour); return;
        case TaskField::DirectUnitCost: money(DirectUnitCost.Value); return;
        case TaskField::Efforts:
            if (!IsProjectSummary) GetEffortsText(text);
            return;
        case TaskField::PlaceRow: text = Format(L"%d", GetPlaceRow()); return;
        case TaskField::Finished: yesNo(ReadAct().Finish == Plan.Finish); return;
        case TaskField::RATU: text = Extra().RATU; return;
        case TaskField::StartPos:
        case TaskField::EndPos: {
            ValueGuard<bool> zeros(Options().HideZeroValues, false);
            number(f == TaskField::StartPos ? StartPos.Value : EndPos.Value);
            return;
        }
        case TaskField::Code1:
        case TaskField::Code2:
        case TaskField::Code3:
        case TaskField::Code4:
        case TaskField::Code5:
            if (CTaskPool* a = AncestorAtLevel(TaskPool, f - TaskField::Code1)) text = a->Code;
            return;
        case TaskField::Name1:
        case TaskField::Name2:
        case TaskField::Name3:
        case TaskField::Name4:
        case TaskField::Name5:
            if (CTaskPool* a = AncestorAtLevel(TaskPool, f - TaskField::Name1)) text = a->Name;
            return;
        case TaskField::Progress: {
            TimeValue t = 0;
            date(project ? GetProgressPoint(t, project->StatusTime, 0, 0) : 0);
            return;
        }
        case TaskField::PrevProgress: date(PrevProgress); return;
        case TaskField::WorkGroupCount:
            if (FirstRes) {
                ValueGuard<bool> zeros(Options().HideZeroValues, false);
                number(WorkGroupCount.Value);
            }
            return;
        case TaskField::Type:
            if (TextMode->Numeric) text = Format(L"%d", Type);
            else if (Type == 0) text = LoadResString(34142);
            else if (Type == 1) text = LoadResString(596);
            return;
        case TaskField::IsPlace: yesNo(IsPlace != 0); return;
        case TaskField::StartBuffer: text = DurationText(*this, StartBuffer.Seconds, decimals, true); return;
        case TaskField::EndBuffer: text = DurationText(*this, EndBuffer.Seconds, decimals, true); return;
        case TaskField::PctBuffer: text = PercentText(100.0 * PctBuffer.Value, decimals, false); return;
        case TaskField::VertPos: text = PercentText(100.0 * VertPos.Value, decimals, false); return;
        case TaskField::PlaceBarPos: text = PercentText(100.0 * PlaceBarPos.Value, decimals, false); return;
        case TaskField::PlaceBarHgt: text = PercentText(100.0 * PlaceBarHgt.Value, decimals, false); return;
        case TaskField::Tasks: text = Format(L"%d", static_cast<int>(GetFieldValue(TaskField::Tasks))); return;
        case TaskField::Buffered: yesNo((BufferFlags & 1) != 0 && GetPlace()); return;
        case TaskField::PlaceOrder:
            if (PlacePred || PlaceSucc) text = Format(L"%d", GetPlaceOrder() + 1);
            return;
        case TaskField::QumoMemo: text = Extra().QumoMemo; return;
        case TaskField::MapText: text = Extra().MapText; return;
        case TaskField::ProjCode:
            if (!IsProjectSummary && project) text = project->Code;
            return;
        case TaskField::CV: money(Earned().CV.Value); return;
        case TaskField::SV: money(Earned().SV.Value); return;
        case TaskField::BCWP: money(Earned().BCWP.Value); return;
        case TaskField::BCWS: money(Earned().BCWS.Value); return;
        case TaskField::CVI: number(Earned().CVI.Value); return;
        case TaskField::SVI: number(Earned().SVI.Value); return;
        case TaskField::DRAG: text = DurationText(*this, DRAG.Seconds, decimals); return;
        case TaskField::DRAGPCT: text = PercentText(100.0 * GetDragPct(), decimals, false); return;
        case TaskField::DRAGPROJPCT: text = PercentText(100.0 * GetDragProjPct(), decimals, false); return;
        case TaskField::WeekTasks: text = Format(L"%d", static_cast<int>(WeekTasks.size())); return;
        case TaskField::CreatedBy: text = CreatedBy.str(); return;
        case TaskField::ChangedBy: text = ChangedBy.str(); return;
        case TaskField::PlanPct: text = PercentText(100.0 * GetPlanPct(), decimals, true); return;
        case TaskField::TgtPct: text = PercentText(100.0 * GetTgtPct(), decimals, true); return;
        case TaskField::ActDurOnTimenow: text = PercentText(GetActDurOnTimenow(), decimals, true); return;
        case TaskField::ResLevel1:
        case TaskField::ResLevel2:
        case TaskField::ResLevel3:
        case TaskField::ResLevel4:
        case TaskField::ResLevel5: GetResLevelText(f - TaskField::ResLevel1, text, decimals); return;
        case TaskField::IgnoreHierStyle: yesNo(IgnoreHierStyle != 0); return;
        case TaskField::ProgLine:
            if (ProgLine >= 0 && ProgLine <= 16 && pArray) pArray->GetValueText(TaskField::ProgLine, ProgLine, text);
            return;
        default: break;
    }
    CBaseHier::GetFieldText(f, text);
}

// --- Stored user numbers ---

bool CTask::ComputeStoredNumber(CBaseArray& c, int f, double& value) {
    const int decimals = std::clamp(c.GetFieldDecimals(f) & 0xFF, 0, 16);
    bool isFormula = false;
    if (EvaluateConditionalValue(c, f, decimals, nullptr, value, isFormula)) return true;
    if (TaskField::IsNumberLow(f) && HasChildren() && c.GetMasterFieldSetting(f) != 0) {
        std::wstring ignored;
        bool any = false;
        const double sum = SumChildren(f, any, ignored, false, false, -1);
        if (any || sum != 0) {
            value = ValueOrZero(sum);
            if (sum != 0) return true;
            // A zero sum still stands unless a formula gives the number.
            double formula = 0;
            if (EvaluateFormulaField(c, f, decimals, nullptr, formula)) value = formula;
            return true;
        }
    }
    return EvaluateFormulaField(c, f, decimals, nullptr, value);
}

namespace {

int UserNumberField(int k) {
    return k < kTaskUserFields ? TaskField::Number1 + k : TaskField::Number31 + (k - kTaskUserFields);
}

// A 0 on a task without its block is already there.
void StoreUserNumber(CTask& t, int k, double value) {
    const double stored = ValueOrZero(value);
    if (stored == 0 && !t.HasExtra()) return;
    CTaskExtra& x = t.ExtraForWrite();
    (k < kTaskUserFields ? x.Number[static_cast<size_t>(k)] : x.Number2[static_cast<size_t>(k - kTaskUserFields)]).Value =
        stored;
}

// The user numbers of one collection whose settings give a task something
// to store, in field order: a conditional value or a formula for every task,
// a children's sum only for a task with sub-tasks. Any other number is left
// as it stands by the refresh, so a task visits only these.
struct StoredNumberFields {
    explicit StoredNumberFields(CBaseArray& c) : Collection(&c) {
        const int count = c.GetFieldCount();
        for (int k = 0; k < 2 * kTaskUserFields; ++k) {
            const int f = UserNumberField(k);
            if (f >= count) continue;
            const bool own = c.HasFieldConditions(f) || c.HasFieldText(f);
            if (own) Own.push_back(k);
            if (own || (TaskField::IsNumberLow(f) && c.GetMasterFieldSetting(f) != 0)) WithSubTasks.push_back(k);
        }
    }
    CBaseArray* Collection;
    std::vector<int> Own;
    std::vector<int> WithSubTasks;
};

}  // namespace

void CTask::RefreshStoredNumbers(bool conditionsOnly) {
    CBaseArray* c = GetTextCollection();
    if (!c) return;
    if (!conditionsOnly) {
        const StoredNumberFields fields(*c);
        RefreshStoredNumbers(*c, HasChildren() ? fields.WithSubTasks : fields.Own);
        return;
    }
    // Read at every task of a load: a field without conditions stores
    // nothing, so it is passed before its settings are looked up.
    const int count = c->GetFieldCount();
    for (int k = 0; k < 2 * kTaskUserFields; ++k) {
        const int f = UserNumberField(k);
        if (f >= count || !c->HasFieldConditions(f)) continue;
        double value = 0;
        bool isFormula = false;
        if (!EvaluateConditionalValue(*c, f, std::clamp(c->GetFieldDecimals(f) & 0xFF, 0, 16), nullptr, value, isFormula))
            continue;
        StoreUserNumber(*this, k, value);
    }
}

void CTask::RefreshStoredNumbers(CBaseArray& c, const std::vector<int>& numbers) {
    for (int k : numbers) {
        double value = 0;
        if (ComputeStoredNumber(c, UserNumberField(k), value)) StoreUserNumber(*this, k, value);
    }
}

namespace {

// Where no task stores a number of its own (no condition, no formula) and
// no sum reads another field, a summary's sums read only its leaves, which
// this refresh leaves alone: the summaries then take theirs side by side.
// False (nothing done) otherwise.
bool StoreSumsSideBySide(const std::vector<CTask*>& order) {
    if (order.empty()) return false;
    CBaseArray* c = order.front()->GetTextCollection();
    if (!c) return false;
    const StoredNumberFields fields(*c);
    if (!fields.Own.empty()) return false;
    for (int k : fields.WithSubTasks)
        if (c->GetOrderIndex(UserNumberField(k)) >= 0) return false;
    std::vector<CTask*> summaries;
    for (CTask* t : order) {
        if (t->GetTextCollection() != c) return false;
        if (t->HasChildren()) summaries.push_back(t);
    }
    if (summaries.size() < 2 || fields.WithSubTasks.empty()) return false;
    // The first alone: what the collection builds on first use is built
    // before the threads read it.
    summaries.front()->RefreshStoredNumbers(*c, fields.WithSubTasks);
    ParallelFor(static_cast<int>(summaries.size()) - 1, 64,
                [&](int i) { summaries[static_cast<size_t>(i) + 1]->RefreshStoredNumbers(*c, fields.WithSubTasks); });
    return true;
}

}  // namespace

namespace {

// Whether no task of the list has a number to store: its collection stores
// none for a task of its kind (a leaf or a summary).
bool NoneStored(const std::vector<CBaseData*>& items) {
    std::vector<StoredNumberFields> read;
    for (CBaseData* d : items) {
        auto* t = static_cast<CTask*>(d);
        CBaseArray* c = t->GetTextCollection();
        if (!c) continue;
        auto known = std::find_if(read.begin(), read.end(), [c](const StoredNumberFields& s) { return s.Collection == c; });
        if (known == read.end()) known = read.emplace(read.end(), *c);
        if (!(t->HasChildren() ? known->WithSubTasks : known->Own).empty()) return false;
    }
    return true;
}

}  // namespace

void CTaskArray::RefreshStoredNumbers() {
    // Mostly nothing is stored: the outline need not be walked.
    if (NoneStored(Items())) return;
    std::vector<CTask*> order;
    order.reserve(static_cast<size_t>(GetSize()));
    ForEachInOutline([&](CBaseHier* h) { order.push_back(static_cast<CTask*>(h)); });
    if (StoreSumsSideBySide(order)) return;
    // The settings are read once a collection: tasks reach one or two.
    std::vector<StoredNumberFields> read;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        CTask* t = *it;
        CBaseArray* c = t->GetTextCollection();
        if (!c) continue;
        auto known = std::find_if(read.begin(), read.end(), [c](const StoredNumberFields& s) { return s.Collection == c; });
        if (known == read.end()) known = read.emplace(read.end(), *c);
        t->RefreshStoredNumbers(*c, t->HasChildren() ? known->WithSubTasks : known->Own);
    }
}

// --- Exchange texts and style fields ---

int CTask::GetFieldTextPlain(int f, std::wstring& text) {
    switch (f) {
        case TaskField::PlanCostAll:
        case TaskField::PlanCostTask:
        case TaskField::ActCostAll:
        case TaskField::ActCostTask: {
            const double v = GetStoredBlockValue(f);
            if (TextMode->ProjectXml) NumberToTextFixed(ValueOrZero(v) * 100.0, 0, text);
            else NumberToTextFixed(ValueOrZero(v), 2, text);
            return 1;
        }
        case TaskField::PlanHour:
        case TaskField::ActHour:
        case TaskField::RemHour: {
            const double seconds = std::trunc(ValueOrZero(GetStoredBlockValue(f)) * 3600.0);
            const int64_t s = seconds >= 2147483648.0 ? MaxDuration : static_cast<int64_t>(seconds);
            text = Format(L"PT%dH%dM%dS", static_cast<int>(s / 3600), static_cast<int>(s % 3600 / 60),
                          static_cast<int>(s % 60));
            return 1;
        }
        default: return GetFieldText(f, text);
    }
}

void CTask::GetStyleOf(int field, CDrawing& style) {
    switch (field) {
        case TaskField::BGStyle:
            if (auto* fill = dynamic_cast<CFill*>(&style)) *fill = Fill();
            return;
        case TaskField::Bar:
            GiveBarStyle(Extra().Bar, style);
            return;
        case TaskField::Font:
            if (auto* font = dynamic_cast<CText*>(&style)) *font = Extra().Font;
            return;
        case TaskField::Line:
            if (auto* line = dynamic_cast<CLine*>(&style)) *line = Extra().Line;
            return;
        case TaskField::Symbol:
            if (auto* symbol = dynamic_cast<CDrawingSymbol*>(&style)) {
                symbol->Shape = Extra().Symbol.Shape;
                symbol->Size = Extra().Symbol.Size;
                symbol->LineWidth = Extra().Symbol.LineWidth;
                symbol->Color = Extra().Symbol.Color;
            }
            return;
        default: return;
    }
}

bool CTask::CopyStyleFrom(CBaseData* other, int field) {
    if (!other) return true;
    switch (field) {
        case TaskField::BGStyle:
            SetFill(other->Fill());
            break;
        case TaskField::Bar: CopyBarStyle(ExtraForWrite().Bar, *other); break;
        case TaskField::Font:
            if (const CText* t = other->ReadTextStyle()) ExtraForWrite().Font = *t;
            break;
        case TaskField::Line:
            if (const CLine* l = other->ReadLineStyle()) ExtraForWrite().Line = *l;
            break;
        case TaskField::Symbol:
            if (auto* s = dynamic_cast<const CDrawingSymbol*>(other->ReadStyleObject())) {
                ExtraForWrite().Symbol.Shape = s->Shape;
                ExtraForWrite().Symbol.Size = s->Size;
                ExtraForWrite().Symbol.LineWidth = s->LineWidth;
                ExtraForWrite().Symbol.Color = s->Color;
            }
            break;
        default: break;
    }
    return true;
}

}  // namespace lumora
