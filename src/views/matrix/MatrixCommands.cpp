// The matrix's commands on cells and columns: progress set on the tasks
// and assignments of the cell under the mouse (one step for all of them),
// and columns hidden by a header cell's group, by a dragged range or by
// having no value, and shown again.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/core/Types.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/MenuModel.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridTable.h"
#include "views/matrix/Matrix.h"

namespace lumora {

namespace {

// What a progress edit can change of a task or an assignment.
std::vector<double> ActualsOf(const std::vector<CTask*>& tasks, const std::vector<CRes*>& assignments) {
    std::vector<double> v;
    for (CTask* t : tasks)
        for (double x : {t->ReadAct().Amount, t->ReadAct().Hour, t->ReadAct().CostAll, t->ReadAct().IncomeAll, static_cast<double>(t->ReadAct().Dur),
                         static_cast<double>(t->ReadAct().Start), static_cast<double>(t->ReadAct().Finish)})
            v.push_back(x);
    for (CRes* a : assignments)
        for (double x : {a->Act.Amount, a->Act.Hour, a->Act.Cost, a->Act.Income, static_cast<double>(a->Act.Dur)})
            v.push_back(x);
    return v;
}

}  // namespace

CMatrixValue* CMatrix::GetCellAt(wxPoint point) {
    if (!Table) return nullptr;
    const int rows = Table->GetRowCount();
    int row = -1;
    for (int r = std::max(0, Table->GetFirstVisibleRow()); r < rows; ++r) {
        float y = 0, h = 0;
        Table->GetRowRect(r, y, h);
        if (static_cast<float>(point.y) >= y && static_cast<float>(point.y) < y + h) {
            row = r;
            break;
        }
        if (y > static_cast<float>(point.y)) break;
    }
    const int column = ColumnAtX(point.x);
    if (row < 0 || column < 0 || !Table->IsDataRow(row)) return nullptr;
    return ValueAt(row, column);
}

int CMatrix::HeaderLevelAt(wxPoint point) {
    const float h = HeaderBandHeight() * ScaleFactor;
    const float y = static_cast<float>(point.y);
    if (h <= 0 || y < 0 || y > h) return 0;
    if (LevelTops[0] > -1)
        for (int i = 0; i < LevelCount && i < 5; ++i)
            if (LevelTops[static_cast<size_t>(i) + 1] > y) return i;
    return static_cast<int>(std::trunc(y * static_cast<float>(LevelCount) / h));
}

bool CMatrix::ApplyProgress(const std::vector<CBaseData*>& elements, double fraction) {
    CVexoDoc* doc = Doc();
    if (!doc) return false;
    std::vector<CTask*> tasks;
    std::vector<CRes*> assignments;
    for (CBaseData* e : elements) {
        if (!e) continue;
        const int type = e->GetTypeCode();
        if (type == DataType::Task) tasks.push_back(static_cast<CTask*>(e));
        else if (type == DataType::Assignment) assignments.push_back(static_cast<CRes*>(e));
    }
    const bool any = std::any_of(ClickSet.begin(), ClickSet.end(), [](int32_t s) { return s != 0; });
    if (!any || (tasks.empty() && assignments.empty())) return false;
    const std::vector<double> before = ActualsOf(tasks, assignments);
    // One step for the tasks and the assignments alike: a task's image
    // holds its assignments.
    CEditCommit step(doc);
    for (CTask* t : tasks) step.Object(t);
    for (CRes* a : assignments) {
        if (a->Task) step.Object(a->Task);
        step.Object(a);
    }
    for (CTask* t : tasks) {
        if (ClickSet[1]) t->SetActualAmount(fraction * t->Plan.Amount);
        if (ClickSet[2]) t->SetActualHours(0.0, fraction);
        if (ClickSet[0]) t->SetProgress(fraction, true);
        if (ClickSet[3]) t->SetActualCostPct(fraction);
        if (ClickSet[4]) t->SetActualIncomePct(fraction);
    }
    for (CRes* a : assignments) {
        if (ClickSet[1]) a->SetActualAmount(fraction * a->Plan.Amount);
        if (ClickSet[2]) a->SetActualHours(fraction * a->Plan.Hour, true);
        if (ClickSet[0]) a->SetProgress(fraction, true);
        if (ClickSet[3]) a->SetActualCost(fraction * a->Plan.Cost);
        if (ClickSet[4]) a->SetActualIncome(fraction * a->Plan.Income);
    }
    if (ActualsOf(tasks, assignments) == before) {
        // Nothing changed: no step.
        step.Revert();
        return false;
    }
    step.Push(712);
    ++m_changeCount;
    if (GetHandle()) Redraw();
    return true;
}

bool CMatrix::ApplyClickProgress(const std::vector<CBaseData*>& elements, int percent, bool tasksOnly) {
    CVexoDoc* doc = Doc();
    if (!doc) return false;
    std::vector<CTask*> tasks;
    std::vector<CRes*> assignments;
    for (CBaseData* e : elements) {
        if (!e) continue;
        const int type = e->GetTypeCode();
        if (type == DataType::Task) tasks.push_back(static_cast<CTask*>(e));
        else if (type == DataType::Assignment && !tasksOnly) assignments.push_back(static_cast<CRes*>(e));
    }
    if (tasks.empty() && assignments.empty()) return false;
    const double p = std::clamp(percent, 0, 100) / 100.0;
    const std::vector<double> before = ActualsOf(tasks, assignments);
    CEditCommit step(doc);
    for (CTask* t : tasks) step.Object(t);
    for (CRes* a : assignments) {
        if (a->Task) step.Object(a->Task);
        step.Object(a);
    }
    // A task below the percentage reaches it; one at or above it is done.
    for (CTask* t : tasks) {
        auto below = [&](int measure) { return p > ValueOrZero(t->GetProgressFraction(0, measure)); };
        if (ClickSet[0]) {
            if (below(1)) t->SetProgress(p, true);
            else t->SetProgress(1.0, false);
        }
        if (ClickSet[1]) t->SetActualAmount(below(2) ? p * t->Plan.Amount : t->Plan.Amount);
        if (ClickSet[2]) t->SetActualHours(0.0, below(3) ? p : 1.0);
        if (ClickSet[3]) t->SetActualCostPct(below(4) ? p : 1.0);
        if (ClickSet[4]) t->SetActualIncomePct(below(5) ? p : 1.0);
    }
    for (CRes* a : assignments) {
        a->SetActualAmount(ClickSet[1] ? p * a->Plan.Amount : a->Plan.Amount);
        a->SetActualHours(ClickSet[2] ? p * a->Plan.Hour : a->Plan.Hour, true);
        if (ClickSet[0]) a->SetProgress(p, true);
        else a->SetProgress(1.0, false);
        if (ClickSet[3]) a->SetActualCost(p * a->Plan.Cost);
        if (ClickSet[4]) a->SetActualIncome(p * a->Plan.Income);
    }
    if (ActualsOf(tasks, assignments) == before) {
        step.Revert();
        return false;
    }
    step.Push(712);
    ++m_changeCount;
    if (GetHandle()) Redraw();
    return true;
}

bool CMatrix::OnCtrlClick(wxPoint point) {
    const int t = PartType();
    if (!Table || (t != 1 && t != 10 && t != 3 && t != 7 && t != 16)) return false;
    // In a task part the line below the rows makes a new task.
    const int row = RowAtY(point.y, t == 1 || t == 10);
    const int column = ColumnAtX(point.x);
    if (row < 0 || column < 0 || column >= static_cast<int>(Columns.size())) return false;
    const bool below = row >= Table->GetRowCount();
    if (!below && !Table->IsDataRow(row)) return false;
    CMatrixValue* cell = below ? nullptr : ValueAt(row, column);
    if (!cell || cell->Count < 1) return CreateInCell(row, column, nullptr);
    const std::vector<CBaseData*> elements = cell->Elements;
    return ApplyClickProgress(elements, ClickPercent, t == 7 || t == 16);
}

bool CMatrix::CreateInCell(int row, int column, const std::wstring* text) {
    CVexoDoc* doc = Doc();
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    if (!project) return false;
    CEditCommit step(doc);
    step.Object(project);
    CTask* task = NewTaskForCell(row, column, nullptr, text != nullptr);
    if (!task) {
        step.Revert();
        return false;
    }
    if (!text && PartType() == DataType::TaskPool && Table && Table->IsRowSelected(row)) {
        // The other selected pool rows take a task of the column each.
        for (int r : Table->GetSelectedRows()) {
            if (r == row || !Table->IsDataRow(r)) continue;
            if (auto* pool = dynamic_cast<CTaskPool*>(Table->GetRowObject(r))) NewTaskForCell(row, column, pool);
        }
    }
    if (text && EditField >= 0) {
        std::wstring value = *text;
        const std::wstring before = task->FieldText(EditField);
        const bool taken = task->SetFieldText(EditField, value);
        const std::wstring after = task->FieldText(EditField);
        if (!taken || (after == before && after != *text)) {
            // A text the field refuses makes no task either.
            step.Revert();
            ShowMessage(Format(LoadResString(IdBadValue), *text), Msg::Ok | Msg::IconWarning);
            return false;
        }
    }
    step.Push(544);
    ++m_changeCount;
    if (ViewPart) ViewPart->RefreshGrid();
    if (Table && row < Table->GetRowCount()) Table->MakeRowCurrent(row);
    // A pool row's new task shows in the properties pane.
    if (!text && PartType() == DataType::TaskPool)
        if (IGridFrame* frame = GetGridFrame()) frame->FillPropertyList(task, dynamic_cast<CGridTable*>(Table), false, 0);
    if (GetHandle()) Redraw();
    return true;
}

bool CMatrix::OnSetProgress(int id) {
    if (id < IdSetProgressFirst || id > IdSetProgressLast) return false;
    CMatrixValue* cell = GetCellAt(m_lastMouse);
    if (!cell || cell->Count == 0) return false;
    const std::vector<CBaseData*> elements = cell->Elements;
    return ApplyProgress(elements, (id - IdSetProgressFirst) / 10.0);
}

void CMatrix::OnHideColumns(bool others) {
    const int n = static_cast<int>(Columns.size());
    auto valid = [n](int c) { return c >= 0 && c < n; };
    std::vector<CMatrixXScaleValue> hide;
    if (valid(DragFirstColumn) && valid(DragLastColumn) && (!others || DragFirstColumn != DragLastColumn)) {
        const int a = std::min(DragFirstColumn, DragLastColumn), b = std::max(DragFirstColumn, DragLastColumn);
        for (int c = 0; c < n; ++c)
            if ((c >= a && c <= b) != others) hide.push_back(Columns[static_cast<size_t>(c)]);
    } else if (valid(MenuColumn) && MenuLevel >= 0 && MenuLevel < LevelCount) {
        const CMatrixXScaleValue& clicked = Columns[static_cast<size_t>(MenuColumn)];
        for (int c = 0; c < n; ++c) {
            if (c == MenuColumn) continue;
            if (clicked.KeysEqualUpTo(Columns[static_cast<size_t>(c)], MenuLevel) != others)
                hide.push_back(Columns[static_cast<size_t>(c)]);
        }
        // The clicked column last.
        if (!others) hide.push_back(clicked);
    }
    HiddenColumns.insert(HiddenColumns.end(), hide.begin(), hide.end());
    MenuColumn = MenuLevel = DragFirstColumn = DragLastColumn = -1;
    if (GetHandle()) Redraw();
}

void CMatrix::OnHideEmptyColumns() {
    for (int c = static_cast<int>(Columns.size()) - 1; c >= 0; --c)
        if (static_cast<size_t>(c) < EmptyColumns.size() && EmptyColumns[static_cast<size_t>(c)])
            HiddenColumns.push_back(Columns[static_cast<size_t>(c)]);
    if (GetHandle()) Redraw();
}

void CMatrix::OnShowAllColumns() {
    HiddenColumns.clear();
    if (GetHandle()) Redraw();
}

bool CMatrix::HandleViewMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    const wxPoint at = event.GetPosition();
    const bool header = at.y < static_cast<int>(HeaderBandHeight());
    if (type == wxEVT_RIGHT_DOWN && header) {
        m_menuPoint = at;
        MenuColumn = DragFirstColumn = DragLastColumn = ColumnAtX(at.x);
        RightDragShown = false;
        return true;
    }
    // A click makes the matrix the focused view: the ribbon shows its
    // settings.
    if ((type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN) && GetHandle() && !EditorOpen && FindFocus() != this)
        SetFocus();
    if (type == wxEVT_MOTION) {
        OnMatrixMotion(event);
        // Moves over the cells and the header are the matrix's; the
        // base keeps its own drags of the header's edge.
        return DragLevel > 0 || (event.RightIsDown() && DragFirstColumn >= 0) ||
               (event.LeftIsDown() && TimeDragMode == TimeDragOwned);
    }
    const float s = GetScreenScaleFactor();
    const int stripLine = GetClientSize().y - static_cast<int>(26 * s + 20 * s);
    if (type == wxEVT_LEFT_UP) {
        DragLevel = 0;
        const bool strip = m_stripPress;
        m_stripPress = false;
        // A left click on the strip's free part opens its menu.
        if (strip && at.y > stripLine && at.x < ButtonsRight) return OnMatrixRightUp(at);
        return false;
    }
    if (type == wxEVT_LEFT_DOWN) {
        if (Doc()) MakeDocumentCurrent();
        // A floating cell graph left open goes.
        CloseCellGraph();
        // A click elsewhere commits the open editor first.
        if (EditorOpen) EditKey(WXK_RETURN);
        m_stripPress = false;
        RectF chart;
        GetChartRect(chart);
        if (static_cast<float>(at.y) > chart.Y + chart.Height) {
            // Under the chart: the current value field's fill, else the
            // strip's menu on the release.
            if (CurrentValueField()) ChartCommands().OnCommand(33143);
            else m_stripPress = at.y > stripLine;
            return true;
        }
        if (header) {
            // A level boundary is dragged; else the header cell's columns
            // are selected.
            DragLevel = LevelBoundaryAt(static_cast<float>(at.y));
            if (DragLevel > 0) return true;
            if (event.ControlDown()) return false;
            const CellSelection s = SelectionAt(at);
            LastSelection = {1, s.FirstColumn, -1};
            ShowSelection(s, true);
            return s.Hit;
        }
        SetCursorAt(at);
        if (event.AltDown()) {
            ShowCellGraph(at);
            return true;
        }
        if (event.ControlDown()) {
            OnCtrlClick(at);
            return true;
        }
        const CellSelection s = SelectionAt(at);
        if (!s.Hit) return true;
        LastSelection = {0, s.FirstColumn, RowAtY(at.y)};
        ShowSelection(s, true);
        return true;
    }
    if (type == wxEVT_RIGHT_UP) {
        RightDragShown = false;
        return OnMatrixRightUp(at);
    }
    return false;
}

}  // namespace lumora
