// The colour legend of the element-info band: a swatch and a label for
// every colour the bars take under the colour mode, then the bar kinds the
// chart draws, each label underlined while its kind is shown.
#include <algorithm>

#include <wx/dcmemory.h>

#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/CommandTable.h"
#include "views/MenuModel.h"
#include "views/ViewGlobals.h"
#include "views/gantt/Gantt.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/ChartOptions.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

bool IsTaskField(int type) {
    return type == DataType::Task || type == DataType::TaskPool || type == DataType::Place ||
           type == DataType::Project || type == DataType::TaskRegister;
}

constexpr int kLegendMenu = 446, kLevelLegendMenu = 434;

bool IsAssignmentField(int type) {
    return type == DataType::Assignment || type == DataType::Resource || type == DataType::ResourceRegister;
}

}  // namespace

std::vector<CGANTT::LegendEntry> CGANTT::ColourLegendEntries() {
    std::vector<LegendEntry> out;
    const int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    const int layout = Data.SecondTextValue1;
    auto listLabel = [&](const std::wstring& code, const std::wstring& name) {
        if (layout == 1) return code;
        if (layout == 3) return code + L" " + name;
        return name;
    };
    const int mode = Data.LegendMode;
    if (doc && mode == 6 && type != DataType::Assignment && type != DataType::Resource) {
        CPlaceArray& places = doc->GetPlaceArray();
        for (CBaseHier* h = places.FirstRoot; h; h = h->GetNextInOutline()) {
            auto* p = dynamic_cast<CPlace*>(h);
            if (p && !p->HasChildren()) out.push_back({p->Bar, listLabel(p->Code, p->Name), LegendEntry::List, false});
        }
        return out;
    }
    if (doc && mode == 5 && IsTaskField(type) && doc->TaskPools().GetSize() > 0) {
        for (CBaseHier* h = doc->TaskPools().FirstRoot; h; h = h->GetNextInOutline())
            if (auto* p = dynamic_cast<CTaskPool*>(h))
                out.push_back({p->Bar, listLabel(p->Code, p->Name), LegendEntry::List, false});
        return out;
    }
    if (doc && mode == 5 && IsAssignmentField(type) && doc->ResourcePools().GetSize() > 0) {
        for (CBaseHier* h = doc->ResourcePools().FirstRoot; h; h = h->GetNextInOutline())
            if (auto* r = dynamic_cast<CResourcePool*>(h))
                out.push_back({r->Bar, listLabel(r->Code, r->Name), LegendEntry::List, false});
        return out;
    }
    CChartOptions& o = ChartOptions();
    CProject* first = doc ? ProjectAt(doc, -1) : nullptr;
    auto entry = [](const CBar& style, std::wstring label, int kind, bool on, int position, CBar* fill) {
        LegendEntry e{style, std::move(label), kind, on};
        e.Position = position;
        e.Fill = fill;
        return e;
    };
    switch (mode) {
        case 0:
            out.push_back(entry(first ? first->DefaultTask.Extra().Bar : o.PlannedBar, LoadResString(702),
                                LegendEntry::Underlined, Data.MainBarsShown(), BarLayer::Main, nullptr));
            break;
        case 1: {
            CProject* top = doc && doc->MasterProject ? doc->MasterProject : first;
            int deepest = 0;
            for (int i = 0; doc; ++i) {
                CProject* p = ProjectAt(doc, i);
                if (!p) break;
                for (int k = 0; k < p->Tasks.GetSize(); ++k)
                    if (CTask* t = p->Tasks.GetTask(k)) deepest = std::max(deepest, t->Level);
            }
            deepest = std::min(deepest, CProject::kBarPositions - 1);
            for (int i = 0; top && i <= deepest; ++i) {
                LegendEntry e{top->Bars[static_cast<size_t>(i)], Format(LoadResString(104), i + 1), LegendEntry::Plain,
                              false};
                e.Level = i;
                out.push_back(std::move(e));
            }
            break;
        }
        case 2: {
            CBar swatch;
            swatch.Kind = 3;
            for (auto [colour, label] : {std::pair{&o.ChartColor1, 105}, std::pair{&o.ChartColor2, 129},
                                         std::pair{&o.ChartColor3, 130}}) {
                swatch.SetColor(*colour);
                LegendEntry e = entry(swatch, LoadResString(label), LegendEntry::Plain, false, BarLayer::Main, nullptr);
                e.Colour = colour;
                out.push_back(std::move(e));
            }
            out.push_back(entry(o.DefaultBar1, LoadResString(708), LegendEntry::Plain, false, BarLayer::Main,
                                &o.DefaultBar1));
            break;
        }
        case 3:
            out.push_back(entry(o.CriticalBar, LoadResString(709), LegendEntry::Plain, false, BarLayer::Main,
                                &o.CriticalBar));
            out.push_back(entry(o.NonCriticalBar, LoadResString(710), LegendEntry::Plain, false, BarLayer::Main,
                                &o.NonCriticalBar));
            break;
        default: break;
    }
    // The table's 711, 712 and 111 name field groups; the legend takes the
    // captions of the target, actual and remaining blocks.
    out.push_back(entry(o.TargetBar, LoadResString(114), LegendEntry::Underlined, Data.IsLayerShown(BarLayer::Target),
                        BarLayer::Target, &o.TargetBar));
    out.push_back(entry(o.ActualBar, LoadResString(112), LegendEntry::Underlined,
                        Data.IsLayerShown(BarLayer::Progress), BarLayer::Progress, &o.ActualBar));
    out.push_back(entry(o.RemainingBar, LoadResString(113), LegendEntry::Underlined,
                        Data.IsLayerShown(BarLayer::Remaining), BarLayer::Remaining, &o.RemainingBar));
    out.push_back(entry(o.FloatBar, LoadResString(Data.ToggleOption ? 166 : 165), LegendEntry::Underlined,
                        Data.IsLayerShown(BarLayer::Float), BarLayer::Float, &o.FloatBar));
    if (type == DataType::Task || type == DataType::TaskPool || type == DataType::Project)
        out.push_back(entry(o.AlarmBar, LoadResString(455), LegendEntry::Underlined, Data.IsLayerShown(BarLayer::Alarm),
                            BarLayer::Alarm, &o.AlarmBar));
    if (type == DataType::Task || type == DataType::Assignment || type == DataType::PeriodValue || type == 40)
        out.push_back(entry(o.PeriodValueBar, LoadResString(34327), LegendEntry::Underlined,
                            BarSize(Data.BarPos[BarLayer::PeriodValues]) / 100 > 0, BarLayer::PeriodValues,
                            &o.PeriodValueBar));
    return out;
}

