// Row heights, row and cell rectangles, hit tests, page rows, the row
// layout (own heights, proportional place rows), row marks and the
// selection summary.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "document/VexoDoc.h"
#include "model/records/BaseHier.h"
#include "model/schedule/places/Place.h"
#include "model/core/TextUtil.h"
#include "model/core/Values.h"
#include "platform/Text.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridSettings.h"
#include "views/grid/GridTable.h"
#include "views/grid/PageTable.h"

namespace lumora {

namespace {
constexpr float kMinRowHeight = 5.0f;
constexpr float kCornerPixels = 12.0f;
constexpr float kInfoBand = 20.0f;
}  // namespace

float CGridTable::GetZoom() {
    const bool page = Part && Part->GetPrintMode() != 0;
    return (page ? 1.0f : GetScreenScaleFactor()) * Zoom;
}

float CGridTable::GetPartZoom() {
    if (!IsLocationView()) return GetZoom();
    const bool page = Part && Part->GetPrintMode() != 0;
    return page ? 1.0f : GetScreenScaleFactor();
}

bool CGridTable::IsLocationView() {
    const bool on = Part && Part->IsLocationTaskView();
    m_layout->LocationTask = on ? 1 : 0;
    return on;
}

bool CGridTable::UsesOwnHeights() {
    if (IsLocationView() || OwnRowHeights) return true;
    return Companion && !Companion->ShowsMembersInRow();
}

void CGridTable::SetClientRectF(const GridRectF& r) {
    if (r.width != m_clientRect.width || r.height != m_clientRect.height) m_layoutDirty = true;
    m_clientRect = r;
}

float CGridTable::GetRowHeight(int row) {
    const CGridRow* r = m_rows.GetAt(row);
    if (OwnRowHeights && r) {
        EnsureLayout();
        return r->RowHeight;
    }
    return m_layout->CurrentRowHeight() * WindowScale;
}

void CGridTable::EnsureLayout() {
    const float rs = m_layout->CurrentRowHeight() * WindowScale;
    if (m_layoutDirty || rs != m_layoutHeight) LayoutRows();
}

float CGridTable::RowTop(int row) {
    const float rs = m_layout->CurrentRowHeight() * WindowScale;
    const int n = m_rows.GetSize();
    if (row >= 0 && row < n) return m_rows[row]->Top;
    if (n == 0) return static_cast<float>(row) * rs;
    const CGridRow* last = m_rows[n - 1];
    return last->Top + last->RowHeight + static_cast<float>(row - n) * rs;
}

float CGridTable::GetRowY(int row) {
    if (!UsesOwnHeights()) return static_cast<float>(row) * m_layout->CurrentRowHeight() * WindowScale;
    EnsureLayout();
    return RowTop(row);
}

void CGridTable::GetRowRect(GridRectF& rect, int row, bool headerAdjust, bool applyZoom) {
    const float s = WindowScale;
    const float H = m_layout->HeaderHeight, R = m_layout->CurrentRowHeight();
    const int T = m_layout->TopRow;
    const bool location = IsLocationView();
    const bool own = UsesOwnHeights();
    if (row < 0) row = CurrentRow;
    if (!own) {
        if (row == -1) {
            rect.y = 0;
            rect.height = H * s;
        } else {
            rect.y = static_cast<float>(row - T) * R * s + H * s;
            rect.height = R * s;
        }
    } else {
        EnsureLayout();
        const float y0 = RowTop(location ? 0 : T);
        const int n = m_rows.GetSize();
        if (row == -1) {
            rect.y = 0;
            rect.height = GetZoom() * H * s;
        } else if (row >= 0 && row < n) {
            rect.y = H * s + m_rows[row]->Top - y0;
            rect.height = m_rows[row]->RowHeight;
        } else {
            const float end = n > 0 ? m_rows[n - 1]->Top + m_rows[n - 1]->RowHeight - y0 : 0.0f;
            rect.y = static_cast<float>(row - n) * R * s + H * s + end;
            rect.height = R * s;
        }
    }
    if (headerAdjust && location) rect.y += H * s * GetZoom() - H * s;
    if (applyZoom && !location) {
        const float zp = GetPartZoom();
        rect.y *= zp;
        rect.height *= zp;
    }
}

void CGridTable::UpdateColumnPositions() {
    CGridColumnArray& set = GetColumns();
    const int frozen = m_layout->FrozenColumns;
    const int first = m_layout->FirstScrolledColumn;
    float x = 0;
    for (int c = 0; c < set.GetSize(); ++c) {
        CGridColumn& col = set.GetAt(c);
        if (c < frozen || c >= first) {
            col.X = static_cast<int32_t>(x);
            x += static_cast<float>(col.Width);
        } else {
            col.X = -1000;
        }
    }
}

void CGridTable::GetCellRect(float& x, float& y, float& width, float& height, int column, int row) {
    const bool explicitCell = column >= 0 && row >= 0;
    CGridColumnArray& set = GetColumns();
    const int count = set.GetSize();
    if (column < 0) {
        if (CurrentColumn < 1 || CurrentColumn >= count) CurrentColumn = count - 1;
        column = CurrentColumn;
    }
    if (column >= count) column = count - 1;
    x = width = 0;
    if (column >= 0 && column < count) {
        CGridColumn& col = set.GetAt(column);
        if (col.X == -1) UpdateColumnPositions();
        x = static_cast<float>(col.X);
        width = static_cast<float>(col.Width);
    }
    if (row < 0) row = CurrentRow;
    GridRectF r;
    GetRowRect(r, row, false, false);
    y = r.y;
    height = r.height;
    const bool location = IsLocationView();
    if (explicitCell && row < m_rows.GetSize() && column >= 0 && column < count && GetColumnFieldFlag25(column)) {
        // Neighbouring rows with the same text under the same ancestor merge.
        int level = 0;
        if (GetDataType() == DataType::Place && Part && Part->GetSubMode() == 8) {
            switch (set.GetAt(column).FieldId) {
                case 27: level = 1; break;
                case 28: level = 2; break;
                case 40: level = 3; break;
                case 41: level = 4; break;
                case 330: level = 5; break;
                default: level = 0;
            }
        }
        auto ancestor = [level](CBaseData* d) -> CBaseData* {
            auto* h = dynamic_cast<CBaseHier*>(d);
            while (h && h->Level > level - 1 && h->Parent) h = h->Parent;
            return h;
        };
        const std::wstring text = CellText(column, row);
        CBaseData* anc = ancestor(GetRowObject(row));
        auto same = [&](int other) {
            return EqualsNoCase(CellText(column, other), text) && ancestor(GetRowObject(other)) == anc;
        };
        for (int up = row - 1; row >= m_layout->TopRow && up >= 0 && same(up); --up) {
            const float h = GetRowHeight(up);
            y -= h;
            height += h;
            if (up <= m_layout->TopRow) break;
        }
        for (int down = row + 1; down < m_rows.GetSize() && same(down); ++down) height += GetRowHeight(down);
    }
    const float z = GetZoom();
    x *= z;
    width *= z;
    if (!location) {
        y *= z;
        height *= z;
    } else {
        const float hs = m_layout->HeaderHeight * WindowScale;
        y += hs * z - hs;
    }
}

int CGridTable::RowAtY(float py) {
    // The first row from T on whose bottom lies below py, on the hit test's
    // scale; -1 when none.
    const int n = m_rows.GetSize();
    const int T = std::max(0, m_layout->TopRow);
    if (T >= n) return -1;
    const bool location = IsLocationView();
    const float zp = location ? 1.0f : GetPartZoom();
    auto bottom = [&](int i) {
        GridRectF r;
        GetRowRect(r, i, true, false);
        return (r.y + r.height) * zp;
    };
    int lo = T, hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (bottom(mid) > py) hi = mid;
        else lo = mid + 1;
    }
    return lo < n ? lo : -1;
}

