// The values a user may pick for a field: one service for the table's
// in-place combo, the forms' combos and the dialogs' field combos. The list
// comes from a style palette, fixed texts, the elements of a collection, a
// user text field's value list or the collection's own choices, by data
// type and field; the item naming the current text is then selected.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/options/VexoData.h"
#include "model/records/BaseHier.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

constexpr int kFieldDurUnit = 5, kFieldCalendar = 3;

// Where a rule's items come from.
enum class Src {
    Fills, Bars, Lines, Texts, Symbols,
    Ids,            // the texts of `ids`, in order
    NumberedIds,    // the same, value numbers while the numeric switch is on
    BarTypes, Keywords, ScheduleTexts,
    ValueList,      // value list (field - arg) of the rule's collection
    Choices,        // the collection's own choices, without element
    ElementChoices, // the same, with the current element
    PoolCodes, PoolNames, ResourceCodes, ResourceCodesSorted, ResourceNames,
    PlaceLabelsOnce,  // place labels form 11, outline order, no duplicates
    PlaceLabels,      // place labels form 11, collection order
    TaskLabels, AssignmentLabels, SupplyPoolNames,
    LevelCodes, LevelNames,  // levels 1 .. 5 from field arg
    DurationCalc,
};

// Whose collection a value list or a choice list reads.
enum class Of { Part, TaskPools, Projects, WeekTasks, ProjectTasks, Given };

struct Rule {
    int first, last;
    Src src;
    int arg = 0;
    Of of = Of::Part;
    std::initializer_list<int> ids = {};
};

const std::initializer_list<int> kPlaceTypes = {479, 480, 481, 437, 559};
const std::initializer_list<int> kPlaceTexts = {479, 34412, 34413, 33245, 34414};
const std::initializer_list<int> kKinds = {34142, 596};
const std::initializer_list<int> kCostStyles = {34592, 34593, 34594, 34595};
const std::initializer_list<int> kPeriods = {801, 577, 578, 579, 580, 36, 581, 582};
const std::initializer_list<int> kHoursCalc = {447, 448, 449};
const std::initializer_list<int> kDurationCalc = {442, 443, 444, 445, 446, 34388, 34575};

