// The picture view: one raster picture with sprites over it, carrying the
// matrix's options record. Every view part holds one with itself and
// stores, loads and copies its settings, its picture and its sprites with
// its own; no view kind shows its window, so it is never made here.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include <wx/bitmap.h>

#include "views/gantt/Gantt.h"
#include "views/matrix/MatrixOptions.h"
#include "views/matrix/Sprite.h"
#include "views/matrix/StoredPicture.h"

namespace lumora {

class CPICT : public CGANTT, public CMatrixOptions {
public:
    static constexpr size_t kReservedBytes = 1024;

    CPICT();
    ~CPICT() override;

    // The base record, the options record, zoom, scroll offsets and the
    // picture's place in the archive given (the part's revision-300
    // archive); the picture and the sprites in that archive's revision-300
    // link, the fade and the reserved block in its revision-400 link.
    void SerializeSettings(CVexoArchive& ar) override;
    void ForgetElements(const std::unordered_set<const CBaseData*>& doomed) override;
    // The option commands it shares with the matrix, before the chart's.
    void BuildChartCommands(CCommandTable& table) override;

    // Takes another picture view's options and styles with the chart's
    // display record and tolerance; not its picture, sprites, zoom, scroll
    // offsets, fade, data set or progress bars.
    CPICT& CopySettings(const CPICT& source);
    void SetFollowSelection(int on);
    // The chart frame, the picture at its place and zoom, faded by
    // `PictureFade`, and the sprites whose element is shown, labelled from
    // it; records them in `DrawnSprites`.
    void Draw(BaseGraphics& g) override;
    // A sprite's element is shown: selected in the table while following
    // the selection, and passing the not-started, started and finished
    // switches by its actual start and finish.
    bool IsElementShown(CBaseData* element);
    // The picture as the painter draws it, decoded once per change of its
    // bytes or fade; not OK when the bytes do not decode.
    const wxBitmap& DecodedPicture();
    // The collection the part's table shows; null without a part.
    CBaseArray* ShownCollection();

    CStoredPicture Picture;
    // Where the picture lies at zoom 1 before scrolling: left, top, right,
    // bottom in view pixels.
    std::array<int32_t, 4> PictureRect{};
    int32_t PictureFade = 0;  // percent
    // Stored and read back unchanged.
    std::array<uint8_t, kReservedBytes> ReservedBlock{};
    CSpriteArray Sprites;
    // The sprites the last paint drew, in drawing order (not owned).
    std::vector<CSprite*> DrawnSprites;
    float Zoom = 1.0f;
    int32_t ScrollX = 0, ScrollY = 0;
    // A sprite point in view pixels and back, at the zoom and offsets of the
    // last paint.
    PointF ToView(const CSprite::Point& p) const;
    CSprite::Point FromView(float x, float y) const;

private:
    // The picture's width and height times the zoom as the last paint laid
    // the sprites out.
    float m_spriteW = 1, m_spriteH = 1;
    wxBitmap m_decoded;
    size_t m_decodedKey = 0;
};

}  // namespace lumora
