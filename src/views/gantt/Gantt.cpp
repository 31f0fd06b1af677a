// The Gantt chart window and its paint pipeline.
#include "views/gantt/Gantt.h"

#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/records/EditCommit.h"
#include "model/options/VexoData.h"
#include "views/ViewGlobals.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/ChartOptions.h"
#include "views/gantt/GanttSupport.h"

namespace lumora {

namespace {

// The row-wide state the paint changes and must give back, whatever a
// painter throws.
class DisplayFlagsGuard {
public:
    explicit DisplayFlagsGuard(CTimeScaleData& d)
        : m_data(d), m_flags(d.DisplayFlags), m_interval(d.RowLineInterval), m_band(d.BandMode) {}
    ~DisplayFlagsGuard() { Restore(); }
    void Restore() {
        m_data.DisplayFlags = m_flags;
        m_data.RowLineInterval = m_interval;
        m_data.BandMode = m_band;
    }
    uint32_t Flags() const { return m_flags; }

private:
    CTimeScaleData& m_data;
    uint32_t m_flags;
    int32_t m_interval;
    uint8_t m_band;
};

constexpr uint32_t kOverBars = TimeScaleFlag::ProgressLine | TimeScaleFlag::TargetProgressLine |
                               TimeScaleFlag::SnapshotLines | TimeScaleFlag::SnapshotSecondLines;
constexpr uint32_t kDragRuler = 0x100000;

// The (unit, format) of a time-axis option (the axis-row choices).
TimeScaleRow AxisRowOfOption(int option) {
    CTimeScaleData d;
    d.ApplyAxisChoice(0, option);
    return d.Rows[0];
}

}  // namespace

CGANTT::CGANTT()
    : FilterButtonX(static_cast<int>(22 * GetScreenScaleFactor())),
      LegendIndent(static_cast<int>(66 * GetScreenScaleFactor())) {
    Data.Owner = this;
    m_layout.Collect = [this](int row, std::vector<CBaseData*>& out) { CollectGroupedElements(row, out); };
    // New charts start from the options' default, as the default styles
    // command leaves it.
    BackgroundFill = Options().ChartFill;
}

CGANTT::~CGANTT() { delete NewLink; }

bool CGANTT::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!CTimeScale::Create(parent, id, pos, size, style)) return false;
    CreateToolButtons();
    PositionToolButtons();
    return true;
}

void CGANTT::OnBarsDontCrash() {
    Data.SeparateBars = Data.SeparateBars ? 0 : 1;
    m_layout.Invalidate();
    if (Table) Table->Redraw();
    Redraw();
}


bool CGANTT::ElementInfoBandShown() const {
    return ShowElementInfo && IsElementInfoShown() && !(Table && Table->HidesElementInfoBand());
}

void CGANTT::AddDrawn(CBaseData* element) {
    if (m_drawn.insert(element).second) DrawnElements.push_back(element);
}

int CGANTT::GetOffset(CBaseData* element) const {
    auto it = m_offsets.find(element);
    return it == m_offsets.end() ? 0 : it->second;
}

bool CGANTT::GetFocusRect(int row, CBaseData* element, RectF& out) {
    if (!element || !Table || row < 0 || row >= Table->GetRowCount()) return false;
    RectF r;
    if (Data.SeparateBars) {
        RectF cell = GetRowCellRect(row);
        r = RectF{TimeToX(element->GetStart()), cell.Y, 0, cell.Height};
        r.Width = TimeToX(element->GetFinish()) - r.X;
    } else if (!GetElementRect(element, r, &Data.BarPos[BarLayer::Main], row)) {
        return false;
    }
    float left = std::trunc(r.X), top = std::trunc(r.Y);
    out = RectF{left, top, std::trunc(r.X + r.Width) - left, std::trunc(r.Y + r.Height) - top};
    return true;
}

void CGANTT::DrawFocusMark(int row, CBaseData* element) {
    if (element == m_focusElement && row == m_focusRow) {
        m_focusElement = nullptr;
        m_focusRow = -1;
    } else {
        m_focusElement = element;
        m_focusRow = row;
    }
    if (GetHandle()) RefreshOverlay();
}

