// The program-wide values that tables read: profile integers and options
// that the application fills at start-up. Tests set them directly. The
// screen scale and the element-information switch are the views' own
// (ViewGlobals.h).
#pragma once

#include <cstdint>

#include "model/records/Styles.h"

namespace lumora {

struct GridSettings {
    // "GridDefaultZoom": percent, 10 .. 800 apply; anything else is zoom 1.0.
    int DefaultZoom = 0;
    // "GridMaxRowHeight": the largest row height.
    int MaxRowHeight = 400;
    // "GridHotValues": heat shading of number columns.
    bool HotValues = false;
    // Field formulas may be edited through a column's settings.
    bool FormulaEditing = true;
    // The move after Enter: 1 down, 2 right, 3 up, 4 left, else none.
    int EnterMove = 1;
    // Guide lines of the current row, and the dates while a bar is dragged.
    bool GuideLines = false;
    bool CommentMarks = true;
    bool SummaryMarks = true;
    // The fill of every second row while banded rows are on.
    CFill AlternateRowFill;
    // The fill of percentage bars.
    CFill PercentBarFill;
    // The options' panel font: the text style of cells that have none.
    CText PanelFont{9.0f, L"Arial"};
};

GridSettings& TableSettings();

}  // namespace lumora