int CGridTable::HitTestRow(GridPoint p, int* columnOut, int* rowOut, bool* cornerOut) {
    bool corner = false;
    const float s = WindowScale;
    const float H = m_layout->HeaderHeight, R = m_layout->CurrentRowHeight();
    const bool location = IsLocationView();
    const float zp = GetPartZoom();
    const float zy = location ? 1.0f : zp;
    const int n = m_rows.GetSize();
    const int T = m_layout->TopRow;
    float end = GetZoom() * s * H;
    int row = -1;
    bool matched = false;
    if (T < n && T >= 0) {
        const int i = RowAtY(p.y);
        if (i >= 0) {
            GridRectF r;
            GetRowRect(r, i, true, false);
            if (r.y * zy <= p.y) {
                row = i;
                matched = true;
            }
        }
        if (!matched) {
            GridRectF r;
            GetRowRect(r, n - 1, true, false);
            end = (r.y + r.height) * zy;
        }
    }
    if (!matched) {
        const int index = T < n && T >= 0 ? n : T;
        row = index + static_cast<int>((p.y - end) / (R * s * zp));
        if (row < 0 && p.y >= H * s) row = 0;
    }

    UpdateColumnPositions();
    CGridColumnArray& set = GetColumns();
    const int count = set.GetSize();
    int column = count - 1;
    const int frozen = m_layout->FrozenColumns;
    const int first = m_layout->FirstScrolledColumn;
    for (int c = 0; c < count; ++c) {
        if (!(c < frozen || c >= first)) continue;
        float x, y, w, h;
        GetCellRect(x, y, w, h, c, std::max(row, 0));
        if (p.x >= x && p.x <= x + w) {
            column = c;
            if (x + w - p.x <= kCornerPixels && p.y - y <= kCornerPixels && p.y >= y) corner = true;
            break;
        }
    }
    if (columnOut) *columnOut = column;
    if (rowOut) *rowOut = row;
    if (cornerOut) *cornerOut = corner;
    return row;
}

