// One paint of the time table: background, the time axis or the Gantt
// layer, the rows' cells, the bottom axis band, the button strip, the
// printed legend and, for week tasks, the completion row.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "views/ViewGlobals.h"
#include "views/gantt/GanttSupport.h"
#include "platform/Text.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/TimeScaleData.h"
#include "views/timetable/TimeTable.h"

namespace lumora {

namespace {

constexpr CFieldDefBits kPercentBit = 1ULL << 15;
constexpr CFieldDefBits kSpanBit = 1ULL << 26;
constexpr CFieldDefBits kNoGroupSumBit = 1ULL << 49;
constexpr TimeValue kOpenEnd = 32535244799LL;

// The start of the restart period (year, half year, quarter, month) that
// holds a time; 0 for no restarts.
TimeValue RestartOf(int mode, TimeValue t) {
    switch (mode) {
        case 1: return TIME::StartOfYear(t);
        case 2: {
            const TimeValue year = TIME::StartOfYear(t);
            const TimeValue july = TIME::MakeTime(TIME::GetYear(t), 7, 1);
            return t >= july ? july : year;
        }
        case 3: return TIME::StartOfQuarter(t);
        case 4: return TIME::StartOfMonth(t);
        default: return 0;
    }
}

int AlignOf(int option) { return option <= 0 ? CText::Near : option >= 2 ? CText::Far : CText::Center; }

// The text style of a band: the field's, scaled and held to the band.
CText BandText(const CGraphField& f, const CTimeTableData& s, float bandHeight) {
    CText text = f.Text;
    text.SetSize(std::min(text.Size * GetScreenScaleFactor(), std::max(bandHeight, 1.0f)));
    text.Alignment = AlignOf(s.MatrixOption1);
    text.LineAlignment = AlignOf(s.MatrixOption2);
    text.FormatFlags |= StringFormat::NoWrap;
    text.Font.Reset();
    return text;
}

// The text in its cell; wider than the cell it is drawn smaller. Answers
// the size it was drawn in.
float DrawFitted(BaseGraphics& g, CText& text, const std::wstring& s, const RectF& cell) {
    if (s.empty() || cell.Width <= 0) return text.Size;
    const float width = MeasureStringWidth(text, g, s);
    if (width > cell.Width && width > 0) {
        const float kept = text.Size;
        text.SetSize(kept * cell.Width / width);
        text.Font.Reset();
        text.DrawString(g, s, cell);
        const float used = text.Size;
        text.SetSize(kept);
        text.Font.Reset();
        return used;
    }
    text.DrawString(g, s, cell);
    return text.Size;
}

}  // namespace

int CTimeTable::Decimals() const { return std::clamp(Settings.DisplayMode, 0, 3); }

std::wstring CTimeTable::CellText(double value, bool percent) const {
    std::wstring text;
    if (percent) {
        if (Options().HideNullValues && value == 0) return text;
        text = Format(L"%.*f", Decimals(), value);
        if (!MachineText) text += L" %";
        return text;
    }
    CNumber(value).Format(text, Decimals());
    return text;
}

bool CTimeTable::ShownByProgress(CBaseData& element) {
    auto* task = dynamic_cast<CTask*>(&element);
    if (!task) return true;
    const bool started = task->ReadAct().Start != 0, finished = task->ReadAct().Finish != 0;
    if (finished && !started) return Data.NotStarted && Data.Finished;
    if (finished) return Data.Finished != 0;
    if (started) return Data.Started != 0;
    return Data.NotStarted != 0;
}

void CTimeTable::DrawBand(BaseGraphics& g, int row, int band, float top, float height, CGraphField& f,
                          CBaseData& element, std::wstring* line, const std::wstring& separator, bool lastField,
                          bool onlyField) {
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    const float right = static_cast<float>(GetPaintRect().Right);
    CFieldDef def;
    if (CBaseArray* fields = FieldArray(); fields && f.FieldNo > 0 && f.FieldNo < fields->GetFieldCount())
        fields->GetFieldDef(f.FieldNo, &def);
    else
        def.Flags = 0;
    const bool percent = (def.Flags & kPercentBit) != 0;
    bool span = (def.Flags & kSpanBit) != 0;
    const bool cumulative = Settings.CumulativeMode != 0;
    CText text = BandText(f, Settings, height);
    auto* weekTask = type == DataType::WeekTask ? dynamic_cast<CWeekTask*>(&element) : nullptr;
    // A week task's days are its own working intervals.
    const CWorkWeek* week = weekTask ? WeekOfRow(row) : nullptr;
    CPeriodList periods;
    BuildTimeValues(periods, UnitOfField(f), GetRangeStart(), GetRangeEnd(), 0, week);
    const int n = periods.GetSize();

    // Dated actuals of the field under the cells.
    if (Settings.MatrixSwitch) {
        const std::vector<CActuals*>* actuals = nullptr;
        CFill bar;
        if (auto* task = dynamic_cast<CTask*>(&element)) {
            actuals = &task->ActualsList;
            bar = task->Extra().Bar;
        } else if (weekTask) {
            actuals = &weekTask->CActualsList;
            bar = weekTask->Bar;
        }
        if (actuals) {
            bar.Opacity *= 0.5f;
            bar.DeleteBrush();
            for (CActuals* a : *actuals) {
                if (!a || a->Field != f.FieldNo) continue;
                const float x1 = TimeToX(std::min(a->ActStartDate, a->ActFinishDate));
                const float x2 = TimeToX(std::max(a->ActStartDate, a->ActFinishDate));
                if (x1 == x2) {
                    bar.Outline.DrawLine(g, x1, top, x1, top + height);
                    continue;
                }
                const RectF r{x1, top, x2 - x1, height};
                bar.FillRectF(g, r);
                bar.Outline.DrawRectF(g, r);
            }
        }
    }

    // The values of the periods.
    const bool hasFormula = [&] {
        CBaseArray* owner = element.GetFieldArrayOwner();
        return cumulative && owner && owner->HasFieldText(f.FieldNo);
    }();
    std::vector<double> values(static_cast<size_t>(std::max(n - 1, 0)), 0.0);
    double running = 0, lowest = 0, highest = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const TimeValue from = span && cumulative ? periods[0].Start : periods[k].Start;
        const TimeValue to = periods[k].Finish;
        double v = 0;
        if (hasFormula) {
            // A running formula value over the span up to the period.
            TimeValue begin = periods[0].Start;
            if (const TimeValue restart = RestartOf(Settings.ValuesMode, to); restart != 0) begin = restart;
            v = GetPeriodValue(f.FieldNo, element, begin, to);
            span = true;
        } else {
            v = GetPeriodValue(f.FieldNo, element, from, to);
        }
        if (v == NoValue) v = 0;
        if ((Settings.ValueFlags & 1) && v < 0) v = 0;
        values[static_cast<size_t>(k)] = v;
        running = cumulative && !span ? running + v : v;
        lowest = std::min(lowest, running);
        highest = std::max(highest, running);
    }

