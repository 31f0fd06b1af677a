// What the matrix and the picture view answer alike about their options
// record: the presets, the data sets, the remapping of value fields, the
// same-type parts and the collections their fields name.
#include <algorithm>
#include <iterator>

#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/TypeCaptions.h"
#include "platform/Resources.h"
#include "views/MenuModel.h"
#include "views/ViewGlobals.h"
#include "views/ViewHosts.h"
#include "views/docview/VexoView.h"
#include "views/matrix/MatrixOptions.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora {

namespace {

// The data sets of the menus: command, data set, caption.
struct DataSetEntry {
    int Command, Set, Caption;
};
constexpr DataSetEntry kDataSets[] = {{403, 1, 10},    {401, 2, 11},  {404, 3, 108},      {402, 4, 109},
                                      {395, 6, 34542}, {543, 7, 71}, {1090, 17, kEffortTypeCaption}, {391, 18, 925}};
// The register commands: first id, data set.
constexpr std::pair<int, int> kRegisterSets[] = {{850, 10}, {900, 13}, {950, 14}, {980, 16}};
constexpr int kPresetFirst = 14201;

bool IsTaskLike(int t) {
    static const int kTasks[] = {1, 2, 3, 4, 7, 10, 13, 16};
    return std::find(std::begin(kTasks), std::end(kTasks), t) != std::end(kTasks);
}

}  // namespace

std::vector<int> PresetFields(int id, int partType, bool assignmentSet) {
    const int k = id - kPresetFirst;
    if (k < 0 || k > 4) return {};
    static const int kOwn[5][2] = {{88, 0}, {57, 0}, {71, 0}, {57, 71}, {53, 0}};
    static const int kAssigned[5][2] = {{24, 0}, {29, 0}, {30, 0}, {29, 30}, {25, 0}};
    const int t = partType;
    const int(*table)[2] = nullptr;
    bool last = true;
    if (t == 1 || t == 3 || t == 7 || t == 10 || t == 16) table = assignmentSet ? kAssigned : kOwn;
    else if (t == 2 || t == 4 || t == 13) table = kAssigned;
    else if (t == 9 || t == 14) {
        table = assignmentSet ? kAssigned : kOwn;
        last = false;
    }
    std::vector<int> out;
    if (!table || (k == 4 && !last)) return out;
    for (int field : table[k])
        if (field > 0) out.push_back(field);
    return out;
}

std::vector<std::pair<int, int>> PresetEntries(int partType) {
    const bool tasks = IsTaskLike(partType);
    if (!tasks && partType != 9 && partType != 14) return {};
    const int captions[] = {221, 569, 570, 853, tasks ? 180 : 719};
    std::vector<std::pair<int, int>> out;
    for (int k = 0; k < 5; ++k) out.emplace_back(kPresetFirst + k, captions[k]);
    return out;
}

bool DataSetOfCommand(int id, int& set, int& index) {
    for (const DataSetEntry& e : kDataSets)
        if (e.Command == id) {
            set = e.Set;
            return true;
        }
    for (const auto& [first, kind] : kRegisterSets) {
        const int span = first >= 950 ? 30 : 50;
        if (id >= first && id < first + span) {
            set = kind;
            index = id - first;
            return true;
        }
    }
    return false;
}

CMenuNode DataSetMenu(CVexoDoc* doc, int dataSet, int dataSetIndex, bool checks, bool all, int caption) {
    CMenuNode menu = CMenuNode::Popup(LoadResString(caption));
    for (const DataSetEntry& e : kDataSets) {
        if (e.Set == 1 || e.Set == 2) continue;
        if (!all && (e.Command == 391 || e.Command == 395)) continue;
        CMenuNode item = CMenuNode::Item(e.Command, LoadResString(e.Caption));
        item.Checked = checks && e.Command != 1090 && dataSet == e.Set;
        menu.Append(std::move(item));
    }
    if (doc && IsUserLevelShown(L"ShowTextElements")) {
        for (const auto& [first, set] : kRegisterSets)
            for (int i = 0; i < 30; ++i) {
                CBaseArray* reg = doc->GetDataArray(set, i);
                if (!reg || reg->GetSize() == 0) continue;
                std::wstring name = reg->FieldName(1);
                CMenuNode item = CMenuNode::Item(first + i, name.empty() ? std::to_wstring(i + 1) : name);
                item.Checked = checks && dataSet == set && dataSetIndex == i;
                menu.Append(std::move(item));
            }
    }
    return menu;
}

