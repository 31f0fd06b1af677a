// What a part lets the user change, and the row commands of its table and
// of the frame: insert, delete, indent, outdent, move up and down. Every
// command asks its test first, in the handler too, so that a key cannot do
// what the ribbon shows greyed.
#include <algorithm>
#include <unordered_set>

#include "document/VexoDoc.h"
#include "model/records/BaseHier.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/Messages.h"
#include "views/CommandIds.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/OutlineRefusal.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

bool CViewPartCore::IsReadOnly() {
    CVexoDoc* doc = GetDocument();
    return !doc || doc->ReadOnly || doc->IsWriteProtected();
}

CProject* CViewPartCore::CurrentProject() {
    CBaseData* current = Table ? Table->GetCurrentObject() : nullptr;
    if (current && current->pArray)
        if (CProject* p = current->Proj()) return p;
    return nullptr;
}

int CViewPartCore::LockBits(CProject* project) {
    CBaseArray* list = GetDataArray(project ? project : CurrentProject());
    return list ? list->ArrayFlags : 0;
}

bool CViewPartCore::CanEdit(CBaseData* element) {
    if (IsReadOnly()) return false;
    CVexoDoc* doc = GetDocument();
    if (Standalone && DataType == DataType::Place && ExplicitArray) return !doc->EditLock;
    if (!element && Table) element = Table->GetCurrentObject();
    if (!element) return true;
    if (!dynamic_cast<CProject*>(element) && element->pArray && (element->pArray->ArrayFlags & 4)) return false;
    return (element->Flags & CBaseData::FlagLocked) == 0;
}

bool CViewPartCore::CanInsertElement(CProject* project) {
    if (IsReadOnly() || !Table) return false;
    CVexoDoc* doc = GetDocument();
    if (DataType != DataType::Task && Table->CurrentRow > Table->GetRowCount()) return false;
    // Week tasks need only a current row in the master part; their list's
    // insert lock holds for them too.
    if (DataType == DataType::WeekTask)
        return (!MasterPart || (MasterPart->Table && MasterPart->Table->GetCurrentObject())) &&
               !(LockBits(project ? project : CurrentProject()) & 1);
    if (doc->EditLock && DataType != DataType::Assignment) {
        if (DataType == DataType::Resource) return true;
        if (DataType != DataType::Task) return false;
        auto* current = AsTask(Table->GetCurrentObject());
        return !(current && TaskPlace(*current));
    }
    if (!project) project = CurrentProject();
    if (LockBits(project) & 1) return false;
    if (ReverseRows || HasSortKeys() || LimitToVisibleTime || IsFiltered()) return false;
    if (DataType == DataType::Project) return false;
    if (!MasterPart) return DataType != DataType::Assignment;
    const int m = MasterPart->DataType;
    CBaseData* current = MasterPart->Table ? MasterPart->Table->GetCurrentObject() : nullptr;
    switch (DataType) {
        case DataType::Task: return (m == DataType::TaskPool || m == DataType::Project || m == DataType::Task) && current;
        case DataType::TaskPool: return (m == DataType::TaskPool || m == DataType::Place) && current;
        case DataType::Resource: return true;
        case DataType::Place: return m == DataType::Place && current;
        case DataType::Assignment:
        case DataType::Link: return AsTask(current) != nullptr;
        case DataType::Effort: {
            auto* task = AsTask(current);
            return m == DataType::Task && task && !AsItem(task)->HasChildren();
        }
        case DataType::Supply: return m == DataType::Task && current;
        default: return false;
    }
}

bool CViewPartCore::CanDeleteElement(CProject* project) {
    if (IsReadOnly() || !Table) return false;
    CVexoDoc* doc = GetDocument();
    if (doc->EditLock && DataType != DataType::Assignment) {
        if (DataType != DataType::Task) return false;
        for (int r : SelectedDataRows())
            if (CBaseData* o = Table->GetRowObject(r); o && !o->QumoId().empty()) return false;
        return true;
    }
    if (LockBits(project) & 2) return false;
    if (DataType == DataType::Project) return Table->GetRowCount() >= 2;
    return true;
}

