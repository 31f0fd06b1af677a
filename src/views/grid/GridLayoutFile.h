// Table layout images: ".tbl" files, and the layout images that the
// clipboard and undo keep. An image holds the window's background fill, the
// header fill, the table's second fill and a complete layout.
//
// Images are written in one self-contained form: a signature, the revision
// that wrote them, and every revision part of the layout in line, so that
// sub-fields, conditional formats, related-column groups and the sheets of
// every data type survive. Files of the older form (no signature, no
// version record, no revision parts) are still read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/Styles.h"

namespace lumora {

class CGridLayout;

struct GridLayoutImage {
    CFill Background;
    CFill HeaderFill;
    CFill SecondFill;
};

// Appends the image of the fills and the layout to `out`.
void WriteGridLayoutImage(std::vector<uint8_t>& out, GridLayoutImage& fills, CGridLayout& layout);
// Reads an image of either form into the fills and the layout given, which
// should be scratch objects: a damaged image raises the archive or file
// exception and may leave them half read.
void ReadGridLayoutImage(const std::vector<uint8_t>& bytes, GridLayoutImage& fills, CGridLayout& layout);
// Whether the bytes start with the signature of the self-contained form.
bool IsSelfContainedLayoutImage(const std::vector<uint8_t>& bytes);

// The file forms: the whole file is written beside the target and renamed
// over it; a failure raises CFileException and keeps the old file.
void SaveGridLayoutFile(const std::wstring& path, GridLayoutImage& fills, CGridLayout& layout);
void LoadGridLayoutFile(const std::wstring& path, GridLayoutImage& fills, CGridLayout& layout);

}  // namespace lumora
