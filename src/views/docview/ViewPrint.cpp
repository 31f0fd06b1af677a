// Printing of the document view: the page of the stacked parts on a printer
// device (or any device with a resolution), the job's page loop into a sink,
// and the print commands on the desktop's printing (GTK, CUPS).
#include <wx/app.h>
#include <wx/dc.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include <algorithm>
#include <filesystem>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "platform/Messages.h"
#include "platform/Printers.h"
#include "platform/Resources.h"
#include "platform/gui/PrintToFile.h"
#include "views/ViewGlobals.h"
#include "views/docview/PrintSetup.h"
#include "views/docview/NoteText.h"
#include "views/docview/PageExport.h"
#include "views/docview/PreviewLayout.h"
#include "views/docview/VexoView.h"
#include "views/grid/PageTable.h"
#include "views/grid/VexoGrid.h"
#include "views/paint/RichText.h"
#include "views/timescale/TimeScale.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/tasks/TaskReads.h"

namespace lumora {

namespace {

constexpr int kFailedToPrint = 61702;
// The page lines of a preview page.
constexpr Argb kGuideLineColour = 0xFFFF0000u;

std::wstring DateText(TimeValue t) { return t > 0 ? TIME::Format(t, L"%d.%m.%y") : std::wstring(); }

Argb ColourOf(int colorref) {
    const auto c = static_cast<uint32_t>(colorref);
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// The whole drawing of a poster job spans all its sheets.
PageDevice DrawingDevice(const PageDevice& sheet, bool poster, int across, int down) {
    PageDevice d = sheet;
    if (poster) {
        d.Width = sheet.Width * std::max(1, across);
        d.Height = sheet.Height * std::max(1, down);
    }
    return d;
}

// Restores what a page drawing changes on the parts.
struct PageDrawingScope {
    explicit PageDrawingScope(CVexoView& v) : view(v) { view.Printing = true; }
    ~PageDrawingScope() {
        for (int k = 0; k < view.ViewPartCount; ++k) {
            CVexoViewPart* part = view.GetViewPart(k);
            if (!part) continue;
            if (part->Grid) {
                part->Grid->PrintRect = {};
                part->Grid->PageLastRow = -1;
            }
        }
        view.Printing = false;
    }
    CVexoView& view;
};

}  // namespace

int CVexoView::EnsurePrintedPart() {
    int n = 0;
    for (int k = 0; k < ViewPartCount; ++k)
        if (m_parts[static_cast<size_t>(k)]->ShowInPreview) ++n;
    if (n == 0) {
        m_parts[0]->ShowInPreview = true;
        n = 1;
    }
    return n;
}

int CVexoView::GetFocusedViewPartIndex() const {
    for (int k = 0; k < ViewPartCount; ++k)
        if (m_parts[static_cast<size_t>(k)]->ShowInPreview) return k;
    return 0;
}

CVexoViewPart* CVexoView::FindDependentViewPart(CVexoViewPart* part) const {
    if (!part) return nullptr;
    bool after = false;
    for (int k = 0; k < ViewPartCount; ++k) {
        CVexoViewPart* p = m_parts[static_cast<size_t>(k)];
        if (after && p->MasterPart == part) return p;
        if (p == part) after = true;
    }
    return nullptr;
}

int CVexoView::GetRightPaneWidth() const {
    const int w = GetHandle() ? GetClientSize().x : 0;
    return std::max(5, std::min(RightPaneWidth, w - SplitterPos - 100));
}

void CVexoView::ExpandNoteText(std::wstring& text, int mode, const PrintInfo* info) {
    NoteTextSource source;
    CProject* project = m_doc ? m_doc->GetProject(-1) : nullptr;
    if (mode == 0) {
        auto& v = source.Values;
        v[1] = ViewName;
        v[2] = DateText(GetViewStart());
        v[3] = DateText(GetViewEnd());
        if (project) {
            std::wstring t;
            project->GetFieldText(13, t);
            v[4] = t;
            t.clear();
            project->GetFieldText(4, t);
            v[5] = t;
            if (const CCalendar* cal = project->GetCalendar()) {
                v[6] = DateText(cal->AddWorkTime(project->ProjectStart, 0));
                TimeValue finish = std::max(project->ProjectFinish, AsItem(&project->SummaryTask)->GetFinish());
                TimeValue out = finish;
                v[7] = DateText(cal->SubtractWorkTime(out, finish, 0));
            }
            for (auto [code, field] : {std::pair{10, 6}, std::pair{11, 7}, std::pair{12, 589}}) {
                t.clear();
                project->GetFieldText(field, t);
                v[code] = t;
            }
            for (int code = 15; code <= 44; ++code) {
                t.clear();
                project->GetFieldText(192 + code, t);
                v[code] = t;
            }
        }
        if (info) {
            v[8] = std::to_wstring(info->CurrentPage);
            v[9] = std::to_wstring(info->MaxPage);
        }
        if (m_doc) {
            v[13] = m_doc->PathName;
            v[14] = m_doc->Title;
        }
        v[46] = DateText(TIME::Now());
        v[47] = UserName();
    } else {
        source.Caption = [&](int code) -> std::wstring {
            for (int i = 0; i < kNoteCodeCount; ++i)
                if (kNoteCodes[i].Code == code) return LoadResString(kNoteCodes[i].Caption);
            std::wstring name;
            if (project && code >= 15 && code <= 44) project->GetFieldName(192 + code, name);
            return name;
        };
    }
    lumora::ExpandNoteText(text, mode, source);
}

PageComposition CVexoView::ComposePage(const PageDevice& device) {
    PageSetupInput in;
    in.Margins = PageMargins;
    in.HeaderOn = ShowHeaderNotes && PrintPageNotes();
    in.FooterOn = ShowFooterNotes && PrintPageNotes();
    in.HeaderHeight = static_cast<float>(HeaderHeight);
    in.FooterHeight = static_cast<float>(FooterHeight);
    in.PrintZoom = PrintZoom > 0 ? PrintZoom : 100.0f;
    in.PrintSplitterPos = PrintSplitterPos;
    in.ScreenSplitterPos = static_cast<float>(SplitterPos);
    in.ScreenScale = GetScreenScaleFactor();
    std::copy(PrintPartEdges.begin(), PrintPartEdges.end(), in.Edges.begin());
    in.Edges[5] = m_sixthEdge;
    in.PageSetupLoaded = PageSetupLoaded;
    in.LayoutReset = PageLayoutReset;
    in.PosterMode = PosterMode;
    std::vector<PagePartInput> parts;
    for (int k = 0; k < ViewPartCount; ++k) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(k)];
        PagePartInput p;
        p.Slot = k;
        p.Printed = part->ShowInPreview;
        p.StoredHeight = static_cast<float>(PartHeight[static_cast<size_t>(k)]);
        // A part without a chart prints its table over the whole width.
        p.TableOnly = !part->ActiveWindow || part->ActiveWindow == part->Grid;
        parts.push_back(p);
    }
    PageComposition page = ComposePrinterPage(device, in, parts);
    std::copy(page.Edges.begin(), page.Edges.begin() + 5, PrintPartEdges.begin());
    m_sixthEdge = page.Edges[5];
    PrintSplitterPos = page.PrintSplitterPos;
    PageLayoutReset = false;
    return page;
}

