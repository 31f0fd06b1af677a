// The place diagram's commands as tables: the display switches (which change
// only how the chart draws; some are a step of the view) and the commands on
// the current element (which change the model: one undo step in the
// element's own project, then the central refresh). The right release opens
// the menu of what lies under the pointer.
#include <algorithm>
#include <cwchar>

#include <wx/utils.h>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/Target.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/gui/KeyboardState.h"
#include "views/BarStyleDialogs.h"
#include "views/ElementDialogs.h"
#include "views/PlaceReplication.h"
#include "views/OpenViews.h"
#include "views/TaskCommands.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"
#include "views/grid/GridHosts.h"
#include "views/grid/VexoGrid.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/placediagram/PlaceDiag.h"
#include "views/timescale/ChartLooks.h"
#include "views/timescale/NoteEntries.h"
#include "views/timescale/TimeScaleData.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/WeekTask.h"

namespace lumora {

namespace {

constexpr int kCaptionView = 39, kCaptionStyle = 856, kCaptionSplit = 882, kCaptionCrew = 68, kCaptionTarget = 711,
              kCaptionPlace = 71, kCaptionDelete = 484, kCaptionAssignment = 107, kCaptionLink = 621, kCaptionInsert = 544;
// The command takes its caption's number.
constexpr int kReplicateOnPlaces = 34146;
// The menu button's menu: the layout of tasks, task pools and places or of
// the other data types, the date formats, the part's rows, the week tasks.
constexpr int kAssignmentMenu = 496;
// The current task's own style; an area's band popup goes where it is.
constexpr int kTaskStyle = 33565;
constexpr int kTaskLayoutMenu = 435, kOtherLayoutMenu = 430, kDatesMenu = 493, kDatesCaption = 465;
// The part's rows by place are the time scale's command.
constexpr int kPartRows = 34547, kPartRowsCaption = 34574, kWeekTasks = 34861;

struct IdValue {
    int Id;
    int Value;
};

// A task's line kind and where its text goes.
constexpr IdValue kPlaceTypes[] = {{33561, 0}, {33564, 1}, {33563, 2}, {33562, 3}, {33801, 4}};
constexpr IdValue kPlaceTexts[] = {{479, 0}, {34412, 1}, {34413, 2}, {33245, 3}, {34414, 4}};
// A link's type: finish-start, start-start, finish-finish, start-finish.
constexpr IdValue kLinkTypes[] = {{33607, 2}, {33608, 1}, {33609, 4}, {33610, 3}};
// An assignment's amount and hour modes.
constexpr IdValue kCalcDurs[] = {{33581, 0}, {33582, 1}, {33583, 2}, {33584, 3}, {33585, 4}, {34388, 5}};
constexpr IdValue kCalcHours[] = {{33587, 0}, {33588, 1}, {33589, 2}};
// The task's progress line kinds.
constexpr IdValue kProgLines[] = {{34960, 0}, {34959, 1}, {34764, 2}, {602, 3}, {387, 4}, {42, 5}, {43, 6}};
// Colouring: with a view step, and the older ids without one.
constexpr IdValue kLegendModes[] = {{33283, 0}, {33284, 1}, {33285, 2}, {33286, 3}, {33958, 4}, {33965, 5}};
constexpr IdValue kPlainLegendModes[] = {{33681, 0}, {33682, 1}, {33683, 2}, {33684, 3}};
constexpr IdValue kConstraintMarks[] = {{33620, 0}, {33621, 1}, {33622, 2}};
// The snap step of mouse editing, in working seconds.
constexpr IdValue kSnapSteps[] = {{33548, 0},      {33417, 3600},   {33418, 7200},   {33419, 14400}, {33420, 28800},
                                  {33421, 57600},  {33422, 144000}, {33423, 288000}, {33424, 576000}};
// The link filter's bits: with float, conflicting, driving.
constexpr IdValue kLinkBits[] = {{33237, 1}, {33238, 4}, {33239, 2}};
// Range commands of a line kind's switch and its layer (its height 100 or
// 0 with the switch).
struct LayerRange {
    int First, Last, Layer;
};
constexpr LayerRange kLayerRanges[] = {
    {33192, 33202, 1}, {33203, 33213, 2}, {33214, 33224, 3}, {33314, 33324, 4}, {33343, 33353, 5}};
// The alignment of a layer: top, middle, bottom (the buffers' ids run
// 33234, 33236, 33235).
struct AlignIds {
    int Ids[3];
    int Layer;
};
constexpr AlignIds kAlignments[] = {{{33228, 33229, 33230}, 1}, {{33231, 33232, 33233}, 2},
                                    {{33234, 33236, 33235}, 3}, {{33325, 33326, 33327}, 4},
                                    {{33354, 33355, 33356}, 5}, {{34378, 34379, 34380}, 6}};
constexpr float kAlignValues[3] = {0, 50, 100};

}  // namespace

uint8_t& CPlaceDiag::LayerSwitch(int layer) {
    switch (layer) {
        case 0: return Data.ShowBar0;
        case 1: return Data.ShowBar1;
        case 2: return Data.ShowBar2;
        case 3: return Data.ShowBar3;
        case 4: return Data.ShowBar4;
        case 5: return Data.ShowBar5;
        default: return Data.ShowBar6;
    }
}

bool CPlaceDiag::LayerShown(int layer) {
    return LayerSwitch(layer) != 0 && BarSize(Data.BarPos[static_cast<size_t>(layer)]) / 100 > 0;
}

void CPlaceDiag::TakePlannerLook() {
    Data.LegendMode = 5;
    Data.ShowLinks = 1;
    LinkFilter() = 7;
    for (int layer : {0, 1, 2}) {
        LayerSwitch(layer) = 1;
        SetBarSize(Data.BarPos[static_cast<size_t>(layer)], 100.0f);
    }
    Data.BarTextField = {TaskField::Name, -1, -1};
}

bool CPlaceDiag::IsPercentOptionOn(int option) {
    return (option == 0 || option == 1) && LayerShown(option + 1);
}

bool CPlaceDiag::TogglePercentOption(int option) {
    if (option != 0 && option != 1) return false;
    const int layer = option + 1;
    ChangeView(true, [this, layer] {
        CBarPos& pos = Data.BarPos[static_cast<size_t>(layer)];
        const bool on = LayerShown(layer);
        LayerSwitch(layer) = on ? 0 : 1;
        if (!on && BarSize(pos) <= 0) SetBarSize(pos, 10.0f);
    });
    return true;
}

void CPlaceDiag::ChangeView(bool step, const std::function<void()>& change) {
    if (step) RecordUndo(kCaptionView, change);
    else change();
    if (GetHandle()) Redraw();
}

CBarPos* CPlaceDiag::PickedLevelBarPos() {
    if (Data.LegendMode != 1 || LegendRowIndex < 0 || LegendRowIndex >= CProject::kBarPositions) return nullptr;
    CVexoDoc* doc = GetDocument();
    CProject* first = doc ? ProjectAt(doc, -1) : nullptr;
    return first ? &first->BarPositions[static_cast<size_t>(LegendRowIndex)] : nullptr;
}

bool CPlaceDiag::ChangeLevelBarPos(const std::function<void()>& change) {
    CVexoDoc* doc = GetDocument();
    CProject* first = doc ? ProjectAt(doc, -1) : nullptr;
    if (!first || !IsDocumentEditable()) return false;
    // The level styles are the first project's: a step of it.
    CEditCommit commit(doc);
    commit.Object(first);
    change();
    commit.Push(kCaptionStyle, Refresh::NoRecalc);
    if (GetHandle()) Redraw();
    return true;
}

bool CPlaceDiag::ChangeCurrentTask(int caption, const std::function<void(CTask&)>& change, bool recalculate) {
    CVexoDoc* doc = GetDocument();
    auto* task = dynamic_cast<CTask*>(GetCurrentObject());
    if (!doc || !task || task->DeletedMark || !IsDocumentEditable() || !CanDrag(task)) return false;
    // The step is the task's own project's, whichever project that is.
    CEditCommit commit(doc);
    commit.Collection(task->pArray ? static_cast<CObject*>(task->pArray) : task);
    if (CProject* p = ProjectOf(task)) commit.Collection(&p->Links);
    change(*task);
    commit.Push(caption, recalculate ? 0 : Refresh::NoRecalc);
    if (GetHandle()) Redraw();
    return true;
}

bool CPlaceDiag::EditCurrentTaskStyle() {
    auto* task = dynamic_cast<CTask*>(GetCurrentObject());
    if (!task || task->DeletedMark || task->PlaceType == 0 || !IsDocumentEditable()) return false;
    // An area is filled, a line drawn: the dialog works on a copy, and only
    // its OK is a step.
    bool ok = false;
    CBar bar = task->Extra().Bar;
    CLine line = task->Extra().Line;
    if (task->PlaceType == 3) ok = AskStyle(bar);
    else ok = AskStyle(line);
    if (!ok) return false;
    return ChangeCurrentTask(kCaptionStyle, [&](CTask& x) {
        if (x.PlaceType == 3) {
            x.ExtraForWrite().Bar = bar;
            x.ExtraForWrite().Bar.DeleteBrush();
        } else {
            x.ExtraForWrite().Line = line;
        }
    }, false);
}

bool CPlaceDiag::SplitCurrentTask(double fraction, bool ctrl) {
    auto* task = dynamic_cast<CTask*>(GetCurrentObject());
    CProject* project = task ? ProjectOf(task) : nullptr;
    if (!project) return false;
    bool linked = false;
    const bool done = ChangeCurrentTask(kCaptionSplit, [&](CTask& t) {
        CTaskSplit how;
        how.Fraction = fraction;
        // With Ctrl the second piece follows the first by a link, which
        // the project owns; the chart keeps no pointer to it.
        how.MustStart = !ctrl;
        linked = SplitTask(t, how) != nullptr && ctrl;
        project->Tasks.RenumberOutline();
    });
    if (done && linked) {
        LinkFilter() = 7;
        Data.ShowLinks = 1;
        if (GetHandle()) Redraw();
    }
    return done;
}

bool CPlaceDiag::SetCurrentTaskTarget(bool clear) {
    CVexoDoc* doc = GetDocument();
    auto* task = dynamic_cast<CTask*>(GetCurrentObject());
    CProject* project = task ? ProjectOf(task) : nullptr;
    if (!doc || !project || task->DeletedMark || project->Targets.GetSize() == 0 || !IsDocumentEditable() ||
        !CanDrag(task))
        return false;
    CEditCommit commit(doc);
    commit.Collection(&project->Targets);
    commit.Object(task);
    SetTaskTarget(*task, *project, clear);
    project->CalcSummaryTask();
    commit.Push(kCaptionTarget, clear ? 0 : Refresh::NoRecalc);
    if (GetHandle()) Redraw();
    return true;
}

bool CPlaceDiag::ChangeCurrentLink(int caption, const std::function<void(CLink&, CProject&)>& change) {
    CVexoDoc* doc = GetDocument();
    CLink* link = GetCurrentLink();
    CProject* project = link ? ProjectOf(link) : nullptr;
    if (!doc || !project || !IsDocumentEditable() || !CanDrag(link)) return false;
    CEditCommit commit(doc);
    commit.Collection(&project->Tasks);
    commit.Collection(&project->Links);
    change(*link, *project);
    commit.Push(caption);
    if (GetHandle()) Redraw();
    return true;
}

bool CPlaceDiag::EditCurrentLinkStyle() {
    CVexoDoc* doc = GetDocument();
    CLink* link = GetCurrentLink();
    CProject* project = link ? ProjectOf(link) : nullptr;
    if (!doc || !project || !IsDocumentEditable() || !CanDrag(link)) return false;
    CLine line = link->Extra().Line;
    if (!AskStyle(line)) return false;
    // A look only: no scheduling run.
    CEditCommit commit(doc);
    commit.Collection(&project->Links);
    link->SetLine(line);
    commit.Push(kCaptionStyle, Refresh::NoRecalc);
    if (GetHandle()) Redraw();
    return true;
}

bool CPlaceDiag::ChangeCurrentAssignment(int caption, const std::function<void(CRes&)>& change, bool recalculate) {
    CVexoDoc* doc = GetDocument();
    auto* assignment = dynamic_cast<CRes*>(GetCurrentAssignment());
    if (!doc || !assignment || assignment->Hidden || !IsDocumentEditable() || !CanDrag(assignment)) return false;
    // The task follows its assignment's modes: the step keeps both.
    CEditCommit commit(doc);
    commit.Object(assignment->Task ? static_cast<CBaseData*>(assignment->Task) : assignment);
    change(*assignment);
    commit.Push(caption, recalculate ? 0 : Refresh::NoRecalc);
    if (GetHandle()) Redraw();
    return true;
}

bool CPlaceDiag::EditCurrentAssignmentStyle() {
    auto* assignment = dynamic_cast<CRes*>(GetCurrentAssignment());
    if (!assignment || assignment->Hidden || !IsDocumentEditable()) return false;
    CBar bar = assignment->Bar;
    if (!AskStyle(bar)) return false;
    return ChangeCurrentAssignment(kCaptionStyle, [&bar](CRes& a) {
        a.Bar = bar;
        a.Bar.DeleteBrush();
    }, false);
}

bool CPlaceDiag::DeleteSelectedElements() {
    if (!ViewPart || !IsDocumentEditable()) return false;
    // The part forgets what goes in every window, this one's hover and
    // current element with it, before anything is destroyed.
    if (!ViewPart->DeleteSelectedElements()) return false;
    if (CVexoDoc* doc = GetDocument()) doc->RefreshProperties();
    if (GetHandle()) Redraw();
    return true;
}

void CPlaceDiag::BuildChartCommands(CCommandTable& t) {
    auto always = [](CCmdUI& ui) { ui.Enabled = true; };
    auto editable = [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); };
    auto task = [this] { return dynamic_cast<CTask*>(GetCurrentObject()); };
    auto tasksShown = [this] { return GetDataType() == DataType::Task || GetDataType() == DataType::Place; };

