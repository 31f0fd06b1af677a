// The ribbon's commands that the frame only passes on: each row of one
// table names its ids, the window it is meant for, the operation there and
// its update rule. A row whose operation is not there yet keeps its
// command disabled, and the command does nothing.
#include <algorithm>
#include <climits>

#include <wx/combobox.h>
#include <wx/utils.h>

#include "document/VexoDoc.h"
#include "model/records/BaseHier.h"
#include "model/records/Styles.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "ui/frame/MainFrame.h"
#include "ui/panel/CommonPanel.h"
#include "ui/ribbon/VexoRibbon.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/grid/VexoGrid.h"
#include "views/placediagram/PlaceDiag.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {

using Targets = CMainFrame::ForwardTargets;
using Fwd = CMainFrame::Fwd;

bool Editable(CVexoDoc* doc) { return doc && !doc->ReadOnly && !doc->IsWriteProtected(); }

// The part's data type is one of these.
bool TypeIn(CVexoViewPart* part, std::initializer_list<int> types) {
    return part && std::find(types.begin(), types.end(), part->DataType) != types.end();
}

int PartViewKind(CTimeScale* chart) { return chart && chart->ViewPart ? chart->ViewPart->GetViewKind() : 0; }

// The chart's document may be edited.
bool ChartEditable(CTimeScale* chart) {
    if (!chart) return false;
    CVexoDoc* doc = chart->GetDocument();
    return Editable(doc ? doc : chart->GetViewDocument());
}

// --- The time views' commands on the chosen rows ---
void TimeViewRowsState(const Targets& t, CCmdUI& ui, std::initializer_list<int> types) {
    if (!t.ViewWindow) return;
    ui.Enabled = t.ViewPart && t.ViewPart->CanEdit(nullptr) && TypeIn(t.ViewPart, types);
}

// --- The chart option bits and the percent options ---
uint32_t OptionBitOf(int id) {
    switch (id) {
        case Cmd::ProgressLine: return TimeScaleFlag::ProgressLine;
        case Cmd::TargetProgressLine: return TimeScaleFlag::TargetProgressLine;
        case Cmd::SnapshotLines: return TimeScaleFlag::SnapshotLines;
        case Cmd::SecondSnapshotLines: return TimeScaleFlag::SnapshotSecondLines;
        default: return 0;
    }
}

int PercentOptionOf(int id) {
    switch (id) {
        case Cmd::PercentActuals: return 0;
        case Cmd::PercentTargets: return 1;
        case Cmd::TargetProgress: return 2;
        case Cmd::PercentProgressLine: return 3;
        default: return -1;
    }
}

// The table's command of a ribbon style id.
int TableStyleId(int id) {
    switch (id) {
        case Cmd::Bold: return 33371;
        case Cmd::Italic: return 33372;
        case Cmd::Underline: return 33373;
        case Cmd::LargerValueTexts: return 33377;
        case Cmd::SmallerValueTexts: return 33378;
        default: return id;
    }
}

}  // namespace

CMainFrame::ForwardTargets CMainFrame::FindForwardTargets() {
    ForwardTargets t;
    t.Edit = GetActiveEditTarget();
    if (t.Edit) {
        t.EditPart = dynamic_cast<CVexoViewPart*>(t.Edit->Part);
        t.EditChart = t.Edit->GetChart();
    }
    t.View = PreviewShown ? nullptr : dynamic_cast<CVexoView*>(m_client);
    if (t.View) {
        CVexoViewPart* part = t.View->GetActiveViewPart();
        if (part && part->GetHandle()) t.ActivePart = part;
    }
    t.ViewWindow = dynamic_cast<CTimeScale*>(GetActiveViewWindow());
    if (t.ViewWindow) t.ViewPart = dynamic_cast<CVexoViewPart*>(t.ViewWindow->ViewPart);
    t.Chart = dynamic_cast<CTimeScale*>(GetActiveChartWindow());
    return t;
}

