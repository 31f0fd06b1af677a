// The desktop's print-to-file: a print job written by the toolkit as a PDF
// through Cairo, without a dialog or a printer. Text stays text and lines
// stay lines.
#pragma once

#include <functional>
#include <string>

class wxGraphicsContext;
class wxPrintData;

namespace lumora {

struct PrintToFileJob {
    std::wstring Path;
    // The paper upright, millimetres; the pages lie on it landscape when
    // asked.
    double PaperWidthMm = 210, PaperHeightMm = 297;
    bool Landscape = false;
    int Pages = 0;
    // Draws page `page` (from 1) onto the context, whose units are points
    // from the paper's top left corner over widthPt x heightPt, and takes
    // the context over; false stops the job.
    std::function<bool(int page, wxGraphicsContext* context, double widthPt, double heightPt)> DrawPage;
};

// Writes the file; false with the toolkit's reason in `error` (nothing is
// left at the path then).
bool PrintToFile(const PrintToFileJob& job, std::wstring& error);

// The desktop's own printer that writes files (not one of the print
// system's); without a file named it writes output.pdf in the working
// folder.
constexpr const wchar_t* kFilePrinterName = L"Print to File";
bool IsFilePrinter(const std::wstring& name);
// The file a job of these print settings writes on a printer that writes
// files, as a PDF.
void SetPrintOutputFile(wxPrintData& data, const std::wstring& path);

}  // namespace lumora
