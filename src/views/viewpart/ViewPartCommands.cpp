// The part's own commands (its switches), the reset of its table and charts
// after the data type changed, and what follows an undo or redo.
#include <algorithm>
#include <utility>

#include <wx/window.h>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/TypeCaptions.h"
#include "platform/Resources.h"
#include "views/PlaceDialogs.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/LayoutPane.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

bool CViewPartCore::UpdatePartCommandId(int id, bool& enabled, bool& checked) {
    CCmdUI ui{true, checked};
    if (!m_commands.OnUpdateCommand(id, ui)) return false;
    enabled = ui.Enabled;
    checked = ui.Checked;
    return true;
}

// The part's own rows first, then its table's (the edit commands, the
// column commands): the frame's commands reach the table this way.
bool CViewPartCore::UpdatePartCommand(int id, bool& enabled, bool& checked) {
    if (UpdateWindowCommand(id, enabled, checked)) return true;
    if (UpdatePartCommandId(id, enabled, checked)) return true;
    CCmdUI ui{true, checked};
    if (!Table || !Table->OnUpdateTableCommand(id, ui)) return false;
    enabled = ui.Enabled;
    checked = ui.Checked;
    return true;
}

bool CViewPartCore::RunPartCommand(int id) {
    if (RunWindowCommand(id)) return true;
    if (m_commands.OnCommand(id)) return true;
    return Table && Table->OnTableCommand(id);
}

int CViewPartCore::ViewStepCaption() { return 463; }

void CViewPartCore::OnToggleElementInfo() {
    if (!Table) return;
    CEditCommit step(GetDocument());
    step.Views();
    CGridLayout& layout = Table->GetLayout();
    layout.NoElementInfo = layout.NoElementInfo ? 0 : 1;
    Table->RepaintNow();
    step.Push(ViewStepCaption());
}

int CViewPartCore::GetSheetCount() {
    if (!Table) return 0;
    return Table->GetLayout().GetTypeSheets(std::clamp(DataType, 0, kGridDataTypes - 1)).GetSize();
}

void CViewPartCore::SelectTableLayout(int sheet) {
    if (!Table || sheet < 0) return;
    CGridLayout& layout = Table->GetLayout();
    const int n = GetSheetCount();
    if (sheet < n && sheet == layout.CurrentSheet && layout.CurrentType == DataType) return;
    if (sheet >= n) {
        if (Updating) return;
        // The add tab: a sheet of the default columns, one layout step.
        sheet = n;
        if (IsReadOnly()) return;
        Table->ChangeLayout(463, [&] {
            Table->InsertDefaultSheet(sheet, LoadResString(714));
            layout.CurrentType = DataType;
            layout.CurrentSheet = sheet;
        });
    }
    layout.CurrentType = DataType;
    layout.CurrentSheet = sheet;
    layout.FirstScrolledColumn = layout.FrozenColumns;
    Table->CurrentColumn = 1;
    Table->UpdateColumnPositions();
    RefreshGrid();
    SetGridScrollRange(Table->GetColumnCount());
    FillTableTabs(sheet);
    RedrawPart();
}

void ShowLayoutInPane(CGridTable& table, CVexoDoc* doc) {
    IGridFrame* frame = GetGridFrame();
    if (!frame || !doc) return;
    frame->MakeDocumentCurrent(doc);
    frame->FillPropertyList(&table.GetLayout(), &table, true, 0);
}

void CViewPartCore::ResetChartsForDataType(bool applyDefaults) {
    if (DataType < 0 || DataType >= static_cast<int>(TypeSeen.size())) return;
    const bool seen = TypeSeen[static_cast<size_t>(DataType)];
    TypeSeen[static_cast<size_t>(DataType)] = true;
    if (CVexoDoc* doc = GetDocument()) doc->RefreshProperties();
    ResetChartFields();
    // A type shown for the first time starts from its default layout; a
    // type shown before keeps the layout it had.
    if (applyDefaults && !seen && Table) Table->ResetSheetToDefaults();
}