int CVexoView::PreparePrinting(const PageDevice& sheet, PrintInfo& info) {
    PreviewCurrentPage = 0;
    EnsurePrintedPart();
    CVexoViewPart* focused = m_parts[static_cast<size_t>(GetFocusedViewPartIndex())];
    CVexoGrid* grid = focused->Grid;
    SavedFirstRow = grid ? grid->GetLayout().TopRow : 0;
    const PageDevice device = DrawingDevice(sheet, PosterMode, PosterPagesAcross, PosterPagesDown);
    {
        PageDrawingScope scope(*this);
        const PageComposition page = ComposePage(device);
        PageTable.clear();
        if (grid && !page.Bands.empty()) {
            const PageBand& band = page.Bands.front();
            grid->PrintRect = {0, 0, band.TableWidth(), band.DrawHeight()};
            PageTable = grid->BuildPageTable(band.DrawHeight());
            LastJobChart = band.ChartClip;
        }
        LastJobUnits = page.Units;
    }
    PageRows = -1;
    PageCount = PosterMode ? std::max(1, PosterPagesAcross) * std::max(1, PosterPagesDown) : PageTableCount(PageTable);
    info.MinPage = 1;
    info.MaxPage = PageCount;
    LastJobRows.clear();
    for (int p = 1; p <= PageCount; ++p) {
        int first = 0, last = -1;
        if (grid && PageTableRows(PageTable, PosterMode ? 1 : p, grid->GetRowCount(), first, last))
            LastJobRows.emplace_back(first, last);
    }
    // A job draws all its pages anew; the preview one page at a time, so
    // it keeps the pages drawn while their rows stay the same.
    std::vector<DrawnPage>& drawn = DrawnPages[info.Preview ? "preview" : JobKind];
    if (!info.Preview) drawn.clear();
    drawn.resize(static_cast<size_t>(std::max(0, PageCount)));
    for (size_t k = 0; k < drawn.size(); ++k)
        if (k >= LastJobRows.size() || drawn[k].First != LastJobRows[k].first ||
            drawn[k].Last != std::max(LastJobRows[k].second, LastJobRows[k].first - 1))
            drawn[k] = DrawnPage{};
    return PageCount;
}

