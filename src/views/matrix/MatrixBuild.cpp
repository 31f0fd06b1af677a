// The matrix's columns and cell values: the column keys from the rows' own
// elements or from a data set's leaves, their order, and the sums of the
// elements that fall into each cell of the visible rows.
#include <algorithm>
#include <unordered_map>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/FieldDef.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"
#include "views/matrix/Matrix.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

CFieldDefBits BitsOf(CBaseArray* c, int field) {
    if (!c || field < 0 || field >= c->GetFieldCount()) return 0;
    const CFieldDefBits* b = c->GetFieldBits(field);
    return b ? *b : 0;
}

int RollUp(CBaseArray* c, int field) {
    if (!c || field < 0 || field >= c->GetFieldCount()) return 0;
    return c->GetMasterFieldSetting(field);
}

// Pre-order over an outline from its first root, or the collection's order
// for one without an outline; f(element, depth).
template <class F>
void WalkOutline(CBaseArray* c, F f) {
    if (!c) return;
    if (auto* h = dynamic_cast<CHierArray*>(c); h && h->FirstRoot) {
        const int cap = h->GetSize();
        int seen = 0;
        for (CBaseHier* e = h->FirstRoot; e && seen < cap; e = e->GetNextInOutline(), ++seen) f(e, e->Level);
        return;
    }
    for (CBaseData* e : *c)
        if (e) f(e, 0);
}

bool HasChildren(CBaseData* e) {
    auto* h = dynamic_cast<CBaseHier*>(e);
    return h && h->FirstChild;
}


}  // namespace

// --- Columns ---

bool CMatrix::SameKey(const CMatrixXScaleValue& a, const CMatrixXScaleValue& b) const {
    for (int i = 0; i < std::min(LevelCount, CMatrixXScaleValue::kLevels); ++i)
        if (!EqualsNoCase(a.Keys[static_cast<size_t>(i)], b.Keys[static_cast<size_t>(i)])) return false;
    return true;
}

int CMatrix::FindHiddenColumn(const CMatrixXScaleValue& key) const {
    for (size_t i = 0; i < HiddenColumns.size(); ++i)
        if (SameKey(HiddenColumns[i], key)) return static_cast<int>(i);
    return -1;
}

void CMatrix::DecideLevelCount() {
    const int t = PartType();
    if (DataSet != 0) {
        for (int L = 0; L < kLevelCount; ++L) SetLevelField(L, t, 0);
        LevelCount = 1;
        return;
    }
    for (int L = 0; L < kLevelCount; ++L)
        if (LevelField(L, t) > 0) LevelCount = L + 1;
}

