// The document's resource pool: every resource of a document, arranged in an
// outline, with the 216-field catalogue of resources, the codes that are
// unique regardless of case, and the look-up of a resource by code or name.
#pragma once

#include <atomic>
#include <functional>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/schedule/resources/UsageItems.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/ResourcePool.h"

namespace lumora {

namespace db {
class CRowset;
class CConnection;
}  // namespace db

class CResourcePoolArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CResourcePoolArray)
public:
    // The rows of the "ResPool" table of that project, codes made unique.
    void LoadFromDatabase(db::CRowset& rows, int projectId);
    CResourcePoolArray();
    ~CResourcePoolArray() override;

    // --- Collection slots ---
    int GetKeyField() override { return ResField::Code; }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetDefaultColumns(columns, 0); }
    // Set -1 is the short set.
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, int set);
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldCount() override { return ResField::Count; }
    CBaseData* NewElement() override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    int GetTypeCode() override { return DataType::Resource; }
    bool IsFieldShown(int field, CFieldDef* def) override;
    std::wstring GetTypeName() override { return L"ResPool"; }
    void GetClassName(std::wstring& text) override;
    std::wstring GetTableName() override { return L"ResourcePool"; }
    void GetCreateTableSql(std::wstring& text) override;
    // Makes the code unique (unless the item is the temporary element), then
    // adds and links the item.
    CBaseHier* Insert(CBaseHier* item, CBaseHier* before, CBaseHier* after, bool recordUndo) override;
    using CHierArray::Insert;
    // Removing resources also drops the links of the assignments to them.
    void RemoveItem(CBaseHier* item, bool recordUndo) override;
    void RemoveAllItems(bool update) override;
    int RemoveAll() override;
    int GetFirstTextField() const { return ResField::FirstText; }
    // The pool's part of the document file: the resources of the outline in
    // outline order, the field settings, value lists and formulas.
    void SerializeAll(CVexoArchive& ar) override;
    // The undo image about resources: the pool with the project data that
    // names its resources.
    void SerializeState(CVexoArchive& ar) override;

    // --- Pool operations ---
    // Makes the text unique among the codes of the resources in the outline,
    // regardless of case: "%s (%d)" with 1, 2, ... (an empty text starts
    // with "(0)").
    void MakeUniqueCode(std::wstring& code);
    // The first resource in outline order whose code (byName false) or name
    // (byName true) equals the text regardless of case; null when none.
    // Resources outside the outline are not found. A hashed index answers;
    // it is rebuilt after changes of the membership, the outline or codes
    // made outside SetCode and SetName.
    CResourcePool* FindByName(const std::wstring& text, bool byName) const;
    CResourcePool* FindByCode(const std::wstring& code) const { return FindByName(code, false); }
    // Appends copies of every resource of the other pool at the root level,
    // their outline numbers moved behind the last root's number; the
    // document's relinking rebuilds the outline from those numbers
    // (RebuildFromOutlineNumbers).
    void CopyFrom(const CResourcePoolArray& other);
    // Appends plain copies of every resource of the other pool.
    void AppendCopies(const CResourcePoolArray& other);
    // Copies the sub-resources of source, depth first, under target.
    void CopyChildren(CResourcePool* target, const CResourcePool* source);
    // Rebuilds every resource's assignment list (its own assignments and
    // those of the resources below it, from every project of the document)
    // and its totals. Hidden resources are left as they are. Runs once at a
    // time and never beside changes of the pool or the assignments.
    void RecalcUsage();
    // How many times RecalcUsage has summed the whole pool: each pass goes
    // over every assignment, so callers that can share one are held to it.
    uint64_t UsagePasses() const { return m_usagePasses; }
    // Rebuilds only the week-task lists; the totals stay.
    void RelinkWeekTasks();
    // The resources' assignment and week-task lists hold no destroyed item;
    // when one was destroyed since they were built, the usage is
    // recalculated first.
    void EnsureListsCurrent();
    bool IsListStale() const { return m_listsStamp != CUsageItems::Destroyed(); }

    // While a batch is held, a resource's roll-up is only noted; the last
    // batch to end recalculates the usage once. A write to many rows would
    // otherwise rebuild a resource's totals from all its assignments once
    // per row. Held on one thread, never across a scheduling run.
    class CRollUpBatch {
    public:
        explicit CRollUpBatch(CResourcePoolArray* pool);
        ~CRollUpBatch();
        CRollUpBatch(const CRollUpBatch&) = delete;
        CRollUpBatch& operator=(const CRollUpBatch&) = delete;
    private:
        CResourcePoolArray* m_pool;
    };
    // True (and the roll-up noted) when a batch holds roll-ups back.
    bool DeferRollUp();

    // The resources in depth-first outline order.
    void GetOutlineOrder(std::vector<CResourcePool*>& out) const;
    // The number of resources in the outline and the i-th of them in
    // outline order (null outside); kept while the pool does not change.
    int GetOutlineCount() const;
    CResourcePool* GetInOutlineOrder(int i) const;

    // Calls f for every assignment of every project of the document.
    void ForEachAssignment(const std::function<void(CRes&)>& f) const;

    // Told by the resources when a code or a name changed.
    void NoteCodeChanged(CResourcePool* item, const std::wstring& oldCode);
    void NoteNameChanged(CResourcePool* item, const std::wstring& oldName);
    // Drops both indexes (after direct changes of codes or names).
    void InvalidateIndexes();

    // --- Members ---
    // A resource that the project XML export adds only for its duration; its
    // code is not made unique.
    CResourcePool* TemporaryElement = nullptr;
    // Set by every change through a resource's field interface.
    bool Changed = false;

