#include "model/records/BaseHier.h"

#include <algorithm>
#include <unordered_set>

#include "model/records/DurUnit.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/records/RecordDocument.h"
#include "model/core/Globals.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/core/Values.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CBaseHier, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(CHierArray, CBaseArray)

namespace {

CBaseHier* AsHier(CBaseData* d) { return dynamic_cast<CBaseHier*>(d); }

// The children of item in sibling order.
void CollectChildren(const CBaseHier* item, std::vector<CBaseHier*>& out) {
    out.clear();
    for (CBaseHier* c = item->HasChildren() ? item->FirstChild : nullptr; c; c = c->NextSibling()) {
        out.push_back(c);
        if (out.size() > (1u << 30)) break;  // a cycle in damaged links
    }
}

// Relinks the children of parent in the given order.
void Relink(CBaseHier* parent, const std::vector<CBaseHier*>& order) {
    parent->FirstChild = order.empty() ? nullptr : order.front();
    for (size_t k = 0; k < order.size(); ++k) order[k]->Next = k + 1 < order.size() ? order[k + 1] : nullptr;
}

// The items of the subtree below root (root excluded) that have children, in
// pre-order.
void CollectParents(CBaseHier* root, std::vector<CBaseHier*>& out) {
    out.clear();
    if (!root->HasChildren()) return;
    out.push_back(root);
    for (size_t k = 0; k < out.size(); ++k) {
        for (CBaseHier* c = out[k]->FirstChild; c; c = c->NextSibling()) {
            if (c->HasChildren()) out.push_back(c);
        }
    }
}

// The per-field switch of the root decides once it is set (0 off, above 0
// on); unset, the field's flag bit does.
bool IsSwitchOn(CBaseArray* a, int field) {
    if (!a) return false;
    const int s = a->GetMasterFieldSetting(field);
    if (s >= 0) return s > 0;
    if (a->FieldFlags.empty()) return false;
    return (*a->GetFieldBits(field) & FieldBit::Switch) != 0;
}

// Seconds per unit of a duration total (the summary rows' own table).
int64_t SummaryUnitSeconds(int unit) {
    switch (unit) {
        case DurUnit::Second: return 1;
        case DurUnit::Minute: return 60;
        case DurUnit::Hour: return 3600;
        case DurUnit::Week: return 144000;
        case DurUnit::Month: return 619200;
        case DurUnit::Year: return 6811200;
        default: return 28800;
    }
}

}  // namespace

// --- CBaseHier: slots ---

double CBaseHier::GetMatchingValue(int, int, int valueField, const std::wstring&) { return GetFieldValue(valueField); }

double CBaseHier::GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int, int) {
    double total = 0.0;
    if (HasChildren() && IsSwitchOn(GetMasterArray(), field)) {
        // Children with switched fields total their own children in turn.
        std::vector<CBaseHier*> children;
        CollectChildren(this, children);
        for (CBaseHier* c : children) {
            double v = 0.0;
            total += c->GetValueInPeriod(field, v, from, to, context, 0, -1);
        }
    } else if (from == 0 && to == 0) {
        total = GetFieldValue(field);
    } else {
        const TimeValue start = GetStart();
        const TimeValue finish = GetFinish();
        if (start <= to && finish >= from) {
            const TimeValue a = std::max(start, from);
            const TimeValue b = std::min(finish, to);
            CCalendarRecord* cal = GetCalendarRecord();
            const int64_t work = cal ? cal->WorkTimeBetween(a, b) : b - a;
            if (work != 0) total = GetFieldValue(field) * GetDuration().Ratio(work);
        }
    }
    out = total;
    return total;
}

double CBaseHier::GetAssignedValueInPeriod(int, double& out, TimeValue, TimeValue, CObject*) {
    out = 0.0;
    return 0.0;
}

std::wstring& CBaseHier::GetSubtreeText(std::wstring& text, int field) {
    if (!HasChildren()) {
        GetFieldText(field, text);
        return text;
    }
    // Pre-order over the descendants only.
    std::vector<CBaseHier*> stack;
    for (CBaseHier* c = FirstChild; c; c = c->NextSibling()) stack.push_back(c);
    std::reverse(stack.begin(), stack.end());
    std::wstring part;
    std::vector<CBaseHier*> kids;
    while (!stack.empty()) {
        CBaseHier* h = stack.back();
        stack.pop_back();
        part.clear();
        h->GetFieldText(field, part);
        if (!part.empty()) {
            if (!text.empty()) text += L';';
            text += part;
        }
        CollectChildren(h, kids);
        for (size_t k = kids.size(); k-- > 0;) stack.push_back(kids[k]);
    }
    return text;
}

bool CBaseHier::IsAncestorOf(const CBaseHier* item) const { return item && item->IsWithin(this); }

// --- CBaseHier: operations ---

CBaseHier* CBaseHier::GetLastChild() const {
    CBaseHier* last = nullptr;
    for (CBaseHier* c = HasChildren() ? FirstChild : nullptr; c; c = c->NextSibling()) last = c;
    return last;
}

CBaseHier* CBaseHier::GetNextInOutline() const {
    if (HasChildren()) return FirstChild;
    for (const CBaseHier* h = this; h; h = h->Parent == h ? nullptr : h->Parent) {
        if (CBaseHier* n = h->NextSibling()) return n;
    }
    return nullptr;
}

