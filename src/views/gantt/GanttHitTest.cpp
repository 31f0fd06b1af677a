// Which element and which part of it lies under a point of the chart. The
// test reads the model and the last paint's bar rectangles; it writes only
// the chart's hit members.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/pools/Effort.h"
#include "model/calendars/Holiday.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/tasks/Task.h"
#include "platform/gui/KeyboardState.h"
#include "model/records/ViewPartQuery.h"
#include "views/gantt/Gantt.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora {

namespace {

bool Contains(const RectF& r, float x, float y) {
    // Whole pixels, as the bars are painted.
    float left = std::trunc(r.X), top = std::trunc(r.Y);
    float right = std::trunc(r.X + r.Width), bottom = std::trunc(r.Y + r.Height);
    return x >= left && x < right && y >= top && y < bottom;
}

// The part of a bar [s, f] by thirds.
GanttHitPart ByThirds(float x, float s, float f) {
    float w = f - s;
    if (x < s + w / 3) return HitStart;
    if (x > f - w / 3) return HitFinish;
    return HitMiddle;
}

// The next sub-task after a sub-task; a sibling linking to itself ends the
// chain.
CTask* NextChildTask(CTask* task) {
    for (CBaseHier* h = task->NextSibling(); h; h = h->NextSibling())
        if (h->GetTypeCode() == DataType::Task && !static_cast<CTask*>(h)->IsSkippedKind()) return static_cast<CTask*>(h);
    return nullptr;
}

}  // namespace

int CGANTT::HitTestRowAt(float y) {
    if (!Table) return -1;
    int n = Table->GetRowCount();
    for (int r = std::max(0, Table->GetFirstVisibleRow()); r < n; ++r) {
        float top = 0, h = 0;
        Table->GetRowRect(r, top, h);
        if (y < top) break;
        if (y < top + h) return r;
    }
    return -1;
}

TimeValue CGANTT::DateMarkTime(CBaseData* element) const {
    if (!element) return 0;
    if (DragDateFieldId > 0) {
        if (element->GetTypeCode() == DataType::Task) {
            auto* t = static_cast<CTask*>(element);
            int i = DragDateFieldId - 401;
            if (i >= 0 && i < 20) return t->Extra().UserDates[static_cast<size_t>(i)];
        } else if (element->GetTypeCode() == DataType::Assignment) {
            auto* a = static_cast<CRes*>(element);
            int i = DragDateFieldId - 201;
            if (i >= 0 && i < CRes::kUserDates) return a->Start[i];
            i = DragDateFieldId - 211;
            if (i >= 0 && i < CRes::kUserDates) return a->Finish[i];
        }
        return 0;
    }
    if (element->GetTypeCode() != DataType::Task) return 0;
    auto* t = static_cast<CTask*>(element);
    switch (DragDateField) {
        case DateMark::StartNoEarlier: return t->StartNoEarlier;
        case DateMark::StartNoLater: return t->StartNoLater;
        case DateMark::FinishNoEarlier: return t->FinishNoEarlier;
        case DateMark::FinishNoLater: return t->FinishNoLater;
        default: return 0;
    }
}

bool CGANTT::HitConstraintMarks(CTask& task, float x, float s, float f, float tol, bool finishNoLater) {
    const struct {
        TimeValue time;
        DateMark mark;
    } marks[4] = {{task.GetStartNoEarlier(), DateMark::StartNoEarlier},
                  {task.GetStartNoLater(), DateMark::StartNoLater},
                  {task.GetFinishNoEarlier(), DateMark::FinishNoEarlier},
                  {finishNoLater ? task.GetFinishNoLater() : 0, DateMark::FinishNoLater}};
    for (const auto& m : marks) {
        if (m.time <= 0) continue;
        float mx = TimeToX(m.time);
        if (mx - tol < x && x < mx + tol) {
            DragDateField = m.mark;
            return true;
        }
    }
    // Near an end a new constraint can be pulled out of the bar.
    if (s - tol < x && x < s + tol) {
        DragDateField = x < s ? DateMark::StartNoEarlier : DateMark::StartNoLater;
        return true;
    }
    if (f - tol <= x && x <= f + tol) {
        DragDateField = x < f ? DateMark::FinishNoEarlier : DateMark::FinishNoLater;
        return true;
    }
    return false;
}

