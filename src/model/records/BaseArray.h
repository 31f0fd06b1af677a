// The base of every collection of model objects. A collection owns its
// elements, gives them ids, finds them by id, pointer or text, knows its
// document and project, and carries the field catalogue of its element class.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/records/BaseData.h"
#include "model/records/FieldDef.h"
#include "model/records/RoomLink.h"
#include "model/core/TextUtil.h"
#include "platform/Object.h"

namespace lumora {

class CProject;
class IXmlWriter;
class CVexoArchive;
class CVexoDocBase;

// A plain list of model-object pointers with the list operations that
// collections and working lists share. It does not own its elements.
class CBaseDataList {
public:
    virtual ~CBaseDataList() = default;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    CBaseData* GetAt(int i) const { return m_items.at(static_cast<size_t>(i)); }
    CBaseData* operator[](int i) const { return m_items[static_cast<size_t>(i)]; }
    void SetAt(int i, CBaseData* p) {
        m_items.at(static_cast<size_t>(i)) = p;
        ++m_membershipVersion;
    }
    int Append(CBaseData* p) {
        m_items.push_back(p);
        // One writer at a time, as for the items: a plain store publishes
        // the count without a locked add, which would wait for every store
        // before it (a list filled in a loop over tasks waits so per task).
        m_membershipVersion.store(m_membershipVersion.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        return static_cast<int>(m_items.size()) - 1;
    }
    void InsertAt(int i, CBaseData* p);
    void RemoveAt(int i, int count = 1);
    // Removes, in one pass and keeping the order of the rest, every element
    // for which `remove` answers true; nothing is deleted. Answers how many
    // were removed.
    template <class P>
    int RemoveWhere(P remove) {
        auto keep = std::stable_partition(m_items.begin(), m_items.end(), [&](CBaseData* d) { return !remove(d); });
        const int n = static_cast<int>(m_items.end() - keep);
        if (n == 0) return 0;
        m_items.erase(keep, m_items.end());
        ++m_membershipVersion;
        return n;
    }
    // Empties the list without deleting anything.
    void Clear() {
        m_items.clear();
        ++m_membershipVersion;
    }
    void Reserve(int n) { m_items.reserve(static_cast<size_t>(n)); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    const std::vector<CBaseData*>& Items() const { return m_items; }
    // Raised whenever an element enters or leaves the list or moves in it.
    uint64_t MembershipVersion() const { return m_membershipVersion.load(std::memory_order_relaxed); }

    // First position of the pointer, scanned in order; -1 when absent.
    int IndexOf(const CBaseData* p) const;
    // The same answer by a parallel scan.
    int IndexOfParallel(const CBaseData* p) const;
    bool Contains(const CBaseData* p) const;
    // Position of an element with that id (parallel scan); -1 when none.
    int IndexOfId(int id) const;
    CBaseData* FindByFieldText(const std::wstring& text, int field) const;
    CBaseData* FindByText(const std::wstring& text, int labelMode) const;
    bool IsFieldValueUnique(const CBaseData* element, int field, const std::wstring& text) const;
    void ClearMarks();
    void ClearStateFlags();
    void ClearQumoIds();
    void SwapElements(CBaseData* a, CBaseData* b);

    // One menu entry per element; the entry equal to the current text is
    // checked.
    struct MenuEntry {
        std::wstring text;
        int commandId;
        bool checked;
    };
    void FillMenu(std::vector<MenuEntry>& menu, const std::wstring& current, int firstCommandId, int& count,
                  int field) const;

protected:
    std::vector<CBaseData*> m_items;
    // Raised whenever the membership changes; id caches compare it.
    std::atomic<uint64_t> m_membershipVersion{0};
};

// A working list of model objects owned elsewhere.
class CBaseDataPtrArray : public CBaseDataList {};

// Maps an XML element name to a field of the collection.
struct CXMLFieldHash {
    std::wstring Name;
    int Field = -1;
};

// One item of a field menu: the command number (the first number plus the
// field), its text and its check mark. The views make menus of them.
struct FieldMenuItem {
    unsigned Command = 0;
    std::wstring Text;
    bool Checked = false;
};
using FieldMenu = std::vector<FieldMenuItem>;

// A conditional value of a field: the value text applies to an element for
// which the condition holds. A condition "Progress" with a number as value
// names a progress snapshot.
struct CFieldCondition {
    std::wstring Condition;
    std::wstring Value;
};

// A column of a default table layout.
struct DefaultColumn {
    int field;
    int width;
};

class CBaseArray : public CObject, public CBaseDataList {
    LUMORA_DECLARE_DYNCREATE(CBaseArray)
public:
    CBaseArray();
    explicit CBaseArray(int fieldCount);
    CBaseArray(const CBaseArray&) = delete;
    CBaseArray& operator=(const CBaseArray&) = delete;
    ~CBaseArray() override;

    // --- Virtual slots ---
    virtual void SerializeAll(CVexoArchive& ar);
    virtual void SerializeState(CVexoArchive& ar);
    virtual void SerializeItems(CVexoArchive& ar, const std::vector<int>* ids);
    // Called last by SerializeAll: false after storing, true after loading.
    virtual void AfterStorage(bool /*loading*/) {}
    // Loading by SerializeAll: called before anything is read; the base
    // empties the collection.
    virtual void BeforeLoad() { RemoveAll(); }
    // Loading by SerializeAll: elements are read and thrown away.
    virtual bool DropsLoadedElements() { return false; }
    virtual bool IsClassTest() { return false; }
    // The field by which the text-file import finds an existing element.
    virtual int GetKeyField() { return 1; }
    virtual void GetDefaultColumns(std::vector<DefaultColumn>& columns);
    virtual void GetFieldDef(int field, CFieldDef* def);
    virtual int GetFieldCount() { return FieldCount; }
    virtual int GetGroupCount() { return 23; }
    virtual std::wstring& GetGroupCaption(int group, std::wstring& text);
    // A new element of the collection's class with pArray set, not added.
    virtual CBaseData* NewElement() { return nullptr; }
    virtual bool IsFieldEditable(int field);
    virtual int GetRegisterBase() { return -1; }
    virtual int GetValueCount(int field);
    virtual bool GetValueText(int field, int index, std::wstring& text, bool flag = false);
    virtual int GetTypeCode() { return 0; }
    virtual bool IsFieldShown(int /*field*/, CFieldDef* /*def*/) { return true; }
    virtual int RemoveAll();
    virtual int Add(CBaseData* element);
    virtual std::wstring GetTypeName() { return TypeName; }
    virtual void GetClassName(std::wstring& text) { text = L"CBaseArray"; }
    virtual std::wstring GetTableName() { return L"BaseData"; }
    virtual void GetCreateTableSql(std::wstring& text);
    virtual void GetAlterTableSql(std::wstring& text) { text.clear(); }
    virtual int GetRegisterIndex() { return -1; }
    // After-load clean-up, called after AfterLoadStep.
    virtual void AfterLoadCleanup(bool /*flag*/) {}
    virtual void AfterLoadStep(bool /*flag*/) {}
    virtual std::vector<std::wstring>* GetValueList(int index);
    // The collection whose value lists this one reads and adds to: itself,
    // or the one it borrows them from (never owned).
    virtual CBaseArray* ValueListOwner() { return this; }
    // Whether the collection's records in a file carry its value lists.
    virtual bool StoresValueLists() const { return ValueListCount > 0; }
    virtual bool IsSourceFieldAllowed(int field, int sourceField);

    // --- Elements and ids ---
    int Insert(CBaseData* element, int position);
    bool Remove(CBaseData* element);
    CBaseData* FindById(int id) const;
    void RebuildIdIndex(bool noDuplicateRepair = false);
    bool HasIdIndex() const { return m_idIndex != nullptr; }
    int RecalcMaxId();
    void AssignMissingIds();
    // To be called after ids of elements already in the collection were
    // changed in place (other than by its own numbering), so that the next
    // new element is numbered from the ids as they now stand.
    void IdsChanged();
    CProject* GetTopProject();
    CDocumentLink GetDocument() const { return Document; }
    // The document of the collection, or that of its project's collection.
    CDocumentLink GetReachableDoc() const;

    // Gives a new element the configured default values of its empty fields.
    void ApplyDefaults(CBaseData* element);

    // One item per field offered in menus (flag 0x2), in the menu of its
    // field group (menus indexed by group; fields of groups beyond them are
    // left out), at its menu position or else at the end. With a mask, only
    // fields with one of its flag bits; `checked` is marked.
    void AppendFieldMenus(std::vector<FieldMenu>& groupMenus, unsigned firstCommand, CFieldDefBits requiredFlags = 0,
                          int checked = -1);
    // The same without a mask, every listed field marked.
    void AppendFieldMenusChecked(std::vector<FieldMenu>& groupMenus, unsigned firstCommand,
                                 const CVexoUIntArray& checked);

    // --- XML exchange ---
    // Writes one element per element of the collection (outline pre-order
    // with `outline`, else index order): named by the element's XML name,
    // each offered first to the element's own project-XML writer unless
    // `useCodeNames` (the program's own XML), else one child per field.
    // Answers 1, or -1 when the writer failed; the collection's date format
    // and the formatting switches are as before on every exit.
    int WriteXmlElements(IXmlWriter* writer, bool useCodeNames, bool outline);
    // The field whose code name (byCodeName) or project-XML name equals the
    // name without regard to case; -1 when none. With `useCache` hits are
    // remembered; misses always are.
    int FindXmlField(const std::wstring& name, bool byCodeName, bool useCache);

    // --- Field catalogue ---
    void InitFieldDefs(int count = 0);
    // The base fields 0 to 8, the shown bit and the write protection.
    void FillBaseFieldDef(int field, CFieldDef* def);
    // The two steps with which every collection's GetFieldDef ends.
    void FinishFieldDef(int field, CFieldDef* def);
    CFieldDefBits* GetFieldBits(int field);
    void GetFieldName(int field, std::wstring& text);
    std::wstring FieldName(int field) {
        std::wstring t;
        GetFieldName(field, t);
        return t;
    }
    void MakeUniqueName(int field, const std::wstring& name);
    bool RenameField(int field, const std::wstring& name);
    bool IsFieldNameUsed(int field, const std::wstring& name) const;
    int FindField(const std::wstring& name, int mode);
    int FindFieldByName(const std::wstring& name);
    int GetFieldDecimals(int field) const;
    int SetFieldDecimals(int field, int decimals);
    int GetMasterFieldSetting(int field);
    int SetMasterFieldSetting(int field, int value);
    int GetOrderIndex(int field);
    int SetMasterFieldOption(int field, int sourceField);
    void GetMasterFieldCaption(int field, std::wstring& text);
    void SetMasterFieldCaption(int field, const std::wstring& text);
    bool HasFieldText(int field) const;
    // Rewrites the field references of a formula or text in place, for the
    // objects of this collection: direction 0 numbered references to the
    // names users see ("[7]" to "[Duration]", "[3005]" to "[Res.Cost]"),
    // 1 those names to numbers, 2 code names to numbers. What names no
    // field stays as written.
    void ExpandFormulaRefs(std::wstring& text, int direction);
    std::wstring& GetFormulaRef(int field);
    std::wstring& GetCaptionRef(int field);
    std::wstring& GetCodeNameRef(int field);
    std::wstring& GetDescriptionRef(int field);
    std::wstring& GetUserNameRef(int field);
    bool& GetFormulaMarkRef(int field);
    void CopyFieldSettings(CBaseArray& other);
    void BuildOrderedDefs(bool rebuild);
    // The collection whose per-field switches, source fields and period
    // expressions this one uses: the end of the master chain.
    CBaseArray* Root();
    void InitValueLists();
    // Adds the text unless the list holds it in any case; through an index,
    // so that loading many distinct texts stays linear. A caller that edits
    // an entry in place keeps the list's size and storage: it empties the
    // list or assigns it anew instead.
    void AddToValueList(int index, const std::wstring& text);
    void ClearValueLists();
    void CopyValueLists(const std::vector<std::vector<std::wstring>>& source, int count);
    // Stores or loads the per-field settings (and, when asked, the value
    // lists) of the collection.
    void SerializeFieldSettings(CVexoArchive& ar, bool withValueLists);
    // Empties every user field name.
    void ClearFieldCaptions();
    // The conditional values of a field, tried in order; a field outside the
    // field list raises the invalid-argument exception.
    std::vector<CFieldCondition>& GetFieldConditions(int field);
    bool HasFieldConditions(int field) const {
        return field >= 0 && static_cast<size_t>(field) < FieldConditions.size() &&
               !FieldConditions[static_cast<size_t>(field)].empty();
    }

    // --- Members, in declared order ---
    std::vector<CXMLFieldHash> XmlFieldMap;
    std::vector<std::wstring> UnmatchedXmlNames;
    int32_t Setting4 = 15;
    int32_t ArrayFlags = 0;  // 4 locks every element
    bool GroupSwitchFlag = false;
    bool KeepIds = false;
    CDocumentLink Document;
    int32_t FieldCount = 0;
    int32_t HighestId = 0;
    CProjectLink Project;
    std::vector<std::wstring> UserFieldNames;
    std::vector<std::wstring> Captions;
    std::vector<std::wstring> CodeNames;
    std::vector<int32_t> Decimals;
    std::vector<int32_t> FieldSwitches;
    std::vector<CFieldDefBits> FieldFlags;
    std::vector<int32_t> SourceFields;
    std::vector<std::wstring> PeriodExpressions;
    CBaseArray* Master = nullptr;
    std::wstring TypeName;
    std::wstring DateFormat;
    int32_t Extra23 = 0;
    std::vector<std::wstring> Formulas;
    std::deque<bool> FormulaMarks;
    bool Extra26 = false;
    std::vector<int32_t> FieldInts1;
    std::vector<int32_t> FieldInts2;
    void* Extra29 = nullptr;
    void* Extra30 = nullptr;
    std::vector<std::vector<std::wstring>> ValueLists;
    int32_t ValueListCount = -1;
    bool Extra33 = true;
    bool Extra34 = true;
    std::vector<std::unique_ptr<CFieldDef>> OrderedDefs;
    int32_t FieldGroupSelector = 23;
    bool Extra37 = false;
    std::vector<int32_t> GroupOrder;
    CVexoUIntArray LockedFields;
    std::vector<CPropertyBag> FieldProperties;
    std::vector<std::wstring> Descriptions;
    // Per field, its conditional values (empty for most fields).
    std::vector<std::vector<CFieldCondition>> FieldConditions;

    static constexpr int kValueLists = 30;

private:
    struct IdEntry {
        int32_t position;
        int32_t id;
    };
    void BuildIdIndexEntries();
    CBaseData* FindInLookup(int id) const;
    // The element at a position of the list if it has that id.
    CBaseData* AtIf(int32_t position, int id) const {
        const size_t pos = static_cast<size_t>(position);
        CBaseData* d = pos < m_items.size() ? m_items[pos] : nullptr;
        return d && d->Id == id ? d : nullptr;
    }
    // The highest id of the elements. Add and Insert keep it, so that adding
    // many elements does not scan the list for each; any other change of the
    // membership, IdsChanged or an assignment of HighestId makes the next
    // call scan once.
    int HighestElementId();
    void GiveId(CBaseData* element);
    void KeepCeiling();
    struct ValueIndex {
        std::unordered_set<std::wstring> Lower;
        size_t Size = 0;
        const std::wstring* Data = nullptr;
    };
    std::vector<ValueIndex> m_valueIndex;
    int32_t m_ceiling = 0;
    uint64_t m_ceilingVersion = ~0ULL;
    int32_t m_ceilingHighest = 0;

    std::unique_ptr<std::vector<IdEntry>> m_idIndex;
    // The index again as a table from id to position (-1 for none), kept
    // when the ids are dense enough that it stays about the list's size;
    // empty otherwise.
    std::vector<int32_t> m_idTable;

    // From id to position, built on demand for lookups and dropped whenever
    // the membership changes, the first of equal ids winning: a table when
    // the ids are dense, else a hash. A hit is checked against the element.
    mutable std::mutex m_lookupMutex;
    mutable std::atomic<uint64_t> m_lookupVersion{~0ULL};
    mutable std::unordered_map<int32_t, int32_t> m_lookup;
    mutable std::vector<int32_t> m_lookupTable;
};

}  // namespace lumora