    // The cells. Their borders go out as one path: a pen per band, not two
    // per cell.
    GraphicsPath borders;
    double shown = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const CPeriodItem& p = periods[k];
        const float x1 = TimeToX(p.Start), x2 = TimeToX(p.Finish);
        const RectF cell{x1 + 2, top, x2 - x1 - 2, height};
        double stored = values[static_cast<size_t>(k)];
        CActuals* mark = nullptr;
        if (weekTask && f.FieldNo == 102) {
            mark = weekTask->FindPeriod(p.Start, p.Finish, 102, false);
            if (stored == 2.0) stored = 0;
        }
        double value = percent ? stored * 100 : stored;
        if (Settings.ValuesMode >= 1 && Settings.ValuesMode <= 4 && RestartOf(Settings.ValuesMode, p.Start) == p.Start)
            shown = 0;
        if (cumulative && !span) {
            value += percent ? shown * 100 : shown;
            shown += stored;
        }
        borders.MoveTo(x1, top);
        borders.AddLine(x1, top, x1, top + height);
        if (k + 2 == n) {
            borders.MoveTo(x2, top);
            borders.AddLine(x2, top, x2, top + height);
        }
        CFill fill = f.Fill;
        fill.DeleteBrush();
        bool marked = false;
        if (f.OverLoads && (type == DataType::Resource || type == DataType::Assignment)) {
            CResourcePool* resource = dynamic_cast<CResourcePool*>(&element);
            if (!resource)
                if (auto* a = dynamic_cast<CRes*>(&element)) resource = a->Resource;
            if (resource) {
                double out = 0;
                const double load = resource->CalcPeriodValue(163, out, p.Start, p.Finish, nullptr, nullptr);
                const CBar& style = load > 0.001    ? Options().OverLoadBar
                                    : load < -0.001 ? Options().UnderLoadBar
                                                    : Options().NoLoadBar;
                fill = style;
                fill.DeleteBrush();
            }
        }
        if (f.OnSchedule && weekTask) {
            if (stored > 0) {
                fill.SetColor(0xFF00B050u);
            } else if (mark) {
                fill.SetColor(0xFFFFC000u);
            } else {
                bool overlaps = false;
                weekTask->GetOverlap(p.Start, p.Finish, nullptr, &overlaps);
                if (overlaps) {
                    fill.SetColor(0xFFE0E0E0u);
                    marked = true;
                }
            }
        }
        if (ValueShading && highest != lowest) {
            fill.Opacity *= static_cast<float>(std::max(value, 0.0) / (highest - lowest));
            fill.DeleteBrush();
        }
        std::wstring s;
        if (value != 0 || marked) {
            fill.FillRectF(g, cell);
            fill.Outline.DrawRectF(g, cell);
            if (!(weekTask && (f.FieldNo == 17 || f.FieldNo == 18)) && value != 0) {
                s = CellText(value, percent);
                DrawFitted(g, text, s, cell);
            }
        }
        if (line) *line += separator + s;
        // A comment of the period's own actual: a red corner.
        const CActuals* commented = nullptr;
        if (auto* task = dynamic_cast<CTask*>(&element)) {
            for (CActuals* a : task->ActualsList)
                if (a && a->Field == f.FieldNo && a->ActStartDate == p.Start &&
                    (a->ActFinishDate == p.Finish || a->ActFinishDate == p.Finish - 1))
                    commented = a;
        } else if (weekTask) {
            commented = weekTask->FindPeriod(p.Start, p.Finish, f.FieldNo, false);
        }
        if (commented && !commented->ActMemo.empty()) {
            const float side = height * 0.5f * (Table ? Table->GetPartZoom() : 1.0f);
            g.FillPolygon(BrushSpec::SolidOf(0xFFFF0000u), {{x2, top}, {x2 - side, top}, {x2, top + side}});
        }
        Cells.push_back(DrawnCell{row, band, f.FieldNo, p.Start, p.Finish, cell, value, s, false, fill.Color1, fill.Color2});
    }

    if (!borders.IsEmpty()) g.DrawPath(GetPen(Settings.Line), borders);

    // The line over the band; the last field of several gets a black one.
    CLine over = Settings.Line;
    if (lastField && !onlyField) {
        over = CLine();
        over.Color = 0xFF000000u;
        over.Width = 1.0f;
    }
    over.DrawLine(g, 0, top, right, top);
    if (row == LastRow && lastField) over.DrawLine(g, 0, top + height, right, top + height);
}

