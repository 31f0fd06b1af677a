// The records that the document's settings record holds: snapshots,
// bookmarks and watches, value formats, the saved item sets of the view
// parts' item trees and the user bar rows. The document keeps them, stores
// them and reads them back; the views and commands that use them build on
// these records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BaseData.h"
#include "model/schedule/project/Project.h"
#include "model/records/Styles.h"
#include "model/core/Types.h"

namespace lumora {

class CBaseArray;
class CVexoArchive;

// A named, time-stamped copy of the document's collections and projects:
// the compressed images of the main archive and of the seven revision
// archives of one snapshot pass. The base part is not stored.
class CVexoSnapShot : public CBaseData {
public:
    struct Image {
        std::vector<uint8_t> Bytes;  // compressed; the stored length is its size
        uint32_t RawLength = 0;      // the size before compression
        bool operator==(const Image&) const = default;
    };
    CVexoSnapShot();
    void Serialize(CVexoArchive& ar) override;

    std::array<Image, 7> RevisionImages;  // A153 ... A400, in stream order
    Image MainImage;
    std::wstring Name;
    TimeValue Time = 0;
};

// A bookmark names one collection by its data-type code and, for the
// register types, its register number. Loading ties it to that collection.
class CVexoBookMark : public CBaseData {
public:
    void Serialize(CVexoArchive& ar) override;
    // Copies what a list copy keeps (not the base part).
    void CopyFrom(const CVexoBookMark& other);

    std::wstring Title;  // not stored
    int32_t DataType = 0;
    int32_t Register = -1;
    int32_t Value = 0;
    CBaseArray* Collection = nullptr;  // not owned, not stored
    void* Element = nullptr;           // not stored
};

// A bookmark with one more stored number.
class CVexoWatch : public CVexoBookMark {
public:
    void Serialize(CVexoArchive& ar) override;
    void CopyFrom(const CVexoWatch& other);
    int32_t WatchField = -1;
};

// A highlight rule: a data type and field (0: any), the style kind it
// applies, the compared text and its match mode, one style of each kind and
// the kind mask of the styles it carries (0x1 text, 0x2 symbol, 0x4 fill,
// 0x8 line).
class CVexoValueFormat : public CObject {
public:
    // Same name, same four numbers and same kind mask; the styles are not
    // compared.
    bool SameRule(const CVexoValueFormat& other) const;

    int32_t DataType = 0;
    int32_t Field = 0;
    int32_t Target = 0;
    std::wstring Name;
    int32_t MatchMode = 0;
    uint16_t KindMask = 0;
    CDrawingSymbol Symbol;
    CFill Fill;
    CLine Line;
    CText Text;
    CLine SecondLine;
};

// A value text and one style for it.
class CVexoValueSymbolFormat : public CObject {
public:
    std::wstring Name;
    CDrawingSymbol Symbol;
};
class CVexoValueFillFormat : public CObject {
public:
    std::wstring Name;
    CFill Fill;
};
class CVexoValueTextFormat : public CObject {
public:
    std::wstring Name;
    CText Text;
};
class CVexoValueLineFormat : public CObject {
public:
    std::wstring Name;
    CLine Line;
    int64_t Value1 = 0;
    int64_t Value2 = 0;
};

// Equality of two styles of a kind: every field that the style stores.
bool SameStyle(const CDrawingSymbol& a, const CDrawingSymbol& b);
bool SameStyle(const CText& a, const CText& b);
bool SameStyle(const CLine& a, const CLine& b);
bool SameStyle(const CFill& a, const CFill& b);

// One checked entry of a view part's item tree that can be described
// without a pointer: its kind (low 16 bits the kind code, high 16 bits the
// register index or 0xFFFF), the object's id, its caption or formula and,
// for a period, its bounds.
class CVexoViewPartTreeItem : public CObject {
public:
    void Serialize(CVexoArchive& ar);
    bool operator==(const CVexoViewPartTreeItem& o) const {
        return Kind == o.Kind && Id == o.Id && Text == o.Text && Start == o.Start && End == o.End;
    }

    uint32_t Kind = 0;
    int32_t Id = -1;
    int32_t ProjectId = -1;  // not stored
    std::wstring Text;
    TimeValue Start = 0;
    TimeValue End = 0;
    void* Object = nullptr;  // not owned, not stored
};

// A named set of tree items.
class CVexoVPTItemArray : public CObject {
public:
    std::wstring Name;
    std::vector<CVexoViewPartTreeItem> Items;
};

// One user-defined bar row of the Gantt chart.
class CUserDefBar : public CBaseData {
public:
    CUserDefBar() = default;
    CUserDefBar(const CUserDefBar& other) : CBaseData() { *this = other; }
    CUserDefBar& operator=(const CUserDefBar& other);
    void Serialize(CVexoArchive& ar) override;
    int GetTypeCode(std::wstring* name = nullptr) override;

    int32_t Value1 = 0;
    int32_t Value2 = 0;
    std::wstring Name;
    int32_t Value3 = 0;
    int32_t Value4 = 0;
    CBar Style;
    CLine Outline;
    CBarPos Pos;
    std::array<uint8_t, 12> Extra{};
};

}  // namespace lumora