RectF CGANTT::GetRowCellRect(int row) {
    RectF r{0, 0, static_cast<float>(GetPaintRect().Right), 0};
    if (Table && row >= 0 && row < Table->GetRowCount()) Table->GetRowRect(row, r.Y, r.Height);
    return r;
}

void CGANTT::Draw(BaseGraphics& g) {
    int type = ViewPart ? ViewPart->GetDataType() : 0;
    if (type == DataType::WeekTask) ContextMenuResource = 200;
    if (type == DataType::Milestone) Data.DisplayFlags |= TimeScaleFlag::Milestones;
    NoteAreas.clear();
    BarAreas.clear();
    if (ViewPart && ViewPart->IsChartSwitchSet()) return;
    DrawnLinks.clear();
    DrawnElements.clear();
    m_drawn.clear();
    m_offsets.clear();
    PlainBars = Data.SecondTextValue2 == 0;
    if (!PressStarted) CurrentObject = nullptr;
    Data.OwnerPart = ViewPart;
    m_layout.Update(Table);
    IViewHost* view = GetView();
    int printMode = view ? view->GetPrintMode() : 0;
    RectI client = GetPaintRect();
    float right = static_cast<float>(client.Right);
    if (EraseBackground) {
        FillRectSolid(g, RectF{0, 0, right, static_cast<float>(client.Bottom)}, 0xFFFFFFFFu);
        bool plainWhite = BackgroundFill.Kind == 3 && BackgroundFill.Color1 == 0xFFFFFFFFu && BackgroundFill.Color2 == 0xFFFFFFFFu;
        if (!plainWhite) BackgroundFill.FillRect(g, client.Left, client.Top, client.Right, client.Bottom);
    }
    DisplayFlagsGuard saved(Data);
    Data.DisplayFlags &= ~kOverBars;
    int rowCount = Table ? Table->GetRowCount() : 0;
    int first = Table ? Table->GetFirstVisibleRow() : 0;
    int pageRows = Table ? Table->CalcPageRows() : 0;
    int last = first + pageRows < rowCount ? first + pageRows : rowCount;
    if (EraseBackground && (saved.Flags() & TimeScaleFlag::RowBackgrounds) && Table)
        FillRowBands(*this, g, first, pageRows, right);
    CTimeScale::Draw(g);
    saved.Restore();
    if (printMode == 0 && ViewPart) {
        int a = -1, b = -1;
        ViewPart->GetRepaintRange(a, b);
        if (a >= 0 && b >= 0 && a == b) first = last = a;
        FirstDrawnRow = first;
        LastDrawnRow = last;
    }
    // Tasks of bar types 5 and 6 span rows: drawn before the rows.
    if (type == DataType::Task && Table) {
        for (int row : m_layout.SpanningRows())
            if (auto* t = dynamic_cast<CTask*>(Table->GetRowObject(row))) DrawTask(g, row, *t, false, 0, nullptr);
    }
    int kind = ViewPart ? ViewPart->GetViewKind() : 1;
    bool chartKind = kind == 1 || kind == 3 || kind == 4 || kind == 7;
    for (int row = first; Table && row <= last && row < rowCount; ++row) {
        if (Table->IsDataRow(row)) {
            CBaseData* o = Table->GetRowObject(row);
            if (!o) continue;
            if (chartKind) DrawRowOfType(g, row, type, *o);
            int option = o->Extra18();  // the object's time-axis option
            if (option > 0 || (row == DragRow && (saved.Flags() & kDragRuler))) {
                RectF r = GetRowCellRect(row);
                r.X = 0;
                r.Width = static_cast<float>(GetClientSize().x);
                TimeScaleRow axis = AxisRowOfOption(row == DragRow ? 0 : option);
                DrawTimeAxis(g, -1, r, &axis);
            }
        } else if (Table->GetRowChildren(row)) {
            DrawGroupHeading(g, row);
        }
    }
    if (Data.ShowLinks && Data.LinkShowBits != 0 && Data.MainBarsShown() &&
        ((type != DataType::Assignment && type != DataType::Resource) || !Data.SeparateBars))
        DrawLinks(g);
    if (saved.Flags() & TimeScaleFlag::Notes) DrawNotes(g, first, last);
    if (ElementInfoBandShown()) {
        float b = 20 * GetScreenScaleFactor();
        DrawColourLegend(g, RectF{0, static_cast<float>(client.Bottom) - b, right, b}, true);
    }
    FirstDrawnRow = LastDrawnRow = -1;
    if (saved.Flags() & TimeScaleFlag::BottomAxis) DrawBottomAxis(g);
    GetChartRect(ChartRect);
    DrawMilestoneLabels(g, ChartRect);
    // The second pass: the header again, and the lines that lie over the
    // bars.
    Data.DisplayFlags &= kOverBars | TimeScaleFlag::BottomAxis;
    Data.RowLineInterval = 0;
    Data.BandMode = 0;
    CTimeScale::Draw(g);
}