void CMatrix::BuildColumns() {
    Columns.clear();
    AllColumns.clear();
    CVexoDoc* doc = Doc();
    if (!doc) return;
    const int levels = CMatrixXScaleValue::kLevels;
    auto addShown = [&](const CMatrixXScaleValue& k) {
        if (FindHiddenColumn(k) < 0) Columns.push_back(k);
    };
    auto has = [&](const std::vector<CMatrixXScaleValue>& list, const CMatrixXScaleValue& k) {
        return std::any_of(list.begin(), list.end(), [&](const CMatrixXScaleValue& c) { return SameKey(c, k); });
    };
    const int projects = doc->Projects().GetSize();
    if (DataSet == 18) {
        LevelCount = 1;
        for (int p = 0; p < projects; ++p) {
            CBaseArray* c = GetDataArray(doc->GetProject(p), 18, DataSetIndex);
            const int name = c ? c->FindField(L"Name", 0) : -1;
            if (c)
                for (CBaseData* e : *c) {
                    if (!e) continue;
                    CMatrixXScaleValue k;
                    if (name >= 0) e->GetFieldText(name, k.Keys[0]);
                    k.Element = e;
                    addShown(k);
                    AllColumns.push_back(k);
                }
        }
    } else if (DataSet == 6) {
        // Pole spaces are not columns yet: no columns.
        LevelCount = 1;
    } else if (DataSet != 0) {
        LevelCount = 1;
        static const int kDocumentSets[] = {3, 4, 9, 10, 13, 14, 16};
        const bool documentWide =
            std::find(std::begin(kDocumentSets), std::end(kDocumentSets), DataSet) != std::end(kDocumentSets);
        const bool byName = DataSet == 7 || DataSet == 10 || DataSet == 13 || DataSet == 14 || DataSet == 16;
        for (int p = 0; p < (documentWide ? std::min(1, projects) : projects); ++p) {
            CBaseArray* c = GetDataArray(doc->GetProject(p), DataSet, DataSetIndex);
            if (!c) continue;
            const int keyField = c->FindField(byName ? L"Name" : L"Code", 0);
            WalkOutline(c, [&](CBaseData* e, int depth) {
                depth = std::clamp(depth, 0, levels - 1);
                LevelCount = std::max(LevelCount, depth + 1);
                if (HasChildren(e)) return;
                CMatrixXScaleValue k;
                CBaseHier* h = dynamic_cast<CBaseHier*>(e);
                CBaseData* at = e;
                for (int d = depth; d >= 0 && at; --d) {
                    // A place's field text is its whole path; a level shows
                    // the place's own part of it.
                    if (auto* place = dynamic_cast<CPlace*>(at)) k.Keys[static_cast<size_t>(d)] = place->OwnText(byName ? 1 : 0);
                    else if (keyField >= 0) at->GetFieldText(keyField, k.Keys[static_cast<size_t>(d)]);
                    h = h ? h->Parent : nullptr;
                    at = h;
                }
                k.Element = e;
                if (DataSet != 7) {
                    addShown(k);
                    AllColumns.push_back(k);
                } else if (FindHiddenColumn(k) < 0) {
                    // Equal place paths of several projects make one column.
                    if (!has(Columns, k)) Columns.push_back(k);
                    if (!has(AllColumns, k)) AllColumns.push_back(k);
                } else if (!has(AllColumns, k)) {
                    AllColumns.push_back(k);
                }
            });
        }
    } else {
        const int t = PartType();
        auto ownKey = [&](CBaseData* e, CMatrixXScaleValue& k) {
            for (int L = 0; L < std::min(LevelCount, kLevelCount); ++L)
                if (const int f = LevelField(L, t); f > 0) e->GetFieldText(f, k.Keys[static_cast<size_t>(L)]);
        };
        auto take = [&](CBaseData* e) {
            CMatrixXScaleValue k;
            ownKey(e, k);
            if (!ShowEmptyKeys)
                for (int L = 0; L < std::min(LevelCount, levels); ++L)
                    if (k.Keys[static_cast<size_t>(L)].empty()) return;
            if (!has(Columns, k) && FindHiddenColumn(k) < 0) Columns.push_back(k);
            if (!has(AllColumns, k)) AllColumns.push_back(k);
        };
        if (t == 9) {
            for (int r = 0; Table && r < Table->GetRowCount(); ++r) {
                if (!Table->IsDataRow(r)) continue;
                auto* project = dynamic_cast<CProject*>(Table->GetRowObject(r));
                if (!project) continue;
                for (CBaseData* e : project->Tasks)
                    if (e) take(e);
            }
        } else {
            CBaseArray* own = ViewPart ? ViewPart->GetFieldArray() : nullptr;
            const int ownType = own ? own->GetTypeCode() : 0;
            for (int p = 0; p < projects && own; ++p) {
                CBaseArray* c = GetDataArray(doc->GetProject(p), ownType, -1);
                if (!c) continue;
                if (p > 0 && c == GetDataArray(doc->GetProject(0), ownType, -1)) break;
                std::vector<CBaseData*> elements;
                for (CBaseData* e : *c)
                    if (e) elements.push_back(e);
                if (ColumnOrder == 4 || ColumnOrder == 5)
                    std::stable_sort(elements.begin(), elements.end(),
                                     [](CBaseData* a, CBaseData* b) { return a->GetStart() < b->GetStart(); });
                for (CBaseData* e : elements) take(e);
            }
        }
    }
    if (!ShowEmptyKeys && DataSet == 0) {
        for (int i = static_cast<int>(Columns.size()) - 1; i >= 0; --i) {
            const CMatrixXScaleValue& k = Columns[static_cast<size_t>(i)];
            bool gone = std::all_of(k.Keys.begin(), k.Keys.end(), [](const std::wstring& s) { return s.empty(); });
            for (int L = 0; L + 1 < levels && L < LevelCount && !gone; ++L)
                gone = k.Keys[static_cast<size_t>(L)].empty() && !k.Keys[static_cast<size_t>(L) + 1].empty();
            if (gone) Columns.erase(Columns.begin() + i);
        }
    }
    SortColumns();
    if (LevelCount != PrevLevelCount) {
        LevelTops[0] = -1.0f;
        PrevLevelCount = LevelCount;
    }
}