int CGridTable::CalcPageRows(bool compute, float f, float height) {
    const float s = WindowScale;
    const float H = m_layout->HeaderHeight;
    const bool location = IsLocationView();
    const bool chartRows = Companion && !Companion->ShowsMembersInRow();
    OwnRowHeights = (location || (Part && Part->HasOwnRowHeights()) || chartRows) ? 1 : 0;
    const float zp = GetPartZoom();
    const float U = GetScreenScaleFactor();
    float B = IsElementInfoShown() && !m_layout->NoElementInfo ? U * kInfoBand * zp : 0.0f;
    if (!ExplicitArrayFlag && Part && Part->GetSubMode() != 6 && Companion && Companion->HasBottomHeader())
        B += zp * H * s;
    if (compute && f > 0) {
        GridRectF rect = GetClientRectF();
        float bottom = rect.y + rect.height;
        if (height != 0) bottom = rect.y + height;
        const int printMode = Part ? Part->GetPrintMode() : 0;
        const float R = m_layout->CurrentRowHeight();
        if (ExplicitArrayFlag) {
            PageRows = static_cast<int>((bottom - B - H * s) / (R * s * zp));
        } else if (printMode == 2 && ((Part->IsFocusedPart() && Part->GetRowsPerPage() >= 0) || location)) {
            const int n = m_rows.GetSize();
            if (!location) {
                const int perPage = Part->GetRowsPerPage();
                PageRows = perPage;
                // A page of no rows keeps the row height.
                if (perPage > 0 && height / static_cast<float>(perPage) > 0)
                    m_layout->SetRowHeight(height / static_cast<float>(perPage));
            } else {
                PageRows = n;
                if (n > 0) {
                    m_layout->SetRowHeight(((bottom - B * s * f - H * s * f) / f) / static_cast<float>(n));
                    UpdateScrollBars();
                }
            }
            PageRows = static_cast<int>(static_cast<float>(PageRows) / zp);
            return PageRows;
        } else {
            if (printMode != 0 && PrintRect.width > 0 && PrintRect.height > 0) {
                rect = PrintRect;
                const float scale = 100.0f / std::max(1.0f, Part->GetPageZoomPercent());
                rect.height *= scale;
                bottom = rect.y + rect.height;
                if (height != 0) bottom = rect.y + height;
            }
            const int n = m_rows.GetSize();
            if (!location) {
                if (m_layout->TopRow < n && UsesOwnHeights()) {
                    int r = 0;
                    HitTestRow({0, (bottom - B * s * f) / f}, nullptr, &r, nullptr);
                    PageRows = r - m_layout->TopRow;
                } else {
                    PageRows = static_cast<int>((((bottom - B * s * f) - H * s * f) / (R * s)) / f / zp);
                }
            } else {
                PageRows = n;
                if (n > 0) m_layout->SetRowHeight(((bottom - B * s * f - H * s * f) / f) / static_cast<float>(n));
            }
        }
        if (printMode != 0 && location) UpdateScrollBars();
    }
    // A printed page ends at its last row: no row of the next page shows
    // at its bottom.
    if (PageLastRow >= 0 && Part && Part->GetPrintMode() != 0)
        PageRows = std::min(PageRows, PageLastRow - std::max(0, m_layout->TopRow));
    return PageRows;
}

