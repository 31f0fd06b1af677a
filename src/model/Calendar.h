// Work calendars.
#pragma once

#include <string>

#include "model/BaseHier.h"
#include "model/Types.h"

namespace lumora {

class CCalendar : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CCalendar)
public:
    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldText(int field, std::wstring& text) override;

    // Working seconds between two times.
    int64_t GetWorkTime(TimeValue from, TimeValue to) const;

    std::wstring Name;
};

class CCalArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CCalArray)
public:
    CCalArray();
    CBaseData* NewElement() override;
    CCalendar* GetCalendar(int index) const { return static_cast<CCalendar*>(GetAt(index)); }
};

}  // namespace lumora