bool CGANTT::HitProgressMark(CTask& task, float x, float tol, bool inclusive) {
    // The progress moment as the bar shows it: the actual finish when there
    // is one, else the stored moment, else the early start.
    TimeValue moment = task.ReadAct().Finish > 0 ? task.ReadAct().Finish : task.ActMoment;
    if (moment <= 0) moment = task.Plan.Start;
    if (moment <= 0) return false;
    float p = TimeToX(moment);
    return inclusive ? (p - tol <= x && x <= p + tol) : (p - tol < x && x < p + tol);
}

int CGANTT::HitTestTaskBar(CTask& task, float x, GanttHitPart& part, CBaseData*& element, bool rowItem,
                           bool finishNoLater) {
    IKeyboardState& keys = KeyboardState();
    float s = rowItem ? TimeToX(task.GetStart()) : TimeToX(task.GetStartConstraintTime());
    float f = rowItem ? TimeToX(task.GetFinish()) : TimeToX(task.GetFinishConstraintTime());
    float tol = std::clamp((f - s) / 3, 5.0f, 15.0f);
    bool progress = BarSize(Data.BarPos[BarLayer::Progress]) > 0 && keys.IsControlDown();
    bool hasChildren = task.GetFirstChildTask() != nullptr;
    if (!rowItem) {
        if (Data.ShowDateMarks) {
            for (int i = 0; i < 10; ++i) {
                TimeValue d = task.Extra().UserDates[static_cast<size_t>(i)];
                if (d <= 0 || std::fabs(x - TimeToX(d)) > 10 || !task.IsFieldEditable(401 + i)) continue;
                part = HitDateMark;
                DragDateField = DateMark::UserDate;
                DragDateFieldId = 401 + i;
                return task.Id;
            }
        }
        if (Data.SupplyBits & 1) {
            for (CBaseData* supply : task.Supplies) {
                TimeValue d = supply ? supply->GetStart() : 0;
                if (d <= 0 || std::fabs(x - TimeToX(d)) > 10) continue;
                element = supply;
                part = HitDateMark;
                return supply->Id;
            }
        }
    }
    if (keys.IsShiftDown() && !keys.IsControlDown()) {
        if (HitConstraintMarks(task, x, s, f, tol, finishNoLater)) part = HitDateMark;
        return task.Id;
    }
    if (x < s - tol || x > f + tol) {
        if (s - 4 * tol < x && x < s - tol) part = HitLinkBefore;
        else if (f + tol <= x && x <= f + 4 * tol) part = HitLinkAfter;
        else {
            if (!rowItem) part = HitRowOnly;
            element = nullptr;
            return -1;
        }
        return task.Id;
    }
    if (progress && HitProgressMark(task, x, tol, false)) {
        part = HitProgress;
        return task.Id;
    }
    float w = f - s;
    // A summary's ends start links unless a link is being drawn.
    bool linkEnds = hasChildren && (rowItem || !NewLink);
    if (w == 0) part = x < f ? HitMiddle : HitFinish;
    else if (x < s + w / 3) part = linkEnds ? HitLinkBefore : HitStart;
    else if (x > f - w / 3) part = linkEnds ? HitLinkAfter : HitFinish;
    else part = HitMiddle;
    return task.Id;
}

