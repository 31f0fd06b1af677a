#include <gtest/gtest.h>

#include <random>
#include <set>

#include "ModelFixture.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/core/Globals.h"
#include "model/records/archive/VexoArchive.h"
#include "model/options/VexoData.h"

using namespace lumora;
using namespace lumora::test;

namespace {

// An outline item with a name (field 9), a number (field 10) and a start.
class CNode : public CBaseHier {
public:
    int GetTypeCode(std::wstring* name) override {
        if (name) *name = L"Node";
        return m_type;
    }
    int GetFieldText(int field, std::wstring& text) override {
        if (field == 9) {
            text = Name;
            return 1;
        }
        if (field >= 10 && field <= 13) {
            text = Amount;
            return 1;
        }
        return CBaseHier::GetFieldText(field, text);
    }
    bool SetFieldText(int field, std::wstring& text) override {
        if (field == 9) Name = text;
        else if (field == 10) Amount = text;
        else return CBaseHier::SetFieldText(field, text);
        return true;
    }
    TimeValue GetStart() override { return Start; }
    TimeValue GetFinish() override { return Finish; }
    double GetPercentValue(int) override { return Percent; }
    std::wstring Name, Amount;
    TimeValue Start = 0, Finish = 0;
    double Percent = 0;
    int m_type = 7;
};

// An outline collection of nodes; field 10 is a number, 11 a currency, 12 a
// duration and 13 a percentage.
class CNodes : public CHierArray {
public:
    explicit CNodes(int type = 7) : CHierArray(14), m_type(type) {
        TypeName = L"Node";
        InitFieldDefs();
    }
    int GetTypeCode() override { return m_type; }
    CBaseData* NewElement() override {
        auto* n = new CNode;
        n->m_type = m_type;
        n->pArray = this;
        return n;
    }
    void GetFieldDef(int field, CFieldDef* def) override {
        FillBaseFieldDef(field, def);
        static const CFieldDefBits flags[5] = {0x13, 0x5, 0x25, 0x1005, 0x8005};
        static const wchar_t* names[5] = {L"Name", L"Amount", L"Cost", L"Dur", L"Pct"};
        if (field >= 9 && field <= 13) {
            def->CodeName = names[field - 9];
            def->Caption = names[field - 9];
            def->Flags = flags[field - 9];
        }
        FinishFieldDef(field, def);
    }
    CNode* Make(const std::wstring& name) {
        auto* n = static_cast<CNode*>(NewElement());
        n->Name = name;
        return n;
    }
    // Adds at the end of the outline (the collection's add).
    CNode* AddNode(const std::wstring& name) {
        CNode* n = Make(name);
        Add(n);
        return n;
    }
    CNode* AddChild(CBaseHier* parent, const std::wstring& name) {
        CNode* n = Make(name);
        n->Parent = parent;
        Insert(n, nullptr, nullptr, false);
        return n;
    }

private:
    int m_type;
};

// The outline as "name:number:level:sibling index" in outline order.
std::wstring Dump(const CHierArray& list) {
    std::wstring out;
    list.ForEachInOutline([&](CBaseHier* h) {
        if (!out.empty()) out += L' ';
        out += static_cast<CNode*>(h)->Name + L":" + h->OutlineNumber + L":" + std::to_wstring(h->Level) + L":" +
               std::to_wstring(h->SiblingIndex);
    });
    return out;
}

std::wstring Names(const CHierArray& list) {
    std::wstring out;
    list.ForEachInOutline([&](CBaseHier* h) {
        if (!out.empty()) out += L' ';
        out += static_cast<CNode*>(h)->Name;
    });
    return out;
}

// Every invariant of a renumbered outline: each element reachable exactly
// once, parents and levels agree with the links, numbers with the positions.
void ExpectValid(CHierArray& list) {
    std::set<CBaseHier*> seen;
    struct Frame {
        CBaseHier* parent;
        CBaseHier* first;
        std::wstring prefix;
        int level;
    };
    std::vector<Frame> stack{{nullptr, list.FirstRoot, L"", 0}};
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        int k = 0;
        for (CBaseHier* h = f.first; h; h = h->NextSibling()) {
            ASSERT_TRUE(seen.insert(h).second) << "reached twice";
            ++k;
            EXPECT_EQ(h->Parent, f.parent);
            EXPECT_EQ(h->Level, f.level);
            EXPECT_EQ(h->SiblingIndex, k - 1);
            EXPECT_EQ(h->OutlineNumber, f.prefix + std::to_wstring(k));
            EXPECT_LT(list.IndexOf(h), list.GetSize());
            EXPECT_GE(list.IndexOf(h), 0);
            if (h->HasChildren()) stack.push_back({h, h->FirstChild, h->OutlineNumber + L".", f.level + 1});
        }
    }
    int visible = 0;
    for (CBaseData* d : list)
        if (!d->Hidden) ++visible;
    EXPECT_EQ(static_cast<int>(seen.size()), visible);
}

}  // namespace

