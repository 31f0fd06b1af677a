// A view's undo steps reach its state through a small holder that names the
// view. A step may outlive the view: the view then hands its holder over
// here with the owner cleared, so that the step reads and writes nothing.
#pragma once

#include <memory>
#include <vector>

#include "model/records/BaseData.h"

namespace lumora {

inline std::vector<std::unique_ptr<CBaseData>>& ReleasedStepHolders() {
    static std::vector<std::unique_ptr<CBaseData>> holders;
    return holders;
}

// Clears the holder's owner and keeps the holder; the pointer is left null.
template <class Holder>
void ReleaseStepHolder(Holder*& holder) {
    if (!holder) return;
    holder->Owner = nullptr;
    ReleasedStepHolders().emplace_back(holder);
    holder = nullptr;
}

}  // namespace lumora