int CBaseHier::GetChildren(CBaseDataList& out) const {
    for (CBaseHier* c = HasChildren() ? FirstChild : nullptr; c && c->Parent == this; c = c->NextSibling()) out.Append(c);
    return out.GetSize();
}

bool CBaseHier::IsWithin(const CBaseHier* ancestor) const {
    if (!ancestor) return false;
    const CBaseHier* h = this;
    // A damaged parent chain that loops ends the walk.
    const int cap = pArray ? pArray->GetSize() + 1 : (1 << 30);
    for (int steps = 0; h && steps <= cap; ++steps) {
        if (h == ancestor) return true;
        if (h->Parent == h) break;
        h = h->Parent;
    }
    return false;
}

namespace {
void RenumberAfterReorder(CBaseHier* item) {
    auto* own = dynamic_cast<CHierArray*>(item->pArray);
    auto* master = dynamic_cast<CHierArray*>(item->GetMasterArray());
    if (own) own->RenumberOutline();
    if (master && master != own) master->RenumberOutline();
}
}  // namespace

void CBaseHier::SortChildrenByStart() {
    if (!HasChildren()) return;
    std::vector<CBaseHier*> parents, kids;
    std::vector<std::pair<TimeValue, CBaseHier*>> keyed;
    CollectParents(this, parents);
    for (CBaseHier* p : parents) {
        CollectChildren(p, kids);
        keyed.clear();
        for (CBaseHier* c : kids) {
            TimeValue key = 0;
            keyed.emplace_back(c->GetSortStart(key), c);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t k = 0; k < keyed.size(); ++k) kids[k] = keyed[k].second;
        Relink(p, kids);
    }
    RenumberAfterReorder(this);
}

void CBaseHier::ReverseChildren() {
    if (!HasChildren()) return;
    std::vector<CBaseHier*> parents, kids;
    CollectParents(this, parents);
    for (CBaseHier* p : parents) {
        CollectChildren(p, kids);
        std::reverse(kids.begin(), kids.end());
        Relink(p, kids);
    }
    RenumberAfterReorder(this);
}

CBaseArray* CBaseHier::GetMasterArray() { return GetFieldArray(); }

double CBaseHier::SumChildren(int field, bool& anyNonZero, std::wstring& text, bool joinTexts, bool ownValueWhenZero,
                              int matchField) {
    // One frame per item whose children are being totalled; a child's result
    // returns to its parent's frame, as a call would.
    struct Frame {
        CBaseHier* item;
        CBaseHier* nextChild;
        std::wstring key;
        std::wstring text;
        double total;
    };
    struct Result {
        double value;
        std::wstring text;
    };

    // Starts one item: answers true when the item has a result at once
    // (percentage fields and leaves); otherwise opens its frame of children.
    auto enter = [&](CBaseHier* h, Result& r, Frame& f) -> bool {
        r.text.clear();
        CBaseArray* master = h->GetMasterArray();
        const CFieldDefBits bits = master && !master->FieldFlags.empty() ? *master->GetFieldBits(field) : 0;
        if (bits & FieldBit::Percentage) {
            const int decimals = master ? master->GetFieldDecimals(field) : 0;
            CNumber(h->GetPercentValue(field) * 100.0).Format(r.text, decimals);
            r.value = 0.0;
            return true;
        }
        if (!h->HasChildren()) {
            r.value = h->GetFieldValue(field);
            return true;
        }
        f.item = h;
        f.nextChild = h->FirstChild;
        f.key.clear();
        if (matchField >= 0) h->GetFieldText(matchField, f.key);
        f.text.clear();
        f.total = 0.0;
        return false;
    };

    // A frame whose children are all summed gives its total and text.
    auto finish = [&](Frame& f, Result& r) {
        r.value = f.total;
        r.text = std::move(f.text);
        if (joinTexts) return;
        CBaseHier* h = f.item;
        CBaseArray* master = h->GetMasterArray();
        const CFieldDefBits bits = master && !master->FieldFlags.empty() ? *master->GetFieldBits(field) : 0;
        const int decimals = master ? master->GetFieldDecimals(field) : 0;
        if (bits & FieldBit::Currency) {
            CRecordDocument* doc = RecordOf(h->GetDoc());
            const std::wstring symbol = doc && !doc->CurrencyText.empty() ? doc->CurrencyText : CurrencySymbol;
            CCurrency(f.total).Format(r.text, decimals, &symbol);
        } else if (bits & FieldBit::Duration) {
            const int unit = h->GetDurationUnit();
            const double seconds = f.total * static_cast<double>(SummaryUnitSeconds(unit));
            CPeriod p(seconds > 288000000.0 ? 0.0 : seconds);
            p.Format(r.text, decimals, unit, h->GetCalendarRecord());
        } else {
            CNumber(f.total).Format(r.text, decimals);
        }
    };

    std::vector<Frame> stack;
    Result result;
    Frame first;
    if (enter(this, result, first)) {
        text = result.text;
        return result.value;
    }
    stack.push_back(std::move(first));
    const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 1 : (1u << 30);
    while (true) {
        Frame& f = stack.back();
        CBaseHier* child = f.nextChild;
        if (!child || stack.size() > cap) {
            finish(f, result);
            stack.pop_back();
            if (stack.empty()) break;
            // The parent takes the finished child's total.
            Frame& parent = stack.back();
            CBaseHier* done = parent.nextChild;
            parent.nextChild = done->NextSibling();
            double v = result.value;
            if (v != 0.0) anyNonZero = true;
            if (ownValueWhenZero && v == 0.0) v = done->GetFieldValue(field);
            parent.total += v;
            if (joinTexts && !result.text.empty()) {
                if (!parent.text.empty()) parent.text += L'+';
                parent.text += result.text;
            }
            continue;
        }
        if (matchField >= 0) {
            std::wstring childKey;
            child->GetFieldText(matchField, childKey);
            if (!EqualsNoCase(childKey, f.key)) {
                f.nextChild = child->NextSibling();
                continue;
            }
        }
        Frame next;
        if (enter(child, result, next)) {
            f.nextChild = child->NextSibling();
            double v = result.value;
            if (v != 0.0) anyNonZero = true;
            if (ownValueWhenZero && v == 0.0) v = child->GetFieldValue(field);
            f.total += v;
            if (joinTexts && !result.text.empty()) {
                if (!f.text.empty()) f.text += L'+';
                f.text += result.text;
            }
            continue;
        }
        stack.push_back(std::move(next));
    }
    text = result.text;
    return result.value;
}