std::vector<uint32_t> CGridTable::BuildPageTable(float printableHeight) {
    const float s = WindowScale;
    const float zp = GetPartZoom();
    const float U = GetScreenScaleFactor();
    float band = IsElementInfoShown() && !m_layout->NoElementInfo ? U * kInfoBand * zp : 0.0f;
    if (!ExplicitArrayFlag && Part && Part->GetSubMode() != 6 && Companion && Companion->HasBottomHeader())
        band += zp * m_layout->HeaderHeight * s;
    const int n = m_rows.GetSize();
    std::vector<float> tops(static_cast<size_t>(n) + 1, 0.0f);
    for (int i = 0; i < n; ++i) tops[static_cast<size_t>(i) + 1] = tops[static_cast<size_t>(i)] + GetRowHeight(i);
    PageTableInput in;
    in.RowCount = n;
    in.RowTop = [&](int i) { return tops[static_cast<size_t>(i)]; };
    in.RowHeight = [&](int i) { return tops[static_cast<size_t>(i) + 1] - tops[static_cast<size_t>(i)]; };
    // A row whose element the part marks starts a page of its own (its
    // forced page break).
    if (Part)
        in.BreakBefore = [this](int i) {
            CBaseData* o = GetRowObject(i);
            return o && Part->IsMarkedElement(o);
        };
    in.Scale = zp;
    in.Available = printableHeight - m_layout->HeaderHeight * s * zp - band;
    const float standard = m_layout->CurrentRowHeight() * s * zp;
    in.RowsPerPage = standard > 0 ? std::max(0, static_cast<int>(in.Available / standard)) : 0;
    in.SinglePage = IsLocationView();
    if (in.SinglePage) in.RowsPerPage = n;
    return lumora::BuildPageTable(in);
}

void CGridTable::UpdateScrollBars(int) {
    if (Standalone || PlaceTaskMode) return;
    LayoutRows();
    if (!Part || Part->GetPrintMode() == 0) {
        CalcPageRows(true, 1.0f, 0);
        if (Part) Part->UpdatePartScrollBars();
    }
}

void CGridTable::DistributePlaceHeight(CPlace* place, float height) {
    if (!place) return;
    std::unordered_map<CBaseData*, std::vector<CGridRow*>> rowsOf;
    for (const auto& r : m_rows)
        if (r->Object) rowsOf[r->Object].push_back(r.get());
    const bool group1 = GetColumns().GroupOn(1);
    const bool split = Part && Part->SplitsPlaceRows();
    struct Item {
        CPlace* place;
        float height;
    };
    std::vector<Item> work{{place, height}};
    while (!work.empty()) {
        Item it = work.back();
        work.pop_back();
        std::vector<CPlace*> children;
        for (CBaseHier* c = it.place->FirstChild; c && it.place->HasChildren(); c = c->NextSibling())
            if (auto* p = dynamic_cast<CPlace*>(c)) children.push_back(p);
        if (children.empty()) continue;
        double sum = 0;
        for (CPlace* c : children) sum += ValueOrZero(c->GetFieldValue(24));
        for (CPlace* c : children) {
            const float h = sum != 0 ? static_cast<float>(it.height * ValueOrZero(c->GetFieldValue(24)) / sum)
                                     : it.height / static_cast<float>(children.size());
            auto found = rowsOf.find(c);
            if (found != rowsOf.end() && !found->second.empty()) {
                std::vector<CGridRow*>& rows = found->second;
                if (!rows[0]->Linked && rows[0]->OwnField == -1) {
                    rows[0]->RowHeight = h;
                } else {
                    const double a = c->GetFieldValue(335), b = c->GetFieldValue(336);
                    const bool differ = !IsNoValue(a) && a - ValueOrZero(b) != 0;
                    if (group1 || (differ && split))
                        for (CGridRow* r : rows) r->RowHeight = h / static_cast<float>(rows.size());
                }
            }
            if (c->HasChildren()) work.push_back({c, h});
        }
    }
}