    // --- Display: line kinds ---
    for (auto [id, layer] : {IdValue{33178, 0}, IdValue{32972, 1}, IdValue{32973, 2}, IdValue{33117, 3}}) {
        const int l = layer;
        t.On(id, [this, l, id = id] {
            // The switch takes the negation of what shows; the height stays.
            ChangeView(id != 33178, [this, l] { LayerSwitch(l) = LayerShown(l) ? 0 : 1; });
        }, [this, l](CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = LayerShown(l);
        });
    }
    for (const LayerRange& r : kLayerRanges) {
        const int l = r.Layer;
        t.OnRange(r.First, r.Last, [this, l](int) {
            ChangeView(true, [this, l] {
                uint8_t& on = LayerSwitch(l);
                on = on ? 0 : 1;
                SetBarSize(Data.BarPos[static_cast<size_t>(l)], on ? 100.0f : 0.0f);
            });
        }, [this, l](int, CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = LayerShown(l);
        });
    }
    // With a level row of the legend picked, its height; else the planned
    // lines on or off.
    t.OnRange(33181, 33191, [this](int id) {
        if (CBarPos* level = PickedLevelBarPos()) {
            ChangeLevelBarPos([level, id] { SetBarSize(*level, static_cast<float>((id - 33181) * 10)); });
            return;
        }
        ChangeView(false, [this] {
            Data.ShowBar0 = Data.ShowBar0 ? 0 : 1;
            SetBarSize(Data.BarPos[0], Data.ShowBar0 ? 100.0f : 0.0f);
        });
    }, [this](int id, CCmdUI& ui) {
        ui.Enabled = true;
        if (const CBarPos* level = PickedLevelBarPos())
            ui.Checked = static_cast<int>(BarSize(*level) / 100 * 10) == id - 33181;
        else ui.Checked = LayerShown(0);
    });
    // Top, middle, bottom: the picked level's band (a level row's menu
    // picks it; every right release forgets it), else the current task's
    // own, else the planned lines'.
    for (int k = 0; k < 3; ++k)
        t.On(33225 + k, [this, k, task] {
            if (CBarPos* level = PickedLevelBarPos()) {
                ChangeLevelBarPos([level, k] { level->Height = kAlignValues[k]; });
            } else if (CTask* x = task(); x && !x->DeletedMark) {
                ChangeCurrentTask(kCaptionStyle, [k](CTask& y) {
                    y.PlaceBarHgt = 0.5;
                    y.PlaceBarPos = 0.25 * k;
                }, false);
            } else {
                ChangeView(false, [this, k] { Data.BarPos[0].Height = kAlignValues[k]; });
            }
        }, [this, k, task](CCmdUI& ui) {
            ui.Enabled = true;
            if (const CBarPos* level = PickedLevelBarPos()) ui.Checked = BarPlace(*level) == kAlignValues[k];
            else if (CTask* x = task(); x && !x->DeletedMark)
                ui.Checked = x->PlaceBarHgt.GetValue() == 0.5 && x->PlaceBarPos.GetValue() == 0.25 * k;
            else ui.Checked = BarPlace(Data.BarPos[0]) == kAlignValues[k];
        });
    t.OnRange(34367, 34377, [this](int id) {
        ChangeView(false, [this, id] {
            Data.ShowBar6 = id == 34367 ? 0 : 1;
            SetBarSize(Data.BarPos[6], static_cast<float>((id - 34367) * 10));
        });
    }, [this](int id, CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = static_cast<int>(BarSize(Data.BarPos[6]) / 100 * 10) == id - 34367;
    });
    for (const AlignIds& a : kAlignments)
        for (int k = 0; k < 3; ++k) {
            const int l = a.Layer;
            const float v = kAlignValues[k];
            t.On(a.Ids[k], [this, l, v] {
                ChangeView(false, [this, l, v] { Data.BarPos[static_cast<size_t>(l)].Height = v; });
            }, [this, l, v](CCmdUI& ui) {
                ui.Enabled = true;
                ui.Checked = BarPlace(Data.BarPos[static_cast<size_t>(l)]) == v;
            });
        }

