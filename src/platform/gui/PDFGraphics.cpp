#include "platform/gui/PDFGraphics.h"

#include <hpdf.h>
#include <wx/graphics.h>
#include <wx/wx.h>

#include <cstdio>
#include <vector>

#include "platform/Text.h"

namespace lumora {

void PdfErrorHandler(unsigned long error, unsigned long, void* user) {
    static_cast<PDFGraphics*>(user)->m_error = error;
}

struct PDFGraphics::PageBitmap {
    wxBitmap bitmap;
    std::unique_ptr<wxMemoryDC> dc;
    float scale = 1;
};

PDFGraphics::PDFGraphics() {
    HPDF_Doc doc = HPDF_New(reinterpret_cast<HPDF_Error_Handler>(&PdfErrorHandler), this);
    m_doc = doc;
    if (!doc) return;
    HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
    m_font = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
}

PDFGraphics::~PDFGraphics() { Free(); }

bool PDFGraphics::AddPage(float widthPt, float heightPt, float dotsPerInch) {
    if (!m_doc || widthPt <= 0 || heightPt <= 0 || dotsPerInch < 0) return false;
    EndPage();
    HPDF_Page page = HPDF_AddPage(static_cast<HPDF_Doc>(m_doc));
    if (!page) return false;
    HPDF_Page_SetWidth(page, widthPt);
    HPDF_Page_SetHeight(page, heightPt);
    m_page = page;
    m_pageWidth = widthPt;
    m_pageHeight = heightPt;
    if (dotsPerInch == 0) return true;
    auto pb = std::make_unique<PageBitmap>();
    pb->scale = dotsPerInch / 72.0f;
    int w = static_cast<int>(widthPt * pb->scale + 0.5f), h = static_cast<int>(heightPt * pb->scale + 0.5f);
    if (static_cast<int64_t>(w) * h > 100 * 1000 * 1000) return false;
    pb->bitmap.Create(w, h, 24);
    pb->dc = std::make_unique<wxMemoryDC>(pb->bitmap);
    pb->dc->SetBackground(*wxWHITE_BRUSH);
    pb->dc->Clear();
    Attach(wxGraphicsContext::Create(*pb->dc));
    ScaleTransform(pb->scale, pb->scale);
    m_pageBitmap = std::move(pb);
    return true;
}

void PDFGraphics::EndPage() {
    if (!m_pageBitmap) return;
    // The context must be gone before the bitmap is read.
    delete GetContext();
    Attach(nullptr);
    ClearStatus();
    m_pageBitmap->dc->SelectObject(wxNullBitmap);
    wxImage image = m_pageBitmap->bitmap.ConvertToImage();
    m_pageBitmap.reset();
    PlaceImage(image, RectF{0, 0, m_pageWidth, m_pageHeight});
}

bool PDFGraphics::PlaceImage(const wxImage& image, const RectF& r) {
    if (!m_doc || !m_page || !image.IsOk()) return false;
    int w = image.GetWidth(), h = image.GetHeight();
    std::vector<HPDF_BYTE> rgb(static_cast<size_t>(w) * h * 3);
    const unsigned char* src = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        for (int c = 0; c < 3; ++c) {
            unsigned v = src[i * 3 + c];
            // Transparent parts show the white page.
            if (alpha) v = (v * alpha[i] + 255u * (255u - alpha[i]) + 127u) / 255u;
            rgb[i * 3 + c] = static_cast<HPDF_BYTE>(v);
        }
    }
    HPDF_Image img = HPDF_LoadRawImageFromMem(static_cast<HPDF_Doc>(m_doc), rgb.data(), w, h, HPDF_CS_DEVICE_RGB, 8);
    if (!img) return false;
    HPDF_Page page = static_cast<HPDF_Page>(m_page);
    // The page's y axis runs upwards from its bottom edge.
    return HPDF_Page_DrawImage(page, img, r.X, m_pageHeight - r.Y - r.Height, r.Width, r.Height) == HPDF_OK;
}

bool PDFGraphics::SaveToFile(const std::wstring& path) {
    if (!m_doc) return false;
    EndPage();
    std::string target = ToUtf8(path);
    std::string temp = target + ".tmp";
    m_error = 0;
    HPDF_ResetError(static_cast<HPDF_Doc>(m_doc));
    if (HPDF_SaveToFile(static_cast<HPDF_Doc>(m_doc), temp.c_str()) != HPDF_OK) {
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

void PDFGraphics::Free() {
    if (m_pageBitmap) {
        delete GetContext();
        Attach(nullptr);
        m_pageBitmap.reset();
    }
    if (m_doc) HPDF_Free(static_cast<HPDF_Doc>(m_doc));
    m_doc = nullptr;
    m_font = nullptr;
    m_page = nullptr;
}

}  // namespace lumora
