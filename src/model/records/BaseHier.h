// Model objects arranged in an outline, and their collections.
//
// The outline is a forest held by three links in every item (Next,
// FirstChild, Parent); the collection knows the first root. The links own
// nothing: the collection's element array owns the items, in an order of its
// own. Only the dotted outline number and the collapsed flag are stored; a
// loaded collection rebuilds its links from the numbers.
//
// Every walk here uses loops or explicit work lists, never recursion, so that
// deep outlines cannot exhaust a thread's stack.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"

namespace lumora {

class CHierArray;

class CBaseHier : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CBaseHier)
public:
    CBaseHier() = default;
    ~CBaseHier() override = default;

    // The base layout, then the outline number and the collapsed flag.
    void Serialize(CVexoArchive& ar) override;

    // --- Virtual slots added to those of CBaseData ---
    // Empty rows shown with the item in tables; ignored in the base.
    virtual int SetEmptyRows(int /*n*/) { return 0; }
    virtual int GetEmptyRows() { return 0; }
    // A value of valueField matched by keyField against ";"-separated keys;
    // the base answers its own value of valueField.
    virtual double GetMatchingValue(int reserved, int keyField, int valueField, const std::wstring& keys);
    virtual double GetFieldValueAlt(int field, double* out = nullptr) { return GetFieldValue(field, out); }
    // The field's value inside [from, to]; totalled over the children for
    // fields whose per-field switch is on.
    virtual double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int a = 0,
                                    int b = -1);
    virtual double GetAssignedValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context);
    // The field a summary item totals in place of this one.
    virtual int MapSummaryField(int field) { return field; }
    // The field texts of the subtree joined by ";".
    virtual std::wstring& GetSubtreeText(std::wstring& text, int field);
    // True when item is this item or one of its descendants.
    virtual bool IsAncestorOf(const CBaseHier* item) const;
    // The key by which children are sorted.
    virtual TimeValue& GetSortStart(TimeValue& out) {
        out = GetStart();
        return out;
    }

    // --- Non-virtual operations ---
    CBaseHier* GetLastChild() const;
    // The item after this one in outline order (pre-order); null after the
    // last item.
    CBaseHier* GetNextInOutline() const;
    // Appends the direct children in sibling order; answers the list's size.
    int GetChildren(CBaseDataList& out) const;
    // True when ancestor is this item or one of its ancestors.
    bool IsWithin(const CBaseHier* ancestor) const;
    // Sorts the children of every level below this item by GetSortStart
    // (stable), respectively reverses them, and renumbers the outline.
    void SortChildrenByStart();
    void ReverseChildren();
    // The total of a field over the children, with its display text.
    double SumChildren(int field, bool& anyNonZero, std::wstring& text, bool joinTexts, bool ownValueWhenZero,
                       int matchField);
    // The collection whose field flags and decimals roll-ups read.
    CBaseArray* GetMasterArray();
    // The field rules that every outline item applies before its own fields:
    // a field with its per-field switch on is totalled over the children,
    // and a field with a source field shows that field of the item, of its
    // parent (source above 5000) or of its top item (above 6000). True when
    // one of them answered. Texts apply the total first, values the source
    // first.
    bool CommonFieldText(int field, std::wstring& text);
    bool CommonFieldValue(int field, double& value);
    // The span a relative-period text names ("month=now+1", "week=timenow",
    // "period=<date>;<date>"; keywords without case): 1 with the span, 0
    // for a text that names no period, -1 for a "period=" without exactly
    // two dates.
    static int MatchRelativePeriod(const std::wstring& text, TimeValue timeNow, TimeValue& start, TimeValue& end);
    // The span an expression names for a collection ("now" is the clock,
    // "timenow" the status date of the collection's project, whose
    // placeholders the argument takes), with a short label for headers when
    // asked. True when the span has a start and an end.
    static bool MatchRelativePeriod(CBaseArray* collection, const std::wstring& expression, TimeValue& start,
                                    TimeValue& end, std::wstring* label = nullptr);
    // The value of a period-value field: its source field's value within the
    // span its expression names (or matched by a key field, for "[n]=keys"
    // expressions), also stored in result. isActual tells whether recorded
    // actuals give that value. Without a source field the result stays.
    double GetRelativePeriodValue(CBaseArray* collection, int field, double& result, bool& isActual);

    bool HasChildren() const { return FirstChild != nullptr && FirstChild != this; }
    // The next sibling, or null at the end of the chain (a self link ends it).
    CBaseHier* NextSibling() const { return Next == this ? nullptr : Next; }

    // --- Members ---
    // First, so that it fills the word that the base's one-byte members end.
    bool IsCollapsed = false;
    int32_t Level = 0;
    int32_t SiblingIndex = 0;
    // Outline links; not owning.
    CBaseHier* Next = nullptr;
    CBaseHier* FirstChild = nullptr;
    CBaseHier* Parent = nullptr;
    std::wstring OutlineNumber;
};

