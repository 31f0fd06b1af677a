// Register collections: their rows, the row operations of the task-shaped
// registers and the sums of every register kind.
#include "model/registers/Registers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "model/records/Prefetch.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/run/SummarySums.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/ScalarValue.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CProjRegArray, CHierArray)
LUMORA_IMPLEMENT_DYNCREATE(CRegArray, CProjRegArray)
LUMORA_IMPLEMENT_DYNCREATE(CResRegArray, CHierArray)
LUMORA_IMPLEMENT_DYNCREATE(CPlaceRegArray, CHierArray)

namespace {

static_assert(sizeof(wchar_t) * 2 == sizeof(uint64_t));

// A register's rows by their text, for the sums: each element's text is
// looked up once per register. Open addressing over a power of two; a text
// is hashed once and compared in full only where the hashes match. A value
// listed twice has two rows.
class RowIndex {
public:
    // textOf(element) is a row's text.
    template <class TextOf>
    RowIndex(CBaseArray& reg, TextOf textOf) {
        const size_t n = static_cast<size_t>(reg.GetSize());
        size_t capacity = 8;
        while (capacity < 2 * n) capacity *= 2;
        m_slots.resize(capacity);
        m_mask = capacity - 1;
        for (size_t i = 0; i < n; ++i) {
            const std::wstring_view text(textOf(reg.GetAt(static_cast<int>(i))));
            Slot& slot = Place(text, Hash(text));
            if (slot.Group < 0) {
                slot.Text = text;
                slot.Group = static_cast<int>(m_groups.size());
                m_groups.emplace_back();
            }
            m_groups[static_cast<size_t>(slot.Group)].push_back(static_cast<int>(i));
        }
    }

    // The indexes of the rows with the text, or null.
    const std::vector<int>* Find(std::wstring_view text) const {
        const Slot& slot = Place(text, Hash(text));
        return slot.Group < 0 ? nullptr : &m_groups[static_cast<size_t>(slot.Group)];
    }

private:
    struct Slot {
        uint64_t Hash = 0;
        std::wstring_view Text;
        int Group = -1;
    };

    // Two characters at a time.
    static uint64_t Hash(std::wstring_view s) {
        uint64_t h = 0xcbf29ce484222325ull ^ s.size();
        size_t i = 0;
        for (; i + 2 <= s.size(); i += 2) h = (h ^ Pair(s.data() + i)) * 0x100000001b3ull;
        if (i < s.size()) h = (h ^ static_cast<uint32_t>(s[i])) * 0x100000001b3ull;
        return h ^ (h >> 31);
    }

    static bool Same(std::wstring_view a, std::wstring_view b) {
        if (a.size() != b.size()) return false;
        size_t i = 0;
        for (; i + 2 <= a.size(); i += 2)
            if (Pair(a.data() + i) != Pair(b.data() + i)) return false;
        return i == a.size() || a[i] == b[i];
    }

    static uint64_t Pair(const wchar_t* p) {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    // The slot that holds the text, else the free slot where it belongs
    // (the table is never full).
    const Slot& Place(std::wstring_view text, uint64_t hash) const {
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.Group < 0 || (slot.Hash == hash && Same(slot.Text, text))) return slot;
        }
    }
    Slot& Place(std::wstring_view text, uint64_t hash) {
        Slot& slot = const_cast<Slot&>(std::as_const(*this).Place(text, hash));
        slot.Hash = hash;
        return slot;
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    std::vector<std::vector<int>> m_groups;
};

}  // namespace

// --- Task-shaped registers ---

CProjRegArray::CProjRegArray() : CHierArray(RegisterFamily::kTaskFieldCount) {
    TypeName = L"Task";
    DateFormat = L"%d.%m.%y";
    InitFieldDefs();
}

CProjRegArray::~CProjRegArray() = default;

CBaseData* CProjRegArray::NewElement() {
    auto* t = new CTask;
    t->pArray = this;
    return t;
}

void CProjRegArray::RemoveItem(CBaseHier* item, bool /*recordUndo*/) {
    if (auto* row = dynamic_cast<CTask*>(item)) DeleteItem(row);
}

CBaseHier* CProjRegArray::DuplicateItem(CBaseHier* item, CBaseHier* parent) {
    auto* row = dynamic_cast<CTask*>(item);
    return row ? CopyItem(row, dynamic_cast<CTask*>(parent)) : nullptr;
}

