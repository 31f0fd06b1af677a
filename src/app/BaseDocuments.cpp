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
    for (const std::string& file : LanguageTableFiles((root / ToUtf8(row.Code)).string(), "strings"))
        if (!LoadStringTable(file)) throw std::runtime_error("cannot read " + file);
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