void CTimeTable::DrawDataRow(BaseGraphics& g, int row, std::vector<std::wstring>* lines, const std::wstring& separator) {
    if (!Table || row < 0 || row >= Table->GetRowCount()) return;
    CBaseData* element = Table->GetRowObject(row);
    if (!element) return;
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    float top = 0, height = 0;
    GetRowPosition(row, top, height);
    const float right = static_cast<float>(GetPaintRect().Right);
    if ((Data.DisplayFlags & TimeScaleFlag::RowBackgrounds) && Table->IsDataRow(row)) {
        CFill fill = element->Fill();
        if (Table->GetRowFill(row, fill)) fill.FillRectF(g, RectF{0, top, right, height});
    }
    if (type == DataType::Task && !ShownByProgress(*element)) return;
    const int shownCount = ShownFieldCount();
    if (shownCount == 0) return;
    const float band = height / static_cast<float>(shownCount);
    const int count = Settings.FieldCount();
    int k = 0;
    for (int i = count - 1; i >= 0; --i) {
        CGraphField& f = *Settings.Fields[static_cast<size_t>(i)];
        if (!f.Flag11) continue;
        std::wstring line;
        DrawBand(g, row, k, top + static_cast<float>(k) * band, band, f, *element, lines ? &line : nullptr, separator,
                 i == count - 1, count == 1);
        if (lines) lines->push_back(line);
        ++k;
    }
}