void CProjRegArray::BuildRows(const std::vector<std::wstring>& values, bool projectRows) {
    RemoveAll();
    const size_t k = static_cast<size_t>(GetRegisterIndex());
    for (const std::wstring& value : values) {
        auto* row = static_cast<CTask*>(NewElement());
        row->IsGroupRow = 1;
        if (projectRows) row->IsProjectSummary = 1;
        row->ClearSums();
        row->Name = value;
        if (k < static_cast<size_t>(kTaskUserFields)) row->ExtraForWrite().Text[k] = value;
        Add(row);
    }
    RenumberOutline();
}

CTask* CProjRegArray::CopyItem(CTask* source, CTask* parent) {
    if (!source) return nullptr;
    // The children as they are now: a copy made under its own source is not
    // copied again.
    std::vector<CTask*> children;
    source->ForEachChild([&](CTask* c) { children.push_back(c); });
    auto* copy = static_cast<CTask*>(NewElement());
    // Added without an outline place; it is linked below.
    CBaseArray::Add(copy);
    copy->pArray = source->pArray;
    copy->Copy(*source);
    copy->Next = copy->FirstChild = copy->Parent = nullptr;
    if (parent) {
        LinkAt(parent, copy, nullptr);
    } else {
        copy->Parent = source->Parent;
        copy->Next = source->NextSibling();
        source->Next = copy;
        ForgetTail();
    }
    copy->CopyAssignments(*source);
    for (CTask* c : children) CopyItem(c, copy);
    return copy;
}

void CProjRegArray::RemoveItem(CTask* row) {
    if (!row) return;
    if (DeleteMarksOnly) {
        row->ForEachChild([&](CTask* c) { DeleteItem(c); });
        return;
    }
    CBaseHier* next = row->NextSibling();
    CBaseHier* parent = row->Parent;
    if (parent && parent->FirstChild && parent->FirstChild->Id == row->Id) {
        parent->FirstChild = next;
    } else if (CBaseHier* previous = FindPrevious(row)) {
        previous->Next = next;
    }
    // A root row that goes must not stay the first root.
    if (FirstRoot.get() == row) FirstRoot = next;
    row->Next = nullptr;
    ForgetTail();
    while (row->HasChildren()) DeleteItem(static_cast<CTask*>(row->FirstChild));
    RemovePointer(row);
}

bool CProjRegArray::DeleteItem(CTask* row) {
    if (!row) return true;
    if (DeleteMarksOnly) {
        row->DeletedMark = 1;
        return true;
    }
    RemoveItem(row);
    while (row->FirstRes) row->RemoveAssignment(row->FirstRes, false);
    // Links that end at the row itself; a task of the project that has the
    // row's id keeps its links.
    if (Project) {
        CLinkArray& links = Project->Links;
        for (int i = links.GetSize() - 1; i >= 0; --i) {
            auto* link = static_cast<CLink*>(links.GetAt(i));
            if (link && link->IsActive() && (link->Pred == row || link->Succ == row)) Project->DeleteLink(link);
        }
    }
    // The take-out has moved the first root on already.
    if (Contains(row)) Remove(row);
    delete row;
    return true;
}

void CProjRegArray::RecalcRows(int k) {
    for (CBaseData* d : *this) {
        auto* row = static_cast<CTask*>(d);
        if (row->Mark == 0) row->SumFromProjects(k);
    }
}

CRegArray::CRegArray() {
    // The base built the definitions with its own catalogue.
    InitFieldDefs();
}

// --- Resource register ---

CResRegArray::CResRegArray() : CHierArray(RegisterFamily::kResFieldCount) {
    TypeName = L"Res";
    DateFormat = L"%d.%m.%y";
    InitFieldDefs();
}

CResRegArray::~CResRegArray() = default;

CBaseData* CResRegArray::NewElement() {
    auto* r = new CRes;
    r->pArray = this;
    return r;
}

void CResRegArray::BuildRows(const std::vector<std::wstring>& values) {
    RemoveAll();
    const int k = GetRegisterIndex();
    for (const std::wstring& value : values) {
        auto* row = static_cast<CRes*>(NewElement());
        row->IsRegister = true;
        row->ClearValues();
        row->Name = value;
        if (k >= 0 && k < CRes::kUserFields) row->Text[k] = value;
        Add(row);
    }
    RenumberOutline();
}

// --- Place register ---

CPlaceRegArray::CPlaceRegArray() : CHierArray(RegisterFamily::kPlaceFieldCount) {
    TypeName = L"PlaceReg";
    DateFormat = L"%d.%m.%y";
    InitFieldDefs();
}

CPlaceRegArray::~CPlaceRegArray() = default;

CBaseData* CPlaceRegArray::NewElement() {
    auto* p = new CPlace;
    p->pArray = this;
    return p;
}