    // --- Display: links, colouring, marks ---
    for (auto [id, bit] : kLinkBits) {
        const auto b = static_cast<uint8_t>(bit);
        t.On(id, [this, b] { ChangeView(true, [this, b] { LinkFilter() ^= b; }); },
             [this, b](CCmdUI& ui) {
                 ui.Enabled = true;
                 ui.Checked = (LinkFilter() & b) != 0;
             });
    }
    for (int v : {0, 1})
        t.On(33240 + v, [this, v] { ChangeView(false, [this, v] { ColourLinksByState() = static_cast<uint8_t>(v); }); },
             [this, v](CCmdUI& ui) {
                 ui.Enabled = true;
                 ui.Checked = (ColourLinksByState() != 0) == (v != 0);
             });
    t.On(33648, [this] { ChangeView(false, [this] { ShowLinkLag() = ShowLinkLag() ? 0 : 1; }); },
         [this](CCmdUI& ui) {
             ui.Enabled = true;
             ui.Checked = ShowLinkLag() != 0;
         });
    for (bool step : {true, false})
        for (auto [id, mode] : step ? std::vector<IdValue>(std::begin(kLegendModes), std::end(kLegendModes))
                                    : std::vector<IdValue>(std::begin(kPlainLegendModes), std::end(kPlainLegendModes))) {
            const int m = mode;
            t.On(id, [this, m, step] { ChangeView(step, [this, m] { Data.LegendMode = m; }); },
                 [this, m](CCmdUI& ui) {
                     ui.Enabled = true;
                     ui.Checked = Data.LegendMode == m;
                 });
        }
    for (auto [id, v] : kConstraintMarks) {
        const int m = v;
        t.On(id, [this, m] { ChangeView(false, [this, m] { Data.ThreeWayOption = m; }); },
             [this, m](CCmdUI& ui) {
                 ui.Enabled = true;
                 ui.Checked = Data.ThreeWayOption == m;
             });
    }
    t.On(33623, [this] { ChangeView(false, [this] { Data.YesNoOption = Data.YesNoOption ? 0 : 1; }); },
         [this](CCmdUI& ui) {
             ui.Enabled = true;
             ui.Checked = Data.YesNoOption == 1;
         });

