// How a cell looks apart from its text: the level text styles and fills of
// outline levels, the value formats of the document, a column's conditional
// format, and the marks of summaries whose subtasks carry nothing.
#include <algorithm>

#include "document/DocumentSettings.h"
#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/records/BaseHier.h"
#include "model/formula/Formula.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Values.h"
#include "platform/Text.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kLevels = 10;

// The place-level columns of the tasks-by-location table show fixed levels.
int PlaceColumnLevel(int field) {
    switch (field) {
        case 26: return 0;
        case 27: return 1;
        case 28: return 2;
        case 40: return 3;
        case 41:
        case 330: return 4;
        default: return -1;
    }
}

// The cell text against a value format's text, without case: mode 0 equal,
// 1 not equal, 2 begins with, 3 contains; other modes never match.
bool ValueFormatMatches(const CVexoValueFormat& rule, const std::wstring& text) {
    const std::wstring value = ToLower(rule.Name), cell = ToLower(text);
    switch (rule.MatchMode) {
        case 0: return cell == value;
        case 1: return cell != value;
        case 2: return cell.compare(0, value.size(), value) == 0 && cell.size() >= value.size();
        case 3: return cell.find(value) != std::wstring::npos;
        default: return false;
    }
}

int OutlineLevelOf(CBaseData* object) {
    auto* hier = dynamic_cast<CBaseHier*>(object);
    return hier ? hier->Level : -1;
}
}  // namespace

bool HasLevelStyles(int dataType) {
    switch (dataType) {
        case 1:
        case 3:
        case 4:
        case 7:
        case 23:
        case 41: return true;
        default: return false;
    }
}

bool CGridTable::LevelStylesApply() {
    if (!m_layout->LevelStyles) return false;
    const int type = GetDataType();
    if (type == 1 || (type == 7 && Part && Part->IsLocationTaskView())) return true;
    return Part && HasLevelStyles(Part->GetPartDataType());
}

int CGridTable::GetRowStyleLevel(int row, int column) {
    if (!LevelStylesApply()) return -1;
    const CGridRow* r = m_rows.GetAt(row);
    if (!r || !r->IsDataRow()) return -1;
    CBaseData* object = r->Object;
    int level = OutlineLevelOf(object);
    const int type = GetDataType();
    if (type == 1) {
        // A task given its own style keeps it.
        if (auto* task = dynamic_cast<CTask*>(object); task && task->IgnoreHierStyle) return -1;
    } else if (type == 7 && Part && Part->IsLocationTaskView() && column >= 0) {
        const int fixed = PlaceColumnLevel(GetColumnFieldId(column));
        if (fixed >= 0) level = fixed;
    }
    return level >= 0 && level < kLevels ? level : -1;
}

const CText* CGridTable::GetLevelTextStyle(int row, int column) {
    const int level = GetRowStyleLevel(row, column);
    if (level < 0) return nullptr;
    CProject* project = GetRowObject(row)->GetTopProject();
    return project ? &project->BarTexts[static_cast<size_t>(level)] : nullptr;
}

const CText* CGridTable::GetRowTextStyle(int row, int column) {
    const CGridRow* r = m_rows.GetAt(row);
    if (!r) return nullptr;
    if (r->IsGroupRow()) return &m_layout->Keys[static_cast<size_t>(r->Group->GetLevel() % kGridKeys)].HeadingText;
    if (!r->IsDataRow()) return nullptr;
    // While level styles apply, a row without a level style (its own style
    // kept, or a level past 9) takes the caller's.
    if (LevelStylesApply()) return GetLevelTextStyle(row, column);
    return r->Object->ReadTextStyle();
}

bool CGridTable::GetLevelFill(int row, CFill& fill) {
    const int level = GetRowStyleLevel(row, -1);
    if (level < 0) return false;
    CVexoDoc* doc = GetDocument();
    CProject* project = doc ? (doc->MasterProject ? doc->MasterProject : doc->GetProject(0)) : nullptr;
    if (!project) return false;
    fill = project->BarFills[static_cast<size_t>(level)];
    return true;
}