void CPlaceRegArray::BuildRows(const std::vector<std::wstring>& values) {
    RemoveAll();
    const size_t k = static_cast<size_t>(GetRegisterIndex());
    for (const std::wstring& value : values) {
        auto* row = static_cast<CPlace*>(NewElement());
        row->IsRegisterPlace = true;
        row->RegisterText = value;
        row->ClearRegisterValues();
        row->Name = value;
        if (k < row->Text.size()) row->Text[k] = value;
        Add(row);
    }
    RenumberOutline();
}

// --- Sums ---
//
// A register row sums thousands of elements. The per-addition form (the
// row's AddValuesBy or AddFrom) updates the derived values, capacities and
// unit hours, on every addition and writes into the large row objects. The
// passes below keep the raw sums of each row in a small record instead, with
// the same operations in the same order, and derive the values once per row
// from what the last additions would have seen, so that the rows come out
// bit for bit as the per-addition form leaves them.

namespace {

// Elements are taken in blocks small enough that their terms and one
// register's sums stay in the cache while every register reads them.
constexpr int kElementBlock = 128;

inline double V0(double v) { return ScalarValueOrZero(v); }

TimeValue EarlierSet(TimeValue a, TimeValue b) { return b != 0 && (a == 0 || b < a) ? b : a; }

// A task block's day and hour capacities as BASECALC::UpdateDayCapac and
// UpdateHourCapac leave them after a run of additions. An addition made
// while the amount and the duration are both set depends only on them; one
// made otherwise carries the capacities before it.
struct CapacityTrack {
    double DayCapac = 0, HourCapac = 0;
    double Amount = 0;
    int64_t Dur = 0;
    bool Pending = false;

    void Step(double amount, int64_t dur) {
        if (dur != 0 && amount != 0) {
            Amount = amount;
            Dur = dur;
            Pending = true;
            return;
        }
        Settle();
        DayCapac = V0(HourCapac * 8.0);
        HourCapac = V0(DayCapac * 0.125);
    }
    void Settle() {
        if (!Pending) return;
        DayCapac = V0(Amount / (static_cast<double>(Dur) / 28800.0));
        HourCapac = V0(Amount / (static_cast<double>(Dur) / 3600.0));
        Pending = false;
    }
};

// The sums of a task block that are plain additions, in this order:
// CostAll, CostTask, CostSubTask, CostRes, the cost types, IncomeAll,
// IncomeTask, IncomeSubTask, IncomeRes, the income types, Profit, Hour.
constexpr int kMoney = 2 * (4 + BASECALC::kTypes) + 2;
constexpr int kHour = kMoney - 1;

void ReadMoney(double* m, const BASECALC& b) {
    for (double v : {b.CostAll, b.CostTask, b.CostSubTask, b.CostRes}) *m++ = v;
    for (double v : b.CostType) *m++ = v;
    for (double v : {b.IncomeAll, b.IncomeTask, b.IncomeSubTask, b.IncomeRes}) *m++ = v;
    for (double v : b.IncomeType) *m++ = v;
    *m++ = b.Profit;
    *m = b.Hour;
}

void WriteMoney(BASECALC& b, const double* m) {
    for (double* v : {&b.CostAll, &b.CostTask, &b.CostSubTask, &b.CostRes}) *v = *m++;
    b.CostType.Assign(m);
    m += BASECALC::kTypes;
    for (double* v : {&b.IncomeAll, &b.IncomeTask, &b.IncomeSubTask, &b.IncomeRes}) *v = *m++;
    b.IncomeType.Assign(m);
    m += BASECALC::kTypes;
    b.Profit = *m++;
    b.Hour = *m;
}

// to[i] += from[i], two at a time.
template <size_t N>
void AddEach(double* __restrict to, const double* __restrict from) {
#pragma GCC unroll 8
    for (size_t i = 0; i < N; ++i) to[i] += from[i];
}

// The terms of a run of sums that are not zero, with their places. Most
// of an element's costs, incomes and numbers are zero, and x + 0 == x for
// every sum x but -0, which a sum never becomes unless it starts there: so
// adding only these leaves every sum as adding them all.
template <size_t N>
struct NonZeroTerms {
    static_assert(N <= 256);
    int Count = 0;
    uint8_t At[N];
    double Value[N];