namespace {
constexpr float kLegendTextSize = 11.0f;
}  // namespace

void CGANTT::DrawColourLegend(BaseGraphics& g, const RectF& band, bool entries) {
    const int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    if (type == DataType::Milestone || (Table && Table->HidesElementInfoBand())) return;
    Data.LegendBackground.FillRectF(g, band);
    if (!entries) return;
    LayOutLegend(g, band, ColourLegendEntries(), true);
}

std::vector<CGANTT::LegendSlot> CGANTT::LayOutLegend(BaseGraphics& g, const RectF& band,
                                                      const std::vector<LegendEntry>& list, bool draw) {
    std::vector<LegendSlot> out;
    const float s = GetScreenScaleFactor();
    // The labels stay readable whatever the second text's size (the sample's
    // drew them five pixels high): at least kLegendTextSize.
    CText text = Data.SecondTextStyle;
    text.SetSize(std::max(text.Size, kLegendTextSize) * s);
    const bool isList = !list.empty() && list.front().Kind == LegendEntry::List;
    float labelX = static_cast<float>(LegendIndent) + 70 * s;
    if (isList) labelX -= 40 * s;
    const float top = band.Y + 4 * s;
    const float right = band.X + band.Width;
    CBar swatch;
    auto plain = [&] {
        text.StyleBits = 0;
        text.Font.Reset();
    };
    for (size_t i = 0; i < list.size(); ++i) {
        const LegendEntry& e = list[i];
        if (e.Kind == LegendEntry::Underlined) {
            if (e.On) text.StyleBits |= 4;
            else text.StyleBits &= ~4;
            text.Font.Reset();
        }
        // Each entry takes the room its label needs, then a gap and the
        // next swatch: at a hundred pixels an entry the band's end cut the
        // fourth label of a chart 470 pixels wide.
        const float w = MeasureStringWidth(text, g, e.Label);
        LegendSlot slot;
        slot.Entry = i;
        slot.Swatch = RectF{labelX - 20 * s, top, 18 * s, 10 * s * ScaleFactor};
        slot.LabelX = labelX;
        slot.LabelWidth = w;
        slot.Room = std::min(labelX + w + 8 * s, right) - labelX;
        // An entry whose label the band's end would cut is left out, and
        // the ones after it.
        if (w > slot.Room) break;
        out.push_back(slot);
        if (draw) {
            swatch = e.Style;
            if (e.Kind == LegendEntry::List) {
                swatch.FillRectF(g, slot.Swatch);
                swatch.DrawOutlineF(g, slot.Swatch);
                CText boxText = text;
                boxText.LineAlignment = CText::Center;
                boxText.DrawString(g, e.Label, RectF{labelX, band.Y, slot.Room, band.Height});
            } else {
                swatch.DrawOutlineF(g, slot.Swatch);
                swatch.FillRectF(g, slot.Swatch);
                text.DrawStringAt(g, PointF{labelX, top}, e.Label);
            }
        }
        if (e.Kind == LegendEntry::List || e.Kind == LegendEntry::Underlined) plain();
        labelX += w + 28 * s;
    }
    return out;
}