    // --- The chart's look: its window, the defaults, the properties ---
    t.On(33088, [this] {
        CFill work = BackgroundFill;
        if (!AskStyle(work)) return;
        ChangeView(false, [&] {
            BackgroundFill = work;
            BackgroundFill.DeleteBrush();
        });
    }, [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); });
    // The defaults and the program's bar styles are every chart's: no step.
    t.On(33537, [this] { MakeDefaultChartLook(Data, BackgroundFill); }, [](CCmdUI& ui) { ui.Enabled = true; });
    t.On(33308, [this] {
        if (DefaultChartLook()) ChangeView(false, [this] { TakeDefaultChartLook(Data, BackgroundFill); });
    }, [](CCmdUI& ui) { ui.Enabled = true; });
    t.On(33009, [this] { EditBarStyles(); }, editable);
    AddProgramLinkLineCommands(t);
    AddLinkDecimalCommands(t);
    t.On(33180, [this] { EditLabelTexts(); }, [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); });
    t.On(33755, [this] {
        if (IsDocumentEditable()) ShowChartProperties(dynamic_cast<CTask*>(GetCurrentObject()), Data);
    }, [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && GetGridFrame(); });

    // --- Display: groups, columns, filters, snapping ---
    t.On(kWeekTasks, [this] { ChangeView(false, [this] { ShowWeekTasks = !ShowWeekTasks; }); }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = ShowWeekTasks;
    });
    for (auto [id, member] : {std::pair{34404, &CGANTTData::HierLines}, std::pair{34924, &CGANTTData::ShowPlaceLegendLeft},
                              std::pair{34925, &CGANTTData::ShowPlaceLegendRight}}) {
        auto m = member;
        t.On(id, [this, m] { ChangeView(false, [this, m] { Data.*m = Data.*m ? 0 : 1; }); }, [this, m](CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = Data.*m != 0;
        });
    }
    t.On(33160, [this] { SetSelectedOnly(!SelectedOnly); }, [this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable();
        ui.Checked = SelectedOnly;
    });
    t.On(33457, [this] { SetShowNotStarted(Data.NotStarted == 0); }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = Data.NotStarted != 0;
    });
    t.On(33458, [this] { SetShowStarted(Data.Started == 0); }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = Data.Started != 0;
    });
    t.On(33459, [this] { SetShowFinished(Data.Finished == 0); }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        ui.Checked = Data.Finished != 0;
    });
    for (auto [id, seconds] : kSnapSteps) {
        const int s = seconds;
        t.On(id, [this, s] { ChangeView(false, [this, s] { SnapStep = s; }); }, [this, s](CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = SnapStep == s;
        });
    }

    // --- The current task ---
    for (auto [id, value] : kPlaceTypes) {
        const int v = value;
        t.On(id, [this, v] { ChangeCurrentTask(kCaptionStyle, [v](CTask& x) { x.PlaceType = v; }, false); },
             [=, this](CCmdUI& ui) {
                 ui.Enabled = (id == 33563 || id == 33564) ? IsDocumentEditable() : true;
                 ui.Checked = tasksShown() && task() && task()->PlaceType == v;
             });
    }
    for (auto [id, value] : kPlaceTexts) {
        const auto v = static_cast<uint8_t>(value);
        t.On(id, [=, this] {
            if (tasksShown()) ChangeCurrentTask(kCaptionStyle, [v](CTask& x) { x.PlaceText = v; }, false);
        }, [=](CCmdUI& ui) {
            ui.Enabled = true;
            ui.Checked = tasksShown() && task() && task()->PlaceText == v;
        });
    }
    t.On(33619, [this] {
        ChangeCurrentTask(kCaptionStyle, [](CTask& x) { x.PlaceText = x.PlaceText == 0 ? 1 : 0; }, false);
    }, [=, this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && task();
        ui.Checked = task() && task()->PlaceText != 0;
    });
    t.On(33566, [this] {
        ChangeCurrentTask(kCaptionStyle, [](CTask& x) { x.BarSubRows = x.BarSubRows ? 0 : 1; }, false);
    }, editable);
    t.On(kTaskStyle, [this] { EditCurrentTaskStyle(); }, editable);
    for (int alap : {0, 1})
        t.On(33568 + alap, [this, alap] {
            ChangeCurrentTask(kCaptionStyle, [alap](CTask& x) { x.ALAP = static_cast<uint8_t>(alap); });
        }, [=, this](CCmdUI& ui) {
            ui.Enabled = IsDocumentEditable();
            ui.Checked = task() && task()->ALAP == alap;
        });
    t.On(33688, [this] {
        ChangeCurrentTask(kCaptionStyle, [](CTask& x) {
            x.MustStart = x.MustFinish = x.StartNoEarlier = x.StartNoLater = x.FinishNoEarlier = x.FinishNoLater = 0;
        });
    }, editable);
    t.On(33689, [this] {
        ChangeCurrentTask(kCaptionDelete, [this](CTask& x) {
            CProject* p = ProjectOf(&x);
            if (!p) return;
            // From the last link to the first.
            for (int i = p->Links.GetSize() - 1; i >= 0; --i) {
                auto* l = static_cast<CLink*>(p->Links.GetAt(i));
                if (l && ((l->Pred && l->Pred->Id == x.Id) || (l->Succ && l->Succ->Id == x.Id)))
                    p->DeleteLinkById(l->Id);
            }
        });
    }, editable);
    t.On(33558, [this] {
        auto* x = dynamic_cast<CTask*>(GetCurrentObject());
        CProject* p = x ? ProjectOf(x) : nullptr;
        if (!p) return;
        ChangeCurrentTask(kCaptionDelete, [this, p](CTask& doomed) {
            HoverElement = nullptr;
            CurrentObject = nullptr;
            if (ViewPart) ViewPart->ElementsGoing({&doomed});
            ForgetElements({&doomed});
            ShownElements.clear();
            p->Tasks.DeleteTask(&doomed, false);
            p->Tasks.RenumberOutline();
        });
    }, editable);
    for (int sign : {1, -1})
        t.On(sign > 0 ? 34707 : 34708, [this, sign] {
            ChangeCurrentTask(kCaptionCrew, [sign](CTask& x) {
                const double next = x.WorkGroupCount.GetValue() + sign;
                // A crew of none is refused.
                if (next > 0) x.SetCrewFactor(next);
            });
        }, [=](CCmdUI& ui) { ui.Enabled = task() && task()->CountAssignments() > 0; });
    t.OnRange(33594, 33604, [this](int id) {
        const double f = (id - 33594) / 10.0;
        ChangeCurrentTask(kCaptionStyle, [f](CTask& x) { x.SetProgressUpToStatus(f); });
    }, [this](int, CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable();
        ui.Checked = false;
    });
    t.OnRange(33986, 33994, [this](int id) { SplitCurrentTask((id - 33985) / 10.0, KeyboardState().IsControlDown()); },
              [](int, CCmdUI& ui) { ui.Enabled = true; });
    t.On(34187, [this, task] {
        if (CTask* x = task(); x && !x->DeletedMark && CanDrag(x)) SetProgressFromStatusDate(*x);
    }, [this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && (!ViewPart || ViewPart->CanEdit(nullptr));
        ui.Checked = false;
    });
    for (auto [id, value] : kProgLines) {
        const int v = value;
        t.On(id, [this, v] { ChangeCurrentTask(kCaptionStyle, [v](CTask& x) { x.ProgLine = v; }, false); },
             [=, this](CCmdUI& ui) {
                 ui.Enabled = IsDocumentEditable();
                 ui.Checked = tasksShown() && task() && task()->ProgLine == v;
             });
    }
    // The targets: with one stored in the first project.
    auto targetState = [this](CCmdUI& ui) {
        CVexoDoc* doc = GetDocument();
        CProject* first = doc ? ProjectAt(doc, -1) : nullptr;
        ui.Enabled = IsDocumentEditable() && first && first->Targets.GetSize() > 0;
    };
    t.On(33573, [this] { SetCurrentTaskTarget(false); }, targetState);
    t.On(33574, [this] { SetCurrentTaskTarget(true); }, targetState);
    t.On(33577, [this] {
        ChangeCurrentAssignment(kCaptionTarget, [](CRes& a) { a.Tgt.CopyFrom(a.Plan); }, false);
    }, targetState);
    t.On(33578, [this] { ChangeCurrentAssignment(kCaptionTarget, [](CRes& a) { a.Tgt.Clear(); }, false); },
         targetState);
    // The resources' choices: each assigns, "Remove all" takes every one
    // away; one step with the scheduling run.
    t.OnRange(kFirstAssignChoice, kFirstResourceChoice - 1, [this](int id) {
        if (id < AssignMenuIdEnd) SetAssignmentResource(id - kFirstAssignChoice);
    }, [this](int id, CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && GetCurrentAssignment() && id < AssignMenuIdEnd;
    });
    t.OnRange(kFirstResourceChoice, kFirstResourceChoice + 499, [this](int id) {
        CVexoDoc* doc = GetDocument();
        const int k = id - kFirstResourceChoice;
        if (!doc || k >= doc->ResourcePools().GetSize()) return;
        std::wstring code;
        doc->ResourcePools().GetAt(k)->GetFieldText(10, code);
        ChangeCurrentTask(kCaptionInsert, [&code](CTask& x) { x.AssignResourceFromText(code, false); });
    }, [=, this](int, CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && task(); });
    t.On(34365, [this] {
        ChangeCurrentTask(kCaptionDelete, [](CTask& x) {
            while (x.CountAssignments() > 0)
                if (!x.RemoveAssignment(nullptr, true)) break;
        });
    }, [=](CCmdUI& ui) { ui.Enabled = task() && task()->CountAssignments() > 0; });
    // --- Dialogs, the sub-places, the notes ---
    t.On(106, [this, task] {
        if (CTask* x = task(); x && CanDrag(x)) OpenElementDialogOf(*x);
    }, [=, this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && task() && ElementDialogs(); });
    t.On(108, [this, task] {
        CTask* x = task();
        CVexoDoc* doc = GetDocument();
        if (!x || !x->TaskPool || !doc || !CanDrag(x)) return;
        CElementDialogRequest request;
        request.Parent = this;
        request.Document = doc;
        request.DataArray = &doc->TaskPools();
        request.Element = x->TaskPool;
        OpenTaskPoolDialog(request, false);
    }, [=, this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && task() && task()->TaskPool && ElementDialogs(); });
    t.OnRange(kFirstPoolChoice, kFirstPoolChoice + 499, [this](int id) { NewPoolTaskAtMenuPoint(id - kFirstPoolChoice); },
              [this](int, CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); });
    t.On(34901, [this] { SplitCurrentTaskToSubPlaces(); },
         [=, this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && task(); });
    t.On(kReplicateOnPlaces, [this] { ReplicateCurrentTaskOnPlaces(); },
         [this](CCmdUI& ui) {
             ui.Enabled = IsDocumentEditable() && ReplicationTable() && dynamic_cast<CTask*>(GetCurrentObject());
         });
    t.OnRange(kFirstNoteEntry, kLastNoteEntry, [this](int id) { ShowNoteEntry(GetCurrentProject(), id - kFirstNoteEntry); },
              [](int, CCmdUI& ui) { ui.Enabled = true; });
    t.OnRange(kFirstPlaceChoice, kFirstPlaceChoice + 499, [this, tasksShown](int id) {
        CVexoDoc* doc = GetDocument();
        const int k = id - kFirstPlaceChoice;
        if (!doc || k >= doc->GetPlaceArray().GetSize()) return;
        auto* place = static_cast<CPlace*>(doc->GetPlaceArray().GetAt(k));
        if (!place || !tasksShown()) return;
        ChangeCurrentTask(kCaptionPlace, [place](CTask& x) { x.SetPlace(place, x.IsBuffered()); });
    }, [this](int id, CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable();
        auto* x = dynamic_cast<CTask*>(GetCurrentObject());
        CVexoDoc* doc = GetDocument();
        const int k = id - kFirstPlaceChoice;
        ui.Checked = x && doc && k < doc->GetPlaceArray().GetSize() && x->GetPlace() == doc->GetPlaceArray().GetAt(k);
    });

    // --- The current link ---
    for (auto [id, type] : kLinkTypes) {
        const int v = type;
        t.On(id, [this, v] {
            ChangeCurrentLink(kCaptionLink, [v](CLink& l, CProject& p) {
                l.Type = v;
                p.LinksChanged();
            });
        }, [this, v](CCmdUI& ui) {
            ui.Enabled = IsDocumentEditable();
            CLink* l = GetCurrentLink();
            ui.Checked = l && l->Type == v;
        });
    }
    t.On(33616, [this] {
        ChangeCurrentLink(kCaptionDelete, [this](CLink& l, CProject& p) {
            CurrentObject = nullptr;
            HoverElement = nullptr;
            p.DeleteLinkById(l.Id);
        });
    }, editable);
    t.On(33617, [this] { EditCurrentLinkStyle(); }, [this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && GetCurrentLink();
    });
    t.On(34444, [this] {
        ChangeCurrentLink(kCaptionLink, [this](CLink& l, CProject& p) {
            CurrentObject = nullptr;
            HoverElement = nullptr;
            ReverseLink(p, l);
        });
    }, [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && GetCurrentLink(); });

    // --- The current assignment (an assignment part) ---
    auto assignmentState = [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && GetCurrentAssignment(); };
    for (auto [id, value] : kCalcDurs) {
        const int v = value;
        t.On(id, [this, v] { ChangeCurrentAssignment(kCaptionAssignment, [v](CRes& a) { SetAssignmentCalcDur(a, v); }, true); },
             [this, v, assignmentState](CCmdUI& ui) {
                 assignmentState(ui);
                 auto* a = dynamic_cast<CRes*>(GetCurrentAssignment());
                 ui.Checked = a && a->CalcDur == v;
             });
    }
    for (auto [id, value] : kCalcHours) {
        const int v = value;
        t.On(id, [this, v] {
            ChangeCurrentAssignment(kCaptionAssignment, [v](CRes& a) { SetAssignmentCalcHours(a, v); }, true);
        }, [this, v, assignmentState](CCmdUI& ui) {
            assignmentState(ui);
            auto* a = dynamic_cast<CRes*>(GetCurrentAssignment());
            ui.Checked = a && a->CalcHours == v;
        });
    }
    t.On(33579, [this] { EditCurrentAssignmentStyle(); }, assignmentState);
    t.On(33575, [this] { DeleteSelectedElements(); }, editable);
    t.OnRange(kFirstOtherDiagram, kLastOtherDiagram, [this](int id) { TakeOtherDiagramSettings(id - kFirstOtherDiagram); },
              [this](int id, CCmdUI& ui) {
                  ui.Enabled = static_cast<size_t>(id - kFirstOtherDiagram) < OtherDiagrams().size();
              });
    t.On(34537, [this] { AddNoteToCurrent(); }, [this](CCmdUI& ui) {
        CBaseData* current = GetCurrentObject();
        ui.Enabled = IsDocumentEditable() && current && !dynamic_cast<CNote*>(current);
    });
    BuildLegendCommands(t);
    (void)always;
    // The base's rows after the chart's own: the first row naming an id
    // runs it, and the place choices lie inside the base's calendar range.
    CTimeScale::BuildChartCommands(t);
}

