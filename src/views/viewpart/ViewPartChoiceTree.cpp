// The view part's side of a table cell's choice tree: fields whose choices
// are elements of an outline (task pools, resource pools, places, tasks).
// Fields that take one choice show the current one selected; fields that
// take several (resources, predecessors, successors, a pool's tasks) show
// check marks. A choice is carried out as one undo step.
#include <algorithm>
#include <utility>
#include <vector>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

bool CViewPartCore::TreeFilling = false;

namespace {

constexpr int kFieldHier = 10, kFieldCode = 13, kFieldResources = 23, kFieldPlace = 27, kFieldPreds = 28,
              kFieldSuccs = 29;
constexpr int kFieldAssignmentCode = 11, kFieldPoolTasks = 189, kFieldWeekTaskRes = 137;
constexpr int kPoolResName = 10, kPoolResPlanPcs = 25, kPoolResPlanPct = 193, kPoolResPlanUnitHour = 28;
constexpr int kCaptionTaskPools = 108, kCaptionPlaces = 71;
constexpr int kCaptionTaskList = 106, kCaptionResources = 68, kCaptionAssignment = 107, kCaptionInsert = 544;
constexpr TimeValue kNewTaskDuration = 28800;

// The outline of a collection in tree order, each item at its depth (plus
// `depth`); the top-level items show their children unless `collapsed`.
// Walks a work list (no recursion on deep outlines).
void AddOutline(CHierArray& list, bool collapsed, std::vector<ChoiceTreeItem>& items, int depth = 0) {
    std::vector<std::pair<CBaseHier*, int>> work;
    std::vector<CBaseHier*> roots;
    for (CBaseHier* h = list.FirstRoot; h; h = h->NextSibling()) {
        roots.push_back(h);
        if (roots.size() > static_cast<size_t>(list.GetSize())) break;
    }
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) work.emplace_back(*it, depth);
    size_t guard = 0;
    while (!work.empty() && guard++ <= static_cast<size_t>(list.GetSize())) {
        const auto [item, level] = work.back();
        work.pop_back();
        ChoiceTreeItem entry;
        entry.Depth = level;
        entry.Element = item;
        item->GetLabel(entry.Text, 3);
        entry.Expanded = level > depth || !collapsed;
        items.push_back(std::move(entry));
        std::vector<CBaseHier*> children;
        for (CBaseHier* c = item->HasChildren() ? item->FirstChild : nullptr; c; c = c->NextSibling()) {
            children.push_back(c);
            if (children.size() > static_cast<size_t>(list.GetSize())) break;
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it) work.emplace_back(*it, level + 1);
    }
}

// A heading item without element, with an outline under it.
void AddHeading(int caption, CHierArray& list, std::vector<ChoiceTreeItem>& items) {
    ChoiceTreeItem heading;
    heading.Text = LoadResString(caption);
    items.push_back(heading);
    AddOutline(list, false, items, 1);
}

// The first top-level item shows when nothing is selected.
void ShowFirstTop(std::vector<ChoiceTreeItem>& items) {
    if (std::none_of(items.begin(), items.end(), [](const ChoiceTreeItem& i) { return i.Selected; }) && !items.empty())
        items.front().EnsureVisible = true;
}

void SelectByText(std::vector<ChoiceTreeItem>& items, const std::wstring& text) {
    for (ChoiceTreeItem& item : items)
        if (!text.empty() && EqualsNoCase(item.Text, text)) {
            item.Selected = true;
            return;
        }
}

std::wstring CodeOf(CBaseData* element) {
    if (auto* r = dynamic_cast<CResourcePool*>(element)) return r->Code;
    if (auto* p = dynamic_cast<CTaskPool*>(element)) return p->Code;
    return std::wstring();
}

CProject* ProjectOfTask(CTask* task) {
    return task && task->pArray ? dynamic_cast<CProject*>(task->pArray->GetTopProject()) : nullptr;
}

