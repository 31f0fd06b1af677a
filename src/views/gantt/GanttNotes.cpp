// Notes beside the bars of their objects: the leader line to the bar, the
// box with its fill or picture, the text with its references filled in.
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cmath>

#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/ProjectRecords.h"
#include "platform/gui/BaseGraphics.h"
#include "platform/gui/PictureImage.h"
#include "views/gantt/Gantt.h"
#include "views/gantt/NotePaint.h"

namespace lumora {

namespace {

// The largest picture side and area a note decodes.
constexpr int kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = 64LL * 1024 * 1024;

struct LeaderCap {
    int Code;
    float Size;
};
// Leader kinds 2 to 9: arrow, round, square and diamond anchors.
constexpr LeaderCap kLeaderCaps[] = {{20, 2}, {20, 5}, {18, 5}, {18, 8}, {17, 5}, {17, 8}, {19, 7}, {19, 10}};

}  // namespace

bool NotePictureSizeOk(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           static_cast<int64_t>(width) * height <= kMaxPicturePixels;
}

namespace {

// The picture decoded, with the gamma applied to its tones; empty when the
// stored size is out of bounds or the bytes do not decode.
wxImage NotePicture(const CNote& note, float gamma) {
    if (note.Picture.empty() || !NotePictureSizeOk(note.PictureWidth, note.PictureHeight)) return wxImage();
    // A document's picture is outside input: the checked decoder reads it.
    PictureLimits limits;
    limits.MaxSide = kMaxPictureSide;
    limits.MaxPixels = kMaxPicturePixels;
    wxImage img = DecodePictureImage(note.Picture, limits);
    if (!img.IsOk()) return wxImage();
    if (!NotePictureSizeOk(img.GetWidth(), img.GetHeight())) return wxImage();
    if (gamma > 0 && gamma != 1.0f) {
        unsigned char table[256];
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<unsigned char>(std::lround(255.0 * std::pow(i / 255.0, static_cast<double>(gamma))));
        unsigned char* p = img.GetData();
        size_t n = static_cast<size_t>(img.GetWidth()) * static_cast<size_t>(img.GetHeight()) * 3;
        for (size_t i = 0; i < n; ++i) p[i] = table[p[i]];
    }
    return img;
}

}  // namespace

void PaintNote(BaseGraphics& g, CNote& note, const RectF& B, bool connector, PointF element, float textScale) {
    if (connector && note.Connector >= 1) {
        CLine line = note.Fill().Outline;
        float cx = B.X + B.Width * 0.5f, cy = B.Y + B.Height * 0.5f;
        if (note.Connector == 1) {
            line.DrawLine(g, cx, cy, element.X, element.Y);
        } else if (note.Connector <= 9) {
            const LeaderCap& cap = kLeaderCaps[note.Connector - 2];
            line.DrawLineWithEndCap(g, cx, cy, element.X, element.Y, cap.Code, cap.Size);
        }
    }
    wxImage picture = NotePicture(note, note.Fill().Opacity);
    if (picture.IsOk()) {
        g.DrawImage(wxBitmap(picture), B);
    } else if (note.Picture.empty()) {
        note.Fill().FillRectF(g, B);
    }
    note.Fill().DrawOutlineF(g, B);
    if (note.TextVAlign < 3 && note.TextHAlign < 3) {
        CText style = note.Font;
        style.SetSize(style.Size * textScale);
        if (note.TextVAlign >= 0) style.LineAlignment = note.TextVAlign;
        if (note.TextHAlign >= 0) style.Alignment = note.TextHAlign;
        std::wstring text = note.Text;
        if (note.Attached) note.Attached->ExpandText(text, -1, false);
        RectI r{static_cast<int>(B.X), static_cast<int>(B.Y), static_cast<int>(B.X + B.Width),
                static_cast<int>(B.Y + B.Height)};
        style.DrawString(g, text, r);
    }
}

RectF CGANTT::NoteBox(const RectF& A, const CNote& note, PointF& element) const {
    const float z = Table ? Table->GetPartZoom() : 1.0f;
    float ax = A.X;
    if (note.Anchor == 2) ax += A.Width / 2;
    else if (note.Anchor == 3) ax += A.Width;
    element = PointF{ax, A.Y + A.Height * 0.5f};
    return RectF{ax + note.BoxX * z, A.Y + note.BoxY * z, note.BoxWidth * z, note.BoxHeight * z};
}

void CGANTT::DrawNote(BaseGraphics& g, const RectF& A, CNote& note) {
    if (note.InPlaceDiagram || note.Hidden || !(Data.DisplayFlags & TimeScaleFlag::Notes)) return;
    PointF element;
    const RectF B = NoteBox(A, note, element);
    PaintNote(g, note, B, note.Anchor >= 1, element, Table ? Table->GetPartZoom() : 1.0f);
    NoteAreas.push_back(CLegendArea{B, &note, -1});
}

void CGANTT::PreviewNoteItem(CNote* note, int item) {
    if (note == m_previewNote && item == m_previewItem) return;
    m_previewNote = note;
    m_previewItem = note ? item : 0;
    if (GetHandle()) RefreshOverlay();
}

void CGANTT::DrawNotePreview(BaseGraphics& g) {
    CNote* note = m_previewNote;
    if (!note || !note->Attached || note->Hidden || !(Data.DisplayFlags & TimeScaleFlag::Notes)) return;
    CNote look;
    if (!NoteLookOfItem(*note, m_previewItem, look.FillForWrite(), look.Font)) return;
    RectF A;
    if (!GetElementRect(note->Attached, A, &Data.BarPos[BarLayer::Main], -1)) return;
    // A scratch note of the same place and text in the item's look.
    look.Text = note->Text;
    look.Attached = note->Attached;
    look.Anchor = note->Anchor;
    look.Connector = note->Connector;
    look.TextHAlign = note->TextHAlign;
    look.TextVAlign = note->TextVAlign;
    look.BoxX = note->BoxX;
    look.BoxY = note->BoxY;
    look.BoxWidth = note->BoxWidth;
    look.BoxHeight = note->BoxHeight;
    if (m_previewItem >= kFirstTextStyle) {
        look.Picture = note->Picture;
        look.PictureWidth = note->PictureWidth;
        look.PictureHeight = note->PictureHeight;
    }
    PointF element;
    const RectF B = NoteBox(A, *note, element);
    PaintNote(g, look, B, look.Anchor >= 1, element, Table ? Table->GetPartZoom() : 1.0f);
}

bool NoteLookOfItem(const CNote& note, int item, CFill& fill, CText& font) {
    const std::vector<CNoteStyle>& notes = Options().NoteStylePalette;
    const std::vector<CText>& texts = Options().TextPalette;
    fill = note.Fill();
    font = note.Font;
    const int i = item - kFirstNoteStyle, j = item - kFirstTextStyle;
    if (i >= 0 && i < kStyleItems && static_cast<size_t>(i) < notes.size()) {
        fill = notes[static_cast<size_t>(i)].Fill;
        fill.DeleteBrush();
        font = notes[static_cast<size_t>(i)].Text;
        return true;
    }
    if (j >= 0 && j < kStyleItems && static_cast<size_t>(j) < texts.size()) {
        font = texts[static_cast<size_t>(j)];
        return true;
    }
    return false;
}

void DrawNoteStyleSample(BaseGraphics& g, const CNoteStyle& style, const RectF& r) {
    style.DrawBox(g, r.X + 2, r.Y + 2, r.Width - 4, r.Height - 4);
    CText text = style.Text;
    text.Alignment = CText::Center;
    text.LineAlignment = CText::Center;
    text.DrawString(g, text.FaceName.empty() ? std::wstring(L"Abc") : text.FaceName, r);
}

void CGANTT::DrawNotes(BaseGraphics& g, int first, int last) {
    if (!Table) return;
    {
        // Each note under the row of its object, in project and list order;
        // made again at every paint, as an undo of a note alone rebuilds no
        // rows and leaves the notes of before behind.
        CGanttRowLayout::Buckets notes;
        CVexoDoc* doc = ViewPart ? ViewPart->GetDocument() : nullptr;
        for (int i = 0; CProject* p = ProjectAt(doc, i); ++i)
            for (int k = 0; k < p->Notes.GetSize(); ++k)
                if (CNote* note = p->Notes.GetNote(k); note && note->Attached)
                    if (int row = m_layout.RowOf(note->Attached); row >= 0) notes[row].push_back(note);
        m_layout.SetNotes(std::move(notes));
    }
    for (int row = first; row <= last; ++row) {
        for (CBaseData* d : m_layout.NotesOf(row)) {
            auto* note = static_cast<CNote*>(d);
            RectF A;
            if (GetElementRect(note->Attached, A, &Data.BarPos[BarLayer::Main], -1)) DrawNote(g, A, *note);
        }
    }
}

}  // namespace lumora
