// The hatch patterns and texture tiles of the fills. Both are our own: the
// hatches are 8 x 8 bit patterns by the names of the stored hatch codes, the
// 120 textures twelve families of ten colourings, generated once so that
// they repeat without seams.
#include <wx/bitmap.h>
#include <wx/image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "views/paint/StylePaint.h"

namespace lumora {

namespace {

// Ordered-dither thresholds for the percentage patterns.
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

void Percent(int bits, uint8_t rows[8]) {
    for (int y = 0; y < 8; ++y) {
        rows[y] = 0;
        for (int x = 0; x < 8; ++x)
            if (kBayer[y][x] < bits) rows[y] |= static_cast<uint8_t>(0x80 >> x);
    }
}

using Rows = std::array<uint8_t, 8>;

const Rows kFixed[] = {
    /* 0 horizontal */ {0xFF, 0, 0, 0, 0, 0, 0, 0},
    /* 1 vertical */ {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
    /* 2 forward diagonal */ {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    /* 3 backward diagonal */ {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    /* 4 cross */ {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
    /* 5 diagonal cross */ {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
};

const Rows kNamed[] = {
    /* 18 light downward diagonal */ {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},
    /* 19 light upward diagonal */ {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
    /* 20 dark downward diagonal */ {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99},
    /* 21 dark upward diagonal */ {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99},
    /* 22 wide downward diagonal */ {0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83, 0xC1},
    /* 23 wide upward diagonal */ {0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1, 0x83},
    /* 24 light vertical */ {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
    /* 25 light horizontal */ {0xFF, 0, 0, 0, 0xFF, 0, 0, 0},
    /* 26 narrow vertical */ {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},
    /* 27 narrow horizontal */ {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0},
    /* 28 dark vertical */ {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
    /* 29 dark horizontal */ {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0},
    /* 30 dashed downward diagonal */ {0x88, 0x44, 0, 0, 0x88, 0x44, 0, 0},
    /* 31 dashed upward diagonal */ {0x11, 0x22, 0, 0, 0x11, 0x22, 0, 0},
    /* 32 dashed horizontal */ {0xF0, 0, 0, 0, 0x0F, 0, 0, 0},
    /* 33 dashed vertical */ {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08},
    /* 34 small confetti */ {0x80, 0x10, 0x02, 0x40, 0x04, 0x20, 0x01, 0x08},
    /* 35 large confetti */ {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D},
    /* 36 zigzag */ {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18},
    /* 37 wave */ {0x00, 0x18, 0xA4, 0x03, 0x00, 0x18, 0xA4, 0x03},
    /* 38 diagonal brick */ {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81},
    /* 39 horizontal brick */ {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},
    /* 40 weave */ {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51},
    /* 41 plaid */ {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0},
    /* 42 divot */ {0x00, 0x10, 0x08, 0x10, 0x00, 0x01, 0x80, 0x01},
    /* 43 dotted grid */ {0xAA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00},
    /* 44 dotted diamond */ {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00},
    /* 45 shingle */ {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01},
    /* 46 trellis */ {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99},
    /* 47 sphere */ {0x77, 0x98, 0xF8, 0xF8, 0x77, 0x89, 0x8F, 0x8F},
    /* 48 small grid */ {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    /* 49 small checker board */ {0x99, 0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99},
    /* 50 large checker board */ {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},
    /* 51 outlined diamond */ {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82, 0x01},
    /* 52 solid diamond */ {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00},
};

// Bits set of 64 for the percentage patterns 6 to 17.
constexpr int kPercentBits[] = {3, 6, 13, 16, 19, 26, 32, 38, 45, 48, 51, 58};

}  // namespace

bool GetHatchRows(int pattern, uint8_t rows[8]) {
    if (pattern >= 0 && pattern <= 5) {
        std::copy(kFixed[pattern].begin(), kFixed[pattern].end(), rows);
        return true;
    }
    if (pattern >= 6 && pattern <= 17) {
        Percent(kPercentBits[pattern - 6], rows);
        return true;
    }
    if (pattern >= 18 && pattern <= 52) {
        std::copy(kNamed[pattern - 18].begin(), kNamed[pattern - 18].end(), rows);
        return true;
    }
    return false;
}

std::shared_ptr<const wxBitmap> MakeHatchTile(int pattern, Argb fore, Argb back) {
    uint8_t rows[8];
    if (!GetHatchRows(pattern, rows)) return nullptr;
    wxImage img(8, 8, false);
    img.InitAlpha();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            Argb c = (rows[y] & (0x80 >> x)) ? fore : back;
            img.SetRGB(x, y, RedOf(c), GreenOf(c), BlueOf(c));
            img.SetAlpha(x, y, AlphaOf(c));
        }
    }
    return std::make_shared<wxBitmap>(img, 32);
}

namespace {

constexpr int kTile = 64;

// Integer hash noise that wraps with the tile.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>((x & (kTile - 1)) * 374761393u + (y & (kTile - 1)) * 668265263u) ^ seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double Noise(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFF) / 65535.0; }

// Smooth noise over a lattice of `cell` pixels, wrapping with the tile.
double Smooth(int x, int y, int cell, uint32_t seed) {
    int gx = x / cell, gy = y / cell;
    double fx = (x % cell) / static_cast<double>(cell), fy = (y % cell) / static_cast<double>(cell);
    int n = kTile / cell;
    auto at = [&](int i, int j) { return Noise(((i % n) + n) % n, ((j % n) + n) % n, seed); };
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = at(gx, gy) + (at(gx + 1, gy) - at(gx, gy)) * sx;
    double b = at(gx, gy + 1) + (at(gx + 1, gy + 1) - at(gx, gy + 1)) * sx;
    return a + (b - a) * sy;
}

struct Colouring {
    uint8_t dark[3], light[3];
};

// Ten colourings from dark to light tone each.
constexpr Colouring kColourings[10] = {
    {{120, 40, 30}, {200, 90, 60}},    // brick red
    {{90, 60, 30}, {200, 160, 100}},   // wood brown
    {{90, 90, 90}, {200, 200, 200}},   // grey
    {{30, 60, 120}, {120, 170, 230}},  // blue
    {{30, 90, 30}, {130, 200, 110}},   // green
    {{140, 110, 20}, {240, 210, 110}}, // sand
    {{80, 40, 100}, {180, 140, 210}},  // violet
    {{20, 100, 100}, {120, 210, 200}}, // teal
    {{150, 70, 10}, {250, 170, 80}},   // orange
    {{40, 40, 40}, {120, 120, 120}},   // dark slate
};

// The tone 0..1 of a pixel of a family's tile.
double Tone(int family, int x, int y) {
    uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(family + 1);
    switch (family) {
        case 0: {  // bricks with mortar
            int row = y / 16, yy = y % 16;
            int xx = (x + (row % 2) * 16) % 32;
            if (yy < 2 || xx < 2) return 0.95;
            return 0.25 + 0.3 * Smooth(x, y, 8, seed);
        }
        case 1:  // wood grain
            return 0.35 + 0.35 * (0.5 + 0.5 * std::sin((y + 6 * Smooth(x, y, 16, seed)) * 2 * M_PI / 8.0));
        case 2:  // stone
            return 0.2 + 0.6 * (0.6 * Smooth(x, y, 16, seed) + 0.4 * Smooth(x, y, 4, seed + 7));
        case 3:  // checks
            return ((x / 16 + y / 16) % 2) ? 0.3 : 0.8;
        case 4: {  // weave
            bool horiz = ((x / 8 + y / 8) % 2) == 0;
            int t = horiz ? y % 8 : x % 8;
            return 0.35 + 0.4 * std::sin((t + 0.5) * M_PI / 8.0);
        }
        case 5: {  // dots
            double dx = (x % 16) - 7.5, dy = (y % 16) - 7.5;
            return dx * dx + dy * dy < 20 ? 0.2 : 0.85;
        }
        case 6:  // waves
            return 0.5 + 0.4 * std::sin((y + 4 * std::sin(x * 2 * M_PI / 32.0)) * 2 * M_PI / 16.0);
        case 7:  // square tiles with joints
            return (x % 32 < 2 || y % 32 < 2) ? 0.15 : 0.55 + 0.25 * Smooth(x, y, 32, seed);
        case 8:  // grass strokes
            return 0.25 + 0.6 * Noise(x, y / 4, seed);
        case 9:  // gravel
            return 0.2 + 0.7 * Smooth(x, y, 4, seed);
        case 10:  // marble veins
            return 0.6 + 0.35 * std::sin((x + y) * 2 * M_PI / 64.0 + 6 * Smooth(x, y, 16, seed));
        default: {  // diamonds
            int dx = std::abs((x % 16) - 8), dy = std::abs((y % 16) - 8);
            return dx + dy < 7 ? 0.3 : 0.8;
        }
    }
}

std::shared_ptr<const wxImage> BuildTile(int index) {
    int family = index / 10, variant = index % 10;
    const Colouring& c = kColourings[(variant + family * 3) % 10];
    auto img = std::make_shared<wxImage>(kTile, kTile, false);
    img->InitAlpha();
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            double t = std::clamp(Tone(family, x, y), 0.0, 1.0);
            uint8_t rgb[3];
            for (int k = 0; k < 3; ++k)
                rgb[k] = static_cast<uint8_t>(std::lround(c.dark[k] + (c.light[k] - c.dark[k]) * t));
            img->SetRGB(x, y, rgb[0], rgb[1], rgb[2]);
            img->SetAlpha(x, y, 255);
        }
    }
    return img;
}

}  // namespace

std::shared_ptr<const wxBitmap> GetTextureTile(int index, float opacity) {
    static std::mutex mutex;
    static std::array<std::shared_ptr<const wxImage>, 120> tiles;
    // Indexes outside the 120 tiles take the nearest one.
    index = std::clamp(index, 0, 119);
    std::shared_ptr<const wxImage> tile;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!tiles[index]) tiles[index] = BuildTile(index);
        tile = tiles[index];
    }
    wxImage img = tile->Copy();
    float a = std::clamp(opacity, 0.0f, 1.0f);
    if (a < 1.0f) {
        unsigned char* alpha = img.GetAlpha();
        for (int i = 0; i < kTile * kTile; ++i) alpha[i] = static_cast<unsigned char>(alpha[i] * a);
    }
    return std::make_shared<wxBitmap>(img, 32);
}

}  // namespace lumora