void CVexoView::DrawPrinterPage(wxDC& dc, const PageDevice& sheet, PrintInfo& info) {
    BaseGraphics g(dc);
    DrawPrinterPage(g, sheet, info);
}

void CVexoView::DrawPrinterPage(BaseGraphics& g, const PageDevice& sheet, PrintInfo& info) {
    PrintCurrentPage = info.CurrentPage;
    const int across = PosterMode ? std::max(1, PosterPagesAcross) : 1;
    const int down = PosterMode ? std::max(1, PosterPagesDown) : 1;
    const PosterTile tile = PosterTileOf(info.CurrentPage, across, PosterMode);
    const PageDevice device = DrawingDevice(sheet, PosterMode, across, down);
    PageDrawingScope scope(*this);
    const PageComposition page = ComposePage(device);
    const float s = page.Units.S;

    if (!g.IsOk()) return;
    if (ExportOriginX != 0 || ExportOriginY != 0) g.TranslateTransform(ExportOriginX, ExportOriginY);
    if (ExportScale > 0 && ExportScale != 1.0f) g.ScaleTransform(ExportScale, ExportScale);
    // The sheet shows its tile of the drawing; the drawing is in page units.
    g.TranslateTransform(-static_cast<float>(tile.Column * sheet.Width), -static_cast<float>(tile.Row * sheet.Height));
    g.ScaleTransform(s, s);

    // Part 0's paging: the page's rows of the focused part's table.
    CVexoViewPart* focused = m_parts[static_cast<size_t>(GetFocusedViewPartIndex())];
    DrawnPage record;
    if (CVexoGrid* grid = focused->Grid) {
        if (PageTable.empty() && !page.Bands.empty())
            PageTable = grid->BuildPageTable(page.Bands.front().DrawHeight());
        int first = 0, last = -1;
        if (PageTableRows(PageTable, PosterMode ? 1 : info.CurrentPage, grid->GetRowCount(), first, last)) {
            grid->GetLayout().TopRow = first;
            grid->PageLastRow = std::max(last, first - 1);
            // An empty page shows no row at all.
            if (last < first) grid->PageLastRow = first - 1;
            record.First = first;
            record.Last = std::max(last, first - 1);
        }
    }

    auto drawNotes = [&](int firstNote, const RectF& band, const RectF& notes, int colour) {
        if (band.Width <= 0 || band.Height <= 0) return;
        if ((colour & 0xFFFFFF) != 0xFFFFFF) g.FillRectangle(BrushSpec::SolidOf(ColourOf(colour)), band);
        for (int i = 0; i < 3; ++i) {
            std::wstring text = NoteTexts[static_cast<size_t>(firstNote + i)];
            if (text.empty()) continue;
            ExpandNoteText(text, 0, &info);
            // Page units are hundredths of an inch.
            PaintRichText(g, ReadRtf(text), notes, i, 100.0f / 72.0f);
        }
    };
    drawNotes(0, page.HeaderBand, page.HeaderNotes, HeaderBackColor);

    for (const PageBand& band : page.Bands) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(band.Slot)];
        if (band.DrawTable && part->Grid && band.TableClip.Width > 0 && band.Height > 0) {
            CVexoGrid* grid = part->Grid;
            g.SaveState();
            g.IntersectClip(band.TableClip);
            g.TranslateTransform(band.TableClip.X, band.Top);
            g.ScaleTransform(band.ScaleX, band.ScaleY);
            grid->PrintRect = {0, 0, band.TableWidth(), band.DrawHeight()};
            grid->Draw(g);
            g.RestoreState();
        }
        CVexoWnd* chart = part->ActiveWindow;
        if (band.DrawChart && chart && chart != part->Grid && band.ChartClip.Width > 0 && band.Height > 0) {
            g.SaveState();
            g.IntersectClip(band.ChartClip);
            g.TranslateTransform(band.ChartClip.X, band.Top);
            g.ScaleTransform(band.ScaleX, band.ScaleY);
            chart->OutputRect = RectI{0, 0, static_cast<int>(band.ChartWidth()), static_cast<int>(band.DrawHeight())};
            chart->Draw(g);
            g.RestoreState();
            if (auto* scale = dynamic_cast<CTimeScale*>(chart); scale && record.End == 0) {
                record.Start = scale->GetRangeStart();
                record.End = scale->GetRangeEnd();
            }
        }
    }
    if (!PosterMode && info.CurrentPage >= 1) {
        std::vector<DrawnPage>& drawn = DrawnPages[info.Preview ? "preview" : JobKind];
        if (drawn.size() < static_cast<size_t>(info.CurrentPage)) drawn.resize(static_cast<size_t>(info.CurrentPage));
        drawn[static_cast<size_t>(info.CurrentPage - 1)] = record;
    }
    LastBandStretch = 1.0f;

    drawNotes(3, page.FooterBand, page.FooterNotes, FooterBackColor);

    PenSpec frame;
    frame.Width = 1.0f;
    g.DrawRectangle(frame, page.Frame);
    if (page.HeaderLineY >= 0)
        g.DrawLine(frame, page.Frame.X, page.HeaderLineY, page.Frame.GetRight(), page.HeaderLineY);
    if (page.FooterLineY >= 0)
        g.DrawLine(frame, page.Frame.X, page.FooterLineY, page.Frame.GetRight(), page.FooterLineY);
    if (info.Preview && ShowLayoutLines) {
        PenSpec guide;
        guide.Color = kGuideLineColour;
        guide.Width = 3.0f;
        for (const GuideLine& l : PageGuideLines(page)) g.DrawLine(guide, l.X1, l.Y1, l.X2, l.Y2);
    }
}