namespace {
struct DataTypeEntry {
    const wchar_t* key;
    int command, type, caption;
};
// The menu's fixed entries in menu order.
constexpr DataTypeEntry kDataTypeEntries[] = {
    {L"ShowProjectInDataTypeMenu", 400, 9, kProjectTypeCaption},      {L"ShowTaskInDataTypeMenu", 403, 1, 106},
    {L"ShowResourceInDataTypeMenu", 401, 2, 107},     {L"ShowTaskPoolInDataTypeMenu", 404, 3, 108},
    {L"ShowResPoolInDataTypeMenu", 402, 4, 109},      {L"ShowCalendarInDataTypeMenu", 397, 11, 729},
    {L"ShowLinkInDataTypeMenu", 409, 8, 621},         {L"ShowMilestoneInDataTypeMenu", 399, 44, 619},
    {L"ShowPlaceInDataTypeMenu", 543, 7, 71},         {L"ShowPeriodValueInDataTypeMenu", 546, 15, 34327},
    {L"ShowEffortInDataTypeMenu", 1090, 17, kEffortTypeCaption},   {L"ShowProgressRowInDataTypeMenu", 391, 18, 925},
    {L"ShowProgressInDataTypeMenu", 394, 26, 923},    {L"ShowSupplyInDataTypeMenu", 393, 24, 34551},
    {L"ShowSupplyPoolInDataTypeMenu", 392, 23, 34550}, {L"ShowWeekTaskInDataTypeMenu", 413, 40, 34706},
};
// Commands that switch without a menu entry of their own.
constexpr std::pair<int, int> kExtraSwitches[] = {{32831, 7}, {1091, 18}};
struct RegisterRange {
    int first, type, source;
};
// Task, resource, project and place registers: the commands from `first`
// on, the register's data type, the collection whose value lists hold them.
constexpr RegisterRange kRegisterRanges[] = {{850, 10, 3}, {900, 13, 4}, {950, 14, 9}, {980, 16, 7}};
constexpr int kRegisters = 30;
constexpr int kCalendarType = 11, kCalendarKind = 9, kGanttKind = 1;
}  // namespace

bool CViewPartCore::IsDataTypeCommand(int command) {
    for (const DataTypeEntry& e : kDataTypeEntries)
        if (e.command == command) return true;
    for (auto [c, type] : kExtraSwitches)
        if (c == command) return true;
    for (const RegisterRange& r : kRegisterRanges)
        if (command >= r.first && command < r.first + kRegisters) return true;
    return false;
}