const Rule kTaskRules[] = {
    {8, 8, Src::Fills},           {13, 13, Src::PoolCodes},      {17, 17, Src::Bars},
    {18, 18, Src::Texts},         {19, 19, Src::Lines},          {20, 20, Src::BarTypes},
    {22, 22, Src::PoolNames},     {23, 23, Src::ResourceCodes},  {24, 24, Src::Keywords},
    {25, 25, Src::ScheduleTexts}, {27, 27, Src::PlaceLabelsOnce}, {28, 29, Src::Choices, 0, Of::ProjectTasks},
    {207, 236, Src::ValueList, 207, Of::TaskPools}, {332, 332, Src::Symbols},
    {333, 333, Src::NumberedIds, 0, Of::Part, kPlaceTypes}, {341, 341, Src::NumberedIds, 0, Of::Part, kPlaceTexts},
    {463, 467, Src::LevelCodes, 463},  {468, 472, Src::LevelNames, 468},
    {477, 477, Src::Ids, 0, Of::Part, kKinds},
};
const Rule kAssignmentRules[] = {
    {8, 8, Src::Fills},           {11, 11, Src::ResourceCodesSorted}, {13, 13, Src::ResourceNames},
    {21, 21, Src::DurationCalc},  {22, 22, Src::Ids, 0, Of::Part, kHoursCalc},
    {75, 104, Src::ValueList, 75}, {165, 165, Src::Bars}, {166, 166, Src::Texts}, {174, 174, Src::Symbols},
    {228, 232, Src::LevelCodes, 228}, {233, 237, Src::LevelNames, 233},
    {247, 247, Src::Ids, 0, Of::Part, kKinds}, {248, 249, Src::Ids, 0, Of::Part, kCostStyles},
};
const Rule kTaskPoolRules[] = {
    {8, 8, Src::Fills},     {18, 18, Src::Bars},          {19, 19, Src::Texts},        {20, 20, Src::Lines},
    {21, 21, Src::BarTypes}, {23, 23, Src::ResourceCodes}, {24, 24, Src::Keywords},
    {191, 220, Src::ValueList, 191}, {319, 319, Src::ScheduleTexts}, {320, 320, Src::Symbols},
    {325, 325, Src::NumberedIds, 0, Of::Part, kPlaceTypes}, {331, 331, Src::NumberedIds, 0, Of::Part, kPlaceTexts},
    {371, 371, Src::Ids, 0, Of::Part, kKinds},
};
const Rule kResourceRules[] = {
    {8, 8, Src::Fills}, {21, 21, Src::Ids, 0, Of::Part, kDurationCalc}, {22, 22, Src::Ids, 0, Of::Part, kHoursCalc},
    {64, 93, Src::ValueList, 64}, {154, 154, Src::Bars}, {155, 155, Src::Texts}, {158, 158, Src::Symbols},
    {205, 205, Src::Ids, 0, Of::Part, kKinds}, {206, 207, Src::Ids, 0, Of::Part, kCostStyles},
    {210, 210, Src::Ids, 0, Of::Part, kPeriods}, {214, 214, Src::Ids, 0, Of::Part, kPeriods},
};
const Rule kPlaceRules[] = {
    {8, 8, Src::Fills}, {17, 17, Src::Bars}, {18, 18, Src::Texts}, {19, 19, Src::Lines},
    {205, 234, Src::ValueList, 205},
};
const Rule kLinkRules[] = {
    {8, 8, Src::Fills}, {10, 12, Src::Choices, 0, Of::Given}, {16, 16, Src::Lines}, {21, 21, Src::Choices, 0, Of::Given},
};
const Rule kProjectRules[] = {
    {8, 8, Src::Fills},       {13, 13, Src::PoolCodes},       {17, 17, Src::Bars},     {18, 18, Src::Texts},
    {19, 19, Src::Lines},     {20, 20, Src::BarTypes},        {22, 22, Src::PoolNames}, {24, 24, Src::Keywords},
    {25, 25, Src::ScheduleTexts}, {207, 236, Src::ValueList, 207, Of::Projects}, {332, 332, Src::Symbols},
    {401, 420, Src::Symbols}, {333, 333, Src::NumberedIds, 0, Of::Part, kPlaceTypes},
};
const Rule kPeriodValueRules[] = {{8, 8, Src::Fills}, {9, 9, Src::TaskLabels}, {10, 10, Src::AssignmentLabels}};
const Rule kEffortRules[] = {{24, 24, Src::PlaceLabels}, {27, 27, Src::TaskLabels}};
const Rule kSupplyPoolRules[] = {{23, 23, Src::Symbols}};
const Rule kSupplyRules[] = {{11, 11, Src::SupplyPoolNames}, {23, 23, Src::Symbols}};
const Rule kProgressRules[] = {{11, 12, Src::Lines}, {16, 16, Src::Texts}};
const Rule kWeekTaskRules[] = {
    {8, 8, Src::Fills},  {12, 12, Src::Ids, 0, Of::Part, kKinds}, {13, 13, Src::ElementChoices},
    {100, 102, Src::ElementChoices}, {104, 104, Src::ElementChoices}, {106, 106, Src::ElementChoices},
    {14, 14, Src::PlaceLabelsOnce}, {28, 28, Src::Texts}, {29, 29, Src::Bars},
    {30, 59, Src::ValueList, 30, Of::WeekTasks}, {70, 99, Src::Choices}, {138, 138, Src::Lines},
    {139, 139, Src::NumberedIds, 0, Of::Part, {479, 480, 481, 437}},
    {141, 141, Src::NumberedIds, 0, Of::Part, {479, 34412, 34413, 33245}},
};
const Rule kMilestoneRules[] = {{8, 8, Src::Fills}, {14, 14, Src::Bars}, {17, 17, Src::Texts}, {0, 1 << 30, Src::Choices}};

template <size_t N>
const Rule* FindRule(const Rule (&rules)[N], int field) {
    for (const Rule& r : rules)
        if (field >= r.first && field <= r.last) return &r;
    return nullptr;
}

