// The table's value commands: a column's value recorded as actuals per
// period (and their removal), a value copied down the outline, and the
// value formats chosen by a cell's text; with the date format commands and
// the value commands' rows of the command table.
#include <algorithm>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/gui/KeyboardState.h"
#include "views/CommandTable.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {
constexpr int kActualsCaption = 484;
constexpr int kCopyDownCaption = 644;
constexpr int kValueFormatsCaption = 34404;
constexpr int kRemoveAllQuestion = 34968;
constexpr int kRemoveActuals = 34365;
// The mode bits of a value-format rule.
constexpr uint16_t kTextMode = 1, kSymbolMode = 2, kFillMode = 4;

bool SameText(const std::wstring& a, const std::wstring& b) { return EqualsNoCase(a, b); }

// Deletes the records the test picks, taking them out of the list first.
template <typename Pick>
void DeleteActuals(CActualsArray& actuals, Pick pick) {
    for (int i = actuals.GetSize() - 1; i >= 0; --i) {
        auto* a = static_cast<CActuals*>(actuals.GetAt(i));
        if (!a || !pick(*a)) continue;
        actuals.RemoveAt(i);
        delete a;
    }
}
}  // namespace

int CGridTable::ActualsUnitOfCommand(int id) {
    switch (id) {
        case Cmd::ActualsByYears: return 2;
        case Cmd::ActualsByHalfYears: return 14;
        case Cmd::ActualsByQuarters: return 3;
        case Cmd::ActualsByMonths: return 4;
        case Cmd::ActualsByFortnights: return 5;
        case Cmd::ActualsByWeeks: return 6;
        case Cmd::ActualsByDays: return 7;
        case Cmd::ActualsByHours: return 8;
        case Cmd::ActualsBetweenMilestones: return 9;
        case Cmd::ActualsByViewPeriod: return 10;
        default: return 0;
    }
}

bool CGridTable::RecordActualsByPeriod(int id) {
    const bool remove = id == kRemoveActuals;
    const int unit = ActualsUnitOfCommand(id);
    if (!remove && unit == 0) return false;
    CVexoDoc* doc = GetDocument();
    CBaseArray* data = GetDataArray();
    CProject* project = GetCurrentProject();
    if (!doc || !data || !project || IsDocumentReadOnly()) return false;
    const int column = GetCurrentColumn();
    if (column < 0 || column >= GetColumnCount()) return false;
    const int field = GetColumnFieldId(column);
    std::vector<int> rows;
    GetSelectedRowIndexes(*this, rows);
    if (rows.empty()) return false;
    const int type = GetDataType();
    if (type != DataType::Task && type != DataType::Assignment && type != DataType::Resource && type != 40)
        return false;
    if (type == DataType::Resource && !remove) return false;
    CActualsArray& actuals = project->Actuals;
    CEditCommit step(doc, !NoUndo);
    step.Collection(data);
    step.Collection(&actuals);
    for (int row : rows) {
        CBaseData* e = GetRowObject(row);
        if (!e) continue;
        const int eid = e->Id;
        switch (type) {
            case DataType::Task: {
                auto* task = AsTask(e);
                if (remove) actuals.RemoveByOwner(eid);
                else if (!AsItem(task)->HasChildren()) actuals.BuildTaskActuals(task, field, unit);
                break;
            }
            case DataType::Assignment: {
                auto* res = static_cast<CRes*>(e);
                if (remove) DeleteActuals(actuals, [eid](const CActuals& a) { return a.ResID == eid; });
                else if (!res->HasChildren()) actuals.BuildAssignmentActuals(res, field, unit);
                res->CActualsList.clear();
                break;
            }
            case DataType::Resource: {
                DeleteActuals(actuals, [eid](const CActuals& a) { return a.ResPoolID == eid; });
                static_cast<CResourcePool*>(e)->ActualsList.clear();
                break;
            }
            default: {
                auto* week = static_cast<CWeekTask*>(e);
                if (remove) {
                    DeleteActuals(actuals, [week](const CActuals& a) { return a.WeekTask == week; });
                    week->CActualsList.clear();
                } else {
                    actuals.BuildWeekTaskActuals(week, field, unit);
                }
                break;
            }
        }
    }
    switch (type) {
        case DataType::Assignment: project->DistributeActualsToAssignments(); break;
        case DataType::Resource: project->DistributeActualsToResources(); break;
        case 40:
            project->DistributeActualsToTasks();
            project->DistributeActualsToWeekTasks();
            break;
        default: break;
    }
    doc->DistributeActuals();
    step.Push(kActualsCaption);
    return true;
}

