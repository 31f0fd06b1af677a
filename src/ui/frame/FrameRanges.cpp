// The frame's numbered command families (predefined elements, a view's
// user level, table ranges, the view-menu button's items), the view
// display commands of the active part, and the services the views call:
// recent filter sets, a part's filters copied, and an element that goes
// taken out of every view part first.
#include <algorithm>
#include <unordered_set>

#include <wx/menu.h>

#include "document/VexoDoc.h"
#include "document/DocumentSettings.h"
#include "model/calendars/Calendar.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "ui/ribbon/VexoRibbon.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/records/Filter.h"
#include "model/schedule/project/ProjectRecords.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/frame/FrameHost.h"
#include "ui/properties/PropertiesWnd.h"
#include "ui/frame/FrameView.h"
#include "ui/frame/MainFrame.h"
#include "ui/panel/CommonPanel.h"
#include "ui/frame/MainTabCtrl.h"
#include "ui/panes/ProgressView.h"
#include "views/CalendarDialogs.h"
#include "views/ValueQuestions.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/graph/Graph.h"
#include "views/timetable/TimeTable.h"
#include "views/matrix/Matrix.h"
#include "views/matrix/MatrixOptions.h"
#include "views/matrix/Pict.h"
#include "ui/ribbon/RibbonLayout.h"
#include "views/grid/GridLayout.h"
#include "views/grid/VexoGrid.h"
#include "views/placediagram/PlaceDiag.h"
#include "views/timescale/TimeScale.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
constexpr int kCaptionView = 39;
constexpr int kCaptionTaskCalendar = 34079;
constexpr int kGreyTab = 0xC0C0C0;
constexpr int kPlaceDiagramKind = 8;
// The display quantities' captions in the menu and on the label.
constexpr int kQuantityMenuCaptions[] = {180, 183, 221, 184, 188};
constexpr int kQuantityLabelCaptions[] = {34539, 34540, 34541, 569, 570};
constexpr int kQuantityLabel = 34405;

bool Editable(CVexoDoc* doc) { return doc && !doc->ReadOnly && !doc->IsWriteProtected(); }

// A view step around a change of the active view's parts.
void ViewStep(CVexoView& view, const std::function<void()>& change) {
    CEditCommit step(view.GetViewDocument());
    view.DeclareViewStep(step);
    change();
    view.PushViewStep(step);
}

// The longest calendar name that a new calendar takes.
constexpr size_t kCalendarNameLength = 255;

// The part's focused chart, or else its first one: a table with a chart.
CTimeScale* PartChart(CVexoViewPart* part) {
    if (!part) return nullptr;
    if (auto* chart = dynamic_cast<CTimeScale*>(part->ActiveWindow)) return chart;
    std::vector<CTimeScale*> charts = part->TimeWindows();
    return charts.empty() ? nullptr : charts.front();
}
}  // namespace

bool CMainFrame::IsFrameRangeCommand(int id) {
    // The view tab row's insert, delete and rename: a part takes these ids
    // for its sheets only from its own menus.
    if (id == 32826 || id == 32827 || id == 32838) return true;
    return (id >= Cmd::PredefinedFirst && id <= Cmd::PredefinedLast) ||
           (id >= Cmd::ViewUserLevelFirst && id <= Cmd::ViewUserLevelLast) ||
           (id >= Cmd::ButtonMenuFirst && id <= Cmd::ButtonMenuLast);
}

