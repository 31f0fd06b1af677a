// Painting a table: the header row with its captions and key marks, the
// row bands and separators, every visible cell (fills, heat shading,
// percentage bars, group bars, texts that do not fit), the bottom bands, and
// the overlay marks of the current cell, the range and the marked rows.
// A paint reads only the page's rows: the heat ranges and the header sums
// are kept per column until the rows or a cell change.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/records/BaseHier.h"
#include "model/records/ViewPartQuery.h"
#include "model/core/Values.h"
#include "platform/Text.h"
#include "platform/gui/BaseGraphics.h"
#include "document/DocumentSettings.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridSettings.h"
#include "views/grid/GridTable.h"
#include "views/paint/StylePaint.h"
#include "views/paint/ModelSamples.h"

namespace lumora {

namespace {
constexpr CFieldDefBits kNumber = 0x4, kDate = 0x8, kDrawnByObject = 0x100, kRightAligned = 0x200, kPercent = 0x8000,
                        kNoPercentBar = 1ull << 32, kIndentByLevel = 1ull << 43;
constexpr Argb kWhite = 0xFFFFFFFFu, kMarkBlue = 0xFF0000FFu, kRefusedRed = 0xFFFF0000u, kBlack = 0xFF000000u,
                kSummaryGreen = 0xFF008000u;
constexpr float kInfoBand = 20.0f;
constexpr int kFillNone = 4;

PenSpec Pen(Argb colour, float width) {
    PenSpec p;
    p.Color = colour;
    p.Width = width;
    return p;
}

// The sort-key mark: a small triangle, up for ascending, down for descending.
void DrawSortMark(BaseGraphics& g, float x, float y, bool descending) {
    const BrushSpec b = BrushSpec::SolidOf(0xFF404040u);
    if (descending) g.FillPolygon(b, {{x, y}, {x + 9, y}, {x + 4.5f, y + 6}});
    else g.FillPolygon(b, {{x + 4.5f, y}, {x + 9, y + 6}, {x, y + 6}});
}

// The filter mark: a funnel.
void DrawFilterMark(BaseGraphics& g, float x, float y) {
    g.FillPolygon(BrushSpec::SolidOf(0xFF404040u),
                  {{x, y}, {x + 12, y}, {x + 7, y + 6}, {x + 7, y + 11}, {x + 5, y + 11}, {x + 5, y + 6}});
}
}  // namespace

// The outline level whose objects group a merged column's runs.
static int MergedColumnLevel(int field) {
    switch (field) {
        case 26: return 0;
        case 27: return 1;
        case 28: return 2;
        case 40: return 3;
        case 41: return 4;
        case 330: return 5;
        default: return 0;
    }
}

void FitCellText(std::wstring& text, CFieldDefBits bits, float textWidth, float cellWidth) {
    if ((bits & (kNumber | kDate)) && textWidth > cellWidth - 4) text.assign(text.size(), L'#');
}

// A text wider than `room` becomes its longest start that fits with an
// ellipsis after it; nothing is left when not even the ellipsis fits.
void EllipsizeText(std::wstring& text, const CText& style, BaseGraphics& g, float room) {
    if (text.empty() || MeasureStringWidth(style, g, text) <= room) return;
    const std::wstring dots = L"\u2026";
    size_t lo = 0, hi = text.size();
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (MeasureStringWidth(style, g, text.substr(0, mid) + dots) <= room) lo = mid;
        else hi = mid - 1;
    }
    while (lo > 0 && text[lo - 1] == L' ') --lo;
    text = lo == 0 && MeasureStringWidth(style, g, dots) > room ? std::wstring() : text.substr(0, lo) + dots;
}

void CGridTable::InvalidateColumnSums() {
    m_columnSums.clear();
    m_heatRanges.clear();
}