void CViewPartCore::BuildPartCommands() {
    CCommandTable& t = m_commands;
    // Switches that change the stored document's layout need an editable
    // document.
    auto editable = [this](CCmdUI& ui) {
        CVexoDoc* doc = GetDocument();
        ui.Enabled = !(doc && (doc->ReadOnly || doc->IsWriteProtected()));
    };
    t.On(Cmd::OwnRowHeights, [this] { OnToggleOwnRowHeights(); }, [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Checked = OwnRowHeights;
    });
    t.On(Cmd::ColumnMode, [this] { OnToggleColumnMode(); }, [this](CCmdUI& ui) { ui.Checked = FieldRowsMode; });
    t.On(Cmd::ElementInfo, [this] { OnToggleElementInfo(); },
         [this](CCmdUI& ui) { ui.Checked = Table && !Table->GetLayout().NoElementInfo; });
    t.On(Cmd::RowOption, [this] { OnToggleRowOption(); }, [this](CCmdUI& ui) { ui.Checked = RowOption; });
    t.On(Cmd::DataTypeMenu, [this] { ShowDataTypeMenu(); }, [](CCmdUI&) {});
    // The dialog of the chart's current task (or the table's current row).
    t.On(Cmd::TaskDialog, [this] { OpenTaskDialog(GetDialogTask()); }, [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Enabled = ui.Enabled && GetDocument() && GetDialogTask();
    });
    // The table's place and pool operations: an editable document of one
    // project; create places only while the document has no places.
    auto placeWork = [this](CCmdUI& ui) {
        CVexoDoc* doc = GetDocument();
        ui.Enabled = doc && !doc->ReadOnly && !doc->IsWriteProtected() && !doc->MultiProject && Table && PlaceDialogs();
    };
    t.On(Cmd::ChangeOrder, [this] { OnChangeOrder(); }, placeWork);
    t.On(Cmd::CreateTasksInPlaces, [this] { OnInsertTasksDialog(true); }, placeWork);
    t.On(Cmd::AddTasksToPlaces, [this] { OnInsertTasksDialog(false); }, placeWork);
    t.On(Cmd::CreatePlaces, [this] { OnCreatePlaces(); }, [this, placeWork](CCmdUI& ui) {
        placeWork(ui);
        CVexoDoc* doc = GetDocument();
        ui.Enabled = ui.Enabled && !doc->GetPlaceArray().FirstRoot;
    });
    // The data-type switches: checked for the type shown.
    auto select = [this](int id) { OnSelectDataType(id); };
    auto selectState = [this, editable](int id, CCmdUI& ui) {
        editable(ui);
        ui.Checked = false;
        for (const DataTypeChoice& c : GetDataTypeChoices(nullptr, true))
            if (c.Command == id) ui.Checked = c.Checked;
    };
    for (const DataTypeEntry& e : kDataTypeEntries) t.OnRange(e.command, e.command, select, selectState);
    for (auto [command, type] : kExtraSwitches) t.OnRange(command, command, select, selectState);
    for (const RegisterRange& r : kRegisterRanges) t.OnRange(r.first, r.first + kRegisters - 1, select, selectState);
    // The row commands: their tests give the state, and a refused one
    // changes nothing.
    for (int id : {Cmd::Indent, Cmd::Outdent, Cmd::MoveRowUp, Cmd::MoveRowDown, Cmd::InsertElement,
                   Cmd::DeleteElements})
        t.On(id, [this, id] { RunRowCommand(id); }, [this, id](CCmdUI& ui) { UpdateRowCommand(id, ui.Enabled); });
    // Folding.
    auto always = [](CCmdUI& ui) { ui.Enabled = true; };
    t.On(Cmd::ExpandAll, [this] { OnExpandAll(); }, always);
    t.OnRange(Cmd::LevelFirst, Cmd::LevelFirst + 4, [this](int id) { CollapseToLevel(id - Cmd::LevelFirst, false); },
              [](int, CCmdUI& ui) { ui.Enabled = true; });
    t.On(Cmd::CollapseRows, [this] { FoldSelectedRows(true); }, always);
    t.On(Cmd::ExpandRows, [this] { FoldSelectedRows(false); }, always);
    AddFilterCommands();
    AddSheetCommands();
    AddElementColumnCommands();
}

std::vector<DataTypeChoice> CViewPartCore::GetDataTypeChoices(const std::function<bool(const std::wstring&)>& visible,
                                                              bool withRegisters) {
    std::vector<DataTypeChoice> out;
    for (const DataTypeEntry& e : kDataTypeEntries) {
        if (visible && !visible(e.key)) continue;
        DataTypeChoice c;
        c.Command = e.command;
        c.DataType = e.type;
        c.Caption = e.caption;
        c.Text = LoadResText(e.caption);
        c.Checked = DataType == e.type;
        out.push_back(std::move(c));
    }
    CVexoDoc* doc = GetDocument();
    if (!withRegisters || !doc) return out;
    for (const RegisterRange& r : kRegisterRanges) {
        CBaseArray* source = doc->GetDataArray(r.source, -1);
        if (!source) continue;
        const int text1 = source->FindFieldByName(L"Text1");
        for (int i = 0; i < kRegisters; ++i) {
            const std::vector<std::wstring>* values = source->GetValueList(i);
            if (!values || values->empty()) continue;
            DataTypeChoice c;
            c.Command = r.first + i;
            c.DataType = r.type;
            c.Register = i;
            c.Caption = 838 + i;
            if (text1 >= 0) source->GetFieldName(text1 + i, c.Text);
            c.Checked = DataType == r.type && RegisterIndex == i;
            out.push_back(std::move(c));
        }
    }
    return out;
}

