#include "views/matrix/MatrixOptions.h"

#include "model/options/VexoData.h"
#include "model/records/archive/VexoArchive.h"
#include "views/CommandTable.h"
#include "views/StyleDialogs.h"
#include "views/ViewGlobals.h"
#include "views/gantt/Gantt.h"

#include <memory>

namespace lumora {

CMatrixOptions::CMatrixOptions() {
    const CVexoData& o = Options();
    if (auto* defaults = dynamic_cast<CTimeTableData*>(o.MatrixTableData.Record.get()))
        static_cast<CTimeTableData&>(GraphData) = *defaults;
    LevelFields[0][1] = 207;
    LevelFields[0][2] = 75;
    LevelFields[1][1] = 208;
    LevelFields[1][2] = 76;
    HeaderFill = o.MatrixScaleFill;
    HeaderLine = o.MatrixScaleLine;
    HeaderText = o.MatrixScaleText;
    GridLine.Width = 1.0f;
    GridLine.Color = 0xFF000000u;
}

void CMatrixOptions::CopyOptions(const CMatrixOptions& s) {
    if (&s == this) return;
    GraphData.GraphFill = s.GraphData.GraphFill;
    static_cast<CTimeTableData&>(GraphData) = s.GraphData;
    LevelFields = s.LevelFields;
    StateMeasure = s.StateMeasure;
    ClickPercent = s.ClickPercent;
    ClickSet = s.ClickSet;
    Reserved1 = s.Reserved1;
    Reserved3 = s.Reserved3;
    HeaderText = s.HeaderText;
    HeaderFill = s.HeaderFill;
    HeaderLine = s.HeaderLine;
    GridLine = s.GridLine;
    CellText = s.CellText;
    ShowEmptyKeys = s.ShowEmptyKeys;
    StateColors4 = s.StateColors4;
    StateColors3 = s.StateColors3;
    LevelCount = s.LevelCount;
    ColumnOrder = s.ColumnOrder;
    // The copied fields belong to no button of this view yet.
    for (auto& f : GraphData.Fields) f->Button = nullptr;
    CurrentField = -1;
}

void CMatrixOptions::SerializeStoredLevels(CVexoArchive& ar) {
    for (int L = 0; L < kStoredLevels; ++L)
        for (int T = 0; T < kStoredTypes; ++T) ar.Io(LevelFields[static_cast<size_t>(L)][static_cast<size_t>(T)]);
}

void CMatrixOptions::SerializeStateInts(CVexoArchive& ar) {
    ar.Io(StateMeasure).Io(ClickPercent);
    for (int32_t& c : ClickSet) ar.Io(c);
    ar.Io(Reserved1);
    for (int32_t& r : Reserved3) ar.Io(r);
}

void CMatrixOptions::SerializeStyles(CVexoArchive& ar) {
    HeaderText.SerializeStyle(ar);
    HeaderFill.SerializeStyle(ar);
    HeaderLine.SerializeStyle(ar);
    GridLine.SerializeStyle(ar);
    CellText.SerializeStyle(ar);
}

int ToleranceItemOf(int seconds) {
    for (int k = 0; k < 9; ++k)
        if (kToleranceSeconds[k] == seconds) return k;
    return -1;
}

void SetSharedTolerance(CGANTT& chart, int seconds, int item) {
    chart.SnapStep = seconds;
    SelectRibbonItem(7000, item);
}

void SetSharedDecimals(CMatrixOptions& options, int n) {
    options.GraphData.DisplayMode = n;
    SelectRibbonItem(7003, n);
}

void StoreSharedDefaultStyles(const CGANTT& chart, const CMatrixOptions& options) {
    CVexoData& o = Options();
    if (!o.MatrixTableData.Record) o.MatrixTableData.Record = std::make_unique<CTimeTableData>();
    if (auto* defaults = dynamic_cast<CTimeTableData*>(o.MatrixTableData.Record.get())) *defaults = options.GraphData;
    o.MatrixFill = chart.BackgroundFill;
    o.MatrixScaleFill = chart.Data.AxisBackground;
    o.MatrixScaleLine = chart.Data.AxisFrameLine;
    o.MatrixScaleText = chart.Data.AxisText;
}

namespace {
// The caption of an options step.
constexpr int kOptionsStep = 718;

wxWindow* DialogParent(CGANTT& chart) { return chart.GetHandle() ? &chart : nullptr; }

CGraphField* CurrentOptionField(CMatrixOptions& o) {
    if (o.CurrentField < 0 || o.CurrentField >= o.GraphData.FieldCount()) return nullptr;
    return o.GraphData.GetField(o.CurrentField);
}

// A style edited on a copy: the copy's OK is the view's step.
template <class Style>
bool EditStyleInStep(CGANTT& chart, Style& style) {
    Style work = style;
    if (!EditStyleOrAsk(DialogParent(chart), work)) return false;
    chart.RecordUndo(kOptionsStep, [&] { style = work; });
    return true;
}
}  // namespace

void AddSharedOptionCommands(CCommandTable& t, CGANTT& chart, CMatrixOptions& options, std::function<void()> stale) {
    CGANTT* view = &chart;
    CMatrixOptions* record = &options;
    // A view that was never made a window (the picture view) has nothing
    // to repaint.
    auto redraw = [view] {
        if (view->GetHandle()) view->Redraw();
    };
    auto rebuild = [record, stale, redraw] {
        record->GraphData.Rebuild = 1;
        if (stale) stale();
        redraw();
    };
    auto enabled = [](CCmdUI& ui) { ui.Enabled = true; };
    // Each change of the view is one step; the stored defaults and the
    // further fill are the application's.
    auto step = [view](const std::function<void()>& change) { view->RecordUndo(kOptionsStep, change); };
    auto choice = [&](int id, int32_t& member, int value, bool content, bool checks) {
        int32_t* m = &member;
        t.On(id, [m, value, content, rebuild, redraw, step] {
            step([&] { *m = value; });
            if (content) rebuild();
            else redraw();
        }, checks ? std::function<void(CCmdUI&)>([m, value](CCmdUI& ui) { ui.Checked = *m == value; })
                  : std::function<void(CCmdUI&)>(enabled));
    };
    CGraphData& g = options.GraphData;
    for (int k = 0; k < 6; ++k) choice(32813 + k, g.PeriodUnit, 2 + k, true, false);
    for (int k = 0; k < 4; ++k) {
        t.On(32859 + k, [record, k, redraw, step] {
            step([&] { SetSharedDecimals(*record, k); });
            redraw();
        }, enabled);
        t.On(33452 + k, [record, k, redraw, step] {
            step([&] { SetSharedDecimals(*record, k); });
            redraw();
        }, [record, k](CCmdUI& ui) { ui.Checked = record->GraphData.DisplayMode == k; });
    }
    choice(32883, g.CumulativeMode, 0, true, false);
    choice(32879, g.CumulativeMode, 1, true, true);
    choice(32885, g.CumulativeMode, 2, true, true);
    t.On(32884, [record, redraw, step] {
        int32_t& mode = record->GraphData.LayoutMode;
        step([&] { mode = mode == 0 ? 1 : 0; });
        redraw();
    }, [record](CCmdUI& ui) { ui.Checked = record->GraphData.LayoutMode != 0; });
    for (int k = 0; k < 3; ++k) {
        choice(33244 + k, g.MatrixOption1, k, false, true);
        choice(33460 + k, g.MatrixOption1, k, false, true);
        choice(33247 + k, g.MatrixOption2, k, false, true);
        choice(33463 + k, g.MatrixOption2, k, false, true);
    }
    constexpr int kToleranceItems[9] = {33548, 33417, 33418, 33419, 33420, 33421, 33422, 33423, 33424};
    for (int k = 0; k < 9; ++k) {
        const int seconds = kToleranceSeconds[k];
        t.On(kToleranceItems[k], [view, seconds, k, redraw, step] {
            step([&] { SetSharedTolerance(*view, seconds, k); });
            redraw();
        }, [view, seconds](CCmdUI& ui) { ui.Checked = view->SnapStep == seconds; });
    }
    t.On(33540, [view, record] { StoreSharedDefaultStyles(*view, *record); }, enabled);
    t.On(33874, [view, redraw] {
        if (EditAreaStyle(view->GetHandle() ? view : nullptr, Options().MatrixScaleFill2)) redraw();
    }, enabled);
}


void TakeSharedDefaultStyles(CGANTT& chart, CMatrixOptions& options) {
    const CVexoData& o = Options();
    if (auto* defaults = dynamic_cast<CTimeTableData*>(o.MatrixTableData.Record.get()))
        static_cast<CTimeTableData&>(options.GraphData) = *defaults;
    for (auto& f : options.GraphData.Fields) f->Button = nullptr;
    chart.BackgroundFill = o.MatrixFill;
    chart.Data.AxisBackground = o.MatrixScaleFill;
    chart.Data.AxisFrameLine = o.MatrixScaleLine;
    chart.Data.AxisText = o.MatrixScaleText;
    options.HeaderFill = chart.Data.AxisBackground;
    options.HeaderLine = chart.Data.AxisFrameLine;
    options.HeaderText = chart.Data.AxisText;
}

bool EditSharedFieldColour(CGANTT& chart, CMatrixOptions& options) {
    if (!options.StateColors4 && !options.StateColors3) {
        CGraphField* f = CurrentOptionField(options);
        if (!f || !EditStyleInStep(chart, f->Fill)) return false;
        f->Fill.DeleteBrush();
        return true;
    }
    CVexoData& o = Options();
    Argb* colours[4] = {&o.MatrixColor1, &o.MatrixColor3, &o.MatrixColor2, &o.MatrixColor4};
    if (options.CurrentField < 0 || options.CurrentField > 3) return false;
    Argb& colour = *colours[options.CurrentField];
    CFill pick;
    pick.SetColor(colour);
    if (!EditStyleOrAsk(DialogParent(chart), pick)) return false;
    // A solid fill paints its second colour.
    colour = 0xFF000000u | (pick.Color2 & 0x00FFFFFFu);
    return true;
}

void AddOptionRecordCommands(CCommandTable& t, CGANTT& chart, CMatrixOptions& options, OptionRecordHooks hooks) {
    CGANTT* view = &chart;
    CMatrixOptions* o = &options;
    auto h = std::make_shared<const OptionRecordHooks>(std::move(hooks));
    // After a change: the cells built again where they depend on it, the
    // field buttons laid out where a field changed, then the repaint.
    auto after = [view, o, h](bool content, bool layout) {
        if (content) {
            o->GraphData.Rebuild = 1;
            if (h->Stale) h->Stale();
        }
        if (layout && h->Layout) h->Layout();
        if (view->GetHandle()) view->Redraw();
    };
    auto step = [view](const std::function<void()>& change) { view->RecordUndo(kOptionsStep, change); };
    auto enabled = [](CCmdUI& ui) { ui.Enabled = true; };
    auto choice = [&](int id, int32_t& member, int value, bool content) {
        int32_t* m = &member;
        t.On(id, [m, value, content, step, after] {
            step([&] { *m = value; });
            after(content, false);
        }, [m, value](CCmdUI& ui) { ui.Checked = *m == value; });
    };
    auto toggle = [&](int id, bool& member, bool content) {
        bool* m = &member;
        t.On(id, [m, content, step, after] {
            step([&] { *m = !*m; });
            after(content, false);
        }, [m](CCmdUI& ui) { ui.Checked = *m; });
    };
    for (int k = 0; k < 6; ++k)
        t.On(33426 + k, [o, k, step, after] {
            step([&] { o->StateMeasure = k; });
            SelectRibbonItem(7001, k);
            after(true, false);
        }, [o, k](CCmdUI& ui) { ui.Checked = o->StateMeasure == k; });
    for (int k = 0; k <= 10; ++k) choice(33434 + k, o->ClickPercent, 10 * k, false);
    for (int k = 0; k < 5; ++k) {
        int32_t* s = &o->ClickSet[static_cast<size_t>(k)];
        t.On(33446 + k, [s, step] { step([&] { *s = *s ? 0 : 1; }); }, [s](CCmdUI& ui) { ui.Checked = *s != 0; });
    }
    // The header's and the cells' styles.
    auto style = [&](int id, auto& member) {
        auto* m = &member;
        t.On(id, [view, m, after] {
            if (EditStyleInStep(*view, *m)) after(false, false);
        }, enabled);
    };
    style(33479, o->HeaderText);
    style(33480, o->HeaderLine);
    style(33481, o->HeaderFill);
    style(33482, o->GridLine);
    style(33483, o->CellText);
    toggle(33488, o->ShowEmptyKeys, true);
    toggle(33873, o->ShowProgressBars, true);
    // Four and three comparison colours are either or neither.
    auto colours = [&](int id, bool& member, bool& other) {
        bool *m = &member, *n = &other;
        t.On(id, [m, n, step, after] {
            step([&] {
                *m = !*m;
                if (*m) *n = false;
            });
            after(true, true);
        }, [m](CCmdUI& ui) { ui.Checked = *m; });
    };
    colours(33415, o->StateColors4, o->StateColors3);
    colours(34223, o->StateColors3, o->StateColors4);
    t.On(33490, [view, o, after] {
        if (EditSharedFieldColour(*view, *o)) after(false, true);
    }, enabled);
    const int orders[3] = {33492, 33493, 33747};
    for (int k = 0; k < 3; ++k) choice(orders[k], o->ColumnOrder, k, true);
    t.On(33486, [view, o, h, step, after] {
        if (h->FieldsChanging) h->FieldsChanging();
        step([&] { TakeSharedDefaultStyles(*view, *o); });
        after(true, true);
    }, enabled);
    // The current value field.
    auto fieldText = [&](int id, bool always) {
        t.On(id, [view, o, always, after] {
            CGraphField* f = CurrentOptionField(*o);
            if (!f) return;
            if (EditStyleInStep(*view, f->Text) || always) after(false, true);
        }, always ? std::function<void(CCmdUI&)>([o](CCmdUI& ui) { ui.Enabled = CurrentOptionField(*o) != nullptr; })
                  : std::function<void(CCmdUI&)>(enabled));
    };
    fieldText(33369, false);
    fieldText(33375, true);
    t.On(33143, [view, o, after] {
        CGraphField* f = CurrentOptionField(*o);
        if (!f) return;
        f->Fill.DeleteBrush();
        if (!EditStyleInStep(*view, f->Fill)) return;
        f->Fill.DeleteBrush();
        after(false, true);
    }, enabled);
    for (int up : {1, 0})
        t.On(up ? 33136 : 33137, [o, h, up, step, after] {
            CGraphData& g = o->GraphData;
            const int i = o->CurrentField;
            if (up ? !(i > 0 && i < g.FieldCount()) : !(i >= 0 && i < g.FieldCount() - 1)) return;
            // The index stays: it names the field that took its place.
            if (h->FieldsChanging) h->FieldsChanging();
            step([&] { up ? g.MoveFieldUp(i) : g.MoveFieldDown(i); });
            after(true, true);
        }, [o, up](CCmdUI& ui) {
            const int n = o->GraphData.FieldCount(), i = o->CurrentField;
            ui.Enabled = n > 1 && (up ? i > 0 : i < n - 1);
        });
    auto fieldFlag = [&](int id, int32_t CGraphField::*member, bool content) {
        t.On(id, [o, member, content, step, after] {
            if (CGraphField* f = CurrentOptionField(*o)) step([&] { f->*member = f->*member ? 0 : 1; });
            after(content, false);
        }, [o, member](CCmdUI& ui) {
            if (CGraphField* f = CurrentOptionField(*o)) ui.Checked = f->*member != 0;
        });
    };
    // Each switch changes what the cells hold.
    fieldFlag(33148, &CGraphField::Flag11, true);
    fieldFlag(33144, &CGraphField::Flag12, true);
    fieldFlag(33147, &CGraphField::Flag13, true);
    fieldFlag(33161, &CGraphField::Flag14, true);
    fieldFlag(33883, &CGraphField::Option, true);
    for (int k = 0; k < 3; ++k)
        t.On(33157 + k, [o, k, step, after] {
            CGraphField* f = CurrentOptionField(*o);
            if (!f) return;
            step([&] { f->Kind = k; });
            after(false, false);
        }, [o, k](CCmdUI& ui) {
            if (CGraphField* f = CurrentOptionField(*o)) ui.Checked = f->Kind == k;
        });
}

bool IsSharedRibbonControl(unsigned id) { return id == 7000 || id == 7001 || id == 7003 || id == 7004; }

void SyncSharedRibbon(const CGANTT& chart, const CMatrixOptions& options) {
    SelectRibbonItem(7001, options.StateMeasure);
    SelectRibbonItem(7003, options.GraphData.DisplayMode);
    const int index = ToleranceItemOf(chart.SnapStep);
    SelectRibbonItem(7000, index < 0 ? 0 : index);
}

bool TakeSharedRibbonControl(CGANTT& chart, CMatrixOptions& o, unsigned id) {
    int selected = -1;
    // The check box has no selection; its presence is what counts.
    if (!IsSharedRibbonControl(id) || !GetRibbonSelection(static_cast<int>(id), selected)) return false;
    chart.RecordUndo(kOptionsStep, [&] {
        if (id == 7004) o.StateColors4 = !o.StateColors4;
        else if (id == 7000 && selected >= 0 && selected < 9) chart.SnapStep = kToleranceSeconds[selected];
        else if (id == 7001) o.StateMeasure = selected;
        else if (id == 7003) o.GraphData.DisplayMode = selected;
    });
    return true;
}

void AddSharedRibbonControls(CCommandTable& t, CMatrixOptions& options) {
    CMatrixOptions* o = &options;
    for (int id : {7000, 7001, 7003}) t.On(id, [] {}, [](CCmdUI& ui) { ui.Enabled = true; });
    t.On(7004, [] {}, [o](CCmdUI& ui) { ui.Checked = o->StateColors4; });
}

void PutTextAlignment(CBaseData& record, const CGraphData& data) {
    record.SetProperty(L"TextAlignH", std::to_wstring(data.MatrixOption1));
    record.SetProperty(L"TextAlignV", std::to_wstring(data.MatrixOption2));
}

void TakeTextAlignment(const CBaseData& record, CGraphData& data) {
    auto read = [&record](const wchar_t* name) {
        std::wstring value;
        if (!record.FindProperty(name, value, true) || value.size() != 1) return 1;
        const int k = value[0] - L'0';
        return k >= 0 && k <= 2 ? k : 1;
    };
    data.MatrixOption1 = read(L"TextAlignH");
    data.MatrixOption2 = read(L"TextAlignV");
}

void SerializeStateFilters(CVexoArchive& ar, CGANTT& chart) {
    ar.Io(chart.Data.Finished).Io(chart.Data.Started).Io(chart.Data.NotStarted);
    int32_t tolerance = chart.SnapStep;
    ar.Io(tolerance);
    chart.SnapStep = tolerance;
}

}  // namespace lumora
