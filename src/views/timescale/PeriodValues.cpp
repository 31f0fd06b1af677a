// Period values of table rows and graph series over period lists.
#include <algorithm>
#include <cwctype>
#include <vector>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/pools/Effort.h"
#include "model/records/FieldDef.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/core/Time.h"
#include "model/records/ViewPartQuery.h"
#include "model/schedule/pools/WeekTask.h"
#include "platform/Exceptions.h"
#include "views/timescale/PeriodList.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeTableData.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

constexpr CFieldDefBits kRatio = 1ULL << 26;
constexpr CFieldDefBits kPercent = 1ULL << 15;
constexpr CFieldDefBits kLeafSum = 1ULL << 6;
constexpr CFieldDefBits kDocumentSpan = 1ULL << 35;
constexpr CFieldDefBits kActuals = 1ULL << 37;
// In a collection's flag record: the value is the element's whole value.
constexpr CFieldDefBits kTakenWhole = 1ULL << 44;

// Every resource field but these sums its assignments.
bool IsAssignmentSumField(int field) {
    return !(field == 12 || (field >= 161 && field <= 165) || field == 194 || field == 195);
}

bool SameNameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

bool Meets(TimeValue s, TimeValue f, const CPeriodItem& p) { return s <= p.Finish && f >= p.Start; }

// Starts and finishes both in order, as the period builder makes them.
bool PeriodsAscending(CPeriodList& list, int last) {
    for (int k = 1; k <= last; ++k)
        if (list[k].Start < list[k - 1].Start || list[k].Finish < list[k - 1].Finish) return false;
    return true;
}

// Over ascending periods: the first of `from`..`last` for which `before`
// no longer holds (last + 1 when it holds for all).
template <class Before>
int FirstPeriodNot(CPeriodList& list, int from, int last, Before before) {
    int a = from, b = last + 1;
    while (a < b) {
        const int mid = a + (b - a) / 2;
        if (before(list[mid])) a = mid + 1;
        else b = mid;
    }
    return a;
}

void Widen(double v, double& minimum, double& maximum) {
    minimum = std::min(minimum, v);
    maximum = std::max(maximum, v);
}

// The working seconds of [from, to] in a calendar; plain seconds without one.
int64_t WorkSeconds(CCalendar* cal, TimeValue from, TimeValue to) {
    if (to <= from) return 0;
    return cal ? cal->GetWorkTime(from, to) : to - from;
}

}  // namespace

// What the value operations read of a field once per call.
struct CTimeScale::PeriodField {
    int Field = 0;
    CFieldDefBits Bits = 0;
    bool TakenWhole = false;
    bool Ratio() const { return (Bits & kRatio) != 0; }
};

CTimeScale::PeriodField CTimeScale::DescribePeriodField(int field, int type) {
    PeriodField f;
    f.Field = field;
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    CBaseArray* arr = ViewPart ? ViewPart->GetFieldArray() : nullptr;
    // Resource and task-pool series number the pools' own fields, which the
    // part's assignment or task catalogue would read as other fields.
    if (doc && (type == DataType::Resource || type == DataType::TaskPool)) {
        CBaseArray* held = doc->GetDataArray(type == DataType::Resource ? DataType::Assignment : DataType::Task, -1);
        if (CBaseArray* pools = doc->GetDataArray(type, -1); pools && (!arr || arr == held)) arr = pools;
    }
    if (!arr && doc) {
        if (type == DataType::Resource || type == DataType::ResourceRegister) type = DataType::Assignment;
        else if (type == DataType::TaskPool || type == DataType::Place || type == DataType::Project ||
                 type == DataType::TaskRegister || type == DataType::PlaceRegister || type == DataType::Period)
            type = DataType::Task;
        arr = doc->GetDataArray(type, -1);
    }
    if (!arr) return f;
    CFieldDef def;
    arr->GetFieldDef(field, &def);
    f.Bits = def.Flags;
    // The flag record answers field 0's for a field it does not hold.
    if (field >= 0 && field < arr->GetFieldCount()) {
        try {
            if (const CFieldDefBits* bits = arr->GetFieldBits(field)) {
                f.TakenWhole = (*bits & kTakenWhole) != 0;
                // The collections mark their rate fields in this record.
                f.Bits |= *bits & kRatio;
            }
        } catch (const CInvalidArgException&) {
        }
    }
    return f;
}

bool CTimeScale::PassesItemTree(CBaseData* e) {
    CViewPartQuery* q = ViewPart ? ViewPart->GetQuery() : nullptr;
    if (!q || !q->TreeApplies()) return true;
    int mode = q->TreeModeFlags();
    if (!(mode & 2)) return true;
    return q->TreePassesFilter(e) != ((mode & 1) != 0);
}

bool CTimeScale::PassesProgressState(TimeValue actualStart, TimeValue actualFinish) {
    if (actualStart == 0) return GetOptionNotStarted() != 0;
    if (actualFinish == 0) return GetOptionStarted() != 0;
    return GetOptionFinished() != 0;
}