TEST(Outline, RenumberingGivesNumbersLevelsAndSiblingIndexes) {
    CNodes list;
    CNode* a = list.AddNode(L"A");
    list.AddChild(a, L"A1");
    list.AddChild(a, L"A2");
    list.AppendRoot(list.Make(L"B"));
    list.RenumberOutline();
    EXPECT_EQ(Dump(list), L"A:1:0:0 A1:1.1:1:0 A2:1.2:1:1 B:2:0:1");
    EXPECT_EQ(list.MaxLevel, 1);
    EXPECT_TRUE(list.OutlineChanged);
    ExpectValid(list);
}

TEST(Outline, InsertPositions) {
    CNodes list;
    CNode* a = list.AddNode(L"A");
    CNode* b = list.AddNode(L"B");
    // Before the first root: the new first root.
    CNode* z = list.Make(L"Z");
    list.Insert(z, a, nullptr, false);
    EXPECT_EQ(list.FirstRoot, z);
    // Before a first child: the parent's new first child.
    CNode* b1 = list.AddChild(b, L"B1");
    CNode* b0 = list.Make(L"B0");
    list.Insert(b0, b1, nullptr, false);
    EXPECT_EQ(b->FirstChild, b0);
    EXPECT_EQ(b0->Parent, b);
    // After an item with following siblings: they follow the new item.
    CNode* za = list.Make(L"ZA");
    list.Insert(za, nullptr, z, false);
    // With no position: the last sibling of the deepest last item.
    CNode* end = list.AddNode(L"End");
    EXPECT_EQ(end->Parent, b);
    list.RenumberOutline();
    EXPECT_EQ(Names(list), L"Z ZA A B B0 B1 End");
    ExpectValid(list);
    // A `before` that is not in the outline does not lose the item.
    CNode* loose = list.Make(L"Loose");
    CNode* orphan = list.Make(L"Orphan");
    list.Insert(loose, orphan, nullptr, false);
    delete orphan;
    list.RenumberOutline();
    EXPECT_EQ(Names(list), L"Z ZA A B B0 B1 End Loose");
}