namespace {

// Source fields may point at the parent's or the top item's field of the
// same number; a bounded depth ends such chains.
thread_local int s_commonFieldDepth = 0;
constexpr int kMaxCommonFieldDepth = 16;

struct DepthGuard {
    DepthGuard() { ++s_commonFieldDepth; }
    ~DepthGuard() { --s_commonFieldDepth; }
};

// The roll-up switch of a field: the per-field setting when it is set, else
// the flag bit; percentages are never totalled.
bool IsRolledUp(CBaseArray* a, int field) {
    if (!a || a->FieldFlags.empty()) return false;
    const CFieldDefBits bits = *a->GetFieldBits(field);
    if (bits & FieldBit::Percentage) return false;
    const int s = a->GetMasterFieldSetting(field);
    if (s >= 0) return s > 0;
    return (bits & FieldBit::Switch) != 0;
}

// The item and field that a source field names; false when it names none.
bool ResolveSource(CBaseHier* item, int source, CBaseHier*& target, int& field) {
    if (source > 6000) {
        target = item;
        const int cap = item->pArray ? item->pArray->GetSize() + 1 : (1 << 30);
        for (int steps = 0; target->Parent && target->Parent != target && steps < cap; ++steps) target = target->Parent;
        field = source - 6000;
        return true;
    }
    if (source > 5000) {
        if (!item->Parent || item->Parent == item) return false;
        target = item->Parent;
        field = source - 5000;
        return true;
    }
    target = item;
    field = source;
    return true;
}

}  // namespace

bool CBaseHier::CommonFieldText(int field, std::wstring& text) {
    if (s_commonFieldDepth >= kMaxCommonFieldDepth) return false;
    DepthGuard guard;
    CBaseArray* a = GetMasterArray();
    if (!a) return false;
    if (HasChildren() && IsRolledUp(a, field)) {
        bool any = false;
        SumChildren(field, any, text, false, false, -1);
        return true;
    }
    if (ExchangeTextMode()) return false;
    const int source = a->GetOrderIndex(field);
    if (source < 0) return false;
    if (HasChildren() && a->GetMasterFieldSetting(field) > 0) {
        bool any = false;
        SumChildren(field, any, text, false, false, -1);
        return true;
    }
    CBaseHier* target = nullptr;
    int n = 0;
    if (!ResolveSource(this, source, target, n) || (target == this && n == field)) return false;
    CBaseArray* ta = target->GetMasterArray();
    const bool isText = ta && !ta->FieldFlags.empty() && (*ta->GetFieldBits(n) & FieldBit::Text) != 0;
    if (isText) {
        text.clear();
        target->GetFieldText(n, text);
    } else {
        CNumber(target->GetFieldValue(n)).Format(text, std::min(a->GetFieldDecimals(field), 16));
    }
    return true;
}

bool CBaseHier::CommonFieldValue(int field, double& value) {
    if (s_commonFieldDepth >= kMaxCommonFieldDepth) return false;
    DepthGuard guard;
    CBaseArray* a = GetMasterArray();
    if (!a) return false;
    if (!ExchangeTextMode()) {
        const int source = a->GetOrderIndex(field);
        if (source >= 0) {
            std::wstring text;
            if (HasChildren() && a->GetMasterFieldSetting(field) > 0) {
                bool any = false;
                value = SumChildren(field, any, text, false, false, -1);
                return true;
            }
            CBaseHier* target = nullptr;
            int n = 0;
            if (ResolveSource(this, source, target, n) && !(target == this && n == field)) {
                value = target->GetFieldValue(n);
                return true;
            }
        }
    }
    if (HasChildren() && IsRolledUp(a, field)) {
        bool any = false;
        std::wstring text;
        value = SumChildren(field, any, text, false, false, -1);
        return true;
    }
    return false;
}

