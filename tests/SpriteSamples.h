// Pictures and sprites of the tests of the picture view: a JPEG encoded
// once, as a picture file holds it, and a sprite added to a view's list.
#pragma once

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cstdint>
#include <vector>

#include "views/matrix/Pict.h"

namespace lumora::test {

inline std::vector<uint8_t> Jpeg(int width, int height) {
    wxInitAllImageHandlers();
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / width), static_cast<unsigned char>(y * 255 / height),
                         static_cast<unsigned char>((x + y) % 256));
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_JPEG));
    std::vector<uint8_t> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

inline CSprite* AddSprite(CPICT& pict, int shape, CBaseData* link, std::vector<CSprite::Point> points) {
    auto* s = static_cast<CSprite*>(pict.Sprites.NewElement());
    s->ShapeKind = shape;
    s->Link = link;
    s->Points = std::move(points);
    pict.Sprites.Add(s);
    return s;
}

}  // namespace lumora::test
