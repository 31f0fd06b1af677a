// Pieces of the collection layouts that several collection serializers
// share: the block of field records.
#pragma once

#include <cstdint>

namespace lumora {

class CBaseArray;
class CVexoArchive;

// What a loaded field record gives its field: everything the collection
// record carries; the settings of the field-settings block; only the
// decimals and the user field name (calendar and milestone lists).
enum class FieldRecordUse { Collection, FieldSettings, DecimalsAndNames };

// The field count, then one record per field 1 .. count-1.
void WriteFieldRecords(CBaseArray& a, CVexoArchive& ar);
// Reads the records that follow a stored count and applies them; the user
// field names are cleared first. Records of fields the collection lacks are
// read and dropped.
void ReadFieldRecords(CBaseArray& a, CVexoArchive& ar, int32_t stored, FieldRecordUse use);

}  // namespace lumora