// The task's assignment of a resource pool: bound to it, or naming its
// code (an assignment may carry the pool's name as its own).
CRes* AssignmentOf(CTask* task, CResourcePool* pool) {
    if (!task || !pool) return nullptr;
    CRes* found = task->FindAssignment(pool->Code);
    if (!found)
        task->ForEachAssignment([&](CRes* r) {
            if (!found && (r->Resource == pool || EqualsNoCase(r->Code, pool->Code))) found = r;
        });
    return found;
}

// Whether `link` runs from `pred` to `succ`.
bool Joins(const CLink* link, const CTask* pred, const CTask* succ) {
    return link && link->Pred == pred && link->Succ == succ;
}

}  // namespace

bool CViewPartCore::HasCheckTree(int field) {
    switch (DataType) {
        case DataType::Task: return field == kFieldResources || field == kFieldPreds || field == kFieldSuccs;
        case DataType::TaskPool: return field == kFieldResources;
        case DataType::Resource: return field == kFieldPoolTasks;
        case DataType::WeekTask: return field == kFieldWeekTaskRes;
        default: return false;
    }
}

bool CViewPartCore::FillChoiceTree(int field, CBaseData* element, std::vector<ChoiceTreeItem>& items) {
    items.clear();
    CVexoDoc* doc = GetDocument();
    if (!doc) return false;
    struct Filling {
        Filling() { TreeFilling = true; }
        ~Filling() { TreeFilling = false; }
    } filling;
    std::wstring text;
    if (element) element->GetFieldText(field, text);
    const bool empty = !element || text.empty();
    auto* task = dynamic_cast<CTask*>(element);
    auto checkAll = [&](auto&& test) {
        for (ChoiceTreeItem& item : items)
            if (item.Element && test(item.Element)) item.Checked = item.EnsureVisible = true;
    };
    switch (DataType) {
        case DataType::Task:
            switch (field) {
                case kFieldHier:
                    AddHeading(kCaptionTaskPools, doc->TaskPools(), items);
                    AddHeading(kCaptionPlaces, doc->GetPlaceArray(), items);
                    return true;
                case kFieldCode: {
                    AddOutline(doc->TaskPools(), empty, items);
                    std::wstring label;
                    if (task && task->TaskPool) task->TaskPool->GetLabel(label, 3);
                    SelectByText(items, label);
                    ShowFirstTop(items);
                    return true;
                }
                case kFieldResources:
                    AddOutline(doc->ResourcePools(), true, items);
                    if (task)
                        checkAll([&](CBaseData* e) { return AssignmentOf(task, dynamic_cast<CResourcePool*>(e)) != nullptr; });
                    return true;
                case kFieldPlace: {
                    AddOutline(doc->GetPlaceArray(), empty, items);
                    CPlace* place = task ? task->GetPlace() : nullptr;
                    for (ChoiceTreeItem& item : items) item.Selected = place && item.Element == place;
                    ShowFirstTop(items);
                    return true;
                }
                case kFieldPreds:
                case kFieldSuccs: {
                    CProject* project = ProjectOfTask(task);
                    if (!project) return true;
                    AddOutline(project->Tasks, false, items);
                    const bool preds = field == kFieldPreds;
                    checkAll([&](CBaseData* e) {
                        auto* other = static_cast<CTask*>(e);
                        return std::any_of(task->Links.begin(), task->Links.end(), [&](const CLink* l) {
                            return preds ? Joins(l, other, task) : Joins(l, task, other);
                        });
                    });
                    // The checked ones scroll no further: the task's own row shows.
                    for (ChoiceTreeItem& item : items) item.EnsureVisible = item.Element == task;
                    return true;
                }
                default: return false;
            }
        case DataType::Assignment:
            if (field != kFieldAssignmentCode) return false;
            [[fallthrough]];
        case DataType::Resource:
            if (DataType == DataType::Resource && field == kFieldPoolTasks) {
                CProject* first = doc->GetProject(-1);
                if (!first) return true;
                AddOutline(first->Tasks, false, items);
                if (element)
                    checkAll([&](CBaseData* e) {
                        return AssignmentOf(static_cast<CTask*>(e), static_cast<CResourcePool*>(element)) != nullptr;
                    });
                return true;
            }
            if (DataType == DataType::Resource && field != kFieldHier) return false;
            {
                AddOutline(doc->ResourcePools(), empty, items);
                std::wstring label;
                if (element) element->GetLabel(label, 3);
                SelectByText(items, label);
                ShowFirstTop(items);
            }
            return true;
        case DataType::TaskPool:
            if (field == kFieldHier) {
                AddHeading(kCaptionPlaces, doc->GetPlaceArray(), items);
                return true;
            }
            if (field != kFieldResources) return false;
            AddOutline(doc->ResourcePools(), true, items);
            if (auto* pool = dynamic_cast<CTaskPool*>(element))
                checkAll([&](CBaseData* e) { return pool->HasResource(CodeOf(e)); });
            return true;
        case DataType::Place:
            if (field != kFieldHier) return false;
            AddHeading(kCaptionTaskPools, doc->TaskPools(), items);
            return true;
        case DataType::WeekTask:
            if (field != kFieldWeekTaskRes) return false;
            AddOutline(doc->ResourcePools(), true, items);
            if (auto* week = dynamic_cast<CWeekTask*>(element))
                checkAll([&](CBaseData* e) { return week->HasResource(CodeOf(e)); });
            return true;
        default: return false;
    }
}