bool CGridTable::CopyValueToSubtasks() {
    CVexoDoc* doc = GetDocument();
    CBaseArray* data = GetDataArray();
    if (!doc || !data || GetDataType() != DataType::Task || IsDocumentReadOnly()) return false;
    std::vector<int> rows;
    GetSelectedRowIndexes(*this, rows);
    if (rows.empty()) return false;
    const int column = GetCurrentColumn();
    const int field = column > 0 && column < GetColumnCount() ? GetColumnFieldId(column) : -1;
    if (field < 0) return false;
    CEditCommit step(doc, !NoUndo);
    step.Collection(data);
    for (int row : rows) {
        auto* top = dynamic_cast<CBaseHier*>(GetRowObject(row));
        if (!top || !top->HasChildren()) continue;
        std::wstring text;
        top->GetFieldText(field, text);
        const CBaseHier* stop = top->NextSibling();
        for (CBaseHier* d = top->GetNextInOutline(); d && d != stop && d->IsWithin(top); d = d->GetNextInOutline()) {
            std::wstring value = text;
            d->SetFieldText(field, value);
        }
    }
    doc->DistributeActuals();
    step.Push(kCopyDownCaption);
    return true;
}

bool CGridTable::EditValueFormat(int id) {
    CVexoDoc* doc = GetDocument();
    if (!doc || IsDocumentReadOnly()) return false;
    const int column = GetCurrentColumn();
    if (column < 0 || column >= GetColumnCount()) return false;
    const std::wstring value = CellText(column, CurrentRow);
    CGridColumn& col = GetColumns().GetAt(column);
    // The formats are the document's settings: one step of them, with the
    // column's flag (the table's own) set beside it.
    CEditCommit step(doc, !NoUndo);
    step.Settings();
    bool changed = false;
    auto edit = [&](auto& list, auto makeEntry, auto styleOf, uint16_t mode) {
        for (auto& entry : list) {
            if (!SameText(entry.Name, value)) continue;
            if (EditStyle(styleOf(entry))) {
                col.Options |= ColumnOption::ValueFormats;
                changed = true;
            }
            return;
        }
        auto entry = makeEntry();
        entry.Name = value;
        if (!EditStyle(styleOf(entry))) return;
        col.Options |= ColumnOption::ValueFormats;
        list.push_back(std::move(entry));
        CVexoValueFormat rule;
        rule.Name = value;
        rule.KindMask = mode;
        doc->ValueFormats.push_back(std::move(rule));
        changed = true;
    };
    switch (id) {
        case 491:
            edit(doc->SymbolFormats, [] {
                CVexoValueSymbolFormat f;
                f.Symbol.Color = 0xFF000000u;
                f.Symbol.LineWidth = 3;
                f.Symbol.Size = 10;
                return f;
            }, [](CVexoValueSymbolFormat& f) -> CDrawing& { return f.Symbol; }, kSymbolMode);
            break;
        case 38:
            edit(doc->TextFormats, [] {
                CVexoValueTextFormat f;
                f.Text = CText(11.0f * 1.333f, L"Arial");
                return f;
            }, [](CVexoValueTextFormat& f) -> CDrawing& { return f.Text; }, kTextMode);
            break;
        case 35:
            edit(doc->FillFormats, [] {
                CVexoValueFillFormat f;
                f.Fill.Kind = 1;
                f.Fill.Color1 = 0xFF5F9EA0u;
                f.Fill.Color2 = 0xFFADD8E6u;
                return f;
            }, [](CVexoValueFillFormat& f) -> CDrawing& { return f.Fill; }, kFillMode);
            break;
        default: return false;
    }
    step.Push(kValueFormatsCaption, Refresh::NoRecalc);
    RedrawWithCompanion();
    return changed;
}

