// The collections of supplies (one per project) and of supply pools (one per
// document).
#pragma once

#include <string>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/schedule/pools/Supply.h"

namespace lumora {

class CSupplyArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CSupplyArray)
public:
    CSupplyArray();
    ~CSupplyArray() override;

    // --- Slots ---
    // Loading empties the list, reads it and dates every task's supplies.
    void SerializeState(CVexoArchive& ar) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetDefaultColumns(columns, false); }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm);
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldCount() override { return CSupply::kFieldCount; }
    CBaseData* NewElement() override;
    int GetTypeCode() override { return DataType::Supply; }
    bool IsFieldShown(int field, CFieldDef* def) override;
    std::wstring GetTypeName() override { return L"Supply"; }
    std::wstring GetTableName() override { return L"Supply"; }
    void GetClassName(std::wstring& text) override;
    // Supplies stand in no outline; they are added as they come.
    int Add(CBaseData* element) override { return CBaseArray::Add(element); }

    // A new supply of the collection with the next free id, not yet added.
    CSupply* CreateElement();
    CSupply* GetSupply(int i) const { return static_cast<CSupply*>(GetAt(i)); }
};

class CSupplyPoolArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CSupplyPoolArray)
public:
    CSupplyPoolArray();
    ~CSupplyPoolArray() override;

    // --- Slots ---
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetDefaultColumns(columns, false); }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm);
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldCount() override { return CSupplyPool::kFieldCount; }
    CBaseData* NewElement() override;
    int GetTypeCode() override { return DataType::SupplyPool; }
    bool IsFieldShown(int field, CFieldDef* def) override;
    std::wstring GetTypeName() override { return L"SupplyPool"; }
    std::wstring GetTableName() override { return L"SupplyPool"; }
    void GetClassName(std::wstring& text) override;
    void GetCreateTableSql(std::wstring& text) override;
    // A secondary document keeps the pools it has; an ordinary one starts
    // afresh.
    void BeforeLoad() override;
    // Read pools of a document that imports from another are dropped.
    bool DropsLoadedElements() override;
    // The outline follows the loaded outline texts.
    void AfterStorage(bool loading) override;
    // Supplies never keep a pointer to a pool that is gone.
    void RemoveItem(CBaseHier* item, bool recordUndo) override;
    void RemoveAllItems(bool update) override;
    int RemoveAll() override;

    // A new pool of the collection with the next free id, not yet added.
    CSupplyPool* CreateElement();
    CSupplyPool* GetPool(int i) const { return static_cast<CSupplyPool*>(GetAt(i)); }

    // Appends copies of the pools of another collection, with their outline.
    void CopyFrom(const CSupplyPoolArray& source);
    // Each pool's EarlyStart and EarlyFinish become the earliest and latest
    // Date of the supplies that name it, over every project of the document;
    // hidden pools keep what they had and are only widened.
    void RecalcDates();
    void RecalcTotals() { RecalcDates(); }
    // Numbers the pools in outline pre-order from 0.
    void NumberPools();

private:
    // Clears the pool of every supply of the document that names one of
    // the pools.
    void DetachSupplies(const std::vector<CBaseData*>& pools);

    // Set while loading replaced the pools, so that the outline is rebuilt;
    // otherwise the pools read are linked after the ones present.
    bool m_loadedAfresh = false;
    int m_presentCount = 0;
};

// Orders list[from, to) by supply date, latest first; equal dates keep
// their order.
void SortSuppliesByDate(std::vector<CBaseData*>& list, size_t from, size_t to);

}  // namespace lumora
