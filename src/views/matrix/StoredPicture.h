// A raster picture kept as the encoded bytes it came with. Nothing decodes
// it but a painter, and a save writes the very bytes that were read: a
// picture encoded again at every save would lose quality each time, and
// one whose encoding failed would be lost.
#pragma once

#include <cstdint>
#include <vector>

namespace lumora {

class CArchive;

struct CStoredPicture {
    static constexpr int32_t kMaxSide = 65535;

    // A picture exists; it may hold no bytes (it then draws nothing).
    bool Present = false;
    std::vector<uint8_t> Bytes;
    // The pixel size stored with the bytes.
    int32_t Width = 0, Height = 0;

    // A presence byte; with a picture its byte count, width and height
    // (32-bit ints) and the bytes. A count beyond what remains or a side
    // outside 0 .. 65,535 raises the archive error before anything of the
    // picture changes. A byte of 0 leaves the picture as it was.
    void Serialize(CArchive& ar);
    void Clear() { *this = CStoredPicture(); }
    bool operator==(const CStoredPicture&) const = default;
};

}  // namespace lumora