int CGridTable::HeadingLevelAbove(int row) {
    const int n = m_rows.GetSize();
    if (static_cast<int>(m_headingAbove.size()) != n || m_headingVersion != m_rows.Version()) {
        // One pass over the rows, kept until they change: the headings
        // follow the rows alone, not the values under them.
        m_headingVersion = m_rows.Version();
        m_headingAbove.assign(static_cast<size_t>(n), -1);
        int level = -1;
        for (int i = 0; i < n; ++i) {
            m_headingAbove[static_cast<size_t>(i)] = level;
            if (const CGridRow* r = m_rows[i]; r->IsGroupRow()) level = r->Group->GetLevel();
        }
    }
    return row >= 0 && row < n ? m_headingAbove[static_cast<size_t>(row)] : -1;
}

bool CGridTable::GetHeatRange(int column, double& minimum, double& maximum) {
    for (const HeatRange& h : m_heatRanges)
        if (h.column == column) {
            minimum = h.minimum;
            maximum = h.maximum;
            return true;
        }
    // The range always holds 0.
    minimum = maximum = 0.0;
    const int n = m_rows.GetSize();
    std::wstring text;
    for (int r = 0; r < n; ++r) {
        text.clear();
        GetCellText(column, r, text);
        const double v = TextToDouble(text);
        if (IsNoValue(v)) continue;
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }
    m_heatRanges.push_back({column, minimum, maximum});
    return true;
}

bool CGridTable::IsHeatColumn(int column) {
    CGridColumnArray& set = GetColumns();
    if (column < 0 || column >= set.GetSize()) return false;
    return TableSettings().HotValues && GetColumnFieldFlag2(column) && (set.GetAt(column).Options & ColumnOption::OwnFill);
}

bool CGridTable::GetRowFill(int row, CFill& fill, bool keepNone) {
    const CGridLayout& layout = *m_layout;
    const CGridRow* r = m_rows.GetAt(row);
    const bool objectColours = layout.StyleBits & CGridLayout::ObjectColours;
    const bool banded = layout.StyleBits & CGridLayout::BandedRows;
    if (r && r->IsGroupRow()) {
        fill = layout.Keys[static_cast<size_t>(r->Group->GetLevel() % kGridKeys)].Fill();
        return true;
    }
    CFill f = WindowBackground();
    if (objectColours && r && r->Object) {
        CFill chosen;
        bool levelBranch = false;
        if (GetObjectRowFill(row, chosen, levelBranch)) f = chosen;
        if (!levelBranch && (row % 2) == 1 && f.Kind == kFillNone && banded) {
            fill = TableSettings().AlternateRowFill;
            return true;
        }
    }
    if ((f.Kind == kFillNone || banded) && objectColours && !(r && r->IsDataRow()) && (row % 2) == 1) {
        fill = TableSettings().AlternateRowFill;
        return true;
    }
    if (!keepNone && f.Kind == kFillNone) f = WindowBackground();
    if (banded && (row % 2) == 0) {
        CFill white;
        white.Kind = 1;
        white.Color1 = white.Color2 = kWhite;
        fill = white;
        return true;
    }
    fill = f;
    return true;
}