const std::vector<CMainFrame::ForwardRow>& CMainFrame::ForwardRows() {
    using F = CMainFrame;
    static const std::vector<ForwardRow> rows = [] {
        std::vector<ForwardRow> r;
        // --- Outline and element lists of the active part ---
        // Folding the selected rows, and every element open again.
        r.push_back({32799, 32800, Fwd::ActivePart,
                     [](F&, const Targets& t, int id) { t.ActivePart->FoldSelectedRows(id == 32800); }, nullptr});
        r.push_back({32867, 32867, Fwd::ActivePart, [](F&, const Targets& t, int) { t.ActivePart->OnExpandAll(); },
                     nullptr});
        r.push_back({33829, 33829, Fwd::ActivePart, [](F& f, const Targets&, int) { f.OnShowLevel(); }, nullptr});
        // --- The table's layout, columns and rows ---
        // The table's own commands, with its update handlers.
        auto table = [](F&, const Targets& t, int id) { t.Edit->OnTableCommand(id); };
        auto tableState = [](F&, const Targets& t, int id, CCmdUI& ui) {
            ui.Enabled = false;
            if (t.Edit) t.Edit->OnUpdateTableCommand(id, ui);
        };
        r.push_back({33291, 33291, Fwd::Edit, table, tableState});  // the layout's level styles
        r.push_back({34684, 34684, Fwd::Edit, table, tableState});  // the hierarchy editor
        r.push_back({34932, 34932, Fwd::Edit, table, tableState});  // the highlight dialog
        r.push_back({34086, 34086, Fwd::Edit, table, tableState});  // the places of the current task
        r.push_back({34614, 34614, Fwd::Edit, table, tableState});  // the selected tasks' supplies
        r.push_back({34634, 34634, Fwd::Edit, table, tableState});
        // The insert-field palette, from the frame and the ribbon's column
        // panel; the update rules are the router's.
        r.push_back({34504, 34504, Fwd::Edit, table, nullptr});
        r.push_back({32783, 32783, Fwd::Edit, table, nullptr});
        r.push_back({33097, 33098, Fwd::Edit, table, tableState});  // the fields' decimals
        // Sorting by the current column: it becomes the header column.
        r.push_back({32897, 32898, Fwd::Edit, [](F&, const Targets& t, int id) { t.Edit->RunCurrentColumnSort(id); },
                     tableState});
        r.push_back({32900, 32900, Fwd::Edit, [](F&, const Targets& t, int id) { t.Edit->RunCurrentColumnSort(id); },
                     [](F&, const Targets& t, int, CCmdUI& ui) {
                         ui.Enabled = t.Edit && Editable(t.Edit->GetDocument());
                         ui.Checked = t.Edit && t.Edit->IsCurrentColumnSortKey();
                     }});
        r.push_back({33735, 33736, Fwd::Edit, table, tableState});  // move the columns
        r.push_back({34425, 34425, Fwd::Edit, table, tableState});  // the column's display flag
        r.push_back({33737, 33737, Fwd::Edit, table, tableState});  // fit the selected columns
        r.push_back({33739, 33739, Fwd::Edit, table, tableState});  // fit the columns
        r.push_back({33763, 33763, Fwd::Edit, [](F&, const Targets& t, int) { t.Edit->OnTableCommand(33739); },
                     [](F&, const Targets& t, int, CCmdUI& ui) {
                         ui.Enabled = false;
                         if (t.Edit) t.Edit->OnUpdateTableCommand(33739, ui);
                     }});
        r.push_back({Cmd::EditCell, Cmd::EditCell, Fwd::Focus,
                     [](F&, const Targets&, int) {
                         // F2 on the focused table: its in-place editor.
                         for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
                             if (auto* grid = dynamic_cast<CVexoGrid*>(w)) {
                                 grid->BeginCellEdit(0);
                                 return;
                             }
                     },
                     nullptr});
        // --- Text and style formats of the selection ---
        // The ribbon's style ids are the table's.
        for (int id : {33786, 33793, 33799, 33795, 33788, 33792, 33794})
            r.push_back({id, id, Fwd::Edit,
                         [](F&, const Targets& t, int id) { t.Edit->OnTableCommand(TableStyleId(id)); },
                         [](F&, const Targets& t, int id, CCmdUI& ui) {
                             ui.Enabled = false;
                             if (t.Edit) t.Edit->OnUpdateTableCommand(TableStyleId(id), ui);
                         }});
        auto styleState = [](F&, const Targets& t, int, CCmdUI& ui) {
            ui.Enabled = t.Edit && Editable(t.Edit->GetDocument());
        };
        r.push_back({33809, 33809, Fwd::Edit, [](F& f, const Targets& t, int) { f.OnRibbonTextSize(*t.Edit); },
                     styleState});
        r.push_back({33800, 33800, Fwd::Edit, [](F& f, const Targets& t, int) { f.OnRibbonTextFace(*t.Edit); },
                     styleState});
        r.push_back({33810, 33810, Fwd::Edit,
                     [](F& f, const Targets& t, int) { t.Edit->SetTextColour(F::ToArgb(f.TextButtonColor)); }, styleState});
        // The bar and line styles of the current element, given to the
        // chosen rows: the table's own row-style commands.
        for (int id : {33635, 33636}) r.push_back({id, id, Fwd::Edit, table, tableState});
        // The current element's text style in the style editor.
        r.push_back({33026, 33026, Fwd::Edit, table, tableState});
        // The shown calendar's working times, by the chart's own commands.
        r.push_back({33255, 33256, Fwd::ViewWindow,
                     [](F&, const Targets& t, int id) { t.ViewWindow->RunChartCommand(id); },
                     [](F&, const Targets& t, int id, CCmdUI& ui) {
                         ui.Enabled = false;
                         if (t.ViewWindow) t.ViewWindow->UpdateChartCommand(id, ui);
                     }});
        // --- The view's parts ---
        r.push_back({33109, 33109, Fwd::ActivePart,
                     [](F&, const Targets& t, int) {
                         if (!t.View) return;
                         const int k = t.View->ActivePartIndex;
                         if (k > 0 && k < 5) t.View->SwapViewParts(k, k - 1);
                     },
                     nullptr});
        r.push_back({33110, 33110, Fwd::ActivePart,
                     [](F&, const Targets& t, int) {
                         if (!t.View) return;
                         const int k = t.View->ActivePartIndex;
                         // The last shown part stays where it is.
                         if (k >= 0 && k + 1 < std::min(t.View->ViewPartCount, 5))
                             t.View->SwapViewParts(k, k + 1);
                     },
                     nullptr});
        // The view as a picture on the clipboard, or saved to a file.
        r.push_back({32825, 32825, Fwd::View, [](F&, const Targets& t, int) { t.View->CopyPicture(); }, nullptr});
        r.push_back({34478, 34478, Fwd::View, [](F&, const Targets& t, int) { t.View->SavePicture(); }, nullptr});
        // Tasks in the Gantt chart, places in the place diagram.
        r.push_back({720, 720, Fwd::EditPart,
                     [](F&, const Targets& t, int) {
                         t.EditPart->RunPartCommandId(403);
                         t.EditPart->SetViewKind(1);
                     },
                     nullptr});
        r.push_back({550, 550, Fwd::EditPart,
                     [](F&, const Targets& t, int) {
                         t.EditPart->RunPartCommandId(543);
                         t.EditPart->SetViewKind(8);
                     },
                     nullptr});
        // --- Links between the chosen rows ---
        // 33820 shows the selected elements only.
        for (int id : {33174, 33175, 33176, 33754, 33177, 34470, 33820, Cmd::DuplicateElements, 33644, 33645, 33765,
                       33766, 33745})
            r.push_back({id, id, Fwd::Edit, [](F&, const Targets& t, int id) { t.Edit->OnTableCommand(id); },
                         [](F&, const Targets& t, int id, CCmdUI& ui) {
                             ui.Enabled = false;
                             if (t.Edit) t.Edit->OnUpdateTableCommand(id, ui);
                         }});
        // --- The time view's commands on the chosen rows ---
        r.push_back({33892, 33892, Fwd::ViewWindow,
                     [](F&, const Targets& t, int) { t.ViewWindow->OnToTimeNow(wxGetKeyState(WXK_CONTROL)); },
                     [](F&, const Targets& t, int, CCmdUI& ui) { TimeViewRowsState(t, ui, {1, 2}); }});
        r.push_back({34187, 34187, Fwd::ViewWindow,
                     [](F&, const Targets& t, int) { t.ViewWindow->SetProgressFromStatusDate(); },
                     [](F&, const Targets& t, int, CCmdUI& ui) { TimeViewRowsState(t, ui, {1, 2}); }});
        r.push_back({33893, 33893, Fwd::ViewWindow,
                     [](F&, const Targets& t, int) { t.ViewWindow->OnClearConstraints(); },
                     [](F&, const Targets& t, int, CCmdUI& ui) { TimeViewRowsState(t, ui, {1, 2, 9}); }});
        r.push_back({33594, 33604, Fwd::ViewWindow,
                     [](F&, const Targets& t, int id) { t.ViewWindow->OnSetProgress(id, wxGetKeyState(WXK_CONTROL)); },
                     [](F&, const Targets& t, int, CCmdUI& ui) { TimeViewRowsState(t, ui, {1, 2}); }});
        // Splitting tasks and the place and pool panels.
        r.push_back({33984, 33984, Fwd::EditPart, nullptr, nullptr});
        // A share of the chosen tasks in the chart beside the table (Ctrl:
        // the second piece starts fixed instead of linked).
        r.push_back({33986, 33994, Fwd::EditChart,
                     [](F&, const Targets& t, int id) {
                         if (auto* gantt = dynamic_cast<CGANTT*>(t.EditChart))
                             gantt->SplitCommandTasks((id - 33985) / 10.0, wxGetKeyState(WXK_CONTROL));
                     },
                     [](F&, const Targets& t, int, CCmdUI& ui) {
                         ui.Enabled = ChartEditable(t.EditChart) && dynamic_cast<CGANTT*>(t.EditChart) &&
                                      TypeIn(t.EditPart, {1, 7});
                     }});
        // The place and task-pool choices of the common edit panel for the
        // current task's project; the Split menu button shares their rule.
        auto splitState = [](F&, const Targets& t, int, CCmdUI& ui) {
            if (!t.Edit) return;
            ui.Enabled = t.EditPart && t.EditPart->GetViewKind() != 8 && t.EditPart->CanEdit(nullptr) &&
                         AsTask(t.Edit->GetCurrentObject()) != nullptr;
        };
        auto splitPanel = [](F& f, const Targets& t, int id) {
            f.OpenSplitPanel(t.Edit, id == 34160 ? F::SplitChoice::TaskPools : F::SplitChoice::Places);
        };
        r.push_back({33902, 33902, Fwd::Edit, splitPanel, splitState});
        r.push_back({34160, 34160, Fwd::Edit, splitPanel, splitState});
        r.push_back({34515, 34515, Fwd::Edit, [](F&, const Targets&, int) {}, splitState});
        // --- Row heights ---
        auto rowHeight = [](F& f, const Targets& t, int, CCmdUI& ui) {
            if (!t.Edit) return;
            ui.Enabled = Editable(f.GetActiveDocument()) && !(t.EditPart && t.EditPart->IsLocationTaskView());
        };
        r.push_back({34045, 34045, Fwd::Edit, [](F&, const Targets& t, int) { t.Edit->StepRowHeight(true); }, rowHeight});
        r.push_back({34046, 34046, Fwd::Edit, [](F&, const Targets& t, int) { t.Edit->StepRowHeight(false); }, rowHeight});
        // --- The chart's option bits (the chart beside the edit target) ---
        r.push_back({34543, 34546, Fwd::EditChart,
                     [](F&, const Targets& t, int id) { t.EditChart->ToggleOptionBit(OptionBitOf(id)); },
                     [](F&, const Targets& t, int id, CCmdUI& ui) {
                         if (!t.EditChart) return;
                         ui.Enabled = ChartEditable(t.EditChart);
                         if ((id == 34544 || id == 34546) && PartViewKind(t.EditChart) == 8) ui.Enabled = false;
                         const CTimeScaleData* data = t.EditChart->GetTimeScaleData();
                         ui.Checked = data && (data->DisplayFlags & OptionBitOf(id)) != 0;
                     }});
        // --- The percent options of the active chart ---
        auto percentState = [](F&, const Targets& t, int id, CCmdUI& ui) {
            if (!t.Chart) return;
            ui.Enabled = ChartEditable(t.Chart) && !(id == 34565 && PartViewKind(t.Chart) == 8);
            auto* gantt = dynamic_cast<CGANTT*>(t.Chart);
            auto* places = dynamic_cast<CPlaceDiag*>(t.Chart);
            ui.Checked = (gantt && gantt->IsPercentOptionOn(PercentOptionOf(id))) ||
                         (places && places->IsPercentOptionOn(PercentOptionOf(id)));
        };
        for (int id : {34520, 34521, 34565, 34563})
            r.push_back({id, id, Fwd::Chart,
                         [](F&, const Targets& t, int command) {
                             if (auto* gantt = dynamic_cast<CGANTT*>(t.Chart))
                                 gantt->TogglePercentOption(PercentOptionOf(command));
                             else if (auto* places = dynamic_cast<CPlaceDiag*>(t.Chart))
                                 places->TogglePercentOption(PercentOptionOf(command));
                         },
                         percentState});
        // --- Table operations of the view display ---
        r.push_back({34486, 34486, Fwd::Edit,
                     [](F&, const Targets& t, int) {
                         t.Edit->Selection = {-2, -2, -2, -2};
                         t.Edit->UpdateSelectionSummary(false);
                         t.Edit->Redraw();
                     },
                     nullptr});
        r.push_back({34487, 34487, Fwd::Edit,
                     [](F&, const Targets& t, int) {
                         t.Edit->ClearSelection(true);
                         if (t.EditPart && t.EditPart->IsHierarchical()) t.EditPart->CollapseToLevel(0);
                     },
                     nullptr});
        // Everything folded, then the chosen rows and the current one open.
        r.push_back({34488, 34488, Fwd::Edit,
                     [](F&, const Targets& t, int) {
                         CVexoViewPart* part = t.EditPart;
                         if (!part || !part->IsHierarchical()) return;
                         std::vector<CBaseHier*> open;
                         for (int row = 0; row < t.Edit->GetRowCount(); ++row) {
                             if (!t.Edit->IsDataRow(row) || (!t.Edit->IsRowSelected(row) && row != t.Edit->CurrentRow))
                                 continue;
                             auto* h = dynamic_cast<CBaseHier*>(t.Edit->GetRowObject(row));
                             if (h && h->HasChildren()) open.push_back(h);
                         }
                         part->CollapseToLevel(0);
                         for (CBaseHier* h : open) {
                             h->IsCollapsed = false;
                             part->RemoveCollapsed(h);
                         }
                         part->RefreshGrid();
                         part->Redraw();
                     },
                     nullptr});
        for (int id : {491, 38, 35, 34411}) r.push_back({id, id, Fwd::Edit, table, tableState});
        // The workbook import of the active table.
        r.push_back({34300, 34300, Fwd::Edit, [](F&, const Targets& t, int id) { t.Edit->OnTableCommand(id); },
                     [](F&, const Targets& t, int id, CCmdUI& ui) {
                         ui.Enabled = false;
                         if (t.Edit) t.Edit->OnUpdateTableCommand(id, ui);
                     }});
        return r;
    }();
    return rows;
}