bool CViewPartCore::IsHierarchical() {
    if (IsReadOnly() || (LockBits(nullptr) & 1)) return false;
    return DataType == DataType::Task || DataType == DataType::TaskPool || DataType == DataType::Resource ||
           DataType == DataType::Place || DataType == DataType::TaskRegister;
}

bool CViewPartCore::CanMoveElements(CProject* project) {
    if (IsReadOnly()) return false;
    if (DataType == DataType::Effort) return true;
    if ((LockBits(project) & 1) || ReverseRows || HasSortKeys()) return false;
    return !IsLocationTaskView() && DataType != DataType::Project;
}

bool CViewPartCore::CanChangeSelectedTasks() {
    if (IsReadOnly() || DataType != DataType::Task || !Table) return false;
    for (int r : SelectedDataRows())
        if (CBaseData* o = Table->GetRowObject(r); o && !o->QumoId().empty()) return false;
    return true;
}

std::vector<int> CViewPartCore::SelectedDataRows() {
    std::vector<int> rows;
    if (!Table) return rows;
    const int n = Table->GetRowCount();
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    // A selection of one cell is the current row's.
    const bool range = !Table->IsSelectionCollapsed() && Table->GetSelectionBounds(c0, r0, c1, r1);
    const bool all = Table->IsWholeTableSelected() || (range && r0 == -2);
    for (int i = 0; i < n; ++i) {
        CGridRow* row = Table->GetRow(i);
        if (!row || !row->IsDataRow()) continue;
        if (all || i == Table->CurrentRow || row->Marked || (range && i >= r0 && i <= r1)) rows.push_back(i);
    }
    return rows;
}

int CViewPartCore::AskQuestion(int message) { return LoadMessageBox(message, Msg::YesNo); }

void CViewPartCore::ShowRefusal(int message) {
    ++Refusals;
    LoadMessageBox(message);
}

// --- References of deleted elements ---

void CViewPartCore::DropObjectReferences(const std::vector<CBaseData*>& doomed) {
    if (doomed.empty()) return;
    if (IGridFrame* frame = GetGridFrame())
        for (CBaseData* d : doomed) frame->RemoveObjectFromViews(d);
    // Sub-elements go with an element of an outline.
    std::unordered_set<const CBaseData*> set;
    for (CBaseData* d : doomed) {
        set.insert(d);
        if (auto* h = dynamic_cast<CBaseHier*>(d)) {
            const CBaseHier* end = h->NextSibling();
            for (CBaseHier* c = h->GetNextInOutline(); c && c != end && c->IsWithin(h); c = c->GetNextInOutline())
                set.insert(c);
        }
    }
    CVexoDoc* doc = GetDocument();
    for (CViewPartCore* part : LiveParts())
        if (part->GetDocument() == doc) part->ForgetElements(set);
    if (IGridFrame* frame = GetGridFrame()) frame->ResetPropertyList();
}

void CViewPartCore::ForgetElements(const std::unordered_set<const CBaseData*>& doomed) {
    auto drop = [&](std::vector<CBaseData*>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [&](CBaseData* d) { return doomed.count(d) != 0; }),
                   list.end());
    };
    drop(ElementList);
    drop(MasterSelection);
    if (RegisterDefinition && doomed.count(RegisterDefinition)) RegisterDefinition = nullptr;
    // A checked element that goes leaves the tree's entries.
    TreeChecked.erase(std::remove_if(TreeChecked.begin(), TreeChecked.end(),
                                     [&](const TreeItemData& d) {
                                         return d.What == TreeItemData::Object && doomed.count(d.Element) != 0;
                                     }),
                      TreeChecked.end());
    for (CVexoViewPartTreeItem& item : TreeItems)
        if (item.Object && doomed.count(static_cast<const CBaseData*>(item.Object))) item.Object = nullptr;
    // The rows keep no pointer until they are built again.
    if (Table) {
        for (int i = 0; i < Table->GetRowCount(); ++i)
            if (CGridRow* r = Table->GetRow(i); r && r->Object && doomed.count(r->Object)) r->Object = nullptr;
        Table->Rows().Touch();
    }
}