void CGridTable::LayoutRows() {
    // The rebuild is over: rows it did not take again go.
    m_rows.DropSpareRows();
    const float s = WindowScale;
    const float R = m_layout->CurrentRowHeight();
    const float rs = R * s;
    m_layoutDirty = false;
    m_layoutHeight = rs;
    const int n = m_rows.GetSize();
    const bool proportional = Part && Part->GetSubMode() == 8 && (IsLocationView() || GetDataType() != DataType::Place);
    if (proportional && n > 0 && !PlaceTaskMode) {
        const float U = GetScreenScaleFactor();
        const int printMode = Part->GetPrintMode();
        float k = printMode == 2 ? Part->GetPageScale() : U * Zoom;
        float A = 0;
        const float H = m_layout->HeaderHeight;
        if (printMode == 0) {
            A = Companion ? Companion->GetChartHeight() : GetClientRectF().height;
        } else {
            A = PrintRect.height;
            if (IsElementInfoShown() && !m_layout->NoElementInfo) A -= U * kInfoBand;
            if (printMode == 2) A /= std::max(0.0001f, Part->GetPageScale());
            if (Companion && Companion->HasBottomHeader()) A -= H * s * k;
        }
        A -= H * s * k;
        // The top-level places shown and the rows that show each place.
        std::unordered_map<CBaseData*, std::vector<CGridRow*>> rowsOf;
        std::vector<CPlace*> tops;
        for (const auto& r : m_rows) {
            auto* p = dynamic_cast<CPlace*>(r->Object);
            if (!p) continue;
            rowsOf[p].push_back(r.get());
            CBaseHier* top = p;
            while (top->Parent) top = top->Parent;
            auto* tp = dynamic_cast<CPlace*>(top);
            if (tp && std::find(tops.begin(), tops.end(), tp) == tops.end()) tops.push_back(tp);
        }
        double S = 0;
        for (CPlace* p : tops) S += ValueOrZero(p->GetFieldValue(24));
        const bool bySize = S != 0;
        if (!bySize) S = n;
        for (CPlace* p : tops) {
            const float ph = static_cast<float>(A * (bySize ? ValueOrZero(p->GetFieldValue(24)) : 1.0) / S);
            auto found = rowsOf.find(p);
            if (found != rowsOf.end()) {
                std::vector<CGridRow*>& rows = found->second;
                if (rows[0]->OwnField == 0 && !rows[0]->Linked) {
                    rows[0]->RowHeight = ph;
                } else {
                    for (CGridRow* r : rows)
                        r->RowHeight = r->Share != 0 ? r->Share * ph : ph / static_cast<float>(rows.size());
                }
            }
            DistributePlaceHeight(p, ph);
        }
        float y = 0;
        for (const auto& r : m_rows) {
            r->Top = y;
            y += r->RowHeight;
        }
        return;
    }
    const float m = static_cast<float>(GridMaxRowHeight());
    const bool followChart = (Part && Part->HasOwnRowHeights() && OwnRowHeights) || (Companion && !Companion->ShowsMembersInRow());
    float y = 0;
    for (int i = 0; i < n; ++i) {
        CGridRow* r = m_rows[i];
        float h = rs;
        if (CBaseData* o = r->Object) {
            if (o->RowHeight == 0) o->RowHeight = std::clamp(rs, kMinRowHeight, m);
            if (o->RowHeight > 1.0f && (followChart || (Companion && Companion->GetRowLines(i) > 1))) h = o->RowHeight;
        } else if (r->IsGroupRow() && r->RowHeight > 1.0f && followChart && Companion && Companion->GetRowLines(i) > 1) {
            h = r->RowHeight;
        }
        h = h > kMinRowHeight ? std::min(h, m) : kMinRowHeight;
        r->RowHeight = h;
        r->Top = y;
        y += h;
    }
}

