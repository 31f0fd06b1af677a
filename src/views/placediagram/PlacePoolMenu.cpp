// The task-pool legend's right-click menu: how the entries are labelled,
// and what acts on the tasks of the pool whose box was clicked.
#include <algorithm>
#include <vector>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/gui/KeyboardState.h"
#include "views/MenuModel.h"
#include "views/PlaceDialogs.h"
#include "views/TaskCommands.h"
#include "views/grid/GridHosts.h"
#include "views/ValueQuestions.h"
#include "views/placediagram/PlaceDiag.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

constexpr int kCaptionPoolTasks = 544;

}  // namespace

CTaskPool* CPlaceDiag::LegendPoolAt(float x, float y) {
    for (const CLegendArea& a : LegendAreas) {
        auto* pool = dynamic_cast<CTaskPool*>(a.Object);
        if (pool && x >= a.Rect.X && x < a.Rect.X + a.Rect.Width && y >= a.Rect.Y && y < a.Rect.Y + a.Rect.Height)
            return pool;
    }
    return nullptr;
}

CMenuNode CPlaceDiag::BuildPoolLegendMenu() {
    CMenuNode menu;
    const int layout = LegendLayout();
    auto layoutItem = [&](int id, std::wstring text) {
        CMenuNode item = CMenuNode::Item(id, std::move(text));
        item.Checked = layout == id;
        return item;
    };
    menu.Append(layoutItem(PoolLayoutCode, LoadResString(66)));
    menu.Append(layoutItem(PoolLayoutName, LoadResString(57645)));
    menu.Append(layoutItem(PoolLayoutBoth, LoadResString(66) + L" " + LoadResString(57645)));
    if (!IsDocumentEditable()) return menu;
    menu.Append(CMenuNode::Line());
    CMenuNode create = CMenuNode::Popup(LoadResString(34145));
    create.Append(CMenuNode::Item(PoolTasksUp, LoadResString(34605)));
    create.Append(CMenuNode::Item(PoolTasksDown, LoadResString(34606)));
    create.Append(CMenuNode::Item(PoolShowInPanel, LoadResString(34693)));
    menu.Append(std::move(create));
    menu.Append(CMenuNode::Item(PoolReverse, LoadResString(34157)));
    menu.Append(CMenuNode::Item(PoolStartDate, LoadResString(42)));
    menu.Append(CMenuNode::Item(PoolFinishDate, LoadResString(43)));
    CMenuNode remove = CMenuNode::Popup(LoadResString(484));
    remove.Append(CMenuNode::Item(PoolDeleteTasks, LoadResString(770)));
    remove.Append(CMenuNode::Item(PoolDeletePool, LoadResString(34701)));
    remove.Append(CMenuNode::Item(PoolUnlink, LoadResString(778)));
    remove.Append(CMenuNode::Item(PoolClearDates, LoadResString(779)));
    menu.Append(std::move(remove));
    CMenuNode lags = CMenuNode::Popup(LoadResString(34273));
    for (int id = PoolLinkFirst; id <= PoolLinkLast; ++id)
        lags.Append(CMenuNode::Item(id, Format(L"%d %%", (id - PoolLinkFirst - 5) * 10)));
    menu.Append(std::move(lags));
    menu.Append(CMenuNode::Item(PoolOrderDialog, LoadResString(34672)));
    return menu;
}