TEST(Outline, InsertRecordsUndoAndAppliesDefaults) {
    // Each insert or removal that records is one commit over the list,
    // pushed with its caption.
    struct Doc : CVexoDocBase {
        void TouchCommit(int level, const CEditTouch& touch) override {
            touches.push_back(touch);
            CVexoDocBase::TouchCommit(level, touch);
        }
        void PushCommit(int level, const CEditCaption& caption, int flags) override {
            ASSERT_EQ(touches.size(), 1u);
            calls.push_back({touches[0].Target, caption.Id, touches[0].Kind != CEditTouch::What::Collection});
            touches.clear();
            CVexoDocBase::PushCommit(level, caption, flags);
        }
        struct Call {
            CObject* target;
            int caption;
            bool notCollection;  // the step is named after the list only when it is the list's
        };
        std::vector<CEditTouch> touches;
        std::vector<Call> calls;
    } doc;
    CNodes list;
    list.Document = &doc;
    auto& defaults = Options().ConfiguredDefaults;
    auto saved = defaults;
    defaults = {StringData(L"node.Amount", L"7"), StringData(L"Node.Name", L"unnamed"), StringData(L"Task.Amount", L"9"),
                StringData(L"Node.Missing", L"1"), StringData(L"Node.Amount", L"8")};
    CNode* a = list.Make(L"");
    list.Insert(a, nullptr, nullptr, true);
    CNode* b = list.Make(L"Named");
    list.Insert(b, nullptr, nullptr, false);
    defaults = saved;
    EXPECT_EQ(a->Amount, L"7");
    EXPECT_EQ(a->Name, L"unnamed");
    EXPECT_EQ(b->Name, L"Named");
    ASSERT_EQ(doc.calls.size(), 1u);
    EXPECT_EQ(doc.calls[0].target, &list);
    EXPECT_EQ(doc.calls[0].caption, 544);
    EXPECT_FALSE(doc.calls[0].notCollection);
    list.RemoveItem(a, true);
    ASSERT_EQ(doc.calls.size(), 2u);
    EXPECT_EQ(doc.calls[1].caption, 484);
    EXPECT_EQ(list.GetSize(), 1);
}

TEST(Outline, OutdentCases) {
    // The second of three children.
    {
        CNodes list;
        CNode* p = list.AddNode(L"P");
        list.AddChild(p, L"C1");
        CNode* c2 = list.AddChild(p, L"C2");
        list.AddChild(p, L"C3");
        list.AppendRoot(list.Make(L"Q"));
        list.Outdent(c2);
        EXPECT_EQ(Dump(list), L"P:1:0:0 C1:1.1:1:0 C2:2:0:1 C3:2.1:1:0 Q:3:0:2");
        ExpectValid(list);
    }
    // The first child takes its following siblings along, after its own
    // children.
    {
        CNodes list;
        CNode* p = list.AddNode(L"P");
        CNode* c1 = list.AddChild(p, L"C1");
        list.AddChild(c1, L"C1a");
        list.AddChild(p, L"C2");
        list.Outdent(c1);
        EXPECT_EQ(Dump(list), L"P:1:0:0 C1:2:0:1 C1a:2.1:1:0 C2:2.2:1:1");
        EXPECT_FALSE(p->HasChildren());
        ExpectValid(list);
    }
    // A childless root with following roots makes them its children; the
    // last root stays.
    {
        CNodes list;
        CNode* a = list.AddNode(L"A");
        list.AddNode(L"B");
        CNode* c = list.AddNode(L"C");
        list.Outdent(c);
        EXPECT_EQ(Dump(list), L"A:1:0:0 B:2:0:1 C:3:0:2");
        list.Outdent(a);
        EXPECT_EQ(Dump(list), L"A:1:0:0 B:1.1:1:0 C:1.2:1:1");
        ExpectValid(list);
        // A root with children stays where it is.
        list.Outdent(a);
        EXPECT_EQ(Dump(list), L"A:1:0:0 B:1.1:1:0 C:1.2:1:1");
    }
}

TEST(Outline, SetParentIndentsOnlyTheRowBelow) {
    CNodes list;
    CNode* a = list.AddNode(L"A");
    CNode* b = list.AddNode(L"B");
    CNode* c = list.AddNode(L"C");
    const std::wstring flat = Dump(list);
    // A is not directly above C: refused, nothing lost, no row moved or
    // changed its level.
    EXPECT_FALSE(list.SetParent(a, c, true));
    EXPECT_EQ(Dump(list), flat);
    EXPECT_EQ(Names(list), L"A B C");
    EXPECT_FALSE(list.SetParent(nullptr, c, true));
    EXPECT_FALSE(list.SetParent(c, c, true));
    EXPECT_EQ(Dump(list), flat);
    EXPECT_TRUE(list.SetParent(a, b, true));
    EXPECT_EQ(Dump(list), L"A:1:0:0 B:1.1:1:0 C:2:0:1");
    // Already the parent: nothing happens.
    EXPECT_FALSE(list.SetParent(a, b, true));
    // C goes after A's existing children.
    EXPECT_TRUE(list.SetParent(a, c, true));
    EXPECT_EQ(Dump(list), L"A:1:0:0 B:1.1:1:0 C:1.2:1:1");
    ExpectValid(list);
}

