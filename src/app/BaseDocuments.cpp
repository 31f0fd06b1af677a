// The base documents of the interface languages, each named in its
// language (the build's step "lumora_basedocs" writes them).
#include "app/BaseDocuments.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/Languages.h"
#include "document/BaseDocument.h"
#include "platform/FilePath.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {
// The string tables of the language in name order, as the program loads
// them; English is built in. Every name the document is given then comes
// from them.
void LoadLanguageStrings(const std::filesystem::path& root, const CLanguageRow& row) {
    ResetStringTable();
    if (root.empty() || EqualsNoCase(row.Code, L"Eng")) return;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root / ToUtf8(row.Code), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("strings") && name.ends_with(".txt") && it->is_regular_file(ec)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        if (!LoadStringTable(file.string())) throw std::runtime_error("cannot read " + file.string());
}

}  // namespace

void WriteLanguageBaseDocuments(const std::filesystem::path& folder, const FormControlList* forms,
                                const FormPageLists* pages, const std::filesystem::path& languages,
                                const std::function<void(CVexoDoc&)>& addViews) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const CLanguageRow& row : Languages()) {
        LoadLanguageStrings(languages, row);
        WriteBaseDocument(TextOf(folder / ToUtf8(row.BaseDoc)), forms, pages, addViews);
    }
    // The tables in use are the built-in English ones again.
    ResetStringTable();
}

}  // namespace lumora