namespace {

// A top-down merge sort over two work copies that swap roles; a run that is
// already in order is copied, and a merge takes the left record only when it
// comes strictly first.
template <class Less>
void SortRun(std::vector<CMatrixXScaleValue>& from, std::vector<CMatrixXScaleValue>& to, size_t lo, size_t hi,
             Less less) {
    if (hi - lo < 2) return;
    const size_t mid = (lo + hi - 1) / 2 + 1;
    SortRun(to, from, lo, mid, less);
    SortRun(to, from, mid, hi, less);
    if (hi - lo >= 4 && less(from[mid - 1], from[mid])) {
        std::copy(from.begin() + static_cast<std::ptrdiff_t>(lo), from.begin() + static_cast<std::ptrdiff_t>(hi),
                  to.begin() + static_cast<std::ptrdiff_t>(lo));
        return;
    }
    size_t a = lo, b = mid;
    for (size_t k = lo; k < hi; ++k) {
        if (a < mid && (b >= hi || less(from[a], from[b]))) to[k] = from[a++];
        else to[k] = from[b++];
    }
}

}  // namespace

void CMatrix::SortColumns() {
    switch (ColumnOrder) {
        case 0:
        case 1: {
            std::vector<CMatrixXScaleValue> a = Columns, b = Columns;
            const bool up = ColumnOrder == 0;
            SortRun(b, a, 0, a.size(), [up](const CMatrixXScaleValue& x, const CMatrixXScaleValue& y) {
                return up ? x.Keys < y.Keys : y.Keys < x.Keys;
            });
            Columns = std::move(a);
            break;
        }
        case 3:
        case 5: std::reverse(Columns.begin(), Columns.end()); break;
        default: break;
    }
}

int CMatrix::ColumnAtX(int x) {
    RectF chart;
    GetChartRect(chart);
    const int right = static_cast<int>(chart.X + chart.Width);
    const int n = static_cast<int>(Columns.size());
    if (right < 1 || n < 1) return -1;
    const int64_t column = static_cast<int64_t>(x) * n / right;
    // Outside the columns there is no column.
    return x < 0 || column < 0 || column >= n ? -1 : static_cast<int>(column);
}

int CMatrix::GetColumnSpan(int column, int& left, int& right) {
    const int n = static_cast<int>(Columns.size());
    const int w = GetHandle() ? GetClientSize().x : 0;
    if (n < 1) return column;
    left = static_cast<int>(static_cast<int64_t>(w) * column / n);
    right = left + w / n;
    return column;
}

// --- Values ---

int CMatrix::FindColumn(const CMatrixXScaleValue& key, bool byElement) const {
    if (Columns.empty()) return -1;
    if (!byElement && LevelCount < 1) return 0;
    for (size_t j = 0; j < Columns.size(); ++j) {
        if (byElement) {
            if (key.Element && Columns[j].Element &&
                key.Element->IsRelatedTo(DataSet, Columns[j].Element, DataSetIndex, 0))
                return static_cast<int>(j);
        } else if (SameKey(Columns[j], key)) {
            return static_cast<int>(j);
        }
    }
    return -1;
}