TEST(Outline, TaskOutlinesKeepTheProjectsDeepestLevel) {
    CProject project;
    CNodes list(DataType::Task);
    list.Project = &project;
    CNode* a = list.AddNode(L"A");
    CNode* b = list.AddNode(L"B");
    CNode* c = list.AddNode(L"C");
    list.SetParent(a, b, true);
    EXPECT_EQ(project.MaxOutlineLevel, 1);
    ASSERT_TRUE(list.SetParent(a, c, true));
    ASSERT_TRUE(list.SetParent(b, c, false));
    EXPECT_EQ(project.MaxOutlineLevel, 0);  // reset; the caller renumbers
    list.RenumberOutline();
    EXPECT_EQ(project.MaxOutlineLevel, 2);
    EXPECT_EQ(list.MaxLevel, 2);
}

TEST(Outline, RebuildFromOutlineNumbers) {
    CNodes list;
    struct Entry {
        const wchar_t* name;
        const wchar_t* number;
    };
    for (Entry e : {Entry{L"two", L"2"}, Entry{L"one-one", L"1.1"}, Entry{L"one", L"1"}, Entry{L"none", L""}}) {
        CNode* n = list.Make(e.name);
        list.CBaseArray::Add(n);
        n->OutlineNumber = e.number;
    }
    ASSERT_TRUE(list.RebuildFromOutlineNumbers());
    EXPECT_EQ(Dump(list), L"one:1:0:0 one-one:1.1:1:0 two:2:0:1 none:3:0:2");
    ExpectValid(list);

    // Dashes and blanks are dropped; hidden elements stay out.
    CNodes other;
    for (Entry e : {Entry{L"a", L"1 - 2"}, Entry{L"b", L"3"}, Entry{L"hidden", L"2"}, Entry{L"c", L"12.1"}}) {
        CNode* n = other.Make(e.name);
        other.CBaseArray::Add(n);
        n->OutlineNumber = e.number;
        if (std::wstring(e.name) == L"hidden") n->Hidden = 1;
    }
    ASSERT_TRUE(other.RebuildFromOutlineNumbers());
    EXPECT_EQ(Names(other), L"b a c");
    EXPECT_EQ(static_cast<CNode*>(other.GetAt(0))->OutlineNumber, L"2");
    ExpectValid(other);

    // Collections without an outline refuse.
    CNodes links(DataType::Link);
    EXPECT_FALSE(links.RebuildFromOutlineNumbers());
    CNodes empty;
    EXPECT_TRUE(empty.RebuildFromOutlineNumbers());
    EXPECT_EQ(empty.FirstRoot, nullptr);
}

TEST(Outline, RebuildPlacesNumbersThatSkipALevel) {
    CNodes list;
    for (const wchar_t* number : {L"1", L"1.1.1", L"1.2", L"2", L"2.1.1", L"2.2", L"3.1"}) {
        CNode* n = list.Make(number);
        list.CBaseArray::Add(n);
        n->OutlineNumber = number;
    }
    ASSERT_TRUE(list.RebuildFromOutlineNumbers());
    // Nothing is left outside the outline; a skipped level is closed up.
    EXPECT_EQ(Names(list), L"1 1.1.1 1.2 2 2.1.1 2.2 3.1");
    ExpectValid(list);
    EXPECT_EQ(static_cast<CNode*>(list.GetAt(4))->Parent, list.GetAt(3));
    EXPECT_EQ(static_cast<CNode*>(list.GetAt(5))->Parent, list.GetAt(3));
}

