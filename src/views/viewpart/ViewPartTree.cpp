// The filter of the part's item tree: the checked entries, the item array
// that describes them without pointers, and the test of an element.
#include <algorithm>
#include <array>

#include "document/VexoDoc.h"
#include "model/formula/Formula.h"
#include "model/options/VexoData.h"
#include "model/records/BaseHier.h"
#include "model/records/TimeValue.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "views/viewpart/ViewPartCore.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

bool IsRegisterKind(int t) { return t == 10 || t == 13 || t == 14 || t == 16; }

// The register group (0 .. 119) of an entry of register kind t with index i.
int RegisterGroup(int t, int i) {
    const int k = t == 10 ? 0 : t == 13 ? 1 : t == 14 ? 2 : 3;
    return 30 * k + i;
}

int RegisterIndexOf(CBaseData* object) {
    CBaseArray* a = object ? object->pArray : nullptr;
    return a ? a->GetRegisterIndex() : -1;
}

uint32_t KindWord(int code, int registerIndex) {
    const uint32_t high = registerIndex < 0 ? 0xFFFFu : static_cast<uint32_t>(registerIndex) & 0xFFFFu;
    return (high << 16) | (static_cast<uint32_t>(code) & 0xFFFFu);
}

}  // namespace

std::wstring CViewPartCore::TreeCaption(CBaseData* element) {
    std::wstring text;
    if (element) element->GetLabel(text, 19);
    return text;
}

bool CViewPartCore::ItemTreePasses(CBaseData* e, bool strict, bool byIdentity) {
    if (!e || TreeChecked.empty()) return true;
    // 0 not active, 1 active, 2 matched.
    std::array<uint8_t, 47> types{};
    std::array<uint8_t, 120> registers{};
    std::vector<std::pair<int, uint8_t>> fields;
    const int et = e->GetTypeCode(nullptr);
    auto* task = et == DataType::Task ? static_cast<CTask*>(e) : nullptr;
    auto mark = [](uint8_t& group, bool matched) {
        if (group == 0) group = 1;
        if (matched) group = 2;
    };
    for (const TreeItemData& d : TreeChecked) {
        switch (d.What) {
            case TreeItemData::Group:
            case TreeItemData::NamedFilter: break;
            case TreeItemData::Field: {
                auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == d.Code; });
                if (it == fields.end()) {
                    fields.emplace_back(d.Code, 0);
                    it = fields.end() - 1;
                }
                std::wstring text;
                e->GetFieldText(d.Code, text);
                mark(it->second, FieldGroupMatches(d.Code, text));
                break;
            }
            case TreeItemData::NoneEntry:
                if (d.Code == 1007 && task) mark(types[7], task->GetPlace() == nullptr);
                else if (d.Code == 1003 && task) mark(types[3], task->TaskPool == nullptr);
                else if (d.Code == 1004 && task) mark(types[4], task->GetFirstRes() == nullptr);
                else if (d.Code == 1004 && et == DataType::Assignment)
                    mark(types[4], static_cast<CRes*>(e)->Resource == nullptr);
                break;
            case TreeItemData::Condition: {
                if (!task || !d.Record) break;
                CBaseArray* collection = e->pArray;
                if (d.Record->Text3.empty() && collection) {
                    d.Record->Text3 = d.Record->Text2;
                    collection->ExpandFormulaRefs(d.Record->Text3, 2);
                }
                double result = 0;
                std::wstring resultText;
                const bool passes = ParseConditionFormula(collection, e, -1, result, resultText, 0, &d.Record->Text3);
                mark(types[22], passes);
                break;
            }
            case TreeItemData::Period: {
                if (!d.Element) break;
                if (!strict && (et == DataType::Resource || et == DataType::TaskPool || et == DataType::Place)) break;
                TimeValue start = 0, finish = 0;
                e->GetStartFinish(start, finish);
                const TimeValue ps = d.Element->GetStart(), pf = d.Element->GetFinish();
                mark(types[20], start <= pf && finish >= ps);
                break;
            }
            case TreeItemData::Object: {
                CBaseData* o = d.Element;
                const int t = o ? o->GetTypeCode(nullptr) : 0;
                if (t <= 0 || t >= static_cast<int>(types.size())) break;
                if (!strict) {
                    const bool passes = (et == DataType::Resource && (t == 1 || t == 3 || t == 7 || t == 10)) ||
                                        (et == DataType::TaskPool && (t == 1 || t == 4 || t == 7 || t == 10)) ||
                                        (et == DataType::Place && (t == 1 || t == 3 || t == 4 || t == 10));
                    if (passes) break;
                }
                if (et == DataType::Place && t != DataType::Place) break;
                const int index = RegisterIndexOf(o);
                const bool reg = IsRegisterKind(t) && index >= 0 && index < 30;
                bool matched;
                if (byIdentity && t == DataType::Task) matched = o == e;
                else if (!strict && t == DataType::Task && o == e) matched = true;
                else matched = e->IsRelatedTo(t, o, index, 1);
                mark(types[static_cast<size_t>(t)], matched);
                if (reg) mark(registers[static_cast<size_t>(RegisterGroup(t, index))], matched);
                break;
            }
        }
    }
    for (uint8_t g : types)
        if (g == 1) return false;
    for (const auto& f : fields)
        if (f.second == 1) return false;
    for (uint8_t g : registers)
        if (g == 1) return false;
    return true;
}