void CMainFrame::SetupRangedCommands() {
    CCommandTable& t = m_frameCommands;
    t.OnRange(Cmd::PredefinedFirst, Cmd::PredefinedLast, [this](int id) { OnPredefinedElement(id); });
    t.OnRange(Cmd::ViewUserLevelFirst, Cmd::ViewUserLevelLast, [this](int id) { OnViewUserLevel(id); },
              [this](int id, CCmdUI& ui) {
                  ui.Enabled = true;
                  auto* view = dynamic_cast<CVexoView*>(m_client);
                  ui.Checked = view && view->GetUserLevel() == id - 10000;
              });
    // The buttons whose drop-down lists carry the commands: a click on the
    // button itself does nothing, the list is there while the document can
    // be changed and has entries to list.
    for (int id : {13000, 13100, 13300, 34512, 13400, 13500, 13600, 13700, 13800})
        t.On(id, [] {}, [this, id](CCmdUI& ui) {
            ui.Enabled = Editable(GetActiveDocument()) && m_ribbon && m_ribbon->HasItemMenu(id);
        });
    // The calendar list of the task calendar button: the chosen rows'
    // tasks take that calendar, one step.
    t.OnRange(13001, 13099, [this](int id) { OnTaskCalendarItem(id - 13001); }, [this](int id, CCmdUI& ui) {
        CVexoDoc* doc = GetActiveDocument();
        ui.Enabled = Editable(doc) && GetActiveEditTarget() && doc->Calendars().GetCalendar(id - 13001);
    });
    // The calendar lists: edit, show in the active chart, delete; and the
    // new calendar.
    auto calendarAt = [this](int index) -> CCalendar* {
        CVexoDoc* doc = GetActiveDocument();
        if (!doc || index < 0 || index >= doc->Calendars().GetSize()) return nullptr;
        return doc->Calendars().GetCalendar(index);
    };
    t.OnRange(13101, 13199, [this](int id) { OnEditCalendar(id - 13101); }, [this, calendarAt](int id, CCmdUI& ui) {
        ui.Enabled = Editable(GetActiveDocument()) && CalendarDialogs() && calendarAt(id - 13101);
    });
    t.OnRange(13201, 13299, [this](int id) { OnChartCalendar(id - 13201); }, [this, calendarAt](int id, CCmdUI& ui) {
        CVexoViewPart* part = TargetPart();
        ui.Enabled = Editable(GetActiveDocument()) && calendarAt(id - 13201) && PartChart(part);
    });
    t.OnRange(13301, 13399, [this](int id) { OnDeleteCalendar(id - 13301); }, [this, calendarAt](int id, CCmdUI& ui) {
        // The first calendar and a protected one never go.
        const CCalendar* c = calendarAt(id - 13301);
        ui.Enabled = Editable(GetActiveDocument()) && id > 13301 && c && !c->IsDefault;
    });
    // The document's snapshots: a new one, one made current (checked), one
    // deleted; not in a multi-project document.
    auto snapshots = [this](bool editable) {
        return [this, editable](int, CCmdUI& ui) {
            CVexoDoc* doc = GetActiveDocument();
            ui.Enabled = doc && !doc->MultiProject && GetActiveEditTarget() && (!editable || Editable(doc));
        };
    };
    t.On(33880, [this] { OnAddSnapshot(); }, [snapshots](CCmdUI& ui) { snapshots(true)(33880, ui); });
    t.OnRange(13401, 13499, [this](int id) { OnSelectSnapshot(id - 13401); }, [this, snapshots](int id, CCmdUI& ui) {
        snapshots(false)(id, ui);
        CVexoDoc* doc = GetActiveDocument();
        ui.Checked = doc && doc->CurrentSnapshot == id - 13401;
    });
    t.OnRange(13501, 13599, [this](int id) { OnDeleteSnapshot(id - 13501); }, snapshots(false));
    // The progress snapshots of the first project: delete one; a new one
    // through the progress pane; the list button.
    t.OnRange(13900, 13999, [this](int id) { OnDeleteProgressSnapshot(id - 13900); }, [this](int, CCmdUI& ui) {
        ui.Enabled = Editable(GetActiveDocument());
    });
    t.On(34569, [this] {
        if (m_progressView) m_progressView->NewSnapshot();
    }, [this](CCmdUI& ui) {
        CVexoDoc* doc = GetActiveDocument();
        ui.Enabled = Editable(doc) && !doc->MultiProject && m_progressView;
    });
    t.On(34570, [] {}, [this](CCmdUI& ui) {
        CVexoDoc* doc = GetActiveDocument();
        ui.Enabled = doc && !doc->MultiProject;
    });
    t.On(34081, [this] { OnNewCalendar(); }, [this](CCmdUI& ui) {
        ui.Enabled = Editable(GetActiveDocument()) && CalendarDialogs() && ValueDialogs();
    });
    // The table ranges: the table carries them out and gives their state;
    // the calendar items of 13001 on are the frame's.
    t.OnRange(Cmd::GridRangeFirst, Cmd::GridRangeLast, [this](int id) { OnGridRangeCommand(id); },
              [this](int id, CCmdUI& ui) {
                  CVexoGrid* grid = GetActiveEditTarget();
                  ui.Enabled = false;
                  if (grid) grid->OnUpdateTableCommand(id, ui);
              });
    for (auto [id, sent] : {std::pair{34417, 33150}, std::pair{34507, 12201}, std::pair{34508, 12202}})
        t.On(id, [this, sent = sent] { OnGridRangeCommand(sent); }, [this, sent = sent](CCmdUI& ui) {
            CVexoDoc* doc = GetActiveDocument();
            CVexoGrid* grid = GetActiveEditTarget();
            ui.Enabled = Editable(doc) && !doc->MultiProject && grid && grid->HasTableCommand(sent);
        });
    t.OnRange(Cmd::ButtonMenuFirst, Cmd::ButtonMenuLast, [this](int id) { OnButtonMenuCommand(id); });

    // --- The view display commands of the active part ---
    auto editable = [this](CCmdUI& ui) { ui.Enabled = Editable(GetActiveDocument()); };
    for (int id : {34522, 34523, 34524})
        t.On(id, [this, id] { OnPartLayout(id); }, [this, id, editable](CCmdUI& ui) {
            editable(ui);
            CVexoViewPart* part = TargetPart();
            if (!part) return;
            ui.Checked = id == 34522 ? part->PaneModeA : id == 34523 ? part->PaneModeB : !part->PaneModeA && !part->PaneModeB;
        });
    t.On(34381, [this] { OnPartRowOption(); }, [this](CCmdUI& ui) {
        CVexoViewPart* part = TargetPart();
        ui.Enabled = part && Editable(part->GetDocument());
        ui.Checked = part && part->RowOption;
    });
    t.On(34547, [this] { OnPlaceDiagramFlag(); }, [this](CCmdUI& ui) {
        CVexoViewPart* part = TargetPart();
        if (part && part->ViewKind != kPlaceDiagramKind) part->PlaceDiagramShown = false;
        ui.Enabled = part && Editable(GetActiveDocument()) && part->ViewKind == kPlaceDiagramKind;
        ui.Checked = part && part->PlaceDiagramShown;
    });
    t.OnRange(34450, 34454, [this](int id) { SetDisplayQuantity(id - 34449); }, [this, editable](int id, CCmdUI& ui) {
        editable(ui);
        auto* chart = dynamic_cast<CTimeScale*>(TargetPart() ? TargetPart()->ActiveWindow : nullptr);
        ui.Checked = chart && chart->ProgressMeasure == id - 34449;
    });
    t.On(34518, [this] { OnDisplayQuantityMenu(); }, [this, editable](CCmdUI& ui) {
        editable(ui);
        CVexoViewPart* part = TargetPart();
        ui.Enabled = ui.Enabled && part && (part->DataType == 1 || part->ViewKind == kPlaceDiagramKind);
        // The label names the quantity the window shows now.
        if (auto* chart = dynamic_cast<CTimeScale*>(part ? part->ActiveWindow : nullptr))
            QuantityLabel = QuantityLabelText(chart->ProgressMeasure);
    });
    // The time views' link display: shown at all (1500), plain or coloured
    // by their state (751, 34900), and which links (709, 34138, 34388).
    for (int id : {1500, 751, 34900, 709, 34138, 34388})
        t.On(id, [this, id] { OnTimeViewSetting(id); }, [this, id](CCmdUI& ui) { TimeViewSettingState(id, ui); });
    t.On(34527, [this] { OnTreePane(); }, [this](CCmdUI& ui) {
        ui.Enabled = true;
        auto* view = dynamic_cast<CVexoView*>(m_client);
        ui.Checked = view && view->ShowItemTree;
    });
}