TEST(Outline, RemoveItemDestroysTheSubtree) {
    CNodes list;
    CNode* a = list.AddNode(L"A");
    CNode* b = list.AddNode(L"B");
    list.AddChild(b, L"B1");
    CNode* b2 = list.AddChild(b, L"B2");
    list.AddChild(b2, L"B2a");
    list.AppendRoot(list.Make(L"C"));
    const uint64_t members = list.MembershipVersion();
    list.RemoveItem(b, false);
    // The lists built on the collection's members see them change.
    EXPECT_GT(list.MembershipVersion(), members);
    EXPECT_EQ(list.GetSize(), 2);
    list.RenumberOutline();
    EXPECT_EQ(Names(list), L"A C");
    list.RemoveItem(a, false);
    EXPECT_EQ(static_cast<CNode*>(list.FirstRoot.get())->Name, L"C");
    list.RemoveAllItems(false);
    EXPECT_EQ(list.FirstRoot, nullptr);
    EXPECT_TRUE(list.IsEmpty());
    // The outline is usable after every element was destroyed.
    list.AddNode(L"D");
    EXPECT_EQ(Names(list), L"D");
    list.RemoveAll();
    EXPECT_EQ(list.FirstRoot, nullptr);
}

TEST(Outline, SwapOrMoveBefore) {
    CNodes list;
    CNode* p = list.AddNode(L"P");
    CNode* c1 = list.AddChild(p, L"C1");
    CNode* c2 = list.AddChild(p, L"C2");
    CNode* q = list.Make(L"Q");
    list.AppendRoot(q);
    // Adjacent first children exchange places; the parent follows.
    list.SwapOrMoveBefore(c1, c2);
    EXPECT_EQ(p->FirstChild, c2);
    list.RenumberOutline();
    EXPECT_EQ(Names(list), L"P C2 C1 Q");
    // Adjacent roots; the first root follows.
    list.SwapOrMoveBefore(q, p);
    EXPECT_EQ(list.FirstRoot, q);
    list.RenumberOutline();
    EXPECT_EQ(Names(list), L"Q P C2 C1");
    // A move before an item under another parent.
    list.SwapOrMoveBefore(q, c1);
    list.RenumberOutline();
    EXPECT_EQ(Names(list), L"P C2 Q C1");
    EXPECT_EQ(q->Parent, p);
    // Never before one's own descendant.
    list.SwapOrMoveBefore(p, c1);
    list.RenumberOutline();
    EXPECT_EQ(Names(list), L"P C2 Q C1");
    ExpectValid(list);
}

TEST(Outline, SaveAndRestore) {
    CNodes list;
    CNode* a = list.AddNode(L"A");
    CNode* b = list.AddNode(L"B");
    list.AddChild(b, L"B1");
    list.RenumberOutline();
    COutlineSnapshot snap;
    list.SaveOutline(snap);
    ASSERT_EQ(snap.Items.size(), 3u);
    list.SwapOrMoveBefore(b, a);
    list.SetParent(b, a, true);
    a->IsCollapsed = true;
    EXPECT_EQ(Names(list), L"B B1 A");
    list.RestoreOutline(snap);
    EXPECT_EQ(Dump(list), L"A:1:0:0 B:2:0:1 B1:2.1:1:0");
    EXPECT_FALSE(a->IsCollapsed);
    // A snapshot of another size is ignored.
    COutlineSnapshot other;
    list.SwapOrMoveBefore(b, a);
    list.RestoreOutline(other);
    EXPECT_EQ(Names(list), L"B B1 A");
    list.RemovePointer(a);
    EXPECT_EQ(list.GetSize(), 2);
    delete a;
}

TEST(Outline, SortAndReverseChildren) {
    CNodes list;
    CNode* root = list.AddNode(L"R");
    struct Kid {
        const wchar_t* name;
        TimeValue start;
    };
    for (Kid k : {Kid{L"c", 30}, Kid{L"a1", 10}, Kid{L"b", 20}, Kid{L"a2", 10}}) list.AddChild(root, k.name)->Start = k.start;
    CNode* b = static_cast<CNode*>(list.GetAt(3));
    list.AddChild(b, L"b2")->Start = 2;
    list.AddChild(b, L"b1")->Start = 1;
    root->SortChildrenByStart();
    EXPECT_EQ(Names(list), L"R a1 a2 b b1 b2 c");
    ExpectValid(list);
    root->ReverseChildren();
    EXPECT_EQ(Names(list), L"R c b b2 b1 a2 a1");
    ExpectValid(list);
    CNode* leaf = static_cast<CNode*>(list.GetAt(1));
    leaf->SortChildrenByStart();
    EXPECT_EQ(Names(list), L"R c b b2 b1 a2 a1");
}