void CGridTable::PaintTable(BaseGraphics& g, bool onScreen) {
    CGridLayout& layout = *m_layout;
    MemoAreas.clear();
    MemoAreas2.clear();
    if (UsesOwnHeights()) EnsureLayout();
    CBaseArray* data = GetDataArray();
    if (ExplicitArrayFlag) {
        WindowBackground().Color2 = 0xFFEAEAEA;
        layout.NoElementInfo = 1;
    } else {
        PickDisplayFormat();
    }
    const float Z = GetZoom();
    const float s = WindowScale;
    const float H = layout.HeaderHeight * s * Z;
    const float Hi = std::trunc(std::trunc(layout.HeaderHeight * s) * Z);
    GridRectF P = GetClientRectF();
    if (Part && Part->GetPrintMode() != 0 && !ExplicitArrayFlag && PrintRect.width > 0) P = PrintRect;
    const float right = P.x + P.width;
    const float bottom = P.y + P.height + 1;

    // Rows to paint.
    const int rowCount = m_rows.GetSize();
    const int first = std::max(0, layout.TopRow);
    CalcPageRows(true, 1.0f, 0);
    const int page = CalcPageRows(false, 1.0f, 0);
    const int last = std::min(first + page, rowCount);

    WindowBackground().DeleteBrush();
    WindowBackground().FillRectF(g, {P.x, P.y, P.width, P.height + 1});
    CFill header = layout.HeaderFill;
    header.DeleteBrush();
    header.FillRectF(g, {0, 0, right, Hi});

    CGridColumnArray& set = GetColumns();
    const int count = set.GetSize();
    if (count > 0) {
        CGridColumn& c0 = set.GetAt(0);
        if (layout.HideRowHeader) c0.Width = 0;
        else if (c0.Width == 0) c0.Width = 32;
    }
    UpdateColumnPositions();

    CText caption = layout.HeaderText;
    caption.SetSize(caption.Size * Z);
    caption.Alignment = CText::Center;
    caption.LineAlignment = CText::Center;
    caption.FormatFlags &= ~StringFormat::NoWrap;
    const PenSpec& gridPen = GetPen(layout.GridLine);
    const bool drawLines = layout.GridLine.Width > 0 || g.IsPdf();
    const PenSpec white = Pen(kWhite, 1.0f);

    // Header cells: the header row at the top, or the second header row
    // in a band above the bottom (plain field names, no frozen fill).
    const int frozen = layout.FrozenColumns;
    const int firstScrolled = layout.FirstScrolledColumn;
    std::wstring text;
    auto headerRow = [&](float top, bool bottomRow) {
        float runX = 0;
        for (int c = 0; c < count; ++c) {
            CGridColumn& col = set.GetAt(c);
            if (!(c < frozen || c >= firstScrolled)) continue;
            const float left = std::trunc(runX);
            runX += static_cast<float>(col.Width) * Z;
            const float r = std::trunc(runX);
            if (c < frozen && !bottomRow) {
                header.FillRectF(g, {left, 0, r - left, bottom});
                FrozenRight = static_cast<int32_t>(r);
            }
            if (drawLines) {
                g.DrawLine(gridPen, r, 0, r, bottomRow ? top + Hi : bottom);
                g.DrawLine(white, left + 1, top, r, top);
                g.DrawLine(white, left + 1, top + 1, left + 1, top + H);
                g.DrawLine(gridPen, r - 1, top + 1, r - 1, top + H);
                g.DrawLine(gridPen, left + 1, top + H - 1, r, top + H - 1);
            }
            text.clear();
            if (!(bottomRow && c == 0)) GetHeaderCaption(c, text, bottomRow);
            const RectF box{left, top, r - left, Hi};
            caption.DrawString(g, text, box);
            col.HeaderTextWidth = static_cast<int32_t>(MeasureStringWidth(caption, g, text));
            const int field = col.FieldId;
            for (int k = 0; k < kGridKeys; ++k) {
                const CQGroup& key = layout.Keys[static_cast<size_t>(k)];
                if (key.Field <= 0) break;
                if (key.Field == field && c > 0) DrawSortMark(g, left + 2, top + 2, key.Descending != 0);
            }
            if (Part && Part->HasColumnFilter(field, c))
                DrawFilterMark(g, std::trunc(r - 2 - 19 * GetScreenScaleFactor()), top + 2);
        }
    };
    headerRow(0, false);

    // Row bands and separators.
    for (int i = 0; i <= page; ++i) {
        const int row = first + i;
        GridRectF rr;
        GetRowRect(rr, row, false, true);
        const RectF band{0, rr.y, right, rr.height};
        if ((row % 2) == 1 && (layout.StyleBits & CGridLayout::ObjectColours) && (layout.StyleBits & CGridLayout::BandedRows))
            TableSettings().AlternateRowFill.FillRectF(g, band);
        if (layout.LocationTask) continue;
        CBaseData* o = GetRowObject(row);
        if (onScreen && o && Part && Part->IsMarkedElement(o)) {
            PenSpec dashed = Pen(kMarkBlue, 3.0f);
            dashed.Dashes = {3, 1};
            g.DrawLine(dashed, 0, rr.y, right, rr.y);
            continue;
        }
        if (drawLines && !(onScreen && IsRowDataRow(row))) g.DrawLine(gridPen, 0, rr.y, right, rr.y);
    }

    // Cells.
    for (int row = first; row <= last; ++row) {
        const CGridRow* r = m_rows.GetAt(row);
        const CText* style = nullptr;
        bool objectFill = false;
        if (r && r->IsDataRow()) {
            style = r->TextStyle ? r->TextStyle : r->Object->ReadTextStyle();
            if (const CText* level = GetLevelTextStyle(row, -1)) style = level;
            objectFill = r->Object->ReadFill() != nullptr;
        }
        for (int c = 0; c < count; ++c) {
            if (c < frozen) PaintCell(g, c, row, style, false, onScreen);
            else if (c >= firstScrolled && !GetColumnFieldFlag25(c)) PaintCell(g, c, row, style, objectFill && c > 0, onScreen);
        }
    }

    // Merged values: a run of equal values under one group object shows
    // only in its first row.
    const bool placeLevels = GetDataType() == 7 && Part && Part->IsLocationTaskView();
    for (int c = std::max(firstScrolled, 0); c < count; ++c) {
        if (!GetColumnFieldFlag25(c)) continue;
        const int k = placeLevels ? MergedColumnLevel(set.GetAt(c).FieldId) : 0;
        std::wstring previous;
        const CBaseData* previousGroup = nullptr;
        for (int row = first; row <= last; ++row) {
            const CBaseData* group = nullptr;
            if (IsRowDataRow(row)) {
                CBaseData* o = GetRowObject(row);
                auto* hier = dynamic_cast<CBaseHier*>(o);
                while (hier && hier->Level != k - 1) hier = hier->Parent;
                group = hier;
            }
            text.clear();
            GetCellText(c, row, text);
            if (IsRowDataRow(row) && (!EqualsNoCase(text, previous) || group != previousGroup)) {
                const CGridRow* r = m_rows.GetAt(row);
                const CText* style = GetLevelTextStyle(row, c);
                if (!style) style = r->TextStyle ? r->TextStyle : r->Object->ReadTextStyle();
                PaintCell(g, c, row, style, r->Object->ReadFill() != nullptr && c > 0, onScreen);
                previousGroup = group;
            }
            previous = text;
        }
    }

    // The bottom bands: the element information, and the second header row
    // of a chart that shows one.
    GridRectF P2 = GetClientRectF();
    if (Part && Part->GetPrintMode() != 0 && !ExplicitArrayFlag && PrintRect.width > 0) {
        P2 = PrintRect;
        if (Part->GetPrintMode() == 2) {
            const float q = Part->GetPageZoomPercent() / 100.0f;
            const float qv = Part->GetPageZoomPercent() * Part->GetPageScale() / 100.0f;
            if (q != 0 && qv != 0) P2 = {P2.x / q, P2.y / qv, P2.width / q, P2.height / qv};
        }
    }
    const float U = GetScreenScaleFactor();
    const float E = kInfoBand * U * s;
    if (IsElementInfoShown() && !layout.NoElementInfo) {
        CFill info = layout.InfoFill;
        info.DeleteBrush();
        info.FillRectF(g, {0, P2.y + P2.height - E + 2, P2.Right(), E});
    }
    if (HasBottomHeaderRow()) {
        const float band = s * layout.HeaderHeight * s * Z;
        const float top = std::trunc(P2.Bottom() - (kInfoBand * U + layout.HeaderHeight * s * Z) * s + 2);
        CFill fill = layout.HeaderFill;
        fill.DeleteBrush();
        fill.FillRectF(g, {0, top, P2.Right(), band});
        headerRow(top, true);
    }
    (void)data;
}

