// The view windows of the documents the program has open, as the
// application finds them: the views ask through this seam (the application
// installs the list at start) for what lies beyond their own window, such
// as another window's charts.
#pragma once

#include <functional>
#include <vector>

namespace lumora {

class CVexoView;

using OpenViewList = std::function<std::vector<CVexoView*>()>;
// Null takes the list away.
void SetOpenViewList(OpenViewList list);
// The open view windows in the application's order; empty without a list.
std::vector<CVexoView*> OpenViews();

}  // namespace lumora
