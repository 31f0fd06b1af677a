// Editing a form set without its window: the drag rules of design mode,
// the page commands, the clipboard block of controls, the tab-separated
// text of a form and the whole read of a forms file into scratch lists.
//
// Everything read here comes from outside (files, the clipboard): counts
// are checked against the bytes left, strings against their declared
// length, and a read that fails leaves the lists it was given to fill
// partly filled, never the form set itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/records/FormControl.h"

namespace lumora {

// --- Design-mode drags ---

namespace FormDrag {
enum Mode : int { None = 0, Move, LeftEdge, RightEdge, TopEdge, BottomEdge, Corner, RubberBand };
// How near (form units) a point must lie to an edge to grab it.
constexpr int kGrab = 5;
}  // namespace FormDrag

// A control's rectangle in whole form units.
struct FormBox {
    int L = 0, T = 0, R = 0, B = 0;
};
FormBox BoxOf(const CVexoFormControl& control);

// v snapped down to the step (toward zero for negative values) when
// snapping is on; a step below 1 leaves v.
int SnapFormUnit(int v, bool snap, int step);

// The handle a point finds on a box: the lower-right corner first, then
// the right, left, bottom and top edges, then the body; None outside.
int FormHandleAt(const FormBox& box, int x, int y);

// One drag step of (dx, dy) form units in a mode on a control whose box
// was `box`; a size never falls below one unit.
void ApplyFormDrag(CVexoFormControl& control, int mode, const FormBox& box, int dx, int dy, bool snap, int step);

// --- Controls and pages of one data type ---

// Deletes, from the end, every control of the type on the page that is
// selected or is the one at `current`; answers how many went.
int DeleteMarkedControls(FormControlList& controls, int current, int page, int dataType);

// A page named `name` in front of page `at`; the type's controls from
// that page on move one page up.
void InsertFormPage(FormControlList& controls, std::vector<std::wstring>& pages, int dataType, int at,
                    const std::wstring& name);
// Page `page` goes with its controls; the type's later pages move down.
// False when there is no such page.
bool DeleteFormPage(FormControlList& controls, std::vector<std::wstring>& pages, int dataType, int page);
// A copy of page `page` after it, named "name suffix", holding copies of
// its controls; later pages move up. False when there is no such page.
bool DuplicateFormPage(FormControlList& controls, std::vector<std::wstring>& pages, int dataType, int page,
                       const std::wstring& suffix);
// Pages a and b change places with their controls. False when either is
// no page or they are one.
bool SwapFormPages(FormControlList& controls, std::vector<std::wstring>& pages, int dataType, int a, int b);

// --- Clipboard ---

extern const wchar_t* const kFormClipboardFormat;
// The block of the selected controls: a count and their records at the
// running revision, every field in line.
std::vector<uint8_t> FormClipboardBytes(const FormControlList& controls);
// Reads a block into `read`; false when it is damaged or short (what came
// before the fault stays in `read`).
bool ReadFormClipboard(const std::vector<uint8_t>& bytes, FormControlList& read);
// Moves the read controls of the type that the list does not hold yet onto
// the page, appended; answers how many.
size_t TakePastedControls(FormControlList& read, FormControlList& controls, int dataType, int page);

// --- Text of a form ---

// Lines longer than this are refused.
constexpr size_t kFormTextLineLimit = 4094;

// A control as one line of twelve tab-separated columns, then ";" and the
// field's name.
std::wstring FormControlTextRow(const CVexoFormControl& control, const std::wstring& fieldName);
// Fills a control from such a line; with 10 columns or fewer it keeps its
// defaults. The field's name after the text's last ";" is not the text.
void FormControlFromTextRow(CVexoFormControl& control, const std::wstring& line);

// The page lines and the control lines of one data type, UTF-8 with CR LF.
std::string FormTextFile(const FormControlList& controls, const std::vector<std::wstring>& pages, int dataType,
                         const std::function<std::wstring(int field)>& fieldName);

struct FormTextRead {
    FormControlList Controls;
    // Data type and name of every page line, in order.
    std::vector<std::pair<int, std::wstring>> Pages;
    // The first line refused (1-based), 0 when none.
    int BadLine = 0;
};
// Reads a text file's lines; false, with the line, for a line longer than
// the limit. Controls of a data type outside 0 to 46 are dropped.
bool ReadFormText(const std::string& bytes, FormTextRead& out);
// Puts what was read into the form set: removeAll empties every control
// and page list first, else the type's controls and page list go; with
// readAll every control read is taken, else only those of the type.
void ApplyFormText(FormTextRead& read, FormControlList& controls, FormPageLists& pages, int dataType, bool removeAll,
                   bool readAll);

// --- Forms file ---

// The form set takes what a forms file gave: its controls replace every
// control, its page lists 0 to 21 the document's (an empty one gets
// `defaultPage`); the lists of the later data types stay.
void ReplaceFormsFromFile(FormControlList& read, const FormPageLists& readPages, FormControlList& controls,
                          FormPageLists& pages, const std::wstring& defaultPage);

}  // namespace lumora