bool CGridTable::HasBottomHeaderRow() {
    return !ExplicitArrayFlag && Companion && Companion->HasBottomHeader() && !(Part && Part->GetSubMode() == 6);
}

void CGridTable::PaintCell(BaseGraphics& g, int column, int row, const CText* rowStyle, bool paintBackground, bool onScreen) {
    CGridColumnArray& set = GetColumns();
    if (column < 0 || column >= set.GetSize()) return;
    CGridColumn& col = set.GetAt(column);
    CGridLayout& layout = *m_layout;
    float x, y, w, h;
    GetCellRect(x, y, w, h, column, row);
    const float Z = GetZoom();
    const CGridRow* r = m_rows.GetAt(row);
    CBaseData* object = r && r->IsDataRow() ? r->Object : nullptr;
    const CFieldDefBits bits = GetColumnFieldBits(column, true);
    const int field = col.FieldId;
    const bool objectColours = layout.StyleBits & CGridLayout::ObjectColours;
    const bool banded = layout.StyleBits & CGridLayout::BandedRows;
    const bool valueFormats = col.Options & ColumnOption::ValueFormats;
    const bool locationColumn = GetColumnFieldFlag25(column);
    const PenSpec& gridPen = GetPen(layout.GridLine);
    const RectF cell{x, y, w, h};
    const GridRectF client = GetClientRectF();
    const RectF clientArea{client.x, client.y, client.width, client.height};

    // The style: the row's own (heading, level or object), the caller's, the
    // panel font; a column's condition may replace it.
    const CText* own = GetRowTextStyle(row, column);
    CText style = own ? *own : rowStyle ? *rowStyle : TableSettings().PanelFont;
    std::wstring memo;
    if (column == 0 && object) {
        memo = MemoTextOf(object);
        if (!memo.empty()) {
            object->ExpandText(memo);
            MemoAreas.push_back({{}, memo, object});
        }
    }
    if (object && MeetsConditionalFormat(column, row)) style = col.CondFormat.Style;
    style.Alignment = (bits & (kNumber | kDate | kRightAligned)) ? CText::Far : CText::Near;
    style.LineAlignment = CText::Center;

    // Background.
    bool levelIndent = false;
    if (paintBackground && !locationColumn) {
        CFill fill = WindowBackground();
        bool skip = banded;
        if (objectColours && object) levelIndent = true;
        if (objectColours && r && r->Object) {
            CFill chosen;
            bool levelBranch = false;
            if (GetObjectRowFill(row, chosen, levelBranch)) {
                if (chosen.Kind != kFillNone) fill = chosen;
                else if (!levelBranch) skip = true;
            }
        }
        if (col.Options & ColumnOption::OwnFill) {
            fill = col.Fill();
            skip = false;
            if (IsHeatColumn(column) && object) {
                double lo = 0, hi = 0;
                GetHeatRange(column, lo, hi);
                const double v = TextToDouble(CellText(column, row));
                if (hi != lo && !IsNoValue(v)) {
                    // The shade grows from the range's bottom, so negative
                    // values shade too.
                    const double share = std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
                    fill.Opacity = static_cast<float>(fill.Opacity * share);
                }
            }
        }
        if (!skip) {
            const RectF brushArea = (col.Options & ColumnOption::OwnFill) ? cell : clientArea;
            fill.DeleteBrush();
            fill.FillRectF(g, cell, &brushArea, true);
        }
        g.DrawRectangle(gridPen, cell);
        if (onScreen && object && Part && Part->IsMarkedElement(object)) {
            PenSpec dashed = Pen(kMarkBlue, 3.0f);
            dashed.Dashes = {3, 1};
            g.DrawLine(dashed, x, y, x + w, y);
        }
    } else if (locationColumn) {
        // The place levels of the tasks-by-location table carry their fill
        // whatever the caller asked for.
        if (objectColours && object && !banded) {
            CFill fill = WindowBackground();
            if (layout.LevelStyles) {
                CFill level;
                if (GetLevelFill(row, level) && level.Kind != kFillNone) fill = level;
            } else if (const CFill* objectFill = object->ReadFill()) {
                fill = *objectFill;
            }
            if (fill.Kind != kFillNone) {
                fill.DeleteBrush();
                fill.FillRectF(g, cell, &cell, true);
            }
        }
        g.DrawRectangle(gridPen, cell);
    }

    const bool commentMark = onScreen && object && object->FindComment(field) >= 0;
    const bool summaryMark = onScreen && HasUncarriedSummaryValue(column, row);
    auto drawCornerMarks = [&](float left) {
        if (!onScreen) return;
        if (summaryMark && TableSettings().SummaryMarks)
            g.FillPolygon(BrushSpec::SolidOf(kSummaryGreen), {{left, y}, {left + 12, y}, {left, y + 12}});
        if (commentMark && TableSettings().CommentMarks)
            g.FillPolygon(BrushSpec::SolidOf(kRefusedRed), {{x + w, y}, {x + w - 12, y}, {x + w, y + 12}});
    };

    std::wstring text;
    if (r && r->IsGroupRow()) {
        if (column >= 1) {
            CFill keyFill = layout.Keys[static_cast<size_t>(r->Group->GetLevel() % kGridKeys)].Fill();
            keyFill.DeleteBrush();
            keyFill.FillRectF(g, cell, &clientArea, true);
            g.DrawRectangle(gridPen, cell);
            GetCellText(column, row, text);
        }
    } else if (object || column == 0) {
        GetCellText(column, row, text);
        if (column == 0 && object && object->Modified) text += L" *";
    }

    // Group bars in column 1: one 10-pixel bar per heading level above.
    float textX = x, textW = w;
    if (column == 1 && r) {
        const int level = r->IsGroupRow() ? r->Group->GetLevel() : HeadingLevelAbove(row);
        for (int k = 0; k <= level && k < kGridKeys; ++k) {
            CFill bar = layout.Keys[static_cast<size_t>(k)].Fill();
            bar.DeleteBrush();
            bar.FillRectF(g, {x + 10.0f * static_cast<float>(k), y, 10, h});
            if (!r->IsGroupRow()) {
                textX += 10;
                textW -= 10;
            }
        }
    }

    CHyperLink link;
    const bool hasLink = object && object->FindHyperLink(field, &link) >= 0;

    // A summary row's outline mark; the outline text follows it 10 in.
    float markShift = 0;
    if (object && r && !r->IsGroupRow() && !(col.Options & ColumnOption::VerticalText)) {
        CText markStyle = style;
        markStyle.SetSize(style.Size * Z);
        markShift = DrawOutlineMark(*object, g, field, {textX, y, textW, h}, markStyle, dynamic_cast<CViewPartQuery*>(Part));
        textX += markShift;
        textW -= markShift;
        // The field's text form carries the same mark; the cell draws it.
        if (markShift > 0 && (text.rfind(L"+ ", 0) == 0 || text.rfind(L"- ", 0) == 0)) text.erase(0, 2);
    }

    // A field the object draws itself (a style sample).
    if (object && (bits & kDrawnByObject) && !(col.Options & (ColumnOption::VerticalText | ColumnOption::ValueFormats))) {
        int drawn = DrawModelFieldSample(*object, g, field, {textX, y, textW, h});
        // A style the object leaves to the table: its sample, never its
        // stored text form.
        if (drawn == 0) drawn = DrawStyleFieldSample(g, *object, field, bits, {textX, y, textW, h});
        if (drawn != 0) {
            drawCornerMarks(textX);
            if (drawn > col.HeaderTextWidth) col.HeaderTextWidth = drawn;
            return;
        }
    }

    // A percentage bar: a fraction of the cell, at most all of it.
    if (object && !valueFormats && (bits & kPercent) && !(bits & kNoPercentBar) && PercentBars) {
        double v = text.empty() ? NoValue : TextToDouble(text);
        if (IsNoValue(v)) v = object->GetFieldValue(col.FieldId);
        if (!IsNoValue(v) && v > 0) {
            const float fraction = static_cast<float>(std::min(v / 100.0, 1.0));
            CFill bar = TableSettings().PercentBarFill;
            bar.DeleteBrush();
            bar.FillRectF(g, {x, y, fraction * w, h});
        }
    }
    // Value formats: a fill over the cell and a line around it.
    if (object && valueFormats) {
        if (const CVexoValueFormat* rule = FindValueFormat(2, column, text)) {
            CFill fill = rule->Fill;
            fill.DeleteBrush();
            fill.FillRectF(g, cell, &cell, true);
        }
        if (const CVexoValueFormat* rule = FindValueFormat(3, column, text)) g.DrawRectangle(GetPen(rule->Line), cell);
    }
    if (text.empty()) {
        drawCornerMarks(textX);
        return;
    }
    if (column == 0) {
        style = layout.HeaderText;
        style.Alignment = CText::Center;
        style.LineAlignment = CText::Center;
    }
    const CVexoValueFormat* symbolRule = nullptr;
    if (object && valueFormats && column > 0) {
        if (const CVexoValueFormat* rule = FindValueFormat(0, column, text)) {
            const int alignment = style.Alignment;
            style = rule->Text;
            style.Alignment = alignment;
            style.LineAlignment = CText::Center;
        }
        symbolRule = FindValueFormat(1, column, text);
    }
    if (hasLink) {
        style.StyleBits |= 4;
        style.Color = kMarkBlue;
    }
    if (layout.Wrap) style.FormatFlags &= ~StringFormat::NoWrap;
    else style.FormatFlags |= StringFormat::NoWrap;
    const bool vertical = col.Options & ColumnOption::VerticalText;
    style.SetSize(style.Size * (vertical ? GetScreenScaleFactor() : Z));
    const float measured = MeasureStringWidth(style, g, text);
    if (column > 0) FitCellText(text, bits, measured, vertical ? h : textW);
    float indent = 0;
    if ((bits & kIndentByLevel) && object && levelIndent) {
        if (auto* hier = dynamic_cast<CBaseHier*>(object)) {
            indent = 10.0f * static_cast<float>(std::max(0, hier->Level));
            textX += indent;
            textW -= indent;
        }
    }
    const RectF box{textX + 2, y, std::max(0.0f, textW - 4), h};
    // A printed page shows no cut letters: a text cut by its column or by
    // the page's table edge ends with an ellipsis. A band stretched
    // taller than wide measures its texts otherwise than it draws them:
    // it keeps them as they are.
    const Matrix2D m = g.GetTransform();
    const bool even = std::abs(std::abs(m.M11) - std::abs(m.M22)) <= 0.001f * std::abs(m.M11);
    if (!vertical && !symbolRule && !layout.Wrap && !(bits & (kNumber | kDate)) && Part && Part->GetPrintMode() != 0 &&
        PrintRect.width > 0 && even)
        EllipsizeText(text, style, g, std::min(box.Width, PrintRect.x + PrintRect.width - box.X));
    if (symbolRule) {
        CDrawingSymbol symbol = symbolRule->Symbol;
        symbol.Size = static_cast<int>(std::lround(symbol.Size * GetScreenScaleFactor()));
        symbol.Draw(g, x, y, w, h);
    } else if (vertical) {
        style.Alignment = CText::Center;
        style.LineAlignment = CText::Near;
        style.DrawRotatedString(g, text, cell, -90.0f, 1.0f, 1.0f);
    } else {
        style.DrawString(g, text, RectFromRectF(box));
    }
    // The indent counts: a column fitted to its widest text shows deep
    // levels' texts whole.
    indent += markShift;
    if (static_cast<int>(measured + indent) > col.HeaderTextWidth) col.HeaderTextWidth = static_cast<int>(measured + indent);

    // The memo mark: a small note at the right of the row number.
    if (!memo.empty() && onScreen && !MemoAreas.empty()) {
        const float bx = std::trunc(box.X + box.Width - 7), by = std::trunc(box.Y);
        g.FillRectangle(BrushSpec::SolidOf(kWhite), {bx, by, 6, 10});
        const PenSpec black = Pen(kBlack, 1.0f);
        g.DrawRectangle(black, {bx, by, 6, 10});
        g.DrawLine(black, bx + 2, by + 3, bx + 4, by + 3);
        g.DrawLine(black, bx + 2, by + 6, bx + 4, by + 6);
        MemoAreas.back().Rect = {bx, by, 6, 10};
    }
    drawCornerMarks(box.X);
}