bool CMainFrame::ChooseTaskPlaces(CGridTable* table) {
    auto* grid = dynamic_cast<CVexoGrid*>(table);
    if (!grid) return false;
    OpenSplitPanel(grid, SplitChoice::TaskPlaces);
    return true;
}

void CMainFrame::OpenSplitPanel(CVexoGrid* table, SplitChoice choice) {
    if (!table) return;
    if (HasCapture()) ReleaseMouse();
    CBaseData* task = table->GetCurrentObject();
    CProject* project = AsTask(task) && task->pArray ? task->Proj() : nullptr;
    if (!project) return;
    // 500 x 400 about the middle of the table's window.
    wxWindow* around = table->GetParent() ? table->GetParent() : static_cast<wxWindow*>(table);
    const wxPoint centre = around->GetScreenRect().GetPosition() + around->GetSize() / 2;
    CCommonPanel& panel = *CommonPanel();
    panel.PanelRect = wxRect(centre.x - 250, centre.y - 200, 500, 400);
    switch (choice) {
        case SplitChoice::TaskPools: panel.ShowTaskPoolChooser(project, table, true, true); break;
        case SplitChoice::Places: panel.ShowPlaceChooser(project, table, false, true, true); break;
        case SplitChoice::TaskPlaces: panel.ShowTaskPlaceChooser(project, table, false, true, true); break;
    }
}