void CTimeTable::DrawGroupRow(BaseGraphics& g, int row, int unit, std::vector<std::wstring>* lines,
                              const std::wstring& separator) {
    if (!Table || row < 0 || row >= Table->GetRowCount()) return;
    float top = 0, height = 0;
    GetRowPosition(row, top, height);
    const float right = static_cast<float>(GetPaintRect().Right);
    if (Data.DisplayFlags & TimeScaleFlag::RowBackgrounds) {
        CFill fill;
        if (Table->GetRowFill(row, fill)) fill.FillRectF(g, RectF{0, top, right, height});
    }
    const int shownCount = ShownFieldCount();
    if (shownCount == 0) return;
    const float bandHeight = height / static_cast<float>(shownCount);
    CBaseArray* fields = FieldArray();
    int k = 0;
    for (int i = Settings.FieldCount() - 1; i >= 0; --i) {
        CGraphField& f = *Settings.Fields[static_cast<size_t>(i)];
        if (!f.Flag11) continue;
        // A field left out of group sums keeps its band, empty, so that the
        // bands of group and data rows line up.
        const int band = k++;
        CFieldDef def;
        const bool known = fields && f.FieldNo > 0 && f.FieldNo < fields->GetFieldCount();
        if (known) fields->GetFieldDef(f.FieldNo, &def);
        else def.Flags = 0;
        if (def.Flags & kNoGroupSumBit) {
            if (lines) lines->push_back(std::wstring());
            continue;
        }
        const bool percent = (def.Flags & kPercentBit) != 0;
        const float bandTop = top + static_cast<float>(band) * bandHeight;
        CText text = BandText(f, Settings, bandHeight);
        BuildTimeValues(Periods, unit, GetRangeStart(), GetRangeEnd());
        const int n = Periods.GetSize();
        if (known && bandHeight > 0) {
            double lo = Settings.ValueMin, hi = Settings.ValueMax;
            CalcRowPeriodValues(Periods, row, Settings, f.FieldNo, lo, hi, -1, true, &f);
            Settings.ValueMin = lo;
            Settings.ValueMax = hi;
        }
        std::wstring line;
        for (int p = 0; p + 1 < n && bandHeight > 0; ++p) {
            const float x1 = TimeToX(Periods[p].Start), x2 = TimeToX(Periods[p + 1].Start);
            const RectF cell{x1, bandTop, x2 - x1, bandHeight};
            double value = known ? Periods[p].ShownValue() : 0;
            if (value == NoValue) value = 0;
            if (percent) value *= 100;
            std::wstring s;
            if (value != 0) {
                CFill fill = f.Fill;
                fill.DeleteBrush();
                fill.FillRectF(g, cell);
                fill.Outline.DrawRectF(g, cell);
                s = CellText(value, percent);
                // A text too wide leaves the band's size smaller for the
                // cells after it.
                if (!s.empty() && cell.Width > 0) {
                    const float width = MeasureStringWidth(text, g, s);
                    if (width > cell.Width && width > 0) {
                        text.SetSize(text.Size * cell.Width / width);
                        text.Font.Reset();
                    }
                    text.DrawString(g, s, cell);
                }
            }
            line += separator + s;
            Cells.push_back(DrawnCell{row, band, f.FieldNo, Periods[p].Start, Periods[p].Finish, cell, value, s, true,
                                     f.Fill.Color1, f.Fill.Color2});
        }
        if (lines) lines->push_back(line);
    }
}

