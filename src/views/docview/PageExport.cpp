#include "views/docview/PageExport.h"

#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/paper.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "document/VexoDoc.h"
#include "platform/Mail.h"
#include "platform/PrivateFolder.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/Printers.h"
#include "platform/gui/BaseGraphics.h"
#include "platform/gui/PDFGraphics.h"
#include "platform/gui/PrintToFile.h"
#include "views/WindowPicture.h"
#include "views/docview/PrintSetup.h"
#include "views/docview/VexoView.h"

namespace lumora {

namespace {
constexpr int kSheetDpi = 600;
constexpr int kCannotWrite = 61843;
// A page picture larger than this many pixels is refused, not allocated.
constexpr int64_t kMaxPicturePixels = 400LL * 1000 * 1000;

std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring WithoutExtension(const std::wstring& name) {
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

std::wstring CannotWrite(const std::wstring& path) {
    std::wstring text = LoadResString(kCannotWrite);
    if (text.empty()) text = L"The file cannot be written:";
    return text + L"\n" + path;
}

// Pages drawn onto pictures: each page once, on a raster of its own.
class RasterSink : public IPrintSink {
public:
    // The pages are laid out on the sheet and drawn onto the raster.
    RasterSink(const PageDevice& sheet, const PageDevice& raster) : m_sheet(sheet), m_raster(raster) {}
    bool BeginPage(int page) override {
        m_page = page;
        m_bitmap = wxBitmap(m_raster.Width, m_raster.Height, 24);
        if (!m_bitmap.IsOk()) return false;
        m_dc = std::make_unique<wxMemoryDC>(m_bitmap);
        m_dc->SetBackground(*wxWHITE_BRUSH);
        m_dc->Clear();
        return true;
    }
    wxDC* PageDC() override { return m_dc.get(); }
    PageDevice Device() override { return m_sheet; }
    bool EndPage() override {
        m_dc.reset();
        return Take(m_page, m_bitmap.ConvertToImage());
    }
    virtual bool Take(int page, const wxImage& image) = 0;

protected:
    PageDevice m_sheet, m_raster;

private:
    int m_page = 0;
    wxBitmap m_bitmap;
    std::unique_ptr<wxMemoryDC> m_dc;
};

class PdfSink : public RasterSink {
public:
    PdfSink(const PageDevice& sheet, const PdfRaster& r, PDFGraphics& pdf)
        : RasterSink(sheet, r.Raster), m_size(r), m_pdf(pdf) {}
    bool Take(int, const wxImage& image) override {
        if (!m_pdf.AddPage(m_size.WidthPt, m_size.HeightPt, 0)) return false;
        ++Pages;
        return m_pdf.PlaceImage(image, RectF{0, 0, m_size.WidthPt, m_size.HeightPt});
    }
    int Pages = 0;

private:
    PdfRaster m_size;
    PDFGraphics& m_pdf;
};

// The pages one below the other (a poster's sheets in their places).
class ColumnSink : public RasterSink {
public:
    ColumnSink(const PageDevice& sheet, const PageDevice& raster, int across, bool poster)
        : RasterSink(sheet, raster), m_across(across), m_poster(poster) {}
    bool Prepare(int pages, int down) {
        const int columns = m_poster ? m_across : 1;
        const int rows = m_poster ? down : pages;
        const int64_t w = static_cast<int64_t>(m_raster.Width) * columns, h = static_cast<int64_t>(m_raster.Height) * rows;
        if (w < 1 || h < 1 || w * h > kMaxPicturePixels) return false;
        Picture.Create(static_cast<int>(w), static_cast<int>(h), false);
        if (!Picture.IsOk()) return false;
        Picture.SetRGB(wxRect(0, 0, static_cast<int>(w), static_cast<int>(h)), 255, 255, 255);
        return true;
    }
    bool Take(int page, const wxImage& image) override {
        const PosterTile tile = PosterTileOf(page, m_across, m_poster);
        const int row = m_poster ? tile.Row : page - 1;
        Picture.Paste(image, tile.Column * m_raster.Width, row * m_raster.Height);
        return true;
    }
    wxImage Picture;

private:
    int m_across;
    bool m_poster;
};

wxBitmapType TypeOf(int format) {
    switch (format) {
        case PictureFormat::Bmp: return wxBITMAP_TYPE_BMP;
        case PictureFormat::Jpeg: return wxBITMAP_TYPE_JPEG;
        case PictureFormat::Png: return wxBITMAP_TYPE_PNG;
        case PictureFormat::Gif: return wxBITMAP_TYPE_GIF;
        case PictureFormat::Tiff: return wxBITMAP_TYPE_TIFF;
        default: return wxBITMAP_TYPE_INVALID;
    }
}

// A job drawn onto a raster: the view scales its pages for the job's time.
struct RasterScope {
    CVexoView& view;
    RasterScope(CVexoView& v, const PageDevice& sheet, const PageDevice& raster) : view(v) {
        view.ExportScale = sheet.Width > 0 ? static_cast<float>(raster.Width) / static_cast<float>(sheet.Width) : 1.0f;
    }
    ~RasterScope() { view.ExportScale = 1.0f; }
};


// The path beside the target that a file is written to before it takes
// the target's name.
std::string TempBeside(const std::wstring& path) { return ToUtf8(path) + ".part"; }
}  // namespace

int EffectiveSharpness(int sharpness) { return sharpness >= 1 && sharpness <= 20 ? sharpness : 4; }

namespace {
int g_paper = wxPAPER_A4;
}  // namespace

int PagePaper() { return g_paper; }

namespace {
bool g_pageNotes = true;
}  // namespace

bool PrintPageNotes() { return g_pageNotes; }

void SetPrintPageNotes(bool on) { g_pageNotes = on; }

void SetPagePaper(int paper) {
    if (!wxThePrintPaperDatabase || !wxThePrintPaperDatabase->FindPaperType(static_cast<wxPaperSize>(paper))) return;
    g_paper = paper;
    // The print set-up shows the same paper.
    AppPrintData().SetPaperId(static_cast<wxPaperSize>(paper));
}

wxSize PagePaperMm() {
    // The paper of the page set-up, not the desktop's print settings:
    // asking those starts its printer backends, which keep running behind
    // the program.
    const wxPrintPaperType* type =
        wxThePrintPaperDatabase ? wxThePrintPaperDatabase->FindPaperType(static_cast<wxPaperSize>(g_paper)) : nullptr;
    if (!type || type->GetWidth() < 10 || type->GetHeight() < 10) return wxSize(210, 297);
    // Tenths of a millimetre.
    return wxSize((type->GetWidth() + 5) / 10, (type->GetHeight() + 5) / 10);
}

PageDevice ExportSheet(const CVexoView& view) {
    const wxSize mm = PagePaperMm();
    PageDevice d;
    d.DpiX = d.DpiY = kSheetDpi;
    d.Width = static_cast<int>(std::lround(mm.x * kSheetDpi / 25.4));
    d.Height = static_cast<int>(std::lround(mm.y * kSheetDpi / 25.4));
    if (view.PrintLandscape) std::swap(d.Width, d.Height);
    return d;
}

PdfRaster PdfRasterOf(const PageDevice& sheet, int sharpness) {
    const float q = static_cast<float>(EffectiveSharpness(sharpness));
    const float r = sheet.DpiX > 0 ? 600.0f / static_cast<float>(sheet.DpiX) : 1.0f;
    const float f = q / r;
    PdfRaster out;
    out.WidthPt = static_cast<float>(sheet.Width) / (f * 2.08f);
    out.HeightPt = static_cast<float>(sheet.Height) / (f * 2.08f);
    out.Raster.Width = static_cast<int>(std::trunc(static_cast<float>(sheet.Width) / f));
    out.Raster.Height = static_cast<int>(std::trunc(static_cast<float>(sheet.Height) / f));
    out.Raster.DpiX = std::max(1, static_cast<int>(std::lround(static_cast<float>(sheet.DpiX) / f)));
    out.Raster.DpiY = std::max(1, static_cast<int>(std::lround(static_cast<float>(sheet.DpiY) / f)));
    out.Raster.OffsetX = static_cast<int>(static_cast<float>(sheet.OffsetX) / f);
    out.Raster.OffsetY = static_cast<int>(static_cast<float>(sheet.OffsetY) / f);
    return out;
}

std::wstring ExportTitle(const std::wstring& viewName) {
    std::wstring t = viewName;
    for (wchar_t& c : t)
        if (std::wstring_view(L"+<>|*?:/\\").find(c) != std::wstring_view::npos) c = L'_';
    return t;
}

// The document's and the view's names stay apart ("Sample_Main view.PDF",
// not "SampleMain view.PDF"), as in the name of a mailed file.
std::wstring DefaultPdfName(const std::wstring& documentPath, const std::wstring& viewName) {
    return MailPdfName(documentPath, viewName);
}

std::wstring MailPdfName(const std::wstring& documentPath, const std::wstring& viewName) {
    const std::wstring title = ExportTitle(viewName);
    if (!documentPath.empty()) {
        std::wstring name = WithoutExtension(FileNameOf(documentPath));
        if (!title.empty()) name += L"_" + title;
        return name + L".PDF";
    }
    return title.empty() ? L"Qumo.PDF" : title + L".PDF";
}

std::wstring DefaultPictureName(const std::wstring& documentPath, int format) {
    (void)format;
    if (documentPath.empty()) return L"Qumo.";
    return WithoutExtension(FileNameOf(documentPath));
}

namespace {
std::wstring g_pdfPrinter;
}  // namespace

const std::wstring& PdfPrinterName() { return g_pdfPrinter; }

void SetPdfPrinterName(const std::wstring& name) { g_pdfPrinter = name; }

bool ExportRasterPdf(CVexoView& view, const std::wstring& path, int sharpness, std::wstring& error, int* pages,
                     int lastPage) {
    if (pages) *pages = 0;
    const PageDevice sheet = ExportSheet(view);
    const PdfRaster raster = PdfRasterOf(sheet, sharpness);
    PDFGraphics pdf;
    if (!pdf.GetDocument()) {
        error = CannotWrite(path);
        return false;
    }
    PdfSink sink(sheet, raster, pdf);
    bool cancelled = false;
    {
        RasterScope scope(view, sheet, raster.Raster);
        view.JobKind = "pdf";
        view.RunPrintJob(sink, 1, lastPage, cancelled);
        view.JobKind = "print";
    }
    if (sink.Pages == 0 || !pdf.SaveToFile(path)) {
        error = CannotWrite(path);
        return false;
    }
    if (pages) *pages = sink.Pages;
    return true;
}

bool ExportVectorPdf(CVexoView& view, const std::wstring& path, std::wstring& error, int* pages, int lastPage,
                     const char* kind) {
    if (pages) *pages = 0;
    const PageDevice sheet = ExportSheet(view);
    const wxSize mm = PagePaperMm();
    PrintInfo info;
    struct End {
        CVexoView& v;
        ~End() {
            v.ExportScale = 1.0f;
            v.JobKind = "print";
            v.EndPrinting();
        }
    } end{view};
    view.JobKind = kind;
    const int count = std::min(view.PreparePrinting(sheet, info), std::max(1, lastPage));
    PrintToFileJob job;
    job.Path = path;
    job.PaperWidthMm = mm.x;
    job.PaperHeightMm = mm.y;
    job.Landscape = view.PrintLandscape;
    job.Pages = count;
    int drawn = 0;
    job.DrawPage = [&](int page, wxGraphicsContext* context, double widthPt, double) {
        // The sheet's pixels onto the page's points.
        view.ExportScale = sheet.Width > 0 ? static_cast<float>(widthPt / sheet.Width) : 1.0f;
        info.CurrentPage = page;
        BaseGraphics g(context);
        view.DrawPrinterPage(g, sheet, info);
        ++drawn;
        return true;
    };
    std::wstring why;
    if (!PrintToFile(job, why) || drawn == 0) {
        error = CannotWrite(path) + (why.empty() ? std::wstring() : L"\n" + why);
        return false;
    }
    if (pages) *pages = drawn;
    return true;
}

bool ExportPdf(CVexoView& view, const std::wstring& path, int sharpness, std::wstring& error, int* pages, int lastPage) {
    // A PDF printer named in the settings takes the job when the print
    // system has it.
    if (!g_pdfPrinter.empty() && (IsPrinterListed(g_pdfPrinter) || IsFilePrinter(g_pdfPrinter)) &&
        PrintPdfOnPrinter(view, g_pdfPrinter, path, pages))
        return true;
    std::wstring why;
    if (ExportVectorPdf(view, path, why, pages, lastPage)) return true;
    // The pages as pictures when the desktop's printing cannot write them.
    return ExportRasterPdf(view, path, sharpness, error, pages, lastPage);
}

bool RenderPagesPicture(CVexoView& view, wxImage& picture, int& dpi, std::wstring& size, int sharpness) {
    const PageDevice sheet = ExportSheet(view);
    const PdfRaster raster = PdfRasterOf(sheet, sharpness);
    dpi = raster.Raster.DpiX;
    ColumnSink sink(sheet, raster.Raster, std::max(1, view.PosterPagesAcross), view.PosterMode);
    PrintInfo info;
    view.JobKind = "picture";
    const int count = view.PreparePrinting(sheet, info);
    view.EndPrinting();
    if (!sink.Prepare(count, std::max(1, view.PosterPagesDown))) {
        size = Format(L"%d x %d", raster.Raster.Width, raster.Raster.Height * count);
        return false;
    }
    bool cancelled = false;
    {
        RasterScope scope(view, sheet, raster.Raster);
        view.RunPrintJob(sink, 1, 0xFFFF, cancelled);
        view.JobKind = "print";
    }
    picture = sink.Picture;
    return true;
}

bool CopyPagesToClipboard(CVexoView& view) {
    wxImage picture;
    int dpi = 0;
    std::wstring size;
    return RenderPagesPicture(view, picture, dpi, size) && PutPictureOnClipboard(wxBitmap(picture));
}

bool ExportPicture(CVexoView& view, const std::wstring& path, int format, std::wstring& error, int sharpness) {
    const wxBitmapType type = TypeOf(format);
    if (format != PictureFormat::Pdf && type == wxBITMAP_TYPE_INVALID) {
        error = CannotWrite(path);
        return false;
    }
    wxImage pages;
    int dpi = 0;
    std::wstring size;
    if (!RenderPagesPicture(view, pages, dpi, size, sharpness)) {
        error = CannotWrite(path) + L"\n" + size;
        return false;
    }
    const std::string temp = TempBeside(path);
    bool ok = false;
    if (format == PictureFormat::Pdf) {
        // One page the size of the picture at its raster.
        const float w = static_cast<float>(pages.GetWidth()) * 72.0f / static_cast<float>(dpi);
        const float h = static_cast<float>(pages.GetHeight()) * 72.0f / static_cast<float>(dpi);
        PDFGraphics pdf;
        ok = pdf.AddPage(w, h, 0) && pdf.PlaceImage(pages, RectF{0, 0, w, h}) && pdf.SaveToFile(path);
    } else {
        if (!wxImage::FindHandler(type)) wxInitAllImageHandlers();
        // A failure is told once, by the caller's message.
        wxLogNull quiet;
        wxImage picture = pages;
        // GIF holds at most 256 colours.
        if (format == PictureFormat::Gif) {
            ReduceToColourCube(picture);
        }
        ok = wxImage::FindHandler(type) && picture.SaveFile(wxString::FromUTF8(temp.c_str()), type) &&
             std::rename(temp.c_str(), ToUtf8(path).c_str()) == 0;
        if (!ok) std::remove(temp.c_str());
    }
    if (!ok) {
        error = CannotWrite(path) + L"\n" +
                Format(L"%d x %d", pages.GetWidth(), pages.GetHeight());
        return false;
    }
    return true;
}

int MailFailureMessage(MailFailure kind) {
    switch (kind) {
        case MailFailure::None: return 0;
        case MailFailure::NotStarted: return 61840;
        case MailFailure::NoAttachments: return 61841;
        default: return 61842;
    }
}

bool SendPdfMail(CVexoView& view, int sharpness, std::wstring& error, std::wstring* sent, int* message) {
    if (message) *message = 0;
    const std::wstring folder = PrivateFolder();
    if (folder.empty()) {
        error = CannotWrite(L"");
        return false;
    }
    CVexoDoc* doc = view.GetViewDocument();
    const std::wstring path = folder + MailPdfName(doc ? doc->PathName : std::wstring(), view.ViewName);
    if (!ExportPdf(view, path, sharpness, error)) return false;
    if (sent) *sent = path;
    // The file stays for the mail program; the private folder goes with the
    // program.
    MailFailure kind = MailFailure::None;
    if (MailService().SendFile(path, error, &kind)) return true;
    if (message) *message = MailFailureMessage(kind == MailFailure::None ? MailFailure::Refused : kind);
    return false;
}

}  // namespace lumora
