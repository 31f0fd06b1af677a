#include "model/VexoData.h"

namespace lumora {

CVexoData::CVexoData() = default;

CVexoData& Options() {
    static CVexoData options;
    return options;
}

}  // namespace lumora
