#include "document/UndoNames.h"

#include <cwctype>

#include "model/core/Types.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/schedule/pools/EffortPool.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Target.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// Each noun is a pair of texts: the singular at the id, the plural after it.
constexpr int kNounItem = 62224;
constexpr int kEditCaption = 62234;
constexpr int kLinkTasks = 62235;
constexpr int kTargetsCaption = 711, kActualsCaption = 712, kSetTargets = 62242, kEditActuals = 62243;

int NounOfType(int type) {
    switch (type) {
        case DataType::Task: return 62180;
        case DataType::Assignment: return 62182;
        case DataType::TaskPool: return 62184;
        case DataType::Resource: return 62186;
        case DataType::PoleSpace: return 62188;
        case DataType::Place: return 62190;
        case DataType::Link: return 62192;
        case DataType::Project: return 62194;
        case DataType::Calendar: return 62196;
        case DataType::PeriodValue: return 62198;
        case DataType::Effort: return 62200;
        case DataType::ProgressRow: return 62202;
        case DataType::CalculationRow: return 62204;
        case DataType::Period: return 62206;
        case DataType::Area: return 62208;
        case DataType::SupplyPool: return 62210;
        case DataType::Supply: return 62212;
        case DataType::Progress: return 62214;
        case DataType::PlaceTask: return 62216;
        case DataType::WeekTask: return 62218;
        case DataType::WeekTaskPool: return 62220;
        case DataType::Milestone: return 62222;
        case 37: return 62230;  // notes
        default: return -1;
    }
}

// Collections whose type code is shared with another kind or missing.
int NounOfList(CBaseArray& list) {
    if (dynamic_cast<CActualsArray*>(&list)) return 62232;
    if (dynamic_cast<CEffortPoolArray*>(&list)) return 62237;
    if (dynamic_cast<CTgtArray*>(&list)) return 62226;
    if (dynamic_cast<CBudgetDataArray*>(&list)) return 62228;
    if (dynamic_cast<CNoteArray*>(&list)) return 62230;
    return NounOfType(list.GetTypeCode());
}

int NounId(CObject* target) {
    if (auto* list = dynamic_cast<CBaseArray*>(target)) return NounOfList(*list);
    if (auto* item = dynamic_cast<CBaseData*>(target)) {
        // An item is named as its collection names its elements.
        if (item->pArray) {
            const int id = NounOfList(*item->pArray);
            if (id >= 0) return id;
        }
        return NounOfType(item->GetTypeCode());
    }
    return -1;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

}  // namespace

std::wstring NounOf(CObject* target, bool plural) {
    const int id = NounId(target);
    const int base = id >= 0 && HasResString(id) ? id : kNounItem;
    return LoadResString(base + (plural ? 1 : 0));
}

std::wstring DisplayNameOf(CObject* target) {
    return NounOf(target, dynamic_cast<CBaseArray*>(target) != nullptr);
}

std::wstring NamedStepCaption(const std::wstring& caption, CObject* target, bool one) {
    // What is no kind of the plan (a table's layout, a view's settings) is
    // said by the caption alone.
    if (!caption.empty() && NounId(target) < 0) return caption;
    const std::wstring noun = NounOf(target, !one);
    if (caption.empty()) return LoadResString(kEditCaption).empty() ? noun : Format(LoadResString(kEditCaption), noun);
    const std::wstring said = Lower(caption);
    // A link joins tasks: "Link links" says nothing.
    if (said == Lower(LoadResString(62192)) || said == Lower(LoadResString(62193))) return LoadResString(kLinkTasks);
    // The targets' and the actuals' captions name what a step sets.
    if (said == Lower(LoadResString(kTargetsCaption))) return LoadResString(kSetTargets);
    if (said == Lower(LoadResString(kActualsCaption))) return LoadResString(kEditActuals);
    // A caption that is the noun itself names a change of that thing.
    if (said == Lower(NounOf(target, false)) || said == Lower(NounOf(target, true)))
        return Format(LoadResString(kEditCaption), noun);
    // A caption that already names its object keeps to itself.
    if (said.find(Lower(NounOf(target, false))) != std::wstring::npos) return caption;
    return caption + L" " + noun;
}

bool HasClassName(const std::wstring& text) {
    for (size_t k = 0; k + 1 < text.size(); ++k) {
        const bool wordStart = k == 0 || !std::iswalnum(text[k - 1]);
        if (!wordStart || text[k] != L'C' || !std::iswupper(text[k + 1])) continue;
        // "CTaskArray": a capital C, then a capitalised word run together.
        size_t end = k + 1;
        while (end < text.size() && std::iswalnum(text[end])) ++end;
        bool lower = false;
        for (size_t j = k + 2; j < end; ++j) lower = lower || std::iswlower(text[j]);
        if (lower) return true;
    }
    return false;
}

}  // namespace lumora
