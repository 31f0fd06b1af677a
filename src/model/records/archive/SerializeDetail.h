// Pieces of the collection layouts that several collection serializers
// share: the block of field records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/core/Types.h"

namespace lumora {

class CBaseArray;
class CBaseData;
class CCurrency;
class CNumber;
class CPeriod;
class CVexoArchive;
class StringData;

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

// The field records of a list that stores its own settings (places,
// projects): for fields 1 .. count-1 a record with the shown flag, the
// master switch, the user name where it differs from the caption, the
// decimals and the description; with properties also the field's property
// pairs. Reading takes the count first, clears the user names and gives each
// field below the list's count its settings; the others are read and dropped.
void WriteListFieldRecords(CBaseArray& a, CVexoArchive& ar, bool withProperties);
void ReadListFieldRecords(CBaseArray& a, CVexoArchive& ar, bool withProperties);

// The value-list block: the list count, then per list its count and texts.
// Loading adds each text the way a typed one is added, so that a text the
// list holds already (in any case) or an empty one adds nothing; a list left
// with one empty entry is emptied. Lists beyond the collection's are read and
// dropped.
void StoreValueLists(CBaseArray& a, CVexoArchive& ar);
void LoadValueLists(CBaseArray& a, CVexoArchive& ar);

// The formula block: the field count, then one formula text per field.
// Reading shifts the project-field references of files before revision 406
// by `shift` (0: none) in a list of `projectFields` project fields.
void WriteFormulas(CBaseArray& a, CVexoArchive& ar);
void ReadFormulas(CBaseArray& a, CVexoArchive& ar, int shift, int projectFields);
// The source-field block: the field count, then per field its order index
// and column caption (of the master collection when there is one).
void WriteSourceFields(CBaseArray& a, CVexoArchive& ar);
void ApplySourceField(CBaseArray& a, int i, int32_t source, const std::wstring& text);

// --- Record pieces of the element layouts ---

// A number or money amount as a double (a NaN reads as 0); a period as
// 8-byte seconds, capped at 0x7fffffff both ways.
void IoNumber(CVexoArchive& ar, CNumber& n);
void IoNumber(CVexoArchive& ar, CCurrency& n);
void IoPeriod(CVexoArchive& ar, CPeriod& p);
// A time as 8-byte seconds; a time read is taken into the plans' range
// (ClampStoredTime), so that no arithmetic on it can overflow.
void IoTime(CVexoArchive& ar, TimeValue& t);
// A flag as one byte, 0 or 1; any byte other than 0 reads as set.
void IoBool(CVexoArchive& ar, bool& flag);

// A block of user numbers: from revision 45 a mask of the values that are
// not 0 (a NaN counts) and those values in ascending order; `plainForm`
// reads or writes the older form of `count` plain doubles. Values without a
// bit and NaNs read as 0. At most 32 values.
void IoNumberBlock(CVexoArchive& ar, CNumber* numbers, int count, bool plainForm);
// 64 flags as one 64-bit word; `byteForm` reads or writes the older 64 bytes.
void IoFlagWord(CVexoArchive& ar, uint64_t& bits, bool byteForm);

// The stored text of a number property: "%g", or a plain decimal without
// exponent, always with "." whatever the interface language writes.
std::wstring StoredNumberText(double value);
// The same text into `text`, reusing its room.
void StoredNumberText(double value, std::wstring& text);
// A whole number as "%d" writes it, into `text`, reusing its room.
void IntegerText(long long value, std::wstring& text);
// The same digits appended to `text`.
void AppendIntegerText(long long value, std::wstring& text);
// Reads a stored number text; "." and "," are both taken as the decimal
// mark and no unit letters scale it. An empty text gives 0.
double StoredTextToDouble(std::wstring_view text);
// The trimmed value of the last property of that name; empty when missing.
std::wstring PropertyText(const CBaseData& d, const wchar_t* name);
// The same without a copy, valid while the element's properties stay.
std::wstring_view PropertyView(const CBaseData& d, const wchar_t* name);
// The C library's decimal reading of a property text (0 without digits).
long PropertyInt(const CBaseData& d, const wchar_t* name);
// Sets a property in place when it exists, else appends it.
void PutPropertyInPlace(CBaseData& d, const wchar_t* name, const std::wstring& value);
// Leaves the bag as SetProperty of each of the `count` distinct names in
// turn would, and answers the first of those entries, in the order of
// `names`, for the caller to set every value. A bag that already ends in
// those names, and holds them nowhere else, keeps its entries and their room.
StringData* PropertyTail(CBaseData& d, const wchar_t* const* names, size_t count);
// The bag ends in the entries that PropertyTail made for `count` names, of
// which `last` is the last: a store then sets only their values.
bool EndsInPropertyTail(const CBaseData& d, size_t count, std::wstring_view last);

// Reads the properties of a fixed list of names. A bag that ends in those
// names, in that order, as the program writes them, is read by position;
// any other bag by name. Either way each answer is the one PropertyView,
// PropertyText and PropertyInt give. Valid while the bag stays.
class CPropertyReader {
public:
    // `shared` may give the shared constants of the names (CPropertyName),
    // by which a bag of them is known at once.
    CPropertyReader(const CBaseData& d, const std::wstring_view* names, size_t count,
                    const std::wstring* const* shared = nullptr);
    std::wstring_view View(size_t k) const;
    std::wstring Text(size_t k) const { return std::wstring(View(k)); }
    long Int(size_t k) const;

private:
    const CBaseData& m_data;
    const std::wstring_view* m_names;
    const StringData* m_tail = nullptr;
};

// The names of a task's extension fields, in the order of its record.
extern const std::wstring_view kTaskExtensionNames[21];
// Positions in kTaskExtensionNames of the stored chain ids.
enum TaskExtensionField : size_t {
    kExtPlacePred = 8,
    kExtPlaceSucc = 9,
    kExtTaskPoolPred = 10,
    kExtTaskPoolSucc = 11,
};
// A reader of a task's extension fields, by position in kTaskExtensionNames.
CPropertyReader TaskExtensionReader(const CBaseData& task);

}  // namespace lumora