int CGANTT::HitTestChildTask(float x, float y, CTask& task, GanttHitPart& part, CBaseData*& element) {
    bool inRow = Data.SeparateBars != 0;
    bool hasChildren = task.GetFirstChildTask() != nullptr;
    if (!hasChildren && !inRow) {
        RectF r;
        if (!GetElementRect(&task, r, nullptr, HitRow) || !Contains(r, x, y)) return -1;
    }
    if (hasChildren && (!inRow || (task.BarSubRows && task.IsCollapsed))) {
        for (CTask* c = task.GetFirstChildTask(); c; c = NextChildTask(c)) {
            int id = HitTestChildTask(x, y, *c, part, element);
            if (id >= 0) return id;
        }
        if (!inRow) return -1;
    }
    part = HitNone;
    float s = TimeToX(task.GetStartConstraintTime()), f = TimeToX(task.GetFinishConstraintTime());
    IKeyboardState& keys = KeyboardState();
    if (keys.IsShiftDown() && !keys.IsControlDown()) {
        // A sub-task's mark is told through the part and the date alone.
        if (HitConstraintMarks(task, x, s, f, 15, true)) part = HitDateMark;
        return -1;
    }
    if (s <= x && x <= f) {
        element = &task;
        if (HitProgressMark(task, x, 15, true)) {
            part = HitProgress;
            return task.Id;
        }
        part = ByThirds(x, s, f);
        return task.Id;
    }
    if (s - 30 < x && x < s - 15) part = HitLinkBefore;
    else if (f + 15 <= x && x <= f + 30) part = HitLinkAfter;
    else return -1;
    element = &task;
    return task.Id;
}

