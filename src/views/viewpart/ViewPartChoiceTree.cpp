// The view part's side of a table cell's choice tree: for a task's place
// and a task's task pool the tree holds the outline of places or pools,
// with the task's own one selected, and a choice moves the targets there in
// one undo step.
#include <algorithm>
#include <utility>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

namespace {

constexpr int kFieldCode = 13, kFieldPlace = 27;
constexpr int kCaptionTaskList = 106;

// The outline of a collection in tree order, each item at its depth; the
// top-level items show their children unless `collapsed`. Walks a work list
// (no recursion on deep outlines).
void AddOutline(CHierArray& list, bool collapsed, std::vector<ChoiceTreeItem>& items) {
    std::vector<std::pair<CBaseHier*, int>> work;
    std::vector<CBaseHier*> roots;
    for (CBaseHier* h = list.FirstRoot; h; h = h->NextSibling()) {
        roots.push_back(h);
        if (roots.size() > static_cast<size_t>(list.GetSize())) break;
    }
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) work.emplace_back(*it, 0);
    size_t guard = 0;
    while (!work.empty() && guard++ <= static_cast<size_t>(list.GetSize())) {
        const auto [item, depth] = work.back();
        work.pop_back();
        ChoiceTreeItem entry;
        entry.Depth = depth;
        entry.Element = item;
        item->GetLabel(entry.Text, 3);
        entry.Expanded = depth > 0 || !collapsed;
        items.push_back(std::move(entry));
        std::vector<CBaseHier*> children;
        for (CBaseHier* c = item->HasChildren() ? item->FirstChild : nullptr; c; c = c->NextSibling()) {
            children.push_back(c);
            if (children.size() > static_cast<size_t>(list.GetSize())) break;
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it) work.emplace_back(*it, depth + 1);
    }
}

}  // namespace

bool CViewPartCore::FillChoiceTree(int field, CBaseData* element, std::vector<ChoiceTreeItem>& items) {
    items.clear();
    CVexoDoc* doc = GetDocument();
    if (!doc || DataType != DataType::Task || (field != kFieldPlace && field != kFieldCode)) return false;
    auto* task = dynamic_cast<CTask*>(element);
    std::wstring text;
    if (element) element->GetFieldText(field, text);
    const bool empty = text.empty();
    if (field == kFieldPlace) {
        AddOutline(doc->GetPlaceArray(), empty, items);
        CPlace* place = task ? task->GetPlace() : nullptr;
        for (ChoiceTreeItem& item : items) item.Selected = place && item.Element == place;
    } else {
        AddOutline(doc->TaskPools(), empty, items);
        std::wstring label;
        if (task && task->TaskPool) task->TaskPool->GetLabel(label, 3);
        // The first item whose text is the pool's label.
        for (ChoiceTreeItem& item : items)
            if (!label.empty() && EqualsNoCase(item.Text, label)) {
                item.Selected = true;
                break;
            }
    }
    return true;
}

bool CViewPartCore::ApplyTreeChoice(int field, CBaseData* element, CBaseData* chosen, bool checked, bool mayInsert) {
    CVexoDoc* doc = GetDocument();
    if (!doc || !Table || DataType != DataType::Task || (field != kFieldPlace && field != kFieldCode)) return false;
    auto* place = field == kFieldPlace ? dynamic_cast<CPlace*>(chosen) : nullptr;
    auto* pool = field == kFieldCode ? dynamic_cast<CTaskPool*>(chosen) : nullptr;
    // A heading item, or an empty row where no element may be made, does
    // nothing.
    if ((!place && !pool) || !checked || (!element && !mayInsert)) return true;
    CBaseArray* tasks = GetDataArray();
    if (!tasks || Table->IsDocumentReadOnly()) return true;
    auto changes = [&](CBaseData* target) {
        auto* task = dynamic_cast<CTask*>(target);
        return task && ((place && task->GetPlace() != place) || (pool && task->TaskPool != pool));
    };
    std::vector<CBaseData*> targets;
    Table->GetSelectedObjects(targets);
    if (targets.size() < 2) {
        targets.clear();
        if (element) targets.push_back(element);
    }
    // The task's own place (or pool) again changes nothing and records
    // nothing.
    if (element && std::none_of(targets.begin(), targets.end(), changes)) return true;
    CEditCommit step(doc);
    step.Collection(tasks);
    if (!element && targets.empty()) {
        // An empty row: the element is made first, and the choice goes to
        // it.
        const int row = Table->CurrentRow;
        if (!InsertElementAtCurrentRow()) return true;
        doc->RecalcAll();
        Table->SetCurrentCell(row, true, 0, false);
        if (CBaseData* made = Table->GetRowObject(Table->CurrentRow)) targets.push_back(made);
    }
    for (CBaseData* target : targets) {
        if (!changes(target)) continue;
        auto* task = static_cast<CTask*>(target);
        if (place) task->SetPlaceLinks(place);
        if (pool) {
            task->SetTaskPool(pool);
            // The task names its pool by the code: the file keeps the
            // choice, and the step sees it.
            task->Code = pool->Code;
        }
    }
    RefreshGrid();
    step.Push(LoadResString(kCaptionTaskList));
    return true;
}

}  // namespace lumora