wxRect CMainFrame::MiddleHalfOfWindow() const {
    const wxRect frame = GetScreenRect();
    return wxRect(frame.x + frame.width / 4, frame.y + frame.height / 4, frame.width / 2, frame.height / 2);
}

bool CMainFrame::ChooseElementColumnFields(CGridTable* table, CBaseArray* fieldsOf, CVexoUIntArray* offered,
                                           CVexoUIntArray* chosen) {
    auto* grid = dynamic_cast<CVexoGrid*>(table);
    if (!grid || !fieldsOf || !offered || !chosen) return false;
    if (HasCapture()) ReleaseMouse();
    // At the table's top-left corner, 300 high and wide enough for a field
    // name at the panel's font.
    const wxPoint corner = grid->GetScreenRect().GetPosition();
    const int width = std::max(300, grid->GetTextExtent(wxT("Text")).GetWidth() * 300 / 25);
    CommonPanel()->PanelRect = wxRect(corner.x, corner.y, width, 300);
    m_commonPanel->ShowFieldChooser(grid, fieldsOf, offered, chosen);
    return true;
}

namespace {
// The edit panel over the middle half of the main window.
void PlaceEditPanel(CMainFrame& frame, CCommonPanel& panel) {
    if (frame.HasCapture()) frame.ReleaseMouse();
    panel.PanelRect = frame.MiddleHalfOfWindow();
}
}  // namespace

