// The main window of one open document: a caption (message) bar, the row
// of view tabs, the document's view in the client area and the status bar,
// with room for the ribbon and the docking panes that the shell adds. Every
// command passes its routing; every change ends in its central refresh.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "document/VexoDoc.h"
#include "ui/frame/FrameView.h"
#include "ui/frame/IMainFrame.h"
#include "ui/panel/PaneFrame.h"
#include "ui/ribbon/CommandRouter.h"
#include "views/grid/GridHosts.h"

class wxAuiNotebook;

namespace lumora::exchange {
struct ProcurementLogin;
}  // namespace lumora::exchange

namespace lumora {

class CProject;
class CPropertiesWnd;
class CCommonPanel;
class COutputWnd;
class CMessageBar;
class CVexoGrid;
class CInsertFieldDlg;
class CInsertResourceDlg;
class CInsertTaskDlg;
class CVexoView;
class CVexoViewPart;
class CTimeScale;
class CTask;
class CDrawing;
struct CStyleRecord;
class CStyleGalleryModel;
enum class GalleryKind;
class CQFilterArray;
class CVexoMainTabCtrl;
class CVexoMRUList;
class CVexoSampleList;
class CVexoBAKList2;
class CVexoStyleList2;
class CVexoModelList2;
class CVexoRATUList;
class CInsertRATUTaskDlg;
class CRATU;
class CMultiProjList2;
class CVexoProblemList2;
class IProblemHost;
class CFrameProblemHost;
class CProjView;
class CProgressView;
class CVexoWnd;
class CVexoRibbon;
struct RibbonInputs;
class CVexoStatusBar;
class IFrameHost;

class CPlace;
// The step that the split by place step proposes for a place: its own
// step, else a tenth of its length (a start without a value reads as 0);
// 0 for a step without a value.
double GetPlaceStep(const CPlace& place);
// A number typed into a ribbon box, held to low .. high; false for a text
// that is no number (the box's value is then refused).
bool ParseRibbonNumber(const std::wstring& text, double low, double high, double& value);

// The flag bits of the central refresh (Refresh::) are the document's
// (model/records/EditCommit.h).

class CMainFrame : public wxFrame,
                   public IMainFrame,
                   public IPaneFrame,
                   public IDocumentListener,
                   public IViewRefreshHost,
                   public IDocumentProgress,
                   public IViewTabs,
                   public ICommandTarget,
                   public IGridFrame {
public:
    // Makes the window that shows a document in the client area. Without a
    // factory the client is an empty window.
    // `viewIndex` is the place in the document's view list that the window
    // shows (the list's end: a new view).
    using ClientViewFactory =
        std::function<wxWindow*(wxWindow* parent, CMainFrame& frame, CVexoDoc& document, int viewIndex)>;
    static void SetClientViewFactory(ClientViewFactory factory);

    // Creates the frame (hidden) for the document, which it owns (null: a
    // frame without a document).
    CMainFrame(IFrameHost& host, std::unique_ptr<CVexoDoc> document);
    ~CMainFrame() override;

    // --- IMainFrame ---
    CVexoDoc* GetActiveDocument() override;
    void SetDocument(std::unique_ptr<CVexoDoc> document) override;
    // File Close: the frame goes on with a fresh document; a frame whose
    // replace answer is No closes instead while other frames remain.
    void ReplaceDocument();
    // 1 after the user chose to replace the document, 0 after No.
    uint8_t ReplaceAnswer = 0;
    // Whether the document holds work that no file has: its changes, or
    // content that came in from an import.
    static bool HasUnsavedWork(const CVexoDoc& doc);
    // The save question for that work; false for Cancel (or a failed save).
    static bool SaveUnsavedWork(CVexoDoc& doc);
    void RefreshAfterChange(int64_t hint, CBaseData* object, int flags) override;
    void ShowMessageBar(const std::wstring& text) override;
    void PostFrameMessage(int message, intptr_t wParam = 0, intptr_t lParam = 0) override;
    void PostCommand(int id) override;
    void BringToTop() override;
    void LayoutTabRow() override;
    void SetUserLevelText(const std::wstring& text) override;
    void ShowFrame() override;
    // A resize whose refresh has not run yet: the panes and the views may
    // still change their places.
    bool SettlingSize() const { return m_resizeTimer.IsRunning(); }
    // An automatic run to the service is queued or under way.
    bool MirvoSyncBusy() const { return m_mirvoSyncQueued || m_mirvoSyncRunning; }
    bool CloseFrame() override;

    // --- IGridFrame: the status bar's statistics of the active table ---
    void ShowSelectionSummary(const std::wstring& sum, const std::wstring& count, const std::wstring* average) override;
    void ShowCellValue(const std::wstring& text) override;
    void FillPropertyList(CBaseData* element, CGridTable* table, bool rebuild, uint32_t fieldMask) override;
    void ResetPropertyList() override;
    void ResetSelection() override;
    void TableDestroyed(void* table) override;
    void TableRetyped(void* table) override;
    // The floating insert palettes: made on first use, then only shown and
    // hidden; the shown ones follow the focused table.
    void ToggleInsertPalette(Palette which, CGridTable* table) override;
    void PalettesFollowTable(CGridTable* table) override;
    // The ribbon's field boxes show the table's current element.
    void RibbonFollowsTable(CGridTable* table);
    void ToggleFormFieldPalette(CVexoForm* form) override;
    void PalettesFollowForm(CVexoForm* form) override;
    void FormDestroyed(void* form) override;
    // The field palette, made and placed on first use.
    CInsertFieldDlg* MadeFieldPalette();
    void PlacePalette(wxWindow* palette, Palette which);
    bool EditCellComment(CBaseData* element, int field, const std::wstring& text) override;
    bool EditElementText(CBaseData* element, int field, const std::wstring& text, int x, int y, int width,
                         int height, int captionId = 0) override;
    void ShowMenuHelp(const std::wstring& text) override;
    // Where the edit panel opens for a text or a formula.
    wxRect MiddleHalfOfWindow() const override;
    bool EditColumnFormula(CBaseArray* collection, int field) override;
    bool ChooseElementColumnFields(CGridTable* table, CBaseArray* fieldsOf, CVexoUIntArray* offered,
                                   CVexoUIntArray* chosen) override;
    bool ChooseTaskPlaces(CGridTable* table) override;
    CInsertFieldDlg* FieldPalette() const { return m_fieldPalette; }
    CInsertResourceDlg* ResourcePalette() const { return m_resourcePalette; }
    CInsertTaskDlg* TaskPalette() const { return m_taskPalette; }
    // The docking panes: the properties pane.
    void CreateDockingPanes();
    CPropertiesWnd* PropertiesPane() const { return m_properties; }
    // The common edit panel (a floating pane, hidden until a view opens
    // it): floated at a rectangle of the screen (empty: the middle half of
    // the frame), hidden, and captioned.
    // Made on first use.
    CCommonPanel* CommonPanel() override;
    void FloatCommonPanel(const wxRect& rect, bool raise) override;
    void HideCommonPanel() override;
    bool IsCommonPanelShown();
    void SetCommonPanelCaption(const std::wstring& text) override;
    // 33902 and 34160: the places, or the task pools, by which the table's
    // current task is split, chosen in the panel.
    // The split choices of the current task: by places, by task pools, or
    // the places its place children stand on.
    enum class SplitChoice { Places, TaskPools, TaskPlaces };
    void OpenSplitPanel(CVexoGrid* table, SplitChoice choice);
    // The form pane.
    wxWindow* GetFormPanel() const { return PaneWindow(Pane::Form); }
    // The target of help line i opened (9800 + i); a refused target says
    // why.
    void OnHelpLink(int index);
    // The opener of help targets (the desktop's when empty).
    std::function<bool(const std::vector<std::wstring>&)> HelpOpener;
    // A workspace layout (33867 to 33871): the panes of its row shown, the
    // others hidden, the ribbon toggled only when it is not as the row
    // wants it.
    void ApplyWorkspaceLayout(int command, bool withFormPane);
    bool IsRibbonMinimised() const;
    void ToggleRibbonMinimised();
    // Every window (null: the frame) laid out right to left while the
    // program's right-to-left setting is on.
    void ApplyRightToLeft(wxWindow* window, bool recursive);
    // The properties pane forgets its element (before a load).
    void ResetProperties();
    // The current cell described in the message bar (type, label, the
    // field's formula); with `show`, its element in the properties
    // pane and the project fields filled.
    void DescribeCurrentCell(CVexoGrid* grid, bool show);
    // A task's recorded actuals of a field in the properties pane.
    void ShowActuals(CTask* task, int field, CGridTable* table) override;
    // Set while a workspace layout is applied.
    bool m_changingLayout = false;
    COutputWnd* NewsPane() const { return m_news; }
    // The Value box shows a text; its spin buttons stand at the text's
    // leading integer.
    void SetValueBox(const std::wstring& text);
    // Whether the Value box's text may go into the active table's current
    // cell: a number, duration or money field takes no text without digits.
    bool CellValueFits(const std::wstring& text);
    // The status bar's texts in the interface language just loaded, its
    // boxes and buttons filled again; the tool palettes of the tables are
    // closed, and the trees are rebuilt at the next refresh.
    void ReloadStatusBarTexts();
    // The date dialog of the frame's date commands (caption string id; the
    // date in and out); false for Cancel. Empty: the program's dialog
    // (tests script it).
    std::function<bool(int caption, TimeValue& date)> DateQuestion;
    bool AskFrameDate(int caption, TimeValue& date);
    // The folder question of the frame's folder commands (title string id;
    // the folder in and out); false for Cancel. Empty: the desktop's folder
    // dialog (tests script it).
    std::function<bool(int title, std::wstring& folder)> FolderQuestion;
    // Choose model folder (49152): the model list of the ribbon and the
    // model page follow the folder.
    void ChooseModelFolder();
    // Reset Layout (16910): asked first; Yes puts the panes back as the
    // frame first laid them out.
    void ResetWindowLayout();
    // Status Bar (59393): shows or hides it.
    void ToggleStatusBar();
    bool IsStatusBarShown();
    // The project's name, code, start and status date on the status bar
    // (null: the current project of the frame's document).
    void UpdateProjectFields(CProject* project);
    // The longest code or name the boxes give a project.
    static constexpr size_t kProjectTextLength = 255;

    // --- The document's notices: the frame's reaction to a change (date
    // buttons before the views rebuild themselves; tabs, form pane,
    // properties, panels, title after), the message bar ---
    void OnDocumentChanged(CVexoDoc& doc, const CChangeNotice& notice) override;
    // --- IViewRefreshHost: the views' refreshes wait while the frame closes or
    // runs several undo steps ---
    bool RefreshHeld(CVexoDoc& doc) override;
    void LogStep(const wchar_t* step) override { Step(step); }
    // --- IDocumentProgress: the wait cursor ---
    void BeginWait(CVexoDoc& doc) override;
    void EndWait(CVexoDoc& doc) override;
    // --- IViewTabs ---
    int ActiveViewIndex(CVexoDoc& doc) override;

    // --- Commands ---
    // Routes a command as a ribbon, menu, key or status-bar element sends
    // it; `code` is the notification of an edit box (0 for a command).
    bool OnCommand(int id, int code);
    // The frame's own command table (the last target before the
    // application).
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI& ui) override;
    bool HasCommand(int id) override { return m_frameCommands.HasCommand(id); }
    CCommandRouter& Router() { return m_router; }
    // The state a ribbon, menu or key element of a command shows: the update
    // handler's, else the shared rule of its group; a command that nothing
    // carries out shows disabled.
    CCmdUI CommandState(int id);
    // Whether the routing has a handler for the command.
    bool HasCommandHandler(int id);
    // What the update conditions of the frame's commands test, now.
    CCommandRouter::Facts UpdateFacts();

