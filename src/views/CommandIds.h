// The names of the program's command ids. Ribbon, menus, keys, context menus
// and the routing's tables all use these names; a new command gets its name
// here, next to the commands of the same area.
#pragma once

namespace lumora::Cmd {

// --- File ---
constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FileClose = 57602;
constexpr int FileSave = 57603;
constexpr int FileSaveAs = 57604;
constexpr int FilePrint = 57607;
constexpr int FilePrintDirect = 57608;
constexpr int FilePrintPreview = 57609;
// The recent-file list's entries.
constexpr int RecentFileFirst = 57616;
constexpr int RecentFileLast = 57631;
constexpr int AppExit = 57665;
constexpr int Help = 57670;
// The help list of the ribbon's help button.
constexpr int HelpFirst = 9800;
constexpr int HelpLast = 9899;
// F1: the help of the window under the pointer, else the help list.
constexpr int HelpKey = 9900;

// --- Edit ---
constexpr int EditUndo = 57643;
constexpr int EditRedo = 57644;
// The table's clipboard and its in-place editor.
constexpr int EditClear = 57632;
constexpr int EditCopy = 57634;
constexpr int EditCut = 57635;
constexpr int EditPaste = 57637;
constexpr int EditCell = 33982;
constexpr int InsertObject = 57856;

// --- Imports of one kind of record from a file ---
constexpr int ImportTaskPools = 730;
constexpr int ImportResourcePools = 731;
constexpr int ImportCalendars = 732;
constexpr int ImportPlaces = 733;
constexpr int ImportCalendarsToo = 34513;
constexpr int ImportSupplyPools = 34590;
constexpr int ImportMilestones = 34794;
constexpr int ImportAll = 34322;

// --- Models and transports ---
constexpr int ChooseModelFolder = 49152;
constexpr int ModelDocumentFirst = 49153;
constexpr int ModelDocumentLast = 49407;
constexpr int ChooseImportTransportFolder = 49408;
constexpr int ImportTransportFirst = 49409;
constexpr int ImportTransportLast = 49663;
constexpr int ChooseExportTransportFolder = 49664;
constexpr int ExportTransportFirst = 49665;
constexpr int ExportTransportLast = 49919;

// --- Views ---
// The stored views and the views of a recent file.
constexpr int StoredViewFirst = 17000;
constexpr int StoredViewLast = 17050;
constexpr int RecentViewsFirst = 7000;
constexpr int RecentViewsLast = 7015;
constexpr int ShowSelectedView = 9995;
constexpr int ResetLayout = 16910;
// The time axis of the view.
constexpr int DoubleSpan = 33259;
constexpr int HalveSpan = 33260;
constexpr int FitWholeRange = 33015;
constexpr int ChooseTimeStep = 34709;
constexpr int ChooseVisibleTime = 33815;
constexpr int ChooseStartDate = 33818;
constexpr int ChooseEndDate = 33819;
// A view part's own switches.
constexpr int OwnRowHeights = 34302;
constexpr int ColumnMode = 34227;
constexpr int ElementInfo = 1025;
constexpr int RowOption = 34542;
constexpr int DataTypeMenu = 32844;
// Folding: every element open, the outline down to levels 0 to 4, the
// selected rows folded and opened.
// The sheet tabs' popup.
constexpr int AddSheet = 33111, RemoveSheet = 33112, DuplicateSheet = 33113, MoveSheetLeft = 33114,
              MoveSheetRight = 33115, RenameSheet = 33116;
constexpr int ExpandAll = 32867, LevelFirst = 32868, CollapseRows = 32800, ExpandRows = 32799;
// The row commands of a part's table and of the frame.
constexpr int Indent = 32797;
constexpr int Outdent = 32798;
constexpr int MoveRowUp = 33646;
constexpr int MoveRowDown = 33647;
constexpr int InsertElement = 33806;
constexpr int DeleteElements = 33812;
// The header menu's column commands.
constexpr int InsertField = 32783;
constexpr int InsertFieldDialog = 34504;
constexpr int InsertResources = 32801;
constexpr int InsertTasks = 33731;
constexpr int InsertWorkContent = 34156;
constexpr int HideColumns = 32784;
constexpr int ColumnProperties = 32785;
constexpr int ColumnPropertiesToo = 32852;
constexpr int RenameField = 32849;
// A column for field (id - first) at the header column, and the header
// column's field replaced by field (id - first).
constexpr int InsertFieldColumnFirst = 10000;
constexpr int InsertFieldColumnLast = 10598;
constexpr int ReplaceFieldColumnFirst = 10600;
constexpr int ReplaceFieldColumnLast = 11198;
constexpr int DuplicateElements = 33864;
// The dialog of the current task.
constexpr int TaskDialog = 32803;
// Tasks made and chained over places: the table's order dialogs, the
// insert-tasks dialog with the table's places or pools checked, the
// create-places dialog, and the frame's insert-tasks dialog.
constexpr int ChangeOrder = 462;
constexpr int CreateTasksInPlaces = 34145;
constexpr int AddTasksToPlaces = 34292;
constexpr int CreatePlaces = 34288;
constexpr int InsertTasksDialog = 34671;
// The table's grid command, handed to the active part's grid.
constexpr int GridCommand = 33630;

// The frame's numbered families: a predefined element (20001 + i), the
// active view's user level (10000 + level, 9999 none), the table's ranges
// handed to the edit target (the calendar items from 13001 on are the
// frame's), the view-menu button's items, and the view parts' filters as
// numbered across the document's views.
constexpr int PredefinedFirst = 20000;
constexpr int PredefinedLast = 20099;
constexpr int ViewUserLevelFirst = 9999;
constexpr int ViewUserLevelLast = 10099;
constexpr int GridRangeFirst = 12300;
constexpr int GridRangeLast = 13000;
constexpr int ButtonMenuFirst = 14201;
constexpr int ButtonMenuLast = 14300;
constexpr int ViewPartFiltersFirst = 25000;

// --- Project ---
constexpr int ProjectCode = 33875;
constexpr int ProjectName = 33876;
constexpr int ProjectStart = 33672;
constexpr int StatusDate = 33694;
constexpr int CellValue = 33877;
constexpr int StorePreviousProgress = 34126;
constexpr int ProjectDialog = 1997;
constexpr int CheckOutMark = 915;
// Commands the frame takes and does nothing with.
constexpr int Nothing1 = 33790;
constexpr int Nothing2 = 33791;
constexpr int Nothing3 = 33802;

// Links between rows, and their removal.
constexpr int LinkStartToStart = 33176;
constexpr int LinkStartToFinish = 33175;
constexpr int LinkFinishToStart = 33174;
constexpr int LinkFinishToFinish = 33754;
constexpr int Unlink = 33177;
constexpr int UnlinkAllOfRows = 34470;
// Outline, styles, places and pools of the tasks.
constexpr int BarStyles = 33635;
constexpr int HierarchyOutline = 34684;
constexpr int OutlineCodes = 34601;
constexpr int TaskPlaces = 34086;
constexpr int AddPlaces = 34384;
constexpr int AddPools = 34385;
// Calendars; the list buttons' entries follow their base id.
constexpr int TaskCalendarList = 13000;
constexpr int DocumentCalendarList = 34512;
constexpr int EditCalendarList = 13100;
constexpr int NewCalendar = 34081;
constexpr int DeleteCalendarList = 13300;
// Targets.
constexpr int SetTarget = 34417;
constexpr int PreviousTarget = 34507;
constexpr int NextTarget = 34508;
constexpr int ShowTargetList = 13600;
constexpr int EditTargetList = 13700;
constexpr int DeleteTargetList = 13800;
// Locks of the catalogues.
constexpr int LockPools = 34509;
constexpr int LockResources = 34510;
constexpr int LockPlaces = 34511;

// --- Desktop ---
constexpr int Properties = 33778;
constexpr int PropertiesElement = 33780;
constexpr int PropertiesProject = 33781;
constexpr int PropertiesSummaryTask = 33924;
constexpr int UserLevel = 34886;
// The drop-down of the options' default styles (it sends nothing itself).
constexpr int DefaultStyles = 33303;

// --- Ribbon ---
constexpr int AppButton = 33066;
constexpr int MinimizeRibbon = 33886;

// --- The ERP service's button and its entries ---
constexpr int MirvoButton = 34964;
constexpr int MirvoLoad = 34965;
constexpr int MirvoExport = 34966;
constexpr int MirvoSync = 34967;

// --- The outside scheduling product's exchange database ---
constexpr int BrintaExchange = 33744;

// --- XML out and in: the desktop scheduler's project XML (Shift: the
// program's own XML) and the program's own XML ---
constexpr int ExportProjectXml = 32964;
constexpr int ImportProjectXml = 32965;
constexpr int ExportXml = 34005;
constexpr int ImportXml = 34006;
// Updates of the open document with a change report.
constexpr int UpdateFromXml = 34009;
constexpr int UpdateFromProjectXml = 34251;
constexpr int AppendProject = 33771;
// Tasks out to and in from calendar programs' iCalendar files; a take-off
// product's quantity XML in.
constexpr int ExportICalendar = 33816;
constexpr int ImportICalendar = 33817;
constexpr int ImportQuantityXml = 34034;
constexpr int ImportProcurementXml = 34691;
constexpr int UpdateFromProcurementXml = 34692;
constexpr int ProcurementRead = 34936;
constexpr int ProcurementWrite = 34937;
constexpr int SetFieldOfSelection = 34961;

// --- The page preview and the task moves ---
// The period of the view or of the print: the whole project, a calendar
// period around today, or a fraction of the project.
constexpr int PeriodWholeProject = 34053;
constexpr int PeriodPreviousYear = 34054;
constexpr int PeriodThisYear = 34055;
constexpr int PeriodNextYear = 34056;
constexpr int PeriodPreviousQuarter = 34057;
constexpr int PeriodThisQuarter = 34058;
constexpr int PeriodNextQuarter = 34059;
constexpr int PeriodPreviousMonth = 34060;
constexpr int PeriodThisMonth = 34061;
constexpr int PeriodNextMonth = 34062;
constexpr int PeriodPreviousWeek = 34063;
constexpr int PeriodThisWeek = 34064;
constexpr int PeriodNextWeek = 34065;
constexpr int PeriodYesterday = 34066;
constexpr int PeriodToday = 34067;
constexpr int PeriodTomorrow = 34068;
constexpr int PeriodFirstHalf = 34461;
constexpr int PeriodSecondHalf = 34462;
constexpr int PeriodFirstThird = 34463;
constexpr int PeriodSecondThird = 34464;
constexpr int PeriodLastThird = 34465;
constexpr int PeriodFirstQuarter = 34466;
constexpr int PeriodSecondQuarter = 34467;
constexpr int PeriodThirdQuarter = 34468;
constexpr int PeriodLastQuarter = 34469;
constexpr int PreviewPages = 58113;
// A chosen task's start set to the next or previous week's or month's start.
constexpr int AlignNextWeek = 34185;
constexpr int AlignPreviousWeek = 34196;
constexpr int AlignNextMonth = 34186;
constexpr int AlignPreviousMonth = 34197;

// --- The chart's bars and its notes ---
constexpr int MainBars = 33178;
constexpr int ProgressBars = 32972;
constexpr int TargetBars = 32973;
constexpr int FreeFloatBars = 33117;
constexpr int TargetProgress = 34565;
constexpr int NoteToFront = 33399;
constexpr int NoteToBack = 33400;
constexpr int NoteEditText = 34637;
constexpr int NotePictureFromFile = 33963;
constexpr int NoteRemovePicture = 34892;
constexpr int NotePictureSize = 34662;
// The note's anchor and its text's alignment, each three in a row.
constexpr int NoteAnchorStart = 34640;
constexpr int NoteAnchorMiddle = 34641;
constexpr int NoteAnchorFinish = 34642;
constexpr int NoteTextLeft = 34649;
constexpr int NoteTextCentre = 34650;
constexpr int NoteTextRight = 34651;
constexpr int NoteTextTop = 34652;
constexpr int NoteTextMiddle = 34653;
constexpr int NoteTextBottom = 34654;

// --- The table's menus ---
// The Select submenu's date ranges; the ids between the groups select
// nothing.
constexpr int SelectToday = 34816;
constexpr int SelectTomorrow = 34817;
constexpr int SelectYesterday = 34818;
constexpr int SelectAfterDays = 34819;
constexpr int SelectThisWeek = 34820;
constexpr int SelectNextWeek = 34821;
constexpr int SelectLastWeek = 34822;
constexpr int SelectAfterWeeks = 34823;
constexpr int SelectThisMonth = 34824;
constexpr int SelectNextMonth = 34825;
constexpr int SelectLastMonth = 34826;
constexpr int SelectAfterMonths = 34827;
constexpr int SelectThisQuarter = 34828;
constexpr int SelectNextQuarter = 34829;
constexpr int SelectLastQuarter = 34830;
constexpr int SelectAfterQuarters = 34831;
constexpr int SelectThisYear = 34832;
constexpr int SelectNextYear = 34833;
constexpr int SelectLastYear = 34834;
constexpr int SelectInVisiblePeriod = 34837;
constexpr int SelectOutsideVisiblePeriod = 34838;
constexpr int SelectFirstHalfOfView = 34839;
constexpr int SelectSecondHalfOfView = 34840;
// A field summed by a period.
constexpr int SumByYears = 32813;
constexpr int SumByHalfYears = 34204;
constexpr int SumByQuarters = 32814;
constexpr int SumByFourMonths = 34206;
constexpr int SumByTwoMonths = 34205;
constexpr int SumByMonths = 32815;
constexpr int SumByFortnights = 32816;
constexpr int SumByWeeks = 32817;
constexpr int SumByDays = 32818;
constexpr int SumByHours = 32820;
constexpr int SumBetweenMilestones = 32821;
constexpr int SumByViewPeriod = 32822;
// Actuals recorded per period.
constexpr int ActualsByYears = 34354;
constexpr int ActualsByHalfYears = 34355;
constexpr int ActualsByQuarters = 34356;
constexpr int ActualsByMonths = 34357;
constexpr int ActualsByFortnights = 34358;
constexpr int ActualsByWeeks = 34359;
constexpr int ActualsByDays = 34360;
constexpr int ActualsByHours = 34362;
constexpr int ActualsBetweenMilestones = 34363;
constexpr int ActualsByViewPeriod = 34364;
// The header popup's ascending sort and group.
constexpr int SortAscending = 32897;
constexpr int GroupAscending = 32900;
// The table's looks and their styles.
constexpr int LevelStyles = 33291;
constexpr int WrapText = 33292;
constexpr int RowFills = 33293;
constexpr int OddRowFills = 34713;
constexpr int TableFill = 33083;
constexpr int TableFillToo = 33087;
constexpr int LayoutFill = 33084;
constexpr int SecondFill = 33290;
constexpr int TableTextStyle = 33298;
constexpr int DefaultFill = 33299;
constexpr int CellLines = 33300;
constexpr int WindowBackground = 33301;

// --- The time scale's menus ---
// The chosen time's commands.
constexpr int ShowPeriod = 33925;
constexpr int TimeFilter = 33017;
constexpr int ShowPeriodAndFilter = 55555;
constexpr int MakeNonWorkingDays = 33926;
constexpr int MakeWorkingDays = 33927;
constexpr int RemoveExceptions = 33840;
constexpr int RemoveDocumentExceptions = 33930;
constexpr int DocumentNonWorkingDays = 33931;
constexpr int AddMilestoneDialog = 33928;
constexpr int RemoveMilestones = 33929;
constexpr int ExceptionFill = 34117;
constexpr int MilestoneFill = 34118;
constexpr int AddCalendarException = 34770;
// The day under the pointer.
constexpr int AddExceptionDay = 33250;
constexpr int RemoveException = 33252;
constexpr int AddMilestone = 33917;
constexpr int RemoveMilestone = 33918;
constexpr int AddNoteArea = 33921;
constexpr int RemoveNoteArea = 33922;

// --- The item tree's switches ---
constexpr int TreeReversed = 34101;
constexpr int TreeChartsOnly = 34930;
constexpr int TreeSummaryTasks = 33909;
constexpr int TreeSubtasks = 33908;

// --- The frame's forwarded commands ---
// The chart's option bits and its percent options.
constexpr int ProgressLine = 34543;
constexpr int TargetProgressLine = 34544;
constexpr int SnapshotLines = 34545;
constexpr int SecondSnapshotLines = 34546;
constexpr int PercentActuals = 34520;
constexpr int PercentTargets = 34521;
constexpr int PercentProgressLine = 34563;
// The ribbon's text styles, handed on to the table.
constexpr int Bold = 33786;
constexpr int Italic = 33793;
constexpr int Underline = 33799;
constexpr int LargerValueTexts = 33792;
constexpr int SmallerValueTexts = 33794;
// How a sub-task is drawn.
constexpr int SubTaskNoBar = 33561;
constexpr int SubTaskBar = 33562;
constexpr int SubTaskLineBelow = 33563;
constexpr int SubTaskLineAbove = 33564;
// The ribbon's field boxes of the chosen rows.
constexpr int BarTypeBox = 34048;
constexpr int BarTextBox = 34049;
constexpr int PlaceLineTypeBox = 34050;
constexpr int PlaceTextBox = 34051;

// --- The side panes' buttons ---
constexpr int PaneRefresh = 33753;
constexpr int PaneAdd = 33756;
constexpr int PaneRemove = 33757;
constexpr int PaneChanged = 33759;
constexpr int PaneChangedToo = 33760;
constexpr int PaneSaveMenu = 33861;
constexpr int PaneRefreshList = 33907;
constexpr int NewMasterProject = 34132;

}  // namespace lumora::Cmd