bool CGridTable::GetOverlayBounds(GridRectF& bounds) {
    const int count = GetColumnCount();
    if (!OverlayEnabled || count <= 0 || TableSettings().GuideLines) return false;
    for (int row = std::max(0, m_layout->TopRow), last = std::min(GetRowCount() - 1, row + PageRows); row <= last;
         ++row)
        if (const CGridRow* r = m_rows.GetAt(row); r && r->Marked) return false;
    float x, y, w, h;
    if (!IsSelectionCollapsed()) {
        if (Selection[0] == -2 || Selection[1] == -2) return false;
        int left, top, right, bottom;
        GetSelectionRect(left, top, right, bottom);
        float x1, y1, w1, h1;
        GetCellRect(x, y, w, h, std::max(0, left), std::max(0, top));
        GetCellRect(x1, y1, w1, h1, std::min(right, count - 1), std::max(0, bottom));
        bounds = {x, y, x1 + w1 - x, y1 + h1 - y};
    } else {
        GetCellRect(x, y, w, h, GetCurrentColumn(), CurrentRow);
        bounds = {x, y, w, h};
    }
    // A pixel round it for the frame's antialiased edge.
    bounds = {bounds.x - 1, bounds.y - 1, bounds.width + 2, bounds.height + 2};
    return bounds.width > 0 && bounds.height > 0;
}