std::vector<CGANTT::LegendSlot> CGANTT::LegendSlots() {
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    BaseGraphics g(dc);
    const float b = 20 * GetScreenScaleFactor();
    const wxSize client = GetClientSize();
    return LayOutLegend(g, RectF{0, static_cast<float>(client.y) - b, static_cast<float>(client.x), b},
                        ColourLegendEntries(), false);
}

bool CGANTT::PickLegendEntry(float x) {
    PickedBarPos = nullptr;
    PickedFill = nullptr;
    PickedColour = nullptr;
    PickedUserBar = -1;
    const std::vector<LegendEntry> list = ColourLegendEntries();
    if (list.empty() || list.front().Kind == LegendEntry::List) return false;
    // The cells as the legend paints them: from an entry's swatch to the
    // next one's.
    const float s = GetScreenScaleFactor();
    size_t cell = list.size();
    for (const LegendSlot& slot : LegendSlots())
        if (x >= slot.Swatch.X && x < slot.LabelX + slot.LabelWidth + 8 * s) cell = slot.Entry;
    if (cell >= list.size()) return false;
    const LegendEntry& e = list[cell];
    if (e.Level >= 0) {
        PickedUserBar = e.Level;
        return true;
    }
    if (e.Position >= 0) PickedBarPos = &Data.BarPos[static_cast<size_t>(e.Position)];
    PickedFill = e.Fill;
    PickedColour = e.Colour;
    return PickedBarPos || PickedFill || PickedColour;
}

bool CGANTT::ShowLegendMenu(wxPoint point) {
    if (!ElementInfoBandShown() || !GetHandle()) return false;
    const float band = 20 * GetScreenScaleFactor();
    const auto height = static_cast<float>(GetClientSize().y);
    if (static_cast<float>(point.y) < height - band) return false;
    if (!PickLegendEntry(static_cast<float>(point.x))) return false;
    CMenuNode menu = LoadResMenu(PickedUserBar >= 0 ? kLevelLegendMenu : kLegendMenu, "0");
    if (PickedFill == &ChartOptions().FloatBar)
        for (int id : {165, 166}) menu.Append(CMenuNode::Item(id, LoadResString(id)));
    UpdateMenuStates(menu);
    ContextPoint = point;
    const int chosen = TrackPopup(menu, point);
    if (chosen > 0) RunChartCommand(chosen);
    return true;
}

}  // namespace lumora