bool CViewPartCore::ApplyTreeChoice(int field, CBaseData* element, CBaseData* chosen, bool checked, bool mayInsert,
                                    bool* uncheck) {
    CVexoDoc* doc = GetDocument();
    if (uncheck) *uncheck = false;
    if (!doc || !Table) return false;
    std::vector<CBaseData*> selected;
    Table->GetSelectedObjects(selected);
    // Notices that arrive while the tree fills, grouping items, and an
    // empty row where no element may be made do nothing.
    if (TreeFilling || !chosen || (!element && !mayInsert)) return true;
    if (Table->IsDocumentReadOnly() || !CanEditPart()) return true;
    CBaseArray* own = GetDataArray();
    auto finish = [&](CEditCommit& step, int caption) {
        RefreshGrid();
        doc->SetRecalcFlag();
        step.Push(caption >= 0 ? LoadResString(caption) : std::wstring());
    };
    // The targets of a single choice: the selected rows, else the cell's
    // element, made first in an empty row.
    auto targets = [&](std::vector<CBaseData*>& out) {
        if (selected.size() >= 2) {
            out = selected;
            return;
        }
        if (element) {
            out.push_back(element);
            return;
        }
        const int row = Table->CurrentRow;
        BatchFlag = true;
        const bool made = InsertElementAtCurrentRow();
        if (made) {
            doc->RecalcAll();
            RefreshGrid();
            Table->SetCurrentCell(row, true, 0, false);
        }
        BatchFlag = false;
        if (made)
            if (CBaseData* e = Table->GetRowObject(Table->CurrentRow)) out.push_back(e);
    };
    // A new task of the project, its values from the template (the
    // project's summary task).
    auto newTask = [&](CProject& project) {
        auto* task = new CTask();
        task->Plan.Dur = kNewTaskDuration;
        task->pArray = &project.Tasks;
        if (CTask* summary = project.GetSummaryTask()) TakeProjectDefaults(*task, *summary);
        task->Plan.Dur = kNewTaskDuration;
        return task;
    };

    if (DataType == DataType::Task && (field == kFieldCode || field == kFieldPlace)) {
        auto* place = field == kFieldPlace ? dynamic_cast<CPlace*>(chosen) : nullptr;
        auto* pool = field == kFieldCode ? dynamic_cast<CTaskPool*>(chosen) : nullptr;
        if ((!place && !pool) || !own) return true;
        auto changes = [&](CBaseData* target) {
            auto* task = dynamic_cast<CTask*>(target);
            return task && ((place && task->GetPlace() != place) || (pool && task->TaskPool != pool));
        };
        std::vector<CBaseData*> chosenFor = selected.size() >= 2 ? selected : std::vector<CBaseData*>();
        if (chosenFor.empty() && element) chosenFor.push_back(element);
        // The task's own place (or pool) again changes nothing and records
        // nothing.
        if (element && std::none_of(chosenFor.begin(), chosenFor.end(), changes)) return true;
        CEditCommit step(doc);
        step.Collection(own);
        std::vector<CBaseData*> list;
        targets(list);
        for (CBaseData* target : list) {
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

    if (DataType == DataType::Task && field == kFieldResources) {
        auto* pool = dynamic_cast<CResourcePool*>(chosen);
        auto* cellTask = dynamic_cast<CTask*>(element);
        if (!pool || !own) return true;
        CProject* project = ProjectOfTask(cellTask);
        if (!project) project = ResolveProject();
        CEditCommit step(doc);
        step.Collection(own);
        if (project) step.Collection(&project->Assignments);
        const std::wstring code = pool->Code;
        // The model's own steps join this one.
        std::vector<CTask*> tasks;
        if (selected.size() < 2) tasks.push_back(cellTask);
        else
            for (CBaseData* e : selected) tasks.push_back(dynamic_cast<CTask*>(e));
        for (CTask* t : tasks) {
            if (!t) continue;
            if (checked) t->AssignResourcesFromText(code);
            else if (CRes* r = AssignmentOf(t, pool)) t->RemoveAssignment(r, true);
        }
        finish(step, kCaptionResources);
        return true;
    }

    if (DataType == DataType::Task && (field == kFieldPreds || field == kFieldSuccs)) {
        auto* cellTask = dynamic_cast<CTask*>(element);
        auto* other = dynamic_cast<CTask*>(chosen);
        if (!cellTask || !other) return true;
        CProject* project = ProjectOfTask(cellTask);
        if (!project) return true;
        CTask* pred = field == kFieldPreds ? other : cellTask;
        CTask* succ = field == kFieldPreds ? cellTask : other;
        CEditCommit step(doc);
        step.Collection(&project->Links);
        if (!checked) {
            std::vector<int> ids;
            for (const CLink* l : cellTask->Links)
                if (Joins(l, pred, succ)) ids.push_back(l->Id);
            for (int id : ids) project->DeleteLinkById(id);
        } else {
            step.Object(succ);
            auto* link = new CLink();
            link->ExtraForWrite().Line = Options().DefaultLinkLine;
            link->Pred = pred;
            link->Succ = succ;
            link->Type = LinkType::FinishStart;
            // The constraints of the successor go only when the link is
            // taken: a refused link leaves the task as it was.
            const bool added = project->AddLink(link, false, true, true, true);
            if (added) {
                succ->MustStart = succ->MustFinish = 0;
                succ->StartNoEarlier = succ->StartNoLater = 0;
                succ->FinishNoEarlier = succ->FinishNoLater = 0;
            } else if (uncheck) {
                *uncheck = true;
            }
        }
        finish(step, -1);
        return true;
    }

    // A new task under the cell's task, or at the cell's pool or place.
    if (field == kFieldHier && (DataType == DataType::Task || DataType == DataType::TaskPool || DataType == DataType::Place)) {
        if (!checked) return true;
        auto* cellTask = dynamic_cast<CTask*>(element);
        CProject* project = DataType == DataType::Task ? ProjectOfTask(cellTask) : nullptr;
        if (!project) project = doc->GetProject(-1);
        if (!project) return true;
        CTaskPool* pool = nullptr;
        CPlace* place = nullptr;
        if (DataType == DataType::Task) {
            pool = dynamic_cast<CTaskPool*>(chosen);
            place = dynamic_cast<CPlace*>(chosen);
        } else if (DataType == DataType::TaskPool) {
            pool = dynamic_cast<CTaskPool*>(element);
            place = dynamic_cast<CPlace*>(chosen);
            if (!place) return true;
        } else {
            pool = dynamic_cast<CTaskPool*>(chosen);
            place = dynamic_cast<CPlace*>(element);
            if (!pool) return true;
        }
        if (!pool && !place) return true;
        CEditCommit step(doc);
        step.Collection(&project->Tasks);
        CTask* task = newTask(*project);
        CTaskArray& tasks = project->Tasks;
        if (DataType == DataType::Task && cellTask) {
            CBaseHier* last = cellTask->GetLastChild();
            tasks.InsertTask(task, nullptr, last ? last : cellTask, false, true);
            if (!last) tasks.SetParent(cellTask, task, false);
            task->Copy(*cellTask);
            task->Plan.Dur = cellTask->Plan.Dur;
        } else {
            tasks.InsertTask(task, nullptr, tasks.GetLastInOutline(), false, true);
        }
        if (DataType == DataType::Task) {
            if (pool) task->SetFieldText(kFieldCode, pool->Code);
            if (place) {
                std::wstring label;
                place->GetLabel(label, 11);
                task->SetFieldText(kFieldPlace, label);
            }
        } else {
            if (pool) task->SetFieldText(kFieldCode, pool->Code);
            task->SetPlace(place, true);
        }
        tasks.RenumberOutline();
        finish(step, kCaptionInsert);
        return true;
    }

    if (DataType == DataType::Assignment && field == kFieldAssignmentCode) {
        auto* pool = dynamic_cast<CResourcePool*>(chosen);
        if (!pool || !own) return true;
        CEditCommit step(doc);
        step.Collection(own);
        std::vector<CBaseData*> list;
        if (element) list.push_back(element);
        else targets(list);
        for (CBaseData* e : list)
            if (auto* res = dynamic_cast<CRes*>(e)) res->SetResource(pool);
        finish(step, kCaptionAssignment);
        return true;
    }

    if (DataType == DataType::TaskPool && field == kFieldResources) {
        auto* pool = dynamic_cast<CTaskPool*>(element);
        auto* resource = dynamic_cast<CResourcePool*>(chosen);
        if (!pool || !resource) return true;
        CEditCommit step(doc);
        step.Object(pool);
        if (checked) pool->AddResourcesFromText(resource->Code);
        else pool->RemoveResource(resource->Code, true);
        finish(step, kCaptionResources);
        return true;
    }

    if (DataType == DataType::Resource && field == kFieldPoolTasks) {
        auto* pool = dynamic_cast<CResourcePool*>(element);
        auto* task = dynamic_cast<CTask*>(chosen);
        CProject* project = ProjectOfTask(task);
        if (!pool || !task || !project) return true;
        CEditCommit step(doc);
        step.Collection(&project->Tasks);
        step.Collection(&project->Assignments);
        if (checked) {
            task->AssignResourcesFromText(pool->Code);
        } else if (CRes* r = AssignmentOf(task, pool)) {
            // A count above one goes down by one.
            if (r->Plan.Pcs > 1.0) r->SetPlanPcs(r->Plan.Pcs - 1.0, true);
            else task->RemoveAssignment(r, true);
        }
        finish(step, kCaptionResources);
        return true;
    }

    if (DataType == DataType::WeekTask && field == kFieldWeekTaskRes) {
        auto* week = dynamic_cast<CWeekTask*>(element);
        auto* resource = dynamic_cast<CResourcePool*>(chosen);
        if (!week || !resource) return true;
        CEditCommit step(doc);
        step.Object(week);
        if (!checked) {
            week->RemoveResource(resource->Code);
        } else {
            if (!week->Res.empty()) week->Res += L";";
            week->Res += resource->Code;
            week->CalcPlanHours();
            week->CalcActHours();
        }
        finish(step, kCaptionResources);
        return true;
    }
    return false;
}

}  // namespace lumora