    // --- Ribbon ---
    // Builds (or rebuilds) the whole ribbon; the first build puts the
    // quick-access strip's first commands in place, later builds keep what
    // it holds.
    void BuildRibbon(bool resetQuickAccess);
    void ResetRibbonElementPointers();
    CVexoRibbon* Ribbon() const { return m_ribbon; }
    // The print preview shows: the ribbon shows its category alone and the
    // frame's commands that need the document view are greyed.
    void ShowPrintPreviewCategory(bool shown);
    // What the ribbon is built from: the user level, the folders' files, the
    // help list, the installed languages.
    RibbonInputs CollectRibbonInputs();
    // The key table: each chord and the command it sends.
    struct KeyCommand {
        int Flags;
        int Key;
        int Command;
    };
    static const std::vector<KeyCommand>& KeyCommands();
    // Undoes (redoes) several steps at once, as the undo button's list.
    void UndoSteps(bool redo, int steps);
    // Commands 34964 and 34965: a project of the ERP service is added to the
    // active document (enabled while that may be edited).
    void OnMirvoLoad();
    // Command 34966: the current project is created as a new project of the
    // service (enabled while the document may be edited).
    void OnMirvoExport();
    // Command 34967: the changes of a loaded document go back to the service
    // (enabled for a linked document that may be edited).
    void OnMirvoSync();
    // The automatic synchronisation after a refresh: queued, it runs once
    // when the program is idle again, however many refreshes asked for it,
    // and never inside another run.
    void QueueMirvoSync();
    void RunQueuedMirvoSync();
    // Command 33744: the outside scheduling product's exchange database.
    void OnBrintaExchange();
    void OnImportBrintaText();
    // The active part's time scale fitted to its rows, and the focus on its
    // chart when it shows one, else on its table.
    void FitActiveChart();
    // Commands 32964 and 32965: the document written as the desktop
    // scheduler's project XML, and such a file read into the document, or
    // into a window of its own when the changed document is kept.
    void OnExportProjectXml();
    void OnExportXml();
    void OnImportProjectXml();
    void OnInsertTasksDialog();
    void OnImportXml();
    // The XML imports: the file dialog, the replace question, the import.
    void ImportXmlFile(bool own);
    void OnUpdateFromXml();
    void OnUpdateFromProjectXml();
    void OnAppendProject();
    void UpdateFromXmlFile(bool own);
    // Commands 33816 and 33817: the current project's tasks written as an
    // iCalendar file, and such a file's events read in as tasks.
    void OnExportICalendar();
    void OnImportICalendar();
    // Command 34034: a take-off product's quantity XML, into the emptied
    // document or into a window of its own when the changed document is kept.
    void OnImportQuantityXml();
    // Commands 34691 and 34692: the procurement schedule XML.
    bool AskProcurementXmlPath(std::wstring& path);
    void OnImportProcurementXml();
    void OnUpdateFromProcurementXml();
    // Commands 34936 and 34937: the procurement database read and written.
    void OnProcurementRead();
    void OnProcurementWrite();
    // The connection from the settings, the login dialog when something is
    // missing or Ctrl is held; false for Cancel.
    bool AskProcurementLogin(exchange::ProcurementLogin& login);
    CCommandTable& FrameCommands() { return m_frameCommands; }