bool CGridTable::GetObjectRowFill(int row, CFill& fill, bool& levelBranch) {
    levelBranch = false;
    const CGridRow* r = m_rows.GetAt(row);
    if (!r || !r->Object) return false;
    const bool dataRow = r->IsDataRow();
    if (m_layout->LevelStyles && dataRow && GetDataType() == 1) {
        levelBranch = true;
        if (GetLevelFill(row, fill)) return true;
        if (const CFill* own = r->Object->ReadFill()) {
            fill = *own;
            return true;
        }
        return false;
    }
    if (m_layout->LevelStyles && dataRow && Part && HasLevelStyles(Part->GetPartDataType())) {
        levelBranch = true;
        return GetLevelFill(row, fill);
    }
    if (const CFill* own = r->Object->ReadFill()) {
        fill = *own;
        return true;
    }
    return false;
}

const CVexoValueFormat* CGridTable::FindValueFormat(int kind, int column, const std::wstring& text) {
    CVexoDoc* doc = GetDocument();
    if (!doc) return nullptr;
    const int field = GetColumnFieldId(column);
    const int type = GetDataType();
    for (const CVexoValueFormat& rule : doc->ValueFormats) {
        if (rule.Target != kind || !(rule.KindMask & (1u << kind))) continue;
        if (rule.Field != 0 && rule.Field != field) continue;
        if (rule.DataType != 0 && rule.DataType != type) continue;
        if (ValueFormatMatches(rule, text)) return &rule;
    }
    return nullptr;
}

bool CGridTable::MeetsConditionalFormat(int column, int row) {
    CGridColumnArray& set = GetColumns();
    if (column < 0 || column >= set.GetSize()) return false;
    const CGridColumn& col = set.GetAt(column);
    CBaseData* object = IsRowDataRow(row) ? GetRowObject(row) : nullptr;
    if (!object || col.CondFormat.Condition.empty()) return false;
    double result = 0;
    std::wstring resultText;
    CBaseArray* collection = object->pArray ? object->pArray : GetDataArray();
    // Evaluated as a condition of no field: a format's condition reads the
    // column's own value, which a field's condition may not name.
    if (!ParseConditionFormula(collection, object, -1, result, resultText, GetColumnDecimals(column),
                               &col.CondFormat.Condition))
        return false;
    return !IsNoValue(result) && result != 0.0;
}

bool CGridTable::HasUncarriedSummaryValue(int column, int row) {
    auto* task = dynamic_cast<CTask*>(IsRowDataRow(row) ? GetRowObject(row) : nullptr);
    const int field = GetColumnFieldId(column);
    if (!task || task->GetTypeCode() != 1 || field < 237 || field > 266 || !task->HasChildren()) return false;
    CBaseArray* collection = task->pArray;
    if (!collection || collection->HasFieldText(field) || collection->GetMasterFieldSetting(field) == 0) return false;
    const double own = task->GetFieldValue(field);
    if (IsNoValue(own) || own == 0.0) return false;
    double sum = 0;
    for (CBaseHier* h = task->GetNextInOutline(); h && task->IsAncestorOf(h); h = h->GetNextInOutline()) {
        const double v = h->GetFieldValue(field);
        if (!IsNoValue(v)) sum += v;
    }
    // A value entered on a summary that no subtask carries.
    return sum == 0.0;
}

std::wstring MemoTextOf(CBaseData* object) {
    std::wstring text;
    if (auto* task = dynamic_cast<CTask*>(object))
        text = task->Extra().TaskMemo;
    else if (auto* place = dynamic_cast<CPlace*>(object)) place->GetMemo(text);
    else if (auto* pool = dynamic_cast<CResourcePool*>(object)) pool->GetMemo(text);
    return text;
}

const CMemoArea* CGridTable::MemoAreaAt(GridPoint point) const {
    for (const CMemoArea& area : MemoAreas)
        if (area.Rect.width > 0 && point.x >= area.Rect.x && point.x < area.Rect.Right() && point.y >= area.Rect.y &&
            point.y < area.Rect.Bottom())
            return &area;
    return nullptr;
}

}  // namespace lumora