CMatrixValue* CMatrix::ValueAt(int row, int column) {
    const size_t n = Columns.size();
    if (row < 0 || column < 0 || static_cast<size_t>(column) >= n) return nullptr;
    const size_t k = static_cast<size_t>(row) * n + static_cast<size_t>(column);
    return k < Values.size() ? &Values[k] : nullptr;
}

void CMatrix::VisibleRows(int& first, int& last) {
    const int n = Table ? Table->GetRowCount() : 0;
    if (AllRows) {
        first = 0;
        last = n;
        return;
    }
    first = Table ? std::clamp(Table->GetFirstVisibleRow(), 0, std::max(0, n)) : 0;
    const int k = Table ? Table->CalcPageRows() : 0;
    last = std::min(n, first + k + 1);
}

void CMatrix::AddElement(CMatrixValue& v, CBaseData* e, CBaseArray* c, TimeValue from, TimeValue to, double weight) {
    if (!e) return;
    ++v.Count;
    v.Elements.push_back(e);
    v.MaxDate0 = std::max(v.MaxDate0, e->GetStartOrFinish(0));
    v.MaxDate1 = std::max(v.MaxDate1, e->GetStartOrFinish(1));
    v.MaxDate5 = std::max(v.MaxDate5, e->GetStartOrFinish(5));
    v.MaxDate6 = std::max(v.MaxDate6, e->GetStartOrFinish(6));
    const TimeValue d = e->GetStartOrFinish(11);
    v.MaxDate11 = std::max(v.MaxDate11, d);
    if (d > 0) {
        v.MinDate11 = std::min(v.MinDate11, d);
        CProject* p = e->Proj();
        CCalendar* cal = p ? p->GetCalendar() : nullptr;
        // Once late the cell stays late: the work time need not be asked.
        if (!v.Late && p && cal && cal->GetWorkTime(d, p->StatusTime) > SnapStep) v.Late = true;
    }
    // A task is known by its type code; other elements ask their class.
    CTask* task = e->GetTypeCode() == DataType::Task ? static_cast<CTask*>(e) : nullptr;
    CBaseHier* hier = task ? task : dynamic_cast<CBaseHier*>(e);
    const bool parent = hier && hier->FirstChild;
    // The fraction done of a field (measure -1) or by a progress measure.
    auto done = [task](int field, int measure) {
        return task ? ValueOrZero(task->GetProgressFraction(field, measure)) : 0.0;
    };
    const double g = StateMeasure > 0 ? done(0, StateMeasure) : 0.0;
    for (size_t i = 0; i < GraphData.Fields.size() && i < v.Sums.size(); ++i) {
        const int f = GraphData.Fields[i]->FieldNo;
        if (task && !m_poolNameOk && (f == 53 || f == 92 || f == 131 || f == 170)) continue;
        const CFieldDefBits bits = BitsOf(c, f);
        if (bits & FieldBit::Date) {
            const TimeValue t = e->GetDateValue(f);
            if ((bits & (1ull << 21)) && t != 0 && (v.Sums[i] == 0 || v.Sums[i] > static_cast<double>(t)))
                v.Sums[i] = static_cast<double>(t);
            if ((bits & (1ull << 22)) && t != 0 && (v.Sums[i] == 0 || v.Sums[i] < static_cast<double>(t)))
                v.Sums[i] = static_cast<double>(t);
        } else {
            double value = 0;
            if ((bits & (1ull << 27)) || RollUp(c, f) == 0 || !parent) {
                // A leaf task's own value without the walk of the roll-up
                // cases; the cell collects nothing here.
                uint8_t appends = 0;
                double out = 0;
                if (!task || !task->CalcPeriodSeries(f, 1, &from, &to, &value, &appends))
                    value = hier ? hier->GetValueInPeriod(f, out, from, to, nullptr) : e->GetFieldValue(f);
            }
            // The no-value mark adds nothing.
            value = ValueOrZero(value) * weight;
            if (!(bits & (1ull << 26))) v.Sums[i] += value;
            v.WeightedSums[i] += done(f, -1) * value;
            v.Weights[i] += value;
        }
        if (StateMeasure > 0) {
            if (v.State == -1) v.State = g == 0 ? 0 : g >= 1.0 ? 2 : 1;
            else if (v.State == 0 && g > 0) v.State = 1;
            else if (v.State == 2 && g < 1.0) v.State = 1;
        }
    }
}

