// The document's collection of task pools and the task pool field
// catalogue.
#pragma once

#include <string>

#include "model/records/BaseHier.h"
#include "model/schedule/pools/TaskPool.h"

namespace lumora {

// What the task pools and the week task pools share: the collection record
// (count, field records, elements in outline order, value lists, formulas),
// the code that insertion makes unique, and the outline number of a copy.
// `codeOf` answers an element's code.
using PoolCodeOf = std::wstring& (*)(CBaseData&);
void SerializePoolCollection(CHierArray& a, CVexoArchive& ar, PoolCodeOf codeOf);
// The code itself when no other element of the outline has it (without
// case), else the first free "%s (%d)" from 1 (from 0 for an empty code);
// trimmed.
void GivePoolFreeCode(CHierArray& a, CBaseHier* item, PoolCodeOf codeOf);
// The leading number of a copied outline number moved on by `base`.
void ShiftCopiedOutlineNumber(std::wstring& number, long long base);

namespace db {
class CRowset;
class CConnection;
}  // namespace db

class CTaskPoolArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CTaskPoolArray)
public:
    // The rows of the "TaskPool" table of that project.
    void LoadFromDatabase(db::CRowset& rows, int projectId);
    static constexpr int kFieldCount = 383;
    static constexpr int kFieldSlots = 517;
    static constexpr int kFirstTextField = 191;

    CTaskPoolArray();
    ~CTaskPoolArray() override;

    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldCount() override { return kFieldCount; }
    int GetTypeCode() override { return DataType::TaskPool; }
    std::wstring GetTypeName() override { return L"TaskPool"; }
    std::wstring GetTableName() override { return L"TaskPool"; }
    CBaseData* NewElement() override;
    // The number of field Text1; value list k belongs to field Text k+1.
    int GetFirstTextField() const { return kFirstTextField; }

    // Fills the definition and answers it; null gives null.
    CFieldDef* FillFieldDef(int field, CFieldDef* def);

    // --- Offered fields, pick lists and columns (TaskPoolChoices.cpp) ---
    // Whether a field is offered in field lists, columns and forms.
    bool IsFieldShown(int field, CFieldDef* def) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override;
    void GetClassName(std::wstring& text) override;

    // --- Stored form and collection operations (TaskPoolSerialize.cpp) ---
    void SerializeAll(CVexoArchive& ar) override;
    // The first pool in outline order whose name (else code) equals the
    // text without case; null when none does.
    CTaskPool* FindByName(const std::wstring& text, bool byName) const;
    // No element has this code, compared without case.
    bool IsCodeFree(const std::wstring& code) const;
    // Gives the pool a code no element of the outline has ("%s (%d)").
    CBaseHier* Insert(CBaseHier* item, CBaseHier* before, CBaseHier* after, bool recordUndo) override;
    // Appends copies of the other collection's pools, their outline numbers
    // shifted past this collection's last top-level pool.
    CTaskPoolArray& CopyFrom(CTaskPoolArray& source);
    // Appends copies with their outline numbers unchanged.
    CTaskPoolArray& AppendCopiesOf(CTaskPoolArray& source);
    // Rebuilds every pool's member list and totals from all projects' tasks.
    void RecalcAll();
    // Takes the pool out of the collection and the outline; its sub-pools
    // go with it and are destroyed, the pool itself is the caller's to
    // delete. Tasks of the pool and of its sub-pools lose the link in the
    // same step, so nothing points at a removed pool. Answers true.
    bool RemovePool(CTaskPool* pool, bool recordUndo);
    // The pools with their outline, for undo; a restored state keeps every
    // pool's outline text and relinks the tasks.
    void SerializeState(CVexoArchive& ar) override;
};

}  // namespace lumora