bool CMainFrame::EditCellComment(CBaseData* element, int field, const std::wstring& text) {
    if (!element) return false;
    PlaceEditPanel(*this, *CommonPanel());
    m_commonPanel->ShowCommentEditor(element, field, text);
    return true;
}

bool CMainFrame::EditElementText(CBaseData* element, int field, const std::wstring& text, int x, int y, int width,
                                 int height, int captionId) {
    if (!element) return false;
    if (HasCapture()) ReleaseMouse();
    CommonPanel()->PanelRect = wxRect(x, y, width, height);
    m_commonPanel->ShowTextEditor(element, field, text, captionId ? RibbonText(captionId, L"") : std::wstring());
    return true;
}

void CMainFrame::ShowMenuHelp(const std::wstring& text) {
    if (text.empty()) {
        if (m_messageUnderMenu) ShowMessageBar(*m_messageUnderMenu);
        m_messageUnderMenu.reset();
        return;
    }
    if (!m_messageUnderMenu) m_messageUnderMenu = m_messageText;
    ShowMessageBar(text);
}

bool CMainFrame::EditColumnFormula(CBaseArray* collection, int field) {
    if (!collection) return false;
    PlaceEditPanel(*this, *CommonPanel());
    m_commonPanel->ShowFormulaEditor(nullptr, collection, field);
    return true;
}