void CGANTT::DrawGroupHeading(BaseGraphics& g, int row) {
    const std::vector<CBaseData*>* children = Table->GetRowChildren(row);
    TimeValue start = OpenEndTime, finish = 0;
    for (CBaseData* c : *children) WidenTimeRange(c, start, finish);
    RectF r = GetRowCellRect(row);
    if (start != OpenEndTime && finish > 0) {
        r.X = TimeToX(start);
        r.Width = TimeToX(finish) - r.X;
    }
    if (!Data.SeparateBars) {
        DrawRowElements(g, row, *children);
        return;
    }
    int keyKind = 0;
    CFill keyFill;
    if (!Table->GetGroupKey(row, keyKind, keyFill)) return;
    if (keyKind == 1) {
        CBar bar;
        static_cast<CFill&>(bar) = keyFill;
        DrawBarRect(g, r, bar, Data.BarPos[BarLayer::Main]);
        return;
    }
    if (keyKind != 2) return;
    int type = ViewPart ? ViewPart->GetDataType() : 0;
    int kind = ViewPart ? ViewPart->GetViewKind() : 1;
    if (!(kind == 1 || kind == 3 || kind == 4 || kind == 7)) return;
    std::vector<int> offsets(children->size(), 0);
    for (size_t j = 0; j < children->size(); ++j) {
        CBaseData* c = (*children)[j];
        int L = 0;
        if (Data.PixelOption != 0) {
            TimeValue cs = c->GetStart(), cf = c->GetFinish();
            for (size_t k = 0; k < j; ++k) {
                bool overlaps = false;
                if ((*children)[k]->GetOverlap(cs, cf, (*children)[k]->GetCalendar(), &overlaps) != 0 && offsets[k] == L)
                    L = offsets[k] - Data.PixelOption;
            }
        }
        offsets[j] = L;
        m_offsets[c] = L;
        switch (type) {
            case DataType::Task:
                if (auto* t = dynamic_cast<CTask*>(c)) DrawTask(g, row, *t, L != 0, L, nullptr);
                break;
            case DataType::Assignment:
                if (auto* a = dynamic_cast<CRes*>(c)) DrawAssignment(g, row, *a, L, true);
                break;
            case DataType::TaskPool:
            case DataType::Resource:
            case DataType::Place:
            case DataType::Project:
            case DataType::Calendar:
            case DataType::PeriodValue:
            case DataType::Effort:
                DrawRowOfType(g, row, type, *c);
                break;
            default:
                break;
        }
    }
}

void CGANTT::DrawBottomAxis(BaseGraphics& g) {
    RectI client = GetPaintRect();
    float H = Table ? Table->GetLayoutHeaderHeight() * Table->GetTableScaleFactor() * Table->GetZoom() : 0;
    RectF r{0, static_cast<float>(client.Bottom) - H, static_cast<float>(client.Right), H};
    if (ElementInfoBandShown()) r.Y -= 20 * GetScreenScaleFactor();
    Data.AxisBackground.FillRect(g, static_cast<int>(r.X), static_cast<int>(r.Y), static_cast<int>(r.X + r.Width),
                                 static_cast<int>(r.Y + r.Height));
    CLine frame;
    frame.DrawRectF(g, r);
    int c = Data.CountAxisRows();
    int h = static_cast<int>(H);
    std::vector<int> used;
    for (int i = 0; i < CTimeScaleData::kRowCount; ++i)
        if (Data.Rows[i].Unit != 0) used.push_back(i);
    for (int i = 0; i < c; ++i) {
        RectF band{0, r.Y + static_cast<float>(i * h / c), r.Width, static_cast<float>(h / c)};
        DrawTimeAxis(g, used[static_cast<size_t>(c - 1 - i)], band);
    }
}

