// The matrix by the mouse: a click selects a cell, or a header cell's
// columns, and shows their elements in the part that follows this one and
// their sums in the properties pane; a move shows the header column under
// the pointer on the message bar and drags the boundaries between header
// levels; a Ctrl+click or a typed value makes a task for a cell that holds
// none.
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "document/VexoDoc.h"
#include "model/core/Values.h"
#include "model/records/BaseArray.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridTable.h"
#include "views/matrix/Matrix.h"
#include "views/viewpart/VexoViewPart.h"
#include "views/viewpart/ViewPartCore.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

int CMatrix::RowAtY(int y, bool below) {
    if (!Table) return -1;
    const int rows = Table->GetRowCount();
    float bottom = HeaderBandHeight();
    for (int r = std::max(0, Table->GetFirstVisibleRow()); r < rows; ++r) {
        float top = 0, h = 0;
        Table->GetRowRect(r, top, h);
        if (static_cast<float>(y) >= top && static_cast<float>(y) < top + h) return r;
        if (top > static_cast<float>(y)) return -1;
        bottom = top + h;
    }
    return below && static_cast<float>(y) >= bottom ? rows : -1;
}

CMatrix::CellSelection CMatrix::SelectionAt(wxPoint point) {
    CellSelection s;
    if (!Table) return s;
    const int columns = static_cast<int>(Columns.size());
    const int column = ColumnAtX(point.x);
    if (column < 0 || column >= columns) return s;
    std::unordered_set<const CBaseData*> seen;
    auto take = [&](int row, int c) {
        if (!Table->IsDataRow(row) && !Table->GetRowChildren(row)) return;
        if (const CMatrixValue* v = ValueAt(row, c))
            for (CBaseData* e : v->Elements)
                if (e && seen.insert(e).second) s.Elements.push_back(e);
    };
    if (static_cast<float>(point.y) < HeaderBandHeight()) {
        // A header cell: every column under it, down to its level.
        s.Header = true;
        const int level = std::clamp(HeaderLevelAt(point), 0, std::max(0, LevelCount - 1));
        const CMatrixXScaleValue& clicked = Columns[static_cast<size_t>(column)];
        for (int c = 0; c < columns; ++c) {
            if (!clicked.KeysEqualUpTo(Columns[static_cast<size_t>(c)], level)) continue;
            if (s.FirstColumn < 0) s.FirstColumn = c;
            s.LastColumn = c;
        }
        // The rows the last build holds values for.
        const int rows = Table->GetRowCount();
        for (int r = 0; r < rows; ++r)
            for (int c = s.FirstColumn; c <= s.LastColumn; ++c) take(r, c);
        s.Hit = true;
        return s;
    }
    const int row = RowAtY(point.y);
    if (row < 0) return s;
    s.FirstColumn = s.LastColumn = column;
    take(row, column);
    s.Hit = true;
    return s;
}

std::vector<CBaseData*> CMatrix::DependentList(const CellSelection& s, int dependentType, bool withPlaces) {
    // A null entry first, so that an empty selection lists nothing.
    std::vector<CBaseData*> list{nullptr};
    if (withPlaces && dependentType == DataType::Place && DataSet == 7)
        for (int c = s.FirstColumn; c >= 0 && c <= s.LastColumn && c < static_cast<int>(Columns.size()); ++c)
            if (CBaseData* place = Columns[static_cast<size_t>(c)].Element) list.push_back(place);
    for (CBaseData* e : s.Elements) {
        const int type = e->GetTypeCode();
        if (type == DataType::Task && dependentType == DataType::Assignment) {
            static_cast<CTask*>(e)->ForEachAssignment([&](CRes* a) { list.push_back(a); });
            continue;
        }
        list.push_back(e);
        if (type == DataType::Assignment)
            if (CTask* task = static_cast<CRes*>(e)->Task) list.push_back(task);
    }
    return list;
}

CBaseData* CMatrix::Accumulate(const std::vector<CBaseData*>& elements) {
    CVexoDoc* doc = Doc();
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    if (!ScratchTask) ScratchTask = std::make_unique<CTask>();
    if (!ScratchRes) ScratchRes = std::make_unique<CRes>();
    // Detached: they name the collections whose fields they show.
    ScratchTask->pArray = project ? &project->Tasks : nullptr;
    ScratchRes->pArray = project ? &project->Assignments : nullptr;
    ScratchTask->ClearSums();
    // Summed as a group heading sums its rows: amounts too, as the field
    // settings say.
    ScratchTask->IsGroupRow = 1;
    ScratchRes->Plan.Clear();
    ScratchRes->Act.Clear();
    ScratchRes->Rem.Clear();
    bool assignments = false;
    for (CBaseData* e : elements) {
        if (!e) continue;
        if (e->GetTypeCode() == DataType::Task) {
            ScratchTask->AddValuesOf(*static_cast<CTask*>(e));
        } else if (e->GetTypeCode() == DataType::Assignment) {
            auto* a = static_cast<CRes*>(e);
            // The blocks' sums leave amounts of unlike units apart; the
            // selection's are added.
            ScratchRes->Plan.Add(a->Plan);
            ScratchRes->Act.Add(a->Act);
            ScratchRes->Rem.Add(a->Rem);
            ScratchRes->Plan.Amount += ValueOrZero(a->Plan.Amount);
            ScratchRes->Act.Amount += ValueOrZero(a->Act.Amount);
            ScratchRes->Rem.Amount += ValueOrZero(a->Rem.Amount);
            assignments = true;
        }
    }
    if (assignments) return ScratchRes.get();
    return ScratchTask.get();
}

