// Rows that follow a master part: the element of the master's current row,
// the members of a group heading current there, or the element the refresh
// restricts to, decide the rows, one rule per pair of data types. A value
// picked in the master's graph takes part in some of the rules.
#include <algorithm>

#include "model/records/BaseHier.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "views/timescale/PeriodList.h"
#include "views/timescale/TimeScale.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/MasterGraph.h"
#include "views/viewpart/VexoViewPart.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

namespace {

bool Contains(const std::vector<CBaseData*>& list, const CBaseData* e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

bool WithinOrSame(CBaseData* e, CBaseData* ancestor) {
    if (!e || !ancestor) return false;
    if (e == ancestor) return true;
    auto* h = dynamic_cast<CBaseHier*>(e);
    auto* a = dynamic_cast<CBaseHier*>(ancestor);
    return h && a && h->IsWithin(a);
}

template <class F>
void ForEachInOrder(CBaseArray* a, bool outline, F f) {
    if (!a) return;
    if (outline)
        if (auto* h = dynamic_cast<CHierArray*>(a)) {
            h->ForEachInOutline([&](CBaseHier* d) { f(d); });
            return;
        }
    for (CBaseData* d : *a) f(d);
}

// The master's graph and its picked value; null without one.
const CPeriodItem* PickedGraphValue(CViewPartCore& part) {
    auto* master = dynamic_cast<CVexoViewPart*>(part.MasterPart);
    if (!master || master->ViewKind != 4) return nullptr;
    const CTimeScale* graph = master->ChartIfMade(ChartKind::Graph);
    return graph ? graph->PickedValue() : nullptr;
}

}  // namespace

bool HasMasterGraphSelection(CViewPartCore& part) { return PickedGraphValue(part) != nullptr; }

CMasterGraphValue::CMasterGraphValue(CViewPartCore& part) {
    const CPeriodItem* value = PickedGraphValue(part);
    if (!value) return;
    m_selected = true;
    for (int k = 0; k < value->GetSize(); ++k)
        if (const CBaseData* e = value->GetAt(k)) m_elements.insert(e);
}

bool CMasterGraphValue::Contains(CBaseData* element) const {
    if (!m_selected || !element || m_elements.empty()) return false;
    // A task graph's values hold the tasks themselves.
    if (m_elements.count(element)) return true;
    if (auto* task = dynamic_cast<CTask*>(element)) {
        bool found = false;
        task->ForEachAssignment([&](CRes* r) { found = found || m_elements.count(r) != 0; });
        return found;
    }
    auto* start = dynamic_cast<CRes*>(element);
    if (!start) return false;
    // The chain from the assignment on, until it ends or comes back; bounded
    // by the value's size plus the project's assignments.
    const int cap = start->pArray ? start->pArray->GetSize() + 1 : 1 << 20;
    CRes* r = CTask::NextAssignment(start);
    for (int n = 0; r && r != start && n < cap; ++n, r = CTask::NextAssignment(r))
        if (m_elements.count(r)) return true;
    return false;
}

bool IsInMasterGraphValue(CViewPartCore& part, CBaseData* element) {
    return part.MasterPart && CMasterGraphValue(part).Contains(element);
}

bool CViewPartCore::BuildMasterRows(CGridTable& table, CBaseArray* a, CBaseData* restrictTo) {
    const bool restricted = restrictTo && (DataType == DataType::TaskPool || DataType == DataType::Resource ||
                                           DataType == DataType::SupplyPool || DataType == DataType::Place);
    if (!MasterPart && !restricted) return false;
    struct RuleScope {
        bool& flag;
        explicit RuleScope(bool& f) : flag(f) { flag = true; }
        ~RuleScope() { flag = false; }
    } scope(m_masterRule);
    const int mt = MasterPart ? MasterPart->DataType : 0;
    CGridRow* row = MasterCurrentRow();
    const bool group = row && row->IsGroupRow();
    const std::vector<CBaseData*> members = group ? row->Members : std::vector<CBaseData*>();
    CBaseData* m = row && row->IsDataRow() && !group ? row->Object : nullptr;
    const CMasterGraphValue value(*this);
    const bool picked = value.Selected();
    // A picked graph value stands in for the master's rows with these
    // masters: the master element and its selection are dropped.
    if (picked && ((DataType == DataType::Task && (mt == DataType::Resource || mt == DataType::Place ||
                                                   mt == DataType::PlaceRegister)) ||
                   (DataType == DataType::Assignment &&
                    (mt == DataType::Task || mt == DataType::TaskPool || mt == DataType::Resource)))) {
        MasterSelection.clear();
        m = nullptr;
    }
    const bool several = MasterSelection.size() > 1;
    const int index = MasterPart ? MasterPart->RegisterIndex : -1;
    auto add = [&](CBaseData* e, bool style) { AddRow(table, e, style); };

    // The same type shown above: a group's members, else what passes.
    const int t = DataType;
    if (MasterPart && mt == t && t != 1 && t != 3 && t != 4 && t != 7 && t != 9 && t != 14 && t != 16 && t != 17) {
        ForEachInOrder(a, false, [&](CBaseData* e) {
            if (group ? Contains(members, e) : PassesFilter(e)) add(e, true);
        });
        return true;
    }

    if (t == DataType::Task && MasterPart) {
        auto outline = [&](auto keep) {
            ForEachInOrder(a, true, [&](CBaseData* e) {
                if (keep(static_cast<CTask*>(e))) add(e, true);
            });
        };
        auto flat = [&](auto keep) {
            ForEachInOrder(a, false, [&](CBaseData* e) {
                if (keep(static_cast<CTask*>(e))) add(e, true);
            });
        };
        switch (mt) {
            case DataType::TaskPool: {
                if (group) {
                    flat([&](CTask* k) { return k->TaskPool && Contains(members, k->TaskPool); });
                    return true;
                }
                CBaseData* pool = picked ? nullptr : m;
                outline([&](CTask* k) {
                    return PassesFilter(k) && (!pool || (k->TaskPool && WithinOrSame(k->TaskPool, pool)));
                });
                return true;
            }
            case DataType::Resource: {
                if (group) return true;
                CBaseData* pool = several ? nullptr : m;
                // A picked value: the tasks whose assignments make it up.
                outline([&](CTask* k) {
                    return (picked ? value.Contains(k) : PassesFilter(k)) &&
                           (!pool || k->HasAssignmentOf(static_cast<CResourcePool*>(pool), false));
                });
                return true;
            }
            case DataType::Task:
                if (group) {
                    flat([&](CTask* k) { return Contains(members, k) && (PassesFilter(k) || value.Contains(k)); });
                    return true;
                }
                if (picked && ShowSubTasks) {
                    outline([&](CTask* k) { return PassesFilter(k); });
                    return true;
                }
                if (!m) return true;
                if (ShowPredSucc) {
                    auto* mk = static_cast<CTask*>(m);
                    outline([&](CTask* k) { return k != mk && mk->HasPredecessor(k) && PassesFilter(k); });
                    add(m, true);
                    outline([&](CTask* k) { return k != mk && mk->HasSuccessor(k) && PassesFilter(k); });
                }
                if (ShowSubTasks) outline([&](CTask* k) { return WithinOrSame(k, m) && PassesFilter(k); });
                if (!ShowPredSucc && !ShowSubTasks) add(m, true);
                return true;
            case DataType::TaskRegister:
            case DataType::ResourceRegister:
            case DataType::ProjectRegister:
                if (group) {
                    flat([&](CTask* k) {
                        for (CBaseData* member : members)
                            if (k->IsRelatedTo(mt, member, index, 0)) return true;
                        return false;
                    });
                    return true;
                }
                // A picked value shows every task that passes, except under
                // a resource register.
                if (picked && mt != DataType::ResourceRegister) {
                    outline([&](CTask* k) { return PassesFilter(k); });
                    return true;
                }
                if (!m) return true;
                outline([&](CTask* k) { return PassesFilter(k) && k->IsRelatedTo(mt, m, index, 0); });
                return true;
            case DataType::PlaceRegister:
                if (group) flat([&](CTask* k) { return k->GetPlace() && Contains(members, k->GetPlace()); });
                else
                    outline([&](CTask* k) {
                        return PassesFilter(k) && (!m || (k->GetPlace() && k->IsRelatedTo(mt, m, index, 0)));
                    });
                return true;
            case DataType::Place: {
                if (group) {
                    flat([&](CTask* k) { return k->GetPlace() && Contains(members, k->GetPlace()); });
                    return true;
                }
                CBaseData* place = several ? nullptr : m;
                // A row of one pole space shows the tasks that reach into it.
                const CPoleSpace* entry = place && row ? dynamic_cast<const CPoleSpace*>(row->Linked) : nullptr;
                outline([&](CTask* k) {
                    return PassesFilter(k) && (!place || WithinOrSame(k->GetPlace(), place)) &&
                           (!entry || k->GetPlaceShare(entry) > 0);
                });
                return true;
            }
            default: return false;
        }
    }

    if (t == DataType::Assignment && MasterPart) {
        auto each = [&](auto keep) {
            ForEachInOrder(a, false, [&](CBaseData* e) {
                if (keep(static_cast<CRes*>(e))) add(e, false);
            });
        };
        switch (mt) {
            case DataType::TaskRegister:
            case DataType::ResourceRegister:
                if (group) {
                    // One row per matching member.
                    for (CBaseData* member : members)
                        ForEachInOrder(a, false, [&](CBaseData* e) {
                            auto* r = static_cast<CRes*>(e);
                            CBaseData* subject = mt == DataType::TaskRegister ? static_cast<CBaseData*>(r->Task) : r;
                            if (subject && subject->IsRelatedTo(mt, member, index, 0)) AddRow(table, e, true);
                        });
                    return true;
                }
                if (m)
                    ForEachInOrder(a, false, [&](CBaseData* e) {
                        auto* r = static_cast<CRes*>(e);
                        CBaseData* subject = mt == DataType::TaskRegister ? static_cast<CBaseData*>(r->Task) : r;
                        if (!r->Hidden && PassesFilter(r) && subject && subject->IsRelatedTo(mt, m, index, 0))
                            AddRow(table, e, true);
                    });
                return true;
            case DataType::Task:
                if (m) {
                    static_cast<CTask*>(m)->ForEachAssignment([&](CRes* r) {
                        if (PassesFilter(r)) add(r, false);
                    });
                    return true;
                }
                if (group) {
                    each([&](CRes* r) { return PassesFilter(r) && r->Task && Contains(members, r->Task); });
                    return true;
                }
                break;
            case DataType::Resource:
                if (m) {
                    each([&](CRes* r) {
                        return PassesFilter(r) &&
                               (several || (r->Resource && r->BelongsToResource(static_cast<CResourcePool*>(m))));
                    });
                    return true;
                }
                break;
            case DataType::TaskPool:
                if (m) {
                    each([&](CRes* r) { return PassesFilter(r) && r->Task && WithinOrSame(r->Task->TaskPool, m); });
                    return true;
                }
                break;
            case DataType::Place:
                if (m) {
                    each([&](CRes* r) { return PassesFilter(r) && r->Task && r->Task->GetPlace() == m; });
                    return true;
                }
                break;
            default: break;
        }
        each([&](CRes* r) { return PassesFilter(r); });
        return true;
    }

    // Pools under a pool of their type, or under the element given.
    if (t == DataType::TaskPool || t == DataType::Resource || t == DataType::SupplyPool) {
        CBaseData* e = restrictTo;
        if (!e && mt == t && t != DataType::SupplyPool) {
            if (group) {
                ForEachInOrder(a, false, [&](CBaseData* d) {
                    if (Contains(members, d)) add(d, true);
                });
                return true;
            }
            e = m;
        }
        if (!restrictTo && mt != t) return false;
        if (e)
            ForEachInOrder(a, true, [&](CBaseData* d) {
                if (PassesFilter(d) && WithinOrSame(d, e)) add(d, true);
            });
        return true;
    }

    if (t == DataType::Place) {
        if (mt == DataType::Place || restricted) {
            if (group && !restricted) {
                ForEachInOrder(a, false, [&](CBaseData* d) {
                    if (Contains(members, d)) AddPlaceRows(table, d, true);
                });
                return true;
            }
            CBaseData* e = restricted ? restrictTo : (several ? nullptr : m);
            ForEachInOrder(a, true, [&](CBaseData* d) {
                if (PassesFilter(d) && (!e || WithinOrSame(d, e))) AddPlaceRows(table, d, true);
            });
            return true;
        }
        if (mt == DataType::PlaceRegister) {
            if (group) {
                ForEachInOrder(a, false, [&](CBaseData* d) {
                    if (Contains(members, d)) AddPlaceRows(table, d, true);
                });
            } else if (m) {
                ForEachInOrder(a, true, [&](CBaseData* d) {
                    if (PassesFilter(d) && d->IsRelatedTo(mt, m, index, 0)) AddPlaceRows(table, d, true);
                });
            }
            return true;
        }
        if (mt == DataType::Task && m) {
            // The places of the master task and of its sub-tasks.
            std::vector<CBaseData*> places;
            auto take = [&](CBaseData* k) {
                if (CPlace* p = static_cast<CTask*>(k)->GetPlace(); p && !Contains(places, p)) places.push_back(p);
            };
            take(m);
            if (auto* h = dynamic_cast<CBaseHier*>(m); h && h->HasChildren()) {
                const CBaseHier* stop = h->NextSibling();
                for (CBaseHier* d = h->GetNextInOutline(); d && d != stop && d->IsWithin(h); d = d->GetNextInOutline())
                    take(d);
            }
            ForEachInOrder(a, true, [&](CBaseData* d) {
                if (Contains(places, d)) AddPlaceRows(table, d, true);
            });
            return true;
        }
        return false;
    }

    // Period values, efforts and week tasks: the references the master sets.
    if (t == DataType::PeriodValue || t == DataType::Effort || t == DataType::WeekTask) {
        if (!MasterPart || !m || group) return false;
        const bool dropped = several && (mt == DataType::Task || mt == DataType::Place);
        ForEachInOrder(a, false, [&](CBaseData* d) {
            if (d->Hidden || !PassesFilter(d)) return;
            if (mt == t ? d != m : !dropped && !d->IsRelatedTo(mt, m, index, 0)) return;
            add(d, true);
        });
        return true;
    }
    return false;
}

}  // namespace lumora