    void Read(const double* v) {
        Count = 0;
        for (size_t i = 0; i < N; ++i) {
            At[Count] = static_cast<uint8_t>(i);
            Value[Count] = v[i];
            Count += v[i] != 0;
        }
    }
    void AddTo(double* to) const {
        for (int j = 0; j < Count; ++j) to[At[j]] += Value[j];
    }
};

// Whether any of the sums is -0, where adding a zero still changes a bit.
bool AnyNegativeZero(const double* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (v[i] == 0 && std::signbit(v[i])) return true;
    return false;
}

// The row dates of a group row: the span first, then the late and the
// constraint dates.
constexpr int kRowDates = 5;
constexpr TimeValue CTask::*kEarlierDates[kRowDates] = {&CTask::OverallStart, &CTask::LateStart, &CTask::MustStart,
                                                        &CTask::StartNoEarlier, &CTask::StartNoLater};
constexpr TimeValue CTask::*kLaterDates[kRowDates] = {&CTask::OverallFinish, &CTask::LateFinish, &CTask::MustFinish,
                                                      &CTask::FinishNoEarlier, &CTask::FinishNoLater};

// What a task adds into a group row, or a group row's raw sums: blocks
// Plan, Act, Rem and Tgt, the user numbers and the row dates.
struct TaskSums {
    // What every addition reads and writes comes first, so that it shares
    // few cache lines; the costs and numbers, mostly zeros, come after.
    double Amount[4] = {};
    int64_t Dur[4] = {};
    TimeValue Start[4] = {}, Finish[4] = {};
    double CommCost = 0;
    TimeValue ActMoment = 0;
    // The row dates that take the earliest set value, and the latest.
    TimeValue Earlier[kRowDates] = {}, Later[kRowDates] = {};
    double Money[4 * kMoney] = {};
    CNumber Number[kTaskUserFields];
    CNumber Number2[kTaskUserFields];

    // The blocks, the numbers and the row dates of a task as they are.
    void ReadBlocks(CTask& t) {
        for (int b = 0; b < 4; ++b) {
            const BASECALC& from = *ReadBlock(t, b);
            ReadMoney(&Money[b * kMoney], from);
            Amount[b] = from.Amount;
            Dur[b] = from.Dur;
            Start[b] = from.Start;
            Finish[b] = from.Finish;
        }
        for (size_t k = 0; k < kTaskUserFields; ++k) {
            Number[k].Value = t.Extra().Number[k].Value;
            Number2[k].Value = t.Extra().Number2[k].Value;
        }
        for (int d = 0; d < kRowDates; ++d) {
            Earlier[d] = t.*kEarlierDates[d];
            Later[d] = t.*kLaterDates[d];
        }
    }
    static const BASECALC* ReadBlock(const CTask& t, int b) {
        const BASECALC* blocks[4] = {&t.Plan, &t.ReadAct(), &t.Rem, &t.Tgt()};
        return blocks[b];
    }
    static BASECALC* TaskBlocks(CTask& t, int b) {
        BASECALC* blocks[4] = {&t.Plan, nullptr, &t.Rem, &t.TgtForWrite()};
        return b == 1 ? &t.EditAct() : blocks[b];
    }
};

// The terms of one task, read once for every register: the values
// AddValuesBy reads of it, with what it applies to them alone applied.
struct TaskTerms : TaskSums {
    using Element = CTask;
    void Read(CTask& o) {
        Source = &o;
        Leaf = !o.HasChildren();
        ReadBlocks(o);
        for (int b = 0; b < 4; ++b) {
            Dur[b] = CapSeconds(Dur[b]);
            Amount[b] = V0(Amount[b]);
        }
        CommCost = V0(o.CommCost.Value);
        ActMoment = std::max(o.ActMoment, o.ReadAct().Finish);
        // A task's span is its start and finish.
        Earlier[0] = o.GetStart(false);
        Later[0] = o.GetFinish();
        MoneyTerms.Read(Money);
        // A number adds as no value counting as 0.
        double numbers[2 * kTaskUserFields];
        for (size_t k = 0; k < kTaskUserFields; ++k) {
            numbers[k] = V0(Number[k].Value);
            numbers[kTaskUserFields + k] = V0(Number2[k].Value);
        }
        NumberTerms.Read(numbers);
    }
    const CTask* Source = nullptr;
    bool Leaf = true;
    NonZeroTerms<4 * kMoney> MoneyTerms;
    NonZeroTerms<2 * kTaskUserFields> NumberTerms;
};

// A group row's sums while a pass runs, written back at the end.
struct TaskRowSums : TaskSums {
    explicit TaskRowSums(CTask& row) : Row(&row) {
        ReadBlocks(row);
        for (int b = 0; b < 4; ++b) {
            Capacity[b].DayCapac = ReadBlock(row, b)->DayCapac;
            Capacity[b].HourCapac = ReadBlock(row, b)->HourCapac;
        }
        CommCost = row.CommCost.Value;
        ActMoment = row.ActMoment;
        EveryMoneyTerm = AnyNegativeZero(Money, 4 * kMoney);
    }

