// The assignment list of a project: it owns the project's assignments, gives
// them ids and describes their fields.
#pragma once

#include "model/BaseHier.h"

namespace lumora {

class CRes;

class CResArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CResArray)
public:
    static constexpr int kFieldCount = 263;

    CResArray();

    int GetTypeCode() override { return DataType::Assignment; }
    std::wstring GetTypeName() override { return L"Res"; }
    void GetClassName(std::wstring& text) override;
    std::wstring GetTableName() override { return L"Resource"; }
    int GetFieldCount() override { return kFieldCount; }
    CBaseData* NewElement() override;
    // Assignments are chained by their tasks, not by the outline: they are
    // added without linking.
    int Add(CBaseData* element) override { return CBaseArray::Add(element); }

    CRes* GetRes(int index) const;
};

}  // namespace lumora