// One element's value over one period (the rule for the children of a
// heading row).
void CTimeScale::AddElementValue(CBaseData& e, const PeriodField& f, CPeriodItem& p, double& value, double& second) {
    int type = ViewPart ? ViewPart->GetDataType() : 0;
    double out = 0;
    if (f.Ratio() && (type == DataType::Task || type == DataType::Assignment)) {
        double n = 0, d = 0;
        e.GetRatioTerms(f.Field, n, d, p.Start, p.Finish);
        value += n;
        second += d;
        return;
    }
    if (type == DataType::Task) {
        if (auto* t = dynamic_cast<CTask*>(&e)) value += t->CalcPeriodValue(f.Field, out, p.Start, p.Finish, nullptr, nullptr, -1);
        return;
    }
    if (type == DataType::Assignment) {
        if (auto* a = dynamic_cast<CRes*>(&e)) value += a->GetValueInPeriod(f.Field, out, p.Start, p.Finish, nullptr);
        return;
    }
    if (auto* eff = dynamic_cast<CEffort*>(&e)) {
        value += eff->CalcValue(f.Field, out, p.Start, p.Finish);
        return;
    }
    if (auto* h = dynamic_cast<CBaseHier*>(&e)) value += h->GetValueInPeriod(f.Field, out, p.Start, p.Finish, &p);
}

// A resource row's value over one period: its assignments and week tasks,
// or its own value for fields that do not sum assignments.
void CTimeScale::AddResourceValue(CResourcePool& R, const PeriodField& f, CPeriodItem& p, const CTimeTableData& s,
                                  const CGraphField* series, bool ownLists, double& value, double& second) {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    double out = 0;
    if (!IsAssignmentSumField(f.Field)) {
        if (f.Ratio()) {
            double n = 0, d = 0;
            R.GetRatioTerms(f.Field, n, d, p.Start, p.Finish);
            if (ownLists) {
                value += n;
                second += d;
            } else if (d != 0) {
                value += n / d;
            }
        } else {
            value += R.GetValueInPeriod(f.Field, out, p.Start, p.Finish, nullptr);
        }
        return;
    }
    int af = CResourcePool::AssignmentFieldOf(f.Field);
    if (af < 0) af = f.Field;
    bool hierarchy = R.HasChildren() || R.Parent != nullptr;
    int parentRow = Table && R.Parent ? Table->FindRowOfObject(R.Parent) : -1;
    bool parentSelected = parentRow >= 0 && Table->IsRowSelected(parentRow);
    auto counts = [&](CRes& a) {
        if (!hierarchy && a.Resource != &R) return false;
        if (!Meets(a.GetStart(), a.GetFinish(), p)) return false;
        if (series && !series->Conditions.empty() && a.Task &&
            !a.Task->IsShownInViewPart(&series->Conditions, ViewPart ? ViewPart->GetQuery() : nullptr, 1, false, false))
            return false;
        if (!PassesItemTree(&a)) return false;
        if (!PassesProgressState(a.Act.Start, a.Act.Finish)) return false;
        bool held = R.ContainsAssignment(&a);
        bool byName = a.Resource && SameNameIgnoringCase(a.Resource->Name, R.Name);
        return (held && R.IsCollapsed) || byName || (s.SelectedRowsOnly && held && !parentSelected);
    };
    auto add = [&](CRes& a) {
        if (f.TakenWhole && ownLists) {
            value += a.GetFieldValue(af);
        } else if (f.Ratio() && ownLists) {
            double n = 0, d = 0;
            a.GetRatioTerms(af, n, d, p.Start, p.Finish);
            value += n;
            second += d;
        } else {
            double v = a.GetValueInPeriod(af, out, p.Start, p.Finish, nullptr);
            value += v;
            if (v != 0 && ownLists) p.Append(&a);
        }
    };
    if (ownLists) {
        bool ownSpan = Meets(R.GetStart(), R.GetFinish(), p);
        for (CBaseData* d : R.Assignments) {
            auto* a = dynamic_cast<CRes*>(d);
            if (!a || a->Mark) continue;
            if (!ownSpan && a->GetOverlap(p.Start, p.Finish, a->GetCalendar(), nullptr) == 0) continue;
            if (!counts(*a)) {
                a->Mark = 1;
                continue;
            }
            add(*a);
            a->Mark = 1;
        }
    } else if (doc) {
        for (int i = 0; CProject* proj = ProjectAt(doc, i); ++i)
            for (CBaseData* d : proj->Assignments)
                if (auto* a = dynamic_cast<CRes*>(d); a && counts(*a)) add(*a);
    }
    // Week tasks name their resource; three fields read a week field.
    int weekField = (f.Field == 25 || f.Field == 26 || f.Field == 31) ? 19
                    : (f.Field == 38 || f.Field == 39 || f.Field == 44) ? 20
                                                                         : 0;
    for (CBaseData* d : R.WeekTasks) {
        auto* w = dynamic_cast<CWeekTask*>(d);
        if (!w || w->Mark) continue;
        if (!Meets(w->GetStart(), w->GetFinish(), p) || !PassesItemTree(w)) continue;
        double v = 0;
        if (f.Ratio()) {
            double n = 0, den = 0;
            w->GetRatioTerms(f.Field, n, den, p.Start, p.Finish);
            value += n;
            second += den;
            v = n;
        } else {
            v = w->CalcValue(weekField, out, p.Start, p.Finish);
            if (f.Field == 25 || f.Field == 38) {
                int64_t W = WorkSeconds(w->GetCalendar(), p.Start, p.Finish);
                if (W >= 1) v = std::min(v * 3600.0 / static_cast<double>(W), 2147483647.0);
            }
            value += v;
        }
        if (v != 0) p.Append(w);
        w->Mark = 1;
    }
}