    // --- Visible time of the active table's view ---
    // 34052 the period dialog, 34053 the fit to the document, 34054-34068
    // the year, quarter, month, week or day before, of and after now,
    // 34461-34469 halves, thirds and quarters of the rows' range, 34735 the
    // fit lock (the range kept when a file opens).
    void OnPeriodCommand(int id);
    // The status date's periods: 0 the fit to the document, 1 to the
    // selected rows, 2 and 3 the status date's year and the next, 4 and 5
    // the quarters, 6 and 7 the months, 8 and 9 the weeks.
    void OnStatusDatePeriod(int kind);
    // The kind that command 33014 shows.
    int StatusDatePeriodKind = 6;
    // The start (end) period menu of the active table's chart.
    void OnPeriodMenu(bool end);

    // --- Project ---
    // 33860: the project of the table's current element (else the first)
    // moved to a start asked in the date dialog, every fixed date by the
    // same working time of the project calendar, one undo step.
    void OnMoveProject();
    // The project dialog of the current project (1997), one step on OK.
    void OnProjectDialog();
    // A new task pool in its dialog (734): pool, fields and the task its OK
    // may add are one step.
    void OnNewTaskPool();
    void MoveProject(TimeValue newStart, CProject* project);
    CProject* MoveTargetProject();
    // The chosen rows' elements of the active table.
    std::vector<CBaseData*> SelectedElements();
    // 34514 and 34601: the sub-elements of the chosen rows reversed (sorted
    // by start), at every depth.
    void OnOutlineOrder(bool sort);
    // 34516: the sub-tasks of each chosen task linked one after the next.
    void OnLinkSubTasks();
    // Command 34961: the ProgLine of the selected task rows from the ribbon
    // box's text, one step; false when nothing changed (no step then).
    void OnSetFieldOfSelection();
    bool SetFieldOfSelection(const std::wstring& text);
    // 33561-33564, 33801: every task below a chosen row takes the bar type.
    void OnSubTaskBarType(int id);
    // 34384 and 34385: the chosen tasks' crew factor halved or doubled.
    void OnCrewFactor(double factor);
    // 34542: the chosen tasks cut into sub-tasks along their place by the
    // step asked (the place's step proposed); 0 cuts nothing. An active
    // view part takes the id first for its row switch.
    void OnSplitByStep();
    // 34620: the project's place chains on or off.
    void OnPlaceChains();
    // 34635 and 34676: the automatic calculation switched, a run at once.
    void OnAutoCalculation();
    void OnCalculateNow();
    // 34675: the protection menu: the password, the protection switches
    // and the clearing of the values they name.
    void OnDocumentProtection();
    void OnProtectionItem(int item);
    // The new document password (the dialog starts empty); false for Cancel.
    bool AskNewPassword(std::wstring& password);
    // Protection item 15: what the switches protect goes, one step.
    void ClearProtectedData();
    std::function<bool(std::wstring& password)> PasswordQuestion;

