// The place diagram's paint: one fixed order of layers from the background
// to the hierarchy separators.
#include <algorithm>
#include <chrono>
#include <unordered_set>

#include <wx/anybutton.h>

#include "document/VexoDoc.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "views/ViewGlobals.h"
#include "views/timescale/ChartOptions.h"
#include "views/gantt/GanttSupport.h"
#include "views/paint/StylePaint.h"
#include "views/placediagram/PlaceDiag.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

// The settings bits the paint switches off for the base painting, given
// back whatever a painter throws.
class FlagsGuard {
public:
    explicit FlagsGuard(CTimeScaleData& d) : m_data(d), m_flags(d.DisplayFlags) {}
    ~FlagsGuard() { m_data.DisplayFlags = m_flags; }
    uint32_t Flags() const { return m_flags; }

private:
    CTimeScaleData& m_data;
    uint32_t m_flags;
};

// Painting is set from the start of a paint to the end of its element
// layer, also when a painter throws.
class PaintingFlag {
public:
    explicit PaintingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~PaintingFlag() { m_flag = false; }
    void End() { m_flag = false; }

private:
    bool& m_flag;
};

}  // namespace

float CPlaceDiag::PlaceLegendWidth() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    int deepest = 0;
    if (doc) {
        CPlaceArray& places = doc->GetPlaceArray();
        for (int i = 0; i < places.GetSize(); ++i)
            if (auto* p = dynamic_cast<CPlace*>(places.GetAt(i))) deepest = std::max(deepest, p->Level);
    }
    return static_cast<float>(deepest + 1) * kPlaceLegendColumnWidth;
}

