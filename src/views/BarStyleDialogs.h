// The dialogs on the program's bar styles and on a chart's bar texts. Both
// work on what their opener hands in and change nothing on Cancel.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "model/records/Styles.h"

class wxWindow;

namespace lumora {

class CBaseArray;

// The seven bars of the program in the order of the dialog's buttons:
// target, actual, critical, non-critical, float, alarm, period values.
constexpr int kProgramBarCount = 7;
using ProgramBars = std::array<CBar, kProgramBarCount>;
// A sample button per bar; a click opens the area dialog on the bar's fill
// part (its end symbols stay). True on OK.
bool EditProgramBars(wxWindow* parent, ProgramBars& bars);

// The seven vertical lines of the time axis, year to hour, in the order of
// the dialog's buttons (1003 .. 1009).
constexpr int kTimeLineCount = 7;
using TimeLines = std::array<CLine, kTimeLineCount>;
// A sample button per line; a click opens the line dialog on that line.
// True on OK; Cancel leaves all seven as they came, even after edits.
bool EditTimeLines(wxWindow* parent, TimeLines& lines);
// The options' time lines through the dialog; OK writes them back. A set
// question stands in for the dialog.
bool EditOptionTimeLines(wxWindow* parent);
std::function<bool(TimeLines&)>& TimeLinesQuestion();

// What the bar text dialog edits: the text style, the field of each of the
// three text positions (0 none), how often the text repeats (0 .. 7) and
// the chart's switch of hierarchical texts.
struct BarTextChoice {
    CText Style{11.0f, L"Arial"};
    std::array<int32_t, 3> Fields{0, 0, 0};
    int32_t Repeat = 0;
    bool Hierarchical = false;
    // The place diagram's labels: no repeat and no outline switch, but two
    // option bits (bit 0 box 1051, bit 1 box 1043).
    bool PlaceMode = false;
    uint32_t Options = 0;
    // The fields offered, by group; null offers none.
    CBaseArray* Catalogue = nullptr;
};
// The first field command of the dialog's field menus (10000: no field).
constexpr int kBarTextFieldCommand = 10000, kBarTextLastField = 10598;
// A choice of the field menu for text position `position`: 10000 clears
// it, 10001 .. 10598 take field id - 10000; anything else changes nothing.
// False when nothing changed.
bool ApplyBarTextField(BarTextChoice& choice, int position, int command);
bool EditBarTexts(wxWindow* parent, BarTextChoice& choice);

}  // namespace lumora