void CGANTT::DrawRowOfType(BaseGraphics& g, int row, int type, CBaseData& o) {
    switch (type) {
        case DataType::Task:
        case DataType::ProjectRegister:
            if (auto* t = dynamic_cast<CTask*>(&o)) {
                if (type == DataType::Task && (t->BarType == 5 || t->BarType == 6)) return;
                DrawTask(g, row, *t, false, 0, nullptr);
            }
            return;
        case DataType::Assignment:
            if (auto* a = dynamic_cast<CRes*>(&o)) DrawAssignment(g, row, *a, 0, true);
            return;
        case DataType::TaskPool:
            if (auto* p = dynamic_cast<CTaskPool*>(&o)) DrawTaskPoolRow(g, row, *p);
            return;
        case DataType::Resource:
            if (auto* p = dynamic_cast<CResourcePool*>(&o)) DrawResourcePoolRow(g, row, *p);
            return;
        case DataType::Place:
        case DataType::PlaceRegister:
            DrawPlaceRow(g, row, o);
            return;
        case DataType::Link:
            if (auto* l = dynamic_cast<CLink*>(&o)) {
                if (l->Pred) DrawTask(g, row, *l->Pred, false, 0, nullptr);
                if (l->Succ) DrawTask(g, row, *l->Succ, false, 0, nullptr);
                DrawLink(g, *l, nullptr, false, row);
            }
            return;
        case DataType::Project:
            if (auto* p = dynamic_cast<CProject*>(&o)) DrawProjectRow(g, row, *p);
            return;
        case DataType::TaskRegister:
            DrawTaskRegisterRow(g, row, o);
            return;
        case DataType::Calendar:
            if (auto* c = dynamic_cast<CCalendar*>(&o)) DrawCalendarExceptions(g, row, *c);
            return;
        case DataType::ResourceRegister:
            DrawResourceRegisterRow(g, row, o);
            return;
        case DataType::PeriodValue:
            if (auto* a = dynamic_cast<CActuals*>(&o)) DrawActuals(g, row, *a);
            return;
        case DataType::Effort:
            if (auto* e = dynamic_cast<CEffort*>(&o)) DrawEffort(g, row, *e, true, 0);
            return;
        case DataType::ProgressRow:
            // The two item kinds share the data type; their classes tell
            // them apart.
            if (auto* t = dynamic_cast<CTaskProgressItem*>(&o)) DrawTaskProgressItem(g, row, *t);
            else if (auto* r = dynamic_cast<CResProgressItem*>(&o)) DrawResProgressItem(g, row, *r);
            return;
        case DataType::SupplyPool:
            DrawSupplyPoolRow(g, row);
            return;
        case DataType::Supply:
            if (auto* s = dynamic_cast<CSupply*>(&o)) DrawSupply(g, row, *s);
            return;
        case DataType::WeekTask:
            if (auto* w = dynamic_cast<CWeekTask*>(&o)) DrawWeekTask(g, row, *w);
            return;
        default:
            return;
    }
}

void CGANTT::SerializeSettings(CVexoArchive& ar) {
    if (ar.IsLoading()) DragElement = nullptr;
    CTimeScale::SerializeSettings(ar);
    Data.Serialize(ar);
    if (ar.Above(142)) {
        int32_t step = SnapStep;
        ar.Io(step);
        SnapStep = step;
    }
    if (ar.IsLoading() && !ar.Above(177)) {
        static const std::pair<int, int> kOldSteps[] = {
            {86400, 28800}, {172800, 57600}, {604800, 144000}, {1209600, 288000}, {2592000, 576000}};
        for (auto [calendar, working] : kOldSteps)
            if (SnapStep == calendar) {
                SnapStep = working;
                break;
            }
    }
}

void CGANTT::FillSettingsTree() { SettingsItems.push_back(Data.SettingsTree()); }

}  // namespace lumora
