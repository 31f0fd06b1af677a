// Filter sets that a view part offers to the recently used sets of the
// frame it sits in.
#pragma once

#include <functional>

class wxWindow;

namespace lumora {

class CQFilterArray;

// Until a frame installs its receiver the offers are dropped.
void SetRecentFilterReceiver(std::function<void(wxWindow& from, const CQFilterArray& set)> receiver);
void OfferRecentFilter(wxWindow& from, const CQFilterArray& set);

}  // namespace lumora
