// Register collections: their rows, the row operations of the task-shaped
// registers and the sums of every register kind.
#include "model/Registers.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "model/DocumentBase.h"
#include "model/Link.h"
#include "model/LinkArray.h"
#include "model/Place.h"
#include "model/PlaceArray.h"
#include "model/Project.h"
#include "model/Res.h"
#include "model/ResArray.h"
#include "model/SummarySums.h"
#include "model/Task.h"
#include "model/TaskArray.h"
#include "model/core/ScalarValue.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CProjRegArray, CHierArray)
LUMORA_IMPLEMENT_DYNCREATE(CRegArray, CProjRegArray)
LUMORA_IMPLEMENT_DYNCREATE(CResRegArray, CHierArray)
LUMORA_IMPLEMENT_DYNCREATE(CPlaceRegArray, CHierArray)

namespace {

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

    static uint64_t Hash(std::wstring_view s) {
        uint64_t h = 0xcbf29ce484222325ull ^ s.size();
        for (wchar_t c : s) h = (h ^ static_cast<uint32_t>(c)) * 0x100000001b3ull;
        return h ^ (h >> 31);
    }

    static bool Same(std::wstring_view a, std::wstring_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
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
        if (k < static_cast<size_t>(kTaskUserFields)) row->Text[k] = value;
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

// BASECALC::AddValues without the capacities.
void AddRawValues(BASECALC& b, const BASECALC& o) {
    if (o.Start > 0 && (b.Start == 0 || b.Start > o.Start)) b.Start = o.Start;
    if (o.Finish >= 1 && o.Finish > b.Finish) b.Finish = o.Finish;
    b.CostAll += o.CostAll;
    b.CostTask += o.CostTask;
    b.CostSubTask += o.CostSubTask;
    b.CostRes += o.CostRes;
    b.IncomeAll += o.IncomeAll;
    b.IncomeTask += o.IncomeTask;
    b.IncomeSubTask += o.IncomeSubTask;
    b.IncomeRes += o.IncomeRes;
#pragma GCC unroll 10
    for (int k = 0; k < BASECALC::kTypes; ++k) {
        b.CostType[k] += o.CostType[k];
        b.IncomeType[k] += o.IncomeType[k];
    }
    b.Profit += o.Profit;
    b.Hour += o.Hour;
}

// What a task adds into a group row, or a group row's raw sums: blocks
// Plan, Act, Rem and Tgt, the user numbers and the row dates.
struct TaskSums {
    BASECALC Blocks[4];
    CNumber Number[kTaskUserFields];
    CNumber Number2[kTaskUserFields];
    double CommCost = 0;
    TimeValue ActMoment = 0;
    TimeValue OverallStart = 0, OverallFinish = 0;
    TimeValue LateStart = 0, LateFinish = 0, MustStart = 0, MustFinish = 0;
    TimeValue StartNoEarlier = 0, StartNoLater = 0, FinishNoEarlier = 0, FinishNoLater = 0;
};

BASECALC* TaskBlocks(CTask& t, int b) {
    BASECALC* blocks[4] = {&t.Plan, &t.Act, &t.Rem, &t.Tgt};
    return blocks[b];
}

// The terms of one task, read once for every register: the values
// AddValuesBy reads of it, with what it applies to them alone applied.
struct TaskTerms : TaskSums {
    void Read(CTask& o) {
        Source = &o;
        Leaf = !o.HasChildren();
        for (int b = 0; b < 4; ++b) {
            const BASECALC& from = *TaskBlocks(o, b);
            Blocks[b] = from;
            Blocks[b].Dur = CapSeconds(from.Dur);
            Blocks[b].Amount = V0(from.Amount);
        }
        for (size_t k = 0; k < kTaskUserFields; ++k) {
            Number[k].Value = o.Number[k].Value;
            Number2[k].Value = o.Number2[k].Value;
        }
        CommCost = V0(o.CommCost.Value);
        ActMoment = std::max(o.ActMoment, o.Act.Finish);
        OverallStart = o.GetStart(false);
        OverallFinish = o.GetFinish();
        LateStart = o.LateStart;
        LateFinish = o.LateFinish;
        MustStart = o.MustStart;
        MustFinish = o.MustFinish;
        StartNoEarlier = o.StartNoEarlier;
        StartNoLater = o.StartNoLater;
        FinishNoEarlier = o.FinishNoEarlier;
        FinishNoLater = o.FinishNoLater;
    }
    const CTask* Source = nullptr;
    bool Leaf = true;
};

// A group row's sums while a pass runs, written back at the end.
struct TaskRowSums : TaskSums {
    explicit TaskRowSums(CTask& row) : Row(&row) {
        for (int b = 0; b < 4; ++b) {
            Blocks[b] = *TaskBlocks(row, b);
            Capacity[b].DayCapac = Blocks[b].DayCapac;
            Capacity[b].HourCapac = Blocks[b].HourCapac;
        }
        for (size_t k = 0; k < kTaskUserFields; ++k) {
            Number[k].Value = row.Number[k].Value;
            Number2[k].Value = row.Number2[k].Value;
        }
        CommCost = row.CommCost.Value;
        ActMoment = row.ActMoment;
        OverallStart = row.OverallStart;
        OverallFinish = row.OverallFinish;
        LateStart = row.LateStart;
        LateFinish = row.LateFinish;
        MustStart = row.MustStart;
        MustFinish = row.MustFinish;
        StartNoEarlier = row.StartNoEarlier;
        StartNoLater = row.StartNoLater;
        FinishNoEarlier = row.FinishNoEarlier;
        FinishNoLater = row.FinishNoLater;
    }

    // AddValuesBy for a group row, less the values derived from the sums.
    void Add(const TaskTerms& o, const SumRules& rules) {
        Added = true;
        CommCost = V0(CommCost) + o.CommCost;
        for (int b = 0; b < 4; ++b) {
            BASECALC& mine = Blocks[b];
            const BASECALC& theirs = o.Blocks[b];
            Capacity[b].Step(mine.Amount, mine.Dur);
            AddRawValues(mine, theirs);
            mine.Dur = CapSeconds(CapSeconds(mine.Dur) + theirs.Dur);
        }
        ActMoment = std::max(ActMoment, o.ActMoment);
        rules.Summed.AddNumbers(Number, Number2, o.Number, o.Number2);
        OverallStart = EarlierSet(OverallStart, o.OverallStart);
        OverallFinish = std::max(OverallFinish, o.OverallFinish);
        LateStart = EarlierSet(LateStart, o.LateStart);
        MustStart = EarlierSet(MustStart, o.MustStart);
        StartNoEarlier = EarlierSet(StartNoEarlier, o.StartNoEarlier);
        StartNoLater = EarlierSet(StartNoLater, o.StartNoLater);
        LateFinish = std::max(LateFinish, o.LateFinish);
        MustFinish = std::max(MustFinish, o.MustFinish);
        FinishNoEarlier = std::max(FinishNoEarlier, o.FinishNoEarlier);
        FinishNoLater = std::max(FinishNoLater, o.FinishNoLater);
        if (o.Leaf) {
            if (rules.PlanAmount) Blocks[0].Amount += o.Blocks[0].Amount;
            if (rules.ActAmount) Blocks[1].Amount += o.Blocks[1].Amount;
        }
        Blocks[2].Amount += o.Blocks[2].Amount;
        Blocks[3].Amount += o.Blocks[3].Amount;
        // The unit hours are taken here, before the assignments' hours.
        ActHour = Blocks[1].Hour;
        TgtHour = Blocks[3].Hour;
        if (!o.Leaf) AddSummedAssignmentHours(Blocks[0].Hour, Blocks[1].Hour, Blocks[3].Hour, *o.Source);
    }

    void WriteBack() {
        CTask& row = *Row;
        for (int b = 0; b < 4; ++b) {
            Capacity[b].Settle();
            Blocks[b].DayCapac = Capacity[b].DayCapac;
            Blocks[b].HourCapac = Capacity[b].HourCapac;
            *TaskBlocks(row, b) = Blocks[b];
        }
        for (size_t k = 0; k < kTaskUserFields; ++k) {
            row.Number[k].Value = Number[k].Value;
            row.Number2[k].Value = Number2[k].Value;
        }
        row.CommCost.Value = CommCost;
        row.ActMoment = ActMoment;
        row.OverallStart = OverallStart;
        row.OverallFinish = OverallFinish;
        row.LateStart = LateStart;
        row.LateFinish = LateFinish;
        row.MustStart = MustStart;
        row.MustFinish = MustFinish;
        row.StartNoEarlier = StartNoEarlier;
        row.StartNoLater = StartNoLater;
        row.FinishNoEarlier = FinishNoEarlier;
        row.FinishNoLater = FinishNoLater;
        // The unit hours as the last addition left them.
        if (Added) {
            auto unitHour = [](double hour, double amount) { return amount != 0 ? V0(hour / amount) : 0.0; };
            row.Act.UnitHour = unitHour(ActHour, row.Act.Amount);
            row.Rem.UnitHour = unitHour(row.Rem.Hour, row.Rem.Amount);
            row.Tgt.UnitHour = unitHour(TgtHour, row.Tgt.Amount);
            row.Effort.UnitHour = unitHour(row.Effort.Hour, row.Effort.Amount);
        }
    }

    CTask* Row;
    CapacityTrack Capacity[4];
    double ActHour = 0, TgtHour = 0;
    bool Added = false;
};

struct TaskPass {
    TaskPass(CProjRegArray& r, size_t index)
        : k(index),
          rows(RowIndex(r, [index](CBaseData* d) -> const std::wstring& { return static_cast<CTask*>(d)->Text[index]; })),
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

struct TaskElementTerms : TaskTerms {
    using Element = CTask;
};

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
        RunPasses<Pass, TaskElementTerms>(
            passes, doc, [](CProject& p) -> CBaseArray& { return p.Tasks; },
            [](CTask& t, size_t k) -> const std::wstring& { return t.Text[k]; });
    }
    for (size_t i = 0; i < plain.size(); ++i) {
        CProjRegArray& reg = *plain[i];
        const size_t k = static_cast<size_t>(plainIndex[i]);
        const SumRules rules(*static_cast<CTask*>(reg.GetAt(0)));
        const RowIndex rows(reg, [k](CBaseData* d) -> const std::wstring& { return static_cast<CTask*>(d)->Text[k]; });
        for (CBaseData* pd : doc.Projects()) {
            for (CBaseData* td : static_cast<CProject*>(pd)->Tasks) {
                auto* t = static_cast<CTask*>(td);
                const std::vector<int>* found = rows.Find(t->Text[k]);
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

// What an assignment adds into a register row, or a row's raw sums.
struct ResSums {
    BASECALC_RES Blocks[4];
    double Number[CRes::kUserFields] = {};
    TimeValue ActMoment = 0;
    TimeValue RegisterStart = 0, RegisterFinish = 0;
};

// The terms of one assignment, read once for every register.
struct ResTerms : ResSums {
    using Element = CRes;
    void Read(CRes& o) {
        for (int b = 0; b < 4; ++b) {
            Blocks[b] = *ResBlocks(o, b);
            Blocks[b].Amount = V0(Blocks[b].Amount);
        }
        for (int k = 0; k < CRes::kUserFields; ++k) Number[k] = V0(o.Number[k].Value);
        ActMoment = o.ActMoment;
        RegisterStart = o.GetStart();
        RegisterFinish = o.GetFinish();
    }
};

// A register row's sums while a pass runs: CRes::AddFrom less the unit
// hours and percentages, which follow once from the last sums.
struct ResRowSums : ResSums {
    explicit ResRowSums(CRes& row) : Row(&row), Register(row.IsRegister), Locked(row.IsUnitHourLocked()) {
        for (int b = 0; b < 4; ++b) Blocks[b] = *ResBlocks(row, b);
        for (int k = 0; k < CRes::kUserFields; ++k) Number[k] = row.Number[k].Value;
        ActMoment = row.ActMoment;
        RegisterStart = row.RegisterStart;
        RegisterFinish = row.RegisterFinish;
    }

    void Add(const ResTerms& o) {
        for (int b = 0; b < 4; ++b) Blocks[b].Add(o.Blocks[b]);
        if (o.ActMoment >= 1 && o.ActMoment > ActMoment) ActMoment = o.ActMoment;
        for (int k = 0; k < CRes::kUserFields; ++k) Number[k] = V0(Number[k]) + o.Number[k];
        if (!Register) return;
        Added = true;
        if (RegisterStart == 0 || RegisterStart > o.RegisterStart) RegisterStart = o.RegisterStart;
        if (RegisterFinish == 0 || RegisterFinish < o.RegisterFinish) RegisterFinish = o.RegisterFinish;
        for (int b = 0; b < 4; ++b) {
            BASECALC_RES& mine = Blocks[b];
            mine.Amount = V0(mine.Amount + o.Blocks[b].Amount);
            // The unit hour as the last addition with an amount left it.
            if (mine.Amount != 0) {
                UnitHourFrom[b][0] = mine.Hour;
                UnitHourFrom[b][1] = mine.Amount;
                HasUnitHour[b] = true;
            }
        }
    }

    void WriteBack() {
        CRes& row = *Row;
        for (int b = 0; b < 4; ++b) {
            if (Added && !Locked && HasUnitHour[b]) Blocks[b].UnitHour = V0(UnitHourFrom[b][0] / UnitHourFrom[b][1]);
            *ResBlocks(row, b) = Blocks[b];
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
