// Helpers for archive tests: a byte builder for golden fixtures written by
// hand from the layout tables, and saving and loading through the eight
// linked archives of a document pass.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/records/archive/VexoArchive.h"

namespace lumora::test {

using ByteVec = std::vector<uint8_t>;

// Little-endian bytes appended field by field.
struct B {
    ByteVec v;
    template <class T>
    B& le(T x) {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &x, sizeof(T));
        v.insert(v.end(), b, b + sizeof(T));
        return *this;
    }
    B& u8(uint8_t x) { return le(x); }
    B& i32(int32_t x) { return le(x); }
    B& u32(uint32_t x) { return le(x); }
    B& u16(uint16_t x) { return le(x); }
    B& i64(int64_t x) { return le(x); }
    B& u64(uint64_t x) { return le(x); }
    B& f32(float x) { return le(x); }
    B& f64(double x) { return le(x); }
    // A text of fewer than 255 characters of the basic plane: 0xFF, 0xFFFE,
    // the length byte and the UTF-16LE code units.
    B& str(const std::wstring& s) {
        v.push_back(0xFF);
        v.push_back(0xFE);
        v.push_back(0xFF);
        v.push_back(static_cast<uint8_t>(s.size()));
        for (wchar_t c : s) le(static_cast<uint16_t>(c));
        return *this;
    }
    B& bytes(const ByteVec& b) {
        v.insert(v.end(), b.begin(), b.end());
        return *this;
    }
    // The form of a default CLine (width 1, solid, black, no dash pattern).
    B& defaultLine() { return f32(1.0f).i32(0).u32(0xFF000000u).f32(0).f32(0).f32(0).f32(0); }
    // The full form of the fill of a new model object (kind 4, else defaults)
    // at a revision above 134.
    B& objectFill() {
        return u8(0).i32(4).i32(0).u32(0xFF5F9EA0u).u32(0xFFADD8E6u).i32(0).i32(0).defaultLine().i32(0).f32(1.0f);
    }
};

// The images of a save pass: the main archive and the seven revision
// archives (absent for a file that lacks the stream).
struct Image {
    int32_t revision = 406;
    ByteVec main;
    std::array<std::optional<ByteVec>, 7> streams;
    const ByteVec& Stream(int k) const {
        static const ByteVec none;
        return streams[static_cast<size_t>(k)] ? *streams[static_cast<size_t>(k)] : none;
    }
};

inline Image SaveImage(int32_t revision, const std::function<void(CVexoArchive&)>& body) {
    auto set = CVexoArchiveSet::ForSave(revision);
    body(set->Main());
    Image img;
    img.revision = revision;
    img.main = set->Main().Bytes();
    // A file always has the seven streams, empty or not.
    for (int k = 0; k < 7; ++k) img.streams[static_cast<size_t>(k)] = set->Stream(k).Bytes();
    return img;
}

// Loads and checks that every archive was read to its end.
inline void LoadImage(const Image& img, const std::function<void(CVexoArchive&)>& body, bool shiftHeld = false,
                      bool expectAllRead = true) {
    auto set = CVexoArchiveSet::ForLoad(img.main, img.streams, img.revision, shiftHeld);
    body(set->Main());
    if (!expectAllRead) return;
    EXPECT_EQ(set->Main().Remaining(), 0u) << "main archive not read to its end";
    for (int k = 0; k < 7; ++k) {
        if (set->Main().Links[static_cast<size_t>(k)]) {
            EXPECT_EQ(set->Stream(k).Remaining(), 0u) << "revision archive " << k << " not read to its end";
        }
    }
}

}  // namespace lumora::test
