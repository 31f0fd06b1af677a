// The option values that the records read. The options object holds them
// and hands them down at start (SetRecordOptions), as it does its value
// options; until then the defaults stand.
#pragma once

#include <string>
#include <vector>

#include "model/records/BaseData.h"

namespace lumora {

struct CRecordOptions {
    // Configured defaults of new elements: "type name.field name" = value.
    std::vector<StringData> ConfiguredDefaults;
    // Captions of the user-defined field groups 18 to 22.
    std::wstring UserGroupNames[5];
};

// The current options; the defaults while none are set.
const CRecordOptions& RecordOptions();
// Not owned; null returns to the defaults.
void SetRecordOptions(const CRecordOptions* options);

}  // namespace lumora
