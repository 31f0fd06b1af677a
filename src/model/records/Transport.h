// Import transports: how the columns of an outside source (a sheet, a
// database table, another project file) map onto the fields of the
// program's elements, kept in transport files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BaseData.h"
#include "model/records/archive/VexoArchive.h"

namespace lumora {

// One outside column mapped to a field.
class CVexoTransportField : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CVexoTransportField)
public:
    CVexoTransportField() = default;
    CVexoTransportField(const CVexoTransportField& other) : CBaseData() { *this = other; }
    CVexoTransportField& operator=(const CVexoTransportField& other) {
        FieldId = other.FieldId;
        ColumnName = other.ColumnName;
        Enabled = other.Enabled;
        return *this;
    }
    // The field number, the column name and (from revision 146) the flag.
    void Serialize(CVexoArchive& ar) override;

    int32_t FieldId = -1;
    std::wstring ColumnName;
    bool Enabled = false;
};

class CVexoTransport : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CVexoTransport)
public:
    static constexpr int kSlots = 22;
    // Slots 17 and up exist from this revision on.
    static constexpr int kLateSlots = 17;

    CVexoTransport();
    // The whole record. Storing writes the current revision; loading reads
    // by the record's own revision. A damaged record raises the archive's
    // error and leaves the transport as it was.
    void Serialize(CVexoArchive& ar) override;

    CVexoVersion Version;
    std::wstring FirstText;
    std::wstring SecondText;
    std::array<std::wstring, kSlots> SlotTexts;
    std::array<std::vector<CVexoTransportField>, kSlots> FieldMaps;
    bool FirstFlag = false;
    bool SecondFlag = false;
    int32_t FirstValue = 0;
    int32_t SecondValue = 0;
    int32_t ThirdValue = 0;

private:
    void Store(CVexoArchive& ar);
    void Load(CVexoArchive& ar);
};

}  // namespace lumora
