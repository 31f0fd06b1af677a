// The program's entry point: the application object runs the program.
#include <wx/app.h>

#include "app/VexoApp.h"

int main(int argc, char** argv) {
    wxApp::SetInstance(new lumora::CVexoApp());
    return wxEntry(argc, argv);
}