void CVexoView::EndPrinting() {
    CVexoViewPart* focused = m_parts[static_cast<size_t>(GetFocusedViewPartIndex())];
    if (CVexoGrid* grid = focused->Grid) {
        grid->GetLayout().TopRow = std::max(0, SavedFirstRow);
        grid->PageLastRow = -1;
    }
    PageTable.clear();
    PageRows = -1;
    Printing = false;
    if (GetHandle()) RedrawViewParts();
}

std::vector<int> CVexoView::RunPrintJob(IPrintSink& sink, int from, int to, bool& cancelled) {
    cancelled = false;
    std::vector<int> drawn;
    const PageDevice device = sink.Device();
    PrintInfo info;
    struct End {
        CVexoView& v;
        ~End() { v.EndPrinting(); }
    } end{*this};
    PreparePrinting(device, info);
    RunPages(
        from, to, info.MinPage, info.MaxPage, [&] { return info.MaxPage; },
        [&](int page) {
            if (!sink.BeginPage(page) || !sink.PageDC()) return false;
            info.CurrentPage = page;
            DrawPrinterPage(*sink.PageDC(), device, info);
            if (!sink.EndPage()) return false;
            drawn.push_back(page);
            if (!sink.Continue()) {
                cancelled = true;
                return false;
            }
            return true;
        });
    return drawn;
}

namespace {

// A job on the desktop's printing: GTK asks for the printer and the pages
// (its dialog has the ranges, the order and Print to File), shows the
// progress with its cancel, and calls for each page.
class CViewPrintout : public wxPrintout {
public:
    explicit CViewPrintout(CVexoView& view, const wxString& title) : wxPrintout(title), m_view(view) {}
    void OnPreparePrinting() override {
        // The pages are laid out on the sheet the preview shows, whatever
        // the printer's resolution: the same rows and columns on each page.
        m_sheet = ExportSheet(m_view);
        m_view.JobKind = "print";
        m_view.PreparePrinting(m_sheet, m_info);
    }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
        *minPage = 1;
        *maxPage = std::max(1, m_info.MaxPage);
        *from = 1;
        *to = *maxPage;
    }
    bool HasPage(int page) override { return page >= 1 && page <= m_info.MaxPage; }
    bool OnPrintPage(int page) override {
        wxDC* dc = GetDC();
        if (!dc) return false;
        m_info.CurrentPage = page;
        int ppiX = 0, ppiY = 0;
        GetPPIPrinter(&ppiX, &ppiY);
        const wxRect paper = GetPaperRectPixels();
        // The sheet's pixels onto the printer's, its corner on the paper's.
        m_view.ExportScale = ppiX > 0 && m_sheet.DpiX > 0 ? static_cast<float>(ppiX) / static_cast<float>(m_sheet.DpiX) : 1.0f;
        m_view.ExportOriginX = static_cast<float>(std::min(0, paper.x));
        m_view.ExportOriginY = static_cast<float>(std::min(0, paper.y));
        m_view.DrawPrinterPage(*dc, m_sheet, m_info);
        m_view.ExportScale = 1.0f;
        m_view.ExportOriginX = m_view.ExportOriginY = 0;
        return true;
    }
    void OnEndPrinting() override { m_view.EndPrinting(); }

private:
    CVexoView& m_view;
    PageDevice m_sheet;
    PrintInfo m_info;
};

}  // namespace

