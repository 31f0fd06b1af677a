// Rebuilding a view part's rows: the refresh around it, the row builder per
// data type, the stable sort by the layout's keys and the group headings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "document/VexoDoc.h"
#include "model/records/BaseHier.h"
#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/records/TimeValue.h"
#include "platform/Exceptions.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridSettings.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/MasterGraph.h"
#include "views/viewpart/ViewPartCore.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

constexpr CFieldDefBits kNumber = 0x4, kDate = 0x8, kText = 0x10, kYesNo = 0x800, kDuration = 0x1000;

// Runs one step; an error ends only that step and is logged.
template <class F>
void Step(const wchar_t* what, F f) {
    try {
        f();
    } catch (const CException& e) {
        WriteLog(std::wstring(L"Table rows: ") + what + L": " + FromUtf8(e.what()));
    }
}

// A heading of level n takes entry n + 1 of the project's ten group
// colours; the tenth level, which has none, entry 0.
uint32_t HeadingColour(const CProject* project, int level) {
    // The project's defaults, for a part without a project.
    static constexpr uint32_t kDefaults[CProject::kBarPositions] = {0xFFF0F8FF, 0xFFFAEBD7, 0xFF00FFFF, 0xFF7FFFD4,
                                                                    0xFFF0FFFF, 0xFFF5F5DC, 0xFFFFE4C4, 0xFF000000,
                                                                    0xFFFFEBCD, 0xFF0000FF};
    const size_t entry = level >= 0 && level + 1 < CProject::kBarPositions ? static_cast<size_t>(level + 1) : 0;
    return project ? project->BarColors[entry] : kDefaults[entry];
}

CFieldDefBits DefFlags(CBaseArray* a, int field) {
    if (!a || field < 0 || field >= a->GetFieldCount()) return 0;
    CFieldDef def;
    a->GetFieldDef(field, &def);
    return def.Flags;
}

// What a key compares: a date, a number or a text.
enum class KeyKind { Date, Number, Text };

KeyKind KindOf(CFieldDefBits flags) {
    if (flags & kDate) return KeyKind::Date;
    if (flags & (kNumber | kDuration | kYesNo)) return KeyKind::Number;
    return KeyKind::Text;
}

CBaseHier* TopAncestor(CBaseHier* e) {
    CBaseHier* h = e->Parent ? e->Parent : e;
    int guard = 0;
    while (h->Parent && h->Parent != h && ++guard < 1000000) h = h->Parent;
    return h;
}

// Text, unit characters long.
std::wstring Head(const std::wstring& s, int unit) { return s.substr(0, static_cast<size_t>(std::max(0, unit))); }


std::wstring PeriodCaption(int field, TimeValue start) {
    const int y = TIME::GetYear(start), m = TIME::GetMonth(start);
    switch (field) {
        case 1002: return Format(LoadResString(454), y);
        case 1003: return Format(LoadResString(453), m / 3 + 1, y);
        case 1004: return Format(LoadResString(452), m + 1, y);
        case 1005: {
            const int week = TIME::GetWeekNumber(start);
            const int pair = week / 2;
            return Format(LoadResString(451), 2 * pair, 2 * pair + 1, y);
        }
        case 1006: return Format(LoadResString(450), TIME::GetWeekNumber(start), y);
        case 1007: return LoadResString(581) + L":" + TIME::Format(start, L"%d.%m.%y");
        case 1008: return LoadResString(582) + L":" + TIME::Format(start, L"%d.%m.%y:%H");
        case 1014: return Format(LoadResString(454), y) + L"/" + (m >= 6 ? L"2" : L"1");
        case 1015: {
            const int k = m / 2 * 2;
            return LoadResString(34680) + Format(L" %d-%d/%d", k + 1, k + 2, y);
        }
        case 1016: {
            const int k = m / 4 * 4;
            return LoadResString(34680) + Format(L" %d-%d/%d", k + 1, k + 4, y);
        }
        default: return std::wstring();
    }
}

// A dialog table of a task dialog; none are hosted here.
const std::wstring kSentinel = std::wstring(9, L'\x01') + std::wstring(3, L'\x02');

// The rows version each table had when a refresh of its part last ended.
// Versions are never given twice, so an entry left by a table that is gone
// matches no table made later at its address.
std::unordered_map<const CGridTable*, uint64_t>& LastRefreshedVersions() {
    static std::unordered_map<const CGridTable*, uint64_t> versions;
    return versions;
}

// While set, AddRow walks the table's rows instead of adding: each element
// the builder gives must be the next row's, on a row as the builder makes it.
struct RowCheck {
    CGridRowArray* Rows = nullptr;
    int Next = 0;
    bool Same = true;
    void Take(const CBaseData* element) {
        if (!Same) return;
        const CGridRow* r = Rows->GetAt(Next++);
        Same = r && r->Object == element && !r->Marked && !r->Group && r->Members.empty() && !r->Linked &&
               r->OwnField == -1 && !r->TextRef && !r->TextStyle && r->Share == 0 && r->BuilderWord == -1;
    }
};
RowCheck* g_rowCheck = nullptr;

}  // namespace

// The period starts of a unit over [start, end] (both starts included when
// they fall on a period start), and the start after the last.
std::vector<TimeValue> PeriodStarts(int unit, TimeValue start, TimeValue end) {
    std::vector<TimeValue> out;
    if (start <= 0 || end < start) return out;
    auto first = [unit](TimeValue t) -> TimeValue {
        switch (unit) {
            case 2: return TIME::StartOfYear(t);
            case 3: return TIME::StartOfQuarter(t);
            case 4: return TIME::StartOfMonth(t);
            case 5: return TIME::StartOfTwoWeeks(t);
            case 6: return TIME::StartOfWeek(t);
            case 7: return TIME::DayStart(t);
            case 8: return t - ((t % 3600) + 3600) % 3600;
            case 14: return TIME::StartOfHalfYear(t);
            case 15: return TIME::StartOfTwoMonths(t);
            case 16: return TIME::StartOfFourMonths(t);
            default: return 0;
        }
    };
    auto next = [unit](TimeValue t) -> TimeValue {
        const int y = TIME::GetYear(t), m = TIME::GetMonth(t) + 1;
        switch (unit) {
            case 2: return TIME::MakeTime(y + 1, 1, 1);
            case 3: return TIME::MakeTime(y, m + 3, 1);
            case 4: return TIME::MakeTime(y, m + 1, 1);
            case 5: return t + 14 * 86400;
            case 6: return t + 7 * 86400;
            case 7: return t + 86400;
            case 8: return t + 3600;
            case 14: return TIME::MakeTime(y, m + 6, 1);
            case 15: return TIME::MakeTime(y, m + 2, 1);
            case 16: return TIME::MakeTime(y, m + 4, 1);
            default: return 0;
        }
    };
    TimeValue t = first(start);
    if (t <= 0) return out;
    for (int guard = 0; guard < 100000 && t > 0 && t <= end; ++guard) {
        out.push_back(t);
        t = next(t);
    }
    if (t > 0) out.push_back(t);
    return out;
}