// The outline state of one element, as SaveOutline keeps it.
struct COutlineState {
    CBaseHier* Next = nullptr;
    CBaseHier* FirstChild = nullptr;
    CBaseHier* Parent = nullptr;
    int32_t Level = 0;
    std::wstring OutlineNumber;
    bool IsCollapsed = false;
    int32_t SiblingIndex = 0;
    int32_t Id = 0;
    int32_t Index = 0;
    uint8_t Hidden = 0;
};

// The outline of a whole collection: one state per element in array order,
// and the first root.
struct COutlineSnapshot {
    std::vector<COutlineState> Items;
    CBaseHier* FirstRoot = nullptr;
};

// A non-owning link to an outline item. It reads like the pointer it holds;
// FirstRoot() is kept for callers that ask for the first root by call.
class COutlineLink {
public:
    COutlineLink() = default;
    COutlineLink(const COutlineLink&) = delete;
    COutlineLink& operator=(const COutlineLink&) = delete;
    COutlineLink& operator=(CBaseHier* item) {
        m_item = item;
        return *this;
    }
    operator CBaseHier*() const { return m_item; }
    CBaseHier* operator->() const { return m_item; }
    CBaseHier* operator()() const { return m_item; }
    CBaseHier* get() const { return m_item; }

private:
    CBaseHier* m_item = nullptr;
};

class CHierArray : public CBaseArray {
    LUMORA_DECLARE_DYNCREATE(CHierArray)
public:
    CHierArray() = default;
    explicit CHierArray(int fieldCount) : CBaseArray(fieldCount) {}

    // --- Virtual slots added to those of CBaseArray ---
    // Unlinks the item and destroys it with its subtree.
    virtual void RemoveItem(CBaseHier* item, bool recordUndo);
    // Empties the outline and destroys every element.
    virtual void RemoveAllItems(bool update);
    // The item whose Next is item; null for a first child or the first root.
    virtual CBaseHier* FindPrevious(const CBaseHier* item) const;
    // The root whose Next is item; null when none.
    virtual CBaseHier* FindPreviousRoot(const CBaseHier* item) const;
    // Renumbers a sibling list (the roots when first is null) and everything
    // below it. Every caller renumbers the whole outline with the defaults.
    virtual void RenumberOutline(CBaseHier* first = nullptr, const std::wstring& prefix = std::wstring(), int level = 0);
    // Adds the item to the collection and links it before `before`, else after
    // `after`, else at the end (see the implementation); answers the item.
    virtual CBaseHier* Insert(CBaseHier* item, CBaseHier* before, CBaseHier* after, bool recordUndo);
    // A copy of the item linked under parent; null in the base.
    virtual CBaseHier* DuplicateItem(CBaseHier* /*item*/, CBaseHier* /*parent*/) { return nullptr; }
    // Moves the item under parent before `before`; nothing in the base.
    virtual bool MoveItem(CBaseHier* /*parent*/, CBaseHier* /*item*/, CBaseHier* /*before*/) { return true; }
    // Both given and with the same parent (two roots are siblings).
    virtual bool AreSiblings(const CBaseHier* a, const CBaseHier* b) const;
    // One byte per element in array order: IsCollapsed as 1 or 0; loading
    // sets the flag for a non-zero byte.
    virtual void SerializeCollapsed(CVexoArchive& ar);

    // Adds and links the element (Insert without position or undo); answers
    // its index. Elements that are not outline items are only added.
    int Add(CBaseData* element) override;
    // Destroys every element and empties the outline.
    int RemoveAll() override;
    using CBaseArray::Insert;
    using CBaseArray::MakeUniqueName;

    // A name (field 10) that no element bears, compared without case: the
    // name itself, else "%s (%d)" with 1, 2, ... (string 729 for an empty
    // name); unchanged when every candidate is taken.
    std::wstring MakeUniqueName(const std::wstring& name);
    // Makes the element's name unique, then inserts it.
    CBaseHier* InsertNamed(CBaseHier* item, CBaseHier* before, CBaseHier* after, bool recordUndo);