    // --- Views ---
    // The views of the document in tab order; the client view is the first
    // when it is one.
    void AddFrameView(IFrameView* view);
    void RemoveFrameView(IFrameView* view);
    const std::vector<IFrameView*>& FrameViews() const { return m_views; }

    // --- What commands act on ---
    // The table that element, clipboard and format commands act on, by the
    // first rule that applies: none while the preview shows, without a
    // document or while a main window closes; else the grid that last had
    // the focus while it still has its window; else the form pane's grid
    // when the pane shows and that grid has the focus; else the active
    // view part's table.
    CVexoGrid* GetActiveEditTarget() override;
    CGridTable* GetActiveEditTable() override;
    // The active view part's window of its view kind; the chart's is null
    // while the preview shows and for a form.
    CVexoWnd* GetActiveViewWindow();
    wxWindow* GetActiveChartWindow();
    // The ribbon's view controls (the matrix's tolerance, state and
    // decimals boxes and its colours switch) go to the active chart window.
    static bool IsViewControl(int id);
    void OnViewControl(int id);
    CCmdUI ViewControlState(int id);
    void InstallRibbonControlAccess();
    static CMainFrame*& RibbonAccessOwner();
    CTimeScale* ViewControlWindow();
    wxWeakRef<wxWindow> m_viewControlWindow;
    // Forgets the grid that last had the focus (the panes rebuilt).
    void ForgetFocusedGrid();

    // --- Forwarded commands: the ribbon's Home, Edit and View commands
    // that the table, the view part or a chart carry out ---
    // What a forwarded command may ask for, found when it runs.
    struct ForwardTargets {
        CVexoGrid* Edit = nullptr;             // the edit target
        CVexoViewPart* EditPart = nullptr;     // its view part
        CTimeScale* EditChart = nullptr;       // the chart beside it
        CTimeScale* ViewWindow = nullptr;      // the active part's time view
        CVexoViewPart* ViewPart = nullptr;     // that window's part
        CTimeScale* Chart = nullptr;           // the active chart window
        CVexoViewPart* ActivePart = nullptr;   // the active view's part
        CVexoView* View = nullptr;             // the active view
    };
    ForwardTargets FindForwardTargets();
    enum class Fwd : uint8_t { Edit, EditPart, EditChart, ViewWindow, Chart, ActivePart, View, Focus };
    // One row: the ids, the target they need, the operation (null: no
    // operation is there yet, so the command is disabled and does
    // nothing) and the update rule (null: the frame's rule of the id, else
    // enabled).
    struct ForwardRow {
        int First, Last;
        Fwd Target;
        void (*Run)(CMainFrame& frame, const ForwardTargets& t, int id);
        void (*Update)(CMainFrame& frame, const ForwardTargets& t, int id, CCmdUI& ui);
    };
    static const std::vector<ForwardRow>& ForwardRows();
    // The forwarded ids whose operation is not there yet.
    static std::vector<int> UnbuiltForwardIds();
    // "Show Level" (33829): the next level of the active part's outline
    // (1 .. 4, then everything, then 0 again).
    void OnShowLevel();
    // The shown-level counter of a collection (the next Show Level goes on
    // from it).
    int ShownLevel(const void* collection) const;
    // The line colour of button 33847 on the edit target (33847 only) and
    // in the first (33847) or second (34074) ribbon style record.
    void OnLineColor(bool second);
    static uint32_t ToArgb(uint32_t colorref) {
        return 0xFF000000u | (colorref & 0xFF) << 16 | (colorref & 0xFF00) | (colorref >> 16 & 0xFF);
    }
    // --- The Format category (FrameStyles.cpp) ---
    // A gallery item under the pointer previews on the selected rows (-1:
    // their own styles back); a click gives it to them as one undo step.
    void OnGalleryHover(CStyleGalleryModel& model, int index);
    void OnGalleryClick(CStyleGalleryModel& model, int index);
    // 548 (line width) and 33879 (transparency) from the ribbon box's text:
    // numbers only, held to their range; other text is refused.
    void OnRibbonStyleNumber(int id);
    // 33848, 33849: the colour button's colour on the bars, and in the
    // bar-fill gallery's samples.
    void OnRibbonBarColor(bool front);
    // 33911 - 33915: the case of the selected cells' texts.
    void OnTextCase(int id);
    // 34048 - 34051: the field named by the box's caption takes its value
    // on every selected row, one step.
    void OnRibbonFieldBox(int id);
    // The choices of boxes 34050 and 34051 for a data type (tasks 1 and
    // week tasks 40 have them), filled when the type changed.
    void FillList34050(int dataType);
    void FillList34051(int dataType);
    // The bar-type box lists the bar types, as the table's column names them.
    void FillBarTypeList();
    // The look commands 1210 - 1221 and the skins from 1310; the choice is
    // stored in "ApplicationLook" and "Skin".
    void OnApplicationLook(int id);
    void SetApplicationLook(int id, bool startup);
    int ApplicationLook() const { return m_look; }
    int SkinIndex() const { return m_skin; }
    // The format painter (33782) and the assignment painter (34578): what
    // the next release over a table applies.
    void OnFormatPainter();
    void OnPickTask();
    CStyleRecord* GetStyleRecord() override { return m_pickedFormat.get(); }
    void ForgetStyleRecord() override { m_pickedFormat.reset(); }
    CTask* GetAssignmentSource() override { return m_pickedTask; }
    void ForgetAssignmentSource() override { m_pickedTask = nullptr; }
    // The two ribbon line styles' colours (ARGB; 0 none yet).
    uint32_t RibbonLineColor[2] = {0, 0};
    // The colour that button 33847 holds (a COLORREF).
    uint32_t LineButtonColor = 0x000000FF;
    // The colour that the text colour button 33810 holds (a COLORREF).
    uint32_t TextButtonColor = 0x00000000;
    // The ribbon's size box (points) and font box on the table's selected
    // elements; nothing when the box is missing or holds no value.
    void OnRibbonTextSize(CVexoGrid& grid);
    void OnRibbonTextFace(CVexoGrid& grid);

