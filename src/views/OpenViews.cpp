#include "views/OpenViews.h"

namespace lumora {

namespace {

OpenViewList& List() {
    static OpenViewList list;
    return list;
}

}  // namespace

void SetOpenViewList(OpenViewList list) { List() = std::move(list); }

std::vector<CVexoView*> OpenViews() { return List() ? List()() : std::vector<CVexoView*>{}; }

}  // namespace lumora
