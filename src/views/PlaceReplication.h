// A task replicated on leaf places chosen in the frame's edit panel: the
// chart asks, the frame it sits in opens the panel.
#pragma once

#include <functional>

class wxWindow;

namespace lumora {

class CTask;
class CVexoGrid;

// Until a frame installs its opener nothing opens and the ask says false.
void SetPlaceReplicationOpener(std::function<bool(wxWindow& from, CTask& task, CVexoGrid& places)> opener);
bool CanOpenPlaceReplication();
bool OpenPlaceReplication(wxWindow& from, CTask& task, CVexoGrid& places);

}  // namespace lumora