const Rule* RuleFor(int type, int field) {
    switch (type) {
        case DataType::Task:
        case DataType::TaskRegister: return FindRule(kTaskRules, field);
        case DataType::Assignment:
        case DataType::ResourceRegister: return FindRule(kAssignmentRules, field);
        case DataType::TaskPool: return FindRule(kTaskPoolRules, field);
        case DataType::Resource: return FindRule(kResourceRules, field);
        case DataType::Place:
        case DataType::PlaceRegister: return FindRule(kPlaceRules, field);
        case DataType::Link: return FindRule(kLinkRules, field);
        case DataType::Project:
        case DataType::ProjectRegister: return FindRule(kProjectRules, field);
        case DataType::PeriodValue: return FindRule(kPeriodValueRules, field);
        case DataType::Effort: return FindRule(kEffortRules, field);
        case DataType::SupplyPool: return FindRule(kSupplyPoolRules, field);
        case DataType::Supply: return FindRule(kSupplyRules, field);
        case DataType::Progress: return FindRule(kProgressRules, field);
        case DataType::WeekTask: return FindRule(kWeekTaskRules, field);
        case DataType::Milestone: return FindRule(kMilestoneRules, field);
        default: return nullptr;
    }
}

std::wstring Numbered(int value, int id) { return TextMode->Numeric ? Format(L"%d", value) : LoadResString(id); }

void AddIds(IChoiceCombo& combo, std::initializer_list<int> ids, bool numbers) {
    int k = 0;
    for (int id : ids) combo.AddItem(numbers ? Numbered(k++, id) : LoadResString(id), 0);
}

template <class Style>
void AddPalette(IChoiceCombo& combo, int kind, const std::vector<Style>& palette) {
    combo.SetStyleKind(kind);
    for (const Style& s : palette) combo.AddItem(std::wstring(), reinterpret_cast<uintptr_t>(&s));
}

void AddChoices(IChoiceCombo& combo, CBaseArray* collection, int field, CBaseData* element) {
    if (!collection && !element) return;
    const int n = element ? element->GetValueCount(field) : collection->GetValueCount(field);
    std::wstring text;
    for (int i = 0; i < n; ++i) {
        text.clear();
        if (element) element->GetValueText(field, i, text);
        else collection->GetValueText(field, i, text);
        combo.AddItem(text, static_cast<uintptr_t>(i));
    }
}

std::wstring CodeOrName(CBaseHier* item, bool codes) {
    if (auto* p = dynamic_cast<CTaskPool*>(item)) return codes ? p->Code : p->Name;
    if (auto* r = dynamic_cast<CResourcePool*>(item)) return codes ? r->Code : r->Name;
    return std::wstring();
}

// The level list k (1 .. 5) over a pool: level 1 the roots of the outline,
// level k the children of the item at level k - 2 among the pool and its
// ancestors (the top one at level 0).
void AddLevelList(IChoiceCombo& combo, CHierArray& outline, CBaseHier* pool, int level, bool codes) {
    std::vector<CBaseHier*> items;
    if (level == 1) {
        for (CBaseHier* h = outline.FirstRoot; h && items.size() <= static_cast<size_t>(outline.GetSize());
             h = h->NextSibling())
            items.push_back(h);
    } else {
        if (!pool) return;
        std::vector<CBaseHier*> chain;
        for (CBaseHier* h = pool; h && chain.size() <= static_cast<size_t>(outline.GetSize()); h = h->Parent)
            chain.push_back(h);
        std::reverse(chain.begin(), chain.end());
        const size_t at = static_cast<size_t>(level - 2);
        if (at >= chain.size()) return;
        CBaseHier* under = chain[at];
        for (CBaseHier* c = under->HasChildren() ? under->FirstChild : nullptr;
             c && items.size() <= static_cast<size_t>(outline.GetSize()); c = c->NextSibling())
            items.push_back(c);
    }
    std::vector<std::wstring> texts;
    for (CBaseHier* h : items) texts.push_back(CodeOrName(h, codes));
    SortNoCase(texts);
    for (const std::wstring& t : texts) combo.AddItem(t, 0);
}

// The item naming the current text: an equal text first (ignoring case),
// else the first item from the top that starts with it.
void SelectCurrent(IChoiceCombo& combo, const std::wstring& current) {
    combo.SetCurSel(-1);
    if (current.empty()) return;
    const int n = combo.GetCount();
    for (int i = 0; i < n; ++i)
        if (EqualsNoCase(combo.GetItemText(i), current)) {
            combo.SetCurSel(i);
            return;
        }
    for (int i = 0; i < n; ++i)
        if (StartsWithNoCase(combo.GetItemText(i), current)) {
            combo.SetCurSel(i);
            return;
        }
}

}  // namespace