void CPlaceDiag::Draw(BaseGraphics& g) {
    const auto began = std::chrono::steady_clock::now();
    ShownElements.clear();
    ShownElements.reserve(4095);
    m_shown.clear();
    m_labels.clear();
    m_marks.clear();
    NoteAreas.clear();
    PaintingFlag painting(Painting);
    Data.OwnerPart = ViewPart;
    m_bandsValid = false;
    PrepareGeometry();
    RectF chart = ChartRect;
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    const RectI client = GetPaintRect();
    const float right = static_cast<float>(client.Right);
    const float s = GetScreenScaleFactor();

    // Background.
    FillRectSolid(g, RectF{0, 0, right, static_cast<float>(client.Bottom)}, 0xFFFFFFFFu);
    const bool plainWhite =
        BackgroundFill.Kind == 3 && BackgroundFill.Color1 == 0xFFFFFFFFu && BackgroundFill.Color2 == 0xFFFFFFFFu;
    if (!plainWhite) BackgroundFill.FillRect(g, client.Left, client.Top, client.Right, client.Bottom);

    FlagsGuard flags(Data);
    Data.DisplayFlags &= ~(TimeScaleFlag::TargetProgressLine | TimeScaleFlag::SnapshotSecondLines);
    const int first = Table ? std::max(0, Table->GetFirstVisibleRow()) : 0;
    // The rows down to the first that begins below the window: a long
    // list paints the rows it shows only.
    int count = Table ? Table->GetRowCount() : 0;
    for (int row = first; row < count; ++row) {
        float top = 0, h = 0;
        Table->GetRowRect(row, top, h);
        if (top > static_cast<float>(client.Bottom)) {
            count = row;
            break;
        }
    }
    const float legendWidth = type == DataType::Place ? PlaceLegendWidth() : 0;

    // One pass over the tasks: those that span the chart (no place, or a
    // place with sub-places), and the tasks of the places that the painted
    // rows show (with their ancestors, whose tasks cover them), so that a
    // long site lists only those.
    m_tasksByPlace.clear();
    const std::vector<CProject*> projects = ShownProjects();
    std::unordered_set<const CPlace*> painted;
    if (type == DataType::Place && Table)
        for (int row = first; row < count; ++row)
            for (CBaseHier* a = RowPlace(row); a; a = a->Parent)
                if (!painted.insert(static_cast<CPlace*>(a)).second) break;
    std::vector<CTask*> spanning;
    if (!ShowWeekTasks)
        for (CProject* project : projects)
            for (int i = 0; i < project->Tasks.GetSize(); ++i)
                if (CTask* t = project->Tasks.GetTask(i)) {
                    CPlace* p = t->GetPlace();
                    if (!p || p->HasSubPlaces()) spanning.push_back(t);
                    if (p && painted.count(p)) m_tasksByPlace[p].push_back(t);
                }

    // Row bands.
    if (type == DataType::Project && Table) {
        for (int row = first; row < count; ++row)
            if (Table->IsDataRow(row))
                if (auto* p = dynamic_cast<CProject*>(Table->GetRowObject(row))) DrawProjectScale(g, chart, *p);
    }
    if (type == DataType::Place && Table) {
        if (!(flags.Flags() & TimeScaleFlag::RowBackgrounds)) {
            for (int row = first; row < count; ++row) {
                CPlace* p = RowPlace(row);
                if (!p) continue;
                RectF band;
                GetRowRect(band, row);
                band.X = 0;
                band.Width = chart.Width;
                if (!p->HasSubPlaces()) {
                    if (p->MustStart > 0) band.X = TimeToX(p->MustStart);
                    if (p->MustFinish > 0) band.Width = TimeToX(p->MustFinish) - band.X;
                    if (p->StartNoEarlier > 0) band.X = TimeToX(p->StartNoEarlier);
                    if (p->FinishNoLater > 0) band.Width = TimeToX(p->FinishNoLater) - band.X;
                }
                if (const CFill* fill = p->ReadFillStyle()) fill->FillRectF(g, band);
            }
        } else {
            const int pageRows = Table->CalcPageRows();
            for (int i = 0; i <= pageRows; ++i) {
                const int row = first + i;
                RectF r{0, 0, right, 0};
                if (row < count) {
                    Table->GetRowRect(row, r.Y, r.Height);
                } else if (count > 0) {
                    float y = 0, h = 0;
                    Table->GetRowRect(count - 1, y, h);
                    r.Y = y + h * static_cast<float>(row - count + 1);
                    r.Height = h;
                }
                CFill fill;
                fill.Kind = 1;
                fill.Color1 = 0xFF5F9EA0u;
                fill.Color2 = 0xFFADD8E6u;
                if (row < count && Table->IsDataRow(row))
                    if (CBaseData* o = Table->GetRowObject(row))
                        if (const CFill* own = o->ReadFillStyle()) fill = *own;
                if (Table->GetRowFill(row, fill)) fill.FillRectF(g, r);
            }
        }
        if (ViewPart && ViewPart->GetPositionSwitch()) {
            for (int row = first; row < count; ++row) {
                CPlace* p = RowPlace(row);
                if (!p) continue;
                RectF band;
                GetRowRect(band, row);
                band.X = 0;
                band.Width = chart.Width;
                if (Data.ShowPlaceLegendLeft) {
                    band.X += legendWidth;
                    band.Width -= legendWidth;
                }
                if (Data.ShowPlaceLegendRight) band.Width -= legendWidth;
                DrawPlaceScale(g, band, *p, row);
            }
        }
    }

    CTimeScale::Draw(g);
    chart = ChartRect;

    // The element layer.
    DrawUnplacedTasks(g, spanning);
    m_marks.clear();
    const int kind = ViewPart ? ViewPart->GetViewKind() : 8;
    const bool dataKind = kind == 1 || kind == 3 || kind == 4 || kind == 7 || kind == 8;
    for (int row = first; Table && dataKind && row < count; ++row) {
        if (!Table->IsDataRow(row)) continue;
        CBaseData* o = Table->GetRowObject(row);
        if (!o) continue;
        const bool selected = !SelectedOnly || Table->IsRowSelected(row);
        switch (type) {
            case DataType::Task:
                if (auto* t = dynamic_cast<CTask*>(o); t && selected && IsElementShown(t)) DrawTaskLine(g, -1, *t);
                break;
            case DataType::Assignment:
                if (auto* a = dynamic_cast<CRes*>(o); a && a->Task && selected) DrawTaskLine(g, -1, *a->Task);
                break;
            case DataType::TaskPool:
                if (selected) DrawTaskPoolTasks(g, row, dynamic_cast<CTaskPool*>(o));
                break;
            case DataType::Resource:
                if (auto* r = dynamic_cast<CResourcePool*>(o); r && selected) {
                    for (CProject* project : projects)
                        for (int i = 0; i < project->Assignments.GetSize(); ++i) {
                            auto* a = dynamic_cast<CRes*>(project->Assignments.GetAt(i));
                            if (a && a->Resource == r && a->Task) DrawTaskLine(g, row, *a->Task);
                        }
                }
                break;
            case DataType::Place:
                if (auto* p = dynamic_cast<CPlace*>(o); p && selected && m_marks.insert(p).second)
                    DrawPlaceTasks(g, row, *p);
                break;
            case DataType::Project:
                if (auto* p = dynamic_cast<CProject*>(o)) DrawProjectTasks(g, *p);
                break;
            case DataType::Calendar:
                if (auto* c = dynamic_cast<CCalendar*>(o)) DrawCalendarExceptions(g, row, *c);
                break;
            default: break;
        }
    }
    painting.End();

    // Links.
    if (type == DataType::Place && LinkFilter() != 0 && Data.ShowLinks) {
        const CChartOptions& o = ChartOptions();
        for (CProject* project : projects) {
            for (int i = 0; i < project->Links.GetSize(); ++i) {
                auto* l = dynamic_cast<CLink*>(project->Links.GetAt(i));
                if (!l) continue;
                const CLine* line = &l->Extra().Line;
                if (ColourLinksByState()) {
                    if (LinkHasStoredConflict(*l)) line = &o.CriticalLinkLine;
                    else if (l->LinkFloat.Seconds == 0) line = &o.AdjustingLinkLine;
                    else line = &o.NonCriticalLinkLine;
                }
                DrawLink(g, *l, line);
            }
        }
    }

    if (Data.DisplayFlags & TimeScaleFlag::Notes) DrawNotes(g);

    // The legend band below the chart.
    RectF band;
    GetLegendBandRect(band);
    if (band.Height > 0) {
        RectF legend{0, chart.Y + chart.Height, right, band.Height};
        if (flags.Flags() & TimeScaleFlag::BottomAxis) legend.Y += GetHeaderHeight();
        DrawLegend(g, legend);
    } else if (TaskPoolButton && TaskPoolButton->IsShown()) {
        TaskPoolButton->Hide();
    }

    // The time axes over everything the element layer drew under them.
    std::vector<int> used;
    for (int i = 0; i < CTimeScaleData::kRowCount; ++i)
        if (Data.Rows[i].Unit != 0) used.push_back(i);
    const int k = static_cast<int>(used.size());
    const int h = static_cast<int>(GetHeaderHeight());
    if (k > 0 && h > 0) {
        if (flags.Flags() & TimeScaleFlag::BottomAxis) {
            float bottom = static_cast<float>(client.Bottom), top = bottom - static_cast<float>(h);
            if (band.Height > 0) {
                top -= 20 * s;
                bottom -= 20 * s;
            }
            RectF axis{0, top, right, bottom - top};
            Data.AxisBackground.FillRectF(g, axis);
            CLine frame;
            frame.DrawRectangle(g, 0, top, right - 1, bottom - top - 1);
            const int H = static_cast<int>(bottom - top);
            for (int i = 0; i < k; ++i) {
                RectF r{0, top + static_cast<float>(i * H / k), right, static_cast<float>(H / k)};
                DrawTimeAxis(g, used[static_cast<size_t>(k - i - 1)], r);
            }
        }
        Data.AxisBackground.FillRectF(g, RectF{0, 0, right, static_cast<float>(h)});
        for (int i = 0; i < k; ++i) DrawTimeAxis(g, used[static_cast<size_t>(i)], GetAxisRowRect(i, k, h, right));
    }
    DrawMilestoneLabels(g, chart);

    // Place legend columns, their frames and the hierarchy separators.
    if (type == DataType::Place) {
        PlaceRects.clear();
        if (Data.ShowPlaceLegendLeft) DrawPlaceLegend(g, false);
        if (Data.ShowPlaceLegendRight) DrawPlaceLegend(g, true);
        for (const CPlaceRect& r : PlaceRects)
            r.Line.DrawRectangle(g, static_cast<float>(r.Rect.Left), static_cast<float>(r.Rect.Top),
                                 static_cast<float>(r.Rect.Width()), static_cast<float>(r.Rect.Height()));
        if (Data.RowLineInterval != 0 && Data.HierLines && Table) {
            const float x1 = Data.ShowPlaceLegendLeft ? legendWidth : 0;
            const float x2 = Data.ShowPlaceLegendRight ? chart.X + chart.Width - legendWidth : chart.X + chart.Width;
            const bool reversed = ViewPart && ViewPart->GetStationsReversed();
            auto closesGroup = [&](CBaseHier* n) {
                if (!n->Parent) return false;
                if (reversed) return n->Parent->FirstChild == n;
                return !n->NextSibling();
            };
            for (int row = first; row < count; ++row) {
                CPlace* p = RowPlace(row);
                if (!p || !p->Parent || !closesGroup(p)) continue;
                RectF r;
                GetRowRect(r, row);
                const float y = r.Y + r.Height;
                CLine line = Data.RowLine;
                line.Width = p->Line.Width;
                for (CBaseHier* n = p; n && n->Parent && closesGroup(n); n = n->Parent) line.Width += 2.0f;
                if (line.Width > 0) line.DrawLine(g, x1, y, x2, y);
            }
        }
    }

    // Whether a drag may repaint on every step.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    int64_t run = 0;
    if (!projects.empty()) run = projects.front()->LastRunTicks;
    FastEnough = static_cast<uint64_t>(run + elapsed) < static_cast<uint64_t>(InteractiveTimeLimit);
    DropStaleElements();
}

}  // namespace lumora
