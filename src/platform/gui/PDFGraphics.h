// The drawing surface of a PDF file: a libharu document with its font and
// current page. Drawing goes to a picture of the page, which is placed on
// the page when the page ends; pictures can also be placed directly.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/BaseGraphics.h"

class wxImage;

namespace lumora {

class PDFGraphics : public BaseGraphics {
public:
    PDFGraphics();
    ~PDFGraphics() override;

    bool IsPdf() const override { return true; }

    // Starts a page of the size in points; drawing goes to a picture of it at
    // `dotsPerInch`, in page points. With 0 the page takes only pictures
    // placed on it.
    bool AddPage(float widthPt, float heightPt, float dotsPerInch = 150);
    // Places the picture of the page drawn so far on it.
    void EndPage();
    // Places a picture in the rectangle of the current page (points from
    // the top-left corner).
    bool PlaceImage(const wxImage& image, const RectF& rectPt);
    // Writes the document; false (and the file untouched) when it cannot be
    // written.
    bool SaveToFile(const std::wstring& path);
    // Ends the document.
    void Free();

    // The document, its font and page (libharu handles).
    void* GetDocument() const { return m_doc; }
    void* GetFont() const { return m_font; }
    void* GetPage() const { return m_page; }
    // libharu's error code of the last failure (0 none).
    unsigned long GetPdfError() const { return m_error; }

private:
    struct PageBitmap;
    void* m_doc = nullptr;
    void* m_font = nullptr;
    void* m_page = nullptr;
    unsigned long m_error = 0;
    std::unique_ptr<PageBitmap> m_pageBitmap;
    float m_pageWidth = 0, m_pageHeight = 0;

    friend void PdfErrorHandler(unsigned long, unsigned long, void*);
};

}  // namespace lumora