void CPlaceDiag::FillSettingsTree() {
    SettingsTreeItem root{40, 0, false, {}};
    SettingsTreeItem links{585, 32971, Data.ShowLinks != 0, {}};
    links.Children = {{709, 33238, (LinkFilter() & 4) != 0, {}},
                      {34138, 33239, (LinkFilter() & 2) != 0, {}},
                      {34388, 33237, (LinkFilter() & 1) != 0, {}}};
    // The Gantt chart's symbols, kept so that the tree reads as there.
    SettingsTreeItem symbols{491, 0, false, {}};
    symbols.Children = {{106, 106, (Data.ResourceSymbolBits & 2) != 0, {}},
                        {34277, 34277, Data.ShowDateMarks != 0, {}},
                        {107, 33730, (Data.ResourceSymbolBits & 1) != 0, {}},
                        {34551, 34551, (Data.SupplyBits & 1) != 0, {}},
                        {34673, 34673, (Data.SupplyBits & 2) != 0, {}}};
    root.Children = {links,
                     symbols,
                     {702, 33178, PlannedLinesShown(), {}},
                     {712, 32972, ActualLinesShown(), {}},
                     {711, 32973, TargetLinesShown(), {}},
                     {34564, 34565, Data.ShowBar1Second != 0 && BarSize(Data.BarPos[1]) / 100 > 0, {}},
                     {34631, 33117, BuffersShown(), {}},
                     {34277, 34277, Data.ShowDateMarks != 0, {}},
                     {34421, 34421, (Data.DisplayFlags & 0x80000) != 0, {}},
                     {34629, 33920, NotesShown(), {}}};
    SettingsItems.push_back(root);
}

