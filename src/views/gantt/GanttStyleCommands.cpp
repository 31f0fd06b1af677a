// The chart's style dialogs and defaults: its window style, the program's
// bar styles, the bar texts, the default look of new charts taken or made,
// the properties pane, the project level styles the legend picks, the
// project styles of the base document and the decimals of link values.
#include <algorithm>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "views/CommandTable.h"
#include "views/StyleDialogs.h"
#include "views/gantt/Gantt.h"
#include "views/timescale/ChartOptions.h"
#include "views/grid/GridHosts.h"
#include "views/timescale/ChartLooks.h"
#include "views/timescale/TimeScaleData.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

constexpr int kCaptionView = 39, kCaptionBars = 720, kCaptionBarText = 564;

// The painted copies of the options' bars and colours with their
// originals, so that a style edited through the legend reaches both.
constexpr std::pair<CBar CChartOptions::*, CBar COptionValues::*> kBarTwins[] = {
    {&CChartOptions::PlannedBar, &COptionValues::PlannedBar},       {&CChartOptions::ActualBar, &COptionValues::ActualBar},
    {&CChartOptions::TargetBar, &COptionValues::TargetBar},         {&CChartOptions::RemainingBar, &COptionValues::RemainingBar},
    {&CChartOptions::FloatBar, &COptionValues::FloatBar},           {&CChartOptions::AlarmBar, &COptionValues::AlarmBar},
    {&CChartOptions::CriticalBar, &COptionValues::CriticalBar},     {&CChartOptions::NonCriticalBar, &COptionValues::NonCriticalBar},
    {&CChartOptions::PeriodValueBar, &COptionValues::PeriodValueBar}, {&CChartOptions::DefaultBar1, &COptionValues::DefaultBar1}};
constexpr std::pair<Argb CChartOptions::*, Argb COptionValues::*> kColourTwins[] = {
    {&CChartOptions::ChartColor1, &COptionValues::ChartColor1},
    {&CChartOptions::ChartColor2, &COptionValues::ChartColor2},
    {&CChartOptions::ChartColor3, &COptionValues::ChartColor3}};

void CopyToOptions(const CBar* painted) {
    for (auto [mine, theirs] : kBarTwins)
        if (&(ChartOptions().*mine) == painted) {
            Options().*theirs = *painted;
            (Options().*theirs).DeleteBrush();
        }
}

void CopyToOptions(const Argb* painted) {
    for (auto [mine, theirs] : kColourTwins)
        if (&(ChartOptions().*mine) == painted) Options().*theirs = *painted;
}

}  // namespace

std::function<bool(ProgramBars&)>& CGANTT::ProgramBarsQuestion() {
    static std::function<bool(ProgramBars&)> question;
    return question;
}

std::function<bool(BarTextChoice&)>& CGANTT::BarTextQuestion() {
    static std::function<bool(BarTextChoice&)> question;
    return question;
}

std::function<bool(Argb&)>& CGANTT::ColourQuestion() {
    static std::function<bool(Argb&)> question;
    return question;
}

bool CGANTT::EditPickedLegendStyle() {
    if (!IsDocumentEditable() || (!PickedFill && !PickedColour)) return false;
    if (PickedFill) {
        CBar* target = PickedFill;
        CBar work = *target;
        if (!AskStyle(work)) return false;
        PickedFill = nullptr;
        return ChangeChart(kCaptionBars, [&] {
            static_cast<CFill&>(*target) = work;
            target->DeleteBrush();
            CopyToOptions(target);
        });
    }
    Argb* target = PickedColour;
    Argb colour = *target;
    const bool ok = ColourQuestion() ? ColourQuestion()(colour) : AskColour(GetHandle() ? this : nullptr, colour);
    if (!ok) return false;
    return ChangeChart(kCaptionBars, [&] {
        *target = 0xFF000000u | (colour & 0xFFFFFFu);
        CopyToOptions(target);
    });
}

bool CGANTT::EditWindowStyle() {
    if (!IsDocumentEditable()) return false;
    CFill work = BackgroundFill;
    if (!AskStyle(work)) return false;
    return ChangeChart(kCaptionView, [&] {
        BackgroundFill = work;
        BackgroundFill.DeleteBrush();
    });
}

bool CGANTT::EditProgramBarStyles() {
    if (!IsDocumentEditable()) return false;
    ProgramBars bars = ProgramBarStyles();
    const bool ok = ProgramBarsQuestion() ? ProgramBarsQuestion()(bars)
                                          : EditProgramBars(GetHandle() ? this : nullptr, bars);
    if (!ok) return false;
    return ChangeChart(kCaptionView, [&] { SetProgramBarStyles(bars); });
}

bool CGANTT::EditBarTextSettings() {
    if (!IsDocumentEditable()) return false;
    BarTextChoice choice;
    choice.Style = Data.BarTextStyle;
    choice.Fields = Data.TextFields();
    choice.Repeat = Data.BarTextOption;
    choice.Hierarchical = Data.BarTextHierarchically != 0;
    // The task fields of the master project when the texts come from there.
    CVexoDoc* doc = GetDocument();
    CProject* source = Data.SecondTextValue2 >= 2 && doc && doc->MasterProject ? doc->MasterProject : nullptr;
    choice.Catalogue = source ? static_cast<CBaseArray*>(&source->Tasks)
                              : (ViewPart ? ViewPart->GetFieldArray() : nullptr);
    if (!choice.Catalogue)
        if (CProject* p = GetCurrentProject()) choice.Catalogue = &p->Tasks;
    const bool ok = BarTextQuestion() ? BarTextQuestion()(choice) : EditBarTexts(GetHandle() ? this : nullptr, choice);
    if (!ok) return false;
    return ChangeChart(kCaptionBarText, [&] {
        Data.BarTextStyle = choice.Style;
        Data.BarTextStyle.Font.Reset();
        (Data.WeekTaskTexts ? Data.WeekTaskTextField : Data.BarTextField) = choice.Fields;
        Data.BarTextOption = std::clamp(choice.Repeat, 0, 7);
        Data.BarTextHierarchically = choice.Hierarchical ? 1 : 0;
    });
}