    // --- Ranged commands, view display commands and the views' services ---
    // Ids of the frame's families that the view's parts must not take for
    // their own (the table's field-column ids overlap the user levels).
    static bool IsFrameRangeCommand(int id);
    // 20001 + i: predefined element i on the edit target's part.
    void OnPredefinedElement(int id);
    // 10000 + level (9999: none) for the active view, one view step.
    void OnViewUserLevel(int id);
    // A table range command sent to the edit target's table.
    void OnGridRangeCommand(int id);
    void OnButtonMenuCommand(int id);
    // Refills the view-menu button from the target's view window.
    void SetRibbonButtonMenu();
    // Refills it when the target's view window is another than the one
    // it was filled from (a new view kind, sheet, part or document).
    void FollowViewMenuWindow();
    // 34522 table-wide, 34523 window-wide, 34524 neither.
    void OnPartLayout(int id);
    void OnPartRowOption();
    void OnPlaceDiagramFlag();
    // The display quantity 1 .. 5 of the target's view window.
    void SetDisplayQuantity(int quantity);
    void OnDisplayQuantityMenu();
    static std::wstring QuantityLabelText(int quantity);
    // The part's time view of its shown kind (Gantt, time table, graph,
    // place diagram); null for the other kinds.
    static CTimeScale* TimeViewOfPart(CVexoViewPart* part);
    // 1500 links shown, 751 and 34900 plain or state-coloured links, 709,
    // 34138 and 34388 which links: one view step each.
    void OnTimeViewSetting(int id);
    void TimeViewSettingState(int id, CCmdUI& ui);
    // 34527: the view's item-tree pane on or off, one view step.
    void OnTreePane();
    // The quantity label's text (string 34405, ":" and the quantity).
    std::wstring QuantityLabel;
    // Recent filter sets: false when an equal set is held (the shorter
    // set's conditions decide).
    bool AddRecentFilter(const CQFilterArray& set);
    std::vector<std::unique_ptr<CQFilterArray>> RecentFilterSets;
    // The conditions of the part numbered `id` (25000 on, counting the
    // parts with filters across the views) added to `target`.
    void CopyViewPartFilters(int id, CQFilterArray& target);
    // An element about to be deleted leaves every part's lists, trees,
    // hover marks and the frame's painters.
    void RemoveObjectFromViews(CBaseData* element) override;
    // No part of any view, the picked task or the edit panel keeps these.
    void ForgetInViews(const std::unordered_set<const CBaseData*>& doomed);
    // The drop-down menus of the calendar, target, snapshot and progress
    // buttons, from the document.
    void FillPanelMenus();
    // The chosen rows' tasks take the document's calendar of that index.
    void OnTaskCalendarItem(int index);
    // The calendar lists of the ribbon: edit calendar i, show the active
    // chart through it, delete it; and a new calendar.
    void OnEditCalendar(int index);
    void OnChartCalendar(int index);
    void OnDeleteCalendar(int index);
    void OnNewCalendar();
    // The document's snapshots (33880, 13401 on, 13501 on) and the first
    // project's progress snapshots (13900 on).
    void OnAddSnapshot();
    void OnSelectSnapshot(int index);
    void OnDeleteSnapshot(int index);
    void OnDeleteProgressSnapshot(int index);

    // The frame's panes by their place. The properties pane is the frame's
    // own; a pane whose window is not made stays empty and every service
    // passes it by.
    enum class Pane { Progress, News, Properties, Project, Form };
    // Docks a pane's window (caption, side and initial visibility as the
    // frame's panes have them); `refill` fills its contents for an edit
    // target. A form pane names its grid. A window already in that place
    // is destroyed.
    void AttachPane(Pane which, wxWindow* window, std::function<void(CVexoGrid* target)> refill = nullptr,
                    CVexoGrid* formGrid = nullptr);
    wxWindow* PaneWindow(Pane which) const;
    bool IsPaneShown(Pane which);
    void ShowPane(Pane which, bool show);
    // Shows or hides the panes for the active document and the user level:
    // the progress and project panes are hidden once on the first call
    // after the settings were reset, then left as the user leaves them.
    void ShowPanels(bool forceLayout);
    // With Ctrl held and the pane shown: the pane floats in the middle half
    // of the frame. False when it was left where it was.
    bool FloatPaneCentred(Pane which);
    // Repaints the panes and the status bar's date buttons.
    void InvalidatePanes();
    // The options' interface font on the tab row, the panes, the list pages
    // and the message bar, each window given a font value of its own.
    void ApplyUiFont();
    // The document's shown views repaint their parts, each on the notice.
    void RefreshViewPartTrees();
    // Tells the document's views the window's word (ViewSettings,
    // PartsRepaint, ItemTrees): each acts on it itself.
    void TellViews(ChangeKind kind, bool redraw = false);
    // The images of commands 33026 and 33066 (made on first request);
    // null for any other command and while tooltips go without their
    // descriptions.
    const wxBitmap* GetCommandImage(int id);
    // The text a command string shows as a caption: its second line when
    // it has one.
    static std::wstring CaptionOf(const std::wstring& text);