void CMatrix::BuildValues() {
    CVexoDoc* doc = Doc();
    const int rows = Table ? Table->GetRowCount() : 0;
    const size_t n = Columns.size();
    const size_t fields = GraphData.Fields.size() * static_cast<size_t>(std::max(1, ValueSlots));
    Values.assign(static_cast<size_t>(rows) * n, CMatrixValue{});
    for (CMatrixValue& v : Values) v.Reset(fields);
    int first = 0, last = 0;
    VisibleRows(first, last);
    FirstRow = first;
    LastRow = last - 1;
    if (!doc || !Table || n == 0) return;
    const int t = PartType();
    const int partIndex = ViewPart ? ViewPart->GetRegisterIndex() : 0;
    CBaseArray* fieldArray = ViewPart ? ViewPart->GetFieldArray() : nullptr;
    CBaseArray* dataSetArray = GetElementArray(nullptr, DataSet);
    const int projects = doc->Projects().GetSize();
    auto ownKey = [&](CBaseData* e) {
        CMatrixXScaleValue k;
        for (int L = 0; L < std::min(LevelCount, kLevelCount); ++L)
            if (const int f = LevelField(L, t); f > 0) e->GetFieldText(f, k.Keys[static_cast<size_t>(L)]);
        return k;
    };
    auto firstRelated = [&](CBaseData* e) {
        for (size_t j = 0; j < n; ++j)
            if (Columns[j].Element && e->IsRelatedTo(DataSet, Columns[j].Element, DataSetIndex, 0))
                return static_cast<int>(j);
        return -1;
    };
    // A task without place entries relates to a place by its own place
    // alone: its column is that of every task on the same place.
    std::unordered_map<const CPlace*, int> columnOfPlace;
    auto columnOf = [&](CBaseData* e) {
        auto* t = DataSet == DataType::Place ? dynamic_cast<CTask*>(e) : nullptr;
        if (!t || !t->PlaceTasks.empty() || t->IsGroupRow) return firstRelated(e);
        const CPlace* place = t->GetPlace();
        auto it = columnOfPlace.find(place);
        if (it != columnOfPlace.end()) return it->second;
        const int j = firstRelated(e);
        columnOfPlace.emplace(place, j);
        return j;
    };
    // The visible pool rows by their pool and by their pool's name.
    std::unordered_map<const CBaseData*, std::vector<int>> poolRows;
    std::unordered_map<std::wstring, std::vector<int>> namedRows;
    for (int r = first; r < last && r < rows; ++r) {
        if (Table->GetRowChildren(r) || !Table->IsDataRow(r)) continue;
        CBaseData* linked = Table->GetRowLinkedObject(r);
        CBaseData* R = linked ? linked : Table->GetRowObject(r);
        if (!R || R->GetTypeCode() != DataType::TaskPool || (linked ? linked->GetTypeCode() : t) != DataType::TaskPool)
            continue;
        poolRows[R].push_back(r);
        namedRows[ToLower(static_cast<CTaskPool*>(R)->Name)].push_back(r);
    }
    // The tasks that can belong to each visible pool row, by their pool or
    // by their code, in outline order: one walk over a collection's tasks
    // serves every pool row.
    std::unordered_map<const CBaseArray*, std::unordered_map<int, std::vector<CBaseData*>>> poolCandidates;
    auto candidatesOf = [&](CBaseArray* c, int r) -> const std::vector<CBaseData*>& {
        auto [it, made] = poolCandidates.try_emplace(c);
        if (made) {
            auto& of = it->second;
            std::wstring code;
            WalkOutline(c, [&](CBaseData* e, int) {
                if (e->GetTypeCode() != DataType::Task) return;
                auto* task = static_cast<CTask*>(e);
                const std::vector<int>* byPool = nullptr;
                if (task->TaskPool)
                    if (auto found = poolRows.find(task->TaskPool); found != poolRows.end()) byPool = &found->second;
                code.assign(task->Code);
                for (wchar_t& ch : code) ch = ToLowerChar(ch);
                const auto named = namedRows.find(code);
                const std::vector<int>* byName = named != namedRows.end() ? &named->second : nullptr;
                if (byPool)
                    for (int row : *byPool) of[row].push_back(e);
                if (byName)
                    for (int row : *byName)
                        if (!byPool || std::find(byPool->begin(), byPool->end(), row) == byPool->end())
                            of[row].push_back(e);
            });
        }
        static const std::vector<CBaseData*> none;
        auto found = it->second.find(r);
        return found != it->second.end() ? found->second : none;
    };
    for (int r = first; r < last && r < rows; ++r) {
        CMatrixValue* cells = &Values[static_cast<size_t>(r) * n];
        if (const std::vector<CBaseData*>* group = Table->GetRowChildren(r)) {
            for (CBaseData* gElement : *group) {
                if (!gElement) continue;
                CMatrixXScaleValue k = ownKey(gElement);
                k.Element = gElement;
                const int j = FindColumn(k, DataSet != 0);
                if (j >= 0) AddElement(cells[j], gElement, dataSetArray, 0, 0, 1.0);
            }
            continue;
        }
        if (!Table->IsDataRow(r)) continue;
        CBaseData* linked = Table->GetRowLinkedObject(r);
        CBaseData* R = linked ? linked : Table->GetRowObject(r);
        if (!R) continue;
        const int rowType = linked ? linked->GetTypeCode() : t;
        TimeValue from = 0, to = 0;
        if (t == 20) {
            from = R->GetStart();
            to = R->GetFinish();
        }
        if (DataSet == 0 && GetElementArray(nullptr, 0) == fieldArray) {
            // Own mode: the row's element is its own cell's element.
            const int j = FindColumn(ownKey(R), false);
            if (j >= 0) AddElement(cells[j], R, dataSetArray, 0, 0, 1.0);
            auto* h = dynamic_cast<CBaseHier*>(R);
            bool rolls = false;
            for (const auto& f : GraphData.Fields) rolls = rolls || RollUp(dataSetArray, f->FieldNo) != 0;
            // A summary adds its descendants once, however many fields roll up.
            if (h && h->FirstChild && rolls) {
                const int cap = h->pArray ? h->pArray->GetSize() : 0;
                int seen = 0;
                for (CBaseHier* d = h->GetNextInOutline(); d && h->IsAncestorOf(d) && seen < cap;
                     d = d->GetNextInOutline(), ++seen) {
                    const int dj = FindColumn(ownKey(d), false);
                    if (dj >= 0) AddElement(cells[dj], d, dataSetArray, 0, 0, 1.0);
                }
            }
            continue;
        }
        const bool poolRow = R->GetTypeCode() == DataType::TaskPool;
        auto add = [&](CBaseData* e, int j, double weight) {
            if (j < 0) return;
            if (poolRow && e->GetTypeCode() == DataType::Task)
                m_poolNameOk = static_cast<CTask*>(e)->TaskPool == R ||
                               EqualsNoCase(e->FieldText(13), static_cast<CTaskPool*>(R)->Name);
            AddElement(cells[j], e, dataSetArray, from, to, weight);
            m_poolNameOk = true;
        };
        for (int p = 0; p < projects; ++p) {
            CProject* project = doc->GetProject(p);
            if (DataSet == 0) {
                const int fieldType = fieldArray ? fieldArray->GetTypeCode() : 0;
                CBaseArray* c = fieldArray ? GetDataArray(project, fieldType, -1) : nullptr;
                if (!c || (p > 0 && c == GetDataArray(doc->GetProject(0), fieldType, -1))) continue;
                for (CBaseData* e : *c) {
                    if (!e || !R->IsRelatedTo(fieldType, e, partIndex, 0)) continue;
                    double weight = 1.0;
                    if (R->GetTypeCode() == 6 && e->GetTypeCode() == DataType::Task)
                        weight = static_cast<CTask*>(e)->GetPlaceShare(static_cast<CPoleSpace*>(R));
                    add(e, FindColumn(ownKey(e), false), weight);
                }
                continue;
            }
            CBaseArray* c = GetElementArray(project, DataSet);
                if (!c || DataSet == 6) continue;
            const int ctype = c->GetTypeCode();
            if (ctype == DataType::ProgressRow || ctype == DataType::Assignment || ctype == DataType::Effort) {
                ValueGuard relate(MatrixSummaryMode, ctype != DataType::Effort);
                for (CBaseData* e : *c)
                    if (e && e->IsRelatedTo(rowType, R, partIndex, 0)) add(e, columnOf(e), 1.0);
            } else if (t == 14 && project && project->IsRelatedTo(14, R, partIndex, 0)) {
                WalkOutline(&project->Tasks, [&](CBaseData* e, int) { add(e, columnOf(e), 1.0); });
            } else if (ctype == DataType::Task && rowType == DataType::TaskPool && poolRow) {
                // The same candidates the walk would find, in outline order.
                for (CBaseData* e : candidatesOf(c, r))
                    if (e->IsRelatedTo(rowType, R, partIndex, 0)) add(e, columnOf(e), 1.0);
            } else {
                WalkOutline(c, [&](CBaseData* e, int) {
                    if (e->IsRelatedTo(rowType, R, partIndex, 0)) add(e, columnOf(e), 1.0);
                });
            }
        }
    }
}