// --- Commands ---

bool CViewPartCore::UpdateRowCommand(int id, bool& enabled) {
    switch (id) {
        case Cmd::Indent: enabled = IsHierarchical() && CanIndent(); return true;
        case Cmd::Outdent: enabled = IsHierarchical() && CanOutdent(); return true;
        case Cmd::MoveRowUp:
        case Cmd::MoveRowDown: {
            CBaseData* current = Table ? Table->GetCurrentObject() : nullptr;
            enabled = CanMoveElements(nullptr) && current && CanEdit(current);
            return true;
        }
        case Cmd::InsertElement: enabled = CanInsertElement(nullptr); return true;
        case Cmd::DeleteElements: {
            // Something to delete that its locks let go: an element of the
            // selection, or an empty row.
            enabled = CanDeleteElement(nullptr);
            if (enabled && Table && Table->GetCurrentObject()) {
                const std::vector<int> rows = SelectedDataRows();
                enabled = std::any_of(rows.begin(), rows.end(), [&](int r) { return CanEdit(Table->GetRowObject(r)); });
            }
            return true;
        }
        default: return false;
    }
}

bool CViewPartCore::RunRowCommand(int id) {
    bool enabled = false;
    if (!UpdateRowCommand(id, enabled)) return false;
    if (!enabled) {
        if (id == Cmd::Indent || id == Cmd::Outdent)
            if (const std::wstring why = OutlineRefusal(*this, id == Cmd::Indent); !why.empty())
                if (CVexoDoc* doc = GetDocument()) doc->ShowMessageBar(why);
        return true;
    }
    switch (id) {
        case Cmd::Indent: OnIndent(); break;
        case Cmd::Outdent: OnOutdent(); break;
        case Cmd::MoveRowUp: MoveCurrentRow(-1); break;
        case Cmd::MoveRowDown: MoveCurrentRow(1); break;
        case Cmd::InsertElement:
            // The frame's insert: an empty row on an element's row.
            InsertElement(-1, false, true, true);
            break;
        case Cmd::DeleteElements: OnDeleteElements(); break;
        default: break;
    }
    return true;
}

bool CViewPartCore::RunTableCommand(int command) {
    if (!Table) return false;
    switch (command) {
        case CmdIndent: return RunRowCommand(Cmd::Indent);
        case CmdOutdent: return RunRowCommand(Cmd::Outdent);
        case CmdMoveRowUp: return RunRowCommand(Cmd::MoveRowUp);
        case CmdMoveRowDown: return RunRowCommand(Cmd::MoveRowDown);
        case CmdDeleteElements: return RunRowCommand(Cmd::DeleteElements);
        // The layout and style keys are the table's own commands.
        case CmdFreezeColumns: return Table->OnTableCommand(34221);
        case CmdIncreaseDecimals: return Table->OnTableCommand(33097);
        case CmdDecreaseDecimals: return Table->OnTableCommand(33098);
        case CmdAutoFit: return Table->OnTableCommand(33739);
        case CmdBold: return Table->OnTableCommand(33371);
        case CmdItalic: return Table->OnTableCommand(33372);
        case CmdUnderline: return Table->OnTableCommand(33373);
        case CmdInsertRow: {
            bool enabled = false;
            UpdateRowCommand(Cmd::InsertElement, enabled);
            if (!enabled) return true;
            BatchFlag = false;
            // Past the last row the key makes an element; on a row an
            // empty row before it.
            InsertElement(-1, Table->CurrentRow >= Table->GetRowCount() - 1 && !Table->GetCurrentObject(), true,
                          true);
            return true;
        }
        default: return false;
    }
}

}  // namespace lumora