// --- Filters ---

bool CViewPartCore::HasSortKeys() { return Table && Table->GetLayout().GetKeyCount() > 0; }

bool CViewPartCore::PassesFilter(CBaseData* element) {
    if (!element) return false;
    return element->IsShownInViewPart(&m_conditions, this, 1, false, false);
}

bool CViewPartCore::IsRelated(CBaseHier* e) {
    if (Subtasks)
        for (CBaseHier* p = e->Parent; p && p != e; p = p->Parent) {
            if (PassesFilter(p)) return true;
            if (p->Parent == p) break;
        }
    if (Sumtasks && e->HasChildren()) {
        const CBaseHier* stop = e->NextSibling();
        for (CBaseHier* d = e->GetNextInOutline(); d && d != stop && d->IsWithin(e); d = d->GetNextInOutline())
            if (PassesFilter(d)) return true;
    }
    return false;
}

// --- Rows ---

void CViewPartCore::AddRow(CGridTable& table, CBaseData* element, bool withStyle) {
    // The painter reads the element's own text style at every paint: a row
    // keeps no pointer into a style block made or dropped later.
    (void)withStyle;
    if (g_rowCheck) {
        g_rowCheck->Take(element);
        return;
    }
    table.AddRow(element);
}

std::vector<PlaceSplitRow> PlaceSplitRows(CPlace& place, bool rowOption, bool dialogTable) {
    std::vector<PlaceSplitRow> out;
    if (!rowOption || dialogTable || !place.HasSplitSizes()) return out;
    place.BuildSplitList();
    const double span = std::fabs(ValueOrZero(place.EndPos.Value) - ValueOrZero(place.StartPos.Value));
    out.reserve(static_cast<size_t>(place.PoleSpace.GetSize()));
    for (int i = 0; i < place.PoleSpace.GetSize(); ++i) {
        CPoleSpace* entry = place.PoleSpace.GetSpace(i);
        if (!entry) continue;
        const double own = std::fabs(ValueOrZero(entry->EndPos.Value) - ValueOrZero(entry->StartPos.Value));
        out.push_back({entry, span != 0 ? static_cast<float>(own / span) : 0.0f});
    }
    return out;
}

void CViewPartCore::AddPlaceRows(CGridTable& table, CBaseData* element, bool withStyle) {
    auto* place = dynamic_cast<CPlace*>(element);
    const std::vector<PlaceSplitRow> split =
        place ? PlaceSplitRows(*place, RowOption, table.Standalone) : std::vector<PlaceSplitRow>{};
    // A list of poles that gives no space keeps the place on its own row.
    if (split.empty()) return AddRow(table, element, withStyle);
    if (g_rowCheck) {
        g_rowCheck->Same = false;
        return;
    }
    for (const PlaceSplitRow& r : split) {
        CGridRow* row = table.AddRow(element);
        row->Linked = r.Entry;
        row->Share = r.Share;
        row->RowHeight = 10.0f;
    }
}

void CViewPartCore::BuildTaskRows(CGridTable& table, CBaseArray* tasks, bool outlineKept) {
    auto* outline = dynamic_cast<CHierArray*>(tasks);
    if (!outline) return;
    const bool noKeys = !HasSortKeys();
    // A value picked in the master's graph shows folded tasks too.
    const bool picked = MasterPart && HasMasterGraphSelection(*this);
    // Nothing folded and nothing that restricts the rows: every task has
    // its row, and asking each one the filter's question would only cost.
    const std::vector<CBaseData*>* relatedList = HasWindow() ? RelatedElements() : nullptr;
    const bool everyTask = m_conditions.empty() && m_idSet.empty() && ElementList.empty() &&
                           !(relatedList && !relatedList->empty()) && !TreeApplies() && !CurrentGroupElements();
    outline->ForEachInOutline([&](CBaseHier* t) {
        if (!everyTask) {
            const bool related = outlineKept && IsRelated(t);
            bool shown;
            if (IsOutlineVisible(t) || !ElementList.empty() || picked) shown = PassesFilter(t) || related;
            else shown = related;
            if (!shown) return;
        }
        if (noKeys)
            for (int k = t->GetEmptyRows(); k > 0; --k) AddRow(table, nullptr, false);
        AddRow(table, t, true);
    });
}

void CViewPartCore::BuildPoolRows(CGridTable& table, CBaseArray* pools, bool outlineKept) {
    auto* outline = dynamic_cast<CHierArray*>(pools);
    if (!outline) return;
    const int masterType = MasterPart && MasterPart->DataType != DataType ? MasterPart->DataType : 0;
    CGridRow* masterRow = MasterCurrentRow();
    CBaseData* master = masterRow && masterRow->IsDataRow() ? masterRow->Object : nullptr;
    auto poolHasResource = [](CTaskPool* pool, const std::wstring& a, const std::wstring& b) {
        for (const auto& r : pool->Resources)
            if (EqualsNoCase(r->Code, a) || (!b.empty() && EqualsNoCase(r->Code, b))) return true;
        return false;
    };
    auto masterTest = [&](CBaseData* pool) -> bool {
        if (!masterType || !master) return true;
        if (DataType == DataType::TaskPool && masterType == DataType::Resource) {
            auto* r = static_cast<CResourcePool*>(master);
            return poolHasResource(static_cast<CTaskPool*>(pool), r->Code, r->Name);
        }
        if (DataType == DataType::TaskPool && masterType == DataType::Project) {
            auto* p = static_cast<CProject*>(master);
            for (CBaseData* d : p->Tasks) {
                auto* t = static_cast<CTask*>(d);
                if (t->TaskPool == pool || (t->TaskPool && EqualsNoCase(t->TaskPool->Name, static_cast<CTaskPool*>(pool)->Name)))
                    return true;
            }
            return false;
        }
        if ((DataType == DataType::Resource || DataType == DataType::SupplyPool) && masterType == DataType::TaskPool) {
            std::wstring name, code;
            pool->GetFieldText(DataType == DataType::Resource ? 10 : 11, code);
            pool->GetFieldText(DataType == DataType::Resource ? 11 : 11, name);
            return poolHasResource(static_cast<CTaskPool*>(master), code, name);
        }
        if ((DataType == DataType::Resource || DataType == DataType::SupplyPool) && masterType == DataType::Project) {
            std::wstring code;
            pool->GetFieldText(DataType == DataType::Resource ? 10 : 11, code);
            auto* p = static_cast<CProject*>(master);
            for (CBaseData* d : p->Assignments)
                if (EqualsNoCase(static_cast<CRes*>(d)->Name, code)) return true;
            return false;
        }
        return true;
    };
    const bool withRelated = DataType != DataType::SupplyPool;
    outline->ForEachInOutline([&](CBaseHier* pool) {
        const bool related = withRelated && outlineKept && IsRelated(pool);
        if (!(PassesFilter(pool) || related) || !IsOutlineVisible(pool)) return;
        if (!masterTest(pool)) return;
        AddRow(table, pool, false);
    });
}

