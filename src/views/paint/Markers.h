// Marker shapes and symbol glyphs. A marker's shape code names a figure
// (0 to 12) or a character of one of four stored faces (13 to 848); the
// characters of the symbol faces are drawn as Unicode symbols of installed
// faces through one table, the stored codes unchanged.
#pragma once

#include <string>

namespace lumora {

struct SymbolGlyph {
    bool Valid = false;
    std::wstring StoredFace;  // the face the code names
    int StoredChar = 0;       // the character of that face
    std::wstring DrawFace;    // the installed face that draws it
    char32_t CodePoint = 0;   // the character drawn
};

// The glyph of a shape code 13 to 848; not valid for other codes.
SymbolGlyph GetSymbolGlyph(int shapeCode);
// What draws a character of a stored face: symbol faces map through the
// table, other faces draw the character itself in their drawn face.
SymbolGlyph MapFaceCharacter(const std::wstring& face, int character);

}  // namespace lumora