// --- CHierArray ---

void CHierArray::RaiseLevels(int level) {
    if (level > MaxLevel) MaxLevel = level;
    if (GetTypeCode() != DataType::Task) return;
    if (CProjectRecord* project = RecordOf(Project); project && level > project->MaxOutlineLevel) project->MaxOutlineLevel = level;
}

void CHierArray::ResetLevels() {
    if (Project) RecordOf(Project)->MaxOutlineLevel = 0;
    MaxLevel = 0;
}

int CHierArray::AddKeepingTail(CBaseHier* item) {
    // Adding an element does not change which item ends the outline.
    const uint64_t before = m_membershipVersion.load(std::memory_order_relaxed);
    const int index = CBaseArray::Add(item);
    if (m_tail && m_tailVersion == before) m_tailVersion = m_membershipVersion.load(std::memory_order_relaxed);
    return index;
}

const CBaseHier* CHierArray::LastRootOfTail() const {
    const CBaseHier* root = nullptr;
    return KeptTail(&root) ? root : nullptr;
}

void CHierArray::NoteTail(CBaseHier* item) {
    m_tail = item;
    ++m_outlineVersion;
    m_tailVersion = m_membershipVersion.load(std::memory_order_relaxed);
}

const CBaseHier* CHierArray::KeptTail(const CBaseHier** root) const {
    // The remembered tail is used while no element has left or entered the
    // array since, and while it still ends the outline: a leaf whose
    // ancestors have no next sibling, under a root.
    if (!FirstRoot || !m_tail || m_tailVersion != m_membershipVersion.load(std::memory_order_relaxed) || m_tail->HasChildren())
        return nullptr;
    const CBaseHier* h = m_tail;
    const int cap = GetSize() + 1;
    for (int steps = 0; h; ++steps) {
        if (h->NextSibling() || steps > cap || h->Parent == h) return nullptr;
        if (!h->Parent) break;
        h = h->Parent;
    }
    if (!h) return nullptr;
    *root = h;
    return m_tail;
}

CBaseHier* CHierArray::GetLastInOutline() const {
    if (!FirstRoot) return nullptr;
    const CBaseHier* root = nullptr;
    if (KeptTail(&root)) return m_tail;
    CBaseHier* last = GetLastRoot();
    const int cap = GetSize() + 1;
    for (int steps = 0; last && last->HasChildren() && steps <= cap; ++steps) last = last->GetLastChild();
    return last;
}

CBaseHier* CHierArray::GetLastRoot() const {
    // The root above the remembered tail ends the roots: appending many
    // roots one after the other asks for it each time.
    const CBaseHier* root = nullptr;
    if (KeptTail(&root)) return const_cast<CBaseHier*>(root);
    CBaseHier* last = nullptr;
    const int cap = GetSize() + 1;
    int steps = 0;
    for (CBaseHier* h = FirstRoot; h && steps <= cap; h = h->NextSibling(), ++steps) last = h;
    return last;
}

CBaseHier* CHierArray::ListHead(const CBaseHier* item) const {
    if (item->Parent) return item->Parent->HasChildren() ? item->Parent->FirstChild : nullptr;
    return FirstRoot;
}

CBaseHier* CHierArray::FindLinkTo(const CBaseHier* item, bool parentsToo) const {
    CBaseHier* found = nullptr;
    const int cap = GetSize() + 1;
    int steps = 0;
    for (CBaseHier* h = FirstRoot; h && steps <= cap; h = h->GetNextInOutline(), ++steps) {
        if (h->Next == item && h != item) return h;
        if (parentsToo && h->FirstChild == item) return h;
    }
    return found;
}

CBaseHier* CHierArray::FindPrevious(const CBaseHier* item) const {
    if (!item) return nullptr;
    // The predecessor lies in the item's own sibling list; the whole outline
    // is searched only when the links disagree with it.
    CBaseHier* head = ListHead(item);
    if (head == item) return nullptr;
    const int cap = GetSize() + 1;
    int steps = 0;
    for (CBaseHier* h = head; h && steps <= cap; h = h->NextSibling(), ++steps) {
        if (h->Next == item) return h;
    }
    return FindLinkTo(item, false);
}

CBaseHier* CHierArray::FindPreviousRoot(const CBaseHier* item) const {
    if (!item) return nullptr;
    const int cap = GetSize() + 1;
    int steps = 0;
    for (CBaseHier* h = FirstRoot; h && steps <= cap; h = h->NextSibling(), ++steps) {
        if (h->Next == item && h != item) return h;
    }
    return nullptr;
}

void CHierArray::RenumberOutline(CBaseHier* first, const std::wstring& prefix, int level) {
    // Reorderings made by the items themselves end here.
    ++m_outlineVersion;
    struct Frame {
        CBaseHier* next;
        std::wstring prefix;
        int level;
        int k;
    };
    CBaseHier* start = first ? first : FirstRoot.get();
    std::vector<Frame> stack;
    stack.push_back({start, prefix, level, 0});
    RaiseLevels(level);
    const size_t cap = static_cast<size_t>(GetSize()) + 1;
    size_t visited = 0;
    while (!stack.empty()) {
        Frame& f = stack.back();
        CBaseHier* item = f.next;
        if (!item || visited > cap) {
            stack.pop_back();
            continue;
        }
        ++visited;
        f.next = item->NextSibling();
        ++f.k;
        item->Level = f.level;
        item->SiblingIndex = f.k - 1;
        item->OutlineNumber = f.prefix;
        AppendIntegerText(f.k, item->OutlineNumber);
        if (item->HasChildren()) {
            const int childLevel = f.level + 1;
            RaiseLevels(childLevel);
            stack.push_back({item->FirstChild, item->OutlineNumber + L".", childLevel, 0});
        }
    }
}