void CViewPartCore::BuildPlaceRows(CGridTable& table, CBaseArray* places, bool outlineKept) {
    auto* outline = dynamic_cast<CHierArray*>(places);
    if (!outline) return;
    (void)outlineKept;
    const bool location = IsLocationTask();
    double total = 0;
    outline->ForEachInOutline([&](CBaseHier* p) { total += ValueOrZero(p->GetFieldValue(CPlace::ExtentField)); });
    const bool filtered = IsFiltered();
    outline->ForEachInOutline([&](CBaseHier* p) {
        const bool related = !location && filtered && IsRelated(p);
        if (!(IsOutlineVisible(p) || related)) return;
        if (!(PassesFilter(p) || related)) return;
        if (location && total != 0) {
            for (CBaseHier* up = p; up; up = up->Parent) {
                const double q = up->GetFieldValue(CPlace::ExtentField);
                if (IsNoValue(q) || q == 0) return;
                if (up->Parent == up) break;
            }
        }
        if (location && p->HasChildren()) return;
        AddPlaceRows(table, p, false);
    });
}

void CViewPartCore::GetVisibleRange(TimeValue& start, TimeValue& end) {
    start = end = 0;
    if (CVexoDoc* doc = GetDocument()) {
        TimeValue s = 0, f = 0;
        doc->GetTimeRange(s, f);
        start = s == OpenEndTime ? 0 : s;
        end = f;
    }
}

void CViewPartCore::BuildPeriodRows(CGridTable& table) {
    // Every period the rows of an earlier refresh held goes first.
    table.DeleteRows();
    for (CBaseData* d : Periods) delete d;
    Periods.Clear();
    TimeValue start = 0, end = 0;
    GetVisibleRange(start, end);
    const std::vector<TimeValue> starts = PeriodStarts(6, start, end);
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        auto* period = new CTimeValue;
        period->Start = starts[k];
        period->Finish = starts[k + 1];
        period->Id = static_cast<int32_t>(k + 1);
        period->pArray = &Periods;
        Periods.Append(period);
        AddRow(table, period, false);
    }
}

void CViewPartCore::BuildRows(CProject* project, CGridTable* tablePtr, CBaseData* restrictTo) {
    CGridTable* table = tablePtr ? tablePtr : Table;
    if (!table) return;
    Step(L"build", [&] {
        table->CodeField = -1;
        const bool outlineKept = IsFiltered() && !HasSortKeys();
        CBaseArray* a = GetDataArray(project);
        auto flat = [&](bool skipDeleted, bool style) {
            if (!a) return;
            for (CBaseData* d : *a) {
                if (skipDeleted && d->Hidden) continue;
                if (PassesFilter(d)) AddRow(*table, d, style);
            }
        };
        auto outlineAll = [&](bool filter, bool style) {
            auto* h = dynamic_cast<CHierArray*>(a);
            if (!h) return flat(false, style);
            h->ForEachInOutline([&](CBaseHier* d) {
                if (!filter || PassesFilter(d)) AddRow(*table, d, style);
            });
        };
        if (DataType != DataType::Period && BuildMasterRows(*table, a, restrictTo)) return;
        if (restrictTo && a) {
            // Only the element given and what lies below it.
            AddRow(*table, restrictTo, true);
            if (auto* h = dynamic_cast<CBaseHier*>(restrictTo); h && h->HasChildren()) {
                const CBaseHier* stop = h->NextSibling();
                for (CBaseHier* d = h->GetNextInOutline(); d && d != stop && d->IsWithin(h); d = d->GetNextInOutline())
                    AddRow(*table, d, true);
            }
            return;
        }
        switch (DataType) {
            case DataType::Period: BuildPeriodRows(*table); break;
            case DataType::Project: {
                CProject* p = ResolveProject(project);
                if (p && PassesFilter(p)) {
                    table->AddRow(p);
                }
                break;
            }
            case DataType::ProgressRow: table->LinkedField = 10; flat(false, true); break;
            case DataType::Progress: table->LinkedField = 9; flat(false, true); break;
            case DataType::Supply: table->LinkedField = 11; flat(false, true); break;
            case DataType::Area: table->LinkedField = 14; outlineAll(true, true); break;
            case DataType::TaskRegister:
            case DataType::ProjectRegister:
            case DataType::PlaceRegister: table->LinkedField = 14; outlineAll(true, true); break;
            case DataType::ResourceRegister: table->LinkedField = 12; outlineAll(true, true); break;
            case DataType::Task:
                table->CodeField = 10;
                BuildTaskRows(*table, a, outlineKept);
                break;
            case DataType::Assignment: flat(false, false); break;
            case DataType::TaskPool:
                table->CodeField = 10;
                BuildPoolRows(*table, a, outlineKept);
                break;
            case DataType::Resource:
                table->CodeField = 189;
                BuildPoolRows(*table, a, outlineKept);
                break;
            case DataType::SupplyPool:
                table->CodeField = 25;
                BuildPoolRows(*table, a, outlineKept);
                break;
            case DataType::Calendar: outlineAll(false, false); break;
            case DataType::Place:
                table->CodeField = 10;
                BuildPlaceRows(*table, a, outlineKept);
                break;
            case DataType::PeriodValue:
            case DataType::Link:
            case DataType::Milestone:
            case DataType::Effort:
            case DataType::WeekTask: flat(true, true); break;
            default: break;
        }
    });
}

// --- Sorting ---

namespace {
// Outline numbers ("3", "1.10.2") order by their numbers, part by part:
// as texts 10 would come before 3. Other texts compare as texts.
bool IsOutlineNumber(const std::wstring& t) {
    if (t.empty() || t.front() == L'.' || t.back() == L'.') return false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == L'.' && t[i - 1] == L'.') return false;
        if (t[i] != L'.' && (t[i] < L'0' || t[i] > L'9')) return false;
    }
    return true;
}

int CompareOutlineNumbers(const std::wstring& a, const std::wstring& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        size_t ei = a.find(L'.', i), ej = b.find(L'.', j);
        if (ei == std::wstring::npos) ei = a.size();
        if (ej == std::wstring::npos) ej = b.size();
        // Leading zeros aside, the longer run of digits is the larger number.
        while (i + 1 < ei && a[i] == L'0') ++i;
        while (j + 1 < ej && b[j] == L'0') ++j;
        if (ei - i != ej - j) return ei - i < ej - j ? -1 : 1;
        if (const int c = a.compare(i, ei - i, b, j, ej - j); c != 0) return c < 0 ? -1 : 1;
        i = ei + 1;
        j = ej + 1;
    }
    const bool aLeft = i < a.size(), bLeft = j < b.size();
    return aLeft == bLeft ? 0 : aLeft ? 1 : -1;
}