CVexoViewPart* CMainFrame::TargetPart() {
    CVexoGrid* grid = GetActiveEditTarget();
    return grid ? dynamic_cast<CVexoViewPart*>(grid->Part) : nullptr;
}

// --- Ranged commands ---

void CMainFrame::OnPredefinedElement(int id) {
    const std::vector<IFrameHost::PredefinedElement> elements = m_host.PredefinedElements();
    const int i = id - Cmd::PredefinedFirst - 1;
    CVexoViewPart* part = TargetPart();
    if (i < 0 || i >= static_cast<int>(elements.size()) || !part) return;
    const IFrameHost::PredefinedElement& e = elements[static_cast<size_t>(i)];
    part->SelectTableLayout(0);
    part->SetViewKind(1);
    // The rows take the common height again.
    if (CVexoGrid* grid = part->Grid) grid->OwnRowHeights = 0;
    part->OwnRowHeights = false;
    part->TasksByLocation = e.ViewKind == kPlaceDiagramKind;
    part->SetDataType(e.DataType);
    if (CVexoGrid* grid = part->Grid) {
        grid->PrepareDataType(true);
        grid->LoadDefaultLayout();
    }
    part->RefreshGrid();
    part->RecalcLayout();
    part->Redraw();
    if (e.ViewKind == kPlaceDiagramKind) part->PlaceDiagramShown = true;
    part->SetViewKind(e.ViewKind);
    SetRibbonButtonMenu();
}