std::vector<std::wstring>* CViewPartCore::GetFieldValueList(int field) {
    const Rule* rule = RuleFor(DataType, field);
    if (!rule || rule->src != Src::ValueList) return nullptr;
    CVexoDoc* doc = GetDocument();
    CBaseArray* owner = nullptr;
    switch (rule->of) {
        case Of::TaskPools: owner = doc ? &doc->TaskPools() : nullptr; break;
        case Of::Projects: owner = doc ? &doc->Projects() : nullptr; break;
        case Of::WeekTasks: {
            CProject* p = ResolveProject();
            owner = p ? &p->WeekTasks : nullptr;
            break;
        }
        default: owner = GetDataArray(); break;
    }
    return owner ? owner->GetValueList(field - rule->arg) : nullptr;
}

bool CViewPartCore::FillFieldChoices(int field, const std::wstring& current, IChoiceCombo* combo, int dataType,
                                     CBaseArray* collection) {
    if (!combo && Table) combo = Table->GetInPlaceCombo();
    if (!combo || !combo->HasWindow()) return true;
    combo->SetStyleKind(0);
    combo->ResetContent();
    CVexoDoc* doc = GetDocument();
    const int type = dataType == 0 ? DataType : dataType;
    CVexoData& options = Options();
    auto fill = [&] {
        if (field == kFieldDurUnit) {
            AddIds(*combo, {110, 52, 53, 54, 55, 56, 57, 58}, true);
            return;
        }
        if (field == kFieldCalendar) {
            if (!doc) return;
            CBaseArray& calendars = doc->CalendarList();
            const int n = calendars.GetSize();
            int seen = 0;
            for (CBaseHier* h = n > 0 ? dynamic_cast<CBaseHier*>(calendars.GetAt(0)) : nullptr; h && seen < n;
                 h = CHierArray::NextInOutline(h), ++seen) {
                CCalendarRecord* r = CalendarRecordOf(h);
                combo->AddItem(r ? r->Name : std::wstring(), 0);
            }
            return;
        }
        if (type < 1 || type > 44) return;
        CBaseData* element = Table ? Table->GetCurrentObject() : nullptr;
        const Rule* rule = RuleFor(type, field);
        if (!rule) {
            // Any other field: the collection's own choices, with the
            // current row's element; tasks list nothing without one.
            const bool tasks = type == DataType::Task || type == DataType::TaskRegister;
            if (element && GetDataArray()) AddChoices(*combo, nullptr, field, element);
            else if (!tasks) AddChoices(*combo, GetDataArray(nullptr, type), field, nullptr);
            return;
        }
        auto collectionOf = [&](Of of) -> CBaseArray* {
            switch (of) {
                case Of::Part: return GetDataArray();
                case Of::TaskPools: return doc ? &doc->TaskPools() : nullptr;
                case Of::Projects: return doc ? &doc->Projects() : nullptr;
                case Of::WeekTasks: {
                    CProject* p = ResolveProject();
                    return p ? &p->WeekTasks : nullptr;
                }
                case Of::ProjectTasks: {
                    CProject* p = ResolveProject();
                    return p ? &p->Tasks : nullptr;
                }
                case Of::Given: return collection ? collection : GetDataArray();
            }
            return nullptr;
        };
        auto outlineNames = [&](CHierArray& outline, bool codes) {
            outline.ForEachInOutline([&](CBaseHier* h) { combo->AddItem(CodeOrName(h, codes), 0); });
        };
        CProject* first = doc ? doc->GetProject(-1) : nullptr;
        switch (rule->src) {
            case Src::Fills: AddPalette(*combo, 2, options.FillPalette); break;
            case Src::Bars: AddPalette(*combo, 4, options.FillPalette); break;
            case Src::Lines: AddPalette(*combo, 3, options.LinePalette); break;
            case Src::Texts: AddPalette(*combo, 1, options.TextPalette); break;
            case Src::Symbols: AddPalette(*combo, 5, options.SymbolPalette); break;
            case Src::Ids: AddIds(*combo, rule->ids, false); break;
            case Src::NumberedIds: AddIds(*combo, rule->ids, true); break;
            case Src::BarTypes:
                for (int k = 0; k <= 6; ++k) combo->AddItem(TextMode->Numeric ? Format(L"%d", k) : CTask::GetBarTypeText(k), 0);
                break;
            case Src::Keywords:
                for (int k = 0; k <= 1; ++k) combo->AddItem(TextMode->Numeric ? Format(L"%d", k) : (k ? L"ALAP" : L"ASAP"), 0);
                break;
            case Src::ScheduleTexts:
                for (int k = 0; k <= 1; ++k) combo->AddItem(Numbered(k, k ? 483 : 482), 0);
                break;
            case Src::ValueList:
                if (CBaseArray* c = collectionOf(rule->of))
                    if (const std::vector<std::wstring>* list = c->GetValueList(field - rule->arg))
                        for (const std::wstring& t : *list) combo->AddItem(t, 0);
                break;
            case Src::Choices: AddChoices(*combo, collectionOf(rule->of), field, nullptr); break;
            case Src::ElementChoices:
                if (element) AddChoices(*combo, nullptr, field, element);
                break;
            case Src::PoolCodes:
            case Src::PoolNames:
                if (doc) outlineNames(doc->TaskPools(), rule->src == Src::PoolCodes);
                break;
            case Src::ResourceCodes:
            case Src::ResourceNames:
                if (doc) outlineNames(doc->ResourcePools(), rule->src == Src::ResourceCodes);
                break;
            case Src::ResourceCodesSorted:
                if (doc) {
                    std::vector<std::wstring> codes;
                    doc->ResourcePools().ForEachInOutline([&](CBaseHier* h) { codes.push_back(CodeOrName(h, true)); });
                    SortNoCase(codes);
                    for (const std::wstring& c : codes) combo->AddItem(c, 0);
                }
                break;
            case Src::PlaceLabelsOnce:
                if (doc) {
                    std::wstring label;
                    doc->GetPlaceArray().ForEachInOutline([&](CBaseHier* h) {
                        label.clear();
                        h->GetLabel(label, 11);
                        for (int i = 0, n = combo->GetCount(); i < n; ++i)
                            if (EqualsNoCase(combo->GetItemText(i), label)) return;
                        combo->AddItem(label, 0);
                    });
                }
                break;
            case Src::PlaceLabels:
                if (doc) {
                    std::wstring label;
                    for (int i = 0; i < doc->GetPlaceArray().GetSize(); ++i) {
                        label.clear();
                        doc->GetPlaceArray().GetAt(i)->GetLabel(label, 11);
                        combo->AddItem(label, 0);
                    }
                }
                break;
            case Src::TaskLabels:
            case Src::AssignmentLabels:
                if (first) {
                    CBaseArray& list = rule->src == Src::TaskLabels ? static_cast<CBaseArray&>(first->Tasks)
                                                                     : static_cast<CBaseArray&>(first->Assignments);
                    std::wstring label;
                    for (int i = 0; i < list.GetSize(); ++i) {
                        label.clear();
                        list.GetAt(i)->GetLabel(label, 3);
                        combo->AddItem(label, 0);
                    }
                }
                break;
            case Src::SupplyPoolNames:
                if (doc)
                    for (int i = 0; i < doc->SupplyPools().GetSize(); ++i)
                        if (auto* s = dynamic_cast<CSupplyPool*>(doc->SupplyPools().GetAt(i))) combo->AddItem(s->Name, 0);
                break;
            case Src::LevelCodes:
            case Src::LevelNames: {
                const int level = field - rule->arg + 1;
                const bool codes = rule->src == Src::LevelCodes;
                if (!doc) break;
                CBaseHier* pool = nullptr;
                if (auto* task = dynamic_cast<CTask*>(element)) pool = task->TaskPool;
                if (auto* res = dynamic_cast<CRes*>(element)) pool = res->Resource;
                const bool tasks = type == DataType::Task || type == DataType::TaskRegister;
                CHierArray& outline = tasks ? static_cast<CHierArray&>(doc->TaskPools())
                                            : static_cast<CHierArray&>(doc->ResourcePools());
                AddLevelList(*combo, outline, pool, level, codes);
                break;
            }
            case Src::DurationCalc: {
                auto* res = dynamic_cast<CRes*>(element);
                if (res && res->Task && res->Task->HasChildren()) AddIds(*combo, {442, 443, 34388}, false);
                else AddIds(*combo, kDurationCalc, false);
                break;
            }
        }
    };
    fill();
    SelectCurrent(*combo, current);
    return true;
}

}  // namespace lumora
