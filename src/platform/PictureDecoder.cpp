#include "platform/PictureDecoder.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace lumora {

namespace {

bool Starts(const uint8_t* b, size_t n, const char* magic, size_t m) { return n >= m && std::memcmp(b, magic, m) == 0; }

bool Reserve(DecodedPicture& out, int w, int h, bool alpha) {
    out.Width = w;
    out.Height = h;
    out.Rgb.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0);
    if (alpha) out.Alpha.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 255);
    return true;
}

// --- GIF ---

struct GifSource {
    const uint8_t* bytes;
    size_t size, at;
};

int ReadGifBytes(GifFileType* gif, GifByteType* into, int length) {
    auto* s = static_cast<GifSource*>(gif->UserData);
    if (length <= 0) return 0;
    const size_t n = std::min(static_cast<size_t>(length), s->size - s->at);
    std::memcpy(into, s->bytes + s->at, n);
    s->at += n;
    return static_cast<int>(n);
}

struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
};

bool DecodeGif(const uint8_t* bytes, size_t size, const PictureLimits& limits, DecodedPicture& out) {
    GifSource source{bytes, size, 0};
    int error = 0;
    GifCloser g{DGifOpen(&source, ReadGifBytes, &error)};
    if (!g.gif) return false;
    int transparent = -1, frames = 0;
    bool decoded = false;
    std::vector<GifByteType> line;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(g.gif, &type) == GIF_ERROR) {
            // A picture whose trailer is cut off still shows its first frame;
            // any other damage refuses it.
            return decoded && source.at >= source.size;
        }
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(g.gif, &code, &block) == GIF_ERROR) return false;
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && !decoded)
                transparent = (block[1] & 1) ? block[4] : -1;
            while (block)
                if (DGifGetExtensionNext(g.gif, &block) == GIF_ERROR) return false;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) return false;
        if (DGifGetImageDesc(g.gif) == GIF_ERROR) return false;
        // Every frame's size is checked, whether it is decoded or not.
        const GifImageDesc& d = g.gif->Image;
        if (!PictureSizeWithin(d.Width, d.Height, limits) || ++frames > limits.MaxFrames) return false;
        if (decoded) {
            int codeSize = 0;
            GifByteType* block = nullptr;
            if (DGifGetCode(g.gif, &codeSize, &block) == GIF_ERROR) return false;
            while (block)
                if (DGifGetCodeNext(g.gif, &block) == GIF_ERROR) return false;
            continue;
        }
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : g.gif->SColorMap;
        if (!map || !map->Colors || map->ColorCount <= 0) return false;
        const int w = d.Width, h = d.Height;
        Reserve(out, w, h, transparent >= 0);
        line.assign(static_cast<size_t>(w), 0);
        auto putRow = [&](int y) {
            uint8_t* rgb = out.Rgb.data() + static_cast<size_t>(y) * w * 3;
            for (int x = 0; x < w; ++x) {
                const int index = line[static_cast<size_t>(x)];
                // The library does not check an index against the map.
                if (index < map->ColorCount) {
                    rgb[3 * x] = map->Colors[index].Red;
                    rgb[3 * x + 1] = map->Colors[index].Green;
                    rgb[3 * x + 2] = map->Colors[index].Blue;
                }
                if (transparent >= 0 && index == transparent) out.Alpha[static_cast<size_t>(y) * w + x] = 0;
            }
        };
        if (d.Interlace) {
            static const int first[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = first[pass]; y < h; y += step[pass]) {
                    if (DGifGetLine(g.gif, line.data(), w) == GIF_ERROR) return false;
                    putRow(y);
                }
        } else {
            for (int y = 0; y < h; ++y) {
                if (DGifGetLine(g.gif, line.data(), w) == GIF_ERROR) return false;
                putRow(y);
            }
        }
        decoded = true;
    }
    return decoded;
}

// --- PNG ---

bool DecodePng(const uint8_t* bytes, size_t size, const PictureLimits& limits, DecodedPicture& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return false;
    if (!PictureSizeWithin(image.width, image.height, limits)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // The library frees the image on either answer.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    Reserve(out, w, h, true);
    bool opaque = true;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(&out.Rgb[3 * i], &rgba[4 * i], 3);
        out.Alpha[i] = rgba[4 * i + 3];
        opaque = opaque && rgba[4 * i + 3] == 255;
    }
    if (opaque) out.Alpha.clear();
    return true;
}

// --- JPEG ---

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JpegFails(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr) {}

