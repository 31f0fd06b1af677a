// The rich text of page notes and memos: a small RTF reader and writer of
// the subset they use (bold, italic, underline, size, colour, paragraph
// alignment, paragraphs, \'hh and \uN characters, hyperlink fields, PNG
// and JPEG pictures), and a
// painter that lays the paragraphs out in a rectangle of any drawing
// surface.
//
// The reader never fails: unknown control words are passed over, groups
// left open close at the end, and text that is not RTF reads as plain
// lines. It keeps no stack of its own beyond one small state a group, so a
// deep nesting costs memory in proportion and nothing else.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/BaseGraphics.h"

namespace lumora {

struct RichRun {
    std::wstring Text;
    bool Bold = false, Italic = false, Underline = false;
    // Points.
    float Size = 10.0f;
    Argb Color = 0xFF000000u;
    // The target of a hyperlink field the run shows; empty: none.
    std::wstring Link;
    // A picture in the line instead of a text: the bytes of its PNG or JPEG
    // file and its size in points. A picture run stands alone.
    std::string Picture;
    float PictureWidth = 0, PictureHeight = 0;
    bool SameFormat(const RichRun& o) const {
        return Picture.empty() && o.Picture.empty() && Bold == o.Bold && Italic == o.Italic &&
               Underline == o.Underline && Size == o.Size && Color == o.Color && Link == o.Link;
    }
};

struct RichParagraph {
    // 0 left, 1 centre, 2 right.
    int Align = 0;
    std::vector<RichRun> Runs;
};

struct RichDocument {
    std::vector<RichParagraph> Paragraphs;
    // The text without formats, paragraphs ended by "\n" (the last not).
    std::wstring PlainText() const;
};

RichDocument ReadRtf(const std::wstring& rtf);
std::wstring WriteRtf(const RichDocument& doc);
// A text as RTF text: backslashes and braces escaped, characters beyond
// ASCII as \uN, line ends as paragraphs.
std::wstring RtfEscape(const std::wstring& plain);
// The target of a field instruction "HYPERLINK "target" \\switches";
// empty for any other field.
std::wstring HyperlinkTarget(const std::wstring& instruction);
// Web and mail addresses ("http://", "https://", "mailto:" up to the next
// space) in runs without a link become runs that link to themselves.
void MarkLinks(RichDocument& doc);
// The character of a code page 1252 byte.
wchar_t Cp1252Char(unsigned char byte);

// Makes sure the pictures of runs can be read and written (the image
// handlers are added when first needed).
void UsePictureHandlers();

// Lays the paragraphs out in the rectangle and draws them, wrapped at
// words; `align` >= 0 sets every paragraph's alignment. `unitsPerPoint`
// converts the text sizes into the surface's units.
void PaintRichText(BaseGraphics& g, const RichDocument& doc, const RectF& rect, int align, float unitsPerPoint);

}  // namespace lumora