bool CGANTT::TakeDefaultLook() {
    if (!DefaultChartLook() || !IsDocumentEditable()) return false;
    return ChangeChart(kCaptionView, [&] { TakeDefaultChartLook(Data, BackgroundFill); });
}

bool CGANTT::MakeDefaultLook() {
    if (!DefaultChartLook() || !IsDocumentEditable()) return false;
    return ChangeChart(kCaptionView, [&] { MakeDefaultChartLook(Data, BackgroundFill); });
}

bool CGANTT::ShowChartProperties() {
    if (!GetGridFrame() || !IsDocumentEditable()) return false;
    return lumora::ShowChartProperties(GetCurrentTask(), Data);
}

CProject* CGANTT::LevelStyleProject() {
    CVexoDoc* doc = GetDocument();
    if (!doc) return nullptr;
    return doc->MasterProject ? doc->MasterProject : ProjectAt(doc, -1);
}

bool CGANTT::EditPickedLevelStyle(int id) {
    CVexoDoc* doc = GetDocument();
    CProject* project = LevelStyleProject();
    if (!doc || !project || !IsDocumentEditable() || Data.LegendMode != 1 || PickedUserBar < 0 ||
        PickedUserBar >= CProject::kBarPositions)
        return false;
    const auto level = static_cast<size_t>(PickedUserBar);
    CDrawing* style = id == 33294   ? static_cast<CDrawing*>(&project->Bars[level])
                      : id == 33295 ? static_cast<CDrawing*>(&project->BarTexts[level])
                                    : static_cast<CDrawing*>(&project->BarFills[level]);
    // The dialog edits a copy: Cancel leaves the project as it was.
    std::unique_ptr<CDrawing> work;
    if (auto* bar = dynamic_cast<CBar*>(style)) work = std::make_unique<CBar>(*bar);
    else if (auto* text = dynamic_cast<CText*>(style)) work = std::make_unique<CText>(*text);
    else if (auto* fill = dynamic_cast<CFill*>(style)) work = std::make_unique<CFill>(*fill);
    if (!work || !AskStyle(*work)) return false;
    CEditCommit commit(doc);
    commit.Object(project);
    if (auto* bar = dynamic_cast<CBar*>(style)) *bar = static_cast<CBar&>(*work);
    else if (auto* text = dynamic_cast<CText*>(style)) *text = static_cast<CText&>(*work);
    else *static_cast<CFill*>(style) = static_cast<CFill&>(*work);
    if (auto* fill = dynamic_cast<CFill*>(style)) fill->DeleteBrush();
    if (auto* text = dynamic_cast<CText*>(style)) text->Font.Reset();
    commit.Push(kCaptionBars);
    InvalidateContent();
    if (GetHandle()) Redraw();
    return true;
}

bool CGANTT::CopyProjectStylesFromBase() {
    CVexoDoc* doc = GetDocument();
    CVexoDoc* base = doc ? doc->BaseDocument : nullptr;
    CProject* project = GetCurrentProject();
    CProject* from = base && base != doc ? ProjectAt(base, 0) : nullptr;
    if (!project || !from || from == project || !IsDocumentEditable()) return false;
    CEditCommit commit(doc);
    commit.Object(project);
    project->CopySettingsFrom(*from);
    commit.Push(kCaptionBars);
    InvalidateContent();
    if (GetHandle()) Redraw();
    return true;
}

void CGANTT::BuildGanttStyleCommands(CCommandTable& t) {
    auto editable = [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); };
    t.On(33088, [this] { EditWindowStyle(); }, editable);
    t.On(33009, [this] { EditProgramBarStyles(); }, editable);
    t.On(33180, [this] { EditBarTextSettings(); }, editable);
    AddProgramLinkLineCommands(t);
    t.On(33308, [this] { TakeDefaultLook(); }, editable);
    t.On(33537, [this] { MakeDefaultLook(); }, editable);
    t.On(33755, [this] { ShowChartProperties(); }, editable);
    for (int id : {33294, 33295, 33296})
        t.On(id, [this, id] { EditPickedLevelStyle(id); }, [this](CCmdUI& ui) {
            ui.Enabled = IsDocumentEditable() && Data.LegendMode == 1 && PickedUserBar >= 0 &&
                         PickedUserBar < CProject::kBarPositions;
        });
    t.On(33312, [this] { EditPickedLegendStyle(); }, [this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && (PickedFill || PickedColour);
    });
    t.On(33972, [this] { CopyProjectStylesFromBase(); }, [this](CCmdUI& ui) {
        CVexoDoc* doc = GetDocument();
        ui.Enabled = IsDocumentEditable() && doc && doc->BaseDocument && doc->BaseDocument != doc;
    });
    AddLinkDecimalCommands(t);
}

}  // namespace lumora
