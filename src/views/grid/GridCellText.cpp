// Cell texts: which object and field a cell stands for, and the texts of
// the cells that are no single object's field (row numbers, group rows,
// hierarchy sums, related-object columns, field lists and place tasks).
#include <algorithm>
#include <memory>
#include <unordered_set>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "model/records/BaseHier.h"
#include "model/core/Globals.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/core/Time.h"
#include "model/core/Values.h"
#include "model/options/VexoData.h"
#include "model/core/TextUtil.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridFormulaText.h"
#include "views/grid/GridTable.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

constexpr CFieldDefBits kNumber = 0x4, kDate = 0x8, kText = 0x10, kMoney = 0x20, kDuration = 0x1000,
                        kNameField = 0x2000, kPercent = 0x8000, kStartDate = 0x200000, kNeverSummed = 0x4000000;

CFieldDefBits BitsOf(CBaseArray* a, int field) {
    if (!a || field < 0) return 0;
    // A collection read with fewer field flags than it has fields (none, or
    // those of an older file): the field's definition answers, not the
    // first field's flags.
    if (field < a->GetFieldCount() && static_cast<size_t>(field) >= a->FieldFlags.size()) {
        CFieldDef def;
        a->GetFieldDef(field, &def);
        return def.Flags;
    }
    try {
        return *a->GetFieldBits(field);
    } catch (const CInvalidArgException&) {
        return 0;
    }
}

bool IsCalculated(CBaseArray* a, int field) { return !FormulasOff && a && a->HasFieldText(field); }

bool IsSummable(CBaseArray* a, int field) {
    return a && !(BitsOf(a, field) & kNeverSummed) && a->GetMasterFieldSetting(field) != 0;
}

// Decimals of a column's field: its definition's, at most 16.
int DecimalsOf(CBaseArray* a, int field) {
    if (!a || field < 0 || field >= a->GetFieldCount()) return 2;
    CFieldDef def;
    a->GetFieldDef(field, &def);
    return std::min<int>(def.Decimals, 16);
}

std::wstring NumberText(double v, int decimals) {
    std::wstring t;
    CNumber(v).Format(t, decimals);
    return t;
}

void ReplaceRowTokens(std::wstring& text, int row) {
    if (text.find(L"{row") == std::wstring::npos) return;
    ReplaceAll(text, L"{row+1}", Format(L"%d", row + 2));
    ReplaceAll(text, L"{row}", Format(L"%d", row + 1));
}

// A scratch task that adds up group members.
std::unique_ptr<CTask> ScratchTask(CBaseArray* owner) {
    auto t = std::make_unique<CTask>();
    t->pArray = owner;
    t->ClearCalcValues();
    return t;
}

}  // namespace

bool CGridTable::GetCellText(int column, int row, std::wstring& text, uint32_t* colour, int set) {
    try {
        CGridColumnArray& columns = set < 0 ? GetColumns() : GetColumns(-1, set);
        const int count = columns.GetSize();
        CBaseArray* a = GetDataArray();
        const bool fieldList = Part && Part->IsFieldListMode();
        // The row-number field.
        if (column >= 0 && column < count && columns.GetAt(column).FieldId == 2 && !fieldList) {
            text = Format(L"%d", row + 1);
            return true;
        }
        // Place tasks as columns.
        if (PlaceTaskMode && PlaceTaskOwner) {
            CellTextOfPlaceTask(column, row, text);
            return true;
        }
        // The fields of the collection as rows.
        if (fieldList && a && row >= 0 && row < a->GetFieldCount()) {
            CellTextOfFieldList(column, row, text);
            return true;
        }
        if (column == 0) {
            text = Format(L"%d", row + 1);
        } else if (column > 0 && column < count) {
            CGridRow* r = m_rows.GetAt(row);
            CGridColumn& col = columns.GetAt(column);
            if (r && r->IsGroupRow()) {
                CellTextOfGroup(*r, col, text);
            } else if (r && r->IsDataRow()) {
                CBaseData* o = r->Object;
                const int type = o->GetTypeCode();
                if (col.FieldId < 0 && (type == DataType::Task || type == DataType::TaskPool || type == DataType::Place)) {
                    CellTextOfRelated(*r, col, text, colour);
                } else if (r->Linked && a) {
                    CBaseArray* la = r->Linked->pArray;
                    std::wstring name;
                    a->GetFieldName(col.FieldId, name);
                    const int f = la ? la->FindField(name, 0) : -1;
                    if (f < 0) {
                        o->GetFieldText(col.FieldId, text);
                    } else {
                        int saved = -1;
                        const bool inRange = f < la->GetFieldCount() && static_cast<size_t>(f) < la->Decimals.size();
                        if (inRange) {
                            saved = la->Decimals[static_cast<size_t>(f)];
                            la->Decimals[static_cast<size_t>(f)] = a->GetFieldDecimals(col.FieldId);
                        }
                        r->Linked->GetFieldText(f, text);
                        if (inRange) la->Decimals[static_cast<size_t>(f)] = saved;
                    }
                } else if ((col.Options & ColumnOption::HierarchySum) && dynamic_cast<CBaseHier*>(o) &&
                           static_cast<CBaseHier*>(o)->HasChildren()) {
                    CellTextOfHierarchySum(*r, col, text);
                } else {
                    o->GetFieldText(col.FieldId, text);
                }
            }
        }
    } catch (const CInvalidArgException&) {
        // An index out of range keeps the text made so far.
    }
    ReplaceRowTokens(text, row);
    return true;
}