int CompareKeyTexts(const std::wstring& a, const std::wstring& b) {
    if (IsOutlineNumber(a) && IsOutlineNumber(b)) return CompareOutlineNumbers(a, b);
    return CompareNoCase(a, b);
}
}  // namespace

int CViewPartCore::CompareRows(const CGridRow* a, const CGridRow* b, const CQGroup* key, int n, bool outline) {
    CBaseData* e = a->Object;
    CBaseData* f = b->Object;
    if (!e || !f || n <= 0 || key->Field > 1000) return 0;
    if (outline) {
        auto* he = dynamic_cast<CBaseHier*>(e);
        auto* hf = dynamic_cast<CBaseHier*>(f);
        if (he && hf) {
            if (TopAncestor(he) != TopAncestor(hf) && he->Level != 0) return 0;
            if (he->Parent != hf->Parent) return he->Level - hf->Level;
        }
    }
    CBaseArray* collection = e->pArray;
    std::wstring te, tf;
    for (int k = 0; k < n; ++k, ++key) {
        if (key->Field > 1000) return 0;
        const bool more = k + 1 < n && key[1].Field > 0;
        const bool descending = key->Descending != 0;
        const CFieldDefBits flags =
            static_cast<size_t>(k) < m_keyFlags.size() ? m_keyFlags[static_cast<size_t>(k)] : DefFlags(collection, key->Field);
        switch (KindOf(flags)) {
            case KeyKind::Date: {
                const TimeValue x = e->GetDateValue(key->Field), y = f->GetDateValue(key->Field);
                if (x == y && more) continue;
                return descending ? (y > x ? 1 : 0) : (x == y ? 0 : x > y ? 1 : 0);
            }
            case KeyKind::Number: {
                const double x = e->GetFieldValue(key->Field), y = f->GetFieldValue(key->Field);
                if (x == y && more) continue;
                return descending ? (y > x ? 1 : 0) : (x == y ? 0 : x > y ? 1 : 0);
            }
            case KeyKind::Text: {
                te.clear();
                tf.clear();
                e->GetFieldText(key->Field, te);
                f->GetFieldText(key->Field, tf);
                const int c = CompareKeyTexts(te, tf);
                if (c == 0 && more) continue;
                return descending ? (c < 0 ? 1 : 0) : (c > 0 ? 1 : 0);
            }
        }
    }
    return 0;
}

namespace {
// The part's merge sort over any element kind: sorts src[lo, hi) into dst,
// the halves sorted from dst into src; `greater(a, b) > 0` moves b first.
template <class T, class Greater>
void MergeSortBy(std::vector<T>& src, std::vector<T>& dst, size_t lo, size_t hi, const Greater& greater) {
    if (hi - lo < 2) return;
    const size_t mid = (lo + hi) / 2;
    MergeSortBy(dst, src, lo, mid, greater);
    MergeSortBy(dst, src, mid, hi, greater);
    if (hi - lo >= 4 && greater(src[mid - 1], src[mid]) < 1) {
        std::copy(src.begin() + static_cast<std::ptrdiff_t>(lo), src.begin() + static_cast<std::ptrdiff_t>(hi),
                  dst.begin() + static_cast<std::ptrdiff_t>(lo));
        return;
    }
    size_t i = lo, j = mid;
    for (size_t k = lo; k < hi; ++k) {
        if (j < hi && (i >= mid || greater(src[i], src[j]) > 0)) dst[k] = src[j++];
        else dst[k] = src[i++];
    }
}

// A row with what one date key and the outline compare, read once.
struct OutlineDateKey {
    TimeValue date;
    const CBaseHier* top;
    const CBaseHier* parent;
    int level;
    bool hier;
    uint32_t index;
};

constexpr uint32_t kNoSlot = UINT32_MAX;

// What the write-back needs of each row, read in the rows' own order (the
// order of the elements in memory, mostly), so that the walk in sorted
// order touches only these arrays. Every element with a row has a slot; a
// row lists its element's slot and those of its ancestors that have rows.
struct OutlineFacts {
    std::vector<uint32_t> slot;
    std::vector<char> hasChildren;
    std::vector<uint32_t> slotsFirst;
    std::vector<uint32_t> slots;
    size_t slotCount = 0;
};

OutlineFacts GatherOutlineFacts(const std::vector<CGridRow*>& rows) {
    const size_t n = rows.size();
    OutlineFacts f;
    f.slot.assign(n, kNoSlot);
    f.hasChildren.assign(n, 0);
    f.slotsFirst.assign(n + 1, 0);
    f.slots.reserve(2 * n);
    std::vector<CBaseHier*> hier(n, nullptr);
    std::unordered_map<const CBaseData*, uint32_t> slotOf;
    slotOf.reserve(n);
    for (size_t j = 0; j < n; ++j) {
        CBaseData* o = rows[j]->Object;
        if (!o) continue;
        hier[j] = dynamic_cast<CBaseHier*>(o);
        f.hasChildren[j] = hier[j] && hier[j]->HasChildren();
        f.slot[j] = slotOf.emplace(o, static_cast<uint32_t>(slotOf.size())).first->second;
    }
    f.slotCount = slotOf.size();
    for (size_t j = 0; j < n; ++j) {
        if (f.slot[j] != kNoSlot) {
            f.slots.push_back(f.slot[j]);
            int guard = 0;
            for (CBaseHier* p = hier[j] ? hier[j]->Parent : nullptr; p && ++guard < 1000000; p = p->Parent) {
                if (auto it = slotOf.find(p); it != slotOf.end()) f.slots.push_back(it->second);
                if (p->Parent == p) break;
            }
        }
        f.slotsFirst[j + 1] = static_cast<uint32_t>(f.slots.size());
    }
    return f;
}

// The rows in the write-back's order: each row is followed by the later
// sorted rows of its element and its descendants, depth first in sorted
// order. order[k] is the index in rows of the k-th sorted row. The rows
// below each element are listed once, so the walk costs the rows times the
// depth instead of a scan of all later rows for every row with children.
std::vector<CGridRow*> WriteBackInOutline(const std::vector<CGridRow*>& rows, const OutlineFacts& f,
                                          const std::vector<uint32_t>& order) {
    const size_t n = order.size();
    // For every slot, the sorted positions of the rows below it, ascending.
    std::vector<uint32_t> first(f.slotCount + 1, 0);
    for (size_t j = 0; j < n; ++j)
        for (uint32_t k = f.slotsFirst[j]; k < f.slotsFirst[j + 1]; ++k) ++first[f.slots[k] + 1];
    for (size_t s = 1; s < first.size(); ++s) first[s] += first[s - 1];
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    std::vector<uint32_t> lists(first.back());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t j = order[i];
        for (uint32_t k = f.slotsFirst[j]; k < f.slotsFirst[j + 1]; ++k)
            lists[fill[f.slots[k]]++] = static_cast<uint32_t>(i);
    }
    std::vector<char> done(n, 0);
    std::vector<CGridRow*> out;
    out.reserve(n);
    struct Frame {
        uint32_t cursor, end;
    };
    std::vector<Frame> stack;
    auto emit = [&](size_t i) {
        done[i] = 1;
        const uint32_t j = order[i];
        out.push_back(rows[j]);
        if (!f.hasChildren[j]) return;
        const uint32_t s = f.slot[j];
        const uint32_t* b = lists.data() + first[s];
        const uint32_t* e = lists.data() + first[s + 1];
        stack.push_back({static_cast<uint32_t>(std::upper_bound(b, e, static_cast<uint32_t>(i)) - lists.data()),
                         first[s + 1]});
    };
    for (size_t i = 0; i < n; ++i) {
        if (done[i]) continue;
        emit(i);
        while (!stack.empty()) {
            Frame& top = stack.back();
            while (top.cursor < top.end && done[lists[top.cursor]]) ++top.cursor;
            if (top.cursor >= top.end) {
                stack.pop_back();
                continue;
            }
            const size_t next = lists[top.cursor++];
            emit(next);
        }
    }
    return out;
}
}  // namespace