private:
    struct Index {
        std::unordered_map<std::wstring, CResourcePool*> first;
        std::atomic<bool> valid{false};
        std::atomic<uint64_t> membership{0};
        std::atomic<uint64_t> outline{0};
        bool duplicates = false;  // some key is held by more than one resource
    };
    // Assignments of the document linked to one of these resources (all
    // when null) lose the link.
    void UnlinkAssignments(const std::unordered_set<const CBaseData*>* going);
    // Appends every week task of the document to the lists of the resources
    // its crew names and of their ancestors.
    void ListWeekTasks();
    bool IsCurrent(const Index& index) const;
    void Rebuild(Index& index, bool byName) const;
    void Stamp(Index& index) const;
    CResourcePool* Lookup(Index& index, const std::wstring& text, bool byName) const;
    CResourcePool* ScanOutline(const std::wstring& text, bool byName) const;
    // After an insert: the new item joins an index that was current.
    void AddToIndex(Index& index, CResourcePool* item, const std::wstring& key, bool wasCurrent);
    void KeyChanged(Index& index, CResourcePool* item, const std::wstring& oldKey, const std::wstring& newKey);
    // Makes the code unique and links the item as the last root.
    void AppendAsRoot(CResourcePool* item);
    void AppendCopiesOf(const CResourcePoolArray& other, bool renumber);

    struct Order {
        std::vector<CResourcePool*> items;
        std::atomic<uint64_t> membership{~0ULL};
        std::atomic<uint64_t> outline{~0ULL};
    };
    const std::vector<CResourcePool*>& CurrentOrder() const;

    mutable std::mutex m_indexMutex;
    mutable Order m_order;
    uint64_t m_listsStamp = ~0ULL;
    uint64_t m_usagePasses = 0;
    int m_rollUpBatches = 0;
    bool m_rollUpDeferred = false;
    mutable Index m_codes;
    mutable Index m_names;
    // Counts the changes of the code index other than its growth: its
    // rebuilds, a code changed, the index dropped.
    mutable uint64_t m_codesEpoch = 0;
    // Per code, the last number MakeUniqueCode gave while the index only
    // grew: codes taken stay taken, so the next search starts past it.
    std::unordered_map<std::wstring, int> m_codeNumbers;
    uint64_t m_codeNumbersEpoch = 0;
};

}  // namespace lumora
