// The table's own command table: the edit commands (copy, cut, paste,
// clear, edit cell), the header menu's column commands and the row commands
// that the view part carries out, with their update handlers; and the
// dispatch of a command id sent to the table.
#include <wx/toplevel.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/CommandIds.h"
#include "views/CommandTable.h"
#include "views/ElementDialogs.h"
#include "views/ValueQuestions.h"
#include "views/grid/GridBaseLayout.h"
#include "views/grid/GridClipboard.h"
#include "views/grid/GridFilters.h"
#include "views/grid/GridFind.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridMenus.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridSupplies.h"
#include "views/grid/GridTable.h"
#include "views/grid/SheetQuantities.h"
#include "views/grid/TableExchange.h"

namespace lumora {

namespace {
// The cell menu's item of the task form.
constexpr int kTaskForm = 106;
constexpr int kTaskPoolForm = 108;
// "Rename field": the question's caption and prompt, and the step's.
constexpr int kRenameFieldText = 32849;
// The caption of a layout step.
constexpr int kLayoutCaption = 463;
// The row commands the part carries out, as the keys send them.
int KeyCommandOf(int id) {
    switch (id) {
        case Cmd::Indent: return CmdIndent;
        case Cmd::Outdent: return CmdOutdent;
        case Cmd::InsertElement: return CmdInsertRow;
        case Cmd::DeleteElements: return CmdDeleteElements;
        case Cmd::MoveRowUp: return CmdMoveRowUp;
        case Cmd::MoveRowDown: return CmdMoveRowDown;
        default: return 0;
    }
}

// The frame carries the import out, as from its own menu.
void RunFrameImport(CGridTable& t, int frameCommand) {
    wxWindow* parent = t.QuestionParent();
    wxWindow* top = parent ? wxGetTopLevelParent(parent) : nullptr;
    if (!top) return;
    if (IGridFrame* frame = GetGridFrame()) frame->MakeDocumentCurrent(t.GetDocument());
    wxCommandEvent command(wxEVT_MENU, frameCommand);
    command.SetEventObject(top);
    top->GetEventHandler()->ProcessEvent(command);
}
}  // namespace

CCommandTable& CGridTable::Commands() {
    if (!m_commands) {
        m_commands = std::make_unique<CCommandTable>();
        BuildTableCommands(*m_commands);
    }
    return *m_commands;
}

void CGridTable::BuildTableCommands(CCommandTable& t) {
    auto editable = [this] { return GetDocument() && !IsDocumentReadOnly(); };
    // Copy needs only a document; the editor takes it for its own text.
    t.On(Cmd::EditCopy, [this] {
        if (!EditorClipboard(CmdCopy)) CopyTableToClipboard(*this);
    }, [this](CCmdUI& ui) { ui.Enabled = GetDocument() != nullptr; });
    t.On(Cmd::EditCut, [this] {
        if (!EditorClipboard(CmdCut)) CutTableToClipboard(*this);
    }, [editable](CCmdUI& ui) { ui.Enabled = editable(); });
    // Paste makes elements: the part must let an insert happen.
    t.On(Cmd::EditPaste, [this] {
        if (!EditorClipboard(CmdPaste)) PasteClipboardIntoTable(*this, ShiftHeld);
    }, [this, editable](CCmdUI& ui) {
        ui.Enabled = editable() && (!Part || (Part->CanEditPart() && Part->CanInsertElement()));
    });
    // The selected tasks' supplies: taken away, or one per supply pool.
    auto suppliesState = [this, editable](CCmdUI& ui) {
        CVexoDoc* doc = GetDocument();
        ui.Enabled = editable() && doc && doc->BusyCount == 0;
    };
    t.On(34614, [this] { RemoveTaskSupplies(*this); }, suppliesState);
    // The date ranges of a date column's Select menu: marks only.
    t.OnRange(34816, 34840, [this](int id) { OnSelectByDateRange(id); }, [this](int, CCmdUI& ui) {
        ui.Enabled = GetDocument() != nullptr;
    });
    // The place table's chains of the selected places' tasks.
    t.On(34093, [this] { RelinkPlaceChains(*this, true); }, [editable](CCmdUI& ui) { ui.Enabled = editable(); });
    t.On(34094, [this] { RelinkPlaceChains(*this, false); }, [editable](CCmdUI& ui) { ui.Enabled = editable(); });
    // The row height dialog and the splitter at the current column.
    t.On(854, [this] { OnRowHeight(); }, [editable](CCmdUI& ui) { ui.Enabled = editable(); });
    t.On(34763, [this] { FitSplitterToColumn(); }, [editable](CCmdUI& ui) { ui.Enabled = editable(); });
    t.On(34634, [this] { CreateTaskSupplies(*this); }, suppliesState);
    // The cell menu's task pool form: the current pool, or the current
    // task's pool. A pool is shown in a protected document too, for reading.
    t.On(kTaskPoolForm, [this] { OpenCurrentTaskPoolForm(*this); }, [this, editable](CCmdUI& ui) {
        CBaseData* e = GetCurrentObject();
        const int type = e ? e->GetTypeCode() : -1;
        if (type == 3) ui.Enabled = GetDocument() != nullptr;
        else ui.Enabled = type == 1 && editable() && GetDataType() == 1 && TaskPoolOf(*AsTask(e));
    });
    // The places of the current task's place children, chosen again in the
    // frame's edit panel.
    t.On(34086, [this] {
        if (IGridFrame* frame = GetGridFrame()) {
            frame->MakeDocumentCurrent(GetDocument());
            frame->ChooseTaskPlaces(this);
        }
    }, [this, editable](CCmdUI& ui) {
        ui.Enabled = editable() && GetDataType() == 1 && GetCurrentObject() && GetCurrentObject()->GetTypeCode() == 1 &&
                     (!Part || Part->CanEditPart());
    });
    t.On(Cmd::EditClear, [this] { ClearTableSelection(*this); }, [this, editable](CCmdUI& ui) {
        ui.Enabled = editable() && (!Part || Part->CanEditPart());
    });
    t.On(Cmd::EditCell, [this] { BeginCellEdit(0); }, [this, editable](CCmdUI& ui) {
        const auto& s = Selection;
        ui.Enabled = editable() && s[0] == s[2] && s[1] == s[3] && s[0] >= -1 && s[1] >= -1;
    });
    // The header menu's column commands: not on a table of a given
    // collection (a dialog's or a pane's).
    auto columnState = [this, editable](CCmdUI& ui) { ui.Enabled = editable() && !(ExplicitArrayFlag && ExplicitArray); };
    t.On(Cmd::HideColumns, [this] { HideSelectedColumns(); }, [this, columnState](CCmdUI& ui) {
        columnState(ui);
        ui.Enabled = ui.Enabled && GetColumnCount() > 2;
    });
    t.On(Cmd::RenameField, [this] { RenameColumnField(); }, columnState);
    // The frame's floating palettes for this table: its fields (the header
    // menu's entry and the frame's command), its resources and task pools.
    for (int id : {Cmd::InsertField, Cmd::InsertFieldDialog})
        t.On(id, [this] { ToggleInsertFieldDialog(); }, columnState);
    auto paletteState = [this, editable](CCmdUI& ui) {
        CVexoDoc* doc = GetDocument();
        ui.Enabled = editable() && !(Standalone && doc && doc->MultiProject);
    };
    t.On(Cmd::InsertResources, [this] { TogglePalette(IGridFrame::Palette::Resources); }, paletteState);
    t.On(Cmd::InsertTasks, [this] { TogglePalette(IGridFrame::Palette::Tasks); }, paletteState);
    // The library's palette inserts nothing by itself: no read-only test.
    t.On(Cmd::InsertWorkContent, [this] { TogglePalette(IGridFrame::Palette::WorkContent); }, [this](CCmdUI& ui) {
        CVexoDoc* doc = GetDocument();
        ui.Enabled = !Standalone || (doc && !doc->MultiProject);
    });
    // The cell menu's task form is the part's task dialog.
    t.On(kTaskForm, [this] {
        if (Part) Part->RunPartCommandId(Cmd::TaskDialog);
    }, [this](CCmdUI& ui) {
        bool checked = false;
        ui.Enabled = Part && Part->UpdatePartCommandId(Cmd::TaskDialog, ui.Enabled, checked) && ui.Enabled;
    });
    // The table's files. The XML export shares its id with the frame's
    // project export, so only the table's own menu reaches it (see
    // RunTableFileCommand); the others are routed commands as well.
    namespace F = TableFileCmd;
    auto hasDocument = [this](CCmdUI& ui) { ui.Enabled = GetDocument() != nullptr; };
    for (int id : {F::ExportText, F::ExportWorkbook, F::ExportCsv, F::SaveLayout, F::LoadLayout})
        t.On(id, [this, id] { RunTableFileCommand(*this, id); }, hasDocument);
    for (int id : {F::ImportText, F::ImportWorkbook})
        t.On(id, [this, id] { RunTableFileCommand(*this, id); }, [this](CCmdUI& ui) { ui.Enabled = IsTableImportEnabled(*this); });
    for (int id : {F::ImportQuantities, F::ImportQuantitiesToo})
        t.On(id, [this] { RunQuantityImport(*this); }, [this](CCmdUI& ui) { ui.Enabled = IsQuantityImportEnabled(*this); });
    // The row commands: the part decides, as for its keys.
    for (int id : {Cmd::Indent, Cmd::Outdent, Cmd::InsertElement, Cmd::DeleteElements, Cmd::MoveRowUp,
                   Cmd::MoveRowDown}) {
        t.On(id, [this, id] {
            if (Part) Part->RunTableCommand(KeyCommandOf(id));
        }, [this, id, editable](CCmdUI& ui) {
            bool enabled = false;
            ui.Enabled = Part && Part->UpdateTableCommand(id, enabled) ? enabled : false;
            ui.Enabled = ui.Enabled && editable();
        });
    }
    // Find and replace: the program's one dialog; select all.
    auto hasRows = [this](CCmdUI& ui) { ui.Enabled = GetDocument() != nullptr; };
    t.On(33765, [this] { OpenFindDialog(false); }, hasRows);
    t.On(33766, [this] { OpenFindDialog(true); }, [editable](CCmdUI& ui) { ui.Enabled = editable(); });
    t.On(33745, [this] { SelectAllCells(*this); }, hasRows);
    AddHyperlinkCommands(*this, t);
    AddColumnSettingCommands(*this, t);
    AddCommentCommands(*this, t);
    AddDuplicateCommand(*this, t);
    AddRowStyleCommands(*this, t);
    for (int id : {33644, 33645})
        t.On(id, [this, id] { StepSelectedCells(*this, id == 33644 ? 1 : -1); },
             [editable](CCmdUI& ui) { ui.Enabled = editable(); });
    AddRowOperationCommands(*this, t);
    BuildLayoutCommands(t);
    BuildStyleCommands(t);
    BuildValueCommands(t);
    AddFilterCommands(*this, t);
    // Another file's places, task pools or resource pools, by the frame's
    // import into the table's document.
    auto importState = [this](CCmdUI& ui) {
        CVexoDoc* doc = GetDocument();
        ui.Enabled = doc && !doc->MultiProject && !IsDocumentReadOnly();
    };
    for (auto [id, frameCommand] : {std::pair{Cmd::ImportPlaces, Cmd::ImportPlaces},
                                    std::pair{kTableImportTaskPools, Cmd::ImportTaskPools},
                                    std::pair{kTableImportResourcePools, Cmd::ImportResourcePools}})
        t.On(id, [this, frameCommand] { RunFrameImport(*this, frameCommand); }, importState);
}

namespace {
// Ids a table decodes or answers in its dispatch before its command table.
constexpr int kSetValuesFirst = 15099, kSetValuesLast = 15700;
constexpr int kInsertFieldDialog = 9999;
constexpr int kFilterValueFirst = 11200, kMarkValueFirst = 13200;
constexpr int kLayoutButton = 193, kFilterButton = 179, kGroupButton = 178;
constexpr int kHeaderFilterMenu = 198, kHeaderSortMenu = 199;
constexpr int kCellList = 250;
constexpr int kExpandRows = 32799, kCollapseRows = 32800;
}  // namespace

bool OpenCurrentTaskPoolForm(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    CBaseData* e = t.GetCurrentObject();
    if (!doc || !e) return false;
    CBaseData* pool = e->GetTypeCode() == 3 ? e : nullptr;
    if (auto* task = AsTask(e); task && t.GetDataType() == 1) pool = TaskPoolOf(*task);
    if (!pool) return false;
    CElementDialogRequest request;
    request.Parent = t.QuestionParent();
    request.Document = doc;
    request.DataArray = &doc->TaskPools();
    request.Element = pool;
    request.ReadOnly = t.IsDocumentReadOnly();
    OpenTaskPoolDialog(request, false);
    t.RepaintNow();
    return true;
}

bool CGridTable::OnTableCommand(int id, int code) {
    auto in = [id](int first, int last) { return id >= first && id <= last; };
    // A branch that acted still ends in the command table, which names none
    // of these ids: nothing runs twice.
    bool took = false;
    if (in(kSetValuesFirst, kSetValuesLast)) {
        SetColumnValues(*this, id);
        took = true;
    } else if (in(kBaseLayoutFirst, kBaseLayoutLast)) {
        // Without such a base table the id goes on as any other.
        if (ApplyBaseLayout(id - kBaseLayoutFirst)) return true;
    } else if (id == kInsertFieldDialog) {
        // The frame's field palette for this table, shown or closed; the
        // targets are rows of the command table.
        if (!GetGridFrame() || !GetDocument()) return false;
        ToggleInsertFieldDialog();
        return true;
    } else if (id == Cmd::FitWholeRange || id == Cmd::DoubleSpan || id == Cmd::HalveSpan) {
        // The chart beside the table; a table without one does nothing.
        took = Companion && Companion->RunChartCommand(id);
    } else if (in(Cmd::InsertFieldColumnFirst, Cmd::InsertFieldColumnLast)) {
        InsertFieldColumn(id - Cmd::InsertFieldColumnFirst, false);
        return true;
    } else if (in(Cmd::ReplaceFieldColumnFirst, Cmd::ReplaceFieldColumnLast)) {
        InsertFieldColumn(id - Cmd::ReplaceFieldColumnFirst, true);
        took = true;
    } else if (MenuValueCount > 0 && in(kFilterValueFirst, kFilterValueFirst + 4 * MenuValueCount - 1)) {
        // A cancelled value question ends the command.
        if (!FilterOnListedValue(*this, id)) return false;
        took = true;
    } else if (MenuValueCount > 0 && in(kMarkValueFirst, kMarkValueFirst + 4 * MenuValueCount - 1)) {
        took = MarkListedValue(*this, id);
    } else if (id == kHeaderFilterMenu || id == kHeaderSortMenu) {
        ShowHeaderColumnMenu(id == kHeaderFilterMenu);
        took = true;
    } else if (id == kLayoutButton) {
        // The layout and palette menu; the chosen command comes back here.
        CMenuNode menu = BuildLayoutMenu();
        if (!menu.Items.empty()) {
            InitMenuStates(*this, menu);
            const int chosen = PopupCommandMenu(menu);
            if (chosen > 0 && !OnTableCommand(chosen) && Part) Part->RunPartCommandId(chosen);
        }
        took = true;
    } else if (id == kGroupButton) {
        ShowGroupDialog(true);
        AfterGroupDialog();
        took = true;
    } else if (id == kFilterButton) {
        ShowViewFilterMenu();
        took = true;
    } else if (id == kCellList) {
        // Only the list's final choice counts.
        took = code == kListChosen && CommitListChoice();
    } else if (id == kExpandRows || id == kCollapseRows) {
        took = Part && Part->RunPartCommandId(id);
        if (GetCurrentObject() && (CurrentColumn <= 0 || CurrentColumn >= GetColumnCount()))
            CurrentColumn = GetColumnCount() - 1;
    }
    return Commands().OnCommand(id) || took;
}

void CGridTable::ShowHeaderColumnMenu(bool filter) {
    CMenuNode menu;
    if (filter) {
        menu = BuildFilterMenu(*this);
    } else {
        CMenuNode select;
        BuildSortAndSelectMenus(*this, menu, select);
    }
    if (menu.Items.empty()) return;
    InitMenuStates(*this, menu);
    const int chosen = PopupCommandMenu(menu);
    if (chosen <= 0) return;
    if (!OnTableCommand(chosen) && Part) Part->RunPartCommandId(chosen);
}

void CGridTable::ShowViewFilterMenu() {
    if (!Part) return;
    CMenuNode menu = BuildViewFilterMenu(*this);
    InitMenuStates(*this, menu);
    const int chosen = PopupCommandMenu(menu);
    // The part carries the menu's commands out.
    if (chosen > 0 && !Part->RunPartCommandId(chosen)) OnTableCommand(chosen);
}

bool CGridTable::OnUpdateTableCommand(int id, CCmdUI& ui) {
    // The header popup's generated entries: the listed values (checked
    // while the part filters by them) and the quick filters.
    const bool values = (id >= kFilterValueFirst && id <= 12299) || (id >= kMarkValueFirst && id <= 14200);
    if (values && !Commands().Names(id)) {
        ui.Enabled = GetDocument() && !IsDocumentReadOnly();
        ui.Checked = id >= kFilterValueFirst && id <= 12299 && IsListedValueFiltered(*this, id);
        return true;
    }
    if ((id >= Cmd::InsertFieldColumnFirst && id <= Cmd::InsertFieldColumnLast) ||
        (id >= Cmd::ReplaceFieldColumnFirst && id <= Cmd::ReplaceFieldColumnLast)) {
        ui.Enabled = GetDocument() && !IsDocumentReadOnly() && !(ExplicitArrayFlag && ExplicitArray);
        return true;
    }
    if (id >= kSetValuesFirst && id <= kSetValuesLast) {
        ui.Enabled = GetDocument() && !IsDocumentReadOnly();
        return true;
    }
    if (id >= kBaseLayoutFirst && id <= kBaseLayoutLast) {
        ui.Enabled = id - kBaseLayoutFirst < static_cast<int>(BaseTableParts(GetDocument(), GetDataType(), true).size());
        return true;
    }
    return Commands().OnUpdateCommand(id, ui);
}

bool CGridTable::HasTableCommand(int id) {
    CCmdUI ui;
    return OnUpdateTableCommand(id, ui);
}

bool CGridTable::InsertFieldColumn(int field, bool replace) {
    CBaseArray* collection = GetDataArray();
    if (!collection || IsDocumentReadOnly() || field < 0 || field >= collection->GetFieldCount()) return false;
    CGridColumnArray& set = GetColumns();
    const int count = set.GetSize();
    int at = MenuColumn;
    if (at <= 0 || at > count) at = count;
    if (replace && at >= count) return false;
    // Like a moved column, one layout step.
    ChangeLayout(kLayoutCaption, [&] {
        if (replace) {
            const int width = set.GetAt(at).Width;
            set.RemoveAt(at);
            set.InsertColumn(collection, at, field).SetWidth(width);
        } else {
            set.InsertColumn(collection, at, field);
        }
    });
    CurrentColumn = at;
    UpdateColumnPositions();
    InvalidateColumnSums();
    if (Part) Part->SetGridScrollRange(GetColumnCount());
    RepaintNow();
    return true;
}

void CGridTable::TogglePalette(IGridFrame::Palette which) {
    if (IGridFrame* frame = GetGridFrame(); frame && GetDocument()) frame->ToggleInsertPalette(which, this);
}

void CGridTable::ToggleInsertFieldDialog() { TogglePalette(IGridFrame::Palette::Fields); }

bool CGridTable::RenameColumnField() {
    CBaseArray* collection = GetDataArray();
    CVexoDoc* doc = GetDocument();
    if (!collection || !doc || IsDocumentReadOnly()) return false;
    const int column = GetCurrentColumn();
    const int field = column > 0 && column < GetColumnCount() ? GetColumnFieldId(column) : 0;
    if (field < 1 || field >= collection->GetFieldCount()) return false;
    CValueQuestion question;
    question.Parent = QuestionParent();
    question.HideCheck = true;
    question.Prompt = LoadResString(kRenameFieldText);
    question.Caption = question.Prompt;
    CFieldDef def;
    collection->GetFieldDef(field, &def);
    if (!def.CodeName.empty()) question.Caption += L" (" + def.CodeName + L")";
    collection->GetFieldName(field, question.Value);
    if (!AskValue(question)) return false;
    // The user's name of the field, made unique in the collection; an
    // empty one gives the field its own caption back.
    CEditCommit step(doc, !NoUndo);
    step.FieldSettings(collection);
    collection->MakeUniqueName(field, Trim(question.Value));
    doc->RegisterRebuildPending = true;
    step.Push(kRenameFieldText, Refresh::NoRecalc);
    RepaintNow();
    return true;
}

bool CGridTable::HideSelectedColumns() {
    std::vector<int> columns;
    GetSelectedColumns(*this, columns);
    const int count = GetColumnCount();
    // One column besides the row header always stays.
    if (static_cast<int>(columns.size()) >= count - 1) return false;
    // One layout step, as for a moved column.
    std::sort(columns.begin(), columns.end());
    CGridColumnArray& set = GetColumns();
    ChangeLayout(kLayoutCaption, [&] {
        for (auto it = columns.rbegin(); it != columns.rend(); ++it)
            if (*it >= 1 && *it < set.GetSize()) set.RemoveAt(*it);
    });
    ClearSelection(true);
    GetLayout().CurrentType = GetDataType();
    if (Part) Part->SetGridScrollRange(GetColumnCount());
    if (CurrentColumn <= 0 || CurrentColumn >= GetColumnCount()) CurrentColumn = GetColumnCount() - 1;
    Selection = {CurrentColumn, CurrentRow, CurrentColumn, CurrentRow};
    UpdateColumnPositions();
    InvalidateColumnSums();
    RepaintNow();
    return true;
}

}  // namespace lumora
