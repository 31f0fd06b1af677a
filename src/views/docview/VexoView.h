// The document window: up to five view parts stacked over one time range.
// The parts share the range, the splitter between tables and charts, and
// the refreshes after changes; dividers between them move, close and even
// out their heights. Header and footer note rows are reserved by the
// layout; the notes themselves come later.
#pragma once

#include <wx/window.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/VexoDoc.h"
#include "model/core/Types.h"
#include "views/CommandIds.h"
#include "views/CommandTable.h"
#include "views/ViewHosts.h"
#include "views/docview/PageModel.h"

class wxDC;
class wxTextEntryBase;
class wxFocusEvent;
class wxKeyEvent;
class wxMouseEvent;

namespace lumora {

class BaseGraphics;
class CEditCommit;
class CNoteEdit;
class CVexoArchive;
class CVexoPreviewView;
class IPreviewControls;
class CVexoGrid;
class CVexoViewPart;
class CVexoWnd;
class CShownViewEntry;
class CWorkWeek;
struct CVisibleTime;
struct PageDevice;
struct PageComposition;

// What the page drawing knows of the job: the page being drawn and the
// pages there are.
struct PrintInfo {
    int CurrentPage = 1;
    int MinPage = 1, MaxPage = 1;
    int FromPage = 1, ToPage = 0xFFFF;
    bool Preview = false;
};

// A page as a job drew it (tests and diagnostics): the paging table's
// first and last row on it and the time range of its chart (0 without one).
struct DrawnPage {
    int First = -1, Last = -1;
    TimeValue Start = 0, End = 0;
    bool operator==(const DrawnPage&) const = default;
};

// The job's side of printing: where the pages go. Each page is begun,
// drawn on the sink's device and ended; Continue is asked after each page
// (false: the user cancelled).
class IPrintSink {
public:
    virtual ~IPrintSink() = default;
    virtual bool BeginPage(int page) = 0;
    virtual wxDC* PageDC() = 0;
    virtual PageDevice Device() = 0;
    virtual bool EndPage() = 0;
    virtual bool Continue() { return true; }
};

// A view made with a document is that document's first stored view: saving
// and the view steps of undo go through its window. A view made without one
// (never created as a window) holds a stored configuration.
class CVexoView : public wxWindow, public IViewHost, public CDocView {
public:
    static constexpr int kMaxParts = 5;
    static constexpr int kPartGap = 5;
    // Below this (times the screen scale) a dragged part closes on release.
    static constexpr int kClosingHeight = 40;
    // Unit step lengths in seconds: year, quarter, month, two weeks, week,
    // day (units 2 to 7).
    static int64_t UnitLength(int unit);

