// The document's collection of task pools and the task pool field
// catalogue.
#pragma once

#include <string>

#include "model/BaseHier.h"
#include "model/TaskPool.h"

namespace lumora {

class CTaskPoolArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CTaskPoolArray)
public:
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
};

}  // namespace lumora