CMenuNode CPlaceDiag::BuildElementMenu(CBaseData& element) {
    if (dynamic_cast<CLink*>(&element)) return LoadResMenu(497);
    auto* task = dynamic_cast<CTask*>(&element);
    if (!task) return CMenuNode{};
    CMenuNode menu = LoadResMenu(495);
    // The places to move the task to, its own checked.
    CMenuNode places = CMenuNode::Popup(LoadResString(kCaptionPlace));
    if (CVexoDoc* doc = GetDocument()) {
        CPlaceArray& list = doc->GetPlaceArray();
        for (int i = 0; i < list.GetSize() && i < 500; ++i) {
            auto* p = static_cast<CPlace*>(list.GetAt(i));
            CMenuNode item = CMenuNode::Item(kFirstPlaceChoice + i, p->FieldText(14));
            item.Checked = task->GetPlace() == p;
            places.Append(std::move(item));
        }
    }
    // The resources: assign one, take all away, the crew up or down.
    CMenuNode resources = CMenuNode::Popup(LoadResString(kCaptionCrew));
    CMenuNode assign = CMenuNode::Popup(LoadResString(500));
    if (CVexoDoc* doc = GetDocument())
        for (int i = 0; i < doc->ResourcePools().GetSize() && i < 500; ++i) {
            std::wstring label;
            doc->ResourcePools().GetAt(i)->GetLabel(label, 10);
            assign.Append(CMenuNode::Item(kFirstResourceChoice + i, label));
        }
    resources.Append(std::move(assign));
    for (int id : {34365, 34707, 34708}) resources.Append(CMenuNode::Item(id, LoadResString(static_cast<unsigned>(id))));
    menu.InsertAt(2, std::move(resources));
    menu.InsertAt(3, std::move(places));
    CMenuNode texts = CMenuNode::Popup(LoadResString(564));
    for (auto [id, value] : kPlaceTexts) {
        (void)value;
        texts.Append(CMenuNode::Item(id, LoadResString(static_cast<unsigned>(id))));
    }
    menu.InsertAt(13, std::move(texts));
    // Where the task goes, then where copies of it go.
    if (CanOpenPlaceReplication())
        menu.InsertAt(4, CMenuNode::Item(kReplicateOnPlaces, LoadResString(kReplicateOnPlaces) + L"..."));
    for (int id : {33619, 34796, 34797, 33729, 33566, 33730}) menu.RemoveId(id);
    if (CMenuNode* bar = menu.SubmenuAt(0)) {
        for (int id : {33619, 34796, 34797, 33729, 33566, 33730}) bar->RemoveId(id);
    }
    // The dialogs, adding a note, the notes, the sub-places: at the end,
    // after the task's own style, which an area's band in its row (top,
    // middle or bottom half) comes just before.
    menu.RemoveId(34537);
    menu.Append(CMenuNode::Item(kTaskStyle, LoadResString(kTaskStyle) + L"..."));
    if (task->PlaceType == 3) {
        CMenuNode band = CMenuNode::Popup(LoadResString(817));
        for (int id : {33225, 33226, 33227}) band.Append(CMenuNode::Item(id, LoadResString(id)));
        for (int i = 0; i < menu.Count(); ++i)
            if (menu.Items[static_cast<size_t>(i)].Id == kTaskStyle) {
                menu.InsertAt(i, std::move(band));
                break;
            }
    }
    for (int id : {106, 108}) menu.Append(CMenuNode::Item(id, LoadResString(static_cast<unsigned>(id)) + L"..."));
    menu.Append(CMenuNode::Item(34537, LoadResString(34537)));
    AppendNoteEntries(menu, NoteEntries(GetCurrentProject(), DataType::Task));
    if (!task->GetPlace() || task->GetPlace()->HasSubPlaces())
        menu.Append(CMenuNode::Item(34901, LoadResString(34901)));
    return menu;
}

