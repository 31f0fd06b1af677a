// The frame's commands on the drawing styles of the options that new views
// start from: each opens the style's own dialog, and the views follow on
// OK. The time-scale settings of one chart go to every view here too.
#include <exception>
#include <functional>
#include <vector>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/records/Styles.h"
#include "ui/frame/FrameView.h"
#include "ui/frame/MainFrame.h"
#include "views/CommandIds.h"
#include "views/StyleDialogs.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridTable.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"
#include "views/timescale/TimeTableData.h"
#include "views/viewpart/VexoViewPart.h"
#include "views/docview/VexoView.h"

namespace lumora {

namespace {

using StyleOf = std::function<CDrawing*()>;

// A style of one of the options' view records; null while the record is
// not installed.
template <class Record, class Style>
StyleOf InRecord(CVexoData::RecordSlot CVexoData::*slot, Style Record::*member) {
    return [slot, member]() -> CDrawing* {
        auto* record = dynamic_cast<Record*>((Options().*slot).Record.get());
        return record ? &(record->*member) : nullptr;
    };
}

template <class Style>
StyleOf OptionStyle(Style COptionValues::*member) {
    return [member]() -> CDrawing* { return &(Options().*member); };
}

StyleOf LayoutStyle(int field) {
    return [field]() -> CDrawing* {
        auto* layout = dynamic_cast<CGridLayout*>(Options().DefaultGridLayout.Record.get());
        return layout ? layout->GetSettingStyle(field) : nullptr;
    };
}

// A default style of the options, by command; `Repaint` marks those after
// which the whole window is painted again.
struct DefaultStyle {
    int Command;
    StyleOf Style;
    bool Repaint;
};

const std::vector<DefaultStyle>& DefaultStyles() {
    using D = CVexoData;
    using T = CTimeTableData;
    using S = CTimeScaleData;
    static const std::vector<DefaultStyle> rows = {
        {33298, LayoutStyle(10), false},
        {33299, LayoutStyle(11), false},
        {33300, LayoutStyle(12), false},
        {33301, OptionStyle(&COptionValues::DefaultFill11), false},
        {33304, InRecord(&D::ChartTimeScale, &S::AxisText), false},
        {33305, InRecord(&D::ChartTimeScale, &S::AxisFrameLine), false},
        {33306, InRecord(&D::ChartTimeScale, &S::AxisBackground), false},
        {33307, OptionStyle(&COptionValues::ChartFill), false},
        {33367, InRecord(&D::GraphData, &T::Line), false},
        {33368, InRecord(&D::GraphData, &T::Line), false},
        {33363, InRecord(&D::TimeTableData, &T::Line), false},
        {33364, InRecord(&D::TimeTableData, &T::Text), false},
        {33409, OptionStyle(&COptionValues::FormFill), false},
        {33410, InRecord(&D::FormTimeScale, &S::LegendBackground), false},
        {33479, OptionStyle(&COptionValues::MatrixScaleText), true},
        {33480, OptionStyle(&COptionValues::MatrixScaleLine), true},
        {33481, OptionStyle(&COptionValues::MatrixScaleFill), true},
        {33482, InRecord(&D::MatrixTableData, &T::Line), true},
        {33483, InRecord(&D::MatrixTableData, &T::Text), true},
        {33484, OptionStyle(&COptionValues::MatrixFill), false},
        {33485, OptionStyle(&COptionValues::MatrixScaleFill2), false},
        {33549, OptionStyle(&COptionValues::BudgetScaleText), false},
        {33550, OptionStyle(&COptionValues::BudgetScaleLine), false},
        {33552, InRecord(&D::BudgetTableData, &T::Line), false},
        {33553, InRecord(&D::BudgetTableData, &T::Text), false},
        // Option field 44: the bands of every second period.
        {33554, OptionStyle(&COptionValues::PeriodBandFill), false},
    };
    return rows;
}

}  // namespace

CDrawing* CMainFrame::DefaultStyleOf(int command) {
    for (const DefaultStyle& s : DefaultStyles())
        if (s.Command == command) return s.Style();
    return nullptr;
}

bool CMainFrame::EditOptionsStyle(CDrawing& style) {
    return EditStyleOrAsk(this, style);
}

void CMainFrame::RelayoutViews() {
    TellViews(ChangeKind::ViewSettings, true);
    LayoutTabRow();
}

void CMainFrame::SetupDefaultStyleCommands() {
    CCommandTable& t = m_frameCommands;
    for (const DefaultStyle& s : DefaultStyles()) {
        const int command = s.Command;
        const bool repaint = s.Repaint;
        t.On(command, [this, command, repaint] {
            CDrawing* style = DefaultStyleOf(command);
            if (!style || !EditOptionsStyle(*style)) return;
            if (repaint) {
                RelayoutViews();
                Refresh();
            }
        });
    }
    // The drop-down that lists them.
    t.On(Cmd::DefaultStyles, [] {}, [](CCmdUI& ui) { ui.Enabled = true; });
    // The background of element names, then the text style of the views.
    t.On(33278, [this] {
        CFill& fill = Options().ElementNameFill;
        CFill copy = fill;
        if (!EditOptionsStyle(copy)) return;
        fill.DeleteBrush();
        fill = copy;
        fill.DeleteBrush();
        RelayoutViews();
    });
    t.On(33856, [this] {
        if (EditOptionsStyle(Options().ElementNameFont)) RelayoutViews();
    });
}

void CMainFrame::ApplyTimeScaleToAllViews(const CBaseData& source) {
    CVexoDoc* doc = GetActiveDocument();
    const auto* given = dynamic_cast<const CTimeScaleData*>(&source);
    auto* shown = dynamic_cast<CVexoView*>(m_client);
    if (!doc || !given || !shown) return;
    // The chart's own settings are among those written over.
    const CTimeScaleData data(*given);
    try {
        // A view not yet on screen gets its window, so that its charts take
        // the settings too.
        for (size_t k = 0; k < doc->Views.size(); ++k) {
            if (WindowOf(doc->Views[k].get())) continue;
            auto* made = dynamic_cast<IFrameView*>(MakeViewWindow(*doc, static_cast<int>(k)));
            if (made && k < m_views.size()) m_views[k] = made;
        }
        CEditCommit step(doc);
        shown->DeclareViewStep(step);
        for (auto& entry : doc->Views) {
            auto* view = dynamic_cast<CVexoView*>(WindowOf(entry.get()));
            if (!view) continue;
            for (int i = 0; i < CVexoView::kMaxParts; ++i) {
                CVexoViewPart* part = view->GetViewPart(i);
                if (!part) continue;
                for (CTimeScale* chart : part->TimeWindows())
                    if (CTimeScaleData* target = chart->GetTimeScaleData()) {
                        *target = data;
                        if (chart->GetHandle()) chart->Invalidate();
                    }
            }
        }
        shown->PushViewStep(step);
    } catch (const std::exception&) {
        // A view that cannot take them keeps its own; the others have.
    }
    RefreshAfterChange(0, nullptr, 0);
}

}  // namespace lumora