int CHierArray::Add(CBaseData* element) {
    CBaseHier* item = AsHier(element);
    if (!item) return CBaseArray::Add(element);
    Insert(item, nullptr, nullptr, false);
    return item->Index;
}

int CHierArray::RemoveAll() {
    FirstRoot = nullptr;
    ForgetTail();
    return CBaseArray::RemoveAll();
}

CBaseHier* CHierArray::Insert(CBaseHier* item, CBaseHier* before, CBaseHier* after, bool recordUndo) {
    if (!item) return nullptr;
    CEditCommit commit(recordUndo ? RecordOf(GetReachableDoc()) : nullptr);
    commit.Collection(this);
    const int index = AddKeepingTail(item);
    OutlineChanged = true;
    item->pArray = this;
    item->Index = index;
    LinkInserted(item, before, after);
    ApplyDefaults(item);
    commit.Push(544);
    return item;
}

void CHierArray::LinkInserted(CBaseHier* item, CBaseHier* before, CBaseHier* after) {
    ++m_outlineVersion;
    // The tail remembered before the item is linked.
    const CBaseHier* kept = m_tail && m_tailVersion == m_membershipVersion.load(std::memory_order_relaxed) ? m_tail : nullptr;
    if (before == item) before = nullptr;
    if (after == item) after = nullptr;
    if (before) {
        CBaseHier* head = ListHead(before);
        CBaseHier* prev = FindPrevious(before);
        if (prev) {
            prev->Next = item;
            item->Parent = prev->Parent;
            item->Next = before;
            ForgetTail();
            return;
        }
        if (head == before) {
            item->Parent = before->Parent;
            if (item->Parent) item->Parent->FirstChild = item;
            else FirstRoot = item;
            item->Next = before;
            ForgetTail();
            return;
        }
        // `before` is not in the outline: the item goes to the end instead
        // of being linked to an item nobody reaches.
        item->Parent = nullptr;
    } else if (after) {
        // Behind the tail, or behind the last root, the new leaf ends the
        // outline: appends keep the tail.
        const bool ends = kept && !after->NextSibling() && (after == kept || (!after->Parent && LastRootOfTail() == after));
        item->Next = after->NextSibling();
        after->Next = item;
        item->Parent = after->Parent;
        if (ends && !item->HasChildren()) NoteTail(item);
        else ForgetTail();
        return;
    }
    item->Next = nullptr;
    if (item->Parent) {
        CBaseHier* parent = item->Parent;
        // So does the last child of the tail, of its parent or of the last root.
        const bool ends = kept && (parent == kept || parent == kept->Parent ||
                                   (!parent->Parent && !parent->NextSibling() && LastRootOfTail() == parent));
        if (CBaseHier* last = parent->GetLastChild()) last->Next = item;
        else parent->FirstChild = item;
        if (ends && !item->HasChildren()) NoteTail(item);
        else ForgetTail();
        return;
    }
    CBaseHier* last = GetLastInOutline();
    if (last) {
        item->Parent = last->Parent;
        last->Next = item;
    } else {
        FirstRoot = item;
    }
    if (!item->HasChildren()) NoteTail(item);
    else ForgetTail();
}

bool CHierArray::AppendRoot(CBaseHier* item) {
    if (!item) return false;
    CBaseHier* lastRoot = nullptr;
    // The remembered tail leads to the last root without walking the roots.
    if (CBaseHier* tail = GetLastInOutline()) {
        lastRoot = tail;
        while (lastRoot->Parent) lastRoot = lastRoot->Parent;
    }
    return AppendRoot(item, lastRoot);
}

bool CHierArray::AppendRoot(CBaseHier* item, CBaseHier* lastRoot) {
    if (!item) return false;
    const int index = AddKeepingTail(item);
    OutlineChanged = true;
    item->pArray = this;
    item->Index = index;
    item->Parent = nullptr;
    item->Next = nullptr;
    if (lastRoot) lastRoot->Next = item;
    else FirstRoot = item;
    if (!item->HasChildren()) NoteTail(item);
    else ForgetTail();
    return true;
}

