#include "views/ViewGlobals.h"

#include <cmath>

namespace lumora {

namespace {
float g_screenScale = 1.0f;
bool g_rightToLeft = false;
bool g_elementInfo = true;
}  // namespace

float GetScreenScaleFactor() { return g_screenScale; }
void SetScreenScaleFactor(float factor) { g_screenScale = std::isfinite(factor) && factor > 0 ? factor : 1.0f; }
bool IsRightToLeft() { return g_rightToLeft; }
void SetRightToLeft(bool on) { g_rightToLeft = on; }
bool IsElementInfoShown() { return g_elementInfo; }
void SetElementInfoShown(bool on) { g_elementInfo = on; }

}  // namespace lumora