void CGridTable::GetSelectionRect(int& left, int& top, int& right, int& bottom) {
    const int lastColumn = GetColumnCount() - 1, lastRow = m_rows.GetSize() - 1;
    int c0 = Selection[0], r0 = Selection[1], c1 = Selection[2], r1 = Selection[3];
    left = std::min(c0, c1);
    right = std::max(c0, c1);
    top = std::min(r0, r1);
    bottom = std::max(r0, r1);
    if (c0 == -2 || c1 == -2) {
        left = 1;
        right = lastColumn;
    }
    if (r0 == -2 || r1 == -2) {
        top = 0;
        bottom = lastRow;
    }
}

void CGridTable::SetRowMarked(int row, bool marked) {
    CGridRow* r = m_rows.GetAt(row);
    if (!r || !(r->IsDataRow() || r->IsGroupRow())) return;
    if ((r->Marked != 0) == marked) return;
    r->Marked = marked ? 1 : 0;
    OnSelectionOverlayChanged();
}

void CGridTable::UnmarkAllRows() {
    bool any = false;
    for (const auto& r : m_rows) {
        if ((r->IsDataRow() || r->IsGroupRow()) && r->Marked) {
            r->Marked = 0;
            any = true;
        }
    }
    if (any) OnSelectionOverlayChanged();
}

void CGridTable::ClearSelection(bool unmark) {
    Selection = {-1, -1, -1, -1};
    if (unmark)
        for (const auto& r : m_rows)
            if (r->IsDataRow() || r->IsGroupRow()) r->Marked = 0;
    OnSelectionOverlayChanged();
}

void CGridTable::UpdateSelectionSummary(bool noDependentRefresh) {
    double sum = 0;
    int count = 0;
    int c0, r0, c1, r1;
    const bool single = Selection[0] == Selection[2] && Selection[1] == Selection[3];
    if (!single && GetSelectionBounds(c0, r0, c1, r1)) {
        int left, top, right, bottom;
        GetSelectionRect(left, top, right, bottom);
        for (int r = std::max(0, top); r <= bottom && r < m_rows.GetSize(); ++r) {
            const CGridRow* row = m_rows[r];
            if (!row->IsDataRow() && !row->IsGroupRow()) continue;
            for (int c = std::max(0, left); c <= right; ++c) {
                ++count;
                sum += TextToDouble(CellText(c, r));
            }
        }
    }
    const std::wstring current = CellText(CurrentColumn, CurrentRow);
    if (count == 0 && sum == 0) {
        count = 1;
        const double v = TextToDouble(current);
        sum = IsNoValue(v) ? 0 : v;
    }
    if (IGridFrame* frame = GetGridFrame(); frame && GetDocument()) {
        CNumber number(sum);
        std::wstring sumText, countText, averageText;
        number.Format(sumText, 2);
        CNumber(static_cast<double>(count)).Format(countText, 0);
        if (count != 0) CNumber(sum / count).Format(averageText, 2);
        frame->ShowSelectionSummary(sumText, countText, count != 0 ? &averageText : nullptr);
        frame->ShowCellValue(current);
    }
    if (!noDependentRefresh && Part && Part->HasPartWindow() && !Standalone) Part->RedrawDependentPart();
    if (IGridFrame* frame = GetGridFrame()) {
        frame->SelectionChanged();
        if (GetDocument() && !Standalone) frame->FillPropertyList(GetCurrentObject(), this, false, 0);
        if (GetDocument()) frame->PalettesFollowTable(this);
    }
}

}  // namespace lumora
