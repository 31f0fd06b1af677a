// The elements of grouped chart rows and their lanes.
#include <algorithm>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/options/VexoData.h"
#include "model/records/ViewPartQuery.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"
#include "views/timescale/ChartOptions.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

bool CTimeScale::PassesViewFilter(CBaseData* e) const {
    if (!e) return false;
    CViewPartQuery* q = ViewPart ? ViewPart->GetQuery() : nullptr;
    if (!q) return true;
    return e->IsShownInViewPart(nullptr, q, 2, true, false);
}

bool CTimeScale::IsElementShown(CBaseData* e) {
    if (!e) return false;
    CViewPartQuery* q = ViewPart ? ViewPart->GetQuery() : nullptr;
    if (q && ViewPart && e->GetTypeCode() == ViewPart->GetDataType() && !e->IsShownInViewPart(nullptr, q, 1, false, false))
        return false;
    if (q) {
        if (const auto* picks = q->ExplicitElements(); picks && !picks->empty())
            return std::find(picks->begin(), picks->end(), e) != picks->end();
        if (q->TreeApplies()) return q->TreePassesFilter(e) != ((q->TreeModeFlags() & 1) != 0);
    }
    return true;
}

bool CTimeScale::IsElementInMasterSelection(CBaseData* e) {
    if (!e) return false;
    CViewPartQuery* q = ViewPart ? ViewPart->GetQuery() : nullptr;
    if (q && ViewPart && e->GetTypeCode() == ViewPart->GetDataType() && !e->IsShownInViewPart(nullptr, q, 1, false, false))
        return false;
    if (q)
        if (const auto* picks = q->ExplicitElements(); picks && !picks->empty())
            return std::find(picks->begin(), picks->end(), e) != picks->end();
    return true;
}

namespace {

// The leaves below a task, in outline order.
template <class Fn>
void ForEachLeafBelow(CBaseHier* root, Fn fn) {
    if (!root || !root->HasChildren()) return;
    CBaseHier* n = root->FirstChild;
    while (n && n->IsWithin(root) && n != root) {
        if (!n->HasChildren()) fn(n);
        n = n->GetNextInOutline();
    }
}

}  // namespace

void CTimeScale::CollectRowElements(int row, std::vector<CBaseData*>& out) {
    out.clear();
    if (!Table || row < 0 || row >= Table->GetRowCount() || !Table->IsDataRow(row) || !ViewPart) return;
    CBaseData* o = Table->GetRowObject(row);
    if (!o) return;
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    int type = ViewPart->GetDataType();
    auto addLeafTask = [&](CBaseData* d) {
        if (PassesViewFilter(d)) out.push_back(d);
    };
    switch (type) {
        case DataType::Task:
            if (o->GetTypeCode() == DataType::Task) ForEachLeafBelow(static_cast<CTask*>(o), addLeafTask);
            return;
        case DataType::Project:
            if (o->GetTypeCode() == DataType::Project) {
                for (CBaseData* d : static_cast<CProject*>(o)->Tasks)
                    if (!static_cast<CTask*>(d)->HasChildren()) addLeafTask(d);
            }
            return;
        case DataType::Place:
            if (auto* place = dynamic_cast<CPlace*>(o))
                for (int i = 0; i < place->TaskList.GetSize(); ++i)
                    if (IsElementShown(place->TaskList.GetAt(i))) out.push_back(place->TaskList.GetAt(i));
            return;
        default:
            break;
    }
    if (!doc) return;
    for (int p = 0;; ++p) {
        CProject* project = ProjectAt(doc, p);
        if (!project) break;
        if (type == DataType::TaskPool) {
            auto* pool = dynamic_cast<CTaskPool*>(o);
            if (!pool) return;
            for (CBaseData* d : project->Tasks) {
                auto* t = static_cast<CTask*>(d);
                if (!t->HasChildren() && t->TaskPool && pool->ContainsTask(t)) addLeafTask(t);
            }
        } else if (type == DataType::Resource) {
            auto* pool = dynamic_cast<CResourcePool*>(o);
            if (!pool) return;
            for (CBaseData* d : project->Assignments) {
                auto* a = static_cast<CRes*>(d);
                if (!a->Resource || !pool->ContainsAssignment(a) || !a->Task || a->Task->HasChildren()) continue;
                if (!PassesViewFilter(a)) continue;
                out.push_back(PlainBars ? static_cast<CBaseData*>(a->Task) : a);
            }
        } else if (type == 10 || type == 14 || type == 16) {
            int reg = ViewPart->GetRegisterIndex();
            for (CBaseData* d : project->Tasks) {
                auto* t = static_cast<CTask*>(d);
                if (!t->HasChildren() && t->IsRelatedTo(type, o, reg, 0)) out.push_back(t);
            }
        } else {
            return;
        }
    }
}

float CTimeScale::CalcRowLanes(int row, int& n, const std::vector<CBaseData*>& e, std::vector<int>& lanes) {
    float r = Table ? Table->GetLayoutRowHeight() : 18.0f;
    lanes.assign(e.size(), 0);
    if (ViewPart && ViewPart->IsLocationTaskView()) return r;
    CBaseData* o = Table && row >= 0 && row < Table->GetRowCount() ? Table->GetRowObject(row) : nullptr;
    CTimeScaleData* data = GetTimeScaleData();
    bool separate = data && data->SeparateBars;
    bool plainTask = o && o->GetTypeCode() == DataType::Task && !static_cast<CTask*>(o)->BarSubRows &&
                     !static_cast<CTask*>(o)->IsGroupRow;
    float maxHeight = static_cast<float>(ChartOptions().GridMaxRowHeight);
    if (e.empty() || separate || plainTask) return r;
    n = 0;
    std::vector<char> used(e.size());
    for (size_t k = 0; k < e.size(); ++k) {
        std::fill(used.begin(), used.end(), 0);
        TimeValue sk = e[k]->GetStartOrFinish(0), fk = e[k]->GetStartOrFinish(1);
        CCalendar* cal = e[k]->GetCalendar();
        for (size_t j = 0; j < k; ++j) {
            TimeValue sj = e[j]->GetStartOrFinish(0), fj = e[j]->GetStartOrFinish(1);
            if (!(sk <= fj && fk >= sj)) continue;
            TimeValue a = std::max(sk, sj), b = std::min(fk, fj);
            int64_t common = cal ? cal->GetWorkTime(a, b) : b - a;
            if (common != 0) used[static_cast<size_t>(lanes[j])] = 1;
        }
        int lane = 0;
        while (lane < static_cast<int>(used.size()) && used[static_cast<size_t>(lane)]) ++lane;
        lanes[k] = lane;
    }
    n = *std::max_element(lanes.begin(), lanes.end()) + 1;
    float h = r * n;
    if (o) {
        float H = GetHandle() ? static_cast<float>(GetClientSize().y) : 0;
        if (h > H) h = 0.8f * H;
    }
    return h <= 5 ? 5 : std::min(h, maxHeight);
}

}  // namespace lumora