std::vector<int> CMainFrame::UnbuiltForwardIds() {
    std::vector<int> out;
    for (const ForwardRow& row : ForwardRows())
        if (!row.Run)
            for (int id = row.First; id <= row.Last; ++id) out.push_back(id);
    return out;
}

void CMainFrame::SetupForwarding() {
    // The frame's own painters and colours; their rows of the update
    // conditions give their state.
    m_frameCommands.On(33782, [this] { OnFormatPainter(); });
    m_frameCommands.On(34578, [this] { OnPickTask(); });
    m_frameCommands.On(33847, [this] { OnLineColor(false); });
    m_frameCommands.On(34074, [this] { OnLineColor(true); });
    for (const ForwardRow& row : ForwardRows()) {
        const ForwardRow* r = &row;
        auto present = [](const ForwardRow& row, const ForwardTargets& t) {
            switch (row.Target) {
                case Fwd::Edit: return t.Edit != nullptr;
                case Fwd::EditPart: return t.EditPart != nullptr;
                case Fwd::EditChart: return t.EditChart != nullptr;
                case Fwd::ViewWindow: return t.ViewWindow != nullptr;
                case Fwd::Chart: return t.Chart != nullptr;
                case Fwd::ActivePart: return t.ActivePart != nullptr;
                case Fwd::View: return t.View != nullptr;
                case Fwd::Focus: return true;
            }
            return false;
        };
        m_frameCommands.OnRange(
            row.First, row.Last,
            [this, r, present](int id) {
                if (!r->Run) return;
                const ForwardTargets t = FindForwardTargets();
                // Without its window the command does nothing.
                if (present(*r, t)) r->Run(*this, t, id);
            },
            [this, r](int id, CCmdUI& ui) {
                ui = CCmdUI{};
                if (!r->Run) {
                    ui.Enabled = false;
                    return;
                }
                if (r->Update) {
                    r->Update(*this, FindForwardTargets(), id, ui);
                    return;
                }
                if (CCommandRouter::FindUpdateRule(id)) CCommandRouter::ApplyUpdateRule(id, UpdateFacts(), ui);
            });
    }
}