void CGridTable::CellTextOfPlaceTask(int column, int row, std::wstring& text) {
    if (row < -1 || row > 10) return;
    const int field = row + 10;
    auto& tasks = PlaceTaskOwner->PlaceTasks;
    if (column == 0) {
        // The captions are the place tasks' own, whatever the table shows
        // otherwise; an owner without place tasks still names the rows.
        CPlaceTask probe(PlaceTaskOwner);
        CFieldDef def;
        probe.GetFieldDef(field, &def);
        text = def.GetCaption();
        return;
    }
    if (column >= 1 && static_cast<size_t>(column - 1) < tasks.size()) tasks[static_cast<size_t>(column - 1)]->GetFieldText(field, text);
}

void CGridTable::CellTextOfFieldList(int column, int row, std::wstring& text) {
    CBaseArray* a = GetDataArray();
    const int f = row;
    switch (column) {
        case 1: {
            CFieldDef def;
            a->GetFieldDef(f, &def);
            text = def.GetCaption();
            break;
        }
        case 2:
            if (static_cast<size_t>(f) < a->UserFieldNames.size()) text = a->UserFieldNames[static_cast<size_t>(f)];
            break;
        case 3: text = Format(L"%d", a->GetFieldDecimals(f)); break;
        case 4:
            if (static_cast<size_t>(f) < a->Formulas.size()) {
                text = a->Formulas[static_cast<size_t>(f)];
                FormulaRefsToNames(*a, text);
            }
            break;
        case 5: {
            const int ref = a->GetOrderIndex(f);
            if (ref >= 0 && ref < a->GetFieldCount()) {
                CFieldDef def;
                a->GetFieldDef(ref, &def);
                text = def.GetCaption();
            }
            break;
        }
        case 6:
            if (static_cast<size_t>(f) < a->CodeNames.size()) text = a->CodeNames[static_cast<size_t>(f)];
            break;
        default: break;
    }
}