void CHierArray::LinkAt(CBaseHier* parent, CBaseHier* item, CBaseHier* before) {
    ++m_outlineVersion;
    if (!item) return;
    OutlineChanged = true;
    ForgetTail();
    CBaseHier* head = parent ? (parent->HasChildren() ? parent->FirstChild : nullptr) : FirstRoot.get();
    if (before && before == head) {
        if (parent) parent->FirstChild = item;
        else FirstRoot = item;
    } else {
        CBaseHier* prev = nullptr;
        const int cap = GetSize() + 1;
        int steps = 0;
        for (CBaseHier* h = head; h && steps <= cap; h = h->NextSibling(), ++steps) {
            if (before ? h->Next == before : h->NextSibling() == nullptr) {
                prev = h;
                break;
            }
        }
        if (before && !prev) {
            // `before` is not in that list: append instead of losing the item.
            before = nullptr;
            steps = 0;
            for (CBaseHier* h = head; h && steps <= cap; h = h->NextSibling(), ++steps) prev = h;
        }
        if (prev) prev->Next = item;
        else if (parent) parent->FirstChild = item;
        else FirstRoot = item;
    }
    item->Parent = parent;
    item->Next = before;
    item->Level = parent ? parent->Level + 1 : 0;
}

void CHierArray::RemoveFromOutline(CBaseHier* item) {
    ++m_outlineVersion;
    if (!item) return;
    OutlineChanged = true;
    ForgetTail();
    if (item == FirstRoot) {
        FirstRoot = item->NextSibling();
        item->Next = nullptr;
        return;
    }
    if (item->Parent && item->Parent->FirstChild == item) {
        item->Parent->FirstChild = item->NextSibling();
        item->Next = nullptr;
        return;
    }
    CBaseHier* link = FindPrevious(item);
    if (!link) link = FindLinkTo(item, true);
    if (!link) return;
    if (link->Next == item) link->Next = item->NextSibling();
    else link->FirstChild = item->NextSibling();
    item->Next = nullptr;
}

void CHierArray::RemoveItem(CBaseHier* item, bool recordUndo) {
    if (!item) return;
    CEditCommit commit(recordUndo ? RecordOf(GetReachableDoc()) : nullptr);
    commit.Collection(this);
    CBaseHier* prev = FindPrevious(item);
    OutlineChanged = true;
    ForgetTail();
    if (item->Parent && item->Parent->FirstChild == item) item->Parent->FirstChild = item->NextSibling();
    else if (prev) prev->Next = item->NextSibling();
    if (item == FirstRoot) FirstRoot = item->NextSibling();
    DeleteSubtree(item);
    commit.Push(484);
}

std::unordered_set<const CBaseData*> CHierArray::SubtreeOf(CBaseHier* item) const {
    std::unordered_set<const CBaseData*> out;
    if (!item) return out;
    out.insert(item);
    const size_t cap = static_cast<size_t>(GetSize()) + 1;
    std::vector<CBaseHier*> pending{item};
    for (size_t k = 0; k < pending.size() && k <= cap; ++k) {
        for (CBaseHier* c = pending[k]->HasChildren() ? pending[k]->FirstChild : nullptr; c; c = c->NextSibling()) {
            out.insert(c);
            pending.push_back(c);
        }
    }
    return out;
}

void CHierArray::DeleteSubtree(CBaseHier* item) {
    if (!item) return;
    ForgetTail();
    // Post-order: the subtree of each child before the child's parent, in
    // sibling order.
    std::vector<CBaseHier*> order;
    struct Frame {
        CBaseHier* item;
        CBaseHier* next;
    };
    std::vector<Frame> stack;
    stack.push_back({item, item->HasChildren() ? item->FirstChild : nullptr});
    const size_t cap = static_cast<size_t>(GetSize()) + 1;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next && order.size() + stack.size() <= cap) {
            CBaseHier* c = f.next;
            f.next = c->NextSibling();
            stack.push_back({c, c->HasChildren() ? c->FirstChild : nullptr});
        } else {
            order.push_back(f.item);
            stack.pop_back();
        }
    }
    // One pass over the array removes the first occurrence of each.
    std::unordered_set<const CBaseData*> pending(order.begin(), order.end());
    size_t out = 0;
    bool removed = false;
    for (size_t k = 0; k < m_items.size(); ++k) {
        CBaseData* d = m_items[k];
        auto it = pending.find(d);
        if (it != pending.end()) {
            pending.erase(it);
            removed = true;
            continue;
        }
        m_items[out++] = d;
    }
    if (removed) {
        m_items.resize(out);
        ++m_membershipVersion;
    }
    for (CBaseHier* h : order) delete h;
}

void CHierArray::RemoveAllItems(bool update) {
    OutlineChanged = true;
    FirstRoot = nullptr;
    ForgetTail();
    CRecordDocument* doc = RecordOf(GetReachableDoc());
    if (update && doc) doc->RecalcTaskPools(nullptr);
    CBaseArray::RemoveAll();
}

void CHierArray::SerializeCollapsed(CVexoArchive& ar) {
    for (CBaseData* d : m_items) {
        CBaseHier* h = AsHier(d);
        if (ar.IsStoring()) {
            ar << static_cast<uint8_t>(h && h->IsCollapsed ? 1 : 0);
        } else {
            uint8_t b = 0;
            ar >> b;
            if (h && b != 0) h->IsCollapsed = true;
        }
    }
}

bool CHierArray::AreSiblings(const CBaseHier* a, const CBaseHier* b) const { return a && b && a->Parent == b->Parent; }