void RemapOptionFields(CMatrixOptions& options, CBaseArray* old, CBaseArray* now) {
    CGraphData& data = options.GraphData;
    for (int i = data.FieldCount() - 1; i >= 0; --i) {
        CGraphField* f = data.GetField(i);
        int number = -1;
        if (old && now && f->FieldNo >= 0 && f->FieldNo < old->GetFieldCount())
            number = now->FindField(old->FieldName(f->FieldNo), 0);
        if (number < 0) {
            data.Fields.erase(data.Fields.begin() + i);
            if (options.CurrentField >= data.FieldCount()) options.CurrentField = -1;
        } else {
            f->FieldNo = number;
        }
    }
}

std::unique_ptr<CGraphField> NewValueField(const CGraphData& data, int field) {
    auto f = std::make_unique<CGraphField>();
    f->FieldFilters.clear();
    f->Kind = 0;
    f->Flag11 = 0;
    f->Flag14 = 0;
    f->Option = 1;
    f->Text = data.Text;
    f->FieldNo = field;
    return f;
}

std::vector<CVexoViewPart*> SameTypeParts(CVexoDoc* doc, int type) {
    std::vector<CVexoViewPart*> out;
    if (!doc) return out;
    for (auto& stored : doc->Views) {
        auto* view = dynamic_cast<CVexoView*>(stored.get());
        if (!view) continue;
        for (int k = 0; k < std::min(view->ViewPartCount, CVexoView::kMaxParts); ++k) {
            CVexoViewPart* part = view->GetViewPart(k);
            if (part && part->DataType == type) out.push_back(part);
        }
    }
    return out;
}

CMenuNode SameTypeMenu(CVexoDoc* doc, int type, int first, int last, int caption) {
    CMenuNode menu = CMenuNode::Popup(LoadResString(caption));
    int n = 0;
    for (CVexoViewPart* part : SameTypeParts(doc, type)) {
        if (first + n > last) break;
        std::wstring text;
        part->GetDataTypeCaption(text);
        const auto* view = dynamic_cast<const CVexoView*>(part->GetView());
        menu.Append(CMenuNode::Item(first + n++, (view ? view->GetViewName() : std::wstring()) + L"\\" + text));
    }
    return menu;
}

CBaseArray* OptionsDataArray(CVexoDoc* doc, IViewPartHost* part, CProject* project, int type, int index) {
    if (!doc) return nullptr;
    if (index < 0) index = part ? part->GetRegisterIndex() : 0;
    CProject* p = project ? project : doc->GetProject(0);
    switch (type) {
        case DataType::Task: return p ? &p->Tasks : nullptr;
        case DataType::Assignment: return p ? &p->Assignments : nullptr;
        case DataType::Link: return p ? &p->Links : nullptr;
        case DataType::PeriodValue: return p ? &p->Actuals : nullptr;
        case DataType::Effort: return p ? &p->Efforts : nullptr;
        case DataType::ProgressRow: return p ? &p->Progress.TaskItems : nullptr;
        case DataType::Supply: return p ? &p->Supplies : nullptr;
        case DataType::Progress: return p ? &p->Progress : nullptr;
        case DataType::WeekTask: return p ? &p->WeekTasks : nullptr;
        case 19: return p ? &p->CalculationRows : nullptr;
        case DataType::Milestone: return &doc->Milestones();
        default: return doc->GetDataArray(type, index);
    }
}

CBaseArray* OptionsElementArray(CVexoDoc* doc, IViewPartHost* part, CProject* project, int requested) {
    if (!doc) return nullptr;
    CProject* p = project;
    if (!p && part) p = part->GetMasterProject();
    if (!p) p = doc->GetProject(0);
    const int type = part ? part->GetDataType() : 0;
    switch (type) {
        case 1: case 3: case 7: case 9: case 10: case 20:
            if (!p) return nullptr;
            if (requested == 4 || requested == 13) return &p->Assignments;
            if (type == 1 && requested == 18) return &p->Progress.TaskItems;
            if (type == 1 && requested == 26) return &p->Progress;
            return &p->Tasks;
        case 2: case 4: case 13: return p ? &p->Assignments : nullptr;
        case 16: return p ? &p->Tasks : nullptr;
        default: return type > 44 ? nullptr : OptionsDataArray(doc, part, p, type, -1);
    }
}

}  // namespace lumora