bool CGridTable::CellTextOfGroup(CGridRow& row, CGridColumn& col, std::wstring& text) {
    CBaseArray* a = GetDataArray();
    if (!a || !row.Group) return false;
    const int field = col.FieldId;
    const CFieldDefBits bits = BitsOf(a, field);
    const CGroup& g = *row.Group;
    const std::vector<CBaseData*>& members = row.Members;
    const int decimals = DecimalsOf(a, field);
    const CQGroup& firstKey = m_layout->Keys[0];
    const bool period = firstKey.Field > 1000 && g.Start > 0 && g.End > 0;
    auto valueOf = [&](CBaseData* m) {
        double v = NoValue;
        if (period) {
            if (auto* h = dynamic_cast<CBaseHier*>(m)) h->GetValueInPeriod(field, v, g.Start, g.End, nullptr, 0, -1);
        } else {
            v = m->GetFieldValue(field);
        }
        return v;
    };
    auto plainSum = [&] {
        double sum = 0;
        for (CBaseData* m : members) sum += ValueOrZero(valueOf(m));
        return sum;
    };
    const bool taskTable = GetDataType() == DataType::Task;
    const bool summable = IsSummable(a, field), calculated = IsCalculated(a, field);
    auto scratchValue = [&](bool group) {
        auto t = ScratchTask(a);
        for (CBaseData* m : members)
            if (auto* mt = dynamic_cast<CTask*>(m)) t->AddValuesOf(*mt);
        (void)group;
        return ValueOrZero(t->GetFieldValue(field));
    };

    // The heading in the name column.
    if (bits & kNameField) {
        const int level = std::clamp(g.GetLevel(), 0, kGridKeys - 1);
        const CQGroup& key = m_layout->Keys[static_cast<size_t>(level)];
        std::wstring caption;
        if (key.Field >= 0 && key.Field < a->GetFieldCount()) a->GetFieldName(key.Field, caption);
        const std::wstring value = key.Interval == 0 ? g.Texts[static_cast<size_t>(level)] : g.Name;
        text = m_layout->GroupOption2 ? Format(LoadResString(703), caption, value) : value;
        return true;
    }
    // A field that refers to another field.
    if (a->GetOrderIndex(field) >= 0) {
        text = NumberText((bits & kText) ? 0.0 : plainSum(), decimals);
        return true;
    }
    // Dates: the earliest start, the latest of any other date.
    if (bits & kDate) {
        const bool earliest = (bits & kStartDate) != 0;
        TimeValue best = 0;
        for (CBaseData* m : members) {
            const TimeValue t = m->GetDateValue(field);
            if (t <= 0) continue;
            if (best == 0 || (earliest ? t < best : t > best)) best = t;
        }
        text = best > 0 ? TIME::Format(best, m_layout->DateText.empty() ? m_dateFormat : m_layout->DateText) : std::wstring();
        return true;
    }
    // Money.
    if ((bits & kMoney) && (summable || calculated)) {
        const double v = taskTable && calculated && !summable ? scratchValue(false) : plainSum();
        const CVexoDoc* doc = GetDocument();
        CCurrency(v).Format(text, decimals, doc ? &doc->CurrencySymbolText : nullptr);
        return true;
    }
    // Weighted percentage.
    if (bits & kPercent) {
        double num = 0, den = 0;
        for (CBaseData* m : members) {
            double n = 0, d = 0;
            if (m->GetRatioTerms(field, n, d, g.Start, g.End)) {
                num += ValueOrZero(n);
                den += ValueOrZero(d);
            }
        }
        if (den == 0) text.clear();
        else CNumber(num * 100.0 / den).FormatPercent(text, decimals, false);
        return true;
    }
    // Numbers.
    if ((bits & kNumber) && (summable || calculated)) {
        const double v = taskTable ? scratchValue(true) : plainSum();
        text = NumberText(v, decimals);
        return true;
    }
    // Other calculated fields.
    if (calculated) {
        text = NumberText(taskTable && summable ? scratchValue(true) : plainSum(), decimals);
        return true;
    }
    // Roll-up texts: the distinct member texts.
    if (a->GetMasterFieldSetting(field) != 0) {
        std::vector<std::wstring> seen;
        for (CBaseData* m : members) {
            std::wstring t;
            m->GetFieldText(field, t);
            if (std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
        }
        text.clear();
        for (size_t i = 0; i < seen.size(); ++i) {
            if (i) text += L";";
            text += seen[i];
        }
        return true;
    }
    return false;
}

void CGridTable::CellTextOfHierarchySum(CGridRow& row, CGridColumn& col, std::wstring& text) {
    CBaseArray* a = GetDataArray();
    auto* parent = dynamic_cast<CBaseHier*>(row.Object);
    if (!a || !parent) return;
    const int field = col.FieldId;
    const CFieldDefBits bits = BitsOf(a, field);
    const int decimals = DecimalsOf(a, field);
    std::vector<CBaseData*> under;
    for (const auto& r : m_rows) {
        if (r.get() == &row || r->IsGroupRow() || !r->Object) continue;
        auto* h = dynamic_cast<CBaseHier*>(r->Object);
        if (h && h != parent && h->IsWithin(parent)) under.push_back(r->Object);
    }
    if (bits & kText) {
        std::vector<std::wstring> seen;
        for (CBaseData* d : under) {
            std::wstring t;
            d->GetFieldText(field, t);
            if (!t.empty() && std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
        }
        text.clear();
        for (size_t i = 0; i < seen.size(); ++i) text += (i ? L";" : L"") + seen[i];
        return;
    }
    if ((bits & kPercent) || !IsSummable(a, field)) {
        double num = 0, den = 0;
        for (CBaseData* d : under) {
            double n = 0, dd = 0;
            if (d->GetRatioTerms(field, n, dd, 0, 0)) {
                num += ValueOrZero(n);
                den += ValueOrZero(dd);
            }
        }
        if (den == 0) text.clear();
        else if (bits & kPercent) CNumber(num * 100.0 / den).FormatPercent(text, decimals, false);
        else text = NumberText(num / den, decimals);
        return;
    }
    double sum = 0;
    for (CBaseData* d : under) sum += ValueOrZero(d->GetFieldValue(field));
    text = NumberText(sum, decimals);
}

CBaseArray* CGridTable::RelatedCollectionOf(CGridColumnArray& set, int* kind) {
    CVexoDoc* doc = GetDocument();
    CProject* p = GetCurrentProject();
    *kind = 0;
    if (!doc) return nullptr;
    const int type = GetDataType();
    if (type == DataType::Task) {
        if (set.GroupOn(2)) {
            *kind = 2;
            return &doc->SupplyPools();
        }
        if (set.GroupOn(4)) {
            *kind = 4;
            return p ? &p->Assignments : nullptr;
        }
        if (set.GroupOn(3)) {
            *kind = 3;
            return p ? &p->Progress.TaskItems : nullptr;
        }
    } else if (type == DataType::TaskPool) {
        if (set.GroupOn(5)) {
            *kind = 5;
            return &doc->GetPlaceArray();
        }
        if (set.GroupOn(4)) {
            *kind = 4;
            return &doc->ResourcePools();
        }
    }
    return nullptr;
}

void CGridTable::CellTextOfRelated(CGridRow& row, CGridColumn& col, std::wstring& text, uint32_t* colour) {
    CVexoDoc* doc = GetDocument();
    if (!doc) return;
    CGridColumnArray& set = GetColumns();
    CProject* p = GetCurrentProject();
    const int id = -col.FieldId;
    const int sub = col.SubField;
    const int type = GetDataType();
    CBaseData* o = row.Object;
    auto* task = dynamic_cast<CTask*>(o);
    // Supply-pool columns of a task table.
    if (type == DataType::Task && set.GroupOn(2) && task && sub > 0) {
        if (auto* pool = dynamic_cast<CSupplyPool*>(doc->SupplyPools().FindById(id))) {
            for (CBaseData* d : task->Supplies) {
                auto* s = dynamic_cast<CSupply*>(d);
                if (!s || s->Name != pool->Name) continue;
                CBaseArray* master = s->pArray;
                std::wstring saved;
                CBaseArray* own = GetDataArray();
                if (master && own) {
                    saved = master->DateFormat;
                    master->DateFormat = own->DateFormat;
                }
                s->GetFieldText(sub, text);
                if (master && own) master->DateFormat = saved;
                if (s->Finished && colour) *colour = 0xFFFF0000u;
                break;
            }
        }
    }
    // Progress columns of a task table.
    if (type == DataType::Task && set.GroupOn(3) && task && sub > 0 && p) {
        for (CBaseData* d : p->Progress.TaskItems) {
            auto* item = dynamic_cast<CTaskProgressItem*>(d);
            if (item && item->ProgId == id && item->TaskId == task->Id) {
                item->GetFieldText(sub, text);
                break;
            }
        }
    }
    // Place columns of a task-pool table.
    if (type == DataType::TaskPool && set.GroupOn(5) && sub > 0 && p) {
        auto* pool = dynamic_cast<CTaskPool*>(o);
        auto* place = dynamic_cast<CPlace*>(doc->GetPlaceArray().FindById(id));
        if (pool && place)
            if (CTask* t = p->FindTasks(pool, place, nullptr, false)) t->GetFieldText(sub, text);
    }
    // Task-pool columns of a place table.
    bool placeRule = false;
    if (type == DataType::Place && set.GroupOn(1) && p) {
        placeRule = true;
        auto* place = dynamic_cast<CPlace*>(o);
        if (auto* pool = dynamic_cast<CTaskPool*>(doc->TaskPools().FindById(id))) {
            if (row.OwnField < 0) {
                if (sub >= 1)
                    if (CTask* t = p->FindTasks(pool, place, nullptr, false)) t->GetFieldText(sub, text);
            } else if (CTask* t = p->FindTasks(pool, place, nullptr, false)) {
                t->GetFieldText(row.OwnField, text);
            }
        }
    }
    if (placeRule) return;
    // A supply pool's column without resource columns.
    if (!set.GroupOn(4) && RelatedType == DataType::SupplyPool && task) {
        if (auto* pool = dynamic_cast<CSupplyPool*>(doc->SupplyPools().FindById(id))) {
            for (CBaseData* d : task->Supplies) {
                auto* s = dynamic_cast<CSupply*>(d);
                if (s && s->Name == pool->Name) {
                    s->GetFieldText(RelatedField, text);
                    break;
                }
            }
        }
    }
    // Resource columns.
    if (set.GroupOn(4)) {
        auto* resource = dynamic_cast<CResourcePool*>(doc->ResourcePools().FindById(id));
        if (!resource) return;
        if (task && p) {
            const CFieldDefBits bits = BitsOf(&p->Assignments, sub);
            auto matches = [&](CRes* r) { return EqualsNoCase(r->Name, resource->Name) || EqualsNoCase(r->Name, resource->Code); };
            if (!(bits & kNumber)) {
                for (CRes* r = task->GetFirstRes(); r; r = CTask::NextAssignment(r))
                    if (matches(r)) {
                        r->GetFieldText(sub, text);
                        break;
                    }
                return;
            }
            double sum = 0;
            bool any = false;
            for (CRes* r = task->GetFirstRes(); r; r = CTask::NextAssignment(r)) {
                if (!matches(r)) continue;
                any = true;
                sum += ValueOrZero(r->GetFieldValue(sub));
            }
            if (!any) return;
            const CFieldDefBits colBits = BitsOf(&p->Assignments, sub);
            const int decimals = DecimalsOf(&p->Assignments, sub);
            if (colBits & kMoney) CCurrency(sum).Format(text, decimals, &doc->CurrencySymbolText);
            else if (colBits & kDuration)
                CPeriod(static_cast<int64_t>(std::min<double>(sum, 0x7fffffff))).Format(text, decimals, task->DurationUnit, task->GetCalendar());
            else text = NumberText(sum, decimals);
        } else if (auto* pool = dynamic_cast<CTaskPool*>(o)) {
            for (const auto& e : pool->Resources) {
                if (EqualsNoCase(e->Code, resource->Name) || EqualsNoCase(e->Code, resource->Code)) {
                    e->GetFieldText(sub, text);
                    break;
                }
            }
        }
    }
}

// --- Captions ---

void CGridTable::GetColumnHeaderText(int c, std::wstring& text) {
    text.clear();
    CGridColumnArray& set = GetColumns();
    const int count = set.GetSize();
    CBaseArray* a = GetDataArray();
    if (c < 0 || c >= count) return;
    CGridColumn& col = set.GetAt(c);
    if (c >= 1 && a) a->GetFieldName(col.FieldId, text);
    if (col.FieldId >= 0) return;
    CVexoDoc* doc = GetDocument();
    if (!doc) return;
    CProject* p = GetCurrentProject();
    const int id = -col.FieldId, sub = col.SubField;
    const int type = GetDataType();
    CBaseData* related = nullptr;
    CBaseArray* fieldsOf = nullptr;
    std::wstring first, second;
    if (set.GroupOn(4) && type == DataType::Task) {
        related = doc->ResourcePools().FindById(id);
        fieldsOf = p ? &p->Assignments : nullptr;
        if (auto* r = dynamic_cast<CResourcePool*>(related)) first = r->Name, second = r->Code;
    } else if (set.GroupOn(4) && type == DataType::TaskPool) {
        related = doc->ResourcePools().FindById(id);
        fieldsOf = &doc->ResourcePools();
        if (auto* r = dynamic_cast<CResourcePool*>(related)) first = r->Name, second = r->Code;
    } else if (set.GroupOn(2) && type == DataType::Task) {
        related = doc->SupplyPools().FindById(id);
        fieldsOf = p ? &p->Supplies : nullptr;
        if (auto* s = dynamic_cast<CSupplyPool*>(related)) first = second = s->Name;
    } else if (set.GroupOn(3) && type == DataType::Task) {
        related = p ? p->Progress.FindById(id) : nullptr;
        fieldsOf = p ? &p->Progress.TaskItems : nullptr;
        if (auto* s = dynamic_cast<CProgressInfo*>(related)) first = second = s->Name;
    } else if (set.GroupOn(5) && type == DataType::TaskPool) {
        related = doc->GetPlaceArray().FindById(id);
        fieldsOf = p ? &p->Tasks : nullptr;
        if (auto* s = dynamic_cast<CPlace*>(related)) first = second = s->Name;
    } else if (set.GroupOn(1) && type == DataType::Place) {
        related = doc->TaskPools().FindById(id);
        fieldsOf = p ? &p->Tasks : nullptr;
        if (auto* s = dynamic_cast<CTaskPool*>(related)) first = s->Name, second = s->Code;
    }
    if (!related) return;
    if (RelatedShowName) text = first;
    if (RelatedSecondText) text += L" " + second;
    std::wstring subName;
    if (fieldsOf) fieldsOf->GetFieldName(sub, subName);
    text += L" " + subName;
}

void CGridTable::GetHeaderCaption(int c, std::wstring& text, bool bottomRow) {
    text.clear();
    CGridColumnArray& set = GetColumns();
    if (c < 0 || c >= set.GetSize()) return;
    CGridColumn& col = set.GetAt(c);
    CBaseArray* a = GetDataArray();
    if (!bottomRow && PlaceTaskMode && PlaceTaskOwner) {
        GetCellText(c, -1, text);
    } else if (!bottomRow && Part && Part->IsFieldListMode() && !col.HeaderText.empty()) {
        text = col.HeaderText;
    } else {
        if (c >= 1 && a) a->GetFieldName(col.FieldId, text);
        if (!bottomRow && col.FieldId < 0) GetColumnHeaderText(c, text);
    }
    ExpandHeaderTokens(c, text);
}

double CGridTable::GetColumnSum(int c) {
    for (const auto& [column, sum] : m_columnSums)
        if (column == c) return sum;
    double sum = 0;
    const int n = m_rows.GetSize();
    std::wstring t;
    for (int r = 0; r < n; ++r) {
        t.clear();
        GetCellText(c, r, t);
        const double v = TextToDouble(t);
        if (!IsNoValue(v)) sum += v;
    }
    m_columnSums.emplace_back(c, sum);
    return sum;
}

void CGridTable::ExpandHeaderTokens(int c, std::wstring& text) {
    if (text.find(L'{') == std::wstring::npos) return;
    CGridColumnArray& set = GetColumns();
    if (c < 0 || c >= set.GetSize()) return;
    CGridColumn& col = set.GetAt(c);
    CBaseArray* a = GetDataArray();
    if (text.find(L"{period}") != std::wstring::npos) {
        std::wstring shown;
        if (col.FieldId > 0 && a) {
            std::wstring expression;
            a->GetMasterFieldCaption(col.FieldId, expression);
            TimeValue start = 0, end = 0;
            if (!expression.empty() && CBaseHier::MatchRelativePeriod(expression, TIME::Now(), start, end) == 1) {
                shown = TIME::Format(start, L"%d.%m.%Y") + L" - " + TIME::Format(end, L"%d.%m.%Y");
                if (const wchar_t* sep = DateSeparatorText(m_layout->DateSeparator)) ReplaceAll(shown, L".", sep);
            }
        }
        ReplaceAll(text, L"{period}", shown);
    }
    if (text.find(L"{name}") != std::wstring::npos) {
        std::wstring name;
        if (a && col.FieldId >= 0 && static_cast<size_t>(col.FieldId) < a->CodeNames.size())
            name = a->CodeNames[static_cast<size_t>(col.FieldId)];
        ReplaceAll(text, L"{name}", name);
    }
    if (text.find(L"{sum}") != std::wstring::npos) {
        std::wstring sum;
        CNumber(GetColumnSum(c)).Format(sum, DecimalsOf(a, col.FieldId));
        ReplaceAll(text, L"{sum}", sum);
    }
    if (text.find(L"{year}") != std::wstring::npos) {
        // The configured year when it is a plausible one, else this year.
        const long long configured = LeadingInteger(Options().CurrentYear);
        const int year = configured >= 2000 && configured <= 3000 ? static_cast<int>(configured) : TIME::GetYear(TIME::Now());
        ReplaceAll(text, L"{year}", Format(L"%d", year));
    }
    if (text.find(L"{user}") != std::wstring::npos) ReplaceAll(text, L"{user}", UserName());
}

// --- Column field flags ---

CFieldDefBits CGridTable::GetColumnFieldBits(int column, bool relatedAware) {
    CGridColumnArray& set = GetColumns();
    if (column < 0 || column >= set.GetSize()) return 0;
    CGridColumn& col = set.GetAt(column);
    if (relatedAware && col.FieldId < 0) {
        int kind = 0;
        if (CBaseArray* related = RelatedCollectionOf(set, &kind)) return BitsOf(related, col.SubField);
    }
    return BitsOf(GetDataArray(), col.FieldId);
}

namespace {
// The column flag queries: the query's number, the flag it reads, and
// whether a related-object column reads its sub-field's flag.
struct ColumnFlagQuery {
    int n;
    CFieldDefBits mask;
    bool relatedAware;
};
constexpr ColumnFlagQuery kColumnFlagQueries[] = {
    {2, 0x4, true},         {3, 0x8, true},        {4, 0x10, false},      {5, 0x20, true},
    {8, 0x100, false},      {9, 0x200, false},     {11, 0x800, true},     {12, 0x1000, true},
    {15, 0x8000, false},    {17, 0x20000, false},  {18, 0x40000, false},  {19, 0x80000, false},
    {21, 0x200000, false},  {23, 0x800000, false}, {24, 0x1000000, false}, {25, 0x2000000, false},
};
}  // namespace

bool CGridTable::GetColumnFieldFlag(int n, int column) {
    for (const ColumnFlagQuery& q : kColumnFlagQueries)
        if (q.n == n) return (GetColumnFieldBits(column, q.relatedAware) & q.mask) != 0;
    return false;
}

bool CGridTable::GetColumnFieldFlag23(int c) {
    CGridColumnArray& set = GetColumns();
    if (c < 0 || c >= set.GetSize()) return false;
    CBaseArray* a = GetDataArray();
    if (a && a->GetOrderIndex(set.GetAt(c).FieldId) != -1) return false;
    return GetColumnFieldFlag(23, c);
}

bool CGridTable::GetColumnFieldFlag25(int c) {
    if (Part) {
        // Only the tasks-by-location table merges values.
        if (!IsLocationView() || !Part->MergesValues()) return false;
    }
    return GetColumnFieldFlag(25, c);
}

bool CGridTable::GetColumnDefFlag10(int c) {
    CGridColumnArray& set = GetColumns();
    CBaseArray* a = GetDataArray();
    if (!a || c < 0 || c >= set.GetSize()) return false;
    const int f = set.GetAt(c).FieldId;
    if (f < 0 || f >= a->GetFieldCount()) return false;
    CFieldDef def;
    a->GetFieldDef(f, &def);
    return (def.Flags & 0x400) != 0;
}

int CGridTable::GetColumnDecimals(int c) {
    CGridColumnArray& set = GetColumns();
    if (c < 0 || c >= set.GetSize()) return 2;
    return DecimalsOf(GetDataArray(), set.GetAt(c).FieldId);
}

bool CGridTable::IsColumnSummed(int c) {
    CGridColumnArray& set = GetColumns();
    CBaseArray* a = GetDataArray();
    if (!a || c < 0 || c >= set.GetSize()) return false;
    const int f = set.GetAt(c).FieldId;
    return (BitsOf(a, f) & kNeverSummed) || a->GetMasterFieldSetting(f) == 0;
}

bool CGridTable::HasColumnFormula(int c) {
    CGridColumnArray& set = GetColumns();
    if (c < 0 || c >= set.GetSize()) return false;
    return IsCalculated(GetDataArray(), set.GetAt(c).FieldId);
}

}  // namespace lumora