bool CPlaceDiag::RunPoolLegendChoice(int choice, CTaskPool* pool) {
    if (choice >= PoolLayoutCode && choice <= PoolLayoutBoth) {
        ChangeView(false, [this, choice] { LegendLayout() = choice; });
        return true;
    }
    CVexoDoc* doc = GetDocument();
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    if (!pool || !project || !IsDocumentEditable()) return false;
    if (choice == PoolShowInPanel) {
        IGridFrame* frame = GetGridFrame();
        if (!frame) return false;
        frame->ResetSelection();
        frame->FillPropertyList(pool, frame->GetActiveEditTable(), true, 0);
        return true;
    }
    if (choice == PoolOrderDialog) {
        IPlaceDialogs* dialogs = PlaceDialogs();
        if (!dialogs) return false;
        CPlaceDialogRequest request;
        request.Parent = GetHandle() ? this : nullptr;
        request.Document = doc;
        request.Pool = pool;
        // The dialog's OK is its own step.
        const bool ok = dialogs->PoolTasksOrder(request);
        if (ok && GetHandle()) Redraw();
        return ok;
    }
    CTaskArray& tasks = project->Tasks;
    auto members = [&] {
        std::vector<CTask*> out;
        for (CBaseData* d : tasks)
            if (auto* t = static_cast<CTask*>(d); t->TaskPool == pool && !t->DeletedMark) out.push_back(t);
        return out;
    };
    auto unlink = [&] {
        std::vector<CLink*> inner;
        for (CBaseData* d : project->Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->Pred && l->Succ && l->Pred->TaskPool == pool && l->Succ->TaskPool == pool) inner.push_back(l);
        }
        for (CLink* l : inner) project->DeleteLink(l);
        project->BuildTaskLinks(nullptr);
    };
    // The dated choices ask first: Cancel leaves everything as it was.
    TimeValue date = 0;
    CTask* earlier = nullptr;
    if (choice == PoolStartDate || choice == PoolFinishDate) {
        if (choice == PoolStartDate) {
            // Of the pool's tasks on the first and the last row's places (or
            // inside them: a building's row holds its floors), the one that
            // starts first.
            std::vector<CTask*> ends;
            const int rows = Table ? Table->GetRowCount() : 0;
            for (int row : {0, rows - 1}) {
                auto* place = row >= 0 && Table->IsDataRow(row) ? dynamic_cast<CPlace*>(Table->GetRowObject(row)) : nullptr;
                for (CTask* t : members())
                    if (CPlace* on = t->GetPlace(); place && on && (on == place || place->IsAncestorOf(on)))
                        ends.push_back(t);
            }
            for (CTask* t : ends)
                if (!earlier || t->GetStart(false) < earlier->GetStart(false)) earlier = t;
            if (!earlier) return false;
        }
        date = pool->Plan.Start > 0 ? pool->Plan.Start : project->ProjectStart;
        if (!AskDateTime(this, LoadResString(choice == PoolStartDate ? 42 : 43), date) || date <= 0) return false;
    }
    const std::vector<CPlace*> places = PoolChoicePlaces();
    if ((choice == PoolTasksUp || choice == PoolTasksDown) && places.empty()) return false;
    // The pool's work runs the other way: from the row where it now ends.
    bool downward = false;
    if (choice == PoolReverse) {
        const int rows = Table ? Table->GetRowCount() : 0;
        if (rows < 2 || places.size() < 2) return false;
        auto startOn = [&](int row) -> TimeValue {
            auto* place = Table->IsDataRow(row) ? dynamic_cast<CPlace*>(Table->GetRowObject(row)) : nullptr;
            TimeValue best = 0;
            for (CTask* t : members())
                if (CPlace* on = t->GetPlace(); place && on && (on == place || place->IsAncestorOf(on)))
                    if (best == 0 || t->GetStart(false) < best) best = t->GetStart(false);
            return best;
        };
        const TimeValue top = startOn(0), bottom = startOn(rows - 1);
        if (top == 0 || bottom == 0) return false;
        downward = bottom < top;
    }
    // A pool that another project's tasks still use must stay, or they would
    // point at a freed pool.
    if (choice == PoolDeletePool)
        for (int i = 1; i < doc->Projects().GetSize(); ++i)
            if (CProject* other = doc->Projects().GetProject(i))
                for (CBaseData* d : other->Tasks)
                    if (static_cast<CTask*>(d)->TaskPool == pool) return false;
    CEditCommit commit(doc);
    commit.Collection(&tasks);
    commit.Collection(&project->Links);
    // The pool itself goes too: its list is part of the step.
    if (choice == PoolDeletePool) commit.Collection(&doc->TaskPools());
    switch (choice) {
        case PoolDeleteTasks:
        case PoolDeletePool: {
            const std::vector<CTask*> doomed = members();
            tasks.DeferDeletion = true;
            for (CTask* t : doomed) tasks.DeleteTask(t, false);
            tasks.DeferDeletion = false;
            tasks.DeleteMarkedTasks();
            project->BuildTaskLinks(nullptr);
            tasks.RenumberOutline();
            if (choice == PoolDeletePool) {
                if (GetCurrentObject() == pool) SetCurrentObject(nullptr);
                doc->TaskPools().RemoveItem(pool, false);
            }
            break;
        }
        case PoolUnlink: unlink(); break;
        case PoolTasksUp:
        case PoolTasksDown: {
            CTask* made = AppendPoolTask(*project, *pool, project->ProjectStart);
            CBaseDataPtrArray on;
            if (choice == PoolTasksUp)
                for (auto it = places.rbegin(); it != places.rend(); ++it) on.Append(*it);
            else
                for (CPlace* p : places) on.Append(p);
            project->CreateTasksFromPlaceTasks(made, on, true, true, false, false, choice == PoolTasksDown);
            tasks.RenumberOutline();
            // With Ctrl the first piece starts on a chosen date.
            if (KeyboardState().IsControlDown() && made->FirstChild) {
                TimeValue at = pool->Plan.Start > 0 ? pool->Plan.Start : project->ProjectStart;
                if (AskDateTime(this, LoadResString(42), at) && at > 0)
                    static_cast<CTask*>(made->FirstChild)->SetMustStart(at, false);
            }
            break;
        }
        case PoolReverse: {
            unlink();
            CBaseDataPtrArray pools, on;
            pools.Append(pool);
            if (downward)
                for (CPlace* p : places) on.Append(p);
            else
                for (auto it = places.rbegin(); it != places.rend(); ++it) on.Append(*it);
            project->CreateTasksOnPlaces(pools, on, false, true, true, downward, false);
            break;
        }
        case PoolStartDate: earlier->SetMustStart(date, false); break;
        case PoolFinishDate: pool->SetFinish(date); break;
        case PoolClearDates:
            for (CTask* t : members()) {
                t->SetMustStart(0, false);
                t->SetMustFinish(0, false);
                t->StartNoEarlier = t->StartNoLater = t->FinishNoEarlier = t->FinishNoLater = 0;
            }
            break;
        default: {
            if (choice < PoolLinkFirst || choice > PoolLinkLast) return false;
            unlink();
            // A chain in start order; a task held by a date or already
            // started keeps its own place in time.
            std::vector<CTask*> chain = pool->MemberTasksByStart();
            const double share = (choice - PoolLinkFirst - 5) * 0.1;
            for (size_t i = 1; i < chain.size(); ++i) {
                CTask* t = chain[i];
                if (t->GetMustStart() > 0 || t->ReadAct().Start > 0) continue;
                auto* link = new CLink;
                link->Pred = chain[i - 1];
                link->Succ = t;
                link->Type = LinkType::FinishStart;
                link->DurPct = share;
                link->SetLine(Options().DefaultLinkLine);
                project->AddLink(link);
            }
            break;
        }
    }
    commit.Push(kCaptionPoolTasks);
    if (CVexoDoc* d = GetDocument()) d->RefreshProperties();
    if (GetHandle()) Redraw();
    return true;
}

std::vector<CPlace*> CPlaceDiag::PoolChoicePlaces() {
    std::vector<CPlace*> out;
    if (!Table) return out;
    const int rows = Table->GetRowCount();
    std::vector<CBaseData*> chosen = ViewPart ? ViewPart->GetSelectedElements() : std::vector<CBaseData*>{};
    for (int row = 0; row < rows; ++row) {
        auto* place = Table->IsDataRow(row) ? dynamic_cast<CPlace*>(Table->GetRowObject(row)) : nullptr;
        if (place && (chosen.empty() || std::find(chosen.begin(), chosen.end(), place) != chosen.end()))
            out.push_back(place);
    }
    return out;
}

bool CPlaceDiag::ShowPoolLegendMenu(wxPoint point) {
    CTaskPool* pool = LegendPoolAt(static_cast<float>(point.x), static_cast<float>(point.y));
    CMenuNode menu = BuildPoolLegendMenu();
    const int chosen = TrackPopup(menu, point);
    if (chosen > 0) RunPoolLegendChoice(chosen, pool);
    return true;
}

}  // namespace lumora
