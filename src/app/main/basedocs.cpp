// Writes the base document of every interface language into the folder
// given (a step of the build): "lumora_basedocs FOLDER".
#include <cstdio>
#include <exception>
#include <filesystem>

#include "app/Languages.h"
#include "document/BaseDocument.h"
#include "platform/FilePath.h"
#include "platform/Text.h"

int main(int argc, char** argv) {
    using namespace lumora;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    try {
        for (const CLanguageRow& row : Languages())
            WriteBaseDocument(TextOf(folder / ToUtf8(row.BaseDoc)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "base documents: %s\n", e.what());
        return 1;
    }
    return 0;
}
