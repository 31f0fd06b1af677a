// Field definitions: what a collection tells about each numbered field of
// its element class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BaseData.h"
#include "model/records/Styles.h"

namespace lumora {

// The 64-bit flag word of a field.
using CFieldDefBits = uint64_t;

namespace FieldBit {
constexpr CFieldDefBits Editable = 0x1;
constexpr CFieldDefBits Shown = 0x2;
constexpr CFieldDefBits Number = 0x4;
constexpr CFieldDefBits Date = 0x8;
constexpr CFieldDefBits Text = 0x10;
constexpr CFieldDefBits Currency = 0x20;
constexpr CFieldDefBits Switch = 0x40;
constexpr CFieldDefBits YesNo = 0x800;
constexpr CFieldDefBits Duration = 0x1000;
constexpr CFieldDefBits Percentage = 0x8000;
constexpr CFieldDefBits Integer = 0x40000000;
constexpr CFieldDefBits NotInXml = 0x80000000;
constexpr CFieldDefBits LongText = 0x200000000ULL;
// A change of the field changes more of its element than the field: its
// step holds the element with its dependents.
constexpr CFieldDefBits WholeObjectUndo = 1ULL << 42;
// A change of the field reaches the other elements of its collection: its
// step holds the collection.
constexpr CFieldDefBits WholeCollectionUndo = 1ULL << 46;
// A field of actual values.
constexpr CFieldDefBits Actual = 1ULL << 48;
// The only bits that a loaded field record carries into the catalogue.
constexpr CFieldDefBits Loaded38 = 1ULL << 38;
constexpr CFieldDefBits Loaded51 = 1ULL << 51;
}  // namespace FieldBit

// A record holding one 64-bit word.
class CBits : public CObject {
    LUMORA_DECLARE_DYNCREATE(CBits)
public:
    uint64_t Value = 0;
};

// A formatting rule of a field's cells: a condition text and the text style
// of cells whose value meets it.
class CVexoCondFormat : public CObject {
    LUMORA_DECLARE_DYNCREATE(CVexoCondFormat)
public:
    std::wstring Condition;
    int Mode = 0;
    CText Style{11.0f, L"Arial"};
};

// The text test of a conditional-format rule on the lower-case forms: mode 0
// equal, 1 not equal, 2 begins with, 3 contains.
bool MatchFormatText(const CVexoCondFormat& rule, const std::wstring& text);

class CFieldDef : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CFieldDef)
public:
    CFieldDef();
    CFieldDef(const CFieldDef& other);
    CFieldDef& operator=(const CFieldDef& other);
    ~CFieldDef() override;

    void Reset();
    // Loads the caption from its string identifier when it has one.
    const std::wstring& GetCaption();
    void Serialize(CVexoArchive& ar) override;

    CFieldDefBits Flags = 2;
    int32_t CaptionId = -1;
    std::wstring Caption;
    uint8_t Decimals = 2;
    int32_t Group = 0;
    std::wstring CodeName;
    int32_t TextLength = 0;
    int32_t Position = 0;
    uint8_t Extra9 = 0;
    uint8_t Extra10 = 0;
    int32_t Extra11 = 0;
    std::wstring ProjectXmlName;
    std::wstring ModelExchangeName;
    std::wstring Extra14;
    int32_t RelatedField = -1;
    int32_t FieldInt1 = 0;
    int32_t FieldInt2 = 0;
    std::vector<CVexoCondFormat> CondFormats;
    std::wstring Description;
    int64_t Extra20 = 0;
};

// One row of a field catalogue table.
struct FieldSpec {
    const wchar_t* codeName;
    int captionId;          // -1: the caption text is given
    const wchar_t* caption;  // used when captionId is -1
    CFieldDefBits flags;
    int group;
    int textLength;
    const wchar_t* projectXmlName;  // may be null
};

// Fills a definition from a catalogue row (after CFieldDef::Reset).
void ApplyFieldSpec(const FieldSpec& spec, CFieldDef* def);

// A catalogue row of a sparse catalogue, named by its field number.
struct NumberedFieldSpec {
    int field;
    FieldSpec row;
};

// The row of a field in a sparse catalogue; null when the field has none.
template <size_t N>
const FieldSpec* FindFieldSpec(const NumberedFieldSpec (&rows)[N], int field) {
    for (const NumberedFieldSpec& r : rows)
        if (r.field == field) return &r.row;
    return nullptr;
}

// The user-level key that shows a field group of a data type's fields:
// "Show" + the type's key part ("Res", "ResPool", ...) + the group's name +
// "Fields"; empty for the groups that have no key (10, 13, 15 and above 16).
std::wstring FieldGroupKey(const wchar_t* typePart, int group);

}  // namespace lumora