    // AddValuesBy for a group row, less the values derived from the sums.
    void Add(const TaskTerms& o, const SumRules& rules) {
        if (!Added) SettleNumbers(rules.Summed);
        Added = true;
        CommCost = V0(CommCost) + o.CommCost;
        if (EveryMoneyTerm) AddEach<4 * kMoney>(Money, o.Money);
        else o.MoneyTerms.AddTo(Money);
        for (int b = 0; b < 4; ++b) {
            Capacity[b].Step(Amount[b], Dur[b]);
            if (o.Start[b] > 0 && (Start[b] == 0 || Start[b] > o.Start[b])) Start[b] = o.Start[b];
            if (o.Finish[b] >= 1 && o.Finish[b] > Finish[b]) Finish[b] = o.Finish[b];
            Dur[b] = CapSeconds(CapSeconds(Dur[b]) + o.Dur[b]);
        }
        ActMoment = std::max(ActMoment, o.ActMoment);
        for (int j = 0; j < o.NumberTerms.Count; ++j) {
            const int i = o.NumberTerms.At[j];
            if (!rules.Summed.Contains(i)) continue;
            double& to = (i < kTaskUserFields ? Number[i] : Number2[i - kTaskUserFields]).Value;
            to = V0(to) + o.NumberTerms.Value[j];
        }
        for (int d = 0; d < kRowDates; ++d) {
            Earlier[d] = EarlierSet(Earlier[d], o.Earlier[d]);
            Later[d] = std::max(Later[d], o.Later[d]);
        }
        if (o.Leaf) {
            if (rules.PlanAmount) Amount[0] += o.Amount[0];
            if (rules.ActAmount) Amount[1] += o.Amount[1];
        }
        Amount[2] += o.Amount[2];
        Amount[3] += o.Amount[3];
        // The unit hours are taken here, before the assignments' hours:
        // after a leaf they are the sums themselves.
        LastLeaf = o.Leaf;
        if (!o.Leaf) {
            ActHour = Money[kMoney + kHour];
            TgtHour = Money[3 * kMoney + kHour];
            AddSummedAssignmentHours(Money[kHour], Money[kMoney + kHour], Money[3 * kMoney + kHour], *o.Source);
        }
    }

    void WriteBack() {
        CTask& row = *Row;
        for (int b = 0; b < 4; ++b) {
            BASECALC& to = *TaskBlocks(row, b);
            Capacity[b].Settle();
            WriteMoney(to, &Money[b * kMoney]);
            to.DayCapac = Capacity[b].DayCapac;
            to.HourCapac = Capacity[b].HourCapac;
            to.Amount = Amount[b];
            to.Dur = Dur[b];
            to.Start = Start[b];
            to.Finish = Finish[b];
        }
        for (size_t k = 0; k < kTaskUserFields; ++k) {
            row.ExtraForWrite().Number[k].Value = Number[k].Value;
            row.ExtraForWrite().Number2[k].Value = Number2[k].Value;
        }
        for (int d = 0; d < kRowDates; ++d) {
            row.*kEarlierDates[d] = Earlier[d];
            row.*kLaterDates[d] = Later[d];
        }
        row.CommCost.Value = CommCost;
        row.ActMoment = ActMoment;
        // The unit hours as the last addition left them.
        if (Added && LastLeaf) {
            ActHour = Money[kMoney + kHour];
            TgtHour = Money[3 * kMoney + kHour];
        }
        if (Added) {
            auto unitHour = [](double hour, double amount) { return amount != 0 ? V0(hour / amount) : 0.0; };
            row.SetAct(&BASECALC::UnitHour, unitHour(ActHour, row.ReadAct().Amount));
            row.Rem.UnitHour = unitHour(row.Rem.Hour, row.Rem.Amount);
            row.EditTgt([&](BASECALC& b) { b.UnitHour = unitHour(TgtHour, b.Amount); });
            row.EditEffort([&](BASECALC& b) { b.UnitHour = unitHour(b.Hour, b.Amount); });
        }
    }

    // What the first addition of every number leaves of a summed one: no
    // value counts as 0 and -0 becomes 0; the additions of zeros after it
    // change nothing, so only the other terms are added.
    void SettleNumbers(const UserNumberSet& summed) {
        for (int i = 0; i < 2 * kTaskUserFields; ++i) {
            if (!summed.Contains(i)) continue;
            double& to = (i < kTaskUserFields ? Number[i] : Number2[i - kTaskUserFields]).Value;
            to = V0(to) + 0.0;
        }
    }

