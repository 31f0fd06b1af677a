// Register collections: their rows, the row operations of the task-shaped
// registers and the sums of every register kind.
#include "model/Registers.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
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

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CProjRegArray, CHierArray)
LUMORA_IMPLEMENT_DYNCREATE(CRegArray, CProjRegArray)
LUMORA_IMPLEMENT_DYNCREATE(CResRegArray, CHierArray)
LUMORA_IMPLEMENT_DYNCREATE(CPlaceRegArray, CHierArray)

namespace {

// Rows by their register text; a value listed twice has two rows.
template <class Row>
using RowsByText = std::unordered_map<std::wstring_view, std::vector<Row*>>;

template <class Row, class TextOf>
RowsByText<Row> GroupRows(CBaseArray& reg, TextOf textOf) {
    RowsByText<Row> rows;
    rows.reserve(static_cast<size_t>(reg.GetSize()));
    for (CBaseData* d : reg) {
        auto* row = static_cast<Row*>(d);
        rows[std::wstring_view(textOf(*row))].push_back(row);
    }
    return rows;
}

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

namespace {

// Elements are taken in blocks small enough to stay in the cache while
// every register of the pass reads them.
constexpr int kElementBlock = 128;

struct TaskPass {
    TaskPass(CProjRegArray& r, size_t index)
        : k(index),
          rows(GroupRows<CTask>(r, [index](CTask& t) -> const std::wstring& { return t.Text[index]; })),
          // Every row of a register reads the same settings.
          rules(*static_cast<CTask*>(r.GetAt(0))) {}
    size_t k;
    RowsByText<CTask> rows;
    SumRules rules;
};

struct ResPass {
    ResPass(CResRegArray& r, int index)
        : k(index), rows(GroupRows<CRes>(r, [index](CRes& a) -> const std::wstring& { return a.Text[index]; })) {}
    int k;
    RowsByText<CRes> rows;
};

}  // namespace

void SumTaskRegisters(CProjRegArray* const* regs, int first, int count, CVexoDocBase& doc) {
    std::vector<TaskPass> passes;
    passes.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const int k = first + i;
        CProjRegArray* reg = regs[i];
        if (!reg || reg->IsEmpty() || k < 0 || k >= kTaskUserFields) continue;
        for (CBaseData* d : *reg) static_cast<CTask*>(d)->ClearSums();
        passes.emplace_back(*reg, static_cast<size_t>(k));
    }
    if (passes.empty()) return;
    for (CBaseData* pd : doc.Projects()) {
        CTaskArray& tasks = static_cast<CProject*>(pd)->Tasks;
        const int n = tasks.GetSize();
        for (int begin = 0; begin < n; begin += kElementBlock) {
            const int end = std::min(n, begin + kElementBlock);
            for (TaskPass& pass : passes) {
                for (int i = begin; i < end; ++i) {
                    auto* t = static_cast<CTask*>(tasks.GetAt(i));
                    auto it = pass.rows.find(std::wstring_view(t->Text[pass.k]));
                    if (it == pass.rows.end()) continue;
                    for (CTask* row : it->second) AddValuesBy(*row, *t, pass.rules);
                }
            }
        }
    }
}

void SumTaskRegister(CProjRegArray& reg, CVexoDocBase& doc, int k) {
    CProjRegArray* one = &reg;
    SumTaskRegisters(&one, k, 1, doc);
}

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
    for (CBaseData* pd : doc.Projects()) {
        CResArray& assignments = static_cast<CProject*>(pd)->Assignments;
        const int n = assignments.GetSize();
        for (int begin = 0; begin < n; begin += kElementBlock) {
            const int end = std::min(n, begin + kElementBlock);
            for (ResPass& pass : passes) {
                for (int i = begin; i < end; ++i) {
                    auto* a = static_cast<CRes*>(assignments.GetAt(i));
                    auto it = pass.rows.find(std::wstring_view(a->Text[pass.k]));
                    if (it == pass.rows.end()) continue;
                    for (CRes* row : it->second) row->AddFrom(*a);
                }
            }
        }
    }
}

void SumResRegister(CResRegArray& reg, CVexoDocBase& doc, int k) {
    CResRegArray* one = &reg;
    SumResRegisters(&one, k, 1, doc);
}

void SumPlaceRegister(CPlaceRegArray& reg, CVexoDocBase& doc, int k) {
    if (reg.IsEmpty() || k < 0) return;
    const size_t uk = static_cast<size_t>(k);
    for (CBaseData* d : reg) static_cast<CPlace*>(d)->ClearRegisterValues();
    auto rows = GroupRows<CPlace>(reg, [uk](CPlace& p) -> const std::wstring& { return p.Text[uk]; });
    doc.GetPlaceArray().ForEachInOutline([&](CBaseHier* h) {
        auto* place = static_cast<CPlace*>(h);
        if (uk >= place->Text.size()) return;
        auto it = rows.find(std::wstring_view(place->Text[uk]));
        if (it == rows.end()) return;
        for (CPlace* row : it->second) row->AddChildValues(place);
    });
}

}  // namespace lumora
