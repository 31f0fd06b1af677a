// Recorded actuals: a value of one field of one element over a period.
#pragma once

#include "model/BaseArray.h"
#include "model/BaseData.h"

namespace lumora {

class CActuals : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CActuals)
public:
    int GetTypeCode(std::wstring* name = nullptr) override;

    // Which element the record belongs to.
    enum Kind : int32_t { KindTask = 1, KindAssignment = 2, KindResource = 4, KindWeekTask = 40 };

    int32_t TaskID = -1;
    int32_t ResID = -1;
    int32_t ResPoolID = -1;
    int32_t WeekTaskID = -1;
    int32_t Field = 0;
    TimeValue ActStartDate = 0;
    TimeValue ActFinishDate = 0;
    double Value = 0.0;
    int32_t DataType = KindTask;

    // Whether the record names the element of that kind and id.
    bool Names(int kind, int id) const;
};

class CActualsArray : public CBaseArray {
    LUMORA_DECLARE_DYNCREATE(CActualsArray)
public:
    CActualsArray();
    int GetTypeCode() override { return DataType::PeriodValue; }
    std::wstring GetTableName() override { return L"PeriodValues"; }
    CBaseData* NewElement() override;
};

}  // namespace lumora