TEST(Outline, AncestryAndSubtreeText) {
    CNodes list;
    CNode* a = list.AddNode(L"A");
    CNode* a1 = list.AddChild(a, L"A1");
    CNode* a1x = list.AddChild(a1, L"");
    CNode* a1y = list.AddChild(a1, L"A1y");
    CNode* b = list.Make(L"B");
    list.AppendRoot(b);
    EXPECT_TRUE(a->IsAncestorOf(a1y));
    EXPECT_TRUE(a->IsAncestorOf(a));
    EXPECT_FALSE(a1->IsAncestorOf(a));
    EXPECT_FALSE(a->IsAncestorOf(b));
    EXPECT_FALSE(a->IsAncestorOf(nullptr));
    EXPECT_TRUE(a1x->IsWithin(a));
    EXPECT_FALSE(a->IsWithin(nullptr));
    EXPECT_TRUE(list.AreSiblings(a, b));
    EXPECT_FALSE(list.AreSiblings(a, a1));
    EXPECT_FALSE(list.AreSiblings(a, nullptr));
    EXPECT_EQ(list.FindPrevious(a1y), a1x);
    EXPECT_EQ(list.FindPrevious(a1x), nullptr);
    EXPECT_EQ(list.FindPreviousRoot(b), a);
    EXPECT_EQ(list.GetLastRoot(), b);
    EXPECT_EQ(a1->GetLastChild(), a1y);
    CBaseDataPtrArray kids;
    EXPECT_EQ(a1->GetChildren(kids), 2);
    std::wstring text;
    a->GetSubtreeText(text, 9);
    EXPECT_EQ(text, L"A1;A1y");  // descendants only, not the following root
    text = L"x";
    b->GetSubtreeText(text, 9);
    EXPECT_EQ(text, L"B");
}

TEST(Outline, SumChildren) {
    TextFormScope grouping(&TextForm::Grouping, true);
    CNodes list;
    CNode* top = list.AddNode(L"Top");
    CNode* s = list.AddChild(top, L"Sum");
    list.AddChild(s, L"x")->Amount = L"2";
    list.AddChild(s, L"y")->Amount = L"3";
    CNode* z = list.AddChild(top, L"z");
    z->Amount = L"1000";
    list.SetFieldDecimals(10, 1);
    bool any = false;
    std::wstring text = L"old";
    // A leaf: its own value, no text.
    EXPECT_EQ(z->SumChildren(10, any, text, false, false, -1), 1000.0);
    EXPECT_EQ(text, L"");
    EXPECT_EQ(s->SumChildren(10, any, text, false, false, -1), 5.0);
    EXPECT_TRUE(any);
    EXPECT_EQ(text, L"5.0");
    EXPECT_EQ(top->SumChildren(10, any, text, false, false, -1), 1005.0);
    EXPECT_EQ(text, L"1 005.0");
    // Only children whose name matches the parent's.
    z->Name = L"TOP";
    EXPECT_EQ(top->SumChildren(10, any, text, false, false, 9), 1000.0);
    // A currency field is written as money.
    {
        ValueGuard<bool> sym(Options().AppendCurrencySymbol, true);
        CVexoDocBase doc;
        doc.CurrencyText = L"EUR";
        list.Document = &doc;
        EXPECT_EQ(s->SumChildren(11, any, text, false, false, -1), 5.0);
        EXPECT_EQ(text, L"5 EUR");
        list.Document = nullptr;
    }
    // A percentage field: the item's own percentage, result 0.
    s->Percent = 0.25;
    EXPECT_EQ(s->SumChildren(13, any, text, false, false, -1), 0.0);
    EXPECT_EQ(text, L"25");
    // A duration total counted in the item's unit (hours here).
    s->DurationUnit = 3;
    EXPECT_EQ(s->SumChildren(12, any, text, false, false, -1), 5.0);
    EXPECT_EQ(text, L"5 h");
}