bool CGridTable::RemoveValueFormats(bool all) {
    CVexoDoc* doc = GetDocument();
    if (!doc || IsDocumentReadOnly()) return false;
    if (all && LoadMessageBox(kRemoveAllQuestion, Msg::YesNoCancel) != Msg::IdYes) return false;
    CEditCommit step(doc, !NoUndo);
    step.Settings();
    if (all) {
        doc->FillFormats.clear();
        doc->SymbolFormats.clear();
        doc->TextFormats.clear();
        doc->ValueFormats.clear();
    } else {
        const int column = GetCurrentColumn();
        const std::wstring value = column >= 0 && column < GetColumnCount() ? CellText(column, CurrentRow) : L"";
        auto dropFirst = [&value](auto& list) {
            auto it = std::find_if(list.begin(), list.end(), [&value](const auto& e) { return SameText(e.Name, value); });
            if (it != list.end()) list.erase(it);
        };
        dropFirst(doc->FillFormats);
        dropFirst(doc->SymbolFormats);
        dropFirst(doc->TextFormats);
        auto rule = std::find_if(doc->ValueFormats.begin(), doc->ValueFormats.end(),
                                 [&value](const CVexoValueFormat& r) { return r.Name == value; });
        if (rule != doc->ValueFormats.end()) doc->ValueFormats.erase(rule);
    }
    step.Push(kValueFormatsCaption, Refresh::NoRecalc);
    RedrawWithCompanion();
    return true;
}

bool CGridTable::CanEditHierarchy() {
    auto* outline = dynamic_cast<CHierArray*>(GetDataArray());
    return outline && GetDocument() && !IsDocumentReadOnly() && !(ExplicitArrayFlag && ExplicitArray) &&
           (!Part || Part->CanEditPart());
}

void CGridTable::BuildValueCommands(CCommandTable& t) {
    auto editable = [this] { return GetDocument() && !IsDocumentReadOnly(); };
    auto editableState = [editable](CCmdUI& ui) { ui.Enabled = editable(); };
    t.OnRange(34354, 34365, [this](int id) { RecordActualsByPeriod(id); }, [this, editable](int, CCmdUI& ui) {
        const int type = GetDataType();
        ui.Enabled = editable() && (type == 1 || type == 2 || type == 4 || type == 40 || type == 41);
    });
    t.On(34386, [this] { CopyValueToSubtasks(); }, editableState);
    t.On(34684, [this] { ShowHierarchyEditor(); }, [this](CCmdUI& ui) { ui.Enabled = CanEditHierarchy(); });
    t.On(34932, [this] {
        ShowHighlightDialog();
        RedrawWithCompanion();
    }, editableState);
    for (int id : {491, 38, 35}) t.On(id, [this, id] { EditValueFormat(id); }, editableState);
    t.On(34411, [this] { RemoveValueFormats(KeyboardState().IsControlDown()); }, editableState);
    // The date display format.
    auto dateState = [this, editable](int id, CCmdUI& ui) {
        ui.Enabled = editable();
        const CGridLayout& l = *m_layout;
        if (id >= 33503 && id <= 33517) ui.Checked = l.DatePattern == id - 33503;
        else if (id == 34435) ui.Checked = l.DatePattern == 15;
        else if (id == 34733) ui.Checked = l.DatePattern == 16;
        else if (id == 34700) ui.Checked = l.DatePattern == 17;
        else if (id >= 33519 && id <= 33526) ui.Checked = l.DateSeparator == id - 33519;
        else if (id >= 33528 && id <= 33530) ui.Checked = l.WeekdayPart == id - 33528;
        else if (id >= 33532 && id <= 33535) ui.Checked = l.TimePart == id - 33532;
    };
    auto dateCommand = [this](int id) { OnDateFormatCommand(id); };
    t.OnRange(33503, 33517, dateCommand, dateState);
    t.OnRange(33519, 33526, dateCommand, dateState);
    t.OnRange(33528, 33530, dateCommand, dateState);
    t.OnRange(33532, 33535, dateCommand, dateState);
    for (int id : {34435, 34733, 34700, 34414}) t.OnRange(id, id, dateCommand, dateState);
}

}  // namespace lumora