int CGANTT::HitTestElement(float x, float y, int& row, GanttHitPart& part, CBaseData*& element) {
    part = HitNone;
    element = nullptr;
    DragDateField = DateMark::None;
    DragDateFieldId = 0;
    DragEffortSplit = -1;
    int r = HitTestRowAt(y);
    HitRow = row = r;
    if (!Table || r < 0 || r >= Table->GetRowCount()) return -1;
    bool inRow = Data.SeparateBars != 0;
    bool heading = !Table->IsDataRow(r);
    if (heading && (inRow || !Table->GetRowChildren(r))) return -1;

    RectF cell = GetRowCellRect(r);
    RectF band = BarBand(cell, Data.BarPos[BarLayer::Main]);
    if (inRow && (y < band.Y || y > band.Y + band.Height)) return -1;
    CBaseData* object = Table->GetRowObject(r);
    if (ViewPart && object && !ViewPart->CanEdit(object)) return -1;
    element = object;
    int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;

    if (heading) {
        element = nullptr;
        for (CBaseData* member : *Table->GetRowChildren(r)) {
            RectF b;
            if (!member || !GetElementRect(member, b, nullptr, r) || !Contains(b, x, y)) continue;
            DragTask = element = member;
            break;
        }
        if (!element) return -1;
    }
    CBaseData& e = *element;

    switch (type) {
        case DataType::Task: {
            if (e.GetTypeCode() != DataType::Task) return e.Id;
            auto& t = static_cast<CTask&>(e);
            if (!inRow || (t.GetFirstChildTask() && t.BarSubRows && t.IsCollapsed)) {
                for (CTask* c = t.GetFirstChildTask(); c; c = NextChildTask(c)) {
                    int id = HitTestChildTask(x, y, *c, part, element);
                    if (id >= 0) return id;
                }
            }
            return HitTestTaskBar(t, x, part, element, false, true);
        }
        case DataType::Assignment: {
            auto* a = dynamic_cast<CRes*>(&e);
            if (!a) return e.Id;
            if (Data.ShowDateMarks) {
                for (int i = 0; i < CRes::kUserDates; ++i) {
                    for (int k = 0; k < 2; ++k) {
                        int field = (k == 0 ? 201 : 211) + i;
                        TimeValue d = k == 0 ? a->Start[i] : a->Finish[i];
                        if (d <= 0 || std::fabs(x - TimeToX(d)) > 10 || !a->IsFieldEditable(field)) continue;
                        part = HitDateMark;
                        DragDateField = DateMark::UserDate;
                        DragDateFieldId = field;
                        return a->Id;
                    }
                }
            }
            float s = TimeToX(a->GetStart()), f = TimeToX(a->GetFinish());
            if (x < s - 15 || x > f + 15) {
                element = nullptr;
                return -1;
            }
            part = ByThirds(x, s, f);
            return a->Id;
        }
        case DataType::Project: {
            auto* p = dynamic_cast<CProject*>(&e);
            if (!p) return e.Id;
            CTask& u = p->SummaryTask;
            if (Data.ShowDateMarks) {
                for (int i = 0; i < 10; ++i) {
                    TimeValue d = u.Extra().UserDates[static_cast<size_t>(i)];
                    if (d <= 0 || std::fabs(x - TimeToX(d)) > 10 || !u.IsFieldEditable(401 + i)) continue;
                    part = HitDateMark;
                    DragDateField = DateMark::UserDate;
                    DragDateFieldId = 401 + i;
                    return p->Id;
                }
            }
            float s = TimeToX(u.GetStart()), f = TimeToX(u.GetFinish());
            if (x < s - 15 || x > f + 15) {
                element = nullptr;
                return -1;
            }
            DragTask = element = &u;
            CurrentObject = &u;
            part = HitMiddle;
            return u.Id;
        }
        case DataType::Calendar: {
            auto* c = dynamic_cast<CCalendar*>(&e);
            if (!c) return e.Id;
            for (int i = 0; i < c->GetExceptionCount(); ++i) {
                CHoliday& h = c->GetException(i);
                float s = TimeToX(h.GetStart()), f = TimeToX(h.GetFinish());
                // The same 15 pixels on both sides as every other bar.
                if (x < s - 15 || x > f + 15) continue;
                HitCalendar = c;
                HitCalendarRow = r;
                HitException = i;
                element = &h;
                CurrentObject = &h;
                float w = f - s;
                part = x < s + w / 3 ? HitStart : (x <= f - w / 3 ? HitMiddle : HitFinish);
                return h.Id;
            }
            return c->Id;
        }
        case DataType::Effort: {
            auto* ef = dynamic_cast<CEffort*>(&e);
            if (!ef) return e.Id;
            float s = TimeToX(ef->GetStart()), f = TimeToX(ef->GetFinish());
            for (int i = 0; i < ef->GetSplitCount(); ++i) {
                CEffortSplit& sp = ef->Splits[static_cast<size_t>(i)];
                float ss = TimeToX(sp.Start), sf = TimeToX(sp.Finish);
                if (ss - 15 <= x && x <= sf + 15) {
                    DragEffortSplit = i;
                    s = ss;
                    f = sf;
                    break;
                }
            }
            if (x < s - 15 || x > f + 15 || !ef->IsFieldEditable(26)) {
                element = nullptr;
                return -1;
            }
            part = ByThirds(x, s, f);
            return ef->Id;
        }
        case DataType::Supply: {
            if (std::fabs(x - TimeToX(e.GetStart())) > 15) {
                element = nullptr;
                return -1;
            }
            part = HitDateMark;
            return e.Id;
        }
        case DataType::TaskPool:
        case DataType::Resource:
        case DataType::Place:
        case DataType::TaskRegister:
        case DataType::ProjectRegister:
        case DataType::PlaceRegister: {
            if (inRow && (type == DataType::TaskPool || type == DataType::Resource)) {
                // The row's members on its line: those the row paints, from
                // the searched projects, less the tasks the pool tree filters.
                CBaseData* found = nullptr;
                CViewPartQuery* q = ViewPart ? ViewPart->GetQuery() : nullptr;
                const bool tree = type == DataType::TaskPool && q && q->TreeApplies();
                const bool invert = tree && (q->TreeModeFlags() & 1) != 0;
                for (CBaseData* m : RowCandidates(r)) {
                    if (tree && q->TreePassesFilter(m) == invert) continue;
                    float s = TimeToX(m->GetStart()), f = TimeToX(m->GetFinish());
                    if (s - 15 <= x && x <= f + 15) {
                        found = m;
                        part = ByThirds(x, s, f);
                        break;
                    }
                }
                element = found;
                return found ? found->Id : -1;
            }
            if (inRow) return e.Id;
            std::vector<CBaseData*> items;
            CollectRowElements(r, items);
            for (CBaseData* m : items) {
                if (m->GetTypeCode() != DataType::Task || !IsElementShown(m)) continue;
                RectF b;
                if (!GetElementRect(m, b, nullptr, r) || !Contains(b, x, y)) continue;
                auto& t = static_cast<CTask&>(*m);
                element = &t;
                bool ownFinishNoLater = !t.GetFirstChildTask();
                return HitTestTaskBar(t, x, part, element, true, ownFinishNoLater);
            }
            element = object;
            return -1;
        }
        default:
            return e.Id;
    }
}

}  // namespace lumora
