#include "views/docview/ViewMenu.h"

#include <utility>

namespace lumora {

namespace {
ViewFrameHooks& Hooks() {
    static ViewFrameHooks hooks;
    return hooks;
}
}  // namespace

void SetViewFrameHooks(ViewFrameHooks hooks) { Hooks() = std::move(hooks); }

int TakeRibbonUndoCount(bool redo) {
    const int count = Hooks().TakeUndoCount ? Hooks().TakeUndoCount(redo) : -1;
    return count < 1 ? 1 : count;
}

}  // namespace lumora