    CTask* Row;
    CapacityTrack Capacity[4];
    double ActHour = 0, TgtHour = 0;
    bool Added = false;
    bool LastLeaf = false;
    bool EveryMoneyTerm = false;
};

struct TaskPass {
    TaskPass(CProjRegArray& r, size_t index)
        : k(index),
          rows(RowIndex(
              r, [index](CBaseData* d) -> const std::wstring& { return static_cast<CTask*>(d)->Extra().Text[index]; })),
          // Every row of a register reads the same settings.
          rules(*static_cast<CTask*>(r.GetAt(0))) {
        sums.reserve(static_cast<size_t>(r.GetSize()));
        for (CBaseData* d : r) sums.emplace_back(*static_cast<CTask*>(d));
    }
    size_t k;
    RowIndex rows;
    SumRules rules;
    std::vector<TaskRowSums> sums;
};

// Runs the passes over every element of the lists, a block at a time:
// the block's terms are read once, each element's rows looked up once per
// pass, and then each pass adds the block into its rows.
template <class Pass, class Terms, class ListOf, class TextOf>
void RunPasses(std::vector<Pass>& passes, CVexoDocBase& doc, ListOf listOf, TextOf textOf) {
    const size_t count = passes.size();
    std::vector<Terms> terms(kElementBlock);
    std::vector<const std::vector<int>*> found(static_cast<size_t>(kElementBlock) * count);
    for (CBaseData* pd : doc.Projects()) {
        CBaseArray& list = listOf(*static_cast<CProject*>(pd));
        const int n = list.GetSize();
        for (int begin = 0; begin < n; begin += kElementBlock) {
            const int end = std::min(n, begin + kElementBlock);
            // The texts live apart from their elements, one allocation each:
            // asking for all of the block's at once lets their cache misses
            // overlap instead of coming one after another in the lookups.
            for (int i = begin; i < end; ++i) {
                auto& element = *static_cast<typename Terms::Element*>(list.GetAt(i));
                for (size_t p = 0; p < count; ++p) PrefetchMembers(textOf(element, passes[p].k).data());
            }
            for (int i = begin; i < end; ++i) {
                auto& element = *static_cast<typename Terms::Element*>(list.GetAt(i));
                const size_t e = static_cast<size_t>(i - begin);
                terms[e].Read(element);
                for (size_t p = 0; p < count; ++p) {
                    found[e * count + p] = passes[p].rows.Find(textOf(element, passes[p].k));
                }
            }
            const size_t size = static_cast<size_t>(end - begin);
            for (size_t p = 0; p < count; ++p) {
                Pass& pass = passes[p];
                for (size_t e = 0; e < size; ++e) {
                    if (const std::vector<int>* rows = found[e * count + p]) {
                        for (int r : *rows) pass.Add(static_cast<size_t>(r), terms[e]);
                    }
                }
            }
        }
    }
    for (Pass& pass : passes) pass.Finish();
}

}  // namespace

void SumTaskRegisters(CProjRegArray* const* regs, int first, int count, CVexoDocBase& doc) {
    struct Pass : TaskPass {
        using TaskPass::TaskPass;
        void Add(size_t r, const TaskTerms& t) { sums[r].Add(t, rules); }
        void Finish() {
            for (TaskRowSums& s : sums) s.WriteBack();
        }
    };
    std::vector<Pass> passes;
    // Rows that are not group rows sum by the per-addition form.
    std::vector<CProjRegArray*> plain;
    std::vector<int> plainIndex;
    passes.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const int k = first + i;
        CProjRegArray* reg = regs[i];
        if (!reg || reg->IsEmpty() || k < 0 || k >= kTaskUserFields) continue;
        for (CBaseData* d : *reg) static_cast<CTask*>(d)->ClearSums();
        if (static_cast<CTask*>(reg->GetAt(0))->IsGroupRow) {
            passes.emplace_back(*reg, static_cast<size_t>(k));
        } else {
            plain.push_back(reg);
            plainIndex.push_back(k);
        }
    }
    if (!passes.empty()) {
        RunPasses<Pass, TaskTerms>(
            passes, doc, [](CProject& p) -> CBaseArray& { return p.Tasks; },
            [](CTask& t, size_t k) -> const std::wstring& { return t.Extra().Text[k]; });
    }
    for (size_t i = 0; i < plain.size(); ++i) {
        CProjRegArray& reg = *plain[i];
        const size_t k = static_cast<size_t>(plainIndex[i]);
        const SumRules rules(*static_cast<CTask*>(reg.GetAt(0)));
        const RowIndex rows(
            reg, [k](CBaseData* d) -> const std::wstring& { return static_cast<CTask*>(d)->Extra().Text[k]; });
        for (CBaseData* pd : doc.Projects()) {
            for (CBaseData* td : static_cast<CProject*>(pd)->Tasks) {
                auto* t = static_cast<CTask*>(td);
                const std::vector<int>* found = rows.Find(t->Extra().Text[k]);
                if (!found) continue;
                for (int r : *found) AddValuesBy(*static_cast<CTask*>(reg.GetAt(r)), *t, rules);
            }
        }
    }
}

