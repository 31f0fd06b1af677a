#include "platform/gui/PictureImage.h"

#include <cstdlib>
#include <cstring>

namespace lumora {

wxImage DecodePictureImage(const uint8_t* bytes, size_t size, const PictureLimits& limits) {
    DecodedPicture picture;
    if (!DecodePicture(bytes, size, limits, picture)) return wxImage();
    // wxImage takes buffers of malloc's and frees them itself.
    auto* rgb = static_cast<unsigned char*>(std::malloc(picture.Rgb.size()));
    if (!rgb) return wxImage();
    std::memcpy(rgb, picture.Rgb.data(), picture.Rgb.size());
    wxImage image(picture.Width, picture.Height, rgb, false);
    if (!picture.Alpha.empty()) {
        auto* alpha = static_cast<unsigned char*>(std::malloc(picture.Alpha.size()));
        if (!alpha) return wxImage();
        std::memcpy(alpha, picture.Alpha.data(), picture.Alpha.size());
        image.SetAlpha(alpha, false);
    }
    return image;
}

wxImage DecodePictureImage(const std::vector<uint8_t>& bytes, const PictureLimits& limits) {
    return DecodePictureImage(bytes.data(), bytes.size(), limits);
}

}  // namespace lumora
