// The row operations of a table that work from the selected rows onto the
// project's tasks: links between the rows or among the tasks of each
// selected pool, resource, place or register entry; the task pools' and
// resource pools' values pushed into their tasks and assignments; tasks
// made from pools and removed with them; places split, and the task
// outline rebuilt by places, by a column's values or from the grouping.
//
// Every operation that changes the model is one undo step, recorded before
// the first change, and answers false when it changed nothing it could.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace lumora {

class CBaseData;
class CCommandTable;
class CGridTable;
class CTask;

// --- Links (command ids 33173 to 33177, 33754, 34470) ---
// Link types as the commands give them: 1 start-start, 2 finish-start,
// 3 start-finish, 4 finish-finish.
bool LinkSelectedRows(CGridTable& t, int type);
bool UnlinkSelectedRows(CGridTable& t);
bool RemoveAllLinksOfSelection(CGridTable& t);
// Links the sub-tasks of every selected element one after another.
bool LinkSubtasksInSequence(CGridTable& t);
// False when two neighbouring rows of the list are already linked.
bool AreSelectedRowsUnlinked(CGridTable& t, const std::vector<int>& rows);
// The task belongs to the element as the table of that data type sees it:
// the task itself or a sub-task (tasks), the pool's task, a task on the
// place, a task with an assignment of the resource, a task listed in the
// register entry (its text `registerIndex` equal to the entry's).
bool TaskBelongsTo(CTask& task, int type, CBaseData* element, int registerIndex);

// --- Task rows (72, 73, 34849, 34850, 34901, 2200 to 2400) ---
enum class LinkedRows { AllPredecessors, Predecessors, AllSuccessors, Successors };
// Marks the rows of the current task's predecessors or successors: all
// (the task, its sub-tasks and every task that leads to them, backwards
// over start-based links only) or those of its own links. Other rows keep
// their marks. Answers the rows marked.
int MarkLinkedRows(CGridTable& t, LinkedRows which);
// Each selected task gets its copies on the sub-places of its place (the
// document's top places for a task without one); one step.
bool SplitToSubPlaces(CGridTable& t);
// Copies of each selected task at the period of the command id (kind
// (id - 2200) / 20, count id % 10; 0 asks for the count, "10" offered),
// each copy from the one before; one step. A count that is no whole number
// from 1 to 999 is told and copies nothing.
bool DuplicateByPeriods(CGridTable& t, int id);
bool DuplicateByPeriods(CGridTable& t, int id, const std::wstring& countText);

// --- Task pools and resource pools (33758, 34105, 34106, 34401, 34290, 34291) ---
bool InheritPoolValues(CGridTable& t);
// The current column's cell of every selected pool into the field of the
// pool's tasks (assignments) that the column's field feeds.
bool SetColumnValueIntoPoolMembers(CGridTable& t);
// One task per selected pool; one selected pool with sub-pools asks first
// (Yes: a summary with the pool's outline below it).
bool AddPoolTasksToProject(CGridTable& t);
bool RemovePoolTasks(CGridTable& t);
bool RemoveResourceAssignments(CGridTable& t);

// --- Places and outlines (34289, 34284, 34296, 34297, 34043) ---
bool RemovePlaceTasks(CGridTable& t);
// Asks for the number of parts (1 to 999) and whether the tasks are split
// with the places.
bool SplitSelectedPlaces(CGridTable& t);
// The same with the answers given.
bool SplitSelectedPlaces(CGridTable& t, const std::wstring& countText, bool splitTasks);
bool CreateHierarchyByPlaces(CGridTable& t);
bool CreateHierarchyByColumn(CGridTable& t);
bool CreateHierarchyFromGroups(CGridTable& t);

// --- Targets (12201 to 12203, 12300 + j, 12600 + j, 12900 + j, 33150) ---
// The current values as targets of the current set, of every row or of
// the selected rows; without a set one is asked for first. Storing twice
// gives the same targets.
bool StoreTargets(CGridTable& t, bool selectedOnly);
bool RemoveSelectedTargets(CGridTable& t);
// Set j of the project's target sets; a j outside the list changes nothing.
bool SelectTargetSet(CGridTable& t, int j);
bool DeleteTargetSet(CGridTable& t, int j);
bool EditTargetSet(CGridTable& t, int j);
// A new target set, asked for, with the current values when the user says so.
bool SaveNewTarget(CGridTable& t);

// --- Set values (15099 to 15700) ---
// 15099 and 15399 ask for a value, 15100 + c and 15400 + c take column c's
// text; up to 15398 every row, from 15399 the selected rows; the selected
// columns (whole rows and a lone cell: the current column). One step.
bool SetColumnValues(CGridTable& t, int id);