void CMainFrame::OnViewUserLevel(int id) {
    auto* view = dynamic_cast<CVexoView*>(m_client);
    if (!view) return;
    const int level = id - 10000;
    ViewStep(*view, [&] { view->SetUserLevel(level); });
    // A view for fewer users than this one greys at once; the others wait
    // for the next update of the tabs.
    if (level != -1 && level < m_host.UserLevel() && m_tabRow)
        m_tabRow->SetTabBackground(m_tabRow->GetActiveTab(), kGreyTab);
}

void CMainFrame::OnGridRangeCommand(int id) {
    if (CVexoGrid* grid = GetActiveEditTarget()) grid->OnTableCommand(id);
}

void CMainFrame::OnTaskCalendarItem(int index) {
    CVexoDoc* doc = GetActiveDocument();
    CVexoGrid* grid = GetActiveEditTarget();
    if (!Editable(doc) || !grid) return;
    CCalendar* calendar = doc->Calendars().GetCalendar(index);
    if (!calendar) return;
    std::vector<CTask*> tasks;
    auto take = [&tasks](CBaseData* element) {
        auto* task = dynamic_cast<CTask*>(element);
        if (task && std::find(tasks.begin(), tasks.end(), task) == tasks.end()) tasks.push_back(task);
    };
    for (int row = 0; row < grid->GetRowCount(); ++row)
        if (grid->IsDataRow(row) && grid->IsRowSelected(row)) take(grid->GetRowObject(row));
    if (tasks.empty()) take(grid->GetCurrentObject());
    if (tasks.empty()) return;
    CEditCommit step(doc);
    for (CTask* task : tasks) {
        step.Object(task);
        // Its assignments that work on its calendar follow it.
        task->ForEachAssignment([&](CRes* r) { step.Object(r); });
    }
    for (CTask* task : tasks) task->TakeCalendar(calendar);
    step.Push(kCaptionTaskCalendar);
}

void CMainFrame::OnEditCalendar(int index) {
    CVexoDoc* doc = GetActiveDocument();
    if (!Editable(doc) || index < 0 || index >= doc->Calendars().GetSize()) return;
    CCalendar* calendar = doc->Calendars().GetCalendar(index);
    if (!calendar) return;
    CCalendarTimesRequest request;
    request.Parent = this;
    // Its name may have changed: the lists show it.
    if (EditCalendarTimes(doc, *calendar, request)) ShowPanels(true);
}

void CMainFrame::OnChartCalendar(int index) {
    CVexoDoc* doc = GetActiveDocument();
    CVexoViewPart* part = TargetPart();
    CTimeScale* chart = PartChart(part);
    if (!doc || !chart) return;
    // What the chart shows its time through is the window's own, not the
    // document's: no step. An index past the list changes nothing but still
    // refreshes.
    CCalendar* calendar = index >= 0 && index < doc->Calendars().GetSize() ? doc->Calendars().GetCalendar(index) : nullptr;
    if (calendar) {
        chart->ShownCalendar = calendar;
        chart->ShownCalendarId = calendar->Id;
    }
    // The central refresh, so that every view and pane follows, not only
    // this chart's redraw.
    RefreshAfterChange(0, nullptr, 0);
}

void CMainFrame::OnDeleteCalendar(int index) {
    CVexoDoc* doc = GetActiveDocument();
    if (!Editable(doc)) return;
    CCalArray& list = doc->Calendars();
    if (index < 1 || index >= list.GetSize()) return;
    CCalendar* calendar = list.GetCalendar(index);
    if (!calendar || calendar->IsDefault) return;
    const int32_t id = calendar->Id;
    CEditCommit step(doc);
    step.Collection(&list);
    // Charts that show their time through it go back to the first calendar.
    for (IFrameView* frameView : m_views) {
        auto* view = dynamic_cast<CVexoView*>(frameView);
        if (!view) continue;
        for (int k = 0; k < std::min(view->ViewPartCount, 5); ++k)
            if (CVexoViewPart* part = view->GetViewPart(k))
                for (CTimeScale* chart : part->TimeWindows())
                    if (chart->ShownCalendarId == id) {
                        chart->ShownCalendar = nullptr;
                        chart->ShownCalendarId = -1;
                    }
    }
    RemoveObjectFromViews(calendar);
    if (m_properties) m_properties->ResetPropertyList(false);
    // Elements that used it find the default calendar by its id being gone;
    // the list's removal drops the other cached pointers.
    doc->RecalcTaskPools(calendar);
    list.RemoveItem(calendar, false);
    doc->SetRecalcFlag();
    step.Push(484);
    ShowPanels(true);
}