TEST(Outline, ValueInPeriod) {
    CNodes list;
    CNode* a = list.AddNode(L"A");
    a->Start = 0;
    a->Finish = 100;
    a->Amount = L"10";
    double out = -1;
    // Without a calendar half of the span lies in the window.
    EXPECT_DOUBLE_EQ(a->GetValueInPeriod(10, out, 50, 200, nullptr), 5.0);
    EXPECT_DOUBLE_EQ(out, 5.0);
    EXPECT_DOUBLE_EQ(a->GetValueInPeriod(10, out, 0, 0, nullptr), 10.0);
    EXPECT_DOUBLE_EQ(a->GetValueInPeriod(10, out, 200, 300, nullptr), 0.0);
    // With the per-field switch on a parent totals its children.
    CNode* p = list.AddNode(L"P");
    CNode* c1 = list.AddChild(p, L"c1");
    c1->Amount = L"4";
    CNode* c2 = list.AddChild(p, L"c2");
    c2->Amount = L"6";
    list.SetMasterFieldSetting(10, 1);
    EXPECT_DOUBLE_EQ(p->GetValueInPeriod(10, out, 0, 0, nullptr), 10.0);
    list.SetMasterFieldSetting(10, 0);
    EXPECT_DOUBLE_EQ(p->GetValueInPeriod(10, out, 0, 0, nullptr), 0.0);
    EXPECT_DOUBLE_EQ(p->GetAssignedValueInPeriod(10, out, 0, 10, nullptr), 0.0);
}

TEST(Outline, RandomEditsKeepTheOutlineValid) {
    std::mt19937 rng(12345);
    CNodes list;
    for (int i = 0; i < 20; ++i) list.AddNode(std::to_wstring(i));
    int counter = 100;
    auto pick = [&]() -> CBaseHier* {
        if (list.IsEmpty()) return nullptr;
        return static_cast<CBaseHier*>(list.GetAt(static_cast<int>(rng() % list.GetSize())));
    };
    for (int step = 0; step < 3000; ++step) {
        CBaseHier* x = pick();
        CBaseHier* y = pick();
        switch (rng() % 9) {
            case 0: list.AddNode(std::to_wstring(counter++)); break;
            case 1: list.Insert(list.Make(std::to_wstring(counter++)), x, nullptr, false); break;
            case 2: list.Insert(list.Make(std::to_wstring(counter++)), nullptr, x, false); break;
            case 3:
                if (x && list.GetSize() > 5) list.RemoveItem(x, false);
                break;
            case 4:
                if (x) list.SetParent(list.FindPrevious(x), x, false);
                break;
            case 5:
                if (x) list.Outdent(x);
                break;
            case 6:
                if (x) list.SwapOrMoveBefore(x, y);
                break;
            case 7:
                if (x) list.AddChild(x, std::to_wstring(counter++));
                break;
            default:
                if (step % 50 == 0) list.RebuildFromOutlineNumbers();
                else list.AppendRoot(list.Make(std::to_wstring(counter++)));
                break;
        }
        list.RenumberOutline();
        ExpectValid(list);
        // The last root and the last item, as a walk over the outline finds them.
        CBaseHier* lastRoot = nullptr;
        for (CBaseHier* h = list.FirstRoot; h; h = h->NextSibling()) lastRoot = h;
        CBaseHier* lastItem = nullptr;
        list.ForEachInOutline([&](CBaseHier* h) { lastItem = h; });
        EXPECT_EQ(list.GetLastRoot(), lastRoot);
        EXPECT_EQ(list.GetLastInOutline(), lastItem);
        if (HasFailure()) {
            ADD_FAILURE() << "step " << step;
            return;
        }
    }
}

