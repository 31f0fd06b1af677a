// The program's entry point: the application object runs the program.
#include <wx/app.h>
#include <wx/log.h>

#include <chrono>
#include <cstdlib>

#include "app/StartTimes.h"
#include "app/VexoApp.h"

namespace {

// Until the toolkit is up, messages go to the terminal: without a display
// the toolkit's message box cannot be shown, and trying aborts the program
// instead of saying why it cannot start.
class CProgramApp : public lumora::CVexoApp {
public:
    bool Initialize(int& argc, wxChar** argv) override {
        // Nothing of ours draws with GL, yet the toolkit's start loads the
        // display's GL driver to pick visuals for it: a tenth of a second
        // of every start. A choice of the user's own stays; children of the
        // program (the map page's browser) get the environment as it was.
        const bool ownGl = std::getenv("GDK_GL") != nullptr;
        if (!ownGl) setenv("GDK_GL", "disable", 0);
        const bool up = CVexoApp::Initialize(argc, argv);
        if (!ownGl) unsetenv("GDK_GL");
        if (!up) return false;
        // The toolkit stands: its own message boxes take over from here.
        delete wxLog::SetActiveTarget(nullptr);
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const auto entry = std::chrono::steady_clock::now();
    wxLog::SetActiveTarget(new wxLogStderr);
    auto* app = new CProgramApp();
    lumora::RecordStartTimes(*app, entry);
    wxApp::SetInstance(app);
    // A start that failed answers -1: the plain error code for the shell.
    const int code = wxEntry(argc, argv);
    return code < 0 ? EXIT_FAILURE : code;
}
