// The window side of the application on the window library: the splash,
// the main frames, the start-up dialogs and the recovery timer.
#pragma once

#include <memory>

#include "app/AppUi.h"

namespace lumora {

class CVexoApp;

std::unique_ptr<IAppUi> CreateWxAppUi(CVexoApp& app);

}  // namespace lumora