TEST(Outline, DeepChainsDoNotExhaustTheStack) {
    constexpr int kDepth = 1000000;
    CNodes list;
    list.Reserve(kDepth);
    list.KeepIds = true;  // ids do not matter here
    CBaseHier* parent = list.AddNode(L"root");
    CBaseHier* deepest = parent;
    for (int i = 1; i < kDepth; ++i) deepest = list.AddChild(deepest, L"n");
    CNode* root = static_cast<CNode*>(parent);
    // Walks over the whole depth.
    int count = 0;
    list.ForEachInOutline([&](CBaseHier*) { ++count; });
    EXPECT_EQ(count, kDepth);
    EXPECT_TRUE(root->IsAncestorOf(deepest));
    EXPECT_EQ(list.GetLastInOutline(), deepest);
    static_cast<CNode*>(deepest)->Amount = L"3";
    bool any = false;
    std::wstring text;
    EXPECT_EQ(root->SumChildren(10, any, text, false, false, -1), 3.0);
    text.clear();
    root->GetSubtreeText(text, 10);
    EXPECT_EQ(text, L"3");
    list.RemoveItem(root, false);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(Outline, DeepRenumbering) {
    CNodes list;
    CBaseHier* deepest = list.AddNode(L"root");
    for (int i = 1; i < 3000; ++i) deepest = list.AddChild(deepest, L"n");
    list.RenumberOutline();
    EXPECT_EQ(deepest->Level, 2999);
    EXPECT_EQ(deepest->OutlineNumber.size(), 2u * 3000 - 1);
    EXPECT_TRUE(list.RebuildFromOutlineNumbers());
    // Only ten parts of a number are read: the deeper items line up as
    // siblings at the tenth level.
    EXPECT_EQ(deepest->Level, 9);
    ExpectValid(list);
}

TEST(Outline, AppendsAreLinear) {
    // Appending to a long flat outline must not walk the roots every time.
    CNodes list;
    constexpr int kCount = 200000;
    list.Reserve(2 * kCount);
    list.KeepIds = true;
    for (int i = 0; i < kCount; ++i) list.Add(list.Make(L""));
    for (int i = 0; i < kCount; ++i) list.AppendRoot(list.Make(L""));
    int count = 0;
    list.ForEachInOutline([&](CBaseHier*) { ++count; });
    EXPECT_EQ(count, 2 * kCount);
}

TEST(Outline, InsertsAfterTheLastRootAreLinear) {
    // As importers append: each item after the last root, asked for anew,
    // now and then with children; the roots are not walked every time.
    CNodes list;
    constexpr int kCount = 200000;
    list.Reserve(kCount + kCount / 100);
    list.KeepIds = true;
    for (int i = 0; i < kCount; ++i) {
        CNode* n = list.Make(L"");
        list.Insert(n, nullptr, list.GetLastRoot(), false);
        if (i % 100 == 0) list.AddChild(n, L"");
    }
    int roots = 0;
    CBaseHier* last = nullptr;
    for (CBaseHier* h = list.FirstRoot; h; h = h->NextSibling(), ++roots) last = h;
    EXPECT_EQ(roots, kCount);
    EXPECT_EQ(list.GetLastRoot(), last);
}

TEST(Outline, CollapsedFlagsInArrayOrder) {
    CNodes list;
    CNode* a = list.AddNode(L"A");
    list.AddChild(a, L"A1");
    CNode* b = list.AddNode(L"B");
    a->IsCollapsed = true;
    CVexoArchive out;
    list.SerializeCollapsed(out);
    ASSERT_EQ(out.Bytes(), (std::vector<uint8_t>{1, 0, 0}));
    a->IsCollapsed = false;
    b->IsCollapsed = true;
    CVexoArchive in(std::vector<uint8_t>{2, 0, 0});
    list.SerializeCollapsed(in);
    EXPECT_TRUE(a->IsCollapsed);
    EXPECT_TRUE(b->IsCollapsed);  // a zero byte leaves the flag as it was
    CVexoArchive shortIn(std::vector<uint8_t>{1});
    EXPECT_ANY_THROW(list.SerializeCollapsed(shortIn));
}
