// The Format category's style galleries without their window: which style
// each item stands for, how it is drawn, and the live preview that gives
// the selected elements an item while the pointer rests on it and puts
// their own styles back when it leaves. The ribbon's gallery windows and
// the frame's handlers (FrameStyles.cpp) run on this.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "model/records/Styles.h"

namespace lumora {

class BaseGraphics;
class CBaseData;
class CVexoData;
struct RectF;

enum class GalleryKind { ObjectFill, BarFill, Line, LineStyle, Text, Symbol };

// The gallery colours the ribbon gives the built-in items.
constexpr Argb kGalleryPrimary = 0xFFEB6E08u;
constexpr Argb kGallerySecondary = 0xFFFFD8B2u;

class CStyleGalleryModel {
public:
    explicit CStyleGalleryModel(GalleryKind kind);

    GalleryKind Kind() const { return m_kind; }
    // The command of the gallery (32884, 32885, 32883, 34074, 32894, 32895).
    int CommandId() const;
    // The style field the items go to (8, 17, 19, 19, 18, 332).
    int Field() const;
    // Items before the palette's: fills 182, lines 40, line styles 8, texts
    // none, symbols 848.
    int BuiltInCount() const;
    // The built-in items and the palette of the kind (line styles: 8).
    int ItemCount(const CVexoData& options) const;
    // Items per row in the popup, and an item's size in pixels (before the
    // screen factor).
    int ItemsPerRow() const;
    void ItemSize(int& width, int& height) const;

    // The style of an item; null outside the items.
    std::unique_ptr<CDrawing> MakeItem(int index, const CVexoData& options) const;
    // Draws an item into the rectangle as the gallery shows it.
    void DrawItem(BaseGraphics& g, int index, const RectF& r, const CVexoData& options) const;

    // --- The live preview ---
    // The first highlight of an item saves the objects' styles; every
    // highlight writes item `index` to them (with `ctrl` held each further
    // object the next item, wrapping after the last). Objects without the
    // field are left as they are. `ownStyle`: a task that takes a text
    // style is marked as keeping its own.
    void Preview(int index, const std::vector<CBaseData*>& objects, const std::function<bool()>& ctrl,
                 const CVexoData& options, bool ownStyle);
    // The saved styles back on their objects, the preview ended; false when
    // none ran.
    bool Restore();
    bool PreviewRunning() const { return !m_objects.empty(); }
    // Writes item `index` (and the Ctrl sequence) to the objects for good.
    void Write(int index, const std::vector<CBaseData*>& objects, const std::function<bool()>& ctrl,
               const CVexoData& options, bool ownStyle);
    // An object gone from the document leaves the preview.
    void Forget(CBaseData* object);

    // One of the built-in items' colours; a fill gallery whose two colours
    // come out equal takes the ribbon's pair again.
    void SetColour(bool primary, Argb colour);
    // The built-in items' colours; fill items of two equal colours are made
    // in the ribbon's pair.
    Argb Primary = 0xFF000000u;
    Argb Secondary = 0xFF000000u;

private:
    void WriteOne(CBaseData& object, const CDrawing& style, bool ownStyle);
    std::unique_ptr<CDrawing> SaveOne(CBaseData& object);
    void RestoreOne(CBaseData& object, const CDrawing& saved);

    GalleryKind m_kind;
    std::vector<CBaseData*> m_objects;
    std::vector<std::unique_ptr<CDrawing>> m_saved;
};

// The three colour groups of the ribbon's colour buttons: a colour and its
// name.
struct CNamedColor {
    uint8_t R = 0, G = 0, B = 0;
    std::wstring Name;
};
struct CColorGroups {
    std::vector<CNamedColor> A, B, C;  // B: 5 rows of 10, row by row
};
const CColorGroups& RibbonColorGroups();

}  // namespace lumora