void CMainFrame::OnNewCalendar() {
    CVexoDoc* doc = GetActiveDocument();
    if (!Editable(doc) || !CalendarDialogs()) return;
    CValueQuestion question;
    question.Parent = this;
    question.Caption = LoadResString(714);
    question.Prompt = LoadResString(729);
    question.HideCheck = true;
    if (!AskValue(question)) return;
    // A name of blanks only, or longer than a name holds, is told and
    // adds nothing.
    std::wstring name = question.Value;
    if (name.find_first_not_of(L" \t") == std::wstring::npos) {
        ShowMessageBox(LoadResString(34143), Msg::Ok | Msg::IconWarning);
        return;
    }
    if (name.size() > kCalendarNameLength) {
        ShowMessageBox(Format(LoadResString(34144), static_cast<int>(kCalendarNameLength)), Msg::Ok | Msg::IconWarning);
        return;
    }
    CCalArray& list = doc->Calendars();
    // The new calendar and its first working times are one step: Cancel in
    // the working times keeps the calendar.
    CEditCommit step(doc);
    step.Collection(&list);
    auto* calendar = static_cast<CCalendar*>(list.NewElement());
    calendar->AddFinnishHolidays();
    calendar->BuildExceptionIndex();
    // Named before it goes in, so that a name in use gets its number.
    calendar->SetFieldText(10, name);
    list.InsertNamed(calendar, nullptr, nullptr, false);
    if (m_properties) m_properties->ResetPropertyList(false);
    CCalendarTimesRequest request;
    request.Parent = this;
    EditCalendarTimes(doc, *calendar, request);
    doc->SetRecalcFlag();
    step.Push(34548);
    ShowPanels(true);
}

void CMainFrame::OnAddSnapshot() {
    CVexoDoc* doc = GetActiveDocument();
    if (!Editable(doc) || doc->MultiProject) return;
    CEditCommit step(doc);
    step.Settings();
    if (!doc->AddSnapshot()) {
        step.Revert();
        return;
    }
    step.Push(33880);
    ShowPanels(true);
}

void CMainFrame::OnSelectSnapshot(int index) {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || doc->MultiProject) return;
    doc->SelectSnapshot(index);
    ShowPanels(true);
}

void CMainFrame::OnDeleteSnapshot(int index) {
    CVexoDoc* doc = GetActiveDocument();
    if (doc && !doc->MultiProject) doc->DeleteSnapshot(index);
    ShowPanels(true);
}

void CMainFrame::OnDeleteProgressSnapshot(int index) {
    CVexoDoc* doc = GetActiveDocument();
    CProject* project = doc ? doc->GetProject(0) : nullptr;
    if (!Editable(doc) || !project) return;
    CProgressArray& list = project->Progress;
    if (index >= 0 && index < list.GetSize()) {
        CProgressInfo* snapshot = list.GetSnapshot(index);
        if (snapshot && snapshot->Id >= 0) {
            CEditCommit step(doc);
            step.Collection(&list);
            list.DeleteSnapshot(snapshot->Id);
            step.Push(484);
        }
    }
    if (m_progressView) m_progressView->FillProgressTree();
    ShowPanels(true);
}

namespace {
// The items a view window puts under the view-menu button: the presets of
// the graph, the time table, the matrix and the picture view; the other
// windows have none.
CMenuNode ButtonMenuOf(CVexoWnd& window) {
    CMenuNode menu;
    if (auto* graph = dynamic_cast<CGraph*>(&window)) graph->FillPresetMenu(menu);
    else if (auto* table = dynamic_cast<CTimeTable*>(&window)) table->FillPresetMenu(menu);
    else if (auto* matrix = dynamic_cast<CMatrix*>(&window)) matrix->AppendPresetMenu(menu);
    else if (auto* picture = dynamic_cast<CPICT*>(&window))
        for (const auto& [id, caption] : PresetEntries(picture->PartType()))
            menu.Append(CMenuNode::Item(id, LoadResString(caption)));
    return menu;
}
}  // namespace