    // --- The outlook bar: a column of list pages ---
    // The bar with the pages whose user-level keys are on (the recent-file
    // page always); false when the bar cannot be made.
    bool CreateOutlookBar();
    // Each shown page's caption again (after a language switch).
    void RelabelOutlookPages();
    // Refills the lists that exist; the multi-project list only with bAll.
    void RefreshListPanes(bool all);
    // The bar's pages, made on the first paint of the window or on the
    // first call that asks for one.
    void EnsureOutlookPages();
    template <class Page>
    Page* Made(Page* const& page) {
        EnsureOutlookPages();
        return page;
    }
    wxAuiNotebook* OutlookBar() { return Made(m_outlook); }
    CVexoMRUList* RecentFilePage() { return Made(m_recentPage); }
    CVexoSampleList* SamplePage() { return Made(m_samplePage); }
    CMultiProjList2* MultiProjectPage() { return Made(m_multiPage); }
    CVexoBAKList2* BackupPage() { return Made(m_bakPage); }
    CVexoStyleList2* StylePage() { return Made(m_stylePage); }
    CVexoModelList2* ModelPage() { return Made(m_modelPage); }
    // The work-content library page (null unless the user level shows it)
    // and the insert palette (null until first shown).
    CVexoRATUList* WorkLibraryPage() { return Made(m_ratuPage); }
    CInsertRATUTaskDlg* WorkLibraryPalette() const { return m_ratuPalette; }
    // The checked library items into the active table as one step: tasks
    // with their sub-tasks, task pools with their sub-pools, or a chain of
    // tasks per item over the selected places.
    void InsertWorkItems(std::vector<CRATU*>& items);
    // The insert palette shown or hidden (34228), the link dialog (34888),
    // the current task's library page opened (34229).
    void ToggleWorkLibraryPalette();
    void RunWorkLibraryLinkDialog();
    void OpenWorkLibraryPage();
    // A model opened as itself or (No) as a new project that starts today
    // at 08:00, after the question.
    void ApplyModelFile(const std::wstring& name);
    // A model's view, calendar or task copied into the active document.
    void ApplyModelElement(CVexoDoc& model, CBaseData* element, CDocView* view);
    // Palette entries of a gallery's kind to the active table's selected
    // rows as one step: entry `first`, or with `ctrl` one entry per row from
    // `first` on, wrapping within the palette.
    void ApplyPaletteStyle(GalleryKind kind, int first, bool ctrl);
    // The problem-report browser's page (null unless the settings build
    // it) and the table that reports go to.
    CVexoProblemList2* ProblemPage() { return Made(m_problemPage); }
    std::wstring ProblemTable() const;
    // Command 33903: files a problem report with a copy of the plan.
    void OnReportProblem();
    CProjView* ProjectPane() const { return m_projView; }
    CProgressView* ProgressPane() const { return m_progressView; }
    // The multi-project page with its work on the frame's document.
    CMultiProjList2* CreateMultiProjectPage();
    CVexoBAKList2* CreateBackupPage();
    CVexoStyleList2* CreateStylePage();
    CVexoModelList2* CreateModelPage();
    CVexoRATUList* CreateWorkLibraryPage();
    void AddWorkLibraryCommands();
    // False (with the text viewer's explanation) when the library is empty.
    bool WorkLibraryHasItems();
    void CopyModelTask(CVexoGrid& grid, CVexoDoc& doc, CTask& source);
    // The project pane shows the active document's projects again.
    void RefillProjectPane();
    // Refills the recent-file page and writes the list to the settings.
    void RefreshRecentFiles();

    // --- Opening into the frame ---
    // A chosen file opened into this frame's document, after the replace
    // question when the document has changes (No: the file opens in another
    // run of the program, this document stays). `asNew` names the document
    // as new and marks its projects changed. 1 when opened (here or
    // elsewhere), 0 when cancelled or without a document.
    int OnDocumentOpened(const std::wstring& path, bool asNew);
    // The message bar's button (command 1997) and its text.
    CMessageBar* MessageBar() const { return m_messageBar; }