void SumTaskRegister(CProjRegArray& reg, CVexoDocBase& doc, int k) {
    CProjRegArray* one = &reg;
    SumTaskRegisters(&one, k, 1, doc);
}

namespace {

BASECALC_RES* ResBlocks(CRes& a, int b) {
    BASECALC_RES* blocks[4] = {&a.Plan, &a.Act, &a.Rem, &a.Tgt};
    return blocks[b];
}

// The sums of an assignment block that are plain additions: Cost, Income,
// Profit, Hour and Pcs.
constexpr int kResPlain = 5;

// What an assignment adds into a register row, or a row's raw sums.
struct ResSums {
    double Amount[4] = {};
    int64_t Dur[4] = {};
    TimeValue Start[4] = {}, Finish[4] = {};
    TimeValue ActMoment = 0;
    TimeValue RegisterStart = 0, RegisterFinish = 0;
    // Mostly zeros: added by their non-zero terms.
    double Plain[4 * kResPlain] = {};
    double Number[CRes::kUserFields] = {};

    void ReadBlocks(CRes& a) {
        for (int b = 0; b < 4; ++b) {
            const BASECALC_RES& from = *ResBlocks(a, b);
            double* plain = &Plain[b * kResPlain];
            for (double v : {from.Cost, from.Income, from.Profit, from.Hour, from.Pcs}) *plain++ = v;
            Amount[b] = from.Amount;
            Dur[b] = from.Dur;
            Start[b] = from.Start;
            Finish[b] = from.Finish;
        }
    }
};

// The terms of one assignment, read once for every register.
struct ResTerms : ResSums {
    using Element = CRes;
    void Read(CRes& o) {
        ReadBlocks(o);
        for (double& amount : Amount) amount = V0(amount);
        for (int k = 0; k < CRes::kUserFields; ++k) Number[k] = V0(o.Number[k].Value);
        ActMoment = o.ActMoment;
        RegisterStart = o.GetStart();
        RegisterFinish = o.GetFinish();
        PlainTerms.Read(Plain);
        NumberTerms.Read(Number);
    }
    NonZeroTerms<4 * kResPlain> PlainTerms;
    NonZeroTerms<CRes::kUserFields> NumberTerms;
};

// A register row's sums while a pass runs: CRes::AddFrom less the unit
// hours and percentages, which follow once from the last sums.
struct ResRowSums : ResSums {
    explicit ResRowSums(CRes& row) : Row(&row), Register(row.IsRegister), Locked(row.IsUnitHourLocked()) {
        ReadBlocks(row);
        for (int k = 0; k < CRes::kUserFields; ++k) Number[k] = row.Number[k].Value;
        ActMoment = row.ActMoment;
        RegisterStart = row.RegisterStart;
        RegisterFinish = row.RegisterFinish;
        EveryPlainTerm = AnyNegativeZero(Plain, 4 * kResPlain);
    }

    void Add(const ResTerms& o) {
        // BASECALC_RES::Add of each block.
        if (EveryPlainTerm) AddEach<4 * kResPlain>(Plain, o.Plain);
        else o.PlainTerms.AddTo(Plain);
        for (int b = 0; b < 4; ++b) {
            Dur[b] = CapSeconds(Dur[b] + o.Dur[b]);
            if (Start[b] == 0 || (o.Start[b] >= 1 && o.Start[b] < Start[b])) Start[b] = o.Start[b];
            const bool keepFinish = Finish[b] < 0 || (Finish[b] >= 1 && Finish[b] >= o.Finish[b]);
            if (!keepFinish) Finish[b] = o.Finish[b];
        }
        if (o.ActMoment >= 1 && o.ActMoment > ActMoment) ActMoment = o.ActMoment;
        // The first addition settles every number as adding zeros would;
        // later zeros change nothing.
        if (!NumbersSettled) {
            for (double& n : Number) n = ValueOrZero(n) + 0.0;
            NumbersSettled = true;
        }
        for (int j = 0; j < o.NumberTerms.Count; ++j) {
            double& to = Number[o.NumberTerms.At[j]];
            to = ValueOrZero(to) + o.NumberTerms.Value[j];
        }
        if (!Register) return;
        Added = true;
        if (RegisterStart == 0 || RegisterStart > o.RegisterStart) RegisterStart = o.RegisterStart;
        if (RegisterFinish == 0 || RegisterFinish < o.RegisterFinish) RegisterFinish = o.RegisterFinish;
        for (int b = 0; b < 4; ++b) {
            Amount[b] = V0(Amount[b] + o.Amount[b]);
            // The unit hour as the last addition with an amount left it.
            if (Amount[b] != 0) {
                UnitHourFrom[b][0] = Plain[b * kResPlain + 3];
                UnitHourFrom[b][1] = Amount[b];
                HasUnitHour[b] = true;
            }
        }
    }