void CViewPartCore::KeepOutlineWriteBack(std::vector<CGridRow*>& sorted) {
    std::vector<uint32_t> order(sorted.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    std::vector<CGridRow*> out = WriteBackInOutline(sorted, GatherOutlineFacts(sorted), order);
    sorted.swap(out);
}

void CViewPartCore::MergeSortRows(std::vector<CGridRow*>& rows, const CQGroup* keys, int keyCount, bool outline) {
    const std::vector<uint32_t> order = SortOrder(rows, keys, keyCount, outline);
    std::vector<CGridRow*> sorted(rows.size());
    for (size_t i = 0; i < order.size(); ++i) sorted[i] = rows[order[i]];
    rows.swap(sorted);
}

std::vector<uint32_t> CViewPartCore::SortOrder(const std::vector<CGridRow*>& rows, const CQGroup* keys, int keyCount,
                                               bool outline) {
    const uint32_t n = static_cast<uint32_t>(rows.size());
    std::vector<uint32_t> order(n);
    // The keys' field kinds are the same for every pair: read them once.
    CBaseArray* collection = nullptr;
    for (CGridRow* r : rows)
        if (r->Object) {
            collection = r->Object->pArray;
            break;
        }
    m_keyFlags.clear();
    for (int k = 0; k < keyCount; ++k) m_keyFlags.push_back(DefFlags(collection, keys[k].Field));
    const bool allElements = std::all_of(rows.begin(), rows.end(), [](const CGridRow* r) { return r->Object != nullptr; });
    const bool oneDateKey = keyCount == 1 && keys[0].Field <= 1000 && KindOf(m_keyFlags[0]) == KeyKind::Date;
    // Rows without an element compare equal to every row, which no ordering
    // of dates expresses: those tables take the merge sort by rows.
    if (oneDateKey && !outline && allElements) {
        // One date key: the dates are read once into one array and sorted
        // there, stable, in the order the merge sort gives.
        struct Keyed {
            TimeValue date;
            uint32_t index;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(n);
        for (uint32_t i = 0; i < n; ++i) keyed.push_back({rows[i]->Object->GetDateValue(keys[0].Field), i});
        const bool descending = keys[0].Descending != 0;
        std::stable_sort(keyed.begin(), keyed.end(), [descending](const Keyed& a, const Keyed& b) {
            return descending ? a.date > b.date : a.date < b.date;
        });
        for (uint32_t i = 0; i < n; ++i) order[i] = keyed[i].index;
    } else if (oneDateKey && outline && allElements) {
        // One date key keeping the outline: the same comparison on values
        // read once per row instead of once per comparison.
        std::vector<OutlineDateKey> keyed;
        keyed.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            CGridRow* r = rows[i];
            auto* h = dynamic_cast<CBaseHier*>(r->Object);
            keyed.push_back({r->Object->GetDateValue(keys[0].Field), h ? TopAncestor(h) : nullptr, h ? h->Parent : nullptr,
                             h ? h->Level : 0, h != nullptr, i});
        }
        const bool descending = keys[0].Descending != 0;
        auto greater = [descending](const OutlineDateKey& a, const OutlineDateKey& b) {
            if (a.hier && b.hier) {
                if (a.top != b.top && a.level != 0) return 0;
                if (a.parent != b.parent) return a.level - b.level;
            }
            if (descending) return b.date > a.date ? 1 : 0;
            return a.date > b.date ? 1 : 0;
        };
        std::vector<OutlineDateKey> other = keyed;
        MergeSortBy(other, keyed, 0, keyed.size(), greater);
        for (uint32_t i = 0; i < n; ++i) order[i] = keyed[i].index;
    } else {
        struct Indexed {
            CGridRow* row;
            uint32_t index;
        };
        std::vector<Indexed> keyed(n);
        for (uint32_t i = 0; i < n; ++i) keyed[i] = {rows[i], i};
        std::vector<Indexed> other = keyed;
        MergeSortBy(other, keyed, 0, keyed.size(), [&](const Indexed& a, const Indexed& b) {
            return CompareRows(a.row, b.row, keys, keyCount, outline);
        });
        for (uint32_t i = 0; i < n; ++i) order[i] = keyed[i].index;
    }
    m_keyFlags.clear();
    return order;
}

void CViewPartCore::SortRows(const CQGroup* keys, int keyCount) {
    if (!Table || keyCount <= 0) return;
    CGridRowArray& rows = Table->Rows();
    std::vector<CGridRow*> a = rows.Pointers();
    CGridLayout& layout = Table->GetLayout();
    layout.LocationTask = IsLocationTask() ? 1 : 0;
    const bool keepOutline = layout.GroupOption4 != 0;
    // The facts are read before the sort, in the rows' own order.
    OutlineFacts facts;
    if (keepOutline) facts = GatherOutlineFacts(a);
    const std::vector<uint32_t> order = SortOrder(a, keys, keyCount, keepOutline && !layout.LocationTask);
    std::vector<CGridRow*> sorted;
    if (keepOutline) {
        sorted = WriteBackInOutline(a, facts, order);
    } else {
        sorted.resize(a.size());
        for (size_t i = 0; i < order.size(); ++i) sorted[i] = a[order[i]];
    }
    rows.Reorder(sorted);
    Table->RowsChanged();
}

// --- Group headings ---

int CViewPartCore::CompareGroupValues(const std::wstring& a, const std::wstring& b, int unit, CFieldDefBits bits,
                                      std::wstring& caption) {
    caption.clear();
    if (unit == 0) return CompareNoCase(a, b);
    if (bits & kText) {
        if (a == b) caption = Format(LoadResString(727), Head(a, unit));
        return CompareNoCase(Head(a, unit), Head(b, unit));
    }
    if (bits & kDuration) {
        static const int64_t kThreshold[] = {0, 3600, 86400, 604800, 2592000, 31536000};
        if (unit >= 6) return 1;
        const int64_t x = static_cast<int64_t>(TextToDouble(a) * 28800), y = static_cast<int64_t>(TextToDouble(b) * 28800);
        return std::llabs(x - y) < kThreshold[unit] ? 0 : 1;
    }
    if ((bits & kDate) && unit >= 1 && unit <= 7) {
        const TimeValue x = TIME::Parse(a), y = TIME::Parse(b);
        const int yx = x > 0 ? TIME::GetYear(x) : 0, yy = y > 0 ? TIME::GetYear(y) : 0;
        const int mx = x > 0 ? TIME::GetMonth(x) : 0, my = y > 0 ? TIME::GetMonth(y) : 0;
        const int wx = x > 0 ? TIME::GetWeekNumber(x) : 0, wy = y > 0 ? TIME::GetWeekNumber(y) : 0;
        bool same = false;
        switch (unit) {
            case 1: same = x / 3600 == y / 3600; break;
            case 2: same = x / 86400 == y / 86400; break;
            case 3: same = wx == wy && yx == yy; break;
            case 4: same = wx / 2 == wy / 2 && yx == yy; break;
            case 5: same = mx == my && yx == yy; break;
            case 6: same = mx / 3 == my / 3 && yx == yy; break;
            case 7: same = yx == yy; break;
            default: break;
        }
        if (!same) return 1;
        switch (unit) {
            case 1: caption = LoadResString(582) + L":" + TIME::Format(x, L"%d.%m.%y:%H"); break;
            case 2: caption = LoadResString(581) + L":" + TIME::Format(x, L"%d.%m.%y"); break;
            case 3: caption = Format(LoadResString(450), wx, yx); break;
            case 4: caption = Format(LoadResString(451), wx / 2 * 2, wx / 2 * 2 + 1, yx); break;
            case 5: caption = Format(LoadResString(452), mx + 1, yx); break;
            case 6: caption = Format(LoadResString(453), mx / 3 + 1, yx); break;
            case 7: caption = Format(LoadResString(454), yx); break;
            default: break;
        }
        return 0;
    }
    if (bits & kNumber) {
        const double step = std::pow(10.0, unit - 1);
        const long long ba = static_cast<long long>(TextToDouble(a) / step), bb = static_cast<long long>(TextToDouble(b) / step);
        if (ba == bb)
            caption = Format(LoadResString(728), static_cast<long long>(step * static_cast<double>(ba)),
                             static_cast<long long>(step * static_cast<double>(ba + 1)));
        return ba < bb ? -1 : ba > bb ? 1 : 0;
    }
    return CompareNoCase(Head(a, unit), Head(b, unit));
}

void CViewPartCore::InsertGroupRows(const CQGroup* keys, int n) {
    if (!Table || n <= 0 || keys[0].SortOnly) return;
    CGridTable& t = *Table;
    if (t.GetColumns().IsEmpty() || t.GetRowCount() == 0) return;
    CBaseArray* a = GetDataArray();
    if (!a) return;
    CGridLayout& layout = t.GetLayout();
    const bool groupParents = layout.GroupOption1 != 0;
    const bool showEmpty = layout.GroupOption3 != 0;
    struct FormatGuard {
        CBaseArray* a;
        std::wstring saved;
        ~FormatGuard() { a->DateFormat = saved; }
    } guard{a, a->DateFormat};
    a->DateFormat = L"%d.%m.%y %H:%M";
    n = std::min(n, kGridKeys);
    std::vector<CFieldDefBits> bits(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) bits[static_cast<size_t>(k)] = DefFlags(a, keys[k].Field);
    CGridRowArray& rows = t.Rows();
    CVexoDoc* doc = GetDocument();
    const CProject* colours = doc ? doc->GetProject(-1) : nullptr;
    auto makeHeading = [&](int level) {
        auto row = std::make_unique<CGridRow>(&t);
        row->Group = std::make_unique<CGroup>();
        row->Group->SetLevel(level);
        row->HeadingColour = HeadingColour(colours, level);
        return row;
    };
    Step(L"group", [&] {
        if (!groupParents)
            rows.RemoveWhere([](CGridRow* r) {
                auto* h = dynamic_cast<CBaseHier*>(r->Object);
                return h && h->HasChildren();
            });
        std::vector<std::unique_ptr<CGridRow>> out;
        std::vector<std::unique_ptr<CGridRow>> old = rows.TakeAll();
        if (keys[0].Field <= 1000) {
            // Field grouping: headings where a key's value changes.
            auto textOf = [&](CGridRow* r, int k) {
                std::wstring s;
                if (r->Object) r->Object->GetFieldText(keys[k].Field, s);
                return s;
            };
            CGridRow* first = nullptr;
            for (auto& r : old)
                if (r->IsDataRow()) {
                    first = r.get();
                    break;
                }
            if (!first) {
                rows.SetAll(std::move(old));
                return;
            }
            std::vector<std::wstring> current(static_cast<size_t>(n));
            for (int k = 0; k < n; ++k) current[static_cast<size_t>(k)] = textOf(first, k);
            auto fillPath = [&](CGroup& g, int level) {
                for (int k = 0; k <= level; ++k) {
                    g.FieldIds[static_cast<size_t>(k)] = keys[k].Field;
                    g.Texts[static_cast<size_t>(k)] = current[static_cast<size_t>(k)];
                }
            };
            for (int k = 0; k < n; ++k) {
                if (keys[k].SortOnly) continue;
                CQGroup& record = layout.Keys[static_cast<size_t>(k)];
                record.ValueText = a->FieldName(keys[k].Field) + LoadResString(keys[k].Descending ? 31 : 30);
                auto h = makeHeading(k);
                CompareGroupValues(current[static_cast<size_t>(k)], current[static_cast<size_t>(k)], keys[k].Interval,
                                   bits[static_cast<size_t>(k)], h->Group->Name);
                fillPath(*h->Group, k);
                out.push_back(std::move(h));
            }
            std::wstring caption;
            bool firstSeen = false;
            for (auto& owned : old) {
                CGridRow* r = owned.get();
                if (r->IsDataRow() && firstSeen) {
                    for (int k = 0; k < n; ++k) {
                        if (keys[k].SortOnly) continue;
                        const std::wstring text = textOf(r, k);
                        if (CompareGroupValues(text, current[static_cast<size_t>(k)], keys[k].Interval,
                                               bits[static_cast<size_t>(k)], caption) == 0)
                            continue;
                        current[static_cast<size_t>(k)] = text;
                        for (int d = k + 1; d < n; ++d) current[static_cast<size_t>(d)] = kSentinel;
                        auto h = makeHeading(k);
                        CompareGroupValues(text, text, keys[k].Interval, bits[static_cast<size_t>(k)], h->Group->Name);
                        fillPath(*h->Group, k);
                        out.push_back(std::move(h));
                    }
                }
                if (r->IsDataRow()) firstSeen = true;
                out.push_back(std::move(owned));
            }
        } else {
            // Period grouping: the rows are made anew, one heading per period.
            TimeValue start = 0, end = 0;
            GetVisibleRange(start, end);
            for (int k = 0; k < n; ++k) {
                CQGroup& record = layout.Keys[static_cast<size_t>(k)];
                record.ValueText = L"Period" + LoadResString(keys[k].Descending ? 31 : 30);
                const std::vector<TimeValue> starts = PeriodStarts(keys[k].Field - 1000, start, end);
                for (size_t p = 0; p + 1 < starts.size(); ++p) {
                    auto h = makeHeading(k);
                    CGroup& g = *h->Group;
                    g.Start = starts[p];
                    g.End = starts[p + 1];
                    g.Name = PeriodCaption(keys[k].Field, g.Start);
                    g.FieldIds[static_cast<size_t>(k)] = keys[k].Field;
                    g.Texts[static_cast<size_t>(k)] = g.Name;
                    CGridRow* heading = h.get();
                    out.push_back(std::move(h));
                    for (CBaseData* d : *a) {
                        auto* hier = dynamic_cast<CBaseHier*>(d);
                        if (!groupParents && hier && hier->HasChildren()) continue;
                        if (d->GetStart() <= g.End && d->GetFinish() >= g.Start) {
                            out.push_back(std::make_unique<CGridRow>(&t));
                            out.back()->Object = d;
                            heading->Members.push_back(d);
                        }
                    }
                }
            }
            old.clear();
        }
        // Empty groups go with their rows.
        if (!showEmpty) {
            std::vector<std::unique_ptr<CGridRow>> kept;
            bool dropping = false;
            for (auto& r : out) {
                if (r->IsGroupRow()) {
                    dropping = false;
                    const int level = r->Group->GetLevel();
                    for (int k = 0; k <= level; ++k)
                        if (r->Group->Texts[static_cast<size_t>(k)].empty()) dropping = true;
                }
                if (!dropping) kept.push_back(std::move(r));
            }
            out.swap(kept);
        }
        // Members, and the rows of collapsed groups.
        for (size_t i = 0; i < out.size(); ++i) {
            CGridRow* h = out[i].get();
            if (!h->IsGroupRow()) continue;
            const int level = h->Group->GetLevel();
            if (keys[0].Field <= 1000) {
                h->Members.clear();
                for (size_t j = i + 1; j < out.size(); ++j) {
                    CGridRow* r = out[j].get();
                    if (r->IsGroupRow()) {
                        if (r->Group->GetLevel() == level) break;
                        continue;
                    }
                    if (r->Object) h->Members.push_back(r->Object);
                }
            }
            bool hidden = false;
            for (const auto& entry : GroupHides)
                if (entry->Group.SamePath(*h->Group)) hidden = true;
            if (!hidden) continue;
            size_t j = i + 1;
            while (j < out.size()) {
                CGridRow* r = out[j].get();
                if (r->IsGroupRow()) {
                    if (r->Group->GetLevel() <= level) break;
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                    continue;
                }
                bool inside = true;
                for (int k = 0; k <= level && k < n; ++k) {
                    if (keys[k].Field > 1000) break;
                    std::wstring s, cap;
                    if (r->Object) r->Object->GetFieldText(keys[k].Field, s);
                    if (CompareGroupValues(s, h->Group->Texts[static_cast<size_t>(k)], keys[k].Interval,
                                           bits[static_cast<size_t>(k)], cap) != 0)
                        inside = false;
                }
                if (!inside) break;
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
            }
        }
        rows.SetAll(std::move(out));
    });
    t.RowsChanged();
}

// --- Refresh ---

void CViewPartCore::RefreshGrid(CGridTable* tablePtr, CBaseData* restrictTo, bool keepItemTree) {
    CGridTable* table = tablePtr ? tablePtr : Table;
    if (!table) return;
    CVexoDoc* doc = GetDocument();
    ++RowRebuilds;
    // Element columns of a document stored before version 364.
    table->ConvertOldColumns();
    Step(L"refresh", [&] {
        // Collapsed flags stored with the elements.
        if (ImportCollapsed && HasPartWindow()) {
            ImportCollapsed = false;
            if (CBaseArray* a = GetDataArray()) {
                ClearCollapsed();
                for (CBaseData* d : *a)
                    if (auto* h = dynamic_cast<CBaseHier*>(d); h && h->IsCollapsed) AddCollapsed(h);
            }
        }
        // Entries read with the record, not yet taken to the objects.
        if (TreeChecked.empty() && !TreeItems.empty() && TreeField != 0 && !SuppressTreeFill) PrepareItemTree();
        // The conditions, prepared for comparison.
        m_conditions.clear();
        CBaseArray* a = HasPartWindow() ? GetDataArray() : nullptr;
        for (const auto& c : Filters) {
            if (a) {
                if (a->GetOrderIndex(c->Field) >= 0) c->ValueKind = 16;
                if (c->Field >= 0 && !FormulasOff && a->HasFieldText(c->Field)) {
                    c->ValueKind = 4;
                    c->Number = TextToDouble(c->Value);
                }
            }
            m_conditions.push_back(c.get());
        }
        const int projects = doc ? doc->Projects().GetSize() : 0;
        RegisterDefinition = nullptr;
        MasterSelection.clear();
        if (MasterPart && MasterPart->Table) MasterPart->Table->GetSelectedObjects(MasterSelection);
        CGridLayout& layout = table->GetLayout();
        const int keys = layout.GetKeyCount();

        // A task table that nothing but the outline orders keeps its rows
        // when building them again would give the same rows: an edit that
        // moves dates or changes values adds, drops and moves no row. Sorted,
        // grouped, filtered or limited tables build again, as their rows can
        // follow any value.
        auto& versions = LastRefreshedVersions();
        const auto last = versions.find(table);
        const int subMode = table->Part ? table->Part->GetSubMode() : 0;
        const bool tryKeep = DataType == DataType::Task && !restrictTo && !MasterPart && keys == 0 && !IsFiltered() &&
                             !LimitToVisibleTime && !ReverseRows && !FieldRowsMode && !table->UsesOwnHeights() &&
                             subMode != 8 && table->GetRowCount() > 0 && last != versions.end() &&
                             last->second == table->GetRowsVersion();
        RowCheck check;
        if (tryKeep) {
            check.Rows = &table->Rows();
            g_rowCheck = &check;
        } else {
            table->DeleteRows();
        }
        struct CheckEnd {
            ~CheckEnd() { g_rowCheck = nullptr; }
        } checkEnd;

        // Rows, project by project.
        CGridRow* masterRow = MasterCurrentRow();
        const int masterType = MasterPart ? MasterPart->DataType : 0;
        CBaseData* masterElement = masterRow && masterRow->IsDataRow() ? masterRow->Object : nullptr;
        const bool masterGroup = masterRow && masterRow->IsGroupRow();
        CProject* masterProject = masterElement && masterElement->pArray ? masterElement->Proj() : nullptr;
        const bool documentWide = DataType == 3 || DataType == 4 || DataType == 7 || DataType == 10 || DataType == 11 ||
                                  DataType == 13 || DataType == 14 || DataType == 15 || DataType == 16 ||
                                  DataType == 21 || DataType == 23;
        auto buildAll = [&] {
            bool documentWideBuilt = false;
            for (int i = 0; i < projects; ++i) {
                CProject* p = doc->GetProject(i);
                bool build = true;
                if (MasterPart && masterType == DataType::Project) {
                    build = masterRow && masterRow->IsDataRow() &&
                            (masterElement == p ||
                             std::find(MasterSelection.begin(), MasterSelection.end(), p) != MasterSelection.end());
                } else if (MasterPart && !(masterType == 3 || masterType == 4 || masterType == 7 || masterType == 10 ||
                                           masterType == 13 || masterType == 14 || masterType == 16 || masterType == 21 ||
                                           masterType == 23)) {
                    if (masterProject == p)
                        build = masterElement || masterGroup || masterType == 1 || masterType == 3 || masterType == 4;
                    else
                        build = masterGroup;
                }
                // Document-wide collections and the own periods are built once,
                // also under a master that lists several projects.
                if (build && (documentWide || DataType == DataType::Period) && documentWideBuilt) build = false;
                if (build) {
                    BuildRows(p, table, restrictTo);
                    if (documentWide || DataType == DataType::Period) documentWideBuilt = true;
                }
                const bool stop = documentWide || DataType == DataType::Period ||
                                  (DataType == DataType::Project && masterType == DataType::ProjectRegister);
                if (stop && !(MasterPart && masterType == DataType::Project)) break;
            }
        };
        buildAll();
        g_rowCheck = nullptr;
        const bool kept = tryKeep && check.Same && check.Next == table->GetRowCount();
        if (kept) {
            // The values under the rows changed.
            table->InvalidateColumnSums();
        } else if (tryKeep) {
            table->DeleteRows();
            buildAll();
        }

        // The chart's visible time.
        if (LimitToVisibleTime && !Initialising) {
            TimeValue start = 0, end = 0;
            GetVisibleRange(start, end);
            table->Rows().RemoveWhere([&](CGridRow* r) {
                return r->IsDataRow() && (r->Object->GetStart() > end || r->Object->GetFinish() < start);
            });
            table->RowsChanged();
        }

        // Sort keys and group headings.
        if (keys > 0) {
            CGridTable* own = Table;
            Table = table;
            Step(L"sort", [&] { SortRows(layout.Keys.data(), keys); });
            InsertGroupRows(layout.Keys.data(), keys);
            Table = own;
        }
        layout.LocationTask = IsLocationTask() ? 1 : 0;
        if (ReverseRows && table->GetRowCount() > 1) {
            table->Rows().Reverse();
            table->RowsChanged();
        }
        if (HasWindowHandle()) {
            if (!kept) {
                table->UpdateScrollBars();
            } else if (!table->Standalone && !table->PlaceTaskMode && (!table->Part || table->Part->GetPrintMode() == 0)) {
                // Kept rows of one height each keep their layout: the
                // scroll bars follow the page alone.
                table->CalcPageRows(true, 1.0f, 0);
                if (table->Part) table->Part->UpdatePartScrollBars();
            }
        }
        if (!keepItemTree && TreeField < 0 && !SuppressTreeFill) {
            TreeField = 22;
            FillItemTree();
        }
        // A remembered top row past the rows starts the table again.
        if (layout.TopRow > table->GetRowCount()) {
            layout.TopRow = 0;
            table->CurrentRow = 0;
            table->Selection = {-1, -1, -1, -1};
        }
        if (FieldRowsMode) {
            table->DeleteRows();
            CBaseArray* fields = GetDataArray();
            const int count = fields ? fields->GetFieldCount() : 0;
            const float h = std::clamp(layout.CurrentRowHeight() * table->Zoom, 5.0f, static_cast<float>(GridMaxRowHeight()));
            for (int f = 0; f < count; ++f) table->AddRow(nullptr)->RowHeight = h;
            versions[table] = table->GetRowsVersion();
            AfterRowsRebuilt();
            return;
        }
        // Ancestors and descendants of the matches of a sorted table.
        if (IsFiltered() && keys > 0 && (Sumtasks || Subtasks)) {
            std::vector<std::unique_ptr<CGridRow>> old = table->Rows().TakeAll();
            std::vector<std::unique_ptr<CGridRow>> out;
            CBaseHier* lastParent = nullptr;
            for (auto& owned : old) {
                CGridRow* r = owned.get();
                auto* h = dynamic_cast<CBaseHier*>(r->Object);
                if (r->IsDataRow() && h && Sumtasks && h->Parent && h->Parent != lastParent) {
                    lastParent = h->Parent;
                    std::vector<CBaseHier*> chain;
                    for (CBaseHier* p = h->Parent; p; p = p->Parent) {
                        chain.push_back(p);
                        if (p->Parent == p) break;
                    }
                    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                        out.push_back(std::make_unique<CGridRow>(table));
                        out.back()->Object = *it;
                    }
                }
                out.push_back(std::move(owned));
                if (r->IsDataRow() && h && Subtasks && h->HasChildren()) {
                    const CBaseHier* stop = h->NextSibling();
                    for (CBaseHier* d = h->GetNextInOutline(); d && d != stop && d->IsWithin(h); d = d->GetNextInOutline()) {
                        out.push_back(std::make_unique<CGridRow>(table));
                        out.back()->Object = d;
                    }
                }
            }
            table->Rows().SetAll(std::move(out));
            table->RowsChanged();
        }
        if (IGridFrame* frame = GetGridFrame()) frame->MakeDocumentCurrent(doc);
        // Few tables live at once; what gone ones left is dropped now and then.
        if (versions.size() > 256) versions.clear();
        versions[table] = table->GetRowsVersion();
        AfterRowsRebuilt();
    });
}

}  // namespace lumora