    // --- View tabs: one tab per view of the document, then "+" ---
    // Shows, hides and greys the tabs by the views' user levels.
    void UpdateViewTabs();
    // Tabs again from the document's view list; the tab `activeTab` is
    // shown (its window made when it has none). Windows whose view left the
    // list go.
    void FillViewTabs(CVexoDoc* doc, int activeTab);
    void ViewsRestored(CVexoDoc& doc, CDocView* keep);
    // Shows the view of a tab (the "+" tab adds one); false when there is
    // no document or view.
    bool ActivateView(int tab);
    // A view added before "+" (a copy of `source` when given), as one undo
    // step; false when nothing was added.
    bool AddView(int position, CDocView* source, bool activate, CVexoDoc* doc);
    // The i-th view of the active document's list; null out of range.
    CDocView* GetDocView(int index);
    // The active view sized into the area under the tab row.
    void FitActiveView();
    int ViewCount();
    // The view tab commands, each one undo step: 32826 insert at the active
    // tab, 32827 delete, 33168 and 33169 move left and right, 33691
    // duplicate, 32838 rename (asked in a dialog).
    void InsertView();
    void DeleteView();
    void MoveViewTab(bool right);
    // Two view tabs change places with their views, as one step; the "+"
    // tab never moves (false, nothing done).
    bool SwapTabs(int first, int second);
    void OnDuplicateView();
    // The view clipboard: the shown view's configuration as its block
    // carries it, and such a block read into the shown view as one step.
    // A block that does not read whole changes nothing and is reported.
    std::vector<uint8_t> ViewImage();
    bool PasteViewImage(const std::vector<uint8_t>& block);
    void RenameView();
    // A new name for the view of a tab (the dialog's and the tab row's own
    // rename): as typed, each "&" kept; an empty name is refused with a
    // message. False when nothing was renamed.
    bool RenameViewTo(int tab, const std::wstring& text);
    // The text a view's name shows on its tab (a stored "&&" is one "&").
    static std::wstring TabText(const std::wstring& viewName);
    // A menu as data: an item is a command with its text; a popup has
    // items; an entry with neither is a separator.
    struct MenuEntry {
        int Id = 0;
        std::wstring Text;
        bool Enabled = true;
        std::vector<MenuEntry> Items;
        // A check item, and its mark.
        bool Checkable = false, Checked = false;
        bool IsSeparator() const { return Id == 0 && Items.empty() && Text.empty(); }
    };
    // The protection menu's items (100 the password, 1 to 14 the switches
    // with their marks, 15 the clearing).
    std::vector<MenuEntry> ProtectionMenu();
    // The tab row's context menu: menu 142's items that the user level
    // shows, the base-model and load-views popups, copy and paste view.
    std::vector<MenuEntry> ViewTabMenu();
    // The views of a project file into the document as one step: after
    // its own views when the question's answer is Yes, in their place for
    // No (and without asking). False when cancelled or unreadable.
    bool LoadViewsOfFile(const std::wstring& path, bool ask);
    // The document's views rebuilt from stored states (CVexoDoc::RestoreViews)
    // and shown: the kept view's window stays, reads state 0 and is tab 0,
    // each later state is a tab of its own.
    bool RestoreViews(CVexoDoc& doc, CDocView* keep, const std::vector<CDocView*>& states);
    // The options' default style that a default-style command edits (null
    // for another command or a record not installed).
    static CDrawing* DefaultStyleOf(int command);
    // A style of the options in its own dialog (a test's answer when one
    // is set); false on Cancel.
    bool EditOptionsStyle(CDrawing& style);
    // Every view of the document takes the options again and repaints (on
    // the notice), then the tab row.
    void RelayoutViews();
    // One chart's time-scale settings into every chart of every view of the
    // document, as one view step, then the central refresh.
    void ApplyTimeScaleToAllViews(const CBaseData& source);
    // Whether the user level shows a view tab command (its update entry
    // removes it from a menu otherwise).
    bool ViewTabCommandShown(int id);

    // --- Central refresh ---
    // The frame's steps whose work belongs to code that is not here; each
    // empty hook is skipped. The model's steps are the document's upkeep
    // (CVexoDoc::RunUpkeep).
    struct RefreshHooks {
        std::function<void()> ShowFormElement;
        std::function<void()> FillPropertyList;
        std::function<void(bool)> ShowPanels;
        std::function<void(CVexoDoc&)> MirvoSync;
    };
    RefreshHooks Hooks;
    // Set while several undo steps run in a row: their refreshes do nothing.
    bool UndoInProgress = false;
    bool PreviewShown = false;
    // The refresh writes the names of the steps it ran here, the document's
    // upkeep with them (tests read it).
    std::vector<std::wstring>* RefreshLog = nullptr;