    void WriteBack() {
        CRes& row = *Row;
        for (int b = 0; b < 4; ++b) {
            BASECALC_RES& to = *ResBlocks(row, b);
            const double* plain = &Plain[b * kResPlain];
            for (double* v : {&to.Cost, &to.Income, &to.Profit, &to.Hour, &to.Pcs}) *v = *plain++;
            to.Amount = Amount[b];
            to.Dur = Dur[b];
            to.Start = Start[b];
            to.Finish = Finish[b];
            if (Added && !Locked && HasUnitHour[b]) to.UnitHour = V0(UnitHourFrom[b][0] / UnitHourFrom[b][1]);
        }
        for (int k = 0; k < CRes::kUserFields; ++k) row.Number[k] = CNumber(Number[k]);
        row.ActMoment = ActMoment;
        row.RegisterStart = RegisterStart;
        row.RegisterFinish = RegisterFinish;
        if (Added) row.CalcActualPercents();
    }

    CRes* Row;
    bool Register;
    bool Locked;
    bool Added = false;
    bool EveryPlainTerm = false;
    bool NumbersSettled = false;
    bool HasUnitHour[4] = {};
    double UnitHourFrom[4][2] = {};
};

struct ResPass {
    ResPass(CResRegArray& r, int index)
        : k(static_cast<size_t>(index)),
          rows(RowIndex(r, [index](CBaseData* d) -> const std::wstring& { return static_cast<CRes*>(d)->Text[index]; })) {
        sums.reserve(static_cast<size_t>(r.GetSize()));
        for (CBaseData* d : r) sums.emplace_back(*static_cast<CRes*>(d));
    }
    void Add(size_t r, const ResTerms& t) { sums[r].Add(t); }
    void Finish() {
        for (ResRowSums& s : sums) s.WriteBack();
    }
    size_t k;
    RowIndex rows;
    std::vector<ResRowSums> sums;
};

}  // namespace

void SumResRegisters(CResRegArray* const* regs, int first, int count, CVexoDocBase& doc) {
    std::vector<ResPass> passes;
    passes.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const int k = first + i;
        CResRegArray* reg = regs[i];
        if (!reg || reg->IsEmpty() || k < 0 || k >= CRes::kUserFields) continue;
        for (CBaseData* d : *reg) {
            auto* row = static_cast<CRes*>(d);
            row->ClearValues();
            row->RegisterStart = row->RegisterFinish = 0;
        }
        passes.emplace_back(*reg, k);
    }
    if (passes.empty()) return;
    RunPasses<ResPass, ResTerms>(
        passes, doc, [](CProject& p) -> CBaseArray& { return p.Assignments; },
        [](CRes& a, size_t k) -> const std::wstring& { return a.Text[k]; });
}

void SumResRegister(CResRegArray& reg, CVexoDocBase& doc, int k) {
    CResRegArray* one = &reg;
    SumResRegisters(&one, k, 1, doc);
}

void SumPlaceRegister(CPlaceRegArray& reg, CVexoDocBase& doc, int k) {
    if (reg.IsEmpty() || k < 0) return;
    const size_t uk = static_cast<size_t>(k);
    for (CBaseData* d : reg) static_cast<CPlace*>(d)->ClearRegisterValues();
    const RowIndex rows(reg, [uk](CBaseData* d) -> const std::wstring& { return static_cast<CPlace*>(d)->Text[uk]; });
    doc.GetPlaceArray().ForEachInOutline([&](CBaseHier* h) {
        auto* place = static_cast<CPlace*>(h);
        if (uk >= place->Text.size()) return;
        const std::vector<int>* found = rows.Find(place->Text[uk]);
        if (!found) return;
        for (int r : *found) static_cast<CPlace*>(reg.GetAt(r))->AddChildValues(place);
    });
}

}  // namespace lumora