bool CVexoView::PrintOn(const std::wstring& printerName, bool prompt, int* pages) {
    if (pages) *pages = 0;
    if (!prompt) {
        // Without the dialog the toolkit waits for the printer to turn up
        // in the print system: a job goes to a printer the system lists.
        const std::wstring name = printerName.empty() ? DefaultPrinter() : printerName;
        if (name.empty() || (!IsFilePrinter(name) && !IsPrinterListed(name))) {
            ShowMessage(LoadResString(kFailedToPrint), Msg::Ok | Msg::IconError);
            return false;
        }
        if (IsFilePrinter(name)) {
            // The desktop's file printer writes output.pdf in the working
            // folder unless the job names its file.
            std::wstring error;
            const std::wstring file =
                !PrintOutputFile.empty() ? PrintOutputFile : (std::filesystem::current_path() / "output.pdf").wstring();
            const bool ok = ExportVectorPdf(*this, file, error, pages, 0xFFFF, "print");
            if (!ok) ShowMessage(LoadResString(kFailedToPrint), Msg::Ok | Msg::IconError);
            return ok;
        }
    }
    // The printer of the print set-up; the paper and orientation of the
    // view's page set-up, as the preview shows.
    wxPrintDialogData data(AppPrintData());
    data.GetPrintData().SetPaperId(static_cast<wxPaperSize>(PagePaper()));
    data.GetPrintData().SetOrientation(PrintLandscape ? wxLANDSCAPE : wxPORTRAIT);
    if (!printerName.empty()) data.GetPrintData().SetPrinterName(printerName);
    if (!PrintOutputFile.empty()) SetPrintOutputFile(data.GetPrintData(), PrintOutputFile);
    const wxString title = m_doc && !m_doc->Title.empty() ? wxString(m_doc->Title) : wxString("Karvo Lumora");
    CViewPrintout printout(*this, title);
    wxPrinter printer(&data);
    wxWindow* top = wxGetTopLevelParent(this);
    if (top) top->Disable();
    const bool ok = printer.Print(this, &printout, prompt);
    // The toolkit hands the job's data to the printer from its event loop
    // after the pages are drawn: the job is whole once nothing is pending.
    while (ok && wxTheApp && wxTheApp->Pending()) wxTheApp->Dispatch();
    if (top) top->Enable();
    if (ok && pages) *pages = PageCount;
    if (!ok && wxPrinter::GetLastError() == wxPRINTER_ERROR)
        ShowMessage(LoadResString(kFailedToPrint), Msg::Ok | Msg::IconError);
    return ok;
}

void CVexoView::OnFilePrint(bool direct) {
    if (direct && !DirectPrinterName.empty()) {
        // A printer named from outside is used only when CUPS lists it, or
        // the desktop's own printer that writes files.
        if (!IsPrinterListed(DirectPrinterName) && !IsFilePrinter(DirectPrinterName)) {
            ShowMessage(LoadResString(kFailedToPrint), Msg::Ok | Msg::IconError);
            return;
        }
        PrintOn(DirectPrinterName, false, nullptr);
        return;
    }
    PrintOn(std::wstring(), !direct, nullptr);
}

bool PrintPdfOnPrinter(CVexoView& view, const std::wstring& printer, const std::wstring& path, int* pages) {
    view.PrintOutputFile = path;
    const bool ok = view.PrintOn(printer, false, pages);
    view.PrintOutputFile.clear();
    return ok;
}

}  // namespace lumora