void CMainFrame::OnButtonMenuCommand(int id) {
    CVexoGrid* grid = GetActiveEditTarget();
    auto* part = grid ? dynamic_cast<CVexoViewPart*>(grid->Part) : nullptr;
    if (!part || !part->ActiveWindow || !m_ribbon || !m_ribbon->HasButton(kViewMenuButton)) return;
    part->ActiveWindow->OnButtonMenuCommand(id);
}

void CMainFrame::SetRibbonButtonMenu() {
    CVexoGrid* grid = GetActiveEditTarget();
    auto* part = grid ? dynamic_cast<CVexoViewPart*>(grid->Part) : nullptr;
    if (!part || !part->ActiveWindow || !m_ribbon || !m_ribbon->HasButton(kViewMenuButton)) return;
    m_ribbon->SetItemMenu(kViewMenuButton, RibbonMenuItems(ButtonMenuOf(*part->ActiveWindow)));
    m_viewMenuWindow = part->ActiveWindow;
}

void CMainFrame::FollowViewMenuWindow() {
    CVexoGrid* grid = GetActiveEditTarget();
    auto* part = grid ? dynamic_cast<CVexoViewPart*>(grid->Part) : nullptr;
    if (part && part->ActiveWindow && part->ActiveWindow != m_viewMenuWindow) SetRibbonButtonMenu();
}

// --- View display commands ---

void CMainFrame::OnPartLayout(int id) {
    CVexoViewPart* part = TargetPart();
    if (!part) return;
    part->SetPaneMode(id);
}

void CMainFrame::OnPartRowOption() {
    CVexoViewPart* part = TargetPart();
    auto* view = dynamic_cast<CVexoView*>(m_client);
    if (!part || !part->ActiveWindow || !view) return;
    ViewStep(*view, [&] {
        part->RowOption = !part->RowOption;
        part->RefreshGrid();
    });
    part->ActiveWindow->Refresh();
    if (part->Grid) part->Grid->Refresh();
}

void CMainFrame::OnPlaceDiagramFlag() {
    CVexoViewPart* part = TargetPart();
    auto* view = dynamic_cast<CVexoView*>(m_client);
    if (!part || !part->ActiveWindow || !view) return;
    ViewStep(*view, [&] {
        part->PlaceDiagramShown = !part->PlaceDiagramShown;
        if (part->Grid) part->Grid->PrepareDataType(false);
        part->Redraw();
    });
    RefreshAfterChange(0, nullptr, 0);
}

void CMainFrame::SetDisplayQuantity(int quantity) {
    CVexoViewPart* part = TargetPart();
    auto* chart = dynamic_cast<CTimeScale*>(part ? part->ActiveWindow : nullptr);
    if (!chart || quantity < 1 || quantity > 5) return;
    chart->ProgressMeasure = quantity;
    chart->InvalidateContent();
    chart->Redraw();
    QuantityLabel = QuantityLabelText(quantity);
}

std::wstring CMainFrame::QuantityLabelText(int quantity) {
    std::wstring text = LoadResText(kQuantityLabel) + L":";
    if (quantity >= 1 && quantity <= 5) text += LoadResText(kQuantityLabelCaptions[quantity - 1]);
    return text;
}

void CMainFrame::OnDisplayQuantityMenu() {
    CVexoViewPart* part = TargetPart();
    auto* chart = dynamic_cast<CTimeScale*>(part ? part->ActiveWindow : nullptr);
    if (!chart) return;
    wxMenu menu;
    for (int k = 1; k <= 5; ++k) {
        menu.AppendCheckItem(k, wxString(LoadResText(kQuantityMenuCaptions[k - 1]).c_str()));
        menu.Check(k, chart->ProgressMeasure == k);
    }
    const int chosen = GetPopupMenuSelectionFromUser(menu, ScreenToClient(wxGetMousePosition()));
    if (chosen >= 1 && chosen <= 5) SetDisplayQuantity(chosen);
}

CTimeScale* CMainFrame::TimeViewOfPart(CVexoViewPart* part) {
    if (!part) return nullptr;
    switch (part->ViewKind) {
        case 1: return part->GetGantt();
        case 3: return part->GetTimeTable();
        case 4: return part->GetGraph();
        case kPlaceDiagramKind: return part->GetPlaceDiag();
        default: return nullptr;
    }
}