// --- Handlers that do more than pass the command on ---

int CMainFrame::ShownLevel(const void* collection) const {
    auto it = m_shownLevels.find(collection);
    return it == m_shownLevels.end() ? 0 : it->second;
}

void CMainFrame::OnShowLevel() {
    const ForwardTargets t = FindForwardTargets();
    CVexoViewPart* part = t.ActivePart;
    CVexoDoc* doc = GetActiveDocument();
    if (!part || !doc || !part->IsHierarchical()) return;
    // Tasks: the outlines of every project; the counter is the first's.
    std::vector<CBaseArray*> lists;
    if (part->DataType == 1) {
        for (int i = 0; CProject* p = doc->GetProject(i); ++i) lists.push_back(&p->Tasks);
    } else if (CBaseArray* list = doc->GetDataArray(part->DataType, part->RegisterIndex)) {
        lists.push_back(list);
    }
    if (lists.empty()) return;
    int deepest = 0;
    for (CBaseArray* list : lists)
        for (int i = 0; i < list->GetSize(); ++i)
            if (auto* h = dynamic_cast<CBaseHier*>(list->GetAt(i))) deepest = std::max(deepest, h->Level);
    int& counter = m_shownLevels[lists.front()];
    ++counter;
    if (counter > deepest) {
        counter = 0;
        part->CollapseToLevel(0);
    } else if (counter <= 4) {
        part->CollapseToLevel(counter);
    } else {
        part->CollapseToLevel(INT_MAX);
    }
}

void CMainFrame::OnLineColor(bool second) {
    const uint32_t argb = ToArgb(LineButtonColor);
    if (!second)
        if (CVexoGrid* grid = GetActiveEditTarget()) grid->SetLineColour(argb);
    RibbonLineColor[second ? 1 : 0] = argb;
    RefreshAfterChange(argb, nullptr, 0);
}

void CMainFrame::OnRibbonTextSize(CVexoGrid& grid) {
    wxComboBox* box = m_ribbon ? m_ribbon->FindCombo(33809) : nullptr;
    if (!box) return;
    double points = 0;
    if (!box->GetValue().ToDouble(&points) || !(points > 0)) return;
    grid.SetTextSizePoints(static_cast<float>(points));
}

void CMainFrame::OnRibbonTextFace(CVexoGrid& grid) {
    wxComboBox* box = m_ribbon ? m_ribbon->FindCombo(33800) : nullptr;
    if (!box) return;
    grid.SetTextFace(box->GetValue().ToStdWstring());
}

void CMainFrame::OnFormatPainter() {
    m_pickedFormat.reset();
    CVexoGrid* grid = GetActiveEditTarget();
    CBaseData* current = grid ? grid->GetCurrentObject() : nullptr;
    if (!current) return;
    auto record = std::make_unique<CStyleRecord>();
    record->Text = CText(11.0f, L"Arial");
    record->Line.Width = 1.0f;
    record->Line.Color = 0xFF000000;
    record->Fill.Kind = 1;
    record->Fill.Color1 = 0xFF5F9EA0;
    record->Fill.Color2 = 0xFFADD8E6;
    record->Symbol.Shape = 0;
    record->Symbol.Color = 0xFF000000;
    record->Symbol.LineWidth = 3;
    record->Symbol.Size = 10;
    current->GetStyle(*record, 1);
    m_pickedFormat = std::move(record);
}

void CMainFrame::OnPickTask() {
    CVexoGrid* grid = GetActiveEditTarget();
    if (!grid || grid->GetDataType() != 1) return;
    auto* task = AsTask(grid->GetCurrentObject());
    if (!task) return;
    m_pickedTask = task;
}

}  // namespace lumora
