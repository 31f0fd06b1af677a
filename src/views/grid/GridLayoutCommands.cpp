// The table's layout commands: the sort and grouping keys set from the
// header column, reverse order, decimals, grouping by a time period, frozen
// columns and the zoom, and the column commands (moves, fits, the display
// flag and the column queries). A change of the layout is one step of the
// view's settings, held by the layout's own serialization.
#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "document/VexoDoc.h"
#include "model/records/archive/VexoArchive.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "platform/gui/BaseGraphics.h"
#include "platform/gui/KeyboardState.h"
#include "views/CommandTable.h"
#include "views/ReleasedHolders.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"
#include "views/paint/StylePaint.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {
// Undo captions: the sort keys, the layout.
constexpr int kSortCaption = 462;
constexpr int kLayoutCaption = 463;
constexpr int kDecimalsCaption = 538;

// What a layout step does not touch: the model, its panels and marks.
constexpr int kLayoutStepFlags = Refresh::NoPanels | Refresh::NoProperties | Refresh::NoDateButtons |
                                 Refresh::NoViews | Refresh::NoWaitCursor | Refresh::NotModified;
}  // namespace

class CGridTable::LayoutState : public CBaseData {
public:
    explicit LayoutState(CGridTable* owner) : Owner(owner) {}
    void SerializeState(CVexoArchive& ar) override {
        if (!Owner) return;
        // A base layout brings its window fills with it: the step keeps them too.
        Owner->WindowBackground().SerializeStyle(ar);
        Owner->Fill1.SerializeStyle(ar);
        Owner->Fill2.SerializeStyle(ar);
        Owner->GetLayout().Serialize(ar);
        if (ar.IsLoading()) Owner->AfterLayoutRestored();
    }
    CGridTable* Owner;
};

void CGridTable::ReleaseLayoutState() { ReleaseStepHolder(m_layoutState); }

void CGridTable::AfterLayoutRestored() {
    RowsChanged();
    UpdateColumnPositions();
    PickDisplayFormat();
    if (Part) {
        Part->SetGridScrollRange(GetColumnCount());
        Part->RefreshPartRows();
        // The sheets may be others now: their tabs follow.
        Part->FillTableTabs(-1);
    }
    RedrawTable();
}

void CGridTable::ChangeLayout(int captionId, const std::function<void()>& change) {
    CVexoDoc* doc = GetDocument();
    if (!doc || NoUndo) {
        change();
        return;
    }
    if (!m_layoutState) m_layoutState = new LayoutState(this);
    CEditCommit step(doc);
    step.ViewSettings(m_layoutState);
    change();
    step.Push(captionId, kLayoutStepFlags);
}

void CGridTable::DeclareLayout(CEditCommit& step) {
    if (!GetDocument() || NoUndo) return;
    if (!m_layoutState) m_layoutState = new LayoutState(this);
    step.ViewSettings(m_layoutState);
}

// --- Keys ---

int CGridTable::FirstFreeKey() const { return GetLayout().GetKeyCount(); }

int CGridTable::HeaderColumnKey() {
    const int key = m_layout->FindKeyOfColumn(MenuColumn);
    return key >= 0 ? key : FirstFreeKey();
}

void CGridTable::RebuildRowsFromKeys() {
    RowsChanged();
    if (Part) Part->RefreshPartRows();
    else RedrawTable();
}

bool CGridTable::SetHeaderColumnKey(bool descending, bool sortOnly, bool recordStep) {
    if (MenuColumn < 0 || MenuColumn >= GetColumnCount()) return false;
    const int field = GetColumnFieldId(MenuColumn);
    // The search comes before the step; no key past the tenth is written.
    const int k = HeaderColumnKey();
    if (k < 0 || k >= kGridKeys || field < 1) return false;
    auto write = [&] {
        CQGroup& key = m_layout->Keys[static_cast<size_t>(k)];
        key.Field = field;
        key.Descending = descending ? 1 : 0;
        key.SortOnly = sortOnly ? 1 : 0;
    };
    if (recordStep) ChangeLayout(kSortCaption, write);
    else write();
    RebuildRowsFromKeys();
    return true;
}

bool CGridTable::GroupHeaderColumnBy(int interval) {
    if (MenuColumn < 0 || MenuColumn >= GetColumnCount()) return false;
    const int field = GetColumnFieldId(MenuColumn);
    const int k = FirstFreeKey();
    if (k >= kGridKeys || field < 1) return false;
    ChangeLayout(kSortCaption, [&] {
        CQGroup& key = m_layout->Keys[static_cast<size_t>(k)];
        key.Field = field;
        key.Descending = 0;
        key.Interval = interval;
        key.SortOnly = 0;
    });
    RebuildRowsFromKeys();
    return true;
}

