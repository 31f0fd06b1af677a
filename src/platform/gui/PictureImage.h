// Pictures from outside as window images, through the checked decoder
// (PictureDecoder.h) and never through the toolkit's own image readers.
#pragma once

#include <wx/image.h>

#include <cstdint>
#include <vector>

#include "platform/PictureDecoder.h"

namespace lumora {

// The first frame of the bytes; an image that is not IsOk() when they are
// damaged, of no known kind or past the limits.
wxImage DecodePictureImage(const std::vector<uint8_t>& bytes, const PictureLimits& limits = PictureLimits());
wxImage DecodePictureImage(const uint8_t* bytes, size_t size, const PictureLimits& limits = PictureLimits());

}  // namespace lumora