namespace {
// The link display settings of a time view: the place diagram and the
// Gantt family keep them in their chart settings alike.
CGANTTData* LinkSettingsOf(CTimeScale* chart) {
    if (auto* gantt = dynamic_cast<CGANTT*>(chart)) return &gantt->Data;
    if (auto* place = dynamic_cast<CPlaceDiag*>(chart)) return &place->Data;
    return nullptr;
}
uint8_t LinkBitOf(int id) { return id == 709 ? 4 : id == 34138 ? 2 : id == 34388 ? 1 : 0; }
}  // namespace

void CMainFrame::OnTimeViewSetting(int id) {
    CTimeScale* chart = TimeViewOfPart(TargetPart());
    CGANTTData* data = LinkSettingsOf(chart);
    if (!data) return;
    const bool place = dynamic_cast<CPlaceDiag*>(chart) != nullptr;
    const uint8_t bit = LinkBitOf(id);
    // The Gantt family captions its link bits "Links", the place diagram
    // every change as a view's.
    const int caption = bit && !place ? 585 : kCaptionView;
    // A choice that is already made is still a step.
    chart->RecordUndo(caption, [&] {
        if (id == 1500) data->ShowLinks = data->ShowLinks ? 0 : 1;
        else if (id == 751) data->MarkLinkConflicts = 0;
        else if (id == 34900) data->MarkLinkConflicts = 1;
        else data->LinkShowBits ^= bit;
        chart->InvalidateContent();
    });
    if (chart->GetHandle()) chart->Refresh();
}

void CMainFrame::TimeViewSettingState(int id, CCmdUI& ui) {
    CTimeScale* chart = TimeViewOfPart(TargetPart());
    CGANTTData* data = LinkSettingsOf(chart);
    if (!data) return;
    const bool place = dynamic_cast<CPlaceDiag*>(chart) != nullptr;
    // The place diagram's own settings are always offered; the switch
    // follows the document as in the Gantt family.
    ui.Enabled = (place && id != 1500) || chart->IsDocumentEditable();
    if (id == 1500) ui.Checked = data->ShowLinks != 0;
    else if (id == 751) ui.Checked = data->MarkLinkConflicts == 0;
    else if (id == 34900) ui.Checked = data->MarkLinkConflicts == 1;
    else ui.Checked = (data->LinkShowBits & LinkBitOf(id)) != 0;
}

void CMainFrame::OnTreePane() {
    CVexoViewPart* part = TargetPart();
    auto* view = dynamic_cast<CVexoView*>(m_client);
    if (!part || !view) return;
    ViewStep(*view, [&] {
        view->ShowItemTree = !view->ShowItemTree;
        if (view->ShowItemTree && view->TreePaneWidth <= 0) view->TreePaneWidth = 200;
        // A part without a tree kind takes the default one with its rows.
        if (view->ShowItemTree && part->TreeField < 0) part->RefreshGrid();
    });
    view->Layout();
}

// --- View services ---

bool CMainFrame::AddRecentFilter(const CQFilterArray& set) {
    for (const auto& held : RecentFilterSets)
        if (held->IsSameAs(set)) return false;
    auto copy = std::make_unique<CQFilterArray>();
    copy->Name = set.Name;
    copy->Number = set.Number;
    for (const auto& c : set) copy->AddUnique(*c);
    RecentFilterSets.push_back(std::move(copy));
    return true;
}

void CMainFrame::CopyViewPartFilters(int id, CQFilterArray& target) {
    int number = Cmd::ViewPartFiltersFirst;
    for (IFrameView* frameView : m_views) {
        auto* view = dynamic_cast<CVexoView*>(frameView);
        if (!view) continue;
        for (int k = 0; k < std::min(view->ViewPartCount, 5); ++k) {
            CVexoViewPart* part = view->GetViewPart(k);
            if (!part) continue;
            // A linked part filters by the part it follows.
            CVexoViewPart* source = part;
            if (auto* master = dynamic_cast<CVexoViewPart*>(part->MasterPart); master && part->Linked) source = master;
            if (source->Filters.IsEmpty()) continue;
            if (number++ != id) continue;
            for (const auto& c : source->Filters) target.AddUnique(*c);
            return;
        }
    }
}