// A project row with a leaf-sum field: every task adds its value times the
// share of its duration that the period holds.
double CTimeScale::ProratedTaskSum(CProject& proj, int field, const CPeriodItem& p) {
    double sum = 0;
    for (CBaseData* d : proj.Tasks) {
        auto* t = dynamic_cast<CTask*>(d);
        if (!t) continue;
        TimeValue s = t->Plan.Start, e = t->Plan.Finish;
        if (s == e && s >= p.Start && s <= p.Finish) continue;
        if (e < p.Start || s > p.Finish) continue;
        int64_t W = WorkSeconds(t->GetCalendar(), std::max(s, p.Start), std::min(e, p.Finish));
        if (W == 0) continue;
        int64_t D = std::min<int64_t>(t->Plan.Dur, 0x7FFFFFFF);
        double share = W > D ? 1.0 : (D == 0 ? 0.0 : static_cast<double>(W) / static_cast<double>(D));
        sum += share * t->GetFieldValue(field);
    }
    return sum;
}

void CTimeScale::CalcRowPeriodValues(CPeriodList& list, int row, CTimeTableData& s, int field, double& minimum,
                                     double& maximum, int period, bool, const CGraphField* series) {
    if (!Table || row < 0 || row >= Table->GetRowCount()) throw CInvalidArgException("row index");
    if (period >= list.GetSize()) throw CInvalidArgException("period index");
    int type = ViewPart ? ViewPart->GetDataType() : 0;
    PeriodField f = DescribePeriodField(field, type);
    bool cumulative = s.Cumulative;
    if (type == DataType::Resource && field == 165) cumulative = false;
    const std::vector<CBaseData*>* children = Table->GetRowChildren(row);
    CBaseData* e = Table->IsDataRow(row) ? Table->GetRowObject(row) : nullptr;
    int n = list.GetSize();
    int first = period >= 0 ? period : 0, last = period >= 0 ? period : list.LastFilledPeriod();
    CViewPartQuery* q = ViewPart ? ViewPart->GetQuery() : nullptr;
    // A group row of tasks over all periods: a task answers 0 for every
    // period outside its dates before anything else, so each task is asked
    // only for the periods its dates meet.
    if (children && period < 0 && type == DataType::Task && !f.Ratio() && last >= 0 && last < n &&
        PeriodsAscending(list, last)) {
        std::vector<double> sums(static_cast<size_t>(last) + 1, 0.0);
        for (CBaseData* c : *children) {
            auto* t = dynamic_cast<CTask*>(c);
            if (!t) continue;
            const TimeValue start = t->GetStart(false), finish = t->GetFinish();
            const int lo = FirstPeriodNot(list, 0, last, [&](const CPeriodItem& p) { return p.Finish < start; });
            for (int k = lo; k <= last && list[k].Start <= finish; ++k) {
                double out = 0;
                sums[static_cast<size_t>(k)] += t->CalcPeriodValue(f.Field, out, list[k].Start, list[k].Finish, nullptr,
                                                                   nullptr, -1);
            }
        }
        for (int k = 0; k <= last; ++k) {
            CPeriodItem& p = list[k];
            p.Owner = series;
            p.Value += sums[static_cast<size_t>(k)];
            Widen(p.ShownValue(), minimum, maximum);
        }
        if (cumulative)
            for (int k = 0; k + 1 < n; ++k) {
                list[k + 1].Value += list[k].ShownValue();
                Widen(list[k + 1].ShownValue(), minimum, maximum);
            }
        return;
    }
    for (int k = first; k <= last; ++k) {
        CPeriodItem& p = list[k];
        p.Owner = series;
        double v = 0, v2 = 0, out = 0;
        if (children) {
            for (CBaseData* c : *children)
                if (c) AddElementValue(*c, f, p, v, v2);
            p.Value += v;
            p.SecondValue += v2;
            if (cumulative && period >= 0)
                for (int j = k + 1; j < n; ++j) {
                    list[j].Value += v;
                    list[j].SecondValue += v2;
                }
        } else if (e) {
            switch (type) {
                case DataType::Task:
                case DataType::Assignment:
                    if (f.Ratio()) {
                        e->GetRatioTerms(field, v, v2, p.Start, p.Finish);
                    } else if (auto* t = dynamic_cast<CTask*>(e)) {
                        v = t->CalcPeriodValue(field, out, p.Start, p.Finish, nullptr, nullptr, -1);
                    } else if (auto* a = dynamic_cast<CRes*>(e)) {
                        v = a->GetValueInPeriod(field, out, p.Start, p.Finish, nullptr);
                    }
                    break;
                case DataType::TaskPool:
                    if (auto* tp = dynamic_cast<CTaskPool*>(e)) {
                        CBaseDataPtrArray visited;
                        v = tp->CalcPeriodValue(field, out, p.Start, p.Finish, &p, q, nullptr, &visited);
                    }
                    break;
                case DataType::Resource:
                    if (auto* r = dynamic_cast<CResourcePool*>(e)) AddResourceValue(*r, f, p, s, series, false, v, v2);
                    break;
                case DataType::Place:
                    if (auto* pl = dynamic_cast<CPlace*>(e)) {
                        CBaseDataList counted;
                        v = pl->SumTaskValues(field, out, p.Start, p.Finish, &p, q, &counted, nullptr);
                    }
                    break;
                case DataType::Project:
                    if (CProject* proj = ProjectOf(e)) {
                        if (f.Bits & kLeafSum) v = ProratedTaskSum(*proj, field, p);
                        else v = proj->SummaryTask.CalcOwnPeriodValue(field, out, p.Start, p.Finish, nullptr, nullptr, -1);
                    }
                    break;
                case DataType::PlaceRegister:
                    if (auto* pl = dynamic_cast<CPlace*>(e)) {
                        CBaseDataList counted;
                        v = pl->SumTaskValues(CTask::TranslateFieldId(field), out, p.Start, p.Finish, &p, q, &counted,
                                              nullptr);
                    }
                    break;
                case DataType::Effort:
                    if (auto* eff = dynamic_cast<CEffort*>(e)) v = eff->CalcValue(field, out, p.Start, p.Finish);
                    break;
                case DataType::WeekTask:
                    if (auto* w = dynamic_cast<CWeekTask*>(e)) {
                        if (!PassesItemTree(w)) continue;
                        if (series && !series->Conditions.empty() && w->Task &&
                            !w->Task->IsShownInViewPart(&series->Conditions, q, 1, false, false))
                            continue;
                        if (f.TakenWhole) {
                            v = w->GetFieldValue(field);
                        } else if (f.Ratio()) {
                            double den = 0;
                            w->GetRatioTerms(field, v, den, p.Start, p.Finish);
                        } else {
                            v = w->GetSpanValue(field, out, p.Start, p.Finish);
                        }
                        if (v != 0) p.Append(w);
                    }
                    break;
                default:
                    break;
            }
            p.Value += v;
            p.SecondValue += v2;
        }
        Widen(p.ShownValue(), minimum, maximum);
    }
    if (cumulative && period < 0) {
        for (int k = 0; k + 1 < n; ++k) {
            list[k + 1].Value += list[k].ShownValue();
            Widen(list[k + 1].ShownValue(), minimum, maximum);
        }
    }
}