void CGridTable::PaintOverlay(BaseGraphics& g) {
    if (!OverlayEnabled) return;
    const float Z = GetZoom();
    const float s = WindowScale;
    const float H = m_layout->HeaderHeight * s * Z;
    const GridRectF client = GetClientRectF();
    const float U = GetScreenScaleFactor();
    const float floor = client.y + client.height - kInfoBand * U;
    const int count = GetColumnCount();
    if (count <= 0) return;

    // Marked rows are inverted.
    if (!SuppressMarks) {
        const int first = std::max(0, m_layout->TopRow);
        const int last = std::min(GetRowCount() - 1, first + PageRows);
        for (int row = first; row <= last; ++row) {
            const CGridRow* r = m_rows.GetAt(row);
            if (!r || !r->Marked) continue;
            GridRectF rr;
            GetRowRect(rr, row, false, true);
            if (rr.y < H) continue;
            g.FillInverted({0, rr.y, client.width, std::min(rr.height, floor - rr.y)});
        }
    }
    if (!IsSelectionCollapsed()) {
        if (SuppressMarks) return;
        int left, top, right, bottom;
        GetSelectionRect(left, top, right, bottom);
        float x0, y0, w0, h0, x1, y1, w1, h1;
        GetCellRect(x0, y0, w0, h0, std::max(0, left), std::max(0, top));
        GetCellRect(x1, y1, w1, h1, std::min(right, count - 1), std::max(0, bottom));
        float l = Selection[0] == -2 ? 0 : x0, t = Selection[1] == -2 ? 0 : y0;
        float rgt = Selection[0] == -2 ? client.width : x1 + w1, btm = Selection[1] == -2 ? floor : y1 + h1;
        t = std::max(t, H);
        btm = std::min(btm, floor);
        if (MarkInversion && btm > t) g.FillInverted({l, t, rgt - l, btm - t});
        return;
    }
    // The current cell: a frame three pixels thick, red where it may not
    // be edited.
    float x, y, w, h;
    GetCellRect(x, y, w, h, GetCurrentColumn(), CurrentRow);
    if (y < H || y + h > floor) return;
    const PenSpec pen = Pen(CanEditCell(GetCurrentColumn(), CurrentRow) ? kBlack : kRefusedRed, 1.0f);
    for (int k = 0; k < 3; ++k) {
        const float f = static_cast<float>(k);
        g.DrawRectangle(pen, {x + f, y + f, w - 1 - 2 * f, h - 1 - 2 * f});
    }
    if (TableSettings().GuideLines) {
        g.DrawLine(pen, 0, y, x, y);
        g.DrawLine(pen, x + w, y, client.width, y);
        g.DrawLine(pen, 0, y + h, x, y + h);
        g.DrawLine(pen, x + w, y + h, client.width, y + h);
    }
}

}  // namespace lumora