bool CHierArray::SetParent(CBaseHier* parent, CBaseHier* item, bool renumber) {
    ++m_outlineVersion;
    if (!parent || !item || parent == item || item->Parent == parent) return false;
    // Only the row directly below its new parent can be indented under it;
    // anything else would drop the siblings in between from the outline.
    if (parent->NextSibling() != item) return false;
    OutlineChanged = true;
    ForgetTail();
    CBaseHier* rest = item->NextSibling();
    if (CBaseHier* last = parent->GetLastChild()) last->Next = item;
    else parent->FirstChild = item;
    parent->Next = rest;
    item->Parent = parent;
    item->Next = nullptr;
    item->Level = parent->Level + 1;
    ResetLevels();
    if (renumber) RenumberOutline();
    return true;
}

void CHierArray::Outdent(CBaseHier* item) {
    ++m_outlineVersion;
    if (!item) return;
    OutlineChanged = true;
    ForgetTail();
    if (CBaseHier* p = item->Parent) {
        CBaseHier* n = p->NextSibling();
        if (p->FirstChild == item) {
            p->FirstChild = nullptr;
        } else if (CBaseHier* prev = FindPrevious(item)) {
            prev->Next = nullptr;
        }
        CBaseHier* following = item->NextSibling();
        item->Parent = p->Parent;
        p->Next = item;
        for (CBaseHier* c = item->HasChildren() ? item->FirstChild : nullptr; c; c = c->NextSibling()) --c->Level;
        if (following) {
            if (CBaseHier* last = item->GetLastChild()) last->Next = following;
            else item->FirstChild = following;
            const int cap = GetSize() + 1;
            int steps = 0;
            for (CBaseHier* s = following; s && steps <= cap; s = s->NextSibling(), ++steps) s->Parent = item;
        }
        --item->Level;
        item->Next = n;
    } else if (!item->HasChildren() && item->NextSibling()) {
        CBaseHier* following = item->NextSibling();
        const int cap = GetSize() + 1;
        int steps = 0;
        for (CBaseHier* s = following; s && steps <= cap; s = s->NextSibling(), ++steps) s->Parent = item;
        item->FirstChild = following;
        item->Next = nullptr;
        --item->Level;
    }
    ResetLevels();
    RenumberOutline();
}

CBaseHier* CHierArray::SwapOrMoveBefore(CBaseHier* item, CBaseHier* target) {
    ++m_outlineVersion;
    if (!item || item == target) return item;
    // Moving an item before one of its own descendants would make a cycle.
    if (target && item->IsAncestorOf(target)) return item;
    OutlineChanged = true;
    ForgetTail();
    auto exchange = [this](CBaseHier* first, CBaseHier* second) {
        // first.Next is second: second takes first's place.
        CBaseHier* prev = FindPrevious(first);
        CBaseHier* after = second->NextSibling();
        if (prev) prev->Next = second;
        else if (first->Parent && first->Parent->FirstChild == first) first->Parent->FirstChild = second;
        if (FirstRoot == first) FirstRoot = second;
        second->Next = first;
        first->Next = after;
    };
    if (target && item->Next == target) {
        exchange(item, target);
    } else if (target && target->Next == item) {
        exchange(target, item);
    } else {
        RemoveFromOutline(item);
        LinkAt(target ? target->Parent : item->Parent, item, target);
    }
    return item;
}