void CGridTable::ClearSortKeys() {
    for (CQGroup& key : m_layout->Keys) key.Clear();
}

void CGridTable::ToggleReverseOrder() {
    if (!Part) return;
    Part->SetReverseOrder(!Part->IsReverseOrder());
    RebuildRowsFromKeys();
}

bool CGridTable::StepDecimals(int step) {
    CBaseArray* collection = GetDataArray();
    CVexoDoc* doc = GetDocument();
    if (!collection) return false;
    std::vector<int> columns;
    GetSelectedColumns(*this, columns);
    CEditCommit commit(doc, !NoUndo);
    commit.FieldSettings(collection);
    for (int c : columns) {
        const int f = c >= 0 && c < GetColumnCount() ? GetColumnFieldId(c) : -1;
        if (f < 0 || f >= collection->GetFieldCount()) continue;
        const int d = std::max(0, collection->GetFieldDecimals(f) + step);
        collection->SetFieldDecimals(f, d);
    }
    commit.Push(kDecimalsCaption, Refresh::NoRecalc);
    InvalidateColumnSums();
    RedrawTable();
    return true;
}

int CGridTable::PeriodUnitOfCommand(int id) {
    switch (id) {
        case Cmd::SumByYears: return 2;
        case Cmd::SumByQuarters: return 3;
        case Cmd::SumByMonths: return 4;
        case Cmd::SumByFortnights: return 5;
        case Cmd::SumByWeeks: return 6;
        case Cmd::SumByDays: return 7;
        case Cmd::SumByHours: return 8;
        case Cmd::SumBetweenMilestones: return 9;
        case Cmd::SumByViewPeriod: return 10;
        case Cmd::SumByHalfYears: return 14;
        case Cmd::SumByTwoMonths: return 15;
        case Cmd::SumByFourMonths: return 16;
        default: return 0;
    }
}

void CGridTable::GroupByPeriod(int id) {
    const int unit = PeriodUnitOfCommand(id);
    if (unit == 0) return;
    ChangeLayout(kSortCaption, [&] {
        for (CQGroup& key : m_layout->Keys) {
            key.Field = -1;
            key.Descending = 0;
            key.Interval = 0;
        }
        m_layout->Keys[0].Field = 1000 + unit;
    });
    RebuildRowsFromKeys();
}

// --- Frozen columns and zoom ---

void CGridTable::FreezeColumns() {
    const int count = GetColumnCount();
    if (CurrentColumn <= 0 || CurrentColumn >= count) CurrentColumn = count - 1;
    m_layout->FrozenColumns = std::max(1, CurrentColumn);
    m_layout->CurrentType = GetDataType();
    m_layout->ColumnCount = count;
    UpdateColumnPositions();
    if (Part) Part->SetGridScrollRange(count);
    RedrawTable();
}

void CGridTable::UnfreezeColumns() {
    m_layout->FrozenColumns = 1;
    m_layout->CurrentType = GetDataType();
    m_layout->ColumnCount = GetColumnCount();
    UpdateColumnPositions();
    if (Part) Part->SetGridScrollRange(GetColumnCount());
    RedrawTable();
}

void CGridTable::ResetZoom() { SetZoomValue(1.0f); }

// --- Columns ---

bool CGridTable::MoveSelectedColumns(int step) {
    std::vector<int> columns;
    GetSelectedColumns(*this, columns);
    std::sort(columns.begin(), columns.end());
    const int count = GetColumnCount();
    const int n = static_cast<int>(columns.size());
    if (n < 1 || n >= count - 1) return false;
    if (step < 0 && columns.front() < 2) return false;
    if (step > 0 && columns.back() >= count - 1) return false;
    CGridColumnArray& set = GetColumns();
    ChangeLayout(kLayoutCaption, [&] {
        auto swap = [&set](int a, int b) {
            CGridColumn scratch = set.GetAt(a);
            set.GetAt(a) = set.GetAt(b);
            set.GetAt(b) = scratch;
        };
        if (step < 0) {
            for (int c : columns)
                if (c > 1 && c < count) swap(c, c - 1);
        } else {
            for (auto it = columns.rbegin(); it != columns.rend(); ++it)
                if (*it > 0 && *it < count - 1) swap(*it, *it + 1);
        }
    });
    auto& s = Selection;
    if (!(s[0] == -1 && s[1] == -1 && s[2] == -1 && s[3] == -1)) {
        if (s[0] >= 0) s[0] += step;
        if (s[2] >= 0) s[2] += step;
    }
    CurrentColumn = std::clamp(CurrentColumn + step, 1, count - 1);
    UpdateColumnPositions();
    InvalidateColumnSums();
    RedrawTable();
    return true;
}