void CTimeScale::ClearCountMarks() {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!doc) return;
    int type = ViewPart ? ViewPart->GetDataType() : 0;
    bool projectHeld = type == DataType::Task || type == DataType::Assignment || type == DataType::Link ||
                       type == DataType::PeriodValue || type == DataType::Effort || type == DataType::ProgressRow ||
                       type == DataType::Supply || type == DataType::Progress || type == DataType::WeekTask;
    if (!projectHeld && type != 0)
        if (CBaseArray* held = doc->GetDataArray(type, -1)) held->ClearMarks();
    // Each list clears its marks in parallel where it is large enough: a
    // series clears them before every period, mostly of small lists.
    for (int i = 0; CProject* p = ProjectAt(doc, i); ++i) {
        p->Tasks.ClearMarks();
        p->Assignments.ClearMarks();
        p->WeekTasks.ClearMarks();
        if (type == DataType::Effort) p->Efforts.ClearMarks();
    }
}

void CTimeScale::CalcGraphSeries(CPeriodList& list, int, CTimeTableData& s, int field, double& minimum,
                                 double& maximum, bool selectedOnly, CGraphField* series,
                                 const std::vector<CBaseData*>* elements, uint8_t) {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    int type = ViewPart ? ViewPart->GetDataType() : 0;
    PeriodField f = DescribePeriodField(field, type);
    CViewPartQuery* q = ViewPart ? ViewPart->GetQuery() : nullptr;
    // The series' target by its number.
    int target = -1;
    if (series && series->Target >= 0)
        if (CProject* proj = GetCurrentProject())
            for (int i = 0; i < proj->Targets.GetSize(); ++i)
                if (proj->Targets[i] && proj->Targets[i]->Id == series->Target) target = i;
    bool countOnce = type != DataType::Resource || IsAssignmentSumField(field);
    bool periodWide = (type == DataType::Resource && (field == 161 || field == 162)) ||
                      (type == DataType::Assignment && (field == 255 || field == 256));
    if (type == DataType::Assignment && (field == 255 || field == 256)) countOnce = false;
    CBaseArray* resources = doc ? doc->GetDataArray(DataType::Resource, -1) : nullptr;
    TimeValue docStart = 0, docFinish = 0;
    if (doc && (f.Bits & kDocumentSpan)) doc->GetTimeRange(docStart, docFinish);
    ClearCountMarks();
    CTimeTableData plain;
    plain.Cumulative = false;
    bool ratio = f.Ratio();
    double run = 0, run2 = 0;
    auto accumulate = [&](CPeriodItem& p, double v, double v2) {
        if (s.Cumulative) {
            run += v;
            if (ratio) run2 += v2;
            p.Value = run;
            p.SecondValue = run2;
        } else {
            p.Value += v;
            p.SecondValue += v2;
        }
        if (!series || series->WidensRange) Widen(p.ShownValue(), minimum, maximum);
    };
    auto conditionsPass = [&](CTask* t) {
        return !series || series->Conditions.empty() || !t ||
               t->IsShownInViewPart(&series->Conditions, q, 1, false, false);
    };
    int rows = Table ? Table->GetRowCount() : 0;
    // Each row's element and span, asked once for every period: painting
    // changes none of them.
    struct RowSpan {
        CBaseData* E = nullptr;
        int K = 0, Field = 0;
        TimeValue Start = 0, Finish = 0;
    };
    std::vector<RowSpan> spans;
    auto fillRow = [&](int r) {
        RowSpan& row = spans[static_cast<size_t>(r)];
        row.E = Table->GetRowObject(r);
        row.K = type;
        row.Field = field;
        if (row.K == DataType::Assignment && (field == 255 || field == 256) && row.E) {
            if (auto* a = dynamic_cast<CRes*>(row.E)) row.E = a->Resource;
            row.Field = field == 256 ? 162 : 161;
            row.K = DataType::Resource;
        }
        if (!row.E) return;
        if ((row.K == DataType::Assignment || row.K == DataType::Resource) && (f.Bits & kDocumentSpan)) {
            row.Start = docStart;
            row.Finish = docFinish;
        } else {
            row.Start = row.E->GetStart();
            row.Finish = row.E->GetFinish();
        }
    };
    const int lastPeriod = list.LastFilledPeriod();
    const bool ascending = !elements && lastPeriod >= 0 && rows > 0 && PeriodsAscending(list, lastPeriod);
    // Over ascending periods each row's span is found as the row is read,
    // while its element is at hand.
    if (!elements) {
        spans.resize(static_cast<size_t>(std::max(rows, 0)));
        if (!ascending)
            for (int r = 0; r < rows; ++r) fillRow(r);
    }
    std::vector<TimeValue> periodFrom, periodTo;
    if (ascending) {
        periodFrom.resize(static_cast<size_t>(lastPeriod) + 1);
        periodTo.resize(static_cast<size_t>(lastPeriod) + 1);
        for (int k = 0; k <= lastPeriod; ++k) {
            periodFrom[static_cast<size_t>(k)] = list[k].Start;
            periodTo[static_cast<size_t>(k)] = list[k].Finish;
        }
    }
    // The rows each period asks, in row order: a row with a span only in the
    // periods it meets, the others in every period. Without ascending periods,
    // or where rows meet most periods, every row is asked in every period.
    std::vector<int> visitStart, visitRows;
    std::vector<int> lo, hi;
    int64_t total = 0;
    int spanRows = 0;
    // A task row's periods in one call, kept for its visits: the row's
    // values are those one call per period gives. The calls read neither
    // marks nor cells, so asking ahead changes no answer; the cells are
    // filled at each visit, in the order of the rows.
    bool bySeries = ascending && type == DataType::Task && !f.TakenWhole && !ratio;
    for (int k = 0; bySeries && k <= lastPeriod; ++k) bySeries = list[k].Series == nullptr;
    // Where every row is a data row of its own plain task of the document
    // whose values come by its series, each task is read once, as its row's
    // span is found, and the periods then read only the rows' kept values.
    // No task is then counted twice in a period, and the marks end as the
    // last period leaves them.
    bool pure = bySeries && countOnce && !selectedOnly && !(f.Bits & kLeafSum);
    std::vector<const CBaseArray*> taskLists;
    if (pure)
        for (int i = 0; CProject* pr = ProjectAt(doc, i); ++i) taskLists.push_back(&pr->Tasks);
    enum : uint8_t { kNotAsked, kBySeries, kPerPeriod };
    std::vector<uint8_t> seriesAt, rowCounts;
    std::vector<uint32_t> rowSlot;
    std::vector<double> seriesValues;
    std::vector<uint8_t> seriesAppends;
    int marked = 0;
    auto unmark = [&] {
        for (int r = 0; r < marked; ++r)
            if (CBaseData* E = spans[static_cast<size_t>(r)].E) E->Mark = 0;
        marked = 0;
    };
    // Reads the row's task for the periods that do not need it; false where
    // the row needs more.
    auto readRow = [&](int r, size_t slot, int n) {
        const auto ur = static_cast<size_t>(r);
        CBaseData* E = spans[ur].E;
        if (!Table->IsDataRow(r)) return false;
        if (!E) return true;
        auto* t = dynamic_cast<CTask*>(E);
        if (!t || E->Mark || std::find(taskLists.begin(), taskLists.end(), t->pArray) == taskLists.end() ||
            ((f.Bits & kActuals) && !t->ActualsList.empty()))
            return false;
        // Marked for the walk alone: a task of two rows shows.
        E->Mark = 1;
        marked = r + 1;
        if (!PassesItemTree(t) || !PassesProgressState(t->ReadAct().Start, t->ReadAct().Finish)) return true;
        if (n > 0) {
            if (!t->CalcPeriodSeries(field, n, &periodFrom[static_cast<size_t>(lo[ur])],
                                     &periodTo[static_cast<size_t>(lo[ur])], &seriesValues[slot], &seriesAppends[slot])) {
                seriesAt[ur] = kPerPeriod;
                return false;
            }
            seriesAt[ur] = kBySeries;
        }
        rowCounts[ur] = 1;
        return true;
    };
    if (ascending) {
        lo.assign(static_cast<size_t>(rows), 0);
        hi.assign(static_cast<size_t>(rows), lastPeriod);
        if (bySeries) {
            seriesAt.assign(static_cast<size_t>(rows), kNotAsked);
            rowSlot.resize(static_cast<size_t>(rows));
            seriesValues.reserve(2 * static_cast<size_t>(rows));
            seriesAppends.reserve(2 * static_cast<size_t>(rows));
        }
        if (pure) rowCounts.assign(static_cast<size_t>(rows), 0);
        const auto periods = static_cast<std::ptrdiff_t>(lastPeriod) + 1;
        for (int r = 0; r < rows; ++r) {
            fillRow(r);
            const RowSpan& row = spans[static_cast<size_t>(r)];
            if (row.E && !periodWide) {
                ++spanRows;
                const auto a = std::partition_point(periodTo.begin(), periodTo.begin() + periods,
                                                    [&](TimeValue finish) { return finish < row.Start; }) -
                               periodTo.begin();
                const auto c = std::partition_point(periodFrom.begin() + a, periodFrom.begin() + periods,
                                                    [&](TimeValue start) { return start <= row.Finish; }) -
                               periodFrom.begin();
                lo[static_cast<size_t>(r)] = static_cast<int>(a);
                hi[static_cast<size_t>(r)] = static_cast<int>(c) - 1;
            }
            const int n = std::max(0, hi[static_cast<size_t>(r)] - lo[static_cast<size_t>(r)] + 1);
            const auto slot = static_cast<size_t>(total);
            total += n;
            if (!bySeries) continue;
            if (total > 4 * static_cast<int64_t>(rows)) {
                // Too many visits for the periods to be indexed.
                bySeries = pure = false;
                unmark();
                continue;
            }
            rowSlot[static_cast<size_t>(r)] = static_cast<uint32_t>(slot);
            seriesValues.resize(static_cast<size_t>(total));
            seriesAppends.resize(static_cast<size_t>(total));
            if (pure && !readRow(r, slot, n)) pure = false;
        }
        if (!pure) unmark();
        if (total <= 4 * static_cast<int64_t>(rows)) {
            visitStart.assign(static_cast<size_t>(lastPeriod) + 2, 0);
            for (int r = 0; r < rows; ++r)
                for (int k = lo[static_cast<size_t>(r)]; k <= hi[static_cast<size_t>(r)]; ++k)
                    ++visitStart[static_cast<size_t>(k) + 1];
            for (size_t k = 1; k < visitStart.size(); ++k) visitStart[k] += visitStart[k - 1];
            visitRows.resize(static_cast<size_t>(total));
            std::vector<int> at(visitStart.begin(), visitStart.end() - 1);
            for (int r = 0; r < rows; ++r)
                for (int k = lo[static_cast<size_t>(r)]; k <= hi[static_cast<size_t>(r)]; ++k)
                    visitRows[static_cast<size_t>(at[static_cast<size_t>(k)]++)] = r;
        }
    }
    const bool indexed = !visitStart.empty();
    // The marks of the walk go with the periods' own clearing: the last
    // period clears every list of the document's tasks.
    if (pure && lastPeriod == 0) unmark();
    // The row's value in period k by its series, or false where the task
    // takes the call per period.
    auto seriesValue = [&](int r, int k, CTask* t, int fld, CPeriodItem& p, double& v) {
        const auto ur = static_cast<size_t>(r);
        uint8_t& at = seriesAt[ur];
        if (at == kNotAsked) {
            const int a = lo[ur], n = hi[ur] - lo[ur] + 1;
            const size_t slot = rowSlot[ur];
            at = n > 0 && t->CalcPeriodSeries(fld, n, &periodFrom[static_cast<size_t>(a)], &periodTo[static_cast<size_t>(a)],
                                               &seriesValues[slot], &seriesAppends[slot])
                     ? kBySeries
                     : kPerPeriod;
        }
        if (at == kPerPeriod || k < lo[ur] || k > hi[ur]) return false;
        const size_t slot = rowSlot[ur] + static_cast<size_t>(k - lo[ur]);
        v = seriesValues[slot];
        CBaseDataList& cell = p;
        for (int i = 0; i < seriesAppends[slot]; ++i) cell.Append(t);
        return true;
    };
    // Task rows read no marks but their own elements', so a period between
    // the first and the last clears just those; the last clears every list,
    // which leaves the marks as a clear before each period would.
    const bool ownMarksOnly = indexed && type == DataType::Task;
    for (int k = 0; k <= lastPeriod; ++k) {
        CPeriodItem& p = list[k];
        p.Owner = series;
        if (resources) resources->ClearMarks();
        if (countOnce && k > 0 && !pure) {
            if (ownMarksOnly && k < lastPeriod) {
                for (int slot = visitStart[static_cast<size_t>(k)]; slot < visitStart[static_cast<size_t>(k) + 1]; ++slot)
                    if (CBaseData* e = spans[static_cast<size_t>(visitRows[static_cast<size_t>(slot)])].E) e->Mark = 0;
            } else {
                ClearCountMarks();
            }
        }
        if (!elements) {
            const int from = indexed ? visitStart[static_cast<size_t>(k)] : 0;
            const int to = indexed ? visitStart[static_cast<size_t>(k) + 1] : rows;
            int met = 0;
            for (int slot = from; slot < to; ++slot) {
                const int r = indexed ? visitRows[static_cast<size_t>(slot)] : slot;
                const RowSpan& row = spans[static_cast<size_t>(r)];
                CBaseData* E = row.E;
                const int K = row.K, fld = row.Field;
                if (E) {
                    // The span first: most rows miss the period, and their
                    // elements need not be read.
                    const bool meets = periodWide || Meets(row.Start, row.Finish, p);
                    if (meets && !periodWide) ++met;
                    bool skip = !meets || (!pure && E->Mark && countOnce);
                    if (skip) {
                        if (s.Cumulative) {
                            p.Value = run;
                            if (ratio) p.SecondValue = run2;
                        }
                        continue;
                    }
                }
                if (!pure && !Table->IsDataRow(r)) {
                    const auto* children = Table->GetRowChildren(r);
                    bool takes = selectedOnly ? (children && Table->IsRowSelected(r)) : children != nullptr;
                    if (takes) {
                        // The heading's sums for this period alone, which
                        // then join the running sum like any row's.
                        double before = p.Value, before2 = p.SecondValue;
                        p.Value = p.SecondValue = 0;
                        double mn = minimum, mx = maximum;
                        CalcRowPeriodValues(list, r, plain, fld, mn, mx, k, false, nullptr);
                        double v = p.Value, v2 = p.SecondValue;
                        p.Value = before;
                        p.SecondValue = before2;
                        p.Owner = series;
                        accumulate(p, v, v2);
                    }
                    continue;
                }
                if (!E) continue;
                if (pure) {
                    if (rowCounts[static_cast<size_t>(r)]) {
                        double v = 0;
                        seriesValue(r, k, static_cast<CTask*>(E), fld, p, v);
                        if (f.Bits & kPercent) v *= 100;
                        accumulate(p, v, 0);
                    } else {
                        accumulate(p, 0, 0);
                    }
                    continue;
                }
                if (selectedOnly && !Table->IsRowSelected(r)) continue;
                CBaseData* own = Table->GetRowObject(r);
                if (own && own->GetTypeCode() == DataType::Assignment && E->GetTypeCode() == DataType::Resource &&
                    E->Mark)
                    continue;
                E->Mark = 1;
                double v = 0, v2 = 0, out = 0;
                switch (K) {
                    case DataType::Task:
                        if (auto* t = dynamic_cast<CTask*>(E)) {
                            if (!PassesItemTree(t) || !PassesProgressState(t->ReadAct().Start, t->ReadAct().Finish)) break;
                            bool summary = t->HasChildren() || (f.Bits & kLeafSum);
                            bool skipped = false;
                            if (summary && t->Parent) {
                                int pr = Table->FindRowOfObject(t->Parent);
                                skipped = selectedOnly ? (pr >= 0 && Table->IsRowSelected(pr)) : pr >= 0;
                            }
                            if (!skipped) {
                                if (f.TakenWhole) v = t->GetFieldValue(fld);
                                else if (ratio) t->GetRatioTerms(fld, v, v2, p.Start, p.Finish);
                                else if (!bySeries || !seriesValue(r, k, t, fld, p, v))
                                    v = t->CalcPeriodValue(fld, out, p.Start, p.Finish, &p, nullptr, target);
                                if (f.Bits & kPercent) v *= 100;
                            }
                            if ((f.Bits & kActuals) && !t->ActualsList.empty()) {
                                double sum = 0;
                                int state = 0;
                                bool flag = false;
                                double a = t->SumActuals(fld, sum, p.Start, p.Finish, state, flag);
                                if (a != 0) v = a;
                            }
                        }
                        break;
                    case DataType::ProgressRow:
                        if (auto* h = dynamic_cast<CBaseHier*>(E)) v = h->GetValueInPeriod(fld, out, p.Start, p.Finish, &p);
                        break;
                    case DataType::Effort:
                        if (ratio) E->GetRatioTerms(fld, v, v2, p.Start, p.Finish);
                        else if (auto* eff = dynamic_cast<CEffort*>(E)) v = eff->CalcValue(fld, out, p.Start, p.Finish);
                        break;
                    case DataType::ProjectRegister:
                        if (auto* t = dynamic_cast<CTask*>(E))
                            v = t->CalcOwnPeriodValue(fld, out, p.Start, p.Finish, &p, nullptr, -1);
                        break;
                    case DataType::PlaceRegister:
                        if (auto* pl = dynamic_cast<CPlace*>(E)) {
                            CBaseDataList counted;
                            v = pl->SumTaskValues(CTask::TranslateFieldId(fld), out, p.Start, p.Finish, &p, q, &counted,
                                                  nullptr);
                        }
                        break;
                    case DataType::Assignment:
                        if (auto* a = dynamic_cast<CRes*>(E)) {
                            if (!PassesItemTree(a) || !conditionsPass(a->Task)) break;
                            if (f.TakenWhole) v = a->GetFieldValue(fld);
                            else if (ratio) a->GetRatioTerms(fld, v, v2, p.Start, p.Finish);
                            else v = a->GetValueInPeriod(fld, out, p.Start, p.Finish, nullptr);
                            if (v != 0) p.Append(a);
                        }
                        break;
                    case DataType::WeekTask:
                        if (auto* w = dynamic_cast<CWeekTask*>(E)) {
                            if (!PassesItemTree(w) || !conditionsPass(w->Task)) break;
                            if (f.TakenWhole) v = w->GetFieldValue(fld);
                            else if (ratio) w->GetRatioTerms(fld, v, v2, p.Start, p.Finish);
                            else v = w->GetSpanValue(fld, out, p.Start, p.Finish);
                            if (v != 0) p.Append(w);
                        }
                        break;
                    case DataType::Resource:
                        if (auto* R = dynamic_cast<CResourcePool*>(E)) {
                            if (!IsAssignmentSumField(fld) && R->Parent) {
                                int pr = Table->FindRowOfObject(R->Parent);
                                if (selectedOnly ? (pr >= 0 && Table->IsRowSelected(pr)) : pr >= 0) break;
                            }
                            PeriodField rf = f;
                            rf.Field = fld;
                            AddResourceValue(*R, rf, p, s, series, true, v, v2);
                            if (!IsAssignmentSumField(fld) && v != 0) p.Append(R);
                        }
                        break;
                    case DataType::TaskPool:
                        if (auto* tp = dynamic_cast<CTaskPool*>(E)) {
                            CBaseDataPtrArray visited;
                            v = tp->CalcPeriodValue(fld, out, p.Start, p.Finish, &p, q, nullptr, &visited);
                        }
                        break;
                    case DataType::Place:
                        if (auto* pl = dynamic_cast<CPlace*>(E)) {
                            CBaseDataList counted;
                            v = pl->SumTaskValues(fld, out, p.Start, p.Finish, &p, q, &counted, nullptr);
                        }
                        break;
                    case DataType::Project:
                        if (CProject* proj = ProjectOf(E)) v = proj->GetValueInPeriod(fld, out, p.Start, p.Finish, &p, q, 0);
                        break;
                    default:
                        break;
                }
                accumulate(p, v, v2);
            }
            // The rows left out missed the period, which sets the running sum.
            if (indexed && met < spanRows && s.Cumulative) {
                p.Value = run;
                if (ratio) p.SecondValue = run2;
            }
        } else if (!elements->empty()) {
            for (size_t i = 1; i < elements->size(); ++i) {
                CBaseData* E = (*elements)[i];
                if (!E) continue;
                double v = 0, out = 0;
                if (auto* pl = dynamic_cast<CPlace*>(E)) {
                    CBaseDataList counted;
                    v = pl->SumTaskValues(field, out, p.Start, p.Finish, &p, q, &counted, nullptr);
                } else if (auto* h = dynamic_cast<CBaseHier*>(E)) {
                    v = h->GetValueInPeriod(field, out, p.Start, p.Finish, &p);
                }
                accumulate(p, v, 0);
            }
        }
        // Running sums restart after the last period of the reset unit.
        if (s.ResetUnit > 0 && s.Cumulative) {
            TimeValue end = 0;
            switch (s.ResetUnit) {
                case 1: end = TIME::EndOfYear(p.Start); break;
                case 2: end = TIME::EndOfHalfYear(p.Start); break;
                case 3: end = TIME::EndOfQuarter(p.Start); break;
                case 4: end = TIME::EndOfMonth(p.Start); break;
                default: break;
            }
            if (end != 0 && p.Finish == end) run = run2 = 0;
        }
    }
    if (pure) {
        // The marks as the periods would leave them: the last clears every
        // list, then marks the elements of the rows that meet it.
        if (lastPeriod > 0) ClearCountMarks();
        CPeriodItem& p = list[lastPeriod];
        for (int slot = visitStart[static_cast<size_t>(lastPeriod)]; slot < visitStart[static_cast<size_t>(lastPeriod) + 1];
             ++slot) {
            const RowSpan& row = spans[static_cast<size_t>(visitRows[static_cast<size_t>(slot)])];
            if (row.E && Meets(row.Start, row.Finish, p)) row.E->Mark = 1;
        }
    }
}

}  // namespace lumora