void CMatrix::ShowSelection(const CellSelection& s, bool withPlaces) {
    // The part that follows this one as its master.
    auto* part = dynamic_cast<CVexoViewPart*>(ViewPart);
    auto* view = part ? dynamic_cast<CVexoView*>(part->GetView()) : nullptr;
    if (CVexoViewPart* dependent = view ? view->FindDependentViewPart(part) : nullptr) {
        CViewPartCore* master = dependent->MasterPart;
        const bool linked = dependent->Linked;
        dependent->ElementList = DependentList(s, dependent->DataType, withPlaces);
        // Without its master the part lists exactly those elements.
        dependent->MasterPart = nullptr;
        dependent->Linked = false;
        dependent->RefreshGrid();
        dependent->MasterPart = master;
        dependent->Linked = linked;
        dependent->Redraw();
        dependent->ElementList.clear();
    }
    IGridFrame* frame = GetGridFrame();
    if (!frame) return;
    auto* grid = dynamic_cast<CGridTable*>(Table);
    constexpr uint32_t kSumFields = 0x100C;
    CBaseData* shown = nullptr;
    if (s.Header || s.Elements.size() >= 2) {
        shown = Accumulate(s.Elements);
        frame->FillPropertyList(shown, grid, true, kSumFields);
    } else if (s.Elements.size() == 1) {
        shown = s.Elements.front();
        if (withPlaces) frame->ResetPropertyList();
        frame->FillPropertyList(shown, grid, PaneElement != shown, 0);
    } else {
        // No element: the pane shows the project's tasks' fields.
        frame->FillPropertyList(nullptr, grid, true, 0);
    }
    PaneElement = shown;
}

namespace {

// The name a row's element shows; empty for kinds without one.
const std::wstring* RowElementName(CBaseData* e) {
    if (auto* t = dynamic_cast<CTask*>(e)) return &t->Name;
    if (auto* p = dynamic_cast<CTaskPool*>(e)) return &p->Name;
    if (auto* p = dynamic_cast<CPlace*>(e)) return &p->Name;
    if (auto* r = dynamic_cast<CResourcePool*>(e)) return &r->Name;
    return nullptr;
}

}  // namespace

CTask* CMatrix::NewTaskForCell(int row, int column, CBaseData* element, bool typed) {
    CVexoDoc* doc = Doc();
    if (!doc || doc->MultiProject || !Table || column < 0 || column >= static_cast<int>(Columns.size())) return nullptr;
    CProject* project = doc->GetProject(-1);
    if (!project) return nullptr;
    const int type = PartType();
    const bool below = row >= Table->GetRowCount();
    CBaseData* rowElement = below ? nullptr : element ? element : Table->GetRowObject(row);
    if (!below && (!rowElement || !Table->IsDataRow(row))) return nullptr;
    if (below && type != DataType::Task && type != DataType::TaskRegister) return nullptr;
    // A named row of a copy the server holds unchanged takes no new task:
    // the next sync would not know it.
    if (!below && doc->ServerCopyUnchanged && (typed || type == DataType::Task || type == DataType::TaskRegister))
        if (const std::wstring* name = RowElementName(rowElement); name && !name->empty()) return nullptr;
    CTask* task = nullptr;
    auto TakeDefaults = [&](CTask* t) {
        if (CTask* summary = project->GetSummaryTask()) TakeProjectDefaults(*t, *summary);
    };
    switch (type) {
        case DataType::Task: {
            // A sub-task of the row's task, made as its copy.
            auto* parent = below ? nullptr : dynamic_cast<CTask*>(rowElement);
            if (!below && (!parent || parent->pArray != &project->Tasks)) return nullptr;
            task = project->CreateTask(parent);
            TakeDefaults(task);
            if (parent) {
                // The copy is a new task: no identifiers of the row's.
                {
                    const ValueGuard<bool> noIds(CopyWithoutServerIds, true);
                    task->CopyWithCodeAndName(*parent);
                }
                if (!task->Extra().UniqueID.empty()) task->ExtraForWrite().UniqueID.clear();
                // The pool's assignments move down to the new task.
                if (task->CountAssignments() > 0 && parent->CountAssignments() > 0)
                    parent->RemoveAssignment(nullptr, true);
            }
            break;
        }
        case DataType::TaskPool: {
            auto* pool = dynamic_cast<CTaskPool*>(rowElement);
            if (!pool) return nullptr;
            task = project->CreateTask(nullptr);
            TakeDefaults(task);
            task->ApplyTaskPool(pool);
            break;
        }
        case DataType::Resource: {
            auto* resource = dynamic_cast<CResourcePool*>(rowElement);
            if (!resource) return nullptr;
            task = project->CreateTask(nullptr);
            TakeDefaults(task);
            task->AssignResourceFromText(resource->Code.empty() ? resource->Name : resource->Code, false);
            break;
        }
        case DataType::Place: {
            auto* place = dynamic_cast<CPlace*>(rowElement);
            if (!place) return nullptr;
            task = project->CreateTask(nullptr);
            TakeDefaults(task);
            task->SetPlace(place, true);
            break;
        }
        case DataType::TaskRegister:
            task = project->CreateTask(nullptr);
            TakeDefaults(task);
            // The register item of the row: its text of the part's index.
            if (rowElement && ViewPart) task->ApplyRelation(DataType::TaskRegister, rowElement, ViewPart->GetRegisterIndex());
            break;
        default: return nullptr;
    }
    // The column: its keys into the level fields, or its element.
    const CMatrixXScaleValue& key = Columns[static_cast<size_t>(column)];
    if (DataSet == 0) {
        for (int L = 0; L < kLevelCount; ++L) {
            const int field = LevelField(L, type);
            if (field <= 0) continue;
            std::wstring text = key.Keys[static_cast<size_t>(L)];
            task->SetFieldText(field, text);
        }
    } else if (auto* pool = dynamic_cast<CTaskPool*>(key.Element); pool && DataSet == 3) {
        task->ApplyTaskPool(pool);
    } else if (key.Element) {
        task->ApplyRelation(DataSet, key.Element, DataSetIndex);
    }
    project->Tasks.RenumberOutline();
    return task;
}

