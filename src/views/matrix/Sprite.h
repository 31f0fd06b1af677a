// The shapes laid over the picture view's picture: polygons, rectangles,
// ellipses and polylines whose points are fractions of the picture's width
// and height, each with its fill, outline, label and optionally a picture
// of its own, bound to a task or an assignment. Sprites are model objects:
// the table, the properties pane and the field commands edit them through
// the common field interface.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/records/Styles.h"
#include "views/matrix/StoredPicture.h"

namespace lumora {

class CPICT;

class CSprite : public CBaseHier {
    LUMORA_DECLARE_DYNCREATE(CSprite)
public:
    static constexpr int kTypeCode = 38;
    static constexpr int kFieldCount = 21;
    enum Shape : int32_t { Polygon = 0, Rectangle = 1, Ellipse = 2, Polyline = 3 };

    CSprite();
    ~CSprite() override = default;

    // --- Slots ---
    // The sprite's own stored form; the base parts are not stored.
    void Serialize(CVexoArchive& ar) override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldCount() override { return kFieldCount; }
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    // 8 the background fill, 10 and 17 the shape's fill, 18 the label's
    // text, 19 and 20 the outline; other kinds are ignored.
    void SetStyleOf(int kind, const CDrawing& style) override;
    // The bound element's; no date without one.
    TimeValue GetStart() override { return Link ? Link->GetStart() : 0; }
    TimeValue GetFinish() override { return Link ? Link->GetFinish() : 0; }
    // Field 10 the fill inset by 4 (answers the cell's width), field 16 the
    // text style's sample (answers 1).
    int DrawFieldSample(BaseGraphics& g, int field, const RectF& cell) override;
    CText* GetTextStyle() override { return &TextStyle; }
    CFill* GetFillStyle() override { return &ShapeFill; }

    // The label in every mode: Name with the bound element's numbered field
    // references replaced by its values; Name itself without one.
    void GetLabel(std::wstring& text, int mode) override;

    // --- Operations ---
    // The points' bounding box in picture fractions: x, y, width, height;
    // all 0 without points.
    std::array<float, 4> GetBounds() const;
    // The collection whose field names the label's references use.
    CBaseArray* ReferenceList() const { return Link ? Link->pArray : nullptr; }

    // --- Members, in stored order ---
    bool Field19Flag = false;
    int32_t Reserved1 = 0;
    // Field 10; the base's Fill stays the background of style kind 8.
    CFill ShapeFill;
    std::wstring Name;
    std::wstring NoteText;
    bool ReservedFlag = false;
    int32_t VAlign = 1;
    int32_t HAlign = 1;
    int32_t Field13Value = 0;
    CText TextStyle{11.0f, L"Arial"};
    int32_t ShapeKind = Polygon;
    std::array<float, 4> ReservedRect{0, 0, 100.0f, 100.0f};
    struct Point {
        float X = 0, Y = 0;
        bool operator==(const Point&) const = default;
    };
    std::vector<Point> Points;
    int32_t Field18Value = 0;
    std::array<int32_t, 2> ReservedSize{100, 100};
    // Refreshed from Link before every store.
    int32_t LinkType = 0;
    int32_t LinkId = -1;
    int32_t Reserved2 = 0;
    int64_t Reserved3 = 0;
    CBaseData* Link = nullptr;  // not owned
    // The sprite's own picture, the texture of a polygon, as its bytes.
    CStoredPicture OwnPicture;
};

class CSpriteArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CSpriteArray)
public:
    CSpriteArray();
    ~CSpriteArray() override = default;

    // Stores or loads the sprites with CBaseArray::SerializeAll on the
    // archive's revision-300 stream (the archive itself without one); a
    // load then numbers the sprites, links them as roots and binds them.
    void SerializeRev300(CVexoArchive& ar);
    // Binds every sprite of type 1 or 2 with an id other than 0 to the task
    // or assignment of that id in the document's first project (none when
    // no element has it); the others keep their link. The stored form holds
    // no project, so links to other projects or kinds do not come back.
    void ResolveLinks();
    // Lets go of bound elements that are no longer tasks or assignments of
    // the document: a view not on screen is not told of deletions. The
    // stored type and id stay, so the sprite binds again when the file is
    // read.
    void DropStaleLinks();

    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetDefaultColumns(columns, false); }
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm);
    void GetFieldDef(int field, CFieldDef* def) override;
    CBaseData* NewElement() override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    int GetTypeCode() override { return CSprite::kTypeCode; }
    std::wstring GetTypeName() override { return L"Note"; }
    void GetClassName(std::wstring& text) override { text = L"CSpriteArray"; }
    bool IsFieldShown(int field, CFieldDef* def) override;
    CSprite* GetSprite(int i) const { return static_cast<CSprite*>(GetAt(i)); }

    // The collection the embedding view's table shows; null without one.
    CBaseArray* ShownCollection() const;

    CPICT* View = nullptr;  // the picture view that embeds the array
};

}  // namespace lumora
