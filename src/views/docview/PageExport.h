// The printed pages of the document view as files: a PDF written by the
// program (each page drawn once onto a raster of the chosen sharpness and
// placed on its page from memory), pictures of the pages, and a PDF handed
// to the mail program. The pages are the print job's: the same page table,
// notes and bands.
#pragma once

#include <wx/gdicmn.h>

#include <string>

#include "platform/Mail.h"
#include "views/docview/PageModel.h"

class wxImage;

namespace lumora {

class CVexoView;

namespace PictureFormat {
constexpr int Bmp = 1, Jpeg = 2, Png = 3, Gif = 4, Tiff = 5, Pdf = 6;
}  // namespace PictureFormat

// "PDFSharpness" as the exports use it: 1 to 20, anything else 4.
int EffectiveSharpness(int sharpness);

// The paper of the page set-up (a wxPaperSize, A4 until one is chosen)
// and its portrait size in whole millimetres. An unknown paper is refused.
int PagePaper();
void SetPagePaper(int paper);
wxSize PagePaperMm();
// Whether the pages print the header and footer notes at all (the
// program's switch, on until turned off).
bool PrintPageNotes();
void SetPrintPageNotes(bool on);

// The sheet the preview and the exports lay their pages out on: the page
// set-up's paper (portrait or landscape as the view prints) at 600 dots
// per inch.
PageDevice ExportSheet(const CVexoView& view);

// One PDF page: its size in points and the raster it is drawn on.
struct PdfRaster {
    float WidthPt = 0, HeightPt = 0;
    PageDevice Raster;
};
// The raster of a sheet at a sharpness: the sheet's pixels divided by
// (sharpness / (600 / the sheet's dots per inch)); 4 on a 600 dpi sheet
// draws at 150 dpi and keeps the paper's size in points.
PdfRaster PdfRasterOf(const PageDevice& sheet, int sharpness);

// A view name made fit for a file name: each of + < > | * ? : / \ becomes _.
std::wstring ExportTitle(const std::wstring& viewName);
// The proposed file name of a PDF export (with its extension).
std::wstring DefaultPdfName(const std::wstring& documentPath, const std::wstring& viewName);
// The name of the mail attachment ("Site_GANTT.PDF"); never empty.
std::wstring MailPdfName(const std::wstring& documentPath, const std::wstring& viewName);
// The proposed name of a picture ("Qumo." without a document path).
std::wstring DefaultPictureName(const std::wstring& documentPath, int format);

// The "PDFPrinter" setting: a printer of the print system that writes PDF
// files; empty: none.
const std::wstring& PdfPrinterName();
void SetPdfPrinterName(const std::wstring& name);

// Writes the printed pages up to `lastPage` (every one by default) into
// the PDF; false with the reason in `error` (nothing is left at the path
// then). Pages written go to `pages`. The job goes to the "PDFPrinter"
// when the print system lists it, else to the desktop's print-to-file
// (text as text, lines as lines); when that fails, the pages are placed as
// pictures of the sharpness.
bool ExportPdf(CVexoView& view, const std::wstring& path, int sharpness, std::wstring& error, int* pages = nullptr,
               int lastPage = 0xFFFF);
// The two writers of the PDF on their own.
// `kind` is the job's kind for DrawnPages.
bool ExportVectorPdf(CVexoView& view, const std::wstring& path, std::wstring& error, int* pages = nullptr,
                     int lastPage = 0xFFFF, const char* kind = "pdf");
bool ExportRasterPdf(CVexoView& view, const std::wstring& path, int sharpness, std::wstring& error,
                     int* pages = nullptr, int lastPage = 0xFFFF);
// The print job on the named printer without a dialog, the file it should
// write in `path` (a PDF printer of the print system decides where its
// files go); false when the job failed.
bool PrintPdfOnPrinter(CVexoView& view, const std::wstring& printer, const std::wstring& path, int* pages);
// Writes the pages (one below the other; a poster whole) as a picture of
// the format; format 6 is one PDF page of the whole picture.
// The picture is drawn at the sheet's 600 dots per inch, divided by
// `sharpness` as the PDF's raster is.
bool ExportPicture(CVexoView& view, const std::wstring& path, int format, std::wstring& error, int sharpness = 1);
// The pages one below the other (a poster whole) at the raster of the
// sharpness (the default's 150 dots per inch unless told), and that
// raster's dots per inch; false with the refused size in `size` when
// the picture would be too large.
bool RenderPagesPicture(CVexoView& view, wxImage& picture, int& dpi, std::wstring& size, int sharpness = 4);
// That picture on the clipboard as a bitmap, in place of what it held.
bool CopyPagesToClipboard(CVexoView& view);
// Writes the PDF into the private folder and hands it to the mail service;
// the file stays until the program ends. The written path goes to `sent`.
// On failure `error` tells why; `message` gets the message to show it
// with (0 when `error` is the whole text: the PDF was not written).
bool SendPdfMail(CVexoView& view, int sharpness, std::wstring& error, std::wstring* sent = nullptr,
                 int* message = nullptr);
// The message of a mail failure: 61840 the mail program cannot be started,
// 61841 it takes no attachments, 61842 it refused the file.
int MailFailureMessage(MailFailure kind);

}  // namespace lumora