    // --- Non-virtual operations ---
    // Adds the item and links it as the last root.
    bool AppendRoot(CBaseHier* item);
    // The same, after lastRoot, which the caller keeps as the last root
    // (null: there is no root yet).
    bool AppendRoot(CBaseHier* item, CBaseHier* lastRoot);
    CBaseHier* GetLastRoot() const;
    // Links an unlinked item into the children of parent (the roots when
    // parent is null) just before `before`, or at the end when it is null.
    void LinkAt(CBaseHier* parent, CBaseHier* item, CBaseHier* before);
    // Unlinks the item with its subtree from its sibling list; the caller
    // links it again at once.
    void RemoveFromOutline(CBaseHier* item);
    // Removes the item and its descendants from the element array and
    // destroys them (children first, in sibling order).
    void DeleteSubtree(CBaseHier* item);
    // The item and its descendants, bounded by the collection's size.
    std::unordered_set<const CBaseData*> SubtreeOf(CBaseHier* item) const;
    // Indents item under parent, which must be the sibling directly above it;
    // answers false and changes nothing when that does not hold.
    bool SetParent(CBaseHier* parent, CBaseHier* item, bool renumber);
    // Moves item one level up.
    void Outdent(CBaseHier* item);
    // Exchanges two adjacent siblings, else moves item before target.
    CBaseHier* SwapOrMoveBefore(CBaseHier* item, CBaseHier* target);
    // Rebuilds all links from the stored outline numbers; false for
    // collections without an outline.
    bool RebuildFromOutlineNumbers();
    // The same, leaving every element the outline text it had: a restored
    // state reads back as it was stored, numbered or not.
    bool RelinkKeepingOutlineTexts();
    void SaveOutline(COutlineSnapshot& snapshot) const;
    // Gives every element back its saved outline state; a snapshot of another
    // size is ignored.
    void RestoreOutline(const COutlineSnapshot& snapshot);
    // Removes the first occurrence of the pointer from the element array,
    // without destroying the item or touching the outline.
    void RemovePointer(CBaseHier* item);

    // The item after `item` in outline order (compatibility name).
    static CBaseHier* NextInOutline(const CBaseHier* item) { return item ? item->GetNextInOutline() : nullptr; }
    // The last item in outline order: the deepest last descendant of the last
    // root; null in an empty outline.
    CBaseHier* GetLastInOutline() const;
    // Calls f(item) for every item in outline order, at most once per element.
    template <class F>
    void ForEachInOutline(F f) const {
        const int cap = GetSize();
        int seen = 0;
        for (CBaseHier* h = FirstRoot; h && seen < cap; h = h->GetNextInOutline(), ++seen) f(h);
    }

    // Raised by every change of the outline links made here; indexes that
    // depend on the outline compare it.
    uint64_t OutlineVersion() const { return m_outlineVersion; }

    // --- Members ---
    COutlineLink FirstRoot;
    int32_t MaxLevel = 0;
    bool OutlineChanged = false;

protected:
    // Drops the remembered last item; collections that relink their outline
    // themselves call it.
    void ForgetTail() {
        m_tail = nullptr;
        ++m_outlineVersion;
    }

private:
    // Links an item that CBaseArray::Add has just added into the outline:
    // its parent, its siblings before and after, and the list's first root.
    void LinkInserted(CBaseHier* item, CBaseHier* before, CBaseHier* after);
    // The head of the sibling list that item belongs to.
    CBaseHier* ListHead(const CBaseHier* item) const;
    // Full outline walk for the predecessor or parent of an item.
    CBaseHier* FindLinkTo(const CBaseHier* item, bool parentsToo) const;
    void RaiseLevels(int level);
    void ResetLevels();
    void NoteTail(CBaseHier* item);
    // The root above the remembered tail while it ends the outline.
    const CBaseHier* LastRootOfTail() const;
    int AddKeepingTail(CBaseHier* item);
    // The remembered tail while it still ends the outline, with the root
    // above it; null when it does not.
    const CBaseHier* KeptTail(const CBaseHier** root) const;

    // The last item in outline order as the last append left it, with the
    // membership version at that time; checked before use.
    CBaseHier* m_tail = nullptr;
    uint64_t m_tailVersion = 0;
    uint64_t m_outlineVersion = 0;
};

}  // namespace lumora