// Only plain data lives in this frame: the error path jumps out of it.
bool DecodeJpeg(const uint8_t* bytes, size_t size, const PictureLimits& limits, DecodedPicture& out) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFails;
    error.manager.output_message = JpegQuiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // What a picture of the largest size needs, with room for the
    // progressive form's coefficients.
    info.mem->max_memory_to_use = 1L << 30;
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !PictureSizeWithin(info.image_width, info.image_height, limits)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || info.output_width != info.image_width || info.output_height != info.image_height) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    Reserve(out, static_cast<int>(info.output_width), static_cast<int>(info.output_height), false);
    const size_t stride = static_cast<size_t>(info.output_width) * 3;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.Rgb.data() + stride * info.output_scanline;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// --- BMP: uncompressed 1, 4, 8, 24 and 32 bits of the 40-byte header and its successors ---

uint32_t Le32(const uint8_t* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}
uint16_t Le16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }

bool DecodeBmp(const uint8_t* b, size_t n, const PictureLimits& limits, DecodedPicture& out) {
    if (n < 54) return false;
    const uint64_t dataAt = Le32(b + 10), header = Le32(b + 14);
    if (header < 40 || header > n - 14) return false;
    const int64_t w = static_cast<int32_t>(Le32(b + 18));
    int64_t h = static_cast<int32_t>(Le32(b + 22));
    const bool topDown = h < 0;
    if (topDown) h = -h;
    const int bits = Le16(b + 28);
    const uint32_t compression = Le32(b + 30);
    if (!PictureSizeWithin(w, h, limits)) return false;
    // BI_RGB, and BI_BITFIELDS only as the usual 32-bit layout is read.
    if (compression != 0 && !(compression == 3 && bits == 32)) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    const uint64_t stride = (static_cast<uint64_t>(w) * bits + 31) / 32 * 4;
    if (dataAt > n || stride * static_cast<uint64_t>(h) > n - dataAt) return false;
    std::vector<uint8_t> palette;
    if (bits <= 8) {
        uint64_t colours = Le32(b + 46);
        if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
        const uint64_t at = 14 + header;
        if (at + colours * 4 > dataAt) return false;
        palette.assign(b + at, b + at + colours * 4);
    }
    Reserve(out, static_cast<int>(w), static_cast<int>(h), false);
    for (int64_t y = 0; y < h; ++y) {
        const uint8_t* row = b + dataAt + stride * static_cast<uint64_t>(topDown ? y : h - 1 - y);
        uint8_t* rgb = out.Rgb.data() + static_cast<size_t>(y * w * 3);
        for (int64_t x = 0; x < w; ++x, rgb += 3) {
            if (bits <= 8) {
                const int64_t bit = x * bits;
                const int index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
                if (static_cast<size_t>(index) * 4 + 3 >= palette.size()) continue;
                rgb[0] = palette[4 * index + 2];
                rgb[1] = palette[4 * index + 1];
                rgb[2] = palette[4 * index];
            } else {
                const uint8_t* p = row + x * (bits / 8);
                rgb[0] = p[2];
                rgb[1] = p[1];
                rgb[2] = p[0];
            }
        }
    }
    return true;
}

}  // namespace

PictureKind PictureKindOf(const uint8_t* b, size_t n) {
    if (Starts(b, n, "\x89PNG\r\n\x1a\n", 8)) return PictureKind::Png;
    if (Starts(b, n, "GIF87a", 6) || Starts(b, n, "GIF89a", 6)) return PictureKind::Gif;
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return PictureKind::Jpeg;
    if (Starts(b, n, "BM", 2)) return PictureKind::Bmp;
    return PictureKind::None;
}

bool PictureSizeWithin(int64_t width, int64_t height, const PictureLimits& limits) {
    return width > 0 && height > 0 && width <= limits.MaxSide && height <= limits.MaxSide &&
           width * height <= limits.MaxPixels;
}

bool DecodePicture(const uint8_t* bytes, size_t size, const PictureLimits& limits, DecodedPicture& out) {
    out = DecodedPicture();
    bool ok = false;
    if (bytes && size > 0) {
        switch (PictureKindOf(bytes, size)) {
            case PictureKind::Png: ok = DecodePng(bytes, size, limits, out); break;
            case PictureKind::Gif: ok = DecodeGif(bytes, size, limits, out); break;
            case PictureKind::Jpeg: ok = DecodeJpeg(bytes, size, limits, out); break;
            case PictureKind::Bmp: ok = DecodeBmp(bytes, size, limits, out); break;
            case PictureKind::None: break;
        }
    }
    if (!ok) out = DecodedPicture();
    return ok;
}

}  // namespace lumora