void CPlaceDiag::AdjustContextMenu(CMenuNode& menu) {
    // The base's bar separation is the Gantt chart's.
    menu.RemoveId(33955);
    CVexoDoc* doc = GetDocument();
    const int type = GetDataType();
    // A task of a pool where the menu was opened: at its time, on its row's
    // place.
    if (doc && (type == DataType::Task || type == DataType::Place) && doc->TaskPools().GetSize() > 0) {
        CMenuNode pools = CMenuNode::Popup(LoadResString(kCaptionInsert) + L" " + LoadResString(106));
        for (int i = 0; i < doc->TaskPools().GetSize() && i < 500; ++i) {
            std::wstring label;
            doc->TaskPools().GetAt(i)->GetLabel(label, 10);
            pools.Append(CMenuNode::Item(kFirstPoolChoice + i, label, IsDocumentEditable()));
        }
        menu.Append(std::move(pools));
    }
    AppendNoteEntries(menu, NoteEntries(GetCurrentProject(), DataType::Task));
}

CTask* CPlaceDiag::NewPoolTaskAtMenuPoint(int pool) {
    CVexoDoc* doc = GetDocument();
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    if (!project || !IsDocumentEditable() || pool < 0 || pool >= doc->TaskPools().GetSize()) return nullptr;
    // The place of the row under the menu's point, else of the current row.
    CPlace* place = nullptr;
    if (Table) {
        const int row = HitTestRow(static_cast<float>(ContextPoint.y));
        CBaseData* element = row >= 0 && Table->IsDataRow(row) ? Table->GetRowObject(row) : Table->GetCurrentObject();
        place = dynamic_cast<CPlace*>(element);
        if (auto* t = dynamic_cast<CTask*>(element)) place = t->GetPlace();
    }
    CEditCommit commit(doc);
    commit.Collection(&project->Tasks);
    commit.Collection(&project->Links);
    CTask* task = AppendPoolTask(*project, *doc->TaskPools().GetAt(pool), XToTime(static_cast<float>(ContextPoint.x)));
    if (place) task->SetPlace(place, true);
    commit.Push(kCaptionInsert);
    if (GetHandle()) Redraw();
    return task;
}

bool CPlaceDiag::SplitCurrentTaskToSubPlaces() {
    CVexoDoc* doc = GetDocument();
    auto* current = dynamic_cast<CTask*>(GetCurrentObject());
    CProject* project = current ? ProjectOf(current) : nullptr;
    if (!doc || !project) return false;
    CBaseDataPtrArray places;
    CPlace* own = current->GetPlace();
    for (CBaseHier* h = own ? own->FirstChild : doc->GetPlaceArray().FirstPlace(); h; h = h->NextSibling())
        places.Append(static_cast<CBaseData*>(h));
    // A task on a leaf place gets nothing, and no step.
    if (places.GetSize() == 0) return false;
    return ChangeCurrentTask(kCaptionSplit, [&](CTask& x) {
        project->CreateTasksFromPlaceTasks(&x, places, true, true, false, false, false);
    });
}

bool CPlaceDiag::EditLabelTexts() {
    if (!IsDocumentEditable()) return false;
    auto& fields = ShowWeekTasks ? Data.WeekTaskTextField : Data.BarTextField;
    BarTextChoice choice;
    choice.Style = LabelFont();
    choice.Fields = fields;
    choice.Repeat = Data.BarTextOption;
    // The labels' two option bits are kept under a key of the diagram's
    // settings, which store with the view.
    static const std::wstring kLabelOptions = L"LabelTextOptions";
    choice.PlaceMode = true;
    std::wstring stored;
    if (Data.FindProperty(kLabelOptions, stored, true)) choice.Options = static_cast<uint32_t>(std::wcstol(stored.c_str(), nullptr, 10)) & 3u;
    if (CProject* p = GetCurrentProject())
        choice.Catalogue = ShowWeekTasks ? static_cast<CBaseArray*>(&p->WeekTasks) : static_cast<CBaseArray*>(&p->Tasks);
    const bool ok = LabelTextAnswer ? LabelTextAnswer(choice) : EditBarTexts(GetHandle() ? this : nullptr, choice);
    if (!ok) return false;
    ChangeView(false, [&] {
        LabelFont() = choice.Style;
        LabelFont().Font.Reset();
        fields = choice.Fields;
        Data.BarTextOption = std::clamp(choice.Repeat, 0, 7);
        Data.SetProperty(kLabelOptions, std::to_wstring(choice.Options & 3u));
    });
    return true;
}

CMenuNode CPlaceDiag::BuildLayoutMenu() {
    const int type = GetDataType();
    const bool taskLike = type == DataType::Task || type == DataType::TaskPool || type == DataType::Place;
    CMenuNode menu = LoadResMenu(taskLike ? kTaskLayoutMenu : kOtherLayoutMenu, "0");
    CMenuNode dates = LoadResMenu(kDatesMenu, "0/0");
    if (!dates.Items.empty()) {
        dates.Text = LoadResString(kDatesCaption);
        menu.Append(std::move(dates));
    }
    menu.Append(CMenuNode::Item(kPartRows, LoadResString(kPartRowsCaption)));
    const std::vector<OtherDiagram> others = OtherDiagrams();
    if (!others.empty()) {
        CMenuNode copies = CMenuNode::Popup(LoadResString(kFirstOtherDiagram));
        for (size_t k = 0; k < others.size(); ++k)
            copies.Append(CMenuNode::Item(kFirstOtherDiagram + static_cast<int>(k), others[k].Label));
        menu.Append(std::move(copies));
    }
    menu.Append(CMenuNode::Item(kWeekTasks, LoadResString(kWeekTasks)));
    return menu;
}

void CPlaceDiag::ShowLayoutMenu() {
    CMenuNode menu = BuildLayoutMenu();
    RunMenu(menu, GetHandle() ? ScreenToClient(wxGetMousePosition()) : ContextPoint);
}

CVexoGrid* CPlaceDiag::ReplicationTable() {
    // The choice replicates a task only over a table of places.
    auto* grid = dynamic_cast<CVexoGrid*>(Table);
    return grid && GetDataType() == DataType::Place && grid->GetDataType() == DataType::Place ? grid : nullptr;
}

bool CPlaceDiag::ReplicateCurrentTaskOnPlaces() {
    auto* task = dynamic_cast<CTask*>(GetCurrentObject());
    CVexoGrid* places = ReplicationTable();
    if (!task || !places || !IsDocumentEditable() || !CanDrag(task)) return false;
    if (GetHandle() && HasCapture()) ReleaseMouse();
    return OpenPlaceReplication(*this, *task, *places);
}

int CPlaceDiag::TrackPopup(const CMenuNode& menu, wxPoint client) {
    if (PopupAnswer) return PopupAnswer(menu);
    return CTimeScale::TrackPopup(menu, client);
}

