// Writes the base document of every interface language into the folder
// given (a step of the build): "lumora_basedocs FOLDER".
#include <cstdio>
#include <exception>
#include <filesystem>

#include "app/Languages.h"
#include "document/VexoDoc.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"
#include "document/BaseDocument.h"
#include "platform/FilePath.h"
#include "platform/Text.h"

namespace {
// A new document opens on two views: the tasks with their Gantt chart, and
// the places with the place diagram.
void AddBaseViews(lumora::CVexoDoc& doc) {
    using namespace lumora;
    auto tasks = std::make_unique<CVexoView>();
    doc.Views.push_back(std::move(tasks));
    auto places = std::make_unique<CVexoView>();
    places->ViewName = L"Place diagram";
    CVexoViewPart* part = places->GetViewPart(0);
    part->DataType = 7;
    part->ViewKind = 8;
    part->TasksByLocation = true;
    doc.Views.push_back(std::move(places));
}
}  // namespace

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
            WriteBaseDocument(TextOf(folder / ToUtf8(row.BaseDoc)), AddBaseViews);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "base documents: %s\n", e.what());
        return 1;
    }
    return 0;
}