    CVexoView();
    ~CVexoView() override;
    bool Create(wxWindow* parent, CVexoDoc* doc, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // --- Stored configuration ---
    // The whole configuration as the document file, undo images and view
    // copies hold it; loads or stores by the archive's direction.
    void SerializeView(CVexoArchive& ar) override;
    std::wstring GetViewName() const override { return ViewName; }
    // After a view step of undo: the parts shown, hidden and laid out as
    // loaded, their rows rebuilt.
    void AfterStateRestored() override;
    // This view takes the source's configuration (all five parts).
    void LoadViewData(CVexoView* source);
    // A change of the configuration is one step of the document's views:
    // the commit declares them before the change and pushes after it. The
    // view lays itself out, so the push asks the frame for no refresh.
    void DeclareViewStep(CEditCommit& step);
    void PushViewStep(CEditCommit& step);
    // The document's makers of stored views (installed by the application).
    static std::unique_ptr<CDocView> MakeStoredView(CVexoDoc& doc);
    // The place in the document's view list that a window made with a
    // document shows (set before Create; the list's end adds a view).
    int StoredViewIndex = 0;
    // The document's entry of this window; null when it has none (never
    // bound, or the entry left the document's list).
    const CDocView* DocEntry() const;

    // --- Parts ---
    CVexoViewPart* GetViewPart(int i) const { return m_parts[static_cast<size_t>(i)]; }
    CVexoViewPart* GetActiveViewPart() const;
    // Makes the windows of the shown parts (creation of the first view).
    void InitViewParts();
    // A part below the last one, of the detail type of the part above it;
    // one view step.
    void AddViewPart();
    void RemoveViewPart(int i);
    void RemoveLastViewPart();
    void SwapViewParts(int i, int j);
    // Equal heights for all shown parts and the splitter in the middle.
    void ResetLayout();
    // Part i follows the part above it when one of a related type is there
    // (resource and register parts pass over each other); off unlinks it.
    void UpdatePartLink(int i, bool on);
    void UpdatePartLinks();
    // The table that key, clipboard and row commands go to: the active
    // part's.
    CVexoGrid* GetCommandTarget() const;
    // After an undo or redo of the main window: every shown part.
    void AfterUndo();
    // After the document rebuilt its registers: every shown part's captions
    // again, and a repaint.
    void RefreshPartCaptions();
    void RecalcLayout(float ratio);
    int SetSplitterPos(int x);
    // The split moved by a drag of a chart's edge: it stays positive and
    // leaves a strip of the chart to take again.
    bool MoveSplitterBy(int dx) override;

    // --- Dividers (client coordinates of the view) ---
    // The part whose bottom lies within 5 pixels of y; -1 when none.
    int DividerAt(int y) const;
    void BeginDividerDrag(int part);
    void DragDivider(int y);
    void EndDividerDrag();
    void EqualPartHeights();

    // --- Refresh fan-out ---
    // Every shown part except the sender rebuilds what follows the current
    // element (a part empty before and after is not repainted).
    void RefreshViewParts(CVexoViewPart* sender);
    void RedrawViewParts();
    // After a change of the document: a pending recalculation rebuilds
    // every part's rows.
    void OnDocumentChanged();
    void ApplySettingsToViewParts();

    // --- Time range (IViewHost) ---
    TimeValue GetViewStart() override;
    TimeValue GetViewEnd() override;
    void SetViewStart(TimeValue start) override { ViewStart = start; }
    void SetViewEnd(TimeValue end) override { ViewEnd = end; }
    void UpdateTimeSlider() override;
    int GetPrintMode() const override { return Printing ? 1 : 0; }
    TimeValue GetSecondStart() override { return PrintStart; }
    TimeValue GetSecondEnd() override { return PrintEnd; }
    void SetSecondRange(TimeValue start, TimeValue end) override {
        PrintStart = start;
        PrintEnd = end;
    }
    int GetRangeUnit() const override { return TimeUnit; }
    void SetRangeUnit(int unit) override { TimeUnit = unit; }
    CVexoDoc* GetViewDocument() override { return m_doc; }
    int ViewStepCaption() override;
    // Scroll codes 0 line left, 1 line right, 2 page left, 3 page right,
    // 4 and 5 the thumb at `position` minutes.
    void ScrollTime(int code, int position) override;
    void EditDocumentWorkingTimes() override;
    void ApplyVisibleTimePreset(int index) override;
    void ApplyTimeScaleToAll(const CBaseData& source) override;
    bool HasItemTreeSetting() override { return true; }
    bool ShowsItemTrees() override { return ShowItemTree; }
    void SetShowsItemTrees(bool on) override { ShowItemTree = on; }
    int ItemTreeWidth() override { return TreePaneWidth; }
    void SetItemTreeWidth(int width) override { TreePaneWidth = width; }
    void LayoutParts() override;
    int ViewTabWidth() override { return ViewKindTabWidth; }
    void SetViewTabWidth(int width) override { ViewKindTabWidth = width; }
    int PartCount() override { return ViewPartCount; }
    int GetActivePartIndex() override { return ActivePartIndex; }
    void AddPartBelow() override { AddViewPart(); }
    void RemovePartAt(int index) override { RemoveViewPart(index); }
    void SwapParts(int a, int b) override { SwapViewParts(a, b); }
    void DuplicatePart(int index) override;
    void LinkPart(int index, bool on) override;
    std::vector<uint8_t> PartRecord(int index) override;
    bool PastePartRecord(int index, const std::vector<uint8_t>& record) override;
    void ShiftTime(int64_t seconds);
    void DoubleSpan();
    void HalveSpan();
    // The active part's chart shows the document's whole time range.
    void FitWholeRange();
    // The time-step menu at the mouse (no step, year ... day); a choice
    // becomes the step.
    void ChooseTimeStep();
    // The range's step (0 none, 2 year ... 7 day): the range is rounded to
    // it and scrolls by it.
    void SetTimeStep(int step);
    // The visible-time menu at the mouse: the document calendar's working
    // times, or a preset of the options (the chart shades the time outside
    // the working time); every way out of it runs the central refresh.
    void ChooseVisibleTime();
    // A preset: its first days work from its start to its end, the others
    // not at all, and the calendar's exception days go; one undo step.
    void ApplyVisibleTime(const CVisibleTime& preset);
    // The start (end) date dialog: the chosen start is taken only before the
    // end (the end only after the start); Cancel or no date keeps the range.
    void ChooseStartDate();
    void ChooseEndDate();
    // The question behind the date dialogs: shows the date, answers false
    // for Cancel (tests script it; null: the view's own dialog).
    using DateQuestion = std::function<bool(TimeValue& date, bool start)>;
    static void SetDateQuestion(DateQuestion question);
    // The view's commands (span, dates, undo and redo, print), one table;
    // false for others.
    bool RunViewCommand(int id);
    // Whether the command is one of the view's.
    bool IsViewCommand(int id);
    CCommandTable& ViewCommands() { return m_commands; }
    // Whether a view command is enabled; false for commands not the view's.
    bool UpdateViewCommand(int id, bool& enabled);
    // Undo (redo): an open in-place edit box takes it for its own text;
    // otherwise `steps` steps of the document, then every part's
    // after-undo. Answers whether anything was undone.
    bool EditUndo(bool redo, int steps = 1);
    // The range of the first part's rows' elements, else the first
    // project's; (open, 0) when neither has one.
    void GetRowsTimeRange(TimeValue& start, TimeValue& end);
    // The slider of the status bar: its position for a maximum, and the
    // range after a move or a release (a maximum of 0 changes nothing).
    int TimeSliderPosition(int maximum);
    void OnTimeSliderMoved(int position, int maximum);
    void OnTimeSliderReleased(int position, int maximum);
    // The range fitted to the rows before the first paint (unless kept).
    void SettleFirstShow();
    // Whether the rows the first show built are still the document's:
    // nothing has rebuilt them or recorded a change since.
    bool RowsFresh();
    // Rows built since the first show's; the next refresh must rebuild.
    void ForgetFreshRows() { m_rowsFresh = false; }

    // --- Commands on the table and the focused control ---
    // Moves or aligns the tasks of the command target's chosen rows (the
    // task-move ids), one undo step; false when there is nothing to move.
    bool MoveSelectedTasks(int id);
    // Copy, cut, paste: to the control that has the focus when it is not
    // the table, else the table's own.
    // Copy and paste of the time table's selected cell while it has the
    // focus; false when it has not.
    bool ClipboardCommandOfCells(int id);
    bool ClipboardCommand(int id);
    // The view as a picture on the clipboard: its parts' tables and charts
    // where the screen shows them (32825).
    bool CopyPicture();
    // The same picture saved to a file the user chooses (34478); a failed
    // save is told and leaves no file.
    bool SavePicture();
    // The tables and charts of the shown parts.
    std::vector<CVexoWnd*> ShownPartWindows();
    // The tip of a child control: the string of its id.
    static std::wstring ToolTipText(int id);

    // --- Note rows ---
    // The windows of the notes whose rows show (first step of making the
    // parts' windows); the others are made when their rows first show.
    void CreateNotes();
    CNoteEdit* MakeNote(size_t i);
    void FillNote(size_t i);
    // The notes' windows show NoteTexts again.
    void NotesChanged();
    // A note's edits become its text, one view step.
    void StoreNote(CNoteEdit& note);
    void PositionNotes(int width, int height);
    // The row of the focused note grows (shrinks) by the pixels.
    void ChangeNoteRow(int delta);
    // A text format command on the focused note; false without one.
    bool FormatFocusedNote(int command);
    bool NoteHasFocus() const;
    // The lowest user level the view is meant for (-1: everyone), kept in
    // the view's named strings.
    int GetUserLevel() const;
    void SetUserLevel(int level);
    // The view's own text box that has the focus (a note, an editor that is
    // not the command table's); null when none.
    wxTextEntryBase* FocusedTextEntry();
    std::array<CNoteEdit*, 6> Notes{};
    // Set while a note's edit is being kept: the view's image before it
    // holds the note's old text.
    bool StoringNote = false;
    CNoteEdit* FocusedNote = nullptr;

    // --- Page preview ---
    // The preview takes the view's place (command 57609); the view comes
    // back when it closes.
    CVexoPreviewView* BeginPrintPreview();
    void EndPrintPreview();
    CVexoPreviewView* Preview = nullptr;
    // The window's place for the preview's controls; null: the preview's
    // own bar.
    IPreviewControls* PreviewControls = nullptr;
    // The first preview takes the visible range as its print period.
    bool PrintPeriodUnset = true;

    // --- Printing ---
    // The number of shown parts that are printed; when none is, part 0
    // becomes printed.
    int EnsurePrintedPart();
    // The first shown printed part, else 0: the part whose table pages the
    // printed pages.
    int GetFocusedViewPartIndex() const;
    // The first shown part after the given one that follows it.
    CVexoViewPart* FindDependentViewPart(CVexoViewPart* part) const;
    int GetRightPaneWidth() const;
    // Placeholders of the notes: 0 codes to values (the page's number and
    // count only with print information), 1 codes to captions, 2 captions
    // back to codes.
    void ExpandNoteText(std::wstring& text, int mode, const PrintInfo* info);
    // The composition of a page on the device, from the view's settings.
    PageComposition ComposePage(const PageDevice& device);
    // A job starts: the first row of the paging table is kept and the page
    // count computed for the device.
    int PreparePrinting(const PageDevice& device, PrintInfo& info);
    // Draws page info.CurrentPage onto the device (its tile of a poster).
    void DrawPrinterPage(wxDC& dc, const PageDevice& device, PrintInfo& info);
    void DrawPrinterPage(BaseGraphics& g, const PageDevice& device, PrintInfo& info);
    // A job ends, however it ends: the paging table's first row comes back.
    void EndPrinting();
    // Runs a job into the sink: pages from..to (descending when to is
    // below from). Answers the pages printed; a cancel stops after the
    // page that was printed.
    std::vector<int> RunPrintJob(IPrintSink& sink, int from, int to, bool& cancelled);
    // The print commands: the print dialog (57607) or the default printer
    // (57608), through the desktop's printing.
    void OnFilePrint(bool direct);
    // The job on the printer (empty: the set-up's), with the desktop's
    // print dialog when `prompt`; false when it did not print. The pages
    // printed go to `pages`.
    bool PrintOn(const std::wstring& printer, bool prompt, int* pages);

    // --- Members ---
    std::array<int, kMaxParts> PartTop{};
    std::array<int, kMaxParts> PartHeight{};
    int ViewPartCount = 1;
    int ActivePartIndex = 0;
    // The width of the parts' view-kind tab strips.
    int ViewKindTabWidth = 560;
    int SplitterPos = 400;
    int LastClientHeight = 0;
    bool LayoutDirty = true;
    // The last part fills the view exactly: made taller, its tab strip and
    // time scroll bar would lie below the view's bottom, out of sight.
    bool NoBottomExtension = true;
    bool ShowHeaderNotes = false, ShowFooterNotes = false;
    int HeaderHeight = 60, FooterHeight = 60;
    bool Refreshing = false;
    bool KeepTimeRange = false;
    bool Printing = false;
    int TimeUnit = 0;
    TimeValue ViewStart = 0, ViewEnd = 0, PrintStart = 0, PrintEnd = 0;
    int DividerDragPart = -1;
    int PendingClose = -1;
    // Parts repainted by the last fan-out (tests and diagnostics).
    int LastFanOut = 0;
    // Stored with the configuration; used by printing and the page setup.
    std::wstring ViewName;
    std::array<std::wstring, 6> NoteTexts;
    int RightPaneWidth = 500;
    std::array<float, 4> PageMargins{};
    bool PrintLandscape = false;
    float PrintZoom = 100.0f;
    float PrintSplitterPos = -1.0f;
    std::array<float, 5> PrintPartEdges{};
    bool PageSetupLoaded = false;
    bool PageLayoutReset = false;
    bool PosterMode = false;
    int PosterPagesAcross = 2, PosterPagesDown = 2;
    int PageCount = -1;
    int PageRows = -1;
    // The focused part's page table while the view prints (see PageTable).
    std::vector<uint32_t> PageTable;
    int SavedFirstRow = 0;
    int PrintCurrentPage = 0;
    int PreviewCurrentPage = 0;
    float LastBandStretch = 1.0f;
    // The pages of an export or the preview are laid out on the printer's
    // sheet and drawn onto a raster this much smaller.
    float ExportScale = 1.0f;
    // Preview pages show the page lines that can be dragged (the preview's
    // layout-lines switch); printed and exported pages never do.
    bool ShowLayoutLines = true;
    // The file a job writes; empty: the printer's.
    std::wstring PrintOutputFile;
    // The printer named on the command line for print direct.
    std::wstring DirectPrinterName;
    // The last job as it was laid out (tests and diagnostics): the rows of
    // each page, the page size in page units and the first band's chart.
    std::vector<std::pair<int, int>> LastJobRows;
    PageUnits LastJobUnits;
    RectF LastJobChart;
    // The kind of the job that draws ("print", "pdf", "picture"; preview
    // pages are "preview") and the pages each kind drew last.
    std::string JobKind = "print";
    std::map<std::string, std::vector<DrawnPage>> DrawnPages;
    // The device origin of a printer's page: the paper's top left corner
    // from the printable area's, device pixels (0 or negative).
    float ExportOriginX = 0, ExportOriginY = 0;
    bool ShowItemTree = false;
    int TreePaneWidth = 200;
    int HeaderBackColor = 0xFFFFFF, FooterBackColor = 0xFFFFFF;
    bool OwnPrintPeriod = false;
    bool ReservedViewFlag = false;
    int ViewTabColor = -1;
    std::vector<std::pair<std::wstring, std::wstring>> ViewStrings;

private:
    // Adds the part without a step of its own.
    void AppendViewPart();
    // The document calendar's week becomes `week`, in one undo step.
    void SetWorkWeek(const CWorkWeek& week, const CVisibleTime* preset);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnShow(wxShowEvent& event);
    void RefreshPartIndexes();
    void MoveBothEnds(int64_t clockStep);
    void AfterTimeChange();
    bool RangeOfRows(TimeValue& start, TimeValue& end);

    void SerializePart(CVexoArchive& ar, int slot);
    void BindToDocument();
    friend class CShownViewEntry;

    void BuildViewCommands();
    void BuildEditCommands();
    void OnCharHook(wxKeyEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnFocus(wxFocusEvent& event);
    CCommandTable m_commands;
    CVexoDoc* m_doc = nullptr;
    std::array<CVexoViewPart*, kMaxParts> m_parts{};
    // The bottom of a fifth printed band: kept while the view lives, not
    // stored (the record holds five edges).
    float m_sixthEdge = 0;
    bool m_settled = false;
    // The size the view and its parts were last laid out for.
    wxSize m_laidOutSize;
    bool m_rowsFresh = false;
    std::pair<size_t, int> m_freshUndo{0, 0};
    // The document's entry of this window; null when it has none.
    CShownViewEntry* m_entry = nullptr;
    // A divider drag is one step, declared at its first move.
    std::unique_ptr<CEditCommit> m_dragStep;
};

}  // namespace lumora