bool CPlaceDiag::ShowElementMenu(wxPoint point) {
    const float x = static_cast<float>(point.x), y = static_cast<float>(point.y);
    // A level row stays picked only for the menu of its own click.
    LegendRowIndex = -1;
    RectF chart;
    GetChartRect(chart);
    if (y >= chart.Y + chart.Height) return ShowLegendMenu(point);
    if (y <= GetHeaderHeight()) return false;
    const int type = GetDataType();
    if (type == DataType::Assignment) return ShowAssignmentMenu(point);
    if (type != DataType::Task && type != DataType::Place) return false;
    const PointHit hit = HitTestPoint(x, y);
    if (hit.What == PointHit::Note && NotesShown()) return ShowNoteMenu(*static_cast<CNote*>(hit.Object), point);
    CBaseData* element = hit.What == PointHit::Link || hit.What == PointHit::Element ? hit.Object : nullptr;
    if (!dynamic_cast<CTask*>(element) && !dynamic_cast<CLink*>(element)) return false;
    DragMode = PlaceDragNone;
    ClickTime = XToTime(x);
    SetCurrentObject(element);
    CMenuNode menu = BuildElementMenu(*element);
    if (menu.Items.empty()) return false;
    RunMenu(menu, point);
    return true;
}

int CPlaceDiag::RunMenu(CMenuNode& menu, wxPoint point) {
    UpdateMenuStates(menu);
    ContextPoint = point;
    const int chosen = TrackPopup(menu, point);
    if (chosen > 0) RunChartCommand(chosen);
    return chosen;
}

}  // namespace lumora

namespace lumora {

CMenuNode CPlaceDiag::BuildAssignmentMenu(CRes& assignment) {
    CMenuNode menu = LoadResMenu(kAssignmentMenu);
    std::wstring code;
    assignment.GetFieldText(11, code);
    CMenuNode resources;
    if (CVexoDoc* doc = GetDocument())
        resources = ResourceChoices(*doc, LoadResString(466), kFirstAssignChoice, kFirstResourceChoice - kFirstAssignChoice, code);
    else resources = CMenuNode::Popup(LoadResString(466));
    AssignMenuIdEnd = kFirstAssignChoice + resources.Count();
    menu.InsertAt(0, std::move(resources));
    return menu;
}

bool CPlaceDiag::ShowAssignmentMenu(wxPoint point) {
    const float x = static_cast<float>(point.x), y = static_cast<float>(point.y);
    if (!Table || HitTestPoint(x, y).What == PointHit::Note) return false;
    // The rows are assignments, the lines their tasks': the line under the
    // point, of the row there when it is one of its, else of its first row.
    CTask* task = nullptr;
    for (auto it = ShownElements.rbegin(); it != ShownElements.rend() && !task; ++it) {
        auto* t = dynamic_cast<CTask*>(*it);
        PlaceRegion region;
        if (t && !t->DeletedMark && GetTaskRegion(*t, region) && PolygonContains(region.data(), region.size(), x, y))
            task = t;
    }
    if (!task) return false;
    CRes* assignment = nullptr;
    const int under = HitTestRow(y);
    if (under >= 0 && Table->IsDataRow(under))
        if (auto* a = dynamic_cast<CRes*>(Table->GetRowObject(under)); a && a->Task == task) assignment = a;
    for (int row = 0; !assignment && row < Table->GetRowCount(); ++row)
        if (auto* a = Table->IsDataRow(row) ? dynamic_cast<CRes*>(Table->GetRowObject(row)) : nullptr; a && a->Task == task)
            assignment = a;
    if (!assignment) return false;
    DragMode = PlaceDragNone;
    ClickTime = XToTime(x);
    SetCurrentObject(assignment);
    CMenuNode menu = BuildAssignmentMenu(*assignment);
    RunMenu(menu, point);
    return true;
}

bool CPlaceDiag::SetAssignmentResource(int index) {
    CVexoDoc* doc = GetDocument();
    auto* assignment = dynamic_cast<CRes*>(GetCurrentAssignment());
    CProject* project = assignment ? ProjectOf(assignment) : nullptr;
    if (!doc || !project || !IsDocumentEditable() || index < 0 ||
        index >= doc->ResourcePools().GetSize() || !CanDrag(assignment))
        return false;
    std::wstring code;
    doc->ResourcePools().GetAt(index)->GetFieldText(10, code);
    // A step of the assignment's own project, with the scheduling run: the
    // resource decides its calendar and its load.
    CEditCommit commit(doc);
    commit.Collection(&project->Assignments);
    commit.Collection(&project->Tasks);
    // The resources list their assignments.
    commit.Collection(&doc->ResourcePools());
    assignment->SetFieldText(11, code);
    commit.Push(kCaptionCrew);
    if (GetHandle()) Redraw();
    return true;
}

}  // namespace lumora

namespace lumora {

bool CPlaceDiag::EditBarStyles() {
    if (!IsDocumentEditable()) return false;
    ProgramBars bars = ProgramBarStyles();
    const bool ok = BarStylesAnswer ? BarStylesAnswer(bars) : EditProgramBars(GetHandle() ? this : nullptr, bars);
    if (!ok) return false;
    SetProgramBarStyles(bars);
    if (GetHandle()) Redraw();
    return true;
}

}  // namespace lumora

namespace lumora {

std::vector<CPlaceDiag::OtherDiagram> CPlaceDiag::OtherDiagrams() {
    std::vector<OtherDiagram> out;
    const int type = GetDataType();
    for (CVexoView* view : OpenViews()) {
        CVexoDoc* doc = view->GetViewDocument();
        for (int k = 0; k < std::min(view->ViewPartCount, CVexoView::kMaxParts); ++k) {
            CVexoViewPart* part = view->GetViewPart(k);
            // Only the diagrams a part has made: asking for one would make it.
            CPlaceDiag* other = nullptr;
            if (part && part->DataType == type)
                for (CTimeScale* w : part->TimeWindows())
                    if (auto* d = dynamic_cast<CPlaceDiag*>(w)) other = d;
            if (!other || other == this || out.size() > static_cast<size_t>(kLastOtherDiagram - kFirstOtherDiagram))
                continue;
            std::wstring caption;
            part->GetDataTypeCaption(caption);
            const std::wstring path = doc ? doc->PathName : std::wstring();
            const size_t slash = path.find_last_of(L'/');
            const std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
            out.push_back({(file.empty() ? L"" : file + L"\\") + view->ViewName + L"\\" + caption, other});
        }
    }
    return out;
}

bool CPlaceDiag::TakeOtherDiagramSettings(int index) {
    const std::vector<OtherDiagram> others = OtherDiagrams();
    if (index < 0 || static_cast<size_t>(index) >= others.size()) return false;
    const CPlaceDiag& from = *others[static_cast<size_t>(index)].Diagram;
    // A step of this view: Ctrl+Z gives the diagram its own settings back.
    ChangeView(true, [&] {
        Data = from.Data;
        BackgroundFill = from.BackgroundFill;
        BackgroundFill.DeleteBrush();
        LabelFont().Font.Reset();
    });
    return true;
}

}  // namespace lumora