void CMainFrame::RemoveObjectFromViews(CBaseData* element) {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || !element) return;
    std::unordered_set<const CBaseData*> doomed{element};
    if (auto* h = dynamic_cast<CBaseHier*>(element)) {
        const CBaseHier* end = h->NextSibling();
        for (CBaseHier* c = h->GetNextInOutline(); c && c != end && c->IsWithin(h); c = c->GetNextInOutline())
            doomed.insert(c);
    }
    ForgetInViews(doomed);
}

void CMainFrame::ForgetInViews(const std::unordered_set<const CBaseData*>& doomed) {
    for (IFrameView* frameView : m_views) {
        auto* view = dynamic_cast<CVexoView*>(frameView);
        if (!view) continue;
        for (int k = 0; k < std::min(view->ViewPartCount, 5); ++k)
            if (CVexoViewPart* part = view->GetViewPart(k)) part->ForgetElements(doomed);
    }
    if (m_pickedTask && doomed.count(m_pickedTask)) m_pickedTask = nullptr;
    if (m_commonPanel)
        for (const CBaseData* d : doomed) m_commonPanel->ForgetElement(d);
}

}  // namespace lumora

namespace lumora {

void CMainFrame::FillPanelMenus() {
    CVexoDoc* doc = GetActiveDocument();
    if (!m_ribbon || !doc) return;
    // Each entry tells by its help text what picking it does with the
    // list's element (string `prompt` with the element's name).
    auto item = [](int id, const std::wstring& name, int prompt, bool check = false) {
        RibbonItem i;
        i.Id = id;
        i.Label = name;
        i.Prompt = Format(LoadResString(prompt), name);
        if (check) i.Type = RibbonItem::Kind::Check;
        return i;
    };
    // Calendars: the selection's calendar, edit, the chart's calendar and
    // delete (the last lists only the calendars that may go).
    std::vector<RibbonItem> set, edit, chart, remove;
    CCalArray& calendars = doc->Calendars();
    for (int i = 0; i < calendars.GetSize() && i < 99; ++i) {
        CCalendar* c = calendars.GetCalendar(i);
        if (!c) continue;
        set.push_back(item(13001 + i, c->Name, 190200));
        edit.push_back(item(13101 + i, c->Name, 190201));
        chart.push_back(item(13201 + i, c->Name, 190202));
        if (!c->IsDefault) remove.push_back(item(13301 + i, c->Name, 190203));
    }
    m_ribbon->SetItemMenu(13000, std::move(set));
    m_ribbon->SetItemMenu(13100, std::move(edit));
    m_ribbon->SetItemMenu(34512, std::move(chart));
    m_ribbon->SetItemMenu(13300, std::move(remove));
    // Targets of the current project: choose, edit (its range ends where
    // the calendar items begin: 100 entries) and delete.
    std::vector<RibbonItem> choose, change, drop;
    if (CProject* project = doc->GetProject(-1)) {
        CTgtArray& targets = project->Targets;
        for (int i = 0; i < targets.GetSize(); ++i) {
            auto* target = static_cast<CTgtInfo*>(targets.GetAt(i));
            if (!target) continue;
            // The table answers 51 sets a range.
            if (i > 50) break;
            choose.push_back(item(12300 + i, target->Name, 190102, true));
            change.push_back(item(12900 + i, target->Name, 190104));
            drop.push_back(item(12600 + i, target->Name, 190103));
        }
    }
    m_ribbon->SetItemMenu(13600, std::move(choose));
    m_ribbon->SetItemMenu(13700, std::move(change));
    m_ribbon->SetItemMenu(13800, std::move(drop));
    // Snapshots: the current one checked; delete.
    std::vector<RibbonItem> show, forget;
    for (size_t i = 0; i < doc->Snapshots.size() && i < 99; ++i) {
        const std::wstring& name = doc->Snapshots[i] ? doc->Snapshots[i]->Name : std::wstring();
        show.push_back(item(13401 + static_cast<int>(i), name, 190204, true));
        forget.push_back(item(13501 + static_cast<int>(i), name, 190205));
    }
    m_ribbon->SetItemMenu(13400, std::move(show));
    m_ribbon->SetItemMenu(13500, std::move(forget));
    // The progress snapshots of the current project.
    std::vector<RibbonItem> progress;
    if (CProject* project = doc->GetProject(-1))
        for (int i = 0; i < project->Progress.GetSize() && i < 100; ++i)
            if (auto* p = dynamic_cast<CProgressInfo*>(project->Progress.GetAt(i))) progress.push_back(item(13900 + i, p->Name, 190206));
    m_ribbon->SetItemMenu(34570, std::move(progress));
}

}  // namespace lumora