bool CHierArray::RebuildFromOutlineNumbers() {
    ++m_outlineVersion;
    const int type = GetTypeCode();
    if (type == DataType::None || type == DataType::Assignment || type == DataType::Link) return false;
    RebuildIdIndex();
    ForgetTail();
    if (IsEmpty()) {
        FirstRoot = nullptr;
        return true;
    }
    OutlineChanged = true;
    MaxLevel = 0;

    constexpr int kParts = 10;
    struct Record {
        CBaseHier* item;
        int32_t n[kParts];
        int depth;  // leading non-zero numbers
    };
    std::vector<Record> records;
    records.reserve(m_items.size());
    const int64_t count = GetSize();
    for (size_t i = 0; i < m_items.size(); ++i) {
        CBaseHier* h = AsHier(m_items[i]);
        if (!h) continue;
        // Hidden elements stay out of the outline, with no stale links.
        h->Next = h->FirstChild = h->Parent = nullptr;
        if (h->Hidden) continue;
        std::wstring& number = h->OutlineNumber;
        number.erase(std::remove_if(number.begin(), number.end(), [](wchar_t c) { return c == L'-' || c == L' '; }),
                     number.end());
        Record r{h, {}, 0};
        if (!number.empty()) {
            int part = 0;
            int dots = 0;
            size_t start = 0;
            for (size_t k = 0; k <= number.size(); ++k) {
                if (k < number.size() && number[k] != L'.') continue;
                if (k < number.size()) ++dots;
                if (part < kParts) {
                    long long v = LeadingInteger(std::wstring_view(number).substr(start, k - start));
                    // A part beyond 32 bits reads as the largest number.
                    r.n[part] = static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
                }
                ++part;
                start = k + 1;
            }
            if (dots > MaxLevel) MaxLevel = dots;
        } else {
            const int fill = std::clamp(h->Level + 1, 1, kParts);
            const int64_t v = 99999999 - count + static_cast<int64_t>(i);
            for (int k = 0; k < fill; ++k) r.n[k] = static_cast<int32_t>(v);
        }
        while (r.depth < kParts && r.n[r.depth] != 0) ++r.depth;
        records.push_back(r);
    }
    auto before = [](const Record& a, const Record& b) {
        for (int k = 0; k < kParts; ++k) {
            if (a.n[k] != b.n[k]) return a.n[k] < b.n[k];
        }
        return false;
    };
    // A list read from a file is usually in outline order already.
    if (!std::is_sorted(records.begin(), records.end(), before)) std::stable_sort(records.begin(), records.end(), before);
    if (records.empty()) {
        FirstRoot = nullptr;
        return true;
    }

    // The position of the latest record of each depth; a record closes the
    // lists of every deeper depth.
    constexpr size_t kNone = SIZE_MAX;
    size_t latest[kParts + 1];
    std::fill(std::begin(latest), std::end(latest), kNone);
    auto place = [&latest](int depth, size_t k) {
        latest[depth] = k;
        for (int e = depth + 1; e <= kParts; ++e) latest[e] = kNone;
    };
    auto linkAfter = [this](CBaseHier* anchor, CBaseHier* item) {
        item->Next = anchor->NextSibling();
        anchor->Next = item;
        item->Parent = anchor->Parent;
        item->Level = anchor->Level;
        if (item->Level > MaxLevel) MaxLevel = item->Level;
    };
    auto appendChild = [this](CBaseHier* parent, CBaseHier* item) {
        if (CBaseHier* last = parent->GetLastChild()) last->Next = item;
        else parent->FirstChild = item;
        item->Next = nullptr;
        item->Parent = parent;
        item->Level = parent->Level + 1;
        if (item->Level > MaxLevel) MaxLevel = item->Level;
    };
    records.front().item->Level = 0;
    FirstRoot = records.front().item;
    place(records.front().depth, 0);
    CBaseHier* lastRoot = records.front().item;
    for (size_t k = 1; k < records.size(); ++k) {
        Record& r = records[k];
        const Record& prev = records[k - 1];
        const int d = r.depth;
        if (d > prev.depth) {
            appendChild(prev.item, r.item);
        } else if (latest[d] != kNone) {
            linkAfter(records[latest[d]].item, r.item);
        } else {
            // A number that skips a level: the last child of the nearest
            // record of a smaller depth, else the last root.
            size_t parent = kNone;
            for (int e = 0; e < d; ++e) {
                if (latest[e] != kNone && (parent == kNone || latest[e] > parent)) parent = latest[e];
            }
            if (parent != kNone) {
                appendChild(records[parent].item, r.item);
            } else {
                while (CBaseHier* n = lastRoot->NextSibling()) lastRoot = n;
                lastRoot->Next = r.item;
                r.item->Parent = nullptr;
                r.item->Level = 0;
                r.item->Next = nullptr;
            }
        }
        place(d, k);
    }
    RenumberOutline();
    return true;
}

bool CHierArray::RelinkKeepingOutlineTexts() {
    std::vector<std::pair<CBaseHier*, std::wstring>> texts;
    texts.reserve(m_items.size());
    for (CBaseData* d : m_items) {
        if (CBaseHier* h = AsHier(d)) texts.emplace_back(h, h->OutlineNumber);
    }
    const bool linked = RebuildFromOutlineNumbers();
    for (auto& [h, text] : texts) h->OutlineNumber = std::move(text);
    return linked;
}

void CHierArray::SaveOutline(COutlineSnapshot& snapshot) const {
    snapshot.Items.clear();
    snapshot.Items.reserve(m_items.size());
    for (CBaseData* d : m_items) {
        COutlineState s;
        if (const CBaseHier* h = dynamic_cast<const CBaseHier*>(d)) {
            s.Next = h->Next;
            s.FirstChild = h->FirstChild;
            s.Parent = h->Parent;
            s.Level = h->Level;
            s.OutlineNumber = h->OutlineNumber;
            s.IsCollapsed = h->IsCollapsed;
            s.SiblingIndex = h->SiblingIndex;
            s.Id = h->Id;
            s.Index = h->Index;
            s.Hidden = h->Hidden;
        }
        snapshot.Items.push_back(std::move(s));
    }
    snapshot.FirstRoot = FirstRoot;
}

void CHierArray::RestoreOutline(const COutlineSnapshot& snapshot) {
    ++m_outlineVersion;
    if (snapshot.Items.size() != m_items.size()) return;
    ForgetTail();
    for (size_t k = 0; k < m_items.size(); ++k) {
        CBaseHier* h = AsHier(m_items[k]);
        if (!h) continue;
        const COutlineState& s = snapshot.Items[k];
        h->Next = s.Next;
        h->FirstChild = s.FirstChild;
        h->Parent = s.Parent;
        h->Level = s.Level;
        h->OutlineNumber = s.OutlineNumber;
        h->IsCollapsed = s.IsCollapsed;
        h->SiblingIndex = s.SiblingIndex;
        h->Id = s.Id;
        h->Index = s.Index;
        h->Hidden = s.Hidden;
    }
    IdsChanged();
    // The first root belongs to the outline state: a move of a root is only
    // taken back with it.
    FirstRoot = snapshot.FirstRoot;
}

void CHierArray::RemovePointer(CBaseHier* item) {
    const int i = IndexOf(item);
    if (i >= 0) RemoveAt(i);
}

}  // namespace lumora