void CTimeTable::DrawCompletionRow(BaseGraphics& g) {
    CGraphField* field = nullptr;
    for (auto& f : Settings.Fields)
        if (f->FieldNo == 119) {
            field = f.get();
            break;
        }
    if (!field || !Table) return;
    const float s = GetScreenScaleFactor();
    RectF chart;
    GetChartRect(chart);
    const float h = 16 * s;
    const float top = chart.Y + chart.Height - h;
    CFieldDef def;
    def.Flags = 0;
    if (CBaseArray* fields = FieldArray(); fields && 119 < fields->GetFieldCount()) fields->GetFieldDef(119, &def);
    const bool percent = (def.Flags & 0x8000) != 0;
    const bool fromFirst = (def.Flags & 0x04000000) != 0;
    CText text = BandText(*field, Settings, h);
    CFill fill = field->Fill;
    fill.DeleteBrush();
    CPeriodList weeks;
    BuildTimeValues(weeks, 6, GetRangeStart(), GetRangeEnd());
    double earlier = 0;
    for (int i = 0; i + 1 < weeks.GetSize(); ++i) {
        const TimeValue from = Settings.CumulativeMode && fromFirst ? weeks[0].Start : weeks[i].Start;
        int done = 0, open = 0;
        for (int r = 0; r < Table->GetRowCount(); ++r) {
            auto* wt = dynamic_cast<CWeekTask*>(Table->GetRowObject(r));
            if (!wt || wt->GetFieldValue(12) == 1) continue;
            for (CActuals* a : wt->CActualsList) {
                if (!a || a->Field != 102 || a->ActStartDate != from || a->ActFinishDate != weeks[i].Finish) continue;
                const double v = a->Value.GetValue();
                if (v == NoValue || v == 0) ++open;
                else ++done;
            }
        }
        double value = done + open ? static_cast<double>(done) / (done + open) : 0;
        if (percent) value *= 100;
        if (Settings.CumulativeMode && !fromFirst) {
            value += earlier;
            earlier = value;
        }
        const float x1 = TimeToX(weeks[i].Start) + 2, x2 = TimeToX(weeks[i].Finish);
        const RectF cell{x1, top, x2 - x1, h};
        fill.FillRectF(g, cell);
        if (value != 0) DrawFitted(g, text, CellText(value, percent), cell);
    }
}

void CTimeTable::DrawLegend(BaseGraphics& g, float stripTop) {
    const float s = GetScreenScaleFactor();
    const float y = stripTop + 4 * s;
    float x = 110 * s + static_cast<float>(LegendIndent);
    CBaseArray* fields = FieldArray();
    for (auto& fp : Settings.Fields) {
        CGraphField& f = *fp;
        const RectF swatch{x - 20 * s, y, 18 * s, 10 * s};
        CFill fill = f.Fill;
        fill.DeleteBrush();
        fill.FillRectF(g, swatch);
        fill.Outline.DrawRectF(g, swatch);
        std::wstring name;
        if (fields && f.FieldNo > 0 && f.FieldNo < fields->GetFieldCount()) fields->GetFieldName(f.FieldNo, name);
        const std::wstring label = FieldCaption(name, UnitLabel(UnitOfField(f)));
        CText text = f.Text;
        text.StyleBits = f.Flag11 ? (text.StyleBits | 4) : (text.StyleBits & ~4);
        text.Font.Reset();
        text.DrawStringAt(g, PointF{x, y}, label);
        LegendLabels.push_back(label);
        x += 100 * s;
    }
}