bool CViewPartCore::OnSelectDataType(int command) {
    int type = -1, index = -1;
    for (const DataTypeEntry& e : kDataTypeEntries)
        if (e.command == command) type = e.type;
    for (auto [c, t] : kExtraSwitches)
        if (c == command) type = t;
    for (const RegisterRange& r : kRegisterRanges)
        if (command >= r.first && command < r.first + kRegisters) {
            type = r.type;
            index = command - r.first;
        }
    CVexoDoc* doc = GetDocument();
    if (type < 0 || (doc && (doc->ReadOnly || doc->IsWriteProtected()))) return false;
    CEditCommit step(doc);
    step.Views();
    if (Table) {
        CGridLayout& layout = Table->GetLayout();
        layout.CurrentSheet = 0;
        layout.LocationTask = 0;
        // Picked rows are rows of the type shown before: a command on the
        // new type must not take the elements that stand at those rows.
        Table->ClearSelection(true);
    }
    if (type != kCalendarType) ChangeViewKind(kGanttKind);
    SetDataType(type);
    if (index >= 0) RegisterIndex = index;
    if (Table) Table->PrepareDataType(true);
    ResetChartsForDataType(true);
    // Calendars show in the calendar kind where this part has one.
    if (type == kCalendarType) ChangeViewKind(kCalendarKind);
    RefreshGrid();
    RedrawPart();
    // The pane listed an element of the type before: it turns to the one
    // the table stands on now, with that type's rows.
    if (IGridFrame* frame = GetGridFrame(); frame && Table && doc)
        frame->FillPropertyList(Table->GetCurrentObject(), Table, true, 0);
    // The part has shown itself: the step asks for no refresh.
    step.Push(ViewStepCaption(), Refresh::NoPanels | Refresh::NoProperties | Refresh::NoDateButtons | Refresh::NoViews |
                                     Refresh::NoWaitCursor | Refresh::NotModified);
    return true;
}

}  // namespace lumora

namespace lumora {

namespace {

CPlaceDialogRequest PlaceRequest(CViewPartCore& part) {
    CPlaceDialogRequest request;
    request.Parent = dynamic_cast<wxWindow*>(&part);
    request.Document = part.GetDocument();
    return request;
}

}  // namespace

void CViewPartCore::OnChangeOrder() {
    IPlaceDialogs* dialogs = PlaceDialogs();
    if (!dialogs || !Table || !GetDocument()) return;
    std::vector<CBaseData*> selected;
    Table->GetSelectedObjects(selected);
    CPlaceDialogRequest request = PlaceRequest(*this);
    if (Table->GetDataType() != DataType::TaskPool) {
        // The selected rows taken as places.
        for (CBaseData* e : selected)
            if (dynamic_cast<CPlace*>(e)) request.Places.push_back(e);
        dialogs->PlaceTasks(request);
        return;
    }
    request.Pool = dynamic_cast<CTaskPool*>(Table->GetCurrentObject());
    for (CBaseData* e : selected)
        if (dynamic_cast<CTaskPool*>(e)) request.Pools.push_back(e);
    if (request.Pools.size() >= 2) {
        if (!request.Pool) request.Pool = static_cast<CTaskPool*>(request.Pools.front());
        dialogs->PoolPlaces(request);
        return;
    }
    request.Pools.clear();
    if (request.Pool) dialogs->PoolTasksOrder(request);
}

void CViewPartCore::OnInsertTasksDialog(bool placesChecked) {
    IPlaceDialogs* dialogs = PlaceDialogs();
    if (!dialogs || !Table || !GetDocument()) return;
    std::vector<CBaseData*> selected;
    Table->GetSelectedObjects(selected);
    CPlaceDialogRequest request = PlaceRequest(*this);
    for (CBaseData* e : selected) {
        if (placesChecked && dynamic_cast<CPlace*>(e)) request.Places.push_back(e);
        if (!placesChecked && dynamic_cast<CTaskPool*>(e)) request.Pools.push_back(e);
    }
    dialogs->InsertTasks(request);
}

void CViewPartCore::OnCreatePlaces() {
    IPlaceDialogs* dialogs = PlaceDialogs();
    if (!dialogs || !GetDocument()) return;
    dialogs->CreatePlaces(PlaceRequest(*this));
}

}  // namespace lumora