int CMatrix::LevelBoundaryAt(float y) const {
    for (int i = 1; i < LevelCount && i < static_cast<int>(LevelTops.size()) - 1; ++i)
        if (std::abs(LevelTops[static_cast<size_t>(i)] - y) <= 3.0f) return i;
    return 0;
}

std::wstring CMatrix::ColumnText(int column, int level) {
    if (column < 0 || column >= static_cast<int>(Columns.size())) return {};
    const CMatrixXScaleValue& key = Columns[static_cast<size_t>(column)];
    std::wstring text;
    if (key.Element) {
        key.Element->GetLabel(text, 21);
        return text;
    }
    for (int L = 0; L <= std::min(level, CMatrixXScaleValue::kLevels - 1); ++L) text += key.Keys[static_cast<size_t>(L)] + L" ";
    return text;
}

void CMatrix::OnMatrixMotion(wxMouseEvent& event) {
    const wxPoint at = event.GetPosition();
    const float band = HeaderBandHeight();
    const float y = static_cast<float>(at.y);
    if (band > 0 && y < band) {
        const int column = ColumnAtX(at.x);
        if (CVexoDoc* doc = Doc(); doc && column >= 0 && column < static_cast<int>(Columns.size()))
            doc->ShowMessageBar(ColumnText(column, HeaderLevelAt(at)));
    }
    // A level boundary follows the pointer while the button is down.
    if (DragLevel > 0 && event.LeftIsDown()) {
        const float top = LevelTops[static_cast<size_t>(DragLevel) - 1] + 2.0f;
        const float bottom = LevelTops[static_cast<size_t>(DragLevel) + 1] - 2.0f;
        if (top < bottom) LevelTops[static_cast<size_t>(DragLevel)] = std::clamp(y, top, bottom);
        SetCursor(wxCursor(wxCURSOR_SIZENS));
        if (GetHandle()) {
            Refresh(false);
            Update();
        }
        return;
    }
    if (band > 0 && y < band && LevelBoundaryAt(y) > 0) {
        SetCursor(wxCursor(wxCURSOR_SIZENS));
        return;
    }
    // A right drag over the header marks a range of columns.
    if (event.RightIsDown() && !event.LeftIsDown() && DragFirstColumn >= 0) {
        const int column = std::clamp(ColumnAtX(at.x), 0, std::max(0, static_cast<int>(Columns.size()) - 1));
        if (column != DragLastColumn || !RightDragShown) {
            DragLastColumn = column;
            RightDragShown = true;
            if (GetHandle()) RefreshOverlay();
        }
        return;
    }
    if (event.LeftIsDown() && TimeDragMode == TimeDragOwned && !event.ControlDown() && !EditorOpen) {
        // The selection follows the pointer from cell to cell.
        const CellSelection s = SelectionAt(at);
        const std::array<int, 3> key{s.Header ? 1 : 0, s.FirstColumn, s.Header ? -1 : RowAtY(at.y)};
        if (s.Hit && key != LastSelection) {
            LastSelection = key;
            ShowSelection(s, false);
        }
        return;
    }
    if (event.ControlDown()) {
        const CMatrixValue* cell = GetCellAt(at);
        const int t = PartType();
        if (t == 1 || t == 3 || t == 7 || t == 10) SetCursor(wxCursor(cell && cell->Count > 0 ? wxCURSOR_HAND : wxCURSOR_CROSS));
        return;
    }
    SetCursor(wxNullCursor);
}

}  // namespace lumora