RectF CMatrix::GetSubCellRect(int n, int i, const RectF& cell) {
    SubCellCount = n;
    SubCellColumns = 1;
    const float x = cell.X, y = cell.Y, w = cell.Width, h = cell.Height;
    if (n < 2) return cell;
    if (SubCols >= 1 && SubCells == 2) {
        const int cols = std::min(SubCols, n);
        const int rows = (n + cols - 1) / cols;
        SubCellColumns = cols;
        return RectF{x + static_cast<float>(i % cols) * w / static_cast<float>(cols),
                     y + static_cast<float>(i / cols) * h / static_cast<float>(rows), w / static_cast<float>(cols),
                     h / static_cast<float>(rows)};
    }
    if (SubCells == 1) {
        SubCellColumns = n;
        return RectF{x + static_cast<float>(i) * w / static_cast<float>(n), y, w / static_cast<float>(n), h};
    }
    if (SubCells == 0) return RectF{x, y + static_cast<float>(i) * h / static_cast<float>(n), w, h / static_cast<float>(n)};
    int cols = 0;
    if (n <= 6) cols = 2;
    else if (n <= 12) cols = 3;
    else if (n <= 20) cols = 4;
    else return cell;
    SubCellColumns = cols;
    const int rows = (n + cols - 1) / cols;
    RectF r{x + static_cast<float>(i % cols) * w / static_cast<float>(cols),
            y + static_cast<float>(i / cols) * h / static_cast<float>(rows), w / static_cast<float>(cols),
            h / static_cast<float>(rows)};
    // The odd last sub-cell of two columns takes the row.
    if (cols == 2 && (n % 2) == 1 && i == n - 1) {
        r.X = x;
        r.Width = w;
    }
    return r;
}

int CMatrix::SubCellAtPoint(const RectF& cell, PointF point, int count) {
    for (int i = 0; i < count; ++i) {
        const RectF r = GetSubCellRect(count, i, cell);
        const int left = static_cast<int>(r.X), top = static_cast<int>(r.Y);
        const int right = left + static_cast<int>(r.Width), bottom = top + static_cast<int>(r.Height);
        if (point.X >= static_cast<float>(left) && point.X < static_cast<float>(right) &&
            point.Y >= static_cast<float>(top) && point.Y < static_cast<float>(bottom))
            return i;
    }
    return -1;
}

}  // namespace lumora
