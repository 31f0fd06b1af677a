// Pictures from outside (files, documents' notes and forms) decoded by the
// system's GIF, PNG and JPEG libraries through their error paths, and BMP
// by our own reader: damaged bytes give no picture, never a crash, and no
// frame is decoded before its size is checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora {

enum class PictureKind { None, Png, Gif, Jpeg, Bmp };

struct PictureLimits {
    int MaxSide = 16384;
    int64_t MaxPixels = 64LL * 1024 * 1024;
    // More frames than this in one GIF is no picture we take.
    int MaxFrames = 10000;
};

struct DecodedPicture {
    int Width = 0, Height = 0;
    // Width x Height x 3 bytes, rows from the top.
    std::vector<uint8_t> Rgb;
    // Width x Height bytes when the picture has transparency, else empty.
    std::vector<uint8_t> Alpha;
};

// The kind the bytes start as.
PictureKind PictureKindOf(const uint8_t* bytes, size_t size);
// Whether a side pair is within the limits.
bool PictureSizeWithin(int64_t width, int64_t height, const PictureLimits& limits);
// The first frame of the picture; false (and `out` empty) when the bytes are
// of no known kind, damaged, or any frame is past the limits.
bool DecodePicture(const uint8_t* bytes, size_t size, const PictureLimits& limits, DecodedPicture& out);
inline bool DecodePicture(const std::vector<uint8_t>& bytes, const PictureLimits& limits, DecodedPicture& out) {
    return DecodePicture(bytes.data(), bytes.size(), limits, out);
}

}  // namespace lumora