int CViewPartCore::FindTreeItem(const TreeItemData& d, const std::wstring& caption) {
    if (TreeItems.empty()) return -1;
    for (size_t i = 0; i < TreeItems.size(); ++i) {
        const CVexoViewPartTreeItem& item = TreeItems[i];
        const int code = static_cast<int>(item.Kind & 0xFFFFu);
        switch (d.What) {
            case TreeItemData::Group:
            case TreeItemData::Field:
            case TreeItemData::NamedFilter: return -1;
            case TreeItemData::NoneEntry:
                if (item.Id == -1 && code == d.Code - 1000) return static_cast<int>(i);
                break;
            case TreeItemData::Condition:
                if (d.Record && code == 22 && item.Text == d.Record->Text2) return static_cast<int>(i);
                break;
            case TreeItemData::Period:
                if (d.Element && code == 20 && item.Start == d.Element->GetStart() && item.End == d.Element->GetFinish())
                    return static_cast<int>(i);
                break;
            case TreeItemData::Object: {
                CBaseData* o = d.Element;
                const int t = o ? o->GetTypeCode(nullptr) : 0;
                if (t == 0) return -1;
                if (item.Kind != KindWord(t, IsRegisterKind(t) ? RegisterIndexOf(o) : -1)) break;
                CVexoDoc* doc = GetDocument();
                // In a document that combines projects ids repeat: the
                // caption decides there.
                const bool byId = !(doc && doc->MultiProject);
                if ((byId && item.Id == o->Id) || item.Text == caption) return static_cast<int>(i);
                break;
            }
        }
    }
    return -1;
}

void CViewPartCore::DescribeTreeItem(const TreeItemData& d, const std::wstring& caption) {
    if (FindTreeItem(d, caption) >= 0) return;
    CVexoViewPartTreeItem item;
    switch (d.What) {
        case TreeItemData::NoneEntry:
            if (d.Code < 1001 || d.Code > 1046) return;
            item.Kind = KindWord(d.Code - 1000, -1);
            break;
        case TreeItemData::Condition:
            if (!d.Record) return;
            item.Kind = KindWord(22, -1);
            item.Text = d.Record->Text2;
            break;
        case TreeItemData::Period:
            if (!d.Element) return;
            item.Kind = KindWord(20, -1);
            item.Start = d.Element->GetStart();
            item.End = d.Element->GetFinish();
            break;
        case TreeItemData::Object: {
            CBaseData* o = d.Element;
            const int t = o ? o->GetTypeCode(nullptr) : 0;
            if (t == 0) return;
            item.Kind = KindWord(t, IsRegisterKind(t) ? RegisterIndexOf(o) : -1);
            item.Id = o->Id;
            CProject* p = o->pArray ? o->Proj() : nullptr;
            item.ProjectId = p ? p->Id : -1;
            item.Text = caption;
            item.Object = o;
            break;
        }
        default: return;
    }
    TreeItems.push_back(std::move(item));
}

void CViewPartCore::ResolveTreeItems() {
    TreeChecked.clear();
    m_treePeriods.clear();
    CVexoDoc* doc = GetDocument();
    if (!doc) return;
    auto findIn = [&](CBaseArray* a, const CVexoViewPartTreeItem& item) -> CBaseData* {
        if (!a) return nullptr;
        for (CBaseData* d : *a) {
            const int i = FindTreeItem({TreeItemData::Object, 0, d}, TreeCaption(d));
            if (i >= 0 && &TreeItems[static_cast<size_t>(i)] == &item) return d;
        }
        return nullptr;
    };
    for (const CVexoViewPartTreeItem& item : TreeItems) {
        const int code = static_cast<int>(item.Kind & 0xFFFFu);
        const int index = static_cast<int>(item.Kind >> 16) == 0xFFFF ? -1 : static_cast<int>(item.Kind >> 16);
        if (item.Id == -1 && code != 20 && code != 22) {
            TreeChecked.push_back({TreeItemData::NoneEntry, code + 1000});
            continue;
        }
        if (code == 20) {
            auto period = std::make_unique<CTimeValue>();
            period->Start = item.Start;
            period->Finish = item.End;
            TreeChecked.push_back({TreeItemData::Period, 0, period.get()});
            m_treePeriods.push_back(std::move(period));
            continue;
        }
        if (code == 22) {
            for (CStringData3& record : Options().Filters)
                if (!record.Text2.empty() && record.Text2 == item.Text) {
                    TreeChecked.push_back({TreeItemData::Condition, 0, nullptr, &record});
                    break;
                }
            continue;
        }
        CBaseData* found = nullptr;
        switch (code) {
            case DataType::Task:
                for (int p = 0; p < doc->Projects().GetSize() && !found; ++p)
                    found = findIn(&doc->GetProject(p)->Tasks, item);
                break;
            case DataType::TaskPool: found = findIn(&doc->TaskPools(), item); break;
            case DataType::Resource: found = findIn(&doc->ResourcePools(), item); break;
            case DataType::Place: found = findIn(&doc->GetPlaceArray(), item); break;
            case DataType::Project: found = findIn(&doc->Projects(), item); break;
            default:
                if (IsRegisterKind(code) && index >= 0) found = findIn(doc->GetDataArray(code, index), item);
                break;
        }
        if (found) TreeChecked.push_back({TreeItemData::Object, 0, found});
    }
}

}  // namespace lumora