    wxWindow* ClientView() const { return m_client; }
    CVexoMainTabCtrl* TabRow() const { return m_tabRow; }
    CVexoStatusBar* StatusBar() const { return m_statusBar; }
    wxAuiManager& AuiManager() { return m_aui; }
    wxWindow* ClientArea() const { return m_clientArea; }
    const std::wstring& MessageBarText() const { return m_messageText; }
    // The frame's title: the document's title and the program's.
    std::wstring FrameTitle() const;
    IFrameHost& Host() { return m_host; }
    // Sets a project field from a text (the status bar's boxes and the
    // command line's named values).
    static void SetProjectField(CProject& project, int field, const std::wstring& text);
    double ScaleFactor() const override;

protected:
    void OnCloseWindow(wxCloseEvent& event);
    void OnFrameMessage(wxThreadEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnButtonCommand(wxCommandEvent& event);
    void OnTextCommand(wxCommandEvent& event);
    void OnUpdateUi(wxUpdateUIEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDpiChanged(wxDPIChangedEvent& event);
    void OnResizeDone(wxTimerEvent& event);

private:
    bool m_mirvoSyncQueued = false;
    bool m_mirvoSyncRunning = false;
    void Step(const wchar_t* name) {
        if (RefreshLog) RefreshLog->push_back(name);
    }
    void SetupRouting();
    void SetupForwarding();
    void SetupStyleCommands();
    void SetupWindowCommands();
    // Counts the runs the frame was told of: a review queued for one run is
    // dropped when another ran before it was asked.
    uint64_t m_runsSeen = 0;
    // The panes as the constructor laid them out, for a layout reset.
    wxString m_firstLayout;
    void FillFieldList(int id, int dataType, std::vector<int> texts);
    int m_fieldListType[2] = {0, 0};
    int m_look = 1215, m_skin = -1;
    void SetupRangedCommands();
    void SetupTimeCommands();
    void SetupProjectCommands();
    // The edit target's view part.
    CVexoViewPart* TargetPart();
    // Subscribes the frame to its document as listener, progress bar and
    // view tabs, and back.
    void Attach(CVexoDoc& doc);
    void Detach(CVexoDoc& doc);
    // The reaction to a change: the steps of the central refresh that are
    // the window's, before the views hear it and after.
    void ShowChangeBeforeViews(CVexoDoc& doc, const CChangeNotice& notice);
    void ShowChange(CVexoDoc& doc, const CChangeNotice& notice);
    CChangeSubscription m_beforeViews{
        [this](CVexoDoc& doc, const CChangeNotice& notice) { ShowChangeBeforeViews(doc, notice); },
        ListenOrder::BeforeViews};
    static ClientViewFactory& ClientFactory();
    void SetupViewTabCommands();
    // --- Option, pane, help and workspace commands ---
    void SetupOptionCommands();
    void SetupDefaultStyleCommands();
    // The help list: the options' topics, else the lines of "Help.txt".
    std::vector<std::wstring> HelpEntries() const;
    void OnHelpMenu();
    void ShowViewTabMenu(const wxPoint& at);
    // The window that shows a view of the list; null when it has none.
    wxWindow* WindowOf(const CDocView* view) const;
    wxWindow* MakeViewWindow(CVexoDoc& doc, int index);
    // The configuration of view i (its window's when it has one).
    CDocView* ViewConfig(CVexoDoc& doc, int index);
    // A view added at `index` of the list as one step, then shown.
    bool InsertViewAt(CVexoDoc& doc, int index, CDocView* source, const std::wstring& name, bool activate);
    // The code and name boxes show the project's code and name (a box the
    // user is typing into keeps its text).
    void FillProjectBoxes(CProject& project);
    // The status bar's project start and status date: a date from the
    // calendar, in one undo step (none for Cancel).
    void ChooseProjectStart();
    void ChooseStatusDate();
    // The status bar's project code and name boxes commit when they lose
    // the focus (the bar's boxes are made again on a language change).
    void BindStatusBoxes();
    // The document and project the two date buttons work on; false when
    // there is none or the document takes no edits.
    bool DateTarget(CVexoDoc*& doc, CProject*& project);
    void FitStatusBar();

    IFrameHost& m_host;
    std::unique_ptr<CVexoDoc> m_document;
    wxAuiManager m_aui;
    // While the constructor runs, the panes and the ribbon are laid out
    // once at its end rather than as each one is added.
    bool m_constructing = true;
    wxWindow* m_clientArea = nullptr;
    wxWindow* m_client = nullptr;
    CVexoMainTabCtrl* m_tabRow = nullptr;
    CVexoStatusBar* m_statusBar = nullptr;
    CVexoRibbon* m_ribbon = nullptr;
    CPropertiesWnd* m_properties = nullptr;
    CCommonPanel* m_commonPanel = nullptr;
    CInsertFieldDlg* m_fieldPalette = nullptr;
    CInsertResourceDlg* m_resourcePalette = nullptr;
    CInsertTaskDlg* m_taskPalette = nullptr;
    // The palettes' label orders where the host keeps none.
    int32_t m_paletteOrders[2] = {10002, 10002};
    COutputWnd* m_news = nullptr;
    // The ribbon's pane height while it shows its panels and its tabs only.
    void FitRibbon();
    CMessageBar* m_messageBar = nullptr;
    wxAuiNotebook* m_outlook = nullptr;
    CVexoMRUList* m_recentPage = nullptr;
    CVexoSampleList* m_samplePage = nullptr;
    CMultiProjList2* m_multiPage = nullptr;
    CVexoBAKList2* m_bakPage = nullptr;
    CVexoStyleList2* m_stylePage = nullptr;
    CVexoModelList2* m_modelPage = nullptr;
    CVexoRATUList* m_ratuPage = nullptr;
    CInsertRATUTaskDlg* m_ratuPalette = nullptr;
    CVexoProblemList2* m_problemPage = nullptr;
    std::unique_ptr<IProblemHost> m_problemHost;
    IProblemHost& ProblemHost();
    CVexoProblemList2* CreateProblemPage(wxWindow* parent);
    friend class CFrameProblemHost;
    CProjView* m_projView = nullptr;
    CProgressView* m_progressView = nullptr;
    // The pages in the order made, with the keys that made them.
    std::vector<int> m_outlookPages;
    // Whether the pages are made.
    bool m_outlookBuilt = false;
    // The panes' font (ApplyUiFont); the bar's pages made later take it.
    wxFont m_uiFont;
    std::wstring m_messageText;
    // The message a menu's help covers while the menu is open.
    std::optional<std::wstring> m_messageUnderMenu;
    CCommandRouter m_router;
    CCommandTable m_frameCommands;
    std::unique_ptr<ICommandTarget> m_documentCommands;
    std::vector<IFrameView*> m_views;
    // The windows of the document's views (made when a tab is first shown)
    // and the stand-ins of the views that have none yet.
    std::vector<wxWindow*> m_viewWindows;
    std::vector<std::unique_ptr<IFrameView>> m_storedTabs;
    // Set while the tabs are refilled: "+" adds nothing then.
    bool m_filling = false;
    // The grid that last had the focus (gone with its window).
    wxWeakRef<wxWindow> m_focusedGrid;
    void OnChildFocus(wxChildFocusEvent& event);
    struct PaneSlot {
        wxWindow* Window = nullptr;
        std::function<void(CVexoGrid*)> Refill;
    };
    PaneSlot m_panes[5];
    wxWeakRef<wxWindow> m_formGrid;
    // The command images by command id (Park-Miller hashed).
    struct CommandHash {
        size_t operator()(int id) const;
    };
    std::unordered_map<int, wxBitmap, CommandHash> m_commandImages;
    PaneSlot& Slot(Pane which) { return m_panes[static_cast<int>(which)]; }
    wxTimer m_resizeTimer;
    // The size the last refresh after a resize was set off for.
    wxSize m_settledSize;
    bool m_closing = false;
    std::unique_ptr<CStyleRecord> m_pickedFormat;
    CTask* m_pickedTask = nullptr;
    // The view window whose items the view-menu button holds; compared
    // only, never used.
    const void* m_viewMenuWindow = nullptr;
    std::unordered_map<const void*, int> m_shownLevels;
};

}  // namespace lumora
