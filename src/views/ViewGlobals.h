// Program-wide values of the views that the application sets at start-up.
#pragma once

namespace lumora {

// The screen's vertical dots per inch over 96.
float GetScreenScaleFactor();
void SetScreenScaleFactor(float factor);
// Views draw mirrored, right to left.
bool IsRightToLeft();
void SetRightToLeft(bool on);
// Chart views show the element-info band at their bottom.
bool IsElementInfoShown();
void SetElementInfoShown(bool on);

}  // namespace lumora