void CTimeTable::Draw(BaseGraphics& g) {
    Cells.clear();
    LegendLabels.clear();
    if (Settings.PendingRefresh) {
        Settings.PendingRefresh = 0;
        UpdateButtonFaces();
        LayoutFieldButtons();
    }
    const RectI client = GetPaintRect();
    const float right = static_cast<float>(client.Right);
    FillRectSolid(g, RectF{0, 0, right, static_cast<float>(client.Bottom)}, 0xFFFFFFFFu);
    const bool white = BackgroundFill.Kind == 3 && BackgroundFill.Color1 == 0xFFFFFFFFu &&
                       BackgroundFill.Color2 == 0xFFFFFFFFu;
    if (EraseBackground && !white) BackgroundFill.FillRect(g, client.Left, client.Top, client.Right, client.Bottom);
    DocumentStart = kOpenEnd;
    DocumentFinish = 0;
    if (CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument()) doc->GetTimeRange(DocumentStart, DocumentFinish);
    IViewHost* view = GetView();
    const int printMode = view ? view->GetPrintMode() : 0;
    try {
        const uint32_t flags = Data.DisplayFlags;
        if (Settings.LayoutMode == 1) {
            EraseBackground = false;
            CGANTT::Draw(g);
            EraseBackground = true;
        } else {
            Data.DisplayFlags &= ~(TimeScaleFlag::ProgressLine | TimeScaleFlag::TargetProgressLine);
            CTimeScale::Draw(g);
            Data.DisplayFlags = flags;
            if (CProject* p = GetCurrentProject()) {
                if (flags & TimeScaleFlag::ProgressLine)
                    DrawProgressLine(g, p->StatusTime, Options().ProgressLine, false, false);
                if (flags & TimeScaleFlag::TargetProgressLine)
                    DrawTargetProgressLine(g, p->StatusTime, Options().TgtProgressLine, false, false);
            }
        }
        // The rows in the window, or the part's own range.
        const int rowCount = Table ? Table->GetRowCount() : 0;
        int first = Table ? std::max(0, Table->GetFirstVisibleRow()) : 0;
        int last = std::min(first + (Table ? Table->CalcPageRows() : 0) + 1, rowCount);
        if (ViewPart) {
            int a = -1, b = -1;
            ViewPart->GetRepaintRange(a, b);
            if (a >= 0 && b >= 0) {
                first = std::min(a, rowCount);
                last = std::min(b, rowCount);
            }
        }
        FirstDrawnRow = first;
        LastDrawnRow = last - 1;
        LastRow = last - 1;
        for (int i = first; i < last; ++i) {
            if (Table->IsDataRow(i)) DrawDataRow(g, i, nullptr, L";");
            else if (Table->GetRowChildren(i)) DrawGroupRow(g, i, Settings.PeriodUnit, nullptr, L";");
        }
        if (Settings.LayoutMode == 2) {
            EraseBackground = false;
            const uint32_t kept = Data.DisplayFlags;
            Data.DisplayFlags &= ~TimeScaleFlag::RowBackgrounds;
            CGANTT::Draw(g);
            Data.DisplayFlags = kept;
            EraseBackground = true;
        } else if (flags & TimeScaleFlag::BottomAxis) {
            DrawBottomAxis(g);
        }
        RectF band;
        GetLegendBandRect(band);
        if (band.Height > 0) {
            DrawColourLegend(g, band, false);
            if (printMode != 0) DrawLegend(g, band.Y);
        }
        if (ViewPart && ViewPart->GetDataType() == DataType::WeekTask) DrawCompletionRow(g);
    } catch (const std::exception&) {
        // A list index gone astray ends the paint; the next one starts over.
    }
}

}  // namespace lumora
