// What the frame lends the document view: the steps the undo buttons'
// lists chose.
#pragma once

#include <functional>

namespace lumora {

// Installed by the frame; without them an undo takes one step.
struct ViewFrameHooks {
    // The steps the undo (redo) buttons' lists chose, the largest (-1:
    // none); asking sets every list back to one step.
    std::function<int(bool redo)> TakeUndoCount;
};
void SetViewFrameHooks(ViewFrameHooks hooks);

// The steps one undo (redo) command takes: what the lists chose, else one.
int TakeRibbonUndoCount(bool redo);

}  // namespace lumora
