// The sheets of the part's table: added, removed, copied, moved and renamed
// from the sheet tabs' popup, each one layout step of the table (undo puts
// the sheets and their tabs back).
#include <algorithm>
#include <functional>
#include <memory>

#include "document/VexoDoc.h"
#include "platform/Resources.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

namespace {
// A copy of a sheet: its name, columns and groups.
std::unique_ptr<CGridColumnArray> CopyOf(const CGridColumnArray& source) {
    auto copy = std::make_unique<CGridColumnArray>();
    *copy = source;
    copy->Groups = source.Groups;
    return copy;
}

constexpr int kLayoutCaption = 463;
constexpr int kNewSheetLabel = 32780;
constexpr int kNameNeeded = 35501;
constexpr int kInsertViewId = 32826, kDeleteViewId = 32827, kRenameViewId = 32838;
}  // namespace

CArrayOfGridColumnArrays* CViewPartCore::Sheets() {
    if (!Table) return nullptr;
    return &Table->GetLayout().GetTypeSheets(std::clamp(DataType, 0, kGridDataTypes - 1));
}

void CViewPartCore::ChangeSheets(const std::function<void(CArrayOfGridColumnArrays&, CGridLayout&)>& change) {
    CArrayOfGridColumnArrays* sheets = Sheets();
    if (!sheets || IsReadOnly()) return;
    CGridLayout& layout = Table->GetLayout();
    Table->ChangeLayout(kLayoutCaption, [&] {
        layout.CurrentType = DataType;
        change(*sheets, layout);
        layout.CurrentSheet = std::clamp(layout.CurrentSheet, 0, std::max(0, sheets->GetSize() - 1));
        layout.FirstScrolledColumn = layout.FrozenColumns;
        Table->UpdateColumnPositions();
    });
    RefreshGrid();
    SetGridScrollRange(Table->GetColumnCount());
    FillTableTabs(-1);
    RedrawPart();
}

void CViewPartCore::OnAddSheet() {
    ChangeSheets([this](CArrayOfGridColumnArrays&, CGridLayout& layout) {
        // In front of the active sheet; the add tab stays last.
        const int at = layout.CurrentSheet;
        Table->InsertDefaultSheet(at, LoadResText(kNewSheetLabel));
        layout.CurrentSheet = at;
    });
}

void CViewPartCore::OnDuplicateSheet() {
    ChangeSheets([](CArrayOfGridColumnArrays& sheets, CGridLayout& layout) {
        const int at = layout.CurrentSheet;
        if (at < 0 || at >= sheets.GetSize()) return;
        sheets.InsertAt(at, CopyOf(sheets.GetAt(at)));
        layout.CurrentSheet = at;
    });
}

bool CViewPartCore::CanRemoveSheet() { return !IsReadOnly() && GetSheetCount() >= 2; }

void CViewPartCore::OnRemoveSheet() {
    if (!CanRemoveSheet()) return;
    ChangeSheets([](CArrayOfGridColumnArrays& sheets, CGridLayout& layout) {
        const int i = layout.CurrentSheet;
        if (i < 0 || i >= sheets.GetSize()) return;
        sheets.RemoveAt(i);
        if (i > 0) layout.CurrentSheet = i - 1;
    });
}

bool CViewPartCore::MoveTableLayout(int from, int to) {
    CArrayOfGridColumnArrays* sheets = Sheets();
    // A sheet outside the list is refused: nothing to move.
    if (!sheets || from < 0 || from >= sheets->GetSize()) return false;
    to = std::clamp(to, 0, sheets->GetSize() - 1);
    if (to == from) return false;
    auto moved = CopyOf(sheets->GetAt(from));
    sheets->RemoveAt(from);
    sheets->InsertAt(to, std::move(moved));
    return true;
}

void CViewPartCore::MoveSheet(int from, int to) {
    const int n = GetSheetCount();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    ChangeSheets([this, from, to](CArrayOfGridColumnArrays&, CGridLayout& layout) {
        if (MoveTableLayout(from, to)) layout.CurrentSheet = to;
    });
}

void CViewPartCore::OnMoveSheet(int step) {
    if (!Table) return;
    const int i = Table->GetLayout().CurrentSheet;
    MoveSheet(i, i + step);
}

bool CViewPartCore::RenameSheet(const std::wstring& name) {
    CArrayOfGridColumnArrays* sheets = Sheets();
    if (!sheets || IsReadOnly()) return false;
    const int i = Table->GetLayout().CurrentSheet;
    if (i < 0 || i >= sheets->GetSize()) return false;
    if (name.empty()) {
        // A tab without a label cannot be told apart: the name stays.
        ShowRefusal(kNameNeeded);
        return false;
    }
    if (sheets->GetAt(i).Name == name) return false;
    ChangeSheets([&](CArrayOfGridColumnArrays& s, CGridLayout&) { s.GetAt(i).Name = name; });
    return true;
}

bool CViewPartCore::TakeOverSheet(const CGridColumnArray& source) {
    CArrayOfGridColumnArrays* sheets = Sheets();
    if (!sheets || sheets->IsEmpty() || IsReadOnly()) return false;
    ChangeSheets([&source](CArrayOfGridColumnArrays& list, CGridLayout& layout) {
        list.GetAt(std::clamp(layout.CurrentSheet, 0, list.GetSize() - 1)).CopyColumnsFrom(source);
    });
    return true;
}

void CViewPartCore::OnRenameSheet() {
    CArrayOfGridColumnArrays* sheets = Sheets();
    if (!sheets || !Table) return;
    const int i = Table->GetLayout().CurrentSheet;
    if (i < 0 || i >= sheets->GetSize()) return;
    std::wstring name = sheets->GetAt(i).Name;
    if (AskSheetName(name)) RenameSheet(name);
}

bool CViewPartCore::AskSheetName(std::wstring& name) { return SheetNameQuestion && SheetNameQuestion(name); }

void CViewPartCore::AddSheetCommands() {
    auto editable = [this](CCmdUI& ui) { ui.Enabled = !IsReadOnly() && Table; };
    struct SheetCommand {
        // The view tab row's id of the same command (0: none), which menus
        // whose target is the part send.
        int id, viewTabId;
        std::function<void()> run;
        std::function<void(CCmdUI&)> update;
    };
    const SheetCommand commands[] = {
        {Cmd::AddSheet, kInsertViewId, [this] { OnAddSheet(); }, editable},
        {Cmd::RemoveSheet, kDeleteViewId, [this] { OnRemoveSheet(); }, [this](CCmdUI& ui) { ui.Enabled = CanRemoveSheet(); }},
        {Cmd::DuplicateSheet, 0, [this] { OnDuplicateSheet(); }, editable},
        {Cmd::MoveSheetLeft, 0, [this] { OnMoveSheet(-1); },
         [this](CCmdUI& ui) { ui.Enabled = !IsReadOnly() && Table && Table->GetLayout().CurrentSheet > 0; }},
        {Cmd::MoveSheetRight, 0, [this] { OnMoveSheet(1); },
         [this](CCmdUI& ui) { ui.Enabled = !IsReadOnly() && Table && Table->GetLayout().CurrentSheet < GetSheetCount() - 1; }},
        {Cmd::RenameSheet, kRenameViewId, [this] { OnRenameSheet(); }, editable},
    };
    for (const SheetCommand& c : commands)
        for (int id : {c.id, c.viewTabId})
            if (id) m_commands.On(id, c.run, c.update);
}

}  // namespace lumora