// --- Stepping values (33644 add one, 33645 subtract one) ---
// Every cell of the selection: the outline column collapses (expands) its
// element, a date moves a day onto working time, a number or a duration
// by one. One step.
bool StepSelectedCells(CGridTable& t, int step);

// --- Duplicating (33864) ---
// The one selected row's task (without a server id), place, assignment,
// week task or milestone line, copied right after it. One step.
bool DuplicateCurrentElement(CGridTable& t);
void AddDuplicateCommand(CGridTable& t, CCommandTable& table);

// --- Hyperlinks of the current cell (33545, 33546, 33890, 33547, 34295) ---
bool InsertCellHyperlink(CGridTable& t);
// The link replaced by the dialog's answer, its entry moved to the end.
bool EditCellHyperlink(CGridTable& t);
bool RemoveCellHyperlink(CGridTable& t);
// The clipboard's text; on the empty last row a new element first.
bool PasteCellHyperlink(CGridTable& t);
// Through the checked opener only; a refused or failed link is told.
bool OpenCellHyperlink(CGridTable& t);
void AddHyperlinkCommands(CGridTable& t, CCommandTable& table);

// --- Settings of the current column (606, 34626, 114) ---
// The field's switch of its root collection: one field-settings step.
bool ToggleColumnFieldSwitch(CGridTable& t);
// The column's own summary flag: one layout step.
bool ToggleColumnSummaryFlag(CGridTable& t);
// The field's formula in the frame's edit panel, for a field that may be
// calculated while formula editing is on.
bool EditColumnFormula(CGridTable& t);
void AddColumnSettingCommands(CGridTable& t, CCommandTable& table);

// The task pool dialog of the current pool or of the current task's pool,
// for reading only in a protected document; false when there is none.
bool OpenCurrentTaskPoolForm(CGridTable& t);
// The current cell's element and field on a data row; no element elsewhere.
struct CurrentDataCell {
    CBaseData* object = nullptr;
    int field = -1;
};
CurrentDataCell CurrentCellOf(CGridTable& t);
// Cell comments (34280 edit, 34281 change, 34282 paste, 34283 delete).
bool EditCellComment(CGridTable& t);
bool ChangeCellComment(CGridTable& t);
bool PasteCellComment(CGridTable& t);
bool DeleteCellComments(CGridTable& t);
void AddCommentCommands(CGridTable& t, CCommandTable& table);

// --- Row styles (33630 text, 33634 fill, 33635 bar, 33636 line) ---
// The current element's style in its dialog; with more than one cell
// selected, the selected rows take it as well. One step on OK, none on
// Cancel.
enum class RowStyle { Text, Fill, Bar, Line };
bool ApplyRowStyle(CGridTable& t, RowStyle kind);
// 33026: the current element's own text style in its dialog, that element
// alone; under level styles a task keeps it as its own. One step on OK.
bool EditCurrentTextStyle(CGridTable& t);
// --- Display switches (1011 row numbers, 33873 percent bars, 33874 their
// fill) ---
bool ToggleRowNumbers(CGridTable& t);
bool TogglePercentBars(CGridTable& t);
bool EditPercentBarFill(CGridTable& t);
// --- The current column's value list (33728) and formula (34155) ---
// The list of a field that takes one and is no ordered field; null else.
std::vector<std::wstring>* CurrentColumnValueList(CGridTable& t);
// The list in its dialog; a changed list is one step. Picking into the
// cell, the dialog starts on the current cell's text and the entry picked
// goes into the cell in the same step.
bool EditCurrentColumnValueList(CGridTable& t, bool pickIntoCell = false);
bool CanEditCurrentColumnFormula(CGridTable& t);
bool EditCurrentColumnFormula(CGridTable& t);
// The chart beside the table one line earlier or later (33638, 33639).
bool StepChartTime(CGridTable& t, bool forward);
// The table's help topic (F1).
void ShowTableHelp();
void AddRowStyleCommands(CGridTable& t, CCommandTable& table);
// --- The mouse's extra buttons and touch gestures ---
// The sheet the back (forward) button makes current among `tabs` tabs
// (the last one adds a sheet, so forward stops before the last two);
// -1: no move.
int SheetOfExtraButton(int current, int tabs, bool forward);
// A pinch: the zoom it gives from the zoom and the gesture's factor at its
// start, held to 0.1 .. 8.
float PinchZoom(float startZoom, double startFactor, double factor);

// A failure inside an operation whose step was reverted, told to the user.
void ReportRowOperationFailure(const std::exception& e);

// The rows of the table's command table for the operations above.
void AddRowOperationCommands(CGridTable& t, CCommandTable& table);
void AddTargetCommands(CGridTable& t, CCommandTable& table);

}  // namespace lumora