float CGridTable::MeasureCellWidth(int column, int row, bool noHeaders) {
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    BaseGraphics g(dc);
    float width = 0;
    if (row == 0) {
        if (noHeaders) {
            width = 5.0f;
        } else {
            std::wstring caption;
            GetHeaderCaption(column, caption);
            width = MeasureStringWidth(m_layout->HeaderText, g, caption);
        }
    }
    if (row < 0 || row >= GetRowCount()) return width;
    std::wstring text;
    GetCellText(column, row, text);
    if (text.empty()) return width;
    const CText* style = GetRowTextStyle(row, column);
    static const CText plain(11.0f, L"Arial");
    return std::max(width, MeasureStringWidth(style ? *style : plain, g, text));
}

bool CGridTable::FitColumnWidths(bool all, bool noHeaders) {
    std::vector<int> columns;
    const int count = GetColumnCount();
    if (all) {
        for (int c = 0; c < count; ++c) columns.push_back(c);
    } else {
        GetSelectedColumns(*this, columns);
        std::sort(columns.begin(), columns.end());
        std::reverse(columns.begin(), columns.end());
    }
    if (columns.empty()) return false;
    CGridColumnArray& set = GetColumns();
    ChangeLayout(kLayoutCaption, [&] {
        for (int c : columns) {
            if (c < 0 || c >= set.GetSize()) continue;
            float width = MeasureCellWidth(c, 0, noHeaders);
            for (int row = 1; row < GetRowCount(); ++row) {
                CGridRow* r = GetRow(row);
                if (r && (r->IsDataRow() || r->IsGroupRow())) width = std::max(width, MeasureCellWidth(c, row, noHeaders));
            }
            const int pixels = static_cast<int>(std::trunc(width)) + 8;
            set.GetAt(c).Width = std::clamp(pixels, kMinColumnWidth, kMaxColumnWidth);
        }
    });
    UpdateColumnPositions();
    RedrawTable();
    return true;
}

bool CGridTable::ToggleColumnFlag() {
    const int count = GetColumnCount();
    if (count < 1) return false;
    CGridColumnArray& set = GetColumns();
    const int current = std::clamp(CurrentColumn, 0, count - 1);
    ChangeLayout(kLayoutCaption, [&] {
        CGridColumn& col = set.GetAt(current);
        col.Options ^= ColumnOption::VerticalText;
        const uint32_t on = col.Options & ColumnOption::VerticalText;
        int c0 = 0, r0 = 0, c1 = -1, r1 = 0;
        if (GetSelectionBounds(c0, r0, c1, r1))
            for (int c = std::max(c0, 0); c <= c1 && c < count; ++c)
                set.GetAt(c).Options = (set.GetAt(c).Options & ~ColumnOption::VerticalText) | on;
    });
    RedrawTable();
    return true;
}

int CGridTable::FindColumnByField(int field) {
    const int count = GetColumnCount();
    if (count < 2) return -1;
    for (int c = 1; c < count; ++c)
        if (GetColumnFieldId(c) == field) return c;
    return -1;
}

bool CGridTable::IsCurrentColumnFlagSet() {
    const int count = GetColumnCount();
    if (CurrentColumn < 0 || CurrentColumn >= count) return false;
    return (GetColumns().GetAt(CurrentColumn).Options & ColumnOption::VerticalText) != 0;
}

bool CGridTable::IsCurrentColumnSortKey() {
    const int count = GetColumnCount();
    if (CurrentColumn < 0 || CurrentColumn >= count) return false;
    const int field = GetColumnFieldId(CurrentColumn);
    for (const CQGroup& key : m_layout->Keys) {
        if (!key.InUse()) break;
        if (key.Field == field) return true;
    }
    return false;
}

void CGridTable::SetMenuColumnToCurrent() {
    const int count = GetColumnCount();
    if (CurrentColumn <= 0 || CurrentColumn >= count) CurrentColumn = count - 1;
    MenuColumn = CurrentColumn;
}

void CGridTable::RunCurrentColumnSort(int id) {
    SetMenuColumnToCurrent();
    if (id == 32900 && IsCurrentColumnSortKey()) {
        ChangeLayout(kSortCaption, [this] { ClearSortKeys(); });
        RebuildRowsFromKeys();
        return;
    }
    OnTableCommand(id);
}

void CGridTable::ShowColumnProperties() {
    IGridFrame* frame = GetGridFrame();
    CVexoDoc* doc = GetDocument();
    const int count = GetColumnCount();
    if (!frame || !doc || count < 1) return;
    if (CurrentColumn <= 0 || CurrentColumn >= count) CurrentColumn = count - 1;
    frame->MakeDocumentCurrent(doc);
    frame->ResetSelection();
    frame->FillPropertyList(&GetColumns().GetAt(CurrentColumn), this, true, 0);
}

