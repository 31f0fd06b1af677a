// The program's entry point. The application shell and its main window are
// not built yet; until then the program says so and ends.
#include <cstdio>

int main() {
    std::printf("Karvo Lumora: the application window is not available yet; the model library and its tests are.\n");
    return 0;
}
