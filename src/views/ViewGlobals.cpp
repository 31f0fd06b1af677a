#include "views/ViewGlobals.h"

#include <cmath>
#include <utility>

namespace lumora {

namespace {
float g_screenScale = 1.0f;
bool g_rightToLeft = false;
bool g_elementInfo = true;
bool g_registerTypes = false;
std::function<bool(const std::wstring&)>& UserLevelQuery() {
    static std::function<bool(const std::wstring&)> query;
    return query;
}
}  // namespace

float GetScreenScaleFactor() { return g_screenScale; }
void SetScreenScaleFactor(float factor) { g_screenScale = std::isfinite(factor) && factor > 0 ? factor : 1.0f; }
bool IsRightToLeft() { return g_rightToLeft; }
void SetRightToLeft(bool on) { g_rightToLeft = on; }
bool IsElementInfoShown() { return g_elementInfo; }
void SetElementInfoShown(bool on) { g_elementInfo = on; }
bool IsUserLevelShown(const std::wstring& key) { return !UserLevelQuery() || UserLevelQuery()(key); }
void SetUserLevelQuery(std::function<bool(const std::wstring&)> query) { UserLevelQuery() = std::move(query); }
bool AreRegisterTypesShown() { return g_registerTypes; }
void SetRegisterTypesShown(bool on) { g_registerTypes = on; }

}  // namespace lumora