void CGridTable::AfterGroupDialog() {
    m_layout->CurrentType = GetDataType();
    m_layout->ColumnCount = GetColumnCount();
    if (Part) Part->SetGridScrollRange(m_layout->ColumnCount);
    RedrawTable();
}

// --- The command table's rows ---

void CGridTable::BuildLayoutCommands(CCommandTable& t) {
    auto editable = [this] { return GetDocument() && !IsDocumentReadOnly(); };
    auto editableState = [editable](CCmdUI& ui) { ui.Enabled = editable(); };
    t.On(32896, [this] { ToggleReverseOrder(); }, [this, editable](CCmdUI& ui) {
        ui.Enabled = editable();
        ui.Checked = Part && Part->IsReverseOrder();
    });
    // The header menu names its column for its one command; the ribbon and
    // the keys reach the table without one and take the current column
    // (32900 there groups by it, or ungroups when it already is a key).
    auto keyCommand = [this](int id, const std::function<void()>& run) {
        if (MenuColumn < 0) {
            RunCurrentColumnSort(id);
            return;
        }
        run();
        MenuColumn = -1;
    };
    t.On(32897, [this, keyCommand] { keyCommand(32897, [this] { SetHeaderColumnKey(false, true, true); }); }, editableState);
    t.On(32898, [this, keyCommand] { keyCommand(32898, [this] { SetHeaderColumnKey(true, true, true); }); }, editableState);
    // A grouping is a step like a sort: without one, the next Ctrl+Z would
    // take back an earlier edit instead.
    t.On(32900, [this, keyCommand] { keyCommand(32900, [this] { SetHeaderColumnKey(false, false, true); }); },
         editableState);
    t.On(32901, [this, keyCommand] { keyCommand(32901, [this] { SetHeaderColumnKey(true, false, true); }); },
         editableState);
    t.On(32902, [this] {
        ChangeLayout(kSortCaption, [this] { ClearSortKeys(); });
        RebuildRowsFromKeys();
    }, editableState);
    t.On(32903, [this] {
        ChangeLayout(kSortCaption, [this] { ClearSortKeys(); });
        RebuildRowsFromKeys();
    }, editableState);
    for (int id : {32904, 32905})
        t.On(id, [this, id] {
            ShowGroupDialog(id == 32904);
            AfterGroupDialog();
        }, editableState);
    t.OnRange(32913, 32920, [this, keyCommand](int id) { keyCommand(id, [this, id] { GroupHeaderColumnBy(id - 32913); }); },
              [editable](int, CCmdUI& ui) { ui.Enabled = editable(); });
    t.On(33097, [this] { StepDecimals(1); }, editableState);
    t.On(33098, [this] { StepDecimals(-1); }, editableState);
    // Grouping by a time period: checked on the unit of key 0.
    for (int id : {32813, 32814, 32815, 32816, 32817, 32818, 32820, 32821, 32822, 34204, 34205, 34206})
        t.On(id, [this, id] { GroupByPeriod(id); }, [this, id, editable](CCmdUI& ui) {
            ui.Enabled = editable();
            const int field = m_layout->Keys[0].Field;
            if (field > 1000) ui.Checked = field == 1000 + PeriodUnitOfCommand(id);
        });
    t.On(34221, [this] { FreezeColumns(); }, [this, editable](CCmdUI& ui) {
        ui.Enabled = editable();
        ui.Checked = m_layout->FrozenColumns == CurrentColumn;
    });
    t.On(34571, [this] { UnfreezeColumns(); }, editableState);
    t.On(34332, [this] { ResetZoom(); }, [](CCmdUI& ui) { ui.Enabled = true; });
    // The columns.
    t.On(33735, [this] { MoveSelectedColumns(-1); }, [this, editable](CCmdUI& ui) {
        ui.Enabled = editable() && CurrentColumn != GetColumnCount() - 1;
    });
    t.On(33736, [this] { MoveSelectedColumns(1); }, editableState);
    t.On(33737, [this] { FitColumnWidths(false, KeyboardState().IsShiftDown()); }, editableState);
    t.On(33739, [this] { FitColumnWidths(true, KeyboardState().IsShiftDown()); }, editableState);
    for (int id : {32785, 32852})
        t.On(id, [this] { ShowColumnProperties(); }, [this, editable](CCmdUI& ui) {
            ui.Enabled = editable() && !(ExplicitArrayFlag && ExplicitArray);
        });
    t.On(34425, [this] { ToggleColumnFlag(); }, [this, editable](CCmdUI& ui) {
        ui.Enabled = editable();
        ui.Checked = IsCurrentColumnFlagSet();
    });
}

}  // namespace lumora
